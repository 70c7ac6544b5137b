// Pictures placed on a controller's walls, its picture store, and the transfer of pictures to and from it.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/http.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/** The controller names the transfer addresses; only the web's two schemes may reach the HTTP client. */
bool webAddress(const std::string& strUrl)
{
    return strncasecmp(strUrl.c_str(), "http://", 7) == 0 || strncasecmp(strUrl.c_str(), "https://", 8) == 0;
}

/** 0, or 5 after its line for a count outside 1 to `iCapacity`. */
int checkCount(int32_t iCount, int iCapacity)
{
    if (iCount < 1 || iCount > iCapacity) {
        TLOG(4, "Invalid param, dwSize : %d", iCount);
        return TAVRIN_E_INVALID_PARAM;
    }
    return 0;
}

/** The placements of the list on the wall `iVideoWallID`, named by their IDs when `bNamed`. */
std::vector<COnvifDMCBaseMapConfig> placementsOf(int iVideoWallID, const tagTAVRINBaseMapConfigList& stList,
                                                 bool bNamed)
{
    std::vector<COnvifDMCBaseMapConfig> vecConfigs;
    for (int32_t i = 0; i < stList.dwSize; ++i) {
        const tagTAVRINBaseMapConfig& stFrom = stList.astBaseMapConfig[i];
        COnvifDMCBaseMapConfig stConfig;
        stConfig.m_iEnable = stFrom.bEnable;
        stConfig.m_strVideoWallToken = CVavUzeice::getStrByInt(iVideoWallID);
        if (bNamed)
            stConfig.m_strBaseMapConfigToken = CVavUzeice::getStrByInt(stFrom.dwBaseMapConfigID);
        stConfig.m_strPicToken = CVavUzeice::getStrByInt(stFrom.dwPicID);
        stConfig.m_stArea = {stFrom.dwLeftUpX, stFrom.dwLeftUpY, stFrom.dwRightDownX, stFrom.dwRightDownY};
        vecConfigs.push_back(std::move(stConfig));
    }
    return vecConfigs;
}

} // namespace

