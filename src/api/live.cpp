#include "api/live.h"

#include <cstring>
#include <string>

#include "api/frame.h"
#include "api/sdk.h"
#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "media/NetMedia.h"
#include "session/alarm_handlers.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"
#include "tavrin/live.h"

using namespace ns_OstrelDEV;

namespace {

constexpr std::size_t kUrlBuffer = 260;

void closeAndRelease(CNetMediaDEV* pMedia)
{
    pMedia->closeMediaServe();
    CSingleObjectDEV::releaseMediaRef(pMedia);
}

// 0 direct, 1 through the cloud.
int streamMode(const tagTAVRINPreviewInfo& stInfo)
{
    if (stInfo.dwStreamMode != 0)
        return stInfo.dwStreamMode == 1 ? 1 : 0;
    if (stInfo.dwCloudEnable == 0)
        return 0;
    return stInfo.dwCloudConnMode == 1 ? 1 : 0;
}

struct LiveRequest {
    const char* pszName;
    std::string strUrl;
    bool bFast;
    bool bSetFluency;
};

// Creates, registers and opens the session of a live view; null with the last error stored on failure.
void* openLive(CSingleObjectDEV& registry, void* lpUserID, const LiveRequest& stRequest, tagTAVRINPreviewInfo& stInfo,
               TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData)
{
    auto* pMedia = new CNetMediaDEV;
    pMedia->setDeviceHandle(lpUserID);
    pMedia->setChannelID(stInfo.dwChannelID);
    pMedia->setPlayMode(MEDIA_PLAY_LIVE);
    pMedia->setStreamMode(0);
    pMedia->setFastPlay(stRequest.bFast ? 1 : 0);
    registry.addMedia(pMedia);

    const int iResult =
        pMedia->openUrl(stRequest.strUrl, stInfo.dwLinkMode, stInfo.hPlayWnd, 0, 0, stInfo.dwStreamFlags);
    if (iResult != 0) {
        TLOG(4, "%s. Open url fail, retcode : %d", stRequest.pszName, iResult);
        eraseTavrinMedia(pMedia);
        setLastError(iResult);
        return nullptr;
    }
    if (stRequest.bSetFluency) {
        const int iFluency = pMedia->setPictureFluency(stInfo.dwFluency);
        if (iFluency != 0) {
            TLOG(4, "%s. set picture fluency, retcode : %d,  : %p, play handle : %p, fluency : %d", stRequest.pszName,
                 iFluency, lpUserID, static_cast<void*>(pMedia), stInfo.dwFluency);
            pMedia->closeMediaServe();
            eraseTavrinMedia(pMedia);
            setLastError(iFluency);
            return nullptr;
        }
    }
    pMedia->setPlayDataCB(pfnDataCB, 1, pUserData);
    pMedia->setPlayWnd(stInfo.hPlayWnd);
    return pMedia;
}

// The shape of the three open functions: the checks, the device reference, and `fnUrl` for the address.
template <class Url>
void* realPlay(const char* pszName, std::initializer_list<Arg> args, void* lpUserID,
               tagTAVRINPreviewInfo* pstPreviewInfo, TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData, bool bFast,
               bool bSetFluency, Url&& fnUrl) noexcept
{
    const Frame frame(pszName);
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        void* pvHandle = nullptr;
        OpResult result(0);
        withDevice(
            frame, args,
            [&](CSingleObjectDEV& registry, CVavUzeice& device) -> OpResult {
                tagTAVRINPreviewInfo& stInfo = *pstPreviewInfo;
                std::string strUrl;
                const int iUrl = fnUrl(device, stInfo, strUrl);
                if (iUrl != 0) {
                    setLastError(iUrl);
                    return OpResult::logged(iUrl);
                }
                pvHandle =
                    openLive(registry, lpUserID, {pszName, strUrl, bFast, bSetFluency}, stInfo, pfnDataCB, pUserData);
                if (pvHandle)
                    TLOG(4,
                         "Real play succeed, UserID :%p, chl : %d, stream type :%d, stream\xEF\xBC\x9A%d play handle : "
                         "%p",
                         lpUserID, stInfo.dwChannelID, stInfo.dwStreamType, 0, pvHandle);
                return OpResult(0);
            },
            result);
        return pvHandle;
    });
}

} // namespace

