// Live view through the exported functions: a simulated camera whose stream addresses lead to a real RTSP server.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "live/live_fixture.h"
#include "simulator/mute_rtsp_server.h"

namespace {

using namespace live_test;

// What the callbacks of one play handle saw.
struct Seen {
    // The callbacks raise these counters while the test thread polls them in waitFor, hence the
    // atomics. A Seen is handed over as a bare pointer, so it has to outlive the stream that
    // reports to it.
    std::atomic<int> iRaw{0};
    std::atomic<int> iParsed{0};
    std::atomic<int> iDecoded{0};
    // Stays at -1 until a first parsed frame arrives, so "no frame yet" can't be mistaken for a
    // frame whose key flag is 0.
    std::atomic<int> iFirstKey{-1};
    std::atomic<int> iFirstFormat{-1};
    // Set by the test once the stop has returned. From then on each callback run also counts in
    // iLate, which must stay 0.
    std::atomic<bool> bStopped{false};
    std::atomic<int> iLate{0};
};

void onRaw(void*, const uint8_t*, int32_t iLength, int32_t, void* pUser)
{
    auto* pSeen = static_cast<Seen*>(pUser);
    // Tested before the length, so that even an empty buffer counts as late after the stop.
    if (pSeen->bStopped)
        ++pSeen->iLate;
    if (iLength > 0)
        ++pSeen->iRaw;
}

void onParsed(void*, const tagTAVRINParseVideoData* pstData, void* pUser)
{
    auto* pSeen = static_cast<Seen*>(pUser);
    if (pSeen->bStopped)
        ++pSeen->iLate;
    // The old value of the counter is compared, so only the first frame finds 0 and leaves its key
    // flag and format. Later frames just count.
    if (pSeen->iParsed++ == 0) {
        pSeen->iFirstKey = static_cast<int>(pstData->dwValue2);
        pSeen->iFirstFormat = static_cast<int>(pstData->dwVideoEncodeFmt);
    }
}

void onDecoded(void*, const tagTAVRINPictureData* pstData, void* pUser)
{
    auto* pSeen = static_cast<Seen*>(pUser);
    if (pSeen->bStopped)
        ++pSeen->iLate;
    // Only a picture of 640 by 360 with a non-null first plane pointer counts, so one decoded
    // picture of a wrong size leaves iDecoded at 0 and the wait in the test runs out.
    if (pstData->dwValue5 == 640 && pstData->dwValue6 == 360 && pstData->pValue1)
        ++pSeen->iDecoded;
}

TEST_F(LiveView, PlaysChannelOneFromAKeyFrameOverTcpAndUdp)
{
    // The same checks run over TCP (1) and then UDP (0), each with a fresh Seen, so that counts
    // from the first round can't satisfy the second.
    for (const int iLinkMode : {1, 0}) {
        SCOPED_TRACE(iLinkMode == 1 ? "TCP" : "UDP");
        Seen seen;
        tagTAVRINPreviewInfo stInfo = preview(1, 0, iLinkMode);
        void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, onRaw, &seen);
        ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        // Both callbacks are attached to a stream that is already open, so frames may have gone by
        // before. The first one handed over must be a key frame all the same, which iFirstKey
        // checks below.
        ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &seen), TAVRIN_TRUE);
        ASSERT_EQ(TAVRIN_SetPlayDecodeVideoCB(pvPlay, onDecoded, 1, &seen), TAVRIN_TRUE);

        // An EXPECT and not an ASSERT: if the wait runs out, the test still goes on to the stop,
        // and the stream doesn't keep a pointer to a Seen that has left its scope.
        EXPECT_TRUE(waitFor([&] { return seen.iRaw > 0 && seen.iParsed > 0 && seen.iDecoded > 0; }))
            << seen.iRaw << " raw, " << seen.iParsed << " parsed, " << seen.iDecoded << " decoded";
        EXPECT_EQ(seen.iFirstKey, 1) << "the parsed frames start at a key frame";
        EXPECT_EQ(seen.iFirstFormat, TAVRIN_VIDEO_FMT_H264);
        int32_t iWidth = 0;
        int32_t iHeight = 0;
        EXPECT_EQ(TAVRIN_GetResolution(pvPlay, &iWidth, &iHeight), TAVRIN_TRUE);
        EXPECT_EQ(iWidth, 640);
        EXPECT_EQ(iHeight, 360);
        int32_t iFormat = -1;
        EXPECT_EQ(TAVRIN_GetVideoEncodeFmt(pvPlay, &iFormat), TAVRIN_TRUE);
        EXPECT_EQ(iFormat, TAVRIN_VIDEO_FMT_H264);

        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
        // Must follow the return of the stop. Set any earlier, it would count callbacks that may
        // still rightly run while the stop is under way.
        seen.bStopped = true;
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
        // A query on a stopped handle must fail with the same code as a second stop, not with the
        // last known size.
        EXPECT_EQ(TAVRIN_GetResolution(pvPlay, &iWidth, &iHeight), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
        EXPECT_EQ(seen.iLate, 0) << "a callback ran after the stop returned";
    }
}

