#include "events/http_protocol.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/bp_log.h"
#include "events/http_frame.h"

namespace ns_OstrelDEV {

namespace {

// The messages that this connection carries: replies to our requests and the device's four pushes.
constexpr std::string_view kReplyStart = "HTTP/1.1 ";
constexpr std::string_view kMessageStarts[] = {
    kReplyStart,
    "POST /HYLA/V1.0/System/Event/Notification/Alarm",
    "POST /HYLA/V1.0/System/Event/Notification/ResChange",
    "POST /HYLA/V1.0/PACS/AlarmPoint/Event/Notification",
    "POST /HYLA/V1.0/PACS/Door/Event/Notification",
};
// No push or reply is this large: data that forms no message by then will never form one.
constexpr std::size_t kMaxUncut = 3 * 1024 * 1024;
// Nor has any a header this long; searching further for its end would only cost time.
constexpr std::size_t kMaxHeader = 64 * 1024;

std::size_t nearestStart(std::string_view buffer)
{
    for (std::string_view start : kMessageStarts)
        if (buffer.substr(0, start.size()) == start)
            return 0;
    std::size_t nNearest = std::string_view::npos;
    for (std::string_view start : kMessageStarts)
        nNearest = std::min(nNearest, buffer.find(start));
    return nNearest;
}

/** The length of the longest tail of `buffer` that could still grow into a message start. */
std::size_t pendingStart(std::string_view buffer)
{
    std::size_t nLongest = 0;
    for (std::string_view start : kMessageStarts)
        for (std::size_t n = std::min(buffer.size(), start.size() - 1); n > nLongest; --n)
            if (buffer.substr(buffer.size() - n) == start.substr(0, n)) {
                nLongest = n;
                break;
            }
    return nLongest;
}

bool hasText(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

} // namespace

CHttpProtocol::CHttpProtocol(std::string strIP, std::int16_t sPort) : m_strIP(std::move(strIP)), m_sPort(sPort) {}

CHttpProtocol::~CHttpProtocol()
{
    m_oSocket.disConnect();
}

int CHttpProtocol::init()
{
    if (m_strIP.empty() || m_sPort == 0)
        return -1;
    if (m_oSocket.isConnected())
        return 0;
    m_strHttpBuf.clear();
    m_oSocket.init();
    m_oSocket.connectTo(m_strIP, m_sPort);
    if (m_oSocket.isConnected())
        m_oSocket.setRecvDataCB(&recvCallBack, this);
    return 0;
}

int CHttpProtocol::init(const std::string& strIP, std::int16_t sPort)
{
    m_strIP = strIP;
    m_sPort = sPort;
    return init();
}

void CHttpProtocol::setTimeout(int iWaitTimeout, int /*iReserved*/)
{
    std::lock_guard<std::mutex> lock(m_oResponseLock);
    m_iWaitTimeout = iWaitTimeout;
}

void CHttpProtocol::setAlarmCallBack(PfnHttpAlarm pfnAlarm, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_oResponseLock);
    m_pfAlarmCB = pfnAlarm;
    m_pAlarmUser = pUser;
}

int CHttpProtocol::disConnect()
{
    m_oSocket.disConnect();
    std::lock_guard<std::mutex> lock(m_oResponseLock);
    m_oResponseArrived.notify_all();
    return 0;
}

int CHttpProtocol::httpGet(const std::string& strUrl, const std::string& strCredentials, std::string& strReply)
{
    return exchange("GET", strUrl, strCredentials, std::string(), strReply);
}

int CHttpProtocol::httpPost(const std::string& strUrl, const std::string& strCredentials, const std::string& strBody,
                            std::string& strReply)
{
    return exchange("POST", strUrl, strCredentials, strBody, strReply);
}

int CHttpProtocol::httpPut(const std::string& strUrl, const std::string& strCredentials, const std::string& strBody,
                           std::string& strReply)
{
    return exchange("PUT", strUrl, strCredentials, strBody, strReply);
}

int CHttpProtocol::httpDelete(const std::string& strUrl, const std::string& strCredentials, const std::string& strBody,
                              std::string& strReply)
{
    return exchange("DELETE", strUrl, strCredentials, strBody, strReply);
}

int CHttpProtocol::httpDepacketize(const std::string& strMethod, const std::string& strUrl,
                                   const std::string& strCredentials, const std::string& strBody,
                                   std::string& strRequest)
{
    std::size_t nTarget = strUrl.find("/HYLA");
    if (nTarget == std::string::npos) {
        const std::size_t nScheme = strUrl.find("://");
        nTarget = strUrl.find('/', nScheme == std::string::npos ? 0 : nScheme + 3);
    }
    const std::string strTarget = nTarget == std::string::npos ? "/" : strUrl.substr(nTarget);
    strRequest = strMethod + " " + strTarget + " HTTP/1.1\r\n";
    strRequest += "Host: " + m_strIP + "\r\n";
    strRequest += "Accept: */*\r\n";
    strRequest += "Content-Type: application/json\r\n";
    if (strCredentials.find("Authorization") != std::string::npos)
        strRequest += strCredentials + "\r\n";
    strRequest += "Connection: keep-alive\r\n";
    strRequest += "Content-Length: " + std::to_string(strBody.size()) + "\r\n\r\n";
    strRequest += strBody;
    return 0;
}

int CHttpProtocol::exchange(const char* pszMethod, const std::string& strUrl, const std::string& strCredentials,
                            const std::string& strBody, std::string& strReply)
{
    std::lock_guard<std::recursive_mutex> operation(m_oOperationLock);
    std::string strRequest;
    httpDepacketize(pszMethod, strUrl, strCredentials, strBody, strRequest);
    if (!m_oSocket.isConnected())
        return -1;
    int iWait = 0;
    {
        std::lock_guard<std::mutex> lock(m_oResponseLock);
        m_oResponse.m_iRecvFlag = 0;
        iWait = m_iWaitTimeout;
    }
    if (m_oSocket.sendData(static_cast<int>(strRequest.size()), strRequest.data()) != 0)
        return -1;

    std::unique_lock<std::mutex> lock(m_oResponseLock);
    m_oResponseArrived.wait_for(lock, std::chrono::seconds(std::max(iWait, 0)),
                                [this] { return m_oResponse.m_iRecvFlag != 0 || !m_oSocket.isConnected(); });
    if (m_oResponse.m_iRecvFlag == 0)
        return -1;
    strReply = std::move(m_oResponse.m_strResponse);
    m_oResponse.m_strResponse.clear();
    m_oResponse.m_iRecvFlag = 0;
    const int iErron = m_iErron;
    m_iErron = 0;
    return iErron;
}

void CHttpProtocol::addRecvData(const std::string& strData)
{
    m_strHttpBuf += strData;
}

void CHttpProtocol::getHttpData(std::string& strMessage)
{
    strMessage.clear();
    // The log cuts every line anyway; the precision spares reading megabytes for it.
    TLOG(4, "CHttpProtocol::getHttpData, m_strHttpBuf : %.500s", m_strHttpBuf.c_str());

    // Whatever begins no known message (a line end behind a body, a push of another kind) is dropped.
    const std::size_t nStart = nearestStart(m_strHttpBuf);
    const std::size_t nDrop = nStart != std::string::npos ? nStart : m_strHttpBuf.size() - pendingStart(m_strHttpBuf);
    if (nDrop > 0) {
        if (hasText(std::string_view(m_strHttpBuf).substr(0, nDrop)))
            TLOG(4, "CHttpProtocol::getHttpData, drop %zu bytes of no known message", nDrop);
        m_strHttpBuf.erase(0, nDrop);
    }
    if (nStart == std::string::npos)
        return;

    const std::size_t nBody = httpHeaderEnd(std::string_view(m_strHttpBuf).substr(0, kMaxHeader));
    if (nBody == 0) {
        // A header without end: skip this start, so that the next round looks for the next one.
        if (m_strHttpBuf.size() > kMaxHeader) {
            TLOG(4, "CHttpProtocol::getHttpData, dwHeadEndPos : %d", -1);
            m_strHttpBuf.erase(0, 1);
        }
        return;
    }
    const long lLength = httpContentLength(std::string_view(m_strHttpBuf).substr(0, nBody));
    std::size_t nEnd = nBody;
    if (lLength == -1) {
        // Without a length the message is its header.
        TLOG(4, "CHttpProtocol::getHttpData, contentLenPos : %d", -1);
    } else if (lLength == -2) {
        TLOG(4, "CHttpProtocol::getHttpData, clPos : %d", -1);
    } else if (lLength > 0) {
        // A JSON body is counted from its "{"; any other body (an error page) from the end of the header.
        const std::size_t nBrace = m_strHttpBuf.find_first_not_of(" \t\r\n", nBody);
        if (nBrace != std::string::npos && m_strHttpBuf[nBrace] == '{')
            nEnd = nBrace + static_cast<std::size_t>(lLength);
        else if (nBrace == std::string::npos)
            return;
        else
            nEnd = nBody + static_cast<std::size_t>(lLength);
    }
    if (m_strHttpBuf.size() < nEnd)
        return;
    strMessage = m_strHttpBuf.substr(0, nEnd);
    m_strHttpBuf.erase(0, nEnd);
}

void CHttpProtocol::reportAlarmInfo(std::string strMessage)
{
    PfnHttpAlarm pfnAlarm = nullptr;
    void* pUser = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_oResponseLock);
        pfnAlarm = m_pfAlarmCB;
        pUser = m_pAlarmUser;
    }
    if (pfnAlarm)
        pfnAlarm(std::move(strMessage), pUser);
}

