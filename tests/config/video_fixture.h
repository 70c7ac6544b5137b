// A camera logged in through the exported functions, with what it was sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "simulator/onvif_device.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace config_test {

// Both services have operations of the same name, so a request or a canned reply is identified by
// namespace and operation together.
inline constexpr const char* kMediaNs = "http://www.onvif.org/ver10/media/wsdl";
inline constexpr const char* kPlusNs = "http://www.onvif.org/ver10/plus/wsdl";

class LoggedInCamera : public testing::Test {
protected:
    // Called by each test, not from SetUp, because the configuration must be complete before the
    // simulator starts. The requests of the login are dropped at the end, so later counts cover
    // the test's own calls.
    void start(sim::OnvifConfig stConfig = sim::OnvifConfig())
    {
        m_pCamera = std::make_unique<sim::OnvifDevice>(std::move(stConfig));
        ASSERT_TRUE(m_pCamera->running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = logInTo(*m_pCamera, &stInfo);
        ASSERT_NE(m_pvUser, nullptr);
        m_pCamera->clearRequests();
    }
    // Logs out before the library is cleaned up. The camera is destroyed later, with the fixture,
    // so it can still answer the logout.
    void TearDown() override
    {
        if (m_pvUser)
            TAVRIN_Logout(m_pvUser);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    /** The requests of one operation of one service, in order. */
    std::vector<sim::SoapRequest> sent(const std::string& strOperation, const std::string& strNs) const
    {
        std::vector<sim::SoapRequest> vecOut;
        for (const sim::SoapRequest& stRequest : m_pCamera->requests())
            if (stRequest.operation == strOperation && stRequest.ns == strNs)
                vecOut.push_back(stRequest);
        return vecOut;
    }

    /** The UsernameToken nonce of a request, as it was sent. */
    static std::string nonceOf(const sim::SoapRequest& stRequest)
    {
        const std::string& strEnvelope = stRequest.envelope;
        const std::size_t uiAt = strEnvelope.find("Nonce");
        const std::size_t uiBegin = uiAt == std::string::npos ? uiAt : strEnvelope.find('>', uiAt);
        if (uiBegin == std::string::npos)
            return std::string();
        return strEnvelope.substr(uiBegin + 1, strEnvelope.find('<', uiBegin) - uiBegin - 1);
    }

    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;
};

} // namespace config_test
