// A channel's own alarm inputs and relay outputs by configuration code, over the plus service.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session/device_fixture.h"

using namespace session_test;

namespace {

/** Whether a message holds `strText`. */
bool logged(const LogCapture& oLog, const std::string& strText)
{
    // The text may stand anywhere in a message, so whatever the logger puts around it does not
    // matter. An empty log gives false.
    for (const std::string& strMessage : oLog.all())
        if (strMessage.find(strText) != std::string::npos)
            return true;
    return false;
}

// A simulated device whose plus service answers with what the test wrote. The order is
// startDevice, then answerPlus, then get; last() shows the request that get caused.
class ChannelAlarmIoTest : public SimulatedDevice {
protected:
    // Has the library read the channel sources first, since the alarm requests name a channel by
    // its video source token. The requests made up to here are then dropped, so that a test sees
    // only its own.
    void startDevice(Identity stIdentity, sim::DeviceKind eKind)
    {
        start(eKind, stIdentity);
        ASSERT_EQ(device().getSourceChnInfo(), 0);
        m_pOnvif->clearRequests();
    }

    /** The reply to `strOperation`, whose request element is `strRequest`. */
    void answerPlus(const std::string& strOperation, const std::string& strContent, const std::string& strRequest = "")
    {
        sim::SoapReply stReply;
        stReply.body = sim::plusEnvelope("<tpl:" + strOperation + "Response>" + strContent + "</tpl:" + strOperation +
                                         "Response>");
        // The simulator finds a reply by the name of the request element, while the body uses the
        // operation's name. The two differ for GetRelayOutputs, whose request element is
        // GetRelayOutputsRequest.
        m_pOnvif->setReply(strRequest.empty() ? strOperation : strRequest, stReply);
    }

    // Folds the result into one number, 0 or the last error, so that a single comparison covers
    // both. The buffer size follows from the record type, and the returned size is not looked at.
    template <class Record>
    int get(std::uint32_t uiCommand, Record& stRecord, int iChannel)
    {
        std::uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(handle(), iChannel, uiCommand, &stRecord, sizeof stRecord, &uiReturned) ==
                       TAVRIN_TRUE
                   ? 0
                   : TAVRIN_GetLastError();
    }

