#include "base/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <strings.h>

#include "base/bp_log.h"
#include "base/call_deadline.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kChallengeName[] = "WWW-Authenticate:";
constexpr std::size_t kMaxChallenge = 1023;
constexpr char kJsonType[] = "Content-Type: application/json";
constexpr char kNoExpect[] = "Expect:";
constexpr long kAuthRequired = 401;
constexpr int kAuthFailed = 34;
// A response's header: real devices send a few dozen short lines.
constexpr std::size_t kMaxHeaderLines = 100;
constexpr std::size_t kMaxHeaderBytes = 64 << 10;

bool isDigestChallenge(const std::string& strLine)
{
    std::size_t pos = strLine.find(kChallengeName);
    if (pos == std::string::npos)
        return false;
    pos = strLine.find_first_not_of(" \t", pos + sizeof kChallengeName - 1);
    return pos != std::string::npos && strncasecmp(strLine.c_str() + pos, "Digest", 6) == 0 &&
           (pos + 6 == strLine.size() || std::strchr(" \t\r\n", strLine[pos + 6]));
}

struct HeaderSink {
    std::string* pChallenge; // null: the challenge is not kept
    std::size_t uLines;
    std::size_t uBytes;
    bool* pbTooLong;
};

// Counts each response's header against its bounds and keeps the challenge line, cut to kMaxChallenge characters.
// A device that offers Digest and then Basic must be answered with Digest, so a Digest line is replaced only by
// another Digest line.
std::size_t getHeaderData_callback(char* pData, std::size_t size, std::size_t count, void* pvSink)
{
    const std::size_t bytes = size * count;
    auto* sink = static_cast<HeaderSink*>(pvSink);
    if (!pData || !sink)
        return bytes;
    // Each response of a redirect or an authentication round starts with its status line.
    if (bytes >= 5 && std::strncmp(pData, "HTTP/", 5) == 0)
        sink->uLines = sink->uBytes = 0;
    sink->uLines += 1;
    sink->uBytes += bytes;
    if (sink->uLines > kMaxHeaderLines || sink->uBytes > kMaxHeaderBytes) {
        *sink->pbTooLong = true;
        return 0;
    }
    std::string* challenge = sink->pChallenge;
    if (!challenge)
        return bytes;
    std::string line(pData, bytes);
    if (line.find(kChallengeName) == std::string::npos)
        return bytes;
    if (line.size() > kMaxChallenge)
        line.resize(kMaxChallenge);
    if (!isDigestChallenge(*challenge) || isDigestChallenge(line))
        *challenge = std::move(line);
    return bytes;
}

struct BodySink {
    std::string* pText;
    std::FILE* pFile;
    long long llMax;
    bool* pbTooLong;
    CURL* pHandle;
    int* piFileError;
};

// A short count makes libcurl end the transfer with a write error.
std::size_t OnWriteData(char* pData, std::size_t size, std::size_t count, void* pvSink)
{
    const std::size_t bytes = size * count;
    const auto* sink = static_cast<const BodySink*>(pvSink);
    if (sink->pFile) {
        const std::size_t written = std::fwrite(pData, 1, bytes, sink->pFile);
        if (written < bytes)
            *sink->piFileError = errno != 0 ? errno : EIO;
        return written;
    }
    if (sink->pText) {
        if (sink->pText->size() + bytes > CHttp::kMaxBodyInMemory) {
            *sink->pbTooLong = true;
            return 0;
        }
        if (sink->llMax >= 0 && sink->pText->size() + bytes > static_cast<unsigned long long>(sink->llMax)) {
            // A payload that outgrows the limit ends the transfer; an error page is only cut.
            long lStatus = 0;
            curl_easy_getinfo(sink->pHandle, CURLINFO_RESPONSE_CODE, &lStatus);
            if (lStatus != 200)
                return bytes;
            *sink->pbTooLong = true;
            return 0;
        }
        sink->pText->append(pData, bytes);
    }
    return bytes;
}

