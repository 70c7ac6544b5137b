// A scene in full: its virtual LEDs, windows, live binds and sequence binds, read into the caller's four arrays.
// The caller learns the sizes from a first read that fails with 7, and reads again with arrays of those sizes.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr XWMissingText kMissingInDetail = {"praseXWSceneInfo fail, ", " is NULL"};

/** One of the four kinds of a detail: its count, its list and the caller's size and array. */
struct Kind {
    const char* pszNumKey;
    const char* pszListKey;
    const char* pszLogName;  // the list as its absence is logged
    const char* pszSizeName; // the caller's size
    std::uint32_t tagTAVRINXWSceneInfoDetail::*pSize;
    bool (*pfnHasArray)(const tagTAVRINXWSceneInfoDetail& stDetail);
};

const Kind kKinds[] = {
    {"VirtualLEDNum", "VirtualLEDInfo", "VirtualLEDInfos", "udwVirtualLEDSize",
     &tagTAVRINXWSceneInfoDetail::udwVirtualLEDSize,
     [](const tagTAVRINXWSceneInfoDetail& stDetail) { return stDetail.pstVirtualLEDInfo != nullptr; }},
    {"WindowNum", "SceneWindows", "SceneWindows", "udwWndSize", &tagTAVRINXWSceneInfoDetail::udwWndSize,
     [](const tagTAVRINXWSceneInfoDetail& stDetail) { return stDetail.pstWndInfo != nullptr; }},
    {"LiveBindlNum", "LiveBindInfos", "LiveBindInfos", "udwLiveBindSize", &tagTAVRINXWSceneInfoDetail::udwLiveBindSize,
     [](const tagTAVRINXWSceneInfoDetail& stDetail) { return stDetail.pstLiveBindInfo != nullptr; }},
    {"SequenceBindlNum", "SequenceBindInfos", "SequenceBindInfos", "udwSequenceBindSize",
     &tagTAVRINXWSceneInfoDetail::udwSequenceBindSize,
     [](const tagTAVRINXWSceneInfoDetail& stDetail) { return stDetail.pstSequenceBindInfo != nullptr; }},
};
constexpr std::size_t kKindNum = sizeof(kKinds) / sizeof(kKinds[0]);

const HylaField<tagTAVRINXWSceneInfoDetail> kDetailFields[] = {
    field<&tagTAVRINXWSceneInfoDetail::szName>("Name"),
    field<&tagTAVRINXWSceneInfoDetail::udwLinkedSceneID>("LinkedSceneID"),
    field<&tagTAVRINXWSceneInfoDetail::udwTVWallID>("TVWallID"),
};

/** Element i of the list into entry i, for as many entries as `udwSize`; the first failure of `fnRead` ends it. */
template <class Entry, class Reader>
int fillEntries(const cJSON* pList, std::uint32_t udwSize, Entry* pstEntries, Reader&& fnRead)
{
    std::uint32_t i = 0;
    for (const cJSON* pItem = pList ? pList->child : nullptr; pItem && i < udwSize; pItem = pItem->next, ++i)
        if (const int iResult = fnRead(pItem, pstEntries[i]))
            return iResult;
    return 0;
}

/** The request, then the detail of its reply; 5 before it for an array that is null but has to hold entries. */
int readDetail(const CHYLAPlus& oAdapter, const std::string& strPath, const char* pszFailure,
               tagTAVRINXWSceneInfoDetail& stDetail)
{
    for (const Kind& stKind : kKinds) {
        if (stDetail.*stKind.pSize > 0 && !stKind.pfnHasArray(stDetail)) {
            TLOG(4, "Get Scene Detail Info fail, %s : %u, array is NULL", stKind.pszSizeName, stDetail.*stKind.pSize);
            return 5;
        }
    }
    const Reply oReply = oAdapter.xwRequest(HttpRequest::Method::Get, strPath, nullptr, pszFailure);
    if (!oReply.ok())
        return oReply.code();
    const int iResult = CHYLAPlus::praseXWSceneInfo(oReply, stDetail);
    if (iResult != 0)
        TLOG(4, "%s",
             hylaMessage("Parse Sence Detail Info fail, retcode : %d, url : %s, response : %s", iResult, oReply.url(),
                         oReply.text())
                 .c_str());
    return iResult;
}

} // namespace

int CHYLAPlus::getXWSceneInfo(std::uint32_t udwSceneID, tagTAVRINXWSceneInfoDetail& stDetail)
{
    return readDetail(*this, xwWallPath(stDetail.udwTVWallID, "Scenes/" + std::to_string(udwSceneID)),
                      "Http Get Scene Cfg fail,url : %s", stDetail);
}

