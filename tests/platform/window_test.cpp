// The live picture in an X11 window of the caller's, on a virtual display that the test starts.

#include "platform/media/zemp_rm.h"
#include "platform/player/port.h"
#include "platform/player/trplayer.h"
#include "simulator/rtsp_server.h"
#include "support/arrivals.h"
#include "support/hostile_rtsp.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

using test_support::waitFor;

unsigned int g_port = 0;
int routeToPort(unsigned long, const void* data, int length)
{
    return TRPlayer_InputMediaData(g_port, data, length);
}

std::atomic<int> g_draws{0};
void onDraw(void*, void* context, void* user, long long)
{
    if (context && user == &g_draws)
        ++g_draws;
}

struct Rgb {
    int r, g, b;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Xvfb writes the number of the display it took into the pipe once it accepts clients.
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "800x600x24", "-nolisten",  "tcp",      nullptr};
        ASSERT_EQ(0, posix_spawnp(&m_xvfb, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ));
        close(fds[1]);
        // A server that never comes up fails the test rather than holding it.
        pollfd ready{fds[0], POLLIN, 0};
        ASSERT_EQ(1, poll(&ready, 1, 30000)) << "Xvfb gave no display within 30 s";
        char number[16] = {};
        ASSERT_GT(read(fds[0], number, sizeof number - 1), 0);
        close(fds[0]);
        setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);

        m_connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_connection));
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 320, 180, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);

        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_Init(128, nullptr, routeToPort, routeToPort, nullptr));
        ASSERT_EQ(1, TRPlayer_Init());
        m_server.mount("/bars", sim::RtspServer::launch("h264", ""));
        m_server.mount("/talk", sim::RtspServer::launch("h264", "pcmu"));
    }

    void TearDown() override
    {
        ZEMP_RM_Cleanup();
        TRPlayer_Cleanup();
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
    }

    Rgb pixel(int x, int y)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, x, y, 1, 1, ~0u), nullptr);
        Rgb rgb{-1, -1, -1};
        if (reply && xcb_get_image_data_length(reply) >= 4) {
            const std::uint8_t* data = xcb_get_image_data(reply);
            rgb = {data[2], data[1], data[0]};
        }
        free(reply);
        return rgb;
    }

    pid_t m_xvfb = 0;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
    sim::RtspServer m_server;
};

TEST_F(WindowTest, LivePictureFillsTheWindowAndZoomShowsAQuarter)
{
    void* window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_window));
    ASSERT_EQ(1, TRPlayer_AllocPort(&g_port));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(g_port, 0, 0, 0));
    ASSERT_EQ(1, TRPlayer_SetDrawMediaDataCB(g_port, onDraw, &g_draws));
    // A window can be given before any stream exists.
    ASSERT_EQ(1, TRPlayer_StartPlay(g_port, window));
    unsigned long session = 0;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
    const std::string url = m_server.url("/bars");
    ASSERT_EQ(ZEMP_RM_OK,
              ZEMP_RM_StartStreamBySession(session, url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, routeToPort, 1, nullptr));
    tagRMPayloadType entry{};
    long long count = 1;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetPayloadType(session, &count, &entry));
    const tagPlayerPayloadType video{entry.byPayloadType, {}, TRPLAYER_MEDIA_VIDEO, TRPLAYER_VIDEO_H264, 90000};
    ASSERT_EQ(1, TRPlayer_SetPayloadType(g_port, 1, &video));

    // The colour bars: the middle of the picture is the fourth bar (green), a quarter in is the second (yellow).
    auto green = [](Rgb c) { return c.g > 150 && c.r < 60 && c.b < 60; };
    auto yellow = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b < 60; };
    EXPECT_TRUE(waitFor([&] { return green(pixel(160, 45)); }));
    const tagPlayerRect quarter{0, 0, 5000, 5000};
    ASSERT_EQ(1, TRPlayer_SetDigitalZoom(g_port, window, &quarter));
    EXPECT_TRUE(waitFor([&] { return yellow(pixel(160, 45)); }));
    // An empty area does not stop the picture; ending the zoom shows the whole of it again.
    const tagPlayerRect empty{5000, 5000, 5000, 5000};
    ASSERT_EQ(1, TRPlayer_SetDigitalZoom(g_port, window, &empty));
    ASSERT_EQ(1, TRPlayer_SetDigitalZoom(g_port, window, nullptr));
    EXPECT_TRUE(waitFor([&] { return green(pixel(160, 45)); }));
    const tagPlayerRect outside{0, 0, 10001, 5000};
    EXPECT_EQ(0, TRPlayer_SetDigitalZoom(g_port, window, &outside));

    EXPECT_GT(g_draws.load(), 0); // the drawing callback saw each picture with a cairo context

    // Without the window nothing needs pictures any more, so decoding stops.
    EXPECT_EQ(1, TRPlayer_StopPlay(g_port, window));
    {
        std::shared_ptr<trplayer::Port> port = trplayer::findPort(g_port);
        std::lock_guard<std::mutex> lock(port->mutex);
        EXPECT_EQ(nullptr, port->pDecoder);
        EXPECT_EQ(nullptr, port->pRender);
    }
    ZEMP_RM_StopStream(session);
    EXPECT_EQ(1, TRPlayer_FreePort(g_port));
}

