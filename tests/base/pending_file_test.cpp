// The file that a download or a recording writes: it keeps the protection of the file that it replaces, is the
// process's alone while it is written when nothing stood there, and never replaces a file that the process may
// not write.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/last_error.h"
#include "base/pending_file.h"

namespace fs = std::filesystem;
using ns_OstrelDEV::PendingFile;

namespace {

// The account that the tests drop to when they run as root.
constexpr uid_t kOther = 65534;

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct stat statusOf(const fs::path& path)
{
    struct stat stStatus {};
    EXPECT_EQ(lstat(path.c_str(), &stStatus), 0) << path;
    return stStatus;
}

/** The pending file that the folder holds, or an empty path. */
fs::path pendingIn(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".tavrin-", 0) == 0)
            return entry.path();
    return {};
}

/** The umask, from its setting to the end of the scope. */
class Umask {
public:
    explicit Umask(mode_t uiMask) : m_uiOld(umask(uiMask)) {}
    ~Umask() { umask(m_uiOld); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_uiOld;
};

class PendingFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::current_path() / info->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    /** Writes `strContent` through a pending file and puts it in place, checking its mode while it is written. */
    void writeThrough(const fs::path& target, mode_t uiModeWhileWritten, const std::string& strContent = "new")
    {
        const std::unique_ptr<PendingFile> pending = PendingFile::reserve(target.string());
        ASSERT_TRUE(pending) << std::strerror(errno);
        const fs::path written = pendingIn(target.parent_path());
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(statusOf(written).st_mode & 07777, uiModeWhileWritten) << "while written";
        std::fputs(strContent.c_str(), pending->stream());
        ASSERT_TRUE(pending->commit());
    }

    fs::path m_folder;
};

TEST_F(PendingFileTest, AReplacedFileKeepsItsModeAndOwnerAndANewFileIsTheProcesssAloneUntilWhole)
{
    const Umask mask(022);
    const bool bRoot = geteuid() == 0;
    struct Case {
        const char* pszName;
        mode_t uiMode;
        bool bOtherOwner; // given to another account first: only root can
    };
    const Case kCases[] = {
        {"private", 0600, false}, {"shared", 0640, false}, {"read-only", 0444, false}, {"other's", 0660, true}};
    for (const Case& stCase : kCases) {
        SCOPED_TRACE(stCase.pszName);
        // A file that the process may not write is the other test's; root may write any.
        if ((stCase.uiMode & 0200) == 0 && !bRoot)
            continue;
        if (stCase.bOtherOwner && !bRoot)
            continue;
        const fs::path target = m_folder / stCase.pszName;
        std::ofstream(target) << "old";
        ASSERT_EQ(chmod(target.c_str(), stCase.uiMode), 0);
        if (stCase.bOtherOwner) {
            ASSERT_EQ(chown(target.c_str(), kOther, kOther), 0);
        }
        writeThrough(target, stCase.uiMode);
        EXPECT_EQ(readFile(target), "new");
        const struct stat stAfter = statusOf(target);
        EXPECT_EQ(stAfter.st_mode & 07777, stCase.uiMode);
        EXPECT_EQ(stAfter.st_uid, stCase.bOtherOwner ? kOther : geteuid());
        EXPECT_EQ(stAfter.st_gid, stCase.bOtherOwner ? kOther : getegid());
    }

    // Nothing there: private while written, then what the umask gives any new file.
    for (const mode_t uiMask : {022, 077, 002}) {
        SCOPED_TRACE(uiMask);
        const Umask inner(uiMask);
        const fs::path target = m_folder / ("new-" + std::to_string(uiMask));
        writeThrough(target, 0600);
        EXPECT_EQ(statusOf(target).st_mode & 07777, 0666 & ~uiMask);
    }
    EXPECT_TRUE(pendingIn(m_folder).empty());
}

TEST_F(PendingFileTest, AMissingFolderIsMadeForTheProcessAlone)
{
    const Umask mask(022);
    writeThrough(m_folder / "a/b/clip.mp4", 0600);
    EXPECT_EQ(readFile(m_folder / "a/b/clip.mp4"), "new");
    EXPECT_EQ(statusOf(m_folder / "a").st_mode & 07777, 0700);
    EXPECT_EQ(statusOf(m_folder / "a/b").st_mode & 07777, 0700);
}

/**
 * What another account finds: in a child process that drops to it when the test runs as root, a file that it may
 * not write stays as it was, with the system's reason kept for the failure, and nothing is left beside it.
 */
TEST_F(PendingFileTest, AFileThatTheProcessMayNotWriteIsNotReplaced)
{
    // The run's own folder admits only its owner: the other account works in a folder of its own.
    std::string strFolder = fs::temp_directory_path().string() + "/tavrin-pending-XXXXXX";
    ASSERT_NE(mkdtemp(strFolder.data()), nullptr);
    const bool bRoot = geteuid() == 0;
    if (bRoot) {
        ASSERT_EQ(chown(strFolder.c_str(), kOther, kOther), 0);
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only what is async-signal-safe or single-threaded runs here; the exit status tells what failed.
        if (bRoot && (setgroups(0, nullptr) != 0 || setgid(kOther) != 0 || setuid(kOther) != 0))
            _exit(10);
        const std::string strTarget = strFolder + "/locked.mp4";
        std::ofstream(strTarget) << "old";
        if (chmod(strTarget.c_str(), 0444) != 0)
            _exit(11);
        errno = 0;
        if (PendingFile::reserve(strTarget) || errno != EACCES)
            _exit(12);
        // The failure that the caller then stores hands the reason on to errno.
        errno = 0;
        ns_OstrelDEV::setLastError(1809);
        if (errno != EACCES)
            _exit(13);
        if (readFile(strTarget) != "old" || !pendingIn(strFolder).empty())
            _exit(14);
        _exit(0);
    }
    int iStatus = 0;
    ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
    fs::remove_all(strFolder);
    ASSERT_TRUE(WIFEXITED(iStatus));
    EXPECT_EQ(WEXITSTATUS(iStatus), 0) << "10 no drop, 11 no chmod, 12 reserved, 13 no errno, 14 changed";
}

} // namespace
