#include "jsonread.h"

#include <limits>

namespace JsonRead {

namespace {

template <typename JsonValue> std::optional<QString> readText(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

template <typename JsonValue> std::optional<qint64> readInteger(const JsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() reads the parsed integer directly and refuses fractional or
    // out-of-range numbers by returning its default. Only when the first default
    // comes back is a second call with another default needed to tell a genuine
    // minimum apart from a refusal.
    constexpr qint64 low = std::numeric_limits<qint64>::min();
    constexpr qint64 high = std::numeric_limits<qint64>::max();
    const qint64 number = value.toInteger(low);
    if (number != low || value.toInteger(high) == low)
        return number;
    return std::nullopt;
}

template <typename JsonValue> std::optional<double> readDecimal(const JsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

template <typename JsonValue> std::optional<bool> readBoolean(const JsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

} // namespace

std::optional<QString> Text::operator()(const QJsonValue &value) const
{
    return readText(value);
}

std::optional<QString> Text::operator()(QJsonValueConstRef value) const
{
    return readText(value);
}

std::optional<qint64> Integer::operator()(const QJsonValue &value) const
{
    return readInteger(value);
}

std::optional<qint64> Integer::operator()(QJsonValueConstRef value) const
{
    return readInteger(value);
}

std::optional<double> Decimal::operator()(const QJsonValue &value) const
{
    return readDecimal(value);
}

std::optional<double> Decimal::operator()(QJsonValueConstRef value) const
{
    return readDecimal(value);
}

std::optional<bool> Boolean::operator()(const QJsonValue &value) const
{
    return readBoolean(value);
}

std::optional<bool> Boolean::operator()(QJsonValueConstRef value) const
{
    return readBoolean(value);
}

} // namespace JsonRead
