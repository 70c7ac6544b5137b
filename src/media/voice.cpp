// Voice sessions: the device's live audio into a player port, and the player's voice service sending to the
// device's back channel of the same stream session.

#include "base/bp_log.h"
#include "media/NetMedia.h"
#include "media/routes.h"
#include "platform/media/zemp_rm.h"
#include "platform/player/trplayer.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kPacketBuffer = 2000;
constexpr int kVoiceStreamType = 10; // audio only, with the voice back channel

int storePlayerError()
{
    giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
    return giLastErrorDEV;
}

// Allocates a player port for the device's audio, which comes in as packets of the media module like a live view
// over TCP, and opens its input. 0, or the converted error with the port freed; `lPlayerPort` takes the port as soon
// as it is allocated.
int openVoiceInput(void* lpDevHandle, int iChannel, std::atomic<long>& lPlayerPort, unsigned& uiPort)
{
    if (TRPlayer_AllocPort(&uiPort) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "TRPlayer Alloc port fail, retcode : %d, deviceHandle : %p, chl : %d", iCode, lpDevHandle, iChannel);
        return convertTRPlayerErr(iCode);
    }
    lPlayerPort = uiPort;
    const int iPort = static_cast<int>(uiPort);
    TLOG(4, "TRPlayer Alloc port succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d", lpDevHandle, iChannel,
         iPort);
    if (TRPlayer_SetPacketBuffer(uiPort, kPacketBuffer, 0) != 1 || TRPlayer_OpenInputStream(uiPort, 0, 0, 0) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "TRPlayer set packet buffer fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iCode,
             lpDevHandle, iChannel, iPort);
        TRPlayer_FreePort(uiPort);
        return convertTRPlayerErr(iCode);
    }
    TLOG(4, "TRPlayer set packet buffer succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d", lpDevHandle,
         iChannel, iPort);
    return 0;
}

} // namespace

int CNetMediaDEV::openUrlForVoiceCom(const std::string& strUrl, int iVoiceMode)
{
    unsigned uiPort = 0;
    const int iOpened = openVoiceInput(m_lpDevHandle, m_dwChannelID, m_lPlayerPort, uiPort);
    if (iOpened != 0)
        return iOpened;
    const int iPort = static_cast<int>(uiPort);
    m_bInputStream = 1;

    const unsigned short usLocalPort = getFreeNetPort();
    m_enSessionMode = OSTREL_STREAM_RM;
    const int iStart = ZEMP_RM_StartStreamEx2(strUrl.c_str(), kVoiceStreamType, "", usLocalPort, 1, 0, 1.0, 0, 0,
                                              nullptr, 1, &m_ulSessionID, m_szSessionBuf);
    if (iStart != 0) {
        TLOG(4, "RM start Stream fail, retcode : %d, deviceHandle : %p, chl : %d, TRPlayer port : %d", iStart,
             m_lpDevHandle, m_dwChannelID, iPort);
        TRPlayer_CloseInputStream(uiPort);
        TRPlayer_FreePort(uiPort);
        return convertRmErr(iStart);
    }
    addMediaRoute(m_ulSessionID, {uiPort, m_lpDevHandle, m_dwChannelID, MEDIA_PLAY_VOICE, handle()});
    // Each failure below undoes the stream and the port.
    const auto undo = [&](bool bVoiceService) {
        stopStreamSession();
        if (bVoiceService)
            TRPlayer_CloseVoiceSvc(uiPort);
        TRPlayer_CloseInputStream(uiPort);
        TRPlayer_FreePort(uiPort);
    };
    if (setPayloadType() != 0) {
        TLOG(4, "openUrlForVoiceCom, Set payload type fail");
        undo(false);
        return -1;
    }
    if (setAudioInfo() != 0) {
        TLOG(4, "openUrlForVoiceCom, Set audio info fail");
        undo(false);
        return -1;
    }
    TLOG(2, "RM start stream succeed, deviceHandle : %p, chl : %d, TRPlayer port : %d, RM sessionID : %lu",
         m_lpDevHandle, m_dwChannelID, iPort, m_ulSessionID);
    long long llSocket = 0;
    const int iSocket = ZEMP_RM_GetSendSocket(m_ulSessionID, &llSocket);
    if (iSocket != 0) {
        TLOG(4, "RM Get Send Socket fail, retcode : %d, RM sessionID : %lu, TRPlayer port : %d", iSocket, m_ulSessionID,
             iPort);
        undo(false);
        return convertRmErr(iSocket);
    }
    TLOG(2, "RM get Send Socket succeed, TRPlayer port : %d, RM sessionID : %lu", iPort, m_ulSessionID);
    if (TRPlayer_SetVoiceEncodeType(uiPort, 0, 0, 1) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "Set voice encode type fail, retcode : %d, RM sessionID : %lu, TRPlayer port : %d", iCode,
             m_ulSessionID, iPort);
        undo(false);
        return convertTRPlayerErr(iCode);
    }
    TLOG(2, "Set voice encode type succeed, TRPlayer port : %d, RM sessionID : %lu", iPort, m_ulSessionID);
    // The handle of the back channel is the session's number, which fits 32 bits; it names no descriptor.
    if (TRPlayer_OpenVoiceSvc(uiPort, iVoiceMode, static_cast<int>(llSocket), 0, usLocalPort, "", 0, 1) != 1) {
        const int iCode = storePlayerError();
        TLOG(4, "Open Voice Service fail, retcode : %d, RM sessionID : %lu, TRPlayer port : %d", iCode, m_ulSessionID,
             iPort);
        undo(false);
        return convertTRPlayerErr(iCode);
    }
    if (iVoiceMode >= 2 && iVoiceMode <= 4 && openSound() != 0) {
        const int iCode = giLastErrorDEV;
        TLOG(4, "play sound failed, retcode : %d", iCode);
        undo(true);
        return convertTRPlayerErr(iCode);
    }
    TLOG(2, "Open Voice Service succeed, TRPlayer port : %d, RM sessionID : %lu", iPort, m_ulSessionID);
    m_enPlayMode = MEDIA_PLAY_VOICE;
    return 0;
}