std::size_t read_callback(char* pBuffer, std::size_t size, std::size_t count, void* pvFile)
{
    auto* file = static_cast<std::FILE*>(pvFile);
    const std::size_t bytes = std::fread(pBuffer, 1, size * count, file);
    return bytes == 0 && std::ferror(file) ? CURL_READFUNC_ABORT : bytes;
}

int seekFile(void* pvFile, curl_off_t offset, int origin)
{
    return fseeko(static_cast<std::FILE*>(pvFile), offset, origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// Applies settings until libcurl refuses one, and remembers which.
class Settings {
public:
    explicit Settings(CURL* pHandle) : m_pHandle(pHandle) {}

    template <typename T>
    void set(CURLoption option, T value, const char* pszName)
    {
        if (m_pszRefused)
            return;
        const CURLcode code = curl_easy_setopt(m_pHandle, option, value);
        if (code != CURLE_OK) {
            m_pszRefused = pszName;
            m_eCode = code;
        }
    }
    const char* refused() const { return m_pszRefused; }
    CURLcode code() const { return m_eCode; }

private:
    CURL* m_pHandle;
    const char* m_pszRefused = nullptr;
    CURLcode m_eCode = CURLE_OK;
};

#define SET(option, value) settings.set(option, value, #option)

struct CurlCleanup {
    void operator()(CURL* pHandle) const { curl_easy_cleanup(pHandle); }
};
struct SlistFree {
    void operator()(curl_slist* pList) const { curl_slist_free_all(pList); }
};
struct MimeFree {
    void operator()(curl_mime* pMime) const { curl_mime_free(pMime); }
};

const char* methodWord(HttpRequest::Method eMethod)
{
    switch (eMethod) {
    case HttpRequest::Method::Put:
        return "PUT";
    case HttpRequest::Method::Delete:
        return "DELETE";
    default:
        return nullptr;
    }
}

void applyRequest(Settings& settings, const HttpRequest& request)
{
    SET(CURLOPT_NOSIGNAL, 1L);
    // A name look-up that outlives the exchange's time-out is left to end alone: the system resolver has no
    // time-out of its own, and the handle's clean-up would otherwise wait for it.
    SET(CURLOPT_QUICK_EXIT, 1L);
    SET(CURLOPT_PROTOCOLS_STR, "http,https");
    SET(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SET(CURLOPT_URL, request.pszUrl);
    // libcurl refuses a negative time-out, which then fails the exchange instead of waiting for ever.
    SET(CURLOPT_CONNECTTIMEOUT, request.lConnectTimeout);
    SET(CURLOPT_TIMEOUT, request.lTimeout);
    // Within a call that holds a deadline the exchange takes only what is left, and fails unsent when nothing is
    // (the milliseconds options would take a negative time-out for a very long one).
    CCallDeadline::Clock::time_point tEnd;
    if (CCallDeadline::current(tEnd)) {
        const long lLeftMs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - CCallDeadline::Clock::now()).count());
        const auto capped = [lLeftMs](long lSeconds) {
            return lSeconds > 0 ? std::min(lSeconds * 1000, lLeftMs) : lLeftMs;
        };
        if (lLeftMs <= 0) {
            SET(CURLOPT_TIMEOUT, -1L);
        } else {
            SET(CURLOPT_CONNECTTIMEOUT_MS, capped(request.lConnectTimeout));
            SET(CURLOPT_TIMEOUT_MS, capped(request.lTimeout));
        }
    }
    if (request.lLowSpeedTime > 0) {
        SET(CURLOPT_LOW_SPEED_LIMIT, 1L);
        SET(CURLOPT_LOW_SPEED_TIME, request.lLowSpeedTime);
    }
    if (request.bFollowRedirects)
        SET(CURLOPT_FOLLOWLOCATION, 1L);

    if (request.eMethod == HttpRequest::Method::Get)
        SET(CURLOPT_HTTPGET, 1L);
    else if (request.eMethod == HttpRequest::Method::Post)
        SET(CURLOPT_POST, 1L);
    else
        SET(CURLOPT_CUSTOMREQUEST, methodWord(request.eMethod));
    if (request.pszBody)
        SET(CURLOPT_POSTFIELDS, request.pszBody);
    if (request.pUploadFile) {
        SET(CURLOPT_READFUNCTION, read_callback);
        SET(CURLOPT_READDATA, static_cast<void*>(request.pUploadFile));
        SET(CURLOPT_SEEKFUNCTION, seekFile);
        SET(CURLOPT_SEEKDATA, static_cast<void*>(request.pUploadFile));
        SET(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.uUploadSize));
    }

    if (request.pszUserPwd) {
        SET(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        SET(CURLOPT_USERPWD, request.pszUserPwd);
    }
    if (request.pszUser && request.pszPassword) {
        // More than one scheme makes libcurl ask without credentials first and answer the challenge that comes.
        if (request.bAuthOnChallenge)
            SET(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_DIGEST | CURLAUTH_BASIC));
        SET(CURLOPT_USERNAME, request.pszUser);
        SET(CURLOPT_PASSWORD, request.pszPassword);
    }
    if (request.pszUserAgent)
        SET(CURLOPT_USERAGENT, request.pszUserAgent);
    if (request.pszCaFile) {
        SET(CURLOPT_SSL_VERIFYPEER, 1L);
        SET(CURLOPT_CAINFO, request.pszCaFile);
    }
}

} // namespace

