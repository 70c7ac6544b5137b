// Live play in a pane of the XW video wall.

#include "api/frame.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_XW_StartRealPlay(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                tagTAVRINXWVideoSource* pstVideoSource, uint32_t* pudwTaskNo)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstDisplayerID), ARG(pstVideoSource), ARG(pudwTaskNo)}, "XW Start RealPlay",
        [&](CVavUzeice& device) { return device.startXWRealPlay(*pstDisplayerID, *pstVideoSource, *pudwTaskNo); });
}

int32_t TAVRIN_XW_StopRealPlay(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID, uint32_t udwTaskNo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDisplayerID)}, "XW Stop RealPlay",
                      [&](CVavUzeice& device) { return device.stopXWRealPlay(*pstDisplayerID, udwTaskNo); });
}

int32_t TAVRIN_XW_StopRealPlayWithoutTaskNo(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDisplayerID)}, "XW Stop RealPlay WithoutTaskNo",
                      [&](CVavUzeice& device) { return device.stopXWRealPlayWithoutTaskNo(*pstDisplayerID); });
}
