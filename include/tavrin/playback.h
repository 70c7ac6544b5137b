/** @file
 * Recordings of a device on a play handle: playing them back by name, by time or by address, downloading them into
 * a local file, and controlling a running playback (pause, resume, position, speed, frame step).
 *
 * A recording is named by the token that TAVRIN_FindNextFile() reports, or found by channel and time range after a
 * search of that channel (the search stores the channel's recording token; until then the functions by time fail
 * with #TAVRIN_E_INVALID_PARAM). The user name and password of the login are put into the address,
 * percent-encoded, in place of any the address carries.
 *
 * Speed codes (#TAVRIN_PLAY_CTRL_SETPLAYSPEED): 7 to 13 play at 1/4, 1/2, 1, 2, 4, 8 and 16 times; 6 down to 0 the
 * same backwards (network streams only); 14, 15 and 16 at 32, 64 and 128 times; 23 plays one frame and pauses;
 * 25 and 36 as fast as the device can send; every other code from 0 to 36 at normal speed. 9 is normal speed and
 * the speed of a new handle. Local files (TAVRIN_OpenMediaFile()) take 7 to 13, 36 and 0.
 *
 * The end of a playback or download (the end of the range that the server answered, when it plays a clock of its
 * own) reaches the device's alarm callback (TAVRIN_SetAlarmCallBack()) as alarm 201,
 * a lost connection as 200 and a stream without data as 202, with the handle's channel (0 for a download by name)
 * and dwMode 2 for a playback, 3 for a download; the handle stays open until it is stopped.
 *
 * Player failures are reported as the player's code plus 1000; a media-module failure as 2001, the device's refusal
 * of the credentials as 2004 and a device out of resources as 2301.
 */
#ifndef TAVRIN_PLAYBACK_H
#define TAVRIN_PLAYBACK_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** A recording by its name (recording token). */
typedef struct tagTAVRINPlayBackInfo {
    char name[260];        /**< The recording token, zero-terminated. */
    int32_t dwReserved0;   /**< Padding; not read. */
    int64_t beginTime;     /**< Start of the wanted range, seconds since 1970-01-01 UTC; 0 and 0: no range. */
    int64_t endTime;       /**< End of the wanted range. */
    int32_t linkMode;      /**< 0 RTP over UDP, 1 inside the RTSP connection; a download always uses 1. */
    int32_t dwReserved1;   /**< Padding; not read. */
    void* playWnd;         /**< An X11 window ID cast to a pointer, or NULL; a download has none. */
    int32_t storeFileType; /**< The kind of stored file; only logged. */
    int32_t downloadSpeed; /**< Downloads only: see #TAVRIN_GetFileByName. */
    int32_t streamFlags;   /**< Passed to the media module; 0. */
    int32_t dwReserved2;   /**< Padding; not read. */
} tagTAVRINPlayBackInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINPlayBackInfo, 312);

/** A recording by channel and time. */
typedef struct tagTAVRINPlayBackCond {
    int32_t channelID;     /**< The channel, from 1. */
    int32_t dwReserved0;   /**< Padding; not read. */
    int64_t beginTime;     /**< Start of the wanted range, seconds since 1970-01-01 UTC; 0 and 0: no range. */
    int64_t endTime;       /**< End of the wanted range. */
    int32_t linkMode;      /**< 0 RTP over UDP, 1 inside the RTSP connection; a download always uses 1. */
    int32_t dwReserved1;   /**< Padding; not read. */
    void* playWnd;         /**< An X11 window ID cast to a pointer, or NULL; a download has none. */
    int32_t storeFileType; /**< The kind of stored file; only logged. */
    int32_t downloadSpeed; /**< Downloads only: see #TAVRIN_GetFileByName. */
    int32_t streamFlags;   /**< Passed to the media module; 0. */
    int32_t dwReserved2;   /**< Padding; not read. */
} tagTAVRINPlayBackCond;
TAVRIN_ASSERT_SIZE(tagTAVRINPlayBackCond, 56);

/** A recording by an address that the application holds, played with the least delay. */
typedef struct tagTAVRINFastPlayBackInfo {
    int64_t beginTime;     /**< Start of the wanted range, seconds since 1970-01-01 UTC; 0 and 0: no range. */
    int64_t endTime;       /**< End of the wanted range. */
    int32_t linkMode;      /**< 0 RTP over UDP, 1 inside the RTSP connection; a download always uses 1. */
    int32_t dwReserved1;   /**< Padding; not read. */
    void* playWnd;         /**< An X11 window ID cast to a pointer, or NULL; a download has none. */
    int32_t storeFileType; /**< The kind of stored file; only logged. */
    int32_t downloadSpeed; /**< Downloads only: see #TAVRIN_GetFileByName. */
    int32_t streamFlags;   /**< Passed to the media module; 0. */
    int32_t dwReserved2;   /**< Padding; not read. */
} tagTAVRINFastPlayBackInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINFastPlayBackInfo, 48);

/** Control codes of TAVRIN_PlayBackControl(). */
enum {
    TAVRIN_PLAY_CTRL_PLAY = 0,         /**< Resume from the current position; a frame step (23) becomes normal speed. */
    TAVRIN_PLAY_CTRL_PAUSE = 1,        /**< Pause; the connection stays open. */
    TAVRIN_PLAY_CTRL_RESUME = 2,       /**< As #TAVRIN_PLAY_CTRL_PLAY. */
    TAVRIN_PLAY_CTRL_GETPLAYTIME = 3,  /**< Out: uint32_t, the position: seconds since 1970; of a local file, and of
                                            an address played without a range, seconds from its start; of a server
                                            that counts its recording from 1900, seconds since 1900. */
    TAVRIN_PLAY_CTRL_SETPLAYTIME = 4,  /**< In: int32_t, jump to that time (as the position counts it). */
    TAVRIN_PLAY_CTRL_GETPLAYSPEED = 5, /**< Out: int32_t, the speed code. */
    TAVRIN_PLAY_CTRL_SETPLAYSPEED = 6, /**< In: int32_t, a speed code, from the current position. */
    TAVRIN_PLAY_CTRL_SETSPEED = 7      /**< As #TAVRIN_PLAY_CTRL_SETPLAYSPEED. */
};

