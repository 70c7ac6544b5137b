// The wall as a whole: video formats, physical inputs and outputs, capability, change counter and the deletion of
// the configuration, against a simulated decoder.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/hyla_walk.h"
#include "xw/xw_fixture.h"

using namespace session_test;
using namespace xw_test;
using ns_OstrelDEV::CHYLAPlus;

namespace {

// Exercises the calls that concern the display wall as a whole, most of them on the capability
// record. That record is filled from the HYLA reply first; if pane information is missing there,
// the device object asks for the video outputs over ONVIF to complete it. The tests remove keys
// from one full sample reply and preset fields with marker values, to show what is written, kept
// or cut. The rest covers format conversion, physical channels, the change counter, the deletion
// of the configuration and the numbering of channels, the last partly from state set directly on
// the device object.
constexpr char kCapPath[] = "System/Displayer/Capabilities";
constexpr char kResourcePath[] = "System/Displayer/PhisicalResourceInfo";

// Adds a request counter and a full sample capability reply. m_pHyla answers the HYLA calls and
// m_pOnvif the SOAP calls, so a test can tell which of the two was asked.
class WallFrameTest : public DecoderTest {
protected:
    // Takes the path without its /HYLA/V1.0/ prefix and adds each comparison as 0 or 1. The match
    // is exact, so requests to longer paths do not count.
    std::size_t requests(const std::string& strPath) const
    {
        std::size_t uiCount = 0;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            uiCount += stRequest.path == "/HYLA/V1.0/" + strPath;
        return uiCount;
    }

    // Returns a fresh object on each call, so a test may erase or replace keys without touching
    // the others. The second format, 2560x1440@60, is one the conversion does not know.
    static nlohmann::json capability()
    {
        return {{"MaxTVWallsNum", 4},
                {"MaxScenesNum", 16},
                {"MaxRowNum", 8},
                {"MaxColumnNum", 9},
                {"SupportVideoFormats", {"1920x1080@60", "2560x1440@60", "1366x768@60"}},
                {"MaxWindowsNum", 64},
                {"MaxVirtualLEDChars", 128},
                {"IsSupportOverlay", 1},
                {"WindowCapabilities", 7},
                {"SupportPaneTypes", {100, 400, 900}},
                {"MaxWindowsNumPerScreen", 16}};
    }
};

TEST(WallFormats, NamesAndCodesConvertExactlyBothWays)
{
    struct Row {
        const char* pszName;
        int iFound;
        std::uint32_t udwCode;
    };
    // The names must match to the letter: with a capital X the first one is no longer found. A
    // name that is not found returns 0 and sets the code to 255.
    const Row astRows[] = {{"1920x1080@60", 1, 14}, {"1366x768@60", 1, 19},   {"1280x720@24", 1, 2},
                           {"1920x1200@60", 1, 23}, {"1920X1080@60", 0, 255}, {"720x576@50", 0, 255}};
    for (const Row& stRow : astRows) {
        // The 7 is a marker that no row expects, so a conversion that left the code unwritten
        // would show.
        std::uint32_t udwCode = 7;
        EXPECT_EQ(CHYLAPlus::XWFormat_atoi(stRow.pszName, &udwCode), stRow.iFound) << stRow.pszName;
        EXPECT_EQ(udwCode, stRow.udwCode) << stRow.pszName;
        if (stRow.iFound) {
            char szName[32] = {};
            ASSERT_EQ(CHYLAPlus::XWFormat_itoa(stRow.udwCode, szName), 1);
            EXPECT_STREQ(szName, stRow.pszName);
        }
    }
    // These codes have no name, and the buffer keeps its text. 255 is among them, so the mark for
    // an unknown name cannot be turned back into one.
    for (std::uint32_t udwCode : {0U, 1U, 7U, 18U, 24U, 255U}) {
        char szName[32] = "kept";
        EXPECT_EQ(CHYLAPlus::XWFormat_itoa(udwCode, szName), 0) << udwCode;
        EXPECT_STREQ(szName, "kept");
    }
}

TEST_F(WallFrameTest, CapabilityFillsTheRecordAndTurnsFormatNamesIntoCodes)
{
    m_pHyla->setData(kCapPath, capability());
    tagTAVRINXWCAPINFO stCap{};
    stCap.udwMaxBaseMapNum = 77; // not in the reply: kept
    // The room is for six pane types and the reply has three. The ones show that the entries
    // behind them are not touched.
    std::uint32_t audwPanes[6] = {1, 1, 1, 1, 1, 1};
    stCap.udwSupportPaneTypeNum = 6;
    stCap.pudwSupportPaneTypes = audwPanes;
    ASSERT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), TAVRIN_TRUE);

    EXPECT_EQ(stCap.udwMaxTVWallsNum, 4U);
    EXPECT_EQ(stCap.udwMaxColumnNum, 9U);
    ASSERT_EQ(stCap.udwSupportVideoFormatNum, 3U);
    EXPECT_EQ(stCap.audwSupportVideoFormats[0], 14U);
    // An unknown format keeps its place as 255 instead of being dropped, so the positions still
    // match the device's list and the count stays 3.
    EXPECT_EQ(stCap.audwSupportVideoFormats[1], 255U);
    EXPECT_EQ(stCap.audwSupportVideoFormats[2], 19U);
    EXPECT_TRUE(logged("XW Get Capability fail, aszFormatName[1] : 2560x1440@60"));
    EXPECT_EQ(stCap.udwMaxWindowsNum, 64U);
    EXPECT_EQ(stCap.udwMaxVirtualLEDChars, 128U);
    EXPECT_EQ(stCap.bIsSupportOverlay, 1);
    EXPECT_EQ(stCap.udwWindowCapabilities, 7U);
    EXPECT_EQ(stCap.udwMaxBaseMapNum, 77U);
    EXPECT_EQ(stCap.udwMaxWindowsNumPerScreen, 16U);
    // This stays at the capacity the caller passed in and does not become the number of types
    // read. A caller has to recognise the unused entries by what it put there.
    EXPECT_EQ(stCap.udwSupportPaneTypeNum, 6U);
    EXPECT_EQ(std::vector<std::uint32_t>(audwPanes, audwPanes + 6),
              (std::vector<std::uint32_t>{100, 400, 900, 1, 1, 1}));
    EXPECT_EQ(m_pOnvif->requests().size(), 0U); // the device reported its panes
}

