// Week plans, recording schedules, quick searches and audio settings, written and read back through the exported
// functions against the simulated HYLA device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/text_copy.h"
#include "hyla_fixture.h"
#include "simulator/hyla_table.h"

using namespace hyla_test;
using session_test::kCamera;
using session_test::kRecorder;

namespace {

tagTAVRINPlanWeek samplePlan()
{
    tagTAVRINPlanWeek stPlan{};
    stPlan.udwDayNum = 2;
    for (std::uint32_t i = 0; i < 2; ++i) {
        stPlan.astDay[i].udwID = i + 1;
        stPlan.astDay[i].udwSectionNum = 2;
        copyText(stPlan.astDay[i].astTimeSection[0].szBegin, "00:00:00");
        copyText(stPlan.astDay[i].astTimeSection[0].szEnd, "08:30:00");
        copyText(stPlan.astDay[i].astTimeSection[1].szBegin, "18:00:00");
        copyText(stPlan.astDay[i].astTimeSection[1].szEnd, "23:59:59");
    }
    return stPlan;
}

tagTAVRINRecordPlanCfgInfo sampleSchedule()
{
    tagTAVRINRecordPlanCfgInfo stPlan{};
    stPlan.bEnabled = 1;
    stPlan.udwPreRecordTime = 5;
    stPlan.udwPostRecordTime = 30;
    stPlan.bWeekPlanEnabled = 1;
    stPlan.udwDayNum = 8;
    for (std::uint32_t i = 0; i < 8; ++i) {
        stPlan.astDay[i].udwID = i;
        stPlan.astDay[i].udwSectionNum = 1;
        copyText(stPlan.astDay[i].astTimeSection[0].szBegin, "01:00");
        copyText(stPlan.astDay[i].astTimeSection[0].szEnd, "02:00");
        stPlan.astDay[i].astTimeSection[0].udwArmingType = i % 3;
    }
    return stPlan;
}

} // namespace

TEST_F(HylaDeviceTest, PlansAndSchedulesReadBackAsWritten)
{
    start(sim::DeviceKind::Camera, kCamera);
    tagTAVRINPlanWeek stPlan = samplePlan();
    ASSERT_EQ(TAVRIN_SetChnWeekPlan(handle(), 1, TAVRIN_WEEK_PLAN_INTRUSION_ZONE, &stPlan), TAVRIN_TRUE);
    tagTAVRINPlanWeek stRead{};
    ASSERT_EQ(TAVRIN_GetChnWeekPlan(handle(), 1, TAVRIN_WEEK_PLAN_INTRUSION_ZONE, &stRead), TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stRead, &stPlan, sizeof stPlan), 0);

    tagTAVRINRecordPlanCfgInfo stSchedule = sampleSchedule();
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_RECORDPLANINFO, &stSchedule, sizeof stSchedule), TAVRIN_TRUE);
    tagTAVRINRecordPlanCfgInfo stScheduleRead{};
    std::uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_RECORDPLANINFO, &stScheduleRead, sizeof stScheduleRead,
                                  &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stScheduleRead, &stSchedule, sizeof stSchedule), 0);

    // A camera counts its channels from 0 for the plan, not for the schedule.
    const std::vector<sim::Request> vecRequests = m_pHyla->server().requests();
    ASSERT_EQ(vecRequests.size(), 4U);
    EXPECT_EQ(vecRequests[0].path, "/HYLA/V1.0/Channel/0/Plan/WeekPlan/IntrosionZone");
    EXPECT_EQ(vecRequests[2].path, "/HYLA/V1.0/Channels/1/Storage/Schedule/Record");
}

