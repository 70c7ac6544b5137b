// A scene in full: the current scene as the simulated wall builds it from what was written, and scene details in
// literal replies for what a device may leave out.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hyla/json_body.h"
#include "simulator/hyla_table.h"
#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

// Reads whole scenes into a record that points to four arrays owned by the caller: LEDs, windows,
// live binds and sequence binds. The sizes in the record work both ways: the caller states its
// room, and the call writes back the counts that it found. When they do not match, the call fails
// with the right counts in place, so reading a scene normally takes two calls. One test builds its
// scene through the exported calls, and the others use literal JSON replies to reach missing parts
// and odd counts. The tests check what was filled as well as the result, since a failed read can
// leave some entries behind.
constexpr char kWall1[] = "/HYLA/V1.0/System/Displayer/TVWalls/1";
constexpr char kScene9[] = "/HYLA/V1.0/System/Displayer/TVWalls/2/Scenes/9";

/** The four arrays of a detail, with room for `n` entries of each kind. */
struct Arrays {
    explicit Arrays(std::size_t n) : leds(n), windows(n), binds(n), sequences(n) {}

    /** The record with these arrays and the given sizes. */
    tagTAVRINXWSceneInfoDetail detail(std::uint32_t udwLEDs, std::uint32_t udwWindows, std::uint32_t udwBinds,
                                      std::uint32_t udwSequences)
    {
        // The pointers lead into this object's vectors, so the record is usable only while the
        // Arrays object lives. The sizes are merely what the record claims; they may differ from
        // the room made by the constructor.
        tagTAVRINXWSceneInfoDetail stDetail{};
        stDetail.udwVirtualLEDSize = udwLEDs;
        stDetail.pstVirtualLEDInfo = leds.data();
        stDetail.udwWndSize = udwWindows;
        stDetail.pstWndInfo = windows.data();
        stDetail.udwLiveBindSize = udwBinds;
        stDetail.pstLiveBindInfo = binds.data();
        stDetail.udwSequenceBindSize = udwSequences;
        stDetail.pstSequenceBindInfo = sequences.data();
        return stDetail;
    }

    std::vector<tagTAVRINXWVirtualLEDInfo> leds;
    std::vector<tagTAVRINXWSceneWndInfo> windows;
    std::vector<tagTAVRINXWVideoSource> binds;
    std::vector<tagTAVRINXWSequenceSourceList> sequences; // 150 KB each
};

// Puts the four counts in the order LEDs, windows, live binds, sequence binds, the order in which
// every expected list here is written.
std::vector<std::uint32_t> sizes(const tagTAVRINXWSceneInfoDetail& stDetail)
{
    return {stDetail.udwVirtualLEDSize, stDetail.udwWndSize, stDetail.udwLiveBindSize, stDetail.udwSequenceBindSize};
}

// Derives the corners from the ID so that entries can be told apart: window 2 runs from (20, 20)
// to (200, 200). The second argument leaves out the bottom-right corner.
nlohmann::json window(unsigned id, bool withBottomRight = true)
{
    nlohmann::json area = {{"TopLeft", {{"X", 10 * id}, {"Y", 20}}}};
    if (withBottomRight)
        area["BotRight"] = {{"X", 100 * id}, {"Y", 200}};
    return {{"ID", id}, {"Name", "Window " + std::to_string(id)}, {"SplitScreenMod", 4}, {"Area", area}};
}

// An LED's lower corner is keyed "BottomRight", while a window's is "BotRight"; the two must not
// be made alike.
nlohmann::json led(unsigned id)
{
    return {{"ID", id},
            {"Content", "Notice"},
            {"Area", {{"TopLeft", {{"X", 0}, {"Y", 0}}}, {"BottomRight", {{"X", 1920}, {"Y", 80}}}}},
            {"Background", {{"Color", 4294967295U}}},
            {"FontInfo", {{"Size", 32}}}};
}

class SceneDetailTest : public DecoderTest {
protected:
    void answer(const std::string& strPath, const nlohmann::json& stData)
    {
        m_pHyla->server().setReply("GET", strPath, {200, {}, sim::hylaEnvelope(stData)});
    }
    /** A reply that breaks the device's own types on purpose. */
    void answerOffTable(const std::string& strPath, const nlohmann::json& stData)
    {
        m_pHyla->server().setReply("GET", strPath, sim::hylaOffTable({200, {}, sim::hylaEnvelope(stData)}));
    }

