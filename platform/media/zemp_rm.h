// The media module: fetches RTSP streams (live, playback, download) and hands each RTP packet to the caller.
//
// Every call returns 0 or one of the module's codes below. A session is named by the number that
// ZEMP_RM_GetSpareSessionNo hands out; numbers are never 0 and never reused, so a call on a stopped session
// fails harmlessly. Callbacks run on the module's own threads, never with a lock of the module held: the data callback
// on the module's one event loop ("tavrin-rtsp"), which drives every session, so it must hand the packet on and
// return (the player's input only queues what goes to the application's callbacks); the error callback on the stream
// layer's worker ("tavrin-worker"), where it may stop the session; the log callback on whichever thread logs. The
// loop has two threads: one runs its rounds, the other stands by. Work that the data callback puts off to the end of
// the round (base/turn_end.h: the player hands one port's queued frames to the application so) runs on the round's
// thread after the loop has been left to the other, which takes the loop over if that work holds it 20 ms, or at once
// when a call needs the loop; no lock of the module is held then.
#pragma once

#include <cstdint>

/** The module's result codes. */
enum {
    ZEMP_RM_OK = 0,
    ZEMP_RM_ERR_PARAM = 301,       ///< a null or malformed argument, or an address that is not rtsp://
    ZEMP_RM_ERR_NOT_INIT = 302,    ///< ZEMP_RM_Init has not been called
    ZEMP_RM_ERR_SESSION = 303,     ///< no such session, or the number was already started
    ZEMP_RM_ERR_FULL = 304,        ///< every session is in use
    ZEMP_RM_ERR_CONNECT = 305,     ///< the server cannot be reached or broke the connection
    ZEMP_RM_ERR_TIMEOUT = 306,     ///< the server did not answer DESCRIBE, SETUP and PLAY in time
    ZEMP_RM_ERR_NOT_FOUND = 307,   ///< the server does not know the stream
    ZEMP_RM_ERR_NO_STREAM = 308,   ///< the stream has no video or audio that the layer can carry
    ZEMP_RM_ERR_REFUSED = 309,     ///< the server refused the request for another reason
    ZEMP_RM_ERR_CONTROL = 310,     ///< a pause, play or seek request failed
    ZEMP_RM_ERR_UNSUPPORTED = 311, ///< the session cannot do that (voice back channel, speed)
    ZEMP_RM_ERR_AUTH = 313,        ///< the server refused the credentials
    ZEMP_RM_ERR_RESOURCE = 318,    ///< the device is out of resources
};

/** Why the error callback is called. */
enum tagRMSessionErrorType {
    RM_SESSION_ERR_CONNECTION_LOST = 0, ///< the connection broke, or the server reported a failure
    RM_SESSION_ERR_END_OF_RANGE = 1,    ///< a playback or download reached the end of its range
    RM_SESSION_ERR_NO_DATA = 2,         ///< no packet arrived for the configured time
    RM_SESSION_ERR_FORMAT_CHANGED = 6,  ///< the stream's payload types changed; ask for them again
};

/** Bits of the flag word of ZEMP_RM_StartStreamBySession. */
enum {
    ZEMP_RM_FLAG_UDP = 0x1, ///< receive over UDP; otherwise interleaved over the RTSP connection
    /// a download: nothing of the first PLAY is delivered, its data starts with the next PLAY (the restart from the
    /// begin time, once the recording waits for it); a speed above normal asks the server for no rate control and
    /// one below for normal speed, never Scale, so that no frame is left out and the times stay the recording's
    ZEMP_RM_FLAG_DOWNLOAD = 0x2,
};

/** One payload type of a session: 16 bytes. */
struct tagRMPayloadType {
    std::uint8_t byPayloadType; ///< the RTP payload type number
    std::uint8_t byRes[3];
    std::int32_t iEncodeType; ///< 1 G.711 mu-law, 2 G.711 A-law, 3 AAC, 4 H.264, 5 JPEG, 9 H.265
    std::int32_t iValue;      ///< the RTP clock rate
    std::int32_t iRes;
};
static_assert(sizeof(tagRMPayloadType) == 16, "a payload entry is 16 bytes");

