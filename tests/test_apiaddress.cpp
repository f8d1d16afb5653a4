#include "apiclient.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ApiAddressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalises_data();
    void normalises();
    void refuses_data();
    void refuses();
    void originHasNoPath_data();
    void originHasNoPath();
};

void ApiAddressTest::normalises_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("base");

    const QString host = u"https://shop.example"_s;
    const struct {
        const char *path;
        const char *base;
    } paths[] = {
        {"", "/velmo/api"},
        {"/", "/velmo/api"},
        {"///", "/velmo/api"},
        {"/api", "/api"},
        {"/x/api", "/x/api"},
        {"/velmo", "/velmo/api"},
        {"/velmo/api/", "/velmo/api"},
        {"/velmo/city/c1", "/velmo/city/c1/api"},
        {"/velmo/city/c1/orders/today", "/velmo/city/c1/api"},
        {"/velmo/city", "/velmo/api"},
        {"/velmox", "/velmox/velmo/api"},
        {"/x", "/x/velmo/api"},
        {"/x/velmo/y", "/x/velmo/api"},
        {"/API", "/API/velmo/api"},
        {"/caf%C3%A9", "/caf%C3%A9/velmo/api"},
        // The rule reads the path as typed, escapes and all: an escaped letter
        // or slash is not part of a velmo segment. (QUrl shows an escaped
        // letter plainly afterwards, which names the same path.)
        {"/%76elmo", "/velmo/velmo/api"},
        {"/velm%6F/city/c1", "/velmo/city/c1/velmo/api"},
        {"/x%2Fvelmo", "/x%2Fvelmo/velmo/api"},
        {"/%2fvelmo/city/c1", "/%2Fvelmo/city/c1/velmo/api"},
        {"/velmo/city/c%2F1/x", "/velmo/city/c%2F1/api"},
        {"/velmo%2Fcity%2Fc1", "/velmo%2Fcity%2Fc1/velmo/api"},
        {"/café", "/caf%C3%A9/velmo/api"},
    };
    for (const auto &row : paths) {
        QTest::addRow("path '%s'", row.path)
            << host + QString::fromUtf8(row.path) << host + QLatin1StringView(row.base);
    }

    QTest::newRow("white space and no-break space around")
        << u" \n\u00a0https://shop.example/ \t"_s << u"https://shop.example/velmo/api"_s;
    QTest::newRow("scheme in capitals")
        << u"HTTPS://shop.example"_s << u"https://shop.example/velmo/api"_s;
    QTest::newRow("explicit port kept")
        << u"https://shop.example:8443/velmo"_s << u"https://shop.example:8443/velmo/api"_s;
    QTest::newRow("http to 127.0.0.1")
        << u"http://127.0.0.1:8080"_s << u"http://127.0.0.1:8080/velmo/api"_s;
    QTest::newRow("http to localhost") << u"http://localhost"_s << u"http://localhost/velmo/api"_s;
    QTest::newRow("http to [::1]")
        << u"http://[::1]:8765/velmo/api"_s << u"http://[::1]:8765/velmo/api"_s;
}

void ApiAddressTest::normalises()
{
    QFETCH(QString, typed);
    QFETCH(QString, base);
    const std::optional<QUrl> url = APIClient::apiBaseFrom(typed);
    QVERIFY(url);
    QCOMPARE(url->toString(QUrl::FullyEncoded), base);
}

void ApiAddressTest::refuses_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("http to a remote host") << u"http://shop.example"_s;
    QTest::newRow("ftp") << u"ftp://shop.example"_s;
    QTest::newRow("no scheme") << u"shop.example/velmo"_s;
    QTest::newRow("empty query") << u"https://shop.example/?"_s;
    QTest::newRow("empty fragment") << u"https://shop.example/#"_s;
    QTest::newRow("query") << u"https://shop.example/velmo?city=1"_s;
    QTest::newRow("user information") << u"https://user:secret@shop.example"_s;
    QTest::newRow("empty user information") << u"https://@shop.example"_s;
    QTest::newRow("space inside") << u"https://shop example"_s;
    QTest::newRow("no host") << u"https:///velmo"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("loopback look-alike") << u"http://localhost.shop.example"_s;
    QTest::newRow("loopback in capitals") << u"http://LOCALHOST"_s;
}

void ApiAddressTest::refuses()
{
    QFETCH(QString, typed);
    QCOMPARE(APIClient::apiBaseFrom(typed), std::nullopt);
}

void ApiAddressTest::originHasNoPath_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("origin");

    QTest::newRow("city path") << u"https://shop.example/velmo/city/c1/api"_s
                               << u"https://shop.example"_s;
    QTest::newRow("explicit 443 kept")
        << u"https://shop.example:443/velmo/api"_s << u"https://shop.example:443"_s;
    QTest::newRow("loopback port")
        << u"http://127.0.0.1:8765/velmo/api"_s << u"http://127.0.0.1:8765"_s;
    QTest::newRow("IPv6 loopback") << u"http://[::1]:8765/velmo/api"_s << u"http://[::1]:8765"_s;
}

void ApiAddressTest::originHasNoPath()
{
    QFETCH(QString, base);
    QFETCH(QString, origin);
    const APIClient client(QUrl(base), false);
    QCOMPARE(client.origin(), origin);
}

QTEST_GUILESS_MAIN(ApiAddressTest)
#include "test_apiaddress.moc"