TEST_F(HylaDeviceTest, PlanBodiesCarryTheCountsButNoMoreEntriesThanTheRecordHolds)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    tagTAVRINPlanWeek stPlan = samplePlan();
    stPlan.udwDayNum = 9;
    stPlan.astDay[0].udwSectionNum = 6;
    ASSERT_EQ(TAVRIN_SetChnWeekPlan(handle(), 2, TAVRIN_WEEK_PLAN_SCENE_CHANGE, &stPlan), TAVRIN_TRUE);
    const nlohmann::json body = nlohmann::json::parse(lastBody());
    EXPECT_EQ(body["DayNum"], 9);
    EXPECT_EQ(body["Day"].size(), 7U);
    EXPECT_EQ(body["Day"][0]["SectionNum"], 6);
    EXPECT_EQ(body["Day"][0]["TimeSection"].size(), 4U);
    EXPECT_EQ(m_pHyla->server().requests().back().path, "/HYLA/V1.0/Channel/2/Plan/WeekPlan/ScenceChange");

    ASSERT_EQ(TAVRIN_SetChnWeekPlanStatus(handle(), 2, TAVRIN_WEEK_PLAN_MOTION_DETECT, 1), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(), R"({"Enable":1})");
    int32_t bStatus = 0;
    ASSERT_EQ(TAVRIN_GetChnWeekPlanStatus(handle(), 2, TAVRIN_WEEK_PLAN_MOTION_DETECT, &bStatus), TAVRIN_TRUE);
    EXPECT_EQ(bStatus, 1);
}

// Every event of the device's week plans, by the name of its path.
TEST_F(HylaDeviceTest, EveryWeekPlanEventReachesThePathOfItsName)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    const std::vector<std::pair<int, std::string>> vecEvents = sim::hylaNames("WeekPlanEvents");
    ASSERT_FALSE(vecEvents.empty());
    for (const auto& [iCode, strName] : vecEvents) {
        const auto enEvent = static_cast<tagTAVRINWeekPlanEvent>(iCode);
        ASSERT_EQ(TAVRIN_SetChnWeekPlanStatus(handle(), 2, enEvent, 1), TAVRIN_TRUE) << strName;
        EXPECT_EQ(m_pHyla->server().requests().back().path, "/HYLA/V1.0/Channel/2/Plan/WeekPlanStatus/" + strName);
        int32_t bStatus = 0;
        ASSERT_EQ(TAVRIN_GetChnWeekPlanStatus(handle(), 2, enEvent, &bStatus), TAVRIN_TRUE) << strName;
        EXPECT_EQ(bStatus, 1) << strName;
    }
}

TEST_F(HylaDeviceTest, PlanAndScheduleFailures)
{
    start(sim::DeviceKind::Camera, kCamera);
    tagTAVRINPlanWeek stPlan = samplePlan();
    EXPECT_EQ(TAVRIN_SetChnWeekPlan(handle(), 1, static_cast<tagTAVRINWeekPlanEvent>(23), &stPlan), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_TRUE(seen().empty()) << "an event without a plan sends nothing";

    answer("GET", "Channels/1/Storage/Schedule/Record",
           {{"Enabled", 1},
            {"RecordRule", {{"PreRecordTime", 3}}},
            {"WeekPlan", {{"Enabled", 1}, {"Days", nlohmann::json::array()}}}});
    tagTAVRINRecordPlanCfgInfo stSchedule{};
    std::uint32_t uiReturned = 0;
    EXPECT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_RECORDPLANINFO, &stSchedule, sizeof stSchedule, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 8) << "a week plan without its count";
    EXPECT_EQ(stSchedule.udwPreRecordTime, 3U) << "what was read before stays";

    answer("GET", "Channel/0/Plan/WeekPlan/MotionDetect", {{"DayNum", 1}});
    EXPECT_EQ(TAVRIN_GetChnWeekPlan(handle(), 1, TAVRIN_WEEK_PLAN_MOTION_DETECT, &stPlan), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 40);
}

