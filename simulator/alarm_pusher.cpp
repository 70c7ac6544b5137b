/*
 * Flips motion on and off on a thread of its own and hands each change to the pushes it was given.
 * The two functions before the class wrap an ONVIF device or a set of HYLA subscribers as such a
 * push.
 */
#include "simulator/alarm_pusher.h"

#include <string>
#include <utility>

#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"

namespace sim {

// The push holds only a reference, so the device must outlive it.
MotionPush onvifMotion(OnvifDevice& device)
{
    // Every pull point and every subscriber that takes the motion topic gets it, each subscriber under its own
    // reference.
    return [&device](bool state) { device.signalMotion(state, "000"); };
}

MotionPush hylaMotion(std::shared_ptr<HylaEvents> events, unsigned channel, std::string name)
{
    return [events = std::move(events), channel, name = std::move(name)](bool state) {
        pushHylaAlarm(*events, state ? "MotionAlarmOn" : "MotionAlarmOff", channel, name);
    };
}

CAlarmPusher::CAlarmPusher(std::vector<MotionPush> vecPushes, std::chrono::milliseconds interval)
    : m_vecPushes(std::move(vecPushes)), m_oInterval(interval), m_oThread([this] { run(); })
{
}

CAlarmPusher::~CAlarmPusher()
{
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_bStop = true;
    }
    m_oWake.notify_all();
    m_oThread.join();
}

void CAlarmPusher::run()
{
    bool bState = true;
    std::unique_lock<std::mutex> lock(m_oMutex);
    // The predicate catches a stop set before the wait began and ignores spurious wake-ups.
    while (!m_oWake.wait_for(lock, m_oInterval, [this] { return m_bStop; })) {
        // Pushing without the lock lets the destructor set the flag meanwhile; its join then waits
        // for this round.
        lock.unlock();
        for (const MotionPush& push : m_vecPushes)
            push(bState);
        bState = !bState;
        lock.lock();
    }
}

} // namespace sim
