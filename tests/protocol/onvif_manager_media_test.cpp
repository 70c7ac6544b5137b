// The manager's media, device-I/O and relay forwards after a login to the simulated camera: the service addresses
// that login hands out reach the clients, and each forward reaches the device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "onvif/onvifmanage.h"
#include "simulator/onvif_device.h"
#include "tavrin/errors.h"

using ns_OstrelDEV::COnvif;

namespace {

// One row of the parameter table: the address that the simulated camera listens on, and the
// address type handed to login. The pairing matters, because the name generator at the end calls a
// row IPv6 only when iAddrType is 1.
struct LoginCase {
    const char* pszAddress;
    int iAddrType;
};

class ManagerMediaTest : public ::testing::TestWithParam<LoginCase> {
protected:
    // Static because it runs inside m_oDevice's member initializer, while the fixture is still
    // being built. GetParam() is static as well, so the row is already available at that point.
    static sim::OnvifConfig config()
    {
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.address = GetParam().pszAddress;
        // The device names another host in its service addresses; the login's host and port must win.
        stConfig.reportedHost = "127.0.0.9:80";
        return stConfig;
    }

    // A fatal assertion here makes GoogleTest skip the test body, so the tests may take a
    // successful login for granted.
    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        ASSERT_EQ(m_oOnvif.login(GetParam().pszAddress, GetParam().iAddrType, m_oDevice.port(), m_oDevice.config().user,
                                 m_oDevice.config().password),
                  0);
        // The login sends requests of its own. Dropping them lets the tests compare the whole
        // request log with just their own calls.
        m_oDevice.clearRequests();
    }

    // Declared before the client, so it is built first and destroyed last: the device outlives the
    // COnvif that is logged in to it.
    sim::OnvifDevice m_oDevice{config()};
    COnvif m_oOnvif;
};

TEST_P(ManagerMediaTest, StreamsOfTheFixedProfiles)
{
    std::vector<COnvifMediaProfile> vecProfiles;
    ASSERT_EQ(m_oOnvif.getProfiles(vecProfiles), 0);
    // The third profile carries no `fixed`: there is no stream 2.
    ASSERT_EQ(vecProfiles.size(), 2U);

    // An IPv6 literal needs square brackets in a URL, or its colons would run into the ":554" that
    // follows. A colon in the configured address tells the two forms apart.
    const std::string strHost = m_oDevice.config().address.find(':') != std::string::npos
                                    ? "[" + m_oDevice.config().address + "]"
                                    : m_oDevice.config().address;
    for (std::size_t uiStream = 0; uiStream < vecProfiles.size(); ++uiStream) {
        SCOPED_TRACE(uiStream);
        const std::string& strToken = vecProfiles[uiStream].m_strToken;
        std::string strUrl;
        ASSERT_EQ(m_oOnvif.getStreamUrl(strToken, 0, 1, strUrl), 0);
        // The host expected is the login's, not the reportedHost of config().
        EXPECT_EQ(strUrl, "rtsp://" + strHost + ":554/" + strToken);
        const sim::SoapRequest stRequest = m_oDevice.requests().back();
        // The device's tokens count from 1: index 0 expects Profile_1 and index 1 expects
        // Profile_2.
        EXPECT_EQ(stRequest.field("ProfileToken"), "Profile_" + std::to_string(uiStream + 1));
        EXPECT_EQ(stRequest.field("StreamSetup/Stream"), "RTP-Unicast");
        EXPECT_EQ(stRequest.field("StreamSetup/Transport/Protocol"), "RTSP");
        EXPECT_TRUE(stRequest.authorized);
    }
    EXPECT_EQ(m_oOnvif.makeKeyFrame(vecProfiles[0].m_strToken), 0);
    // The exact list also shows that no forward fetches the profiles again: one read, one call per
    // stream, one key-frame request.
    EXPECT_EQ(m_oDevice.operations(),
              (std::vector<std::string>{"GetProfiles", "GetStreamUri", "GetStreamUri", "SetSynchronizationPoint"}));
}

