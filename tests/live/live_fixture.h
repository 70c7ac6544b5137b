// A camera logged in through the library, whose stream addresses lead to a real RTSP server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "session/sigleObject.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace live_test {

using namespace std::chrono_literals;

using test_support::waitFor;

inline std::string readFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kUser = "admin";

// A camera logged in through the library, with its main stream (H.264 and G.711) and its sub stream (H.264 only)
// on a real RTSP server that asks for the camera's credentials.
class LiveView : public testing::Test {
protected:
    void SetUp() override { start("Sim-Pa55word"); }
    void TearDown() override
    {
        m_pvUser = nullptr;
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    void start(const std::string& strPassword)
    {
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        m_pRtsp = std::make_unique<sim::RtspServer>();
        m_pRtsp->requireCredentials(kUser, strPassword);
        m_pRtsp->mount("/Profile_1", sim::RtspServer::launch("h264", "pcmu", 10));
        m_pRtsp->mount("/Profile_2", sim::RtspServer::launch("h264", "", 10));
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.user = kUser;
        stConfig.password = strPassword;
        stConfig.rtspPort = static_cast<std::uint16_t>(m_pRtsp->port());
        m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pCamera->running());
        login();
    }

    void login()
    {
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), kUser,
                                m_pCamera->config().password.c_str(), &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    }

    static tagTAVRINPreviewInfo preview(int iChannel, int iStreamType, int iLinkMode)
    {
        tagTAVRINPreviewInfo stInfo{};
        stInfo.dwChannelID = iChannel;
        stInfo.dwStreamType = iStreamType;
        stInfo.dwLinkMode = iLinkMode;
        stInfo.dwStreamMode = 2;
        return stInfo;
    }

    // Whether the registry still holds any play handle of the device.
    bool handlesLeft()
    {
        auto vecMedia = CSingleObjectDEV::current()->takeDeviceMedia(m_pvUser);
        for (auto* pMedia : vecMedia) {
            pMedia->closeMediaServe();
            pMedia->ReleaseRef();
        }
        return !vecMedia.empty();
    }

    std::unique_ptr<sim::RtspServer> m_pRtsp;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;
};

} // namespace live_test
