#include "events/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/bp_log.h"
#include "base/throttled_log.h"
#include "events/http_frame.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

using Clock = std::chrono::steady_clock;

/** Fills `address` from a text; false when the text is no address. */
bool makeAddress(const std::string& strAddress, int iPort, sockaddr_storage& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof(address));
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, strAddress.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(iPort));
        length = sizeof(sockaddr_in);
        return true;
    }
    if (inet_pton(AF_INET6, strAddress.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(iPort));
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

/** The peer's address as text; an IPv4 peer of a dual-stack socket reads as the IPv4 address it is. */
CPeer peerOf(const sockaddr_storage& address)
{
    CPeer peer;
    char szText[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        if (inet_ntop(AF_INET, &v4.sin_addr, szText, sizeof(szText)))
            peer.strAddress = szText;
        peer.iPort = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
            if (inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], szText, sizeof(szText)))
                peer.strAddress = szText;
        } else if (inet_ntop(AF_INET6, &v6.sin6_addr, szText, sizeof(szText))) {
            peer.strAddress = szText;
        }
        peer.iPort = ntohs(v6.sin6_port);
    }
    return peer;
}

bool onlyBlanks(const std::string& strText)
{
    return std::all_of(strText.begin(), strText.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; });
}

struct CConnection {
    int iSocket = -1;
    CPeer oPeer;
    std::string strData; // read and not yet a whole message
    Clock::time_point oAccepted;
    Clock::time_point oLastData;
    std::size_t nReceived = 0; // in all, which extends its time
    bool bUnvouched = false;   // from a peer that only its request's target may admit
    bool bDone = false;
};

// No request line of a device is longer: a peer that sends more without one is no device.
constexpr std::size_t kMaxRequestLine = 8192;

// The answer to every HTTP request read: the push is taken, and there is nothing to say back.
constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
constexpr char kLastAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// A request whose body cannot be told from what follows it: the connection cannot go on after it.
constexpr char kLengthRequired[] = "HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

/**
 * One run of a listener's loop: its open connections and the steps of each round. All of it belongs to the
 * listener's thread.
 */
class CServing {
public:
    CServing(const CListenerParam& param, const CListener::Handler& fnHandler, int iListenSocket, int iWakeFd)
        : m_oParam(param), m_fnHandler(fnHandler), m_iListenSocket(iListenSocket), m_iWakeFd(iWakeFd),
          m_oTaken(param.strName.c_str(), "took a peer", 2),
          m_oRefused(param.strName.c_str(), "refused a peer that it does not serve"),
          m_oMadeRoom(param.strName.c_str(), "closed a connection to take a new one"),
          m_oNoRoom(param.strName.c_str(), "closed a new connection, no open one could give way,"),
          m_oNoLength(param.strName.c_str(), "answered 411 to a request without a length"),
          m_oUnreadable(param.strName.c_str(), "dropped a message that cannot be read"),
          m_oCut(param.strName.c_str(), "closed a request that had not come whole, unanswered,")
    {
    }
    ~CServing()
    {
        for (CConnection& connection : m_vecConnections)
            close(connection.iSocket);
    }
    CServing(const CServing&) = delete;
    CServing& operator=(const CServing&) = delete;

    /** Waits until a socket is ready or a connection's time is up; false once the listener is stopped. */
    bool waitForSockets();
    /** Takes a new peer if one waits: closed unread when it is not served, else admitted, making room for it. */
    void acceptAndAdmit();
    /** Reads every connection that has bytes and answers what is whole; false when a stop came meanwhile. */
    bool readReady();
    /** Ends the connections that have been silent or open too long, and closes every one that is done. */
    void closeExpired();

private:
    bool stopAsked() const;
    Clock::time_point deadlineOf(const CConnection& connection) const;
    bool vouched(CConnection& connection);
    void admit(CConnection connection);
    CConnection* evictionFor(const std::string& strAddress);
    CConnection* unvouchedFor(const std::string& strAddress);
    void evict(CConnection& connection);
    void read(CConnection& connection);
    void frame(CConnection& connection, bool bEnded);
    void answer(CConnection& connection, const std::string& strMessage, bool bLast);
    void finish(CConnection& connection);

    const CListenerParam& m_oParam;
    const CListener::Handler& m_fnHandler;
    const int m_iListenSocket;
    const int m_iWakeFd;
    std::vector<CConnection> m_vecConnections;
    std::vector<pollfd> m_vecPoll; // the wake descriptor, the listening socket, then one per connection in order
    std::vector<char> m_vecChunk = std::vector<char>(65536);
    Clock::time_point m_oPausedUntil{};
    CThrottledLog m_oTaken;
    CThrottledLog m_oRefused;
    CThrottledLog m_oMadeRoom;
    CThrottledLog m_oNoRoom;
    CThrottledLog m_oNoLength;
    CThrottledLog m_oUnreadable;
    CThrottledLog m_oCut;
};

