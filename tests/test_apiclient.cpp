/*
 * Drives an APIClient against a local HTTP server and checks both directions: the requests it
 * writes, and how replies, broken connections and time limits turn into values or errors. A
 * typical test queues replies with enqueue(), runs one call to its end through wait(), then
 * inspects the result and the requests the server recorded. Data functions supply rows for the
 * table-driven tests. Relay and EndlessHeadServer stand between client and server where a test
 * needs to count, cut or stall connections. initTestCase() has to come first, because clients made
 * with true as their second argument share a cookie file below the data folder it sets.
 */
#include "apiclient.h"
#include "cookiestore.h"
#include "httptestserver.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QCoroTask>

using namespace Qt::StringLiterals;
using Reply = HttpTestServer::Reply;

// Test columns travel through QVariant, so the types used with addColumn() and QFETCH need a
// metatype. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(HttpTestServer::Reply)
Q_DECLARE_METATYPE(HttpTestServer::Transport)

namespace {

using Call = std::function<QCoro::Task<APIResult<void>>(const APIClient &)>;

// Drops the value of a typed operation and passes its error on whole, so operations with different
// results all fit the one signature of Call. The task is taken by value: it then lives in the
// coroutine frame until the co_await is done.
template <typename T> QCoro::Task<APIResult<void>> ignoringValue(APITask<T> task)
{
    const APIResult<T> result = co_await std::move(task);
    if (!result)
        co_return std::unexpected(result.error());
    co_return APIResult<void>();
}

// Blocks the test, but not the event loop: waitFor() spins a nested loop until the task ends, and
// that loop is what lets servers living in this same thread, such as Relay, accept and answer
// meanwhile.
template <typename T> APIResult<T> wait(APITask<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Contains "o1" exactly once, which ordersBodyOfSize() relies on to give each copy its own id. The
// number is a JSON number here, while the order that is read from it holds the text "17".
const QByteArray orderJson = R"({"id":"o1","number":17,"status":"accepted","total":120000})";
// A report without any sales but with its lists and totals present, so that it reads as valid.
// boundsReplies_data() also uses it as the start of padded replies.
const QByteArray salesJson =
    R"({"from":"2024-03-16","to":"2024-03-22","completed":{"count":0,"value":0,"average":0},)"
    R"("statusTotals":{},"days":[],"topItems":[],"orders":[],"notRecorded":[]})";

// A reply record that notes the thread it was read on.
struct ThreadProbe {
    // Only compared, not dereferenced: the thread may be gone by the time the test looks at it.
    QThread *readOn = nullptr;

    // Stands in for the reader of a real record. It ignores the JSON and never fails, so the only
    // thing it reports is where the reading took place.
    static std::optional<ThreadProbe> read(const JsonRead::Value &)
    {
        return ThreadProbe{QThread::currentThread()};
    }
};

// An open-orders body of at least `size` bytes.
QByteArray ordersBodyOfSize(qsizetype size, int *count)
{
    // The size is tested before each order is added and the closing "]}" comes on top, so the body
    // overshoots by at most one order, its comma and two bytes. The opening alone is 10 bytes: a
    // size of 10 or less gives no orders at all.
    QByteArray body = R"({"items":[)";
    *count = 0;
    while (body.size() < size) {
        // The running count doubles as the id, so the orders carry "0" up to count - 1, and the
        // comma is left out before the first one.
        body +=
            (*count ? "," : "") + QByteArray(orderJson).replace("o1", QByteArray::number(*count));
        ++*count;
    }
    return body + "]}";
}

// Passes every connection through to a test server, byte for byte (TLS
// included), counting them; and cuts them as a server may that ends its idle
// keep-alive connections.
class Relay : public QTcpServer {
public:
    enum class Cut {
        none,
        whileIdle,     // every connection, between two requests
        onNextRequest, // a connection that carried a request, as the next one comes
    };

    // Starts listening at once. The target needs an explicit port, since serve() takes it from the
    // URL, where a missing one reads as -1.
    explicit Relay(const QUrl &target)
        : m_target(target)
    {
        // The signal comes from the event loop, after construction is complete, so the virtual
        // serve() reaches the override of a derived class.
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied. The
            // index handed to serve() is the count before the increment: 0 for the first
            // connection, 1 for the second.
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket, m_connections++);
        });
        // Without a port given, the system picks a free one, which apiBase() reads back through
        // serverPort().
        listen(QHostAddress::LocalHost);
    }

    QUrl apiBase() const
    {
        // Keeps the target's scheme because the relay does not end TLS itself: for an https target
        // the client's handshake runs through it to the test server.
        return QUrl(u"%1://127.0.0.1:%2/velmo/api"_s.arg(m_target.scheme()).arg(serverPort()));
    }
    // Counts connections ever accepted, closed ones included, so a difference between 1 and 2
    // tells reuse from a new connection.
    int connections() const { return m_connections; }

    // To be called between two exchanges. It acts on the connections known at that moment; those
    // opened later pass through untouched.
    void cut(Cut cut)
    {
        // Takes a copy of the list rather than setting a flag, so that a connection the client
        // opens to try again is not cut as well.
        if (cut == Cut::onNextRequest)
            m_cutOnRequest = m_clients;
        if (cut != Cut::whileIdle)
            return;
        // Entries of sockets already deleted are null. abort() leads only to deleteLater(), so no
        // socket disappears while the loop runs.
        for (QTcpSocket *client : std::as_const(m_clients)) {
            if (client)
                client->abort();
        }
    }

protected:
    // Pairs the accepted socket with one of its own to the target and copies bytes both ways.
    // Overrides may treat some connections differently and hand the rest back here.
    virtual void serve(QTcpSocket *client, int /*index*/)
    {
        m_clients.append(client);
        // A child of the client socket, so deleting the client also closes and frees the
        // connection to the target.
        auto *upstream = new QTcpSocket(client);
        // Connected to both sockets' signals below, because the client may send before the target
        // has accepted. Such bytes stay in the client's read buffer and go out in one write once
        // upstream reports connected.
        const auto forward = [this, client, upstream] {
            if (m_cutOnRequest.contains(client)) {
                // Emptied before the abort so that one request is cut, not each one that follows.
                // The bytes that triggered the cut are not forwarded, so the target does not count
                // that request.
                m_cutOnRequest.clear();
                client->abort();
            } else if (upstream->state() == QAbstractSocket::ConnectedState) {
                upstream->write(client->readAll());
            }
        };
        connect(upstream, &QTcpSocket::connected, client, forward);
        connect(client, &QTcpSocket::readyRead, client, forward);
        // The client is the context object here as above: once it is destroyed, the lambda no
        // longer runs on a dangling pointer.
        connect(upstream, &QTcpSocket::readyRead, client,
                [client, upstream] { client->write(upstream->readAll()); });
        // disconnectFromHost() first sends what is still waiting to be written. With abort() the
        // tail of a reply that ends by closing could be lost.
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        // The signal is emitted by the socket itself, so deletion has to wait for the event loop.
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        upstream->connectToHost(m_target.host(), quint16(m_target.port()));
    }

