// A channel's picture through the configuration codes and the image functions: the 0 to 255 scale over the device's
// ranges, the read-modify-write of the imaging settings, and the image enhancement of a HYLA device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/stream_entry.h"
#include "reports/hyla_fixture.h"

using namespace session_test;

namespace {

/** Whether a message holds `strText`. */
bool logged(const LogCapture& oLog, const std::string& strText)
{
    for (const std::string& strMessage : oLog.all())
        if (strMessage.find(strText) != std::string::npos)
            return true;
    return false;
}

class ImagingTest : public hyla_test::HylaDeviceTest {
protected:
    void startCamera(sim::OnvifConfig stConfig = sim::OnvifConfig(sim::DeviceKind::Camera))
    {
        start(stConfig, kCamera);
        ASSERT_EQ(device().getSourceChnInfo(), 0);
        m_pOnvif->clearRequests();
    }

    /** The operations received since the last call, which are then forgotten. */
    std::vector<std::string> sent()
    {
        const std::vector<std::string> vecOperations = m_pOnvif->operations();
        m_pOnvif->clearRequests();
        return vecOperations;
    }

    sim::SoapRequest request(const std::string& strOperation) const
    {
        for (const sim::SoapRequest& stRequest : m_pOnvif->requests())
            if (stRequest.operation == strOperation)
                return stRequest;
        ADD_FAILURE() << strOperation << " was not sent";
        return sim::SoapRequest();
    }

    template <class Record>
    int get(std::uint32_t uiCommand, Record& stRecord, int iChannel = 1)
    {
        std::uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(handle(), iChannel, uiCommand, &stRecord, sizeof stRecord, &uiReturned) ==
                       TAVRIN_TRUE
                   ? 0
                   : TAVRIN_GetLastError();
    }
    template <class Record>
    int set(std::uint32_t uiCommand, Record& stRecord, int iChannel = 1)
    {
        return TAVRIN_SetDevConfig(handle(), iChannel, uiCommand, &stRecord, sizeof stRecord) == TAVRIN_TRUE
                   ? 0
                   : TAVRIN_GetLastError();
    }
};

std::string nonceOf(const sim::SoapRequest& stRequest)
{
    const std::size_t uiStart = stRequest.envelope.find("Nonce");
    const std::size_t uiOpen = stRequest.envelope.find('>', uiStart);
    const std::size_t uiClose = stRequest.envelope.find('<', uiOpen);
    return uiStart == std::string::npos ? "" : stRequest.envelope.substr(uiOpen + 1, uiClose - uiOpen - 1);
}

TEST_F(ImagingTest, PictureValuesReadOnTheApplicationsScaleAndTheRangesAreAskedForOnce)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    sim::ImagingState& stImaging = stConfig.model.imaging;
    stImaging.brightness = 50; // of 0 to 100
    stImaging.contrast = 50;   // of -100 to 100: no offset
    stImaging.contrastRange = {-100, 100};
    stImaging.colorSaturationRange = {7, 7}; // an empty range leaves the field
    stImaging.sharpness = 100;
    stImaging.sharpnessRange = {0, 200};
    startCamera(stConfig);

    tagTAVRINImagingSetting stSetting;
    std::memset(&stSetting, 0x5a, sizeof stSetting);
    ASSERT_EQ(get(TAVRIN_GET_IMAGECFG, stSetting), 0);
    EXPECT_EQ(stSetting.dwBrightness, 127);
    EXPECT_EQ(stSetting.dwContrast, 63);
    EXPECT_EQ(stSetting.dwSaturation, 0x5a5a5a5a);
    EXPECT_EQ(stSetting.dwSharpness, 127);
    EXPECT_EQ(stSetting.byRes[251], 0x5a);
    EXPECT_EQ(sent(), (std::vector<std::string>{"GetOptions", "GetImagingSettings"}));

    ASSERT_EQ(get(TAVRIN_GET_IMAGECFG, stSetting), 0);
    EXPECT_EQ(sent(), (std::vector<std::string>{"GetImagingSettings"}));
}

