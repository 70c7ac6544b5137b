// What the simulated decoder keeps of a wall beyond its layout, through the exported functions: the windows and
// virtual LEDs of the current scene, the current scene's deletion, how the screens are controlled, and the streams
// that its bound panes decode.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

// Builds a wall with a current scene for each test, then writes to it and reads the result back
// through the exported calls. The window, LED, control and stream calls take a wall ID and no
// scene ID, so SetUp has to create the wall, add a scene and make that scene current before a test
// begins. Lists are read by opening a find handle, stepping until the next call returns false, and
// closing the handle. Refusals are checked in two steps: the return value first, then the last
// error, which is 60002 where the named object does not exist.
class KeptWallTest : public DecoderTest {
protected:
    // A wall with a current scene: the windows and binds below go on it.
    void SetUp() override
    {
        // The base fixture supplies handle(), so its set-up has to run before the calls below.
        DecoderTest::SetUp();
        // make_unique value-initializes the record, so the fields that are not set below reach the
        // call as zero.
        auto pstWall = std::make_unique<tagTAVRINXWTVWallCfg>();
        std::strcpy(pstWall->szName, "Hall");
        pstWall->udwRowScreenNum = 2;
        pstWall->udwColumnScreenNum = 2;
        pstWall->udwFormat = 14;
        pstWall->stLEDResolution = {1920, 1080};
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs against a
        // missing wall.
        ASSERT_EQ(TAVRIN_XW_CreateTVWallCfg(handle(), pstWall.get(), &m_udwLastChange), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        // The create call writes the new ID into the record that it was given, so the ID is read
        // only after the call has succeeded.
        m_udwWall = pstWall->udwID;
        tagTAVRINXWSceneInfoBase stScene{};
        std::strcpy(stScene.szName, "Day");
        ASSERT_EQ(TAVRIN_XW_CreateSceneInfo(handle(), m_udwWall, &stScene, &m_udwLastChange), TAVRIN_TRUE);
        ASSERT_EQ(TAVRIN_XW_SetCurrentSceneID(handle(), m_udwWall, stScene.udwID, &m_udwLastChange), TAVRIN_TRUE);
    }

    // Returns the record as the create call left it, with the new udwID filled in. It checks with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    tagTAVRINXWSceneWndInfo window(const char* pszName)
    {
        tagTAVRINXWSceneWndInfo stWnd{};
        std::strcpy(stWnd.szName, pszName);
        stWnd.udwSplitScreenMod = 4;
        stWnd.udwLayer = 1;
        // The corners are top left, then bottom right; the first test reads the 960 back as
        // stBottomRight.udwX.
        stWnd.stArea = {{0, 0}, {960, 540}};
        EXPECT_EQ(TAVRIN_XW_CreateWnd(handle(), m_udwWall, &stWnd, &m_udwLastChange), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        return stWnd;
    }

    std::uint32_t m_udwWall = 0;
    // Shared output of the changing calls. Its value carries over from one call to the next, so a
    // test that checks it must reset it first.
    std::uint32_t m_udwLastChange = 0;
};

TEST_F(KeptWallTest, TheCurrentScenesWindowsAreListedAndZoomedAndOthersRefused)
{
    const tagTAVRINXWSceneWndInfo stFirst = window("Gate");
    const tagTAVRINXWSceneWndInfo stSecond = window("Yard");
    EXPECT_NE(stFirst.udwID, stSecond.udwID);

    // The windows come back in the order of their creation, Gate before Yard.
    void* lpFind = TAVRIN_XW_FindWndList(handle(), m_udwWall);
    ASSERT_NE(lpFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINXWSceneWndInfo stFound{};
    ASSERT_EQ(TAVRIN_XW_FindNextWnd(lpFind, &stFound), TAVRIN_TRUE);
    EXPECT_EQ(stFound.udwID, stFirst.udwID);
    EXPECT_STREQ(stFound.szName, "Gate");
    EXPECT_EQ(stFound.stArea.stBottomRight.udwX, 960U);
    ASSERT_EQ(TAVRIN_XW_FindNextWnd(lpFind, &stFound), TAVRIN_TRUE);
    EXPECT_STREQ(stFound.szName, "Yard");
    // Two windows were created, so the third step must report the end. The handle stays open after
    // that and still needs its close call.
    EXPECT_EQ(TAVRIN_XW_FindNextWnd(lpFind, &stFound), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_XW_FindCloseWnd(lpFind), TAVRIN_TRUE);

    tagTAVRINSplitScreenInfo stSplit{1, 2};
    tagTAVRINXWScreenZoomInfo stZoom{1, 1, 0};
    EXPECT_EQ(TAVRIN_XW_SetSplitScreen(handle(), m_udwWall, stFirst.udwID, &stSplit), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_XW_ZoomScreen(handle(), m_udwWall, stSecond.udwID, &stZoom), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_XW_ModifyWndNameDisplay(handle(), m_udwWall, 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // A window that the scene does not hold is no object of the device's.
    EXPECT_EQ(TAVRIN_XW_ZoomScreen(handle(), m_udwWall, stSecond.udwID + 5, &stZoom), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);
}

TEST_F(KeptWallTest, TheCurrentScenesLedsAreReadChangedListedAndDeletedAndTheSceneWithThem)
{
    // Hands back only the ID that the create call filled in. The check is an EXPECT because the
    // lambda returns a value.
    const auto led = [&](const char* pszContent) {
        tagTAVRINXWVirtualLEDInfo stLed{};
        stLed.bEnable = 1;
        stLed.stArea = {{0, 0}, {960, 100}};
        std::strcpy(stLed.szContent, pszContent);
        EXPECT_EQ(TAVRIN_XW_CreateVirtualLED(handle(), m_udwWall, &stLed, &m_udwLastChange), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        return stLed.udwID;
    };
    const std::uint32_t udwFirst = led("Welcome");
    const std::uint32_t udwSecond = led("Exit");
    tagTAVRINXWVirtualLEDInfo stRead{};
    // The read takes the LED's ID from the record itself and fills in the rest, so the ID must be
    // set before the call.
    stRead.udwID = udwFirst;
    ASSERT_EQ(TAVRIN_XW_GetVirtualLED(handle(), m_udwWall, &stRead), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_STREQ(stRead.szContent, "Welcome");
    EXPECT_EQ(stRead.stArea.stBottomRight.udwX, 960U);
    std::strcpy(stRead.szContent, "Closed");
    // The mask tells the call which part of the record to change, here the text alone.
    stRead.udwModifyMask = TAVRIN_XW_LED_CONTENT;
    ASSERT_EQ(TAVRIN_XW_SetVirtualLED(handle(), m_udwWall, &stRead, &m_udwLastChange), TAVRIN_TRUE)
        << TAVRIN_GetLastError();

    // Deleting the second LED leaves one entry, so the list below shows both the deletion and the
    // changed text of the first.
    ASSERT_EQ(TAVRIN_XW_DeleteOneVirtualLED(handle(), m_udwWall, udwSecond, &m_udwLastChange), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    void* lpFind = TAVRIN_XW_FindVirtualLEDList(handle(), m_udwWall);
    ASSERT_NE(lpFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINXWVirtualLEDInfo stFound{};
    ASSERT_EQ(TAVRIN_XW_FindNextVirtualLED(lpFind, &stFound), TAVRIN_TRUE);
    EXPECT_EQ(stFound.udwID, udwFirst);
    EXPECT_STREQ(stFound.szContent, "Closed");
    EXPECT_EQ(TAVRIN_XW_FindNextVirtualLED(lpFind, &stFound), TAVRIN_FALSE) << "the second is gone";
    EXPECT_EQ(TAVRIN_XW_FindCloseVirtualLED(lpFind), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_XW_DeleteAllVirtualLED(handle(), m_udwWall, &m_udwLastChange), TAVRIN_TRUE);
    // stRead still carries the first LED's ID, which was readable earlier, so the refusal comes
    // from the deletion and not from a bad ID.
    EXPECT_EQ(TAVRIN_XW_GetVirtualLED(handle(), m_udwWall, &stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);

    // The current scene goes, and the wall shows none after it.
    ASSERT_EQ(TAVRIN_XW_DeleteCurrentSceneInfo(handle(), 10, m_udwWall), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // Starting from 99 proves that the 0 below was written by the call. Having no current scene is
    // a successful answer of 0, not an error.
    std::uint32_t udwScene = 99;
    ASSERT_EQ(TAVRIN_XW_GetCurrentSceneID(handle(), m_udwWall, &udwScene), TAVRIN_TRUE);
    EXPECT_EQ(udwScene, 0U);
    // With no current scene left, the same deletion now has no object to work on.
    EXPECT_EQ(TAVRIN_XW_DeleteCurrentSceneInfo(handle(), 10, m_udwWall), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);
}

TEST_F(KeptWallTest, TheScreensControlIsKeptAsWritten)
{
    tagTAVRINXWScreenCtrlParamInfo stControl{};
    // A new wall already has control parameters before anything is written, with a udwComID of 1.
    ASSERT_EQ(TAVRIN_XW_GetSceenCtrlParam(handle(), m_udwWall, &stControl), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(stControl.udwComID, 1U);
    // The record that was just read is changed and written back, so the fields not touched here
    // keep the device's own values.
    stControl.udwControlType = 2;
    std::strcpy(stControl.szIPAddress, "127.0.0.7");
    stControl.udwPort = 4001;
    stControl.udwProtocol = 3;
    // SetUp has already passed this variable to three calls, so without the reset an old value
    // could satisfy the check for non-zero below.
    m_udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_SetSceenCtrlParam(handle(), m_udwWall, &stControl, &m_udwLastChange), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_NE(m_udwLastChange, 0U);
    // A fresh record, so that the values compared below can only come from the device.
    tagTAVRINXWScreenCtrlParamInfo stRead{};
    ASSERT_EQ(TAVRIN_XW_GetSceenCtrlParam(handle(), m_udwWall, &stRead), TAVRIN_TRUE);
    EXPECT_EQ(stRead.udwControlType, 2U);
    EXPECT_STREQ(stRead.szIPAddress, "127.0.0.7");
    EXPECT_EQ(stRead.udwPort, 4001U);
    EXPECT_EQ(stRead.udwProtocol, 3U);
    // A wall that is not there has no screens.
    EXPECT_EQ(TAVRIN_XW_GetSceenCtrlParam(handle(), m_udwWall + 1, &stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);
}

TEST_F(KeptWallTest, TheStreamListHoldsWhatTheBoundPanesDecode)
{
    // Having no stream is reported when the list is opened, by a null handle and its own error
    // code, and not by a handle whose first step fails.
    EXPECT_EQ(TAVRIN_XW_FindStreamList(handle(), m_udwWall), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);

    const tagTAVRINXWSceneWndInfo stWnd = window("Gate");
    // The fields are wall, window and pane, in that order.
    tagTAVRINXWDisplayerID stPane{m_udwWall, stWnd.udwID, 2};
    tagTAVRINXWVideoSource stSource{};
    stSource.udwVideoInChannelID = 3;
    std::strcpy(stSource.szURL, "rtsp://127.0.0.9:8554/Profile_1");
    stSource.udwStreamID = 1;
    stSource.udwType = 2;
    ASSERT_EQ(TAVRIN_XW_CreateLiveBind(handle(), &stPane, &stSource, &m_udwLastChange), TAVRIN_TRUE)
        << TAVRIN_GetLastError();

    void* lpFind = TAVRIN_XW_FindStreamList(handle(), m_udwWall);
    ASSERT_NE(lpFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINXWSteamInfo stStream{};
    ASSERT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_TRUE);
    EXPECT_EQ(stStream.stSrc.udwVideoInChannelID, 3U);
    // The bind's udwStreamID comes back under the name udwStreamType.
    EXPECT_EQ(stStream.stSrc.udwStreamType, 1U);
    EXPECT_STREQ(stStream.stSrc.szIPAddress, "127.0.0.9");
    EXPECT_EQ(stStream.stSrc.udwPort, 8554U);
    EXPECT_EQ(stStream.stDest.udwWindowID, stWnd.udwID);
    EXPECT_EQ(stStream.stDest.udwPaneID, 2U);
    EXPECT_STREQ(stStream.stDest.szIPAddress, "127.0.0.1");
    EXPECT_EQ(stStream.udwType, 2U);
    // One bound pane gives exactly one stream.
    EXPECT_EQ(TAVRIN_XW_FindNextStream(lpFind, &stStream), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_XW_FindCloseStream(lpFind), TAVRIN_TRUE);
}

} // namespace
