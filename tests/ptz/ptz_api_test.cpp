// The PTZ functions on a camera logged in through the exported functions: what each command sends, what the
// readings give back, and the codes of refused commands, refused requests and devices without PTZ.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/onvif_device.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Each fixture test logs in to its own simulated camera, calls an exported PTZ function and
// compares the result, the last error and the recorded requests with what is expected. The request
// log is the shared state: SetUp empties it after login, last() and request() read it, and sent()
// returns the operation names and empties it again. A check that nothing was sent therefore needs
// sent() after any earlier traffic. Derived fixtures pass another configuration to the
// constructor, because the device is already running when SetUp logs in.
const std::string kPlus = "http://www.onvif.org/ver10/plus/wsdl";

// The response element declares both prefixes, so the content can hold tpl: and tplt: elements.
// Left out, the content is empty and the answer is a bare success.
sim::SoapReply plusReply(const std::string& strOperation, const std::string& strContent = "")
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope("<tpl:" + strOperation + "Response xmlns:tpl=\"" + kPlus +
                                 "\" xmlns:tplt=\"http://www.onvif.org/ver10/plus/schema\">" + strContent +
                                 "</tpl:" + strOperation + "Response>");
    return stReply;
}

sim::OnvifConfig cameraWithPtz(bool bPtz = true)
{
    sim::OnvifConfig config;
    config.ptz = bPtz;
    return config;
}

class PtzApiTest : public ::testing::Test {
protected:
    // The default argument gives the plain fixture a camera with PTZ; derived fixtures hand in
    // their own configuration before the device is built.
    explicit PtzApiTest(sim::OnvifConfig config = cameraWithPtz()) : m_oDevice(std::move(config)) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        m_pvHandle = logInTo(m_oDevice, &stInfo);
        ASSERT_NE(m_pvHandle, nullptr);
        m_oDevice.clearRequests();
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and the handle may then still be
        // null. Logout comes before the cleanup of the library it belongs to.
        if (m_pvHandle)
            TAVRIN_Logout(m_pvHandle);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    /** The operations received since the last call, which are then forgotten. */
    std::vector<std::string> sent()
    {
        const std::vector<std::string> vecOperations = m_oDevice.operations();
        // Clearing also affects last() and request(), which afterwards see only newer requests.
        m_oDevice.clearRequests();
        return vecOperations;
    }

    /** The last request; it must have been signed with a digest that the device accepted. */
    sim::SoapRequest last() const
    {
        const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
        if (vecRequests.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return sim::SoapRequest();
        }
        EXPECT_TRUE(vecRequests.back().authorized) << vecRequests.back().operation;
        return vecRequests.back();
    }

    /** The first request of `strOperation` since the last call of `sent`. */
    sim::SoapRequest request(const std::string& strOperation) const
    {
        // Looks from the oldest request on, so it finds an operation even when others followed it,
        // where last() would return the wrong one.
        for (const sim::SoapRequest& stRequest : m_oDevice.requests()) {
            if (stRequest.operation == strOperation)
                return stRequest;
        }
        ADD_FAILURE() << "no " << strOperation;
        return sim::SoapRequest();
    }

    /** A failed call: false, the code as the last error, and nothing sent. */
    void expectRefused(std::int32_t iResult, int iCode)
    {
        // The caller must have emptied the log with sent() beforehand, or requests of earlier
        // successful calls would count against this one. The check empties the log itself, so
        // several refusals can follow each other directly.
        EXPECT_EQ(iResult, TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), iCode);
        EXPECT_TRUE(sent().empty());
    }

    static float number(const sim::SoapRequest& stRequest, const char* pszPath)
    {
        // std::stof throws when the text does not start with a number, which fails the test.
        return std::stof(stRequest.field(pszPath));
    }

    // As a member the device outlives TearDown, so the logout still finds it running.
    sim::OnvifDevice m_oDevice;
    void* m_pvHandle = nullptr;
};

