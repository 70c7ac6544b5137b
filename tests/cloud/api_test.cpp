// The cloud functions of the library against the simulated cloud: accounts, lists, sharing, organisations,
// channel lists, cloud-device logins and the dynamic password.

#include <gmock/gmock.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "api/cloud.h"
#include "base/common_func.h"
#include "base/log_capture.h"
#include "device/cloud_time.h"
#include "platform/cloud/cirra.h"
#include "session/cloud_threads.h"
#include "session/sigleObject.h"
#include "simulator/cloud_service.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"
#include "tavrin/cloud.h"

using testing::HasSubstr;
using testing::Not;

namespace {

sim::CloudDevice camera(const std::string& devUserName, const std::string& name, const std::string& serial)
{
    sim::CloudDevice device;
    device.devUserName = devUserName;
    device.name = name;
    device.serial = serial;
    device.regCode = "REG-" + serial;
    device.accessKey = "key&" + serial;
    device.encryptKey = "K" + serial;
    device.encryptType = "A";
    device.channels = {{1, 1, name + " 1", serial + "-1"}, {2, 0, name + " 2", serial + "-2"}};
    return device;
}

class CloudApi : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        ASSERT_TRUE(m_oCloud.server().isRunning());
        m_oCloud.addAccount("alice", "s3cret&pw");
        m_oCloud.addDevice("alice", camera("dev-0001", "Front door", "SN0001"));
        m_oCloud.addDevice("alice", camera("dev-0002", std::string(64, 'g'), "SN0002"));
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    void* loginCloud(const char* pszPassword = "s3cret&pw")
    {
        return TAVRIN_LoginCloud(m_oCloud.url().c_str(), "alice", pszPassword);
    }

    sim::CCloudService m_oCloud;
};

TEST(CloudErrors, ConversionTakesTheFirstRowThatMatches)
{
    const struct {
        int iCloud;
        int iExpected;
    } astCases[] = {{8, 17}, {53, 17}, {10, -1}, {103, 103}, {104, 104}, {108, 3222}, {41, 2306}, {12, 41}};
    for (const auto& c : astCases)
        EXPECT_EQ(ns_OstrelDEV::convertCloudErrorToTavrinError(c.iCloud), c.iExpected) << c.iCloud;
}

TEST_F(CloudApi, AccountLoginAndLogout)
{
    EXPECT_EQ(TAVRIN_LoginCloud(nullptr, "alice", "x"), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(loginCloud("wrong"), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 17);

    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);
    EXPECT_EQ(m_oCloud.sessions(), 1u);
    EXPECT_EQ(TAVRIN_Logout(pAccount), TAVRIN_TRUE);
    EXPECT_EQ(m_oCloud.sessions(), 0u);
    EXPECT_EQ(TAVRIN_Logout(pAccount), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

TEST_F(CloudApi, ACloudThatStopsAnsweringGivesATimeOut)
{
    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);
    ASSERT_EQ(CIRRA_SetTimeout(1), 1);
    m_oCloud.server().setFault(sim::Fault::Silence);
    EXPECT_EQ(TAVRIN_FindCloudDevList(pAccount), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 6);
    EXPECT_EQ(TAVRIN_Logout(pAccount), TAVRIN_TRUE);
}

TEST_F(CloudApi, DeviceListsRefuseATextThatDoesNotFitTheirRecord)
{
    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);

    void* pList = TAVRIN_FindCloudDevList(pAccount);
    ASSERT_NE(pList, nullptr);
    tagTAVRINCloudDevInfo stShort{};
    ASSERT_EQ(TAVRIN_FindNextCloudDevInfo(pList, &stShort), TAVRIN_TRUE);
    EXPECT_STREQ(stShort.szDevUserName, "dev-0001");
    EXPECT_STREQ(stShort.szDevSerialNum, "SN0001");
    EXPECT_EQ(stShort.dwDevValue2, 2);
    // A 64-character name does not fit the short record; what came before it is written.
    stShort = {};
    EXPECT_EQ(TAVRIN_FindNextCloudDevInfo(pList, &stShort), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_STRING_TOO_LONG);
    EXPECT_STREQ(stShort.szDevUserName, "dev-0002");
    EXPECT_EQ(stShort.szDevName[0], '\0');
    EXPECT_EQ(TAVRIN_FindNextCloudDevInfo(pList, &stShort), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_LIST_END);
    EXPECT_EQ(TAVRIN_FindCloseCloudDevList(pList), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindCloseCloudDevList(pList), TAVRIN_FALSE);

    tagTAVRINCloudDevInfoEx stEx{};
    void* pListEx = TAVRIN_FindCloudDevListEx(pAccount);
    ASSERT_NE(pListEx, nullptr);
    EXPECT_EQ(TAVRIN_FindNextCloudDevInfoEx(pListEx, &stEx), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindNextCloudDevInfoEx(pListEx, &stEx), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindNextCloudDevInfoEx(pListEx, &stEx), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_LIST_END);
    EXPECT_EQ(TAVRIN_FindCloseCloudDevListEx(pListEx), TAVRIN_TRUE);
    stEx = {};
    ASSERT_EQ(TAVRIN_GetCloudDevInfoByRegCodeEx(pAccount, "REG-SN0002", &stEx), TAVRIN_TRUE);
    EXPECT_EQ(std::string(stEx.szDevName), std::string(64, 'g'));
    tagTAVRINCloudDevBasicInfo stBasic{};
    EXPECT_EQ(TAVRIN_GetCloudDevBasicInfoByName(pAccount, "Front door", &stBasic), TAVRIN_TRUE);
    EXPECT_STREQ(stBasic.szDevText1, "1.0.0");
    EXPECT_EQ(stBasic.dwDevValue7, 1700000000);
    EXPECT_EQ(TAVRIN_GetCloudDevInfoByName(pAccount, "Nowhere", &stShort), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 41);
}

