// Firmware upgrade, customisation file, channel permissions, diagnosis files, face galleries and what a HYLA device
// tells of its channels, through the exported functions against the simulated device.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session/device_fixture.h"
#include "simulator/hyla_table.h"

using namespace session_test;
using nlohmann::json;

namespace {

std::string readFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string writeFile(const std::string& strPath, std::size_t uiSize)
{
    std::string strBytes(uiSize, '\0');
    for (std::size_t i = 0; i < uiSize; ++i)
        strBytes[i] = static_cast<char>((i * 131 + 7) % 251);
    std::ofstream(strPath, std::ios::binary) << strBytes;
    return strBytes;
}

class MaintenanceTest : public SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Recorder, kRecorder); }

    sim::CHttpServer& hyla() { return m_pHyla->server(); }
    std::vector<sim::Request> hylaRequests(const std::string& strPath) const
    {
        std::vector<sim::Request> vecFound;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            if (stRequest.path == strPath)
                vecFound.push_back(stRequest);
        return vecFound;
    }
    /** The device asks for credentials, and only the login's satisfy it. */
    void requireLogin(const std::string& strPassword = {})
    {
        sim::AuthConfig stAuth;
        stAuth.user = m_pOnvif->config().user;
        stAuth.password = strPassword.empty() ? m_pOnvif->config().password : strPassword;
        stAuth.body = std::string(2000, 'e'); // an error page longer than a small buffer
        hyla().requireAuth(stAuth);
    }
};

constexpr char kChlUpload[] = "/HYLA/V1.0/Channels/System/UploadFirmware";

