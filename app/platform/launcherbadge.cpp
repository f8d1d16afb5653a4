// The launcher count over the Unity launcher entry protocol.

#include "launcherbadge.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <limits>

using namespace Qt::StringLiterals;

LauncherBadge::LauncherBadge(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

std::optional<qint64> LauncherBadge::countOf(const QString &label)
{
    std::optional<qint64> count;
    for (const QChar character : label) {
        const int digit = character.digitValue();
        if (digit < 0)
            continue;
        const qint64 sofar = count.value_or(0);
        if (sofar > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        count = sofar * 10 + digit;
    }
    return count;
}

void LauncherBadge::setLabel(const QString &label)
{
    const std::optional<qint64> count = countOf(label);
    if (count)
        update({{u"count"_s, *count}, {u"count-visible"_s, true}});
    else
        update({{u"count-visible"_s, false}});
    showLabel(label);
}

void LauncherBadge::clear()
{
    update({{u"count-visible"_s, false}});
    showLabel(QString());
}

void LauncherBadge::update(const QVariantMap &properties)
{
    // Sent on every call, not only on a change, so that a dock started
    // after the panel catches up with the next poll.
    QDBusMessage signal =
        QDBusMessage::createSignal(u"/com/canonical/unity/launcherentry/tavrin_panel"_s,
                                   u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s);
    signal << u"application://ir.tavrin.panel.desktop"_s << properties;
    m_bus.send(signal);
}

void LauncherBadge::showLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    Q_EMIT labelChanged(m_label);
}
