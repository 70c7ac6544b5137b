#include "events/hyla_alarm_server.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "base/bp_log.h"
#include "events/push_servers.h"
#include "events/report_singleton.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

std::mutex s_oInstanceMutex; // guards s_pInstance
CHylaAlarmServerThread* s_pInstance = nullptr;
std::atomic<int> s_iPort{0};

std::mutex s_oCallbackMutex; // guards the handler
HylaAlarmHandler s_fnHandler;

CReportSingleton<CHylaAlarmReportThread> s_oReport;
ChannelRefresh s_fnRefresh; // under s_oCallbackMutex

// The passenger-flow listener: the same life as the HYLA alarm listener's, without an object of its own.
std::mutex s_oFlowMutex; // guards s_pFlowListener
std::unique_ptr<CListener> s_pFlowListener;
std::atomic<int> s_iFlowPort{0};
PassengerFlowHandler s_fnFlowHandler; // under s_oCallbackMutex
CReportSingleton<CPassengerFlowReportThread> s_oFlowReport;

void handleFlowMessage(const CPeer& peer, const std::string& strMessage)
{
    PassengerFlowHandler fnHandler;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnHandler = s_fnFlowHandler;
    }
    if (fnHandler)
        fnHandler(peer.strAddress, strMessage);
}

// The listener hands on port 0: its peers' source ports say nothing about which device they are.
void handleMessage(const CPeer& peer, const std::string& strMessage)
{
    HylaAlarmHandler fnHandler;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnHandler = s_fnHandler;
    }
    if (fnHandler)
        fnHandler(peer.strAddress, 0, strMessage);
}

} // namespace

CHylaAlarmServerThread* CHylaAlarmServerThread::GetInstance()
{
    std::lock_guard<std::mutex> guard(s_oInstanceMutex);
    if (s_pInstance)
        return s_pInstance;
    std::unique_ptr<CHylaAlarmServerThread> pServer(new CHylaAlarmServerThread());
    pServer->m_pListener = std::make_unique<CListener>(hylaAlarmServerParam(), &handleMessage);
    const int iResult = pServer->m_pListener->start();
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Bind port in HylaAlarmServer fail, retcode : %d", iResult);
        return nullptr;
    }
    s_iPort = pServer->m_pListener->port();
    s_pInstance = pServer.release();
    return s_pInstance;
}

void CHylaAlarmServerThread::ReleaseInstance()
{
    CHylaAlarmServerThread* pServer = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_oInstanceMutex);
        pServer = s_pInstance;
        s_pInstance = nullptr;
        s_iPort = 0;
    }
    if (!pServer)
        return;
    pServer->m_pListener->stop();
    delete pServer;
}

void CHylaAlarmServerThread::setHylaAlarmMsgCallBack(HylaAlarmHandler fnHandler)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    s_fnHandler = std::move(fnHandler);
}

int CHylaAlarmServerThread::GetHylaAlarmReportPort()
{
    return s_iPort;
}

CHylaAlarmReportThread::CHylaAlarmReportThread() : m_oQueue(&CHylaAlarmReportThread::deliver) {}

CHylaAlarmReportThread* CHylaAlarmReportThread::GetInstance()
{
    return s_oReport.get("HYLA Alarm report thread not start");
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

bool CPassengerFlowServerThread::GetInstance()
{
    std::lock_guard<std::mutex> guard(s_oFlowMutex);
    if (s_pFlowListener)
        return true;
    auto pListener = std::make_unique<CListener>(passengerFlowServerParam(), &handleFlowMessage);
    const int iResult = pListener->start();
    if (iResult != TAVRIN_E_SUCCEED) {
        TLOG(4, "Bind port in PassengerFlowServer fail, retcode : %d", iResult);
        return false;
    }
    s_iFlowPort = pListener->port();
    s_pFlowListener = std::move(pListener);
    return true;
}

void CPassengerFlowServerThread::ReleaseInstance()
{
    std::unique_ptr<CListener> pListener;
    {
        std::lock_guard<std::mutex> guard(s_oFlowMutex);
        pListener = std::move(s_pFlowListener);
        s_iFlowPort = 0;
    }
    if (pListener)
        pListener->stop();
}

void CPassengerFlowServerThread::setPassengerFlowMsgCallBack(PassengerFlowHandler fnHandler)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    s_fnFlowHandler = std::move(fnHandler);
}

int CPassengerFlowServerThread::GetPassengerFlowReportPort()
{
    return s_iFlowPort;
}

CPassengerFlowReportThread::CPassengerFlowReportThread() : m_oQueue(&CPassengerFlowReportThread::deliver) {}

CPassengerFlowReportThread* CPassengerFlowReportThread::GetInstance()
{
    return s_oFlowReport.get("Passenger flow report thread not start");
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
