// Network protocols, zero configuration, interfaces and gateway, NTP and DNS.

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

int CDevice::getNetworkWithoutGateWay(COnvifNetworkInterface& stInterface)
{
    return call("Get net info fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetNetworkInterfaces stRequest;
        _tds__GetNetworkInterfacesResponse stResponse;
        if (soap_call___tds__GetNetworkInterfaces(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // Only the first interface is read, whatever the number the device has.
        if (stResponse.NetworkInterfaces.empty() || !stResponse.NetworkInterfaces.front())
            return TAVRIN_E_SUCCEED;
        const tt__NetworkInterface& stFirst = *stResponse.NetworkInterfaces.front();
        if (stFirst.token)
            stInterface.m_strToken = *stFirst.token;
        if (stFirst.IPv4 && stFirst.IPv4->Config) {
            const tt__IPv4Configuration& stConfig = *stFirst.IPv4->Config;
            if (stConfig.DHCP)
                stInterface.m_iDHCP = *stConfig.DHCP ? 1 : 0;
            if (!stConfig.Manual.empty() && stConfig.Manual.front()) {
                stInterface.m_strIPv4Address = stConfig.Manual.front()->Address;
                stInterface.m_iPrefixLength = stConfig.Manual.front()->PrefixLength;
            }
        }
        if (stFirst.Info) {
            if (stFirst.Info->MTU)
                stInterface.m_iMTU = *stFirst.Info->MTU;
            if (stFirst.Info->HwAddress)
                stInterface.m_strHwAddress = *stFirst.Info->HwAddress;
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::getNetworkDefaultGateway(std::string& strGateway, bool* pbFault)
{
    return call("Get Network Gate way fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetNetworkDefaultGateway stRequest;
        _tds__GetNetworkDefaultGatewayResponse stResponse;
        if (soap_call___tds__GetNetworkDefaultGateway(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK) {
            if (pbFault)
                *pbFault = deviceFault(pstSoap);
            return TAVRIN_E_FAILED;
        }
        if (stResponse.NetworkGateway && !stResponse.NetworkGateway->IPv4Address.empty())
            strGateway = stResponse.NetworkGateway->IPv4Address.front();
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::getNetworkInterfaces(COnvifNetworkInterface& stInterface)
{
    int iRet = getNetworkWithoutGateWay(stInterface);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Network Interfaces Info fail, retcode : %d, url : %s", iRet, getDevUrl().c_str());
        return iRet;
    }
    // A device that refuses to tell its gateway still has its other settings read; the gateway is then empty. A
    // reply that could not be read fails the whole read.
    std::string strGateway;
    bool bFault = false;
    iRet = getNetworkDefaultGateway(strGateway, &bFault);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Network gateway fail, retcode : %d, url : %s", iRet, getDevUrl().c_str());
        if (!bFault)
            return iRet;
        strGateway.clear();
    }
    stInterface.m_strGateway = strGateway;
    return TAVRIN_E_SUCCEED;
}

int CDevice::setNetworkDefaultGateway(const std::string& strGateway, bool* pbFault)
{
    return call("Set Network Gate way fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetNetworkDefaultGateway stRequest;
        stRequest.IPv4Address.push_back(strGateway);
        _tds__SetNetworkDefaultGatewayResponse stResponse;
        if (soap_call___tds__SetNetworkDefaultGateway(pstSoap, pszUrl, nullptr, &stRequest, stResponse) == SOAP_OK)
            return TAVRIN_E_SUCCEED;
        if (pbFault)
            *pbFault = deviceFault(pstSoap);
        return TAVRIN_E_FAILED; // the frame answers with the exchange's code
    });
}

int CDevice::setNetworkInterfaces(const COnvifNetworkInterface& stInterface)
{
    // The device's current settings fill what the caller does not set.
    COnvifNetworkInterface stCurrent;
    const int iRet = getNetworkInterfaces(stCurrent);
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Network interface fail, retcode : %d, url : %s", iRet, getDevUrl().c_str());
        return iRet;
    }
    const COnvifNetworkInterface& stSent = stInterface.m_iDHCP == 0 ? stInterface : stCurrent;
    // The gateway goes first: a new address moves the device, and a request after that would find nobody. The
    // extension below is not read by every device, so the standard's own request sets the gateway as well.
    const bool bGateway = stInterface.m_iDHCP == 0 && !stInterface.m_strGateway.empty();
    bool bFault = false;
    const int iGateway = bGateway ? setNetworkDefaultGateway(stInterface.m_strGateway, &bFault) : TAVRIN_E_SUCCEED;
    if (iGateway != TAVRIN_E_SUCCEED && !bFault)
        return iGateway;
    const int iSet = call("Set Network interface fail", [&](soap* pstSoap, const char* pszUrl) {
        auto* pstConfig = soap_new_tt__NetworkInterfaceSetConfiguration(pstSoap);
        auto* pstIPv4 = soap_new_tt__IPv4NetworkInterfaceSetConfiguration(pstSoap);
        auto* pstManual = soap_new_tt__PrefixedIPv4Address(pstSoap);
        auto* pstExtension = soap_new_tt__NetworkInterfaceSetConfigurationExtension(pstSoap);
        auto* pstInner = soap_new_tt__NetworkInterfaceSetConfigurationExtension2(pstSoap);
        int* piMTU = soap_new_int(pstSoap);
        bool* pbDHCP = soap_new_bool(pstSoap);
        std::string* pstrGateway = soap_new_std__string(pstSoap);
        if (!pstConfig || !pstIPv4 || !pstManual || !pstExtension || !pstInner || !piMTU || !pbDHCP || !pstrGateway)
            return TAVRIN_E_NO_MEMORY;
        *pbDHCP = stInterface.m_iDHCP != 0;
        *piMTU = stSent.m_iMTU;
        pstManual->Address = stSent.m_strIPv4Address;
        pstManual->PrefixLength = stSent.m_iPrefixLength;
        *pstrGateway = stSent.m_strGateway;
        pstIPv4->DHCP = pbDHCP;
        pstIPv4->Manual.push_back(pstManual);
        pstInner->IPv4NetworkGateway = pstrGateway;
        pstExtension->Extension = pstInner;
        pstConfig->MTU = piMTU;
        pstConfig->IPv4 = pstIPv4;
        pstConfig->Extension = pstExtension;
        _tds__SetNetworkInterfaces stRequest;
        stRequest.InterfaceToken = stCurrent.m_strToken;
        stRequest.NetworkInterface = pstConfig;
        _tds__SetNetworkInterfacesResponse stResponse;
        soap_call___tds__SetNetworkInterfaces(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
    if (iSet != TAVRIN_E_SUCCEED || iGateway == TAVRIN_E_SUCCEED)
        return iSet;
    // A device that refuses that request took the gateway from the extension when it now names it.
    std::string strNow;
    if (getNetworkDefaultGateway(strNow) == TAVRIN_E_SUCCEED && strNow == stInterface.m_strGateway)
        return TAVRIN_E_SUCCEED;
    return iGateway;
}

namespace {

/**
 * A server of the type that it names: 0 when its element is there, else 1 (the element is missing) or 2 (the type
 * is none of the three).
 */
int readHost(const tt__NetworkHost& stHost, COnvifAddr& stAddr)
{
    stAddr.m_iType = static_cast<int>(stHost.Type);
    const std::string* pstrText = nullptr;
    switch (stHost.Type) {
    case tt__NetworkHostType::IPv4:
        pstrText = stHost.IPv4Address;
        break;
    case tt__NetworkHostType::IPv6:
        pstrText = stHost.IPv6Address;
        break;
    case tt__NetworkHostType::DNS:
        pstrText = stHost.DNSname;
        break;
    default:
        return 2;
    }
    if (!pstrText)
        return 1;
    stAddr.m_strAddress = *pstrText;
    return 0;
}

/** As readHost for a DNS server, which is an IPv4 or IPv6 address. */
int readAddress(const tt__IPAddress& stAddress, COnvifAddr& stAddr)
{
    stAddr.m_iType = static_cast<int>(stAddress.Type);
    const std::string* pstrText = nullptr;
    switch (stAddress.Type) {
    case tt__IPType::IPv4:
        pstrText = stAddress.IPv4Address;
        break;
    case tt__IPType::IPv6:
        pstrText = stAddress.IPv6Address;
        break;
    default:
        return 2;
    }
    if (!pstrText)
        return 1;
    stAddr.m_strAddress = *pstrText;
    return 0;
}

void readDNSServers(const std::vector<tt__IPAddress*>& vecFrom, std::vector<COnvifAddr>& vecTo)
{
    for (const tt__IPAddress* pstAddress : vecFrom) {
        if (!pstAddress)
            continue;
        COnvifAddr stAddr;
        const int iRead = readAddress(*pstAddress, stAddr);
        if (iRead == 0)
            vecTo.push_back(std::move(stAddr));
        else if (iRead == 1)
            TLOG(4, "Failed to get dns(type:%lu)", static_cast<unsigned long>(stAddr.m_iType));
        else
            TLOG(4, "Enter into unusual branch");
    }
}

} // namespace

int CDevice::getNTP(COnvifNTP& stNTP)
{
    return call("Get NTP fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetNTP stRequest;
        _tds__GetNTPResponse stResponse;
        if (soap_call___tds__GetNTP(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__NTPInformation* pstInfo = stResponse.NTPInformation;
        if (!pstInfo || (pstInfo->NTPFromDHCP.empty() && pstInfo->NTPManual.empty())) {
            TLOG(4, "NTP Info is null");
            return TAVRIN_E_FAILED;
        }
        stNTP.m_iFromDHCP = pstInfo->FromDHCP ? 1 : 0;
        for (const tt__NetworkHost* pstHost : pstInfo->NTPFromDHCP) {
            COnvifAddr stAddr;
            if (!pstHost)
                continue;
            const int iRead = readHost(*pstHost, stAddr);
            if (iRead == 0)
                stNTP.m_vecFromDHCP.push_back(std::move(stAddr));
            else if (iRead == 2)
                TLOG(4, "Enter into unusual branch");
        }
        for (const tt__NetworkHost* pstHost : pstInfo->NTPManual) {
            COnvifAddr stAddr;
            if (!pstHost)
                continue;
            const int iRead = readHost(*pstHost, stAddr);
            if (iRead == 0)
                stNTP.m_vecManual.push_back(std::move(stAddr));
            else if (iRead == 1)
                TLOG(4, "Get ntp fail,.type : %d", stAddr.m_iType);
            else
                TLOG(4, "Enter into unusual branch");
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::setNTP(const COnvifNTP& stNTP)
{
    return call("Set NTP fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetNTP stRequest;
        stRequest.FromDHCP = stNTP.m_iFromDHCP != 0;
        if (!stNTP.m_vecManual.empty()) {
            const int iCount = static_cast<int>(stNTP.m_vecManual.size());
            tt__NetworkHost* pstHosts = soap_new_tt__NetworkHost(pstSoap, iCount);
            if (!pstHosts)
                return TAVRIN_E_NO_MEMORY;
            for (int i = 0; i < iCount; ++i) {
                const COnvifAddr& stAddr = stNTP.m_vecManual[static_cast<std::size_t>(i)];
                tt__NetworkHost& stHost = pstHosts[i];
                stHost.Type = static_cast<tt__NetworkHostType>(stAddr.m_iType);
                std::string** ppstrText = nullptr;
                if (stAddr.m_iType == 0)
                    ppstrText = &stHost.IPv4Address;
                else if (stAddr.m_iType == 1)
                    ppstrText = &stHost.IPv6Address;
                else if (stAddr.m_iType == 2)
                    ppstrText = &stHost.DNSname;
                // Another type goes out with its Type alone.
                if (ppstrText) {
                    *ppstrText = soap_new_std__string(pstSoap);
                    if (!*ppstrText)
                        return TAVRIN_E_NO_MEMORY;
                    **ppstrText = stAddr.m_strAddress;
                }
                stRequest.NTPManual.push_back(&stHost);
            }
        }
        _tds__SetNTPResponse stResponse;
        soap_call___tds__SetNTP(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::getDNS(COnvifDNS& stDNS)
{
    return call("Get DNS fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetDNS stRequest;
        _tds__GetDNSResponse stResponse;
        if (soap_call___tds__GetDNS(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__DNSInformation* pstInfo = stResponse.DNSInformation;
        if (!pstInfo) {
            TLOG(4, "DNS Info is null");
            return TAVRIN_E_FAILED;
        }
        stDNS.m_iFromDHCP = pstInfo->FromDHCP ? 1 : 0;
        for (const std::string* pstrDomain : pstInfo->SearchDomain)
            if (pstrDomain)
                stDNS.m_vecSearchDomain.push_back(*pstrDomain);
        readDNSServers(pstInfo->DNSFromDHCP, stDNS.m_vecFromDHCP);
        readDNSServers(pstInfo->DNSManual, stDNS.m_vecManual);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::setDNS(const COnvifDNS& stDNS)
{
    // A DNS server is an address: a name or another type would go out as an IPv6 address it is not.
    for (const COnvifAddr& stAddr : stDNS.m_vecManual) {
        if (stAddr.m_iType != 0 && stAddr.m_iType != 1) {
            TLOG(4, "setDNS, Invalid param, address type : %d", stAddr.m_iType);
            return TAVRIN_E_INVALID_PARAM;
        }
    }
    return call("Set DNS fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetDNS stRequest;
        stRequest.FromDHCP = stDNS.m_iFromDHCP != 0;
        stRequest.SearchDomain = stDNS.m_vecSearchDomain;
        if (!stDNS.m_vecManual.empty()) {
            const int iCount = static_cast<int>(stDNS.m_vecManual.size());
            tt__IPAddress* pstAddresses = soap_new_tt__IPAddress(pstSoap, iCount);
            if (!pstAddresses)
                return TAVRIN_E_NO_MEMORY;
            for (int i = 0; i < iCount; ++i) {
                const COnvifAddr& stAddr = stDNS.m_vecManual[static_cast<std::size_t>(i)];
                tt__IPAddress& stAddress = pstAddresses[i];
                std::string* pstrText = soap_new_std__string(pstSoap);
                if (!pstrText)
                    return TAVRIN_E_NO_MEMORY;
                *pstrText = stAddr.m_strAddress;
                if (stAddr.m_iType == 0) {
                    stAddress.Type = tt__IPType::IPv4;
                    stAddress.IPv4Address = pstrText;
                } else {
                    stAddress.Type = tt__IPType::IPv6;
                    stAddress.IPv6Address = pstrText;
                }
                stRequest.DNSManual.push_back(&stAddress);
            }
        }
        _tds__SetDNSResponse stResponse;
        soap_call___tds__SetDNS(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
