// The request frame of every ONVIF and plus-service operation: one fresh context per request, the security header,
// the call, the fault mapping and the failure line. An operation states only its call and what it reads:
//
//     int CDevice::getThing(COnvifThing& thing)
//     {
//         return call("Get thing fail", [&](soap* pstSoap, const char* pszUrl) {
//             _tds__GetThing request;
//             _tds__GetThingResponse response;
//             if (soap_call___tds__GetThing(pstSoap, pszUrl, nullptr, &request, response) != SOAP_OK)
//                 return TAVRIN_E_FAILED; // the frame answers with the fault's code
//             ...copy from the response into `thing`...
//             return TAVRIN_E_SUCCEED;
//         });
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "base/lock.h"
#include "soap/http_digest.h"

struct soap;
struct Namespace;

/** The credentials that every service client carries; the manager keeps the master copy. */
class COnvifLoginInfo {
public:
    std::string m_strReserved; ///< filled and read by nothing
    std::string m_strUserName;
    std::string m_strPassword;
    /** The wsu:Id of every UsernameToken. Nothing fills it, so the tokens carry none. */
    std::string m_strTokenId;
    std::uint16_t m_usPort = 80; ///< read by nothing
    /** The HTTP Digest challenge that the device last gave, which the copies of one login share. */
    std::shared_ptr<CSoapHttpDigest> m_pHttpDigest = std::make_shared<CSoapHttpDigest>();
};

/** Owns one heap context from its creation to its release: objects, temporary and reply data, socket, memory. */
class CAutoSoap {
public:
    explicit CAutoSoap(soap* pstSoap) noexcept : m_pstSoap(pstSoap) {}
    ~CAutoSoap();
    CAutoSoap(const CAutoSoap&) = delete;
    CAutoSoap& operator=(const CAutoSoap&) = delete;

    soap* get() const noexcept { return m_pstSoap; }

private:
    soap* m_pstSoap;
};

/** Which clock a request's UsernameToken is created by, or none at all. */
enum class ESoapSecurity {
    kComputerClock, ///< the usual token: created now, by this computer's clock
    kDeviceClock,   ///< created at the device clock text that the client keeps
    kNone,          ///< no security header
};

/**
 * The words that a failed call is logged with, and the form of that line; it also keeps the operation's source file
 * and line, so that every line of the request names the operation. Converts from the words for the usual form.
 */
class CSoapFailure {
public:
    enum EForm {
        kCodeAndUrl, ///< "<words>, retcode : <code>, url : <address>"
        kUrlOnly,    ///< "<words>, url : <address>."
        kCodeOnly,   ///< "<words>,retcode:<code>"
    };

    // Implicit on purpose: an operation names its words and nothing else.
    CSoapFailure(const char* pszWords, EForm eForm = kCodeAndUrl, const char* pszFile = __builtin_FILE(),
                 int iLine = __builtin_LINE()) noexcept
        : m_pszWords(pszWords), m_eForm(eForm), m_pszFile(pszFile), m_iLine(iLine)
    {
    }

    const char* m_pszWords;
    EForm m_eForm;
    const char* m_pszFile;
    int m_iLine;
};

/** What a request does besides the usual; each setter returns the record, so that they chain. */
class CSoapCallOptions {
public:
    CSoapCallOptions& security(ESoapSecurity eSecurity) noexcept
    {
        m_eSecurity = eSecurity;
        return *this;
    }
    /** Receive and send time-outs in seconds in place of the library's receive time-out; the receive one also
     *  bounds each whole exchange. */
    CSoapCallOptions& timeOuts(int iRecvTimeOut, int iSendTimeOut) noexcept
    {
        m_iRecvTimeOut = iRecvTimeOut;
        m_iSendTimeOut = iSendTimeOut;
        return *this;
    }
    /** Sends the request as MTOM, for binary attachments; replies with attachments are read either way. */
    CSoapCallOptions& mtom() noexcept
    {
        m_bMtom = true;
        return *this;
    }
    /** Adds a WS-Addressing 1.0 header: a fresh MessageID, the service address as To, and this Action. */
    CSoapCallOptions& addressing(const char* pszAction) noexcept
    {
        m_pszAction = pszAction;
        return *this;
    }
    /** For a reply whose attachments go to a file as they come: its size has no bound. */
    CSoapCallOptions& streamed() noexcept
    {
        m_bStreamed = true;
        return *this;
    }
    /** A failed call is logged as usual, but the operation's own result is returned. */
    CSoapCallOptions& returnOperationResult() noexcept
    {
        m_bOperationResult = true;
        return *this;
    }

    ESoapSecurity m_eSecurity = ESoapSecurity::kComputerClock;
    int m_iRecvTimeOut = 0; ///< 0: the library's receive time-out
    int m_iSendTimeOut = 0; ///< 0: the library's receive time-out
    bool m_bMtom = false;
    bool m_bStreamed = false;
    const char* m_pszAction = nullptr;
    bool m_bOperationResult = false;
};

