#pragma once

// The record readers' common rules over a JsonCursor: objects read member by
// member, lists that are all or nothing, and the order number's two forms.
// Each follows its counterpart in JsonRead, so that a record read straight
// from the bytes is the record read from the document.

#include "jsoncursor.h"

#include <QList>

#include <algorithm>
#include <array>
#include <optional>

namespace JsonMembers {

using Kind = JsonCursor::Kind;

template <size_t count> using Names = std::array<QByteArrayView, count>;

// The index in `names` of the member's name, or -1. A name written with
// escapes is compared as the text it stands for.
template <size_t count> int fieldOf(const JsonCursor &json, const Names<count> &names)
{
    const QByteArray decoded = json.keyIsPlain() ? QByteArray() : json.keyText().toUtf8();
    const QByteArrayView name = json.keyIsPlain() ? json.key() : QByteArrayView(decoded);
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : int(found - names.begin());
}

// Reads an object member by member, `read(field)` taking the value of each
// member named in `names` (field is its index there) and the rest skipped.
// The document reader keeps the last of two members of one name: the cursor
// gives up on a name given twice.
template <size_t count, typename Read>
bool readMembers(JsonCursor &json, const Names<count> &names, Read read)
{
    static_assert(count <= 32);
    if (!json.enterObject())
        return false;
    quint32 seen = 0;
    while (json.nextKey()) {
        const int field = fieldOf(json, names);
        if (field < 0) {
            json.skip();
            continue;
        }
        const quint32 bit = 1u << field;
        if (seen & bit)
            return json.fail();
        seen |= bit;
        read(field);
    }
    return !json.failed();
}

// The next value when it is an object, read by `read`; otherwise skipped.
template <size_t count, typename Read>
bool readObject(JsonCursor &json, const Names<count> &names, Read read)
{
    if (json.peek() != Kind::object) {
        json.skip();
        return false;
    }
    return readMembers(json, names, read);
}

// Reads the elements of a list into `list`, which it clears first; false
// unless the value is a list whose every element `read` accepts. The elements
// after a refused one are skipped.
template <typename Element, typename Read>
bool readListInto(JsonCursor &json, QList<Element> &list, Read read)
{
    list.clear();
    if (json.peek() != Kind::array) {
        json.skip();
        return false;
    }
    json.enterArray();
    bool whole = true;
    while (json.nextElement()) {
        if (!whole) {
            json.skip();
        } else if (std::optional<Element> element = read()) {
            list.append(std::move(*element));
        } else {
            whole = false;
        }
    }
    return whole && !json.failed();
}

// A list whose every element `read` accepts, or nothing.
template <typename Read>
auto listOf(JsonCursor &json, Read read)
    -> std::optional<QList<typename decltype(read())::value_type>>
{
    QList<typename decltype(read())::value_type> list;
    if (!readListInto(json, list, read))
        return std::nullopt;
    return list;
}

// An order number: a text or a whole number, as the device holds it.
inline std::optional<QString> textOrInteger(JsonCursor &json)
{
    if (json.peek() == Kind::string)
        return json.uniqueText();
    return json.integer().transform([](qint64 number) { return QString::number(number); });
}

} // namespace JsonMembers
