#include "appactivation.h"

#include "appid.h"
#include "platform/settingspreferences.h"

#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString interfaceName = u"org.freedesktop.Application"_s;
const QString activationTokenKey = u"activation-token"_s;
const QString startupIdKey = u"desktop-startup-id"_s;
// The one action the panel answers: bring the window forward.
const QString showAction = u"show"_s;

// How long a second launch waits for the first panel's answer. A panel busy
// for longer still finds the request in its queue.
constexpr int handOverMs = 3000;

QByteArray textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return {};
    }
}

// The token that lets the window take the focus. Wayland launchers send it
// as "activation-token", older ones only as "desktop-startup-id". An X11
// startup id found there goes the same way, and serves nothing: Qt's X11
// plugin reads a startup id only while the process starts.
QByteArray tokenOf(const QVariantMap &platformData)
{
    const QByteArray token = textOf(platformData.value(activationTokenKey));
    return token.isEmpty() ? textOf(platformData.value(startupIdKey)) : token;
}

bool isOneOf(const QString &error, std::initializer_list<QStringView> names)
{
    return std::ranges::find(names, QStringView(error)) != names.end();
}

} // namespace

// org.freedesktop.Application as the Desktop Entry Specification lays it
// out, on the panel's object.
class FreedesktopApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit FreedesktopApplicationAdaptor(AppActivation *activation)
        : QDBusAbstractAdaptor(activation)
        , m_activation(*activation)
    {
    }

public Q_SLOTS:
    void Activate(const QVariantMap &platform_data) { m_activation.activate(platform_data); }

    void ActivateAction(const QString &action_name, const QVariantList &parameter,
                        const QVariantMap &platform_data)
    {
        Q_UNUSED(parameter)
        m_activation.activateAction(action_name, platform_data);
    }

    // The panel opens no files or links: asking it to is asking for it.
    void Open(const QStringList &uris, const QVariantMap &platform_data)
    {
        Q_UNUSED(uris)
        m_activation.activate(platform_data);
    }

private:
    AppActivation &m_activation;
};

AppActivation::AppActivation(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    new FreedesktopApplicationAdaptor(this);
}

AppActivation::~AppActivation()
{
    for (const QString &name : std::as_const(m_ownedNames))
        m_bus.unregisterService(name);
    if (m_exported)
        m_bus.unregisterObject(objectPath());
}

QString AppActivation::profileBusName()
{
    const QByteArray profile =
        QCryptographicHash::hash(SettingsPreferences::defaultFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return appId + u".Profile_"_s + QString::fromLatin1(profile);
}

QString AppActivation::objectPath()
{
    return u"/ir/tavrin/panel"_s;
}

QVariantMap AppActivation::launchPlatformData(const QByteArray &activationToken,
                                              const QByteArray &startupId)
{
    QVariantMap platformData;
    if (!activationToken.isEmpty())
        platformData.insert(activationTokenKey, QString::fromUtf8(activationToken));
    if (!startupId.isEmpty())
        platformData.insert(startupIdKey, QString::fromUtf8(startupId));
    return platformData;
}

bool AppActivation::claim(const QVariantMap &platformData)
{
    // Without a session bus nothing can guard against a second panel, nor
    // reach this one: it runs all the same.
    if (!m_bus.isConnected())
        return true;
    // The object is there before any name, so that the first call a name
    // brings finds it.
    m_exported = m_bus.registerObject(objectPath(), this);

    QDBusConnectionInterface *bus = m_bus.interface();
    const QString guard = profileBusName();
    // A second try when the panel that held the name ended meanwhile.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus->registerService(guard, QDBusConnectionInterface::DontQueueService,
                                 QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid()) {
            qWarning("cannot guard against a second panel: %s",
                     qPrintable(reply.error().message()));
            return true;
        }
        if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_ownedNames.append(guard);
            // The desktop activates the panel by the application id. A panel
            // of another profile may hold it; this one then waits in line
            // and takes it over when that one ends.
            bus->registerService(appId, QDBusConnectionInterface::QueueService,
                                 QDBusConnectionInterface::DontAllowReplacement);
            m_ownedNames.append(appId);
            return true;
        }
        switch (handOver(platformData)) {
        case HandOver::done:
            return false;
        case HandOver::nobodyThere:
            continue;
        case HandOver::notAPanel:
            // Whatever holds the name does not answer as a panel: this one
            // runs, unguarded, rather than not at all.
            qWarning("%s is held by a program that is not the panel", qPrintable(guard));
            return true;
        }
    }
    return true;
}

AppActivation::HandOver AppActivation::handOver(const QVariantMap &platformData)
{
    QDBusMessage call = QDBusMessage::createMethodCall(profileBusName(), objectPath(),
                                                       interfaceName, u"Activate"_s);
    call << platformData;
    // Only a panel that runs is asked: the bus is not to start one for it.
    call.setAutoStartService(false);
    // Blocking is fine here: it runs once, before any window, bounded by a
    // time-out, in a launch that ends right after.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, handOverMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return HandOver::done;
    const QString error = reply.errorName();
    if (isOneOf(error, {u"org.freedesktop.DBus.Error.NameHasNoOwner",
                        u"org.freedesktop.DBus.Error.ServiceUnknown"}))
        return HandOver::nobodyThere;
    if (isOneOf(error,
                {u"org.freedesktop.DBus.Error.NoReply", u"org.freedesktop.DBus.Error.Timeout"})) {
        // A busy panel answers later; one that ended without answering has
        // left the name free.
        return m_bus.interface()->isServiceRegistered(profileBusName()).value()
                   ? HandOver::done
                   : HandOver::nobodyThere;
    }
    return HandOver::notAPanel;
}

void AppActivation::activate(const QVariantMap &platformData)
{
    Q_EMIT activationRequested(tokenOf(platformData));
}

void AppActivation::activateAction(const QString &action, const QVariantMap &platformData)
{
    if (action == showAction)
        activate(platformData);
    else
        qDebug("ignoring the unknown action '%s'", qPrintable(action.left(64)));
}

#include "appactivation.moc"
