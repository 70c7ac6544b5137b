// A channel's video: what its encoding can do, the settings of its streams and its video mode.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kPutFail[] = "HTTP PUT update device fail, retcode: %d, url : %s";
constexpr char kSetStreamsFail[] = "set Video Stream Info List fail, retcode: %d, url : %s";
constexpr char kCapabilityFail[] = "get Video Capability Info fail, retcode: %d, url : %s";
constexpr std::uint32_t kMaxStreams = 16;

std::string channelPath(const CHYLAPlus& oAdapter, int iChannel, const char* pszTail)
{
    return "/HYLA/V1.0/Channels/" + std::to_string(oAdapter.convIPCChannelID(iChannel)) + pszTail;
}

/**
 * A list of numbers: where the reply has it, `uiCount` becomes its length cut to `uiCap` and that many values are
 * stored; where it has not, the values stay and the count is 0.
 */
void readNumbers(const cJSON* pObject, const char* pszKey, std::uint32_t& uiCount, std::uint32_t* puiValues,
                 std::uint32_t uiCap)
{
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(pObject, pszKey, pArray) < 0) {
        uiCount = 0; // the count never claims entries that were not stored
        return;
    }
    std::uint32_t i = 0;
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && i < uiCap; pItem = pItem->next)
        puiValues[i++] = CJsonFunc::GetUIntFromJson(pItem);
    uiCount = i;
}

/** Calls `fnItem(index, item)` for the list's first items, at most `uiCap`; false when the reply has no list. */
template <class Fn>
bool forList(const cJSON* pObject, const char* pszKey, std::uint32_t uiCap, std::uint32_t& uiCount, Fn&& fnItem)
{
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(pObject, pszKey, pArray) < 0)
        return false;
    const int iLength = cJSON_GetArraySize(pArray);
    uiCount = iLength < static_cast<int>(uiCap) ? static_cast<std::uint32_t>(iLength) : uiCap;
    std::uint32_t i = 0;
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && i < uiCount; pItem = pItem->next, ++i)
        if (!fnItem(i, pItem))
            return true;
    return true;
}

// A mode's picture size sits in its "Resolution"; without it the size stays.
void readMode(const cJSON* pMode, tagTAVRINVideoModeInfo& stMode)
{
    if (const cJSON* pResolution = cJSON_GetObjectItem(pMode, "Resolution")) {
        CJsonFunc::GetUINT32(pResolution, "Width", stMode.width);
        CJsonFunc::GetUINT32(pResolution, "Height", stMode.height);
    }
    CJsonFunc::GetUINT32(pMode, "FrameRate", stMode.frameRate);
}

void readSmartEncode(const cJSON* pSmart, tagTAVRINVideoStreamCapability& stCap)
{
    CJsonFunc::GetUINT32(pSmart, "H264SmartEncodeModeNum", stCap.h264SmartEncodeModeNum);
    readNumbers(pSmart, "H264SmartEncodeModeList", stCap.h264SmartEncodeModeNum, stCap.h264SmartEncodeModeList, 3);
    CJsonFunc::GetUINT32(pSmart, "H265SmartEncodeModeNum", stCap.h265SmartEncodeModeNum);
    readNumbers(pSmart, "H265SmartEncodeModeList", stCap.h265SmartEncodeModeNum, stCap.h265SmartEncodeModeList, 3);
}

// The resolutions of one stream; false when the element has none, which fails the whole read.
bool readStreamCapability(const Reply& oReply, const cJSON* pItem, tagTAVRINVideoStreamCapability& stCap)
{
    CJsonFunc::GetUINT32(pItem, "ID", stCap.id);
    CJsonFunc::GetUINT32(pItem, "ResolutionNum", stCap.resolutionNum);
    if (!forList(pItem, "ResolutionCapabilityList", 32, stCap.resolutionNum,
                 [&](std::uint32_t i, const cJSON* pResolution) {
                     tagTAVRINVideoResolutionCap& stResolution = stCap.resolutionCapabilityList[i];
                     CJsonFunc::GetUINT32(pResolution, "Width", stResolution.width);
                     CJsonFunc::GetUINT32(pResolution, "Height", stResolution.height);
                     CJsonFunc::GetUINT32(pResolution, "MinBitRate", stResolution.minBitRate);
                     CJsonFunc::GetUINT32(pResolution, "MaxBitRate", stResolution.maxBitRate);
                     CJsonFunc::GetUINT32(pResolution, "DefaultBitRate", stResolution.defaultBitRate);
                     return true;
                 })) {
        oReply.fail(-1, "Resolution Capability is NULL, url : %s, response : %s");
        return false;
    }
    CJsonFunc::GetUINT32(pItem, "MaxFrameRate", stCap.maxFrameRate);
    CJsonFunc::GetUINT32(pItem, "MaxMJPEGFrameRate", stCap.maxMJPEGFrameRate);
    CJsonFunc::GetUINT32(pItem, "FrameRateNum", stCap.frameRateNum);
    readNumbers(pItem, "FrameRateList", stCap.frameRateNum, stCap.frameRateList, 16);
    if (const cJSON* pSmart = cJSON_GetObjectItem(pItem, "SmartEncode"))
        readSmartEncode(pSmart, stCap);
    else
        oReply.fail(0, "Smart Encode info is NULL, url : %s, response : %s");
    return true;
}

