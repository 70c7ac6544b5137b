// The video outputs of a decoder: profiles, pane counts, standards and the streams on their panes; and passive
// decoding, in which the application feeds a pane of an XW wall.

#include "tavrin/tv_wall.h"

#include <cstdint>

#include "api/frame.h"
#include "base/bp_log.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

// The failure lines name the output as a pointer value.
void* chlValue(std::int64_t llChannel)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(llChannel));
}

Frame outputFrame(const char* pszFunction, std::int64_t llChannel)
{
    return Frame(pszFunction).extra(textf(", chl : %p", chlValue(llChannel)));
}

} // namespace

int32_t TAVRIN_GetVideoOutProfiles(void* lpUserID, tagTAVRINVideoOutALLprofiles* pstDCProfiles)
{
    return deviceCall(Frame(__func__), {ARG(lpUserID), ARG(pstDCProfiles)}, "Get DC Profiles",
                      [&](CVavUzeice& device) -> int {
                          const int32_t iNum = pstDCProfiles->iNum;
                          if (iNum < 0 || (iNum > 0 && !pstDCProfiles->pstChlProfiles)) {
                              TLOG(4, "TAVRIN_GetVideoOutProfiles. Invalid param, num : %d, profiles : %p", iNum,
                                   static_cast<void*>(pstDCProfiles->pstChlProfiles));
                              return TAVRIN_E_INVALID_PARAM;
                          }
                          for (int32_t i = 0; i < iNum; ++i)
                              for (int32_t& iStandard : pstDCProfiles->pstChlProfiles[i].aiSupportStandard)
                                  iStandard = 255;
                          return device.getDCProfiles(*pstDCProfiles);
                      });
}

int32_t TAVRIN_GetTVWallChlPaneNum(void* lpUserID, int32_t dwChannelID, int32_t* pdwPaneNum)
{
    return deviceCall(outputFrame(__func__, dwChannelID), {ARG(lpUserID), ARG(pdwPaneNum)}, "Get TVWall Layout",
                      [&](CVavUzeice& device) { return device.getTVWallLayout(dwChannelID, *pdwPaneNum); });
}

int32_t TAVRIN_SetTVWallChlPaneNum(void* lpUserID, int32_t dwChannelID, int32_t* pdwPaneNum)
{
    return deviceCall(outputFrame(__func__, dwChannelID), {ARG(lpUserID), ARG(pdwPaneNum)}, "Set TVWall Layout",
                      [&](CVavUzeice& device) { return device.setTVWallLayout(dwChannelID, *pdwPaneNum); });
}

int32_t TAVRIN_GetChlVideoFormat(void* lpUserID, int32_t dwChannelID, int32_t* pdwChlVideoFormat)
{
    return deviceCall(outputFrame(__func__, dwChannelID), {ARG(lpUserID), ARG(pdwChlVideoFormat)},
                      "Get TVWall Channel Resolution",
                      [&](CVavUzeice& device) { return device.getChlVideoFormat(dwChannelID, *pdwChlVideoFormat); });
}

int32_t TAVRIN_SetChlVideoFormat(void* lpUserID, int32_t dwChannelID, int32_t* pdwChlVideoFormat)
{
    return deviceCall(outputFrame(__func__, dwChannelID), {ARG(lpUserID), ARG(pdwChlVideoFormat)},
                      "Set TVWall channel resolution",
                      [&](CVavUzeice& device) { return device.setChlVideoFormat(dwChannelID, *pdwChlVideoFormat); });
}

int32_t TAVRIN_RealPlayToTVWall(void* lpUserID, tagTAVRINPriviewTVWallInfo* pstTvWallInfo)
{
    return deviceCall(Frame(__func__), {ARG(lpUserID), ARG(pstTvWallInfo)}, "RealPlay to TVWall",
                      [&](CVavUzeice& device) {
                          const int iRet = device.realPlayToTVWall(*pstTvWallInfo);
                          if (iRet == TAVRIN_E_SUCCEED)
                              TLOG(2, "RealPlayto TVWall succeed, userID : %p", lpUserID);
                          return iRet;
                      });
}

