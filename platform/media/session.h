// What a session of the media module is, who may change which part of it, and how the module's files reach each
// other. Private to platform/media/.
//
// A session lives in the module's table (Module::sessions, under Module::mutex) from its start until its stop or a
// failed start takes it out; whoever holds its shared_ptr may still read it after that. Its parts are changed by:
// - the module's event loop (one thread for every session): the RTSP client, the tracks' delivery state, the clock,
//   the speed and range of the next PLAY and the no-data watch are the loop's alone, and need no lock;
// - the caller of a ZEMP_RM_* entry point, which posts its request to the loop and waits for the outcome under
//   Session::mutex, and reads what the start set there (the tracks' description, the back channel);
// - the layer's worker thread, which reports errors.
// The atomics are read and written from any of these without a lock.
#pragma once

#include "platform/media/zemp_rm.h"

#include "platform/common/gst_runtime.h"
#include "platform/media/event_loop.h"
#include "platform/media/recording_clock.h"
#include "platform/media/rm_attach.h"
#include "platform/media/rtsp_client.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace trgst::rm {

using namespace std::chrono_literals;

constexpr int kMaxSessions = 128;
constexpr std::size_t kUdpQueuePackets = 2000;
// The local ports that RTP and RTCP over UDP may arrive on.
constexpr unsigned kFirstUdpPort = 20000;
constexpr unsigned kLastUdpPort = 39999;
constexpr auto kControlLimit = 5s;  // for the answers to a control's PAUSE and PLAY
constexpr auto kNoDataLimit = 5s;   // without a packet while it plays, before the session reports no data
constexpr auto kNoDataTick = 500ms; // how often a playing session is checked for packets
// Once every track's source of a live stream said goodbye, how long its end waits for a new source on one of them:
// an encoder that restarts says goodbye for its old source and goes on with a new one.
constexpr auto kGoodbyeGrace = 1s;
// How long a UDP session may have had no packet at all since the answer to its first PLAY, its connection alive,
// before it is set up once more over interleaved TCP: its media does not reach this host over UDP.
constexpr auto kTcpFallbackAfter = 3s;
// How long a stop waits for the loop to close the session; the loop never blocks, so it comes at once.
constexpr auto kStopLimit = 5s;

// The packets of a track that wait for the answer to a PLAY of a new range, to be told old from new by it.
constexpr std::size_t kHeldPackets = 4096;
// After that answer, how long packets of the old range may still come (from a sender's queue, or late over UDP), and
// how far before the answer's first sequence number they may lie: RFC 3550 A.1's MAX_DROPOUT. A packet further
// before it, or later, is of a stream whose number the answer did not name rightly, and plays.
constexpr auto kOldRangeFor = 1s;
constexpr std::uint16_t kOldRangePackets = 3000;

constexpr std::uint32_t kSecondsTo1970 = 2208988800U; // clock records count seconds since 1900

// A video or audio track that the session set up, as the description gave it.
struct TrackInfo {
    bool bVideo = false;
    int iPayloadType = 0;
    int iEncodeType = 0;
    int iClockRate = 0;
    int iChannels = 0;

    bool operator==(const TrackInfo& other) const
    {
        return bVideo == other.bVideo && iPayloadType == other.iPayloadType && iEncodeType == other.iEncodeType &&
               iClockRate == other.iClockRate && iChannels == other.iChannels;
    }
};

// What a track's caps are made of that may change while the session runs: its format, where the last PLAY started
// and the rate. The description and the answers to SETUP, the rest of it, stay as the start left them.
struct CapsInputs {
    TrackInfo info;
    std::uint32_t uiSsrc = 0;
    bool bHaveRtpInfo = false;
    std::uint16_t usSeq = 0;
    std::uint32_t uiRtpTime = 0;
    double dRate = 1;

    bool operator==(const CapsInputs& other) const
    {
        return info == other.info && uiSsrc == other.uiSsrc && bHaveRtpInfo == other.bHaveRtpInfo &&
               usSeq == other.usSeq && uiRtpTime == other.uiRtpTime && dRate == other.dRate;
    }
};

