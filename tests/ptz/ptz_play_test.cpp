// The PTZ functions on a play handle: each acts on the device and channel that the live view was opened on.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Drives the PTZ calls that take a play handle against a simulated recorder and checks the SOAP
// requests that arrive there as well as the return values. The fixture passes the RTSP server's
// port into the device configuration built here, logs in, opens the live view and then empties the
// request log. The tests read that log through a helper that empties it again, so the traffic of
// one call has to be checked before the next call is made. A refused call is judged by its result,
// the last error and an empty log together.
sim::OnvifConfig recorderWithPtz(int iRtspPort)
{
    sim::OnvifConfig config(sim::DeviceKind::Recorder);
    config.ptz = true;
    config.rtspPort = static_cast<std::uint16_t>(iRtspPort);
    return config;
}

// Live view of the third channel of a recorder whose PTZ requests name the channel's main profile.
class PtzPlayTest : public ::testing::Test {
protected:
    PtzPlayTest() : m_oDevice(recorderWithPtz(m_oRtsp.port()))
    {
        // The mounted path carries the same name, Profile_3_1, that the tests expect as the
        // ProfileToken of the PTZ requests.
        m_oRtsp.mount("/Profile_3_1", sim::RtspServer::launch("h264", "", 10));
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = logInTo(m_oDevice, &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
        tagTAVRINPreviewInfo stPreview{};
        stPreview.dwChannelID = 3;
        stPreview.dwLinkMode = 1;
        stPreview.dwStreamMode = 2;
        m_pvPlay = TAVRIN_RealPlay(m_pvUser, &stPreview, nullptr, nullptr);
        ASSERT_NE(m_pvPlay, nullptr) << TAVRIN_GetLastError();
        // Drops what the login and the live view have sent; otherwise the exact request counts in
        // the tests would include it.
        m_oDevice.clearRequests();
    }
    // The first two tests leave the play handle and the login open, so the cleanup has to succeed
    // with both in place. It runs before the fixture's members are destroyed, while the device and
    // the RTSP server still exist.
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    /** The requests received since the last call, which are then forgotten; each must have been accepted. */
    std::vector<sim::SoapRequest> sent()
    {
        // Held as a copy, so that emptying the log on the next line leaves these requests intact.
        const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
        m_oDevice.clearRequests();
        for (const sim::SoapRequest& stRequest : vecRequests)
            EXPECT_TRUE(stRequest.authorized) << stRequest.operation;
        return vecRequests;
    }

    /** A failed call: false, the code as the last error, and nothing sent. */
    void expectRefused(std::int32_t iResult, int iCode)
    {
        // The call has already run, since its result is an argument. No other SDK call may come
        // between it and the last-error check below, or the code read there could belong to that
        // other call.
        EXPECT_EQ(iResult, TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), iCode);
        EXPECT_TRUE(sent().empty());
    }

    // Must stay declared above m_oDevice: members are constructed in declaration order, and the
    // device's configuration asks this server for its port.
    sim::RtspServer m_oRtsp;
    sim::OnvifDevice m_oDevice;
    void* m_pvUser = nullptr;
    void* m_pvPlay = nullptr;
};

