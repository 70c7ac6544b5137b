/** @file
 * Maintenance of a device: over ONVIF its restart, factory default and name; over HYLA the firmware upgrade and
 * its progress, the customisation file, the clearing of the configuration, diagnosis files, face-feature
 * galleries, user channel permissions and the bandwidth report.
 *
 * Texts are zero-terminated UTF-8 in fixed fields; a longer value from the device is cut to the field's size less
 * one. Status, type and permission codes are the device's own and pass unchanged. Files are streamed from and to
 * disk: memory does not grow with their size.
 */
#ifndef TAVRIN_MAINTENANCE_H
#define TAVRIN_MAINTENANCE_H

#include "tavrin/device_info.h"
#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** Whether a newer firmware is available. */
typedef struct tagTAVRINUpgradeInfo {
    int32_t bHasNewVersion;        /**< Non-zero: the device knows a newer firmware. Left as it was when unsaid. */
    char szNewFirmwareVersion[64]; /**< That firmware's version; empty when unsaid. */
} tagTAVRINUpgradeInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINUpgradeInfo, 68);

/** An upgrade request: the device itself (no channels) or the devices behind some of a recorder's channels. */
typedef struct tagTAVRINUpgradeDevice {
    int32_t iUpgradeType;     /**< The device's code; 3: the library uploads `szFilePath` after the request. */
    int32_t iChannelNum;      /**< 0: the device itself; 1 to 64: the first so many of `aiChannelIDs`. */
    int32_t aiChannelIDs[64]; /**< Channel IDs, sent as they stand. */
    char szFilePath[384];     /**< Local firmware file, read only for type 3. */
} tagTAVRINUpgradeDevice;
TAVRIN_ASSERT_SIZE(tagTAVRINUpgradeDevice, 648);

/** How far an upgrade has come. */
typedef struct tagTAVRINUpgradeStatus {
    int32_t iStatus;    /**< The device's code of the upgrade state. */
    int32_t iPercent;   /**< Progress in percent. */
    int32_t iChannelID; /**< The channel; 0 for a camera's own status. */
    uint8_t byRes[256]; /**< Reserved. */
} tagTAVRINUpgradeStatus;
TAVRIN_ASSERT_SIZE(tagTAVRINUpgradeStatus, 268);

/** A customisation file to upload. */
typedef struct tagTAVRINCustomFileInfo {
    char szFilePath[128]; /**< Local file; sent under its base name. */
    char szMd5Data[320];  /**< The file's MD5 text as the application computed it; sent as it stands. */
} tagTAVRINCustomFileInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINCustomFileInfo, 448);

/** Where a packed diagnosis file lies on the device. */
typedef struct tagTAVRINDiagnosisInfoURL {
    char szUrl[256]; /**< Left as it was when the device names none. */
} tagTAVRINDiagnosisInfoURL;
TAVRIN_ASSERT_SIZE(tagTAVRINDiagnosisInfoURL, 256);

/** One diagnosis file of the device. */
typedef struct tagTAVRINDiagnosisInfo {
    int32_t iTime;       /**< The file's time in seconds, as the device gives it. */
    char szFileName[64]; /**< The file's name. */
    int32_t iFileSize;   /**< The file's size, as the device gives it. */
} tagTAVRINDiagnosisInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDiagnosisInfo, 72);

/** One download of a file from the device, into a local file or into the application's buffer. */
typedef struct tagTAVRINDownDiagnosisFileInfo {
    char szDeviceFilePath[512]; /**< The file's path on the device; begins with "/". Never changed. */
    int32_t bSaveToFile;        /**< 1: into the local file `szFilePath` + ".tgz"; else into `pBuffer`. */
    char szFilePath[260];       /**< Local path without extension; a missing folder is created. */
    char* pBuffer;              /**< Memory mode: the application's buffer. */
    int32_t iBufferLen;         /**< Memory mode: in, the buffer's size; out, the bytes delivered. */
} tagTAVRINDownDiagnosisFileInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINDownDiagnosisFileInfo, 792);

/** One face-feature gallery of a channel. */
typedef struct tagTAVRINFaceGalleyInfo {
    char szGalleyID[20];               /**< The gallery's ID. */
    uint32_t udwGalleyType;            /**< The device's type code. */
    uint32_t udwFeatureFileDataLength; /**< Length of the feature file data in bytes. */
    char szFeatureVersion[40];         /**< Version of the feature data. */
    char szFeatureFileDataMD5[144];    /**< MD5 text of the feature file data, whole. */
} tagTAVRINFaceGalleyInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINFaceGalleyInfo, 212);

/** The permission of one user on one channel. */
typedef struct tagTAVRINChnPermissionInfo {
    int32_t iChannelID;  /**< The device's channel ID. */
    int32_t iPermission; /**< The device's permission code. */
    uint8_t byRes[256];  /**< Reserved; zero in found records. */
} tagTAVRINChnPermissionInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINChnPermissionInfo, 264);

