// The exported functions of each area against a hostile device: the simulator's replies, and the literal replies of
// the areas' own tests, given back with an element dropped, a list entry repeated hundreds of times, a text of
// 10 KB, a value of the wrong type or the body cut short. No call may crash, hang or write outside its record.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostile_fixture.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

using hostile::configGet;
using hostile::countAtMost;
using hostile::Guarded;
using hostile::GuardedBuffer;
using hostile::HostileDevice;
using hostile::kRounds;
using hostile::Operation;
using hostile::walk;

TEST_F(HostileDevice, DeviceInformation)
{
    start(sim::DeviceKind::Recorder, session_test::kRecorder);
    m_pHyla->setData("Channels/1/System/DeviceInfo", {{"DeviceModel", "M-1"},
                                                      {"SerialNumber", "SN-7"},
                                                      {"FirmwareVersion", "V9"},
                                                      {"HardewareID", "HW-9"},
                                                      {"UbootVersion", "U9"}});
    const auto whole = [](const tagTAVRINChlDeviceInfo& stInfo) {
        const tagTAVRINChlDeviceInfo stZero{};
        return hostile::terminated(stInfo.szDeviceModel) && hostile::terminated(stInfo.szSerialNumber) &&
               hostile::terminated(stInfo.szFirmwareVersion) && hostile::terminated(stInfo.szHardwareID) &&
               hostile::terminated(stInfo.szUbootVersion) &&
               std::memcmp(stInfo.byRes, stZero.byRes, sizeof stZero.byRes) == 0;
    };
    run({CONFIG_GET(TAVRIN_GET_DEVICECFG, tagTAVRINDeviceBasicInfo),
         {"TAVRIN_GetDeviceChlInfo",
          [whole](void* pvUser) {
              Guarded<tagTAVRINChlDeviceInfo> stInfo;
              TAVRIN_GetDeviceChlInfo(pvUser, 1, stInfo.get());
              return stInfo.intact() && whole(*stInfo.get());
          }},
         {"TAVRIN_FindDeviceChlList",
          [whole](void* pvUser) {
              return walk<tagTAVRINChlDeviceInfo>(TAVRIN_FindDeviceChlList(pvUser), TAVRIN_FindNextDeviceChlInfo,
                                                  TAVRIN_FindCloseDeviceChlList, 5000, whole);
          }},
         CONFIG_GET(TAVRIN_GET_DISKSINFO, tagTAVRINDiskInfoList,
                    countAtMost(&tagTAVRINDiskInfoList::iSize, TAVRIN_MAX_DISK_NUM))});
}

TEST_F(HostileDevice, Network)
{
    logIn(sim::DeviceKind::Camera);
    run({{"TAVRIN_GetUpnpNatState",
          [](void* pvUser) {
              Guarded<tagTAVRINUpnpNatState> stState;
              TAVRIN_GetUpnpNatState(pvUser, stState.get());
              return stState.intact() && stState->iSize >= 0 && stState->iSize <= 16;
          }},
         CONFIG_GET(TAVRIN_GET_NETWORKCFG, tagTAVRINNetworkInterfaces),
         CONFIG_GET(TAVRIN_GET_NTPCFG, tagTAVRINSystemNTPInfo),
         CONFIG_GET(TAVRIN_GET_DNS_CFG, tagTAVRINDNSInfo),
         CONFIG_GET(TAVRIN_GET_NETWORK_CARDS, tagTAVRINNetworkCardsInfo),
         CONFIG_GET(TAVRIN_GET_DST_CFG, tagTAVRINDSTCfgInfo)});
}

