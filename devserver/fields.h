#pragma once

#include "http.h"
#include "refusal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace DevServer {

// Reads the members of a request body (or of a query) one by one, checking
// each member's kind. The first problem is kept and later reads give empty
// values, so a handler reads what it needs and then asks once whether the
// request was sound. A member that is null counts as absent.
class Fields {
public:
    explicit Fields(QJsonObject members);

    // The body must be one JSON object.
    static Outcome<Fields> fromBody(const QByteArray &body);
    // Every query item as a text member.
    static Fields fromQuery(const Request &request);

    QString text(const QString &name, int maxLength = defaultMaxLength);
    std::optional<QString> optionalText(const QString &name, int maxLength = defaultMaxLength);
    bool boolean(const QString &name);
    std::optional<bool> optionalBoolean(const QString &name);
    qint64 integer(const QString &name);
    std::optional<qint64> optionalInteger(const QString &name);
    QJsonArray list(const QString &name);

    const std::optional<Refusal> &problem() const { return m_problem; }

    static constexpr int defaultMaxLength = 200;

private:
    // The member's value, or nothing (with the problem noted when required).
    std::optional<QJsonValue> member(const QString &name, bool required);
    void fail(const QString &message);

    QJsonObject m_members;
    std::optional<Refusal> m_problem;
};

// A JSON number with a whole value that a double holds exactly.
std::optional<qint64> wholeNumber(const QJsonValue &value);

} // namespace DevServer
