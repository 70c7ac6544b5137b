#include "session/alarm_handlers.h"

#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/thread.h"
#include "base/throttled_log.h"
#include "events/alarm_listen.h"
#include "events/alarm_report.h"
#include "events/event_server.h"
#include "events/hyla_alarm_server.h"
#include "events/tms_report.h"
#include "hyla/hyla_alarm.h"
#include "session/sigleObject.h"
#include "session/tms_handler.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// A device reference of the registry's, given back when it ends.
using HeldDevice = std::unique_ptr<CVavUzeice, void (*)(CVavUzeice*)>;

// Which event server port changed since the devices were last bound anew.
std::atomic<bool> s_bLocalPortChanged{false};
std::atomic<bool> s_bNatPortChanged{false};

// Binds anew the subscriptions of the devices that report to a port that has changed, one device at a time.
void reSubscribe()
{
    int iReportMode = -1;
    if (s_bLocalPortChanged.exchange(false))
        iReportMode = 0;
    else if (s_bNatPortChanged.exchange(false))
        iReportMode = 1;
    if (iReportMode < 0)
        return;
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    // References, not the registry's lock, keep the devices while their requests run.
    for (CVavUzeice* pDevice : registry->allDeviceRefs()) {
        if (pDevice->getReSubscribe() && pDevice->getReportMode() == iReportMode && !pDevice->isWanAlarmType()) {
            TLOG(4, "ReSubscribe userID : %p", pDevice->handle());
            pDevice->reBindNotify();
        }
        CSingleObjectDEV::releaseDeviceRef(pDevice);
    }
}

std::mutex s_oReSubscribeMutex;
std::unique_ptr<CPeriodicThread> s_pReSubscribe;

void refreshChannels(void* pvHandle, int iChannel, int iAlarmType)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    const CDeviceRef device(*registry, pvHandle);
    if (device.get()) {
        device.get()->updateHylaChannel();
        device.get()->updateVideoChlInfo(iChannel, iAlarmType);
    }
}

bool sentByDevice(CVavUzeice& device, const std::string& strSender);

// The channel tables that alarms found without the token they named are read again on a thread of their own, so that
// no listener waits for a device. A device is read again no sooner than a pause after its last read, so that one
// whose read fails, or that names tokens it does not list, is not asked at every alarm.
constexpr std::chrono::seconds kTokenRefreshPause{10};
std::mutex s_oTokenMutex; // guards the three below
std::set<void*> s_setTokensWanted;
std::map<void*, std::chrono::steady_clock::time_point> s_mapTokensRead;
std::unique_ptr<CPeriodicThread> s_pTokenReader;

void refreshTokensLater(void* pvHandle)
{
    std::lock_guard<std::mutex> guard(s_oTokenMutex);
    const auto found = s_mapTokensRead.find(pvHandle);
    if (found == s_mapTokensRead.end() || std::chrono::steady_clock::now() >= found->second + kTokenRefreshPause)
        s_setTokensWanted.insert(pvHandle);
}

void readWantedTokens()
{
    std::set<void*> setWanted;
    {
        std::lock_guard<std::mutex> guard(s_oTokenMutex);
        setWanted.swap(s_setTokensWanted);
        const auto oNow = std::chrono::steady_clock::now();
        for (auto it = s_mapTokensRead.begin(); it != s_mapTokensRead.end();)
            it = oNow >= it->second + kTokenRefreshPause ? s_mapTokensRead.erase(it) : std::next(it);
        for (void* pvHandle : setWanted)
            s_mapTokensRead[pvHandle] = oNow;
    }
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    for (void* pvHandle : setWanted) {
        const CDeviceRef device(*registry, pvHandle);
        if (device.get())
            device.get()->getSourceChnInfo();
    }
}

CThrottledLog s_oForged("EventServerThread", "refused a message for a subscription of another device");

// Where a message goes: to a device (whose reference the caller releases), to nobody while the rest of the Notify
// is still read, or to nobody with the rest of the Notify.
struct CMessageRoute {
    CVavUzeice* pDevice = nullptr;
    bool bStop = false;
};

