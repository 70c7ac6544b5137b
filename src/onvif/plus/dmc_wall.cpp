// The plus client of a video-wall controller: the video walls of a scene.
#include <vector>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/dmc_wire.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/**
 * A wall's layout as it goes out, pointing into `stWall`, which must outlive it; the wall token goes out nil when
 * `bNamed` is false.
 */
class CWallLayout {
public:
    CWallLayout(COnvifDMCSceneVideoWallInfo& stWall, bool bNamed)
    {
        m_stLayout.VideoWallToken = bNamed ? &stWall.m_strVideoWallToken : nullptr;
        m_stLayout.VideoWallName = stWall.m_strVideoWallName;
        m_stLayout.RowNum = stWall.m_iRowNum;
        m_stLayout.ColumnNum = stWall.m_iColumnNum;
        m_stLayout.ScreenRatio = gDMCScreenRatio.text(stWall.m_iScreenRatio);
        m_vecBinds.resize(stWall.m_vecOutputBind.size());
        for (std::size_t i = 0; i < m_vecBinds.size(); ++i) {
            m_vecBinds[i].VideoOutToken = &stWall.m_vecOutputBind[i].m_strVideoOutToken;
            m_vecBinds[i].ScreenToken = &stWall.m_vecOutputBind[i].m_strScreenToken;
            m_stLayout.OutputBind.push_back(&m_vecBinds[i]);
        }
    }
    CWallLayout(const CWallLayout&) = delete;
    CWallLayout& operator=(const CWallLayout&) = delete;

    tplt__VideoWallLayout* get() { return &m_stLayout; }

private:
    tplt__VideoWallLayout m_stLayout;
    std::vector<tplt__OutputBind> m_vecBinds;
};

/** False when the ratio's text cannot be read. */
bool readWall(const tplt__VideoWallLayout& stLayout, COnvifDMCSceneVideoWallInfo& stWall)
{
    if (stLayout.VideoWallToken)
        stWall.m_strVideoWallToken = *stLayout.VideoWallToken;
    stWall.m_strVideoWallName = stLayout.VideoWallName;
    stWall.m_iRowNum = stLayout.RowNum;
    stWall.m_iColumnNum = stLayout.ColumnNum;
    if (!stLayout.ScreenRatio.empty() && !gDMCScreenRatio.read(stLayout.ScreenRatio, stWall.m_iScreenRatio))
        return false;
    for (const tplt__OutputBind* pstBind : stLayout.OutputBind) {
        if (!pstBind || !pstBind->VideoOutToken || !pstBind->ScreenToken)
            continue;
        stWall.m_vecOutputBind.push_back({*pstBind->VideoOutToken, *pstBind->ScreenToken});
    }
    return true;
}

} // namespace

int CTavrinPlus::getDMCSceneVideoWallInfoList(const std::string& strSceneToken,
                                              std::vector<COnvifDMCSceneVideoWallInfo>& vecWalls)
{
    return call("Get DMC Scene VideoWallInfo List fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetDMCVideoWallLayouts stRequest;
        stRequest.SceneToken = strSceneToken;
        _tpl__GetDMCVideoWallLayoutsResponse stResponse;
        if (soap_call___tpl__GetDMCVideoWallLayouts(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.VideoWallLayout.empty()) {
            TLOG(4, "Get empty list");
            return TAVRIN_E_NO_RESULT;
        }
        std::vector<COnvifDMCSceneVideoWallInfo> vecRead;
        for (const tplt__VideoWallLayout* pstLayout : stResponse.VideoWallLayout) {
            COnvifDMCSceneVideoWallInfo stWall;
            if (pstLayout && !readWall(*pstLayout, stWall))
                return unreadableReply(pstSoap);
            vecRead.push_back(std::move(stWall));
        }
        vecWalls.insert(vecWalls.end(), vecRead.begin(), vecRead.end());
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::createDMCSceneVideoWall(const std::string& strSceneToken, COnvifDMCSceneVideoWallInfo& stWall)
{
    return call("create DMC Scene VideoWall fail", [&](soap* pstSoap, const char* pszUrl) {
        COnvifDMCSceneVideoWallInfo stSent = stWall;
        CWallLayout oLayout(stSent, false);
        _tpl__CreateDMCVideoWall stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallLayout = oLayout.get();
        _tpl__CreateDMCVideoWallResponse stResponse;
        if (soap_call___tpl__CreateDMCVideoWall(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.VideoWallToken)
            stWall.m_strVideoWallToken = *stResponse.VideoWallToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::deleteDMCSceneVideoWall(const std::string& strSceneToken, const std::string& strVideoWallToken)
{
    return call("delete DMC Scene VideoWall fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__DeleteDMCVideoWall stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        _tpl__DeleteDMCVideoWallResponse stResponse;
        soap_call___tpl__DeleteDMCVideoWall(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::modifyDMCSceneVideoWallInfo(const std::string& strSceneToken,
                                             const COnvifDMCSceneVideoWallInfo& stWall)
{
    return call("modify DMC Scene VideoWall fail", [&](soap* pstSoap, const char* pszUrl) {
        COnvifDMCSceneVideoWallInfo stSent = stWall;
        CWallLayout oLayout(stSent, true);
        _tpl__ModifyDMCVideoWall stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallLayout = oLayout.get();
        _tpl__ModifyDMCVideoWallResponse stResponse;
        soap_call___tpl__ModifyDMCVideoWall(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
