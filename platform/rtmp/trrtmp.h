// The RTMP library: plays rtmp:// streams and hands their FLV bytes to the caller.
//
// Every call returns 0 or one of the codes below. Stream identifiers come from the same number space as the media
// module's sessions: never 0, never reused. Callbacks run on the library's own threads, with no lock of it held.
// There is no clean-up call: streams still open when the program ends are stopped with it.
#pragma once

#include <cstdint>

enum {
    TRRTMP_OK = 0,
    TRRTMP_ERR_PARAM = 401,    ///< a null argument, or an address that is not rtmp:// or holds blanks
    TRRTMP_ERR_NOT_INIT = 402, ///< TRRtmp_Init has not been called
    TRRTMP_ERR_STREAM = 403,   ///< no such stream
    TRRTMP_ERR_FULL = 404,     ///< every stream is in use
    TRRTMP_ERR_CONNECT = 405,  ///< the server cannot be reached, or refused the stream
    TRRTMP_ERR_TIMEOUT = 406,  ///< no data came in time
};

/** Why the error callback is called. */
enum tagRtmpErrorType {
    RTMP_ERR_CONNECTION_LOST = 0, ///< the connection broke
    RTMP_ERR_END_OF_STREAM = 1,   ///< the server ended the stream
};

typedef void (*TRRTMP_ERROR_CALLBACK)(unsigned int uiStreamID, tagRtmpErrorType enType);
/** A run of FLV bytes (the first starts with the FLV header); the result is not examined. */
typedef int (*TRRTMP_DATA_CALLBACK)(unsigned int uiStreamID, const void* pData, int iLength);
typedef void (*TRRTMP_LOG_CALLBACK)(unsigned int uiLevel, const char* pszFile, unsigned int uiLine,
                                    const char* pszFormat, ...);

/** Sets the library up for at most `iMaxStreams` (1 to 128); a later call only replaces the callbacks. */
int TRRtmp_Init(int iMaxStreams, TRRTMP_ERROR_CALLBACK pfnError, TRRTMP_DATA_CALLBACK pfnData,
                TRRTMP_LOG_CALLBACK pfnLog);

/**
 * Plays `pszUrl` and returns when its first bytes have arrived, or with the failure. The identifier is written
 * to `*puiStreamID` before any data callback runs. `pfnError` and `pfnData` replace those of TRRtmp_Init for this
 * stream when not null. The other arguments are reserved.
 */
int TRRtmp_StartStream(const char* pszUrl, int iReserved1, const char* pszReserved2, int iReserved3, int iReserved4,
                       long long llBegin, long long llEnd, TRRTMP_ERROR_CALLBACK pfnError, TRRTMP_DATA_CALLBACK pfnData,
                       int iReserved5, void* pReserved6, unsigned int* puiStreamID, void* pReserved7);

/** Stops the stream; waits for its running callbacks unless called from one of them. */
int TRRtmp_StopStream(unsigned int uiStreamID);
