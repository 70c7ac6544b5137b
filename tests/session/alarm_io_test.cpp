// Alarm inputs and outputs through their find lists and configuration codes, against the simulated devices.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device_fixture.h"

using namespace session_test;

namespace {

class AlarmIoTest : public SimulatedDevice {
protected:
    void expectOutputs(Identity stIdentity, const std::vector<int>& vecChannels);
};

sim::RelayOutput relay(const std::string& strToken, long long llDelayMs, const std::string& strIdleState)
{
    sim::RelayOutput stRelay;
    stRelay.token = strToken;
    stRelay.delayMs = llDelayMs;
    stRelay.idleState = strIdleState;
    return stRelay;
}

TEST_F(AlarmIoTest, TheInputListGivesItsRecordsThenTheEndAndIsGoneAfterLogout)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    void* pvFind = TAVRIN_FindAlarmInputList(handle());
    ASSERT_NE(pvFind, nullptr);
    tagTAVRINAlarmInputInfo stInput{};
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(TAVRIN_FindNextAlarmInputInfo(pvFind, &stInput), TAVRIN_TRUE);
        EXPECT_STREQ(stInput.szToken, ("AlarmIn_" + std::to_string(i)).c_str());
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TAVRIN_FindNextAlarmInputInfo(pvFind, &stInput), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    }
    EXPECT_TRUE(m_oLog.has("TAVRIN_FindNextAlarmInputInfo. Find end, list size : 0"));

    ASSERT_TRUE(CSingleObjectDEV::current()->removeDevice(handle()));
    EXPECT_EQ(TAVRIN_FindNextAlarmInputInfo(pvFind, &stInput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_FindCloseAlarmInputList(pvFind), TAVRIN_TRUE);
}

TEST_F(AlarmIoTest, ADeviceWithoutInputsGivesAnEmptyList)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.model.digitalInputs.clear();
    start(stConfig, kCamera);
    void* pvFind = TAVRIN_FindAlarmInputList(handle());
    ASSERT_NE(pvFind, nullptr);
    tagTAVRINAlarmInputInfo stInput{};
    EXPECT_EQ(TAVRIN_FindNextAlarmInputInfo(pvFind, &stInput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindCloseAlarmInputList(pvFind), TAVRIN_TRUE);
}

// The same three relays on a device of the identity given: their states, delays and channels.
void AlarmIoTest::expectOutputs(Identity stIdentity, const std::vector<int>& vecChannels)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Recorder);
    stConfig.model.relays = {relay("AlarmOutput_D3_1", 1500, "closed"), relay("AlarmOutput_4", 0, "open"),
                             relay("Relay", 999, "open")};
    start(stConfig, stIdentity);
    void* pvFind = TAVRIN_FindAlarmOutputList(handle());
    ASSERT_NE(pvFind, nullptr);
    const struct {
        const char* pszToken;
        int iIdleState;
        int iDelayTime;
    } astExpected[] = {{"AlarmOutput_D3_1", 2, 1}, {"AlarmOutput_4", 1, 5}, {"Relay", 1, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        tagTAVRINAlarmOutputInfo stOutput;
        std::memset(&stOutput, 0x5a, sizeof stOutput);
        ASSERT_EQ(TAVRIN_FindNextAlarmOutputInfo(pvFind, &stOutput), TAVRIN_TRUE);
        EXPECT_STREQ(stOutput.szToken, astExpected[i].pszToken);
        EXPECT_EQ(stOutput.iIdleState, astExpected[i].iIdleState);
        EXPECT_EQ(stOutput.iDelayTime, astExpected[i].iDelayTime);
        EXPECT_EQ(stOutput.iChannelID, vecChannels[i]);
    }
    EXPECT_EQ(TAVRIN_FindCloseAlarmOutputList(pvFind), TAVRIN_TRUE);
}

TEST_F(AlarmIoTest, TheOutputListReadsStatesDelaysAndARecordersChannels)
{
    expectOutputs(kRecorder, {3, 0, 0});
}