// What the loop keeps of a track for its delivery. Loop only.
struct Track {
    std::size_t uiClient = 0; // its index among the client's tracks
    TrackInfo info;
    bool bKnown = false;     // its format is known: the description offered one, or its first packet came
    bool bFirstCame = false; // its first packet since the start came
    std::string strSentCaps; // what the receiver was last told
    // What those caps were made of: the caps are made anew only when it changes, not for every packet.
    bool bCapsMade = false;
    CapsInputs capsMadeOf;
    // A track delivers nothing of a PLAY that a PLAY of a new range overtook until that PLAY's answer, and then
    // nothing before the first sequence number that the answer named; a download delivers nothing of its first PLAY.
    bool bWithholding = false;
    bool bAwaitingAnswer = false;
    std::deque<std::string> held; // what came meanwhile, at most kHeldPackets
    bool bBaseKnown = false;
    std::uint16_t usBase = 0;
    std::chrono::steady_clock::time_point baseUntil; // the end of kOldRangeFor after the answer
    bool bReleasing = false;                         // what was held is handed on: all of it came before the answer
    // The source that it received said goodbye, and no packet of another source came since.
    bool bLeft = false;
    std::uint32_t uiLeftSource = 0;
};

// One RTSP session. The start sets what comes before `client` before it posts the session to the loop; none of it
// changes afterwards.
struct Session {
    std::uint32_t uiId = 0;
    bool bUdp = false;
    bool bRanged = false; // a playback or download, which ends at the end of its range
    // Opened with a clock range (a recorder's replay): every position is a clock time. Without one the server's own
    // npt is the position, and a PLAY without a range goes on from where the stream stands.
    bool bClockRange = false;
    unsigned short usLocalPort = 0;
    ZEMP_RM_DATA_CALLBACK pfnData = nullptr;
    std::string strHost;
    bool bDownload = false;
    long long llBegin = 0; // the recording range, seconds since 1970; 0 and 0 for none
    long long llEnd = 0;
    bool bWantBackchannel = false;
    // A playback or download waits for the first packet of each track before its start returns: its controls send
    // PLAYs of a new range at once, and tell the new range's packets from the old one's by what came before.
    bool bAwaitPackets = false;
    unsigned uiReorderMs = 100;

    // The loop's own.
    std::shared_ptr<rtsp::Client> client;
    std::vector<Track> tracks;
    bool bOnePayload = false;  // both tracks have one payload type: each packet is handed on with its track
    bool bPlaying = false;     // the server plays: the last PLAY was answered and no PAUSE since
    int iSpeed = 9;            // the speed code that the next PLAY asks for
    double dRate = 1;          // the rate that the server plays at, by its last answer's Scale
    std::string strNextRange;  // the Range of the next PLAY; empty lets the server go on where it is
    std::string strFirstRange; // that of the first PLAY
    long long llNextFrom = 0;
    int iPlays = 0;     // PLAY requests sent
    bool bStep = false; // one frame, then pause
    // Once a PLAY named a Scale, every later one names the Scale that it wants; and whether the server took a Scale
    // as a delivery speed of its own (RFC 2326 12.35), which the next PLAYs ask it to drop.
    bool bScaleNamed = false;
    bool bServerSpeed = false;
    // The server answered a clock range of a clock of its own, far from the range asked (a recording that it counts
    // from 1900): its start and end, in seconds since 1970 (before 1970, negative), and those of the next PLAYs.
    bool bServerClock = false;
    long long llServerBegin = 0;
    bool bServerEnd = false;
    long long llServerEnd = 0;
    // The recording's time of the video packets, which the clock records carry.
    RecordingClock clock;
    std::uint64_t uiNoDataTimer = 0;
    // A live stream whose every source said goodbye: when its end is reported, unless a new source comes first.
    std::uint64_t uiGoodbyeTimer = 0;
    int iQuietTicks = 0;
    bool bPacketSinceTick = false;
    bool bStartComplete = false; // the start's outcome is known on the loop
    bool bFellBack = false;      // UDP brought nothing, and the session was set up again over TCP
    std::size_t uiChosen = 0;    // tracks of the description chosen so far, the back channel's included

    // Under `mutex`: what the start and the callers read.
    std::mutex mutex;
    std::condition_variable cv;
    int iStartResult = -1; // -1 while DESCRIBE, SETUP and PLAY are under way
    std::vector<TrackInfo> described;
    int iBackchannelCodec = 0; // 1 mu-law, 2 A-law; 0 without a back channel
    unsigned short usServerRtp = 0;
    unsigned short usServerRtcp = 0;

    std::atomic<bool> bPacketCame{false}; // any packet of any track, delivered or held
    std::atomic<bool> bEnded{false};      // the stream came to its end
    std::atomic<bool> bLost{false};       // the connection broke: reported once, and every control fails
    std::atomic<bool> bNoDataReported{false};
    std::atomic<bool> bStopping{false};

    // UDP: the player's sink, and what arrived before it attached.
    std::mutex deliveryMutex;
    trgst::PacketSink sink;
    std::deque<std::string> queue;
    std::atomic<bool> bAttached{false};
    std::atomic<bool> bDetached{false};
};

