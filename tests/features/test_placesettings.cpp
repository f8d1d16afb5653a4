#include "features/settings/settingstexts.h"
#include "storefixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Request = HttpTestServer::Request;
using Reply = HttpTestServer::Reply;
using Change = std::function<void(PlaceSettings &)>;

class StoreSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup()
    {
        StoreFixture::settle();
        f.reset();
    }

    void loadAsksForStaffOnlyAsOwner_data();
    void loadAsksForStaffOnlyAsOwner();
    void failedLoadChangesNeitherField_data();
    void failedLoadChangesNeitherField();
    void changeIsSentThenConfirmedAndReloaded_data();
    void changeIsSentThenConfirmedAndReloaded();
    void invalidInputSendsNothing_data();
    void invalidInputSendsNothing();
    void refusedChangeIsReportedWithoutReload_data();
    void refusedChangeIsReportedWithoutReload();
    void openStateForAPlaceNoLongerListedChecksTheSignIn();
    void staffListComesFromTheReload();
    void staffRemovalAsksFirst_data();
    void staffRemovalAsksFirst();

    void replyDeadline_data();
    void replyDeadline();
    void publicMenuLinks_data();
    void publicMenuLinks();

private:
    // Enters the settings tab of `place` and waits for its first load.
    void openSettings(const QString &place = u"cafe"_s);
    QList<Request> posts() const;
    qsizetype orderingLoads() const { return f->requestsTo("ordering").size(); }

    std::unique_ptr<StoreFixture> f;
};

void StoreSettingsTest::init()
{
    f = std::make_unique<StoreFixture>();
    f->answer("ordering", R"({"enabled":true,"open":false,"replySeconds":300})");
    f->answer("business-staff", R"({"staff":[{"username":"sara","role":"staff"}]})");
    f->answer("business-ordering", "{}");
    f->answer("business-open-state", "{}");
}

void StoreSettingsTest::openSettings(const QString &place)
{
    f->preferences.placeValue = place;
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::settings);
    QTRY_VERIFY(f->store->settings()->ordering());
}

QList<Request> StoreSettingsTest::posts() const
{
    QList<Request> found;
    for (const Request &request : f->server.requests()) {
        if (request.method == "POST")
            found.append(request);
    }
    return found;
}

void StoreSettingsTest::loadAsksForStaffOnlyAsOwner_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("staffLoads");
    QTest::addColumn<QList<StaffMember>>("staff");

    QTest::newRow("owner") << u"cafe"_s << 1 << QList<StaffMember>{{u"sara"_s, u"staff"_s}};
    QTest::newRow("staff member") << u"diner"_s << 0 << QList<StaffMember>();
}

void StoreSettingsTest::loadAsksForStaffOnlyAsOwner()
{
    QFETCH(QString, place);
    QFETCH(int, staffLoads);
    QFETCH(QList<StaffMember>, staff);

    openSettings(place);
    StoreFixture::settle();
    QCOMPARE(f->store->settings()->ordering(), (Ordering{true, false, 300}));
    QCOMPARE(f->store->settings()->staff(), staff);
    QCOMPARE(f->requestsTo("ordering").size(), 1);
    QCOMPARE(f->requestsTo("ordering").first().query, "place=" + place.toUtf8());
    QCOMPARE(f->requestsTo("business-staff").size(), staffLoads);
}

void StoreSettingsTest::failedLoadChangesNeitherField_data()
{
    QTest::addColumn<QByteArray>("failing");

    QTest::newRow("ordering") << QByteArray("ordering");
    QTest::newRow("staff list") << QByteArray("business-staff");
}

void StoreSettingsTest::failedLoadChangesNeitherField()
{
    QFETCH(QByteArray, failing);
    openSettings();
    const std::optional<Ordering> ordering = f->store->settings()->ordering();
    const QList<StaffMember> staff = f->store->settings()->staff();

    f->answer("ordering", R"({"enabled":false,"open":true,"replySeconds":60})");
    f->answer("business-staff", R"({"staff":[]})");
    f->answer(failing, R"({"error":"load failed"})", 500);
    f->store->settings()->load();
    QTRY_COMPARE(f->store->messages()->toast(), u"load failed"_s);
    StoreFixture::settle();
    QCOMPARE(f->store->settings()->ordering(), ordering);
    QCOMPARE(f->store->settings()->staff(), staff);
}

