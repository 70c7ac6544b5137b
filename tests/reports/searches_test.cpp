// Log, stored-alarm, snapshot and passenger-flow searches through their find functions, and the snapshot download,
// against the simulated HYLA device.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

#include "base/text_copy.h"
#include "hyla_fixture.h"
#include "simulator/hyla_table.h"

using namespace hyla_test;
using session_test::kCamera;
using session_test::kRecorder;

namespace {

nlohmann::json logEntry(const char* pszMain, const char* pszSub, int iID)
{
    return {{"Time", 1700000000 + iID}, {"MainType", pszMain}, {"SubType", pszSub}, {"ID", iID},
            {"LoginName", "admin"},     {"IP", "10.0.0.9"}};
}

std::string fileText(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TEST_F(HylaDeviceTest, LogSearchSendsTheTypeNamesAndSkipsUnknownEntries)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    answer("POST", "System/Logs",
           {{"Num", 3},
            {"Logs",
             {logEntry("Alarm", "InputAlarmOn", 1), logEntry("Debug", "InputAlarmOn", 2),
              logEntry("Operation", "RebuildRAID", 3)}}});
    tagTAVRINLogFindCond stCond{1, 356, -1, 1700003600, 50, 100};
    void* pvHandle = TAVRIN_FindLogInfoList(handle(), &stCond);
    ASSERT_NE(pvHandle, nullptr);
    const nlohmann::json body = nlohmann::json::parse(lastBody());
    EXPECT_EQ(body["Num"], 4);
    EXPECT_EQ(body["QueryInfos"][0]["QryData"], "-1");
    EXPECT_EQ(body["QueryInfos"][2]["QryData"], "Alarm");
    EXPECT_EQ(body["QueryInfos"][3]["QryData"], "InputAlarmOn");
    EXPECT_EQ(body["Limit"], 50);
    EXPECT_EQ(body["Offset"], 100);

    tagTAVRINOptLogInfo stLog;
    std::memset(&stLog, 0xFF, sizeof stLog);
    ASSERT_EQ(TAVRIN_FindNextLogInfo(pvHandle, &stLog), TAVRIN_TRUE);
    EXPECT_EQ(stLog.iMainType, TAVRIN_LOG_ALARM);
    EXPECT_EQ(stLog.iSubType, 356);
    EXPECT_STREQ(stLog.szIP, "10.0.0.9");
    EXPECT_EQ(stLog.byRes[0], 0xFF) << "the reserved bytes are the application's";
    ASSERT_EQ(TAVRIN_FindNextLogInfo(pvHandle, &stLog), TAVRIN_TRUE);
    EXPECT_EQ(stLog.iSubType, 314) << "a name of two codes reads as the first";
    EXPECT_EQ(stLog.iID, 3);
    EXPECT_EQ(TAVRIN_FindNextLogInfo(pvHandle, &stLog), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 41);

    // Another family's close leaves the list; its own close frees it, and again succeeds.
    EXPECT_EQ(TAVRIN_FindCloseAlarmInfo(pvHandle), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 4);
    EXPECT_EQ(TAVRIN_FindNextLogInfo(pvHandle, &stLog), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 41) << "the list survived";
    EXPECT_EQ(TAVRIN_FindCloseLogInfo(pvHandle), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindCloseLogInfo(pvHandle), TAVRIN_TRUE);
}

TEST_F(HylaDeviceTest, LogSearchFailures)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    struct Case {
        int iMain;
        int iSub;
        nlohmann::json data;
        int iCode;
        bool bSent;
    };
    const Case astCases[] = {
        {5, 257, nlohmann::json::object(), 5, false},
        {0, 526, nlohmann::json::object(), 5, false},
        {0, 257, {{"Num", 0}, {"Logs", {logEntry("Alarm", "AllTypes", 1)}}}, 41, true},
        {0, 257, {{"Num", 2}}, 40, true},
    };
    for (const Case& stCase : astCases) {
        m_pHyla->server().clearRequests();
        answer("POST", "System/Logs", stCase.data);
        tagTAVRINLogFindCond stCond{stCase.iMain, stCase.iSub, 0, 10, 10, 0};
        EXPECT_EQ(TAVRIN_FindLogInfoList(handle(), &stCond), nullptr) << stCase.iMain << "/" << stCase.iSub;
        EXPECT_EQ(TAVRIN_GetLastError(), stCase.iCode) << stCase.iMain << "/" << stCase.iSub;
        EXPECT_EQ(!seen().empty(), stCase.bSent) << stCase.iMain << "/" << stCase.iSub;
    }
}

