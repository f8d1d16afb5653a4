#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <QCoroTask>

#include <functional>
#include <memory>

class AppActivation;
class CanberraSound;
class DialogTicketPrinter;
class FreedesktopNotifier;
class LaunchWarmUp;
class LauncherBadge;
class QApplication;
class QQmlApplicationEngine;
class QuitCheck;
class SettingsPreferences;
class Store;
class SystemClock;
class TrayIcon;
class XdgAutostart;

// What the desktop starts: the desktop services, the one store, the window
// with its screens and the tray icon, wired together. Closing the window
// leaves the panel running; quitting goes through the quit check.
class Shell : public QObject {
    Q_OBJECT

public:
    Shell(AppActivation &activation, LaunchWarmUp &warmUp, QObject *parent = nullptr);
    ~Shell() override;

    // The launch sequence: loads the window, starts polling and connects.
    bool launch();

    QQuickWindow *window() const { return m_window; }
    Store &store() const { return *m_store; }

    // Opens the window, or brings it forward. `activationToken` is the
    // Wayland activation token of the request, if any.
    void showWindow(const QByteArray &activationToken = {});
    void requestQuit();

private:
    // The window's keys, and the word that a closed window keeps watching.
    void watchWindow();
    // Runs `work` once the window's first frame is out: what the first frame
    // does not show waits for it.
    void afterFirstFrame(std::function<void()> work);
    void startTrayIcon();
    // Withdraws the panel's notifications, then quits.
    QCoro::Task<> quit();

    // First: made while the session bus, which the services need, connects.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<SettingsPreferences> m_preferences;
    std::unique_ptr<CanberraSound> m_sound;
    std::unique_ptr<FreedesktopNotifier> m_notifier;
    std::unique_ptr<LauncherBadge> m_badge;
    std::unique_ptr<SystemClock> m_clock;
    std::unique_ptr<XdgAutostart> m_autostart;
    std::unique_ptr<DialogTicketPrinter> m_ticketPrinter;
    std::unique_ptr<Store> m_store;
    QPointer<QQuickWindow> m_window;
    TrayIcon *m_tray = nullptr;
    QuitCheck *m_quitCheck = nullptr;
    LaunchWarmUp &m_warmUp;
    bool m_quitting = false;
};