    /** Binds a source with credentials to a pane of wall 1. */
    void bind(std::uint32_t udwWindowID, std::uint32_t udwPaneID)
    {
        tagTAVRINXWDisplayerID stPane = {1, udwWindowID, udwPaneID};
        tagTAVRINXWVideoSource stSource{};
        stSource.udwVideoInChannelID = 3;
        std::strcpy(stSource.szURL, "rtsp://127.0.0.9:554/live");
        stSource.udwStreamID = 1;
        stSource.bLoginEnable = 1;
        std::strcpy(stSource.szLoginName, "admin");
        std::strcpy(stSource.szPassword, "secret");
        std::uint32_t udwLastChange = 0;
        ASSERT_EQ(TAVRIN_XW_CreateLiveBind(handle(), &stPane, &stSource, &udwLastChange), TAVRIN_TRUE);
    }
};

TEST_F(SceneDetailTest, TheCurrentSceneIsReadInTwoCallsWithWhatWasWrittenToIt)
{
    tagTAVRINXWSceneInfoBase stScene{};
    std::strcpy(stScene.szName, "Morning");
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_CreateSceneInfo(handle(), 1, &stScene, &udwLastChange), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_XW_SetCurrentSceneID(handle(), 1, stScene.udwID, &udwLastChange), TAVRIN_TRUE);
    // "SceneseID" is the spelling used in the request, so it has to stay as it is.
    EXPECT_EQ(nlohmann::json::parse(m_pHyla->server().requests().back().body),
              nlohmann::json({{"SceneseID", stScene.udwID}}));
    for (std::uint32_t i = 1; i <= 2; ++i) {
        tagTAVRINXWSceneWndInfo stWnd{};
        std::snprintf(stWnd.szName, sizeof(stWnd.szName), "Window %u", i);
        stWnd.udwSplitScreenMod = 4;
        stWnd.stArea = {{10 * i, 20}, {100 * i, 200}};
        ASSERT_EQ(TAVRIN_XW_CreateWnd(handle(), 1, &stWnd, &udwLastChange), TAVRIN_TRUE);
        // The IDs of the windows count up from 1, which the bind to window 2 below relies on.
        EXPECT_EQ(stWnd.udwID, i);
    }
    tagTAVRINXWVirtualLEDInfo stLED{};
    std::strcpy(stLED.szContent, "Notice");
    // The largest unsigned 32-bit value, which a signed 32-bit conversion on the way would spoil.
    stLED.stFontInfo.udwColor = 4294967295U;
    ASSERT_EQ(TAVRIN_XW_CreateVirtualLED(handle(), 1, &stLED, &udwLastChange), TAVRIN_TRUE);
    // The window is the second one and the pane is number 0, so 0 has to come through as a real
    // pane ID.
    bind(2, 0);

    Arrays oArrays(3);
    // All sizes are 0 although the arrays have room for three entries, so the first call can only
    // report what is needed.
    tagTAVRINXWSceneInfoDetail stDetail = oArrays.detail(0, 0, 0, 0);
    EXPECT_EQ(TAVRIN_XW_GetCurrentSceneInfo(handle(), 1, &stDetail), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_MEMORY);
    // One LED, two windows, one live bind and no sequence, written into the record although the
    // call failed.
    EXPECT_EQ(sizes(stDetail), (std::vector<std::uint32_t>{1, 2, 1, 0}));
    EXPECT_TRUE(logged("praseXWSceneInfo fail,  Need more memory"));

    // A larger array does not fit either, and nothing is filled.
    stDetail.udwWndSize = 3;
    EXPECT_EQ(TAVRIN_XW_GetCurrentSceneInfo(handle(), 1, &stDetail), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_MEMORY);
    // The call has replaced the 3 with the true count of 2. All four sizes now match the scene,
    // which is why the next call succeeds with the same record.
    EXPECT_EQ(stDetail.udwWndSize, 2U);
    // The vector's entries begin as zero, so an ID of 0 shows that no window was written.
    EXPECT_EQ(oArrays.windows[0].udwID, 0U);

    stDetail.udwTVWallID = 7; // the argument names the wall
    ASSERT_EQ(TAVRIN_XW_GetCurrentSceneInfo(handle(), 1, &stDetail), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().path, std::string(kWall1) + "/CurrentScene");
    EXPECT_STREQ(stDetail.szName, "Morning");
    // The 7 set above is overwritten with the wall that was actually read.
    EXPECT_EQ(stDetail.udwTVWallID, 1U);
    EXPECT_EQ(sizes(stDetail), (std::vector<std::uint32_t>{1, 2, 1, 0}));
    EXPECT_STREQ(oArrays.windows[1].szName, "Window 2");
    EXPECT_EQ(oArrays.windows[1].udwID, 2U);
    EXPECT_EQ(oArrays.windows[1].stArea.stBottomRight.udwX, 200U);
    EXPECT_STREQ(oArrays.leds[0].szContent, "Notice");
    EXPECT_EQ(oArrays.leds[0].stFontInfo.udwColor, 4294967295U);
    const tagTAVRINXWVideoSource& stBind = oArrays.binds[0];
    EXPECT_EQ(stBind.stDisplayerID.udwWindowID, 2U);
    EXPECT_EQ(stBind.stDisplayerID.udwPaneID, 0U);
    // A bind in the scene names its window and pane, and the wall field keeps its initial 0.
    EXPECT_EQ(stBind.stDisplayerID.udwTVWallID, 0U);
    EXPECT_EQ(stBind.udwVideoInChannelID, 3U);
    EXPECT_STREQ(stBind.szURL, "rtsp://127.0.0.9:554/live");
    EXPECT_STREQ(stBind.szLoginName, "admin");
    EXPECT_STREQ(stBind.szPassword, "secret");

    // The same scene by its ID, on the wall that the record names.
    Arrays oByID(3);
    // The counts are known from the first read, so a single call is enough.
    tagTAVRINXWSceneInfoDetail stByID = oByID.detail(1, 2, 1, 0);
    stByID.udwTVWallID = 1;
    // Here the argument is the scene's ID and the wall comes from the record, the other way round
    // from the current-scene call.
    ASSERT_EQ(TAVRIN_XW_GetSceneInfo(handle(), stScene.udwID, &stByID), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().path,
              std::string(kWall1) + "/Scenes/" + std::to_string(stScene.udwID));
    EXPECT_STREQ(oByID.windows[0].szName, "Window 1");
    EXPECT_STREQ(oByID.binds[0].szPassword, "secret");
}