/** The audio track of a session: all zero when the stream has none. */
struct tagRMAudioInfo {
    std::uint8_t byChannels;
    std::uint8_t byBitsPerSample; ///< of the decoded samples: 16
    std::uint8_t bySampleRateKHz; ///< the clock rate in kHz, rounded down
    std::uint8_t byRes;
};
static_assert(sizeof(tagRMAudioInfo) == 4, "the audio information is 4 bytes");

typedef void (*ZEMP_RM_ERROR_CALLBACK)(unsigned long ulSessionID, tagRMSessionErrorType enType);
/** One RTP packet of a session; the result is not examined. */
typedef int (*ZEMP_RM_DATA_CALLBACK)(unsigned long ulSessionID, const void* pData, int iLength);
typedef void (*ZEMP_RM_LOG_CALLBACK)(unsigned long ulLevel, const char* pszFile, unsigned long ulLine,
                                     const char* pszFormat, ...);

/**
 * Sets the module up for at most `iMaxSessions` open sessions (1 to 128). The error and log callbacks may be
 * null. `pfnData` serves sessions started without a data callback of their own; `pfnData2` is kept for sessions
 * of the voice back channel. A second call while set up changes nothing.
 */
int ZEMP_RM_Init(int iMaxSessions, ZEMP_RM_ERROR_CALLBACK pfnError, ZEMP_RM_DATA_CALLBACK pfnData,
                 ZEMP_RM_DATA_CALLBACK pfnData2, ZEMP_RM_LOG_CALLBACK pfnLog);
/** Stops every session still open and forgets the callbacks; no callback runs after it returns. */
int ZEMP_RM_Cleanup();

/** Writes a new session number into `*pulSessionID`. */
int ZEMP_RM_GetSpareSessionNo(unsigned long* pulSessionID);

/**
 * Starts the session `ulSessionID` on the rtsp:// address `pszUrl` (credentials may stand in its user part,
 * percent-encoded) and returns when the server has answered PLAY, or with the server's refusal, or
 * ZEMP_RM_ERR_TIMEOUT. Every track is set up by then, and ZEMP_RM_GetPayloadType and ZEMP_RM_GetAudioInfo answer
 * from the stream's description; the packets follow (a playback or download, `llEnd` above 0 or a clock range, also
 * waits for the first packet of each track). A session that has had no packet 5 s after the answer to its PLAY is
 * reported as RM_SESSION_ERR_NO_DATA. Over TCP every RTP packet goes to `pfnData` (or the data callback of
 * ZEMP_RM_Init), with the records of the stream's description beside them; over UDP the player attaches to the session
 * by `usLocalPort` (the receiving sockets are the first free pairs from that port up to 39999, from 20000 when it lies
 * outside 20000 to 39998). `iMode` 2 asks for the least latency. `llEnd` above 0 marks a playback or download: its
 * end is reported as the end of the range, while the end of a live stream is a lost connection. Begin and end
 * (seconds since 1970) go to the server as a clock range of the first PLAY, 0 and 0 asking for none; the recording's
 * time then travels beside the packets. Two tracks with one payload type (each an RTP session of its own) are
 * told apart: each packet then travels inside a side record that names its track. `pszSessionBuf` is not used by
 * this module.
 */
int ZEMP_RM_StartStreamBySession(unsigned long ulSessionID, const char* pszUrl, int iFlags, const char* pszLocalIP,
                                 unsigned short usLocalPort, int iStreamType, double dSpeed, long long llBegin,
                                 long long llEnd, int iReserved, ZEMP_RM_DATA_CALLBACK pfnData, int iMode,
                                 char* pszSessionBuf);
