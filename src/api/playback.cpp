#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "api/frame.h"
#include "api/live.h"
#include "base/bp_log.h"
#include "base/call_deadline.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "base/text_copy.h"
#include "media/NetMedia.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"
#include "tavrin/playback.h"

using namespace ns_OstrelDEV;

namespace {

constexpr std::size_t kMaxPath = 259;
constexpr std::size_t kNameSize = sizeof(tagTAVRINPlayBackInfo{}.name);

// What every way of choosing a recording shares: range, transport, window and flags.
struct PlayTail {
    long long llBegin;
    long long llEnd;
    int iLinkMode;
    void* hWnd;
    int iStoreFileType;
    int iDownloadSpeed;
    int iStreamFlags;
};

template <class Record>
PlayTail tailOf(const Record& stRecord)
{
    return {stRecord.beginTime,     stRecord.endTime,       stRecord.linkMode,   stRecord.playWnd,
            stRecord.storeFileType, stRecord.downloadSpeed, stRecord.streamFlags};
}

/**
 * The shape of the open functions: the checks, the device reference, and `fnBody(registry, device)` for the rest,
 * which stores its own failure. The handle it gives, or null. The address's exchanges and the stream's start share
 * one bound.
 */
template <class Body>
void* openCall(Frame frame, std::initializer_list<Arg> args, Body&& fnBody) noexcept
{
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        const CCallDeadline oDeadline = CCallDeadline::ofStreamOpen();
        void* pvHandle = nullptr;
        OpResult result(0);
        withDevice(
            frame, args,
            [&](CSingleObjectDEV& registry, CVavUzeice& device) -> OpResult {
                pvHandle = fnBody(registry, device);
                return OpResult(0);
            },
            result);
        return pvHandle;
    });
}

// The device's address for a device behind a mapping, and the login's credentials in place of any in an address of
// the device's own host.
std::string deviceUrl(const CVavUzeice& device, std::string strUrl, bool bRewrite)
{
    const int iNetWorkMode = device.getNetWorkMode();
    if (bRewrite && iNetWorkMode >= 2 && iNetWorkMode <= 4)
        strUrl = CCommonFuncDEV::ReplaceUrl(strUrl, device.getAddr(), device.getAddrType(), device.getRtspPort());
    device.addStreamCredentials(strUrl);
    return strUrl;
}

struct OpenRequest {
    const char* pszName;
    void* lpUserID;
    int iChannel;
    std::string strUrl;
    PlayTail stTail;
    int iStreamFlags;
    bool bFast;
    std::function<void(int)> fnFailLine;
};

// Creates, opens and then registers a playback session; null with the last error stored on failure.
void* openPlayBack(CSingleObjectDEV& registry, const OpenRequest& stRequest)
{
    auto* pMedia = new CNetMediaDEV;
    pMedia->setDeviceHandle(stRequest.lpUserID);
    pMedia->setChannelID(stRequest.iChannel);
    pMedia->setPlayMode(MEDIA_PLAY_BACK);
    pMedia->setStreamMode(0);
    pMedia->setFastPlay(stRequest.bFast ? 1 : 0);
    const PlayTail& stTail = stRequest.stTail;
    const int iResult = pMedia->openUrl(stRequest.strUrl, stTail.iLinkMode, stTail.hWnd, stTail.llBegin, stTail.llEnd,
                                        stRequest.iStreamFlags);
    if (iResult != 0) {
        CSingleObjectDEV::releaseMediaRef(pMedia);
        stRequest.fnFailLine(iResult);
        setLastError(iResult);
        return nullptr;
    }
    pMedia->setPlayWnd(stTail.hWnd);
    return registerOpenMedia(registry, pMedia, stRequest.lpUserID, stRequest.pszName);
}

// Creates, starts and then registers a download session. Its stream reaches the file through the player's
// routes, not the map, so nothing of it is lost before it is registered.
void* openDownload(CSingleObjectDEV& registry, const OpenRequest& stRequest, const char* pszPath, int iFormat)
{
    auto* pMedia = new CNetMediaDEV;
    pMedia->setDeviceHandle(stRequest.lpUserID);
    pMedia->setChannelID(stRequest.iChannel);
    pMedia->setPlayMode(MEDIA_PLAY_DOWNLOAD);
    pMedia->setStreamMode(0);
    const PlayTail& stTail = stRequest.stTail;
    const int iResult = pMedia->downloadFile(stRequest.strUrl, 1, stTail.llBegin, stTail.llEnd, stTail.iDownloadSpeed,
                                             pszPath, iFormat, stTail.iStreamFlags);
    if (iResult != 0) {
        CSingleObjectDEV::releaseMediaRef(pMedia);
        stRequest.fnFailLine(iResult);
        setLastError(iResult);
        return nullptr;
    }
    return registerOpenMedia(registry, pMedia, stRequest.lpUserID, stRequest.pszName);
}

