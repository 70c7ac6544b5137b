// The setters, the user functions, the stream, replay and snapshot addresses and the cloud functions against a
// hostile device or cloud. A setter's reply is short, but its status is still read: one that is cut short must not
// pass for success.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "cloud/cloud_device_fixture.h"
#include "hostile_fixture.h"
#include "session/cloud_threads.h"
#include "session/keep_alive.h"
#include "simulator/cloud_service.h"
#include "simulator/http_server.h"
#include "simulator/hyla_users.h"
#include "simulator/rtsp_server.h"
#include "tavrin/TavrinSDK.h"

namespace {

using hostile::Guarded;
using hostile::GuardedBuffer;
using hostile::HostileDevice;
using hostile::kRounds;
using hostile::Operation;
using hostile::Outcome;
using hostile::walk;
using hostile::writeBack;

TEST_F(HostileDevice, Setters)
{
    // The writes below come before run() and are asserted, so that the getter half of each pair
    // has something to read back. Without them the unspoiled pass of those operations would start
    // from settings that the device cannot yet answer for.
    logIn(sim::DeviceKind::Camera);
    void* pvUser = handle();
    // The stored video settings answer only once written.
    tagTAVRINVideoModeInfo stMode{1280, 720, 30};
    ASSERT_EQ(TAVRIN_SetDevConfig(pvUser, 1, TAVRIN_SET_VIDEOMODECFG, &stMode, sizeof stMode), TAVRIN_TRUE);
    tagTAVRINVideoStreamInfoList stStreams{};
    stStreams.num = 2;
    // The two streams differ so that a mix-up between entries would show. For i = 0 the entry
    // holds index 1, size 1920 by 1080 and 4096; for i = 1 it holds index 2, size 960 by 540 and
    // 2048, as the divisor is i + 1 and the shift is i. The loop bound has to match the num set
    // above.
    for (std::uint32_t i = 0; i < 2; ++i)
        stStreams.videoStreamInfos[i] = {1, i + 1, i, 1, 2, 1920 / (i + 1), 1080 / (i + 1), 4096u >> i, 1, 25,
                                         2, 50,    3, 4, 1};
    ASSERT_EQ(TAVRIN_SetDevConfig(pvUser, 1, TAVRIN_SET_STREAMCFG_EX, &stStreams, sizeof stStreams), TAVRIN_TRUE);
    // So do the schedules and the audio input.
    tagTAVRINRecordPlanCfgInfo stSchedule{};
    ASSERT_EQ(TAVRIN_SetDevConfig(pvUser, 1, TAVRIN_SET_RECORDPLANINFO, &stSchedule, sizeof stSchedule), TAVRIN_TRUE);
    tagTAVRINAudioInputCfgInfo stAudio{};
    stAudio.udwSampleRate = 16000;
    ASSERT_EQ(TAVRIN_SetDevConfig(pvUser, 1, TAVRIN_SET_AUDIOIN_CFG, &stAudio, sizeof stAudio), TAVRIN_TRUE);
    tagTAVRINPlanWeek stPlan{};
    // The plan and its status are written for channel 1 and the motion-detect kind, the same pair
    // that the writeBack entries further down read. Changing the channel or the kind here means
    // changing it there as well.
    ASSERT_EQ(TAVRIN_SetChnWeekPlan(pvUser, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, &stPlan), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetChnWeekPlanStatus(pvUser, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, 1), TAVRIN_TRUE);
    // SetNetworkProtocols gets a fixed reply with an empty response element, so what comes back
    // for it does not depend on any state that the simulator keeps.
    sim::SoapReply stProtocolsSet;
    stProtocolsSet.body = sim::envelope("<tds:SetNetworkProtocolsResponse/>");
    m_pOnvif->setReply("SetNetworkProtocols", stProtocolsSet);

    // Each entry names a set command, the get command for the same settings and the record type
    // that both work on. The three have to belong together. The calls that do not fit the command
    // form are listed after them with their own functions.
    run({CONFIG_SET(TAVRIN_SET_NTPCFG, TAVRIN_GET_NTPCFG, tagTAVRINSystemNTPInfo),
         CONFIG_SET(TAVRIN_SET_STREAMCFG, TAVRIN_GET_STREAMCFG, tagTAVRINVideoStreamInfo),
         CONFIG_SET(TAVRIN_SET_STREAMCFG_EX, TAVRIN_GET_STREAMCFG_EX, tagTAVRINVideoStreamInfoList),
         CONFIG_SET(TAVRIN_SET_VIDEOMODECFG, TAVRIN_GET_VIDEOMODECFG, tagTAVRINVideoModeInfo),
         CONFIG_SET(TAVRIN_SET_OSDCFG, TAVRIN_GET_OSDCFG, tagTAVRINOsdCfgInfo),
         CONFIG_SET(TAVRIN_SET_OSDCFG_EX, TAVRIN_GET_OSDCFG_EX, tagTAVRINChlOsdCfgList),
         CONFIG_SET(TAVRIN_SET_OSD_CONTENT_CFG, TAVRIN_GET_OSD_CONTENT_CFG, tagTAVRINOsdContent),
         CONFIG_SET(TAVRIN_SET_OSD_CONTENT_STYLE_CFG, TAVRIN_GET_OSD_CONTENT_STYLE_CFG, tagTAVRINOsdContentStyle),
         CONFIG_SET(TAVRIN_SET_IMAGECFG, TAVRIN_GET_IMAGECFG, tagTAVRINImagingSetting),
         CONFIG_SET(TAVRIN_SET_NETWORKCFG, TAVRIN_GET_NETWORKCFG, tagTAVRINNetworkInterfaces),
         CONFIG_SET(TAVRIN_SET_PRIVACYMASKCFG, TAVRIN_GET_PRIVACYMASKCFG, tagPrivacyMaskPara),
         CONFIG_SET(TAVRIN_SET_FOCUSINFO, TAVRIN_GET_FOCUSINFO, tagTAVRINFocusInfo),
         CONFIG_SET(TAVRIN_SET_IRCUTFILTERINFO, TAVRIN_GET_IRCUTFILTERINFO, tagTAVRINIrFilterInfo),
         CONFIG_SET(TAVRIN_SET_DEFOGGINGINFO, TAVRIN_GET_DEFOGGINGINFO, tagTAVRINDefoggingInfo),
         CONFIG_SET(TAVRIN_SET_RECORDPLANINFO, TAVRIN_GET_RECORDPLANINFO, tagTAVRINRecordPlanCfgInfo),
         CONFIG_SET(TAVRIN_SET_DST_CFG, TAVRIN_GET_DST_CFG, tagTAVRINDSTCfgInfo),
         CONFIG_SET(TAVRIN_SET_AUDIOIN_CFG, TAVRIN_GET_AUDIOIN_CFG, tagTAVRINAudioInputCfgInfo),
         CONFIG_SET(TAVRIN_SET_DNS_CFG, TAVRIN_GET_DNS_CFG, tagTAVRINDNSInfo),
         CONFIG_SET(TAVRIN_SET_NETWORK_CARDS, TAVRIN_GET_NETWORK_CARDS, tagTAVRINNetworkCardsInfo),
         writeBack<tagTAVRINSystemTimeInfo>("TAVRIN_SetSystemTimeCfg", pvUser, TAVRIN_GetSystemTimeCfg,
                                            TAVRIN_SetSystemTimeCfg),
         writeBack<tagTAVRINUpnpNatState>("TAVRIN_SetUpnpNatState", pvUser, TAVRIN_GetUpnpNatState,
                                          TAVRIN_SetUpnpNatState),
         writeBack<tagTAVRINImagingEnhance>(
             "TAVRIN_SetChnImgEnhance", pvUser,
             [](void* pvDevice, tagTAVRINImagingEnhance* pstRecord) {
                 // This getter takes a channel between the device and the record. The lambda fixes
                 // it to 1, so that the call has the same two-argument shape as
                 // TAVRIN_GetSystemTimeCfg, which is passed directly.
                 return TAVRIN_GetChnImgEnhance(pvDevice, 1, pstRecord);
             },
             [](void* pvDevice, tagTAVRINImagingEnhance* pstRecord) {
                 return TAVRIN_SetChnImgEnhance(pvDevice, 1, pstRecord);
             }),
         writeBack<tagTAVRINPlanWeek>(
             "TAVRIN_SetChnWeekPlan", pvUser,
             [](void* pvDevice, tagTAVRINPlanWeek* pstRecord) {
                 return TAVRIN_GetChnWeekPlan(pvDevice, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, pstRecord);
             },
             [](void* pvDevice, tagTAVRINPlanWeek* pstRecord) {
                 // The setter names the same channel and the same kind of plan as the getter above
                 // it, so the plan goes back to the place that it was read from.
                 return TAVRIN_SetChnWeekPlan(pvDevice, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, pstRecord);
             }),
         writeBack<std::uint32_t>(
             "TAVRIN_SetFullStrategy", pvUser,
             [](void* pvDevice, std::uint32_t* puiStrategy) { return TAVRIN_GetFullStrategy(pvDevice, puiStrategy); },
             [](void* pvDevice, std::uint32_t* puiStrategy) { return TAVRIN_SetFullStrategy(pvDevice, *puiStrategy); }),
         writeBack<std::int32_t>(
             "TAVRIN_SetChnWeekPlanStatus", pvUser,
             [](void* pvDevice, std::int32_t* pbStatus) {
                 return TAVRIN_GetChnWeekPlanStatus(pvDevice, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, pbStatus);
             },
             [](void* pvDevice, std::int32_t* pbStatus) {
                 // The getter fills the status through a pointer while the setter takes it by
                 // value. Dereferencing here lets both share the pointer shape that writeBack is
                 // given; TAVRIN_SetFullStrategy above is adapted in the same way.
                 return TAVRIN_SetChnWeekPlanStatus(pvDevice, 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, *pbStatus);
             }),
         {"TAVRIN_SetCapacity",
          [](void* pvDevice) {
              Guarded<tagTAVRINCISetQuotaInfo> stQuota;
              *stQuota.get() = {20, 10, 1, 2, {1, 2}};
              return Outcome{stQuota.intact(), TAVRIN_SetCapacity(pvDevice, stQuota.get())};
          }},
         {"TAVRIN_ModifyDeviceName", [](void* pvDevice) {
              // The name goes in as a literal and nothing is handed back, so there is no record to
              // guard and the first half of the outcome is simply true. Only the return value is
              // judged.
              return Outcome{true, TAVRIN_ModifyDeviceName(pvDevice, "Yard")};
          }}});
}

// What the rounds found, each kept as it was met and mended.
TEST_F(HostileDevice, AnOsdWhoseReadIsCutShortIsNotCreatedOnceMore)
{
    logIn(sim::DeviceKind::Camera);
    tagTAVRINOsdCfgInfo stOsd{};
    std::uint32_t uiReturned = 0;
    // The settings come from an unspoiled read, so the write below sends back a record that the
    // device itself gave and the cut reply is the one thing that differs from a normal write.
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_OSDCFG, &stOsd, sizeof stOsd, &uiReturned), TAVRIN_TRUE);
    // The time OSD has to be on before the write. That makes the write deal with an OSD that
    // exists already, which is the case where a failed read could be taken for a missing one.
    ASSERT_EQ(stOsd.stTimeOsd.bEnabled, 1);
    sim::SoapReply stCut;
    stCut.body = sim::envelope("<trt:GetOSDResponse><trt:OSD token=\"OSD_1\"></trt:OSD></trt:GetOSDResponse>");
    // Half of the envelope is thrown away, so the text stops before its closing tags and cannot be
    // parsed as XML. The HTTP reply around it is still an ordinary one; only the document inside
    // is short.
    stCut.body.resize(stCut.body.size() / 2);
    m_pOnvif->setReply("GetOSD", stCut);
    // The log is emptied after the setup, so that the list compared below holds the requests of
    // this one write and not those of the login or of the first read.
    m_pOnvif->clearRequests();
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG, &stOsd, sizeof stOsd), TAVRIN_FALSE);
    // The exact sequence is the point of the test: two list reads, then the single read that is
    // cut short, and nothing after it. Any create or set request that followed the failed read
    // would make the list longer and fail the comparison.
    EXPECT_EQ(m_pOnvif->operations(), (std::vector<std::string>{"GetOSDs", "GetOSDs", "GetOSD"}));
}