TEST_F(HylaDeviceTest, QuickSearchOfSeveralChannels)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    nlohmann::json statuses = nlohmann::json::array();
    for (int i = 0; i < 35; ++i)
        statuses.push_back(100 + i);
    const char* pszPath = "Channels/Media/Video/Streams/Records/DailyDistribution";
    answer("PUT", pszPath, {{"Nums", 31}, {"DailyStatuses", statuses}});

    tagTAVRINChannels stChannels{};
    stChannels.udwNum = 2;
    stChannels.abyChannelIDs[0] = 1;
    stChannels.abyChannelIDs[1] = 3;
    tagTAVRINMonthInfo stMonth{2024, 5, 0};
    tagTAVRINMonthStatus stStatus{};
    ASSERT_EQ(TAVRIN_QuickSearchMultiChl(handle(), &stChannels, &stMonth, &stStatus), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(), R"({"ChannelIDs":[1,3],"year":2024,"Month":5,"Position":0})");
    EXPECT_EQ(stStatus.udwNum, 31U);
    EXPECT_EQ(stStatus.audwDayStatus[0], 100U);
    EXPECT_EQ(stStatus.audwDayStatus[30], 130U);

    answer("PUT", pszPath, {{"Nums", 3}});
    EXPECT_EQ(TAVRIN_QuickSearchMultiChl(handle(), &stChannels, &stMonth, &stStatus), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 40);

    const std::size_t uSent = seen().size();
    stChannels.udwNum = 257;
    EXPECT_EQ(TAVRIN_QuickSearchMultiChl(handle(), &stChannels, &stMonth, &stStatus), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 5);
    EXPECT_EQ(seen().size(), uSent) << "more channels than the record holds send nothing";
}

TEST_F(HylaDeviceTest, AudioInputSettingsReadBackAsWritten)
{
    start(sim::DeviceKind::Camera, kCamera);
    tagTAVRINAudioInputCfgInfo stInfo{};
    stInfo.bIsMute = 1;
    stInfo.udwEncodeFormat = 2;
    stInfo.udwSampleRate = 16000;
    stInfo.udwInputGain = 40;
    stInfo.bNoiseReduction = 1;
    stInfo.iAudioInputNum = 2;
    stInfo.astAudioInput[0] = {1, 1, 3, {}};
    stInfo.astAudioInput[1] = {2, 0, 4, {}};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 5, TAVRIN_SET_AUDIOIN_CFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    EXPECT_NE(lastBody().find('\n'), std::string::npos) << "the settings travel formatted";
    tagTAVRINAudioInputCfgInfo stRead{};
    std::uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_AUDIOIN_CFG, &stRead, sizeof stRead, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stRead, &stInfo, sizeof stInfo), 0);

    answer("GET", "Media/Audio/Input", {{"IsMute", 0}, {"AudioInputNum", 0}, {"SerialInputNum", 0}});
    EXPECT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_AUDIOIN_CFG, &stRead, sizeof stRead, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 40) << "no NoiseReduction";
}

TEST_F(HylaDeviceTest, SnifferListKeepsToItsEntries)
{
    start(sim::DeviceKind::Camera, kCamera);
    nlohmann::json results = nlohmann::json::array();
    for (int i = 0; i < 200; ++i)
        results.push_back({{"MAC", "00:11:22:33:44:" + std::to_string(i)}, {"MaxSig", -i}, {"MaxSigTime", "t"}});
    answer("GET", "Network/WiFiSniffer", {{"Nums", 200}, {"SnifferResults", results}});
    struct Guarded {
        tagTAVRINWiFiSnifferMacList stList;
        unsigned char aucGuard[64];
    } stGuarded;
    std::memset(&stGuarded, 0xA5, sizeof stGuarded);
    ASSERT_EQ(TAVRIN_GetWifiSnifferMacList(handle(), 7, &stGuarded.stList), TAVRIN_TRUE);
    EXPECT_EQ(stGuarded.stList.iNum, 128);
    EXPECT_STREQ(stGuarded.stList.astMacInfo[127].szMAC, "00:11:22:33:44:127");
    EXPECT_EQ(stGuarded.stList.astMacInfo[127].sMaxSig, -127);
    for (unsigned char c : stGuarded.aucGuard)
        ASSERT_EQ(c, 0xA5);
}

