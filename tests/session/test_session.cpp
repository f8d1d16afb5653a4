/*
 * Drives a real store against a local test server and fake platform services, from the first
 * connection to signing out or changing the address. A test sets the server's answers first, then
 * calls the store and waits for the phase or value that should follow. Answers can be replaced
 * between two steps, and delayed ones let a test act while a request is still out. Checks made
 * right after a call, without waiting, also show that the change happened within that call. Where
 * nothing should happen, the test first lets late replies arrive, since the check would otherwise
 * pass too early.
 */
#include "features/menu/menutexts.h"
#include "session/sessiontexts.h"
#include "storefixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = Store::Phase;

class StoreSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<StoreFixture>(); }
    void cleanup()
    {
        // Settling comes before the reset, so that whatever it lets finish still finds the store
        // and its fakes alive.
        StoreFixture::settle();
        f.reset();
    }

    void startsOnTheAddressScreenWithoutAnAddress();
    void savingAnAddress();
    void bootEndsAccordingToTheServer_data();
    void bootEndsAccordingToTheServer();
    void bootFailureInTheWorkspaceOnlyShowsAToast();
    void choosesTheStoredPlaceOrTheFirst_data();
    void choosesTheStoredPlaceOrTheFirst();
    void signInPressedTwiceSendsOneLogin();
    void refusedSignInShowsTheServerMessage();
    void signOutEndsLocallyWhateverTheServerSays();
    void signOutAsksFirstWhileAPlaceIsWatched();
    void resultsForAnEarlierAddressAreDropped_data();
    void resultsForAnEarlierAddressAreDropped();
    void staffNeverStaysOnTheSalesTab();
    void requestingTheCurrentTabOrPlaceDoesNothing();
    void unsavedMenuEditsAreGuarded();
    void unauthorisedWorkLeadsBackToSignInWithoutAToast();
    void workForAFormerPlaceChangesNothing();
    void toastsReplaceEachOtherAndExpire();
    void leavingClearsTheBadge();
    void unsavableSettingsAreReportedAndKept_data();
    void unsavableSettingsAreReportedAndKept();

private:
    std::unique_ptr<StoreFixture> f;
};

void StoreSessionTest::startsOnTheAddressScreenWithoutAnAddress()
{
    // The fixture's store was made with an address in the preferences, so a second one is made
    // over the same fakes once the address is gone. The old store is destroyed only after the new
    // one has been built.
    f->preferences.serverURLValue.reset();
    f->store = std::make_unique<Store>(StoreServices{f->preferences,
                                                     f->notifier,
                                                     f->badge,
                                                     f->sound,
                                                     f->clock,
                                                     f->autostart,
                                                     f->ticketPrinter,
                                                     {}});
    QCOMPARE(f->store->phase(), Phase::loading);
    f->store->connect();
    QCOMPARE(f->store->phase(), Phase::server);
    // Gives a stray request time to reach the server; without this the list would be empty simply
    // because nothing had been sent yet.
    StoreFixture::settle();
    QVERIFY(f->server.requests().isEmpty());
}

void StoreSessionTest::savingAnAddress()
{
    f->answer("me", R"({"me":null})");
    const QString good = f->server.apiBase().toString();

    // The fixture has already stored `good`, so finding it unchanged below shows that the refused
    // text did not replace it.
    f->store->setServerText(u"http://example.com  "_s);
    f->store->saveServer();
    QCOMPARE(f->store->messages()->toast(), SessionTexts::invalidServer());
    QCOMPARE(f->store->serverText(), u"http://example.com  "_s); // not trimmed when refused
    QCOMPARE(f->preferences.serverURLValue, good);               // nothing stored

    // An accepted address loses the spaces and line break around it, both in the field and in the
    // preferences. Saving also connects: the sign-in phase is reached here without a call to
    // connect().
    f->store->setServerText(u"  "_s + good + u" \n"_s);
    f->store->saveServer();
    QCOMPARE(f->store->serverText(), good);
    QCOMPARE(f->preferences.serverURLValue, good);
    QTRY_COMPARE(f->store->phase(), Phase::signIn);
}

