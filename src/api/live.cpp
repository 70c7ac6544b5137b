#include "api/live.h"

#include <cstring>
#include <string>

#include "api/cloud.h"
#include "api/frame.h"
#include "api/sdk.h"
#include "base/bp_log.h"
#include "base/call_deadline.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "media/NetMedia.h"
#include "platform/cloud/cirra.h"
#include "session/alarm_handlers.h"
#include "session/sigleObject.h"
#include "tavrin/cloud.h"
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
    int iStreamMode;       // 0 RTSP, 1 the cloud's RTMP
    std::string strLiveID; // a cloud live view's pull stream, which the session then owns
    std::string strRequestID;
};

// A cloud live view's pull stream, from its start until the session owns it.
struct CloudRoad {
    int iStreamMode = 0;
    void* pCloudHandle = nullptr;
    std::string strLiveID;
    std::string strRequestID; // set once the pull stream runs
};

constexpr int kPullStreamLiveType = 4;
constexpr int kCloudFluency = 4;
constexpr int kPlayUrlType = 1;

// Ends a pull stream that no session took over, or that its session has finished with.
void stopPullStream(CSingleObjectDEV& registry, void* pCloudHandle, const std::string& strLiveID,
                    const std::string& strRequestID)
{
    JReadAutoLock guard(registry.cloudAccounts().lock());
    CIRRA_StopPullStream(pCloudHandle, strLiveID.c_str(), strRequestID.c_str());
    CIRRA_DeleteKeepAlivePullStreamParam(pCloudHandle, strRequestID.c_str());
}

/**
 * The cloud steps of a live view whose stream mode is 1: the live ID (without one the stream is played direct),
 * the pull stream, and for the cloud road its RTMP address and push status. 0, with `road.iStreamMode` the road
 * to take; else the code, logged, and no pull stream left running.
 */
int startCloudRoad(CSingleObjectDEV& registry, CVavUzeice& device, const char* pszName, void* lpUserID,
                   const tagTAVRINPreviewInfo& stInfo, CloudRoad& road, std::string& strUrl)
{
    CCloudAccounts& accounts = registry.cloudAccounts();
    road.pCloudHandle = device.getCloudHandle();
    char szLiveID[kUrlBuffer] = {};
    int iLiveType = kPullStreamLiveType;
    int iResult = 0;
    {
        JReadAutoLock guard(accounts.lock());
        iResult = device.getLiveID(stInfo.dwChannelID, stInfo.dwStreamType, device.getCloudConnetMode(),
                                   stInfo.dwStreamMode, szLiveID, iLiveType);
    }
    if (iResult != 0) {
        TLOG(4, "%s. Get live ID fail, GetLastError : %d, UserID :%p", pszName, CIRRA_GetLastError(), lpUserID);
        road.iStreamMode = 0;
        return 0;
    }
    char szRequestID[kUrlBuffer] = {};
    {
        JReadAutoLock guard(accounts.lock());
        iResult = CIRRA_StartPullStream(road.pCloudHandle, szLiveID, registry.getClientID().c_str(), szRequestID,
                                        static_cast<std::int32_t>(sizeof szRequestID));
    }
    if (iResult != 1) {
        TLOG(4, "%s. Start pull stream fail, retcode : %d, UserID :%p", pszName, iResult, lpUserID);
        return TAVRIN_E_CLOUD_PULL_STREAM;
    }
    road.strLiveID = szLiveID;
    road.strRequestID = szRequestID;
    // The cloud may say that the device is to be played directly; the pull stream is still ended with the session.
    if (iLiveType != kPullStreamLiveType) {
        road.iStreamMode = 0;
        return 0;
    }
    const auto fail = [&](int iCode) {
        stopPullStream(registry, road.pCloudHandle, road.strLiveID, road.strRequestID);
        road.strRequestID.clear();
        return iCode;
    };
    char szUrl[kUrlBuffer] = {};
    {
        JReadAutoLock guard(accounts.lock());
        iResult =
            CIRRA_GetRtmpUrl(road.pCloudHandle, szLiveID, kPlayUrlType, szUrl, static_cast<std::int32_t>(sizeof szUrl));
    }
    if (iResult != 1) {
        TLOG(4, "%s. Get RTMP Url fail, retcode : %d, UserID :%p", pszName, iResult, lpUserID);
        return fail(TAVRIN_E_CLOUD_RTMP_URL);
    }
    strUrl = szUrl;
    TLOG(4, "%s. Get RTMP Url, userID : %p, szUrl : %s", pszName, lpUserID, maskCloudUrl(strUrl).c_str());
    std::int32_t dwStatus = 0;
    {
        JReadAutoLock guard(accounts.lock());
        iResult = CIRRA_GetPushStreamStatus(road.pCloudHandle, szLiveID, &dwStatus);
    }
    if (iResult != 1) {
        TLOG(4, "%s. Get Push stream status fail, retcode : %d, UserID :%p", pszName, iResult, lpUserID);
        return fail(TAVRIN_E_CLOUD_PUSH_STATUS);
    }
    if (dwStatus < 1 || dwStatus > 3) {
        TLOG(4, "%s. Get Push stream status %d, UserID :%p", pszName, dwStatus, lpUserID);
        return fail(TAVRIN_E_CLOUD_PUSH_STATUS);
    }
    TLOG(4, "%s. Get Push stream status , UserID :%p, dwStatus : %d", pszName, lpUserID, dwStatus);
    if (dwStatus == 3) {
        device.triggerCloudDistribute();
        TLOG(4, "%s. trigger Cloud Distribute, UserID :%p, ", pszName, lpUserID);
    }
    road.iStreamMode = 1;
    return 0;
}