void ns_OstrelDEV::initMedia()
{
    CNetMediaDEV::initPlayer(static_cast<int>(decodeChannelLimit()), StreamErrorReportCallBack);
}

void ns_OstrelDEV::cleanupMedia()
{
    if (const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current())
        for (CNetMediaDEV* pMedia : registry->takeDeviceMedia(nullptr))
            closeAndRelease(pMedia);
    CNetMediaDEV::UnInitPlayer();
}

void ns_OstrelDEV::closeDeviceMedia(const void* lpUserID)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    // Out of the map under its lock, closed outside it: the stream callbacks must not wait for a close.
    for (CNetMediaDEV* pMedia : registry->takeDeviceMedia(lpUserID))
        closeAndRelease(pMedia);
}

void eraseTavrinMedia(void* lpPlayHandle)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    CNetMediaDEV* pMedia = registry ? registry->takeMedia(lpPlayHandle) : nullptr;
    if (!pMedia) {
        TLOG(4, "eraseTavrinMedia. Not find the play handle : %p", lpPlayHandle);
        setLastError(TAVRIN_E_PLAY_HANDLE_NOT_FOUND);
        return;
    }
    CSingleObjectDEV::releaseMediaRef(pMedia);
}

void* TAVRIN_RealPlay(void* lpUserID, tagTAVRINPreviewInfo* pstPreviewInfo, TAVRIN_PLAY_DATA_CALLBACK pfnDataCB,
                      void* pUserData)
{
    const auto fnUrl = [&](CVavUzeice& device, tagTAVRINPreviewInfo& stInfo, std::string& strUrl) -> int {
        TLOG(4, "TAVRIN_RealPlay,dwStreamMode :%d", streamMode(stInfo));
        // The cloud road comes with the cloud client: without a live ID every stream is played direct.
        const int iResult = device.getStreamUrl(stInfo.dwChannelID, stInfo.dwStreamType, strUrl);
        if (iResult != 0) {
            TLOG(4, "TAVRIN_RealPlay. Get stream url fail, retcode : %d, userID : %p, chl : %d, stream type : %d",
                 iResult, lpUserID, stInfo.dwChannelID, stInfo.dwStreamType);
            return iResult;
        }
        const int iNetWorkMode = device.getNetWorkMode();
        if (iNetWorkMode >= 2 && iNetWorkMode <= 4)
            strUrl = CCommonFuncDEV::ReplaceUrl(strUrl, device.getAddr(), device.getAddrType(), device.getRtspPort());
        CCommonFuncDEV::Replace2RtspUrl(device.getUsername(), device.getPasswd(), strUrl);
        TLOG(2, "Start Real play, UserID :%p, IP : %s chl : %d, StreamMode:%d, rtsp port : %d", lpUserID,
             device.getAddr().c_str(), stInfo.dwChannelID, 0, device.getRtspPort());
        return 0;
    };
    return realPlay(__func__, {ARG(lpUserID), ARG(pstPreviewInfo)}, lpUserID, pstPreviewInfo, pfnDataCB, pUserData,
                    false, true, fnUrl);
}

void* TAVRIN_RealPlayByUrl(void* lpUserID, const char* pszUrl, tagTAVRINPreviewInfo* pstPreviewInfo,
                           TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData)
{
    const auto fnUrl = [&](CVavUzeice& device, tagTAVRINPreviewInfo&, std::string& strUrl) -> int {
        strUrl = pszUrl;
        TLOG(4, "Start Real play by url, UserID :%p, url : %s", lpUserID, CCommonFuncDEV::MaskUrl(strUrl).c_str());
        CCommonFuncDEV::Replace2RtspUrl(device.getUsername(), device.getPasswd(), strUrl);
        return 0;
    };
    return realPlay(__func__, {ARG(lpUserID), ARG(pstPreviewInfo), ARG(pszUrl)}, lpUserID, pstPreviewInfo, pfnDataCB,
                    pUserData, false, false, fnUrl);
}

