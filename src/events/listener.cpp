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
#include <utility>
#include <vector>

#include "base/bp_log.h"
#include "events/http_frame.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

using Clock = std::chrono::steady_clock;

/** Fills `address` from a text, or with the IPv4 wildcard for an empty one; false when the text is no address. */
bool makeAddress(const std::string& strAddress, int iPort, sockaddr_storage& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof(address));
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (strAddress.empty() || inet_pton(AF_INET, strAddress.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(iPort));
        if (strAddress.empty())
            v4->sin_addr.s_addr = htonl(INADDR_ANY);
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
        if (inet_ntop(AF_INET6, &v6.sin6_addr, szText, sizeof(szText)))
            peer.strAddress = szText;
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
    std::string strData;
    Clock::time_point oAccepted;
    Clock::time_point oLastData;
    bool bDone = false;
};

// The answer to every HTTP request read: the push is taken, and there is nothing to say back.
constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
constexpr char kLastAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

/** Counts what a flood of peers makes happen, and says so in one log line a second at most. */
class CThrottledLog {
public:
    explicit CThrottledLog(const char* pszWhat) : m_pszWhat(pszWhat) {}
    void add(const std::string& strName, const std::string& strAddress)
    {
        ++m_nCount;
        const Clock::time_point oNow = Clock::now();
        if (oNow < m_oNext)
            return;
        TLOG(4, "%s %s %zu time(s) in the last second, the last for %s", strName.c_str(), m_pszWhat, m_nCount,
             strAddress.c_str());
        m_nCount = 0;
        m_oNext = oNow + std::chrono::seconds(1);
    }

private:
    const char* m_pszWhat;
    std::size_t m_nCount = 0;
    Clock::time_point m_oNext{};
};

} // namespace

CListener::CListener(CListenerParam param, Handler fnHandler)
    : m_oParam(std::move(param)), m_fnHandler(std::move(fnHandler))
{
}

CListener::~CListener()
{
    stop();
}

