#include "qjsontext.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace JsonRead {

namespace {

// A surrogate that does not pair up becomes U+FFFD, as it does in a reply.
QString paired(QString text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        if (unit.isHighSurrogate() && index + 1 < text.size() &&
            text.at(index + 1).isLowSurrogate())
            ++index;
        else if (unit.isSurrogate())
            text[index] = QChar::ReplacementCharacter;
    }
    return text;
}

void writeText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = paired(text).toUtf8();
    out += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uchar(c) < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[uchar(c) >> 4];
            out += "0123456789abcdef"[uchar(c) & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void writeNumber(QByteArray &out, const QJsonValue &value)
{
    // Qt keeps a whole number that fits qint64 as one, every digit exact.
    const QCborValue number = QCborValue::fromJsonValue(value);
    if (number.isInteger()) {
        out += QByteArray::number(number.toInteger());
        return;
    }
    const double real = number.toDouble();
    if (!std::isfinite(real)) {
        out += "null"; // as Qt writes it
        return;
    }
    // The shortest digits that read back as the same double, always with an
    // exponent so that no whole number is too long to read.
    char digits[32];
    const auto written =
        std::to_chars(std::begin(digits), std::end(digits), real, std::chars_format::scientific);
    out.append(digits, written.ptr - digits);
}

void write(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        writeNumber(out, value);
        break;
    case QJsonValue::String:
        writeText(out, value.toString());
        break;
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray array = value.toArray();
        for (qsizetype index = 0; index < array.size(); ++index) {
            if (index > 0)
                out += ',';
            write(out, array.at(index));
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject object = value.toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            if (member != object.constBegin())
                out += ',';
            writeText(out, member.key());
            out += ':';
            write(out, member.value());
        }
        out += '}';
        break;
    }
    }
}

} // namespace

QByteArray textOf(const QJsonValue &value)
{
    QByteArray text;
    write(text, value);
    return text;
}

} // namespace JsonRead
