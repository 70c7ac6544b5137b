#include "soap/soap_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <vector>

#include "base/bp_log.h"
#include "base/call_deadline.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace {

using PfnOpen = SOAP_SOCKET (*)(soap*, const char*, const char*, int);
using PfnPost = int (*)(soap*, const char*, const char*, int, const char*, const char*, ULONG64);
using PfnSend = int (*)(soap*, const char*, std::size_t);
using PfnRecv = std::size_t (*)(soap*, char*, std::size_t);
using PfnFinal = int (*)(soap*);
using PfnParseHeader = int (*)(soap*, const char*, const char*);
using Clock = std::chrono::steady_clock;

std::atomic<ns_OstrelDEV::CSoapClient::PfnContextHook> s_pfnContextHook{nullptr};

// What one request copied from its client, and what it learns on the way; the context's user pointer names it.
struct tagSoapRequest {
    COnvifLoginInfo stLogin;
    std::string strUrl;
    std::string strClock;
    const CSoapFailure* pstFailure = nullptr;
    const CSoapCallOptions* pstOptions = nullptr;
    PfnOpen pfnOpen = nullptr;
    int iConnectTimeOut = 0; // seconds, as the context was set up
    std::string strLocalIP;
    // Each exchange, from its request's first byte to its reply's last, ends within the request time-out; gSOAP's
    // own time-outs bound only each wait, so a device that trickles its reply would hold the call for as long as it
    // likes. The connection before it has the connect time-out.
    PfnPost pfnPost = nullptr;
    PfnSend pfnSend = nullptr;
    PfnRecv pfnRecv = nullptr;
    int iExchangeTimeOut = 0; // seconds
    int iSendTimeOut = 0;     // seconds, the longest wait of a send
    int iRecvTimeOut = 0;     // seconds, the longest wait of a receive
    bool bExchange = false;   // whether a request has gone out, and the deadline holds
    Clock::time_point tDeadline;
    // gSOAP takes a chunked reply whose connection ends before the last chunk for whole.
    PfnFinal pfnFinal = nullptr;
    bool bChunkedCut = false;
    // The "WWW-Authenticate" values of the last reply.
    PfnParseHeader pfnParseHeader = nullptr;
    std::vector<std::string> vecChallenges;
};

tagSoapRequest& requestOf(soap* pstSoap)
{
    return *static_cast<tagSoapRequest*>(pstSoap->user);
}

// The log lines of a request carry the operation's file and line.
#define REQUEST_LOG(request, level, ...)                                                                               \
    Log_WriteLogDEV((level), (request).pstFailure->m_pszFile, (request).pstFailure->m_iLine, kTavrinLogModule,         \
                    __VA_ARGS__)

std::string maskedUrl(const tagSoapRequest& stRequest)
{
    return CCommonFuncDEV::MaskUrl(stRequest.strUrl);
}

std::string socketLocalAddress(SOAP_SOCKET iSocket)
{
    sockaddr_storage stLocal{};
    socklen_t uiLength = sizeof stLocal;
    if (getsockname(iSocket, reinterpret_cast<sockaddr*>(&stLocal), &uiLength) != 0)
        return std::string();
    char szText[INET6_ADDRSTRLEN] = {};
    const void* pvAddress = nullptr;
    if (stLocal.ss_family == AF_INET)
        pvAddress = &reinterpret_cast<const sockaddr_in&>(stLocal).sin_addr;
    else if (stLocal.ss_family == AF_INET6)
        pvAddress = &reinterpret_cast<const sockaddr_in6&>(stLocal).sin6_addr;
    if (!pvAddress || !inet_ntop(stLocal.ss_family, pvAddress, szText, sizeof szText))
        return std::string();
    return szText;
}

