// The relay outputs of the device-management client against the simulated devices: reading them into the
// alarm-output list, writing their settings and switching them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "onvif/device.h"
#include "simulator/onvif_device.h"
#include "tavrin/errors.h"

using ns_OstrelDEV::CDevice;

namespace {

// Turns a piece of body XML into a canned reply. The text goes in as it stands, so the caller
// writes complete elements with their tds and tt prefixes.
sim::SoapReply literal(const std::string& strLabel, const std::string& strBody)
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    stReply.label = strLabel;
    return stReply;
}

class RelayTest : public ::testing::Test {
protected:
    // The device kind has to be known when m_oDevice is constructed, so a derived fixture passes
    // it up through this constructor. The default argument lets TEST_F create RelayTest itself.
    explicit RelayTest(sim::DeviceKind eKind = sim::DeviceKind::Camera) : m_oDevice(sim::OnvifConfig(eKind)) {}

    // There is no login step: the client gets the credentials and the device address directly, so
    // only the device-management client is under test.
    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        COnvifLoginInfo stLogin;
        stLogin.m_strUserName = m_oDevice.config().user;
        stLogin.m_strPassword = m_oDevice.config().password;
        m_oClient.setLoginInfo(stLogin);
        m_oClient.setDevUrl(m_oDevice.deviceUrl());
    }

    sim::OnvifDevice m_oDevice;
    CDevice m_oClient;
};

// The same fixture on the other device kind, whose single relay is named RelayOutput0 instead of
// AlarmOut_1.
class PlainCameraRelayTest : public RelayTest {
protected:
    PlainCameraRelayTest() : RelayTest(sim::DeviceKind::PlainCamera) {}
};

// strAttributes is glued to the element name and so must begin with a space, as in " token=\"A\"".
// Either argument may be empty, which gives a relay without a token or without properties.
std::string relay(const std::string& strAttributes, const std::string& strProperties)
{
    return "<tds:RelayOutputs" + strAttributes + ">" + strProperties + "</tds:RelayOutputs>";
}

// The delay is raw XML duration text, so a test can pass forms such as PT1.5S or P1D. The mode
// stays Monostable throughout, since the tests vary only the other two values.
std::string properties(const char* pszDelay, const char* pszIdle)
{
    return std::string("<tt:Properties><tt:Mode>Monostable</tt:Mode><tt:DelayTime>") + pszDelay +
           "</tt:DelayTime><tt:IdleState>" + pszIdle + "</tt:IdleState></tt:Properties>";
}

TEST_F(PlainCameraRelayTest, RelayOutputsAreRead)
{
    CAlarmOutputQryList oOutputs;
    ASSERT_EQ(m_oClient.getOutPutCfgs(oOutputs), 0);
    ASSERT_EQ(oOutputs.size(), 1U);
    const tagTAVRINAlarmOutputInfo& stOutput = oOutputs.records().front();
    EXPECT_STREQ(stOutput.szToken, "RelayOutput0");
    EXPECT_EQ(stOutput.iChannelID, 0);
    // In the list 2 stands for "closed" and 1 for "open"; 0 is left for a relay that carries no
    // properties.
    EXPECT_EQ(stOutput.iIdleState, 2);
    EXPECT_EQ(stOutput.iDelayTime, 2);
}