void StoreSettingsTest::changeIsSentThenConfirmedAndReloaded_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("confirmation");

    const QString place = u"cafe"_s;
    auto openState = [&](const char *value) {
        QJsonObject body{{u"place"_s, place},
                         {u"revision"_s, u"r7"_s},
                         {u"value"_s, QString::fromLatin1(value)}};
        if (qstrcmp(value, "schedule") != 0)
            body.insert(u"minutes"_s, 120);
        return body;
    };
    const QString open = SettingsTexts::openStateSaved();
    QTest::newRow("open") << Change([](PlaceSettings &s) { s.setOpen(u"open"_s); })
                          << QByteArray("business-open-state") << openState("open") << open;
    QTest::newRow("closed") << Change([](PlaceSettings &s) { s.setOpen(u"closed"_s); })
                            << QByteArray("business-open-state") << openState("closed") << open;
    QTest::newRow("working hours")
        << Change([](PlaceSettings &s) { s.setOpen(u"schedule"_s); })
        << QByteArray("business-open-state") << openState("schedule") << open;

    const QString ordering = SettingsTexts::orderingSaved();
    QTest::newRow("ordering on") << Change([](PlaceSettings &s) { s.setOrdering(true); })
                                 << QByteArray("business-ordering")
                                 << QJsonObject{{u"place"_s, place}, {u"enabled"_s, true}}
                                 << ordering;
    QTest::newRow("ordering off") << Change([](PlaceSettings &s) { s.setOrdering(false); })
                                  << QByteArray("business-ordering")
                                  << QJsonObject{{u"place"_s, place}, {u"enabled"_s, false}}
                                  << ordering;

    const QString reply = SettingsTexts::replySaved();
    QTest::newRow("reply in 1 minute")
        << Change([](PlaceSettings &s) { s.setReply(1); }) << QByteArray("business-ordering")
        << QJsonObject{{u"place"_s, place}, {u"replySeconds"_s, 60}} << reply;
    QTest::newRow("reply in 30 minutes")
        << Change([](PlaceSettings &s) { s.setReply(30); }) << QByteArray("business-ordering")
        << QJsonObject{{u"place"_s, place}, {u"replySeconds"_s, 1800}} << reply;

    const QString staff = SettingsTexts::staffSaved();
    QTest::newRow("access given, name trimmed")
        << Change([](PlaceSettings &s) { s.setStaff(u" \tnima\u00a0"_s, u"staff"_s); })
        << QByteArray("business-staff")
        << QJsonObject{{u"place"_s, place}, {u"username"_s, u"nima"_s}, {u"role"_s, u"staff"_s}}
        << staff;
    QTest::newRow("access removed")
        << Change([](PlaceSettings &s) { s.setStaff(u"sara"_s, u"none"_s); })
        << QByteArray("business-staff")
        << QJsonObject{{u"place"_s, place}, {u"username"_s, u"sara"_s}, {u"role"_s, u"none"_s}}
        << staff;
}

void StoreSettingsTest::changeIsSentThenConfirmedAndReloaded()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, path);
    QFETCH(QJsonObject, body);
    QFETCH(QString, confirmation);
    openSettings();
    // The place's revision has moved on since the workspace was entered.
    f->answer("business-panels", f->panelsJson.replace(R"("revision":"r1")", R"("revision":"r7")"));
    const qsizetype loads = orderingLoads();

    change(*f->store->settings());
    QTRY_COMPARE(f->store->messages()->toast(), confirmation);
    const QList<Request> sent = posts();
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().path.endsWith('/' + path));
    QCOMPARE(sent.first().json(), body);
    QTRY_COMPARE(orderingLoads(), loads + 1);
}

