#pragma once

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

namespace DevServer {

// Why a request is turned down: the HTTP status, the text for the user and,
// after a conflict over an order, the order as it stands now.
struct Refusal {
    int status = 400;
    QString message;
    std::optional<QJsonObject> order;
};

template <typename T> using Outcome = std::expected<T, Refusal>;

inline std::unexpected<Refusal> refuse(int status, const QString &message)
{
    return std::unexpected(Refusal{status, message, std::nullopt});
}

} // namespace DevServer
