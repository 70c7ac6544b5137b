// The permanent subscription: the connection that the library holds to a device behind a NAT, the subscription's
// requests on it and the events that the device pushes back.

#include <gmock/gmock.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/wan_alarm.h"
#include "peer.h"
#include "permanent_device.h"
#include "session/keep_alive.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"
#include "tavrin/TavrinSDK.h"

using namespace std::chrono_literals;
using ns_OstrelDEV::CWanAlarm;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::string push(const std::string& strType, int iSeq)
{
    const std::string strBody = nlohmann::json{{"AlarmInfo", {{"AlarmType", strType}, {"AlarmSeq", iSeq}}}}.dump();
    return "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
           std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

std::string base64(const std::string& strPlain)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t n = strPlain.size();
    std::string strOut;
    for (std::size_t i = 0; i < n; i += 3) {
        const auto byte = [&](std::size_t k) { return k < n ? static_cast<unsigned char>(strPlain[k]) : 0u; };
        const std::uint32_t uiBits = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        strOut += kAlphabet[(uiBits >> 18) & 63];
        strOut += kAlphabet[(uiBits >> 12) & 63];
        strOut += i + 1 < n ? kAlphabet[(uiBits >> 6) & 63] : '=';
        strOut += i + 2 < n ? kAlphabet[uiBits & 63] : '=';
    }
    return strOut;
}

struct CPush {
    void* pvOwner;
    std::string strIP;
    int iPort;
    std::string strMessage;
};

std::mutex s_oPushMutex;
std::vector<CPush> s_vecPushes;

void collect(void* pvOwner, const std::string& strIP, int iPort, const char* pszMessage)
{
    std::lock_guard<std::mutex> guard(s_oPushMutex);
    s_vecPushes.push_back({pvOwner, strIP, iPort, pszMessage});
}

std::vector<CPush> pushes()
{
    std::lock_guard<std::mutex> guard(s_oPushMutex);
    return s_vecPushes;
}

class WanAlarm : public testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_oPushMutex);
            s_vecPushes.clear();
        }
        CWanAlarm::setAlarmEventCallBack(&collect);
        m_oWan.setLoginInfo(&m_iOwner, "127.0.0.1", static_cast<std::uint16_t>(m_oDevice.port()), "admin", "secret");
    }
    void TearDown() override { CWanAlarm::setAlarmEventCallBack(nullptr); }

    int m_iOwner = 0;
    CPermanentDevice m_oDevice;
    CWanAlarm m_oWan;
};

TEST_F(WanAlarm, SubscribesAnswersTheChallengeRenewsWithItsIdAndHandsOnEveryPush)
{
    m_oDevice.setScheme("Digest");
    ASSERT_EQ(m_oWan.wanSubscribe(3), 0);
    std::vector<CPermanentDevice::Seen> vecSeen = m_oDevice.seen();
    ASSERT_EQ(vecSeen.size(), 2u);
    EXPECT_EQ(vecSeen[0].strMethod, "POST");
    EXPECT_EQ(vecSeen[0].strAuthorization, "") << "the first attempt carries no credentials";
    EXPECT_THAT(vecSeen[1].strAuthorization, StartsWith("Authorization: Digest "));
    EXPECT_THAT(vecSeen[1].strAuthorization, HasSubstr("username=\"admin\""));
    EXPECT_EQ(nlohmann::json::parse(vecSeen[1].strBody), nlohmann::json({{"Type", 3}}));

    // One push a byte at a time with a line end behind it, one glued to the renewal's reply.
    ASSERT_TRUE(m_oDevice.push(push("MotionAlarmOn", 1) + "\r\n", true));
    m_oDevice.glueToNextRenewal(push("IPCOffline", 2));
    ASSERT_EQ(m_oWan.wanReNew(), 0);
    vecSeen = m_oDevice.seen();
    ASSERT_EQ(vecSeen.size(), 4u);
    EXPECT_EQ(vecSeen[3].strMethod, "PUT");
    EXPECT_EQ(nlohmann::json::parse(vecSeen[3].strBody), nlohmann::json({{"ID", 7}}));

    ASSERT_TRUE(eventually([] { return pushes().size() >= 2; }));
    const std::vector<CPush> vecPushes = pushes();
    ASSERT_EQ(vecPushes.size(), 2u);
    EXPECT_EQ(vecPushes[0].strMessage, push("MotionAlarmOn", 1));
    EXPECT_EQ(vecPushes[1].strMessage, push("IPCOffline", 2));
    for (const CPush& pushed : vecPushes) {
        EXPECT_EQ(pushed.pvOwner, &m_iOwner);
        EXPECT_EQ(pushed.strIP, "127.0.0.1");
        EXPECT_EQ(pushed.iPort, m_oDevice.port());
    }

    // A cancel names the ID and ends the connection; renewing then sends nothing, cancelling again fails.
    ASSERT_EQ(m_oWan.wanUnSubscribe(), 0);
    vecSeen = m_oDevice.seen();
    ASSERT_EQ(vecSeen.size(), 6u);
    EXPECT_EQ(vecSeen[5].strMethod, "DELETE");
    EXPECT_EQ(nlohmann::json::parse(vecSeen[5].strBody), nlohmann::json({{"ID", 7}}));
    EXPECT_EQ(m_oWan.wanReNew(), 0);
    EXPECT_EQ(m_oWan.wanUnSubscribe(), -1);
    EXPECT_EQ(m_oDevice.seen().size(), 6u);
}

