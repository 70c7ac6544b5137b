#include "session/keep_alive.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "base/bp_log.h"
#include "base/thread.h"
#include "events/alarm_report.h"
#include "session/sigleObject.h"
#include "tavrin/alarm.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kThreadCount = 10;
// A permanent subscription may fail to renew this often in a row before it is reported.
constexpr int kWanAlarmFailures = 3;

std::atomic<std::chrono::milliseconds::rep> s_iTickMs{1000};

void reportException(CVavUzeice& device, int iType)
{
    if (CExceptionReportThread* pReport = CExceptionReportThread::current())
        device.queueReport([&] { pReport->reportExceptionEvent(device.handle(), iType); });
}

/** One thread of the pool and the devices it probes. */
class CKeepAliveOnvif {
public:
    CKeepAliveOnvif()
        : m_oThread([this] { tick(); }, std::chrono::milliseconds(s_iTickMs.load())), m_oLastCycle(Clock::now())
    {
    }
    int start() { return m_oThread.Start(); }
    void setTick(std::chrono::milliseconds tick) { m_oThread.SetInterval(tick); }

    void addDevice(const void* pvHandle)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        if (!m_setDevices.insert(pvHandle).second)
            TLOG(2, "The keep device is exist, userID : %p", pvHandle);
    }
    bool deleteDevice(const void* pvHandle)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_setDevices.erase(pvHandle) != 0;
    }
    bool findDevice(const void* pvHandle)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_setDevices.count(pvHandle) != 0;
    }

private:
    void tick()
    {
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry)
            return;
        const Clock::time_point oNow = Clock::now();
        if (oNow - m_oLastCycle < std::chrono::seconds(registry->getWaitTime()))
            return;
        m_oLastCycle = oNow;
        std::vector<const void*> vecHandles;
        {
            std::lock_guard<std::mutex> guard(m_oMutex);
            vecHandles.assign(m_setDevices.begin(), m_setDevices.end());
        }
        // Each device is probed on a reference with no lock held, so a silent device delays no login or logout.
        for (const void* pvHandle : vecHandles) {
            const CDeviceRef device(*registry, pvHandle);
            if (!device.get()) {
                TLOG(4, "keepAlive. Not find the device userID : %p", pvHandle);
                continue;
            }
            probe(*registry, *device.get());
        }
    }

    void probe(CSingleObjectDEV& registry, CVavUzeice& device)
    {
        void* pvHandle = device.handle();
        const int iResult = device.keepAlive();
        if (!findDevice(pvHandle))
            return; // logged out meanwhile
        if (iResult != TAVRIN_E_SUCCEED) {
            TLOG(4, "Device keep alive fail, retcode : %d, url : %s, userID : %p", iResult,
                 device.onvif().getDeviceUrl().c_str(), pvHandle);
            const int iLimit = static_cast<int>(registry.getTryTimes());
            const int iCount = device.getKeepAliveCnt() + 1;
            if (iCount < iLimit) {
                device.setKeepAliveCnt(iCount);
                return;
            }
            TLOG(4, "Device keep alive fail, IP : %s, userID : %p", device.getAddr().c_str(), pvHandle);
            device.setKeepAliveCnt(iLimit);
            reportException(device, TAVRIN_EXCEPTION_DEVICE_OFFLINE);
            return;
        }
        device.reNewPassengerFlow();
        device.HylaAlarmReNew();
        device.setKeepAliveCnt(0);
        if (device.reNew() != TAVRIN_E_SUCCEED && device.isWanAlarmType() == 1) {
            const int iCount = device.getWanAlarmKeepAliveCnt();
            if (iCount < kWanAlarmFailures) {
                device.setWanAlarmKeepAliveCnt(iCount + 1);
                return;
            }
            TLOG(4, "wan Alarm keepalive faild device: %s", device.getAddr().c_str());
            reportException(device, TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST);
            return;
        }
        device.setWanAlarmKeepAliveCnt(0);
    }

    CPeriodicThread m_oThread;
    Clock::time_point m_oLastCycle; // only the thread uses it
    std::mutex m_oMutex;            // guards the set
    std::set<const void*> m_setDevices;
};

std::mutex s_oPoolMutex; // guards the pool
std::vector<std::unique_ptr<CKeepAliveOnvif>> s_vecPool;
std::size_t s_nNext = 0;

} // namespace

int CKeepAlivePool::startKeepAliveThread()
{
    std::lock_guard<std::mutex> guard(s_oPoolMutex);
    if (!s_vecPool.empty())
        return TAVRIN_E_SUCCEED;
    for (std::size_t i = 0; i < kThreadCount; ++i) {
        auto pThread = std::make_unique<CKeepAliveOnvif>();
        if (pThread->start() != 0) {
            TLOG(5, "Keep alive thread not start");
            return TAVRIN_E_CREATE_THREAD;
        }
        s_vecPool.push_back(std::move(pThread));
    }
    return TAVRIN_E_SUCCEED;
}

void CKeepAlivePool::stopKeepAliveThread()
{
    std::vector<std::unique_ptr<CKeepAliveOnvif>> vecPool;
    {
        std::lock_guard<std::mutex> guard(s_oPoolMutex);
        vecPool.swap(s_vecPool);
        s_nNext = 0;
    }
    // Each thread is stopped and waited for as it goes.
    vecPool.clear();
}

void CKeepAlivePool::addKeepAliveDevice(const void* pvHandle)
{
    std::lock_guard<std::mutex> guard(s_oPoolMutex);
    if (s_vecPool.empty())
        return;
    // A device is probed by one thread only, whichever took it first.
    for (const auto& pThread : s_vecPool) {
        if (pThread->findDevice(pvHandle)) {
            TLOG(2, "the device is exist");
            return;
        }
    }
    s_vecPool[s_nNext]->addDevice(pvHandle);
    s_nNext = (s_nNext + 1) % s_vecPool.size();
}

void CKeepAlivePool::deleteKeepAliveDevice(const void* pvHandle)
{
    std::lock_guard<std::mutex> guard(s_oPoolMutex);
    for (const auto& pThread : s_vecPool)
        if (pThread->deleteDevice(pvHandle))
            return;
    TLOG(2, "The keep device is not exit, userID : %p", pvHandle);
}

void CKeepAlivePool::setTick(std::chrono::milliseconds tick)
{
    s_iTickMs = tick.count();
    std::lock_guard<std::mutex> guard(s_oPoolMutex);
    for (const auto& pThread : s_vecPool)
        pThread->setTick(tick);
}

} // namespace ns_OstrelDEV
