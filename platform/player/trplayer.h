// The player: takes RTP packets (from the media module) or a local file on a port, and parses, decodes, renders into an
// X11 window, plays sound, records and takes snapshots.
//
// Every call returns 1 on success; on any other result TRPlayer_GetLastError tells why (per thread). Port numbers
// are never 0 and never reused, so a call on a freed port fails harmlessly. Callbacks run on the player's own
// threads with the user data given at registration (the raw, parsed-video and parsed-audio callbacks on a delivery
// thread that serves the port alone while it runs them: the player's "tavrin-deliver", or the media module's loop
// thread after a round, once it has left the loop to its other thread; no lock of the player is held);
// TRPlayer_FreePort waits until running ones have returned, unless it is called from one of them.
//
// What this player does not do: fish-eye correction (no stream is fish-eye; its calls fail with
// TRPLAYER_ERR_UNSUPPORTED), GPU decoding (TRPlayer_AbleGpuDecode succeeds only when switching it off), drawing
// handles other than a cairo context, Wayland windows, H.265 in FLV, and the picture and parsed-frame callbacks
// of local files.
#pragma once

#include <cstdint>

/** The player's error codes; TRPlayer_GetLastError returns one of them. */
enum {
    TRPLAYER_OK = 0,
    TRPLAYER_ERR_PARAM = 801,       ///< a null or out-of-range argument
    TRPLAYER_ERR_PORT = 802,        ///< no such port
    TRPLAYER_ERR_NO_PORT = 803,     ///< every port is in use
    TRPLAYER_ERR_NOT_INIT = 804,    ///< TRPlayer_Init has not been called, or GStreamer cannot start
    TRPLAYER_ERR_STATE = 805,       ///< the port is not open for that (no stream, or another kind of source)
    TRPLAYER_ERR_NO_SESSION = 806,  ///< no media-module session was started with that local port
    TRPLAYER_ERR_PIPELINE = 807,    ///< a pipeline could not be built; a GStreamer element is missing
    TRPLAYER_ERR_NO_FRAME = 808,    ///< no picture has been decoded yet
    TRPLAYER_ERR_FILE = 809,        ///< a file cannot be written or read
    TRPLAYER_ERR_FORMAT = 810,      ///< a file or stream format that the player cannot take
    TRPLAYER_ERR_UNSUPPORTED = 811, ///< this player does not do that
    TRPLAYER_ERR_WINDOW = 812,      ///< the window cannot be used (no display, or not a window)
    TRPLAYER_ERR_TIMEOUT = 813,     ///< the work did not finish in time
    TRPLAYER_ERR_DECODE = 814,      ///< decoding failed (reported in run messages)
    TRPLAYER_ERR_STREAM_END = 815,  ///< a stream or file ended (reported in run messages)
    TRPLAYER_ERR_FRAMES_DROPPED =
        816, ///< a port's callbacks fell behind its stream, which dropped frames (run messages)
};

/** Media kinds and codecs of a payload entry. */
enum { TRPLAYER_MEDIA_VIDEO = 0, TRPLAYER_MEDIA_AUDIO = 1 };
/** Video codecs (also the encode types of TRPlayer_GetEncodeType and of parsed frames). */
enum { TRPLAYER_VIDEO_H264 = 2, TRPLAYER_VIDEO_JPEG = 3, TRPLAYER_VIDEO_H265 = 4 };
/** Audio codecs. */
enum { TRPLAYER_AUDIO_PCMU = 0, TRPLAYER_AUDIO_PCMA = 1, TRPLAYER_AUDIO_AAC = 2 };

/** The data type of the raw-stream callback. */
enum { TRPLAYER_DATA_RTP = 1, TRPLAYER_DATA_FLV = 2 };

/** One payload type of a stream: 16 bytes. */
struct tagPlayerPayloadType {
    std::uint8_t byPayloadType;
    std::uint8_t byRes[3];
    std::int32_t iMediaKind; ///< TRPLAYER_MEDIA_*
    std::int32_t iCodec;     ///< TRPLAYER_VIDEO_* or TRPLAYER_AUDIO_*
    std::int32_t iValue;     ///< the RTP clock rate
};
static_assert(sizeof(tagPlayerPayloadType) == 16, "a payload entry is 16 bytes");

