// The XW video wall's screens: the zoom of panes and windows, the display of window names, the control and power
// of the screens, and base maps, which have no effect.

#include "api/find.h"
#include "api/frame.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

// ---- Window display ---------------------------------------------------------------------------------------------

int32_t TAVRIN_XW_SetSplitScreen(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWndID,
                                 tagTAVRINSplitScreenInfo* pstScreenInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstScreenInfo)}, "XW Set Split Screen", [&](CVavUzeice& device) {
        return device.setXWSplitScreen(udwTVWallID, udwWndID, *pstScreenInfo);
    });
}

int32_t TAVRIN_XW_ZoomScreen(void* lpUserID, uint32_t udwTVWallID, uint32_t udwWndID,
                             tagTAVRINXWScreenZoomInfo* pstScreenZoomInfo)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstScreenZoomInfo)}, "TAVRIN_XW_ZoomScreen",
        [&](CVavUzeice& device) { return device.zoomXWScreen(udwTVWallID, udwWndID, *pstScreenZoomInfo); });
}

int32_t TAVRIN_XW_ModifyWndNameDisplay(void* lpUserID, uint32_t udwTVWallID, uint32_t udwDisplayType)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "Modify window name display",
                      [&](CVavUzeice& device) { return device.modifyXWWndNameDisplay(udwTVWallID, udwDisplayType); });
}

// ---- Screen control ---------------------------------------------------------------------------------------------

int32_t TAVRIN_XW_GetSceenCtrlParam(void* lpUserID, uint32_t udwTVWallID,
                                    tagTAVRINXWScreenCtrlParamInfo* pstScreenCtrlParamInfo)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstScreenCtrlParamInfo)}, "TAVRIN_XW_GetSceenCtrlParam",
        [&](CVavUzeice& device) { return device.getXWSceenCtrlParam(udwTVWallID, *pstScreenCtrlParamInfo); });
}

int32_t TAVRIN_XW_SetSceenCtrlParam(void* lpUserID, uint32_t udwTVWallID,
                                    tagTAVRINXWScreenCtrlParamInfo* pstScreenCtrlParamInfo, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstScreenCtrlParamInfo), ARG(pudwLastChange)},
                      "TAVRIN_XW_SetSceenCtrlParam", [&](CVavUzeice& device) {
                          return device.setXWSceenCtrlParam(udwTVWallID, *pstScreenCtrlParamInfo, *pudwLastChange);
                      });
}

// ---- Screen power -----------------------------------------------------------------------------------------------

int32_t TAVRIN_XW_ManualSwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                    tagTAVRINXWManualSwitchPower* pstManualSwitchPower)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstManualSwitchPower)}, "TAVRIN_XW_ManualSwitchPower",
        [&](CVavUzeice& device) { return device.manualXWSwitchPower(udwTVWallID, *pstManualSwitchPower); });
}

int32_t TAVRIN_XW_DelaySwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                   tagTAVRINXWDelaySwitchPower* pstDelaySwitchPower)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDelaySwitchPower)}, "TAVRIN_XW_DelaySwitchPower",
                      [&](CVavUzeice& device) { return device.delayXWSwitchPower(udwTVWallID, *pstDelaySwitchPower); });
}

int32_t TAVRIN_XW_DelDelaySwitchPower(void* lpUserID, uint32_t udwTVWallID)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "Del Delay Switch Power",
                      [&](CVavUzeice& device) { return device.delDelayXWSwitchPower(udwTVWallID); });
}

int32_t TAVRIN_XW_GetTimingSwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                       tagTAVRINXWTimingSwitchPower* pstTimingSwitchPower)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstTimingSwitchPower)}, "TAVRIN_XW_GetTimingSwitchPower",
        [&](CVavUzeice& device) { return device.getXWTimingSwitchPower(udwTVWallID, *pstTimingSwitchPower); });
}

int32_t TAVRIN_XW_SetTimingSwitchPower(void* lpUserID, uint32_t udwTVWallID,
                                       tagTAVRINXWTimingSwitchPower* pstTimingSwitchPower, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstTimingSwitchPower), ARG(pudwLastChange)},
                      "TAVRIN_XW_SetTimingSwitchPower", [&](CVavUzeice& device) {
                          return device.setXWTimingSwitchPower(udwTVWallID, *pstTimingSwitchPower, *pudwLastChange);
                      });
}

