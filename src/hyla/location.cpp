// Device-wide facts and tests: position, compass heading, Wi-Fi stations seen, the NAT address, network diagnosis.
#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kSnifferEntries = 128;

} // namespace

int CHYLAPlus::getGeolocationInfo(int, tagTAVRINGeolocationInfo& stInfo)
{
    const Reply oReply = get("/HYLA/V1.0/Smart/Geolocation", "Get Geolocation info fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetFloat(oReply.data(), "Longitude", stInfo.fLongitude);
    CJsonFunc::GetFloat(oReply.data(), "Latitude", stInfo.fLatitude);
    return 0;
}

int CHYLAPlus::getCompassInfo(int, float& fAngle)
{
    const Reply oReply = get("/HYLA/V1.0/Smart/Compass", "Get Compass info fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetFloat(oReply.data(), "Angle", fAngle);
    return 0;
}

int CHYLAPlus::getWifiSnifferMacInfo(int, tagTAVRINWiFiSnifferMacList& stList)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Network/WiFiSniffer";
    stCall.pszFirstFail = "Get Wifi Sniffer Mac info fail, retcode: %d, url : %s";
    stCall.pszEnvelopeFail = "Parse Responce fail. retcode: %d";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetINT32(oReply.data(), "Nums", stList.iNum);
    const cJSON* pList = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "SnifferResults", pList) < 0)
        return oReply.fail(-1, "MACs Info is NULL, retcode: %d, url : %s, response : %s");
    int i = 0;
    for (const cJSON* pItem = pList ? pList->child : nullptr; pItem && i < kSnifferEntries; pItem = pItem->next, ++i) {
        tagTAVRINWiFiSnifferMacInfo& stEntry = stList.astMacInfo[i];
        CJsonFunc::GetString(pItem, "MAC", stEntry.szMAC, sizeof stEntry.szMAC);
        CJsonFunc::GetINT16(pItem, "MaxSig", stEntry.sMaxSig);
        CJsonFunc::GetString(pItem, "MaxSigTime", stEntry.szMaxSigTime, sizeof stEntry.szMaxSigTime);
    }
    // The count beside the list never promises more entries than it holds.
    if (stList.iNum > i)
        stList.iNum = i;
    return 0;
}

int CHYLAPlus::getNatIPAddr(std::string& strAddr)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Network/NATOutAddress";
    stCall.pszFirstFail = "Get Nat IP Addr fail, retcode: %d, url : %s";
    stCall.pszEnvelopeFail = "Parse Responce fail. retcode : %d, url : %s, response : %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    char szAddr[128] = {};
    CJsonFunc::GetString(oReply.data(), "IPAddress", szAddr, sizeof szAddr);
    strAddr = szAddr;
    return 0;
}

int CHYLAPlus::setNetworkDiagnosis(tagTAVRINNetworkDiagnosis stDiagnosis)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "Size", stDiagnosis.udwSize);
    oBody.number(oBody.root(), "Num", stDiagnosis.udwNum);
    oBody.number(oBody.root(), "Duration", stDiagnosis.udwDuration);
    oBody.string(oBody.root(), "Url",
                 std::string(stDiagnosis.szUrl, strnlen(stDiagnosis.szUrl, sizeof stDiagnosis.szUrl)).c_str());
    return send(HttpRequest::Method::Put, "/HYLA/V1.0/System/NetworkTomography", oBody,
                "HTTP PUT set NetworkDiagnosis fail, retcode: %d, url : %s")
        .code();
}

} // namespace ns_OstrelDEV
