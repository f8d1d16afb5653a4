// tavrin-test-notification-service: a desktop notification service of its
// own process on the session bus, for the tests. It owns
// org.freedesktop.Notifications, keeps what a desktop would have on screen,
// and lets the test read that back and act as the user over
// ir.tavrin.test.NotificationService at /ir/tavrin/test:
//   Shown() -> s      what is on screen, as a JSON array, oldest first
//   Calls() -> s      every Notify and CloseNotification, as a JSON array
//   Dismiss(u id)     the user closes a notification
//   HoldReplies(b)    Notify shows at once but answers only once released
// Options: --capabilities a,b,c. It ends when its standard input closes, so
// that it never outlives the test that started it.

#include "standinlife.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct OnScreen {
    uint id = 0;
    QString summary;
    QString body;
    QVariantMap hints;
    int expireTimeout = 0;
};

QJsonObject described(const OnScreen &shown)
{
    const bool sound = shown.hints.contains(u"sound-name"_s);
    return {{u"id"_s, qint64(shown.id)},
            {u"summary"_s, shown.summary},
            {u"body"_s, shown.body},
            {u"urgency"_s, int(shown.hints.value(u"urgency"_s).value<uchar>())},
            {u"resident"_s, shown.hints.value(u"resident"_s).toBool()},
            {u"sound"_s, sound},
            {u"expireTimeout"_s, shown.expireTimeout}};
}

} // namespace

// What the desktop has on screen.
class Screen : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit Screen(QStringList capabilities)
        : m_capabilities(std::move(capabilities))
    {
    }

    QList<OnScreen> shown;
    QJsonArray calls;
    bool holdReplies = false;

    void dismiss(uint id)
    {
        if (remove(id))
            Q_EMIT NotificationClosed(id, 2);
    }
    void releaseReplies()
    {
        for (const QDBusMessage &reply : std::exchange(m_held, {}))
            QDBusConnection::sessionBus().send(reply);
    }

public Q_SLOTS:
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = u"tests"_s;
        version = u"1"_s;
        specVersion = u"1.2"_s;
        return u"stand-in"_s;
    }
    QStringList GetCapabilities() { return m_capabilities; }
    uint Notify(const QString &appName, uint replacesID, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout)
    {
        Q_UNUSED(appName);
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        // As desktops do: an id no longer on screen is not reused.
        const auto replaced =
            std::find_if(shown.begin(), shown.end(), [replacesID](const OnScreen &s) {
                return replacesID != 0 && s.id == replacesID;
            });
        const uint id = replaced != shown.end() ? replacesID : ++m_lastID;
        const OnScreen posted{id, summary, body, hints, expireTimeout};
        if (replaced != shown.end())
            *replaced = posted;
        else
            shown.append(posted);
        QJsonObject call = described(posted);
        call.insert(u"method"_s, u"Notify"_s);
        call.insert(u"replaces"_s, qint64(replacesID));
        calls.append(call);
        if (holdReplies) {
            setDelayedReply(true);
            m_held.append(message().createReply(id));
        }
        return id;
    }
    void CloseNotification(uint id)
    {
        calls.append(QJsonObject{{u"method"_s, u"CloseNotification"_s}, {u"id"_s, qint64(id)}});
        if (remove(id))
            Q_EMIT NotificationClosed(id, 3);
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    bool remove(uint id)
    {
        return shown.removeIf([id](const OnScreen &s) { return s.id == id; }) > 0;
    }

    QStringList m_capabilities;
    uint m_lastID = 0;
    QList<QDBusMessage> m_held;
};

// What the test reads back and does as the user.
class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ir.tavrin.test.NotificationService")

public:
    explicit Control(Screen &screen)
        : m_screen(screen)
    {
    }

public Q_SLOTS:
    QString Shown()
    {
        QJsonArray shown;
        for (const OnScreen &notification : std::as_const(m_screen.shown))
            shown.append(described(notification));
        return QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
    }
    QString Calls()
    {
        return QString::fromUtf8(QJsonDocument(m_screen.calls).toJson(QJsonDocument::Compact));
    }
    void Dismiss(uint id) { m_screen.dismiss(id); }
    void HoldReplies(bool hold)
    {
        m_screen.holdReplies = hold;
        if (!hold)
            m_screen.releaseReplies();
    }

private:
    Screen &m_screen;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList capabilities{u"actions"_s, u"body"_s, u"body-markup"_s, u"sound"_s,
                             u"persistence"_s};
    const QStringList arguments = app.arguments();
    const qsizetype option = arguments.indexOf(u"--capabilities"_s);
    if (option >= 0)
        capabilities = arguments.value(option + 1).split(u',', Qt::SkipEmptyParts);

    QDBusConnection bus = QDBusConnection::sessionBus();
    Screen screen(capabilities);
    Control control(screen);
    if (!bus.isConnected() ||
        !bus.registerObject(u"/org/freedesktop/Notifications"_s, &screen,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerObject(u"/ir/tavrin/test"_s, &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(u"org.freedesktop.Notifications"_s)) {
        std::fputs("the notification service could not take its name\n", stderr);
        return 1;
    }

    return StandInLife::runUntilInputCloses(app);
}

#include "notificationservice.moc"
