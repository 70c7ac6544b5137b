#include "base/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>

#include "base/nonce.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kNameAttempts = 16;

} // namespace

std::unique_ptr<PendingFile> PendingFile::reserve(const std::string& strTarget)
{
    const std::string::size_type uiSlash = strTarget.rfind('/');
    const std::string strFolder = uiSlash == std::string::npos ? std::string() : strTarget.substr(0, uiSlash + 1);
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
        std::FILE* pFile = ::fdopen(fd, "wb");
        if (!pFile) {
            ::close(fd);
            ::unlink(strPath.c_str());
            return nullptr;
        }
        return std::unique_ptr<PendingFile>(new PendingFile(strTarget, std::move(strPath), pFile));
    }
    return nullptr;
}

PendingFile::PendingFile(std::string strTarget, std::string strPath, std::FILE* pFile)
    : m_strTarget(std::move(strTarget)), m_strPath(std::move(strPath)), m_pFile(pFile)
{
}

PendingFile::~PendingFile()
{
    close();
    if (!m_bCommitted)
        ::unlink(m_strPath.c_str());
}

void PendingFile::close()
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
}

bool PendingFile::commit()
{
    const bool bClosed = !m_pFile || std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    m_bCommitted = bClosed && std::rename(m_strPath.c_str(), m_strTarget.c_str()) == 0;
    if (!m_bCommitted)
        ::unlink(m_strPath.c_str());
    return m_bCommitted;
}

} // namespace ns_OstrelDEV
