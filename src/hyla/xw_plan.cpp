// The weekly plan by which a TV wall switches its scenes.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::uint32_t kDays = 8;
constexpr std::uint32_t kSections = 8;

const HylaField<tagTAVRINXWScenePlan> kPlanFields[] = {
    field<&tagTAVRINXWScenePlan::udwID>("ID"),
    flag<&tagTAVRINXWScenePlan::bEnable>("Enable"),
};
const HylaField<tagTAVRINXWTimeSection> kSectionFields[] = {
    field<&tagTAVRINXWTimeSection::szBegin>("Begin"),
    field<&tagTAVRINXWTimeSection::szEnd>("End"),
    field<&tagTAVRINXWTimeSection::udwSceneID>("SceneID"),
};

std::string planPath(std::uint32_t udwTVWallID)
{
    return xwWallPath(udwTVWallID, "WeekPlan");
}

bool writePlan(JsonBody& oBody, const tagTAVRINXWScenePlan& stPlan)
{
    if (!oBody.ok() || writeFields(oBody.root(), stPlan, kPlanFields) != 0)
        return false;
    cJSON* pPlans = oBody.array(oBody.root(), "Plans");
    for (const tagTAVRINXWDayPlan& stDay : stPlan.astPlans) {
        const std::uint32_t udwSections = stDay.udwTimeSectionNum < kSections ? stDay.udwTimeSectionNum : kSections;
        cJSON* pDay = oBody.object(pPlans);
        oBody.number(pDay, "DayOfWeek", stDay.udwDayOfWeek);
        oBody.number(pDay, "TimeSectionNum", udwSections);
        cJSON* pSections = oBody.array(pDay, "TimeSection");
        for (std::uint32_t k = 0; k < udwSections; ++k) {
            cJSON* pSection = oBody.object(pSections);
            if (!pSection || writeFields(pSection, stDay.astTimeSection[k], kSectionFields) != 0)
                return false;
        }
    }
    return oBody.ok();
}

} // namespace

int CHYLAPlus::setXWScenePlan(std::uint32_t udwTVWallID, const tagTAVRINXWScenePlan& stPlan,
                              std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    if (!writePlan(oBody, stPlan)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    return xwWrite(HttpRequest::Method::Put, planPath(udwTVWallID), &oBody, "Http Set Scene Plan fail,url : %s",
                   udwLastChange);
}

int CHYLAPlus::getXWScenePlan(std::uint32_t udwTVWallID, tagTAVRINXWScenePlan& stPlan)
{
    const Reply oReply =
        xwRequest(HttpRequest::Method::Get, planPath(udwTVWallID), nullptr, "Http Get Scene Plan fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    readFields(oReply.data(), stPlan, kPlanFields);
    const cJSON* pPlans = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "Plans", pPlans) < 0)
        return oReply.fail(-1, "Plans is NULL, url : %s, response : %s");
    std::uint32_t j = 0;
    for (const cJSON* pDay = pPlans ? pPlans->child : nullptr; pDay && j < kDays; pDay = pDay->next, ++j) {
        tagTAVRINXWDayPlan& stDay = stPlan.astPlans[j];
        CJsonFunc::GetUINT32(pDay, "DayOfWeek", stDay.udwDayOfWeek);
        std::uint32_t udwCount = 0;
        CJsonFunc::GetUINT32(pDay, "TimeSectionNum", udwCount);
        // The write sends every day, empty ones included: a day without sections is read back as such.
        if (udwCount == 0) {
            stDay.udwTimeSectionNum = 0;
            continue;
        }
        const cJSON* pSections = nullptr;
        const int iSections = CJsonFunc::GetArray(pDay, "TimeSection", pSections);
        if (iSections < 0)
            return oReply.fail(-1, "TimeSection is NULL, url : %s, response : %s");
        stDay.udwTimeSectionNum = static_cast<std::uint32_t>(iSections) < kSections ? iSections : kSections;
        std::uint32_t k = 0;
        for (const cJSON* pSection = pSections ? pSections->child : nullptr; pSection && k < stDay.udwTimeSectionNum;
             pSection = pSection->next, ++k)
            readFields(pSection, stDay.astTimeSection[k], kSectionFields);
    }
    return 0;
}

} // namespace ns_OstrelDEV