TEST_F(RelayTest, DelaysAreWholeSecondsAndNoDelayIsFive)
{
    // With its terminator it takes 64 bytes, exactly the size of szToken.
    const std::string strLong(63, 'R'); // the longest token that its field holds
    m_oDevice.setReply("GetRelayOutputs",
                       literal("RelayWithoutProperties",
                               "<tds:GetRelayOutputsResponse>" + relay(" token=\"A\"", properties("PT1.5S", "closed")) +
                                   relay(" token=\"B\"", properties("PT0.999S", "open")) +
                                   relay(" token=\"C\"", properties("PT0S", "open")) + relay(" token=\"D\"", "") +
                                   relay("", properties("PT0H0M10S", "closed")) +
                                   relay(" token=\"" + strLong + "\"", properties("P1D", "open")) +
                                   "</tds:GetRelayOutputsResponse>"));
    struct Expected {
        std::string strToken;
        int iIdleState;
        int iDelayTime;
    };
    // Fractions are cut off: PT1.5S gives 1 and PT0.999S gives 0. Only a delay of exactly zero,
    // PT0S, turns into 5. D has no properties and keeps 0 for both values, the relay without a
    // token still gets a record with an empty one, and P1D gives 86400.
    const Expected astExpected[] = {
        {"A", 2, 1}, {"B", 1, 0}, {"C", 1, 5}, {"D", 0, 0}, {"", 2, 10}, {strLong, 1, 86400},
    };
    CAlarmOutputQryList oOutputs;
    ASSERT_EQ(m_oClient.getOutPutCfgs(oOutputs), 0);
    // Fatal on a mismatch, because the loop advances itOutput once per expected row and would
    // otherwise run past the end of the list.
    ASSERT_EQ(oOutputs.size(), std::size(astExpected));
    auto itOutput = oOutputs.records().begin();
    for (const Expected& stExpected : astExpected) {
        SCOPED_TRACE(stExpected.strToken);
        EXPECT_EQ(std::string(itOutput->szToken), stExpected.strToken);
        EXPECT_EQ(itOutput->iIdleState, stExpected.iIdleState);
        EXPECT_EQ(itOutput->iDelayTime, stExpected.iDelayTime);
        EXPECT_EQ(itOutput->iChannelID, 0);
        ++itOutput;
    }

    // A token that its field cannot hold whole makes the reply unreadable.
    m_oDevice.setReply(
        "GetRelayOutputs",
        literal("GetRelayOutputs", "<tds:GetRelayOutputsResponse>" +
                                       relay(" token=\"" + std::string(64, 'R') + "\"", properties("PT1S", "open")) +
                                       "</tds:GetRelayOutputsResponse>"));
    // Sixty-four characters and a terminator need 65 bytes. The expected answer is an error for
    // the whole reply, not a record with a shortened token.
    CAlarmOutputQryList oLong;
    EXPECT_EQ(m_oClient.getOutPutCfgs(oLong), TAVRIN_E_SOAP_TRANSPORT);
}

TEST_F(RelayTest, NoRelayOutputsIsAFailure)
{
    // An empty response element is valid SOAP and no fault, so the -1 comes from the client's own
    // check for relays and not from the transport.
    m_oDevice.setReply("GetRelayOutputs", literal("GetRelayOutputs", "<tds:GetRelayOutputsResponse/>"));
    // Set up before the call, so that the message falls inside the capture.
    LogCapture oLog;
    CAlarmOutputQryList oOutputs;
    EXPECT_EQ(m_oClient.getOutPutCfgs(oOutputs), -1);
    EXPECT_TRUE(oOutputs.empty());
    EXPECT_TRUE(oLog.has("RelayOutputs is null"));
}

tagTAVRINAlarmOutputInfo output(const char* pszToken, int iIdleState, int iDelayTime)
{
    tagTAVRINAlarmOutputInfo stOutput;
    std::memset(&stOutput, 0, sizeof stOutput);
    // At most 63 characters are copied into the zeroed field, so the last byte stays zero and the
    // token is terminated even when pszToken is longer.
    std::strncpy(stOutput.szToken, pszToken, sizeof stOutput.szToken - 1);
    stOutput.iIdleState = iIdleState;
    stOutput.iDelayTime = iDelayTime;
    return stOutput;
}

