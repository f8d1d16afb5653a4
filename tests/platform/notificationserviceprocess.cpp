/*
 * Runs the notification service as a child process and talks to its test interface with blocking
 * calls on the session bus. Reads fetch a JSON array and turn it into plain structs; commands send
 * one argument and look at the answer only to warn. start() has to succeed first, because the
 * calls go to the bus name that the child owns. A read that fails warns and yields an empty list,
 * so a test meets missing entries and not an error.
 */
#include "notificationserviceprocess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace {

QDBusMessage control(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s, u"/ir/tavrin/test"_s,
                                       u"ir.tavrin.test.NotificationService"_s, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning().noquote() << u"the stand-in notification service did not answer %1: %2"_s.arg(
            method, reply.errorMessage());
    return reply;
}

QJsonArray jsonOf(const QString &method)
{
    // An error reply carries at most its message text, which does not parse as a JSON array, so a
    // failed call ends as an empty array here.
    return QJsonDocument::fromJson(control(method).arguments().value(0).toString().toUtf8())
        .array();
}

} // namespace

NotificationServiceProcess::NotificationServiceProcess(QStringList capabilities)
    : m_capabilities(std::move(capabilities))
{
}

bool NotificationServiceProcess::start()
{
    QStringList arguments;
    // An empty list leaves the option out and the service keeps its own default set, so a service
    // without any capability can't be asked for this way.
    if (!m_capabilities.isEmpty())
        arguments << u"--capabilities"_s << m_capabilities.join(u',');
    return m_process.start(QStringLiteral(NOTIFICATION_SERVICE), arguments);
}

QList<NotificationServiceProcess::Shown> NotificationServiceProcess::shown() const
{
    QList<Shown> shown;
    for (const QJsonValue &value : jsonOf(u"Shown"_s)) {
        const QJsonObject object = value.toObject();
        shown.append({uint(object[u"id"].toInteger()), object[u"summary"].toString(),
                      object[u"body"].toString(), object[u"urgency"].toInt(),
                      object[u"resident"].toBool(), object[u"sound"].toBool()});
    }
    return shown;
}

QStringList NotificationServiceProcess::shownSummaries() const
{
    QStringList summaries;
    for (const Shown &notification : shown())
        summaries.append(notification.summary);
    return summaries;
}

QList<NotificationServiceProcess::Call> NotificationServiceProcess::calls() const
{
    QList<Call> calls;
    for (const QJsonValue &value : jsonOf(u"Calls"_s)) {
        const QJsonObject object = value.toObject();
        // A CloseNotification entry holds only method and id, so its summary reads as empty and
        // its sound as false.
        calls.append({object[u"method"].toString(), uint(object[u"id"].toInteger()),
                      object[u"summary"].toString(), object[u"sound"].toBool()});
    }
    return calls;
}

void NotificationServiceProcess::dismiss(uint id) const
{
    control(u"Dismiss"_s, {id});
}

void NotificationServiceProcess::holdReplies(bool hold) const
{
    control(u"HoldReplies"_s, {hold});
}
