// A virtual display of the test's own (Xvfb) with one window on it, for what the library shows in a window.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace live_test {

struct Rgb {
    int r, g, b;
};

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { stop(); }

    /** Starts the display, makes it this process's DISPLAY and maps a window of `width` by `height` on it. */
    void start(int width, int height)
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
        xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_uiWindow, pScreen->root, 0, 0,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual, 0, nullptr);
        xcb_map_window(m_pConnection, m_uiWindow);
        xcb_flush(m_pConnection);
    }

    void stop()
    {
        if (m_pConnection)
            xcb_disconnect(m_pConnection);
        m_pConnection = nullptr;
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
        m_xvfb = 0;
    }

    /** The window, as the library takes it. */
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

private:
    pid_t m_xvfb = 0;
    xcb_connection_t* m_pConnection = nullptr;
    xcb_window_t m_uiWindow = 0;
};

} // namespace live_test
