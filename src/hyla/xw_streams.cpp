// The streams that the panes of a TV wall decode: which task, from which source, to which pane and how.
#include <string>

#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

const HylaField<tagTAVRINXWSteamInfo> kStreamFields[] = {
    field<&tagTAVRINXWSteamInfo::udwTaskNo>("TaskNo"),
    field<&tagTAVRINXWSteamInfo::udwType>("Type"),
    field<&tagTAVRINXWSteamInfo::udwTransMode>("TransMode"),
    field<&tagTAVRINXWSteamInfo::bIsMulticast>("IsMulticast"),
    field<&tagTAVRINXWSteamInfo::udwFrameRate>("Frame"),
    field<&tagTAVRINXWSteamInfo::udwEncodeFormat>("EncodeFormat"),
    field<&tagTAVRINXWSteamInfo::bIsInvalidAfterReboot>("IsInvalidAfterReboot"),
};

const HylaField<tagTAVRINXWStreamSrc> kSrcFields[] = {
    field<&tagTAVRINXWStreamSrc::udwVideoInChannelID>("VideoInChannelID"),
    field<&tagTAVRINXWStreamSrc::udwStreamType>("StreamType"),
    field<&tagTAVRINXWStreamSrc::szIPAddress>("IPAddress"),
    field<&tagTAVRINXWStreamSrc::udwPort>("Port"),
};

const HylaField<tagTAVRINXWStreamDest> kDestFields[] = {
    field<&tagTAVRINXWStreamDest::udwWindowID>("WindowID"),
    field<&tagTAVRINXWStreamDest::udwPaneID>("PaneID"),
    field<&tagTAVRINXWStreamDest::szIPAddress>("IPAddress"),
    field<&tagTAVRINXWStreamDest::udwPort>("Port"),
};

const HylaField<tagTAVRINXWResolution> kResolutionFields[] = {
    field<&tagTAVRINXWResolution::udwWidth>("Width"),
    field<&tagTAVRINXWResolution::udwHeight>("Height"),
};

/** The object `pszKey` of the stream into `stPart`; -1 with `pszMissing` logged when it is missing. */
template <class Part, std::size_t N>
int readPart(const Reply& oReply, const cJSON* pStream, const char* pszKey, Part& stPart,
             const HylaField<Part> (&astFields)[N], const char* pszMissing)
{
    const cJSON* pPart = cJSON_GetObjectItemCaseSensitive(pStream, pszKey);
    if (!cJSON_IsObject(pPart))
        return oReply.fail(-1, pszMissing);
    readFields(pPart, stPart, astFields);
    return 0;
}

int readStream(const Reply& oReply, const cJSON* pStream, tagTAVRINXWSteamInfo& stStream)
{
    readFields(pStream, stStream, kStreamFields);
    if (const int iResult = readPart(oReply, pStream, "Src", stStream.stSrc, kSrcFields,
                                     "findXWStreamList fail, Src is NULL, url : %s, response : %s"))
        return iResult;
    if (const int iResult = readPart(oReply, pStream, "Dest", stStream.stDest, kDestFields,
                                     "findXWStreamList fail, Dest is NULL, url : %s, response : %s"))
        return iResult;
    return readPart(oReply, pStream, "Resolution", stStream.stResolution, kResolutionFields,
                    "findXWStreamList fail, Resolution is NULL, url : %s, response : %s");
}

} // namespace

int CHYLAPlus::findXWStreamList(std::uint32_t udwTVWallID, CStreamInfoList& oList)
{
    const Reply oReply =
        xwRequest(HttpRequest::Method::Get, xwWallPath(udwTVWallID, "Scenes/Windows/Panes/StreamInfos"), nullptr,
                  "Http Get Stream List fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    // The count only gates the list, and is read as an unsigned number: one sent as a text counts as none.
    std::uint32_t udwNum = 0;
    CJsonFunc::GetUINT32(oReply.data(), "Num", udwNum);
    if (udwNum == 0)
        return oReply.fail(41, "findXWStreamList fail, StreamInfos Num is 0, url : %s, response : %s");
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "StreamInfos", pArray) < 0)
        return oReply.fail(-1, "findXWStreamList fail, StreamInfos is NULL, url : %s, response : %s");
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem; pItem = pItem->next) {
        if (const int iResult = readStream(oReply, pItem, oList.add()))
            return iResult; // the find discards the list
    }
    return 0;
}

} // namespace ns_OstrelDEV
