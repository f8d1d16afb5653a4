// The reader of error replies over arbitrary bytes: whatever the body, the
// error carries the status and a message that can be shown.

#include "apierror.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const APIError error = APIError::fromReply(409, body);
    if (error.status != 409 || error.message.isNull())
        std::abort();
    return 0;
}
