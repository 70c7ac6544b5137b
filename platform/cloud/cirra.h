// The cloud client: account login, device lists and management, sharing, organisations, channel lists, DDNS and
// NAT information, connections to cloud devices, live IDs, pull streams and their keep-alive.
//
// It speaks plain HTTP(S) with JSON bodies to the server address that the application gives (the protocol is in
// docs/cloud-protocol.md). An https address has its certificate verified against the system's store; an address
// without a scheme is taken as https. After login every request carries the session token in a header; no
// password, key or token is ever put into an address.
//
// Results: 1 is success, 0 failure, unless a call says otherwise; a handle is null on failure. After a failure
// CIRRA_GetLastError gives the cloud code of the calling thread (the CIRRA_ERR_* values, or a code that the
// service answered with). Handles are numbers that are never reused: a handle that is closed or unknown gives
// CIRRA_ERR_HANDLE and is never followed. Every text that the client writes is terminated; a value that does not
// fit its field fails the call with CIRRA_ERR_TOO_LONG. All calls may be made from any thread.
#pragma once

#include <cstdint>

// Cloud codes of the client itself. The service's own codes pass through unchanged (8 wrong user name or
// password, 12 no such item, and the others listed in the protocol).
enum {
    CIRRA_ERR_CERTIFICATE = 2, // the server's certificate could not be verified
    CIRRA_ERR_REPLY = 3,       // the reply is not what the protocol promises
    CIRRA_ERR_MEMORY = 4,
    CIRRA_ERR_PARAM = 5,       // a null or invalid argument; nothing was sent
    CIRRA_ERR_TIMEOUT = 6,     // the server did not answer within the time-out
    CIRRA_ERR_NETWORK = 7,     // the server could not be reached, or the connection broke
    CIRRA_ERR_PASSWORD = 8,    // wrong user name or password
    CIRRA_ERR_TOO_LONG = 11,   // a text does not fit its field
    CIRRA_ERR_NOT_FOUND = 12,  // no such account, device, share or organisation
    CIRRA_ERR_SESSION = 34,    // the service no longer knows the session
    CIRRA_ERR_LIST_END = 41,   // no more devices, share devices or channels in the list
    CIRRA_ERR_RECORD_END = 48, // no more share records in the list
    CIRRA_ERR_DDNS = 54,       // the DDNS service knows no address for the name
    CIRRA_ERR_HANDLE = 103,    // the handle is not open
};

#pragma pack(push, 4)

/** What the service knows of one device for connecting to it (2808 bytes). */
struct tagCIRRALoginNatInfo {
    char szDevUserName[260]; // the name that identifies the device in the account
    char szDevName[260];
    char szDevModel[64];
    char szNatIP[64]; // the device's public address as the service sees it
    char byRes1[372];
    int32_t dwHttpPort; // 1020
    int32_t dwHttpsPort;
    int32_t dwSdkPort; // 1028
    int32_t dwRtspPort;
    int32_t dwOnvifPort;
    int32_t dwRtmpPort;
    int32_t dwLivePort; // 1044
    int32_t dwNatType;
    char byRes2[1020];
    char szLoginUserName[260]; // 2072: the user name for logging in to the device
    char szAccessKey[64];      // 2332: the key of the device's web configuration page
    char szDevSerialNum[64];   // 2396
    char byRes3[48];
    char szEncryptKey[16];  // 2508: input of the dynamic password
    char szCloudTime[16];   // 2524: the service's time, decimal seconds
    char szEncryptType[16]; // 2540: dynamic-password type; empty when the device has none
    char byRes4[252];
};

/** Where a connection reaches the device (524 bytes). */
struct tagCIRRADeviceNetWork {
    char szIPAddr[16];     // address at which the device answers
    char szCloudSvrIP[16]; // the cloud server's address
    int32_t dwNetWorkMode; // the mode that the service used
    int32_t dwDevPort;     // service port (ONVIF and login)
    int32_t dwRtspPort;
    char byRes[480];
};

/** One device of an account (1360 bytes). */
struct tagCIRRADevInfo {
    char szIPAddr[16];
    char szDevUserName[260];
    char szDevName[260];
    char szDevModel[64];
    char szDevSerialNum[64];
    int32_t dwOnline;     // 1 when the device is connected to the service
    int32_t dwChannelNum; // 668
    int32_t dwDevType;    // 672
    char szVersion[260];  // 676: firmware version
    int32_t dwShared;     // 936: 1 when the device was shared with the account
    int32_t dwOrgID;      // 940
    int32_t dwStatus;     // 944
    int32_t byRes1;
    int64_t llAddTime;  // 952: when it joined the account, seconds since 1970
    char szRemark[260]; // 960
    int32_t dwLiveNum;  // 1220: live streams that the device may push at once
    char byRes2[136];
};

