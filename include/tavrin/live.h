/** @file
 * Live view: opening a channel's stream on a play handle, and what an open play handle does: recording, sound,
 * statistics, snapshots, zoom, picture adjustment and the stream data callbacks.
 *
 * A play handle is valid from the open function that returned it until its stop, or until the device is logged
 * out or the library cleaned up; after that every function on it fails with #TAVRIN_E_PLAY_HANDLE_NOT_FOUND, also
 * when other streams have been opened since, since no play handle is given twice. At most 128 play handles are
 * open at once in a process (live views, playbacks, voice talks and local files together, or as many as
 * TAVRIN_SetMaxDecChlNum() set when that is fewer): the media module is set up for 128 sessions and the player for
 * as many ports, and the next open fails with 1803 (the player has no free port) until one is stopped.
 *
 * Player failures are reported as the player's code plus 1000 (1801 to 1899); a media-module failure as 2001, the
 * device's refusal of the credentials as 2004 and a device out of resources as 2301.
 *
 * Callbacks run on the library's own threads with no lock of the library held; they may call any function,
 * including the stop of their own play handle. A record handed to a callback lives only during the call.
 */
#ifndef TAVRIN_LIVE_H
#define TAVRIN_LIVE_H

#include "tavrin/types.h"

TAVRIN_BEGIN_DECLS

/** What to play. Fields that a function does not name are not read. */
typedef struct tagTAVRINPreviewInfo {
    int32_t dwChannelID;   /**< The channel, from 1. */
    int32_t dwStreamType;  /**< 0 main stream, 1 sub stream, 2 third stream. */
    int32_t dwLinkMode;    /**< 0 RTP over UDP, 1 RTP inside the RTSP connection (TCP); other values fail with 2001. */
    int32_t dwReserved1;   /**< Padding; not read. */
    void* hPlayWnd;        /**< An X11 window ID cast to a pointer to render into, or NULL for callbacks only. */
    int32_t dwFluency;     /**< Picture fluency: 1 least latency, 4 smoothest, any other value a balanced default. */
    int32_t dwStreamFlags; /**< Passed to the media module; 0. */
    int32_t dwStreamMode;  /**< 0 automatic, 1 through the cloud, any other value direct. */
    int32_t dwCloudEnable; /**< Automatic mode: 0 plays direct. */
    int32_t dwCloudConnMode; /**< Automatic mode with the cloud enabled: 1 plays through the cloud. */
    int32_t dwReserved2;     /**< Padding; not read. */
} tagTAVRINPreviewInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINPreviewInfo, 48);

/** The data type of the raw stream callback. */
enum { TAVRIN_STREAM_DATA_RTP = 1, TAVRIN_STREAM_DATA_FLV = 2 };

/** Video encode formats of #TAVRIN_GetVideoEncodeFmt and of parsed frames. */
enum { TAVRIN_VIDEO_FMT_OTHER = 0, TAVRIN_VIDEO_FMT_H264 = 1, TAVRIN_VIDEO_FMT_H265 = 2 };

/** A parsed video frame: one access unit (H.264 and H.265 in byte-stream form, with start codes). */
typedef struct tagTAVRINParseVideoData {
    const uint8_t* pData;      /**< The frame's bytes. */
    uint32_t dwValue1;         /**< Length in bytes. */
    uint32_t dwValue2;         /**< 1 for a key frame, else 0. */
    uint32_t dwVideoEncodeFmt; /**< A TAVRIN_VIDEO_FMT_* value; 3 (JPEG in the player's terms) is reported as 0. */
    uint32_t dwValue3;         /**< Width in pixels. */
    uint32_t dwValue4;         /**< Height in pixels. */
    uint32_t dwReserved;       /**< Zero. */
    int64_t llValue5;          /**< Presentation time, ms from the start of the stream. */
    uint8_t byRes[8];          /**< Zero. */
} tagTAVRINParseVideoData;
TAVRIN_ASSERT_SIZE(tagTAVRINParseVideoData, 48);