// A cloud live session ends its pull stream, whose keep-alive goes with it whatever the cloud answers.
void endPullStream(CSingleObjectDEV& registry, CNetMediaDEV& media, void* pCloudHandle)
{
    const std::string strLiveID = media.getLiveID();
    const std::string strRequestID = media.getRequestID();
    if (strLiveID.empty() || strRequestID.empty())
        return;
    stopPullStream(registry, pCloudHandle, strLiveID, strRequestID);
}

// Opens, then registers the session of a live view; null with the last error stored on failure.
void* openLive(CSingleObjectDEV& registry, void* lpUserID, const LiveRequest& stRequest, tagTAVRINPreviewInfo& stInfo,
               TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData)
{
    auto* pMedia = new CNetMediaDEV;
    pMedia->setDeviceHandle(lpUserID);
    pMedia->setChannelID(stInfo.dwChannelID);
    pMedia->setPlayMode(MEDIA_PLAY_LIVE);
    pMedia->setStreamMode(stRequest.iStreamMode);
    pMedia->setFastPlay(stRequest.bFast ? 1 : 0);
    if (stRequest.iStreamMode == 1)
        stInfo.dwFluency = kCloudFluency;

    const int iResult =
        pMedia->openUrl(stRequest.strUrl, stInfo.dwLinkMode, stInfo.hPlayWnd, 0, 0, stInfo.dwStreamFlags);
    if (iResult != 0) {
        TLOG(4, "%s. Open url fail, retcode : %d", stRequest.pszName, iResult);
        CSingleObjectDEV::releaseMediaRef(pMedia);
        setLastError(iResult);
        return nullptr;
    }
    if (stRequest.bSetFluency) {
        const int iFluency = pMedia->setPictureFluency(stInfo.dwFluency);
        if (iFluency != 0) {
            TLOG(4, "%s. set picture fluency, retcode : %d,  : %p, play handle : %p, fluency : %d", stRequest.pszName,
                 iFluency, lpUserID, pMedia->handle(), stInfo.dwFluency);
            closeAndRelease(pMedia);
            setLastError(iFluency);
            return nullptr;
        }
    }
    pMedia->setPlayDataCB(pfnDataCB, 1, pUserData);
    pMedia->setPlayWnd(stInfo.hPlayWnd);
    pMedia->setLiveID(stRequest.strLiveID);
    pMedia->setRequestID(stRequest.strRequestID);
    return registerOpenMedia(registry, pMedia, lpUserID, stRequest.pszName);
}