// Every capability key of the device's table, each with a number of its own, reaches the record.
TEST_F(WallFrameTest, EveryCapabilityKeyOfTheDeviceIsRead)
{
    const test_support::NumberedReply stReply = test_support::numberedReply(kCapPath);
    // Without any numbered keys the comparison below would pass without checking anything.
    ASSERT_FALSE(stReply.numbers.empty());
    m_pHyla->setData(kCapPath, stReply.data);
    tagTAVRINXWCAPINFO stCap{};
    std::uint32_t audwPanes[2] = {};
    stCap.udwSupportPaneTypeNum = 2;
    stCap.pudwSupportPaneTypes = audwPanes;
    ASSERT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), TAVRIN_TRUE);
    // The record is searched as plain memory. The bytes of the pointer could by chance equal one
    // of the expected numbers, so it is cleared after the call.
    stCap.pudwSupportPaneTypes = nullptr; // no address among the words
    const test_support::Regions regions = {{&stCap, sizeof stCap}, {audwPanes, sizeof audwPanes}};
    // The result names each key whose number was found neither in the record nor in the pane
    // array. An empty list means that all were read.
    EXPECT_EQ(test_support::unread(stReply, regions), std::vector<std::string>());
    EXPECT_EQ(test_support::ones(regions), stReply.flags) << "flags read";
}

