// The find lists of the XW video wall, the one way their replies are read (a count that gates the list, then one
// record per item of the list, built in place at the end of the find list), the area that windows and virtual
// LEDs share, and the paths and bodies that the XW operations share.
#pragma once

#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/find_list.h"
#include "base/text_copy.h"
#include "hyla/json_body.h"
#include "hyla/request.h"
#include "tavrin/xw.h"

namespace ns_OstrelDEV {

using CTVWallCfgList = CQueryList<tagTAVRINXWTVWallCfg>;
using CWndInfoList = CQueryList<tagTAVRINXWSceneWndInfo>;
using CVirtualLEDInfoList = CQueryList<tagTAVRINXWVirtualLEDInfo>;
using CSceneInfoShortList = CQueryList<tagTAVRINXWSceneInfoShort>;
using CStreamInfoList = CQueryList<tagTAVRINXWSteamInfo>;

using CLiveBindSourceList = CQueryList<tagTAVRINXWVideoSource>;
using CSequenceBindSourceList = CQueryList<tagTAVRINXWSequenceSourceList>;
using CSequenceStatusList = CQueryList<tagTAVRINXWSequenceStatus>;

/** The decoding states of the panes, in the device's order. */
using CXWDecodeInfoList = CQueryList<tagTAVRINXWDecodeInfo>;

inline const HylaField<tagTAVRINXWPoint> kXWPointFields[] = {
    field<&tagTAVRINXWPoint::udwX>("X"),
    field<&tagTAVRINXWPoint::udwY>("Y"),
};
inline const HylaField<tagTAVRINXWResolution> kXWResolutionFields[] = {
    field<&tagTAVRINXWResolution::udwWidth>("Width"),
    field<&tagTAVRINXWResolution::udwHeight>("Height"),
};

/** "Area" with "TopLeft" and the bottom-right corner under `pszBottomRight`; false when out of memory. */
inline bool writeXWArea(cJSON* pParent, const tagTAVRINXWArea& stArea, const char* pszBottomRight)
{
    cJSON* pArea = cJSON_AddObjectToObject(pParent, "Area");
    cJSON* pTopLeft = pArea ? cJSON_AddObjectToObject(pArea, "TopLeft") : nullptr;
    cJSON* pBottomRight = pTopLeft ? cJSON_AddObjectToObject(pArea, pszBottomRight) : nullptr;
    return pBottomRight && writeFields(pTopLeft, stArea.stTopLeft, kXWPointFields) == 0 &&
           writeFields(pBottomRight, stArea.stBottomRight, kXWPointFields) == 0;
}

/** The path of a TV wall's resource: "/HYLA/V1.0/System/Displayer/TVWalls/<wall>/<leaf>". */
inline std::string xwWallPath(std::uint32_t udwTVWallID, const std::string& strLeaf)
{
    return "/HYLA/V1.0/System/Displayer/TVWalls/" + std::to_string(udwTVWallID) + "/" + strLeaf;
}

/** The path of a pane's resource: ".../TVWalls/<wall>/Scenes/Windows/<window>/Panes/<pane>/<leaf>". */
inline std::string xwPanePath(const tagTAVRINXWDisplayerID& stPane, const char* pszLeaf)
{
    return xwWallPath(stPane.udwTVWallID, "Scenes/Windows/" + std::to_string(stPane.udwWindowID) + "/Panes/" +
                                              std::to_string(stPane.udwPaneID) + "/" + pszLeaf);
}

/** The record's fields as the whole body; false (logged) when out of memory. */
template <class Record, std::size_t N>
bool writeXWBody(JsonBody& oBody, const Record& stRecord, const HylaField<Record> (&astFields)[N])
{
    if (oBody.ok() && writeFields(oBody.root(), stRecord, astFields) == 0)
        return true;
    TLOG(4, "malloc memory failed");
    return false;
}

/**
 * The members of a video source that every source object of a reply names alike; `Source` is a video source or a
 * row of a sequence, which share these member names. The URL is cut to its field.
 */
template <class Source>
inline const HylaField<Source> kXWSourceFields[] = {
    field<&Source::udwVideoInChannelID>("VideoInChannelID"),
    field<&Source::udwStreamID>("StreamID"),
    field<&Source::szURL>("URL"),
    field<&Source::udwTransMode>("TransMode"),
    field<&Source::bIsMulticast>("IsMulticast"),
    field<&Source::udwType>("Type"),
};

/**
 * A source object of a reply into the record in place: the members of `kXWSourceFields`, then "LoginName" and
 * "PIN", which devices send scrambled whatever the credential mode; an absent one empties its member.
 */
template <class Source>
void readXWSource(const cJSON* pSource, Source& stSource)
{
    readFields(pSource, stSource, kXWSourceFields<Source>);
    std::string strCoded;
    std::string strPlain;
    CJsonFunc::GetStdString(pSource, "LoginName", strCoded);
    CCommonFuncDEV::StringDecode(strCoded, strPlain);
    copyText(stSource.szLoginName, strPlain.c_str());
    strCoded.clear();
    strPlain.clear();
    CJsonFunc::GetStdString(pSource, "PIN", strCoded);
    CCommonFuncDEV::StringDecode(strCoded, strPlain);
    copyText(stSource.szPassword, strPlain.c_str());
}

/** The most sources that a window's sequence holds. */
constexpr std::size_t kXWMaxSequenceSources =
    sizeof(tagTAVRINXWSequenceSourceList::astSources) / sizeof(tagTAVRINXWSequenceSourceList::astSources[0]);

/**
 * The sources of the array "VideoInSourceList" of `pJson` into the rows of the record, in place and from the first
 * row; at most 128 are read and `udwSourceNum` holds how many. -1 (logged with `pszMissing`) without the array.
 */
inline int readXWSequenceSources(const Reply& oReply, const cJSON* pJson, tagTAVRINXWSequenceSourceList& stList,
                                 const char* pszMissing)
{
    const cJSON* pArray = cJSON_GetObjectItemCaseSensitive(pJson, "VideoInSourceList");
    if (!cJSON_IsArray(pArray))
        return oReply.fail(-1, pszMissing);
    std::uint32_t udwNum = 0;
    for (const cJSON* pItem = pArray->child; pItem && udwNum < kXWMaxSequenceSources; pItem = pItem->next) {
        tagTAVRINXWSequenceSource& stSource = stList.astSources[udwNum++];
        readXWSource(pItem, stSource);
        CJsonFunc::GetUINT32(pItem, "SequenceInterval", stSource.udwSequenceInterval);
        CJsonFunc::GetUINT32(pItem, "Preset", stSource.udwPreset);
    }
    stList.udwSourceNum = udwNum;
    return 0;
}

/**
 * A live-bind object ("WindowID", "PaneID" and the source "VideoInSource") into the record in place; the TV wall
 * of the pane is left. -1 (logged with `pszMissing`) without "VideoInSource".
 */
inline int readXWLiveBind(const Reply& oReply, const cJSON* pJson, tagTAVRINXWVideoSource& stSource,
                          const char* pszMissing = "VideoInSource is NULL, url : %s, response : %s")
{
    CJsonFunc::GetUINT32(pJson, "WindowID", stSource.stDisplayerID.udwWindowID);
    CJsonFunc::GetUINT32(pJson, "PaneID", stSource.stDisplayerID.udwPaneID);
    const cJSON* pSource = cJSON_GetObjectItemCaseSensitive(pJson, "VideoInSource");
    if (!cJSON_IsObject(pSource))
        return oReply.fail(-1, pszMissing);
    readXWSource(pSource, stSource);
    return 0;
}

/** How a missing object is logged: the prefix, the object's key, then the suffix (a reply text, see Reply::fail). */
struct XWMissingText {
    const char* pszPrefix;
    const char* pszSuffix;
};

/** "<key> is NULL, url : %s, response : %s": an object missing in a reply of its own. */
inline constexpr XWMissingText kXWMissingInReply = {"", " is NULL, url : %s, response : %s"};

/** A required object `pszKey` of `pJson`, or null with its absence logged as `stText` says. */
inline const cJSON* requireXWObject(const Reply& oReply, const cJSON* pJson, const char* pszKey,
                                    const XWMissingText& stText = kXWMissingInReply)
{
    const cJSON* pObject = cJSON_GetObjectItemCaseSensitive(pJson, pszKey);
    if (cJSON_IsObject(pObject))
        return pObject;
    oReply.fail(-1, (std::string(stText.pszPrefix) + pszKey + stText.pszSuffix).c_str());
    return nullptr;
}

/** "Area" of `pJson` into the record, each corner once found: 0, or -1 at the first object missing. */
inline int readXWArea(const Reply& oReply, const cJSON* pJson, tagTAVRINXWArea& stArea, const char* pszBottomRight,
                      const XWMissingText& stText = kXWMissingInReply)
{
    const cJSON* pArea = requireXWObject(oReply, pJson, "Area", stText);
    const cJSON* pTopLeft = pArea ? requireXWObject(oReply, pArea, "TopLeft", stText) : nullptr;
    if (!pTopLeft)
        return -1;
    readFields(pTopLeft, stArea.stTopLeft, kXWPointFields);
    const cJSON* pBottomRight = requireXWObject(oReply, pArea, pszBottomRight, stText);
    if (!pBottomRight)
        return -1;
    readFields(pBottomRight, stArea.stBottomRight, kXWPointFields);
    return 0;
}

/**
 * Appends one zero-filled record per item of the list `pszKey` of "Data", filled by `fnRead(item, record)`, in
 * reply order; a non-zero result of `fnRead` drops that record, ends the list and is returned. 41 with `pszEmpty`
 * logged when the count `pszNumKey` is 0 or missing, before the list is looked at; -1 with `pszMissing` when the list
 * is missing. The list's length rules, not the count.
 */
template <class List, class Reader>
int readXWList(const Reply& oReply, const char* pszNumKey, const char* pszKey, List& oList, Reader&& fnRead,
               const char* pszEmpty, const char* pszMissing)
{
    std::int32_t iNum = 0;
    CJsonFunc::GetINT32(oReply.data(), pszNumKey, iNum);
    if (iNum == 0)
        return oReply.fail(41, pszEmpty);
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), pszKey, pArray) < 0)
        return oReply.fail(-1, pszMissing);
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem; pItem = pItem->next) {
        if (const int iResult = fnRead(pItem, oList.add())) {
            oList.records().pop_back(); // the records before it stay
            return iResult;
        }
    }
    return 0;
}

/** The device's base maps, which no request fetches: such a list stays empty. */
using CBaseMapInfoList = CQueryList<tagTAVRINXWBaseMapInfo>;

} // namespace ns_OstrelDEV
