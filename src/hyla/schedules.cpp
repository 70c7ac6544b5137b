// Week plans of a channel's events, its recording schedule, and the quick search of its recordings by day.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

struct WeekPlanEventName {
    int iCode;
    const char* pszName;
};

// The names that a plan's path ends in, spelled as devices expect them.
const WeekPlanEventName gastWeekPlanEventInfo[] = {
    {1, "MotionDetect"}, {2, "AudioDetect"},    {3, "TamperDetect"}, {4, "InputSwitch"}, {5, "OutputSwitch"},
    {6, "CrossLine"},    {7, "IntrosionZone"},  {8, "AccessZone"},   {9, "LeaveZone"},   {10, "HoverZone"},
    {11, "CareArticle"}, {12, "RemainArticle"}, {13, "Gather"},      {14, "FastMove"},   {15, "CarStop"},
    {16, "OutFocus"},    {17, "ScenceChange"},  {18, "FaceDetect"},  {19, "RoadDetect"}, {20, "PeopleCount"},
    {21, "Heatmap"},     {22, "SDStorage"},
};

constexpr std::uint32_t kPlanDays = 7;
constexpr std::uint32_t kPlanSections = 4;
constexpr std::uint32_t kRecordDays = 8;
constexpr std::uint32_t kRecordSections = 8;
constexpr std::uint32_t kMonthDays = 31;
constexpr std::uint32_t kMaxChannels = sizeof(tagTAVRINChannels::abyChannelIDs);

constexpr char kPlanFail[] = "Http Get alarm plan detail info fail, retcode: %d, url : %s";
constexpr char kPutFail[] = "HTTP PUT update device fail, retcode: %d, url : %s";
constexpr char kLinkInfoNull[] = "Link Info info is NULL, url : %s, response : %s";

/** Calls `fnItem(index, item)` for the first items of the array, at most `uiCap`. */
template <class Fn>
void forItems(const cJSON* pArray, std::uint32_t uiCap, Fn&& fnItem)
{
    std::uint32_t i = 0;
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && i < uiCap; pItem = pItem->next, ++i)
        fnItem(i, pItem);
}

std::uint32_t smaller(std::uint32_t uiCount, std::uint32_t uiCap)
{
    return uiCount < uiCap ? uiCount : uiCap;
}

/** The path of an event's plan; -1 for an event without a plan, logged by the caller's words too. */
int weekPlanPath(const CHYLAPlus& oAdapter, const char* pszKind, int iChannel, tagTAVRINWeekPlanEvent enEvent,
                 std::string& strPath)
{
    std::string strEvent;
    const int iResult = oAdapter.getWeekPlanEvent(enEvent, strEvent);
    if (iResult != 0) {
        TLOG(4, "Get Week Plan Event fail, retcode : %d", iResult);
        return iResult;
    }
    strPath = "/HYLA/V1.0/Channel/" + std::to_string(oAdapter.convIPCChannelID(iChannel)) + "/Plan/" + pszKind + "/" +
              strEvent;
    return 0;
}

int readDistribution(const Reply& oReply, tagTAVRINMonthStatus& stStatus)
{
    CJsonFunc::GetUINT32(oReply.data(), "Nums", stStatus.udwNum);
    const cJSON* pStatuses = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "DailyStatuses", pStatuses) < 0)
        return oReply.fail(40, kLinkInfoNull);
    forItems(pStatuses, kMonthDays, [&](std::uint32_t i, const cJSON* pItem) {
        stStatus.audwDayStatus[i] = CJsonFunc::GetUIntFromJson(pItem);
    });
    return 0;
}

} // namespace

Reply CHYLAPlus::send(HttpRequest::Method eMethod, const std::string& strPath, const JsonBody& oBody,
                      const char* pszFailure, bool bFormatted, const char* pszRepeatFail) const
{
    if (!oBody.ok()) {
        TLOG(5, "malloc memory failed");
        return Reply(7, strPath, {});
    }
    HylaCall stCall;
    stCall.eMethod = eMethod;
    stCall.strPath = strPath;
    stCall.eBody = bFormatted ? HylaBody::Formatted : HylaBody::Compact;
    stCall.pJson = oBody.root();
    stCall.pszFirstFail = pszFailure;
    stCall.pszRepeatFail = pszRepeatFail;
    return request(stCall);
}

