// The stream data callbacks of a play handle: the player calls the trampolines with the session as its user data,
// and they hand the application its own records.

#include "base/bp_log.h"
#include "media/NetMedia.h"
#include "platform/player/trplayer.h"

namespace ns_OstrelDEV {

struct MediaTrampolines {
    static void PLAYER_DataSouceCB(unsigned int, const std::uint8_t* pData, unsigned int uiLength,
                                   unsigned int uiDataType, void* pUser, long long)
    {
        auto* pSession = static_cast<CNetMediaDEV*>(pUser);
        if (!pSession)
            return;
        const auto stPair = pSession->pair(pSession->m_stDataCB);
        if (stPair.pfn)
            stPair.pfn(pSession->handle(), pData, static_cast<int32_t>(uiLength), static_cast<int32_t>(uiDataType),
                       stPair.pUser);
    }

    static void PLAYER_ParseVideoDataCB(unsigned int, const tagPlayerParseVideoData* pstData, void* pUser, long long)
    {
        auto* pSession = static_cast<CNetMediaDEV*>(pUser);
        if (!pSession || !pstData)
            return;
        const auto stPair = pSession->pair(pSession->m_stParseVideoCB);
        if (!stPair.pfn)
            return;
        tagTAVRINParseVideoData stData = {};
        stData.pData = pstData->pData;
        stData.dwValue1 = pstData->uiLength;
        stData.dwValue2 = pstData->uiKeyFrame;
        stData.dwVideoEncodeFmt =
            static_cast<uint32_t>(CNetMediaDEV::convertVideoCode(static_cast<int>(pstData->uiEncodeType)));
        stData.dwValue3 = pstData->uiWidth;
        stData.dwValue4 = pstData->uiHeight;
        stData.llValue5 = pstData->llTimeMs;
        stPair.pfn(pSession->handle(), &stData, stPair.pUser);
    }

    static void PLAYER_DecodeVideoMediaDataCB(unsigned int, const tagPlayerPictureData* pstData, void* pUser, long long)
    {
        auto* pSession = static_cast<CNetMediaDEV*>(pUser);
        if (!pSession || !pstData)
            return;
        const auto stPair = pSession->pair(pSession->m_stDecodeVideoCB);
        if (!stPair.pfn)
            return;
        tagTAVRINPictureData stData = {};
        stData.pValue1 = pstData->apPlane[0];
        stData.pValue2 = pstData->apPlane[1];
        stData.pValue3 = pstData->apPlane[2];
        stData.pValue4 = pstData->apPlane[3];
        stData.dwValue1 = pstData->auiStride[0];
        stData.dwValue2 = pstData->auiStride[1];
        stData.dwValue3 = pstData->auiStride[2];
        stData.dwValue4 = pstData->auiStride[3];
        stData.dwValue5 = pstData->uiWidth;
        stData.dwValue6 = pstData->uiHeight;
        stData.llValue7 = pstData->llTimeMs;
        stPair.pfn(pSession->handle(), &stData, stPair.pUser);
    }

    static void PLAYER_ParseAudioMediaDataCB(unsigned int, const tagPlayerParseAudioData* pstData, void* pUser,
                                             long long)
    {
        auto* pSession = static_cast<CNetMediaDEV*>(pUser);
        if (!pSession || !pstData)
            return;
        const auto stPair = pSession->pair(pSession->m_stParseAudioCB);
        if (!stPair.pfn)
            return;
        tagTAVRINParseAudioData stData = {};
        stData.pData = pstData->pData;
        stData.dwValue1 = pstData->uiLength;
        stData.dwValue2 = pstData->uiCodec;
        stData.dwValue3 = pstData->uiSampleRate;
        stData.llValue4 = pstData->llTimeMs;
        stPair.pfn(pSession->handle(), &stData, stPair.pUser);
    }

