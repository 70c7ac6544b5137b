/** @file
 * Cloud accounts: logging in to an account, its devices and their sharing, its organisations, logging in to one
 * of its devices, and the cloud side of a logged-in device.
 *
 * TAVRIN_LoginCloud() gives an account handle, which the functions here take as their `lpUserID`; TAVRIN_Logout()
 * ends it, and with it every list opened through it. The lists that the device and share functions open are the
 * cloud client's own: each next call hands out one record, front first, and fails at the end of the list; a list
 * lives until its close function or the account's logout.
 *
 * A failure of the cloud service is reported with a library code (TAVRIN_GetLastError()): 17 wrong user name or
 * password, 34 the service no longer knows the session, 6 or 7 the service did not answer, 26 a text does not fit
 * its field, 2306 and 2311 the end of a list, and the others of the cloud code table.
 *
 * Texts are zero-terminated; the library copies what it keeps.
 */
#ifndef TAVRIN_CLOUD_H
#define TAVRIN_CLOUD_H

#include "tavrin/live.h"
#include "tavrin/login.h"
#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** Codes of the cloud functions, besides those of errors.h. */
enum {
    TAVRIN_E_CLOUD_DDNS = 2300,         /**< The cloud's DDNS service knows no address for the name. */
    TAVRIN_E_CLOUD_UNREACHABLE = 2301,  /**< The device cannot be reached in that network mode. */
    TAVRIN_E_CLOUD_PULL_STREAM = 2303,  /**< The cloud did not start the pull stream. */
    TAVRIN_E_CLOUD_RTMP_URL = 2304,     /**< The cloud gave no RTMP address for the live stream. */
    TAVRIN_E_CLOUD_PUSH_STATUS = 2305,  /**< The device is not pushing the live stream. */
    TAVRIN_E_CLOUD_LIST_END = 2306,     /**< No more devices in the list. */
    TAVRIN_E_CLOUD_RECORD_END = 2311,   /**< No more share records in the list. */
    TAVRIN_E_CLOUD_NAT_TYPE = 2312,     /**< The NAT type could not be read. */
    TAVRIN_E_CLOUD_ADD_ORG = 2313,      /**< The organisation was not added. */
    TAVRIN_E_CLOUD_MODIFY_ORG = 2314,   /**< The organisation was not renamed. */
    TAVRIN_E_CLOUD_DELETE_ORG = 2315,   /**< The organisation was not deleted. */
    TAVRIN_E_CLOUD_BIND_DEVICE = 2316,  /**< The device was not put into the organisation. */
    TAVRIN_E_CLOUD_POPULATION = 2317,   /**< The population could not be read. */
    TAVRIN_E_CLOUD_CHANNEL_LIST = 2318, /**< The device's channels could not be read. */
};

/* ---- Records --------------------------------------------------------------------------------------------------- */

/** A device of a cloud account, as the short login functions name it. */
typedef struct tagTAVRINCloudDevLoginInfo {
    char szDevUserName[64]; /**< The device's name within the account. */
    char szPassword[64];    /**< The device's password; not read with the dynamic password. */
} tagTAVRINCloudDevLoginInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevLoginInfo, 128);

/** One device of an account, short fields. */
typedef struct tagTAVRINCloudDevInfo {
    char szIPAddr[16];       /**< The device's IPv4 address, zero-terminated. */
    char szDevUserName[64];  /**< The device's name within the account. */
    char szDevName[64];      /**< The device's own name. */
    char szDevModel[64];     /**< Its model. */
    char szDevSerialNum[64]; /**< Its serial number. */
    int32_t dwDevValue1;     /**< 1 when the device is connected to the service. */
    int32_t dwDevValue2;     /**< Its channel count. */
} tagTAVRINCloudDevInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevInfo, 280);

