// Applying a poll of 200 open orders to the store (reading, ordering, the
// order watch, the list model's row-by-row update and the badge) against
// reading the same reply into records alone. Target: at most twice the cost.

#include "../tests/fakes/fakeplatform.h"
#include "figure.h"
#include "platform/allocatortuning.h"
#include "records.h"
#include "replybody.h"
#include "samplereply.h"
#include "session/store.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int orderCount = 200;
constexpr int runs = 41;

// As the client reads a poll's reply.
OrdersReply read(const QByteArray &body)
{
    return readReplyBody<OrdersReply>(body).value();
}

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);

    // Two replies that differ as consecutive polls do: statuses move on.
    const QByteArray replies[] = {Sample::ordersReplyJson(orderCount, 0),
                                  Sample::ordersReplyJson(orderCount, 1)};

    MemoryPreferences preferences;
    FakeNotifier notifier;
    FakeBadge badge;
    FakeSoundPlayer sound;
    ManualClock clock;
    MemoryAutostart autostart;
    FakeTicketPrinter ticketPrinter;
    Store store(
        StoreServices{preferences, notifier, badge, sound, clock, autostart, ticketPrinter, {}});

    int turn = 0;
    qsizetype readCount = 0;
    const double readOnly = Sample::medianMilliseconds(
        runs, [&] { readCount += read(replies[turn++ % 2]).items.size(); });
    const double readAndApply = Sample::medianMilliseconds(
        runs, [&] { store.orders()->applyPoll(read(replies[turn++ % 2])); });

    if (readCount != qsizetype(runs) * orderCount ||
        store.orders()->active().size() != orderCount) {
        std::fprintf(stderr, "the sample replies did not apply\n");
        return EXIT_FAILURE;
    }
    const double ratio = readAndApply / readOnly;
    std::printf("poll of %d open orders\n", orderCount);
    std::printf("read only (median of %d):        %8.3f ms\n", runs, readOnly);
    std::printf("read and apply (median of %d):   %8.3f ms\n", runs, readAndApply);
    return reportFigure("poll, read and apply / read only", ratio, "", Bound::atMost, 2)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