// The device that a message belongs to. Posted to the consumer path of a subscription, it is that subscription's
// device, unless it names another device's subscription; else by its subscription reference, or without one by the
// sender's address, where of several devices the first with an alarm callback wins. A reference names a device's
// subscription only when that device sent it: no device speaks for another, and the forged message alone is
// refused. A reference of no device ends the Notify.
CMessageRoute routeOf(CSingleObjectDEV& registry, CVavUzeice* pOwner, const CNotificationMessage& message,
                      const std::string& strSender)
{
    CMessageRoute route;
    if (message.pszAddress) {
        const std::string strReference = message.pszAddress;
        route.pDevice = registry.findDeviceRef(
            [&](CVavUzeice& device) { return !strReference.empty() && device.getAlarmID() == strReference; });
        if (route.pDevice && (pOwner ? route.pDevice != pOwner : !sentByDevice(*route.pDevice, strSender))) {
            s_oForged.add(strSender);
            CSingleObjectDEV::releaseDeviceRef(route.pDevice);
            route.pDevice = nullptr;
            return route;
        }
        if (route.pDevice || !pOwner) {
            route.bStop = !route.pDevice;
            return route;
        }
    }
    if (pOwner) {
        route.pDevice = registry.findDeviceRef([&](CVavUzeice& device) { return &device == pOwner; });
        return route;
    }
    const auto hasCallback = [](CVavUzeice& device) {
        const CVavUzeice::CAlarmCallbacks callbacks = device.getAlarmCallbacks();
        return callbacks.m_pfAlarmCB || callbacks.m_pfAlarmCBV2;
    };
    route.pDevice = registry.findDeviceRef(
        [&](CVavUzeice& device) { return device.getAddr() == strSender && hasCallback(device); });
    if (!route.pDevice)
        route.pDevice = registry.findDeviceRef([&](CVavUzeice& device) { return device.getAddr() == strSender; });
    route.bStop = !route.pDevice;
    return route;
}

// The device whose live subscription named this consumer path; null for any other path.
CVavUzeice* ownerOfPath(CSingleObjectDEV& registry, const std::string& strTarget)
{
    if (strTarget.empty() || strTarget == "/")
        return nullptr;
    return registry.findDeviceRef([&](CVavUzeice& device) { return device.getConsumerPath() == strTarget; });
}

} // namespace

void EventAlarmMessCallBack_PF(const std::string& strSender, const std::string& strTarget,
                               const std::vector<CNotificationMessage>& vecMessages)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    CAlarmReportThread* pReport = CAlarmReportThread::current();
    if (!registry || !pReport)
        return;
    // The device of the consumer path, if any, held for the whole Notify.
    const HeldDevice pOwner(ownerOfPath(*registry, strTarget), &CSingleObjectDEV::releaseDeviceRef);
    for (const CNotificationMessage& message : vecMessages) {
        const CMessageRoute route = routeOf(*registry, pOwner.get(), message, strSender);
        if (route.bStop)
            return;
        CVavUzeice* pDevice = route.pDevice;
        if (!pDevice)
            continue;
        // Every message starts from a clean record, so that none carries what an earlier one left.
        char szText[64] = {};
        char szToken[64] = {};
        tagTAVRINAlarmInfo stInfo;
        std::memset(&stInfo, 0, sizeof(stInfo));
        stInfo.dwMode = 255;
        stInfo.pszInputToken = szText;
        if (CXmlParse::parseAlarmEvent(message, stInfo, szToken) == 0) {
            // The channel known now; a configuration that changed, or a token not known yet, has the table read
            // again for the alarms to come.
            if (stInfo.dwAlarmType == 601) {
                CVavUzeice::parseChnAndMode(szToken, *pDevice, stInfo);
                refreshTokensLater(pDevice->handle());
            }
            // A source named by a token such as "VideoSourceToken" is the channel of that token.
            std::string strSource;
            if (CXmlParse::channelToken(message, stInfo.dwAlarmType, strSource)) {
                const int iChannel = pDevice->channelOfSourceToken(strSource);
                if (iChannel > 0)
                    stInfo.dwChannelID = iChannel;
                else
                    refreshTokensLater(pDevice->handle());
            }
            const int iDevType = pDevice->getDevType();
            if (iDevType == 1 || iDevType == 2 || iDevType == 3)
                stInfo.dwChannelID = 1;
            // The callbacks are read where the report is queued, so that one replaced meanwhile is never queued.
            bool bQueued = false;
            pDevice->queueReport([&] {
                const CVavUzeice::CAlarmCallbacks callbacks = pDevice->getAlarmCallbacks();
                if (!callbacks.m_pfAlarmCBV2 && !callbacks.m_pfAlarmCB)
                    return;
                CAlarmReportInfo stItem;
                stItem.pvHandle = pDevice->handle();
                stItem.setAlarmInfo(stInfo);
                if (callbacks.m_pfAlarmCBV2) {
                    stItem.pfnAlarmV2 = callbacks.m_pfAlarmCBV2;
                    stItem.pvUser = callbacks.m_pAlarmCBUserV2;
                } else {
                    stItem.pfnAlarm = callbacks.m_pfAlarmCB;
                    stItem.pvUser = callbacks.m_pAlarmCBUser;
                }
                pReport->reportAlarmEvent(std::move(stItem));
                bQueued = true;
            });
            if (bQueued)
                TLOG(4, "Report alarm info, userID : %p, chl : %d, alarm type : %d", pDevice->handle(),
                     stInfo.dwChannelID, stInfo.dwAlarmType);
        }
        CSingleObjectDEV::releaseDeviceRef(pDevice);
    }
}

