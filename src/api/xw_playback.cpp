// Playback of a recorded span in a pane of an XW video wall.

#include "api/frame.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_XW_StartPlayback(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                tagTAVRINXWChannels* pstChannels, uint32_t* pudwTaskNo)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstDisplayerID), ARG(pstChannels), ARG(pudwTaskNo)}, "XW Start Playback",
        [&](CVavUzeice& device) { return device.startXWPlayback(*pstDisplayerID, *pstChannels, *pudwTaskNo); });
}

int32_t TAVRIN_XW_StopPlayback(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID, uint32_t udwTaskNo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDisplayerID)}, "XW Stop Playback",
                      [&](CVavUzeice& device) { return device.stopXWPlayback(*pstDisplayerID, udwTaskNo); });
}

int32_t TAVRIN_XW_ControlPlayback(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                  tagTAVRINXWPlaybackParam* pstPlaybackParam)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDisplayerID), ARG(pstPlaybackParam)}, "XW Control Playback",
                      [&](CVavUzeice& device) { return device.controlXWPlayback(*pstDisplayerID, *pstPlaybackParam); });
}
