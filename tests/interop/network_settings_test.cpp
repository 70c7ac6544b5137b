// Network settings of a camera that has no GetNetworkDefaultGateway and takes its gateway from
// SetNetworkDefaultGateway only.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interop/logged_in_camera.h"

namespace {

// Changes the network record through the SDK and checks the outcome on the simulated camera, both
// in its resulting state and in the requests that it received. The base fixture logs in and then
// clears the request log, so the requests counted here come from the test itself. The device kind
// given to the constructor decides which camera answers, and the derived fixture runs the same
// helpers against another kind.
class NetworkSettingsTest : public LoggedInCamera {
protected:
    explicit NetworkSettingsTest(sim::DeviceKind eKind = sim::DeviceKind::StandardCamera)
        : LoggedInCamera(sim::OnvifConfig(eKind))
    {
    }

    tagTAVRINNetworkInterfaces read() { return readConfig<tagTAVRINNetworkInterfaces>(0, TAVRIN_GET_NETWORKCFG); }

    // Reads the whole record first and replaces one field, so the other settings go back as the
    // camera reported them. A fatal failure in here leaves only this helper; the calling test runs
    // on, but is marked as failed.
    void setGateway(const char* pszGateway)
    {
        tagTAVRINNetworkInterfaces stNetwork = read();
        std::strcpy(stNetwork.szGateway, pszGateway);
        ASSERT_EQ(TAVRIN_SetDevConfig(m_pvHandle, 0, TAVRIN_SET_NETWORKCFG, &stNetwork, sizeof stNetwork), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
    }
};

class OwnCameraNetworkTest : public NetworkSettingsTest {
protected:
    OwnCameraNetworkTest() : NetworkSettingsTest(sim::DeviceKind::Camera) {}
};

TEST_F(NetworkSettingsTest, ReadsSucceedWithoutAGateway)
{
    const tagTAVRINNetworkInterfaces stNetwork = read();
    EXPECT_STREQ(stNetwork.szIPAddress, m_oDevice.address().c_str());
    EXPECT_STREQ(stNetwork.szSubnetMask, "255.0.0.0");
    EXPECT_STREQ(stNetwork.szGateway, "");
    EXPECT_EQ(stNetwork.dwMTU, 1500);

    // A second command has to succeed on the same camera too, and its record has to carry the MAC
    // address.
    tagTAVRINDeviceBasicInfo stBasic;
    std::memset(&stBasic, 0, sizeof stBasic);
    std::uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(m_pvHandle, 0, TAVRIN_GET_DEVICECFG, &stBasic, sizeof stBasic, &uiReturned),
              TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_STREQ(stBasic.szMACAddress, "02:00:00:5e:10:01");
}

TEST_F(NetworkSettingsTest, ANewGatewayIsSetAsTheDefaultGateway)
{
    setGateway("127.0.0.254");
    EXPECT_EQ(m_oDevice.network().gateway, "127.0.0.254");
    const std::vector<sim::SoapRequest> vecSets = requestsOf("SetNetworkDefaultGateway");
    // One write may cause one set request only; the reads made by setGateway have other operation
    // names and do not count.
    ASSERT_EQ(vecSets.size(), 1U);
    EXPECT_EQ(vecSets[0].field("IPv4Address"), "127.0.0.254");
}

TEST_F(NetworkSettingsTest, TheGatewayGoesBeforeTheInterfaceThatMovesTheDevice)
{
    tagTAVRINNetworkInterfaces stNetwork = read();
    // Address and gateway change in a single write, which leaves the order of the two requests to
    // the SDK.
    std::strcpy(stNetwork.szIPAddress, "127.0.0.77");
    std::strcpy(stNetwork.szGateway, "127.0.0.254");
    ASSERT_EQ(TAVRIN_SetDevConfig(m_pvHandle, 0, TAVRIN_SET_NETWORKCFG, &stNetwork, sizeof stNetwork), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDevice.network().gateway, "127.0.0.254");
    EXPECT_EQ(m_oDevice.network().address, "127.0.0.77");
    EXPECT_TRUE(m_oDevice.network().moved);
    const std::vector<std::string> vecOperations = m_oDevice.operations();
    ASSERT_FALSE(vecOperations.empty());
    // The interface request being last shows that the gateway went out before it and that nothing
    // followed the move, when the device no longer has its old address.
    EXPECT_EQ(vecOperations.back(), "SetNetworkInterfaces");
}

TEST_F(OwnCameraNetworkTest, TheGatewayStillGoesInTheInterfacesExtensionToo)
{
    setGateway("127.0.0.253");
    const std::vector<sim::SoapRequest> vecInterfaces = requestsOf("SetNetworkInterfaces");
    ASSERT_EQ(vecInterfaces.size(), 1U);
    // This kind of camera gets the gateway nested in the interface request itself; the read below
    // shows that it also comes back from there through the SDK.
    EXPECT_EQ(vecInterfaces[0].field("NetworkInterface/Extension/Extension/IPv4NetworkGateway"), "127.0.0.253");
    EXPECT_EQ(read().szGateway, std::string("127.0.0.253"));
}

} // namespace