namespace {

CThrottledLog s_oHylaStranger("HylaAlarmServerThread", "dropped a push from an address of no logged-in device");
CThrottledLog s_oFlowStranger("PassengerFlowServerThread", "dropped a push from an address of no logged-in device");
CThrottledLog s_oHylaUnreadable("HylaAlarmServerThread", "Parse HYLA Alarm data error");
CThrottledLog s_oFlowUnreadable("PassengerFlowServerThread", "Parse passenger flow data error");

// Queues one parsed HYLA push of `device` with the device's callback, V2 before extended.
void queueHylaAlarm(CHylaAlarmReportThread& report, CVavUzeice& device, CHylaAlarmReportInfo stItem)
{
    bool bCallback = true;
    device.queueReport([&] {
        const CVavUzeice::CAlarmCallbacks callbacks = device.getAlarmCallbacks();
        if (callbacks.m_pfAlarmCBV2) {
            stItem.pfnAlarmV2 = callbacks.m_pfAlarmCBV2;
            stItem.pvUser = callbacks.m_pAlarmCBUserV2;
        } else if (callbacks.m_pfHylaAlarmCB) {
            stItem.pfnAlarmEx = callbacks.m_pfHylaAlarmCB;
            stItem.pvUser = callbacks.m_pHylaAlarmCBUser;
        } else {
            bCallback = false;
            return;
        }
        stItem.pvHandle = device.handle();
        report.reportHylaAlarmInfo(std::move(stItem));
    });
    if (!bCallback)
        TLOG(3, "Report HYLA Alarm info. HYLAAlarmMessCallBack is NULL, IP: %s", device.getAddr().c_str());
}

} // namespace