TEST_F(HostileDevice, Video)
{
    logIn(sim::DeviceKind::Camera);
    // The stored settings answer only once written; the contents are the literal replies of their own tests.
    tagTAVRINVideoModeInfo stMode{1280, 720, 30};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_VIDEOMODECFG, &stMode, sizeof stMode), TAVRIN_TRUE);
    tagTAVRINVideoStreamInfoList stStreams{};
    stStreams.num = 2;
    for (std::uint32_t i = 0; i < 2; ++i)
        stStreams.videoStreamInfos[i] = {1, i + 1, i, 1, 2, 1920 / (i + 1), 1080 / (i + 1), 4096u >> i, 1, 25,
                                         2, 50,    3, 4, 1};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_STREAMCFG_EX, &stStreams, sizeof stStreams), TAVRIN_TRUE);
    m_pHyla->server().setReply(
        "GET", "/HYLA/V1.0/Channels/0/Media/OSDs/Contents",
        sim::hylaReply(nlohmann::json::parse(R"({"Num":1,"ContentList":[{"ID":7,"Enabled":1,"Num":2,
            "ContentInfo":[{"ContentType":3,"Value":"Gate & Yard"},{"ContentType":5,"Value":""}],
            "Area":{"TopLeft":{"X":120,"Y":340}}}]})")));
    m_pHyla->server().setReply(
        "GET", "/HYLA/V1.0/Channels/0/Media/OSDs/ContentStyle",
        sim::hylaReply(
            {{"FontSize", 2}, {"FontColor", 65280}, {"FontAlignList", {0, 1, 2, -1, 4, 5, 6, 7}}, {"Num", 8}}));
    run({CONFIG_GET(TAVRIN_GET_STREAMCFG, tagTAVRINVideoStreamInfo),
         CONFIG_GET(TAVRIN_GET_STREAMCFG_EX, tagTAVRINVideoStreamInfoList,
                    countAtMost(&tagTAVRINVideoStreamInfoList::num, 16)),
         CONFIG_GET(TAVRIN_GET_VIDEOMODECFG, tagTAVRINVideoModeInfo),
         CONFIG_GET(TAVRIN_GET_OSDCFG, tagTAVRINOsdCfgInfo),
         CONFIG_GET(TAVRIN_GET_OSDCFG_EX, tagTAVRINChlOsdCfgList,
                    countAtMost(&tagTAVRINChlOsdCfgList::udwNum, TAVRIN_MAX_CHL_OSD_NUM)),
         CONFIG_GET(TAVRIN_GET_OSD_CONTENT_CFG, tagTAVRINOsdContent,
                    countAtMost(&tagTAVRINOsdContent::num, TAVRIN_MAX_OSD_CONTENT_NUM)),
         CONFIG_GET(TAVRIN_GET_OSD_CONTENT_STYLE_CFG, tagTAVRINOsdContentStyle),
         CONFIG_GET(TAVRIN_GET_IMAGECFG, tagTAVRINImagingSetting),
         CONFIG_GET(TAVRIN_GET_IRCUTFILTERINFO, tagTAVRINIrFilterInfo),
         CONFIG_GET(TAVRIN_GET_DEFOGGINGINFO, tagTAVRINDefoggingInfo),
         CONFIG_GET(TAVRIN_GET_PRIVACYMASKCFG, tagPrivacyMaskPara)});
}

// What the rounds found, each kept as it was met and mended.
TEST_F(HostileDevice, AQualityFarOutsideItsRangeReadsAsNoLevel)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    for (sim::MediaProfile& stProfile : stConfig.model.profiles)
        stProfile.quality = 4294967295.0F;
    logIn(stConfig);
    tagTAVRINVideoStreamInfo stInfo{};
    std::uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_STREAMCFG, &stInfo, sizeof stInfo, &uiReturned), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.enQuality, TAVRIN_VIDEO_QUALITY_INVALID);
}

TEST_F(HostileDevice, Ptz)
{
    logIn(sim::DeviceKind::Camera);
    run({CONFIG_GET(TAVRIN_GET_PTZPRESETS, tagstTAVRINPtzAllPresets,
                    countAtMost(&tagstTAVRINPtzAllPresets::dwPresetNum, 255)),
         CONFIG_GET(TAVRIN_GET_PTZSTATUS, tagTAVRINPTZStatus),
         CONFIG_GET(TAVRIN_GET_FOCUSINFO, tagTAVRINFocusInfo),
         {"TAVRIN_PTZGetCruise", [](void* pvUser) {
              Guarded<tagTAVRINCruiseList> stList;
              TAVRIN_PTZGetCruise(pvUser, 1, stList.get());
              return stList.intact();
          }}});
}

