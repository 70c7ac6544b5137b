// When the parsed frames of a stream arrived, to tell whether another stream held it back.
#pragma once

#include "platform/player/trplayer.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace test_support {

struct Arrivals {
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> times;

    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times.size();
    }
    /** The longest time without a frame within [begin, end]. */
    std::chrono::steady_clock::duration longestGap(std::chrono::steady_clock::time_point begin,
                                                   std::chrono::steady_clock::time_point end)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::chrono::steady_clock::time_point last = begin;
        std::chrono::steady_clock::duration longest{};
        for (const auto time : times)
            if (time > begin && time <= end) {
                longest = std::max(longest, time - last);
                last = time;
            }
        return std::max(longest, end - last);
    }
};

/** A parsed-video callback whose user is an Arrivals. */
inline void onArrival(unsigned int, const tagPlayerParseVideoData*, void* user, long long)
{
    Arrivals& arrivals = *static_cast<Arrivals*>(user);
    std::lock_guard<std::mutex> lock(arrivals.mutex);
    arrivals.times.push_back(std::chrono::steady_clock::now());
}

} // namespace test_support
