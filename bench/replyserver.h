#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <memory>

class QTcpSocket;

// A loopback HTTP/1.1 city server on a thread of its own, so that the panel's
// main thread does none of its work. It answers every request by the last
// segment of its path, and by the place its query names where an answer is
// set for that place, with a body set from any thread, and notes on the
// steady clock when the last byte of each answer was handed to the kernel
// (from just before the write that hands it over, when one write takes it).
class ReplyServer {
public:
    // When a path was last answered, and how many answers it has had.
    struct Written {
        int count = 0;
        std::chrono::steady_clock::time_point at;
    };

    ReplyServer();
    ~ReplyServer();
    ReplyServer(const ReplyServer &) = delete;
    ReplyServer &operator=(const ReplyServer &) = delete;

    // http://127.0.0.1:PORT/velmo/api; empty when it could not listen.
    QUrl apiBase() const { return m_apiBase; }

    // Answers requests to `name` with `body` as JSON, `delay` after they
    // arrive (the network's round trip); others get a 404. With a `place`,
    // only requests whose query names that place ("place=…"), before any
    // answer for `name` alone.
    void answer(const QByteArray &name, const QByteArray &body,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                const QByteArray &place = {});
    Written written(const QByteArray &name, const QByteArray &place = {}) const;

private:
    class Listener;
    struct Answer {
        QByteArray body;
        std::chrono::milliseconds delay{0};
    };

    // The answer for a request and the key it is set and noted under.
    std::pair<Answer, QByteArray> answerFor(const QByteArray &name, const QByteArray &place) const;
    void noteWritten(const QByteArray &key, std::chrono::steady_clock::time_point at);

    QThread m_thread;
    Listener *m_listener = nullptr; // lives on m_thread
    QUrl m_apiBase;
    mutable QMutex m_mutex;
    QHash<QByteArray, Answer> m_answers;
    QHash<QByteArray, Written> m_written;
};
