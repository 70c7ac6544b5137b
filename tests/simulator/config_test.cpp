// What a new user sees who logs in to a started simulator and reads and writes its settings through the exports: no
// test reply is set, so every answer is the simulated device's own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

class SimulatorConfig : public testing::TestWithParam<sim::DeviceKind> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_pDevice = std::make_unique<sim::OnvifDevice>(sim::OnvifConfig(GetParam()));
        ASSERT_TRUE(m_pDevice->running());
        // As tavrin-sim serves them: the HYLA settings on the same port as the ONVIF services.
        sim::addStoredSettings(m_pDevice->http());
        sim::addNetworkSettings(m_pDevice->http());
        tagTAVRINDeviceInfo stInfo{};
        m_pvHandle = TAVRIN_Login_All(m_pDevice->address().c_str(), static_cast<int16_t>(m_pDevice->port()),
                                      m_pDevice->config().user.c_str(), m_pDevice->config().password.c_str(), &stInfo);
        ASSERT_NE(m_pvHandle, nullptr) << TAVRIN_GetLastError();
    }
    void TearDown() override
    {
        m_pDevice.reset();
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    template <class Record>
    int32_t get(uint32_t uiCommand, Record& stRecord, int32_t iChannel = 1)
    {
        uint32_t uiReturned = 0;
        const int32_t iResult =
            TAVRIN_GetDevConfig(m_pvHandle, iChannel, uiCommand, &stRecord, sizeof stRecord, &uiReturned);
        return iResult == TAVRIN_TRUE ? 0 : TAVRIN_GetLastError();
    }
    template <class Record>
    int32_t set(uint32_t uiCommand, Record& stRecord, int32_t iChannel = 1)
    {
        const int32_t iResult = TAVRIN_SetDevConfig(m_pvHandle, iChannel, uiCommand, &stRecord, sizeof stRecord);
        return iResult == TAVRIN_TRUE ? 0 : TAVRIN_GetLastError();
    }
    /** Reads a setting, writes it back unchanged and reads it again: both reads give the same bytes. */
    template <class Record>
    void roundTrip(uint32_t uiGet, uint32_t uiSet, const char* pszWhat)
    {
        Record stFirst{};
        ASSERT_EQ(get(uiGet, stFirst), 0) << pszWhat;
        Record stCopy = stFirst;
        ASSERT_EQ(set(uiSet, stCopy), 0) << pszWhat;
        Record stSecond{};
        ASSERT_EQ(get(uiGet, stSecond), 0) << pszWhat;
        EXPECT_EQ(std::memcmp(&stFirst, &stSecond, sizeof stFirst), 0) << pszWhat;
    }

    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    void* m_pvHandle = nullptr;
};