// A name that is not terminated inside its field would be read past it.
bool nameValid(const tagTAVRINPlayBackInfo& stInfo)
{
    return std::memchr(stInfo.name, '\0', kNameSize) != nullptr;
}

// A recorder's recording token names its channel from the second character on; a camera has one channel.
int channelOfName(const CVavUzeice& device, const tagTAVRINPlayBackInfo& stInfo)
{
    const int iDevType = device.getDevType();
    if (iDevType >= 1 && iDevType <= 3)
        return 1;
    if (stInfo.name[0] == '\0')
        return 0;
    return static_cast<int>(std::strtol(stInfo.name + 1, nullptr, 10));
}

// The path of a download: empty or longer than the player's path is refused, before anything is opened.
std::function<int()> pathCheck(const char* pszFunction, const char* pszPath)
{
    return [=]() -> int {
        if (!pszPath)
            return 0;
        const std::size_t uLength = std::strlen(pszPath);
        if (uLength == 0) {
            TLOG(4, "%s. Invalid param, filename lenth : %d", pszFunction, 0);
            return TAVRIN_E_INVALID_PARAM;
        }
        if (uLength > kMaxPath) {
            TLOG(4, "%s. Invalid param, file name too long : %zu", pszFunction, uLength);
            return TAVRIN_E_INVALID_PARAM;
        }
        return 0;
    };
}

// The stop of any play handle: out of the map under its lock, closed by what it has open, then released.
std::int32_t stopHandle(const Frame& frame, void* lpPlayHandle, char* pszFilePath, std::initializer_list<Arg> args,
                        const char* pszSucceed)
{
    return stopCall(frame, args, [&](CSingleObjectDEV&, CNetMediaDEV& media) {
        std::string strPath;
        const bool bDownload = media.getPlayMode() == MEDIA_PLAY_DOWNLOAD;
        const int iResult = pszFilePath ? media.closeMediaServeRtPath(strPath) : media.closeMediaServe();
        if (pszFilePath)
            copyText(pszFilePath, kNameSize, strPath.c_str());
        // The handle has ended either way; a download whose file is not in place says so.
        if (bDownload && iResult != 0) {
            TLOG(4, "%s. The play handle ended, its file is not in place, retcode : %d, play handle : %p", frame.name(),
                 iResult, lpPlayHandle);
            setLastError(iResult);
            return TAVRIN_FALSE;
        }
        TLOG(4, "%s%p", pszSucceed, lpPlayHandle);
        return TAVRIN_TRUE;
    });
}

/** The replay address of the condition's channel; false, with the failure logged and stored, when there is none. */
bool replayUrl(const char* pszName, void* lpUserID, CVavUzeice& device, const tagTAVRINPlayBackCond& stCond,
               std::string& strUrl)
{
    const int iUrl = device.getReplayUrl(stCond.channelID, strUrl);
    if (iUrl == 0)
        return true;
    TLOG(4, "%s. Get replay url fail, retcode : %d, userID : %p, chl : %d, store file type : %d", pszName, iUrl,
         lpUserID, stCond.channelID, stCond.storeFileType);
    setLastError(iUrl);
    return false;
}

} // namespace