// The shape of the three open functions: the checks, the device reference, the cloud steps when `bCloud` and the
// stream mode ask for them, and `fnUrl` for the direct address. The address's exchanges and the stream's start
// share one bound.
template <class Url>
void* realPlay(const char* pszName, std::initializer_list<Arg> args, void* lpUserID,
               tagTAVRINPreviewInfo* pstPreviewInfo, TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData, bool bFast,
               bool bCloud, Url&& fnUrl) noexcept
{
    const Frame frame(pszName);
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        const CCallDeadline oDeadline = CCallDeadline::ofStreamOpen();
        void* pvHandle = nullptr;
        OpResult result(0);
        withDevice(
            frame, args,
            [&](CSingleObjectDEV& registry, CVavUzeice& device) -> OpResult {
                tagTAVRINPreviewInfo& stInfo = *pstPreviewInfo;
                CloudRoad road;
                std::string strUrl;
                if (bCloud) {
                    road.iStreamMode = streamMode(stInfo);
                    TLOG(4, "%s,dwStreamMode :%d", pszName, road.iStreamMode);
                    const int iCloud = road.iStreamMode == 1
                                           ? startCloudRoad(registry, device, pszName, lpUserID, stInfo, road, strUrl)
                                           : 0;
                    if (iCloud != 0) {
                        setLastError(iCloud);
                        return OpResult::logged(iCloud);
                    }
                }
                if (road.iStreamMode == 0) {
                    const int iUrl = fnUrl(device, stInfo, strUrl);
                    if (iUrl != 0) {
                        if (!road.strRequestID.empty())
                            stopPullStream(registry, road.pCloudHandle, road.strLiveID, road.strRequestID);
                        setLastError(iUrl);
                        return OpResult::logged(iUrl);
                    }
                }
                pvHandle =
                    openLive(registry, lpUserID,
                             {pszName, strUrl, bFast, bCloud, road.iStreamMode, road.strLiveID, road.strRequestID},
                             stInfo, pfnDataCB, pUserData);
                if (!pvHandle) {
                    if (!road.strRequestID.empty())
                        stopPullStream(registry, road.pCloudHandle, road.strLiveID, road.strRequestID);
                    return OpResult(0);
                }
                // TAVRIN_RealPlayByUrl, the one form without a cloud road, has a success line of its own.
                if (!bCloud)
                    TLOG(4, "Real play by url succeed, UserID :%p,  play handle : %p", lpUserID, pvHandle);
                else
                    TLOG(4,
                         "Real play succeed, UserID :%p, chl : %d, stream type :%d, stream\xEF\xBC\x9A%d play handle "
                         ": %p",
                         lpUserID, stInfo.dwChannelID, stInfo.dwStreamType, road.iStreamMode, pvHandle);
                if (!road.strRequestID.empty()) {
                    JReadAutoLock guard(registry.cloudAccounts().lock());
                    CIRRA_AddKeepAlivePullStreamParam(road.pCloudHandle, road.strRequestID.c_str(),
                                                      road.strLiveID.c_str());
                }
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
    CNetMediaDEV::beginCleanup();
    if (const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current())
        for (CNetMediaDEV* pMedia : registry->takeDeviceMedia(nullptr))
            closeAndRelease(pMedia);
    CNetMediaDEV::UnInitPlayer();
}

void ns_OstrelDEV::closeDeviceMedia(const void* lpUserID, void* pCloudHandle)
{
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry)
        return;
    // Out of the map under its lock, closed outside it: the stream callbacks must not wait for a close.
    for (CNetMediaDEV* pMedia : registry->takeDeviceMedia(lpUserID)) {
        endPullStream(*registry, *pMedia, pCloudHandle);
        closeAndRelease(pMedia);
    }
}

void* ns_OstrelDEV::registerOpenMedia(CSingleObjectDEV& registry, CNetMediaDEV* pMedia, const void* lpUserID,
                                      const char* pszName)
{
    void* pvHandle = registry.addMedia(pMedia);
    // A logout during the open has closed the device's sessions already: this one goes the same way. The logout
    // unregisters the device before it takes its sessions, so one of the two always finds this one.
    if (!lpUserID || CDeviceRef(registry, lpUserID).get())
        return pvHandle;
    TLOG(4, "%s. The device logged out during the open, userID : %p", pszName, lpUserID);
    if (CNetMediaDEV* pTaken = registry.takeMedia(pvHandle))
        closeAndRelease(pTaken);
    setLastError(TAVRIN_E_USER_NOT_ONLINE);
    return nullptr;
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
        const int iResult = device.getStreamUrl(stInfo.dwChannelID, stInfo.dwStreamType, strUrl);
        if (iResult != 0) {
            TLOG(4, "TAVRIN_RealPlay. Get stream url fail, retcode : %d, userID : %p, chl : %d, stream type : %d",
                 iResult, lpUserID, stInfo.dwChannelID, stInfo.dwStreamType);
            return iResult;
        }
        const int iNetWorkMode = device.getNetWorkMode();
        if (iNetWorkMode >= 2 && iNetWorkMode <= 4)
            strUrl = CCommonFuncDEV::ReplaceUrl(strUrl, device.getAddr(), device.getAddrType(), device.getRtspPort());
        device.addStreamCredentials(strUrl);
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
        device.addStreamCredentials(strUrl);
        return 0;
    };
    return realPlay(__func__, {ARG(lpUserID), ARG(pstPreviewInfo), URL_ARG(pszUrl)}, lpUserID, pstPreviewInfo,
                    pfnDataCB, pUserData, false, false, fnUrl);
}

