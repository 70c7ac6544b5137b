// Scenes of a TV wall through the exported functions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kScenes[] = "/HYLA/V1.0/System/Displayer/TVWalls/2/Scenes";

class SceneTest : public DecoderTest {
protected:
    void answer(const std::string& strMethod, const std::string& strPath, const nlohmann::json& stData)
    {
        m_pHyla->server().setReply(strMethod, strPath, {200, {}, sim::hylaEnvelope(stData)});
    }
};

TEST_F(SceneTest, ScenesAreCreatedRenamedListedAndDeleted)
{
    answer("POST", kScenes, {{"ID", 5}, {"LastChange", 17}});
    tagTAVRINXWSceneInfoBase stScene{};
    std::strcpy(stScene.szName, "Morning");
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_CreateSceneInfo(handle(), 2, &stScene, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(stScene.udwID, 5U);
    EXPECT_EQ(udwLastChange, 17U);
    EXPECT_EQ(nlohmann::json::parse(m_pHyla->server().requests().back().body), nlohmann::json({{"Name", "Morning"}}));

    answer("PUT", std::string(kScenes) + "/5/Name", {{"LastChange", 18}});
    answer("PUT", std::string(kScenes) + "/5", {{"LastChange", 19}});
    tagTAVRINXWSceneModifyInfo stModify{};
    stModify.udwID = 5;
    std::strcpy(stModify.szName, "Noon");
    ASSERT_EQ(TAVRIN_XW_ModifySceneInfo(handle(), 2, &stModify, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 18U);
    stModify.udwModifyType = TAVRIN_XW_SCENE_REWRITE;
    ASSERT_EQ(TAVRIN_XW_ModifySceneInfo(handle(), 2, &stModify, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 19U);
    EXPECT_EQ(m_pHyla->server().requests().back().body.find("Noon") != std::string::npos, true);
    const std::size_t uiSent = m_pHyla->server().requests().size();
    stModify.udwModifyType = 2;
    EXPECT_EQ(TAVRIN_XW_ModifySceneInfo(handle(), 2, &stModify, &udwLastChange), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(m_pHyla->server().requests().size(), uiSent);

    answer(
        "GET", kScenes,
        {{"Num", 2},
         {"SceneInfos", {{{"ID", 5}, {"Name", std::string(300, 'n')}, {"IsCurrent", 1}}, {{"ID", 6}}, {{"ID", 7}}}}});
    void* lpFind = TAVRIN_XW_FindSceneCfgList(handle(), 2);
    ASSERT_NE(lpFind, nullptr);
    tagTAVRINXWSceneInfoShort stShort{};
    ASSERT_EQ(TAVRIN_XW_FindNextSceneCfg(lpFind, &stShort), TAVRIN_TRUE);
    EXPECT_EQ(std::strlen(stShort.szName), 259U);
    EXPECT_EQ(stShort.bIsCurrent, 1U);
    ASSERT_EQ(TAVRIN_XW_FindNextSceneCfg(lpFind, &stShort), TAVRIN_TRUE);
    EXPECT_EQ(stShort.bIsCurrent, 0U);
    ASSERT_EQ(TAVRIN_XW_FindNextSceneCfg(lpFind, &stShort), TAVRIN_TRUE);
    EXPECT_EQ(stShort.udwID, 7U);
    EXPECT_EQ(TAVRIN_XW_FindNextSceneCfg(lpFind, &stShort), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_XW_FindCloseWnd(lpFind), TAVRIN_FALSE); // another kind: stays open
    EXPECT_EQ(TAVRIN_XW_FindCloseSceneCfg(lpFind), TAVRIN_TRUE);

    answer("DELETE", std::string(kScenes) + "/5", {{"LastChange", 20}});
    ASSERT_EQ(TAVRIN_XW_DeleteSceneInfo(handle(), 2, 5, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 20U);
    answer("GET", kScenes, {{"Num", 0}, {"SceneInfos", {{{"ID", 6}}}}});
    EXPECT_EQ(TAVRIN_XW_FindSceneCfgList(handle(), 2), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(SceneTest, TheCurrentSceneIsSwitchedReadAndDeleted)
{
    answer("PUT", std::string(kScenes) + "/ChangeToCurrent", {{"LastChange", 30}});
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_SetCurrentSceneID(handle(), 2, 6, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 30U);
    EXPECT_EQ(nlohmann::json::parse(m_pHyla->server().requests().back().body), nlohmann::json({{"SceneseID", 6}}));

    answer("GET", std::string(kScenes) + "/GetCurrentLink", {{"SceneseID", 6}});
    std::uint32_t udwSceneID = 0;
    ASSERT_EQ(TAVRIN_XW_GetCurrentSceneID(handle(), 2, &udwSceneID), TAVRIN_TRUE);
    EXPECT_EQ(udwSceneID, 6U);

    const std::string strCurrent = "/HYLA/V1.0/System/Displayer/TVWalls/2/CurrentScene";
    answer("DELETE", strCurrent, nlohmann::json::object());
    const std::size_t uiSent = m_pHyla->server().requests().size();
    EXPECT_EQ(TAVRIN_XW_DeleteCurrentSceneInfo(handle(), 9, 2), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(m_pHyla->server().requests().size(), uiSent);
    ASSERT_EQ(TAVRIN_XW_DeleteCurrentSceneInfo(handle(), 10, 2), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().path, strCurrent);
    EXPECT_TRUE(m_pHyla->server().requests().back().body.empty());
}

} // namespace
