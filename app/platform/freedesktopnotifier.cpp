// Notify, the sound rule and the click over org.freedesktop.Notifications.

#include "freedesktopnotifier.h"

#include "applogging.h"
#include "desktoptext.h"
#include "session/sessiontexts.h"
#include "soundplayer.h"

#include <QCoroDBusPendingCall>
#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtDebug>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interfaceName = u"org.freedesktop.Notifications"_s;

// The name of the desktop entry and of the icon in the icon theme.
const QString desktopEntry = u"ir.tavrin.panel"_s;

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, interfaceName, method);
}

QString errorText(const QDBusMessage &error)
{
    return error.errorMessage().isEmpty() ? error.errorName() : error.errorMessage();
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(SoundPlayer &sound, std::function<bool()> isActive,
                                         const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_sound(sound)
    , m_isActive(std::move(isActive))
    , m_bus(bus)
{
    // Signals are taken from any sender: naming the service would make Qt
    // look up its owner with a blocking call, and only ids of our own
    // notifications are acted on anyway.
    m_bus.connect(QString(), path, interfaceName, u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString(), path, interfaceName, u"ActivationToken"_s, this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(QString(), path, interfaceName, u"NotificationClosed"_s, this,
                  SLOT(onNotificationClosed(uint, uint)));
    // A service that starts anew numbers its notifications afresh: our old
    // ids could then name another application's notifications. It may also
    // be another program, with other capabilities, or the first one to come
    // up when the panel started before the desktop's service (at login).
    auto *watcher =
        new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &FreedesktopNotifier::onServiceOwnerChanged);
}

QCoro::Task<bool> FreedesktopNotifier::request()
{
    return askServer();
}

QCoro::Task<bool> FreedesktopNotifier::refresh()
{
    return askServer();
}

QCoro::Task<bool> FreedesktopNotifier::askServer()
{
    const QPointer<FreedesktopNotifier> alive(this);
    const QDBusPendingCall informationCall = m_bus.asyncCall(methodCall(u"GetServerInformation"_s));
    const QDBusMessage information = co_await informationCall;
    if (!alive)
        co_return false;
    if (information.type() != QDBusMessage::ReplyMessage) {
        m_authorized = false;
        // One line per outage: refresh() runs at every activation and would
        // otherwise repeat it for as long as the service is missing.
        if (!std::exchange(m_failureLogged, true))
            qCWarning(lcPlatform).noquote()
                << u"notification authorization failed: "_s + errorText(information);
        co_return false;
    }

    const QDBusPendingCall capabilitiesCall = m_bus.asyncCall(methodCall(u"GetCapabilities"_s));
    const QDBusMessage capabilities = co_await capabilitiesCall;
    if (!alive)
        co_return false;
    const bool listed = capabilities.type() == QDBusMessage::ReplyMessage;
    const QStringList names =
        listed ? capabilities.arguments().value(0).toStringList() : QStringList();
    m_serverPlaysSound = names.contains(u"sound"_s);
    m_serverKeeps = names.contains(u"persistence"_s);
    m_serverReadsMarkup = listed ? std::optional(names.contains(u"body-markup"_s)) : std::nullopt;
    if (!m_authorized) {
        qCInfo(lcPlatform, "notification service ready sound=%d persistence=%d markup=%d",
               m_serverPlaysSound, m_serverKeeps, m_serverReadsMarkup.value_or(true));
    }
    m_authorized = true;
    m_failureLogged = false;
    co_return true;
}

void FreedesktopNotifier::show(const Notification &notification)
{
    if (m_quitting)
        return;
    const bool active = m_isActive && m_isActive();
    // In the background the notification itself sounds, as long as the
    // service can play a sound; otherwise, and while the panel is in front,
    // the panel plays it.
    const bool sound = notification.sound;
    const bool carriesSound = sound && m_authorized && !active && m_serverPlaysSound;
    if (sound && !carriesSound)
        m_sound.play(u"Glass"_s);
    if (!m_authorized)
        return;

    Entry &entry = m_entries[notification.id];
    // Item names and notes typed by places and customers may hold "&" or
    // "<": a service that reads markup would take them for tags, links or
    // images to fetch. A service that has not said otherwise might read it.
    // The summary is plain text to every service, so it goes as it is.
    Content content{notification, carriesSound, ++m_posts};
    entry.latest = content.post;
    content.notification.title = DesktopText::withoutControls(notification.title);
    const QString body = DesktopText::withoutControls(notification.body);
    content.notification.body = m_serverReadsMarkup.value_or(true) ? body.toHtmlEscaped() : body;
    entry.next = std::move(content);
    if (!entry.sending) {
        entry.sending = true;
        ++m_sending;
        deliver(notification.id);
    }
}

void FreedesktopNotifier::close(const QString &id)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return;
    if (entry->sending) {
        // The service has yet to say which notification it shows: that one
        // is closed as soon as it has.
        entry->next.reset();
        entry->closeOnArrival = true;
        return;
    }
    sendClose(entry->serverID);
    m_entries.erase(entry);
}

QCoro::Task<> FreedesktopNotifier::flush(std::chrono::milliseconds bound)
{
    if (busy())
        co_await qCoro(this, &FreedesktopNotifier::settled, bound);
}

QCoro::Task<> FreedesktopNotifier::closeAll(std::chrono::milliseconds bound)
{
    m_quitting = true;
    for (const QString &id : m_entries.keys())
        close(id);
    co_await flush(bound);
}

QCoro::Task<> FreedesktopNotifier::deliver(QString id)
{
    const QPointer<FreedesktopNotifier> alive(this);
    // A newer post under the same id must replace the older notification, so
    // it waits for the service's id of that one. Posts made meanwhile leave
    // only the newest content to send. The entry stays while it is sending.
    while (m_entries[id].next) {
        Entry &entry = m_entries[id];
        const Content content = *std::exchange(entry.next, std::nullopt);
        const Notification &shown = content.notification;
        const bool critical = shown.urgency == Notification::Urgency::critical;
        const bool keep = shown.resident && m_serverKeeps;

        QVariantMap hints{{u"desktop-entry"_s, desktopEntry},
                          {u"urgency"_s, QVariant::fromValue(uchar(critical ? 2 : 1))}};
        if (content.carriesSound)
            hints.insert(u"sound-name"_s, u"message-new-instant"_s);
        else
            hints.insert(u"suppress-sound"_s, true);
        if (keep)
            hints.insert(u"resident"_s, true);
        // Milliseconds on screen: 0 never goes by itself, -1 is the service's own time.
        const qint32 expiry = shown.closeAfter.count() > 0 ? qint32(shown.closeAfter.count())
                              : keep || critical           ? 0
                                                           : -1;
        QDBusMessage notify = methodCall(u"Notify"_s);
        notify << SessionTexts::panelTitle() << quint32(entry.serverID) << desktopEntry
               << shown.title << shown.body << QStringList{u"default"_s, SessionTexts::ordersTab()}
               << hints << expiry;

        const QDBusPendingCall call = m_bus.asyncCall(notify);
        const QDBusMessage reply = co_await call;
        if (!alive)
            co_return;
        Entry &sent = m_entries[id];
        // A failed Notify is not retried: the service is gone or broken, and
        // the next one to come up is shown again what should be on screen
        // (onServiceAppeared). It leaves the older notification shown.
        const bool delivered = reply.type() == QDBusMessage::ReplyMessage;
        if (delivered)
            qCDebug(lcPlatform, "notification shown id=%s", qUtf8Printable(id));
        else
            qCInfo(lcPlatform, "notification not shown id=%s error=%s", qUtf8Printable(id),
                   qUtf8Printable(reply.errorName()));
        const uint shownID = delivered ? reply.arguments().value(0).toUInt() : sent.serverID;
        // The sound was to come with it.
        if (!delivered && content.carriesSound)
            m_sound.play(u"Glass"_s);
        if (std::exchange(sent.closeOnArrival, false)) {
            sendClose(shownID);
            // A post made after the close shows a new notification.
            sent.serverID = 0;
            continue;
        }
        sent.serverID = shownID;
        // Not every service honours an expiry, so the panel closes it.
        if (shown.closeAfter.count() > 0 && shownID != 0) {
            QTimer::singleShot(shown.closeAfter, this,
                               [this, id, post = content.post] { closeUnlessReplaced(id, post); });
        }
    }
    const auto entry = m_entries.find(id);
    entry->sending = false;
    if (entry->serverID == 0)
        m_entries.erase(entry);
    --m_sending;
    settleIfIdle();
}

QCoro::Task<> FreedesktopNotifier::sendClose(uint serverID)
{
    if (serverID == 0)
        co_return;
    m_activationTokens.remove(serverID);
    const QPointer<FreedesktopNotifier> alive(this);
    QDBusMessage close = methodCall(u"CloseNotification"_s);
    close << quint32(serverID);
    ++m_closesOut;
    const QDBusPendingCall call = m_bus.asyncCall(close);
    // An error only means it was closed already.
    co_await call;
    if (!alive)
        co_return;
    --m_closesOut;
    settleIfIdle();
}

void FreedesktopNotifier::settleIfIdle()
{
    if (!busy())
        Q_EMIT settled();
}

QHash<QString, FreedesktopNotifier::Entry>::iterator FreedesktopNotifier::entryFor(uint serverID)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (serverID != 0 && entry->serverID == serverID)
            return entry;
    }
    return m_entries.end();
}

