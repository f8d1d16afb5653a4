/*
 * Reads typed values out of a JSON object and remembers the first thing wrong with it. Each typed
 * read goes through member(), which gives nothing once a problem is noted, so later reads cannot
 * replace the first message. The caller must ask problem() before relying on the values, since a
 * failed read looks like an empty text, zero, false or an empty list.
 */
#include "fields.h"

#include "texts.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace DevServer {

Fields::Fields(QJsonObject members)
    : m_members(std::move(members))
{
}

Outcome<Fields> Fields::fromBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(400, Text::badJson());
    return Fields(document.object());
}

Fields Fields::fromQuery(const Request &request)
{
    QJsonObject members;
    const auto items = request.query.queryItems(QUrl::FullyDecoded);
    // A repeated name keeps its last value. Every value is text, so integer() and boolean() refuse
    // even "5" or "true" from a query.
    for (const auto &[name, value] : items)
        members.insert(name, value);
    return Fields(members);
}

std::optional<QJsonValue> Fields::member(const QString &name, bool required)
{
    if (m_problem)
        return std::nullopt;
    const QJsonValue value = m_members.value(name);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            fail(Text::missingMember(name));
        return std::nullopt;
    }
    return value;
}

void Fields::fail(const QString &message)
{
    if (!m_problem)
        m_problem = Refusal{400, message, std::nullopt};
}

// Works in two steps, as boolean() and integer() do: the first lookup notes a missing member, the
// second read checks kind and length. An empty text that was sent is accepted.
QString Fields::text(const QString &name, int maxLength)
{
    if (!member(name, true))
        return {};
    return optionalText(name, maxLength).value_or(QString());
}

std::optional<QString> Fields::optionalText(const QString &name, int maxLength)
{
    const auto value = member(name, false);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(Text::notText(name));
        return std::nullopt;
    }
    QString text = value->toString();
    // The length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as two.
    if (text.size() > maxLength) {
        fail(Text::tooLong(name, maxLength));
        return std::nullopt;
    }
    return text;
}

bool Fields::boolean(const QString &name)
{
    if (!member(name, true))
        return false;
    return optionalBoolean(name).value_or(false);
}

std::optional<bool> Fields::optionalBoolean(const QString &name)
{
    const auto value = member(name, false);
    if (!value)
        return std::nullopt;
    if (!value->isBool()) {
        fail(Text::notBoolean(name));
        return std::nullopt;
    }
    return value->toBool();
}

qint64 Fields::integer(const QString &name)
{
    if (!member(name, true))
        return 0;
    return optionalInteger(name).value_or(0);
}

std::optional<qint64> Fields::optionalInteger(const QString &name)
{
    const auto value = member(name, false);
    if (!value)
        return std::nullopt;
    const auto number = wholeNumber(*value);
    // A wrong kind leaves number empty, so the return below gives nothing in that case too.
    if (!number)
        fail(Text::notInteger(name));
    return number;
}

QJsonArray Fields::list(const QString &name)
{
    const auto value = member(name, true);
    if (!value)
        return {};
    if (!value->isArray()) {
        fail(Text::notList(name));
        return {};
    }
    return value->toArray();
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // Must come before the cast, which is undefined for a double out of range. 3.0 gives 3, while
    // 2.5 and 1e300 give nothing. Above 2^53 neighbouring whole numbers share one double, so the
    // number sent could not be told for certain.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > exactLimit)
        return std::nullopt;
    return qint64(number);
}

} // namespace DevServer
