// Opening and closing the stream of a media session.

#include "media/NetMedia.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "media/routes.h"
#include "platform/media/zemp_rm.h"
#include "platform/player/trplayer.h"
#include "platform/rtmp/trrtmp.h"

namespace ns_OstrelDEV {

// Opens the stream of a media session on a player port and takes it down again. openUrl allocates
// the port and passes on to openUdp, openTcp or openRtmp, which start a library session, register
// a route from its number to the port and undo their own steps on failure. For media-module
// streams the payload types and audio format are then handed to the player. m_lPlayerPort,
// m_ulSessionID, m_enSessionMode and m_bInputStream are set while opening and tell closeUrl what
// to release. The local port counter is shared by all sessions and has its own mutex.
thread_local int giLastErrorDEV = 0;

namespace {

constexpr int kPacketBuffer = 2000;
// The same number as the default of convertRmErr, so the code alone does not tell an unsupported
// link mode from an unlisted module error.
constexpr int kUnsupportedLink = 2001;

std::mutex s_oMediaPortMutexDEV;
std::uint16_t s_usPortDEV = 20000;

// Call this right after the failed player call and before any clean-up, since another player call
// on this thread could replace the code.
int storePlayerError()
{
    giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
    return giLastErrorDEV;
}

// The player's codec of a media-module encoding code.
void convertPayload(int iEncodeType, tagPlayerPayloadType& stEntry)
{
    struct Row {
        int iEncodeType;
        int iMediaKind;
        int iCodec;
    };
    // A code that is not listed, such as 7, leaves the entry as the caller prepared it;
    // handOverPayloadTypes passes zeroed entries, so both fields stay 0.
    static constexpr Row gastPayloadCodec[] = {
        {1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {4, 0, 2}, {5, 0, 3}, {6, 1, 3}, {8, 1, 4}, {9, 0, 4},
    };
    for (const Row& row : gastPayloadCodec) {
        if (row.iEncodeType == iEncodeType) {
            stEntry.iMediaKind = row.iMediaKind;
            stEntry.iCodec = row.iCodec;
            return;
        }
    }
}

} // namespace

// Hands out even numbers from 20000 to 39998, which leaves the odd port above each one free, as
// the usual RTP and RTCP pair needs. The first call gives 20002; after 39998 the sum reaches 40000
// and the count starts again at 20000. The mutex keeps two sessions that open together from
// getting the same number.
std::uint16_t getFreeNetPort()
{
    const std::lock_guard<std::mutex> guard(s_oMediaPortMutexDEV);
    s_usPortDEV = static_cast<std::uint16_t>(s_usPortDEV + 2);
    if (s_usPortDEV >= 40000)
        s_usPortDEV = 20000;
    return s_usPortDEV;
}

// Player code 12 is reported as 1012. The offset also applies to 0, so call it only after a
// failure.
int convertTRPlayerErr(int iCode)
{
    return iCode + 1000;
}

// There is no success case: 0 would become 2001 too, so callers test for 0 first.
int convertRmErr(int iCode)
{
    switch (iCode) {
    case 313:
        return 2004;
    case 318:
        return 2301;
    default:
        return 2001;
    }
}

// Works in two steps, from the module into astModule and from there into the player's own
// structure. A failed read gives -1, a refusal by the player gives its code plus 1000.
int handOverPayloadTypes(unsigned long ulSession, unsigned uiPort, const void* pvPlayHandle)
{
    tagRMPayloadType astModule[2] = {};
    // Goes in as the capacity of astModule and comes back as the number of tracks.
    long long llCount = 2;
    const int iResult = ZEMP_RM_GetPayloadType(ulSession, &llCount, astModule);
    if (iResult != 0) {
        TLOG(4, "Get payload type fail, retcode : %d", iResult);
        return -1;
    }
    // Keeps the loop inside both arrays: a count of 3 becomes 2 and a negative one becomes 0.
    const int iCount = llCount < 0 ? 0 : llCount > 2 ? 2 : static_cast<int>(llCount);
    tagPlayerPayloadType astPlayer[2] = {};
    for (int i = 0; i < iCount; ++i) {
        astPlayer[i].byPayloadType = astModule[i].byPayloadType;
        astPlayer[i].iValue = astModule[i].iValue;
        convertPayload(astModule[i].iEncodeType, astPlayer[i]);
    }
    if (TRPlayer_SetPayloadType(uiPort, iCount, astPlayer) == 1)
        return 0;
    const int iCode = storePlayerError();
    TLOG(4, "Set payload type fail, retcode : %d, TRPlayer port : %u, playHandle : %p", iCode, uiPort, pvPlayHandle);
    return convertTRPlayerErr(iCode);
}

int CNetMediaDEV::playerResult(int iAnswer, const char* pszWords) const
{
    if (iAnswer == 1)
        return 0;
    const int iCode = storePlayerError();
    TLOG(4, "%s fail, retcode : %d, TRPlayer port : %d, playHandle : %p", pszWords, iCode,
         static_cast<int>(m_lPlayerPort), handle());
    return convertTRPlayerErr(iCode);
}

// Set the play mode before this call: the later failure paths clean up through closeUrl, which
// does nothing in MEDIA_PLAY_NONE.
int CNetMediaDEV::openUrl(const std::string& strUrl, int iLinkMode, void* hWnd, long long llBeginTime,
                          long long llEndTime, int iStreamFlags)
{
    m_llBeginTime = llBeginTime;
    // Either end is enough: begin 0 with an end above 0 still counts as a clock range, while 0 and
    // 0 does not.
    m_bClockRange = llBeginTime > 0 || llEndTime > 0;
    unsigned uiPort = 0;
    if (TRPlayer_AllocPort(&uiPort) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "TRPlayer Alloc port fail, retcode : %d, deviceHandle : %p, chl : %d", iCode, m_lpDevHandle,
             m_dwChannelID);
        return convertTRPlayerErr(iCode);
    }
    m_lPlayerPort = uiPort;
    const int iPort = static_cast<int>(uiPort);
    TLOG(4, "TRPlayer Alloc port succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d", m_lpDevHandle,
         m_dwChannelID, iPort);
    // From here on the port belongs to the session, so each failure has to free it, here or in the
    // helper that failed.
    if (TRPlayer_SetPacketBuffer(uiPort, kPacketBuffer, 0) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "TRPlayer set packet buffer fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iCode,
             m_lpDevHandle, m_dwChannelID, iPort);
        TRPlayer_FreePort(uiPort);
        return convertTRPlayerErr(iCode);
    }
    TLOG(4, "TRPlayer set packet buffer succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d", m_lpDevHandle,
         m_dwChannelID, iPort);

