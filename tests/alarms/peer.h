// A device's end of a TCP connection on the loopback, and a wait on a condition.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/wait_for.h"

/** Waits up to 10 s for `condition`; true once it holds. */
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    return test_support::waitFor(condition, limit);
}

/** A client connection to 127.0.0.1, from 127.0.0.1 or another loopback address of the caller's choice. */
class CTestPeer {
public:
    explicit CTestPeer(int iPort, const char* pszFrom = nullptr)
    {
        m_iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (pszFrom) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, pszFrom, &source.sin_addr);
            bind(m_iSocket, reinterpret_cast<sockaddr*>(&source), sizeof(source));
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(iPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_iSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close(m_iSocket);
            m_iSocket = -1;
        }
    }
    ~CTestPeer() { hangUp(); }
    CTestPeer(const CTestPeer&) = delete;
    CTestPeer& operator=(const CTestPeer&) = delete;

    bool connected() const { return m_iSocket >= 0; }
    /** The port that the connection comes from; -1 when it is not connected. */
    int localPort() const
    {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        if (m_iSocket < 0 || getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
            return -1;
        return ntohs(local.sin_port);
    }
    bool send(const std::string& strData) const
    {
        return m_iSocket >= 0 &&
               ::send(m_iSocket, strData.data(), strData.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strData.size());
    }
    /** Sends one byte at a time, each in a segment of its own. */
    bool trickle(const std::string& strData) const
    {
        for (char c : strData) {
            if (!send(std::string(1, c)))
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    /** Whatever arrives within `limit`, up to the peer's close or, when given, the first `until` received. */
    std::string receive(std::chrono::milliseconds limit, const std::string& until = std::string()) const
    {
        timeval timeout{static_cast<time_t>(limit.count() / 1000),
                        static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
        setsockopt(m_iSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        std::string strData;
        char szBuffer[4096];
        ssize_t lRead = 0;
        while ((until.empty() || strData.find(until) == std::string::npos) &&
               (lRead = recv(m_iSocket, szBuffer, sizeof(szBuffer), 0)) > 0)
            strData.append(szBuffer, static_cast<std::size_t>(lRead));
        return strData;
    }
    /** Shuts the sending side, as a peer does whose message ends with its close, and goes on reading. */
    void endSending() const { shutdown(m_iSocket, SHUT_WR); }
    /** Whether the listener has closed the connection (or reset it) by now; what it sent before is skipped. */
    bool closedByListener() const
    {
        char szBuffer[256];
        for (;;) {
            const ssize_t lRead = recv(m_iSocket, szBuffer, sizeof(szBuffer), MSG_DONTWAIT);
            if (lRead > 0)
                continue;
            return lRead == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    void hangUp()
    {
        if (m_iSocket >= 0)
            close(m_iSocket);
        m_iSocket = -1;
    }

private:
    int m_iSocket = -1;
};

/** Whether the listener has closed every one of `peers`. */
inline bool allClosedByListener(const std::vector<std::unique_ptr<CTestPeer>>& peers)
{
    for (const auto& pPeer : peers)
        if (!pPeer->closedByListener())
            return false;
    return true;
}
