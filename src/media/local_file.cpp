// A recording from the application's disk on a player port.

#include "base/bp_log.h"
#include "media/NetMedia.h"
#include "platform/player/trplayer.h"

namespace ns_OstrelDEV {

int CNetMediaDEV::openMediaFile(const std::string& strPath)
{
    unsigned uiPort = 0;
    if (TRPlayer_AllocPort(&uiPort) != 1) {
        giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
        TLOG(4, "Alloc port fail, retcode : %d", giLastErrorDEV);
        return convertTRPlayerErr(giLastErrorDEV);
    }
    m_lPlayerPort = uiPort;
    if (TRPlayer_OpenMediaFile(uiPort, strPath.c_str()) != 1) {
        giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
        TLOG(4, "Open media file fialed, retcode : %d, TRPlayer port : %d, playHandle : %p", giLastErrorDEV,
             static_cast<int>(uiPort), handle());
        TRPlayer_FreePort(uiPort);
        return convertTRPlayerErr(giLastErrorDEV);
    }
    // The port belongs to the open file from here on, so every stop closes it, started or not.
    m_enPlayMode = MEDIA_PLAY_FILE;
    TLOG(4, "Open media file succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(uiPort), handle());
    return 0;
}

int CNetMediaDEV::startPlayMediaFile(void* hWnd)
{
    if (TRPlayer_StartPlay(static_cast<unsigned>(m_lPlayerPort), hWnd) != 1) {
        giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
        TLOG(4, "Start play media file fialed, retcode : %d, TRPlayer port : %d, playHandle : %p", giLastErrorDEV,
             static_cast<int>(m_lPlayerPort), handle());
        return convertTRPlayerErr(giLastErrorDEV);
    }
    TLOG(4, "Start play media file succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(m_lPlayerPort),
         handle());
    return 0;
}

int CNetMediaDEV::getFileTotalTime(int& iTotal)
{
    unsigned uiSeconds = 0;
    const int iResult = playerResult(TRPlayer_GetFileTime(static_cast<unsigned>(m_lPlayerPort), &uiSeconds),
                                     "Get file total file time");
    if (iResult == 0)
        iTotal = static_cast<int>(uiSeconds);
    return iResult;
}

int CNetMediaDEV::stopPlayMediaFile()
{
    if (m_enPlayMode == MEDIA_PLAY_NONE)
        return 0;
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    int iResult = 0;
    if (TRPlayer_CloseMediaFile(uiPort) != 1) {
        giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
        TLOG(4, "Stop play media file fialed, retcode : %d, TRPlayer port : %d, playHandle : %p", giLastErrorDEV,
             static_cast<int>(uiPort), handle());
        iResult = convertTRPlayerErr(giLastErrorDEV);
    }
    TRPlayer_FreePort(uiPort);
    m_enPlayMode = MEDIA_PLAY_NONE;
    if (iResult == 0)
        TLOG(4, "Stop play media file succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(uiPort),
             handle());
    return iResult;
}

} // namespace ns_OstrelDEV
