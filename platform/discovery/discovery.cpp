/*
 * Sends WS-Discovery probes over UDP and reports each answering device through a callback.
 * Discovery_SendProbe opens a socket for each probe, sends from it, and hands it to a thread
 * running collectMatches, which reads answers until the listening time ends or the library stops.
 * The state shared by these threads sits in one Library object: its mutex guards the callback pair
 * and the thread lists, while atomics carry the stop flag, log sink and listening time.
 * Discovery_Init must come before a probe, and Discovery_Uninit stops and joins the threads still
 * listening.
 */
#include "platform/discovery/discovery.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "soap/ws_discovery.h"

namespace {

constexpr int kDiscoveryPort = 3702;
constexpr const char* kMulticastGroup = "239.255.255.250";
// Largest allowed difference between the two ends of a range. Both ends are probed, so a
// difference of 2048 means 2049 addresses.
constexpr std::uint32_t kMaxSpan = 2048;
constexpr int kModule = 356;
// Longest wait in one poll, and so about how long an idle probe takes to notice bStop.
constexpr int kPollSliceMs = 100;

struct Library {
    // A process that ends without Uninit still waits for its probes, whose threads must not outlive this.
    ~Library()
    {
        bStop = true;
        for (std::thread& oProbe : lstProbes)
            oProbe.join();
    }

