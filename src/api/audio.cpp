// A channel's audio capabilities and the audio decoding of its streams.

#include "tavrin/audio.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetChnAudioCap(void* lpUserID, int32_t dwChannelID, tagTAVRINAudioCapInfo* pbSupportAudio)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pbSupportAudio)},
                      "Get channel audio capabilities",
                      [&](CVavUzeice& device) { return device.getChnAudioCap(dwChannelID, *pbSupportAudio); });
}

int32_t TAVRIN_GetChnAudioDecodeStatus(void* lpUserID, int32_t dwChannelID,
                                       tagTAVRINAudioDecodeStatusList* pstAudioDecStatusList)
{
    return deviceCall(
        Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstAudioDecStatusList)},
        "Get channel audio decode status",
        [&](CVavUzeice& device) { return device.getChnAudioDecodeStatus(dwChannelID, *pstAudioDecStatusList); });
}

int32_t TAVRIN_SetChnAudioDecodeStatus(void* lpUserID, int32_t dwChannelID,
                                       tagTAVRINAudioDecodeStatusList* pstAudioDecStatusList)
{
    return deviceCall(
        Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstAudioDecStatusList)},
        "Set channel audio decode status",
        [&](CVavUzeice& device) { return device.setChnAudioDecodeStatus(dwChannelID, *pstAudioDecStatusList); });
}