TEST_F(MaintenanceTest, AChannelUpgradeFallsBackToTheOtherTaskKeyAndReturnsTheTask)
{
    requireLogin();
    const std::string strImage = writeFile("fw.bin", 300000);
    hyla().setHandler("PUT", "/HYLA/V1.0/Channels/System/Upgrade", [](const sim::Request&) {
        return sim::hylaReply({{"UpgradeTaskID", "task-17"}});
    });
    hyla().setHandler("POST", kChlUpload, [](const sim::Request& stRequest) {
        // This device knows only the older key.
        return stRequest.query.rfind("UpdateTaskID=", 0) == 0 ? sim::hylaReply(json::object())
                                                              : sim::Reply{404, {}, "no such key"};
    });
    tagTAVRINUpgradeDevice stUpgrade{};
    stUpgrade.iUpgradeType = 3;
    stUpgrade.iChannelNum = 2;
    stUpgrade.aiChannelIDs[0] = 1;
    stUpgrade.aiChannelIDs[1] = 2;
    stUpgrade.aiChannelIDs[2] = 99; // past the count: never sent
    std::strcpy(stUpgrade.szFilePath, "fw.bin");
    char szTask[64] = "untouched";
    ASSERT_EQ(TAVRIN_UpgradeDevice(handle(), &stUpgrade, szTask), TAVRIN_TRUE);
    EXPECT_STREQ(szTask, "task-17");

    const std::vector<sim::Request> vecPut = hylaRequests("/HYLA/V1.0/Channels/System/Upgrade");
    ASSERT_FALSE(vecPut.empty());
    EXPECT_EQ(vecPut.back().body, R"({"Channels":[1,2],"UpgradeType":3})");
    std::vector<std::string> vecQueries;
    for (const sim::Request& stRequest : hylaRequests(kChlUpload))
        if (stRequest.hasHeader("Authorization"))
            vecQueries.push_back(stRequest.query);
    EXPECT_EQ(vecQueries, (std::vector<std::string>{"UpgradeTaskID=task-17", "UpdateTaskID=task-17"}));
    const sim::Request stLast = hylaRequests(kChlUpload).back();
    ASSERT_EQ(stLast.parts.size(), 1U);
    EXPECT_EQ(stLast.parts[0].name, "file");
    EXPECT_EQ(stLast.parts[0].fileName, "fw.bin");
    EXPECT_TRUE(stLast.parts[0].content == strImage);

    // Refused under both keys: the device's status is the result, and the task buffer stays.
    hyla().setHandler("POST", kChlUpload, [](const sim::Request&) { return sim::hylaReply(nullptr, 60001); });
    std::strcpy(szTask, "untouched");
    EXPECT_EQ(TAVRIN_UpgradeDevice(handle(), &stUpgrade, szTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60001);
    EXPECT_STREQ(szTask, "untouched");
}

TEST_F(MaintenanceTest, UploadsFailUnlessTheDeviceTookTheFile)
{
    hyla().setHandler("PUT", "/HYLA/V1.0/System/Upgrade",
                      [](const sim::Request&) { return sim::hylaReply(json::object()); });
    hyla().setHandler("POST", "/HYLA/V1.0/System/UploadFirmware", [](const sim::Request&) {
        return sim::Reply{200, {}, "stored"};
    });
    tagTAVRINUpgradeDevice stUpgrade{};
    stUpgrade.iUpgradeType = 3;
    std::strcpy(stUpgrade.szFilePath, "missing.bin");
    char szTask[64] = "untouched";
    EXPECT_EQ(TAVRIN_UpgradeDevice(handle(), &stUpgrade, szTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_TRUE(hylaRequests("/HYLA/V1.0/System/UploadFirmware").empty());

    // A plain 2xx reply counts as taken; the task buffer of the device form stays.
    writeFile("fw.bin", 1000);
    std::strcpy(stUpgrade.szFilePath, "fw.bin");
    EXPECT_EQ(TAVRIN_UpgradeDevice(handle(), &stUpgrade, szTask), TAVRIN_TRUE);
    EXPECT_STREQ(szTask, "untouched");

    // Credentials that the device refuses again.
    hyla().setHandler("POST", "/HYLA/V1.0/System/UploadFirmware", [](const sim::Request& stRequest) {
        return stRequest.hasHeader("Authorization") ? sim::Reply{401, {}, ""}
                                                    : sim::Reply{401, {{"WWW-Authenticate", "Basic realm=\"x\""}}, ""};
    });
    EXPECT_EQ(TAVRIN_UpgradeDevice(handle(), &stUpgrade, szTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_AUTHORIZED);
    hyla().setHandler("POST", "/HYLA/V1.0/System/UploadFirmware", [](const sim::Request&) {
        return sim::Reply{500, {}, "broken"};
    });
    EXPECT_EQ(TAVRIN_UpgradeDevice(handle(), &stUpgrade, szTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);

    stUpgrade.iChannelNum = 65;
    EXPECT_EQ(TAVRIN_UpgradeDevice(handle(), &stUpgrade, szTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(MaintenanceTest, TheCustomisationFileGoesWithItsMd5Text)
{
    requireLogin();
    hyla().setHandler("POST", "/HYLA/V1.0/System/Private/CustomizeCfg",
                      [](const sim::Request&) { return sim::hylaReply(json::object()); });
    const std::string strBytes = writeFile("custom.cfg", 5000);
    tagTAVRINCustomFileInfo stInfo{};
    std::strcpy(stInfo.szFilePath, "custom.cfg");
    std::strcpy(stInfo.szMd5Data, "d41d 8c&9");
    ASSERT_EQ(TAVRIN_UploadCustomFile(handle(), &stInfo), TAVRIN_TRUE);
    const sim::Request stLast = hylaRequests("/HYLA/V1.0/System/Private/CustomizeCfg").back();
    EXPECT_EQ(stLast.query, "Md5Data=d41d%208c%269");
    ASSERT_EQ(stLast.parts.size(), 1U);
    EXPECT_EQ(stLast.parts[0].name, "file");
    EXPECT_TRUE(stLast.parts[0].content == strBytes);
}

TEST_F(MaintenanceTest, CleaningTheConfigurationIsAnAuthenticatedPutWithoutABody)
{
    requireLogin();
    ASSERT_EQ(TAVRIN_CleanDevConfig(handle()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::vector<sim::Request> vecSent = hylaRequests("/HYLA/V1.0/System/Private/CleanInformation");
    ASSERT_FALSE(vecSent.empty());
    EXPECT_EQ(vecSent.back().method, "PUT");
    EXPECT_TRUE(vecSent.back().body.empty());
}

TEST_F(MaintenanceTest, TheDeviceTellsOfItsChannelsUpgradesAndSoundWithoutARouteOfTheTests)
{
    tagTAVRINChlDeviceInfo stChannel{};
    ASSERT_EQ(TAVRIN_GetDeviceChlInfo(handle(), 1, &stChannel), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_STREQ(stChannel.szDeviceModel, "IPC-200");
    EXPECT_STREQ(stChannel.szSerialNumber, "CAM1");
    EXPECT_EQ(TAVRIN_GetDeviceChlInfo(handle(), 7, &stChannel), TAVRIN_FALSE) << "no device behind channel 7";
    EXPECT_EQ(TAVRIN_GetLastError(), sim::kHylaNoSuchObject);

    tagTAVRINUpgradeInfo stUpgrade{};
    stUpgrade.bHasNewVersion = 5;
    ASSERT_EQ(TAVRIN_GetUpgradeInfo(handle(), 0, &stUpgrade), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(stUpgrade.bHasNewVersion, 0);
    void* lpFind = TAVRIN_FindUpgradeStatuses(handle());
    ASSERT_NE(lpFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINUpgradeStatus stStatus{};
    ASSERT_EQ(TAVRIN_FindNextUpgradeStatus(lpFind, &stStatus), TAVRIN_TRUE);
    EXPECT_EQ(stStatus.iChannelID, 1);
    ASSERT_EQ(TAVRIN_FindNextUpgradeStatus(lpFind, &stStatus), TAVRIN_TRUE);
    EXPECT_EQ(stStatus.iChannelID, 2);
    EXPECT_EQ(TAVRIN_FindNextUpgradeStatus(lpFind, &stStatus), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_FindCloseUpgradeStatuses(lpFind), TAVRIN_TRUE);

    tagTAVRINAudioDecodeStatusList stSound{};
    ASSERT_EQ(TAVRIN_GetChnAudioDecodeStatus(handle(), 1, &stSound), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(stSound.iNum, 2);
    EXPECT_EQ(stSound.astStatus[0].bDecodeAudio, 1);
    stSound.astStatus[1].bDecodeAudio = 1;
    ASSERT_EQ(TAVRIN_SetChnAudioDecodeStatus(handle(), 1, &stSound), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINAudioDecodeStatusList stRead{};
    ASSERT_EQ(TAVRIN_GetChnAudioDecodeStatus(handle(), 1, &stRead), TAVRIN_TRUE);
    EXPECT_EQ(stRead.astStatus[1].iStreamID, 2);
    EXPECT_EQ(stRead.astStatus[1].bDecodeAudio, 1) << "kept as written";
}

TEST_F(MaintenanceTest, UpgradeStatusesAreFoundByChannel)
{
    hyla().setHandler("GET", "/HYLA/V1.0/Channels/System/UpgradeStatuses", [](const sim::Request&) {
        // A status sent as text, off the device's own types, still reads.
        return sim::hylaOffTable(
            sim::hylaReply({{"UpgradeStatuses", json::array({{{"ID", 1}, {"Status", 1}, {"Percent", 100}},
                                                             {{"ID", 2}, {"Status", "3"}, {"Percent", 42}}})}}));
    });
    tagTAVRINUpgradeStatus stStatus{};
    std::memset(stStatus.byRes, 0x5a, sizeof stStatus.byRes);
    ASSERT_EQ(TAVRIN_GetUpgradeStatus(handle(), 2, &stStatus), TAVRIN_TRUE);
    EXPECT_EQ(stStatus.iChannelID, 2);
    EXPECT_EQ(stStatus.iStatus, 3);
    EXPECT_EQ(stStatus.iPercent, 42);
    stStatus.iPercent = -7;
    EXPECT_EQ(TAVRIN_GetUpgradeStatus(handle(), 9, &stStatus), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(stStatus.iPercent, -7);

    void* pFind = TAVRIN_FindUpgradeStatuses(handle());
    ASSERT_NE(pFind, nullptr);
    std::memset(stStatus.byRes, 0x5a, sizeof stStatus.byRes);
    ASSERT_EQ(TAVRIN_FindNextUpgradeStatus(pFind, &stStatus), TAVRIN_TRUE);
    EXPECT_EQ(stStatus.iChannelID, 1);
    EXPECT_EQ(stStatus.byRes[0], 0x5a);
    ASSERT_EQ(TAVRIN_FindNextUpgradeStatus(pFind, &stStatus), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindNextUpgradeStatus(pFind, &stStatus), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindCloseUpgradeStatuses(pFind), TAVRIN_TRUE);

    tagTAVRINUpgradeInfo stInfo{};
    EXPECT_EQ(TAVRIN_GetUpgradeInfo(handle(), 1, &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FUNCTION_UNAVAILABLE);
}

TEST_F(MaintenanceTest, PermissionsNameTheUserEncodedAndListTheChannels)
{
    hyla().setHandler("GET", "/HYLA/V1.0/System/Security/User/ChannelPermission", [](const sim::Request& stRequest) {
        if (stRequest.query != "UserName=a%20b%26c")
            return sim::hylaReply({{"Num", 0}});
        return sim::hylaReply({{"Num", 2},
                               {"ChannelPermissionList", json::array({{{"ID", 3}, {"Permission", 7}},
                                                                      {{"ID", 4}, {"Permission", 1}},
                                                                      {{"ID", 5}, {"Permission", 1}}})}});
    });
    void* pFind = TAVRIN_FindChnPermission(handle(), "a b&c");
    ASSERT_NE(pFind, nullptr);
    tagTAVRINChnPermissionInfo stInfo{};
    ASSERT_EQ(TAVRIN_FindNextChnPermission(pFind, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.iChannelID, 3);
    EXPECT_EQ(stInfo.iPermission, 7);
    ASSERT_EQ(TAVRIN_FindNextChnPermission(pFind, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.iChannelID, 4);
    EXPECT_EQ(TAVRIN_FindNextChnPermission(pFind, &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_FindCloseChnPermission(pFind), TAVRIN_TRUE);

    EXPECT_EQ(TAVRIN_FindChnPermission(handle(), "other"), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindChnPermission(handle(), nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(MaintenanceTest, ChannelDevicesAreListedToTheEnd)
{
    json aEntries = json::array();
    for (int i = 1; i <= 3; ++i)
        aEntries.push_back({{"ID", i}, {"DeviceModel", "IPC-" + std::to_string(i)}});
    m_pHyla->setData("Channels/System/DeviceInfos", {{"DeviceInfos", aEntries}});
    void* pFind = TAVRIN_FindDeviceChlList(handle());
    ASSERT_NE(pFind, nullptr);
    tagTAVRINChlDeviceInfo stInfo{};
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(TAVRIN_FindNextDeviceChlInfo(pFind, &stInfo), TAVRIN_TRUE);
        EXPECT_EQ(stInfo.iChannelID, i);
    }
    EXPECT_EQ(TAVRIN_FindNextDeviceChlInfo(pFind, &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindCloseDeviceChlList(pFind), TAVRIN_TRUE);

    m_pHyla->setData("Channels/System/DeviceInfos", {{"DeviceInfos", json::array()}});
    EXPECT_EQ(TAVRIN_FindDeviceChlList(handle()), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(MaintenanceTest, DiagnosisFilesAreListedLocatedAndDownloaded)
{
    requireLogin();
    const std::string strArchive = writeFile("source.tgz", 200000);
    hyla().setHandler("GET", "/HYLA/V1.0/System/Diagnosis/Infos", [](const sim::Request& stRequest) {
        if (stRequest.query != "Begin=100&End=200")
            return sim::hylaReply({{"Num", 0}, {"DiagnosisInfoList", json::array()}});
        return sim::hylaReply({{"Num", 5},
                               {"DiagnosisInfoList",
                                json::array({{{"Time", 150}, {"FileName", std::string(70, 'n')}, {"Size", 200000}}})}});
    });
    hyla().setHandler("GET", "/HYLA/V1.0/System/Diagnosis/PackStatus", [](const sim::Request& stRequest) {
        return sim::hylaReply({{"Status", stRequest.query == "FilePath=/diag/a%26b" ? 2 : 9}});
    });
    hyla().setHandler("GET", "/HYLA/V1.0/System/Diagnosis/FileURL", [](const sim::Request& stRequest) {
        return sim::hylaReply({{"Url", stRequest.query.empty() ? "/files/current.tgz" : "/files/" + stRequest.query}});
    });
    hyla().setHandler("GET", "/files/diag.tgz", [strArchive](const sim::Request&) {
        return sim::Reply{200, {}, strArchive};
    });

    int32_t iCount = -1;
    void* pFind = TAVRIN_FindSysDiagnosisInfoList(handle(), 100, 200, &iCount);
    ASSERT_NE(pFind, nullptr);
    EXPECT_EQ(iCount, 5);
    tagTAVRINDiagnosisInfo stInfo;
    std::memset(&stInfo, 'x', sizeof stInfo);
    ASSERT_EQ(TAVRIN_FindNextDiagnosisInfo(pFind, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.iTime, 150);
    EXPECT_EQ(stInfo.iFileSize, 200000);
    EXPECT_EQ(std::string(stInfo.szFileName, 63), std::string(63, 'n'));
    EXPECT_EQ(stInfo.szFileName[63], 'x');
    EXPECT_EQ(TAVRIN_FindCloseDiagnosisInfo(pFind), TAVRIN_TRUE);
    char szClosed[96];
    std::snprintf(szClosed, sizeof szClosed, "TAVRIN_FindCloseDiagnosisInfo succeed, find handle : %p", pFind);
    EXPECT_TRUE(m_oLog.has(szClosed));
    EXPECT_EQ(TAVRIN_FindSysDiagnosisInfoList(handle(), 1, 2, &iCount), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);

    int32_t iStatus = 0;
    ASSERT_EQ(TAVRIN_QueryPackStatus(handle(), "/diag/a&b", &iStatus), TAVRIN_TRUE);
    EXPECT_EQ(iStatus, 2);
    tagTAVRINDiagnosisInfoURL stUrl{};
    ASSERT_EQ(TAVRIN_GetSysDiagnosisFileUrl(handle(), nullptr, &stUrl), TAVRIN_TRUE);
    EXPECT_STREQ(stUrl.szUrl, "/files/current.tgz");
    ASSERT_EQ(TAVRIN_GetSysDiagnosisFileUrl(handle(), "a&b", &stUrl), TAVRIN_TRUE);
    EXPECT_STREQ(stUrl.szUrl, "/files/FileName=a%26b");

    // Into a new directory, under the name with ".tgz".
    tagTAVRINDownDiagnosisFileInfo stDownload{};
    std::strcpy(stDownload.szDeviceFilePath, "/files/diag.tgz");
    stDownload.bSaveToFile = 1;
    std::strcpy(stDownload.szFilePath, "new/dir/diag");
    ASSERT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_TRUE);
    EXPECT_TRUE(readFile("new/dir/diag.tgz") == strArchive);

    // Into memory: exactly the body's length fits, one byte less changes nothing.
    std::vector<char> vecBuffer(strArchive.size(), 'z');
    stDownload.bSaveToFile = 0;
    stDownload.pBuffer = vecBuffer.data();
    stDownload.iBufferLen = static_cast<int32_t>(vecBuffer.size() - 1);
    EXPECT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(stDownload.iBufferLen, static_cast<int32_t>(vecBuffer.size() - 1));
    EXPECT_EQ(vecBuffer[0], 'z');
    stDownload.iBufferLen = static_cast<int32_t>(vecBuffer.size());
    ASSERT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_TRUE);
    EXPECT_EQ(stDownload.iBufferLen, static_cast<int32_t>(strArchive.size()));
    EXPECT_TRUE(std::string(vecBuffer.begin(), vecBuffer.end()) == strArchive);

    // A buffer smaller than the device's error page still takes a short file after the challenge.
    hyla().setHandler("GET", "/files/small.txt", [](const sim::Request&) { return sim::Reply{200, {}, "tiny"}; });
    char acSmall[8] = {};
    std::strcpy(stDownload.szDeviceFilePath, "/files/small.txt");
    stDownload.pBuffer = acSmall;
    stDownload.iBufferLen = sizeof acSmall;
    ASSERT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_TRUE);
    EXPECT_EQ(stDownload.iBufferLen, 4);
    EXPECT_STREQ(acSmall, "tiny");
}

TEST_F(MaintenanceTest, AFailedDownloadLeavesTheFilesAsTheyWere)
{
    hyla().setHandler("GET", "/files/gone.tgz", [](const sim::Request&) { return sim::Reply{404, {}, "gone"}; });
    std::filesystem::create_directory("keep-download");
    std::ofstream("keep-download/old.tgz") << "old";
    tagTAVRINDownDiagnosisFileInfo stDownload{};
    std::strcpy(stDownload.szDeviceFilePath, "/files/gone.tgz");
    stDownload.bSaveToFile = 1;
    std::strcpy(stDownload.szFilePath, "keep-download/old");
    EXPECT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(readFile("keep-download/old.tgz"), "old");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator("keep-download"), std::filesystem::directory_iterator()), 1);

    char acBuffer[16] = "untouched";
    stDownload.bSaveToFile = 0;
    stDownload.pBuffer = acBuffer;
    stDownload.iBufferLen = sizeof acBuffer;
    requireLogin("another password");
    std::strcpy(stDownload.szDeviceFilePath, "/files/x.tgz");
    EXPECT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_AUTHORIZED);
    EXPECT_STREQ(acBuffer, "untouched");
    EXPECT_EQ(stDownload.iBufferLen, 16);

    // A path that would name another host, or add a header line, is refused unsent.
    hyla().clearRequests();
    for (const char* pszPath : {"@x/y", "/a\r\nX-Evil: 1", ""}) {
        std::strcpy(stDownload.szDeviceFilePath, pszPath);
        EXPECT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_FALSE) << pszPath;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(hyla().requests().empty());
}

TEST_F(MaintenanceTest, AFaceGalleryIsUploadedListedAndDeleted)
{
    requireLogin();
    const std::string strMd5 = "0123456789abcdef0123456789abcdef";
    std::atomic<bool> bStored{false};
    hyla().setHandler("POST", "/HYLA/V1.0/Channels/0/Smart/FaceRecognition/FeatureGalleyFile",
                      [&](const sim::Request& stRequest) {
                          bStored = stRequest.parts.size() == 1 && stRequest.parts[0].name == "filename";
                          return sim::hylaReply(json::object());
                      });
    hyla().setHandler("DELETE", "/HYLA/V1.0/Channels/0/Smart/FaceRecognition/FeatureGalleyFile",
                      [&](const sim::Request&) {
                          bStored = false;
                          return sim::hylaReply(json::object());
                      });
    hyla().setHandler("GET", "/HYLA/V1.0/Channels/0/Smart/FaceRecognition/FeatureInfo", [&](const sim::Request&) {
        if (!bStored)
            return sim::hylaReply({{"GalleyNum", 0}, {"Galley", json::array()}});
        return sim::hylaReply({{"GalleyNum", 1},
                               {"Galley", json::array({{{"GalleyID", "g1"},
                                                        {"GalleyType", 2},
                                                        {"FeatureFileDataLength", 4096},
                                                        {"FeatureVersion", "v3"},
                                                        {"FeatureFileDataMD5", strMd5}}})}});
    });
    writeFile("faces.db", 4096);
    EXPECT_EQ(TAVRIN_SetFaceFeatureFile(handle(), 0, "missing.db"), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    ASSERT_EQ(TAVRIN_SetFaceFeatureFile(handle(), 0, "faces.db"), TAVRIN_TRUE);

    uint32_t uiCount = 0;
    void* pFind = TAVRIN_FindFaceFeatureList(handle(), 0, &uiCount);
    ASSERT_NE(pFind, nullptr);
    EXPECT_EQ(uiCount, 1U);
    tagTAVRINFaceGalleyInfo stInfo{};
    ASSERT_EQ(TAVRIN_FindNextFaceFeatureInfo(pFind, &stInfo), TAVRIN_TRUE);
    EXPECT_STREQ(stInfo.szGalleyID, "g1");
    EXPECT_EQ(stInfo.udwFeatureFileDataLength, 4096U);
    EXPECT_EQ(stInfo.szFeatureFileDataMD5, strMd5);
    EXPECT_EQ(TAVRIN_FindClosetFaceFeatureList(pFind), TAVRIN_TRUE);

    ASSERT_EQ(TAVRIN_DeleteFaceFeatureFile(handle(), 0), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindFaceFeatureList(handle(), 0, &uiCount), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(uiCount, 0U);
}

} // namespace
