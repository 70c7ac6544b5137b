// The PTZ client: nodes and configurations.
#include "onvif/ptz2.h"

#include <algorithm>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "gsoap/soapH.h"
#include "onvif/ptz2_wire.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

void copyRange(const tt__FloatRange* pstRange, COnvifFloatRange& oRange)
{
    if (pstRange) {
        oRange.m_fMin = pstRange->Min;
        oRange.m_fMax = pstRange->Max;
    }
}

// A two-dimensional kind: the count, and the URI and both ranges of the first description.
void copySpace(const std::vector<tt__Space2DDescription*>& vecList, int& iNum, std::string& strUri,
               COnvifFloatRange& oXRange, COnvifFloatRange& oYRange)
{
    if (vecList.empty())
        return;
    iNum = static_cast<int>(vecList.size());
    if (const tt__Space2DDescription* pstFirst = vecList.front()) {
        if (pstFirst->URI)
            strUri = *pstFirst->URI;
        copyRange(pstFirst->XRange, oXRange);
        copyRange(pstFirst->YRange, oYRange);
    }
}

void copySpace(const std::vector<tt__Space1DDescription*>& vecList, int& iNum, std::string& strUri,
               COnvifFloatRange& oRange)
{
    if (vecList.empty())
        return;
    iNum = static_cast<int>(vecList.size());
    if (const tt__Space1DDescription* pstFirst = vecList.front()) {
        if (pstFirst->URI)
            strUri = *pstFirst->URI;
        copyRange(pstFirst->XRange, oRange);
    }
}

void copySpaces(const tt__PTZSpaces& stSpaces, COnvifPTZSpaces& oSpaces)
{
    COnvifPTZSpaces& o = oSpaces;
    copySpace(stSpaces.AbsolutePanTiltPositionSpace, o.m_iAbsPanTiltNum, o.m_strAbsPanTiltSpace, o.m_oAbsPanTiltXRange,
              o.m_oAbsPanTiltYRange);
    copySpace(stSpaces.AbsoluteZoomPositionSpace, o.m_iAbsZoomNum, o.m_strAbsZoomSpace, o.m_oAbsZoomRange);
    copySpace(stSpaces.RelativePanTiltTranslationSpace, o.m_iRelPanTiltNum, o.m_strRelPanTiltSpace,
              o.m_oRelPanTiltXRange, o.m_oRelPanTiltYRange);
    copySpace(stSpaces.RelativeZoomTranslationSpace, o.m_iRelZoomNum, o.m_strRelZoomSpace, o.m_oRelZoomRange);
    copySpace(stSpaces.ContinuousPanTiltVelocitySpace, o.m_iConPanTiltNum, o.m_strConPanTiltSpace,
              o.m_oConPanTiltXRange, o.m_oConPanTiltYRange);
    copySpace(stSpaces.ContinuousZoomVelocitySpace, o.m_iConZoomNum, o.m_strConZoomSpace, o.m_oConZoomRange);
    copySpace(stSpaces.PanTiltSpeedSpace, o.m_iPanTiltSpeedNum, o.m_strPanTiltSpeedSpace, o.m_oPanTiltSpeedRange);
    copySpace(stSpaces.ZoomSpeedSpace, o.m_iZoomSpeedNum, o.m_strZoomSpeedSpace, o.m_oZoomSpeedRange);
}

bool allSpacesEmpty(const tt__PTZSpaces& s)
{
    return s.AbsolutePanTiltPositionSpace.empty() && s.AbsoluteZoomPositionSpace.empty() &&
           s.RelativePanTiltTranslationSpace.empty() && s.RelativeZoomTranslationSpace.empty() &&
           s.ContinuousPanTiltVelocitySpace.empty() && s.ContinuousZoomVelocitySpace.empty() &&
           s.PanTiltSpeedSpace.empty() && s.ZoomSpeedSpace.empty();
}

