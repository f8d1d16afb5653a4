// What the panel writes to its log over a sign-in, polls and answers against
// the real local city server, with every tavrin.* debug line turned on: the
// lines a supporter looks for are there, and no secret or customer's word is.

#include "applogging.h"
#include "cityserverpanel.h"
#include "logging.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct LogLine {
    QtMsgType type;
    QByteArray category;
    QString message;
};

QList<LogLine> s_lines;
QtMessageHandler s_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_lines.append({type, QByteArray(context.category), message});
    if (s_previous)
        s_previous(type, context, message);
}

const QString password = u"Pa55-Kestrel-4471"_s;
const QString wrongPassword = u"Wrong-Guess-9931"_s;
const QString placeTitle = u"Kafe Zarrin Title"_s;
const QString itemName = u"Saffron Tea Item"_s;
const QString customerName = u"Parisa Customer-Name"_s;
const QString note = u"Ring twice note"_s;
const QString reason = u"Out of saffron reason"_s;

} // namespace

class StoreLogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void infoShownByDefault_data();
    void infoShownByDefault();
    void nothingSecretLogged_data();
    void nothingSecretLogged();
    void stepsLogged_data();
    void stepsLogged();

private:
    void anEvening();
    std::optional<Order> placeOrder();
    bool isActive(const QString &id) const;
    void tick() { m_panel.clock.advance(5s); }

    CityServerPanel m_panel;

    QByteArray m_cookie;
    std::optional<Order> m_accepted;
    std::optional<Order> m_rejected;
};

void StoreLogsTest::initTestCase()
{
    const QJsonObject seed{
        {u"accounts"_s,
         QJsonArray{QJsonObject{
             {u"id"_s, u"u1"_s}, {u"username"_s, u"owner"_s}, {u"password"_s, password}}}},
        {u"places"_s, QJsonArray{QJsonObject{
                          {u"id"_s, u"cafe"_s},
                          {u"title"_s, placeTitle},
                          {u"replySeconds"_s, 600},
                          {u"staff"_s, QJsonArray{QJsonObject{{u"username"_s, u"owner"_s},
                                                              {u"role"_s, u"owner"_s}}}},
                          {u"menu"_s, QJsonArray{QJsonObject{{u"id"_s, u"tea"_s},
                                                             {u"name"_s, itemName},
                                                             {u"price"_s, u"50000"_s},
                                                             {u"category"_s, u"drinks"_s}}}}}}},
    };
    QVERIFY2(m_panel.start(seed), qPrintable(m_panel.server.failure()));

    s_previous = qInstallMessageHandler(capture);
    anEvening();
    // The rules stay on for infoShownByDefault, which sets its own.
}

void StoreLogsTest::cleanupTestCase()
{
    qInstallMessageHandler(s_previous);
    QLoggingCategory::setFilterRules(QString());
}

void StoreLogsTest::anEvening()
{
    QLoggingCategory::setFilterRules(u"tavrin.*.debug=true"_s);
    Store &store = *m_panel.store;
    store.start();
    store.connect();
    QTRY_COMPARE(store.phase(), Store::Phase::signIn);

    store.signIn(u"owner"_s, wrongPassword);
    QTRY_VERIFY(!store.signingIn());
    QCOMPARE(store.phase(), Store::Phase::signIn);
    store.signIn(u"owner"_s, password);
    QTRY_COMPARE(store.phase(), Store::Phase::workspace);
    QTRY_VERIFY(store.orders()->loaded());

    QVERIFY(!m_panel.managers.isEmpty() && m_panel.managers.first());
    const QList<QNetworkCookie> cookies =
        m_panel.managers.first()->cookieJar()->cookiesForUrl(QUrl(m_panel.server.apiBase()));
    QCOMPARE(cookies.size(), 1);
    m_cookie = cookies.first().value();
    QVERIFY(m_cookie.size() >= 16);

    // A customer's order is announced by the next poll and accepted.
    m_accepted = placeOrder();
    QVERIFY(m_accepted);
    tick();
    QTRY_VERIFY(isActive(m_accepted->id));
    QTRY_COMPARE(m_panel.notifier.orderPosts().size(), 1);
    store.orders()->act(m_accepted->id, u"accepted"_s);
    QTRY_VERIFY(store.orders()->busy().isEmpty());

    // Another is rejected with a reason typed by the owner.
    m_rejected = placeOrder();
    QVERIFY(m_rejected);
    tick();
    QTRY_VERIFY(isActive(m_rejected->id));
    store.orders()->act(m_rejected->id, u"rejected"_s);
    QVERIFY(store.orders()->reasonRequest());
    store.orders()->sendReason(reason);
    QTRY_VERIFY(!isActive(m_rejected->id));
    QTRY_VERIFY(store.orders()->busy().isEmpty());

    store.signOut();
    QCOMPARE(store.phase(), Store::Phase::signIn);
}