/** One device of an account, long fields. */
typedef struct tagTAVRINCloudDevInfoEx {
    char szIPAddr[16];       /**< The device's IPv4 address, zero-terminated. */
    char szDevUserName[260]; /**< The device's name within the account. */
    char szDevName[260];     /**< The device's own name. */
    char szDevModel[64];     /**< Its model. */
    char szDevSerialNum[64]; /**< Its serial number. */
    int32_t dwDevValue1;     /**< 1 when the device is connected to the service. */
    int32_t dwDevValue2;     /**< Its channel count. */
} tagTAVRINCloudDevInfoEx;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevInfoEx, 672);

/** One device of an account, with everything the service tells of it. */
typedef struct tagTAVRINCloudDevBasicInfo {
    char szIPAddr[16];       /**< The device's IPv4 address, zero-terminated. */
    char szDevUserName[260]; /**< The device's name within the account. */
    char szDevName[260];     /**< The device's own name. */
    char szDevModel[64];     /**< Its model. */
    char szDevSerialNum[64]; /**< Its serial number. */
    int32_t dwDevValue1;     /**< 1 when the device is connected to the service. */
    int32_t dwDevValue2;     /**< Its channel count. */
    int32_t dwDevValue3;     /**< Its device type. */
    char szDevText1[260];    /**< Its firmware version. */
    int32_t dwDevValue4;     /**< 1 when it was shared with the account. */
    int32_t dwDevValue5;     /**< Its organisation. */
    int32_t dwDevValue6;     /**< Its status. */
    int32_t dwDevValue7;     /**< When it joined the account, seconds since 1970 (low 32 bits). */
    char szDevText2[260];    /**< Its remark. */
    int32_t dwDevValue8;     /**< Live streams that it may push at once. */
} tagTAVRINCloudDevBasicInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevBasicInfo, 1216);

/** A page of the device list for TAVRIN_FindCloudDevListV3(). */
typedef struct tagTAVRINCloudDevPageFindCond {
    int32_t dwPageIndex; /**< From 0. */
    int32_t dwPageSize;  /**< Devices per page; 0 takes all. */
    char szDevName[260]; /**< Only devices whose name holds this text; empty takes all. */
    uint8_t byRes[2112]; /**< Reserved. */
} tagTAVRINCloudDevPageFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevPageFindCond, 2380);

/** A device as TAVRIN_AddCloudDevice() added it. */
typedef struct tagTAVRINCloudDevBaseInfo {
    char szDevUserName[260]; /**< The device's name within the account. */
    char szDevName[260];     /**< The device's own name. */
    char szDevSerialNum[48]; /**< Its serial number. */
    int32_t dwDevType;       /**< Its device type. */
    int32_t dwChannelNum;    /**< Its channel count. */
} tagTAVRINCloudDevBaseInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevBaseInfo, 576);

/** Devices for TAVRIN_DeleteBatchCloudDevice(), by their names within the account. */
typedef struct tagTAVRINCloudBatchDevList {
    int32_t dwDevNum;                   /**< Number of names in ppszDevUserName. */
    const char* const* ppszDevUserName; /**< dwDevNum names. */
} tagTAVRINCloudBatchDevList;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudBatchDevList, 16);

/** One share to stop. */
typedef struct tagTAVRINCloudBatchShareEntry {
    char szDevUserName[260]; /**< The device's name within the account. */
    char szTarget[64];       /**< The account that it is shared with. */
    int32_t dwShareParam;    /**< Passed to the cloud as it stands. */
} tagTAVRINCloudBatchShareEntry;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudBatchShareEntry, 328);

/** Shares for TAVRIN_StopBatchCloudDevShare(). */
typedef struct tagTAVRINCloudBatchDevShareList {
    int32_t dwNum;                                   /**< Number of entries in pstEntries. */
    const tagTAVRINCloudBatchShareEntry* pstEntries; /**< dwNum entries. */
} tagTAVRINCloudBatchDevShareList;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudBatchDevShareList, 16);

