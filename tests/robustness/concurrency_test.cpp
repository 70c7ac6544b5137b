// Eight threads drive the exported functions at once while simulated devices die and come back on their ports,
// and the callbacks log out from inside. Nothing may crash, hang or touch freed memory; the sanitizers watch.
//
// Concurrency runs no stream, so that ThreadSanitizer can follow every thread; ConcurrencyPlay plays, and runs
// under the other builds only.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "events/alarm_report.h"
#include "robustness/reviving_camera.h"
#include "session/keep_alive.h"
#include "simulator/rtsp_server.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace robustness_test;

// 2026-12-01 00:00:00 UTC.
constexpr long long kDay = 1796083200;
constexpr int kCameras = 3;
constexpr int kWorkers = 8;

/** What the callbacks did; shared by all threads. */
struct CCallbacks {
    std::atomic<int> iAlarms{0};
    std::atomic<int> iLogoutsInAlarm{0};
    std::atomic<int> iUnsubscribesInAlarm{0};
    std::atomic<int> iExceptions{0};
    std::atomic<int> iLogoutsInException{0};
    std::atomic<int> iData{0};
    std::atomic<int> iStopsInData{0};
    std::atomic<bool> bQuiet{false}; // once the storm is over the callbacks only count
    // From the last death on the alarm callback only counts: a late alarm of the storm carries the handle of a
    // session that has gone, and a new session may have been given the same handle.
    std::atomic<bool> bAlarmsQuiet{false};

    static void alarm(void* lpUserID, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void* pUser)
    {
        auto& self = *static_cast<CCallbacks*>(pUser);
        const int iSeen = ++self.iAlarms;
        if (self.bQuiet || self.bAlarmsQuiet)
            return;
        // Every third alarm ends its own device's session, every third cancels its subscription, from inside.
        if (iSeen % 3 == 0 && TAVRIN_Logout(lpUserID) == TAVRIN_TRUE)
            ++self.iLogoutsInAlarm;
        else if (iSeen % 3 == 1 && stInfo.dwAlarmType != 200 &&
                 TAVRIN_SetAlarmCallBack(lpUserID, nullptr, nullptr) == TAVRIN_TRUE)
            ++self.iUnsubscribesInAlarm;
    }
    static void alarmV2(void* lpUserID, tagTAVRINAlarmInfoV2 stInfo, void* pUser)
    {
        alarm(lpUserID, stInfo.stAlarmInfo.dwChannelID, stInfo.stAlarmInfo, nullptr, 0, pUser);
    }
    static void exception(void* lpUserID, int32_t, void*, void* pUser)
    {
        auto& self = *static_cast<CCallbacks*>(pUser);
        ++self.iExceptions;
        if (!self.bQuiet && TAVRIN_Logout(lpUserID) == TAVRIN_TRUE)
            ++self.iLogoutsInException;
    }
    static void data(void* pvPlay, const uint8_t*, int32_t, int32_t, void* pUser)
    {
        auto& self = *static_cast<CCallbacks*>(pUser);
        if (++self.iData % 50 == 0 && TAVRIN_StopRealPlay(pvPlay) == TAVRIN_TRUE)
            ++self.iStopsInData;
    }
};

sim::OnvifConfig searchableCamera(std::uint16_t wRtspPort = 554)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.search = true;
    stConfig.rtspPort = wRtspPort;
    stConfig.model.recordings = {{"Rec_A", "VideoSource_1", kDay + 60, kDay + 600, {"Normal"}}};
    return stConfig;
}

