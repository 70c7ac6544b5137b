// Playback and download of a camera's recording through the exported functions, against a real RTSP server that
// serves a ten-second recording and keeps what each PLAY asked for.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "recording/recorder.h"
#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "support/fifo_reader.h"
#include "support/frame_count.h"
#include "support/suite_recording.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;

using test_support::waitFor;

constexpr long long kBegin = kDay + 60; // the recording: 2026-12-01 00:01:00 to 00:01:10 UTC
constexpr long long kEnd = kBegin + 10;
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";

// The alarms that the application's callback hears: a stream's end or loss comes as an alarm of its device.
struct Alarm {
    void* pvUser;
    tagTAVRINAlarmInfo stInfo;
};
std::mutex g_oAlarmMutex;
std::vector<Alarm> g_vecAlarms;

void onAlarm(void* lpUserID, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
{
    std::lock_guard<std::mutex> lock(g_oAlarmMutex);
    g_vecAlarms.push_back({lpUserID, stInfo});
}

// The play modes that an alarm names.
constexpr int kPlayBackMode = 2;
constexpr int kDownloadMode = 3;

bool alarmed(void* pvUser, int iMode, int iType, int iChannel = 1)
{
    std::lock_guard<std::mutex> lock(g_oAlarmMutex);
    for (const Alarm& stAlarm : g_vecAlarms)
        if (stAlarm.pvUser == pvUser && stAlarm.stInfo.dwMode == iMode && stAlarm.stInfo.dwAlarmType == iType &&
            stAlarm.stInfo.dwChannelID == iChannel)
            return true;
    return false;
}

/** The alarms that a session got, as "type/mode/channel" in their order, for a failure's message. */
std::string alarmsOf(void* pvUser)
{
    std::lock_guard<std::mutex> lock(g_oAlarmMutex);
    std::string strList;
    for (const Alarm& stAlarm : g_vecAlarms)
        if (stAlarm.pvUser == pvUser)
            strList += std::to_string(stAlarm.stInfo.dwAlarmType) + "/" + std::to_string(stAlarm.stInfo.dwMode) + "/" +
                       std::to_string(stAlarm.stInfo.dwChannelID) + " ";
    return strList.empty() ? "none" : strList;
}

std::atomic<int> g_iFrames{0};

void countFrame(void*, const tagTAVRINParseVideoData*, void*)
{
    ++g_iFrames;
}

using test_support::frameCount;

class Playback : public testing::Test {
protected:
    static void SetUpTestSuite() { s_oRecording.write("playback"); }
    static void TearDownTestSuite() { s_oRecording.remove(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_oRecording.bWritten);
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        m_pRtsp = std::make_unique<sim::RtspServer>();
        m_pRtsp->requireCredentials(kUser, kPassword);
        sim::OnvifConfig stConfig(kind());
        stConfig.user = kUser;
        stConfig.password = kPassword;
        stConfig.rtspPort = static_cast<std::uint16_t>(m_pRtsp->port());
        stConfig.search = true;
        stConfig.model.recordings = {recording("Rec_A", kBegin, kEnd), recording("Rec_B", kEnd + 100, kEnd + 110)};
        m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pCamera->running());
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), kUser, kPassword, &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
        ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, onAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
        g_iFrames = 0;
    }

    void TearDown() override
    {
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        std::lock_guard<std::mutex> lock(g_oAlarmMutex);
        g_vecAlarms.clear();
    }

    virtual sim::DeviceKind kind() const { return sim::DeviceKind::Camera; }

    // After the search, a playback of the whole range whose parsed frames are counted, once more than 10 have come;
    // null (the test has failed) when it does not play.
    void* playCounted()
    {
        search();
        tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
        void* pvPlay = TAVRIN_PlayBackByTime(m_pvUser, &stCond);
        if (!pvPlay) {
            ADD_FAILURE() << "no playback: " << TAVRIN_GetLastError();
            return nullptr;
        }
        if (TAVRIN_SetPlayParseCB(pvPlay, countFrame, 1, nullptr) != TAVRIN_TRUE ||
            !waitFor([] { return g_iFrames > 10; })) {
            ADD_FAILURE() << "no frames: " << TAVRIN_GetLastError();
            TAVRIN_StopPlayBack(pvPlay);
            return nullptr;
        }
        return pvPlay;
    }

    // The search that stores the channel's recording token; the server then serves the address it names.
    void search()
    {
        tagTAVRINFindCond stCond{};
        stCond.dwChannelID = 1;
        stCond.beginTime = kDay;
        stCond.endTime = kDay + 86400;
        void* pvFind = TAVRIN_FindFile(m_pvUser, &stCond);
        ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
        tagTAVRINFindData stData{};
        int iFound = 0;
        while (TAVRIN_FindNextFile(pvFind, &stData) == TAVRIN_TRUE)
            ++iFound;
        EXPECT_EQ(iFound, 2);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
        EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);
        char szUrl[260] = {};
        ASSERT_EQ(TAVRIN_GetReplayUrl(m_pvUser, 1, 0, szUrl), TAVRIN_TRUE) << TAVRIN_GetLastError();
        const std::string strUrl = szUrl;
        const std::size_t uPath = strUrl.find('/', std::strlen("rtsp://"));
        ASSERT_NE(uPath, std::string::npos) << strUrl;
        m_strReplayPath = strUrl.substr(uPath);
        m_pRtsp->mountRecording(m_strReplayPath, s_oRecording.file(), kBegin);
    }

    static tagTAVRINPlayBackCond range(long long llBegin, long long llEnd)
    {
        tagTAVRINPlayBackCond stCond{};
        stCond.channelID = 1;
        stCond.beginTime = llBegin;
        stCond.endTime = llEnd;
        stCond.linkMode = 1;
        return stCond;
    }

    // What each SETUP and PLAY of a path under `strPath` required, from the `uFrom`-th request that the server
    // answered on, as "METHOD require": a request that was answered with a challenge goes again and is left out.
    std::vector<std::string> requiredOf(const std::string& strPath, std::size_t uFrom) const
    {
        std::vector<std::string> vecRequired;
        const std::vector<sim::RtspServer::Required> vecAll = m_pRtsp->requirements();
        for (std::size_t i = uFrom; i < vecAll.size(); ++i) {
            const sim::RtspServer::Required& stRequired = vecAll[i];
            if ((stRequired.method == "SETUP" || stRequired.method == "PLAY") && stRequired.status != 401 &&
                stRequired.path.compare(0, strPath.size(), strPath) == 0)
                vecRequired.push_back(stRequired.method + " " + stRequired.require);
        }
        return vecRequired;
    }

    sim::RtspServer::Play lastPlay() const
    {
        const std::vector<sim::RtspServer::Play> vecPlays = m_pRtsp->plays();
        return vecPlays.empty() ? sim::RtspServer::Play{} : vecPlays.back();
    }

    static test_support::SuiteRecording s_oRecording;
    std::unique_ptr<sim::RtspServer> m_pRtsp;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;
    std::string m_strReplayPath; // what the search mounted
};