/** Channels, bits per sample and rate in kHz of the audio track; all zero for none. */
struct tagPlayerAudioInfo {
    std::uint8_t byChannels;
    std::uint8_t byBitsPerSample;
    std::uint8_t bySampleRateKHz;
    std::uint8_t byRes;
};

/** A run message: something went wrong on a port while it ran. */
struct tagPlayerRunMsg {
    std::int32_t iPort;
    std::int32_t iError; ///< a TRPLAYER_ERR_* code
};

/** A zoom area on the 0 to 10000 grid of the picture, origin top left. */
struct tagPlayerRect {
    std::int32_t iLeft;
    std::int32_t iTop;
    std::int32_t iRight;
    std::int32_t iBottom;
};

/**
 * The picture adjustment: brightness and contrast 0 to 199, saturation and hue 0 to 359, gamma 0 to 99; the
 * middle of each range (100, 100, 180, 180, 50) leaves the picture as it is.
 */
struct tagPlayerAdjust {
    std::int32_t iBrightness;
    std::int32_t iContrast;
    std::int32_t iSaturation;
    std::int32_t iHue;
    std::int32_t iGamma;
};

/** One entry of the memory table: kind, then three values. */
struct tagPlayerMemInfo {
    std::uint32_t uiKind;
    std::uint32_t uiValue1;
    std::uint32_t uiValue2;
    std::uint32_t uiValue3;
};
/** The one memory kind that this player reports: its queues (packets, parsed frames, decoded pictures). */
enum { TRPLAYER_MEM_QUEUES = 1 };

/** A parsed video frame (an access unit, H.264 and H.265 in byte-stream form). */
struct tagPlayerParseVideoData {
    const std::uint8_t* pData;
    std::uint32_t uiLength;
    std::uint32_t uiKeyFrame;   ///< 1 for a key frame
    std::uint32_t uiEncodeType; ///< TRPLAYER_VIDEO_*
    std::uint32_t uiWidth;
    std::uint32_t uiHeight;
    std::int64_t llTimeMs; ///< presentation time, ms from the start of the stream
};

/** A decoded picture in I420. */
struct tagPlayerPictureData {
    const std::uint8_t* apPlane[4]; ///< Y, U, V, then null
    std::uint32_t auiStride[4];
    std::uint32_t uiWidth;
    std::uint32_t uiHeight;
    std::int64_t llTimeMs;
};

/** A parsed audio frame. */
struct tagPlayerParseAudioData {
    const std::uint8_t* pData;
    std::uint32_t uiLength;
    std::uint32_t uiCodec; ///< TRPLAYER_AUDIO_*
    std::uint32_t uiSampleRate;
    std::int64_t llTimeMs;
};

/** Decoded audio: 16-bit mono samples. */
struct tagPlayerWaveData {
    const std::uint8_t* pData;
    std::uint32_t uiLength; ///< bytes
    std::uint32_t uiSampleRate;
};

/** Pushed voice samples; zeros mean 8000 Hz, 1 channel, 16 bits. */
struct tagPlayerSampleParam {
    std::int32_t iSampleRate;
    std::int32_t iChannels;
    std::int32_t iBitsPerSample;
};

typedef void (*PLAYER_LOG_CALLBACK)(unsigned int uiLevel, unsigned int uiModuleId, unsigned int uiReserved,
                                    const char* pszFile, unsigned int uiLine, const char* pszText);
typedef void (*PLAYER_RUN_MSG_CALLBACK)(unsigned int uiReserved, const tagPlayerRunMsg* pstMsg);
typedef void (*PLAYER_SOURCE_DATA_CALLBACK)(unsigned int uiPort, const std::uint8_t* pData, unsigned int uiLength,
                                            unsigned int uiDataType, void* pUser, long long llReserved);
typedef void (*PLAYER_PARSE_VIDEO_CALLBACK)(unsigned int uiPort, const tagPlayerParseVideoData* pstData, void* pUser,
                                            long long llReserved);
typedef void (*PLAYER_DECODE_VIDEO_CALLBACK)(unsigned int uiPort, const tagPlayerPictureData* pstData, void* pUser,
                                             long long llReserved);
typedef void (*PLAYER_PARSE_AUDIO_CALLBACK)(unsigned int uiPort, const tagPlayerParseAudioData* pstData, void* pUser,
                                            long long llReserved);