// Runs a table of calls on one play handle. The lambdas capture nothing, so they convert to one
// plain function pointer type, and each ignores the arguments it has no use for.
TEST_F(PtzPlayTest, EachFormReachesTheChannelOfThePlayHandle)
{
    char szName[] = "gate";
    tagTAVRINCruiseInfo stCruise{};
    std::strcpy(stCruise.szCruiseName, "round");
    stCruise.iPointNum = 1;
    stCruise.astCruisePoint[0] = {7, 500, 0, 0};
    struct {
        const char* pszWhat;
        std::int32_t (*pfnCall)(void* pvPlay, char* pszName, tagTAVRINCruiseInfo* pstCruise);
        std::vector<std::string> vecOperations;
    } const astCases[] = {
        {"move",
         [](void* pv, char*, tagTAVRINCruiseInfo*) { return TAVRIN_PTZControl(pv, TAVRIN_PTZ_LEFT_UP, 9); },
         {"ContinuousMove"}},
        {"stop",
         [](void* pv, char*, tagTAVRINCruiseInfo*) { return TAVRIN_PTZControl(pv, TAVRIN_PTZ_STOP_ALL, 0); },
         {"Stop"}},
        {"preset",
         [](void* pv, char* psz, tagTAVRINCruiseInfo*) { return TAVRIN_PTZPreset(pv, TAVRIN_PTZ_PRESET_SET, psz, 7); },
         {"GetPresets", "SetPreset"}}, // the channel's presets are read at the first use
        {"home",
         [](void* pv, char*, tagTAVRINCruiseInfo*) { return TAVRIN_PTZHomePosition(pv, TAVRIN_PTZ_HOME_GOTO); },
         {"GotoHomePosition"}},
        {"cruise",
         [](void* pv, char*, tagTAVRINCruiseInfo* pst) { return TAVRIN_PTZCruise(pv, TAVRIN_PTZ_CRUISE_CREATE, pst); },
         {"CreatePresetTour", "ModifyPresetTour"}},
    };
    for (const auto& c : astCases) {
        SCOPED_TRACE(c.pszWhat);
        ASSERT_EQ(c.pfnCall(m_pvPlay, szName, &stCruise), TAVRIN_TRUE) << TAVRIN_GetLastError();
        const std::vector<sim::SoapRequest> vecRequests = sent();
        // Equal sizes are asserted first because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(vecRequests.size(), c.vecOperations.size());
        for (std::size_t i = 0; i < vecRequests.size(); ++i) {
            EXPECT_EQ(vecRequests[i].operation, c.vecOperations[i]);
            EXPECT_EQ(vecRequests[i].field("ProfileToken"), "Profile_3_1");
        }
        // Only the move row carries a velocity, and std::stof throws on a text without a number,
        // so the other rows must not get here. Left-up at speed 9 arrives as full deflection on
        // both axes: x is -1 and y is +1.
        if (c.vecOperations[0] == "ContinuousMove") {
            EXPECT_EQ(std::stof(vecRequests[0].field("Velocity/PanTilt/@x")), -1.0F);
            EXPECT_EQ(std::stof(vecRequests[0].field("Velocity/PanTilt/@y")), 1.0F);
        }
    }
    // The preset row really stored its preset in the device's state, and the rows after it added
    // no other.
    ASSERT_EQ(m_oDevice.ptz().presets.size(), 1U);

    // What the device form refuses, the play-handle form refuses before any request.
    expectRefused(TAVRIN_PTZControl(m_pvPlay, 0x0401, 3), TAVRIN_E_INVALID_PARAM);
    // Setting a preset needs a name. Going to one does not: the last test passes a null name with
    // the goto command and gets as far as the handle check.
    expectRefused(TAVRIN_PTZPreset(m_pvPlay, TAVRIN_PTZ_PRESET_SET, nullptr, 7), TAVRIN_E_INVALID_PARAM);
    expectRefused(TAVRIN_PTZHomePosition(m_pvPlay, 2), TAVRIN_E_INVALID_PARAM);
    // A null cruise record is refused as an argument, while a zeroed one, as in the last test,
    // passes on to the handle check.
    expectRefused(TAVRIN_PTZCruise(m_pvPlay, TAVRIN_PTZ_CRUISE_START, nullptr), TAVRIN_E_INVALID_PARAM);
}