HttpReply CHttp::exchange(const HttpRequest& request)
{
    HttpReply reply;
    // Declared before the handle, so that the handle is cleaned up first.
    std::unique_ptr<curl_slist, SlistFree> headers;
    std::unique_ptr<curl_mime, MimeFree> form;
    const std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
    if (!handle) {
        TLOG(4, "%s, curl_easy_init fail, pCurlHandle : %p", request.pszLogName, static_cast<void*>(handle.get()));
        return reply;
    }
    reply.bHandle = true;
    reply.pvHandle = handle.get();

    Settings settings(handle.get());
    applyRequest(settings, request);
    for (const std::string& line : request.vecHeaders) {
        if (line.empty())
            continue;
        curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
        if (!appended) {
            reply.pszRefused = "curl_slist_append";
            reply.iCurlCode = CURLE_OUT_OF_MEMORY;
            return reply;
        }
        headers.release();
        headers.reset(appended);
    }
    if (headers)
        SET(CURLOPT_HTTPHEADER, headers.get());

    if (request.pszFormPart) {
        form.reset(curl_mime_init(handle.get()));
        curl_mimepart* part = form ? curl_mime_addpart(form.get()) : nullptr;
        if (!part || curl_mime_name(part, request.pszFormPart) != CURLE_OK ||
            curl_mime_filename(part, request.pszFormFileName) != CURLE_OK ||
            curl_mime_data_cb(part, static_cast<curl_off_t>(request.uFormSize), read_callback, seekFile, nullptr,
                              request.pFormFile) != CURLE_OK) {
            reply.pszRefused = "curl_mime";
            reply.iCurlCode = CURLE_OUT_OF_MEMORY;
            return reply;
        }
        SET(CURLOPT_MIMEPOST, form.get());
    }

    HeaderSink header{request.bCaptureChallenge ? &reply.strChallenge : nullptr, 0, 0, &reply.bHeaderTooLong};
    SET(CURLOPT_HEADERFUNCTION, getHeaderData_callback);
    SET(CURLOPT_HEADERDATA, static_cast<void*>(&header));
    BodySink sink{request.bDiscardBody ? nullptr : &reply.strBody,
                  request.pBodyFile,
                  request.llMaxBody,
                  &reply.bBodyTooLong,
                  handle.get(),
                  &reply.iFileError};
    SET(CURLOPT_WRITEFUNCTION, OnWriteData);
    SET(CURLOPT_WRITEDATA, static_cast<void*>(&sink));

    if (settings.refused()) {
        reply.pszRefused = settings.refused();
        reply.iCurlCode = settings.code();
        return reply;
    }
    reply.iCurlCode = curl_easy_perform(handle.get());
    long status = -1;
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        reply.lStatus = status;
    return reply;
}

#undef SET