    int iResult = 0;
    // Link mode chooses the transport, m_iStreamMode the library: 0 is the media module, anything
    // else RTMP. RTMP has no UDP variant, so that pair is refused with -1.
    if (iLinkMode == 0 && m_iStreamMode == 0) {
        unsigned short usLocalPort = 0;
        iResult = openUdp(strUrl, hWnd, usLocalPort, llBeginTime, llEndTime, iStreamFlags);
    } else if (iLinkMode == 0) {
        TRPlayer_FreePort(uiPort);
        TLOG(4, "Cannot support open RTMP  Url by UDP");
        m_bInputStream = 0;
        return -1;
    } else if (iLinkMode == 1 && m_iStreamMode == 0) {
        iResult = openTcp(strUrl, hWnd, llBeginTime, llEndTime, iStreamFlags);
    } else if (iLinkMode == 1) {
        iResult = openRtmp(strUrl, hWnd, llBeginTime, llEndTime);
    } else {
        TLOG(4, "Open url fail, proto type not support : %d, deviceHandle : %p, chl : %d", iLinkMode, m_lpDevHandle,
             m_dwChannelID);
        TRPlayer_FreePort(uiPort);
        return kUnsupportedLink;
    }
    // No clean-up here, because the helper that failed has already freed the port and stopped what
    // it started.
    if (iResult != 0)
        return iResult;

