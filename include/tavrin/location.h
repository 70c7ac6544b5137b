/** @file
 * Where a device is and what it sees around it: its position, its compass heading and the Wi-Fi stations that
 * its sniffer has seen. The channel argument is accepted for every channel and sent nowhere.
 */
#ifndef TAVRIN_LOCATION_H
#define TAVRIN_LOCATION_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** A device's position. */
typedef struct tagTAVRINGeolocationInfo {
    float fLongitude; /**< "Longitude"; kept when the device omits it. */
    float fLatitude;  /**< "Latitude"; kept when the device omits it. */
} tagTAVRINGeolocationInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINGeolocationInfo, 8);

/** One station that the sniffer has seen. */
typedef struct tagTAVRINWiFiSnifferMacInfo {
    char szMAC[64];        /**< Its MAC address: at most 63 characters and a zero. */
    int16_t sMaxSig;       /**< The strongest signal seen. */
    char szMaxSigTime[64]; /**< When, as the device's text. */
} tagTAVRINWiFiSnifferMacInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINWiFiSnifferMacInfo, 130);

/** The stations that the sniffer has seen. */
typedef struct tagTAVRINWiFiSnifferMacList {
    int32_t iNum; /**< The number the device reports, but never more than the entries filled. */
    tagTAVRINWiFiSnifferMacInfo astMacInfo[128]; /**< The first 128 stations, in the device's order. */
} tagTAVRINWiFiSnifferMacList;
TAVRIN_ASSERT_SIZE(tagTAVRINWiFiSnifferMacList, 16644);

/**
 * Reads the device's position.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE,
 *         #TAVRIN_E_FAILED for a failed exchange, else the device's code.
 */
TAVRIN_API int32_t TAVRIN_GetGeolocationInfo(void* lpUserID, int32_t dwChannelID,
                                             tagTAVRINGeolocationInfo* pstGeolocationInfo);
/** Reads the device's compass heading, as above. */
TAVRIN_API int32_t TAVRIN_GetCompassInfo(void* lpUserID, int32_t dwChannelID, float* pfCompassInfo);
/** Reads the sniffer's stations, as above; #TAVRIN_E_FAILED also when the reply lists none. */
TAVRIN_API int32_t TAVRIN_GetWifiSnifferMacList(void* lpUserID, int32_t dwChannelID,
                                                tagTAVRINWiFiSnifferMacList* pstWifiSnifferMacInfo);

TAVRIN_END_DECLS

#endif