TEST_F(ImagingTest, APictureWriteScalesByTheRangeAndSendsTheRestBackAsTheDeviceHasIt)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.model.imaging.contrastRange = {-100, 100};
    stConfig.model.imaging.colorSaturationRange = {3, 3};
    stConfig.model.imaging.focusMode = "MANUAL";
    startCamera(stConfig);

    tagTAVRINImagingSetting stSetting{};
    stSetting.dwBrightness = 255;
    stSetting.dwContrast = 63;
    stSetting.dwSaturation = 200;
    stSetting.dwSharpness = 51;
    ASSERT_EQ(set(TAVRIN_SET_IMAGECFG, stSetting), 0);
    EXPECT_EQ(m_pOnvif->operations(),
              (std::vector<std::string>{"GetOptions", "GetImagingSettings", "SetImagingSettings"}));
    const sim::SoapRequest stSet = request("SetImagingSettings");
    EXPECT_TRUE(stSet.authorized);
    EXPECT_NE(nonceOf(stSet), nonceOf(request("GetImagingSettings")));
    EXPECT_EQ(stSet.field("VideoSourceToken"), "VideoSource_1");
    EXPECT_EQ(stSet.field("ForcePersistence"), "true");
    EXPECT_EQ(std::stof(stSet.field("ImagingSettings/Brightness")), 100.0F);
    EXPECT_NEAR(std::stof(stSet.field("ImagingSettings/Contrast")), 49.41F, 0.01F);
    EXPECT_EQ(std::stof(stSet.field("ImagingSettings/ColorSaturation")), 0.0F);
    EXPECT_EQ(std::stof(stSet.field("ImagingSettings/Sharpness")), 20.0F);
    // What the write does not name goes back as the device sent it, in the schema's order.
    EXPECT_EQ(stSet.field("ImagingSettings/Focus/AutoFocusMode"), "MANUAL");
    EXPECT_EQ(stSet.field("ImagingSettings/Focus/DefaultSpeed"), "1");
    EXPECT_EQ(stSet.field("ImagingSettings/Exposure/MaxExposureTime"), "40000");
    EXPECT_EQ(stSet.field("ImagingSettings/WideDynamicRange/Level"), "60");
    EXPECT_EQ(stSet.field("ImagingSettings/IrCutFilter"), "ON");
    EXPECT_EQ(stSet.field("ImagingSettings/Extension/Extension/Extension/Defogging/Mode"), "OFF");
    const std::string& strEnvelope = stSet.envelope;
    EXPECT_LT(strEnvelope.find("BacklightCompensation"), strEnvelope.find("Brightness"));
    EXPECT_LT(strEnvelope.find("Exposure>"), strEnvelope.find("Focus>"));
    EXPECT_LT(strEnvelope.find("WhiteBalance"), strEnvelope.find("Defogging"));
    EXPECT_EQ(m_pOnvif->imaging().brightness, 100.0F);
    EXPECT_EQ(m_pOnvif->imaging().focusMode, "MANUAL");
}

TEST_F(ImagingTest, AnotherMakesSettingsGoBackUnderTheLibrarysOwnPrefixes)
{
    startCamera(sim::OnvifConfig(sim::DeviceKind::PlainCamera));
    tagTAVRINIrFilterInfo stFilter{};
    stFilter.iIrCutMode = 1;
    ASSERT_EQ(set(TAVRIN_SET_IRCUTFILTERINFO, stFilter), 0);
    const sim::SoapRequest stSet = request("SetImagingSettings");
    EXPECT_EQ(stSet.envelope.find("sch:"), std::string::npos);
    EXPECT_EQ(stSet.field("ImagingSettings/IrCutFilter"), "OFF");
    EXPECT_EQ(stSet.field("ImagingSettings/BacklightCompensation/Mode"), "OFF");
    EXPECT_EQ(stSet.field("ImagingSettings/Exposure/MaxExposureTime"), "40000");
    EXPECT_EQ(stSet.field("ImagingSettings/Focus/DefaultSpeed"), "1");
    EXPECT_EQ(stSet.field("ImagingSettings/WhiteBalance/Mode"), "AUTO");
}

