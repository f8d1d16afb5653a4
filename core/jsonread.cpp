/*
 * Turns a parsed JSON value into a Qt or C++ value, with an empty optional when the value is of
 * another kind. Kinds are not converted into one another: the text "5" is no number. The text
 * readers decode UTF-8, and Text does so through the pool that the value carries.
 */
#include "jsonread.h"

#include <cmath>

namespace JsonRead {

using simdjson::dom::element_type;

std::optional<QString> Text::operator()(const Value &value) const
{
    return value.utf8().transform(
        [&](std::string_view utf8) { return value.texts().shared(utf8); });
}

std::optional<QString> UniqueText::operator()(const Value &value) const
{
    return value.utf8().transform([](std::string_view utf8) {
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    });
}

std::optional<qint64> Integer::operator()(const Value &value) const
{
    // The type is checked first, which is what makes the unchecked value_unsafe() calls valid.
    switch (value.type()) {
    case element_type::INT64:
        return value.element().get_int64().value_unsafe();
    case element_type::DOUBLE: {
        // Whole, and within [-2^63, 2^63): the range of qint64 that a double
        // can hold exactly at its ends.
        const double number = value.element().get_double().value_unsafe();
        constexpr double limit = 9223372036854775808.0;
        // The range test must precede the cast, which is undefined for a double out of range: 5.0
        // gives 5, while 5.5 and 1e19 give nothing.
        if (number >= -limit && number < limit && std::trunc(number) == number)
            return qint64(number);
        return std::nullopt;
    }
    default: // UINT64 is only ever a number above the range of qint64
        return std::nullopt;
    }
}

std::optional<double> Decimal::operator()(const Value &value) const
{
    switch (value.type()) {
    case element_type::INT64:
        // Above 2^53 this can round: 9007199254740993 becomes 9007199254740992.
        return double(value.element().get_int64().value_unsafe());
    case element_type::UINT64:
        return double(value.element().get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return value.element().get_double().value_unsafe();
    default:
        return std::nullopt;
    }
}

std::optional<bool> Boolean::operator()(const Value &value) const
{
    bool truth = false;
    if (value.element().get_bool().get(truth) != simdjson::SUCCESS)
        return std::nullopt;
    return truth;
}

} // namespace JsonRead
