// Alarm inputs and outputs through their find lists and configuration codes, against the simulated devices.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/frame.h"
#include "device_fixture.h"
#include "simulator/hyla_device.h"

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

TEST_F(AlarmIoTest, ARefusedOutputWriteOrSwitchFailsWithTheFaultsCode)
{
    start(sim::DeviceKind::Camera, kCamera);
    m_pOnvif->setReply("SetRelayOutputSettings", sim::fault("env:Sender", {"ter:NotAuthorized"}));
    m_pOnvif->setReply("SetRelayOutputState", sim::fault("env:Sender", {"ter:NotAuthorized"}));
    tagTAVRINAlarmOutputInfo stOutput{};
    std::strcpy(stOutput.szToken, "AlarmOut_1");
    stOutput.iIdleState = 2;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_ALARM_OUTPUTCFG, &stOutput, sizeof stOutput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 34);
    tagTAVRINTriggerAlarmOutput stTrigger{};
    std::strcpy(stTrigger.szToken, "AlarmOut_1");
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_TRIGGER_ALARM_OUTPUT, &stTrigger, sizeof stTrigger),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 34);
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

// Output switches over HYLA: their alarm states through code 154 and the manual action through code 155.
class OutputSwitchTest : public SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Recorder, kRecorder); }

    int32_t read(int32_t iChannel, tagTAVRINOutputSwitchesAlarmStatusList& stList)
    {
        uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(handle(), iChannel, TAVRIN_GET_MANUAL_ALARM_CFG, &stList, sizeof stList,
                                   &uiReturned);
    }
    std::vector<sim::Request> puts() const
    {
        std::vector<sim::Request> vecPuts;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            if (stRequest.method == "PUT")
                vecPuts.push_back(stRequest);
        return vecPuts;
    }
};

TEST_F(OutputSwitchTest, ChannelZeroGivesEverySwitchAndAChannelOnlyItsOwn)
{
    // The simulated switches: IDs 1, 101, 102 and 201, reported in states 1, 0, 1 and 0.
    tagTAVRINOutputSwitchesAlarmStatusList stAll;
    std::memset(&stAll, 0x5a, sizeof stAll);
    ASSERT_EQ(read(0, stAll), TAVRIN_TRUE);
    ASSERT_EQ(stAll.dwSize, 4U);
    const tagTAVRINOutputSwitchAlarmStatus astExpected[] = {{1, 0, 0}, {101, 1, 1}, {102, 1, 0}, {201, 2, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(stAll.astAlarmStatus[i].dwOutputID, astExpected[i].dwOutputID);
        EXPECT_EQ(stAll.astAlarmStatus[i].dwChannelID, astExpected[i].dwChannelID);
        EXPECT_EQ(stAll.astAlarmStatus[i].enAlarmStatus, astExpected[i].enAlarmStatus);
    }
    EXPECT_EQ(stAll.astAlarmStatus[4].dwOutputID, 0) << "the whole record is copied, zeros beyond the list too";
    EXPECT_EQ(stAll.byRes[127], 0);

    tagTAVRINOutputSwitchesAlarmStatusList stOne;
    std::memset(&stOne, 0x5a, sizeof stOne);
    ASSERT_EQ(read(1, stOne), TAVRIN_TRUE);
    ASSERT_EQ(stOne.dwSize, 2U);
    EXPECT_EQ(stOne.astAlarmStatus[0].dwOutputID, 101);
    EXPECT_EQ(stOne.astAlarmStatus[1].dwOutputID, 102);
    EXPECT_EQ(stOne.astAlarmStatus[2].dwOutputID, 0x5a5a5a5a) << "entries after the channel's stay";

    EXPECT_EQ(read(3, stOne), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_TRUE(m_oLog.has(ns_OstrelDEV::textf(
        "Get Channel manual alarm status cfgs fail,not find, retcode : 0, IP : %s, userID : %p dwChannelID : 3",
        device().getAddr().c_str(), handle())));
    EXPECT_EQ(stOne.dwSize, 2U) << "left as it was";
}

TEST_F(OutputSwitchTest, RepliesWithoutUsableListsFailAndLongOnesAreCut)
{
    tagTAVRINOutputSwitchesAlarmStatusList stList{};
    const struct {
        nlohmann::json jData;
        int iCode;
    } astCases[] = {{nlohmann::json::object(), TAVRIN_E_FAILED},
                    {{{"AlarmStatusList", nlohmann::json::array()}}, TAVRIN_E_NO_RESULT}};
    for (const auto& c : astCases) {
        m_pHyla->setData("IO/OutputSwitches/AlarmStatus", c.jData);
        EXPECT_EQ(read(0, stList), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), c.iCode);
        EXPECT_EQ(stList.dwSize, 0U);
    }

    nlohmann::json jLong = nlohmann::json::array();
    for (int i = 1; i <= 70; ++i)
        jLong.push_back({{"ID", i}, {"AlarmStatus", 1}});
    m_pHyla->setData("IO/OutputSwitches/AlarmStatus", {{"AlarmStatusList", jLong}});
    ASSERT_EQ(read(0, stList), TAVRIN_TRUE);
    EXPECT_EQ(stList.dwSize, 64U);
    EXPECT_EQ(stList.astAlarmStatus[63].dwOutputID, 64);
}

TEST_F(OutputSwitchTest, TheManualActionSendsTheListedIDs)
{
    tagTAVRINOutputSwitchesManualAlarmInfo stInfo{};
    stInfo.iNum = 2;
    stInfo.aiIDs[0] = 1;
    stInfo.aiIDs[1] = 3;
    stInfo.aiIDs[2] = 7; // beyond the count: not sent
    stInfo.iAlarmAction = 1;
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_MANUAL_ALARM_CFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    stInfo.iNum = 0;
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_MANUAL_ALARM_CFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    const std::vector<sim::Request> vecPuts = puts();
    ASSERT_EQ(vecPuts.size(), 2U);
    EXPECT_EQ(vecPuts[0].path, "/HYLA/V1.0/IO/OutputSwitches/ManualAlarm");
    EXPECT_EQ(vecPuts[0].body, R"({"Num":2,"IDs":[1,3],"AlarmAction":1})");
    EXPECT_EQ(vecPuts[1].body, R"({"Num":0,"IDs":[],"AlarmAction":1})");

    for (int32_t iNum : {-1, 65}) {
        stInfo.iNum = iNum;
        EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_MANUAL_ALARM_CFG, &stInfo, sizeof stInfo), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_EQ(puts().size(), 2U) << "a count outside the array sends nothing";

    m_pHyla->server().setReply("PUT", "/HYLA/V1.0/IO/OutputSwitches/ManualAlarm",
                               sim::hylaReply(nlohmann::json::object(), 60001));
    stInfo.iNum = 1;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_MANUAL_ALARM_CFG, &stInfo, sizeof stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60001) << "the device's verdict";
}

} // namespace