void* TAVRIN_FastRealPlayByUrl(void* lpUserID, const char* pszUrl, tagTAVRINPreviewInfo* pstPreviewInfo,
                               TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData)
{
    const auto fnUrl = [&](CVavUzeice& device, tagTAVRINPreviewInfo& stInfo, std::string& strUrl) -> int {
        TLOG(4, "TAVRIN_FastRealPlayByUrl,dwStreamMode :%d", streamMode(stInfo));
        strUrl = pszUrl;
        CCommonFuncDEV::Replace2RtspUrl(device.getUsername(), device.getPasswd(), strUrl);
        TLOG(2, "Start Real play, UserID :%p, chl : %d, StreamMode:%d", lpUserID, stInfo.dwChannelID, 0);
        return 0;
    };
    return realPlay(__func__, {ARG(lpUserID), ARG(pszUrl), ARG(pstPreviewInfo)}, lpUserID, pstPreviewInfo, pfnDataCB,
                    pUserData, true, true, fnUrl);
}

int32_t TAVRIN_StopRealPlay(void* lpPlayHandle)
{
    const Frame frame(__func__);
    return guarded<std::int32_t>(frame, TAVRIN_FALSE, [&]() -> std::int32_t {
        if (!frame.argumentsValid({ARG(lpPlayHandle)}))
            return TAVRIN_FALSE;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        CNetMediaDEV* pMedia = registry ? registry->takeMedia(lpPlayHandle) : nullptr;
        if (!pMedia) {
            frame.mediaNotFound(lpPlayHandle);
            return TAVRIN_FALSE;
        }
        closeAndRelease(pMedia);
        TLOG(4, "Stop Real play succeed, play handle :%p", lpPlayHandle);
        return TAVRIN_TRUE;
    });
}

int32_t TAVRIN_GetStreamUrl(void* lpUserID, int32_t dwChannelID, int32_t dwStreamType, char* pszStreamUrl)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "TAVRIN_GetStreamUrl. Get stream url fail, retcode : %d, userID : %p, chl : %d, stream type : %d",
             iCode, lpUserID, dwChannelID, dwStreamType);
    };
    return deviceCall(
        Frame(__func__).failLine(failLine), {ARG(lpUserID), ARG(pszStreamUrl)}, nullptr, [&](CVavUzeice& device) {
            std::string strUrl;
            const int iResult = device.getStreamUrl(dwChannelID, dwStreamType, strUrl);
            if (iResult != 0)
                return iResult;
            const int iNetWorkMode = device.getNetWorkMode();
            if (iNetWorkMode >= 2 && iNetWorkMode <= 4)
                strUrl =
                    CCommonFuncDEV::ReplaceUrl(strUrl, device.getAddr(), device.getAddrType(), device.getRtspPort());
            if (strUrl.size() >= kUrlBuffer)
                return static_cast<int>(TAVRIN_E_BUFFER_TOO_SMALL);
            std::memcpy(pszStreamUrl, strUrl.c_str(), strUrl.size() + 1);
            return 0;
        });
}

int32_t TAVRIN_SetPictureFluency(void* lpPlayHandle, int32_t dwFluency)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "TAVRIN_SetPictureFluency. set picture fluency, retcode : %d,  : %p, play handle : %p, fluency : %d",
             iCode, lpPlayHandle, lpPlayHandle, dwFluency);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr, [&](CNetMediaDEV& media) {
        const int iResult = media.setPictureFluency(dwFluency);
        if (iResult == 0)
            TLOG(4, "Set picture fluency succeed, play handle : %p, fluency : %d", lpPlayHandle, dwFluency);
        return iResult;
    });
}

int32_t TAVRIN_SetDecodeQueueBufferNum(void* lpPlayHandle, int32_t dwDecodeBufferNum)
{
    const auto failLine = [&](int iCode) {
        TLOG(4,
             "TAVRIN_SetDecodeQueueBufferNum. set decode Queue Buffer Num fail, retcode : %d,  : %p, play handle : %p, "
             "dwDecodeBufferNum : %d",
             iCode, lpPlayHandle, lpPlayHandle, dwDecodeBufferNum);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
                     [&](CNetMediaDEV& media) { return media.setDecodeQueueBufferNum(dwDecodeBufferNum); });
}