private:
    QUrl m_target;
    int m_connections = 0;
    // Grows with every connection passed through and is never trimmed. QPointer turns the entries
    // of deleted sockets into null instead of leaving them dangling.
    QList<QPointer<QTcpSocket>> m_clients;
    // Connections to abort when their next bytes arrive. Empty unless cut() was called with
    // onNextRequest, and again after the first such cut.
    QList<QPointer<QTcpSocket>> m_cutOnRequest;
};

// Answers its first connection with a head that never ends, written as fast
// as the client takes it: its start, then the same piece again and again.
// Every later connection is passed through to `healthy`.
class EndlessHeadServer : public Relay {
public:
    // Builds blocks of whole pieces, so that repeating a block keeps lines intact: "a" is repeated
    // 16384 times, while the 14 bytes of "X-Padding: a\r\n" fit 1170 times, giving 16380 bytes.
    // The piece must not be empty, as its size is the divisor, nor longer than 16 KiB, which would
    // give an empty block.
    EndlessHeadServer(const QByteArray &start, const QByteArray &piece, const QUrl &healthy)
        : Relay(healthy)
        , m_start(start)
        , m_piece(piece.repeated(16 * 1024 / piece.size()))
    {
    }

    bool headStarted() const { return m_headStarted; }
    bool endlessHeadClosed() const { return m_endlessHeadClosed; }

protected:
    void serve(QTcpSocket *socket, int index) override
    {
        // Only index 0 gets the endless head. The next connection has to work, so that a test can
        // show that the client recovered.
        if (index > 0)
            return Relay::serve(socket, index);
        // Tops up the socket only while less than 256 KiB waits to be sent. A client that stops
        // reading thus stalls the writing instead of filling memory with it.
        const auto more = [this, socket] {
            if (m_headStarted && socket->bytesToWrite() < 256 * 1024)
                socket->write(m_piece);
        };
        // What the request says does not matter; it is read and dropped. Its first bytes start the
        // head, and later ones must not start it a second time.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, more] {
            socket->readAll();
            if (m_headStarted)
                return;
            m_headStarted = true;
            socket->write(m_start);
            more();
        });
        // Each block that leaves the buffer asks for the next, which keeps the head going without
        // a timer for as long as the client reads.
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        // This class does not close the endless connection by itself while it is serving, so the
        // flag tells that the client let go of it.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_endlessHeadClosed = true;
            socket->deleteLater();
        });
    }

private:
    QByteArray m_start;
    QByteArray m_piece;
    bool m_headStarted = false;
    bool m_endlessHeadClosed = false;
};

} // namespace

// These wait until the unnamed namespace is closed, since Call and Relay are declared within it,
// and come before the data functions that use them as column types.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(std::optional<Order>)
Q_DECLARE_METATYPE(Relay::Cut)

class ApiClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, ahead of the tests.
    void initTestCase();

    // Qt Test pairs slots by name: a slot ending in _data fills a table, and the slot without the
    // ending then runs once for each row.
    void sendsEachOperation_data();
    void sendsEachOperation();

    void classifiesReplies_data();
    void classifiesReplies();

    void readsOperationResults();
    void readsLargeAndBrokenBodies();
    void boundsReplies_data();
    void boundsReplies();
    void readsLargeBodiesOffTheMainThread();
    void givesUpOnSilentAndBrokenServers();
    void givesUpOnHeadsThatNeverEnd_data();
    void givesUpOnHeadsThatNeverEnd();
    void keepsAConnectionForTheNextRequest_data();
    void keepsAConnectionForTheNextRequest();

    void keepsCookiesAcrossClientsAndRestarts();
    void signOutSendsTheRemovedCookies();
    void signOutEndsTheSessionWithoutTheServer();

    void followsOnlySafeRedirects_data();
    void followsOnlySafeRedirects();

private:
    // Has to outlive the tests, as the cookie file lies inside it. The folder is removed with this
    // object.
    QTemporaryDir m_data;
};

void ApiClientTest::initTestCase()
{
    // The shared cookie store lives in the user's data folder: point it at a
    // scratch folder before anything opens it.
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    // Done before a test opens its first https connection to a server with Transport::tls.
    HttpTestServer::trustTestCertificate();
}

