/*
 * Checks how an HTTP/1.x response is taken apart: where its head ends, what the head says and how
 * a chunked body is decoded. Each _data function fills a table, and the function it is named after
 * runs once per row. HttpHead::parse takes exactly the bytes that HttpHead::sizeIn counts, and
 * refuses a head whose blank line is missing or followed by more. The size search and the chunk
 * decoding are also run on input cut into parts, because the result must not depend on how the
 * bytes arrive.
 */
#include "chunkedbody.h"
#include "httphead.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Fields = QList<std::pair<QByteArray, QByteArray>>;

class HttpHeadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsTheEndOfTheHead_data();
    void findsTheEndOfTheHead();
    void readsHeads_data();
    void readsHeads();
    void refusesMalformedHeads_data();
    void refusesMalformedHeads();
    void readsFieldValues();

    void readsChunkedBodies_data();
    void readsChunkedBodies();
};

void HttpHeadTest::findsTheEndOfTheHead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("size");

    // The size includes the line ends: 15 bytes of status line, 4 of field and three CRLFs make
    // 25. The cast matters, because Qt Test wants the exact type of the column and a plain 25 is
    // an int.
    QTest::newRow("CRLF") << "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody"_ba << qsizetype(25);
    QTest::newRow("LF") << "HTTP/1.1 200 OK\nA: b\n\nbody"_ba << qsizetype(22);
    QTest::newRow("no fields") << "HTTP/1.1 204 No Content\r\n\r\n"_ba << qsizetype(27);
    // Zero stands for a head that has not ended yet, so it cannot be mistaken for a size.
    QTest::newRow("not yet ended") << "HTTP/1.1 200 OK\r\nA: b\r\n"_ba << qsizetype(0);
    QTest::newRow("ended in the blank line's CR") << "HTTP/1.1 200 OK\r\n\r"_ba << qsizetype(0);
    QTest::newRow("CR alone is no line end") << "HTTP/1.1 200 OK\r\r\r\r"_ba << qsizetype(0);
}

void HttpHeadTest::findsTheEndOfTheHead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, size);
    QCOMPARE(HttpHead::sizeIn(bytes), size);
    // The same end is found however the bytes arrive.
    for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
        // While the cut is before the end, sizeIn gives 0 and is asked again with the number of
        // bytes already searched. It must still look back past that point: in the CRLF row a cut
        // at 24 falls between the last CR and LF, and the answer has to be 25.
        const qsizetype early = HttpHead::sizeIn(QByteArrayView(bytes).first(cut));
        QCOMPARE(early == 0 ? HttpHead::sizeIn(bytes, cut) : early, size);
    }
}

void HttpHeadTest::readsHeads_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("minorVersion");
    QTest::addColumn<int>("status");
    QTest::addColumn<Fields>("fields");

    QTest::newRow("fields") << "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-A:b\r\n\r\n"_ba << 1
                            << 200 << Fields{{"Content-Length", "2"}, {"X-A", "b"}};
    QTest::newRow("no reason") << "HTTP/1.1 404\r\n\r\n"_ba << 1 << 404 << Fields{};
    QTest::newRow("empty reason") << "HTTP/1.0 500 \r\n\r\n"_ba << 0 << 500 << Fields{};
    QTest::newRow("LF endings") << "HTTP/1.1 302 Found\nLocation: /x\n\n"_ba << 1 << 302
                                << Fields{{"Location", "/x"}};
    QTest::newRow("values trimmed, inner spaces kept")
        << "HTTP/1.1 200 OK\r\nX-A: \t a  b \t\r\n\r\n"_ba << 1 << 200 << Fields{{"X-A", "a  b"}};
    QTest::newRow("empty value") << "HTTP/1.1 200 OK\r\nX-A:\r\n\r\n"_ba << 1 << 200
                                 << Fields{{"X-A", ""}};
    // Each line end, together with the blanks that open the next line, becomes one space, so the
    // two spaces before b do not survive.
    QTest::newRow("folded line") << "HTTP/1.1 200 OK\r\nX-A: a\r\n  b\r\n\tc\r\n\r\n"_ba << 1 << 200
                                 << Fields{{"X-A", "a b c"}};
    QTest::newRow("bytes past ASCII")
        << "HTTP/1.1 200 \xd8\xae\xd9\x88\xd8\xa8\r\nX-A: \xc3\xa9\r\n\r\n"_ba << 1 << 200
        << Fields{{"X-A", "\xc3\xa9"}};
    // The most fields parse accepts; the last row of refusesMalformedHeads_data has one more.
    QTest::newRow("as many fields as allowed")
        << "HTTP/1.1 200 OK\r\n"_ba + "X: y\r\n"_ba.repeated(HttpHead::mostFields) + "\r\n"
        << 1 << 200 << Fields(HttpHead::mostFields, {"X", "y"});
}

