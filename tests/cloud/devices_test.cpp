// The account's devices, shares, organisations and channels against the simulated cloud.

#include <cstring>
#include <string>
#include <vector>

#include "cloud_fixture.h"

using cloudtest::CloudTest;
using testing::ElementsAre;

namespace {

class CloudAccountTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        m_pAccount = login();
        ASSERT_NE(m_pAccount, nullptr);
    }

    void* m_pAccount = nullptr;
};

TEST_F(CloudAccountTest, DeviceListHandsOutEachDeviceThenEnds)
{
    void* pList = CIRRA_FindDevList(m_pAccount);
    ASSERT_NE(pList, nullptr);
    std::vector<std::string> names;
    tagCIRRADevInfo device;
    std::memset(&device, 0x55, sizeof device);
    while (CIRRA_FindNextDevInfo(pList, &device) == 1) {
        names.push_back(device.szDevName);
        EXPECT_EQ(device.llAddTime, 1700000000);
        EXPECT_EQ(device.dwChannelNum, 2);
        EXPECT_EQ(device.byRes2[0], 0); // the record is filled whole
    }
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_LIST_END);
    EXPECT_THAT(names, ElementsAre("Front door", "Garage"));
    EXPECT_EQ(CIRRA_FindNextDevInfo(pList, &device), 0); // stays at the end
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_LIST_END);

    // A list is read only by its own family.
    tagCIRRAShareRecord record{};
    EXPECT_EQ(CIRRA_FindNextDevShareRecordInfo(pList, &record), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_HANDLE);
    EXPECT_EQ(CIRRA_FindCloseDevShareRecordList(pList), 0);

    EXPECT_EQ(CIRRA_FindCloseDevList(pList), 1);
    EXPECT_EQ(CIRRA_FindCloseDevList(pList), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_HANDLE);
}

TEST_F(CloudAccountTest, PagedListAndLookUps)
{
    tagCIRRADevPageFindCond cond{};
    cond.dwPageIndex = 1;
    cond.dwPageSize = 1;
    void* pList = CIRRA_FindCloudDevListV3(m_pAccount, &cond);
    ASSERT_NE(pList, nullptr);
    tagCIRRADevInfo device{};
    ASSERT_EQ(CIRRA_FindNextDevInfo(pList, &device), 1);
    EXPECT_STREQ(device.szDevUserName, "dev-0002");
    EXPECT_EQ(CIRRA_FindNextDevInfo(pList, &device), 0);
    EXPECT_EQ(CIRRA_FindCloseDevList(pList), 1);

    ASSERT_EQ(CIRRA_GetDevInfoByRegCode(m_pAccount, "REG-SN0002", &device), 1);
    EXPECT_STREQ(device.szDevSerialNum, "SN0002");
    ASSERT_EQ(CIRRA_GetDevInfoByName(m_pAccount, "Front door", &device), 1);
    EXPECT_STREQ(device.szDevUserName, "dev-0001");
    EXPECT_EQ(CIRRA_GetDevInfoByName(m_pAccount, "front door", &device), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
    EXPECT_STREQ(device.szDevUserName, "dev-0001"); // untouched by the failure
}

TEST_F(CloudAccountTest, AValueThatDoesNotFitItsFieldFailsTheRecord)
{
    auto device = cloudtest::camera("dev-0003", std::string(259, 'n'), "SN0003");
    m_oCloud.addDevice("alice", device);
    device.devUserName = "dev-0004";
    device.name = std::string(260, 'n');
    m_oCloud.addDevice("alice", device);

    void* pList = CIRRA_FindDevList(m_pAccount);
    ASSERT_NE(pList, nullptr);
    tagCIRRADevInfo record{};
    ASSERT_EQ(CIRRA_FindNextDevInfo(pList, &record), 1);
    ASSERT_EQ(CIRRA_FindNextDevInfo(pList, &record), 1);
    ASSERT_EQ(CIRRA_FindNextDevInfo(pList, &record), 1);
    EXPECT_EQ(std::strlen(record.szDevName), 259u);
    EXPECT_EQ(CIRRA_FindNextDevInfo(pList, &record), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_TOO_LONG);
    EXPECT_EQ(CIRRA_FindNextDevInfo(pList, &record), 0); // the bad record is passed over
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_LIST_END);
    EXPECT_EQ(CIRRA_FindCloseDevList(pList), 1);
}