// What GetNode and GetNodes both copy.
void copyNodeHead(const tt__PTZNode& stNode, COnvifPTZNode& oNode)
{
    if (stNode.token)
        oNode.m_strToken = *stNode.token;
    if (stNode.Name)
        oNode.m_strName = *stNode.Name;
    oNode.m_iMaxPresetNum = stNode.MaximumNumberOfPresets;
    oNode.m_iHomeSupported = stNode.HomeSupported ? 1 : 0;
}

// At most 32 commands of at most 31 characters each; a node without commands keeps those it held.
void copyAuxCommands(const std::vector<std::string>& vecCommands, COnvifPTZNode& oNode)
{
    if (vecCommands.empty())
        return;
    const int iCopied = std::min(static_cast<int>(vecCommands.size()), kPTZAuxCmdMax);
    for (int i = 0; i < iCopied; ++i)
        copyText(oNode.m_szAuxCmd[i], vecCommands[i].c_str());
    oNode.m_iAuxCmdNum = iCopied;
}

void copyConfiguration(const tt__PTZConfiguration& stCfg, COnvifPTZConfiguration& oCfg)
{
    const auto take = [](const std::string* pstrFrom, std::string& strTo) {
        if (pstrFrom)
            strTo = *pstrFrom;
    };
    oCfg.m_iUseCount = stCfg.UseCount;
    take(stCfg.Name, oCfg.m_strName);
    take(stCfg.token, oCfg.m_strToken);
    take(stCfg.NodeToken, oCfg.m_strNodeToken);
    take(stCfg.DefaultAbsolutePantTiltPositionSpace, oCfg.m_strDefAbsPanTiltSpace);
    take(stCfg.DefaultAbsoluteZoomPositionSpace, oCfg.m_strDefAbsZoomSpace);
    take(stCfg.DefaultRelativePanTiltTranslationSpace, oCfg.m_strDefRelPanTiltSpace);
    take(stCfg.DefaultRelativeZoomTranslationSpace, oCfg.m_strDefRelZoomSpace);
    take(stCfg.DefaultContinuousPanTiltVelocitySpace, oCfg.m_strDefConPanTiltSpace);
    take(stCfg.DefaultContinuousZoomVelocitySpace, oCfg.m_strDefConZoomSpace);
    if (stCfg.DefaultPTZSpeed)
        readVector(stCfg.DefaultPTZSpeed->PanTilt, stCfg.DefaultPTZSpeed->Zoom, oCfg.m_oDefaultSpeed);
    if (stCfg.DefaultPTZTimeout)
        oCfg.m_llDefaultTimeout = *stCfg.DefaultPTZTimeout;
    if (stCfg.PanTiltLimits && stCfg.PanTiltLimits->Range) {
        const tt__Space2DDescription& stRange = *stCfg.PanTiltLimits->Range;
        take(stRange.URI, oCfg.m_strPanTiltLimitSpace);
        copyRange(stRange.XRange, oCfg.m_oPanTiltLimitXRange);
        copyRange(stRange.YRange, oCfg.m_oPanTiltLimitYRange);
    }
    if (stCfg.ZoomLimits && stCfg.ZoomLimits->Range) {
        take(stCfg.ZoomLimits->Range->URI, oCfg.m_strZoomLimitSpace);
        copyRange(stCfg.ZoomLimits->Range->XRange, oCfg.m_oZoomLimitXRange);
    }
    if (stCfg.MoveRamp)
        oCfg.m_iMoveRamp = *stCfg.MoveRamp;
    if (stCfg.PresetRamp)
        oCfg.m_iPresetRamp = *stCfg.PresetRamp;
    if (stCfg.PresetTourRamp)
        oCfg.m_iPresetTourRamp = *stCfg.PresetTourRamp;
}

} // namespace

CPTZTwo::CPTZTwo() : CSoapClient(ptzNameSpaces.data()) {}

void CPTZTwo::setPTZTwoUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

std::string CPTZTwo::getPTZTwoUrl() const
{
    return getUrl();
}

