// A disk that fills up in the middle of a file: the call fails with a code, and the file that was there before
// is left as it was, with nothing half-written beside it.
//
// The full disk is a file-size limit (RLIMIT_FSIZE) on this process, with SIGXFSZ ignored: a write past the limit
// fails with EFBIG as a write to a full file system fails with ENOSPC, through the same paths, and it needs
// neither root nor a file system of its own.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/log_capture.h"
#include "live/live_fixture.h"
#include "robustness/backup_reply.h"
#include "session/device_fixture.h"

using namespace session_test;
using robustness_test::backupReply;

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

/** Files of this process cannot grow past `uiLimit` while it lives. */
class CFullDisk {
public:
    explicit CFullDisk(rlim_t uiLimit = kLimit)
    {
        getrlimit(RLIMIT_FSIZE, &m_stOld);
        m_pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        rlimit stLimit = m_stOld;
        stLimit.rlim_cur = uiLimit;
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
        const LogCapture log;
        const CFullDisk full;
        ASSERT_TRUE(full.set());
        // errno tells the caller why, as after a write of its own, and the log names the file as well.
        errno = 0;
        EXPECT_EQ(TAVRIN_GetConfigFile(handle(), "keep/cfg.bin"), TAVRIN_FALSE);
        EXPECT_EQ(errno, EFBIG) << std::strerror(errno);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
        errno = 0;
        EXPECT_EQ(TAVRIN_DownloadFileStream(handle(), &stDownload), TAVRIN_FALSE);
        EXPECT_EQ(errno, EFBIG) << std::strerror(errno);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
        for (const char* pszFile : {"keep/cfg.bin", "keep/diag.tgz"})
            EXPECT_TRUE(log.has(std::string("Cannot write the file ") + pszFile + ": " + std::strerror(EFBIG)))
                << pszFile;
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

// A live view recorded onto a disk that fills up.
class FullDiskRecording : public live_test::LiveView {
protected:
    static void onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
    {
        std::lock_guard<std::mutex> lock(s_oMutex);
        s_vecAlarms.push_back(stInfo);
    }
    static bool fileAlarmed()
    {
        std::lock_guard<std::mutex> lock(s_oMutex);
        for (const tagTAVRINAlarmInfo& stInfo : s_vecAlarms)
            if (stInfo.dwAlarmType == 1809 && stInfo.dwMode == 1 && stInfo.dwChannelID == 1)
                return true;
        return false;
    }
    static void onFrame(void*, const tagTAVRINParseVideoData*, void*) { ++s_iFrames; }
    static void forget()
    {
        std::lock_guard<std::mutex> lock(s_oMutex);
        s_vecAlarms.clear();
    }

    static std::mutex s_oMutex;
    static std::vector<tagTAVRINAlarmInfo> s_vecAlarms;
    static std::atomic<int> s_iFrames;
};

std::mutex FullDiskRecording::s_oMutex;
std::vector<tagTAVRINAlarmInfo> FullDiskRecording::s_vecAlarms;
std::atomic<int> FullDiskRecording::s_iFrames{0};

TEST_F(FullDiskRecording, ARecordingFailsWithACodeAndKeepsTheOldFile)
{
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, onAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    const std::string strDir =
        (std::filesystem::temp_directory_path() / ("tavrin-full-disk-" + std::to_string(getpid()))).string();
    std::filesystem::create_directory(strDir);
    const std::string strOther = strDir + "/other.txt";
    std::ofstream(strOther) << "another file";
    for (const char* pszName : {"/clip.mp4", "/clip.mkv"})
        std::ofstream(strDir + pszName) << "an older recording";

    for (const int iFormat : {0, 1}) {
        SCOPED_TRACE(iFormat == 0 ? "QuickTime" : "Matroska");
        const std::string strClip = strDir + (iFormat == 0 ? "/clip.mp4" : "/clip.mkv");
        forget();
        {
            // Room for a few frames: the disk fills while the stream is recorded.
            const CFullDisk full(64 * 1024);
            ASSERT_TRUE(full.set());
            ASSERT_EQ(TAVRIN_SaveRealData(pvPlay, strClip.c_str(), iFormat), TAVRIN_TRUE) << TAVRIN_GetLastError();
            EXPECT_TRUE(live_test::waitFor([] { return fileAlarmed(); })) << "the failure is told while it records";
            EXPECT_EQ(TAVRIN_StopSaveRealData(pvPlay), TAVRIN_FALSE);
            EXPECT_EQ(TAVRIN_GetLastError(), 1809);
        }
        EXPECT_EQ(readFile(strClip), "an older recording");
        EXPECT_EQ(readFile(strOther), "another file");
        EXPECT_EQ(entriesOf(strDir), 3) << "a partial file was left beside them";
    }

    // With room again, a recording replaces the file whole, when the stop of the play handle ends it.
    const std::string strClip = strDir + "/clip.mkv";
    forget();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, onFrame, 1, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SaveRealData(pvPlay, strClip.c_str(), 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const int iFrom = s_iFrames;
    EXPECT_TRUE(live_test::waitFor([&] { return s_iFrames > iFrom + 25; }));
    EXPECT_EQ(readFile(strClip), "an older recording") << "replaced only when it is whole";
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(readFile(strClip).substr(0, 4), "\x1A\x45\xDF\xA3") << "a Matroska file";
    EXPECT_EQ(entriesOf(strDir), 3);
    EXPECT_FALSE(fileAlarmed());
    std::filesystem::remove_all(strDir);
}

// A snapshot that does not fit leaves the old picture as it was, and no file where there was none.
TEST_F(FullDiskRecording, ASnapshotFailsAndKeepsTheOldPicture)
{
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    const std::string strDir =
        (std::filesystem::temp_directory_path() / ("tavrin-full-snapshot-" + std::to_string(getpid()))).string();
    std::filesystem::create_directory(strDir);
    const std::string strFirst = strDir + "/first.jpg";
    ASSERT_TRUE(live_test::waitFor([&] { return TAVRIN_CapturePicture(pvPlay, strFirst.c_str(), 0) == TAVRIN_TRUE; }))
        << TAVRIN_GetLastError();
    const std::string strOld = strDir + "/old.jpg";
    std::ofstream(strOld) << "an older picture";

    for (const int iMode : {0, 1}) {
        SCOPED_TRACE(iMode == 0 ? "JPEG" : "BMP");
        const std::string strNew = strDir + "/new" + std::to_string(iMode);
        {
            // Far less than a picture of 640 by 360.
            const CFullDisk full(1024);
            ASSERT_TRUE(full.set());
            for (const std::string& strPath : {strOld, strNew}) {
                errno = 0;
                EXPECT_EQ(TAVRIN_CapturePicture(pvPlay, strPath.c_str(), iMode), TAVRIN_FALSE);
                EXPECT_EQ(errno, EFBIG) << std::strerror(errno);
                EXPECT_EQ(TAVRIN_GetLastError(), 1809);
            }
        }
        EXPECT_TRUE(readFile(strOld) == "an older picture") << readFile(strOld).size() << " bytes there now";
        EXPECT_FALSE(std::filesystem::exists(strNew)) << "a file of " << readFile(strNew).size() << " bytes was left";
        EXPECT_EQ(entriesOf(strDir), 2) << "a partial file was left beside them";
    }

    // With room again, a snapshot replaces the old picture whole.
    ASSERT_EQ(TAVRIN_CapturePicture(pvPlay, strOld.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(readFile(strOld).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(entriesOf(strDir), 2);
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    std::filesystem::remove_all(strDir);
}

} // namespace