int CVavUzeice::getDMCBaseMapConfigList(int iSceneID, int iVideoWallID, tagTAVRINBaseMapConfigList& stList)
{
    std::vector<COnvifDMCBaseMapConfig> vecConfigs;
    const int iRet = m_oOnvif.getDMCBaseMapConfigList(getStrByInt(iSceneID), getStrByInt(iVideoWallID), vecConfigs);
    if (iRet != 0) {
        TLOG(4, "Get DMC base Map info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    const std::size_t uiCount = std::min<std::size_t>(vecConfigs.size(), TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM);
    for (std::size_t i = 0; i < uiCount; ++i) {
        const COnvifDMCBaseMapConfig& stFrom = vecConfigs[i];
        stList.astBaseMapConfig[i] = {stFrom.m_iEnable,
                                      CCommonFuncDEV::StrToInt(stFrom.m_strVideoWallToken.c_str()),
                                      CCommonFuncDEV::StrToInt(stFrom.m_strBaseMapConfigToken.c_str()),
                                      CCommonFuncDEV::StrToInt(stFrom.m_strPicToken.c_str()),
                                      stFrom.m_stArea.m_iLeftUpX,
                                      stFrom.m_stArea.m_iLeftUpY,
                                      stFrom.m_stArea.m_iRightDownX,
                                      stFrom.m_stArea.m_iRightDownY};
    }
    stList.dwSize = static_cast<int32_t>(uiCount);
    return 0;
}

int CVavUzeice::createDMCBaseMapConfig(int iSceneID, int iVideoWallID, const tagTAVRINBaseMapConfigList& stList)
{
    if (const int iCheck = checkCount(stList.dwSize, TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM))
        return iCheck;
    return m_oOnvif.createDMCBaseMapConfig(getStrByInt(iSceneID), placementsOf(iVideoWallID, stList, false));
}

int CVavUzeice::modifyDMCBaseMapConfig(int iSceneID, int iVideoWallID, const tagTAVRINBaseMapConfigList& stList)
{
    if (const int iCheck = checkCount(stList.dwSize, TAVRIN_DMC_MAX_BASE_MAP_CONFIG_NUM))
        return iCheck;
    return m_oOnvif.modifyDMCBaseMapConfig(getStrByInt(iSceneID), placementsOf(iVideoWallID, stList, true));
}

int CVavUzeice::deleteDMCBaseMapConfig(int iSceneID, int iVideoWallID, int iBaseMapConfigID)
{
    return m_oOnvif.deleteDMCBaseMapConfig(getStrByInt(iSceneID), getStrByInt(iVideoWallID),
                                           getStrByInt(iBaseMapConfigID));
}

int CVavUzeice::getDMCBaseMapInfoList(tagTAVRINBaseMapInfoList& stList)
{
    std::vector<COnvifDMCBaseMapInfo> vecPictures;
    const int iRet = m_oOnvif.getDMCBaseMapInfoList(vecPictures);
    if (iRet != 0) {
        TLOG(4, "Get DMC  Base Map Info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    const std::size_t uiCount = std::min<std::size_t>(vecPictures.size(), TAVRIN_DMC_MAX_BASE_MAP_NUM);
    for (std::size_t i = 0; i < uiCount; ++i) {
        stList.astBaseMapInfo[i].dwPicID = CCommonFuncDEV::StrToInt(vecPictures[i].m_strPicToken.c_str());
        copyText(stList.astBaseMapInfo[i].szBaseMapName, vecPictures[i].m_strBaseMapName.c_str());
    }
    stList.dwSize = static_cast<int32_t>(uiCount);
    return 0;
}

int CVavUzeice::setDMCBaseMapInfoList(const tagTAVRINBaseMapInfoList& stList)
{
    if (const int iCheck = checkCount(stList.dwSize, TAVRIN_DMC_MAX_BASE_MAP_NUM))
        return iCheck;
    std::vector<COnvifDMCBaseMapInfo> vecPictures;
    for (int32_t i = 0; i < stList.dwSize; ++i) {
        const tagTAVRINBaseMapInfo& stFrom = stList.astBaseMapInfo[i];
        COnvifDMCBaseMapInfo stPicture;
        stPicture.m_strPicToken = getStrByInt(stFrom.dwPicID);
        stPicture.m_strBaseMapName.assign(stFrom.szBaseMapName,
                                          strnlen(stFrom.szBaseMapName, sizeof stFrom.szBaseMapName));
        vecPictures.push_back(std::move(stPicture));
    }
    return m_oOnvif.setDMCBaseMapInfoList(vecPictures);
}

int CVavUzeice::getDMCUploadBaseMapURL(std::string& strUrl)
{
    return m_oOnvif.getDMCUploadBaseMapURL(strUrl);
}

int CVavUzeice::getDMCDownloadBaseMapURL(std::string& strUrl)
{
    return m_oOnvif.getDMCDownloadBaseMapURL(strUrl);
}

int CVavUzeice::uploadBaseMap(int iPicID, const std::string& strUrl, const std::string& strFile)
{
    if (!webAddress(strUrl)) {
        TLOG(4, "Upload base map. The controller names no http address");
        return TAVRIN_E_FAILED;
    }
    const std::string strPassword = getPasswd();
    return CHttp::httpPostFile(strUrl + "/" + std::to_string(iPicID), strFile.c_str(), m_strUsername.c_str(),
                               strPassword.c_str());
}

int CVavUzeice::downloadBaseMap(int iPicID, const std::string& strUrl, const std::string& strFileName, int)
{
    if (strFileName.size() > TAVRIN_DMC_MAX_BASE_MAP_FILE_NAME) {
        TLOG(4, "Download base map. Invalid param, file name length : %zu", strFileName.size());
        return TAVRIN_E_INVALID_PARAM;
    }
    if (!webAddress(strUrl)) {
        TLOG(4, "Download base map. The controller names no http address");
        return TAVRIN_E_FAILED;
    }
    const std::string strPath = strFileName + ".jpg";
    CCommonFuncDEV::CreateDirectory(strPath.c_str());
    const std::string strPassword = getPasswd();
    const int iRet = CHttp::httpGetFile(strUrl + "/" + std::to_string(iPicID), strPath.c_str(), m_strUsername.c_str(),
                                        strPassword.c_str());
    if (iRet != 0) {
        TLOG(4, "Http Get file error : %d ", iRet);
        return iRet;
    }
    return 0;
}

} // namespace ns_OstrelDEV