void StoreSessionTest::bootEndsAccordingToTheServer_data()
{
    QTest::addColumn<QByteArray>("me");
    QTest::addColumn<int>("meStatus");
    QTest::addColumn<QByteArray>("panels");
    QTest::addColumn<int>("panelsStatus");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("message");

    // The rows that use this pass the first check, so the answer about the places decides them. In
    // the other rows the answer to `me` decides, and the places' body stays empty.
    const QByteArray signedIn = R"({"me":{"id":"u1","username":"ali"}})";
    QTest::newRow("nobody signed in")
        << QByteArray(R"({"me":null})") << 200 << QByteArray() << 200 << Phase::signIn << QString();
    QTest::newRow("sign-in expired") << QByteArray(R"({"error":"x"})") << 401 << QByteArray() << 200
                                     << Phase::signIn << QString();
    QTest::newRow("server error") << QByteArray(R"({"error":"سرور در دسترس نیست"})") << 503
                                  << QByteArray() << 200 << Phase::unreachable
                                  << u"سرور در دسترس نیست"_s;
    // A 200 whose body lacks `items` counts as a failure with the client's own message, unlike the
    // empty `items` list of the last row, which is a valid answer meaning no places.
    QTest::newRow("unreadable places") << signedIn << 200 << QByteArray(R"({"places":[]})") << 200
                                       << Phase::unreachable << APIError::unreadableMessage();
    // A 401 means signed out here too, even though `me` has just named a user.
    QTest::newRow("places refused")
        << signedIn << 200 << QByteArray(R"({"error":"x"})") << 401 << Phase::signIn << QString();
    QTest::newRow("no places") << signedIn << 200 << QByteArray(R"({"items":[]})") << 200
                               << Phase::noPlaces << QString();
}

void StoreSessionTest::bootEndsAccordingToTheServer()
{
    QFETCH(QByteArray, me);
    QFETCH(int, meStatus);
    QFETCH(QByteArray, panels);
    QFETCH(int, panelsStatus);
    QFETCH(Phase, phase);
    QFETCH(QString, message);

    f->answer("me", me, meStatus);
    f->answer("business-panels", panels, panelsStatus);
    f->store->connect();
    QTRY_COMPARE(f->store->phase(), phase);
    QCOMPARE(f->store->unreachableMessage(), message);
    // A failure on the way in is told by the phase and its message, so no toast repeats it.
    QVERIFY(!f->store->messages()->toast());
}

void StoreSessionTest::bootFailureInTheWorkspaceOnlyShowsAToast()
{
    f->enterWorkspace();
    // Set only after the workspace is open, so that the first start succeeds and just the repeated
    // one fails. The same failure before the workspace would end in the unreachable phase; here
    // the two places already loaded stay usable.
    f->answer("business-panels", R"({"error":"خطای سرور"})", 500);
    f->store->retryBoot();
    QTRY_COMPARE(f->store->messages()->toast(), u"خطای سرور"_s);
    QCOMPARE(f->store->phase(), Phase::workspace);
    QCOMPARE(f->store->places().size(), 2);
}

void StoreSessionTest::choosesTheStoredPlaceOrTheFirst_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("stored place") << std::optional(u"diner"_s) << u"diner"_s;
    QTest::newRow("stored place gone") << std::optional(u"closed-down"_s) << u"cafe"_s;
    QTest::newRow("nothing stored") << std::optional<QString>() << u"cafe"_s;
}

void StoreSessionTest::choosesTheStoredPlaceOrTheFirst()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, chosen);

    // Must be set before entering, because the place is chosen on the way into the workspace.
    f->preferences.placeValue = stored;
    f->enterWorkspace();
    QCOMPARE(f->store->placeID(), chosen);
    // The choice is written back: with "closed-down" stored and only cafe and diner on offer,
    // "cafe" replaces it in the preferences.
    QCOMPARE(f->preferences.placeValue, chosen);
    QCOMPARE(f->requestsTo("business-orders").first().query,
             "place=" + chosen.toUtf8() + "&scope=active");
    // Waited for, as the desktop's answer may come after the workspace has opened.
    QTRY_VERIFY(f->store->notifications()->allowed());
}

void StoreSessionTest::signInPressedTwiceSendsOneLogin()
{
    f->answer("me", R"({"me":null})");
    f->store->connect();
    QTRY_COMPARE(f->store->phase(), Phase::signIn);

    f->answer("login", "{}");
    f->answer("business-panels", f->panelsJson);
    f->answer("business-orders", R"({"items":[]})");
    // The name is sent without the blanks around it, the password exactly as typed, since its
    // spaces may be part of it. The second call comes before the event loop turns, so the first
    // login is still out and the second must be ignored.
    f->store->signIn(u" \towner\t "_s, u" secret "_s);
    f->store->signIn(u"owner"_s, u" secret "_s);
    QVERIFY(f->store->signingIn());
    // The store asks `me` again after the login. It cannot have handled the login's reply yet, so
    // changing the answer here is early enough for it to find the user signed in.
    f->answer("me", R"({"me":{"id":"u1","username":"owner"}})");
    QTRY_COMPARE(f->store->phase(), Phase::workspace);
    QVERIFY(!f->store->signingIn());

    const QList<HttpTestServer::Request> logins = f->requestsTo("login");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.first().json(),
             (QJsonObject{{u"username"_s, u"owner"_s}, {u"password"_s, u" secret "_s}}));
}

