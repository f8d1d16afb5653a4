#pragma once

// A value of a JSON text that simdjson has parsed, as the record readers see
// it: a view into the parsed document (valid while JsonRead::parse runs its
// reader) that carries the pool in which the document's texts are shared.

#include <QByteArrayView>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <simdjson.h>

#include <optional>
#include <string_view>

namespace JsonRead {

// The texts of one document, each held once however often it is written: the
// statuses, dish names and customers that thousands of orders repeat.
class TextPool {
public:
    QString shared(std::string_view utf8);

private:
    QHash<QByteArrayView, QString> m_texts;
};

class Object;
class Array;

class Value {
public:
    Value(simdjson::dom::element element, TextPool &texts)
        : m_element(element)
        , m_texts(&texts)
    {
    }

    simdjson::dom::element_type type() const { return m_element.type(); }
    const simdjson::dom::element &element() const { return m_element; }
    TextPool &texts() const { return *m_texts; }

    // The UTF-8 of a text, escapes resolved; nothing for another kind.
    std::optional<std::string_view> utf8() const;
    std::optional<Object> object() const;
    std::optional<Array> array() const;

private:
    simdjson::dom::element m_element;
    TextPool *m_texts;
};

class Object {
public:
    struct Member {
        std::string_view name;
        simdjson::dom::element value;
    };

    Object(simdjson::dom::object object, TextPool &texts);

    // The value of the member named `name`: of the last such member when the
    // object names it twice, as Qt's own reader keeps the last one.
    std::optional<Value> find(QLatin1StringView name) const;

    qsizetype size() const { return m_members.size(); }
    const Member &member(qsizetype index) const { return m_members[index]; }
    Value value(qsizetype index) const { return Value(m_members[index].value, *m_texts); }

private:
    // Gathered once, since a record looks up each of its fields in turn.
    QVarLengthArray<Member, 16> m_members;
    TextPool *m_texts;
};

class Array {
public:
    class Iterator {
    public:
        Iterator(simdjson::dom::array::iterator at, TextPool &texts)
            : m_at(at)
            , m_texts(&texts)
        {
        }
        Value operator*() const { return Value(*m_at, *m_texts); }
        Iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const Iterator &other) const { return m_at != other.m_at; }

    private:
        simdjson::dom::array::iterator m_at;
        TextPool *m_texts;
    };

    Array(simdjson::dom::array array, TextPool &texts)
        : m_array(array)
        , m_texts(&texts)
    {
    }

    qsizetype size() const { return qsizetype(m_array.size()); }
    Iterator begin() const { return Iterator(m_array.begin(), *m_texts); }
    Iterator end() const { return Iterator(m_array.end(), *m_texts); }

private:
    simdjson::dom::array m_array;
    TextPool *m_texts;
};

} // namespace JsonRead
