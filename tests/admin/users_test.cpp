// The device's user accounts through the exported functions, against a simulated device that decrypts every
// password item with its own key.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "session/device_fixture.h"
#include "simulator/hyla_table.h"
#include "simulator/hyla_users.h"

using namespace session_test;

namespace {

constexpr char kUserPath[] = "/HYLA/V1.0/System/Security/User";
constexpr char kKeyPath[] = "/HYLA/V1.0/System/Security/RSA";

class UsersTest : public SimulatedDevice {
protected:
    void SetUp() override
    {
        start(sim::DeviceKind::Recorder, kRecorder);
        m_pUsers = std::make_unique<sim::CHylaUsers>(*m_pHyla);
    }
    void TearDown() override
    {
        m_pUsers.reset();
        SimulatedDevice::TearDown();
    }

    std::size_t count(const std::string& strMethod, const std::string& strPath) const
    {
        std::size_t uiCount = 0;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            uiCount += stRequest.method == strMethod && stRequest.path == strPath;
        return uiCount;
    }
    /** The login's own credentials, as the device checks them. */
    void requireLogin(const std::string& strPassword)
    {
        sim::AuthConfig stAuth;
        stAuth.user = m_pOnvif->config().user;
        stAuth.password = strPassword;
        m_pHyla->server().requireAuth(stAuth);
    }
    std::string loginUser() const { return m_pOnvif->config().user; }

    static tagTAVRINUserDetailInfo* newUser(const char* pszName, const std::string& strPassword)
    {
        auto* pstUser = new tagTAVRINUserDetailInfo{};
        std::strcpy(pstUser->szUserName, pszName);
        std::memcpy(pstUser->szPassword, strPassword.c_str(), strPassword.size() + 1);
        pstUser->udwLevel = 2;
        pstUser->udwNum = 2;
        pstUser->astChnPermission[0] = {1, 7, {}};
        pstUser->astChnPermission[1] = {2, 3, {}};
        return pstUser;
    }

    std::unique_ptr<sim::CHylaUsers> m_pUsers;
};

TEST_F(UsersTest, AUserIsCreatedReadListedAndDeletedWithoutItsPasswordInTheLog)
{
    LogCapture oDetails(2);
    const std::unique_ptr<tagTAVRINUserDetailInfo> pstUser(newUser("op 1", "Secret#1"));
    ASSERT_EQ(TAVRIN_CreateUser(handle(), pstUser.get()), TAVRIN_TRUE);
    const auto stored = m_pUsers->user("op 1");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["Password"], "Secret#1");
    EXPECT_EQ((*stored)["ChannelPermissionList"].size(), 2U);
    const sim::Request stCreate = m_pHyla->server().requests().back();
    EXPECT_EQ(nlohmann::json::parse(stCreate.body)["PIN"].get<std::string>().size(), 172U);
    EXPECT_EQ(stCreate.body.find("Secret#1"), std::string::npos);

    const std::unique_ptr<tagTAVRINUserDetailInfo> pstRead(new tagTAVRINUserDetailInfo{});
    std::strcpy(pstRead->szUserName, "op 1");
    ASSERT_EQ(TAVRIN_GetUserDetailInfo(handle(), pstRead.get()), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().query, "UserName=op%201");
    EXPECT_EQ(pstRead->udwLevel, 2U);
    ASSERT_EQ(pstRead->udwNum, 2U);
    EXPECT_EQ(pstRead->astChnPermission[1].iChannelID, 2);
    EXPECT_EQ(pstRead->astChnPermission[1].iPermission, 3);

    // The device tells the user's channel permissions on their own path, as it stores them.
    void* pvPermissions = TAVRIN_FindChnPermission(handle(), "op 1");
    ASSERT_NE(pvPermissions, nullptr) << TAVRIN_GetLastError();
    tagTAVRINChnPermissionInfo stPermission{};
    ASSERT_EQ(TAVRIN_FindNextChnPermission(pvPermissions, &stPermission), TAVRIN_TRUE);
    EXPECT_EQ(stPermission.iChannelID, 1);
    EXPECT_EQ(stPermission.iPermission, 7);
    ASSERT_EQ(TAVRIN_FindNextChnPermission(pvPermissions, &stPermission), TAVRIN_TRUE);
    EXPECT_EQ(stPermission.iChannelID, 2);
    EXPECT_EQ(TAVRIN_FindNextChnPermission(pvPermissions, &stPermission), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_FindCloseChnPermission(pvPermissions), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindChnPermission(handle(), "nobody"), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), sim::kHylaNoSuchObject);

    const std::unique_ptr<tagTAVRINUserDetailList> pstList(new tagTAVRINUserDetailList{});
    ASSERT_EQ(TAVRIN_GetUserDetailList(handle(), pstList.get()), TAVRIN_TRUE);
    ASSERT_EQ(pstList->udwNum, 1U);
    EXPECT_STREQ(pstList->astUserDetailInfo[0].szUserName, "op 1");
    EXPECT_EQ(pstList->astUserDetailInfo[0].udwNum, 2U);

    ASSERT_EQ(TAVRIN_DeleteUser(handle(), "op 1"), TAVRIN_TRUE);
    EXPECT_FALSE(m_pUsers->user("op 1"));
    EXPECT_EQ(TAVRIN_GetUserDetailList(handle(), pstList.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);

    for (const std::string& strLine : oDetails.all())
        EXPECT_EQ(strLine.find("Secret#1"), std::string::npos) << strLine;
}