// Each row is one client call, a reply it accepts, and the request that call has to produce. Query
// items are expected in alphabetical order of their names, as in before, place, scope.
void ApiClientTest::sendsEachOperation_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");

    const QByteArray staff = R"({"staff":[{"username":"sara","role":"staff"}]})";
    // Fixes the column order in one place and converts literals to the column types, since the
    // type streamed into a row has to match that of its column. GET rows leave the body empty.
    auto row = [](const char *name, Call call, QByteArray reply, QByteArray method, QByteArray path,
                  QByteArray query, QByteArray body = {}) {
        QTest::newRow(name) << call << reply << method << path << query << body;
    };

    // The space in the password has to arrive unchanged. This also makes it the login row that the
    // compactness check in sendsEachOperation() has to let through.
    row(
        "login", [](const APIClient &c) { return c.login(u"ali"_s, u"p@ss word"_s); }, "{}", "POST",
        "login", {}, R"({"username":"ali","password":"p@ss word"})");
    row("me", [](const APIClient &c) { return ignoringValue(c.me()); }, R"({"me":null})", "GET",
        "me", {});
    row("panels", [](const APIClient &c) { return ignoringValue(c.panels()); }, R"({"items":[]})",
        "GET", "business-panels", {});
    row(
        "active orders", [](const APIClient &c) { return ignoringValue(c.orders(u"p1"_s, false)); },
        R"({"items":[]})", "GET", "business-orders", "place=p1&scope=active");
    // The time is sent as a whole number: 99.5 becomes 99.
    row(
        "older history",
        [](const APIClient &c) { return ignoringValue(c.orders(u"p1"_s, true, 99.5)); },
        R"({"items":[]})", "GET", "business-orders", "before=99&place=p1&scope=history");
    // Rounding down would send -2 here; cutting off the fraction sends -1.
    row(
        "negative before cut toward zero",
        [](const APIClient &c) { return ignoringValue(c.orders(u"p1"_s, true, -1.5)); },
        R"({"items":[]})", "GET", "business-orders", "before=-1&place=p1&scope=history");
    // A bare & or = would change how the query splits into items, and a bare + is often read as a
    // space. So those are escaped, the space becomes %20, and é becomes its two UTF-8 bytes, C3
    // and A9.
    row(
        "place id needing escapes",
        [](const APIClient &c) { return ignoringValue(c.orders(u"a&b=c d+é"_s, false)); },
        R"({"items":[]})", "GET", "business-orders", "place=a%26b%3Dc%20d%2B%C3%A9&scope=active");
    // Without a reason the key is missing from the body, rather than sent as null or as an empty
    // text.
    row(
        "status without reason",
        [](const APIClient &c) {
            return ignoringValue(c.setStatus(u"o1"_s, u"accepted"_s, u"submitted"_s));
        },
        R"({"order":)" + orderJson + "}", "POST", "order-status", {},
        R"({"id":"o1","status":"accepted","expected":"submitted"})");
    row(
        "status with reason",
        [](const APIClient &c) {
            return ignoringValue(c.setStatus(u"o1"_s, u"rejected"_s, u"submitted"_s, u"تمام شد"_s));
        },
        R"({"order":)" + orderJson + "}", "POST", "order-status", {},
        R"({"id":"o1","status":"rejected","expected":"submitted","reason":"تمام شد"})");
    // An empty menu is still sent as an empty array; the key must not vanish with the last item.
    row(
        "empty menu", [](const APIClient &c) { return c.saveMenu(u"p1"_s, u"r7"_s, {}); }, "{}",
        "POST", "business-menu-save", {}, R"({"place":"p1","revision":"r7","menu_items":[]})");
    // The two items differ in what the server knows of them. The saved one carries its id and
    // image; the new one leaves both keys out, yet sends its missing price as an empty text and is
    // available by default.
    row(
        "menu",
        [](const APIClient &c) {
            MenuItem saved = MenuItem::create(u"چای"_s, u"25000"_s, u"نوشیدنی"_s);
            saved.serverID = u"m1"_s;
            saved.image = u"img/1.png"_s;
            saved.available = false;
            return c.saveMenu(u"p1"_s, u"r7"_s,
                              {saved, MenuItem::create(u"کیک"_s, {}, u"شیرینی"_s)});
        },
        "{}", "POST", "business-menu-save", {},
        R"({"place":"p1","revision":"r7","menu_items":[)"
        R"({"id":"m1","image":"img/1.png","name":"چای","price":"25000","category":"نوشیدنی","available":false},)"
        R"({"name":"کیک","price":"","category":"شیرینی","available":true}]})");
    row(
        "availability",
        [](const APIClient &c) { return c.setAvailability(u"p1"_s, u"m1"_s, false); }, "{}", "POST",
        "business-item-availability", {}, R"({"place":"p1","item":"m1","available":false})");
    row(
        "ordering", [](const APIClient &c) { return ignoringValue(c.ordering(u"p1"_s)); },
        R"({"enabled":true,"open":false,"replySeconds":300})", "GET", "ordering", "place=p1");
    // A setting given as std::nullopt is left out of the body, so only the one to be changed is
    // named.
    row(
        "ordering with reply seconds only",
        [](const APIClient &c) { return c.setOrdering(u"p1"_s, std::nullopt, 600); }, "{}", "POST",
        "business-ordering", {}, R"({"place":"p1","replySeconds":600})");
    row(
        "ordering with nothing to change",
        [](const APIClient &c) { return c.setOrdering(u"p1"_s, std::nullopt, std::nullopt); }, "{}",
        "POST", "business-ordering", {}, R"({"place":"p1"})");
    // The counterpart to the rows above: false is a value and has to be sent, so a test for truth
    // instead of presence would break this row.
    row(
        "ordering switched off",
        [](const APIClient &c) { return c.setOrdering(u"p1"_s, false, std::nullopt); }, "{}",
        "POST", "business-ordering", {}, R"({"place":"p1","enabled":false})");
    row(
        "open for two hours",
        [](const APIClient &c) { return c.setOpenState(u"p1"_s, u"r7"_s, u"open"_s, 120); }, "{}",
        "POST", "business-open-state", {},
        R"({"place":"p1","revision":"r7","value":"open","minutes":120})");
    // The call passes 120 minutes, but a duration has no place beside "schedule", so the body is
    // expected without it.
    row(
        "back to working hours",
        [](const APIClient &c) { return c.setOpenState(u"p1"_s, u"r7"_s, u"schedule"_s, 120); },
        "{}", "POST", "business-open-state", {},
        R"({"place":"p1","revision":"r7","value":"schedule"})");
    row(
        "sales",
        [](const APIClient &c) {
            return ignoringValue(c.sales(u"p1"_s, u"2024-03-16"_s, u"2024-03-22"_s));
        },
        salesJson, "GET", "business-sales", "from=2024-03-16&place=p1&to=2024-03-22");
    row(
        "staff", [](const APIClient &c) { return ignoringValue(c.staff(u"p1"_s)); }, staff, "GET",
        "business-staff", "place=p1");
    row(
        "staff access taken away",
        [](const APIClient &c) { return ignoringValue(c.setStaff(u"p1"_s, u"sara"_s, u"none"_s)); },
        staff, "POST", "business-staff", {}, R"({"place":"p1","username":"sara","role":"none"})");
}

// Runs one exchange for the row and compares the recorded request piece by piece.
void ApiClientTest::sendsEachOperation()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);

    HttpTestServer server;
    server.enqueue(Reply::json(200, reply));
    // false gives the client a cookie store of its own, so that no sign-in from another test adds
    // a Cookie header.
    const APIClient client(server.apiBase(), false);

    const APIResult<void> result = QCoro::waitFor(call(client));
    // error() may only be asked of a failed result, so the text for the failure message tests the
    // result once more.
    QVERIFY2(result, qPrintable(result ? QString() : result.error().message));

    // Exactly one: a retry or an extra request would show here. It also guards first() below, as
    // QCOMPARE leaves the test when it fails.
    QCOMPARE(server.requests().size(), 1);
    const HttpTestServer::Request &request = server.requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, "/velmo/api/" + path);
    QCOMPARE(request.query, query);
    QCOMPARE(request.query.isNull(), query.isEmpty()); // no bare "?" without items
    if (method == "POST") {
        QCOMPARE(request.header("Content-Type"), "application/json");
        // The origin is scheme, host and port without a path, which is what root() is compared as.
        // GET requests are expected to go without this header.
        QCOMPARE(request.header("Origin"), server.root().toString().toUtf8());
        // A space is accepted only if the expected body has one too, as in "p@ss word"; any other
        // would be padding between JSON tokens.
        QVERIFY2(!request.body.contains(' ') || body.contains(' '), "the body is compact");
        // Compared as parsed documents, so the order of keys does not matter.
        QCOMPARE(QJsonDocument::fromJson(request.body), QJsonDocument::fromJson(body));
    } else {
        QVERIFY(!request.hasHeader("Origin"));
        QVERIFY(request.body.isEmpty());
    }
}

