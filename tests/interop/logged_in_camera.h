// A simulated camera logged in to through the exported functions, for the tests of what a camera of another make
// does where it keeps to the published standards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

class LoggedInCamera : public ::testing::Test {
protected:
    explicit LoggedInCamera(sim::OnvifConfig config = sim::OnvifConfig(sim::DeviceKind::StandardCamera))
        : m_oDevice(std::move(config))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_pvHandle = TAVRIN_Login_All(m_oDevice.address().c_str(), static_cast<std::int16_t>(m_oDevice.port()),
                                      m_oDevice.config().user.c_str(), m_oDevice.config().password.c_str(), &m_stInfo);
        ASSERT_NE(m_pvHandle, nullptr) << TAVRIN_GetLastError();
        m_oDevice.clearRequests();
    }
    void TearDown() override
    {
        if (m_pvHandle)
            TAVRIN_Logout(m_pvHandle);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    /** A command code's read of channel `iChannel` into a zeroed record; the test fails where it does not succeed. */
    template <class Record>
    Record readConfig(std::int32_t iChannel, std::uint32_t uiCommand)
    {
        Record stRecord;
        std::memset(&stRecord, 0, sizeof stRecord);
        std::uint32_t uiReturned = 0;
        EXPECT_EQ(TAVRIN_GetDevConfig(m_pvHandle, iChannel, uiCommand, &stRecord, sizeof stRecord, &uiReturned),
                  TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        return stRecord;
    }

    /** The requests of `strOperation` received so far, in order. */
    std::vector<sim::SoapRequest> requestsOf(const std::string& strOperation) const
    {
        std::vector<sim::SoapRequest> vecFound;
        for (const sim::SoapRequest& stRequest : m_oDevice.requests()) {
            if (stRequest.operation == strOperation)
                vecFound.push_back(stRequest);
        }
        return vecFound;
    }

    sim::OnvifDevice m_oDevice;
    tagTAVRINDeviceInfo m_stInfo{};
    void* m_pvHandle = nullptr;
};
