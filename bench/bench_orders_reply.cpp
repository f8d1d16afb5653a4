// Reading a large open-orders reply as the panel reads it (simdjson's parse
// and the records built from it) against QJsonDocument's parse alone of the
// same bytes. The poll reads such a reply every five seconds, so reading it
// whole should cost no more than twice what Qt's parser takes just to parse
// it (ratio <= 2). simdjson's parse alone is shown for reference.

#include "figure.h"
#include "jsonparse.h"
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
constexpr int runs = 21;

} // namespace

int main()
{
    // Measured under the same allocator settings as the panel itself.
    keepFreedMemoryForReuse();

    const QByteArray body = Sample::ordersReplyJson(orderCount, 0);
    std::printf("orders reply: %d orders, %lld bytes\n", orderCount,
                static_cast<long long>(body.size()));

    qsizetype parsedByQt = 0;
    const double qtParse = Sample::medianMilliseconds(
        runs, [&] { parsedByQt += QJsonDocument::fromJson(body).object().size(); });

    qsizetype parsed = 0;
    const double parseOnly = Sample::medianMilliseconds(
        runs, [&] { parsed += JsonRead::parse(body, [](const JsonRead::Value &) {}) ? 1 : 0; });

    qsizetype read = 0;
    const double asThePanelReads = Sample::medianMilliseconds(runs, [&] {
        const std::optional<OrdersReply> reply = readReplyBody<OrdersReply>(body);
        read += reply ? reply->items.size() : 0;
    });

    if (parsedByQt != runs * 2 || parsed != runs || read != runs * orderCount) {
        std::fprintf(stderr, "the sample reply did not read back\n");
        return EXIT_FAILURE;
    }

    const double ratio = asThePanelReads / qtParse;
    std::printf("medians of %d:\n", runs);
    std::printf("  QJsonDocument parse only:  %8.3f ms\n", qtParse);
    std::printf("  simdjson parse only:       %8.3f ms\n", parseOnly);
    std::printf("  as the panel reads it:     %8.3f ms\n", asThePanelReads);
    return reportFigure("orders reply, read as the panel reads it / QJsonDocument parse only",
                        ratio, "", Bound::atMost, 2)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
