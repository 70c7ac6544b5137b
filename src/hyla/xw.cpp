// The XW video wall as a whole: its video formats, physical inputs and outputs, capability, change counter and the
// deletion of its configuration; and the request that every XW operation shares.
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

struct XWFormat {
    std::uint32_t udwCode;
    char szName[32];
};

// The wall's output formats; the codes are the application's, the names the device's.
const XWFormat gaFormat[] = {
    {2, "1280x720@24"},   {3, "1280x720@25"},   {4, "1280x720@30"},   {5, "1280x720@50"},   {6, "1280x720@60"},
    {10, "1920x1080@24"}, {11, "1920x1080@25"}, {12, "1920x1080@30"}, {13, "1920x1080@50"}, {14, "1920x1080@60"},
    {15, "1024x768@60"},  {16, "1280x1024@60"}, {17, "1600x1200@60"}, {19, "1366x768@60"},  {20, "1440x900@60"},
    {21, "3840x2160@30"}, {22, "3840x2160@60"}, {23, "1920x1200@60"},
};

constexpr char kDisplayer[] = "/HYLA/V1.0/System/Displayer/";
constexpr std::uint32_t kNoPaneTypes = 65535;

const HylaField<tagTAVRINXWVideoInChlInfo> kVideoInFields[] = {
    field<&tagTAVRINXWVideoInChlInfo::dwChannelID>("ChannelID"),
    field<&tagTAVRINXWVideoInChlInfo::dwIndex>("Index"),
    field<&tagTAVRINXWVideoInChlInfo::udwVideoPortType>("VideoPortType"),
};

const HylaField<tagTAVRINXWVideoOutChlInfo> kVideoOutFields[] = {
    field<&tagTAVRINXWVideoOutChlInfo::dwChannelID>("ChannelID"),
    field<&tagTAVRINXWVideoOutChlInfo::dwSlotID>("SlotID"),
    field<&tagTAVRINXWVideoOutChlInfo::dwIndex>("Index"),
    field<&tagTAVRINXWVideoOutChlInfo::udwVideoPortType>("VideoPortType"),
};

