#include <cstring>
#include <string>

#include "api/frame.h"
#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "media/NetMedia.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"
#include "tavrin/live.h"

using namespace ns_OstrelDEV;

namespace {

constexpr std::size_t kMaxPath = 259;

// A file name that does not fit the player's path would be cut and another file written: refused with 5.
std::function<int()> pathCheck(const char* pszFunction, const char* pszPath)
{
    return [=]() -> int {
        if (!pszPath || std::strlen(pszPath) <= kMaxPath)
            return 0;
        TLOG(4, "%s. Invalid param, file name too long : %zu", pszFunction, std::strlen(pszPath));
        return TAVRIN_E_INVALID_PARAM;
    };
}

bool outside(int iValue)
{
    return iValue < 0 || iValue > 10000;
}

} // namespace

int32_t TAVRIN_SaveRealData(void* lpPlayHandle, const char* pszSaveFileName, int32_t dwFormat)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Save real data fail, retcode : %d, play handle : %p, file name : %s, format : %d", iCode, lpPlayHandle,
             pszSaveFileName, dwFormat);
    };
    return mediaCall(Frame(__func__).failLine(failLine).check(pathCheck(__func__, pszSaveFileName)),
                     {ARG(lpPlayHandle), ARG(pszSaveFileName)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.startRecord(pszSaveFileName, dwFormat); });
}

int32_t TAVRIN_StopSaveRealData(void* lpPlayHandle)
{
    return mediaCall(Frame(__func__).notFoundLine("Not find the play handle : ").words("Stop save real data"),
                     {ARG(lpPlayHandle)}, "Stop save real data",
                     [&](CNetMediaDEV& media) { return media.stopRecord(); });
}

int32_t TAVRIN_OpenSound(void* lpPlayHandle)
{
    return mediaCall(__func__, {ARG(lpPlayHandle)}, "Open Sound",
                     [&](CNetMediaDEV& media) { return media.openSound(); });
}

int32_t TAVRIN_SoundVolumeControl(void* lpPlayHandle, int32_t dwVolume)
{
    const auto check = [&]() -> int {
        if (dwVolume >= 0 && dwVolume <= 255)
            return 0;
        TLOG(4, "TAVRIN_SoundVolumeControl. Invalid param, dwVolume(%d - %d) : %d", 0, 255, dwVolume);
        return TAVRIN_E_INVALID_PARAM;
    };
    const auto failLine = [&](int iCode) {
        TLOG(4, "Set Sound Volume fail, retcode : %d, play handle : %p, volume : %d", iCode, lpPlayHandle, dwVolume);
    };
    return mediaCall(Frame(__func__).check(check).failLine(failLine).notFoundLine(
                         "TAVRIN_SoundVolumeControl.Not find the play handle : "),
                     {ARG(lpPlayHandle)}, nullptr, [&](CNetMediaDEV& media) { return media.setSoundVolume(dwVolume); });
}

int32_t TAVRIN_GetSoundVolume(void* lpPlayHandle, int32_t* pdwVolume)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pdwVolume)}, "TAVRIN_GetSoundVolume. Get Sound Volume",
                     [&](CNetMediaDEV& media) {
                         int iVolume = 0;
                         const int iResult = media.getSoundVolume(iVolume);
                         if (iResult == 0)
                             *pdwVolume = iVolume;
                         return iResult;
                     });
}

int32_t TAVRIN_CloseSound(void* lpPlayHandle)
{
    return mediaCall(__func__, {ARG(lpPlayHandle)}, "Close Sound",
                     [&](CNetMediaDEV& media) { return media.closeSound(); });
}

int32_t TAVRIN_GetBitRate(void* lpPlayHandle, int32_t* pdwBitRate)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pdwBitRate)}, "Get bit rate", [&](CNetMediaDEV& media) {
        int iValue = 0;
        const int iResult = media.getBitRate(iValue);
        if (iResult == 0)
            *pdwBitRate = iValue;
        return iResult;
    });
}

int32_t TAVRIN_GetFrameRate(void* lpPlayHandle, int32_t* pdwFrameRate)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pdwFrameRate)}, "Get frame rate", [&](CNetMediaDEV& media) {
        int iValue = 0;
        const int iResult = media.getFrameRate(iValue);
        if (iResult == 0)
            *pdwFrameRate = iValue;
        return iResult;
    });
}