TEST_F(HostileDevice, Alarms)
{
    logIn(sim::DeviceKind::Recorder);
    // The device's own outputs are written back as it lists them.
    const auto firstOutput = [](void* pvDevice, tagTAVRINAlarmOutputInfo* pstOutput) {
        tagTAVRINAlarmOutputList stList{};
        std::uint32_t uiReturned = 0;
        const std::int32_t iReturned =
            TAVRIN_GetDevConfig(pvDevice, 0, TAVRIN_GET_ALARM_OUTPUTCFG, &stList, sizeof stList, &uiReturned);
        *pstOutput = stList.astAlarmOutput[0];
        return stList.dwSize > 0 ? iReturned : TAVRIN_FALSE;
    };
    run({CONFIG_GET(TAVRIN_GET_ALARM_INPUTCFG, tagTAVRINAlarmInputInfoList,
                    countAtMost(&tagTAVRINAlarmInputInfoList::dwSize, TAVRIN_MAX_ALARM_IO_NUM)),
         CONFIG_GET(TAVRIN_GET_ALARM_OUTPUTCFG, tagTAVRINAlarmOutputList,
                    countAtMost(&tagTAVRINAlarmOutputList::dwSize, TAVRIN_MAX_ALARM_IO_NUM)),
         CONFIG_GET(TAVRIN_GET_MANUAL_ALARM_CFG, tagTAVRINOutputSwitchesAlarmStatusList),
         hostile::writeBack<tagTAVRINAlarmOutputInfo>("TAVRIN_SET_ALARM_OUTPUTCFG", handle(), firstOutput,
                                                      [](void* pvDevice, tagTAVRINAlarmOutputInfo* pstOutput) {
                                                          return TAVRIN_SetDevConfig(pvDevice, 1,
                                                                                     TAVRIN_SET_ALARM_OUTPUTCFG,
                                                                                     pstOutput, sizeof *pstOutput);
                                                      }),
         hostile::writeBack<tagTAVRINTriggerAlarmOutput>(
             "TAVRIN_TRIGGER_ALARM_OUTPUT", handle(),
             [firstOutput](void* pvDevice, tagTAVRINTriggerAlarmOutput* pstTrigger) {
                 tagTAVRINAlarmOutputInfo stOutput{};
                 const std::int32_t iReturned = firstOutput(pvDevice, &stOutput);
                 std::memcpy(pstTrigger->szToken, stOutput.szToken, sizeof pstTrigger->szToken);
                 return iReturned;
             },
             [](void* pvDevice, tagTAVRINTriggerAlarmOutput* pstTrigger) {
                 return TAVRIN_SetDevConfig(pvDevice, 1, TAVRIN_TRIGGER_ALARM_OUTPUT, pstTrigger, sizeof *pstTrigger);
             }),
         {"TAVRIN_SET_MANUAL_ALARM_CFG",
          [](void* pvDevice) {
              Guarded<tagTAVRINOutputSwitchesManualAlarmInfo> stAction;
              stAction->iNum = 2;
              stAction->aiIDs[0] = 1;
              stAction->aiIDs[1] = 2;
              stAction->iAlarmAction = 1;
              const std::int32_t iReturned =
                  TAVRIN_SetDevConfig(pvDevice, 1, TAVRIN_SET_MANUAL_ALARM_CFG, stAction.get(), sizeof *stAction.get());
              return hostile::Outcome{stAction.intact(), iReturned};
          }},
         {"TAVRIN_FindAlarmInputList",
          [](void* pvUser) {
              return walk<tagTAVRINAlarmInputInfo>(TAVRIN_FindAlarmInputList(pvUser), TAVRIN_FindNextAlarmInputInfo,
                                                   TAVRIN_FindCloseAlarmInputList);
          }},
         {"TAVRIN_FindAlarmOutputList", [](void* pvUser) {
              return walk<tagTAVRINAlarmOutputInfo>(TAVRIN_FindAlarmOutputList(pvUser), TAVRIN_FindNextAlarmOutputInfo,
                                                    TAVRIN_FindCloseAlarmOutputList);
          }}});
}

