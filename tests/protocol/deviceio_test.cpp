// The device-I/O client against the simulated devices: digital inputs, video outputs and their configuration,
// serial ports; and the reading of a recorder's relay output tokens.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "onvif/deviceIO.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_services.h"
#include "tavrin/errors.h"

using ns_OstrelDEV::CDeviceIO;

namespace {

// Wraps a response fragment in a SOAP envelope, so callers write only the element inside the body.
// The remaining fields of the reply keep their defaults, and the label travels with the reply.
sim::SoapReply literal(const std::string& strLabel, const std::string& strBody)
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    stReply.label = strLabel;
    return stReply;
}

// Pairs one simulated device with one client that points at it. GoogleTest builds a new fixture
// for each test, so replies set and requests recorded in one test do not reach the next.
class DeviceIOTest : public ::testing::Test {
protected:
    // The default argument lets TEST_F construct the fixture as a camera, while a derived fixture
    // passes another kind. The kind must be settled here, because the device is built from it
    // before SetUp runs.
    explicit DeviceIOTest(sim::DeviceKind eKind = sim::DeviceKind::Camera) : m_oDevice(sim::OnvifConfig(eKind)) {}

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test talks to a device that
        // did not start.
        ASSERT_TRUE(m_oDevice.running());
        COnvifLoginInfo stLogin;
        // User and password come from the device's own configuration, so the two sides agree
        // without a second copy of the values.
        stLogin.m_strUserName = m_oDevice.config().user;
        stLogin.m_strPassword = m_oDevice.config().password;
        m_oDeviceIO.setLoginInfo(stLogin);
        m_oDeviceIO.setDeviceIOUrl(url());
    }

    // The port is known only from the running device, and the path depends on its model, so the
    // address is put together on demand. Tests also append it to the log texts they expect.
    std::string url() const
    {
        return "http://127.0.0.1:" + std::to_string(m_oDevice.port()) +
               sim::servicePath(sim::Service::DeviceIO, m_oDevice.config().model);
    }

    // Declared before the client, so it is constructed first and destroyed last: the device
    // outlives the client that calls it.
    sim::OnvifDevice m_oDevice;
    CDeviceIO m_oDeviceIO;
};

// Runs the same setup against a decoder, whose built-in answer to GetVideoOutputs lists four
// outputs.
class DecoderIOTest : public DeviceIOTest {
protected:
    DecoderIOTest() : DeviceIOTest(sim::DeviceKind::Decoder) {}
};

// Copies the tokens in list order. Each is read up to its first zero, so this relies on the field
// being terminated.
std::vector<std::string> namesOf(const CAlarmInputQryList& oList)
{
    std::vector<std::string> vecNames;
    for (const tagTAVRINAlarmInputInfo& stInfo : oList.records())
        vecNames.emplace_back(stInfo.szToken);
    return vecNames;
}

// The same list goes through every call, because the client adds to it rather than replacing it:
// two inputs from the built-in answer, two more from the second reply, and none from the last two
// replies.
TEST_F(DeviceIOTest, DigitalInputsBecomeAlarmInputs)
{
    CAlarmInputQryList oInputs;
    ASSERT_EQ(m_oDeviceIO.getAlarmInputInfo(oInputs), 0);
    EXPECT_EQ(namesOf(oInputs), (std::vector<std::string>{"AlarmIn_1", "AlarmIn_2"}));

    // An input without a token is passed over; the longest token that its field holds is kept whole and the rest
    // stays zero.
    const std::string strLong(63, 'L');
    m_oDevice.setReply("GetDigitalInputs",
                       literal("DigitalInputWithoutToken",
                               "<tmd:GetDigitalInputsResponse><tmd:DigitalInputs token=\"First\" IdleState=\"open\"/>"
                               "<tmd:DigitalInputs IdleState=\"closed\"/><tmd:DigitalInputs token=\"" +
                                   strLong + "\"/></tmd:GetDigitalInputsResponse>"));
    ASSERT_EQ(m_oDeviceIO.getAlarmInputInfo(oInputs), 0);
    // 2 records from before plus 2 of the 3 in this reply, as the one without a token adds
    // nothing. The new ones therefore start at index 2.
    ASSERT_EQ(oInputs.size(), 4U);
    EXPECT_EQ(namesOf(oInputs)[2], "First");
    // This reference and the next point into the list's own records, so they are used up before
    // the list is passed to the client again.
    const tagTAVRINAlarmInputInfo& stLong = oInputs.records().back();
    EXPECT_EQ(std::string(stLong.szToken), strLong);
    const tagTAVRINAlarmInputInfo& stFirst = *std::next(oInputs.records().begin(), 2);
    // Starts at index 5, just after "First", and runs to the end of the field, so it covers the
    // terminator and the whole unused tail.
    for (std::size_t i = std::strlen("First"); i < sizeof stFirst.szToken; ++i)
        ASSERT_EQ(stFirst.szToken[i], '\0') << i;

    // A reply with no inputs is a success, not an error, and leaves the earlier four records in
    // place.
    m_oDevice.setReply("GetDigitalInputs", literal("GetDigitalInputs", "<tmd:GetDigitalInputsResponse/>"));
    EXPECT_EQ(m_oDeviceIO.getAlarmInputInfo(oInputs), 0);
    EXPECT_EQ(oInputs.size(), 4U);

    // A token that its field cannot hold whole makes the reply unreadable.
    m_oDevice.setReply("GetDigitalInputs",
                       literal("GetDigitalInputs", "<tmd:GetDigitalInputsResponse><tmd:DigitalInputs token=\"" +
                                                       std::string(64, 'L') + "\"/></tmd:GetDigitalInputsResponse>"));
    // One character more than the longest accepted token (64 against 63) fails the call instead of
    // being cut short, since a shortened token would name no input of the device.
    EXPECT_EQ(m_oDeviceIO.getAlarmInputInfo(oInputs), TAVRIN_E_SOAP_TRANSPORT);
}

