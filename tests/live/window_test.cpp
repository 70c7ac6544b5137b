// Live view into an X11 window of the application's, on a virtual display that the test starts.

#include <gtest/gtest.h>

#include "live/live_fixture.h"
#include "live/virtual_display.h"

namespace {

using namespace live_test;

class LiveWindow : public LiveView {
protected:
    void SetUp() override
    {
        m_oDisplay.start(320, 180);
        if (HasFatalFailure())
            return;
        LiveView::SetUp();
    }

    void TearDown() override
    {
        LiveView::TearDown();
        m_oDisplay.stop();
    }

    void* window() const { return m_oDisplay.window(); }
    Rgb pixel(int x, int y) { return m_oDisplay.pixel(x, y); }

    VirtualDisplay m_oDisplay;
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
