/*
 * Pins down the rules for an order's status: its label, the actions that may follow it, whether it
 * ends the order, and how a list of open orders is sorted, updated and timed. Order lists are
 * written as id:status strings, turned into orders on the way in and back into strings for
 * comparison. A status is matched by its exact text, so an unknown or differently cased one is its
 * own label, offers no actions, needs no reason and is not final. The tests share only the
 * constant list of known statuses.
 */
#include "orderflow.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using OrderFlow::Action;
using Kind = OrderFlow::Action::Kind;

namespace {

// Orders written as "id:status".
QList<Order> orders(const QStringList &entries)
{
    QList<Order> list;
    for (const QString &entry : entries) {
        Order order;
        // The part before the first colon is the id and all the rest is the status; an entry
        // without a colon gets an empty status.
        order.id = entry.section(u':', 0, 0);
        order.status = entry.section(u':', 1);
        list.append(order);
    }
    return list;
}

// The reverse of orders. It carries only id and status, so a difference in another field goes
// unnoticed; adoptTakesTheWholeFreshCopy compares whole orders for that reason.
QStringList describe(const QList<Order> &list)
{
    QStringList specs;
    for (const Order &order : list)
        specs.append(order.id + u':' + order.status.wire());
    return specs;
}

// A label for a further status makes labelsHoldExactlyTheKnownStatuses fail until the status is
// listed here too.
const QStringList allStatuses{u"submitted"_s, u"accepted"_s, u"preparing"_s, u"ready"_s,
                              u"completed"_s, u"rejected"_s, u"cancelled"_s, u"expired"_s};

} // namespace

class TestOrderFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void label_data();
    void label();
    void labelsHoldExactlyTheKnownStatuses();
    void next_data();
    void next();
    void reasonAndFinality_data();
    void reasonAndFinality();
    void everyDangerActionAsksForAReason();
    void sortActive_data();
    void sortActive();
    void adopt_data();
    void adopt();
    void adoptTakesTheWholeFreshCopy();
    void replySecondsLeft_data();
    void replySecondsLeft();
};

void TestOrderFlow::label_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("expected");

    QTest::newRow("submitted") << u"submitted"_s << u"تازه؛ منتظر پاسخ شما"_s;
    QTest::newRow("accepted") << u"accepted"_s << u"پذیرفته شد"_s;
    QTest::newRow("preparing") << u"preparing"_s << u"در حال آماده‌سازی"_s;
    QTest::newRow("ready") << u"ready"_s << u"آماده تحویل"_s;
    QTest::newRow("completed") << u"completed"_s << u"تحویل شد"_s;
    QTest::newRow("rejected") << u"rejected"_s << u"رد شد"_s;
    QTest::newRow("cancelled") << u"cancelled"_s << u"لغو شد"_s;
    QTest::newRow("expired") << u"expired"_s << u"بی‌پاسخ ماند"_s;
    QTest::newRow("unknown status shown as is") << u"on-hold"_s << u"on-hold"_s;
    QTest::newRow("case matters") << u"Submitted"_s << u"Submitted"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestOrderFlow::label()
{
    QFETCH(QString, status);
    QFETCH(QString, expected);
    QCOMPARE(OrderFlow::label(status), expected);
}

void TestOrderFlow::labelsHoldExactlyTheKnownStatuses()
{
    QStringList keys = OrderFlow::labels().keys();
    QStringList expected = allStatuses;
    // Both lists are sorted because only their contents count, not the order in which the keys
    // come.
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
}

void TestOrderFlow::next_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<Action>>("expected");

    // Shared by the accepted, preparing and ready rows, where it comes last. A submitted order is
    // offered rejection instead.
    const Action cancel{u"cancelled"_s, u"لغو"_s, Kind::danger};
    QTest::newRow("submitted") << u"submitted"_s
                               << QList<Action>{
                                      {u"accepted"_s, u"پذیرفتن"_s, Kind::primary},
                                      {u"rejected"_s, u"رد کردن"_s, Kind::danger},
                                  };
    // There are two ways forward: preparing is the primary one and the shortcut to ready is plain.
    // Once the order is preparing, the step to ready becomes primary.
    QTest::newRow("accepted may skip preparation")
        << u"accepted"_s
        << QList<Action>{
               {u"preparing"_s, u"شروع آماده‌سازی"_s, Kind::primary},
               {u"ready"_s, u"آماده است"_s, Kind::plain},
               cancel,
           };
    QTest::newRow("preparing") << u"preparing"_s
                               << QList<Action>{
                                      {u"ready"_s, u"آماده است"_s, Kind::primary},
                                      cancel,
                                  };
    QTest::newRow("ready") << u"ready"_s
                           << QList<Action>{
                                  {u"completed"_s, u"تحویل شد"_s, Kind::primary},
                                  cancel,
                              };
    // Four final statuses, an unknown one and one in the wrong case, none of which may offer an
    // action.
    for (const QString &status :
         {u"completed"_s, u"rejected"_s, u"cancelled"_s, u"expired"_s, u"on-hold"_s, u"Ready"_s})
        QTest::newRow(qPrintable(status)) << status << QList<Action>();
    QTest::newRow("empty") << QString() << QList<Action>();
}