int32_t TAVRIN_GetVideoEncodeFmt(void* lpPlayHandle, int32_t* pdwVideoEncodeFmt)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pdwVideoEncodeFmt)}, "Get Video Encode Format",
                     [&](CNetMediaDEV& media) {
                         int iValue = 0;
                         const int iResult = media.getVideoCode(iValue);
                         if (iResult == 0)
                             *pdwVideoEncodeFmt = iValue;
                         return iResult;
                     });
}

int32_t TAVRIN_GetResolution(void* lpPlayHandle, int32_t* pdwWidth, int32_t* pdwHeight)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pdwWidth), ARG(pdwHeight)}, "Get Resolution",
                     [&](CNetMediaDEV& media) {
                         int iWidth = 0;
                         int iHeight = 0;
                         const int iResult = media.getPicSize(iWidth, iHeight);
                         if (iResult == 0) {
                             *pdwWidth = iWidth;
                             *pdwHeight = iHeight;
                         }
                         return iResult;
                     });
}

int32_t TAVRIN_GetLostPacketRate(void* lpPlayHandle, unsigned long* pulRecvPktNum, unsigned long* pulLostPktNum)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pulRecvPktNum), ARG(pulLostPktNum)}, "Get Lost Packet Rate",
                     [&](CNetMediaDEV& media) { return media.getLostPacketRate(*pulRecvPktNum, *pulLostPktNum); });
}

int32_t TAVRIN_ResetLostPacketRate(void* lpPlayHandle)
{
    return mediaCall(__func__, {ARG(lpPlayHandle)}, "Reset lost packet rate",
                     [&](CNetMediaDEV& media) { return media.resetLostPacketRate(); });
}

int32_t TAVRIN_CapturePicture(void* lpPlayHandle, const char* pszFileName, int32_t dwCaptureMode)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Capture picture fail, retcode : %d, play handle : %p, filename : %s, capture mode : %d", iCode,
             lpPlayHandle, pszFileName, dwCaptureMode);
    };
    return mediaCall(Frame(__func__).failLine(failLine).check(pathCheck(__func__, pszFileName)),
                     {ARG(lpPlayHandle), ARG(pszFileName)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.capturePicture(pszFileName, dwCaptureMode); });
}

int32_t TAVRIN_SetRenderScale(void* lpPlayHandle, int32_t dwRenderScale)
{
    return mediaCall(Frame(__func__).extra(textf(", render scale : %d", dwRenderScale)), {ARG(lpPlayHandle)},
                     "Render scale", [&](CNetMediaDEV& media) { return media.renderScale(dwRenderScale); });
}

int32_t TAVRIN_SetDigitalZoom(void* lpPlayHandle, void* hWnd, const tagTAVRINRect* pstRect)
{
    const auto check = [&]() -> int {
        if (!pstRect)
            return 0;
        const tagTAVRINRect& stArea = *pstRect;
        if (!outside(stArea.dwLeft) && !outside(stArea.dwTop) && !outside(stArea.dwRight) &&
            !outside(stArea.dwBottom) && stArea.dwBottom >= stArea.dwTop && stArea.dwRight >= stArea.dwLeft)
            return 0;
        TLOG(4, "TAVRIN_SetDigitalZoom. Invalid param, dwBottom : %d, dwLeft : %d, dwRight : %d, dwTop : %d",
             stArea.dwBottom, stArea.dwLeft, stArea.dwRight, stArea.dwTop);
        return TAVRIN_E_INVALID_PARAM;
    };
    return mediaCall(Frame(__func__).check(check), {ARG(lpPlayHandle), ARG(hWnd)}, "Set digital zoom",
                     [&](CNetMediaDEV& media) {
                         return pstRect ? media.setDigitalZoom(hWnd, *pstRect) : media.closeDigitalZoom(hWnd);
                     });
}

int32_t TAVRIN_GetVideoEffect(void* lpPlayHandle, tagTAVRINVideoEffect* pstImageInfo)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pstImageInfo)}, "Get video adjust",
                     [&](CNetMediaDEV& media) { return media.getVideoEffect(*pstImageInfo); });
}