int CHYLAPlus::getWeekPlanEvent(tagTAVRINWeekPlanEvent enEvent, std::string& strName) const
{
    for (const WeekPlanEventName& stRow : gastWeekPlanEventInfo) {
        if (stRow.iCode == enEvent) {
            strName = stRow.pszName;
            return 0;
        }
    }
    TLOG(4, "Invalid Week Plan Event Info: enRenderScaleWeekPlanEvent %d", static_cast<int>(enEvent));
    return -1;
}

int CHYLAPlus::setChnWeekPlanStatus(int iChannel, tagTAVRINWeekPlanEvent enEvent, int bEnable)
{
    std::string strPath;
    if (const int iResult = weekPlanPath(*this, "WeekPlanStatus", iChannel, enEvent, strPath))
        return iResult;
    JsonBody oBody;
    oBody.number(oBody.root(), "Enable", bEnable);
    return send(HttpRequest::Method::Put, strPath, oBody, "HTTP PUT setChnWeekPlanStatus, retcode: %d, url : %s")
        .code();
}

int CHYLAPlus::getChnWeekPlanStatus(int iChannel, tagTAVRINWeekPlanEvent enEvent, int& bEnable)
{
    std::string strPath;
    if (const int iResult = weekPlanPath(*this, "WeekPlanStatus", iChannel, enEvent, strPath))
        return iResult;
    const Reply oReply = get(strPath, kPlanFail);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetBool(oReply.data(), "Enable", bEnable);
    return 0;
}

int CHYLAPlus::setChnWeekPlan(int iChannel, tagTAVRINWeekPlanEvent enEvent, const tagTAVRINPlanWeek& stPlan)
{
    std::string strPath;
    if (const int iResult = weekPlanPath(*this, "WeekPlan", iChannel, enEvent, strPath))
        return iResult;
    JsonBody oBody;
    oBody.number(oBody.root(), "DayNum", stPlan.udwDayNum);
    cJSON* pDays = oBody.array(oBody.root(), "Day");
    for (std::uint32_t i = 0; i < smaller(stPlan.udwDayNum, kPlanDays); ++i) {
        const tagTAVRINPlanDay& stDay = stPlan.astDay[i];
        cJSON* pDay = oBody.object(pDays);
        oBody.number(pDay, "ID", stDay.udwID);
        oBody.number(pDay, "SectionNum", stDay.udwSectionNum);
        cJSON* pSections = oBody.array(pDay, "TimeSection");
        for (std::uint32_t j = 0; j < smaller(stDay.udwSectionNum, kPlanSections); ++j) {
            cJSON* pSection = oBody.object(pSections);
            oBody.string(
                pSection, "Begin",
                std::string(stDay.astTimeSection[j].szBegin, strnlen(stDay.astTimeSection[j].szBegin, 64)).c_str());
            oBody.string(
                pSection, "End",
                std::string(stDay.astTimeSection[j].szEnd, strnlen(stDay.astTimeSection[j].szEnd, 64)).c_str());
        }
    }
    return send(HttpRequest::Method::Put, strPath, oBody, kPutFail).code();
}

int CHYLAPlus::getChnWeekPlan(int iChannel, tagTAVRINWeekPlanEvent enEvent, tagTAVRINPlanWeek& stPlan)
{
    std::string strPath;
    if (const int iResult = weekPlanPath(*this, "WeekPlan", iChannel, enEvent, strPath))
        return iResult;
    const Reply oReply = get(strPath, kPlanFail);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "DayNum", stPlan.udwDayNum);
    const cJSON* pDays = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "Day", pDays) < 0)
        return oReply.fail(40, kLinkInfoNull);
    int iResult = 0;
    forItems(pDays, kPlanDays, [&](std::uint32_t i, const cJSON* pItem) {
        if (iResult != 0)
            return;
        tagTAVRINPlanDay& stDay = stPlan.astDay[i];
        CJsonFunc::GetUINT32(pItem, "ID", stDay.udwID);
        CJsonFunc::GetUINT32(pItem, "SectionNum", stDay.udwSectionNum);
        const cJSON* pSections = nullptr;
        if (CJsonFunc::GetArray(pItem, "TimeSection", pSections) < 0) {
            iResult = oReply.fail(40, kLinkInfoNull);
            return;
        }
        forItems(pSections, kPlanSections, [&](std::uint32_t j, const cJSON* pSection) {
            CJsonFunc::GetString(pSection, "Begin", stDay.astTimeSection[j].szBegin, 64);
            CJsonFunc::GetString(pSection, "End", stDay.astTimeSection[j].szEnd, 64);
        });
    });
    return iResult;
}

