// Reaching cloud devices: NAT information, DDNS, connections, live IDs and pull streams with their keep-alive.

#include <cstring>
#include <string>

#include "cloud_fixture.h"
#include "tavrin/TavrinSDK.h"

using cloudtest::CloudTest;
using testing::HasSubstr;
using testing::Not;

namespace {

// Runs the CIRRA_ calls against a simulated cloud service and checks both sides: what the caller
// gets back and what the service recorded. SetUp logs in once per test, and m_pAccount is the
// handle that most calls take first. A test prepares the service through m_oCloud, makes the call,
// then compares the result, the output buffers and, after a failure, CIRRA_GetLastError. Success
// is 1 or a handle, failure is 0 or null, and the error code is read directly after the call that
// failed.
class CloudStreamTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        m_pAccount = login();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use
        // m_pAccount without checking it again.
        ASSERT_NE(m_pAccount, nullptr);
    }

    void* m_pAccount = nullptr;
};

TEST_F(CloudStreamTest, NatInformationCarriesLoginDataAndCloudTime)
{
    m_oCloud.setCloudTime("1766880000");
    tagCIRRALoginNatInfo nat;
    // With every byte at 0x55, a field that the call forgets cannot pass as empty or zero. The
    // check of byRes4[0] below shows that reserved bytes are cleared too.
    std::memset(&nat, 0x55, sizeof nat);
    ASSERT_EQ(CIRRA_GetDeviceNatInfo(m_pAccount, "dev-0001", &nat), 1);
    EXPECT_STREQ(nat.szLoginUserName, "admin");
    EXPECT_STREQ(nat.szAccessKey, "key-SN0001");
    EXPECT_STREQ(nat.szDevSerialNum, "SN0001");
    EXPECT_STREQ(nat.szEncryptKey, "KSN0001");
    EXPECT_STREQ(nat.szEncryptType, "A");
    EXPECT_STREQ(nat.szCloudTime, "1766880000");
    EXPECT_EQ(nat.dwHttpPort, 80);
    EXPECT_EQ(nat.dwSdkPort, 8000);
    EXPECT_EQ(nat.dwLivePort, 1935);
    EXPECT_EQ(nat.byRes4[0], 0);

    // A device that the service does not know and a missing account both return 0; only the error
    // code tells them apart.
    EXPECT_EQ(CIRRA_GetDeviceNatInfo(m_pAccount, "dev-0404", &nat), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
    EXPECT_EQ(CIRRA_GetDeviceNatInfo(nullptr, "dev-0001", &nat), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_HANDLE);
}

TEST_F(CloudStreamTest, ConnectYieldsTheAddressThatTheServiceNamesForTheMode)
{
    tagCIRRADeviceNetWork net;
    std::memset(&net, 0x55, sizeof net);
    void* pDirect = CIRRA_Connect(m_pAccount, "dev-0001", 1, nullptr, &net);
    ASSERT_NE(pDirect, nullptr);
    EXPECT_STREQ(net.szIPAddr, "127.0.0.1");
    EXPECT_EQ(net.dwDevPort, 8080);
    EXPECT_EQ(net.dwRtspPort, 8554);
    EXPECT_EQ(net.dwNetWorkMode, 1);
    EXPECT_EQ(net.byRes[0], 0);

    void* pRelay = CIRRA_Connect(m_pAccount, "dev-0001", 4, nullptr, &net);
    ASSERT_NE(pRelay, nullptr);
    // Two connections to the same device can be open at once, each with a handle of its own. The
    // service counts 2 here, then 1 and 0 as they are closed below.
    EXPECT_NE(pRelay, pDirect);
    EXPECT_STREQ(net.szIPAddr, "127.0.0.2");
    EXPECT_EQ(net.dwNetWorkMode, 5); // the mode that the service reports it used
    EXPECT_STREQ(net.szCloudSvrIP, "127.0.0.1");
    EXPECT_EQ(m_oCloud.connections(), 2u);

    // Filled again because the two successful calls have written to it. Four bytes of 0x55 read as
    // 0x55555555, so any write by the refused call would show.
    std::memset(&net, 0x55, sizeof net);
    EXPECT_EQ(CIRRA_Connect(m_pAccount, "dev-0001", 2, nullptr, &net), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), 40);
    EXPECT_EQ(net.dwDevPort, 0x55555555); // untouched by a refusal
    EXPECT_EQ(CIRRA_Connect(m_pAccount, "dev-0001", 6, nullptr, &net), nullptr);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_PARAM);

    EXPECT_EQ(CIRRA_Disconnect(pDirect), 1);
    // A handle is good for one disconnect. The repeated call is refused and takes nothing from the
    // relay connection, which the service still counts.
    EXPECT_EQ(CIRRA_Disconnect(pDirect), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_HANDLE);
    EXPECT_EQ(CIRRA_Disconnect(nullptr), 0);
    EXPECT_EQ(m_oCloud.connections(), 1u);
    EXPECT_EQ(CIRRA_Disconnect(pRelay), 1);
    EXPECT_EQ(m_oCloud.connections(), 0u);
}

