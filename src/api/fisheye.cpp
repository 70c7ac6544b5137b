#include "tavrin/fisheye.h"
#include "api/frame.h"
#include "base/bp_log.h"
#include "media/NetMedia.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

std::function<void(int)> failLine(const char* pszWords, void* lpPlayHandle)
{
    return [=](int iCode) { TLOG(4, "%s fail, retcode : %d, play handle : %p", pszWords, iCode, lpPlayHandle); };
}

} // namespace

int32_t TAVRIN_IsFishEyeStream(void* lpPlayHandle, int32_t* pbFishEyeStream)
{
    return mediaCall(
        Frame(__func__)
            .failLine(failLine("Get fish eye stream type", lpPlayHandle))
            .notFoundLine("TAVRIN_IsFishEyeStream, Not find the play handle : "),
        {ARG_LINE(lpPlayHandle, "TAVRIN_IsFishEyeStream, Invalid param, lpPlayHandle : "), ARG(pbFishEyeStream)},
        nullptr, [&](CNetMediaDEV& media) {
            int iFishEye = 0;
            const int iResult = media.isFishEyeStream(iFishEye);
            *pbFishEyeStream = iFishEye;
            return iResult;
        });
}

int32_t TAVRIN_GetFishEyeParam(void* lpPlayHandle, const tagTAVRINPoint* pstCenterPoint, uint32_t* pudwRadius,
                               void* pExtra)
{
    return mediaCall(Frame(__func__)
                         .failLine(failLine("Get fish eye param", lpPlayHandle))
                         .notFoundLine("TAVRIN_GetFishEyeParam, Not find the play handle : "),
                     {ARG(lpPlayHandle), ARG(pstCenterPoint), ARG(pudwRadius)}, nullptr, [&](CNetMediaDEV& media) {
                         unsigned int uiRadius = 0;
                         const int iResult =
                             media.getFishEyeParam(pstCenterPoint->iX, pstCenterPoint->iY, uiRadius, pExtra);
                         if (iResult == 0)
                             *pudwRadius = uiRadius;
                         return iResult;
                     });
}

int32_t TAVRIN_SetPtzAndFixMode(void* lpPlayHandle, int32_t dwPtzMode, int32_t dwInstallMode)
{
    return mediaCall(Frame(__func__).failLine(failLine("Set ptz and fixed mode", lpPlayHandle)), {ARG(lpPlayHandle)},
                     nullptr, [&](CNetMediaDEV& media) { return media.setPtzAndFixMode(dwPtzMode, dwInstallMode); });
}

int32_t TAVRIN_GetPtzAndFixMode(void* lpPlayHandle, int32_t* pdwPtzMode, int32_t* pdwInstallMode)
{
    return mediaCall(Frame(__func__).failLine(failLine("Get ptz and fixed mode", lpPlayHandle)),
                     {ARG(lpPlayHandle), ARG(pdwPtzMode), ARG(pdwInstallMode)}, nullptr, [&](CNetMediaDEV& media) {
                         int iPtzMode = 0;
                         int iInstallMode = 0;
                         const int iResult = media.getPtzAndFixMode(iPtzMode, iInstallMode);
                         if (iResult == 0) {
                             *pdwPtzMode = iPtzMode;
                             *pdwInstallMode = iInstallMode;
                         }
                         return iResult;
                     });
}

int32_t TAVRIN_SetMouseMoveMode(void* lpPlayHandle, int32_t dwEvent, uint32_t udwFlags, int16_t wDelta,
                                const tagTAVRINPoint* pstPoint)
{
    return mediaCall(Frame(__func__).failLine(failLine("Set fish eye mouse move mode", lpPlayHandle)),
                     {ARG(lpPlayHandle), ARG(pstPoint)}, nullptr, [&](CNetMediaDEV& media) {
                         return media.setMouseMoveMode(dwEvent, udwFlags, wDelta, pstPoint->iX, pstPoint->iY);
                     });
}
