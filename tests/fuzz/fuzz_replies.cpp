// Every record reader over arbitrary bytes. The first byte picks the reader;
// the rest is the body. Reply records are read exactly as a success body is;
// the records inside them are read from any JSON value. A sales report read
// straight from the bytes must be the one read through the document.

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

template <> void readReply<Sales>(const QByteArray &body)
{
    const std::optional<Sales> direct = SalesReplyReader::read(body);
    if (direct && direct != readDocumentBody<Sales>(body))
        std::abort();
    (void)readReplyBody<Sales>(body);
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