int CListener::bindOne(int iPort)
{
    sockaddr_storage address;
    socklen_t length = 0;
    if (!makeAddress(m_oParam.strAddress, iPort, address, length))
        return -1;
    const int iSocket = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (iSocket < 0) {
        TLOG(4, "socket() failed: %d", errno);
        return -1;
    }
    // A restart on the same port must not wait for the old connections' TIME_WAIT.
    const int iOn = 1;
    if (setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof(iOn)) != 0 ||
        bind(iSocket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(iSocket);
        return -1;
    }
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
    std::vector<CConnection> vecConnections;
    std::vector<pollfd> vecPoll;
    std::vector<char> vecChunk(65536);
    Clock::time_point oPausedUntil{};

    CThrottledLog oRefused("refused a peer that it does not serve");
    CThrottledLog oMadeRoom("closed a connection open longest to take a new one");

    const auto deliver = [this](const CConnection& connection, const std::string& strMessage, bool bLast) {
        const bool bHttp = isHttpRequest(strMessage);
        if (m_fnHandler)
            m_fnHandler(connection.oPeer, bHttp ? httpJoinedChunks(strMessage) : strMessage);
        if (!bHttp)
            return;
        // Small enough for any socket's buffer; a peer that has gone away loses nothing by a failed answer.
        const char* pszAnswer = bLast ? kLastAnswer : kAnswer;
        const std::size_t nAnswer = bLast ? sizeof(kLastAnswer) - 1 : sizeof(kAnswer) - 1;
        if (send(connection.iSocket, pszAnswer, nAnswer, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(nAnswer))
            TLOG(3, "%s could not answer %s: %d", m_oParam.strName.c_str(), connection.oPeer.strAddress.c_str(), errno);
    };
    // What the peer left when it is closed: a message where the listener takes the rest as one.
    const auto finish = [&](CConnection& connection) {
        if (m_oParam.bDeliverRest && !onlyBlanks(connection.strData))
            deliver(connection, connection.strData, true);
        connection.bDone = true;
    };
    const auto frame = [&](CConnection& connection, bool bEnded) {
        while (m_oParam.fnFramer && !connection.strData.empty()) {
            const long lLength = m_oParam.fnFramer(connection.strData, bEnded);
            if (lLength < 0) {
                TLOG(4, "%s drops a message that cannot be read, peer : %s", m_oParam.strName.c_str(),
                     connection.oPeer.strAddress.c_str());
                connection.strData.clear();
                connection.bDone = true;
                return;
            }
            if (lLength == 0)
                break;
            const std::size_t nLength = std::min(static_cast<std::size_t>(lLength), connection.strData.size());
            const std::string strMessage = connection.strData.substr(0, nLength);
            connection.strData.erase(0, nLength);
            deliver(connection, strMessage, m_oParam.bOneMessage || bEnded);
            if (m_oParam.bOneMessage) {
                connection.strData.clear();
                connection.bDone = true;
                return;
            }
        }
        if (connection.strData.size() >= m_oParam.nMaxMessage) {
            if (m_oParam.bDeliverRest) {
                finish(connection);
            } else {
                TLOG(4, "%s drops a message of more than %zu bytes, peer : %s", m_oParam.strName.c_str(),
                     m_oParam.nMaxMessage, connection.oPeer.strAddress.c_str());
                connection.bDone = true;
            }
        }
    };
    // Makes room for a new peer: the open connection that has been open longest, of its address when that address
    // has its share, of all when the listener is full. A peer that sends its message at once is read long before
    // it could be that one, while a slow one soon is.
    const auto makeRoom = [&](const std::string& strAddress) {
        std::size_t nOpen = 0;
        std::size_t nOfAddress = 0;
        CConnection* pOldest = nullptr;
        CConnection* pOldestOfAddress = nullptr;
        for (CConnection& connection : vecConnections) {
            if (connection.bDone)
                continue;
            ++nOpen;
            if (!pOldest || connection.oAccepted < pOldest->oAccepted)
                pOldest = &connection;
            if (connection.oPeer.strAddress == strAddress) {
                ++nOfAddress;
                if (!pOldestOfAddress || connection.oAccepted < pOldestOfAddress->oAccepted)
                    pOldestOfAddress = &connection;
            }
        }
        CConnection* pLeaving = nOfAddress >= m_oParam.nMaxPerAddress ? pOldestOfAddress
                                : nOpen >= m_oParam.nMaxConnections   ? pOldest
                                                                      : nullptr;
        if (pLeaving) {
            oMadeRoom.add(m_oParam.strName, pLeaving->oPeer.strAddress);
            pLeaving->bDone = true;
        }
    };

    bool bStop = false;
    while (!bStop) {
        const Clock::time_point oNow = Clock::now();
        vecPoll.clear();
        vecPoll.push_back({iWakeFd, POLLIN, 0});
        const bool bAccepting = oNow >= oPausedUntil;
        vecPoll.push_back({bAccepting ? iListenSocket : -1, POLLIN, 0});
        Clock::time_point oWake = Clock::time_point::max();
        if (!bAccepting)
            oWake = oPausedUntil;
        for (const CConnection& connection : vecConnections) {
            vecPoll.push_back({connection.iSocket, POLLIN, 0});
            oWake = std::min(
                {oWake, connection.oLastData + m_oParam.oIdleTimeout, connection.oAccepted + m_oParam.oDeadline});
        }
        int iTimeout = -1;
        if (oWake != Clock::time_point::max())
            iTimeout = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(oWake - oNow).count() + 1));

        if (poll(vecPoll.data(), vecPoll.size(), iTimeout) < 0 && errno != EINTR) {
            TLOG(4, "%s cannot wait for its sockets: %d", m_oParam.strName.c_str(), errno);
            break;
        }
        if (vecPoll[0].revents != 0)
            break;

        if (vecPoll[1].revents != 0) {
            sockaddr_storage address{};
            socklen_t length = sizeof(address);
            const int iSocket =
                accept4(iListenSocket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (iSocket >= 0) {
                CConnection connection;
                connection.iSocket = iSocket;
                connection.oPeer = peerOf(address);
                connection.oAccepted = connection.oLastData = Clock::now();
                if (connection.oPeer.strAddress.empty()) {
                    TLOG(4, "invalid iPV4 address");
                    close(iSocket);
                } else if (m_oParam.fnAccept && !m_oParam.fnAccept(connection.oPeer.strAddress)) {
                    oRefused.add(m_oParam.strName, connection.oPeer.strAddress);
                    close(iSocket);
                } else {
                    TLOG(2, "Peer ip address: %s", connection.oPeer.strAddress.c_str());
                    makeRoom(connection.oPeer.strAddress);
                    vecConnections.push_back(std::move(connection));
                }
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
                TLOG(4, "Create recv socket failed.");
                oPausedUntil = Clock::now() + m_oParam.oAcceptPause;
            }
        }

        // Only the connections polled this round have an entry; those accepted just now come next round.
        for (std::size_t i = 2; i < vecPoll.size(); ++i) {
            CConnection& connection = vecConnections[i - 2];
            if (vecPoll[i].revents == 0 || connection.bDone)
                continue;
            const std::size_t nRoom =
                std::min(vecChunk.size(), std::max<std::size_t>(m_oParam.nMaxMessage - connection.strData.size(), 1));
            const ssize_t lRead = recv(connection.iSocket, vecChunk.data(), nRoom, 0);
            if (lRead > 0) {
                connection.strData.append(vecChunk.data(), static_cast<std::size_t>(lRead));
                connection.oLastData = Clock::now();
                frame(connection, false);
            } else if (lRead == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // A message that runs to the close is whole now; the peer may still read the answer.
                frame(connection, lRead == 0);
                if (!connection.bDone)
                    finish(connection);
            }
            // A stop asked for by the handler ends the loop before the next peer is read.
            pollfd wake{iWakeFd, POLLIN, 0};
            if (poll(&wake, 1, 0) > 0 && wake.revents != 0) {
                bStop = true;
                break;
            }
        }

        const Clock::time_point oLater = Clock::now();
        for (CConnection& connection : vecConnections)
            if (!connection.bDone && !bStop &&
                (oLater >= connection.oLastData + m_oParam.oIdleTimeout ||
                 oLater >= connection.oAccepted + m_oParam.oDeadline))
                finish(connection);
        for (auto it = vecConnections.begin(); it != vecConnections.end();) {
            if (it->bDone) {
                close(it->iSocket);
                it = vecConnections.erase(it);
            } else {
                ++it;
            }
        }
    }

    for (CConnection& connection : vecConnections)
        close(connection.iSocket);
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_oThreadId = std::thread::id();
    }
    return nullptr;
}

} // namespace ns_OstrelDEV
