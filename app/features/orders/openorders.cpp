/*
 * Keeps the chosen place's open orders up to date and sends the user's answers to the server. A
 * timer started by start() runs poll(); a good reply goes to applyPoll(), which tells the
 * reminders and notifications and then updates the list, or holds it back while the layout is
 * held. An answer goes from act() through the deadline and reason checks to sendTask(), which
 * takes over the order the server returns and polls again. Results that arrive after a wait are
 * checked against tickets: one for the place, and one for the answers adopted meanwhile. clear()
 * empties all this when the place is left.
 */
#include "features/orders/openorders.h"

#include "applogging.h"
#include "fa.h"
#include "features/orders/kitchenticket.h"
#include "features/orders/notifications.h"
#include "features/orders/ordersentence.h"
#include "features/orders/ordertexts.h"
#include "models/recordroles.h"
#include "platform/clock.h"
#include "platform/ticketprinter.h"
#include "reasontext.h"
#include "session/messages.h"
#include "session/placecontext.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool isSubmitted(const Order &order)
{
    return order.status == OrderStatus::Kind::Submitted;
}

// The orders waiting for an answer, in list order.
QList<Order> waitingAmong(const QList<Order> &orders)
{
    QList<Order> submitted;
    std::copy_if(orders.cbegin(), orders.cend(), std::back_inserter(submitted), isSubmitted);
    return submitted;
}

QString bannerSuffix()
{
    return u" سفارش تازه منتظر پاسخ است — دیدن سفارش‌ها"_s;
}

} // namespace

OpenOrders::OpenOrders(PlaceContext &context, Notifications &notifications, Clock &clock,
                       TicketPrinter &printer, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_notifications(notifications)
    , m_clock(clock)
    , m_printer(printer)
    , m_countdownClock(clock)
    , m_reminders(clock, m_countdownClock,
                  {.remind = [&notifications](const Order &order) { notifications.remind(order); },
                   .expired =
                       [this, &notifications](const Order &order) {
                           // An order that runs out is both notified and announced in the panel; a
                           // reminder goes to the notifications alone.
                           notifications.expired(order);
                           announce(OrderSentence::expired(order));
                       }})
    , m_active(RecordRoles::orderKey,
               RecordRoles::order([this](const QString &id) { return isBusy(id); }))
{
}

void OpenOrders::setActive(const QList<Order> &orders)
{
    if (active() == orders)
        return;
    // The reminders are told here because showActive() doesn't do it. applyPoll() tells them
    // itself, earlier, and therefore calls showActive() directly.
    m_reminders.follow(waitingAmong(orders));
    showActive(orders);
}

void OpenOrders::showActive(const QList<Order> &orders)
{
    // Whatever a held poll brought is older than this.
    m_heldBack.reset();
    m_active.apply(orders);
    Q_EMIT activeChanged();
}

void OpenOrders::holdLayout(bool held)
{
    if (m_layoutHeld == held)
        return;
    m_layoutHeld = held;
    // std::exchange() moves the list out into a temporary before the call. showActive() resets
    // m_heldBack first, so a reference to the list inside it would dangle before it was applied.
    if (!held && m_heldBack)
        showActive(*std::exchange(m_heldBack, std::nullopt));
}

int OpenOrders::waiting() const
{
    return int(std::count_if(active().cbegin(), active().cend(), isSubmitted));
}

QString OpenOrders::lastUpdate() const
{
    const std::optional<double> applied = m_connection.lastApplied();
    return applied ? OrderTexts::lastUpdatePrefix() + Fa::clock(*applied) : QString();
}

QString OpenOrders::newOrderBanner() const
{
    return Fa::number(waiting()) + bannerSuffix();
}

void OpenOrders::setBusy(const QString &orderID, bool busy)
{
    if (m_busy.contains(orderID) == busy)
        return;
    if (busy)
        m_busy.insert(orderID);
    else
        m_busy.remove(orderID);
    // Being busy is not part of the order but is asked through the callback given to the model in
    // the constructor, so the unchanged order has to be touched for its row to be read again.
    m_active.touch(orderID);
    Q_EMIT orderBusyChanged(orderID);
    Q_EMIT busyChanged();
}

void OpenOrders::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    Q_EMIT offlineChanged();
}

void OpenOrders::announce(const QString &text)
{
    // The text is emptied and signalled first, so that announcing the same words twice in a row
    // still counts as a change. An empty text stops there and only clears.
    m_announcement.clear();
    Q_EMIT announcementChanged();
    if (text.isEmpty())
        return;
    m_announcement = text;
    Q_EMIT announcementChanged();
}