// The next view's session may take the stopped one's memory: the stopped handle must reach neither it nor its
// stream, and the callbacks name the handle that the open returned.
TEST_F(LiveView, StoppedPlayHandleNeverReachesTheNextView)
{
    struct Named {
        std::atomic<void*> pvHandle{nullptr};
    };
    // The lambda captures nothing, so it converts to the plain function pointer that the library
    // takes. The place to store the handle comes in through pUser.
    const auto onNamed = [](void* pvPlay, const uint8_t*, int32_t, int32_t, void* pUser) {
        static_cast<Named*>(pUser)->pvHandle = pvPlay;
    };
    // Starts with the device handle and grows by each play handle, so the third view is compared
    // with three earlier values: the login's and those of views one and two.
    std::vector<void*> vecIssued{m_pvUser};
    void* pvOld = nullptr;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("view " + std::to_string(i + 1));
        Named named;
        tagTAVRINPreviewInfo stInfo = preview(1, 1, 1);
        void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, onNamed, &named);
        ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        for (void* pvIssued : vecIssued)
            EXPECT_NE(pvPlay, pvIssued) << "a handle came back";
        vecIssued.push_back(pvPlay);
        EXPECT_TRUE(waitFor([&] { return named.pvHandle.load() != nullptr; }));
        EXPECT_EQ(named.pvHandle.load(), pvPlay);
        // Null in the first view, so the checks on a stale handle run in the second and third,
        // each time while the new view is playing.
        if (pvOld) {
            int32_t iWidth = 0;
            int32_t iHeight = 0;
            EXPECT_EQ(TAVRIN_GetResolution(pvOld, &iWidth, &iHeight), TAVRIN_FALSE);
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
            EXPECT_EQ(TAVRIN_StopRealPlay(pvOld), TAVRIN_FALSE);
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
            // Cleared after the stale calls, so a value that appears now can only come from a
            // later callback. That shows that stopping the old handle did not stop the new stream.
            named.pvHandle = nullptr;
            EXPECT_TRUE(waitFor([&] { return named.pvHandle.load() != nullptr; })) << "the new view stopped";
        }
        // A play handle is no device handle.
        EXPECT_EQ(TAVRIN_Logout(pvPlay), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
        ASSERT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
        // Taken over only after a successful stop, so pvOld is a handle that was valid once and no
        // longer is.
        pvOld = pvPlay;
    }
}