typedef void (*PLAYER_WAVE_CALLBACK)(unsigned int uiPort, const tagPlayerWaveData* pstData, void* pUser,
                                     long long llReserved);
/** `pDraw` is a cairo context over the picture about to be shown; `pFirst` is null. */
typedef void (*PLAYER_DRAW_CALLBACK)(void* pFirst, void* pDraw, void* pUser, long long llReserved);

/** The error of this thread's last failed call. */
unsigned int TRPlayer_GetLastError();

/**
 * Set-up. Init starts GStreamer once; Cleanup frees every port still open, and Init may follow it. Cleanup returns
 * when the streaming threads of the whole stream layer have ended (5 s at most), so it comes after the clean-up of
 * the media module and the RTMP streams that feed the ports; it also takes back the layer's handlers of GLib's and
 * GStreamer's messages, which the next Init puts back.
 */
int TRPlayer_SetMaxDecChlNum(int iMax);
int TRPlayer_SetWriteLogCB(PLAYER_LOG_CALLBACK pfnLog);
int TRPlayer_Init();
int TRPlayer_Cleanup();
/**
 * From now until TRPlayer_Cleanup has returned, a port that is freed waits for its running callbacks only until
 * `uiMs` from this call: one that has not returned by then is left to the thread that runs it, which calls nothing
 * more of the port and ends when the callback returns. For the clean-up of a host whose callback may never return.
 */
int TRPlayer_LimitCallbackWaits(unsigned int uiMs);
int TRPlayer_SetPlayerRunMsgCB(PLAYER_RUN_MSG_CALLBACK pfnRunMsg);

/** Ports: at most the maximum of TRPlayer_SetMaxDecChlNum (128 by default) at once. */
int TRPlayer_AllocPort(unsigned int* puiPort);
int TRPlayer_FreePort(unsigned int uiPort);
/** Packets kept while a stream is being set up (at most `iPackets`, 1 to 100000). */
int TRPlayer_SetPacketBuffer(unsigned int uiPort, int iPackets, int iReserved);

/** Attaches the port to the media module's UDP session started with `usLocalPort`. */
int TRPlayer_OpenNetStream(unsigned int uiPort, const char* pszLocalIP, unsigned short usLocalPort,
                           const char* pszPeerIP, unsigned short usPeerPort, int iReserved);
int TRPlayer_CloseNetStream(unsigned int uiPort);
/** Opens the port for TRPlayer_InputMediaData: RTP packets with the module's side records, or FLV bytes. */
int TRPlayer_OpenInputStream(unsigned int uiPort, int iReserved1, int iReserved2, int iReserved3);
int TRPlayer_CloseInputStream(unsigned int uiPort);
/**
 * One RTP packet or side record, or a run of FLV bytes (recognised by the FLV header of the first run); anything
 * else fails with TRPLAYER_ERR_FORMAT. Returns 1 when taken.
 */
int TRPlayer_InputMediaData(unsigned int uiPort, const void* pData, int iLength);
/** Describes the stream's tracks: at most one video and one audio entry. */
int TRPlayer_SetPayloadType(unsigned int uiPort, int iCount, const tagPlayerPayloadType* pstEntries);
/** Accepts the audio description and keeps nothing of it: the audio caps come with the stream itself. 1 for an
 *  open port, 0 (with a parameter error for a null record) otherwise. */
int TRPlayer_SetAudioInfo(unsigned int uiPort, const tagPlayerAudioInfo* pstInfo);
/** Any value: 1 is the least latency, 4 the smoothest; others are a balanced default. */
int TRPlayer_SetPictureFluency(unsigned int uiPort, int iFluency);