// Compares the waiting orders with the newest list known, held back or shown, so it has to run
// before that list is replaced. If A and B are known and A and C wait, unknown starts as A and C,
// the walk removes A, and C is left as news. New orders come before the news that the connection
// is back; with neither, the result is empty.
QString OpenOrders::pollNews(const QList<Order> &waiting, bool wasOffline) const
{
    // The first poll of a place shows what waits; only later ones bring news.
    if (m_loaded && !waiting.isEmpty()) {
        // Few orders wait among many open ones: the waiting ones are looked
        // up, not every open one.
        QSet<QString> unknown;
        for (const Order &order : waiting)
            unknown.insert(order.id);
        for (const Order &order : m_heldBack ? *m_heldBack : active()) {
            if (unknown.remove(order.id) && unknown.isEmpty())
                break;
        }
        // Collected by walking the waiting orders again, because a QSet has no order and the news
        // should follow the list.
        QList<Order> fresh;
        for (const Order &order : waiting) {
            if (unknown.contains(order.id))
                fresh.append(order);
        }
        const std::optional<Panel> &place = m_context.place();
        if (!fresh.isEmpty())
            return OrderSentence::arrived(fresh, place ? place->title : QString());
    }
    return wasOffline ? OrderTexts::connectionBack() : QString();
}

void OpenOrders::setLoaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

void OpenOrders::start()
{
    // A second call must not add a second timer. The timer goes on after clear(); poll() returns
    // at once while there is no place to ask about.
    if (m_started)
        return;
    m_started = true;
    // On Linux a timer keeps its pace while the window is hidden, so no
    // activity token is needed to keep the poll running.
    m_clock.repeat(5s, this, [this] { poll(); });
}

QCoro::Task<> OpenOrders::poll()
{
    // A poll still out for an earlier place holds nothing up: its result
    // is dropped when it lands.
    const bool polling = m_pollOut && m_pollOut->isCurrent();
    const std::optional<PlaceCall> call = m_context.call();
    if (!m_watching || !call || polling)
        co_return;
    // Marks the poll in flight, so that a reply slower than the timer doesn't lead to a second
    // request for the same place.
    m_pollOut = call->ticket;
    // Taken before the request goes out. sendTask() advances these actions when it adopts an
    // order, so a list asked for earlier can be recognised below and doesn't put the old status
    // back.
    const PlaceScope::Ticket actions = m_context.actions().ticket();

    const APIResult<OrdersReply> reply = co_await call->client->orders(call->placeID, false);
    // Checked before m_pollOut is reset: if the place has changed, m_pollOut may already belong to
    // the new place's poll.
    if (!call->isCurrent())
        co_return;
    m_pollOut.reset();

    if (!reply) {
        const APIError &error = reply.error();
        const QByteArray place = call->placeID.toUtf8();
        // A status from 1 to 499 means that the server replied and refused, as with 403; it is
        // reported and the panel doesn't go offline. Anything else, such as 503, counts as the
        // server being out of reach.
        if (error.status >= 1 && error.status <= 499) {
            qCInfo(lcOrders, "poll refused place=%s status=%d", place.constData(), error.status);
            m_context.report(error, call->ticket);
        } else {
            // Only the first failure in a row is announced; setOffline() below keeps the following
            // ones quiet.
            if (!m_offline) {
                qCInfo(lcOrders, "poll failed place=%s status=%d", place.constData(), error.status);
                announce(OrderTexts::offline());
            } else {
                qCDebug(lcOrders, "poll failed place=%s status=%d", place.constData(),
                        error.status);
            }
            setOffline(true);
            m_notifications.connectionLost();
            // connectionLost() is called at each such failure, but the outage is told only when
            // the connection watch says that it has begun.
            if (m_connection.failed(m_clock.now()) == ConnectionWatch::Notice::lost) {
                qCInfo(lcOrders, "outage started place=%s", place.constData());
                m_notifications.tellOutage();
            }
        }
        co_return;
    }
    // Comes after the error handling, so a failure counts even if an answer was adopted meanwhile.
    // A good reply that was overtaken is dropped whole, and a later poll brings the list.
    if (!actions.isCurrent())
        co_return;
    applyPoll(*reply);
}

