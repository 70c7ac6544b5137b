// Playbacks through the exported functions against replay servers that answer as independent ones do: speeds that
// they grant in their own way, sessions that they forget, jumps while paused or recorded, and what the statistics
// say meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/onvif_device.h"
#include "support/frame_count.h"
#include "support/hostile_camera.h"
#include "support/hostile_rtsp.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;
using test_support::HostileRtspServer;
using test_support::waitFor;

// A camera logged in through the library whose recordings come from a hostile server that the test configures.
class ReplayServer : public test_support::HostileCamera {
protected:
    // The server with `options`, a camera that names it, logged in, and its recording played back.
    void* playback(const HostileRtspServer::Options& options, int32_t iLinkMode = 1, bool bByClock = true)
    {
        start(options);
        if (HasFatalFailure())
            return nullptr;
        void* pvPlay = HostileCamera::playback(iLinkMode, bByClock);
        EXPECT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        return pvPlay;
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

    int32_t control(int32_t iCode, void* pvBuffer = nullptr)
    {
        return TAVRIN_PlayBackControl(m_pvPlay, iCode, pvBuffer);
    }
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

// A playback recorded into a file while it jumps back and forth, over either transport: the recording goes on across
// each new range, no failure is reported, and its stop leaves a whole file.
TEST_F(ReplayServer, APlaybackRecordedAcrossJumpsKeepsItsRecording)
{
    for (const int32_t iLinkMode : {1, 0}) {
        SCOPED_TRACE(iLinkMode == 1 ? "interleaved" : "UDP");
        HostileRtspServer::Options options;
        options.eClock = HostileRtspServer::StreamClock::Reports;
        options.bRangeStartsAnew = true;
        options.bRtpInfoOnce = true;
        ASSERT_NE(playback(options, iLinkMode), nullptr);
        ASSERT_TRUE(packetsFlow());
        const std::string strPath = "recorded-across-jumps.mp4";
        std::filesystem::remove(strPath);
        ASSERT_EQ(TAVRIN_SaveRealData(m_pvPlay, strPath.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
        const auto started = std::chrono::steady_clock::now();
        for (const long long llTo : {kBegin + 30, kBegin + 5, kBegin + 45, kBegin + 2, kBegin + 20, kBegin + 10}) {
            ASSERT_TRUE(packetsFlow());
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(jump(llTo), TAVRIN_TRUE) << TAVRIN_GetLastError();
        }
        ASSERT_TRUE(packetsFlow());
        std::this_thread::sleep_for(500ms);
        EXPECT_FALSE(alarmed(1809)) << "the recording failed at a jump";
        EXPECT_EQ(TAVRIN_StopSaveRealData(m_pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
        const double dRecorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double dDuration = std::atof(
            test_support::run("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + strPath + "'").c_str());
        RecordProperty(iLinkMode == 1 ? "duration, interleaved" : "duration, UDP", std::to_string(dDuration));
        EXPECT_GT(dDuration, 1.0) << "the file lacks the seconds recorded";
        EXPECT_LT(dDuration, dRecorded + 0.5) << "the file's timeline jumps with the stream's";
        std::filesystem::remove(strPath);
        EXPECT_EQ(TAVRIN_StopPlayBack(m_pvPlay), TAVRIN_TRUE);
        m_pvPlay = nullptr;
        EXPECT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
        m_pvUser = nullptr;
    }
}

// The statistics say what the stream does. Over TCP nothing can be lost: each jump's new numbering counts no packet
// lost. The frame rate falls to 0 once no frames come, paused or with the server gone, and comes back with them.
TEST_F(ReplayServer, TheStatisticsFollowTheStream)
{
    HostileRtspServer::Options options;
    options.bLateFramesAtJump = true;
    ASSERT_NE(playback(options), nullptr);
    const auto frameRate = [this] {
        int32_t iRate = -1;
        EXPECT_EQ(TAVRIN_GetFrameRate(m_pvPlay, &iRate), TAVRIN_TRUE) << TAVRIN_GetLastError();
        return iRate;
    };
    EXPECT_TRUE(waitFor([&] { return frameRate() >= 20; }, 5s)) << frameRate();
    for (const long long llTo : {kBegin + 30, kBegin + 5, kBegin + 45, kBegin + 2, kBegin + 20}) {
        ASSERT_EQ(jump(llTo), TAVRIN_TRUE) << TAVRIN_GetLastError();
        ASSERT_TRUE(packetsFlow());
    }
    unsigned long uiReceived = 0;
    unsigned long uiLost = 0;
    ASSERT_EQ(TAVRIN_GetLostPacketRate(m_pvPlay, &uiReceived, &uiLost), TAVRIN_TRUE) << TAVRIN_GetLastError();
    RecordProperty("lost of received", std::to_string(uiLost) + " of " + std::to_string(uiReceived));
    EXPECT_GT(uiReceived, 0ul);
    EXPECT_EQ(uiLost, 0ul) << "packets counted lost inside the RTSP connection";

    ASSERT_EQ(control(TAVRIN_PLAY_CTRL_PAUSE), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(waitFor([&] { return frameRate() == 0; }, 4s)) << "paused at " << frameRate() << " frames a second";
    ASSERT_EQ(control(TAVRIN_PLAY_CTRL_RESUME), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(waitFor([&] { return frameRate() >= 20; }, 5s)) << frameRate();
    m_pServer.reset();
    EXPECT_TRUE(waitFor([&] { return frameRate() == 0; }, 4s))
        << "the server gone, at " << frameRate() << " frames a second";
}

// A jump while paused is a PLAY with a range from paused (RFC 2326 10.5): it returns once the server has answered
// it, the session stays paused at the new range's start, and a resume plays on from there.
TEST_F(ReplayServer, AJumpWhilePausedIsAnsweredAndStaysPaused)
{
    ASSERT_NE(playback(HostileRtspServer::Options()), nullptr);
    ASSERT_TRUE(packetsFlow());
    ASSERT_EQ(control(TAVRIN_PLAY_CTRL_PAUSE), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(jump(kBegin + 30), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::vector<HostileRtspServer::Request> plays = m_pServer->requests("PLAY");
    ASSERT_EQ(plays.size(), 2u) << "the jump went to no server";
    EXPECT_EQ(plays[1].header("Range").compare(0, 23, "clock=20261201T000130Z-"), 0) << plays[1].header("Range");
    EXPECT_EQ(plays[1].iStatus, 200);
    const std::vector<HostileRtspServer::Request> pauses = m_pServer->requests("PAUSE");
    ASSERT_EQ(pauses.size(), 2u) << "the session plays after a jump while paused";
    EXPECT_EQ(pauses[1].iStatus, 200);
    EXPECT_GE(position(), kBegin + 30);
    EXPECT_LE(position(), kBegin + 31);
    ASSERT_EQ(control(TAVRIN_PLAY_CTRL_RESUME), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(packetsFlow());
    EXPECT_TRUE(waitFor([&] { return position() >= kBegin + 31; }, 3s)) << position();
}

// A server of stored media answers a jump with the range that it plays, from the key frame before the time asked
// (RFC 2326 12.29): the position is where the answer says the stream starts, not the time asked for.
TEST_F(ReplayServer, ThePositionAfterAJumpIsTheNptRangeThatTheServerAnswered)
{
    HostileRtspServer::Options options;
    options.uiNptKeyFrameSeconds = 4;
    ASSERT_NE(playback(options, 1, false), nullptr);
    ASSERT_TRUE(packetsFlow());
    for (const auto& jumpTo : {std::make_pair(10, 8u), std::make_pair(23, 20u), std::make_pair(3, 0u)}) {
        ASSERT_EQ(jump(jumpTo.first), TAVRIN_TRUE) << TAVRIN_GetLastError();
        const std::vector<HostileRtspServer::Request> plays = m_pServer->requests("PLAY");
        EXPECT_EQ(plays.back().header("Range"), "npt=" + std::to_string(jumpTo.first) + "-");
        const uint32_t uiAt = position();
        EXPECT_GE(uiAt, jumpTo.second) << "a jump to " << jumpTo.first;
        EXPECT_LE(uiAt, jumpTo.second + 1) << "a jump to " << jumpTo.first << ": the time asked, not the one answered";
        ASSERT_TRUE(packetsFlow());
    }
}

// A replay server that counts its recording from 1900 answers the range asked with one of its own clock. The position
// is its clock, in seconds since 1900 (a count of seconds since 1970 has no room for it), a resume asks for the
// server's clock from there, and the end of its range is the playback's end (201), not a connection lost.
TEST_F(ReplayServer, AReplayClockOf1900IsReadAndItsEndIsTheEnd)
{
    HostileRtspServer::Options options;
    options.bClockFrom1900 = true;
    options.uiRecordingSeconds = 3;
    ASSERT_NE(playback(options), nullptr);
    ASSERT_TRUE(packetsFlow());
    EXPECT_GE(position(), 59u);
    EXPECT_LE(position(), 62u);
    ASSERT_EQ(control(TAVRIN_PLAY_CTRL_PAUSE), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(control(TAVRIN_PLAY_CTRL_RESUME), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::vector<HostileRtspServer::Request> plays = m_pServer->requests("PLAY");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].header("Range").compare(0, 17, "clock=19000101T00"), 0) << plays[1].header("Range");
    EXPECT_EQ(plays[1].header("Range").substr(22), "-19000101T000102Z") << plays[1].header("Range");
    ASSERT_TRUE(waitFor([] { return !alarmTypes().empty(); }, 6s)) << "the range's end was not reported";
    EXPECT_EQ(alarmTypes(), std::vector<int32_t>{201});
}

} // namespace
