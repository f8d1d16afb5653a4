#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

// The head of an HTTP/1.x reply: its status line and header fields, read
// within bounds so that no server can make the client hold or scan without end.
struct HttpHead {
    static constexpr qsizetype mostBytes = 64 * 1024;
    static constexpr int mostFields = 100;

    int minorVersion = 1;
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> fields; // names as sent, values trimmed

    // Every value of the field `name` (in any case), in the order sent.
    QList<QByteArray> values(QByteArrayView name) const;
    // The values of `name` joined by ", "; null when there is no such field.
    QByteArray value(QByteArrayView name) const;
    // Whether the comma-separated list `name` holds `token` (in any case).
    bool hasToken(QByteArrayView name, QByteArrayView token) const;

    // The size of the head at the start of `bytes`, blank line included, or 0
    // while it has not ended. The first `searched` bytes were looked through
    // before and are not scanned again.
    static qsizetype sizeIn(QByteArrayView bytes, qsizetype searched = 0);
    // The head that is `bytes` (ending with its blank line); nothing when it
    // is malformed or has more than mostFields fields. Lines may end in CRLF
    // or LF; a folded line continues the field before it.
    static std::optional<HttpHead> parse(QByteArrayView bytes);
};
