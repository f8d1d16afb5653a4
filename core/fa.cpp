#include "fa.h"

#include "salesrange.h"

#include <QCalendar>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace Fa {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Qt's pattern for a run of one LDML field letter, or nothing when Qt has no
// equivalent. LDML and Qt share some letters with different meanings (z, a,
// h, A), so only the letters listed here are ever handed to Qt as fields.
std::optional<QString> qtField(QChar letter, qsizetype count)
{
    switch (letter.unicode()) {
    case u'y':
        return count == 2 ? u"yy"_s : u"yyyy"_s;
    case u'M':
    case u'L':
        if (count <= 4)
            return QString(count, u'M');
        break;
    case u'E':
        if (count <= 3)
            return u"ddd"_s;
        if (count == 4)
            return u"dddd"_s;
        break;
    case u'd':
    case u'H':
    case u'm':
    case u's':
        if (count <= 2)
            return QString(count, letter);
        break;
    }
    return std::nullopt;
}

// Translates an LDML date pattern into Qt's. Every literal is emitted quoted,
// so that no character of it can be taken for a Qt field.
QString qtPattern(QStringView ldml)
{
    QString pattern;
    QString literal;
    const auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        pattern += u'\'' + literal.replace(u'\'', u"''"_s) + u'\'';
        literal.clear();
    };

    for (qsizetype i = 0; i < ldml.size();) {
        const QChar c = ldml[i];
        if (c == u'\'') {
            // "''" stands for a quote, inside quoted text as well as outside.
            if (i + 1 < ldml.size() && ldml[i + 1] == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            for (; j < ldml.size(); ++j) {
                if (ldml[j] != u'\'') {
                    literal += ldml[j];
                } else if (j + 1 < ldml.size() && ldml[j + 1] == u'\'') {
                    literal += u'\'';
                    ++j;
                } else {
                    break;
                }
            }
            i = j + 1;
            continue;
        }
        if (isAsciiLetter(c)) {
            qsizetype end = i;
            while (end < ldml.size() && ldml[end] == c)
                ++end;
            if (const auto field = qtField(c, end - i)) {
                flushLiteral();
                pattern += *field;
            } else {
                literal += ldml.sliced(i, end - i);
            }
            i = end;
            continue;
        }
        literal += c;
        ++i;
    }
    flushLiteral();
    return pattern;
}

} // namespace

const QLocale &locale()
{
    static const QLocale persian(QLocale::Persian, QLocale::Iran);
    return persian;
}

QString number(qint64 value)
{
    const QString text = locale().toString(value);
    return text.isEmpty() ? QString::number(value) : text;
}

QString money(qint64 toman)
{
    return number(toman) + u" تومان"_s;
}

QString clock(double instant)
{
    return format(instant, u"d MMMM، HH:mm");
}

QString day(const QString &dayText)
{
    const auto noon = SalesRange::date(dayText);
    return noon ? format(*noon, u"EEEE d MMMM") : dayText;
}

QString countdown(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const qint64 rest = seconds % 60;
    return number(seconds / 60) + u':' + (rest <= 9 ? number(0) : QString()) + number(rest);
}

QString format(double instant, QStringView ldmlPattern)
{
    const QDateTime at = SalesRange::tehranTime(instant);
    if (!at.isValid())
        return {};
    return locale().toString(at, qtPattern(ldmlPattern), QCalendar(QCalendar::System::Jalali));
}

} // namespace Fa