int32_t TAVRIN_SetVideoEffect(void* lpPlayHandle, const tagTAVRINVideoEffect* pstImageInfo)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pstImageInfo)}, "Set Video Adjust",
                     [&](CNetMediaDEV& media) { return media.setVideoEffect(*pstImageInfo); });
}

int32_t TAVRIN_EnableGpuDraw(void* lpPlayHandle, int32_t dwEnable)
{
    const auto failLine = [](int iCode) { TLOG(4, "Set Gpu Draw Enable fail, retcode : %d", iCode); };
    return mediaCall(Frame(__func__).prefix("TAVRIN_SetGpuDrawEnable").failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.enableGpuDraw(dwEnable); });
}

int32_t TAVRIN_SetIVAEnable(void* lpPlayHandle, int32_t dwEnable)
{
    const auto failLine = [](int iCode) { TLOG(4, "Set IVA Enable fail, retcode : %d", iCode); };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.setIVAEnable(dwEnable); });
}

int32_t TAVRIN_EnabledGPUDecode(int32_t dwEnable)
{
    const auto failLine = [](int iCode) { TLOG(4, "Gpu Decode fail, retcode : %d", iCode); };
    return plainCall(Frame(__func__).failLine(failLine), {}, [&] { return CNetMediaDEV::enabledGPUDecode(dwEnable); });
}

int32_t TAVRIN_EnabledGPUDecodeEx(int32_t, void*)
{
    TLOG(4, "This function is not supported");
    setLastError(TAVRIN_E_FUNCTION_UNAVAILABLE);
    return TAVRIN_FALSE;
}

int32_t TAVRIN_SetIVAShowParam(int32_t dwParam)
{
    const auto failLine = [](int iCode) { TLOG(4, "Set IVA show param fail, retcode : %d", iCode); };
    return plainCall(Frame(__func__).failLine(failLine), {}, [&] { return CNetMediaDEV::setIVAShowParam(dwParam); });
}

int32_t TAVRIN_GetRealPlayMemTable(tagTAVRINMenSystem enSystem, tagTAVRINMemTable* pstPlayMemTable)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "get real play mem table fail, retcode : %d, system type : %u", iCode, enSystem);
    };
    return plainCall(Frame(__func__).failLine(failLine), {ARG(pstPlayMemTable)},
                     [&] { return CNetMediaDEV::getTotalVirtualSize(enSystem, *pstPlayMemTable); });
}

int32_t TAVRIN_CaptureNoPreview(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType, const char* pszFileName,
                                int32_t dwCaptureMode)
{
    return deviceCall(
        Frame(__func__).failLine([](int) {}), {ARG(lpUserID), ARG(pszFileName)}, nullptr, [&](CVavUzeice& device) {
            std::string strUrl;
            int iResult = device.getSnapShotUrl(dwChannelID, dwStreamType, strUrl);
            if (iResult != 0) {
                TLOG(4,
                     "TAVRIN_CaptureNoPreview. Get Snapshot Url fail, retcode : %d, userID : %p, chl : "
                     "%d, stream type : %d",
                     iResult, lpUserID, dwChannelID, dwStreamType);
                return iResult;
            }
            iResult = device.saveSnapShotFile(strUrl, pszFileName, dwCaptureMode);
            if (iResult != 0)
                TLOG(4,
                     "TAVRIN_CaptureNoPreview. Save Snapshot file fail, retcode : %d, userID : %p, "
                     "snapUrl : %s, filename : %s, capture mode : %d",
                     iResult, lpUserID, CCommonFuncDEV::MaskUrl(strUrl).c_str(), pszFileName, dwCaptureMode);
            return iResult;
        });
}

int32_t TAVRIN_MakeKeyFrame(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Make key frame fail, retcode : %d, userID : %p, chl : %d, stream type : %d", iCode, lpUserID,
             dwChannelID, dwStreamType);
    };
    return deviceCall(Frame(__func__).failLine(failLine), {ARG(lpUserID)}, nullptr,
                      [&](CVavUzeice& device) { return device.makeKeyFrame(dwChannelID, dwStreamType); });
}