// The rules of a channel's smart alarms, each read and written back, apart from the alarms for a shorter run.
TEST_F(HostileDevice, SmartAlarmRules)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Recorder);
    stConfig.analytics = true;
    const std::string strPolygon = "<tt:PolygonConfiguration><tt:Polygon><tt:Point x=\"1\" y=\"2\"/><tt:Point x=\"3\" "
                                   "y=\"4\"/><tt:Point x=\"5\" y=\"6\"/></tt:Polygon></tt:PolygonConfiguration>";
    stConfig.model.rules = {
        sim::AnalyticsConfig{"Tamper", "tt:TamperDetector", {{"Sensitivity", "50"}}, {}},
        sim::AnalyticsConfig{"Motion", "tt:CellMotionDetector", {{"MinCount", "5"}}, {}},
        sim::AnalyticsConfig{"Line",
                             "tt:LineDetector",
                             {{"LineEnable", "true"}, {"Sensitivity", "60"}, {"TriggerDirection", "1"}},
                             {{"Segments", "<tt:Polyline><tt:Point x=\"1\" y=\"2\"/><tt:Point x=\"3\" y=\"4\"/>"
                                           "</tt:Polyline>"}}},
        sim::AnalyticsConfig{"Field",
                             "tt:FieldDetector",
                             {{"FieldEnable", "true"}, {"Sensitivity", "40"}, {"Threshold", "PT5S"}, {"Percent", "20"}},
                             {{"Field", strPolygon}}}};
    stConfig.model.profiles.front().analytics = "VideoAnalytics_1";
    stConfig.model.analyticsModules = {
        sim::AnalyticsConfig{"TamperModule", "tt:TamperEngine", {{"Sensitivity", "20"}, {"Mode", "auto"}}, {}},
        sim::AnalyticsConfig{"MotionModule", "tt:CellMotionEngine", {{"Sensitivity", "10"}}, {}},
        sim::AnalyticsConfig{"LineModule", "tt:LineDetectorEngine", {{"Enable", "true"}}, {}},
        sim::AnalyticsConfig{"FieldModule", "tt:FieldDetectorEngine", {{"Enable", "true"}}, {}}};
    logIn(stConfig);
    run({CONFIG_GET(TAVRIN_GET_TAMPERALARM, tagTAVRINTamperAlarmInfo),
         CONFIG_GET(TAVRIN_GET_MOTIONALARM, tagTAVRINMotionAlarmInfo),
         CONFIG_GET(TAVRIN_GET_CROSSLINEALARM, tagTAVRINCrossLineAlarmInfo),
         CONFIG_GET(TAVRIN_GET_INTRUSIONALARM, tagTAVRINIntrusionAlarmInfo),
         CONFIG_SET(TAVRIN_SET_TAMPERALARM, TAVRIN_GET_TAMPERALARM, tagTAVRINTamperAlarmInfo),
         CONFIG_SET(TAVRIN_SET_MOTIONALARM, TAVRIN_GET_MOTIONALARM, tagTAVRINMotionAlarmInfo),
         CONFIG_SET(TAVRIN_SET_CROSSLINEALARM, TAVRIN_GET_CROSSLINEALARM, tagTAVRINCrossLineAlarmInfo),
         CONFIG_SET(TAVRIN_SET_INTRUSIONALARM, TAVRIN_GET_INTRUSIONALARM, tagTAVRINIntrusionAlarmInfo)},
        // Each kind on each of the four replies of a write, which are slow to read under the sanitizers.
        4 * sim::kMutations);
}