/** Renders into the X11 window `pWindow` (a window ID cast to a pointer); null starts a file without one. */
int TRPlayer_StartPlay(unsigned int uiPort, void* pWindow);
int TRPlayer_StopPlay(unsigned int uiPort, void* pWindow);
/** Files: 1 pauses, 0 resumes. */
int TRPlayer_PausePlay(unsigned int uiPort, int iPause);
/** Files: 0 to 6 are 1/4, 1/2, 1, 2, 4, 8 and 16 times. */
int TRPlayer_SpeedPlay(unsigned int uiPort, int iSpeed);
/** Seconds from the start of a file; of a recording, its own time (seconds since 1900); else the running time. */
int TRPlayer_GetPlayTime(unsigned int uiPort, unsigned int* puiSeconds);
int TRPlayer_SetPlayedTime(unsigned int uiPort, unsigned int uiSeconds);
/** 0 stretches the picture over the window, 1 keeps its aspect ratio. A null window means the port's own. */
int TRPlayer_SetRenderScale(unsigned int uiPort, void* pWindow, int iScale);
/** Shows only `pstArea` of the picture; null ends the zoom. */
int TRPlayer_SetDigitalZoom(unsigned int uiPort, void* pWindow, const tagPlayerRect* pstArea);
int TRPlayer_GetAdjust(unsigned int uiPort, tagPlayerAdjust* pstAdjust);
int TRPlayer_SetAdjust(unsigned int uiPort, int iEnable, const tagPlayerAdjust* pstAdjust);
int TRPlayer_AbleGpuDecode(int iEnable);

/** Opens and prerolls a local file: a file that cannot be played fails here. */
int TRPlayer_OpenMediaFile(unsigned int uiPort, const char* pszPath);
/** The file's length in seconds. */
int TRPlayer_GetFileTime(unsigned int uiPort, unsigned int* puiSeconds);
int TRPlayer_CloseMediaFile(unsigned int uiPort);

/** Sound of the port's audio track (0 to 255). Without a sound device it goes to a null sink. */
int TRPlayer_OpenSound(unsigned int uiPort);
int TRPlayer_CloseSound(unsigned int uiPort);
int TRPlayer_SetSoundVolume(unsigned int uiPort, int iVolume);
int TRPlayer_GetSoundVolume(unsigned int uiPort, int* piVolume);
int TRPlayer_SetSoundQuietStatus(unsigned int uiPort, int iQuiet);
int TRPlayer_GetSoundQuietStatus(unsigned int uiPort, int* piQuiet);
/**
 * Voice to the device, through the back channel of a media-module session (ZEMP_RM_StartStreamEx2). `iSocket` is
 * the handle of ZEMP_RM_GetSendSocket. Mode 2 sends what TRPlayer_VoiceInputData pushes, the other modes (1, 3,
 * 4) the microphone, or silence on a host without one; either is sent as G.711 in 20 ms packets. Sound is opened
 * separately (TRPlayer_OpenSound). SetMicQuietStatus: 0 turns the microphone on, 1 off; volumes are 0 to 255.
 * SetVoiceEncodeType takes TRPLAYER_AUDIO_PCMU or _PCMA; the device's own choice wins.
 */
int TRPlayer_SetMicQuietStatus(unsigned int uiPort, int iQuiet);
int TRPlayer_SetMicVolume(unsigned int uiPort, int iVolume);
int TRPlayer_GetMicVolume(unsigned int uiPort, int* piVolume);
int TRPlayer_SetVoiceEncodeType(unsigned int uiPort, int iCodec, int iReserved1, int iReserved2);
int TRPlayer_OpenVoiceSvc(unsigned int uiPort, int iMode, int iSocket, int iReserved1, unsigned short usLocalPort,
                          const char* pszReserved, int iReserved2, int iReserved3);
int TRPlayer_CloseVoiceSvc(unsigned int uiPort);
int TRPlayer_VoiceInputData(unsigned int uiPort, const void* pData, int iLength, const tagPlayerSampleParam* pstParam);

/**
 * Records the stream from its next key frame without decoding it: format 0 QuickTime/MP4, 1 Matroska. The path's
 * folder must take a file now: the recording is written beside the path and takes its name when
 * TRPlayer_StopRecord has completed it. A write that fails is a run message with TRPLAYER_ERR_FILE, and the stop
 * then fails with it and removes the incomplete file.
 */
int TRPlayer_StartRecord(unsigned int uiPort, const char* pszPath, int iFormat, void* pReserved);
int TRPlayer_StopRecord(unsigned int uiPort);
/** Writes the last decoded picture (mode 0 JPEG, 1 BMP) before it returns; decodes one if none is decoded. */
int TRPlayer_SnatchOnce(unsigned int uiPort, const char* pszPath, int iMode, void* pReserved);

/**
 * Statistics: bits per second and frames per second over the last seconds, the picture size, RTP counts. Of a local
 * file, the file's own: its size over its length in bits per second, its video track's nominal frame rate (0 when
 * it states none), its picture size and codec (TRPLAYER_ERR_FORMAT for a codec that has no TRPLAYER_VIDEO_* code).
 * The packets lost are those missing from the stream and each frame or raw packet that the port's callback queue
 * dropped.
 */