TEST_F(PtzApiTest, MovesGoAtSpeedOverNineAndStopsNameTheirParts)
{
    // Each axis is plus or minus speed / 9, and 0 when the command does not use it. Left-up at 3
    // gives pan -0.333 and tilt 0.333. A speed of 0 still sends a move, with zero velocities.
    struct {
        int iCommand;
        int iSpeed;
        float fPan, fTilt, fZoom;
    } const astMoves[] = {
        {TAVRIN_PTZ_LEFT_UP, 3, -0.333F, 0.333F, 0}, {TAVRIN_PTZ_LEFT_UP, 9, -1, 1, 0},
        {TAVRIN_PTZ_RIGHT_DOWN, 18, 2, -2, 0}, // not limited
        {TAVRIN_PTZ_ZOOM_OUT, 9, 0, 0, -1},          {TAVRIN_PTZ_PAN_LEFT, 0, 0, 0, 0},
    };
    for (const auto& m : astMoves) {
        SCOPED_TRACE(std::to_string(m.iCommand) + " at " + std::to_string(m.iSpeed));
        ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, m.iCommand, m.iSpeed), TAVRIN_TRUE);
        const sim::SoapRequest stMove = last();
        EXPECT_EQ(stMove.operation, "ContinuousMove");
        EXPECT_EQ(stMove.field("ProfileToken"), "Profile_1");
        // The table rounds 3 / 9 to 0.333, hence the tolerance of a thousandth.
        EXPECT_NEAR(number(stMove, "Velocity/PanTilt/@x"), m.fPan, 1e-3);
        EXPECT_NEAR(number(stMove, "Velocity/PanTilt/@y"), m.fTilt, 1e-3);
        EXPECT_NEAR(number(stMove, "Velocity/Zoom/@x"), m.fZoom, 1e-3);
        // Without a timeout in the request, the move's duration is not limited by the caller.
        EXPECT_FALSE(stMove.has("Timeout"));
    }

    // A stop names both parts with true or false. The stop of zooming in, unlike the general zoom
    // stop, halts pan and tilt as well. The speed of 5 passed below has no place in the request.
    struct {
        int iCommand;
        const char* pszPanTilt;
        const char* pszZoom;
    } const astStops[] = {
        {TAVRIN_PTZ_PAN_TILT_STOP, "true", "false"},
        {TAVRIN_PTZ_ZOOM_STOP, "false", "true"},
        {TAVRIN_PTZ_STOP_ALL, "true", "true"},
        {TAVRIN_PTZ_ZOOM_IN_STOP, "true", "true"},
    };
    for (const auto& s : astStops) {
        SCOPED_TRACE(s.iCommand);
        ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, s.iCommand, 5), TAVRIN_TRUE);
        const sim::SoapRequest stStop = last();
        EXPECT_EQ(stStop.operation, "Stop");
        EXPECT_EQ(stStop.field("PanTilt"), s.pszPanTilt);
        EXPECT_EQ(stStop.field("Zoom"), s.pszZoom);
    }
    // The moves and stops above are still in the log and would fail the refusals that follow.
    sent();

    // The stop of one direction is no command; neither is a channel without a main stream.
    expectRefused(TAVRIN_PTZControl_Other(m_pvHandle, 1, 0x0401, 3), TAVRIN_E_INVALID_PARAM);
    expectRefused(TAVRIN_PTZControl_Other(m_pvHandle, 9, TAVRIN_PTZ_LEFT_UP, 3), TAVRIN_E_INVALID_PARAM);
    // No login returned this handle. It must be recognised as unknown without reading the address,
    // which points to no object.
    expectRefused(TAVRIN_PTZControl_Other(reinterpret_cast<void*>(0x10), 1, TAVRIN_PTZ_LEFT_UP, 3),
                  TAVRIN_E_USER_NOT_ONLINE);
}

