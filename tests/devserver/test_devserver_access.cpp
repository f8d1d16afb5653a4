// Sign-in, rights and bad input on the local city server.

#include "devserverharness.h"
#include "records.h"

#include <QDateTime>
#include <QJsonArray>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// True as soon as one character lies in the Arabic block, U+0600 to U+06FF. Empty text gives
// false, so the checks on error() also fail when the server sends no message.
bool isPersian(const QString &text)
{
    return std::ranges::any_of(
        text, [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

} // namespace

// Sends requests from several accounts to one server, started once for the whole class, to pin
// down who may do what and how bad requests are refused. State therefore carries over: QtTest
// calls the slots in the order declared, and changes made at a place remain for later tests.
// rolesDecide changes cafe, while the tests that compare exact settings or staff lists use corner.
// A new test that writes to either place must leave what later ones expect.
class TestDevServerAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sessionCookie();
    void wrongCredentials_data();
    void wrongCredentials();
    void foreignOrigin_data();
    void foreignOrigin();
    void rolesDecide_data();
    void rolesDecide();
    void placeNotManaged();
    void badInput_data();
    void badInput();
    void messagesInPersianOrthography_data();
    void messagesInPersianOrthography();
    void staffAccess();
    void orderingSettings();

private:
    std::unique_ptr<ApiClient> signedIn(const QString &username);

    DevServerProcess m_server;
};

void TestDevServerAccess::initTestCase()
{
    // A failure here makes QtTest skip the test functions, so they can rely on a running server.
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
}

// Signs in on a client of its own, so several accounts can be in use at once. The password is
// built from the name, as in staff and staff-secret; a refused sign-in gives null.
std::unique_ptr<ApiClient> TestDevServerAccess::signedIn(const QString &username)
{
    auto client = std::make_unique<ApiClient>(m_server);
    if (!client->signIn(username, username + u"-secret"_s))
        return nullptr;
    return client;
}

void TestDevServerAccess::sessionCookie()
{
    ApiClient device(m_server);
    const auto nobody = MeReply::fromJson(device.get(u"me"_s).json);
    // The reply must parse and yet hold no account: without a cookie, asking who is signed in is a
    // normal request. An ended session differs and gets 401 further down.
    QVERIFY(nobody && !nobody->me);

    const Response login =
        device.post(u"login"_s, {{u"username"_s, u"owner"_s}, {u"password"_s, u"owner-secret"_s}});
    QCOMPARE(login.status, 200);
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(login.header("Set-Cookie"));
    QCOMPARE(cookies.size(), 1);
    const QNetworkCookie &cookie = cookies.first();
    QVERIFY(cookie.isHttpOnly());
    QCOMPARE(cookie.sameSitePolicy(), QNetworkCookie::SameSite::Lax);
    QCOMPARE(cookie.path(), u"/velmo/api"_s);
    QVERIFY(!cookie.isSecure());
    const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(cookie.expirationDate());
    // 30 * 24 * 3600 is 2592000 seconds, the figure Max-Age must carry too. The minute of slack
    // covers the time between the reply and this check.
    QVERIFY(qAbs(lifetime - 30 * 24 * 3600) < 60);
    QVERIFY(login.header("Set-Cookie").contains("Max-Age=2592000"));

    const auto me = MeReply::fromJson(device.get(u"me"_s).json);
    QVERIFY(me && me->me);
    QCOMPARE(me->me->username, u"owner"_s);

    // After sign-out the same cookie opens nothing, even when sent again.
    QCOMPARE(device.post(u"logout"_s, {}).status, 200);
    // Puts the saved cookie back whatever sign-out did to the jar, so the 401 shows that the
    // session ended on the server and not just on the device. The URL lies under the cookie's
    // path, /velmo/api.
    device.cookieJar()->setCookiesFromUrl({cookie}, QUrl(m_server.apiBase() + u"/me"_s));
    const Response ended = device.get(u"me"_s);
    QCOMPARE(ended.status, 401);
    QVERIFY(isPersian(ended.error()));
    QCOMPARE(device.get(u"business-panels"_s).status, 401);
}

void TestDevServerAccess::wrongCredentials_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");

    // staff-secret is a real password, but of another account, and the next row pairs a real
    // password with an unknown name. Both must end in the same 401, so the status does not reveal
    // which names exist.
    QTest::newRow("wrong password") << u"owner"_s << u"staff-secret"_s;
    QTest::newRow("unknown account") << u"nobody"_s << u"owner-secret"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestDevServerAccess::wrongCredentials()
{
    QFETCH(QString, username);
    QFETCH(QString, password);

    ApiClient device(m_server);
    const Response refused =
        device.post(u"login"_s, {{u"username"_s, username}, {u"password"_s, password}});
    QCOMPARE(refused.status, 401);
    QVERIFY(isPersian(refused.error()));
    QVERIFY(refused.header("Set-Cookie").isEmpty());
}

void TestDevServerAccess::foreignOrigin_data()
{
    QTest::addColumn<std::optional<QByteArray>>("origin");
    QTest::addColumn<int>("httpStatus");

    const QByteArray port = m_server.origin().section(u':', -1).toLatin1();
    QTest::newRow("own origin") << std::optional(m_server.origin().toLatin1()) << 200;
    QTest::newRow("localhost") << std::optional("http://localhost:" + port) << 200;
    // An empty optional leaves the header out, which is accepted. The text null, in the last row,
    // is what browsers send for an origin they will not name, and is refused.
    QTest::newRow("no origin") << std::optional<QByteArray>() << 200;
    QTest::newRow("another site") << std::optional("https://example.com"_ba) << 403;
    // Same host, but an origin includes the port, so this counts as foreign.
    QTest::newRow("another port") << std::optional("http://127.0.0.1:1"_ba) << 403;
    QTest::newRow("opaque") << std::optional("null"_ba) << 403;
}

void TestDevServerAccess::foreignOrigin()
{
    QFETCH(std::optional<QByteArray>, origin);
    QFETCH(int, httpStatus);

    ApiClient device(m_server);
    // The credentials are right in every row, so the origin alone decides between 200 and 403.
    const Response response =
        device.postRaw(u"login"_s, R"({"username":"staff","password":"staff-secret"})", origin);
    QCOMPARE(response.status, httpStatus);
    QCOMPARE(response.header("Set-Cookie").isEmpty(), httpStatus != 200);
}

void TestDevServerAccess::rolesDecide_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QJsonObject>("body"); // empty: a GET with place=cafe
    QTest::addColumn<int>("httpStatus");

    const QJsonObject place{{u"place"_s, u"cafe"_s}};
    const auto with = [&](const QJsonObject &members) {
        QJsonObject body = place;
        for (auto it = members.begin(); it != members.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    };
    const QJsonObject menuSave = with({{u"revision"_s, u"1"_s}, {u"menu_items"_s, QJsonArray()}});
    const QJsonObject replyDeadline = with({{u"replySeconds"_s, 600}});
    // Sent only by staff and refused. Were it accepted, stranger would gain access to cafe, and
    // the stranger rows and placeNotManaged would no longer hold.
    const QJsonObject giveAccess = with({{u"username"_s, u"stranger"_s}, {u"role"_s, u"staff"_s}});
    // The permitted row leaves tea available, and placeNotManaged orders tea at cafe afterwards.
    const QJsonObject stock = with({{u"item"_s, u"tea"_s}, {u"available"_s, true}});
    const QJsonObject open = with({{u"revision"_s, u"1"_s}, {u"value"_s, u"schedule"_s}});

    QTest::newRow("staff: menu save") << u"staff"_s << u"business-menu-save"_s << menuSave << 403;
    QTest::newRow("staff: online ordering")
        << u"staff"_s << u"business-ordering"_s << replyDeadline << 403;
    QTest::newRow("staff: sales") << u"staff"_s << u"business-sales"_s << QJsonObject() << 403;
    QTest::newRow("staff: staff list") << u"staff"_s << u"business-staff"_s << QJsonObject() << 403;
    QTest::newRow("staff: give access") << u"staff"_s << u"business-staff"_s << giveAccess << 403;
    QTest::newRow("staff: stock") << u"staff"_s << u"business-item-availability"_s << stock << 200;
    QTest::newRow("staff: open state") << u"staff"_s << u"business-open-state"_s << open << 200;
    QTest::newRow("staff: ordering") << u"staff"_s << u"ordering"_s << QJsonObject() << 200;
    QTest::newRow("staff: orders") << u"staff"_s << u"business-orders"_s << QJsonObject() << 200;
    QTest::newRow("stranger: orders")
        << u"stranger"_s << u"business-orders"_s << QJsonObject() << 403;
    QTest::newRow("stranger: stock")
        << u"stranger"_s << u"business-item-availability"_s << stock << 403;
    // The body is the same one staff sent and got 403 for, so the role is what makes the
    // difference.
    QTest::newRow("owner: reply deadline")
        << u"owner"_s << u"business-ordering"_s << replyDeadline << 200;
}

void TestDevServerAccess::rolesDecide()
{
    QFETCH(QString, username);
    QFETCH(QString, operation);
    QFETCH(QJsonObject, body);
    QFETCH(int, httpStatus);

    const auto client = signedIn(username);
    QVERIFY(client);
    // One query serves the GET rows: scope is there for business-orders, from and to for
    // business-sales. A missing parameter thus cannot be mistaken for a refusal by role.
    const Response response = body.isEmpty() ? client->get(operation, {{u"place"_s, u"cafe"_s},
                                                                       {u"scope"_s, u"active"_s},
                                                                       {u"from"_s, u"2024-03-19"_s},
                                                                       {u"to"_s, u"2024-03-20"_s}})
                                             : client->post(operation, body);
    QCOMPARE(response.status, httpStatus);
    if (httpStatus == 403)
        QVERIFY(isPersian(response.error()));
}

void TestDevServerAccess::placeNotManaged()
{
    const auto stranger = signedIn(u"stranger"_s);
    QVERIFY(stranger);
    const auto panels = PanelsReply::fromJson(stranger->get(u"business-panels"_s).json);
    QVERIFY(panels);
    QCOMPARE(panels->items.size(), 1);
    QCOMPARE(panels->items.first().id, u"other"_s);

    ApiClient customer(m_server);
    // The customer places this order without signing in. A real, newly submitted order is needed,
    // because an unknown id gives 404, as in badInput, and the check of rights would not show.
    const auto placed = OrderReply::fromJson(
        customer
            .post(u"customer-order"_s,
                  {{u"place"_s, u"cafe"_s},
                   {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, u"tea"_s}, {u"qty"_s, 1}}}}})
            .json);
    QVERIFY(placed);
    const Response answer = stranger->post(u"order-status"_s, {{u"id"_s, placed->order.id},
                                                               {u"status"_s, u"accepted"_s},
                                                               {u"expected"_s, u"submitted"_s}});
    QCOMPARE(answer.status, 403);
    QCOMPARE(stranger->get(u"ordering"_s, {{u"place"_s, u"nowhere"_s}}).status, 404);
}

