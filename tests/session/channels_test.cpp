// The channel tables and the channel lists, on their own and against simulated devices.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/frame.h"
#include "device_fixture.h"

using ns_OstrelDEV::CVavUzeice;
using ns_OstrelDEV::CVideoIn;
using ns_OstrelDEV::textf;
using namespace session_test;

namespace {

class ChannelsTest : public SimulatedDevice {};

std::vector<tagTAVRINVideoChlDetailInfo> zeroed(std::size_t uiCount)
{
    std::vector<tagTAVRINVideoChlDetailInfo> vecList(uiCount);
    std::memset(vecList.data(), 0, vecList.size() * sizeof vecList[0]);
    return vecList;
}

TEST_F(ChannelsTest, ARecorderWithoutATableListsItsFourChannelsWithTheirHylaNames)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    tagTAVRINVideoChlDetailInfo stInfo{};
    EXPECT_EQ(TAVRIN_QueryVideoChlInfo(handle(), 1, &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    std::vector<tagTAVRINVideoChlDetailInfo> vecList = zeroed(8);
    int32_t iCount = 2;
    EXPECT_EQ(TAVRIN_QueryVideoChlDetailList(handle(), &iCount, vecList.data()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(iCount, 4);

    std::strcpy(vecList[4].szChnName, "untouched");
    iCount = 8;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(handle(), &iCount, vecList.data()), TAVRIN_TRUE);
    ASSERT_EQ(iCount, 4);
    // The recorder's own audio input is channel 0 and no video channel; the HYLA details pair by position.
    const struct {
        int iChannel;
        unsigned uStatus;
        const char* pszName;
    } astExpected[] = {{1, 1, "Gate"}, {2, 2, "Yard"}, {3, 1, ""}, {4, 1, ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vecList[i].dwChannelID, astExpected[i].iChannel);
        EXPECT_EQ(vecList[i].dwStreamNum, 2);
        EXPECT_EQ(vecList[i].enStatus, astExpected[i].uStatus);
        EXPECT_STREQ(vecList[i].szChnName, astExpected[i].pszName);
    }
    EXPECT_STREQ(vecList[4].szChnName, "untouched");

    // Now the table stands, one channel reads from it without asking the device.
    m_pOnvif->clearRequests();
    ASSERT_EQ(TAVRIN_QueryVideoChlInfo(handle(), 4, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.dwChannelID, 4);
    EXPECT_EQ(stInfo.dwStreamNum, 2);
    EXPECT_EQ(stInfo.enStatus, 1U);
    EXPECT_TRUE(m_pOnvif->requests().empty());
    for (int32_t iChannel : {0, 5}) {
        EXPECT_EQ(TAVRIN_QueryVideoChlInfo(handle(), iChannel, &stInfo), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
}

TEST_F(ChannelsTest, TheRecorderTableHoldsTheTokensByChannel)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    ASSERT_EQ(device().getSourceChnInfo(), 0);
    {
        JReadAutoLock guard(device().videoInLock());
        const CVideoIn* pOwnAudio = device().getChnVideoIn(0);
        ASSERT_NE(pOwnAudio, nullptr);
        EXPECT_EQ(pOwnAudio->m_strAudioSourceToken, "AudioSource_1");
        EXPECT_TRUE(pOwnAudio->m_vecVideoInParam.empty());
        const CVideoIn* pFirst = device().getChnVideoIn(1);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->m_strVideoSourceToken, "VideoSource_1");
        EXPECT_EQ(pFirst->m_strAudioSourceToken, "AudioSource_2");
    }
    std::string strToken;
    EXPECT_EQ(device().getProfileToken(3, 1, strToken), 0);
    EXPECT_EQ(strToken, "Profile_3_2");
    EXPECT_EQ(device().getProfileToken(3, 2, strToken), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oLog.has(textf("Can not find the video in param res, IP : , chl : 3, status : 1, stream type : 2, "
                                 "userID : %p",
                                 handle())));
    EXPECT_EQ(device().getProfileToken(0, 0, strToken), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(device().getVideoInNum(), 4);

    // A profile read that fails keeps the table as it was.
    m_pOnvif->setReply("GetProfiles", sim::fault("env:Receiver", {"ter:Action"}));
    EXPECT_NE(device().getSourceChnInfo(), 0);
    EXPECT_EQ(device().getProfileToken(3, 1, strToken), 0);
}

TEST_F(ChannelsTest, AListWhoseDetailsFailStillSucceedsWithTheTableStatus)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    m_pHyla->setData("Channels/System/ChannelDetailInfos", {{"DetailInfos", nlohmann::json::array()}});
    std::vector<tagTAVRINVideoChlDetailInfo> vecList = zeroed(4);
    int32_t iCount = 4;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(handle(), &iCount, vecList.data()), TAVRIN_TRUE);
    EXPECT_EQ(iCount, 4);
    for (const tagTAVRINVideoChlDetailInfo& stInfo : vecList) {
        EXPECT_EQ(stInfo.enStatus, 1U);
        EXPECT_EQ(stInfo.dwStreamNum, 2);
        EXPECT_STREQ(stInfo.szChnName, "");
    }
    EXPECT_TRUE(m_oLog.has("Query video chl info failed, Video Source Num : 4"));
}

TEST_F(ChannelsTest, TheExtendedListCarriesTheBoundSource)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    std::vector<tagTAVRINVideoChlDetailInfoEx> vecList(4);
    std::memset(vecList.data(), 0, vecList.size() * sizeof vecList[0]);
    int32_t iCount = 4;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailListEx(handle(), &iCount, vecList.data()), TAVRIN_TRUE);
    EXPECT_EQ(vecList[0].dwChannelID, 1);
    EXPECT_EQ(vecList[0].dwStreamNum, 2);
    EXPECT_EQ(vecList[0].enChannelType, 1U);
    EXPECT_EQ(vecList[0].enVideoFormat, 3U);
    EXPECT_STREQ(vecList[0].szAddress, "127.0.0.5");
    EXPECT_EQ(vecList[0].dwPort, 8000U);
    EXPECT_STREQ(vecList[0].szChnName, "Gate");
    EXPECT_EQ(vecList[0].bAllowDistribution, 1);
    EXPECT_EQ(vecList[1].enStatus, 2U);
    EXPECT_STREQ(vecList[1].szAddress, "");
}

TEST_F(ChannelsTest, RecordsThatTheTableCannotFillBelowTheCountAreZeroed)
{
    start(sim::DeviceKind::Recorder, {TAVRIN_DEVICE_NVR, 1, 6}); // the scopes say 6, the media service lists 4
    std::vector<tagTAVRINVideoChlDetailInfo> vecList(6);
    std::memset(vecList.data(), 0x5a, vecList.size() * sizeof vecList[0]);
    int32_t iCount = 6;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(handle(), &iCount, vecList.data()), TAVRIN_TRUE);
    EXPECT_EQ(iCount, 6);
    EXPECT_EQ(vecList[3].dwChannelID, 4);
    for (int i = 4; i < 6; ++i) {
        EXPECT_EQ(vecList[i].dwChannelID, 0);
        EXPECT_EQ(vecList[i].dwStreamNum, 0);
        EXPECT_EQ(vecList[i].enStatus, 0U);
    }
}