    // RTMP streams skip this block: setPayloadType answers -1 for them, which would end the open.
    if (m_iStreamMode == 0) {
        if (setPayloadType() != 0) {
            TLOG(4, "openUrl, Set payload type fail");
            if (hWnd)
                TRPlayer_StopPlay(uiPort, hWnd);
            // Rendering is stopped first, because closeUrl knows no window. It then stops the
            // session, closes the player's stream, frees the port and sets MEDIA_PLAY_NONE.
            closeUrl();
            return -1;
        }
        // Whatever setAudioInfo returns, a player code plus 1000 included, the caller of openUrl
        // sees -1.
        if (setAudioInfo() != 0) {
            TLOG(4, "openUrl, Set audio info fail");
            if (hWnd)
                TRPlayer_StopPlay(uiPort, hWnd);
            closeUrl();
            return -1;
        }
        // Applied to playback and download only. Unlike the two steps above, a failure here
        // reports the player's code.
        if ((m_enPlayMode == MEDIA_PLAY_BACK || m_enPlayMode == MEDIA_PLAY_DOWNLOAD) &&
            TRPlayer_SetPictureFluency(uiPort, 0) != 1) {
            const int iCode = storePlayerError();
            TLOG(4,
                 "Set Picture Fluency fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d, RM "
                 "session ID : %lu",
                 iCode, m_lpDevHandle, m_dwChannelID, iPort, m_ulSessionID);
            if (hWnd)
                TRPlayer_StopPlay(uiPort, hWnd);
            closeUrl();
            return convertTRPlayerErr(iCode);
        }
    }
    // A live view installs its raw callback (or none) next, and that callback gets the stream from its first packet;
    // the other plays have none at the open, so the player need not keep the stream's start for one.
    if (m_enPlayMode != MEDIA_PLAY_LIVE)
        TRPlayer_SetSourceMediaDataCB(uiPort, nullptr, 0, nullptr);
    TLOG(4, "Open Url succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d, RM session ID : %lu, playHandle : %p",
         m_lpDevHandle, m_dwChannelID, iPort, m_ulSessionID, handle());
    return 0;
}

// Starts the module session before opening the player's net stream, because the peer's address and
// ports are asked from the running session. On failure it releases the port itself, so the caller
// must not free it again.
int CNetMediaDEV::openUdp(const std::string& strUrl, void* hWnd, unsigned short& usLocalPort, long long llBegin,
                          long long llEnd, int iStreamFlags)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iPort = static_cast<int>(uiPort);
    int iCode = ZEMP_RM_GetSpareSessionNo(&m_ulSessionID);
    // iCode carries the failure of either call to the shared branch below. Without a session
    // number no route was added, so there is none to remove.
    if (iCode == 0) {
        usLocalPort = getFreeNetPort();
        m_enSessionMode = OSTREL_STREAM_RM;
        // The route must exist before the start, as in openTcp; a refused start takes it out
        // again.
        addMediaRoute(m_ulSessionID, {uiPort, m_lpDevHandle, m_dwChannelID, m_enPlayMode, handle()});
        iCode = ZEMP_RM_StartStreamBySession(m_ulSessionID, strUrl.c_str(), iStreamFlags | ZEMP_RM_FLAG_UDP, "",
                                             usLocalPort, 1, 1.0, llBegin, llEnd, 0, nullptr, m_bFastPlay == 1 ? 2 : 1,
                                             m_szSessionBuf);
        if (iCode != 0)
            removeMediaRoute(m_ulSessionID);
    }
    if (iCode != 0) {
        TLOG(4, "RM Start Stream fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iCode,
             m_lpDevHandle, m_dwChannelID, iPort);
        TRPlayer_FreePort(uiPort);
        return convertRmErr(iCode);
    }
    TLOG(2, "RM Start stream succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d, RM sessionID : %lu",
         m_lpDevHandle, m_dwChannelID, iPort, m_ulSessionID);

    unsigned short usRtpPort = 0;
    unsigned short usRtcpPort = 0;
    char szAddress[64] = {};
    const bool bPeer = ZEMP_RM_GetPortWithIP(m_ulSessionID, &usRtpPort, &usRtcpPort, szAddress) == 0;
    const int iOpened = bPeer ? TRPlayer_OpenNetStream(uiPort, "", usLocalPort, szAddress, usRtpPort, 0)
                              : TRPlayer_OpenNetStream(uiPort, "", usLocalPort, "0.0.0.0", 0, 0);
    if (iOpened != 1) {
        iCode = storePlayerError();
        stopStreamSession();
        TLOG(4, "Open Net Stream fail, retcode : %d, TRPlayer port : %d, RM session ID : %lu", iCode, iPort,
             m_ulSessionID);
        TRPlayer_FreePort(uiPort);
        return convertTRPlayerErr(iCode);
    }
    TLOG(2, "Open net stream succeed, TRPlayer port : %d, RM session ID : %lu", iPort, m_ulSessionID);
    // Without a window the stream is opened but not rendered.
    if (hWnd) {
        if (TRPlayer_StartPlay(uiPort, hWnd) != 1) {
            iCode = storePlayerError();
            TLOG(4, "TRPlayer Start play fail, retcode : %d, TRPlayer port : %d, RM session ID : %lu", iCode, iPort,
                 m_ulSessionID);
            // The session stops before its receiver is closed, and the port is freed last. The
            // player's code was stored beforehand.
            stopStreamSession();
            TRPlayer_CloseNetStream(uiPort);
            TRPlayer_FreePort(uiPort);
            return convertTRPlayerErr(iCode);
        }
        TLOG(2, "TRPlayer start play succeed, TRPlayer port : %d, RM session ID : %lu", iPort, m_ulSessionID);
    }
    // Makes closeUrl use TRPlayer_CloseNetStream.
    m_bInputStream = 0;
    return 0;
}