namespace ns_OstrelDEV {

/**
 * The common part of every SOAP service client: its service address, its login record and the device clock text,
 * and the frame that each of its operations runs in. The three are written by the manager while requests of other
 * threads run; every request copies them once, under a short lock that is never held over the network.
 */
class CSoapClient {
public:
    /** `pstNamespaces` is the client's table, which must outlive the client. */
    explicit CSoapClient(const Namespace* pstNamespaces) noexcept : m_pstNamespaces(pstNamespaces) {}
    CSoapClient(const CSoapClient&) = delete;
    CSoapClient& operator=(const CSoapClient&) = delete;

    /** Replaces the login record; requests that have started keep the one they copied. */
    void setLoginInfo(const COnvifLoginInfo& stLoginInfo);
    COnvifLoginInfo getLoginInfo() const;

    /**
     * For an operation that makes a further call within one request: puts a UsernameToken with a fresh nonce and
     * creation time in place of the last one, by the request's clock. 0, or -1 after the failure line of the
     * security header (for a request without one it does nothing and gives 0).
     */
    static int resign(soap* pstSoap);

    /**
     * For an operation that finds a reply value that it cannot read, such as a text that its enumeration's table
     * does not hold: the request then fails as an unreadable reply does, with 19 after the failure line. Returns
     * -1, for the operation to return.
     */
    static int unreadableReply(soap* pstSoap);

    /**
     * Whether the call's error is a SOAP fault that the device sent, whatever its code: gSOAP gives the fault of a
     * Sender or Receiver code apart from one it cannot place, and MustUnderstand and VersionMismatch apart again.
     */
    static bool deviceFault(const soap* pstSoap);

    /** Copies a reply text and its terminating zero into a record's field; false, for unreadableReply, when it does
     *  not fit, since a device's token or name cut short would name something else. */
    template <std::size_t N>
    static bool copyWhole(const std::string& strText, char (&szField)[N]) noexcept
    {
        if (strText.size() >= N)
            return false;
        std::memcpy(szField, strText.data(), strText.size());
        szField[strText.size()] = '\0';
        return true;
    }

    /**
     * The local address of the request's last connection, as the callback sees it: dotted IPv4 text or IPv6 text,
     * empty when no connection was made.
     */
    static std::string localAddress(const soap* pstSoap);

    /** What every request's fresh context passes through after its set-up and before its call. */
    using PfnContextHook = void (*)(soap* pstSoap);
    /**
     * For fuzzers and tests: a hook that may put a transport of its own in place of the network (the context's
     * fopen, fsend, frecv and close hooks); null, the default, for none. Set it while no request runs.
     */
    static void setContextHook(PfnContextHook pfnHook) noexcept;

protected:
    ~CSoapClient() = default;

    void setUrl(const std::string& strUrl);
    std::string getUrl() const;
    void setDeviceClock(const std::string& strClock);

    /**
     * Runs one request: "No Support." and 8 for an empty service address, which the device does not list; a fresh
     * heap context set up by
     * CSoapFunc::SoapInit with the client's table and `options` (its result after "Init stDevSoap fail."); the
     * security header (-1 when it cannot be made); then `fn(soap*, const char* url)`, which makes the call and
     * reads the reply. A device that answers 401 with a Digest challenge that can be answered gets `fn` once more,
     * with a new security header and HTTP Digest; every later request of the login answers that challenge at once. An
     * error that the call leaves in the context decides the result: out of memory gives 7 after "malloc memory failed",
     * anything else the code of CSoapFunc::ConvertSoapError after the failure line. Otherwise the result is the
     * callback's. The context is released before this returns. Each exchange of the request, from the header of the
     * request to the last byte of its reply, ends within the receive time-out (of `options`, else the library's) after
     * its connection; one that takes longer fails as a reply cut short, 19. While the calling thread holds a
     * CCallDeadline, each connection and exchange also ends by it, and one that has no time left is not tried: 19.
     */
    template <class Fn>
    int call(const CSoapFailure& failure, Fn&& fn, const CSoapCallOptions& options = CSoapCallOptions()) const
    {
        using Body = std::remove_reference_t<Fn>;
        return run(
            failure, options,
            [](const void* pvBody, soap* pstSoap, const char* pszUrl) -> int {
                return (*static_cast<const Body*>(pvBody))(pstSoap, pszUrl);
            },
            &fn);
    }

private:
    using PfnBody = int (*)(const void* pvBody, soap* pstSoap, const char* pszUrl);
    int run(const CSoapFailure& failure, const CSoapCallOptions& options, PfnBody pfnBody, const void* pvBody) const;

    const Namespace* m_pstNamespaces;
    mutable CRWLock m_oLock; // guards the three below
    COnvifLoginInfo m_stLoginInfo;
    std::string m_strUrl;
    std::string m_strDeviceClock;
};

} // namespace ns_OstrelDEV
