// The plus client of a video-wall controller: what a pane decodes, the scene plan, and the video inputs and outputs.
#include <vector>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/dmc_wire.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

COnvifDMCTime timeOf(const tplt__PlanTimeOfDay& stTime)
{
    return {stTime.tt__Hour, stTime.tt__Minute, stTime.tt__Second};
}

tplt__PlanTimeOfDay dayTime(const COnvifDMCTime& stTime)
{
    tplt__PlanTimeOfDay stOut;
    stOut.tt__Hour = stTime.m_iHour;
    stOut.tt__Minute = stTime.m_iMinute;
    stOut.tt__Second = stTime.m_iSecond;
    return stOut;
}

/** A link type that the reply leaves out reads as 0; false for one that cannot be read. */
bool readLinkType(const std::string* pstrText, int32_t& iType)
{
    return !pstrText || readDMCCode(*pstrText, gDMCLinkType, iType);
}

} // namespace

int CTavrinPlus::getDMCPaneCurStreamInfo(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                         const std::string& strWndToken, const std::string& strPaneToken,
                                         COnvifDMCPaneStreamInfo& stStream)
{
    return call("Get stream info fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetDMCPaneCurStreamInfo stRequest;
        stRequest.SceneToken = strSceneToken;
        stRequest.VideoWallToken = strVideoWallToken;
        stRequest.WindowToken = strWndToken;
        stRequest.PaneToken = strPaneToken;
        _tpl__GetDMCPaneCurStreamInfoResponse stResponse;
        if (soap_call___tpl__GetDMCPaneCurStreamInfo(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tplt__PaneStreamInfo* pstInfo = stResponse.StreamInfo;
        if (!pstInfo)
            return TAVRIN_E_SUCCEED;
        COnvifDMCPaneStreamInfo stRead = stStream;
        if (!readDMCCode(pstInfo->WorkType, gDMCWorkType, stRead.m_iWorkType))
            return unreadableReply(pstSoap);
        if (pstInfo->ReplayStatus)
            stRead.m_strReplayStatus = *pstInfo->ReplayStatus;
        if (const tplt__PaneIpAddress* pstAddr = pstInfo->IpAddress) {
            if (!readDMCCode(pstAddr->tt__Type, gDMCAddrType, stRead.m_stIpAddress.m_iType))
                return unreadableReply(pstSoap);
            const std::string* pstrText = stRead.m_stIpAddress.m_iType == TAVRIN_DMC_ADDR_IPV4
                                              ? pstAddr->tt__IPv4Address_
                                              : pstAddr->tt__IPv6Address_;
            stRead.m_stIpAddress.m_strAddr = pstrText ? *pstrText : std::string();
        }
        stRead.m_iPort = pstInfo->Port;
        stRead.m_iRemoteChlId = pstInfo->RemoteChlId;
        if (pstInfo->Resolution)
            stRead.m_stResolution = {pstInfo->Resolution->Width, pstInfo->Resolution->Height};
        stRead.m_iFrameRate = pstInfo->FrameRate;
        stRead.m_iBitrate = pstInfo->Bitrate;
        stStream = std::move(stRead);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCScenePlan(COnvifDMCScenePlan& stPlan)
{
    return call("Get scene plan info fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCScenePlan stRequest;
        _tpl__GetDMCScenePlanResponse stResponse;
        if (soap_call___tpl__GetDMCScenePlan(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.ScenePlan) {
            TLOG(4, "Get empty list");
            return TAVRIN_E_NO_RESULT;
        }
        stPlan.m_iEnable = stResponse.ScenePlan->Enable ? 1 : 0;
        for (const tplt__PlanConfig* pstConfig : stResponse.ScenePlan->PlanConfig) {
            COnvifDMCPlanConfig stConfig;
            if (pstConfig) {
                for (const tplt__PlanTime* pstTime : pstConfig->PlanTime) {
                    if (!pstTime || !pstTime->BeginTime || !pstTime->EndTime || !pstTime->SceneToken)
                        continue;
                    stConfig.m_lstPlanTime.push_back(
                        {timeOf(*pstTime->BeginTime), timeOf(*pstTime->EndTime), *pstTime->SceneToken});
                }
            }
            stPlan.m_lstPlanConfig.push_back(std::move(stConfig));
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::setDMCScenePlan(const COnvifDMCScenePlan& stPlan)
{
    return call("set scene plan info fail", [&](soap* pstSoap, const char* pszUrl) {
        // Storage for the request, laid out before any pointer into it is taken.
        std::size_t uiSlots = 0;
        for (const COnvifDMCPlanConfig& stConfig : stPlan.m_lstPlanConfig)
            uiSlots += stConfig.m_lstPlanTime.size();
        std::vector<tplt__PlanConfig> vecConfigs(stPlan.m_lstPlanConfig.size());
        std::vector<tplt__PlanTime> vecTimes(uiSlots);
        std::vector<tplt__PlanTimeOfDay> vecDayTimes(uiSlots * 2);
        std::vector<std::string> vecTokens(uiSlots);
        tplt__ScenePlan stScenePlan;
        stScenePlan.Enable = stPlan.m_iEnable != 0;
        std::size_t uiSlot = 0;
        for (std::size_t i = 0; i < vecConfigs.size(); ++i) {
            for (const COnvifDMCPlanTime& stTime : stPlan.m_lstPlanConfig[i].m_lstPlanTime) {
                vecDayTimes[2 * uiSlot] = dayTime(stTime.m_stBeginTime);
                vecDayTimes[2 * uiSlot + 1] = dayTime(stTime.m_stEndTime);
                vecTokens[uiSlot] = stTime.m_strSceneToken;
                vecTimes[uiSlot].BeginTime = &vecDayTimes[2 * uiSlot];
                vecTimes[uiSlot].EndTime = &vecDayTimes[2 * uiSlot + 1];
                vecTimes[uiSlot].SceneToken = &vecTokens[uiSlot];
                vecConfigs[i].PlanTime.push_back(&vecTimes[uiSlot]);
                ++uiSlot;
            }
            stScenePlan.PlanConfig.push_back(&vecConfigs[i]);
        }
        _tpl__SetDMCScenePlan stRequest;
        stRequest.ScenePlan = &stScenePlan;
        _tpl__SetDMCScenePlanResponse stResponse;
        soap_call___tpl__SetDMCScenePlan(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCVideoInInfo(std::vector<COnvifDMCVideoInInfo>& vecInputs)
{
    return call("Get Video info fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetDMCVideoInOptions stRequest;
        _tpl__GetDMCVideoInOptionsResponse stResponse;
        if (soap_call___tpl__GetDMCVideoInOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.VideoInOptions.empty()) {
            TLOG(4, "Get empty list");
            return TAVRIN_E_NO_RESULT;
        }
        std::vector<COnvifDMCVideoInInfo> vecRead;
        for (const tplt__VideoInOptions* pstInput : stResponse.VideoInOptions) {
            COnvifDMCVideoInInfo stInput;
            if (pstInput) {
                stInput.m_iLinkStatus = pstInput->LinkStatus ? 1 : 0;
                if (!readLinkType(pstInput->LinkType, stInput.m_iLinkType))
                    return unreadableReply(pstSoap);
                if (pstInput->Resolution) {
                    stInput.m_iHeight = pstInput->Resolution->Height;
                    stInput.m_iWidth = pstInput->Resolution->Width;
                }
                if (pstInput->VideoInToken)
                    stInput.m_strVideoInToken = *pstInput->VideoInToken;
            }
            vecRead.push_back(std::move(stInput));
        }
        vecInputs.insert(vecInputs.end(), vecRead.begin(), vecRead.end());
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCVideoOutInfo(std::vector<COnvifDMCVideoOutInfo>& vecOutputs)
{
    return call("Get Video info fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetDMCVideoOutOptions stRequest;
        _tpl__GetDMCVideoOutOptionsResponse stResponse;
        if (soap_call___tpl__GetDMCVideoOutOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.VideoOutOptions.empty()) {
            TLOG(4, "Get empty list");
            return TAVRIN_E_NO_RESULT;
        }
        std::vector<COnvifDMCVideoOutInfo> vecRead;
        for (const tplt__VideoOutOptions* pstOutput : stResponse.VideoOutOptions) {
            COnvifDMCVideoOutInfo stOutput;
            if (pstOutput) {
                stOutput.m_iLinkStatus = pstOutput->LinkStatus ? 1 : 0;
                if (!readLinkType(pstOutput->LinkType, stOutput.m_iLinkType))
                    return unreadableReply(pstSoap);
                if (pstOutput->VideoOutToken)
                    stOutput.m_strVideoOutToken = *pstOutput->VideoOutToken;
                if (pstOutput->BestResolution)
                    stOutput.m_stBestResolution = {pstOutput->BestResolution->Width, pstOutput->BestResolution->Height};
                for (const tt__VideoResolution* pstResolution : pstOutput->ResolutionList)
                    if (pstResolution)
                        stOutput.m_lstResolutionList.push_back({pstResolution->Width, pstResolution->Height});
            }
            vecRead.push_back(std::move(stOutput));
        }
        vecOutputs.insert(vecOutputs.end(), vecRead.begin(), vecRead.end());
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getDMCVideoOutCfg(COnvifVideoResolution& stResolution)
{
    return call("Get video out Cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDMCVideoOutConfiguration stRequest;
        _tpl__GetDMCVideoOutConfigurationResponse stResponse;
        if (soap_call___tpl__GetDMCVideoOutConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.VideoOutConfig || !stResponse.VideoOutConfig->Resolution) {
            TLOG(4, "Get get video out Cfg");
            return TAVRIN_E_NO_RESULT;
        }
        stResolution = {stResponse.VideoOutConfig->Resolution->Width, stResponse.VideoOutConfig->Resolution->Height};
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::setDMCVideoOutCfg(const COnvifVideoResolution& stResolution)
{
    return call("set video out Cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        tt__VideoResolution stOut;
        stOut.Width = stResolution.m_iWidth;
        stOut.Height = stResolution.m_iHeight;
        tplt__VideoOutConfig stConfig;
        stConfig.Resolution = &stOut;
        _tpl__SetDMCVideoOutConfiguration stRequest;
        stRequest.VideoOutConfig = &stConfig;
        _tpl__SetDMCVideoOutConfigurationResponse stResponse;
        soap_call___tpl__SetDMCVideoOutConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