/** The sharing of one device. */
typedef struct tagTAVRINCloudDevShareInfo {
    int32_t dwShareValue1;     /**< 1 shared out by this account, 2 shared with it. */
    int32_t byRes1;            /**< Padding. */
    int64_t llShareValue2;     /**< When, seconds since 1970. */
    char szShareText1[260];    /**< The device's name within the account. */
    char szShareText2[260];    /**< The device's name. */
    int32_t dwEntryNum;        /**< In: the slots of pszEntryList; out: the slots filled. */
    int32_t byRes2;            /**< Padding. */
    char (*pszEntryList)[260]; /**< The caller's slots for the accounts it is shared with; may be null. */
} tagTAVRINCloudDevShareInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevShareInfo, 552);

/** One account to share with. */
typedef struct tagTAVRINCloudShareTarget {
    char szTarget[64];     /**< The account. */
    int32_t dwTargetValue; /**< In: the rights to grant; out: the rights granted. */
    uint8_t byRes[128];    /**< Reserved. */
} tagTAVRINCloudShareTarget;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudShareTarget, 196);

/** A share to start. */
typedef struct tagTAVRINCloudDevShareCfg {
    int64_t llShareCfgValue;                  /**< When it expires, seconds since 1970; 0 never. */
    char szShareCfgText1[260];                /**< The device's name within the account. */
    char szShareCfgText2[260];                /**< The device's name. */
    char szShareCfgText3[260];                /**< A remark. */
    int32_t byRes1;                           /**< Padding. */
    int32_t dwSize;                           /**< Number of targets, at least 1. */
    int32_t byRes2;                           /**< Padding. */
    tagTAVRINCloudShareTarget* pstTargetList; /**< dwSize targets. */
} tagTAVRINCloudDevShareCfg;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevShareCfg, 808);

/** One event of the account's sharing history. */
typedef struct tagTAVRINCloudShareRecord {
    int64_t llRecordValue;   /**< When, seconds since 1970. */
    char szRecordText1[64];  /**< The device's serial number. */
    char szRecordText2[64];  /**< The account that shared. */
    char szRecordText3[64];  /**< The account shared with. */
    char szRecordText4[260]; /**< The device's name within the account. */
    char szRecordText5[260]; /**< The device's name. */
    char szRecordText6[260]; /**< What was done. */
    char szRecordText7[260]; /**< A remark. */
} tagTAVRINCloudShareRecord;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudShareRecord, 1240);

/** One organisation, short name. */
typedef struct tagTAVRINCloudOrgInfo {
    int32_t dwOrgID;    /**< The organisation's ID. */
    int32_t dwOrgValue; /**< The organisation it belongs to; 0 top level. */
    char szOrgName[64]; /**< Its name, zero-terminated. */
    uint8_t byRes[128]; /**< Reserved. */
} tagTAVRINCloudOrgInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudOrgInfo, 200);

/** The organisations of an account. */
typedef struct tagTAVRINCloudOrgList {
    int32_t dwOrgNum;                     /**< Organisations of the account, at most 64. */
    tagTAVRINCloudOrgInfo astOrgInfo[64]; /**< The organisations, from the first. */
} tagTAVRINCloudOrgList;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudOrgList, 12804);

/** One organisation, long name. */
typedef struct tagTAVRINCloudOrgInfoEx {
    int32_t dwOrgID;     /**< The organisation's ID. */
    int32_t dwOrgValue;  /**< The organisation it belongs to; 0 top level. */
    char szOrgName[260]; /**< Its name, zero-terminated. */
    uint8_t byRes[128];  /**< Reserved. */
} tagTAVRINCloudOrgInfoEx;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudOrgInfoEx, 396);

/** The organisations of an account, long names. */
typedef struct tagTAVRINCloudOrgListEx {
    int32_t dwOrgNum;                       /**< Organisations of the account, at most 64. */
    tagTAVRINCloudOrgInfoEx astOrgInfo[64]; /**< The organisations, from the first. */
} tagTAVRINCloudOrgListEx;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudOrgListEx, 25348);

/** A device, or one of its channels, to put into an organisation. */
typedef struct tagTAVRINCloudDevBindInfo {
    char szDevUserName[260]; /**< The device's name within the account. */
    char szDevSerialNum[64]; /**< Its serial number. */
    int32_t dwChannelNo;     /**< 0 binds the whole device. */
    uint8_t byRes[248];      /**< Reserved. */
} tagTAVRINCloudDevBindInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevBindInfo, 576);