TEST_F(HostileDevice, LogAndAlarmSearch)
{
    start(sim::DeviceKind::Camera, session_test::kCamera);
    const auto logEntry = [](const char* pszMain, const char* pszSub, int iID) {
        return nlohmann::json{{"Time", 1700000000 + iID}, {"MainType", pszMain}, {"SubType", pszSub}, {"ID", iID},
                              {"LoginName", "admin"},     {"IP", "10.0.0.9"}};
    };
    m_pHyla->server().setReply(
        "POST", "/HYLA/V1.0/System/Logs",
        sim::hylaReply(
            {{"Num", 2}, {"Logs", {logEntry("Alarm", "InputAlarmOn", 1), logEntry("Operation", "RebuildRAID", 3)}}}));
    m_pHyla->server().setReply(
        "GET", "/HYLA/V1.0/Channel/2/Alarm/Query",
        sim::hylaReply(
            {{"Nums", 2},
             {"AlarmInfoList", {{{"Time", 1}, {"Type", "MotionAlarmOn"}}, {{"Time", 4}, {"Type", "DeviceOnline"}}}}}));
    run({{"TAVRIN_FindLogInfoList",
          [](void* pvUser) {
              tagTAVRINLogFindCond stCond{1, 356, -1, 1700003600, 50, 100};
              return walk<tagTAVRINOptLogInfo>(TAVRIN_FindLogInfoList(pvUser, &stCond), TAVRIN_FindNextLogInfo,
                                               TAVRIN_FindCloseLogInfo);
          }},
         {"TAVRIN_FindAlarmInfoList", [](void* pvUser) {
              tagTAVRINAlarmFindConds stCond{3, 0, 100};
              return walk<tagTAVRINFindAlarmInfo>(TAVRIN_FindAlarmInfoList(pvUser, &stCond), TAVRIN_FindNextAlarmInfo,
                                                  TAVRIN_FindCloseAlarmInfo);
          }}});
}

TEST_F(HostileDevice, RecordingSearch)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Recorder);
    stConfig.search = true;
    const long long llDay = 1796083200;
    stConfig.model.recordings = {{"Rec_A", "VideoSource_1", llDay + 60, llDay + 600, {"Normal"}},
                                 {"Rec_B", "VideoSource_1", llDay + 1000, llDay + 1600, {"Motion"}},
                                 {"Rec_C", "VideoSource_1", llDay + 2000, llDay + 2600, {"Normal"}}};
    stConfig.model.resultsPerPass = 2;
    logIn(stConfig);
    run({{"TAVRIN_FindFile", [llDay](void* pvUser) {
              tagTAVRINFindCond stCond{};
              stCond.dwChannelID = 1;
              stCond.beginTime = llDay;
              stCond.endTime = llDay + 86400;
              return walk<tagTAVRINFindData>(TAVRIN_FindFile(pvUser, &stCond), TAVRIN_FindNextFile, TAVRIN_FindClose);
          }}});
}

