// Playback of a recorded span in a pane of a TV wall: its start, its stop and the commands to it while it runs.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

template <std::size_t N>
std::string boundedText(const char (&szText)[N])
{
    return std::string(szText, strnlen(szText, N));
}

/** A 64-bit time as its exact decimal text: a JSON number made from a double would round it beyond 2^53. */
bool addTime(cJSON* pObject, const char* pszKey, std::int64_t llTime)
{
    char szText[24];
    std::snprintf(szText, sizeof(szText), "%" PRId64, llTime);
    return cJSON_AddRawToObject(pObject, pszKey, szText) != nullptr;
}

} // namespace

int CHYLAPlus::startXWPlayback(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWChannels& stChannels,
                               std::uint32_t& udwTaskNo)
{
    const std::string strUserName = boundedText(stChannels.szLoginName);
    const std::string strPassword = boundedText(stChannels.szPassword);
    JsonBody oBody;
    cJSON* pChannels = oBody.object(oBody.root(), "Channels");
    oBody.number(pChannels, "VideoInID", stChannels.udwVideoInID);
    oBody.string(pChannels, "URL", boundedText(stChannels.szURL).c_str());
    if (!oBody.ok()) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    // The credentials only when the source asks for a login; the key always, behind them.
    if (const int iResult = addCredentials(pChannels, strUserName, strPassword, stChannels.bLoginEnable == 1))
        return iResult;
    oBody.number(pChannels, "TransMode", stChannels.udwTransMode);
    oBody.number(pChannels, "IsMulticast", stChannels.bIsMulticast);
    if (!oBody.ok() || !addTime(pChannels, "Begin", stChannels.tBeginTime) ||
        !addTime(pChannels, "End", stChannels.tEndTime)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }

    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = xwPanePath(stPane, "StartPlayback");
    stCall.eBody = HylaBody::Formatted;
    stCall.pszFirstFail = "Http Start Playback fail,url : %s";
    const Reply oReply = requestWithKey(stCall, oBody.root(), pChannels, strUserName, strPassword);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "TaskNo", udwTaskNo);
    return 0;
}

int CHYLAPlus::stopXWPlayback(const tagTAVRINXWDisplayerID& stPane, std::uint32_t udwTaskNo)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "TaskNo", udwTaskNo);
    return xwRequest(HttpRequest::Method::Put, xwPanePath(stPane, "StopPlayback"), &oBody,
                     "Http Stop Playback fail,url : %s")
        .code();
}

int CHYLAPlus::controlXWPlayback(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWPlaybackParam& stParam)
{
    JsonBody oBody;
    cJSON* pChannels = oBody.object(oBody.root(), "Channels");
    oBody.number(pChannels, "TaskNo", stParam.udwTaskNo);
    oBody.number(pChannels, "ControlType", stParam.udwControlType);
    oBody.number(pChannels, "ControlParam", stParam.udwControlParam);
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = xwPanePath(stPane, "ControlPlayback");
    stCall.pszFirstFail = "Http Ctrl Playback fail,url : %s";
    // A refused command or login comes back in the envelope; an accepted one need not carry "Data".
    stCall.bDataOptional = true;
    return xwRequest(stCall, &oBody).code();
}

} // namespace ns_OstrelDEV
