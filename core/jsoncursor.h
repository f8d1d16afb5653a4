#pragma once

// Reads JSON text front to back without building a document, for replies so
// large that a QJsonDocument of them would cost more than the records read
// from it.
//
// It is strict on purpose. Whatever QJsonDocument might read differently or
// refuse (escapes outside the standard ones, control characters in a text,
// invalid or unusual UTF-8, numbers out of range or written oddly, a byte-order
// mark, very deep nesting, trailing bytes) makes the cursor give up: it fails,
// stays failed and reads nothing more. A caller that sees failed() reads the
// text with QJsonDocument instead, so the two never disagree on a text that
// the cursor reads to its end.
//
// A value is read with the reader of the kind the caller wants (text(),
// integer() ...): a value of another kind is skipped and gives nothing, as the
// JsonRead kinds refuse it.

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>

class JsonCursor {
public:
    enum class Kind { none, object, array, string, number, literal };

    explicit JsonCursor(QByteArrayView json);

    bool failed() const { return m_failed; }
    // Gives up the reading; always false, for `return cursor.fail();`.
    bool fail();
    // Only whitespace is left, and the cursor has not failed.
    bool atEnd();

    // The kind of the next value; none when the cursor failed or no value is
    // there.
    Kind peek();

    // Objects: enterObject(), then nextKey() before each member's value until
    // it gives false at the closing brace. key() is the member's name as
    // written between its quotes; keyText() the name it stands for.
    bool enterObject();
    bool nextKey();
    QByteArrayView key() const { return m_key.raw; }
    bool keyIsPlain() const { return !m_key.escaped; }
    QString keyText() const { return decode(m_key); }

    // Arrays: enterArray(), then nextElement() before each element until it
    // gives false at the closing bracket.
    bool enterArray();
    bool nextElement();

    // Texts are shared: the same text written the same way gives the same
    // QString, so that repeated names and statuses are held once.
    std::optional<QString> text();
    // A text that is not worth sharing, such as an id.
    std::optional<QString> uniqueText();
    // As JsonRead::integer and JsonRead::decimal read the parsed value.
    std::optional<qint64> integer();
    std::optional<double> decimal();
    // Where the next value begins, in bytes from the start of the text.
    qsizetype offset();
    // Skips the next value when its text is exactly `object`, the whole text
    // of an object that an earlier reading accepted; otherwise reads nothing.
    bool skipRepeated(QByteArrayView object);

    // Reads the next value when it is null; tells whether it was.
    bool null();
    // Skips the next value, whatever its kind.
    bool skip();
    // Skips the next value and tells whether it was a text.
    bool skipText();

private:
    struct StringToken {
        QByteArrayView raw;
        bool ascii = true;
        bool escaped = false;
    };
    struct NumberToken {
        bool isInteger = true;
        qint64 integer = 0;
        double real = 0;
    };

    void skipSpace();
    // Past the opening bracket of a value of `kind`.
    bool enter(Kind kind);
    // Before each member or element of the innermost object or array: false
    // past its `close`, otherwise past the comma before the next one.
    bool next(char close);
    bool scanString(StringToken &token);
    bool scanEscape(const char *&at);
    bool scanNumber(NumberToken &token);
    bool scanLiteral();
    bool skipValue(int depth);
    static QString decode(const StringToken &token);

    const char *m_begin;
    const char *m_at;
    const char *m_end;
    // After an opening bracket, before its first member or element.
    bool m_first = false;
    bool m_failed = false;
    StringToken m_key;
    QHash<QByteArrayView, QString> m_shared;
};
