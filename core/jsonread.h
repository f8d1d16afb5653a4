#pragma once

// Field-by-field reading of server JSON.
//
// A reader is anything callable as `std::optional<T>(const Value &)`: one of
// the value kinds below, a record's read(), or listOf()/mapOf() around another
// reader. It gives nothing when the value is of another kind. The field rules
// (required, tolerant, absentOrValid) look a key up once and work with any
// reader; a missing key counts as a value that every reader refuses.
//
// Values come from JsonRead::parse. A value that Qt's own parser has made (the
// tests and the local server's fixtures build records so) is read by
// readParsed(): written out as JSON text and parsed again, it meets exactly the
// rules that a reply does.

#include "jsonparse.h"
#include "jsonvalue.h"
#include "qjsontext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace JsonRead {

template <typename Read> using Result = std::invoke_result_t<Read, const Value &>;
template <typename Read> using ValueOf = typename Result<Read>::value_type;

// `read` of a value Qt has parsed.
template <typename Read> Result<Read> readParsed(const QJsonValue &value, Read read)
{
    Result<Read> result;
    parse(textOf(value), [&](const Value &parsed) { result = read(parsed); });
    return result;
}

// Value kinds. Each also takes a value Qt has parsed, through readParsed().
template <typename Kind> struct ReadsParsed {
    auto operator()(const QJsonValue &value) const
    {
        return readParsed(value, static_cast<const Kind &>(*this));
    }
};

// Texts that repeat across the document are held once.
struct Text : ReadsParsed<Text> {
    using ReadsParsed::operator();
    std::optional<QString> operator()(const Value &value) const;
};

// A text that names one thing, such as an id: not worth sharing.
struct UniqueText : ReadsParsed<UniqueText> {
    using ReadsParsed::operator();
    std::optional<QString> operator()(const Value &value) const;
};

// A text as the UTF-8 it is written in, for a field that must be a text but
// is not kept.
struct Utf8 {
    std::optional<std::string_view> operator()(const Value &value) const { return value.utf8(); }
};

// A whole number that fits qint64, written as one or as a number with a
// fraction of zero; taken from the parsed integer and never through a double,
// so ids and amounts above 2^53 keep every digit.
struct Integer : ReadsParsed<Integer> {
    using ReadsParsed::operator();
    std::optional<qint64> operator()(const Value &value) const;
};

// Any number, whole or fractional.
struct Decimal : ReadsParsed<Decimal> {
    using ReadsParsed::operator();
    std::optional<double> operator()(const Value &value) const;
};

// JSON true or false only; 0 and 1 are numbers.
struct Boolean : ReadsParsed<Boolean> {
    using ReadsParsed::operator();
    std::optional<bool> operator()(const Value &value) const;
};

// A JSON object, for reading its members.
struct AnObject {
    std::optional<Object> operator()(const Value &value) const { return value.object(); }
};

inline constexpr Text text;
inline constexpr UniqueText uniqueText;
inline constexpr Utf8 utf8;
inline constexpr Integer integer;
inline constexpr Decimal decimal;
inline constexpr Boolean boolean;
inline constexpr AnObject object;
// Seconds since 1970-01-01 00:00:00 UTC, fractions allowed.
inline constexpr Decimal instant;

// A JSON array whose every element the reader accepts.
template <typename Read> auto listOf(Read read)
{
    return [read](const Value &value) -> std::optional<QList<ValueOf<Read>>> {
        const std::optional<Array> array = value.array();
        if (!array)
            return std::nullopt;
        QList<ValueOf<Read>> list;
        list.reserve(array->size());
        for (const Value element : *array) {
            Result<Read> item = read(element);
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
        }
        return list;
    };
}

// A JSON object whose every member value the reader accepts; of two members
// of one name, the last.
template <typename Read> auto mapOf(Read read)
{
    return [read](const Value &value) -> std::optional<QMap<QString, ValueOf<Read>>> {
        const std::optional<Object> object = value.object();
        if (!object)
            return std::nullopt;
        QMap<QString, ValueOf<Read>> map;
        for (qsizetype index = 0; index < object->size(); ++index) {
            Result<Read> entry = read(object->value(index));
            if (!entry)
                return std::nullopt;
            const std::string_view name = object->member(index).name;
            map.insert(QString::fromUtf8(name.data(), qsizetype(name.size())), std::move(*entry));
        }
        return map;
    };
}

// Field rules.

// The key must hold a value that the reader accepts; when it gives nothing the
// record is unreadable.
template <typename Read>
Result<Read> required(const Object &object, QLatin1StringView key, Read read)
{
    const std::optional<Value> found = object.find(key);
    return found ? read(*found) : Result<Read>();
}

// The same for an object Qt has parsed.
template <typename Read>
Result<Read> required(const QJsonObject &object, QLatin1StringView key, Read read)
{
    return readParsed(object, [&](const Value &value) {
        const std::optional<Object> parsed = value.object();
        return parsed ? required(*parsed, key, read) : Result<Read>();
    });
}

// Whatever the reader refuses (missing, null, another kind) gives the fallback.
// A list read with listOf() is all or nothing: one bad element gives the fallback.
template <typename Read>
ValueOf<Read> tolerant(const Object &object, QLatin1StringView key, Read read,
                       ValueOf<Read> fallback)
{
    Result<Read> value = required(object, key, read);
    return value ? std::move(*value) : std::move(fallback);
}

// Tolerant with no value as the default.
template <typename Read>
Result<Read> tolerant(const Object &object, QLatin1StringView key, Read read)
{
    return required(object, key, read);
}

// Missing or null gives an empty inner optional; a present value that the reader
// refuses gives an empty outer one, which makes the record unreadable.
template <typename Read>
std::optional<Result<Read>> absentOrValid(const Object &object, QLatin1StringView key, Read read)
{
    const std::optional<Value> found = object.find(key);
    if (!found || found->type() == simdjson::dom::element_type::NULL_VALUE)
        return Result<Read>();
    Result<Read> present = read(*found);
    if (!present)
        return std::nullopt;
    return std::optional<Result<Read>>(std::in_place, std::move(present));
}

} // namespace JsonRead