    std::mutex mutex;
    bool bInit = false;
    // Atomic rather than guarded by the mutex, because logLine also runs while Discovery_SendProbe
    // holds that mutex.
    std::atomic<DISCOVERY_WRITE_LOG_CALLBACK> pfnLog{nullptr};
    TAVRIN_DISCOVERY_CALLBACK pfnCallBack = nullptr;
    void* pUserData = nullptr;
    std::list<std::thread> lstProbes; // each joins at Uninit, or when a later probe starts after it ended
    // Runs parallel to lstProbes: the flag at each position belongs to the thread at the same
    // position, so entries are added and removed in pairs.
    std::list<std::shared_ptr<std::atomic<bool>>> lstDone;
    std::atomic<bool> bStop{false};
    std::atomic<std::chrono::milliseconds::rep> iListenMs{3000};
};

Library& library()
{
    static Library s_oLibrary;
    return s_oLibrary;
}

void logLine(int iLevel, int iLine, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
void logLine(int iLevel, int iLine, const char* pszFormat, ...)
{
    // Read once, so that the null check and the call below use the same pointer even if the sink
    // is changed in between.
    const DISCOVERY_WRITE_LOG_CALLBACK pfnLog = library().pfnLog;
    if (!pfnLog)
        return;
    // Longer messages are cut to 511 characters by vsnprintf.
    char szText[512];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    pfnLog(iLevel, kModule, 0, "discovery.cpp", iLine, szText);
}

// Cuts the text to fit and always ends it with a zero: a field of 8 bytes takes at most 7
// characters. uiSize must be at least 1, or the subtraction wraps.
void copyField(char* pszField, std::size_t uiSize, const std::string& strText)
{
    const std::size_t uiLength = std::min(strText.size(), uiSize - 1);
    std::memcpy(pszField, strText.data(), uiLength);
    pszField[uiLength] = '\0';
}

// The rest of a scope after "onvif://www.onvif.org/<kind>/", up to its next "/".
std::string scopeValue(const std::string& strScopes, const std::string& strKind)
{
    const std::string strPrefix = "onvif://www.onvif.org/" + strKind + "/";
    std::istringstream oScopes(strScopes);
    for (std::string strScope; oScopes >> strScope;) {
        if (strScope.compare(0, strPrefix.size(), strPrefix) != 0)
            continue;
        const std::string strValue = strScope.substr(strPrefix.size());
        // Without a further "/" find gives npos and the whole value is returned; "Gate/2" gives
        // "Gate". The first matching scope wins.
        return strValue.substr(0, strValue.find('/'));
    }
    return std::string();
}

// The port of a service address such as "http://10.0.0.5:8080/onvif/device_service"; 80 without one.
int portOf(const std::string& strUrl)
{
    const std::size_t uiScheme = strUrl.find("://");
    const std::size_t uiHost = uiScheme == std::string::npos ? 0 : uiScheme + 3;
    const std::size_t uiPath = strUrl.find('/', uiHost);
    const std::string strHost =
        strUrl.substr(uiHost, uiPath == std::string::npos ? std::string::npos : uiPath - uiHost);
    const std::size_t uiBracket = strHost.rfind(']');
    const std::size_t uiColon = strHost.rfind(':');
    // A colon before the closing bracket belongs to an IPv6 address, not to a port: in "[fe80::1]"
    // the last colon is at 6 and the bracket at 8, so the result is 80.
    if (uiColon == std::string::npos || (uiBracket != std::string::npos && uiColon < uiBracket))
        return 80;
    const int iPort = std::atoi(strHost.c_str() + uiColon + 1);
    return iPort > 0 && iPort < 65536 ? iPort : 80;
}

// Takes the address in host byte order. True means only that the system accepted the datagram, not
// that anyone received it.
bool sendProbe(int iSocket, const std::string& strProbe, std::uint32_t uiAddress)
{
    sockaddr_in stTarget{};
    stTarget.sin_family = AF_INET;
    stTarget.sin_port = htons(kDiscoveryPort);
    stTarget.sin_addr.s_addr = htonl(uiAddress);
    return sendto(iSocket, strProbe.data(), strProbe.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&stTarget),
                  sizeof stTarget) >= 0;
}

// The group on every IPv4 interface that can send multicast; false when it reached none.
bool sendMulticast(int iSocket, const std::string& strProbe)
{
    ifaddrs* pstList = nullptr;
    if (getifaddrs(&pstList) != 0)
        return false;
    bool bSent = false;
    for (const ifaddrs* pstEntry = pstList; pstEntry; pstEntry = pstEntry->ifa_next) {
        if (!pstEntry->ifa_addr || pstEntry->ifa_addr->sa_family != AF_INET || !(pstEntry->ifa_flags & IFF_UP) ||
            !(pstEntry->ifa_flags & IFF_MULTICAST))
            continue;
        const in_addr stLocal = reinterpret_cast<const sockaddr_in*>(pstEntry->ifa_addr)->sin_addr;
        // The outgoing interface is a setting of the socket, so it has to be chosen again before
        // each send.
        if (setsockopt(iSocket, IPPROTO_IP, IP_MULTICAST_IF, &stLocal, sizeof stLocal) != 0)
            continue;
        in_addr stGroup{};
        inet_pton(AF_INET, kMulticastGroup, &stGroup);
        // The send stands left of the "||" so that it still runs after an earlier interface has
        // succeeded.
        bSent = sendProbe(iSocket, strProbe, ntohl(stGroup.s_addr)) || bSent;
    }
    freeifaddrs(pstList);
    return bSent;
}

// Collects the answers of one probe until the listening time has passed or the library stops.
void collectMatches(int iSocket, std::shared_ptr<std::atomic<bool>> pDone)
{
    Library& lib = library();
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(lib.iListenMs.load());
    std::set<std::string> setSeen;
    std::vector<char> vecBuffer(65536);
    while (!lib.bStop && std::chrono::steady_clock::now() < tEnd) {
        pollfd stWatch{iSocket, POLLIN, 0};
        // Covers a slice with no answer as well as an interrupted or failed poll; the loop
        // condition then decides whether to go on.
        if (poll(&stWatch, 1, kPollSliceMs) != 1)
            continue;
        sockaddr_in stSender{};
        socklen_t uiLength = sizeof stSender;
        const ssize_t iGot =
            recvfrom(iSocket, vecBuffer.data(), vecBuffer.size(), 0, reinterpret_cast<sockaddr*>(&stSender), &uiLength);
        if (iGot <= 0 || stSender.sin_family != AF_INET)
            continue;
        ns_OstrelDEV::CDiscoveryMatch stMatch;
        if (!ns_OstrelDEV::readDiscoveryMatches(std::string(vecBuffer.data(), static_cast<std::size_t>(iGot)), stMatch))
            continue;
        char szAddress[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &stSender.sin_addr, szAddress, sizeof szAddress);
        // Entered only after the answer was parsed, so an unreadable datagram does not use up its
        // sender's one report.
        if (!setSeen.insert(szAddress).second)
            continue; // a device answers once per probe, however often it repeats itself
        std::istringstream oXAddrs(stMatch.strXAddrs);
        std::string strService;
        oXAddrs >> strService;
        tagTAVRINDiscoveryInfo stInfo{};
        copyField(stInfo.szIPAddr, sizeof stInfo.szIPAddr, szAddress);
        // Only the first of the service addresses, which are separated by blanks, is used.
        stInfo.dwPort = strService.empty() ? 80 : portOf(strService);
        copyField(stInfo.szServiceAddr, sizeof stInfo.szServiceAddr, strService);
        copyField(stInfo.szName, sizeof stInfo.szName, scopeValue(stMatch.strScopes, "name"));
        copyField(stInfo.szHardware, sizeof stInfo.szHardware, scopeValue(stMatch.strScopes, "hardware"));
        TAVRIN_DISCOVERY_CALLBACK pfnCallBack = nullptr;
        void* pUserData = nullptr;
        {
            // The pair is copied under the lock and called after it is released, so a callback may
            // itself call Discovery_SetCallBack or Discovery_SendProbe. Reading it for each answer
            // lets a change reach probes already listening.
            std::lock_guard<std::mutex> guard(lib.mutex);
            pfnCallBack = lib.pfnCallBack;
            pUserData = lib.pUserData;
        }
        logLine(2, __LINE__, "Discovery found a device, IP : %s, port : %d", stInfo.szIPAddr, stInfo.dwPort);
        if (pfnCallBack)
            pfnCallBack(&stInfo, pUserData);
    }
    close(iSocket);
    *pDone = true;
}

// Joins the probes that have ended; the caller holds the library's mutex.
void reapEnded(Library& lib)
{
    auto itDone = lib.lstDone.begin();
    for (auto it = lib.lstProbes.begin(); it != lib.lstProbes.end();) {
        // A set flag means the thread has nothing left to do but return, so the join does not hold
        // up the caller for a listening time.
        if (**itDone) {
            it->join();
            it = lib.lstProbes.erase(it);
            itDone = lib.lstDone.erase(itDone);
        } else {
            ++it;
            ++itDone;
        }
    }
}

} // namespace

