// Applying a poll of 200 open orders to the store (reading, ordering, the
// order watch, the list model's row-by-row update and the badge) against
// reading the same reply into records alone. Target: at most twice the cost.
// The two are measured as interleaved pairs (pairs.h); the figure is the
// median of the per-pair ratios.

#include "../tests/fakes/fakeplatform.h"
#include "figure.h"
#include "pairs.h"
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
constexpr int warmUpRounds = 10;
constexpr int rounds = 101;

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

    // Each side reads the two replies in turn, and the store takes them in
    // turn, so every poll it applies moves statuses on.
    int readTurn = 0;
    int applyTurn = 0;
    qsizetype readCount = 0;
    const auto readOnly = [&] {
        return millisecondsOf([&] { readCount += read(replies[readTurn++ % 2]).items.size(); });
    };
    const auto readAndApply = [&] {
        return millisecondsOf([&] { store.orders()->applyPoll(read(replies[applyTurn++ % 2])); });
    };
    const std::optional<Pairs> warmUp = measurePairs(warmUpRounds, readAndApply, readOnly);
    readCount = 0;
    const std::optional<Pairs> pairs = measurePairs(rounds, readAndApply, readOnly);

    if (!warmUp || !pairs || readCount != qsizetype(rounds) * orderCount ||
        store.orders()->active().size() != orderCount) {
        std::fprintf(stderr, "the sample replies did not apply\n");
        return EXIT_FAILURE;
    }
    std::printf("poll of %d open orders, %d interleaved pairs\n", orderCount, rounds);
    printMeasurement("read only:      ", spreadOf(pairs->baseline), " ms");
    printMeasurement("read and apply: ", spreadOf(pairs->subject), " ms");
    return reportFigure("poll, read and apply / read only", spreadOf(pairs->ratios()), "",
                        Bound::atMost, 2)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
