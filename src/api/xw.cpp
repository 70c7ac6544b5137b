// The XW video wall: its frame (channel counts, physical inputs and outputs, capability, change counter, the
// deletion of its whole configuration), its TV walls, their scene plans and windows.

#include <functional>

#include "api/find.h"
#include "api/frame.h"
#include "base/bp_log.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_XW_GetChannelsNum(void* lpUserID, tagTAVRINXWChannelsNum* pstEncode)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstEncode)}, "XW Get Channels Num", [&](CVavUzeice& device) {
        pstEncode->dwVideoInNum = device.getVideoInNum();
        pstEncode->dwVideoOutNum = device.getVideoOutNum();
        return 0;
    });
}

int32_t TAVRIN_XW_GetChannelsInfoList(void* lpUserID, tagTAVRINXWChannelsList* pstChannelsList)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstChannelsList)}, "Get XW Channels Info List",
                      [&](CVavUzeice& device) { return device.getXWChannelsInfoList(*pstChannelsList); });
}

int32_t TAVRIN_XW_GetCapability(void* lpUserID, tagTAVRINXWCAPINFO* pstCapInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstCapInfo)}, "XW Get Capability",
                      [&](CVavUzeice& device) { return device.getXWCapability(*pstCapInfo); });
}

int32_t TAVRIN_XW_GetLastChange(void* lpUserID, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Get LastChange",
                      [&](CVavUzeice& device) { return device.getXWLastChange(*pudwLastChange); });
}

int32_t TAVRIN_XW_DeleteAllCfg(void* lpUserID)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "XW Delete AllCfg",
                      [&](CVavUzeice& device) { return device.deleteXWAllCfg(); });
}

// ---- TV walls ---------------------------------------------------------------------------------------------------

namespace {

const FindFamily<CTVWallCfgList> gstTVWalls = {
    "pQryList",
    "XW Find TVwall Cfg List",
    "XW Find TVwall Cfg List succeed, find handle",
    "TAVRIN_XW_FindClose TVWall. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    nullptr,
    nullptr,
    "TAVRIN_XW_FindClose TVWall"};

} // namespace

int32_t TAVRIN_XW_CreateTVWallCfg(void* lpUserID, tagTAVRINXWTVWallCfg* pstTVWallCfg, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstTVWallCfg), ARG(pudwLastChange)}, "XW Create TVWall CFG",
                      [&](CVavUzeice& device) { return device.createXWTVWallCfg(*pstTVWallCfg, *pudwLastChange); });
}

int32_t TAVRIN_XW_GetTVWallCfg(void* lpUserID, tagTAVRINXWTVWallCfg* pstTVWallCfg)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstTVWallCfg)}, "XW Get TVWallCfg",
                      [&](CVavUzeice& device) { return device.getXWTVWallCfg(*pstTVWallCfg); });
}

int32_t TAVRIN_XW_ModifyTVWallCfg(void* lpUserID, tagTAVRINXWTVWallCfg* pstTVWallCfg, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstTVWallCfg), ARG(pudwLastChange)}, "XW Modify TVWallCfg",
                      [&](CVavUzeice& device) { return device.modifyXWTVWallCfg(*pstTVWallCfg, *pudwLastChange); });
}

int32_t TAVRIN_XW_DeleteTVWallCfg(void* lpUserID, uint32_t udwTVWallID, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Delete TVWallCfg",
                      [&](CVavUzeice& device) { return device.deleteXWTVWallCfg(udwTVWallID, *pudwLastChange); });
}

void* TAVRIN_XW_FindTVWallCfgList(void* lpUserID)
{
    return findCall(__func__, gstTVWalls, {ARG(lpUserID)},
                    [](CVavUzeice& device, CTVWallCfgList& list) { return device.findXWTVWallCfgList(list); });
}

