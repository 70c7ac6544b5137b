// The HYLA request: one routine for every operation of the adapter, the reply envelope and the login record.
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "hyla/hylaplus.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

std::atomic<std::uint32_t> CHYLAPlus::m_udwCreatedID{0};

namespace {

constexpr std::size_t kMaxPath = 1023;
constexpr char kChallengeName[] = "WWW-Authenticate:";

const char* methodText(HttpRequest::Method eMethod)
{
    switch (eMethod) {
    case HttpRequest::Method::Put:
        return "PUT:";
    case HttpRequest::Method::Post:
        return "POST:";
    case HttpRequest::Method::Delete:
        return "DELETE:";
    default:
        return "GET:";
    }
}

/** The scheme word of a challenge line, such as "Digest". */
std::string schemeOf(const std::string& strChallenge)
{
    std::size_t pos = strChallenge.find(kChallengeName);
    if (pos == std::string::npos)
        return {};
    pos = strChallenge.find_first_not_of(" \t", pos + sizeof kChallengeName - 1);
    if (pos == std::string::npos)
        return {};
    const std::size_t end = strChallenge.find_first_of(" \t\r\n,", pos);
    return strChallenge.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

std::string basicLine(const CLoginInfoHYLAEx& stLogin)
{
    return CCommonFuncDEV::CreateBasicAuthHeader(stLogin.m_strUserName, stLogin.m_strPassword);
}

std::string hostOf(const std::string& strHost)
{
    if (strHost.find(':') != std::string::npos && strHost.find('[') == std::string::npos)
        return "[" + strHost + "]";
    return strHost;
}

struct FileClose {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

struct JsonFree {
    void operator()(char* pszText) const { cJSON_free(pszText); }
};

/** One attempt of a call, with `strAuth` as its credentials line (empty on the first). */
class Attempt {
public:
    Attempt(const HylaCall& stCall, const std::string& strUrl, const std::string& strBody)
        : m_stCall(stCall), m_strUrl(strUrl), m_strBody(strBody)
    {
    }

    /** 0 and the reply, or -1 when the exchange failed (the reply holds what had arrived). */
    int send(const std::string& strAuth, bool bRepeat, HttpReply& stReply) const
    {
        if (m_stCall.bDownload && m_stCall.pszDownloadFile) {
            // The client writes beside the file and replaces it only with a complete reply.
            stReply = HttpReply{};
            const int iResult = CHttp::httpGetFileByHeader(m_strUrl, strAuth, m_stCall.pszDownloadFile,
                                                           stReply.strChallenge, &stReply.lStatus);
            stReply.iCurlCode = iResult == 0 ? 0 : -1;
            return iResult == 0 ? 0 : -1;
        }
        HttpRequest stRequest;
        stRequest.pszLogName = "HYLA request";
        stRequest.pszUrl = m_strUrl.c_str();
        stRequest.eMethod = m_stCall.eMethod;
        stRequest.lConnectTimeout = m_stCall.lConnectTimeout;
        stRequest.lTimeout = m_stCall.lTimeout;
        stRequest.bCaptureChallenge = true;
        if (m_stCall.bDownload)
            stRequest.llMaxBody = m_stCall.llMaxDownload;
        const bool bBody = m_stCall.eBody != HylaBody::None && !(bRepeat && m_stCall.bRepeatBare);
        if (bBody)
            stRequest.pszBody = m_strBody.c_str();

        FilePtr pUpload;
        std::string strFileName;
        if (m_stCall.pszFormFile) {
            pUpload.reset(std::fopen(m_stCall.pszFormFile, "rb"));
            struct stat stStatus;
            if (!pUpload || fstat(fileno(pUpload.get()), &stStatus) != 0 || !S_ISREG(stStatus.st_mode)) {
                TLOG(4, "HYLA request. Open file fail, file : %s", m_stCall.pszFormFile);
                return -1;
            }
            const char* pszSlash = std::strrchr(m_stCall.pszFormFile, '/');
            strFileName = pszSlash ? pszSlash + 1 : m_stCall.pszFormFile;
            stRequest.eMethod = HttpRequest::Method::Post;
            stRequest.pszFormPart = m_stCall.pszFormPart;
            stRequest.pFormFile = pUpload.get();
            stRequest.uFormSize = static_cast<unsigned long long>(stStatus.st_size);
            stRequest.pszFormFileName = strFileName.c_str();
            stRequest.vecHeaders = {strAuth};
        } else {
            stRequest.vecHeaders = {"Content-Type: application/json", strAuth};
            if (bBody &&
                (m_stCall.eMethod == HttpRequest::Method::Put || m_stCall.eMethod == HttpRequest::Method::Post))
                stRequest.vecHeaders.emplace_back("Expect:");
        }

        stReply = CHttp::exchange(stRequest);
        return stReply.ok() ? 0 : -1;
    }

private:
    const HylaCall& m_stCall;
    const std::string& m_strUrl;
    const std::string& m_strBody;
};

// The body that the call sends: its raw text, or its JSON printed; false when there is no memory to print it.
bool bodyOf(const HylaCall& stCall, std::string& strBody)
{
    if (stCall.eBody == HylaBody::Raw) {
        strBody = stCall.strRaw;
    } else if (stCall.eBody == HylaBody::Compact || stCall.eBody == HylaBody::Formatted) {
        const std::unique_ptr<char, JsonFree> pszPrinted(
            stCall.eBody == HylaBody::Compact ? cJSON_PrintUnformatted(stCall.pJson) : cJSON_Print(stCall.pJson));
        if (!pszPrinted) {
            TLOG(5, "malloc memory failed");
            return false;
        }
        strBody = pszPrinted.get();
    }
    return true;
}

// A payload that outgrew the limit that the caller set for it fails as the caller's argument (5); any reply that
// outgrew the bound of a reply in memory is the device's, which could not be read (19).
int tooLongCode(const HylaCall& stCall)
{
    const bool bCallerLimit = stCall.bDownload && stCall.llMaxDownload >= 0 &&
                              static_cast<unsigned long long>(stCall.llMaxDownload) < CHttp::kMaxBodyInMemory;
    return bCallerLimit ? 5 : 19;
}

} // namespace

// ---- The reply

Reply::Reply(int iCode, std::string strUrl, std::string strText)
    : m_iCode(iCode), m_strUrl(std::move(strUrl)), m_strText(std::move(strText))
{
}

void Reply::adopt(cJSON* pRoot, const cJSON* pData)
{
    m_pRoot.reset(pRoot);
    m_pData = pData;
}

int Reply::fail(int iCode, const char* pszText) const
{
    TLOG(4, "%s", hylaMessage(pszText, m_iCode, m_strUrl, m_strText).c_str());
    return iCode;
}

std::string hylaMessage(const char* pszText, int iCode, const std::string& strUrl, const std::string& strReply)
{
    std::string strOut;
    int iTexts = 0;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        if (p[0] != '%' || !p[1]) {
            strOut += *p;
            continue;
        }
        ++p;
        if (*p == 'd')
            strOut += std::to_string(iCode);
        else if (*p == 's')
            strOut += iTexts++ == 0 ? CCommonFuncDEV::MaskUrl(strUrl) : maskSecrets(strReply);
        else if (*p == '%')
            strOut += '%';
        else
            (strOut += '%') += *p;
    }
    return strOut;
}

namespace {

bool isSecretName(std::string strName)
{
    for (char& c : strName)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const s_apszWords[] = {"password", "passwd", "pwd", "key", "token", "secret"};
    if (strName == "pin")
        return true;
    for (const char* pszWord : s_apszWords)
        if (strName.find(pszWord) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string maskSecrets(const std::string& strText)
{
    std::string strOut;
    std::size_t pos = 0;
    while (pos < strText.size()) {
        const std::size_t open = strText.find('"', pos);
        if (open == std::string::npos)
            break;
        const std::size_t close = strText.find('"', open + 1);
        if (close == std::string::npos)
            break;
        // A stream address may carry its own user name and password.
        strOut.append(strText, pos, open + 1 - pos);
        strOut += CCommonFuncDEV::MaskUrl(strText.substr(open + 1, close - open - 1));
        strOut += '"';
        pos = close + 1;
        std::size_t colon = strText.find_first_not_of(" \t\r\n", pos);
        if (colon == std::string::npos || strText[colon] != ':' ||
            !isSecretName(strText.substr(open + 1, close - open - 1)))
            continue;
        std::size_t value = strText.find_first_not_of(" \t\r\n", colon + 1);
        if (value == std::string::npos || strText[value] == '{' || strText[value] == '[')
            continue;
        std::size_t end;
        if (strText[value] == '"') {
            end = value + 1;
            while (end < strText.size() && strText[end] != '"')
                end += strText[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, strText.size());
            strOut.append(strText, pos, value - pos);
            strOut += "\"***\"";
        } else {
            end = strText.find_first_of(",}] \t\r\n", value);
            if (end == std::string::npos)
                end = strText.size();
            strOut.append(strText, pos, value - pos);
            strOut += "***";
        }
        pos = end;
    }
    if (pos < strText.size())
        strOut.append(strText, pos, std::string::npos);
    return strOut;
}

// ---- Login record

void CHYLAPlus::setlogininfo(const std::string& strDeviceIP, std::uint16_t usPort, const std::string& strUserName,
                             const std::string& strPassword, tagTAVRINDeviceType eDeviceType)
{
    const std::lock_guard<std::mutex> guard(m_oStateLock);
    m_stLoginInfo.m_strDeviceIP = strDeviceIP;
    m_stLoginInfo.m_usPort = usPort;
    m_stLoginInfo.m_strUserName = strUserName;
    m_stLoginInfo.m_strPassword = strPassword;
    m_stLoginInfo.m_eDeviceType = eDeviceType;
}

void CHYLAPlus::getlogininfo(std::string& strDeviceIP, std::uint16_t& usPort, std::string& strUserName,
                             std::string& strPassword, tagTAVRINDeviceType& eDeviceType) const
{
    const std::lock_guard<std::mutex> guard(m_oStateLock);
    strDeviceIP = m_stLoginInfo.m_strDeviceIP;
    usPort = m_stLoginInfo.m_usPort;
    strUserName = m_stLoginInfo.m_strUserName;
    strPassword = m_stLoginInfo.m_strPassword;
    eDeviceType = m_stLoginInfo.m_eDeviceType;
}

void CHYLAPlus::setLocalIP(const std::string& strLocalIP)
{
    const std::lock_guard<std::mutex> guard(m_oStateLock);
    m_stLoginInfo.m_strLocalIP = strLocalIP;
}

CLoginInfoHYLAEx CHYLAPlus::loginInfo() const
{
    const std::lock_guard<std::mutex> guard(m_oStateLock);
    return m_stLoginInfo;
}

// ---- Authentication

int CHYLAPlus::isHttpAuth(const std::string& strHeaders)
{
    return CCommonFuncDEV::isHttpAuth(strHeaders);
}

void CHYLAPlus::httpDigestAuth(const std::string& strMethod, const std::string& strChallenge,
                               const std::string& strPath, std::string& strHeader) const
{
    const CLoginInfoHYLAEx stLogin = loginInfo();
    CalcHttpDigest(stLogin.m_strUserName, stLogin.m_strPassword, strMethod, strPath, strChallenge, strHeader);
}

void CHYLAPlus::encodeToBase64(std::string& strHeader) const
{
    strHeader = basicLine(loginInfo());
}

void CHYLAPlus::parseDigestHeader(const std::string& strChallenge, const std::string& strName, std::string& strValue)
{
    CCommonFuncDEV::parseDigestHeader(strChallenge, strName, strValue);
}

void CHYLAPlus::CalcHttpDigest(const std::string& strUser, const std::string& strPasswd, const std::string& strMethod,
                               const std::string& strUri, const std::string& strChallenge, std::string& strHeader)
{
    // The client nonce shares its counter with the WS-Security nonces.
    CCommonFuncDEV::CalcHttpDigest(strUser, strPasswd, strMethod, strUri, strChallenge, strHeader,
                                   COnvifFunc::CalcNonce);
}

// ---- The request

Reply CHYLAPlus::request(const HylaCall& stCall) const
{
    return request(stCall, loginInfo());
}

Reply CHYLAPlus::get(const std::string& strPath, const char* pszFailure) const
{
    HylaCall stCall;
    stCall.strPath = strPath;
    stCall.pszFirstFail = pszFailure;
    return request(stCall);
}

std::string CHYLAPlus::urlOf(const CLoginInfoHYLAEx& stLogin, const std::string& strPath)
{
    return "HTTP://" + hostOf(stLogin.m_strDeviceIP) + ":" + std::to_string(stLogin.m_usPort) + strPath;
}

Reply CHYLAPlus::request(const HylaCall& stCall, const CLoginInfoHYLAEx& stLogin)
{
    const std::string strUrl =
        stCall.pszDownloadUrl ? std::string(stCall.pszDownloadUrl) : urlOf(stLogin, stCall.strPath);
    if (stCall.strPath.size() > kMaxPath || strUrl.size() > kMaxPath) {
        TLOG(4, "HYLA request. Invalid param, path length : %zu, url length : %zu", stCall.strPath.size(),
             strUrl.size());
        return Reply(5, strUrl, {});
    }

    std::string strBody;
    if (!bodyOf(stCall, strBody))
        return Reply(7, strUrl, {});

    const Attempt oAttempt(stCall, strUrl, strBody);
    HttpReply stReply;
    if (oAttempt.send("", false, stReply) != 0) {
        if (stReply.bBodyTooLong)
            return Reply(tooLongCode(stCall), strUrl, {});
        Reply oFailed(-1, strUrl, std::move(stReply.strBody));
        oFailed.fail(-1, stCall.pszFirstFail);
        return oFailed;
    }
    if (isHttpAuth(stReply.strChallenge)) {
        const std::string strScheme = schemeOf(stReply.strChallenge);
        std::string strAuth;
        if (strcasecmp(strScheme.c_str(), "Digest") == 0) {
            CalcHttpDigest(stLogin.m_strUserName, stLogin.m_strPassword, methodText(stCall.eMethod), stCall.strPath,
                           stReply.strChallenge, strAuth);
        } else if (strcasecmp(strScheme.c_str(), "Basic") == 0) {
            strAuth = basicLine(stLogin);
        } else {
            TLOG(4, "Http Authentication mode not supported, retcode: %d, url : %s", 34,
                 CCommonFuncDEV::MaskUrl(strUrl).c_str());
            return Reply(34, strUrl, {});
        }
        if (oAttempt.send(strAuth, true, stReply) != 0) {
            if (stReply.bBodyTooLong)
                return Reply(tooLongCode(stCall), strUrl, {});
            Reply oFailed(-1, strUrl, std::move(stReply.strBody));
            oFailed.fail(-1, stCall.pszRepeatFail ? stCall.pszRepeatFail : stCall.pszFirstFail);
            return oFailed;
        }
    }

    Reply oReply(0, strUrl, std::move(stReply.strBody));
    oReply.m_lStatus = stReply.lStatus;
    if (stCall.bDownload) {
        // A payload counts only when complete; a file is replaced by the client only then.
        if (stReply.lStatus != 200) {
            const int iCode = stReply.lStatus == 401 ? 34 : -1;
            oReply.setCode(iCode);
            oReply.fail(iCode, stCall.pszEnvelopeFail);
        }
        return oReply;
    }
    int iStatus = 0;
    cJSON* pData = nullptr;
    cJSON* pRoot = nullptr;
    int iResult = parseEnvelope(oReply.text().c_str(), stCall.bDataOptional, iStatus, pData, pRoot);
    if (stCall.bUploadResult && !(iResult != 0 && iStatus != 0)) {
        // No refusal in an envelope: the HTTP status decides.
        const bool bSuccess = stReply.lStatus >= 200 && stReply.lStatus < 300;
        if (!bSuccess) {
            cJSON_Delete(pRoot);
            pRoot = nullptr;
            pData = nullptr;
        }
        iResult = bSuccess ? 0 : stReply.lStatus == 401 ? 34 : -1;
    }
    // A device without the HYLA service, or without this part of it, answers with a page of its own, not an
    // envelope: it has no such operation.
    if (iResult == -1 && iStatus == 0 && stReply.lStatus == 404)
        iResult = TAVRIN_E_NOT_SUPPORTED;
    if (iResult != 0) {
        oReply.setCode(iResult);
        oReply.fail(iResult, stCall.pszEnvelopeFail);
        return oReply;
    }
    oReply.adopt(pRoot, pData);
    return oReply;
}

int CHYLAPlus::parseEnvelope(const char* pszText, bool bDataOptional, int& iStatus, cJSON*& pData, cJSON*& pRoot)
{
    pData = nullptr;
    pRoot = nullptr;
    const char* pszStart = pszText ? std::strchr(pszText, '{') : nullptr;
    if (!pszStart || !std::strchr(pszStart, '}') || !(pRoot = cJSON_ParseWithOpts(pszStart, nullptr, 0))) {
        TLOG(4, "Parse response msg fail, return buf : %s", maskSecrets(pszText ? pszText : "").c_str());
        return -1;
    }
    const cJSON* pResponse = cJSON_GetObjectItem(pRoot, "Response");
    if (!cJSON_IsObject(pResponse)) {
        cJSON_Delete(pRoot);
        pRoot = nullptr;
        return -1;
    }
    CJsonFunc::GetINT32(pResponse, "StatusCode", iStatus);
    if (iStatus != 0) {
        cJSON_Delete(pRoot);
        pRoot = nullptr;
        return iStatus;
    }
    std::uint32_t uiCreated = 0;
    if (CJsonFunc::GetUINT32(pResponse, "CreatedID", uiCreated) == 0)
        m_udwCreatedID.store(uiCreated);
    else
        TLOG(4, "Parse Response no CreatedID");
    cJSON* pFound = cJSON_GetObjectItem(pResponse, "Data");
    if (cJSON_IsNull(pFound))
        pFound = nullptr;
    if (!pFound && !bDataOptional) {
        TLOG(4, "Get Data fail, return buf : %s", maskSecrets(pszText).c_str());
        cJSON_Delete(pRoot);
        pRoot = nullptr;
        return -1;
    }
    pData = pFound;
    return 0;
}

int CHYLAPlus::parseResponse(const char* pszRetBuf, int& iStatus, cJSON** ppData, cJSON** ppRoot)
{
    if (!pszRetBuf || !ppData || !ppRoot) {
        TLOG(4, "Parse Response. Invalid param. pszRetBuf : %p", static_cast<const void*>(pszRetBuf));
        return -1;
    }
    return parseEnvelope(pszRetBuf, false, iStatus, *ppData, *ppRoot);
}

std::uint32_t CHYLAPlus::getCreatedID()
{
    return m_udwCreatedID.load();
}

} // namespace ns_OstrelDEV