// The settings of one stream; false when the element has no "VideoEncodeInfo", which fails the whole read.
bool readStreamDetail(const Reply& oReply, const cJSON* pItem, tagTAVRINVideoStreamDetail& stStream)
{
    CJsonFunc::GetUINT32(pItem, "ID", stStream.id);
    CJsonFunc::GetUINT32(pItem, "MainStreamType", stStream.mainStreamType);
    CJsonFunc::GetBool(pItem, "Enabled", stStream.enabled);
    const cJSON* pEncode = cJSON_GetObjectItem(pItem, "VideoEncodeInfo");
    if (!pEncode) {
        oReply.fail(-1, "Video Encode Info is NULL, url : %s, response : %s");
        return false;
    }
    CJsonFunc::GetUINT32(pEncode, "EncodeFormat", stStream.encodeFormat);
    if (const cJSON* pResolution = cJSON_GetObjectItem(pEncode, "Resolution")) {
        CJsonFunc::GetUINT32(pResolution, "Width", stStream.width);
        CJsonFunc::GetUINT32(pResolution, "Height", stStream.height);
    }
    CJsonFunc::GetUINT32(pEncode, "BitRate", stStream.bitRate);
    CJsonFunc::GetUINT32(pEncode, "BitRateType", stStream.bitRateType);
    CJsonFunc::GetUINT32(pEncode, "FrameRate", stStream.frameRate);
    CJsonFunc::GetUINT32(pEncode, "GOPType", stStream.gopType);
    CJsonFunc::GetUINT32(pEncode, "IFrameInterval", stStream.iFrameInterval);
    CJsonFunc::GetUINT32(pEncode, "ImageQuality", stStream.imageQuality);
    CJsonFunc::GetUINT32(pEncode, "SmoothLevel", stStream.smoothLevel);
    CJsonFunc::GetBool(pEncode, "SVCMode", stStream.svcMode);
    CJsonFunc::GetUINT32(pEncode, "SmartEncodeMode", stStream.smartEncodeMode);
    return true;
}

void writeStreamDetail(JsonBody& oBody, cJSON* pArray, const tagTAVRINVideoStreamDetail& stStream, bool bRecorder)
{
    cJSON* pStream = oBody.object(pArray);
    oBody.number(pStream, "ID", stStream.id);
    oBody.number(pStream, "MainStreamType", stStream.mainStreamType);
    oBody.number(pStream, "Enabled", stStream.enabled);
    cJSON* pEncode = oBody.object(pStream, "VideoEncodeInfo");
    oBody.number(pEncode, "EncodeFormat", stStream.encodeFormat);
    cJSON* pResolution = oBody.object(pEncode, "Resolution");
    oBody.number(pResolution, "Width", stStream.width);
    oBody.number(pResolution, "Height", stStream.height);
    oBody.number(pEncode, "BitRate", stStream.bitRate);
    oBody.number(pEncode, "BitRateType", stStream.bitRateType);
    oBody.number(pEncode, "FrameRate", stStream.frameRate);
    // Recorders take neither the GOP type nor the scalable coding.
    if (!bRecorder)
        oBody.number(pEncode, "GOPType", stStream.gopType);
    oBody.number(pEncode, "IFrameInterval", stStream.iFrameInterval);
    oBody.number(pEncode, "ImageQuality", stStream.imageQuality);
    oBody.number(pEncode, "SmoothLevel", stStream.smoothLevel);
    if (!bRecorder)
        oBody.number(pEncode, "SVCMode", stStream.svcMode);
    oBody.number(pEncode, "SmartEncodeMode", stStream.smartEncodeMode);
}

} // namespace

int CHYLAPlus::getVideoModeInfo(int iChannel, tagTAVRINVideoModeInfo* pstInfo)
{
    const Reply oReply = get(channelPath(*this, iChannel, "/Media/Video/Mode"), kCapabilityFail);
    if (!oReply.ok())
        return oReply.code();
    readMode(oReply.data(), *pstInfo);
    return 0;
}