TEST_P(SimulatorConfig, EverySettingReadsAndWritesBackUnchanged)
{
    tagTAVRINDeviceBasicInfo stBasic{};
    ASSERT_EQ(get(TAVRIN_GET_DEVICECFG, stBasic), 0);
    EXPECT_STREQ(stBasic.szSerialNumber, m_pDevice->config().model.serial.c_str());
    EXPECT_STREQ(stBasic.szMACAddress, "02:00:00:5e:10:01");

    tagTAVRINNetworkInterfaces stNetwork{};
    ASSERT_EQ(get(TAVRIN_GET_NETWORKCFG, stNetwork), 0);
    EXPECT_STREQ(stNetwork.szIPAddress, "127.0.0.1");
    EXPECT_STREQ(stNetwork.szSubnetMask, "255.0.0.0");
    EXPECT_STREQ(stNetwork.szGateway, "127.0.0.1");

    tagTAVRINSystemTimeInfo stTime{};
    ASSERT_EQ(TAVRIN_GetSystemTimeCfg(m_pvHandle, &stTime), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_GE(stTime.iYear, 2024);

    const auto pDisks = std::make_unique<tagTAVRINDiskInfoList>();
    ASSERT_EQ(get(TAVRIN_GET_DISKSINFO, *pDisks, 0), 0);
    ASSERT_EQ(pDisks->iSize, GetParam() == sim::DeviceKind::Recorder ? 2 : 1);
    EXPECT_EQ(pDisks->astDiskInfo[0].iStatus, TAVRIN_DISK_RUN);

    roundTrip<tagTAVRINSystemNTPInfo>(TAVRIN_GET_NTPCFG, TAVRIN_SET_NTPCFG, "NTP");
    roundTrip<tagTAVRINNetworkInterfaces>(TAVRIN_GET_NETWORKCFG, TAVRIN_SET_NETWORKCFG, "network");
    roundTrip<tagTAVRINVideoStreamInfo>(TAVRIN_GET_STREAMCFG, TAVRIN_SET_STREAMCFG, "stream");
    // The picture values are scaled from the device's range to 0..255 and back without rounding, so a value
    // written back unchanged may come back one step lower.
    tagTAVRINImagingSetting stImage{};
    ASSERT_EQ(get(TAVRIN_GET_IMAGECFG, stImage), 0);
    EXPECT_EQ(stImage.dwBrightness, 127);
    ASSERT_EQ(set(TAVRIN_SET_IMAGECFG, stImage), 0);
    EXPECT_NEAR(m_pDevice->imaging().brightness, 50, 0.5);
    roundTrip<tagTAVRINOsdCfgInfo>(TAVRIN_GET_OSDCFG, TAVRIN_SET_OSDCFG, "OSD");
    roundTrip<tagTAVRINChlOsdCfgList>(TAVRIN_GET_OSDCFG_EX, TAVRIN_SET_OSDCFG_EX, "OSD list");
    roundTrip<tagPrivacyMaskPara>(TAVRIN_GET_PRIVACYMASKCFG, TAVRIN_SET_PRIVACYMASKCFG, "masks");
}

TEST_P(SimulatorConfig, ChangedSettingsReadBack)
{
    tagTAVRINSystemNTPInfo stNtp{0, 2, "pool.ntp.example"};
    ASSERT_EQ(set(TAVRIN_SET_NTPCFG, stNtp), 0);
    tagTAVRINSystemNTPInfo stNtpRead{};
    ASSERT_EQ(get(TAVRIN_GET_NTPCFG, stNtpRead), 0);
    EXPECT_EQ(stNtpRead.enHostType, 2u);
    EXPECT_STREQ(stNtpRead.szAddress, "pool.ntp.example");

    tagTAVRINNetworkInterfaces stNetwork{};
    ASSERT_EQ(get(TAVRIN_GET_NETWORKCFG, stNetwork), 0);
    std::strcpy(stNetwork.szIPAddress, "192.0.2.20");
    std::strcpy(stNetwork.szSubnetMask, "255.255.255.0");
    std::strcpy(stNetwork.szGateway, "192.0.2.1");
    ASSERT_EQ(set(TAVRIN_SET_NETWORKCFG, stNetwork), 0);
    tagTAVRINNetworkInterfaces stNetworkRead{};
    ASSERT_EQ(get(TAVRIN_GET_NETWORKCFG, stNetworkRead), 0);
    EXPECT_STREQ(stNetworkRead.szIPAddress, "192.0.2.20");
    EXPECT_STREQ(stNetworkRead.szSubnetMask, "255.255.255.0");
    EXPECT_STREQ(stNetworkRead.szGateway, "192.0.2.1");

    // A text overlay is created beside the name and the time, read back into a dirty record, then deleted.
    tagTAVRINOsdCfgInfo stOsd{};
    ASSERT_EQ(get(TAVRIN_GET_OSDCFG, stOsd), 0);
    EXPECT_EQ(stOsd.stTimeOsd.bEnabled, 1);
    EXPECT_EQ(stOsd.stNameOsd.bEnabled, 1);
    EXPECT_EQ(stOsd.wTextNum, 0);
    stOsd.wTextNum = 1;
    stOsd.astTextOverlay[0] = tagTAVRINOsdTextOverlay{1, {2500, 7500}, "Gate", {}};
    ASSERT_EQ(set(TAVRIN_SET_OSDCFG, stOsd), 0);
    tagTAVRINOsdCfgInfo stOsdRead;
    std::memset(&stOsdRead, 0xFF, sizeof stOsdRead);
    ASSERT_EQ(get(TAVRIN_GET_OSDCFG, stOsdRead), 0);
    EXPECT_EQ(stOsdRead.stNameOsd.bEnabled, 1);
    EXPECT_STREQ(stOsdRead.stNameOsd.szText, stOsd.stNameOsd.szText);
    ASSERT_EQ(stOsdRead.wTextNum, 1);
    EXPECT_STREQ(stOsdRead.astTextOverlay[0].szText, "Gate");
    EXPECT_EQ(stOsdRead.astTextOverlay[0].stArea.udwLocateX, 2500);
    EXPECT_EQ(stOsdRead.astTextOverlay[0].stArea.udwLocateY, 7500);
    stOsdRead.astTextOverlay[0].bEnabled = 0;
    ASSERT_EQ(set(TAVRIN_SET_OSDCFG, stOsdRead), 0);
    ASSERT_EQ(get(TAVRIN_GET_OSDCFG, stOsdRead), 0);
    EXPECT_EQ(stOsdRead.wTextNum, 0);
    EXPECT_EQ(stOsdRead.stNameOsd.bEnabled, 1);

    tagPrivacyMaskPara stMasks{};
    ASSERT_EQ(get(TAVRIN_GET_PRIVACYMASKCFG, stMasks), 0);
    EXPECT_EQ(stMasks.dwSize, 0);
    stMasks.dwSize = 1;
    stMasks.astArea[0] = tagPrivacyMaskArea{1, 2500, 2500, 7500, 7500, 0};
    ASSERT_EQ(set(TAVRIN_SET_PRIVACYMASKCFG, stMasks), 0);
    tagPrivacyMaskPara stMasksRead{};
    ASSERT_EQ(get(TAVRIN_GET_PRIVACYMASKCFG, stMasksRead), 0);
    ASSERT_EQ(stMasksRead.dwSize, 1);
    EXPECT_EQ(stMasksRead.astArea[0].dwTopLeftX, 2500);
    EXPECT_EQ(stMasksRead.astArea[0].dwBottomRightY, 7500);
    int32_t iIndex = stMasksRead.astArea[0].dwIndex;
    ASSERT_EQ(set(TAVRIN_DELETE_PRIVACYMASKCFG, iIndex), 0);
    ASSERT_EQ(get(TAVRIN_GET_PRIVACYMASKCFG, stMasksRead), 0);
    EXPECT_EQ(stMasksRead.dwSize, 0);

    tagTAVRINSystemTimeInfo stTime{};
    stTime.iTimeZone = 27;
    stTime.iYear = 2024;
    stTime.iMonth = 2;
    stTime.iDay = 29;
    stTime.iHour = 12;
    ASSERT_EQ(TAVRIN_SetSystemTimeCfg(m_pvHandle, &stTime), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINSystemTimeInfo stTimeRead{};
    ASSERT_EQ(TAVRIN_GetSystemTimeCfg(m_pvHandle, &stTimeRead), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(stTimeRead.iTimeZone, 27);
    EXPECT_EQ(stTimeRead.iYear, 2024);
    EXPECT_EQ(stTimeRead.iMonth, 2);
    EXPECT_EQ(stTimeRead.iDay, 29);
    EXPECT_EQ(stTimeRead.iHour, 12);

    ASSERT_EQ(TAVRIN_ModifyDeviceName(m_pvHandle, "Gate & yard"), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINDeviceBasicInfo stBasic{};
    ASSERT_EQ(get(TAVRIN_GET_DEVICECFG, stBasic), 0);
    EXPECT_STREQ(stBasic.szDeviceName, "Gate & yard");
}

TEST_P(SimulatorConfig, HylaSettingsReadAndWriteBack)
{
    roundTrip<tagTAVRINDNSInfo>(TAVRIN_GET_DNS_CFG, TAVRIN_SET_DNS_CFG, "DNS");
    roundTrip<tagTAVRINNetworkCardsInfo>(TAVRIN_GET_NETWORK_CARDS, TAVRIN_SET_NETWORK_CARDS, "network cards");
    roundTrip<tagTAVRINDSTCfgInfo>(TAVRIN_GET_DST_CFG, TAVRIN_SET_DST_CFG, "daylight saving");
    roundTrip<tagTAVRINOsdContent>(TAVRIN_GET_OSD_CONTENT_CFG, TAVRIN_SET_OSD_CONTENT_CFG, "OSD content");
    roundTrip<tagTAVRINOsdContentStyle>(TAVRIN_GET_OSD_CONTENT_STYLE_CFG, TAVRIN_SET_OSD_CONTENT_STYLE_CFG,
                                        "OSD style");

    tagTAVRINDNSInfo stDNS{};
    ASSERT_EQ(get(TAVRIN_GET_DNS_CFG, stDNS), 0);
    EXPECT_EQ(stDNS.udwNum, 2u);
    std::strcpy(stDNS.astDNSList[0].szIPAddress, "192.0.2.53");
    ASSERT_EQ(set(TAVRIN_SET_DNS_CFG, stDNS), 0);
    tagTAVRINDNSInfo stDNSRead{};
    ASSERT_EQ(get(TAVRIN_GET_DNS_CFG, stDNSRead), 0);
    EXPECT_STREQ(stDNSRead.astDNSList[0].szIPAddress, "192.0.2.53");

    tagTAVRINCISetQuotaInfo stQuota{};
    stQuota.udwRecordQuota = 40;
    stQuota.udwPictureQuota = 10;
    stQuota.udwNum = 2;
    stQuota.audwChannelIDs[0] = 1;
    stQuota.audwChannelIDs[1] = 2;
    ASSERT_EQ(TAVRIN_SetCapacity(m_pvHandle, &stQuota), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const auto pList = std::make_unique<tagTAVRINCIGetQuotainolist>();
    ASSERT_EQ(TAVRIN_GetCapacity(m_pvHandle, pList.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_GE(pList->udwNum, 3u);
    EXPECT_EQ(pList->astQuotaInfo[1].udwRecordQuota, 40u);
    EXPECT_EQ(pList->astQuotaInfo[2].udwRecordQuota, 0u);

    ASSERT_EQ(TAVRIN_SetFullStrategy(m_pvHandle, 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    uint32_t udwStrategy = 0;
    ASSERT_EQ(TAVRIN_GetFullStrategy(m_pvHandle, &udwStrategy), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(udwStrategy, 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SimulatorConfig, testing::Values(sim::DeviceKind::Camera, sim::DeviceKind::Recorder));

} // namespace
