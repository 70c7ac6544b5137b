#include <string>

#include "api/frame.h"
#include "api/live.h"
#include "base/bp_log.h"
#include "base/call_deadline.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "media/NetMedia.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"
#include "tavrin/voice.h"

using namespace ns_OstrelDEV;

namespace {

enum VoiceMode { kBroadcast = 1, kInput = 2, kTalk = 3 };

struct VoiceRequest {
    const char* pszUrlFail; // up to the code, for the failed address
    const char* pszOpenFail;
    int iVoiceMode;
    unsigned uiPlayMode;
};

/**
 * The start of a voice session: the channel's live address with the login's credentials, a session opened for
 * voice and then put in the map; null with the last error stored on failure. The address's exchanges and the
 * session's start share one bound.
 */
void* startVoice(const char* pszName, void* lpUserID, int iChannel, const VoiceRequest& stRequest,
                 TAVRIN_DECODE_AUDIO_CALLBACK pfnDecodeAudioCB, void* pUserData) noexcept
{
    const Frame frame(pszName);
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        const CCallDeadline oDeadline = CCallDeadline::ofStreamOpen();
        void* pvHandle = nullptr;
        OpResult result(0);
        withDevice(
            frame, {ARG(lpUserID)},
            [&](CSingleObjectDEV& registry, CVavUzeice& device) -> OpResult {
                std::string strUrl;
                const int iUrl = device.getStreamUrl(iChannel, 0, strUrl);
                if (iUrl != 0) {
                    TLOG(4, "%s%d, userID : %p, chl : %d", stRequest.pszUrlFail, iUrl, lpUserID, iChannel);
                    setLastError(iUrl);
                    return OpResult::logged(iUrl);
                }
                const int iNetWorkMode = device.getNetWorkMode();
                if (iNetWorkMode >= 2 && iNetWorkMode <= 4)
                    strUrl = CCommonFuncDEV::ReplaceUrl(strUrl, device.getAddr(), device.getAddrType(),
                                                        device.getRtspPort());
                device.addStreamCredentials(strUrl);

                auto* pMedia = new CNetMediaDEV;
                if (stRequest.iVoiceMode != kBroadcast) {
                    pMedia->setDeviceHandle(lpUserID);
                    pMedia->setChannelID(iChannel);
                    pMedia->setPlayMode(stRequest.uiPlayMode);
                }
                if (stRequest.iVoiceMode == kTalk)
                    TLOG(4, "Start voice communication, userID : %p, chl : %d", lpUserID, iChannel);
                else if (stRequest.iVoiceMode == kInput)
                    TLOG(4, "Start Input Voice Srv, UserID :%p, IP : %s channel ID: %d", lpUserID,
                         device.getAddr().c_str(), iChannel);
                const int iOpened = pMedia->openUrlForVoiceCom(strUrl, stRequest.iVoiceMode);
                if (iOpened != 0) {
                    TLOG(4, "%s%d", stRequest.pszOpenFail, iOpened);
                    CSingleObjectDEV::releaseMediaRef(pMedia);
                    setLastError(iOpened);
                    return OpResult::logged(iOpened);
                }
                if (stRequest.iVoiceMode == kTalk) {
                    pMedia->setPlayDecodeAudioCB(pfnDecodeAudioCB, 1, pUserData);
                } else if (stRequest.iVoiceMode == kBroadcast) {
                    pMedia->setDeviceHandle(lpUserID);
                    pMedia->setChannelID(iChannel);
                }
                void* pvPlay = registerOpenMedia(registry, pMedia, lpUserID, pszName);
                if (!pvPlay)
                    return OpResult::logged(TAVRIN_E_USER_NOT_ONLINE);
                switch (stRequest.iVoiceMode) {
                case kTalk:
                    TLOG(4, "Start voice communication succeed, userID : %p, chl : %d, play handle : %p", lpUserID,
                         iChannel, pvPlay);
                    break;
                case kInput:
                    TLOG(4, "Start Input Voice Srv succeed, UserID :%p, IP : %s chl : %d, play handle : %p", lpUserID,
                         device.getAddr().c_str(), iChannel, pvPlay);
                    break;
                default:
                    TLOG(4,
                         "Start voice broadcast succeed, UserID :%p, IP : %s chl : %d, rtsp port : %d, play handle "
                         ": %p",
                         lpUserID, device.getAddr().c_str(), iChannel, device.getRtspPort(), pvPlay);
                    break;
                }
                pvHandle = pvPlay;
                return OpResult(0);
            },
            result);
        return pvHandle;
    });
}

// Every voice stop closes the session by what it has open, whatever kind of play handle it was given.
std::int32_t stopVoice(const Frame& frame, void* lpPlayHandle, const char* pszSucceed) noexcept
{
    return stopCall(frame, {ARG(lpPlayHandle)}, [&](CSingleObjectDEV&, CNetMediaDEV& media) {
        media.closeMediaServe();
        TLOG(4, "%s%p", pszSucceed, lpPlayHandle);
        return TAVRIN_TRUE;
    });
}

} // namespace

