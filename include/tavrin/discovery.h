/** @file
 * Finding devices on the network with WS-Discovery.
 *
 * TAVRIN_SetDiscoveryCallBack() names the function that receives the devices; TAVRIN_Discovery() sends a Probe to
 * port 3702 of each address of a range, or with "0.0.0.0" and "0.0.0.0" to the WS-Discovery multicast group on
 * every IPv4 interface. Each device that answers reaches the callback once per probe, on a thread of the library,
 * within a few seconds of the call.
 */
#ifndef TAVRIN_DISCOVERY_H
#define TAVRIN_DISCOVERY_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** One device that answered a probe. */
typedef struct tagTAVRINDiscoveryInfo {
    char szIPAddr[64];       /**< The address that the answer came from. */
    int32_t dwPort;          /**< The port of its device service (80 when the address names none). */
    char szServiceAddr[256]; /**< Its first device service address. */
    char szName[64];         /**< The name of its scopes, as written there; empty without one. */
    char szHardware[64];     /**< The hardware of its scopes, as written there; empty without one. */
    uint8_t byRes[128];      /**< Reserved; zero. */
} tagTAVRINDiscoveryInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDiscoveryInfo, 580);

/** Receives one device; the record lives for the call. */
typedef void (*TAVRIN_DISCOVERY_CALLBACK)(const tagTAVRINDiscoveryInfo* pstInfo, void* pUserData);

/**
 * Names the function that receives the devices of later probes; null receives none.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the discovery's code.
 */
TAVRIN_API int32_t TAVRIN_SetDiscoveryCallBack(TAVRIN_DISCOVERY_CALLBACK pfnCallBack, void* pUserData);

/**
 * Probes the addresses from pszBeginIP to pszEndIP (dotted IPv4, at most 2049 of them), or with "0.0.0.0" for both
 * the multicast group. The answers come later, through the callback.
 *
 * @return #TAVRIN_TRUE when the probe was sent; #TAVRIN_FALSE with 5 for an invalid or reversed range, else the
 *         discovery's code (4 before TAVRIN_Init()).
 */
TAVRIN_API int32_t TAVRIN_Discovery(const char* pszBeginIP, const char* pszEndIP);

TAVRIN_END_DECLS

#endif