// Rows pair an operation with one defect. Status 400 stands for a request that makes no sense, 404
// for a well-formed one naming something unknown, 405 for the wrong method and 413 for too large a
// body.
void TestDevServerAccess::badInput_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("body"); // empty: a GET with the query
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("httpStatus");

    QTest::newRow("malformed JSON")
        << u"order-status"_s << R"({"id": "o1",)"_ba << QString() << 400;
    QTest::newRow("array body") << u"order-status"_s << "[]"_ba << QString() << 400;
    QTest::newRow("id as number") << u"order-status"_s
                                  << R"({"id":1,"status":"accepted","expected":"submitted"})"_ba
                                  << QString() << 400;
    QTest::newRow("reason as number")
        << u"order-status"_s
        << R"({"id":"o1","status":"rejected","expected":"submitted","reason":5})"_ba << QString()
        << 400;
    QTest::newRow("unknown order")
        << u"order-status"_s << R"({"id":"o999999","status":"accepted","expected":"submitted"})"_ba
        << QString() << 404;
    // 1.5 is a number but not whole, and the 0 in the next row is whole but too small; 600 and 900
    // are accepted elsewhere in this class.
    QTest::newRow("fractional deadline")
        << u"business-ordering"_s << R"({"place":"cafe","replySeconds":1.5})"_ba << QString()
        << 400;
    QTest::newRow("zero deadline")
        << u"business-ordering"_s << R"({"place":"cafe","replySeconds":0})"_ba << QString() << 400;
    QTest::newRow("enabled as text")
        << u"business-ordering"_s << R"({"place":"cafe","enabled":"yes"})"_ba << QString() << 400;
    QTest::newRow("place as list")
        << u"business-ordering"_s << R"({"place":["cafe"]})"_ba << QString() << 400;
    QTest::newRow("unknown role") << u"business-staff"_s
                                  << R"({"place":"cafe","username":"staff","role":"boss"})"_ba
                                  << QString() << 400;
    // The body gives no time for which to stay open. For this operation, "schedule" with the same
    // members passes in rolesDecide.
    QTest::newRow("open for no time")
        << u"business-open-state"_s << R"({"place":"cafe","revision":"1","value":"open"})"_ba
        << QString() << 400;
    QTest::newRow("no scope") << u"business-orders"_s << QByteArray() << u"place=cafe"_s << 400;
    QTest::newRow("unknown scope")
        << u"business-orders"_s << QByteArray() << u"place=cafe&scope=all"_s << 400;
    QTest::newRow("before as words") << u"business-orders"_s << QByteArray()
                                     << u"place=cafe&scope=history&before=yesterday"_s << 400;
    QTest::newRow("unknown place")
        << u"business-orders"_s << QByteArray() << u"place=nowhere&scope=active"_s << 404;
    // 1024 * 1024 + 1 is 1048577 bytes, one past the mebibyte. The spaces are not valid JSON
    // either, so 413 instead of 400 shows that size is judged before content.
    QTest::newRow("over a mebibyte")
        << u"order-status"_s << QByteArray(1024 * 1024 + 1, ' ') << QString() << 413;
    QTest::newRow("unknown operation") << u"business-nothing"_s << QByteArray() << QString() << 404;
    QTest::newRow("GET of a POST operation")
        << u"order-status"_s << QByteArray() << QString() << 405;
}