TEST_F(WallFrameTest, CapabilityCutsFormatsAndPaneTypesToTheRoomThereIs)
{
    nlohmann::json stReply = capability();
    stReply["SupportVideoFormats"] = nlohmann::json::array();
    // 40 formats exceed the 32 the record holds. Even positions have 3840x2160@60, code 22, and
    // odd ones 1280x720@25, code 3, so the last one kept, index 31, must be 3.
    for (int i = 0; i < 40; ++i)
        stReply["SupportVideoFormats"].push_back(i % 2 ? "1280x720@25" : "3840x2160@60");
    stReply["SupportPaneTypes"] = {100, 400, 900, 1600};
    m_pHyla->setData(kCapPath, stReply);
    tagTAVRINXWCAPINFO stCap{};
    // The array is one entry longer than the capacity passed below, so a write beyond the capacity
    // shows up without leaving the array.
    std::uint32_t audwPanes[3] = {};
    stCap.udwSupportPaneTypeNum = 2;
    stCap.pudwSupportPaneTypes = audwPanes;
    ASSERT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), TAVRIN_TRUE);
    EXPECT_EQ(stCap.udwSupportVideoFormatNum, 32U);
    EXPECT_EQ(stCap.audwSupportVideoFormats[0], 22U);
    EXPECT_EQ(stCap.audwSupportVideoFormats[31], 3U);
    // Too little room is logged, but the call still succeeds with the types that fit.
    EXPECT_TRUE(logged("Get pane types fail,  Need more memory"));
    EXPECT_EQ(audwPanes[0], 100U);
    EXPECT_EQ(audwPanes[1], 400U);
    EXPECT_EQ(audwPanes[2], 0U); // beyond the capacity
}

TEST_F(WallFrameTest, CapabilityMarksMissingPaneInformation)
{
    nlohmann::json stReply = capability();
    stReply.erase("SupportPaneTypes");
    stReply.erase("MaxWindowsNumPerScreen");
    m_pHyla->setData(kCapPath, stReply);
    tagTAVRINXWCAPINFO stCap{};
    stCap.udwMaxWindowsNumPerScreen = 5;
    std::uint32_t udwPane = 1;
    stCap.udwSupportPaneTypeNum = 1;
    stCap.pudwSupportPaneTypes = &udwPane;
    ASSERT_EQ(device().hyla().getXWCapability(stCap), 0); // the adapter alone: the device object completes it
    // The missing list is marked with 65535 in the first entry, and the missing maximum is set to
    // 0 over the caller's 5. These marks tell the device object what is left to complete.
    EXPECT_EQ(udwPane, 65535U);
    EXPECT_EQ(stCap.udwMaxWindowsNumPerScreen, 0U);

    // With no room at all the array is never touched, not even for the mark.
    tagTAVRINXWCAPINFO stBare{};
    // A null array is accepted here because its capacity is 0. The exported call also completes
    // the maximum, which the adapter alone left at 0.
    ASSERT_EQ(TAVRIN_XW_GetCapability(handle(), &stBare), TAVRIN_TRUE);
    EXPECT_EQ(stBare.udwMaxWindowsNumPerScreen, 16U);
}

TEST_F(WallFrameTest, MissingPaneInformationComesFromTheFirstOutputDescription)
{
    // Either half missing brings both from the description: 16 panes at most, and 1, 4, 9 and 16 of them.
    for (const char* pszMissing : {"SupportPaneTypes", "MaxWindowsNumPerScreen"}) {
        nlohmann::json stReply = capability();
        stReply.erase(pszMissing);
        m_pHyla->setData(kCapPath, stReply);
        tagTAVRINXWCAPINFO stCap{};
        // The array has seven entries for a capacity of six. The four types from the description
        // are followed by zeros up to the capacity, and the seventh entry keeps its 1. A list
        // reported by HYLA leaves the unused entries alone instead.
        std::uint32_t audwPanes[7] = {1, 1, 1, 1, 1, 1, 1};
        stCap.udwSupportPaneTypeNum = 6;
        stCap.pudwSupportPaneTypes = audwPanes;
        // Each round must count its own requests, so those of the round before are dropped first.
        m_pOnvif->clearRequests();
        ASSERT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), TAVRIN_TRUE) << pszMissing;
        EXPECT_EQ(stCap.udwMaxWindowsNumPerScreen, 16U) << pszMissing;
        EXPECT_EQ(std::vector<std::uint32_t>(audwPanes, audwPanes + 7),
                  (std::vector<std::uint32_t>{100, 400, 900, 1600, 0, 0, 1}))
            << pszMissing;
        EXPECT_EQ(m_pOnvif->operations(), std::vector<std::string>{"GetVideoOutputs"}) << pszMissing;
    }
}

