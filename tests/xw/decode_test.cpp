// The decoding states of the panes: one pane, and all of them through a find list.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kDecodeInfos[] = "/HYLA/V1.0/System/Displayer/DecodeInfos";
// Wall 1, window 2 and split 3 are part of the path, so a request reaches this reply only if the
// IDs in the structure went to the right places.
constexpr char kPane[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/2/Panes/3/DecodeInfo";

// A complete state in which only the split varies, so that states in a list can be told apart.
// Some values are chosen for their edges: a camera code of 70 characters is longer than its field,
// the window index 4 differs from the window ID 2, and the packet total is the largest unsigned
// 32-bit number.
nlohmann::json decodeJson(unsigned uSplit)
{
    return {{"TVWallID", 1},
            {"WindowID", 2},
            {"WindowIndex", 4},
            {"SplitIndex", uSplit},
            {"ChannelCode", 17},
            {"StreamStatus", 1},
            {"CameraCode", std::string(70, 'c')},
            {"CameraIP", "127.0.0.7"},
            {"SourceAddress", "127.0.0.8"},
            {"SourcePort", 554},
            {"DestAddress", "127.0.0.9"},
            {"DestPort", 20000},
            {"Transport", "TCP"},
            {"Resolution", {{"Width", 1920}, {"Height", 1080}}},
            {"FrameRate", 25},
            {"VideoEncodeType", "H265"},
            {"AudioEncodeType", "G711A"},
            {"FormatType", "PS"},
            {"PacketDropRate", 0.25},
            {"PacketDropCnt", 3},
            {"TotalPacketNum", 4294967295U}};
}

class DecodeTest : public DecoderTest {
protected:
    void answer(const std::string& strPath, const nlohmann::json& stData, int iStatus = 0)
    {
        m_pHyla->server().setReply("GET", strPath, {200, {}, sim::hylaEnvelope(stData, iStatus)});
    }
    /** The states left in the list, in order, up to the end (the last error then 41). */
    std::vector<tagTAVRINXWDecodeInfo> drain(void* pvHandle)
    {
        std::vector<tagTAVRINXWDecodeInfo> vecStates;
        tagTAVRINXWDecodeInfo stState{};
        // The loop ends at the first FALSE, whatever its cause. The check of the last error after
        // it separates the end of the list from a failure. The handle stays open, and closing it
        // is left to the caller.
        while (TAVRIN_XW_FindNextDecodeInfo(pvHandle, &stState) == TAVRIN_TRUE)
            vecStates.push_back(stState);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
        return vecStates;
    }
};

TEST_F(DecodeTest, OnePaneIsAskedByWallWindowAndSplitAndReadInPlace)
{
    nlohmann::json stReply = decodeJson(3);
    stReply["PacketDropRate"] = "0.25"; // a decimal text reads as the number
    stReply.erase("FormatType");
    answer(kPane, stReply);
    tagTAVRINXWDecodeInfo stInfo{};
    // The structure is both question and answer: wall, window and split are read from it to build
    // the path, then the reply is written over it.
    stInfo.udwTVWallID = 1;
    stInfo.udwWindowID = 2;
    stInfo.udwWindowIndex = 7; // not part of the address
    stInfo.udwSplitIndex = 3;
    // The reply lacks FormatType, so this text has to survive: for a single pane, an absent
    // optional member leaves the caller's value in place.
    std::strcpy(stInfo.szFormatType, "kept");
    ASSERT_EQ(TAVRIN_XW_GetDecodeInfo(handle(), &stInfo), TAVRIN_TRUE);
    ASSERT_EQ(m_pHyla->server().requests().size(), 1U);
    EXPECT_EQ(m_pHyla->server().requests().back().path, kPane);

    // The 7 set before the call is replaced by the device's 4, so the index is output only.
    EXPECT_EQ(stInfo.udwWindowIndex, 4U);
    EXPECT_EQ(stInfo.udwChannelCode, 17U);
    // Of the 70 characters 63 remain, followed by the terminator; without that terminator the
    // string read here would run on into what follows.
    EXPECT_EQ(std::string(stInfo.szCameraCode), std::string(63, 'c'));
    EXPECT_STREQ(stInfo.szDestAddress, "127.0.0.9");
    EXPECT_EQ(stInfo.udwDestPort, 20000U);
    EXPECT_STREQ(stInfo.szTransport, "TCP");
    EXPECT_EQ(stInfo.stResolution.udwWidth, 1920U);
    EXPECT_EQ(stInfo.stResolution.udwHeight, 1080U);
    EXPECT_STREQ(stInfo.szAudioEncodeType, "G711A");
    EXPECT_STREQ(stInfo.szFormatType, "kept");
    EXPECT_FLOAT_EQ(stInfo.fPacketDropRate, 0.25F);
    // 4294967295 is 2^32 - 1 and would be lost if the number passed through a signed 32-bit
    // integer.
    EXPECT_EQ(stInfo.udwTotalPacketNum, 4294967295U);

    // Without the resolution the members before it are written, and those after it kept.
    stReply = decodeJson(3);
    stReply.erase("Resolution");
    // 18 instead of the earlier 17 shows that the channel was written by this second call,
    // although the call as a whole fails. After such a failure the structure holds a mix of new
    // and old values.
    stReply["ChannelCode"] = 18;
    answer(kPane, stReply);
    // The reply says 25 frames, so 99 surviving means that reading stopped at the missing
    // resolution.
    stInfo.udwFrameRate = 99;
    ASSERT_EQ(TAVRIN_XW_GetDecodeInfo(handle(), &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_JSON_ERROR);
    EXPECT_EQ(stInfo.udwChannelCode, 18U);
    EXPECT_EQ(stInfo.udwFrameRate, 99U);
    EXPECT_TRUE(logged("praseXWDecodeInfo fail, Resolution is NULL"));
    EXPECT_TRUE(logged("TAVRIN_XW_GetDecodeInfo fail, retcode : 40"));

    answer(kPane, nullptr, 60002);
    ASSERT_EQ(TAVRIN_XW_GetDecodeInfo(handle(), &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);
}

TEST_F(DecodeTest, TheListReadsAtMostTheAnnouncedStatesAndCountsWhatItHolds)
{
    const auto states = [](std::initializer_list<unsigned> splits) {
        nlohmann::json stArray = nlohmann::json::array();
        for (unsigned uSplit : splits)
            stArray.push_back(decodeJson(uSplit));
        return stArray;
    };
    struct Row {
        const char* pszCase;
        nlohmann::json stData;
        int iError; // 0: a handle
        std::uint32_t udwCount;
        std::vector<std::uint32_t> vecSplits;
    };
    nlohmann::json stSecondBroken = states({1, 2, 3});
    // Only the middle state is broken, so the first is read before the failure. That is where the
    // count of 1 in the last row comes from.
    stSecondBroken[1].erase("Resolution");
    // With a handle, the count is the smaller of Num and the states present: 5 and 3 give 3, 2 and
    // 4 give 2. Whether there is a handle at all depends on Num first: 3 announced with an empty
    // array gives an open list of no states, whereas 0 announced gives error 41 even though a
    // state is there.
    const Row astRows[] = {
        {"fewer than announced", {{"Num", 5}, {"DecodeInfoList", states({1, 2, 3})}}, 0, 3, {1, 2, 3}},
        {"more than announced", {{"Num", 2}, {"DecodeInfoList", states({1, 2, 3, 4})}}, 0, 2, {1, 2}},
        {"announced but empty", {{"Num", 3}, {"DecodeInfoList", nlohmann::json::array()}}, 0, 0, {}},
        {"none announced", {{"Num", 0}, {"DecodeInfoList", states({1})}}, TAVRIN_E_NO_RESULT, 0, {}},
        {"no count", {{"DecodeInfoList", states({1})}}, TAVRIN_E_NO_RESULT, 0, {}},
        {"no list", {{"Num", 2}}, TAVRIN_E_JSON_ERROR, 0, {}},
        {"a state without resolution", {{"Num", 3}, {"DecodeInfoList", stSecondBroken}}, TAVRIN_E_JSON_ERROR, 1, {}},
    };
    for (const Row& stRow : astRows) {
        answer(kDecodeInfos, stRow.stData);
        // Starting from 9 shows that the count is written in the failing rows too, where 0 or 1 is
        // expected.
        std::uint32_t udwCount = 9;
        void* pvHandle = TAVRIN_XW_FindDecodeInfoList(handle(), &udwCount);
        EXPECT_EQ(udwCount, stRow.udwCount) << stRow.pszCase;
        if (stRow.iError != 0) {
            EXPECT_EQ(pvHandle, nullptr) << stRow.pszCase;
            EXPECT_EQ(TAVRIN_GetLastError(), stRow.iError) << stRow.pszCase;
            // A failed search gives no handle, so there is nothing to drain or close.
            continue;
        }
        ASSERT_NE(pvHandle, nullptr) << stRow.pszCase;
        std::vector<std::uint32_t> vecSplits;
        for (const tagTAVRINXWDecodeInfo& stState : drain(pvHandle))
            vecSplits.push_back(stState.udwSplitIndex);
        EXPECT_EQ(vecSplits, stRow.vecSplits) << stRow.pszCase;
        EXPECT_EQ(TAVRIN_XW_FindCloseDecodeInfo(pvHandle), TAVRIN_TRUE);
    }
    EXPECT_TRUE(logged("Decode Info Num:0, url : "));
    EXPECT_TRUE(logged("Decode Info is NULL, url : "));
    EXPECT_TRUE(logged("praseXWDecodeInfo fail, retcode : 40"));
    EXPECT_TRUE(logged("TAVRIN_XW_FindDecodeInfoList fail, retcode : 41"));
}

TEST_F(DecodeTest, AListedStateStartsFromZeros)
{
    nlohmann::json stState = decodeJson(6);
    stState.erase("PacketDropRate");
    stState.erase("CameraIP");
    // The inner braces turn the one state into a JSON array with a single element.
    answer(kDecodeInfos, {{"Num", 1}, {"DecodeInfoList", {stState}}});
    std::uint32_t udwCount = 0;
    void* pvHandle = TAVRIN_XW_FindDecodeInfoList(handle(), &udwCount);
    ASSERT_NE(pvHandle, nullptr);
    EXPECT_TRUE(logged("TAVRIN_XW_FindDecodeInfoList success,  find handle : "));
    tagTAVRINXWDecodeInfo stInfo;
    // The caller's bytes are preset to 0x5a, so zeros found afterwards come from the listed state.
    // This differs from the single pane, where members absent from the reply keep what the caller
    // had: here the whole structure is overwritten, byRes included.
    std::memset(&stInfo, 0x5a, sizeof stInfo);
    ASSERT_EQ(TAVRIN_XW_FindNextDecodeInfo(pvHandle, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.udwSplitIndex, 6U);
    EXPECT_FLOAT_EQ(stInfo.fPacketDropRate, 0.0F);
    EXPECT_STREQ(stInfo.szCameraIP, "");
    EXPECT_EQ(stInfo.byRes[127], 0);
    EXPECT_EQ(TAVRIN_XW_FindCloseDecodeInfo(pvHandle), TAVRIN_TRUE);
}

TEST_F(DecodeTest, HandlesOfOtherKindsAndClosedHandles)
{
    answer(kDecodeInfos, {{"Num", 1}, {"DecodeInfoList", {decodeJson(1)}}});
    m_pHyla->server().setReply(
        "GET", "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows",
        {200,
         {},
         sim::hylaEnvelope(
             {{"Num", 1},
              {"SceneWindows",
               {{{"ID", 4}, {"Area", {{"TopLeft", {{"X", 0}, {"Y", 0}}}, {"BotRight", {{"X", 9}, {"Y", 9}}}}}}}}})});
    // Both lists are open at the same time, so a handle refused below is refused for its kind and
    // not because it is closed.
    std::uint32_t udwCount = 0;
    void* pvDecode = TAVRIN_XW_FindDecodeInfoList(handle(), &udwCount);
    void* pvWindows = TAVRIN_XW_FindWndList(handle(), 1);
    ASSERT_NE(pvDecode, nullptr);
    ASSERT_NE(pvWindows, nullptr);

    tagTAVRINXWSceneWndInfo stWnd{};
    stWnd.udwID = 77;
    EXPECT_EQ(TAVRIN_XW_FindNextWnd(pvDecode, &stWnd), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(stWnd.udwID, 77U);
    // This family answers another kind of list with 4, and leaves it open for its own close.
    EXPECT_EQ(TAVRIN_XW_FindCloseDecodeInfo(pvWindows), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NULL_POINT);
    EXPECT_TRUE(logged("TAVRIN_XW_FindCloseDecodeInfo. Find handle not exist : "));
    // The refused close must not have released the window list: its one window, with ID 4, can
    // still be fetched.
    ASSERT_EQ(TAVRIN_XW_FindNextWnd(pvWindows, &stWnd), TAVRIN_TRUE);
    EXPECT_EQ(stWnd.udwID, 4U);
    EXPECT_EQ(TAVRIN_XW_FindCloseWnd(pvWindows), TAVRIN_TRUE);

    tagTAVRINXWDecodeInfo stInfo{};
    // The handle is still open here, so the error is about the missing output structure and not
    // about the handle.
    EXPECT_EQ(TAVRIN_XW_FindNextDecodeInfo(pvDecode, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_XW_FindCloseDecodeInfo(pvDecode), TAVRIN_TRUE);
    EXPECT_TRUE(logged("TAVRIN_XW_FindCloseDecodeInfo. Close find record file succeed, find handle : "));
    // Closing is forgiving where reading is not: a handle already closed and a null handle both
    // count as success, while fetching from the closed handle fails with its own error, distinct
    // from the 41 at the end of a list.
    EXPECT_EQ(TAVRIN_XW_FindCloseDecodeInfo(pvDecode), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_FindNextDecodeInfo(pvDecode, &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_XW_FindCloseDecodeInfo(nullptr), TAVRIN_TRUE);

    // Earlier calls in this test have already sent requests, so the number is compared before and
    // after instead of expecting none.
    const std::size_t uiSent = m_pHyla->server().requests().size();
    EXPECT_EQ(TAVRIN_XW_FindDecodeInfoList(handle(), nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(logged("TAVRIN_XW_FindDecodeInfoList. Invalid param, pudwNum : "));
    EXPECT_EQ(m_pHyla->server().requests().size(), uiSent);
}

} // namespace
