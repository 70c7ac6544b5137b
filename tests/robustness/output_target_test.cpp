// What stands at a download's path decides how its file is written: nothing or a regular file is replaced by the
// new file once it is whole; a FIFO or a character device is written directly and stays what it is; a symbolic
// link leads to the file that it names, and stays a link; a folder or a socket fails the call and is left as it was.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "robustness/backup_reply.h"
#include "session/device_fixture.h"
#include "support/fifo_reader.h"

using namespace session_test;

namespace {

std::string readFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/** What stands at `strPath`, its links not followed: 'f' a regular file, 'l', 'p', 'c', 'd', 's', or '-' nothing. */
char kindOf(const std::string& strPath)
{
    struct stat stStatus;
    if (lstat(strPath.c_str(), &stStatus) != 0)
        return '-';
    if (S_ISREG(stStatus.st_mode))
        return 'f';
    if (S_ISLNK(stStatus.st_mode))
        return 'l';
    if (S_ISFIFO(stStatus.st_mode))
        return 'p';
    if (S_ISCHR(stStatus.st_mode))
        return 'c';
    if (S_ISDIR(stStatus.st_mode))
        return 'd';
    return S_ISSOCK(stStatus.st_mode) ? 's' : '?';
}

/** Names of the folder that the library made: a pending file that it left. */
std::string leftIn(const std::string& strFolder)
{
    std::string strLeft;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        if (entry.path().filename().string().rfind(".tavrin-", 0) == 0)
            strLeft += entry.path().filename().string() + " ";
    return strLeft;
}

/** A socket bound at `strPath`, which stays there when the descriptor is closed. */
bool makeSocket(const std::string& strPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un stAddress{};
    stAddress.sun_family = AF_UNIX;
    std::strncpy(stAddress.sun_path, strPath.c_str(), sizeof stAddress.sun_path - 1);
    const bool bBound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress) == 0;
    if (fd >= 0)
        close(fd);
    return bBound;
}

/** The null and full devices made as nodes of the test's own folder: made only by root. */
bool makeDevice(const std::string& strPath, unsigned int uiMinor)
{
    return mknod(strPath.c_str(), S_IFCHR | 0666, makedev(1, uiMinor)) == 0;
}

/** A download into a file: the configuration backup over SOAP, or a HYLA device's file, which adds ".tgz". */
struct Downloader {
    const char* pszName;
    int32_t (*pfnCall)(void* pvDevice, const std::string& strTarget);
};

const Downloader kDownloaders[] = {
    {"backup",
     [](void* pvDevice, const std::string& strTarget) { return TAVRIN_GetConfigFile(pvDevice, strTarget.c_str()); }},
    {"device file",
     [](void* pvDevice, const std::string& strTarget) {
         tagTAVRINDownDiagnosisFileInfo stDownload{};
         std::strcpy(stDownload.szDeviceFilePath, "/files/data.tgz");
         stDownload.bSaveToFile = 1;
         std::strcpy(stDownload.szFilePath, strTarget.substr(0, strTarget.size() - 4).c_str());
         return TAVRIN_DownloadFileStream(pvDevice, &stDownload);
     }},
};

class OutputTarget : public SimulatedDevice {
protected:
    void SetUp() override
    {
        start(sim::DeviceKind::Recorder, kRecorder);
        // Larger than a pipe holds, so that a FIFO's reader must take it while it is written.
        m_strContent.resize(300 * 1000);
        for (std::size_t i = 0; i < m_strContent.size(); ++i)
            m_strContent[i] = static_cast<char>((i * 131 + 7) % 251);
        m_pOnvif->setReply("GetSystemBackup", robustness_test::backupReply(m_strContent));
        m_pHyla->server().setReply("GET", "/files/data.tgz", sim::Reply{200, {}, m_strContent});
        std::filesystem::create_directory("out");
    }

    std::string m_strContent;
};