int Discovery_SetWriteLogCB(DISCOVERY_WRITE_LOG_CALLBACK pfnLog)
{
    library().pfnLog = pfnLog;
    return DISCOVERY_OK;
}

DISCOVERY_WRITE_LOG_CALLBACK Discovery_GetWriteLogCB()
{
    return library().pfnLog;
}

int Discovery_Init()
{
    Library& lib = library();
    std::lock_guard<std::mutex> guard(lib.mutex);
    lib.bInit = true;
    // Clears the stop left by an earlier Discovery_Uninit; otherwise new probes would end at once.
    lib.bStop = false;
    return DISCOVERY_OK;
}

int Discovery_SetCallBack(TAVRIN_DISCOVERY_CALLBACK pfnCallBack, void* pUserData)
{
    Library& lib = library();
    std::lock_guard<std::mutex> guard(lib.mutex);
    lib.pfnCallBack = pfnCallBack;
    lib.pUserData = pUserData;
    return DISCOVERY_OK;
}

int Discovery_SendProbe(std::uint32_t uiBegin, std::uint32_t uiEnd)
{
    Library& lib = library();
    const bool bMulticast = uiBegin == 0 && uiEnd == 0;
    // The order is checked first, so the unsigned subtraction cannot wrap.
    if (!bMulticast && (uiEnd < uiBegin || uiEnd - uiBegin > kMaxSpan))
        return DISCOVERY_ERR_PARAM;
    std::string strProbe;
    if (!ns_OstrelDEV::writeDiscoveryProbe(strProbe))
        return DISCOVERY_ERR_SOCKET;

    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.bInit)
        return DISCOVERY_ERR_NOT_INIT;
    reapEnded(lib);
    // Answers come back to this socket's port, which is its own: probes may run side by side.
    const int iSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (iSocket < 0)
        return DISCOVERY_ERR_SOCKET;
    bool bSent = false;
    if (bMulticast) {
        bSent = sendMulticast(iSocket, strProbe);
    } else {
        for (std::uint64_t ullAddress = uiBegin; ullAddress <= uiEnd; ++ullAddress)
            bSent = sendProbe(iSocket, strProbe, static_cast<std::uint32_t>(ullAddress)) || bSent;
    }
    // One successful send is enough; addresses that could not be reached are not reported
    // separately.
    if (!bSent) {
        // The sink runs here with the library's mutex held, so it must not call a function that
        // locks it, such as Discovery_SetCallBack.
        logLine(4, __LINE__, "Discovery send probe fail, errno : %d", errno);
        close(iSocket);
        return DISCOVERY_ERR_SOCKET;
    }
    // Shared by the thread and lstDone, since Discovery_Uninit clears that list while threads may
    // still have to set their flags.
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    try {
        lib.lstProbes.emplace_back(collectMatches, iSocket, pDone);
        lib.lstDone.push_back(pDone);
    } catch (...) {
        close(iSocket);
        return DISCOVERY_ERR_THREAD;
    }
    return DISCOVERY_OK;
}

// Must not be called from the discovery callback, because that thread would then wait for itself.
int Discovery_Uninit()
{
    Library& lib = library();
    std::list<std::thread> lstProbes;
    {
        std::lock_guard<std::mutex> guard(lib.mutex);
        lib.bInit = false;
        lib.bStop = true;
        lstProbes.swap(lib.lstProbes);
        lib.lstDone.clear();
    }
    // Joined without the mutex: a probe handling an answer needs it to read the callback, and
    // would otherwise never finish.
    for (std::thread& oProbe : lstProbes)
        oProbe.join();
    return DISCOVERY_OK;
}

void Discovery_SetListenTime(std::chrono::milliseconds listen)
{
    // Each probe works out its deadline when its thread starts, so a new value leaves probes
    // already listening unchanged.
    library().iListenMs = listen.count();
}
