#include "base/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "base/nonce.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kNameAttempts = 16;
constexpr int kMaxLinks = 40; // the kernel's own bound on the links of one path

std::string folderOf(const std::string& strPath)
{
    const std::string::size_type uiSlash = strPath.rfind('/');
    return uiSlash == std::string::npos ? std::string() : strPath.substr(0, uiSlash + 1);
}

/** Follows the links of the last part of `strPath` to the name that they lead to, which need not exist. */
bool followLinks(std::string& strPath)
{
    for (int iLinks = 0; iLinks <= kMaxLinks; ++iLinks) {
        struct stat stStatus;
        if (::lstat(strPath.c_str(), &stStatus) != 0 || !S_ISLNK(stStatus.st_mode))
            return true; // what is not there is created; what cannot be reached fails at its opening
        std::string strLink(PATH_MAX, '\0');
        const ssize_t iLength = ::readlink(strPath.c_str(), &strLink[0], strLink.size());
        if (iLength < 0)
            return false;
        if (static_cast<std::size_t>(iLength) >= strLink.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        strLink.resize(static_cast<std::size_t>(iLength));
        strPath = strLink.front() == '/' ? strLink : folderOf(strPath) + strLink;
    }
    errno = ELOOP;
    return false;
}

bool isWrittenDirectly(mode_t uiMode)
{
    return S_ISCHR(uiMode) || S_ISFIFO(uiMode);
}

/** A regular file, or nothing, may be replaced by a pending file: 0 then, else the reason why not. */
int whyNotReplaced(const std::string& strTarget)
{
    struct stat stStatus;
    if (::lstat(strTarget.c_str(), &stStatus) == 0)
        return S_ISREG(stStatus.st_mode) ? 0 : S_ISDIR(stStatus.st_mode) ? EISDIR : EINVAL;
    return errno == ENOENT ? 0 : errno;
}

std::FILE* streamOf(int fd)
{
    std::FILE* pFile = ::fdopen(fd, "wb");
    if (!pFile)
        ::close(fd);
    return pFile;
}

/** What a file that the process creates gets: 0666 less its umask, which only the kernel tells without changing it. */
mode_t newFileMode()
{
    mode_t uiMask = 077; // the strictest mask, where the process's cannot be read
    if (std::FILE* pStatus = std::fopen("/proc/self/status", "re")) {
        char szLine[128];
        unsigned int uiRead = 0;
        while (std::fgets(szLine, sizeof szLine, pStatus))
            if (std::sscanf(szLine, "Umask: %o", &uiRead) == 1) {
                uiMask = static_cast<mode_t>(uiRead) & 0777;
                break;
            }
        std::fclose(pStatus);
    }
    return 0666 & ~uiMask;
}

/**
 * The file that a new file replaces, which must be one that the process could open for writing, as a shell's
 * redirection would; it is opened, and not changed, to ask the system itself (a read-only mount, an immutable file).
 */
bool openedForWriting(const std::string& strTarget, struct stat& stStatus)
{
    const int fd = ::open(strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bRegular = ::fstat(fd, &stStatus) == 0 && S_ISREG(stStatus.st_mode);
    ::close(fd);
    if (!bRegular)
        errno = EINVAL; // it has become something else since it was looked at
    return bRegular;
}

/** Gives the new file the owner, where the process may, and then the mode of the file that it replaces. */
void takeOver(int fd, const struct stat& stOld)
{
    struct stat stNew;
    if (::fstat(fd, &stNew) == 0 && (stNew.st_uid != stOld.st_uid || stNew.st_gid != stOld.st_gid) &&
        ::fchown(fd, stOld.st_uid, stOld.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), stOld.st_gid); // a user may still give it one of their groups
    // The permission bits alone: a new file of another writer takes no set-user or set-group bit.
    (void)::fchmod(fd, stOld.st_mode & 0777);
}

/** Logs why `strPath` could not be written, and keeps the reason for the calling thread's failure; null. */
std::nullptr_t refused(const std::string& strPath, int iError)
{
    char szReason[128];
    TLOG(4, "Cannot write the file %s: %s", strPath.c_str(), strerror_r(iError, szReason, sizeof szReason));
    noteSystemReason(iError);
    errno = iError;
    return nullptr;
}

} // namespace

std::unique_ptr<PendingFile> PendingFile::reserve(const std::string& strGiven)
{
    // A name that ends with a slash is a folder's, and never a file's.
    if (!strGiven.empty() && strGiven.back() == '/')
        return refused(strGiven, EISDIR);
    std::string strTarget = strGiven;
    if (!followLinks(strTarget))
        return refused(strGiven, errno);
    struct stat stStatus;
    const bool bExists = ::lstat(strTarget.c_str(), &stStatus) == 0;
    if (bExists && !S_ISREG(stStatus.st_mode)) {
        if (!isWrittenDirectly(stStatus.st_mode))
            return refused(strGiven, S_ISDIR(stStatus.st_mode) ? EISDIR : EINVAL);
        // Not blocking: a FIFO that nobody reads fails (ENXIO) rather than hold the caller until somebody does.
        const int fd = ::open(strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return refused(strGiven, errno);
        // What was opened is what was looked at, and its writes wait for a slow reader as any writer's do.
        if (::fstat(fd, &stStatus) != 0 || !isWrittenDirectly(stStatus.st_mode) ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return refused(strGiven, EINVAL);
        }
        std::FILE* pFile = streamOf(fd);
        if (!pFile)
            return refused(strGiven, errno);
        return std::unique_ptr<PendingFile>(new PendingFile(strTarget, strTarget, pFile, true, std::nullopt));
    }
    if (bExists) {
        if (!openedForWriting(strTarget, stStatus))
            return refused(strGiven, errno);
    } else if (errno == ENOENT) {
        // A missing folder is made (0700, its missing parents too), as for every file that the library writes.
        errno = 0;
        if (CCommonFuncDEV::CreateDirectory(strTarget.c_str()) != 0 && errno != 0)
            return refused(strGiven, errno);
    } else {
        return refused(strGiven, errno);
    }
    const std::string strFolder = folderOf(strTarget);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char name[24];
        std::snprintf(name, sizeof name, ".tavrin-%08" PRIx32 "~", randomU32());
        std::string strPath = strFolder + name;
        // Only the process reads it until it is whole and has the mode that it keeps.
        const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                return refused(strGiven, errno);
            continue;
        }
        if (bExists)
            takeOver(fd, stStatus);
        std::FILE* pFile = streamOf(fd);
        if (!pFile) {
            const int iError = errno;
            ::unlink(strPath.c_str());
            return refused(strGiven, iError);
        }
        return std::unique_ptr<PendingFile>(
            new PendingFile(strTarget, std::move(strPath), pFile, false,
                            bExists ? std::nullopt : std::optional<mode_t>(newFileMode())));
    }
    return refused(strGiven, EEXIST);
}

