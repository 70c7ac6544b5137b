// The video-wall controller's functions on a device handle.

#include "api/dmc.h"

#include "api/find.h"
#include "api/frame.h"
#include "api/live.h"

#include <functional>
#include <memory>
#include <string>

#include "base/bp_log.h"
#include "base/last_error.h"
#include "media/NetMedia.h"
#include "session/sigleObject.h"
#include "tavrin/dmc.h"
#include "tavrin/errors.h"
#include "tavrin/playback.h"

using namespace ns_OstrelDEV;

namespace {

/**
 * The frame of a controller function: its failure line writes "userID:" without a blank, then `strExtra` (such as
 * ", scene ID : 3").
 */
Frame dmcFrame(const char* pszFunction, const char* pszWords, const void* pvUserID, std::string strExtra = "")
{
    Frame frame(pszFunction);
    frame.failLine([pszWords, pvUserID, strExtra](int iCode) {
        TLOG(4, "%s fail, retcode : %d, userID: %p%s", pszWords, iCode, pvUserID, strExtra.c_str());
    });
    return frame;
}

std::string sceneAndWall(int32_t dwSceneID, int32_t dwVideoWallID)
{
    return textf(", scene ID : %d, video wall ID : %d", dwSceneID, dwVideoWallID);
}

} // namespace

int _getDMCCapability_(CVavUzeice* pDevice, tagTAVRINDMCCapabilities* pstCapabilities)
{
    const int iRet = pDevice->getDMCCapability(*pstCapabilities);
    if (iRet != 0) {
        TLOG(4, "Get DMC Capability fail, retcode : %d, userID : %p", iRet, pDevice->handle());
        return iRet;
    }
    return 0;
}

// ---- Scenes

int32_t TAVRIN_GetSceneInfoList(void* lpUserID, tagTAVRINSceneInfoList* pstSceneInfoList)
{
    return deviceCall(dmcFrame(__func__, "Get Scene Info List", lpUserID), {ARG(lpUserID), ARG(pstSceneInfoList)},
                      nullptr, [&](CVavUzeice& device) { return device.getDMCSceneInfoList(*pstSceneInfoList); });
}

int32_t TAVRIN_SetSceneInfo(void* lpUserID, int32_t dwSceneID, const tagTAVRINSceneInfo* pstSceneInfo)
{
    return deviceCall(dmcFrame(__func__, "Set Scene Info", lpUserID, textf(", scene ID : %d", dwSceneID)),
                      {ARG(lpUserID), ARG(pstSceneInfo)}, nullptr,
                      [&](CVavUzeice& device) { return device.setDMCSceneInfo(*pstSceneInfo); });
}

int32_t TAVRIN_GetCurrentScene(void* lpUserID, int32_t* pdwSceneID)
{
    return deviceCall(dmcFrame(__func__, "Get Current Scene", lpUserID), {ARG(lpUserID), ARG(pdwSceneID)}, nullptr,
                      [&](CVavUzeice& device) {
                          int iSceneID = 0;
                          const int iRet = device.getDMCCurrentScene(iSceneID);
                          if (iRet == 0)
                              *pdwSceneID = iSceneID;
                          return iRet;
                      });
}

int32_t TAVRIN_OperateSceneStatus(void* lpUserID, int32_t dwSceneID, int32_t dwStatus)
{
    return deviceCall(dmcFrame(__func__, "Operate DMC Scene Status", lpUserID, textf(", scene ID : %d", dwSceneID)),
                      {ARG(lpUserID)}, nullptr,
                      [&](CVavUzeice& device) { return device.operateDMCSceneStatus(dwSceneID, dwStatus); });
}