int32_t TAVRIN_XW_FindNextTVWallCfg(void* lpFindHandle, tagTAVRINXWTVWallCfg* pstTVWallCfg)
{
    return findNext(__func__, gstTVWalls, {ARG(lpFindHandle), ARG(pstTVWallCfg)}, lpFindHandle, pstTVWallCfg);
}

int32_t TAVRIN_XW_FindCloseTVWallCfg(void* lpFindHandle)
{
    return findClose(__func__, gstTVWalls, {ARG(lpFindHandle)}, lpFindHandle);
}

// ---- Scene plan -------------------------------------------------------------------------------------------------

int32_t TAVRIN_XW_SetScenePlan(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWScenePlan* pstScenePlan,
                               uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstScenePlan), ARG(pudwLastChange)}, "XW Set Scene Plan",
        [&](CVavUzeice& device) { return device.setXWScenePlan(udwTVWallID, *pstScenePlan, *pudwLastChange); });
}

int32_t TAVRIN_XW_GetScenePlan(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWScenePlan* pstScenePlan)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstScenePlan)}, "XW Get Scene Plan",
                      [&](CVavUzeice& device) { return device.getXWScenePlan(udwTVWallID, *pstScenePlan); });
}

// ---- Windows ----------------------------------------------------------------------------------------------------

namespace {

const FindFamily<CWndInfoList> gstWindows = {"pQryList",
                                             "XW Find Wnd List",
                                             "XW Find Wnd List succeed, find handle",
                                             "TAVRIN_XW_FindClose Wnd. Close find record file succeed, find handle",
                                             TAVRIN_E_FIND_HANDLE_NOT_FOUND,
                                             TAVRIN_E_FIND_HANDLE_NOT_FOUND,
                                             nullptr,
                                             nullptr,
                                             "TAVRIN_XW_FindClose Wnd"};

/** The request time-out of a batch removal: 10 to 60 s. */
std::function<int()> timeOutCheck(const char* pszFunction, int32_t dwTimeOut, const void* lpUserID)
{
    return [=]() {
        if (dwTimeOut >= 10 && dwTimeOut <= 60)
            return 0;
        TLOG(4, "%s failed, dwTimeOut: %d, userID: %p", pszFunction, dwTimeOut, lpUserID);
        return static_cast<int>(TAVRIN_E_INVALID_PARAM);
    };
}

} // namespace

int32_t TAVRIN_XW_CreateWnd(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo* pstWndInfo,
                            uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstWndInfo), ARG(pudwLastChange)}, "XW Create Wnd",
        [&](CVavUzeice& device) { return device.createXWWnd(udwTVWallID, *pstWndInfo, *pudwLastChange); });
}

int32_t TAVRIN_XW_GetWnd(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo* pstWndInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstWndInfo)}, "XW Get Wnd",
                      [&](CVavUzeice& device) { return device.getXWWnd(udwTVWallID, *pstWndInfo); });
}

int32_t TAVRIN_XW_ModifyWnd(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo* pstWndInfo,
                            uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstWndInfo), ARG(pudwLastChange)}, "XW Modify Wnd",
        [&](CVavUzeice& device) { return device.modifyXWWnd(udwTVWallID, *pstWndInfo, *pudwLastChange); });
}

int32_t TAVRIN_XW_DeleteWnd(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWndID, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Delete Wnd",
                      [&](CVavUzeice& device) { return device.deleteXWWnd(udwTVWallID, udwWndID, *pudwLastChange); });
}

int32_t TAVRIN_XW_CreateBatchWnd(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSenceBatchWndList* pstSenceWndList,
                                 tagTAVRINXWSenceBatchResultList* pstResultInfoList)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstSenceWndList), ARG(pstResultInfoList)}, "XW Create Wnd",
        [&](CVavUzeice& device) { return device.createXWBatchWnd(udwTVWallID, *pstSenceWndList, *pstResultInfoList); });
}

