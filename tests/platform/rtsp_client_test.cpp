// The media module's RTSP session against a real server: the start over TCP and UDP, PLAY and its packets,
// credentials, the bounds and time limits of the start, and a close that gives back every socket and timer.

#include "platform/media/rtsp_client.h"
#include "platform/media/zemp_rm.h"
#include "simulator/mute_rtsp_server.h"
#include "simulator/rtsp_server.h"
#include "support/hostile_rtsp.h"
#include "support/own_address.h"
#include "support/wait_for.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using trgst::rtsp::Client;
using trgst::rtsp::ClientConfig;
using trgst::rtsp::ClientEvents;
using trgst::rtsp::ClientTrack;
using trgst::rtsp::EventLoop;

constexpr int kIntruderPayload = 127; // a payload type that no stream of the tests' servers uses

class RtspClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new sim::RtspServer;
        s_server->mount("/av", sim::RtspServer::launch("h264", "pcmu"));
        s_guarded = new sim::RtspServer;
        s_guarded->requireCredentials("admin", "secret");
        s_guarded->mount("/av", sim::RtspServer::launch("h264", ""));
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_guarded;
        s_server = s_guarded = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(m_loop.start()); }
    void TearDown() override
    {
        closeClient();
        m_loop.stop();
    }

    static ClientConfig configFor(int port, const std::string& path)
    {
        ClientConfig config;
        config.strUrl = "rtsp://127.0.0.1:" + std::to_string(port) + path;
        config.strHost = "127.0.0.1";
        config.strAddress = "127.0.0.1";
        config.usPort = static_cast<std::uint16_t>(port);
        config.answerLimit = 5s;
        return config;
    }

    // Starts a session on the loop and waits for the start's outcome.
    int start(ClientConfig config)
    {
        ClientEvents events;
        events.select = [](const ClientTrack& track) { return !track.bSendOnly; };
        events.packet = [this](std::size_t index, const std::uint8_t* data, std::size_t) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_packets[index];
            if ((data[1] & 0x7f) == kIntruderPayload)
                ++m_intruded;
        };
        events.lost = [this](int) { ++m_lost; };
        auto result = std::make_shared<std::promise<int>>();
        m_loop.call(
            [&] {
                m_client = std::make_shared<Client>(m_loop, std::move(config), std::move(events));
                m_client->start([result](int code) { result->set_value(code); });
            },
            EventLoop::Clock::now() + 5s);
        auto future = result->get_future();
        if (future.wait_for(20s) != std::future_status::ready)
            return -1;
        return future.get();
    }

    int play()
    {
        auto result = std::make_shared<std::promise<int>>();
        m_loop.post([this, result] {
            trgst::rtsp::Headers headers;
            headers.add("Range", "npt=0-");
            m_client->request("PLAY", headers,
                              [result](int code, const trgst::rtsp::Message&) { result->set_value(code); });
        });
        auto future = result->get_future();
        return future.wait_for(20s) == std::future_status::ready ? future.get() : -1;
    }

    int packets(std::size_t index)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_packets[index];
    }

    void closeClient()
    {
        m_loop.call(
            [this] {
                if (m_client)
                    m_client->close();
                m_client.reset();
            },
            EventLoop::Clock::now() + 5s);
    }

    // What the loop still holds for the session after it was closed.
    std::pair<std::size_t, std::size_t> heldByLoop()
    {
        std::pair<std::size_t, std::size_t> held{99, 99};
        m_loop.call([&] { held = {m_loop.watched(), m_loop.timers()}; }, EventLoop::Clock::now() + 5s);
        return held;
    }

    static sim::RtspServer* s_server;
    static sim::RtspServer* s_guarded;
    EventLoop m_loop;
    std::shared_ptr<Client> m_client;
    std::mutex m_mutex;
    std::map<std::size_t, int> m_packets;
    std::atomic<int> m_lost{0};
    std::atomic<int> m_intruded{0}; // packets handed on that an intruder sent
};

sim::RtspServer* RtspClientTest::s_server = nullptr;
sim::RtspServer* RtspClientTest::s_guarded = nullptr;

