// The replay of a source device's recording into a controller's pane, watched as a play handle: the address that
// names pane, source and span reaches a real RTSP server as the controller, the controls drive the stream, and
// neither the address nor a password reaches the log.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/log_capture.h"
#include "session/sigleObject.h"
#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "support/suite_recording.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;

using test_support::waitFor;

// The controller's login, whose password must be percent-encoded on the way to its RTSP server.
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Wall&Pa55@word";
// The span to replay; the controller's recording begins with it.
constexpr long long kBegin = 100;
constexpr long long kEnd = 200;

std::atomic<int> g_iFrames{0};

void countFrame(void*, const tagTAVRINParseVideoData*, void*)
{
    ++g_iFrames;
}

tagTAVRINDMCPlaybackInfo source(const char* pszUser, const char* pszPassword, int iLinkMode = 1)
{
    tagTAVRINDMCPlaybackInfo stInfo{};
    stInfo.dwPort = 554;
    stInfo.dwType = 0;
    stInfo.tBeginTime = kBegin;
    stInfo.tEndTime = kEnd;
    stInfo.dwLinkMode = iLinkMode;
    std::strcpy(stInfo.szIPAddr, "127.0.0.5");
    std::strcpy(stInfo.szUserName, pszUser);
    std::strcpy(stInfo.szPassword, pszPassword);
    return stInfo;
}

class DMCPlayback : public testing::Test {
protected:
    static void SetUpTestSuite() { s_oRecording.write("dmc-playback"); }
    static void TearDownTestSuite() { s_oRecording.remove(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_oRecording.bWritten);
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        m_pRtsp = std::make_unique<sim::RtspServer>();
        m_pRtsp->requireCredentials(kUser, kPassword);
        m_pRtsp->mountRecording("/replay/dmc", s_oRecording.file(), kBegin);
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.user = kUser;
        stConfig.password = kPassword;
        stConfig.rtspPort = static_cast<std::uint16_t>(m_pRtsp->port());
        m_pController = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pController->running());
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pController->port()), kUser, kPassword, &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
        g_iFrames = 0;
    }

    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    std::string described() const
    {
        const std::vector<std::string> vecDescribes = m_pRtsp->describes();
        return vecDescribes.empty() ? std::string() : vecDescribes.back();
    }

    sim::RtspServer::Play lastPlay() const
    {
        const std::vector<sim::RtspServer::Play> vecPlays = m_pRtsp->plays();
        return vecPlays.empty() ? sim::RtspServer::Play{} : vecPlays.back();
    }

    /** No line of the log holds any of the texts. */
    void expectNotLogged(std::initializer_list<const char*> texts) const
    {
        for (const std::string& strLine : m_oLog.all())
            for (const char* pszText : texts)
                EXPECT_EQ(strLine.find(pszText), std::string::npos) << strLine;
    }

    static test_support::SuiteRecording s_oRecording;
    LogCapture m_oLog;
    std::unique_ptr<sim::RtspServer> m_pRtsp;
    std::unique_ptr<sim::OnvifDevice> m_pController;
    void* m_pvUser = nullptr;
};

test_support::SuiteRecording DMCPlayback::s_oRecording;

TEST_F(DMCPlayback, ReplaysThePaneAndItsControlsKeepTheSpeed)
{
    const tagTAVRINDMCPlaybackInfo stInfo = source("viewer", "Src-Pa55");
    void* pvPlay = TAVRIN_StartDMCPlayback(m_pvUser, 1, 2, 3, 4, &stInfo);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, countFrame, 1, nullptr), TAVRIN_TRUE);
    // The server checked the controller's credentials; the query names pane, source and span.
    EXPECT_EQ(described(), "/replay/dmc?type=0&paneID=1/2/3/4&url=rtsp://127.0.0.5:554/c1/replay&username=viewer"
                           "&passwd=Src-Pa55&B=100&E=200");
    EXPECT_EQ(lastPlay().range, "clock=19700101T000140Z-19700101T000320Z");
    ASSERT_TRUE(waitFor([] { return g_iFrames > 10; }));

    uint32_t udwTime = 0;
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_GE(udwTime, kBegin);
    EXPECT_LE(udwTime, kEnd);

    // Twice the speed, a pause and a resume: the resumed stream is asked for the same speed.
    int32_t dwSpeed = 10;
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return lastPlay().scale == "2.00"; }));
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const int iPaused = g_iFrames;
    EXPECT_FALSE(waitFor([&] { return g_iFrames > iPaused + 12; }, 1500ms)) << "what was under way may still come";
    const std::size_t uPlays = m_pRtsp->plays().size();
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return m_pRtsp->plays().size() > uPlays; }));
    EXPECT_EQ(lastPlay().scale, "2.00");
    int32_t dwRead = 0;
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwRead), TAVRIN_TRUE);
    EXPECT_EQ(dwRead, 10);
    // A frame step stays one when play goes on, unlike TAVRIN_PlayBackControl(), which plays at normal speed.
    int32_t dwStep = 23;
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwStep), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_PLAY, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwRead), TAVRIN_TRUE);
    EXPECT_EQ(dwRead, 23);

    // Codes past the speed, and a buffer missing, are refused without touching the stream.
    EXPECT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_SETSPEED, &dwSpeed), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, -1, &dwSpeed), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oLog.has("Invalid param. lpBuffer : (nil)"));
    EXPECT_TRUE(m_oLog.has("TAVRIN_OperateDMCPlayback. PlayBack Control failed (5)"));

    EXPECT_EQ(TAVRIN_StopDMCPlayback(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopDMCPlayback(pvPlay), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_OperateDMCPlayback(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    expectNotLogged({kPassword, "Src-Pa55"});
}

TEST_F(DMCPlayback, SourceTextsCannotChangeTheQueryAndAnOpenFailureLeavesNoSession)
{
    // "&", "#", blanks and control characters are encoded; "@", ":" and "/" are not. An IPv6 source is bracketed.
    tagTAVRINDMCPlaybackInfo stInfo = source("a b", "p&ss#1@:/\t");
    std::strcpy(stInfo.szIPAddr, "fe80::1");
    void* pvPlay = TAVRIN_StartDMCPlayback(m_pvUser, 1, 2, 3, -1, &stInfo);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(described(), "/replay/dmc?type=0&paneID=1/2/3/-1&url=rtsp://[fe80::1]:554/c1/replay&username=a%20b"
                           "&passwd=p%26ss%231@:/%09&B=100&E=200");
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE); // any stop ends it

    // A transport that is neither UDP nor TCP: the session is gone again.
    stInfo.dwLinkMode = 2;
    EXPECT_EQ(TAVRIN_StartDMCPlayback(m_pvUser, 1, 2, 3, 4, &stInfo), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 2001);
    EXPECT_TRUE(CSingleObjectDEV::current()->takeDeviceMedia(nullptr).empty());
    EXPECT_EQ(TAVRIN_StartDMCPlayback(m_pvUser, 1, 2, 3, 4, nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    expectNotLogged({kPassword, "p&ss", "p%26ss"});
}

} // namespace
