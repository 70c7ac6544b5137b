// The UsernameToken as a strict camera checks it: created by the computer's clock in UTC, whatever the computer's
// zone, within the minutes that the camera allows, with a nonce that it has not seen.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/onvif_device.h"
#include "support/computer_zone.h"
#include "tavrin/TavrinSDK.h"

namespace {

TEST(StandardToken, IsCreatedInUtcWhateverTheComputersZone)
{
    for (const char* pszZone : {"XST-9", "YST11"}) {
        SCOPED_TRACE(pszZone);
        const test_support::ComputerZone oZone(pszZone);
        sim::OnvifDevice oDevice(sim::OnvifConfig(sim::DeviceKind::StandardCamera));
        ASSERT_TRUE(oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        void* pvHandle = TAVRIN_Login_All(oDevice.address().c_str(), static_cast<std::int16_t>(oDevice.port()),
                                          oDevice.config().user.c_str(), oDevice.config().password.c_str(), &stInfo);
        EXPECT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
        if (pvHandle)
            TAVRIN_Logout(pvHandle);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        for (const sim::SoapRequest& stRequest : oDevice.requests())
            EXPECT_TRUE(stRequest.authorized || stRequest.operation == "GetSystemDateAndTime") << stRequest.operation;
    }
}

} // namespace
