// Motion alarms for people trying the simulator: each device posts one to its subscribers, and keeps it for its pull
// points, every few seconds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class OnvifDevice;
struct HylaEvents;

/** What a device does when motion starts (true) or ends. */
using MotionPush = std::function<void(bool state)>;

/** Motion on an ONVIF device: posted to the consumer of its subscription, when it has one, and kept for every pull
 *  point. */
MotionPush onvifMotion(OnvifDevice& device);
/** Motion on the channel `channel` (named `name`) of a device of the vendor's: "MotionAlarmOn" or "MotionAlarmOff"
 *  pushed to every HYLA event subscriber of `events`. */
MotionPush hylaMotion(std::shared_ptr<HylaEvents> events, unsigned channel, std::string name);

/** Starts and ends motion in turn, every `interval`, on every device of `pushes`. */
class CAlarmPusher {
public:
    CAlarmPusher(std::vector<MotionPush> vecPushes, std::chrono::milliseconds interval);
    /** Stops at once, also in the middle of a pause. */
    ~CAlarmPusher();
    CAlarmPusher(const CAlarmPusher&) = delete;
    CAlarmPusher& operator=(const CAlarmPusher&) = delete;

private:
    void run();

    std::vector<MotionPush> m_vecPushes;
    std::chrono::milliseconds m_oInterval;
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    bool m_bStop = false;
    std::thread m_oThread; // last: it uses everything above
};

} // namespace sim
