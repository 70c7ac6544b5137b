// The cloud client's session: login and its refusals, what travels where, a server that misbehaves, logout.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/log_capture.h"
#include "cloud_fixture.h"

using cloudtest::CloudTest;
using testing::HasSubstr;
using testing::Not;

namespace {

[[maybe_unused]] testing::Environment* const s_pCurl =
    testing::AddGlobalTestEnvironment(new cloudtest::CurlEnvironment);

TEST_F(CloudTest, LoginRefusalsGiveTheCloudCode)
{
    const std::string url = m_oCloud.url();
    struct Case {
        const char* url;
        const char* user;
        const char* password;
        int code;
        bool sent;
    } const cases[] = {
        {url.c_str(), "alice", "wrong", CIRRA_ERR_PASSWORD, true},
        {url.c_str(), "nobody", "s3cret&pw", CIRRA_ERR_PASSWORD, true},
        {nullptr, "alice", "s3cret&pw", CIRRA_ERR_PARAM, false},
        {"", "alice", "s3cret&pw", CIRRA_ERR_PARAM, false},
        {url.c_str(), nullptr, "s3cret&pw", CIRRA_ERR_PARAM, false},
        {url.c_str(), "alice", nullptr, CIRRA_ERR_PARAM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user ? c.user : "(null)") + " / " + (c.password ? c.password : "(null)"));
        m_oCloud.server().clearRequests();
        EXPECT_EQ(CIRRA_Login(c.url, c.user, c.password), nullptr);
        EXPECT_EQ(CIRRA_GetLastError(), c.code);
        EXPECT_EQ(m_oCloud.server().requests().size(), c.sent ? 1u : 0u);
    }
    EXPECT_EQ(m_oCloud.sessions(), 0u);
}

TEST_F(CloudTest, SecretsTravelInBodiesAndHeadersOnly)
{
    void* pAccount = login();
    ASSERT_NE(pAccount, nullptr);
    void* pList = CIRRA_FindDevList(pAccount);
    ASSERT_NE(pList, nullptr);

    const auto requests = m_oCloud.server().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/cirra/v1/login");
    EXPECT_THAT(requests[0].body, HasSubstr("s3cret&pw"));
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    const std::string authorization = requests[1].header("Authorization");
    ASSERT_THAT(authorization, HasSubstr("Bearer "));
    const std::string token = authorization.substr(7);
    for (const auto& request : requests) {
        EXPECT_THAT(request.target, Not(HasSubstr("s3cret")));
        EXPECT_THAT(request.target, Not(HasSubstr(token)));
    }
    EXPECT_EQ(CIRRA_FindCloseDevList(pList), 1);
}

TEST_F(CloudTest, TheLogHoldsNoPassword)
{
    LogCapture log;
    const std::string url = "http://ops:url-pw@" + m_oCloud.url().substr(std::string("http://").size());
    EXPECT_EQ(CIRRA_Login(url.c_str(), "alice", "body-pw"), nullptr);
    const auto lines = log.all();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_THAT(line, Not(HasSubstr("url-pw")));
        EXPECT_THAT(line, Not(HasSubstr("body-pw")));
    }
    EXPECT_THAT(lines.back(), HasSubstr("ops:***@"));
}

TEST_F(CloudTest, AnAddressWithoutSchemeIsSpokenToOverTls)
{
    ASSERT_EQ(CIRRA_SetTimeout(1), 1);
    const std::string bare = m_oCloud.url().substr(std::string("http://").size());
    EXPECT_EQ(CIRRA_Login(bare.c_str(), "alice", "s3cret&pw"), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_TIMEOUT); // the plain server waits for a request line that never comes
    EXPECT_TRUE(m_oCloud.server().requests().empty());
}

