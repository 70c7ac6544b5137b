// The device's network: how its bandwidth is shared.
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

int CHYLAPlus::getNetWorkBandWidth(tagstTAVRINBandWithInfo* pstInfo)
{
    if (!pstInfo)
        return 5;
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Network/BandWidth";
    stCall.pszFirstFail = "Http Get Network Bandwidth info fail, retcode: %d, url : %s";
    stCall.pszEnvelopeFail = "Parse Responce fail. retcode: %d";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();

    // Each part is written as soon as it is read: a later missing part leaves the earlier ones written.
    const cJSON* pLive = cJSON_GetObjectItem(oReply.data(), "Live");
    if (!cJSON_IsObject(pLive))
        return oReply.fail(40, "Live Data is NULL, url : %s, response : %s");
    CJsonFunc::GetUINT32(pLive, "Input", pstInfo->udwLiveInput);
    CJsonFunc::GetUINT32(pLive, "Output", pstInfo->udwLiveOutput);
    const cJSON* pReplay = cJSON_GetObjectItem(oReply.data(), "ReplayAndDownload");
    if (!cJSON_IsObject(pReplay))
        return oReply.fail(40, "ReplayAndDownload Data is NULL, retcode: %d, url : %s, response : %s");
    CJsonFunc::GetUINT32(pReplay, "Input", pstInfo->udwReplayInput);
    CJsonFunc::GetUINT32(pReplay, "Output", pstInfo->udwReplayOutput);
    const cJSON* pFree = cJSON_GetObjectItem(oReply.data(), "Free");
    if (!cJSON_IsObject(pFree))
        return oReply.fail(40, "Free Data is NULL, retcode: %d, url : %s, response : %s");
    CJsonFunc::GetUINT32(pFree, "Input", pstInfo->udwFreeInput);
    CJsonFunc::GetUINT32(pFree, "Output", pstInfo->udwFreeOutput);
    const cJSON* pStreams = cJSON_GetObjectItem(oReply.data(), "StreamNum");
    if (cJSON_IsObject(pStreams)) {
        CJsonFunc::GetINT32(pStreams, "Current", pstInfo->iCurrentStreamNum);
        CJsonFunc::GetINT32(pStreams, "Total", pstInfo->iTotalStreamNum);
    }
    pstInfo->udwTotalInput = pstInfo->udwLiveInput + pstInfo->udwReplayInput + pstInfo->udwFreeInput;
    pstInfo->udwTotalOutput = pstInfo->udwLiveOutput + pstInfo->udwReplayOutput + pstInfo->udwFreeOutput;
    return 0;
}

} // namespace ns_OstrelDEV