// The wall's writes: those that the simulator keeps answer from their state, the rest with literal replies that
// name a change counter.
TEST_F(HostileDevice, XWVideoWallSetters)
{
    start(sim::DeviceKind::Decoder, {TAVRIN_DEVICE_DECODER, 1, 0});
    const std::string strWall = "/HYLA/V1.0/System/Displayer/TVWalls/1/";
    // One reply serves all the literal writes, as they differ in path and method but are each
    // answered by a change counter alone.
    const sim::Reply stChanged = sim::hylaReply({{"LastChange", 9}});
    // Seven paths with two methods give fourteen fixed replies. The numbers in the paths are the
    // IDs that the operations below use: scene 6 in stRename, window 3 in stWindow and LED 2 in
    // stLED. If an ID is changed in a record but not here, its request no longer meets its fixed
    // reply.
    for (const char* pszPath : {"Scenes/6", "Scenes/6/Name", "Scenes/Windows/3", "Scenes/VirtualLEDs/2",
                                "Scenes/VirtualLEDs", "SceenControl", "TimingSwitchPower"})
        for (const char* pszMethod : {"PUT", "DELETE"})
            m_pHyla->server().setReply(pszMethod, strWall + pszPath, stChanged);
    // A second wall, which only the delete names.
    m_pHyla->server().setReply("DELETE", "/HYLA/V1.0/System/Displayer/TVWalls/2", stChanged);
    // The batch reply answers the two windows that TAVRIN_XW_CreateBatchWnd sends further down:
    // Num is 2 and there are two results, whose ReqSeq values 1 and 2 match the first field of the
    // two rows.
    m_pHyla->server().setReply("POST", strWall + "Scenes/BatchWindows",
                               sim::hylaReply({{"Num", 2},
                                               {"LastChange", 9},
                                               {"Result",
                                                {{{"ReqSeq", 1}, {"ResultCode", 0}, {"ID", 5}},
                                                 {{"ReqSeq", 2}, {"ResultCode", 0}, {"ID", 6}}}}}));
    const std::shared_ptr<tagTAVRINXWTVWallCfg> pstWall = hostile::hallWall();
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_CreateTVWallCfg(handle(), pstWall.get(), &udwLastChange), TAVRIN_TRUE);
    // The paths above and the calls below name wall 1 literally, so the test stops here if the
    // created wall was given another ID.
    ASSERT_EQ(pstWall->udwID, 1u);
    // Windows and LEDs open in the current scene.
    tagTAVRINXWSceneInfoBase stCurrent{};
    std::strcpy(stCurrent.szName, "Day");
    ASSERT_EQ(TAVRIN_XW_CreateSceneInfo(handle(), 1, &stCurrent, &udwLastChange), TAVRIN_TRUE);
    // The scene to make current is taken from the ID that the create above left in stCurrent, so
    // the two calls have to stay in this order.
    ASSERT_EQ(TAVRIN_XW_SetCurrentSceneID(handle(), 1, stCurrent.udwID, &udwLastChange), TAVRIN_TRUE);
    tagTAVRINXWSceneWndInfo stWindow{};
    std::strcpy(stWindow.szName, "W3");
    stWindow.udwID = 3;
    stWindow.udwSplitScreenMod = 4;
    stWindow.stArea = {{10, 20}, {100, 200}};
    tagTAVRINXWVirtualLEDInfo stLED{};
    stLED.udwID = 2;
    std::strcpy(stLED.szContent, "Notice");
    // A write that gives the device's ID and counter back into guarded records.
    const auto write = [](const char* pszName, auto stModel, auto fnCall) {
        return Operation{pszName, [=](void* pvUser) {
                             Guarded<decltype(stModel)> stRecord;
                             *stRecord.get() = stModel;
                             Guarded<std::uint32_t> stLastChange;
                             // The call is finished and its result stored before the guards are
                             // looked at on the next line, so they are read in the state in which
                             // the call left them. The counter has guards of its own: a write of
                             // eight bytes into its four would land in the pattern behind it.
                             const std::int32_t iReturned = fnCall(pvUser, stRecord.get(), stLastChange.get());
                             return Outcome{stRecord.intact() && stLastChange.intact(), iReturned};
                         }};
    };
    // The same with no record of its own.
    const auto change = [](const char* pszName, std::function<std::int32_t(void*, std::uint32_t*)> fnCall) {
        // This is for the writes whose arguments are plain IDs. The change counter is then the
        // single place that the library may write to, so it alone is guarded.
        return Operation{pszName, [=](void* pvUser) {
                             Guarded<std::uint32_t> stLastChange;
                             const std::int32_t iReturned = fnCall(pvUser, stLastChange.get());
                             return Outcome{stLastChange.intact(), iReturned};
                         }};
    };
    tagTAVRINXWSceneInfoBase stScene{};
    std::strcpy(stScene.szName, "Morning");
    tagTAVRINXWSceneModifyInfo stRename{};
    // Scene 6 is not created in the simulator; its path has a fixed reply. The rename therefore
    // gives the same answer however many rounds came before it.
    stRename.udwID = 6;
    std::strcpy(stRename.szName, "Evening");
    stRename.udwModifyType = TAVRIN_XW_SCENE_RENAME;
    tagTAVRINXWScenePlan stPlan{};
    stPlan.bEnable = 1;
    // Entry 1 of the plan gets one time section, and the count of 1 has to agree with the sections
    // filled in on the next line.
    stPlan.astPlans[1].udwTimeSectionNum = 1;
    stPlan.astPlans[1].astTimeSection[0] = {"08:00:00", "12:00:00", 4};
    tagTAVRINXWScreenCtrlParamInfo stControl{};
    stControl.udwControlType = 1;
    stControl.udwAddressType = 2;
    std::strcpy(stControl.szIPAddress, "127.0.0.7");
    stControl.udwPort = 4001;
    const tagTAVRINXWTimingSwitchPower stTiming{0, 0, "07:00:00", "23:30:00"};
    const tagTAVRINXWDisplayerID stPane{1, 2, 0};
    tagTAVRINXWVideoSource stSource{};
    stSource.udwVideoInChannelID = 3;
    std::strcpy(stSource.szURL, "rtsp://127.0.0.9:554/live");
    stSource.udwStreamID = 1;
    // The copy is taken after the create, so it carries the ID 1 that the create wrote into the
    // record. The modify operation then addresses the wall that exists.
    const tagTAVRINXWTVWallCfg stWallModel = *pstWall;
    run({write("TAVRIN_XW_ModifyTVWallCfg", stWallModel,
               [](void* pvUser, tagTAVRINXWTVWallCfg* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_ModifyTVWallCfg(pvUser, pstRecord, pudwLastChange);
               }),
         change("TAVRIN_XW_DeleteTVWallCfg",
                [](void* pvUser, std::uint32_t* pudwLastChange) {
                    // The delete names wall 2, for which there is a fixed reply. Deleting wall 1
                    // would take away the wall, its current scene and its windows, which the
                    // operations after this one still work on in the same round and in the later
                    // ones.
                    return TAVRIN_XW_DeleteTVWallCfg(pvUser, 2, pudwLastChange);
                }),
         write("TAVRIN_XW_SetScenePlan", stPlan,
               [](void* pvUser, tagTAVRINXWScenePlan* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_SetScenePlan(pvUser, 1, pstRecord, pudwLastChange);
               }),
         write("TAVRIN_XW_CreateSceneInfo", stScene,
               [](void* pvUser, tagTAVRINXWSceneInfoBase* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_CreateSceneInfo(pvUser, 1, pstRecord, pudwLastChange);
               }),
         write("TAVRIN_XW_ModifySceneInfo", stRename,
               [](void* pvUser, tagTAVRINXWSceneModifyInfo* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_ModifySceneInfo(pvUser, 1, pstRecord, pudwLastChange);
               }),
         change("TAVRIN_XW_DeleteSceneInfo",
                [](void* pvUser, std::uint32_t* pudwLastChange) {
                    // Deleting scene 6 is answered by the fixed reply, so it can be repeated round
                    // after round without a create between.
                    return TAVRIN_XW_DeleteSceneInfo(pvUser, 1, 6, pudwLastChange);
                }),
         write("TAVRIN_XW_CreateWnd", stWindow,
               [](void* pvUser, tagTAVRINXWSceneWndInfo* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_CreateWnd(pvUser, 1, pstRecord, pudwLastChange);
               }),
         write("TAVRIN_XW_ModifyWnd", stWindow,
               [](void* pvUser, tagTAVRINXWSceneWndInfo* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_ModifyWnd(pvUser, 1, pstRecord, pudwLastChange);
               }),
         change("TAVRIN_XW_DeleteWnd",
                [](void* pvUser, std::uint32_t* pudwLastChange) {
                    return TAVRIN_XW_DeleteWnd(pvUser, 1, 3, pudwLastChange);
                }),
         {"TAVRIN_XW_CreateBatchWnd",
          [stWindow](void* pvUser) {
              // The rows that go in and the results that come out each have a guarded buffer,
              // apart from the guarded list records that point to them. An overrun of an array is
              // thus told from one of its header, and both are caught.
              GuardedBuffer stRows(2 * sizeof(tagTAVRINXWSenceBatchWndInfo));
              auto* pstRows = static_cast<tagTAVRINXWSenceBatchWndInfo*>(stRows.record());
              pstRows[0] = {1, stWindow, {}};
              pstRows[1] = {2, stWindow, {}};
              Guarded<tagTAVRINXWSenceBatchWndList> stList;
              *stList.get() = {2, pstRows};
              GuardedBuffer stResults(2 * sizeof(tagTAVRINXWSenceBatchResultInfo));
              Guarded<tagTAVRINXWSenceBatchResultList> stResultList;
              // The result list starts zeroed, as GuardedBuffer clears its record, so only the
              // pointer to the results is set here. The array behind it has room for two.
              stResultList->pstResultInfo = static_cast<tagTAVRINXWSenceBatchResultInfo*>(stResults.record());
              const std::int32_t iReturned = TAVRIN_XW_CreateBatchWnd(pvUser, 1, stList.get(), stResultList.get());
              // Intact guards are not enough here: a call could write nothing out of bounds and
              // still report more results than the array holds, which would lead its caller past
              // the end. The count is therefore limited to the two entries of stResults.
              return Outcome{stRows.intact() && stList.intact() && stResults.intact() && stResultList.intact() &&
                                 stResultList->udwNum <= 2,
                             iReturned};
          }},
         write("TAVRIN_XW_CreateVirtualLED", stLED,
               [](void* pvUser, tagTAVRINXWVirtualLEDInfo* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_CreateVirtualLED(pvUser, 1, pstRecord, pudwLastChange);
               }),
         write("TAVRIN_XW_SetVirtualLED", stLED,
               [](void* pvUser, tagTAVRINXWVirtualLEDInfo* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_SetVirtualLED(pvUser, 1, pstRecord, pudwLastChange);
               }),
         change("TAVRIN_XW_DeleteOneVirtualLED",
                [](void* pvUser, std::uint32_t* pudwLastChange) {
                    return TAVRIN_XW_DeleteOneVirtualLED(pvUser, 1, 2, pudwLastChange);
                }),
         change("TAVRIN_XW_DeleteAllVirtualLED",
                [](void* pvUser, std::uint32_t* pudwLastChange) {
                    return TAVRIN_XW_DeleteAllVirtualLED(pvUser, 1, pudwLastChange);
                }),
         write("TAVRIN_XW_SetSceenCtrlParam", stControl,
               [](void* pvUser, tagTAVRINXWScreenCtrlParamInfo* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_SetSceenCtrlParam(pvUser, 1, pstRecord, pudwLastChange);
               }),
         write("TAVRIN_XW_SetTimingSwitchPower", stTiming,
               [](void* pvUser, tagTAVRINXWTimingSwitchPower* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_SetTimingSwitchPower(pvUser, 1, pstRecord, pudwLastChange);
               }),
         write("TAVRIN_XW_CreateLiveBind", stSource,
               [stPane](void* pvUser, tagTAVRINXWVideoSource* pstRecord, std::uint32_t* pudwLastChange) {
                   // The pane is captured by copy and is const inside the lambda. The call gets
                   // the address of a local copy, made afresh each time, so each round starts from
                   // the same pane.
                   tagTAVRINXWDisplayerID stID = stPane;
                   return TAVRIN_XW_CreateLiveBind(pvUser, &stID, pstRecord, pudwLastChange);
               }),
         write("TAVRIN_XW_DeleteLiveBind", stPane,
               [](void* pvUser, tagTAVRINXWDisplayerID* pstRecord, std::uint32_t* pudwLastChange) {
                   return TAVRIN_XW_DeleteLiveBind(pvUser, pstRecord, pudwLastChange);
               })},
        // Each asks the device once: twelve rounds give its reply every kind twice.
        2 * sim::kMutations);
}