TEST_F(HylaDeviceTest, AlarmSearchSkipsAnEntryOfUnknownType)
{
    start(sim::DeviceKind::Camera, kCamera);
    answer("GET", "Channel/2/Alarm/Query",
           {{"Nums", 4},
            {"AlarmInfoList",
             {{{"Time", 1}, {"Type", "MotionAlarmOn"}},
              {{"Time", 2}, {"Type", "GatherOn"}},
              {{"Time", 3}, {"Type", "NoSuchAlarm"}},
              {{"Time", 4}, {"Type", "DeviceOnline"}}}}});
    tagTAVRINAlarmFindConds stCond{3, 0, 100};
    void* pvHandle = TAVRIN_FindAlarmInfoList(handle(), &stCond);
    ASSERT_NE(pvHandle, nullptr);
    EXPECT_EQ(m_pHyla->server().requests().back().target, "/HYLA/V1.0/Channel/2/Alarm/Query?Begin=0&End=100");
    int aiTypes[3] = {};
    for (int& iType : aiTypes) {
        tagTAVRINFindAlarmInfo stAlarm{};
        ASSERT_EQ(TAVRIN_FindNextAlarmInfo(pvHandle, &stAlarm), TAVRIN_TRUE);
        iType = stAlarm.iAlarmType;
    }
    EXPECT_EQ(aiTypes[0], TAVRIN_ALARM_MOTION_ON);
    EXPECT_EQ(aiTypes[1], TAVRIN_ALARM_GATHER_ON);
    EXPECT_EQ(aiTypes[2], TAVRIN_ALARM_DEVICE_ONLINE);
    tagTAVRINFindAlarmInfo stAlarm{};
    EXPECT_EQ(TAVRIN_FindNextAlarmInfo(pvHandle, &stAlarm), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_FindCloseAlarmInfo(pvHandle), TAVRIN_TRUE);
}

// Every name of the device's tables, read back as its code and sent for it, so that a misspelt name is seen.
TEST_F(HylaDeviceTest, EveryLogTypeAndStoredAlarmTypeReadsAsItsCodeAndIsSentByIt)
{
    start(sim::DeviceKind::Camera, kCamera);
    const auto vecMain = sim::hylaNames("LogMainTypes");
    const auto vecSub = sim::hylaNames("LogSubTypes");
    ASSERT_FALSE(vecMain.empty());
    ASSERT_FALSE(vecSub.empty());
    const auto firstCode = [](const std::vector<std::pair<int, std::string>>& vecNames, const std::string& strName) {
        for (const auto& [iCode, strKnown] : vecNames)
            if (strKnown == strName)
                return iCode; // a name of two codes reads as the first
        return -1;
    };

    nlohmann::json logs = nlohmann::json::array();
    for (std::size_t i = 0; i < vecSub.size(); ++i)
        logs.push_back(
            logEntry(vecMain[i % vecMain.size()].second.c_str(), vecSub[i].second.c_str(), static_cast<int>(i)));
    answer("POST", "System/Logs", {{"Num", logs.size()}, {"Logs", logs}});
    tagTAVRINLogFindCond stAll{0, 257, 0, 10, static_cast<int>(logs.size()), 0};
    void* pvHandle = TAVRIN_FindLogInfoList(handle(), &stAll);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    for (std::size_t i = 0; i < vecSub.size(); ++i) {
        tagTAVRINOptLogInfo stLog{};
        ASSERT_EQ(TAVRIN_FindNextLogInfo(pvHandle, &stLog), TAVRIN_TRUE) << vecSub[i].second;
        EXPECT_EQ(stLog.iMainType, vecMain[i % vecMain.size()].first) << vecMain[i % vecMain.size()].second;
        EXPECT_EQ(stLog.iSubType, firstCode(vecSub, vecSub[i].second)) << vecSub[i].second;
    }
    EXPECT_EQ(TAVRIN_FindCloseLogInfo(pvHandle), TAVRIN_TRUE);

    for (std::size_t i = 0; i < vecSub.size(); ++i) {
        const auto& [iMain, strMain] = vecMain[i % vecMain.size()];
        tagTAVRINLogFindCond stCond{iMain, vecSub[i].first, 0, 10, 10, 0};
        pvHandle = TAVRIN_FindLogInfoList(handle(), &stCond);
        ASSERT_NE(pvHandle, nullptr) << vecSub[i].second;
        EXPECT_EQ(TAVRIN_FindCloseLogInfo(pvHandle), TAVRIN_TRUE);
        const nlohmann::json query = nlohmann::json::parse(lastBody())["QueryInfos"];
        EXPECT_EQ(query[2]["QryData"], strMain);
        EXPECT_EQ(query[3]["QryData"], vecSub[i].second);
    }

    const auto vecStored = sim::hylaNames("StoredAlarmTypes");
    ASSERT_FALSE(vecStored.empty());
    nlohmann::json alarms = nlohmann::json::array();
    for (const auto& stType : vecStored)
        alarms.push_back({{"Time", stType.first}, {"Type", stType.second}});
    answer("GET", "Channel/2/Alarm/Query", {{"Nums", alarms.size()}, {"AlarmInfoList", alarms}});
    tagTAVRINAlarmFindConds stAlarms{3, 0, 100};
    pvHandle = TAVRIN_FindAlarmInfoList(handle(), &stAlarms);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    for (const auto& [iCode, strName] : vecStored) {
        tagTAVRINFindAlarmInfo stAlarm{};
        ASSERT_EQ(TAVRIN_FindNextAlarmInfo(pvHandle, &stAlarm), TAVRIN_TRUE) << strName;
        EXPECT_EQ(stAlarm.iAlarmType, iCode) << strName;
    }
    EXPECT_EQ(TAVRIN_FindCloseAlarmInfo(pvHandle), TAVRIN_TRUE);
}