int32_t TAVRIN_CopySceneInfo(void* lpUserID, int32_t dwSrcSceneID, int32_t dwDestSceneID)
{
    Frame frame = dmcFrame(__func__, "Copy Scene Info", lpUserID, textf(", src scene ID : %d", dwSrcSceneID));
    frame.check([&]() {
        if (dwSrcSceneID != dwDestSceneID)
            return 0;
        TLOG(4, "TAVRIN_CopySceneInfo. Invalid param, dwSrcSceneID : %d, dwDestSceneID : %d", dwSrcSceneID,
             dwDestSceneID);
        return static_cast<int>(TAVRIN_E_INVALID_PARAM);
    });
    return deviceCall(frame, {ARG(lpUserID)}, nullptr,
                      [&](CVavUzeice& device) { return device.copySceneInfo(dwSrcSceneID, dwDestSceneID); });
}

int32_t TAVRIN_ClearScene(void* lpUserID, int32_t dwSceneID)
{
    return deviceCall(dmcFrame(__func__, "Clear Scene Info List", lpUserID, textf(", scene ID : %d", dwSceneID)),
                      {ARG(lpUserID)}, nullptr, [&](CVavUzeice& device) { return device.clearSceneInfo(dwSceneID); });
}

// ---- Video walls

int32_t TAVRIN_GetTVWallCfgList(void* lpUserID, int32_t dwSceneID, tagTAVRINTVWallCfgList* pstTVWallCfgList)
{
    return deviceCall(Frame(__func__).extra(textf(", scene ID : %d", dwSceneID)),
                      {ARG(lpUserID), ARG(pstTVWallCfgList)}, "Get TV Wall Cfg",
                      [&](CVavUzeice& device) { return device.getDMCTVWallCfgList(dwSceneID, *pstTVWallCfgList); });
}

int32_t TAVRIN_CreateTVWallCfg(void* lpUserID, int32_t dwSceneID, tagTAVRINTVWallCfg* pstTVWallCfg)
{
    return deviceCall(Frame(__func__).extra(textf(", scene ID : %d", dwSceneID)), {ARG(lpUserID), ARG(pstTVWallCfg)},
                      "Create TV Wall Cfg",
                      [&](CVavUzeice& device) { return device.createDMCTVWallCfg(dwSceneID, *pstTVWallCfg); });
}

int32_t TAVRIN_DeleteTVWallCfg(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID)
{
    return deviceCall(Frame(__func__).extra(textf(", scene ID : %d, video wall ID : %d", dwSceneID, dwVideoWallID)),
                      {ARG(lpUserID)}, "Delete TVWall cfg",
                      [&](CVavUzeice& device) { return device.deleteDMCTVWallCfg(dwSceneID, dwVideoWallID); });
}

int32_t TAVRIN_ModifyTVWallCfg(void* lpUserID, int32_t dwSceneID, const tagTAVRINTVWallCfg* pstTVWallCfg)
{
    return deviceCall(Frame(__func__).extra(textf(", scene ID : %d", dwSceneID)), {ARG(lpUserID), ARG(pstTVWallCfg)},
                      "Modify TV Wall Cfg",
                      [&](CVavUzeice& device) { return device.modifyDMCTVWallCfg(dwSceneID, *pstTVWallCfg); });
}

// ---- Virtual LEDs

int32_t TAVRIN_GetSceneLedInfoList(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                   tagTAVRINLedInfoList* pstLEDInfoList)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)),
                      {ARG(lpUserID), ARG(pstLEDInfoList)}, "Get Scene LedInfo List", [&](CVavUzeice& device) {
                          return device.getSceneLedInfoList(dwSceneID, dwVideoWallID, *pstLEDInfoList);
                      });
}

int32_t TAVRIN_CreateSceneLedInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                  tagTAVRINLedInfo* pstLedInfo)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)), {ARG(lpUserID), ARG(pstLedInfo)},
                      "Create Scene LedInfo List", [&](CVavUzeice& device) {
                          return device.createSceneLedInfo(dwSceneID, dwVideoWallID, *pstLedInfo);
                      });
}

int32_t TAVRIN_ModifySceneLedInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                  const tagTAVRINLedInfo* pstLedInfo)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)), {ARG(lpUserID), ARG(pstLedInfo)},
                      "Modify Scene LedInfo", [&](CVavUzeice& device) {
                          return device.modifySceneLedInfo(dwSceneID, dwVideoWallID, *pstLedInfo);
                      });
}

