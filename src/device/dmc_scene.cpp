// A video-wall controller's capability and scenes.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

/** Writes up to the array's length of `vecCodes` and gives the number written. */
template <std::size_t N>
int32_t copyCodes(const std::vector<int32_t>& vecCodes, int32_t (&aiCodes)[N])
{
    const std::size_t uiCount = std::min(vecCodes.size(), N);
    std::copy_n(vecCodes.begin(), uiCount, aiCodes);
    return static_cast<int32_t>(uiCount);
}

void copyCapability(const COnvifDMCCapability& stFrom, tagTAVRINDMCCapabilities& stTo)
{
    stTo.bSupportBackDisplay = stFrom.m_iSupportBackDisplay;
    stTo.dwMaxSceneNum = stFrom.m_iMaxSceneNum;
    stTo.dwVideoInNum = stFrom.m_iVideoInNum;
    stTo.dwVideoOutNum = stFrom.m_iVideoOutNum;

    tagTAVRINDMCVideoWallCap& stWall = stTo.stVideoWallCap;
    stWall.dwMaxVideoWallNum = stFrom.m_stVideoWall.m_iMaxVideoWallNum;
    stWall.dwMaxScreenNumVertical = stFrom.m_stVideoWall.m_iMaxScreenNumVertical;
    stWall.dwMaxScreenNumHorizontal = stFrom.m_stVideoWall.m_iMaxScreenNumHorizontal;
    stWall.dwScreenRatioNum = copyCodes(stFrom.m_stVideoWall.m_vecSupportScreenRatio, stWall.adwScreenRatio);

    tagTAVRINDMCWindowCap& stWindow = stTo.stWindowCap;
    const COnvifDMCWindowCap& stWindowFrom = stFrom.m_stWindow;
    stWindow.bSupportTransparency = stWindowFrom.m_iSupportTransparency;
    stWindow.dwMaxWindowNum = stWindowFrom.m_iMaxWindowNum;
    stWindow.dwMaxLayerArea = stWindowFrom.m_iMaxLayerArea;
    stWindow.dwMaxWindowPaneNum = stWindowFrom.m_iMaxWindowPaneNum;
    stWindow.dwMaxVideoSource = stWindowFrom.m_iMaxVideoSource;
    stWindow.dwMaxPollWindow = stWindowFrom.m_iMaxPollWindow;
    stWindow.dwMinWindowWidth = stWindowFrom.m_iMinWindowWidth;
    stWindow.dwMinWindowHeight = stWindowFrom.m_iMinWindowHeight;

    tagTAVRINDMCBaseMapCap& stBaseMap = stTo.stBaseMapCap;
    stBaseMap.dwMaxBaseMapNum = stFrom.m_stBaseMap.m_iMaxBaseMapNum;
    stBaseMap.dwMaxPicSourceNum = stFrom.m_stBaseMap.m_iMaxPicSourceNum;
    stBaseMap.dwMaxPicPixel = stFrom.m_stBaseMap.m_iMaxPicPixel;
    stBaseMap.dwPicFormatNum = copyCodes(stFrom.m_stBaseMap.m_vecSupportPicFormat, stBaseMap.adwPicFormat);

    tagTAVRINDMCLedCap& stLed = stTo.stLedCap;
    const COnvifDMCLedCap& stLedFrom = stFrom.m_stVirtualLED;
    stLed.bSupportTransparency = stLedFrom.m_iSupportTransparency;
    stLed.dwMaxVirtualLEDNum = stLedFrom.m_iMaxVirtualLEDNum;
    stLed.dwMaxCharNum = stLedFrom.m_iMaxCharNum;
    stLed.dwSupportColorBg = stLedFrom.m_iSupportColorBg;
    stLed.dwSupportColorFg = stLedFrom.m_iSupportColorFg;
    stLed.dwMoveModeNum = copyCodes(stLedFrom.m_vecSupportMoveMode, stLed.adwMoveMode);
    stLed.dwMoveDirectionNum = copyCodes(stLedFrom.m_vecSupportMoveDirection, stLed.adwMoveDirection);
    stLed.dwFontStyleNum = copyCodes(stLedFrom.m_vecSupportFontStyle, stLed.adwFontStyle);
    stLed.stMoveSpeedRange = {stLedFrom.m_stMoveSpeedRange.m_iMin, stLedFrom.m_stMoveSpeedRange.m_iMax};
    stLed.stFontSizeRange = {stLedFrom.m_stFontSizeRange.m_iMin, stLedFrom.m_stFontSizeRange.m_iMax};
}

} // namespace

