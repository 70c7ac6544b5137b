// The PTZ client through the ONVIF manager, against the simulated camera: what goes on the wire for moves, stops,
// presets, auxiliary commands and tours, what is read back, and the codes of refused and unanswered requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log_capture.h"
#include "onvif/onvifmanage.h"
#include "simulator/onvif_device.h"
#include "tavrin/errors.h"

namespace {

using ns_OstrelDEV::COnvif;

// Used on both sides of the exchange: literal() declares it in canned replies and request()
// compares it with the namespace of what the client sent.
const std::string kPTZ = "http://www.onvif.org/ver20/ptz/wsdl";

/** A reply of the PTZ service; one that the schema refuses on purpose is recorded under `strLabel`. */
sim::SoapReply literal(const std::string& strOperation, const std::string& strContent, const std::string& strLabel = "")
{
    // The content goes into the operation's response element inside a SOAP envelope, so empty
    // content still makes a well-formed answer: literal("GetStatus", "") is a GetStatusResponse
    // with no PTZStatus in it.
    sim::SoapReply stReply;
    stReply.label = strLabel;
    stReply.body = sim::envelope("<tptz:" + strOperation + "Response xmlns:tptz=\"" + kPTZ + "\">" + strContent +
                                 "</tptz:" + strOperation + "Response>");
    return stReply;
}

// Gives each test its own running device and a client already logged in to it. A test calls the
// client, then looks at three places: request() for what was sent, m_oDevice.ptz() for what the
// device made of it, and the filled structure or return code for what came back. setReply()
// replaces the device's answer to an operation where a test needs a particular body.
class PtzClientTest : public ::testing::Test {
protected:
    // TEST_F builds the fixture without arguments, so the tests here run on the default
    // configuration; a test needing another one builds its own device, as
    // ADeviceWithoutPTZSendsNothing does.
    explicit PtzClientTest(sim::OnvifConfig config = sim::OnvifConfig()) : m_oDevice(std::move(config)) {}

    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with a device that isn't up or a client that isn't logged in.
        ASSERT_TRUE(m_oDevice.running());
        ASSERT_EQ(m_oOnvif.login(m_oDevice.address(), 0, m_oDevice.port(), m_oDevice.config().user,
                                 m_oDevice.config().password),
                  0);
        // Anything recorded during login is dropped, so a test's lookups see its own requests
        // alone.
        m_oDevice.clearRequests();
    }

    /** The last request of `strOperation`; it must have come, signed with a digest the device accepted. */
    sim::SoapRequest request(const std::string& strOperation) const
    {
        const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
        // Walks from the newest request back, so when an operation was sent twice the later one is
        // returned. The tour test relies on this: Start and Stop are both OperatePresetTour, and
        // each is checked right after its call.
        for (auto it = vecRequests.rbegin(); it != vecRequests.rend(); ++it) {
            if (it->operation == strOperation) {
                // EXPECT and not ASSERT, because the fatal macros can't be used in a function that
                // returns a value. It also means that request() can't serve to look at a request
                // the device is meant to refuse.
                EXPECT_TRUE(it->authorized) << strOperation;
                EXPECT_EQ(it->ns, kPTZ);
                return *it;
            }
        }
        // The failure is recorded but the test goes on with an empty request, so the checks that
        // follow may fail as well; this message is the one to read first.
        ADD_FAILURE() << "no " << strOperation;
        return sim::SoapRequest();
    }

    // std::stof throws on text that doesn't start with a number, so an empty field ends the test
    // with an exception and can't pass as 0.
    static float number(const sim::SoapRequest& stRequest, const char* pszPath)
    {
        return std::stof(stRequest.field(pszPath));
    }

    // Declared before the client: members are destroyed in reverse order, so the client goes
    // first, while its device is still there.
    sim::OnvifDevice m_oDevice;
    COnvif m_oOnvif;
};

