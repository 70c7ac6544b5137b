// The plus client of a video-wall controller: its capability and its scenes.
#include <algorithm>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/dmc_wire.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

bool readCapability(const tplt__DMCCapabilities& stFrom, COnvifDMCCapability& stTo)
{
    stTo.m_iSupportBackDisplay = stFrom.SupportBackDisplay ? 1 : 0;
    stTo.m_iMaxSceneNum = stFrom.MaxSceneNum;
    stTo.m_iVideoInNum = stFrom.VideoInNum;
    stTo.m_iVideoOutNum = stFrom.VideoOutNum;
    if (const tplt__VideoWallCapabilities* pstWall = stFrom.VideoWall) {
        stTo.m_stVideoWall.m_iMaxVideoWallNum = pstWall->MaxVideoWallNum;
        stTo.m_stVideoWall.m_iMaxScreenNumHorizontal = pstWall->MaxScreenNumHorizontal;
        stTo.m_stVideoWall.m_iMaxScreenNumVertical = pstWall->MaxScreenNumVertical;
        if (!readDMCCodes(pstWall->SupportScreenRatio, gDMCScreenRatio, stTo.m_stVideoWall.m_vecSupportScreenRatio))
            return false;
    }
    if (const tplt__WindowCapabilities* pstWindow = stFrom.Window) {
        COnvifDMCWindowCap& stCap = stTo.m_stWindow;
        stCap.m_iMaxWindowNum = pstWindow->MaxWindowNum;
        stCap.m_iMaxLayerArea = pstWindow->MaxLayerArea;
        stCap.m_iMaxWindowPaneNum = pstWindow->MaxWindowPaneNum;
        stCap.m_iMaxVideoSource = pstWindow->MaxVideoSource;
        stCap.m_iMaxPollWindow = pstWindow->MaxPollWindow;
        stCap.m_iMinWindowWidth = pstWindow->MinWindowWidth;
        stCap.m_iMinWindowHeight = pstWindow->MinWindowHeight;
        stCap.m_iSupportTransparency = pstWindow->SupportTransparency ? 1 : 0;
    }
    if (const tplt__BaseMapCapabilities* pstBaseMap = stFrom.BaseMap) {
        stTo.m_stBaseMap.m_iMaxBaseMapNum = pstBaseMap->MaxBaseMapNum;
        stTo.m_stBaseMap.m_iMaxPicSourceNum = pstBaseMap->MaxPicSourceNum;
        stTo.m_stBaseMap.m_iMaxPicPixel = pstBaseMap->MaxPicPixel;
        if (!readDMCCodes(pstBaseMap->SupportPicFormat, gDMCPicFormat, stTo.m_stBaseMap.m_vecSupportPicFormat))
            return false;
    }
    if (const tplt__VirtualLEDCapabilities* pstLed = stFrom.VirtualLED) {
        COnvifDMCLedCap& stCap = stTo.m_stVirtualLED;
        stCap.m_iMaxVirtualLEDNum = pstLed->MaxVirtualLEDNum;
        stCap.m_iMaxCharNum = pstLed->MaxCharNum;
        stCap.m_iSupportColorBg = pstLed->SupportColorBg;
        stCap.m_iSupportColorFg = pstLed->SupportColorFg;
        if (pstLed->MoveSpeedRange)
            stCap.m_stMoveSpeedRange = {pstLed->MoveSpeedRange->Min, pstLed->MoveSpeedRange->Max};
        if (pstLed->FontSizeRange)
            stCap.m_stFontSizeRange = {pstLed->FontSizeRange->Min, pstLed->FontSizeRange->Max};
        stCap.m_iSupportTransparency = pstLed->SupportTransparency ? 1 : 0;
        if (!readDMCCodes(pstLed->SupportMoveMode, gDMCMoveMode, stCap.m_vecSupportMoveMode) ||
            !readDMCCodes(pstLed->SupportMoveDirection, gDMCDirection, stCap.m_vecSupportMoveDirection) ||
            !readDMCCodes(pstLed->SupportFontStyle, gDMCFontStyle, stCap.m_vecSupportFontStyle))
            return false;
    }
    return true;
}

} // namespace

