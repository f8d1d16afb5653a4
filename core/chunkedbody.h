#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Takes apart a body sent with chunked transfer coding as it arrives, with
// bounds on its size lines and trailer fields.
class ChunkedBody {
public:
    enum class State { reading, done, malformed };

    // Appends the data of the chunks in `bytes` to `data` and returns how
    // many bytes of `bytes` it used: all of them while reading, fewer when
    // the body ends before them.
    qsizetype read(QByteArrayView bytes, QByteArray &data);
    State state() const { return m_state; }

private:
    enum class Step { size, data, dataEnd, trailers };

    // Adds to the line being read; true once it is complete.
    bool takeLine(QByteArrayView &bytes);
    void endLine();

    State m_state = State::reading;
    Step m_step = Step::size;
    QByteArray m_line;
    qint64 m_dataLeft = 0;
    qsizetype m_trailerBytes = 0;
};