// What the rounds found, each kept as it was met and mended.
TEST_F(HostileDevice, ABatchOfWindowsCountsTheResultsThatItsReplyHolds)
{
    start(sim::DeviceKind::Decoder, {TAVRIN_DEVICE_DECODER, 1, 0});
    // The reply contradicts itself: Num says 2, but Result holds a single entry, with ID 5.
    m_pHyla->server().setReply(
        "POST", "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/BatchWindows",
        sim::hylaReply({{"Num", 2}, {"LastChange", 9}, {"Result", {{{"ReqSeq", 1}, {"ResultCode", 0}, {"ID", 5}}}}}));
    tagTAVRINXWSenceBatchWndInfo astRows[2] = {};
    tagTAVRINXWSenceBatchWndList stList{2, astRows};
    tagTAVRINXWSenceBatchResultInfo astResults[2] = {};
    tagTAVRINXWSenceBatchResultList stResultList{0, 0, astResults};
    ASSERT_EQ(TAVRIN_XW_CreateBatchWnd(handle(), 1, &stList, &stResultList), TAVRIN_TRUE);
    // The count handed back follows the entries that were read, not the Num of the reply. With Num
    // 2 and one entry it has to be 1; a count of 2 would present the untouched, zeroed second
    // result as a real one.
    EXPECT_EQ(stResultList.udwNum, 1u);
    EXPECT_EQ(astResults[0].udwID, 5u);
}

// The video-wall controller's writes: the creates read the new object's token, the rest the status alone.
TEST_F(HostileDevice, VideoWallControllerSetters)
{
    start(sim::DeviceKind::Camera, {202, 1, 0});
    // Two tokens, because the window operations below send two rows at a time. The creates for an
    // LED and for a wall send one object each and get one token each.
    plusReply("CreateDMCWindow", "<tpl:WindowToken>31</tpl:WindowToken><tpl:WindowToken>32</tpl:WindowToken>");
    plusReply("CreateDMCVirtualLED", "<tpl:VirtualLEDConfigToken>12</tpl:VirtualLEDConfigToken>");
    plusReply("CreateDMCVideoWall", "<tpl:VideoWallToken>21</tpl:VideoWallToken>");
    // These seven operations are answered with an empty response, as nothing in it is read beyond
    // the status.
    for (const char* pszOperation : {"ModifyDMCWindow", "DeleteDMCWindow", "ModifyDMCVirtualLED", "DeleteDMCVirtualLED",
                                     "ModifyDMCVideoWall", "DeleteDMCVideoWall", "SetDMCSceneInfo"})
        plusReply(pszOperation, "");
    tagTAVRINSenceWndInfo stWindow{};
    // The model's ID is 31, the first of the two window tokens in the reply above, and it goes
    // into both rows that are sent.
    stWindow.dwWndID = 31;
    stWindow.dwVideoWallID = 2;
    stWindow.dwRightDownX = 100;
    stWindow.dwRightDownY = 120;
    stWindow.dwPaneNum = 4;
    stWindow.dwSequenceInterval = 10;
    tagTAVRINLedInfo stLed{};
    stLed.dwLedID = 12;
    stLed.bEnable = 1;
    stLed.dwRightDownX = 300;
    stLed.dwRightDownY = 60;
    std::strcpy(stLed.szContent, "Notice");
    tagTAVRINTVWallCfg stWall{};
    stWall.dwVideoWallID = 21;
    std::strcpy(stWall.szVideoWallName, "Main");
    stWall.dwRowNum = 1;
    stWall.dwColumnNum = 1;
    // Two windows each time, in guarded rows.
    const auto windows = [stWindow](const char* pszName,
                                    std::function<std::int32_t(void*, tagTAVRINSenceWndList*)> fnCall) {
        return Operation{pszName, [=](void* pvUser) {
                             // The rows are made anew inside the call and not captured, because a
                             // create may write the new tokens into them. Rows kept between rounds
                             // would send the tokens of the round before.
                             GuardedBuffer stRows(2 * sizeof(tagTAVRINSenceWndInfo));
                             auto* pstRows = static_cast<tagTAVRINSenceWndInfo*>(stRows.record());
                             pstRows[0] = stWindow;
                             pstRows[1] = stWindow;
                             Guarded<tagTAVRINSenceWndList> stList;
                             *stList.get() = {2, pstRows};
                             // The result is taken first and the guards of the rows and of the
                             // list are read after it, so both checks cover what this call wrote.
                             const std::int32_t iReturned = fnCall(pvUser, stList.get());
                             return Outcome{stRows.intact() && stList.intact(), iReturned};
                         }};
    };
    run({windows(
             "TAVRIN_CreateSceneWnd",
             [](void* pvUser, tagTAVRINSenceWndList* pstList) { return TAVRIN_CreateSceneWnd(pvUser, 1, pstList); }),
         windows(
             "TAVRIN_ModifySceneWnd",
             [](void* pvUser, tagTAVRINSenceWndList* pstList) { return TAVRIN_ModifySceneWnd(pvUser, 1, pstList); }),
         windows(
             "TAVRIN_DeleteSceneWnd",
             [](void* pvUser, tagTAVRINSenceWndList* pstList) { return TAVRIN_DeleteSceneWnd(pvUser, 1, 2, pstList); }),
         {"TAVRIN_CreateSceneLedInfo",
          [stLed](void* pvUser) {
              Guarded<tagTAVRINLedInfo> stRecord;
              *stRecord.get() = stLed;
              return Outcome{stRecord.intact(), TAVRIN_CreateSceneLedInfo(pvUser, 1, 2, stRecord.get())};
          }},
         {"TAVRIN_ModifySceneLedInfo",
          [stLed](void* pvUser) {
              // The captured model is const inside the lambda and its address is passed directly,
              // so the function takes a pointer to const data. There is no output to guard, and
              // the status is all that is judged.
              return Outcome{true, TAVRIN_ModifySceneLedInfo(pvUser, 1, 2, &stLed)};
          }},
         {"TAVRIN_DeleteSceneLedInfo",
          [](void* pvUser) {
              return Outcome{true, TAVRIN_DeleteSceneLedInfo(pvUser, 1, 2, 12)};
          }},
         {"TAVRIN_CreateTVWallCfg",
          [stWall](void* pvUser) {
              Guarded<tagTAVRINTVWallCfg> stRecord;
              *stRecord.get() = stWall;
              return Outcome{stRecord.intact(), TAVRIN_CreateTVWallCfg(pvUser, 1, stRecord.get())};
          }},
         {"TAVRIN_ModifyTVWallCfg",
          [stWall](void* pvUser) {
              return Outcome{true, TAVRIN_ModifyTVWallCfg(pvUser, 1, &stWall)};
          }},
         {"TAVRIN_DeleteTVWallCfg",
          [](void* pvUser) {
              return Outcome{true, TAVRIN_DeleteTVWallCfg(pvUser, 1, 21)};
          }},
         {"TAVRIN_SetSceneInfo",
          [](void* pvUser) {
              tagTAVRINSceneInfo stScene{};
              stScene.dwSceneID = 1;
              std::strcpy(stScene.szSceneName, "Lobby");
              return Outcome{true, TAVRIN_SetSceneInfo(pvUser, 1, &stScene)};
          }}},
        // Each asks the device once: twelve rounds give its reply every kind twice.
        2 * sim::kMutations);
}