TEST_F(PtzApiTest, AnAbsoluteMoveIsReadBackAsTheStatus)
{
    // All three values are exact in binary floating point, so they can be compared after the trip
    // through the request's text and back.
    tagTAVRINPTZAbsoluteMove stMove = {0.5F, -0.25F, 0.75F};
    ASSERT_EQ(TAVRIN_PTZAbsoluteMove(m_pvHandle, 1, &stMove), TAVRIN_TRUE);
    const sim::SoapRequest stRequest = last();
    EXPECT_EQ(stRequest.operation, "AbsoluteMove");
    EXPECT_FALSE(stRequest.has("Speed")) << "the device's own speed";

    tagTAVRINPTZStatus stStatus{};
    std::uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(m_pvHandle, 1, TAVRIN_GET_PTZSTATUS, &stStatus, sizeof stStatus, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_FLOAT_EQ(stStatus.fPanTiltX, 0.5F);
    EXPECT_FLOAT_EQ(stStatus.fPanTiltY, -0.25F);
    EXPECT_FLOAT_EQ(stStatus.fZoomX, 0.75F);
    EXPECT_EQ(stStatus.iPanTiltMoveStatus, 0);

    // A continuous move without a stop keeps the device moving, so the next reading must change
    // from 0 to 1.
    ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_TILT_UP, 4), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_GetDevConfig(m_pvHandle, 1, TAVRIN_GET_PTZSTATUS, &stStatus, sizeof stStatus, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(stStatus.iPanTiltMoveStatus, 1);
    sent();
    // A buffer one byte too small is refused before the device is asked.
    expectRefused(TAVRIN_GetDevConfig(m_pvHandle, 1, TAVRIN_GET_PTZSTATUS, &stStatus, sizeof stStatus - 1, &uiReturned),
                  TAVRIN_E_INVALID_PARAM);
}

TEST_F(PtzApiTest, PresetsAreSetByNumberAndListed)
{
    tagstTAVRINPtzAllPresets stPresets;
    // The pattern makes entries that the call does not write recognisable further down.
    std::memset(&stPresets, 0x5A, sizeof stPresets);
    std::uint32_t uiReturned = 0;
    // A camera without presets makes the reading fail with a code of its own; it does not succeed
    // with a count of 0.
    EXPECT_EQ(TAVRIN_GetDevConfig(m_pvHandle, 1, TAVRIN_GET_PTZPRESETS, &stPresets, sizeof stPresets, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);

    char szName[] = "gate";
    // The caller's number becomes the preset's token as decimal text.
    ASSERT_EQ(TAVRIN_PTZPreset_Other(m_pvHandle, 1, TAVRIN_PTZ_PRESET_SET, szName, 7), TAVRIN_TRUE);
    EXPECT_EQ(last().field("PresetToken"), "7");
    EXPECT_EQ(last().field("PresetName"), "gate");
    char szOther[] = "a name longer than thirty-one characters";
    // The number is written as unsigned 32-bit, so -1 is sent as 4294967295 and is not refused.
    ASSERT_EQ(TAVRIN_PTZPreset_Other(m_pvHandle, 1, TAVRIN_PTZ_PRESET_SET, szOther, -1), TAVRIN_TRUE);
    EXPECT_EQ(last().field("PresetToken"), "4294967295");
    ASSERT_EQ(TAVRIN_GetDevConfig(m_pvHandle, 1, TAVRIN_GET_PTZPRESETS, &stPresets, sizeof stPresets, &uiReturned),
              TAVRIN_TRUE);
    ASSERT_EQ(stPresets.dwPresetNum, 2);
    EXPECT_EQ(stPresets.astPreset[0].dwPresetID, 7);
    EXPECT_STREQ(stPresets.astPreset[0].szPresetName, "gate");
    // The name has 40 characters; the list gives back the first 31.
    EXPECT_EQ(std::string(stPresets.astPreset[1].szPresetName), std::string(szOther, 31));
    EXPECT_EQ(stPresets.astPreset[2].dwPresetID, 0x5A5A5A5A); // beyond the count: as it was

    // Going to a preset and clearing one need only the number, so a null name is accepted here,
    // while setting one without a name is refused below.
    ASSERT_EQ(TAVRIN_PTZPreset_Other(m_pvHandle, 1, TAVRIN_PTZ_PRESET_GOTO, nullptr, 7), TAVRIN_TRUE);
    EXPECT_EQ(last().operation, "GotoPreset");
    ASSERT_EQ(TAVRIN_PTZPreset_Other(m_pvHandle, 1, TAVRIN_PTZ_PRESET_CLEAR, nullptr, 7), TAVRIN_TRUE);
    EXPECT_EQ(last().operation, "RemovePreset");
    // Preset 7 is gone; the one stored under 4294967295 remains.
    EXPECT_EQ(m_oDevice.ptz().presets.size(), 1U);
    sent();
    expectRefused(TAVRIN_PTZPreset_Other(m_pvHandle, 1, TAVRIN_PTZ_PRESET_SET, nullptr, 7), TAVRIN_E_INVALID_PARAM);
    // The command 3 is none of set, clear and goto, and is refused although name and number are
    // valid.
    expectRefused(TAVRIN_PTZPreset_Other(m_pvHandle, 1, 3, szName, 7), TAVRIN_E_INVALID_PARAM);

    ASSERT_EQ(TAVRIN_PTZHomePosition_Other(m_pvHandle, 1, TAVRIN_PTZ_HOME_SET), TAVRIN_TRUE);
    EXPECT_EQ(last().operation, "SetHomePosition");
    ASSERT_EQ(TAVRIN_PTZHomePosition_Other(m_pvHandle, 1, TAVRIN_PTZ_HOME_GOTO), TAVRIN_TRUE);
    EXPECT_EQ(last().operation, "GotoHomePosition");
    sent();
    expectRefused(TAVRIN_PTZHomePosition_Other(m_pvHandle, 1, 2), TAVRIN_E_INVALID_PARAM);
}

TEST_F(PtzApiTest, AuxiliarySwitchesGoOnlyWhenTheNodeListsThem)
{
    // The first switch has to fetch the node, because only its list of auxiliary commands tells
    // whether the wiper may be sent.
    ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_WIPER_ON, 0), TAVRIN_TRUE);
    EXPECT_EQ(sent(), (std::vector<std::string>{"GetNode", "SendAuxiliaryCommand"}));
    EXPECT_EQ(m_oDevice.ptz().auxiliarySent, std::vector<std::string>{"tt:Wiper|On"});
    // The node is kept: the next switch asks for it no more.
    ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_WIPER_OFF, 0), TAVRIN_TRUE);
    EXPECT_EQ(sent(), std::vector<std::string>{"SendAuxiliaryCommand"});
    // The lamp is not in the node's list. The kept node is enough to refuse it, so not even
    // GetNode is sent.
    EXPECT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_LAMP_ON, 0), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FUNCTION_UNAVAILABLE);
    EXPECT_TRUE(sent().empty());
}

