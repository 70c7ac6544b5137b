#include "events/alarm_report.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "events/report_singleton.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

CReportSingleton<CAlarmReportThread> s_oAlarmReport;
CReportSingleton<CExceptionReportThread> s_oExceptionReport;

std::mutex s_oSlotMutex; // guards the refresh function and the exception callback
ChannelRefresh s_fnRefresh;
TAVRINExceptionCallBack s_pfnException = nullptr;
void* s_pvExceptionUser = nullptr;

} // namespace

void CAlarmReportInfo::setAlarmInfo(const tagTAVRINAlarmInfo& stInfo)
{
    stAlarm.dwAlarmType = stInfo.dwAlarmType;
    stAlarm.llAlarmTime = stInfo.llAlarmTime;
    stAlarm.dwChannelID = stInfo.dwChannelID;
    stAlarm.wIndex = stInfo.wIndex;
    stAlarm.dwTotalBandwidth = stInfo.dwTotalBandwidth;
    stAlarm.dwRemainingBandwidth = stInfo.dwRemainingBandwidth;
    stAlarm.dwTotalStreamNum = stInfo.dwTotalStreamNum;
    stAlarm.dwFreeStreamNum = stInfo.dwFreeStreamNum;
    stAlarm.dwMode = stInfo.dwMode;
    stAlarm.pszInputToken = nullptr;
    std::memset(stAlarm.byReserved, 0, sizeof(stAlarm.byReserved));
    copyText(szText, stInfo.pszInputToken ? stInfo.pszInputToken : "");
}

CAlarmReportThread::CAlarmReportThread() : m_oQueue(&CAlarmReportThread::deliver)
{
    m_oQueue.setDropReport(CExceptionReportThread::dropReport(TAVRIN_REPORT_KIND_ALARM));
}

CAlarmReportThread* CAlarmReportThread::GetInstance()
{
    return s_oAlarmReport.get("Alarm report Thread not start");
}

CAlarmReportThread* CAlarmReportThread::current()
{
    return s_oAlarmReport.peek();
}

void CAlarmReportThread::ReleaseInstance()
{
    s_oAlarmReport.release();
}

void CAlarmReportThread::setChannelRefresh(ChannelRefresh fnRefresh)
{
    std::lock_guard<std::mutex> guard(s_oSlotMutex);
    s_fnRefresh = std::move(fnRefresh);
}

void CAlarmReportThread::reportAlarmEvent(CAlarmReportInfo stItem)
{
    if (!stItem.pvHandle || (!stItem.pfnAlarm && !stItem.pfnAlarmV2))
        return;
    m_oQueue.push(std::move(stItem));
}

void CAlarmReportThread::deliver(CAlarmReportInfo& stItem)
{
    stItem.stAlarm.pszInputToken = stItem.szText;
    const int iType = stItem.stAlarm.dwAlarmType;
    if (iType == 100 || iType == 101 || iType == 106) {
        ChannelRefresh fnRefresh;
        {
            std::lock_guard<std::mutex> guard(s_oSlotMutex);
            fnRefresh = s_fnRefresh;
        }
        if (fnRefresh)
            fnRefresh(stItem.pvHandle, stItem.stAlarm.dwChannelID, iType);
    }
    if (stItem.pfnAlarmV2) {
        tagTAVRINAlarmInfoV2 stInfoV2;
        std::memset(&stInfoV2, 0, sizeof(stInfoV2));
        stInfoV2.dwInfoType = TAVRIN_ALARM_INFO_ONVIF;
        stInfoV2.stAlarmInfo = stItem.stAlarm;
        stItem.pfnAlarmV2(stItem.pvHandle, stInfoV2, stItem.pvUser);
    } else {
        stItem.pfnAlarm(stItem.pvHandle, stItem.stAlarm.dwChannelID, stItem.stAlarm, nullptr, 0, stItem.pvUser);
    }
}

CExceptionReportThread::CExceptionReportThread() : m_oQueue(&CExceptionReportThread::deliver, &ready)
{
    // Its own drops are told in its own queue, from its thread, once it has room again.
    m_oQueue.setDropReport([this](const void* pvSource, std::uint64_t uiCount) {
        return queueDropped(pvSource, uiCount, TAVRIN_REPORT_KIND_EXCEPTION);
    });
}

DropReport CExceptionReportThread::dropReport(int iKind)
{
    return [iKind](const void* pvSource, std::uint64_t uiCount) {
        if (CExceptionReportThread* pReport = current())
            return pReport->queueDropped(pvSource, uiCount, iKind);
        TLOG(4, "Report queue full, reports dropped, userID : %p, kind : %d, count : %llu", pvSource, iKind,
             static_cast<unsigned long long>(uiCount));
        return true;
    };
}

bool CExceptionReportThread::queueDropped(const void* pvSource, std::uint64_t uiCount, int iKind)
{
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    CExceptionReportInfo stItem;
    stItem.pvHandle = const_cast<void*>(pvSource);
    stItem.iType = TAVRIN_EXCEPTION_REPORTS_DROPPED;
    stItem.stDropped.dwReportKind = static_cast<std::uint32_t>(iKind);
    stItem.stDropped.dwCount = static_cast<std::uint32_t>(uiCount < kMost ? uiCount : kMost);
    if (!m_oQueue.tryPush(stItem))
        return false; // told again at the next round of the full queue, with what it drops meanwhile
    TLOG(4, "Report queue full, reports dropped, userID : %p, kind : %d, count : %llu", pvSource, iKind,
         static_cast<unsigned long long>(uiCount));
    return true;
}

CExceptionReportThread* CExceptionReportThread::GetInstance()
{
    return s_oExceptionReport.get("Exception report thread not start");
}

CExceptionReportThread* CExceptionReportThread::current()
{
    return s_oExceptionReport.peek();
}

void CExceptionReportThread::ReleaseInstance()
{
    s_oExceptionReport.release();
}

void CExceptionReportThread::setExceptionCallBack(TAVRINExceptionCallBack pfnCallBack, void* pvUser)
{
    std::lock_guard<std::mutex> guard(s_oSlotMutex);
    s_pfnException = pfnCallBack;
    s_pvExceptionUser = pvUser;
}

void CExceptionReportThread::reportExceptionEvent(void* pvHandle, int iType)
{
    if (!pvHandle)
        return;
    m_oQueue.push(CExceptionReportInfo{pvHandle, iType});
}

bool CExceptionReportThread::ready()
{
    std::lock_guard<std::mutex> guard(s_oSlotMutex);
    return s_pfnException != nullptr;
}

void CExceptionReportThread::deliver(CExceptionReportInfo& stItem)
{
    TAVRINExceptionCallBack pfnCallBack = nullptr;
    void* pvUser = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_oSlotMutex);
        pfnCallBack = s_pfnException;
        pvUser = s_pvExceptionUser;
    }
    if (!pfnCallBack)
        return;
    const bool bDropped = stItem.iType == TAVRIN_EXCEPTION_REPORTS_DROPPED;
    pfnCallBack(stItem.pvHandle, stItem.iType, bDropped ? &stItem.stDropped : nullptr, pvUser);
}

} // namespace ns_OstrelDEV