void TestOrderFlow::next()
{
    QFETCH(QString, status);
    QFETCH(QList<Action>, expected);
    const QList<Action> actions = OrderFlow::next(status);
    // Has to come before the loop: on a mismatch QCOMPARE returns, so expected is not read past
    // its end.
    QCOMPARE(actions.size(), expected.size());
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i].id(), expected[i].status);
        QCOMPARE(actions[i].label, expected[i].label);
        QCOMPARE(actions[i].kind, expected[i].kind);
    }
}

void TestOrderFlow::reasonAndFinality_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("needsReason");
    QTest::addColumn<bool>("isFinal");

    QTest::newRow("submitted") << u"submitted"_s << false << false;
    QTest::newRow("accepted") << u"accepted"_s << false << false;
    QTest::newRow("preparing") << u"preparing"_s << false << false;
    QTest::newRow("ready") << u"ready"_s << false << false;
    QTest::newRow("completed") << u"completed"_s << false << true;
    // Rejected and cancelled need a reason and are final, while completed and expired are final
    // without one.
    QTest::newRow("rejected") << u"rejected"_s << true << true;
    QTest::newRow("cancelled") << u"cancelled"_s << true << true;
    QTest::newRow("expired") << u"expired"_s << false << true;
    QTest::newRow("case matters") << u"Cancelled"_s << false << false;
    QTest::newRow("unknown") << u"on-hold"_s << false << false;
    QTest::newRow("empty") << QString() << false << false;
}

void TestOrderFlow::reasonAndFinality()
{
    QFETCH(QString, status);
    QFETCH(bool, needsReason);
    QFETCH(bool, isFinal);
    QCOMPARE(OrderFlow::needsReason(status), needsReason);
    QCOMPARE(OrderFlow::isFinal(status), isFinal);
}

void TestOrderFlow::everyDangerActionAsksForAReason()
{
    for (const QString &status : allStatuses) {
        // The comparison works both ways: a danger action must need a reason and an action of
        // another kind must not. From accepted, needsReason has to be true for cancelled and false
        // for preparing and ready.
        for (const Action &action : OrderFlow::next(status))
            QCOMPARE(OrderFlow::needsReason(action.status), action.kind == Kind::danger);
    }
}

void TestOrderFlow::sortActive_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");

    // X and Z are waiting and move up, with X still before Z; W and Y follow in the order they
    // came. This needs a stable sort.
    QTest::newRow("waiting first, server order kept")
        << QStringList{u"W:accepted"_s, u"X:submitted"_s, u"Y:ready"_s, u"Z:submitted"_s}
        << QStringList{u"X:submitted"_s, u"Z:submitted"_s, u"W:accepted"_s, u"Y:ready"_s};
    QTest::newRow("no other key") << QStringList{u"B:ready"_s, u"A:accepted"_s, u"C:preparing"_s}
                                  << QStringList{u"B:ready"_s, u"A:accepted"_s, u"C:preparing"_s};
    QTest::newRow("empty") << QStringList() << QStringList();
}

void TestOrderFlow::sortActive()
{
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(OrderFlow::sortActive(orders(input))), expected);
}

