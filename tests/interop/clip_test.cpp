// Playback of a standard server's clip on demand through the exported functions: an address without a clock range
// is controlled in npt and Scale, as RTSP says of a stored clip, and a control that the server refuses fails.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "interop/stream_fixture.h"
#include "support/frame_count.h"

namespace {

using namespace interop_test;
using namespace std::chrono_literals;
using test_support::waitFor;

class StandardClip : public StandardStreams {
protected:
    void SetUp() override
    {
        StandardStreams::SetUp();
        g_iFrames = 0;
    }

    // The clip by its address, with no range: the server's own npt is all that the session has.
    void* playClip()
    {
        tagTAVRINPlayBackCond stCond{};
        stCond.channelID = 1;
        stCond.linkMode = 1;
        void* pvPlay = TAVRIN_PlayBackByUrl(m_pvUser, m_pRtsp->url("/clip").c_str(), &stCond);
        EXPECT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        if (pvPlay) {
            EXPECT_EQ(TAVRIN_SetPlayParseCB(pvPlay, countFrame, 1, nullptr), TAVRIN_TRUE);
        }
        return pvPlay;
    }

    // Whether frames come again: `iCount` more than have come so far.
    static bool framesGoOn(int iCount = 10, std::chrono::milliseconds limit = 10s)
    {
        const int iSoFar = g_iFrames;
        return waitFor([&] { return g_iFrames > iSoFar + iCount; }, limit);
    }

    // Pauses, and sees the stream stop: what was under way may still come, not a second of frames.
    static void pause(void* pvPlay)
    {
        ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        EXPECT_FALSE(framesGoOn(12, 1500ms));
    }

    static void countFrame(void*, const tagTAVRINParseVideoData*, void*) { ++g_iFrames; }
    static std::atomic<int> g_iFrames;
};

std::atomic<int> StandardClip::g_iFrames{0};

using test_support::frameCount;

TEST_F(StandardClip, ResumeSeekAndSpeedOfAnAddressWithoutAClockRangeSpeakNptAndScale)
{
    void* pvPlay = playClip();
    ASSERT_NE(pvPlay, nullptr);
    ASSERT_TRUE(framesGoOn());
    EXPECT_EQ(lastPlay().range, "");

    // A resume goes on from where the clip paused: a PLAY without a range.
    pause(pvPlay);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(lastPlay().range, "");
    EXPECT_EQ(lastPlay().status, 200);
    EXPECT_TRUE(framesGoOn());

    // A speed changes the Scale from where the clip is.
    int32_t dwSpeed = 10;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(lastPlay().range, "");
    EXPECT_EQ(lastPlay().scale, "2.00");
    EXPECT_EQ(lastPlay().status, 200);
    int32_t dwRead = 0;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwRead), TAVRIN_TRUE);
    EXPECT_EQ(dwRead, 10);
    EXPECT_TRUE(framesGoOn());

    // A jump is to a time of the clip, counted from its start.
    int32_t dwSeek = 1;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(lastPlay().range, "npt=1-");
    EXPECT_EQ(lastPlay().status, 200);
    EXPECT_TRUE(framesGoOn());
    uint32_t udwTime = 0;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE);
    EXPECT_GE(udwTime, 1u);
    EXPECT_LE(udwTime, 9u);
    for (const auto& stPlay : m_pRtsp->plays())
        EXPECT_EQ(stPlay.status, 200) << stPlay.range;
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