// The controller's base maps, scene plan, sources and scenes: writes answered by their status, or by the address
// that a picture travels to. A picture cut short cannot be told from a whole one, so only a spoiled address or
// status must fail its call.
TEST_F(HostileDevice, VideoWallControllerBaseMapsPlanAndSources)
{
    start(sim::DeviceKind::Camera, {202, 1, 0});
    for (const char* pszOperation :
         {"CreateDMCBaseMap", "ModifyDMCBaseMap", "DeleteDMCBaseMap", "SetDMCBaseMapSrcInfo", "SetDMCScenePlan",
          "SetDMCWindowVideoSource", "OperateDMCWindowSequence", "OperateDMCSceneStatus", "CopyDMCScene",
          "ClearDMCScene", "SetDMCVideoOutConfiguration"})
        plusReply(pszOperation, "");
    // Builds one time slot of a scene plan. The slot starts at minute 1, second 2 of the given
    // hour and ends at minute 3, second 4 of the next: slot(12, 6) runs from 06:01:02 to 07:03:04
    // for scene 12. The end hour is iHour + 1 with no wrap at midnight, so an hour has to be at
    // most 22 to give a valid end.
    const auto slot = [](int iScene, int iHour) {
        return "<tplt:PlanTime><tplt:BeginTime><tt:Hour>" + std::to_string(iHour) +
               "</tt:Hour><tt:Minute>1</tt:Minute><tt:Second>2</tt:Second></tplt:BeginTime><tplt:EndTime><tt:Hour>" +
               std::to_string(iHour + 1) +
               "</tt:Hour><tt:Minute>3</tt:Minute><tt:Second>4</tt:Second></tplt:EndTime><tplt:SceneToken>" +
               std::to_string(iScene) + "</tplt:SceneToken></tplt:PlanTime>";
    };
    // The plan has two PlanConfig parts of different lengths, the first with two slots and the
    // second with one, so that reading it involves more than one count. It is what the scene-plan
    // operation below reads before it writes.
    plusReply("GetDMCScenePlan", "<tpl:ScenePlan><tplt:Enable>true</tplt:Enable><tplt:PlanConfig>" + slot(1, 0) +
                                     slot(2, 2) + "</tplt:PlanConfig><tplt:PlanConfig>" + slot(12, 6) +
                                     "</tplt:PlanConfig></tpl:ScenePlan>");
    // The pictures travel to and from a web server of their own, whose replies are spoiled too.
    sim::CHttpServer oFiles;
    ASSERT_TRUE(oFiles.isRunning());
    // The picture is 3006 bytes: four that open a JPEG, 3000 of filling and the two-byte end
    // marker. The download compares the file with this string byte for byte, so its exact contents
    // matter and not just its size.
    const std::string strPicture = std::string("\xff\xd8\xff\xe0", 4) + std::string(3000, 'j') + "\xff\xd9";
    oFiles.setReply("POST", "/maps/12", {});
    oFiles.setReply("GET", "/maps/12", {200, {}, strPicture});
    // The controller hands out only the base address, ending in /maps, while the fixed replies are
    // registered for /maps/12. The last part is the map ID 12 that the upload and the download are
    // called with, so the two have to be changed together.
    plusReply("GetDMCUploadBaseMapURL", "<tpl:UploadBaseMapURL>" + oFiles.url("/maps") + "</tpl:UploadBaseMapURL>");
    plusReply("GetDMCDownloadBaseMapURL",
              "<tpl:DownloadBaseMapURL>" + oFiles.url("/maps") + "</tpl:DownloadBaseMapURL>");
    // The mutator now covers two servers, the controller and the web server. Which of them had its
    // reply spoiled can be told from done(), where the upload and the download below look for the
    // path /maps/.
    m_oMutator.attach(oFiles);
    // The process ID in the folder's name keeps two runs of this program on one machine from
    // sharing or removing each other's files.
    const std::filesystem::path oFolder = std::filesystem::temp_directory_path() /
                                          ("tavrin-hostile-maps-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(oFolder);
    const std::string strSource = (oFolder / "picture.bin").string();
    // The stream is a temporary that is closed at the end of this statement, so the whole picture
    // is on disk before the first upload reads it.
    std::ofstream(strSource, std::ios::binary) << strPicture;
    // The target has no suffix. The download is given this name, and its file is then looked for
    // under the name with .jpg added.
    const std::string strTarget = (oFolder / "map").string();

    tagTAVRINBaseMapConfigList stPlacements{};
    // The size says how many entries of the fixed array count, and it matches the two that are
    // filled in. The name list and the source list below follow the same rule with 2 and 1.
    stPlacements.dwSize = 2;
    stPlacements.astBaseMapConfig[0] = {1, 99, 98, 12, 0, 0, 100, 50};
    stPlacements.astBaseMapConfig[1] = {0, 99, 7, 13, 5, 5, 20, 20};
    const auto placements =
        [stPlacements](const char* pszName,
                       std::int32_t (*pfCall)(void*, std::int32_t, std::int32_t, const tagTAVRINBaseMapConfigList*)) {
            return Operation{pszName, [=](void* pvUser) {
                                 Guarded<tagTAVRINBaseMapConfigList> stList;
                                 *stList.get() = stPlacements;
                                 return Outcome{stList.intact(), pfCall(pvUser, 1, 2, stList.get())};
                             }};
        };
    tagTAVRINBaseMapInfoList stNames{};
    stNames.dwSize = 2;
    stNames.astBaseMapInfo[0] = {12, "Lobby"};
    stNames.astBaseMapInfo[1] = {13, "Gate"};
    tagTAVRINDMCWndResInfos stSources{};
    stSources.dwSize = 1;
    tagTAVRINDMCWndResInfo& stSource = stSources.astWndResInfo[0];
    stSource.dwVideoSourceType = TAVRIN_DMC_SOURCE_NETWORK;
    stSource.dwVideoSourceID = 7;
    stSource.dwVideoStreamType = TAVRIN_DMC_STREAM_AUXILIARY;
    std::strcpy(stSource.szSerialNumber, "SN-1");
    stSource.stLiveInfo = {554, 3, "u", "p@ss", "192.168.1.20"};
    // Wraps the calls that are given nothing to fill in. As there is no guarded record, the first
    // half of the outcome is fixed to true and only a wrong success can fail them.
    const auto status = [](const char* pszName, std::function<std::int32_t(void*)> fnCall) {
        return Operation{pszName, [fnCall](void* pvUser) { return Outcome{true, fnCall(pvUser)}; }};
    };
    // The reply to spoil is (round / 6) mod n. For a call of two replies, rounds 0 to 5 go to the
    // first and rounds 6 to 11 to the second. An operation added here that reads a third reply
    // would never have that one spoiled within twelve rounds, so the count would have to grow with
    // it.
    run({placements("TAVRIN_CreateDMCBaseMapConfig", TAVRIN_CreateDMCBaseMapConfig),
         placements("TAVRIN_ModifyDMCBaseMapConfig", TAVRIN_ModifyDMCBaseMapConfig),
         status("TAVRIN_DeleteDMCBaseMapConfig",
                [](void* pvUser) { return TAVRIN_DeleteDMCBaseMapConfig(pvUser, 1, 2, 7); }),
         {"TAVRIN_SetDMCBaseMapInfoList",
          [stNames](void* pvUser) {
              Guarded<tagTAVRINBaseMapInfoList> stList;
              *stList.get() = stNames;
              return Outcome{stList.intact(), TAVRIN_SetDMCBaseMapInfoList(pvUser, stList.get())};
          }},
         {"TAVRIN_UploadDMCBaseMap",
          [this, strSource](void* pvUser) -> Outcome {
              const std::int32_t iReturned = TAVRIN_UploadDMCBaseMap(pvUser, 12, strSource.c_str());
              // When the spoiled reply came from the web server, the return value is left out of
              // the outcome and the plain true says only that nothing was overrun. When it came
              // from the controller, or when none was spoiled, the return value counts.
              if (m_oMutator.done().find("/maps/") != std::string::npos)
                  return true;
              return {true, iReturned};
          }},
         {"TAVRIN_DownloadDMCBaseMap",
          [this, strTarget, strPicture](void* pvUser) -> Outcome {
              // A failed download leaves the picture that was there.
              std::ofstream(strTarget + ".jpg", std::ios::binary | std::ios::trunc) << "before";
              // The file holds "before" at this point in each round, so what is found afterwards
              // tells whether this call wrote it and not an earlier one.
              const std::int32_t iReturned = TAVRIN_DownloadDMCBaseMap(pvUser, 12, strTarget.c_str(), 0);
              std::ifstream oFile(strTarget + ".jpg", std::ios::binary);
              // The extra parentheses around the first iterator are needed: without them the line
              // would declare a function named strLeft and not a string.
              const std::string strLeft((std::istreambuf_iterator<char>(oFile)), std::istreambuf_iterator<char>());
              // Either the call says that it succeeded, or the old contents are still there. A
              // failure that leaves an empty or a half-written file makes this false, and the
              // round is then reported like an overrun.
              const bool bKept = iReturned == TAVRIN_TRUE || strLeft == "before";
              if (m_oMutator.done().find("/maps/") != std::string::npos)
                  return bKept;
              // If the picture's own reply was not spoiled, a success has to bring all 3006 bytes.
              // A call that returns success with 2000 of them gives a false first half, even
              // though bKept is true. After a failure only bKept matters, since the file then
              // still holds "before".
              return {bKept && (iReturned != TAVRIN_TRUE || strLeft == strPicture), iReturned};
          }},
         hostile::writeBack<tagTAVRINDMCScenePane>(
             "TAVRIN_SetDMCScenePlanInfo", handle(), TAVRIN_GetDMCScenePlanInfo,
             [](void* pvUser, tagTAVRINDMCScenePane* pstPlan) { return TAVRIN_SetDMCScenePlanInfo(pvUser, pstPlan); }),
         {"TAVRIN_SetWndVideoSource",
          [stSources](void* pvUser) {
              Guarded<tagTAVRINDMCWndResInfos> stRecord;
              *stRecord.get() = stSources;
              return Outcome{stRecord.intact(), TAVRIN_SetWndVideoSource(pvUser, 1, 2, 3, stRecord.get())};
          }},
         status("TAVRIN_CtrlSceneWndSrv", [](void* pvUser) { return TAVRIN_CtrlSceneWndSrv(pvUser, 1, 2, 3, 0); }),
         status("TAVRIN_OperateSceneStatus", [](void* pvUser) { return TAVRIN_OperateSceneStatus(pvUser, 7, 1); }),
         status("TAVRIN_CopySceneInfo", [](void* pvUser) { return TAVRIN_CopySceneInfo(pvUser, 3, 5); }),
         status("TAVRIN_ClearScene", [](void* pvUser) { return TAVRIN_ClearScene(pvUser, 5); }),
         status("TAVRIN_SetDMCVideoOutCfg",
                [](void* pvUser) {
                    const std::int32_t dwHeight = 1080;
                    const std::int32_t dwWidth = 1920;
                    // The height goes before the width in this call, the reverse of the usual
                    // order.
                    return TAVRIN_SetDMCVideoOutCfg(pvUser, &dwHeight, &dwWidth);
                })},
        // At most two replies each: twelve rounds give each of them every kind.
        2 * sim::kMutations);
    std::filesystem::remove_all(oFolder);
}

TEST_F(HostileDevice, Users)
{
    start(sim::DeviceKind::Recorder, session_test::kRecorder);
    const sim::CHylaUsers oUsers(*m_pHyla);
    // Fills the fields that a new user needs and nothing else, so the rest keeps the zeros of the
    // record. The count of 2 has to match the two channel permissions below it. The modify
    // operation uses the same function for its nested record.
    const auto fill = [](tagTAVRINUserDetailInfo& stUser, const char* pszName) {
        std::strcpy(stUser.szUserName, pszName);
        std::strcpy(stUser.szPassword, "Guest#1");
        stUser.udwLevel = 2;
        stUser.udwNum = 2;
        stUser.astChnPermission[0] = {1, 7, {}};
        stUser.astChnPermission[1] = {2, 3, {}};
    };
    // A user read from the device is accepted when its name and password end within their fields
    // and its permission count is at most 512. Without a terminating zero, a caller that treats
    // such a field as a string would read on into the next one.
    const auto whole = [](const tagTAVRINUserDetailInfo& stUser) {
        return hostile::terminated(stUser.szUserName) && hostile::terminated(stUser.szPassword) && stUser.udwNum <= 512;
    };
    // The device always holds "guest"; "visitor" comes and goes.
    Guarded<tagTAVRINUserDetailInfo> stGuest;
    fill(*stGuest.get(), "guest");
    // The guest is created before any reply is spoiled, and the creation is asserted, because the
    // lookup and the modification below both name this user.
    ASSERT_EQ(TAVRIN_CreateUser(handle(), stGuest.get()), TAVRIN_TRUE);
    // The order matters in the unspoiled pass, where each call has to succeed: the visitor is
    // created first and deleted last. In the spoiled rounds a failure is acceptable, so a create
    // that is refused because an earlier delete did not get through is not reported; only a
    // success read from a reply that was cut short is.
    run({{"TAVRIN_CreateUser",
          [fill](void* pvUser) {
              Guarded<tagTAVRINUserDetailInfo> stUser;
              fill(*stUser.get(), "visitor");
              return Outcome{stUser.intact(), TAVRIN_CreateUser(pvUser, stUser.get())};
          }},
         {"TAVRIN_GetUserDetailInfo",
          [whole](void* pvUser) {
              Guarded<tagTAVRINUserDetailInfo> stUser;
              // The name is the input that selects the user, and the same record receives the
              // answer. The rest of the record starts as zeros.
              std::strcpy(stUser->szUserName, "guest");
              const std::int32_t iReturned = TAVRIN_GetUserDetailInfo(pvUser, stUser.get());
              return Outcome{stUser.intact() && whole(*stUser.get()), iReturned};
          }},
         {"TAVRIN_GetUserDetailList",
          [whole](void* pvUser) {
              Guarded<tagTAVRINUserDetailList> stList;
              const std::int32_t iReturned = TAVRIN_GetUserDetailList(pvUser, stList.get());
              // The count is checked before it is used as a loop bound, and bWhole is tested first
              // in the loop. If the list claimed 65 users, bWhole would be false, the loop would
              // not run at all and the check itself could not read past the array.
              bool bWhole = stList.intact() && stList->udwNum <= 64;
              for (std::uint32_t i = 0; bWhole && i < stList->udwNum; ++i)
                  bWhole = whole(stList->astUserDetailInfo[i]);
              return Outcome{bWhole, iReturned};
          }},
         {"TAVRIN_ModifyUser",
          [fill](void* pvUser) {
              Guarded<tagTAVRINUserModifyDetailInfo> stChange;
              fill(stChange->stUserDetailInfo, "guest");
              stChange->bModifyPassword = 1;
              std::strcpy(stChange->szNewPassword, "Guest#2");
              std::strcpy(stChange->szCurrentPassword, "Guest#1");
              return Outcome{stChange.intact(), TAVRIN_ModifyUser(pvUser, stChange.get())};
          }},
         {"TAVRIN_DeleteUser", [](void* pvUser) {
              return Outcome{true, TAVRIN_DeleteUser(pvUser, "visitor")};
          }}});
}

TEST_F(HostileDevice, StreamReplayAndSnapshotAddresses)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Recorder);
    stConfig.search = true;
    const long long llDay = 1796083200;
    // The recording runs from 60 to 600 seconds after llDay, and the search below covers llDay to
    // llDay + 86400. As llDay is 20788 times 86400, that window is one whole UTC day, with the
    // recording near its start.
    stConfig.model.recordings = {{"Rec_A", "VideoSource_1", llDay + 60, llDay + 600, {"Normal"}}};
    logIn(stConfig);
    // The replay address is that of the recording that the last search found.
    tagTAVRINFindCond stCond{};
    stCond.dwChannelID = 1;
    stCond.beginTime = llDay;
    stCond.endTime = llDay + 86400;
    ASSERT_TRUE(walk<tagTAVRINFindData>(TAVRIN_FindFile(handle(), &stCond), TAVRIN_FindNextFile, TAVRIN_FindClose));
    const std::filesystem::path oFolder =
        std::filesystem::temp_directory_path() / ("tavrin-hostile-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(oFolder);
    const std::string strShot = (oFolder / "shot").string();
    // The length of 11 is two opening bytes, the seven letters of "picture" and two closing bytes.
    // The letter p after \xD8 is not a hexadecimal digit, so it ends the escape, and the literal
    // needs no splitting.
    m_pOnvif->http().setReply("GET", "/snapshot/Profile_1_1.jpg",
                              {200, {{"Content-Type", "image/jpeg"}}, std::string("\xFF\xD8picture\xFF\xD9", 11)});
    // This is where an unspoiled snapshot is required to succeed. The operation in run() reports
    // only whether the old file was kept, so a snapshot that always failed would go unnoticed
    // there.
    ASSERT_EQ(TAVRIN_CaptureNoPreview(handle(), 1, 0, strShot.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const auto address = [](const char* pszName, std::int32_t (*pfGet)(void*, std::int32_t, std::int32_t, char*)) {
        return Operation{pszName, [pfGet](void* pvUser) {
                             // The buffer is exactly 260 bytes, with guards on both sides. An
                             // address that is written past its end changes the pattern behind it.
                             GuardedBuffer stUrl(260);
                             const std::int32_t iReturned = pfGet(pvUser, 1, 0, static_cast<char*>(stUrl.record()));
                             // Two things are asked of the address: that it stayed within the 260
                             // bytes and that its terminating zero is among them. Text that fills
                             // the buffer to the last byte would leave the guards intact and still
                             // be no string, which the memchr finds.
                             return Outcome{stUrl.intact() && std::memchr(stUrl.record(), 0, 260), iReturned};
                         }};
    };
    run({address("TAVRIN_GetStreamUrl", TAVRIN_GetStreamUrl),
         address("TAVRIN_GetReplayUrl", TAVRIN_GetReplayUrl),
         {"TAVRIN_CaptureNoPreview", [strShot](void* pvUser) {
              // A failed download leaves the file that was there.
              std::ofstream(strShot + ".jpg", std::ios::binary | std::ios::trunc) << "before";
              const std::int32_t iReturned = TAVRIN_CaptureNoPreview(pvUser, 1, 0, strShot.c_str(), 0);
              // The stream is opened after the call and reads the file from its start, so it sees
              // whichever file stands under that name now, the old one or one that replaced it.
              std::ifstream oFile(strShot + ".jpg", std::ios::binary);
              const std::string strLeft((std::istreambuf_iterator<char>(oFile)), std::istreambuf_iterator<char>());
              // A picture cut short cannot be told from a whole one, so success is not asked about.
              return iReturned == TAVRIN_TRUE || strLeft == "before";
          }}});
    std::filesystem::remove_all(oFolder);
}

/** The library logged in to a cloud account whose service a mutator spoils. */
class HostileCloud : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        // The pull streams' refresh would take a spoiled reply that was meant for a call.
        ns_OstrelDEV::CKeepAliveRTMP::stop();
        m_oCloud.addAccount("alice", "s3cret&pw");
        for (const char* pszSerial : {"SN0001", "SN0002"}) {
            sim::CloudDevice stDevice;
            stDevice.devUserName = std::string("dev-") + pszSerial;
            stDevice.name = std::string("Camera ") + pszSerial;
            stDevice.serial = pszSerial;
            stDevice.regCode = std::string("REG-") + pszSerial;
            stDevice.channels = {{1, 1, "Door", std::string(pszSerial) + "-1"}, {2, 0, "Yard", ""}};
            m_oCloud.addDevice("alice", stDevice);
        }
        m_oCloud.addOrg("alice", 1, 0, "Depot");
        m_oCloud.addOrg("alice", 2, 1, "Shed");
        // The account is logged in before the mutator is attached, so the handle that the list and
        // sharing operations use never depends on a spoiled reply.
        m_pvAccount = login();
        ASSERT_NE(m_pvAccount, nullptr) << TAVRIN_GetLastError();
        tagTAVRINCloudShareTarget stTarget{};
        std::strcpy(stTarget.szTarget, "bob");
        m_oCloud.addAccount("bob", "hunter2");
        tagTAVRINCloudDevShareCfg stShare{};
        std::strcpy(stShare.szShareCfgText1, "dev-SN0001");
        stShare.dwSize = 1;
        // The share points to a target that is a local of this function. It is used only by the
        // call below, which is made while the target still exists.
        stShare.pstTargetList = &stTarget;
        ASSERT_EQ(TAVRIN_StartCloudDevShare(m_pvAccount, &stShare), TAVRIN_TRUE);
        // Attaching comes last, so that the accounts, the login and the share are set up with
        // replies as the cloud gives them. The share also has to exist by now, as the sharing
        // operations look it up.
        m_oMutator.attach(m_oCloud.server());
    }
    void TearDown() override
    {
        // The filter is taken off before the cleanup, so that whatever the library still asks the
        // cloud on its way out is answered unspoiled. Members are destroyed in reverse order, so
        // the mutator goes before the cloud service, and no filter of its should be left on the
        // server by then.
        m_oCloud.server().setReplyFilter({});
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }
    // Each call opens a new login and returns its handle, or null when it fails. Whoever calls it
    // has to log the handle out again, as the AccountLogin operation does in each round.
    void* login() { return TAVRIN_LoginCloud(m_oCloud.url().c_str(), "alice", "s3cret&pw"); }

    sim::CCloudService m_oCloud;
    sim::CReplyMutator m_oMutator;
    void* m_pvAccount = nullptr;
};