TEST_F(HylaDeviceTest, AnOpenHandleIsUnknownAfterLogoutAlsoWhileItIsRead)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    nlohmann::json logs = nlohmann::json::array();
    for (int i = 0; i < 200; ++i)
        logs.push_back(logEntry("Alarm", "MotionAlarmOn", i));
    answer("POST", "System/Logs", {{"Num", 200}, {"Logs", logs}});
    tagTAVRINLogFindCond stCond{0, 257, 0, 10, 200, 0};
    void* pvHandle = TAVRIN_FindLogInfoList(handle(), &stCond);
    ASSERT_NE(pvHandle, nullptr);

    std::atomic<bool> bEnded{false};
    std::thread reader([&] {
        tagTAVRINOptLogInfo stLog{};
        while (TAVRIN_FindNextLogInfo(pvHandle, &stLog) == TAVRIN_TRUE) {
        }
        bEnded = true;
    });
    EXPECT_EQ(TAVRIN_Logout(handle()), TAVRIN_TRUE);
    reader.join();
    EXPECT_TRUE(bEnded);
    tagTAVRINOptLogInfo stLog{};
    EXPECT_EQ(TAVRIN_FindNextLogInfo(pvHandle, &stLog), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 253);
}

TEST_F(HylaDeviceTest, SnapshotFoundAndSavedToAFileAndToMemory)
{
    start(sim::DeviceKind::Camera, kCamera);
    const std::string strPicture("\xFF\xD8\x00\x01picture\x00\x00tail\xFF\xD9", 19);
    m_pHyla->server().setReply("GET", "/pic/1.jpg", {200, {{"Content-Type", "image/jpeg"}}, strPicture});
    answer("GET", "Channels/1/Alarm/SnapshotURL",
           {{"Num", 1}, {"PicInfos", {{{"URL", "http://192.0.2.7/pic/1.jpg"}, {"Name", "1.jpg"}, {"Size", 19}}}}});
    requireDigest();

    tagTAVRINAlarmSnapShotCond stCond{2, 1700000000, TAVRIN_SNAPSHOT_VIDEO_LOSS, 0};
    void* pvHandle = TAVRIN_FindAlarmSnapShotURL(handle(), &stCond);
    ASSERT_NE(pvHandle, nullptr);
    EXPECT_EQ(m_pHyla->server().requests().back().target,
              "/HYLA/V1.0/Channels/1/Alarm/SnapshotURL?Type=VideoLossAlarmOn&Time=1700000000");
    tagTAVRINAlarmSnapShotPicInfo stPicture{};
    ASSERT_EQ(TAVRIN_FindNextAlarmSnapShotURL(pvHandle, &stPicture), TAVRIN_TRUE);
    EXPECT_STREQ(stPicture.szURL, "http://192.0.2.7/pic/1.jpg") << "a device logged in directly keeps its address";
    EXPECT_EQ(TAVRIN_FindCloseAlarmSnapShotURL(pvHandle), TAVRIN_TRUE);

    // The download goes to the login address whatever host the picture's address names.
    const std::string strBase = testing::TempDir() + "snapshot_" + std::to_string(::getpid());
    tagTAVRINSnapShotFileInfo stFile{};
    std::memcpy(stFile.szURL, stPicture.szURL, sizeof stFile.szURL);
    stFile.bSaveToFile = 1;
    copyText(stFile.szFilePath, strBase.c_str());
    ASSERT_EQ(TAVRIN_SaveSnapShotFile(handle(), &stFile), TAVRIN_TRUE);
    EXPECT_EQ(fileText(strBase + ".jpg"), strPicture);
    EXPECT_EQ(std::string(stFile.szURL), "http://127.0.0.1:" + std::to_string(m_pHyla->port()) + "/pic/1.jpg");
    std::remove((strBase + ".jpg").c_str());

    unsigned char aucBuffer[64];
    std::memset(aucBuffer, 0x5A, sizeof aucBuffer);
    tagTAVRINSnapShotFileInfo stMemory{};
    std::memcpy(stMemory.szURL, stPicture.szURL, sizeof stMemory.szURL);
    stMemory.pBuffer = aucBuffer;
    stMemory.iBufferLen = 18;
    EXPECT_EQ(TAVRIN_SaveSnapShotFile(handle(), &stMemory), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 5) << "a picture that does not fit";
    EXPECT_EQ(aucBuffer[0], 0x5A) << "and the buffer untouched";
    stMemory.iBufferLen = sizeof aucBuffer;
    ASSERT_EQ(TAVRIN_SaveSnapShotFile(handle(), &stMemory), TAVRIN_TRUE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(aucBuffer), strPicture.size()), strPicture);
    EXPECT_EQ(aucBuffer[strPicture.size()], 0);
}

