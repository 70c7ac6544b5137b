/** @file
 * A device's network: its NTP server, network interface, DNS servers, network cards, the network protocols it
 * serves and the address and ports by which the library reaches it.
 *
 * Texts are zero-terminated in fixed fields; a longer value from the device is cut to the field's size less one.
 * Address types, assignment types, work and negotiation modes are the device's own codes and pass unchanged. The
 * records of the configuration codes are read and written through TAVRIN_GetDevConfig() and TAVRIN_SetDevConfig()
 * (config.h); a read fills the record in place and leaves what the device does not report.
 */
#ifndef TAVRIN_NETWORK_H
#define TAVRIN_NETWORK_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/**
 * The NTP server (#TAVRIN_GET_NTPCFG, #TAVRIN_SET_NTPCFG; an ONVIF device). A read gives the first server of the
 * list that `bDHCP` names and leaves `enHostType` and `szAddress` when that list is empty; a write sends the one
 * server.
 */
typedef struct tagTAVRINSystemNTPInfo {
    int32_t bDHCP;       /**< 1: the device takes its NTP server from DHCP. */
    uint32_t enHostType; /**< 0 an IPv4 address, 1 an IPv6 address, 2 a DNS name. */
    char szAddress[132]; /**< The server. */
} tagTAVRINSystemNTPInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSystemNTPInfo, 140);

/**
 * The IPv4 settings of the device's first network interface (#TAVRIN_GET_NETWORKCFG, #TAVRIN_SET_NETWORKCFG; an
 * ONVIF device). A write with DHCP on keeps the device's address, mask, gateway and MTU, whatever the record holds;
 * with DHCP off it sends them, the mask as its prefix length, and a gateway that is not empty also as the device's
 * default gateway. A read with DHCP on shows the address set by hand.
 */
typedef struct tagTAVRINNetworkInterfaces {
    int32_t dwMTU;         /**< MTU of the interface. */
    int32_t bDHCP;         /**< 1: the address comes from DHCP. */
    char szIPAddress[32];  /**< IPv4 address, dotted. */
    char szGateway[32];    /**< Default gateway; empty when the device names none or refuses to tell it. */
    char szSubnetMask[32]; /**< Subnet mask, dotted, with contiguous one bits ("255.255.255.0"); nothing else. */
    uint8_t byRes[480];    /**< Reserved; never read or written. */
} tagTAVRINNetworkInterfaces;
TAVRIN_ASSERT_SIZE(tagTAVRINNetworkInterfaces, 584);

/** One DNS server of tagTAVRINDNSInfo. */
typedef struct tagTAVRINDNSServer {
    uint32_t udwAddressType; /**< The device's code of the address type. */
    char szIPAddress[64];    /**< IPv4 address. */
    char szIPv6Address[64];  /**< IPv6 address. */
    uint8_t byRes[128];      /**< Reserved; never read or written. */
} tagTAVRINDNSServer;
TAVRIN_ASSERT_SIZE(tagTAVRINDNSServer, 260);

/**
 * The DNS servers of a HYLA device (#TAVRIN_GET_DNS_CFG, #TAVRIN_SET_DNS_CFG). The list holds at most 2 servers
 * both ways. A write sends the count of the servers that it sends, at most 2; a read gives the device's count, but
 * never more than the entries that it filled.
 */
typedef struct tagTAVRINDNSInfo {
    uint32_t udwNum;                  /**< Number of servers. */
    tagTAVRINDNSServer astDNSList[2]; /**< The first servers; a read leaves entries beyond the device's list. */
    uint8_t byRes[128];               /**< Reserved; never read or written. */
} tagTAVRINDNSInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDNSInfo, 652);

/** One IPv4 address of a network card. */
typedef struct tagTAVRINIPv4AddressInfo {
    char szAddress[64]; /**< "Address", zero-terminated. */
    char szNetmask[64]; /**< "Netmask", zero-terminated. */
    char szGateway[64]; /**< "Gateway", zero-terminated. */
} tagTAVRINIPv4AddressInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINIPv4AddressInfo, 192);

/** One IPv6 address of a network card. */
typedef struct tagTAVRINIPv6AddressInfo {
    uint32_t udwPrefixLenth; /**< "PrefixLenth": the prefix length in bits. */
    char szAddress[64];      /**< "Address", zero-terminated. */
    char szGateway[64];      /**< "Gateway", zero-terminated. */
} tagTAVRINIPv6AddressInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINIPv6AddressInfo, 132);