/** A decoded picture in I420. */
typedef struct tagTAVRINPictureData {
    const uint8_t* pValue1; /**< The Y plane. */
    const uint8_t* pValue2; /**< The U plane. */
    const uint8_t* pValue3; /**< The V plane. */
    const uint8_t* pValue4; /**< NULL. */
    uint32_t dwValue1;      /**< The Y stride in bytes. */
    uint32_t dwValue2;      /**< The U stride. */
    uint32_t dwValue3;      /**< The V stride. */
    uint32_t dwValue4;      /**< 0. */
    uint32_t dwValue5;      /**< Width in pixels. */
    uint32_t dwValue6;      /**< Height in pixels. */
    uint8_t byRes[8];       /**< Zero. */
    int64_t llValue7;       /**< Presentation time, ms. */
} tagTAVRINPictureData;
TAVRIN_ASSERT_SIZE(tagTAVRINPictureData, 72);

/** A parsed audio frame. */
typedef struct tagTAVRINParseAudioData {
    const uint8_t* pData; /**< The frame's bytes. */
    uint32_t dwValue1;    /**< Length in bytes. */
    uint32_t dwValue2;    /**< Codec: 0 G.711 mu-law, 1 G.711 A-law, 2 AAC. */
    uint32_t dwValue3;    /**< Sample rate in Hz. */
    uint32_t dwReserved;  /**< Zero. */
    int64_t llValue4;     /**< Presentation time, ms. */
    uint8_t byRes[8];     /**< Zero. */
} tagTAVRINParseAudioData;
TAVRIN_ASSERT_SIZE(tagTAVRINParseAudioData, 40);

/** Decoded audio: 16-bit mono samples in host byte order. */
typedef struct tagTAVRINWaveData {
    const uint8_t* pData; /**< The samples. */
    uint32_t dwValue1;    /**< Length in bytes. */
    uint32_t dwValue2;    /**< Sample rate in Hz. */
} tagTAVRINWaveData;
TAVRIN_ASSERT_SIZE(tagTAVRINWaveData, 16);

/** An area of the picture on a grid of 0 to 10000 on each axis, origin top left. */
typedef struct tagTAVRINRect {
    int32_t dwLeft;   /**< Left edge, 0 to 10000. */
    int32_t dwTop;    /**< Top edge, 0 to 10000. */
    int32_t dwRight;  /**< Not below dwLeft. */
    int32_t dwBottom; /**< Not below dwTop. */
} tagTAVRINRect;
TAVRIN_ASSERT_SIZE(tagTAVRINRect, 16);

/**
 * Picture adjustment of a play handle: brightness, contrast, hue and saturation on 0 to 255 (in this order), gamma
 * on 0 to 10. 128, 128, 128, 128 and 5 leave the picture about as it is.
 */
typedef struct tagTAVRINVideoEffect {
    int32_t dwAdjust1; /**< Brightness, 0 to 255. */
    int32_t dwAdjust2; /**< Contrast, 0 to 255. */
    int32_t dwAdjust3; /**< Hue, 0 to 255. */
    int32_t dwAdjust4; /**< Saturation, 0 to 255. */
    int32_t dwAdjust5; /**< Gamma, 0 to 10. */
} tagTAVRINVideoEffect;
TAVRIN_ASSERT_SIZE(tagTAVRINVideoEffect, 20);

/** A kind of the player's memory: 1 is the only one, the lengths of the stream layer's queues. */
typedef uint32_t tagTAVRINMenSystem;

/** Values of one kind of memory; for kind 1: packets, parsed frames and decoded pictures queued. */
typedef struct tagTAVRINMallocInfo {
    uint32_t udwValue1; /**< For kind 1: packets queued. */
    uint32_t udwValue2; /**< For kind 1: parsed frames queued. */
    uint32_t udwValue3; /**< For kind 1: decoded pictures queued. */
} tagTAVRINMallocInfo;
TAVRIN_ASSERT_SIZE(tagTAVRINMallocInfo, 12);