void TestDevServerAccess::badInput()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, body);
    QFETCH(QString, query);
    QFETCH(int, httpStatus);

    // Owner rights keep a refusal by role out of these rows, so what fails is the input.
    const auto owner = signedIn(u"owner"_s);
    QVERIFY(owner);
    QList<std::pair<QString, QString>> items;
    // place=cafe&scope=all becomes the pairs place, cafe and scope, all. Only the first = splits
    // an item, and an empty query gives no pairs.
    for (const QString &item : query.split(u'&', Qt::SkipEmptyParts))
        items.append({item.section(u'=', 0, 0), item.section(u'=', 1)});
    const Response response = body.isEmpty()
                                  ? owner->get(operation, items)
                                  : owner->postRaw(operation, body, m_server.origin().toUtf8());
    QCOMPARE(response.status, httpStatus);
    QVERIFY(isPersian(response.error()));
    // The server is still there and unharmed.
    QCOMPARE(owner->get(u"me"_s).status, 200);
}

void TestDevServerAccess::messagesInPersianOrthography_data()
{
    QTest::addColumn<QString>("username"); // empty: a customer, not signed in
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("body"); // empty: a GET with the query
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong method")
        << u"owner"_s << u"order-status"_s << QByteArray() << QString()
        << u"این نشانی با این روش درخواست کار نمی‌کند."_s;
    QTest::newRow("owner only")
        << u"staff"_s << u"business-menu-save"_s
        << R"({"place":"cafe","revision":"1","menu_items":[]})"_ba << QString()
        << u"فقط مالک این مکان می‌تواند این کار را بکند."_s;
    QTest::newRow("range backwards")
        << u"owner"_s << u"business-sales"_s << QByteArray()
        << u"place=cafe&from=2024-03-20&to=2024-03-19"_s
        << u"بازه معتبر نیست؛ روز آغاز نباید بعد از روز پایان باشد و بازه بیشتر از ۳۶۶ روز "
           u"نمی‌شود."_s;
    // The owner names itself with a lower role. staffAccess later counts on this being refused, as
    // it expects owner to still own corner.
    QTest::newRow("own access")
        << u"owner"_s << u"business-staff"_s
        << R"({"place":"corner","username":"owner","role":"staff"})"_ba << QString()
        << u"دسترسی خودت را نمی‌توانی برداری یا کم کنی."_s;
    QTest::newRow("item without a price")
        << QString() << u"customer-order"_s
        << R"({"place":"cafe","items":[{"id":"special","qty":1}]})"_ba << QString()
        << u"«پیشنهاد روز» قیمت ندارد و سفارش گرفته نمی‌شود."_s;
    QTest::newRow("empty order") << QString() << u"customer-order"_s
                                 << R"({"place":"cafe","items":[]})"_ba << QString()
                                 << u"سفارش دست‌کم یک مورد لازم دارد."_s;
}

