// The XW video wall: its frame (channel counts, physical inputs and outputs, capability, change counter) and the
// deletion of its whole configuration.

#include "tavrin/xw.h"
#include "api/find.h"
#include "api/frame.h"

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