// The same camera, except that its node lists no auxiliary commands.
class PtzWithoutAuxiliaryTest : public PtzApiTest {
protected:
    // Static, because it is called for the base constructor's argument, when no part of the object
    // exists yet.
    static sim::OnvifConfig bare()
    {
        sim::OnvifConfig config;
        config.model.ptz.auxiliaryCommands.clear();
        return config;
    }
    PtzWithoutAuxiliaryTest() : PtzApiTest(bare()) {}
};

TEST_F(PtzWithoutAuxiliaryTest, ANodeWithoutSwitchesRefusesThemAndIsAskedAgain)
{
    // The second round shows that a node without switches is not kept: GetNode is sent again,
    // whereas a node that lists some is asked for once.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_WIPER_ON, 0), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FUNCTION_UNAVAILABLE);
        EXPECT_EQ(sent(), std::vector<std::string>{"GetNode"});
    }
}

TEST_F(PtzApiTest, ACruiseIsCreatedUnderTheDevicesNumberListedRunAndRemoved)
{
    tagTAVRINCruiseList stList;
    std::memset(&stList, 0, sizeof stList);
    // No tours at all is a failure with the general code, not the one that an empty preset list
    // gives.
    EXPECT_EQ(TAVRIN_PTZGetCruise(m_pvHandle, 1, &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    sent();

    tagTAVRINCruiseInfo stCruise;
    std::memset(&stCruise, 0, sizeof stCruise);
    // The device chooses its own number, so 42 must not turn up in the list; the tour is read back
    // as 1.
    stCruise.iCruiseID = 42;
    std::strcpy(stCruise.szCruiseName, "gate round");
    stCruise.iPointNum = 40; // cut to 32
    // Only the 32 points that survive the cut are filled. Point i refers to preset i + 1 and stays
    // 500 * (i + 1) milliseconds, from 500 for the first to 16000 for the last.
    for (int i = 0; i < 32; ++i)
        stCruise.astCruisePoint[i] = {i + 1, 500 * (i + 1), 9, 0};
    // The copy proves that the call leaves the caller's structure alone: the number stays 42 and
    // the count 40, although the device gave another number and 32 points were used.
    const tagTAVRINCruiseInfo stBefore = stCruise;
    ASSERT_EQ(TAVRIN_PTZCruise_Other(m_pvHandle, 1, TAVRIN_PTZ_CRUISE_CREATE, &stCruise), TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stCruise, &stBefore, sizeof stCruise), 0);
    // The spots' presets are looked up in the device's list first.
    const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
    // Creating takes two steps on the device: CreatePresetTour makes the tour, and
    // ModifyPresetTour then fills in its name and spots under the device's token.
    ASSERT_EQ(vecRequests.size(), 3U);
    EXPECT_EQ(vecRequests[0].operation, "GetPresets");
    EXPECT_EQ(vecRequests[1].operation, "CreatePresetTour");
    const sim::SoapRequest& stModify = vecRequests[2];
    EXPECT_EQ(stModify.operation, "ModifyPresetTour");
    EXPECT_EQ(stModify.field("PresetTour/@token"), "1");
    EXPECT_EQ(stModify.field("PresetTour/Name"), "gate round");
    // The 500 milliseconds of the first point, written as a duration in seconds with three
    // decimals.
    EXPECT_EQ(stModify.field("PresetTour/TourSpot/StayTime"), "PT0H0M0.500S");
    sent();

    ASSERT_EQ(TAVRIN_PTZGetCruise(m_pvHandle, 1, &stList), TAVRIN_TRUE);
    ASSERT_EQ(stList.iCruiseNum, 1);
    const tagTAVRINCruiseInfo& stRead = stList.astCruiseInfo[0];
    EXPECT_EQ(stRead.iCruiseID, 1);
    EXPECT_STREQ(stRead.szCruiseName, "gate round");
    ASSERT_EQ(stRead.iPointNum, 32);
    EXPECT_EQ(stRead.astCruisePoint[31].iPresetID, 32);
    // 500 * 32 milliseconds, back from the duration text without loss.
    EXPECT_EQ(stRead.astCruisePoint[31].iStayTime, 16000);
    EXPECT_EQ(stRead.astCruisePoint[0].iSpotExtra, 0);

    // Starting, stopping and deleting go by the device's number, so the 42 has to be replaced
    // first.
    stCruise.iCruiseID = 1;
    struct {
        int iCommand;
        const char* pszOperation;
        const char* pszText;
    } const astCases[] = {
        {TAVRIN_PTZ_CRUISE_START, "OperatePresetTour", "Start"},
        {TAVRIN_PTZ_CRUISE_STOP, "OperatePresetTour", "Stop"},
        {TAVRIN_PTZ_CRUISE_DELETE, "RemovePresetTour", ""},
    };
    // The order matters: the deletion comes last, since the tour it removes is the one being
    // started and stopped.
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.iCommand);
        ASSERT_EQ(TAVRIN_PTZCruise_Other(m_pvHandle, 1, c.iCommand, &stCruise), TAVRIN_TRUE);
        const sim::SoapRequest stRequest = last();
        EXPECT_EQ(stRequest.operation, c.pszOperation);
        EXPECT_EQ(stRequest.field("PresetTourToken"), "1");
        EXPECT_EQ(stRequest.field("Operation"), c.pszText);
    }
    EXPECT_TRUE(m_oDevice.ptz().tours.empty());
    sent();
    // The structure is valid in these two calls, so the refusal comes from the command alone.
    expectRefused(TAVRIN_PTZCruise_Other(m_pvHandle, 1, 5, &stCruise), TAVRIN_E_INVALID_PARAM);
    expectRefused(TAVRIN_PTZCruise_Other(m_pvHandle, 1, -1, &stCruise), TAVRIN_E_INVALID_PARAM);
    expectRefused(TAVRIN_PTZCruise_Other(m_pvHandle, 1, TAVRIN_PTZ_CRUISE_START, nullptr), TAVRIN_E_INVALID_PARAM);
}

