// Reading a large open-orders reply as the panel reads it (simdjson's parse
// and the records built from it) against QJsonDocument's parse alone of the
// same bytes. The poll reads such a reply every five seconds, so reading it
// whole should cost no more than twice what Qt's parser takes just to parse
// it (ratio <= 2). The two are measured as interleaved pairs (pairs.h); the
// figure is the median of the per-pair ratios. simdjson's parse alone, paired
// with Qt's parse in the same way, is shown for reference.

#include "figure.h"
#include "jsonparse.h"
#include "pairs.h"
#include "platform/allocatortuning.h"
#include "records.h"
#include "replybody.h"
#include "samplereply.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int orderCount = 500;
constexpr int warmUpRounds = 4;
constexpr int rounds = 31;

} // namespace

int main()
{
    // Measured under the same allocator settings as the panel itself.
    keepFreedMemoryForReuse();

    const QByteArray body = Sample::ordersReplyJson(orderCount, 0);
    std::printf("orders reply: %d orders, %lld bytes\n", orderCount,
                static_cast<long long>(body.size()));

    qsizetype parsedByQt = 0;
    qsizetype parsed = 0;
    qsizetype read = 0;
    const auto qtParse = [&] {
        return millisecondsOf([&] { parsedByQt += QJsonDocument::fromJson(body).object().size(); });
    };
    const auto simdjsonParse = [&] {
        return millisecondsOf(
            [&] { parsed += JsonRead::parse(body, [](const JsonRead::Value &) {}) ? 1 : 0; });
    };
    const auto asThePanelReads = [&] {
        return millisecondsOf([&] {
            const std::optional<OrdersReply> reply = readReplyBody<OrdersReply>(body);
            read += reply ? reply->items.size() : 0;
        });
    };
    measurePairs(warmUpRounds, asThePanelReads, qtParse);
    parsedByQt = read = 0;
    const std::optional<Pairs> reading = measurePairs(rounds, asThePanelReads, qtParse);
    const std::optional<Pairs> parsing = measurePairs(rounds, simdjsonParse, qtParse);

    if (!reading || !parsing || parsedByQt != rounds * 2 * 2 || parsed != rounds ||
        read != rounds * orderCount) {
        std::fprintf(stderr, "the sample reply did not read back\n");
        return EXIT_FAILURE;
    }

    std::printf("%d interleaved pairs each:\n", rounds);
    printMeasurement("  QJsonDocument parse only:", spreadOf(reading->baseline), " ms");
    printMeasurement("  as the panel reads it:   ", spreadOf(reading->subject), " ms");
    printMeasurement("  simdjson parse only:     ", spreadOf(parsing->subject), " ms");
    printMeasurement("  simdjson / QJsonDocument parse:", spreadOf(parsing->ratios()), "");
    return reportFigure("orders reply, read as the panel reads it / QJsonDocument parse only",
                        spreadOf(reading->ratios()), "", Bound::atMost, 2)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