// The capability members before the format list, and those after it up to the pane types.
const HylaField<tagTAVRINXWCAPINFO> kCapHeadFields[] = {
    field<&tagTAVRINXWCAPINFO::udwMaxTVWallsNum>("MaxTVWallsNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxScenesNum>("MaxScenesNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxRowNum>("MaxRowNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxColumnNum>("MaxColumnNum"),
};
const HylaField<tagTAVRINXWCAPINFO> kCapBodyFields[] = {
    field<&tagTAVRINXWCAPINFO::udwMaxWindowsNum>("MaxWindowsNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxPerScreenWindowAreas>("MaxPerScreenWindowAreas"),
    field<&tagTAVRINXWCAPINFO::udwMaxPerWindowPaneNum>("MaxPerWindowPaneNum"),
    field<&tagTAVRINXWCAPINFO::udwMinWindowWidth>("MinWindowWidth"),
    field<&tagTAVRINXWCAPINFO::udwMinWindowHeight>("MinWindowHeight"),
    field<&tagTAVRINXWCAPINFO::udwMaxBaseMapNum>("MaxBaseMapNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxPerSceneBaseMapNum>("MaxPerSceneBaseMapNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxBaseMapWidth>("MaxBaseMapWidth"),
    field<&tagTAVRINXWCAPINFO::udwMaxBaseMapHeight>("MaxBaseMapHeight"),
    field<&tagTAVRINXWCAPINFO::udwMaxPerSceneVirtualLEDNum>("MaxPerSceneVirtualLEDNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxVirtualLEDRow>("MaxVirtualLEDRow"),
    field<&tagTAVRINXWCAPINFO::udwMaxVirtualLEDChars>("MaxVirtualLEDChars"),
    field<&tagTAVRINXWCAPINFO::udwMaxSequenceResourceNum>("MaxSequenceResourceNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxPaneSequenceNum>("MaxPaneSequenceNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxWindowSequenceNum>("MaxWindowSequenceNum"),
    field<&tagTAVRINXWCAPINFO::udwMaxSceneSequenceNum>("MaxSceneSequenceNum"),
    flag<&tagTAVRINXWCAPINFO::bIsSupportBacktoShow>("IsSupportBacktoShow"),
    field<&tagTAVRINXWCAPINFO::udwWindowCapabilities>("WindowCapabilities"),
    field<&tagTAVRINXWCAPINFO::udwPaneCapabilities>("PaneCapabilities"),
    field<&tagTAVRINXWCAPINFO::udwWindowRoamingCapabilities>("WindowRoamingCapabilities"),
    flag<&tagTAVRINXWCAPINFO::bIsSupportOverlay>("IsSupportOverlay"),
    flag<&tagTAVRINXWCAPINFO::bIsSupportTopWindowSetTransparency>("IsSupportTopWindowSetTransparency"),
};

/**
 * Fills the first entries of the caller's array from the list `pszKey` of "Data", at most `udwCapacity`, when the
 * count `pszCountKey` is not 0; -1 with `pszMissing` logged when a non-zero count comes without its list.
 */
template <class Record, std::size_t N>
int readCountedArray(const Reply& oReply, const char* pszCountKey, const char* pszKey, Record* pstArray,
                     std::uint32_t udwCapacity, const HylaField<Record> (&astFields)[N], const char* pszMissing)
{
    std::uint32_t udwCount = 0;
    CJsonFunc::GetUINT32(oReply.data(), pszCountKey, udwCount);
    if (udwCount == 0)
        return 0;
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), pszKey, pArray) < 0)
        return oReply.fail(-1, pszMissing);
    std::uint32_t i = 0;
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && i < udwCapacity; pItem = pItem->next, ++i)
        readFields(pItem, pstArray[i], astFields);
    return 0;
}

} // namespace

int CHYLAPlus::XWFormat_atoi(const char* pszName, std::uint32_t* pudwFormat)
{
    for (const XWFormat& stRow : gaFormat) {
        if (std::strcmp(stRow.szName, pszName) == 0) {
            *pudwFormat = stRow.udwCode;
            return 1;
        }
    }
    *pudwFormat = 255;
    return 0;
}

int CHYLAPlus::XWFormat_itoa(std::uint32_t udwFormat, char* pszName)
{
    for (const XWFormat& stRow : gaFormat) {
        if (stRow.udwCode == udwFormat) {
            copyText(pszName, sizeof(stRow.szName), stRow.szName);
            return 1;
        }
    }
    return 0;
}

Reply CHYLAPlus::xwRequest(HttpRequest::Method eMethod, const std::string& strPath, const JsonBody* pBody,
                           const char* pszFailure) const
{
    HylaCall stCall;
    stCall.eMethod = eMethod;
    stCall.strPath = strPath;
    stCall.pszFirstFail = pszFailure;
    return xwRequest(stCall, pBody);
}

Reply CHYLAPlus::xwRequest(HylaCall stCall, const JsonBody* pBody) const
{
    if (pBody) {
        if (!pBody->ok()) {
            TLOG(4, "malloc memory failed");
            return Reply(7, stCall.strPath, {});
        }
        stCall.eBody = HylaBody::Formatted;
        stCall.pJson = pBody->root();
    } else if (stCall.eMethod != HttpRequest::Method::Get) {
        stCall.eBody = HylaBody::Empty;
    }
    return request(stCall);
}

int CHYLAPlus::xwWrite(HttpRequest::Method eMethod, const std::string& strPath, const JsonBody* pBody,
                       const char* pszFailure, std::uint32_t& udwLastChange) const
{
    const Reply oReply = xwRequest(eMethod, strPath, pBody, pszFailure);
    if (oReply.ok())
        CJsonFunc::GetUINT32(oReply.data(), "LastChange", udwLastChange);
    return oReply.code();
}

int CHYLAPlus::xwCreate(const std::string& strPath, const JsonBody& oBody, const char* pszFailure,
                        const char* pszEnvelopeFail, std::uint32_t& udwLastChange, std::uint32_t& udwID) const
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Post;
    stCall.strPath = strPath;
    stCall.pszFirstFail = pszFailure;
    if (pszEnvelopeFail)
        stCall.pszEnvelopeFail = pszEnvelopeFail;
    const Reply oReply = xwRequest(stCall, &oBody);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "LastChange", udwLastChange);
    CJsonFunc::GetUINT32(oReply.data(), "ID", udwID);
    return 0;
}

int CHYLAPlus::getXWChannelsInfoList(tagTAVRINXWChannelsList& stList)
{
    if ((stList.udwVideoInNum > 0 && !stList.pstVideoInChlInfo) ||
        (stList.udwVideoOutNum > 0 && !stList.pstVideoOutChlInfo)) {
        TLOG(4, "getXWChannelsInfoList fail, channel array is NULL");
        return 5;
    }
    const Reply oReply = xwRequest(HttpRequest::Method::Get, std::string(kDisplayer) + "PhisicalResourceInfo", nullptr,
                                   "Http Get Channels Info List fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    if (const int iResult = readCountedArray(oReply, "VideoInNum", "VideoInInfos", stList.pstVideoInChlInfo,
                                             stList.udwVideoInNum, kVideoInFields,
                                             "getXWChannelsInfoList fail, VideoInInfos is NULL, url : %s, "
                                             "response : %s"))
        return iResult;
    return readCountedArray(oReply, "VideoOutNum", "VideoOutInfos", stList.pstVideoOutChlInfo, stList.udwVideoOutNum,
                            kVideoOutFields,
                            "getXWChannelsInfoList fail,VideoOutInfos is NULL, url : %s, response : %s");
}