TEST_F(PtzClientTest, ContinuousMoveSendsTheVelocityAloneAndStopBothFlags)
{
    COnvifPTZContinuousMove oMove;
    // -3/9 is -0.33333, which is 0.00033 from the expected -0.333 and within the tolerance of
    // 0.001. A value cut to two decimals, -0.33, would be 0.003 off and fail.
    oMove.m_oVelocity.m_fPan = -3 / 9.0F;
    oMove.m_oVelocity.m_fTilt = 3 / 9.0F;
    oMove.m_oVelocity.m_strPanTiltSpace = "http://example.invalid/space"; // never sent
    oMove.m_iTimeout = 5000;                                              // never sent
    ASSERT_EQ(m_oOnvif.continuousMovePTZ("Profile_1", oMove), 0);
    const sim::SoapRequest stMove = request("ContinuousMove");
    EXPECT_EQ(stMove.field("ProfileToken"), "Profile_1");
    EXPECT_NEAR(number(stMove, "Velocity/PanTilt/@x"), -0.333, 1e-3);
    EXPECT_NEAR(number(stMove, "Velocity/PanTilt/@y"), 0.333, 1e-3);
    // The zoom was never set, yet it must be on the wire as 0: leaving the element out isn't the
    // same as sending zero.
    EXPECT_EQ(number(stMove, "Velocity/Zoom/@x"), 0.0F);
    EXPECT_FALSE(stMove.has("Velocity/PanTilt/@space"));
    EXPECT_FALSE(stMove.has("Velocity/Zoom/@space"));
    EXPECT_FALSE(stMove.has("Timeout"));
    EXPECT_TRUE(m_oDevice.ptz().panTiltMoving);

    COnvifPTZStop oStop;
    // Only pan and tilt are asked to stop. The zoom flag keeps its default and must still go out,
    // as an explicit false.
    oStop.m_iPanTilt = 1;
    ASSERT_EQ(m_oOnvif.stopPTZ("Profile_1", oStop), 0);
    const sim::SoapRequest stStop = request("Stop");
    EXPECT_EQ(stStop.field("PanTilt"), "true");
    EXPECT_EQ(stStop.field("Zoom"), "false");
    EXPECT_FALSE(m_oDevice.ptz().panTiltMoving);
}