void* TAVRIN_PlayBackByName(void* lpUserID, tagTAVRINPlayBackInfo* pstPlayBackInfo)
{
    return openCall(
        __func__, {ARG(lpUserID), ARG(pstPlayBackInfo)}, [&](CSingleObjectDEV& registry, CVavUzeice& device) -> void* {
            const tagTAVRINPlayBackInfo& stInfo = *pstPlayBackInfo;
            if (!nameValid(stInfo)) {
                setLastError(TAVRIN_E_INVALID_PARAM);
                return nullptr;
            }
            std::string strUrl;
            const int iUrl = device.getReplayUrlByToken(stInfo.name, strUrl);
            if (iUrl != 0) {
                TLOG(4,
                     "TAVRIN_PlayBackByName. Get stream url fail, retcode : %d, userID : %p, play back "
                     "info name : %s",
                     iUrl, lpUserID, stInfo.name);
                setLastError(iUrl);
                return nullptr;
            }
            const std::string strAddr = device.getAddr();
            const char* pszAddr = strAddr.c_str();
            const int iRtspPort = device.getRtspPort();
            TLOG(4, "Start playback by name, UserID :%p, IP : %s rtsp port : %d, play back info name : %s", lpUserID,
                 pszAddr, iRtspPort, stInfo.name);
            void* pvHandle = openPlayBack(
                registry, {"TAVRIN_PlayBackByName", lpUserID, channelOfName(device, stInfo),
                           deviceUrl(device, strUrl, true), tailOf(stInfo), stInfo.streamFlags, false, [&](int iCode) {
                               TLOG(4, "TAVRIN_PlayBackByName. Open url fail, retcode : %d, userID : %p", iCode,
                                    lpUserID);
                           }});
            if (pvHandle)
                TLOG(4,
                     "Start playback by name succeed, UserID :%p, IP : %s rtsp port : %d, play back info "
                     "name : %s",
                     lpUserID, pszAddr, iRtspPort, stInfo.name);
            return pvHandle;
        });
}

void* TAVRIN_PlayBackByTime(void* lpUserID, tagTAVRINPlayBackCond* pstPlayBackInfo)
{
    return openCall(
        __func__, {ARG(lpUserID), ARG(pstPlayBackInfo)}, [&](CSingleObjectDEV& registry, CVavUzeice& device) -> void* {
            const tagTAVRINPlayBackCond& stCond = *pstPlayBackInfo;
            std::string strUrl;
            if (!replayUrl("TAVRIN_PlayBackByTime", lpUserID, device, stCond, strUrl))
                return nullptr;
            const std::string strAddr = device.getAddr();
            const char* pszAddr = strAddr.c_str();
            const int iRtspPort = device.getRtspPort();
            TLOG(4, "Start playback, UserID :%p, IP : %s chl : %d, rtsp port : %d", lpUserID, pszAddr, stCond.channelID,
                 iRtspPort);
            void* pvHandle = openPlayBack(registry, {"TAVRIN_PlayBackByTime", lpUserID, stCond.channelID,
                                                     deviceUrl(device, strUrl, true), tailOf(stCond),
                                                     stCond.streamFlags, false, [&](int iCode) {
                                                         TLOG(4,
                                                              "TAVRIN_PlayBackByTime. Open url fail, retcode : %d, "
                                                              "userID : %p",
                                                              iCode, lpUserID);
                                                     }});
            if (pvHandle)
                TLOG(4, "Start playback succeed, UserID :%p, IP : %s chl : %d, rtsp port : %d, playhandle : %p",
                     lpUserID, pszAddr, stCond.channelID, iRtspPort, pvHandle);
            return pvHandle;
        });
}

void* TAVRIN_PlayBackByUrl(void* lpUserID, const char* pszUrl, tagTAVRINPlayBackCond* pstPlayBackInfo)
{
    return openCall(__func__, {ARG(lpUserID), URL_ARG(pszUrl), ARG(pstPlayBackInfo)},
                    [&](CSingleObjectDEV& registry, CVavUzeice& device) -> void* {
                        const tagTAVRINPlayBackCond& stCond = *pstPlayBackInfo;
                        const std::string strMasked = CCommonFuncDEV::MaskUrl(pszUrl);
                        TLOG(4, "Start PlayBack by url, UserID :%p, url : %s", lpUserID, strMasked.c_str());
                        void* pvHandle = openPlayBack(
                            registry, {"TAVRIN_PlayBackByUrl", lpUserID, stCond.channelID,
                                       deviceUrl(device, pszUrl, false), tailOf(stCond), 0, false, [&](int iCode) {
                                           TLOG(4, "TAVRIN_PlayBackByUrl. Open url fail, retcode : %d,  userID : %p",
                                                iCode, lpUserID);
                                       }});
                        if (pvHandle)
                            TLOG(4, "Playback by url succeed, UserID :%p, Url: %s, play handle : %p", lpUserID,
                                 strMasked.c_str(), pvHandle);
                        return pvHandle;
                    });
}