TEST_F(ImagingTest, FocusIrCutFilterAndDefoggingEachChangeOnlyTheirOwnItem)
{
    startCamera();
    tagTAVRINIrFilterInfo stFilter{};
    stFilter.iIrCutMode = 2;
    ASSERT_EQ(set(TAVRIN_SET_IRCUTFILTERINFO, stFilter), 0);
    const sim::SoapRequest stSet = request("SetImagingSettings");
    EXPECT_EQ(stSet.field("ImagingSettings/IrCutFilter"), "AUTO");
    EXPECT_EQ(stSet.field("ImagingSettings/Brightness"), "50");
    EXPECT_EQ(stSet.field("ImagingSettings/Focus/AutoFocusMode"), "AUTO");
    stFilter.iIrCutMode = 0;
    ASSERT_EQ(get(TAVRIN_GET_IRCUTFILTERINFO, stFilter), 0);
    EXPECT_EQ(stFilter.iIrCutMode, 2);

    tagTAVRINFocusInfo stFocus{};
    stFocus.iFocusMode = 2;
    ASSERT_EQ(set(TAVRIN_SET_FOCUSINFO, stFocus), 0);
    ASSERT_EQ(get(TAVRIN_GET_FOCUSINFO, stFocus = {}), 0);
    EXPECT_EQ(stFocus.iFocusMode, 2);
    // Any mode but manual asks for automatic focus.
    stFocus.iFocusMode = 7;
    ASSERT_EQ(set(TAVRIN_SET_FOCUSINFO, stFocus), 0);
    EXPECT_EQ(m_pOnvif->imaging().focusMode, "AUTO");
    EXPECT_EQ(m_pOnvif->imaging().irCutFilter, "AUTO");

    tagTAVRINDefoggingInfo stDefog{};
    stDefog.iDefogMode = 0;
    stDefog.fDefogLevel = 0.75F;
    ASSERT_EQ(set(TAVRIN_SET_DEFOGGINGINFO, stDefog), 0);
    stDefog = {};
    ASSERT_EQ(get(TAVRIN_GET_DEFOGGINGINFO, stDefog), 0);
    EXPECT_EQ(stDefog.iDefogMode, 0);
    EXPECT_EQ(stDefog.fDefogLevel, 0.75F);
    EXPECT_EQ(m_pOnvif->imaging().irCutFilter, "AUTO");
}

TEST_F(ImagingTest, ModesOutsideTheTablesAreRefused)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.model.imaging.defogMode = "AUTO";
    startCamera(stConfig);
    tagTAVRINIrFilterInfo stFilter{};
    stFilter.iIrCutMode = 3;
    EXPECT_EQ(set(TAVRIN_SET_IRCUTFILTERINFO, stFilter), TAVRIN_E_INVALID_PARAM);
    tagTAVRINDefoggingInfo stDefog{};
    stDefog.iDefogMode = 2;
    EXPECT_EQ(set(TAVRIN_SET_DEFOGGINGINFO, stDefog), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(sent().empty());

    // A device's "AUTO" defogging is no mode of the record, which stays as it was.
    stDefog.iDefogMode = 1;
    stDefog.fDefogLevel = 3.5F;
    EXPECT_EQ(get(TAVRIN_GET_DEFOGGINGINFO, stDefog), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(stDefog.iDefogMode, 1);
    EXPECT_EQ(stDefog.fDefogLevel, 3.5F);
    EXPECT_TRUE(logged(m_oLog, "Get Defogging Info. Invalid param, not find DefoggingMode : AUTO"));
}

TEST_F(ImagingTest, AnItemThatTheDeviceDoesNotReportIsNotWritten)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.model.imaging.irCutFilter.clear();
    stConfig.model.imaging.defogMode.clear();
    startCamera(stConfig);
    tagTAVRINIrFilterInfo stFilter{};
    EXPECT_EQ(set(TAVRIN_SET_IRCUTFILTERINFO, stFilter), TAVRIN_E_FAILED);
    tagTAVRINDefoggingInfo stDefog{};
    EXPECT_EQ(set(TAVRIN_SET_DEFOGGINGINFO, stDefog), TAVRIN_E_FAILED);
    EXPECT_EQ(sent(), (std::vector<std::string>{"GetImagingSettings", "GetImagingSettings"}));
    // The read passes over them, and the defogging record stays.
    stDefog.iDefogMode = 1;
    EXPECT_EQ(get(TAVRIN_GET_DEFOGGINGINFO, stDefog), TAVRIN_E_INVALID_PARAM);
}