void OpenOrders::applyPoll(const OrdersReply &reply)
{
    // With a server time of 1000 and a local time of 990 the skew is 10. It is set before the
    // reminders get the new list, because they count on this clock.
    if (reply.serverTime)
        m_countdownClock.setSkew(*reply.serverTime - m_clock.now());
    const QList<Order> orders = OrderFlow::sortActive(reply.items);
    const QList<Order> waiting = waitingAmong(orders);
    // A held list is newer than the one on screen, so it is the one to compare with: a poll equal
    // to it changes nothing, even though the screen still shows the older orders.
    const bool changed = m_heldBack.value_or(active()) != orders;
    // Worked out while m_loaded, m_offline and the known list are still as they were before this
    // poll, and announced only at the end.
    const QString news = pollNews(waiting, m_offline);
    const QByteArray place = m_context.placeID().value_or(QString()).toUtf8();
    qCDebug(lcOrders, "poll applied place=%s orders=%lld waiting=%lld changed=%d",
            place.constData(), qlonglong(orders.size()), qlonglong(waiting.size()), changed);
    if (m_offline)
        qCInfo(lcOrders, "poll back place=%s", place.constData());
    // The desktop is told everything first, in its usual order (reminders,
    // the connection, new orders), and the list and the screen take the poll
    // after: their update of a long list takes longer than the telling, and a
    // new order's notification should not wait for it.
    if (changed)
        m_reminders.follow(waiting);
    if (m_connection.applied(m_clock.now()) == ConnectionWatch::Notice::back) {
        qCInfo(lcOrders, "outage ended place=%s", place.constData());
        m_notifications.tellReconnected();
    }
    // Runs for an unchanged list too, since a failed poll in between may have told the alerts that
    // the connection was lost.
    m_notifications.observe(waiting);
    // Only the newest list is held. A later poll that differs replaces it, and holdLayout(false)
    // shows the last one.
    if (changed && m_layoutHeld)
        m_heldBack = orders;
    else if (changed)
        showActive(orders);
    setOffline(false);
    setLoaded(true);
    Q_EMIT lastUpdateChanged();
    if (!news.isEmpty())
        announce(news);
}

std::optional<Order> OpenOrders::findOrder(const QString &orderID) const
{
    for (const Order &order : active()) {
        if (order.id == orderID)
            return order;
    }
    return std::nullopt;
}

void OpenOrders::act(const QString &orderID, const OrderStatus &status)
{
    if (const std::optional<Order> order = findOrder(orderID))
        act(*order, status.kind());
}

void OpenOrders::act(const Order &order, OrderStatus::Kind status)
{
    // Only a step that OrderFlow::next() offers from the order's present status is taken. Any
    // other status asked for is ignored without a message.
    for (const OrderFlow::Action &action : OrderFlow::next(order.status)) {
        if (action.status == status) {
            act(order, action);
            return;
        }
    }
}

void OpenOrders::act(const Order &order, const OrderFlow::Action &action)
{
    // The card stops offering answers at the deadline; a press that was
    // already on its way must not send one either.
    if (m_countdownClock.pastDeadline(order)) {
        qCInfo(lcOrders, "answer too late order=%s number=%s", qUtf8Printable(order.id),
               qUtf8Printable(order.number));
        m_context.messages().show(OrderTexts::noLongerWaiting());
        return;
    }
    if (OrderFlow::needsReason(action.status)) {
        // Nothing is sent yet: the request keeps the order and the action until sendReason() or
        // dismissReason(). Its id is new each time, so two requests about the same order can be
        // told apart.
        m_reasonRequest = ReasonRequest{QUuid::createUuid(), order, action};
        Q_EMIT reasonRequestChanged();
        return;
    }
    send(order, action.status, std::nullopt);
}

void OpenOrders::print(const Order &order)
{
    const std::optional<Panel> &place = m_context.place();
    m_printer.print(KitchenTicket::layout(order, place ? place->title : QString()));
}

void OpenOrders::sendReason(const QString &reason)
{
    if (!m_reasonRequest || !canSendReason(reason))
        return;
    // Copied because dismissReason() empties m_reasonRequest. Closing the request before sending
    // also means that a second press finds none and sends nothing.
    const ReasonRequest request = *m_reasonRequest;
    dismissReason();
    send(request.order, request.action.status, reason.trimmed());
}

void OpenOrders::dismissReason()
{
    if (!m_reasonRequest)
        return;
    m_reasonRequest.reset();
    Q_EMIT reasonRequestChanged();
}

ReasonRequestView OpenOrders::reasonRequestView() const
{
    if (!m_reasonRequest)
        return {};
    return ReasonRequestView::of(m_reasonRequest->id, m_reasonRequest->order,
                                 m_reasonRequest->action);
}