    // Without any request this gives an empty one, so that a check on its fields fails instead of
    // reading from an empty list.
    sim::SoapRequest last() const
    {
        const std::vector<sim::SoapRequest> vecRequests = m_pOnvif->requests();
        return vecRequests.empty() ? sim::SoapRequest() : vecRequests.back();
    }
};

// An empty strToken leaves the Token element out altogether instead of sending it empty.
std::string input(const std::string& strToken)
{
    return "<tpl:DigitalInput>" + (strToken.empty() ? "" : "<tplt:Token>" + strToken + "</tplt:Token>") +
           "<tplt:IdleState>open</tplt:IdleState><tplt:Enable>true</tplt:Enable></tpl:DigitalInput>";
}

// A relay carries its token as an attribute, unlike an input, which has it as a child element.
std::string relay(const std::string& strToken, const std::string& strProperties)
{
    return "<tpl:RelayOutputs token=\"" + strToken + "\">" + strProperties + "</tpl:RelayOutputs>";
}

// strDelay is an XML duration, such as "PT2.5S" for two and a half seconds.
std::string properties(const std::string& strDelay, const std::string& strIdle)
{
    return "<tt:Properties><tt:Mode>Bistable</tt:Mode><tt:DelayTime>" + strDelay + "</tt:DelayTime><tt:IdleState>" +
           strIdle + "</tt:IdleState></tt:Properties>";
}

TEST_F(ChannelAlarmIoTest, AChannelsInputsAreThoseWithATokenAndTheCountIsTheirNumber)
{
    startDevice(kCamera, sim::DeviceKind::Camera);
    // The second input has no token and is skipped without leaving a gap: "In_3" moves up to index
    // 1 and the count is 2, not 3.
    answerPlus("GetDigitalInputs", input("In_1") + input("") + input("In_3"));
    tagTAVRINAlarmInputInfoList stList;
    std::memset(&stList, 0x5a, sizeof stList);
    ASSERT_EQ(get(TAVRIN_GET_ALARM_INPUTCFG, stList, 1), 0);
    EXPECT_EQ(last().operation, "GetDigitalInputs");
    EXPECT_EQ(last().field("VideoSourceToken"), "VideoSource_1");
    EXPECT_EQ(stList.dwSize, 2U);
    EXPECT_STREQ(stList.astAlarmInput[0].szToken, "In_1");
    EXPECT_STREQ(stList.astAlarmInput[1].szToken, "In_3");
    // Entries behind the count are not written and keep the fill byte.
    EXPECT_EQ(stList.astAlarmInput[2].szToken[0], 0x5a);

    std::string strMany;
    // 70 inputs meet a list that takes 64. The first 64 are kept in reply order, and the count
    // gives the kept ones, not the 70 that were sent.
    for (int i = 0; i < 70; ++i)
        strMany += input("In_" + std::to_string(i));
    answerPlus("GetDigitalInputs", strMany);
    ASSERT_EQ(get(TAVRIN_GET_ALARM_INPUTCFG, stList, 1), 0);
    EXPECT_EQ(stList.dwSize, 64U);
    EXPECT_STREQ(stList.astAlarmInput[63].szToken, "In_63");

    // The service's tokens are reference tokens of at most 64 characters: a longer one makes the reply unreadable.
    answerPlus("GetDigitalInputs", input(std::string(64, 't')));
    // 64 characters are accepted by the reader, but the field keeps 63 and the terminator. With 65
    // the whole reply is refused, and the count of 1 from this call stays in the record.
    ASSERT_EQ(get(TAVRIN_GET_ALARM_INPUTCFG, stList, 1), 0);
    EXPECT_EQ(stList.dwSize, 1U);
    EXPECT_EQ(stList.astAlarmInput[0].szToken, std::string(63, 't'));
    answerPlus("GetDigitalInputs", input(std::string(65, 't')));
    EXPECT_EQ(get(TAVRIN_GET_ALARM_INPUTCFG, stList, 1), TAVRIN_E_SOAP_TRANSPORT);
    EXPECT_EQ(stList.dwSize, 1U);
}

TEST_F(ChannelAlarmIoTest, AChannelsRelaysGiveTheirStatesAndDelaysAndWhatTheyLackIsCleared)
{
    startDevice(kRecorder, sim::DeviceKind::Recorder);
    // The last relay has neither token nor properties. It is still counted, unlike an input
    // without a token.
    answerPlus("GetRelayOutputs",
               relay("AlarmOutput_D2_1", properties("PT2.5S", "closed")) +
                   relay("AlarmOutput_D2_2", properties("PT0S", "open")) +
                   relay("AlarmOutput_D2_3", properties("PT0.999S", "open")) + "<tpl:RelayOutputs/>",
               "GetRelayOutputsRequest");
    tagTAVRINAlarmOutputList stList;
    std::memset(&stList, 0x5a, sizeof stList);
    ASSERT_EQ(get(TAVRIN_GET_ALARM_OUTPUTCFG, stList, 2), 0);
    const sim::SoapRequest stRequest = last();
    EXPECT_EQ(stRequest.operation, "GetRelayOutputsRequest");
    EXPECT_EQ(stRequest.action, "http://www.onvif.org/ver10/plus/wsdl/GetRelayOutputs");
    EXPECT_EQ(stRequest.field("VideoSourceToken"), "VideoSource_2");
    ASSERT_EQ(stList.dwSize, 4U);
    // Idle state "open" becomes 1, "closed" 2 and a missing one 0. Delays lose their fraction, so
    // 2.5 seconds give 2 and 0.999 give 0. A delay of exactly zero gives 5 instead, which 0.999
    // does not trigger although its whole seconds are 0 too.
    const struct {
        const char* pszToken;
        int iIdleState;
        int iDelayTime;
    } astExpected[] = {{"AlarmOutput_D2_1", 2, 2}, {"AlarmOutput_D2_2", 1, 5}, {"AlarmOutput_D2_3", 1, 0}, {"", 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(stList.astAlarmOutput[i].szToken, astExpected[i].pszToken);
        EXPECT_EQ(stList.astAlarmOutput[i].iIdleState, astExpected[i].iIdleState);
        EXPECT_EQ(stList.astAlarmOutput[i].iDelayTime, astExpected[i].iDelayTime);
    }
    // A recorder's tokens name the channel; a token that names none leaves what was there.
    EXPECT_EQ(stList.astAlarmOutput[0].iChannelID, 2);
    // The fill byte read as a 32-bit number. Entry 3 has its token, state and delay cleared but
    // not its channel, while entry 4 lies behind the count and is not written at all.
    EXPECT_EQ(stList.astAlarmOutput[3].iChannelID, 0x5a5a5a5a);
    EXPECT_EQ(stList.astAlarmOutput[4].iIdleState, 0x5a5a5a5a);

    // A token longer than a reference token's 64 characters makes the reply unreadable, and the list stays.
    answerPlus("GetRelayOutputs", relay(std::string(65, 'r'), properties("PT1S", "open")), "GetRelayOutputsRequest");
    EXPECT_EQ(get(TAVRIN_GET_ALARM_OUTPUTCFG, stList, 2), TAVRIN_E_SOAP_TRANSPORT);
    EXPECT_STREQ(stList.astAlarmOutput[0].szToken, "AlarmOutput_D2_1");
    answerPlus("GetRelayOutputs", relay(std::string(64, 'r'), properties("PT1S", "open")), "GetRelayOutputsRequest");
    ASSERT_EQ(get(TAVRIN_GET_ALARM_OUTPUTCFG, stList, 2), 0);
    EXPECT_EQ(stList.astAlarmOutput[0].szToken, std::string(63, 'r'));
}

TEST_F(ChannelAlarmIoTest, AChannelWithoutRelaysOrUnknownToTheTableFails)
{
    startDevice(kCamera, sim::DeviceKind::Camera);
    // A valid reply without any relay counts as a failure, not as a list of length 0. The caller
    // sees only the general error; the cause is in the log.
    answerPlus("GetRelayOutputs", "", "GetRelayOutputsRequest");
    tagTAVRINAlarmOutputList stList{};
    EXPECT_EQ(get(TAVRIN_GET_ALARM_OUTPUTCFG, stList, 1), TAVRIN_E_FAILED);
    EXPECT_TRUE(logged(m_oLog, "RelayOutputs plus is null"));
    EXPECT_TRUE(logged(m_oLog, "Get Channel alarm output cfgs fail, retcode : -1"));

    m_pOnvif->clearRequests();
    tagTAVRINAlarmInputInfoList stInputs{};
    // A channel that the device does not have is turned down before anything is sent, which the
    // empty request list shows.
    EXPECT_EQ(get(TAVRIN_GET_ALARM_INPUTCFG, stInputs, 5), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(get(TAVRIN_GET_ALARM_OUTPUTCFG, stList, 5), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

} // namespace
