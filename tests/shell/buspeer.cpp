// A peer of the panel on the session bus, in a process of its own:
//   call DEST METHOD [--action A] [--token T] [--startup-id S]
//       calls org.freedesktop.Application.METHOD on the panel's object at
//       DEST as a desktop does; prints "reply" or the error's name, and exits
//       0 on a reply, 1 on an error.
//   squat NAME
//       holds NAME and answers nothing as the panel would.
//   vanish NAME
//       holds NAME; at the first call it gives NAME up and ends unanswered.
// The last two print "ready" once they hold the name.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class Vanishing : public QDBusVirtualObject {
public:
    explicit Vanishing(QString name)
        : m_name(std::move(name))
    {
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &, const QDBusConnection &connection) override
    {
        connection.interface()->unregisterService(m_name);
        std::_Exit(0);
    }

private:
    QString m_name;
};

int call(const QStringList &arguments, const QCommandLineParser &parser)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(arguments.value(1), u"/ir/tavrin/panel"_s,
                                       u"org.freedesktop.Application"_s, arguments.value(2));
    QVariantMap platformData;
    if (parser.isSet(u"token"_s))
        platformData.insert(u"activation-token"_s, parser.value(u"token"_s));
    if (parser.isSet(u"startup-id"_s))
        platformData.insert(u"desktop-startup-id"_s, parser.value(u"startup-id"_s));
    if (arguments.value(2) == u"ActivateAction"_s)
        message << parser.value(u"action"_s) << QVariantList{};
    else if (arguments.value(2) == u"Open"_s)
        message << QStringList{u"file:///tmp/order.txt"_s};
    message << platformData;

    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    const bool answered = reply.type() == QDBusMessage::ReplyMessage;
    std::printf("%s\n", answered ? "reply" : qPrintable(reply.errorName()));
    return answered ? 0 : 1;
}

int hold(const QString &how, const QString &name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerService(name))
        return 1;
    if (how == u"vanish"_s &&
        !bus.registerVirtualObject(u"/"_s, new Vanishing(name), QDBusConnection::SubPath))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{u"action"_s, u"action"_s, u"name"_s},
                       {u"token"_s, u"token"_s, u"token"_s},
                       {u"startup-id"_s, u"startup id"_s, u"id"_s}});
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (!QDBusConnection::sessionBus().isConnected())
        return 2;
    if (arguments.value(0) == u"call"_s && arguments.size() == 3)
        return call(arguments, parser);
    if ((arguments.value(0) == u"squat"_s || arguments.value(0) == u"vanish"_s) &&
        arguments.size() == 2)
        return hold(arguments.at(0), arguments.at(1));
    return 2;
}