// Rows of replies that must all end as errors of setStatus(), with the exact status, message and
// order expected in the error.
void ApiClientTest::classifiesReplies_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<std::optional<Order>>("order");

    // The two fallback messages are kept apart by status: a 2xx reply whose body cannot be used
    // gives the unreadable one, any other status without a usable error text gives the generic
    // one.
    const QString unreadable = APIError::unreadableMessage();
    const QString generic = APIError::genericErrorMessage();
    const QString conflict = u"CONFLICT"_s;

    QTest::newRow("2xx with an empty body")
        << Reply::json(200, {}) << 200 << unreadable << std::optional<Order>();
    QTest::newRow("2xx that is not JSON")
        << Reply::json(204, "ok") << 204 << unreadable << std::optional<Order>();
    // The expected order is read from the same text as the one in the reply. The dereference
    // relies on orderJson being a valid order.
    QTest::newRow("error text and order")
        << Reply::json(409, R"({"error":")" + conflict.toUtf8() + R"(","order":)" + orderJson + "}")
        << 409 << conflict
        << std::optional(*Order::fromJson(QJsonDocument::fromJson(orderJson).object()));
    QTest::newRow("null error with an order")
        << Reply::json(409, R"({"error":null,"order":)" + orderJson + "}") << 409 << generic
        << std::optional(*Order::fromJson(QJsonDocument::fromJson(orderJson).object()));
    // An order that cannot be read spoils the whole error body: the text "x" beside it is not used
    // either, and the message falls back to the generic one.
    QTest::newRow("malformed order") << Reply::json(409, R"({"error":"x","order":{"id":"o1"}})")
                                     << 409 << generic << std::optional<Order>();
    QTest::newRow("HTML") << Reply::json(500, "<html><body>Bad gateway</body></html>") << 500
                          << generic << std::optional<Order>();
    // An empty text is still a text from the server, so the generic message must not replace it.
    // That is for a missing, null or non-text error.
    QTest::newRow("empty error text kept")
        << Reply::json(403, R"({"error":""})") << 403 << QString(u""_s) << std::optional<Order>();
    QTest::newRow("error that is not a text")
        << Reply::json(400, R"({"error":42})") << 400 << generic << std::optional<Order>();
    QTest::newRow("error body that is an array")
        << Reply::json(400, "[]") << 400 << generic << std::optional<Order>();
    QTest::newRow("401 without a body")
        << Reply::json(401, {}) << 401 << generic << std::optional<Order>();

    // Statuses that the network layer turns into errors of its own are still
    // the server's answer, read from the body like any other.
    const QByteArray refused = R"({"error":"REFUSED"})";
    for (const int code : {400, 401, 403, 404, 405, 407, 409, 410, 418, 422, 500, 501, 502, 503})
        QTest::addRow("%d with an error text", code)
            << Reply::json(code, refused) << code << u"REFUSED"_s << std::optional<Order>();
    // Without a Location header there is nothing to follow, so this 3xx reply is final and its
    // body is read.
    QTest::newRow("300 without a place to go")
        << Reply::json(300, refused) << 300 << u"REFUSED"_s << std::optional<Order>();
    // Qt's network layer reacts to a challenge by asking for credentials. With none supplied, the
    // exchange still has to end with the server's own error text.
    QTest::newRow("401 with a password challenge")
        << Reply{401, refused, {{"WWW-Authenticate", R"(Basic realm="panel")"}}} << 401
        << u"REFUSED"_s << std::optional<Order>();
    QTest::newRow("407 with a proxy challenge")
        << Reply{407, refused, {{"Proxy-Authenticate", R"(Basic realm="proxy")"}}} << 407
        << u"REFUSED"_s << std::optional<Order>();
}

// Uses setStatus() because its rows need an error that can carry an order along with the message.
void ApiClientTest::classifiesReplies()
{
    QFETCH(Reply, reply);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(std::optional<Order>, order);

    HttpTestServer server;
    server.enqueue(reply);
    const APIClient client(server.apiBase(), false);
    const APIResult<Order> result = wait(client.setStatus(u"o1"_s, u"accepted"_s, u"submitted"_s));
    QVERIFY(!result);
    // The extra parentheses keep the commas within the braces from being taken as separators of
    // macro arguments.
    QCOMPARE(result.error(), (APIError{status, message, order}));
}

// Covers bodies of several megabytes, whole, cut off and malformed, and checks that a bad one
// gives an error rather than part of a list.
void ApiClientTest::readsLargeAndBrokenBodies()
{
    HttpTestServer server;
    const APIClient client(server.apiBase(), false);
    const APIError unreadable{200, APIError::unreadableMessage(), {}};

    int count = 0;
    const QByteArray large = ordersBodyOfSize(7 << 20, &count); // under the bound of a reply
    server.enqueue(Reply::json(200, large));
    const APIResult<OrdersReply> all = wait(client.orders(u"p1"_s, false));
    QVERIFY(all);
    // The right count together with the last id, count - 1, shows that the list was read to its
    // end.
    QCOMPARE(all->items.size(), count);
    QCOMPARE(all->items.last().id, QString::number(count - 1));

    // Half of the body ends inside the array. The orders before the cut are complete, but they
    // must not be returned.
    server.enqueue(Reply::json(200, large.left(large.size() / 2)));
    QCOMPARE(wait(client.orders(u"p1"_s, false)).error(), unreadable);
    // More than seven million objects opened inside each other: the reader has to refuse the depth
    // instead of recursing until the stack runs out.
    server.enqueue(Reply::json(200, QByteArray(7 << 20, '{')));
    QCOMPARE(wait(client.orders(u"p1"_s, false)).error(), unreadable);
    server.enqueue(Reply::json(200, R"({"items":[)" + orderJson));
    QCOMPARE(wait(client.orders(u"p1"_s, false)).error(), unreadable);
}

