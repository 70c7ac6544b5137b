// The TV walls of an XW video wall: list, create, read, modify and delete. A wall's formats travel by name.
#include <string>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kTVWalls[] = "/HYLA/V1.0/System/Displayer/TVWalls";
constexpr std::uint32_t kMaxFormatSpecs = 256;
constexpr std::uint32_t kMaxLEDResolutions = 256;
constexpr std::uint32_t kMaxVideoOuts = 64;

const HylaField<tagTAVRINXWTVWallCfg> kWallFields[] = {
    field<&tagTAVRINXWTVWallCfg::udwID>("ID"),
    field<&tagTAVRINXWTVWallCfg::szName>("Name"),
    field<&tagTAVRINXWTVWallCfg::udwRowScreenNum>("RowScreenNum"),
    field<&tagTAVRINXWTVWallCfg::udwColumnScreenNum>("ColumnScreenNum"),
    field<&tagTAVRINXWTVWallCfg::szFormat>("Format"),
};
const HylaField<tagTAVRINXWFormatSpec> kFormatSpecFields[] = {
    field<&tagTAVRINXWFormatSpec::udwScreenID>("ScreenID"),
    field<&tagTAVRINXWFormatSpec::szFormat>("Format"),
};
const HylaField<tagTAVRINXWSpecialLEDResolution> kLEDResolutionFields[] = {
    field<&tagTAVRINXWSpecialLEDResolution::udwScreenID>("ScreenID"),
    field<&tagTAVRINXWSpecialLEDResolution::udwWidth>("Width"),
    field<&tagTAVRINXWSpecialLEDResolution::udwHeight>("Height"),
};
const HylaField<tagTAVRINXWVideoOutInfo> kVideoOutFields[] = {
    field<&tagTAVRINXWVideoOutInfo::udwScreenID>("ScreenID"),
    field<&tagTAVRINXWVideoOutInfo::udwVideoOutID>("VideoOutID"),
};

std::string wallPath(std::uint32_t udwID)
{
    return std::string(kTVWalls) + "/" + std::to_string(udwID);
}

std::uint32_t smaller(std::uint32_t udwCount, std::uint32_t udwCap)
{
    return udwCount < udwCap ? udwCount : udwCap;
}

/** Adds an array `pszKey` with the first `udwCount` entries, each an object of the listed fields. */
template <class Entry, std::size_t N>
bool writeEntries(JsonBody& oBody, const char* pszKey, const Entry* pstEntries, std::uint32_t udwCount,
                  const HylaField<Entry> (&astFields)[N])
{
    cJSON* pArray = oBody.array(oBody.root(), pszKey);
    for (std::uint32_t i = 0; i < udwCount; ++i) {
        cJSON* pItem = oBody.object(pArray);
        if (!pItem || writeFields(pItem, pstEntries[i], astFields) != 0)
            return false;
    }
    return true;
}

/** The wall object in the order that the device expects; false when out of memory. */
bool writeWall(JsonBody& oBody, const tagTAVRINXWTVWallCfg& stWall)
{
    if (!oBody.ok() || writeFields(oBody.root(), stWall, kWallFields) != 0)
        return false;
    cJSON* pLED = oBody.object(oBody.root(), "LEDResolution");
    if (!pLED || writeFields(pLED, stWall.stLEDResolution, kXWResolutionFields) != 0)
        return false;
    return writeEntries(oBody, "SpecialFormats", stWall.astFormatSpec,
                        smaller(stWall.udwFormatSpecNum, kMaxFormatSpecs), kFormatSpecFields) &&
           writeEntries(oBody, "SpecialLEDResolution", stWall.astSpecialLEDResolution,
                        smaller(stWall.udwSpecialLEDResolutionNum, kMaxLEDResolutions), kLEDResolutionFields) &&
           writeEntries(oBody, "VideoOutInfos", stWall.astVideoOutInfo,
                        smaller(stWall.udwVideoOutInfoNum, kMaxVideoOuts), kVideoOutFields) &&
           oBody.ok();
}

/**
 * Reads the entries of the list `pszKey` of `pObject` into the record's array, at most `udwCap`, and their number
 * into `udwCount`; a missing list is logged and leaves both. `fnEach(index, entry)` runs after each entry is read.
 */
