// The keep-alive pool: ten threads that probe the logged-in devices, report those that stop answering and renew
// the subscriptions of those that answer.
#pragma once

#include <chrono>

namespace ns_OstrelDEV {

class CKeepAlivePool {
public:
    /** Starts the ten threads; 0, or 25 when one cannot be started. */
    static int startKeepAliveThread();
    /** Stops them all; devices still held are forgotten. */
    static void stopKeepAliveThread();
    /** Hands a logged-in device to one thread, in turn. */
    static void addKeepAliveDevice(const void* pvHandle);
    /** Takes the device from its thread; its probe in progress then counts for nothing. */
    static void deleteKeepAliveDevice(const void* pvHandle);
    /** For tests: how often the threads look at the clock (1 s). */
    static void setTick(std::chrono::milliseconds tick);
};

} // namespace ns_OstrelDEV