// The server's own texts keep the zero-width non-joiner where Persian needs it.
void TestDevServerAccess::messagesInPersianOrthography()
{
    QFETCH(QString, username);
    QFETCH(QString, operation);
    QFETCH(QByteArray, body);
    QFETCH(QString, query);
    QFETCH(QString, message);

    // An empty name means a customer who is not signed in, which is enough for customer-order.
    std::unique_ptr<ApiClient> client =
        username.isEmpty() ? std::make_unique<ApiClient>(m_server) : signedIn(username);
    QVERIFY(client);
    QList<std::pair<QString, QString>> items;
    for (const QString &item : query.split(u'&', Qt::SkipEmptyParts))
        items.append({item.section(u'=', 0, 0), item.section(u'=', 1)});
    const Response response = body.isEmpty()
                                  ? client->get(operation, items)
                                  : client->postRaw(operation, body, m_server.origin().toUtf8());
    // Compares the whole text, so a lost or added invisible character fails the row. isPersian
    // would not notice that, as it asks for one character only.
    QCOMPARE(response.error(), message);
}

void TestDevServerAccess::staffAccess()
{
    const auto owner = signedIn(u"owner"_s);
    QVERIFY(owner);
    const auto setStaff = [&](const QString &username, const QString &role) {
        return owner->post(
            u"business-staff"_s,
            {{u"place"_s, u"corner"_s}, {u"username"_s, username}, {u"role"_s, role}});
    };
    // Flattens the list to name:role strings, such as staff:staff, so that one comparison covers
    // members, roles and order. A reply that does not parse gives an empty list and fails the
    // comparison. value_or returns by value, and the loop keeps that temporary alive while it
    // reads staff.
    const auto usernames = [](const Response &response) {
        QStringList names;
        for (const StaffMember &member :
             StaffReply::fromJson(response.json).value_or(StaffReply()).staff)
            names.append(member.username + u':' + member.role.wire());
        return names;
    };

    QCOMPARE(usernames(setStaff(u"staff"_s, u"staff"_s)),
             (QStringList{u"owner:owner"_s, u"staff:staff"_s}));
    QVERIFY(signedIn(u"staff"_s)->get(u"ordering"_s, {{u"place"_s, u"corner"_s}}).status == 200);
    QCOMPARE(usernames(setStaff(u"staff"_s, u"none"_s)), QStringList{u"owner:owner"_s});
    // Signing in still works after access is withdrawn; what is lost is the right to this place,
    // hence 403 and not 401.
    QCOMPARE(signedIn(u"staff"_s)->get(u"ordering"_s, {{u"place"_s, u"corner"_s}}).status, 403);

    // The owner can neither remove nor lower itself, so a place cannot lose its owner this way. An
    // unknown account gives 404.
    QCOMPARE(setStaff(u"owner"_s, u"none"_s).status, 400);
    QCOMPARE(setStaff(u"owner"_s, u"staff"_s).status, 400);
    QCOMPARE(setStaff(u"nobody"_s, u"staff"_s).status, 404);
    QCOMPARE(usernames(owner->get(u"business-staff"_s, {{u"place"_s, u"corner"_s}})),
             QStringList{u"owner:owner"_s});
}

void TestDevServerAccess::orderingSettings()
{
    const auto owner = signedIn(u"owner"_s);
    QVERIFY(owner);
    const auto ordering = [&] {
        return Ordering::fromJson(owner->get(u"ordering"_s, {{u"place"_s, u"corner"_s}}).json)
            .value_or(Ordering());
    };
    // The two posts each send one setting, and the other must keep its value: after the second,
    // enabled is false while the deadline is still 900.
    QCOMPARE(
        owner->post(u"business-ordering"_s, {{u"place"_s, u"corner"_s}, {u"replySeconds"_s, 900}})
            .status,
        200);
    QCOMPARE(ordering(), (Ordering{true, true, 900}));
    QCOMPARE(owner->post(u"business-ordering"_s, {{u"place"_s, u"corner"_s}, {u"enabled"_s, false}})
                 .status,
             200);
    QCOMPARE(ordering(), (Ordering{false, true, 900}));
}

// Creates a QCoreApplication, whose event loop the network classes need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestDevServerAccess)
#include "test_devserver_access.moc"
