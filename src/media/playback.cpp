// Playback and download of recordings on a media session, and the controls of a running stream: pause, resume,
// position and speed. A local file is driven through the player, every network stream through its media-module
// session, which asks the device to pace the stream.

#include <cstdint>
#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "media/NetMedia.h"
#include "platform/media/zemp_rm.h"
#include "platform/player/trplayer.h"

namespace ns_OstrelDEV {

namespace {

struct SpeedEntry {
    std::int32_t iCode;
    std::int32_t iValue;
};

constexpr int kSpeedEntries = 64;
constexpr int kDefaultSpeed = 9;
constexpr int kFrameStep = 23;
constexpr long long kTenYears = 315360000;
constexpr std::uint32_t kSecondsTo1970 = 2208988800U;

// The media module takes the codes 0 to 36 as they are.
constexpr auto makeModuleSpeeds()
{
    struct Table {
        SpeedEntry ast[kSpeedEntries];
    } table{};
    for (int i = 0; i <= 36; ++i)
        table.ast[i] = {i, i};
    return table;
}
constexpr auto gaOstrelRMPlaySpeedDev = makeModuleSpeeds();

// The player takes 1/4 to 16 times as 0 to 6, and 36 as it is; the empty entries answer code 0 with speed 0.
constexpr SpeedEntry gaOstrelPlayerSpeedDev[kSpeedEntries] = {{7, 0},  {8, 1},  {9, 2},  {10, 3},
                                                              {11, 4}, {12, 5}, {13, 6}, {36, 36}};

bool lookUp(const SpeedEntry* pastTable, int iCode, int& iValue)
{
    for (int i = 0; i < kSpeedEntries; ++i) {
        if (pastTable[i].iCode == iCode) {
            iValue = pastTable[i].iValue;
            return true;
        }
    }
    return false;
}

// Download speeds 0 to 8 as speed codes; anything else is as fast as possible.
int downloadSpeedCode(int iDownloadSpeed)
{
    static constexpr int gaiCode[] = {9, 10, 11, 12, 14, 15, 16, 8, 25};
    return iDownloadSpeed >= 0 && iDownloadSpeed <= 8 ? gaiCode[iDownloadSpeed] : 36;
}

int storePlayerError()
{
    giLastErrorDEV = static_cast<int>(TRPlayer_GetLastError());
    return giLastErrorDEV;
}

} // namespace

int CNetMediaDEV::downloadFile(const std::string& strUrl, int, long long llBeginTime, long long llEndTime,
                               int iDownloadSpeed, const char* pszLocalPath, int iFileFormat, int iStreamFlags)
{
    const int iOpened = openUrl(strUrl, 1, nullptr, llBeginTime, llEndTime, iStreamFlags | ZEMP_RM_FLAG_DOWNLOAD);
    if (iOpened != 0) {
        TLOG(4, "Download file open url fail, retcode : %d,  userID : %p, chl : %d", iOpened, m_lpDevHandle,
             m_dwChannelID);
        return iOpened;
    }
    const int iPort = static_cast<int>(m_lPlayerPort);
    if (setPlayParseCB(nullptr, 0, nullptr) != 0)
        TLOG(4, "Download file set play parse callback fail,TRPlayer port : %d", iPort);

    // The player writes the file beside its target and puts it in place when the download is finished.
    char szPath[260] = {};
    CCommonFuncDEV::UTF8ToMultiBytes(pszLocalPath, sizeof szPath, szPath);
    // The recording is armed first: nothing of the stream arrives before the restart from the begin time.
    int iResult = startRecord(szPath, iFileFormat);
    if (iResult != 0) {
        TLOG(4, "Download file start record fail, retcode : %d, TRPlayer port : %d, RM ressionID : %lu", iResult, iPort,
             m_ulSessionID);
        closeUrl();
        return iResult;
    }
    iResult = setDownloadSpeed(iDownloadSpeed, 1);
    if (iResult != 0) {
        TLOG(4, "Download file set speed fail, retcode : %d, TRPlayer port : %d, RM ressionID : %lu", iResult, iPort,
             m_ulSessionID);
        closeUrl();
        return iResult;
    }
    TLOG(4, "Download file succeed, TRPlayer port : %d, RM ressionID : %lu, playHandle : %p", iPort, m_ulSessionID,
         handle());
    return 0;
}

int CNetMediaDEV::setDownloadSpeed(int iDownloadSpeed, int iFromBegin)
{
    const int iCode = downloadSpeedCode(iDownloadSpeed);
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    if (TRPlayer_SetPictureFluency(uiPort, 0) != 1) {
        const int iError = storePlayerError();
        TLOG(4, "Set Picture Fluency fail, retcode : %d, TRPlayer port : %d, playHandle : %p", iError,
             static_cast<int>(uiPort), handle());
        return convertTRPlayerErr(iError);
    }
    if (m_enSessionMode != OSTREL_STREAM_RM)
        return convertRmErr(-1);
    if (iFromBegin == 0) {
        const int iResult = ZEMP_RM_PlayStream(m_ulSessionID, iCode);
        if (iResult != 0) {
            TLOG(4, "Set speed fail, retcode : %d, RM sessionID : %lu, playHandle : %p, speed : %d", iResult,
                 m_ulSessionID, handle(), iCode);
            return convertRmErr(iResult);
        }
        return 0;
    }
    const int iResult = ZEMP_RM_PlayStreamWithTime(m_ulSessionID, iCode, m_llBeginTime);
    if (iResult != 0) {
        TLOG(4, "Set speed fail, retcode : %d, RM sessionID : %lu, playHandle : %p, speed : %d, begin time : %lld",
             iResult, m_ulSessionID, handle(), iCode, m_llBeginTime);
        return convertRmErr(iResult);
    }
    return 0;
}

int CNetMediaDEV::controlRoad(const char* pszWords, const char* pszWrongMode) const
{
    const unsigned uiMode = m_enPlayMode;
    if (uiMode == MEDIA_PLAY_FILE)
        return 0;
    if (uiMode >= MEDIA_PLAY_LIVE && uiMode <= MEDIA_PLAY_VOICE_INPUT) {
        // A stream of the RTMP library has an identifier that means nothing to the media module.
        if (m_enSessionMode != OSTREL_STREAM_RM) {
            TLOG(4, "%s fail, not a media-module stream, playHandle : %p", pszWords, handle());
            return convertRmErr(-1);
        }
        return 1;
    }
    TLOG(4, "%s : %d, TRPlayer port : %d, RM sessionID : %lu, playHandle : %p", pszWrongMode, static_cast<int>(uiMode),
         static_cast<int>(m_lPlayerPort), m_ulSessionID, handle());
    return -1;
}

int CNetMediaDEV::pause()
{
    const int iRoad = controlRoad("Pause", "Pause fail,wrong play mode");
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    const int iPort = static_cast<int>(uiPort);
    void* pvHandle = handle();
    if (iRoad == 0) {
        const int iResult = playerResult(TRPlayer_PausePlay(uiPort, 1), "Pause");
        if (iResult == 0)
            TLOG(4, "Pause succeed, TRPlayer port : %d, playHandle : %p", iPort, pvHandle);
        return iResult;
    }
    if (iRoad != 1)
        return iRoad;
    const int iResult = ZEMP_RM_PauseStream(m_ulSessionID);
    if (iResult != 0) {
        TLOG(4, "Pause fail, retcode : %d, RM sessionID : %lu, playHandle : %p", iResult, m_ulSessionID, pvHandle);
        return convertRmErr(iResult);
    }
    TLOG(4, "Pause succeed, RM sessionID : %lu, playHandle : %p", m_ulSessionID, pvHandle);
    return 0;
}

int CNetMediaDEV::play(int iFromCurrent)
{
    const int iRoad = controlRoad("Resume", "Resume fail,wrong play mode");
    const unsigned uiPort = static_cast<unsigned>(m_lPlayerPort);
    void* pvHandle = handle();
    const int iSpeed = m_iSpeed; // one value for the call, while another thread may change it
    if (iRoad == 0) {
        const int iResult = playerResult(TRPlayer_PausePlay(uiPort, 0), "Resume");
        if (iResult == 0)
            TLOG(4, "Resume succeed, TRPlayer port : %d, playHandle : %p", static_cast<int>(uiPort), pvHandle);
        return iResult;
    }
    if (iRoad != 1)
        return iRoad;
    if (iFromCurrent == 0) {
        const int iResult = ZEMP_RM_PlayStream(m_ulSessionID, iSpeed);
        if (iResult != 0) {
            TLOG(4, "Resume fail, retcode : %d, RM sessionID : %lu, playHandle : %p, speed : %d", iResult,
                 m_ulSessionID, pvHandle, iSpeed);
            return convertRmErr(iResult);
        }
        TLOG(4, "Resume succeed, RM sessionID : %lu, playHandle : %p, speed : %d", m_ulSessionID, pvHandle, iSpeed);
        return 0;
    }
    unsigned int uiTime = 0;
    const int iTime = getPlayTime(uiTime);
    if (iTime != 0) {
        TLOG(4, "Get Current play time fail, retcode : %d, RM sessionID : %lu, playHandle : %p", iTime, m_ulSessionID,
             pvHandle);
        return iTime;
    }
    TLOG(4, "Get Current play time succeed, RM sessionID : %lu, playHandle : %p", m_ulSessionID, pvHandle);
    const long long llTime = uiTime;
    // A stream without a clock range (a live one, or a server's clip in npt) resumes where it is, with a PLAY of
    // no range; a recorder's replay asks for its range from the position.
    const int iResult = !m_bClockRange ? ZEMP_RM_PlayStream(m_ulSessionID, iSpeed)
                                       : ZEMP_RM_PlayStreamWithTime(m_ulSessionID, iSpeed, llTime);
    if (iResult != 0) {
        TLOG(4, "Resume fail, retcode : %d, RM sessionID : %lu, playHandle : %p, speed : %d, current play time : %lld",
             iResult, m_ulSessionID, pvHandle, iSpeed, llTime);
        return convertRmErr(iResult);
    }
    TLOG(4, "Resume succeed, RM sessionID : %lu, playHandle : %p, speed : %d, current play time : %lld", m_ulSessionID,
         pvHandle, iSpeed, llTime);
    return 0;
}

int CNetMediaDEV::getPlayTime(unsigned int& uiPlayTime)
{
    const int iResult =
        playerResult(TRPlayer_GetPlayTime(static_cast<unsigned>(m_lPlayerPort), &uiPlayTime), "Get play time");
    if (iResult != 0)
        return iResult;
    // A network stream counts from 1900; the count overflows in 2036.
    if (static_cast<unsigned long long>(uiPlayTime) > static_cast<unsigned long long>(m_llBeginTime + kTenYears))
        uiPlayTime -= kSecondsTo1970;
    return 0;
}

int CNetMediaDEV::setPlayTime(unsigned int uiPlayTime)
{
    const int iRoad = controlRoad("Set play time", "Set play time fail,wrong play mode");
    const int iTime = static_cast<int>(uiPlayTime);
    void* pvHandle = handle();
    if (iRoad == 0) {
        const int iPort = static_cast<int>(m_lPlayerPort);
        const int iResult =
            playerResult(TRPlayer_SetPlayedTime(static_cast<unsigned>(iPort), uiPlayTime), "Set play time");
        if (iResult == 0)
            TLOG(4, "Set play time succeed, TRPlayer port : %d, playHandle : %p, play time  %d", iPort, pvHandle,
                 iTime);
        return iResult;
    }
    if (iRoad != 1)
        return iRoad;
    // A live view has no position to jump to: the jump is refused before the server is asked anything, and the
    // stream plays on.
    if (m_enPlayMode == MEDIA_PLAY_LIVE) {
        TLOG(4, "Set play time fail, a live view has no play time, RM sessionID : %lu, playHandle : %p", m_ulSessionID,
             pvHandle);
        return -1;
    }
    const int iResult = ZEMP_RM_SetPlayTime(m_ulSessionID, uiPlayTime);
    if (iResult != 0) {
        TLOG(4, "Set play time fail, retcode : %d, RM sessionID : %lu, playHandle : %p, play time : %d", iResult,
             m_ulSessionID, pvHandle, iTime);
        return convertRmErr(iResult);
    }
    TLOG(4, "Set play time succeed, RM sessionID : %lu, playHandle : %p, play time : %d", m_ulSessionID, pvHandle,
         iTime);
    return 0;
}

int CNetMediaDEV::setDefaultSpeed()
{
    int iStep = kFrameStep;
    m_iSpeed.compare_exchange_strong(iStep, kDefaultSpeed);
    return 0;
}

int CNetMediaDEV::setPlaySpeed(int iSpeedCode, int iFromCurrent)
{
    const int iRoad = controlRoad("Set play speed", "Set play speed fail, wrong play mode");
    void* pvHandle = handle();
    const int iPort = static_cast<int>(m_lPlayerPort);
    int iSpeed = 0;
    if (iRoad == 0) {
        if (!lookUp(gaOstrelPlayerSpeedDev, iSpeedCode, iSpeed)) {
            TLOG(4, "Unknow speed, playHandle : %p, speed : %d", pvHandle, iSpeedCode);
            return -1;
        }
        const int iResult = playerResult(TRPlayer_SpeedPlay(static_cast<unsigned>(iPort), iSpeed), "Set play speed");
        if (iResult != 0)
            return iResult;
        TLOG(4, "Set play speed succeed, TRPlayer port : %d, playHandle : %p, speed : %d", iPort, pvHandle, iSpeed);
        m_iSpeed = iSpeedCode;
        return 0;
    }
    if (iRoad != 1)
        return iRoad;
    if (!lookUp(gaOstrelRMPlaySpeedDev.ast, iSpeedCode, iSpeed)) {
        TLOG(4, "Unknow speed, RM sessionID : %lu, playHandle : %p, speed : %d", m_ulSessionID, pvHandle, iSpeedCode);
        return -1;
    }
    // Without a clock range the new speed goes on from where the stream stands, as a PLAY of no range does.
    if (iFromCurrent == 1 && m_bClockRange) {
        unsigned int uiTime = 0;
        const int iTime = getPlayTime(uiTime);
        if (iTime != 0)
            return iTime;
        const long long llTime = uiTime;
        const int iResult = ZEMP_RM_PlayStreamWithTime(m_ulSessionID, iSpeed, llTime);
        if (iResult != 0) {
            TLOG(4,
                 "Play stream with time fail, retcode : %d, RM sessionID : %lu, playHandle : %p, speed : %d, current "
                 "play time : %lld",
                 iResult, m_ulSessionID, pvHandle, iSpeed, llTime);
            return convertRmErr(iResult);
        }
        TLOG(4,
             "Play stream with time succeed, RM sessionID : %lu, playHandle : %p, speed : %d, current play time : %lld",
             m_ulSessionID, pvHandle, iSpeed, llTime);
    } else {
        const int iResult = ZEMP_RM_PlayStream(m_ulSessionID, iSpeed);
        if (iResult != 0) {
            TLOG(4, "Play stream fail, retcode : %d, RM sessionID : %lu, playHandle : %p, speed : %d", iResult,
                 m_ulSessionID, pvHandle, iSpeed);
            return convertRmErr(iResult);
        }
        TLOG(4, "Play stream succeed, RM sessionID : %lu, playHandle : %p, speed : %d", m_ulSessionID, pvHandle,
             iSpeed);
    }
    m_iSpeed = iSpeed;
    return 0;
}

int CNetMediaDEV::getPlaySpeed(int& iSpeedCode)
{
    const int iSpeed = m_iSpeed;
    iSpeedCode = iSpeed;
    int iValue = 0;
    if (!lookUp(gaOstrelRMPlaySpeedDev.ast, iSpeed, iValue)) {
        TLOG(4, "Unknow speed, RM sessionID : %lu, playHandle : %p, speed : %d", m_ulSessionID, handle(), iSpeed);
        return -1;
    }
    iSpeedCode = iValue;
    return 0;
}

} // namespace ns_OstrelDEV
