// The decoding states of the panes: of all panes at once, and of one.
#include "base/bp_log.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kDecodeInfos[] = "/HYLA/V1.0/System/Displayer/DecodeInfos";

// The members before "Resolution", and those after it but the drop rate, which is a float.
const HylaField<tagTAVRINXWDecodeInfo> kHeadFields[] = {
    field<&tagTAVRINXWDecodeInfo::udwTVWallID>("TVWallID"),
    field<&tagTAVRINXWDecodeInfo::udwWindowID>("WindowID"),
    field<&tagTAVRINXWDecodeInfo::udwWindowIndex>("WindowIndex"),
    field<&tagTAVRINXWDecodeInfo::udwSplitIndex>("SplitIndex"),
    field<&tagTAVRINXWDecodeInfo::udwChannelCode>("ChannelCode"),
    field<&tagTAVRINXWDecodeInfo::udwStreamStatus>("StreamStatus"),
    field<&tagTAVRINXWDecodeInfo::szCameraCode>("CameraCode"),
    field<&tagTAVRINXWDecodeInfo::szCameraIP>("CameraIP"),
    field<&tagTAVRINXWDecodeInfo::szSourceAddress>("SourceAddress"),
    field<&tagTAVRINXWDecodeInfo::udwSourcePort>("SourcePort"),
    field<&tagTAVRINXWDecodeInfo::szDestAddress>("DestAddress"),
    field<&tagTAVRINXWDecodeInfo::udwDestPort>("DestPort"),
    field<&tagTAVRINXWDecodeInfo::szTransport>("Transport"),
};
const HylaField<tagTAVRINXWDecodeInfo> kStreamFields[] = {
    field<&tagTAVRINXWDecodeInfo::udwFrameRate>("FrameRate"),
    field<&tagTAVRINXWDecodeInfo::szVideoEncodeType>("VideoEncodeType"),
    field<&tagTAVRINXWDecodeInfo::szAudioEncodeType>("AudioEncodeType"),
    field<&tagTAVRINXWDecodeInfo::szFormatType>("FormatType"),
};
const HylaField<tagTAVRINXWDecodeInfo> kPacketFields[] = {
    field<&tagTAVRINXWDecodeInfo::udwPacketDropCnt>("PacketDropCnt"),
    field<&tagTAVRINXWDecodeInfo::udwTotalPacketNum>("TotalPacketNum"),
};

} // namespace

int CHYLAPlus::praseXWDecodeInfo(const cJSON* pJsDecodeInfo, tagTAVRINXWDecodeInfo& stDecodeInfo)
{
    if (!pJsDecodeInfo) {
        TLOG(4, "praseXWDecodeInfo fail, pJsDecodeInfo Or pstDecodeInfo is NULL");
        return 40;
    }
    readFields(pJsDecodeInfo, stDecodeInfo, kHeadFields);
    const cJSON* pResolution = cJSON_GetObjectItemCaseSensitive(pJsDecodeInfo, "Resolution");
    if (!cJSON_IsObject(pResolution)) {
        TLOG(4, "praseXWDecodeInfo fail, Resolution is NULL");
        return 40;
    }
    readFields(pResolution, stDecodeInfo.stResolution, kXWResolutionFields);
    readFields(pJsDecodeInfo, stDecodeInfo, kStreamFields);
    CJsonFunc::GetFloat(pJsDecodeInfo, "PacketDropRate", stDecodeInfo.fPacketDropRate);
    readFields(pJsDecodeInfo, stDecodeInfo, kPacketFields);
    return 0;
}

int CHYLAPlus::findXWDecodeInfoList(std::uint32_t& udwNum, CXWDecodeInfoList& oList)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, kDecodeInfos, nullptr,
                                   "Http findXWDecodeInfoList fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    // The count starts at 0, so that a reply without "Num" reads nothing; and it never claims more states than
    // the list holds.
    udwNum = 0;
    std::uint32_t udwAnnounced = 0;
    CJsonFunc::GetUINT32(oReply.data(), "Num", udwAnnounced);
    if (udwAnnounced == 0)
        return oReply.fail(41, "Decode Info Num:0, url : %s, response : %s");
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "DecodeInfoList", pArray) < 0)
        return oReply.fail(40, "Decode Info is NULL, url : %s, response : %s");
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && udwNum < udwAnnounced; pItem = pItem->next) {
        if (const int iResult = praseXWDecodeInfo(pItem, oList.add())) {
            oList.records().pop_back(); // the states before it stay
            TLOG(4, "praseXWDecodeInfo fail, retcode : %d", iResult);
            return iResult;
        }
        ++udwNum;
    }
    return 0;
}

int CHYLAPlus::getXWDecodeInfo(tagTAVRINXWDecodeInfo& stDecodeInfo)
{
    const tagTAVRINXWDisplayerID stPane = {stDecodeInfo.udwTVWallID, stDecodeInfo.udwWindowID,
                                           stDecodeInfo.udwSplitIndex};
    const Reply oReply = xwRequest(HttpRequest::Method::Get, xwPanePath(stPane, "DecodeInfo"), nullptr,
                                   "getXWDecodeInfo fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    if (const int iResult = praseXWDecodeInfo(oReply.data(), stDecodeInfo)) {
        TLOG(4, "praseXWDecodeInfo fail, retcode : %d", iResult);
        return iResult;
    }
    return 0;
}

} // namespace ns_OstrelDEV