TEST_F(HostileDevice, VideoWallController)
{
    start(sim::DeviceKind::Camera, {202, 1, 0});
    plusReply("GetDMCSceneInfos", "<tpl:SceneInfo><tplt:SceneToken>12</tplt:SceneToken><tplt:SceneName>Lobby"
                                  "</tplt:SceneName><tplt:SceneDescription>hall</tplt:SceneDescription></tpl:SceneInfo>"
                                  "<tpl:SceneInfo><tplt:SceneToken>13</tplt:SceneToken><tplt:SceneName>Gate"
                                  "</tplt:SceneName></tpl:SceneInfo>");
    plusReply("GetDMCCurrentScene", "<tpl:SceneToken>7</tpl:SceneToken>");
    plusReply("GetDMCVideoWallLayouts",
              "<tpl:VideoWallLayout><tplt:VideoWallToken>4</tplt:VideoWallToken><tplt:VideoWallName>Main"
              "</tplt:VideoWallName><tplt:RowNum>2</tplt:RowNum><tplt:ColumnNum>3</tplt:ColumnNum><tplt:ScreenRatio>"
              "16to9</tplt:ScreenRatio><tplt:OutputBind><tplt:VideoOutToken>10</tplt:VideoOutToken><tplt:ScreenToken>1"
              "</tplt:ScreenToken></tplt:OutputBind><tplt:OutputBind><tplt:VideoOutToken>11</tplt:VideoOutToken>"
              "<tplt:ScreenToken>2</tplt:ScreenToken></tplt:OutputBind></tpl:VideoWallLayout>");
    plusReply("GetDMCVideoOutConfiguration", "<tpl:VideoOutConfig><tplt:Resolution><tt:Width>3840</tt:Width>"
                                             "<tt:Height>2160</tt:Height></tplt:Resolution></tpl:VideoOutConfig>");
    plusReply("GetDMCVideoInOptions",
              "<tpl:VideoInOptions><tplt:VideoInToken>4</tplt:VideoInToken><tplt:LinkStatus>true</tplt:LinkStatus>"
              "<tplt:LinkType>HDMI</tplt:LinkType><tplt:Resolution><tt:Width>1280</tt:Width><tt:Height>720"
              "</tt:Height></tplt:Resolution></tpl:VideoInOptions>");
    plusReply("GetDMCVideoOutOptions",
              "<tpl:VideoOutOptions><tplt:VideoOutToken>7</tplt:VideoOutToken><tplt:LinkStatus>1</tplt:LinkStatus>"
              "<tplt:LinkType>DVI</tplt:LinkType><tplt:ResolutionList><tt:Width>800</tt:Width><tt:Height>600"
              "</tt:Height></tplt:ResolutionList><tplt:BestResolution><tt:Width>1920</tt:Width><tt:Height>1080"
              "</tt:Height></tplt:BestResolution></tpl:VideoOutOptions>");
    run({{"TAVRIN_GetSceneInfoList",
          [](void* pvUser) {
              Guarded<tagTAVRINSceneInfoList> stList;
              TAVRIN_GetSceneInfoList(pvUser, stList.get());
              if (!stList.intact() || stList->dwSize < 0 || stList->dwSize > TAVRIN_DMC_MAX_SCENE_NUM)
                  return false;
              for (int i = 0; i < stList->dwSize; ++i)
                  if (!hostile::terminated(stList->astSceneInfo[i].szSceneName) ||
                      !hostile::terminated(stList->astSceneInfo[i].szSceneDesc))
                      return false;
              return true;
          }},
         {"TAVRIN_GetCurrentScene",
          [](void* pvUser) {
              Guarded<std::int32_t> stScene;
              TAVRIN_GetCurrentScene(pvUser, stScene.get());
              return stScene.intact();
          }},
         {"TAVRIN_GetTVWallCfgList",
          [](void* pvUser) {
              Guarded<tagTAVRINTVWallCfgList> stList;
              TAVRIN_GetTVWallCfgList(pvUser, 12, stList.get());
              return stList.intact() && stList->dwSize >= 0 && stList->dwSize <= TAVRIN_DMC_MAX_VIDEO_WALL_NUM;
          }},
         {"TAVRIN_GetDMCVideoOutCfg",
          [](void* pvUser) {
              Guarded<std::int32_t> stHeight;
              Guarded<std::int32_t> stWidth;
              TAVRIN_GetDMCVideoOutCfg(pvUser, stHeight.get(), stWidth.get());
              return stHeight.intact() && stWidth.intact();
          }},
         {"TAVRIN_FindVideoInInfoList",
          [](void* pvUser) {
              return walk<tagTAVRINDMCVideoInInfo>(TAVRIN_FindVideoInInfoList(pvUser), TAVRIN_FindNextVideoInInfo,
                                                   TAVRIN_FindCloseVideoInInfo);
          }},
         {"TAVRIN_FindVideoOutInfoList", [](void* pvUser) {
              return walk<tagTAVRINDMCVideoOutInfo>(TAVRIN_FindVideoOutInfoList(pvUser), TAVRIN_FindNextVideoOutInfo,
                                                    TAVRIN_FindCloseVideoOutInfo);
          }}});
}

