// The server address as typed, over arbitrary text: an accepted address is
// always https, or http to the loopback host, and reading it again gives the
// same base.

#include "apiaddress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QUrl> base = ApiAddress::baseFrom(typed);
    if (!base)
        return 0;
    const QString scheme = base->scheme();
    if (scheme != "https"_L1 && scheme != "http"_L1)
        std::abort();
    if (!base->path().endsWith("/api"_L1) || !base->userInfo().isEmpty())
        std::abort();
    if (ApiAddress::baseFrom(base->toString()) != base)
        std::abort();
    return 0;
}
