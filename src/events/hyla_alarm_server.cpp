#include "events/hyla_alarm_server.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "base/bp_log.h"
#include "events/alarm_report.h"
#include "events/push_servers.h"
#include "events/report_singleton.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

std::mutex s_oInstanceMutex; // guards the HYLA listener's instance
std::mutex s_oCallbackMutex; // guards the handlers

CReportSingleton<CHylaAlarmReportThread> s_oReport;
ChannelRefresh s_fnRefresh; // under s_oCallbackMutex

// The passenger-flow listener: the same life as the HYLA alarm listener's, without an object of its own.
std::mutex s_oFlowMutex; // guards s_pFlowListener
std::unique_ptr<CListener> s_pFlowListener;
CReportSingleton<CPassengerFlowReportThread> s_oFlowReport;

} // namespace

CHylaAlarmServerThread* CHylaAlarmServerThread::sm_pInstance = nullptr;
std::atomic<int> CHylaAlarmServerThread::m_iHylaAlarmReportPort{0};
HylaAlarmHandler CHylaAlarmServerThread::m_pfHylaAlarmMsgCB;
std::atomic<int> CPassengerFlowServerThread::m_iPassengerFlowReportPort{0};
PassengerFlowHandler CPassengerFlowServerThread::m_pfPassengerFlowMsgCB;

void CPassengerFlowServerThread::handleMessage(const CPeer& peer, const std::string& strMessage)
{
    PassengerFlowHandler fnHandler;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnHandler = m_pfPassengerFlowMsgCB;
    }
    if (fnHandler)
        fnHandler(peer.strAddress, strMessage);
}

// The peer's source port goes on in host order: a device that pushes from its own port is told by it.
void CHylaAlarmServerThread::handleMessage(const CPeer& peer, const std::string& strMessage)
{
    HylaAlarmHandler fnHandler;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnHandler = m_pfHylaAlarmMsgCB;
    }
    if (fnHandler)
        fnHandler(peer.strAddress, peer.iPort, strMessage);
}

CHylaAlarmServerThread* CHylaAlarmServerThread::GetInstance(int* piResult)
{
    std::lock_guard<std::mutex> guard(s_oInstanceMutex);
    if (piResult)
        *piResult = TAVRIN_E_SUCCEED;
    if (sm_pInstance)
        return sm_pInstance;
    std::unique_ptr<CHylaAlarmServerThread> pServer(new CHylaAlarmServerThread());
    pServer->m_pListener = std::make_unique<CListener>(hylaAlarmServerParam(), &CHylaAlarmServerThread::handleMessage);
    const int iResult = pServer->m_pListener->start();
    if (iResult != TAVRIN_E_SUCCEED) {
        if (piResult)
            *piResult = iResult;
        TLOG(4, "Bind port in HylaAlarmServer fail, retcode : %d", iResult);
        return nullptr;
    }
    m_iHylaAlarmReportPort = pServer->m_pListener->port();
    sm_pInstance = pServer.release();
    return sm_pInstance;
}

void CHylaAlarmServerThread::ReleaseInstance()
{
    CHylaAlarmServerThread* pServer = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_oInstanceMutex);
        pServer = sm_pInstance;
        sm_pInstance = nullptr;
        m_iHylaAlarmReportPort = 0;
    }
    if (!pServer)
        return;
    pServer->m_pListener->stop();
    delete pServer;
}

void CHylaAlarmServerThread::setHylaAlarmMsgCallBack(HylaAlarmHandler fnHandler)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    m_pfHylaAlarmMsgCB = std::move(fnHandler);
}

int CHylaAlarmServerThread::GetHylaAlarmReportPort()
{
    return m_iHylaAlarmReportPort;
}

CHylaAlarmReportThread::CHylaAlarmReportThread() : m_oQueue(&CHylaAlarmReportThread::deliver)
{
    m_oQueue.setDropReport(CExceptionReportThread::dropReport(TAVRIN_REPORT_KIND_HYLA_ALARM));
}

CHylaAlarmReportThread* CHylaAlarmReportThread::GetInstance()
{
    return s_oReport.get("HylaAlarmReportThread not start");
}

CHylaAlarmReportThread* CHylaAlarmReportThread::current()
{
    return s_oReport.peek();
}

void CHylaAlarmReportThread::ReleaseInstance()
{
    s_oReport.release();
}