TEST_F(WanAlarm, AFailedSubscriptionGivesItsCodeAndClosesTheConnection)
{
    struct Case {
        const char* pszScheme;
        const char* pszAnswer;
        int iResult;
    };
    const Case aCases[] = {
        {"", "{\"Response\":{\"StatusCode\":60068,\"Data\":{}}}", 60068},
        {"", "{\"Response\":{\"StatusCode\":0}}", -1},
        {"", "{\"Response\":{\"StatusCode\":0,\"Data\":{}}}", -1},
        {"", "<html>busy</html>", -1},
        {"", "{\"Other\":{}}", -1},
        {"Negotiate", "", 34},
    };
    int iConnections = 0;
    for (const Case& stCase : aCases) {
        SCOPED_TRACE(stCase.pszAnswer);
        m_oDevice.setScheme(stCase.pszScheme);
        m_oDevice.setAnswer("POST", stCase.pszAnswer);
        EXPECT_EQ(m_oWan.wanSubscribe(1), stCase.iResult);
        EXPECT_EQ(m_oWan.isSubscribed(), 0);
        EXPECT_EQ(m_oWan.wanReNew(), 0) << "nothing to renew";
        // Each attempt had a connection of its own: the failed one was closed.
        EXPECT_EQ(m_oDevice.connections(), ++iConnections);
    }
    EXPECT_EQ(m_oDevice.count("PUT"), 0u);
}

TEST_F(WanAlarm, BasicCredentialsOfAnyLength)
{
    const std::string strUser(40, 'u');
    const std::string strPassword = "pa:ss-word-of-thirty-letters!!";
    m_oWan.setLoginInfo(&m_iOwner, "127.0.0.1", static_cast<std::uint16_t>(m_oDevice.port()), strUser, strPassword);
    m_oDevice.setScheme("Basic");
    ASSERT_EQ(m_oWan.wanSubscribe(1), 0);
    EXPECT_EQ(m_oDevice.seen().back().strAuthorization, "Authorization: Basic " + base64(strUser + ":" + strPassword));
}

TEST_F(WanAlarm, ADroppedConnectionFailsEveryRenewalUntilSubscribedAnew)
{
    ASSERT_EQ(m_oWan.wanSubscribe(1), 0);
    m_oDevice.hangUp();
    ASSERT_TRUE(eventually([&] { return m_oWan.wanReNew() == -1; }));
    EXPECT_EQ(m_oWan.isSubscribed(), 1) << "the subscription stays marked as held";
    EXPECT_EQ(m_oWan.wanReNew(), -1);

    ASSERT_EQ(m_oWan.wanSubscribe(1), 0);
    EXPECT_EQ(m_oDevice.connections(), 2);
    EXPECT_EQ(m_oWan.wanReNew(), 0);
    ASSERT_TRUE(m_oDevice.push(push("MotionAlarmOn", 9)));
    ASSERT_TRUE(eventually([] { return pushes().size() == 1; }));
}

// ---- Through the exports: a device whose NAT address differs from ours reports over the permanent channel ----

constexpr const char* kNatPath = "/HYLA/V1.0/Network/NATOutAddress";

class CAlarms {
public:
    static void v2(void* lpUserID, tagTAVRINAlarmInfoV2 stInfo, void* pUser)
    {
        auto* self = static_cast<CAlarms*>(pUser);
        std::lock_guard<std::mutex> guard(self->m_oMutex);
        self->m_vecAlarms.emplace_back(lpUserID, stInfo);
    }
    static void exception(void* lpUserID, int32_t dwType, void*, void* pUser)
    {
        auto* self = static_cast<CAlarms*>(pUser);
        std::lock_guard<std::mutex> guard(self->m_oMutex);
        self->m_vecExceptions.emplace_back(lpUserID, dwType);
    }
    std::vector<std::pair<void*, tagTAVRINAlarmInfoV2>> alarms()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecAlarms;
    }
    std::vector<std::pair<void*, int>> exceptions()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecExceptions;
    }

private:
    std::mutex m_oMutex;
    std::vector<std::pair<void*, tagTAVRINAlarmInfoV2>> m_vecAlarms;
    std::vector<std::pair<void*, int>> m_vecExceptions;
};