int32_t TAVRIN_PlayBackToTVWall(void* lpUserID, tagTAVRINReplayTVWallInfo* pstRePlayTvWallInfo)
{
    return deviceCall(Frame(__func__), {ARG(lpUserID), ARG(pstRePlayTvWallInfo)}, "Play Back To TVWall",
                      [&](CVavUzeice& device) {
                          const int iRet = device.playBackToTVWall(*pstRePlayTvWallInfo);
                          if (iRet == TAVRIN_E_SUCCEED)
                              TLOG(2, "Play Back To TVWall succeed, userID : %p", lpUserID);
                          return iRet;
                      });
}

int32_t TAVRIN_GetReceiverInfoList(void* lpUserID, uint16_t usChlID, tagTAVRINReceiverInfoList* pstReceiverInfoList)
{
    Frame frame(__func__);
    frame.failLine([=](int iCode) {
        TLOG(4, "Get Receiver Info List failed, retcode: %d, chl : %d, userID: %p", iCode, usChlID, lpUserID);
    });
    return deviceCall(
        frame, {ARG_LINE(lpUserID, "TAVRIN_GetReceiverInfoList. Invalid param, lpUserID: "), ARG(pstReceiverInfoList)},
        "Get Receiver Info List",
        [&](CVavUzeice& device) { return device.getReceiverInfoList(usChlID, pstReceiverInfoList); });
}

int32_t TAVRIN_StopPlayToTVWall(void* lpUserID, uint16_t usChlID, uint16_t usPaneIndex)
{
    Frame frame = outputFrame(__func__, usChlID);
    frame.check([=]() -> int {
        if (usPaneIndex != 0)
            return TAVRIN_E_SUCCEED;
        TLOG(4, "Stop play to TVWall. Invalid param, pane index : %d, userID : %p", usPaneIndex, lpUserID);
        return TAVRIN_E_INVALID_PARAM;
    });
    return deviceCall(frame, {ARG(lpUserID)}, "Stop Play To TV Wall", [&](CVavUzeice& device) {
        const int iRet = device.stopPlayToTVWall(usChlID, usPaneIndex);
        if (iRet == TAVRIN_E_SUCCEED)
            TLOG(2, "Stop Play To TV Wall succeed, userID : %p, chl : %p", lpUserID, chlValue(usChlID));
        return iRet;
    });
}

int32_t TAVRIN_StartPassiveDecode(void* lpUserID, tagTAVRINXWDisplayerID* pstDisplayerID,
                                  tagTAVRINXWVideoSource* pstVideoSource, uint32_t* pudwTaskNo)
{
    return deviceCall(Frame(__func__), {ARG(lpUserID), ARG(pstDisplayerID), ARG(pstVideoSource), ARG(pudwTaskNo)},
                      "Start Passive Decode", [&](CVavUzeice& device) {
                          return device.startPassiveDecode(*pstDisplayerID, *pstVideoSource, *pudwTaskNo);
                      });
}

int32_t TAVRIN_SendPassiveData(void* lpUserID, int32_t dwPSHandle, tagTAVRINPassiveDecodeSend* pstSendData)
{
    return deviceCall(Frame(__func__), {ARG(lpUserID), ARG(pstSendData)}, "Send Passive Data", [&](CVavUzeice& device) {
        return device.sendPassiveData(static_cast<uint32_t>(dwPSHandle), *pstSendData);
    });
}

int32_t TAVRIN_StopPassiveDecode(void* lpUserID, int32_t dwPSHandle)
{
    return deviceCall(Frame(__func__).extra(textf(", PSHandle : %d", dwPSHandle)), {ARG(lpUserID)},
                      "Stop Passive Decode",
                      [&](CVavUzeice& device) { return device.stopPassiveDecode(static_cast<uint32_t>(dwPSHandle)); });
}
