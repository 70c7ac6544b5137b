// The devices behind a recorder's channels and the software interfaces of a device, over HYLA.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device_fixture.h"

using namespace session_test;

namespace {

const nlohmann::json gjIdentity = {{"DeviceModel", std::string(80, 'M')},
                                   {"SerialNumber", "SN-7"},
                                   {"FirmwareVersion", "V9"},
                                   {"HardewareID", "HW-9"},
                                   {"UbootVersion", "U9"}};

class DeviceInfoTest : public SimulatedDevice {
protected:
    void expectChannelNumbering(const char* pszHost);
    std::vector<std::string> hylaPaths() const
    {
        std::vector<std::string> vecPaths;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            vecPaths.push_back(stRequest.path);
        return vecPaths;
    }
    /** Asks for channel 1 and gives the path that the request went to. */
    std::string pathOfChannelOne()
    {
        m_pHyla->server().clearRequests();
        tagTAVRINChlDeviceInfo stInfo{};
        EXPECT_EQ(TAVRIN_GetDeviceChlInfo(handle(), 1, &stInfo), TAVRIN_TRUE);
        const std::vector<std::string> vecPaths = hylaPaths();
        return vecPaths.empty() ? std::string() : vecPaths.back();
    }
};

// A camera counts its HYLA channels from 0; a device that reports "DeviceType" 4 is a recorder that counts from 1.
void DeviceInfoTest::expectChannelNumbering(const char* pszHost)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.address = pszHost;
    start(stConfig, kCamera, pszHost);
    for (const char* pszChannel : {"0", "1"})
        m_pHyla->setData(std::string("Channels/") + pszChannel + "/System/DeviceInfo", gjIdentity);
    EXPECT_EQ(pathOfChannelOne(), "/HYLA/V1.0/Channels/0/System/DeviceInfo");
    // As the login does, which learns the type so.
    ns_OstrelDEV::CHYLADeviceInfo oInfo;
    ASSERT_EQ(device().hyla().getDeviceInfo(oInfo), 0);
    EXPECT_EQ(pathOfChannelOne(), "/HYLA/V1.0/Channels/1/System/DeviceInfo");
}

TEST_F(DeviceInfoTest, ACameraCountsChannelsFromZeroAndARecorderFromOne)
{
    expectChannelNumbering("127.0.0.1");
}

TEST_F(DeviceInfoTest, TheNumberingHoldsForADeviceAtAnIPv6Address)
{
    expectChannelNumbering("::1");
}

TEST_F(DeviceInfoTest, TheChannelsDeviceIsCopiedCutAndTheReservedBytesStay)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    m_pHyla->setData("Channels/2/System/DeviceInfo", gjIdentity);
    tagTAVRINChlDeviceInfo stInfo;
    std::memset(&stInfo, 0x5a, sizeof stInfo);
    ASSERT_EQ(TAVRIN_GetDeviceChlInfo(handle(), 2, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.iChannelID, 2); // the channel asked for
    EXPECT_EQ(std::string(stInfo.szDeviceModel), std::string(63, 'M'));
    EXPECT_STREQ(stInfo.szSerialNumber, "SN-7");
    EXPECT_STREQ(stInfo.szHardwareID, "HW-9");
    EXPECT_EQ(stInfo.byRes[0], 0x5a);
    EXPECT_EQ(stInfo.byRes[511], 0x5a);

    // A channel that the device does not know leaves the record alone.
    std::memset(&stInfo, 0x5a, sizeof stInfo);
    EXPECT_EQ(TAVRIN_GetDeviceChlInfo(handle(), 3, &stInfo), TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    EXPECT_EQ(stInfo.iChannelID, 0x5a5a5a5a);
}

TEST_F(DeviceInfoTest, TheChannelDeviceListGivesIdentitiesAndKeepsTheReservedBytes)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    void* pvFind = TAVRIN_FindDeviceChlList(handle());
    ASSERT_NE(pvFind, nullptr);
    tagTAVRINChlDeviceInfo stInfo;
    std::memset(&stInfo, 0x5a, sizeof stInfo);
    ASSERT_EQ(TAVRIN_FindNextDeviceChlInfo(pvFind, &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.iChannelID, 1);
    EXPECT_STREQ(stInfo.szDeviceModel, "IPC-200");
    EXPECT_STREQ(stInfo.szUbootVersion, "U1");
    EXPECT_EQ(stInfo.byRes[0], 0x5a);
    EXPECT_EQ(TAVRIN_FindNextDeviceChlInfo(pvFind, &stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindCloseDeviceChlList(pvFind), TAVRIN_TRUE);

    m_pHyla->setData("Channels/System/DeviceInfos", {{"DeviceInfos", nlohmann::json::array()}});
    EXPECT_EQ(TAVRIN_FindDeviceChlList(handle()), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(DeviceInfoTest, TheInterfaceListAndItsCodeForAnotherFamilysHandle)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    void* pvSDK = TAVRIN_GetSDKInfoList(handle());
    ASSERT_NE(pvSDK, nullptr);
    void* pvInputs = TAVRIN_FindAlarmInputList(handle());
    ASSERT_NE(pvInputs, nullptr);

    EXPECT_EQ(TAVRIN_FindCloseSDKInfo(pvInputs), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NULL_POINT);
    EXPECT_EQ(TAVRIN_FindCloseAlarmInputList(pvSDK), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);

    tagTAVRINSDKInfo stInfo{};
    EXPECT_EQ(TAVRIN_FindNextSDKInfo(pvSDK, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    ASSERT_EQ(TAVRIN_FindNextSDKInfo(pvSDK, &stInfo), TAVRIN_TRUE);
    EXPECT_STREQ(stInfo.szType, "HYLA");
    EXPECT_STREQ(stInfo.szVersion, "1.0");
    EXPECT_EQ(TAVRIN_FindCloseSDKInfo(pvSDK), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindCloseAlarmInputList(pvInputs), TAVRIN_TRUE);

    m_pHyla->setData("System/IntegrationInfo", nlohmann::json::object());
    EXPECT_EQ(TAVRIN_GetSDKInfoList(handle()), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
}

} // namespace