/**
 * Starts a session over TCP that also asks the device for its voice back channel (G.711), and writes the new
 * session number to `*pulSessionID` before any data arrives. A device without one refuses the
 * request (the code is then the server's refusal), or answers without it: ZEMP_RM_ERR_UNSUPPORTED. The other arguments
 * are as for ZEMP_RM_StartStreamBySession, or reserved.
 */
int ZEMP_RM_StartStreamEx2(const char* pszUrl, int iStreamType, const char* pszLocalIP, unsigned short usLocalPort,
                           int iTransport, int iReserved, double dSpeed, long long llBegin, long long llEnd,
                           ZEMP_RM_DATA_CALLBACK pfnData, int iMode, unsigned long* pulSessionID, char* pszSessionBuf);
/** Stops the session; waits for its running callbacks unless called from one of them. */
int ZEMP_RM_StopStream(unsigned long ulSessionID);

/** The sender's RTP and RTCP ports and address of the video track (UDP sessions only). */
int ZEMP_RM_GetPortWithIP(unsigned long ulSessionID, unsigned short* pusRtpPort, unsigned short* pusRtcpPort,
                          char* pszAddress64);
/** Writes at most `*pllCount` entries and sets `*pllCount` to the number written (video first, then audio). */
int ZEMP_RM_GetPayloadType(unsigned long ulSessionID, long long* pllCount, tagRMPayloadType* pstEntries);
/** The audio track; succeeds with all zero when the stream has none. */
int ZEMP_RM_GetAudioInfo(unsigned long ulSessionID, tagRMAudioInfo* pstInfo);
/**
 * The handle of the voice back channel, for TRPlayer_OpenVoiceSvc. The channel travels inside the RTSP
 * connection, so the handle is the session's number rather than a socket of its own.
 */
int ZEMP_RM_GetSendSocket(unsigned long ulSessionID, long long* pllSocket);

/**
 * Resumes the session at speed code `iSpeed` (0 to 36): 7 to 13 are 1/4, 1/2, 1, 2, 4, 8 and 16 times, 6 down to 0
 * the same backwards, 14 to 16 are 32, 64 and 128 times, 23 plays one frame and pauses, 25 and 36 are as fast as
 * the server can, the rest normal speed (9). A new speed reaches the server with a new PLAY of no range, which goes
 * on from where the stream stands.
 *
 * Each control that sends a PLAY returns when the server has answered it (or ZEMP_RM_ERR_TIMEOUT). A PLAY that the
 * server refuses (any answer of 4xx or 5xx) returns the refusal and leaves the session as it was: the old speed and
 * position, and a session that was playing plays on (a PLAY of no range at the old speed); one that cannot is
 * reported as a lost connection. A PLAY whose answer's Scale is another than it asked for fails with
 * ZEMP_RM_ERR_UNSUPPORTED and is undone as a refusal is. A PLAY that the server leaves unanswered past the time-out
 * fails and leaves the session as it was. Once the connection is lost (reported once), every control fails with
 * ZEMP_RM_ERR_CONNECT. Called from inside a data callback (on the module's event loop), a control cannot await its
 * answer and fails with ZEMP_RM_ERR_CONTROL.
 */
int ZEMP_RM_PlayStream(unsigned long ulSessionID, int iSpeed);
/**
 * Resumes the session at `iSpeed` from `llTime`: seconds since 1970 for a session started with a clock range,
 * which goes to the server as a clock range; for one started without, seconds of the stream's npt, asked for as
 * an npt range.
 */
int ZEMP_RM_PlayStreamWithTime(unsigned long ulSessionID, int iSpeed, long long llTime);
/** Pauses the session; the connection stays open. */
int ZEMP_RM_PauseStream(unsigned long ulSessionID);
/** Jumps to `uiTime` (as for ZEMP_RM_PlayStreamWithTime) at the current speed; a paused session jumps when it
 *  resumes. */
int ZEMP_RM_SetPlayTime(unsigned long ulSessionID, unsigned int uiTime);
/** Stores the password that answers the server's next challenge. */
int ZEMP_RM_SetPassword(unsigned long ulSessionID, const char* pszPassword);