/**
 * Plays back the recording `name` of a device.
 * @return the play handle, or NULL: #TAVRIN_E_INVALID_PARAM for a null argument, #TAVRIN_E_USER_NOT_ONLINE, the
 *         device's code for the replay address, or the stream's code.
 */
TAVRIN_API void* TAVRIN_PlayBackByName(void* lpUserID, tagTAVRINPlayBackInfo* pstPlayBackInfo);
/** Plays back the channel's recording between begin and end time; the channel must have been searched. */
TAVRIN_API void* TAVRIN_PlayBackByTime(void* lpUserID, tagTAVRINPlayBackCond* pstPlayBackInfo);
/** Plays back the address `pszUrl` with the record's range; the address is not rewritten, stream flags are 0. An
 *  address that TAVRIN_RealPlayByUrl() would refuse is refused the same way. */
TAVRIN_API void* TAVRIN_PlayBackByUrl(void* lpUserID, const char* pszUrl, tagTAVRINPlayBackCond* pstPlayBackInfo);
/** As TAVRIN_PlayBackByUrl(), with the least delay and the record's stream flags. */
TAVRIN_API void* TAVRIN_FastPlayBackByUrl(void* lpUserID, const char* pszUrl,
                                          tagTAVRINFastPlayBackInfo* pstPlayBackInfo);

/**
 * Downloads the recording `name` into the file `pszSaveFileName`: dwFileFormat 0 is QuickTime/MP4, 1 Matroska. The
 * file holds the range from its first key frame with the recording's own times, and is written under a temporary
 * name beside it: an existing regular file of that name is replaced only when the download has been finished by
 * TAVRIN_StopGetFile(); a FIFO or a device is written directly, and a link leads to what it names (see sdk.h). The
 * end of the range is reported as alarm 201, a connection lost before as 200. The record's downloadSpeed: 0 and 7
 * at the recording's pace, any other value as fast as the device sends. A missing folder of the path is made (see
 * sdk.h). A file that cannot be written while the download runs (a full disk) is reported at once as alarm 1809,
 * and the stop then fails with 1809.
 * @return the download handle, or NULL: #TAVRIN_E_INVALID_PARAM for a null or empty name, a name of 260 bytes or
 *         more, or a null record; 1809 for a path that cannot be taken (a folder, a path that ends with "/", a
 *         socket, a FIFO without its reader, a file that the process may not write, a folder that cannot be made),
 *         with the system's reason in errno; the device's or the stream's code.
 */
TAVRIN_API void* TAVRIN_GetFileByName(void* lpUserID, tagTAVRINPlayBackInfo* pstPlayBackInfo,
                                      const char* pszSaveFileName, int32_t dwFileFormat);
/** TAVRIN_GetFileByName() by channel and time; the channel must have been searched. */
TAVRIN_API void* TAVRIN_GetFileByTime(void* lpUserID, tagTAVRINPlayBackCond* pstPlayBackInfo,
                                      const char* pszSaveFileName, int32_t dwFileFormat);

/** Stops a play handle of any kind and ends it; a second stop fails with #TAVRIN_E_PLAY_HANDLE_NOT_FOUND. */
TAVRIN_API int32_t TAVRIN_StopPlayBack(void* lpPlayHandle);
/**
 * Finishes a download's file, puts it in place and ends the handle. A file that cannot be finished or put in place
 * (a full disk, a path that has become a folder meanwhile) is removed, the file that had the name is left as it was,
 * and the stop fails with 1809; the handle has ended all the same.
 */
TAVRIN_API int32_t TAVRIN_StopGetFile(void* lpPlayHandle);
/** TAVRIN_StopGetFile(); `pszFilePath` (260 bytes) receives an empty text. */
TAVRIN_API int32_t TAVRIN_StopGetFileRtPath(void* lpPlayHandle, char* pszFilePath);

/**
 * Controls a running play handle; `dwControlCode` is a TAVRIN_PLAY_CTRL_* value, `lpBuffer` its value (NULL for
 * codes 0 to 2). On a stream through the cloud the controls fail with 2001. A recording played with a time range
 * asks the server for clock ranges from its position; an address played without one (a server's clip) resumes and
 * changes speed from where it stands, and jumps within the clip's own time. A control returns when the server has
 * answered it: one that the server refuses fails, and the stream keeps its speed and position and plays on. A jump
 * while paused is sent at once and the stream pauses again at the new position, where a resume plays on. After a
 * jump the position is where the server's answer says that the stream starts (often the key frame before the time
 * asked for), in the clock or the clip's time that the playback counts in. A live
 * view has no position: TAVRIN_PLAY_CTRL_SETPLAYTIME on one fails at once with -1 and sends nothing.
 * @return #TAVRIN_TRUE, or #TAVRIN_FALSE: -1 for an unknown code or speed, #TAVRIN_E_INVALID_PARAM for a null
 *         buffer, the player's or media module's code.
 */
TAVRIN_API int32_t TAVRIN_PlayBackControl(void* lpPlayHandle, int32_t dwControlCode, void* lpBuffer);

TAVRIN_END_DECLS

#endif