// Connects as gSOAP would, then notes the local end of the connection while it is open. Within a call that holds a
// deadline the connection takes only what is left of it, and is not tried when nothing is.
SOAP_SOCKET openAndNoteLocalAddress(soap* pstSoap, const char* pszEndpoint, const char* pszHost, int iPort)
{
    tagSoapRequest& stRequest = requestOf(pstSoap);
    pstSoap->connect_timeout = stRequest.iConnectTimeOut;
    Clock::time_point tEnd;
    if (CCallDeadline::current(tEnd)) {
        const long long llLeft = std::chrono::duration_cast<std::chrono::microseconds>(tEnd - Clock::now()).count();
        if (llLeft <= 0) {
            soap_set_receiver_error(pstSoap, "Timeout", "no time left to connect", SOAP_TCP_ERROR);
            return SOAP_INVALID_SOCKET;
        }
        if (stRequest.iConnectTimeOut <= 0 || llLeft < stRequest.iConnectTimeOut * 1000000LL)
            pstSoap->connect_timeout = -static_cast<int>(std::min<long long>(llLeft, INT_MAX));
    }
    const SOAP_SOCKET iSocket = stRequest.pfnOpen(pstSoap, pszEndpoint, pszHost, iPort);
    if (soap_valid_socket(iSocket))
        stRequest.strLocalIP = socketLocalAddress(iSocket);
    return iSocket;
}

// An exchange begins as its request's header goes out; it answers the device's Digest challenge when the login
// has met one.
int postAndStartDeadline(soap* pstSoap, const char* pszEndpoint, const char* pszHost, int iPort, const char* pszPath,
                         const char* pszAction, ULONG64 ullCount)
{
    tagSoapRequest& stRequest = requestOf(pstSoap);
    stRequest.bExchange = true;
    stRequest.bChunkedCut = false;
    stRequest.tDeadline = CCallDeadline::cap(Clock::now() + std::chrono::seconds(stRequest.iExchangeTimeOut));
    stRequest.vecChallenges.clear();
    const COnvifLoginInfo& stLogin = stRequest.stLogin;
    if (stLogin.m_pHttpDigest && pszPath) {
        // The request target as gSOAP writes it in the request line.
        const std::string strUri = std::string("/") + (*pszPath == '/' ? pszPath + 1 : pszPath);
        const std::string strValue =
            stLogin.m_pHttpDigest->authorization(stLogin.m_strUserName, stLogin.m_strPassword, "POST", strUri);
        if (!strValue.empty())
            pstSoap->http_extra_header = soap_strdup(pstSoap, ("Authorization: " + strValue).c_str());
    }
    return stRequest.pfnPost(pstSoap, pszEndpoint, pszHost, iPort, pszPath, pszAction, ullCount);
}

// Lets the next wait last no longer than the exchange has left (gSOAP takes a negative time-out as microseconds);
// false when nothing is left.
bool shortenWait(const tagSoapRequest& stRequest, int iLongest, int& iTimeOut)
{
    if (!stRequest.bExchange)
        return true;
    const long long llLeft =
        std::chrono::duration_cast<std::chrono::microseconds>(stRequest.tDeadline - Clock::now()).count();
    if (llLeft <= 0)
        return false;
    iTimeOut = iLongest > 0 && llLeft >= iLongest * 1000000LL ? iLongest
                                                              : -static_cast<int>(std::min<long long>(llLeft, INT_MAX));
    return true;
}

int sendWithinDeadline(soap* pstSoap, const char* pcData, std::size_t uiSize)
{
    tagSoapRequest& stRequest = requestOf(pstSoap);
    if (!shortenWait(stRequest, stRequest.iSendTimeOut, pstSoap->send_timeout))
        return SOAP_EOF;
    return stRequest.pfnSend(pstSoap, pcData, uiSize);
}

// Nothing received reads as the end of the connection, and the reply that it cuts short as unreadable.
std::size_t recvWithinDeadline(soap* pstSoap, char* pcBuffer, std::size_t uiSize)
{
    tagSoapRequest& stRequest = requestOf(pstSoap);
    const std::size_t uiGot = shortenWait(stRequest, stRequest.iRecvTimeOut, pstSoap->recv_timeout)
                                  ? stRequest.pfnRecv(pstSoap, pcBuffer, uiSize)
                                  : 0;
    if (uiGot == 0 && (pstSoap->mode & SOAP_IO) == SOAP_IO_CHUNK)
        stRequest.bChunkedCut = true;
    return uiGot;
}