void Hyla_AlarmMsgCallBack_PF(const std::string& strAddress, int iPort, const std::string& strText)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    CHylaAlarmReportThread* pReport = CHylaAlarmReportThread::current();
    if (!registry || !pReport)
        return;
    // Asked of every logged-in device, so it writes nothing: a stranger's push must not cost a line per device.
    const auto atSender = [&](CVavUzeice& device) { return device.getAddr() == strAddress; };
    const HeldDevice anyAtSender(registry->findDeviceRef(atSender), &CSingleObjectDEV::releaseDeviceRef);
    if (!anyAtSender.get()) {
        s_oHylaStranger.add(strAddress);
        return;
    }
    CHylaAlarmReportInfo stItem;
    if (parseHylaAlarmData(strText.c_str(), stItem.stAlarm) != 0) {
        s_oHylaUnreadable.add(strAddress, strText);
        return;
    }
    // Of the devices at the sender's address, the one whose subscription the push names, else the one whose own
    // port it came from; where neither tells them apart, the first with a callback for it.
    const std::string strReference = stItem.stAlarm.szReference;
    const auto hasCallback = [](CVavUzeice& device) {
        const CVavUzeice::CAlarmCallbacks callbacks = device.getAlarmCallbacks();
        return callbacks.m_pfHylaAlarmCB || callbacks.m_pfAlarmCBV2;
    };
    CVavUzeice* pDevice = nullptr;
    if (!strReference.empty()) {
        // A reference that two devices' subscriptions share (each device numbers its own) tells nothing.
        const auto named = [&](CVavUzeice& device) {
            return atSender(device) && device.hylaAlarmReference() == strReference;
        };
        pDevice = registry->findDeviceRef(named);
        const HeldDevice pOther(
            pDevice ? registry->findDeviceRef([&](CVavUzeice& device) { return &device != pDevice && named(device); })
                    : nullptr,
            &CSingleObjectDEV::releaseDeviceRef);
        if (pOther) {
            CSingleObjectDEV::releaseDeviceRef(pDevice);
            pDevice = nullptr;
        }
    }
    if (!pDevice && iPort != 0)
        pDevice = registry->findDeviceRef(
            [&](CVavUzeice& device) { return atSender(device) && device.getOnvifPort() == iPort; });
    if (!pDevice)
        pDevice = registry->findDeviceRef([&](CVavUzeice& device) { return hasCallback(device) && atSender(device); });
    if (!pDevice) {
        queueHylaAlarm(*pReport, *anyAtSender.get(), std::move(stItem));
        return;
    }
    queueHylaAlarm(*pReport, *pDevice, std::move(stItem));
    CSingleObjectDEV::releaseDeviceRef(pDevice);
}

void WanAlarmMessCallBack_PF(void* pvOwner, const std::string& strIP, int iPort, const char* pszMessage)
{
    if (!pszMessage) {
        TLOG(4, "Report HYLA Alarm info. Msg invalid, pszBuf : %p", static_cast<const void*>(pszMessage));
        return;
    }
    CHylaAlarmReportThread* pReport = CHylaAlarmReportThread::current();
    if (!pvOwner || !pReport)
        return;
    // The connection belongs to its device, which outlives the connection's reader: no look-up, no reference.
    CVavUzeice& device = *static_cast<CVavUzeice*>(pvOwner);
    TLOG(4, "Hyla_AlarmMsgCallBack_PF ip:%s, dwPort :%d,getOnvifPort:  %d", strIP.c_str(), iPort,
         device.getOnvifPort());
    CHylaAlarmReportInfo stItem;
    if (parseHylaAlarmData(pszMessage, stItem.stAlarm) != 0) {
        s_oHylaUnreadable.add(strIP, pszMessage);
        return;
    }
    queueHylaAlarm(*pReport, device, std::move(stItem));
}

void PassengerFlowMessCallBack_PF(const std::string& strAddress, const std::string& strText)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    CPassengerFlowReportThread* pReport = CPassengerFlowReportThread::current();
    if (!registry || !pReport)
        return;
    CVavUzeice* pDevice = registry->findDeviceRef(
        [&](CVavUzeice& device) { return strcasecmp(device.getAddr().c_str(), strAddress.c_str()) == 0; });
    if (!pDevice) {
        s_oFlowStranger.add(strAddress);
        return;
    }
    CPassengerFlowReportInfo stItem;
    const CVavUzeice::CAlarmCallbacks callbacks = pDevice->getAlarmCallbacks();
    if (parsePassengerFlowData(strText.c_str(), stItem.stData) != 0) {
        s_oFlowUnreadable.add(strAddress, strText);
    } else if (!callbacks.m_pfPassengerFlowCB) {
        TLOG(3, "Report passenger flow info. PassengerFlowStatisticCallback is NULL, IP: %s",
             pDevice->getAddr().c_str());
    } else {
        stItem.pvHandle = pDevice->handle();
        stItem.pfnCallBack = callbacks.m_pfPassengerFlowCB;
        stItem.pvUser = callbacks.m_pPassengerFlowCBUser;
        TLOG(4, "Report passenger flow info, userID : %p, chl : %d", pDevice->handle(), stItem.stData.dwChannelID);
        pDevice->queueReport([&] { pReport->reportPassengerFlowInfo(std::move(stItem)); });
    }
    CSingleObjectDEV::releaseDeviceRef(pDevice);
}