TEST_F(PtzClientTest, AbsoluteMoveIsReadBackByTheStatus)
{
    COnvifPTZAbsoluteMove oMove;
    oMove.m_oPosition.m_fPan = 0.25F;
    oMove.m_oPosition.m_fTilt = -0.5F;
    oMove.m_oPosition.m_fZoom = 0.75F;
    ASSERT_EQ(m_oOnvif.absoluteMovePTZ("Profile_1", oMove), 0);
    // A zero speed goes out whole, without the empty spaces, which are no URIs.
    const sim::SoapRequest stMove = request("AbsoluteMove");
    EXPECT_EQ(number(stMove, "Speed/PanTilt/@x"), 0.0F);
    EXPECT_EQ(number(stMove, "Speed/Zoom/@x"), 0.0F);
    EXPECT_FALSE(stMove.has("Speed/PanTilt/@space"));
    EXPECT_FALSE(stMove.has("Position/Zoom/@space"));
    // The device's own speed is asked for by sending none.
    m_oDevice.clearRequests();
    // A space that isn't empty is sent with the position, unlike in a continuous move, where it's
    // left out even when set.
    oMove.m_oPosition.m_strPanTiltSpace = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace";
    oMove.m_bDeviceSpeed = true;
    ASSERT_EQ(m_oOnvif.absoluteMovePTZ("Profile_1", oMove), 0);
    // The requests were cleared before this second move, so the first move, which did carry a
    // speed, can't be found in its place.
    EXPECT_FALSE(request("AbsoluteMove").has("Speed"));
    EXPECT_EQ(request("AbsoluteMove").field("Position/PanTilt/@space"), oMove.m_oPosition.m_strPanTiltSpace);

    COnvifPTZRelativeMove oStep;
    // The order is pan, tilt, pan/tilt space, zoom, zoom space, as the checks below show: 0.1 and
    // -0.2 arrive as PanTilt x and y, 0.05 as Zoom x.
    oStep.m_oTranslation = {0.1F, -0.2F, "", 0.05F, ""};
    oStep.m_oSpeed.m_fTilt = 0.5F;
    ASSERT_EQ(m_oOnvif.relativeMovePTZ("Profile_1", oStep), 0);
    const sim::SoapRequest stStep = request("RelativeMove");
    EXPECT_FLOAT_EQ(number(stStep, "Translation/PanTilt/@x"), 0.1F);
    EXPECT_FLOAT_EQ(number(stStep, "Translation/PanTilt/@y"), -0.2F);
    EXPECT_FLOAT_EQ(number(stStep, "Translation/Zoom/@x"), 0.05F);
    EXPECT_FLOAT_EQ(number(stStep, "Speed/PanTilt/@y"), 0.5F);
    // The absolute move is repeated because the relative step came in between; the status below is
    // then compared with a known position, 0.25, -0.5 and 0.75, however the device applied the
    // step.
    ASSERT_EQ(m_oOnvif.absoluteMovePTZ("Profile_1", oMove), 0);

    COnvifPTZStatus oStatus;
    // Seeded with a value other than the expected 0, so that the check below proves the field was
    // written and not merely left at its default.
    oStatus.m_oMoveStatus.m_iZoomStatus = 2;
    ASSERT_EQ(m_oOnvif.getPTZStatus("Profile_1", oStatus), 0);
    EXPECT_FLOAT_EQ(oStatus.m_oPosition.m_fPan, 0.25F);
    EXPECT_FLOAT_EQ(oStatus.m_oPosition.m_fTilt, -0.5F);
    EXPECT_FLOAT_EQ(oStatus.m_oPosition.m_fZoom, 0.75F);
    EXPECT_EQ(oStatus.m_oMoveStatus.m_iZoomStatus, 0);

    // Position without a move status leaves the move status as it was; no status at all is -1.
    m_oDevice.setReply("GetStatus", literal("GetStatus", "<tptz:PTZStatus><tt:Position><tt:PanTilt x=\"0.5\" y=\"1\"/>"
                                                         "</tt:Position><tt:UtcTime>2026-01-01T00:00:00Z</tt:UtcTime>"
                                                         "</tptz:PTZStatus>"));
    oStatus.m_oMoveStatus.m_iPanTiltStatus = 1;
    ASSERT_EQ(m_oOnvif.getPTZStatus("Profile_1", oStatus), 0);
    EXPECT_FLOAT_EQ(oStatus.m_oPosition.m_fPan, 0.5F);
    // The canned position has a PanTilt and no Zoom, so the pan becomes 0.5 while the zoom keeps
    // the 0.75 of the previous read.
    EXPECT_FLOAT_EQ(oStatus.m_oPosition.m_fZoom, 0.75F);
    EXPECT_EQ(oStatus.m_oMoveStatus.m_iPanTiltStatus, 1);
    m_oDevice.setReply("GetStatus", literal("GetStatus", "", "PtzStatusMissing"));
    LogCapture log;
    EXPECT_EQ(m_oOnvif.getPTZStatus("Profile_1", oStatus), -1);
    // A failed read leaves the structure as it was: 0.5 is still the pan of the reply before.
    EXPECT_EQ(oStatus.m_oPosition.m_fPan, 0.5F);
}

TEST_F(PtzClientTest, PresetsAreNamedByTheTokenSentAndListedUpTo255)
{
    COnvifPTZAllPresets oNone;
    // Before any preset is stored the call returns 41, not 0 with an empty list, so a caller has
    // to expect this code from a camera without presets.
    EXPECT_EQ(m_oOnvif.getPTZPresets("Profile_1", oNone), 41);
    EXPECT_EQ(oNone.m_iNum, 0);

    // The name comes before the token. Both are strings, so swapping them would compile; the two
    // checks on the request below would catch it.
    ASSERT_EQ(m_oOnvif.setPTZPreset("Profile_1", "gate", "7"), 0);
    const sim::SoapRequest stSet = request("SetPreset");
    EXPECT_EQ(stSet.field("PresetToken"), "7");
    EXPECT_EQ(stSet.field("PresetName"), "gate");
    COnvifPTZAllPresets oPresets;
    ASSERT_EQ(m_oOnvif.getPTZPresets("Profile_1", oPresets), 0);
    ASSERT_EQ(oPresets.m_iNum, 1);
    EXPECT_EQ(oPresets.m_aoPresets[0].m_strToken, "7");
    EXPECT_EQ(oPresets.m_aoPresets[0].m_strName, "gate");
    ASSERT_EQ(m_oOnvif.gotoPTZPreset("Profile_1", "7"), 0);
    EXPECT_EQ(request("GotoPreset").field("PresetToken"), "7");
    EXPECT_FALSE(request("GotoPreset").has("Speed"));
    ASSERT_EQ(m_oOnvif.removePTZPreset("Profile_1", "7"), 0);
    EXPECT_TRUE(m_oDevice.ptz().presets.empty());

    std::string strMany;
    // 300 presets against room for 255. Only the second one, index 1 in the array, carries a
    // position, and that position has no pan or tilt.
    for (int i = 1; i <= 300; ++i)
        strMany += "<tptz:Preset token=\"" + std::to_string(i) + "\"><tt:Name>p" + std::to_string(i) + "</tt:Name>" +
                   (i == 2 ? "<tt:PTZPosition><tt:Zoom x=\"0.5\"/></tt:PTZPosition>" : "") + "</tptz:Preset>";
    m_oDevice.setReply("GetPresets", literal("GetPresets", strMany));
    COnvifPTZAllPresets oMany;
    // A pan the reply doesn't mention, set beforehand to show that reading a preset doesn't reset
    // the parts of the position that are absent.
    oMany.m_aoPresets[1].m_oPosition.m_fPan = 0.125F;
    ASSERT_EQ(m_oOnvif.getPTZPresets("Profile_1", oMany), 0);
    EXPECT_EQ(oMany.m_iNum, 255);
    // The first 255 presets are kept in the order of the reply: index 254 holds token 255, and 256
    // to 300 are dropped without an error.
    EXPECT_EQ(oMany.m_aoPresets[254].m_strToken, "255");
    // A position with a zoom alone fills the zoom alone.
    EXPECT_EQ(oMany.m_aoPresets[1].m_oPosition.m_fZoom, 0.5F);
    EXPECT_EQ(oMany.m_aoPresets[1].m_oPosition.m_fPan, 0.125F);
}

