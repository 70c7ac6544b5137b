// The plus client of a video-wall controller: the sources of a window's panes and its source sequence.
#include <vector>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/dmc_wire.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

bool readSource(const tplt__VideoSourceInfo& stInfo, COnvifDMCWndResInfo& stSource)
{
    if (stInfo.VideoSourceID)
        stSource.m_iVideoSourceID = *stInfo.VideoSourceID;
    if (stInfo.LiveURL)
        stSource.m_strLiveURL = *stInfo.LiveURL;
    if (stInfo.Mac)
        stSource.m_strMac = *stInfo.Mac;
    if (stInfo.SerialNumber)
        stSource.m_strSerialNumber = *stInfo.SerialNumber;
    if (stInfo.PresetToken)
        stSource.m_strPresetToken = *stInfo.PresetToken;
    if (stInfo.OSD)
        stSource.m_strOSD = *stInfo.OSD;
    stSource.m_iEnablePreset = stInfo.EnablePreset ? 1 : 0;
    stSource.m_iEnableOSD = stInfo.EnableOSD ? 1 : 0;
    return readDMCCode(stInfo.VideoSourceType, gDMCSourceType, stSource.m_iVideoSourceType) &&
           readDMCCode(stInfo.VideoStreamType, gDMCStreamType, stSource.m_iVideoStreamType);
}

} // namespace

int CTavrinPlus::getSenceWndResList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                    const std::string& strWndToken, std::vector<COnvifDMCWndResInfo>& vecSources)
{
    return call("Get windows configurations fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetDMCWindowVideoSource stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        stRequest.WindowToken = strWndToken;
        _tpl__GetDMCWindowVideoSourceResponse stResponse;
        if (soap_call___tpl__GetDMCWindowVideoSource(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.VideoSourceInfo.empty()) {
            TLOG(4, "WindowConfig VideoSourceInfo is null, url : %s", pszUrl);
            return TAVRIN_E_NO_RESULT;
        }
        std::vector<COnvifDMCWndResInfo> vecRead;
        for (const tplt__VideoSourceInfo* pstInfo : stResponse.VideoSourceInfo) {
            COnvifDMCWndResInfo stSource;
            if (pstInfo && !readSource(*pstInfo, stSource))
                return unreadableReply(pstSoap);
            vecRead.push_back(std::move(stSource));
        }
        vecSources.insert(vecSources.end(), vecRead.begin(), vecRead.end());
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::setDMCSceneWndVideoSource(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                           const std::string& strWndToken,
                                           const std::vector<COnvifDMCWndResInfo>& vecSources)
{
    return call("set DMC Wnd Video Source fail", [&](soap* pstSoap, const char* pszUrl) {
        std::vector<COnvifDMCWndResInfo> vecSent = vecSources;
        std::vector<tplt__VideoSourceInfo> vecInfos(vecSent.size());
        _tpl__SetDMCWindowVideoSource stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        stRequest.WindowToken = strWndToken;
        for (std::size_t i = 0; i < vecSent.size(); ++i) {
            COnvifDMCWndResInfo& stSource = vecSent[i];
            tplt__VideoSourceInfo& stInfo = vecInfos[i];
            stInfo.VideoSourceType = gDMCSourceType.text(stSource.m_iVideoSourceType);
            stInfo.VideoSourceID = &stSource.m_iVideoSourceID;
            stInfo.LiveURL = &stSource.m_strLiveURL;
            stInfo.Mac = &stSource.m_strMac;
            stInfo.SerialNumber = &stSource.m_strSerialNumber;
            stInfo.EnablePreset = stSource.m_iEnablePreset != 0;
            stInfo.PresetToken = &stSource.m_strPresetToken;
            stInfo.EnableOSD = stSource.m_iEnableOSD != 0;
            stInfo.OSD = &stSource.m_strOSD;
            stInfo.VideoStreamType = gDMCStreamType.text(stSource.m_iVideoStreamType);
            stRequest.VideoSourceInfo.push_back(&stInfo);
        }
        _tpl__SetDMCWindowVideoSourceResponse stResponse;
        soap_call___tpl__SetDMCWindowVideoSource(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::operateDMCWndSequence(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                       const std::string& strWndToken, const std::string& strOperateType)
{
    return call("Operate DMC Wnd Sequence fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__OperateDMCWindowSequence stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        stRequest.WindowToken = strWndToken;
        stRequest.OperateType = strOperateType;
        _tpl__OperateDMCWindowSequenceResponse stResponse;
        soap_call___tpl__OperateDMCWindowSequence(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