/** How many devices the account holds. */
typedef struct tagTAVRINCloudDevPopulInfo {
    int32_t dwPopulValue1; /**< Devices. */
    int32_t dwPopulValue2; /**< Devices online. */
} tagTAVRINCloudDevPopulInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevPopulInfo, 8);

/** One channel of a cloud device. */
typedef struct tagTAVRINCloudDevChlInfo {
    int32_t dwChannelNo;     /**< The channel's number. */
    int32_t dwOnline;        /**< 1 when the channel is online. */
    char szChannelName[260]; /**< The channel's name. */
    char szDevSerialNum[64]; /**< The serial number of its device. */
    char szChannelID[260];   /**< The cloud's ID of the channel. */
    uint8_t byRes[608];      /**< Reserved. */
} tagTAVRINCloudDevChlInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevChlInfo, 1200);

/** What a HYLA device tells of its cloud registration. */
typedef struct tagTAVRINDevManageInfo {
    char szSerialNumber[64]; /**< The device's serial number. */
    char szActiveCode[64];   /**< The code with which an account claims the device. */
} tagTAVRINDevManageInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDevManageInfo, 128);

/** Where the cloud distributes a cloud device's live streams, as the cloud tells it; the values are the cloud's. */
typedef struct tagTAVRINCloudDevDistributeInfo {
    int32_t dwState;      /**< The cloud's state of the distribution. */
    int32_t dwMaxStreams; /**< Live streams that it may distribute at once. */
    int32_t dwCurStreams; /**< Live streams that it distributes now. */
    char szServer[64];    /**< The server that distributes them. */
    uint8_t byRes[128];   /**< Reserved. */
} tagTAVRINCloudDevDistributeInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCloudDevDistributeInfo, 204);

/* ---- The account ----------------------------------------------------------------------------------------------- */

/**
 * Logs in to a cloud account.
 *
 * @param pszCloudSrvUrl the service: "http://host:port" or "https://host" (an address without a scheme is taken as
 *        https, whose certificate is verified).
 * @return the account handle, or null: 5 for a null argument or an address that names no host alone (a blank or a
 *         control character in it, say), 17 for a wrong user name or password, 6 or 7 when
 *         the service does not answer.
 */
TAVRIN_API void* TAVRIN_LoginCloud(const char* pszCloudSrvUrl, const char* pszUserName, const char* pszPassWord);

/**
 * The address of the web configuration page of a device that was logged in through the account.
 *
 * @param pdwUrlLen in: the size of pszJumpUrl in bytes; out: the address's length plus one, also when it does not
 *        fit.
 * @return TRUE; FALSE with 5 for a null argument, -1 when no device of that name was logged in through the
 *         account, 16 when the buffer is too short, or the cloud's code.
 */
TAVRIN_API int32_t TAVRIN_GetCloudDevConfigURL(void* lpUserID, const char* pszDevUserName, int32_t* pdwUrlLen,
                                               char* pszJumpUrl);

/** Sets the largest chunk, in bytes, that a relayed cloud connection carries (1 to 65535). The cloud library's
 *  result as it gives it: #TAVRIN_TRUE, or #TAVRIN_FALSE for a value out of range, which neither logs nor stores a
 *  last error. Works before TAVRIN_Init(). */
TAVRIN_API int32_t TAVRIN_SetT2UPayLoad(uint32_t dwPayLoad);
/**
 * The NAT type that the cloud service at `lpUserID` (its address) sees for this host: 0 open, 1 behind NAT.
 *
 * @return TRUE; FALSE with 5 for a null address or output, or an address that names no host alone, 2312 when
 *         the service does not tell.
 */
TAVRIN_API int32_t TAVRIN_GetNATType(const char* lpUserID, int32_t* pdwNatType);

