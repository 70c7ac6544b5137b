// The process-wide side of the media sessions: the libraries' set-up, the routes from a stream session to its
// player port, and the functions through which the libraries call back.

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bp_log.h"
#include "media/NetMedia.h"
#include "media/routes.h"
#include "platform/media/zemp_rm.h"
#include "platform/player/trplayer.h"
#include "platform/rtmp/trrtmp.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kMaxSessions = 128;
constexpr int kFormatChanged = 6;
constexpr int kUnknownStreamAlarm = 0xFFFF;
// How long the clean-up waits for stream callbacks that are running: it returns within 5 s whatever they do.
constexpr unsigned kCleanupCallbackWaitMs = 2000;

struct CStreamAlarm {
    int iErrorType;
    int iAlarmType;
};
const CStreamAlarm gastRMToSDKAlarm[] = {{0, 200}, {1, 201}, {2, 202}, {3, 203}, {4, 204}, {5, 205}};
const CStreamAlarm gastRTMPToSDKAlarm[] = {{0, 200}, {1, 201}, {2, 203}, {3, 204}, {4, 206}, {5, 207}};

std::mutex s_oSetUpMutex;
bool s_bSetUp = false;
std::atomic<StreamErrorReporter> s_pfnReporter{nullptr};

// Looked up once per packet by the session number, so the path of a packet does not grow with the sessions open.
std::shared_mutex s_oRouteMutex;
std::unordered_map<unsigned long, MediaRoute> s_mapRoute;
// The first bytes of an RTMP stream can arrive before its start call has returned the number to route them by;
// they wait here, in order and bounded, for the route.
constexpr std::size_t kMaxUnrouted = 256;
std::unordered_map<unsigned long, std::vector<std::string>> s_mapUnrouted;

bool findRoute(unsigned long ulSession, MediaRoute& stRoute)
{
    const std::shared_lock<std::shared_mutex> guard(s_oRouteMutex);
    const auto found = s_mapRoute.find(ulSession);
    if (found == s_mapRoute.end())
        return false;
    stRoute = found->second;
    return true;
}

void report(StreamErrorSource eSource, unsigned long ulSource, const MediaRoute& stRoute, int iAlarmType)
{
    const StreamErrorReporter pfnReporter = s_pfnReporter;
    if (!pfnReporter)
        return;
    StreamError stError;
    stError.eSource = eSource;
    stError.ulSource = ulSource;
    stError.lpDevHandle = stRoute.lpDevHandle;
    stError.iChannel = stRoute.iChannel;
    stError.uiPlayMode = stRoute.uiPlayMode;
    stError.lpPlayHandle = stRoute.lpPlayHandle;
    stError.iAlarmType = iAlarmType;
    pfnReporter(stError);
}

// The media module's and the RTMP library's errors take one road; they differ in their table.
void reportStreamError(StreamErrorSource eSource, unsigned long ulSession, int iErrorType)
{
    TLOG(4, "RM error report, RM sessionID : %lu, RM error type : %d", ulSession, iErrorType);
    MediaRoute stRoute;
    if (!findRoute(ulSession, stRoute)) {
        TLOG(4, "RM error report. Not find the session, RM sessionID : %lu", ulSession);
        return;
    }
    TLOG(4, "RM error report. Found play handle, RM sessionID : %lu, RM error type : %d, play handle : %p", ulSession,
         iErrorType, stRoute.lpPlayHandle);
    const int iAlarmType = streamAlarmType(eSource, iErrorType);
    if (iAlarmType < 0) {
        if (eSource == StreamErrorSource::kMediaModule)
            handOverPayloadTypes(ulSession, stRoute.uiPort, stRoute.lpPlayHandle);
        return;
    }
    report(eSource, ulSession, stRoute, iAlarmType);
}

int Rm_StreamOutputCallBack(unsigned long ulSession, const void* pData, int iLength)
{
    MediaRoute stRoute;
    if (!findRoute(ulSession, stRoute))
        return 0;
    return TRPlayer_InputMediaData(stRoute.uiPort, pData, iLength);
}

