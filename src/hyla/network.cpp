// The device's network: how its bandwidth is shared, its DNS servers and its network cards.
#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

int CHYLAPlus::getNetWorkBandWidth(tagstTAVRINBandWithInfo* pstInfo)
{
    if (!pstInfo)
        return 5;
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Network/BandWidth";
    stCall.pszFirstFail = "Http Get Network Bandwidth info fail, retcode: %d, url : %s";
    stCall.pszEnvelopeFail = "Parse Responce fail. retcode: %d";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();

    // Each part is written as soon as it is read: a later missing part leaves the earlier ones written.
    const cJSON* pLive = cJSON_GetObjectItem(oReply.data(), "Live");
    if (!cJSON_IsObject(pLive))
        return oReply.fail(40, "Live Data is NULL, url : %s, response : %s");
    CJsonFunc::GetUINT32(pLive, "Input", pstInfo->udwLiveInput);
    CJsonFunc::GetUINT32(pLive, "Output", pstInfo->udwLiveOutput);
    const cJSON* pReplay = cJSON_GetObjectItem(oReply.data(), "ReplayAndDownload");
    if (!cJSON_IsObject(pReplay))
        return oReply.fail(40, "ReplayAndDownload Data is NULL, retcode: %d, url : %s, response : %s");
    CJsonFunc::GetUINT32(pReplay, "Input", pstInfo->udwReplayInput);
    CJsonFunc::GetUINT32(pReplay, "Output", pstInfo->udwReplayOutput);
    const cJSON* pFree = cJSON_GetObjectItem(oReply.data(), "Free");
    if (!cJSON_IsObject(pFree))
        return oReply.fail(40, "Free Data is NULL, retcode: %d, url : %s, response : %s");
    CJsonFunc::GetUINT32(pFree, "Input", pstInfo->udwFreeInput);
    CJsonFunc::GetUINT32(pFree, "Output", pstInfo->udwFreeOutput);
    const cJSON* pStreams = cJSON_GetObjectItem(oReply.data(), "StreamNum");
    if (cJSON_IsObject(pStreams)) {
        CJsonFunc::GetINT32(pStreams, "Current", pstInfo->iCurrentStreamNum);
        CJsonFunc::GetINT32(pStreams, "Total", pstInfo->iTotalStreamNum);
    }
    pstInfo->udwTotalInput = pstInfo->udwLiveInput + pstInfo->udwReplayInput + pstInfo->udwFreeInput;
    pstInfo->udwTotalOutput = pstInfo->udwLiveOutput + pstInfo->udwReplayOutput + pstInfo->udwFreeOutput;
    return 0;
}

