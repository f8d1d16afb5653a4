// tavrin-test-quitting-panel ID...: posts a critical order notification under
// each ID through the panel's notifier, then quits the way the panel does:
// closeAll(), and the process ends as soon as that resolves. Exits 0 when the
// service was there to post to.

#include "fakes/fakeplatform.h"
#include "platform/freedesktopnotifier.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

QCoro::Task<> postThenQuit(FreedesktopNotifier &notifier, QStringList ids, int &exitCode)
{
    if (co_await notifier.request()) {
        for (const QString &id : ids) {
            notifier.show({.id = id,
                           .title = id,
                           .body = id,
                           .urgency = Notification::Urgency::critical,
                           .resident = true});
        }
        co_await notifier.closeAll(10s);
        exitCode = 0;
    }
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeSoundPlayer sound;
    FreedesktopNotifier notifier(sound, [] { return false; });
    int exitCode = 1;
    QTimer::singleShot(0, &app, [&] { postThenQuit(notifier, app.arguments().mid(1), exitCode); });
    app.exec();
    return exitCode;
}