template <class Entry, std::size_t N, class Each>
void readEntries(const Reply& oReply, const cJSON* pObject, const char* pszKey, const char* pszMissing,
                 Entry* pstEntries, std::uint32_t udwCap, std::uint32_t& udwCount,
                 const HylaField<Entry> (&astFields)[N], Each&& fnEach)
{
    const cJSON* pArray = nullptr;
    const int iCount = CJsonFunc::GetArray(pObject, pszKey, pArray);
    if (iCount < 0) {
        oReply.fail(0, pszMissing);
        return;
    }
    udwCount = smaller(static_cast<std::uint32_t>(iCount), udwCap);
    std::uint32_t i = 0;
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && i < udwCount; pItem = pItem->next, ++i) {
        readFields(pItem, pstEntries[i], astFields);
        fnEach(i, pItem);
    }
}

/** One wall object into the record in place; with `bConvert` each special format also gets its code. */
void readWall(const Reply& oReply, const cJSON* pObject, tagTAVRINXWTVWallCfg& stWall, bool bConvert)
{
    readFields(pObject, stWall, kWallFields);
    const cJSON* pLED = cJSON_GetObjectItemCaseSensitive(pObject, "LEDResolution");
    if (cJSON_IsObject(pLED))
        readFields(pLED, stWall.stLEDResolution, kXWResolutionFields);
    else
        oReply.fail(0, "LEDResolution is NULL, url : %s, response : %s");
    readEntries(oReply, pObject, "SpecialFormats", "SpecialFormats is NULL, url : %s, response : %s",
                stWall.astFormatSpec, kMaxFormatSpecs, stWall.udwFormatSpecNum, kFormatSpecFields,
                [&](std::uint32_t i, const cJSON*) {
                    tagTAVRINXWFormatSpec& stSpec = stWall.astFormatSpec[i];
                    if (bConvert && !CHYLAPlus::XWFormat_atoi(stSpec.szFormat, &stSpec.udwFormat))
                        TLOG(4, "XWFormat_atoi fail, aszFormatName[%u] : %s, %s", i, stSpec.szFormat,
                             hylaMessage("url : %s, response : %s", 0, oReply.url(), oReply.text()).c_str());
                });
    const auto nothing = [](std::uint32_t, const cJSON*) {};
    readEntries(oReply, pObject, "SpecialLEDResolution", "SpecialLEDResolution is NULL, url : %s, response : %s",
                stWall.astSpecialLEDResolution, kMaxLEDResolutions, stWall.udwSpecialLEDResolutionNum,
                kLEDResolutionFields, nothing);
    readEntries(oReply, pObject, "VideoOutInfos", "VideoOutInfos is NULL, url : %s, response : %s",
                stWall.astVideoOutInfo, kMaxVideoOuts, stWall.udwVideoOutInfoNum, kVideoOutFields, nothing);
}

} // namespace

int CHYLAPlus::findXWTVWallCfgList(CTVWallCfgList& oList)
{
    const Reply oReply =
        xwRequest(HttpRequest::Method::Get, kTVWalls, nullptr, "Http Get TVWall Cfg List fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    return readXWList(
        oReply, "Num", "TVWalls", oList,
        [&](const cJSON* pItem, tagTAVRINXWTVWallCfg& stWall) {
            readWall(oReply, pItem, stWall, false);
            return 0;
        },
        "TVWalls Num is NULL, url : %s, response : %s", "TVWalls is NULL, url : %s, response : %s");
}

int CHYLAPlus::createXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    if (!writeWall(oBody, stWall)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    return xwCreate(kTVWalls, oBody, "Http Create TVWall Cfg fail,url : %s", nullptr, udwLastChange, stWall.udwID);
}

int CHYLAPlus::getXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall)
{
    const Reply oReply =
        xwRequest(HttpRequest::Method::Get, wallPath(stWall.udwID), nullptr, "Http Get TVWall Cfg fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    readWall(oReply, oReply.data(), stWall, true);
    return 0;
}

int CHYLAPlus::modifyXWTVWallCfg(const tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    if (!writeWall(oBody, stWall)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    return xwWrite(HttpRequest::Method::Put, wallPath(stWall.udwID), &oBody, "Http Modify TVWall Cfg fail,url : %s",
                   udwLastChange);
}

int CHYLAPlus::deleteXWTVWallCfg(std::uint32_t udwTVWallID, std::uint32_t& udwLastChange)
{
    return xwWrite(HttpRequest::Method::Delete, wallPath(udwTVWallID), nullptr, "Http Delete TVWall Cfg fail,url : %s",
                   udwLastChange);
}

} // namespace ns_OstrelDEV