/* ---- Logging in to a device of the account --------------------------------------------------------------------- */
/*
 * Each returns a device handle like TAVRIN_Login(), or null with 1 (5 for a null argument). The cloud is asked for
 * a connection in its network modes one after another, and for connect mode 1 lastly in two at once, the first that
 * logs in winning; the call returns when every attempt has ended. Every login of the same device gives a new
 * handle. The dynamic-password functions log in with the password that the device derives from the cloud's time,
 * and keep it current while the session lasts.
 */

/** With the record's password. */
TAVRIN_API void* TAVRIN_LoginCloudDev(void* lpUserID, const tagTAVRINCloudDevLoginInfo* pstCloudInfo,
                                      tagTAVRINDeviceInfo* pstDevInfo);
/** As TAVRIN_LoginCloudDev(), with the extended record. */
TAVRIN_API void* TAVRIN_LoginCloudDevEx(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                                        tagTAVRINDeviceInfo* pstDevInfo);
/** With the dynamic password; 1 also when the device has none. */
TAVRIN_API void* TAVRIN_LoginByDynamic(void* lpUserID, const tagTAVRINCloudDevLoginInfo* pstCloudInfo,
                                       tagTAVRINDeviceInfo* pstDevInfo);
/** As TAVRIN_LoginByDynamic(), with the extended record. */
TAVRIN_API void* TAVRIN_LoginByDynamicEx(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                                         tagTAVRINDeviceInfo* pstDevInfo);
/** With the dynamic password and the record's connect mode: 1 all modes, 2 and 3 one relayed mode each. */
TAVRIN_API void* TAVRIN_LoginCloudDeviceByDynamic(void* lpUserID, const tagTAVRINCloudDevLoginInfoEx* pstCloudInfo,
                                                  tagTAVRINDeviceInfo* pstDevInfo);

/* ---- Devices of the account ------------------------------------------------------------------------------------ */

/** Opens the account's device list; null with the cloud's code. */
TAVRIN_API void* TAVRIN_FindCloudDevList(void* lpUserID);
/** As TAVRIN_FindCloudDevList(), for the extended records. */
TAVRIN_API void* TAVRIN_FindCloudDevListEx(void* lpUserID);
/** One page of the device list; the condition is copied. */
TAVRIN_API void* TAVRIN_FindCloudDevListV3(void* lpUserID, const tagTAVRINCloudDevPageFindCond* pstPageFindCond);
/**
 * The next device of a list opened by any of the three; FALSE at the end (2306; the short form gives the cloud's
 * code), or 26 when a text does not fit its field (the fields before it are written).
 */
TAVRIN_API int32_t TAVRIN_FindNextCloudDevInfo(void* lpFindHandle, tagTAVRINCloudDevInfo* pstDevInfo);
/** As TAVRIN_FindNextCloudDevInfo(), into the extended record. */
TAVRIN_API int32_t TAVRIN_FindNextCloudDevInfoEx(void* lpFindHandle, tagTAVRINCloudDevInfoEx* pstDevInfo);
/** As TAVRIN_FindNextCloudDevInfo(), into the basic record. */
TAVRIN_API int32_t TAVRIN_FindNextCloudDevInfoV3(void* lpFindHandle, tagTAVRINCloudDevBasicInfo* pstDevInfo);
/** Closes a device list: TRUE, or FALSE for a list that is not open (5 for null). */
TAVRIN_API int32_t TAVRIN_FindCloseCloudDevList(void* lpFindHandle);
/** As TAVRIN_FindCloseCloudDevList(). */
TAVRIN_API int32_t TAVRIN_FindCloseCloudDevListEx(void* lpFindHandle);

/** The device with this registration code; 26 when a text does not fit, else the cloud's code. */
TAVRIN_API int32_t TAVRIN_GetCloudDevInfoByRegCode(void* lpUserID, const char* pszRegisterCode,
                                                   tagTAVRINCloudDevInfo* pstDevInfo);
/** As TAVRIN_GetCloudDevInfoByRegCode(), into the extended record. */
TAVRIN_API int32_t TAVRIN_GetCloudDevInfoByRegCodeEx(void* lpUserID, const char* pszRegisterCode,
                                                     tagTAVRINCloudDevInfoEx* pstDevInfo);
