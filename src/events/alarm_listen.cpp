#include "events/alarm_listen.h"

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "base/throttled_log.h"
#include "events/alarm_report.h"
#include "events/listener.h"
#include "events/push_servers.h"
#include "events/report_singleton.h"
#include "hyla/hylaplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

std::mutex s_oServerMutex; // guards the three below
std::unique_ptr<CListener> s_pListener;
std::string s_strAddress;
int s_iPort = -1;

CReportSingleton<CAlarmListenReportThread> s_oReport;
CThrottledLog s_oNoAlarm("AlarmListenThread", "dropped a message that is no alarm");
std::mutex s_oCallbackMutex; // guards the callback and its user data
TAVRINAlarmListenCallBack s_pfnCallBack = nullptr;
void* s_pvUser = nullptr;

} // namespace

int CAlarmListenThread::start(const std::string& strAddress, int iPort)
{
    std::unique_ptr<CListener> pOld;
    {
        std::lock_guard<std::mutex> guard(s_oServerMutex);
        if (s_pListener && s_strAddress == strAddress && s_iPort == iPort)
            return TAVRIN_E_SUCCEED;
        pOld = std::move(s_pListener);
        s_iPort = -1;
    }
    // The old server goes first, so that the same port can be bound again.
    if (pOld)
        pOld->stop();
    pOld.reset();
    auto pListener = std::make_unique<CListener>(
        alarmListenParam(strAddress, iPort),
        [](const CPeer& peer, const std::string& strMessage) { handleMessage(peer.strAddress, strMessage); });
    const int iResult = pListener->start();
    if (iResult != TAVRIN_E_SUCCEED) {
        if (iResult == TAVRIN_E_SOCKET_BIND)
            TLOG(4, "Bind port in alarmListen fail, port invalid : %d", iPort);
        TLOG(4, "Bind port in AlarmListen fail, retcode : %d", iResult);
        return iResult;
    }
    std::lock_guard<std::mutex> guard(s_oServerMutex);
    s_pListener = std::move(pListener);
    s_strAddress = strAddress;
    s_iPort = iPort;
    return TAVRIN_E_SUCCEED;
}

bool CAlarmListenThread::stopThread()
{
    std::unique_ptr<CListener> pListener;
    {
        std::lock_guard<std::mutex> guard(s_oServerMutex);
        pListener = std::move(s_pListener);
        s_iPort = -1;
    }
    if (!pListener)
        return false;
    pListener->stop();
    return true;
}

void CAlarmListenThread::handleMessage(const std::string& strSender, const std::string& strMessage)
{
    CAlarmListenReportThread* pReport = CAlarmListenReportThread::current();
    if (!pReport)
        return;
    CAlarmListenReportInfo stItem;
    if (CHYLAPlus::getAlarmListenInfo(strMessage.c_str(), stItem.stAlarm) != 1) {
        // Anyone may send here, so the line is one a second at most, without the sender's text.
        s_oNoAlarm.add(strSender);
        return;
    }
    copyText(stItem.stDevice.szIPAddr, strSender.c_str());
    if (stItem.stAlarm.dwAlarmSrcType == 8 || stItem.stAlarm.dwAlarmSrcType == 9)
        stItem.stDevice.dwSrcID = stItem.stAlarm.dwAlarmSrcID;
    pReport->reportAlarmEvent(stItem);
}

std::uintptr_t CAlarmListenReportInfo::turn() const
{
    return std::hash<std::string_view>()(
        std::string_view(stDevice.szIPAddr, strnlen(stDevice.szIPAddr, sizeof(stDevice.szIPAddr))));
}

CAlarmListenReportThread::CAlarmListenReportThread() : m_oQueue(&CAlarmListenReportThread::deliver, &ready)
{
    // Its alarms belong to no device: each sender has a share of its own, so that a stranger's flood neither takes
    // the room of a real alarm nor holds it back.
    m_oQueue.setDropReport(CExceptionReportThread::dropReport(TAVRIN_REPORT_KIND_ALARM_LISTEN));
}

CAlarmListenReportThread* CAlarmListenReportThread::GetInstance()
{
    return s_oReport.get("Alarm report Thread not start");
}

CAlarmListenReportThread* CAlarmListenReportThread::current()
{
    return s_oReport.peek();
}

void CAlarmListenReportThread::ReleaseInstance()
{
    s_oReport.release();
}

void CAlarmListenReportThread::setAlarmListenCallBack(TAVRINAlarmListenCallBack pfnCallBack, void* pvUser)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    s_pfnCallBack = pfnCallBack;
    s_pvUser = pvUser;
}

bool CAlarmListenReportThread::ready()
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    return s_pfnCallBack != nullptr;
}

void CAlarmListenReportThread::deliver(CAlarmListenReportInfo& stItem)
{
    TAVRINAlarmListenCallBack pfnCallBack = nullptr;
    void* pvUser = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        pfnCallBack = s_pfnCallBack;
        pvUser = s_pvUser;
    }
    if (pfnCallBack)
        pfnCallBack(stItem.stDevice, stItem.stAlarm, nullptr, 0, pvUser);
}

} // namespace ns_OstrelDEV