// adopt puts the fresh order in place of each entry with the same id, or drops those entries if
// the new status is final, and leaves the list in the order of sortActive.
void TestOrderFlow::adopt_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QStringList>("into");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("replaced in place")
        << u"Y:ready"_s << QStringList{u"X:submitted"_s, u"Y:accepted"_s}
        << QStringList{u"X:submitted"_s, u"Y:ready"_s};
    // A is no longer submitted once replaced, so it loses its place to B, which still is.
    QTest::newRow("accepted moves behind the waiting")
        << u"A:accepted"_s << QStringList{u"A:submitted"_s, u"B:submitted"_s}
        << QStringList{u"B:submitted"_s, u"A:accepted"_s};
    QTest::newRow("final status removes it")
        << u"Y:rejected"_s << QStringList{u"X:submitted"_s, u"Y:submitted"_s}
        << QStringList{u"X:submitted"_s};
    // Entries with the same id are not merged: two go in and two updated ones come out.
    QTest::newRow("every copy is replaced")
        << u"Y:preparing"_s << QStringList{u"Y:accepted"_s, u"X:ready"_s, u"Y:accepted"_s}
        << QStringList{u"Y:preparing"_s, u"X:ready"_s, u"Y:preparing"_s};
    QTest::newRow("every copy is removed")
        << u"Y:completed"_s << QStringList{u"Y:ready"_s, u"X:ready"_s, u"Y:ready"_s}
        << QStringList{u"X:ready"_s};
    // Q matches no entry and is left out, though its status is an open one. The sort takes place
    // all the same and lifts X above W.
    QTest::newRow("unknown order not added, list re-sorted")
        << u"Q:ready"_s << QStringList{u"W:accepted"_s, u"X:submitted"_s}
        << QStringList{u"X:submitted"_s, u"W:accepted"_s};
    QTest::newRow("empty list") << u"Q:submitted"_s << QStringList() << QStringList();
}

void TestOrderFlow::adopt()
{
    QFETCH(QString, fresh);
    QFETCH(QStringList, into);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(OrderFlow::adopt(orders({fresh}).first(), orders(into))), expected);
}

void TestOrderFlow::adoptTakesTheWholeFreshCopy()
{
    Order stale;
    stale.id = u"A"_s;
    stale.status = u"submitted"_s;
    stale.note = u"old note"_s;
    Order fresh = stale;
    // The copies differ in status, note and updated. Taking over the status alone would satisfy
    // adopt but fail here.
    fresh.status = u"accepted"_s;
    fresh.note = u"new note"_s;
    fresh.updated = 1710880000;

    const QList<Order> merged = OrderFlow::adopt(fresh, {stale});
    QCOMPARE(merged.size(), 1);
    QVERIFY(merged.first() == fresh);
}

void TestOrderFlow::replySecondsLeft_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<double>("replyBy");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("skew");
    QTest::addColumn<qint64>("expected");

    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const QString waiting = u"submitted"_s;

    QTest::newRow("ten seconds") << waiting << 60.0 << 50.0 << 0.0 << qint64(10);
    // Skew is how far the server clock runs ahead and is added to now: 60 - (50 + 5) leaves 5. In
    // the next row 60 - (50 - 5) leaves 15.
    QTest::newRow("server clock ahead") << waiting << 60.0 << 50.0 << 5.0 << qint64(5);
    QTest::newRow("server clock behind") << waiting << 60.0 << 50.0 << -5.0 << qint64(15);
    // 10.5 seconds become 11, while 10.4 in the next row become 10.
    QTest::newRow("half goes up") << waiting << 60.5 << 50.0 << 0.0 << qint64(11);
    QTest::newRow("below half goes down") << waiting << 60.4 << 50.0 << 0.0 << qint64(10);
    QTest::newRow("exactly due") << waiting << 60.0 << 60.0 << 0.0 << qint64(0);
    QTest::newRow("past due is zero, not negative") << waiting << 60.0 << 61.0 << 0.0 << qint64(0);
    // 550 seconds remain by the clock, but an accepted order no longer waits for a reply.
    QTest::newRow("not waiting") << u"accepted"_s << 600.0 << 50.0 << 0.0 << qint64(0);
    QTest::newRow("real instants") << waiting << 1710880200.0 << 1710880019.7 << 0.0 << qint64(180);
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these inputs
    // need answers of their own: 0 for NaN and infinity, and the largest qint64 for a finite
    // deadline too far away.
    QTest::newRow("deadline not a number") << waiting << nan << 50.0 << 0.0 << qint64(0);
    QTest::newRow("skew not a number") << waiting << 60.0 << 50.0 << nan << qint64(0);
    QTest::newRow("deadline infinite") << waiting << inf << 50.0 << 0.0 << qint64(0);
    QTest::newRow("deadline beyond 64 bits")
        << waiting << 1e300 << 50.0 << 0.0 << std::numeric_limits<qint64>::max();
}

void TestOrderFlow::replySecondsLeft()
{
    QFETCH(QString, status);
    QFETCH(double, replyBy);
    QFETCH(double, now);
    QFETCH(double, skew);
    QFETCH(qint64, expected);

    Order order;
    order.id = u"A"_s;
    order.status = status;
    order.replyBy = replyBy;
    QCOMPARE(OrderFlow::replySecondsLeft(order, now, skew), expected);
}

QTEST_GUILESS_MAIN(TestOrderFlow)
#include "test_orderflow.moc"