TEST_F(CloudTest, AServerThatMisbehavesGivesATransportCodeWithinTheTimeOut)
{
    ASSERT_EQ(CIRRA_SetTimeout(1), 1);
    struct Case {
        sim::Fault fault;
        int code;
    } const cases[] = {
        {sim::Fault::Silence, CIRRA_ERR_TIMEOUT},
        {sim::Fault::EarlyClose, CIRRA_ERR_NETWORK},
        {sim::Fault::Junk, CIRRA_ERR_NETWORK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        m_oCloud.server().setFault(c.fault);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(login(), nullptr);
        EXPECT_EQ(CIRRA_GetLastError(), c.code);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
}

TEST_F(CloudTest, ACloudThatStopsAnsweringAfterLoginFailsEachCallClearly)
{
    ASSERT_EQ(CIRRA_SetTimeout(1), 1);
    void* pAccount = login();
    ASSERT_NE(pAccount, nullptr);
    m_oCloud.server().setFault(sim::Fault::Silence);

    tagCIRRALoginNatInfo nat{};
    EXPECT_EQ(CIRRA_GetDeviceNatInfo(pAccount, "dev-0001", &nat), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_TIMEOUT);
    int32_t interval = 17;
    EXPECT_EQ(CIRRA_KeepAlivePullStream(pAccount, "client", &interval), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_TIMEOUT);
    EXPECT_EQ(interval, 17);
    EXPECT_EQ(CIRRA_Logout(pAccount), 1); // the account is freed although the service did not hear of it
    EXPECT_EQ(CIRRA_Logout(pAccount), 0);
}

TEST_F(CloudTest, RepliesOutsideTheProtocolAreRefused)
{
    sim::CHttpServer other;
    other.setReply("POST", "/cirra/v1/login", {200, {}, "<html>hello</html>"});
    EXPECT_EQ(CIRRA_Login(other.url("").c_str(), "alice", "pw"), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_REPLY);

    other.setReply("POST", "/cirra/v1/login", {200, {}, R"({"code":0})"}); // success without a token
    EXPECT_EQ(CIRRA_Login(other.url("").c_str(), "alice", "pw"), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_REPLY);

    other.setReply("POST", "/cirra/v1/login", {200, {}, R"({"code":0,"token":"t"})"});
    void* pAccount = CIRRA_Login(other.url("").c_str(), "alice", "pw");
    ASSERT_NE(pAccount, nullptr);
    other.setReply("POST", "/cirra/v1/device/list", {401, {}, "expired"});
    EXPECT_EQ(CIRRA_FindDevList(pAccount), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_SESSION);
    EXPECT_EQ(CIRRA_Logout(pAccount), 1);
}

TEST_F(CloudTest, LogoutEndsTheSessionAndFreesEverythingOpenedThroughIt)
{
    void* pAccount = login();
    void* pOther = login("bob", "hunter2");
    ASSERT_NE(pAccount, nullptr);
    ASSERT_NE(pOther, nullptr);
    ASSERT_EQ(m_oCloud.sessions(), 2u);

    void* pDevices = CIRRA_FindDevList(pAccount);
    void* pChannels = CIRRA_GetDeviceCHLList(pAccount, "SN0001");
    void* pRecords = CIRRA_FindDevShareRecordList(pAccount);
    tagCIRRADeviceNetWork net{};
    void* pConnection = CIRRA_Connect(pAccount, "dev-0001", 1, nullptr, &net);
    ASSERT_TRUE(pDevices && pChannels && pRecords && pConnection);
    ASSERT_EQ(CIRRA_AddKeepAlivePullStreamParam(pAccount, "request-x", "dev-0001/1/0"), 1);
    void* pOtherList = CIRRA_FindDevList(pOther);
    ASSERT_NE(pOtherList, nullptr);

    ASSERT_EQ(m_oCloud.connections(), 1u);
    EXPECT_EQ(CIRRA_Logout(pAccount), 1);
    EXPECT_EQ(m_oCloud.sessions(), 1u);
    EXPECT_EQ(m_oCloud.connections(), 0u);

    tagCIRRADevInfo device{};
    tagCIRRADevChlInfo channel{};
    tagCIRRAShareRecord record{};
    int32_t interval = 0;
    struct Probe {
        const char* name;
        int result;
    } const probes[] = {
        {"next device", CIRRA_FindNextDevInfo(pDevices, &device)},
        {"next channel", CIRRA_FindNextDevChlInfo(pChannels, &channel)},
        {"next record", CIRRA_FindNextDevShareRecordInfo(pRecords, &record)},
        {"close list", CIRRA_FindCloseDevList(pDevices)},
        {"disconnect", CIRRA_Disconnect(pConnection)},
        {"keep-alive", CIRRA_KeepAlivePullStream(pAccount, "client", &interval)},
        {"request", CIRRA_FindDevList(pAccount) != nullptr},
        {"logout again", CIRRA_Logout(pAccount)},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_EQ(probe.result, 0);
    }
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_HANDLE);

    // The other account goes on.
    EXPECT_EQ(CIRRA_FindNextDevInfo(pOtherList, &device), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_LIST_END);
    EXPECT_EQ(CIRRA_FindCloseDevList(pOtherList), 1);
    EXPECT_EQ(CIRRA_Logout(pOther), 1);
    EXPECT_EQ(m_oCloud.sessions(), 0u);
}

TEST_F(CloudTest, LogoutWhileOtherThreadsUseTheAccount)
{
    void* pAccount = login();
    ASSERT_NE(pAccount, nullptr);
    void* pList = CIRRA_FindDevList(pAccount);
    ASSERT_NE(pList, nullptr);
    std::atomic<bool> bLoggedOut{false};
    std::atomic<int> iAfter{0}; // calls that began after the logout and still worked
    std::vector<std::thread> vecThreads;
    for (int i = 0; i < 3; ++i)
        vecThreads.emplace_back([&] {
            while (!bLoggedOut) {
                tagCIRRADevInfo device{};
                CIRRA_FindNextDevInfo(pList, &device);
                CIRRA_AddKeepAlivePullStreamParam(pAccount, "r", "dev-0001/1/0");
                if (void* pOther = CIRRA_FindDevList(pAccount))
                    CIRRA_FindCloseDevList(pOther);
            }
            tagCIRRADevInfo device{};
            iAfter += CIRRA_FindNextDevInfo(pList, &device) + CIRRA_AddKeepAlivePullStreamParam(pAccount, "r", "x");
            iAfter += CIRRA_FindDevList(pAccount) != nullptr;
        });
    ASSERT_TRUE(m_oCloud.server().waitForRequests(10, std::chrono::seconds(10)));
    EXPECT_EQ(CIRRA_Logout(pAccount), 1);
    bLoggedOut = true;
    for (std::thread& thread : vecThreads)
        thread.join();
    EXPECT_EQ(iAfter, 0);
}

TEST_F(CloudTest, SettingsRefuseValuesOutOfRange)
{
    EXPECT_EQ(CIRRA_SetTimeout(0), 0);
    EXPECT_EQ(CIRRA_SetT2UPayLoad(0), 0);
    EXPECT_EQ(CIRRA_SetT2UPayLoad(70000), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_PARAM);
    EXPECT_EQ(CIRRA_SetT2UPayLoad(1200), 1);
    void* pAccount = login();
    tagCIRRADeviceNetWork net{};
    ASSERT_NE(CIRRA_Connect(pAccount, "dev-0001", 1, nullptr, &net), nullptr);
    EXPECT_THAT(m_oCloud.server().requests().back().body, HasSubstr(R"("payload":1200)"));
    EXPECT_EQ(CIRRA_SetLogPath("."), 1);
    EXPECT_EQ(CIRRA_SetLogPath("./no/such/directory"), 0);
    EXPECT_EQ(CIRRA_SetLogPath(nullptr), 0);
}

} // namespace