/**
 * Restarts an ONVIF device; returns once the device has answered, not once it is back.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_Reboot(void* lpUserID);

/**
 * Restores an ONVIF device's factory settings, always the soft kind that keeps its network settings.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_RestoreConfig(void* lpUserID);

/**
 * Renames an ONVIF device: its one configurable scope becomes the name scope of `pszDeviceName`, whose UTF-8 bytes
 * go as they stand.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null name (before the handle is looked up),
 *         else the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_ModifyDeviceName(void* lpUserID, const char* pszDeviceName);

/**
 * Reads how the device's network bandwidth is shared.
 *
 * @param pstBandwidthInfo filled in place: a part the device leaves out keeps its value.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_JSON_ERROR when a bandwidth part is missing, else the device's or
 *         the transport's code.
 */
TAVRIN_API int32_t TAVRIN_GetNetworkBandWidth(void* lpUserID, tagstTAVRINBandWithInfo* pstBandwidthInfo);

/**
 * Upgrades the whole device over its ONVIF device service: the device names an upload address and delay, the
 * delay is waited out on the calling thread, and the firmware file is posted there with the session's credentials.
 * Returns once the device took the file; it does not wait for the restart.
 *
 * @param pszFilePath the local firmware file, at most 248 characters.
 * @param pdwTimeDelay receives the device's expected down time in milliseconds.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a longer path (before the handle is looked
 *         up), #TAVRIN_E_UPGRADE_FAILED for an upload delay below 0 or of 21000 ms and more, or for a post that the
 *         device did not take with 200, else the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_Upgrade(void* lpUserID, const char* pszFilePath, int32_t* pdwTimeDelay);

/**
 * Saves the device's configuration backup, as its ONVIF device service sends it, into a local file. The file is
 * replaced only by a complete transfer; a missing directory is created.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_FAILED for a reply without attachment or a file that cannot be
 *         written, else the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_GetConfigFile(void* lpUserID, const char* pszConfigPath);

/**
 * Restores the device's configuration from a backup file, streamed to the device under the file's base name.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_FAILED for a path that is no readable regular file or a file of
 *         2 GiB or more (nothing is sent) or a file that cannot be read to its end, else the device's SOAP fault.
 */
TAVRIN_API int32_t TAVRIN_SetConfigFile(void* lpUserID, const char* pszConfigPath);

/**
 * Asks whether a newer firmware is available.
 *
 * @param dwChannelID only 0, the device itself; any other gives #TAVRIN_E_FUNCTION_UNAVAILABLE without a request.
 * @param pstUpgradeInfo filled with what the device says.
 */
TAVRIN_API int32_t TAVRIN_GetUpgradeInfo(void* lpUserID, int32_t dwChannelID, tagTAVRINUpgradeInfo* pstUpgradeInfo);

/**
 * Starts an upgrade of the device or of channels of a recorder and, for type 3, uploads the firmware file. A
 * channel upload that the device refuses is tried once more under the device's other query key.
 *
 * @param pszTaskNum receives the recorder's task ID (at most 63 characters and a terminator: the buffer holds 64
 *        bytes); left untouched when the device names none.
 * @return #TAVRIN_TRUE only when the device accepted the request and the upload; #TAVRIN_FALSE:
 *         #TAVRIN_E_INVALID_PARAM for a channel count outside 0 to 64, #TAVRIN_E_STRING_TOO_LONG for a task ID of
 *         more than 63 characters (before any upload), #TAVRIN_E_NOT_AUTHORIZED when the upload is refused twice with
 *         401, #TAVRIN_E_FAILED for an unreadable file or another HTTP error, else the device's status code.
 */
TAVRIN_API int32_t TAVRIN_UpgradeDevice(void* lpUserID, tagTAVRINUpgradeDevice* pstUpgradeInfo, char* pszTaskNum);

/**
 * Reads the upgrade status of one channel (0 for a camera itself).
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT when the device reports none for the channel
 *         (the record is then untouched), else the device's or the transport's code.
 */
TAVRIN_API int32_t TAVRIN_GetUpgradeStatus(void* lpUserID, int32_t dwChannelID,
                                           tagTAVRINUpgradeStatus* pstUpgradeStatus);

/** Finds the upgrade statuses of all channels (see find.h); #TAVRIN_E_NO_RESULT when the device reports none. */
TAVRIN_API void* TAVRIN_FindUpgradeStatuses(void* lpUserID);
/** Copies the next status out; the record's `byRes` is left as it was. */
TAVRIN_API int32_t TAVRIN_FindNextUpgradeStatus(void* lpFindHandle, tagTAVRINUpgradeStatus* pstUpgradeStatus);
/** Frees a list of TAVRIN_FindUpgradeStatuses(). */
TAVRIN_API int32_t TAVRIN_FindCloseUpgradeStatuses(void* lpFindHandle);

/**
 * Uploads a customisation file with its MD5 text in the query.
 *
 * @return #TAVRIN_TRUE only when the device accepted it; #TAVRIN_E_FAILED for a file that cannot be read (nothing is
 *         sent), #TAVRIN_E_INVALID_PARAM for an address that would not fit, else the device's or transport's code.
 */