void StreamErrorReportCallBack(const StreamError& stError)
{
    const bool bPlayer = stError.eSource == StreamErrorSource::kPlayer;
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    const CDeviceRef device(*registry, stError.lpDevHandle);
    if (!device.get()) {
        if (bPlayer)
            TLOG(4, "TRPlayer error report. Not find the device, userID : %p, play Handle : %p", stError.lpDevHandle,
                 stError.lpPlayHandle);
        else
            TLOG(4, "RM error report. Not find the device, device handle : %p, play Handle : %p", stError.lpDevHandle,
                 stError.lpPlayHandle);
        return;
    }
    CAlarmReportInfo stItem;
    stItem.pvHandle = stError.lpDevHandle;
    stItem.stAlarm.dwAlarmType = stError.iAlarmType;
    stItem.stAlarm.llAlarmTime = static_cast<std::int64_t>(std::time(nullptr));
    stItem.stAlarm.dwChannelID = stError.iChannel;
    stItem.stAlarm.dwMode = static_cast<std::int32_t>(stError.uiPlayMode);
    CAlarmReportThread* pReport = CAlarmReportThread::current();
    bool bQueued = false;
    if (pReport)
        device.get()->queueReport([&] {
            const CVavUzeice::CAlarmCallbacks callbacks = device.get()->getAlarmCallbacks();
            if (bPlayer && callbacks.m_pfAlarmCBV2) {
                stItem.pfnAlarmV2 = callbacks.m_pfAlarmCBV2;
                stItem.pvUser = callbacks.m_pAlarmCBUserV2;
            } else if (callbacks.m_pfAlarmCB) {
                stItem.pfnAlarm = callbacks.m_pfAlarmCB;
                stItem.pvUser = callbacks.m_pAlarmCBUser;
            } else {
                return;
            }
            pReport->reportAlarmEvent(std::move(stItem));
            bQueued = true;
        });
    if (!bQueued)
        return;
    if (bPlayer)
        TLOG(4, "Report TRPlayer error, TRPlayer port : %lu, chl : %d, alarm type : %d, userID : %p, play handle : %p",
             stError.ulSource, stError.iChannel, stError.iAlarmType, stError.lpDevHandle, stError.lpPlayHandle);
    else
        TLOG(4, "Report RM error, RM session ID : %lu, chl : %d, alarm type : %d, userID : %p, play handle : %p",
             stError.ulSource, stError.iChannel, stError.iAlarmType, stError.lpDevHandle, stError.lpPlayHandle);
}

namespace {

/** 0 for a thread that runs (its instance, or true); else the "not started" line and -1. */
int started(bool bRunning, const char* pszNotStarted)
{
    if (bRunning)
        return 0;
    TLOG(5, "%s", pszNotStarted);
    return -1;
}

/** 0 for a listener that runs; else the "not started" line and why it does not (9 or 25). */
int serverStarted(int iResult, const char* pszNotStarted)
{
    if (iResult == 0)
        return 0;
    TLOG(5, "%s", pszNotStarted);
    return iResult;
}

// Whether the device is at this address: the one it was logged in by, or the one its subscription reply named.
bool sentByDevice(CVavUzeice& device, const std::string& strSender)
{
    return device.getAddr() == strSender || CCommonFuncDEV::HostOf(device.getAlarmID()) == strSender;
}

// Whether a device that has a subscription with the event server is at this address.
bool subscribedSender(const std::string& strSender)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return false;
    CVavUzeice* pDevice = registry->findDeviceRef(
        [&](CVavUzeice& device) { return !device.getAlarmID().empty() && sentByDevice(device, strSender); });
    if (!pDevice)
        return false;
    CSingleObjectDEV::releaseDeviceRef(pDevice);
    return true;
}

