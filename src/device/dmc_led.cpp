// The virtual LEDs of a controller's wall.
#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

COnvifDMCSceneLedInfo ledOf(const tagTAVRINLedInfo& stLed)
{
    COnvifDMCSceneLedInfo stRecord;
    stRecord.m_iEnable = stLed.bEnable;
    stRecord.m_strContent.assign(stLed.szContent, strnlen(stLed.szContent, sizeof stLed.szContent));
    stRecord.m_iTransparency = stLed.dwTransparency;
    stRecord.m_iMoveMode = stLed.dwMoveMode;
    stRecord.m_iMoveDirection = stLed.dwMoveDirection;
    stRecord.m_iMoveSpeed = stLed.dwMoveSpeed;
    stRecord.m_iFontSize = stLed.dwFontSize;
    stRecord.m_iFontStyle = stLed.dwFontStyle;
    stRecord.m_stFontColor = {stLed.dwFontColorX, stLed.dwFontColorY, stLed.dwFontColorZ};
    stRecord.m_stBackgroundColor = {stLed.dwBackgroundColorX, stLed.dwBackgroundColorY, stLed.dwBackgroundColorZ};
    stRecord.m_stArea = {stLed.dwLeftUpX, stLed.dwLeftUpY, stLed.dwRightDownX, stLed.dwRightDownY};
    return stRecord;
}

/** Every field but the reserved bytes. */
void copyLed(const COnvifDMCSceneLedInfo& stFrom, tagTAVRINLedInfo& stTo)
{
    stTo.dwLedID = CCommonFuncDEV::StrToInt(stFrom.m_strLedToken.c_str());
    stTo.bEnable = stFrom.m_iEnable;
    stTo.dwLeftUpX = stFrom.m_stArea.m_iLeftUpX;
    stTo.dwLeftUpY = stFrom.m_stArea.m_iLeftUpY;
    stTo.dwRightDownX = stFrom.m_stArea.m_iRightDownX;
    stTo.dwRightDownY = stFrom.m_stArea.m_iRightDownY;
    copyText(stTo.szContent, stFrom.m_strContent.c_str());
    stTo.dwTransparency = stFrom.m_iTransparency;
    stTo.dwFontSize = stFrom.m_iFontSize;
    stTo.dwFontStyle = stFrom.m_iFontStyle;
    stTo.dwMoveMode = stFrom.m_iMoveMode;
    stTo.dwMoveSpeed = stFrom.m_iMoveSpeed;
    stTo.dwMoveDirection = stFrom.m_iMoveDirection;
    stTo.dwFontColorX = stFrom.m_stFontColor.m_iX;
    stTo.dwFontColorY = stFrom.m_stFontColor.m_iY;
    stTo.dwFontColorZ = stFrom.m_stFontColor.m_iZ;
    stTo.dwBackgroundColorX = stFrom.m_stBackgroundColor.m_iX;
    stTo.dwBackgroundColorY = stFrom.m_stBackgroundColor.m_iY;
    stTo.dwBackgroundColorZ = stFrom.m_stBackgroundColor.m_iZ;
}

} // namespace

int CVavUzeice::getSceneLedInfoList(int iSceneID, int iVideoWallID, tagTAVRINLedInfoList& stList)
{
    std::vector<COnvifDMCSceneLedInfo> vecLeds;
    const int iRet = m_oOnvif.getDMCSceneLedInfoList(getStrByInt(iSceneID), getStrByInt(iVideoWallID), vecLeds);
    if (iRet != 0) {
        TLOG(4, "Get DMC scene LED info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    const std::size_t uiCount = std::min<std::size_t>(vecLeds.size(), TAVRIN_DMC_MAX_LED_NUM);
    for (std::size_t i = 0; i < uiCount; ++i)
        copyLed(vecLeds[i], stList.astLedInfo[i]);
    stList.dwSize = static_cast<int32_t>(uiCount);
    return 0;
}

int CVavUzeice::createSceneLedInfo(int iSceneID, int iVideoWallID, tagTAVRINLedInfo& stLed)
{
    COnvifDMCSceneLedInfo stRecord = ledOf(stLed);
    const int iRet = m_oOnvif.createDMCSceneLed(getStrByInt(iSceneID), getStrByInt(iVideoWallID), stRecord);
    if (iRet != 0) {
        TLOG(4, "Create scene LED info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    stLed.dwLedID = CCommonFuncDEV::StrToInt(stRecord.m_strLedToken.c_str());
    return 0;
}

int CVavUzeice::modifySceneLedInfo(int iSceneID, int iVideoWallID, const tagTAVRINLedInfo& stLed)
{
    COnvifDMCSceneLedInfo stRecord = ledOf(stLed);
    stRecord.m_strLedToken = getStrByInt(stLed.dwLedID);
    return m_oOnvif.modifyDMCSceneLedInfo(getStrByInt(iSceneID), getStrByInt(iVideoWallID), stRecord);
}

int CVavUzeice::deleteSceneLedInfo(int iSceneID, int iVideoWallID, int iLedID)
{
    return m_oOnvif.deleteDMCSceneLed(getStrByInt(iSceneID), getStrByInt(iVideoWallID), getStrByInt(iLedID));
}

} // namespace ns_OstrelDEV