TEST_F(CloudStreamTest, DdnsGivesTheDeviceAddressAndKeepsThePasswordOutOfTheAddress)
{
    // The blank and the '#' have a meaning of their own in a request, yet the password has to
    // arrive unchanged for the lookup to match.
    m_oCloud.addDdns("cam7", "pa ss#7", "127.0.0.7", 8007);
    const std::string service = m_oCloud.url() + "/v3/s";
    char address[64] = {};
    uint16_t port = 0;
    ASSERT_EQ(CIRRA_GetDDNSInfo(service.c_str(), "cam7", "pa ss#7", address, sizeof address, &port), 1);
    EXPECT_STREQ(address, "127.0.0.7");
    EXPECT_EQ(port, 8007);
    // Escaping would change the blank and the '#' but leave the letters, so a search for "pa"
    // finds the password in plain and in encoded form. This holds only while the service path and
    // the device name do not contain "pa" themselves.
    EXPECT_THAT(m_oCloud.server().requests().back().target, Not(HasSubstr("pa")));

    // Each row differs from the successful lookup above in one value only: the password, the name
    // or the buffer size.
    struct Case {
        const char* name;
        const char* password;
        int size;
        int code;
    } const cases[] = {
        {"cam7", "wrong", 64, CIRRA_ERR_PASSWORD},
        {"cam8", "pa ss#7", 64, CIRRA_ERR_DDNS},
        {"cam7", "pa ss#7", 9, CIRRA_ERR_TOO_LONG}, // "127.0.0.7" needs 10 bytes
        {"cam7", "pa ss#7", 0, CIRRA_ERR_PARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Both outputs get known values before each row, so that a failing call that writes part
        // of its result is noticed.
        std::strcpy(address, "before");
        port = 1;
        EXPECT_EQ(CIRRA_GetDDNSInfo(service.c_str(), c.name, c.password, address, c.size, &port), 0);
        EXPECT_EQ(CIRRA_GetLastError(), c.code);
        EXPECT_STREQ(address, "before");
        EXPECT_EQ(port, 1);
    }
}

TEST_F(CloudStreamTest, PullStreamStartKeepAliveAndStop)
{
    char liveId[260] = {};
    int32_t liveType = 4;
    // The ID returned here is the key for the rest of the test: start, address, push status,
    // registration and stop all take it.
    ASSERT_EQ(CIRRA_GetLiveID(m_pAccount, 1, 0, 1, 1, "dev-0001", liveId, sizeof liveId, &liveType), 1);
    EXPECT_STREQ(liveId, "dev-0001/1/0");
    EXPECT_EQ(liveType, 4);

    char requestId[260] = {};
    ASSERT_EQ(CIRRA_StartPullStream(m_pAccount, liveId, "client-9", requestId, sizeof requestId), 1);
    // The service files the stream under the request ID that the caller received. The at() lookups
    // that follow depend on this entry.
    ASSERT_EQ(m_oCloud.pullStreams().count(requestId), 1u);
    EXPECT_EQ(m_oCloud.pullStreams().at(requestId).client, "client-9");

    char url[260] = {};
    ASSERT_EQ(CIRRA_GetRtmpUrl(m_pAccount, liveId, 1, url, sizeof url), 1);
    EXPECT_STREQ(url, "rtmp://127.0.0.1:1935/live/dev-0001/1/0");
    int32_t status = -1;
    ASSERT_EQ(CIRRA_GetPushStreamStatus(m_pAccount, liveId, &status), 1);
    EXPECT_EQ(status, 1);

    // Only registered streams are refreshed; the interval comes from the service.
    m_oCloud.setKeepAliveInterval(12);
    int32_t interval = 0;
    ASSERT_EQ(CIRRA_KeepAlivePullStream(m_pAccount, "client-9", &interval), 1);
    EXPECT_EQ(interval, 12);
    // Starting a stream does not register it: the call succeeded and gave the interval 12, but the
    // stream was not refreshed.
    EXPECT_EQ(m_oCloud.pullStreams().at(requestId).keepAlives, 0);
    ASSERT_EQ(CIRRA_AddKeepAlivePullStreamParam(m_pAccount, requestId, liveId), 1);
    ASSERT_EQ(CIRRA_KeepAlivePullStream(m_pAccount, "client-9", &interval), 1);
    ASSERT_EQ(CIRRA_KeepAlivePullStream(m_pAccount, "client-9", &interval), 1);
    EXPECT_EQ(m_oCloud.pullStreams().at(requestId).keepAlives, 2);
    // Once removed, the stream stays at its 2 refreshes although the next keep-alive call succeeds
    // as well.
    ASSERT_EQ(CIRRA_DeleteKeepAlivePullStreamParam(m_pAccount, requestId), 1);
    EXPECT_EQ(CIRRA_DeleteKeepAlivePullStreamParam(m_pAccount, requestId), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
    ASSERT_EQ(CIRRA_KeepAlivePullStream(m_pAccount, "client-9", &interval), 1);
    EXPECT_EQ(m_oCloud.pullStreams().at(requestId).keepAlives, 2);

    // Stopping does not need the registration, which is already gone by now.
    EXPECT_EQ(CIRRA_StopPullStream(m_pAccount, liveId, requestId), 1);
    EXPECT_TRUE(m_oCloud.pullStreams().empty());
    EXPECT_EQ(CIRRA_StopPullStream(m_pAccount, liveId, requestId), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_NOT_FOUND);
}

TEST_F(CloudStreamTest, CleaningTheKeepAliveDropsEveryStreamOfTheAccount)
{
    // Neither "r1" nor "r2" was ever started: registering accepts any request ID here without the
    // service knowing it.
    ASSERT_EQ(CIRRA_AddKeepAlivePullStreamParam(m_pAccount, "r1", "dev-0001/1/0"), 1);
    ASSERT_EQ(CIRRA_AddKeepAlivePullStreamParam(m_pAccount, "r2", "dev-0002/1/0"), 1);
    ASSERT_EQ(CIRRA_CleanKeepAlivePullStreamParam(m_pAccount), 1);
    int32_t interval = 0;
    // Cleared so that at(0) below is the keep-alive request. It is sent even for an empty list,
    // with an empty array.
    m_oCloud.server().clearRequests();
    ASSERT_EQ(CIRRA_KeepAlivePullStream(m_pAccount, "c", &interval), 1);
    EXPECT_THAT(m_oCloud.server().requests().at(0).body, HasSubstr(R"("streams":[])"));
}

TEST_F(CloudStreamTest, LiveTypeAndPushStatusComeFromTheService)
{
    auto device = cloudtest::camera("dev-0005", "Lobby", "SN0005");
    device.liveType = 2; // to be played directly
    device.pushStatus = 3;
    m_oCloud.addDevice("alice", device);
    // Built like "dev-0001/1/0" above, the ID has 12 characters and needs 13 bytes. When it does
    // not fit, liveType keeps its 4 as well, though the service would give 2.
    char liveId[8] = {};
    int32_t liveType = 4;
    EXPECT_EQ(CIRRA_GetLiveID(m_pAccount, 1, 0, 1, 1, "dev-0005", liveId, sizeof liveId, &liveType), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_TOO_LONG);
    EXPECT_EQ(liveType, 4);
    char longId[64] = {};
    ASSERT_EQ(CIRRA_GetLiveID(m_pAccount, 1, 0, 1, 1, "dev-0005", longId, sizeof longId, &liveType), 1);
    EXPECT_EQ(liveType, 2);
    int32_t status = 0;
    ASSERT_EQ(CIRRA_GetPushStreamStatus(m_pAccount, longId, &status), 1);
    EXPECT_EQ(status, 3);

    tagCIRRADistributeInfo info{};
    ASSERT_EQ(CIRRA_GetDistributeInfo(m_pAccount, "dev-0005", &info), 1);
    EXPECT_EQ(info.dwMaxStreams, 4);
    EXPECT_STREQ(info.szServer, "127.0.0.1");

    // The code with which the service refuses the operation reaches the caller unchanged.
    m_oCloud.setRefusal("pull/start", 101);
    char requestId[260] = {};
    EXPECT_EQ(CIRRA_StartPullStream(m_pAccount, longId, "c", requestId, sizeof requestId), 0);
    EXPECT_EQ(CIRRA_GetLastError(), 101);
}

TEST_F(CloudStreamTest, NatTypeOfTheService)
{
    m_oCloud.setNatType(1);
    int32_t type = -1;
    // This query takes the address of the service and needs no account.
    ASSERT_EQ(CIRRA_GetNATType(m_oCloud.url().c_str(), &type), 1);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(CIRRA_GetNATType(m_oCloud.url().c_str(), nullptr), 0);
    EXPECT_EQ(CIRRA_GetLastError(), CIRRA_ERR_PARAM);

    // The exported call reads it the same way, and refuses a missing output before asking.
    type = -1;
    ASSERT_EQ(TAVRIN_GetNATType(m_oCloud.url().c_str(), &type), TAVRIN_TRUE);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(TAVRIN_GetNATType(m_oCloud.url().c_str(), nullptr), TAVRIN_FALSE);
    // The exported call has its own error function and its own codes, so CIRRA_GetLastError is not
    // the one to ask here.
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

} // namespace