int CVavUzeice::getDMCCapability(tagTAVRINDMCCapabilities& stCapabilities)
{
    COnvifDMCCapability stCapability;
    const int iRet = m_oOnvif.getDMCCapability(stCapability);
    if (iRet != 0) {
        TLOG(4, "Get DMC capability fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    copyCapability(stCapability, stCapabilities);
    return 0;
}

int CVavUzeice::getDMCSceneInfoList(tagTAVRINSceneInfoList& stSceneInfoList)
{
    std::vector<COnvifDMCSceneInfo> vecScenes;
    const int iRet = m_oOnvif.getDMCSceneInfoList(vecScenes);
    if (iRet != 0) {
        TLOG(4, "Get DMC scene info list fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    const std::size_t uiCount = std::min<std::size_t>(vecScenes.size(), TAVRIN_DMC_MAX_SCENE_NUM);
    for (std::size_t i = 0; i < uiCount; ++i) {
        tagTAVRINSceneInfo& stScene = stSceneInfoList.astSceneInfo[i];
        stScene.dwSceneID = CCommonFuncDEV::StrToInt(vecScenes[i].m_strSceneToken.c_str());
        copyText(stScene.szSceneName, vecScenes[i].m_strSceneName.c_str());
        copyText(stScene.szSceneDesc, vecScenes[i].m_strSceneDesc.c_str());
    }
    stSceneInfoList.dwSize = static_cast<int32_t>(uiCount);
    return 0;
}

int CVavUzeice::setDMCSceneInfo(const tagTAVRINSceneInfo& stSceneInfo)
{
    COnvifDMCSceneInfo stScene;
    stScene.m_strSceneToken = getStrByInt(stSceneInfo.dwSceneID);
    stScene.m_strSceneName.assign(stSceneInfo.szSceneName,
                                  strnlen(stSceneInfo.szSceneName, sizeof stSceneInfo.szSceneName));
    stScene.m_strSceneDesc.assign(stSceneInfo.szSceneDesc,
                                  strnlen(stSceneInfo.szSceneDesc, sizeof stSceneInfo.szSceneDesc));
    return m_oOnvif.setDMCSceneInfo(stScene);
}

int CVavUzeice::getDMCCurrentScene(int& iSceneID)
{
    std::string strToken;
    const int iRet = m_oOnvif.getDMCCurrentScene(strToken);
    if (iRet != 0) {
        TLOG(4, "Get DMC current scene fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    iSceneID = CCommonFuncDEV::StrToInt(strToken.c_str());
    return 0;
}

int CVavUzeice::operateDMCSceneStatus(int iSceneID, int iStatus)
{
    COnvifDMCSceneStatus stStatus;
    stStatus.m_strSceneToken = getStrByInt(iSceneID);
    stStatus.m_iStartScene = iStatus;
    return m_oOnvif.operateDMCSceneStatus(stStatus);
}

int CVavUzeice::copySceneInfo(int iSrcSceneID, int iDestSceneID)
{
    return m_oOnvif.copyDMCSceneInfo(getStrByInt(iSrcSceneID), getStrByInt(iDestSceneID));
}

int CVavUzeice::clearSceneInfo(int iSceneID)
{
    return m_oOnvif.clearDMCSceneInfo(getStrByInt(iSceneID));
}

} // namespace ns_OstrelDEV