int CTavrinPlus::getDMCCapability(COnvifDMCCapability& stCapability)
{
    return call("Get DMC Capability fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetDMCCapabilities stRequest;
        _tpl__GetDMCCapabilitiesResponse stResponse;
        if (soap_call___tpl__GetDMCCapabilities(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.DMCCapabilities)
            return TAVRIN_E_SUCCEED;
        // Read into a copy, so that a reply that cannot be read leaves the record as it was.
        COnvifDMCCapability stRead = stCapability;
        if (!readCapability(*stResponse.DMCCapabilities, stRead))
            return unreadableReply(pstSoap);
        stCapability = std::move(stRead);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCSceneInfoList(std::vector<COnvifDMCSceneInfo>& vecScenes)
{
    return call("Get DMC SceneList fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCSceneInfos stRequest;
        _tpl__GetDMCSceneInfosResponse stResponse;
        if (soap_call___tpl__GetDMCSceneInfos(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.SceneInfo.empty()) {
            TLOG(4, "Get empty list");
            return TAVRIN_E_NO_RESULT;
        }
        for (const tplt__SceneInfo* pstScene : stResponse.SceneInfo) {
            COnvifDMCSceneInfo stScene;
            if (pstScene) {
                stScene.m_strSceneToken = pstScene->SceneToken;
                stScene.m_strSceneName = pstScene->SceneName;
                if (pstScene->SceneDescription)
                    stScene.m_strSceneDesc = *pstScene->SceneDescription;
            }
            vecScenes.push_back(std::move(stScene));
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::setDMCSceneInfo(const COnvifDMCSceneInfo& stScene)
{
    return call("set DMC Scene Info fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strDescription = stScene.m_strSceneDesc;
        tplt__SceneInfo stInfo;
        stInfo.SceneToken = stScene.m_strSceneToken;
        stInfo.SceneName = stScene.m_strSceneName;
        stInfo.SceneDescription = &strDescription;
        _tpl__SetDMCSceneInfo stRequest;
        stRequest.SceneInfo = &stInfo;
        _tpl__SetDMCSceneInfoResponse stResponse;
        soap_call___tpl__SetDMCSceneInfo(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCCurrentScene(std::string& strSceneToken)
{
    return call("Get DMC current scene fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCCurrentScene stRequest;
        _tpl__GetDMCCurrentSceneResponse stResponse;
        if (soap_call___tpl__GetDMCCurrentScene(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.SceneToken) {
            TLOG(4, "Get SceneToken Failed");
            return TAVRIN_E_NO_RESULT;
        }
        strSceneToken = *stResponse.SceneToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::operateDMCSceneStatus(const COnvifDMCSceneStatus& stStatus)
{
    return call("operate DMC scene status fail", [&](soap* pstSoap, const char* pszUrl) {
        tplt__SceneStatus stSceneStatus;
        stSceneStatus.SceneToken = stStatus.m_strSceneToken;
        stSceneStatus.StartScene = stStatus.m_iStartScene != 0;
        _tpl__OperateDMCSceneStatus stRequest;
        stRequest.SceneStatus = &stSceneStatus;
        _tpl__OperateDMCSceneStatusResponse stResponse;
        soap_call___tpl__OperateDMCSceneStatus(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::copyDMCSceneInfo(const std::string& strSrcSceneToken, const std::string& strDstSceneToken)
{
    return call("copy DMC Scene Info fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__CopyDMCScene stRequest;
        stRequest.SrcSceneToken = strSrcSceneToken;
        stRequest.DstSceneToken = strDstSceneToken;
        _tpl__CopyDMCSceneResponse stResponse;
        soap_call___tpl__CopyDMCScene(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::clearDMCSceneInfo(const std::string& strSceneToken)
{
    return call("clear DMC Scene Info fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__ClearDMCScene stRequest;
        stRequest.SceneToken = strSceneToken;
        _tpl__ClearDMCSceneResponse stResponse;
        soap_call___tpl__ClearDMCScene(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
