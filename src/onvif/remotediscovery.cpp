#include "onvif/remotediscovery.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "soap/soap_func.h"
#include "soap/soap_request.h"
#include "soap/ws_discovery.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kWaitMs = 3000;
constexpr int kSocketBuffer = 2097152;

// Every probe binds the discovery port, where only one socket receives the answers; so one probe at a time.
std::mutex s_oProbeLock;

// Closes a socket when the probe ends.
class CSocketGuard {
public:
    explicit CSocketGuard(int iSocket) noexcept : m_iSocket(iSocket) {}
    ~CSocketGuard()
    {
        if (m_iSocket >= 0)
            close(m_iSocket);
    }
    CSocketGuard(const CSocketGuard&) = delete;
    CSocketGuard& operator=(const CSocketGuard&) = delete;
    int get() const noexcept { return m_iSocket; }

private:
    int m_iSocket;
};

// The device's address and port 3702; false when it is no address of its type and does not resolve.
bool resolve(const std::string& strAddress, int iAddrType, sockaddr_storage& stTarget, socklen_t& uiLength)
{
    addrinfo stHints{};
    stHints.ai_family = iAddrType == 1 ? AF_INET6 : iAddrType == 0 ? AF_INET : AF_UNSPEC;
    stHints.ai_socktype = SOCK_DGRAM;
    stHints.ai_flags = iAddrType == 2 ? 0 : AI_NUMERICHOST;
    addrinfo* pstFound = nullptr;
    const std::string strPort = std::to_string(CRemoteDiscovery::kDiscoveryPort);
    if (getaddrinfo(strAddress.c_str(), strPort.c_str(), &stHints, &pstFound) != 0 || !pstFound)
        return false;
    std::memcpy(&stTarget, pstFound->ai_addr, pstFound->ai_addrlen);
    uiLength = pstFound->ai_addrlen;
    freeaddrinfo(pstFound);
    return true;
}

bool sameHost(const sockaddr_storage& stFirst, const sockaddr_storage& stSecond)
{
    if (stFirst.ss_family != stSecond.ss_family)
        return false;
    if (stFirst.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in&>(stFirst).sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in&>(stSecond).sin_addr.s_addr;
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(stFirst).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6&>(stSecond).sin6_addr, sizeof(in6_addr)) == 0;
}

// Of blank-separated addresses, the one whose host is the probed address, else the first.
std::string chooseXAddr(const std::string& strXAddrs, const sockaddr_storage& stTarget)
{
    std::istringstream oEntries(strXAddrs);
    std::vector<std::string> vecEntries;
    for (std::string strEntry; oEntries >> strEntry;)
        vecEntries.push_back(strEntry);
    if (vecEntries.empty())
        return std::string();
    for (const std::string& strEntry : vecEntries) {
        sockaddr_storage stHost{};
        socklen_t uiLength = 0;
        const std::string strHost = CCommonFuncDEV::HostOf(strEntry);
        if (resolve(strHost, strHost.find(':') != std::string::npos ? 1 : 0, stHost, uiLength) &&
            sameHost(stHost, stTarget))
            return strEntry;
    }
    return vecEntries.front();
}

// A socket on the discovery port of every local address of the family, or an unbound one when that port is taken.
int openSocket(int iFamily)
{
    const int iSocket = socket(iFamily, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (iSocket < 0)
        return -1;
    const int iOn = 1;
    setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
    sockaddr_storage stLocal{};
    socklen_t uiLength = 0;
    if (iFamily == AF_INET6) {
        setsockopt(iSocket, IPPROTO_IPV6, IPV6_V6ONLY, &iOn, sizeof iOn);
        auto& stV6 = reinterpret_cast<sockaddr_in6&>(stLocal);
        stV6.sin6_family = AF_INET6;
        stV6.sin6_addr = in6addr_any;
        stV6.sin6_port = htons(CRemoteDiscovery::kDiscoveryPort);
        uiLength = sizeof stV6;
    } else {
        auto& stV4 = reinterpret_cast<sockaddr_in&>(stLocal);
        stV4.sin_family = AF_INET;
        stV4.sin_addr.s_addr = htonl(INADDR_ANY);
        stV4.sin_port = htons(CRemoteDiscovery::kDiscoveryPort);
        uiLength = sizeof stV4;
    }
    if (bind(iSocket, reinterpret_cast<sockaddr*>(&stLocal), uiLength) != 0)
        TLOG(4, "soap_bind fail, IP : %s, port : %d", "", CRemoteDiscovery::kDiscoveryPort);
    setsockopt(iSocket, SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
    setsockopt(iSocket, SOL_SOCKET, SO_RCVBUF, &kSocketBuffer, sizeof kSocketBuffer);
    return iSocket;
}

} // namespace

void CRemoteDiscovery::initSoapHeader(const char* pszMessageId, const char* pszTo, const char* pszAction, soap* pstSoap)
{
    initDiscoveryHeader(pszMessageId, pszTo, pszAction, pstSoap);
}

int CRemoteDiscovery::probe(const std::string& strAddress, int iAddrType)
{
    sockaddr_storage stTarget{};
    socklen_t uiTargetLength = 0;
    std::string strProbe;
    if (!resolve(strAddress, iAddrType, stTarget, uiTargetLength) || !writeDiscoveryProbe(strProbe)) {
        TLOG(4, "SendSoapPacket failed");
        return TAVRIN_E_FAILED;
    }

    const std::lock_guard<std::mutex> oGuard(s_oProbeLock);
    CSocketGuard oSocket(openSocket(stTarget.ss_family));
    if (oSocket.get() < 0 || sendto(oSocket.get(), strProbe.data(), strProbe.size(), MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&stTarget), uiTargetLength) < 0) {
        TLOG(4, "SendSoapPacket failed");
        return TAVRIN_E_FAILED;
    }

    const auto tDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    std::vector<char> vecBuffer(65536);
    for (;;) {
        const auto tLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(tDeadline - std::chrono::steady_clock::now());
        pollfd stWatch{oSocket.get(), POLLIN, 0};
        if (tLeft.count() <= 0 || poll(&stWatch, 1, static_cast<int>(tLeft.count())) != 1)
            break;
        sockaddr_storage stSender{};
        socklen_t uiSenderLength = sizeof stSender;
        const ssize_t iGot = recvfrom(oSocket.get(), vecBuffer.data(), vecBuffer.size(), 0,
                                      reinterpret_cast<sockaddr*>(&stSender), &uiSenderLength);
        // Only the probed device may name the address that then receives the signed login.
        if (iGot <= 0 || !sameHost(stSender, stTarget))
            continue;
        CDiscoveryMatch stMatch;
        if (!readDiscoveryMatches(std::string(vecBuffer.data(), static_cast<std::size_t>(iGot)), stMatch))
            continue;
        if (stMatch.bHasXAddrs)
            m_strDeviceUrl = chooseXAddr(stMatch.strXAddrs, stTarget);
        return TAVRIN_E_SUCCEED;
    }
    TLOG(4, "Probe filed, can not find the device.");
    return TAVRIN_E_PROBE_FAILED;
}

std::string CRemoteDiscovery::getDeviceUrl() const
{
    return m_strDeviceUrl;
}

} // namespace ns_OstrelDEV