// Pops what waits on the bus of `pipeline` (taken under the port's mutex) and counts it.
int queuedMessages(unsigned int id, GstElement* trplayer::Port::*member)
{
    GstBus* bus = nullptr;
    {
        std::shared_ptr<trplayer::Port> port = trplayer::findPort(id);
        std::lock_guard<std::mutex> lock(port->mutex);
        if (!((*port).*member))
            return -1;
        bus = gst_element_get_bus((*port).*member);
    }
    int count = 0;
    while (GstMessage* message = gst_bus_pop(bus)) {
        gst_message_unref(message);
        ++count;
    }
    gst_object_unref(bus);
    return count;
}

TEST_F(WindowTest, ALongViewKeepsNoMessagesOnTheBusesOfWindowAndSound)
{
    void* window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_window));
    ASSERT_EQ(1, TRPlayer_AllocPort(&g_port));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(g_port, 0, 0, 0));
    ASSERT_EQ(1, TRPlayer_StartPlay(g_port, window));
    ASSERT_EQ(1, TRPlayer_OpenSound(g_port));
    unsigned long session = 0;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
    const std::string url = m_server.url("/talk");
    ASSERT_EQ(ZEMP_RM_OK,
              ZEMP_RM_StartStreamBySession(session, url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, routeToPort, 1, nullptr));
    tagRMPayloadType entries[2] = {};
    long long count = 2;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetPayloadType(session, &count, entries));
    ASSERT_EQ(2, count);
    tagPlayerPayloadType payloads[2] = {};
    for (int i = 0; i < 2; ++i) {
        const bool video = entries[i].iEncodeType == 4; // H.264; the other is G.711 u-law
        payloads[i] = {entries[i].byPayloadType,
                       {},
                       video ? TRPLAYER_MEDIA_VIDEO : TRPLAYER_MEDIA_AUDIO,
                       video ? int{TRPLAYER_VIDEO_H264} : int{TRPLAYER_AUDIO_PCMU},
                       video ? 90000 : 8000};
    }
    ASSERT_EQ(1, TRPlayer_SetPayloadType(g_port, 2, payloads));

    auto both = [] {
        std::shared_ptr<trplayer::Port> port = trplayer::findPort(g_port);
        std::lock_guard<std::mutex> lock(port->mutex);
        return port->pRender && port->pSound;
    };
    ASSERT_TRUE(waitFor(both));
    // Every element posts its state changes, stream status and latency as it starts: left on the bus, each holding
    // its element, they would stay for as long as the view plays.
    std::this_thread::sleep_for(3s);
    EXPECT_LE(queuedMessages(g_port, &trplayer::Port::pRender), 2);
    EXPECT_LE(queuedMessages(g_port, &trplayer::Port::pSound), 2);

    ZEMP_RM_StopStream(session);
    EXPECT_EQ(1, TRPlayer_FreePort(g_port));
}

TEST_F(WindowTest, ANonWindowIsRefused)
{
    ASSERT_EQ(1, TRPlayer_AllocPort(&g_port));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(g_port, 0, 0, 0));
    EXPECT_EQ(0, TRPlayer_StartPlay(g_port, reinterpret_cast<void*>(std::uintptr_t{0x7fffff})));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_WINDOW), TRPlayer_GetLastError());
    EXPECT_EQ(1, TRPlayer_FreePort(g_port));
}

