// The plus client of a video-wall controller: the windows of a scene's walls.
#include <cstdio>
#include <vector>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/dmc_wire.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/** The windows as they go out, pointing into `vecWindows`, which must outlive them. */
class CWindowConfigs {
public:
    explicit CWindowConfigs(std::vector<COnvifDMCSceneWndInfo>& vecWindows) : m_vecConfigs(vecWindows.size())
    {
        for (std::size_t i = 0; i < vecWindows.size(); ++i) {
            COnvifDMCSceneWndInfo& stWindow = vecWindows[i];
            tplt__WindowConfig& stConfig = m_vecConfigs[i];
            stConfig.VideoWallToken = &stWindow.m_strVideoWallToken;
            stConfig.WindowToken = &stWindow.m_strWndToken;
            stConfig.Locked = stWindow.m_iLocked != 0;
            stConfig.Transparency = stWindow.m_iTransparency;
            stConfig.WindowLevel = stWindow.m_iWndLevel;
            stConfig.SequenceInterval = stWindow.m_iSequenceInterval;
            stConfig.PaneNum = stWindow.m_iPaneNum;
        }
    }
    CWindowConfigs(const CWindowConfigs&) = delete;
    CWindowConfigs& operator=(const CWindowConfigs&) = delete;

    /** The request's list, with each area in the context; false, with the context's error set, without them. */
    bool fill(soap* pstSoap, const std::vector<COnvifDMCSceneWndInfo>& vecWindows,
              std::vector<tplt__WindowConfig*>& vecOut)
    {
        for (std::size_t i = 0; i < m_vecConfigs.size(); ++i) {
            m_vecConfigs[i].AreaVector = newDMCArea(pstSoap, vecWindows[i].m_stArea);
            if (!m_vecConfigs[i].AreaVector)
                return false;
            vecOut.push_back(&m_vecConfigs[i]);
        }
        return true;
    }

private:
    std::vector<tplt__WindowConfig> m_vecConfigs;
};

} // namespace

int CTavrinPlus::getSceneWndInfoList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                     std::vector<COnvifDMCSceneWndInfo>& vecWindows)
{
    return call("Get windows configurations fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCWindowConfigurations stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        _tpl__GetDMCWindowConfigurationsResponse stResponse;
        if (soap_call___tpl__GetDMCWindowConfigurations(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.WindowConfig.empty()) {
            TLOG(4, "WindowConfig is null.");
            return TAVRIN_E_FAILED;
        }
        for (const tplt__WindowConfig* pstConfig : stResponse.WindowConfig) {
            // Each window from a fresh record: what one lacks is 0, never its predecessor's.
            COnvifDMCSceneWndInfo stWindow;
            if (pstConfig) {
                if (pstConfig->VideoWallToken)
                    stWindow.m_strVideoWallToken = *pstConfig->VideoWallToken;
                if (pstConfig->WindowToken)
                    stWindow.m_strWndToken = *pstConfig->WindowToken;
                stWindow.m_iLocked = pstConfig->Locked ? 1 : 0;
                stWindow.m_stArea = readDMCArea(pstConfig->AreaVector);
                stWindow.m_iTransparency = pstConfig->Transparency;
                stWindow.m_iWndLevel = pstConfig->WindowLevel;
                stWindow.m_iPaneNum = pstConfig->PaneNum;
                stWindow.m_iSequenceInterval = pstConfig->SequenceInterval;
            }
            vecWindows.push_back(std::move(stWindow));
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::createSenceWnd(const std::string& strSceneToken, std::vector<COnvifDMCSceneWndInfo>& vecWindows)
{
    return call("create sence window fail", [&](soap* pstSoap, const char* pszUrl) {
        std::vector<COnvifDMCSceneWndInfo> vecSent = vecWindows;
        CWindowConfigs oConfigs(vecSent);
        _tpl__CreateDMCWindow stRequest;
        stRequest.SceneToken = strSceneToken;
        if (!oConfigs.fill(pstSoap, vecSent, stRequest.WindowConfig))
            return TAVRIN_E_FAILED;
        _tpl__CreateDMCWindowResponse stResponse;
        if (soap_call___tpl__CreateDMCWindow(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (std::size_t i = 0; i < stResponse.WindowToken.size() && i < vecWindows.size(); ++i)
            vecWindows[i].m_strWndToken = stResponse.WindowToken[i];
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::modifySenceWnd(const std::string& strSceneToken, const std::vector<COnvifDMCSceneWndInfo>& vecWindows)
{
    return call("modify sence window fail", [&](soap* pstSoap, const char* pszUrl) {
        std::vector<COnvifDMCSceneWndInfo> vecSent = vecWindows;
        CWindowConfigs oConfigs(vecSent);
        _tpl__ModifyDMCWindow stRequest;
        stRequest.SceneToken = strSceneToken;
        if (!oConfigs.fill(pstSoap, vecSent, stRequest.WindowConfig))
            return TAVRIN_E_FAILED;
        _tpl__ModifyDMCWindowResponse stResponse;
        soap_call___tpl__ModifyDMCWindow(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::deleteSenceWnd(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                const std::vector<int32_t>& vecWindowIDs)
{
    return call("Delete sence window fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__DeleteDMCWindow stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        for (const int32_t iID : vecWindowIDs) {
            char szID[16];
            std::snprintf(szID, sizeof szID, "%d", iID);
            stRequest.WindowToken.emplace_back(szID);
        }
        _tpl__DeleteDMCWindowResponse stResponse;
        soap_call___tpl__DeleteDMCWindow(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