// The module's state between ZEMP_RM_Init and ZEMP_RM_Cleanup; its mutex guards all of it but the loop.
struct Module {
    std::mutex mutex;
    bool bReady = false;
    int iMax = kMaxSessions;
    ZEMP_RM_ERROR_CALLBACK pfnError = nullptr;
    ZEMP_RM_DATA_CALLBACK pfnData = nullptr;
    ZEMP_RM_LOG_CALLBACK pfnLog = nullptr;
    std::unordered_set<std::uint32_t> spare;
    std::unordered_map<std::uint32_t, std::shared_ptr<Session>> sessions;
    rtsp::EventLoop loop; // started by the first start, stopped and joined by the clean-up
};

/** The module's one table of sessions and its callbacks. */
Module& module();
/** The session numbered `id` while it is in the table, else null. */
std::shared_ptr<Session> findSession(unsigned long id);
/** The session whose packet this thread is handing out, 0 for none. */
extern thread_local std::uint32_t t_uiDelivering;

void logLine(unsigned long level, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
#define RMLOG(level, ...) ::trgst::rm::logLine((level), __FILE__, __LINE__, __VA_ARGS__)

/**
 * Runs `job` on the loop and waits for the outcome that it hands to its argument, until `limit`: the job's code,
 * or ZEMP_RM_ERR_TIMEOUT. On the loop's own thread (a data callback) nothing can be awaited: ZEMP_RM_ERR_CONTROL.
 */
int awaitOnLoop(const std::function<void(std::function<void(int)>)>& job, std::chrono::milliseconds limit);

// The start and the stop (module.cpp, start.cpp).
bool splitAddress(const char* url, std::string& location, std::string& user, std::string& password, std::string& host);
std::chrono::seconds startLimit();
void markStarted(Session& session, int result);
void stopSession(const std::shared_ptr<Session>& session);
/** On the loop: makes the session's client and starts it, then PLAY. */
void beginSession(const std::shared_ptr<Session>& session, rtsp::ClientConfig config);
/** On the loop: a UDP session that no packet reached is set up once more over TCP, then played as before. */
void fallBackToTcp(const std::shared_ptr<Session>& session);

// Delivery to the data callback (delivery.cpp); on the loop.
void deliver(Session& session, const std::uint8_t* data, std::size_t length);
void deliverRecord(Session& session, trgst::side::Kind kind, const std::string& body = std::string());
void deliverClock(Session& session, std::uint32_t seconds);
void onPacket(Session& session, std::size_t index, const std::uint8_t* data, std::size_t length);
/** A sender report of track `index`: the video track's may set the recording's clock. */
void onSenderReport(Session& session, std::size_t index, std::uint64_t ntp, std::uint32_t rtpTime);
void sendCaps(Session& session, Track& track);
/** After the answer to a PLAY of a new range: what each track held meanwhile, told by the answer's first numbers. */
void releaseHeld(Session& session);
/** The track's caps as text, for the side record: the description's format, and where the last PLAY starts. */
std::string capsText(const rtsp::ClientTrack& track, const TrackInfo& info, const rtsp::SdpMedia* media,
                     std::uint32_t ssrc, double rate);
int encodeTypeOf(const std::string& media, const std::string& encoding);

// Playback control (control.cpp); the requests on the loop, the controls on the caller's thread.
std::string rangeFrom(const Session& session, long long from);
/** Sends a PLAY with the session's next range and speed; `done` with the outcome, the answer applied. */
void sendPlay(const std::shared_ptr<Session>& session, std::function<void(int)> done);
bool validSpeed(int speed);
int playAtSpeed(const std::shared_ptr<Session>& session, int speed);
int playFromAt(const std::shared_ptr<Session>& session, int speed, long long from);
int jumpTo(const std::shared_ptr<Session>& session, long long seconds);
int pauseSession(const std::shared_ptr<Session>& session);

// Errors, the end and the no-data watch (errors.cpp).
void reportError(std::uint32_t id, tagRMSessionErrorType type);
void reportNoData(Session& session);
void watchForData(const std::shared_ptr<Session>& session);
void onLost(const std::shared_ptr<Session>& session, int code);
/** The source `ssrc` of track `index` said goodbye. */
void onBye(const std::shared_ptr<Session>& session, std::size_t index, std::uint32_t ssrc);
/** The source `ssrc` of track `index` sent on after its goodbye: it has not left. */
void onSendsOn(Session& session, std::size_t index, std::uint32_t ssrc);

} // namespace trgst::rm