class Concurrency : public testing::Test {
protected:
    void SetUp() override
    {
        ns_OstrelDEV::CKeepAlivePool::setTick(20ms);
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        // A probe every tick; one failed probe is enough to report a device offline.
        ASSERT_EQ(TAVRIN_SetConnectTime(1, 1), TAVRIN_TRUE);
        ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CCallbacks::exception, &m_oCallbacks), TAVRIN_TRUE);
    }
    void TearDown() override
    {
        {
            const CWatchdog watchdog(60s, "TAVRIN_Cleanup after the storm");
            EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        }
        ns_OstrelDEV::CKeepAlivePool::setTick(1000ms);
    }

    void* login(CRevivingCamera& camera)
    {
        tagTAVRINDeviceInfo stInfo{};
        return TAVRIN_Login("127.0.0.1", static_cast<int16_t>(camera.port()), camera.config().user.c_str(),
                            camera.config().password.c_str(), &stInfo);
    }

    /** Runs `body(thread index, random generator)` on each of `iThreads` threads until `duration` has passed, and
     *  on, for at most a minute more, until `enough()`: a loaded machine gets through less in the same time. */
    template <typename Body>
    void storm(int iThreads, std::chrono::milliseconds duration, Body body, const std::function<bool()>& enough = {})
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        const auto limit = end + 60s;
        std::vector<std::thread> vecThreads;
        for (int i = 0; i < iThreads; ++i)
            vecThreads.emplace_back([&, i] {
                std::mt19937 random(static_cast<unsigned>(1000 + i));
                for (;;) {
                    const auto now = std::chrono::steady_clock::now();
                    if (now >= limit || (now >= end && (!enough || enough())))
                        break;
                    body(i, random);
                }
            });
        const CWatchdog watchdog(duration + 120s, "the threads of the storm");
        for (std::thread& thread : vecThreads)
            thread.join();
    }

    /** Kills a random camera every so often and brings it back on its port, until `bStop`. */
    static void killAndRevive(std::vector<std::unique_ptr<CRevivingCamera>>& vecCameras, const std::atomic<bool>& bStop,
                              std::atomic<int>& iDeaths)
    {
        std::mt19937 random(7);
        while (!bStop) {
            CRevivingCamera& camera = *vecCameras[random() % vecCameras.size()];
            camera.kill();
            ++iDeaths;
            std::this_thread::sleep_for(250ms);
            EXPECT_TRUE(camera.revive()) << "port " << camera.port() << " stayed taken";
            std::this_thread::sleep_for(100ms);
        }
    }

    CCallbacks m_oCallbacks;
};

