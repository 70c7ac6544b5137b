// The one kept-alive HTTP/1.1 connection of a permanent subscription: requests, their replies and the device's pushes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "events/tcp_socket.h"

namespace ns_OstrelDEV {

/** Receives every message of the connection that is not a reply: the device's pushes, whole, request line first. */
using PfnHttpAlarm = void (*)(std::string strMessage, void* pUser);

/** The reply slot: the last reply that no request has taken yet. */
class CHttpResponse {
public:
    int m_iRecvFlag = 0;
    std::string m_strResponse;
};

/**
 * Writes requests on one connection and cuts the bytes that come back into whole messages: a reply goes to the
 * request that waits for it, every other message to the alarm callback (on the receive thread). Requests are
 * serialised: `operationLock` may be held by a caller around several requests that belong together (a challenge
 * and its answer), so that no other request takes their replies.
 */
class CHttpProtocol {
public:
    CHttpProtocol() = default;
    CHttpProtocol(std::string strIP, std::int16_t sPort);
    /** Closes the connection and waits for its receive thread before the buffers go. */
    ~CHttpProtocol();
    CHttpProtocol(const CHttpProtocol&) = delete;
    CHttpProtocol& operator=(const CHttpProtocol&) = delete;

    /** Connects unless connected: -1 without address or port, else 0 (a failed connect fails the next request). */
    int init();
    int init(const std::string& strIP, std::int16_t sPort);
    /** The reply wait in seconds; the second value is kept for callers written against it and changes nothing. */
    void setTimeout(int iWaitTimeout, int iReserved);
    void setAlarmCallBack(PfnHttpAlarm pfnAlarm, void* pUser);
    /** Closes the connection; a request that waits fails at once. 0. */
    int disConnect();
    int isConnected() { return m_oSocket.isConnected(); }

    /**
     * One exchange each: 0 with the whole reply (status line, header, body), or -1 when not connected, the send
     * failed or no reply came within the wait. `strCredentials` is a whole "Authorization: ..." line, or any text
     * without that word for none. The reply's status is the caller's to read.
     */
    int httpGet(const std::string& strUrl, const std::string& strCredentials, std::string& strReply);
    int httpPost(const std::string& strUrl, const std::string& strCredentials, const std::string& strBody,
                 std::string& strReply);
    int httpPut(const std::string& strUrl, const std::string& strCredentials, const std::string& strBody,
                std::string& strReply);
    int httpDelete(const std::string& strUrl, const std::string& strCredentials, const std::string& strBody,
                   std::string& strReply);

    /** The request text: the target is the address from its "/HYLA" on (its path when it has none). 0. */
    int httpDepacketize(const std::string& strMethod, const std::string& strUrl, const std::string& strCredentials,
                        const std::string& strBody, std::string& strRequest);
    void addRecvData(const std::string& strData);
    /**
     * Cuts the next whole message off the front of the receive buffer, or leaves `strMessage` empty. Bytes that
     * begin no known message are dropped up to the next known start.
     */
    void getHttpData(std::string& strMessage);
    void reportAlarmInfo(std::string strMessage);
    void setErron(int iErron) { m_iErron = iErron; }

    std::recursive_mutex& operationLock() { return m_oOperationLock; }

    /** The receive callback of the socket; `pUser` is the connection. */
    friend void recvCallBack(char* pszData, int iLength, int iStatus, void* pUser);

private:
    int exchange(const char* pszMethod, const std::string& strUrl, const std::string& strCredentials,
                 const std::string& strBody, std::string& strReply);
    void received(char* pszData, int iLength, int iStatus);

    std::string m_strIP;
    std::int16_t m_sPort = 0;
    void* m_pAlarmUser = nullptr;
    int m_iErron = 0;
    int m_iWaitTimeout = 15;
    std::mutex m_oResponseLock;
    std::condition_variable m_oResponseArrived;
    CHttpResponse m_oResponse;
    PfnHttpAlarm m_pfAlarmCB = nullptr;
    std::string m_strHttpBuf;
    std::recursive_mutex m_oOperationLock;
    CTCPSocket m_oSocket; // last, so that it goes first: its receive thread uses everything above
};

void recvCallBack(char* pszData, int iLength, int iStatus, void* pUser);

} // namespace ns_OstrelDEV
