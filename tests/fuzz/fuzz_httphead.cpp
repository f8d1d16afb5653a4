// The readers of a reply's head and of a chunked body over arbitrary bytes:
// they stay within their bounds, and read the same however the bytes are cut
// into pieces as they arrive. The first byte sets the size of the pieces.

#include "chunkedbody.h"
#include "httphead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void readHead(QByteArrayView bytes, qsizetype piece)
{
    const qsizetype size = HttpHead::sizeIn(bytes);
    require(size >= 0 && size <= bytes.size());
    qsizetype searched = 0;
    qsizetype found = 0;
    while (found == 0 && searched < bytes.size()) {
        const qsizetype seen = std::min(bytes.size(), searched + piece);
        found = HttpHead::sizeIn(bytes.first(seen), searched);
        searched = seen;
    }
    require(found == size);
    if (size == 0)
        return;

    const std::optional<HttpHead> head = HttpHead::parse(bytes.first(size));
    if (!head)
        return;
    require(head->status >= 100 && head->status <= 999);
    require(head->fields.size() <= HttpHead::mostFields);
    for (const auto &[name, value] : head->fields) {
        require(!name.isEmpty());
        require(!value.contains('\r') && !value.contains('\n'));
    }
}

void readChunks(QByteArrayView bytes, qsizetype piece)
{
    ChunkedBody whole;
    QByteArray wholeData;
    const qsizetype wholeUsed = whole.read(bytes, wholeData);
    require(wholeUsed <= bytes.size() && wholeData.size() <= bytes.size());

    ChunkedBody pieces;
    QByteArray piecesData;
    qsizetype used = 0;
    for (qsizetype at = 0; at < bytes.size() && pieces.state() == ChunkedBody::State::reading;
         at += piece)
        used += pieces.read(bytes.sliced(at, std::min(piece, bytes.size() - at)), piecesData);
    require(pieces.state() == whole.state());
    require(piecesData == wholeData);
    if (whole.state() == ChunkedBody::State::done)
        require(used == wholeUsed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = data[0] % 16 + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    readHead(bytes, piece);
    readChunks(bytes, piece);
    return 0;
}
