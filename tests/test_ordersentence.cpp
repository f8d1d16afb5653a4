// The sentence a screen reader speaks for an order card, the time left in
// words, and what is announced as it happens.

#include "fa.h"
#include "features/orders/ordersentence.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The rows spell out whole sentences, so the order of the parts, the commas and the Persian digits
// are checked along with the words. A change of wording needs the same change here.
class OrderSentenceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timeLeft_data();
    void timeLeft();
    void order_data();
    void order();
    void linesBeyondThoseShownAreCounted();
    void reportOrderReadsAsAnOpenOne();
    void announcements_data();
    void announcements();
};

void OrderSentenceTest::timeLeft_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("spoken");

    // Zero and below give the same sentence, so a deadline already past is not spoken as a
    // negative time.
    QTest::newRow("none") << qint64(0) << u"مهلت پاسخ تمام شد"_s;
    QTest::newRow("past") << qint64(-5) << u"مهلت پاسخ تمام شد"_s;
    QTest::newRow("seconds") << qint64(21) << u"۲۱ ثانیه تا پایان مهلت"_s;
    QTest::newRow("whole minutes") << qint64(120) << u"۲ دقیقه تا پایان مهلت"_s;
    QTest::newRow("minutes and seconds") << qint64(125) << u"۲ دقیقه و ۵ ثانیه تا پایان مهلت"_s;
    // 3725 is 1 * 3600 + 2 * 60 + 5. Parts that are zero are left out, so 7200 in the next row
    // gives hours alone.
    QTest::newRow("over an hour") << qint64(3725) << u"۱ ساعت و ۲ دقیقه و ۵ ثانیه تا پایان مهلت"_s;
    QTest::newRow("whole hours") << qint64(7200) << u"۲ ساعت تا پایان مهلت"_s;
}

void OrderSentenceTest::timeLeft()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, spoken);
    QCOMPARE(OrderSentence::timeLeft(seconds), spoken);
}

namespace {

OrderItem item(const QString &name, qint64 qty, qint64 lineTotal)
{
    // The unit price is worked out from the line total, 50000 / 2 = 25000 for example, by integer
    // division, so qty must not be 0.
    return {.id = name, .name = name, .qty = qty, .price = lineTotal / qty, .lineTotal = lineTotal};
}

} // namespace

void OrderSentenceTest::order_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("spoken");

    const double created = 1800000000;
    // Built with Fa::clock, so the rows do not fix how that function writes the time.
    const QString at = u"ثبت در "_s + Fa::clock(created);

    // The other orders below are copies of this one with some fields changed. The parts are spoken
    // as number, customer, status, time, lines and total.
    Order waiting;
    waiting.number = u"226"_s;
    waiting.status = u"submitted"_s;
    waiting.items = {item(u"آمریکانو"_s, 1, 70000)};
    waiting.total = 70000;
    waiting.customer = u"کاوه مرادی"_s;
    waiting.created = created;
    QTest::newRow("waiting") << waiting
                             << u"سفارش ۲۲۶، کاوه مرادی، تازه؛ منتظر پاسخ شما، "_s + at +
                                    u"، ۱ آمریکانو ۷۰٬۰۰۰ تومان، جمع ۷۰٬۰۰۰ تومان"_s;

    Order accepted = waiting;
    accepted.status = u"accepted"_s;
    // Without a customer the part vanishes along with its comma. The note comes last, and its tags
    // stay plain characters.
    accepted.customer.clear();
    accepted.note = u"<b>بدون شکر</b>"_s;
    QTest::newRow("accepted, no customer, a note kept as typed")
        << accepted
        << u"سفارش ۲۲۶، پذیرفته شد، "_s + at +
               u"، ۱ آمریکانو ۷۰٬۰۰۰ تومان، جمع ۷۰٬۰۰۰ تومان، یادداشت مشتری: <b>بدون شکر</b>"_s;

    Order many = waiting;
    many.status = u"ready"_s;
    // Each line is spoken with its line total and not its unit price: 50,000 for the first, not
    // 25,000.
    many.items = {item(u"چای"_s, 2, 50000), item(u"کیک"_s, 1, 90000)};
    many.total = 140000;
    QTest::newRow("ready, many lines")
        << many
        << u"سفارش ۲۲۶، کاوه مرادی، آماده تحویل، "_s + at +
               u"، ۲ چای ۵۰٬۰۰۰ تومان، ۱ کیک ۹۰٬۰۰۰ تومان، جمع ۱۴۰٬۰۰۰ تومان"_s;

    Order cancelled = waiting;
    cancelled.status = u"cancelled"_s;
    // With a created time of 0 the time is left out. The reason comes from the event that has the
    // order's own status, and is spoken right after that status.
    cancelled.created = 0;
    OrderEvent cancelledEvent;
    cancelledEvent.status = u"cancelled"_s;
    cancelledEvent.reason = u"تمام شده"_s;
    cancelled.events = {cancelledEvent};
    QTest::newRow("cancelled with a reason, no time")
        << cancelled
        << u"سفارش ۲۲۶، کاوه مرادی، لغو شد، دلیل: تمام شده، ۱ آمریکانو ۷۰٬۰۰۰ تومان، جمع ۷۰٬۰۰۰ "
           u"تومان"_s;
}