TEST_F(SceneDetailTest, ANullArrayThatWouldHoldEntriesIsRefusedBeforeAnyRequest)
{
    for (int iKind = 0; iKind < 4; ++iKind) {
        SCOPED_TRACE(iKind);
        // Built anew in each round, so that exactly one of the four pointers is null at a time.
        Arrays oArrays(1);
        tagTAVRINXWSceneInfoDetail stDetail = oArrays.detail(1, 1, 1, 1);
        void** apArrays[] = {reinterpret_cast<void**>(&stDetail.pstVirtualLEDInfo),
                             reinterpret_cast<void**>(&stDetail.pstWndInfo),
                             reinterpret_cast<void**>(&stDetail.pstLiveBindInfo),
                             reinterpret_cast<void**>(&stDetail.pstSequenceBindInfo)};
        *apArrays[iKind] = nullptr;
        // Starts from an empty record of requests, so the last check in the loop shows that both
        // calls were refused before anything was sent.
        m_pHyla->server().clearRequests();
        EXPECT_EQ(TAVRIN_XW_GetCurrentSceneInfo(handle(), 1, &stDetail), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
        // This call takes the wall from the record, so a valid one is set and the null array
        // remains the only reason to refuse.
        stDetail.udwTVWallID = 1;
        EXPECT_EQ(TAVRIN_XW_GetSceneInfo(handle(), 1, &stDetail), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
        EXPECT_TRUE(m_pHyla->server().requests().empty());
    }

    // Four counts of 0 read at once with four sizes of 0, even with lists in the reply; null arrays of size 0 and
    // the caller's entries are never touched.
    answerOffTable(kScene9, {{"Name", "Empty"},
                             {"TVWallID", 3},
                             {"VirtualLEDNum", 0},
                             {"SceneWindows", {window(1)}},
                             {"LiveBindInfos", nlohmann::json::array({nullptr})}});
    Arrays oArrays(4);
    tagTAVRINXWSceneInfoDetail stDetail = oArrays.detail(4, 4, 4, 4);
    // The request goes to wall 2, but the reply says TVWallID 3, and the reply's value is the one
    // left in the record.
    stDetail.udwTVWallID = 2;
    ASSERT_EQ(TAVRIN_XW_GetSceneInfo(handle(), 9, &stDetail), TAVRIN_TRUE);
    EXPECT_EQ(sizes(stDetail), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(stDetail.udwTVWallID, 3U);
    EXPECT_EQ(oArrays.windows[0].udwID, 0U);
    // Null pointers are accepted here because each size beside them is 0.
    tagTAVRINXWSceneInfoDetail stNull{};
    stNull.udwTVWallID = 2;
    EXPECT_EQ(TAVRIN_XW_GetSceneInfo(handle(), 9, &stNull), TAVRIN_TRUE);
}

TEST_F(SceneDetailTest, WhatADeviceLeavesOutOfADetailFailsItWhereThePartsBeforeItStayFilled)
{
    // A reply together with the sizes that the caller states, and the result, the sizes afterwards
    // and the log line that must follow.
    struct Case {
        const char* name;
        nlohmann::json data;
        std::vector<std::uint32_t> sizes; // the caller's
        int result;
        std::vector<std::uint32_t> after;
        const char* line; // logged
    };
    // 200 sources are more than the 128 that the read keeps for one sequence; the end of this test
    // checks where the list is cut.
    auto sources = nlohmann::json::array();
    for (unsigned i = 0; i < 200; ++i)
        sources.push_back({{"VideoInChannelID", i}, {"SequenceInterval", 5}, {"PIN", ""}});
    // A missing list fails the read when its count is 2 but is only logged when the count is 0.
    // The third case says WindowNum 3 yet lists two windows: the stated size of 2 matches the list
    // and the read succeeds, so the elements count and not the number. In the second case the read
    // stops at the LEDs, so the sizes 5 to 8 stay as the caller set them. The checks after the
    // loop pick cases 0 and 4 by position, so their order matters.
    const Case cases[] = {
        {"a window without its bottom-right corner",
         {{"VirtualLEDNum", 1},
          {"WindowNum", 2},
          {"VirtualLEDInfo", {led(4)}},
          {"SceneWindows", {window(1), window(2, false)}}},
         {1, 2, 0, 0},
         -1,
         {1, 2, 0, 0},
         "praseXWSceneInfo fail, BotRight is NULL"},
        {"an LED count without its list",
         {{"VirtualLEDNum", 2}, {"WindowNum", 1}, {"SceneWindows", {window(1)}}},
         {5, 6, 7, 8},
         -1,
         {5, 6, 7, 8},
         "praseXWSceneInfo fail, VirtualLEDInfos is NULL, VirtualLEDNum : 2"},
        {"a list counts its own elements",
         {{"WindowNum", 3}, {"SceneWindows", {window(1), window(2)}}},
         {0, 2, 0, 0},
         0,
         {0, 2, 0, 0},
         "praseXWSceneInfo fail, LiveBindInfos is NULL, LiveBindlNum : 0"},
        {"a live bind without its source",
         {{"LiveBindlNum", 1}, {"LiveBindInfos", {{{"WindowID", 1}, {"PaneID", 2}}}}},
         {0, 0, 1, 0},
         -1,
         {0, 0, 1, 0},
         "praseXWSceneInfo fail, VideoInSource is NULL"},
        {"a sequence of 200 sources",
         {{"SequenceBindlNum", 1}, {"SequenceBindInfos", {{{"WindowID", 4}, {"VideoInSourceList", sources}}}}},
         {0, 0, 0, 1},
         0,
         {0, 0, 0, 1},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(kScene9, c.data);
        Arrays oArrays(2);
        tagTAVRINXWSceneInfoDetail stDetail = oArrays.detail(c.sizes[0], c.sizes[1], c.sizes[2], c.sizes[3]);
        stDetail.udwTVWallID = 2;
        // Calls the device object directly, because the exported call gives only true or false and
        // the result code itself is wanted here.
        EXPECT_EQ(device().getXWSceneInfo(9, stDetail), c.result);
        EXPECT_EQ(sizes(stDetail), c.after);
        // A null line means that the case expects no particular message.
        if (c.line) {
            EXPECT_TRUE(logged(c.line));
        }
        if (c.result != 0) {
            EXPECT_TRUE(logged("Parse Sence Detail Info fail, retcode : -1"));
        }
    }

    // What was filled before the failure stays: the LED and the first window.
    Arrays oArrays(2);
    tagTAVRINXWSceneInfoDetail stDetail = oArrays.detail(1, 2, 0, 0);
    stDetail.udwTVWallID = 2;
    // The case that has one good LED, one good window and a second window without its corner.
    answer(kScene9, cases[0].data);
    ASSERT_EQ(device().getXWSceneInfo(9, stDetail), -1);
    EXPECT_EQ(oArrays.leds[0].udwID, 4U);
    EXPECT_EQ(oArrays.leds[0].stBackground.udwColor, 4294967295U);
    EXPECT_EQ(oArrays.windows[0].stArea.stBottomRight.udwX, 100U);
    // The second window already has its name: an entry is filled field by field, and the failure
    // stops it at the missing corner.
    EXPECT_STREQ(oArrays.windows[1].szName, "Window 2");

    answer(kScene9, cases[4].data);
    // Points the record at the same arrays with new sizes: no room is stated except for one
    // sequence.
    stDetail = oArrays.detail(0, 0, 0, 1);
    stDetail.udwTVWallID = 2;
    ASSERT_EQ(device().getXWSceneInfo(9, stDetail), 0);
    const tagTAVRINXWSequenceSourceList& stSequence = oArrays.sequences[0];
    EXPECT_EQ(stSequence.udwWindowID, 4U);
    // Of the 200 sources only the first 128 are kept, and the read still succeeds. The last entry,
    // at index 127, therefore holds channel 127.
    EXPECT_EQ(stSequence.udwSourceNum, 128U);
    EXPECT_EQ(stSequence.astSources[127].udwVideoInChannelID, 127U);
    EXPECT_EQ(stSequence.astSources[127].udwSequenceInterval, 5U);
}

} // namespace
