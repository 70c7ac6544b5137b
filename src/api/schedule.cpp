// A channel's week plans and the quick search of its recordings.

#include "tavrin/schedule.h"
#include "api/frame.h"
#include "base/bp_log.h"

using namespace ns_OstrelDEV;

namespace {

Frame withChannel(const char* pszFunction, int32_t dwChannelID)
{
    return Frame(pszFunction).extra(textf(", chl : %d", dwChannelID));
}

} // namespace

int32_t TAVRIN_GetChnWeekPlan(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                              tagTAVRINPlanWeek* pstWeekPlan)
{
    return deviceCall(withChannel(__func__, dwChannelID), {ARG(lpUserID), ARG(pstWeekPlan)}, "Get channel week plan",
                      [&](CVavUzeice& device) { return device.getChnWeekPlan(dwChannelID, enEvent, *pstWeekPlan); });
}

int32_t TAVRIN_SetChnWeekPlan(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                              tagTAVRINPlanWeek* pstWeekPlan)
{
    return deviceCall(withChannel(__func__, dwChannelID), {ARG(lpUserID), ARG(pstWeekPlan)}, "Set channel week plan",
                      [&](CVavUzeice& device) { return device.setChnWeekPlan(dwChannelID, enEvent, *pstWeekPlan); });
}

int32_t TAVRIN_GetChnWeekPlanStatus(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                                    int32_t* pbWeekPlanStatus)
{
    return deviceCall(
        withChannel(__func__, dwChannelID), {ARG(lpUserID), ARG(pbWeekPlanStatus)}, "Get channel week plan status",
        [&](CVavUzeice& device) { return device.getChnWeekPlanStatus(dwChannelID, enEvent, *pbWeekPlanStatus); });
}

int32_t TAVRIN_SetChnWeekPlanStatus(void* lpUserID, int32_t dwChannelID, tagTAVRINWeekPlanEvent enEvent,
                                    int32_t bWeekPlanStatus)
{
    return deviceCall(
        withChannel(__func__, dwChannelID), {ARG(lpUserID)}, "Set channel WeekPlan Status",
        [&](CVavUzeice& device) { return device.setChnWeekPlanStatus(dwChannelID, enEvent, bWeekPlanStatus); });
}

int32_t TAVRIN_QuickSearch(void* lpUserID, int32_t dwChannelID, tagTAVRINMonthInfo* pstMonthInfo,
                           tagTAVRINMonthStatus* pstMonthStatus)
{
    return deviceCall(
        withChannel(__func__, dwChannelID), {ARG(lpUserID), ARG(pstMonthInfo), ARG(pstMonthStatus)}, "Quick search",
        [&](CVavUzeice& device) { return device.QuickSearch(dwChannelID, *pstMonthInfo, *pstMonthStatus); });
}

int32_t TAVRIN_QuickSearchMultiChl(void* lpUserID, tagTAVRINChannels* pstChannels, tagTAVRINMonthInfo* pstMonthInfo,
                                   tagTAVRINMonthStatus* pstMonthStatus)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Get video by month multi-chl, retcode : %d, userID : %p,", iCode, lpUserID);
    };
    return deviceCall(
        Frame("TAVRIN_QuickSearch").failLine(failLine),
        {ARG(lpUserID), ARG(pstChannels), ARG(pstMonthInfo), ARG(pstMonthStatus)}, nullptr,
        [&](CVavUzeice& device) { return device.QuickSearchMultiChl(*pstChannels, *pstMonthInfo, *pstMonthStatus); });
}

int32_t TAVRIN_GetVideoDayNums(void* lpUserID, int32_t dwChannelID, uint32_t* dwDayNums)
{
    const auto failLine = [&](int iCode) { TLOG(4, "Get video daynums, retcode : %d, userID : %p,", iCode, lpUserID); };
    return deviceCall(Frame(__func__).failLine(failLine), {ARG(lpUserID), ARG(dwDayNums)}, nullptr,
                      [&](CVavUzeice& device) { return device.getVideoDayNums(dwChannelID, *dwDayNums); });
}
