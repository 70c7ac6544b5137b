#include "events/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/bp_log.h"

namespace ns_OstrelDEV {

CRecvThread::~CRecvThread()
{
    closeThread();
    Close();
}

int CRecvThread::startThread(int iSocket)
{
    Close();
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_iSocket = iSocket;
        m_iRun = 1;
    }
    if (Start() != 0) {
        TLOG(5, "CRecvThread not start");
        return -1;
    }
    return 0;
}

int CRecvThread::closeThread()
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_iRun = 0;
    return 0;
}

int CRecvThread::setRecvDataCB(PfnRecvData pfnCallBack, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_pfRecvDataCB = pfnCallBack;
    m_pRecvUser = pUser;
    return 0;
}

bool CRecvThread::onItsThread()
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_oThreadId == std::this_thread::get_id();
}

bool CRecvThread::ending()
{
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        if (m_iRun)
            return false;
    }
    return IsRunning();
}

void* CRecvThread::Thread()
{
    char szBuffer[1025] = {};
    int iSocket = -1;
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        iSocket = m_iSocket;
        m_oThreadId = std::this_thread::get_id();
    }
    // Reads the callback and the run flag together, so that a stop is never followed by one more report.
    const auto report = [this](char* pszData, int iLength, int iStatus) {
        PfnRecvData pfnCallBack = nullptr;
        void* pUser = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_oMutex);
            if (!m_iRun)
                return false;
            pfnCallBack = m_pfRecvDataCB;
            pUser = m_pRecvUser;
        }
        if (pfnCallBack)
            pfnCallBack(pszData, iLength, iStatus, pUser);
        return true;
    };
    while (true) {
        const ssize_t lRead = recv(iSocket, szBuffer, 1024, 0);
        if (lRead < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!report(nullptr, 0, 1))
                break;
            continue;
        }
        if (lRead <= 0) {
            const int iError = errno;
            {
                std::lock_guard<std::mutex> lock(m_oMutex);
                if (!m_iRun)
                    break; // our own shutdown: nothing to report
            }
            if (lRead < 0)
                TLOG(5, "CRecvThread recv fail , errorno : %d", iError);
            else
                TLOG(5, "CRecvThread socket close");
            report(nullptr, 0, 2);
            break;
        }
        if (!report(szBuffer, static_cast<int>(lRead), 0))
            break;
    }
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_oThreadId = std::thread::id();
    return nullptr;
}

CTCPSocket::CTCPSocket(std::string strIP, std::int16_t sPort) : m_strIP(std::move(strIP)), m_sPort(sPort) {}

CTCPSocket::~CTCPSocket()
{
    disConnect();
}

int CTCPSocket::init()
{
    // A socket still open has a reader: it is shut down and waited for, never closed under it.
    if (isConnected())
        disConnect();
    const int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iSocket < 0) {
        TLOG(4, "Create socket fail.");
        return -1;
    }
    int iRecv = 0;
    int iSend = 0;
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_iSocket = iSocket;
        iRecv = m_iRecvTimeout;
        iSend = m_iSendTimeout;
    }
    return setTimeout(iRecv, iSend);
}

int CTCPSocket::setTimeout(int iRecvTimeout, int iSendTimeout)
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_iRecvTimeout = iRecvTimeout;
    m_iSendTimeout = iSendTimeout;
    if (m_iSocket >= 0) {
        const timeval recvTime{iRecvTimeout, 0};
        const timeval sendTime{iSendTimeout, 0};
        setsockopt(m_iSocket, SOL_SOCKET, SO_RCVTIMEO, &recvTime, sizeof(recvTime));
        setsockopt(m_iSocket, SOL_SOCKET, SO_SNDTIMEO, &sendTime, sizeof(sendTime));
    }
    return 0;
}

int CTCPSocket::connectTo()
{
    int iSocket = -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    bool bAddress = false;
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        iSocket = m_iSocket;
        address.sin_port = htons(static_cast<std::uint16_t>(m_sPort));
        bAddress = inet_pton(AF_INET, m_strIP.c_str(), &address.sin_addr) == 1;
    }
    if (iSocket >= 0 && bAddress && connect(iSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return 0;
    TLOG(4, "Connect fail");
    std::lock_guard<std::mutex> lock(m_oMutex);
    if (m_iSocket >= 0 && m_iSocket == iSocket) {
        close(m_iSocket);
        m_iSocket = -1;
    }
    return -1;
}

int CTCPSocket::connectTo(const std::string& strIP, std::int16_t sPort)
{
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_strIP = strIP;
        m_sPort = sPort;
    }
    return connectTo();
}

int CTCPSocket::isConnected()
{
    std::lock_guard<std::mutex> lock(m_oMutex);
    return m_iSocket >= 0 ? 1 : 0;
}

int CTCPSocket::sendData(int iLength, const char* pszData)
{
    int iSocket = -1;
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        iSocket = m_iSocket;
        if (iSocket >= 0)
            ++m_iSending;
    }
    int iSent = 0;
    while (iSocket >= 0 && pszData && iSent < iLength) {
        const ssize_t lSent = send(iSocket, pszData + iSent, static_cast<std::size_t>(iLength - iSent), MSG_NOSIGNAL);
        if (lSent < 0 && errno == EINTR)
            continue;
        if (lSent <= 0)
            break;
        iSent += static_cast<int>(lSent);
    }
    if (iSocket >= 0) {
        std::lock_guard<std::mutex> lock(m_oMutex);
        if (--m_iSending == 0)
            m_oSent.notify_all();
    }
    if (iSocket < 0 || iSent < iLength || iLength < 0) {
        TLOG(5, "socket send data fail");
        return -1;
    }
    return 0;
}

int CTCPSocket::setRecvDataCB(PfnRecvData pfnCallBack, void* pUser)
{
    // The thread of a connection that just ended may still be on its way out (it reported the end and closed that
    // connection itself); a new connection needs a thread of its own, so that one is waited for first, outside the
    // lock that its last steps take.
    if (m_oRecvThread.ending() && !m_oRecvThread.onItsThread())
        m_oRecvThread.Close();
    std::lock_guard<std::mutex> lock(m_oMutex);
    m_oRecvThread.setRecvDataCB(pfnCallBack, pUser);
    if (!m_oRecvThread.IsRunning() && m_oRecvThread.startThread(m_iSocket) != 0) {
        m_oRecvThread.setRecvDataCB(nullptr, nullptr);
        TLOG(5, "recv Thread not start");
        return -1;
    }
    return 0;
}

int CTCPSocket::disConnect()
{
    int iSocket = -1;
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        iSocket = m_iSocket;
        m_iSocket = -1;
        m_oRecvThread.closeThread();
        // Wakes a receive in progress; the descriptor stays valid until the reader has gone.
        if (iSocket >= 0)
            shutdown(iSocket, SHUT_RDWR);
    }
    if (!m_oRecvThread.onItsThread())
        m_oRecvThread.Close();
    if (iSocket >= 0) {
        {
            // The shutdown ends a send that waits for room.
            std::unique_lock<std::mutex> lock(m_oMutex);
            m_oSent.wait(lock, [this] { return m_iSending == 0; });
        }
        close(iSocket);
        TLOG(4, "clear socket success.");
    }
    return 0;
}

} // namespace ns_OstrelDEV