int CPTZTwo::getPTZNode(const std::string& strNodeToken, COnvifPTZNode& oNode)
{
    return call("Get PTZ node fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetNode stRequest;
        stRequest.NodeToken = strNodeToken;
        _tptz__GetNodeResponse stResponse;
        if (soap_call___tptz__GetNode(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.PTZNode) {
            TLOG(4, "PTZNode is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        copyNodeHead(*stResponse.PTZNode, oNode);
        copyAuxCommands(stResponse.PTZNode->AuxiliaryCommands, oNode);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZAllNodes(const std::string&, COnvifAllPTZNodes& oNodes)
{
    return call("Get all PTZ nodes fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetNodes stRequest;
        _tptz__GetNodesResponse stResponse;
        if (soap_call___tptz__GetNodes(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.PTZNode.empty()) {
            TLOG(4, "PTZNodes is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        std::vector<COnvifPTZNode> vecNodes(stResponse.PTZNode.size());
        for (std::size_t i = 0; i < vecNodes.size(); ++i) {
            const tt__PTZNode* pstNode = stResponse.PTZNode[i];
            if (!pstNode)
                continue;
            copyNodeHead(*pstNode, vecNodes[i]);
            if (pstNode->SupportedPTZSpaces)
                copySpaces(*pstNode->SupportedPTZSpaces, vecNodes[i].m_oSpaces);
            if (pstNode->FixedHomePosition)
                vecNodes[i].m_iFixedHomePosition = *pstNode->FixedHomePosition ? 1 : 0;
        }
        oNodes.m_pNodes = std::move(vecNodes);
        oNodes.m_iNum = static_cast<int>(oNodes.m_pNodes.size());
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZConfigOptions(const std::string& strCfgToken, COnvifPTZConfigOptions& oOptions)
{
    return call("Get PTZ cfg Options fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetConfigurationOptions stRequest;
        stRequest.ConfigurationToken = strCfgToken;
        _tptz__GetConfigurationOptionsResponse stResponse;
        if (soap_call___tptz__GetConfigurationOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__PTZConfigurationOptions* pstOptions = stResponse.PTZConfigurationOptions;
        if (!pstOptions) {
            TLOG(4, "PTZ cfg Options is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        if (pstOptions->Spaces && allSpacesEmpty(*pstOptions->Spaces))
            return TAVRIN_E_FAILED;
        if (pstOptions->Spaces) {
            oOptions.m_iPTZSupport = 1;
            copySpaces(*pstOptions->Spaces, oOptions.m_oSpaces);
        }
        if (pstOptions->PTZTimeout) {
            oOptions.m_oTimeoutRange.m_llMin = pstOptions->PTZTimeout->Min;
            oOptions.m_oTimeoutRange.m_llMax = pstOptions->PTZTimeout->Max;
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZConfig(const std::string& strCfgToken, COnvifPTZConfiguration& oConfig)
{
    return call("Get PTZ configuration fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetConfiguration stRequest;
        stRequest.PTZConfigurationToken = strCfgToken;
        _tptz__GetConfigurationResponse stResponse;
        if (soap_call___tptz__GetConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.PTZConfiguration) {
            TLOG(4, "PTZConfiguration is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        copyConfiguration(*stResponse.PTZConfiguration, oConfig);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZAllConfigs(const std::string&, COnvifPTZAllConfigurations& oConfigs)
{
    return call("Get all PTZ cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetConfigurations stRequest;
        _tptz__GetConfigurationsResponse stResponse;
        if (soap_call___tptz__GetConfigurations(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.PTZConfiguration.empty()) {
            TLOG(4, "PTZ cfg is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        std::vector<COnvifPTZConfiguration> vecConfigs(stResponse.PTZConfiguration.size());
        for (std::size_t i = 0; i < vecConfigs.size(); ++i) {
            if (stResponse.PTZConfiguration[i])
                copyConfiguration(*stResponse.PTZConfiguration[i], vecConfigs[i]);
        }
        oConfigs.m_pConfigs = std::move(vecConfigs);
        oConfigs.m_iNum = static_cast<int>(oConfigs.m_pConfigs.size());
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::setPTZConfig(const std::string&, const COnvifPTZConfiguration& oConfig)
{
    return call("Set PTZ cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        // Every element and attribute goes out, an empty text and a zero too.
        std::string strName = oConfig.m_strName;
        std::string strToken = oConfig.m_strToken;
        std::string strNodeToken = oConfig.m_strNodeToken;
        std::string astrSpaces[] = {oConfig.m_strDefAbsPanTiltSpace, oConfig.m_strDefAbsZoomSpace,
                                    oConfig.m_strDefRelPanTiltSpace, oConfig.m_strDefRelZoomSpace,
                                    oConfig.m_strDefConPanTiltSpace, oConfig.m_strDefConZoomSpace};
        CWireSpeed oSpeed(oConfig.m_oDefaultSpeed, EWireSpaces::kAsGiven);
        std::int64_t llTimeout = oConfig.m_llDefaultTimeout;

        tt__FloatRange stPanTiltX, stPanTiltY, stZoomX;
        stPanTiltX.Min = oConfig.m_oPanTiltLimitXRange.m_fMin;
        stPanTiltX.Max = oConfig.m_oPanTiltLimitXRange.m_fMax;
        stPanTiltY.Min = oConfig.m_oPanTiltLimitYRange.m_fMin;
        stPanTiltY.Max = oConfig.m_oPanTiltLimitYRange.m_fMax;
        stZoomX.Min = oConfig.m_oZoomLimitXRange.m_fMin;
        stZoomX.Max = oConfig.m_oZoomLimitXRange.m_fMax;
        std::string strPanTiltLimit = oConfig.m_strPanTiltLimitSpace;
        std::string strZoomLimit = oConfig.m_strZoomLimitSpace;
        tt__Space2DDescription stPanTiltRange;
        stPanTiltRange.URI = &strPanTiltLimit;
        stPanTiltRange.XRange = &stPanTiltX;
        stPanTiltRange.YRange = &stPanTiltY;
        tt__PanTiltLimits stPanTiltLimits;
        stPanTiltLimits.Range = &stPanTiltRange;
        tt__Space1DDescription stZoomRange;
        stZoomRange.URI = &strZoomLimit;
        stZoomRange.XRange = &stZoomX;
        tt__ZoomLimits stZoomLimits;
        stZoomLimits.Range = &stZoomRange;
        int iMoveRamp = oConfig.m_iMoveRamp;
        int iPresetRamp = oConfig.m_iPresetRamp;
        int iPresetTourRamp = oConfig.m_iPresetTourRamp;

        tt__PTZConfiguration stCfg;
        stCfg.Name = &strName;
        stCfg.UseCount = oConfig.m_iUseCount;
        stCfg.token = &strToken;
        stCfg.NodeToken = &strNodeToken;
        stCfg.DefaultAbsolutePantTiltPositionSpace = &astrSpaces[0];
        stCfg.DefaultAbsoluteZoomPositionSpace = &astrSpaces[1];
        stCfg.DefaultRelativePanTiltTranslationSpace = &astrSpaces[2];
        stCfg.DefaultRelativeZoomTranslationSpace = &astrSpaces[3];
        stCfg.DefaultContinuousPanTiltVelocitySpace = &astrSpaces[4];
        stCfg.DefaultContinuousZoomVelocitySpace = &astrSpaces[5];
        stCfg.DefaultPTZSpeed = oSpeed.speed();
        stCfg.DefaultPTZTimeout = &llTimeout;
        stCfg.PanTiltLimits = &stPanTiltLimits;
        stCfg.ZoomLimits = &stZoomLimits;
        stCfg.MoveRamp = &iMoveRamp;
        stCfg.PresetRamp = &iPresetRamp;
        stCfg.PresetTourRamp = &iPresetTourRamp;

        _tptz__SetConfiguration stRequest;
        stRequest.PTZConfiguration = &stCfg;
        stRequest.ForcePersistence = true;
        _tptz__SetConfigurationResponse stResponse;
        soap_call___tptz__SetConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
