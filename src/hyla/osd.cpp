// The OSD of a HYLA channel: its capabilities, the style of its contents and the contents themselves. The codes
// in these records are the device's own and pass unchanged. Readers write only the fields whose keys they find, and
// take each list's length from the list, never from the count beside it.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::uint32_t kMaxContentTypes = 26;
constexpr std::uint32_t kMaxTimeFormats = 7;
constexpr std::uint32_t kMaxDateFormats = 15;
constexpr std::uint32_t kFontAligns = 8;

constexpr char kPutFail[] = "HTTP PUT update device fail, retcode: %d, url : %s";

std::string osdPath(const CHYLAPlus& oAdapter, int iChannel, const char* pszLeaf)
{
    return "/HYLA/V1.0/Channels/" + std::to_string(oAdapter.convIPCChannelID(iChannel)) + "/Media/OSDs/" + pszLeaf;
}

/** Calls `fnItem(index, item)` for the first items of the array, at most `uiCap`; gives how many it called. */
template <class Fn>
std::uint32_t forItems(const cJSON* pArray, std::uint32_t uiCap, Fn&& fnItem)
{
    std::uint32_t i = 0;
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && i < uiCap; pItem = pItem->next, ++i)
        fnItem(i, pItem);
    return i;
}

/** A list of numbers into the array, its length (at most `uiCap`) into the count; -1 after `pszMissing`. */
int readCodes(const Reply& oReply, const char* pszKey, std::uint32_t* pudwCodes, std::uint32_t uiCap,
              std::uint32_t& udwCount, const char* pszMissing)
{
    const cJSON* pList = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), pszKey, pList) < 0)
        return oReply.fail(-1, pszMissing);
    udwCount = forItems(pList, uiCap,
                        [&](std::uint32_t i, const cJSON* pItem) { pudwCodes[i] = CJsonFunc::GetUIntFromJson(pItem); });
    return 0;
}

/** One element of "ContentList"; -1 after its message when it has no "ContentInfo". */
int readContentEntry(const Reply& oReply, const cJSON* pItem, tagTAVRINOsdContentEntry& stEntry)
{
    CJsonFunc::GetUINT32(pItem, "ID", stEntry.id);
    CJsonFunc::GetBool(pItem, "Enabled", stEntry.enabled);
    CJsonFunc::GetUINT32(pItem, "Num", stEntry.num);
    const cJSON* pInfos = nullptr;
    if (CJsonFunc::GetArray(pItem, "ContentInfo", pInfos) < 0)
        return oReply.fail(-1, "Content Info is NULL, url : %s, response : %s");
    const std::uint32_t uiStored =
        forItems(pInfos, TAVRIN_MAX_OSD_CONTENT_INFO, [&](std::uint32_t i, const cJSON* pInfo) {
            CJsonFunc::GetUINT32(pInfo, "ContentType", stEntry.contentInfo[i].contentType);
            CJsonFunc::GetString(pInfo, "Value", stEntry.contentInfo[i].value,
                                 static_cast<int>(sizeof stEntry.contentInfo[i].value));
        });
    // The count never names more items than the entry holds, so that what is read can be written back.
    if (stEntry.num > uiStored)
        stEntry.num = uiStored;
    // Without "Area" or its "TopLeft" the position stays as it was.
    const cJSON* pArea = cJSON_GetObjectItemCaseSensitive(pItem, "Area");
    const cJSON* pTopLeft = cJSON_IsObject(pArea) ? cJSON_GetObjectItemCaseSensitive(pArea, "TopLeft") : nullptr;
    if (cJSON_IsObject(pTopLeft)) {
        CJsonFunc::GetUINT32(pTopLeft, "X", stEntry.x);
        CJsonFunc::GetUINT32(pTopLeft, "Y", stEntry.y);
    }
    return 0;
}

} // namespace

