/** @file
 * Recordings: searching a device's recordings of one channel in a time range.
 *
 * Times are seconds since 1970-01-01 00:00:00 UTC. Record types are the codes 1 "Normal", 2 "Motion",
 * 3 "DigitalInput", 4 "Manual", 5 "SignalLoss", 6 "AudioDetect", 7 "FaceDetect", 8 "LineDetect", 9 "FieldDetect",
 * 10 "FocusDetect", 11 "SceneChange" and 12 "SmartTracking".
 */
#ifndef TAVRIN_RECORD_H
#define TAVRIN_RECORD_H

#include "tavrin/types.h"

/** A search by time range, or by file type when `dwFileType` is not 0. */
typedef struct tagTAVRINFindCond {
    uint8_t byReserved[64]; /**< Reserved; not read. */
    int32_t dwChannelID;    /**< The channel whose recordings are searched. */
    int32_t dwStreamType;   /**< 2 searches the third stream's recordings; other values search the usual ones. */
    int32_t dwFileType;     /**< 0: by time range; 1 to 12: by that record type. */
    int64_t beginTime;      /**< Start of the range. */
    int64_t endTime;        /**< End of the range. */
} tagTAVRINFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINFindCond, 96);

/** A search by several record types. */
typedef struct tagTAVRINEventFindCond {
    int32_t dwRelation;         /**< 0: a recording must have every type ("And"); otherwise any one ("Or"). */
    int32_t dwTypeNum;          /**< Entries used in `adwRecordType`, 0 to 128. */
    int32_t adwRecordType[128]; /**< Record type codes. */
    int32_t dwChannelID;        /**< The channel whose recordings are searched. */
    int64_t beginTime;          /**< Start of the range, seconds since 1970-01-01 UTC. */
    int64_t endTime;            /**< End of the range. */
} tagTAVRINEventFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINEventFindCond, 544);

/** A search for motion inside a grid of 22 columns by 18 rows. */
typedef struct tagTAVRINSmartFindCond {
    int32_t dwSensitivity;         /**< 1 to 8. */
    int32_t dwReserved;            /**< Padding; not read. */
    int32_t dwChannelID;           /**< The channel whose recordings are searched. */
    int64_t beginTime;             /**< Start of the range, seconds since 1970-01-01 UTC. */
    int64_t endTime;               /**< End of the range. */
    uint8_t byReserved[32];        /**< Reserved; not read. */
    uint8_t abySmartBlock[18][22]; /**< Row by row; 1 selects a cell, 0 leaves it out. */
} tagTAVRINSmartFindCond;
TAVRIN_ASSERT_SIZE(tagTAVRINSmartFindCond, 464);

/** One recording found. */
typedef struct tagTAVRINFindData {
    char szFileName[256]; /**< The recording's token: at most 255 characters and a zero. */
    int64_t beginTime;    /**< Start of the recording, seconds since 1970-01-01 UTC. */
    int64_t endTime;      /**< End of the recording. */
} tagTAVRINFindData;
TAVRIN_ASSERT_SIZE(tagTAVRINFindData, 272);

/** One recording found, with its record types. */
typedef struct tagTAVRINEventFindData {
    int32_t dwTypeNum;          /**< Entries used in `adwRecordType`. */
    int32_t adwRecordType[128]; /**< The recording's record type codes, at most the first 128. */
    int64_t beginTime;          /**< Start of the recording, seconds since 1970-01-01 UTC. */
    int64_t endTime;            /**< End of the recording. */
    char szFileName[64];        /**< The recording's token: at most 63 characters and a zero. */
} tagTAVRINEventFindData;
TAVRIN_ASSERT_SIZE(tagTAVRINEventFindData, 600);

TAVRIN_BEGIN_DECLS