int RTMP_StreamOutputCallBack(unsigned int uiStreamID, const void* pData, int iLength)
{
    MediaRoute stRoute;
    if (findRoute(uiStreamID, stRoute))
        return TRPlayer_InputMediaData(stRoute.uiPort, pData, iLength);
    if (!pData || iLength <= 0)
        return 0;
    std::unique_lock<std::shared_mutex> guard(s_oRouteMutex);
    const auto found = s_mapRoute.find(uiStreamID);
    if (found != s_mapRoute.end()) {
        const unsigned uiPort = found->second.uiPort;
        guard.unlock();
        return TRPlayer_InputMediaData(uiPort, pData, iLength);
    }
    std::vector<std::string>& vecWaiting = s_mapUnrouted[uiStreamID];
    if (vecWaiting.size() < kMaxUnrouted)
        vecWaiting.emplace_back(static_cast<const char*>(pData), static_cast<std::size_t>(iLength));
    return 0;
}

void RM_ErrorReportCallBack(unsigned long ulSession, tagRMSessionErrorType enType)
{
    reportStreamError(StreamErrorSource::kMediaModule, ulSession, static_cast<int>(enType));
}

void RTMP_ErrorReportCallBack_EX(unsigned int uiStreamID, tagRtmpErrorType enType)
{
    reportStreamError(StreamErrorSource::kRtmp, uiStreamID, static_cast<int>(enType));
}

void writeLibraryLine(unsigned long ulLevel, const char* pszFile, unsigned long ulLine, const char* pszFormat,
                      va_list args) __attribute__((format(printf, 4, 0)));
void writeLibraryLine(unsigned long ulLevel, const char* pszFile, unsigned long ulLine, const char* pszFormat,
                      va_list args)
{
    char szText[512] = {};
    if (pszFormat)
        vsnprintf(szText, sizeof szText, pszFormat, args);
    Log_WriteLogDEV(static_cast<int>(ulLevel), pszFile ? pszFile : "", static_cast<int>(ulLine), 0, "%s", szText);
}

void RM_WriteLogCallBack(unsigned long ulLevel, const char* pszFile, unsigned long ulLine, const char* pszFormat, ...)
    __attribute__((format(printf, 4, 5)));
void RM_WriteLogCallBack(unsigned long ulLevel, const char* pszFile, unsigned long ulLine, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    writeLibraryLine(ulLevel, pszFile, ulLine, pszFormat, args);
    va_end(args);
}

void RTMP_WriteLogCallBack(unsigned int uiLevel, const char* pszFile, unsigned int uiLine, const char* pszFormat, ...)
    __attribute__((format(printf, 4, 5)));
void RTMP_WriteLogCallBack(unsigned int uiLevel, const char* pszFile, unsigned int uiLine, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    writeLibraryLine(uiLevel, pszFile, uiLine, pszFormat, args);
    va_end(args);
}

void PLAYER_WRITE_LOG_CALLBACK(unsigned int uiLevel, unsigned int uiModuleId, unsigned int, const char* pszFile,
                               unsigned int uiLine, const char* pszText)
{
    char szText[512] = {};
    if (pszText)
        std::snprintf(szText, sizeof szText, "%s", pszText);
    Log_WriteLogDEV(static_cast<int>(uiLevel), pszFile ? pszFile : "", static_cast<int>(uiLine),
                    static_cast<int>(uiModuleId), "%s", szText);
}

void PlayerRunInfoCallBack(unsigned int, const tagPlayerRunMsg* pstMsg)
{
    if (!pstMsg)
        return;
    const int iErrorType = convertTRPlayerErr(pstMsg->iError);
    TLOG(4, "TRPlayer error report, TRPlayer port : %d, error type : %d", pstMsg->iPort, iErrorType);
    // Run messages are rare, so they may walk the routes.
    MediaRoute stRoute;
    bool bFound = false;
    {
        const std::shared_lock<std::shared_mutex> guard(s_oRouteMutex);
        for (const auto& entry : s_mapRoute) {
            if (entry.second.uiPort == static_cast<unsigned>(pstMsg->iPort)) {
                stRoute = entry.second;
                bFound = true;
                break;
            }
        }
    }
    if (!bFound) {
        TLOG(4, "TRPlayer error report. Not find the session, TRPlayer port : %d", pstMsg->iPort);
        return;
    }
    TLOG(4, "TRPlayer error report. Find play handle, TRPlayer port : %d, error type : %d, play handle : %p",
         pstMsg->iPort, iErrorType, stRoute.lpPlayHandle);
    report(StreamErrorSource::kPlayer, static_cast<unsigned long>(pstMsg->iPort), stRoute, iErrorType);
}

} // namespace