// RTP over UDP arrives on even local ports from 20000 to 39998 and the RTCP port above each, so that a firewall
// rule can name them; two streams at once take different ports.
TEST_F(LiveView, UdpStreamsAskForPortsInTheDocumentedRange)
{
    std::vector<void*> vecPlays;
    for (int i = 0; i < 2; ++i) {
        // Link mode 0 asks for UDP. Both streams stay open until the ports have been compared,
        // since a port given back by the first could rightly be used again by the second.
        tagTAVRINPreviewInfo stInfo = preview(1, 0, 0);
        vecPlays.push_back(TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr));
        ASSERT_NE(vecPlays.back(), nullptr) << TAVRIN_GetLastError();
    }
    std::vector<int> vecPorts;
    for (const std::string& strTransport : m_pRtsp->transports()) {
        const std::size_t uiAt = strTransport.find("client_port=");
        // Has to stop the test: the sscanf below adds uiAt to the string's pointer, and npos would
        // lead outside the string.
        ASSERT_NE(uiAt, std::string::npos) << strTransport;
        int iRtp = 0;
        int iRtcp = 0;
        // For "client_port=20000-20001" this reads 20000 and 20001 and returns 2. That pair passes
        // the check below, while 20001-20002 fails because the RTP port is odd. The last pair
        // allowed is 39998-39999.
        ASSERT_EQ(std::sscanf(strTransport.c_str() + uiAt, "client_port=%d-%d", &iRtp, &iRtcp), 2) << strTransport;
        EXPECT_TRUE(iRtp >= 20000 && iRtp <= 39998 && iRtp % 2 == 0 && iRtcp == iRtp + 1) << strTransport;
        vecPorts.push_back(iRtp);
    }
    EXPECT_EQ(vecPorts.size(), 4u) << "a video and an audio track for each stream";
    // adjacent_find compares neighbours only, so equal ports must be brought side by side first.
    std::sort(vecPorts.begin(), vecPorts.end());
    EXPECT_EQ(std::adjacent_find(vecPorts.begin(), vecPorts.end()), vecPorts.end()) << "a port was taken twice";
    for (void* pvPlay : vecPlays)
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
}

TEST_F(LiveView, FailedOpensLeaveNoHandle)
{
    // A port that nothing listens on: bound, then closed again.
    sim::RtspServer* pClosed = new sim::RtspServer();
    // The address has to be copied out while the server still exists. Once it is deleted, the URL
    // names a port with no listener.
    const std::string strClosedUrl = pClosed->url("/Profile_1");
    delete pClosed;

    sim::RtspServer other;
    // The path is one that the camera's own server has too, and only the password differs from the
    // camera's, so the refusal can't come from a missing stream.
    other.requireCredentials(kUser, "another password");
    other.mount("/Profile_1", sim::RtspServer::launch("h264", "", 10));

    struct Case {
        const char* pszWhat;
        int iChannel;
        int iLinkMode;
        std::string strUrl; // empty: the channel's own address
        int iCode;
    };
    // The first two rows go through the channel's own address, the last two through an explicit
    // URL. Refused credentials must give a code of their own, 2004, apart from the 2001 of a
    // closed port.
    const Case astCases[] = {
        {"a channel that the camera lacks", 9, 1, "", TAVRIN_E_INVALID_PARAM},
        {"link mode 2", 1, 2, "", 2001},
        {"a closed RTSP port", 1, 1, strClosedUrl, 2001},
        {"refused RTSP credentials", 1, 1, other.url("/Profile_1"), 2004},
    };
    for (const Case& stCase : astCases) {
        SCOPED_TRACE(stCase.pszWhat);
        tagTAVRINPreviewInfo stInfo = preview(stCase.iChannel, 0, stCase.iLinkMode);
        void* pvPlay = stCase.strUrl.empty()
                           ? TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr)
                           : TAVRIN_RealPlayByUrl(m_pvUser, stCase.strUrl.c_str(), &stInfo, nullptr, nullptr);
        EXPECT_EQ(pvPlay, nullptr);
        EXPECT_EQ(TAVRIN_GetLastError(), stCase.iCode);
        // Also closes and releases whatever it finds, so it is more than a look at the registry.
        EXPECT_FALSE(handlesLeft());
    }
}

TEST_F(LiveView, StreamWithoutAudioPlays)
{
    Seen seen;
    tagTAVRINPreviewInfo stInfo = preview(1, 1, 1);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, onRaw, &seen);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &seen), TAVRIN_TRUE);
    // Nothing here waits for audio: parsed frames must arrive although the stream has a video
    // track only, so neither the open nor the parser may depend on both.
    EXPECT_TRUE(waitFor([&] { return seen.iParsed > 0; }));
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
}

