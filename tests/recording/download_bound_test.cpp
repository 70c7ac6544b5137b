// How long a download holds its caller against servers that stall, trickle or drop: the start ends within the
// connect and request time-outs whatever the device and its RTSP server do, and a download that stalls or is cut
// once it runs is reported, and its stop returns.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recording/recorder.h"
#include "simulator/mute_rtsp_server.h"
#include "simulator/rtsp_server.h"
#include "support/bounded_start.h"
#include "support/reply_hold.h"
#include "support/suite_recording.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::waitFor;

constexpr long long kBegin = kDay + 60; // the recording: 2026-12-01 00:01:00 to 00:01:10 UTC
constexpr long long kEnd = kBegin + 10;
constexpr int kDownloadMode = 3;

std::mutex g_oAlarmMutex;
std::vector<int> g_vecAlarms; // the alarm types of downloads, in order

void onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
{
    std::lock_guard<std::mutex> lock(g_oAlarmMutex);
    if (stInfo.dwMode == kDownloadMode)
        g_vecAlarms.push_back(static_cast<int>(stInfo.dwAlarmType));
}

bool alarmed(int iType)
{
    std::lock_guard<std::mutex> lock(g_oAlarmMutex);
    for (int iSeen : g_vecAlarms)
        if (iSeen == iType)
            return true;
    return false;
}

class DownloadBound : public test_support::BoundedStart {
protected:
    static void SetUpTestSuite() { s_oRecording.write("download-bound"); }
    static void TearDownTestSuite() { s_oRecording.remove(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_oRecording.bWritten);
        BoundedStart::SetUp();
    }

    void TearDown() override
    {
        BoundedStart::TearDown();
        std::lock_guard<std::mutex> lock(g_oAlarmMutex);
        g_vecAlarms.clear();
    }

    // A camera with one recording whose streams the server on `iRtspPort` serves, logged in to.
    void logIn(int iRtspPort)
    {
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.rtspPort = static_cast<std::uint16_t>(iRtspPort);
        stConfig.search = true;
        stConfig.model.recordings = {recording("Rec_A", kBegin, kEnd)};
        BoundedStart::logIn(stConfig);
        ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, onAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    }

    // The download of the recording by its name, at the recording's pace, into a file of the suite's folder.
    void* downloadByName(Clock::duration& took)
    {
        tagTAVRINPlayBackInfo stInfo{};
        std::strcpy(stInfo.name, "Rec_A");
        stInfo.beginTime = kBegin;
        stInfo.endTime = kEnd;
        stInfo.linkMode = 1;
        const Clock::time_point tStart = Clock::now();
        void* pvDownload = TAVRIN_GetFileByName(m_pvUser, &stInfo, path().c_str(), 1);
        took = Clock::now() - tStart;
        return pvDownload;
    }

    // After a search of the channel, which names the address that `server` is to serve the recording at, the
    // download of its range at the recording's pace.
    void* downloadByTime(sim::RtspServer& server, Clock::duration& took)
    {
        tagTAVRINFindCond stFind{};
        stFind.dwChannelID = 1;
        stFind.beginTime = kDay;
        stFind.endTime = kDay + 86400;
        void* pvFind = TAVRIN_FindFile(m_pvUser, &stFind);
        if (!pvFind)
            return nullptr;
        tagTAVRINFindData stData{};
        while (TAVRIN_FindNextFile(pvFind, &stData) == TAVRIN_TRUE) {
        }
        TAVRIN_FindClose(pvFind);
        char szUrl[260] = {};
        if (TAVRIN_GetReplayUrl(m_pvUser, 1, 0, szUrl) != TAVRIN_TRUE)
            return nullptr;
        const std::string strUrl = szUrl;
        server.mountRecording(strUrl.substr(strUrl.find('/', std::strlen("rtsp://"))), s_oRecording.file(), kBegin);
        tagTAVRINPlayBackCond stCond{};
        stCond.channelID = 1;
        stCond.beginTime = kBegin;
        stCond.endTime = kEnd;
        stCond.linkMode = 1;
        const Clock::time_point tStart = Clock::now();
        void* pvDownload = TAVRIN_GetFileByTime(m_pvUser, &stCond, path().c_str(), 1);
        took = Clock::now() - tStart;
        return pvDownload;
    }

    static std::string path() { return (s_oRecording.dir / "download.mkv").string(); }

    static test_support::SuiteRecording s_oRecording;
};

test_support::SuiteRecording DownloadBound::s_oRecording;