TEST_F(HylaDeviceTest, SmallReadersAndWriters)
{
    start(sim::DeviceKind::Camera, kCamera);
    // Audio capabilities: the channel goes unconverted, and the serial format count may carry a trailing blank.
    answer("GET", "Channels/1/Media/Audio/Capabilities",
           {{"AudioInNum", 1},
            {"AudioInModeInfoList", {{{"Channel", 1}, {"ModeNum", 10}, {"ModeList", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}}},
            {"AudioInEncodeFormatNum", 0},
            {"SerialInNum", 0},
            {"SerialInEncodeFormatNum ", 0}});
    tagTAVRINAudioCapInfo stCap{};
    stCap.iSerialInEncodeFormatNum = 9;
    ASSERT_EQ(TAVRIN_GetChnAudioCap(handle(), 1, &stCap), TAVRIN_TRUE);
    EXPECT_EQ(stCap.astAudioInModeInfo[0].udwModeNum, 10U);
    EXPECT_EQ(stCap.astAudioInModeInfo[0].audwModeList[7], 8U);
    EXPECT_EQ(stCap.iSerialInEncodeFormatNum, 0) << "read from the key with the blank";
    answer("GET", "Channels/1/Media/Audio/Capabilities", {{"AudioInNum", 2}});
    EXPECT_EQ(TAVRIN_GetChnAudioCap(handle(), 1, &stCap), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 40) << "a count without its list";

    // Decode statuses: at most three, on the camera's channel 0.
    answer("GET", "Channels/0/Media/Video/Streams/AudioDecodeStatuses",
           {{"Statuses",
             {{{"StreamID", 1}, {"IsDecodeAudio", 1}},
              {{"StreamID", 2}},
              {{"StreamID", 3}},
              {{"StreamID", 4}},
              {{"StreamID", 5}}}}});
    tagTAVRINAudioDecodeStatusList stStatuses{};
    ASSERT_EQ(TAVRIN_GetChnAudioDecodeStatus(handle(), 1, &stStatuses), TAVRIN_TRUE);
    EXPECT_EQ(stStatuses.iNum, 3);
    EXPECT_EQ(stStatuses.astStatus[0].bDecodeAudio, 1);
    answer("PUT", "Channels/0/Media/Video/Streams/AudioDecodeStatuses", nlohmann::json::object());
    stStatuses.iNum = 5;
    ASSERT_EQ(TAVRIN_SetChnAudioDecodeStatus(handle(), 1, &stStatuses), TAVRIN_TRUE);
    const nlohmann::json body = nlohmann::json::parse(lastBody());
    EXPECT_EQ(body["Nums"], 5);
    EXPECT_EQ(body["Statuses"].size(), 3U);

    // Position: a value missing from the reply keeps the application's.
    answer("GET", "Smart/Geolocation", {{"Latitude", "48.5"}});
    tagTAVRINGeolocationInfo stPlace{1.5F, 0.0F};
    ASSERT_EQ(TAVRIN_GetGeolocationInfo(handle(), 9, &stPlace), TAVRIN_TRUE);
    EXPECT_FLOAT_EQ(stPlace.fLongitude, 1.5F);
    EXPECT_FLOAT_EQ(stPlace.fLatitude, 48.5F);

    // Network diagnosis: all four values, numbers unsigned.
    answer("PUT", "System/NetworkTomography", nlohmann::json::object());
    tagTAVRINNetworkDiagnosis stDiagnosis{0xFFFFFFFFU, 4, 30, {}};
    copyText(stDiagnosis.szUrl, "http://192.0.2.1/");
    ASSERT_EQ(TAVRIN_SetNetworkDiagnosis(handle(), &stDiagnosis), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(), R"({"Size":4294967295,"Num":4,"Duration":30,"Url":"http://192.0.2.1/"})");

    // Quick search of one channel: the camera's channel 1 is the device's 0.
    answer("GET", "Channels/0/Media/Video/Streams/Records/DailyDistribution", {{"Nums", 2}, {"DailyStatuses", {1, 0}}});
    tagTAVRINMonthInfo stMonth{2024, 5, 0};
    tagTAVRINMonthStatus stMonthStatus{};
    stMonthStatus.audwDayStatus[2] = 77;
    ASSERT_EQ(TAVRIN_QuickSearch(handle(), 1, &stMonth, &stMonthStatus), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().query, "Year=2024&Month=5&Position=0");
    EXPECT_EQ(stMonthStatus.audwDayStatus[0], 1U);
    EXPECT_EQ(stMonthStatus.audwDayStatus[2], 77U) << "days the device leaves out keep their value";
}