// Rows around the size limits for each way a reply's end can be marked: a length, chunks, or the
// closing of the connection.
void ApiClientTest::boundsReplies_data()
{
    QTest::addColumn<bool>("sales");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("refusedStatus");  // 0 when the reply is read
    QTest::addColumn<qint64>("mostPadding"); // the most the server may send; -1: no matter

    using Framing = Reply::Framing;
    constexpr qint64 MiB = 1 << 20;
    // Default limits, so the rows move along with the client's own bounds instead of repeating
    // their numbers.
    const APIClient::Limits limits;
    const qint64 bound = limits.replyBytes;
    const qint64 salesBound = limits.salesReplyBytes;
    const qint64 endless = 128 * MiB; // far more than the client may take
    const QByteArray orders = R"({"items":[]})";
    const QByteArray sales = salesJson;

    // The bound itself is still allowed. Together with the rows for bound + 1 this pins the
    // comparison to the exact byte.
    QTest::newRow("at the bound") << false
                                  << Reply::padded(200, orders, bound, Framing::contentLength) << 0
                                  << qint64(-1);
    QTest::newRow("at the bound, chunked")
        << false << Reply::padded(200, orders, bound, Framing::chunked) << 0 << qint64(-1);
    // Passes only because sales reports have a larger bound of their own; as a list of orders it
    // would be refused.
    QTest::newRow("sales report past the common bound")
        << true << Reply::padded(200, sales, bound + MiB, Framing::closeDelimited) << 0
        << qint64(-1);
    QTest::newRow("announced one byte past the bound")
        << false << Reply::padded(200, orders, bound + 1, Framing::contentLength) << 200
        << qint64(-1);
    // The announced length alone is enough to refuse, so the server may get rid of far less here
    // than in the rows without a length, where the client has to count what arrives.
    QTest::newRow("announced far past the bound")
        << false << Reply::padded(200, orders, endless, Framing::contentLength) << 200 << bound;
    // The bytes announced never come. A client that waited for them would run into a time limit
    // and report status 0, so the expected 200 shows that the header alone decided.
    Reply announcedOnly = Reply::json(200, orders);
    announcedOnly.announcedLength = endless;
    QTest::newRow("announced past the bound, never sent")
        << false << announcedOnly << 200 << qint64(-1);
    QTest::newRow("chunked, one byte past the bound")
        << false << Reply::padded(200, orders, bound + 1, Framing::chunked) << 200 << qint64(-1);
    // The allowance of four bounds leaves room for data already on its way in buffers when the
    // client stops, yet stays a clear mark below sending everything.
    QTest::newRow("chunked past the bound")
        << false << Reply::padded(200, orders, endless, Framing::chunked) << 200 << 4 * bound;
    QTest::newRow("ended by closing, past the bound")
        << false << Reply::padded(200, orders, endless, Framing::closeDelimited) << 200
        << 4 * bound;
    // Spreads the data over time, so the count has to add up over many reads. Status 200 in the
    // error tells a refusal by size from a time limit, which gives 0.
    Reply trickling = Reply::padded(200, orders, endless, Framing::closeDelimited);
    trickling.pieceDelayMs = 1;
    QTest::newRow("trickling past the bound") << false << trickling << 200 << 4 * bound;
    // The status of the reply survives, but its text "x" does not: a body past the bound is not
    // read for an error message.
    QTest::newRow("error reply past the bound")
        << false << Reply::padded(500, R"({"error":"x"})", endless, Framing::chunked) << 500
        << 4 * bound;
    // The same slack of three bounds as above, added to the larger bound of a sales report.
    QTest::newRow("sales report past its bound")
        << true << Reply::padded(200, sales, endless, Framing::chunked) << 200
        << salesBound + 3 * bound;

    // A server that announces less than it sends is read as far as it announced.
    Reply lying = Reply::padded(200, orders, endless, Framing::contentLength);
    // Exactly the 12 bytes of {"items":[]}, so what the client reads is complete JSON and the
    // surplus behind it must not disturb the result.
    lying.announcedLength = orders.size();
    QTest::newRow("announces less than it sends") << false << lying << 0 << qint64(-1);
}

// Checks the outcome, then how much the server managed to send, then that the same client still
// works.
void ApiClientTest::boundsReplies()
{
    QFETCH(bool, sales);
    QFETCH(Reply, reply);
    QFETCH(int, refusedStatus);
    QFETCH(qint64, mostPadding);

    HttpTestServer server;
    server.enqueue(reply);
    // Only the time limits are set; the byte bounds keep the defaults from which the rows were
    // computed.
    APIClient::Limits limits;
    limits.idle = std::chrono::seconds(5);
    limits.whole = std::chrono::seconds(30);
    const APIClient client(server.apiBase(), false, limits);

    const APIResult<void> result =
        sales ? wait(ignoringValue(client.sales(u"p1"_s, u"2024-03-16"_s, u"2024-03-22"_s)))
              : wait(ignoringValue(client.orders(u"p1"_s, false)));
    if (refusedStatus == 0) {
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message));
    } else {
        QVERIFY(!result);
        // A refusal for size keeps the HTTP status and always carries the unreadable message, even
        // for an error reply.
        QCOMPARE(result.error(), (APIError{refusedStatus, APIError::unreadableMessage(), {}}));
    }
    if (mostPadding >= 0) {
        // The server may still be writing when the result is there. Its count is final only once
        // streaming has stopped, which QTRY_VERIFY waits for while the event loop runs.
        QTRY_VERIFY(!server.isStreaming());
        QVERIFY2(server.paddingSent() <= mostPadding,
                 qPrintable(QString::number(server.paddingSent())));
    }

    // A refused reply leaves the client good for the next exchange.
    if (refusedStatus != 0) {
        server.enqueue(Reply::json(200, R"({"me":null})"));
        QVERIFY(wait(client.me()));
    }
}

void ApiClientTest::readsLargeBodiesOffTheMainThread()
{
    // Gives null if reading failed, which the caller has to rule out before comparing threads.
    const auto readOn = [](const QByteArray &body) {
        const APIResult<ThreadProbe> probe =
            QCoro::waitFor(APIClient::readAside<ThreadProbe>({200, body}));
        return probe ? probe->readOn : nullptr;
    };
    const QByteArray small = "{}";
    // Ten bytes longer than largeBody: eight before the padding and two after it. The spaces sit
    // inside a string, so they belong to valid JSON.
    const QByteArray large = "{\"pad\":\"" + QByteArray(APIClient::largeBody, ' ') + "\"}";
    QCOMPARE(readOn(small), QThread::currentThread());
    QThread *worker = readOn(large);
    // Checked on its own because null also differs from the current thread and would pass the next
    // line.
    QVERIFY(worker);
    QVERIFY(worker != QThread::currentThread());
}

