// The video walls of a controller's scene.
#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/** The wall record of `stWall`; false after the line for a binding count out of range. */
bool buildWall(const tagTAVRINTVWallCfg& stWall, COnvifDMCSceneVideoWallInfo& stRecord)
{
    if (stWall.dwOutputBindNum < 0 || stWall.dwOutputBindNum > TAVRIN_DMC_MAX_OUTPUT_BIND_NUM) {
        TLOG(4, "Invalid param, dwOutputBindNum : %d", stWall.dwOutputBindNum);
        return false;
    }
    stRecord.m_strVideoWallName.assign(stWall.szVideoWallName,
                                       strnlen(stWall.szVideoWallName, sizeof stWall.szVideoWallName));
    stRecord.m_iRowNum = stWall.dwRowNum;
    stRecord.m_iColumnNum = stWall.dwColumnNum;
    stRecord.m_iScreenRatio = stWall.dwScreenRatio;
    for (int32_t j = 0; j < stWall.dwOutputBindNum; ++j)
        stRecord.m_vecOutputBind.push_back({CVavUzeice::getStrByInt(stWall.astOutputBind[j].dwVideoOutID),
                                            CVavUzeice::getStrByInt(stWall.astOutputBind[j].dwScreenID)});
    return true;
}

} // namespace

int CVavUzeice::getDMCTVWallCfgList(int iSceneID, tagTAVRINTVWallCfgList& stList)
{
    std::vector<COnvifDMCSceneVideoWallInfo> vecWalls;
    const int iRet = m_oOnvif.getDMCSceneVideoWallInfoList(getStrByInt(iSceneID), vecWalls);
    if (iRet != 0) {
        TLOG(4, "Get DMC TVWall cfg list fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    const std::size_t uiWalls = std::min<std::size_t>(vecWalls.size(), TAVRIN_DMC_MAX_VIDEO_WALL_NUM);
    for (std::size_t i = 0; i < uiWalls; ++i) {
        const COnvifDMCSceneVideoWallInfo& stFrom = vecWalls[i];
        tagTAVRINTVWallCfg& stTo = stList.astTVWallCfg[i];
        const std::size_t uiBinds =
            std::min<std::size_t>(stFrom.m_vecOutputBind.size(), TAVRIN_DMC_MAX_OUTPUT_BIND_NUM);
        for (std::size_t j = 0; j < uiBinds; ++j) {
            stTo.astOutputBind[j].dwScreenID =
                CCommonFuncDEV::StrToInt(stFrom.m_vecOutputBind[j].m_strScreenToken.c_str());
            stTo.astOutputBind[j].dwVideoOutID =
                CCommonFuncDEV::StrToInt(stFrom.m_vecOutputBind[j].m_strVideoOutToken.c_str());
        }
        stTo.dwOutputBindNum = static_cast<int32_t>(uiBinds);
        stTo.dwVideoWallID = CCommonFuncDEV::StrToInt(stFrom.m_strVideoWallToken.c_str());
        copyText(stTo.szVideoWallName, stFrom.m_strVideoWallName.c_str());
        stTo.dwRowNum = stFrom.m_iRowNum;
        stTo.dwColumnNum = stFrom.m_iColumnNum;
        stTo.dwScreenRatio = stFrom.m_iScreenRatio;
    }
    stList.dwSize = static_cast<int32_t>(uiWalls);
    return 0;
}

int CVavUzeice::createDMCTVWallCfg(int iSceneID, tagTAVRINTVWallCfg& stWall)
{
    COnvifDMCSceneVideoWallInfo stRecord;
    if (!buildWall(stWall, stRecord))
        return TAVRIN_E_INVALID_PARAM;
    const int iRet = m_oOnvif.createDMCSceneVideoWall(getStrByInt(iSceneID), stRecord);
    if (iRet != 0) {
        TLOG(4, "Create DMC TVWall  fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    stWall.dwVideoWallID = CCommonFuncDEV::StrToInt(stRecord.m_strVideoWallToken.c_str());
    return 0;
}

int CVavUzeice::deleteDMCTVWallCfg(int iSceneID, int iVideoWallID)
{
    return m_oOnvif.deleteDMCSceneVideoWall(getStrByInt(iSceneID), getStrByInt(iVideoWallID));
}

int CVavUzeice::modifyDMCTVWallCfg(int iSceneID, const tagTAVRINTVWallCfg& stWall)
{
    COnvifDMCSceneVideoWallInfo stRecord;
    if (!buildWall(stWall, stRecord))
        return TAVRIN_E_INVALID_PARAM;
    stRecord.m_strVideoWallToken = getStrByInt(stWall.dwVideoWallID);
    return m_oOnvif.modifyDMCSceneVideoWallInfo(getStrByInt(iSceneID), stRecord);
}

} // namespace ns_OstrelDEV
