// Live view of a cloud device: the cloud road over RTMP, its fall-backs and failures, and the pull stream that
// each ends.

#include <gtest/gtest.h>

#include <string>

#include "cloud_device_fixture.h"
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

} // namespace
