// A decoder's video outputs through the exported functions, against the simulated decoder: profiles, pane counts,
// live and recorded streams on panes, the receiver list and stopping a pane; and passive decoding.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/log_capture.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

std::size_t countOf(const std::string& strText, const std::string& strPart)
{
    std::size_t uiCount = 0;
    for (std::size_t uiAt = strText.find(strPart); uiAt != std::string::npos; uiAt = strText.find(strPart, uiAt + 1))
        ++uiCount;
    return uiCount;
}

bool logStarts(const LogCapture& oLog, const std::string& strStart)
{
    for (const std::string& strLine : oLog.all())
        if (strLine.compare(0, strStart.size(), strStart) == 0)
            return true;
    return false;
}

class TvWall : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        ASSERT_TRUE(m_oDecoder.running());
        tagTAVRINLoginInfo stInfo{};
        std::strcpy(stInfo.szDevIP, m_oDecoder.address().c_str());
        std::strcpy(stInfo.szUserName, m_oDecoder.config().user.c_str());
        std::strcpy(stInfo.szPassword, m_oDecoder.config().password.c_str());
        stInfo.dwDevPort = m_oDecoder.port();
        m_pvHandle = TAVRIN_LoginV2(&stInfo);
        ASSERT_NE(m_pvHandle, nullptr) << TAVRIN_GetLastError();
        m_oDecoder.clearRequests();
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    sim::SoapRequest last(const std::string& strOperation) const
    {
        sim::SoapRequest stFound;
        for (const sim::SoapRequest& stRequest : m_oDecoder.requests())
            if (stRequest.operation == strOperation)
                stFound = stRequest;
        return stFound;
    }
    /** The receiver behind a pane of the first output, as the decoder has it now. */
    std::string receiverOf(std::size_t uiPane) const
    {
        return m_oDecoder.decoder().layouts.at("VideoOutput_1").at(uiPane - 1).receiver;
    }
    const sim::DecoderReceiver* findReceiver(const sim::DecoderState& stState, const std::string& strToken) const
    {
        for (const sim::DecoderReceiver& stReceiver : stState.receivers)
            if (stReceiver.token == strToken)
                return &stReceiver;
        return nullptr;
    }

    LogCapture m_oLog;
    sim::OnvifDevice m_oDecoder{sim::OnvifConfig(sim::DeviceKind::Decoder)};
    void* m_pvHandle = nullptr;
};

using Ops = std::vector<std::string>;

TEST_F(TvWall, APaneCountSendsThatManyEmptyPanesAndReadsBackTheDecodersLayout)
{
    int32_t iPanes = 4;
    ASSERT_TRUE(TAVRIN_SetTVWallChlPaneNum(m_pvHandle, 2, &iPanes)) << TAVRIN_GetLastError();
    const sim::SoapRequest stSet = last("SetLayout");
    EXPECT_EQ(stSet.field("VideoOutput"), "VideoOutput_2");
    EXPECT_EQ(countOf(stSet.envelope, "<tt:PaneLayout>"), 4U);
    EXPECT_EQ(countOf(stSet.envelope, "<tt:Pane/>"), 4U);
    EXPECT_EQ(countOf(stSet.envelope, "bottom=\"0\" top=\"0\" right=\"0\" left=\"0\""), 4U);

    iPanes = 0;
    ASSERT_TRUE(TAVRIN_GetTVWallChlPaneNum(m_pvHandle, 2, &iPanes));
    EXPECT_EQ(iPanes, 4);

    EXPECT_FALSE(TAVRIN_GetTVWallChlPaneNum(m_pvHandle, 9, &iPanes)) << "the decoder has four outputs";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(TvWall, ALivePlayConfiguresThePanesReceiverAndItsStopDeletesIt)
{
    tagTAVRINPriviewTVWallInfo stInfo{};
    stInfo.usChlID = 1;
    stInfo.usPaneIndex = 2;
    stInfo.iStreamType = 0;
    stInfo.iTransProtocol = 1;
    std::strcpy(stInfo.szUrl, "rtsp://127.0.0.1:554/live");
    ASSERT_TRUE(TAVRIN_RealPlayToTVWall(m_pvHandle, &stInfo)) << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDecoder.operations(), (Ops{"GetLayout", "GetPaneConfiguration", "GetReceiver", "ConfigureReceiver"}));
    const std::string strReceiver = receiverOf(2);
    const sim::SoapRequest stCfg = last("ConfigureReceiver");
    EXPECT_EQ(stCfg.field("ReceiverToken"), strReceiver);
    EXPECT_EQ(stCfg.field("Configuration/Mode"), "AutoConnect") << "the mode stays as the decoder had it";
    EXPECT_EQ(stCfg.field("Configuration/MediaUri"), "rtsp://127.0.0.1:554/live");
    EXPECT_EQ(stCfg.field("Configuration/StreamSetup/Stream"), "RTP-Unicast");
    EXPECT_EQ(stCfg.field("Configuration/StreamSetup/Transport/Protocol"), "TCP");
    EXPECT_FALSE(stCfg.has("Configuration/ReplayConfig")) << "live view sends no replay span";

    m_oDecoder.clearRequests();
    for (uint16_t usPane : {0, 5}) {
        stInfo.usPaneIndex = usPane;
        EXPECT_FALSE(TAVRIN_RealPlayToTVWall(m_pvHandle, &stInfo)) << usPane;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM) << usPane;
    }
    EXPECT_EQ(m_oDecoder.operations(), (Ops{"GetLayout", "GetLayout"})) << "no receiver is asked";
    EXPECT_TRUE(logStarts(m_oLog, "Play to TVWall. Invalid param, Pane Num : 5 > 4"));

    m_oDecoder.clearRequests();
    ASSERT_TRUE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 2)) << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDecoder.operations(), Ops{"DeleteReceiver"});
    EXPECT_EQ(last("DeleteReceiver").field("ReceiverToken"), strReceiver);
    EXPECT_FALSE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 2)) << "the pane was forgotten";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    m_oDecoder.clearRequests();
    EXPECT_FALSE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 0));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_FALSE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 3)) << "never played nor listed";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oDecoder.operations().empty());
}