TEST_F(Concurrency, LoginsFindsAndCallbacksWhileDevicesDieAndReturn)
{
    std::vector<std::unique_ptr<CRevivingCamera>> vecCameras;
    for (int i = 0; i < kCameras; ++i) {
        vecCameras.push_back(std::make_unique<CRevivingCamera>(searchableCamera()));
        ASSERT_NE(vecCameras.back()->port(), 0);
    }
    std::atomic<void*> apvHandles[kCameras] = {};
    std::atomic<bool> bStop{false};
    std::atomic<int> iDeaths{0};
    std::atomic<int> iLogins{0};
    std::atomic<int> iFound{0};
    std::atomic<int> iPushed{0};

    std::thread oKiller([&] { killAndRevive(vecCameras, bStop, iDeaths); });
    std::thread oPusher([&] {
        for (bool bState = true; !bStop; bState = !bState) {
            for (auto& pCamera : vecCameras)
                iPushed += pCamera->pushMotion(bState);
            std::this_thread::sleep_for(10ms);
        }
    });

    const tagTAVRINSubscribeInfo stSubscribe{1, {}};
    storm(kWorkers, 4s, [&](int, std::mt19937& random) {
        const int iCamera = static_cast<int>(random() % kCameras);
        void* pvHandle = apvHandles[iCamera].load();
        switch (random() % 8) {
        case 0:
        case 1:
            if (void* pvNew = login(*vecCameras[iCamera])) {
                apvHandles[iCamera] = pvNew;
                ++iLogins;
            }
            break;
        case 2:
            TAVRIN_Logout(pvHandle);
            break;
        case 3:
            TAVRIN_SetAlarmCallBack(pvHandle, &CCallbacks::alarm, &m_oCallbacks);
            break;
        case 4:
            TAVRIN_SetAlarmCallBackV2(pvHandle, &CCallbacks::alarmV2, &stSubscribe, &m_oCallbacks);
            break;
        case 5: {
            tagTAVRINFindCond stCond{};
            stCond.dwChannelID = 1;
            stCond.beginTime = kDay;
            stCond.endTime = kDay + 86400;
            if (void* pvFind = TAVRIN_FindFile(pvHandle, &stCond)) {
                tagTAVRINFindData stData{};
                while (TAVRIN_FindNextFile(pvFind, &stData) == TAVRIN_TRUE)
                    iFound += std::string(stData.szFileName) == "Rec_A";
                EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);
            }
            break;
        }
        case 6:
            // Registered again and again while the keep-alive threads report through it.
            TAVRIN_SetExceptionCallBack(&CCallbacks::exception, &m_oCallbacks);
            break;
        default: {
            tagTAVRINDeviceInfo stInfo{};
            TAVRIN_GetDeviceInfo(pvHandle, &stInfo);
            break;
        }
        }
    });
    bStop = true;
    oKiller.join();
    oPusher.join();

    // At last one camera dies under a session for certain: the keep-alive reports it, and the exception callback
    // logs out from inside.
    m_oCallbacks.bAlarmsQuiet = true;
    ASSERT_TRUE(vecCameras[0]->revive());
    void* pvDoomed = nullptr;
    for (int iTry = 0; iTry < 50 && !pvDoomed; ++iTry)
        pvDoomed = login(*vecCameras[0]);
    ASSERT_NE(pvDoomed, nullptr) << TAVRIN_GetLastError();
    const int iLogoutsBefore = m_oCallbacks.iLogoutsInException;
    const int iExceptionsBefore = m_oCallbacks.iExceptions;
    const std::size_t nQueuedBefore = ns_OstrelDEV::CExceptionReportThread::current()->queue().pending();
    vecCameras[0]->kill();
    const auto death = std::chrono::steady_clock::now();
    const auto limit = death + 20s;
    while (m_oCallbacks.iLogoutsInException == iLogoutsBefore && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(5ms);
    const long long llReportMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - death).count();
    EXPECT_GT(m_oCallbacks.iLogoutsInException, iLogoutsBefore)
        << "no exception came for the dead camera: " << iExceptionsBefore << " exceptions and " << nQueuedBefore
        << " queued before its death, " << m_oCallbacks.iExceptions << " and "
        << ns_OstrelDEV::CExceptionReportThread::current()->queue().pending() << " after";

    std::printf("%d deaths, %d logins, %d recordings found, %d alarms pushed, %d delivered, %d logouts and %d "
                "cancellations in the alarm callback, %d exceptions, %d logouts in the exception callback, the last "
                "death reported after %lld ms\n",
                iDeaths.load(), iLogins.load(), iFound.load(), iPushed.load(), m_oCallbacks.iAlarms.load(),
                m_oCallbacks.iLogoutsInAlarm.load(), m_oCallbacks.iUnsubscribesInAlarm.load(),
                m_oCallbacks.iExceptions.load(), m_oCallbacks.iLogoutsInException.load(), llReportMs);
    // The storm went through the paths that it is meant to try.
    EXPECT_GT(iDeaths, 2);
    EXPECT_GT(iLogins, 10);
    EXPECT_GT(iFound, 0);
    EXPECT_GT(iPushed, 0);
    EXPECT_GT(m_oCallbacks.iAlarms, 0);
    EXPECT_GT(m_oCallbacks.iLogoutsInAlarm + m_oCallbacks.iUnsubscribesInAlarm, 0);

    // Afterwards every camera still logs in, is found and answers, as on a fresh start; late alarms and exceptions of
    // the storm must not end these sessions.
    m_oCallbacks.bQuiet = true;
    for (auto& pCamera : vecCameras) {
        void* pvHandle = nullptr;
        ASSERT_TRUE(pCamera->revive());
        for (int iTry = 0; iTry < 50 && !pvHandle; ++iTry)
            pvHandle = login(*pCamera);
        ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
        tagTAVRINDeviceInfo stInfo{};
        EXPECT_EQ(TAVRIN_GetDeviceInfo(pvHandle, &stInfo), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
    }
}

