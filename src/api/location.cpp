// A device's position, compass heading and the Wi-Fi stations its sniffer has seen.

#include "tavrin/location.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetGeolocationInfo(void* lpUserID, int32_t dwChannelID, tagTAVRINGeolocationInfo* pstGeolocationInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstGeolocationInfo)}, "Get GPS Info",
                      [&](CVavUzeice& device) { return device.getGeolocationInfo(dwChannelID, *pstGeolocationInfo); });
}

int32_t TAVRIN_GetCompassInfo(void* lpUserID, int32_t dwChannelID, float* pfCompassInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pfCompassInfo)}, "Get Compass Info",
                      [&](CVavUzeice& device) { return device.getCompassInfo(dwChannelID, *pfCompassInfo); });
}

int32_t TAVRIN_GetWifiSnifferMacList(void* lpUserID, int32_t dwChannelID,
                                     tagTAVRINWiFiSnifferMacList* pstWifiSnifferMacInfo)
{
    return deviceCall(
        __func__,
        {ARG(lpUserID),
         ARG_LINE(pstWifiSnifferMacInfo, "TAVRIN_GetWifiSnifferMacList. Invalid param, pdwWifiSnifferMac Info : ")},
        "Get Wifi Sniffer Mac Info",
        [&](CVavUzeice& device) { return device.getWifiSnifferMacInfo(dwChannelID, *pstWifiSnifferMacInfo); });
}