namespace {

HttpRequest jsonRequest(const char* pszLogName, const std::string& strUrl, HttpRequest::Method eMethod,
                        const std::string& strHeader, const std::string* pBody, bool bNoExpect)
{
    HttpRequest request;
    request.pszLogName = pszLogName;
    request.pszUrl = strUrl.c_str();
    request.eMethod = eMethod;
    request.pszBody = pBody ? pBody->c_str() : nullptr;
    request.vecHeaders = {kJsonType, strHeader};
    if (bNoExpect)
        request.vecHeaders.emplace_back(kNoExpect);
    request.bCaptureChallenge = true;
    return request;
}

// Ends a challenge-capturing member: the output becomes the challenge line and the body.
int finishJson(const HttpRequest& request, std::string& strOut)
{
    const HttpReply reply = CHttp::exchange(request);
    if (!reply.bHandle)
        return -1;
    strOut = reply.text();
    if (!reply.ok()) {
        TLOG(4, "%s, Http curl perform fail. retcode : %d", request.pszLogName, reply.iCurlCode);
        return -1;
    }
    return 0;
}

// Ends a plain member: the body is appended to the output.
HttpReply finishPlain(const HttpRequest& request, std::string& strOut)
{
    HttpReply reply = CHttp::exchange(request);
    strOut += reply.strBody;
    if (reply.bHandle && !reply.ok())
        TLOG(4, "%s, Http curl perform fail. retcode : %d", request.pszLogName, reply.iCurlCode);
    return reply;
}

int plainResult(const HttpReply& reply)
{
    return reply.ok() ? 0 : -1;
}

} // namespace

int CHttp::httpGetByHeader(const std::string& strUrl, const std::string& strHeader, std::string& strOut)
{
    return finishJson(jsonRequest(__func__, strUrl, HttpRequest::Method::Get, strHeader, nullptr, false), strOut);
}

int CHttp::httpPostAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                       std::string& strOut)
{
    return finishJson(jsonRequest(__func__, strUrl, HttpRequest::Method::Post, strHeader, &strBody, true), strOut);
}

int CHttp::httpPostWithTime(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                            int iSeconds, std::string& strOut)
{
    HttpRequest request = jsonRequest(__func__, strUrl, HttpRequest::Method::Post, strHeader, &strBody, true);
    request.lConnectTimeout = request.lTimeout = iSeconds;
    return finishJson(request, strOut);
}

int CHttp::httpPostAllByAuth(const std::string& strUrl, const char* pszUserPwd, const std::string& strBody,
                             std::string& strOut)
{
    HttpRequest request = jsonRequest("httpPostAll", strUrl, HttpRequest::Method::Post, "", &strBody, true);
    request.pszUserPwd = pszUserPwd;
    return finishJson(request, strOut);
}

int CHttp::httpPutByHeader(const std::string& strUrl, const std::string& strHeader, std::string& strOut)
{
    return finishJson(jsonRequest(__func__, strUrl, HttpRequest::Method::Put, strHeader, nullptr, false), strOut);
}

int CHttp::httpPutAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                      std::string& strOut)
{
    return finishJson(jsonRequest(__func__, strUrl, HttpRequest::Method::Put, strHeader, &strBody, true), strOut);
}

int CHttp::httpPutAllSetDiskMode(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                                 std::string& strOut)
{
    HttpRequest request = jsonRequest(__func__, strUrl, HttpRequest::Method::Put, strHeader, &strBody, true);
    request.lConnectTimeout = request.lTimeout = 20;
    return finishJson(request, strOut);
}

int CHttp::httpPutWithTime(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                           int iSeconds, std::string& strOut)
{
    HttpRequest request = jsonRequest(__func__, strUrl, HttpRequest::Method::Put, strHeader, &strBody, true);
    request.lConnectTimeout = request.lTimeout = iSeconds;
    return finishJson(request, strOut);
}

int CHttp::httpPutAllByAuth(const std::string& strUrl, const char* pszUserPwd, const std::string& strBody,
                            std::string& strOut)
{
    HttpRequest request = jsonRequest("httpPutAll", strUrl, HttpRequest::Method::Put, "", &strBody, true);
    request.pszUserPwd = pszUserPwd;
    return finishJson(request, strOut);
}

