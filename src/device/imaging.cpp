// A channel's picture: the picture values on the application's scale of 0 to 255, the focus mode, the IR-cut
// filter and defogging over the ONVIF imaging service, and the image enhancement of HYLA devices.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/bp_log.h"
#include "device/VavUzeice.h"
#include "device/stream_entry.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr float kScale = 255.0F;

constexpr int kFocusAuto = 1;
constexpr int kFocusManual = 2;

constexpr int kDefogOn = 0;
constexpr int kDefogOff = 1;
constexpr char kDefogOnText[] = "ON";
constexpr char kDefogOffText[] = "OFF";

// The device's value on the application's scale; the field stays when the range is empty. A value outside the
// device's own range (sharpness -1 of 0 to 100) stands for the range's nearer end.
void readScaled(float fValue, const COnvifFloatRange& oRange, std::int32_t& iField)
{
    const double dWidth = static_cast<double>(oRange.m_fMax) - oRange.m_fMin;
    if (!(dWidth > 0.0) || std::isnan(fValue))
        return;
    const double dValue = std::clamp<double>(fValue, oRange.m_fMin, oRange.m_fMax);
    const double dScaled = std::trunc(dValue / dWidth * kScale);
    iField = static_cast<std::int32_t>(std::clamp<double>(dScaled, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
}

// The application's value in the device's units: scaled by the range's width, with no offset.
float writeScaled(std::int32_t iValue, const COnvifFloatRange& oRange)
{
    return static_cast<float>(iValue) * (oRange.m_fMax - oRange.m_fMin) / kScale;
}

// The four picture values: the device's field and the application's.
struct PictureValue {
    float COnvifImageInfo::*pfDevice;
    std::int32_t tagTAVRINImagingSetting::*piField;
    COnvifFloatRange COnvifImageOptions::*poRange;
};
constexpr PictureValue kPictureValues[] = {
    {&COnvifImageInfo::m_fBrightness, &tagTAVRINImagingSetting::dwBrightness, &COnvifImageOptions::m_oBrightness},
    {&COnvifImageInfo::m_fContrast, &tagTAVRINImagingSetting::dwContrast, &COnvifImageOptions::m_oContrast},
    {&COnvifImageInfo::m_fColorSaturation, &tagTAVRINImagingSetting::dwSaturation,
     &COnvifImageOptions::m_oColorSaturation},
    {&COnvifImageInfo::m_fSharpness, &tagTAVRINImagingSetting::dwSharpness, &COnvifImageOptions::m_oSharpness},
};

COnvifDefogging& defoggingOf(COnvifImageInfo& oInfo)
{
    return oInfo.m_oExtension.m_oExtension.m_oExtension.m_oDefogging;
}

// The video source token of the channel, and with `pOptions` the cached imaging ranges of its main stream. The
// missing-channel code for a channel without them; an empty token is logged with the operation's words, which end in
// "chl" or "channel ID".
int imagingSource(CVavUzeice& oDevice, int iChannel, const char* pszWords, const char* pszChannelWord,
                  std::string& strToken, COnvifImageOptions* pOptions = nullptr)
{
    if (readStreamEntry(oDevice, iChannel, kMainStream, [&](const CVideoIn& oVideoIn, const CVideoInParam& oParam) {
            strToken = oVideoIn.m_strVideoSourceToken;
            if (pOptions)
                *pOptions = oParam.m_oImageOptions;
        }) != 0)
        return oDevice.missingChannelCode();
    if (strToken.empty()) {
        TLOG(4,
             "%s. Can not find the res, video source token is empty, IP : %s, %s : %d, stream type : %d, userID : %p",
             pszWords, oDevice.getAddr().c_str(), pszChannelWord, iChannel, kMainStream, static_cast<void*>(&oDevice));
        return TAVRIN_E_INVALID_PARAM;
    }
    return 0;
}

// The video source token and the imaging ranges of the channel, asked for once and then kept in its main stream's
// entry. A failed read keeps nothing, so the next call asks again.
int imagingRanges(CVavUzeice& oDevice, int iChannel, const char* pszWords, std::string& strToken,
                  COnvifImageOptions& oOptions)
{
    const int iRet = imagingSource(oDevice, iChannel, pszWords, "chl", strToken, &oOptions);
    if (iRet != 0)
        return iRet;
    return fillStreamCache(
        oDevice, iChannel, kMainStream, &CVideoInParam::m_oImageOptions, oOptions, [&](COnvifImageOptions& oFetched) {
            const int iGot = oDevice.onvif().getImagingOptions(strToken, oFetched);
            if (iGot != 0)
                TLOG(4, "%s. Get image options fail, retcode : %d, IP : %s, chl : %d, userID : %p", pszWords, iGot,
                     oDevice.getAddr().c_str(), iChannel, static_cast<void*>(&oDevice));
            return iGot;
        });
}

// The imaging settings of the channel's video source, for the getters of one item.
int readImaging(CVavUzeice& oDevice, int iChannel, const char* pszWords, const char* pszChannelWord,
                COnvifImageInfo& oInfo)
{
    std::string strToken;
    int iRet = imagingSource(oDevice, iChannel, pszWords, pszChannelWord, strToken);
    if (iRet != 0)
        return iRet;
    iRet = oDevice.onvif().getImagingCfg(strToken, oInfo);
    if (iRet != 0)
        TLOG(4, "%s. Get imaging settings fail, retcode : %d, IP : %s, %s : %d, userID : %p", pszWords, iRet,
             oDevice.getAddr().c_str(), pszChannelWord, iChannel, static_cast<void*>(&oDevice));
    return iRet;
}

} // namespace

int CVavUzeice::getImagingCfg(int iChannel, tagTAVRINImagingSetting& stSetting)
{
    std::string strToken;
    COnvifImageOptions oOptions;
    int iRet = imagingRanges(*this, iChannel, "Get imaging setting", strToken, oOptions);
    if (iRet != 0)
        return iRet;
    COnvifImageInfo oInfo;
    iRet = m_oOnvif.getImagingCfg(strToken, oInfo);
    if (iRet != 0) {
        TLOG(4, "Get imaging settings fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
        return iRet;
    }
    for (const PictureValue& stValue : kPictureValues)
        readScaled(oInfo.*stValue.pfDevice, oOptions.*stValue.poRange, stSetting.*stValue.piField);
    std::lock_guard<std::mutex> guard(m_oPictureMutex);
    m_mapPictureRead[iChannel] = CPictureRead{oInfo, stSetting};
    return 0;
}

int CVavUzeice::setImagingCfg(int iChannel, const tagTAVRINImagingSetting& stSetting)
{
    std::string strToken;
    COnvifImageOptions oOptions;
    const int iRet = imagingRanges(*this, iChannel, "Set imaging setting", strToken, oOptions);
    if (iRet != 0)
        return iRet;
    // A field that the scale cannot carry exactly would come back moved: one left as the last read gave it sends
    // the device's value of that read. An empty range sends 0 for a changed value.
    COnvifImageInfo oInfo;
    {
        std::lock_guard<std::mutex> guard(m_oPictureMutex);
        const auto found = m_mapPictureRead.find(iChannel);
        for (const PictureValue& stValue : kPictureValues) {
            const std::int32_t iField = stSetting.*stValue.piField;
            oInfo.*stValue.pfDevice =
                found != m_mapPictureRead.end() && found->second.stFields.*stValue.piField == iField
                    ? found->second.oDevice.*stValue.pfDevice
                    : writeScaled(iField, oOptions.*stValue.poRange);
        }
    }
    return m_oOnvif.setImagingCfg(strToken, kImagingPicture, oInfo);
}

int CVavUzeice::getFocusInfo(int iChannel, tagTAVRINFocusInfo& stInfo)
{
    COnvifImageInfo oInfo;
    const int iRet = readImaging(*this, iChannel, "Get focus info", "chl", oInfo);
    if (iRet != 0)
        return iRet;
    if (oInfo.m_oFocus.m_iAutoFocusMode == kAutoFocusAuto)
        stInfo.iFocusMode = kFocusAuto;
    else if (oInfo.m_oFocus.m_iAutoFocusMode == kAutoFocusManual)
        stInfo.iFocusMode = kFocusManual;
    return 0;
}

int CVavUzeice::setFocusInfo(int iChannel, const tagTAVRINFocusInfo& stInfo)
{
    std::string strToken;
    const int iRet = imagingSource(*this, iChannel, "Set focus info", "chl", strToken);
    if (iRet != 0)
        return iRet;
    // Any mode but manual asks for automatic focus.
    COnvifImageInfo oInfo;
    oInfo.m_oFocus.m_iAutoFocusMode = stInfo.iFocusMode == kFocusManual ? kAutoFocusManual : kAutoFocusAuto;
    return m_oOnvif.setImagingCfg(strToken, kImagingFocusMode, oInfo);
}

int CVavUzeice::getIrCutFilterInfo(int iChannel, tagTAVRINIrFilterInfo& stInfo)
{
    COnvifImageInfo oInfo;
    const int iRet = readImaging(*this, iChannel, "Get Ir Cut Filter Info", "channel ID", oInfo);
    if (iRet != 0)
        return iRet;
    // The record's codes are the filter's modes in the service's order: 0 ON, 1 OFF, 2 AUTO.
    if (oInfo.m_iIrCutFilter < kIrCutFilterOn || oInfo.m_iIrCutFilter > kIrCutFilterAuto) {
        TLOG(4,
             "Get Ir Cut Filter Info. Invalid param, not find IrCutFilterMode : %d, IP : %s, channel ID : %d, "
             "userID : %p",
             oInfo.m_iIrCutFilter, m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    stInfo.iIrCutMode = oInfo.m_iIrCutFilter;
    return 0;
}

int CVavUzeice::setIrCutFilterInfo(int iChannel, const tagTAVRINIrFilterInfo& stInfo)
{
    std::string strToken;
    const int iRet = imagingSource(*this, iChannel, "Set Ir Cut Filter Info", "channel ID", strToken);
    if (iRet != 0)
        return iRet;
    if (stInfo.iIrCutMode < kIrCutFilterOn || stInfo.iIrCutMode > kIrCutFilterAuto) {
        TLOG(4,
             "Set Ir Cut Filter Info. Invalid param, not find IrCutFilterMode : %d, IP : %s, channel ID : %d, "
             "userID : %p",
             stInfo.iIrCutMode, m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    COnvifImageInfo oInfo;
    oInfo.m_iIrCutFilter = stInfo.iIrCutMode;
    return m_oOnvif.setImagingCfg(strToken, kImagingIrCutFilter, oInfo);
}

int CVavUzeice::getDefoggingInfo(int iChannel, tagTAVRINDefoggingInfo& stInfo)
{
    COnvifImageInfo oInfo;
    const int iRet = readImaging(*this, iChannel, "Get Defogging Info", "channel ID", oInfo);
    if (iRet != 0)
        return iRet;
    const COnvifDefogging& oDefogging = defoggingOf(oInfo);
    if (oDefogging.m_strMode == kDefogOnText) {
        stInfo.iDefogMode = kDefogOn;
        stInfo.fDefogLevel = oDefogging.m_fLevel;
    } else if (oDefogging.m_strMode == kDefogOffText) {
        stInfo.iDefogMode = kDefogOff;
    } else {
        TLOG(4, "Get Defogging Info. Invalid param, not find DefoggingMode : %s, IP : %s, channel ID : %d, userID : %p",
             oDefogging.m_strMode.c_str(), m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    return 0;
}

int CVavUzeice::setDefoggingInfo(int iChannel, const tagTAVRINDefoggingInfo& stInfo)
{
    std::string strToken;
    const int iRet = imagingSource(*this, iChannel, "Set Defogging Info", "channel ID", strToken);
    if (iRet != 0)
        return iRet;
    if (stInfo.iDefogMode != kDefogOn && stInfo.iDefogMode != kDefogOff) {
        TLOG(4, "Set Defogging Info. Invalid param, not find DefoggingMode : %d, IP : %s, channel ID : %d, userID : %p",
             stInfo.iDefogMode, m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    COnvifImageInfo oInfo;
    COnvifDefogging& oDefogging = defoggingOf(oInfo);
    oDefogging.m_strMode = stInfo.iDefogMode == kDefogOn ? kDefogOnText : kDefogOffText;
    oDefogging.m_fLevel = stInfo.fDefogLevel;
    return m_oOnvif.setImagingCfg(strToken, kImagingDefogging, oInfo);
}

int CVavUzeice::getChnImgCapabilities(int iChannel, tagTAVRINImageCapabilities& stCap)
{
    const int iRet = m_oHylaPlus.getChnImgCapabilities(iChannel, stCap);
    if (iRet != 0)
        TLOG(4, "get Channel Imgge Capabilities fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
             handle());
    return iRet;
}

int CVavUzeice::setChnImgEnhance(int iChannel, const tagTAVRINImagingEnhance& stEnhance)
{
    const int iRet = m_oHylaPlus.setChnImgEnhance(iChannel, stEnhance);
    if (iRet != 0)
        TLOG(4, "set Channel Image Enhance fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
    return iRet;
}

int CVavUzeice::getChnImgEnhance(int iChannel, tagTAVRINImagingEnhance& stEnhance)
{
    const int iRet = m_oHylaPlus.getChnImgEnhance(iChannel, stEnhance);
    if (iRet != 0)
        TLOG(4, "get Channel Image Enhance fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
    return iRet;
}

} // namespace ns_OstrelDEV
