#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>
#include <utility>

namespace DevServer {

// Weekly opening hours in Iran time, written as
// {"sat": ["08:00-23:00"], "fri": ["16:00-01:30"], ...}: a day without an entry
// is closed, and a span that ends at or before its start runs past midnight
// into the next day. No hours at all (null) means open around the clock.
class WorkingHours {
public:
    // Nothing when the value is neither null nor hours in the form above.
    static std::optional<WorkingHours> fromJson(const QJsonValue &value);

    QJsonValue toJson() const { return m_always ? QJsonValue() : QJsonValue(m_source); }
    bool isOpen(double instant) const;

private:
    QJsonObject m_source;
    QList<std::pair<int, int>> m_spans; // minutes from Saturday 00:00; the end may pass the week
    bool m_always = true;
};

} // namespace DevServer
