// Threads pause, resume, seek and change the speed of a play handle, or push voice into it, while another thread
// stops it: the stop tears the stream's pipeline down under the controls, which must neither touch it once it is
// freed nor start it again. Every call that begins after the stop has returned finds no handle. The streams run
// GStreamer's own threads, so these tests run under the address sanitizer, not the thread sanitizer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "robustness/reviving_camera.h"
#include "simulator/rtsp_server.h"
#include "support/suite_recording.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace robustness_test;

constexpr long long kBegin = 1796083200 + 60; // the recording: 2026-12-01 00:01:00 to 00:01:10 UTC
constexpr long long kEnd = kBegin + 10;
constexpr int kRounds = 10;
constexpr int kControlThreads = 4;

/** What the control threads saw over all rounds. */
struct Tally {
    int iOpened = 0;                // rounds whose handle opened
    std::atomic<int> iSucceeded{0}; // calls that went through before the stop
    std::atomic<int> iLate{0};      // calls that began after the stop had returned
    std::atomic<int> iLateAlone{0}; // of those, the ones that no call begun before the stop ran beside
    std::atomic<int> iLateWrong{0}; // of those, the ones that did not fail with "no such play handle"
    std::atomic<int> iLastWrong{0}; // the last error of the last of those
};

/** Some rounds opened, some calls went through before their stop and some came after it, all of those refused. */
void expectStopsOvertookCalls(const Tally& tally, const char* pszCalls)
{
    std::printf("%d of %d rounds opened; %d %s went through before the stops, %d came after them\n", tally.iOpened,
                kRounds, tally.iSucceeded.load(), pszCalls, tally.iLate.load());
    ASSERT_GT(tally.iOpened, 0);
    EXPECT_GT(tally.iSucceeded, 0);
    EXPECT_GT(tally.iLate, 0);
    EXPECT_GT(tally.iLateAlone, 0);
    EXPECT_EQ(tally.iLateWrong, 0) << "last error " << tally.iLastWrong;
}

class ConcurrencyPlayControl : public testing::Test {
protected:
    static void SetUpTestSuite() { s_oRecording.write("play-control"); }
    static void TearDownTestSuite() { s_oRecording.remove(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_oRecording.bWritten);
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        // Stops that overtake rapid pauses can leave one of the server's file medias blocked: the next rounds'
        // clients must still be served.
        m_oRtsp.serveClientsApart();
        m_oRtsp.mountRecording("/replay/Rec_A", s_oRecording.file(), kBegin);
        m_oRtsp.mountWithVoice("/Profile_1", sim::RtspServer::launch("h264", "pcmu", 10));
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.rtspPort = static_cast<std::uint16_t>(m_oRtsp.port());
        m_pCamera = std::make_unique<CRevivingCamera>(stConfig);
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), m_pCamera->config().user.c_str(),
                                m_pCamera->config().password.c_str(), &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    }
    void TearDown() override
    {
        const CWatchdog watchdog(60s, "TAVRIN_Cleanup after the controls");
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    void* openPlayBack()
    {
        tagTAVRINPlayBackCond stCond{};
        stCond.channelID = 1;
        stCond.beginTime = kBegin;
        stCond.endTime = kEnd;
        stCond.linkMode = 1;
        return TAVRIN_PlayBackByUrl(m_pvUser, m_oRtsp.url("/replay/Rec_A").c_str(), &stCond);
    }

    /**
     * Rounds of: `open()` gives a handle, the control threads run `control(handle, random)` on it over and over,
     * and after a while the test's thread stops it with `stop`. The threads go on a little after the stop. A round
     * whose open fails (a loaded machine can keep the server from answering in time) is left out.
     */
    void roundsOfStops(const std::function<void*()>& open, const std::function<int32_t(void*, std::mt19937&)>& control,
                       int32_t (*stop)(void*), Tally& tally)
    {
        std::mt19937 random(5);
        for (int iRound = 0; iRound < kRounds; ++iRound) {
            SCOPED_TRACE("round " + std::to_string(iRound + 1));
            void* pvPlay = open();
            if (!pvPlay) {
                std::printf("round %d: the open failed with %d\n", iRound + 1, TAVRIN_GetLastError());
                continue;
            }
            ++tally.iOpened;
            std::atomic<bool> bStopped{false};
            std::atomic<bool> bDone{false};
            // Calls that may have begun before the stop and are still running. The last error is the process's,
            // so a late call's reason is read only while none of them can overwrite it.
            std::atomic<int> iEarlyRunning{0};
            std::vector<std::thread> vecThreads;
            for (int i = 0; i < kControlThreads; ++i)
                vecThreads.emplace_back([&, i] {
                    std::mt19937 own(static_cast<unsigned>(100 * iRound + i));
                    while (!bDone) {
                        ++iEarlyRunning;
                        const bool bAfterStop = bStopped;
                        if (bAfterStop)
                            --iEarlyRunning;
                        const bool bAlone = bAfterStop && iEarlyRunning == 0;
                        const int32_t dwResult = control(pvPlay, own);
                        if (!bAfterStop) {
                            --iEarlyRunning;
                            tally.iSucceeded += dwResult == TAVRIN_TRUE;
                            continue;
                        }
                        ++tally.iLate;
                        tally.iLateAlone += bAlone;
                        const int32_t dwError = TAVRIN_GetLastError();
                        if (dwResult != TAVRIN_FALSE || (bAlone && dwError != TAVRIN_E_PLAY_HANDLE_NOT_FOUND)) {
                            ++tally.iLateWrong;
                            tally.iLastWrong = dwError;
                        }
                    }
                });
            const CWatchdog watchdog(60s, "the controls of a play handle while it stops");
            std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 400));
            EXPECT_EQ(stop(pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
            bStopped = true;
            std::this_thread::sleep_for(20ms);
            bDone = true;
            for (std::thread& thread : vecThreads)
                thread.join();
        }
    }

    static test_support::SuiteRecording s_oRecording;
    sim::RtspServer m_oRtsp;
    std::unique_ptr<CRevivingCamera> m_pCamera;
    void* m_pvUser = nullptr;
};