int32_t TAVRIN_DeleteSceneLedInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwLedID)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)), {ARG(lpUserID)},
                      "Delete Scene LedInfo List",
                      [&](CVavUzeice& device) { return device.deleteSceneLedInfo(dwSceneID, dwVideoWallID, dwLedID); });
}

// ---- Windows

namespace {

const FindFamily<CDMCSenceWndInfoQryList> gstSceneWindows = [] {
    FindFamily<CDMCSenceWndInfoQryList> stFamily = {"pDMCSenceWndInfoQryList", "Get Window Scene Position Info list",
                                                    nullptr, nullptr};
    stFamily.iNextUnknown = TAVRIN_E_INVALID_PARAM;
    stFamily.iCloseForeign = TAVRIN_E_INVALID_PARAM;
    return stFamily;
}();

} // namespace

int32_t TAVRIN_CreateSceneWnd(void* lpUserID, int32_t dwSceneID, tagTAVRINSenceWndList* pstSenceWndList)
{
    return deviceCall(Frame(__func__).extra(textf(", scene ID : %d", dwSceneID)), {ARG(lpUserID), ARG(pstSenceWndList)},
                      "Create Scene window",
                      [&](CVavUzeice& device) { return device.createSenceWnd(dwSceneID, *pstSenceWndList); });
}

int32_t TAVRIN_ModifySceneWnd(void* lpUserID, int32_t dwSceneID, const tagTAVRINSenceWndList* pstSenceWndList)
{
    return deviceCall(Frame(__func__).extra(textf(", scene ID : %d", dwSceneID)), {ARG(lpUserID), ARG(pstSenceWndList)},
                      "Modify Scene window",
                      [&](CVavUzeice& device) { return device.modifySenceWnd(dwSceneID, *pstSenceWndList); });
}

int32_t TAVRIN_DeleteSceneWnd(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                              const tagTAVRINSenceWndList* pstSenceWndList)
{
    Frame frame(__func__);
    frame.failLine([](int iCode) { TLOG(4, "Delete Scene window fail, retcode : %d", iCode); });
    return deviceCall(frame, {ARG(lpUserID), ARG(pstSenceWndList)}, nullptr, [&](CVavUzeice& device) {
        return device.deleteSenceWnd(dwSceneID, dwVideoWallID, *pstSenceWndList);
    });
}

void* TAVRIN_FindSceneWndInfoList(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID)
{
    return findCall(Frame(__func__).extra(textf(", scene ID : %d, video wall ID : %d", dwSceneID, dwVideoWallID)),
                    gstSceneWindows, {ARG(lpUserID)}, [&](CVavUzeice& device, CDMCSenceWndInfoQryList& list) {
                        return device.getSceneWndInfoList(dwSceneID, dwVideoWallID, list);
                    });
}

int32_t TAVRIN_FindNextSceneWndInfo(void* lpFindHandle, tagTAVRINSenceWndInfo* pstSceneWndInfo)
{
    return findNext(__func__, gstSceneWindows, {ARG(lpFindHandle), ARG(pstSceneWndInfo)}, lpFindHandle,
                    pstSceneWndInfo);
}

int32_t TAVRIN_FindCloseSceneWndInfo(void* lpFindHandle)
{
    return findClose(__func__, gstSceneWindows, {}, lpFindHandle);
}

// ---- Pane sources

namespace {

const FindFamily<CDMCSenceWndSrvQryList> gstWindowSources = [] {
    FindFamily<CDMCSenceWndSrvQryList> stFamily = {"pDMCSenceWndSrvQryList", nullptr, nullptr, nullptr};
    stFamily.iNextUnknown = TAVRIN_E_INVALID_PARAM;
    stFamily.iCloseForeign = TAVRIN_E_INVALID_PARAM;
    return stFamily;
}();

} // namespace