TEST_F(CloudApi, OrganisationsStopAtANameThatDoesNotFit)
{
    m_oCloud.addOrg("alice", 1, 0, std::string(10, 'a'));
    m_oCloud.addOrg("alice", 2, 1, std::string(63, 'b'));
    m_oCloud.addOrg("alice", 3, 1, std::string(64, 'c'));
    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);

    auto pList = std::make_unique<tagTAVRINCloudOrgList>();
    EXPECT_EQ(TAVRIN_GetCloudOrgList(pAccount, pList.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_STRING_TOO_LONG);
    EXPECT_EQ(pList->dwOrgNum, 3);
    EXPECT_EQ(pList->astOrgInfo[1].dwOrgID, 2);
    EXPECT_EQ(pList->astOrgInfo[1].dwOrgValue, 1);
    EXPECT_EQ(pList->astOrgInfo[2].szOrgName[0], '\0');

    auto pListEx = std::make_unique<tagTAVRINCloudOrgListEx>();
    ASSERT_EQ(TAVRIN_GetCloudOrgListEx(pAccount, pListEx.get()), TAVRIN_TRUE);
    EXPECT_EQ(std::string(pListEx->astOrgInfo[2].szOrgName), std::string(64, 'c'));

    int32_t dwOrgID = 0;
    ASSERT_EQ(TAVRIN_AddCloudOrg(pAccount, 0, "Depot", &dwOrgID), TAVRIN_TRUE);
    EXPECT_NE(dwOrgID, 0);
    EXPECT_EQ(TAVRIN_DeleteCloudOrg(nullptr, dwOrgID, 0), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    m_oCloud.setRefusal("org/add", 45);
    EXPECT_EQ(TAVRIN_AddCloudOrg(pAccount, 0, "Depot 2", &dwOrgID), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_ADD_ORG);
    tagTAVRINCloudDevPopulInfo stPopulation{};
    ASSERT_EQ(TAVRIN_GetCloudDevPopulation(pAccount, &stPopulation), TAVRIN_TRUE);
    EXPECT_EQ(stPopulation.dwPopulValue1, 2);
}

TEST_F(CloudApi, ChannelListsBelongToTheirAccount)
{
    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);
    void* pList = TAVRIN_FindCloudDevChlList(pAccount, "SN0001");
    ASSERT_NE(pList, nullptr);
    tagTAVRINCloudDevChlInfo stChannel{};
    ASSERT_EQ(TAVRIN_FindNextCloudDevChlInfo(pList, &stChannel), TAVRIN_TRUE);
    EXPECT_EQ(stChannel.dwChannelNo, 1);
    EXPECT_STREQ(stChannel.szChannelID, "SN0001-1");
    ASSERT_EQ(TAVRIN_FindNextCloudDevChlInfo(pList, &stChannel), TAVRIN_TRUE);
    EXPECT_EQ(stChannel.dwOnline, 0);
    EXPECT_EQ(TAVRIN_FindNextCloudDevChlInfo(pList, &stChannel), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 41);

    int iUnknown = 0;
    EXPECT_EQ(TAVRIN_FindNextCloudDevChlInfo(&iUnknown, &stChannel), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 253);
    EXPECT_EQ(TAVRIN_FindCloseCloudDevChlList(&iUnknown), TAVRIN_TRUE);

    // The account's logout frees what is still open.
    void* pOpen = TAVRIN_FindCloudDevChlList(pAccount, "SN0002");
    ASSERT_NE(pOpen, nullptr);
    EXPECT_EQ(TAVRIN_FindCloseCloudDevChlList(pList), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Logout(pAccount), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindNextCloudDevChlInfo(pOpen, &stChannel), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 253);
    EXPECT_EQ(TAVRIN_FindCloudDevChlList(pAccount, "SN0001"), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_CHANNEL_LIST);
}

