// The permanent event subscription of one device: the library keeps a connection open to the device, holds a
// subscription on it, and the device pushes its events back over that same connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "events/http_protocol.h"

struct cJSON;

namespace ns_OstrelDEV {

/**
 * Receives every event that a permanent subscription's device pushes: the owner given to `setLoginInfo`, the
 * device's address and port, and the whole pushed message (request line, header and JSON body). Runs on the
 * connection's receive thread, while the owner's `CWanAlarm` is still alive.
 */
using PfnWanAlarmEvent = void (*)(void* pvOwner, const std::string& strIP, int iPort, const char* pszMessage);

/**
 * The client of one device's permanent subscription at "/HYLA/V1.0/System/Event/Subscription/Permanent": POST
 * creates it, PUT renews it and DELETE cancels it, each answered to a Digest or Basic challenge. The requests of
 * one connection never overlap; the pushes that arrive meanwhile go to the one process-wide handler.
 */
class CWanAlarm {
public:
    CWanAlarm();
    /** Closes the connection and waits for its receive thread, so that no push outlives the object. */
    ~CWanAlarm();
    CWanAlarm(const CWanAlarm&) = delete;
    CWanAlarm& operator=(const CWanAlarm&) = delete;

    /** The handler of the pushes of every device; null drops them. */
    static void setAlarmEventCallBack(PfnWanAlarmEvent pfnHandler);

    /** Stores the device's login values; `pvOwner` is handed to the push handler. */
    void setLoginInfo(void* pvOwner, const std::string& strIP, std::uint16_t usPort, const std::string& strUserName,
                      const std::string& strPassword);
    int getLoginInfo(void* pvUnused, std::string& strIP, std::uint16_t& usPort, std::string& strUserName,
                     std::string& strPassword);
    void setTimeout(int iWaitTimeout, int iReserved);

    /**
     * Connects when not connected and creates the subscription of type `udwType`, keeping its ID: 0, -1 from the
     * connection, the reply or a missing ID, 34 for a challenge of another scheme, or the device's status code.
     * Every failure closes the connection.
     */
    int wanSubscribe(std::uint32_t udwType);
    /** Renews the subscription: 0 at once when there is none, else as `wanSubscribe`; the connection stays. */
    int wanReNew();
    /** Cancels the subscription and closes the connection: 0, or as `wanSubscribe` with the connection kept. */
    int wanUnSubscribe();
    /** Closes the connection and waits for its receive thread; the subscription is left as it stands. */
    void close();
    int isSubscribed() const;

    /**
     * The credentials line answering the challenge in `strReply`: 1 with a Digest or Basic line, 0 when the
     * challenge names neither.
     */
    int calcAuthInfo(std::string strReply, const std::string& strMethodText, const std::string& strPath,
                     const std::string& strUrl, std::string& strAuth);
    /**
     * Reads the reply envelope: 0 with `Response`.`Data` and the tree (the caller frees `pRoot`), -1 for no JSON,
     * no `Response` or no `Data`, or the `StatusCode` that is not 0.
     */
    static int parseResponse(const char* pszRetBuf, int& iStatus, cJSON*& pData, cJSON*& pRoot);

    friend void alarmCallBack(std::string strMessage, void* pUser);

    /** What sets the three requests apart: method and log words. */
    struct Operation;

private:
    int exchange(const Operation& stOp, const std::string& strBody, std::string& strUrl, std::string& strReply);
    int send(const Operation& stOp, const std::string& strUrl, const std::string& strAuth, const std::string& strBody,
             std::string& strReply);
    /** Renew and cancel: the request with the ID, and the envelope read. */
    int withId(const Operation& stOp, std::string& strUrl);

    static std::atomic<PfnWanAlarmEvent> m_pfEventfuncAlarmCB; // the handler of every instance's pushes

    mutable std::mutex m_oLoginMutex; // guards the login values and the subscription state
    void* m_pOwner = nullptr;
    std::string m_strIP;
    std::string m_strUserName;
    std::string m_strPassword;
    std::uint32_t m_udwPort = 0;
    int m_iSubscribed = 0;
    std::uint32_t m_udwID = 0;
    CHttpProtocol m_oHttp; // last, so that it goes first: its receive thread reads the values above
};

void alarmCallBack(std::string strMessage, void* pUser);

} // namespace ns_OstrelDEV
