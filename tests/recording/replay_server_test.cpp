// Playbacks through the exported functions against replay servers that answer as independent ones do: speeds that
// they grant in their own way, sessions that they forget, jumps while paused or recorded, and what the statistics
// say meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/onvif_device.h"
#include "support/hostile_rtsp.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;
using test_support::HostileRtspServer;
using test_support::waitFor;

constexpr int kRequestSeconds = 5;
constexpr long long kBegin = 1796083260; // 2026-12-01 00:01:00 UTC
constexpr long long kEnd = kBegin + 60;
constexpr int32_t kNormalSpeed = 9;
constexpr int32_t kDoubleSpeed = 10;

std::mutex g_oAlarmMutex;
std::vector<int32_t> g_vecAlarms;

// A camera logged in through the library whose recordings come from a hostile server that the test configures.
class ReplayServer : public testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(g_oAlarmMutex);
            g_vecAlarms.clear();
        }
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        tagTAVRINRevTimeout stTimeout{};
        stTimeout.dwRevTimeOut = kRequestSeconds;
        stTimeout.dwFileReportTimeOut = 60;
        ASSERT_EQ(TAVRIN_SetRevTimeOut(&stTimeout), TAVRIN_TRUE);
    }
    void TearDown() override
    {
        if (m_pvPlay)
            TAVRIN_StopPlayBack(m_pvPlay);
        if (m_pvUser) {
            EXPECT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
        }
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        m_pCamera.reset();
        m_pServer.reset();
    }

    // The server with `options`, a camera that names it, logged in, and its recording played back.
    void* playback(const HostileRtspServer::Options& options, int32_t iLinkMode = 1)
    {
        m_pServer = std::make_unique<HostileRtspServer>(options);
        EXPECT_TRUE(m_pServer->running());
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.user = options.strUser;
        stConfig.password = options.strPassword;
        stConfig.rtspPort = static_cast<std::uint16_t>(m_pServer->port());
        m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
        tagTAVRINDeviceInfo stDevice{};
        m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), options.strUser.c_str(),
                                options.strPassword.c_str(), &stDevice);
        EXPECT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
        if (!m_pvUser)
            return nullptr;
        EXPECT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, &ReplayServer::onAlarm, nullptr), TAVRIN_TRUE);
        tagTAVRINPlayBackCond stCond{};
        stCond.channelID = 1;
        stCond.beginTime = kBegin;
        stCond.endTime = kEnd;
        stCond.linkMode = iLinkMode;
        m_pvPlay = TAVRIN_PlayBackByUrl(m_pvUser, m_pServer->url().c_str(), &stCond);
        EXPECT_NE(m_pvPlay, nullptr) << TAVRIN_GetLastError();
        if (m_pvPlay) {
            EXPECT_EQ(TAVRIN_SetPlayDataCallBack(m_pvPlay, &ReplayServer::onPacket, 1, this), TAVRIN_TRUE);
        }
        return m_pvPlay;
    }

    // The packets that the server sends a second, over two seconds.
    double serverPace()
    {
        const long lBefore = m_pServer->packetsSent();
        const auto started = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(2s);
        return (m_pServer->packetsSent() - lBefore) /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    bool packetsFlow()
    {
        const long lBefore = m_iPackets;
        return waitFor([&] { return m_iPackets > lBefore + 5; }, 2s);
    }

    int32_t control(int32_t iCode, void* pvBuffer = nullptr)
    {
        return TAVRIN_PlayBackControl(m_pvPlay, iCode, pvBuffer);
    }
    uint32_t position()
    {
        uint32_t uiTime = 0;
        EXPECT_EQ(control(TAVRIN_PLAY_CTRL_GETPLAYTIME, &uiTime), TAVRIN_TRUE);
        return uiTime;
    }
    int32_t speed()
    {
        int32_t iSpeed = 0;
        EXPECT_EQ(control(TAVRIN_PLAY_CTRL_GETPLAYSPEED, &iSpeed), TAVRIN_TRUE);
        return iSpeed;
    }
    int32_t setSpeed(int32_t iSpeed) { return control(TAVRIN_PLAY_CTRL_SETPLAYSPEED, &iSpeed); }
    int32_t jump(long long llTime)
    {
        int32_t iTime = static_cast<int32_t>(llTime);
        return control(TAVRIN_PLAY_CTRL_SETPLAYTIME, &iTime);
    }

    static std::vector<int32_t> alarms()
    {
        std::lock_guard<std::mutex> guard(g_oAlarmMutex);
        return g_vecAlarms;
    }
    static bool alarmed(int32_t iType)
    {
        for (const int32_t iAlarm : alarms())
            if (iAlarm == iType)
                return true;
        return false;
    }

    static void onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
    {
        std::lock_guard<std::mutex> guard(g_oAlarmMutex);
        g_vecAlarms.push_back(stInfo.dwAlarmType);
    }
    static void onPacket(void*, const uint8_t*, int32_t, int32_t, void* pvUser)
    {
        ++static_cast<ReplayServer*>(pvUser)->m_iPackets;
    }

    std::unique_ptr<HostileRtspServer> m_pServer;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;
    void* m_pvPlay = nullptr;
    std::atomic<long> m_iPackets{0};
};