void StoreSessionTest::refusedSignInShowsTheServerMessage()
{
    f->answer("me", R"({"me":null})");
    f->store->connect();
    QTRY_COMPARE(f->store->phase(), Phase::signIn);

    f->answer("login", R"({"error":"نام کاربری یا رمز نادرست است"})", 401);
    f->store->signIn(u"owner"_s, u"wrong"_s);
    QTRY_VERIFY(!f->store->signingIn());
    // A 401 from the login means refused credentials, not an expired sign-in, so its message is
    // shown, unlike a 401 met by work in the workspace.
    QCOMPARE(f->store->messages()->toast(), u"نام کاربری یا رمز نادرست است"_s);
    QCOMPARE(f->store->phase(), Phase::signIn);
}

void StoreSessionTest::signOutEndsLocallyWhateverTheServerSays()
{
    f->enterWorkspace();
    f->answer("logout", R"({"error":"x"})", 500);
    f->store->signOut();
    // Checked without waiting: the local state is cleared before the server has answered, so a
    // slow or failing server cannot keep the user signed in here.
    QCOMPARE(f->store->phase(), Phase::signIn);
    QVERIFY(!f->store->me());
    QVERIFY(f->store->places().isEmpty());
    QVERIFY(!f->store->placeID());
    QTRY_COMPARE(f->requestsTo("logout").size(), 1);
    // Lets the 500 arrive, so that the missing toast shows the failure was ignored rather than
    // still on its way.
    StoreFixture::settle();
    QVERIFY(!f->store->messages()->toast());
    QCOMPARE(f->store->phase(), Phase::signIn);
}

void StoreSessionTest::signOutAsksFirstWhileAPlaceIsWatched()
{
    f->enterWorkspace();
    f->answer("logout", "{}");
    f->store->requestSignOut();
    // requestSignOut() only puts the question; the sign-out runs from answerConfirm(true). After
    // false the phase is unchanged and no logout has been sent.
    QCOMPARE(f->store->messages()->confirm()->message, SessionTexts::signOutQuestion());
    f->store->messages()->answerConfirm(false);
    QCOMPARE(f->store->phase(), Phase::workspace);
    QVERIFY(f->requestsTo("logout").isEmpty());

    f->store->requestSignOut();
    f->store->messages()->answerConfirm(true);
    QCOMPARE(f->store->phase(), Phase::signIn);
    QTRY_COMPARE(f->requestsTo("logout").size(), 1);
}

void StoreSessionTest::resultsForAnEarlierAddressAreDropped_data()
{
    QTest::addColumn<bool>("signingIn");
    QTest::newRow("start-up check out") << false;
    QTest::newRow("sign-in out") << true;
}

// The user goes back to the address screen while the last address still owes
// an answer that would open the workspace.
void StoreSessionTest::resultsForAnEarlierAddressAreDropped()
{
    QFETCH(bool, signingIn);
    const QByteArray signedIn = R"({"me":{"id":"u1","username":"owner"}})";
    f->answer("business-panels", f->panelsJson);
    f->answer("business-orders", R"({"items":[]})");
    // `me` must first say nobody, or the store would pass the sign-in phase. It names the user
    // only once that phase is reached, so that the late login would open the workspace if it were
    // still followed up.
    if (signingIn) {
        f->answer("me", R"({"me":null})");
        f->store->connect();
        QTRY_COMPARE(f->store->phase(), Phase::signIn);
        f->answer("login", [](const StoreFixture::Request &) {
            return StoreFixture::Reply::json(200, "{}").after(200);
        });
        f->answer("me", signedIn);
        f->store->signIn(u"owner"_s, u"secret"_s);
    } else {
        f->answer("me", [signedIn](const StoreFixture::Request &) {
            return StoreFixture::Reply::json(200, signedIn).after(200);
        });
        f->store->connect();
    }

    // Called before the event loop turns, so the reply, held back by 200 ms, is certain to come
    // after the change of address.
    f->store->changeServer();
    // Without waiting for the late reply the checks below would pass before there was anything to
    // drop.
    QVERIFY(f->repliesArrived(signingIn ? "login" : "me"));
    StoreFixture::settle();
    QCOMPARE(f->store->phase(), Phase::server);
    QVERIFY(!f->store->signingIn());
    QVERIFY(!f->store->placeID());
    QVERIFY(f->requestsTo("business-orders").isEmpty());
    QVERIFY(!f->store->messages()->toast());
}

