#include "simulator/alarm_pusher.h"

#include <ctime>
#include <string>
#include <utility>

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

CAlarmPusher::CAlarmPusher(std::vector<OnvifDevice*> vecDevices, std::chrono::milliseconds interval)
    : m_vecDevices(std::move(vecDevices)), m_oInterval(interval), m_oThread([this] { run(); })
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
        for (OnvifDevice* pDevice : m_vecDevices) {
            const std::string strMessage = motionMessage(bState, utcNow());
            pDevice->queueForPullPoints(notificationMessage("", "tns1:VideoSource/MotionAlarm", strMessage));
            const EventSubscription subscription = pDevice->subscription();
            if (!subscription.consumer.empty())
                pDevice->notify(
                    {notificationMessage(subscription.reference, "tns1:VideoSource/MotionAlarm", strMessage)});
        }
        bState = !bState;
        lock.lock();
    }
}

} // namespace sim