// The device's replay address comes late or never, and its RTSP server never answers, trickles its answer, never
// ends it, or plays and sends nothing.
TEST_F(DownloadBound, TheStartEndsWithinTheConnectAndRequestTimeOuts)
{
    sim::MuteRtspServer server;
    logIn(server.port());
    using Describe = sim::MuteRtspServer::Describe;
    const struct {
        const char* pszWhat;
        Clock::duration replyDelay; // of the replay address; at or past the request time-out it never comes in time
        Describe eMode;
    } astCases[] = {
        {"the replay address never comes", 2 * std::chrono::seconds(kRequestSeconds), Describe::Whole},
        {"the server never answers", 0s, Describe::Silent},
        {"the server trickles its answer", 0s, Describe::Trickled},
        {"the server never ends its answer", 0s, Describe::EndlessHeader},
        {"the server plays and sends nothing", 0s, Describe::Whole},
        {"the replay address comes late and the server never answers", std::chrono::seconds(kRequestSeconds) - 500ms,
         Describe::Silent},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        server.describeAs(stCase.eMode);
        const auto pHold = std::make_shared<test_support::ReplyHold>(stCase.replyDelay);
        m_pCamera->http().setReplyFilter([pHold](const sim::Request& stRequest, sim::Reply&) {
            if (stRequest.body.find("GetReplayUri") != std::string::npos)
                pHold->hold();
        });
        Clock::duration took{};
        void* pvDownload = downloadByName(took);
        EXPECT_EQ(pvDownload, nullptr);
        EXPECT_LT(took, kStartBound) << seconds(took) << " s";
        RecordProperty(stCase.pszWhat, std::to_string(seconds(took)));
        std::printf("%s: %.1f s\n", stCase.pszWhat, seconds(took));
        if (pvDownload)
            TAVRIN_StopGetFile(pvDownload);
        pHold->release();
        m_pCamera->http().setReplyFilter({});
        EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }, 2s));
    }
}

// A download that runs and then stalls is reported as without data once the stream has been quiet 5 s; one that is
// cut is reported as lost. Either way its stop returns within the stop's own bound and keeps what came.
TEST_F(DownloadBound, AStalledOrCutDownloadIsReportedAndItsStopReturns)
{
    const struct {
        const char* pszWhat;
        std::function<void(sim::RtspServer&)> fnSpoil;
        int iAlarm;
    } astCases[] = {
        {"the server stalls", [](sim::RtspServer& server) { server.hang(); }, 202},
        {"the server drops the connection", [](sim::RtspServer& server) { server.dropClients(); }, 200},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        sim::RtspServer server;
        server.requireCredentials(kUser, kPassword);
        logIn(server.port());
        Clock::duration took{};
        void* pvDownload = downloadByTime(server, took);
        ASSERT_NE(pvDownload, nullptr) << TAVRIN_GetLastError();
        EXPECT_LT(took, kStartBound) << seconds(took) << " s";
        uint32_t udwTime = 0;
        ASSERT_TRUE(waitFor([&] {
            return TAVRIN_PlayBackControl(pvDownload, TAVRIN_PLAY_CTRL_GETPLAYTIME, &udwTime) && udwTime >= kBegin + 2;
        }));
        const Clock::time_point tSpoilt = Clock::now();
        stCase.fnSpoil(server);
        EXPECT_TRUE(waitFor([&] { return alarmed(stCase.iAlarm); }, 20s));
        const Clock::duration reported = Clock::now() - tSpoilt;
        // Five seconds of silence, checked every half second, and the report queue's pace.
        if (stCase.iAlarm == 202) {
            EXPECT_LT(reported, 7s) << seconds(reported) << " s";
        }
        const Clock::time_point tStop = Clock::now();
        EXPECT_EQ(TAVRIN_StopGetFile(pvDownload), TAVRIN_TRUE) << TAVRIN_GetLastError();
        const Clock::duration stopped = Clock::now() - tStop;
        // A stop waits 5 s at most for a pipeline that does not stop, then leaves it to stop alone.
        EXPECT_LT(stopped, 6s) << seconds(stopped) << " s";
        RecordProperty(std::string(stCase.pszWhat) + ": start", std::to_string(seconds(took)));
        RecordProperty(std::string(stCase.pszWhat) + ": reported", std::to_string(seconds(reported)));
        RecordProperty(std::string(stCase.pszWhat) + ": stop", std::to_string(seconds(stopped)));
        std::printf("%s: start %.1f s, reported after %.1f s, stop %.1f s\n", stCase.pszWhat, seconds(took),
                    seconds(reported), seconds(stopped));
        EXPECT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
        m_pvUser = nullptr;
        m_pCamera.reset();
        std::lock_guard<std::mutex> lock(g_oAlarmMutex);
        g_vecAlarms.clear();
    }
}

} // namespace