// Tokens and extensions come back as two separate lists. An output lacking one of them adds
// nothing to that list, so equal indexes need not mean the same output.
TEST_F(DecoderIOTest, VideoOutputsAndTheirFirstExtension)
{
    std::vector<std::string> vecTokens;
    std::vector<std::string> vecExtensions;
    ASSERT_EQ(m_oDeviceIO.getVideoOutput(vecTokens, vecExtensions), 0);
    EXPECT_EQ(vecTokens,
              (std::vector<std::string>{"VideoOutput_1", "VideoOutput_2", "VideoOutput_3", "VideoOutput_4"}));
    ASSERT_EQ(vecExtensions.size(), 4U) << "each output describes what it supports";
    // rfind with position 0 can match only at the very start, which makes this a "begins with"
    // test.
    EXPECT_EQ(vecExtensions[0].rfind("<tt:VideoOutCapabilities>", 0), 0U);

    // The first output has no token, the second two extension elements: the lists part company.
    m_oDevice.setReply("GetVideoOutputs",
                       literal("VideoOutputWithoutToken",
                               "<tmd:GetVideoOutputsResponse>"
                               "<tmd:VideoOutputs><tt:Layout/><tt:Extension><tt:SupportStandard>3</tt:SupportStandard>"
                               "</tt:Extension></tmd:VideoOutputs>"
                               "<tmd:VideoOutputs token=\"Out\"><tt:Layout/><tt:Extension><tt:SupportStandard>5"
                               "</tt:SupportStandard><tt:Second>x</tt:Second></tt:Extension></tmd:VideoOutputs>"
                               "</tmd:GetVideoOutputsResponse>"));
    // Emptied so that the sizes below count the second reply alone.
    vecTokens.clear();
    vecExtensions.clear();
    ASSERT_EQ(m_oDeviceIO.getVideoOutput(vecTokens, vecExtensions), 0);
    // One token against two extensions: "Out" sits at index 0, while its own extension, the one
    // with 5, sits at index 1. The element after it, Second, is left out.
    EXPECT_EQ(vecTokens, std::vector<std::string>{"Out"});
    ASSERT_EQ(vecExtensions.size(), 2U);
    EXPECT_EQ(vecExtensions[0], "<tt:SupportStandard>3</tt:SupportStandard>");
    EXPECT_EQ(vecExtensions[1], "<tt:SupportStandard>5</tt:SupportStandard>");
}

// Carries two elements after OutputToken, SupportStandard and Vendor. Reading returns just the
// first of them, and writing back drops both in favour of the new text.
const char* const kOutputCfg = "<tmd:GetVideoOutputConfigurationResponse><tmd:VideoOutputConfiguration token=\"Cfg_1\">"
                               "<tt:Name>Output one</tt:Name><tt:UseCount>2</tt:UseCount>"
                               "<tt:OutputToken>VideoOutput_1</tt:OutputToken>"
                               "<tt:SupportStandard>1</tt:SupportStandard><tt:Vendor>v</tt:Vendor>"
                               "</tmd:VideoOutputConfiguration></tmd:GetVideoOutputConfigurationResponse>";