int CHYLAPlus::setVideoPlanConfig(int iChannel, const tagTAVRINRecordPlanCfgInfo& stPlan)
{
    JsonBody oBody;
    cJSON* pRoot = oBody.root();
    oBody.number(pRoot, "Enabled", stPlan.bEnabled);
    oBody.number(pRoot, "IsRedundantStorage", stPlan.bIsRedundantStorage);
    cJSON* pRule = oBody.object(pRoot, "RecordRule");
    oBody.number(pRule, "PreRecordTime", stPlan.udwPreRecordTime);
    oBody.number(pRule, "PostRecordTime", stPlan.udwPostRecordTime);
    cJSON* pWeek = oBody.object(pRoot, "WeekPlan");
    oBody.number(pWeek, "Enabled", stPlan.bWeekPlanEnabled);
    oBody.number(pWeek, "Num", stPlan.udwDayNum);
    cJSON* pDays = oBody.array(pWeek, "Days");
    for (std::uint32_t i = 0; i < smaller(stPlan.udwDayNum, kRecordDays); ++i) {
        const tagTAVRINRecordPlanDay& stDay = stPlan.astDay[i];
        cJSON* pDay = oBody.object(pDays);
        oBody.number(pDay, "ID", stDay.udwID);
        oBody.number(pDay, "Num", stDay.udwSectionNum);
        cJSON* pSections = oBody.array(pDay, "TimeSectionInfos");
        for (std::uint32_t j = 0; j < smaller(stDay.udwSectionNum, kRecordSections); ++j) {
            const tagTAVRINRecordTimeSection& stSection = stDay.astTimeSection[j];
            cJSON* pSection = oBody.object(pSections);
            oBody.string(pSection, "Begin", std::string(stSection.szBegin, strnlen(stSection.szBegin, 64)).c_str());
            oBody.string(pSection, "End", std::string(stSection.szEnd, strnlen(stSection.szEnd, 64)).c_str());
            oBody.number(pSection, "ArmingType", stSection.udwArmingType);
        }
    }
    return send(HttpRequest::Method::Put, scheduleRecordPath(iChannel), oBody, kPutFail).code();
}

std::string CHYLAPlus::scheduleRecordPath(int iChannel)
{
    // The schedule's channel is the application's, also for a camera.
    return "/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Storage/Schedule/Record";
}

