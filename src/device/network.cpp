// A device's network settings: NTP, interface, protocols and name over ONVIF; DNS and network cards over HYLA.

#include <cstring>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

struct tagSubnetMask {
    int iPrefixLength;
    const char* pszMask;
};

// Every contiguous mask from 1 to 32 bits; there is none for 0.
const tagSubnetMask gaSubnetMask[] = {
    {1, "128.0.0.0"},        {2, "192.0.0.0"},        {3, "224.0.0.0"},        {4, "240.0.0.0"},
    {5, "248.0.0.0"},        {6, "252.0.0.0"},        {7, "254.0.0.0"},        {8, "255.0.0.0"},
    {9, "255.128.0.0"},      {10, "255.192.0.0"},     {11, "255.224.0.0"},     {12, "255.240.0.0"},
    {13, "255.248.0.0"},     {14, "255.252.0.0"},     {15, "255.254.0.0"},     {16, "255.255.0.0"},
    {17, "255.255.128.0"},   {18, "255.255.192.0"},   {19, "255.255.224.0"},   {20, "255.255.240.0"},
    {21, "255.255.248.0"},   {22, "255.255.252.0"},   {23, "255.255.254.0"},   {24, "255.255.255.0"},
    {25, "255.255.255.128"}, {26, "255.255.255.192"}, {27, "255.255.255.224"}, {28, "255.255.255.240"},
    {29, "255.255.255.248"}, {30, "255.255.255.252"}, {31, "255.255.255.254"}, {32, "255.255.255.255"},
};

constexpr int kMaxProtocols = 16;

} // namespace

