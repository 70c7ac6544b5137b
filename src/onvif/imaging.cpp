#include "onvif/imaging.h"

#include <cmath>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// An element's value where it is there and a number; one that is no number leaves the field as an absent element
// does, and is logged. The device's own ranges, which bound the values, come from its options.
void copyNumber(const float* pfValue, float& fField, const char* pszName, const char* pszUrl)
{
    if (!pfValue)
        return;
    if (std::isnan(*pfValue)) {
        TLOG(4, "Get imageSettings, %s is no number, url : %s", pszName, CCommonFuncDEV::MaskUrl(pszUrl).c_str());
        return;
    }
    fField = *pfValue;
}

// The longest defogging mode that devices take.
constexpr std::size_t kMaxDefogMode = 15;

// A range that the device gives; false for one that bounds nothing: an end that is not finite, or a lower end above
// the upper one. A range of one value is kept: the values it bounds leave their fields.
bool copyRange(const tt__FloatRange* pstFrom, COnvifFloatRange& oTo)
{
    if (!pstFrom)
        return true;
    if (!std::isfinite(pstFrom->Min) || !std::isfinite(pstFrom->Max) || pstFrom->Min > pstFrom->Max)
        return false;
    oTo.m_fMin = pstFrom->Min;
    oTo.m_fMax = pstFrom->Max;
    return true;
}

// A float of the request, in the context; null, with the context's error set, when out of memory.
float* newFloat(soap* pstSoap, float fValue)
{
    auto* pfValue = static_cast<float*>(soap_malloc(pstSoap, sizeof(float)));
    if (!pfValue) {
        pstSoap->error = SOAP_EOM;
        return nullptr;
    }
    *pfValue = fValue;
    return pfValue;
}

// The defogging of the settings, when the device reports the whole chain of extensions down to it.
tt__Defogging* defoggingOf(const tt__ImagingSettings20& stSettings)
{
    const tt__ImagingSettingsExtension20* pst20 = stSettings.Extension;
    const tt__ImagingSettingsExtension202* pst202 = pst20 ? pst20->Extension : nullptr;
    const tt__ImagingSettingsExtension203* pst203 = pst202 ? pst202->Extension : nullptr;
    return pst203 ? pst203->Defogging : nullptr;
}

// Puts the record's group into the device's settings: 0, -1 when the settings lack the element that it changes,
// 7 when the level cannot be allocated.
int applySelector(soap* pstSoap, int iSelector, const COnvifImageInfo& oInfo, tt__ImagingSettings20& stSettings,
                  const char* pszUrl)
{
    switch (iSelector) {
    case kImagingPicture:
        // Sent whether or not the device reported them.
        stSettings.Brightness = newFloat(pstSoap, oInfo.m_fBrightness);
        stSettings.ColorSaturation = newFloat(pstSoap, oInfo.m_fColorSaturation);
        stSettings.Contrast = newFloat(pstSoap, oInfo.m_fContrast);
        stSettings.Sharpness = newFloat(pstSoap, oInfo.m_fSharpness);
        if (!stSettings.Brightness || !stSettings.ColorSaturation || !stSettings.Contrast || !stSettings.Sharpness)
            return TAVRIN_E_NO_MEMORY;
        return TAVRIN_E_SUCCEED;
    case kImagingFocusMode:
        if (!stSettings.Focus) {
            TLOG(4, "Response Focus is null, url : %s", pszUrl);
            return TAVRIN_E_FAILED;
        }
        stSettings.Focus->AutoFocusMode = static_cast<tt__AutoFocusMode>(oInfo.m_oFocus.m_iAutoFocusMode);
        return TAVRIN_E_SUCCEED;
    case kImagingIrCutFilter:
        if (!stSettings.IrCutFilter) {
            TLOG(4, "Response IrCutFilter is null, url : %s", pszUrl);
            return TAVRIN_E_FAILED;
        }
        *stSettings.IrCutFilter = static_cast<tt__IrCutFilterMode>(oInfo.m_iIrCutFilter);
        return TAVRIN_E_SUCCEED;
    case kImagingDefogging: {
        tt__Defogging* pstDefogging = defoggingOf(stSettings);
        if (!pstDefogging) {
            TLOG(4, "Response Defogging is null, url : %s", pszUrl);
            return TAVRIN_E_FAILED;
        }
        const COnvifDefogging& oDefogging = oInfo.m_oExtension.m_oExtension.m_oExtension.m_oDefogging;
        pstDefogging->Mode = oDefogging.m_strMode.substr(0, kMaxDefogMode);
        pstDefogging->Level = newFloat(pstSoap, oDefogging.m_fLevel);
        return pstDefogging->Level ? TAVRIN_E_SUCCEED : TAVRIN_E_NO_MEMORY;
    }
    default:
        // Any other selector sends the device's settings back as they are.
        return TAVRIN_E_SUCCEED;
    }
}

} // namespace

CImaging::CImaging() : CSoapClient(imageNameSpaces.data()) {}

void CImaging::setImagingUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