TEST_F(PtzApiTest, AreaZoomGoesInOrOutByTheDragAndLeavesTheRecord)
{
    m_oDevice.setReply("OperatePtzArea", plusReply("OperatePtzArea"));
    // Points count from the upper left corner and are sent as x / 5000 - 1 and 1 - y / 5000:
    // (2000, 3000) becomes (-0.6, 0.4). A drag to the right zooms in. A drag to the left, or none
    // at all, zooms out and exchanges the corners, so the second case sends the same corners as
    // the first. The value 15000 is accepted and gives 2 and -2.
    struct {
        tagTAVRINPtzOperateAreaInfo stArea;
        const char* pszOperation;
        float fLeftX, fLeftY, fRightX, fRightY;
    } const astCases[] = {
        {{2500, 2500, 7500, 7500}, "PtzAreaIn", -0.5F, 0.5F, 0.5F, -0.5F},
        {{7500, 7500, 2500, 2500}, "PtzAreaOut", -0.5F, 0.5F, 0.5F, -0.5F},
        {{2000, 3000, 8000, 7000}, "PtzAreaIn", -0.6F, 0.4F, 0.6F, -0.4F},
        {{500, 500, 500, 500}, "PtzAreaOut", -0.9F, 0.9F, -0.9F, 0.9F},
        {{0, 0, 15000, 15000}, "PtzAreaIn", -1, 1, 2, -2},
    };
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.pszOperation + std::to_string(c.stArea.iBeginPointX));
        tagTAVRINPtzOperateAreaInfo stArea = c.stArea;
        ASSERT_EQ(TAVRIN_PTZSelZoomIn_Other(m_pvHandle, 1, &stArea), TAVRIN_TRUE);
        // The conversion must work on its own copy; the caller's points stay as they were.
        EXPECT_EQ(std::memcmp(&stArea, &c.stArea, sizeof stArea), 0);
        const sim::SoapRequest stRequest = last();
        EXPECT_EQ(stRequest.ns, kPlus);
        EXPECT_EQ(stRequest.field("Operation"), c.pszOperation);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/LeftupPoint/@x"), c.fLeftX);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/LeftupPoint/@y"), c.fLeftY);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/RightDownPoint/@x"), c.fRightX);
        EXPECT_FLOAT_EQ(number(stRequest, "Verctors/RightDownPoint/@y"), c.fRightY);
    }
    sent();
    // In turn: a coordinate above 15000, one below 0, a width of only 30 and a height of only 49.
    const tagTAVRINPtzOperateAreaInfo astRefused[] = {
        {0, 0, 15001, 100}, {-1, 0, 100, 100}, {100, 100, 130, 2000}, {100, 100, 2000, 149}};
    for (tagTAVRINPtzOperateAreaInfo stArea : astRefused) {
        SCOPED_TRACE(stArea.iEndPointX);
        expectRefused(TAVRIN_PTZSelZoomIn_Other(m_pvHandle, 1, &stArea), TAVRIN_E_INVALID_PARAM);
    }
    // A width of 0 passes although a width of 30 is refused: the lower limit on a side does not
    // apply to a side of length 0.
    tagTAVRINPtzOperateAreaInfo stFlat = {100, 100, 100, 2000};
    EXPECT_EQ(TAVRIN_PTZSelZoomIn_Other(m_pvHandle, 1, &stFlat), TAVRIN_TRUE);
}