/** One network card of tagTAVRINNetworkCardsInfo. */
typedef struct tagTAVRINNetworkCardInfo {
    uint32_t udwID;               /**< "ID": the card's number. */
    char szName[20];              /**< "Name", zero-terminated. */
    uint32_t udwWorkMode;         /**< "WorkMode". */
    int32_t bIsInnerNIC;          /**< Non-zero: an internal interface; travels as a JSON boolean. */
    char szInnerNICIPAddress[64]; /**< "InnerNICIPAddress", zero-terminated. */
    char szInnerNICNetmask[64];   /**< "InnerNICNetmask", zero-terminated. */
    char szInnerNICName[20];      /**< "InnerNICName", zero-terminated. */
    uint32_t udwMTU;              /**< "MTU", in bytes. */
    char szMAC[48];               /**< "MAC", zero-terminated. */
    uint32_t udwNegotiationMode;  /**< "NegotiationMode". */
    uint32_t udwIPv4GetType;      /**< "IPv4"."IPGetType". */
    char szPPPoELoginName[64];    /**< "IPv4"."PPPoE"."LoginName", zero-terminated. */
    char szPPPoEPIN[128];         /**< The PPPoE password; the device's interface carries it as plain text both ways. */
    uint32_t udwIPv4AddressNum;   /**< Number of IPv4 addresses. */
    tagTAVRINIPv4AddressInfo astIPv4AddressList[8]; /**< "IPv4"."AddressList". */
    uint32_t udwIPv6GetType;                        /**< "IPv6"."IPGetType". */
    uint32_t udwIPv6AddressNum;                     /**< Number of IPv6 addresses. */
    tagTAVRINIPv6AddressInfo astIPv6AddressList[8]; /**< "IPv6"."AddressList". */
    uint8_t byRes[128];                             /**< Reserved; never read or written. */
} tagTAVRINNetworkCardInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINNetworkCardInfo, 3164);

/**
 * The network cards of a HYLA device (#TAVRIN_GET_NETWORK_CARDS, #TAVRIN_SET_NETWORK_CARDS). At most 8 cards and 8
 * addresses of each family travel, both ways. A write sends each count as the number of entries that it sends; a
 * read gives the device's counts, but never more than the entries that it filled. A card that the device reports
 * without an IPv4 or IPv6 part leaves that part of its entry as it was.
 */
typedef struct tagTAVRINNetworkCardsInfo {
    uint32_t udwNum;                                     /**< Number of cards. */
    uint32_t udwDefaultRouteNIC;                         /**< "DefaultRouteNIC". */
    uint32_t udwWorkMode;                                /**< "WorkMode". */
    tagTAVRINNetworkCardInfo astNetworkInterfaceList[8]; /**< "NetworkInterfaceList", in list order. */
    uint8_t byRes[128];                                  /**< Reserved; never read or written. */
} tagTAVRINNetworkCardsInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINNetworkCardsInfo, 25452);

/** The address and ports by which the library reaches a device. */
typedef struct tagTAVRINNetworkInfo {
    char szIPAddr[32]; /**< The address as the login was given it, at most 31 characters. */
    int32_t iHttpPort; /**< The device's HTTP port: 80 until the login learnt another. */
    int32_t iRtspPort; /**< The device's RTSP port: 554 until the login learnt another. */
} tagTAVRINNetworkInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINNetworkInfo, 40);

/** One network protocol that a device serves. */
typedef struct tagTAVRINUpnpProtocolInfo {
    int32_t iProtocol;  /**< 0 HTTP, 1 HTTPS, 2 RTSP. */
    int32_t bEnabled;   /**< 1 enabled, 0 disabled. */
    int32_t iPort;      /**< The port; a read gives the first the device lists, 0 when it lists none. */
    uint8_t byRes[128]; /**< Reserved; never read or written. */
} tagTAVRINUpnpProtocolInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINUpnpProtocolInfo, 140);

/** The network protocols of a device, in its order. */
typedef struct tagTAVRINUpnpNatState {
    int32_t iSize;                              /**< Number of entries, 0 to 16. */
    tagTAVRINUpnpProtocolInfo astProtocols[16]; /**< The protocols, in the device's order. */
} tagTAVRINUpnpNatState;
TAVRIN_ASSERT_SIZE(tagTAVRINUpnpNatState, 2244);

/**
 * The address and ports by which the library reaches the device, as the login fixed them; nothing is sent.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, #TAVRIN_E_USER_NOT_ONLINE.
 */
TAVRIN_API int32_t TAVRIN_GetDevNetWorkInfo(void* lpUserID, tagTAVRINNetworkInfo* pstNetWorkInfo);

/**
 * Reads the network protocols of an ONVIF device: `iSize` and the first three fields of that many entries, at
 * most 16; the other entries are not touched.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_GetUpnpNatState(void* lpUserID, tagTAVRINUpnpNatState* pstNatState);

/**
 * Writes the first `iSize` network protocols of the record to an ONVIF device in one request.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for an `iSize` outside 1 to 16 (nothing is
 *         sent), else the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_SetUpnpNatState(void* lpUserID, tagTAVRINUpnpNatState* pstNatState);

TAVRIN_END_DECLS

#endif