void StoreSettingsTest::invalidInputSendsNothing_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");

    const QString reply = SettingsTexts::replyOutOfRange();
    QTest::newRow("reply in 0 minutes") << Change([](PlaceSettings &s) { s.setReply(0); }) << reply;
    QTest::newRow("reply in 31 minutes")
        << Change([](PlaceSettings &s) { s.setReply(31); }) << reply;
    QTest::newRow("empty username")
        << Change([](PlaceSettings &s) { s.setStaff(QString(), u"staff"_s); })
        << SettingsTexts::staffNameMissing();
    QTest::newRow("username of spaces")
        << Change([](PlaceSettings &s) { s.setStaff(u" \t\u00a0"_s, u"staff"_s); })
        << SettingsTexts::staffNameMissing();
}

void StoreSettingsTest::invalidInputSendsNothing()
{
    QFETCH(Change, change);
    QFETCH(QString, message);
    openSettings();
    const qsizetype loads = orderingLoads();

    change(*f->store->settings());
    QCOMPARE(f->store->messages()->toast(), message);
    StoreFixture::settle();
    QVERIFY(posts().isEmpty());
    QCOMPARE(orderingLoads(), loads);
}

void StoreSettingsTest::refusedChangeIsReportedWithoutReload_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("refusing");

    QTest::newRow("ordering") << Change([](PlaceSettings &s) { s.setOrdering(false); })
                              << QByteArray("business-ordering");
    QTest::newRow("staff") << Change([](PlaceSettings &s) { s.setStaff(u"nima"_s, u"owner"_s); })
                           << QByteArray("business-staff");
    QTest::newRow("open state") << Change([](PlaceSettings &s) { s.setOpen(u"closed"_s); })
                                << QByteArray("business-open-state");
    QTest::newRow("places before the open state")
        << Change([](PlaceSettings &s) { s.setOpen(u"closed"_s); })
        << QByteArray("business-panels");
}

void StoreSettingsTest::refusedChangeIsReportedWithoutReload()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, refusing);
    openSettings();
    f->answer(refusing, R"({"error":"not allowed"})", 403);
    const qsizetype loads = orderingLoads();
    QSignalSpy toasts(f->store->messages(), &Messages::toastChanged);

    change(*f->store->settings());
    QTRY_COMPARE(f->store->messages()->toast(), u"not allowed"_s);
    StoreFixture::settle();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(orderingLoads(), loads);
    if (refusing == "business-panels")
        QVERIFY(posts().isEmpty());
}

void StoreSettingsTest::openStateForAPlaceNoLongerListedChecksTheSignIn()
{
    openSettings();
    const qsizetype cafeLoads = orderingLoads();
    f->answer("business-panels",
              R"({"items":[{"id":"diner","role":"staff","revision":"r9","data":{}}]})");
    QSignalSpy toasts(f->store->messages(), &Messages::toastChanged);

    f->store->settings()->setOpen(u"open"_s);
    QTRY_COMPARE(f->store->placeID(), u"diner"_s);
    QCOMPARE(f->requestsTo("me").size(), 2);
    QTRY_COMPARE(orderingLoads(), cafeLoads + 1);
    StoreFixture::settle();
    QCOMPARE(f->requestsTo("ordering").last().query, "place=diner");
    QVERIFY(posts().isEmpty());
    QVERIFY(toasts.isEmpty());
    QCOMPARE(f->store->phase(), Store::Phase::workspace);
}

void StoreSettingsTest::staffListComesFromTheReload()
{
    openSettings();
    // The change's own answer still lists the account; the reload does not.
    f->answer("business-staff", [](const Request &request) {
        return Reply::json(200, request.method == "POST"
                                    ? R"({"staff":[{"username":"sara","role":"staff"}]})"
                                    : R"({"staff":[{"username":"omid","role":"owner"}]})");
    });
    f->store->settings()->setStaff(u"sara"_s, u"none"_s);
    QTRY_COMPARE(f->store->messages()->toast(), SettingsTexts::staffSaved());
    QTRY_COMPARE(f->store->settings()->staff(), (QList<StaffMember>{{u"omid"_s, u"owner"_s}}));
}