int TRPlayer_GetBitRate(unsigned int uiPort, int* piBitRate);
int TRPlayer_GetFrameRate(unsigned int uiPort, int* piFrameRate);
int TRPlayer_GetPictureSize(unsigned int uiPort, int* piWidth, int* piHeight);
int TRPlayer_GetLostPacketRate(unsigned int uiPort, unsigned long* pulReceived, unsigned long* pulLost);
int TRPlayer_ResetLostPacketRate(unsigned int uiPort);
int TRPlayer_GetEncodeType(unsigned int uiPort, int* piEncodeType);
/** One entry of kind TRPLAYER_MEM_QUEUES: the packet, frame and picture queue lengths of the player. */
int TRPlayer_GetTotalVirtualSize(unsigned int* puiCount, tagPlayerMemInfo* pstEntries);

/** Fish-eye: no stream is fish-eye here (answer 0); the other calls fail with TRPLAYER_ERR_UNSUPPORTED. */
int TRPlayer_IsFishEyeStream(unsigned int uiPort);
int TRPlayer_GetFishEyeParam(unsigned int uiPort, std::uint32_t uiPoint, unsigned int* puiRadius, void* pExtra);
int TRPlayer_SetPtzAndFixMode(unsigned int uiPort, int iPtzMode, int iFixMode);
int TRPlayer_GetPtzAndFixMode(unsigned int uiPort, int* piPtzMode, int* piFixMode);
int TRPlayer_OnLButtonDown(unsigned int uiPort, unsigned int uiState, std::uint32_t uiPoint);
int TRPlayer_OnLButtonUp(unsigned int uiPort, unsigned int uiState, std::uint32_t uiPoint);
int TRPlayer_OnMouseMove(unsigned int uiPort, unsigned int uiState, std::uint32_t uiPoint);
int TRPlayer_OnMouseWheel(unsigned int uiPort, unsigned int uiState, int iDelta, std::uint32_t uiPoint);

/**
 * Data callbacks (null removes one). Parsed and decoded callbacks start at a key frame; the decoded ones go
 * through a bounded queue, so a slow application loses pictures rather than stalling the stream. The source (for RTP),
 * parsed-video and parsed-audio callbacks run one at a time, in the stream's order, on a thread of the port's own
 * that no other port waits on, with no lock of the player held; the port queues them, up to 4 MiB and 1 s of stream,
 * and beyond it drops frames (video up to its next key frame), counts them as lost packets and reports them as the
 * run message TRPLAYER_ERR_FRAMES_DROPPED, once a second at most. The decoded-picture and sound callbacks run on the
 * decoders' streaming threads, the FLV source callback on the RTMP stream's. Pictures are
 * decoded only while a window, a decoded-picture callback or a snapshot needs them. The source callback that is
 * the stream's first starts at the stream's first packet (the port keeps up to 1 MiB of the start until a source
 * callback is set or removed); one set after that, or after a removal, starts at a key frame.
 */
int TRPlayer_SetSourceMediaDataCB(unsigned int uiPort, PLAYER_SOURCE_DATA_CALLBACK pfn, int iFlag, void* pUser);
int TRPlayer_SetParseVideoDataCB(unsigned int uiPort, PLAYER_PARSE_VIDEO_CALLBACK pfn, int iFlag, void* pUser);
int TRPlayer_SetDecodeVideoMediaDataCB(unsigned int uiPort, PLAYER_DECODE_VIDEO_CALLBACK pfn, int iFlag, void* pUser);
int TRPlayer_SetParseAudioDataCB(unsigned int uiPort, PLAYER_PARSE_AUDIO_CALLBACK pfn, int iFlag, void* pUser);
int TRPlayer_SetDecodeAudioMediaDataCB(unsigned int uiPort, PLAYER_WAVE_CALLBACK pfn, int iFlag, void* pUser);
int TRPlayer_SetParseVoiceDataCB(unsigned int uiPort, PLAYER_WAVE_CALLBACK pfn, int iFlag, void* pUser);
int TRPlayer_SetDrawMediaDataCB(unsigned int uiPort, PLAYER_DRAW_CALLBACK pfn, void* pUser);