int CImaging::getImagingSettings(const std::string& strToken, COnvifImageInfo& oInfo)
{
    return call("Get imageSettings fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _timg__GetImagingSettings stRequest;
        stRequest.VideoSourceToken = strToken;
        _timg__GetImagingSettingsResponse stResponse;
        if (soap_call___timg__GetImagingSettings(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__ImagingSettings20* pstSettings = stResponse.ImagingSettings;
        if (!pstSettings) {
            TLOG(4, "Response ImageSettings is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        copyNumber(pstSettings->Brightness, oInfo.m_fBrightness, "Brightness", pszUrl);
        copyNumber(pstSettings->ColorSaturation, oInfo.m_fColorSaturation, "ColorSaturation", pszUrl);
        copyNumber(pstSettings->Contrast, oInfo.m_fContrast, "Contrast", pszUrl);
        if (pstSettings->IrCutFilter)
            oInfo.m_iIrCutFilter = static_cast<std::int32_t>(*pstSettings->IrCutFilter);
        copyNumber(pstSettings->Sharpness, oInfo.m_fSharpness, "Sharpness", pszUrl);
        if (pstSettings->Focus)
            oInfo.m_oFocus.m_iAutoFocusMode = static_cast<std::int32_t>(pstSettings->Focus->AutoFocusMode);
        if (const tt__Defogging* pstDefogging = defoggingOf(*pstSettings)) {
            COnvifDefogging& oDefogging = oInfo.m_oExtension.m_oExtension.m_oExtension.m_oDefogging;
            oDefogging.m_strMode = pstDefogging->Mode;
            copyNumber(pstDefogging->Level, oDefogging.m_fLevel, "Defogging Level", pszUrl);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CImaging::setImagingSettings(const std::string& strToken, int iSelector, const COnvifImageInfo& oInfo)
{
    return call("Set image settings fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        const std::string strUrl = CCommonFuncDEV::MaskUrl(pszUrl);
        _timg__GetImagingSettings stGet;
        stGet.VideoSourceToken = strToken;
        _timg__GetImagingSettingsResponse stCurrent;
        if (soap_call___timg__GetImagingSettings(pstSoap, pszUrl, nullptr, &stGet, stCurrent) != SOAP_OK) {
            // The read has words of its own; the frame's line is for the write.
            const int iCode = CSoapFunc::ConvertSoapError(pstSoap);
            TLOG(4, "Get ImageSettings fail, retcode : %d, url : %s", iCode, strUrl.c_str());
            pstSoap->error = SOAP_OK;
            return iCode;
        }
        tt__ImagingSettings20* pstSettings = stCurrent.ImagingSettings;
        if (!pstSettings) {
            TLOG(4, "Response ImageSettings is null, url : %s", strUrl.c_str());
            return TAVRIN_E_FAILED;
        }
        const int iRet = applySelector(pstSoap, iSelector, oInfo, *pstSettings, strUrl.c_str());
        if (iRet != TAVRIN_E_SUCCEED)
            return iRet;

        // The first token went with the read.
        if (resign(pstSoap) != TAVRIN_E_SUCCEED)
            return TAVRIN_E_FAILED;
        _timg__SetImagingSettings stSet;
        stSet.VideoSourceToken = strToken;
        stSet.ImagingSettings = pstSettings;
        stSet.ForcePersistence = true;
        _timg__SetImagingSettingsResponse stResponse;
        soap_call___timg__SetImagingSettings(pstSoap, pszUrl, nullptr, &stSet, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CImaging::getImagingOptions(const std::string& strToken, COnvifImageOptions& oOptions)
{
    return call("Get options fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _timg__GetOptions stRequest;
        stRequest.VideoSourceToken = strToken;
        _timg__GetOptionsResponse stResponse;
        if (soap_call___timg__GetOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__ImagingOptions20* pstOptions = stResponse.ImagingOptions;
        if (!pstOptions) {
            TLOG(4, "Response ImagingOptions is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        if (!copyRange(pstOptions->Brightness, oOptions.m_oBrightness) ||
            !copyRange(pstOptions->ColorSaturation, oOptions.m_oColorSaturation) ||
            !copyRange(pstOptions->Contrast, oOptions.m_oContrast) ||
            !copyRange(pstOptions->Sharpness, oOptions.m_oSharpness))
            return unreadableReply(pstSoap);
        return TAVRIN_E_SUCCEED;
    });
}

int CImaging::moveImagingFocus(const std::string& strToken, const COnvifImageMove& oMove)
{
    return call("Move image fail", [&](soap* pstSoap, const char* pszUrl) {
        _timg__Move stRequest;
        stRequest.VideoSourceToken = strToken;
        stRequest.Focus = soap_new_tt__FocusMove(pstSoap);
        if (stRequest.Focus)
            stRequest.Focus->Continuous = soap_new_tt__ContinuousFocus(pstSoap);
        if (!stRequest.Focus || !stRequest.Focus->Continuous) {
            pstSoap->error = SOAP_EOM;
            return TAVRIN_E_NO_MEMORY;
        }
        stRequest.Focus->Continuous->Speed = oMove.m_oContinuous.m_fSpeed;
        _timg__MoveResponse stResponse;
        soap_call___timg__Move(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CImaging::stopImagingFocus(const std::string& strToken)
{
    return call("Stop image fail", [&](soap* pstSoap, const char* pszUrl) {
        _timg__Stop stRequest;
        stRequest.VideoSourceToken = strToken;
        _timg__StopResponse stResponse;
        soap_call___timg__Stop(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
