// What the local city server logs of sign-ins, with every tavrin.* debug
// line turned on: each attempt by account id, and never what was typed nor
// the session it hands out.

#include "devserverharness.h"

#include <QJsonArray>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTest>

using namespace Qt::StringLiterals;

// Starts one server with debug logging on, sends it sign-ins and an order, and searches its log
// both for the line each should leave and for the texts it must not hold. Both tests read the log
// of the same process, so a check that something is absent covers everything logged so far. Each
// test therefore first waits for an expected line and only then looks for what must be missing.
class DevServerLogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signInLogged_data();
    void signInLogged();
    void orderPlacedLogged();

private:
    bool logSays(const QByteArray &line);

    DevServerProcess m_server;
};

void DevServerLogsTest::initTestCase()
{
    // The wildcard turns on the debug level of every logging category whose name begins with
    // "tavrin.".
    m_server.setLogRules(u"tavrin.*.debug=true"_s);
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
}

// The server is another process, so its lines arrive some time after the reply. This polls until
// the line shows up or qWaitFor's default of five seconds has passed.
bool DevServerLogsTest::logSays(const QByteArray &line)
{
    return QTest::qWaitFor([&] { return m_server.log().contains(line); });
}

void DevServerLogsTest::signInLogged_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("right password")
        << u"staff"_s << u"staff-secret"_s << "sign-in succeeded account=u-staff"_ba;
    // A wrong password for a real account is logged with that account's id, while a name that
    // matches no account is logged as "unknown".
    QTest::newRow("wrong password")
        << u"owner"_s << u"Typed-Wrong-7731"_s << "sign-in refused account=u-owner"_ba;
    QTest::newRow("unknown account")
        << u"nobody-here-5521"_s << u"Typed-Guess-2290"_s << "sign-in refused account=unknown"_ba;
    // A password typed into the name field is not written out either.
    QTest::newRow("password as the name")
        << u"owner-secret"_s << u"Name-Typed-3391"_s << "sign-in refused account=unknown"_ba;
}

void DevServerLogsTest::signInLogged()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QByteArray, expected);
    ApiClient client(m_server);
    // Marks where this row's output begins, so a failure prints only what was logged since.
    const qsizetype before = m_server.log().size();
    client.post(u"login"_s, {{u"username"_s, username}, {u"password"_s, password}});
    QVERIFY2(logSays(expected + " client=127.0.0.1"), m_server.log().mid(before).constData());
    QVERIFY(logSays("POST /velmo/api/login status="));

    const QByteArray log = m_server.log();
    QVERIFY(!log.contains(password.toUtf8()));
    // Account ids hold the names of the seed's accounts; other names must not show.
    if (expected.endsWith("unknown"))
        QVERIFY(!log.contains(username.toUtf8()));
    // A sign-in that sets no cookie runs this loop zero times. An empty value is ruled out first,
    // because every byte array contains the empty one and the log check would then fail for the
    // wrong reason.
    for (const QNetworkCookie &cookie :
         client.cookieJar()->cookiesForUrl(QUrl(m_server.apiBase()))) {
        QVERIFY(!cookie.value().isEmpty());
        QVERIFY(!log.contains(cookie.value()));
    }
}

void DevServerLogsTest::orderPlacedLogged()
{
    const QString customer = u"Parisa Customer-Name"_s;
    const QString note = u"Ring twice note"_s;
    ApiClient customerDevice(m_server);
    const Response placed = customerDevice.post(
        u"customer-order"_s,
        {{u"place"_s, u"cafe"_s},
         {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, u"tea"_s}, {u"qty"_s, 1}}}},
         {u"customer"_s, customer},
         {u"note"_s, note}});
    QCOMPARE(placed.status, 200);
    const QJsonObject order = placed.json[u"order"].toObject();
    // Built from the id and number in the reply, so the log and the answer to the customer must
    // agree.
    const QByteArray expected =
        "order placed place=cafe order=" + order[u"id"].toString().toUtf8() +
        " number=" + QByteArray::number(order[u"number"].toInteger());
    QVERIFY2(logSays(expected), m_server.log().constData());

    const QByteArray log = m_server.log();
    QVERIFY(!log.contains(customer.toUtf8()));
    QVERIFY(!log.contains(note.toUtf8()));
    // The request named the item only by id, so the names searched for are the ones the reply
    // gives back.
    for (const QJsonValue &item : order[u"items"].toArray())
        QVERIFY(!log.contains(item[u"name"].toString().toUtf8()));
}

QTEST_GUILESS_MAIN(DevServerLogsTest)

#include "test_devserver_logs.moc"
