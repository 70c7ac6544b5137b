// Presets and absolute moves on a camera that names its presets itself and honours the speed of a move.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interop/logged_in_camera.h"

namespace {

sim::PtzPreset preset(const char* pszToken, const char* pszName, float fPan)
{
    return sim::PtzPreset{pszToken, pszName, fPan, 0, 0};
}

/** A standard camera that holds the presets that other clients made. */
sim::OnvifConfig withPresets(std::vector<sim::PtzPreset> vecPresets)
{
    sim::OnvifConfig config(sim::DeviceKind::StandardCamera);
    config.model.ptz.nextPreset = static_cast<int>(vecPresets.size()) + 1;
    config.model.ptz.presets = std::move(vecPresets);
    return config;
}

class StandardPtzTest : public LoggedInCamera {
protected:
    explicit StandardPtzTest(sim::OnvifConfig config = sim::OnvifConfig(sim::DeviceKind::StandardCamera))
        : LoggedInCamera(std::move(config))
    {
    }

    int32_t presetCommand(int32_t iCommand, const char* pszName, int32_t iNumber)
    {
        std::string strName = pszName ? pszName : "";
        return TAVRIN_PTZPreset_Other(m_pvHandle, 1, iCommand, pszName ? &strName[0] : nullptr, iNumber);
    }

    /** The presets as the library lists them: number and name, in the device's order. */
    std::vector<std::pair<int, std::string>> listed()
    {
        const tagstTAVRINPtzAllPresets stPresets = readConfig<tagstTAVRINPtzAllPresets>(1, TAVRIN_GET_PTZPRESETS);
        std::vector<std::pair<int, std::string>> vecListed;
        for (std::int32_t i = 0; i < stPresets.dwPresetNum; ++i)
            vecListed.emplace_back(stPresets.astPreset[i].dwPresetID, stPresets.astPreset[i].szPresetName);
        return vecListed;
    }

    void moveTo(float fPan)
    {
        tagTAVRINPTZAbsoluteMove stMove = {fPan, 0, 0};
        ASSERT_EQ(TAVRIN_PTZAbsoluteMove(m_pvHandle, 1, &stMove), TAVRIN_TRUE) << TAVRIN_GetLastError();
    }
};

TEST_F(StandardPtzTest, PresetsAreNamedByTheDeviceAndKeptByNumber)
{
    moveTo(0.5F);
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "gate", 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    moveTo(-0.5F);
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "yard", 7), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const sim::PtzState stMade = m_oDevice.ptz();
    ASSERT_EQ(stMade.presets.size(), 2U);
    EXPECT_EQ(stMade.presets[0].token, "PresetToken_1");
    EXPECT_EQ(stMade.presets[0].name, "gate");
    EXPECT_EQ(stMade.presets[1].token, "PresetToken_2");

    EXPECT_EQ(listed(), (std::vector<std::pair<int, std::string>>{{3, "gate"}, {7, "yard"}}));

    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_GOTO, nullptr, 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_FLOAT_EQ(m_oDevice.ptz().pan, 0.5F);
    // Setting a number again overwrites its preset rather than making another.
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "gate 2", 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDevice.ptz().presets.size(), 2U);
    EXPECT_EQ(m_oDevice.ptz().presets[0].name, "gate 2");

    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_CLEAR, nullptr, 7), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(m_oDevice.ptz().presets.size(), 1U);
    EXPECT_EQ(m_oDevice.ptz().presets[0].token, "PresetToken_1");
    EXPECT_EQ(listed(), (std::vector<std::pair<int, std::string>>{{3, "gate 2"}}));

    // A number that names no preset is the device's refusal.
    EXPECT_EQ(presetCommand(TAVRIN_PTZ_PRESET_GOTO, nullptr, 7), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(StandardPtzTest, ASecondLoginFindsTheNumbersThatTheFirstGave)
{
    moveTo(0.5F);
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "yard", 7), TAVRIN_TRUE) << TAVRIN_GetLastError();
    moveTo(-0.5F);
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "gate", 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_Logout(m_pvHandle), TAVRIN_TRUE);
    m_pvHandle = TAVRIN_Login_All(m_oDevice.address().c_str(), static_cast<std::int16_t>(m_oDevice.port()),
                                  m_oDevice.config().user.c_str(), m_oDevice.config().password.c_str(), &m_stInfo);
    ASSERT_NE(m_pvHandle, nullptr) << TAVRIN_GetLastError();

    EXPECT_EQ(listed(), (std::vector<std::pair<int, std::string>>{{7, "yard"}, {3, "gate"}}));
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_GOTO, nullptr, 7), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_FLOAT_EQ(m_oDevice.ptz().pan, 0.5F);
}

