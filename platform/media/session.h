// What a session of the media module is, who may change which part of it, and how the module's files reach each
// other. Private to platform/media/.
//
// A session lives in the module's table (Module::sessions, under Module::mutex) from its start until its stop or a
// failed start takes it out; whoever holds its shared_ptr may still read it after that. Its parts are changed by:
// - the caller of a ZEMP_RM_* entry point (the start, the controls, the stop), under Session::stateMutex for every
//   state change of the pipeline and under Session::mutex for the fields it guards;
// - rtspsrc's own thread (the bus handler and before-send), and the streaming threads (the app sinks' samples, pads
//   added), which never take stateMutex;
// - the layer's worker thread (errors, the no-data watch, stops begun inside a callback).
// The atomics are read and written from any of these without a lock; Track's stream-thread fields are its sink's
// thread's own.
#pragma once

#include "platform/media/zemp_rm.h"

#include "platform/common/gst_runtime.h"
#include "platform/media/rm_attach.h"

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/rtsp/gstrtspmessage.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace trgst::rm {

using namespace std::chrono_literals;

constexpr int kMaxSessions = 128;
constexpr std::size_t kUdpQueuePackets = 2000;
// The local ports that RTP and RTCP over UDP may arrive on.
constexpr unsigned kFirstUdpPort = 20000;
constexpr unsigned kLastUdpPort = 39999;
constexpr auto kControlLimit = 5s;     // for rtspsrc to send a PAUSE, and for the answer to a control's PLAY
constexpr auto kTeardownLimit = 5s;    // for a pipeline to stop before its stop returns without it
constexpr auto kNoDataLimit = 5s;      // without a packet while it plays, before the session reports no data
constexpr auto kNoDataTick = 500ms;    // how often a playing session is checked for packets
constexpr auto kFirstPadLimit = 300ms; // for a stop right after PLAY, for the first packet to show its track's pad

constexpr std::uint32_t kSecondsTo1970 = 2208988800U; // clock records count seconds since 1900

struct Session;

// A video or audio track that the session set up: chosen as rtspsrc selects its streams (rtspsrc's thread, under the
// session's mutex), its pad linked to an app sink of its own when its first packet comes.
struct Track {
    Session* pSession = nullptr;
    bool bVideo = false;
    int iPayloadType = 0;
    int iEncodeType = 0;
    int iClockRate = 0;
    int iChannels = 0;
    // The description names one format for the track, so its payload type is known before a packet comes.
    bool bDescribed = false;
    bool bLinked = false;         // rtspsrc has added the track's pad, and its sink takes the packets
    int iStream = -1;             // rtspsrc's number of the track's stream, which names its RTP session
    GstCaps* pSentCaps = nullptr; // what the receiver was last told; stream thread only
    // A track delivers nothing that a PLAY of a new range overtook, and for a download nothing of its first PLAY.
    // Stream thread only, but for the start, which is set before the track has a pad.
    bool bWithholding = false; // a download's first PLAY
    int iRangeSeen = 0;        // the PLAY of a new range whose first packet has come
    bool bBaseKnown = false;
    std::uint32_t uiBase = 0; // the first sequence number that the reply to the PLAY of what came so far named
};

// One RTSP session: its pipeline, what its start and controls await, its clock and its delivery. The start sets
// what comes before `pPipeline` before it builds the pipeline; none of it changes afterwards.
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
    // Written under both mutexes below, read under either.
    GstElement* pPipeline = nullptr;
    GstElement* pSource = nullptr;

    // Held across every state change of the pipeline and across its teardown, so that a control which a stop
    // overtakes finds the session torn down and leaves the pipeline alone. The streaming threads never take it.
    std::mutex stateMutex;
    std::mutex mutex; // guards what follows, and the pipeline's pointers while it is torn down
    bool bTornDown = false;
    std::condition_variable cvStart;
    int iStartResult = -1; // -1 while DESCRIBE, SETUP and PLAY are under way
    std::list<Track> tracks;
    bool bHaveVideo = false;
    bool bHaveAudio = false;
    int iBackchannel = -1; // the stream number of the voice back channel
    int iBackchannelCodec = 0;
    int iVideoPayload = -1;
    int iAudioPayload = -1;
    // Both tracks have one payload type (each is an RTP session of its own): each packet is handed on with its track.
    std::atomic<bool> bOnePayload{false};
    bool bPlayAnswered = false; // the server answered PLAY
    int iSpeed = 9;             // the speed code that the next PLAY asks for
    std::string strNextRange;   // the Range of the next PLAY; empty lets the server go on where it is
    long long llNextFrom = 0;
    bool bStep = false;      // one frame, then pause
    int iPlays = 0;          // PLAY requests sent
    int iPauses = 0;         // PAUSE requests sent
    int iPlaysAnswered = 0;  // PLAY requests that the server took
    int iPlaysFailed = 0;    // PLAY requests that failed
    int iPlayFailure = 0;    // the code of the last failure
    int iPlaysOvertaken = 0; // PLAY requests that a later PAUSE overtook
    // The rate that the last PLAY asked for with Scale (0 for a PLAY without), and the one that the server's answer
    // gave (its Scale times its Speed; 0 while it is not known).
    double dAskedRate = 0;
    double dAnsweredRate = 0;
    int iControlsAwaiting = 0; // controls that await the answer to their PLAY: a failure meanwhile is theirs to report
    // A download delivers nothing of its first PLAY: its data starts with the PLAY that the recording waits for.
    std::atomic<bool> bWithholding{false};
    std::atomic<int> iNewRanges{0}; // PLAYs of a new range sent after the first

    // The recording's clock: the time of the range start belongs to the first video packet after a ranged PLAY.
    bool bClockPending = false;
    std::uint32_t uiClockStart = 0; // seconds since 1900 of the range start
    std::uint32_t uiClockBaseTs = 0;
    std::uint32_t uiClockSent = 0;
    bool bClockRunning = false;
    // Under Scale the RTP time runs at the wall clock's pace and the recording's at the scale's.
    double dClockScale = 1;

    GstElement* pManager = nullptr; // rtspsrc's rtpbin, which passes its latency on to every jitter buffer
    // The socket of the RTSP connection: a start that fails shuts it, since rtspsrc cannot break off a reply that
    // never ends.
    GSocket* pSocket = nullptr;
    GstClockID pNoDataWatch = nullptr;
    std::atomic<bool> bPacketCame{false};      // any packet of any track, delivered or held
    std::atomic<bool> bPacketSinceTick{false}; // a packet since the last check of the no-data watch
    int iQuietTicks = 0;                       // checks in a row without a packet; the worker's only
    std::atomic<bool> bEnded{false};           // the stream came to its end
    std::atomic<bool> bLost{false};            // a control's PLAY went unanswered: the loss is reported already
    std::atomic<bool> bNoDataReported{false};

    std::atomic<bool> bStopping{false};
    std::atomic<int> iDelivering{0}; // threads inside `deliver`, which a stop that gives up on its pipeline awaits

    // UDP: the player's sink, and what arrived before it attached.
    std::mutex deliveryMutex;
    trgst::PacketSink sink;
    std::deque<std::string> queue;
    std::atomic<bool> bAttached{false};
    std::atomic<bool> bDetached{false};

    ~Session()
    {
        for (Track& track : tracks)
            if (track.pSentCaps)
                gst_caps_unref(track.pSentCaps);
        if (pManager)
            gst_object_unref(pManager);
        if (pSocket)
            g_object_unref(pSocket);
        if (pNoDataWatch) {
            gst_clock_id_unschedule(pNoDataWatch);
            gst_clock_id_unref(pNoDataWatch);
        }
    }
};