TEST_F(PtzApiTest, ATrackLivesFromCreationToDeletion)
{
    // The functions for tracks ask for the maximum first, and a maximum above 0 lets them go on.
    m_oDevice.setReply("GetTrackOptions",
                       plusReply("GetTrackOptions", "<tpl:Options><tplt:MaximumNumberOfPTZTracks>4"
                                                    "</tplt:MaximumNumberOfPTZTracks><tplt:AutoStart>false"
                                                    "</tplt:AutoStart></tpl:Options>"));
    m_oDevice.setReply("CreateTrack", plusReply("CreateTrack", "<tpl:TrackToken>Track_0001</tpl:TrackToken>"));
    m_oDevice.setReply("GetTracks", plusReply("GetTracks", "<tpl:Track token=\"Track_0\"/>"));
    for (const char* pszOperation : {"OperateTrackRecord", "OperateTrack", "DeleteTrack"})
        m_oDevice.setReply(pszOperation, plusReply(pszOperation));

    // The name is an output when a track is created: the text given is replaced by the device's
    // token. The later commands read it as an input.
    char szName[64] = "ignored";
    ASSERT_EQ(TAVRIN_PTZTrackCruise(m_pvHandle, 1, TAVRIN_PTZ_TRACK_CREATE, szName), TAVRIN_TRUE);
    EXPECT_STREQ(szName, "Track_0"); // seven characters at most
    EXPECT_EQ(sent(), (std::vector<std::string>{"GetTrackOptions", "CreateTrack"}));
    struct {
        int iCommand;
        const char* pszOperation;
        const char* pszText;
    } const astCases[] = {
        {TAVRIN_PTZ_TRACK_RECORD_START, "OperateTrackRecord", "Start"},
        {TAVRIN_PTZ_TRACK_RECORD_STOP, "OperateTrackRecord", "Stop"},
        {TAVRIN_PTZ_TRACK_RUN, "OperateTrack", "Start"},
        {TAVRIN_PTZ_TRACK_RUN_STOP, "OperateTrack", "Stop"},
        {TAVRIN_PTZ_TRACK_DELETE, "DeleteTrack", ""},
    };
    // The commands send the name as it was shortened, "Track_0", not the "Track_0001" that the
    // device returned. The deletion stands last because it ends the track's life.
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.iCommand);
        ASSERT_EQ(TAVRIN_PTZTrackCruise(m_pvHandle, 1, c.iCommand, szName), TAVRIN_TRUE);
        const sim::SoapRequest stRequest = last();
        EXPECT_EQ(stRequest.operation, c.pszOperation);
        EXPECT_EQ(stRequest.field("TrackToken"), "Track_0");
        EXPECT_EQ(stRequest.field("Operation"), c.pszText);
    }
    tagTAVRINPtzTrackinfo stTracks{};
    ASSERT_EQ(TAVRIN_PTZGetTrackCruise(m_pvHandle, 1, &stTracks), TAVRIN_TRUE);
    EXPECT_EQ(stTracks.iTrackNum, 1);
    EXPECT_STREQ(stTracks.aszTrackName[0], "Track_0");
    // The count was kept: the options were asked once.
    std::size_t uiAsked = 0;
    for (const std::string& strOperation : sent())
        uiAsked += strOperation == "GetTrackOptions";
    // The log has not been emptied since the creation, so it spans the five commands and the
    // listing; none of them asked for the options again.
    EXPECT_EQ(uiAsked, 0U);
    // The code 0x1007 is none of the track commands.
    expectRefused(TAVRIN_PTZTrackCruise(m_pvHandle, 1, 0x1007, szName), TAVRIN_E_INVALID_PARAM);
}

