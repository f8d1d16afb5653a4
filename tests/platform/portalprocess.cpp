/*
 * Runs the portal as a child process and changes its settings over the test interface. Calls block
 * until the portal answers and go to the name the child owns, so start() must have succeeded; a
 * failed change only leaves a warning.
 */
#include "portalprocess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtDebug>

using namespace Qt::StringLiterals;

PortalProcess::PortalProcess(std::optional<uint> colorScheme)
    : m_colorScheme(colorScheme)
{
}

bool PortalProcess::start()
{
    QStringList arguments;
    // Zero is a scheme like another and is passed on; only an absent value drops the option.
    if (m_colorScheme)
        arguments << u"--color-scheme"_s << QString::number(*m_colorScheme);
    return m_process.start(QStringLiteral(PORTAL_SERVICE), arguments);
}

void PortalProcess::change(const QString &group, const QString &key, uint value) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s, u"/ir/tavrin/test"_s,
                                       u"ir.tavrin.test.Portal"_s, u"Change"_s);
    call << group << key << value;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning().noquote() << u"the stand-in portal did not answer Change: "_s +
                                    reply.errorMessage();
}

void PortalProcess::changeColorScheme(uint value) const
{
    change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, value);
}