void HttpHeadTest::readsHeads()
{
    QFETCH(QByteArray, head);
    QFETCH(int, minorVersion);
    QFETCH(int, status);
    // The alias is needed here, as the comma between the pair's template arguments would split the
    // macro's arguments.
    QFETCH(Fields, fields);

    const std::optional<HttpHead> read = HttpHead::parse(head);
    QVERIFY(read);
    QCOMPARE(read->minorVersion, minorVersion);
    QCOMPARE(read->status, status);
    QCOMPARE(read->fields, fields);
}

void HttpHeadTest::refusesMalformedHeads_data()
{
    QTest::addColumn<QByteArray>("head");

    QTest::newRow("empty") << ""_ba;
    QTest::newRow("no blank line") << "HTTP/1.1 200 OK\r\nA: b\r\n"_ba;
    // parse wants the head alone, so a caller has to cut the body off at sizeIn first.
    QTest::newRow("bytes past the blank line") << "HTTP/1.1 200 OK\r\n\r\nx"_ba;
    QTest::newRow("HTTP/2") << "HTTP/2 200 OK\r\n\r\n"_ba;
    QTest::newRow("HTTP/1.x") << "HTTP/1.x 200 OK\r\n\r\n"_ba;
    QTest::newRow("lower-case name") << "http/1.1 200 OK\r\n\r\n"_ba;
    QTest::newRow("two-digit status") << "HTTP/1.1 20 OK\r\n\r\n"_ba;
    QTest::newRow("four-digit status") << "HTTP/1.1 2000 OK\r\n\r\n"_ba;
    QTest::newRow("status below 100") << "HTTP/1.1 099 x\r\n\r\n"_ba;
    QTest::newRow("two spaces") << "HTTP/1.1  200 OK\r\n\r\n"_ba;
    QTest::newRow("leading blank line") << "\r\nHTTP/1.1 200 OK\r\n\r\n"_ba;
    QTest::newRow("field without colon") << "HTTP/1.1 200 OK\r\nA b\r\n\r\n"_ba;
    QTest::newRow("empty field name") << "HTTP/1.1 200 OK\r\n: b\r\n\r\n"_ba;
    QTest::newRow("space before colon") << "HTTP/1.1 200 OK\r\nA : b\r\n\r\n"_ba;
    QTest::newRow("control byte in a value") << "HTTP/1.1 200 OK\r\nA: b\x01\r\n\r\n"_ba;
    QTest::newRow("NUL in a value") << QByteArray("HTTP/1.1 200 OK\r\nA: \0b\r\n\r\n", 25);
    QTest::newRow("CR inside a line") << "HTTP/1.1 200 OK\r\nA: b\rc\r\n\r\n"_ba;
    // A folded line continues the field before it, and here there is none.
    QTest::newRow("fold before any field") << "HTTP/1.1 200 OK\r\n a\r\n\r\n"_ba;
    QTest::newRow("one field too many")
        << "HTTP/1.1 200 OK\r\n"_ba + "X: y\r\n"_ba.repeated(HttpHead::mostFields + 1) + "\r\n";
}

void HttpHeadTest::refusesMalformedHeads()
{
    QFETCH(QByteArray, head);
    QVERIFY(!HttpHead::parse(head));
}

