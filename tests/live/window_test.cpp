// Live view into an X11 window of the application's, on a virtual display that the test starts.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "live/live_fixture.h"

extern char** environ;

namespace {

using namespace live_test;

struct Rgb {
    int r, g, b;
};

class LiveWindow : public LiveView {
protected:
    void SetUp() override
    {
        // Xvfb writes the number of the display it took into the pipe once it accepts clients.
        int aiPipe[2];
        ASSERT_EQ(0, pipe(aiPipe));
        const std::string strFd = std::to_string(aiPipe[1]);
        const char* apszArgs[] = {"Xvfb",       "-displayfd", strFd.c_str(), "-screen", "0",
                                  "800x600x24", "-nolisten",  "tcp",         nullptr};
        ASSERT_EQ(0, posix_spawnp(&m_xvfb, "Xvfb", nullptr, nullptr, const_cast<char**>(apszArgs), environ));
        close(aiPipe[1]);
        char szNumber[16] = {};
        ASSERT_GT(read(aiPipe[0], szNumber, sizeof szNumber - 1), 0);
        close(aiPipe[0]);
        setenv("DISPLAY", (":" + std::to_string(std::atoi(szNumber))).c_str(), 1);
        m_pConnection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_pConnection));
        xcb_screen_t* pScreen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
        m_uiWindow = xcb_generate_id(m_pConnection);
        xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_uiWindow, pScreen->root, 0, 0, 320, 180, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual, 0, nullptr);
        xcb_map_window(m_pConnection, m_uiWindow);
        xcb_flush(m_pConnection);
        LiveView::SetUp();
    }

    void TearDown() override
    {
        LiveView::TearDown();
        if (m_pConnection)
            xcb_disconnect(m_pConnection);
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
    }

    void* window() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_uiWindow)); }

    Rgb pixel(int x, int y)
    {
        xcb_get_image_reply_t* pReply = xcb_get_image_reply(
            m_pConnection, xcb_get_image(m_pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_uiWindow, x, y, 1, 1, ~0u),
            nullptr);
        Rgb rgb{-1, -1, -1};
        if (pReply && xcb_get_image_data_length(pReply) >= 4) {
            const std::uint8_t* pData = xcb_get_image_data(pReply);
            rgb = {pData[2], pData[1], pData[0]};
        }
        free(pReply);
        return rgb;
    }

    pid_t m_xvfb = 0;
    xcb_connection_t* m_pConnection = nullptr;
    xcb_window_t m_uiWindow = 0;
};

TEST_F(LiveWindow, ShowsTheLivePictureAndZoomsIntoAQuarter)
{
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    stInfo.hPlayWnd = window();
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();

    // The colour bars: the middle of the picture is the fourth bar (green), a quarter in is the second (yellow).
    const auto green = [](Rgb c) { return c.g > 150 && c.r < 60 && c.b < 60; };
    const auto yellow = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b < 60; };
    EXPECT_TRUE(waitFor([&] { return green(pixel(160, 45)); }));
    const tagTAVRINRect stQuarter = {0, 0, 5000, 5000};
    ASSERT_EQ(TAVRIN_SetDigitalZoom(pvPlay, window(), &stQuarter), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(waitFor([&] { return yellow(pixel(160, 45)); }));
    const tagTAVRINRect stOutside = {0, 0, 10001, 5000};
    EXPECT_EQ(TAVRIN_SetDigitalZoom(pvPlay, window(), &stOutside), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    ASSERT_EQ(TAVRIN_SetDigitalZoom(pvPlay, window(), nullptr), TAVRIN_TRUE);
    EXPECT_TRUE(waitFor([&] { return green(pixel(160, 45)); }));

    ASSERT_EQ(TAVRIN_CapturePicture(pvPlay, "window.jpg", 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(readFile("window.jpg").substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
}

} // namespace