int CHYLAPlus::getVideoPlanConfig(int iChannel, tagTAVRINRecordPlanCfgInfo& stPlan)
{
    const Reply oReply =
        get(scheduleRecordPath(iChannel), "Http Get device video plan detail info fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();
    CJsonFunc::GetBool(pData, "Enabled", stPlan.bEnabled);
    CJsonFunc::GetBool(pData, "IsRedundantStorage", stPlan.bIsRedundantStorage);
    const cJSON* pRule = cJSON_GetObjectItem(pData, "RecordRule");
    if (!cJSON_IsObject(pRule))
        return oReply.fail(40, "RecordRule Info is NULL, url : %s, response : %s");
    CJsonFunc::GetUINT32(pRule, "PreRecordTime", stPlan.udwPreRecordTime);
    CJsonFunc::GetUINT32(pRule, "PostRecordTime", stPlan.udwPostRecordTime);
    const cJSON* pWeek = cJSON_GetObjectItem(pData, "WeekPlan");
    if (!cJSON_IsObject(pWeek))
        return oReply.fail(40, "WeekPlan Info  is NULL, url : %s, response : %s");
    CJsonFunc::GetBool(pWeek, "Enabled", stPlan.bWeekPlanEnabled);
    if (CJsonFunc::GetUINT32(pWeek, "Num", stPlan.udwDayNum) != 0)
        return 8;
    const cJSON* pDays = nullptr;
    if (CJsonFunc::GetArray(pWeek, "Days", pDays) < 0)
        return oReply.fail(40, "Days Info  is NULL, url : %s, response : %s");
    forItems(pDays, kRecordDays, [&](std::uint32_t i, const cJSON* pItem) {
        tagTAVRINRecordPlanDay& stDay = stPlan.astDay[i];
        CJsonFunc::GetUINT32(pItem, "ID", stDay.udwID);
        CJsonFunc::GetUINT32(pItem, "Num", stDay.udwSectionNum);
        const cJSON* pSections = nullptr;
        if (CJsonFunc::GetArray(pItem, "TimeSectionInfos", pSections) < 0) {
            // A day without sections keeps its old ones; the other days are still read.
            oReply.fail(0, "TimeSection Info  is NULL, url : %s, response : %s");
            return;
        }
        forItems(pSections, kRecordSections, [&](std::uint32_t j, const cJSON* pSection) {
            tagTAVRINRecordTimeSection& stSection = stDay.astTimeSection[j];
            CJsonFunc::GetString(pSection, "Begin", stSection.szBegin, 64);
            CJsonFunc::GetString(pSection, "End", stSection.szEnd, 64);
            CJsonFunc::GetUINT32(pSection, "ArmingType", stSection.udwArmingType);
        });
    });
    return 0;
}

int CHYLAPlus::quickSearch(int iChannel, const tagTAVRINMonthInfo& stMonth, tagTAVRINMonthStatus& stStatus)
{
    const std::string strPath =
        "/HYLA/V1.0/Channels/" + std::to_string(static_cast<unsigned>(convIPCChannelID(iChannel))) +
        "/Media/Video/Streams/Records/DailyDistribution?Year=" + std::to_string(stMonth.udwYear) +
        "&Month=" + std::to_string(stMonth.udwMonth) + "&Position=" + std::to_string(stMonth.udwPosition);
    const Reply oReply = get(strPath, "Http Quick search fail, retcode: %d, url : %s");
    return oReply.ok() ? readDistribution(oReply, stStatus) : oReply.code();
}

int CHYLAPlus::quickSearchMultiChl(const tagTAVRINChannels& stChannels, const tagTAVRINMonthInfo& stMonth,
                                   tagTAVRINMonthStatus& stStatus)
{
    if (stChannels.udwNum > kMaxChannels) {
        TLOG(4, "Quick search multi-chl. Invalid param, channel num : %u", stChannels.udwNum);
        return 5;
    }
    JsonBody oBody;
    cJSON* pIDs = oBody.array(oBody.root(), "ChannelIDs");
    for (std::uint32_t i = 0; i < stChannels.udwNum; ++i)
        oBody.number(pIDs, nullptr, stChannels.abyChannelIDs[i]);
    oBody.number(oBody.root(), "year", stMonth.udwYear); // lower case, unlike the single-channel query
    oBody.number(oBody.root(), "Month", stMonth.udwMonth);
    oBody.number(oBody.root(), "Position", stMonth.udwPosition);
    const Reply oReply =
        send(HttpRequest::Method::Put, "/HYLA/V1.0/Channels/Media/Video/Streams/Records/DailyDistribution", oBody,
             "HTTP PUT Quick search multi-chl, retcode: %d, url : %s");
    return oReply.ok() ? readDistribution(oReply, stStatus) : oReply.code();
}

int CHYLAPlus::getVideoDayNums(int iChannel, std::uint32_t& udwDayNum)
{
    const Reply oReply =
        get("/HYLA/V1.0/Channels/" + std::to_string(convIPCChannelID(iChannel)) + "/Media/Video/Records/DayNum",
            "Http Get Vide Num fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "DayNum", udwDayNum);
    return 0;
}

} // namespace ns_OstrelDEV
