// The XW video wall: a scene in full, named by its ID or as the current scene of its TV wall.

#include "api/frame.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_XW_GetSceneInfo(void* lpUserID, uint32_t udwSceneID, tagTAVRINXWSceneInfoDetail* pstSceneDetailInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstSceneDetailInfo)}, "XW Get Scene Info",
                      [&](CVavUzeice& device) { return device.getXWSceneInfo(udwSceneID, *pstSceneDetailInfo); });
}

int32_t TAVRIN_XW_GetCurrentSceneInfo(void* lpUserID, uint32_t udwTVWallID,
                                      tagTAVRINXWSceneInfoDetail* pstSceneDetailInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstSceneDetailInfo)}, "XW Get Scene Current",
                      [&](CVavUzeice& device) { return device.getXWSceneCurrent(udwTVWallID, *pstSceneDetailInfo); });
}