int32_t TAVRIN_SetWndVideoSource(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwWndID,
                                 const tagTAVRINDMCWndResInfos* pstWndResInfos)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)),
                      {ARG(lpUserID), ARG(pstWndResInfos)}, "Start Scene Window Service", [&](CVavUzeice& device) {
                          return device.setWndVideoSource(dwSceneID, dwVideoWallID, dwWndID, *pstWndResInfos);
                      });
}

int32_t TAVRIN_CtrlSceneWndSrv(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwWndID,
                               int32_t dwCtrlCmd)
{
    return deviceCall(
        Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)), {ARG(lpUserID)}, "Ctrl Scene Pane Service",
        [&](CVavUzeice& device) { return device.ctrlScenePaneSrv(dwSceneID, dwVideoWallID, dwWndID, dwCtrlCmd); });
}

void* TAVRIN_FindWndVideoSourceList(void* lpUserID, int32_t dwVideoWallID, int32_t dwSceneID, int32_t dwWndID)
{
    Frame frame(__func__);
    frame.failLine([](int iCode) { TLOG(4, "Get Scene Window List fail, retcode : %d", iCode); });
    return findCall(frame, gstWindowSources, {ARG(lpUserID)}, [&](CVavUzeice& device, CDMCSenceWndSrvQryList& list) {
        return device.getSceneWndResList(dwSceneID, dwVideoWallID, dwWndID, list);
    });
}

int32_t TAVRIN_FindNextWndVideoSourceSrv(void* lpFindHandle, tagTAVRINDMCWndResInfo* pstSceneWndSrvInfo)
{
    return findNext(__func__, gstWindowSources, {ARG(lpFindHandle), ARG(pstSceneWndSrvInfo)}, lpFindHandle,
                    pstSceneWndSrvInfo);
}

int32_t TAVRIN_FindCloseWndVideoSourceSrv(void* lpFindHandle)
{
    return findClose(__func__, gstWindowSources, {}, lpFindHandle);
}

// ---- Pane stream, scene plan, video inputs and outputs

namespace {

const FindFamily<CDMCVideoInInfoQryList> gstVideoInputs = [] {
    FindFamily<CDMCVideoInInfoQryList> stFamily = {"pDMCVideoInInfoQryList", "Get video in info list", nullptr,
                                                   nullptr};
    stFamily.iNextUnknown = TAVRIN_E_USER_NOT_ONLINE;
    stFamily.iCloseForeign = TAVRIN_E_USER_NOT_ONLINE;
    return stFamily;
}();

const FindFamily<CDMCVideoOutInfoQryList> gstVideoOutputs = [] {
    FindFamily<CDMCVideoOutInfoQryList> stFamily = {"pDMCVideoOutInfoQryList", "Get Video Out Info list", nullptr,
                                                    nullptr};
    stFamily.iNextUnknown = TAVRIN_E_INVALID_PARAM;
    stFamily.iCloseForeign = TAVRIN_E_INVALID_PARAM;
    stFamily.pszNextUnknown = "TAVRIN_FindNextVideoOutInfo.This  find handle not exist";
    return stFamily;
}();

} // namespace

int32_t TAVRIN_GetDMCPaneCurStreamInfo(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwWndID,
                                       int32_t dwPaneID, tagTAVRINDMCPaneStreamInfo* pstStreamInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstStreamInfo)}, "Get Stream Info", [&](CVavUzeice& device) {
        return device.getDMCPaneCurStreamInfo(dwSceneID, dwVideoWallID, dwWndID, dwPaneID, *pstStreamInfo);
    });
}

int32_t TAVRIN_GetDMCScenePlanInfo(void* lpUserID, tagTAVRINDMCScenePane* pstStreamInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstStreamInfo)}, "Get Scene Plan Info",
                      [&](CVavUzeice& device) { return device.getDMCScenePlan(*pstStreamInfo); });
}

int32_t TAVRIN_SetDMCScenePlanInfo(void* lpUserID, const tagTAVRINDMCScenePane* pstStreamInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstStreamInfo)}, "Set Scene Plan Info",
                      [&](CVavUzeice& device) { return device.setDMCScenePlan(*pstStreamInfo); });
}