void* TAVRIN_StartVoiceCom(void* lpUserID, int32_t dwChannelID, TAVRIN_DECODE_AUDIO_CALLBACK pfnDecodeAudioCB,
                           void* pUserData)
{
    return startVoice(__func__, lpUserID, dwChannelID,
                      {"TAVRIN_StartVoiceCom. Get video communicate url fail, retcode :",
                       "TAVRIN_StartVoiceCom. Open url fail, retcode : ", kTalk, MEDIA_PLAY_VOICE},
                      pfnDecodeAudioCB, pUserData);
}

int32_t TAVRIN_StopVoiceCom(void* lpPlayHandle)
{
    return stopVoice(__func__, lpPlayHandle, "Stop voice communication succeed, play handle : ");
}

void* TAVRIN_StartInputVoiceSrv(void* lpUserID, int32_t dwChannelID)
{
    return startVoice(__func__, lpUserID, dwChannelID,
                      {"TAVRIN_StartInputVoiceSrv. Get stream url fail,retcode:",
                       "TAVRIN_StartInputVoiceSrv. Open url fail, retcode : ", kInput, MEDIA_PLAY_VOICE_INPUT},
                      nullptr, nullptr);
}

int32_t TAVRIN_StopInputVoiceSrv(void* lpPlayHandle)
{
    return stopVoice(Frame(__func__).notFoundLine("Not find the play handle : "), lpPlayHandle,
                     "Stop input voice server succeed, play handle :");
}

void* TAVRIN_StartVoiceBroadcast(void* lpUserID, int32_t dwChannelID)
{
    return startVoice(__func__, lpUserID, dwChannelID,
                      {"TAVRIN_StartVoiceBroadcast. Get stream url fail, retcode : ",
                       "TAVRIN_StartVoiceBroadcast. Open url fail, retcode : ", kBroadcast, MEDIA_PLAY_VOICE},
                      nullptr, nullptr);
}

int32_t TAVRIN_StopVoiceBroadcast(void* lpPlayHandle)
{
    return stopVoice(__func__, lpPlayHandle, "Stop voice broadcast succeed, play handle :");
}

int32_t TAVRIN_InputVoiceData(void* lpPlayHandle, const void* lpDataBuf, int32_t dwDataLen,
                              const tagTAVRINAudioSampleParamType* pstParam)
{
    const auto check = [&]() -> int {
        if (dwDataLen >= 0)
            return 0;
        TLOG(4, "TAVRIN_InputVoiceData. Invalid param, dwDataLen : %d", dwDataLen);
        return TAVRIN_E_INVALID_PARAM;
    };
    const auto failLine = [&](int iCode) {
        TLOG(4, "Input voice data fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    return mediaCall(Frame(__func__).check(check).failLine(failLine), {ARG(lpPlayHandle), ARG(lpDataBuf)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.inputVoiceData(lpDataBuf, dwDataLen, pstParam); });
}

int32_t TAVRIN_SetParseVoiceDataCB(void* lpPlayHandle, TAVRIN_VOICE_DATA_CALLBACK pfnCB, int32_t dwFlag,
                                   void* pUserData)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Set parer voice data CallBack fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.setParseVoiceDataCB(pfnCB, dwFlag, pUserData); });
}

int32_t TAVRIN_OpenMic(void* lpPlayHandle)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Open Mic fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.openMic(); });
}

int32_t TAVRIN_CloseMic(void* lpPlayHandle)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Close Mic fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.closeMic(); });
}

int32_t TAVRIN_MicVolumeControl(void* lpPlayHandle, int32_t dwVolume)
{
    const auto check = [&]() -> int {
        if (dwVolume >= 0 && dwVolume <= 255)
            return 0;
        TLOG(4, "Invalid param, dwVolume( %d ~ %d) : %d", 0, 255, dwVolume);
        return TAVRIN_E_INVALID_PARAM;
    };
    const auto failLine = [&](int iCode) {
        TLOG(4, "Set mic volume fail, retcode : %d, play handle : %p, volume : %d", iCode, lpPlayHandle, dwVolume);
    };
    return mediaCall(Frame(__func__).check(check).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.setMicVolume(dwVolume); });
}

int32_t TAVRIN_GetMicVolume(void* lpPlayHandle, int32_t* pdwVolume)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Get mic volume fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle), ARG(pdwVolume)}, nullptr,
                     [&](CNetMediaDEV& media) {
                         int iVolume = 0;
                         const int iResult = media.getMicVolume(iVolume);
                         if (iResult == 0)
                             *pdwVolume = iVolume;
                         return iResult;
                     });
}

int32_t TAVRIN_GetMuteStatus(void* lpPlayHandle, int32_t* pbMute)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Get mute status fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    return mediaCall(Frame(__func__).failLine(failLine),
                     {ARG(lpPlayHandle), ARG_LINE(pbMute, "TAVRIN_GetMuteStatus Invalid param, pbMute : ")}, nullptr,
                     [&](CNetMediaDEV& media) {
                         int iMute = 0;
                         const int iResult = media.getMuteStatus(iMute);
                         if (iResult == 0)
                             *pbMute = iMute;
                         return iResult;
                     });
}

int32_t TAVRIN_SetMuteStatus(void* lpPlayHandle, int32_t bMute)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Set mute status fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.setMuteStatus(bMute); });
}
