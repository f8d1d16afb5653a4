#include "launchwarmup.h"

#include "screens/theme.h"

#include <QDBusConnection>
#include <QDir>
#include <QLibrary>
#include <QLibraryInfo>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The Qt modules the first screen imports, beyond Qt Quick itself.
constexpr const char *firstScreenModules[] = {
    "QtQuick/Templates",           "QtQuick/Controls/impl", "QtQuick/Controls/Basic",
    "QtQuick/Controls/Basic/impl", "QtQuick/Layouts",
};

// Maps a module's plugin and the libraries it needs; the QML engine then
// finds them loaded. A module not found is simply left to the engine.
void loadModuleLibraries()
{
    const QDir imports(QLibraryInfo::path(QLibraryInfo::QmlImportsPath));
    for (const char *module : firstScreenModules) {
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
    m_fontsAndModules = std::async(std::launch::async, [fonts] {
        yieldToMainThread();
        Theme::registerFonts();
        fonts->set_value();
        loadModuleLibraries();
    });
    // Connecting mostly waits for the bus daemon, so it has a thread of its
    // own beside the work that keeps a processor busy.
    m_bus = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

LaunchWarmUp::~LaunchWarmUp()
{
    for (std::future<void> *work : {&m_fontsAndModules, &m_bus}) {
        if (work->valid())
            work->wait();
    }
}