TEST_F(PtzClientTest, HomePositionAndAuxiliaryCommands)
{
    ASSERT_EQ(m_oOnvif.gotoPTZHomePosition("Profile_1", COnvifVectorSpeed()), 0);
    const sim::SoapRequest stHome = request("GotoHomePosition");
    EXPECT_EQ(number(stHome, "Speed/PanTilt/@y"), 0.0F);
    // A default speed keeps its space attribute here, while an absolute move leaves it out; the
    // two calls don't write a speed in the same way.
    EXPECT_TRUE(stHome.has("Speed/Zoom/@space"));
    ASSERT_EQ(m_oOnvif.setPTZHomePosition("Profile_1"), 0);
    // The result isn't needed: the call itself fails the test if the request never came, wasn't
    // authorized or had another namespace.
    request("SetHomePosition");

    ASSERT_EQ(m_oOnvif.sendPTZAuxiliaryCommond("Profile_1", "tt:Wiper|On"), 0);
    // Compared as a whole vector, so a command sent twice would fail too.
    EXPECT_EQ(m_oDevice.ptz().auxiliarySent, std::vector<std::string>{"tt:Wiper|On"});
    // The device's own refusal is its fault's code.
    EXPECT_EQ(m_oOnvif.sendPTZAuxiliaryCommond("Profile_1", "tt:Lamp|On"), 5);
}