test_support::SuiteRecording Playback::s_oRecording;

// A recorder names the recording that its search found first, and ends its searches over the private service.
class RecorderPlayback : public Playback {
protected:
    sim::DeviceKind kind() const override { return sim::DeviceKind::Recorder; }
};

TEST_F(RecorderPlayback, ByTimeAsksForTheRangeAndTheControlsReachTheServer)
{
    tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
    EXPECT_EQ(TAVRIN_PlayBackByTime(m_pvUser, &stCond), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM); // no search has named the channel's recording yet
    search();

    void* pvPlay = TAVRIN_PlayBackByTime(m_pvUser, &stCond);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, countFrame, 1, nullptr), TAVRIN_TRUE);
    EXPECT_EQ(lastPlay().path, "/replay/Rec_A");
    EXPECT_EQ(lastPlay().range, "clock=20261201T000100Z-20261201T000110Z");
    EXPECT_EQ(lastPlay().scale, "");
    ASSERT_TRUE(waitFor([] { return g_iFrames > 10; }));

    // The position is the recording's own time.
    uint32_t udwTime = 0;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_GE(udwTime, kBegin);
    EXPECT_LE(udwTime, kEnd);

    // A frame step shows one frame and pauses; a resume plays at normal speed again.
    int32_t dwStep = 23;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwStep), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    const int iStepped = g_iFrames;
    EXPECT_FALSE(waitFor([&] { return g_iFrames > iStepped + 12; }, 1500ms));
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_PLAY, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    int32_t dwNormal = 0;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwNormal), TAVRIN_TRUE);
    EXPECT_EQ(dwNormal, 9);
    const int iResumed = g_iFrames;
    ASSERT_TRUE(waitFor([&] { return g_iFrames > iResumed + 5; }));

    // A paused stream stops: what was under way may still come, not a second of frames.
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const int iPaused = g_iFrames;
    EXPECT_FALSE(waitFor([&] { return g_iFrames > iPaused + 12; }, 1500ms));

    // A paused stream jumps at once, with a PLAY of the rest of the range, and stays paused there; frames come again
    // when it resumes from there.
    int32_t dwSeek = static_cast<int32_t>(kBegin + 5);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE);
    EXPECT_EQ(udwTime, kBegin + 5);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return lastPlay().range == "clock=20261201T000105Z-20261201T000110Z"; }));
    const int iSeeked = g_iFrames;
    ASSERT_TRUE(waitFor([&] { return g_iFrames > iSeeked + 5; }));

    // Speed code 10 is twice the speed, asked of the server; 37 is no code.
    int32_t dwSpeed = 10;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return lastPlay().scale == "2.00"; }));
    int32_t dwRead = 0;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwRead), TAVRIN_TRUE);
    EXPECT_EQ(dwRead, 10);
    // The end of the range reaches the application as an alarm of the device.
    EXPECT_TRUE(waitFor([&] { return alarmed(m_pvUser, kPlayBackMode, 201); }));
    dwSpeed = 37;
    EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, 8, &dwSpeed), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