TEST_F(RtspClientTest, PlaysBothTracksOverTcpAndUdpAndGivesBackEverythingAtItsClose)
{
    for (bool udp : {false, true}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        m_packets.clear();
        ClientConfig config = configFor(s_server->port(), "/av");
        config.bUdp = udp;
        config.uUdpFrom = 31000;
        ASSERT_EQ(start(config), ZEMP_RM_OK);
        std::vector<ClientTrack> tracks;
        m_loop.call([&] { tracks = m_client->tracks(); }, EventLoop::Clock::now() + 5s);
        ASSERT_EQ(tracks.size(), 2u);
        EXPECT_EQ(tracks[0].strEncoding, "H264");
        EXPECT_EQ(tracks[0].iClockRate, 90000);
        EXPECT_EQ(tracks[1].strEncoding, "PCMU");
        EXPECT_EQ(tracks[0].bInterleaved, !udp);
        EXPECT_EQ(play(), ZEMP_RM_OK);
        EXPECT_TRUE(test_support::waitFor([&] { return packets(0) >= 25 && packets(1) >= 10; }, 20s));
        closeClient();
        // Only the connection is left, until the server has read the TEARDOWN and closed its side.
        EXPECT_LE(heldByLoop().first, 1u);
        EXPECT_TRUE(test_support::waitFor(
            [&] {
                return heldByLoop() == std::pair<std::size_t, std::size_t>{0, 0};
            },
            5s));
        EXPECT_EQ(m_lost.load(), 0);
        const std::vector<std::string> transports = s_server->transports();
        ASSERT_FALSE(transports.empty());
        EXPECT_NE(transports.back().find(udp ? "client_port=" : "interleaved="), std::string::npos)
            << transports.back();
    }
}

TEST_F(RtspClientTest, AnswersTheServersChallengeAndFailsOnWrongCredentials)
{
    struct Case {
        const char* user;
        const char* password;
        int code;
    };
    for (const Case& c : {Case{"admin", "secret", ZEMP_RM_OK}, Case{"admin", "wrong", ZEMP_RM_ERR_AUTH},
                          Case{"", "", ZEMP_RM_ERR_AUTH}}) {
        SCOPED_TRACE(std::string(c.user) + ":" + c.password);
        ClientConfig config = configFor(s_guarded->port(), "/av");
        config.strUser = c.user;
        config.strPassword = c.password;
        EXPECT_EQ(start(config), c.code);
        closeClient();
    }
    // Digest was offered beside Basic: the password never went out in the clear.
    for (const std::string& authorization : s_guarded->authorizations()) {
        EXPECT_EQ(authorization.rfind("Basic", 0), std::string::npos) << authorization;
    }
}

TEST_F(RtspClientTest, AStartFailsAtOnceOnAnEndlessHeaderAndAtItsLimitOnSilence)
{
    sim::MuteRtspServer mute;
    struct Case {
        sim::MuteRtspServer::Describe mode;
        int code;
        std::chrono::milliseconds within;
    };
    for (const Case& c : {Case{sim::MuteRtspServer::Describe::EndlessHeader, ZEMP_RM_ERR_CONNECT, 2000ms},
                          Case{sim::MuteRtspServer::Describe::Silent, ZEMP_RM_ERR_TIMEOUT, 3000ms}}) {
        mute.describeAs(c.mode);
        ClientConfig config = configFor(mute.port(), "/x");
        config.answerLimit = 1s;
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(start(config), c.code);
        EXPECT_LT(std::chrono::steady_clock::now() - began, c.within);
        closeClient();
        // The failed start gave its connection back: the server sees none left open.
        EXPECT_TRUE(test_support::waitFor([&] { return mute.openConnections() == 0; }, 5s));
    }
}

