#include "onvif/analysis.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <string_view>

#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace {

// The reply as it came, for the namespaces that element item texts use: the literal text of an item keeps its
// prefixes but not the declarations of its ancestors.
thread_local std::string* s_pstrReceived = nullptr;

int appendReceived(soap*, const char* pszBuffer, std::size_t uiLength)
{
    if (s_pstrReceived)
        s_pstrReceived->append(pszBuffer, uiLength);
    return SOAP_OK;
}

/** Keeps what `pstSoap` receives in `strReceived` while it lives. */
class CReceivedText {
public:
    CReceivedText(soap* pstSoap, std::string& strReceived) noexcept
    {
        s_pstrReceived = &strReceived;
        pstSoap->fpreparerecv = appendReceived;
    }
    ~CReceivedText() { s_pstrReceived = nullptr; }
    CReceivedText(const CReceivedText&) = delete;
    CReceivedText& operator=(const CReceivedText&) = delete;
};

bool inTable(std::string_view prefix)
{
    for (const Namespace& stNamespace : analysisNameSpaces)
        if (stNamespace.id && prefix == stNamespace.id)
            return true;
    return false;
}

// The namespace that the reply binds `prefix` to, from its first declaration; empty when it declares none.
std::string declaredNamespace(const std::string& strReceived, std::string_view prefix)
{
    const std::string strDeclaration = "xmlns:" + std::string(prefix) + "=";
    const std::size_t uiPos = strReceived.find(strDeclaration);
    if (uiPos == std::string::npos || uiPos + strDeclaration.size() >= strReceived.size())
        return {};
    const char cQuote = strReceived[uiPos + strDeclaration.size()];
    if (cQuote != '"' && cQuote != '\'')
        return {};
    const std::size_t uiBegin = uiPos + strDeclaration.size() + 1;
    const std::size_t uiEnd = strReceived.find(cQuote, uiBegin);
    return uiEnd == std::string::npos ? std::string() : strReceived.substr(uiBegin, uiEnd - uiBegin);
}

// An item text whose elements use prefixes that a request would not declare gets their declarations on its start
// tag, so that it can be sent back as it was read. Texts with the table's prefixes only stay as they are.
std::string declarePrefixes(const std::string& strXml, const std::string& strReceived)
{
    std::set<std::string> setPrefixes;
    for (std::size_t uiPos = strXml.find('<'); uiPos != std::string::npos; uiPos = strXml.find('<', uiPos + 1)) {
        const std::size_t uiName = uiPos + 1;
        if (uiName >= strXml.size() || std::strchr("/!?", strXml[uiName]))
            continue;
        const std::size_t uiNameEnd = std::min(strXml.find_first_of(" \t\r\n/>", uiName), strXml.size());
        const std::string_view name(strXml.data() + uiName, uiNameEnd - uiName);
        const std::size_t uiColon = name.find(':');
        if (uiColon != std::string_view::npos && !inTable(name.substr(0, uiColon)))
            setPrefixes.insert(std::string(name.substr(0, uiColon)));
    }
    if (setPrefixes.empty() || strXml.empty() || strXml[0] != '<')
        return strXml;
    const std::size_t uiStartEnd = std::min(strXml.find_first_of(" \t\r\n/>", 1), strXml.size());
    const std::size_t uiTagEnd = strXml.find('>');
    const std::string strStartTag = strXml.substr(0, uiTagEnd == std::string::npos ? strXml.size() : uiTagEnd);
    std::string strDeclarations;
    for (const std::string& strPrefix : setPrefixes) {
        if (strStartTag.find("xmlns:" + strPrefix + "=") != std::string::npos)
            continue;
        const std::string strNamespace = declaredNamespace(strReceived, strPrefix);
        if (!strNamespace.empty())
            strDeclarations += " xmlns:" + strPrefix + "=\"" + strNamespace + "\"";
    }
    return strXml.substr(0, uiStartEnd) + strDeclarations + strXml.substr(uiStartEnd);
}

COnvifAnalysisInfo readConfig(const tt__Config& stConfig, const std::string& strReceived)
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
            oItem.m_strXml = declarePrefixes(stItem.__any, strReceived);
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
        std::string strReceived;
        const CReceivedText oReceived(pstSoap, strReceived);
        if (soap_call___tan__GetAnalyticsModules(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__Config* pstModule : stResponse.AnalyticsModule)
            if (pstModule)
                vecModules.push_back(readConfig(*pstModule, strReceived));
        return TAVRIN_E_SUCCEED;
    });
}

int CAnalysis::getRules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules)
{
    return call("Get rules fail", [&](soap* pstSoap, const char* pszUrl) {
        _tan__GetRules stRequest;
        stRequest.ConfigurationToken = strToken;
        _tan__GetRulesResponse stResponse;
        std::string strReceived;
        const CReceivedText oReceived(pstSoap, strReceived);
        if (soap_call___tan__GetRules(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__Config* pstRule : stResponse.Rule)
            if (pstRule)
                vecRules.push_back(readConfig(*pstRule, strReceived));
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