TEST_F(OutputTarget, ADownloadReplacesARegularFileThroughItsLinkAndWritesIntoAFifoOrADevice)
{
    for (const Downloader& stDownloader : kDownloaders) {
        SCOPED_TRACE(stDownloader.pszName);
        std::filesystem::remove_all("out");
        std::filesystem::create_directories("out/real");
        std::ofstream("out/real/old.tgz") << "an older file";
        std::filesystem::create_symlink("real/old.tgz", "out/link.tgz");
        std::filesystem::create_symlink("real/new.tgz", "out/dangling.tgz");
        std::filesystem::create_symlink("dangling.tgz", "out/chain.tgz");

        for (const char* pszLink : {"out/link.tgz", "out/chain.tgz"}) {
            SCOPED_TRACE(pszLink);
            EXPECT_EQ(stDownloader.pfnCall(handle(), pszLink), TAVRIN_TRUE) << TAVRIN_GetLastError();
            EXPECT_EQ(kindOf(pszLink), 'l');
        }
        EXPECT_TRUE(readFile("out/real/old.tgz") == m_strContent);
        EXPECT_TRUE(readFile("out/real/new.tgz") == m_strContent);
        EXPECT_EQ(kindOf("out/real/new.tgz"), 'f');

        {
            test_support::FifoReader oReader("out/fifo.tgz");
            ASSERT_TRUE(oReader.ready());
            EXPECT_EQ(stDownloader.pfnCall(handle(), "out/fifo.tgz"), TAVRIN_TRUE) << TAVRIN_GetLastError();
            const std::string strRead = oReader.take();
            EXPECT_TRUE(strRead == m_strContent) << strRead.size() << " bytes read";
            EXPECT_TRUE(oReader.closedByWriter());
            EXPECT_EQ(kindOf("out/fifo.tgz"), 'p');
        }

        if (makeDevice("out/null.tgz", 3)) {
            EXPECT_EQ(stDownloader.pfnCall(handle(), "out/null.tgz"), TAVRIN_TRUE) << TAVRIN_GetLastError();
            EXPECT_EQ(kindOf("out/null.tgz"), 'c');
        }
        EXPECT_EQ(leftIn("out"), "");
        EXPECT_EQ(leftIn("out/real"), "");
    }
}

TEST_F(OutputTarget, ATargetThatCannotBeTakenFailsTheDownloadWithTheSystemsReasonAndIsLeftAsItWas)
{
    std::filesystem::create_directory("out/folder.tgz");
    ASSERT_TRUE(makeSocket("out/socket.tgz"));
    ASSERT_EQ(mkfifo("out/unread.tgz", 0600), 0);
    std::ofstream("out/plain") << "a file";
    struct Target {
        std::string strPath;
        char cKind; // what stands there, before and after
        int iErrno; // the reason that errno gives after the failure; 0: not looked at
    };
    std::vector<Target> vecTargets = {{"out/folder.tgz", 'd', EISDIR},
                                      {"out/socket.tgz", 's', EINVAL},
                                      {"out/unread.tgz", 'p', ENXIO},
                                      {"out/plain/data.tgz", '-', ENOTDIR},
                                      {"out/slash.tgz/", '-', EISDIR}};
    // The full device takes no byte: the download fails, and the device is still one.
    if (makeDevice("out/full.tgz", 7))
        vecTargets.push_back({"out/full.tgz", 'c', 0});
    for (const Downloader& stDownloader : kDownloaders) {
        for (const Target& stTarget : vecTargets) {
            // The device file's name ends with the ".tgz" that the library adds, never with a slash.
            if (stTarget.strPath.back() == '/' && std::strcmp(stDownloader.pszName, "backup") != 0)
                continue;
            SCOPED_TRACE(std::string(stDownloader.pszName) + " into " + stTarget.strPath);
            errno = 0;
            EXPECT_EQ(stDownloader.pfnCall(handle(), stTarget.strPath), TAVRIN_FALSE);
            const int iErrno = errno;
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
            if (stTarget.iErrno != 0) {
                EXPECT_EQ(iErrno, stTarget.iErrno) << std::strerror(iErrno);
            }
            EXPECT_EQ(kindOf(stTarget.strPath), stTarget.cKind);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty("out/folder.tgz"));
    EXPECT_EQ(readFile("out/plain"), "a file");
    EXPECT_EQ(leftIn("out"), "");
}

} // namespace
