// Voice talk, voice input and broadcast through the exported functions, against a real RTSP server whose camera
// stream has a G.711 back channel.

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;

using test_support::waitFor;

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";

int linearOfMuLaw(std::uint8_t byValue)
{
    byValue = static_cast<std::uint8_t>(~byValue);
    int iMagnitude = (((byValue & 0x0F) << 3) + 0x84) << ((byValue & 0x70) >> 4);
    return (byValue & 0x80) ? 0x84 - iMagnitude : iMagnitude - 0x84;
}

// The tone's frequency from its zero crossings, in Hz, over 8000 samples a second.
double frequencyOf(const std::string& strMuLaw)
{
    int iCrossings = 0;
    int iLast = 0;
    for (unsigned char byValue : strMuLaw) {
        const int iSample = linearOfMuLaw(byValue);
        if (iSample != 0 && iLast != 0 && (iSample > 0) != (iLast > 0))
            ++iCrossings;
        if (iSample != 0)
            iLast = iSample;
    }
    return iCrossings / 2.0 / (static_cast<double>(strMuLaw.size()) / 8000.0);
}

long threadCount()
{
    DIR* pDir = opendir("/proc/self/task");
    if (!pDir)
        return -1;
    long lCount = 0;
    while (const dirent* pEntry = readdir(pDir))
        lCount += pEntry->d_name[0] != '.';
    closedir(pDir);
    return lCount;
}

struct SoundSeen {
    std::atomic<long long> llBytes{0};
    std::atomic<unsigned> uiRate{0};
};

void onSound(void*, const tagTAVRINWaveData* pstData, void* pvUser)
{
    auto& stSeen = *static_cast<SoundSeen*>(pvUser);
    stSeen.llBytes += pstData->dwValue1;
    stSeen.uiRate = pstData->dwValue2;
}

// Whatever the process writes on its standard error while it lives, kept in a file of its own.
class StandardErrorCapture {
public:
    StandardErrorCapture() : m_pFile(std::tmpfile())
    {
        std::fflush(stderr);
        m_iSaved = dup(STDERR_FILENO);
        if (m_pFile && m_iSaved >= 0)
            m_bCapturing = dup2(fileno(m_pFile), STDERR_FILENO) >= 0;
    }
    ~StandardErrorCapture()
    {
        restore();
        if (m_pFile)
            std::fclose(m_pFile);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    bool capturing() const { return m_bCapturing; }
    /** Puts the old standard error back and gives what was written meanwhile. */
    std::string restore()
    {
        if (m_iSaved >= 0) {
            std::fflush(stderr);
            dup2(m_iSaved, STDERR_FILENO);
            close(m_iSaved);
            m_iSaved = -1;
        }
        std::string strText;
        if (m_pFile) {
            std::rewind(m_pFile);
            char szBuffer[512];
            std::size_t uiRead;
            while ((uiRead = std::fread(szBuffer, 1, sizeof szBuffer, m_pFile)) > 0)
                strText.append(szBuffer, uiRead);
        }
        return strText;
    }

private:
    std::FILE* m_pFile;
    int m_iSaved = -1;
    bool m_bCapturing = false;
};

struct Heard {
    std::atomic<int> iAudio{0};
    std::atomic<int> iWaves{0};
};

void onAudio(void*, const tagTAVRINParseAudioData* pstData, void* pvUser)
{
    if (pstData->dwValue1 > 0)
        ++static_cast<Heard*>(pvUser)->iAudio;
}

void onWave(void*, const tagTAVRINWaveData* pstData, void* pvUser)
{
    if (pstData->dwValue1 > 0)
        ++static_cast<Heard*>(pvUser)->iWaves;
}

class Voice : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    // A camera whose main stream (H.264 and G.711) takes voice, or not.
    void start(bool bBackChannel)
    {
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        m_pRtsp = std::make_unique<sim::RtspServer>();
        m_pRtsp->requireCredentials(kUser, kPassword);
        const std::string strLaunch = sim::RtspServer::launch("h264", "pcmu", 10);
        if (bBackChannel)
            m_pRtsp->mountWithVoice("/Profile_1", strLaunch);
        else
            m_pRtsp->mount("/Profile_1", strLaunch);
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.user = kUser;
        stConfig.password = kPassword;
        stConfig.rtspPort = static_cast<std::uint16_t>(m_pRtsp->port());
        m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pCamera->running());
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), kUser, kPassword, &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    }

    std::unique_ptr<sim::RtspServer> m_pRtsp;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;
};