class NatReport : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        ns_OstrelDEV::CKeepAlivePool::setTick(20ms);
        m_pDevice = std::make_unique<sim::OnvifDevice>();
        // The device sees us at another address: we are behind a NAT.
        m_pDevice->http().setReply("GET", kNatPath, sim::hylaReply({{"IPAddress", "10.1.2.3"}}));
    }
    void TearDown() override
    {
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        ns_OstrelDEV::CKeepAlivePool::setTick(1000ms);
    }
    void* login(int iPort)
    {
        tagTAVRINDeviceInfo stInfo{};
        void* pvHandle = TAVRIN_Login("127.0.0.1", static_cast<std::int16_t>(iPort), m_pDevice->config().user.c_str(),
                                      m_pDevice->config().password.c_str(), &stInfo);
        EXPECT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
        return pvHandle;
    }
    /** Logs in through `permanent`, whose pages name its own port as the device's. */
    void* loginBehind(const CPermanentDevice& permanent)
    {
        const std::string strPort = std::to_string(permanent.port());
        m_pDevice->http().setReply(
            "GET", "/Mapping.html",
            sim::Reply{200,
                       {{"Content-Type", "text/html"}},
                       R"({"HTTPPort":")" + strPort + R"(","RTSPPort":"554","ONVIFPort":")" + strPort + R"("})"});
        return login(permanent.port());
    }

    std::unique_ptr<sim::OnvifDevice> m_pDevice;
};

TEST_F(NatReport, PushesComeOverThePermanentChannelAndItsLossIsReported)
{
    ASSERT_EQ(TAVRIN_SetConnectTime(1, 2), TAVRIN_TRUE);
    CAlarms alarms;
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CAlarms::exception, &alarms), TAVRIN_TRUE);
    CPermanentDevice permanent(m_pDevice->port());
    permanent.setScheme("Digest");
    void* pvHandle = loginBehind(permanent);
    ASSERT_NE(pvHandle, nullptr);

    tagTAVRINSubscribeInfo stSubscribe{};
    stSubscribe.dwSubscribeType = 5;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvHandle, &CAlarms::v2, &stSubscribe, &alarms), TAVRIN_TRUE);
    ASSERT_EQ(permanent.count("POST"), 2u) << "POST, 401 Digest, POST";
    EXPECT_EQ(nlohmann::json::parse(permanent.seen().back().strBody), nlohmann::json({{"Type", 5}}));
    EXPECT_TRUE(m_pDevice->subscription().consumer.empty()) << "no ONVIF subscription beside it";

    // Only the pushes of this test count, known by their numbers: a simulator elsewhere on the machine may still push
    // from this address to a subscriber that once had a port of this process's listeners.
    constexpr int kFirst = 470001;
    constexpr int kSecond = 470002;
    const auto ours = [&] {
        std::vector<std::pair<void*, tagTAVRINAlarmInfoV2>> vecOurs;
        for (const auto& alarm : alarms.alarms())
            if (alarm.second.stAlarmDataEx.dwAlarmSeq == kFirst || alarm.second.stAlarmDataEx.dwAlarmSeq == kSecond)
                vecOurs.push_back(alarm);
        return vecOurs;
    };
    ASSERT_TRUE(permanent.push(push("MotionAlarmOn", kFirst) + "\r\n", true));
    permanent.glueToNextRenewal(push("MotionAlarmOff", kSecond));
    ASSERT_TRUE(eventually([&] { return ours().size() >= 2; })) << "renewals: " << permanent.count("PUT");
    const auto vecOurs = ours();
    for (const auto& alarm : vecOurs) {
        EXPECT_EQ(alarm.first, pvHandle);
        EXPECT_EQ(alarm.second.dwInfoType, TAVRIN_ALARM_INFO_HYLA);
    }
    EXPECT_EQ(vecOurs[0].second.stAlarmDataEx.dwAlarmSeq, kFirst);
    EXPECT_EQ(vecOurs[1].second.stAlarmDataEx.dwAlarmSeq, kSecond);

    // Registering again cancels and subscribes anew at once, on a new connection.
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvHandle, &CAlarms::v2, &stSubscribe, &alarms), TAVRIN_TRUE);
    EXPECT_GE(permanent.count("DELETE"), 1u);
    EXPECT_EQ(permanent.connections(), 2);

    // The device drops the channel while it still answers its probes: renewals fail, and from the fourth on the
    // channel's loss is reported every round.
    permanent.hangUp();
    ASSERT_TRUE(eventually([&] { return alarms.exceptions().size() >= 2; }));
    for (const auto& seen : alarms.exceptions()) {
        EXPECT_EQ(seen.first, pvHandle);
        EXPECT_EQ(seen.second, TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST);
    }
    EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
}