    static void PLAYER_DecodeAudioMediaDataCB(unsigned int, const tagPlayerWaveData* pstData, void* pUser, long long)
    {
        auto* pSession = static_cast<CNetMediaDEV*>(pUser);
        if (!pSession || !pstData)
            return;
        const auto stPair = pSession->pair(pSession->m_stDecodeAudioCB);
        if (!stPair.pfn)
            return;
        tagTAVRINWaveData stData = {};
        stData.pData = pstData->pData;
        stData.dwValue1 = pstData->uiLength;
        stData.dwValue2 = pstData->uiSampleRate;
        stPair.pfn(pSession->handle(), &stData, stPair.pUser);
    }

    // The voice that the session sends: the application may change the samples before they are encoded.
    static void PLAYER_DecodeVoiceDataCB(unsigned int, const tagPlayerWaveData* pstData, void* pUser, long long llValue)
    {
        auto* pSession = static_cast<CNetMediaDEV*>(pUser);
        if (!pSession || !pstData)
            return;
        const auto stPair = pSession->pair(pSession->m_stParseVoiceCB);
        if (!stPair.pfn)
            return;
        tagTAVRINWaveData stData = {};
        stData.pData = pstData->pData;
        stData.dwValue1 = pstData->uiLength;
        stData.dwValue2 = pstData->uiSampleRate;
        stPair.pfn(pSession->handle(), &stData, stPair.pUser, static_cast<int32_t>(llValue));
    }