void HttpHeadTest::readsFieldValues()
{
    const std::optional<HttpHead> head =
        HttpHead::parse("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nconnection: Keep-Alive, CLOSE\r\n"
                        "set-cookie: b=2\r\n\r\n"_ba);
    QVERIFY(head);
    // Names match whatever their case, and repeated fields keep their order. The outer brackets
    // stop the comma in the braces from splitting the macro's arguments.
    QCOMPARE(head->values("SET-COOKIE"), (QList<QByteArray>{"a=1", "b=2"}));
    QCOMPARE(head->value("Set-Cookie"), "a=1, b=2");
    QVERIFY(head->value("Location").isNull());
    QVERIFY(head->hasToken("Connection", "close"));
    QVERIFY(head->hasToken("Connection", "keep-alive"));
    QVERIFY(!head->hasToken("Connection", "upgrade"));
    // A token has to match a whole item of the comma-separated list, and the item here is a=1.
    QVERIFY(!head->hasToken("Set-Cookie", "a"));
}

void HttpHeadTest::readsChunkedBodies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ChunkedBody::State>("state");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qsizetype>("used"); // of the bytes, when done

    using State = ChunkedBody::State;
    QTest::newRow("chunks") << "3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n"_ba << State::done
                            << "abc0123456789"_ba << qsizetype(28);
    QTest::newRow("LF endings") << "3\nabc\n0\n\n"_ba << State::done << "abc"_ba << qsizetype(9);
    // Reading stops at 27, after the blank line that ends the trailers, and leaves the four bytes
    // of next unused.
    QTest::newRow("extensions and trailers") << "3;x=y\r\nabc\r\n0;z\r\nX-T: 1\r\n\r\nnext"_ba
                                             << State::done << "abc"_ba << qsizetype(27);
    QTest::newRow("upper-case hex")
        << "B\r\n0123456789a\r\n0\r\n\r\n"_ba << State::done << "0123456789a"_ba << qsizetype(21);
    QTest::newRow("not yet ended")
        << "3\r\nabc\r\n0\r\n"_ba << State::reading << "abc"_ba << qsizetype(0);
    QTest::newRow("not a size") << "x\r\nabc\r\n"_ba << State::malformed << ""_ba << qsizetype(0);
    QTest::newRow("empty size") << "\r\nabc\r\n"_ba << State::malformed << ""_ba << qsizetype(0);
    QTest::newRow("negative size")
        << "-3\r\nabc\r\n"_ba << State::malformed << ""_ba << qsizetype(0);
    QTest::newRow("size past 64 bits")
        << "1000000000000000\r\n"_ba << State::malformed << ""_ba << qsizetype(0);
    // The three announced bytes are already delivered when d turns up in place of the line end, so
    // data holds abc although the body is malformed.
    QTest::newRow("data longer than its size")
        << "3\r\nabcd\r\n"_ba << State::malformed << "abc"_ba << qsizetype(0);
    QTest::newRow("size line without end")
        << "3;"_ba + QByteArray(8192, 'x') << State::malformed << ""_ba << qsizetype(0);
    // At six bytes a line, the rounded-down quotient plus one is just enough lines to pass
    // mostBytes: a limit of 100 would give 17 lines, or 102 bytes.
    QTest::newRow("trailers without end")
        << "0\r\n"_ba + "X: y\r\n"_ba.repeated(HttpHead::mostBytes / 6 + 1) << State::malformed
        << ""_ba << qsizetype(0);
}

void HttpHeadTest::readsChunkedBodies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ChunkedBody::State, state);
    QFETCH(QByteArray, data);
    QFETCH(qsizetype, used);

    // Whole, and a byte at a time.
    for (const qsizetype piece : {bytes.size(), qsizetype(1)}) {
        ChunkedBody body;
        QByteArray read;
        qsizetype taken = 0;
        // The position moves on by piece and not by what read returned, so read has to take in all
        // it is given until the body is done.
        for (qsizetype at = 0; at < bytes.size() && body.state() == ChunkedBody::State::reading;
             at += piece)
            taken += body.read(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)),
                               read);
        QCOMPARE(body.state(), state);
        QCOMPARE(read, data);
        // The 0 in the other rows only fills the column and is not compared.
        if (state == ChunkedBody::State::done)
            QCOMPARE(taken, used);
    }
}

QTEST_GUILESS_MAIN(HttpHeadTest)
#include "test_httphead.moc"