TEST_F(TvWall, APlaybackCarriesItsSpanAfterTheStreamSetup)
{
    tagTAVRINReplayTVWallInfo stInfo{};
    stInfo.usChlID = 1;
    stInfo.usPaneIndex = 1;
    stInfo.tBeginTime = 1000;
    stInfo.tEndTime = 2000;
    stInfo.iTransProtocol = 2;
    std::strcpy(stInfo.szUrl, "rtsp://127.0.0.1:554/replay");
    ASSERT_TRUE(TAVRIN_PlayBackToTVWall(m_pvHandle, &stInfo)) << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDecoder.operations(), (Ops{"GetLayout", "GetPaneConfiguration", "GetReceiver", "ConfigureReceiver"}));
    const sim::DecoderState stState = m_oDecoder.decoder();
    const sim::DecoderReceiver* pstReceiver = findReceiver(stState, receiverOf(1));
    ASSERT_NE(pstReceiver, nullptr);
    EXPECT_EQ(pstReceiver->extension,
              "<tt:ReplayConfig><tt:BeginTime>1000</tt:BeginTime><tt:EndTime>2000</tt:EndTime></tt:ReplayConfig>");
    EXPECT_EQ(pstReceiver->protocol, "RTSP");
    EXPECT_EQ(pstReceiver->mediaUri, "rtsp://127.0.0.1:554/replay");

    ASSERT_TRUE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 1));
    EXPECT_FALSE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 1));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    std::memset(stInfo.szUrl, 'a', sizeof stInfo.szUrl);
    m_oDecoder.clearRequests();
    EXPECT_FALSE(TAVRIN_PlayBackToTVWall(m_pvHandle, &stInfo)) << "an address without its end is not cut";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oDecoder.operations().empty());
}

TEST_F(TvWall, AStopThatTheDecoderRefusesCanBeTriedAgain)
{
    tagTAVRINPriviewTVWallInfo stInfo{};
    stInfo.usChlID = 1;
    stInfo.usPaneIndex = 3;
    std::strcpy(stInfo.szUrl, "rtsp://127.0.0.1:554/live");
    ASSERT_TRUE(TAVRIN_RealPlayToTVWall(m_pvHandle, &stInfo));
    m_oDecoder.setReply("DeleteReceiver", sim::fault("env:Receiver", {"ter:Action"}, "Busy"));
    EXPECT_FALSE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 3));
    EXPECT_NE(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    m_oDecoder.clearReply("DeleteReceiver");
    EXPECT_TRUE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 3)) << TAVRIN_GetLastError();
    EXPECT_EQ(findReceiver(m_oDecoder.decoder(), receiverOf(3)), nullptr);
}

