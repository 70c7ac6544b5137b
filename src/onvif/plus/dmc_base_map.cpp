// The plus client of a video-wall controller: pictures placed on walls, the picture store and its addresses.
#include <vector>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/dmc_wire.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/**
 * Fills `stOut` from `stConfig`, which must outlive it; an empty placement token goes out nil. False, with the
 * context's error set, when the area cannot be had.
 */
bool buildConfig(soap* pstSoap, COnvifDMCBaseMapConfig& stConfig, tplt__BaseMapConfig& stOut)
{
    stOut.Enable = stConfig.m_iEnable != 0;
    stOut.VideoWallToken = &stConfig.m_strVideoWallToken;
    stOut.BaseMapConfigToken = stConfig.m_strBaseMapConfigToken.empty() ? nullptr : &stConfig.m_strBaseMapConfigToken;
    stOut.PicToken = &stConfig.m_strPicToken;
    stOut.AreaVector = newDMCArea(pstSoap, stConfig.m_stArea);
    return stOut.AreaVector != nullptr;
}

} // namespace

int CTavrinPlus::getDMCBaseMapConfigList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                         std::vector<COnvifDMCBaseMapConfig>& vecConfigs)
{
    return call("Get DMC base map configurations fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCBaseMapConfigurations stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        _tpl__GetDMCBaseMapConfigurationsResponse stResponse;
        if (soap_call___tpl__GetDMCBaseMapConfigurations(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.BaseMapConfig.empty()) {
            TLOG(4, "BaseMapConfig is null.");
            return TAVRIN_E_FAILED;
        }
        for (const tplt__BaseMapConfig* pstConfig : stResponse.BaseMapConfig) {
            COnvifDMCBaseMapConfig stConfig;
            if (pstConfig) {
                stConfig.m_iEnable = pstConfig->Enable ? 1 : 0;
                if (pstConfig->VideoWallToken)
                    stConfig.m_strVideoWallToken = *pstConfig->VideoWallToken;
                if (pstConfig->BaseMapConfigToken)
                    stConfig.m_strBaseMapConfigToken = *pstConfig->BaseMapConfigToken;
                if (pstConfig->PicToken)
                    stConfig.m_strPicToken = *pstConfig->PicToken;
                stConfig.m_stArea = readDMCArea(pstConfig->AreaVector);
            }
            vecConfigs.push_back(std::move(stConfig));
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::createDMCBaseMap(const std::string& strSceneToken,
                                  const std::vector<COnvifDMCBaseMapConfig>& vecConfigs)
{
    for (const COnvifDMCBaseMapConfig& stEach : vecConfigs) {
        const int iRet = call("create base map fail", [&](soap* pstSoap, const char* pszUrl) {
            COnvifDMCBaseMapConfig stConfig = stEach;
            stConfig.m_strBaseMapConfigToken.clear();
            tplt__BaseMapConfig stOut;
            if (!buildConfig(pstSoap, stConfig, stOut))
                return TAVRIN_E_FAILED;
            _tpl__CreateDMCBaseMap stRequest;
            stRequest.SceneToken = strSceneToken;
            stRequest.BaseMapConfig = &stOut;
            _tpl__CreateDMCBaseMapResponse stResponse;
            soap_call___tpl__CreateDMCBaseMap(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
            return TAVRIN_E_SUCCEED;
        });
        if (iRet != 0)
            return iRet;
    }
    return TAVRIN_E_SUCCEED;
}

int CTavrinPlus::modifyDMCBaseMap(const std::string& strSceneToken,
                                  const std::vector<COnvifDMCBaseMapConfig>& vecConfigs)
{
    for (const COnvifDMCBaseMapConfig& stEach : vecConfigs) {
        const int iRet = call("modify base map fail", [&](soap* pstSoap, const char* pszUrl) {
            COnvifDMCBaseMapConfig stConfig = stEach;
            tplt__BaseMapConfig stOut;
            if (!buildConfig(pstSoap, stConfig, stOut))
                return TAVRIN_E_FAILED;
            _tpl__ModifyDMCBaseMap stRequest;
            stRequest.SceneToken = strSceneToken;
            stRequest.BaseMapConfig = &stOut;
            _tpl__ModifyDMCBaseMapResponse stResponse;
            soap_call___tpl__ModifyDMCBaseMap(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
            return TAVRIN_E_SUCCEED;
        });
        if (iRet != 0)
            return iRet;
    }
    return TAVRIN_E_SUCCEED;
}

int CTavrinPlus::deleteDMCBaseMap(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                  const std::string& strBaseMapConfigToken)
{
    return call("Delete base map fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__DeleteDMCBaseMap stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        stRequest.BaseMapConfigToken = strBaseMapConfigToken;
        _tpl__DeleteDMCBaseMapResponse stResponse;
        soap_call___tpl__DeleteDMCBaseMap(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCBaseMapInfoList(std::vector<COnvifDMCBaseMapInfo>& vecPictures)
{
    return call("Get Base Map Info URL fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCBaseMapSrcInfos stRequest;
        _tpl__GetDMCBaseMapSrcInfosResponse stResponse;
        if (soap_call___tpl__GetDMCBaseMapSrcInfos(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.BaseMapSrcInfo.empty()) {
            TLOG(4, "Get empty list");
            return TAVRIN_E_NO_RESULT;
        }
        for (const tplt__BaseMapSrcInfo* pstInfo : stResponse.BaseMapSrcInfo) {
            COnvifDMCBaseMapInfo stPicture;
            if (pstInfo) {
                stPicture.m_strBaseMapName = pstInfo->BaseMapName;
                if (pstInfo->PicToken)
                    stPicture.m_strPicToken = *pstInfo->PicToken;
            }
            vecPictures.push_back(std::move(stPicture));
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::setDMCBaseMapInfoList(const std::vector<COnvifDMCBaseMapInfo>& vecPictures)
{
    for (const COnvifDMCBaseMapInfo& stEach : vecPictures) {
        const int iRet = call("Set Base Map Info URL fail", [&](soap* pstSoap, const char* pszUrl) {
            std::string strToken = stEach.m_strPicToken;
            tplt__BaseMapSrcInfo stInfo;
            stInfo.PicToken = &strToken;
            stInfo.BaseMapName = stEach.m_strBaseMapName;
            _tpl__SetDMCBaseMapSrcInfo stRequest;
            stRequest.BaseMapSrcInfo = &stInfo;
            _tpl__SetDMCBaseMapSrcInfoResponse stResponse;
            soap_call___tpl__SetDMCBaseMapSrcInfo(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
            return TAVRIN_E_SUCCEED;
        });
        if (iRet != 0)
            return iRet;
    }
    return TAVRIN_E_SUCCEED;
}

int CTavrinPlus::getDMCUploadBaseMapURL(std::string& strUrl)
{
    return call("Get Upload Base Map URL fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCUploadBaseMapURL stRequest;
        _tpl__GetDMCUploadBaseMapURLResponse stResponse;
        if (soap_call___tpl__GetDMCUploadBaseMapURL(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.UploadBaseMapURL)
            strUrl = *stResponse.UploadBaseMapURL;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCDownloadBaseMapURL(std::string& strUrl)
{
    return call("Get Download Base Map URL fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCDownloadBaseMapURL stRequest;
        _tpl__GetDMCDownloadBaseMapURLResponse stResponse;
        if (soap_call___tpl__GetDMCDownloadBaseMapURL(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.DownloadBaseMapURL)
            strUrl = *stResponse.DownloadBaseMapURL;
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
