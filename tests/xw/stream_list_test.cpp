// The streams that a TV wall decodes, through their find list.

#include <gtest/gtest.h>

#include <string>

#include "simulator/hyla_table.h"
#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kStreams[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/Panes/StreamInfos";

nlohmann::json streamJson(unsigned uiTaskNo)
{
    return {{"TaskNo", uiTaskNo},
            {"Type", 1},
            {"Src", {{"VideoInChannelID", 4}, {"StreamType", 2}, {"IPAddress", "192.168.100.200:1"}, {"Port", 554}}},
            {"Dest", {{"WindowID", 2}, {"PaneID", uiTaskNo}, {"IPAddress", "127.0.0.1"}, {"Port", 9000}}},
            {"TransMode", 1},
            {"IsMulticast", 0},
            {"Resolution", {{"Width", 1920}, {"Height", 1080}}},
            {"Frame", 25},
            {"EncodeFormat", 3},
            {"IsInvalidAfterReboot", 1}};
}

class StreamListTest : public DecoderTest {
protected:
    /** `bOffTable`: the reply breaks the device's own types on purpose. */
    void answer(const nlohmann::json& stData, bool bOffTable = false)
    {
        const sim::Reply stReply = sim::hylaReply(stData);
        m_pHyla->server().setReply("GET", kStreams, bOffTable ? sim::hylaOffTable(stReply) : stReply);
    }
};

TEST_F(StreamListTest, StreamsComeOutInReplyOrderThenTheEnd)
{
    answer({{"Num", 3}, {"StreamInfos", {streamJson(11), streamJson(12), streamJson(13)}}});
    void* lpFind = TAVRIN_XW_FindStreamList(handle(), 1);
    ASSERT_NE(lpFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINXWSteamInfo stStream{};
    ASSERT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_TRUE);
    EXPECT_EQ(stStream.udwTaskNo, 11U);
    EXPECT_EQ(stStream.stSrc.udwPort, 554U);
    EXPECT_STREQ(stStream.stSrc.szIPAddress, "192.168.100.200"); // cut to its field
    EXPECT_EQ(stStream.stDest.udwPaneID, 11U);
    EXPECT_STREQ(stStream.stDest.szIPAddress, "127.0.0.1");
    EXPECT_EQ(stStream.stResolution.udwHeight, 1080U);
    EXPECT_EQ(stStream.udwFrameRate, 25U);
    EXPECT_EQ(stStream.bIsInvalidAfterReboot, 1U);
    for (unsigned uiTaskNo : {12U, 13U}) {
        ASSERT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_TRUE);
        EXPECT_EQ(stStream.udwTaskNo, uiTaskNo);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    }
    EXPECT_EQ(stStream.udwTaskNo, 13U);
    EXPECT_TRUE(logged("TAVRIN_XW_FindNextStream. Find end, list size : 0"));

    EXPECT_EQ(TAVRIN_XW_FindCloseStream(lpFind), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_FindCloseStream(lpFind), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
}

TEST_F(StreamListTest, TheCountGatesTheListAndTheArrayDecidesItsLength)
{
    nlohmann::json stNoDest = streamJson(2);
    stNoDest.erase("Dest");
    nlohmann::json stNoResolution = streamJson(2);
    stNoResolution.erase("Resolution");
    struct Row {
        const char* pszName;
        nlohmann::json stData;
        int iLastError; // 0: a list of `uiRecords`
        unsigned uiRecords;
        bool bOffTable = false;
    };
    const Row astRows[] = {
        {"no count", {{"StreamInfos", {streamJson(1)}}}, TAVRIN_E_NO_RESULT, 0},
        {"count 0", {{"Num", 0}, {"StreamInfos", {streamJson(1)}}}, TAVRIN_E_NO_RESULT, 0},
        {"count as text", {{"Num", "3"}, {"StreamInfos", {streamJson(1)}}}, TAVRIN_E_NO_RESULT, 0, true},
        {"no array", {{"Num", 2}}, TAVRIN_E_FAILED, 0},
        {"a stream without its pane", {{"Num", 2}, {"StreamInfos", {streamJson(1), stNoDest}}}, TAVRIN_E_FAILED, 0},
        {"a stream without its resolution", {{"Num", 1}, {"StreamInfos", {stNoResolution}}}, TAVRIN_E_FAILED, 0},
        {"count above the array", {{"Num", 5}, {"StreamInfos", {streamJson(1), streamJson(2)}}}, 0, 2},
        {"empty array", {{"Num", 1}, {"StreamInfos", nlohmann::json::array()}}, 0, 0},
    };
    for (const Row& stRow : astRows) {
        answer(stRow.stData, stRow.bOffTable);
        void* lpFind = TAVRIN_XW_FindStreamList(handle(), 1);
        if (stRow.iLastError != 0) {
            EXPECT_EQ(lpFind, nullptr) << stRow.pszName;
            EXPECT_EQ(TAVRIN_GetLastError(), stRow.iLastError) << stRow.pszName;
            continue;
        }
        ASSERT_NE(lpFind, nullptr) << stRow.pszName;
        tagTAVRINXWSteamInfo stStream{};
        unsigned uiRecords = 0;
        while (TAVRIN_XW_FindNextStream(lpFind, &stStream) == TAVRIN_TRUE)
            ++uiRecords;
        EXPECT_EQ(uiRecords, stRow.uiRecords) << stRow.pszName;
        EXPECT_EQ(TAVRIN_XW_FindCloseStream(lpFind), TAVRIN_TRUE);
    }
    EXPECT_TRUE(logged("findXWStreamList fail, Dest is NULL"));
}

TEST_F(StreamListTest, AHandleServesOnlyItsOwnKindAndEndsWithTheLogout)
{
    answer({{"Num", 1}, {"StreamInfos", {streamJson(1)}}});
    void* lpFind = TAVRIN_XW_FindStreamList(handle(), 1);
    ASSERT_NE(lpFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINXWSceneWndInfo stWnd{};
    EXPECT_EQ(TAVRIN_XW_FindNextWnd(lpFind, &stWnd), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_XW_FindCloseWnd(lpFind), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);

    // Untouched and still open for its own kind, until its device logs out.
    tagTAVRINXWSteamInfo stStream{};
    ASSERT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_TRUE);
    EXPECT_EQ(stStream.udwTaskNo, 1U);
    ASSERT_EQ(TAVRIN_Logout(handle()), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_XW_FindCloseStream(lpFind), TAVRIN_TRUE);
}

} // namespace