void* TAVRIN_FindVideoInInfoList(void* lpUserID)
{
    return findCall(__func__, gstVideoInputs, {ARG(lpUserID)},
                    [](CVavUzeice& device, CDMCVideoInInfoQryList& list) { return device.getDMCVideoInInfo(list); });
}

int32_t TAVRIN_FindNextVideoInInfo(void* lpFindHandle, tagTAVRINDMCVideoInInfo* pstVideoInInfo)
{
    return findNext(__func__, gstVideoInputs, {ARG(lpFindHandle), ARG(pstVideoInInfo)}, lpFindHandle, pstVideoInInfo);
}

int32_t TAVRIN_FindCloseVideoInInfo(void* lpFindHandle)
{
    return findClose(__func__, gstVideoInputs, {ARG(lpFindHandle)}, lpFindHandle);
}

void* TAVRIN_FindVideoOutInfoList(void* lpUserID)
{
    return findCall(__func__, gstVideoOutputs, {ARG(lpUserID)},
                    [](CVavUzeice& device, CDMCVideoOutInfoQryList& list) { return device.getDMCVideoOutInfo(list); });
}

int32_t TAVRIN_FindNextVideoOutInfo(void* lpFindHandle, tagTAVRINDMCVideoOutInfo* pstVideoOutInfo)
{
    return findNext(__func__, gstVideoOutputs, {ARG(lpFindHandle), ARG(pstVideoOutInfo)}, lpFindHandle,
                    pstVideoOutInfo);
}

int32_t TAVRIN_FindCloseVideoOutInfo(void* lpFindHandle)
{
    return findClose(__func__, gstVideoOutputs, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_GetDMCVideoOutCfg(void* lpUserID, int32_t* pdwHeight, int32_t* pdwWidth)
{
    // Its not-found line names the controller's operation.
    return deviceCall(Frame(__func__).prefix("TAVRIN_GetDMCVideoOutConfiguration"),
                      {ARG_LINE(lpUserID, "TAVRIN_GetDMCVideoOutCfg. Invalid param, lpUserID : "),
                       ARG_LINE(pdwHeight, "TAVRIN_GetDMCVideoOutCfg. Invalid param, pdwHeight : "),
                       ARG_LINE(pdwWidth, "TAVRIN_GetDMCVideoOutCfg. Invalid param, pdwWidth : ")},
                      "Get Video Out Cfg", [&](CVavUzeice& device) {
                          int iHeight = 0;
                          int iWidth = 0;
                          const int iRet = device.getDMCVideoOutCfg(iHeight, iWidth);
                          if (iRet == 0) {
                              *pdwHeight = iHeight;
                              *pdwWidth = iWidth;
                          }
                          return iRet;
                      });
}

int32_t TAVRIN_SetDMCVideoOutCfg(void* lpUserID, const int32_t* pdwHeight, const int32_t* pdwWidth)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pdwHeight), ARG(pdwWidth)}, "Set Video Out Cfg",
                      [&](CVavUzeice& device) { return device.setDMCVideoOutCfg(*pdwHeight, *pdwWidth); });
}

// ---- Base maps

namespace {

/**
 * A picture transfer: the controller's address by `pfAddress`, then `pfTransfer` to it; each failure has its own
 * line, and the address failure is "Get Url fail".
 */
int transfer(CVavUzeice& device, const void* pvUserID, int (CVavUzeice::*pfAddress)(std::string&),
             const std::function<int(const std::string&)>& fnTransfer, const char* pszTransferWords)
{
    std::string strUrl;
    const int iAddress = (device.*pfAddress)(strUrl);
    if (iAddress != 0) {
        TLOG(4, "Get Url fail, retcode : %d, userID : %p", iAddress, pvUserID);
        return iAddress;
    }
    const int iRet = fnTransfer(strUrl);
    if (iRet != 0)
        TLOG(4, "%s fail, retcode : %d, userID : %p", pszTransferWords, iRet, pvUserID);
    return iRet;
}

} // namespace