/** A lookup of one device into a guarded record. */
template <class Record>
Operation cloudLookup(const char* pszName, const char* pszKey, std::int32_t (*pfGet)(void*, const char*, Record*))
{
    // The lambda keeps the bare pointer to the key and not a copy of its text. The callers pass
    // string literals, which live as long as the program; a key taken from a temporary string
    // would be gone when the rounds run.
    return {pszName, [=](void* pvAccount) {
                Guarded<Record> stRecord;
                return Outcome{stRecord.intact(), pfGet(pvAccount, pszKey, stRecord.get())};
            }};
}

TEST_F(HostileCloud, AccountLogin)
{
    // No handle is passed in, as the operation makes a login of its own and ignores the argument.
    // It has to log out again in each round, or the logins would pile up.
    hostile::runRounds(m_oMutator, nullptr,
                       {{"TAVRIN_LoginCloud",
                         [this](void*) -> Outcome {
                             // What was done to the replies is read on the line after the login
                             // and before the logout. Read any later, it could describe a reply to
                             // the logout, and a good login would be blamed for it.
                             void* pvAccount = login();
                             // The logout's reply comes after the login's: only a spoiled login may fail it.
                             const bool bLoginSpoiled = !m_oMutator.done().empty();
                             if (pvAccount)
                                 TAVRIN_Logout(pvAccount);
                             // Nothing of the login was spoiled, so this round makes no statement
                             // about its success. That is also the answer in the unspoiled pass,
                             // where the outcome is intact and nothing more.
                             if (!bLoginSpoiled)
                                 return true;
                             // The login returns a handle and not a status, so a handle counts as
                             // success and null as failure. With that the general rule applies: a
                             // login whose reply was cut short must not yield a handle.
                             return {true, pvAccount ? TAVRIN_TRUE : TAVRIN_FALSE};
                         }}},
                       kRounds);
}

