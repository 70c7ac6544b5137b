// The controls of a playing stream: sound, picture adjustment, callbacks set while it plays, and the calls that the
// player does not offer; and the stream address and key-frame request that go to the device.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "live/live_fixture.h"

namespace {

using namespace live_test;

// The callbacks count what a stream delivers in a Heard, whose address travels as the user
// pointer; its fields are atomic because the test polls them while the stream runs. PlayingStream
// opens one stream per test on the login of LiveView and stops it before the base is torn down.
// The tests on it drive the controls through the play handle, reading the last error straight
// after each refusal. The last test uses LiveView directly, since the stream address and the key
// frame need only the login.
struct Heard {
    std::atomic<int> iRaw{0};
    std::atomic<int> iAudio{0};
    std::atomic<int> iWaves{0};
    std::atomic<int> iCodec{-1};
    std::atomic<int> iRate{0};
};

// Empty deliveries are not counted, so a rising iRaw means that stream data arrived.
void onRaw(void*, const uint8_t*, int32_t iLength, int32_t, void* pUser)
{
    if (iLength > 0)
        ++static_cast<Heard*>(pUser)->iRaw;
}

void onAudio(void*, const tagTAVRINParseAudioData* pstData, void* pUser)
{
    auto* pHeard = static_cast<Heard*>(pUser);
    pHeard->iCodec = static_cast<int>(pstData->dwValue2);
    pHeard->iRate = static_cast<int>(pstData->dwValue3);
    // Counted after the codec and rate are stored: a test that sees iAudio above 0 also finds both
    // of them set.
    if (pstData->dwValue1 > 0)
        ++pHeard->iAudio;
}

void onWave(void*, const tagTAVRINWaveData* pstData, void* pUser)
{
    if (pstData->dwValue1 > 0)
        ++static_cast<Heard*>(pUser)->iWaves;
}

void onDisplay(void*, void*, void*) {}

class PlayingStream : public LiveView {
protected:
    void SetUp() override
    {
        LiveView::SetUp();
        tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
        // Started without a data callback; a test that wants data registers its own on the running
        // stream.
        m_pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
        ASSERT_NE(m_pvPlay, nullptr) << TAVRIN_GetLastError();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so there may be no
        // stream to stop.
        if (m_pvPlay) {
            EXPECT_EQ(TAVRIN_StopRealPlay(m_pvPlay), TAVRIN_TRUE);
        }
        LiveView::TearDown();
    }