TEST_F(LiveView, SnapshotAndRecordingWriteTheirFiles)
{
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    // The recorder takes the tracks' formats from the first frames.
    EXPECT_TRUE(waitFor([&] {
        // A frame rate above 0 serves as the sign that frames have arrived. No callback is set on
        // this stream that could tell.
        int32_t iFrames = 0;
        return TAVRIN_GetFrameRate(pvPlay, &iFrames) == TAVRIN_TRUE && iFrames > 0;
    }));
    ASSERT_EQ(TAVRIN_SaveRealData(pvPlay, "clip.mp4", 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_CapturePicture(pvPlay, "shot.jpg", 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // Read straight after the call, so the picture must be complete on disk when
    // TAVRIN_CapturePicture returns.
    const std::string strJpeg = readFile("shot.jpg");
    ASSERT_GT(strJpeg.size(), 2u);
    // FF D8 is the marker with which every JPEG starts.
    EXPECT_EQ(strJpeg.substr(0, 2), "\xFF\xD8");

    // Zoom: a window is needed, and values past the grid are refused.
    tagTAVRINRect stArea = {0, 0, 5000, 5000};
    // The area is valid here, so the null window is the only reason to refuse.
    EXPECT_EQ(TAVRIN_SetDigitalZoom(pvPlay, nullptr, &stArea), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    stArea.dwRight = 10001;
    // The pointer 1 is no real window; it only gets past the null check. The area with 10001 must
    // be refused before anything uses the window.
    EXPECT_EQ(TAVRIN_SetDigitalZoom(pvPlay, reinterpret_cast<void*>(1), &stArea), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    // A name that would be cut at 259 bytes names a file that could be written: it must not be.
    const std::string strFolder(150, 'a');
    std::filesystem::create_directory(strFolder);
    // 150 + 1 + 149 makes 300 characters. Cut at 259, the name would keep the folder and 108
    // letters b, and as the folder exists, such a file could be created. Both parts stay below the
    // usual limit of 255 bytes for one name.
    const std::string strLong = strFolder + "/" + std::string(149, 'b');
    for (const auto pfnWrite : {TAVRIN_CapturePicture, TAVRIN_SaveRealData}) {
        EXPECT_EQ(pfnWrite(pvPlay, strLong.c_str(), 0), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(std::filesystem::is_empty(strFolder));

    tagTAVRINMemTable stTable{};
    EXPECT_EQ(TAVRIN_GetRealPlayMemTable(1, &stTable), TAVRIN_TRUE);
    EXPECT_EQ(stTable.udwMallocNum, 1u);
    EXPECT_EQ(TAVRIN_GetRealPlayMemTable(7, &stTable), TAVRIN_FALSE);
    // The same table still held 1 from the call before, so the failing call must reset it and not
    // just leave it alone.
    EXPECT_EQ(stTable.udwMallocNum, 0u);

    // The recording is still running: no TAVRIN_StopSaveRealData comes first, so the stop of the
    // play has to write the end of the file before it returns.
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    const std::string strClip = readFile("clip.mp4");
    ASSERT_GT(strClip.size(), 8u);
    EXPECT_NE(strClip.find("ftyp"), std::string::npos) << "the stop finishes the recording";
}

TEST_F(LiveView, LogoutStopInCallbackAndCleanupDoNotHang)
{
    struct SelfStop {
        std::atomic<void*> pvPlay{nullptr};
        // -1 means that no callback has run yet, -2 that the stop is under way, and 0 or more is
        // what the stop returned.
        std::atomic<int> iResult{-1};
    } selfStop;
    const auto stopSelf = [](void* pvPlay, const uint8_t*, int32_t, int32_t, void* pUser) {
        auto* pStop = static_cast<SelfStop*>(pUser);
        int iExpected = -1;
        // Only the callback that turns -1 into -2 calls the stop. One that comes in meanwhile or
        // afterwards finds another value and does nothing, so the handle is stopped once.
        if (pStop->iResult.compare_exchange_strong(iExpected, -2))
            pStop->iResult = TAVRIN_StopRealPlay(pvPlay);
    };
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    void* pvSelf = TAVRIN_RealPlay(m_pvUser, &stInfo, stopSelf, &selfStop);
    ASSERT_NE(pvSelf, nullptr) << TAVRIN_GetLastError();
    std::vector<void*> vecPlays;
    for (const int iLinkMode : {0, 1, 1}) {
        stInfo = preview(1, iLinkMode == 0 ? 0 : 1, iLinkMode);
        vecPlays.push_back(TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr));
        ASSERT_NE(vecPlays.back(), nullptr) << TAVRIN_GetLastError();
    }
    // A stop that waited for the callback it was called from would leave -2 in place, and the wait
    // would run out.
    EXPECT_TRUE(waitFor([&] { return selfStop.iResult >= 0; }));
    EXPECT_EQ(selfStop.iResult, TAVRIN_TRUE);

    // The three plays are still open on purpose: the logout has to close them, and their handles
    // must be unknown afterwards.
    EXPECT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
    for (void* pvPlay : vecPlays) {
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    }

    // The logout ended the old device handle, so m_pvUser needs a new one before anything can be
    // opened again.
    login();
    vecPlays.clear();
    for (const int iLinkMode : {0, 1}) {
        stInfo = preview(1, 0, iLinkMode);
        vecPlays.push_back(TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr));
        ASSERT_NE(vecPlays.back(), nullptr) << TAVRIN_GetLastError();
    }
    // Here the login and two streams, one UDP and one TCP, are left for the clean-up to close. The
    // Init after it gives TearDown a library to clean up again.
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    EXPECT_EQ(TAVRIN_GetResolution(vecPlays[0], &iWidth, &iHeight), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

TEST_F(LiveView, CaptureNoPreviewFollowsARedirectAndKeepsTheFileOnFailure)
{
    // The length is given because the bytes include a zero, at which a plain C string would end: 2
    // + 13 + 2 + 2 = 19.
    const std::string strPicture("\xFF\xD8picture bytes\x00\x01\xFF\xD9", 19);
    // The Location is a path without a host, so it has to be resolved against the camera's own
    // address.
    m_pCamera->http().setReply("GET", "/snapshot/Profile_1.jpg", {302, {{"Location", "/pictures/now.jpg"}}, ""});
    m_pCamera->http().setReply("GET", "/pictures/now.jpg", {200, {{"Content-Type", "image/jpeg"}}, strPicture});

    // The name has no extension and its folders don't exist yet: the call must create them and add
    // ".jpg".
    ASSERT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, "new/folder/shot", 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(readFile("new/folder/shot.jpg"), strPicture);

    m_pCamera->http().setReply("GET", "/pictures/now.jpg", {404, {}, "gone"});
    EXPECT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, "new/folder/shot", 0), TAVRIN_FALSE);
    // Neither the body "gone" nor an empty file may replace the picture from the first call.
    EXPECT_EQ(readFile("new/folder/shot.jpg"), strPicture);
}

TEST_F(LiveView, ServerThatGoesAwayIsReportedAsAnAlarmWithChannelAndMode)
{
    // Static, because a lambda without captures can reach no locals, and the user pointer is left
    // null. The mutex is needed since alarms come in while the test reads the list.
    static std::mutex s_oMutex;
    static std::vector<std::pair<void*, tagTAVRINAlarmInfo>> s_vecAlarms;
    const TAVRINAlarmCallBack pfnAlarm = [](void* lpUserID, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*) {
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecAlarms.emplace_back(lpUserID, stInfo);
    };
    const auto alarms = [] {
        std::lock_guard<std::mutex> guard(s_oMutex);
        // Returns a copy made under the lock, so the checks can walk through it while further
        // alarms are added.
        return s_vecAlarms;
    };
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, pfnAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    Seen main;
    Seen sub;
    tagTAVRINPreviewInfo stMain = preview(1, 0, 1);
    tagTAVRINPreviewInfo stSub = preview(1, 1, 1);
    void* pvMain = TAVRIN_RealPlay(m_pvUser, &stMain, onRaw, &main);
    void* pvSub = TAVRIN_RealPlay(m_pvUser, &stSub, onRaw, &sub);
    ASSERT_NE(pvMain, nullptr) << TAVRIN_GetLastError();
    ASSERT_NE(pvSub, nullptr) << TAVRIN_GetLastError();
    // Both streams must be delivering before the connections are cut, so that the alarms tell of a
    // loss and not of a failed start.
    ASSERT_TRUE(waitFor([&] { return main.iRaw > 0 && sub.iRaw > 0; }));
    m_pRtsp->dropClients();
    ASSERT_TRUE(waitFor([&] { return alarms().size() >= 2; }));
    for (const auto& alarm : alarms()) {
        // The alarm carries the device handle from the login, not the handle of the play that was
        // lost.
        EXPECT_EQ(alarm.first, m_pvUser);
        EXPECT_EQ(alarm.second.dwAlarmType, 200) << "the connection was lost";
        EXPECT_EQ(alarm.second.dwChannelID, 1);
        EXPECT_EQ(alarm.second.dwMode, 1) << "live view";
        EXPECT_GT(alarm.second.llAlarmTime, 0);
    }
    // Losing the connection doesn't end the handle: the caller still has to stop it, and that stop
    // succeeds.
    EXPECT_EQ(TAVRIN_StopRealPlay(pvMain), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopRealPlay(pvSub), TAVRIN_TRUE);
}

// A stream that freezes mid-way is reported as a stream without data once it has had no packet for 5 s, once for
// the freeze.
TEST_F(LiveView, AStreamThatFreezesIsReportedAfterFiveSecondsOnce)
{
    static std::mutex s_oMutex;
    static std::vector<std::pair<int, std::chrono::steady_clock::time_point>> s_vecAlarms;
    const TAVRINAlarmCallBack pfnAlarm = [](void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*) {
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecAlarms.emplace_back(stInfo.dwAlarmType, std::chrono::steady_clock::now());
    };
    // Picks out one alarm type, so that an alarm of another kind can neither end the wait nor
    // count as a repeat.
    const auto alarmsOf = [](int iType) {
        std::lock_guard<std::mutex> guard(s_oMutex);
        std::vector<std::chrono::steady_clock::time_point> vecAt;
        for (const auto& alarm : s_vecAlarms)
            if (alarm.first == iType)
                vecAt.push_back(alarm.second);
        return vecAt;
    };
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvUser, pfnAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    std::atomic<int> iFrames{0};
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(
        TAVRIN_SetPlayDataCallBack(
            pvPlay,
            [](void*, const uint8_t*, int32_t, int32_t, void* pUser) { ++*static_cast<std::atomic<int>*>(pUser); }, 1,
            &iFrames),
        TAVRIN_TRUE);
    // Lets the stream run well past its start, so that what follows is a freeze mid-way and not a
    // stream that never began.
    ASSERT_TRUE(waitFor([&] { return iFrames > 20; }));
    m_pRtsp->hang();
    const auto frozen = std::chrono::steady_clock::now();
    // The wait is much longer than the bound below, so a late report is measured and shown with
    // its time, not just missed.
    ASSERT_TRUE(waitFor([&] { return !alarmsOf(202).empty(); }, 15s)) << "no report of the freeze";
    const double dAfter = std::chrono::duration<double>(alarmsOf(202).front() - frozen).count();
    RecordProperty("reported after", std::to_string(dAfter));
    // The last packet may have come a little before `frozen` was taken, so a report 5 s after that
    // packet can measure somewhat less than 5 s here. The upper bound leaves room for the watch to
    // notice.
    EXPECT_GE(dAfter, 4.0);
    EXPECT_LE(dAfter, 6.5) << "reported " << dAfter << " s after the freeze";
    // Some seconds more of the same freeze add nothing.
    EXPECT_FALSE(waitFor([&] { return alarmsOf(202).size() > 1; }, 3s));
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
}

// The open returns once the camera has answered the request to play; a camera that then sends nothing is reported
// as a live view without data.
TEST(LiveSilence, ACameraThatSendsNothingOpensAndIsReportedAsAStreamWithoutData)
{
    static std::mutex s_oMutex;
    static std::vector<tagTAVRINAlarmInfo> s_vecAlarms;
    const TAVRINAlarmCallBack pfnAlarm = [](void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*) {
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecAlarms.push_back(stInfo);
    };
    const auto alarms = [] {
        std::lock_guard<std::mutex> guard(s_oMutex);
        return s_vecAlarms;
    };
    ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    // Its way of answering DESCRIBE is left at the default, under which the open succeeds. It is
    // declared before the camera and so outlives it.
    sim::MuteRtspServer mute;
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.user = kUser;
    stConfig.password = "Sim-Pa55word";
    stConfig.rtspPort = static_cast<std::uint16_t>(mute.port());
    sim::OnvifDevice camera(stConfig);
    ASSERT_TRUE(camera.running());
    tagTAVRINDeviceInfo stDevice{};
    void* pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(camera.port()), kUser, "Sim-Pa55word", &stDevice);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    // Set before the stream is opened, so that no alarm about it can be missed.
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvUser, pfnAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwLinkMode = 1;
    stInfo.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    // Read right after the open: the last request that the server got must be PLAY, so the open
    // didn't wait for media.
    EXPECT_EQ(mute.methods().back(), "PLAY");
    ASSERT_TRUE(waitFor([&] { return !alarms().empty(); }));
    // The same type as for a stream that freezes mid-way.
    EXPECT_EQ(alarms().front().dwAlarmType, 202) << "no data";
    EXPECT_EQ(alarms().front().dwChannelID, 1);
    EXPECT_EQ(alarms().front().dwMode, 1) << "live view";
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

TEST_F(LiveView, RecordedClipPlaysAsALocalFile)
{
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    Seen seen;
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    // Asked for before the first frame, the recording starts with the first key frame.
    ASSERT_EQ(TAVRIN_SaveRealData(pvPlay, "clip.mkv", 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &seen), TAVRIN_TRUE);
    EXPECT_TRUE(waitFor([&] { return seen.iParsed > 50; }));
    // Ends the recording while the stream plays on. The size is read at once, so the file must be
    // written out by the time this returns.
    ASSERT_EQ(TAVRIN_StopSaveRealData(pvPlay), TAVRIN_TRUE);
    EXPECT_GT(readFile("clip.mkv").size(), 100000u);
    ASSERT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);

    // Opened and never started, the file is still closed by its stop; a second stop finds no handle.
    void* pvFile = TAVRIN_OpenMediaFile("clip.mkv");
    ASSERT_NE(pvFile, nullptr) << TAVRIN_GetLastError();
    // Starts below the range that is checked, so a call that succeeds without writing the length
    // is caught.
    int32_t iSeconds = -1;
    EXPECT_EQ(TAVRIN_GetMediaFileTime(pvFile, &iSeconds), TAVRIN_TRUE);
    EXPECT_GE(iSeconds, 0);
    // A null window is refused, but the file stays open: the first stop below still finds the
    // handle.
    EXPECT_EQ(TAVRIN_StartPlayMediaFile(pvFile, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_StopPlayMediaFile(pvFile), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_StopPlayMediaFile(pvFile), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);

    // The stream object is a temporary, destroyed at the end of the statement, so the text is on
    // disk before the open.
    std::ofstream("not-a-clip.mp4") << "plain text";
    EXPECT_EQ(TAVRIN_OpenMediaFile("not-a-clip.mp4"), nullptr);
    EXPECT_GT(TAVRIN_GetLastError(), 1800);
    // 251 + 9 makes 260 characters, one more than the 259 bytes that a path may have.
    const std::string strLong = std::string(251, 'c') + "/clip.mkv";
    EXPECT_EQ(TAVRIN_OpenMediaFile(strLong.c_str()), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    // A local file belongs to no login, so the registry is asked with a null device.
    EXPECT_TRUE(CSingleObjectDEV::current()->takeDeviceMedia(nullptr).empty()) << "a failed open leaves a handle";
}

class LiveViewPassword : public LiveView {
protected:
    // Put into a URL as it stands, the "@" would end the credentials, the "/" would begin the path
    // and "%41" would be read as "A". It has to be written as p%40ss%2Fw%2541.
    void SetUp() override { start("p@ss/w%41"); }
};

TEST_F(LiveViewPassword, PasswordThatNeedsEscapingPlays)
{
    Seen seen;
    tagTAVRINPreviewInfo stInfo = preview(1, 0, 1);
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, onRaw, &seen);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    // The server demands the credentials, so data can only arrive if it got the password back
    // unchanged.
    EXPECT_TRUE(waitFor([&] { return seen.iRaw > 0; }));
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
}

TEST(LiveViewBeforeInit, PlayHandlesAreUnknown)
{
    int32_t iValue = 0;
    // The address of a local stands in for a handle that was never issued. It must be looked up
    // and not followed, since no play object lies there.
    int iAny = 0;
    EXPECT_EQ(TAVRIN_GetBitRate(&iAny, &iValue), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_StopRealPlay(&iAny), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

} // namespace