// The conversion moves the origin to the picture's centre at 5000 and turns the y axis upwards: x
// becomes x - 5000 and y becomes 5000 - y. The corner 2000,3000 thus becomes -3000,2000, and
// 8000,7000 becomes 3000,-2000.
TEST_F(PtzPlayTest, AreaZoomSendsTheCentredAreaAndLeavesItInTheRecord)
{
    sim::SoapReply stReply;
    stReply.body = sim::plusEnvelope("<tpl:OperatePtzAreaResponse/>");
    m_oDevice.setReply("OperatePtzArea", stReply);
    tagTAVRINPtzOperateAreaInfo stArea = {2000, 3000, 8000, 7000};
    ASSERT_EQ(TAVRIN_PTZSelZoomIn(m_pvPlay, &stArea), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const tagTAVRINPtzOperateAreaInfo stCentred = {-3000, 2000, 3000, -2000};
    EXPECT_EQ(std::memcmp(&stArea, &stCentred, sizeof stArea), 0)
        << stArea.iBeginPointX << "," << stArea.iBeginPointY << " " << stArea.iEndPointX << "," << stArea.iEndPointY;
    const std::vector<sim::SoapRequest> vecRequests = sent();
    ASSERT_EQ(vecRequests.size(), 1U);
    const sim::SoapRequest& stRequest = vecRequests[0];
    EXPECT_EQ(stRequest.field("Operation"), "PtzAreaIn");
    EXPECT_EQ(stRequest.field("ProfileToken"), "Profile_3_1");
    // The request holds the centred values divided by 5000, so -3000 is sent as -0.6 and 2000 as
    // 0.4.
    EXPECT_FLOAT_EQ(std::stof(stRequest.field("Verctors/LeftupPoint/@x")), -0.6F);
    EXPECT_FLOAT_EQ(std::stof(stRequest.field("Verctors/LeftupPoint/@y")), 0.4F);
    EXPECT_FLOAT_EQ(std::stof(stRequest.field("Verctors/RightDownPoint/@x")), 0.6F);
    EXPECT_FLOAT_EQ(std::stof(stRequest.field("Verctors/RightDownPoint/@y")), -0.4F);

    // The converted record is no picture area any more, and the device form converts only a copy.
    expectRefused(TAVRIN_PTZSelZoomIn(m_pvPlay, &stArea), TAVRIN_E_INVALID_PARAM);
    const tagTAVRINPtzOperateAreaInfo stDrag = {2000, 3000, 8000, 7000};
    // The first call overwrote the record, so the drag is put back before the device form gets it.
    stArea = stDrag;
    ASSERT_EQ(TAVRIN_PTZSelZoomIn_Other(m_pvUser, 3, &stArea), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(std::memcmp(&stArea, &stDrag, sizeof stArea), 0);
    EXPECT_EQ(sent().size(), 1U);

    // The area is checked before the handle: a line on an unknown handle is still an argument error.
    int iForeign = 0;
    // This area is 1900 high but only 30 wide, and being too narrow one way is enough for a
    // refusal. If the handle were looked up first, the error would be the one for an unknown play
    // handle.
    tagTAVRINPtzOperateAreaInfo stLine = {100, 100, 130, 2000};
    expectRefused(TAVRIN_PTZSelZoomIn(&iForeign, &stLine), TAVRIN_E_INVALID_PARAM);
    tagTAVRINPtzOperateAreaInfo stOutside = {0, 0, 15001, 100};
    expectRefused(TAVRIN_PTZSelZoomIn(m_pvPlay, &stOutside), TAVRIN_E_INVALID_PARAM);
}

TEST_F(PtzPlayTest, AStoppedOrLoggedOutPlayHandleIsUnknown)
{
    ASSERT_EQ(TAVRIN_StopRealPlay(m_pvPlay), TAVRIN_TRUE);
    // A valid area, so that the argument check passes and the handle alone decides the error.
    tagTAVRINPtzOperateAreaInfo stArea = {2500, 2500, 7500, 7500};
    tagTAVRINCruiseInfo stCruise{};
    expectRefused(TAVRIN_PTZControl(m_pvPlay, TAVRIN_PTZ_LEFT_UP, 3), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    expectRefused(TAVRIN_PTZPreset(m_pvPlay, TAVRIN_PTZ_PRESET_GOTO, nullptr, 1), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    expectRefused(TAVRIN_PTZHomePosition(m_pvPlay, TAVRIN_PTZ_HOME_GOTO), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    expectRefused(TAVRIN_PTZCruise(m_pvPlay, TAVRIN_PTZ_CRUISE_START, &stCruise), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    expectRefused(TAVRIN_PTZSelZoomIn(m_pvPlay, &stArea), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
    EXPECT_EQ(stArea.iBeginPointX, 2500) << "a refused call converts nothing";

    // The first handle is already stopped, so a second view is opened to show that a logout by
    // itself also ends a play handle.
    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 3;
    stPreview.dwLinkMode = 1;
    void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stPreview, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_Logout(m_pvUser), TAVRIN_TRUE);
    // Opening the view and logging out may leave requests in the log, and the refusal below
    // expects none.
    m_oDevice.clearRequests();
    expectRefused(TAVRIN_PTZControl(pvPlay, TAVRIN_PTZ_LEFT_UP, 3), TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
}

} // namespace