TEST_F(ImagingTest, WhatTheDeviceLeavesOutKeepsTheRecordsValue)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.model.imaging.sharpnessOptions = false;
    startCamera(stConfig);
    sim::SoapReply stReply;
    stReply.body = sim::envelope("<timg:GetImagingSettingsResponse><timg:ImagingSettings><tt:Brightness>40.5"
                                 "</tt:Brightness><tt:Extension><tt:Extension/></tt:Extension></timg:ImagingSettings>"
                                 "</timg:GetImagingSettingsResponse>");
    m_pOnvif->setReply("GetImagingSettings", stReply);
    COnvifImageInfo oInfo;
    oInfo.m_fContrast = 12.0F;
    oInfo.m_oExtension.m_oExtension.m_oExtension.m_oDefogging.m_strMode = "kept";
    ASSERT_EQ(device().onvif().getImagingCfg("VideoSource_1", oInfo), 0);
    EXPECT_EQ(oInfo.m_fBrightness, 40.5F);
    EXPECT_EQ(oInfo.m_fContrast, 12.0F);
    EXPECT_EQ(oInfo.m_oExtension.m_oExtension.m_oExtension.m_oDefogging.m_strMode, "kept");

    // Options without a sharpness range leave the application's sharpness alone.
    tagTAVRINImagingSetting stSetting{};
    stSetting.dwSharpness = 77;
    ASSERT_EQ(get(TAVRIN_GET_IMAGECFG, stSetting), 0);
    EXPECT_EQ(stSetting.dwBrightness, 103);
    EXPECT_EQ(stSetting.dwSharpness, 77);
}

TEST_F(ImagingTest, TheDefoggingModeIsCutTo15Characters)
{
    startCamera();
    COnvifImageInfo oInfo;
    oInfo.m_oExtension.m_oExtension.m_oExtension.m_oDefogging.m_strMode = "ON-AND-THEN-SOME-MORE";
    ASSERT_EQ(device().onvif().setImagingCfg("VideoSource_1", ns_OstrelDEV::kImagingDefogging, oInfo), 0);
    EXPECT_EQ(request("SetImagingSettings").field("ImagingSettings/Extension/Extension/Extension/Defogging/Mode"),
              "ON-AND-THEN-SOM");
    // Another selector sends the device's settings back as they are.
    oInfo.m_fBrightness = 99;
    m_pOnvif->clearRequests();
    ASSERT_EQ(device().onvif().setImagingCfg("VideoSource_1", 7, oInfo), 0);
    EXPECT_EQ(request("SetImagingSettings").field("ImagingSettings/Brightness"), "50");
}