namespace {

constexpr char kDNSPath[] = "/HYLA/V1.0/Network/DNS";
constexpr char kCardsPath[] = "/HYLA/V1.0/Network/Interfaces";
constexpr std::uint32_t kDNSServers = 2;
constexpr std::uint32_t kCards = 8;
constexpr std::uint32_t kCardAddresses = 8;

std::uint32_t smaller(std::uint32_t uiCount, std::uint32_t uiCap)
{
    return uiCount < uiCap ? uiCount : uiCap;
}

/** A text field as it stands up to its terminator, also when it has none. */
template <std::size_t N>
std::string text(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

/**
 * The count that the device gives under `pszKey` (the entries read without one), never above the entries read: a
 * count beside an array names only entries that hold what the device sent.
 */
std::uint32_t countOf(const cJSON* pJson, const char* pszKey, std::uint32_t udwFilled)
{
    std::uint32_t udwCount = udwFilled;
    CJsonFunc::GetUINT32(pJson, pszKey, udwCount);
    return smaller(udwCount, udwFilled);
}

/** The `i`-th item of an array, or null. */
const cJSON* item(const cJSON* pArray, std::uint32_t i)
{
    return cJSON_GetArrayItem(pArray, static_cast<int>(i));
}

/**
 * The internal-interface flag goes out as a JSON boolean, so true must read back as 1; a number gives its value as
 * every flag does.
 */
void readInnerFlag(const cJSON* pCard, std::int32_t& bIsInnerNIC)
{
    const cJSON* pFlag = cJSON_GetObjectItem(pCard, "IsInnerNIC");
    if (cJSON_IsBool(pFlag))
        bIsInnerNIC = cJSON_IsTrue(pFlag) ? 1 : 0;
    else
        CJsonFunc::GetBool(pCard, "IsInnerNIC", bIsInnerNIC);
}

void writeCard(JsonBody& oBody, cJSON* pList, const tagTAVRINNetworkCardInfo& stCard)
{
    cJSON* pCard = oBody.object(pList);
    oBody.number(pCard, "ID", stCard.udwID);
    oBody.string(pCard, "Name", text(stCard.szName).c_str());
    oBody.number(pCard, "WorkMode", stCard.udwWorkMode);
    oBody.boolean(pCard, "IsInnerNIC", stCard.bIsInnerNIC != 0);
    oBody.string(pCard, "InnerNICIPAddress", text(stCard.szInnerNICIPAddress).c_str());
    oBody.string(pCard, "InnerNICNetmask", text(stCard.szInnerNICNetmask).c_str());
    oBody.string(pCard, "InnerNICName", text(stCard.szInnerNICName).c_str());
    oBody.number(pCard, "MTU", stCard.udwMTU);
    oBody.string(pCard, "MAC", text(stCard.szMAC).c_str());
    oBody.number(pCard, "NegotiationMode", stCard.udwNegotiationMode);

    cJSON* pIPv4 = oBody.object(pCard, "IPv4");
    oBody.number(pIPv4, "IPGetType", stCard.udwIPv4GetType);
    const std::uint32_t udwIPv4Sent = smaller(stCard.udwIPv4AddressNum, kCardAddresses);
    oBody.number(pIPv4, "AddressNum", udwIPv4Sent);
    cJSON* pPPPoE = oBody.object(pIPv4, "PPPoE");
    oBody.string(pPPPoE, "LoginName", text(stCard.szPPPoELoginName).c_str());
    oBody.string(pPPPoE, "PIN", text(stCard.szPPPoEPIN).c_str());
    cJSON* pIPv4List = oBody.array(pIPv4, "AddressList");
    for (std::uint32_t k = 0; k < udwIPv4Sent; ++k) {
        const tagTAVRINIPv4AddressInfo& stAddress = stCard.astIPv4AddressList[k];
        cJSON* pAddress = oBody.object(pIPv4List);
        oBody.string(pAddress, "Address", text(stAddress.szAddress).c_str());
        oBody.string(pAddress, "Gateway", text(stAddress.szGateway).c_str());
        oBody.string(pAddress, "Netmask", text(stAddress.szNetmask).c_str());
    }

    cJSON* pIPv6 = oBody.object(pCard, "IPv6");
    oBody.number(pIPv6, "IPGetType", stCard.udwIPv6GetType);
    const std::uint32_t udwIPv6Sent = smaller(stCard.udwIPv6AddressNum, kCardAddresses);
    oBody.number(pIPv6, "AddressNum", udwIPv6Sent);
    cJSON* pIPv6List = oBody.array(pIPv6, "AddressList");
    for (std::uint32_t k = 0; k < udwIPv6Sent; ++k) {
        const tagTAVRINIPv6AddressInfo& stAddress = stCard.astIPv6AddressList[k];
        cJSON* pAddress = oBody.object(pIPv6List);
        oBody.string(pAddress, "Address", text(stAddress.szAddress).c_str());
        oBody.string(pAddress, "Gateway", text(stAddress.szGateway).c_str());
        oBody.number(pAddress, "PrefixLenth", stAddress.udwPrefixLenth);
    }
}

/** One card from its reply object: 0, or 40 after the text of the family whose address list is missing. */
int readCard(const cJSON* pCard, tagTAVRINNetworkCardInfo& stCard)
{
    CJsonFunc::GetUINT32(pCard, "ID", stCard.udwID);
    CJsonFunc::GetString(pCard, "InnerNICIPAddress", stCard.szInnerNICIPAddress, sizeof stCard.szInnerNICIPAddress);
    CJsonFunc::GetString(pCard, "InnerNICName", stCard.szInnerNICName, sizeof stCard.szInnerNICName);
    CJsonFunc::GetString(pCard, "InnerNICNetmask", stCard.szInnerNICNetmask, sizeof stCard.szInnerNICNetmask);
    readInnerFlag(pCard, stCard.bIsInnerNIC);
    CJsonFunc::GetString(pCard, "MAC", stCard.szMAC, sizeof stCard.szMAC);
    CJsonFunc::GetUINT32(pCard, "MTU", stCard.udwMTU);
    CJsonFunc::GetUINT32(pCard, "WorkMode", stCard.udwWorkMode);
    CJsonFunc::GetUINT32(pCard, "NegotiationMode", stCard.udwNegotiationMode);
    CJsonFunc::GetString(pCard, "Name", stCard.szName, sizeof stCard.szName);

    // A card without a family's object leaves that family as it was.
    if (const cJSON* pIPv4 = cJSON_GetObjectItem(pCard, "IPv4"); cJSON_IsObject(pIPv4)) {
        CJsonFunc::GetUINT32(pIPv4, "IPGetType", stCard.udwIPv4GetType);
        if (const cJSON* pPPPoE = cJSON_GetObjectItem(pIPv4, "PPPoE"); cJSON_IsObject(pPPPoE)) {
            CJsonFunc::GetString(pPPPoE, "LoginName", stCard.szPPPoELoginName, sizeof stCard.szPPPoELoginName);
            CJsonFunc::GetString(pPPPoE, "PIN", stCard.szPPPoEPIN, sizeof stCard.szPPPoEPIN);
        }
        const cJSON* pList = nullptr;
        const int iCount = CJsonFunc::GetArray(pIPv4, "AddressList", pList);
        if (iCount < 0) {
            TLOG(4, "Parse pJsIPV4AddressInfoList fail");
            return 40;
        }
        const std::uint32_t udwFilled = smaller(static_cast<std::uint32_t>(iCount), kCardAddresses);
        for (std::uint32_t k = 0; k < udwFilled; ++k) {
            tagTAVRINIPv4AddressInfo& stAddress = stCard.astIPv4AddressList[k];
            const cJSON* pAddress = item(pList, k);
            if (!cJSON_IsObject(pAddress)) {
                TLOG(4, "Parse pJsIPV4AddressInfoList fail");
                return 40;
            }
            CJsonFunc::GetString(pAddress, "Address", stAddress.szAddress, sizeof stAddress.szAddress);
            CJsonFunc::GetString(pAddress, "Gateway", stAddress.szGateway, sizeof stAddress.szGateway);
            CJsonFunc::GetString(pAddress, "Netmask", stAddress.szNetmask, sizeof stAddress.szNetmask);
        }
        stCard.udwIPv4AddressNum = countOf(pIPv4, "AddressNum", udwFilled);
    }
    if (const cJSON* pIPv6 = cJSON_GetObjectItem(pCard, "IPv6"); cJSON_IsObject(pIPv6)) {
        CJsonFunc::GetUINT32(pIPv6, "IPGetType", stCard.udwIPv6GetType);
        const cJSON* pList = nullptr;
        const int iCount = CJsonFunc::GetArray(pIPv6, "AddressList", pList);
        if (iCount < 0) {
            TLOG(4, "Parse pJsIPV6AddressInfoList fail");
            return 40;
        }
        const std::uint32_t udwFilled = smaller(static_cast<std::uint32_t>(iCount), kCardAddresses);
        for (std::uint32_t k = 0; k < udwFilled; ++k) {
            tagTAVRINIPv6AddressInfo& stAddress = stCard.astIPv6AddressList[k];
            const cJSON* pAddress = item(pList, k);
            if (!cJSON_IsObject(pAddress)) {
                TLOG(4, "Parse pJsIPV6AddressInfoList fail");
                return 40;
            }
            CJsonFunc::GetString(pAddress, "Address", stAddress.szAddress, sizeof stAddress.szAddress);
            CJsonFunc::GetString(pAddress, "Gateway", stAddress.szGateway, sizeof stAddress.szGateway);
            CJsonFunc::GetUINT32(pAddress, "PrefixLenth", stAddress.udwPrefixLenth);
        }
        stCard.udwIPv6AddressNum = countOf(pIPv6, "AddressNum", udwFilled);
    }
    return 0;
}

} // namespace

int CHYLAPlus::setDeviceDNSInfo(const tagTAVRINDNSInfo& stInfo)
{
    // The record carries two servers; a larger count would announce servers that the body does not hold.
    const std::uint32_t udwSent = smaller(stInfo.udwNum, kDNSServers);
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", udwSent);
    cJSON* pList = oBody.array(oBody.root(), "DNSList");
    for (std::uint32_t i = 0; i < udwSent; ++i) {
        const tagTAVRINDNSServer& stServer = stInfo.astDNSList[i];
        cJSON* pServer = oBody.object(pList);
        oBody.number(pServer, "AddressType", stServer.udwAddressType);
        oBody.string(pServer, "IPAddress", text(stServer.szIPAddress).c_str());
        oBody.string(pServer, "IPv6Address", text(stServer.szIPv6Address).c_str());
    }
    return send(HttpRequest::Method::Put, kDNSPath, oBody, "HTTP setDeviceDNSInfo fail, retcode: %d, url : %s", true)
        .code();
}

int CHYLAPlus::getDeviceDNSInfo(tagTAVRINDNSInfo& stInfo)
{
    const Reply oReply = get(kDNSPath, "Http Get DNS info fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pList = nullptr;
    const int iCount = CJsonFunc::GetArray(oReply.data(), "DNSList", pList);
    if (iCount < 0) {
        TLOG(4, "Parse pJsDNSList fail,DNSList is NULL");
        return 40;
    }
    const std::uint32_t udwFilled = smaller(static_cast<std::uint32_t>(iCount), kDNSServers);
    for (std::uint32_t i = 0; i < udwFilled; ++i) {
        tagTAVRINDNSServer& stServer = stInfo.astDNSList[i];
        const cJSON* pServer = item(pList, i);
        if (!cJSON_IsObject(pServer)) {
            TLOG(4, "Parse pJsDNSList fail");
            return 40;
        }
        CJsonFunc::GetUINT32(pServer, "AddressType", stServer.udwAddressType);
        CJsonFunc::GetString(pServer, "IPAddress", stServer.szIPAddress, sizeof stServer.szIPAddress);
        CJsonFunc::GetString(pServer, "IPv6Address", stServer.szIPv6Address, sizeof stServer.szIPv6Address);
    }
    stInfo.udwNum = countOf(oReply.data(), "Num", udwFilled);
    return 0;
}

int CHYLAPlus::setDeviceNetWorkCardsInfo(const tagTAVRINNetworkCardsInfo& stInfo)
{
    // Every count goes out as the number of entries sent, so that the device is never told of entries that the
    // body does not hold.
    const std::uint32_t udwSent = smaller(stInfo.udwNum, kCards);
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", udwSent);
    oBody.number(oBody.root(), "DefaultRouteNIC", stInfo.udwDefaultRouteNIC);
    oBody.number(oBody.root(), "WorkMode", stInfo.udwWorkMode);
    cJSON* pList = oBody.array(oBody.root(), "NetworkInterfaceList");
    for (std::uint32_t j = 0; j < udwSent; ++j)
        writeCard(oBody, pList, stInfo.astNetworkInterfaceList[j]);
    if (!oBody.ok()) {
        TLOG(5, "malloc memory failed");
        return 7;
    }
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = kCardsPath;
    stCall.eBody = HylaBody::Formatted;
    stCall.pJson = oBody.root();
    stCall.pszFirstFail = "HTTP setDeviceNetWorkCardsInfo fail, retcode: %d, url : %s";
    stCall.pszRepeatFail = "HTTP setDeviceNetWorkCardsInfofail, retcode: %d, url : %s";
    return request(stCall).code();
}

int CHYLAPlus::getDeviceNetWorkCardsInfo(tagTAVRINNetworkCardsInfo& stInfo)
{
    HylaCall stCall;
    stCall.strPath = kCardsPath;
    stCall.pszFirstFail = "Http Get NetWork Cards Info fail, retcode: %d, url : %s";
    stCall.pszRepeatFail = "Http Get NetWork Cards Infoinfo fail, retcode: %d, url : %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "DefaultRouteNIC", stInfo.udwDefaultRouteNIC);
    CJsonFunc::GetUINT32(oReply.data(), "WorkMode", stInfo.udwWorkMode);
    const cJSON* pList = nullptr;
    const int iCount = CJsonFunc::GetArray(oReply.data(), "NetworkInterfaceList", pList);
    if (iCount < 0) {
        TLOG(4, "Parse pJsNetworkcardsinfo fail,pJsNetWorkcardList is NULL");
        return 40;
    }
    const std::uint32_t udwFilled = smaller(static_cast<std::uint32_t>(iCount), kCards);
    for (std::uint32_t j = 0; j < udwFilled; ++j) {
        const cJSON* pCard = item(pList, j);
        if (!cJSON_IsObject(pCard)) {
            TLOG(4, "Parse getDeviceNetWorkCardsInfo fail");
            return 40;
        }
        if (const int iRet = readCard(pCard, stInfo.astNetworkInterfaceList[j]))
            return iRet;
    }
    stInfo.udwNum = countOf(oReply.data(), "Num", udwFilled);
    return 0;
}

} // namespace ns_OstrelDEV
