#include "shell.h"

#include "appactivation.h"
#include "appicon.h"
#include "appid.h"
#include "backgroundnotice.h"
#include "cityedition.h"
#include "launchwarmup.h"
#include "platform/canberrasound.h"
#include "platform/colorscheme.h"
#include "platform/dialogticketprinter.h"
#include "platform/freedesktopnotifier.h"
#include "platform/launcherbadge.h"
#include "platform/settingspreferences.h"
#include "platform/systemclock.h"
#include "platform/xdgautostart.h"
#include "quitcheck.h"
#include "screens/theme.h"
#include "session/store.h"
#include "startupstages.h"
#include "trayicon.h"
#include "windowshortcuts.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSessionManager>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The installed desktop entry, built in: the login session starts the panel
// from the same entry the application list shows.
QByteArray desktopEntry()
{
    QFile entry(u":/tavrin/"_s + appId + u".desktop"_s);
    return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
}

std::unique_ptr<QQmlApplicationEngine> makeEngine()
{
    auto engine = std::make_unique<QQmlApplicationEngine>();
    StartupStages::mark("QML engine");
    return engine;
}

} // namespace

Shell::Shell(AppActivation &activation, LaunchWarmUp &warmUp, QObject *parent)
    : QObject(parent)
    , m_engine(makeEngine())
    , m_preferences(std::make_unique<SettingsPreferences>())
    , m_sound(std::make_unique<CanberraSound>())
    , m_notifier(std::make_unique<FreedesktopNotifier>(
          *m_sound, [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }))
    , m_badge(std::make_unique<LauncherBadge>())
    , m_clock(std::make_unique<SystemClock>())
    , m_autostart(std::make_unique<XdgAutostart>(appId + u".desktop"_s, desktopEntry(),
                                                 QStringList{u"tavrin-panel.desktop"_s}))
    , m_ticketPrinter(std::make_unique<DialogTicketPrinter>([this] { return m_window.data(); }))
    , m_store(std::make_unique<Store>(StoreServices{*m_preferences,
                                                    *m_notifier,
                                                    *m_badge,
                                                    *m_sound,
                                                    *m_clock,
                                                    *m_autostart,
                                                    *m_ticketPrinter,
                                                    {}}))
    , m_warmUp(warmUp)
{
    Store::setInstance(m_store.get());

    m_quitCheck = new QuitCheck(*m_store, {}, this);
    connect(
        m_quitCheck, &QuitCheck::quitApproved, this, [this] { quit(); }, Qt::QueuedConnection);

    connect(&activation, &AppActivation::activationRequested, this, &Shell::showWindow);
    m_notifier->raiseWindow = [this](const QString &token) { showWindow(token.toUtf8()); };
    m_store->openWindow = [this] { showWindow(); };
    m_store->quitPanel = [this] { requestQuit(); };

    // The end of the desktop session asks like a quit does; the session
    // manager waits for the answer only as long as it allows interaction.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (m_store->menu()->dirty() && manager.allowsInteraction()) {
            manager.release();
            requestQuit();
            manager.cancel();
        }
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_store->notifications()->refresh();
            });
}

Shell::~Shell()
{
    // The window goes before the store it shows.
    m_engine.reset();
    Store::setInstance(nullptr);
}

bool Shell::launch()
{
    Theme::followColorScheme(new ColorScheme(QDBusConnection::sessionBus(), this));
    StartupStages::mark("colour scheme");
    // The store knows its first screen before the window loads, so that the
    // window opens on it straight away.
    m_store->start();
    m_store->connect();
    StartupStages::mark("store started");
    // The server screen is made without Qt Quick Controls: their libraries
    // then wait for the first frame.
    if (m_store->phase() != Store::Phase::server)
        m_warmUp.loadControls();
    Theme::installFonts();
    StartupStages::mark("fonts");
    m_engine->load(QUrl(u"qrc:/qt/qml/Tavrin/Main.qml"_s));
    StartupStages::mark("window loaded");
    const QList<QObject *> roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!m_window)
        return false;
    m_window->setTitle(CityEdition::windowTitle());
    m_window->setIcon(AppIcon::plain());
    watchWindow();
    afterFirstFrame([this] {
        startTrayIcon();
        m_warmUp.loadControls();
    });
    return true;
}

void Shell::afterFirstFrame(std::function<void()> work)
{
    // A window that starts hidden draws no frame; the work then waits no
    // longer than a moment.
    constexpr int longestWaitMs = 500;
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    auto runOnce = [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    connect(m_window.data(), &QQuickWindow::frameSwapped, this, runOnce,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(longestWaitMs, this, runOnce);
}

void Shell::startTrayIcon()
{
    m_tray = new TrayIcon(CityEdition::windowTitle(), this);
    m_tray->setCount(m_badge->label());
    m_tray->setOffline(m_store->orders()->offline());
    connect(m_tray, &TrayIcon::showWindowRequested, this, [this] { showWindow(); });
    connect(m_tray, &TrayIcon::quitRequested, this, &Shell::requestQuit);
    connect(m_badge.get(), &LauncherBadge::labelChanged, m_tray, &TrayIcon::setCount);
    connect(m_store->orders(), &OpenOrders::offlineChanged, m_tray,
            [this] { m_tray->setOffline(m_store->orders()->offline()); });
}

void Shell::watchWindow()
{
    new WindowShortcuts(
        *m_window, [this] { requestQuit(); }, this);
    new BackgroundNotice(
        *m_window, *m_preferences, *m_notifier,
        [this] { return m_store->phase() == Store::Phase::workspace; }, this);
}

void Shell::showWindow(const QByteArray &activationToken)
{
    if (!m_window)
        return;
    // On Wayland a window may take the focus only with the token of the
    // event that asked for it.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void Shell::requestQuit()
{
    m_quitCheck->requestQuit();
}

QCoro::Task<> Shell::quit()
{
    if (std::exchange(m_quitting, true))
        co_return;
    // The orders' notifications would outlive the panel. Their withdrawal
    // must reach the desktop before the process ends, but may not hold the
    // quit up for long.
    co_await m_notifier->closeAll(std::chrono::seconds(1));
    QCoreApplication::quit();
}