/** A page of the device list (2380 bytes). */
struct tagCIRRADevPageFindCond {
    int32_t dwPageIndex; // from 0
    int32_t dwPageSize;  // devices per page; 0 takes all
    char szDevName[260]; // only devices whose name holds this text; empty takes all
    char byRes[2112];
};

/** A device as it was added to the account (576 bytes). */
struct tagCIRRADevBaseInfo {
    char szDevUserName[260];
    char szDevName[260];
    char szDevSerialNum[48];
    int32_t dwDevType;
    int32_t dwChannelNum;
};

/** Devices named for a batch operation. */
struct tagCIRRABatchDevList {
    int32_t dwDevNum;
    const char* const* ppszDevUserName; // dwDevNum device user names
};

/** One account that a device is shared with (388 bytes). */
struct tagCIRRAShareEntry {
    char szAccount[260];
    int32_t dwRights;
    char byRes[124];
};

/** The sharing of one device. */
struct tagCIRRADevShareInfo {
    int32_t dwShareState; // 1 shared out by this account, 2 shared with it
    int32_t byRes1;
    int64_t llShareTime;     // 8
    char szDevUserName[260]; // 16
    char szDevName[260];     // 276
    int32_t dwEntryNum;      // 536: in: the room in pstEntryList; out: the entries filled
    int32_t byRes2;
    tagCIRRAShareEntry* pstEntryList; // 544
};

/** One share target (196 bytes). */
struct tagCIRRAShareTarget {
    char szTarget[64];     // the account to share with
    int32_t dwTargetValue; // in: the rights to grant; out: the rights granted
    char byRes[128];
};

/** A share to start (1064 bytes). */
struct tagCIRRADevShareCfg {
    int64_t llExpireTime;    // seconds since 1970; 0 never
    char szDevUserName[260]; // 8
    char szDevName[260];     // 268
    char szRemark[260];      // 528
    int32_t byRes1;
    int32_t dwSize; // 792: number of targets
    int32_t byRes2;
    tagCIRRAShareTarget* pstTargetList; // 800
    char byRes3[256];
};

/** Shares to stop: device user name and target pairs. */
struct tagCIRRABatchShareEntry {
    char szDevUserName[260];
    char szTarget[64];
    int32_t dwShareParam;
};
struct tagCIRRABatchDevShareList {
    int32_t dwNum;
    const tagCIRRABatchShareEntry* pstEntries;
};

/** One event in the account's sharing history (1240 bytes). */
struct tagCIRRAShareRecord {
    int64_t llRecordTime;
    char szDevSerialNum[64];
    char szFromUser[64];
    char szToUser[64];
    char szDevUserName[260];
    char szDevName[260];
    char szAction[260];
    char szRemark[260];
};

/** The account's organisations (25476 bytes). */
struct tagCIRRAOrgInfo {
    int32_t dwOrgID;
    int32_t dwParentID;
    char szOrgName[388];
};
struct tagCIRRAOrgList {
    int32_t dwOrgNum; // never above 64
    tagCIRRAOrgInfo astOrg[64];
    char byRes[128];
};

/** A device to put into an organisation (576 bytes). */
struct tagCIRRADevBindInfo {
    char szDevUserName[260];
    char szDevSerialNum[64];
    int32_t dwChannelNo; // 0 binds the whole device
    char byRes[248];
};

/** How many devices the account holds (136 bytes). */
struct tagCIRRADevPopulation {
    int32_t dwDeviceNum;
    int32_t dwOnlineNum;
    char byRes[128];
};

/** One channel of a cloud device (1200 bytes). */
struct tagCIRRADevChlInfo {
    int32_t dwChannelNo;
    int32_t dwOnline;
    char szChannelName[260];
    char szDevSerialNum[64];
    char szChannelID[260];
    char byRes[608];
};

/** Where a device's live streams are distributed (204 bytes). */
struct tagCIRRADistributeInfo {
    int32_t dwState;
    int32_t dwMaxStreams;
    int32_t dwCurStreams;
    char szServer[64];
    char byRes[128];
};

#pragma pack(pop)

