/** @file
 * Logging in to a device and out again, and what the login found out.
 *
 * A login returns a device handle, which every function that works on the device takes as its `lpUserID`. The
 * handle stays valid until TAVRIN_Logout() or TAVRIN_Cleanup(), and is never given again after that: a call on it
 * fails with #TAVRIN_E_USER_NOT_ONLINE even when another device has been logged in since. A direct login with the same
 * address, port, user name and password as a session that is already open returns that session's handle, whichever
 * login function or mode made it; one TAVRIN_Logout() then ends it for every caller. A login by domain name always
 * opens a new session, since the session keeps the address that the name resolved to.
 *
 * The device is reached over ONVIF at "http://<address>:<port>/onvif/device_service". Before that the library
 * reads the device's web pages "/Version.html" and the port-mapping page that it names, which tell whether the
 * login port is the device's own or a router's mapping of it, and which ports serve ONVIF and RTSP. Where the
 * pages are missing, the device's network protocols give the ports.
 *
 * Texts are zero-terminated; the library copies what it keeps.
 */
#ifndef TAVRIN_LOGIN_H
#define TAVRIN_LOGIN_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** How a session's address is written. */
typedef enum tagTAVRINAddrType {
    TAVRIN_ADDR_IPV4 = 0, /**< Dotted IPv4 address. */
    TAVRIN_ADDR_IPV6 = 1, /**< IPv6 address, without brackets. */
} tagTAVRINAddrType;

/** The ways of TAVRIN_LoginV2(), in tagTAVRINLoginInfo::dwLoginMode. */
typedef enum tagTAVRINLoginInfoMode {
    TAVRIN_LOGIN_DIRECT = 0,         /**< By address; only the kinds of device listed in tagTAVRINDeviceType. */
    TAVRIN_LOGIN_CLOUD_DYNAMIC = 1,  /**< A device of a cloud account, with its dynamic password. */
    TAVRIN_LOGIN_DIRECT_ANY = 2,     /**< By address; any ONVIF device. */
    TAVRIN_LOGIN_CLOUD_PASSWORD = 3, /**< A device of a cloud account, with the record's password. */
} tagTAVRINLoginInfoMode;

/** What a login tells about the device. The library writes these four fields and nothing else. */
typedef struct tagTAVRINDeviceInfo {
    int32_t dwDevType;         /**< A tagTAVRINDeviceType code. */
    uint16_t wAlarmInPortNum;  /**< Alarm inputs of the device itself; 0 when they cannot be read. */
    uint16_t wAlarmOutPortNum; /**< Alarm outputs of the device itself; 0 when they cannot be read. */
    int32_t dwChannelNum;      /**< Video outputs of a decoder or wall controller, else video inputs. */
} tagTAVRINDeviceInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDeviceInfo, 12);

/** A device of a cloud account, as TAVRIN_LoginV2() names it in its cloud modes. */
typedef struct tagTAVRINCloudDevLoginInfoEx {
    char szDevUserName[260]; /**< The device's name within the account. */
    char szPassword[64];     /**< The device's password; not read with the dynamic password. */
    uint8_t byRes[4];        /**< Reserved; not read. */
    int32_t dwConnectMode;   /**< How the cloud connects to the device. */
} tagTAVRINCloudDevLoginInfoEx;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevLoginInfoEx, 332);

/** Everything TAVRIN_LoginV2() needs; the library only reads it. */
typedef struct tagTAVRINLoginInfo {
    uint32_t dwLoginMode;                       /**< A tagTAVRINLoginInfoMode. */
    void* lpUserID;                             /**< The cloud account's handle, in the cloud modes. */
    tagTAVRINCloudDevLoginInfoEx* pstCloudInfo; /**< The cloud device, in the cloud modes. */
    char szDevIP[64];                           /**< In the direct modes, an address as TAVRIN_Login() takes it. */
    char szUserName[64];                        /**< User name, in the direct modes. */
    char szPassword[64];                        /**< Password, in the direct modes. */
    int32_t dwDevPort;                          /**< Login port, 0 to 65535, in the direct modes. */
} tagTAVRINLoginInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINLoginInfo, 224);

/** How a session reaches its device. */
typedef struct tagTAVRINDevLoginSuccessInfo {
    int32_t dwNetWorkMode; /**< 0 directly; 1 through a domain name or a router's port mapping; 2 to 4 through the
                                cloud. */
    uint8_t byRes[60];     /**< Reserved; never written. */
} tagTAVRINDevLoginSuccessInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDevLoginSuccessInfo, 64);

