// Whether work for a place still counts is decided by the place context's
// generation alone: leaving or switching the place, or the context going
// away, drops every result that was still on its way.

#include "fakes/fakeplatform.h"
#include "session/messages.h"
#include "session/placecontext.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Only the id and the role are set; the other fields keep the defaults of Panel.
Panel place(const QString &id)
{
    Panel panel;
    panel.id = id;
    panel.role = u"owner"_s;
    return panel;
}

} // namespace

class PlaceContextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ticketsTurnStale();
    void runNeedsAClientAndAPlace();
    void failureIsReportedOnlyForTheSamePlace_data();
    void failureIsReportedOnlyForTheSamePlace();
};

void PlaceContextTest::ticketsTurnStale()
{
    // Held by pointer so that the scope can be destroyed while `second` is still in hand: asking a
    // ticket must work even after its scope is gone.
    auto scope = std::make_unique<PlaceScope>();
    const PlaceScope::Ticket first = scope->ticket();
    QVERIFY(first.isCurrent());
    scope->advance();
    QVERIFY(!first.isCurrent());
    const PlaceScope::Ticket second = scope->ticket();
    QVERIFY(second.isCurrent());
    scope.reset();
    QVERIFY(!second.isCurrent());
}

void PlaceContextTest::runNeedsAClientAndAPlace()
{
    ManualClock clock;
    MemoryPreferences preferences;
    Messages messages(clock);
    PlaceContext context(messages, preferences);
    int runs = 0;
    // Counts its start before anything else. No event loop turns between run() and the
    // comparisons, so run() has to start the work within the call itself.
    const PlaceWork work = [&runs](PlaceCall) -> QCoro::Task<APIResult<void>> {
        ++runs;
        co_return {};
    };

    context.run(work);
    context.choose(u"cafe"_s, place(u"cafe"_s));
    context.run(work);
    QCOMPARE(runs, 0);

    // The client arrives after the place was chosen and the place still counts, so the order of
    // the two does not matter. Nothing is sent to the address, as the work makes no request.
    context.setClient(std::make_shared<APIClient>(QUrl(u"http://127.0.0.1:9/velmo/api"_s), false));
    context.run(work);
    QCOMPARE(runs, 1);
    context.leave();
    context.run(work);
    QCOMPARE(runs, 1);
}

void PlaceContextTest::failureIsReportedOnlyForTheSamePlace_data()
{
    using Meanwhile = std::function<void(PlaceContext &)>;
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("signInChecked");

    const Meanwhile nothing = [](PlaceContext &) {};
    const Meanwhile left = [](PlaceContext &context) { context.leave(); };
    // Ends with a place chosen again, so merely asking whether there is a place would let the
    // cafe's failure through.
    const Meanwhile switched = [](PlaceContext &context) {
        context.leave();
        context.choose(u"diner"_s, place(u"diner"_s));
    };
    // In the same place a 403 shows its message, while a 401 shows nothing and asks for a check of
    // the sign-in instead.
    QTest::newRow("refused, same place") << nothing << 403 << true << false;
    QTest::newRow("signed out, same place") << nothing << 401 << false << true;
    QTest::newRow("refused, place left") << left << 403 << false << false;
    QTest::newRow("signed out, place left") << left << 401 << false << false;
    QTest::newRow("refused, other place") << switched << 403 << false << false;
    QTest::newRow("signed out, other place") << switched << 401 << false << false;
}

void PlaceContextTest::failureIsReportedOnlyForTheSamePlace()
{
    using Meanwhile = std::function<void(PlaceContext &)>;
    QFETCH(Meanwhile, meanwhile);
    QFETCH(int, status);
    QFETCH(bool, shown);
    QFETCH(bool, signInChecked);

    ManualClock clock;
    MemoryPreferences preferences;
    Messages messages(clock);
    PlaceContext context(messages, preferences);
    context.setClient(std::make_shared<APIClient>(QUrl(u"http://127.0.0.1:9/velmo/api"_s), false));
    context.choose(u"cafe"_s, place(u"cafe"_s));
    QSignalSpy checks(&context, &PlaceContext::signInCheckNeeded);

    // The work stops at the fake clock, which leaves room for `meanwhile` before it fails.
    // `status` is read after the wait, from the closure, so run() must keep the closure alive
    // until the work ends.
    context.run([&clock, status](PlaceCall) -> QCoro::Task<APIResult<void>> {
        co_await clock.sleep(1s);
        co_return std::unexpected(
            APIError{.status = status, .message = u"no"_s, .order = std::nullopt});
    });
    meanwhile(context);
    clock.advance(1s);

    // An empty toast compares unequal to the text, so this one line covers both outcomes.
    QCOMPARE(messages.toast() == u"no"_s, shown);
    QCOMPARE(checks.size(), signInChecked ? 1 : 0);
}

QTEST_GUILESS_MAIN(PlaceContextTest)
#include "test_placecontext.moc"
