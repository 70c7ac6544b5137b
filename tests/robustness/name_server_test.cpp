// What a name server that never answers can do to a login: no more than a device that never answers.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "support/own_namespace.h"
#include "tavrin/TavrinSDK.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeOut = 3;

// Where the resolver of the namespace asks: a UDP socket on the loopback that reads nothing. Its own retries would
// hold a look-up for a minute.
constexpr char kResolverConf[] = "nameserver 127.0.0.53\noptions timeout:30 attempts:2\n";

// In a network and mount namespace of its own, whose resolver asks a silent name server: 0 when a login to a name
// fails with 17 within the connect and request time-outs, 10 or 11 when no such namespace can be made, else the
// step that failed (20 and up).
int loginToANameInOwnNamespace()
{
    if (const int iFailed = test_support::enterOwnNetworkNamespace(false))
        return iFailed;
    const int iServer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in stServer{};
    stServer.sin_family = AF_INET;
    stServer.sin_port = htons(53);
    inet_pton(AF_INET, "127.0.0.53", &stServer.sin_addr);
    if (iServer < 0 || bind(iServer, reinterpret_cast<sockaddr*>(&stServer), sizeof stServer) != 0)
        return 20;
    // A resolver configuration of this process alone, over the system's.
    if (const int iFailed = test_support::overlayFile("/etc/resolv.conf", kResolverConf))
        return iFailed == 20 ? 21 : iFailed;

    if (TAVRIN_Init() != 1)
        return 22;
    tagTAVRINRevTimeout stTimeOut{};
    stTimeOut.dwRevTimeOut = kTimeOut;
    stTimeOut.dwFileReportTimeOut = 30;
    if (TAVRIN_SetRevTimeOut(&stTimeOut) != TAVRIN_TRUE)
        return 23;
    tagTAVRINDeviceInfo stInfo{};
    const Clock::time_point tStart = Clock::now();
    void* pvUser = TAVRIN_Login_All("camera.example", 80, "admin", "Sim-Pa55word", &stInfo);
    const Clock::duration took = Clock::now() - tStart;
    const std::int32_t iError = TAVRIN_GetLastError();
    if (pvUser)
        TAVRIN_Logout(pvUser);
    TAVRIN_Cleanup();
    close(iServer);
    if (pvUser)
        return 24;
    if (iError != TAVRIN_E_SDK_INTERNAL)
        return 25;
    // Both time-outs are the receive time-out; the rest is slack for a loaded machine.
    return took < std::chrono::seconds(2 * kTimeOut + 2) ? 0 : 26;
}

TEST(NameServer, ASilentNameServerHoldsALoginNoLongerThanItsTimeOuts)
{
    const int iStatus = test_support::runInChild(&loginToANameInOwnNamespace, std::chrono::seconds(150));
    ASSERT_NE(iStatus, -1) << "the login in its own namespace did not end";
    if (test_support::noOwnNamespace(iStatus))
        GTEST_SKIP() << "no network and mount namespace of our own can be made here";
    EXPECT_EQ(iStatus, 0) << "the step that failed: 25 for another code, 26 for a login held too long";
}

} // namespace
