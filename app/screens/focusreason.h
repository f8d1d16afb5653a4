#pragma once

// Whether an item's active focus came from the keyboard (Tab, Shift+Tab or a
// shortcut), which Qt Quick Controls tell as visualFocus: items that are not
// controls show their focus ring only then, so that a click or the focus a
// screen starts with shows none. Attached as FocusReason.fromKeyboard.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class FocusReason : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FocusReason is attached to items only.")
    QML_ATTACHED(FocusReason)

    Q_PROPERTY(bool fromKeyboard READ fromKeyboard NOTIFY fromKeyboardChanged)

public:
    explicit FocusReason(QObject *item);

    static FocusReason *qmlAttachedProperties(QObject *item) { return new FocusReason(item); }

    bool fromKeyboard() const { return m_fromKeyboard; }

Q_SIGNALS:
    void fromKeyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFromKeyboard(bool fromKeyboard);

    bool m_fromKeyboard = false;
};