TEST_F(NatReport, ThePermanentChannelsLossIsReportedFromTheFourthFailedRenewalOn)
{
    // A probe round a second, and a device that misses one probe is reported offline.
    ASSERT_EQ(TAVRIN_SetConnectTime(1, 1), TAVRIN_TRUE);
    CAlarms alarms;
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CAlarms::exception, &alarms), TAVRIN_TRUE);
    CPermanentDevice permanent(m_pDevice->port());
    void* pvHandle = loginBehind(permanent);
    ASSERT_NE(pvHandle, nullptr);
    tagTAVRINSubscribeInfo stSubscribe{};
    stSubscribe.dwSubscribeType = 5;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvHandle, &CAlarms::v2, &stSubscribe, &alarms), TAVRIN_TRUE);

    // The probes fail, which renews nothing, and the channel goes; then one probe at a time is answered, each
    // round that it starts renews in vain, and the failed probe of the round after it marks the round's end.
    const auto probes = [&] {
        std::size_t nProbes = 0;
        for (const std::string& strOperation : m_pDevice->operations())
            nProbes += strOperation == "GetDeviceInformation";
        return nProbes;
    };
    const auto offline = [&] {
        std::size_t nOffline = 0;
        for (const auto& seen : alarms.exceptions())
            nOffline += seen.second == TAVRIN_EXCEPTION_DEVICE_OFFLINE;
        return nOffline;
    };
    m_pDevice->setReply("GetDeviceInformation", sim::fault("env:Receiver", {"ter:Action"}));
    permanent.hangUp();
    ASSERT_TRUE(eventually([&] { return offline() >= 1; }));
    std::vector<int> vecLost; // the channel-lost reports seen after each answered probe
    for (int iRound = 1; iRound <= 5; ++iRound) {
        const std::size_t nProbes = probes();
        m_pDevice->clearReply("GetDeviceInformation");
        ASSERT_TRUE(eventually([&] { return probes() > nProbes; })) << iRound;
        m_pDevice->setReply("GetDeviceInformation", sim::fault("env:Receiver", {"ter:Action"}));
        const std::size_t nOffline = offline();
        ASSERT_TRUE(eventually([&] { return offline() > nOffline; })) << iRound;
        int iLost = 0;
        for (const auto& seen : alarms.exceptions())
            iLost += seen.second == TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST;
        vecLost.push_back(iLost);
    }
    EXPECT_EQ(vecLost, (std::vector<int>{0, 0, 0, 1, 2}));
    EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
}

TEST_F(NatReport, CleanupDoesNotWaitForARenewalThatIsNeverAnswered)
{
    ASSERT_EQ(TAVRIN_SetConnectTime(1, 2), TAVRIN_TRUE);
    CPermanentDevice permanent(m_pDevice->port());
    void* pvHandle = loginBehind(permanent);
    ASSERT_NE(pvHandle, nullptr);
    CAlarms alarms;
    tagTAVRINSubscribeInfo stSubscribe{};
    stSubscribe.dwSubscribeType = 1;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvHandle, &CAlarms::v2, &stSubscribe, &alarms), TAVRIN_TRUE);
    ASSERT_EQ(permanent.count("POST"), 1u);

    permanent.fallSilent();
    ASSERT_TRUE(eventually([&] { return permanent.count("PUT") >= 1; })) << "a renewal waits for its reply";
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
    ASSERT_EQ(TAVRIN_Init(), 1) << "for the fixture's own clean-up";
}

TEST_F(NatReport, ARefusedPermanentSubscriptionFallsBackToOnvifAtTheNatAddress)
{
    void* pvHandle = login(m_pDevice->port());
    ASSERT_NE(pvHandle, nullptr);
    CAlarms alarms;
    tagTAVRINSubscribeInfo stSubscribe{};
    stSubscribe.dwSubscribeType = 1;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvHandle, &CAlarms::v2, &stSubscribe, &alarms), TAVRIN_TRUE);
    EXPECT_THAT(m_pDevice->subscription().consumer, StartsWith("http://10.1.2.3:"));

    // A new NAT port is advertised by a new subscription.
    ASSERT_EQ(TAVRIN_SetAlarmServerParam(1, 23456), TAVRIN_TRUE);
    ASSERT_TRUE(eventually([&] {
        return m_pDevice->subscription().consumer.rfind("http://10.1.2.3:23456/event/", 0) == 0;
    })) << m_pDevice->subscription().consumer;

    // The device that sees our own address gets an ONVIF subscription to our local address.
    m_pDevice->http().setReply("GET", kNatPath, sim::hylaReply({{"IPAddress", "127.0.0.1"}}));
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvHandle, &CAlarms::v2, &stSubscribe, &alarms), TAVRIN_TRUE);
    EXPECT_THAT(m_pDevice->subscription().consumer, StartsWith("http://127.0.0.1:"));
}

} // namespace