    void* m_pvPlay = nullptr;
};

TEST_F(PlayingStream, SoundOpensAtFullVolumeAndKeepsItsRange)
{
    ASSERT_EQ(TAVRIN_OpenSound(m_pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // Starts outside the valid range, so that 255 below can only have been written by the call.
    int32_t iVolume = -1;
    ASSERT_EQ(TAVRIN_GetSoundVolume(m_pvPlay, &iVolume), TAVRIN_TRUE);
    EXPECT_EQ(iVolume, 255);

    // 64 lies away from both ends: had -1 been clamped to 0 or 256 to 255 instead of refused, the
    // reading after the loop would show it.
    ASSERT_EQ(TAVRIN_SoundVolumeControl(m_pvPlay, 64), TAVRIN_TRUE);
    for (const int iOutside : {-1, 256}) {
        EXPECT_EQ(TAVRIN_SoundVolumeControl(m_pvPlay, iOutside), TAVRIN_FALSE) << iOutside;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    ASSERT_EQ(TAVRIN_GetSoundVolume(m_pvPlay, &iVolume), TAVRIN_TRUE);
    EXPECT_EQ(iVolume, 64) << "a refused volume leaves the last one";

    EXPECT_EQ(TAVRIN_CloseSound(m_pvPlay), TAVRIN_TRUE);
}

TEST_F(PlayingStream, PictureAdjustmentReadsBackAndIsClamped)
{
    struct Case {
        tagTAVRINVideoEffect stSet;
        tagTAVRINVideoEffect stRead;
    };
    // Unlike the volume, values out of range are accepted and clamped: in the second row 300 and
    // 256 become 255, -5 becomes 0, and the fifth value, which stops at 10, comes down from 11.
    const Case astCases[] = {
        {{200, 100, 50, 150, 7}, {200, 100, 50, 150, 7}},
        {{300, -5, 256, 0, 11}, {255, 0, 255, 0, 10}},
    };
    for (const Case& c : astCases) {
        ASSERT_EQ(TAVRIN_SetVideoEffect(m_pvPlay, &c.stSet), TAVRIN_TRUE) << TAVRIN_GetLastError();
        // A fresh, zeroed structure for each case, so that nothing read for the previous one can
        // pass for this one.
        tagTAVRINVideoEffect stRead{};
        ASSERT_EQ(TAVRIN_GetVideoEffect(m_pvPlay, &stRead), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(stRead.dwAdjust1, c.stRead.dwAdjust1);
        EXPECT_EQ(stRead.dwAdjust2, c.stRead.dwAdjust2);
        EXPECT_EQ(stRead.dwAdjust3, c.stRead.dwAdjust3) << "hue";
        EXPECT_EQ(stRead.dwAdjust4, c.stRead.dwAdjust4) << "saturation";
        EXPECT_EQ(stRead.dwAdjust5, c.stRead.dwAdjust5) << "gamma";
    }

    // Scale and fluency are checked for acceptance only; nothing is read back.
    for (const int iScale : {0, 1})
        EXPECT_EQ(TAVRIN_SetRenderScale(m_pvPlay, iScale), TAVRIN_TRUE) << iScale;
    for (const int iFluency : {1, 4, 0})
        EXPECT_EQ(TAVRIN_SetPictureFluency(m_pvPlay, iFluency), TAVRIN_TRUE) << iFluency;
}

TEST_F(PlayingStream, WhatThePlayerDoesNotOfferFails)
{
    EXPECT_EQ(TAVRIN_SetDecodeQueueBufferNum(m_pvPlay, 8), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_EnableGpuDraw(m_pvPlay, 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_SetIVAEnable(m_pvPlay, 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_SetIVAShowParam(1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    // Asking for GPU decoding fails with a code of its own, where the refusals above give -1.
    EXPECT_EQ(TAVRIN_EnabledGPUDecodeEx(1, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FUNCTION_UNAVAILABLE);
    EXPECT_EQ(TAVRIN_EnabledGPUDecode(0), TAVRIN_TRUE) << "switching it off always succeeds";
}

// A live stream has no position to jump to: the jump is refused at once, before anything goes to the server, and
// the stream plays on; a pause and a resume still reach it.
TEST_F(PlayingStream, AJumpIsRefusedAtOnceAndTheStreamPlaysOn)
{
    Heard heard;
    ASSERT_EQ(TAVRIN_SetPlayDataCallBack(m_pvPlay, onRaw, 1, &heard), TAVRIN_TRUE);
    // Data must be flowing before the jump, or the checks that the stream plays on would prove
    // nothing.
    ASSERT_TRUE(waitFor([&] { return heard.iRaw > 0; }));
    // Position 0 is refused just like 5: it does not count as a harmless jump to the start.
    for (const int32_t dwSeek : {5, 0}) {
        int32_t dwTime = dwSeek;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwTime), TAVRIN_FALSE);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
        EXPECT_EQ(TAVRIN_GetLastError(), -1);
        // Counted after the refusal, and more than ten further deliveries are required, so that a
        // few already under way do not pass for a playing stream: from 40, the count must reach
        // 51.
        const int iRaw = heard.iRaw;
        EXPECT_TRUE(waitFor([&] { return heard.iRaw > iRaw + 10; })) << "the stream stopped after the jump";
    }
    ASSERT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_PlayBackControl(m_pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const int iRaw = heard.iRaw;
    EXPECT_TRUE(waitFor([&] { return heard.iRaw > iRaw + 10; })) << "no stream after the resume";
}

TEST_F(PlayingStream, CallbacksSetWhilePlayingReceiveAndNullStopsThem)
{
    Heard heard;
    ASSERT_EQ(TAVRIN_SetPlayDataCallBack(m_pvPlay, onRaw, 1, &heard), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetPlayParseAudioCB(m_pvPlay, onAudio, 1, &heard), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetPlayDecodeAudioCB(m_pvPlay, onWave, 1, &heard), TAVRIN_TRUE);
    // Without a window nothing is drawn; the registration itself is what is checked.
    EXPECT_EQ(TAVRIN_SetPlayDisplayCB(m_pvPlay, onDisplay, &heard), TAVRIN_TRUE);

    // Decoded waves are expected although this test never opens the sound: the callback does not
    // depend on it.
    EXPECT_TRUE(waitFor([&] { return heard.iRaw > 0 && heard.iAudio > 0 && heard.iWaves > 0; }))
        << heard.iRaw << " raw, " << heard.iAudio << " audio, " << heard.iWaves << " waves";
    // The field starts at -1 because 0 is a real codec value; 0 here therefore means that the
    // callback stored it.
    EXPECT_EQ(heard.iCodec, 0) << "G.711 mu-law";
    EXPECT_EQ(heard.iRate, 8000);

    ASSERT_EQ(TAVRIN_SetPlayDataCallBack(m_pvPlay, nullptr, 1, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetPlayParseAudioCB(m_pvPlay, nullptr, 1, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetPlayDecodeAudioCB(m_pvPlay, nullptr, 1, nullptr), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_SetPlayDisplayCB(m_pvPlay, nullptr, nullptr), TAVRIN_TRUE);
    // Read once the setters have returned: a single delivery after that, within the half second
    // below, changes a count and fails the test.
    const int iRaw = heard.iRaw;
    const int iAudio = heard.iAudio;
    const int iWaves = heard.iWaves;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(heard.iRaw, iRaw);
    EXPECT_EQ(heard.iAudio, iAudio);
    EXPECT_EQ(heard.iWaves, iWaves);
}

TEST_F(LiveView, StreamUrlHasNoCredentialsAndKeyFrameAsksTheDevice)
{
    const std::string strPort = std::to_string(m_pRtsp->port());
    struct Case {
        int iStreamType;
        const char* pszPath;
    };
    for (const Case& c : {Case{0, "/Profile_1"}, Case{1, "/Profile_2"}}) {
        char szUrl[260] = {};
        ASSERT_EQ(TAVRIN_GetStreamUrl(m_pvUser, 1, c.iStreamType, szUrl), TAVRIN_TRUE) << TAVRIN_GetLastError();
        // Comparing the whole string also rules out a user and password in front of the host.
        EXPECT_EQ(std::string(szUrl), "rtsp://127.0.0.1:" + strPort + c.pszPath);
    }
    char szUrl[260] = {};
    EXPECT_EQ(TAVRIN_GetStreamUrl(m_pvUser, 9, 0, szUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    // Forgets what the login and the address calls asked, so that only the key-frame call is
    // counted.
    m_pCamera->clearRequests();
    EXPECT_EQ(TAVRIN_MakeKeyFrame(m_pvUser, 1, 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    int iAsked = 0;
    // Each match adds 1; other operations may occur, but the synchronization point must be
    // requested exactly once.
    for (const std::string& strOperation : m_pCamera->operations())
        iAsked += strOperation == "SetSynchronizationPoint";
    EXPECT_EQ(iAsked, 1);
}

} // namespace
