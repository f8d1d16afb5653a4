#include "launchwarmup.h"

#include "screens/theme.h"

#include <QDBusConnection>
#include <QDir>
#include <QLibrary>
#include <QLibraryInfo>

#include <span>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The Qt modules the screens import beyond Qt Quick itself: the server
// screen only Qt Quick Layouts, the others Qt Quick Controls as well.
constexpr const char *serverScreenModules[] = {"QtQuick/Layouts"};
constexpr const char *controlsModules[] = {
    "QtQuick/Templates",
    "QtQuick/Controls/impl",
    "QtQuick/Controls/Basic",
    "QtQuick/Controls/Basic/impl",
};

// Maps each module's plugin and the libraries it needs; the QML engine then
// finds them loaded. A module not found is simply left to the engine.
void loadModuleLibraries(std::span<const char *const> modules)
{
    const QDir imports(QLibraryInfo::path(QLibraryInfo::QmlImportsPath));
    for (const char *module : modules) {
        const QDir folder(imports.filePath(QString::fromLatin1(module)));
        for (const QString &plugin : folder.entryList({u"lib*.so"_s}, QDir::Files))
            QLibrary(folder.filePath(plugin)).load();
    }
}

// The warm-up may take the second processor, but never the main thread's.
void yieldToMainThread()
{
    constexpr int niceness = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
}

} // namespace

LaunchWarmUp::LaunchWarmUp()
{
    auto fonts = std::make_shared<std::promise<void>>();
    Theme::awaitFonts(fonts->get_future().share());
    m_fontsAndLayouts = std::async(std::launch::async, [fonts] {
        yieldToMainThread();
        Theme::registerFonts();
        fonts->set_value();
        loadModuleLibraries(serverScreenModules);
    });
    // Connecting mostly waits for the bus daemon, so it has a thread of its
    // own beside the work that keeps a processor busy.
    m_bus = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

LaunchWarmUp::~LaunchWarmUp()
{
    for (std::future<void> *work : {&m_fontsAndLayouts, &m_bus, &m_controls}) {
        if (work->valid())
            work->wait();
    }
}

void LaunchWarmUp::loadControls()
{
    if (m_controls.valid())
        return;
    m_controls = std::async(std::launch::async, [] {
        yieldToMainThread();
        loadModuleLibraries(controlsModules);
    });
}
