// The colour scheme through org.freedesktop.portal.Settings.

#include "colorscheme.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceGroup = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;

// Read wraps the value in one variant more than SettingChanged does.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

ColorScheme::ColorScheme(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_dark(paletteIsDark())
{
    // The palette is sent its changes as an event to the application object;
    // the filter goes once the portal has answered.
    if (qApp)
        qApp->installEventFilter(this);
    if (!m_bus.isConnected())
        return;
    // The bus matches the signal to the slot by the names of the slot's
    // argument types, and Qt knows QDBusVariant by its name only once it has
    // been registered; until then the connection fails.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                       SLOT(settingChanged(QString, QString, QDBusVariant))))
        qWarning().noquote() << u"the desktop's colour scheme will not be followed: "_s +
                                    m_bus.lastError().message();
    read();
}

bool ColorScheme::isDark(const QVariant &portalValue)
{
    const QVariant value = unwrapped(portalValue);
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok && scheme == 1;
}

bool ColorScheme::paletteIsDark()
{
    if (!qGuiApp)
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

void ColorScheme::read()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    call << appearanceGroup << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                // A change signalled meanwhile is newer than this answer.
                if (reply.isError() || m_fromPortal)
                    return;
                takePortalValue(reply.argumentAt(0));
            });
}

void ColorScheme::settingChanged(const QString &group, const QString &key,
                                 const QDBusVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey)
        takePortalValue(value.variant());
}

void ColorScheme::takePortalValue(const QVariant &value)
{
    if (!m_fromPortal && qApp)
        qApp->removeEventFilter(this);
    m_fromPortal = true;
    setDark(isDark(value));
}

bool ColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        setDark(paletteIsDark());
    return QObject::eventFilter(watched, event);
}

void ColorScheme::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged(m_dark);
}