bool CServing::waitForSockets()
{
    const Clock::time_point oNow = Clock::now();
    m_vecPoll.clear();
    m_vecPoll.push_back({m_iWakeFd, POLLIN, 0});
    const bool bAccepting = oNow >= m_oPausedUntil;
    m_vecPoll.push_back({bAccepting ? m_iListenSocket : -1, POLLIN, 0});
    Clock::time_point oWake = bAccepting ? Clock::time_point::max() : m_oPausedUntil;
    for (const CConnection& connection : m_vecConnections) {
        m_vecPoll.push_back({connection.iSocket, POLLIN, 0});
        oWake = std::min({oWake, connection.oLastData + m_oParam.oIdleTimeout, deadlineOf(connection)});
    }
    int iTimeout = -1;
    if (oWake != Clock::time_point::max())
        iTimeout = static_cast<int>(
            std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(oWake - oNow).count() + 1));
    if (poll(m_vecPoll.data(), m_vecPoll.size(), iTimeout) < 0 && errno != EINTR) {
        TLOG(4, "%s cannot wait for its sockets: %d", m_oParam.strName.c_str(), errno);
        return false;
    }
    return m_vecPoll[0].revents == 0;
}

bool CServing::stopAsked() const
{
    pollfd wake{m_iWakeFd, POLLIN, 0};
    return poll(&wake, 1, 0) > 0 && wake.revents != 0;
}

// The time that a connection has in all: what every peer gets, and a second more for every `nMinRate` bytes that
// have come, so that only a peer slower than that rate runs out of time while it is sending.
Clock::time_point CServing::deadlineOf(const CConnection& connection) const
{
    Clock::time_point oDeadline = connection.oAccepted + m_oParam.oDeadline;
    if (m_oParam.nMinRate > 0)
        oDeadline += std::chrono::milliseconds(connection.nReceived * 1000 / m_oParam.nMinRate);
    return oDeadline;
}

// Whether a connection may be read on: a peer that only its request's target may admit is kept once that target
// has come and is served, and closed unanswered when it is not.
bool CServing::vouched(CConnection& connection)
{
    if (!connection.bUnvouched)
        return true;
    std::string strTarget;
    const bool bLine = httpRequestTarget(connection.strData, strTarget);
    if (!bLine && connection.strData.find('\n') == std::string::npos && connection.strData.size() <= kMaxRequestLine)
        return false;
    if (bLine && m_oParam.fnAcceptTarget(strTarget)) {
        connection.bUnvouched = false;
        return true;
    }
    m_oRefused.add(connection.oPeer.strAddress);
    connection.strData.clear();
    connection.bDone = true;
    return false;
}

void CServing::acceptAndAdmit()
{
    if (m_vecPoll[1].revents == 0)
        return;
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int iSocket =
        accept4(m_iListenSocket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (iSocket < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
            TLOG(4, "Create recv socket failed.");
            m_oPausedUntil = Clock::now() + m_oParam.oAcceptPause;
        }
        return;
    }
    CConnection connection;
    connection.iSocket = iSocket;
    connection.oPeer = peerOf(address);
    connection.oAccepted = connection.oLastData = Clock::now();
    if (connection.oPeer.strAddress.empty()) {
        TLOG(4, "invalid iPV4 address");
        close(iSocket);
        return;
    }
    connection.bUnvouched = m_oParam.fnAccept && !m_oParam.fnAccept(connection.oPeer.strAddress);
    if (connection.bUnvouched && !m_oParam.fnAcceptTarget) {
        m_oRefused.add(connection.oPeer.strAddress);
        close(iSocket);
    } else {
        m_oTaken.add(connection.oPeer.strAddress);
        admit(std::move(connection));
    }
}

