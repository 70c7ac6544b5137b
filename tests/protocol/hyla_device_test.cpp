// The channel map, the device information and the device and channel lists.
#include "hyla_fixture.h"
#include "simulator/hyla_table.h"

using ns_OstrelDEV::CChlInfoHYLA;
using ns_OstrelDEV::CHYLADeviceInfo;
using ns_OstrelDEV::CHYLAPlus;

TEST_F(HylaTest, TheChannelMapIsReadInOneExchangeAndKeptOnFailure)
{
    requireAuth({"Digest"});
    ASSERT_EQ(m_adapter.updateBaseInfo(), 0);
    EXPECT_EQ(requests().size(), 2u); // the challenge and the one authenticated request
    std::map<int, CChlInfoHYLA> channels = m_adapter.channelMap();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[1].m_strName, "Gate");
    EXPECT_EQ(channels[1].m_bOnline, 1);
    EXPECT_EQ(channels[1].m_bBound, 1);
    EXPECT_EQ(channels[2].m_bOnline, 0);
    EXPECT_EQ(channels[2].m_strID, std::string(14, '0') + "000000000000002");

    // A duplicate key keeps the first entry.
    m_device.setData("Manage/Channel", {{"Channel",
                                         {{{"ID", "x0000000000000f"}, {"Name", "first"}},
                                          {{"ID", "y000000000000000f"}, {"Name", "second"}}}}});
    ASSERT_EQ(m_adapter.updateBaseInfo(), 0);
    channels = m_adapter.channelMap();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[15].m_strName, "first");

    const std::pair<nlohmann::json, int> failures[] = {
        {{{"Channel", nlohmann::json::array()}}, -1},
        {nlohmann::json::object(), -1},
    };
    for (const auto& [data, result] : failures) {
        m_device.setData("Manage/Channel", data);
        EXPECT_EQ(m_adapter.updateBaseInfo(), result);
        EXPECT_EQ(m_adapter.channelMap().size(), 1u);
    }
    m_device.server().setReply("GET", "/HYLA/V1.0/Manage/Channel", sim::hylaReply(nullptr, 60068));
    EXPECT_EQ(m_adapter.updateBaseInfo(), -1);
    requireAuth({"Negotiate"});
    EXPECT_EQ(m_adapter.updateBaseInfo(), 34);
    EXPECT_EQ(m_adapter.channelMap().size(), 1u);
}

TEST(HylaChannelTest, TheKeyIsTheHexadecimalTailOfTheId)
{
    const std::pair<std::string, int> cases[] = {
        {"ABCDEFGHIJKLMN000000000000003", 3},
        {"ABCDEFGHIJKLMN000000000000010", 16},
        {"ABCDEFGHIJKLMN1F-77", 31},
        {"ABCDEFGHIJKLM", 0},
        {"", 0},
        {"ABCDEFGHIJKLMNx5", 0},
        {"ABCDEFGHIJKLMN1FFFFFFFFFFFFFFFFFFFF", -1}, // beyond 64 bits: the low half of the largest value
    };
    for (const auto& [id, key] : cases) {
        std::string text = id;
        EXPECT_EQ(CHYLAPlus::getChlIDByRes(text), key) << id;
        EXPECT_EQ(text.substr(0, 14), std::string(14, '0'));
    }
}

TEST(HylaChannelTest, CamerasCountChannelsFromZero)
{
    CHYLAPlus adapter;
    const int numbers[] = {1, 4, 0, -2};
    const int camera[] = {0, 3, 0, 0};
    for (tagTAVRINDeviceType type : {TAVRIN_DEVICE_IPC, TAVRIN_DEVICE_FISHEYE_IPC, TAVRIN_DEVICE_ECONOMIC_FISHEYE,
                                     TAVRIN_DEVICE_NVR, TAVRIN_DEVICE_NOT_LOGGED_IN}) {
        adapter.setlogininfo("127.0.0.1", 80, "u", "p", type);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(adapter.convIPCChannelID(numbers[i]), type < 100 ? camera[i] : numbers[i]) << type;
    }
}

TEST(HylaChannelTest, TheChannelOfAMessageStandsBetweenItsFirstTwoSlashes)
{
    const std::tuple<const char*, int, int> cases[] = {
        {"/12/Alarm", 0, 12}, {"x/1234567/", 0, 1234567}, {"//", 0, 0}, {"/12345678/", -1, 99}, {"/12", -1, 99},
    };
    for (const auto& [text, result, channel] : cases) {
        int value = 99;
        EXPECT_EQ(CHYLAPlus::parseChannelID(text, value), result) << text;
        EXPECT_EQ(value, channel) << text;
    }
    int value = 0;
    EXPECT_EQ(CHYLAPlus::parseChannelID(nullptr, value), 5);
}

TEST_F(HylaTest, ARecorderThatReportsType4BecomesType103)
{
    m_adapter.setlogininfo("127.0.0.1", static_cast<std::uint16_t>(m_device.port()), kUser, kPassword,
                           TAVRIN_DEVICE_IPC);
    CHYLADeviceInfo info;
    ASSERT_EQ(m_adapter.getDeviceInfo(info), 0);
    EXPECT_EQ(info.m_iDeviceType, 103);
    EXPECT_EQ(m_adapter.loginInfo().m_eDeviceType, TAVRIN_DEVICE_HYLA_NVR);
    EXPECT_EQ(info.m_strHardwareID, "HW-A1");
    EXPECT_EQ(m_adapter.convIPCChannelID(1), 1);

    m_device.setData("System/DeviceInfo", {{"DeviceType", 2}, {"DeviceModel", std::string(300, 'M')}});
    m_adapter.setlogininfo("127.0.0.1", static_cast<std::uint16_t>(m_device.port()), kUser, kPassword,
                           TAVRIN_DEVICE_NVR);
    CHYLADeviceInfo other;
    ASSERT_EQ(m_adapter.getDeviceInfo(other), 0);
    EXPECT_EQ(other.m_iDeviceType, 101);
    EXPECT_EQ(other.m_strDeviceModel.size(), 300u);

    m_device.server().setReply("GET", "/HYLA/V1.0/System/DeviceInfo", sim::hylaReply({{"DeviceType", 4}}, 5));
    CHYLADeviceInfo failed;
    EXPECT_EQ(m_adapter.getDeviceInfo(failed), 5);
    EXPECT_EQ(failed.m_iDeviceType, 0);
    EXPECT_EQ(m_adapter.loginInfo().m_eDeviceType, TAVRIN_DEVICE_NVR);
}