int CHYLAPlus::getDeviceOSDCapability(int iChannel, tagTAVRINOsdCapabilities* pstCap)
{
    const Reply oReply =
        get(osdPath(*this, iChannel, "Capabilities"), "get Device OSD Capability fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();
    CJsonFunc::GetBool(pData, "IsSupportCfg", pstCap->isSupportCfg);
    CJsonFunc::GetUINT32(pData, "SupportedOSDContentTypeNum", pstCap->supportedOSDContentTypeNum);
    if (const int iRet = readCodes(oReply, "SupportedOSDContentTypeList", pstCap->supportedOSDContentTypeList,
                                   kMaxContentTypes, pstCap->supportedOSDContentTypeNum,
                                   "Supported OSD Content Type List is NULL, url : %s, response : %s"))
        return iRet;
    CJsonFunc::GetBool(pData, "IsSupportFontSizeCfg", pstCap->isSupportFontSizeCfg);
    CJsonFunc::GetBool(pData, "IsSupportFontColorCfg", pstCap->isSupportFontColorCfg);
    CJsonFunc::GetUINT32(pData, "MaxAreaNum", pstCap->maxAreaNum);
    CJsonFunc::GetUINT32(pData, "MaxOSDNum", pstCap->maxOSDNum);
    CJsonFunc::GetUINT32(pData, "MaxPerAreaOSDNum", pstCap->maxPerAreaOSDNum);
    CJsonFunc::GetUINT32(pData, "SupportedTimeFormatNum", pstCap->supportedTimeFormatNum);
    if (const int iRet =
            readCodes(oReply, "SupportedTimeFormatList", pstCap->supportedTimeFormatList, kMaxTimeFormats,
                      pstCap->supportedTimeFormatNum, "Supported Time Format List is NULL, url : %s, response : %s"))
        return iRet;
    CJsonFunc::GetUINT32(pData, "SupportedDateFormatNum", pstCap->supportedDateFormatNum);
    return readCodes(oReply, "SupportedDateFormatList", pstCap->supportedDateFormatList, kMaxDateFormats,
                     pstCap->supportedDateFormatNum, "Supported Date Format List is NULL, url : %s, response : %s");
}

int CHYLAPlus::getDeviceOSDContentStyle(int iChannel, tagTAVRINOsdContentStyle* pstStyle)
{
    const Reply oReply =
        get(osdPath(*this, iChannel, "ContentStyle"), "get Device OSD Content Style fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();
    CJsonFunc::GetUINT32(pData, "FontStyle", pstStyle->fontStyle);
    CJsonFunc::GetUINT32(pData, "FontSize", pstStyle->fontSize);
    CJsonFunc::GetUINT32(pData, "Color", pstStyle->color);
    CJsonFunc::GetUINT32(pData, "DateFormat", pstStyle->dateFormat);
    CJsonFunc::GetUINT32(pData, "TimeFormat", pstStyle->timeFormat);
    const cJSON* pAligns = nullptr;
    if (CJsonFunc::GetArray(pData, "FontAlignList", pAligns) < 0)
        oReply.fail(0, "Font Align List is NULL, url : %s, response : %s"); // tolerated
    forItems(pAligns, kFontAligns, [&](std::uint32_t i, const cJSON* pItem) {
        pstStyle->fontAlignList[i] = static_cast<std::int32_t>(CJsonFunc::GetUIntFromJson(pItem));
    });
    CJsonFunc::GetUINT32(pData, "Margin", pstStyle->margin);
    return 0;
}

int CHYLAPlus::setDeviceOSDContentStyle(int iChannel, tagTAVRINOsdContentStyle* pstStyle)
{
    JsonBody oBody;
    cJSON* pRoot = oBody.root();
    oBody.number(pRoot, "FontStyle", pstStyle->fontStyle);
    oBody.number(pRoot, "FontSize", pstStyle->fontSize);
    oBody.number(pRoot, "Color", pstStyle->color);
    oBody.number(pRoot, "DateFormat", pstStyle->dateFormat);
    oBody.number(pRoot, "TimeFormat", pstStyle->timeFormat);
    cJSON* pAligns = oBody.array(pRoot, "FontAlignList");
    for (const std::int32_t iAlign : pstStyle->fontAlignList)
        oBody.number(pAligns, nullptr, iAlign);
    oBody.number(pRoot, "Margin", pstStyle->margin);
    return send(HttpRequest::Method::Put, osdPath(*this, iChannel, "ContentStyle"), oBody, kPutFail, false,
                "set Device OSD Content Style fail, retcode: %d, url : %s")
        .code();
}

int CHYLAPlus::getDeviceOSDContent(int iChannel, tagTAVRINOsdContent* pstContent)
{
    const Reply oReply =
        get(osdPath(*this, iChannel, "Contents"), "get Device OSD Content fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "Num", pstContent->num);
    const cJSON* pList = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "ContentList", pList) < 0)
        return oReply.fail(-1, "Content List is NULL, url : %s, response : %s");
    pstContent->num = forItems(pList, TAVRIN_MAX_OSD_CONTENT_NUM, [](std::uint32_t, const cJSON*) {});
    int iRet = 0;
    forItems(pList, pstContent->num, [&](std::uint32_t i, const cJSON* pItem) {
        if (iRet == 0)
            iRet = readContentEntry(oReply, pItem, pstContent->contentList[i]);
    });
    return iRet;
}

int CHYLAPlus::setDeviceOSDContent(int iChannel, tagTAVRINOsdContent* pstContent)
{
    // The record holds 32 entries of 8 pieces each; more than that is not sent cut.
    if (pstContent->num > TAVRIN_MAX_OSD_CONTENT_NUM) {
        TLOG(4, "set Device OSD Content. Invalid param, num : %u", pstContent->num);
        return 5;
    }
    for (std::uint32_t i = 0; i < pstContent->num; ++i) {
        if (pstContent->contentList[i].num > TAVRIN_MAX_OSD_CONTENT_INFO) {
            TLOG(4, "set Device OSD Content. Invalid param, content [%u] num : %u", i, pstContent->contentList[i].num);
            return 5;
        }
    }
    JsonBody oBody;
    cJSON* pRoot = oBody.root();
    oBody.number(pRoot, "Num", pstContent->num);
    cJSON* pList = oBody.array(pRoot, "ContentList");
    for (std::uint32_t i = 0; i < pstContent->num; ++i) {
        const tagTAVRINOsdContentEntry& stEntry = pstContent->contentList[i];
        cJSON* pEntry = oBody.object(pList);
        oBody.number(pEntry, "ID", stEntry.id);
        oBody.number(pEntry, "Enabled", stEntry.enabled);
        oBody.number(pEntry, "Num", stEntry.num);
        cJSON* pInfos = oBody.array(pEntry, "ContentInfo");
        for (std::uint32_t j = 0; j < stEntry.num; ++j) {
            const tagTAVRINOsdContentInfo& stInfo = stEntry.contentInfo[j];
            cJSON* pInfo = oBody.object(pInfos);
            oBody.number(pInfo, "ContentType", stInfo.contentType);
            oBody.string(pInfo, "Value", std::string(stInfo.value, strnlen(stInfo.value, sizeof stInfo.value)).c_str());
        }
        cJSON* pTopLeft = oBody.object(oBody.object(pEntry, "Area"), "TopLeft");
        oBody.number(pTopLeft, "X", stEntry.x);
        oBody.number(pTopLeft, "Y", stEntry.y);
    }
    return send(HttpRequest::Method::Put, osdPath(*this, iChannel, "Contents"), oBody, kPutFail, false,
                "set Device OSD Content fail, retcode: %d, url : %s")
        .code();
}

} // namespace ns_OstrelDEV
