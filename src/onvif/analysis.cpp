#include "onvif/analysis.h"

#include <deque>

#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace {

COnvifAnalysisInfo readConfig(const tt__Config& stConfig)
{
    COnvifAnalysisInfo oInfo;
    if (stConfig.Name)
        oInfo.m_strName = *stConfig.Name;
    if (stConfig.Type)
        oInfo.m_strType = *stConfig.Type;
    if (!stConfig.Parameters)
        return oInfo;
    for (const _tt__ItemList_SimpleItem& stItem : stConfig.Parameters->SimpleItem) {
        COnvifSimpleItem oItem;
        if (stItem.Name)
            oItem.m_strName = *stItem.Name;
        if (stItem.Value)
            oItem.m_strValue = *stItem.Value;
        oInfo.m_vecSimpleItem.push_back(std::move(oItem));
    }
    for (const _tt__ItemList_ElementItem& stItem : stConfig.Parameters->ElementItem) {
        COnvifElementItem oItem;
        if (stItem.Name)
            oItem.m_strName = *stItem.Name;
        if (stItem.__any)
            oItem.m_strXml = stItem.__any;
        oInfo.m_vecElementItem.push_back(std::move(oItem));
    }
    return oInfo;
}

// The request's side of a list of records: every part lives here or in the context until the call returns. A
// deque keeps the addresses of what it holds while it grows.
class CConfigRequest {
public:
    /** False after an allocation failed; the context's error then says so. */
    bool build(soap* pstSoap, std::vector<COnvifAnalysisInfo>& vecInfo, std::vector<tt__Config*>& vecConfigs)
    {
        for (COnvifAnalysisInfo& oInfo : vecInfo) {
            tt__ItemList& stList = m_deqLists.emplace_back();
            for (COnvifSimpleItem& oItem : oInfo.m_vecSimpleItem) {
                _tt__ItemList_SimpleItem stItem;
                stItem.Name = &oItem.m_strName;
                stItem.Value = &oItem.m_strValue;
                stList.SimpleItem.push_back(stItem);
            }
            for (COnvifElementItem& oItem : oInfo.m_vecElementItem) {
                _tt__ItemList_ElementItem stItem;
                stItem.Name = &oItem.m_strName;
                stItem.__any = soap_strdup(pstSoap, oItem.m_strXml.c_str());
                if (!stItem.__any) {
                    pstSoap->error = SOAP_EOM;
                    return false;
                }
                stList.ElementItem.push_back(stItem);
            }
            tt__Config& stConfig = m_deqConfigs.emplace_back();
            stConfig.Name = &oInfo.m_strName;
            stConfig.Type = &oInfo.m_strType;
            stConfig.Parameters = &stList;
            vecConfigs.push_back(&stConfig);
        }
        return true;
    }

private:
    std::deque<tt__ItemList> m_deqLists;
    std::deque<tt__Config> m_deqConfigs;
};

void appendNames(const std::vector<tt__ConfigDescription*>& vecDescriptions, std::list<std::string>& lstNames)
{
    for (const tt__ConfigDescription* pstDescription : vecDescriptions)
        if (pstDescription && pstDescription->Name)
            lstNames.push_back(*pstDescription->Name);
}

} // namespace

namespace ns_OstrelDEV {

CAnalysis::CAnalysis() : CSoapClient(analysisNameSpaces.data()) {}

void CAnalysis::setAnalysisUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

int CAnalysis::getSupportedAnalyticsModeles(const std::string& strToken, COnvifSupportedAnalyticModules& stModules)
{
    return call("Get supported analystics modeles fail", [&](soap* pstSoap, const char* pszUrl) {
        _tan__GetSupportedAnalyticsModules stRequest;
        stRequest.ConfigurationToken = strToken;
        _tan__GetSupportedAnalyticsModulesResponse stResponse;
        if (soap_call___tan__GetSupportedAnalyticsModules(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.SupportedAnalyticsModules)
            appendNames(stResponse.SupportedAnalyticsModules->AnalyticsModuleDescription, stModules.m_lstName);
        return TAVRIN_E_SUCCEED;
    });
}

int CAnalysis::getSupportedRules(const std::string& strToken, COnvifSupportedRules& stRules)
{
    return call("Get Supported Rules fail", [&](soap* pstSoap, const char* pszUrl) {
        _tan__GetSupportedRules stRequest;
        stRequest.ConfigurationToken = strToken;
        _tan__GetSupportedRulesResponse stResponse;
        if (soap_call___tan__GetSupportedRules(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.SupportedRules)
            appendNames(stResponse.SupportedRules->RuleDescription, stRules.m_lstName);
        return TAVRIN_E_SUCCEED;
    });
}

int CAnalysis::getAnalyticsModules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecModules)
{
    return call("Get analytics modules fail", [&](soap* pstSoap, const char* pszUrl) {
        _tan__GetAnalyticsModules stRequest;
        stRequest.ConfigurationToken = strToken;
        _tan__GetAnalyticsModulesResponse stResponse;
        if (soap_call___tan__GetAnalyticsModules(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__Config* pstModule : stResponse.AnalyticsModule)
            if (pstModule)
                vecModules.push_back(readConfig(*pstModule));
        return TAVRIN_E_SUCCEED;
    });
}

int CAnalysis::getRules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules)
{
    return call("Get rules fail", [&](soap* pstSoap, const char* pszUrl) {
        _tan__GetRules stRequest;
        stRequest.ConfigurationToken = strToken;
        _tan__GetRulesResponse stResponse;
        if (soap_call___tan__GetRules(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__Config* pstRule : stResponse.Rule)
            if (pstRule)
                vecRules.push_back(readConfig(*pstRule));
        return TAVRIN_E_SUCCEED;
    });
}

int CAnalysis::modifyAnalyticsModules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecModules)
{
    return call("Modify analytics modules fail", [&](soap* pstSoap, const char* pszUrl) {
        _tan__ModifyAnalyticsModules stRequest;
        stRequest.ConfigurationToken = strToken;
        CConfigRequest oParts;
        if (!oParts.build(pstSoap, vecModules, stRequest.AnalyticsModule))
            return TAVRIN_E_NO_MEMORY;
        _tan__ModifyAnalyticsModulesResponse stResponse;
        soap_call___tan__ModifyAnalyticsModules(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CAnalysis::modifyRules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules)
{
    return call("Modify rules fail", [&](soap* pstSoap, const char* pszUrl) {
        _tan__ModifyRules stRequest;
        stRequest.ConfigurationToken = strToken;
        CConfigRequest oParts;
        if (!oParts.build(pstSoap, vecRules, stRequest.Rule))
            return TAVRIN_E_NO_MEMORY;
        _tan__ModifyRulesResponse stResponse;
        soap_call___tan__ModifyRules(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
