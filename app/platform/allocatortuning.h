#pragma once

#include <malloc.h>

// The panel reads a reply every five seconds and frees it again. glibc would
// hand the freed pages back to the system after each poll only to fault them
// in again at the next one; keeping up to 64 MiB of freed memory avoids that
// churn. Called once at the start of main().
inline void keepFreedMemoryForReuse()
{
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