TEST_F(StandardPtzTest, CruisesNameTheDevicesOwnPresetsAndTours)
{
    moveTo(0.5F);
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "yard", 7), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "gate", 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINCruiseInfo stCruise;
    std::memset(&stCruise, 0, sizeof stCruise);
    stCruise.iCruiseID = 5;
    std::strcpy(stCruise.szCruiseName, "round");
    stCruise.iPointNum = 2;
    stCruise.astCruisePoint[0] = {7, 2000, 0, 0};
    stCruise.astCruisePoint[1] = {3, 1000, 0, 0};
    ASSERT_EQ(TAVRIN_PTZCruise_Other(m_pvHandle, 1, TAVRIN_PTZ_CRUISE_CREATE, &stCruise), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    const sim::PtzState stMade = m_oDevice.ptz();
    ASSERT_EQ(stMade.tours.size(), 1U);
    ASSERT_EQ(stMade.tours[0].spots.size(), 2U);
    EXPECT_EQ(stMade.tours[0].spots[0].preset, "PresetToken_1");
    EXPECT_EQ(stMade.tours[0].spots[1].preset, "PresetToken_2");

    tagTAVRINCruiseList stList;
    std::memset(&stList, 0, sizeof stList);
    ASSERT_EQ(TAVRIN_PTZGetCruise(m_pvHandle, 1, &stList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(stList.iCruiseNum, 1);
    EXPECT_EQ(stList.astCruiseInfo[0].iCruiseID, 5);
    ASSERT_EQ(stList.astCruiseInfo[0].iPointNum, 2);
    EXPECT_EQ(stList.astCruiseInfo[0].astCruisePoint[0].iPresetID, 7);
    EXPECT_EQ(stList.astCruiseInfo[0].astCruisePoint[1].iPresetID, 3);

    ASSERT_EQ(TAVRIN_PTZCruise_Other(m_pvHandle, 1, TAVRIN_PTZ_CRUISE_START, &stCruise), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDevice.ptz().tours[0].state, "Touring");
    // A spot of a preset that the device does not have is its refusal.
    stCruise.astCruisePoint[1].iPresetID = 4;
    EXPECT_EQ(TAVRIN_PTZCruise_Other(m_pvHandle, 1, TAVRIN_PTZ_CRUISE_MODIFY, &stCruise), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

class OtherClientsPresetsTest : public StandardPtzTest {
protected:
    OtherClientsPresetsTest()
        : StandardPtzTest(withPresets({preset("PresetToken_1", "hall", 0.1F), preset("2", "door", 0.2F),
                                       preset("PresetToken_3", "lift", 0.3F)}))
    {
    }
};

TEST_F(OtherClientsPresetsTest, PresetsOfOtherClientsTakeTheFreeNumbersFromOne)
{
    // A token that is a number keeps it; the others get the free numbers in the device's order, never 0.
    EXPECT_EQ(listed(), (std::vector<std::pair<int, std::string>>{{1, "hall"}, {2, "door"}, {3, "lift"}}));

    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_GOTO, nullptr, 3), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_FLOAT_EQ(m_oDevice.ptz().pan, 0.3F);
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_SET, "stairs", 4), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(m_oDevice.ptz().presets.back().token, "PresetToken_4");
    // Its list showed that it names its presets itself: the new one was asked for without a token at once.
    const std::vector<sim::SoapRequest> vecSets = requestsOf("SetPreset");
    ASSERT_EQ(vecSets.size(), 1U);
    EXPECT_FALSE(vecSets[0].has("PresetToken"));
    EXPECT_EQ(vecSets[0].field("PresetName"), "stairs");
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_CLEAR, nullptr, 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(listed(), (std::vector<std::pair<int, std::string>>{{2, "door"}, {3, "lift"}, {4, "stairs"}}));
}

TEST_F(OtherClientsPresetsTest, TheTableIsFilledAtTheFirstUse)
{
    // No reading came first: the go-to finds the device's token for the number all the same.
    ASSERT_EQ(presetCommand(TAVRIN_PTZ_PRESET_GOTO, nullptr, 1), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_FLOAT_EQ(m_oDevice.ptz().pan, 0.1F);
    const std::vector<sim::SoapRequest> vecGotos = requestsOf("GotoPreset");
    ASSERT_EQ(vecGotos.size(), 1U);
    EXPECT_EQ(vecGotos[0].field("PresetToken"), "PresetToken_1");
}

TEST_F(StandardPtzTest, AnAbsoluteMoveGoesAtTheDevicesOwnSpeed)
{
    tagTAVRINPTZAbsoluteMove stMove = {0.5F, -0.25F, 0.75F};
    ASSERT_EQ(TAVRIN_PTZAbsoluteMove(m_pvHandle, 1, &stMove), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const sim::PtzState stPtz = m_oDevice.ptz();
    EXPECT_FLOAT_EQ(stPtz.pan, 0.5F);
    EXPECT_FLOAT_EQ(stPtz.tilt, -0.25F);
    EXPECT_FLOAT_EQ(stPtz.zoom, 0.75F);
    const std::vector<sim::SoapRequest> vecMoves = requestsOf("AbsoluteMove");
    ASSERT_EQ(vecMoves.size(), 1U);
    EXPECT_FALSE(vecMoves[0].has("Speed"));
    EXPECT_EQ(vecMoves[0].envelope.find("space=\"\""), std::string::npos);
}

} // namespace