void StoreSettingsTest::staffRemovalAsksFirst_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("leaveFirst");
    QTest::addColumn<bool>("sent");

    const QString sara = u"دسترسی sara برداشته شود؟"_s;
    QTest::newRow("yes") << u"sara"_s << sara << true << false << true;
    QTest::newRow("no") << u"sara"_s << sara << false << false << false;
    QTest::newRow("yes after the place was left") << u"sara"_s << sara << true << true << false;
    const QString whole(300, u's');
    QTest::newRow("long name cut in the question, sent whole")
        << whole << u"دسترسی "_s + QString(120, u's') + u"… برداشته شود؟"_s << true << false
        << true;
}

void StoreSettingsTest::staffRemovalAsksFirst()
{
    QFETCH(QString, username);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(bool, leaveFirst);
    QFETCH(bool, sent);
    openSettings();

    f->store->settings()->removeStaff(username);
    QCOMPARE(f->store->messages()->confirm()->message, question);
    StoreFixture::settle();
    QVERIFY(posts().isEmpty());

    if (leaveFirst) {
        f->store->requestPlace(u"diner"_s);
        QTRY_COMPARE(f->store->placeID(), u"diner"_s);
    }
    f->store->messages()->answerConfirm(yes);
    StoreFixture::settle();
    if (!sent) {
        QVERIFY(posts().isEmpty());
        return;
    }
    QTRY_COMPARE(posts().size(), 1);
    QCOMPARE(
        posts().first().json(),
        (QJsonObject{{u"place"_s, u"cafe"_s}, {u"username"_s, username}, {u"role"_s, u"none"_s}}));
}

void StoreSettingsTest::replyDeadline_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<int>("stepper");

    QTest::newRow("ten minutes") << 600 << qint64(10) << 10;
    QTest::newRow("under a minute") << 45 << qint64(0) << 1;
    QTest::newRow("beyond the stepper") << 3600 << qint64(60) << 60;
}

void StoreSettingsTest::replyDeadline()
{
    QFETCH(int, seconds);
    QFETCH(qint64, minutes);
    QFETCH(int, stepper);

    const Ordering ordering{.enabled = true, .open = true, .replySeconds = seconds};
    QCOMPARE(PlaceSettings::replyMinutesOf(ordering), minutes);
    QCOMPARE(PlaceSettings::stepperValueOf(ordering), stepper);
}

void StoreSettingsTest::publicMenuLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("qr");

    QTest::newRow("plain base") << u"/velmo/api"_s << u"/velmo/menu?id=cafe"_s
                                << u"/velmo/menu/qr?id=cafe"_s;
    QTest::newRow("city base") << u"/velmo/city/c1/api"_s << u"/velmo/city/c1/menu?id=cafe"_s
                               << u"/velmo/city/c1/menu/qr?id=cafe"_s;
}

void StoreSettingsTest::publicMenuLinks()
{
    QFETCH(QString, address);
    QFETCH(QString, menu);
    QFETCH(QString, qr);

    QVERIFY(f->store->settings()->publicMenuLink().isEmpty()); // no client, no place
    const QString root = f->server.root().toString();
    f->preferences.serverURLValue = root + address;
    f->store = std::make_unique<Store>(StoreServices{
        f->preferences, f->notifier, f->badge, f->sound, f->clock, f->autostart, f->ticketPrinter,
        [](const QUrl &base) { return std::make_shared<APIClient>(base, false); }});
    f->enterWorkspace();
    QCOMPARE(f->store->settings()->publicMenuLink().toString(), root + menu);
    QCOMPARE(f->store->settings()->qrLink().toString(), root + qr);
}

QTEST_GUILESS_MAIN(StoreSettingsTest)
#include "test_placesettings.moc"
