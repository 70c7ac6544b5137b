#include "soap/ws_discovery.h"

#include <sstream>

#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "soap/soap_func.h"
#include "soap/soap_request.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr const char* kDiscoveryTarget = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";
constexpr const char* kProbeAction = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";
constexpr const char* kProbeTypes = "dn:NetworkVideoTransmitter";

} // namespace

void initDiscoveryHeader(const char* pszMessageId, const char* pszTo, const char* pszAction, soap* pstSoap)
{
    if (!pstSoap)
        return;
    soap_header(pstSoap);
    if (!pstSoap->header)
        return;
    pstSoap->header->wsa__MessageID = soap_strdup(pstSoap, pszMessageId);
    pstSoap->header->wsa__To = soap_strdup(pstSoap, pszTo);
    pstSoap->header->wsa__Action = soap_strdup(pstSoap, pszAction);
}

bool writeDiscoveryProbe(std::string& strProbe)
{
    CAutoSoap oSoap(CSoapFunc::NewContext());
    soap* pstSoap = oSoap.get();
    if (!pstSoap || CSoapFunc::SoapInit(gastDiscoveryNamespaces, pstSoap) != TAVRIN_E_SUCCEED)
        return false;
    const std::string strMessageId = COnvifFunc::CalcGuid();
    initDiscoveryHeader(strMessageId.c_str(), kDiscoveryTarget, kProbeAction, pstSoap);
    if (!pstSoap->header)
        return false;

    wsdd__ProbeType stProbe;
    std::string strTypes = kProbeTypes;
    stProbe.Types = &strTypes;
    __wsdd__Probe stBody;
    stBody.wsdd__Probe = &stProbe;
    std::ostringstream oOut;
    pstSoap->os = &oOut;
    soap_begin(pstSoap);
    soap_set_version(pstSoap, 2);
    pstSoap->encodingStyle = nullptr;
    soap_serializeheader(pstSoap);
    soap_serialize___wsdd__Probe(pstSoap, &stBody);
    if (soap_begin_send(pstSoap) || soap_envelope_begin_out(pstSoap) || soap_putheader(pstSoap) ||
        soap_body_begin_out(pstSoap) || soap_put___wsdd__Probe(pstSoap, &stBody, "-wsdd:Probe", "") ||
        soap_body_end_out(pstSoap) || soap_envelope_end_out(pstSoap) || soap_end_send(pstSoap))
        return false;
    strProbe = oOut.str();
    return true;
}

bool readDiscoveryMatches(const std::string& strDatagram, CDiscoveryMatch& stMatch)
{
    CAutoSoap oSoap(CSoapFunc::NewContext());
    soap* pstSoap = oSoap.get();
    if (!pstSoap || CSoapFunc::SoapInit(gastDiscoveryNamespaces, pstSoap) != TAVRIN_E_SUCCEED)
        return false;
    std::istringstream oIn(strDatagram);
    pstSoap->is = &oIn;
    __wsdd__ProbeMatches stMatches;
    if (soap_recv___wsdd__ProbeMatches(pstSoap, &stMatches) != SOAP_OK || !stMatches.wsdd__ProbeMatches)
        return false;
    const std::vector<wsdd__ProbeMatchType*>& vecMatches = stMatches.wsdd__ProbeMatches->ProbeMatch;
    const wsdd__ProbeMatchType* pstFirst = vecMatches.empty() ? nullptr : vecMatches.front();
    stMatch.bHasXAddrs = pstFirst && pstFirst->XAddrs;
    if (stMatch.bHasXAddrs)
        stMatch.strXAddrs = *pstFirst->XAddrs;
    if (pstFirst && pstFirst->Scopes)
        stMatch.strScopes = *pstFirst->Scopes;
    return true;
}

} // namespace ns_OstrelDEV