TEST_F(HostileDevice, XWVideoWall)
{
    start(sim::DeviceKind::Decoder, {TAVRIN_DEVICE_DECODER, 1, 0});
    const std::unique_ptr<tagTAVRINXWTVWallCfg> pstWall = hostile::hallWall();
    m_pHyla->setData("System/Displayer/Capabilities", {{"MaxTVWallsNum", 4},
                                                       {"MaxScenesNum", 16},
                                                       {"MaxRowNum", 8},
                                                       {"MaxColumnNum", 9},
                                                       {"SupportVideoFormats", {"1920x1080@60", "1366x768@60"}},
                                                       {"MaxWindowsNum", 64},
                                                       {"SupportPaneTypes", {100, 400, 900}}});
    m_pHyla->setData("System/Displayer/PhisicalResourceInfo",
                     {{"VideoInNum", 2},
                      {"VideoInInfos",
                       {{{"ChannelID", 1}, {"Index", 0}, {"VideoPortType", 3}},
                        {{"ChannelID", 2}, {"Index", 1}, {"VideoPortType", 4}}}},
                      {"VideoOutNum", 1},
                      {"VideoOutInfos", {{{"ChannelID", 9}, {"SlotID", 2}, {"Index", 0}, {"VideoPortType", 6}}}}});
    const nlohmann::json stWindow = {
        {"ID", 1},
        {"Name", "W1"},
        {"SplitScreenMod", 4},
        {"Layer", 2},
        {"Transparency", 50},
        {"Area", {{"TopLeft", {{"X", 10}, {"Y", 20}}}, {"BotRight", {{"X", 30}, {"Y", 40}}}}}};
    m_pHyla->server().setReply("GET", "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows",
                               sim::hylaReply({{"Num", 2}, {"SceneWindows", {stWindow, stWindow}}}));
    m_pHyla->server().setReply(
        "GET", "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes",
        sim::hylaReply({{"Num", 2}, {"SceneInfos", {{{"ID", 6}, {"Name", "S6"}}, {{"ID", 7}}}}}));
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_CreateTVWallCfg(handle(), pstWall.get(), &udwLastChange), TAVRIN_TRUE);
    const tagTAVRINXWTVWallCfg* pstModel = pstWall.get();
    run({{"TAVRIN_XW_CreateTVWallCfg",
          [pstModel](void* pvUser) {
              Guarded<tagTAVRINXWTVWallCfg> stWall;
              *stWall.get() = *pstModel;
              Guarded<std::uint32_t> stLastChange;
              TAVRIN_XW_CreateTVWallCfg(pvUser, stWall.get(), stLastChange.get());
              return stWall.intact() && stLastChange.intact();
          }},
         {"TAVRIN_XW_GetTVWallCfg",
          [](void* pvUser) {
              Guarded<tagTAVRINXWTVWallCfg> stWall;
              stWall->udwID = 1;
              TAVRIN_XW_GetTVWallCfg(pvUser, stWall.get());
              return stWall.intact();
          }},
         {"TAVRIN_XW_FindTVWallCfgList",
          [](void* pvUser) {
              return walk<tagTAVRINXWTVWallCfg>(TAVRIN_XW_FindTVWallCfgList(pvUser), TAVRIN_XW_FindNextTVWallCfg,
                                                TAVRIN_XW_FindCloseTVWallCfg, 100);
          }},
         {"TAVRIN_XW_FindSceneCfgList",
          [](void* pvUser) {
              return walk<tagTAVRINXWSceneInfoShort>(TAVRIN_XW_FindSceneCfgList(pvUser, 1), TAVRIN_XW_FindNextSceneCfg,
                                                     TAVRIN_XW_FindCloseSceneCfg);
          }},
         {"TAVRIN_XW_FindWndList",
          [](void* pvUser) {
              return walk<tagTAVRINXWSceneWndInfo>(TAVRIN_XW_FindWndList(pvUser, 1), TAVRIN_XW_FindNextWnd,
                                                   TAVRIN_XW_FindCloseWnd);
          }},
         {"TAVRIN_XW_FindLiveBindList",
          [](void* pvUser) {
              return walk<tagTAVRINXWVideoSource>(TAVRIN_XW_FindLiveBindList(pvUser, 1), TAVRIN_XW_FindNextLiveBind,
                                                  TAVRIN_XW_FindCloseLiveBind);
          }},
         {"TAVRIN_XW_GetCapability",
          [](void* pvUser) {
              Guarded<tagTAVRINXWCAPINFO> stCapability;
              GuardedBuffer stPanes(2 * sizeof(std::uint32_t));
              stCapability->udwSupportPaneTypeNum = 2;
              stCapability->pudwSupportPaneTypes = static_cast<std::uint32_t*>(stPanes.record());
              TAVRIN_XW_GetCapability(pvUser, stCapability.get());
              return stCapability.intact() && stPanes.intact() &&
                     stCapability->udwSupportVideoFormatNum <= TAVRIN_XW_MAX_VIDEO_FORMATS &&
                     stCapability->udwSupportPaneTypeNum <= 2;
          }},
         {"TAVRIN_XW_GetChannelsInfoList", [](void* pvUser) {
              Guarded<tagTAVRINXWChannelsList> stList;
              GuardedBuffer stInputs(2 * sizeof(tagTAVRINXWVideoInChlInfo));
              GuardedBuffer stOutputs(sizeof(tagTAVRINXWVideoOutChlInfo));
              *stList.get() = {2, static_cast<tagTAVRINXWVideoInChlInfo*>(stInputs.record()), 1,
                               static_cast<tagTAVRINXWVideoOutChlInfo*>(stOutputs.record())};
              TAVRIN_XW_GetChannelsInfoList(pvUser, stList.get());
              return stList.intact() && stInputs.intact() && stOutputs.intact();
          }}});
}