int CNetMediaDEV::closeUrlForVoiceCom()
{
    if (m_enPlayMode == MEDIA_PLAY_NONE)
        return 0;
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    TLOG(4, "Close Url for voice communication succeed, TRPlayer port : %d, RM session ID : %lu, playHandle : %p",
         static_cast<int>(uiPort), m_ulSessionID, handle());
    // A broadcast never opened sound: its refusal is only logged.
    closeSound();
    // The stream goes first, so that nothing more is handed to the voice service or the port.
    stopStreamSession();
    TRPlayer_CloseVoiceSvc(uiPort);
    TRPlayer_CloseInputStream(uiPort);
    TRPlayer_FreePort(uiPort);
    m_enPlayMode = MEDIA_PLAY_NONE;
    return 0;
}

int CNetMediaDEV::inputVoiceData(const void* pData, int iLength, const tagTAVRINAudioSampleParamType* pstParam)
{
    tagPlayerSampleParam stParam = {};
    if (pstParam) {
        stParam.iSampleRate = pstParam->dwValue1;
        stParam.iChannels = pstParam->dwValue2;
        stParam.iBitsPerSample = pstParam->dwValue3;
    }
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iResult = playerResult(TRPlayer_VoiceInputData(uiPort, pData, iLength, &stParam), "Input voice data");
    if (iResult == 0)
        TLOG(4, "Input voice data succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(uiPort), handle());
    return iResult;
}

int CNetMediaDEV::openMic()
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iResult = playerResult(TRPlayer_SetMicQuietStatus(uiPort, 0), "Open mic");
    if (iResult != 0)
        return iResult;
    return playerResult(TRPlayer_SetMicVolume(uiPort, 255), "Set mic Volume");
}

int CNetMediaDEV::closeMic()
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iResult = playerResult(TRPlayer_SetMicQuietStatus(uiPort, 1), "Close mic");
    if (iResult == 0)
        TLOG(4, "Close mic succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(uiPort), handle());
    return iResult;
}

int CNetMediaDEV::setMicVolume(int iVolume)
{
    return playerResult(TRPlayer_SetMicVolume(static_cast<unsigned>(m_lPlayerPort), iVolume), "Set Mic volume");
}

int CNetMediaDEV::getMicVolume(int& iVolume)
{
    return playerResult(TRPlayer_GetMicVolume(static_cast<unsigned>(m_lPlayerPort), &iVolume), "Get mic volume");
}

int CNetMediaDEV::setMuteStatus(int iMute)
{
    return playerResult(TRPlayer_SetSoundQuietStatus(static_cast<unsigned>(m_lPlayerPort), iMute),
                        "Set sound quiet status");
}

int CNetMediaDEV::getMuteStatus(int& iMute)
{
    return playerResult(TRPlayer_GetSoundQuietStatus(static_cast<unsigned>(m_lPlayerPort), &iMute),
                        "Get sound quiet status");
}

} // namespace ns_OstrelDEV
