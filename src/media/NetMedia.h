// The media session: the object behind a play handle. It owns one player port and the stream session of the
// media module that feeds it, and keeps the application's stream callbacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/ref_object.h"
#include "tavrin/live.h"

namespace ns_OstrelDEV {

/** The raw code of the last failed player call, on any thread. It is not the API's last error. */
extern int giLastErrorDEV;

/** A player code as the API reports it: plus 1000. */
int convertTRPlayerErr(int iCode);
/** A media-module or RTMP code as the API reports it: 313 gives 2004, 318 gives 2301, anything else 2001. */
int convertRmErr(int iCode);

/** The library that carries a running stream. */
enum tagOSTRELStreamMode : std::int32_t { OSTREL_STREAM_RM = 0, OSTREL_STREAM_RTMP = 1 };

/** Play modes of a session. */
enum : std::uint32_t {
    MEDIA_PLAY_FILE = 0,
    MEDIA_PLAY_LIVE = 1,
    MEDIA_PLAY_BACK = 2,
    MEDIA_PLAY_DOWNLOAD = 3,
    MEDIA_PLAY_VOICE = 4,
    MEDIA_PLAY_VOICE_INPUT = 5,
    MEDIA_PLAY_NONE = 255,
};

/**
 * Where a stream error of a session goes: the device handle, channel and play mode of the session, the play handle
 * and the alarm type (200 connection lost, 201 end of the range, 202 no data in time, 206 format changed, or a
 * player code plus 1000). Called on a library thread with no lock held.
 */
using StreamErrorReporter = void (*)(void* lpDevHandle, int iChannel, unsigned uiPlayMode, void* lpPlayHandle,
                                     int iAlarmType);

class CNetMediaDEV : public CRefObject {
public:
    CNetMediaDEV() = default;
    /** Closes nothing: a session is closed before its last reference goes. */
    ~CNetMediaDEV() override = default;

    /**
     * Sets the player, the media module and the RTMP library up once (a second call changes nothing);
     * `pfnReporter` receives the stream errors of every session.
     */
    static void initPlayer(int iMaxDecodeChannels, StreamErrorReporter pfnReporter);
    /** Releases the player and the media module; sessions must be closed before. Init may follow. */
    static void UnInitPlayer();

    unsigned long getRMSessionID(tagOSTRELStreamMode enMode) const
    {
        return enMode == m_enSessionMode ? m_ulSessionID : ~0UL;
    }
    void* getDeviceHandle() const { return m_lpDevHandle; }
    int getChannelID() const { return m_dwChannelID; }
    unsigned getPlayMode() const { return m_enPlayMode; }
    long getMediaPort() const { return m_lPlayerPort; }
    void setDeviceHandle(void* lpDevHandle) { m_lpDevHandle = lpDevHandle; }
    void setChannelID(int iChannel) { m_dwChannelID = iChannel; }
    void setPlayMode(unsigned uiPlayMode) { m_enPlayMode = uiPlayMode; }
    void setStreamMode(int iStreamMode) { m_iStreamMode = iStreamMode; }
    void setPlayWnd(void* hPlayWnd) { m_hPlayWnd = hPlayWnd; }
    void setFastPlay(int bFastPlay) { m_bFastPlay = bFastPlay; }
    void setLiveID(const std::string& strLiveID) { m_strLiveID = strLiveID; }
    void setRequestID(const std::string& strRequestID) { m_strRequestID = strRequestID; }
    std::string getLiveID() const { return m_strLiveID; }
    std::string getRequestID() const { return m_strRequestID; }

    // ---- Streams (NetMedia.cpp) -----------------------------------------------------------------------------

    /**
     * Opens `strUrl` on a new player port and starts feeding it: link mode 0 UDP, 1 TCP. 0, a player code plus
     * 1000, a converted media-module code, 2001 for another link mode, -1 when the tracks cannot be handed over.
     * A failure leaves no port and no stream session.
     */
    int openUrl(const std::string& strUrl, int iLinkMode, void* hWnd, long long llBeginTime, long long llEndTime,
                int iStreamFlags);
    /** Stops the stream, any recording and the port; 0 always, nothing when already closed. */
    int closeUrl();
    /** The close at the end of a download: as closeUrl, and the path handed back is empty. */
    int closeUrlRtPath(std::string& strPath);
    /** Closes whatever the session has open, by its play mode; -1 when nothing is open. */
    int closeMediaServe();
    int closeMediaServeRtPath(std::string& strPath);
    /** Hands the stream's payload types from the media module to the player. */
    int setPayloadType() const;
    int setAudioInfo();
    int setPictureFluency(int iFluency);
    /** Not offered; -1. */
    int setDecodeQueueBufferNum(int iNum);

    // ---- Local files (local_file.cpp) ------------------------------------------------------------------------

    /** Opens the file on a new port; the session is then a file session (play mode 0) until it is stopped. */
    int openMediaFile(const std::string& strPath);
    /** Renders the file into the window; a failure leaves the file open for another start or the stop. */
    int startPlayMediaFile(void* hWnd);
    int getFileTotalTime(int& iTotal);
    /** Closes the file and frees the port; a refused close is reported, and the port is freed all the same. */
    int stopPlayMediaFile();

