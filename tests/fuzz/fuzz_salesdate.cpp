// Day texts over arbitrary text: a day that is read has a day text of its
// own, and that text reads back as the same instant.

#include "salesrange.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<double> instant = SalesRange::date(text);
    if (!instant)
        return 0;
    const QString day = SalesRange::day(*instant);
    if (day.isEmpty() || SalesRange::date(day) != instant)
        std::abort();
    return 0;
}