QString OpenOrders::limitReason(const QString &reason)
{
    // Counts graphemes and not UTF-16 units, so an emoji built from several code points counts as
    // one and isn't cut in half. With a limit of 3, "abcd" meets its third boundary at position 3
    // and becomes "abc". A shorter text runs out of boundaries first and comes back whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, reason);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == reasonLimit)
            return reason.left(graphemes.position());
    }
    return reason;
}

bool OpenOrders::canSendReason(const QString &reason)
{
    return !ReasonText::isBlank(reason);
}

void OpenOrders::send(const Order &order, const OrderStatus &status,
                      const std::optional<QString> &reason)
{
    std::optional<PlaceCall> call = m_context.call();
    if (!call)
        return;
    // Marked before the request goes out. sendTask() takes the mark off after success or failure,
    // and clear() does so when the place is left.
    setBusy(order.id, true);
    qCDebug(lcOrders).noquote().nospace()
        << "answer sending order=" << order.id << " number=" << order.number << " to=" << status
        << " reason=" << (reason ? "yes" : "no");
    sendTask(std::move(*call), order, status, reason);
}

// The parameters are taken by value because the coroutine outlives send(), which doesn't wait for
// it; references to the caller's objects could dangle after the first wait.
QCoro::Task<> OpenOrders::sendTask(PlaceCall call, Order order, OrderStatus status,
                                   std::optional<QString> reason)
{
    // The status the user was answering is sent along with the new one, and a 409 reply can carry
    // the order as it stands now.
    const APIResult<Order> result =
        co_await call.client->setStatus(order.id, status, order.status, reason);
    if (result) {
        qCInfo(lcOrders).noquote().nospace()
            << "answer sent order=" << order.id << " number=" << order.number << " to=" << status;
    } else {
        qCInfo(lcOrders).noquote().nospace()
            << "answer refused order=" << order.id << " number=" << order.number << " to=" << status
            << " status=" << result.error().status;
    }
    // Leaving the place dropped every answer in flight with it.
    if (!call.isCurrent())
        co_return;

    // Success and a 409 that carries an order both yield the server's latest state and are adopted
    // alike. Any other error, or a 409 without an order, leaves the list as it was and is
    // reported.
    const std::optional<Order> adopted =
        result ? std::optional(*result)
               : (result.error().status == 409 ? result.error().order : std::nullopt);
    if (!adopted) {
        setBusy(order.id, false);
        m_context.report(result.error(), call.ticket);
        co_return;
    }
    setActive(OrderFlow::adopt(*adopted, active()));
    // From here on, replies to polls that were sent before this point are dropped by poll(), as
    // they may still show the order with its old status.
    m_context.actions().advance();
    // A refused answer is told by the message below, which is announced too.
    if (result)
        announce(OrderSentence::answered(*adopted));
    if (!result) {
        const bool expired = adopted->status == OrderStatus::Kind::Expired;
        // An order that expired meanwhile gets the same message as a press after the deadline; any
        // other status means that someone else changed it.
        m_context.messages().show(expired ? OrderTexts::noLongerWaiting()
                                          : OrderTexts::orderChangedElsewhere());
    }
    co_await poll();
    // The place may have been left during the poll. clear() has then emptied m_busy, and removing
    // the mark here could hit a new answer to the same order after a return to the place.
    if (call.isCurrent())
        setBusy(order.id, false);
}

qint64 OpenOrders::secondsLeft(const QString &orderID) const
{
    const std::optional<Order> order = findOrder(orderID);
    // An id that is not among the open orders gives 0.
    return order ? m_countdownClock.secondsLeft(*order) : 0;
}

void OpenOrders::clear()
{
    // Set directly and not through holdLayout(false), which would first show the held list of the
    // place being left.
    m_layoutHeld = false;
    setActive({});
    if (!m_busy.isEmpty()) {
        // Emptied before the signals, so that a listener asking about an order finds it no longer
        // busy. The copy keeps the ids that have to be signalled.
        const QSet<QString> wasBusy = std::exchange(m_busy, {});
        for (const QString &id : wasBusy)
            Q_EMIT orderBusyChanged(id);
        Q_EMIT busyChanged();
    }
    setOffline(false);
    setLoaded(false);
    m_connection.reset();
    Q_EMIT lastUpdateChanged();
    dismissReason();
    // An empty text removes the last announcement, so that it doesn't carry over to the next
    // place.
    announce({});
    m_notifications.clear();
}