    // ---- Controls (play_ctrl.cpp) ---------------------------------------------------------------------------

    int startRecord(const char* pszFileName, int iFormat);
    int stopRecord();
    int openSound();
    int setSoundVolume(int iVolume);
    int getSoundVolume(int& iVolume);
    int closeSound();
    int getBitRate(int& iBitRate);
    int getFrameRate(int& iFrameRate);
    int getVideoCode(int& iFormat);
    int getPicSize(int& iWidth, int& iHeight);
    int getLostPacketRate(unsigned long& ulReceived, unsigned long& ulLost);
    int resetLostPacketRate();
    int capturePicture(const char* pszFileName, int iCaptureMode);
    int renderScale(int iScale);
    int setDigitalZoom(void* hWnd, const tagTAVRINRect& stArea);
    int closeDigitalZoom(void* hWnd);
    int getVideoEffect(tagTAVRINVideoEffect& stEffect);
    int setVideoEffect(const tagTAVRINVideoEffect& stEffect);
    int enableGpuDraw(int iEnable);
    int setIVAEnable(int iEnable);
    static int enabledGPUDecode(int iEnable);
    static int setIVAShowParam(int iParam);
    /** The player's memory entries of one kind into the table; -1 for none or more than the table holds. */
    static int getTotalVirtualSize(std::uint32_t uiKind, tagTAVRINMemTable& stTable);
    /** Hands a changed password to the stream session for its next challenge; 5 when refused. */
    int setDynamicPasswd(const std::string& strPasswd);

    // ---- Stream data callbacks (stream_data.cpp) -------------------------------------------------------------

    /** The player's encode type as the API reports it: 2 gives 1, 4 gives 2, 0, 1 and 3 give 0, others stay. */
    static int convertVideoCode(int iPlayerCode);
    int setPlayDataCB(TAVRIN_PLAY_DATA_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayParseCB(TAVRIN_PARSE_VIDEO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayDecodeVideoCB(TAVRIN_DECODE_VIDEO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayParseAudioCB(TAVRIN_PARSE_AUDIO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayDecodeAudioCB(TAVRIN_DECODE_AUDIO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setDisplayCB(TAVRIN_DISPLAY_CALLBACK pfnCB, void* pUser);

private:
    /** A player answer: 0 for 1, else the player's code stored, the failure line written and the code plus 1000. */
    int playerResult(int iAnswer, const char* pszWords) const;
    /** One callback pair, published together so that a trampoline never mixes an old and a new half. */
    template <class Fn>
    struct CallbackPair {
        Fn pfn = nullptr;
        void* pUser = nullptr;
    };
    template <class Fn>
    CallbackPair<Fn> pair(const CallbackPair<Fn>& stPair) const
    {
        const std::lock_guard<std::mutex> guard(m_oCallbackMutex);
        return stPair;
    }
    template <class Fn, class Register>
    int setCallback(CallbackPair<Fn>& stPair, Fn pfn, void* pUser, const char* pszRegWords, const char* pszWords,
                    Register&& fnRegister);
    int openUdp(const std::string& strUrl, void* hWnd, unsigned short& usLocalPort, long long llBegin, long long llEnd,
                int iStreamFlags);
    int openTcp(const std::string& strUrl, void* hWnd, long long llBegin, long long llEnd, int iStreamFlags);
    /** The cloud road: FLV bytes from the RTMP library into an input stream of the port. */
    int openRtmp(const std::string& strUrl, void* hWnd, long long llBegin, long long llEnd);
    void undoTcp(void* hWnd);
    void stopStreamSession();

    friend struct MediaTrampolines;

    void* m_hPlayWnd = nullptr;
    int m_bInputStream = 0;
    void* m_lpDevHandle = nullptr;
    int m_dwChannelID = 0;
    // Another holder of the handle may read these while the stream is being opened or closed.
    std::atomic<unsigned> m_enPlayMode{MEDIA_PLAY_NONE};
    int m_iSpeed = 9;
    long long m_llBeginTime = 0;
    std::atomic<long> m_lPlayerPort{0};
    tagOSTRELStreamMode m_enSessionMode = OSTREL_STREAM_RM;
    unsigned long m_ulSessionID = 0;
    char m_szSessionBuf[64] = {};
    int m_iStreamMode = 0;
    std::string m_strLiveID;
    std::string m_strRequestID;
    mutable std::mutex m_oCallbackMutex;
    CallbackPair<TAVRIN_PLAY_DATA_CALLBACK> m_stDataCB;
    CallbackPair<TAVRIN_PARSE_VIDEO_CALLBACK> m_stParseVideoCB;
    CallbackPair<TAVRIN_DECODE_VIDEO_CALLBACK> m_stDecodeVideoCB;
    CallbackPair<TAVRIN_PARSE_AUDIO_CALLBACK> m_stParseAudioCB;
    CallbackPair<TAVRIN_DECODE_AUDIO_CALLBACK> m_stDecodeAudioCB;
    CallbackPair<TAVRIN_DISPLAY_CALLBACK> m_stDisplayCB;
    int m_bFastPlay = 0;
};

} // namespace ns_OstrelDEV
