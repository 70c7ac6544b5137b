#include "onvif/receiver.h"

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/enum_text.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr tagEnumText gastReceiverModeRows[] = {
    {0, "AutoConnect"},
    {1, "AlwaysConnect"},
    {2, "NeverConnect"},
    {3, "Unknown"},
};
constexpr CEnumTable gReceiverMode(gastReceiverModeRows);

constexpr tagEnumText gastStreamTypeRows[] = {
    {0, "RTP-Unicast"},
    {1, "RTP-Multicast"},
};
constexpr CEnumTable gStreamType(gastStreamTypeRows);

constexpr tagEnumText gastProtocolRows[] = {
    {0, "UDP"},
    {1, "TCP"},
    {2, "RTSP"},
    {3, "HTTP"},
};
constexpr CEnumTable gProtocol(gastProtocolRows);

// The configuration that a create or configure sends, in the context; null, with the context's error set, when
// out of memory. The extension goes as literal XML after the stream setup, or not at all when empty.
tt__ReceiverConfiguration* newConfiguration(soap* pstSoap, const COnvifReceiverInfo& oInfo, bool bExtension)
{
    auto* pstCfg = soap_new_tt__ReceiverConfiguration(pstSoap);
    auto* pstSetup = soap_new_tt__ReceiverStreamSetup(pstSoap);
    auto* pstTransport = soap_new_tt__ReceiverTransport(pstSoap);
    auto* pstUri = soap_new_std__string(pstSoap);
    if (!pstCfg || !pstSetup || !pstTransport || !pstUri) {
        pstSoap->error = SOAP_EOM;
        return nullptr;
    }
    pstCfg->Mode = gReceiverMode.text(oInfo.m_iMode);
    *pstUri = oInfo.m_strMediaUri;
    pstCfg->MediaUri = pstUri;
    pstSetup->Stream = gStreamType.text(oInfo.m_iStreamType);
    pstTransport->Protocol = gProtocol.text(oInfo.m_iTransportProtocol);
    pstSetup->Transport = pstTransport;
    pstCfg->StreamSetup = pstSetup;
    if (bExtension && !oInfo.m_strExtension.empty()) {
        pstCfg->__any = soap_strdup(pstSoap, oInfo.m_strExtension.c_str());
        if (!pstCfg->__any) {
            pstSoap->error = SOAP_EOM;
            return nullptr;
        }
    }
    return pstCfg;
}

// Copies what the reply names; the extension is never read back. -1 for a value that is neither a name nor a number.
int copyReceiver(soap* pstSoap, const tt__Receiver& stReceiver, COnvifReceiverInfo& oInfo)
{
    COnvifReceiverInfo oRead = oInfo;
    if (stReceiver.Token)
        oRead.m_strToken = *stReceiver.Token;
    if (const tt__ReceiverConfiguration* pstCfg = stReceiver.Configuration) {
        int iValue = 0;
        if (!gReceiverMode.read(pstCfg->Mode, iValue))
            return CSoapClient::unreadableReply(pstSoap);
        oRead.m_iMode = iValue;
        if (pstCfg->MediaUri)
            oRead.m_strMediaUri = *pstCfg->MediaUri;
        if (const tt__ReceiverStreamSetup* pstSetup = pstCfg->StreamSetup) {
            if (!gStreamType.read(pstSetup->Stream, iValue))
                return CSoapClient::unreadableReply(pstSoap);
            oRead.m_iStreamType = iValue;
            if (pstSetup->Transport) {
                if (!gProtocol.read(pstSetup->Transport->Protocol, iValue))
                    return CSoapClient::unreadableReply(pstSoap);
                oRead.m_iTransportProtocol = iValue;
            }
        }
    }
    oInfo = std::move(oRead);
    return TAVRIN_E_SUCCEED;
}

} // namespace

CReceiver::CReceiver() : CSoapClient(receiverNameSpaces.data()) {}

void CReceiver::setReceiverUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

int CReceiver::getReceivers(COnvifReceiversInfo& oList)
{
    return call("Get Receivers fail", [&](soap* pstSoap, const char* pszUrl) {
        _trv__GetReceivers stRequest;
        _trv__GetReceiversResponse stResponse;
        if (soap_call___trv__GetReceivers(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // Read whole before anything is appended, so that a bad entry leaves the list as it was.
        std::vector<COnvifReceiverInfo> vecRead;
        for (const tt__Receiver* pstReceiver : stResponse.Receivers) {
            if (!pstReceiver)
                continue;
            COnvifReceiverInfo oInfo;
            if (copyReceiver(pstSoap, *pstReceiver, oInfo) != TAVRIN_E_SUCCEED)
                return TAVRIN_E_FAILED;
            vecRead.push_back(std::move(oInfo));
        }
        for (COnvifReceiverInfo& oInfo : vecRead)
            oList.m_vecReceiver.push_back(std::move(oInfo));
        return TAVRIN_E_SUCCEED;
    });
}

int CReceiver::getReceiver(COnvifReceiverInfo& oInfo)
{
    return call("Get Receiver fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _trv__GetReceiver stRequest;
        stRequest.ReceiverToken = oInfo.m_strToken;
        _trv__GetReceiverResponse stResponse;
        if (soap_call___trv__GetReceiver(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Receiver)
            return TAVRIN_E_SUCCEED;
        return copyReceiver(pstSoap, *stResponse.Receiver, oInfo);
    });
}

int CReceiver::createReceiver(COnvifReceiverInfo& oInfo)
{
    return call("Create receiver fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _trv__CreateReceiver stRequest;
        stRequest.Configuration = newConfiguration(pstSoap, oInfo, false);
        if (!stRequest.Configuration)
            return TAVRIN_E_NO_MEMORY;
        _trv__CreateReceiverResponse stResponse;
        if (soap_call___trv__CreateReceiver(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Receiver) {
            TLOG(4, "Receiver is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        return copyReceiver(pstSoap, *stResponse.Receiver, oInfo);
    });
}

int CReceiver::deleteReceiver(const std::string& strToken)
{
    return call("Delete receiver fail", [&](soap* pstSoap, const char* pszUrl) {
        _trv__DeleteReceiver stRequest;
        stRequest.ReceiverToken = strToken;
        _trv__DeleteReceiverResponse stResponse;
        soap_call___trv__DeleteReceiver(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CReceiver::setReceiverCfg(const COnvifReceiverInfo& oInfo)
{
    return call("Configure receiver fail", [&](soap* pstSoap, const char* pszUrl) {
        _trv__ConfigureReceiver stRequest;
        stRequest.ReceiverToken = oInfo.m_strToken;
        stRequest.Configuration = newConfiguration(pstSoap, oInfo, true);
        if (!stRequest.Configuration)
            return TAVRIN_E_NO_MEMORY;
        _trv__ConfigureReceiverResponse stResponse;
        soap_call___trv__ConfigureReceiver(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
