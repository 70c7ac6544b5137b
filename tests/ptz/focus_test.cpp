// Focus moves and stops through the PTZ control codes, which go to the imaging service on the channel's video
// source rather than to the PTZ service.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "simulator/onvif_device.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Each test starts a simulated camera, logs in to it through the exported functions and sends
// focus codes through TAVRIN_PTZControl_Other. It then compares the last request that arrived, or
// the last error, with what is expected. The tests call login themselves, not SetUp, so that a
// test can change the configuration first. login ends by emptying the request log, so what is read
// later comes from the test's own calls.
class FocusTest : public ::testing::Test {
protected:
    void login(sim::OnvifConfig config = sim::OnvifConfig())
    {
        m_pDevice = std::make_unique<sim::OnvifDevice>(std::move(config));
        ASSERT_TRUE(m_pDevice->running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        m_pvHandle = logInTo(*m_pDevice, &stInfo);
        ASSERT_NE(m_pvHandle, nullptr);
        m_pDevice->clearRequests();
    }
    void TearDown() override
    {
        // The handle is still null when login stopped at an assertion; the cleanup runs even then.
        if (m_pvHandle)
            TAVRIN_Logout(m_pvHandle);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    sim::SoapRequest last() const
    {
        const std::vector<sim::SoapRequest> vecRequests = m_pDevice->requests();
        // back() on an empty vector is undefined, so an empty log records a failure and yields a
        // default request.
        if (vecRequests.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return sim::SoapRequest();
        }
        EXPECT_TRUE(vecRequests.back().authorized);
        return vecRequests.back();
    }

    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    void* m_pvHandle = nullptr;
};

TEST_F(FocusTest, FocusMovesAtPlusOrMinusTheSpeedOverNineAndStopsOnEachStopCode)
{
    login();
    const struct {
        int iCommand;
        int iSpeed;
        float fExpected;
    } astMoves[] = {
        {TAVRIN_PTZ_FOCUS_FAR, 3, 3.0F / 9.0F}, {TAVRIN_PTZ_FOCUS_NEAR, 9, -1.0F}, {TAVRIN_PTZ_FOCUS_FAR, 18, 2.0F}};
    for (const auto& stMove : astMoves) {
        SCOPED_TRACE(stMove.iCommand);
        ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, stMove.iCommand, stMove.iSpeed), TAVRIN_TRUE);
        const sim::SoapRequest stRequest = last();
        EXPECT_EQ(stRequest.operation, "Move");
        EXPECT_EQ(stRequest.field("VideoSourceToken"), "VideoSource_1");
        EXPECT_FALSE(stRequest.has("Focus/Absolute"));
        EXPECT_FALSE(stRequest.has("Focus/Relative"));
        // The speed is divided by nine and not limited: far at 3 gives 0.333, near at 9 gives -1,
        // far at 18 gives 2.
        EXPECT_NEAR(std::stof(stRequest.field("Focus/Continuous/Speed")), stMove.fExpected, 1e-6);
        EXPECT_TRUE(m_pDevice->imaging().focusMoving);
    }
    for (int iStop : {TAVRIN_PTZ_FOCUS_NEAR_STOP, TAVRIN_PTZ_FOCUS_FAR_STOP, TAVRIN_PTZ_FOCUS_STOP}) {
        SCOPED_TRACE(iStop);
        // A move comes before each stop code, so focusMoving has to fall from true to false every
        // time.
        ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_FOCUS_FAR, 1), TAVRIN_TRUE);
        ASSERT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, iStop, 0), TAVRIN_TRUE);
        EXPECT_EQ(last().operation, "Stop");
        EXPECT_EQ(last().action, "http://www.onvif.org/ver20/imaging/wsdl/FocusStop");
        EXPECT_FALSE(m_pDevice->imaging().focusMoving);
    }
}

TEST_F(FocusTest, ADeviceWithoutImagingOrAnUnknownChannelSendsNothing)
{
    sim::OnvifConfig config;
    config.imaging = false;
    login(config);
    EXPECT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_FOCUS_NEAR, 5), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_FOCUS_STOP, 0), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_SUPPORTED);
    // Channel 4 is reported as a bad parameter even though this device has no imaging, so the
    // channel's error comes before the missing service's.
    EXPECT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 4, TAVRIN_PTZ_FOCUS_FAR, 5), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pDevice->requests().empty());
}

TEST_F(FocusTest, AFaultOfTheMoveIsPassedOn)
{
    login();
    // This replaces the simulator's own answer to Move; the fault's subcode decides the last
    // error.
    m_pDevice->setReply("Move", sim::fault("env:Sender", {"ter:NotAuthorized"}, "Sender not authorized"));
    EXPECT_EQ(TAVRIN_PTZControl_Other(m_pvHandle, 1, TAVRIN_PTZ_FOCUS_NEAR, 5), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_AUTHORIZED);
}

} // namespace