int32_t TAVRIN_GetDMCBaseMapConfigList(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                       tagTAVRINBaseMapConfigList* pstDMCBaseMapInfoList)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)),
                      {ARG(lpUserID), ARG(pstDMCBaseMapInfoList)}, "Get Base Map Info", [&](CVavUzeice& device) {
                          return device.getDMCBaseMapConfigList(dwSceneID, dwVideoWallID, *pstDMCBaseMapInfoList);
                      });
}

int32_t TAVRIN_CreateDMCBaseMapConfig(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                      const tagTAVRINBaseMapConfigList* pstDMCBaseMapInfoList)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)),
                      {ARG(lpUserID), ARG(pstDMCBaseMapInfoList)}, "Create Base Map Info", [&](CVavUzeice& device) {
                          return device.createDMCBaseMapConfig(dwSceneID, dwVideoWallID, *pstDMCBaseMapInfoList);
                      });
}

int32_t TAVRIN_ModifyDMCBaseMapConfig(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                      const tagTAVRINBaseMapConfigList* pstDMCBaseMapInfoList)
{
    return deviceCall(Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)),
                      {ARG(lpUserID), ARG(pstDMCBaseMapInfoList)}, "Modify Base Map Info", [&](CVavUzeice& device) {
                          return device.modifyDMCBaseMapConfig(dwSceneID, dwVideoWallID, *pstDMCBaseMapInfoList);
                      });
}

int32_t TAVRIN_DeleteDMCBaseMapConfig(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID,
                                      int32_t dwBaseMapConfigID)
{
    return deviceCall(
        Frame(__func__).extra(sceneAndWall(dwSceneID, dwVideoWallID)), {ARG(lpUserID)}, "Delete Base Map Info",
        [&](CVavUzeice& device) { return device.deleteDMCBaseMapConfig(dwSceneID, dwVideoWallID, dwBaseMapConfigID); });
}

int32_t TAVRIN_UploadDMCBaseMap(void* lpUserID, int32_t dwPicID, const char* pszFileName)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pszFileName)}, nullptr, [&](CVavUzeice& device) {
        return OpResult::logged(transfer(
            device, lpUserID, &CVavUzeice::getDMCUploadBaseMapURL,
            [&](const std::string& strUrl) { return device.uploadBaseMap(dwPicID, strUrl, pszFileName); },
            "Upload Base Map"));
    });
}

int32_t TAVRIN_DownloadDMCBaseMap(void* lpUserID, int32_t dwPicID, const char* pszFileName, int32_t dwReserved)
{
    return deviceCall(__func__,
                      {ARG(lpUserID), ARG_LINE(pszFileName, "TAVRIN_DownloadDMCBaseMap Invalid param, pszFileName : ")},
                      nullptr, [&](CVavUzeice& device) {
                          return OpResult::logged(transfer(
                              device, lpUserID, &CVavUzeice::getDMCDownloadBaseMapURL,
                              [&](const std::string& strUrl) {
                                  return device.downloadBaseMap(dwPicID, strUrl, pszFileName, dwReserved);
                              },
                              "Download Base Map"));
                      });
}

int32_t TAVRIN_GetDMCBaseMapInfoList(void* lpUserID, tagTAVRINBaseMapInfoList* pstDMCBaseMapInfoList)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDMCBaseMapInfoList)}, "Get  Base Map Info",
                      [&](CVavUzeice& device) { return device.getDMCBaseMapInfoList(*pstDMCBaseMapInfoList); });
}

int32_t TAVRIN_SetDMCBaseMapInfoList(void* lpUserID, const tagTAVRINBaseMapInfoList* pstDMCBaseMapInfoList)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDMCBaseMapInfoList)}, "Set  Base Map Info",
                      [&](CVavUzeice& device) { return device.setDMCBaseMapInfoList(*pstDMCBaseMapInfoList); });
}

// ---- Playback into a pane

