/** @file
 * The pictures that a device took when an alarm fired: their addresses as a find list (see find.h), and the
 * download of one of them into a file or into the application's memory.
 */
#ifndef TAVRIN_SNAPSHOT_H
#define TAVRIN_SNAPSHOT_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/**@{*/
/** Alarm types of a snapshot search. */
#define TAVRIN_SNAPSHOT_MOTION 0
#define TAVRIN_SNAPSHOT_VIDEO_LOSS 1
#define TAVRIN_SNAPSHOT_ABNORMAL_AUDIO 2
#define TAVRIN_SNAPSHOT_ALARM_INPUT 3
/**@}*/

/** Which alarm's pictures are searched. */
typedef struct tagTAVRINAlarmSnapShotCond {
    int32_t iChannelID;     /**< The video channel, for types 0 to 2; a camera's channel 1 is the device's 0. */
    int64_t tTime;          /**< When the alarm fired, seconds since 1970-01-01 00:00 UTC. */
    int32_t iAlarmType;     /**< A TAVRIN_SNAPSHOT_* type. */
    int32_t iInputSwitchID; /**< The alarm input, for type 3, sent as it stands. */
} tagTAVRINAlarmSnapShotCond;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmSnapShotCond, 24);

/** One picture. */
typedef struct tagTAVRINAlarmSnapShotPicInfo {
    char szURL[512];    /**< Where it is fetched: at most 511 characters and a zero. */
    char szName[64];    /**< Its name: at most 63 characters and a zero. */
    int32_t iSize;      /**< Its size as the device reports it. */
    uint8_t byRes[256]; /**< Reserved; never written to the application. */
} tagTAVRINAlarmSnapShotPicInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINAlarmSnapShotPicInfo, 836);

/** One download. */
typedef struct tagTAVRINSnapShotFileInfo {
    char szURL[512];      /**< The picture's "http://" address; on return the address actually fetched. */
    int32_t bSaveToFile;  /**< 1: into the file szFilePath + ".jpg"; else into pBuffer. */
    char szFilePath[260]; /**< The file's path without its extension, zero-terminated. */
    uint8_t* pBuffer;     /**< The application's buffer. */
    int32_t iBufferLen;   /**< Its size in bytes. */
} tagTAVRINSnapShotFileInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINSnapShotFileInfo, 792);

/**
 * Searches the pictures of one alarm. A device logged in through a cloud account gets each address rewritten to
 * the address and port that the library logged in with.
 *
 * @return a find handle, or NULL: #TAVRIN_E_INVALID_PARAM for a null pointer or a type outside 0 to 3 (nothing is
 *         sent), #TAVRIN_E_USER_NOT_ONLINE, #TAVRIN_E_NO_RESULT when the device reports no pictures,
 *         #TAVRIN_E_JSON_ERROR when its reply lacks "PicInfos", else #TAVRIN_E_FAILED.
 */
TAVRIN_API void* TAVRIN_FindAlarmSnapShotURL(void* lpUserID, tagTAVRINAlarmSnapShotCond* pstAlarmSnapShotCond);
/** Copies the next picture out: its address, name and size; the reserved bytes stay. */
TAVRIN_API int32_t TAVRIN_FindNextAlarmSnapShotURL(void* lpFindHandle, tagTAVRINAlarmSnapShotPicInfo* pszSnapShotURL);
/** Frees a list of TAVRIN_FindAlarmSnapShotURL(). */
TAVRIN_API int32_t TAVRIN_FindCloseAlarmSnapShotURL(void* lpFindHandle);

/**
 * Downloads one picture, always from the address and port that the library logged in with (the host part of
 * szURL is replaced, and the result written back), with the device's credentials. A file is replaced only by a
 * complete picture; a buffer is written only when the whole picture fits: the bytes from its start, the rest of
 * the buffer zero.
 *
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: #TAVRIN_E_INVALID_PARAM for a null pointer, an address that is not
 *         "http://" or holds control characters, a name or address that does not fit, a missing or too small
 *         buffer; #TAVRIN_E_USER_NOT_ONLINE; #TAVRIN_E_NOT_AUTHORIZED when the device refuses the credentials;
 *         else #TAVRIN_E_FAILED, with no new file and the buffer untouched.
 */
TAVRIN_API int32_t TAVRIN_SaveSnapShotFile(void* lpUserID, tagTAVRINSnapShotFileInfo* pstPicFileInfo);

TAVRIN_END_DECLS

#endif