void* TAVRIN_FastPlayBackByUrl(void* lpUserID, const char* pszUrl, tagTAVRINFastPlayBackInfo* pstPlayBackInfo)
{
    return openCall(__func__, {ARG(lpUserID), URL_ARG(pszUrl), ARG(pstPlayBackInfo)},
                    [&](CSingleObjectDEV& registry, CVavUzeice& device) -> void* {
                        const tagTAVRINFastPlayBackInfo& stInfo = *pstPlayBackInfo;
                        const std::string strAddr = device.getAddr();
                        const char* pszAddr = strAddr.c_str();
                        const int iRtspPort = device.getRtspPort();
                        TLOG(4, "Start playback, UserID :%p, IP : %s , rtsp port : %d", lpUserID, pszAddr, iRtspPort);
                        void* pvHandle = openPlayBack(
                            registry, {"TAVRIN_FastPlayBackByUrl", lpUserID, 0, deviceUrl(device, pszUrl, false),
                                       tailOf(stInfo), stInfo.streamFlags, true, [&](int iCode) {
                                           TLOG(4, "TAVRIN_FastPlayBackByUrl. Open url fail, retcode : %d, userID : %p",
                                                iCode, lpUserID);
                                       }});
                        if (pvHandle)
                            TLOG(4, "Start playback succeed, UserID :%p, IP : %s , rtsp port : %d, playhandle : %p",
                                 lpUserID, pszAddr, iRtspPort, pvHandle);
                        return pvHandle;
                    });
}

void* TAVRIN_GetFileByName(void* lpUserID, tagTAVRINPlayBackInfo* pstPlayBackInfo, const char* pszSaveFileName,
                           int32_t dwFileFormat)
{
    return openCall(
        Frame(__func__).check(pathCheck(__func__, pszSaveFileName)),
        {ARG(lpUserID), ARG(pszSaveFileName), ARG(pstPlayBackInfo)},
        [&](CSingleObjectDEV& registry, CVavUzeice& device) -> void* {
            const tagTAVRINPlayBackInfo& stInfo = *pstPlayBackInfo;
            if (!nameValid(stInfo)) {
                setLastError(TAVRIN_E_INVALID_PARAM);
                return nullptr;
            }
            std::string strUrl;
            const int iUrl = device.getReplayUrlByToken(stInfo.name, strUrl);
            if (iUrl != 0) {
                TLOG(4,
                     "TAVRIN_GetFileByName. Get stream url fail, retcode : %d, userID : %p, play back info name : %s",
                     iUrl, lpUserID, stInfo.name);
                setLastError(iUrl);
                return nullptr;
            }
            const std::string strAddr = device.getAddr();
            const char* pszAddr = strAddr.c_str();
            const int iRtspPort = device.getRtspPort();
            TLOG(4, "Start download file by name, userID :%p, IP : %s rtsp port : %d", lpUserID, pszAddr, iRtspPort);
            void* pvHandle = openDownload(registry,
                                          {"TAVRIN_GetFileByName", lpUserID, 0, deviceUrl(device, strUrl, true),
                                           tailOf(stInfo), 0, false,
                                           [&](int iCode) {
                                               TLOG(4,
                                                    "TAVRIN_GetFileByName. Down file fail, retcode : %d, UserID :%p, "
                                                    "IP: %s",
                                                    iCode, lpUserID, pszAddr);
                                           }},
                                          pszSaveFileName, dwFileFormat);
            if (pvHandle)
                TLOG(4, "Start download file succeed, UserID :%p, IP : %s rtsp port : %d, handle : %p", lpUserID,
                     pszAddr, iRtspPort, pvHandle);
            return pvHandle;
        });
}

