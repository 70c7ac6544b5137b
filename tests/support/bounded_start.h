// What the tests of a start's time bound share: the library with a short request time-out, a camera logged in to
// whose HTTP replies a test may hold back, and the bound within which a start must end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace test_support {

class BoundedStart : public testing::Test {
protected:
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "Sim-Pa55word";
    static constexpr int kRequestSeconds = 3;
    // The connect time-out and the request time-out (both the receive time-out), and slack for a loaded machine.
    static constexpr std::chrono::milliseconds kStartBound{2 * kRequestSeconds * 1000 + 1500};

    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        setRequestSeconds(kRequestSeconds);
    }

    void TearDown() override
    {
        if (m_pCamera)
            m_pCamera->http().setReplyFilter({});
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        setRequestSeconds(5); // the library's default, for the tests that follow in this process
    }

    // Logs in to a camera made from `config`, as the user above.
    void logIn(sim::OnvifConfig config)
    {
        config.user = kUser;
        config.password = kPassword;
        m_pCamera = std::make_unique<sim::OnvifDevice>(config);
        ASSERT_TRUE(m_pCamera->running());
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(m_pCamera->port()), kUser, kPassword, &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    }

    static double seconds(std::chrono::steady_clock::duration took)
    {
        return std::chrono::duration<double>(took).count();
    }

    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;

private:
    static void setRequestSeconds(int iSeconds)
    {
        tagTAVRINRevTimeout stTimeout{};
        stTimeout.dwRevTimeOut = iSeconds;
        stTimeout.dwFileReportTimeOut = 60;
        EXPECT_EQ(TAVRIN_SetRevTimeOut(&stTimeout), TAVRIN_TRUE);
    }
};

} // namespace test_support