int CNetMediaDEV::openTcp(const std::string& strUrl, void* hWnd, long long llBegin, long long llEnd, int iStreamFlags)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iPort = static_cast<int>(uiPort);
    // The reverse order of openUdp: the input stream, and rendering if wanted, are ready before
    // the session starts, because packets may arrive during the start and need somewhere to go.
    if (TRPlayer_OpenInputStream(uiPort, 0, 0, 0) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "Open Input Stream fail, retcode : %d, TRPlayer port : %d", iCode, iPort);
        TRPlayer_FreePort(uiPort);
        return convertTRPlayerErr(iCode);
    }
    TLOG(2, "TRPlayer Open input stream succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d", m_lpDevHandle,
         m_dwChannelID, iPort);
    if (hWnd) {
        if (TRPlayer_StartPlay(uiPort, hWnd) != 1) {
            const int iCode = storePlayerError();
            TLOG(4, "TRPlayer start play fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iCode,
                 m_lpDevHandle, m_dwChannelID, iPort);
            TRPlayer_CloseInputStream(uiPort);
            TRPlayer_FreePort(uiPort);
            return convertTRPlayerErr(iCode);
        }
        TLOG(2, "TRPlayer start play succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d", m_lpDevHandle,
             m_dwChannelID, iPort);
    }
    int iCode = ZEMP_RM_GetSpareSessionNo(&m_ulSessionID);
    if (iCode == 0) {
        m_enSessionMode = OSTREL_STREAM_RM;
        // The route is there before the start, whose first packets may arrive before it returns.
        addMediaRoute(m_ulSessionID, {uiPort, m_lpDevHandle, m_dwChannelID, m_enPlayMode, handle()});
        iCode = ZEMP_RM_StartStreamBySession(m_ulSessionID, strUrl.c_str(), iStreamFlags, "", 0, 1, 1.0, llBegin, llEnd,
                                             0, nullptr, m_bFastPlay == 1 ? 2 : 1, m_szSessionBuf);
        if (iCode != 0)
            removeMediaRoute(m_ulSessionID);
    }
    if (iCode != 0) {
        TLOG(4, "RM Start Stream fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iCode,
             m_lpDevHandle, m_dwChannelID, iPort);
        // No session is running at this point and its route is already gone, so only the player
        // side is taken back.
        undoTcp(hWnd);
        return convertRmErr(iCode);
    }
    TLOG(2, "RM Start stream succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d, RM sessionID : %lu",
         m_lpDevHandle, m_dwChannelID, iPort, m_ulSessionID);
    // Set only on success. It makes closeUrl close an input stream; undoTcp does that without
    // looking at the flag.
    m_bInputStream = 1;
    return 0;
}