// Checks the values read from good replies, and where the line runs between an absent value and an
// unreadable one.
void ApiClientTest::readsOperationResults()
{
    HttpTestServer server;
    const APIClient client(server.apiBase(), false);

    server.enqueue(Reply::json(200, R"({"me":null})"));
    QCOMPARE(wait(client.me()), APIResult<std::optional<Me>>(std::nullopt));
    // A missing "me" means the same as null: nobody is signed in.
    server.enqueue(Reply::json(200, R"({})"));
    QCOMPARE(wait(client.me()), APIResult<std::optional<Me>>(std::nullopt));
    server.enqueue(Reply::json(200, R"({"me":{"id":"u1","username":"ali"}})"));
    QCOMPARE(wait(client.me()), APIResult<std::optional<Me>>(Me{u"u1"_s, u"ali"_s}));
    // A user without a username is an error. Taking it for null would look like being signed out.
    server.enqueue(Reply::json(200, R"({"me":{"id":"u1"}})"));
    QCOMPARE(wait(client.me()).error().message, APIError::unreadableMessage());

    // The list is required: a reply without "items" must not pass for an empty one.
    server.enqueue(Reply::json(200, R"({"places":[]})"));
    QCOMPARE(wait(client.panels()).error(), (APIError{200, APIError::unreadableMessage(), {}}));

    // The reply holds the complete staff list, not just the member that was changed, and its order
    // is kept.
    server.enqueue(Reply::json(
        200, R"({"staff":[{"username":"a","role":"owner"},{"username":"b","role":"staff"}]})"));
    const APIResult<QList<StaffMember>> staff = wait(client.setStaff(u"p1"_s, u"b"_s, u"staff"_s));
    QCOMPARE(staff, (APIResult<QList<StaffMember>>(
                        {StaffMember{u"a"_s, u"owner"_s}, StaffMember{u"b"_s, u"staff"_s}})));

    // Operations that return nothing accept any JSON text, scalars included.
    for (const QByteArray &body : {"null"_ba, "true"_ba, "\"done\""_ba, "[1,2]"_ba}) {
        server.enqueue(Reply::json(200, body));
        QVERIFY2(wait(client.setAvailability(u"p1"_s, u"m1"_s, true)), body.constData());
    }
    // None of these is a single JSON text, although 1,2 would turn into the valid array [1,2] if
    // put between brackets.
    for (const QByteArray &body : {"1,2"_ba, "1],[2"_ba, "{"_ba}) {
        server.enqueue(Reply::json(200, body));
        QCOMPARE(wait(client.setAvailability(u"p1"_s, u"m1"_s, true)).error().message,
                 APIError::unreadableMessage());
    }

    server.enqueue(
        Reply::json(200, R"({"items":[)" + orderJson + R"(],"serverTime":1710880000.25})"));
    const APIResult<OrdersReply> orders = wait(client.orders(u"p1"_s, false));
    QVERIFY(orders);
    QCOMPARE(orders->items.size(), 1);
    QCOMPARE(orders->items.first().number, u"17"_s);
    // A quarter is exact in binary, so the fraction can be compared without a tolerance.
    QCOMPARE(orders->serverTime, 1710880000.25);
}

// Whatever way the connection fails, the caller sees the same error: status 0 with the
// no-connection message.
void ApiClientTest::givesUpOnSilentAndBrokenServers()
{
    const APIError offline{0, APIError::noConnectionMessage(), {}};

    HttpTestServer server;
    // Short limits of 300 and 800 ms keep the test quick; the size bounds stay at their defaults.
    APIClient::Limits quick{std::chrono::milliseconds(300), std::chrono::milliseconds(800)};
    const APIClient client(server.apiBase(), false, quick);

    server.enqueue(Reply::never());
    QCOMPARE(wait(client.me()).error(), offline);

    // A reply that breaks off counts as a lost connection, not as an unreadable body, so its
    // status is not reported.
    server.enqueue(Reply::closeMidway());
    QCOMPARE(wait(client.panels()).error(), offline);

    // A server that trickles data never trips the idle limit, so the limit on
    // the whole exchange has to end it.
    server.enqueue(Reply::trickle());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(wait(client.orders(u"p1"_s, false)).error(), offline);
    // Far above the 800 ms limit, to allow for slow machines, and still proof that the wait ended
    // by itself.
    QVERIFY(clock.elapsed() < 5000);

    // The address is taken while the server still listens; after close() nobody answers on that
    // port. The new client has no earlier connection to fall back on.
    const QUrl nobody = server.apiBase();
    server.close();
    QCOMPARE(wait(APIClient(nobody, false).me()).error(), offline);
}

// Each row is a start followed by one piece without end, chosen so that the head of a final reply
// is never complete.
void ApiClientTest::givesUpOnHeadsThatNeverEnd_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("piece");
    // The text after the status code grows and its line never ends.
    QTest::newRow("status line") << "HTTP/1.1 200 "_ba
                                 << "a"_ba;
    QTest::newRow("field line") << "HTTP/1.1 200 OK\r\nX-Padding: "_ba
                                << "a"_ba;
    QTest::newRow("field lines") << "HTTP/1.1 200 OK\r\n"_ba
                                 << "X-Padding: a\r\n"_ba;
    // A line that begins with a space continues the field before it, so this is one field growing
    // over many lines.
    QTest::newRow("folded line") << "HTTP/1.1 200 OK\r\nX-Padding: a\r\n"_ba
                                 << " a\r\n"_ba;
    // Each interim reply is complete in itself, but the final reply that has to follow never
    // comes.
    QTest::newRow("interim replies") << "HTTP/1.1 100 Continue\r\n\r\n"_ba
                                     << "HTTP/1.1 100 Continue\r\n\r\n"_ba;
}

// Data keeps arriving here, so a limit on silence cannot help. The limit on the whole exchange has
// to cover the head as well as the body.
void ApiClientTest::givesUpOnHeadsThatNeverEnd()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, piece);
    // Declared before the relay that forwards to it, so it is destroyed after it.
    HttpTestServer healthy;
    EndlessHeadServer server(start, piece, healthy.root());
    APIClient::Limits limits;
    limits.whole = std::chrono::milliseconds(800);
    const APIClient client(server.apiBase(), false, limits);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(wait(client.orders(u"p1"_s, false)).error(),
             (APIError{0, APIError::noConnectionMessage(), {}}));
    // Makes sure that the error came from the endless head and not from a connection that was
    // never served.
    QVERIFY(server.headStarted());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The exchange is over, not merely given up on: its connection is closed
    // and the client goes on to the next.
    QTRY_VERIFY(server.endlessHeadClosed());
    healthy.enqueue(Reply::json(200, R"({"items":[]})"));
    const APIResult<OrdersReply> next = wait(client.orders(u"p1"_s, false));
    QVERIFY2(next, qPrintable(next ? QString() : next.error().message));
    // Only the second call got this far; the first was neither forwarded nor repeated on a new
    // connection.
    QCOMPARE(healthy.requests().size(), 1);
}

