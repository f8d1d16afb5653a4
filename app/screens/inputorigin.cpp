/*
 * Installs itself as event filter on one window at a time and switches a flag between key and
 * pointer as input passes through, without consuming it.
 */
#include "inputorigin.h"

#include <QEvent>

InputOrigin::InputOrigin(QObject *parent)
    : QObject(parent)
{
}

void InputOrigin::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    // Without this the old window's input would keep changing the flag. A window destroyed
    // meanwhile reads as null through the QPointer and is skipped.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    Q_EMIT windowChanged();
}

bool InputOrigin::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        setPointer(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Wheel:
        setPointer(true);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void InputOrigin::setPointer(bool pointer)
{
    if (m_pointer == pointer)
        return;
    m_pointer = pointer;
    Q_EMIT pointerChanged();
}