void FreedesktopNotifier::closeUnlessReplaced(const QString &id, quint64 post)
{
    const auto entry = m_entries.constFind(id);
    if (entry != m_entries.cend() && entry->latest == post)
        close(id);
}

void FreedesktopNotifier::onActivationToken(uint serverID, const QString &token)
{
    // Sent just before ActionInvoked for the same click.
    if (entryFor(serverID) != m_entries.end())
        m_activationTokens.insert(serverID, token);
}

void FreedesktopNotifier::onActionInvoked(uint serverID, const QString &action)
{
    const auto entry = entryFor(serverID);
    if (action != u"default"_s || entry == m_entries.end())
        return;
    const QString id = entry.key();
    const QString token = m_activationTokens.take(serverID);
    if (raiseWindow)
        raiseWindow(token);
    if (onOpen)
        onOpen(id);
}

void FreedesktopNotifier::onNotificationClosed(uint serverID, uint reason)
{
    Q_UNUSED(reason);
    m_activationTokens.remove(serverID);
    const auto entry = entryFor(serverID);
    if (entry == m_entries.end())
        return;
    // The next post under this id shows a new notification; one on its way
    // now shows it again.
    if (entry->sending) {
        entry->serverID = 0;
        return;
    }
    const QString id = entry.key();
    m_entries.erase(entry);
    if (onClosed)
        onClosed(id);
}

void FreedesktopNotifier::onServiceOwnerChanged(const QString &name, const QString &oldOwner,
                                                const QString &newOwner)
{
    Q_UNUSED(name);
    if (newOwner.isEmpty())
        qCInfo(lcPlatform, "notification service lost");
    else
        qCInfo(lcPlatform, "notification service found%s", oldOwner.isEmpty() ? "" : " anew");
    forgetService();
    if (!newOwner.isEmpty() && !m_quitting)
        meetService();
}

void FreedesktopNotifier::forgetService()
{
    m_serverReadsMarkup.reset();
    m_activationTokens.clear();
    // What the service showed went with it. The user did not close it, so it
    // is not reported as closed: the next service is shown it again.
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (entry->sending) {
            entry->serverID = 0;
            ++entry;
        } else {
            entry = m_entries.erase(entry);
        }
    }
}

QCoro::Task<> FreedesktopNotifier::meetService()
{
    const QPointer<FreedesktopNotifier> alive(this);
    const bool allowed = co_await askServer();
    if (alive && onServiceAppeared)
        onServiceAppeared(allowed);
}