// The sessions of the test that goes beyond one port, each to its own.
std::mutex g_routeMutex;
std::map<unsigned long, unsigned int> g_routes;
int routeBySession(unsigned long session, const void* data, int length)
{
    unsigned int port = 0;
    {
        std::lock_guard<std::mutex> lock(g_routeMutex);
        port = g_routes[session];
    }
    return TRPlayer_InputMediaData(port, data, length);
}

using test_support::Arrivals;
using test_support::onArrival;

// A display that answers late (a remote X server, a busy desktop) delays the window of its own port alone: the
// window's pipeline is built, and the window's size asked, where no stream's delivery waits. Here the display stops
// for a second, once while a port's first picture builds its window, once while a zoom asks the window's size;
// another stream, a frame each 10 ms, keeps its pace both times.
TEST_F(WindowTest, OtherStreamsKeepTheirPaceWhileTheDisplayAnswersLate)
{
    test_support::HostileRtspServer::Options options;
    options.uiFrameMs = 10;
    test_support::HostileRtspServer paced(options);
    ASSERT_TRUE(paced.running());
    Arrivals other;
    auto stream = [&](unsigned int port, unsigned long& session, const std::string& url) {
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
        {
            std::lock_guard<std::mutex> lock(g_routeMutex);
            g_routes[session] = port;
        }
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_StartStreamBySession(session, url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0,
                                                           routeBySession, 1, nullptr));
        tagRMPayloadType entry{};
        long long count = 1;
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetPayloadType(session, &count, &entry));
        const tagPlayerPayloadType video{entry.byPayloadType, {}, TRPLAYER_MEDIA_VIDEO, TRPLAYER_VIDEO_H264, 90000};
        ASSERT_EQ(1, TRPlayer_SetPayloadType(port, 1, &video));
    };
    unsigned int otherPort = 0, viewedPort = 0;
    unsigned long otherSession = 0, viewedSession = 0;
    ASSERT_EQ(1, TRPlayer_AllocPort(&otherPort));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(otherPort, 0, 0, 0));
    stream(otherPort, otherSession, paced.url());
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(otherPort, onArrival, 1, &other));
    ASSERT_TRUE(waitFor([&] { return other.count() >= 50; }));

    void* window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_window));
    ASSERT_EQ(1, TRPlayer_AllocPort(&viewedPort));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(viewedPort, 0, 0, 0));
    ASSERT_EQ(1, TRPlayer_StartPlay(viewedPort, window));
    auto rendering = [&] {
        std::shared_ptr<trplayer::Port> port = trplayer::findPort(viewedPort);
        std::lock_guard<std::mutex> lock(port->mutex);
        return port->pRender != nullptr;
    };
    // The display stops (as a stopped process, it answers nothing) and the viewed stream starts: its first picture
    // builds the window.
    const auto stalled = [&](const std::function<void()>& during) {
        ASSERT_EQ(0, kill(m_xvfb, SIGSTOP));
        const auto begin = std::chrono::steady_clock::now();
        std::thread call(during);
        std::this_thread::sleep_for(1s);
        const auto end = std::chrono::steady_clock::now();
        kill(m_xvfb, SIGCONT);
        call.join();
        using Ms = std::chrono::duration<double, std::milli>;
        // Held back, the other stream would wait for the whole second.
        EXPECT_LT(Ms(other.longestGap(begin, end)).count(), 500) << "the other stream's longest gap, in ms";
    };
    stalled([&] { stream(viewedPort, viewedSession, m_server.url("/bars")); });
    ASSERT_TRUE(waitFor(rendering));
    const tagPlayerRect quarter{0, 0, 5000, 5000};
    stalled([&] { EXPECT_EQ(1, TRPlayer_SetDigitalZoom(viewedPort, window, &quarter)); });

    ZEMP_RM_StopStream(viewedSession);
    ZEMP_RM_StopStream(otherSession);
    EXPECT_EQ(1, TRPlayer_FreePort(viewedPort));
    EXPECT_EQ(1, TRPlayer_FreePort(otherPort));
}

} // namespace
