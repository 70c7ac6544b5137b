// A HYLA adapter logged in to a simulated device.
#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "hyla/hylaplus.h"
#include "simulator/hyla_device.h"

class HylaTest : public testing::Test {
protected:
    static constexpr const char* kUser = "operator";
    static constexpr const char* kPassword = "Qx7-pass!word";

    void SetUp() override
    {
        curl_global_init(CURL_GLOBAL_ALL);
        ASSERT_TRUE(m_device.server().isRunning());
        m_adapter.setlogininfo("127.0.0.1", static_cast<std::uint16_t>(m_device.port()), kUser, kPassword,
                               TAVRIN_DEVICE_NVR);
    }
    void TearDown() override { curl_global_cleanup(); }

    void requireAuth(std::vector<std::string> schemes, std::string qop = "auth")
    {
        sim::AuthConfig config;
        config.user = kUser;
        config.password = kPassword;
        config.schemes = std::move(schemes);
        config.qop = std::move(qop);
        m_device.server().requireAuth(config);
    }

    std::vector<sim::Request> requests() const { return m_device.server().requests(); }

    sim::CHylaDevice m_device;
    ns_OstrelDEV::CHYLAPlus m_adapter;
};
