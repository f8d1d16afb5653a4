// Every record reader over arbitrary bytes. The first byte picks the reader;
// the rest is the body. Reply records are read exactly as a success body is;
// the records inside them are read from any JSON value. A sales report or a
// reply of orders read straight from the bytes, or through a memory of the
// last one, must be the one read through the document.

#include "ordersreplyreader.h"
#include "replybody.h"
#include "salesreplyreader.h"

#include <QJsonArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename R> void readReply(const QByteArray &body)
{
    (void)readReplyBody<R>(body);
}

template <typename R> void readValue(const QByteArray &body)
{
    // Wrapped in an array so that scalars reach the reader too.
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']');
    if (document.isArray() && !document.array().isEmpty())
        (void)R::fromJson(document.array().first());
}

// Aborts when the direct reader reads a reply other than the document does.
template <typename R, typename Direct> void crossCheck(const QByteArray &body, Direct readDirect)
{
    const std::optional<R> direct = readDirect(body);
    if (direct && direct != readDocumentBody<R>(body))
        std::abort();
    (void)readReplyBody<R>(body);
}

template <> void readReply<Sales>(const QByteArray &body)
{
    crossCheck<Sales>(body, SalesReplyReader::read);
}

template <> void readReply<OrdersReply>(const QByteArray &body)
{
    crossCheck<OrdersReply>(body, OrdersReplyReader::read);
    // Read again through a memory of the same reply, its orders are the same.
    OrdersReplyMemory memory;
    const std::optional<OrdersReply> first = memory.read(body);
    if (first != memory.read(body) || first != readReplyBody<OrdersReply>(body))
        std::abort();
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
