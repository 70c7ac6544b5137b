// What a controller's pane decodes, its scene plan, and its video inputs and outputs.
#include <algorithm>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

int CVavUzeice::getDMCPaneCurStreamInfo(int iSceneID, int iVideoWallID, int iWndID, int iPaneID,
                                        tagTAVRINDMCPaneStreamInfo& stStream)
{
    COnvifDMCPaneStreamInfo stInfo;
    const int iRet = m_oOnvif.getDMCPaneCurStreamInfo(getStrByInt(iSceneID), getStrByInt(iVideoWallID),
                                                      getStrByInt(iWndID), getStrByInt(iPaneID), stInfo);
    if (iRet != 0) {
        TLOG(4, "Get stream Info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    stStream.dwWorkType = stInfo.m_iWorkType;
    stStream.dwPort = stInfo.m_iPort;
    stStream.dwRemoteChlID = stInfo.m_iRemoteChlId;
    stStream.dwWidth = stInfo.m_stResolution.m_iWidth;
    stStream.dwHeight = stInfo.m_stResolution.m_iHeight;
    stStream.dwFrameRate = stInfo.m_iFrameRate;
    stStream.dwBitrate = stInfo.m_iBitrate;
    stStream.dwIPAddrType = stInfo.m_stIpAddress.m_iType;
    copyText(stStream.szIPAddr, stInfo.m_stIpAddress.m_strAddr.c_str());
    return 0;
}

int CVavUzeice::getDMCScenePlan(tagTAVRINDMCScenePane& stPlan)
{
    COnvifDMCScenePlan stRead;
    const int iRet = m_oOnvif.getDMCScenePlan(stRead);
    if (iRet != 0) {
        TLOG(4, "Get Scene plan fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    stPlan.bEnable = stRead.m_iEnable;
    const std::size_t uiConfigs = std::min<std::size_t>(stRead.m_lstPlanConfig.size(), TAVRIN_DMC_MAX_PLAN_NUM);
    stPlan.dwSize = static_cast<int32_t>(uiConfigs);
    for (std::size_t i = 0; i < uiConfigs; ++i) {
        const std::vector<COnvifDMCPlanTime>& vecTimes = stRead.m_lstPlanConfig[i].m_lstPlanTime;
        tagTAVRINDMCPlanConfig& stConfig = stPlan.astPlanConfig[i];
        const std::size_t uiTimes = std::min<std::size_t>(vecTimes.size(), TAVRIN_DMC_MAX_PLAN_TIME_NUM);
        stConfig.dwPlanTimeNum = static_cast<int32_t>(uiTimes);
        for (std::size_t j = 0; j < uiTimes; ++j) {
            const COnvifDMCPlanTime& stFrom = vecTimes[j];
            stConfig.astPlanTime[j] = {CCommonFuncDEV::StrToInt(stFrom.m_strSceneToken.c_str()),
                                       stFrom.m_stBeginTime.m_iHour,
                                       stFrom.m_stBeginTime.m_iMinute,
                                       stFrom.m_stBeginTime.m_iSecond,
                                       stFrom.m_stEndTime.m_iHour,
                                       stFrom.m_stEndTime.m_iMinute,
                                       stFrom.m_stEndTime.m_iSecond};
        }
    }
    return 0;
}

int CVavUzeice::setDMCScenePlan(const tagTAVRINDMCScenePane& stPlan)
{
    if (stPlan.dwSize < 0 || stPlan.dwSize > TAVRIN_DMC_MAX_PLAN_NUM) {
        TLOG(4, "Invalid param, dwSize : %d", stPlan.dwSize);
        return TAVRIN_E_INVALID_PARAM;
    }
    COnvifDMCScenePlan stSent;
    stSent.m_iEnable = stPlan.bEnable;
    for (int32_t i = 0; i < stPlan.dwSize; ++i) {
        const tagTAVRINDMCPlanConfig& stConfig = stPlan.astPlanConfig[i];
        if (stConfig.dwPlanTimeNum < 0 || stConfig.dwPlanTimeNum > TAVRIN_DMC_MAX_PLAN_TIME_NUM) {
            TLOG(4, "Invalid param, plan [%d] dwPlanTimeNum : %d", i, stConfig.dwPlanTimeNum);
            return TAVRIN_E_INVALID_PARAM;
        }
        COnvifDMCPlanConfig stOut;
        for (int32_t j = 0; j < stConfig.dwPlanTimeNum; ++j) {
            const tagTAVRINDMCPlanTime& stTime = stConfig.astPlanTime[j];
            stOut.m_lstPlanTime.push_back({{stTime.dwBeginHour, stTime.dwBeginMinute, stTime.dwBeginSecond},
                                           {stTime.dwEndHour, stTime.dwEndMinute, stTime.dwEndSecond},
                                           getStrByInt(stTime.dwSceneID)});
        }
        stSent.m_lstPlanConfig.push_back(std::move(stOut));
    }
    return m_oOnvif.setDMCScenePlan(stSent);
}

int CVavUzeice::getDMCVideoInInfo(CDMCVideoInInfoQryList& oList)
{
    std::vector<COnvifDMCVideoInInfo> vecInputs;
    const int iRet = m_oOnvif.getDMCVideoInInfo(vecInputs);
    if (iRet != 0) {
        TLOG(4, "Get Video in info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    for (const COnvifDMCVideoInInfo& stInput : vecInputs) {
        tagTAVRINDMCVideoInInfo stInfo{};
        stInfo.bLinkStatus = stInput.m_iLinkStatus;
        stInfo.dwVideoInID = CCommonFuncDEV::StrToInt(stInput.m_strVideoInToken.c_str());
        stInfo.dwLinkType = stInput.m_iLinkType;
        stInfo.dwHeight = stInput.m_iHeight;
        stInfo.dwWidth = stInput.m_iWidth;
        oList.push(stInfo);
    }
    return 0;
}

int CVavUzeice::getDMCVideoOutInfo(CDMCVideoOutInfoQryList& oList)
{
    std::vector<COnvifDMCVideoOutInfo> vecOutputs;
    const int iRet = m_oOnvif.getDMCVideoOutInfo(vecOutputs);
    if (iRet != 0) {
        TLOG(4, "Get Video Out info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    for (const COnvifDMCVideoOutInfo& stOutput : vecOutputs) {
        tagTAVRINDMCVideoOutInfo stInfo{};
        stInfo.bLinkStatus = stOutput.m_iLinkStatus;
        stInfo.dwVideoOutID = CCommonFuncDEV::StrToInt(stOutput.m_strVideoOutToken.c_str());
        stInfo.dwLinkType = stOutput.m_iLinkType;
        const std::size_t uiCount =
            std::min<std::size_t>(stOutput.m_lstResolutionList.size(), TAVRIN_DMC_MAX_RESOLUTION_NUM);
        for (std::size_t i = 0; i < uiCount; ++i)
            stInfo.astResolution[i] = {stOutput.m_lstResolutionList[i].m_iWidth,
                                       stOutput.m_lstResolutionList[i].m_iHeight};
        stInfo.stBestResolution = {stOutput.m_stBestResolution.m_iWidth, stOutput.m_stBestResolution.m_iHeight};
        oList.push(stInfo);
    }
    return 0;
}

int CVavUzeice::getDMCVideoOutCfg(int& iHeight, int& iWidth)
{
    COnvifVideoResolution stResolution;
    const int iRet = m_oOnvif.getDMCVideoOutCfg(stResolution);
    if (iRet != 0) {
        TLOG(4, "Get Video out cfg fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    iHeight = stResolution.m_iHeight;
    iWidth = stResolution.m_iWidth;
    return 0;
}

int CVavUzeice::setDMCVideoOutCfg(int iHeight, int iWidth)
{
    COnvifVideoResolution stResolution;
    stResolution.m_iHeight = iHeight;
    stResolution.m_iWidth = iWidth;
    return m_oOnvif.setDMCVideoOutCfg(stResolution);
}

} // namespace ns_OstrelDEV