TEST_F(TvWall, TheReceiverListCoversEveryPaneAndLetsAnyOfThemBeStopped)
{
    tagTAVRINReceiverInfoList stList{};
    ASSERT_TRUE(TAVRIN_GetReceiverInfoList(m_pvHandle, 1, &stList)) << TAVRIN_GetLastError();
    ASSERT_EQ(stList.iNum, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stList.astReceiverInfo[i].usPaneIndex, i + 1);
        EXPECT_EQ(stList.astReceiverInfo[i].iMode, 0);
        EXPECT_EQ(stList.astReceiverInfo[i].iTransProtocol, 2) << "RTSP";
    }
    const std::string strReceiver = receiverOf(4);
    ASSERT_TRUE(TAVRIN_StopPlayToTVWall(m_pvHandle, 1, 4)) << TAVRIN_GetLastError();
    EXPECT_EQ(last("DeleteReceiver").field("ReceiverToken"), strReceiver);

    // More panes than the list holds: the list is filled and its count says so.
    int32_t iPanes = TAVRIN_MAX_RECEIVER_NUM + 6;
    ASSERT_TRUE(TAVRIN_SetTVWallChlPaneNum(m_pvHandle, 2, &iPanes));
    ASSERT_TRUE(TAVRIN_GetReceiverInfoList(m_pvHandle, 2, &stList)) << TAVRIN_GetLastError();
    EXPECT_EQ(stList.iNum, TAVRIN_MAX_RECEIVER_NUM);
    EXPECT_EQ(stList.astReceiverInfo[TAVRIN_MAX_RECEIVER_NUM - 1].usPaneIndex, TAVRIN_MAX_RECEIVER_NUM);

    EXPECT_FALSE(TAVRIN_GetReceiverInfoList(nullptr, 1, &stList));
    EXPECT_TRUE(logStarts(m_oLog, "TAVRIN_GetReceiverInfoList. Invalid param, lpUserID: "));
}

TEST_F(TvWall, OutputProfilesFillPanesAndStandardsAndMarkTheSpareStandards)
{
    tagTAVRINVideoOutChlprofiles astProfiles[2];
    std::memset(astProfiles, 0x11, sizeof astProfiles);
    tagTAVRINVideoOutALLprofiles stAll{2, astProfiles};
    ASSERT_TRUE(TAVRIN_GetVideoOutProfiles(m_pvHandle, &stAll)) << TAVRIN_GetLastError();
    for (const tagTAVRINVideoOutChlprofiles& stOne : astProfiles) {
        EXPECT_EQ(stOne.iDefaultPane, 4);
        EXPECT_EQ(stOne.iSupportMaxPane, 16);
        EXPECT_EQ((std::vector<int32_t>(stOne.aiSupportPane, stOne.aiSupportPane + 5)),
                  (std::vector<int32_t>{1, 4, 9, 16, 0x11111111}))
            << "the rest keeps what was there";
        EXPECT_EQ(stOne.iDefaultStandard, 2);
        ASSERT_EQ(stOne.iSupportStandardNum, 3);
        EXPECT_EQ(stOne.aiSupportStandard[2], 3);
        for (int i = 3; i < TAVRIN_MAX_OUTPUT_CAP_NUM; ++i)
            EXPECT_EQ(stOne.aiSupportStandard[i], 255);
    }
    EXPECT_EQ(stAll.iNum, 2);

    // An array of one takes the first output only; bad counts are refused before anything is written or sent.
    tagTAVRINVideoOutChlprofiles astOne[2] = {};
    stAll = {1, astOne};
    ASSERT_TRUE(TAVRIN_GetVideoOutProfiles(m_pvHandle, &stAll));
    EXPECT_EQ(astOne[0].iSupportMaxPane, 16);
    EXPECT_EQ(astOne[1].iSupportMaxPane, 0);
    m_oDecoder.clearRequests();
    for (tagTAVRINVideoOutALLprofiles stBad :
         {tagTAVRINVideoOutALLprofiles{-1, astOne}, tagTAVRINVideoOutALLprofiles{1, nullptr}}) {
        EXPECT_FALSE(TAVRIN_GetVideoOutProfiles(m_pvHandle, &stBad));
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(m_oDecoder.operations().empty());
}

TEST_F(TvWall, TheVideoStandardIsTheNumberInTheOutputsConfiguration)
{
    const auto cfgReply = [](const std::string& strExtension) {
        sim::SoapReply stReply;
        stReply.body =
            sim::envelope("<tmd:GetVideoOutputConfigurationResponse><tmd:VideoOutputConfiguration "
                          "token=\"OutCfg_1\"><tt:Name>out</tt:Name><tt:UseCount>1</tt:UseCount>"
                          "<tt:OutputToken>VideoOutput_1</tt:OutputToken>" +
                          strExtension + "</tmd:VideoOutputConfiguration></tmd:GetVideoOutputConfigurationResponse>");
        return stReply;
    };
    m_oDecoder.setReply("GetVideoOutputConfiguration", cfgReply("<tt:SupportStandard>7</tt:SupportStandard>"));
    int32_t iStandard = 0;
    ASSERT_TRUE(TAVRIN_GetChlVideoFormat(m_pvHandle, 1, &iStandard)) << TAVRIN_GetLastError();
    EXPECT_EQ(iStandard, 7);

    sim::SoapReply stSetOk;
    stSetOk.body = sim::envelope("<tmd:SetVideoOutputConfigurationResponse/>");
    m_oDecoder.setReply("SetVideoOutputConfiguration", stSetOk);
    iStandard = 12;
    ASSERT_TRUE(TAVRIN_SetChlVideoFormat(m_pvHandle, 1, &iStandard)) << TAVRIN_GetLastError();
    EXPECT_NE(last("SetVideoOutputConfiguration").envelope.find("<tt:SupportStandard>12</tt:SupportStandard>"),
              std::string::npos);

    m_oDecoder.setReply("GetVideoOutputConfiguration", cfgReply(""));
    iStandard = 5;
    EXPECT_FALSE(TAVRIN_GetChlVideoFormat(m_pvHandle, 1, &iStandard));
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(iStandard, 5);
}

} // namespace