/** The entries of one memory kind. */
typedef struct tagTAVRINMemTable {
    uint32_t udwMallocNum;                 /**< Entries filled, from the first. */
    tagTAVRINMallocInfo astMallocInfo[32]; /**< The entries. */
} tagTAVRINMemTable;
TAVRIN_ASSERT_SIZE(tagTAVRINMemTable, 388);

/** The raw stream: one RTP packet, or a run of FLV bytes for a stream through the cloud. */
typedef void (*TAVRIN_PLAY_DATA_CALLBACK)(void* lpPlayHandle, const uint8_t* pBuffer, int32_t dwBufSize,
                                          int32_t dwDataType, void* pUserData);
/** Each parsed video frame, from the first key frame on. */
typedef void (*TAVRIN_PARSE_VIDEO_CALLBACK)(void* lpPlayHandle, const tagTAVRINParseVideoData* pstData,
                                            void* pUserData);
/** Each decoded picture. A slow callback loses pictures rather than stalling the stream. */
typedef void (*TAVRIN_DECODE_VIDEO_CALLBACK)(void* lpPlayHandle, const tagTAVRINPictureData* pstData, void* pUserData);
/** Each parsed audio frame. */
typedef void (*TAVRIN_PARSE_AUDIO_CALLBACK)(void* lpPlayHandle, const tagTAVRINParseAudioData* pstData,
                                            void* pUserData);
/** Each block of decoded audio. */
typedef void (*TAVRIN_DECODE_AUDIO_CALLBACK)(void* lpPlayHandle, const tagTAVRINWaveData* pstData, void* pUserData);
/** Before each picture is shown in the window: `pDraw` is a cairo context (cairo_t*) over the picture. */
typedef void (*TAVRIN_DISPLAY_CALLBACK)(void* lpPlayHandle, void* pDraw, void* pUserData);

/* ---- Opening and closing ---------------------------------------------------------------------------------- */

/**
 * Plays a channel of a logged-in device live. The stream address is the device's for the channel and stream type,
 * with the session's user name and password put in (percent-encoded) when it names the device's own host (the
 * login's as it was given, or the address that a login by name reached, case ignored, or one that the device's
 * service addresses name); they are sent only when the server asks, by Digest where it offers Digest, and then with
 * every request on that connection, whatever host the stream's description names in it. An address on another host
 * is opened without them, and fails with 2004 if that host asks for credentials; so is a host that a redirect names.
 * Returns when the device has set the stream up and answered the request to play it, and the packets follow; a device
 * that then sends nothing for 5 s, or whose stream stops for 5 s while it plays, is reported to the device's alarm
 * callback as alarm 202, once for each silence (over UDP, one whose stream never came is first set up over TCP after
 * 3 s, and 202 comes 5 s after that only if TCP brings nothing either; a server that refuses one transport with 461 is
 * played over the other). The raw stream callback, if not NULL, is installed before any packet reaches the
 * application, and gets the stream from its first packet.
 *
 * @param lpUserID        the device handle
 * @param pstPreviewInfo  what to play; for a device logged in through a cloud account, stream mode 1 (or 0 with the
 *                        cloud enabled in connect mode 1) plays over RTMP through the cloud, and a live stream that
 *                        the cloud refuses falls back to the direct RTSP road
 * @param pfnDataCB       raw stream callback, or NULL
 * @param pUserData       handed to the callback
 * @return the play handle, or NULL: 5 for a channel or stream type that the device lacks, 2001 for a link mode
 *         other than 0 and 1 or a stream that cannot be reached, 2004 when the device refuses the credentials,
 *         1803 when 128 play handles are open already (see above).
 */
TAVRIN_API void* TAVRIN_RealPlay(void* lpUserID, tagTAVRINPreviewInfo* pstPreviewInfo,
                                 TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData);
