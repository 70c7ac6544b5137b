// The find lists of the XW video wall, and the one way their replies are read: a count that gates the list, then
// one record per item of the list, built in place at the end of the find list.
#pragma once

#include "base/find_list.h"
#include "hyla/request.h"
#include "tavrin/xw.h"

namespace ns_OstrelDEV {

using CTVWallCfgList = CQueryList<tagTAVRINXWTVWallCfg>;
using CWndInfoList = CQueryList<tagTAVRINXWSceneWndInfo>;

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