// When the listener or the new peer's address has its fill, an open connection gives way; when none can, the new
// one is closed.
void CServing::admit(CConnection connection)
{
    std::size_t nOpen = 0;
    std::size_t nOfAddress = 0;
    for (const CConnection& open : m_vecConnections) {
        if (open.bDone)
            continue;
        ++nOpen;
        nOfAddress += open.oPeer.strAddress == connection.oPeer.strAddress ? 1 : 0;
    }
    if (nOfAddress >= m_oParam.nMaxPerAddress || nOpen >= m_oParam.nMaxConnections) {
        const bool bAddressFull = nOfAddress >= m_oParam.nMaxPerAddress;
        const std::string strAddress = bAddressFull ? connection.oPeer.strAddress : std::string();
        // A peer not yet admitted by its request takes the place of none but its like.
        CConnection* pLeaving = unvouchedFor(strAddress);
        if (!pLeaving && !connection.bUnvouched)
            pLeaving = evictionFor(strAddress);
        if (!pLeaving) {
            m_oNoRoom.add(connection.oPeer.strAddress);
            close(connection.iSocket);
            return;
        }
        m_oMadeRoom.add(pLeaving->oPeer.strAddress);
        evict(*pLeaving);
    }
    m_vecConnections.push_back(std::move(connection));
}

/**
 * The connection that gives way to a new one: of `strAddress` when that address has its share, else of all. One
 * that holds no part of a message (it has sent nothing, or only whole messages) goes first; else one of the address
 * with the most connections; the one open longest of those. The only connection of an address never goes in the
 * middle of a message, so that no flood of other peers can cut a device's push. Null when none may go.
 */
CConnection* CServing::evictionFor(const std::string& strAddress)
{
    std::map<std::string, std::size_t> mapOpen;
    for (const CConnection& connection : m_vecConnections)
        if (!connection.bDone)
            ++mapOpen[connection.oPeer.strAddress];
    std::string strCrowded = strAddress;
    if (strCrowded.empty()) {
        std::size_t nMost = 0;
        for (const auto& entry : mapOpen)
            if (entry.second > nMost) {
                nMost = entry.second;
                strCrowded = entry.first;
            }
    }
    // Who goes first: 0 holds no part of a message (of the address, when one is named), 1 is of the most crowded
    // address, 2 may not go.
    const auto rank = [&](const CConnection& connection) {
        const bool bCrowded = connection.oPeer.strAddress == strCrowded;
        if (!strAddress.empty() && !bCrowded)
            return 2;
        if (connection.strData.empty())
            return 0;
        return bCrowded ? 1 : 2;
    };
    CConnection* pLeaving = nullptr;
    int iLeaving = 2;
    for (CConnection& connection : m_vecConnections) {
        if (connection.bDone)
            continue;
        const int iRank = rank(connection);
        if (iRank < iLeaving || (iRank == iLeaving && pLeaving && connection.oAccepted < pLeaving->oAccepted)) {
            pLeaving = &connection;
            iLeaving = iRank;
        }
    }
    if (pLeaving && !pLeaving->strData.empty() && mapOpen[pLeaving->oPeer.strAddress] < 2)
        return nullptr;
    return pLeaving;
}

/** The connection open longest of those not yet admitted by their request, of `strAddress` when it is named. */
CConnection* CServing::unvouchedFor(const std::string& strAddress)
{
    CConnection* pLeaving = nullptr;
    for (CConnection& connection : m_vecConnections)
        if (!connection.bDone && connection.bUnvouched &&
            (strAddress.empty() || connection.oPeer.strAddress == strAddress) &&
            (!pLeaving || connection.oAccepted < pLeaving->oAccepted))
            pLeaving = &connection;
    return pLeaving;
}

// Closes a connection for room once what it has sent whole, read already or still in its socket, is answered.
void CServing::evict(CConnection& connection)
{
    while (!connection.bDone && !connection.bUnvouched && connection.strData.size() < m_oParam.nMaxMessage) {
        const std::size_t nRoom =
            std::min(m_vecChunk.size(), std::max<std::size_t>(m_oParam.nMaxMessage - connection.strData.size(), 1));
        const ssize_t lRead = recv(connection.iSocket, m_vecChunk.data(), nRoom, MSG_DONTWAIT);
        if (lRead <= 0)
            break;
        connection.strData.append(m_vecChunk.data(), static_cast<std::size_t>(lRead));
        frame(connection, false);
    }
    if (!connection.bDone)
        finish(connection);
}

bool CServing::readReady()
{
    // Only the connections polled this round have an entry; those accepted just now come next round.
    for (std::size_t i = 2; i < m_vecPoll.size(); ++i) {
        CConnection& connection = m_vecConnections[i - 2];
        if (m_vecPoll[i].revents == 0 || connection.bDone)
            continue;
        read(connection);
        // A stop asked for by the handler ends the loop before the next peer is read.
        if (stopAsked())
            return false;
    }
    return true;
}