/**
 * Plays the rtsp:// address `pszUrl` live with the device's credentials put in when it names the device's own host
 * (see TAVRIN_RealPlay); reads only dwLinkMode, hPlayWnd and dwStreamFlags. No fluency is set. An address that is
 * not "scheme://[user@]host[:port][/...]" with a host name, an IPv4 address or a bracketed IPv6 address, or that
 * holds a blank or a control character, is refused with #TAVRIN_E_INVALID_PARAM and nothing is sent.
 */
TAVRIN_API void* TAVRIN_RealPlayByUrl(void* lpUserID, const char* pszUrl, tagTAVRINPreviewInfo* pstPreviewInfo,
                                      TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData);
/** As TAVRIN_RealPlayByUrl, with the least latency that the media module offers and the record's fluency. */
TAVRIN_API void* TAVRIN_FastRealPlayByUrl(void* lpUserID, const char* pszUrl, tagTAVRINPreviewInfo* pstPreviewInfo,
                                          TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData);
/** Stops a live view (or any play handle) and frees it; no callback of it runs after the return. */
TAVRIN_API int32_t TAVRIN_StopRealPlay(void* lpPlayHandle);
/**
 * The channel's RTSP address as the device gives it (rewritten to the login's address when the device sits behind
 * a port mapping), without credentials, into `pszStreamUrl` of 260 bytes; 16 when it does not fit.
 */
TAVRIN_API int32_t TAVRIN_GetStreamUrl(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType, char* pszStreamUrl);
/** Changes the picture fluency (see tagTAVRINPreviewInfo). */
TAVRIN_API int32_t TAVRIN_SetPictureFluency(void* lpPlayHandle, int32_t dwFluency);
/** Not offered: always FALSE with -1 on a valid handle. */
TAVRIN_API int32_t TAVRIN_SetDecodeQueueBufferNum(void* lpPlayHandle, int32_t dwDecodeBufferNum);

/* ---- Controls ------------------------------------------------------------------------------------------------ */

/**
 * Records the stream into `pszSaveFileName` from its next key frame, without decoding: format 0 QuickTime/MP4, 1
 * Matroska. The path is used as given; 5 for one of 260 bytes or more. The recording is written beside the file
 * (under a short hidden name of its own, ".tavrin-" and eight hex digits) and takes the file's name, replacing the
 * regular file that had it, when TAVRIN_StopSaveRealData or the stop of the play handle has completed it; a FIFO or a
 * device is written directly, and a link leads to what it names (see sdk.h). A write that fails (a full disk)
 * comes at once as an alarm of the device of type 1809; the stop then returns 1809, removes the incomplete recording
 * and leaves the file that had the name as it was. A missing folder of the path is made; a path that cannot be
 * taken fails with 1809 at once, with the system's reason in errno (see sdk.h for both). A playback that jumps while
 * it is recorded goes on in the same file from the new range's first key frame, its times following on from the
 * last frame written.
 */
TAVRIN_API int32_t TAVRIN_SaveRealData(void* lpPlayHandle, const char* pszSaveFileName, int32_t dwFormat);
/** Ends the recording of TAVRIN_SaveRealData and completes its file; the stream plays on. 1809 when it failed. */
TAVRIN_API int32_t TAVRIN_StopSaveRealData(void* lpPlayHandle);
/** Plays the stream's sound at volume 255 (into a null sink on a host without a sound device). */
TAVRIN_API int32_t TAVRIN_OpenSound(void* lpPlayHandle);
/** Volume 0 to 255; 5 outside. */
TAVRIN_API int32_t TAVRIN_SoundVolumeControl(void* lpPlayHandle, int32_t dwVolume);
/** The sound volume, 0 to 255, into `*pdwVolume`. */
TAVRIN_API int32_t TAVRIN_GetSoundVolume(void* lpPlayHandle, int32_t* pdwVolume);
/** Stops playing the stream's sound. */
TAVRIN_API int32_t TAVRIN_CloseSound(void* lpPlayHandle);
/** Bits per second over the last seconds; of a local file, the file's size over its length. */
TAVRIN_API int32_t TAVRIN_GetBitRate(void* lpPlayHandle, int32_t* pdwBitRate);
/** Frames per second of the stream, over the frames that came in the last two seconds: 0 when none came (a paused
 *  playback, a server gone); of a local file, its video's nominal rate (0 when it states none). */