void* TAVRIN_StartDMCPlayback(void* lpUserID, int32_t dwSceneID, int32_t dwVideoWallID, int32_t dwWndID,
                              int32_t dwPaneID, const tagTAVRINDMCPlaybackInfo* pstPlaybackInfo)
{
    const Frame frame(__func__);
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        if (!frame.argumentsValid({ARG(lpUserID), ARG(pstPlaybackInfo)}))
            return nullptr;
        const tagTAVRINDMCPlaybackInfo& stInfo = *pstPlaybackInfo;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.deviceNotFound(lpUserID);
            return nullptr;
        }
        std::string strUrl;
        {
            // The device is let go before the stream opens.
            const CDeviceRef device(*registry, lpUserID);
            if (!device.get()) {
                frame.deviceNotFound(lpUserID);
                return nullptr;
            }
            strUrl = device.get()->getDMCReplayUrl(dwSceneID, dwVideoWallID, dwWndID, dwPaneID, stInfo);
        }
        auto* pMedia = new CNetMediaDEV;
        pMedia->setPlayMode(MEDIA_PLAY_BACK);
        pMedia->setStreamMode(0);
        const int iResult =
            pMedia->openUrl(strUrl, stInfo.dwLinkMode, stInfo.hPlayWnd, stInfo.tBeginTime, stInfo.tEndTime, 0);
        if (iResult != 0) {
            CSingleObjectDEV::releaseMediaRef(pMedia);
            TLOG(4, "TAVRIN_StartDMCPlayback. Ger Stream Url fail, retcode : %d, userID : %p", iResult, lpUserID);
            setLastError(iResult);
            return nullptr;
        }
        pMedia->setDeviceHandle(lpUserID);
        pMedia->setPlayWnd(stInfo.hPlayWnd);
        return registerOpenMedia(*registry, pMedia, lpUserID, frame.name());
    });
}

int32_t TAVRIN_StopDMCPlayback(void* lpPlayHandle)
{
    return stopCall(Frame(__func__), {ARG(lpPlayHandle)}, [](CSingleObjectDEV&, CNetMediaDEV& media) {
        media.closeMediaServe(); // out of the map, the handle has ended whatever the close gives
        return TAVRIN_TRUE;
    });
}

int32_t TAVRIN_OperateDMCPlayback(void* lpPlayHandle, int32_t dwControlCode, void* lpBuffer)
{
    Frame frame(__func__);
    frame.failLine([](int iCode) { TLOG(4, "TAVRIN_OperateDMCPlayback. PlayBack Control failed (%d)", iCode); });
    return mediaCall(frame, {ARG(lpPlayHandle)}, nullptr, [&](CNetMediaDEV& media) -> int {
        const auto uiCode = static_cast<uint32_t>(dwControlCode);
        if (uiCode >= TAVRIN_PLAY_CTRL_GETPLAYTIME && uiCode <= TAVRIN_PLAY_CTRL_SETPLAYSPEED && !lpBuffer) {
            TLOG(4, "Invalid param. lpBuffer : %p", lpBuffer);
            return TAVRIN_E_INVALID_PARAM;
        }
        switch (uiCode) {
        case TAVRIN_PLAY_CTRL_PLAY:
        case TAVRIN_PLAY_CTRL_RESUME:
            return media.play(1); // at the speed set last
        case TAVRIN_PLAY_CTRL_PAUSE:
            return media.pause();
        case TAVRIN_PLAY_CTRL_GETPLAYTIME:
            return media.getPlayTime(*static_cast<unsigned int*>(lpBuffer));
        case TAVRIN_PLAY_CTRL_SETPLAYTIME:
            return media.setPlayTime(static_cast<unsigned int>(*static_cast<const int32_t*>(lpBuffer)));
        case TAVRIN_PLAY_CTRL_GETPLAYSPEED: {
            int iSpeed = 0;
            const int iResult = media.getPlaySpeed(iSpeed);
            *static_cast<int32_t*>(lpBuffer) = iSpeed;
            return iResult;
        }
        case TAVRIN_PLAY_CTRL_SETPLAYSPEED:
            return media.setPlaySpeed(*static_cast<const int32_t*>(lpBuffer), 1);
        default:
            return -1;
        }
    });
}