int CNetMediaDEV::openRtmp(const std::string& strUrl, void* hWnd, long long llBegin, long long llEnd)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iPort = static_cast<int>(uiPort);
    // The player recognises the FLV bytes by their header.
    if (TRPlayer_OpenInputStream(uiPort, 0, 0, 0) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "Open Input Stream fail, retcode : %d, TRPlayer port : %d", iCode, iPort);
        TRPlayer_FreePort(uiPort);
        return convertTRPlayerErr(iCode);
    }
    if (hWnd && TRPlayer_StartPlay(uiPort, hWnd) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "TRPlayer start play fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iCode,
             m_lpDevHandle, m_dwChannelID, iPort);
        TRPlayer_CloseInputStream(uiPort);
        TRPlayer_FreePort(uiPort);
        return convertTRPlayerErr(iCode);
    }
    // Decides which library stopStreamSession calls, and makes setPayloadType refuse the session.
    m_enSessionMode = OSTREL_STREAM_RTMP;
    unsigned uiStreamID = 0;
    // The stream takes the error and data callbacks that the library was set up with.
    const int iCode = TRRtmp_StartStream(strUrl.c_str(), 0, "", 0, 0, llBegin, llEnd, nullptr, nullptr, 0, nullptr,
                                         &uiStreamID, nullptr);
    if (iCode != 0) {
        // A failed start may already have given out a stream number, so any route under it is
        // removed; 0 means none was given.
        if (uiStreamID != 0)
            removeMediaRoute(uiStreamID);
        TLOG(4, "Start RTMP Stream fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iCode,
             m_lpDevHandle, m_dwChannelID, iPort);
        undoTcp(hWnd);
        return convertRmErr(iCode);
    }
    m_ulSessionID = uiStreamID;
    // The number comes out of the start call itself, so unlike in openTcp the route can only be
    // added afterwards.
    addRtmpRoute(m_ulSessionID, {uiPort, m_lpDevHandle, m_dwChannelID, m_enPlayMode, handle()});
    TLOG(2, "Start RTMP stream succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d, RM sessionID : %lu",
         m_lpDevHandle, m_dwChannelID, iPort, m_ulSessionID);
    m_bInputStream = 1;
    return 0;
}

// Takes back the player side of openTcp and openRtmp in reverse order. StopPlay runs only with a
// window, as StartPlay did.
void CNetMediaDEV::undoTcp(void* hWnd)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    if (hWnd)
        TRPlayer_StopPlay(uiPort, hWnd);
    TRPlayer_CloseInputStream(uiPort);
    TRPlayer_FreePort(uiPort);
}

// The session mode must still be that of the running stream, since the two libraries number their
// streams separately. The route is removed after the stop, so data delivered while stopping still
// finds its entry.
void CNetMediaDEV::stopStreamSession()
{
    if (m_enSessionMode == OSTREL_STREAM_RTMP)
        TRRtmp_StopStream(static_cast<unsigned>(m_ulSessionID));
    else
        ZEMP_RM_StopStream(m_ulSessionID);
    removeMediaRoute(m_ulSessionID);
}

int CNetMediaDEV::closeUrl()
{
    // A second close ends here with 0 and does not touch the port, whose number m_lPlayerPort
    // still holds and which another session may own by now.
    if (m_enPlayMode == MEDIA_PLAY_NONE)
        return 0;
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    TLOG(4, "Close Url succeed, TRPlayer port : %d, RM session ID : %lu, playHandle : %p", static_cast<int>(uiPort),
         m_ulSessionID, handle());
    stopStreamSession();
    // A download's file that is not whole and in place (a full disk, a folder or a missing folder as its path) is
    // removed, what had its name is left, and the close fails with the recording's code.
    int iResult = 0;
    // The recording is stopped in every mode, but a failure counts only for a download; a live
    // view with no recording still closes with 0. The stream and port are released either way.
    if (TRPlayer_StopRecord(uiPort) != 1 && m_enPlayMode == MEDIA_PLAY_DOWNLOAD) {
        TLOG(4, "Download file not finished, retcode : %u, the file is left as it was, playHandle : %p",
             TRPlayer_GetLastError(), handle());
        iResult = convertTRPlayerErr(TRPLAYER_ERR_FILE);
    }
    if (m_bInputStream == 1)
        TRPlayer_CloseInputStream(uiPort);
    else
        TRPlayer_CloseNetStream(uiPort);
    TRPlayer_FreePort(uiPort);
    // Reset last, as the download test above still needs the old mode.
    m_enPlayMode = MEDIA_PLAY_NONE;
    return iResult;
}