std::optional<Order> StoreLogsTest::placeOrder()
{
    const QJsonObject line{{u"id"_s, u"tea"_s}, {u"qty"_s, 2}};
    const Response placed =
        m_panel.customer->post(u"customer-order"_s, {{u"place"_s, u"cafe"_s},
                                                     {u"items"_s, QJsonArray{line}},
                                                     {u"customer"_s, customerName},
                                                     {u"note"_s, note}});
    const std::optional<OrderReply> reply = OrderReply::fromJson(placed.json);
    return reply ? std::optional(reply->order) : std::nullopt;
}

bool StoreLogsTest::isActive(const QString &id) const
{
    const QList<Order> active = m_panel.store->orders()->active();
    return std::ranges::any_of(active, [&id](const Order &order) { return order.id == id; });
}

void StoreLogsTest::infoShownByDefault_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("net") << 0 << "tavrin.net"_ba;
    QTest::newRow("orders") << 1 << "tavrin.orders"_ba;
    QTest::newRow("notify") << 2 << "tavrin.notify"_ba;
    QTest::newRow("session") << 3 << "tavrin.session"_ba;
    QTest::newRow("platform") << 4 << "tavrin.platform"_ba;
}

void StoreLogsTest::infoShownByDefault()
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QSKIP("QT_LOGGING_RULES overrides the defaults");
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    using Category = const QLoggingCategory &(*)();
    const Category categories[] = {lcNet, lcOrders, lcNotify, lcSession, lcPlatform};
    const QLoggingCategory &category = categories[index]();
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(QByteArray(category.categoryName()), name);
    QVERIFY(category.isInfoEnabled());
    QVERIFY(category.isWarningEnabled());
    QVERIFY(!category.isDebugEnabled());
}

void StoreLogsTest::nothingSecretLogged_data()
{
    QTest::addColumn<QString>("secret");
    QTest::newRow("password") << password;
    QTest::newRow("mistyped password") << wrongPassword;
    QTest::newRow("session cookie") << QString::fromLatin1(m_cookie);
    QTest::newRow("customer's name") << customerName;
    QTest::newRow("customer's note") << note;
    QTest::newRow("item name") << itemName;
    QTest::newRow("rejection reason") << reason;
    QTest::newRow("place title") << placeTitle;
}

void StoreLogsTest::nothingSecretLogged()
{
    QFETCH(QString, secret);
    QVERIFY(!secret.isEmpty());
    // Part of a secret gives it away as well as the whole.
    const QString part = secret.left(8);
    for (const LogLine &line : std::as_const(s_lines)) {
        QVERIFY2(!line.message.contains(part, Qt::CaseInsensitive), qPrintable(line.message));
        QVERIFY(!QString::fromUtf8(line.category).contains(part, Qt::CaseInsensitive));
    }
}

void StoreLogsTest::stepsLogged_data()
{
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QVERIFY(m_accepted && m_rejected);
    const auto order = [](const Order &order) {
        return u"order=%1 number=%2"_s.arg(order.id, order.number);
    };
    QTest::newRow("sign-in refused")
        << "tavrin.session"_ba << int(QtInfoMsg) << u"sign-in refused status=401"_s;
    QTest::newRow("signed in") << "tavrin.session"_ba << int(QtInfoMsg) << u"signed in"_s;
    QTest::newRow("account") << "tavrin.session"_ba << int(QtInfoMsg)
                             << u"session active account=u1"_s;
    QTest::newRow("place chosen") << "tavrin.session"_ba << int(QtInfoMsg)
                                  << u"place chosen place=cafe"_s;
    QTest::newRow("poll applied") << "tavrin.orders"_ba << int(QtDebugMsg)
                                  << u"poll applied place=cafe orders=1 waiting=1"_s;
    QTest::newRow("order announced") << "tavrin.notify"_ba << int(QtInfoMsg)
                                     << u"order announced place=cafe "_s + order(*m_accepted);
    QTest::newRow("answer sent") << "tavrin.orders"_ba << int(QtInfoMsg)
                                 << u"answer sent "_s + order(*m_accepted);
    QTest::newRow("rejection sent")
        << "tavrin.orders"_ba << int(QtInfoMsg) << u"answer sent "_s + order(*m_rejected);
    QTest::newRow("answered order withdrawn")
        << "tavrin.notify"_ba << int(QtInfoMsg)
        << u"order withdrawn place=cafe order="_s + m_rejected->id;
    QTest::newRow("request") << "tavrin.net"_ba << int(QtDebugMsg)
                             << u"POST /velmo/api/login status=200 ms="_s;
    QTest::newRow("signed out") << "tavrin.session"_ba << int(QtInfoMsg)
                                << u"signed out account=u1"_s;
}

void StoreLogsTest::stepsLogged()
{
    QFETCH(QByteArray, category);
    QFETCH(int, type);
    QFETCH(QString, expected);
    const bool found = std::ranges::any_of(s_lines, [&](const LogLine &line) {
        return line.category == category && line.type == type && line.message.startsWith(expected);
    });
    QVERIFY2(found, qPrintable(expected));
}

QTEST_GUILESS_MAIN(StoreLogsTest)

#include "test_store_logs.moc"