TAVRIN_API int32_t TAVRIN_GetFrameRate(void* lpPlayHandle, int32_t* pdwFrameRate);
/** A TAVRIN_VIDEO_FMT_* value; of a local file whose video has none, the player's format error (1810). */
TAVRIN_API int32_t TAVRIN_GetVideoEncodeFmt(void* lpPlayHandle, int32_t* pdwVideoEncodeFmt);
/** The picture size of the video track; of a local file, from its open on. */
TAVRIN_API int32_t TAVRIN_GetResolution(void* lpPlayHandle, int32_t* pdwWidth, int32_t* pdwHeight);
/** RTP packets received and lost since the start or the last reset. A stream inside the RTSP connection (TCP) loses
 *  nothing, and a jump's new numbering is no loss. */
TAVRIN_API int32_t TAVRIN_GetLostPacketRate(void* lpPlayHandle, unsigned long* pulRecvPktNum,
                                            unsigned long* pulLostPktNum);
/** Starts the counts of TAVRIN_GetLostPacketRate again from 0. */
TAVRIN_API int32_t TAVRIN_ResetLostPacketRate(void* lpPlayHandle);
/**
 * Writes the last decoded picture (mode 0 JPEG, 1 BMP) to `pszFileName` before it returns; decodes one when
 * nothing is decoded yet. The path is used as given; 5 for one of 260 bytes or more.
 */
TAVRIN_API int32_t TAVRIN_CapturePicture(void* lpPlayHandle, const char* pszFileName, int32_t dwCaptureMode);
/** 0 stretches the picture over the window, 1 keeps its aspect ratio. */
TAVRIN_API int32_t TAVRIN_SetRenderScale(void* lpPlayHandle, int32_t dwRenderScale);
/** Shows only `pstRect` of the picture in `hWnd`; NULL ends the zoom. Values outside 0 to 10000 give 5. */
TAVRIN_API int32_t TAVRIN_SetDigitalZoom(void* lpPlayHandle, void* hWnd, const tagTAVRINRect* pstRect);
/** The handle's picture adjustment (see tagTAVRINVideoEffect). */
TAVRIN_API int32_t TAVRIN_GetVideoEffect(void* lpPlayHandle, tagTAVRINVideoEffect* pstImageInfo);
/** Values outside their range are clamped. */
TAVRIN_API int32_t TAVRIN_SetVideoEffect(void* lpPlayHandle, const tagTAVRINVideoEffect* pstImageInfo);
/** Not offered: FALSE with -1 on a valid handle. */
TAVRIN_API int32_t TAVRIN_EnableGpuDraw(void* lpPlayHandle, int32_t dwEnable);
/** Not offered: FALSE with -1 on a valid handle. */
TAVRIN_API int32_t TAVRIN_SetIVAEnable(void* lpPlayHandle, int32_t dwEnable);
/** GPU decoding for every play handle: switching it off succeeds; on fails with -1 unless the host has one. */
TAVRIN_API int32_t TAVRIN_EnabledGPUDecode(int32_t dwEnable);
/** Not offered: FALSE with 38. */
TAVRIN_API int32_t TAVRIN_EnabledGPUDecodeEx(int32_t dwEnable, void* pReserved);
/** Not offered: FALSE with -1. */
TAVRIN_API int32_t TAVRIN_SetIVAShowParam(int32_t dwParam);
/** The player's entries of memory kind `enSystem`; -1 when it has none of that kind. */
TAVRIN_API int32_t TAVRIN_GetRealPlayMemTable(tagTAVRINMenSystem enSystem, tagTAVRINMemTable* pstPlayMemTable);

