#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One panel per user and profile, and the panel's side of the desktop's
// D-Bus activation (org.freedesktop.Application). The first launch takes the
// profile's name on the session bus and answers Activate, ActivateAction and
// Open there and under the application id; a later launch of the same
// profile hands its activation token over to the first and ends.
class AppActivation : public QObject {
    Q_OBJECT

public:
    explicit AppActivation(QDBusConnection bus = QDBusConnection::sessionBus(),
                           QObject *parent = nullptr);
    ~AppActivation() override;

    // True when this process is the panel to run: it now holds the profile's
    // name, or there is no session bus to guard with. False when a panel of
    // this profile runs and has been asked to come forward, with
    // `platformData` as the org.freedesktop.Application calls carry it.
    bool claim(const QVariantMap &platformData = {});

    // The platform data of a launch: its Wayland activation token and its
    // X11 startup id, each when set.
    static QVariantMap launchPlatformData(const QByteArray &activationToken,
                                          const QByteArray &startupId);

    // The name that keeps one panel per profile: a demo with a profile of
    // its own runs beside the user's own panel.
    static QString profileBusName();
    static QString objectPath();

Q_SIGNALS:
    // The desktop or another launch asked for the window, with the token
    // that lets it take the focus, if any.
    void activationRequested(const QByteArray &activationToken);

private:
    friend class FreedesktopApplicationAdaptor;
    enum class HandOver { done, nobodyThere, notAPanel };

    void activate(const QVariantMap &platformData);
    void activateAction(const QString &action, const QVariantMap &platformData);
    HandOver handOver(const QVariantMap &platformData);

    QDBusConnection m_bus;
    bool m_exported = false;
    QStringList m_ownedNames;
};
