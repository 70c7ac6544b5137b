// The configuration backup and restore over the ONVIF device service, the file streamed as an MTOM attachment.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "session/device_fixture.h"
#include "simulator/soap_record.h"

using namespace session_test;

namespace {

constexpr char kBoundary[] = "sim-boundary-7e57";

std::string readFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/** An MTOM reply: the envelope around `strBody`, then each attachment as a part of its own, by its Content-ID. */
sim::SoapReply mtomReply(const std::string& strBody, const std::vector<std::pair<std::string, std::string>>& vecParts)
{
    std::string strMime = std::string("--") + kBoundary +
                          "\r\nContent-Type: application/xop+xml; charset=UTF-8; type=\"application/soap+xml\"\r\n"
                          "Content-Transfer-Encoding: binary\r\nContent-ID: <root>\r\n\r\n" +
                          sim::envelope(strBody) + "\r\n";
    for (const auto& [strId, strContent] : vecParts)
        strMime += std::string("--") + kBoundary +
                   "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n"
                   "Content-ID: <" +
                   strId + ">\r\n\r\n" + strContent + "\r\n";
    strMime += std::string("--") + kBoundary + "--\r\n";
    sim::SoapReply stReply;
    stReply.body = strMime;
    stReply.contentType = std::string("multipart/related; type=\"application/xop+xml\"; start=\"<root>\"; "
                                      "start-info=\"application/soap+xml\"; boundary=\"") +
                          kBoundary + "\"";
    stReply.label = "MtomAttachments";
    return stReply;
}

std::string include(const std::string& strId)
{
    return "<xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:" + strId + "\"/>";
}

/** A backup reply with these attachments. */
sim::SoapReply backupReply(const std::vector<std::string>& vecAttachments)
{
    std::string strFiles;
    std::vector<std::pair<std::string, std::string>> vecParts;
    for (std::size_t i = 0; i < vecAttachments.size(); ++i) {
        const std::string strId = "part" + std::to_string(i);
        strFiles += "<tds:BackupFiles><tt:Name>cfg" + std::to_string(i) + ".bin</tt:Name><tt:Data>" + include(strId) +
                    "</tt:Data></tds:BackupFiles>";
        vecParts.emplace_back(strId, vecAttachments[i]);
    }
    return mtomReply("<tds:GetSystemBackupResponse>" + strFiles + "</tds:GetSystemBackupResponse>", vecParts);
}

std::string bytes(std::size_t uiSize, unsigned uSeed)
{
    std::string strBytes(uiSize, '\0');
    for (std::size_t i = 0; i < uiSize; ++i)
        strBytes[i] = static_cast<char>((i * 31 + uSeed) % 256);
    return strBytes;
}

class ConfigFileTest : public SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Camera, kCamera); }
};

TEST_F(ConfigFileTest, ABackupIsStreamedIntoANewDirectoryByteForByte)
{
    const std::string strBackup = bytes(3 * 1024 * 1024 + 17, 5);
    m_pOnvif->setReply("GetSystemBackup", backupReply({bytes(100, 1), strBackup}));
    // Two at once, each into its own file.
    std::vector<std::thread> vecThreads;
    int aiResults[2] = {};
    for (int i = 0; i < 2; ++i)
        vecThreads.emplace_back([&, i] {
            aiResults[i] = TAVRIN_GetConfigFile(handle(), ("backups/" + std::to_string(i) + "/cfg.bin").c_str());
        });
    for (std::thread& oThread : vecThreads)
        oThread.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(aiResults[i], TAVRIN_TRUE);
        EXPECT_TRUE(readFile("backups/" + std::to_string(i) + "/cfg.bin") == strBackup) << i;
    }
}