// A server that answers Scale 2 with "Scale: 1.000" and "Speed: 2.000" delivers twice as fast. The speed fails, and
// the PLAY that puts the session back names normal speed, so that the server delivers at its old pace again and the
// speed read back is what the server plays at.
TEST_F(ReplayServer, ASpeedRefusedLeavesTheServerAtTheSpeedBefore)
{
    HostileRtspServer::Options options;
    options.bUngrantedScale = true;
    ASSERT_NE(playback(options), nullptr);
    ASSERT_TRUE(packetsFlow());
    const double dBefore = serverPace();
    EXPECT_EQ(setSpeed(kDoubleSpeed), TAVRIN_FALSE) << "answered Scale 1.000 with Speed 2.000";
    EXPECT_EQ(speed(), kNormalSpeed);
    const double dAfter = serverPace();
    RecordProperty("packets a second before", std::to_string(dBefore));
    RecordProperty("packets a second after", std::to_string(dAfter));
    EXPECT_LT(dAfter, 1.5 * dBefore) << "the server still plays at the speed refused";
    const std::vector<HostileRtspServer::Request> plays = m_pServer->requests("PLAY");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(std::atof(plays[2].header("Scale").c_str()), 1.0) << "the PLAY that undoes the speed names none";
    EXPECT_EQ(std::atof(plays[2].header("Speed").c_str()), 1.0);
    // Normal speed asked again: the server plays at it already, and a PLAY that goes names it.
    EXPECT_EQ(setSpeed(kNormalSpeed), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::vector<HostileRtspServer::Request> later = m_pServer->requests("PLAY");
    for (std::size_t i = 1; i < later.size(); ++i)
        EXPECT_TRUE(later[i].has("Scale")) << "PLAY " << i << " after a change of speed names no speed";
}

// An answer without Scale plays at normal speed (RFC 2326 12.34): another speed asked for is not granted.
TEST_F(ReplayServer, ASpeedAnsweredWithoutScaleIsNotGranted)
{
    HostileRtspServer::Options options;
    options.bScaleUnanswered = true;
    ASSERT_NE(playback(options), nullptr);
    ASSERT_TRUE(packetsFlow());
    EXPECT_EQ(setSpeed(kDoubleSpeed), TAVRIN_FALSE) << "a PLAY answered without Scale";
    EXPECT_EQ(speed(), kNormalSpeed);
    EXPECT_TRUE(packetsFlow());
}

// A server that forgot the session answers its keep-alive with 454 (RFC 2326 11.3.6): the session is gone, and is
// reported lost at once, not kept alive by other means until its silence is reported as no data.
TEST_F(ReplayServer, AKeepAliveAnswered454IsASessionLost)
{
    HostileRtspServer::Options options;
    options.uiTimeout = 4; // the keep-alive goes after half of it
    options.uiForgetAfterFrames = 25;
    ASSERT_NE(playback(options), nullptr);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitFor([] { return alarmed(200); }, 8s)) << "the session that the server forgot was not reported lost";
    RecordProperty("seconds to the loss",
                   std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    EXPECT_FALSE(alarmed(202)) << "reported as a stream without data";
    bool bRefused = false;
    for (const HostileRtspServer::Request& request : m_pServer->requests()) {
        EXPECT_FALSE(bRefused && request.strMethod == "OPTIONS") << "kept alive by OPTIONS after the 454";
        bRefused = bRefused || request.iStatus == 454;
    }
    EXPECT_TRUE(bRefused);
    EXPECT_EQ(setSpeed(kDoubleSpeed), TAVRIN_FALSE) << "a control of a session that is gone";
}

} // namespace