TEST_F(HostileCloud, ListsOrganisationsAndSharing)
{
    hostile::runRounds(
        m_oMutator, m_pvAccount,
        {{"TAVRIN_FindCloudDevList",
          [](void* pvAccount) {
              return walk<tagTAVRINCloudDevInfo>(TAVRIN_FindCloudDevList(pvAccount), TAVRIN_FindNextCloudDevInfo,
                                                 TAVRIN_FindCloseCloudDevList);
          }},
         {"TAVRIN_FindCloudDevListEx",
          [](void* pvAccount) {
              return walk<tagTAVRINCloudDevInfoEx>(TAVRIN_FindCloudDevListEx(pvAccount), TAVRIN_FindNextCloudDevInfoEx,
                                                   TAVRIN_FindCloseCloudDevListEx);
          }},
         {"TAVRIN_FindCloudDevListV3",
          [](void* pvAccount) {
              tagTAVRINCloudDevPageFindCond stCond{};
              // With one device to a page, the account's two devices cannot come in a single page.
              // The walk then has to fetch the list in steps, and a reply in the middle of a list
              // can be spoiled as well.
              stCond.dwPageSize = 1;
              // This list is closed with TAVRIN_FindCloseCloudDevList, the function that also
              // closes the first kind of list, while the Ex list has a closing function of its
              // own.
              return walk<tagTAVRINCloudDevBasicInfo>(TAVRIN_FindCloudDevListV3(pvAccount, &stCond),
                                                      TAVRIN_FindNextCloudDevInfoV3, TAVRIN_FindCloseCloudDevList);
          }},
         cloudLookup<tagTAVRINCloudDevInfo>("TAVRIN_GetCloudDevInfoByRegCode", "REG-SN0002",
                                            TAVRIN_GetCloudDevInfoByRegCode),
         cloudLookup<tagTAVRINCloudDevInfoEx>("TAVRIN_GetCloudDevInfoByRegCodeEx", "REG-SN0001",
                                              TAVRIN_GetCloudDevInfoByRegCodeEx),
         cloudLookup<tagTAVRINCloudDevBasicInfo>("TAVRIN_GetCloudDevBasicInfoByRegCode", "REG-SN0002",
                                                 TAVRIN_GetCloudDevBasicInfoByRegCode),
         cloudLookup<tagTAVRINCloudDevInfo>("TAVRIN_GetCloudDevInfoByName", "Camera SN0002",
                                            TAVRIN_GetCloudDevInfoByName),
         cloudLookup<tagTAVRINCloudDevInfoEx>("TAVRIN_GetCloudDevInfoByNameEx", "Camera SN0001",
                                              TAVRIN_GetCloudDevInfoByNameEx),
         cloudLookup<tagTAVRINCloudDevBasicInfo>("TAVRIN_GetCloudDevBasicInfoByName", "Camera SN0001",
                                                 TAVRIN_GetCloudDevBasicInfoByName),
         {"TAVRIN_GetCloudOrgList",
          [](void* pvAccount) {
              Guarded<tagTAVRINCloudOrgList> stList;
              const std::int32_t iReturned = TAVRIN_GetCloudOrgList(pvAccount, stList.get());
              // The count is signed, so both ends are checked: a negative one is as wrong as one
              // above the 64 entries allowed here.
              return Outcome{stList.intact() && stList->dwOrgNum >= 0 && stList->dwOrgNum <= 64, iReturned};
          }},
         {"TAVRIN_GetCloudOrgListEx",
          [](void* pvAccount) {
              Guarded<tagTAVRINCloudOrgListEx> stList;
              const std::int32_t iReturned = TAVRIN_GetCloudOrgListEx(pvAccount, stList.get());
              return Outcome{stList.intact() && stList->dwOrgNum >= 0 && stList->dwOrgNum <= 64, iReturned};
          }},
         {"TAVRIN_GetCloudDevPopulation",
          [](void* pvAccount) {
              Guarded<tagTAVRINCloudDevPopulInfo> stPopulation;
              return Outcome{stPopulation.intact(), TAVRIN_GetCloudDevPopulation(pvAccount, stPopulation.get())};
          }},
         {"TAVRIN_FindCloudDevChlList",
          [](void* pvAccount) {
              return walk<tagTAVRINCloudDevChlInfo>(TAVRIN_FindCloudDevChlList(pvAccount, "SN0001"),
                                                    TAVRIN_FindNextCloudDevChlInfo, TAVRIN_FindCloseCloudDevChlList);
          }},
         {"TAVRIN_GetShareDevInfoByName",
          [](void* pvAccount) {
              GuardedBuffer stEntries(2 * 260);
              Guarded<tagTAVRINCloudDevShareInfo> stShare;
              // The entry count works both ways. Going in it says how many rows of 260 characters
              // the caller's array has; coming out it says how many were filled. It has to be set
              // together with the pointer before each call.
              stShare->dwEntryNum = 2;
              stShare->pszEntryList = static_cast<char(*)[260]>(stEntries.record());
              const std::int32_t iReturned = TAVRIN_GetShareDevInfoByName(pvAccount, "dev-SN0001", stShare.get());
              // The record and the array that it points to are guarded apart, as the call may
              // write to both. The count that comes back also has to lie from 0 to 2, the number
              // of rows provided.
              return Outcome{stShare.intact() && stEntries.intact() && stShare->dwEntryNum >= 0 &&
                                 stShare->dwEntryNum <= 2,
                             iReturned};
          }},
         {"TAVRIN_FindShareDevInfoList",
          [](void* pvAccount) {
              // This list is walked by hand because walk() passes a zeroed record to each step,
              // and here the entry count and the array have to be filled in before each one. The
              // rest follows walk(): null means nothing to check, the number of steps is limited,
              // here to 100, and the list is closed at the end.
              void* pvFind = TAVRIN_FindShareDevInfoList(pvAccount);
              if (!pvFind)
                  return true;
              bool bIntact = true;
              for (int i = 0; i < 100; ++i) {
                  // The array and the record are new in each step, so a count or an entry left by
                  // the step before cannot hide what this one did.
                  GuardedBuffer stEntries(2 * 260);
                  Guarded<tagTAVRINCloudDevShareInfo> stShare;
                  stShare->dwEntryNum = 2;
                  stShare->pszEntryList = static_cast<char(*)[260]>(stEntries.record());
                  const bool bMore = TAVRIN_FindNextShareDevInfo(pvFind, stShare.get()) == TAVRIN_TRUE;
                  bIntact = bIntact && stShare.intact() && stEntries.intact() && stShare->dwEntryNum >= 0 &&
                            stShare->dwEntryNum <= 2;
                  // The test for the end comes after the checks, so the last call, the one that
                  // finds no more, is held to the same rules about its record.
                  if (!bMore)
                      break;
              }
              TAVRIN_FindCloseShareDevInfoList(pvFind);
              return bIntact;
          }},
         {"TAVRIN_FindShareRecordList",
          [](void* pvAccount) {
              return walk<tagTAVRINCloudShareRecord>(TAVRIN_FindShareRecordList(pvAccount),
                                                     TAVRIN_FindNextShareRecordInfo, TAVRIN_FindCloseShareRecordList);
          }},
         {"TAVRIN_AddCloudOrg",
          [](void* pvAccount) {
              Guarded<std::int32_t> stID;
              return Outcome{stID.intact(), TAVRIN_AddCloudOrg(pvAccount, 0, "Depot 2", stID.get())};
          }}},
        kRounds);
}