// The module's state between ZEMP_RM_Init and ZEMP_RM_Cleanup; its mutex guards all of it.
struct Module {
    std::mutex mutex;
    bool bReady = false;
    int iMax = kMaxSessions;
    ZEMP_RM_ERROR_CALLBACK pfnError = nullptr;
    ZEMP_RM_DATA_CALLBACK pfnData = nullptr;
    ZEMP_RM_LOG_CALLBACK pfnLog = nullptr;
    std::unordered_set<std::uint32_t> spare;
    std::unordered_map<std::uint32_t, std::shared_ptr<Session>> sessions;
    std::condition_variable cvStopped;
    int iStopping = 0; // pipelines being stopped on threads of their own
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

// Runs `change(pipeline)` under the state lock while the session has its pipeline; ZEMP_RM_ERR_SESSION once it is
// torn down.
template <typename F>
int onPipeline(Session& session, F change)
{
    std::lock_guard<std::mutex> state(session.stateMutex);
    GstElement* pipeline;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        pipeline = session.bTornDown ? nullptr : session.pPipeline;
    }
    return pipeline ? change(pipeline) : ZEMP_RM_ERR_SESSION;
}

// Building and tearing down a session's pipeline (pipeline.cpp).
bool splitAddress(const char* url, std::string& location, std::string& user, std::string& password, std::string& host);
bool buildPipeline(Session& session, const std::string& location, const std::string& user, const std::string& password,
                   int mode);
bool startPipeline(Session& session);
void stopSession(const std::shared_ptr<Session>& session);
std::chrono::seconds startLimit();
void watchConnections(bool watch);
void takeConnection(Session& session);
GstElement* sourceRef(Session& session);
void markStarted(Session& session, int result);
void startIfComplete(Session& session);
void watchForData(Session& session);

// Delivery to the data callback (delivery.cpp).
void deliver(Session& session, const std::uint8_t* data, std::size_t length);
void deliverClock(Session& session, std::uint32_t seconds);
GstFlowReturn onSample(GstAppSink* sink, gpointer user);

// Playback control (control.cpp).
std::string rangeFrom(const Session& session, long long from);
gboolean onBeforeSend(GstElement*, GstRTSPMessage* message, gpointer user);
double answeredRate(Session& session);
GstState currentState(Session& session);
bool validSpeed(int speed);
int playAtSpeed(Session& session, int speed);
int playFromAt(Session& session, int speed, long long from);
int jumpTo(Session& session, long long seconds);
int pauseSession(Session& session);

// Errors and the bus (bus.cpp).
void reportError(std::uint32_t id, tagRMSessionErrorType type);
void reportNoData(Session& session);
GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer user);

} // namespace trgst::rm
