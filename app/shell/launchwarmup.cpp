#include "launchwarmup.h"

#include "screens/theme.h"

#include <QDBusConnection>
#include <QDir>
#include <QLibrary>
#include <QLibraryInfo>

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

} // namespace

LaunchWarmUp::LaunchWarmUp()
{
    Theme::startRegisteringFonts();
    // Connecting mostly waits for the bus daemon, so it has a thread of its
    // own beside the work that keeps a processor busy.
    m_bus = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
    m_modules = std::async(std::launch::async, loadModuleLibraries);
}

LaunchWarmUp::~LaunchWarmUp()
{
    for (std::future<void> *work : {&m_bus, &m_modules}) {
        if (work->valid())
            work->wait();
    }
}