TEST_F(PtzApiTest, AChannelWithoutTracksRefusesThem)
{
    m_oDevice.setReply("GetTrackOptions",
                       plusReply("GetTrackOptions", "<tpl:Options><tplt:MaximumNumberOfPTZTracks>0"
                                                    "</tplt:MaximumNumberOfPTZTracks><tplt:AutoStart>false"
                                                    "</tplt:AutoStart></tpl:Options>"));
    char szName[64] = "Track_0";
    // The name is filled in, so the refusal comes from the maximum of 0 and not from the argument.
    EXPECT_EQ(TAVRIN_PTZTrackCruise(m_pvHandle, 1, TAVRIN_PTZ_TRACK_RUN, szName), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FUNCTION_UNAVAILABLE);
    EXPECT_EQ(sent(), std::vector<std::string>{"GetTrackOptions"});
    // A command asks once; the list asks again.
    expectRefused(TAVRIN_PTZTrackCruise(m_pvHandle, 1, TAVRIN_PTZ_TRACK_RUN, szName), TAVRIN_E_FUNCTION_UNAVAILABLE);
    tagTAVRINPtzTrackinfo stTracks{};
    // A kept count of 0 does not settle the matter for the list, which asks the device once more
    // before it refuses.
    EXPECT_EQ(TAVRIN_PTZGetTrackCruise(m_pvHandle, 1, &stTracks), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FUNCTION_UNAVAILABLE);
    EXPECT_EQ(sent(), std::vector<std::string>{"GetTrackOptions"});
}