TEST_F(RecorderPlayback, AReverseSpeedThatTheServerRefusesFailsAndThePlaybackGoesOn)
{
    void* pvPlay = playCounted();
    ASSERT_NE(pvPlay, nullptr);
    for (int32_t dwSpeed : {5, 6}) {
        SCOPED_TRACE(dwSpeed);
        EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwSpeed), TAVRIN_FALSE);
        EXPECT_NE(TAVRIN_GetLastError(), 0);
        int32_t dwRead = 0;
        ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwRead), TAVRIN_TRUE);
        EXPECT_EQ(dwRead, 9) << "the old speed plays on";
        const int iSoFar = g_iFrames;
        EXPECT_TRUE(waitFor([&] { return g_iFrames > iSoFar + 10; }));
    }
    int32_t dwDouble = 10;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYSPEED, &dwDouble), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(lastPlay().scale, "2.00");
    EXPECT_FALSE(alarmed(m_pvUser, kPlayBackMode, 200)) << alarmsOf(m_pvUser);
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

TEST_F(RecorderPlayback, ARecordingGoesOnThroughAPauseAndAResume)
{
    void* pvPlay = playCounted();
    ASSERT_NE(pvPlay, nullptr);
    const std::string strPath = (s_oRecording.dir / "through-a-resume.mp4").string();
    ASSERT_EQ(TAVRIN_SaveRealData(pvPlay, strPath.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // The recording starts at the next key frame, at most a second on: some frames of before the pause are in it.
    const int iSaved = g_iFrames;
    ASSERT_TRUE(waitFor([&] { return g_iFrames > iSaved + 40; }));
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const int iPaused = g_iFrames;
    EXPECT_FALSE(waitFor([&] { return g_iFrames > iPaused + 12; }, 1500ms));
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_RESUME, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const int iResumed = g_iFrames;
    ASSERT_TRUE(waitFor([&] { return g_iFrames > iResumed + 30; }));
    const int iAfter = g_iFrames - iResumed;
    EXPECT_EQ(TAVRIN_StopSaveRealData(pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_GE(frameCount(strPath), iAfter + 10) << "the file holds what came before the pause and after the resume";
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

TEST_F(Playback, ADownloadHoldsEveryFrameOnceAndReplacesItsFileWhenFinished)
{
    search();
    tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
    stCond.downloadSpeed = 8;
    EXPECT_EQ(TAVRIN_GetFileByTime(m_pvUser, &stCond, "", 0), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_GetFileByTime(m_pvUser, &stCond, std::string(260, 'x').c_str(), 0), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    const std::string strPath = (s_oRecording.dir / "download.mp4").string();
    std::ofstream(strPath) << "an older file";
    const auto start = std::chrono::steady_clock::now();
    void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, strPath.c_str(), 0);
    ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201); }));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 8s) << "the download went at the recording's pace";
    // Until it is finished, the older file stays.
    EXPECT_EQ(std::filesystem::file_size(strPath), std::string("an older file").size());
    EXPECT_EQ(lastPlay().rateControl, "no");
    EXPECT_EQ(lastPlay().range, "clock=20261201T000100Z-20261201T000110Z");
    int32_t dwSpeed = 0;
    ASSERT_EQ(TAVRIN_PlayBackControl(pvDownload, TAVRIN_PLAY_CTRL_GETPLAYSPEED, &dwSpeed), TAVRIN_TRUE);
    EXPECT_EQ(dwSpeed, 9); // the download speed is not the play speed
    ASSERT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_TRUE);
    for (const auto& entry : std::filesystem::directory_iterator(s_oRecording.dir))
        EXPECT_NE(entry.path().filename().string().rfind(".tavrin-", 0), 0u) << "left beside it: " << entry.path();

    void* pvFile = TAVRIN_OpenMediaFile(strPath.c_str());
    ASSERT_NE(pvFile, nullptr) << TAVRIN_GetLastError();
    int32_t dwTotal = 0;
    ASSERT_EQ(TAVRIN_GetMediaFileTime(pvFile, &dwTotal), TAVRIN_TRUE);
    EXPECT_EQ(dwTotal, 10);
    EXPECT_EQ(TAVRIN_StopPlayMediaFile(pvFile), TAVRIN_TRUE);

    // Every frame of the recording, once, in a file that an ordinary player reads.
    EXPECT_EQ(frameCount(strPath), 250);
}

