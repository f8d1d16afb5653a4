/*
 * Plays scripted lives of an OrderWatch and compares the notice after each poll with the one
 * expected. A row is a list of steps, namely polls of the submitted ids, resets and lost
 * connections, all played on one watch, so a verdict depends on the steps before it. While the
 * watch is recovering, a poll gives at most a count of the waiting orders; after that, polls list
 * the new ids.
 */
#include "orderwatch.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Notice = OrderWatch::Notice;

namespace {

// Puts a notice into words for the failure message, so that a failed step shows both verdicts.
QString describe(const Notice &notice)
{
    if (const auto *fresh = std::get_if<OrderWatch::Fresh>(&notice))
        return u"fresh ["_s + fresh->ids.join(u", ") + u']';
    if (const auto *waiting = std::get_if<OrderWatch::Waiting>(&notice))
        return u"waiting "_s + QString::number(waiting->count);
    return u"none"_s;
}

// One step of a watch's life and, for an observation, the verdict expected.
struct Step {
    enum class Kind { observe, reset, connectionLost };
    Kind kind;
    QStringList submitted;
    Notice expected = OrderWatch::None{};
};
using Steps = QList<Step>;

Step poll(const QStringList &submitted, const Notice &expected)
{
    return {Step::Kind::observe, submitted, expected};
}

// `expected` keeps its default in these two steps and is not looked at, since only a poll returns
// a notice.
const Step reset{Step::Kind::reset, {}};
const Step connectionLost{Step::Kind::connectionLost, {}};

Notice fresh(const QStringList &ids)
{
    return OrderWatch::Fresh{ids};
}

Notice waiting(qsizetype count)
{
    return OrderWatch::Waiting{count};
}

const Notice none = OrderWatch::None{};

} // namespace

class TestOrderWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void observe_data();
    void observe();
};

void TestOrderWatch::observe_data()
{
    QTest::addColumn<Steps>("steps");

    const QString a = u"a"_s, b = u"b"_s, c = u"c"_s, x = u"x"_s, y = u"y"_s;

    QTest::newRow("first poll summarises, later ones list the new")
        << Steps{poll({a, b}, waiting(2)), poll({a, b}, none), poll({a, b, c}, fresh({c}))};
    // A poll without orders counts as the first one, so `a` is then fresh and not summarised as
    // waiting(1).
    QTest::newRow("empty first poll still ends recovery")
        << Steps{poll({}, none), poll({a}, fresh({a}))};
    QTest::newRow("new ids in the order given")
        << Steps{poll({}, none), poll({x, y}, fresh({x, y}))};
    // The poll with `b` alone makes the watch forget `a`; when both are listed again, `a` is fresh
    // and `b` is not.
    QTest::newRow("an order that stopped waiting and came back is new") << Steps{
        poll({}, none), poll({a, b}, fresh({a, b})), poll({b}, none), poll({a, b}, fresh({a}))};
    QTest::newRow("after a lost connection, known orders are not new")
        << Steps{poll({}, none), poll({a}, fresh({a})), connectionLost, poll({a}, none),
                 poll({a, c}, fresh({c}))};
    // Only `c` is new, but the count takes in `a` as well, hence 2. In the row before, nothing was
    // new and no count came.
    QTest::newRow("after a lost connection, new orders are summarised with all waiting")
        << Steps{poll({}, none), poll({a}, fresh({a})), connectionLost, poll({a, c}, waiting(2))};
    QTest::newRow("after a reset, every waiting order is summarised")
        << Steps{poll({}, none), poll({a}, fresh({a})), reset, poll({a}, waiting(1)),
                 poll({a, b}, fresh({b}))};
    // Duplicates fall away in both kinds of notice: a, a, b is listed as a and b, and c, c counts
    // as 1.
    QTest::newRow("an id listed twice is one order")
        << Steps{poll({}, none), poll({a, a, b}, fresh({a, b})), reset, poll({c, c}, waiting(1))};
}

void TestOrderWatch::observe()
{
    QFETCH(Steps, steps);

    OrderWatch watch;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        switch (step.kind) {
        case Step::Kind::observe: {
            const Notice notice = watch.observe(step.submitted);
            const QString context = u"step %1: %2, expected %3"_s.arg(i + 1).arg(
                describe(notice), describe(step.expected));
            QVERIFY2(notice == step.expected, qPrintable(context));
            // One poll ends the recovery whatever its notice was, even none.
            QVERIFY(!watch.recovering);
            break;
        }
        case Step::Kind::reset:
            watch.reset();
            break;
        case Step::Kind::connectionLost:
            watch.connectionLost();
            break;
        }
    }
}

QTEST_GUILESS_MAIN(TestOrderWatch)
#include "test_orderwatch.moc"
