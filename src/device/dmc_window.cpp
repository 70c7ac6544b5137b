// The windows of a controller's walls.
#include "base/bp_log.h"
#include "base/common_func.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/** 0, or 5 after its line for a negative count or a null array with a positive one. */
int checkWindows(const tagTAVRINSenceWndList& stList)
{
    if (stList.dwSize < 0 || (stList.dwSize > 0 && !stList.pstSenceWndInfo)) {
        TLOG(4, "Invalid param, dwSize : %d, pstSenceWndInfo : %p", stList.dwSize,
             static_cast<void*>(stList.pstSenceWndInfo));
        return TAVRIN_E_INVALID_PARAM;
    }
    return 0;
}

/** The window records of the list; the window tokens are the records' IDs when `bNamed`, else empty. */
std::vector<COnvifDMCSceneWndInfo> windowsOf(const tagTAVRINSenceWndList& stList, bool bNamed)
{
    std::vector<COnvifDMCSceneWndInfo> vecWindows;
    for (int32_t i = 0; i < stList.dwSize; ++i) {
        const tagTAVRINSenceWndInfo& stFrom = stList.pstSenceWndInfo[i];
        COnvifDMCSceneWndInfo stWindow;
        stWindow.m_strVideoWallToken = CVavUzeice::getStrByInt(stFrom.dwVideoWallID);
        if (bNamed)
            stWindow.m_strWndToken = CVavUzeice::getStrByInt(stFrom.dwWndID);
        stWindow.m_iLocked = stFrom.bLocked;
        stWindow.m_stArea = {stFrom.dwLeftUpX, stFrom.dwLeftUpY, stFrom.dwRightDownX, stFrom.dwRightDownY};
        stWindow.m_iTransparency = stFrom.dwTransparency;
        stWindow.m_iWndLevel = stFrom.dwWndLevel;
        stWindow.m_iPaneNum = stFrom.dwPaneNum;
        stWindow.m_iSequenceInterval = stFrom.dwSequenceInterval;
        vecWindows.push_back(std::move(stWindow));
    }
    return vecWindows;
}

} // namespace

int CVavUzeice::getSceneWndInfoList(int iSceneID, int iVideoWallID, CDMCSenceWndInfoQryList& oList)
{
    std::vector<COnvifDMCSceneWndInfo> vecWindows;
    const int iRet = m_oOnvif.getSceneWndInfoList(getStrByInt(iSceneID), getStrByInt(iVideoWallID), vecWindows);
    if (iRet != 0) {
        TLOG(4, "Get scene window info list fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
             handle());
        return iRet;
    }
    for (const COnvifDMCSceneWndInfo& stWindow : vecWindows) {
        tagTAVRINSenceWndInfo stInfo{};
        stInfo.dwWndID = CCommonFuncDEV::StrToInt(stWindow.m_strWndToken.c_str());
        stInfo.dwVideoWallID = CCommonFuncDEV::StrToInt(stWindow.m_strVideoWallToken.c_str());
        stInfo.bLocked = stWindow.m_iLocked;
        stInfo.dwLeftUpX = stWindow.m_stArea.m_iLeftUpX;
        stInfo.dwLeftUpY = stWindow.m_stArea.m_iLeftUpY;
        stInfo.dwRightDownX = stWindow.m_stArea.m_iRightDownX;
        stInfo.dwRightDownY = stWindow.m_stArea.m_iRightDownY;
        stInfo.dwTransparency = stWindow.m_iTransparency;
        stInfo.dwWndLevel = stWindow.m_iWndLevel;
        stInfo.dwPaneNum = stWindow.m_iPaneNum;
        stInfo.dwSequenceInterval = stWindow.m_iSequenceInterval;
        oList.push(stInfo);
    }
    return 0;
}

int CVavUzeice::createSenceWnd(int iSceneID, const tagTAVRINSenceWndList& stList)
{
    if (const int iCheck = checkWindows(stList))
        return iCheck;
    std::vector<COnvifDMCSceneWndInfo> vecWindows = windowsOf(stList, false);
    const int iRet = m_oOnvif.createSenceWnd(getStrByInt(iSceneID), vecWindows);
    if (iRet != 0) {
        TLOG(4, "Create sence windows fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    for (std::size_t i = 0; i < vecWindows.size(); ++i)
        stList.pstSenceWndInfo[i].dwWndID = CCommonFuncDEV::StrToInt(vecWindows[i].m_strWndToken.c_str());
    return 0;
}

int CVavUzeice::modifySenceWnd(int iSceneID, const tagTAVRINSenceWndList& stList)
{
    if (const int iCheck = checkWindows(stList))
        return iCheck;
    return m_oOnvif.modifySenceWnd(getStrByInt(iSceneID), windowsOf(stList, true));
}

int CVavUzeice::deleteSenceWnd(int iSceneID, int iVideoWallID, const tagTAVRINSenceWndList& stList)
{
    if (const int iCheck = checkWindows(stList))
        return iCheck;
    std::vector<int32_t> vecIDs;
    for (int32_t i = 0; i < stList.dwSize; ++i)
        vecIDs.push_back(stList.pstSenceWndInfo[i].dwWndID);
    return m_oOnvif.deleteSenceWnd(getStrByInt(iSceneID), getStrByInt(iVideoWallID), vecIDs);
}

} // namespace ns_OstrelDEV