int CNetMediaDEV::closeUrlRtPath(std::string& strPath)
{
    // A download's file is finished by the same close as any stream.
    strPath.clear();
    return closeUrl();
}

// The play mode alone selects the close. A session already in MEDIA_PLAY_NONE gives -1 here,
// whereas closeUrl called directly gives 0.
int CNetMediaDEV::closeMediaServe()
{
    switch (m_enPlayMode) {
    case MEDIA_PLAY_FILE:
        return stopPlayMediaFile();
    case MEDIA_PLAY_LIVE:
    case MEDIA_PLAY_BACK:
    case MEDIA_PLAY_DOWNLOAD:
        return closeUrl();
    case MEDIA_PLAY_VOICE:
    case MEDIA_PLAY_VOICE_INPUT:
        return closeUrlForVoiceCom();
    default:
        return -1;
    }
}

// The path is cleared even when nothing is open and the result is -1.
int CNetMediaDEV::closeMediaServeRtPath(std::string& strPath)
{
    strPath.clear();
    return closeMediaServe();
}

int CNetMediaDEV::setPayloadType() const
{
    // The RTMP library's stream numbers mean nothing to the media module.
    if (m_enSessionMode != OSTREL_STREAM_RM)
        return -1;
    return handOverPayloadTypes(m_ulSessionID, static_cast<unsigned>(m_lPlayerPort), handle());
}

// Copies the module's audio format field by field into the player's own structure. A failed read
// gives -1 and a refusal by the player gives its code plus 1000. It asks the media module by
// m_ulSessionID, so it is meant for sessions of that module.
int CNetMediaDEV::setAudioInfo()
{
    tagRMAudioInfo stModule = {};
    const int iResult = ZEMP_RM_GetAudioInfo(m_ulSessionID, &stModule);
    if (iResult != 0) {
        TLOG(4, "Get audio info failed, retcode: %d", iResult);
        return -1;
    }
    tagPlayerAudioInfo stPlayer = {};
    stPlayer.byChannels = stModule.byChannels;
    stPlayer.byBitsPerSample = stModule.byBitsPerSample;
    stPlayer.bySampleRateKHz = stModule.bySampleRateKHz;
    if (TRPlayer_SetAudioInfo(static_cast<unsigned>(m_lPlayerPort), &stPlayer) == 1)
        return 0;
    const int iCode = storePlayerError();
    TLOG(4, "Set audio info fail, retcode : %d, TRPlayer port : %d, playHandle : %p", iCode,
         static_cast<int>(m_lPlayerPort), handle());
    return convertTRPlayerErr(iCode);
}

// Changes the setting on an open port and leaves the stream running on failure, whereas openUrl
// closes the session when its own call is refused.
int CNetMediaDEV::setPictureFluency(int iFluency)
{
    if (TRPlayer_SetPictureFluency(static_cast<unsigned>(m_lPlayerPort), iFluency) == 1)
        return 0;
    const int iCode = storePlayerError();
    TLOG(4, "Set Picture Fluency fail, retcode : %d, TRPlayer port : %d, RM session ID : %lu, play handle : %p", iCode,
         static_cast<int>(m_lPlayerPort), m_ulSessionID, handle());
    return convertTRPlayerErr(iCode);
}

int CNetMediaDEV::setDecodeQueueBufferNum(int)
{
    return -1;
}

} // namespace ns_OstrelDEV