TEST_F(PtzClientTest, NodeKeepsAtMost32AuxiliaryCommandsOf31Characters)
{
    COnvifPTZNode oNode;
    // Seeded so that the check further down can tell a field left alone from one set to 0.
    oNode.m_iFixedHomePosition = 3;
    ASSERT_EQ(m_oOnvif.getPTZNode("PTZNode_1", oNode), 0);
    EXPECT_EQ(oNode.m_strToken, "PTZNode_1");
    EXPECT_EQ(oNode.m_iMaxPresetNum, 255);
    EXPECT_EQ(oNode.m_iHomeSupported, 1);
    ASSERT_EQ(oNode.m_iAuxCmdNum, 2);
    EXPECT_STREQ(oNode.m_szAuxCmd[0], "tt:Wiper|On");
    // GetNode reads neither the spaces nor the fixed home.
    EXPECT_EQ(oNode.m_oSpaces.m_iAbsPanTiltNum, 0);
    EXPECT_EQ(oNode.m_iFixedHomePosition, 3);

    std::string strNode = "<tptz:PTZNode token=\"n\"><tt:SupportedPTZSpaces/><tt:MaximumNumberOfPresets>8"
                          "</tt:MaximumNumberOfPresets><tt:HomeSupported>false</tt:HomeSupported>";
    // 40 commands against room for 32, the first of them 45 characters long against room for 31.
    for (int i = 0; i < 40; ++i)
        strNode += "<tt:AuxiliaryCommands>" + (i == 0 ? std::string(45, 'a') : "cmd" + std::to_string(i)) +
                   "</tt:AuxiliaryCommands>";
    m_oDevice.setReply("GetNode", literal("GetNode", strNode + "</tptz:PTZNode>"));
    ASSERT_EQ(m_oOnvif.getPTZNode("n", oNode), 0);
    EXPECT_EQ(oNode.m_iAuxCmdNum, 32);
    // A command that is too long is cut, not skipped: it still takes index 0, with 31 of its 45
    // characters.
    EXPECT_EQ(std::string(oNode.m_szAuxCmd[0]), std::string(31, 'a'));
    // Index 31 holds cmd31, so the long first command didn't shift the others; cmd32 to cmd39 are
    // dropped.
    EXPECT_STREQ(oNode.m_szAuxCmd[31], "cmd31");

    // A node without commands keeps those it held.
    m_oDevice.setReply("GetNode", literal("GetNode", "<tptz:PTZNode token=\"m\"><tt:SupportedPTZSpaces/>"
                                                     "<tt:MaximumNumberOfPresets>8</tt:MaximumNumberOfPresets>"
                                                     "<tt:HomeSupported>true</tt:HomeSupported></tptz:PTZNode>"));
    ASSERT_EQ(m_oOnvif.getPTZNode("m", oNode), 0);
    EXPECT_EQ(oNode.m_strToken, "m");
    EXPECT_EQ(oNode.m_iAuxCmdNum, 32);
}

TEST_F(PtzClientTest, NodesAndOptionsCopyTheFirstSpaceOfEachKind)
{
    COnvifAllPTZNodes oNodes;
    ASSERT_EQ(m_oOnvif.getPTZAllNodes("", oNodes), 0);
    ASSERT_EQ(oNodes.m_iNum, 1);
    const COnvifPTZSpaces& oSpaces = oNodes.m_pNodes[0].m_oSpaces;
    EXPECT_EQ(oSpaces.m_iAbsPanTiltNum, 1);
    EXPECT_EQ(oSpaces.m_oAbsPanTiltYRange.m_fMin, -1.0F);
    EXPECT_EQ(oSpaces.m_oConPanTiltYRange.m_fMax, 1.0F);
    EXPECT_EQ(oSpaces.m_oConZoomRange.m_fMin, -1.0F);
    EXPECT_EQ(oSpaces.m_iRelPanTiltNum, 0);
    // The list call fills the spaces and leaves the commands at 0, the reverse of getPTZNode,
    // which reads two commands from the default device and no spaces. A caller who needs both has
    // to make both calls.
    EXPECT_EQ(oNodes.m_pNodes[0].m_iAuxCmdNum, 0);

    COnvifPTZConfigOptions oOptions;
    ASSERT_EQ(m_oOnvif.getPTZCfgOptions("PTZConfig_1", oOptions), 0);
    EXPECT_EQ(oOptions.m_iPTZSupport, 1);
    EXPECT_EQ(oOptions.m_oSpaces.m_strAbsZoomSpace, "http://www.onvif.org/ver10/tptz/ZoomSpaces/PositionGenericSpace");
    // Timeouts are held in milliseconds: 1000 to 60000 is one second to one minute.
    EXPECT_EQ(oOptions.m_oTimeoutRange.m_llMin, 1000);
    EXPECT_EQ(oOptions.m_oTimeoutRange.m_llMax, 60000);

    // Spaces whose every list is empty: -1, nothing copied.
    m_oDevice.setReply("GetConfigurationOptions",
                       literal("GetConfigurationOptions", "<tptz:PTZConfigurationOptions><tt:Spaces/><tt:PTZTimeout>"
                                                          "<tt:Min>PT1S</tt:Min><tt:Max>PT2S</tt:Max></tt:PTZTimeout>"
                                                          "</tptz:PTZConfigurationOptions>"));
    COnvifPTZConfigOptions oEmpty;
    EXPECT_EQ(m_oOnvif.getPTZCfgOptions("PTZConfig_1", oEmpty), -1);
    EXPECT_EQ(oEmpty.m_iPTZSupport, 0);
    // The reply did hold a maximum of PT2S, which would read as 2000; 0 shows that nothing is
    // copied once the spaces are refused.
    EXPECT_EQ(oEmpty.m_oTimeoutRange.m_llMax, 0);
}

