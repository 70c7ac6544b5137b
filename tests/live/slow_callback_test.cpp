// Four live views of one camera, one of them with a parsed-frame callback that is slow or waits on a lock of the
// application: the other views keep the camera's rate, lose nothing, start and stop at once, and the clean-up
// returns; the slow view drops frames of its own, counts them as lost and reports them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "live/live_fixture.h"

namespace {

using namespace live_test;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// What a play handle's parsed-frame callback does with each frame.
enum class Pace { Quick, Slow, Blocked };

struct View {
    void* pvPlay = nullptr;
    std::atomic<Pace> ePace{Pace::Quick};
    std::atomic<int> iFrames{0};
    std::atomic<bool> bWaiting{false};
};

// The application's lock, which a blocked callback takes and the test holds.
std::mutex s_oAppLock;

void onParsed(void*, const tagTAVRINParseVideoData*, void* pUser)
{
    View& view = *static_cast<View*>(pUser);
    ++view.iFrames;
    if (view.ePace == Pace::Slow) {
        std::this_thread::sleep_for(200ms); // what the application does with a frame
    } else if (view.ePace == Pace::Blocked) {
        view.bWaiting = true;
        const std::lock_guard<std::mutex> guard(s_oAppLock);
        view.bWaiting = false;
    }
}

unsigned long lost(void* pvPlay)
{
    unsigned long ulReceived = 0;
    unsigned long ulLost = 0;
    EXPECT_EQ(TAVRIN_GetLostPacketRate(pvPlay, &ulReceived, &ulLost), TAVRIN_TRUE);
    return ulLost;
}

std::mutex s_oAlarmMutex;
std::vector<int> s_vecAlarms;

void onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
{
    const std::lock_guard<std::mutex> guard(s_oAlarmMutex);
    s_vecAlarms.push_back(stInfo.dwAlarmType);
}

std::size_t alarmsOf(int iType)
{
    const std::lock_guard<std::mutex> guard(s_oAlarmMutex);
    return static_cast<std::size_t>(std::count(s_vecAlarms.begin(), s_vecAlarms.end(), iType));
}

// The camera's main stream (25 frames a second), over TCP (link mode 1) or UDP (0).
class BesideASlowCallback : public LiveView, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        LiveView::SetUp();
        const std::lock_guard<std::mutex> guard(s_oAlarmMutex);
        s_vecAlarms.clear();
    }

    // Opens `view` with its parsed-frame callback; the seconds that the open took.
    double open(View& view)
    {
        tagTAVRINPreviewInfo stInfo = preview(1, 0, GetParam());
        const auto begin = Clock::now();
        view.pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
        const double dTook = Seconds(Clock::now() - begin).count();
        EXPECT_NE(view.pvPlay, nullptr) << TAVRIN_GetLastError();
        if (view.pvPlay) {
            EXPECT_EQ(TAVRIN_SetPlayParseCB(view.pvPlay, onParsed, 1, &view), TAVRIN_TRUE);
        }
        return dTook;
    }

    // The frames that each of `views` gets over 5 s, as frames a second, and checks the camera's rate (at least 24
    // of its 25) and no loss.
    void expectTheCamerasRate(const std::vector<View*>& views)
    {
        std::vector<int> vecBefore;
        std::vector<unsigned long> vecLostBefore;
        for (View* pView : views) {
            vecBefore.push_back(pView->iFrames);
            vecLostBefore.push_back(lost(pView->pvPlay));
        }
        const auto begin = Clock::now();
        std::this_thread::sleep_for(5s); // the window measured
        const double dSeconds = Seconds(Clock::now() - begin).count();
        for (std::size_t i = 0; i < views.size(); ++i) {
            const double dRate = (views[i]->iFrames - vecBefore[i]) / dSeconds;
            RecordProperty("fps of view " + std::to_string(i + 1), std::to_string(dRate));
            EXPECT_GE(dRate, 24.0) << "frames a second of view " << i + 1;
            EXPECT_EQ(lost(views[i]->pvPlay), vecLostBefore[i]) << "packets lost by view " << i + 1;
        }
    }
};