// A server whose media leaves from another of its addresses, naming none, is played from there: the source that
// sends the SSRC of its answer to the SETUP is taken. From then on every other source is dropped and counted, so
// that an intruder who sends the same SSRC, numbered on from the stream, joins nothing.
TEST_F(RtspClientTest, UdpFromAnotherAddressOfTheServerIsTakenAndNoOtherSourceAfterIt)
{
    test_support::HostileRtspServer::Options options;
    options.strMediaAddress = "127.0.0.61";
    test_support::HostileRtspServer server(options);
    ASSERT_TRUE(server.running());
    ClientConfig config = configFor(server.port(), "/stream");
    config.bUdp = true;
    ASSERT_EQ(start(config), ZEMP_RM_OK);
    ASSERT_EQ(play(), ZEMP_RM_OK);
    ASSERT_TRUE(test_support::waitFor([&] { return packets(0) >= 20; }, 10s)) << "nothing came from 127.0.0.61";

    std::uint16_t usPort = 0;
    m_loop.call([&] { usPort = m_client->tracks()[0].usLocalRtp; }, EventLoop::Clock::now() + 5s);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in intruder{};
    intruder.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.62", &intruder.sin_addr);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&intruder), sizeof intruder), 0);
    sockaddr_in client{};
    client.sin_family = AF_INET;
    client.sin_port = htons(usPort);
    inet_pton(AF_INET, "127.0.0.1", &client.sin_addr);
    constexpr int kSent = 50;
    for (int i = 0; i < kSent; ++i) {
        const std::uint8_t packet[16] = {0x80,
                                         kIntruderPayload,
                                         static_cast<std::uint8_t>(i >> 8),
                                         static_cast<std::uint8_t>(i),
                                         0,
                                         0,
                                         0,
                                         0,
                                         0x1A,
                                         0x2B,
                                         0x3C,
                                         0x4D,
                                         0x41,
                                         0x9A};
        ASSERT_EQ(sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&client), sizeof client),
                  static_cast<ssize_t>(sizeof packet));
    }
    close(fd);
    std::uint64_t uiDropped = 0;
    EXPECT_TRUE(test_support::waitFor(
        [&] {
            m_loop.call([&] { uiDropped = m_client->dropped(trgst::rtsp::Drop::OtherSource); },
                        EventLoop::Clock::now() + 5s);
            return uiDropped >= kSent;
        },
        5s))
        << uiDropped << " dropped";
    const int before = packets(0);
    EXPECT_TRUE(test_support::waitFor([&] { return packets(0) > before + 10; }, 5s)) << "the stream stopped";
    EXPECT_EQ(m_intruded.load(), 0);
}

// The simulator on an address of its own sends its media from there: the stream is taken from the server's own
// host, and no other source had to be taken in its place.
TEST_F(RtspClientTest, TheSimulatorOnAnAddressOfItsOwnSendsItsMediaFromThere)
{
    sim::RtspServer server(test_support::ownLoopback());
    server.mount("/av", sim::RtspServer::launch("h264", "pcmu"));
    ClientConfig config = configFor(server.port(), "/av");
    config.strUrl = server.url("/av");
    config.strHost = config.strAddress = test_support::ownLoopback();
    config.bUdp = true;
    ASSERT_EQ(start(config), ZEMP_RM_OK);
    ASSERT_EQ(play(), ZEMP_RM_OK);
    ASSERT_TRUE(test_support::waitFor([&] { return packets(0) >= 10 && packets(1) >= 5; }, 20s));
    std::vector<ClientTrack> tracks;
    m_loop.call([&] { tracks = m_client->tracks(); }, EventLoop::Clock::now() + 5s);
    for (const ClientTrack& track : tracks) {
        SCOPED_TRACE(track.strEncoding);
        EXPECT_TRUE(track.bHeardServer);
        EXPECT_FALSE(track.bLatched) << "the media came from another address";
    }
}

// A receiver report as RFC 3550 gives it (6.4.2, 6.5.1, 6.1): RR of one block, then the SDES of the reporter's
// CNAME, in one compound packet.
struct ReceiverReport {
    std::uint32_t uiReporter = 0;
    std::uint32_t uiSource = 0;
    unsigned uiFraction = 0;
    int iCumulative = 0;
    std::uint32_t uiHighest = 0;
    std::uint32_t uiJitter = 0;
    std::string strCname;
};

std::uint32_t read32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// False (with the failure said) when the bytes are not such a packet.
::testing::AssertionResult parseReport(const std::string& bytes, ReceiverReport& report)
{
    if (bytes.size() < 32 || static_cast<unsigned char>(bytes[0]) != 0x81 ||
        static_cast<unsigned char>(bytes[1]) != 201 || read32(bytes, 0) % 65536 != 7)
        return ::testing::AssertionFailure() << "no RR of one report block first";
    report.uiReporter = read32(bytes, 4);
    report.uiSource = read32(bytes, 8);
    report.uiFraction = static_cast<unsigned char>(bytes[12]);
    const std::uint32_t cumulative = read32(bytes, 12) & 0xffffff;
    report.iCumulative =
        cumulative & 0x800000 ? static_cast<int>(cumulative) - 0x1000000 : static_cast<int>(cumulative);
    report.uiHighest = read32(bytes, 16);
    report.uiJitter = read32(bytes, 20);
    const std::string sdes = bytes.substr(32);
    const std::size_t words = read32(sdes.size() >= 4 ? sdes : std::string(4, '\0'), 0) % 65536;
    if (sdes.size() < 12 || static_cast<unsigned char>(sdes[0]) != 0x81 || static_cast<unsigned char>(sdes[1]) != 202 ||
        sdes.size() != 4 * (words + 1))
        return ::testing::AssertionFailure() << "no SDES of one chunk that ends the packet";
    if (read32(sdes, 4) != report.uiReporter || sdes[8] != 1)
        return ::testing::AssertionFailure() << "the chunk is not the reporter's CNAME";
    const std::size_t length = static_cast<unsigned char>(sdes[9]);
    if (10 + length >= sdes.size() || sdes[10 + length] != '\0')
        return ::testing::AssertionFailure() << "the chunk's items do not end in a null item";
    report.strCname = sdes.substr(10, length);
    return ::testing::AssertionSuccess();
}