TAVRIN_API int32_t TAVRIN_UploadCustomFile(void* lpUserID, tagTAVRINCustomFileInfo* pstUploadFileInfo);

/** Clears the device's configuration information. */
TAVRIN_API int32_t TAVRIN_CleanDevConfig(void* lpUserID);

/**
 * Finds the users' permissions on the device's channels (see find.h).
 *
 * @param pszUsername the device user asked about; sent percent-encoded.
 * @return a find handle, or NULL: #TAVRIN_E_NO_RESULT when the device counts none, #TAVRIN_E_JSON_ERROR for a reply
 *         without the list, else the device's or the transport's code.
 */
TAVRIN_API void* TAVRIN_FindChnPermission(void* lpUserID, const char* pszUsername);
/** Copies the next permission out, whole. */
TAVRIN_API int32_t TAVRIN_FindNextChnPermission(void* lpFindHandle, tagTAVRINChnPermissionInfo* pstPermissionInfo);
/** Frees a list of TAVRIN_FindChnPermission(). */
TAVRIN_API int32_t TAVRIN_FindCloseChnPermission(void* lpFindHandle);

/**
 * Asks for the address of a packed diagnosis file.
 *
 * @param pszFileName the file, sent percent-encoded ("/" stays); NULL asks for the current one.
 */
TAVRIN_API int32_t TAVRIN_GetSysDiagnosisFileUrl(void* lpUserID, const char* pszFileName,
                                                 tagTAVRINDiagnosisInfoURL* pstDiagnosisInfoUrl);

/**
 * Finds the diagnosis files of a time span (see find.h).
 *
 * @param tEndTime 0: the device's current time (UTC).
 * @param pdwFileNum receives the device's count of files, also when the list turns out empty.
 * @return a find handle, or NULL: #TAVRIN_E_NO_RESULT for an empty list, #TAVRIN_E_FAILED without one.
 */
TAVRIN_API void* TAVRIN_FindSysDiagnosisInfoList(void* lpUserID, int64_t tBeginTime, int64_t tEndTime,
                                                 int32_t* pdwFileNum);
/** Copies the next file out: time, size and at most 63 characters of the name. */
TAVRIN_API int32_t TAVRIN_FindNextDiagnosisInfo(void* lpFindHandle, tagTAVRINDiagnosisInfo* pstDiagnosisInfo);
/** Frees a list of TAVRIN_FindSysDiagnosisInfoList(); #TAVRIN_E_NULL_POINT for another kind of list. */
TAVRIN_API int32_t TAVRIN_FindCloseDiagnosisInfo(void* lpFindHandle);

/**
 * Reads how far the packing of a file on the device has come.
 *
 * @param pszFilePath the file on the device, sent percent-encoded ("/" stays).
 * @param pdwStatus receives the device's status code; left as it was when unsaid.
 */
TAVRIN_API int32_t TAVRIN_QueryPackStatus(void* lpUserID, const char* pszFilePath, int32_t* pdwStatus);

/**
 * Downloads a file from the device. A local file is replaced only by a complete reply; a failure leaves no new file
 * and an existing one untouched. In memory mode the buffer and its length change only on success.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a device path that does not begin with "/" or
 *         holds a control character, a name or address that does not fit, or a buffer that is null or too short
 *         (nothing is copied); #TAVRIN_E_NOT_AUTHORIZED for a final 401; #TAVRIN_E_FAILED for any other failure.
 */
TAVRIN_API int32_t TAVRIN_DownloadFileStream(void* lpUserID, tagTAVRINDownDiagnosisFileInfo* pstDiagnosisFileInfo);

/**
 * Finds the face-feature galleries of a channel (see find.h).
 *
 * @param dwChannelID the channel, sent as it stands.
 * @param pudwGalleyNum in and out: the device's count of galleries, which bounds the records taken; kept when the
 *        device does not say.
 * @return a find handle, or NULL with #TAVRIN_E_NO_RESULT when the count is 0 or the device lists none.
 */
TAVRIN_API void* TAVRIN_FindFaceFeatureList(void* lpUserID, int32_t dwChannelID, uint32_t* pudwGalleyNum);
/** Copies the next gallery out, whole. */
TAVRIN_API int32_t TAVRIN_FindNextFaceFeatureInfo(void* lpFindHandle, tagTAVRINFaceGalleyInfo* pstFaceGalleyInfo);
/** Frees a list of TAVRIN_FindFaceFeatureList(); #TAVRIN_E_NO_RESULT for another kind of list. */
TAVRIN_API int32_t TAVRIN_FindClosetFaceFeatureList(void* lpFindHandle);
/** Uploads a face-feature gallery file to a channel, as the form part "filename". */
TAVRIN_API int32_t TAVRIN_SetFaceFeatureFile(void* lpUserID, int32_t dwChannelID, const char* pcFilePath);
/** Deletes the gallery file of a channel. */
TAVRIN_API int32_t TAVRIN_DeleteFaceFeatureFile(void* lpUserID, int32_t dwChannelID);

TAVRIN_END_DECLS

#endif
