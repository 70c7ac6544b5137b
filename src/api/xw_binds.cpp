// The binds of an XW video wall: live binds of panes, sequence binds of windows, the control of sequences and
// their state.

#include "api/find.h"
#include "api/frame.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

namespace {

const FindFamily<CLiveBindSourceList> gstLiveBinds = {
    "pQryList",
    "XW Find LiveBind List",
    "XW Find LiveBind List succeed, find handle",
    "TAVRIN_XW_FindClose LiveBind. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    "TAVRIN_XW_FindLiveBind"};

const FindFamily<CSequenceBindSourceList> gstSequenceBinds = {
    "pQryList",
    "XW Find SequenceBind List",
    "XW Find SequenceBind List succeed, find handle",
    "TAVRIN_XW_FindClose SequenceBind. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    "TAVRIN_XW_FindSequenceBind"};

const FindFamily<CSequenceStatusList> gstSequenceStates = {
    "pQryList",
    "XW Find SequenceStatus List",
    "XW Find SequenceStatus List succeed, find handle",
    "TAVRIN_XW_FindClose SequenceStatus. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    "TAVRIN_XW_FindSequenceStatus"};

} // namespace

// ---- Live binds -------------------------------------------------------------------------------------------------

int32_t TAVRIN_XW_GetLiveBind(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                              tagTAVRINXWVideoSource* pstVideoSource)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDisplayerID), ARG(pstVideoSource)}, "XW Get LiveBind Info",
                      [&](CVavUzeice& device) { return device.getXWLiveBind(*pstDisplayerID, *pstVideoSource); });
}

int32_t TAVRIN_XW_CreateLiveBind(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                 tagTAVRINXWVideoSource* pstVideoSource, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDisplayerID), ARG(pstVideoSource), ARG(pudwLastChange)},
                      "XW Create LiveBind Info", [&](CVavUzeice& device) {
                          return device.createXWLiveBind(*pstDisplayerID, *pstVideoSource, *pudwLastChange);
                      });
}

int32_t TAVRIN_XW_DeleteLiveBind(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDisplayerID), ARG(pudwLastChange)}, "XW Delete LiveBind Info",
                      [&](CVavUzeice& device) { return device.deleteXWLiveBind(*pstDisplayerID, *pudwLastChange); });
}

void* TAVRIN_XW_FindLiveBindList(void* lpUserID, uint32_t udwTVWallID)
{
    return findCall(__func__, gstLiveBinds, {ARG(lpUserID)}, [&](CVavUzeice& device, CLiveBindSourceList& list) {
        return device.findXWLiveBind(udwTVWallID, list);
    });
}

int32_t TAVRIN_XW_FindNextLiveBind(void* lpFindHandle, tagTAVRINXWVideoSource* pstVideoInChannelInfo)
{
    return findNext(__func__, gstLiveBinds, {ARG(lpFindHandle), ARG(pstVideoInChannelInfo)}, lpFindHandle,
                    pstVideoInChannelInfo);
}

int32_t TAVRIN_XW_FindCloseLiveBind(void* lpFindHandle)
{
    return findClose(__func__, gstLiveBinds, {ARG(lpFindHandle)}, lpFindHandle);
}

// ---- Sequence binds ---------------------------------------------------------------------------------------------

int32_t TAVRIN_XW_GetSequenceBind(void* lpUserID, uint32_t udwTVWallID,
                                  tagTAVRINXWSequenceSourceList* pstSequenceSourceList)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstSequenceSourceList)}, "XW Get SequenceBind Info",
        [&](CVavUzeice& device) { return device.getXWSequenceBind(udwTVWallID, *pstSequenceSourceList); });
}

int32_t TAVRIN_XW_CreateSequenceBind(void* lpUserID, uint32_t udwTVWallID,
                                     tagTAVRINXWSequenceSourceList* pstSequenceSourceList, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstSequenceSourceList), ARG(pudwLastChange)},
                      "XW Create SequenceBind Info", [&](CVavUzeice& device) {
                          return device.createXWSequenceBind(udwTVWallID, *pstSequenceSourceList, *pudwLastChange);
                      });
}

int32_t TAVRIN_XW_DeleteSequenceBind(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWindowID,
                                     uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Delete SequenceBind Info",
        [&](CVavUzeice& device) { return device.deleteXWSequenceBind(udwTVWallID, udwWindowID, *pudwLastChange); });
}

void* TAVRIN_XW_FindSequenceBindList(void* lpUserID, uint32_t udwTVWallID)
{
    return findCall(__func__, gstSequenceBinds, {ARG(lpUserID)},
                    [&](CVavUzeice& device, CSequenceBindSourceList& list) {
                        return device.findXWSequenceBind(udwTVWallID, list);
                    });
}

int32_t TAVRIN_XW_FindNextSequenceBind(void* lpFindHandle, tagTAVRINXWSequenceSourceList* pstSequenceSourceList)
{
    return findNext(__func__, gstSequenceBinds, {ARG(lpFindHandle), ARG(pstSequenceSourceList)}, lpFindHandle,
                    pstSequenceSourceList);
}

int32_t TAVRIN_XW_FindCloseSequenceBind(void* lpFindHandle)
{
    return findClose(__func__, gstSequenceBinds, {ARG(lpFindHandle)}, lpFindHandle);
}

// ---- Sequence control and state ---------------------------------------------------------------------------------

int32_t TAVRIN_XW_ControlSequence(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWindowID, uint32_t udwOperation)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "XW Control Sequence", [&](CVavUzeice& device) {
        return device.controlXWSequence(udwTVWallID, udwWindowID, udwOperation);
    });
}

int32_t TAVRIN_XW_ModifySequenceInterval(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWindowID,
                                         uint32_t udwSequenceInterval)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "XW Modify Sequence Interval", [&](CVavUzeice& device) {
        return device.modifyXWSequenceInterval(udwTVWallID, udwWindowID, udwSequenceInterval);
    });
}

void* TAVRIN_XW_FindSequenceStatusList(void* lpUserID, uint32_t udwTVWallID)
{
    return findCall(__func__, gstSequenceStates, {ARG(lpUserID)}, [&](CVavUzeice& device, CSequenceStatusList& list) {
        return device.findXWSequenceStatus(udwTVWallID, list);
    });
}

int32_t TAVRIN_XW_FindNextSequenceStatus(void* lpFindHandle, tagTAVRINXWSequenceStatus* pstSequenceStatus)
{
    return findNext(__func__, gstSequenceStates, {ARG(lpFindHandle), ARG(pstSequenceStatus)}, lpFindHandle,
                    pstSequenceStatus);
}

int32_t TAVRIN_XW_FindCloseSequenceStatus(void* lpFindHandle)
{
    return findClose(__func__, gstSequenceStates, {ARG(lpFindHandle)}, lpFindHandle);
}