void CHylaAlarmReportThread::reportHylaAlarmInfo(CHylaAlarmReportInfo stItem)
{
    if (!stItem.pvHandle || (!stItem.pfnAlarmEx && !stItem.pfnAlarmV2))
        return;
    m_oQueue.push(std::move(stItem));
}

void CHylaAlarmReportThread::setChannelRefresh(ChannelRefresh fnRefresh)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    s_fnRefresh = std::move(fnRefresh);
}

void CHylaAlarmReportThread::deliver(CHylaAlarmReportInfo& stItem)
{
    const int iType = stItem.stAlarm.dwAlarmType;
    if (iType == 222 || iType == 223 || iType == 224) {
        ChannelRefresh fnRefresh;
        {
            std::lock_guard<std::mutex> guard(s_oCallbackMutex);
            fnRefresh = s_fnRefresh;
        }
        static const int aiChange[] = {100, 101, 106};
        if (fnRefresh)
            fnRefresh(stItem.pvHandle, stItem.stAlarm.dwAlarmSrcID, aiChange[iType - 222]);
    }
    if (stItem.pfnAlarmV2) {
        tagTAVRINAlarmInfoV2 stInfoV2;
        std::memset(&stInfoV2, 0, sizeof(stInfoV2));
        stInfoV2.dwInfoType = TAVRIN_ALARM_INFO_HYLA;
        stInfoV2.stAlarmDataEx = stItem.stAlarm;
        stItem.pfnAlarmV2(stItem.pvHandle, stInfoV2, stItem.pvUser);
    } else {
        stItem.pfnAlarmEx(stItem.pvHandle, &stItem.stAlarm, stItem.pvUser);
    }
}

bool CPassengerFlowServerThread::GetInstance(int* piResult)
{
    std::lock_guard<std::mutex> guard(s_oFlowMutex);
    if (piResult)
        *piResult = TAVRIN_E_SUCCEED;
    if (s_pFlowListener)
        return true;
    auto pListener =
        std::make_unique<CListener>(passengerFlowServerParam(), &CPassengerFlowServerThread::handleMessage);
    const int iResult = pListener->start();
    if (iResult != TAVRIN_E_SUCCEED) {
        if (piResult)
            *piResult = iResult;
        TLOG(4, "Bind port in PassengerFlowServer fail, retcode : %d", iResult);
        return false;
    }
    m_iPassengerFlowReportPort = pListener->port();
    s_pFlowListener = std::move(pListener);
    return true;
}

void CPassengerFlowServerThread::ReleaseInstance()
{
    std::unique_ptr<CListener> pListener;
    {
        std::lock_guard<std::mutex> guard(s_oFlowMutex);
        pListener = std::move(s_pFlowListener);
        m_iPassengerFlowReportPort = 0;
    }
    if (pListener)
        pListener->stop();
}

void CPassengerFlowServerThread::setPassengerFlowMsgCallBack(PassengerFlowHandler fnHandler)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    m_pfPassengerFlowMsgCB = std::move(fnHandler);
}

int CPassengerFlowServerThread::GetPassengerFlowReportPort()
{
    return m_iPassengerFlowReportPort;
}

CPassengerFlowReportThread::CPassengerFlowReportThread() : m_oQueue(&CPassengerFlowReportThread::deliver)
{
    m_oQueue.setDropReport(CExceptionReportThread::dropReport(TAVRIN_REPORT_KIND_PASSENGER_FLOW));
}

CPassengerFlowReportThread* CPassengerFlowReportThread::GetInstance()
{
    return s_oFlowReport.get("PassengerFlowReportThread not start");
}

CPassengerFlowReportThread* CPassengerFlowReportThread::current()
{
    return s_oFlowReport.peek();
}

void CPassengerFlowReportThread::ReleaseInstance()
{
    s_oFlowReport.release();
}

void CPassengerFlowReportThread::reportPassengerFlowInfo(CPassengerFlowReportInfo stItem)
{
    if (!stItem.pvHandle || !stItem.pfnCallBack)
        return;
    m_oQueue.push(std::move(stItem));
}

void CPassengerFlowReportThread::deliver(CPassengerFlowReportInfo& stItem)
{
    stItem.pfnCallBack(stItem.pvHandle, &stItem.stData, stItem.pvUser);
}

} // namespace ns_OstrelDEV
