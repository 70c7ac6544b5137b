// A disk that fills up in the middle of a file: the call fails with a code, and the file that was there before
// is left as it was, with nothing half-written beside it.
//
// The full disk is a file-size limit (RLIMIT_FSIZE) on this process, with SIGXFSZ ignored: a write past the limit
// fails with EFBIG as a write to a full file system fails with ENOSPC, through the same paths, and it needs
// neither root nor a file system of its own.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "session/device_fixture.h"

using namespace session_test;

namespace {

constexpr rlim_t kLimit = 1 << 20;
constexpr std::size_t kBigger = 3 * kLimit;

std::string readFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

long entriesOf(const std::string& strFolder)
{
    return static_cast<long>(
        std::distance(std::filesystem::directory_iterator(strFolder), std::filesystem::directory_iterator()));
}

/** Files of this process cannot grow past `kLimit` while it lives. */
class CFullDisk {
public:
    CFullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_stOld);
        m_pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        rlimit stLimit = m_stOld;
        stLimit.rlim_cur = kLimit;
        m_bSet = setrlimit(RLIMIT_FSIZE, &stLimit) == 0;
    }
    ~CFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_stOld);
        std::signal(SIGXFSZ, m_pfnOld);
    }
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

    bool set() const { return m_bSet; }

private:
    rlimit m_stOld{};
    void (*m_pfnOld)(int) = SIG_DFL;
    bool m_bSet = false;
};

std::string bytes(std::size_t uiSize)
{
    std::string strBytes(uiSize, '\0');
    for (std::size_t i = 0; i < uiSize; ++i)
        strBytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return strBytes;
}

/** A GetSystemBackup reply with one MTOM attachment. */
sim::SoapReply backupReply(const std::string& strAttachment)
{
    const std::string strBoundary = "sim-boundary-full";
    const std::string strBody = "<tds:GetSystemBackupResponse><tds:BackupFiles><tt:Name>cfg.bin</tt:Name><tt:Data>"
                                "<xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:part0\"/>"
                                "</tt:Data></tds:BackupFiles></tds:GetSystemBackupResponse>";
    sim::SoapReply stReply;
    stReply.body = "--" + strBoundary +
                   "\r\nContent-Type: application/xop+xml; charset=UTF-8; type=\"application/soap+xml\"\r\n"
                   "Content-Transfer-Encoding: binary\r\nContent-ID: <root>\r\n\r\n" +
                   sim::envelope(strBody) + "\r\n--" + strBoundary +
                   "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n"
                   "Content-ID: <part0>\r\n\r\n" +
                   strAttachment + "\r\n--" + strBoundary + "--\r\n";
    stReply.contentType = "multipart/related; type=\"application/xop+xml\"; start=\"<root>\"; "
                          "start-info=\"application/soap+xml\"; boundary=\"" +
                          strBoundary + "\"";
    stReply.label = "MtomAttachments";
    return stReply;
}

class FullDisk : public SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Recorder, kRecorder); }
};

TEST_F(FullDisk, ABackupAndADownloadFailAndKeepTheOldFile)
{
    std::filesystem::create_directory("keep");
    std::ofstream("keep/cfg.bin") << "old backup";
    std::ofstream("keep/diag.tgz") << "old archive";
    m_pOnvif->setReply("GetSystemBackup", backupReply(bytes(kBigger)));
    m_pHyla->server().setReply("GET", "/files/diag.tgz", sim::Reply{200, {}, bytes(kBigger)});
    tagTAVRINDownDiagnosisFileInfo stDownload{};
    std::strcpy(stDownload.szDeviceFilePath, "/files/diag.tgz");
    stDownload.bSaveToFile = 1;
    std::strcpy(stDownload.szFilePath, "keep/diag");

    {
        const CFullDisk full;
        ASSERT_TRUE(full.set());
        EXPECT_EQ(TAVRIN_GetConfigFile(handle(), "keep/cfg.bin"), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
        EXPECT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    }
    EXPECT_EQ(readFile("keep/cfg.bin"), "old backup");
    EXPECT_EQ(readFile("keep/diag.tgz"), "old archive");
    EXPECT_EQ(entriesOf("keep"), 2) << "a partial file was left beside them";

    // With room again, both replace their files whole.
    EXPECT_EQ(TAVRIN_GetConfigFile(handle(), "keep/cfg.bin"), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(readFile("keep/cfg.bin") == bytes(kBigger));
    EXPECT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(readFile("keep/diag.tgz") == bytes(kBigger));
    EXPECT_EQ(entriesOf("keep"), 2);
}

} // namespace