TEST_F(PtzClientTest, ConfigurationIsReadAndWrittenWhole)
{
    COnvifPTZConfiguration oConfig;
    oConfig.m_iPresetRamp = 9;
    ASSERT_EQ(m_oOnvif.getPTZCfg("PTZConfig_1", oConfig), 0);
    EXPECT_EQ(oConfig.m_strToken, "PTZConfig_1");
    EXPECT_EQ(oConfig.m_strNodeToken, "PTZNode_1");
    EXPECT_EQ(oConfig.m_llDefaultTimeout, 10000);
    EXPECT_EQ(oConfig.m_oDefaultSpeed.m_fZoom, 1.0F);
    EXPECT_EQ(oConfig.m_iPresetRamp, 9); // absent: kept

    oConfig.m_strDefRelZoomSpace.clear();
    // The first argument is empty; the token on the wire is the one held in oConfig, PTZConfig_1,
    // so a configuration has to be read, or its token set, before it's written.
    ASSERT_EQ(m_oOnvif.setPTZCfg("", oConfig), 0);
    const sim::SoapRequest stSet = request("SetConfiguration");
    EXPECT_EQ(stSet.field("ForcePersistence"), "true");
    EXPECT_EQ(stSet.field("PTZConfiguration/@token"), "PTZConfig_1");
    // The space was cleared above, yet its element must be there: an empty default space is sent
    // as an empty element, unlike the empty space attributes of an absolute move.
    EXPECT_TRUE(stSet.has("PTZConfiguration/DefaultRelativeZoomTranslationSpace"));
    // 10000 milliseconds are written out as hours, minutes and seconds: 0, 0 and 10.
    EXPECT_EQ(stSet.field("PTZConfiguration/DefaultPTZTimeout"), "PT0H0M10S");
    EXPECT_EQ(stSet.field("PTZConfiguration/@PresetTourRamp"), "0");
    EXPECT_TRUE(stSet.has("PTZConfiguration/ZoomLimits/Range/XRange/Max"));

    COnvifPTZAllConfigurations oAll;
    ASSERT_EQ(m_oOnvif.getPTZAllCfg("", oAll), 0);
    ASSERT_EQ(oAll.m_iNum, 1);
    EXPECT_EQ(oAll.m_pConfigs[0].m_strName, "PTZConfig_1");
}

