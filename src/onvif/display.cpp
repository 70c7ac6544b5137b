#include "onvif/display.h"

#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// An edge of the area as the record holds it: truncated toward zero, 0 when the device leaves it out.
std::int32_t edge(const float* pfValue)
{
    return pfValue ? static_cast<std::int32_t>(*pfValue) : 0;
}

float* newEdge(soap* pstSoap, std::int32_t iValue)
{
    auto* pfValue = static_cast<float*>(soap_malloc(pstSoap, sizeof(float)));
    if (pfValue)
        *pfValue = static_cast<float>(iValue);
    return pfValue;
}

} // namespace

CDisplay::CDisplay() : CSoapClient(displayNameSpaces.data()) {}

void CDisplay::setDisplayUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

int CDisplay::getPanesCfg(const std::string& strOutputToken, COnvifPanesCfgInfo& /*oInfo*/)
{
    return call("Get panes cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        _tls__GetPaneConfigurations stRequest;
        stRequest.VideoOutput = strOutputToken;
        _tls__GetPaneConfigurationsResponse stResponse;
        soap_call___tls__GetPaneConfigurations(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CDisplay::getPaneCfg(const std::string& strOutputToken, const std::string& strPaneToken, COnvifPaneCfgInfo& oInfo)
{
    return call("Get pane cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        _tls__GetPaneConfiguration stRequest;
        stRequest.VideoOutput = strOutputToken;
        stRequest.Pane = strPaneToken;
        _tls__GetPaneConfigurationResponse stResponse;
        if (soap_call___tls__GetPaneConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.PaneConfiguration && stResponse.PaneConfiguration->ReceiverToken)
            oInfo.m_strReceiverToken = *stResponse.PaneConfiguration->ReceiverToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CDisplay::getLayout(const std::string& strOutputToken, COnvifLayoutInfo& oLayout)
{
    return call("Get layout fail", [&](soap* pstSoap, const char* pszUrl) {
        _tls__GetLayout stRequest;
        stRequest.VideoOutput = strOutputToken;
        _tls__GetLayoutResponse stResponse;
        if (soap_call___tls__GetLayout(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Layout)
            return TAVRIN_E_SUCCEED;
        for (const tt__PaneLayout* pstPane : stResponse.Layout->PaneLayout) {
            if (!pstPane)
                continue;
            COnvifPaneLayoutInfo oPane;
            oPane.m_strPaneToken = pstPane->Pane;
            if (const tt__Rectangle* pstArea = pstPane->Area) {
                oPane.m_iLeft = edge(pstArea->left);
                oPane.m_iTop = edge(pstArea->top);
                oPane.m_iRight = edge(pstArea->right);
                oPane.m_iBottom = edge(pstArea->bottom);
            }
            oLayout.m_vecPaneLayout.push_back(oPane);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CDisplay::setLayout(const std::string& strOutputToken, const COnvifLayoutInfo& oLayout)
{
    return call("Set layout fail", [&](soap* pstSoap, const char* pszUrl) {
        _tls__SetLayout stRequest;
        stRequest.VideoOutput = strOutputToken;
        stRequest.Layout = soap_new_tt__Layout(pstSoap);
        if (!stRequest.Layout) {
            pstSoap->error = SOAP_EOM;
            return TAVRIN_E_NO_MEMORY;
        }
        for (const COnvifPaneLayoutInfo& oPane : oLayout.m_vecPaneLayout) {
            tt__PaneLayout* pstPane = soap_new_tt__PaneLayout(pstSoap);
            tt__Rectangle* pstArea = soap_new_tt__Rectangle(pstSoap);
            if (!pstPane || !pstArea) {
                pstSoap->error = SOAP_EOM;
                return TAVRIN_E_NO_MEMORY;
            }
            pstPane->Pane = oPane.m_strPaneToken;
            pstArea->bottom = newEdge(pstSoap, oPane.m_iBottom);
            pstArea->top = newEdge(pstSoap, oPane.m_iTop);
            pstArea->right = newEdge(pstSoap, oPane.m_iRight);
            pstArea->left = newEdge(pstSoap, oPane.m_iLeft);
            if (!pstArea->bottom || !pstArea->top || !pstArea->right || !pstArea->left) {
                pstSoap->error = SOAP_EOM;
                return TAVRIN_E_NO_MEMORY;
            }
            pstPane->Area = pstArea;
            stRequest.Layout->PaneLayout.push_back(pstPane);
        }
        _tls__SetLayoutResponse stResponse;
        soap_call___tls__SetLayout(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
