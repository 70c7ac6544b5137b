// Passenger-flow statistics: one-shot counts, and the statistic searches that the device runs.

#include "tavrin/traffic.h"
#include "api/find.h"
#include "base/bp_log.h"

using namespace ns_OstrelDEV;

namespace {

const FindFamily<CTrafficStatisticInfoQryList> gstStatistics = {
    nullptr,
    "Find traffic statistic info list",
    "Find traffic statistic info list succeed, find handle",
    "Close find traffic statistic info list succeed, find handle",
    TAVRIN_E_INVALID_PARAM,
    TAVRIN_E_NO_RESULT};

/** The search functions' failure line: "<name> failed, retcode: %d, userID: %p". */
Frame searchFrame(const char* pszFunction, void* lpUserID)
{
    return Frame(pszFunction).failLine([pszFunction, lpUserID](int iCode) {
        TLOG(4, "%s failed, retcode: %d, userID: %p", pszFunction, iCode, lpUserID);
    });
}

} // namespace

int32_t TAVRIN_GetTrafficStatistic(void* lpUserID, tagTAVRINTrafficStatisticsCond* pstStatisticCond,
                                   tagTAVRINTrafficStatisticsData* pstTrafficStatistic)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstStatisticCond), ARG(pstTrafficStatistic)}, "Get traffic stats",
        [&](CVavUzeice& device) { return device.getTrafficStatistic(*pstStatisticCond, *pstTrafficStatistic); });
}

int32_t TAVRIN_GetTrafficStatisticSingle(void* lpUserID, tagTAVRINTrafficStatisticsCondSingleEx* pstStatisticCond,
                                         tagTAVRINTrafficStatisticsDataeSingleEx* pstTrafficStatistic)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstStatisticCond), ARG(pstTrafficStatistic)}, "Get traffic Statistic",
        [&](CVavUzeice& device) { return device.getTrafficStatisticSingle(*pstStatisticCond, *pstTrafficStatistic); });
}

int32_t TAVRIN_StartTrafficStatisticEx(void* lpUserID, tagTAVRINTrafficStatisticsCondEx* pstStatisticCond,
                                       uint32_t* pudwSearchID)
{
    return deviceCall(
        searchFrame(__func__, lpUserID),
        {ARG_LINE(lpUserID, "TAVRIN_StartTrafficStatisticEx. Invalid param, lpUserID: "),
         ARG_LINE(pstStatisticCond, "TAVRIN_StartTrafficStatisticEx. Invalid param, statistic cond: "),
         ARG_LINE(pudwSearchID, "TAVRIN_StartTrafficStatisticEx. Invalid param, searchID: ")},
        nullptr, [&](CVavUzeice& device) { return device.startTrafficStatistic(*pstStatisticCond, *pudwSearchID); });
}

int32_t TAVRIN_GetTrafficStatisticProgressEx(void* lpUserID, uint32_t udwSearchID, uint32_t* pudwProgress)
{
    return deviceCall(
        searchFrame(__func__, lpUserID),
        {ARG_LINE(lpUserID, "TAVRIN_GetTrafficStatisticProgressEx. Invalid param, lpUserID: "),
         ARG_LINE(pudwProgress, "TAVRIN_GetTrafficStatisticProgressEx. Invalid param, progress: ")},
        nullptr, [&](CVavUzeice& device) { return device.getTrafficStatisticProgress(udwSearchID, *pudwProgress); });
}

int32_t TAVRIN_StopTrafficStatisticEx(void* lpUserID, uint32_t udwSearchID)
{
    return deviceCall(searchFrame(__func__, lpUserID),
                      {ARG_LINE(lpUserID, "TAVRIN_StopTrafficStatisticEx. Invalid param, lpUserID: ")}, nullptr,
                      [&](CVavUzeice& device) { return device.stopTrafficStatistic(udwSearchID); });
}

void* TAVRIN_FindTrafficStatisticInfoListEx(void* lpUserID, uint32_t udwSearchID)
{
    return findCall(__func__, gstStatistics,
                    {ARG_LINE(lpUserID, "TAVRIN_FindTrafficStatisticInfoListEx. Invalid param, lpUserID: ")},
                    [&](CVavUzeice& device, CTrafficStatisticInfoQryList& list) {
                        return device.getTrafficStatisticInfoList(udwSearchID, list);
                    });
}

int32_t TAVRIN_FindNextTrafficStatisticInfoEx(void* lpFindHandle, tagTAVRINTrafficStatisticsInfoEx* pstStatisticInfo)
{
    return findNext(__func__, gstStatistics, {ARG(lpFindHandle), ARG(pstStatisticInfo)}, lpFindHandle,
                    pstStatisticInfo);
}

int32_t TAVRIN_FindCloseTrafficStatisticInfoEx(void* lpFindHandle)
{
    return findClose(__func__, gstStatistics, {ARG(lpFindHandle)}, lpFindHandle);
}