PendingFile::PendingFile(std::string strTarget, std::string strPath, std::FILE* pFile, bool bDirect,
                         std::optional<mode_t> oNewMode)
    : m_strTarget(std::move(strTarget)), m_strPath(std::move(strPath)), m_pFile(pFile), m_bDirect(bDirect),
      m_oNewMode(oNewMode)
{
}

PendingFile::~PendingFile()
{
    if (m_pFile)
        std::fclose(m_pFile);
    if (!m_bDirect && !m_bSettled)
        ::unlink(m_strPath.c_str());
}

bool PendingFile::commit()
{
    // A new file takes the mode of any file that the process creates once it is whole.
    if (m_pFile && m_oNewMode && ::fchmod(fileno(m_pFile), *m_oNewMode) != 0)
        return fail(errno);
    const bool bClosed = !m_pFile || std::fclose(m_pFile) == 0;
    const int iError = errno;
    m_pFile = nullptr;
    if (!bClosed)
        return fail(iError);
    if (m_bDirect)
        return true;
    // The target is looked at again: it may have become something else while the file was written.
    if (const int iWhyNot = whyNotReplaced(m_strTarget))
        return fail(iWhyNot);
    if (std::rename(m_strPath.c_str(), m_strTarget.c_str()) != 0)
        return fail(errno);
    m_bSettled = true;
    return true;
}

bool PendingFile::fail(int iError)
{
    refused(m_strTarget, iError);
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    if (!m_bDirect && !m_bSettled)
        ::unlink(m_strPath.c_str());
    m_bSettled = true;
    errno = iError;
    return false;
}

} // namespace ns_OstrelDEV