    static void PLAYER_DisplayDataCB(void*, void* pDraw, void* pUser, long long)
    {
        auto* pSession = static_cast<CNetMediaDEV*>(pUser);
        if (!pSession)
            return;
        const auto stPair = pSession->pair(pSession->m_stDisplayCB);
        if (stPair.pfn)
            stPair.pfn(pSession->handle(), pDraw, stPair.pUser);
    }
};

int CNetMediaDEV::convertVideoCode(int iPlayerCode)
{
    switch (iPlayerCode) {
    case 0:
    case 1:
    case 3:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return iPlayerCode;
    }
}

template <class Fn, class Register>
int CNetMediaDEV::setCallback(CallbackPair<Fn>& stPair, Fn pfn, void* pUser, const char* pszRegWords,
                              const char* pszWords, Register&& fnRegister)
{
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const char* pszHow = pfn ? "open" : "close";
    int iResult = 0;
    // A callback is in place before the player is told to call it: the player hands it what it kept of the stream's
    // start at once, on its own thread, and none of that may find the callback not yet there.
    CallbackPair<Fn> stBefore;
    if (pfn) {
        const std::lock_guard<std::mutex> guard(m_oCallbackMutex);
        stBefore = stPair;
        stPair.pfn = pfn;
        stPair.pUser = pUser;
    }
    if (fnRegister(uiPort, pfn != nullptr) == 1) {
        TLOG(4, "%s %s succeed, TRPlayer port : %d, playHandle : %p", pszRegWords, pszHow, static_cast<int>(uiPort),
             handle());
    } else {
        giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
        TLOG(4, "%s %s fail, retcode : %d, TRPlayer port : %d, playHandle : %p", pszRegWords, pszHow, giLastErrorDEV,
             static_cast<int>(uiPort), handle());
        iResult = convertTRPlayerErr(giLastErrorDEV);
    }
    if (iResult != 0) {
        if (pfn) {
            const std::lock_guard<std::mutex> guard(m_oCallbackMutex);
            stPair = stBefore;
        }
        TLOG(4, "%s fail, retcode : %d, playHandle : %p", pszWords, iResult, handle());
        return iResult;
    }
    if (!pfn) {
        const std::lock_guard<std::mutex> guard(m_oCallbackMutex);
        stPair.pfn = nullptr;
        stPair.pUser = nullptr;
    }
    TLOG(4, "%s succeed, playHandle : %p", pszWords, handle());
    return 0;
}

int CNetMediaDEV::setPlayDataCB(TAVRIN_PLAY_DATA_CALLBACK pfnCB, int iFlag, void* pUser)
{
    return setCallback(m_stDataCB, pfnCB, pUser, "setPlayDataCallBack", "Set play data call back",
                       [&](unsigned uiPort, bool bOn) {
                           return TRPlayer_SetSourceMediaDataCB(
                               uiPort, bOn ? MediaTrampolines::PLAYER_DataSouceCB : nullptr, iFlag, this);
                       });
}

int CNetMediaDEV::setPlayParseCB(TAVRIN_PARSE_VIDEO_CALLBACK pfnCB, int iFlag, void* pUser)
{
    return setCallback(m_stParseVideoCB, pfnCB, pUser, "setPlayParseCB", "Set play parse call back",
                       [&](unsigned uiPort, bool bOn) {
                           return TRPlayer_SetParseVideoDataCB(
                               uiPort, bOn ? MediaTrampolines::PLAYER_ParseVideoDataCB : nullptr, iFlag, this);
                       });
}

int CNetMediaDEV::setPlayDecodeVideoCB(TAVRIN_DECODE_VIDEO_CALLBACK pfnCB, int iFlag, void* pUser)
{
    return setCallback(m_stDecodeVideoCB, pfnCB, pUser, "setPlayDecodeVideoCB", "Set play decode video call back",
                       [&](unsigned uiPort, bool bOn) {
                           return TRPlayer_SetDecodeVideoMediaDataCB(
                               uiPort, bOn ? MediaTrampolines::PLAYER_DecodeVideoMediaDataCB : nullptr, iFlag, this);
                       });
}

int CNetMediaDEV::setPlayParseAudioCB(TAVRIN_PARSE_AUDIO_CALLBACK pfnCB, int iFlag, void* pUser)
{
    return setCallback(m_stParseAudioCB, pfnCB, pUser, "setPlayParseAudioCB", "Set play parse audio call back",
                       [&](unsigned uiPort, bool bOn) {
                           return TRPlayer_SetParseAudioDataCB(
                               uiPort, bOn ? MediaTrampolines::PLAYER_ParseAudioMediaDataCB : nullptr, iFlag, this);
                       });
}

int CNetMediaDEV::setPlayDecodeAudioCB(TAVRIN_DECODE_AUDIO_CALLBACK pfnCB, int iFlag, void* pUser)
{
    return setCallback(m_stDecodeAudioCB, pfnCB, pUser, "setPlayDecodeAudioCB", "Set play decode audio call back",
                       [&](unsigned uiPort, bool bOn) {
                           return TRPlayer_SetDecodeAudioMediaDataCB(
                               uiPort, bOn ? MediaTrampolines::PLAYER_DecodeAudioMediaDataCB : nullptr, iFlag, this);
                       });
}

int CNetMediaDEV::setDisplayCB(TAVRIN_DISPLAY_CALLBACK pfnCB, void* pUser)
{
    return setCallback(
        m_stDisplayCB, pfnCB, pUser, "SetDrawMediaDataCB", "Set display call back", [&](unsigned uiPort, bool bOn) {
            return TRPlayer_SetDrawMediaDataCB(uiPort, bOn ? MediaTrampolines::PLAYER_DisplayDataCB : nullptr, this);
        });
}

int CNetMediaDEV::setParseVoiceDataCB(TAVRIN_VOICE_DATA_CALLBACK pfnCB, int iFlag, void* pUser)
{
    return setCallback(m_stParseVoiceCB, pfnCB, pUser, "SetParseVoiceDataCB", "Set parse voice data call back",
                       [&](unsigned uiPort, bool bOn) {
                           return TRPlayer_SetParseVoiceDataCB(
                               uiPort, bOn ? MediaTrampolines::PLAYER_DecodeVoiceDataCB : nullptr, iFlag, this);
                       });
}

} // namespace ns_OstrelDEV
