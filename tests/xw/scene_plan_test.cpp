// A TV wall's scene plan through the exported functions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kPlanPath[] = "/HYLA/V1.0/System/Displayer/TVWalls/3/WeekPlan";

class ScenePlanTest : public DecoderTest {};

TEST_F(ScenePlanTest, APlanWithTwoDaysIsSentWholeAndReadBackTheSame)
{
    tagTAVRINXWScenePlan stPlan{};
    stPlan.udwID = 2;
    stPlan.bEnable = 1;
    for (std::uint32_t j = 0; j < 8; ++j)
        stPlan.astPlans[j].udwDayOfWeek = j;
    stPlan.astPlans[1].udwTimeSectionNum = 2;
    stPlan.astPlans[1].astTimeSection[0] = {"08:00:00", "12:00:00", 4};
    stPlan.astPlans[1].astTimeSection[1] = {"12:00:00", "18:00:00", 5};
    stPlan.astPlans[5].udwTimeSectionNum = 10; // sent as 8
    for (tagTAVRINXWTimeSection& stSection : stPlan.astPlans[5].astTimeSection)
        stSection = {"00:00:00", "23:59:59", 6};
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_SetScenePlan(handle(), 3, &stPlan, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 101U);
    const nlohmann::json stSent = nlohmann::json::parse(m_pHyla->server().requests().back().body);
    ASSERT_EQ(stSent["Plans"].size(), 8U);
    EXPECT_EQ(stSent["Plans"][0], nlohmann::json::parse(R"({"DayOfWeek": 0, "TimeSectionNum": 0, "TimeSection": []})"));
    EXPECT_EQ(stSent["Plans"][1]["TimeSection"][1]["SceneID"], 5);
    EXPECT_EQ(stSent["Plans"][5]["TimeSectionNum"], 8);
    EXPECT_EQ(stSent["Plans"][5]["TimeSection"].size(), 8U);

    tagTAVRINXWScenePlan stRead{};
    ASSERT_EQ(TAVRIN_XW_GetScenePlan(handle(), 3, &stRead), TAVRIN_TRUE);
    stPlan.astPlans[5].udwTimeSectionNum = 8;
    EXPECT_EQ(std::memcmp(&stRead, &stPlan, sizeof(stPlan)), 0);
}

TEST_F(ScenePlanTest, ReadsCutTheListsAndFailOnlyForMissingLists)
{
    nlohmann::json stSections = nlohmann::json::array();
    for (int k = 0; k < 5; ++k)
        stSections.push_back({{"Begin", "01:00:00.000000000000"}, {"End", "02:00"}, {"SceneID", k}});
    nlohmann::json stPlans = nlohmann::json::array();
    for (int j = 0; j < 9; ++j)
        stPlans.push_back({{"DayOfWeek", j + 10}, {"TimeSectionNum", 3}, {"TimeSection", stSections}});
    m_pHyla->server().setReply("GET", kPlanPath, {200, {}, sim::hylaEnvelope({{"ID", 1}, {"Plans", stPlans}})});
    tagTAVRINXWScenePlan stPlan{};
    stPlan.astPlans[1].astTimeSection[5].udwSceneID = 77;
    ASSERT_EQ(TAVRIN_XW_GetScenePlan(handle(), 3, &stPlan), TAVRIN_TRUE);
    EXPECT_EQ(stPlan.astPlans[7].udwDayOfWeek, 17U);
    EXPECT_EQ(stPlan.astPlans[1].udwTimeSectionNum, 5U);
    EXPECT_EQ(stPlan.astPlans[1].astTimeSection[4].udwSceneID, 4U);
    EXPECT_EQ(stPlan.astPlans[1].astTimeSection[5].udwSceneID, 77U);
    EXPECT_STREQ(stPlan.astPlans[0].astTimeSection[0].szBegin, "01:00:00.000000");

    struct Row {
        const char* pszCase;
        nlohmann::json stData;
        int iCode;
    };
    const Row astRows[] = {
        {"no plans", {{"ID", 1}}, -1},
        {"a day counts sections but lists none", {{"Plans", {{{"DayOfWeek", 1}, {"TimeSectionNum", 2}}}}}, -1},
        {"a day without sections", {{"Plans", {{{"DayOfWeek", 1}}, {{"DayOfWeek", 2}, {"TimeSectionNum", 0}}}}}, 0},
    };
    for (const Row& stRow : astRows) {
        m_pHyla->server().setReply("GET", kPlanPath, {200, {}, sim::hylaEnvelope(stRow.stData)});
        stPlan.astPlans[0].udwTimeSectionNum = 4;
        EXPECT_EQ(TAVRIN_XW_GetScenePlan(handle(), 3, &stPlan), stRow.iCode == 0 ? TAVRIN_TRUE : TAVRIN_FALSE)
            << stRow.pszCase;
        if (stRow.iCode != 0)
            EXPECT_EQ(TAVRIN_GetLastError(), stRow.iCode) << stRow.pszCase;
        else
            EXPECT_EQ(stPlan.astPlans[0].udwTimeSectionNum, 0U) << stRow.pszCase;
    }
}

} // namespace