int CHYLAPlus::getXWCapability(tagTAVRINXWCAPINFO& stCap)
{
    if (stCap.udwSupportPaneTypeNum > 0 && !stCap.pudwSupportPaneTypes) {
        TLOG(4, "XW Get Capability fail, pudwSupportPaneTypes is NULL");
        return 5;
    }
    const Reply oReply = xwRequest(HttpRequest::Method::Get, std::string(kDisplayer) + "Capabilities", nullptr,
                                   "Http Get XW Capability fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();
    readFields(pData, stCap, kCapHeadFields);

    const cJSON* pFormats = nullptr;
    const int iFormats = CJsonFunc::GetArray(pData, "SupportVideoFormats", pFormats);
    if (iFormats < 0)
        return oReply.fail(-1, "SupportVideoFormats is NULL, url : %s, response : %s");
    char aszFormatName[TAVRIN_XW_MAX_VIDEO_FORMATS][32] = {};
    std::uint32_t udwFormats = 0;
    for (const cJSON* pItem = pFormats ? pFormats->child : nullptr; pItem && udwFormats < TAVRIN_XW_MAX_VIDEO_FORMATS;
         pItem = pItem->next, ++udwFormats) {
        if (!cJSON_IsString(pItem) || !pItem->valuestring)
            return oReply.fail(-1, "VideoFormats is NULL, url : %s, response : %s");
        copyText(aszFormatName[udwFormats], sizeof(aszFormatName[udwFormats]), pItem->valuestring);
    }
    stCap.udwSupportVideoFormatNum = udwFormats;
    readFields(pData, stCap, kCapBodyFields);

    const cJSON* pPaneTypes = nullptr;
    const int iPaneTypes = CJsonFunc::GetArray(pData, "SupportPaneTypes", pPaneTypes);
    if (iPaneTypes < 0) {
        oReply.fail(0, "SupportPaneTypes is NULL, url : %s, response : %s");
        if (stCap.udwSupportPaneTypeNum > 0)
            stCap.pudwSupportPaneTypes[0] = kNoPaneTypes;
    } else {
        if (static_cast<std::uint32_t>(iPaneTypes) > stCap.udwSupportPaneTypeNum)
            TLOG(4, "Get pane types fail,  Need more memory");
        std::uint32_t i = 0;
        for (const cJSON* pItem = pPaneTypes ? pPaneTypes->child : nullptr; pItem && i < stCap.udwSupportPaneTypeNum;
             pItem = pItem->next, ++i)
            stCap.pudwSupportPaneTypes[i] = CJsonFunc::GetUIntFromJson(pItem);
    }

    if (CJsonFunc::GetUINT32(pData, "MaxWindowsNumPerScreen", stCap.udwMaxWindowsNumPerScreen) != 0) {
        oReply.fail(0, "MaxWindowsNumPerScreen is NULL, url : %s, response : %s");
        stCap.udwMaxWindowsNumPerScreen = 0;
    }
    int bRSASupported = 0;
    if (CJsonFunc::GetBool(pData, "IsRSASupported", bRSASupported) == 0) {
        stCap.bIsRSASupported = bRSASupported;
        // Only what the device said switches the mode, never what the caller left in the record.
        if (bRSASupported == 1)
            setCredentialMode(0);
    }

    for (std::uint32_t i = 0; i < udwFormats; ++i) {
        if (!XWFormat_atoi(aszFormatName[i], &stCap.audwSupportVideoFormats[i]))
            TLOG(4, "XW Get Capability fail, aszFormatName[%u] : %s", i, aszFormatName[i]);
    }
    return 0;
}

int CHYLAPlus::getXWLastChange(std::uint32_t& udwLastChange)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, std::string(kDisplayer) + "GetLastChange", nullptr,
                                   "Http Get Last Change fail,url : %s");
    if (oReply.ok())
        CJsonFunc::GetUINT32(oReply.data(), "LastChange", udwLastChange);
    return oReply.code();
}

int CHYLAPlus::deleteXWAllCfg()
{
    return xwRequest(HttpRequest::Method::Delete, std::string(kDisplayer) + "DeleteAllConfigure", nullptr,
                     "Http Delete All Cfg fail,url : %s")
        .code();
}

} // namespace ns_OstrelDEV
