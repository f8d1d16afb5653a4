#pragma once

#include "records.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The one error of every server operation; `message` can be shown unchanged.
struct APIError {
    int status = 0; // HTTP status; 0 when no HTTP reply arrived
    QString message;
    std::optional<Order> order; // the server's copy after a conflict

    bool isOffline() const { return status == 0; }
    QString errorDescription() const { return message; }
    bool operator==(const APIError &) const = default;

    // The error an HTTP error reply stands for: the server's own text when
    // its body is readable, a generic one otherwise.
    static APIError fromReply(int status, const QByteArray &body);

    static QString noConnectionMessage(); // no HTTP reply
    static QString unreadableMessage();   // a success reply that cannot be read
    static QString genericErrorMessage(); // an error reply without a usable text
};
