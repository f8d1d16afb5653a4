/*
 * Watches the focus events of the item it is attached to and turns the reason Qt gives for a
 * focus-in into one flag, which focus-out clears again.
 */
#include "focusreason.h"

#include <QFocusEvent>

FocusReason::FocusReason(QObject *item)
    : QObject(item)
{
    item->installEventFilter(this);
}

bool FocusReason::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        setFromKeyboard(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::ShortcutFocusReason);
    } else if (event->type() == QEvent::FocusOut) {
        setFromKeyboard(false);
    }
    // The base filter returns false, so the item still receives the event.
    return QObject::eventFilter(watched, event);
}

void FocusReason::setFromKeyboard(bool fromKeyboard)
{
    if (m_fromKeyboard == fromKeyboard)
        return;
    m_fromKeyboard = fromKeyboard;
    Q_EMIT fromKeyboardChanged();
}
