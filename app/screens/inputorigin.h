#pragma once

// Whether the user's last input to a window was a pointer (a press or the
// wheel) rather than a key. A focus change that follows a click came from
// the mouse, even where Qt reports no reason for it, for example when the
// clicked control goes away and the focus moves on.

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class InputOrigin : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool pointer READ pointer NOTIFY pointerChanged)

public:
    explicit InputOrigin(QObject *parent = nullptr);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    bool pointer() const { return m_pointer; }

Q_SIGNALS:
    void windowChanged();
    void pointerChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPointer(bool pointer);

    QPointer<QWindow> m_window;
    bool m_pointer = false;
};