TEST_F(StandardClip, ARecordingGoesOnThroughAResume)
{
    void* pvPlay = playClip();
    ASSERT_NE(pvPlay, nullptr);
    ASSERT_TRUE(framesGoOn());
    const std::string strPath = (s_oClip.dir / "through-a-resume.mp4").string();
    ASSERT_EQ(TAVRIN_SaveRealData(pvPlay, strPath.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // The recording starts at the next key frame, at most a second on: some frames of before the pause are in it.
    ASSERT_TRUE(framesGoOn(40));
    pause(pvPlay);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(lastPlay().range, "");
    EXPECT_EQ(lastPlay().status, 200);
    const int iResumed = g_iFrames;
    ASSERT_TRUE(framesGoOn(30));
    const int iAfter = g_iFrames - iResumed;
    EXPECT_EQ(TAVRIN_StopSaveRealData(pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_GE(frameCount(strPath), iAfter + 10) << "the file holds what came before the pause and after the resume";
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

TEST_F(StandardClip, ARefusedJumpFailsAndTheClipPlaysOnFromWhereItWas)
{
    void* pvPlay = playClip();
    ASSERT_NE(pvPlay, nullptr);
    ASSERT_TRUE(framesGoOn());
    // The clip is ten seconds long: the server refuses a range that starts past its end.
    int32_t dwSeek = 100;
    EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    const auto vecPlays = m_pRtsp->plays();
    ASSERT_GE(vecPlays.size(), 2u);
    EXPECT_EQ(vecPlays[vecPlays.size() - 2].range, "npt=100-");
    EXPECT_EQ(vecPlays[vecPlays.size() - 2].status, 457);
    // It plays on from where the clip paused, with a PLAY of no range.
    EXPECT_EQ(lastPlay().range, "");
    EXPECT_EQ(lastPlay().status, 200);
    EXPECT_TRUE(framesGoOn());
    uint32_t udwTime = 0;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE);
    EXPECT_LE(udwTime, 10u);
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

// After a jump the position is the clip's own time, and a speed from there (a PLAY of no range) carries it on at the
// Scale that the server answered: 150 frames of the clip at twice the speed are six seconds of it.
TEST_F(StandardClip, ThePositionGoesOnAtTheSpeedThatTheServerPlays)
{
    void* pvPlay = playClip();
    ASSERT_NE(pvPlay, nullptr);
    ASSERT_TRUE(framesGoOn());
    uint32_t udwTime = 0;
    auto position = [&] {
        EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE);
        return udwTime;
    };
    int32_t dwSeek = 1;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_TRUE(framesGoOn(5));
    int32_t dwSpeed = 10;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    const uint32_t udwFrom = position();
    ASSERT_TRUE(framesGoOn(150));
    EXPECT_GE(position(), udwFrom + 5);
    EXPECT_LE(udwTime, udwFrom + 7);
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

// A server that plays at normal speed only answers each Scale with the one it plays at, 1 (RFC 2326 12.34): a speed
// that it does not give fails, forwards and backwards, and the clip plays on at the speed it had.
TEST_F(StandardClip, ASpeedThatTheServerAnswersWithAnotherFailsAndTheOldOnePlaysOn)
{
    m_pRtsp->playAtNormalSpeedOnly();
    void* pvPlay = playClip();
    ASSERT_NE(pvPlay, nullptr);
    ASSERT_TRUE(framesGoOn());
    for (int32_t dwSpeed : {10, 4}) { // twice, and once backwards
        SCOPED_TRACE(dwSpeed);
        int32_t dwAsked = dwSpeed;
        EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwAsked), TAVRIN_FALSE);
        EXPECT_NE(TAVRIN_GetLastError(), 0);
        const auto vecPlays = m_pRtsp->plays();
        ASSERT_GE(vecPlays.size(), 2u);
        EXPECT_EQ(vecPlays[vecPlays.size() - 2].scale, dwSpeed == 10 ? "2.00" : "-1.00");
        // Once a Scale was asked for, the PLAY that undoes it names the speed that it wants: a server that took the
        // refused Scale as a speed of its own would otherwise stay at it.
        EXPECT_EQ(lastPlay().scale, "1.00") << "the old speed is asked for again";
        int32_t dwRead = 0;
        ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwRead), TAVRIN_TRUE);
        EXPECT_EQ(dwRead, 9);
        EXPECT_TRUE(framesGoOn());
    }
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

} // namespace
