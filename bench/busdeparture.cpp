// The executable defines send() and sendmsg() itself and is linked with its
// symbols exported, so the D-Bus library's calls to them come here first; each
// passes its bytes on to the C library's own function unchanged.

#include "busdeparture.h"

#include <sys/socket.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <span>

namespace {

using Instant = std::chrono::steady_clock::time_point;

// A method call's member name as its header holds it: the length as a
// little-endian 32-bit number, the name and its closing zero.
constexpr std::array<char, 11> notifyMember{6, 0, 0, 0, 'N', 'o', 't', 'i', 'f', 'y', 0};

std::mutex departuresLock;

// Never destroyed: the bus connection's thread may still send while the
// program exits.
std::vector<Instant> &departures()
{
    static auto *const noted = new std::vector<Instant>;
    return *noted;
}

bool namesNotify(std::span<const char> bytes)
{
    return std::ranges::search(bytes, notifyMember).begin() != bytes.end();
}

void noteIfNotify(Instant at, std::span<const char> bytes)
{
    if (!namesNotify(bytes))
        return;
    const std::lock_guard lock(departuresLock);
    departures().push_back(at);
}

template <typename Function> Function *next(const char *name)
{
    return reinterpret_cast<Function *>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace BusDeparture {

std::vector<Instant> notifyCalls()
{
    const std::lock_guard lock(departuresLock);
    return departures();
}

} // namespace BusDeparture

extern "C" ssize_t send(int socket, const void *buffer, size_t length, int flags)
{
    static auto *const passOn = next<ssize_t(int, const void *, size_t, int)>("send");
    noteIfNotify(std::chrono::steady_clock::now(),
                 std::span(static_cast<const char *>(buffer), length));
    return passOn(socket, buffer, length, flags);
}

extern "C" ssize_t sendmsg(int socket, const struct msghdr *message, int flags)
{
    static auto *const passOn = next<ssize_t(int, const struct msghdr *, int)>("sendmsg");
    const Instant at = std::chrono::steady_clock::now();
    for (size_t part = 0; part < message->msg_iovlen; ++part) {
        const iovec &vector = message->msg_iov[part];
        noteIfNotify(at, std::span(static_cast<const char *>(vector.iov_base), vector.iov_len));
    }
    return passOn(socket, message, flags);
}
