// Windows of a TV wall, one at a time and in batches, through the exported functions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/hyla_table.h"
#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kWindows[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows";
constexpr char kBatch[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/BatchWindows";

nlohmann::json windowJson(int iID)
{
    return {{"ID", iID},
            {"Name", "W" + std::to_string(iID)},
            {"SplitScreenMod", 4},
            {"Layer", 2},
            {"Transparency", 50},
            {"Area", {{"TopLeft", {{"X", 10}, {"Y", 20}}}, {"BotRight", {{"X", 4294967295U}, {"Y", 40}}}}}};
}

class WindowTest : public DecoderTest {
protected:
    void answer(const std::string& strMethod, const std::string& strPath, const nlohmann::json& stData)
    {
        m_pHyla->server().setReply(strMethod, strPath, {200, {}, sim::hylaEnvelope(stData)});
    }
    /** A reply that breaks the device's own keys or types on purpose. */
    void answerOffTable(const std::string& strPath, const nlohmann::json& stData)
    {
        m_pHyla->server().setReply("GET", strPath, sim::hylaOffTable({200, {}, sim::hylaEnvelope(stData)}));
    }
    nlohmann::json lastBody() const
    {
        return nlohmann::json::parse(m_pHyla->server().requests().back().body, nullptr, false);
    }
};

TEST_F(WindowTest, CreateSendsTheWholeWindowAndModifySendsOnlyTheMaskedMembers)
{
    answer("POST", kWindows, {{"ID", 12}, {"LastChange", 7}});
    tagTAVRINXWSceneWndInfo stWnd{};
    stWnd.udwID = 7;
    stWnd.udwModifyMask = TAVRIN_XW_WND_NAME;
    std::strcpy(stWnd.szName, "Door");
    stWnd.stArea = {{1, 2}, {3, 4}};
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_CreateWnd(handle(), 1, &stWnd, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(stWnd.udwID, 12U);
    EXPECT_EQ(udwLastChange, 7U);
    nlohmann::json stSent = lastBody();
    EXPECT_EQ(stSent["ID"], 7);
    EXPECT_EQ(stSent["Area"]["BotRight"]["Y"], 4);
    EXPECT_EQ(stSent.size(), 6U);

    struct Row {
        std::uint32_t udwMask;
        std::vector<std::string> vecKeys;
    };
    const Row astRows[] = {{0, {"ID"}},
                           {TAVRIN_XW_WND_NAME, {"ID", "Name"}},
                           {TAVRIN_XW_WND_AREA, {"Area", "ID"}},
                           {0x1f, {"Area", "ID", "Layer", "Name", "SplitScreenMod", "Transparency"}},
                           {0x20, {"ID"}}};
    answer("PUT", std::string(kWindows) + "/12", {{"LastChange", 8}});
    for (const Row& stRow : astRows) {
        stWnd.udwModifyMask = stRow.udwMask;
        ASSERT_EQ(TAVRIN_XW_ModifyWnd(handle(), 1, &stWnd, &udwLastChange), TAVRIN_TRUE);
        std::vector<std::string> vecKeys;
        const nlohmann::json stBody = lastBody();
        for (const auto& item : stBody.items())
            vecKeys.push_back(item.key());
        EXPECT_EQ(vecKeys, stRow.vecKeys) << stRow.udwMask;
    }
    EXPECT_EQ(udwLastChange, 8U);
    // The body keeps the window object's order: the name right after the ID.
    stWnd.udwModifyMask = TAVRIN_XW_WND_NAME | TAVRIN_XW_WND_SPLIT_SCREEN_MOD;
    ASSERT_EQ(TAVRIN_XW_ModifyWnd(handle(), 1, &stWnd, &udwLastChange), TAVRIN_TRUE);
    const std::string strBody = m_pHyla->server().requests().back().body;
    EXPECT_LT(strBody.find("\"Name\""), strBody.find("\"SplitScreenMod\""));
}

TEST_F(WindowTest, ReadsNeedTheAreaAndBothCorners)
{
    answer("GET", std::string(kWindows) + "/3", windowJson(3));
    tagTAVRINXWSceneWndInfo stWnd{};
    stWnd.udwID = 3;
    stWnd.udwModifyMask = 9;
    ASSERT_EQ(TAVRIN_XW_GetWnd(handle(), 1, &stWnd), TAVRIN_TRUE);
    EXPECT_STREQ(stWnd.szName, "W3");
    EXPECT_EQ(stWnd.stArea.stBottomRight.udwX, 4294967295U);
    EXPECT_EQ(stWnd.udwModifyMask, 9U);

    nlohmann::json stNoCorner = windowJson(3);
    stNoCorner["Area"].erase("BotRight");
    stNoCorner["Area"]["BottomRight"] = {{"X", 1}, {"Y", 1}};
    stNoCorner["Layer"] = 9;
    answerOffTable(std::string(kWindows) + "/3", stNoCorner);
    EXPECT_EQ(TAVRIN_XW_GetWnd(handle(), 1, &stWnd), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(stWnd.udwLayer, 9U); // written before the failure
    EXPECT_TRUE(logged("BotRight is NULL"));

    // In a list the window that fails is dropped and those before it stay; but the list fails.
    answer("GET", kWindows, {{"Num", 1}, {"SceneWindows", {windowJson(1), windowJson(2), stNoCorner}}});
    EXPECT_EQ(TAVRIN_XW_FindWndList(handle(), 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);

    answer("GET", kWindows, {{"Num", 1}, {"SceneWindows", {windowJson(1), windowJson(2)}}});
    void* lpFind = TAVRIN_XW_FindWndList(handle(), 1);
    ASSERT_NE(lpFind, nullptr);
    tagTAVRINXWSceneWndInfo stNext{};
    ASSERT_EQ(TAVRIN_XW_FindNextWnd(lpFind, &stNext), TAVRIN_TRUE);
    EXPECT_EQ(stNext.udwID, 1U);
    EXPECT_EQ(TAVRIN_XW_FindNextTVWallCfg(lpFind, nullptr), TAVRIN_FALSE);
    auto pstWall = std::make_unique<tagTAVRINXWTVWallCfg>();
    EXPECT_EQ(TAVRIN_XW_FindNextTVWallCfg(lpFind, pstWall.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_XW_FindCloseTVWallCfg(lpFind), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    ASSERT_EQ(TAVRIN_XW_FindNextWnd(lpFind, &stNext), TAVRIN_TRUE);
    EXPECT_EQ(stNext.udwID, 2U);
    EXPECT_EQ(TAVRIN_XW_FindCloseWnd(lpFind), TAVRIN_TRUE);
}

TEST_F(WindowTest, ABatchCreateFillsNoMoreRowsThanItRequested)
{
    nlohmann::json stResults = nlohmann::json::array();
    for (int k = 0; k < 50; ++k)
        stResults.push_back({{"ReqSeq", k + 1}, {"ResultCode", k}, {"ID", 100 + k}});
    answer("POST", kBatch, {{"Num", 50}, {"LastChange", 33}, {"Result", stResults}});
    tagTAVRINXWSenceBatchWndInfo astRows[2] = {};
    astRows[0].udwReqSeq = 1;
    astRows[1].udwReqSeq = 2;
    astRows[1].stWndInfo.udwSplitScreenMod = 9;
    tagTAVRINXWSenceBatchWndList stList{2, astRows};
    tagTAVRINXWSenceBatchResultInfo astResults[3] = {};
    astResults[2].udwID = 555;
    tagTAVRINXWSenceBatchResultList stResultList{0, 0, astResults};
    ASSERT_EQ(TAVRIN_XW_CreateBatchWnd(handle(), 1, &stList, &stResultList), TAVRIN_TRUE);
    EXPECT_EQ(stResultList.udwNum, 2U);
    EXPECT_EQ(stResultList.udwLastChange, 33U);
    EXPECT_EQ(astResults[1].udwID, 101U);
    EXPECT_EQ(astResults[2].udwID, 555U);
    const nlohmann::json stSent = lastBody();
    EXPECT_EQ(stSent["Num"], 2);
    EXPECT_EQ(stSent["BatchAddWindows"][1]["ReqSeq"], 2);
    EXPECT_EQ(stSent["BatchAddWindows"][1]["SplitScreenMod"], 9);

    answer("POST", kBatch, {{"Num", 1}, {"LastChange", 34}});
    EXPECT_EQ(TAVRIN_XW_CreateBatchWnd(handle(), 1, &stList, &stResultList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(stResultList.udwLastChange, 34U);

    const std::size_t uiSent = m_pHyla->server().requests().size();
    stResultList.pstResultInfo = nullptr;
    EXPECT_EQ(TAVRIN_XW_CreateBatchWnd(handle(), 1, &stList, &stResultList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(m_pHyla->server().requests().size(), uiSent);
}

TEST_F(WindowTest, ABatchDeleteNamesTheWindowsWithinItsTimeOut)
{
    answer("DELETE", kBatch, {{"LastChange", 41}, {"Result", {{{"ResultCode", 5}}}}});
    tagTAVRINXWSenceBatchResultInfo astRows[2] = {{1, 99, 12}, {2, 99, 13}};
    tagTAVRINXWSenceBatchResultList stList{2, 0, astRows};
    for (int32_t dwTimeOut : {9, 61, 0, -10}) {
        EXPECT_EQ(TAVRIN_XW_DeleteBatchWnd(handle(), dwTimeOut, 1, &stList), TAVRIN_FALSE) << dwTimeOut;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(m_pHyla->server().requests().empty());
    EXPECT_TRUE(logged("TAVRIN_XW_DeleteBatchWnd failed, dwTimeOut: 61"));
    ASSERT_EQ(TAVRIN_XW_DeleteBatchWnd(handle(), 10, 1, &stList), TAVRIN_TRUE);
    EXPECT_EQ(stList.udwLastChange, 41U);
    EXPECT_EQ(astRows[0].udwResultCode, 99U);
    EXPECT_EQ(m_pHyla->server().requests().back().method, "DELETE");
    EXPECT_EQ(lastBody(), nlohmann::json::parse(R"({"Num": 2, "BatchDeleteWindows": [{"ReqSeq": 1, "WindowID": 12},
                                                   {"ReqSeq": 2, "WindowID": 13}]})"));
}

} // namespace
