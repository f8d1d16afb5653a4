// tavrin-soak: the panel through a long stretch of work. The local city
// server runs with a place of its own, the panel's store polls it with its
// screens loaded offscreen, customers order every few seconds and the staff
// answers every order to the end. It fails, naming why, unless every order
// placed was announced exactly once and reached the final status it was
// answered with, and unless the resident memory after the warm-up grew by
// less than 5 MB.
//
//   tavrin-soak --minutes N [--order-seconds S]

#include "platform/allocatortuning.h"
#include "soakrun.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <cmath>
#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(Tavrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

using namespace Qt::StringLiterals;

namespace {

// A positive number of seconds, as milliseconds.
std::optional<std::chrono::milliseconds> positiveSeconds(const QString &text, double scale)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber) * scale;
    if (!isNumber || !std::isfinite(value) || value < 0.001 || value > 1e7)
        return std::nullopt;
    return std::chrono::milliseconds(std::llround(value * 1000.0));
}

std::optional<SoakOptions> parse(const QCoreApplication &application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The panel offscreen against the local city server, with customers ordering."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"minutes"_s, u"How long customers keep ordering (default 1; fractions allowed)."_s,
         u"N"_s, u"1"_s},
        {u"order-seconds"_s, u"Seconds between two customer orders (default 3)."_s, u"S"_s, u"3"_s},
    });
    parser.process(application);

    const auto duration = positiveSeconds(parser.value(u"minutes"_s), 60);
    const auto orderEvery = positiveSeconds(parser.value(u"order-seconds"_s), 1);
    if (!duration || !orderEvery) {
        std::fputs("--minutes and --order-seconds must be positive numbers\n", stderr);
        return std::nullopt;
    }
    return SoakOptions{*duration, *orderEvery};
}

} // namespace

int main(int argc, char *argv[])
{
    keepFreedMemoryForReuse();
    // The window is never shown on a desktop, and offscreen there is no
    // GPU: the screens are drawn in software.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication application(argc, argv);
    application.setApplicationName(u"tavrin-soak"_s);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QQuickStyle::setStyle(u"Basic"_s);

    const std::optional<SoakOptions> options = parse(application);
    if (!options)
        return 2;

    SoakRun soak(*options);
    QTimer::singleShot(0, &soak, [&soak] {
        [](SoakRun &run) -> QCoro::Task<> {
            const int code = co_await run.run();
            QCoreApplication::exit(code);
        }(soak);
    });
    return application.exec();
}