/** As TAVRIN_GetCloudDevInfoByRegCode(), into the basic record. */
TAVRIN_API int32_t TAVRIN_GetCloudDevBasicInfoByRegCode(void* lpUserID, const char* pszRegisterCode,
                                                        tagTAVRINCloudDevBasicInfo* pstDevInfo);
/** The device with this name. */
TAVRIN_API int32_t TAVRIN_GetCloudDevInfoByName(void* lpUserID, const char* pszDevName,
                                                tagTAVRINCloudDevInfo* pstDevInfo);
/** As TAVRIN_GetCloudDevInfoByName(), into the extended record. */
TAVRIN_API int32_t TAVRIN_GetCloudDevInfoByNameEx(void* lpUserID, const char* pszDevName,
                                                  tagTAVRINCloudDevInfoEx* pstDevInfo);
/** As TAVRIN_GetCloudDevInfoByName(), into the basic record. */
TAVRIN_API int32_t TAVRIN_GetCloudDevBasicInfoByName(void* lpUserID, const char* pszDevName,
                                                     tagTAVRINCloudDevBasicInfo* pstDevInfo);

/** Claims the device whose registration code is given; pstDevBase is written only on success. */
TAVRIN_API int32_t TAVRIN_AddCloudDevice(void* lpUserID, const char* pszDevRegisterCode, const char* pszDevName,
                                         tagTAVRINCloudDevBaseInfo* pstDevBase);
/** Renames a device of the account. */
TAVRIN_API int32_t TAVRIN_ModifyCloudDevName(void* lpUserID, const char* pszDevUserName, const char* pszDevName);
/** Renames a device shared with the account. */
TAVRIN_API int32_t TAVRIN_ModifyCloudShareDevName(void* lpUserID, const char* pszDevUserName, const char* pszDevName);
/** Removes a device from the account. */
TAVRIN_API int32_t TAVRIN_DeleteCloudDevice(void* lpUserID, const char* pszDevUserName);
/** Removes the devices of the list from the account. */
TAVRIN_API int32_t TAVRIN_DeleteBatchCloudDevice(void* lpUserID, const tagTAVRINCloudBatchDevList* pstBatchDevList);

/* ---- Sharing ----------------------------------------------------------------------------------------------------- */

/** Opens the list of the account's shared devices. */
TAVRIN_API void* TAVRIN_FindShareDevInfoList(void* lpUserID);
/**
 * The next shared device: its accounts go into the caller's slots, at most dwEntryNum of them (and at most 16).
 * FALSE with 2306 at the end, 26 when a name does not fit.
 */
TAVRIN_API int32_t TAVRIN_FindNextShareDevInfo(void* lpFindHandle, tagTAVRINCloudDevShareInfo* pstDevShare);
/** Closes a list of shared devices. */
TAVRIN_API int32_t TAVRIN_FindCloseShareDevInfoList(void* lpFindHandle);
/** The sharing of one device, filled as by TAVRIN_FindNextShareDevInfo(). */
TAVRIN_API int32_t TAVRIN_GetShareDevInfoByName(void* lpUserID, const char* pszDevUserName,
                                                tagTAVRINCloudDevShareInfo* pstDevShare);
/**
 * Shares a device with 1 to 64 accounts; the rights granted come back into the targets. FALSE with 5 for no
 * target, 26 for a text that does not fit (nothing is sent), else the cloud's code.
 */
TAVRIN_API int32_t TAVRIN_StartCloudDevShare(void* lpUserID, tagTAVRINCloudDevShareCfg* pstDevShareCfg);
/** Ends the sharing of a device with one account. */
TAVRIN_API int32_t TAVRIN_StopCloudDevShare(void* lpUserID, const char* pszDevUserName, int32_t dwShareParam,
                                            const char* pszTarget);
/** Ends the sharings of the list. */
TAVRIN_API int32_t TAVRIN_StopBatchCloudDevShare(void* lpUserID,
                                                 const tagTAVRINCloudBatchDevShareList* pstBatchDevShareList);