// Each row is two requests in sequence and the number of connections they may take: 1 if the
// second reuses the first one's, 2 if it needs a new one.
void ApiClientTest::keepsAConnectionForTheNextRequest_data()
{
    using Transport = HttpTestServer::Transport;
    using Framing = Reply::Framing;
    using Cut = Relay::Cut;
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<bool>("firstSignsIn"); // a POST, else a GET
    QTest::addColumn<Reply>("firstReply");
    QTest::addColumn<Cut>("cut"); // what the server does to the connection after the first
    QTest::addColumn<bool>("thenSignsIn");
    QTest::addColumn<int>("connections");

    // An empty object satisfies both calls: login() accepts any JSON, and me() reads it as nobody
    // signed in.
    const Reply ok = Reply::json(200, "{}");
    Reply closing = ok;
    closing.headers = {{"Connection", "close"}};
    // Chunks mark the end of the body themselves, so the connection can be kept. In the variant
    // below the closing is the end, so it cannot.
    const Reply chunked = Reply::padded(200, "{}", 100, Framing::chunked);
    const Reply closeDelimited = Reply::padded(200, "{}", 100, Framing::closeDelimited);
    // 9 MiB is past the bound of an ordinary reply. The client stops without reading the rest,
    // which leaves the connection unusable for another request.
    Reply refused = Reply::padded(200, "{}", 9 << 20, Framing::contentLength);

    QTest::newRow("GET, GET") << Transport::plain << false << ok << Cut::none << false << 1;
    QTest::newRow("GET, GET over https")
        << Transport::tls << false << ok << Cut::none << false << 1;
    QTest::newRow("chunked, GET") << Transport::plain << false << chunked << Cut::none << false
                                  << 1;
    QTest::newRow("error reply, GET")
        << Transport::plain << false << Reply::json(404, R"({"error":"x"})") << Cut::none << false
        << 1;
    QTest::newRow("sign-in, GET") << Transport::plain << true << ok << Cut::none << false << 1;
    // The order matters: a GET may take over the connection of a sign-in, but a sign-in does not
    // go out on a kept one, where a close by the server could leave open whether it arrived.
    QTest::newRow("GET, sign-in") << Transport::plain << false << ok << Cut::none << true << 2;
    QTest::newRow("Connection: close, GET")
        << Transport::plain << false << closing << Cut::none << false << 2;
    QTest::newRow("ended by closing, GET")
        << Transport::plain << false << closeDelimited << Cut::none << false << 2;
    QTest::newRow("refused body, GET")
        << Transport::plain << false << refused << Cut::none << false << 2;
    QTest::newRow("closed while idle, GET")
        << Transport::plain << false << ok << Cut::whileIdle << false << 2;
    // The GET is lost with the old connection and has to be sent again on a new one, without the
    // caller seeing an error.
    QTest::newRow("closed as the GET comes")
        << Transport::plain << false << ok << Cut::onNextRequest << false << 2;
    QTest::newRow("closed as the GET comes over https")
        << Transport::tls << false << ok << Cut::onNextRequest << false << 2;
}

// Puts a Relay between client and server, because connections are counted and cut there while the
// requests are counted at the server.
void ApiClientTest::keepsAConnectionForTheNextRequest()
{
    QFETCH(HttpTestServer::Transport, transport);
    QFETCH(bool, firstSignsIn);
    QFETCH(Reply, firstReply);
    QFETCH(Relay::Cut, cut);
    QFETCH(bool, thenSignsIn);
    QFETCH(int, connections);

    HttpTestServer server(transport);
    Relay relay(server.root());
    const APIClient client(relay.apiBase(), false);
    const auto call = [&client](bool signIn) {
        return signIn ? wait(client.login(u"ali"_s, u"pw"_s)) : wait(ignoringValue(client.me()));
    };

    server.enqueue(firstReply);
    // The outcome is not checked, as some rows make the first call fail on purpose; only the state
    // it leaves the connection in matters.
    call(firstSignsIn);
    relay.cut(cut);
    server.enqueue(Reply::json(200, R"({"me":null})"));
    const APIResult<void> then = call(thenSignsIn);
    QVERIFY2(then, qPrintable(then ? QString() : then.error().message));
    QCOMPARE(relay.connections(), connections);
    // A request cut by the relay never got to the server, so the repeated GET counts once and the
    // total stays two.
    QCOMPARE(server.requests().size(), 2);
}

// Follows one sign-in through the shared store: from client to client, into the file, and past a
// client that does not share it.
void ApiClientTest::keepsCookiesAcrossClientsAndRestarts()
{
    HttpTestServer server;
    // Max-Age of 2592000 seconds is 30 days, which makes this a cookie with an expiry date rather
    // than one that ends with the session.
    server.enqueue({200,
                    "{}",
                    {{"Set-Cookie", "session=s3cr3t; Path=/velmo/api; HttpOnly; Max-Age=2592000"}},
                    Reply::Mode::answer});
    const QUrl base = server.apiBase();

    {
        // The scope ends this client before the next is made, so the sign-in has to survive
        // outside of it.
        const APIClient first(base, true);
        QVERIFY(wait(first.login(u"ali"_s, u"pw"_s)));
    }
    const APIClient second(base, true); // as after the address was typed again
    server.enqueue(Reply::json(200, R"({"me":{"id":"u1","username":"ali"}})"));
    QVERIFY(wait(second.me()));
    QCOMPARE(server.requests().last().header("Cookie"), "session=s3cr3t");

    // A fresh store on the same file is what the next start of the panel sees.
    CookieStore reloaded(CookieStore::defaultPath());
    // The base ends in "api" without a slash, so resolving "api/me" replaces that last segment and
    // gives /velmo/api/me, which the cookie's path covers.
    const QList<QNetworkCookie> cookies = reloaded.cookiesForUrl(base.resolved(QUrl(u"api/me"_s)));
    QCOMPARE(cookies.size(), 1);
    QCOMPARE(cookies.first().value(), "s3cr3t");
    QVERIFY(cookies.first().isHttpOnly());

    // A private client neither sees nor keeps the shared sign-in.
    const APIClient isolated(base, false);
    server.enqueue(Reply::json(200, R"({"me":null})"));
    QVERIFY(wait(isolated.me()));
    QVERIFY(!server.requests().last().hasHeader("Cookie"));

    QVERIFY(wait(second.logout()));
}