TEST_F(DecoderIOTest, OutputConfigurationIsReadAsItsFirstExtension)
{
    m_oDevice.setReply("GetVideoOutputConfiguration", literal("VideoOutputConfiguration", kOutputCfg));
    // A marker value, so that an output the client leaves alone can be told from one it clears.
    std::string strExtension = "unchanged";
    ASSERT_EQ(m_oDeviceIO.getVideoOutputCfg("VideoOutput_1", strExtension), 0);
    EXPECT_EQ(strExtension, "<tt:SupportStandard>1</tt:SupportStandard>");
    EXPECT_EQ(m_oDevice.requests().back().field("VideoOutputToken"), "VideoOutput_1");

    m_oDevice.setReply("GetVideoOutputConfiguration",
                       literal("VideoOutputConfiguration",
                               "<tmd:GetVideoOutputConfigurationResponse><tmd:VideoOutputConfiguration token=\"C\">"
                               "<tt:Name>n</tt:Name><tt:UseCount>1</tt:UseCount><tt:OutputToken>VideoOutput_1"
                               "</tt:OutputToken></tmd:VideoOutputConfiguration>"
                               "</tmd:GetVideoOutputConfigurationResponse>"));
    // Set again because the read above overwrote it. A configuration without an extension still
    // returns 0 and does not touch the string, so the return value alone does not tell a caller
    // that one was found.
    strExtension = "unchanged";
    ASSERT_EQ(m_oDeviceIO.getVideoOutputCfg("VideoOutput_1", strExtension), 0);
    EXPECT_EQ(strExtension, "unchanged");
}

// Writing is a read followed by a write: the caller gives only an output token and an extension,
// and the configuration's token, name and use count have to come from the device's answer to the
// read.
TEST_F(DecoderIOTest, OutputConfigurationIsWrittenBackWithTheNewExtension)
{
    m_oDevice.setReply("GetVideoOutputConfiguration", literal("VideoOutputConfiguration", kOutputCfg));
    m_oDevice.setReply("SetVideoOutputConfiguration",
                       literal("SetVideoOutputConfiguration", "<tmd:SetVideoOutputConfigurationResponse/>"));
    ASSERT_EQ(m_oDeviceIO.setVideoOutputCfg("VideoOutput_1", "<tt:SupportStandard>4</tt:SupportStandard>"), 0);

    const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
    // Must hold before the indexing below, and shows that one call makes exactly one read and one
    // write.
    ASSERT_EQ(vecRequests.size(), 2U);
    EXPECT_EQ(vecRequests[0].operation, "GetVideoOutputConfiguration");
    const sim::SoapRequest& stWrite = vecRequests[1];
    EXPECT_EQ(stWrite.operation, "SetVideoOutputConfiguration");
    EXPECT_TRUE(stWrite.authorized);
    EXPECT_EQ(stWrite.field("Configuration/@token"), "Cfg_1");
    EXPECT_EQ(stWrite.field("Configuration/Name"), "Output one");
    EXPECT_EQ(stWrite.field("Configuration/UseCount"), "2");
    EXPECT_EQ(stWrite.field("Configuration/OutputToken"), "VideoOutput_1");
    // The 4 passed in has replaced the 1 that was read, while the fields checked above went back
    // as they came.
    EXPECT_EQ(stWrite.field("Configuration/SupportStandard"), "4");
    EXPECT_FALSE(stWrite.has("Configuration/Vendor"));
    EXPECT_EQ(stWrite.field("ForcePersistence"), "true");
    // Each call is signed afresh.
    EXPECT_NE(vecRequests[0].envelope.find("<wsse:Nonce>"), std::string::npos);
    // The result still begins with the opening tag, which does no harm as both sides of the
    // comparison carry it. In an envelope without a nonce, substr would throw and fail the test.
    const auto nonceOf = [](const std::string& strEnvelope) {
        const std::size_t uiStart = strEnvelope.find("<wsse:Nonce>");
        return strEnvelope.substr(uiStart, strEnvelope.find("</wsse:Nonce>", uiStart) - uiStart);
    };
    EXPECT_NE(nonceOf(vecRequests[0].envelope), nonceOf(stWrite.envelope));
}