// A playback and a download of a recording require the replay feature tag of every SETUP and PLAY, which the
// recording's server supports; a live stream of the same server requires nothing.
TEST_F(Playback, APlaybackAndADownloadRequireTheReplayTagAndALiveStreamDoesNot)
{
    void* pvPlay = playCounted();
    ASSERT_NE(pvPlay, nullptr);
    int32_t dwSeek = static_cast<int32_t>(kBegin + 5);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    const int iJumped = g_iFrames;
    EXPECT_TRUE(waitFor([&] { return g_iFrames > iJumped + 5; }));
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
    const std::vector<std::string> vecPlayed = {"SETUP onvif-replay", "PLAY onvif-replay", "PLAY onvif-replay"};
    EXPECT_EQ(requiredOf(m_strReplayPath, 0), vecPlayed);

    std::size_t uFrom = m_pRtsp->requirements().size();
    tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
    stCond.downloadSpeed = 8;
    const std::string strPath = (s_oRecording.dir / "tagged.mp4").string();
    void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, strPath.c_str(), 0);
    ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201); }));
    EXPECT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_TRUE);
    EXPECT_EQ(frameCount(strPath), 250);
    const std::vector<std::string> vecDownloaded = requiredOf(m_strReplayPath, uFrom);
    ASSERT_GE(vecDownloaded.size(), 3u); // its SETUP, the first PLAY and the one that starts it
    for (const std::string& strRequired : vecDownloaded)
        EXPECT_NE(strRequired.find(" onvif-replay"), std::string::npos) << strRequired;

    m_pRtsp->mount("/live", sim::RtspServer::launch("h264", ""));
    uFrom = m_pRtsp->requirements().size();
    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 1;
    stPreview.dwLinkMode = 1;
    stPreview.dwStreamMode = 2;
    void* pvLive = TAVRIN_RealPlayByUrl(m_pvUser, m_pRtsp->url("/live").c_str(), &stPreview, nullptr, nullptr);
    ASSERT_NE(pvLive, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_StopRealPlay(pvLive), TAVRIN_TRUE);
    const std::vector<std::string> vecLive = {"SETUP ", "PLAY "};
    EXPECT_EQ(requiredOf("/live", uFrom), vecLive);
}

