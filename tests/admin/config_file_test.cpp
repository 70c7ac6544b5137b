// The configuration backup and restore over the ONVIF device service, the file streamed as an MTOM attachment.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "session/device_fixture.h"

using namespace session_test;

namespace {

constexpr char kBoundary[] = "sim-boundary-7e57";

std::string readFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/** A backup reply: the envelope, then each attachment as a part of its own. */
sim::SoapReply backupReply(const std::vector<std::string>& vecAttachments)
{
    std::string strFiles;
    for (std::size_t i = 0; i < vecAttachments.size(); ++i)
        strFiles += "<tds:BackupFiles><tt:Name>cfg" + std::to_string(i) +
                    ".bin</tt:Name><tt:Data><xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" "
                    "href=\"cid:part" +
                    std::to_string(i) + "\"/></tt:Data></tds:BackupFiles>";
    std::string strBody = std::string("--") + kBoundary +
                          "\r\nContent-Type: application/xop+xml; charset=UTF-8; type=\"application/soap+xml\"\r\n"
                          "Content-Transfer-Encoding: binary\r\nContent-ID: <root>\r\n\r\n" +
                          sim::envelope("<tds:GetSystemBackupResponse>" + strFiles + "</tds:GetSystemBackupResponse>") +
                          "\r\n";
    for (std::size_t i = 0; i < vecAttachments.size(); ++i)
        strBody += std::string("--") + kBoundary +
                   "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n"
                   "Content-ID: <part" +
                   std::to_string(i) + ">\r\n\r\n" + vecAttachments[i] + "\r\n";
    strBody += std::string("--") + kBoundary + "--\r\n";
    sim::SoapReply stReply;
    stReply.body = strBody;
    stReply.contentType = std::string("multipart/related; type=\"application/xop+xml\"; start=\"<root>\"; "
                                      "start-info=\"application/soap+xml\"; boundary=\"") +
                          kBoundary + "\"";
    stReply.label = "BackupAttachments";
    return stReply;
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("keep-backup"), std::filesystem::directory_iterator()), 1);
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
        return sim::Reply{
            200, {{"Content-Type", "application/soap+xml"}}, sim::envelope("<tds:RestoreSystemResponse/>")};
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

} // namespace
