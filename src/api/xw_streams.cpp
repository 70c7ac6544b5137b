// The streams that the panes of an XW TV wall decode, through a find list.

#include "api/find.h"
#include "api/frame.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

namespace {

const FindFamily<CStreamInfoList> gstStreams = {
    "pQryList",
    "XW Find Stream List",
    "XW Find Stream List succeed, find handle",
    "TAVRIN_XW_FindClose Stream. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    nullptr,
    nullptr,
    "TAVRIN_XW_FindClose Stream"};

} // namespace

void* TAVRIN_XW_FindStreamList(void* lpUserID, uint32_t udwTVWallID)
{
    return findCall(__func__, gstStreams, {ARG(lpUserID)}, [&](CVavUzeice& device, CStreamInfoList& list) {
        return device.findXWStreamList(udwTVWallID, list);
    });
}

int32_t TAVRIN_XW_FindNextStream(void* lpFindHandle, tagTAVRINXWSteamInfo* pstXWStreamInfo)
{
    return findNext(__func__, gstStreams, {ARG(lpFindHandle), ARG(pstXWStreamInfo)}, lpFindHandle, pstXWStreamInfo);
}

int32_t TAVRIN_XW_FindCloseStream(void* lpFindHandle)
{
    return findClose(__func__, gstStreams, {ARG(lpFindHandle)}, lpFindHandle);
}