TEST_F(UsersTest, ANewDeviceKeyIsFetchedOnceAndTheRequestSentOnceMore)
{
    // The adapter holds the key of another device, as after the device changed its own.
    sim::CHylaDevice oOther;
    ASSERT_EQ(device().hyla().getRSAPublicKey("127.0.0.1", static_cast<std::int16_t>(oOther.port()), "x", "y"), 0);
    m_pHyla->server().clearRequests();
    const std::unique_ptr<tagTAVRINUserDetailInfo> pstUser(newUser("op", "Secret#1"));
    ASSERT_EQ(TAVRIN_CreateUser(handle(), pstUser.get()), TAVRIN_TRUE);
    EXPECT_EQ(count("GET", kKeyPath), 1U);
    EXPECT_EQ(count("POST", kUserPath), 2U);
    EXPECT_TRUE(m_pUsers->user("op"));

    m_pUsers->refuseKeys(true);
    m_pHyla->server().clearRequests();
    std::strcpy(pstUser->szUserName, "op2");
    EXPECT_EQ(TAVRIN_CreateUser(handle(), pstUser.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60068);
    EXPECT_EQ(count("GET", kKeyPath), 1U);
    EXPECT_EQ(count("POST", kUserPath), 2U);

    // A password that no 1024-bit key can carry is never sent.
    m_pHyla->server().clearRequests();
    const std::unique_ptr<tagTAVRINUserDetailInfo> pstLong(newUser("op3", std::string(118, 'p')));
    EXPECT_EQ(TAVRIN_CreateUser(handle(), pstLong.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SDK_INTERNAL);
    EXPECT_EQ(count("POST", kUserPath), 0U);
}

TEST_F(UsersTest, ANewPasswordOfTheSessionsOwnUserGivenWithTheCurrentOneBecomesTheSessions)
{
    const std::string strOld = m_pOnvif->config().password;
    const std::unique_ptr<tagTAVRINUserDetailInfo> pstOwn(newUser(loginUser().c_str(), strOld));
    ASSERT_EQ(TAVRIN_CreateUser(handle(), pstOwn.get()), TAVRIN_TRUE);
    const std::unique_ptr<tagTAVRINUserDetailInfo> pstOther(newUser("guest", "Guest#1"));
    ASSERT_EQ(TAVRIN_CreateUser(handle(), pstOther.get()), TAVRIN_TRUE);

    const auto modify = [&](const char* pszUser, const char* pszNew, int bModify, int bOmitCurrent) {
        const std::unique_ptr<tagTAVRINUserModifyDetailInfo> pstChange(new tagTAVRINUserModifyDetailInfo{});
        std::strcpy(pstChange->stUserDetailInfo.szUserName, pszUser);
        pstChange->bModifyPassword = bModify;
        pstChange->bOmitCurrentPassword = bOmitCurrent;
        std::strcpy(pstChange->szNewPassword, pszNew);
        std::strcpy(pstChange->szCurrentPassword, strOld.c_str());
        return TAVRIN_ModifyUser(handle(), pstChange.get());
    };
    const auto sessionPassword = [&]() {
        char szPassword[256] = {};
        EXPECT_EQ(TAVRIN_GetDevPassword(handle(), szPassword), TAVRIN_TRUE);
        std::string strOnvifUser, strOnvif;
        device().onvif().getLoginInfo(strOnvifUser, strOnvif);
        EXPECT_EQ(strOnvif, szPassword);
        EXPECT_EQ(device().hyla().loginInfo().m_strPassword, szPassword);
        return std::string(szPassword);
    };

    // Another user's password, or a failed change, leaves the session's alone.
    ASSERT_EQ(modify("guest", "Guest#2", 1, 0), TAVRIN_TRUE);
    EXPECT_EQ((*m_pUsers->user("guest"))["Password"], "Guest#2");
    EXPECT_EQ(device().hyla().loginInfo().m_strPassword, strOld);
    EXPECT_EQ(modify("nobody", "New#1", 1, 0), TAVRIN_FALSE);
    EXPECT_EQ(device().hyla().loginInfo().m_strPassword, strOld);

    // The session's own: only the flag 1 with the current password given makes the new one the session's.
    const struct {
        const char* pszNew;
        int bModify;
        int bOmitCurrent;
        const char* pszSession;
    } astChanges[] = {{"New#1", 1, 0, "New#1"}, {"New#2", 2, 0, "New#1"}, {"New#3", 1, 1, "New#1"}};
    for (const auto& stChange : astChanges) {
        ASSERT_EQ(modify(loginUser().c_str(), stChange.pszNew, stChange.bModify, stChange.bOmitCurrent), TAVRIN_TRUE);
        EXPECT_EQ((*m_pUsers->user(loginUser()))["Password"], stChange.pszNew);
        EXPECT_EQ(sessionPassword(), stChange.pszSession) << stChange.pszNew;
        requireLogin(stChange.pszSession);
        tagstTAVRINBandWithInfo stBandwidth{};
        EXPECT_EQ(TAVRIN_GetNetworkBandWidth(handle(), &stBandwidth), TAVRIN_TRUE) << stChange.pszNew;
        m_pHyla->server().clearAuth();
    }
    // No password change: the session keeps its own.
    ASSERT_EQ(modify(loginUser().c_str(), "Ignored", 0, 1), TAVRIN_TRUE);
    EXPECT_EQ(sessionPassword(), "New#1");
}

} // namespace