TEST_F(CloudAccountTest, RegisteringRenamingAndDeletingDevices)
{
    m_oCloud.addUnclaimed(cloudtest::camera("dev-0009", "", "SN0009"));
    tagCIRRADevBaseInfo base;
    std::memset(&base, 0x7f, sizeof base);
    EXPECT_EQ(CIRRA_AddDevice(m_pAccount, "REG-SN0404", "Shed", &base), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
    EXPECT_EQ(base.dwDevType, 0x7f7f7f7f); // untouched by a failure
    ASSERT_EQ(CIRRA_AddDevice(m_pAccount, "REG-SN0009", "Shed", &base), 1);
    EXPECT_STREQ(base.szDevUserName, "dev-0009");
    EXPECT_STREQ(base.szDevName, "Shed");
    EXPECT_EQ(base.dwChannelNum, 2);
    EXPECT_EQ(CIRRA_AddDevice(m_pAccount, "REG-SN0009", "Shed", &base), 0);
    EXPECT_EQ(CIRRA_GetLastError(), 43); // claimed already

    EXPECT_EQ(CIRRA_ModifyDevName(m_pAccount, "dev-0001", "Porch"), 1);
    EXPECT_EQ(CIRRA_ModifyDevName(m_pAccount, "dev-0404", "Porch"), 0);
    EXPECT_EQ(CIRRA_DeleteDevice(m_pAccount, "dev-0002"), 1);
    EXPECT_THAT(m_oCloud.deviceNames("alice"), ElementsAre("Porch", "Shed"));

    const char* const names[] = {"dev-0001", "dev-0009"};
    const tagCIRRABatchDevList batch{2, names};
    EXPECT_EQ(CIRRA_DeleteBatchCloudDevice(m_pAccount, &batch), 1);
    EXPECT_TRUE(m_oCloud.deviceNames("alice").empty());
    const tagCIRRABatchDevList empty{0, names};
    m_oCloud.server().clearRequests();
    EXPECT_EQ(CIRRA_DeleteBatchCloudDevice(m_pAccount, &empty), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_PARAM);
    EXPECT_TRUE(m_oCloud.server().requests().empty());
}

TEST_F(CloudAccountTest, SharingADeviceAndReadingItBack)
{
    tagCIRRAShareTarget targets[2] = {};
    std::strcpy(targets[0].szTarget, "bob");
    targets[0].dwTargetValue = 0x1ff; // more rights than exist: the service grants what it has
    std::strcpy(targets[1].szTarget, "alice");
    targets[1].dwTargetValue = 3;
    tagCIRRADevShareCfg cfg{};
    std::strcpy(cfg.szDevUserName, "dev-0001");
    cfg.llExpireTime = 1800000000;
    cfg.dwSize = 2;
    cfg.pstTargetList = targets;
    ASSERT_EQ(CIRRA_StartDeviceShare(m_pAccount, &cfg), 1);
    EXPECT_EQ(targets[0].dwTargetValue, 0xff);
    EXPECT_EQ(targets[1].dwTargetValue, 3);

    // The entries are cut to the room that the caller gives.
    tagCIRRAShareEntry entries[1] = {};
    tagCIRRADevShareInfo share{};
    share.dwEntryNum = 1;
    share.pstEntryList = entries;
    ASSERT_EQ(CIRRA_GetDevShareInfoByName(m_pAccount, "dev-0001", &share), 1);
    EXPECT_EQ(share.dwEntryNum, 1);
    EXPECT_EQ(share.pstEntryList, entries);
    EXPECT_STREQ(entries[0].szAccount, "bob");
    EXPECT_EQ(share.llShareTime, 1800000000);

    void* pList = CIRRA_FindDevShareInfoList(m_pAccount);
    ASSERT_NE(pList, nullptr);
    share.dwEntryNum = -3; // no room
    ASSERT_EQ(CIRRA_FindNextDevShareInfo(pList, &share), 1);
    EXPECT_EQ(share.dwEntryNum, 0);
    EXPECT_EQ(CIRRA_FindNextDevShareInfo(pList, &share), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_LIST_END);
    EXPECT_EQ(CIRRA_FindCloseDevShareInfoList(pList), 1);

    pList = CIRRA_FindDevShareRecordList(m_pAccount);
    ASSERT_NE(pList, nullptr);
    tagCIRRAShareRecord record{};
    ASSERT_EQ(CIRRA_FindNextDevShareRecordInfo(pList, &record), 1);
    EXPECT_STREQ(record.szToUser, "bob");
    EXPECT_STREQ(record.szDevSerialNum, "SN0001");
    ASSERT_EQ(CIRRA_FindNextDevShareRecordInfo(pList, &record), 1);
    EXPECT_EQ(CIRRA_FindNextDevShareRecordInfo(pList, &record), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_RECORD_END);
    EXPECT_EQ(CIRRA_FindCloseDevShareRecordList(pList), 1);

    EXPECT_EQ(CIRRA_StopDeviceShare(m_pAccount, "dev-0001", 7, "bob"), 1);
    EXPECT_EQ(CIRRA_StopDeviceShare(m_pAccount, "dev-0001", 7, "bob"), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
}

TEST_F(CloudAccountTest, ShareConfigurationsAreCheckedBeforeAnythingIsSent)
{
    tagCIRRAShareTarget target{};
    std::memset(target.szTarget, 'b', sizeof target.szTarget); // not terminated
    tagCIRRADevShareCfg cfg{};
    std::strcpy(cfg.szDevUserName, "dev-0001");
    cfg.pstTargetList = &target;
    m_oCloud.server().clearRequests();
    for (const int size : {0, 1, 65}) {
        cfg.dwSize = size;
        EXPECT_EQ(CIRRA_StartDeviceShare(m_pAccount, &cfg), 0);
        EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_PARAM);
    }
    EXPECT_TRUE(m_oCloud.server().requests().empty());
}

TEST_F(CloudAccountTest, OrganisationsAreCutToTheRoomOfTheList)
{
    for (int i = 1; i <= 70; ++i)
        m_oCloud.addOrg("alice", i, 0, "Org " + std::to_string(i));
    tagCIRRAOrgList list;
    std::memset(&list, 0x55, sizeof list);
    ASSERT_EQ(CIRRA_GetOrgList(m_pAccount, &list), 1);
    EXPECT_EQ(list.dwOrgNum, 64);
    EXPECT_EQ(list.astOrg[63].dwOrgID, 64);
    EXPECT_STREQ(list.astOrg[63].szOrgName, "Org 64");
    EXPECT_EQ(list.byRes[0], 0);

    int32_t id = 0;
    ASSERT_EQ(CIRRA_AddCloudOrg(m_pAccount, 3, "Yard", &id), 1);
    EXPECT_GT(id, 70);
    EXPECT_EQ(CIRRA_AddCloudOrg(m_pAccount, 999, "Yard", &id), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
    EXPECT_EQ(CIRRA_ModifyCloudOrg(m_pAccount, id, "Back yard"), 1);

    tagCIRRADevBindInfo bind{};
    std::strcpy(bind.szDevUserName, "dev-0001");
    ASSERT_EQ(CIRRA_AddDeviceToOrg(m_pAccount, &bind, id), 1);
    EXPECT_EQ(CIRRA_DeleteCloudOrg(m_pAccount, id, 0), 0); // holds a device
    EXPECT_EQ(CIRRA_GetLastError(), 45);
    EXPECT_EQ(CIRRA_DeleteCloudOrg(m_pAccount, id, 1), 1);
    tagCIRRADevInfo device{};
    ASSERT_EQ(CIRRA_GetDevInfoByName(m_pAccount, "Front door", &device), 1);
    EXPECT_EQ(device.dwOrgID, 3); // moved to the parent

    tagCIRRADevPopulation population{};
    ASSERT_EQ(CIRRA_GetDevPopulation(m_pAccount, &population), 1);
    EXPECT_EQ(population.dwDeviceNum, 2);
    EXPECT_EQ(population.dwOnlineNum, 2);
}

TEST_F(CloudAccountTest, ChannelListOfADevice)
{
    void* pList = CIRRA_GetDeviceCHLList(m_pAccount, "SN0002");
    ASSERT_NE(pList, nullptr);
    tagCIRRADevChlInfo channel{};
    ASSERT_EQ(CIRRA_FindNextDevChlInfo(pList, &channel), 1);
    EXPECT_EQ(channel.dwChannelNo, 1);
    EXPECT_STREQ(channel.szChannelID, "SN0002-1");
    ASSERT_EQ(CIRRA_FindNextDevChlInfo(pList, &channel), 1);
    EXPECT_EQ(channel.dwOnline, 0);
    EXPECT_EQ(CIRRA_FindNextDevChlInfo(pList, &channel), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_LIST_END);
    EXPECT_EQ(CIRRA_FindCloseDevChlList(pList), 1);

    EXPECT_EQ(CIRRA_GetDeviceCHLList(m_pAccount, "SN0404"), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
}

TEST_F(CloudAccountTest, ACodeOfTheServiceReachesTheCaller)
{
    m_oCloud.setRefusal("device/list", 110);
    EXPECT_EQ(CIRRA_FindDevList(m_pAccount), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), 110);
}

} // namespace