void StoreSessionTest::staffNeverStaysOnTheSalesTab()
{
    // The tab is what matters here, not its figures: it opens even though loading them fails.
    f->answer("sales", R"({"error":"x"})", 500);
    f->enterWorkspace();
    QCOMPARE(f->store->tabs(), (QList<Store::Tab>{Store::Tab::orders, Store::Tab::menu,
                                                  Store::Tab::sales, Store::Tab::settings}));
    f->store->requestTab(Store::Tab::sales);
    QCOMPARE(f->store->tab(), Store::Tab::sales);

    // The diner offers no sales tab, so the open tab must change together with the place.
    // Otherwise the store would stand on a tab missing from its own list.
    f->store->requestPlace(u"diner"_s);
    QCOMPARE(f->store->tab(), Store::Tab::orders);
    QCOMPARE(f->store->tabs(),
             (QList<Store::Tab>{Store::Tab::orders, Store::Tab::menu, Store::Tab::settings}));
}

void StoreSessionTest::requestingTheCurrentTabOrPlaceDoesNothing()
{
    f->answer("business-orders", R"({"items":[]})");
    f->enterWorkspace();
    // The open history serves as a marker: choosing the place or tab anew would show as a closed
    // history or as further requests. The count is taken once the history has loaded, so its own
    // request is not mistaken for one of those.
    f->store->history()->toggle();
    QTRY_VERIFY(f->store->history()->orders());
    const qsizetype before = f->server.requests().size();

    f->store->requestTab(Store::Tab::orders);
    f->store->requestPlace(u"cafe"_s);
    StoreFixture::settle();
    QVERIFY(f->store->history()->orders()); // the history stays open
    QCOMPARE(f->server.requests().size(), before);
}

void StoreSessionTest::unsavedMenuEditsAreGuarded()
{
    f->enterWorkspace();
    f->store->requestTab(Store::Tab::menu);
    QTRY_COMPARE(f->store->menu()->menu().size(), 2);
    // The key is kept to read the same field back after cancelling, which shows that the edit
    // survived and the menu was not loaded again over it.
    const QString key = f->store->menu()->menu().first().key.toString();
    f->store->menu()->setField(key, MenuEditor::Field::name, u"چای سبز"_s);
    QVERIFY(f->store->menu()->dirty());

    // Cancelling keeps the edits, the place and the tab.
    f->store->requestPlace(u"diner"_s);
    QVERIFY(f->store->messages()->confirm());
    QCOMPARE(f->store->messages()->confirm()->message, MenuTexts::unsavedMenu());
    f->store->messages()->answerConfirm(false);
    QVERIFY(!f->store->messages()->confirm());
    QCOMPARE(f->store->placeID(), u"cafe"_s);
    QCOMPARE(f->store->menu()->field(key, MenuEditor::Field::name), u"چای سبز"_s);

    // Confirming throws the edits away before switching.
    f->store->requestTab(Store::Tab::orders);
    // Changing the tab asks the same question as changing the place, since either would leave the
    // edited menu.
    QVERIFY(f->store->messages()->confirm());
    f->store->messages()->answerConfirm(true);
    QVERIFY(!f->store->menu()->dirty());
    QCOMPARE(f->store->tab(), Store::Tab::orders);

    // A clean menu asks nothing.
    f->store->requestTab(Store::Tab::settings);
    QVERIFY(!f->store->messages()->confirm());
    QCOMPARE(f->store->tab(), Store::Tab::settings);
}

void StoreSessionTest::unauthorisedWorkLeadsBackToSignInWithoutAToast()
{
    f->enterWorkspace();
    // Both answers are needed: a 401 on a place's work only prompts a check of the sign-in, and it
    // is the refused `me` that ends it. They are set after entering, so that the start itself
    // succeeds.
    f->answer("ordering", R"({"error":"x"})", 401);
    f->answer("me", R"({"error":"x"})", 401);
    f->store->requestTab(Store::Tab::settings);
    QTRY_COMPARE(f->store->phase(), Phase::signIn);
    QVERIFY(!f->store->messages()->toast());
    QVERIFY(!f->store->placeID());
}