int CHYLAPlus::setVideoModeInfo(int iChannel, const tagTAVRINVideoModeInfo* pstInfo)
{
    JsonBody oBody;
    cJSON* pResolution = oBody.object(oBody.root(), "Resolution");
    oBody.number(pResolution, "Width", pstInfo->width);
    oBody.number(pResolution, "Height", pstInfo->height);
    oBody.number(oBody.root(), "FrameRate", pstInfo->frameRate);
    return send(HttpRequest::Method::Put, channelPath(*this, iChannel, "/Media/Video/Mode"), oBody, kPutFail, false,
                kSetStreamsFail)
        .code();
}

int CHYLAPlus::getVideoStreamCap(int iChannel, tagTAVRINVideoCapabilityInfo* pstInfo)
{
    const Reply oReply = get(channelPath(*this, iChannel, "/Media/Video/Capabilities"), kCapabilityFail);
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();
    tagTAVRINVideoCapabilityInfo& stInfo = *pstInfo;
    CJsonFunc::GetBool(pData, "IsSupportCfg", stInfo.isSupportCfg);
    CJsonFunc::GetBool(pData, "IsSupportSmoothLevel", stInfo.isSupportSmoothLevel);
    CJsonFunc::GetBool(pData, "IsSupportImageFormat", stInfo.isSupportImageFormat);
    CJsonFunc::GetUINT32(pData, "EncodeFormatNum", stInfo.encodeFormatNum);
    readNumbers(pData, "EncodeFormatList", stInfo.encodeFormatNum, stInfo.encodeFormatList, 3);
    CJsonFunc::GetUINT32(pData, "MinIFrameInterval", stInfo.minIFrameInterval);
    CJsonFunc::GetUINT32(pData, "MaxIFrameInterval", stInfo.maxIFrameInterval);
    CJsonFunc::GetUINT32(pData, "StreamCapabilityNum", stInfo.streamCapabilityNum);
    bool bComplete = true;
    forList(pData, "StreamCapabilityList", 16, stInfo.streamCapabilityNum, [&](std::uint32_t i, const cJSON* pItem) {
        bComplete = readStreamCapability(oReply, pItem, stInfo.streamCapabilityList[i]);
        return bComplete;
    });
    if (!bComplete)
        return -1;
    CJsonFunc::GetUINT32(pData, "VideoModeNum", stInfo.videoModeNum);
    forList(pData, "VideoModeInfoList", 16, stInfo.videoModeNum, [&](std::uint32_t i, const cJSON* pItem) {
        readMode(pItem, stInfo.videoModeInfoList[i]);
        return true;
    });
    CJsonFunc::GetUINT32(pData, "GOPTypeNum", stInfo.gopTypeNum);
    const cJSON* pGopTypes = nullptr;
    if (CJsonFunc::GetArray(pData, "GOPTypeList", pGopTypes) < 0)
        oReply.fail(0, "GOP Type List is NULL, url : %s, response : %s");
    readNumbers(pData, "GOPTypeList", stInfo.gopTypeNum, stInfo.gopTypeList, 4);
    return 0;
}

int CHYLAPlus::getVideoStreamInfoList(int iChannel, tagTAVRINVideoStreamInfoList* pstList)
{
    const Reply oReply = get(channelPath(*this, iChannel, "/Media/Video/Streams/DetailInfos"),
                             "get Video Stream Info List fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "Num", pstList->num);
    bool bComplete = true;
    if (!forList(oReply.data(), "VideoStreamInfos", kMaxStreams, pstList->num,
                 [&](std::uint32_t i, const cJSON* pItem) {
                     bComplete = readStreamDetail(oReply, pItem, pstList->videoStreamInfos[i]);
                     return bComplete;
                 }))
        return oReply.fail(-1, "Video Stream Info is NULL, url : %s, response : %s");
    return bComplete ? 0 : -1;
}

int CHYLAPlus::setVideoStreamInfoList(int iChannel, const tagTAVRINVideoStreamInfoList* pstList)
{
    if (pstList->num > kMaxStreams) {
        TLOG(4, "set Video Stream Info List, Invalid param, num : %u", pstList->num);
        return 5;
    }
    const tagTAVRINDeviceType eType = loginInfo().m_eDeviceType;
    const bool bRecorder = eType == TAVRIN_DEVICE_NVR || eType == TAVRIN_DEVICE_HYLA_NVR;
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", pstList->num);
    cJSON* pStreams = oBody.array(oBody.root(), "VideoStreamInfos");
    for (std::uint32_t i = 0; i < pstList->num; ++i)
        writeStreamDetail(oBody, pStreams, pstList->videoStreamInfos[i], bRecorder);
    return send(HttpRequest::Method::Put, channelPath(*this, iChannel, "/Media/Video/Streams/DetailInfos"), oBody,
                kPutFail, false, kSetStreamsFail)
        .code();
}

} // namespace ns_OstrelDEV