int streamAlarmType(StreamErrorSource eSource, int iErrorType)
{
    if (eSource == StreamErrorSource::kPlayer)
        return iErrorType;
    if (iErrorType == kFormatChanged)
        return -1;
    for (const CStreamAlarm& stRow : eSource == StreamErrorSource::kRtmp ? gastRTMPToSDKAlarm : gastRMToSDKAlarm)
        if (stRow.iErrorType == iErrorType)
            return stRow.iAlarmType;
    return kUnknownStreamAlarm;
}

void addMediaRoute(unsigned long ulSession, const MediaRoute& stRoute)
{
    const std::unique_lock<std::shared_mutex> guard(s_oRouteMutex);
    s_mapRoute[ulSession] = stRoute;
}

void removeMediaRoute(unsigned long ulSession)
{
    const std::unique_lock<std::shared_mutex> guard(s_oRouteMutex);
    s_mapRoute.erase(ulSession);
    s_mapUnrouted.erase(ulSession);
}

void addRtmpRoute(unsigned long ulStreamID, const MediaRoute& stRoute)
{
    // Under the lock until the route is in, so that no later bytes overtake the waiting ones.
    const std::unique_lock<std::shared_mutex> guard(s_oRouteMutex);
    const auto found = s_mapUnrouted.find(ulStreamID);
    if (found != s_mapUnrouted.end()) {
        for (const std::string& strData : found->second)
            TRPlayer_InputMediaData(stRoute.uiPort, strData.data(), static_cast<int>(strData.size()));
        s_mapUnrouted.erase(found);
    }
    s_mapRoute[ulStreamID] = stRoute;
}

void CNetMediaDEV::initPlayer(int iMaxDecodeChannels, StreamErrorReporter pfnReporter)
{
    const std::lock_guard<std::mutex> guard(s_oSetUpMutex);
    s_pfnReporter = pfnReporter;
    if (s_bSetUp)
        return;
    s_bSetUp = true;
    ZEMP_RM_Init(kMaxSessions, RM_ErrorReportCallBack, Rm_StreamOutputCallBack, Rm_StreamOutputCallBack,
                 RM_WriteLogCallBack);
    TRRtmp_Init(kMaxSessions, RTMP_ErrorReportCallBack_EX, RTMP_StreamOutputCallBack, RTMP_WriteLogCallBack);
    TRPlayer_SetMaxDecChlNum(iMaxDecodeChannels);
    TRPlayer_SetWriteLogCB(PLAYER_WRITE_LOG_CALLBACK);
    TRPlayer_Init();
    TRPlayer_SetPlayerRunMsgCB(PlayerRunInfoCallBack);
}

void CNetMediaDEV::beginCleanup()
{
    const std::lock_guard<std::mutex> guard(s_oSetUpMutex);
    if (s_bSetUp) // the player's clean-up ends the limit
        TRPlayer_LimitCallbackWaits(kCleanupCallbackWaitMs);
}

void CNetMediaDEV::UnInitPlayer()
{
    const std::lock_guard<std::mutex> guard(s_oSetUpMutex);
    if (!s_bSetUp)
        return;
    ZEMP_RM_Cleanup();
    TRPlayer_Cleanup();
    s_bSetUp = false;
    s_pfnReporter = nullptr;
    const std::unique_lock<std::shared_mutex> routes(s_oRouteMutex);
    s_mapRoute.clear();
    s_mapUnrouted.clear();
}

} // namespace ns_OstrelDEV
