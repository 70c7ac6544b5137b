// Network protocols and zero configuration.

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/device.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

int CDevice::getNetworkProtocols(std::vector<COnvifProtocols>& vecProtocols)
{
    return call("Failed to get NetworkProtocols", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetNetworkProtocols stRequest;
        _tds__GetNetworkProtocolsResponse stResponse;
        if (soap_call___tds__GetNetworkProtocols(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__NetworkProtocol* pstProtocol : stResponse.NetworkProtocols) {
            if (!pstProtocol)
                continue;
            COnvifProtocols stRecord;
            stRecord.m_iProtocolType = static_cast<int>(pstProtocol->Name);
            stRecord.m_iEnabled = pstProtocol->Enabled ? 1 : 0;
            // Further ports of the same protocol are dropped.
            if (!pstProtocol->Port.empty())
                stRecord.m_iPort = pstProtocol->Port.front();
            else
                TLOG(4, "NetworkProtocols port is null, url : %s", pszUrl);
            vecProtocols.push_back(stRecord);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::setNetworkProtocols(const std::vector<COnvifProtocols>& vecProtocols)
{
    if (vecProtocols.empty()) {
        TLOG(4, "setNetworkProtocols, Invalid param, no protocol");
        return TAVRIN_E_INVALID_PARAM;
    }
    return call("Failed to set NetworkProtocols", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetNetworkProtocols stRequest;
        for (const COnvifProtocols& stRecord : vecProtocols) {
            tt__NetworkProtocol* pstProtocol = soap_new_tt__NetworkProtocol(pstSoap);
            if (!pstProtocol)
                return TAVRIN_E_NO_MEMORY;
            // Numbers outside the enumeration go out as their decimal text.
            pstProtocol->Name = static_cast<tt__NetworkProtocolType>(stRecord.m_iProtocolType);
            pstProtocol->Enabled = stRecord.m_iEnabled != 0;
            pstProtocol->Port.push_back(stRecord.m_iPort);
            stRequest.NetworkProtocols.push_back(pstProtocol);
        }
        // Devices are sent an empty extension on the first protocol only.
        stRequest.NetworkProtocols.front()->Extension = soap_new_tt__NetworkProtocolExtension(pstSoap);
        if (!stRequest.NetworkProtocols.front()->Extension)
            return TAVRIN_E_NO_MEMORY;
        _tds__SetNetworkProtocolsResponse stResponse;
        soap_call___tds__SetNetworkProtocols(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::getZeroCfg(COnvifZeroCfg& stZeroCfg)
{
    return call("Failed to get ZeroConfiguration", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetZeroConfiguration stRequest;
        _tds__GetZeroConfigurationResponse stResponse;
        if (soap_call___tds__GetZeroConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.ZeroConfiguration) {
            TLOG(4, "Zero cfg is null, url : %s", pszUrl);
            return TAVRIN_E_FAILED;
        }
        stZeroCfg.m_iEnabled = stResponse.ZeroConfiguration->Enabled ? 1 : 0;
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::setZeroCfg(const COnvifZeroCfg& stZeroCfg)
{
    return call("Failed to set ZeroConfiguration", [&](soap* pstSoap, const char* pszUrl) {
        // No interface token: the element goes out empty.
        _tds__SetZeroConfiguration stRequest;
        stRequest.Enabled = stZeroCfg.m_iEnabled != 0;
        _tds__SetZeroConfigurationResponse stResponse;
        soap_call___tds__SetZeroConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