void StoreSessionTest::workForAFormerPlaceChangesNothing()
{
    f->enterWorkspace();
    // The cafe's settings, and then its failure, arrive after the user moved on.
    f->answer("ordering", [](const HttpTestServer::Request &request) {
        if (request.query.contains("cafe"))
            return HttpTestServer::Reply::json(200,
                                               R"({"enabled":false,"open":true,"replySeconds":60})")
                .after(150);
        return HttpTestServer::Reply::json(200,
                                           R"({"enabled":true,"open":false,"replySeconds":300})");
    });
    f->answer("business-staff", R"({"error":"دیر رسید"})", 500);
    f->store->requestTab(Store::Tab::settings);
    // Follows at once, while the requests for the cafe's settings and staff are still out.
    f->store->requestPlace(u"diner"_s);
    QTRY_VERIFY(f->store->settings()->ordering());
    // Both replies must be in before the checks, or the cafe's settings and the staff error could
    // still arrive after them.
    QVERIFY(f->repliesArrived("ordering"));
    QVERIFY(f->repliesArrived("business-staff"));
    QCOMPARE(f->store->settings()->ordering()->replySeconds, 300);
    QVERIFY(f->store->settings()->staff().isEmpty());
    QVERIFY(!f->store->messages()->toast());
}

void StoreSessionTest::toastsReplaceEachOtherAndExpire()
{
    // With a life of 4 s, the first toast would end at 4 s. The second, shown at 2 s, must outlast
    // that moment and go at 6 s, so the end of an older wait may not clear a newer text.
    f->store->messages()->show(u"یک"_s);
    f->clock.advance(2s);
    f->store->messages()->show(u"دو"_s);
    f->clock.advance(2s);
    QCOMPARE(f->store->messages()->toast(), u"دو"_s); // the first wait ended without effect
    f->clock.advance(2s);
    QVERIFY(!f->store->messages()->toast());

    // The same text again does not extend the first one's life.
    f->store->messages()->show(u"سه"_s);
    f->clock.advance(2s);
    // Shown at 0 s and again at 2 s, the text is gone at 4 s; a restarted wait would have kept it
    // until 6 s.
    f->store->messages()->show(u"سه"_s);
    f->clock.advance(2s);
    QVERIFY(!f->store->messages()->toast());
}

void StoreSessionTest::leavingClearsTheBadge()
{
    f->enterWorkspace(ordersJson({orderJson("o1", "submitted")}));
    // The label is text in Persian digits. When nothing is waiting there is no label at all,
    // rather than a zero.
    QCOMPARE(f->badge.label, u"۱"_s);
    // The place left is watched in the background: its order still counts,
    // until its watch is turned off.
    f->store->requestPlace(u"diner"_s);
    QCOMPARE(f->badge.label, u"۱"_s);
    f->store->watches()->setAnnounces(u"cafe"_s, false);
    QVERIFY(!f->badge.label);

    // Going back to the address screen also drops the client, so nothing more can be asked of the
    // former server through the store.
    f->store->changeServer();
    QCOMPARE(f->store->phase(), Phase::server);
    QVERIFY(!f->badge.label);
    QVERIFY(!f->store->client());
}

void StoreSessionTest::unsavableSettingsAreReportedAndKept_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("writable folder") << true;
    QTest::newRow("read-only or full folder") << false;
}

void StoreSessionTest::unsavableSettingsAreReportedAndKept()
{
    QFETCH(bool, writable);
    // Both rows run the same steps and differ only in the expected toast, so the writable row
    // shows that no report appears without cause.
    const std::optional<QString> report =
        writable ? std::nullopt : std::optional(SessionTexts::settingsNotSaved());
    // Must come before entering the workspace, which already saves the chosen place.
    f->preferences.writableValue = writable;

    f->enterWorkspace(); // the place chosen at sign-in is saved too
    QCOMPARE(f->store->messages()->toast(), report);

    // Outlasts the 4 s of a toast. The report has the same text each time, so without this an
    // earlier one still showing would pass for the next.
    f->clock.advance(5s);
    f->store->requestPlace(u"diner"_s);
    QCOMPARE(f->store->placeID(), u"diner"_s);
    QCOMPARE(f->store->messages()->toast(), report);

    f->clock.advance(5s);
    f->store->notifications()->toggleSound();
    // The setting holds for the running store even when it could not be written.
    QVERIFY(f->store->notifications()->sound());
    QCOMPARE(f->store->messages()->toast(), report);

    f->clock.advance(5s);
    // The address is the one in use already, so only the saving can cause a report here.
    f->store->setServerText(f->server.apiBase().toString());
    f->store->saveServer();
    QCOMPARE(f->store->messages()->toast(), report);
}

QTEST_GUILESS_MAIN(StoreSessionTest)
#include "test_session.moc"