TEST_F(ChannelsTest, ANegativeCountIsRefusedBeforeTheDeviceIsAsked)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    std::vector<tagTAVRINVideoChlDetailInfo> vecList = zeroed(1);
    int32_t iCount = -1;
    EXPECT_EQ(TAVRIN_QueryVideoChlDetailList(handle(), &iCount, vecList.data()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

TEST_F(ChannelsTest, ACameraHasOneChannelWithItsFixedProfilesAsStreams)
{
    start(sim::DeviceKind::Camera, {TAVRIN_DEVICE_IPC, 1, 0});
    ASSERT_EQ(device().getSourceChnInfo(), 0);
    EXPECT_EQ(device().getVideoInNum(), 1);
    JReadAutoLock guard(device().videoInLock());
    CVideoIn* pVideoIn = device().getChnVideoIn(1);
    ASSERT_NE(pVideoIn, nullptr);
    EXPECT_EQ(pVideoIn->m_strAudioSourceToken, "AudioSource_1");
    EXPECT_EQ(pVideoIn->m_iStatus, 1);
    ASSERT_EQ(pVideoIn->m_vecVideoInParam.size(), 2U) << "the profile without `fixed` is not listed";
    for (int iStream = 0; iStream < 2; ++iStream)
        EXPECT_EQ(device().getVideoInParam(*pVideoIn, iStream)->m_strProfileToken,
                  "Profile_" + std::to_string(iStream + 1));
}

TEST_F(ChannelsTest, AFishEyeCameraInQuadViewHasAChannelPerView)
{
    start(sim::DeviceKind::FishEyeCamera, {TAVRIN_DEVICE_FISHEYE_IPC, 1, 0});
    std::vector<tagTAVRINVideoChlDetailInfo> vecList = zeroed(4);
    int32_t iCount = 4;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(handle(), &iCount, vecList.data()), TAVRIN_TRUE);
    ASSERT_EQ(iCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vecList[i].dwChannelID, i + 1);
        EXPECT_EQ(vecList[i].dwStreamNum, 1);
    }
    // Each view's profile ties to it by its configuration.
    std::string strToken;
    EXPECT_EQ(device().getProfileToken(3, 0, strToken), 0);
    EXPECT_EQ(strToken, "Profile_View_3");
}

