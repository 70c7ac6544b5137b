// The find lists of the XW video wall, the one way their replies are read (a count that gates the list, then one
// record per item of the list, built in place at the end of the find list), and the area that windows and virtual
// LEDs share.
#pragma once

#include <string>

#include "base/find_list.h"
#include "hyla/request.h"
#include "tavrin/xw.h"

namespace ns_OstrelDEV {

using CTVWallCfgList = CQueryList<tagTAVRINXWTVWallCfg>;
using CWndInfoList = CQueryList<tagTAVRINXWSceneWndInfo>;
using CVirtualLEDInfoList = CQueryList<tagTAVRINXWVirtualLEDInfo>;
using CSceneInfoShortList = CQueryList<tagTAVRINXWSceneInfoShort>;

inline const HylaField<tagTAVRINXWPoint> kXWPointFields[] = {
    field<&tagTAVRINXWPoint::udwX>("X"),
    field<&tagTAVRINXWPoint::udwY>("Y"),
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

/** A required object `pszKey` of `pJson`, or null with "<key> is NULL, url : %s, response : %s" logged. */
inline const cJSON* requireXWObject(const Reply& oReply, const cJSON* pJson, const char* pszKey)
{
    const cJSON* pObject = cJSON_GetObjectItemCaseSensitive(pJson, pszKey);
    if (cJSON_IsObject(pObject))
        return pObject;
    oReply.fail(-1, (std::string(pszKey) + " is NULL, url : %s, response : %s").c_str());
    return nullptr;
}

/** "Area" of `pJson` into the record, each corner once found: 0, or -1 at the first object missing. */
inline int readXWArea(const Reply& oReply, const cJSON* pJson, tagTAVRINXWArea& stArea, const char* pszBottomRight)
{
    const cJSON* pArea = requireXWObject(oReply, pJson, "Area");
    const cJSON* pTopLeft = pArea ? requireXWObject(oReply, pArea, "TopLeft") : nullptr;
    if (!pTopLeft)
        return -1;
    readFields(pTopLeft, stArea.stTopLeft, kXWPointFields);
    const cJSON* pBottomRight = requireXWObject(oReply, pArea, pszBottomRight);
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

} // namespace ns_OstrelDEV