/** A camera of a cloud account, reached through the cloud in network mode 5 alone, whose password is the dynamic
 *  one; the cloud's replies are spoiled, the camera's are not. */
class HostileCloudDevice : public cloudtest::CloudDeviceLogin {
protected:
    void SetUp() override
    {
        CloudDeviceLogin::SetUp();
        // A failed ASSERT in the base class returns only from its own SetUp, not from this one.
        // Without this test the lines below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        // The pull streams' refresh would take a spoiled reply that was meant for a call.
        ns_OstrelDEV::CKeepAliveRTMP::stop();
        // The camera is added with network mode 5 as its only mode, and before the mutator is
        // attached, so adding it is not disturbed.
        addCamera({5});
        m_oMutator.attach(m_oCloud.server());
    }
    void TearDown() override
    {
        // As in HostileCloud, the filter comes off first, so that the base class closes its logins
        // against unspoiled replies.
        m_oCloud.server().setReplyFilter({});
        CloudDeviceLogin::TearDown();
    }
    /** A login and the logout after it. A login that asks for one connection only must fail when a reply that it
     *  read was cut short; one that tries every mode may still win in another. */
    Operation login(const char* pszName, std::function<void*(void*, tagTAVRINDeviceInfo*)> fnLogin, bool bOneTry)
    {
        return {pszName, [this, fnLogin, bOneTry](void* pvAccount) -> Outcome {
                    Guarded<tagTAVRINDeviceInfo> stInfo;
                    // The login fills the guarded record and returns a handle or null. The handle
                    // is kept through the next lines, because the mutator's account has to be read
                    // before the logout asks the cloud for anything more.
                    void* pvDevice = fnLogin(pvAccount, stInfo.get());
                    // The logout's replies come after the login's, and a connection that a login lets go is
                    // closed whenever it ends: a cut reply to a closing tells nothing of the login.
                    const std::string strDone = m_oMutator.done();
                    // True when a reply was spoiled by the end of the login and it was not the
                    // answer to a disconnect request. A spoiled disconnect belongs to the closing
                    // of some connection, which can fall within the login without having any part
                    // in its result.
                    const bool bLoginSpoiled =
                        !strDone.empty() && strDone.find("/device/disconnect") == std::string::npos;
                    if (pvDevice)
                        TAVRIN_Logout(pvDevice);
                    const Outcome stKnown{stInfo.intact(), pvDevice ? TAVRIN_TRUE : TAVRIN_FALSE};
                    // The return value counts in two cases: nothing was spoiled, even after the
                    // logout, or the login itself was spoiled and had only one connection to try.
                    // If the logout's reply was the spoiled one, strDone is empty but done() no
                    // longer is, so the first test fails, and bLoginSpoiled is false, so the
                    // second fails too. The guards alone are then judged, as they are for a
                    // spoiled login that may have won in another mode.
                    if (m_oMutator.done().empty() || (bLoginSpoiled && bOneTry))
                        return stKnown;
                    return stInfo.intact();
                }};
    }

    sim::CReplyMutator m_oMutator;
};

TEST_F(HostileCloudDevice, Login)
{
    const std::string strPassword = m_pCamera->config().password;
    // This record asks for one mode and goes with the true passed as bOneTry below. The other
    // three logins may try every mode and pass false. If a record and its flag disagreed, a login
    // that rightly succeeded another way would be reported.
    const tagTAVRINCloudDevLoginInfoEx stOneMode = record(strPassword.c_str(), 2);
    const tagTAVRINCloudDevLoginInfoEx stDynamic = record();
    tagTAVRINCloudDevLoginInfo stShort{};
    std::strcpy(stShort.szDevUserName, "dev-0001");
    std::strcpy(stShort.szPassword, strPassword.c_str());
    // The operations get the account's handle, and each opens and closes its own device login with
    // it. The records are captured by copy, so the addresses given to the library point into the
    // operations themselves.
    hostile::runRounds(m_oMutator, m_pAccount,
                       {login(
                            "TAVRIN_LoginCloudDeviceByDynamic",
                            [stOneMode](void* pvAccount, tagTAVRINDeviceInfo* pstInfo) {
                                return TAVRIN_LoginCloudDeviceByDynamic(pvAccount, &stOneMode, pstInfo);
                            },
                            true),
                        login(
                            "TAVRIN_LoginByDynamicEx",
                            [stDynamic](void* pvAccount, tagTAVRINDeviceInfo* pstInfo) {
                                return TAVRIN_LoginByDynamicEx(pvAccount, &stDynamic, pstInfo);
                            },
                            false),
                        login(
                            "TAVRIN_LoginCloudDev",
                            [stShort](void* pvAccount, tagTAVRINDeviceInfo* pstInfo) {
                                return TAVRIN_LoginCloudDev(pvAccount, &stShort, pstInfo);
                            },
                            false),
                        login(
                            "TAVRIN_LoginByDynamic",
                            [stShort](void* pvAccount, tagTAVRINDeviceInfo* pstInfo) {
                                return TAVRIN_LoginByDynamic(pvAccount, &stShort, pstInfo);
                            },
                            false)},
                       // A login in one mode reads two of the cloud's replies, the walk through every mode seven:
                       // each kind on each of the first two, as each round also logs in to the camera, which is slow.
                       2 * sim::kMutations);
}

/** A camera whose streams a real RTSP server serves, logged in through the library; its ONVIF replies, the stream
 *  addresses among them, are spoiled. It plays, so it stays out of the thread sanitizer's run. */