TEST_P(ManagerMediaTest, SourcesInputsAndOutputs)
{
    std::vector<std::string> vecVideo;
    std::vector<std::string> vecAudio;
    ASSERT_EQ(m_oOnvif.getVideoSources(vecVideo), 0);
    ASSERT_EQ(m_oOnvif.getAudioSources(vecAudio), 0);
    EXPECT_EQ(vecVideo, std::vector<std::string>{"VideoSource_1"});
    EXPECT_EQ(vecAudio, std::vector<std::string>{"AudioSource_1"});

    CAlarmInputQryList oInputs;
    ASSERT_EQ(m_oOnvif.getAlarmInputInfo(oInputs), 0);
    EXPECT_EQ(oInputs.size(), 2U);

    CAlarmOutputQryList oOutputs;
    ASSERT_EQ(m_oOnvif.getAlarmOutPutCfgs(oOutputs), 0);
    ASSERT_EQ(oOutputs.size(), 1U);
    EXPECT_STREQ(oOutputs.records().front().szToken, "AlarmOut_1");

    // The record that was just read is the starting point, so its token and other fields go back
    // as the device gave them.
    tagTAVRINAlarmOutputInfo stOutput = oOutputs.records().front();
    stOutput.iIdleState = 1;
    // The unit here is seconds; the simulator keeps milliseconds, hence the 10000 expected below.
    stOutput.iDelayTime = 10;
    ASSERT_EQ(m_oOnvif.setAlarmOutPutCfgs(stOutput), 0);
    const sim::SoapRequest stRequest = m_oDevice.requests().back();
    EXPECT_EQ(stRequest.field("Properties/IdleState"), "open");
    EXPECT_EQ(stRequest.field("Properties/Mode"), "Bistable");
    EXPECT_EQ(m_oDevice.relays().front().delayMs, 10000);

    tagTAVRINTriggerAlarmOutput stTrigger;
    std::memset(&stTrigger, 0, sizeof stTrigger);
    std::strcpy(stTrigger.szToken, "AlarmOut_1");
    // State 0 switches the relay to "active"; the number reads the opposite way from a usual
    // on/off flag.
    stTrigger.iState = 0;
    ASSERT_EQ(m_oOnvif.triggerAlarmRelayOutput(stTrigger), 0);
    EXPECT_EQ(m_oDevice.relays().front().logicalState, "active");

    // Each went to its own service, at the login address rather than the reported one, and was signed.
    const std::vector<std::string> vecPaths = {"/onvif/media_service",    "/onvif/media_service",
                                               "/onvif/deviceio_service", "/onvif/device_service",
                                               "/onvif/device_service",   "/onvif/device_service"};
    const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
    // Fatal on a mismatch, because the loop indexes both vectors by the same i. The order of
    // vecPaths is the order of the calls above: two source reads, the inputs, then reading,
    // writing and switching the relay.
    ASSERT_EQ(vecRequests.size(), vecPaths.size());
    for (std::size_t i = 0; i < vecPaths.size(); ++i) {
        EXPECT_EQ(vecRequests[i].path, vecPaths[i]) << vecRequests[i].operation;
        EXPECT_TRUE(vecRequests[i].authorized) << vecRequests[i].operation;
    }
}

// No device runs here: without a login the manager has no service address, so each forward must
// answer with the same code by itself.
TEST(ManagerMedia, BeforeLoginEveryServiceIsMissing)
{
    COnvif oOnvif;
    std::vector<COnvifMediaProfile> vecProfiles;
    std::vector<std::string> vecTokens;
    std::vector<std::string> vecExtensions;
    CAlarmInputQryList oInputs;
    std::string strUrl;
    EXPECT_EQ(oOnvif.getProfiles(vecProfiles), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oOnvif.getStreamUrl("Profile_1", 0, 1, strUrl), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oOnvif.getAlarmInputInfo(oInputs), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(oOnvif.getVideoOutput(vecTokens, vecExtensions), TAVRIN_E_NOT_SUPPORTED);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ManagerMediaTest, ::testing::Values(LoginCase{"127.0.0.1", 0}, LoginCase{"::1", 1}),
                         [](const ::testing::TestParamInfo<LoginCase>& info) {
                             // The returned text becomes the suffix of the test name, so it has to
                             // be unique per row and free of punctuation, which the raw addresses
                             // are not.
                             return info.param.iAddrType == 1 ? std::string("IPv6") : std::string("IPv4");
                         });

} // namespace
