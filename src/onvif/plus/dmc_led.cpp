// The plus client of a video-wall controller: the virtual LEDs of a wall.
#include <vector>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/dmc_wire.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

bool readLed(const tplt__VirtualLEDConfig& stConfig, COnvifDMCSceneLedInfo& stLed)
{
    stLed.m_iEnable = stConfig.Enable ? 1 : 0;
    if (stConfig.VirtualLEDConfigToken)
        stLed.m_strLedToken = *stConfig.VirtualLEDConfigToken;
    stLed.m_strContent = stConfig.Content;
    stLed.m_stFontColor = readDMCColor(stConfig.FontColor);
    stLed.m_stBackgroundColor = readDMCColor(stConfig.BackgroundColor);
    stLed.m_stArea = readDMCArea(stConfig.AreaVector);
    stLed.m_iTransparency = stConfig.Transparency;
    stLed.m_iMoveSpeed = stConfig.LEDMoveSpeed;
    stLed.m_iFontSize = stConfig.LEDFontSize;
    return readDMCCode(stConfig.LEDMoveMode, gDMCMoveMode, stLed.m_iMoveMode) &&
           readDMCCode(stConfig.LEDMoveDirection, gDMCDirection, stLed.m_iMoveDirection) &&
           readDMCCode(stConfig.LEDFontStyle, gDMCFontStyle, stLed.m_iFontStyle);
}

/**
 * Fills `stConfig` from `stLed` with the wall and LED tokens given (null LED token: nil), its colours and area in
 * the context; false, with the context's error set, when those cannot be had.
 */
bool buildLed(soap* pstSoap, const COnvifDMCSceneLedInfo& stLed, std::string& strWallToken, std::string* pstrLedToken,
              tplt__VirtualLEDConfig& stConfig)
{
    stConfig.Enable = stLed.m_iEnable != 0;
    stConfig.VideoWallToken = &strWallToken;
    stConfig.VirtualLEDConfigToken = pstrLedToken;
    stConfig.Content = stLed.m_strContent;
    stConfig.FontColor = newDMCColor(pstSoap, stLed.m_stFontColor);
    stConfig.BackgroundColor = newDMCColor(pstSoap, stLed.m_stBackgroundColor);
    stConfig.AreaVector = newDMCArea(pstSoap, stLed.m_stArea);
    if (!stConfig.FontColor || !stConfig.BackgroundColor || !stConfig.AreaVector)
        return false;
    stConfig.Transparency = stLed.m_iTransparency;
    stConfig.LEDMoveMode = gDMCMoveMode.text(stLed.m_iMoveMode);
    stConfig.LEDMoveDirection = gDMCDirection.text(stLed.m_iMoveDirection);
    stConfig.LEDMoveSpeed = stLed.m_iMoveSpeed;
    stConfig.LEDFontSize = stLed.m_iFontSize;
    stConfig.LEDFontStyle = gDMCFontStyle.text(stLed.m_iFontStyle);
    return true;
}

} // namespace

int CTavrinPlus::getDMCSceneLedInfoList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                        std::vector<COnvifDMCSceneLedInfo>& vecLeds)
{
    return call("Get DMC Scene LedInfo List fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetDMCVirtualLEDConfigurations stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        _tpl__GetDMCVirtualLEDConfigurationsResponse stResponse;
        if (soap_call___tpl__GetDMCVirtualLEDConfigurations(pstSoap, pszUrl, nullptr, &stRequest, stResponse) !=
            SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.VirtualLEDConfig.empty()) {
            TLOG(4, "Get empty list");
            return TAVRIN_E_NO_RESULT;
        }
        std::vector<COnvifDMCSceneLedInfo> vecRead;
        for (const tplt__VirtualLEDConfig* pstConfig : stResponse.VirtualLEDConfig) {
            COnvifDMCSceneLedInfo stLed;
            if (pstConfig && !readLed(*pstConfig, stLed))
                return unreadableReply(pstSoap);
            vecRead.push_back(std::move(stLed));
        }
        vecLeds.insert(vecLeds.end(), vecRead.begin(), vecRead.end());
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::createDMCSceneLed(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                   COnvifDMCSceneLedInfo& stLed)
{
    return call("create DMC virtual Led fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strWall = strVideoWallToken;
        tplt__VirtualLEDConfig stConfig;
        if (!buildLed(pstSoap, stLed, strWall, nullptr, stConfig))
            return TAVRIN_E_FAILED;
        _tpl__CreateDMCVirtualLED stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VirtualLEDConfig = &stConfig;
        _tpl__CreateDMCVirtualLEDResponse stResponse;
        if (soap_call___tpl__CreateDMCVirtualLED(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.VirtualLEDConfigToken)
            stLed.m_strLedToken = *stResponse.VirtualLEDConfigToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::modifyDMCSceneLedInfo(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                       const COnvifDMCSceneLedInfo& stLed)
{
    return call("Modify DMC virtual Led Info fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strWall = strVideoWallToken;
        std::string strLed = stLed.m_strLedToken;
        tplt__VirtualLEDConfig stConfig;
        if (!buildLed(pstSoap, stLed, strWall, &strLed, stConfig))
            return TAVRIN_E_FAILED;
        _tpl__ModifyDMCVirtualLED stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VirtualLEDConfig = &stConfig;
        _tpl__ModifyDMCVirtualLEDResponse stResponse;
        soap_call___tpl__ModifyDMCVirtualLED(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::deleteDMCSceneLed(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                   const std::string& strLedToken)
{
    return call("Delete DMC virtual Led fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__DeleteDMCVirtualLED stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        stRequest.VirtualLEDConfigToken = strLedToken;
        _tpl__DeleteDMCVirtualLEDResponse stResponse;
        soap_call___tpl__DeleteDMCVirtualLED(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
