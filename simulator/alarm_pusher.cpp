#include "simulator/alarm_pusher.h"

#include <ctime>
#include <string>
#include <utility>

#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"

namespace sim {

namespace {

std::string utcNow()
{
    const std::time_t tNow = std::time(nullptr);
    std::tm stTime{};
    gmtime_r(&tNow, &stTime);
    char szText[32] = {};
    std::strftime(szText, sizeof szText, "%Y-%m-%dT%H:%M:%SZ", &stTime);
    return szText;
}

} // namespace

MotionPush onvifMotion(OnvifDevice& device)
{
    return [&device](bool state) {
        const std::string strMessage = motionMessage(state, utcNow());
        device.queueForPullPoints(notificationMessage("", "tns1:VideoSource/MotionAlarm", strMessage));
        const EventSubscription subscription = device.subscription();
        if (!subscription.consumer.empty())
            device.notify({notificationMessage(subscription.reference, "tns1:VideoSource/MotionAlarm", strMessage)});
    };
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
    while (!m_oWake.wait_for(lock, m_oInterval, [this] { return m_bStop; })) {
        lock.unlock();
        for (const MotionPush& push : m_vecPushes)
            push(bState);
        bState = !bState;
        lock.lock();
    }
}

} // namespace sim
