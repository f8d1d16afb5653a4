// Every record reader over arbitrary bytes. The first byte picks the reader;
// the rest is the body. Reply records are read exactly as a success body is;
// the records inside them are read from any JSON value, scalars included.
// Whenever Qt's own parser reads the same text too, the record read from its
// parse (as the tests and the local server's fixtures read records) must be
// the one read from the bytes.

#include "jsonread.h"
#include "replybody.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename R> void agreeWithQt(const std::optional<R> &read, const QByteArray &body)
{
    // Qt's parser reads a byte-order mark that starts a text or a name inside
    // the document as nothing; JSON has it stand for U+FEFF.
    if (body.indexOf("\xEF\xBB\xBF", 1) >= 0)
        return;
    // Wrapped in an array, since Qt's parser takes no scalar alone.
    const QJsonDocument parsed = QJsonDocument::fromJson('[' + body + ']');
    if (read && parsed.isArray() && parsed.array().size() == 1 &&
        R::fromJson(parsed.array().first()) != read)
        std::abort();
}

template <typename R> void readReply(const QByteArray &body)
{
    agreeWithQt(readReplyBody<R>(body), body);
}

// Any JSON text is Ok, whatever it holds.
template <> void readReply<Ok>(const QByteArray &body)
{
    (void)readReplyBody<Ok>(body);
}

template <typename R> void readValue(const QByteArray &body)
{
    std::optional<R> read;
    JsonRead::parse(body, [&read](const JsonRead::Value &value) { read = R::read(value); });
    agreeWithQt(read, body);
}

// A sales report keeps of an order only what it shows, read by the same rules.
template <> void readValue<Order>(const QByteArray &body)
{
    std::optional<Order> order;
    std::optional<SalesOrder> shown;
    JsonRead::parse(body, [&](const JsonRead::Value &value) {
        order = Order::read(value);
        shown = SalesOrder::read(value);
    });
    if (shown != order.transform([](const Order &read) { return SalesOrder(read); }))
        std::abort();
    agreeWithQt(order, body);
}

using Reader = void (*)(const QByteArray &);

constexpr Reader readers[] = {
    readReply<MeReply>,    readReply<PanelsReply>, readReply<StaffReply>,  readReply<OrdersReply>,
    readReply<OrderReply>, readReply<Ordering>,    readReply<Sales>,       readReply<Ok>,
    readValue<Me>,         readValue<MenuItem>,    readValue<Panel>,       readValue<OrderItem>,
    readValue<OrderEvent>, readValue<Order>,       readValue<StaffMember>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Reader read = readers[data[0] % std::size(readers)];
    read(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    return 0;
}