TEST_F(ChannelsTest, AnEconomyFishEyeCameraIsOneChannelWhoseStreamsAreTheViews)
{
    start(sim::DeviceKind::FishEyeCamera, {TAVRIN_DEVICE_ECONOMIC_FISHEYE, 1, 0});
    std::vector<tagTAVRINVideoChlDetailInfo> vecList = zeroed(4);
    int32_t iCount = 4;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(handle(), &iCount, vecList.data()), TAVRIN_TRUE);
    ASSERT_EQ(iCount, 1);
    EXPECT_EQ(vecList[0].dwStreamNum, 4);
}

TEST_F(ChannelsTest, AChannelReportedRemovedIsGoneUntilItIsReadAgain)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    ASSERT_EQ(device().getSourceChnInfo(), 0);
    tagTAVRINVideoChlDetailInfo stInfo{};
    EXPECT_EQ(device().updateVideoChlInfo(2, 102), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oLog.has("Query video chl info failed, unknown update type : 102"));
    EXPECT_EQ(device().updateVideoChlInfo(5, 100), TAVRIN_E_INVALID_PARAM);

    ASSERT_EQ(device().updateVideoChlInfo(2, 106), 0);
    EXPECT_EQ(TAVRIN_QueryVideoChlInfo(handle(), 2, &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(device().updateVideoChlInfo(2, 101), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(device().getVideoInNum(), 4);

    ASSERT_EQ(device().updateVideoChlInfo(2, 100), 0);
    ASSERT_EQ(TAVRIN_QueryVideoChlInfo(handle(), 2, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.dwStreamNum, 2);
}

TEST_F(ChannelsTest, ADecoderNumbersItsOutputsInTheOrderRead)
{
    start(sim::DeviceKind::Decoder, {TAVRIN_DEVICE_DECODER, 1, 0});
    std::vector<std::string> vecTokens;
    std::vector<std::string> vecExtensions;
    ASSERT_EQ(device().onvif().getVideoOutput(vecTokens, vecExtensions), 0);
    device().saveVideoOutToken(vecTokens);
    EXPECT_EQ(device().getVideoOutNum(), 4);
    device().saveVideoOutToken({"Extra_1", "Extra_2"});
    ASSERT_EQ(device().getVideoOutNum(), 6);
    EXPECT_EQ(device().getChnVideoOut(0), nullptr);
    ASSERT_NE(device().getChnVideoOut(1), nullptr);
    EXPECT_EQ(device().getChnVideoOut(1)->m_strToken, "VideoOutput_1");
    EXPECT_EQ(device().getChnVideoOut(5)->m_strToken, "Extra_1");
}

// The builder alone, on the device's own order of sources and profiles.
COnvifMediaProfile profileOn(const std::string& strToken, const std::string& strVideo, const std::string& strAudio)
{
    COnvifMediaProfile oProfile;
    oProfile.m_strToken = strToken;
    oProfile.m_oVideoSourceCfg.m_strToken = "Config_" + strVideo;
    oProfile.m_oVideoSourceCfg.m_strSourceToken = strVideo;
    oProfile.m_oAudioSourceCfg.m_strSourceToken = strAudio;
    return oProfile;
}

struct TableCase {
    const char* pszName;
    Identity stIdentity;
    std::vector<std::string> vecVideo;
    std::vector<std::string> vecAudio;
    std::vector<COnvifMediaProfile> vecProfiles;
    // Per channel number: its video token, audio token and profile tokens; "-" for a channel that must be absent.
    std::map<int, std::vector<std::string>> mapExpected;
    int iVideoInNum;
};

TEST(ChannelTable, BuildsChannelsFromSourcesAndProfiles)
{
    const TableCase astCases[] = {
        {"another maker's recorder numbers audio from 1",
         {TAVRIN_DEVICE_NVR, -1, 0},
         {"V1", "V2"},
         {"A1", "A2", "A3"},
         {},
         {{0, {"-"}}, {2, {"V2", "A2"}}, {3, {"", "A3"}}},
         2},
        {"a camera drops the audio source without a channel",
         {TAVRIN_DEVICE_IPC, 1, 0},
         {"V1"},
         {"A1", "A2"},
         {},
         {{1, {"V1", "A1"}}, {2, {"-"}}},
         1},
        {"a profile on an unlisted source is dropped",
         {TAVRIN_DEVICE_IPC, 1, 0},
         {"V1"},
         {},
         {profileOn("P1", "V9", ""), profileOn("P2", "V1", "")},
         {{1, {"V1", "", "P2"}}},
         1},
        {"a source listed twice keeps its profiles on the first",
         {TAVRIN_DEVICE_IPC, 1, 0},
         {"V1", "V1"},
         {},
         {profileOn("P1", "V1", ""), profileOn("P2", "V1", "")},
         {{1, {"V1", "", "P1", "P2"}}, {2, {"V1", ""}}},
         2},
        {"a profile without a source ties to the audio-only channel",
         {TAVRIN_DEVICE_NVR, 1, 0},
         {"V1"},
         {"A0", "A1"},
         {profileOn("P1", "", "A0")},
         {{0, {"", "A0", "P1"}}, {1, {"V1", "A1"}}},
         1},
        {"a count the login read is kept", {TAVRIN_DEVICE_NVR, 1, 8}, {"V1"}, {}, {}, {{1, {"V1", ""}}}, 8},
        {"no sources leave the table empty", {TAVRIN_DEVICE_IPC, 1, 0}, {}, {"A1"}, {}, {{1, {"-"}}}, 0},
    };
    for (const TableCase& c : astCases) {
        SCOPED_TRACE(c.pszName);
        CVavUzeice oDevice;
        oDevice.setDevType(c.stIdentity.iDevType);
        oDevice.setManufacturer(c.stIdentity.iManufacturer);
        oDevice.setVideoInNum(c.stIdentity.iVideoInNum);
        oDevice.saveVideoInToken(c.vecAudio, c.vecVideo, c.vecProfiles);
        EXPECT_EQ(oDevice.getVideoInNum(), c.iVideoInNum);
        JReadAutoLock guard(oDevice.videoInLock());
        for (const auto& expected : c.mapExpected) {
            const CVideoIn* pVideoIn = oDevice.getChnVideoIn(expected.first);
            if (expected.second.front() == "-") {
                EXPECT_EQ(pVideoIn, nullptr) << expected.first;
                continue;
            }
            ASSERT_NE(pVideoIn, nullptr) << expected.first;
            EXPECT_EQ(pVideoIn->m_iChannelID, expected.first);
            EXPECT_EQ(pVideoIn->m_strVideoSourceToken, expected.second[0]);
            EXPECT_EQ(pVideoIn->m_strAudioSourceToken, expected.second[1]);
            const std::size_t uiProfiles = expected.second.size() - 2;
            ASSERT_EQ(pVideoIn->m_vecVideoInParam.size(), uiProfiles) << expected.first;
            for (std::size_t i = 0; i < uiProfiles; ++i) {
                EXPECT_EQ(pVideoIn->m_vecVideoInParam[i].m_strProfileToken, expected.second[i + 2]);
                EXPECT_EQ(pVideoIn->m_vecVideoInParam[i].m_iStreamType, static_cast<int>(i));
            }
            EXPECT_EQ(pVideoIn->m_iStatus, uiProfiles ? 1 : 0);
        }
    }
}

TEST(ChannelTable, RelayTokensNameTheirChannelsOnlyInTheDForm)
{
    LogCapture oLog;
    const std::string strLong = "AlarmOutput_" + std::string(53, '1');
    const struct {
        const char* pszToken;
        int iResult;
        int iChannel; // 99: left as it was
        bool bLogged;
    } astCases[] = {
        {"AlarmOutput_D12_2", 0, 12, false}, {"AlarmOutput_D12", 5, 99, false},
        {"AlarmOutput_D0_1", 5, 99, false},  {"AlarmOutput_D256_1", 5, 99, false},
        {"AlarmOutput_7", 0, 99, false},     {"AlarmOutput_7a", 5, 99, false},
        {"AlarmOutput_", 5, 99, false},      {"AlarmInput_1", 5, 99, true},
        {strLong.c_str(), 5, 99, false},     {nullptr, 5, 99, true},
    };
    CVavUzeice oDevice;
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.pszToken ? c.pszToken : "null");
        int iChannel = 99;
        EXPECT_EQ(oDevice.outPutToken2ChannelID(c.pszToken, iChannel), c.iResult);
        EXPECT_EQ(iChannel, c.iChannel);
        EXPECT_EQ(oLog.has(textf("Output token to channel ID. Input param, pszRelayOutputToken : %p",
                                 static_cast<const void*>(c.pszToken))),
                  c.bLogged);
    }
}

TEST(ChannelTable, ARecordingTokenIsReplacedPerChannel)
{
    CVavUzeice oDevice;
    oDevice.saveRecordingToken(2, "first");
    oDevice.saveRecordingToken(2, "second");
    JReadAutoLock guard(oDevice.recordingTokenLock());
    const ns_OstrelDEV::CRecordingToken* pToken = oDevice.getChnRecordingToken(2);
    ASSERT_NE(pToken, nullptr);
    EXPECT_EQ(pToken->m_strRecordingToken, "second");
    EXPECT_EQ(pToken->m_iChannelID, 2);
    EXPECT_EQ(oDevice.getChnRecordingToken(1), nullptr);
}

TEST(ChannelTable, TheNameScopeGivesTheDeviceName)
{
    CVavUzeice oDevice;
    std::string strName = "kept";
    EXPECT_EQ(oDevice.getDevName(strName), TAVRIN_E_FAILED);
    oDevice.setScopes({"onvif://www.onvif.org/type/IPC", "onvif://www.onvif.org/name/Front%20Door"});
    ASSERT_EQ(oDevice.getDevName(strName), 0);
    EXPECT_EQ(strName, "Front%20Door");
}

} // namespace