TEST_F(ConfigFileTest, ABackupWithoutAttachmentFailsAndKeepsTheOldFile)
{
    std::filesystem::create_directory("keep-backup");
    std::ofstream("keep-backup/cfg.bin") << "old";
    m_pOnvif->setReply("GetSystemBackup", backupReply({}));
    EXPECT_EQ(TAVRIN_GetConfigFile(handle(), "keep-backup/cfg.bin"), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(readFile("keep-backup/cfg.bin"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("keep-backup"), std::filesystem::directory_iterator()),
              1);
}

TEST_F(ConfigFileTest, ARestoreStreamsTheFileUnderItsBaseName)
{
    const std::string strBackup = bytes(2 * 1024 * 1024 + 3, 9);
    std::filesystem::create_directory("saved");
    std::ofstream("saved/device.cfg", std::ios::binary) << strBackup;
    // The device service's path answers the restore itself, so that the test sees the request as it came.
    std::string strReceived;
    std::string strType;
    m_pOnvif->http().setHandler("POST", "/onvif/device_service", [&](const sim::Request& stRequest) {
        strReceived = stRequest.body;
        strType = stRequest.header("Content-Type");
        const std::string strReply = sim::envelope("<tds:RestoreSystemResponse/>");
        sim::recordSoap("RestoreSystem", "reply", strReply);
        return sim::Reply{200, {{"Content-Type", "application/soap+xml"}}, strReply};
    });
    ASSERT_EQ(TAVRIN_SetConfigFile(handle(), "saved/device.cfg"), TAVRIN_TRUE);
    EXPECT_NE(strType.find("multipart/related"), std::string::npos) << strType;
    EXPECT_NE(strReceived.find("<tt:Name>device.cfg</tt:Name>"), std::string::npos);
    EXPECT_NE(strReceived.find("\r\n\r\n" + strBackup + "\r\n--"), std::string::npos);

    strReceived.clear();
    for (const char* pszPath : {"saved/missing.cfg", "saved"}) {
        EXPECT_EQ(TAVRIN_SetConfigFile(handle(), pszPath), TAVRIN_FALSE) << pszPath;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    }
    EXPECT_TRUE(strReceived.empty());
}

TEST_F(ConfigFileTest, TheSystemLogStaysInTheWorkingDirectory)
{
    const std::string strLog = bytes(50000, 3);
    m_pOnvif->setReply("GetSystemLog",
                       mtomReply("<tds:GetSystemLogResponse><tds:SystemLog><tt:Binary>" + include("a/../b") +
                                     "</tt:Binary></tds:SystemLog></tds:GetSystemLogResponse>",
                                 {{"a/../b", strLog}}));
    ASSERT_EQ(device().onvif().getSystemLog(), 0);
    std::vector<std::string> vecNames;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("C:\\log\\", 0) == 0)
            vecNames.push_back(entry.path().filename().string());
    ASSERT_EQ(vecNames.size(), 1U);
    EXPECT_EQ(vecNames[0].find('/'), std::string::npos);
    EXPECT_TRUE(readFile(vecNames[0]) == strLog);

    m_pOnvif->setReply("GetSystemLog", mtomReply("<tds:GetSystemLogResponse><tds:SystemLog><tt:String>inline"
                                                 "</tt:String></tds:SystemLog></tds:GetSystemLogResponse>",
                                                 {}));
    EXPECT_EQ(device().onvif().getSystemLog(), TAVRIN_E_FAILED);
}

TEST_F(ConfigFileTest, AFirmwareImageIsStreamedAsItsAttachment)
{
    const std::string strImage = bytes(1024 * 1024 + 5, 11);
    std::ofstream("image.bin", std::ios::binary) << strImage;
    std::string strReceived;
    m_pOnvif->http().setHandler("POST", "/onvif/device_service", [&](const sim::Request& stRequest) {
        strReceived = stRequest.body;
        const std::string strReply = sim::envelope("<tds:UpgradeSystemFirmwareResponse/>");
        sim::recordSoap("UpgradeSystemFirmware", "reply", strReply);
        return sim::Reply{200, {{"Content-Type", "application/soap+xml"}}, strReply};
    });
    ASSERT_EQ(device().onvif().upgradeSystemFirmware("image.bin"), 0);
    EXPECT_NE(strReceived.find("UpgradeSystemFirmware"), std::string::npos);
    EXPECT_NE(strReceived.find("\r\n\r\n" + strImage + "\r\n--"), std::string::npos);
    EXPECT_EQ(device().onvif().upgradeSystemFirmware("."), TAVRIN_E_FAILED);
}

} // namespace