/** Sets the client up; 1. Calls work without it, but it resets the settings below. */
int CIRRA_Init();
/** Logs every account out and frees every handle; 1. */
int CIRRA_Cleanup();
/** The cloud code of the calling thread's last failure. */
int CIRRA_GetLastError();
/**
 * The client writes into the library's log; this checks that the directory exists and can be written: 1, or 0
 * with CIRRA_ERR_PARAM.
 */
int CIRRA_SetLogPath(const char* pszLogPath);
/**
 * The largest chunk, in bytes, that a relayed connection carries; the service is told it whenever a connection is
 * opened (1 to 65535, 1400 at start). 1 or 0.
 */
int CIRRA_SetT2UPayLoad(int32_t dwPayLoad);
/** Seconds that one request may take, connecting included (1 to 300, 10 at start); 1 or 0. */
int CIRRA_SetTimeout(int32_t dwSeconds);

/** Logs in to the service at pszSrvUrl; the account handle, or null. */
void* CIRRA_Login(const char* pszSrvUrl, const char* pszUserName, const char* pszPassword);
/** Ends the session and frees the account's lists and connections, whatever the service answers; 1, or 0 for an
 *  unknown handle. */
int CIRRA_Logout(void* pAccount);

/** The NAT type that the service at pszSrvUrl observes for this client (0 open, 1 behind NAT). */
int CIRRA_GetNATType(const char* pszSrvUrl, int32_t* pdwNatType);
/**
 * Asks the DDNS service at pszSrvUrl for the device named pszDevName; the password travels in the body. The address
 * goes into pszAddr (iAddrSize bytes), the port into pusPort.
 */
int CIRRA_GetDDNSInfo(const char* pszSrvUrl, const char* pszDevName, const char* pszPassword, char* pszAddr,
                      int32_t iAddrSize, uint16_t* pusPort);
/** The device's NAT information, cloud time included. */
int CIRRA_GetDeviceNatInfo(void* pAccount, const char* pszDevUserName, tagCIRRALoginNatInfo* pstNatInfo);
/**
 * Opens a connection to the device in a network mode (1 to 5); the service names the address and ports for that
 * mode in pstNetWork. The connection handle, or null. pstNatInfo may be null.
 */
void* CIRRA_Connect(void* pAccount, const char* pszDevUserName, int32_t dwMode, const tagCIRRALoginNatInfo* pstNatInfo,
                    tagCIRRADeviceNetWork* pstNetWork);
/** Closes a connection; 1, or 0 for an unknown handle (null included). */
int CIRRA_Disconnect(void* pConnection);

// Lists are read whole when they are opened; each next call hands out one record, front first, and fails with
// the list's end code when none is left. A list lives until it is closed or its account logs out.

void* CIRRA_FindDevList(void* pAccount);
void* CIRRA_FindCloudDevListV3(void* pAccount, const tagCIRRADevPageFindCond* pstCond);
int CIRRA_FindNextDevInfo(void* pList, tagCIRRADevInfo* pstDevInfo);
int CIRRA_FindCloseDevList(void* pList);
int CIRRA_GetDevInfoByRegCode(void* pAccount, const char* pszRegCode, tagCIRRADevInfo* pstDevInfo);
int CIRRA_GetDevInfoByName(void* pAccount, const char* pszDevName, tagCIRRADevInfo* pstDevInfo);

/** Claims the device whose registration code is given; pstDevBase is written only on success. */
int CIRRA_AddDevice(void* pAccount, const char* pszRegCode, const char* pszDevName, tagCIRRADevBaseInfo* pstDevBase);
int CIRRA_ModifyDevName(void* pAccount, const char* pszDevUserName, const char* pszDevName);
int CIRRA_ModifyShareDevName(void* pAccount, const char* pszDevUserName, const char* pszDevName);
int CIRRA_DeleteDevice(void* pAccount, const char* pszDevUserName);
int CIRRA_DeleteBatchCloudDevice(void* pAccount, const tagCIRRABatchDevList* pstList);

