// Reading a large open-orders reply: JSON parsing alone against parsing plus
// reading the records. The poll reads this reply on the main thread every five
// seconds, so reading should cost no more than the parse itself (ratio <= 2).
// The panel reads a poll straight from the bytes and falls back on the
// document only for replies the direct reader leaves to it; that reading is
// shown for reference.

#include "figure.h"
#include "platform/allocatortuning.h"
#include "records.h"
#include "replybody.h"
#include "samplereply.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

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

    qsizetype parsed = 0;
    const double parseOnly = Sample::medianMilliseconds(
        runs, [&] { parsed += QJsonDocument::fromJson(body).object().size(); });

    qsizetype read = 0;
    const double parseAndRead = Sample::medianMilliseconds(runs, [&] {
        const std::optional<OrdersReply> reply =
            OrdersReply::fromJson(QJsonDocument::fromJson(body).object());
        read += reply ? reply->items.size() : 0;
    });

    qsizetype readDirectly = 0;
    const double asThePanelReads = Sample::medianMilliseconds(runs, [&] {
        const std::optional<OrdersReply> reply = readReplyBody<OrdersReply>(body);
        readDirectly += reply ? reply->items.size() : 0;
    });

    if (parsed != runs * 2 || read != runs * orderCount || readDirectly != runs * orderCount) {
        std::fprintf(stderr, "the sample reply did not read back\n");
        return EXIT_FAILURE;
    }

    const double ratio = parseAndRead / parseOnly;
    std::printf("medians of %d:\n", runs);
    std::printf("  parse only:             %8.3f ms\n", parseOnly);
    std::printf("  parse and read:         %8.3f ms\n", parseAndRead);
    std::printf("  as the panel reads it:  %8.3f ms\n", asThePanelReads);
    return reportFigure("orders reply, parse and read / parse only", ratio, "", Bound::atMost, 2)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