void OrderSentenceTest::order()
{
    QFETCH(Order, order);
    QFETCH(QString, spoken);
    QCOMPARE(OrderSentence::of(order), spoken);
}

void OrderSentenceTest::linesBeyondThoseShownAreCounted()
{
    Order huge;
    huge.number = u"9"_s;
    huge.status = u"accepted"_s;
    huge.total = 103000;
    // The first 100 lines are spoken and the other 3 only counted, while the total is still that
    // of the whole order.
    for (int i = 0; i < 103; ++i)
        huge.items.append(item(u"چای"_s, 1, 1000));
    const QString spoken = OrderSentence::of(huge);
    QCOMPARE(spoken.count(u"۱ چای ۱٬۰۰۰ تومان"_s), 100);
    QVERIFY2(spoken.endsWith(u"۱ چای ۱٬۰۰۰ تومان، و ۳ قلم دیگر، جمع ۱۰۳٬۰۰۰ تومان"_s),
             qPrintable(spoken.right(80)));
}

void OrderSentenceTest::reportOrderReadsAsAnOpenOne()
{
    SalesOrder report;
    report.number = u"31"_s;
    report.status = u"completed"_s;
    report.customer = u"Sara"_s;
    report.total = 50000;
    // This line sets no id or price; the sentence needs only name, quantity and line total.
    report.items = {{.name = u"چای"_s, .qty = 2, .lineTotal = 50000}};
    QCOMPARE(OrderSentence::of(report),
             u"سفارش ۳۱، Sara، تحویل شد، ۲ چای ۵۰٬۰۰۰ تومان، جمع ۵۰٬۰۰۰ تومان"_s);
}

void OrderSentenceTest::announcements_data()
{
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("expected");

    Order one;
    one.number = u"231"_s;
    one.status = u"submitted"_s;
    one.items = {item(u"آمریکانو"_s, 1, 70000)};
    Order four = one;
    // One line more than an announcement names: the first three are spoken, without prices, and
    // the fourth is counted.
    four.items = {item(u"چای"_s, 2, 50000), item(u"کیک"_s, 1, 90000), item(u"آب"_s, 3, 30000),
                  item(u"قهوه"_s, 1, 80000)};
    Order accepted = one;
    accepted.status = u"accepted"_s;

    // The sentences are made while the table is filled, so one test can cover three functions that
    // take different arguments.
    QTest::newRow("one new order") << OrderSentence::arrived({one}, u"کافه باران"_s)
                                   << u"سفارش تازه ۲۳۱ از کافه باران، ۱ آمریکانو"_s;
    QTest::newRow("one new order, its first lines")
        << OrderSentence::arrived({four}, u"کافه باران"_s)
        << u"سفارش تازه ۲۳۱ از کافه باران، ۲ چای، ۱ کیک، ۳ آب، و ۱ قلم دیگر"_s;
    // From two orders on, a count replaces the numbers and lines.
    QTest::newRow("several new orders")
        << OrderSentence::arrived({one, four}, u"کافه باران"_s) << u"۲ سفارش تازه از کافه باران"_s;
    QTest::newRow("no place title")
        << OrderSentence::arrived({one}, {}) << u"سفارش تازه ۲۳۱، ۱ آمریکانو"_s;
    QTest::newRow("none") << OrderSentence::arrived({}, u"کافه باران"_s) << QString();
    QTest::newRow("answered") << OrderSentence::answered(accepted) << u"سفارش ۲۳۱: پذیرفته شد"_s;
    QTest::newRow("expired") << OrderSentence::expired(one) << u"مهلت پاسخ سفارش ۲۳۱ تمام شد"_s;
}

void OrderSentenceTest::announcements()
{
    QFETCH(QString, told);
    QFETCH(QString, expected);
    QCOMPARE(told, expected);
}

// A core application is enough, as only text is made. The moc include after it is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(OrderSentenceTest)
#include "test_ordersentence.moc"