TEST_F(PlainCameraRelayTest, SettingsAreWrittenBistable)
{
    ASSERT_EQ(m_oClient.setOutPutCfgs(output("RelayOutput0", 1, 10)), 0);
    const sim::SoapRequest stRequest = m_oDevice.requests().back();
    EXPECT_EQ(stRequest.operation, "SetRelayOutputSettings");
    EXPECT_EQ(stRequest.field("RelayOutputToken"), "RelayOutput0");
    // output() sets no mode: the client writes Bistable by itself.
    EXPECT_EQ(stRequest.field("Properties/Mode"), "Bistable");
    // Ten seconds go out with hours and minutes spelled out as zero, and the simulator reads the
    // text back as 10000 ms.
    EXPECT_EQ(stRequest.field("Properties/DelayTime"), "PT0H0M10S");
    EXPECT_EQ(stRequest.field("Properties/IdleState"), "open");
    const sim::RelayOutput stRelay = m_oDevice.relays().front();
    EXPECT_EQ(stRelay.mode, "Bistable");
    EXPECT_EQ(stRelay.delayMs, 10000);
    EXPECT_EQ(stRelay.idleState, "open");

    ASSERT_EQ(m_oClient.setOutPutCfgs(output("RelayOutput0", 2, 3)), 0);
    EXPECT_EQ(m_oDevice.relays().front().idleState, "closed");
    EXPECT_EQ(m_oDevice.relays().front().delayMs, 3000);

    // Empties the log after the two good writes, so the check below sees only what the refused
    // calls might have sent.
    m_oDevice.clearRequests();
    LogCapture oLog;
    // The values just outside the valid pair 1 and 2. Zero is also what reading gives for a relay
    // without properties, so such a record cannot be written back until its idle state is set.
    for (const int iIdleState : {0, 3}) {
        EXPECT_EQ(m_oClient.setOutPutCfgs(output("RelayOutput0", iIdleState, 10)), 5);
    }
    EXPECT_TRUE(m_oDevice.requests().empty());
    EXPECT_TRUE(oLog.has("Output cfg parament is error, url : " + m_oDevice.deviceUrl()));

    // An unknown token gives the same code 5 as a bad idle state, so the log message is what tells
    // the two apart.
    EXPECT_EQ(m_oClient.setOutPutCfgs(output("NoSuchRelay", 1, 10)), 5);
    EXPECT_TRUE(oLog.has("Set RelayOutputSettings fail, retcode : 5, url : " + m_oDevice.deviceUrl()));
}

TEST_F(RelayTest, OutputsAreSwitched)
{
    tagTAVRINTriggerAlarmOutput stTrigger;
    std::memset(&stTrigger, 0, sizeof stTrigger);
    // A token that fills the whole field goes out as 64 characters, read no further.
    std::memset(stTrigger.szToken, 'T', sizeof stTrigger.szToken);
    stTrigger.iState = 0;
    // No relay has this name, so the call fails, yet the request did go out and its token can be
    // examined.
    EXPECT_EQ(m_oClient.triggerRelayOutput(stTrigger), 5);
    EXPECT_EQ(m_oDevice.requests().back().field("RelayOutputToken"), std::string(64, 'T'));

    // The copy brings its own terminator, so the T characters left behind it are not part of the
    // token.
    std::strcpy(stTrigger.szToken, "AlarmOut_1");
    for (const int iState : {1, 0}) {
        stTrigger.iState = iState;
        ASSERT_EQ(m_oClient.triggerRelayOutput(stTrigger), 0);
        // State 0 is "active" and 1 is "inactive", both in the request and in the simulator's
        // relay afterwards.
        EXPECT_EQ(m_oDevice.requests().back().field("LogicalState"), iState == 0 ? "active" : "inactive");
        EXPECT_EQ(m_oDevice.relays().front().logicalState, iState == 0 ? "active" : "inactive");
    }

    m_oDevice.clearRequests();
    // The first value beyond the valid 0 and 1. It gives 5 like the unknown token above, but
    // without a request reaching the device.
    stTrigger.iState = 2;
    EXPECT_EQ(m_oClient.triggerRelayOutput(stTrigger), 5);
    EXPECT_TRUE(m_oDevice.requests().empty());
}

} // namespace
