#include "base/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>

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

/** A regular file, or nothing, may be replaced by a pending file. */
bool mayBeReplaced(const std::string& strTarget)
{
    struct stat stStatus;
    if (::lstat(strTarget.c_str(), &stStatus) == 0)
        return S_ISREG(stStatus.st_mode);
    return errno == ENOENT;
}

std::FILE* streamOf(int fd)
{
    std::FILE* pFile = ::fdopen(fd, "wb");
    if (!pFile)
        ::close(fd);
    return pFile;
}

} // namespace

std::unique_ptr<PendingFile> PendingFile::reserve(const std::string& strGiven)
{
    std::string strTarget = strGiven;
    if (!followLinks(strTarget))
        return nullptr;
    struct stat stStatus;
    if (::lstat(strTarget.c_str(), &stStatus) == 0 && !S_ISREG(stStatus.st_mode)) {
        if (!isWrittenDirectly(stStatus.st_mode)) {
            errno = S_ISDIR(stStatus.st_mode) ? EISDIR : EINVAL;
            return nullptr;
        }
        // Not blocking: a FIFO that nobody reads fails (ENXIO) rather than hold the caller until somebody does.
        const int fd = ::open(strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        // What was opened is what was looked at, and its writes wait for a slow reader as any writer's do.
        if (::fstat(fd, &stStatus) != 0 || !isWrittenDirectly(stStatus.st_mode) ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            ::close(fd);
            errno = EINVAL;
            return nullptr;
        }
        std::FILE* pFile = streamOf(fd);
        if (!pFile)
            return nullptr;
        return std::unique_ptr<PendingFile>(new PendingFile(strTarget, strTarget, pFile, true));
    }
    const std::string strFolder = folderOf(strTarget);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char name[24];
        std::snprintf(name, sizeof name, ".tavrin-%08" PRIx32 "~", randomU32());
        std::string strPath = strFolder + name;
        const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return nullptr;
            continue;
        }
        std::FILE* pFile = streamOf(fd);
        if (!pFile) {
            ::unlink(strPath.c_str());
            return nullptr;
        }
        return std::unique_ptr<PendingFile>(new PendingFile(strTarget, std::move(strPath), pFile, false));
    }
    return nullptr;
}

PendingFile::PendingFile(std::string strTarget, std::string strPath, std::FILE* pFile, bool bDirect)
    : m_strTarget(std::move(strTarget)), m_strPath(std::move(strPath)), m_pFile(pFile), m_bDirect(bDirect)
{
}

PendingFile::~PendingFile()
{
    if (m_pFile)
        std::fclose(m_pFile);
    if (!m_bDirect && !m_bCommitted)
        ::unlink(m_strPath.c_str());
}

bool PendingFile::commit()
{
    const bool bClosed = !m_pFile || std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (m_bDirect)
        return bClosed;
    // The target is looked at again: it may have become something else while the file was written.
    m_bCommitted = bClosed && mayBeReplaced(m_strTarget) && std::rename(m_strPath.c_str(), m_strTarget.c_str()) == 0;
    if (!m_bCommitted)
        ::unlink(m_strPath.c_str());
    return m_bCommitted;
}

} // namespace ns_OstrelDEV
