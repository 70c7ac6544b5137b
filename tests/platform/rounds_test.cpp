// Rounds of the media module's Init, a stream over TCP and one over UDP, their stops and Cleanup: each round gives
// back its threads and descriptors, and the memory does not grow from round to round. The server runs in a process
// of its own, so that what is measured is the module's alone.

#include "platform/media/rm_attach.h"
#include "platform/media/zemp_rm.h"
#include "simulator/rtsp_server.h"
#include "support/holdings.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

using test_support::waitFor;

/** An RTSP server with one H.264 and G.711 stream in a forked child, until the end of the scope. */
class ServerProcess {
public:
    ServerProcess()
    {
        int aiPort[2];
        int aiLife[2];
        if (pipe(aiPort) != 0 || pipe(aiLife) != 0)
            return;
        m_iPid = fork();
        if (m_iPid == 0) {
            close(aiPort[0]);
            close(aiLife[1]);
            int iPort = 0;
            {
                sim::RtspServer oServer;
                oServer.mount("/av", sim::RtspServer::launch("h264", "pcmu"));
                iPort = oServer.port();
                (void)!write(aiPort[1], &iPort, sizeof iPort);
                // Serves until the test lets go of its end of the pipe (or ends).
                char cByte;
                while (read(aiLife[0], &cByte, 1) > 0) {
                }
            }
            _exit(0);
        }
        close(aiPort[1]);
        close(aiLife[0]);
        m_iLife = aiLife[1];
        if (m_iPid < 0 || read(aiPort[0], &m_iPort, sizeof m_iPort) != sizeof m_iPort)
            m_iPort = 0;
        close(aiPort[0]);
    }
    ~ServerProcess()
    {
        if (m_iLife >= 0)
            close(m_iLife);
        if (m_iPid > 0) {
            kill(m_iPid, SIGKILL);
            waitpid(m_iPid, nullptr, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_iPort; }

private:
    pid_t m_iPid = -1;
    int m_iLife = -1;
    int m_iPort = 0;
};

std::atomic<int> g_iPackets{0};

int onPacket(unsigned long, const void*, int)
{
    ++g_iPackets;
    return 0;
}

void streamRound(const std::string& strUrl)
{
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_Init(4, nullptr, onPacket, onPacket, nullptr));
    for (const bool bUdp : {false, true}) {
        SCOPED_TRACE(bUdp ? "UDP" : "TCP");
        g_iPackets = 0;
        unsigned long ulSession = 0;
        char szBuffer[64] = {};
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&ulSession));
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_StartStreamBySession(ulSession, strUrl.c_str(), bUdp ? ZEMP_RM_FLAG_UDP : 0, "",
                                                           bUdp ? 20000 : 0, 1, 1.0, 0, 0, 0, onPacket, 1, szBuffer));
        // The packets of a UDP session go to the one who takes it over by its local port.
        const std::uint32_t uiAttached =
            bUdp ? trgst::attachUdpSession(20000, [](const std::uint8_t*, std::size_t) { ++g_iPackets; }) : 0;
        EXPECT_TRUE(waitFor([] { return g_iPackets > 10; }));
        if (uiAttached)
            trgst::detachUdpSession(uiAttached);
        EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_StopStream(ulSession));
    }
    EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_Cleanup());
}

TEST(MediaModuleRounds, InitStreamsStopsAndCleanupGiveBackWhatTheyTook)
{
    // A fork copies only the thread that calls it: the server's process must begin before any other thread does.
    if (test_support::threadNames().size() != 1)
        GTEST_SKIP() << "the server's process is forked before any thread starts: run this test alone";
    if (!test_support::kSanitizerAllocator)
        mallopt(M_ARENA_MAX, 2);
    const ServerProcess oServer;
    ASSERT_GT(oServer.port(), 0) << "the RTSP server did not start";
    const std::string strUrl = "rtsp://127.0.0.1:" + std::to_string(oServer.port()) + "/av";
    // A round adds some 50 bytes to the heap and 0.5 KiB to the resident size, as measured here: less than what a
    // round that kept a session's reader, its packets' buffers or a track would add.
    test_support::expectRoundsFlat(
        "The media module's Init, two streams, their stops and Cleanup", [&] { streamRound(strUrl); },
        test_support::RoundsLimits());
}

} // namespace