void* CIRRA_FindDevShareInfoList(void* pAccount);
/** Fills at most dwEntryNum entries into pstEntryList (none when it is null) and sets dwEntryNum to that count. */
int CIRRA_FindNextDevShareInfo(void* pList, tagCIRRADevShareInfo* pstShareInfo);
int CIRRA_FindCloseDevShareInfoList(void* pList);
int CIRRA_GetDevShareInfoByName(void* pAccount, const char* pszDevUserName, tagCIRRADevShareInfo* pstShareInfo);
/** Shares a device with dwSize (1 to 64) targets; the rights granted come back into the targets. */
int CIRRA_StartDeviceShare(void* pAccount, tagCIRRADevShareCfg* pstShareCfg);
int CIRRA_StopDeviceShare(void* pAccount, const char* pszDevUserName, int32_t dwShareParam, const char* pszTarget);
int CIRRA_StopBatchCloudDevShare(void* pAccount, const tagCIRRABatchDevShareList* pstList);
void* CIRRA_FindDevShareRecordList(void* pAccount);
int CIRRA_FindNextDevShareRecordInfo(void* pList, tagCIRRAShareRecord* pstRecord);
int CIRRA_FindCloseDevShareRecordList(void* pList);

/** Fills the whole record: the count and at most 64 organisations, the rest zero. */
int CIRRA_GetOrgList(void* pAccount, tagCIRRAOrgList* pstOrgList);
/** Adds an organisation under dwParentID; its new ID goes into pdwOrgID. */
int CIRRA_AddCloudOrg(void* pAccount, int32_t dwParentID, const char* pszOrgName, int32_t* pdwOrgID);
int CIRRA_ModifyCloudOrg(void* pAccount, int32_t dwOrgID, const char* pszOrgName);
/** dwDeleteMode 0 refuses an organisation that holds devices, 1 moves them to its parent. */
int CIRRA_DeleteCloudOrg(void* pAccount, int32_t dwOrgID, int32_t dwDeleteMode);
int CIRRA_AddDeviceToOrg(void* pAccount, const tagCIRRADevBindInfo* pstBindInfo, int32_t dwOrgID);
int CIRRA_GetDevPopulation(void* pAccount, tagCIRRADevPopulation* pstPopulation);
/** The channels of the device with that serial number, as a list. */
void* CIRRA_GetDeviceCHLList(void* pAccount, const char* pszDevSerialNum);
int CIRRA_FindNextDevChlInfo(void* pList, tagCIRRADevChlInfo* pstChlInfo);
int CIRRA_FindCloseDevChlList(void* pList);

/**
 * The live ID of a device's channel and stream, into pszLiveID (iLiveIDSize bytes). *pdwLiveType is 4 on entry
 * when the caller wants a cloud pull stream; the service may change it to say that the device is to be played
 * directly.
 */
int CIRRA_GetLiveID(void* pAccount, int32_t dwChannel, int32_t dwStreamType, int32_t dwConnMode, int32_t dwStreamMode,
                    const char* pszDevUserName, char* pszLiveID, int32_t iLiveIDSize, int32_t* pdwLiveType);
int CIRRA_GetDistributeInfo(void* pAccount, const char* pszDevUserName, tagCIRRADistributeInfo* pstInfo);
/** Asks the service to pull the live stream for this client; the request ID goes into pszRequestID. */
int CIRRA_StartPullStream(void* pAccount, const char* pszLiveID, const char* pszClientID, char* pszRequestID,
                          int32_t iRequestIDSize);
int CIRRA_StopPullStream(void* pAccount, const char* pszLiveID, const char* pszRequestID);
/** The RTMP address of the live stream; dwUrlType 1 is the play address. */
int CIRRA_GetRtmpUrl(void* pAccount, const char* pszLiveID, int32_t dwUrlType, char* pszUrl, int32_t iUrlSize);
/** The device's push state for the live stream: 1 pushing, 2 starting, 3 waiting to be triggered, 0 idle. */
int CIRRA_GetPushStreamStatus(void* pAccount, const char* pszLiveID, int32_t* pdwStatus);

// Pull streams that the account keeps alive. Registering and removing are local; CIRRA_KeepAlivePullStream
// sends them all.

/** Registers a pull stream (replacing one with the same request ID). */
int CIRRA_AddKeepAlivePullStreamParam(void* pAccount, const char* pszRequestID, const char* pszLiveID);
/** 1, or 0 with CIRRA_ERR_NOT_FOUND when no stream has that request ID. */
int CIRRA_DeleteKeepAlivePullStreamParam(void* pAccount, const char* pszRequestID);
int CIRRA_CleanKeepAlivePullStreamParam(void* pAccount);
/**
 * Refreshes the account's registered pull streams (and its session) and writes the seconds until the next
 * refresh into *pdwInterval; on failure *pdwInterval is left as it is.
 */
int CIRRA_KeepAlivePullStream(void* pAccount, const char* pszClientID, int32_t* pdwInterval);