class HostilePlay : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        // The stream server has to be there before the camera is configured, as its port goes into
        // the camera's settings below, and the stream addresses that the camera gives out lead to
        // it.
        m_pRtsp = std::make_unique<sim::RtspServer>();
        m_pRtsp->requireCredentials("admin", "Sim-Pa55word");
        // The flag is read here, in SetUp, so a derived fixture has to set it in its constructor.
        // Setting it in the test body would come too late, with the plain stream already mounted.
        if (m_bBackChannel)
            m_pRtsp->mountWithVoice("/Profile_1", sim::RtspServer::launch("h264", "pcmu", 10));
        else
            m_pRtsp->mount("/Profile_1", sim::RtspServer::launch("h264", "", 10));
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.user = "admin";
        stConfig.password = "Sim-Pa55word";
        stConfig.rtspPort = static_cast<std::uint16_t>(m_pRtsp->port());
        stConfig.search = true;
        stConfig.model.recordings = {{"Rec_A", "VideoSource_1", kBegin, kBegin + 600, {"Normal"}}};
        m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pCamera->running());
        tagTAVRINDeviceInfo stInfo{};
        // The login takes the port as a signed 16-bit number, so a port above 32767 turns negative
        // in the cast: 50000 becomes -15536. The sixteen bits stay the same.
        m_pvUser =
            TAVRIN_Login("127.0.0.1", static_cast<std::int16_t>(m_pCamera->port()), "admin", "Sim-Pa55word", &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
        // A keep-alive probe would take a spoiled reply that was meant for a call.
        ns_OstrelDEV::CKeepAlivePool::deleteKeepAliveDevice(m_pvUser);
        // Playback and download take the recording that the channel's last search found.
        tagTAVRINFindCond stCond{};
        stCond.dwChannelID = 1;
        // The window opens 60 seconds before the recording and closes a day after its start, so
        // the whole 600 seconds of it lie inside.
        stCond.beginTime = kBegin - 60;
        stCond.endTime = kBegin + 86400;
        ASSERT_TRUE(walk<tagTAVRINFindData>(TAVRIN_FindFile(m_pvUser, &stCond), TAVRIN_FindNextFile, TAVRIN_FindClose));
        // The mutator is attached only now, so the login and the search are answered unspoiled. It
        // is attached to the camera's ONVIF server alone; the RTSP server's traffic is neither
        // counted nor changed.
        m_oMutator.attach(m_pCamera->http());
    }
    void TearDown() override
    {
        m_pCamera->http().setReplyFilter({});
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    // Gives the first ten seconds of the recording on channel 1, well inside its 600. The playback
    // and the download share it, so both ask for the same stretch.
    static tagTAVRINPlayBackCond range()
    {
        tagTAVRINPlayBackCond stCond{};
        stCond.channelID = 1;
        stCond.beginTime = kBegin;
        stCond.endTime = kBegin + 10;
        stCond.linkMode = 1;
        return stCond;
    }

    static constexpr long long kBegin = 1796083260;
    bool m_bBackChannel = false; // whether the stream takes voice, with G.711 sound beside its video
    std::unique_ptr<sim::RtspServer> m_pRtsp;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    sim::CReplyMutator m_oMutator;
    void* m_pvUser = nullptr;
};

TEST_F(HostilePlay, LiveView)
{
    hostile::runRounds(m_oMutator, m_pvUser,
                       {{"TAVRIN_RealPlay",
                         [](void* pvUser) {
                             Guarded<tagTAVRINPreviewInfo> stPreview;
                             stPreview->dwChannelID = 1;
                             stPreview->dwLinkMode = 1;
                             stPreview->dwStreamMode = 2;
                             void* pvPlay = TAVRIN_RealPlay(pvUser, stPreview.get(), nullptr, nullptr);
                             // A view that did open is closed within the same call, so no round
                             // leaves a stream running for the next, and a view left open cannot
                             // use up a spoiled reply.
                             if (pvPlay)
                                 TAVRIN_StopRealPlay(pvPlay);
                             // The handle is turned into a status, so that the general rule
                             // applies: the view has to open unspoiled and must not open on a
                             // reply that was cut short.
                             return Outcome{stPreview.intact(), pvPlay ? TAVRIN_TRUE : TAVRIN_FALSE};
                         }}},
                       kRounds);
}

// The live view opens unspoiled; the controls then reach the device and channel of its handle.
TEST_F(HostilePlay, PtzOverAPlayHandle)
{
    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 1;
    stPreview.dwLinkMode = 1;
    stPreview.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stPreview, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    const auto control = [](const char* pszName, std::int32_t (*pfCall)(void*)) {
        return Operation{pszName, [pfCall](void* pvHandle) { return Outcome{true, pfCall(pvHandle)}; }};
    };
    // The play handle is passed in the place where the other tests pass the user's handle. It
    // stays open through all the rounds, so the replies that are counted and spoiled are those of
    // the controls and not those of opening the view.
    hostile::runRounds(m_oMutator, pvPlay,
                       {control("TAVRIN_PTZControl",
                                [](void* pvHandle) { return TAVRIN_PTZControl(pvHandle, TAVRIN_PTZ_LEFT_UP, 9); }),
                        control("TAVRIN_PTZControl stop",
                                [](void* pvHandle) { return TAVRIN_PTZControl(pvHandle, TAVRIN_PTZ_STOP_ALL, 0); }),
                        {"TAVRIN_PTZPreset",
                         [](void* pvHandle) {
                             // The buffer has eight bytes and "gate" takes five of them with its
                             // zero. The name is handed over as writable memory, and the guards
                             // show whether the call wrote before or behind it.
                             GuardedBuffer stName(8);
                             std::strcpy(static_cast<char*>(stName.record()), "gate");
                             const std::int32_t iReturned = TAVRIN_PTZPreset(pvHandle, TAVRIN_PTZ_PRESET_SET,
                                                                             static_cast<char*>(stName.record()), 7);
                             return Outcome{stName.intact(), iReturned};
                         }},
                        control("TAVRIN_PTZHomePosition",
                                [](void* pvHandle) { return TAVRIN_PTZHomePosition(pvHandle, TAVRIN_PTZ_HOME_GOTO); }),
                        {"TAVRIN_PTZCruise",
                         [](void* pvHandle) {
                             Guarded<tagTAVRINCruiseInfo> stCruise;
                             std::strcpy(stCruise->szCruiseName, "round");
                             // One point is announced and one is filled in on the next line; the
                             // two have to agree.
                             stCruise->iPointNum = 1;
                             stCruise->astCruisePoint[0] = {7, 500, 0, 0};
                             const std::int32_t iReturned =
                                 TAVRIN_PTZCruise(pvHandle, TAVRIN_PTZ_CRUISE_CREATE, stCruise.get());
                             return Outcome{stCruise.intact(), iReturned};
                         }}},
                       kRounds);
    // After all the spoiled controls the view itself still has to close properly, which shows that
    // its handle outlived them.
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
}

/** The same camera, whose stream has a back channel for voice. */
class HostileVoice : public HostilePlay {
protected:
    // The constructor runs before SetUp, so the base class finds the flag set when it chooses how
    // to mount the stream.
    HostileVoice() { m_bBackChannel = true; }
};

// Each start reads the channel's stream address, spoiled, and opens the stream with its back channel.
TEST_F(HostileVoice, TalkInputAndBroadcastStarts)
{
    const auto voice = [](const char* pszName, std::function<void*(void*)> fnStart, std::int32_t (*pfStop)(void*)) {
        return Operation{pszName, [=](void* pvUser) {
                             void* pvVoice = fnStart(pvUser);
                             if (pvVoice) {
                                 // A voice that started has to stop cleanly even in a spoiled
                                 // round, so this is checked directly and not through the outcome.
                                 // Each start is stopped before the next operation begins, so the
                                 // three kinds never hold the channel at the same time.
                                 EXPECT_EQ(pfStop(pvVoice), TAVRIN_TRUE) << pszName;
                             }
                             return Outcome{true, pvVoice ? TAVRIN_TRUE : TAVRIN_FALSE};
                         }};
    };
    hostile::runRounds(
        m_oMutator, m_pvUser,
        {voice(
             "TAVRIN_StartVoiceCom", [](void* pvUser) { return TAVRIN_StartVoiceCom(pvUser, 1, nullptr, nullptr); },
             TAVRIN_StopVoiceCom),
         voice(
             "TAVRIN_StartInputVoiceSrv", [](void* pvUser) { return TAVRIN_StartInputVoiceSrv(pvUser, 1); },
             TAVRIN_StopInputVoiceSrv),
         voice(
             "TAVRIN_StartVoiceBroadcast", [](void* pvUser) { return TAVRIN_StartVoiceBroadcast(pvUser, 1); },
             TAVRIN_StopVoiceBroadcast)},
        // Each reads one reply: twelve rounds give it every kind twice.
        2 * sim::kMutations);
}

// The server serves no recording: these start from the replay address and fail at the stream, whatever it says.
TEST_F(HostilePlay, PlaybackAndDownload)
{
    const std::string strFile = (std::filesystem::temp_directory_path() /
                                 ("tavrin-hostile-" + std::to_string(static_cast<long>(::getpid())) + ".mp4"))
                                    .string();
    hostile::runRounds(m_oMutator, m_pvUser,
                       {{"TAVRIN_PlayBackByTime",
                         [](void* pvUser) {
                             Guarded<tagTAVRINPlayBackCond> stCond;
                             *stCond.get() = range();
                             // The handle is used only to stop what was started. Whether one is
                             // returned is not judged, since no recording can be played here, so
                             // the outcome holds nothing but the guards of the condition.
                             void* pvPlay = TAVRIN_PlayBackByTime(pvUser, stCond.get());
                             if (pvPlay)
                                 TAVRIN_StopPlayBack(pvPlay);
                             return stCond.intact();
                         }},
                        {"TAVRIN_GetFileByTime",
                         [strFile](void* pvUser) {
                             Guarded<tagTAVRINPlayBackCond> stCond;
                             *stCond.get() = range();
                             // The same file name is used in each round, and a download that did
                             // start is stopped before the call returns, so two rounds never write
                             // to it at once.
                             void* pvFile = TAVRIN_GetFileByTime(pvUser, stCond.get(), strFile.c_str(), 0);
                             if (pvFile)
                                 TAVRIN_StopGetFile(pvFile);
                             return stCond.intact();
                         }}},
                       kRounds);
    // No download need have created the file. Removing a path that does not exist is no error for
    // std::filesystem::remove, which then just returns false.
    std::filesystem::remove(strFile);
}

} // namespace