int32_t TAVRIN_XW_DeleteBatchWnd(void* lpUserID, int32_t dwTimeOut, uint32_t udwTVWallID,
                                 tagTAVRINXWSenceBatchResultList* pstWinInfoList)
{
    return deviceCall(Frame(__func__).check(timeOutCheck(__func__, dwTimeOut, lpUserID)),
                      {ARG(lpUserID), ARG(pstWinInfoList)}, "XW Delete Batch Wnd", [&](CVavUzeice& device) {
                          return device.deleteXWBatchWnd(dwTimeOut, udwTVWallID, *pstWinInfoList);
                      });
}

void* TAVRIN_XW_FindWndList(void* lpUserID, uint32_t udwTVWallID)
{
    return findCall(__func__, gstWindows, {ARG(lpUserID)},
                    [&](CVavUzeice& device, CWndInfoList& list) { return device.findXWWndList(udwTVWallID, list); });
}

int32_t TAVRIN_XW_FindNextWnd(void* lpFindHandle, tagTAVRINXWSceneWndInfo* pstWndInfo)
{
    return findNext(__func__, gstWindows, {ARG(lpFindHandle), ARG(pstWndInfo)}, lpFindHandle, pstWndInfo);
}

int32_t TAVRIN_XW_FindCloseWnd(void* lpFindHandle)
{
    return findClose(__func__, gstWindows, {ARG(lpFindHandle)}, lpFindHandle);
}

// ---- Virtual LEDs -----------------------------------------------------------------------------------------------

namespace {

const FindFamily<CVirtualLEDInfoList> gstVirtualLEDs = {
    "pQryList",
    "XW Find VirtualLED List",
    "XW Find VirtualLED Cfg List succeed, find handle",
    "TAVRIN_XW_FindClose VirtualLED. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    nullptr,
    nullptr,
    "TAVRIN_XW_FindClose VirtualLED"};

} // namespace

int32_t TAVRIN_XW_CreateVirtualLED(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo,
                                   uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstVirtualLEDInfo), ARG(pudwLastChange)}, "XW Create Virtual LED",
                      [&](CVavUzeice& device) {
                          return device.createXWVirtualLED(udwTVWallID, *pstVirtualLEDInfo, *pudwLastChange);
                      });
}

int32_t TAVRIN_XW_GetVirtualLED(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstVirtualLEDInfo)}, "XW Get Virtual LED",
                      [&](CVavUzeice& device) { return device.getXWVirtualLED(udwTVWallID, *pstVirtualLEDInfo); });
}

int32_t TAVRIN_XW_SetVirtualLED(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo,
                                uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstVirtualLEDInfo), ARG(pudwLastChange)}, "XW Set Virtual LED",
        [&](CVavUzeice& device) { return device.setXWVirtualLED(udwTVWallID, *pstVirtualLEDInfo, *pudwLastChange); });
}

int32_t TAVRIN_XW_DeleteOneVirtualLED(void* lpUserID, uint32_t udwTVWallID, uint32_t udwLEDID, uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Delete One Virtual LED",
        [&](CVavUzeice& device) { return device.deleteXWOneVirtualLED(udwTVWallID, udwLEDID, *pudwLastChange); });
}

int32_t TAVRIN_XW_DeleteAllVirtualLED(void* lpUserID, uint32_t udwTVWallID, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Delete All Virtual LED",
                      [&](CVavUzeice& device) { return device.deleteXWAllVirtualLED(udwTVWallID, *pudwLastChange); });
}

void* TAVRIN_XW_FindVirtualLEDList(void* lpUserID, uint32_t udwTVWallID)
{
    return findCall(__func__, gstVirtualLEDs, {ARG(lpUserID)}, [&](CVavUzeice& device, CVirtualLEDInfoList& list) {
        return device.findXWVirtualLEDList(udwTVWallID, list);
    });
}