/**
 * Logs in to one of the kinds of device that tagTAVRINDeviceType lists, by address.
 *
 * @param pszDevIP IPv4 or IPv6 address (with or without brackets), a domain name, or a cloud DDNS address; nothing
 *        besides, and no blank or control character.
 * @param wDevPort the device's HTTP port; ports above 32767 come as negative values. 0 has the device found by a
 *        discovery probe on its address.
 * @param pszUserName the user name; not empty.
 * @param pszPassword the password; may be empty.
 * @param pstDevInfo filled with what the device is.
 * @return the device handle, or NULL: #TAVRIN_E_INVALID_PARAM for a null argument, an address of another shape or
 *         an empty user name (nothing is sent then); #TAVRIN_E_NULL_POINT before TAVRIN_Init();
 *         #TAVRIN_E_SDK_INTERNAL for a domain name that does not resolve; #TAVRIN_E_DEVICE_NOT_ADMITTED for a device of
 *         another kind (TAVRIN_Login_All() takes it); #TAVRIN_E_DEVICE_IS_VMS for a management server;
 *         #TAVRIN_E_NOT_AUTHORIZED for a refused user name or password; #TAVRIN_E_SOAP_TRANSPORT when the device
 *         does not answer; else the code of the request that failed.
 */
TAVRIN_API void* TAVRIN_Login(const char* pszDevIP, int16_t wDevPort, const char* pszUserName, const char* pszPassword,
                              tagTAVRINDeviceInfo* pstDevInfo);

/** TAVRIN_Login() for any ONVIF device: one that is none of the known kinds has type 0. */
TAVRIN_API void* TAVRIN_Login_All(const char* pszDevIP, int16_t wDevPort, const char* pszUserName,
                                  const char* pszPassword, tagTAVRINDeviceInfo* pstDevInfo);

/**
 * Logs in by the way that the record's mode names. The direct modes read no channels at login except on
 * decoders and wall controllers: the channel functions of a camera or recorder need TAVRIN_QueryVideoChlDetailList()
 * first. Of the cloud DDNS host names only the first makes `szDevIP` a cloud DDNS address here; an address with
 * another one is taken for a domain name.
 *
 * The cloud modes log in to the device that `pstCloudInfo` names in the account `lpUserID` of TAVRIN_LoginCloud(),
 * through the cloud's network modes as the cloud-device logins of cloud.h do, and then as the direct modes do:
 * #TAVRIN_LOGIN_CLOUD_DYNAMIC with the device's dynamic password, #TAVRIN_LOGIN_CLOUD_PASSWORD with the record's
 * `szPassword`. Each such login is a session of its own, even for a device that is logged in already.
 *
 * @param pstLoginInfo the record.
 * @return the device handle, or NULL: #TAVRIN_E_INVALID_PARAM for null, a mode above 3, an empty address, user
 *         name or password, or a port outside 0 to 65535 in the direct modes, a NULL `lpUserID` or `pstCloudInfo`
 *         in the cloud modes; #TAVRIN_E_NULL_POINT before TAVRIN_Init(); #TAVRIN_E_COMMON_FAIL when a cloud mode
 *         reaches no device; else the codes of TAVRIN_Login().
 */
TAVRIN_API void* TAVRIN_LoginV2(const tagTAVRINLoginInfo* pstLoginInfo);

/**
 * Fills the device record again from the session.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the common codes.
 */
TAVRIN_API int32_t TAVRIN_GetDeviceInfo(void* lpUserID, tagTAVRINDeviceInfo* pstDevInfo);

/**
 * Ends a session: the device leaves the library at once, so its handle and its find lists are invalid from now on;
 * the reports of the device that are still queued (alarms, counts, TMS records, exceptions) are dropped, and a
 * callback with one of them that runs on another of the library's threads is waited for; then its play handles are
 * closed and, unless the keep-alive counts it offline, its alarm subscriptions are cancelled. Once the logout has
 * returned no callback is called with the handle, which a later login may return again; so do not call it while
 * holding a lock that such a callback takes. Called from inside a report callback, it waits for no other callback
 * that is under way at that moment (that callback may be waiting in turn), and none starts after it. A call that
 * another thread is still running on the device finishes on it, and the device is freed when that call lets go. An
 * account handle of TAVRIN_LoginCloud() ends that account; its devices stay logged in.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for null, #TAVRIN_E_USER_NOT_ONLINE for a
 *         handle that is not logged in (also a second logout).
 */
TAVRIN_API int32_t TAVRIN_Logout(void* lpUserID);

/**
 * Tells how the session reaches its device.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the common codes.
 */
TAVRIN_API int32_t TAVRIN_GetDevLoginSuccessInfo(void* lpUserID, tagTAVRINDevLoginSuccessInfo* pstDevInfo);

/**
 * Copies the password with which the session logs in now into `pszPassword`, a buffer of 64 characters: at most
 * 63 characters and a zero.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: the common codes; #TAVRIN_E_FAILED when the session has an empty
 *         password (the buffer is not written then).
 */
TAVRIN_API int32_t TAVRIN_GetDevPassword(void* lpUserID, char* pszPassword);

TAVRIN_END_DECLS

#endif