/** The library initialised with a device to log in to, whose replies a mutator spoils. */
class HostileLogin : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    void TearDown() override
    {
        for (const auto& pDevice : m_vecDevices)
            pDevice->http().setReplyFilter({});
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }
    sim::OnvifDevice& device(sim::DeviceKind eKind)
    {
        m_vecDevices.push_back(std::make_unique<sim::OnvifDevice>(sim::OnvifConfig(eKind)));
        m_oMutator.attach(m_vecDevices.back()->http());
        return *m_vecDevices.back();
    }
    /** TAVRIN_Login, or for another make TAVRIN_Login_All, and the logout after it. */
    static Operation login(const sim::OnvifDevice& oDevice)
    {
        return {"TAVRIN_Login", [&oDevice](void*) {
                    Guarded<tagTAVRINDeviceInfo> stInfo;
                    const auto pfLogin = oDevice.config().model.otherMake ? TAVRIN_Login_All : TAVRIN_Login;
                    void* pvUser =
                        pfLogin(oDevice.address().c_str(), static_cast<std::int16_t>(oDevice.port()),
                                oDevice.config().user.c_str(), oDevice.config().password.c_str(), stInfo.get());
                    if (pvUser)
                        TAVRIN_Logout(pvUser);
                    return stInfo.intact();
                }};
    }

    LogCapture m_oLog;
    sim::CReplyMutator m_oMutator;
    std::vector<std::unique_ptr<sim::OnvifDevice>> m_vecDevices;
};

// A login reads some twenty replies: a round of each kind for each meets every kind on every one of them.
class HostileLoginTo : public HostileLogin, public testing::WithParamInterface<sim::DeviceKind> {};

TEST_P(HostileLoginTo, EveryReplyOfTheLogin)
{
    sim::OnvifDevice& oDevice = device(GetParam());
    m_oMutator.arm(-1, sim::Mutation::Drop, 0);
    login(oDevice).fnCall(nullptr);
    hostile::runRounds(m_oMutator, nullptr, {login(oDevice)}, sim::kMutations * m_oMutator.replies());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileLoginTo,
                         testing::Values(sim::DeviceKind::Camera, sim::DeviceKind::Recorder, sim::DeviceKind::Decoder,
                                         sim::DeviceKind::PlainCamera));

} // namespace