// Whether a target is the consumer path of a live subscription: its sender is the device, wherever it sends from.
bool liveConsumerPath(const std::string& strTarget)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return false;
    CVavUzeice* pDevice = ownerOfPath(*registry, strTarget);
    if (!pDevice)
        return false;
    CSingleObjectDEV::releaseDeviceRef(pDevice);
    return true;
}

} // namespace

int CAlarmThreads::ensurePassengerFlowServer(const char* pszNotStarted)
{
    CPassengerFlowServerThread::setPassengerFlowMsgCallBack(&PassengerFlowMessCallBack_PF);
    int iResult = 0;
    CPassengerFlowServerThread::GetInstance(&iResult);
    return serverStarted(iResult, pszNotStarted);
}

int CAlarmThreads::ensurePassengerFlowReport(const char* pszNotStarted)
{
    return started(CPassengerFlowReportThread::GetInstance(), pszNotStarted);
}

int CAlarmThreads::ensureHylaAlarmServer(const char* pszNotStarted)
{
    CHylaAlarmServerThread::setHylaAlarmMsgCallBack(&Hyla_AlarmMsgCallBack_PF);
    CWanAlarm::setAlarmEventCallBack(&WanAlarmMessCallBack_PF);
    int iResult = 0;
    CHylaAlarmServerThread::GetInstance(&iResult);
    return serverStarted(iResult, pszNotStarted);
}

int CAlarmThreads::ensureHylaAlarmReport(const char* pszNotStarted)
{
    CHylaAlarmReportThread::setChannelRefresh(&refreshChannels);
    return started(CHylaAlarmReportThread::GetInstance(), pszNotStarted);
}

int CAlarmThreads::ensureTmsReport(const char* pszNotStarted)
{
    return started(CTmsInterfaceReportThread::GetInstance(), pszNotStarted);
}

void CAlarmThreads::readChannelTokensLater(CVavUzeice& device)
{
    if (!device.hasVideoChannels())
        refreshTokensLater(device.handle());
}

int CAlarmThreads::ensureEventServer(const char* pszNotStarted)
{
    {
        std::lock_guard<std::mutex> guard(s_oTokenMutex);
        if (!s_pTokenReader) {
            auto pThread = std::make_unique<CPeriodicThread>(&readWantedTokens, kReportPace);
            if (pThread->Start() != 0) {
                TLOG(5, "%s", pszNotStarted);
                return TAVRIN_E_CREATE_THREAD;
            }
            s_pTokenReader = std::move(pThread);
        }
    }
    CEventServerThread::setAlarmEventCallBack(&EventAlarmMessCallBack_PF);
    CEventServerThread::setPortChangeCallBack(
        [](int iPortType) { (iPortType == 0 ? s_bLocalPortChanged : s_bNatPortChanged) = true; });
    CEventServerThread::setSenderCheck(&subscribedSender);
    CEventServerThread::setTargetCheck(&liveConsumerPath);
    int iResult = 0;
    CEventServerThread::GetInstance(&iResult);
    return serverStarted(iResult, pszNotStarted);
}

int CAlarmThreads::ensureAlarmReport(const char* pszNotStarted)
{
    CAlarmReportThread::setChannelRefresh(&refreshChannels);
    return started(CAlarmReportThread::GetInstance(), pszNotStarted);
}

int CAlarmThreads::ensureExceptionReport(const char* pszNotStarted)
{
    return started(CExceptionReportThread::GetInstance(), pszNotStarted);
}

int CAlarmThreads::ensureReSubscribe(const char* pszNotStarted)
{
    std::lock_guard<std::mutex> guard(s_oReSubscribeMutex);
    if (s_pReSubscribe)
        return 0;
    auto pThread = std::make_unique<CPeriodicThread>(&reSubscribe, kReportPace);
    if (pThread->Start() != 0) {
        TLOG(5, "%s", pszNotStarted);
        return -1;
    }
    s_pReSubscribe = std::move(pThread);
    return 0;
}

void CAlarmThreads::closePermanentChannels()
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    for (CVavUzeice* pDevice : registry->allDeviceRefs()) {
        pDevice->closeWanAlarm();
        CSingleObjectDEV::releaseDeviceRef(pDevice);
    }
}