TEST_F(TvWall, APassiveStartThatCannotFeedThePaneStopsItsTaskAgain)
{
    const std::string strPane = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/2/Panes/3/";
    m_oDecoder.http().setReply("PUT", strPane + "StartLive", sim::hylaReply({{"TaskNo", 7}}));
    m_oDecoder.http().setReply("PUT", strPane + "StopLive", sim::hylaReply(nlohmann::json::object()));
    tagTAVRINXWDisplayerID stPane{1, 2, 3};
    tagTAVRINXWVideoSource stSource{};
    std::strcpy(stSource.szURL, "rtsp://127.0.0.9:8554/a");
    stSource.udwTCPMode = 1;
    const auto hylaSent = [this]() {
        std::vector<std::string> vecSent;
        for (const sim::Request& stRequest : m_oDecoder.http().requests())
            if (stRequest.path.rfind("/HYLA/", 0) == 0)
                vecSent.push_back(stRequest.path.substr(stRequest.path.rfind('/') + 1) + " " + stRequest.body);
        return vecSent;
    };

    std::uint32_t udwTask = 0;
    EXPECT_EQ(TAVRIN_StartPassiveDecode(m_pvHandle, &stPane, &stSource, &udwTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1) << "no transport for the data";
    EXPECT_EQ(udwTask, 7u);
    const std::vector<std::string> vecSent = hylaSent();
    ASSERT_EQ(vecSent.size(), 2u);
    EXPECT_EQ(vecSent[0].rfind("StartLive ", 0), 0u);
    EXPECT_EQ(nlohmann::json::parse(vecSent[1].substr(std::strlen("StopLive "))), (nlohmann::json{{"TaskNo", 7}}));
    EXPECT_TRUE(logStarts(m_oLog, "create socket fail, retcode : -1"));

    // The task is gone: neither data nor a stop reach the decoder.
    m_oDecoder.http().clearRequests();
    tagTAVRINPassiveDecodeSend stData{};
    EXPECT_EQ(TAVRIN_SendPassiveData(m_pvHandle, 7, &stData), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_StopPassiveDecode(m_pvHandle, 7), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_TRUE(logStarts(m_oLog, "Stop passive decode fail, taskno:7"));

    // An address without a port is refused before the decoder is asked; a refused start stops nothing.
    std::strcpy(stSource.szURL, "abc");
    EXPECT_EQ(TAVRIN_StartPassiveDecode(m_pvHandle, &stPane, &stSource, &udwTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 5);
    m_oDecoder.http().setReply("PUT", strPane + "StartLive", sim::hylaReply(nullptr, 60001));
    std::strcpy(stSource.szURL, "rtsp://127.0.0.9:8554/a");
    EXPECT_EQ(TAVRIN_StartPassiveDecode(m_pvHandle, &stPane, &stSource, &udwTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60001);
    EXPECT_EQ(hylaSent().size(), 1u);
}