int CHttp::httpDeleteByHeader(const std::string& strUrl, const std::string& strHeader, std::string& strOut)
{
    static const std::string s_strSpace = " ";
    HttpRequest request = jsonRequest(__func__, strUrl, HttpRequest::Method::Delete, strHeader, &s_strSpace, false);
    request.bDiscardBody = true;
    return finishJson(request, strOut);
}

int CHttp::httpDeleteAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                         std::string& strOut)
{
    return finishJson(jsonRequest(__func__, strUrl, HttpRequest::Method::Delete, strHeader, &strBody, false), strOut);
}

int CHttp::httpDeleteWithTime(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                              int iSeconds, std::string& strOut)
{
    HttpRequest request = jsonRequest(__func__, strUrl, HttpRequest::Method::Delete, strHeader, &strBody, false);
    request.lConnectTimeout = request.lTimeout = iSeconds;
    return finishJson(request, strOut);
}

int CHttp::httpGet(const std::string& strUrl, std::string& strOut)
{
    HttpRequest request;
    request.pszLogName = __func__;
    request.pszUrl = strUrl.c_str();
    return plainResult(finishPlain(request, strOut));
}

int CHttp::httpGetAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                      std::string& strOut)
{
    HttpRequest request = jsonRequest(__func__, strUrl, HttpRequest::Method::Post, strHeader, &strBody, false);
    request.bCaptureChallenge = false;
    return plainResult(finishPlain(request, strOut));
}

int CHttp::httpGetByAuth(const std::string& strUrl, const char* pszUserPwd, std::string& strOut)
{
    HttpRequest request;
    request.pszLogName = "httpGetFile";
    request.pszUrl = strUrl.c_str();
    request.pszUserPwd = pszUserPwd;
    request.pszUserAgent = "libcurl-agent/1.0";
    const HttpReply reply = finishPlain(request, strOut);
    if (!reply.ok())
        return -1;
    if (reply.lStatus == kAuthRequired) {
        TLOG(4, "httpGetFile, Http curl Authorization fail. dwRetcode : %ld", reply.lStatus);
        return kAuthFailed;
    }
    return 0;
}

int CHttp::httpPostBody(const std::string& strUrl, const std::string& strBody, std::string& strOut)
{
    return httpPostBodyByAuth(strUrl, nullptr, strBody, strOut);
}

int CHttp::httpPostBodyByAuth(const std::string& strUrl, const char* pszUserPwd, const std::string& strBody,
                              std::string& strOut)
{
    HttpRequest request;
    request.pszLogName = "httpPostBody";
    request.pszUrl = strUrl.c_str();
    request.eMethod = HttpRequest::Method::Post;
    request.pszBody = strBody.c_str();
    request.vecHeaders = {kNoExpect};
    request.pszUserPwd = pszUserPwd;
    return plainResult(finishPlain(request, strOut));
}

int CHttp::httpPosts(const std::string& strUrl, const std::string& strBody, const char* pszCaFile, std::string& strOut)
{
    HttpRequest request;
    request.pszLogName = __func__;
    request.pszUrl = strUrl.c_str();
    request.eMethod = HttpRequest::Method::Post;
    request.pszBody = strBody.c_str();
    request.pszCaFile = pszCaFile;
    const HttpReply reply = finishPlain(request, strOut);
    if (!reply.bHandle)
        return -1;
    return reply.iCurlCode;
}

int CHttp::httpGetEncode(std::string& strText)
{
    const std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
    if (!handle) {
        TLOG(4, "curl_easy_init fail, pCurlHandle : %p", static_cast<void*>(handle.get()));
        return -1;
    }
    const std::size_t length = std::strlen(strText.c_str());
    char* escaped = curl_easy_escape(handle.get(), strText.c_str(), static_cast<int>(length));
    if (!escaped) {
        TLOG(4, "httpGetEncode, curl_easy_escape fail, length : %zu", length);
        return -1;
    }
    strText = escaped;
    curl_free(escaped);
    return 0;
}

} // namespace ns_OstrelDEV
