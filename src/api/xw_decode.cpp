// The decoding states of the panes of an XW video wall: of one pane, and of all of them through a find list.

#include "api/find.h"
#include "api/frame.h"
#include "tavrin/errors.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

namespace {

const FindFamily<CXWDecodeInfoList> gstDecodeInfos = {
    "pQryList",
    "TAVRIN_XW_FindDecodeInfoList",
    "TAVRIN_XW_FindDecodeInfoList success,  find handle",
    "TAVRIN_XW_FindCloseDecodeInfo. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_NULL_POINT, // this family's own code for another kind of list
};

} // namespace

int32_t TAVRIN_XW_GetDecodeInfo(void* lpUserID, tagTAVRINXWDecodeInfo* pstDecodeInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDecodeInfo)}, "TAVRIN_XW_GetDecodeInfo",
                      [&](CVavUzeice& device) { return device.getXWDecodeInfo(*pstDecodeInfo); });
}

void* TAVRIN_XW_FindDecodeInfoList(void* lpUserID, uint32_t* pudwNum)
{
    return findCall(
        __func__, gstDecodeInfos, {ARG(lpUserID), ARG(pudwNum)},
        [&](CVavUzeice& device, CXWDecodeInfoList& list) { return device.findXWDecodeInfoList(*pudwNum, list); });
}

int32_t TAVRIN_XW_FindNextDecodeInfo(void* lpFindHandle, tagTAVRINXWDecodeInfo* pstDecodeInfo)
{
    return findNext(__func__, gstDecodeInfos, {ARG(lpFindHandle), ARG(pstDecodeInfo)}, lpFindHandle, pstDecodeInfo);
}

int32_t TAVRIN_XW_FindCloseDecodeInfo(void* lpFindHandle)
{
    // NULL is tested by no check: no device holds it, so it is closed already.
    return findClose(__func__, gstDecodeInfos, {}, lpFindHandle);
}
