// A standard camera logged in through the library, whose profiles and clip are served by a real RTSP server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "support/suite_recording.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace interop_test {

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";

// The camera of another make that keeps to the published standards, with the streams that its kind serves.
class StandardStreams : public testing::Test {
protected:
    static void SetUpTestSuite() { s_oClip.write("standard-streams"); }
    static void TearDownTestSuite() { s_oClip.remove(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_oClip.bWritten);
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        m_pRtsp = std::make_unique<sim::RtspServer>();
        m_pRtsp->requireCredentials(kUser, kPassword);
        sim::mountStandardStreams(*m_pRtsp, s_oClip.file());
        sim::OnvifConfig stConfig(sim::DeviceKind::StandardCamera);
        stConfig.user = kUser;
        stConfig.password = kPassword;
        stConfig.rtspPort = static_cast<std::uint16_t>(m_pRtsp->port());
        m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pCamera->running());
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login_All("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), kUser, kPassword, &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    }

    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    static tagTAVRINPreviewInfo preview(int iStreamType, int iLinkMode)
    {
        tagTAVRINPreviewInfo stInfo{};
        stInfo.dwChannelID = 1;
        stInfo.dwStreamType = iStreamType;
        stInfo.dwLinkMode = iLinkMode;
        stInfo.dwStreamMode = 2;
        return stInfo;
    }

    sim::RtspServer::Play lastPlay() const
    {
        const auto vecPlays = m_pRtsp->plays();
        return vecPlays.empty() ? sim::RtspServer::Play{} : vecPlays.back();
    }

    static test_support::SuiteRecording s_oClip;
    std::unique_ptr<sim::RtspServer> m_pRtsp;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;
};

inline test_support::SuiteRecording StandardStreams::s_oClip;

} // namespace interop_test
