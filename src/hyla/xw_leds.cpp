// The virtual LEDs of a TV wall: bands of text with an area, a background and a font.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

const HylaField<tagTAVRINXWVirtualLEDInfo> kIDField[] = {field<&tagTAVRINXWVirtualLEDInfo::udwID>("ID")};
const HylaField<tagTAVRINXWVirtualLEDInfo> kEnableField[] = {field<&tagTAVRINXWVirtualLEDInfo::bEnable>("Enable")};
const HylaField<tagTAVRINXWVirtualLEDInfo> kTypeField[] = {field<&tagTAVRINXWVirtualLEDInfo::udwType>("Type")};
const HylaField<tagTAVRINXWVirtualLEDInfo> kContentField[] = {field<&tagTAVRINXWVirtualLEDInfo::szContent>("Content")};
const HylaField<tagTAVRINXWBackground> kBackgroundFields[] = {
    field<&tagTAVRINXWBackground::udwTransparency>("Transparency"),
    field<&tagTAVRINXWBackground::udwColor>("Color"),
};
// In the device's order, which puts the colour before the alignments.
const HylaField<tagTAVRINXWFontInfo> kFontFields[] = {
    field<&tagTAVRINXWFontInfo::udwFont>("Font"),
    field<&tagTAVRINXWFontInfo::udwSize>("Size"),
    field<&tagTAVRINXWFontInfo::udwReferFontSize>("ReferFontSize"),
    field<&tagTAVRINXWFontInfo::udwGap>("Gap"),
    field<&tagTAVRINXWFontInfo::udwColor>("Color"),
    field<&tagTAVRINXWFontInfo::udwLeftRightAlignment>("LeftRightAlignment"),
    field<&tagTAVRINXWFontInfo::udwUpDownAlignment>("UpDownAlignment"),
    field<&tagTAVRINXWFontInfo::udwScrollType>("ScrollType"),
    field<&tagTAVRINXWFontInfo::udwScrollSpeed>("ScrollSpeed"),
};

std::string ledsPath(std::uint32_t udwTVWallID)
{
    return xwWallPath(udwTVWallID, "Scenes/VirtualLEDs");
}

std::string ledPath(std::uint32_t udwTVWallID, std::uint32_t udwLEDID)
{
    return ledsPath(udwTVWallID) + "/" + std::to_string(udwLEDID);
}

template <class Record, std::size_t N>
bool writeObject(cJSON* pParent, const char* pszKey, const Record& stRecord, const HylaField<Record> (&astFields)[N])
{
    cJSON* pObject = cJSON_AddObjectToObject(pParent, pszKey);
    return pObject && writeFields(pObject, stRecord, astFields) == 0;
}

} // namespace

bool CHYLAPlus::writeXWVirtualLED(cJSON* pJson, const tagTAVRINXWVirtualLEDInfo& stLED, std::uint32_t udwMask)
{
    return writeFields(pJson, stLED, kIDField) == 0 &&
           ((udwMask & TAVRIN_XW_LED_ENABLE) == 0 || writeFields(pJson, stLED, kEnableField) == 0) &&
           ((udwMask & TAVRIN_XW_LED_TYPE) == 0 || writeFields(pJson, stLED, kTypeField) == 0) &&
           ((udwMask & TAVRIN_XW_LED_AREA) == 0 || writeXWArea(pJson, stLED.stArea, "BottomRight")) &&
           ((udwMask & TAVRIN_XW_LED_BACKGROUND) == 0 ||
            writeObject(pJson, "Background", stLED.stBackground, kBackgroundFields)) &&
           ((udwMask & TAVRIN_XW_LED_FONT) == 0 || writeObject(pJson, "FontInfo", stLED.stFontInfo, kFontFields)) &&
           ((udwMask & TAVRIN_XW_LED_CONTENT) == 0 || writeFields(pJson, stLED, kContentField) == 0);
}

int CHYLAPlus::readXWVirtualLED(const Reply& oReply, const cJSON* pJson, tagTAVRINXWVirtualLEDInfo& stLED,
                                const XWMissingText& stMissing)
{
    readFields(pJson, stLED, kIDField);
    readFields(pJson, stLED, kEnableField);
    readFields(pJson, stLED, kTypeField);
    if (readXWArea(oReply, pJson, stLED.stArea, "BottomRight", stMissing) != 0)
        return -1;
    const cJSON* pBackground = requireXWObject(oReply, pJson, "Background", stMissing);
    if (!pBackground)
        return -1;
    readFields(pBackground, stLED.stBackground, kBackgroundFields);
    const cJSON* pFont = requireXWObject(oReply, pJson, "FontInfo", stMissing);
    if (!pFont)
        return -1;
    readFields(pFont, stLED.stFontInfo, kFontFields);
    readFields(pJson, stLED, kContentField);
    return 0;
}

int CHYLAPlus::createXWVirtualLED(std::uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo& stLED,
                                  std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    if (!oBody.ok() || !writeXWVirtualLED(oBody.root(), stLED, ~0u)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    return xwCreate(ledsPath(udwTVWallID), oBody, "Http Create VirtualLED Cfg fail,url  %s",
                    "Parse responce fail, retcode  %d, url  %s, response  %s", udwLastChange, stLED.udwID);
}

int CHYLAPlus::getXWVirtualLED(std::uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo& stLED)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, ledPath(udwTVWallID, stLED.udwID), nullptr,
                                   "Http Get VirtualLED Cfg fail,url : %s");
    return oReply.ok() ? readXWVirtualLED(oReply, oReply.data(), stLED) : oReply.code();
}

int CHYLAPlus::setXWVirtualLED(std::uint32_t udwTVWallID, const tagTAVRINXWVirtualLEDInfo& stLED,
                               std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    if (!oBody.ok() || !writeXWVirtualLED(oBody.root(), stLED, stLED.udwModifyMask)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    return xwWrite(HttpRequest::Method::Put, ledPath(udwTVWallID, stLED.udwID), &oBody,
                   "Http Set VirtualLED Cfg fail,url : %s", udwLastChange);
}

int CHYLAPlus::deleteXWOneVirtualLED(std::uint32_t udwTVWallID, std::uint32_t udwLEDID, std::uint32_t& udwLastChange)
{
    return xwWrite(HttpRequest::Method::Delete, ledPath(udwTVWallID, udwLEDID), nullptr,
                   "Http Delete One VirtualLED Cfg fail,url : %s", udwLastChange);
}

int CHYLAPlus::deleteXWAllVirtualLED(std::uint32_t udwTVWallID, std::uint32_t& udwLastChange)
{
    return xwWrite(HttpRequest::Method::Delete, ledsPath(udwTVWallID), nullptr,
                   "Http Delete ALL VirtualLED Cfg fail,url : %s", udwLastChange);
}

int CHYLAPlus::findXWVirtualLEDList(std::uint32_t udwTVWallID, CVirtualLEDInfoList& oList)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, ledsPath(udwTVWallID), nullptr,
                                   "Http Get VirtualLED Cfg List fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    return readXWList(
        oReply, "Num", "VirtualLEDInfos", oList,
        [&](const cJSON* pItem, tagTAVRINXWVirtualLEDInfo& stLED) { return readXWVirtualLED(oReply, pItem, stLED); },
        "VirtualLEDInfos Num is NULL, url : %s, response : %s", "VirtualLEDInfos is NULL, url : %s, response : %s");
}

} // namespace ns_OstrelDEV