void CAlarmThreads::endDeviceReports(CVavUzeice& device)
{
    device.endReports();
    const void* pvHandle = device.handle();
    const auto ofDevice = [pvHandle](const auto& stItem) { return stItem.pvHandle == pvHandle; };
    if (CAlarmReportThread* pReport = CAlarmReportThread::current())
        pReport->queue().discard(ofDevice);
    if (CHylaAlarmReportThread* pReport = CHylaAlarmReportThread::current())
        pReport->queue().discard(ofDevice);
    if (CPassengerFlowReportThread* pReport = CPassengerFlowReportThread::current())
        pReport->queue().discard(ofDevice);
    if (CTmsInterfaceReportThread* pReport = CTmsInterfaceReportThread::current()) {
        pReport->faceQueue().discard(ofDevice);
        pReport->heatMapQueue().discard(ofDevice);
        pReport->carPlateQueue().discard(ofDevice);
    }
    // Its offline reports too: the logout has taken it from the keep-alive threads.
    if (CExceptionReportThread* pReport = CExceptionReportThread::current())
        pReport->queue().discard(ofDevice);
}

namespace {

// Whether a queued report's classic or extended callback is still the device's; one without a callback (the queue's
// probe of a source) is.
bool sameCallback(const CAlarmReportInfo& stItem, const CVavUzeice::CAlarmCallbacks& now)
{
    return !stItem.pfnAlarm || (stItem.pfnAlarm == now.m_pfAlarmCB && stItem.pvUser == now.m_pAlarmCBUser);
}

bool sameCallback(const CHylaAlarmReportInfo& stItem, const CVavUzeice::CAlarmCallbacks& now)
{
    return !stItem.pfnAlarmEx || (stItem.pfnAlarmEx == now.m_pfHylaAlarmCB && stItem.pvUser == now.m_pHylaAlarmCBUser);
}

} // namespace

void CAlarmThreads::dropReplacedAlarms(CVavUzeice& device)
{
    const void* pvHandle = device.handle();
    // Every report queued before this barrier took the callbacks it carries under the same lock, after which the
    // ones queued carry the new callbacks.
    device.queueReport([] {});
    const CVavUzeice::CAlarmCallbacks now = device.getAlarmCallbacks();
    const auto replaced = [&](const auto& stItem) {
        if (stItem.pvHandle != pvHandle)
            return false;
        if (stItem.pfnAlarmV2)
            return stItem.pfnAlarmV2 != now.m_pfAlarmCBV2 || stItem.pvUser != now.m_pAlarmCBUserV2;
        return !sameCallback(stItem, now);
    };
    if (CAlarmReportThread* pReport = CAlarmReportThread::current())
        pReport->queue().discard(replaced);
    if (CHylaAlarmReportThread* pReport = CHylaAlarmReportThread::current())
        pReport->queue().discard(replaced);
}

void CAlarmThreads::stopAll()
{
    CEventServerThread::ReleaseInstance();
    CHylaAlarmServerThread::ReleaseInstance();
    CPassengerFlowServerThread::ReleaseInstance();
    CAlarmListenThread::stopThread();
    {
        std::unique_ptr<CPeriodicThread> pThread;
        {
            std::lock_guard<std::mutex> guard(s_oTokenMutex);
            pThread = std::move(s_pTokenReader);
            s_setTokensWanted.clear();
            s_mapTokensRead.clear();
        }
    }
    {
        std::unique_ptr<CPeriodicThread> pThread;
        {
            std::lock_guard<std::mutex> guard(s_oReSubscribeMutex);
            pThread = std::move(s_pReSubscribe);
        }
    }
    s_bLocalPortChanged = false;
    s_bNatPortChanged = false;
    CAlarmReportThread::ReleaseInstance();
    CHylaAlarmReportThread::ReleaseInstance();
    CPassengerFlowReportThread::ReleaseInstance();
    CTMSSocketKeepAliveThread::ReleaseInstance();
    CAlarmListenReportThread::ReleaseInstance();
    CTmsInterfaceReportThread::ReleaseInstance();
    CExceptionReportThread::ReleaseInstance();
}

} // namespace ns_OstrelDEV