/**
 * Searches one channel's recordings. With `dwFileType` 0 (and a stream type other than 2) the device is searched by
 * time range for the events stored with its recordings; a recorder whose event search fails is searched for its
 * recordings instead. With a file type of 1 to 12 it is searched for recordings of that type (4, 5 and 7 are asked
 * for as 2, 3 and 5). A search that finds something stores the first recording as the channel's, which
 * TAVRIN_GetReplayUrl() then names.
 *
 * @param lpUserID    device handle
 * @param pstFindCond the condition; read only
 * @return a find handle for TAVRIN_FindNextFile() and TAVRIN_FindClose(), or NULL: #TAVRIN_E_INVALID_PARAM for a
 *         null argument or a file type outside 0 to 12 (or 0 with stream type 2); #TAVRIN_E_USER_NOT_ONLINE for an
 *         unknown handle; #TAVRIN_E_NOT_SUPPORTED for a device without a recording search (it lists no search
 *         service, or has no video channels, as a decoder); #TAVRIN_E_RECORD_SEARCH_FAILED when the device's
 *         search failed or did not complete.
 */
TAVRIN_API void* TAVRIN_FindFile(void* lpUserID, tagTAVRINFindCond* pstFindCond);

/**
 * Searches one channel's recordings for several record types.
 *
 * @return a find handle, or NULL: #TAVRIN_E_INVALID_PARAM for a null argument; #TAVRIN_E_USER_NOT_ONLINE;
 *         #TAVRIN_E_NOT_SUPPORTED for a device without that search (no plus service);
 *         #TAVRIN_E_RECORD_SEARCH_FAILED when the search could not be started (unknown channel, a type count
 *         outside 0 to 128 or a record type outside 1 to 12 among them); the device's code when the results could
 *         not be collected.
 */
TAVRIN_API void* TAVRIN_FindFileByEvent(void* lpUserID, tagTAVRINEventFindCond* pstEventFileCond);

/**
 * Searches one channel's recordings for motion inside the selected cells of the condition's grid.
 *
 * @return a find handle, or NULL with the codes of TAVRIN_FindFileByEvent(); a sensitivity outside 1 to 8 or a
 *         cell other than 0 or 1 cannot start the search.
 */
TAVRIN_API void* TAVRIN_FindFileBySmart(void* lpUserID, tagTAVRINSmartFindCond* pstSmartFindCond);

/**
 * The next recording that the search found, oldest first, as name and span.
 *
 * @return #TAVRIN_TRUE with `pstFindData` filled; #TAVRIN_FALSE with #TAVRIN_E_NO_RESULT when none is left,
 *         #TAVRIN_E_FIND_HANDLE_NOT_FOUND for a handle that no recording search made, #TAVRIN_E_INVALID_PARAM for a
 *         null argument.
 */
TAVRIN_API int32_t TAVRIN_FindNextFile(void* lpFindHandle, tagTAVRINFindData* pstFindData);

/** TAVRIN_FindNextFile() with the recording's record types. */
TAVRIN_API int32_t TAVRIN_FindNextFileByEventOrSmart(void* lpFindHandle, tagTAVRINEventFindData* pstFindData);

/**
 * Frees the list of a recording search.
 *
 * @return #TAVRIN_TRUE, also for a handle that no device holds; #TAVRIN_FALSE with #TAVRIN_E_FIND_HANDLE_NOT_FOUND
 *         for the handle of another kind of list, which stays open; #TAVRIN_E_INVALID_PARAM for NULL.
 */
TAVRIN_API int32_t TAVRIN_FindClose(void* lpFindHandle);

/**
 * The replay address of the recording that the channel's last successful search stored, as the device names it,
 * with the device's own address and RTSP port for a device behind a mapping. No credentials are inserted.
 *
 * @param dwStreamType  not used
 * @param pszReplayUrl  receives the address, zero-terminated; 260 bytes
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null argument or a channel that has not been
 *         searched; #TAVRIN_E_BUFFER_TOO_SMALL for an address of 260 characters or more, of which nothing is
 *         written; #TAVRIN_E_USER_NOT_ONLINE; the device's code.
 */
TAVRIN_API int32_t TAVRIN_GetReplayUrl(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType, char* pszReplayUrl);

TAVRIN_END_DECLS

#endif