/** Opens the account's sharing history; the next call gives 2311 at its end. */
TAVRIN_API void* TAVRIN_FindShareRecordList(void* lpUserID);
/** The next record of the sharing history. */
TAVRIN_API int32_t TAVRIN_FindNextShareRecordInfo(void* lpFindHandle, tagTAVRINCloudShareRecord* pstShareRecord);
/** Closes a sharing history. */
TAVRIN_API int32_t TAVRIN_FindCloseShareRecordList(void* lpFindHandle);

/* ---- Organisations and channels -------------------------------------------------------------------------------- */

/** The account's organisations; FALSE with 26 at the first name that does not fit (those before it are written). */
TAVRIN_API int32_t TAVRIN_GetCloudOrgList(void* lpUserID, tagTAVRINCloudOrgList* pstOrgList);
/** As TAVRIN_GetCloudOrgList(), into the extended list. */
TAVRIN_API int32_t TAVRIN_GetCloudOrgListEx(void* lpUserID, tagTAVRINCloudOrgListEx* pstOrgList);
/** Adds an organisation under dwOrgID (0 top level); its ID goes into pdwOrgID. 2313 on failure. */
TAVRIN_API int32_t TAVRIN_AddCloudOrg(void* lpUserID, int32_t dwOrgID, const char* pszOrgName, int32_t* pdwOrgID);
/** 2314 on failure. */
TAVRIN_API int32_t TAVRIN_ModifyCloudOrg(void* lpUserID, int32_t dwOrgID, const char* pszOrgName);
/** dwDeleteMode 0 refuses an organisation that holds devices, 1 moves them to its parent; 2315 on failure. */
TAVRIN_API int32_t TAVRIN_DeleteCloudOrg(void* lpUserID, int32_t dwOrgID, int32_t dwDeleteMode);
/** 2316 on failure. */
TAVRIN_API int32_t TAVRIN_AddDevice2Org(void* lpUserID, const tagTAVRINCloudDevBindInfo* pstCloudDevBindInfo,
                                        int32_t dwOrgID);
/** 2317 on failure. */
TAVRIN_API int32_t TAVRIN_GetCloudDevPopulation(void* lpUserID, tagTAVRINCloudDevPopulInfo* pstCloudDevPopulInfo);
/**
 * Reads the channels of the device with that serial number into a find list that the account owns until it is
 * closed or the account logs out; null with 2318.
 */
TAVRIN_API void* TAVRIN_FindCloudDevChlList(void* lpUserID, const char* pszDeviceSN);
/** The next channel; FALSE with 41 at the end, 253 for an unknown handle. */
TAVRIN_API int32_t TAVRIN_FindNextCloudDevChlInfo(void* lpFindHandle, tagTAVRINCloudDevChlInfo* pstCloudDevChlInfo);
/** Frees the list; TRUE also for a handle that is not open. */
TAVRIN_API int32_t TAVRIN_FindCloseCloudDevChlList(void* lpFindHandle);

/* ---- Cloud side of a logged-in device ---------------------------------------------------------------------------- */

/** Switches a HYLA device's connection to the cloud on (1) or off (0); the value is sent as it is. */
TAVRIN_API int32_t TAVRIN_SetCloudState(void* lpUserID, int32_t dwCloudState);
/** A HYLA device's serial number and cloud registration code; a text the device does not send is left as it was. */
TAVRIN_API int32_t TAVRIN_GetDevManageInfo(void* lpUserID, tagTAVRINDevManageInfo* pstDevManageInfo);

/**
 * Plays a cloud live stream at an RTMP address that the application holds, with no device: a play handle as
 * TAVRIN_RealPlay() gives, stopped with TAVRIN_StopRealPlay(); null with 5 (also for an address that
 * TAVRIN_RealPlayByUrl() would refuse) or the open's code.
 */
TAVRIN_API void* TAVRIN_GetCloudLiveByUrl(const char* pszUrl, TAVRIN_PLAY_DATA_CALLBACK cbPlayDataCallBack,
                                          void* lpUserData);

TAVRIN_END_DECLS

#endif