// Plays and stops while the streams drop and the camera restarts; the data and alarm callbacks stop and log out
// from inside.
using ConcurrencyPlay = Concurrency;

/** The pause before a thread's next blow (a drop, a death, a logout): it doubles, up to a few seconds, while no play
 *  has come through since the last blow, so that a loaded machine, on which a play takes longer than the usual pause,
 *  still gets plays in between. One per thread. */
class CBackOff {
public:
    CBackOff(std::chrono::milliseconds base, const std::atomic<int>& iPlays)
        : m_base(base), m_pause(base), m_iPlays(iPlays)
    {
    }
    std::chrono::milliseconds next()
    {
        const int iPlays = m_iPlays;
        m_pause = iPlays == m_iSeen ? std::min(m_pause * 2, std::chrono::milliseconds(4s)) : m_base;
        m_iSeen = iPlays;
        return m_pause;
    }

private:
    const std::chrono::milliseconds m_base;
    std::chrono::milliseconds m_pause;
    const std::atomic<int>& m_iPlays;
    int m_iSeen = 0;
};

TEST_F(ConcurrencyPlay, PlaysAndStopsWhileStreamsDropAndCallbacksStop)
{
    sim::RtspServer oRtsp;
    oRtsp.mount("/Profile_1", sim::RtspServer::launch("h264", "", 10));
    oRtsp.mount("/Profile_2", sim::RtspServer::launch("h264", "", 10));
    std::vector<std::unique_ptr<CRevivingCamera>> vecCameras;
    vecCameras.push_back(std::make_unique<CRevivingCamera>(searchableCamera(static_cast<std::uint16_t>(oRtsp.port()))));
    CRevivingCamera& camera = *vecCameras[0];
    std::atomic<void*> pvHandle{login(camera)};
    ASSERT_NE(pvHandle.load(), nullptr) << TAVRIN_GetLastError();
    std::atomic<bool> bStop{false};
    std::atomic<int> iDeaths{0};
    std::atomic<int> iPlays{0};

    std::thread oKiller([&] {
        std::mt19937 random(11);
        CBackOff backOff(300ms, iPlays);
        while (!bStop) {
            std::this_thread::sleep_for(backOff.next());
            if (random() % 3 == 0) {
                camera.kill();
                ++iDeaths;
                std::this_thread::sleep_for(100ms);
                EXPECT_TRUE(camera.revive());
            } else {
                oRtsp.dropClients();
            }
        }
    });

    CBackOff aLoggers[] = {{200ms, iPlays}, {200ms, iPlays}};
    const auto enough = [&] { return iPlays > 0 && m_oCallbacks.iData > 0 && m_oCallbacks.iStopsInData > 0; };
    const auto play = [&](int iThread, std::mt19937& random) {
        if (iThread >= 6) {
            // Two threads log in again and out now and then, and set the alarm callback on the new session.
            std::this_thread::sleep_for(aLoggers[iThread - 6].next() + std::chrono::milliseconds(random() % 400));
            if (random() % 2) {
                TAVRIN_Logout(pvHandle.load());
            } else if (void* pvNew = login(camera)) {
                pvHandle = pvNew;
                TAVRIN_SetAlarmCallBack(pvNew, &CCallbacks::alarm, &m_oCallbacks);
            }
            return;
        }
        tagTAVRINPreviewInfo stInfo{};
        stInfo.dwChannelID = 1;
        stInfo.dwStreamType = static_cast<int32_t>(random() % 2);
        stInfo.dwLinkMode = 1;
        stInfo.dwStreamMode = 2;
        void* pvPlay = TAVRIN_RealPlay(pvHandle.load(), &stInfo, &CCallbacks::data, &m_oCallbacks);
        if (!pvPlay)
            return;
        ++iPlays;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
        TAVRIN_StopRealPlay(pvPlay);
    };
    storm(kWorkers, 5s, play, enough);
    bStop = true;
    oKiller.join();

    std::printf("%d deaths, %d plays, %d data callbacks, %d stops in the data callback, %d alarms, %d logouts in "
                "the alarm callback\n",
                iDeaths.load(), iPlays.load(), m_oCallbacks.iData.load(), m_oCallbacks.iStopsInData.load(),
                m_oCallbacks.iAlarms.load(), m_oCallbacks.iLogoutsInAlarm.load());
    // The storm goes on until these came through, whatever the machine's load.
    EXPECT_GT(iPlays, 0);
    EXPECT_GT(m_oCallbacks.iData, 0);
    EXPECT_GT(m_oCallbacks.iStopsInData, 0);

    // Afterwards the library still plays: from a fresh server, as the simulated one may not have recovered from the
    // drops itself.
    m_oCallbacks.bQuiet = true;
    sim::RtspServer oFresh;
    oFresh.mount("/Profile_1", sim::RtspServer::launch("h264", "", 10));
    CRevivingCamera fresh(searchableCamera(static_cast<std::uint16_t>(oFresh.port())));
    void* pvLast = login(fresh);
    ASSERT_NE(pvLast, nullptr) << TAVRIN_GetLastError();
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwLinkMode = 1;
    stInfo.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(pvLast, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
}

// Voice talks and playbacks open while another thread logs the device out and in again: an open that the logout
// meets is refused or its session closed, never freed under the open, and every handle given stops or is gone.
TEST_F(ConcurrencyPlay, VoiceAndPlaybackOpensWhileTheDeviceLogsOut)
{
    sim::RtspServer oRtsp;
    oRtsp.mountWithVoice("/Profile_1", sim::RtspServer::launch("h264", "pcmu", 10));
    const std::string strUrl = oRtsp.url("/Profile_1");
    CRevivingCamera camera(searchableCamera(static_cast<std::uint16_t>(oRtsp.port())));
    std::atomic<void*> pvHandle{login(camera)};
    ASSERT_NE(pvHandle.load(), nullptr) << TAVRIN_GetLastError();
    std::atomic<int> iOpened{0};
    std::atomic<int> iRefused{0};
    // The handles whose stop failed, the logout having closed them first. The last error is the process's, which the
    // other threads' refused opens overwrite meanwhile: what such a stop says is asked again once the storm is over.
    std::mutex oFailedMutex;
    std::vector<std::pair<void*, bool>> vecFailedStops;

    storm(5, 4s, [&](int iThread, std::mt19937& random) {
        if (iThread == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 500));
            TAVRIN_Logout(pvHandle.load());
            if (void* pvNew = login(camera))
                pvHandle = pvNew;
            return;
        }
        const bool bVoice = iThread % 2 != 0;
        tagTAVRINPlayBackCond stCond{};
        stCond.linkMode = 1;
        void* pvPlay = bVoice ? TAVRIN_StartVoiceCom(pvHandle.load(), 1, nullptr, nullptr)
                              : TAVRIN_PlayBackByUrl(pvHandle.load(), strUrl.c_str(), &stCond);
        if (!pvPlay) {
            ++iRefused;
            return;
        }
        ++iOpened;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
        if ((bVoice ? TAVRIN_StopVoiceCom(pvPlay) : TAVRIN_StopPlayBack(pvPlay)) != TAVRIN_TRUE) {
            std::lock_guard<std::mutex> guard(oFailedMutex);
            vecFailedStops.emplace_back(pvPlay, bVoice);
        }
    });
    for (const auto& failed : vecFailedStops) {
        EXPECT_EQ(failed.second ? TAVRIN_StopVoiceCom(failed.first) : TAVRIN_StopPlayBack(failed.first), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    }

    // How many opens get through between the logouts depends on the machine's load (under a loaded sanitizer build
    // none may); the opens that the logouts meet are what the test is for.
    std::printf("%d opened, %d refused\n", iOpened.load(), iRefused.load());
    EXPECT_GT(iRefused, 0);
}

} // namespace
