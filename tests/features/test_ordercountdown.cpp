// An order card's reply countdown: what it reads at each moment, and that the
// one shared clock ticks exactly while some waiting order is on screen.

#include "fa.h"
#include "fakes/fakeplatform.h"
#include "features/orders/countdownclock.h"
#include "features/orders/ordercountdown.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Each test builds its own ManualClock, a CountdownClock reading it and one or more OrderCountdown
// objects attached through setClock(), so the tests share no state. Deadlines are set relative to
// time.now(), and time moves on only through advance(). The getters are compared straight after
// each change, without waiting, so a countdown must be up to date as soon as a setter or advance()
// returns.
class OrderCountdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void followsTheClockAndTheSkew();
    void clockTicksWhileAWaitingOrderIsShown();
};

void OrderCountdownTest::reads_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("left");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("urgent");

    const QString rest = u" تا پایان مهلت پاسخ"_s;
    // The expected digits come from Fa::countdown() itself, so these rows check which number of
    // seconds is shown and the words around it, not how the digits are formatted.
    QTest::newRow("five minutes") << u"submitted"_s << 300.0 << true
                                  << u"· "_s + Fa::countdown(300) + rest << Fa::countdown(300)
                                  << false;
    QTest::newRow("just over a minute")
        << u"submitted"_s << 61.0 << true << u"· "_s + Fa::countdown(61) + rest << Fa::countdown(61)
        << false;
    // Together with the 61-second row this pins the limit: exactly 60 seconds left is already
    // urgent, 61 is not.
    QTest::newRow("the last minute")
        << u"submitted"_s << 60.0 << true << u"· "_s + Fa::countdown(60) + rest << Fa::countdown(60)
        << true;
    // Past the deadline the order still counts as waiting and urgent, but the digits are empty
    // rather than negative.
    QTest::newRow("expired") << u"submitted"_s << -5.0 << true << u"· مهلت پاسخ تمام شد"_s
                             << QString() << true;
    // With 300 seconds left, only the status differs from the first row, so the status alone must
    // silence the countdown.
    QTest::newRow("answered") << u"accepted"_s << 300.0 << false << QString() << QString() << false;
}

void OrderCountdownTest::reads()
{
    QFETCH(QString, status);
    QFETCH(double, left);
    QFETCH(bool, waiting);
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QFETCH(bool, urgent);

    ManualClock time;
    CountdownClock clock(time);
    OrderCountdown countdown;
    countdown.setClock(&clock);
    countdown.setStatus(status);
    countdown.setReplyBy(time.now() + left);

    QCOMPARE(countdown.waiting(), waiting);
    QCOMPARE(countdown.text(), text);
    QCOMPARE(countdown.digits(), digits);
    QCOMPARE(countdown.urgent(), urgent);
}

void OrderCountdownTest::followsTheClockAndTheSkew()
{
    ManualClock time;
    CountdownClock clock(time);
    OrderCountdown countdown;
    countdown.setClock(&clock);
    countdown.setStatus(u"submitted"_s);
    countdown.setReplyBy(time.now() + 75);
    QCOMPARE(countdown.digits(), Fa::countdown(75));

    time.advance(3s);
    QCOMPARE(countdown.digits(), Fa::countdown(72));
    // The server's clock runs ten seconds ahead of ours.
    clock.setSkew(10);
    // The skew is added to local time, so less remains: 75 - 3 - 10 = 62.
    QCOMPARE(countdown.digits(), Fa::countdown(62));
}

void OrderCountdownTest::clockTicksWhileAWaitingOrderIsShown()
{
    ManualClock time;
    CountdownClock clock(time);
    auto first = std::make_unique<OrderCountdown>();
    auto second = std::make_unique<OrderCountdown>();
    for (OrderCountdown *countdown : {first.get(), second.get()}) {
        countdown->setReplyBy(time.now() + 300);
        countdown->setClock(&clock);
    }
    // A deadline and a clock are not enough to start the ticking; no status has been set yet.
    QVERIFY(!clock.ticking());

    first->setStatus(u"submitted"_s);
    second->setStatus(u"submitted"_s);
    QVERIFY(clock.ticking());
    first->setStatus(u"accepted"_s);
    QVERIFY(clock.ticking());
    second->setRunning(false); // its card cannot be seen
    QVERIFY(!clock.ticking());
    second->setRunning(true);
    QVERIFY(clock.ticking());
    // The first order is already answered, so the second alone keeps the clock going, and its
    // destruction must release the clock.
    second.reset();
    QVERIFY(!clock.ticking());

    // A countdown that moves to another clock lets go of the first.
    first->setStatus(u"submitted"_s);
    CountdownClock other(time);
    first->setClock(&other);
    QVERIFY(!clock.ticking());
    QVERIFY(other.ticking());
}

QTEST_GUILESS_MAIN(OrderCountdownTest)
#include "test_ordercountdown.moc"