int CHYLAPlus::getXWSceneCurrent(std::uint32_t udwTVWallID, tagTAVRINXWSceneInfoDetail& stDetail)
{
    return readDetail(*this, xwWallPath(udwTVWallID, "CurrentScene"), "Http Get Scene Current fail,url : %s", stDetail);
}

int CHYLAPlus::praseXWSceneInfo(const Reply& oReply, tagTAVRINXWSceneInfoDetail& stDetail)
{
    const cJSON* pData = oReply.data();
    readFields(pData, stDetail, kDetailFields);

    std::uint32_t audwCounts[kKindNum] = {};
    bool bAnyCount = false;
    for (std::size_t k = 0; k < kKindNum; ++k) {
        CJsonFunc::GetUINT32(pData, kKinds[k].pszNumKey, audwCounts[k]);
        bAnyCount = bAnyCount || audwCounts[k] != 0;
    }
    if (!bAnyCount) {
        TLOG(4, "praseXWSceneInfo succeed, SceneInfo is NULL");
        for (const Kind& stKind : kKinds)
            stDetail.*stKind.pSize = 0;
        return 0;
    }

    // A list that is present counts its own elements, whatever the device announced.
    const cJSON* apLists[kKindNum] = {};
    for (std::size_t k = 0; k < kKindNum; ++k) {
        const cJSON* pList = cJSON_GetObjectItemCaseSensitive(pData, kKinds[k].pszListKey);
        if (cJSON_IsArray(pList)) {
            apLists[k] = pList;
            audwCounts[k] = static_cast<std::uint32_t>(cJSON_GetArraySize(pList));
            continue;
        }
        TLOG(4, "praseXWSceneInfo fail, %s is NULL, %s : %d", kKinds[k].pszLogName, kKinds[k].pszNumKey,
             static_cast<int>(audwCounts[k]));
        if (audwCounts[k] != 0)
            return -1;
    }

    bool bFits = true;
    for (std::size_t k = 0; k < kKindNum; ++k)
        bFits = bFits && stDetail.*kKinds[k].pSize == audwCounts[k];
    if (!bFits) {
        TLOG(4, "praseXWSceneInfo fail,  Need more memory");
        TLOG(4,
             "praseXWSceneInfo fail,  udwVirtualLEDSize : %d != %d, udwWndSize : %d != %d, udwLiveBindSize : %d != %d, "
             "udwSequenceBindSize : %d != %d ",
             static_cast<int>(stDetail.udwVirtualLEDSize), static_cast<int>(audwCounts[0]),
             static_cast<int>(stDetail.udwWndSize), static_cast<int>(audwCounts[1]),
             static_cast<int>(stDetail.udwLiveBindSize), static_cast<int>(audwCounts[2]),
             static_cast<int>(stDetail.udwSequenceBindSize), static_cast<int>(audwCounts[3]));
        for (std::size_t k = 0; k < kKindNum; ++k)
            stDetail.*kKinds[k].pSize = audwCounts[k];
        return 7;
    }

    if (const int iResult = fillEntries(apLists[0], stDetail.udwVirtualLEDSize, stDetail.pstVirtualLEDInfo,
                                        [&](const cJSON* pItem, tagTAVRINXWVirtualLEDInfo& stLED) {
                                            return readXWVirtualLED(oReply, pItem, stLED, kMissingInDetail);
                                        }))
        return iResult;
    if (const int iResult = fillEntries(apLists[1], stDetail.udwWndSize, stDetail.pstWndInfo,
                                        [&](const cJSON* pItem, tagTAVRINXWSceneWndInfo& stWnd) {
                                            return readXWWnd(oReply, pItem, stWnd, kMissingInDetail);
                                        }))
        return iResult;
    if (const int iResult = fillEntries(apLists[2], stDetail.udwLiveBindSize, stDetail.pstLiveBindInfo,
                                        [&](const cJSON* pItem, tagTAVRINXWVideoSource& stBind) {
                                            return readXWLiveBind(oReply, pItem, stBind,
                                                                  "praseXWSceneInfo fail, VideoInSource is NULL");
                                        }))
        return iResult;
    return fillEntries(apLists[3], stDetail.udwSequenceBindSize, stDetail.pstSequenceBindInfo,
                       [&](const cJSON* pItem, tagTAVRINXWSequenceSourceList& stBind) {
                           CJsonFunc::GetUINT32(pItem, "WindowID", stBind.udwWindowID);
                           return readXWSequenceSources(oReply, pItem, stBind,
                                                        "praseXWSceneInfo fail, VideoInSourceList is NULL");
                       });
}

} // namespace ns_OstrelDEV
