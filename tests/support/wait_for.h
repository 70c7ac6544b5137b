// Waiting in tests for what other threads do.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

/** Checks `condition` every few milliseconds until it holds (true) or `limit` has passed (false). */
template <typename F>
bool waitFor(F condition, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace test_support