// The sign-out request still has to carry the cookies so that the server knows which session to
// end, while the client's store is empty afterwards.
void ApiClientTest::signOutSendsTheRemovedCookies()
{
    HttpTestServer server;
    const APIClient client(server.apiBase(), false);
    // Two cookies with different paths, both of which match the address of the sign-out.
    server.enqueue(
        {200,
         "{}",
         {{"Set-Cookie", "session=abc; Path=/velmo/api"}, {"Set-Cookie", "theme=dark; Path=/"}},
         Reply::Mode::answer});
    QVERIFY(wait(client.login(u"ali"_s, u"pw"_s)));

    // The reply tries to set a session again, which would undo the sign-out if it were stored.
    server.enqueue(
        {200, "{}", {{"Set-Cookie", "session=again; Path=/velmo/api"}}, Reply::Mode::answer});
    QVERIFY(wait(client.logout()));

    const HttpTestServer::Request &request = server.requests().last();
    QCOMPARE(request.path, "/velmo/api/logout");
    QCOMPARE(request.body, "{}");
    // Collects every Cookie header instead of asking for one by name, so that a duplicate, added
    // beside the regular one, would be noticed.
    const QList<QByteArray> cookieHeaders = [&] {
        QList<QByteArray> found;
        for (const auto &[name, value] : request.headers) {
            if (name.compare("Cookie", Qt::CaseInsensitive) == 0)
                found.append(value);
        }
        return found;
    }();
    QCOMPARE(cookieHeaders.size(), 1);
    // Sorted because the order in which the two cookies are sent is not part of what is checked.
    QStringList pairs = QString::fromUtf8(cookieHeaders.first()).split(u"; "_s);
    pairs.sort();
    QCOMPARE(pairs, (QStringList{u"session=abc"_s, u"theme=dark"_s}));
    // Nothing of the sign-out reply is kept either.
    QVERIFY(client.cookieStorage()->cookiesForUrl(server.apiBase()).isEmpty());
}

// The local session has to end even if the server cannot be told. The caller still learns of the
// failure through status 0.
void ApiClientTest::signOutEndsTheSessionWithoutTheServer()
{
    HttpTestServer server;
    const APIClient client(server.apiBase(), false);
    server.enqueue(
        {200, "{}", {{"Set-Cookie", "session=abc; Path=/velmo/api"}}, Reply::Mode::answer});
    QVERIFY(wait(client.login(u"ali"_s, u"pw"_s)));
    server.close();

    const APIResult<void> result = wait(client.logout());
    QVERIFY(!result);
    QCOMPARE(result.error().status, 0);
    QVERIFY(client.cookieStorage()->cookiesForUrl(server.apiBase()).isEmpty());
}

// A redirect is followed only for a GET that stays within scheme, host and port. The rows break
// one of these conditions at a time, or exceed the size bound.
void ApiClientTest::followsOnlySafeRedirects_data()
{
    using Transport = HttpTestServer::Transport;
    QTest::addColumn<bool>("signIn");              // a POST with the password, else a GET
    QTest::addColumn<Transport>("transport");      // of the server asked
    QTest::addColumn<QString>("target");           // "same", or where the other server is
    QTest::addColumn<Transport>("otherTransport"); // of the other server
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("redirectBody"); // bytes of body with the redirect
    QTest::addColumn<bool>("followed");

    const Transport plain = Transport::plain;
    const Transport tls = Transport::tls;
    const QString same = u"same"_s;
    const QString here = u"127.0.0.1"_s;
    const QString elsewhere = u"127.0.0.2"_s; // loopback, but not an address the panel accepts

    QTest::newRow("GET within the origin") << false << plain << same << plain << 302 << 0ll << true;
    QTest::newRow("GET within the origin over https")
        << false << tls << same << tls << 301 << 0ll << true;
    // The target would be fine, but the redirect's own body of 9 MiB is past the bound, so the
    // exchange ends there.
    QTest::newRow("GET within the origin, the redirect past the reply bound")
        << false << plain << same << plain << 302 << qint64(9 << 20) << false;
    // Same host and scheme, yet another port is another origin.
    QTest::newRow("GET to another port") << false << plain << here << plain << 302 << 0ll << false;
    QTest::newRow("GET to another loopback address")
        << false << plain << elsewhere << plain << 307 << 0ll << false;
    QTest::newRow("GET from https to http") << false << tls << here << plain << 302 << 0ll << false;
    QTest::newRow("GET to another https server")
        << false << tls << here << tls << 302 << 0ll << false;
    // 307 and 308 ask for the same method and body again, so following one here would hand the
    // password to the other server.
    QTest::newRow("sign-in to another loopback address")
        << true << plain << elsewhere << plain << 307 << 0ll << false;
    // Even within the origin a sign-in is not repeated at another address.
    QTest::newRow("sign-in within the origin")
        << true << plain << same << plain << 308 << 0ll << false;
}

void ApiClientTest::followsOnlySafeRedirects()
{
    using Transport = HttpTestServer::Transport;
    QFETCH(bool, signIn);
    QFETCH(Transport, transport);
    QFETCH(QString, target);
    QFETCH(Transport, otherTransport);
    QFETCH(int, status);
    QFETCH(qint64, redirectBody);
    QFETCH(bool, followed);

    HttpTestServer asked(transport);
    // Exists in the "same" rows too, where nothing points to it and it must stay without requests
    // like in the others.
    HttpTestServer other(otherTransport,
                         QHostAddress(target == "same"_L1 ? u"127.0.0.1"_s : target));
    QVERIFY2(other.root().port() > 0, "cannot listen on that loopback address");
    const QUrl location((target == "same"_L1 ? asked : other).apiBase().toString() + u"/again"_s);
    Reply redirect = Reply::padded(status, {}, redirectBody, Reply::Framing::contentLength);
    redirect.headers = {{"Location", location.toEncoded()}};
    asked.enqueue(redirect);

    const APIClient client(asked.apiBase(), false);
    QNetworkCookie session("session", "s3cr3t");
    session.setDomain(u"127.0.0.1"_s); // cookies do not tell ports apart
    session.setPath(u"/"_s);
    client.cookieStorage()->insertCookie(session);

    const APIResult<void> result =
        signIn ? wait(client.login(u"ali"_s, u"p4ssw0rd"_s)) : wait(ignoringValue(client.me()));
    if (followed) {
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message));
        // The first request and the one to the new address, which has to carry the cookie too.
        QCOMPARE(asked.requests().size(), 2);
        QCOMPARE(asked.requests().last().path, "/velmo/api/again");
        QCOMPARE(asked.requests().last().header("Cookie"), "session=s3cr3t");
    } else {
        QVERIFY(!result);
        // A redirect that is not followed is reported as a failure under its own status, such as
        // 302.
        QCOMPARE(result.error().status, status);
        QCOMPARE(asked.requests().size(), 1);
    }
    // Nothing, the password and the cookie least of all, reaches another server.
    QVERIFY(other.requests().isEmpty());
}

// Sockets, timers and the waiting in wait() need an application's event loop but no GUI. The moc
// output is included below because the class with Q_OBJECT is declared in a source file, not in a
// header.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "test_apiclient.moc"