TEST_F(AlarmIoTest, ACamerasOutputsNameNoChannel)
{
    expectOutputs(kCamera, {0, 0, 0});
}

TEST_F(AlarmIoTest, ADeviceWithoutOutputsGivesNoOutputList)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.model.relays.clear();
    start(stConfig, kCamera);
    EXPECT_EQ(TAVRIN_FindAlarmOutputList(handle()), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
}

TEST_F(AlarmIoTest, AnOutputIsWrittenAndSwitched)
{
    start(sim::DeviceKind::Camera, kCamera);
    tagTAVRINAlarmOutputInfo stOutput{};
    std::strcpy(stOutput.szToken, "AlarmOut_1");
    stOutput.iIdleState = 3;
    stOutput.iDelayTime = 10;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_ALARM_OUTPUTCFG, &stOutput, sizeof stOutput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pOnvif->requests().empty());

    stOutput.iIdleState = 1;
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_ALARM_OUTPUTCFG, &stOutput, sizeof stOutput), TAVRIN_TRUE);
    const sim::SoapRequest stSet = m_pOnvif->requests().back();
    EXPECT_EQ(stSet.operation, "SetRelayOutputSettings");
    EXPECT_EQ(stSet.field("RelayOutputToken"), "AlarmOut_1");
    EXPECT_EQ(stSet.field("Properties/Mode"), "Bistable");
    EXPECT_EQ(stSet.field("Properties/IdleState"), "open");
    EXPECT_EQ(m_pOnvif->relays().front().delayMs, 10000);

    tagTAVRINTriggerAlarmOutput stTrigger{};
    std::strcpy(stTrigger.szToken, "AlarmOut_1");
    stTrigger.iState = 0;
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_TRIGGER_ALARM_OUTPUT, &stTrigger, sizeof stTrigger), TAVRIN_TRUE);
    EXPECT_EQ(m_pOnvif->relays().front().logicalState, "active");
}

TEST_F(AlarmIoTest, TheConfigurationCodesReadTheDevicesOwnInputsAndOutputs)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    tagTAVRINAlarmOutputList stOutputs{};
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_ALARM_OUTPUTCFG, &stOutputs, sizeof stOutputs, &uiReturned),
              TAVRIN_TRUE);
    ASSERT_EQ(stOutputs.dwSize, 3U);
    EXPECT_STREQ(stOutputs.astAlarmOutput[1].szToken, "AlarmOutput_D1_1");
    EXPECT_EQ(stOutputs.astAlarmOutput[1].iChannelID, 1);
    EXPECT_EQ(stOutputs.astAlarmOutput[2].iChannelID, 2);

    tagTAVRINAlarmInputInfoList stInputs{};
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_ALARM_INPUTCFG, &stInputs, sizeof stInputs, &uiReturned),
              TAVRIN_TRUE);
    ASSERT_EQ(stInputs.dwSize, 4U);
    EXPECT_STREQ(stInputs.astAlarmInput[3].szToken, "AlarmIn_4");

    // A channel that the table does not hold is refused before anything is sent.
    m_pOnvif->clearRequests();
    EXPECT_EQ(TAVRIN_GetDevConfig(handle(), 9, TAVRIN_GET_ALARM_INPUTCFG, &stInputs, sizeof stInputs, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

TEST_F(AlarmIoTest, ALongListOfInputsIsCutToSixtyFour)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.model.digitalInputs.clear();
    for (int i = 1; i <= 70; ++i)
        stConfig.model.digitalInputs.push_back("In_" + std::to_string(i));
    start(stConfig, kCamera);
    tagTAVRINAlarmInputInfoList stInputs{};
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_ALARM_INPUTCFG, &stInputs, sizeof stInputs, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(stInputs.dwSize, 64U);
    EXPECT_STREQ(stInputs.astAlarmInput[63].szToken, "In_64");
}

} // namespace