TEST_F(HylaDeviceTest, SnapshotDownloadRefusals)
{
    start(sim::DeviceKind::Camera, kCamera);
    unsigned char aucBuffer[16] = {};
    const char* const apszRefused[] = {"ftp://192.0.2.7/pic", "file:///etc/passwd", "http://192.0.2.7/a\r\nX: y",
                                       "htt://x/"};
    for (const char* pszUrl : apszRefused) {
        tagTAVRINSnapShotFileInfo stInfo{};
        copyText(stInfo.szURL, pszUrl);
        stInfo.pBuffer = aucBuffer;
        stInfo.iBufferLen = sizeof aucBuffer;
        EXPECT_EQ(TAVRIN_SaveSnapShotFile(handle(), &stInfo), TAVRIN_FALSE) << pszUrl;
        EXPECT_EQ(TAVRIN_GetLastError(), 5) << pszUrl;
    }
    EXPECT_TRUE(seen().empty());

    tagTAVRINSnapShotFileInfo stInfo{};
    copyText(stInfo.szURL, "HTTP://192.0.2.7/missing.jpg");
    stInfo.pBuffer = aucBuffer;
    stInfo.iBufferLen = sizeof aucBuffer;
    EXPECT_EQ(TAVRIN_SaveSnapShotFile(handle(), &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1) << "a 404";

    // Into a file: a 404 writes nothing and leaves what the file held.
    const std::string strBase = testing::TempDir() + "snapshot_missing_" + std::to_string(::getpid());
    {
        std::FILE* pFile = std::fopen((strBase + ".jpg").c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        std::fputs("old picture", pFile);
        std::fclose(pFile);
    }
    tagTAVRINSnapShotFileInfo stFile{};
    copyText(stFile.szURL, "HTTP://192.0.2.7/missing.jpg");
    stFile.bSaveToFile = 1;
    copyText(stFile.szFilePath, strBase.c_str());
    EXPECT_EQ(TAVRIN_SaveSnapShotFile(handle(), &stFile), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1) << "a 404 into a file";
    EXPECT_EQ(fileText(strBase + ".jpg"), "old picture");
    std::remove((strBase + ".jpg").c_str());

    tagTAVRINAlarmSnapShotCond stCond{1, 0, 4, 0};
    EXPECT_EQ(TAVRIN_FindAlarmSnapShotURL(handle(), &stCond), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 5);
    EXPECT_EQ(seen().size(), 2U) << "a type without a name sends nothing";
}

TEST_F(HylaDeviceTest, StatisticSearchFromStartToStop)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    const std::string strBase = "Channels/Smart/PassengerFlowStatistics";
    answer("PUT", strBase + "/CustomTimeStart", {{"SearchID", 17}});
    answer("GET", strBase + "/Progress", {{"Percent", 100}});
    nlohmann::json counts = nlohmann::json::array();
    for (int i = 0; i < 70; ++i)
        counts.push_back(i + 1);
    answer("GET", strBase,
           {{"Num", 1}, {"PassengerFlowInfos", {{{"ID", 4}, {"TimeSection", 2}, {"EnterCountList", counts}}}}});
    answer("PUT", strBase + "/Stop", nlohmann::json::object());

    tagTAVRINTrafficStatisticsID astIDs[2] = {{5, {9, 9, 9, 9}}, {7, {}}};
    tagTAVRINTrafficStatisticsCondEx stCond{2, astIDs, 1, 0, 100, 200};
    std::uint32_t uiSearchID = 0;
    ASSERT_EQ(TAVRIN_StartTrafficStatisticEx(handle(), &stCond, &uiSearchID), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(), R"({"Num":2,"IDs":[5,7],"StatisticsType":1,"StatisticsUnit":0,"Begin":100,"End":200})");
    EXPECT_EQ(uiSearchID, 17U);
    std::uint32_t uiProgress = 0;
    ASSERT_EQ(TAVRIN_GetTrafficStatisticProgressEx(handle(), uiSearchID, &uiProgress), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().query, "SearchID=17");
    EXPECT_EQ(uiProgress, 100U);

    void* pvHandle = TAVRIN_FindTrafficStatisticInfoListEx(handle(), uiSearchID);
    ASSERT_NE(pvHandle, nullptr);
    tagTAVRINTrafficStatisticsInfoEx stInfo;
    std::memset(&stInfo, 0xFF, sizeof stInfo);
    ASSERT_EQ(TAVRIN_FindNextTrafficStatisticInfoEx(pvHandle, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.iChannelID, 4);
    EXPECT_EQ(stInfo.audwEnterCount[59], 60U) << "60 of 70 counts";
    EXPECT_EQ(stInfo.audwExitCount[0], 0U);
    EXPECT_EQ(TAVRIN_FindCloseTrafficStatisticInfoEx(pvHandle), TAVRIN_TRUE);

    ASSERT_EQ(TAVRIN_StopTrafficStatisticEx(handle(), uiSearchID), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(), R"({"SearchID":17})");

    stCond.iChannelNum = -1;
    EXPECT_EQ(TAVRIN_StartTrafficStatisticEx(handle(), &stCond, &uiSearchID), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 5);
    stCond.iChannelNum = 1;
    stCond.pChannelIDs = nullptr;
    EXPECT_EQ(TAVRIN_StartTrafficStatisticEx(handle(), &stCond, &uiSearchID), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 5);

    answer("GET", strBase, {{"Num", 3}, {"PassengerFlowInfos", {{{"ID", 1}}, {{"ID", 2}}}}});
    EXPECT_EQ(TAVRIN_FindTrafficStatisticInfoListEx(handle(), uiSearchID), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 40);
}

TEST_F(HylaDeviceTest, OneShotCountsFillOnlyTheRequestedPositions)
{
    start(sim::DeviceKind::Camera, kCamera);
    nlohmann::json enter = nlohmann::json::array();
    for (int i = 0; i < 70; ++i)
        enter.push_back(i + 1);
    answer("GET", "Channels/0/Smart/PassengerFlowStatistics", {{"EnterCount", enter}, {"ExitCount", {7, 8}}});

    tagTAVRINTrafficStatisticsCondSingleEx stSingle{1, 2, 0, -5, 200};
    tagTAVRINTrafficStatisticsDataeSingleEx stWide;
    std::memset(&stWide, 0x11, sizeof stWide);
    ASSERT_EQ(TAVRIN_GetTrafficStatisticSingle(handle(), &stSingle, &stWide), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().query, "StatisticsType=2&FormType=0&Begin=-5&End=200");
    EXPECT_EQ(stWide.iSize, 60);
    EXPECT_EQ(stWide.aiEnterCount[59], 60);
    EXPECT_EQ(stWide.aiExitCount[1], 8);
    EXPECT_EQ(stWide.aiExitCount[2], 0) << "positions the device left empty are cleared";

    tagTAVRINTrafficStatisticsCond stCond{1, 1, 0, 0, 0};
    tagTAVRINTrafficStatisticsData stData;
    std::memset(&stData, 0x11, sizeof stData);
    ASSERT_EQ(TAVRIN_GetTrafficStatistic(handle(), &stCond, &stData), TAVRIN_TRUE);
    EXPECT_EQ(stData.iSize, 31);
    EXPECT_EQ(stData.aiExitCount[30], 0);
    EXPECT_EQ(stData.aiEnterCount[0], 0x11111111) << "only the exit counts were asked for";

    answer("GET", "Channels/0/Smart/PassengerFlowStatistics", nullptr, 60010);
    EXPECT_EQ(TAVRIN_GetTrafficStatistic(handle(), &stCond, &stData), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
}