int noteChallenge(soap* pstSoap, const char* pszKey, const char* pszValue)
{
    tagSoapRequest& stRequest = requestOf(pstSoap);
    if (pszKey && pszValue && strcasecmp(pszKey, "WWW-Authenticate") == 0)
        stRequest.vecChallenges.emplace_back(pszValue);
    return stRequest.pfnParseHeader(pstSoap, pszKey, pszValue);
}

// A chunked reply ends with its last chunk, not with the connection: one that ends otherwise is cut short.
int refuseCutReply(soap* pstSoap)
{
    const tagSoapRequest& stRequest = requestOf(pstSoap);
    if (stRequest.bChunkedCut)
        return SOAP_EOF;
    return stRequest.pfnFinal ? stRequest.pfnFinal(pstSoap) : SOAP_OK;
}

// Adds the UsernameToken that the request's options ask for: 0, or -1 after its failure line.
int addSecurity(tagSoapRequest& stRequest, soap* pstSoap)
{
    const ESoapSecurity eSecurity = stRequest.pstOptions->m_eSecurity;
    if (eSecurity == ESoapSecurity::kNone)
        return TAVRIN_E_SUCCEED;
    // 19 digits and a zero byte; all 20 bytes are the nonce.
    char szNonce[20] = {};
    COnvifFunc::CalcNonce(sizeof szNonce, szNonce);
    std::string strCreated = stRequest.strClock;
    if (eSecurity == ESoapSecurity::kComputerClock) {
        const std::time_t tNow = std::time(nullptr);
        std::tm stUtc{};
        char szCreated[32] = {};
        gmtime_r(&tNow, &stUtc);
        std::strftime(szCreated, sizeof szCreated, "%Y-%m-%dT%H:%M:%SZ", &stUtc);
        strCreated = szCreated;
    }
    const COnvifLoginInfo& stLogin = stRequest.stLogin;
    const int iRet = COnvifFunc::EncryptHeader(stLogin.m_strTokenId.c_str(), szNonce, strCreated.c_str(),
                                               stLogin.m_strUserName, stLogin.m_strPassword, pstSoap);
    if (iRet == TAVRIN_E_SUCCEED)
        return TAVRIN_E_SUCCEED;
    if (eSecurity == ESoapSecurity::kDeviceClock)
        REQUEST_LOG(stRequest, 4, "Set Encrypt Header token digest fail, retcode : %d, url : %s", iRet,
                    maskedUrl(stRequest).c_str());
    else
        REQUEST_LOG(stRequest, 4, "Set user name token digest fail, retcode : %d, url : %s", iRet,
                    maskedUrl(stRequest).c_str());
    return TAVRIN_E_FAILED;
}

// A new SOAP header for the next call: WS-Addressing if asked for, then the security token. 0 or -1.
int prepareHeader(tagSoapRequest& stRequest, soap* pstSoap)
{
    // After a call the header may hold what the reply carried; nothing of it goes out again.
    pstSoap->header = nullptr;
    if (const char* pszAction = stRequest.pstOptions->m_pszAction) {
        soap_header(pstSoap);
        if (!pstSoap->header)
            return TAVRIN_E_FAILED;
        pstSoap->header->wsa5__MessageID = soap_strdup(pstSoap, COnvifFunc::CalcGuid().c_str());
        pstSoap->header->wsa5__To = soap_strdup(pstSoap, stRequest.strUrl.c_str());
        pstSoap->header->wsa5__Action = soap_strdup(pstSoap, pszAction);
        if (!pstSoap->header->wsa5__MessageID || !pstSoap->header->wsa5__To || !pstSoap->header->wsa5__Action)
            return TAVRIN_E_FAILED;
        // Replies go back on the connection of the request: the anonymous address.
        auto* pstReplyTo = soap_new_wsa5__EndpointReferenceType(pstSoap);
        if (!pstReplyTo)
            return TAVRIN_E_FAILED;
        pstReplyTo->Address = soap_strdup(pstSoap, "http://www.w3.org/2005/08/addressing/anonymous");
        pstSoap->header->wsa5__ReplyTo = pstReplyTo;
    }
    return addSecurity(stRequest, pstSoap);
}