// A download through a link replaces the file that the link names, and one into a FIFO streams the file to its
// reader; the link and the FIFO stay what they were.
TEST_F(Playback, ADownloadThroughALinkOrIntoAFifoWritesWhatItLeadsTo)
{
    search();
    tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
    stCond.downloadSpeed = 8;
    const std::filesystem::path link = s_oRecording.dir / "link.mp4";
    const std::filesystem::path real = s_oRecording.dir / "real.mp4";
    std::ofstream(real) << "an older file";
    std::filesystem::create_symlink("real.mp4", link);
    void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, link.c_str(), 0);
    ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201); }));
    ASSERT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(frameCount(real.string()), 250);

    const std::filesystem::path fifo = s_oRecording.dir / "pipe.mkv";
    test_support::FifoReader oReader(fifo.string());
    ASSERT_TRUE(oReader.ready());
    {
        std::lock_guard<std::mutex> lock(g_oAlarmMutex);
        g_vecAlarms.clear();
    }
    pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, fifo.c_str(), 1);
    ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201); }));
    ASSERT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::string strRead = oReader.take();
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    const std::filesystem::path piped = s_oRecording.dir / "piped.mkv";
    std::ofstream(piped, std::ios::binary) << strRead;
    EXPECT_EQ(frameCount(piped.string()), 250) << strRead.size() << " bytes read";
    for (const auto& entry : std::filesystem::directory_iterator(s_oRecording.dir))
        EXPECT_NE(entry.path().filename().string().rfind(".tavrin-", 0), 0u) << "left beside it: " << entry.path();
}

// A download pauses its first PLAY and plays again from the range's start; packets of the first PLAY that the server
// sends after it answered the PAUSE must not reach the file after the restart (in Matroska they came as frames held
// twice, in MP4 they failed the download).
TEST_F(Playback, ADownloadKeepsNothingOfWhatTheServerSentLateForItsFirstPlay)
{
    search();
    m_pRtsp->lingerAfterPause(2200); // beyond the second key frame
    for (const auto& [pszName, iFormat] : {std::pair<const char*, int>{"late.mkv", 1}, {"late.mp4", 0}}) {
        SCOPED_TRACE(pszName);
        tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
        stCond.downloadSpeed = 8;
        const std::string strPath = (s_oRecording.dir / pszName).string();
        const std::size_t uPlays = m_pRtsp->plays().size();
        void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, strPath.c_str(), iFormat);
        ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
        ASSERT_TRUE(waitFor([&] { return m_pRtsp->plays().size() == uPlays + 2; }));
        ASSERT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201); }));
        ASSERT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_TRUE);
        EXPECT_EQ(frameCount(strPath), 250);
        std::lock_guard<std::mutex> lock(g_oAlarmMutex);
        g_vecAlarms.clear();
    }
}

TEST_F(Playback, ADownloadCutOffReportsItAndKeepsAPlayableFileOfWhatArrived)
{
    search();
    tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
    stCond.downloadSpeed = 0; // the recording's own pace
    const std::string strPath = (s_oRecording.dir / "cut.mkv").string();
    void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, strPath.c_str(), 1);
    ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(lastPlay().speed, "");
    uint32_t udwTime = 0;
    ASSERT_TRUE(waitFor([&] {
        return TAVRIN_PlayBackControl(pvDownload, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime) && udwTime >= kBegin + 3;
    }));
    m_pRtsp->dropClients();
    ASSERT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 200); }))
        << "alarms (type/mode/channel): " << alarmsOf(m_pvUser);
    // The stop that hands back a path finishes the file as the plain stop does, and names no other file.
    char szPath[260] = "unchanged";
    ASSERT_EQ(TAVRIN_StopGetFileRtPath(pvDownload, szPath), TAVRIN_TRUE);
    EXPECT_STREQ(szPath, "");
    const int iFrames = frameCount(strPath);
    EXPECT_GE(iFrames, 50) << "the play time had reached " << static_cast<long long>(udwTime) - kBegin << " s";
    EXPECT_LT(iFrames, 250);
}

// A download whose file cannot be put in place (its path is a folder, or its folder does not exist) fails its stop
// with the recording's code, however far the stream got, and leaves nothing of its own behind.
TEST_F(Playback, ADownloadThatCannotPutItsFileInPlaceFailsItsStop)
{
    search();
    const std::filesystem::path folder = s_oRecording.dir / "a-folder";
    std::filesystem::create_directory(folder);
    // A missing folder would be made; one whose name a file has cannot be.
    std::ofstream(s_oRecording.dir / "a-file") << "a file";
    for (const std::filesystem::path& path : {folder, s_oRecording.dir / "a-file" / "clip.mp4"}) {
        SCOPED_TRACE(path.string());
        tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
        stCond.downloadSpeed = 8;
        void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, path.string().c_str(), 0);
        if (!pvDownload) {
            EXPECT_EQ(TAVRIN_GetLastError(), 1809) << "refused at the start";
            continue;
        }
        waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201) || alarmed(m_pvUser, kDownloadMode, 1809); });
        EXPECT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_FALSE) << "alarms: " << alarmsOf(m_pvUser);
        EXPECT_EQ(TAVRIN_GetLastError(), 1809);
        std::lock_guard<std::mutex> lock(g_oAlarmMutex);
        g_vecAlarms.clear();
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    for (const auto& entry : std::filesystem::directory_iterator(s_oRecording.dir))
        EXPECT_NE(entry.path().filename().string().rfind(".tavrin-", 0), 0u) << "left beside it: " << entry.path();
}