test_support::SuiteRecording ConcurrencyPlayControl::s_oRecording;

TEST_F(ConcurrencyPlayControl, PausesResumesSeeksAndSpeedsWhileAnotherThreadStops)
{
    // Speeds from a quarter to sixteen times, and the frame step, whose pause comes from the stream's own thread.
    static constexpr int32_t kSpeeds[] = {7, 8, 9, 10, 11, 12, 13, 23};
    const auto control = [](void* pvPlay, std::mt19937& random) -> int32_t {
        switch (random() % 5) {
        case 0:
            return TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr);
        case 1:
            return TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr);
        case 2: {
            int32_t dwSpeed = kSpeeds[random() % std::size(kSpeeds)];
            return TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed);
        }
        case 3: {
            int32_t dwTime = static_cast<int32_t>(kBegin + random() % 9);
            return TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwTime);
        }
        default: {
            uint32_t udwTime = 0;
            return TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime);
        }
        }
    };
    Tally tally;
    roundsOfStops([this] { return openPlayBack(); }, control, &TAVRIN_StopPlayBack, tally);
    expectStopsOvertookCalls(tally, "controls");
    if (HasFatalFailure())
        return;

    // The stream layer is whole afterwards: a new playback pauses and resumes.
    void* pvPlay = nullptr;
    for (int iTry = 0; iTry < 3 && !pvPlay; ++iTry)
        pvPlay = openPlayBack();
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

TEST_F(ConcurrencyPlayControl, PushesVoiceAndSetsSoundWhileAnotherThreadStops)
{
    // 20 ms of 8000 Hz mono: the pushed voice goes out through the stream's back channel, which the stop tears down.
    static const std::vector<int16_t> kSamples(160, 1000);
    const auto control = [](void* pvPlay, std::mt19937& random) -> int32_t {
        switch (random() % 5) {
        case 0:
        case 1:
            return TAVRIN_InputVoiceData(pvPlay, kSamples.data(), static_cast<int32_t>(kSamples.size() * 2), nullptr);
        case 2:
            return TAVRIN_MicVolumeControl(pvPlay, static_cast<int32_t>(random() % 256));
        case 3:
            return TAVRIN_SetMuteStatus(pvPlay, static_cast<int32_t>(random() % 2));
        default:
            return random() % 2 ? TAVRIN_OpenSound(pvPlay) : TAVRIN_CloseSound(pvPlay);
        }
    };
    Tally tally;
    roundsOfStops([this] { return TAVRIN_StartInputVoiceSrv(m_pvUser, 1); }, control, &TAVRIN_StopInputVoiceSrv, tally);
    expectStopsOvertookCalls(tally, "voice calls");
}

} // namespace