TEST_F(WallFrameTest, AnOutputDescriptionThatCannotCompleteTheCapability)
{
    // Builds a GetVideoOutputs reply with one output and its layout. The text passed in goes where
    // the description would stand, and empty text leaves it out.
    const auto outputs = [](const std::string& strExtension) {
        sim::SoapReply stReply;
        stReply.body = sim::envelope(
            "<tmd:GetVideoOutputsResponse><tmd:VideoOutputs token=\"VideoOutput_1\"><tt:Layout><tt:PaneLayout>"
            "<tt:Pane>Pane_1</tt:Pane><tt:Area bottom=\"-1\" top=\"1\" right=\"1\" left=\"-1\"/></tt:PaneLayout>"
            "</tt:Layout>" +
            strExtension + "</tmd:VideoOutputs></tmd:GetVideoOutputsResponse>");
        return stReply;
    };
    struct Row {
        const char* pszCase;
        sim::SoapReply stReply;
        int iError; // 0: TRUE, the record as HYLA filled it
        const char* pszLine;
    };
    // A missing description is no error and leaves the record as HYLA filled it. An extension
    // without the expected content fails with -1, and a SOAP fault is passed on as its own error.
    // The success row has no log line, and its null is never read because the check runs for
    // failures alone.
    const Row astRows[] = {
        {"no description", outputs(""), 0, nullptr},
        {"not a description", outputs("<tt:Extension><tt:Other>1</tt:Other></tt:Extension>"), -1,
         "Get DC Profiles XML fail, retcode : -1, IP : "},
        {"refused", sim::fault("env:Receiver", {"ter:ActionNotSupported"}), TAVRIN_E_NOT_SUPPORTED,
         "Get vide output fail, retcode : 8, IP : "},
    };
    nlohmann::json stReply = capability();
    stReply.erase("SupportPaneTypes");
    // The 12 differs from the 16 of a usable description, so the check at the end can tell that
    // the HYLA value was kept.
    stReply["MaxWindowsNumPerScreen"] = 12;
    m_pHyla->setData(kCapPath, stReply);
    for (const Row& stRow : astRows) {
        m_pOnvif->setReply("GetVideoOutputs", stRow.stReply);
        tagTAVRINXWCAPINFO stCap{};
        std::uint32_t udwPane = 1;
        stCap.udwSupportPaneTypeNum = 1;
        stCap.pudwSupportPaneTypes = &udwPane;
        EXPECT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), stRow.iError == 0 ? TAVRIN_TRUE : TAVRIN_FALSE)
            << stRow.pszCase;
        if (stRow.iError != 0) {
            EXPECT_EQ(TAVRIN_GetLastError(), stRow.iError) << stRow.pszCase;
            EXPECT_TRUE(logged(stRow.pszLine)) << stRow.pszCase;
        }
        // The mark stays in all three cases, even where the call returns TRUE. Success alone does
        // not mean that the pane types are known.
        EXPECT_EQ(udwPane, 65535U) << stRow.pszCase;
        EXPECT_EQ(stCap.udwMaxWindowsNumPerScreen, 12U) << stRow.pszCase; // HYLA's
    }
}

TEST_F(WallFrameTest, OnlyAReportedRsaSupportSwitchesTheCredentials)
{
    struct Row {
        const char* pszCase;
        nlohmann::json stValue; // null: not in the reply
        std::int32_t bLeft;     // what the caller left in the record
        std::int32_t bRead;
        int iCredentialMode;
    };
    // The first row leaves the key out: the caller's 1 stays in the record but must not switch the
    // mode. JSON true counts as 1, and a reported 0 overwrites the caller's 1. Mode 0 follows from
    // reported support and from nothing else here.
    const Row astRows[] = {{"missing, caller left 1", nullptr, 1, 1, 1},
                           {"JSON true", true, 0, 1, 0},
                           {"reported 0", 0, 1, 0, 1},
                           {"reported 1", 1, 0, 1, 0}};
    for (const Row& stRow : astRows) {
        // A row before may have switched the mode to 0 on the same device object, so each row
        // starts again from 1.
        device().hyla().setCredentialMode(1);
        nlohmann::json stReply = capability();
        if (!stRow.stValue.is_null())
            stReply["IsRSASupported"] = stRow.stValue;
        m_pHyla->setData(kCapPath, stReply);
        tagTAVRINXWCAPINFO stCap{};
        stCap.bIsRSASupported = stRow.bLeft;
        ASSERT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), TAVRIN_TRUE) << stRow.pszCase;
        EXPECT_EQ(stCap.bIsRSASupported, stRow.bRead) << stRow.pszCase;
        EXPECT_EQ(device().hyla().credentialMode(), stRow.iCredentialMode) << stRow.pszCase;
    }
}

