// A stream address that names its host: the module looks the name up for both address families and tries each
// address in turn until one takes the connection. The names are those of a hosts file of the test's own, in a network
// and mount namespace of its own.

#include "platform/media/rm_attach.h"
#include "platform/media/zemp_rm.h"
#include "simulator/rtsp_server.h"
#include "support/own_namespace.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <utility>

namespace {

using namespace std::chrono_literals;

// The resolver gives "both.example" its IPv6 address first.
constexpr char kHosts[] = "::1 only6.example\n127.0.0.1 both.example\n::1 both.example\n";

std::atomic<int> g_iPackets{0};

int onPacket(unsigned long, const void*, int)
{
    ++g_iPackets;
    return 0;
}

// 0 when a stream plays by a name that has only the IPv6 address of its server, and by a name whose first address
// (IPv6) has no server while the next (IPv4) has; 10 or 11 when no namespace can be made here; else the step that
// failed (20 and up).
int playByNamesInOwnNamespace()
{
    if (const int iFailed = test_support::enterOwnNetworkNamespace(false))
        return iFailed;
    if (const int iFailed = test_support::overlayFile("/etc/hosts", kHosts))
        return iFailed;
    sim::RtspServer oOnIpv6("::1");
    oOnIpv6.mount("/av", sim::RtspServer::launch("h264", ""));
    sim::RtspServer oOnIpv4("127.0.0.1");
    oOnIpv4.mount("/av", sim::RtspServer::launch("h264", ""));
    // The namespace is the test's: nothing else listens, but the two servers must not share a port number.
    if (oOnIpv6.port() <= 0 || oOnIpv4.port() <= 0 || oOnIpv6.port() == oOnIpv4.port())
        return 21;
    if (ZEMP_RM_Init(4, nullptr, onPacket, onPacket, nullptr) != ZEMP_RM_OK)
        return 22;
    const std::pair<const char*, int> aCases[] = {{"only6.example", oOnIpv6.port()}, {"both.example", oOnIpv4.port()}};
    int iStep = 30;
    for (const auto& stCase : aCases) {
        for (const bool bUdp : {false, true}) {
            g_iPackets = 0;
            unsigned long ulSession = 0;
            char szBuffer[64] = {};
            const std::string strUrl =
                std::string("rtsp://") + stCase.first + ":" + std::to_string(stCase.second) + "/av";
            if (ZEMP_RM_GetSpareSessionNo(&ulSession) != ZEMP_RM_OK ||
                ZEMP_RM_StartStreamBySession(ulSession, strUrl.c_str(), bUdp ? ZEMP_RM_FLAG_UDP : 0, "",
                                             bUdp ? 20000 : 0, 1, 1.0, 0, 0, 0, onPacket, 1, szBuffer) != ZEMP_RM_OK)
                return iStep;
            // The packets of a UDP session go to the one who takes it over by its local port.
            const std::uint32_t uiAttached =
                bUdp ? trgst::attachUdpSession(20000, [](const std::uint8_t*, std::size_t) { ++g_iPackets; }) : 0;
            const bool bPlayed = test_support::waitFor([] { return g_iPackets > 10; });
            if (uiAttached)
                trgst::detachUdpSession(uiAttached);
            ZEMP_RM_StopStream(ulSession);
            if (!bPlayed)
                return iStep + 1;
            iStep += 2;
        }
    }
    ZEMP_RM_Cleanup();
    return 0;
}

TEST(HostName, AStreamPlaysByANameFromWhicheverOfItsAddressesHasTheServer)
{
    const int iStatus = test_support::runInChild(&playByNamesInOwnNamespace, 90s);
    ASSERT_NE(iStatus, -1) << "the streams in their own namespace did not end";
    if (test_support::noOwnNamespace(iStatus))
        GTEST_SKIP() << "no network and mount namespace of our own can be made here";
    EXPECT_EQ(iStatus, 0) << "the step that failed: 30 and 32 for the IPv6 name's start over TCP and UDP, 34 and 36 "
                             "for the name whose IPv4 address has the server; one more for no packets";
}

} // namespace
