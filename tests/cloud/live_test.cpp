// Live view of a cloud device: the cloud road over RTMP, its fall-backs and failures, and the pull stream that
// each ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "cloud_device_fixture.h"
#include "simulator/rtmp_server.h"
#include "tavrin/cloud.h"

namespace {

using cloudtest::CloudDeviceLogin;

class CloudLive : public CloudDeviceLogin {
protected:
    void logIn(const std::function<void(sim::CloudDevice&)>& fnEdit = {})
    {
        addCamera({4, 5}, "A", fnEdit);
        const tagTAVRINCloudDevLoginInfoEx stInfo = record();
        m_pDevice = TAVRIN_LoginByDynamicEx(m_pAccount, &stInfo, &m_stInfo);
        ASSERT_NE(m_pDevice, nullptr);
    }
    tagTAVRINPreviewInfo preview(int iLinkMode) const
    {
        tagTAVRINPreviewInfo stPreview{};
        stPreview.dwChannelID = 1;
        stPreview.dwLinkMode = iLinkMode;
        stPreview.dwStreamMode = 1;
        return stPreview;
    }

    void* m_pDevice = nullptr;
};

TEST_F(CloudLive, FailuresOnTheCloudRoadLeaveNoPullStream)
{
    logIn([](sim::CloudDevice& device) { device.pushStatus = 0; });
    tagTAVRINPreviewInfo stPreview = preview(1);
    EXPECT_EQ(TAVRIN_RealPlay(m_pDevice, &stPreview, nullptr, nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_PUSH_STATUS);
    EXPECT_TRUE(m_oCloud.pullStreams().empty());

    m_oCloud.setRefusal("live/rtmp", 12);
    EXPECT_EQ(TAVRIN_FastRealPlayByUrl(m_pDevice, "rtsp://127.0.0.1/x", &stPreview, nullptr, nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_RTMP_URL);
    EXPECT_TRUE(m_oCloud.pullStreams().empty());
}

TEST_F(CloudLive, RtmpOverUdpIsRefusedAndItsPullStreamEnded)
{
    logIn();
    tagTAVRINPreviewInfo stPreview = preview(0);
    EXPECT_EQ(TAVRIN_RealPlay(m_pDevice, &stPreview, nullptr, nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(stPreview.dwFluency, 4);
    EXPECT_TRUE(m_oCloud.pullStreams().empty());
}

TEST_F(CloudLive, ARefusedLiveIDFallsBackToTheDirectStream)
{
    logIn();
    m_oCloud.setRefusal("live/id", 12);
    tagTAVRINPreviewInfo stPreview = preview(1);
    stPreview.dwFluency = 2;
    // The camera's RTSP port is the connection's, where nothing listens: the direct open fails as RTSP does.
    EXPECT_EQ(TAVRIN_RealPlay(m_pDevice, &stPreview, nullptr, nullptr), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 2001);
    EXPECT_EQ(stPreview.dwFluency, 2) << "only the cloud road sets it";
    EXPECT_TRUE(m_oCloud.pullStreams().empty());
}

// What reaches the application of a cloud live view.
struct Seen {
    std::mutex mutex;
    std::string head;
    long long bytes = 0;
    int parsedVideo = 0;
    bool firstKey = false;
    bool stopped = false;
    int afterStop = 0;

    template <typename F>
    bool waitFor(F condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (condition())
                    return true;
            }
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

void onData(void*, const uint8_t* pBuffer, int32_t dwBufSize, int32_t, void* pUserData)
{
    Seen& seen = *static_cast<Seen*>(pUserData);
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.afterStop += seen.stopped;
    if (seen.head.size() < 3)
        seen.head.append(reinterpret_cast<const char*>(pBuffer),
                         std::min<std::size_t>(3 - seen.head.size(), static_cast<std::size_t>(dwBufSize)));
    seen.bytes += dwBufSize;
}

void onParsed(void*, const tagTAVRINParseVideoData* pstData, void* pUserData)
{
    Seen& seen = *static_cast<Seen*>(pUserData);
    std::lock_guard<std::mutex> lock(seen.mutex);
    seen.afterStop += seen.stopped;
    if (seen.parsedVideo++ == 0)
        seen.firstKey = pstData->dwValue2 == 1;
}

TEST_F(CloudLive, LogoutEndsTheCloudStreamsOfTheDevicesSessions)
{
    sim::RtmpServer server;
    ASSERT_TRUE(server.ready());
    m_oCloud.setRtmpBase(server.base());
    logIn();
    tagTAVRINPreviewInfo stPreview = preview(1);
    Seen seen;
    void* pPlay = TAVRIN_RealPlay(m_pDevice, &stPreview, onData, &seen);
    ASSERT_NE(pPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(m_oCloud.pullStreams().size(), 1u);
    EXPECT_TRUE(seen.waitFor([&] { return seen.bytes > 0; }));

    EXPECT_EQ(TAVRIN_Logout(m_pDevice), TAVRIN_TRUE);
    m_pDevice = nullptr;
    EXPECT_TRUE(m_oCloud.pullStreams().empty()) << "the logout ends the pull stream";
    EXPECT_EQ(TAVRIN_StopRealPlay(pPlay), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 2003);
    server.stop();
}

TEST_F(CloudLive, RtmpPlaysThroughTheCloudUntilStopped)
{
    sim::RtmpServer server;
    ASSERT_TRUE(server.ready());
    m_oCloud.setRtmpBase(server.base());
    logIn();
    tagTAVRINPreviewInfo stPreview = preview(1);
    Seen seen;
    void* pPlay = TAVRIN_RealPlay(m_pDevice, &stPreview, onData, &seen);
    ASSERT_NE(pPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(stPreview.dwFluency, 4);
    EXPECT_EQ(m_oCloud.pullStreams().size(), 1u);
    ASSERT_EQ(TAVRIN_SetPlayParseCB(pPlay, onParsed, 1, &seen), TAVRIN_TRUE);

    EXPECT_TRUE(seen.waitFor([&] { return seen.parsedVideo >= 3; }));
    int32_t dwWidth = 0, dwHeight = 0, dwFormat = 0;
    EXPECT_EQ(TAVRIN_GetResolution(pPlay, &dwWidth, &dwHeight), TAVRIN_TRUE);
    EXPECT_EQ(dwWidth, 640);
    EXPECT_EQ(dwHeight, 360);
    EXPECT_EQ(TAVRIN_GetVideoEncodeFmt(pPlay, &dwFormat), TAVRIN_TRUE);
    EXPECT_EQ(dwFormat, TAVRIN_VIDEO_FMT_H264);
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.head, "FLV") << "the raw callback gets the stream's FLV bytes from their start";
        EXPECT_TRUE(seen.firstKey);
    }
    // The media module's controls do not reach a stream of the RTMP library.
    EXPECT_EQ(TAVRIN_PlayBackControl(pPlay, TAVRIN_PLAY_CTRL_PAUSE, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 2001);

    EXPECT_EQ(TAVRIN_StopRealPlay(pPlay), TAVRIN_TRUE);
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        seen.stopped = true;
    }
    EXPECT_TRUE(m_oCloud.pullStreams().empty()) << "the stop ends the pull stream";
    EXPECT_EQ(TAVRIN_StopRealPlay(pPlay), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 2003);
    server.stop();
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.afterStop, 0);
}

} // namespace