void* TAVRIN_GetFileByTime(void* lpUserID, tagTAVRINPlayBackCond* pstPlayBackInfo, const char* pszSaveFileName,
                           int32_t dwFileFormat)
{
    return openCall(
        Frame(__func__).check(pathCheck(__func__, pszSaveFileName)),
        {ARG(lpUserID), ARG(pszSaveFileName), ARG(pstPlayBackInfo)},
        [&](CSingleObjectDEV& registry, CVavUzeice& device) -> void* {
            const tagTAVRINPlayBackCond& stCond = *pstPlayBackInfo;
            std::string strUrl;
            if (!replayUrl("TAVRIN_GetFileByTime", lpUserID, device, stCond, strUrl))
                return nullptr;
            const std::string strAddr = device.getAddr();
            const char* pszAddr = strAddr.c_str();
            const int iRtspPort = device.getRtspPort();
            TLOG(4, "Start download file, UserID :%p, IP : %s chl : %d, rtsp port : %d", lpUserID, pszAddr,
                 stCond.channelID, iRtspPort);
            void* pvHandle = openDownload(registry,
                                          {"TAVRIN_GetFileByTime", lpUserID, stCond.channelID,
                                           deviceUrl(device, strUrl, true), tailOf(stCond), 0, false,
                                           [&](int iCode) {
                                               TLOG(4, "TAVRIN_GetFileByTime. Open url fail, retcode : %d, userID : %p",
                                                    iCode, lpUserID);
                                           }},
                                          pszSaveFileName, dwFileFormat);
            if (pvHandle)
                TLOG(4, "Start download file succeed, UserID :%p, IP : %s chl : %d, rtsp port : %d, handle : %p",
                     lpUserID, pszAddr, stCond.channelID, iRtspPort, pvHandle);
            return pvHandle;
        });
}

int32_t TAVRIN_StopPlayBack(void* lpPlayHandle)
{
    return stopHandle(__func__, lpPlayHandle, nullptr, {ARG(lpPlayHandle)}, "Stop play back succeed, play handle :");
}

int32_t TAVRIN_StopGetFile(void* lpPlayHandle)
{
    return stopHandle(__func__, lpPlayHandle, nullptr, {ARG(lpPlayHandle)},
                      "Stop download file succeed, play handle : ");
}

int32_t TAVRIN_StopGetFileRtPath(void* lpPlayHandle, char* pszFilePath)
{
    return stopHandle(__func__, lpPlayHandle, pszFilePath, {ARG(lpPlayHandle), ARG(pszFilePath)},
                      "Stop download file succeed, play handle : ");
}

int32_t TAVRIN_PlayBackControl(void* lpPlayHandle, int32_t dwControlCode, void* lpBuffer)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "PlayBack Control fail, retcode : %d, control mode : %d, play handle : %p", iCode, dwControlCode,
             lpPlayHandle);
    };
    return mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr, [&](CNetMediaDEV& media) {
        static const char* const gapszBufferLine[] = {
            "TAVRIN_PLAY_CTRL_GETPLAYTIME. Invalid param. lpBuffer : ",
            "TAVRIN_PLAY_CTRL_SETPLAYTIME. Invalid param. lpBuffer : ",
            "TAVRIN_PLAY_CTRL_GETPLAYSPEED. Invalid param. lpBuffer : ",
            "TAVRIN_PLAY_CTRL_SETPLAYSPEED. Invalid param. lpBuffer : ",
            "Invalid param. lpBuffer : ",
        };
        if (dwControlCode >= TAVRIN_PLAY_CTRL_GETPLAYTIME && dwControlCode <= TAVRIN_PLAY_CTRL_SETSPEED && !lpBuffer) {
            TLOG(4, "%s%p", gapszBufferLine[dwControlCode - TAVRIN_PLAY_CTRL_GETPLAYTIME], lpBuffer);
            return static_cast<int>(TAVRIN_E_INVALID_PARAM);
        }
        switch (dwControlCode) {
        case TAVRIN_PLAY_CTRL_PLAY:
        case TAVRIN_PLAY_CTRL_RESUME:
            media.setDefaultSpeed();
            return media.play(1);
        case TAVRIN_PLAY_CTRL_PAUSE:
            return media.pause();
        case TAVRIN_PLAY_CTRL_GETPLAYTIME:
            return media.getPlayTime(*static_cast<unsigned int*>(lpBuffer));
        case TAVRIN_PLAY_CTRL_SETPLAYTIME:
            return media.setPlayTime(static_cast<unsigned int>(*static_cast<const int32_t*>(lpBuffer)));
        case TAVRIN_PLAY_CTRL_GETPLAYSPEED: {
            int iSpeed = 0;
            const int iResult = media.getPlaySpeed(iSpeed);
            *static_cast<int32_t*>(lpBuffer) = iSpeed;
            return iResult;
        }
        case TAVRIN_PLAY_CTRL_SETPLAYSPEED:
        case TAVRIN_PLAY_CTRL_SETSPEED:
            return media.setPlaySpeed(*static_cast<const int32_t*>(lpBuffer), 1);
        default:
            return -1;
        }
    });
}
