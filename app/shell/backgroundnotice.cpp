/*
 * Filters the window's events for a close and queues a check, which runs after that close has been
 * dealt with and decides whether to show the notification.
 */
#include "backgroundnotice.h"

#include "cityedition.h"
#include "platform/notifier.h"
#include "platform/preferences.h"

#include <QEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

BackgroundNotice::BackgroundNotice(QWindow &window, Preferences &preferences, Notifier &notifier,
                                   std::function<bool()> watching, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_preferences(preferences)
    , m_notifier(notifier)
    , m_watching(std::move(watching))
{
    window.installEventFilter(this);
}

QString BackgroundNotice::title()
{
    return CityEdition::windowTitle();
}

QString BackgroundNotice::body()
{
    return u"پنل در پس‌زمینه باز است و سفارش‌های تازه را اعلام "
           u"می‌کند.\n"
           u"برای خروج، پنل را دوباره باز کن و از منوی ⋮ «خروج از پنل» را بزن (Ctrl+Q)."_s;
}

bool BackgroundNotice::eventFilter(QObject *watched, QEvent *event)
{
    // Seen on its way in: a close the window refuses still counts as asked,
    // but a refused close leaves the window on screen, where nothing needs
    // telling.
    if (watched == &m_window && event->type() == QEvent::Close)
        QMetaObject::invokeMethod(this, &BackgroundNotice::windowClosed, Qt::QueuedConnection);
    // The event is never swallowed: the window still receives the close and decides on it.
    return false;
}

void BackgroundNotice::windowClosed()
{
    // The window is kept by reference, so it must still exist when a queued check runs.
    if (m_window.isVisible() || !m_watching() || m_preferences.toldOfBackground())
        return;
    // Reached only past all three conditions, so a close while nothing is watched leaves the
    // notice for a later one.
    m_preferences.setToldOfBackground();
    m_notifier.show({.id = u"background"_s, .title = title(), .body = body()});
}