// A closed list's memory may go to the next list, and a logged-out account's place to the next account: their
// handles must not follow.
TEST_F(CloudApi, ClosedListAndLoggedOutAccountHandlesAreNeverGivenAgain)
{
    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);
    tagTAVRINCloudDevChlInfo stChannel{};
    void* pOld = TAVRIN_FindCloudDevChlList(pAccount, "SN0001");
    ASSERT_NE(pOld, nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        ASSERT_EQ(TAVRIN_FindCloseCloudDevChlList(pOld), TAVRIN_TRUE);
        void* pNew = TAVRIN_FindCloudDevChlList(pAccount, "SN0001");
        ASSERT_NE(pNew, nullptr);
        EXPECT_NE(pNew, pOld);
        EXPECT_EQ(TAVRIN_FindNextCloudDevChlInfo(pOld, &stChannel), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), 253);
        EXPECT_EQ(TAVRIN_FindNextCloudDevChlInfo(pNew, &stChannel), TAVRIN_TRUE) << "the new list is whole";
        EXPECT_EQ(stChannel.dwChannelNo, 1);
        pOld = pNew;
    }
    ASSERT_EQ(TAVRIN_Logout(pAccount), TAVRIN_TRUE);
    void* pAgain = loginCloud();
    ASSERT_NE(pAgain, nullptr);
    EXPECT_NE(pAgain, pAccount);
    EXPECT_NE(pAgain, pOld);
    EXPECT_EQ(TAVRIN_FindCloudDevChlList(pAccount, "SN0001"), nullptr) << "the old account handle";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_CHANNEL_LIST);
    EXPECT_EQ(TAVRIN_Logout(pAccount), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_Logout(pAgain), TAVRIN_TRUE);
}

TEST_F(CloudApi, SharingCutsTheAccountsToTheRoomGiven)
{
    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);
    tagTAVRINCloudShareTarget astTargets[5] = {};
    for (int i = 0; i < 5; ++i)
        m_oCloud.addAccount("friend" + std::to_string(i), "pw");
    for (int i = 0; i < 5; ++i)
        std::snprintf(astTargets[i].szTarget, sizeof astTargets[i].szTarget, "friend%d", i);
    tagTAVRINCloudDevShareCfg stCfg{};
    std::strcpy(stCfg.szShareCfgText1, "dev-0001");
    stCfg.pstTargetList = astTargets;
    EXPECT_EQ(TAVRIN_StartCloudDevShare(pAccount, &stCfg), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    stCfg.dwSize = 5;
    std::memset(astTargets[4].szTarget, 'x', sizeof astTargets[4].szTarget);
    EXPECT_EQ(TAVRIN_StartCloudDevShare(pAccount, &stCfg), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_STRING_TOO_LONG);
    std::strcpy(astTargets[4].szTarget, "friend4");
    ASSERT_EQ(TAVRIN_StartCloudDevShare(pAccount, &stCfg), TAVRIN_TRUE);

    for (const int iRoom : {3, 10}) {
        char aszEntries[10][260] = {};
        tagTAVRINCloudDevShareInfo stShare{};
        stShare.dwEntryNum = iRoom;
        stShare.pszEntryList = aszEntries;
        ASSERT_EQ(TAVRIN_GetShareDevInfoByName(pAccount, "dev-0001", &stShare), TAVRIN_TRUE);
        EXPECT_EQ(stShare.dwEntryNum, std::min(iRoom, 5));
        EXPECT_STREQ(aszEntries[2], "friend2");
        EXPECT_EQ(aszEntries[std::min(iRoom, 5)][0], '\0');
    }
    EXPECT_EQ(TAVRIN_StopCloudDevShare(pAccount, "dev-0001", 0, "friend1"), TAVRIN_TRUE);
    void* pRecords = TAVRIN_FindShareRecordList(pAccount);
    ASSERT_NE(pRecords, nullptr);
    tagTAVRINCloudShareRecord stRecord{};
    while (TAVRIN_FindNextShareRecordInfo(pRecords, &stRecord) == TAVRIN_TRUE) {
    }
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_CLOUD_RECORD_END);
    EXPECT_EQ(TAVRIN_FindCloseShareRecordList(pRecords), TAVRIN_TRUE);
}

