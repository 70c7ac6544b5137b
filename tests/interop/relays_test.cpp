// Relay outputs of a camera that has them on its device-I/O service only, as the published standard has them since
// the device service's relay operations were deprecated.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interop/logged_in_camera.h"

namespace {

using RelayTest = LoggedInCamera;

TEST_F(RelayTest, RelaysAreCountedReadAndWrittenOnTheDeviceIOService)
{
    EXPECT_EQ(m_stInfo.wAlarmOutPortNum, 1);

    tagTAVRINAlarmOutputList stList;
    std::memset(&stList, 0, sizeof stList);
    std::uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(m_pvHandle, 0, TAVRIN_GET_ALARM_OUTPUTCFG, &stList, sizeof stList, &uiReturned),
              TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    ASSERT_EQ(stList.dwSize, 1U);
    EXPECT_STREQ(stList.astAlarmOutput[0].szToken, "RelayOutputToken");
    EXPECT_EQ(stList.astAlarmOutput[0].iIdleState, 1);
    EXPECT_EQ(stList.astAlarmOutput[0].iDelayTime, 5);

    void* pvFind = TAVRIN_FindAlarmOutputList(m_pvHandle);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINAlarmOutputInfo stFound{};
    EXPECT_EQ(TAVRIN_FindNextAlarmOutputInfo(pvFind, &stFound), TAVRIN_TRUE);
    EXPECT_STREQ(stFound.szToken, "RelayOutputToken");
    TAVRIN_FindCloseAlarmOutputList(pvFind);

    tagTAVRINAlarmOutputInfo stSettings = stList.astAlarmOutput[0];
    stSettings.iIdleState = 2;
    stSettings.iDelayTime = 9;
    ASSERT_EQ(TAVRIN_SetDevConfig(m_pvHandle, 0, TAVRIN_SET_ALARM_OUTPUTCFG, &stSettings, sizeof stSettings),
              TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDevice.relays().front().idleState, "closed");
    EXPECT_EQ(m_oDevice.relays().front().delayMs, 9000);

    for (const int iState : {0, 1}) {
        tagTAVRINTriggerAlarmOutput stTrigger{};
        std::strcpy(stTrigger.szToken, "RelayOutputToken");
        stTrigger.iState = iState;
        ASSERT_EQ(TAVRIN_SetDevConfig(m_pvHandle, 0, TAVRIN_TRIGGER_ALARM_OUTPUT, &stTrigger, sizeof stTrigger),
                  TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        EXPECT_EQ(m_oDevice.relays().front().logicalState, iState == 0 ? "active" : "inactive");
    }

    // A relay that the device does not have is its refusal, on either service.
    tagTAVRINTriggerAlarmOutput stUnknown{};
    std::strcpy(stUnknown.szToken, "NoSuchRelay");
    EXPECT_EQ(TAVRIN_SetDevConfig(m_pvHandle, 0, TAVRIN_TRIGGER_ALARM_OUTPUT, &stUnknown, sizeof stUnknown),
              TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
}

} // namespace
