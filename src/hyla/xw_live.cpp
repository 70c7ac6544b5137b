// Live play in a pane of the video wall: the start hands the decoder a video source to pull, the stops end it.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kStartFail[] = "Http Start RealPlay fail,url : %s";
constexpr std::size_t kMaxPullUrl = 511; // the longest rewritten address that the decoder takes

/** The text of a record's field; false when the field holds no terminator, so that nothing cut is sent. */
template <std::size_t N>
bool fieldText(const char (&szField)[N], std::string& strText)
{
    const std::size_t uiLength = strnlen(szField, N);
    if (uiLength == N)
        return false;
    strText.assign(szField, uiLength);
    return true;
}

} // namespace

int CHYLAPlus::readXWSourcePort(const std::string& strUrl, int& iPort)
{
    const std::size_t uiColon = strUrl.rfind(':');
    if (uiColon == std::string::npos) {
        if (!strUrl.empty()) {
            TLOG(4, "startXWRealPlay: szRealplayURL%s", strUrl.c_str());
            return 5;
        }
        iPort = 0;
        return 0;
    }
    // As atoi reads it, with a number beyond the range of int held at its end.
    const long lPort = std::strtol(strUrl.c_str() + uiColon + 1, nullptr, 10);
    iPort = static_cast<int>(std::clamp<long>(lPort, INT_MIN, INT_MAX));
    return 0;
}

int CHYLAPlus::startXWRealPlay(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                               std::uint32_t& udwTaskNo)
{
    std::string strUrl;
    std::string strUserName;
    std::string strPassword;
    if (!fieldText(stSource.szURL, strUrl) || !fieldText(stSource.szLoginName, strUserName) ||
        !fieldText(stSource.szPassword, strPassword)) {
        TLOG(4, "startXWRealPlay. Invalid param, a text of the video source has no end");
        return 5;
    }
    if (stSource.udwTCPMode == 1) {
        // The pane pulls the stream from this host, at the port that the source's address names.
        int iPort = 0;
        if (const int iRet = readXWSourcePort(strUrl, iPort))
            return iRet;
        std::string strHost = loginInfo().m_strLocalIP;
        if (strHost.find(':') != std::string::npos)
            strHost = "[" + strHost + "]";
        strUrl = (stSource.udwTransMode == 0 ? "tcp://" : "udp://") + strHost + ":" + std::to_string(iPort) + "/";
        if (strUrl.size() > kMaxPullUrl) {
            TLOG(4, "startXWRealPlay. Invalid param, pull address length : %zu", strUrl.size());
            return 5;
        }
    }

    JsonBody oBody;
    cJSON* pSource = oBody.object(oBody.root(), "VideoSource");
    oBody.number(pSource, "VideoInID", stSource.udwVideoInChannelID);
    oBody.number(pSource, "StreamID", stSource.udwStreamID);
    oBody.string(pSource, "URL", strUrl.c_str());
    if (!oBody.ok()) {
        TLOG(5, "malloc memory failed");
        return 7;
    }
    if (const int iRet = addCredentials(pSource, strUserName, strPassword, stSource.bLoginEnable == 1))
        return iRet;
    // The key leads the source object; it was put beside the PIN so that both come from one key.
    cJSON* pKey = cJSON_DetachItemFromObjectCaseSensitive(pSource, "RSAPublicKey");
    if (!pKey || !cJSON_InsertItemInArray(pSource, 0, pKey)) {
        cJSON_Delete(pKey);
        TLOG(5, "malloc memory failed");
        return 7;
    }
    oBody.number(pSource, "TransMode", stSource.udwTransMode);
    oBody.number(pSource, "TCPMode", stSource.udwTCPMode);
    oBody.number(pSource, "IsMulticast", stSource.bIsMulticast);
    oBody.number(pSource, "Type", stSource.udwType);
    if (!oBody.ok()) {
        TLOG(5, "malloc memory failed");
        return 7;
    }

    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = xwPanePath(stPane, "StartLive");
    stCall.eBody = HylaBody::Formatted;
    stCall.pszFirstFail = kStartFail;
    const Reply oReply = requestWithKey(stCall, oBody.root(), pSource, strUserName, strPassword);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "TaskNo", udwTaskNo);
    return 0;
}

int CHYLAPlus::stopXWRealPlay(const tagTAVRINXWDisplayerID& stPane, std::uint32_t udwTaskNo)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "TaskNo", udwTaskNo);
    return xwRequest(HttpRequest::Method::Put, xwPanePath(stPane, "StopLive"), &oBody,
                     "Http Stop RealPlay Cfg fail,url : %s")
        .code();
}

int CHYLAPlus::stopXWRealPlayWithoutTaskNo(const tagTAVRINXWDisplayerID& stPane)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = xwPanePath(stPane, "StopLiveForInter");
    stCall.eBody = HylaBody::Raw;
    stCall.strRaw = " ";
    stCall.pszFirstFail = "Http Stop RealPlay WithoutTaskNo fail,url : %s";
    return request(stCall).code();
}

} // namespace ns_OstrelDEV
