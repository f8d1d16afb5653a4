#pragma once

// Field-by-field reading of server JSON.
//
// A reader is anything callable as `std::optional<T>(const QJsonValue &)`: one of
// the value kinds below, a record's fromJson, or listOf()/mapOf() around another
// reader. It gives nothing when the value is of another kind. The field rules
// (required, tolerant, absentOrValid) look a key up once and work with any reader;
// a missing key counts as a value that every reader refuses.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace JsonRead {

// Value kinds. Each also takes a value seen in place inside its object
// (QJsonValueConstRef), which saves building a QJsonValue for every field.
struct Text {
    std::optional<QString> operator()(const QJsonValue &value) const;
    std::optional<QString> operator()(QJsonValueConstRef value) const;
};

// A whole number that fits qint64, taken from the parsed integer and never through
// a double, so ids and amounts above 2^53 keep every digit.
struct Integer {
    std::optional<qint64> operator()(const QJsonValue &value) const;
    std::optional<qint64> operator()(QJsonValueConstRef value) const;
};

// Any number, whole or fractional.
struct Decimal {
    std::optional<double> operator()(const QJsonValue &value) const;
    std::optional<double> operator()(QJsonValueConstRef value) const;
};

// JSON true or false only; 0 and 1 are numbers.
struct Boolean {
    std::optional<bool> operator()(const QJsonValue &value) const;
    std::optional<bool> operator()(QJsonValueConstRef value) const;
};

inline constexpr Text text;
inline constexpr Integer integer;
inline constexpr Decimal decimal;
inline constexpr Boolean boolean;
// Seconds since 1970-01-01 00:00:00 UTC, fractions allowed.
inline constexpr Decimal instant;

template <typename Read> using Result = std::invoke_result_t<Read, const QJsonValue &>;
template <typename Read> using Value = typename Result<Read>::value_type;

// A JSON array whose every element the reader accepts.
template <typename Read> auto listOf(Read read)
{
    return [read](const QJsonValue &value) -> std::optional<QList<Value<Read>>> {
        if (!value.isArray())
            return std::nullopt;
        const QJsonArray array = value.toArray();
        QList<Value<Read>> list;
        list.reserve(array.size());
        for (const QJsonValueConstRef element : array) {
            Result<Read> item = read(element);
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
        }
        return list;
    };
}

// A JSON object whose every member value the reader accepts.
template <typename Read> auto mapOf(Read read)
{
    return [read](const QJsonValue &value) -> std::optional<QMap<QString, Value<Read>>> {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        QMap<QString, Value<Read>> map;
        for (auto member = object.constBegin(), end = object.constEnd(); member != end; ++member) {
            Result<Read> entry = read(*member);
            if (!entry)
                return std::nullopt;
            map.insert(member.key(), std::move(*entry));
        }
        return map;
    };
}

// Field rules.

// The key must hold a value that the reader accepts; when it gives nothing the
// record is unreadable.
template <typename Read>
Result<Read> required(const QJsonObject &object, QLatin1StringView key, Read read)
{
    const auto found = object.constFind(key);
    return found == object.constEnd() ? Result<Read>() : read(*found);
}

// Whatever the reader refuses (missing, null, another kind) gives the fallback.
// A list read with listOf() is all or nothing: one bad element gives the fallback.
template <typename Read>
Value<Read> tolerant(const QJsonObject &object, QLatin1StringView key, Read read,
                     Value<Read> fallback)
{
    Result<Read> value = required(object, key, read);
    return value ? std::move(*value) : std::move(fallback);
}

// Tolerant with no value as the default.
template <typename Read>
Result<Read> tolerant(const QJsonObject &object, QLatin1StringView key, Read read)
{
    return required(object, key, read);
}

// Missing or null gives an empty inner optional; a present value that the reader
// refuses gives an empty outer one, which makes the record unreadable.
template <typename Read>
std::optional<Result<Read>> absentOrValid(const QJsonObject &object, QLatin1StringView key,
                                          Read read)
{
    const auto found = object.constFind(key);
    if (found == object.constEnd() || (*found).isNull())
        return Result<Read>();
    Result<Read> present = read(*found);
    if (!present)
        return std::nullopt;
    return std::optional<Result<Read>>(std::in_place, std::move(present));
}

} // namespace JsonRead
