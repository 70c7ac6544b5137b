#include "session/cloud_threads.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "base/bp_log.h"
#include "device/cloud_time.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr auto kKeepAliveTick = std::chrono::milliseconds(1000);
constexpr int kCyclesPerFetch = 360; // 3 hours of 30 s cycles

std::mutex s_oKeepAliveMutex;
std::unique_ptr<CPeriodicThread> s_pKeepAlive;

std::atomic<std::chrono::milliseconds::rep> s_iCycleMs{30000};
CRWLock sm_oDynamicPwSingleMutex;
CDynamicPwThreadDEV* s_pDynamicPw = nullptr;

void keepAliveTick()
{
    if (const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current())
        registry->cloudAccounts().keepAlivePullStreams(registry->getClientID());
}

// Each registered device in dynamic-password mode, with a reference held for the call.
template <class Fn>
void forDynamicDevices(Fn&& fnEach)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    const std::vector<CVavUzeice*> vecDevices = registry->allDeviceRefs();
    bool bGoOn = true;
    for (CVavUzeice* pDevice : vecDevices) {
        if (bGoOn && pDevice->getDynamicPasswdMode() == 1)
            bGoOn = fnEach(*registry, *pDevice);
        CSingleObjectDEV::releaseDeviceRef(pDevice);
    }
}

} // namespace

int CKeepAliveRTMP::start()
{
    std::lock_guard<std::mutex> guard(s_oKeepAliveMutex);
    if (s_pKeepAlive)
        return 0;
    s_pKeepAlive = std::make_unique<CPeriodicThread>(keepAliveTick, kKeepAliveTick);
    if (s_pKeepAlive->Start() != 0) {
        TLOG(5, "Cloud stream keepalive Thread not start");
        s_pKeepAlive.reset();
        return TAVRIN_E_CREATE_THREAD;
    }
    return 0;
}

void CKeepAliveRTMP::stop()
{
    std::unique_ptr<CPeriodicThread> pThread;
    {
        std::lock_guard<std::mutex> guard(s_oKeepAliveMutex);
        pThread = std::move(s_pKeepAlive);
    }
    if (pThread)
        pThread->Close(false);
}

CDynamicPwThreadDEV::~CDynamicPwThreadDEV()
{
    Close();
}

CDynamicPwThreadDEV* CDynamicPwThreadDEV::GetInstance()
{
    JWriteAutoLock guard(sm_oDynamicPwSingleMutex);
    if (!s_pDynamicPw) {
        s_pDynamicPw = new (std::nothrow) CDynamicPwThreadDEV;
        if (s_pDynamicPw && s_pDynamicPw->Start() != 0)
            TLOG(5, "Dynamic password keepalive Thread not start");
    }
    return s_pDynamicPw;
}

int CDynamicPwThreadDEV::ReleaseInstance()
{
    JWriteAutoLock guard(sm_oDynamicPwSingleMutex);
    if (!s_pDynamicPw)
        return 1;
    const int iClosed = s_pDynamicPw->Close(false);
    delete s_pDynamicPw;
    s_pDynamicPw = nullptr;
    if (iClosed != 0) {
        TLOG(5, "Dynamic password keepalive Thread not close");
        return 0;
    }
    return 1;
}

std::int64_t CDynamicPwThreadDEV::getSystemRunTime()
{
    return CCloudTime::MarkRunTime();
}

void CDynamicPwThreadDEV::setCycle(std::chrono::milliseconds cycle)
{
    s_iCycleMs = cycle.count();
}

void CDynamicPwThreadDEV::calcDynamicPasswd()
{
    CCloudTime::Advance(); // without a time the devices still try, and keep their passwords
    forDynamicDevices([](CSingleObjectDEV&, CVavUzeice& device) {
        device.calcDynamicPasswd();
        return true;
    });
}

void CDynamicPwThreadDEV::setDynamicPasswd()
{
    forDynamicDevices([](CSingleObjectDEV& registry, CVavUzeice& device) {
        const std::string strPasswd = device.getPasswd();
        for (CNetMediaDEV* pMedia : registry.deviceMediaRefs(device.handle())) {
            pMedia->setDynamicPasswd(strPasswd);
            CSingleObjectDEV::releaseMediaRef(pMedia);
        }
        return true;
    });
}

void CDynamicPwThreadDEV::updateCloudTime()
{
    // The first device that can tell the time ends the walk.
    forDynamicDevices([](CSingleObjectDEV&, CVavUzeice& device) { return device.updateCloudTime() != 0; });
}

void* CDynamicPwThreadDEV::Thread()
{
    int iCycles = 0;
    while (!StopRequested()) {
        calcDynamicPasswd();
        setDynamicPasswd();
        if (iCycles < kCyclesPerFetch) {
            ++iCycles;
        } else {
            updateCloudTime();
            iCycles = 0;
        }
        if (WaitForStop(std::chrono::milliseconds(s_iCycleMs.load())))
            break;
    }
    return nullptr;
}

} // namespace ns_OstrelDEV