TEST_F(PtzClientTest, ATourIsCreatedThenFilledUnderTheDevicesToken)
{
    COnvifPTZPresetTourList oNone;
    // No tours gives -1, whereas no presets gives 41.
    EXPECT_EQ(m_oOnvif.getPTZPresetTours("Profile_1", oNone), -1);

    // The argument is also the output: the device's token, 1, replaces the caller's text. The
    // later calls must use the new value.
    std::string strToken = "mine";
    ASSERT_EQ(m_oOnvif.createPTZPresetTour("Profile_1", strToken), 0);
    EXPECT_EQ(strToken, "1");
    COnvifPTZPresetTour oTour;
    oTour.m_strToken = strToken;
    oTour.m_strName = "round";
    oTour.m_iSpotNum = 2;
    // A spot is a preset token, a stay time in milliseconds and a speed. The speed of 3 isn't
    // sent, so it reads back as 0 further down.
    oTour.m_aoSpots[0] = {"7", 500, 3};
    oTour.m_aoSpots[1] = {"8", 0, 0};
    ASSERT_EQ(m_oOnvif.modifyPTZTour("Profile_1", oTour), 0);
    const sim::SoapRequest stModify = request("ModifyPresetTour");
    EXPECT_EQ(stModify.field("PresetTour/@token"), "1");
    // The state, the AutoStart flag and the starting condition aren't set on oTour above, but the
    // request must carry all three.
    EXPECT_EQ(stModify.field("PresetTour/Status/State"), "Idle");
    EXPECT_EQ(stModify.field("PresetTour/AutoStart"), "true");
    EXPECT_TRUE(stModify.has("PresetTour/StartingCondition"));
    // Both spots match this path and the value seen is the first one's: 500 milliseconds become
    // 0.500 seconds. The second spot stays 0.
    EXPECT_EQ(stModify.field("PresetTour/TourSpot/StayTime"), "PT0H0M0.500S");
    EXPECT_FALSE(stModify.has("PresetTour/TourSpot/Speed"));

    COnvifPTZPresetTourList oTours;
    ASSERT_EQ(m_oOnvif.getPTZPresetTours("Profile_1", oTours), 0);
    ASSERT_EQ(oTours.m_iNum, 1);
    const COnvifPTZPresetTour& oRead = oTours.m_aoTours[0];
    EXPECT_EQ(oRead.m_strToken, "1");
    EXPECT_EQ(oRead.m_strName, "round");
    ASSERT_EQ(oRead.m_iSpotNum, 2);
    EXPECT_EQ(oRead.m_aoSpots[0].m_strPresetToken, "7");
    EXPECT_EQ(oRead.m_aoSpots[0].m_iStayTime, 500);
    EXPECT_EQ(oRead.m_aoSpots[0].m_iSpeed, 0);
    EXPECT_EQ(oRead.m_aoSpots[1].m_iStayTime, 0);

    // A single tour gives its spots only.
    COnvifPTZPresetTour oSingle;
    ASSERT_EQ(m_oOnvif.getPTZPresetTour("Profile_1", "1", oSingle), 0);
    EXPECT_EQ(oSingle.m_iSpotNum, 2);
    EXPECT_EQ(oSingle.m_aoSpots[1].m_strPresetToken, "8");
    EXPECT_EQ(oSingle.m_strName, "");
    EXPECT_EQ(oSingle.m_strToken, "");

    ASSERT_EQ(m_oOnvif.startPTZPresetTour("Profile_1", "1"), 0);
    // Start and stop are one operation told apart by this field, so it has to be read before the
    // stop below is sent.
    EXPECT_EQ(request("OperatePresetTour").field("Operation"), "Start");
    EXPECT_EQ(m_oDevice.ptz().tours[0].state, "Touring");
    ASSERT_EQ(m_oOnvif.stopPTZPresetTour("Profile_1", "1"), 0);
    EXPECT_EQ(request("OperatePresetTour").field("Operation"), "Stop");
    COnvifPTZPresetTourOption oOption;
    ASSERT_EQ(m_oOnvif.getPTZPresetTourOptions("Profile_1", "1", oOption), 0);
    EXPECT_EQ(oOption.m_iRecurringTimeMax, 10);
    // In milliseconds as well: 600000 is ten minutes.
    EXPECT_EQ(oOption.m_llRecurringDurationMax, 600000);
    ASSERT_EQ(m_oOnvif.removePTZPresetTour("Profile_1", "1"), 0);
    EXPECT_TRUE(m_oDevice.ptz().tours.empty());
}

TEST_F(PtzClientTest, ReadTourCutsTo16ToursOf32SpotsAndSkipsOtherSpotKinds)
{
    std::string strSpots;
    // 40 spots against room for 32. The first has a stay time of half a second, and the second
    // points to the home position instead of a preset.
    for (int i = 0; i < 40; ++i)
        strSpots += "<tt:TourSpot><tt:PresetDetail>" +
                    std::string(i == 1 ? "<tt:Home>true</tt:Home>" : "<tt:PresetToken>9</tt:PresetToken>") +
                    "</tt:PresetDetail>" + (i == 0 ? "<tt:StayTime>PT0.5S</tt:StayTime>" : "") + "</tt:TourSpot>";
    std::string strTours;
    for (int i = 0; i < 20; ++i)
        strTours += "<tptz:PresetTour token=\"t" + std::to_string(i) +
                    "\"><tt:Status><tt:State>Idle</tt:State></tt:Status><tt:AutoStart>false</tt:AutoStart>"
                    "<tt:StartingCondition/>" +
                    strSpots + "</tptz:PresetTour>";
    m_oDevice.setReply("GetPresetTours", literal("GetPresetTours", strTours));
    COnvifPTZPresetTourList oTours;
    // Marks the slot of the home spot, to show whether reading touches it.
    oTours.m_aoTours[0].m_aoSpots[1].m_strPresetToken = "kept";
    ASSERT_EQ(m_oOnvif.getPTZPresetTours("Profile_1", oTours), 0);
    EXPECT_EQ(oTours.m_iNum, 16);
    EXPECT_EQ(oTours.m_aoTours[15].m_strToken, "t15");
    EXPECT_EQ(oTours.m_aoTours[0].m_iSpotNum, 32);
    EXPECT_EQ(oTours.m_aoTours[0].m_aoSpots[0].m_iStayTime, 500);
    // The home spot isn't copied but still uses up its slot: had the next spot moved up, the token
    // here would be 9. The slot keeps what the caller's object held, so the spot count can include
    // entries that weren't read.
    EXPECT_EQ(oTours.m_aoTours[0].m_aoSpots[1].m_strPresetToken, "kept");
}

