#pragma once

// Keeps the children of `container` in the keyboard's Tab chain in the order
// they are laid out, top to bottom. Qt Quick chains items in the order they
// became children, so a list's row created later (an order that arrived after
// the others but is shown above them) would otherwise be reached last.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ReadingOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *container READ container WRITE setContainer NOTIFY containerChanged)

public:
    using QObject::QObject;

    QQuickItem *container() const { return m_container; }
    void setContainer(QQuickItem *container);

Q_SIGNALS:
    void containerChanged();

private:
    void watchChildren();
    void scheduleRestack();
    void restack();

    QPointer<QQuickItem> m_container;
    QList<QPointer<QQuickItem>> m_watched;
    bool m_scheduled = false;
};