// Receiver reports, over UDP and interleaved: the first within the half interval that RFC 3550 6.3.1 gives a new
// member, and after an encoder's restart and after a PLAY that names where the stream starts, reports of the source
// received with nothing lost, since nothing was; the CNAME is the reporter's own address (6.5.1).
TEST_F(RtspClientTest, ReceiverReportsSayWhatCameAfterARestartAndAPlay)
{
    for (bool udp : {true, false}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        test_support::HostileRtspServer::Options options;
        options.uiRestartAfterFrames = 25;
        test_support::HostileRtspServer server(options);
        ASSERT_TRUE(server.running());
        ClientConfig config = configFor(server.port(), "/stream");
        config.bUdp = udp;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(start(config), ZEMP_RM_OK);
        ASSERT_EQ(play(), ZEMP_RM_OK);
        // The latest report after `after`, of the source that the track receives then.
        auto reportAfter = [&](std::chrono::steady_clock::time_point after, ReceiverReport& report) {
            return test_support::waitFor(
                [&] {
                    for (const auto& rtcp : server.clientRtcp())
                        if (rtcp.at > after && parseReport(rtcp.strBytes, report))
                            return true;
                    return false;
                },
                10s);
        };
        ReceiverReport first;
        ASSERT_TRUE(reportAfter(started, first));
        const auto firstAt = server.clientRtcp().front().at;
        EXPECT_LT(firstAt - started, 3500ms) << "the first report waited a whole interval";
        EXPECT_NE(first.strCname, "tavrin");
        EXPECT_EQ(first.strCname, "127.0.0.1");

        ASSERT_TRUE(test_support::waitFor([&] { return server.restarts() > 0 && packets(0) > 100; }, 10s));
        const auto restarted = std::chrono::steady_clock::now();
        std::uint32_t uiSource = 0;
        m_loop.call([&] { uiSource = m_client->tracks()[0].uiSource; }, EventLoop::Clock::now() + 5s);
        ReceiverReport report;
        ASSERT_TRUE(reportAfter(restarted, report));
        EXPECT_EQ(report.uiReporter, first.uiReporter);
        EXPECT_EQ(report.uiSource, uiSource);
        EXPECT_EQ(report.uiFraction, 0u);
        EXPECT_EQ(report.iCumulative, 0);

        ASSERT_EQ(play(), ZEMP_RM_OK); // with RTP-Info: the sequence begins where it names
        const auto replayed = std::chrono::steady_clock::now();
        const int before = packets(0);
        ASSERT_TRUE(test_support::waitFor([&] { return packets(0) > before + 20; }, 10s));
        ASSERT_TRUE(reportAfter(replayed, report));
        EXPECT_EQ(report.uiFraction, 0u);
        EXPECT_EQ(report.iCumulative, 0);
        closeClient();
    }
}

// The interval of RFC 3550 6.3.1 for a receiver that knows no bandwidth: the least interval of 5 s (2.5 s before the
// first report), times 0.5 to 1.5 at random, over e - 3/2.
TEST(ReceiverReportInterval, IsRandomisedAroundTheLeastIntervalAsTheRfcGives)
{
    struct Case {
        bool initial;
        double unit;
        double seconds;
    };
    for (const Case& c : {Case{true, 0, 1.02604}, Case{true, 1, 3.07811}, Case{false, 0, 2.05207},
                          Case{false, 0.5, 4.10414}, Case{false, 1, 6.15621}}) {
        SCOPED_TRACE(std::to_string(c.initial) + " " + std::to_string(c.unit));
        EXPECT_NEAR(std::chrono::duration<double>(trgst::rtsp::reportInterval(c.initial, c.unit)).count(), c.seconds,
                    1e-4);
    }
}

} // namespace