// If the read gives no configuration, there is nothing to build the write from, so the call ends
// there: a fault returns its mapped code, 5, and a reply without a configuration returns -1.
TEST_F(DecoderIOTest, AFailedOrEmptyReadWritesNothing)
{
    struct Row {
        const char* pszName;
        sim::SoapReply stReply;
        int iExpected;
        const char* pszLog;
    };
    const Row astRows[] = {
        {"unknown output", sim::fault("env:Sender", {"ter:InvalidArgVal", "ter:NoVideoOutput"}), 5,
         "Get video output cfg fail, retcode : 5, url : "},
        {"no configuration", literal("VideoOutputConfigurationMissing", "<tmd:GetVideoOutputConfigurationResponse/>"),
         -1, "Video output cfg is null, url : "},
    };
    for (const Row& stRow : astRows) {
        SCOPED_TRACE(stRow.pszName);
        // Forgets the previous row's requests, so the operations compared below belong to this row
        // alone.
        m_oDevice.clearRequests();
        m_oDevice.setReply("GetVideoOutputConfiguration", stRow.stReply);
        LogCapture oLog;
        EXPECT_EQ(m_oDeviceIO.setVideoOutputCfg("Nope", "<tt:SupportStandard>4</tt:SupportStandard>"), stRow.iExpected);
        // The read is the single entry, which proves that no SetVideoOutputConfiguration followed.
        EXPECT_EQ(m_oDevice.operations(), std::vector<std::string>{"GetVideoOutputConfiguration"});
        EXPECT_TRUE(oLog.has(stRow.pszLog + url())) << ::testing::PrintToString(oLog.all());
    }
}