TEST_F(HylaTest, AChannelDeviceIsAskedByTheDevicesNumberAndReportsTheApplicationsOne)
{
    m_device.setData("Channels/0/System/DeviceInfo", {{"DeviceModel", "IPC-9"}, {"SerialNumber", "S9"}});
    m_adapter.setlogininfo("127.0.0.1", static_cast<std::uint16_t>(m_device.port()), kUser, kPassword,
                           TAVRIN_DEVICE_FISHEYE_IPC);
    CHYLADeviceInfo info;
    ASSERT_EQ(m_adapter.getChlDeviceInfo(1, info), 0);
    EXPECT_EQ(info.m_iChannelID, 1);
    EXPECT_EQ(info.m_strDeviceModel, "IPC-9");
    EXPECT_EQ(requests().back().path, "/HYLA/V1.0/Channels/0/System/DeviceInfo");
    EXPECT_EQ(m_adapter.getChlDeviceInfo(5, info), sim::kHylaNoSuchObject); // the device has no channel 4
    EXPECT_EQ(info.m_iChannelID, 1);
}

TEST_F(HylaTest, ListsAppendOneRecordPerEntry)
{
    CDevChlDetailQryListEx details;
    ASSERT_EQ(m_adapter.getChlDeviceDetailListEx(details), 0);
    ASSERT_EQ(details.records().size(), 2u);
    const tagTAVRINVideoChlDetailInfoEx& first = details.records().front();
    EXPECT_EQ(first.dwPort, 8000u);
    EXPECT_STREQ(first.szAddress, "127.0.0.5");
    EXPECT_EQ(first.bAllowDistribution, 1);
    EXPECT_EQ(first.dwStreamNum, 2);
    const tagTAVRINVideoChlDetailInfoEx& second = details.records().back();
    EXPECT_EQ(second.enStatus, 2u); // no details: PTZ and streams stay 0
    EXPECT_EQ(second.bPtzSupported, 0);
    EXPECT_EQ(second.dwStreamNum, 0);
    EXPECT_STREQ(second.szChnName, "Yard");

    // An ID sent as text and an entry that is no object, off the device's own types.
    m_device.server().setReply("GET", "/HYLA/V1.0/Channels/System/DeviceInfos",
                               sim::hylaOffTable(sim::hylaReply(
                                   {{"DeviceInfos", {{{"ID", "7"}, {"DeviceModel", std::string(100, 'm')}}, 5}}})));
    CDevChlInfoQryList devices;
    devices.push(tagTAVRINChlDeviceInfo{});
    ASSERT_EQ(m_adapter.getChlDeviceInfoList(devices), 0);
    ASSERT_EQ(devices.records().size(), 3u);
    const tagTAVRINChlDeviceInfo& device = *std::next(devices.records().begin());
    EXPECT_EQ(device.iChannelID, 7);
    EXPECT_EQ(std::strlen(device.szDeviceModel), 63u);
    EXPECT_EQ(devices.records().back().iChannelID, 0); // an entry that is no object

    const std::tuple<nlohmann::json, int> failures[] = {
        {{{"SDKInfoList", nlohmann::json::array()}}, 41},
        {{{"SDKInfoList", 3}}, 41}, // off the device's own types
        {nlohmann::json::object(), -1},
    };
    for (const auto& [data, result] : failures) {
        m_device.server().setReply("GET", "/HYLA/V1.0/System/IntegrationInfo", sim::hylaOffTable(sim::hylaReply(data)));
        CSDKInfoList list;
        EXPECT_EQ(m_adapter.getSDKInfoList(list), result);
        EXPECT_TRUE(list.records().empty());
    }
}

TEST_F(HylaTest, ABandwidthPartMissingGives40AfterTheEarlierOnes)
{
    nlohmann::json data = m_device.data("Network/BandWidth");
    data.erase("Free");
    data["Live"].erase("Output");
    data.erase("StreamNum");
    m_device.setData("Network/BandWidth", data);
    tagstTAVRINBandWithInfo info{};
    info.udwTotalOutput = 5;
    info.udwLiveOutput = 9;
    EXPECT_EQ(m_adapter.getNetWorkBandWidth(&info), 40);
    EXPECT_EQ(info.udwLiveInput, 100u);
    EXPECT_EQ(info.udwReplayOutput, 10u);
    EXPECT_EQ(info.udwTotalOutput, 5u);

    data["Free"] = {{"Input", 0}, {"Output", 4294967295u}};
    m_device.setData("Network/BandWidth", data);
    info.iCurrentStreamNum = 11;
    EXPECT_EQ(m_adapter.getNetWorkBandWidth(&info), 0);
    EXPECT_EQ(info.udwTotalOutput, 9u + 10u - 1u); // wraps around
    EXPECT_EQ(info.iCurrentStreamNum, 11);
    EXPECT_EQ(m_adapter.getNetWorkBandWidth(nullptr), 5);
}