TEST_F(Voice, PushedSamplesReachTheBackChannelAsTheSameTone)
{
    start(true);
    void* pvVoice = TAVRIN_StartInputVoiceSrv(m_pvUser, 1);
    ASSERT_NE(pvVoice, nullptr) << TAVRIN_GetLastError();

    std::vector<std::int16_t> vecTone(8000);
    for (std::size_t i = 0; i < vecTone.size(); ++i)
        vecTone[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 8000.0));
    EXPECT_EQ(TAVRIN_InputVoiceData(pvVoice, vecTone.data(), -1, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_InputVoiceData(pvVoice, nullptr, 320, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    for (std::size_t i = 0; i < vecTone.size(); i += 160)
        ASSERT_EQ(TAVRIN_InputVoiceData(pvVoice, &vecTone[i], 320, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return m_pRtsp->voice().size() >= 6000; })) << m_pRtsp->voice().size();
    EXPECT_NEAR(frequencyOf(m_pRtsp->voice().substr(0, 6000)), 1000.0, 50.0);

    for (int iVolume : {-1, 256})
        EXPECT_EQ(TAVRIN_MicVolumeControl(pvVoice, iVolume), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    EXPECT_EQ(TAVRIN_StopInputVoiceSrv(pvVoice), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopInputVoiceSrv(pvVoice), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

TEST_F(Voice, TalkHandsTheDevicesSoundOnAndSendsTheMicrophone)
{
    start(true);
    SoundSeen stSeen;
    void* pvTalk = TAVRIN_StartVoiceCom(m_pvUser, 1, onSound, &stSeen);
    ASSERT_NE(pvTalk, nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return stSeen.llBytes > 3200; }));
    EXPECT_EQ(stSeen.uiRate, 8000U);

    ASSERT_EQ(TAVRIN_OpenMic(pvTalk), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_MicVolumeControl(pvTalk, 100), TAVRIN_TRUE) << TAVRIN_GetLastError();
    int32_t dwVolume = 0;
    ASSERT_EQ(TAVRIN_GetMicVolume(pvTalk, &dwVolume), TAVRIN_TRUE);
    EXPECT_EQ(dwVolume, 100);
    ASSERT_EQ(TAVRIN_SetMuteStatus(pvTalk, 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    int32_t bMute = 0;
    ASSERT_EQ(TAVRIN_GetMuteStatus(pvTalk, &bMute), TAVRIN_TRUE);
    EXPECT_EQ(bMute, 1);
    // The microphone, or silence on a host without one, goes to the device.
    const long long llBefore = m_pRtsp->voiceBytes();
    EXPECT_TRUE(waitFor([&] { return m_pRtsp->voiceBytes() > llBefore + 1600; }));
    EXPECT_EQ(TAVRIN_CloseMic(pvTalk), TAVRIN_TRUE);

    EXPECT_EQ(TAVRIN_StopVoiceCom(pvTalk), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopVoiceCom(pvTalk), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

TEST_F(Voice, BroadcastsAreIndependentAndADeviceWithoutABackChannelRefusesVoice)
{
    start(true);
    void* pvFirst = TAVRIN_StartVoiceBroadcast(m_pvUser, 1);
    ASSERT_NE(pvFirst, nullptr) << TAVRIN_GetLastError();
    void* pvSecond = TAVRIN_StartVoiceBroadcast(m_pvUser, 1);
    ASSERT_NE(pvSecond, nullptr) << TAVRIN_GetLastError();
    EXPECT_NE(pvFirst, pvSecond);
    EXPECT_EQ(TAVRIN_StopVoiceBroadcast(pvFirst), TAVRIN_TRUE);
    const long long llBefore = m_pRtsp->voiceBytes();
    EXPECT_TRUE(waitFor([&] { return m_pRtsp->voiceBytes() > llBefore + 1600; }));
    EXPECT_EQ(TAVRIN_StopVoiceBroadcast(pvSecond), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopVoiceBroadcast(pvSecond), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_StartVoiceBroadcast(m_pvUser, 7), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(TAVRIN_Logout(m_pvUser));
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);

    start(false);
    EXPECT_EQ(TAVRIN_StartVoiceCom(m_pvUser, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 2001);
}

// Whatever the host has for sound (a server, a device or nothing), voice starts that end leave no thread each.
// The RTSP sessions of the camera and of the simulator may keep a thread or two for a while after they close.
TEST_F(Voice, StartsLeaveNoThreadBehind)
{
    start(true);
    const auto round = [&] {
        void* pvTalk = TAVRIN_StartVoiceCom(m_pvUser, 1, nullptr, nullptr);
        ASSERT_NE(pvTalk, nullptr) << TAVRIN_GetLastError();
        void* pvBroadcast = TAVRIN_StartVoiceBroadcast(m_pvUser, 1);
        ASSERT_NE(pvBroadcast, nullptr) << TAVRIN_GetLastError();
        EXPECT_EQ(TAVRIN_StopVoiceBroadcast(pvBroadcast), TAVRIN_TRUE);
        EXPECT_EQ(TAVRIN_StopVoiceCom(pvTalk), TAVRIN_TRUE);
    };
    // The first round starts the threads that stay for the life of the library.
    round();
    std::this_thread::sleep_for(1s);
    const long lBefore = threadCount();
    constexpr int kRounds = 4;
    for (int i = 0; i < kRounds; ++i)
        round();
    long lAfter = 0;
    EXPECT_TRUE(waitFor([&] { return (lAfter = threadCount()) <= lBefore + 2; }, 10s))
        << lAfter - lBefore << " threads more after " << 2 * kRounds << " voice starts";
}

// The sound of a live view and a voice talk open the host's sound devices, or find that it has none, without a
// word on the host's terminal: what the sound libraries say goes to the library's log.
TEST_F(Voice, SoundAndVoiceWriteNothingOnStandardError)
{
    start(true);
    StandardErrorCapture capture;
    ASSERT_TRUE(capture.capturing());

    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 1;
    stPreview.dwLinkMode = 1;
    stPreview.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stPreview, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    Heard heard;
    ASSERT_EQ(TAVRIN_SetPlayParseAudioCB(pvPlay, onAudio, 1, &heard), TAVRIN_TRUE);
    ASSERT_TRUE(waitFor([&] { return heard.iAudio > 0; }));
    // The sound track is known: the sound opens its device at once.
    ASSERT_EQ(TAVRIN_OpenSound(pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayDecodeAudioCB(pvPlay, onWave, 1, &heard), TAVRIN_TRUE);
    EXPECT_TRUE(waitFor([&] { return heard.iWaves > 0; }));

    void* pvTalk = TAVRIN_StartVoiceCom(m_pvUser, 1, nullptr, nullptr);
    ASSERT_NE(pvTalk, nullptr) << TAVRIN_GetLastError();
    const long long llBefore = m_pRtsp->voiceBytes();
    EXPECT_TRUE(waitFor([&] { return m_pRtsp->voiceBytes() > llBefore + 1600; }));
    EXPECT_EQ(TAVRIN_StopVoiceCom(pvTalk), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_CloseSound(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);

    EXPECT_EQ(capture.restore(), "");
}

} // namespace
