// The members that move files: downloads into a file, uploads of a file as the body or as a multipart form.
#include "base/http.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/network_param.h"
#include "base/nonce.h"
#include "base/pending_file.h"

namespace ns_OstrelDEV {

namespace {

constexpr long kStatusOk = 200;
constexpr long kUploadTimeout = 300;
constexpr long kUploadLowSpeedTime = 60;

const char* shown(const char* pszText)
{
    return pszText ? pszText : "(null)";
}

HttpRequest downloadRequest(const char* pszLogName, const std::string& strUrl, std::FILE* pFile)
{
    HttpRequest request;
    request.pszLogName = pszLogName;
    request.pszUrl = strUrl.c_str();
    request.bFollowRedirects = true;
    request.pBodyFile = pFile;
    request.lConnectTimeout = 0;
    request.lTimeout = goNetworkParam.getFileRepTimeOut();
    return request;
}

// A file to upload: opened and sized before anything is sent, so that one that cannot be read fails at once
// instead of being sent short.
class UploadFile {
public:
    explicit UploadFile(const char* pszPath)
    {
        m_pFile = std::fopen(pszPath, "rb");
        struct stat status;
        if (m_pFile && (fstat(fileno(m_pFile), &status) != 0 || !S_ISREG(status.st_mode))) {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
        if (!m_pFile)
            return;
        m_uSize = static_cast<unsigned long long>(status.st_size);
        const char* slash = std::strrchr(pszPath, '/');
        m_strName = slash ? slash + 1 : pszPath;
    }
    ~UploadFile()
    {
        if (m_pFile)
            std::fclose(m_pFile);
    }
    UploadFile(const UploadFile&) = delete;
    UploadFile& operator=(const UploadFile&) = delete;

    std::FILE* file() const { return m_pFile; }
    unsigned long long size() const { return m_uSize; }

    /** Makes the request a multipart form whose one part carries the file under its own name. */
    void addAsForm(HttpRequest& request, const char* pszPart) const
    {
        request.pszFormPart = pszPart;
        request.pFormFile = m_pFile;
        request.uFormSize = m_uSize;
        request.pszFormFileName = m_strName.c_str();
    }

private:
    std::FILE* m_pFile = nullptr;
    unsigned long long m_uSize = 0;
    std::string m_strName;
};

HttpRequest formRequest(const char* pszLogName, const std::string& strUrl, const std::string& strHeader)
{
    HttpRequest request;
    request.pszLogName = pszLogName;
    request.pszUrl = strUrl.c_str();
    request.eMethod = HttpRequest::Method::Post;
    request.vecHeaders = {strHeader};
    request.bCaptureChallenge = true;
    return request;
}

} // namespace

namespace {

int getFile(const char* pszLogName, const std::string& strUrl, const char* pszFile, const char* pszUser,
            const char* pszPassword, bool bAuthOnChallenge)
{
    if (!pszFile) {
        TLOG(4, "Http get file. Invalid param, pszFile : %s", shown(pszFile));
        return -1;
    }
    const std::unique_ptr<PendingFile> pending = PendingFile::reserve(pszFile);
    if (!pending) {
        TLOG(4, "%s, Http get file. Create file on disk fail, pszFile : %s", pszLogName, pszFile);
        return -1;
    }
    HttpRequest request = downloadRequest(pszLogName, strUrl, pending->stream());
    request.vecHeaders = {"Content-Type: application/octet-stream"};
    request.pszUser = pszUser;
    request.pszPassword = pszPassword;
    request.bAuthOnChallenge = bAuthOnChallenge;
    const HttpReply reply = CHttp::exchange(request);
    if (!reply.bHandle)
        return -1;
    if (reply.iFileError != 0) {
        pending->abandon(reply.iFileError);
        return -1;
    }
    if (!reply.ok() || reply.lStatus != kStatusOk) {
        TLOG(4, "%s, Http curl perform fail. retcode : %d. Download fail, retcode : %ld", pszLogName, reply.iCurlCode,
             reply.lStatus);
        return -1;
    }
    if (!pending->commit()) {
        TLOG(4, "%s, Http get file. Create file on disk fail, pszFile : %s", pszLogName, pszFile);
        return -1;
    }
    return 0;
}

} // namespace

int CHttp::httpGetFile(const std::string& strUrl, const char* pszFile, const char* pszUser, const char* pszPassword)
{
    return getFile("httpGetFile", strUrl, pszFile, pszUser, pszPassword, false);
}

int CHttp::httpGetFileOnChallenge(const std::string& strUrl, const char* pszFile, const char* pszUser,
                                  const char* pszPassword)
{
    return getFile("httpGetFileOnChallenge", strUrl, pszFile, pszUser, pszPassword, true);
}

int CHttp::httpGetFileByHeader(const std::string& strUrl, const std::string& strHeader, const char* pszFile,
                               std::string& strOut, long* plStatus)
{
    if (!pszFile) {
        TLOG(4, "httpGetFileByHeader. Invalid param, pszFile : %s", shown(pszFile));
        return -1;
    }
    const std::unique_ptr<PendingFile> pending = PendingFile::reserve(pszFile);
    if (!pending) {
        TLOG(4, "httpGetFileByHeader, Http get file. Create file on disk fail, pszFile : %s", pszFile);
        return -1;
    }
    HttpRequest request = downloadRequest(__func__, strUrl, pending->stream());
    request.vecHeaders = {"Content-Type: application/json", strHeader};
    request.bCaptureChallenge = true;
    const HttpReply reply = exchange(request);
    if (!reply.bHandle)
        return -1;
    if (reply.iFileError != 0)
        pending->abandon(reply.iFileError);
    strOut = reply.strChallenge;
    if (plStatus)
        *plStatus = reply.lStatus;
    if (!reply.ok()) {
        TLOG(4, "httpGetFileByHeader, Http curl perform fail. retcode : %d. Download fail, retcode : %ld",
             reply.iCurlCode, reply.lStatus);
        return -1;
    }
    if (reply.lStatus == kStatusOk && !pending->commit()) {
        TLOG(4, "httpGetFileByHeader, Http get file. Create file on disk fail, pszFile : %s", pszFile);
        return -1;
    }
    return 0;
}

int CHttp::httpPostFile(const std::string& strUrl, const char* pszFile, const char* pszUser, const char* pszPassword)
{
    if (!pszFile) {
        TLOG(4, "httpPostFile, Http post file. Invalid param, pszFile : %p", static_cast<const void*>(pszFile));
        return -1;
    }
    const UploadFile file(pszFile);
    if (!file.file()) {
        TLOG(4, "httpPostFile, Http post file. Open file fail, pszFile : %s", pszFile);
        return -1;
    }
    HttpRequest request;
    request.pszLogName = __func__;
    request.pszUrl = strUrl.c_str();
    request.eMethod = HttpRequest::Method::Post;
    request.pUploadFile = file.file();
    request.uUploadSize = file.size();
    request.vecHeaders = {"Content-Type: application/octet-stream"};
    request.pszUser = pszUser;
    request.pszPassword = pszPassword;
    request.lConnectTimeout = 0;
    request.lTimeout = kUploadTimeout;
    request.lLowSpeedTime = kUploadLowSpeedTime;
    request.bDiscardBody = true;
    const HttpReply reply = exchange(request);
    if (!reply.bHandle)
        return -1;
    if (!reply.ok() || reply.lStatus != kStatusOk) {
        TLOG(4, "httpPostFile, Http curl perform fail. retcode : %d. Upload fail, retcode : %ld", reply.iCurlCode,
             reply.lStatus);
        return -1;
    }
    return 0;
}

int CHttp::httpPostFileByForm(const std::string& strUrl, const std::string& strHeader, const char* pszFile,
                              std::string& strOut)
{
    if (!pszFile) {
        TLOG(4, "Http post file by form. Invalid param, pszFile : %s", shown(pszFile));
        return -1;
    }
    const UploadFile file(pszFile);
    if (!file.file()) {
        TLOG(4, "httpPostFileByForm, Http post file. Open file fail, pszFile : %s", pszFile);
        return -1;
    }
    HttpRequest request = formRequest(__func__, strUrl, strHeader);
    file.addAsForm(request, "file");
    request.lConnectTimeout = 0;
    request.lTimeout = kUploadTimeout;
    const HttpReply reply = exchange(request);
    if (!reply.bHandle)
        return -1;
    strOut = reply.text();
    if (!reply.ok()) {
        TLOG(4, "httpPostFileByForm, Http curl perform fail. retcode : %d. post file by commond fail, retcode : %ld",
             reply.iCurlCode, reply.lStatus);
        return -1;
    }
    return 0;
}

int CHttp::httpPostMimeAll(const std::string& strUrl, const std::string& strHeader, const std::string& strFile,
                           std::string& strOut)
{
    const UploadFile file(strFile.c_str());
    if (!file.file()) {
        TLOG(4, "httpPostMimeAll, Http post file. Open file fail, pszFile : %s", strFile.c_str());
        return -1;
    }
    HttpRequest request = formRequest(__func__, strUrl, strHeader);
    file.addAsForm(request, "filename");
    const HttpReply reply = exchange(request);
    if (!reply.bHandle)
        return -1;
    if (reply.pszRefused)
        TLOG(4, "httpPostMimeAll, %s fail, pCurlHandle : %p", reply.pszRefused, reply.pvHandle);
    else if (!reply.ok())
        TLOG(4, "httpPostMimeAll, curl_easy_perform fail, pCurlHandle : %p", reply.pvHandle);
    if (!reply.ok()) {
        TLOG(4, "httpPostMimeAll, finish fail, pCurlHandle : %p", reply.pvHandle);
        return -1;
    }
    strOut = reply.text();
    return 0;
}

} // namespace ns_OstrelDEV
