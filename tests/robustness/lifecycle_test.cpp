// A host that starts and stops the library many times: each round of Init, login, alarm, live view, stop, logout
// and Cleanup must give back its threads, descriptors and memory.

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <string>

#include "robustness/reviving_camera.h"
#include "simulator/rtsp_server.h"
#include "support/holdings.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace robustness_test;

using test_support::waitFor;

struct Seen {
    std::atomic<int> iAlarms{0};
    std::atomic<int> iData{0};
};

void onAlarm(void*, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void* pUser)
{
    ++static_cast<Seen*>(pUser)->iAlarms;
}

void onData(void*, const uint8_t*, int32_t iLength, int32_t, void* pUser)
{
    if (iLength > 0)
        ++static_cast<Seen*>(pUser)->iData;
}

/** One round as a host would run it; with `bPlay`, a live view too, stopped before the logout. */
void round(CRevivingCamera& camera, bool bPlay)
{
    ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    tagTAVRINDeviceInfo stDevice{};
    void* pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(camera.port()), camera.config().user.c_str(),
                                camera.config().password.c_str(), &stDevice);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

    Seen seen;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvUser, &onAlarm, &seen), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_TRUE(camera.pushMotion(true));
    EXPECT_TRUE(waitFor([&] { return seen.iAlarms > 0; }));
    if (bPlay) {
        tagTAVRINPreviewInfo stPreview{};
        stPreview.dwChannelID = 1;
        stPreview.dwStreamType = 1;
        stPreview.dwLinkMode = 1;
        stPreview.dwStreamMode = 2;
        void* pvPlay = TAVRIN_RealPlay(pvUser, &stPreview, &onData, &seen);
        ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(waitFor([&] { return seen.iData > 0; }));
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    }
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

// The rounds of a host that starts and stops the library again and again. Every round must give back its threads
// and descriptors, and the heap must not grow from round to round; rounds take a fraction of a second each.
void expectFlatAfterRounds(bool bPlay)
{
    // What the streaming threads free stays resident in the malloc arenas they took, one a thread up to eight times
    // the cores; with two arenas the resident figure follows the library's memory, not how many arenas were touched.
    // This must come before the first thread of the test starts.
    if (!test_support::kSanitizerAllocator)
        mallopt(M_ARENA_MAX, 2);
    sim::RtspServer oRtsp;
    oRtsp.mount("/Profile_2", sim::RtspServer::launch("h264", "", 10));
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.rtspPort = static_cast<std::uint16_t>(oRtsp.port());
    CRevivingCamera camera(stConfig);
    const CWatchdog watchdog(115s, "the rounds of Init and Cleanup");
    // The simulator shares the process: its RTSP server's pipelines, made anew for each round's stream, move the
    // resident size and add some 4 KiB a round to the heap (3.3 to 3.9 KiB over 200 rounds, as measured here), which
    // the bound leaves room for. The library's own resident size and heap are judged with the simulator in a process
    // of its own (tests/live, tests/platform).
    test_support::RoundsLimits stLimits;
    stLimits.dHeapPerRound = bPlay ? 6 * 1024 : 1024;
    stLimits.dResidentPerRound = -1;
    bool bFirst = true;
    test_support::expectRoundsFlat(
        bPlay ? "Init, login, alarm, live view, stop, logout and Cleanup" : "Init, login, alarm and Cleanup",
        [&] {
            // Each round has a fresh camera on the same port: what the simulator remembers of the last (requests, the
            // nonces that it has seen, subscriptions) is no memory of the library's.
            ASSERT_TRUE(bFirst || camera.revive());
            bFirst = false;
            round(camera, bPlay);
        },
        stLimits);
}

// Without a stream, so that ThreadSanitizer can follow every thread of the rounds.
TEST(Lifecycle, RoundsWithoutPlayGiveBackThreadsDescriptorsAndMemory)
{
    expectFlatAfterRounds(false);
}

TEST(LifecyclePlay, RoundsGiveBackThreadsDescriptorsAndMemory)
{
    expectFlatAfterRounds(true);
}

} // namespace