// ---- Base maps --------------------------------------------------------------------------------------------------

namespace {

const FindFamily<CBaseMapInfoList> gstBaseMaps = {
    "pQryList",
    "XW Find BaseMap List",
    "XW Find BaseMap Cfg List succeed, find handle",
    "TAVRIN_XW_FindClose BaseMap. Close find record file succeed, find handle",
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    TAVRIN_E_FIND_HANDLE_NOT_FOUND,
    nullptr,
    nullptr,
    "TAVRIN_XW_FindClose BaseMap"};

} // namespace

int32_t TAVRIN_XW_BindBaseMap(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo,
                              uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstBaseMapInfo), ARG(pudwLastChange)}, "XW  Bind BaseMap",
        [&](CVavUzeice& device) { return device.bindXWBaseMap(udwTVWallID, *pstBaseMapInfo, *pudwLastChange); });
}

int32_t TAVRIN_XW_UnBindBaseMap(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo,
                                uint32_t* pudwLastChange)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstBaseMapInfo), ARG(pudwLastChange)}, "XW UnBind BaseMap",
        [&](CVavUzeice& device) { return device.unbindXWBaseMap(udwTVWallID, *pstBaseMapInfo, *pudwLastChange); });
}

int32_t TAVRIN_XW_ModifyBindedBaseMap(void* lpUserID, uint32_t udwTVWallID,
                                      tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo, uint32_t* pudwLastChange)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstBaseMapInfo), ARG(pudwLastChange)}, "XW Modify Binded BaseMap",
                      [&](CVavUzeice& device) {
                          return device.modifybindXWedBaseMap(udwTVWallID, *pstBaseMapInfo, *pudwLastChange);
                      });
}

int32_t TAVRIN_XW_GetBindedBaseMap(void* lpUserID, uint32_t udwTVWallID, tagTAVRINXWScreenBaseMapInfo* pstBaseMapInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstBaseMapInfo)}, "XW GetBinded BaseMap",
                      [&](CVavUzeice& device) { return device.getbindXWedBaseMap(udwTVWallID, *pstBaseMapInfo); });
}

int32_t TAVRIN_XW_GetBaseMap(void* lpUserID, tagTAVRINXWBaseMapInfo* pstBaseMapInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstBaseMapInfo)}, "XW Get BaseMap",
                      [&](CVavUzeice& device) { return device.getXWBaseMap(*pstBaseMapInfo); });
}

int32_t TAVRIN_XW_DeleteBaseMap(void* lpUserID, int32_t dwBaseMapID)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "XW Delete BaseMap",
                      [&](CVavUzeice& device) { return device.deleteXWBaseMap(dwBaseMapID); });
}

int32_t TAVRIN_XW_UploadBaseMap(void* lpUserID, tagTAVRINXWBaseMapInfo* pstBaseMapInfo, void* lpUserData)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstBaseMapInfo), ARG(lpUserData)}, "XW Upload BaseMap",
                      [&](CVavUzeice& device) { return device.uploadXWBaseMap(*pstBaseMapInfo, lpUserData); });
}

void* TAVRIN_XW_FindBaseMapList(void* lpUserID)
{
    return findCall(__func__, gstBaseMaps, {ARG(lpUserID)},
                    [](CVavUzeice& device, CBaseMapInfoList& list) { return device.findXWBaseMapList(list); });
}

int32_t TAVRIN_XW_FindNextBaseMap(void* lpFindHandle, tagTAVRINXWBaseMapInfo* pstBaseMapInfo)
{
    return findNext(__func__, gstBaseMaps, {ARG(lpFindHandle), ARG(pstBaseMapInfo)}, lpFindHandle, pstBaseMapInfo);
}

int32_t TAVRIN_XW_FindCloseBaseMap(void* lpFindHandle)
{
    return findClose(__func__, gstBaseMaps, {ARG(lpFindHandle)}, lpFindHandle);
}