TEST_F(Playback, ByNameAndByAddressPlayTheRecordingWithTheLoginsCredentials)
{
    m_pRtsp->mountRecording("/replay/Rec_A", s_oRecording.file(), kBegin);
    tagTAVRINPlayBackInfo stInfo{};
    std::strcpy(stInfo.name, "Rec_A");
    stInfo.beginTime = kBegin + 2;
    stInfo.endTime = kEnd;
    stInfo.linkMode = 1;
    void* pvByName = TAVRIN_PlayBackByName(m_pvUser, &stInfo);
    ASSERT_NE(pvByName, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvByName, countFrame, 1, nullptr), TAVRIN_TRUE);
    ASSERT_TRUE(waitFor([] { return g_iFrames > 5; }));
    EXPECT_EQ(lastPlay().path, "/replay/Rec_A");
    EXPECT_EQ(lastPlay().range, "clock=20261201T000102Z-20261201T000110Z");
    EXPECT_EQ(TAVRIN_StopPlayBack(pvByName), TAVRIN_TRUE);

    // A download by name holds its range from the key frame at its begin; a voice stop closes it as a download.
    const std::string strPath = (s_oRecording.dir / "by-name.mp4").string();
    stInfo.beginTime = kBegin + 5;
    stInfo.downloadSpeed = 8;
    void* pvDownload = TAVRIN_GetFileByName(m_pvUser, &stInfo, strPath.c_str(), 0);
    ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201, 0); })); // a name gives no channel
    EXPECT_EQ(lastPlay().range, "clock=20261201T000105Z-20261201T000110Z");
    ASSERT_EQ(TAVRIN_StopVoiceCom(pvDownload), TAVRIN_TRUE);
    EXPECT_EQ(frameCount(strPath), 125);

    // An address without credentials gets the login's; a range of 0 and 0 asks for none.
    tagTAVRINPlayBackCond stCond = range(0, 0);
    g_iFrames = 0;
    void* pvByUrl = TAVRIN_PlayBackByUrl(m_pvUser, m_pRtsp->url("/replay/Rec_A").c_str(), &stCond);
    ASSERT_NE(pvByUrl, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvByUrl, countFrame, 1, nullptr), TAVRIN_TRUE);
    ASSERT_TRUE(waitFor([] { return g_iFrames > 5; }));
    EXPECT_EQ(lastPlay().range, "");
    EXPECT_EQ(TAVRIN_StopGetFile(pvByUrl), TAVRIN_TRUE); // any stop ends any play handle
    EXPECT_EQ(TAVRIN_StopPlayBack(pvByUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

} // namespace

// A jump while the stream plays is a PAUSE and a PLAY of the new range: what the server sent late for the old one
// must not set the position, which comes from the first packet of the new range.
TEST_F(Playback, AJumpTakesNothingThatTheServerSentLateBeforeIt)
{
    void* pvPlay = playCounted();
    ASSERT_NE(pvPlay, nullptr);
    m_pRtsp->lingerAfterPause(1500);
    int32_t dwSeek = static_cast<int32_t>(kBegin + 5);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return m_pRtsp->plays().size() == 2; }));
    const int iJumped = g_iFrames;
    ASSERT_TRUE(waitFor([&] { return g_iFrames > iJumped + 25; }));
    for (int i = 0; i < 10; ++i) {
        uint32_t udwTime = 0;
        ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE);
        EXPECT_GE(udwTime, kBegin + 5);
        EXPECT_LE(udwTime, kEnd);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

