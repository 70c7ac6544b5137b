// Logging in to devices of a cloud account: the network modes tried, the racing pair, the dynamic password that
// follows the cloud's time, and the device's web configuration address.

#include <gmock/gmock.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/common_func.h"
#include "base/log_capture.h"
#include "cloud_device_fixture.h"
#include "device/cloud_ddns.h"
#include "device/cloud_time.h"
#include "session/cloud_login.h"
#include "session/cloud_threads.h"
#include "session/sigleObject.h"
#include "tavrin/TavrinSDK.h"
#include "tavrin/cloud.h"

namespace {

using cloudtest::CloudDeviceLogin;
using cloudtest::dynamicPassword;
using cloudtest::kCloudTime;

TEST_F(CloudDeviceLogin, TheRacingPairGivesOneHandleAndTheLoserLetsGo)
{
    addCamera({4, 5});
    const tagTAVRINCloudDevLoginInfoEx stInfo = record();
    void* pDevice = TAVRIN_LoginByDynamicEx(m_pAccount, &stInfo, &m_stInfo);
    ASSERT_NE(pDevice, nullptr);
    EXPECT_EQ(m_stInfo.dwDevType, 1);
    EXPECT_EQ(m_oCloud.connections(), 1u) << "the loser's connection is closed";

    char szPassword[64] = {};
    ASSERT_EQ(TAVRIN_GetDevPassword(pDevice, szPassword), TAVRIN_TRUE);
    EXPECT_EQ(std::string(szPassword), dynamicPassword(kCloudTime));
    EXPECT_EQ(std::strlen(szPassword), 32u);
    tagTAVRINDevLoginSuccessInfo stMode{};
    ASSERT_EQ(TAVRIN_GetDevLoginSuccessInfo(pDevice, &stMode), TAVRIN_TRUE);
    EXPECT_TRUE(stMode.dwNetWorkMode == 3 || stMode.dwNetWorkMode == 4) << stMode.dwNetWorkMode;

    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
    EXPECT_EQ(m_oCloud.connections(), 0u);
}

TEST_F(CloudDeviceLogin, ADeviceWithoutDynamicPasswordStopsAfterTheFirstMode)
{
    addCamera({1, 4, 5}, "");
    LogCapture oLog;
    const tagTAVRINCloudDevLoginInfoEx stInfo = record();
    EXPECT_EQ(TAVRIN_LoginCloudDeviceByDynamic(m_pAccount, &stInfo, &m_stInfo), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_COMMON_FAIL);
    EXPECT_TRUE(
        oLog.has("CTavrinLoginManager Fail, evice not support dynamic password, UserName : dev-0001, Mode : 1"));
    EXPECT_EQ(m_oCloud.connections(), 0u);

    EXPECT_EQ(TAVRIN_LoginCloudDevEx(nullptr, &stInfo, &m_stInfo), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(CloudDeviceLogin, FixedPasswordAndOneModeOfTheRecord)
{
    addCamera({5});
    // Connect mode 3 tries network mode 4 alone, which this device does not serve.
    tagTAVRINCloudDevLoginInfoEx stInfo = record(m_pCamera->config().password.c_str(), 3);
    EXPECT_EQ(TAVRIN_LoginCloudDeviceByDynamic(m_pAccount, &stInfo, &m_stInfo), nullptr);
    stInfo.dwConnectMode = 2;
    void* pDevice = TAVRIN_LoginCloudDeviceByDynamic(m_pAccount, &stInfo, &m_stInfo);
    ASSERT_NE(pDevice, nullptr);

    tagTAVRINCloudDevLoginInfo stShort{};
    std::strcpy(stShort.szDevUserName, "dev-0001");
    std::strcpy(stShort.szPassword, "wrong");
    EXPECT_EQ(TAVRIN_LoginCloudDev(m_pAccount, &stShort, &m_stInfo), nullptr);
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
}

TEST_F(CloudDeviceLogin, ALaterCloudTimeChangesThePasswordEverywhere)
{
    addCamera({4, 5});
    const tagTAVRINCloudDevLoginInfoEx stInfo = record();
    void* pDevice = TAVRIN_LoginByDynamicEx(m_pAccount, &stInfo, &m_stInfo);
    ASSERT_NE(pDevice, nullptr);

    // An empty time from another login never wipes the one the devices derive from.
    CCloudTime::Set("");
    EXPECT_EQ(CCloudTime::Get(), kCloudTime);

    const std::string strLater = "1766890000";
    const std::string strNew = dynamicPassword(strLater);
    ASSERT_NE(strNew, dynamicPassword(kCloudTime));
    CCloudTime::Set(strLater);
    ns_OstrelDEV::CDynamicPwThreadDEV::GetInstance()->calcDynamicPasswd();
    {
        CDeviceRef device(*CSingleObjectDEV::current(), pDevice);
        ASSERT_NE(device.get(), nullptr);
        EXPECT_EQ(device.get()->getPasswd(), strNew);
        EXPECT_EQ(device.get()->hyla().loginInfo().m_strPassword, strNew);
    }
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
}

TEST_F(CloudDeviceLogin, ConfigurationAddressOfADeviceLoggedInThroughTheAccount)
{
    addCamera({4, 5});
    char szUrl[512] = {};
    int32_t dwLength = sizeof szUrl;
    EXPECT_EQ(TAVRIN_GetCloudDevConfigURL(m_pAccount, "dev-0001", &dwLength, szUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(TAVRIN_GetCloudDevConfigURL(m_pAccount, "dev-0001", nullptr, szUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    const tagTAVRINCloudDevLoginInfoEx stInfo = record();
    void* pDevice = TAVRIN_LoginByDynamicEx(m_pAccount, &stInfo, &m_stInfo);
    ASSERT_NE(pDevice, nullptr);
    EXPECT_EQ(TAVRIN_GetCloudDevConfigURL(m_pAccount, "DEV-0001", &dwLength, szUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);

    dwLength = 8;
    EXPECT_EQ(TAVRIN_GetCloudDevConfigURL(m_pAccount, "dev-0001", &dwLength, szUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_BUFFER_TOO_SMALL);
    const int32_t dwNeeded = dwLength;
    dwLength = dwNeeded - 1;
    EXPECT_EQ(TAVRIN_GetCloudDevConfigURL(m_pAccount, "dev-0001", &dwLength, szUrl), TAVRIN_FALSE);
    dwLength = dwNeeded;
    ASSERT_EQ(TAVRIN_GetCloudDevConfigURL(m_pAccount, "dev-0001", &dwLength, szUrl), TAVRIN_TRUE);
    EXPECT_EQ(static_cast<std::size_t>(dwLength), std::strlen(szUrl) + 1);
    const std::string strPrefix = "http://" + m_pCamera->address() + ":" + std::to_string(m_pCamera->port()) +
                                  "/?user=admin&Key=key%261%20%23&Key2=";
    ASSERT_EQ(std::string(szUrl).rfind(strPrefix, 0), 0u) << szUrl;
    const std::string strJson = "{\"http\":\"81\",\"ip\":\"" + m_pCamera->address() +
                                "\",\"live\":\"1936\",\"rtsp\":\"8554\",\"sdk\":\"8001\"}";
    char szBase64[256] = {};
    CCommonFuncDEV::Base64Encode(reinterpret_cast<const unsigned char*>(strJson.data()),
                                 static_cast<std::uint32_t>(strJson.size()), szBase64);
    EXPECT_EQ(std::string(szUrl).substr(strPrefix.size()), szBase64);

    // The account's logout forgets the devices logged in through it.
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Logout(m_pAccount), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_GetCloudDevConfigURL(m_pAccount, "dev-0001", &dwLength, szUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
}

TEST_F(CloudDeviceLogin, ACachedDeviceLogsInAgainInItsMode)
{
    addCamera({4, 5});
    const tagTAVRINCloudDevLoginInfoEx stInfo = record();
    void* pDevice = TAVRIN_LoginByDynamicEx(m_pAccount, &stInfo, &m_stInfo);
    ASSERT_NE(pDevice, nullptr);

    ns_OstrelDEV::CTavrinLoginManager oManager;
    ASSERT_EQ(oManager.setDevLoginParam(m_pAccount, "dev-0001", "", 1, 1), 0);
    ns_OstrelDEV::CCloudDevInfo stEntry;
    ASSERT_EQ(oManager.searchLoginDev(&stEntry), 1);
    EXPECT_EQ(stEntry.m_pDevice->handle(), pDevice) << "the cache names the logged-in device";
    EXPECT_EQ(stEntry.m_strLoginUserName, "admin");
    ns_OstrelDEV::CVavUzeice* pAgain = oManager.loginExistDev(stEntry);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(stEntry.m_pDevice, pAgain);
    EXPECT_EQ(m_oCloud.connections(), 2u);
    CIRRA_Disconnect(pAgain->getConnectHandler());
    pAgain->ReleaseRef();

    ns_OstrelDEV::CTavrinLoginManager oOther;
    ASSERT_EQ(oOther.setDevLoginParam(m_pAccount, "DEV-0001", "", 1, 1), 0);
    EXPECT_EQ(oOther.searchLoginDev(&stEntry), 0);
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
}

TEST_F(CloudDeviceLogin, ACloudDdnsAddressIsAskedForTheDevicesAddress)
{
    const std::string strHost = m_oCloud.url().substr(std::string("http://").size());
    CCloudDdns::SetHosts({"", strHost});
    const std::string strPassword = m_pCamera->config().password;
    m_oCloud.addDdns("dev01", strPassword, m_pCamera->address(), m_pCamera->port());
    tagTAVRINDeviceInfo stInfo{};
    const std::string strAddr = m_oCloud.url() + "/dev01";
    void* pDevice = TAVRIN_Login(strAddr.c_str(), 80, m_pCamera->config().user.c_str(), strPassword.c_str(), &stInfo);
    ASSERT_NE(pDevice, nullptr);
    {
        const CDeviceRef device(*CSingleObjectDEV::current(), pDevice);
        ASSERT_NE(device.get(), nullptr);
        EXPECT_EQ(device.get()->getAddr(), m_pCamera->address());
        EXPECT_EQ(device.get()->getPort(), m_pCamera->port());
    }
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);

    const std::size_t uiCameraRequests = m_pCamera->http().requests().size();
    const std::string strUnknown = m_oCloud.url() + "/dev02";
    EXPECT_EQ(TAVRIN_Login(strUnknown.c_str(), 80, "admin", strPassword.c_str(), &stInfo), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), 2300);
    EXPECT_EQ(m_pCamera->http().requests().size(), uiCameraRequests);
    CCloudDdns::SetHosts({});
}

TEST_F(CloudDeviceLogin, LoginV2ReachesADeviceOfTheAccountInBothCloudModes)
{
    addCamera({4, 5});
    tagTAVRINCloudDevLoginInfoEx stCloud = record();
    tagTAVRINLoginInfo stLogin{};
    stLogin.dwLoginMode = TAVRIN_LOGIN_CLOUD_DYNAMIC;
    stLogin.lpUserID = m_pAccount;
    stLogin.pstCloudInfo = &stCloud;
    void* pDynamic = TAVRIN_LoginV2(&stLogin);
    ASSERT_NE(pDynamic, nullptr) << TAVRIN_GetLastError();
    char szPassword[64] = {};
    ASSERT_EQ(TAVRIN_GetDevPassword(pDynamic, szPassword), TAVRIN_TRUE);
    EXPECT_EQ(std::string(szPassword), dynamicPassword(kCloudTime));

    // The record's password: each login is a session of its own, never the one already open.
    stCloud = record(m_pCamera->config().password.c_str(), 2);
    stLogin.dwLoginMode = TAVRIN_LOGIN_CLOUD_PASSWORD;
    void* pFirst = TAVRIN_LoginV2(&stLogin);
    void* pSecond = TAVRIN_LoginV2(&stLogin);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pFirst, pDynamic);
    tagTAVRINDevLoginSuccessInfo stMode{};
    ASSERT_EQ(TAVRIN_GetDevLoginSuccessInfo(pFirst, &stMode), TAVRIN_TRUE);
    EXPECT_TRUE(stMode.dwNetWorkMode == 3 || stMode.dwNetWorkMode == 4) << stMode.dwNetWorkMode;

    std::strcpy(stCloud.szPassword, "wrong");
    EXPECT_EQ(TAVRIN_LoginV2(&stLogin), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_COMMON_FAIL);
    std::strcpy(stCloud.szDevUserName, "dev-none");
    stLogin.dwLoginMode = TAVRIN_LOGIN_CLOUD_DYNAMIC;
    EXPECT_EQ(TAVRIN_LoginV2(&stLogin), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_COMMON_FAIL);
    for (void* pDevice : {pDynamic, pFirst, pSecond})
        EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
}

TEST_F(CloudDeviceLogin, LoginV2TakesOnlyTheFirstDdnsHostForTheCloudsAddress)
{
    const std::string strHost = m_oCloud.url().substr(std::string("http://").size());
    const std::string strPassword = m_pCamera->config().password;
    m_oCloud.addDdns("dev01", strPassword, m_pCamera->address(), m_pCamera->port());
    const std::string strAddr = m_oCloud.url() + "/dev01";
    tagTAVRINLoginInfo stLogin{};
    stLogin.dwLoginMode = TAVRIN_LOGIN_DIRECT_ANY;
    std::strcpy(stLogin.szDevIP, strAddr.c_str());
    std::strcpy(stLogin.szUserName, m_pCamera->config().user.c_str());
    std::strcpy(stLogin.szPassword, strPassword.c_str());
    stLogin.dwDevPort = 80;
    const auto ddnsAsked = [&] {
        std::size_t uiCount = 0;
        for (const auto& stRequest : m_oCloud.server().requests())
            uiCount += stRequest.path == "/v3/s" ? 1 : 0;
        return uiCount;
    };

    // The second host name makes the address a domain name, which names no host.
    CCloudDdns::SetHosts({"", strHost});
    EXPECT_EQ(TAVRIN_LoginV2(&stLogin), nullptr);
    EXPECT_NE(TAVRIN_GetLastError(), 2300);
    EXPECT_EQ(ddnsAsked(), 0u);

    CCloudDdns::SetHosts({strHost});
    void* pDevice = TAVRIN_LoginV2(&stLogin);
    CCloudDdns::SetHosts({});
    ASSERT_NE(pDevice, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(ddnsAsked(), 1u);
    {
        const CDeviceRef device(*CSingleObjectDEV::current(), pDevice);
        ASSERT_NE(device.get(), nullptr);
        EXPECT_EQ(device.get()->getAddr(), m_pCamera->address());
    }
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
}

TEST_F(CloudDeviceLogin, EachConnectModeTriesItsNetworkModesInOrderAndTheSecondRacerStartsHalfASecondLater)
{
    // A device that no network mode reaches, so that every mode of a sequence is tried.
    addCamera({});
    const struct {
        int iConnectMode;
        std::vector<int> vecModes;
    } astCases[] = {{1, {1, 2, 5, 4}}, {0, {1, 2, 3}}, {2, {5}}, {3, {4}}, {9, {1, 2, 3}}};
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.iConnectMode);
        const std::size_t nBefore = m_oCloud.calls().size();
        const tagTAVRINCloudDevLoginInfoEx stInfo = record(m_pCamera->config().password.c_str(), stCase.iConnectMode);
        EXPECT_EQ(TAVRIN_LoginCloudDeviceByDynamic(m_pAccount, &stInfo, &m_stInfo), nullptr);
        const std::vector<sim::CloudCall> vecCalls = m_oCloud.calls();
        std::vector<int> vecModes;
        // The second racer fetches its NAT information, then waits before it connects.
        std::chrono::steady_clock::time_point tLastNat;
        std::chrono::steady_clock::duration oHeadStart{};
        for (std::size_t i = nBefore; i < vecCalls.size(); ++i) {
            if (vecCalls[i].operation == "device/nat")
                tLastNat = vecCalls[i].arrived;
            if (vecCalls[i].operation != "device/connect")
                continue;
            vecModes.push_back(vecCalls[i].mode);
            if (vecCalls[i].mode == 4)
                oHeadStart = vecCalls[i].arrived - tLastNat;
        }
        EXPECT_EQ(vecModes, stCase.vecModes);
        if (stCase.iConnectMode == 1) {
            const auto iMs = std::chrono::duration_cast<std::chrono::milliseconds>(oHeadStart).count();
            EXPECT_GE(iMs, 495);
            EXPECT_LT(iMs, 2000);
        }
    }
}

} // namespace
