// A channel's image capabilities and its image enhancement values. The capabilities take the channel as the
// application gives it; the enhancement values count a camera's channels from 0.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr HylaField<tagTAVRINImagingEnhance> kEnhanceFields[] = {
    field<&tagTAVRINImagingEnhance::udwBrightness>("Brightness"),
    field<&tagTAVRINImagingEnhance::udwContrast>("Contrast"),
    field<&tagTAVRINImagingEnhance::udwSaturation>("Saturation"),
    field<&tagTAVRINImagingEnhance::udwSharpness>("Sharpness"),
    field<&tagTAVRINImagingEnhance::udwImageRotation>("ImageRotation"),
    field<&tagTAVRINImagingEnhance::udw2DNoiseReduce>("2DNoiseReduce"),
    field<&tagTAVRINImagingEnhance::udw3DNoiseReduce>("3DNoiseReduce"),
};

std::string enhancePath(int iChannel)
{
    return "/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Image/Enhance";
}

} // namespace

int CHYLAPlus::getChnImgCapabilities(int iChannel, tagTAVRINImageCapabilities& stCap)
{
    const Reply oReply = get("/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Image/Capabilities",
                             "Http Get Channel Image Capabilities info fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    // Fields are written as they are read: after a failure those before it hold the device's values.
    CJsonFunc::GetBool(oReply.data(), "IsSupportCfg", stCap.bIsSupportCfg);
    const cJSON* pEnhance = cJSON_GetObjectItem(oReply.data(), "Enhance");
    if (!cJSON_IsObject(pEnhance)) {
        TLOG(4, "Parse Enhance info fail, msg: %s", maskSecrets(oReply.text()).c_str());
        return 40;
    }
    CJsonFunc::GetINT32(pEnhance, "ImageRotationModeNum", stCap.iImageRotationModeNum);
    const cJSON* pModes = nullptr;
    const int iModes = CJsonFunc::GetArray(pEnhance, "ImageRotationModeList", pModes);
    if (iModes < 0)
        return oReply.fail(40, "No Rotation Mode in data, url: %s, responce : %s");
    if (iModes == 0)
        return oReply.fail(40, "Rotation Mode list is empty, url: %s, responce : %s");
    // At most the first 16, whatever the device announces.
    for (int i = 0; i < iModes && i < TAVRIN_MAX_ROTATION_MODE_NUM; ++i) {
        const cJSON* pMode = cJSON_GetArrayItem(pModes, i);
        if (!pMode) {
            TLOG(4, "Parse Rotation Mode List failed");
            return 40;
        }
        stCap.audwImageRotationModeList[i] = CJsonFunc::GetUIntFromJson(pMode);
    }
    CJsonFunc::GetBool(pEnhance, "IsSupportSharpness", stCap.bIsSupportSharpness);
    CJsonFunc::GetBool(pEnhance, "IsSupport2DNoiseReduce", stCap.bIsSupport2DNoiseReduce);
    CJsonFunc::GetBool(pEnhance, "IsSupport3DNoiseReduce", stCap.bIsSupport3DNoiseReduce);
    return 0;
}

int CHYLAPlus::setChnImgEnhance(int iChannel, const tagTAVRINImagingEnhance& stEnhance)
{
    JsonBody oBody;
    if (writeFields(oBody.root(), stEnhance, kEnhanceFields) != 0) {
        TLOG(5, "malloc memory failed");
        return 7;
    }
    return send(HttpRequest::Method::Put, enhancePath(convIPCChannelID(iChannel)), oBody,
                "HTTP PUT update device fail, retcode: %d, url : %s")
        .code();
}

int CHYLAPlus::getChnImgEnhance(int iChannel, tagTAVRINImagingEnhance& stEnhance)
{
    const Reply oReply =
        get(enhancePath(convIPCChannelID(iChannel)), "Http Get Channel Image Enhance info fail, retcode: %d, url : %s");
    return oReply.ok() ? oReply.read(stEnhance, kEnhanceFields) : oReply.code();
}

} // namespace ns_OstrelDEV
