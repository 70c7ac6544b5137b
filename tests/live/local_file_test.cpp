// A local file played through the exported functions into a window of the test's own display: what the handle tells
// of the file, and how the file follows pause, speed and jumps.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "live/live_fixture.h"
#include "live/virtual_display.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace live_test;

constexpr int kSeconds = 8;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrameRate = 15;
constexpr int kBitRate = 300000; // what the encoder is held to; noise keeps it from coming in far under

// A clip of noise at a constant bit rate, a key frame each second.
bool writeClip(const std::string& strPath)
{
    const std::string strLaunch =
        "videotestsrc pattern=snow num-buffers=" + std::to_string(kSeconds * kFrameRate) +
        " ! video/x-raw,format=I420,width=" + std::to_string(kWidth) + ",height=" + std::to_string(kHeight) +
        ",framerate=" + std::to_string(kFrameRate) +
        "/1 ! x264enc speed-preset=ultrafast pass=cbr bitrate=" + std::to_string(kBitRate / 1000) +
        " key-int-max=" + std::to_string(kFrameRate) + " ! h264parse ! mp4mux ! filesink location=" + strPath;
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    GError* pError = nullptr;
    GstElement* pPipeline = gst_parse_launch(strLaunch.c_str(), &pError);
    if (pError)
        g_error_free(pError);
    if (!pPipeline)
        return false;
    gst_element_set_state(pPipeline, GST_STATE_PLAYING);
    GstBus* pBus = gst_element_get_bus(pPipeline);
    GstMessage* pMessage = gst_bus_timed_pop_filtered(pBus, 60 * GST_SECOND,
                                                      static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool bDone = pMessage && GST_MESSAGE_TYPE(pMessage) == GST_MESSAGE_EOS;
    if (pMessage)
        gst_message_unref(pMessage);
    gst_object_unref(pBus);
    gst_element_set_state(pPipeline, GST_STATE_NULL);
    gst_object_unref(pPipeline);
    return bDone;
}

class LocalFile : public testing::Test {
protected:
    void SetUp() override
    {
        m_oDisplay.start(kWidth, kHeight);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(writeClip("clip.mp4"));
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    }

    void TearDown() override
    {
        TAVRIN_Cleanup();
        m_oDisplay.stop();
    }

    VirtualDisplay m_oDisplay;
};

// The position in seconds, or -1 when the handle did not tell it.
long long position(void* pvFile)
{
    std::uint32_t uiSeconds = 0;
    if (TAVRIN_PlayBackControl(pvFile, TAVRIN_PLAY_CTRL_GETPLAYTIME, &uiSeconds) != TAVRIN_TRUE)
        return -1;
    return uiSeconds;
}

TEST_F(LocalFile, APlayingFileTellsItsOwnFiguresAndFollowsPauseSpeedAndJumps)
{
    void* pvFile = TAVRIN_OpenMediaFile("clip.mp4");
    ASSERT_NE(pvFile, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_StartPlayMediaFile(pvFile, m_oDisplay.window()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // From the start on, while the file settles into playing, the position is told.
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(position(pvFile), 0) << "read " << i << ": " << TAVRIN_GetLastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    int32_t dwWidth = 0, dwHeight = 0, dwFormat = -1, dwFrameRate = 0, dwBitRate = 0;
    EXPECT_EQ(TAVRIN_GetResolution(pvFile, &dwWidth, &dwHeight), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(dwWidth, kWidth);
    EXPECT_EQ(dwHeight, kHeight);
    EXPECT_EQ(TAVRIN_GetVideoEncodeFmt(pvFile, &dwFormat), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(dwFormat, TAVRIN_VIDEO_FMT_H264);
    EXPECT_EQ(TAVRIN_GetFrameRate(pvFile, &dwFrameRate), TAVRIN_TRUE);
    EXPECT_EQ(dwFrameRate, kFrameRate);
    EXPECT_EQ(TAVRIN_GetBitRate(pvFile, &dwBitRate), TAVRIN_TRUE);
    // The file's bits over its eight seconds (the encoder, held to its rate, comes in somewhat under it).
    const double dFileRate = static_cast<double>(std::filesystem::file_size("clip.mp4")) * 8 / kSeconds;
    EXPECT_NEAR(dwBitRate, dFileRate, dFileRate * 0.03);
    EXPECT_GT(dwBitRate, kBitRate / 2);
    EXPECT_LT(dwBitRate, kBitRate * 3 / 2);

    // Twice the speed goes on from where the file is, and its position is told at once.
    ASSERT_TRUE(waitFor([&] { return position(pvFile) >= 1; }));
    int32_t dwSpeed = 10;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvFile, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(position(pvFile), 1) << "read " << i << " after the speed: " << TAVRIN_GetLastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(waitFor([&] { return position(pvFile) >= 3; }));

    // A pause holds the position; a jump while paused goes there and stays.
    ASSERT_EQ(TAVRIN_PlayBackControl(pvFile, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const long long llPaused = position(pvFile);
    EXPECT_GE(llPaused, 3);
    std::this_thread::sleep_for(std::chrono::seconds(1)); // at twice the speed, two seconds of the file
    EXPECT_EQ(position(pvFile), llPaused);
    int32_t dwJump = 6;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvFile, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwJump), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(position(pvFile), 6);
    int32_t dwBack = 1;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvFile, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwBack), TAVRIN_TRUE);
    EXPECT_EQ(position(pvFile), 1);

    // Resumed, it plays on from there.
    ASSERT_EQ(TAVRIN_PlayBackControl(pvFile, TAVRIN_PLAY_CTRL_PLAY, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(waitFor([&] { return position(pvFile) >= 2; }));
    EXPECT_EQ(TAVRIN_StopPlayMediaFile(pvFile), TAVRIN_TRUE);
}

} // namespace
