// A pane's stream, the scene plan, the output resolution, and the video inputs and outputs with their find lists.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dmc_fixture.h"

using namespace dmc_test;

namespace {

std::string slot(int iScene, int iHour)
{
    return "<tplt:PlanTime><tplt:BeginTime><tt:Hour>" + std::to_string(iHour) +
           "</tt:Hour><tt:Minute>1</tt:Minute><tt:Second>2</tt:Second></tplt:BeginTime><tplt:EndTime><tt:Hour>" +
           std::to_string(iHour + 1) +
           "</tt:Hour><tt:Minute>3</tt:Minute><tt:Second>4</tt:Second></tplt:EndTime><tplt:SceneToken>" +
           std::to_string(iScene) + "</tplt:SceneToken></tplt:PlanTime>";
}

std::string resolution(const char* pszElement, int iWidth, int iHeight)
{
    return std::string("<tplt:") + pszElement + "><tt:Width>" + std::to_string(iWidth) + "</tt:Width><tt:Height>" +
           std::to_string(iHeight) + "</tt:Height></tplt:" + pszElement + ">";
}

/** A pointer as the log writes it. */
std::string textOf(const void* pvPointer)
{
    char szText[32];
    std::snprintf(szText, sizeof szText, "%p", pvPointer);
    return szText;
}

class ControllerIo : public Controller {};

TEST_F(ControllerIo, APaneTellsTheStreamOfTheSourceSetForIt)
{
    const int32_t dwWall = makeWall();
    tagTAVRINSenceWndInfo stWindow{};
    stWindow.dwVideoWallID = dwWall;
    stWindow.dwRightDownX = 960;
    stWindow.dwRightDownY = 540;
    stWindow.dwPaneNum = 4;
    tagTAVRINSenceWndList stWindows{1, &stWindow};
    ASSERT_EQ(TAVRIN_CreateSceneWnd(handle(), 1, &stWindows), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const auto pstSources = std::make_unique<tagTAVRINDMCWndResInfos>();
    pstSources->dwSize = 2;
    const struct {
        int32_t dwStream;
        int32_t dwPort;
        int32_t dwChannel;
        const char* pszAddress;
    } astSources[] = {{TAVRIN_DMC_STREAM_MAIN, 554, 3, "127.0.0.9"},
                      {TAVRIN_DMC_STREAM_AUXILIARY, 8554, 5, "127.0.0.10"}};
    for (int i = 0; i < 2; ++i) {
        tagTAVRINDMCWndResInfo& stSource = pstSources->astWndResInfo[i];
        stSource.dwVideoSourceType = TAVRIN_DMC_SOURCE_NETWORK;
        stSource.dwVideoStreamType = astSources[i].dwStream;
        stSource.stLiveInfo.dwPort = astSources[i].dwPort;
        stSource.stLiveInfo.dwChannelID = astSources[i].dwChannel;
        std::strcpy(stSource.stLiveInfo.szUserName, "admin");
        std::strcpy(stSource.stLiveInfo.szIPAddr, astSources[i].pszAddress);
    }
    ASSERT_EQ(TAVRIN_SetWndVideoSource(handle(), 1, dwWall, stWindow.dwWndID, pstSources.get()), TAVRIN_TRUE)
        << TAVRIN_GetLastError();

    tagTAVRINDMCPaneStreamInfo stStream{};
    ASSERT_EQ(TAVRIN_GetDMCPaneCurStreamInfo(handle(), 1, dwWall, stWindow.dwWndID, 2, &stStream), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(stStream.dwWorkType, TAVRIN_DMC_WORK_LIVE);
    EXPECT_EQ(stStream.dwIPAddrType, TAVRIN_DMC_ADDR_IPV4);
    EXPECT_STREQ(stStream.szIPAddr, "127.0.0.10");
    EXPECT_EQ(stStream.dwPort, 8554);
    EXPECT_EQ(stStream.dwRemoteChlID, 5);
    EXPECT_EQ(stStream.dwWidth, 640) << "the sub stream";
    EXPECT_EQ(stStream.dwHeight, 360);
    EXPECT_GT(stStream.dwFrameRate, 0);
    EXPECT_GT(stStream.dwBitrate, 0);
    ASSERT_EQ(TAVRIN_GetDMCPaneCurStreamInfo(handle(), 1, dwWall, stWindow.dwWndID, 1, &stStream), TAVRIN_TRUE);
    EXPECT_STREQ(stStream.szIPAddr, "127.0.0.9");
    EXPECT_EQ(stStream.dwRemoteChlID, 3);
    EXPECT_EQ(stStream.dwWidth, 1920) << "the main stream";

    // A pane without a source decodes nothing, and a window has no pane beyond its count.
    for (const int32_t dwPane : {3, 5, 0}) {
        EXPECT_EQ(TAVRIN_GetDMCPaneCurStreamInfo(handle(), 1, dwWall, stWindow.dwWndID, dwPane, &stStream),
                  TAVRIN_FALSE)
            << dwPane;
        EXPECT_STREQ(stStream.szIPAddr, "127.0.0.9") << "a failure leaves the record";
    }
}

TEST_F(ControllerIo, APaneStreamReadsItsAddressByKind)
{
    reply("GetDMCPaneCurStreamInfo",
          "<tpl:StreamInfo><tplt:WorkType>Replay</tplt:WorkType><tplt:ReplayStatus>Pause</tplt:ReplayStatus>"
          "<tplt:IpAddress><tt:Type>IPv6</tt:Type><tt:IPv4Address>10.0.0.1</tt:IPv4Address>"
          "<tt:IPv6Address>fe80::9</tt:IPv6Address></tplt:IpAddress><tplt:Port>554</tplt:Port>"
          "<tplt:RemoteChlId>3</tplt:RemoteChlId>" +
              resolution("Resolution", 1920, 1080) +
              "<tplt:FrameRate>25</tplt:FrameRate><tplt:Bitrate>4096</tplt:Bitrate></tpl:StreamInfo>");
    tagTAVRINDMCPaneStreamInfo stStream{};
    ASSERT_EQ(TAVRIN_GetDMCPaneCurStreamInfo(handle(), 1, 2, 3, -1, &stStream), TAVRIN_TRUE);
    EXPECT_EQ(only("GetDMCPaneCurStreamInfo").field("PaneToken"), "-1");
    EXPECT_EQ(stStream.dwWorkType, TAVRIN_DMC_WORK_REPLAY);
    EXPECT_EQ(stStream.dwIPAddrType, TAVRIN_DMC_ADDR_IPV6);
    EXPECT_STREQ(stStream.szIPAddr, "fe80::9");
    EXPECT_EQ(stStream.dwPort, 554);
    EXPECT_EQ(stStream.dwRemoteChlID, 3);
    EXPECT_EQ(stStream.dwWidth, 1920);
    EXPECT_EQ(stStream.dwHeight, 1080);
    EXPECT_EQ(stStream.dwBitrate, 4096);

    reply("GetDMCPaneCurStreamInfo");
    ASSERT_EQ(TAVRIN_GetDMCPaneCurStreamInfo(handle(), 1, 2, 3, 4, &stStream), TAVRIN_TRUE);
    EXPECT_EQ(stStream.dwWorkType, -1) << "a reply without a stream gives the defaults";
    EXPECT_EQ(stStream.dwPort, -1);
    EXPECT_EQ(stStream.dwWidth, 0);
    EXPECT_STREQ(stStream.szIPAddr, "");
}

TEST_F(ControllerIo, APlanRoundTripsAndLongListsAreCut)
{
    reply("GetDMCScenePlan", "<tpl:ScenePlan><tplt:Enable>true</tplt:Enable><tplt:PlanConfig>" + slot(1, 0) +
                                 slot(2, 2) + slot(3, 4) + "</tplt:PlanConfig><tplt:PlanConfig>" + slot(12, 6) +
                                 "</tplt:PlanConfig><tplt:PlanConfig>" + slot(5, 8) + slot(5, 9) + slot(5, 10) +
                                 slot(5, 11) + slot(5, 12) + "</tplt:PlanConfig></tpl:ScenePlan>");
    tagTAVRINDMCScenePane stPlan;
    std::memset(&stPlan, 0x55, sizeof stPlan);
    ASSERT_EQ(TAVRIN_GetDMCScenePlanInfo(handle(), &stPlan), TAVRIN_TRUE);
    EXPECT_EQ(stPlan.bEnable, 1);
    ASSERT_EQ(stPlan.dwSize, 3);
    EXPECT_EQ(stPlan.astPlanConfig[0].dwPlanTimeNum, 3);
    EXPECT_EQ(stPlan.astPlanConfig[1].dwPlanTimeNum, 1);
    EXPECT_EQ(stPlan.astPlanConfig[2].dwPlanTimeNum, 5);
    const tagTAVRINDMCPlanTime& stSlot = stPlan.astPlanConfig[1].astPlanTime[0];
    EXPECT_EQ(stSlot.dwSceneID, 12);
    EXPECT_EQ(stSlot.dwBeginHour, 6);
    EXPECT_EQ(stSlot.dwEndSecond, 4);
    EXPECT_EQ(stPlan.astPlanConfig[3].dwPlanTimeNum, 0x55555555) << "entries past the count are left";

    reply("SetDMCScenePlan");
    ASSERT_EQ(TAVRIN_SetDMCScenePlanInfo(handle(), &stPlan), TAVRIN_TRUE);
    const sim::SoapRequest stSet = only("SetDMCScenePlan");
    EXPECT_EQ(stSet.field("ScenePlan/Enable"), "true");
    EXPECT_EQ(stSet.field("ScenePlan/PlanConfig/PlanTime/BeginTime/Minute"), "1");
    const std::size_t uiBegin = stSet.envelope.find("<tpl:ScenePlan>");
    const std::size_t uiEnd = stSet.envelope.find("</tpl:ScenePlan>") + 16;
    reply("GetDMCScenePlan", stSet.envelope.substr(uiBegin, uiEnd - uiBegin));
    tagTAVRINDMCScenePane stBack = stPlan;
    ASSERT_EQ(TAVRIN_GetDMCScenePlanInfo(handle(), &stBack), TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stBack, &stPlan, sizeof stPlan), 0) << "what was written reads back";

    std::string strConfigs;
    for (int i = 0; i < 10; ++i)
        strConfigs += "<tplt:PlanConfig>" + slot(i, 1) + "</tplt:PlanConfig>";
    std::string strSlots;
    for (int i = 0; i < 20; ++i)
        strSlots += slot(i, 1);
    reply("GetDMCScenePlan", "<tpl:ScenePlan><tplt:Enable>0</tplt:Enable><tplt:PlanConfig>" + strSlots +
                                 "</tplt:PlanConfig>" + strConfigs + "</tpl:ScenePlan>");
    ASSERT_EQ(TAVRIN_GetDMCScenePlanInfo(handle(), &stPlan), TAVRIN_TRUE);
    EXPECT_EQ(stPlan.dwSize, TAVRIN_DMC_MAX_PLAN_NUM);
    EXPECT_EQ(stPlan.astPlanConfig[0].dwPlanTimeNum, TAVRIN_DMC_MAX_PLAN_TIME_NUM);

    reply("GetDMCScenePlan");
    EXPECT_EQ(TAVRIN_GetDMCScenePlanInfo(handle(), &stPlan), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(ControllerIo, APlanWithCountsPastTheRecordSendsNothing)
{
    tagTAVRINDMCScenePane stPlan{};
    m_pOnvif->clearRequests();
    for (const int32_t dwSize : {TAVRIN_DMC_MAX_PLAN_NUM + 1, -1}) {
        stPlan.dwSize = dwSize;
        EXPECT_EQ(TAVRIN_SetDMCScenePlanInfo(handle(), &stPlan), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    stPlan.dwSize = 1;
    stPlan.astPlanConfig[0].dwPlanTimeNum = TAVRIN_DMC_MAX_PLAN_TIME_NUM + 1;
    EXPECT_EQ(TAVRIN_SetDMCScenePlanInfo(handle(), &stPlan), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(sent(), 0u);
}

TEST_F(ControllerIo, TheOutputResolutionGoesOutWidthAndHeight)
{
    reply("SetDMCVideoOutConfiguration");
    const int32_t dwHeight = 1080;
    const int32_t dwWidth = 1920;
    ASSERT_EQ(TAVRIN_SetDMCVideoOutCfg(handle(), &dwHeight, &dwWidth), TAVRIN_TRUE);
    const sim::SoapRequest stSet = only("SetDMCVideoOutConfiguration");
    EXPECT_EQ(stSet.field("VideoOutConfig/Resolution/Width"), "1920");
    EXPECT_EQ(stSet.field("VideoOutConfig/Resolution/Height"), "1080");

    reply("GetDMCVideoOutConfiguration",
          "<tpl:VideoOutConfig>" + resolution("Resolution", 3840, 2160) + "</tpl:VideoOutConfig>");
    int32_t dwReadHeight = 0;
    int32_t dwReadWidth = 0;
    ASSERT_EQ(TAVRIN_GetDMCVideoOutCfg(handle(), &dwReadHeight, &dwReadWidth), TAVRIN_TRUE);
    EXPECT_EQ(dwReadHeight, 2160);
    EXPECT_EQ(dwReadWidth, 3840);
    reply("GetDMCVideoOutConfiguration");
    EXPECT_EQ(TAVRIN_GetDMCVideoOutCfg(handle(), &dwReadHeight, &dwReadWidth), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(dwReadWidth, 3840);
    EXPECT_EQ(TAVRIN_GetDMCVideoOutCfg(handle(), &dwReadHeight, nullptr), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has("TAVRIN_GetDMCVideoOutCfg. Invalid param, pdwWidth : (nil)"));
}

TEST_F(ControllerIo, InputsAndOutputsAreFoundAndEachFamilyKeepsItsOwnHandles)
{
    reply("GetDMCVideoInOptions",
          "<tpl:VideoInOptions><tplt:VideoInToken>4</tplt:VideoInToken><tplt:LinkStatus>true</tplt:LinkStatus>"
          "<tplt:LinkType>HDMI</tplt:LinkType>" +
              resolution("Resolution", 1280, 720) +
              "</tpl:VideoInOptions><tpl:VideoInOptions><tplt:VideoInToken>5</tplt:VideoInToken>"
              "<tplt:LinkStatus>false</tplt:LinkStatus></tpl:VideoInOptions>");
    void* pvInputs = TAVRIN_FindVideoInInfoList(handle());
    ASSERT_NE(pvInputs, nullptr);
    tagTAVRINDMCVideoInInfo stInput;
    ASSERT_EQ(TAVRIN_FindNextVideoInInfo(pvInputs, &stInput), TAVRIN_TRUE);
    EXPECT_EQ(stInput.dwVideoInID, 4);
    EXPECT_EQ(stInput.bLinkStatus, 1);
    EXPECT_EQ(stInput.dwLinkType, TAVRIN_DMC_LINK_HDMI);
    EXPECT_EQ(stInput.dwHeight, 720);
    EXPECT_EQ(stInput.dwWidth, 1280);
    ASSERT_EQ(TAVRIN_FindNextVideoInInfo(pvInputs, &stInput), TAVRIN_TRUE);
    EXPECT_EQ(stInput.dwLinkType, 0) << "a missing link type";
    EXPECT_EQ(stInput.dwWidth, 0);

    std::string strResolutions;
    for (int i = 1; i <= 11; ++i)
        strResolutions += resolution("ResolutionList", i * 100, i * 10);
    reply("GetDMCVideoOutOptions",
          "<tpl:VideoOutOptions><tplt:VideoOutToken>7</tplt:VideoOutToken><tplt:LinkStatus>1</tplt:LinkStatus>"
          "<tplt:LinkType>DVI</tplt:LinkType>" +
              strResolutions + resolution("BestResolution", 1920, 1080) +
              "</tpl:VideoOutOptions><tpl:VideoOutOptions><tplt:VideoOutToken>8</tplt:VideoOutToken>"
              "<tplt:LinkStatus>0</tplt:LinkStatus>" +
              resolution("ResolutionList", 640, 480) + "</tpl:VideoOutOptions>");
    void* pvOutputs = TAVRIN_FindVideoOutInfoList(handle());
    ASSERT_NE(pvOutputs, nullptr);
    tagTAVRINDMCVideoOutInfo stOutput;
    ASSERT_EQ(TAVRIN_FindNextVideoOutInfo(pvOutputs, &stOutput), TAVRIN_TRUE);
    EXPECT_EQ(stOutput.dwVideoOutID, 7);
    EXPECT_EQ(stOutput.dwLinkType, TAVRIN_DMC_LINK_DVI);
    EXPECT_EQ(stOutput.astResolution[7].dwWidth, 800) << "the first eight resolutions";
    EXPECT_EQ(stOutput.stBestResolution.dwHeight, 1080);
    ASSERT_EQ(TAVRIN_FindNextVideoOutInfo(pvOutputs, &stOutput), TAVRIN_TRUE);
    EXPECT_EQ(stOutput.astResolution[0].dwWidth, 640);
    EXPECT_EQ(stOutput.astResolution[1].dwWidth, 0) << "each output holds only its own list";

    // A handle closed or read through another family stays open under its own.
    EXPECT_EQ(TAVRIN_FindCloseVideoOutInfo(pvInputs), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_FindCloseVideoInInfo(pvOutputs), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_EQ(TAVRIN_FindNextVideoOutInfo(pvInputs, &stOutput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oLog.has("TAVRIN_FindNextVideoOutInfo.This  find handle not exist : " + textOf(pvInputs)));
    EXPECT_EQ(TAVRIN_FindNextVideoInInfo(pvOutputs, &stInput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_EQ(TAVRIN_FindNextVideoInInfo(pvInputs, &stInput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindCloseVideoInInfo(pvInputs), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindCloseVideoOutInfo(pvOutputs), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindCloseVideoOutInfo(pvOutputs), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindCloseVideoOutInfo(nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_FindCloseSceneWndInfo(nullptr), TAVRIN_TRUE);

    reply("GetDMCVideoOutOptions");
    EXPECT_EQ(TAVRIN_FindVideoOutInfoList(handle()), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

} // namespace
