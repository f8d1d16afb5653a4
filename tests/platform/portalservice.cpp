// tavrin-test-portal: the settings of the XDG desktop portal in a process of
// its own on the session bus, for the tests. It owns
// org.freedesktop.portal.Desktop, answers org.freedesktop.portal.Settings.Read
// at /org/freedesktop/portal/desktop, and lets the test change a setting as
// the desktop would over ir.tavrin.test.Portal at /ir/tavrin/test:
//   Change(s group, s key, u value)  the setting changes: SettingChanged is sent
// Options: --color-scheme N, the appearance's color-scheme at the start
// (unset: the portal knows no such setting). It ends when its standard input
// closes, so that it never outlives the test that started it.

#include "standinlife.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString settingsPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;

QString settingName(const QString &group, const QString &key)
{
    return group + u'\n' + key;
}

} // namespace

// The settings as the portal keeps them.
class Settings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QHash<QString, uint> values;

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        const auto value = values.constFind(settingName(group, key));
        if (value == values.cend()) {
            sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s,
                           u"Requested setting not found"_s);
            return {};
        }
        // The portal wraps the value in one variant more than its signal does.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*value)));
    }
};

// What the test does as the desktop.
class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ir.tavrin.test.Portal")

public:
    explicit Control(Settings &settings)
        : m_settings(settings)
    {
    }

public Q_SLOTS:
    void Change(const QString &group, const QString &key, uint value)
    {
        m_settings.values.insert(settingName(group, key), value);
        QDBusMessage signal =
            QDBusMessage::createSignal(settingsPath, settingsInterface, u"SettingChanged"_s);
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QDBusConnection::sessionBus().send(signal);
    }

private:
    Settings &m_settings;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Settings settings;
    const QStringList arguments = app.arguments();
    const qsizetype option = arguments.indexOf(u"--color-scheme"_s);
    if (option >= 0) {
        settings.values.insert(settingName(u"org.freedesktop.appearance"_s, u"color-scheme"_s),
                               arguments.value(option + 1).toUInt());
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    Control control(settings);
    if (!bus.isConnected() ||
        !bus.registerObject(settingsPath, &settings, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(u"/ir/tavrin/test"_s, &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(u"org.freedesktop.portal.Desktop"_s)) {
        std::fputs("the portal could not take its name\n", stderr);
        return 1;
    }

    return StandInLife::runUntilInputCloses(app);
}

#include "portalservice.moc"