void logFailure(const tagSoapRequest& stRequest, int iCode)
{
    const CSoapFailure& stFailure = *stRequest.pstFailure;
    const std::string strUrl = maskedUrl(stRequest);
    switch (stFailure.m_eForm) {
    case CSoapFailure::kUrlOnly:
        REQUEST_LOG(stRequest, 4, "%s, url : %s.", stFailure.m_pszWords, strUrl.c_str());
        break;
    case CSoapFailure::kCodeOnly:
        REQUEST_LOG(stRequest, 4, "%s,retcode:%d", stFailure.m_pszWords, iCode);
        break;
    case CSoapFailure::kCodeAndUrl:
        REQUEST_LOG(stRequest, 4, "%s, retcode : %d, url : %s", stFailure.m_pszWords, iCode, strUrl.c_str());
        break;
    }
}

} // namespace

CAutoSoap::~CAutoSoap()
{
    if (!m_pstSoap)
        return;
    soap_destroy(m_pstSoap);
    soap_end(m_pstSoap);
    soap_free(m_pstSoap);
    m_pstSoap = nullptr;
}

namespace ns_OstrelDEV {

void CSoapClient::setLoginInfo(const COnvifLoginInfo& stLoginInfo)
{
    JWriteAutoLock oGuard(m_oLock);
    m_stLoginInfo = stLoginInfo;
}

COnvifLoginInfo CSoapClient::getLoginInfo() const
{
    JReadAutoLock oGuard(m_oLock);
    return m_stLoginInfo;
}

void CSoapClient::setUrl(const std::string& strUrl)
{
    JWriteAutoLock oGuard(m_oLock);
    m_strUrl = strUrl;
}

std::string CSoapClient::getUrl() const
{
    JReadAutoLock oGuard(m_oLock);
    return m_strUrl;
}

void CSoapClient::setDeviceClock(const std::string& strClock)
{
    JWriteAutoLock oGuard(m_oLock);
    m_strDeviceClock = strClock;
}

int CSoapClient::resign(soap* pstSoap)
{
    if (!pstSoap || !pstSoap->user)
        return TAVRIN_E_FAILED;
    tagSoapRequest& stRequest = *static_cast<tagSoapRequest*>(pstSoap->user);
    return prepareHeader(stRequest, pstSoap);
}

int CSoapClient::unreadableReply(soap* pstSoap)
{
    // What gSOAP itself reports for a value of the wrong type; it carries no fault, so the mapping gives 19.
    if (pstSoap)
        pstSoap->error = SOAP_TYPE;
    return TAVRIN_E_FAILED;
}

bool CSoapClient::deviceFault(const soap* pstSoap)
{
    return pstSoap && soap_soap_error_check(pstSoap->error);
}

void CSoapClient::setContextHook(PfnContextHook pfnHook) noexcept
{
    s_pfnContextHook.store(pfnHook);
}

std::string CSoapClient::localAddress(const soap* pstSoap)
{
    if (!pstSoap || !pstSoap->user)
        return std::string();
    return static_cast<const tagSoapRequest*>(pstSoap->user)->strLocalIP;
}

int CSoapClient::run(const CSoapFailure& failure, const CSoapCallOptions& options, PfnBody pfnBody,
                     const void* pvBody) const
{
    tagSoapRequest stRequest;
    stRequest.pstFailure = &failure;
    stRequest.pstOptions = &options;
    {
        JReadAutoLock oGuard(m_oLock);
        stRequest.stLogin = m_stLoginInfo;
        stRequest.strUrl = m_strUrl;
        if (options.m_eSecurity == ESoapSecurity::kDeviceClock)
            stRequest.strClock = m_strDeviceClock;
    }
    // A device that lists no address for the service does not offer it.
    if (stRequest.strUrl.empty()) {
        REQUEST_LOG(stRequest, 4, "No Support.");
        return TAVRIN_E_NOT_SUPPORTED;
    }

    CAutoSoap oSoap(CSoapFunc::NewContext());
    soap* pstSoap = oSoap.get();
    if (!pstSoap) {
        REQUEST_LOG(stRequest, 5, "malloc memory failed");
        return TAVRIN_E_NO_MEMORY;
    }
    const int iInit = CSoapFunc::SoapInit(m_pstNamespaces, pstSoap);
    if (iInit != TAVRIN_E_SUCCEED) {
        REQUEST_LOG(stRequest, 4, "Init stDevSoap fail.");
        return iInit;
    }
    if (options.m_iRecvTimeOut > 0)
        pstSoap->recv_timeout = options.m_iRecvTimeOut;
    if (options.m_iSendTimeOut > 0)
        pstSoap->send_timeout = options.m_iSendTimeOut;
    if (options.m_bMtom)
        soap_set_omode(pstSoap, SOAP_ENC_MTOM);
    if (options.m_bStreamed)
        pstSoap->recv_maxlength = 0;
    pstSoap->user = &stRequest;
    if (const PfnContextHook pfnHook = s_pfnContextHook.load())
        pfnHook(pstSoap);
    stRequest.pfnOpen = pstSoap->fopen;
    stRequest.iConnectTimeOut = pstSoap->connect_timeout;
    pstSoap->fopen = openAndNoteLocalAddress;
    stRequest.iExchangeTimeOut = stRequest.iRecvTimeOut = pstSoap->recv_timeout;
    stRequest.iSendTimeOut = pstSoap->send_timeout;
    stRequest.pfnPost = pstSoap->fpost;
    pstSoap->fpost = postAndStartDeadline;
    stRequest.pfnSend = pstSoap->fsend;
    pstSoap->fsend = sendWithinDeadline;
    stRequest.pfnRecv = pstSoap->frecv;
    pstSoap->frecv = recvWithinDeadline;
    stRequest.pfnFinal = pstSoap->fpreparefinalrecv;
    pstSoap->fpreparefinalrecv = refuseCutReply;
    stRequest.pfnParseHeader = pstSoap->fparsehdr;
    pstSoap->fparsehdr = noteChallenge;

    if (prepareHeader(stRequest, pstSoap) != TAVRIN_E_SUCCEED) {
        if (pstSoap->error == SOAP_EOM)
            REQUEST_LOG(stRequest, 5, "malloc memory failed");
        return TAVRIN_E_FAILED;
    }

    int iResult = pfnBody(pvBody, pstSoap, stRequest.strUrl.c_str());
    if (pstSoap->error == 401 && stRequest.stLogin.m_pHttpDigest &&
        stRequest.stLogin.m_pHttpDigest->challenge(stRequest.vecChallenges)) {
        // The body of the challenge was not read, so the connection cannot carry the next request.
        soap_force_closesock(pstSoap);
        if (prepareHeader(stRequest, pstSoap) != TAVRIN_E_SUCCEED) {
            if (pstSoap->error == SOAP_EOM)
                REQUEST_LOG(stRequest, 5, "malloc memory failed");
            return TAVRIN_E_FAILED;
        }
        iResult = pfnBody(pvBody, pstSoap, stRequest.strUrl.c_str());
    }
    if (pstSoap->error == SOAP_EOM) {
        REQUEST_LOG(stRequest, 5, "malloc memory failed");
        return TAVRIN_E_NO_MEMORY;
    }
    if (pstSoap->error != SOAP_OK) {
        const int iCode = CSoapFunc::ConvertSoapError(pstSoap);
        logFailure(stRequest, iCode);
        return options.m_bOperationResult ? iResult : iCode;
    }
    return iResult;
}

} // namespace ns_OstrelDEV
