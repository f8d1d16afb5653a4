#pragma once

// When this process hands a D-Bus Notify call to the kernel: the moment the
// call leaves the process, before the bus daemon relays it. The socket calls
// that the D-Bus library makes are wrapped (see busdeparture.cpp); every call
// whose message names the member Notify is noted, from any thread.

#include <chrono>
#include <vector>

namespace BusDeparture {

// Every departure of a Notify call so far, oldest first; safe from any thread.
std::vector<std::chrono::steady_clock::time_point> notifyCalls();

} // namespace BusDeparture
