/*
 * Gives typed views of a simdjson document, with one TextPool handed down from a value to the
 * objects and arrays read from it. Neither the views nor the pool's keys own their bytes, so both
 * are usable only while the parsed document lives.
 */
#include "jsonvalue.h"

namespace JsonRead {

QString TextPool::shared(std::string_view utf8)
{
    // The views point into the parsed document, which outlives the pool's use.
    const QByteArrayView key(utf8.data(), qsizetype(utf8.size()));
    const auto found = m_texts.constFind(key);
    if (found != m_texts.cend())
        return *found;
    QString text = QString::fromUtf8(key);
    m_texts.insert(key, text);
    return text;
}

std::optional<std::string_view> Value::utf8() const
{
    std::string_view text;
    if (m_element.get_string().get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return text;
}

std::optional<Object> Value::object() const
{
    simdjson::dom::object object;
    if (m_element.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    return Object(object, *m_texts);
}

std::optional<Array> Value::array() const
{
    simdjson::dom::array array;
    if (m_element.get_array().get(array) != simdjson::SUCCESS)
        return std::nullopt;
    return Array(array, *m_texts);
}

Object::Object(simdjson::dom::object object, TextPool &texts)
    : m_texts(&texts)
{
    m_members.reserve(qsizetype(object.size()));
    for (const simdjson::dom::key_value_pair member : object)
        m_members.append({member.key, member.value});
}

std::optional<Value> Object::find(QLatin1StringView name) const
{
    // Bytes are compared as they stand, so a name outside ASCII would not match its UTF-8 key.
    const std::string_view wanted(name.data(), size_t(name.size()));
    // Searching from the back lets the last of two equal names win: in {"a":1,"a":2}, a gives 2.
    for (qsizetype index = m_members.size() - 1; index >= 0; --index) {
        if (m_members[index].name == wanted)
            return value(index);
    }
    return std::nullopt;
}

} // namespace JsonRead
