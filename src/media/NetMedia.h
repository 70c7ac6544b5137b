// The media session: the object behind a play handle. It owns one player port and the stream session of the
// media module that feeds it, and keeps the application's stream callbacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/ref_object.h"
#include "tavrin/live.h"
#include "tavrin/voice.h"

namespace ns_OstrelDEV {

/** The raw code of the last failed player call of the calling thread, as the player keeps its own: another thread's
 *  failure does not overwrite it. It is not the API's last error. */
extern thread_local int giLastErrorDEV;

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

/** Which library reported a stream error. */
enum class StreamErrorSource { kMediaModule, kRtmp, kPlayer };

/**
 * One stream error of a session: who reported it, the module session, RTMP stream or player port it names, the
 * device handle, channel and play mode of the session, the play handle and the alarm type (200 to 207 from the
 * tables of the two stream libraries, 65535 for a type they do not hold, or a player code plus 1000).
 */
struct StreamError {
    StreamErrorSource eSource = StreamErrorSource::kMediaModule;
    unsigned long ulSource = 0;
    void* lpDevHandle = nullptr;
    int iChannel = 0;
    unsigned uiPlayMode = 0;
    void* lpPlayHandle = nullptr;
    int iAlarmType = 0;
};

/** Where stream errors go. Called on a library thread with no lock held. */
using StreamErrorReporter = void (*)(const StreamError& stError);

/**
 * The alarm type of a stream library's error type; -1 for the format change (6), which asks for the payload types
 * again and is no alarm.
 */
int streamAlarmType(StreamErrorSource eSource, int iErrorType);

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
    /**
     * The clean-up begins: from now until UnInitPlayer, a close waits at most 2 s in all for stream callbacks that
     * are running, and one that has not returned by then is left to run on its delivery thread.
     */
    static void beginCleanup();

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

    // ---- Playback, download and their controls (playback.cpp) -------------------------------------------------

    /**
     * Opens `strUrl` over TCP for a download and records it into `pszLocalPath` (through a temporary file beside it
     * that the close puts in place). `iLinkMode` is not used. The recording waits for the restart from the begin
     * time, so the file holds the range from its first key frame, once.
     */
    int downloadFile(const std::string& strUrl, int iLinkMode, long long llBeginTime, long long llEndTime,
                     int iDownloadSpeed, const char* pszLocalPath, int iFileFormat, int iStreamFlags);
    /** Plays the stream at the speed of a download speed (0 to 8), from the begin time when `iFromBegin` is not 0. */
    int setDownloadSpeed(int iDownloadSpeed, int iFromBegin);
    int pause();
    /** Resumes; `iFromCurrent` not 0 restarts the stream at the current play time. */
    int play(int iFromCurrent);
    /** Seconds: of a local file from its start, of a network stream since 1970 (from the player's 1900 count). */
    int getPlayTime(unsigned int& uiPlayTime);
    int setPlayTime(unsigned int uiPlayTime);
    /** A frame step (23) becomes normal speed (9); always 0. */
    int setDefaultSpeed();
    /** `iFromCurrent` 1 restarts the stream at the current play time. -1 for an unknown code. */
    int setPlaySpeed(int iSpeedCode, int iFromCurrent);
    int getPlaySpeed(int& iSpeedCode);

    // ---- Voice (voice.cpp) ------------------------------------------------------------------------------------

    /**
     * Opens the live address `strUrl` for voice: its audio into a new port and the back channel to the player's
     * voice service in `iVoiceMode` (1 broadcast, 2 pushed samples, 3 talk); modes 2 to 4 open the sound too.
     * The session is then in play mode 4.
     */
    int openUrlForVoiceCom(const std::string& strUrl, int iVoiceMode);
    /** Closes sound, voice service, stream and port; 0, nothing when already closed. */
    int closeUrlForVoiceCom();
    int inputVoiceData(const void* pData, int iLength, const tagTAVRINAudioSampleParamType* pstParam);
    int openMic();
    int closeMic();
    int setMicVolume(int iVolume);
    int getMicVolume(int& iVolume);
    int setMuteStatus(int iMute);
    int getMuteStatus(int& iMute);

    // ---- Fish-eye (fisheye.cpp) -------------------------------------------------------------------------------

    /** The player's answer into `iFishEye`; never fails. */
    int isFishEyeStream(int& iFishEye);
    int getFishEyeParam(int iX, int iY, unsigned int& uiRadius, void* pExtra);
    int setPtzAndFixMode(int iPtzMode, int iInstallMode);
    int getPtzAndFixMode(int& iPtzMode, int& iInstallMode);
    /** Event 0 move, 1 left button down, 2 up, 3 wheel; 5 for any other. */
    int setMouseMoveMode(int iEvent, unsigned int uiFlags, short sDelta, int iX, int iY);

    // ---- Stream data callbacks (stream_data.cpp) -------------------------------------------------------------

    /** The player's encode type as the API reports it: 2 gives 1, 4 gives 2, 0, 1 and 3 give 0, others stay. */
    static int convertVideoCode(int iPlayerCode);
    int setPlayDataCB(TAVRIN_PLAY_DATA_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayParseCB(TAVRIN_PARSE_VIDEO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayDecodeVideoCB(TAVRIN_DECODE_VIDEO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayParseAudioCB(TAVRIN_PARSE_AUDIO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setPlayDecodeAudioCB(TAVRIN_DECODE_AUDIO_CALLBACK pfnCB, int iFlag, void* pUser);
    int setDisplayCB(TAVRIN_DISPLAY_CALLBACK pfnCB, void* pUser);
    /** The voice that the session sends, before it is encoded; a failure keeps the registered pair. */
    int setParseVoiceDataCB(TAVRIN_VOICE_DATA_CALLBACK pfnCB, int iFlag, void* pUser);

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
    /** The mode check of the controls: 0 for a local file, 1 for a media-module stream, else the failure code. */
    int controlRoad(const char* pszWords, const char* pszWrongMode) const;

    friend struct MediaTrampolines;

    void* m_hPlayWnd = nullptr;
    int m_bInputStream = 0;
    void* m_lpDevHandle = nullptr;
    int m_dwChannelID = 0;
    // Another holder of the handle may read these while the stream is being opened or closed.
    std::atomic<unsigned> m_enPlayMode{MEDIA_PLAY_NONE};
    std::atomic<int> m_iSpeed{9}; // a control on one thread may change it while another resumes
    long long m_llBeginTime = 0;
    // Opened with a clock range (a recorder's replay), whose positions are clock times; without one the server's
    // npt is the position, and a resume or a new speed goes on from where the stream stands.
    bool m_bClockRange = false;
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
    CallbackPair<TAVRIN_VOICE_DATA_CALLBACK> m_stParseVoiceCB;
    int m_bFastPlay = 0;
};

} // namespace ns_OstrelDEV