TEST_F(PtzClientTest, CreateWithoutATokenKeepsTheArgument)
{
    m_oDevice.setReply("CreatePresetTour", literal("CreatePresetTour", "", "PtzTourTokenMissing"));
    std::string strToken = "mine";
    // Set up before the call, so that the message logged during it is captured.
    LogCapture log;
    EXPECT_EQ(m_oOnvif.createPTZPresetTour("Profile_1", strToken), -1);
    // On failure the in/out token isn't cleared, so the return code is what tells a new token from
    // the caller's old text.
    EXPECT_EQ(strToken, "mine");
    EXPECT_TRUE(log.has("Response PresetTourToken is null, url : http://127.0.0.1:" + std::to_string(m_oDevice.port()) +
                        "/onvif/ptz_service"));
}

TEST_F(PtzClientTest, RefusedAndUnansweredRequests)
{
    // A refused digest.
    m_oOnvif.setLoginInfo(m_oDevice.config().user, "wrong");
    LogCapture log;
    COnvifPTZStop oStop;
    EXPECT_EQ(m_oOnvif.stopPTZ("Profile_1", oStop), 34);
    EXPECT_TRUE(log.has("Stop PTZ fail, retcode : 34, url : http://127.0.0.1:" + std::to_string(m_oDevice.port()) +
                        "/onvif/ptz_service"));
    m_oOnvif.setLoginInfo(m_oDevice.config().user, m_oDevice.config().password);
    // The same client works again once the right password is back: a refusal leaves nothing behind
    // that would need a new login.
    EXPECT_EQ(m_oOnvif.stopPTZ("Profile_1", oStop), 0);
}

// A plain TEST, because the fixture's device would live until the end of the test, and here it has
// to go away between the login and the request.
TEST(PtzClient, AClosedPortGives19)
{
    std::uint16_t usPort = 0;
    // Declared outside the block so that it outlives the device and stays logged in to an address
    // where nothing answers any more.
    COnvif oOnvif;
    {
        sim::OnvifDevice oDevice;
        ASSERT_TRUE(oDevice.running());
        usPort = oDevice.port();
        ASSERT_EQ(oOnvif.login("127.0.0.1", 0, usPort, oDevice.config().user, oDevice.config().password), 0);
    }
    COnvifPTZStatus oStatus;
    // Because the login succeeded, the call gets as far as trying to connect; the code is 19 and
    // not TAVRIN_E_NOT_SUPPORTED.
    EXPECT_EQ(oOnvif.getPTZStatus("Profile_1", oStatus), 19);
}

TEST(PtzClient, ADeviceWithoutPTZSendsNothing)
{
    sim::OnvifConfig config;
    // Set before the device is built from this configuration, and so before login, which is where
    // the client gets to know the device.
    config.ptz = false;
    sim::OnvifDevice oDevice(config);
    ASSERT_TRUE(oDevice.running());
    COnvif oOnvif;
    ASSERT_EQ(oOnvif.login("127.0.0.1", 0, oDevice.port(), oDevice.config().user, oDevice.config().password), 0);
    // Needed for the last check: what was recorded during login would otherwise keep the list from
    // being empty.
    oDevice.clearRequests();
    LogCapture log;
    COnvifPTZContinuousMove oMove;
    EXPECT_EQ(oOnvif.continuousMovePTZ("Profile_1", oMove), TAVRIN_E_NOT_SUPPORTED);
    COnvifPTZAllPresets oPresets;
    EXPECT_EQ(oOnvif.getPTZPresets("Profile_1", oPresets), TAVRIN_E_NOT_SUPPORTED);
    std::string strToken;
    EXPECT_EQ(oOnvif.createPTZPresetTour("Profile_1", strToken), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(log.has("No Support."));
    // A move, a read and a create were all turned down by the client itself; none of them reached
    // the device.
    EXPECT_TRUE(oDevice.requests().empty());
}

} // namespace