// A recording whose footage has a gap of 30 s two seconds in: the recorder plays on through it and gives each frame
// its own time in the recording, so the position passes the gap where the RTP time alone would stay behind by it.
TEST_F(Playback, ThePositionIsTheRecordingsOwnTimeThroughAGapInTheFootage)
{
    m_pRtsp->recordingGap(kBegin + 2, 30);
    search();
    tagTAVRINPlayBackCond stCond = range(kBegin, kEnd + 30);
    void* pvPlay = TAVRIN_PlayBackByTime(m_pvUser, &stCond);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    uint32_t udwTime = 0;
    auto position = [&] {
        EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime), TAVRIN_TRUE);
        return udwTime;
    };
    EXPECT_TRUE(waitFor([&] { return position() >= kBegin + 33; }, 6s)) << udwTime;
    EXPECT_LE(position(), kEnd + 30);
    // A jump past the gap starts where it asked, and goes on from there.
    int32_t dwSeek = static_cast<int32_t>(kBegin + 36);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_GE(position(), kBegin + 36);
    EXPECT_TRUE(waitFor([&] { return position() >= kBegin + 37; }, 6s)) << udwTime;
    EXPECT_LE(position(), kEnd + 30);
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

// A server may name the first packet of its stream only in the reply to the first PLAY: a download and a jump then
// go on from the PLAY that followed.
TEST_F(Playback, ADownloadAndAJumpGoOnWhenLaterPlaysNameNoFirstPacket)
{
    search();
    m_pRtsp->omitRtpInfo();
    tagTAVRINPlayBackCond stCond = range(kBegin, kEnd);
    stCond.downloadSpeed = 8;
    const std::string strPath = (s_oRecording.dir / "unnamed.mkv").string();
    void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, strPath.c_str(), 1);
    ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(waitFor([&] { return alarmed(m_pvUser, kDownloadMode, 201); }));
    ASSERT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_TRUE);
    EXPECT_EQ(frameCount(strPath), 250);

    stCond.downloadSpeed = 0;
    void* pvPlay = TAVRIN_PlayBackByTime(m_pvUser, &stCond);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, countFrame, 1, nullptr), TAVRIN_TRUE);
    ASSERT_TRUE(waitFor([] { return g_iFrames > 10; }));
    int32_t dwSeek = static_cast<int32_t>(kBegin + 5);
    ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_SETPLAYTIME, &dwSeek), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_TRUE(waitFor([&] { return lastPlay().range == "clock=20261201T000105Z-20261201T000110Z"; }));
    const int iJumped = g_iFrames;
    EXPECT_TRUE(waitFor([&] { return g_iFrames > iJumped + 10; }));
    EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
}

// A server that answers the PAUSE of a control and then never the PLAY: the control fails at its time-out, and the
// session is not reported lost for it, as its connection still stands and a late answer may yet come. A speed change
// and a resume both follow the caller's pause.
TEST_F(Playback, AControlWhosePlayIsNeverAnsweredFailsWithoutLosingTheSession)
{
    m_pRtsp->serveClientsApart();
    struct Case {
        const char* pszName;
        bool bPauseFirst;
        int32_t dwControl;
    };
    for (const Case& stCase :
         {Case{"speed", true, TAVRIN_PLAY_CTRL_SETPLAYSPEED}, Case{"resume", true, TAVRIN_PLAY_CTRL_RESUME}}) {
        SCOPED_TRACE(stCase.pszName);
        m_pRtsp->holdPlayAfterPause(0);
        g_iFrames = 0;
        void* pvPlay = playCounted();
        ASSERT_NE(pvPlay, nullptr);
        if (stCase.bPauseFirst) {
            const int iPauses = m_pRtsp->pausesAnswered();
            ASSERT_EQ(TAVRIN_PlayBackControl(pvPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_TRUE);
            // The PAUSE goes out a little after the call.
            ASSERT_TRUE(waitFor([&] { return m_pRtsp->pausesAnswered() > iPauses; }));
        }
        m_pRtsp->holdPlayAfterPause(-1);
        int32_t dwSpeed = 10;
        EXPECT_EQ(TAVRIN_PlayBackControl(pvPlay, stCase.dwControl, &dwSpeed), TAVRIN_FALSE);
        EXPECT_FALSE(waitFor([&] { return alarmed(m_pvUser, kPlayBackMode, 200); }, 2s))
            << "alarms (type/mode/channel): " << alarmsOf(m_pvUser);
        EXPECT_EQ(TAVRIN_StopPlayBack(pvPlay), TAVRIN_TRUE);
        std::lock_guard<std::mutex> lock(g_oAlarmMutex);
        g_vecAlarms.clear();
    }
}