int CVavUzeice::getNTPcfg(tagTAVRINSystemNTPInfo& stInfo)
{
    COnvifNTP stNTP;
    const int iRet = m_oOnvif.getNTP(stNTP);
    if (iRet != 0)
        TLOG(4, "Get NTP fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    // A failed read still sets the flag, from the empty record.
    stInfo.bDHCP = stNTP.m_iFromDHCP;
    const std::vector<COnvifAddr>& vecServers = stNTP.m_iFromDHCP == 1 ? stNTP.m_vecFromDHCP : stNTP.m_vecManual;
    if (!vecServers.empty()) {
        stInfo.enHostType = static_cast<std::uint32_t>(vecServers.front().m_iType);
        copyText(stInfo.szAddress, vecServers.front().m_strAddress.c_str());
    }
    return iRet;
}

int CVavUzeice::setNTPCfg(const tagTAVRINSystemNTPInfo& stInfo)
{
    COnvifNTP stNTP;
    stNTP.m_iFromDHCP = stInfo.bDHCP;
    COnvifAddr stAddr;
    stAddr.m_iType = static_cast<int>(stInfo.enHostType);
    stAddr.m_strAddress.assign(stInfo.szAddress, strnlen(stInfo.szAddress, sizeof stInfo.szAddress));
    (stInfo.bDHCP == 1 ? stNTP.m_vecFromDHCP : stNTP.m_vecManual).push_back(std::move(stAddr));
    return m_oOnvif.setNTP(stNTP);
}

int CVavUzeice::subnetMaskToPrefixLength(int iPrefixLength, std::string& strMask)
{
    for (const tagSubnetMask& stRow : gaSubnetMask) {
        if (stRow.iPrefixLength == iPrefixLength) {
            strMask = stRow.pszMask;
            return 0;
        }
    }
    return TAVRIN_E_FAILED;
}

int CVavUzeice::prefixLengthToSubnetMask(const std::string& strMask, int& iPrefixLength)
{
    for (const tagSubnetMask& stRow : gaSubnetMask) {
        if (strMask == stRow.pszMask) {
            iPrefixLength = stRow.iPrefixLength;
            return 0;
        }
    }
    return TAVRIN_E_INVALID_PARAM;
}

int CVavUzeice::getNetworkInterfaces(tagTAVRINNetworkInterfaces& stInfo)
{
    COnvifNetworkInterface stInterface;
    int iRet = m_oOnvif.getNetworkInterfaces(stInterface);
    if (iRet != 0) {
        TLOG(4, "Get network interfaces fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    stInfo.dwMTU = stInterface.m_iMTU;
    stInfo.bDHCP = stInterface.m_iDHCP;
    copyText(stInfo.szIPAddress, stInterface.m_strIPv4Address.c_str());
    copyText(stInfo.szGateway, stInterface.m_strGateway.c_str());
    std::string strMask;
    iRet = subnetMaskToPrefixLength(stInterface.m_iPrefixLength, strMask);
    if (iRet != 0) {
        TLOG(4, "Get network interfaces. Get subnetmask by length fail, retcode : %d, IP : %s, userID : %p", iRet,
             m_strAddr.c_str(), handle());
        return iRet;
    }
    copyText(stInfo.szSubnetMask, strMask.c_str());
    return 0;
}

int CVavUzeice::setNetworkInterfaces(const tagTAVRINNetworkInterfaces& stInfo)
{
    const std::string strMask(stInfo.szSubnetMask, strnlen(stInfo.szSubnetMask, sizeof stInfo.szSubnetMask));
    int iPrefixLength = 0;
    const int iRet = prefixLengthToSubnetMask(strMask, iPrefixLength);
    if (iRet != 0) {
        TLOG(4,
             "Set network interfaces. Prefix length to subnet mask fail, retcode : %d, IP : %s, sub netmask : %s, "
             "prefixlenth : %d, userID : %p",
             iRet, m_strAddr.c_str(), strMask.c_str(), iPrefixLength, handle());
        return iRet;
    }
    COnvifNetworkInterface stInterface;
    stInterface.m_iMTU = stInfo.dwMTU;
    stInterface.m_iDHCP = stInfo.bDHCP;
    stInterface.m_strIPv4Address.assign(stInfo.szIPAddress, strnlen(stInfo.szIPAddress, sizeof stInfo.szIPAddress));
    stInterface.m_strGateway.assign(stInfo.szGateway, strnlen(stInfo.szGateway, sizeof stInfo.szGateway));
    stInterface.m_iPrefixLength = iPrefixLength;
    return m_oOnvif.setNetworkInterfaces(stInterface);
}

int CVavUzeice::getNetworkProtocols(tagTAVRINUpnpNatState& stState)
{
    std::vector<COnvifProtocols> vecProtocols;
    const int iRet = m_oOnvif.getNetworkProtocols(vecProtocols);
    if (iRet != 0) {
        TLOG(4, "Get network protocols fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    const std::size_t uiCount = vecProtocols.size() < kMaxProtocols ? vecProtocols.size() : kMaxProtocols;
    stState.iSize = static_cast<std::int32_t>(uiCount);
    for (std::size_t i = 0; i < uiCount; ++i) {
        tagTAVRINUpnpProtocolInfo& stEntry = stState.astProtocols[i];
        stEntry.iProtocol = vecProtocols[i].m_iProtocolType;
        stEntry.bEnabled = vecProtocols[i].m_iEnabled;
        stEntry.iPort = vecProtocols[i].m_iPort;
    }
    return 0;
}

int CVavUzeice::setNetworkProtocols(const tagTAVRINUpnpNatState& stState)
{
    if (stState.iSize < 1 || stState.iSize > kMaxProtocols) {
        TLOG(4, "Set network protocols. Invalid param, size : %d, IP : %s, userID : %p", stState.iSize,
             m_strAddr.c_str(), handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    std::vector<COnvifProtocols> vecProtocols;
    for (std::int32_t i = 0; i < stState.iSize; ++i) {
        const tagTAVRINUpnpProtocolInfo& stEntry = stState.astProtocols[i];
        COnvifProtocols stProtocol;
        stProtocol.m_iProtocolType = stEntry.iProtocol;
        stProtocol.m_iEnabled = stEntry.bEnabled;
        stProtocol.m_iPort = stEntry.iPort;
        vecProtocols.push_back(stProtocol);
    }
    return m_oOnvif.setNetworkProtocols(vecProtocols);
}

int CVavUzeice::GetNetworkInfo(tagTAVRINNetworkInfo& stInfo) const
{
    copyText(stInfo.szIPAddr, m_strAddr.c_str());
    stInfo.iHttpPort = m_iOnvifPort;
    stInfo.iRtspPort = m_iRtspPort;
    return 0;
}

int CVavUzeice::getDeviceDNSInfo(tagTAVRINDNSInfo& stInfo)
{
    const int iRet = m_oHylaPlus.getDeviceDNSInfo(stInfo);
    if (iRet != 0)
        TLOG(4, "get DNS info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

int CVavUzeice::setDeviceDNSInfo(const tagTAVRINDNSInfo& stInfo)
{
    const int iRet = m_oHylaPlus.setDeviceDNSInfo(stInfo);
    if (iRet != 0)
        TLOG(4, "set DNS info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

int CVavUzeice::getDeviceNetWorkCardsInfo(tagTAVRINNetworkCardsInfo& stInfo)
{
    const int iRet = m_oHylaPlus.getDeviceNetWorkCardsInfo(stInfo);
    if (iRet != 0)
        TLOG(4, "get network cards info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

int CVavUzeice::setDeviceNetWorkCardsInfo(const tagTAVRINNetworkCardsInfo& stInfo)
{
    const int iRet = m_oHylaPlus.setDeviceNetWorkCardsInfo(stInfo);
    if (iRet != 0)
        TLOG(4, "set network cards info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

} // namespace ns_OstrelDEV
