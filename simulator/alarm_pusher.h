// Motion alarms for people trying the simulator: each device posts one to its subscriber, and keeps it for its pull
// points, every few seconds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class OnvifDevice;

/** Posts a motion alarm, started and ended in turn, to the consumer of every device that has a subscription, and
 *  keeps it for every pull point. */
class CAlarmPusher {
public:
    CAlarmPusher(std::vector<OnvifDevice*> vecDevices, std::chrono::milliseconds interval);
    /** Stops at once, also in the middle of a pause. */
    ~CAlarmPusher();
    CAlarmPusher(const CAlarmPusher&) = delete;
    CAlarmPusher& operator=(const CAlarmPusher&) = delete;

private:
    void run();

    std::vector<OnvifDevice*> m_vecDevices;
    std::chrono::milliseconds m_oInterval;
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    bool m_bStop = false;
    std::thread m_oThread; // last: it uses everything above
};

} // namespace sim