TEST_F(WallFrameTest, CapabilityWithoutFormatsFailsAfterTheFirstMembers)
{
    nlohmann::json stReply = capability();
    // The record is filled in order and the read stops at the missing format list. The wall
    // maximum before it is already written, while the format count keeps the caller's 9 and the
    // window maximum after it stays 0.
    stReply.erase("SupportVideoFormats");
    stReply["IsRSASupported"] = 1;
    m_pHyla->setData(kCapPath, stReply);
    tagTAVRINXWCAPINFO stCap{};
    stCap.udwSupportVideoFormatNum = 9;
    ASSERT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(stCap.udwMaxTVWallsNum, 4U);
    EXPECT_EQ(stCap.udwSupportVideoFormatNum, 9U);
    EXPECT_EQ(stCap.udwMaxWindowsNum, 0U);
    // The reply reports RSA support, yet the mode is still 1: a read that fails at the formats
    // does not get as far as the switch.
    EXPECT_EQ(device().hyla().credentialMode(), 1);
    EXPECT_TRUE(logged("XW Get Capability fail, retcode : -1"));
}

TEST_F(WallFrameTest, NullArraysWithRoomAreRefusedBeforeAnyRequest)
{
    tagTAVRINXWCAPINFO stCap{};
    // Capacity 1 with a null array is refused. The same null with capacity 0 is valid, as an
    // earlier test shows. The channel list below follows the same rule for its output array.
    stCap.udwSupportPaneTypeNum = 1;
    EXPECT_EQ(TAVRIN_XW_GetCapability(handle(), &stCap), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    tagTAVRINXWChannelsList stList{};
    stList.udwVideoOutNum = 1;
    EXPECT_EQ(TAVRIN_XW_GetChannelsInfoList(handle(), &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pHyla->server().requests().empty());
}

TEST_F(WallFrameTest, PhysicalResourcesFillAsManyEntriesAsTheCapacitiesAllow)
{
    const nlohmann::json stInputs = nlohmann::json::array({{{"ChannelID", 1}, {"Index", 0}, {"VideoPortType", 3}},
                                                           {{"ChannelID", 2}, {"Index", 1}, {"VideoPortType", 4}},
                                                           {{"ChannelID", 3}, {"Index", 2}, {"VideoPortType", 5}}});
    // VideoInNum says 4 but three inputs are listed. With the capacity as a third limit, the
    // smallest of the three decides how many entries are filled.
    m_pHyla->setData(kResourcePath,
                     {{"VideoInNum", 4},
                      {"VideoInInfos", stInputs},
                      {"VideoOutNum", 1},
                      {"VideoOutInfos", {{{"ChannelID", 9}, {"SlotID", 2}, {"Index", -1}, {"VideoPortType", 6}}}}});
    tagTAVRINXWVideoInChlInfo astIn[8] = {};
    // The 42 sits just past the capacity of two used in the first call, so it must still be there
    // afterwards.
    astIn[2].dwChannelID = 42;
    tagTAVRINXWVideoOutChlInfo astOut[2] = {};
    // The members are the input capacity and its array, then the output capacity and its array.
    // The capacities are two for each, although the input array really has eight entries.
    tagTAVRINXWChannelsList stList{2, astIn, 2, astOut};
    ASSERT_EQ(TAVRIN_XW_GetChannelsInfoList(handle(), &stList), TAVRIN_TRUE);
    EXPECT_EQ(astIn[1].dwChannelID, 2);
    EXPECT_EQ(astIn[1].udwVideoPortType, 4U);
    EXPECT_EQ(astIn[2].dwChannelID, 42);
    EXPECT_EQ(astOut[0].dwSlotID, 2);
    EXPECT_EQ(astOut[0].dwIndex, -1);
    EXPECT_EQ(stList.udwVideoInNum, 2U);

    // With room for eight, the count of 4 and the three listed inputs decide. Entry 2 now becomes
    // 3, and entry 3, which has no input in the list, stays 0.
    stList.udwVideoInNum = 8;
    ASSERT_EQ(TAVRIN_XW_GetChannelsInfoList(handle(), &stList), TAVRIN_TRUE);
    EXPECT_EQ(astIn[2].dwChannelID, 3);
    EXPECT_EQ(astIn[3].dwChannelID, 0);

    // A count of 0 fills nothing although the list is there; a count without its list fails before the outputs.
    std::memset(astIn, 0, sizeof(astIn));
    std::memset(astOut, 0, sizeof(astOut));
    m_pHyla->setData(kResourcePath, {{"VideoInNum", 0}, {"VideoInInfos", stInputs}, {"VideoOutNum", 2}});
    EXPECT_EQ(TAVRIN_XW_GetChannelsInfoList(handle(), &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(astIn[0].dwChannelID, 0);
    EXPECT_TRUE(logged("getXWChannelsInfoList fail,VideoOutInfos is NULL"));
}

TEST_F(WallFrameTest, ChangeCounterDeletionAndChannelCounts)
{
    m_pHyla->setData("System/Displayer/GetLastChange", {{"LastChange", 812}});
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_GetLastChange(handle(), &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 812U);
    // A reply without the counter is still a success, and the caller keeps the 812 from the call
    // before.
    m_pHyla->setData("System/Displayer/GetLastChange", nlohmann::json::object());
    ASSERT_EQ(TAVRIN_XW_GetLastChange(handle(), &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 812U);

    m_pHyla->server().setReply("DELETE", "/HYLA/V1.0/System/Displayer/DeleteAllConfigure",
                               {200, {}, sim::hylaEnvelope(nlohmann::json::object())});
    EXPECT_EQ(TAVRIN_XW_DeleteAllCfg(handle()), TAVRIN_TRUE);
    EXPECT_EQ(requests("System/Displayer/DeleteAllConfigure"), 1U);
    // The device's own error code in the envelope reaches the caller unchanged as the last error,
    // although the HTTP status is 200.
    m_pHyla->server().setReply("DELETE", "/HYLA/V1.0/System/Displayer/DeleteAllConfigure",
                               {200, {}, sim::hylaEnvelope(nullptr, 60020)});
    EXPECT_EQ(TAVRIN_XW_DeleteAllCfg(handle()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60020);
    EXPECT_TRUE(logged("XW Delete AllCfg fail, retcode : 60020"));

    // The channel count is held by the device object. The unchanged number of requests below shows
    // that no HYLA call is made for it.
    device().setVideoInNum(3);
    // The -5 cannot be a real count, so the 3 must have been written by the call.
    tagTAVRINXWChannelsNum stNum{-5, -5};
    const std::size_t uiBefore = m_pHyla->server().requests().size();
    ASSERT_EQ(TAVRIN_XW_GetChannelsNum(handle(), &stNum), TAVRIN_TRUE);
    EXPECT_EQ(stNum.dwVideoInNum, 3);
    EXPECT_EQ(m_pHyla->server().requests().size(), uiBefore);
}

TEST_F(WallFrameTest, XwIdentifiersNameTheDeviceObjectsChannels)
{
    // An output ID is its token's decimal text, read unsigned.
    device().saveVideoOutToken({"7", "12", "4294967295"});
    EXPECT_EQ(device().getXWChannelID(12), 2);
    EXPECT_EQ(device().getXWChannelID(-1), 3);
    EXPECT_EQ(device().getXWChannelID(5), 0);

    // Inputs carry XW ID 0 until something gives them another.
    device().saveVideoInToken({}, {"VideoSource_1", "VideoSource_2"}, {});
    int iChannel = 42;
    // Both inputs carry ID 0 at this point and the first match wins, so the result is channel 1.
    ASSERT_EQ(device().getXWVideoInChannelID(0, iChannel), 0);
    EXPECT_EQ(iChannel, 1);
    iChannel = 42;
    // An ID that is not found returns -1 and leaves the output as it was. That is why it is set
    // back to 42 first: the 1 from the earlier call would hide a missing write.
    EXPECT_EQ(device().getXWVideoInChannelID(2, iChannel), -1);
    EXPECT_EQ(iChannel, 42);
    EXPECT_TRUE(logged("getXWVideoInChannelID fail, Cant find the udwVideoInID: 2 "));
}

} // namespace