void* TAVRIN_FastRealPlayByUrl(void* lpUserID, const char* pszUrl, tagTAVRINPreviewInfo* pstPreviewInfo,
                               TAVRIN_PLAY_DATA_CALLBACK pfnDataCB, void* pUserData)
{
    const auto fnUrl = [&](CVavUzeice& device, tagTAVRINPreviewInfo& stInfo, std::string& strUrl) -> int {
        strUrl = pszUrl;
        device.addStreamCredentials(strUrl);
        TLOG(2, "Start Real play, UserID :%p, chl : %d, StreamMode:%d", lpUserID, stInfo.dwChannelID, 0);
        return 0;
    };
    return realPlay(__func__, {ARG(lpUserID), URL_ARG(pszUrl), ARG(pstPreviewInfo)}, lpUserID, pstPreviewInfo,
                    pfnDataCB, pUserData, true, true, fnUrl);
}

int32_t TAVRIN_StopRealPlay(void* lpPlayHandle)
{
    const Frame frame(__func__);
    return stopCall(frame, {ARG(lpPlayHandle)}, [&](CSingleObjectDEV& registry, CNetMediaDEV& media) {
        if (!media.getLiveID().empty() && !media.getRequestID().empty()) {
            const CDeviceRef device(registry, media.getDeviceHandle());
            if (!device.get()) {
                media.closeMediaServe();
                frame.deviceNotFound(media.getDeviceHandle());
                return TAVRIN_FALSE;
            }
            endPullStream(registry, media, device.get()->getCloudHandle());
        }
        media.closeMediaServe();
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

void* TAVRIN_GetCloudLiveByUrl(const char* pszUrl, TAVRIN_PLAY_DATA_CALLBACK cbPlayDataCallBack, void* lpUserData)
{
    const Frame frame(__func__);
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        if (!frame.argumentsValid({URL_ARG(pszUrl)}))
            return nullptr;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.notInitialised();
            return nullptr;
        }
        auto* pMedia = new CNetMediaDEV;
        pMedia->setPlayMode(MEDIA_PLAY_LIVE);
        pMedia->setStreamMode(1);
        // The address carries the stream's key: only its host and path reach the log.
        const std::string strLogUrl = maskCloudUrl(pszUrl);
        int iResult = pMedia->openUrl(pszUrl, 1, nullptr, 0, 0, 0);
        if (iResult != 0) {
            TLOG(4, "TAVRIN_GetCloudLiveByUrl. Open url fail, retcode : %d, Url: %s", iResult, strLogUrl.c_str());
            setLastError(iResult);
            CSingleObjectDEV::releaseMediaRef(pMedia);
            return nullptr;
        }
        iResult = pMedia->setPictureFluency(kCloudFluency);
        if (iResult != 0) {
            TLOG(4, "TAVRIN_GetCloudLiveByUrl. set picture fluency, retcode : %d", iResult);
            setLastError(iResult);
            closeAndRelease(pMedia);
            return nullptr;
        }
        pMedia->setPlayDataCB(cbPlayDataCallBack, 1, lpUserData);
        // A session of no device: no logout takes it, but it too is reached only once it is open.
        void* pvHandle = registerOpenMedia(*registry, pMedia, nullptr, frame.name());
        TLOG(4, "get live by url succeed,  pszUrl : %s ", strLogUrl.c_str());
        return pvHandle;
    });
}