TEST_F(ImagingTest, AChannelWithoutAVideoSourceTokenSendsNothing)
{
    startCamera();
    {
        JWriteAutoLock guard(device().videoInLock());
        device().getChnVideoIn(1)->m_strVideoSourceToken.clear();
    }
    tagTAVRINImagingSetting stSetting{};
    tagTAVRINFocusInfo stFocus{};
    tagTAVRINIrFilterInfo stFilter{};
    tagTAVRINDefoggingInfo stDefog{};
    EXPECT_EQ(get(TAVRIN_GET_IMAGECFG, stSetting), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(set(TAVRIN_SET_IMAGECFG, stSetting), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(get(TAVRIN_GET_FOCUSINFO, stFocus), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(set(TAVRIN_SET_FOCUSINFO, stFocus), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(get(TAVRIN_GET_IRCUTFILTERINFO, stFilter), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(set(TAVRIN_SET_DEFOGGINGINFO, stDefog), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(get(TAVRIN_GET_FOCUSINFO, stFocus, 9), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(logged(m_oLog, "Get imaging setting. Can not find the res, video source token is empty"));
    EXPECT_TRUE(logged(m_oLog, "Set Defogging Info. Can not find the res, video source token is empty"));
    EXPECT_TRUE(logged(m_oLog, "channel ID : 1, stream type : 0"));
}

TEST_F(ImagingTest, ADeviceWithoutImagingFailsWithNoRequest)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.imaging = false;
    startCamera(stConfig);
    tagTAVRINImagingSetting stSetting{};
    EXPECT_EQ(get(TAVRIN_GET_IMAGECFG, stSetting), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(logged(m_oLog, "Get imaging setting. Get image options fail, retcode : 8"));
    EXPECT_TRUE(sent().empty());
    // A failed option read caches nothing: the next call asks again.
    ns_OstrelDEV::readStreamEntry(device(), 1, ns_OstrelDEV::kMainStream,
                                  [](const ns_OstrelDEV::CVideoIn&, const ns_OstrelDEV::CVideoInParam& oParam) {
                                      EXPECT_EQ(oParam.m_oImageOptions.m_iCached, 0);
                                  });
}

TEST_F(ImagingTest, EnhancementGoesToTheCamerasChannelFromZeroAndReadsBackEqual)
{
    startCamera();
    tagTAVRINImagingEnhance stEnhance = {10, 20, 30, 40, 2, 1, 0};
    ASSERT_EQ(TAVRIN_SetChnImgEnhance(handle(), 1, &stEnhance), TAVRIN_TRUE);
    EXPECT_EQ(seen().back(), "PUT /HYLA/V1.0/Channels/0/Image/Enhance "
                             "{\"Brightness\":10,\"Contrast\":20,\"Saturation\":30,\"Sharpness\":40,"
                             "\"ImageRotation\":2,\"2DNoiseReduce\":1,\"3DNoiseReduce\":0}");
    tagTAVRINImagingEnhance stRead{};
    ASSERT_EQ(TAVRIN_GetChnImgEnhance(handle(), 1, &stRead), TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stRead, &stEnhance, sizeof stRead), 0);

    // A value that the reply leaves out stays; a write whose reply has no "Data" fails.
    answer("GET", "Channels/0/Image/Enhance", {{"Brightness", 5}});
    ASSERT_EQ(TAVRIN_GetChnImgEnhance(handle(), 1, &stRead), TAVRIN_TRUE);
    EXPECT_EQ(stRead.udwBrightness, 5U);
    EXPECT_EQ(stRead.udwSharpness, 40U);
    answer("PUT", "Channels/0/Image/Enhance", nullptr);
    EXPECT_EQ(TAVRIN_SetChnImgEnhance(handle(), 1, &stEnhance), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_TRUE(logged(m_oLog, "SetChnImgEnhance fail, retcode : -1, userID : "));

    EXPECT_EQ(TAVRIN_GetChnImgEnhance(handle(), 1, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(logged(m_oLog, "TAVRIN_getChnImgEnhance. Invalid param, pstImageEnhance : "));
}

TEST_F(ImagingTest, CapabilitiesKeepSixteenRotationModesAndTheChannelAsGiven)
{
    startCamera();
    nlohmann::json modes = nlohmann::json::array();
    for (int i = 0; i < 20; ++i)
        modes.push_back(100 + i);
    answer("GET", "Channels/1/Image/Capabilities",
           {{"IsSupportCfg", true},
            {"Enhance",
             {{"ImageRotationModeNum", 20},
              {"ImageRotationModeList", modes},
              {"IsSupportSharpness", 1},
              {"IsSupport2DNoiseReduce", 0},
              {"IsSupport3DNoiseReduce", 1}}}});
    tagTAVRINImageCapabilities stCap;
    std::memset(&stCap, 0x5a, sizeof stCap);
    ASSERT_EQ(TAVRIN_GetChnImgCapabilities(handle(), 1, &stCap), TAVRIN_TRUE);
    EXPECT_EQ(stCap.bIsSupportCfg, 1); // a flag may come as a JSON true
    EXPECT_EQ(stCap.iImageRotationModeNum, 20);
    EXPECT_EQ(stCap.audwImageRotationModeList[0], 100U);
    EXPECT_EQ(stCap.audwImageRotationModeList[15], 115U);
    EXPECT_EQ(stCap.bIsSupportSharpness, 1);
    EXPECT_EQ(stCap.bIsSupport2DNoiseReduce, 0);
    EXPECT_EQ(stCap.bIsSupport3DNoiseReduce, 1);

    // An empty mode list fails after the fields before it; no "Enhance" fails too.
    answer("GET", "Channels/1/Image/Capabilities",
           {{"IsSupportCfg", 1},
            {"Enhance", {{"ImageRotationModeNum", 3}, {"ImageRotationModeList", nlohmann::json::array()}}}});
    EXPECT_EQ(TAVRIN_GetChnImgCapabilities(handle(), 1, &stCap), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_JSON_ERROR);
    EXPECT_EQ(stCap.bIsSupportCfg, 1);
    EXPECT_EQ(stCap.iImageRotationModeNum, 3);
    EXPECT_TRUE(logged(m_oLog, "TAVRIN_GetChnImgCapabilities fail, retcode : 40, userID : "));
    answer("GET", "Channels/1/Image/Capabilities", {{"IsSupportCfg", 1}});
    EXPECT_EQ(TAVRIN_GetChnImgCapabilities(handle(), 1, &stCap), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_JSON_ERROR);
    EXPECT_TRUE(logged(m_oLog, "Parse Enhance info fail, msg: "));
}

} // namespace