void CServing::read(CConnection& connection)
{
    const std::size_t nRoom =
        std::min(m_vecChunk.size(), std::max<std::size_t>(m_oParam.nMaxMessage - connection.strData.size(), 1));
    const ssize_t lRead = recv(connection.iSocket, m_vecChunk.data(), nRoom, 0);
    if (lRead > 0) {
        connection.strData.append(m_vecChunk.data(), static_cast<std::size_t>(lRead));
        connection.oLastData = Clock::now();
        connection.nReceived += static_cast<std::size_t>(lRead);
        if (vouched(connection))
            frame(connection, false);
    } else if (lRead == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        // A message that runs to the close is whole now; the peer may still read the answer.
        if (!connection.bUnvouched)
            frame(connection, lRead == 0);
        if (!connection.bDone)
            finish(connection);
    }
}

// Answers every whole message that the connection's bytes hold.
void CServing::frame(CConnection& connection, bool bEnded)
{
    while (m_oParam.fnFramer && !connection.strData.empty() && !connection.bDone) {
        const long lLength = m_oParam.fnFramer(connection.strData, bEnded);
        if (lLength < 0) {
            m_oUnreadable.add(connection.oPeer.strAddress);
            connection.strData.clear();
            connection.bDone = true;
            return;
        }
        if (lLength == 0)
            break;
        const std::size_t nLength = std::min(static_cast<std::size_t>(lLength), connection.strData.size());
        const std::string strMessage = connection.strData.substr(0, nLength);
        connection.strData.erase(0, nLength);
        answer(connection, strMessage, m_oParam.bOneMessage || bEnded);
        if (m_oParam.bOneMessage) {
            connection.strData.clear();
            connection.bDone = true;
        }
    }
    if (!connection.bDone && connection.strData.size() >= m_oParam.nMaxMessage) {
        if (m_oParam.bDeliverRest) {
            finish(connection);
        } else {
            TLOG(4, "%s drops a message of more than %zu bytes, peer : %s", m_oParam.strName.c_str(),
                 m_oParam.nMaxMessage, connection.oPeer.strAddress.c_str());
            connection.bDone = true;
        }
    }
}