int32_t TAVRIN_XW_FindNextVirtualLED(void* lpFindHandle, tagTAVRINXWVirtualLEDInfo* pstVirtualLEDInfo)
{
    return findNext(__func__, gstVirtualLEDs, {ARG(lpFindHandle), ARG(pstVirtualLEDInfo)}, lpFindHandle,
                    pstVirtualLEDInfo);
}

int32_t TAVRIN_XW_FindCloseVirtualLED(void* lpFindHandle)
{
    return findClose(__func__, gstVirtualLEDs, {ARG(lpFindHandle)}, lpFindHandle);
}

// ---- Scenes -----------------------------------------------------------------------------------------------------

namespace {

const FindFamily<CSceneInfoShortList> gstScenes = {
    "pQryList",
    "XW Find Scene Cfg List",
    "XW Find Scene Cfg List succeed, find handle",
    "TAVRIN_XW_FindClose SceneCfg. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    nullptr,
    nullptr,
    "TAVRIN_XW_FindClose SceneCfg"};

} // namespace

int32_t TAVRIN_XW_CreateSceneInfo(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneInfoBase* pstSceneBase,
                                  uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstSceneBase), ARG(pudwLastChange)}, "XW Create Scene Info",
        [&](CVavUzeice& device) { return device.XWCreateSceneInfo(udwTVWallID, *pstSceneBase, *pudwLastChange); });
}

int32_t TAVRIN_XW_ModifySceneInfo(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWSceneModifyInfo* pstSceneModifyInfo,
                                  uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstSceneModifyInfo), ARG(pudwLastChange)}, "XW Modify Scene Info",
                      [&](CVavUzeice& device) {
                          return device.modifyXWSceneInfo(udwTVWallID, *pstSceneModifyInfo, *pudwLastChange);
                      });
}

int32_t TAVRIN_XW_DeleteSceneInfo(void* lpUserID, uint32_t udwTVWallID, uint32_t udwSceneID, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Delete Scene Info", [&](CVavUzeice& device) {
        return device.deleteXWSceneInfo(udwTVWallID, udwSceneID, *pudwLastChange);
    });
}

void* TAVRIN_XW_FindSceneCfgList(void* lpUserID, uint32_t udwTVWallID)
{
    return findCall(__func__, gstScenes, {ARG(lpUserID)}, [&](CVavUzeice& device, CSceneInfoShortList& list) {
        return device.findXWSceneCfgList(udwTVWallID, list);
    });
}

int32_t TAVRIN_XW_FindNextSceneCfg(void* lpFindHandle, tagTAVRINXWSceneInfoShort* pstSceneInfo)
{
    return findNext(__func__, gstScenes, {ARG(lpFindHandle), ARG(pstSceneInfo)}, lpFindHandle, pstSceneInfo);
}

int32_t TAVRIN_XW_FindCloseSceneCfg(void* lpFindHandle)
{
    return findClose(__func__, gstScenes, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_XW_SetCurrentSceneID(void* lpUserID, uint32_t udwTVWallID, uint32_t udwSceneID, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pudwLastChange)}, "XW Set Scene Status", [&](CVavUzeice& device) {
        return device.setXWSceneStatus(udwTVWallID, udwSceneID, *pudwLastChange);
    });
}

int32_t TAVRIN_XW_GetCurrentSceneID(void* lpUserID, uint32_t udwTVWallID, uint32_t* pudwSceneID)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pudwSceneID)}, "XW Get Current Scene ID",
                      [&](CVavUzeice& device) { return device.getXWSceneStatus(udwTVWallID, *pudwSceneID); });
}

int32_t TAVRIN_XW_DeleteCurrentSceneInfo(void* lpUserID, int32_t dwTimeOut, uint32_t udwTVWallID)
{
    return deviceCall(Frame(__func__).check(timeOutCheck(__func__, dwTimeOut, lpUserID)), {ARG(lpUserID)},
                      "XW Delete Scene Current",
                      [&](CVavUzeice& device) { return device.deleteXWSceneCurrent(dwTimeOut, udwTVWallID); });
}