TEST_F(CloudApi, EveryAccountsPullStreamsAreKeptAliveAtTheirOwnPace)
{
    m_oCloud.addAccount("bob", "hunter2");
    m_oCloud.addDevice("bob", camera("dev-0009", "Barn", "SN0009"));
    m_oCloud.setKeepAliveInterval(3600);
    // The refreshes are made here, not by the library's thread: a tick of it between a login and the start of the
    // account's pull streams would refresh none and set the account's pace to the cloud's hour.
    ns_OstrelDEV::CKeepAliveRTMP::stop();
    void* pAlice = loginCloud();
    void* pBob = TAVRIN_LoginCloud(m_oCloud.url().c_str(), "bob", "hunter2");
    ASSERT_NE(pAlice, nullptr);
    ASSERT_NE(pBob, nullptr);
    for (const auto& account : {std::make_pair(pAlice, "dev-0001"), std::make_pair(pBob, "dev-0009")}) {
        char szLiveID[260] = {};
        int32_t dwLiveType = 4;
        ASSERT_EQ(CIRRA_GetLiveID(account.first, 0, 0, 0, 1, account.second, szLiveID, sizeof szLiveID, &dwLiveType),
                  1);
        char szRequestID[260] = {};
        ASSERT_EQ(CIRRA_StartPullStream(account.first, szLiveID, "client", szRequestID, sizeof szRequestID), 1);
        ASSERT_EQ(CIRRA_AddKeepAlivePullStreamParam(account.first, szRequestID, szLiveID), 1);
    }
    CCloudAccounts& accounts = CSingleObjectDEV::current()->cloudAccounts();
    accounts.keepAlivePullStreams("client");
    accounts.keepAlivePullStreams("client"); // within the interval that each refresh named
    const std::map<std::string, sim::CloudPullStream> mapStreams = m_oCloud.pullStreams();
    ASSERT_EQ(mapStreams.size(), 2u);
    for (const auto& stream : mapStreams)
        EXPECT_EQ(stream.second.keepAlives, 1) << stream.second.account;

    ASSERT_EQ(TAVRIN_Logout(pBob), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Logout(pAlice), TAVRIN_TRUE);
}

TEST_F(CloudApi, RegistrationCodesAreMaskedInTheLog)
{
    LogCapture oLog;
    void* pAccount = loginCloud();
    ASSERT_NE(pAccount, nullptr);
    tagTAVRINCloudDevBaseInfo stBase{};
    std::memset(&stBase, 0x5a, sizeof stBase);
    EXPECT_EQ(TAVRIN_AddCloudDevice(pAccount, "REG-UNKNOWN42", "Shed", &stBase), TAVRIN_FALSE);
    EXPECT_EQ(static_cast<unsigned char>(stBase.szDevUserName[0]), 0x5a) << "left untouched";
    bool bLogged = false;
    for (const std::string& strLine : oLog.all()) {
        EXPECT_THAT(strLine, Not(HasSubstr("REG-UNKNOWN")));
        bLogged = bLogged || strLine.find("register code : ***********42") != std::string::npos;
    }
    EXPECT_TRUE(bLogged);
}

} // namespace