// Hands a whole message to the handler and answers an HTTP request "200 OK". A request with a body of no stated
// length is answered 411 and ends the connection: where its body ends cannot be known.
void CServing::answer(CConnection& connection, const std::string& strMessage, bool bLast)
{
    const bool bHttp = isHttpRequest(strMessage);
    const char* pszAnswer = bLast ? kLastAnswer : kAnswer;
    std::size_t nAnswer = bLast ? sizeof(kLastAnswer) - 1 : sizeof(kAnswer) - 1;
    if (bHttp && httpLacksLength(strMessage)) {
        m_oNoLength.add(connection.oPeer.strAddress);
        pszAnswer = kLengthRequired;
        nAnswer = sizeof(kLengthRequired) - 1;
        connection.strData.clear();
        connection.bDone = true;
    } else if (m_fnHandler) {
        m_fnHandler(connection.oPeer, bHttp ? httpJoinedChunks(strMessage) : strMessage);
    }
    if (!bHttp)
        return;
    // Small enough for any socket's buffer; a peer that has gone away loses nothing by a failed answer.
    if (send(connection.iSocket, pszAnswer, nAnswer, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(nAnswer))
        TLOG(3, "%s could not answer %s: %d", m_oParam.strName.c_str(), connection.oPeer.strAddress.c_str(), errno);
}

// What the peer left when it is closed: a message where the listener takes the rest as one. The rest of an HTTP
// request is a request that did not come whole: it is neither handed on nor answered, so that its sender, which
// hears no success, sends it again.
void CServing::finish(CConnection& connection)
{
    if (!connection.bUnvouched && !onlyBlanks(connection.strData)) {
        if (isHttpRequest(connection.strData))
            m_oCut.add(connection.oPeer.strAddress, connection.strData);
        else if (m_oParam.bDeliverRest)
            answer(connection, connection.strData, true);
    }
    connection.strData.clear();
    connection.bDone = true;
}

void CServing::closeExpired()
{
    const Clock::time_point oNow = Clock::now();
    for (CConnection& connection : m_vecConnections)
        if (!connection.bDone &&
            (oNow >= connection.oLastData + m_oParam.oIdleTimeout || oNow >= deadlineOf(connection)))
            finish(connection);
    for (auto it = m_vecConnections.begin(); it != m_vecConnections.end();) {
        if (it->bDone) {
            close(it->iSocket);
            it = m_vecConnections.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

CListener::CListener(CListenerParam param, Handler fnHandler)
    : m_oParam(std::move(param)), m_fnHandler(std::move(fnHandler))
{
}

CListener::~CListener()
{
    stop();
}

namespace {

/** A socket bound to the address, or -1 with errno set. Every address (the IPv6 wildcard) takes IPv4 too. */
int boundSocket(const sockaddr_storage& address, socklen_t length, bool bDualStack)
{
    const int iSocket = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (iSocket < 0)
        return -1;
    // A restart on the same port must not wait for the old connections' TIME_WAIT.
    const int iOn = 1;
    const int iOff = 0;
    if (setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof(iOn)) != 0 ||
        (bDualStack && setsockopt(iSocket, IPPROTO_IPV6, IPV6_V6ONLY, &iOff, sizeof(iOff)) != 0) ||
        bind(iSocket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int iError = errno;
        close(iSocket);
        errno = iError;
        return -1;
    }
    return iSocket;
}

} // namespace

int CListener::bindOne(int iPort)
{
    sockaddr_storage address;
    socklen_t length = 0;
    const bool bEveryAddress = m_oParam.strAddress.empty();
    if (!makeAddress(bEveryAddress ? "::" : m_oParam.strAddress, iPort, address, length))
        return -1;
    int iSocket = boundSocket(address, length, bEveryAddress);
    if (iSocket < 0 && bEveryAddress && (errno == EAFNOSUPPORT || errno == EADDRNOTAVAIL || errno == EINVAL)) {
        // A host without IPv6 is served on every IPv4 address.
        makeAddress("0.0.0.0", iPort, address, length);
        iSocket = boundSocket(address, length, false);
    }
    if (iSocket < 0)
        return -1;
    if (listen(iSocket, 100) != 0) {
        TLOG(4, "Listen port failed.");
        close(iSocket);
        return -1;
    }
    m_iListenSocket = iSocket;
    m_iPort = iPort;
    return 0;
}

int CListener::open()
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    if (m_iListenSocket >= 0)
        return 0;
    if (m_oParam.iPort != 0) {
        if (m_oParam.iPort < 1 || m_oParam.iPort > 65535 || bindOne(m_oParam.iPort) != 0) {
            TLOG(4, "Bind set port failed");
            return TAVRIN_E_SOCKET_BIND;
        }
    } else {
        int iPort = std::max(m_oParam.iFirstPort, 1);
        const int iLast = std::min(m_oParam.iLastPort, 65536);
        while (iPort < iLast && bindOne(iPort) != 0)
            ++iPort;
        if (iPort >= iLast) {
            TLOG(4, "Bind port failed.");
            return TAVRIN_E_SOCKET_BIND;
        }
    }
    TLOG(2, "%s bind to port %d", m_oParam.strName.c_str(), m_iPort);
    return 0;
}

int CListener::start()
{
    const int iOpened = open();
    if (iOpened != 0)
        return iOpened;
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        if (m_iWakeFd < 0)
            m_iWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_iWakeFd < 0)
            return TAVRIN_E_CREATE_THREAD;
        std::uint64_t ullDrain = 0;
        while (read(m_iWakeFd, &ullDrain, sizeof(ullDrain)) > 0) {
        }
    }
    if (Start() != 0) {
        TLOG(5, "%s not start", m_oParam.strName.c_str());
        return TAVRIN_E_CREATE_THREAD;
    }
    return 0;
}

void CListener::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        if (m_iWakeFd >= 0) {
            const std::uint64_t ullOne = 1;
            if (write(m_iWakeFd, &ullOne, sizeof(ullOne)) < 0)
                TLOG(4, "%s cannot be woken: %d", m_oParam.strName.c_str(), errno);
        }
        // From the handler the loop ends by itself once the handler returns; waiting would wait for ourselves.
        if (m_oThreadId == std::this_thread::get_id())
            return;
    }
    Close();
    closeSockets();
}

void CListener::closeSockets()
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    if (m_iListenSocket >= 0)
        close(m_iListenSocket);
    if (m_iWakeFd >= 0)
        close(m_iWakeFd);
    m_iListenSocket = -1;
    m_iWakeFd = -1;
}

int CListener::port() const
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_iPort;
}

void* CListener::Thread()
{
    int iListenSocket = -1;
    int iWakeFd = -1;
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        iListenSocket = m_iListenSocket;
        iWakeFd = m_iWakeFd;
        m_oThreadId = std::this_thread::get_id();
    }
    {
        CServing serving(m_oParam, m_fnHandler, iListenSocket, iWakeFd);
        // What the open connections have sent is read before a new one is admitted, so that the choice of which
        // one gives way to it knows what each has sent.
        while (serving.waitForSockets()) {
            if (!serving.readReady())
                break;
            serving.acceptAndAdmit();
            serving.closeExpired();
        }
    }
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_oThreadId = std::thread::id();
    return nullptr;
}

} // namespace ns_OstrelDEV
