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

} // namespace