void CHttpProtocol::received(char* pszData, int iLength, int iStatus)
{
    if (iStatus != 1 && iStatus != 2)
        setErron(iStatus);
    if (iStatus == 1)
        return;
    if (iStatus == 2 || !pszData || iLength <= 0) {
        disConnect();
        return;
    }
    pszData[iLength] = '\0';
    m_strHttpBuf.append(pszData, strnlen(pszData, static_cast<std::size_t>(iLength)));
    for (;;) {
        std::string strMessage;
        getHttpData(strMessage);
        if (strMessage.empty())
            break;
        if (strMessage.compare(0, kReplyStart.size(), kReplyStart) == 0) {
            TLOG(4, "CHttpProtocol recvCallBack, strResponse : %s", strMessage.c_str());
            std::lock_guard<std::mutex> lock(m_oResponseLock);
            m_oResponse.m_iRecvFlag = 1;
            m_oResponse.m_strResponse = std::move(strMessage);
            m_oResponseArrived.notify_all();
        } else {
            reportAlarmInfo(std::move(strMessage));
        }
    }
    if (m_strHttpBuf.size() > kMaxUncut) {
        TLOG(4, "CHttpProtocol closes its connection: %zu bytes form no message", m_strHttpBuf.size());
        m_strHttpBuf.clear();
        disConnect();
    }
}

void recvCallBack(char* pszData, int iLength, int iStatus, void* pUser)
{
    if (pUser)
        static_cast<CHttpProtocol*>(pUser)->received(pszData, iLength, iStatus);
}

} // namespace ns_OstrelDEV
