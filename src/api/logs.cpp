// A device's operation log and stored alarms as find lists, and the start of a network diagnosis.

#include "tavrin/logs.h"
#include "api/find.h"
#include "base/text_copy.h"

using namespace ns_OstrelDEV;

namespace {

// FindNext hands out the listed fields only; the application's reserved bytes stay.
void copyLog(const tagTAVRINOptLogInfo& stFrom, tagTAVRINOptLogInfo& stTo)
{
    stTo.iMainType = stFrom.iMainType;
    stTo.iSubType = stFrom.iSubType;
    stTo.iID = stFrom.iID;
    copyText(stTo.szLoginName, stFrom.szLoginName);
    copyText(stTo.szIP, stFrom.szIP);
    stTo.tTime = stFrom.tTime;
}

void copyAlarm(const tagTAVRINFindAlarmInfo& stFrom, tagTAVRINFindAlarmInfo& stTo)
{
    stTo.iAlarmType = stFrom.iAlarmType;
    stTo.tTime = stFrom.tTime;
}

const FindFamily<CLogQryList> gstLogs = {nullptr,
                                         "Find Log List",
                                         "Find Log List success,  find handle",
                                         "Close find log succeed, find handle",
                                         TAVRIN_E_FIND_HANDLE_NOT_FOUND,
                                         TAVRIN_E_NULL_POINT,
                                         "TAVRIN_FindLog",
                                         "TAVRIN_FindNextLog",
                                         "TAVRIN_CloseFindLog",
                                         nullptr,
                                         false,
                                         copyLog};

const FindFamily<CAlarmQryList> gstAlarms = {nullptr,
                                             "Find Alarm info list",
                                             nullptr,
                                             "Find Close Alarm succeed, find handle",
                                             TAVRIN_E_FIND_HANDLE_NOT_FOUND,
                                             TAVRIN_E_NULL_POINT,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             false,
                                             copyAlarm};

} // namespace

void* TAVRIN_FindLogInfoList(void* lpUserID, tagTAVRINLogFindCond* pstLogFindCond)
{
    return findCall(
        __func__, gstLogs, {ARG(lpUserID), ARG(pstLogFindCond)},
        [&](CVavUzeice& device, CLogQryList& list) { return device.findLogInfoList(*pstLogFindCond, list); });
}

int32_t TAVRIN_FindNextLogInfo(void* lpFindHandle, tagTAVRINOptLogInfo* pstLogInfo)
{
    return findNext(__func__, gstLogs, {ARG(lpFindHandle), ARG(pstLogInfo)}, lpFindHandle, pstLogInfo);
}

int32_t TAVRIN_FindCloseLogInfo(void* lpFindHandle)
{
    return findClose(__func__, gstLogs, {ARG(lpFindHandle)}, lpFindHandle);
}

void* TAVRIN_FindAlarmInfoList(void* lpUserID, tagTAVRINAlarmFindConds* pstAlarmFindCond)
{
    return findCall(
        __func__, gstAlarms, {ARG(lpUserID), ARG(pstAlarmFindCond)},
        [&](CVavUzeice& device, CAlarmQryList& list) { return device.findAlarmInfoList(*pstAlarmFindCond, list); });
}

int32_t TAVRIN_FindNextAlarmInfo(void* lpFindHandle, tagTAVRINFindAlarmInfo* pstAlarmInfo)
{
    return findNext(__func__, gstAlarms, {ARG(lpFindHandle), ARG(pstAlarmInfo)}, lpFindHandle, pstAlarmInfo);
}

int32_t TAVRIN_FindCloseAlarmInfo(void* lpFindHandle)
{
    return findClose(__func__, gstAlarms, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_SetNetworkDiagnosis(void* lpUserID, tagTAVRINNetworkDiagnosis* pstNetworkDiag)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstNetworkDiag)}, "Set network diagnosis",
                      [&](CVavUzeice& device) { return device.setNetworkDiagnosis(*pstNetworkDiag); });
}