/**
 * Fetches a snapshot from the device, without any play handle, into `pszFileName` with ".jpg" appended; missing
 * directories are created. The login's user name and password are sent only when the snapshot address asks for
 * them (HTTP Digest where it offers it, else Basic), and only to the host that the login reached: an address on
 * another host is fetched without them. 5 when the path with ".jpg" has 260 bytes or more (no file is touched); -1
 * when the download fails, which leaves an existing file as it was. `dwCaptureMode` is not used.
 */
TAVRIN_API int32_t TAVRIN_CaptureNoPreview(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType,
                                           const char* pszFileName, int32_t dwCaptureMode);
/** Asks the device for a key frame on the channel's stream. */
TAVRIN_API int32_t TAVRIN_MakeKeyFrame(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType);

/* ---- Stream data callbacks ---------------------------------------------------------------------------------- */
/* Each replaces the play handle's callback of its kind; NULL removes it. `dwFlag` is 1. Parsed and decoded
 * callbacks start at a key frame. Pictures are decoded only while a window, a decoded-picture callback or a
 * snapshot needs them.
 *
 * The raw-data (of an RTSP stream), parsed-video and parsed-audio callbacks of a play handle run one at a time, in
 * the stream's order, on a thread of that play handle's own, with no lock of the library held: a slow callback, or
 * one that waits on a lock of the application, holds back its own play handle alone. Its stream waits for it in a
 * queue of up to 4 MiB and 1 s; beyond that the play handle drops whole frames (video up to its next key frame),
 * counts each frame or packet dropped as lost in TAVRIN_GetLostPacketRate, and reports the drops to the device's
 * alarm callback as alarm #TAVRIN_ALARM_STREAM_FRAMES_DROPPED, once a second at most. */

/** The alarm type of a play handle whose callbacks fell behind its stream, which dropped frames for them. */
#define TAVRIN_ALARM_STREAM_FRAMES_DROPPED 1816

/** The raw stream, packet by packet. */
TAVRIN_API int32_t TAVRIN_SetPlayDataCallBack(void* lpPlayHandle, TAVRIN_PLAY_DATA_CALLBACK pfnCB, int32_t dwFlag,
                                              void* pUserData);
/** Each parsed video frame. */
TAVRIN_API int32_t TAVRIN_SetPlayParseCB(void* lpPlayHandle, TAVRIN_PARSE_VIDEO_CALLBACK pfnCB, int32_t dwFlag,
                                         void* pUserData);
/** Each decoded picture; it makes the handle decode. */
TAVRIN_API int32_t TAVRIN_SetPlayDecodeVideoCB(void* lpPlayHandle, TAVRIN_DECODE_VIDEO_CALLBACK pfnCB, int32_t dwFlag,
                                               void* pUserData);
/** A refused registration returns FALSE with the refusal's code as the last error. */
TAVRIN_API int32_t TAVRIN_SetPlayParseAudioCB(void* lpPlayHandle, TAVRIN_PARSE_AUDIO_CALLBACK pfnCB, int32_t dwFlag,
                                              void* pUserData);
/** A refused registration returns FALSE with the refusal's code as the last error. */
TAVRIN_API int32_t TAVRIN_SetPlayDecodeAudioCB(void* lpPlayHandle, TAVRIN_DECODE_AUDIO_CALLBACK pfnCB, int32_t dwFlag,
                                               void* pUserData);
/** Draws over each picture before the window shows it; the handle must play into a window. */
TAVRIN_API int32_t TAVRIN_SetPlayDisplayCB(void* lpPlayHandle, TAVRIN_DISPLAY_CALLBACK pfnCB, void* pUserData);

TAVRIN_END_DECLS

#endif