TEST_F(PtzApiTest, RefusedAndUnansweredRequestsGiveTheirCodes)
{
    // The canned fault replaces the simulator's own answer, and its subcode is turned into the
    // last error.
    m_oDevice.setReply("ContinuousMove", sim::fault("env:Sender", {"ter:NotAuthorized"}, "Sender not authorized"));
    EXPECT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_LEFT_UP, 3), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_AUTHORIZED);

    // The two functions that do nothing leave the last error alone.
    EXPECT_EQ(TAVRIN_PTZTrack(nullptr, 1), -1);
    // Both return -1, not TAVRIN_FALSE. The null handle of the first call sets no error either, so
    // the code of the refused move must still be there.
    EXPECT_EQ(TAVRIN_PTZTrack_Other(m_pvHandle, 1, 1), -1);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_AUTHORIZED);
}

// Runs without the fixture, because the device has to disappear while the login is still in use.
TEST(PtzApi, AClosedPortGives19)
{
    ASSERT_EQ(TAVRIN_Init(), 1);
    // Declared outside the block so that the handle outlives the device.
    void* pvHandle = nullptr;
    {
        sim::OnvifDevice oDevice;
        ASSERT_TRUE(oDevice.running());
        tagTAVRINDeviceInfo stInfo{};
        pvHandle = logInTo(oDevice, &stInfo);
        ASSERT_NE(pvHandle, nullptr);
    }
    // The device was destroyed at the end of the block, so nothing listens on its port any more.
    // The handle is still valid, and the failure is one of transport, not of an unknown user.
    EXPECT_EQ(TAVRIN_PTZControl_Other(pvHandle, 1, TAVRIN_PTZ_STOP_ALL, 0), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    // The login has to be ended and the library cleaned up although the device can no longer
    // answer.
    TAVRIN_Logout(pvHandle);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

// The same tests' base on a camera without a PTZ service.
class PtzAbsentTest : public PtzApiTest {
protected:
    PtzAbsentTest() : PtzApiTest(cameraWithPtz(false)) {}
};

TEST_F(PtzApiTest, TheChannelListAsksWhetherEachChannelHasPTZ)
{
    tagTAVRINVideoChlDetailInfo astChannels[4] = {};
    // The count goes in as the room in the array and comes back as the number of channels filled
    // in, here 1.
    std::int32_t iCount = 4;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(m_pvHandle, &iCount, astChannels), TAVRIN_TRUE);
    ASSERT_EQ(iCount, 1);
    EXPECT_EQ(astChannels[0].bPtzSupported, 1);
    // The question need not be the last request of the listing, so it is looked up by its name.
    EXPECT_EQ(request("GetConfigurationOptions").field("ConfigurationToken"), "PTZConfig_1");
}

TEST_F(PtzAbsentTest, TheChannelListHasNoPTZ)
{
    tagTAVRINVideoChlDetailInfo astChannels[4] = {};
    std::int32_t iCount = 4;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(m_pvHandle, &iCount, astChannels), TAVRIN_TRUE);
    EXPECT_EQ(astChannels[0].bPtzSupported, 0);
}

TEST_F(PtzAbsentTest, ADeviceWithoutPTZServiceSendsNothing)
{
    // The arguments of these three calls are well formed, so the code is due to the missing
    // service. It is known from the login, and no request is needed to find out.
    expectRefused(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_LEFT_UP, 3), TAVRIN_E_NOT_SUPPORTED);
    tagTAVRINPTZAbsoluteMove stMove = {0, 0, 0};
    expectRefused(TAVRIN_PTZAbsoluteMove(m_pvHandle, 1, &stMove), TAVRIN_E_NOT_SUPPORTED);
    char szName[] = "gate";
    expectRefused(TAVRIN_PTZPreset_Other(m_pvHandle, 1, TAVRIN_PTZ_PRESET_SET, szName, 7), TAVRIN_E_NOT_SUPPORTED);
}

} // namespace
