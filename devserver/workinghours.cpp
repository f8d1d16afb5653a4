/*
 * Turns a weekly timetable in JSON into minute spans and tells whether an instant falls inside
 * one. fromJson() reads each day's "HH:MM-HH:MM" strings through readSpan() and shifts them by the
 * day's offset, so that m_spans counts minutes from Saturday 00:00. isOpen() converts the instant
 * to Tehran time and to the same count. One bad key or entry rejects the whole timetable.
 */
#include "workinghours.h"

#include "salesrange.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

constexpr int minutesPerDay = 24 * 60;
constexpr int minutesPerWeek = 7 * minutesPerDay;

// Days in the order of the Iranian week, which starts on Saturday.
const QStringList dayKeys = {u"sat"_s, u"sun"_s, u"mon"_s, u"tue"_s, u"wed"_s, u"thu"_s, u"fri"_s};

std::optional<std::pair<int, int>> readSpan(const QString &text)
{
    static const QRegularExpression pattern(u"^(\\d{2}):(\\d{2})-(\\d{2}):(\\d{2})$"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int fromHour = match.captured(1).toInt(), fromMinute = match.captured(2).toInt();
    const int toHour = match.captured(3).toInt(), toMinute = match.captured(4).toInt();
    // 24:00 is allowed only as an end, so "09:00-24:00" gives 540 to 1440.
    if (fromHour > 23 || fromMinute > 59 || toMinute > 59 || toHour > 24 ||
        (toHour == 24 && toMinute != 0))
        return std::nullopt;
    const int from = fromHour * 60 + fromMinute;
    int to = toHour * 60 + toMinute;
    // An end at or before the start belongs to the next day: "18:00-02:00" becomes 1080 to 1560,
    // and "10:00-10:00" lasts a full 24 hours.
    if (to <= from)
        to += minutesPerDay;
    return std::pair{from, to};
}

} // namespace

std::optional<WorkingHours> WorkingHours::fromJson(const QJsonValue &value)
{
    WorkingHours hours;
    if (value.isNull() || value.isUndefined())
        return hours;
    if (!value.isObject())
        return std::nullopt;
    hours.m_source = value.toObject();
    // From here on only listed spans count, so an empty object means closed all week.
    hours.m_always = false;
    for (auto it = hours.m_source.begin(); it != hours.m_source.end(); ++it) {
        const qsizetype day = dayKeys.indexOf(it.key());
        if (day < 0 || !it.value().isArray())
            return std::nullopt;
        for (const QJsonValue &entry : it.value().toArray()) {
            const auto span = entry.isString() ? readSpan(entry.toString()) : std::nullopt;
            if (!span)
                return std::nullopt;
            const int dayStart = int(day) * minutesPerDay;
            hours.m_spans.append({dayStart + span->first, dayStart + span->second});
        }
    }
    return hours;
}

bool WorkingHours::isOpen(double instant) const
{
    if (m_always)
        return true;
    const QDateTime local = SalesRange::tehranTime(instant);
    if (!local.isValid())
        return false;
    // Qt counts Monday as 1 and Sunday as 7; Saturday (6) becomes 0.
    const int day = (local.date().dayOfWeek() + 1) % 7;
    const int minute = day * minutesPerDay + local.time().hour() * 60 + local.time().minute();
    for (const auto &[from, to] : m_spans) {
        // The end minute is already closed. The second test catches Friday spans that run past the
        // week's end: Friday "18:00-02:00" is stored as 9720 to 10200, and Saturday 01:00 is
        // minute 60, which matches as 60 + 10080 = 10140.
        if ((from <= minute && minute < to) ||
            (from <= minute + minutesPerWeek && minute + minutesPerWeek < to))
            return true;
    }
    return false;
}

} // namespace DevServer