TEST_F(DeviceIOTest, SerialPortsAndTheirType)
{
    m_oDevice.setReply("GetSerialPorts",
                       literal("SerialPortWithoutToken",
                               "<tmd:GetSerialPortsResponse><tmd:SerialPort token=\"COM1\"/><tmd:SerialPort/>"
                               "<tmd:SerialPort token=\"COM3\"/></tmd:GetSerialPortsResponse>"));
    // The entry already present shows that ports are appended to the caller's list and that it is
    // not emptied first.
    std::vector<std::string> vecPorts = {"kept"};
    ASSERT_EQ(m_oDeviceIO.getComList(vecPorts), 0);
    EXPECT_EQ(vecPorts, (std::vector<std::string>{"kept", "COM1", "COM3"}));

    const std::string strConfiguration =
        "<tmd:BaudRate>9600</tmd:BaudRate><tmd:ParityBit>None</tmd:ParityBit><tmd:CharacterLength>8"
        "</tmd:CharacterLength><tmd:StopBit>1</tmd:StopBit>";
    m_oDevice.setReply("GetSerialPortConfiguration",
                       literal("GetSerialPortConfiguration",
                               "<tmd:GetSerialPortConfigurationResponse><tmd:SerialPortConfiguration token=\"COM3\" "
                               "type=\"RS485HalfDuplex\">" +
                                   strConfiguration +
                                   "</tmd:SerialPortConfiguration></tmd:GetSerialPortConfigurationResponse>"));
    // 77 is not a value the reply leads to, so it reveals whether the call wrote to the output.
    unsigned int uiType = 77;
    ASSERT_EQ(m_oDeviceIO.getComCfgInfo("COM3", uiType), 0);
    // The number comes from the type attribute, here RS485HalfDuplex; baud rate and the other
    // settings have no output in this call.
    EXPECT_EQ(uiType, 3U);
    EXPECT_EQ(m_oDevice.requests().back().field("SerialPortToken"), "COM3");

    // A port that was not read must not pass for RS232.
    m_oDevice.setReply("GetSerialPortConfiguration",
                       literal("SerialPortConfigurationMissing", "<tmd:GetSerialPortConfigurationResponse/>"));
    // Back to the marker, since the successful read left 3 here. Both failures below must leave it
    // at 77.
    uiType = 77;
    LogCapture oLog;
    EXPECT_EQ(m_oDeviceIO.getComCfgInfo("COM3", uiType), -1);
    EXPECT_EQ(uiType, 77U);
    EXPECT_TRUE(oLog.has("SerialPortConfiguration is null, url : " + url()));

    m_oDevice.setReply("GetSerialPortConfiguration", sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    EXPECT_EQ(m_oDeviceIO.getComCfgInfo("COM9", uiType), 5);
    EXPECT_EQ(uiType, 77U);
    EXPECT_TRUE(oLog.has("get Com Cfg Info fail, retcode : 5, url : " + url()));
}

// Uses no fixture, so setDeviceIOUrl is never called on this client. Each operation must then
// refuse with the same code, including the write, which would otherwise start with a read.
TEST(DeviceIO, WithoutAnAddressNothingIsSent)
{
    CDeviceIO oDeviceIO;
    LogCapture oLog;
    CAlarmInputQryList oInputs;
    std::vector<std::string> vecTokens;
    std::vector<std::string> vecExtensions;
    std::string strExtension;
    unsigned int uiType = 0;
    EXPECT_EQ(oDeviceIO.getAlarmInputInfo(oInputs), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oDeviceIO.getVideoOutput(vecTokens, vecExtensions), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oDeviceIO.getVideoOutputCfg("VideoOutput_1", strExtension), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oDeviceIO.setVideoOutputCfg("VideoOutput_1", "<tt:SupportStandard>1</tt:SupportStandard>"),
              TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oDeviceIO.getComList(vecTokens), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oDeviceIO.getComCfgInfo("COM1", uiType), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(oLog.has("No Support."));
}

// Two forms are accepted. "AlarmOutput_D12_1" names video input 12, which is stored;
// "AlarmOutput_7" is valid but names none, so the call returns 0 and leaves the output alone.
// Numbers run from 1 to 255 in both. What follows the second underscore need not be a number, but
// the underscore must be there.
TEST(RelayOutputToken, NamesTheVideoInputOfARecorder)
{
    struct Row {
        const char* pszToken;
        int iExpected;
        int iVideoIn; // what the output holds afterwards; it starts at -7
    };
    const Row astRows[] = {
        {"AlarmOutput_D12_1", 0, 12},
        {"AlarmOutput_D1_x", 0, 1},
        {"AlarmOutput_D255_9", 0, 255},
        {"AlarmOutput_D12", 5, -7},
        {"AlarmOutput_D_1", 5, -7},
        {"AlarmOutput_D0_1", 5, -7},
        {"AlarmOutput_D256_1", 5, -7},
        {"AlarmOutput_D1x_1", 5, -7},
        {"AlarmOutput_D99999999999999999999_1", 5, -7},
        {"AlarmOutput_7", 0, -7},
        {"AlarmOutput_255", 0, -7},
        {"AlarmOutput_0", 5, -7},
        {"AlarmOutput_256", 5, -7},
        {"AlarmOutput_7a", 5, -7},
        {"AlarmOutput_", 5, -7},
        {"Relay_1", 5, -7},
        {"AlarmOutput", 5, -7},
    };
    for (const Row& stRow : astRows) {
        SCOPED_TRACE(stRow.pszToken);
        // Reset for each row, so a number stored by an earlier row cannot pass for this one's.
        // Code 0 with -7 still in place means a valid token without a video input.
        int iVideoIn = -7;
        EXPECT_EQ(DEVICEIO_getVideoInNumByRelayOutputToken(stRow.pszToken, &iVideoIn), stRow.iExpected);
        EXPECT_EQ(iVideoIn, stRow.iVideoIn);
    }

    LogCapture oLog;
    int iVideoIn = -7;
    EXPECT_EQ(DEVICEIO_getVideoInNumByRelayOutputToken("Relay_1", &iVideoIn), 5);
    EXPECT_TRUE(oLog.has("Input param failed"));
    // A null token or a null output pointer gets the same code as a malformed token.
    EXPECT_EQ(DEVICEIO_getVideoInNumByRelayOutputToken(nullptr, &iVideoIn), 5);
    EXPECT_EQ(DEVICEIO_getVideoInNumByRelayOutputToken("AlarmOutput_D3_1", nullptr), 5);

    // A token that fills its 64-character field without a zero: nothing past the field is read.
    const std::unique_ptr<char[]> pszToken(new char[64]);
    std::memset(pszToken.get(), '1', 64);
    // Copies exactly the 15 characters of the prefix without the literal's closing zero, so bytes
    // 15 to 63 stay '1' and the block holds no terminator. The number ends at the underscore after
    // the 3, hence the result 3.
    std::memcpy(pszToken.get(), "AlarmOutput_D3_", 15);
    EXPECT_EQ(DEVICEIO_getVideoInNumByRelayOutputToken(pszToken.get(), &iVideoIn), 0);
    EXPECT_EQ(iVideoIn, 3);
}

} // namespace