TEST_P(BesideASlowCallback, TheOtherViewsKeepTheCamerasRateAndANewViewStartsAsFastAsAlone)
{
    View views[4];
    std::vector<View*> others;
    double dAlone = 0;
    for (int i = 1; i < 4; ++i) {
        dAlone = open(views[i]);
        others.push_back(&views[i]);
    }
    views[0].ePace = Pace::Slow;
    open(views[0]);
    ASSERT_TRUE(waitFor([&] { return views[0].iFrames > 0 && views[3].iFrames > 25; }));
    expectTheCamerasRate(others);
    View late;
    const double dBeside = open(late);
    RecordProperty("start alone, s", std::to_string(dAlone));
    RecordProperty("start beside, s", std::to_string(dBeside));
    EXPECT_LT(dBeside, 2 * dAlone + 0.5) << "a start beside the slow callback, against one alone (" << dAlone << " s)";
    EXPECT_TRUE(waitFor([&] { return late.iFrames > 25; }, 5s)) << "the new view's frames";
    for (View* pView : {&views[0], &views[1], &views[2], &views[3], &late})
        if (pView->pvPlay) {
            EXPECT_EQ(TAVRIN_StopRealPlay(pView->pvPlay), TAVRIN_TRUE);
        }
}

TEST_P(BesideASlowCallback, ACallbackBlockedOnTheApplicationsLockHoldsBackItsOwnViewAlone)
{
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, onAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    View views[4];
    for (View& view : views)
        open(view);
    ASSERT_TRUE(waitFor([&] { return views[0].iFrames > 25 && views[3].iFrames > 25; }));
    std::unique_lock<std::mutex> appLock(s_oAppLock);
    views[0].ePace = Pace::Blocked;
    ASSERT_TRUE(waitFor([&] { return views[0].bWaiting.load(); }, 5s));
    const unsigned long ulLostBefore = lost(views[0].pvPlay);
    const auto blocked = Clock::now();

    // The viewer's ordinary deadlock shape: holding the lock that the callback waits for, it stops another view.
    const auto begin = Clock::now();
    EXPECT_EQ(TAVRIN_StopRealPlay(views[1].pvPlay), TAVRIN_TRUE);
    const double dStop = Seconds(Clock::now() - begin).count();
    views[1].pvPlay = nullptr;
    RecordProperty("stop beside the blocked callback, s", std::to_string(dStop));
    EXPECT_LT(dStop, 0.1) << "the stop of another view, in seconds";

    expectTheCamerasRate({&views[2], &views[3]});
    EXPECT_TRUE(waitFor([&] { return alarmsOf(TAVRIN_ALARM_STREAM_FRAMES_DROPPED) > 0; }, 5s))
        << "the blocked view's drops were not reported";
    const double dBlocked = Seconds(Clock::now() - blocked).count();
    EXPECT_GT(lost(views[0].pvPlay), ulLostBefore) << "the blocked view's drops are counted as lost";
    EXPECT_LE(alarmsOf(TAVRIN_ALARM_STREAM_FRAMES_DROPPED), static_cast<std::size_t>(dBlocked) + 1)
        << "reported more than once a second over " << dBlocked << " s";

    // Let go, it has frames again.
    views[0].ePace = Pace::Quick;
    appLock.unlock();
    const int iFrames = views[0].iFrames;
    EXPECT_TRUE(waitFor([&] { return views[0].iFrames > iFrames + 50; }, 10s));
    for (View& view : views)
        if (view.pvPlay) {
            EXPECT_EQ(TAVRIN_StopRealPlay(view.pvPlay), TAVRIN_TRUE);
        }
}

// A callback that never returns, in a process of its own that it leaves behind: the clean-up returns within 5 s.
TEST_P(BesideASlowCallback, TheCleanUpReturnsWithinFiveSecondsBesideACallbackThatNeverReturns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Today's hang would leave the case waiting for ever: the process ends itself after 20 s.
            std::thread([] {
                std::this_thread::sleep_for(20s);
                std::_Exit(3);
            }).detach();
            View views[2];
            for (View& view : views)
                open(view);
            if (!waitFor([&] { return views[0].iFrames > 0 && views[1].iFrames > 25; }))
                std::_Exit(2);
            std::unique_lock<std::mutex> appLock(s_oAppLock); // never let go
            views[0].ePace = Pace::Blocked;
            if (!waitFor([&] { return views[0].bWaiting.load(); }, 5s))
                std::_Exit(2);
            const auto begin = Clock::now();
            TAVRIN_Cleanup();
            std::_Exit(Clock::now() - begin < 5s ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(LinkModes, BesideASlowCallback, testing::Values(1, 0),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Tcp" : "Udp"; });

} // namespace
