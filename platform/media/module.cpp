// The media module over rtspsrc: one pipeline per session, an app sink per track that hands out RTP packets.

#include "platform/media/zemp_rm.h"

#include "base/call_deadline.h"
#include "base/library_code.h"
#include "base/network_param.h"
#include "platform/common/gst_runtime.h"
#include "platform/media/rm_attach.h"

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/rtsp/gstrtspmessage.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using namespace std::chrono_literals;

constexpr int kMaxSessions = 128;
constexpr std::size_t kUdpQueuePackets = 2000;
// The local ports that RTP and RTCP over UDP may arrive on.
constexpr unsigned kFirstUdpPort = 20000;
constexpr unsigned kLastUdpPort = 39999;
constexpr auto kControlLimit = 5s;     // for rtspsrc to send a PAUSE
constexpr auto kTeardownLimit = 5s;    // for a pipeline to stop before its stop returns without it
constexpr auto kNoDataLimit = 5s;      // without a packet while it plays, before the session reports no data
constexpr auto kNoDataTick = 500ms;    // how often a playing session is checked for packets
constexpr auto kFirstPadLimit = 300ms; // for a stop right after PLAY, for the first packet to show its track's pad

struct Session;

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
    GstCaps* pSentCaps = nullptr; // what the receiver was last told; stream thread only
    // A track delivers nothing that a PLAY of a new range overtook, and for a download nothing of its first PLAY.
    // Stream thread only, but for the start, which is set before the track has a pad.
    bool bHeld = false; // a download's first PLAY
    int iRange = 0;     // the PLAY of a new range whose first packet has come
    bool bBaseKnown = false;
    std::uint32_t uiBase = 0; // the first sequence number that the reply to the PLAY of what came so far named
};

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
    bool bWantBackchannel = false;
    int iBackchannel = -1; // the stream number of the voice back channel
    int iBackchannelCodec = 0;
    // A playback or download waits for the first packet of each track before its start returns: its controls send
    // PLAYs of a new range at once, and tell the new range's packets from the old one's by what came before.
    bool bAwaitPackets = false;
    int iVideoPayload = -1;
    int iAudioPayload = -1;
    // Both tracks have one payload type (each is an RTP session of its own): each packet is handed on with its track.
    std::atomic<bool> bOnePayload{false};
    bool bPlayed = false; // the server answered PLAY
    int iSpeed = 9;       // the speed code that the next PLAY asks for
    bool bDownload = false;
    long long llBegin = 0; // the recording range, seconds since 1970; 0 and 0 for none
    long long llEnd = 0;
    std::string strNextRange; // the Range of the next PLAY; empty lets the server go on where it is
    long long llNextFrom = 0;
    bool bStep = false; // one frame, then pause
    int iPlays = 0;     // PLAY requests sent
    int iPauses = 0;    // PAUSE requests sent
    int iAnswered = 0;  // PLAY requests that the server took
    int iRefused = 0;   // PLAY requests that failed
    int iRefusal = 0;   // the code of the last failure
    int iCanceled = 0;  // PLAY requests that a later PAUSE overtook
    int iAwaiting = 0;  // controls that await the answer to their PLAY: a failure meanwhile is theirs to report
    // A download delivers nothing of its first PLAY: its data starts with the PLAY that the recording waits for.
    std::atomic<bool> bHeld{false};
    std::atomic<int> iRanges{0}; // PLAYs of a new range sent after the first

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

Module& module()
{
    static Module* s_pModule = new Module;
    return *s_pModule;
}

thread_local std::uint32_t t_uiDelivering = 0; // the session whose packet this thread is handing out

void logLine(unsigned long level, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

void logLine(unsigned long level, int line, const char* format, ...)
{
    ZEMP_RM_LOG_CALLBACK log;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        log = module().pfnLog;
    }
    if (!log)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log(level, __FILE__, static_cast<unsigned long>(line), "%s", text);
}

#define RMLOG(level, ...) logLine((level), __LINE__, __VA_ARGS__)

std::shared_ptr<Session> findSession(unsigned long id)
{
    std::lock_guard<std::mutex> lock(module().mutex);
    auto it = module().sessions.find(static_cast<std::uint32_t>(id));
    if (it == module().sessions.end() || it->first != id)
        return nullptr;
    return it->second;
}

int encodeTypeOf(const std::string& media, const std::string& encoding)
{
    struct Row {
        const char* media;
        const char* encoding;
        int code;
    };
    static const Row kRows[] = {
        {"audio", "PCMU", 1}, {"audio", "PCMA", 2}, {"audio", "MPEG4-GENERIC", 3}, {"audio", "MP4A-LATM", 3},
        {"video", "H264", 4}, {"video", "JPEG", 5}, {"video", "H265", 9},
    };
    for (const Row& row : kRows)
        if (media == row.media && g_ascii_strcasecmp(encoding.c_str(), row.encoding) == 0)
            return row.code;
    return 0;
}

std::string fieldText(const GstStructure* structure, const char* name)
{
    const char* value = gst_structure_get_string(structure, name);
    return value ? value : "";
}

// What the caps of a track (from the description, or of its pad) tell of it.
void describeTrack(Track& track, const GstStructure* structure)
{
    const std::string media = fieldText(structure, "media");
    track.bVideo = media == "video";
    track.iEncodeType = encodeTypeOf(media, fieldText(structure, "encoding-name"));
    gst_structure_get_int(structure, "payload", &track.iPayloadType);
    gst_structure_get_int(structure, "clock-rate", &track.iClockRate);
    const std::string channels = fieldText(structure, "encoding-params");
    track.iChannels = channels.empty() ? 1 : std::atoi(channels.c_str());
}

// A track of the session: its pad's sink delivers its packets.
Track& addTrack(Session& session, const GstStructure* structure)
{
    session.tracks.emplace_back();
    Track& track = session.tracks.back();
    track.pSession = &session;
    describeTrack(track, structure);
    track.bHeld = session.bHeld;
    track.iRange = session.iRanges;
    return track;
}

// At most one video and one audio track of a kind that the player can take; metadata is never set up. Each track
// chosen is known from here on (the server has described it and is asked to set it up), so that the start can
// return once PLAY is answered, before the first packet.
gboolean onSelectStream(GstElement*, guint num, GstCaps* caps, gpointer user)
{
    Session* session = static_cast<Session*>(user);
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    const std::string media = fieldText(structure, "media");
    const int code = encodeTypeOf(media, fieldText(structure, "encoding-name"));
    std::lock_guard<std::mutex> lock(session->mutex);
    if (gst_structure_has_field(structure, "a-sendonly")) {
        // The device's ear: only G.711, and only when a voice session asked for it.
        if (!session->bWantBackchannel || session->iBackchannel >= 0 || (code != 1 && code != 2))
            return FALSE;
        session->iBackchannel = static_cast<int>(num);
        session->iBackchannelCodec = code;
        return TRUE;
    }
    bool& taken = media == "video" ? session->bHaveVideo : session->bHaveAudio;
    if (code == 0 || taken)
        return FALSE;
    taken = true;
    Track& track = addTrack(*session, structure);
    // With several formats offered, the first packet tells which one the server chose.
    track.bDescribed = gst_caps_get_size(caps) == 1;
    int payload = -1;
    gst_structure_get_int(structure, "payload", &payload);
    (media == "video" ? session->iVideoPayload : session->iAudioPayload) = payload;
    session->bOnePayload = session->iVideoPayload >= 0 && session->iVideoPayload == session->iAudioPayload;
    return TRUE;
}

void deliver(Session& session, const std::uint8_t* data, std::size_t length)
{
    // Counted before the flag is read, so that a stop which set the flag and then sees no delivery sees none later.
    ++session.iDelivering;
    if (session.bStopping) {
        --session.iDelivering;
        return;
    }
    t_uiDelivering = session.uiId;
    if (!session.bUdp) {
        ZEMP_RM_DATA_CALLBACK callback = session.pfnData;
        if (callback)
            callback(session.uiId, data, static_cast<int>(length));
    } else {
        std::lock_guard<std::mutex> lock(session.deliveryMutex);
        if (session.bDetached)
            ;
        else if (session.sink)
            session.sink(data, length);
        else if (!session.bAttached && session.queue.size() < kUdpQueuePackets)
            session.queue.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    t_uiDelivering = 0;
    --session.iDelivering;
}

constexpr std::uint32_t kSecondsTo1970 = 2208988800U;

// A UTC time as an RTSP clock range writes it.
std::string clockText(long long seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// The range of a PLAY from `from` to the end of the recording range. A session opened without a clock range counts
// `from` in seconds of the stream's own npt, which every server of stored media knows (RFC 2326, 3.6).
std::string rangeFrom(const Session& session, long long from)
{
    if (!session.bClockRange)
        return "npt=" + std::to_string(from > 0 ? from : 0) + "-";
    return "clock=" + clockText(from > 0 ? from : session.llBegin) + "-" +
           (session.llEnd > 0 ? clockText(session.llEnd) : std::string());
}

// The rate of a speed code: 7 to 13 are 1/4 to 16 times, 6 down to 0 the same backwards, 14 to 16 are 32 to 128
// times; the rest, frame step included, play at normal speed.
double rateOf(int speed)
{
    static const double kForward[] = {0.25, 0.5, 1, 2, 4, 8, 16};
    if (speed >= 7 && speed <= 13)
        return kForward[speed - 7];
    if (speed >= 0 && speed <= 6)
        return -kForward[6 - speed];
    if (speed >= 14 && speed <= 16)
        return 32 << (speed - 14);
    return 1;
}

bool asFastAsPossible(int speed)
{
    return speed == 25 || speed == 36;
}

void deliverClock(Session& session, std::uint32_t seconds)
{
    const std::string record = trgst::side::make(trgst::side::kClock, std::to_string(seconds));
    deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
}

// The socket that the calling thread connected last, held weakly until the request that follows on that thread
// names its session; cleared as the thread ends.
struct LastConnected {
    GWeakRef ref{};
    ~LastConnected() { g_weak_ref_clear(&ref); }
};
thread_local LastConnected t_lastConnected;

// Every connection that a GSocketClient of the process makes reaches this. rtspsrc connects on its own task and sends
// its first request on it at once: that request's session takes the socket (onBeforeSend).
gboolean onSocketClientEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 4 || g_value_get_enum(&values[1]) != G_SOCKET_CLIENT_CONNECTED)
        return TRUE;
    GObject* stream = static_cast<GObject*>(g_value_get_object(&values[3]));
    if (stream && G_IS_SOCKET_CONNECTION(stream))
        g_weak_ref_set(&t_lastConnected.ref, g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream)));
    return TRUE; // stays for every later connection
}

// The socket that this thread has just connected, for the session that sends its request on it.
void takeConnection(Session& session)
{
    auto* socket = static_cast<GSocket*>(g_weak_ref_get(&t_lastConnected.ref));
    if (!socket)
        return;
    g_weak_ref_set(&t_lastConnected.ref, nullptr);
    std::lock_guard<std::mutex> lock(session.mutex);
    if (session.pSocket)
        g_object_unref(session.pSocket);
    session.pSocket = socket;
}

// Every PLAY carries the session's own range and speed: a playback asks for Scale, so that the server paces the
// stream; a download for Speed, or for no rate control at all, so that no frame is left out.
gboolean onBeforeSend(GstElement*, GstRTSPMessage* message, gpointer user)
{
    Session& session = *static_cast<Session*>(user);
    GstRTSPMethod method;
    const gchar* uri = nullptr;
    GstRTSPVersion version;
    takeConnection(session);
    {
        // rtspsrc tries once more on a connection of its own after the one of a failed start was shut: nothing goes
        // out on it, and it is shut too.
        std::lock_guard<std::mutex> lock(session.mutex);
        if (session.bTornDown && session.iStartResult != ZEMP_RM_OK) {
            if (session.pSocket)
                g_socket_shutdown(session.pSocket, TRUE, TRUE, nullptr);
            return FALSE;
        }
    }
    if (gst_rtsp_message_get_type(message) != GST_RTSP_MESSAGE_REQUEST ||
        gst_rtsp_message_parse_request(message, &method, &uri, &version) != GST_RTSP_OK)
        return TRUE;
    if (method == GST_RTSP_PAUSE) {
        std::lock_guard<std::mutex> lock(session.mutex);
        ++session.iPauses;
        session.cvStart.notify_all();
    }
    if (method != GST_RTSP_PLAY)
        return TRUE;
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_RANGE, -1);
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_SCALE, -1);
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_SPEED, -1);
    gst_rtsp_message_remove_header_by_name(message, "Rate-Control", -1);
    std::string range;
    long long from = 0;
    int speed;
    bool download;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        range.swap(session.strNextRange);
        from = session.llNextFrom;
        speed = session.iSpeed;
        download = session.bDownload;
        if (++session.iPlays > 1 && (!range.empty() || session.bHeld))
            ++session.iRanges;
        if (!range.empty()) {
            session.bClockPending = true;
            session.uiClockStart = static_cast<std::uint32_t>(from + kSecondsTo1970);
        }
    }
    if (!range.empty()) {
        // rtspsrc has flushed what came before; nothing of the new range has come yet.
        const std::string flush = trgst::side::make(trgst::side::kFlush);
        deliver(session, reinterpret_cast<const std::uint8_t*>(flush.data()), flush.size());
        gst_rtsp_message_add_header(message, GST_RTSP_HDR_RANGE, range.c_str());
        deliverClock(session, static_cast<std::uint32_t>(from + kSecondsTo1970));
    }
    // A download faster than normal asks for no rate control: servers that take Speed stall on it, and Scale
    // would squeeze the recording's times.
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", rateOf(speed));
    double scale = 1;
    if (asFastAsPossible(speed) || (download && rateOf(speed) > 1)) {
        gst_rtsp_message_add_header_by_name(message, "Rate-Control", "no");
    } else if (rateOf(speed) != 1 && !download) {
        gst_rtsp_message_add_header(message, GST_RTSP_HDR_SCALE, rate);
        scale = rateOf(speed);
    }
    if (!range.empty()) {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.dClockScale = scale;
    }
    RMLOG(2, "RTSP session %u PLAY, range \"%s\", speed code %d", session.uiId, range.c_str(), speed);
    return TRUE;
}

// The recording's time of a video packet, from its RTP time stamp and the one that began the range.
void followClock(Session& session, const Track& track, const std::uint8_t* data, std::size_t length)
{
    if (length < 12 || track.iClockRate <= 0)
        return;
    const std::uint32_t stamp = (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) |
                                (std::uint32_t{data[6]} << 8) | std::uint32_t{data[7]};
    std::uint32_t seconds;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        if (session.bClockPending) {
            session.bClockPending = false;
            session.bClockRunning = true;
            session.uiClockBaseTs = stamp;
            session.uiClockSent = session.uiClockStart;
        }
        if (!session.bClockRunning)
            return;
        const double elapsed = static_cast<double>(stamp - session.uiClockBaseTs) / track.iClockRate;
        seconds =
            session.uiClockStart + static_cast<std::uint32_t>(static_cast<std::int64_t>(elapsed * session.dClockScale));
        if (seconds == session.uiClockSent)
            return;
        session.uiClockSent = seconds;
    }
    deliverClock(session, seconds);
}

void markStarted(Session& session, int result)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    if (session.iStartResult == -1) {
        session.iStartResult = result;
        session.cvStart.notify_all();
    }
}

// Whether a packet still belongs to a PLAY that the latest PLAY of a new range overtook, or to a download's first
// PLAY. A server may go on sending a while after it answered the PAUSE, and rtspsrc reads what it sent in place of
// the next reply, so such packets come after the new PLAY was sent and its flush delivered. The new PLAY's first
// packet is the one that rtspsrc marks as a break in the stream, and bears the sequence number that the PLAY's reply
// named, which rtspsrc puts in the caps of what follows.
bool beforeItsRange(Session& session, Track& track, GstSample* sample)
{
    guint base = 0;
    const GstCaps* caps = gst_sample_get_caps(sample);
    const bool hasBase = caps && gst_structure_get_uint(gst_caps_get_structure(caps, 0), "seqnum-base", &base);
    const int ranges = session.iRanges;
    if (track.iRange == ranges) {
        if (hasBase) {
            track.bBaseKnown = true;
            track.uiBase = base;
        }
        return track.bHeld;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const bool brk = buffer && GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT);
    // With no sequence number ever named there is nothing better to go by than the PLAY's sending.
    if (!brk && track.bBaseKnown && hasBase) {
        std::uint8_t header[4];
        if (!buffer || gst_buffer_extract(buffer, 0, header, sizeof header) != sizeof header)
            return true;
        const std::uint16_t seq = static_cast<std::uint16_t>((header[2] << 8) | header[3]);
        const bool ahead = static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - base)) >= 0;
        // A server that numbers every PLAY from the same point shows its new PLAY only by that first number.
        if (seq != base && (base == track.uiBase || !ahead))
            return true;
    }
    track.iRange = ranges;
    track.bHeld = false;
    session.bHeld = false;
    if (hasBase) {
        track.bBaseKnown = true;
        track.uiBase = base;
    }
    return false;
}

GstFlowReturn onSample(GstAppSink* sink, gpointer user)
{
    Track& track = *static_cast<Track*>(user);
    Session& session = *track.pSession;
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_FLUSHING;
    session.bPacketCame = true;
    session.bPacketSinceTick = true;
    if (session.bStopping || beforeItsRange(session, track, sample)) {
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    GstCaps* caps = gst_sample_get_caps(sample);
    if (caps && (!track.pSentCaps || !gst_caps_is_equal(caps, track.pSentCaps))) {
        gst_caps_replace(&track.pSentCaps, caps);
        gchar* text = gst_caps_to_string(caps);
        std::string body(1, static_cast<char>(track.iPayloadType | (track.bVideo ? 0x80 : 0)));
        body += text;
        body += '\0';
        g_free(text);
        const std::string record = trgst::side::make(trgst::side::kCaps, body);
        deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    bool stepped = false;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (track.bVideo) {
            followClock(session, track, map.data, map.size);
            // The marker bit ends a frame: a frame step pauses after it.
            if (map.size >= 2 && (map.data[1] & 0x80) != 0) {
                std::lock_guard<std::mutex> lock(session.mutex);
                stepped = session.bStep;
                session.bStep = false;
            }
        }
        if (session.bOnePayload) {
            std::string body(1, track.bVideo ? 'V' : 'A');
            body.append(reinterpret_cast<const char*>(map.data), map.size);
            const std::string record = trgst::side::make(trgst::side::kPacket, body);
            deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
        } else {
            deliver(session, map.data, map.size);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    if (stepped) {
        const std::uint32_t id = session.uiId;
        trgst::post([id] { ZEMP_RM_PauseStream(id); });
    }
    return GST_FLOW_OK;
}

void startIfComplete(Session& session);

// rtspsrc adds a track's pad once its first packet has passed the jitter buffer.
void onPadAdded(GstElement*, GstPad* pad, gpointer user)
{
    Session& session = *static_cast<Session*>(user);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    const bool video = fieldText(structure, "media") == "video";
    Track* track = nullptr;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        for (Track& chosen : session.tracks)
            if (!track && !chosen.bLinked && chosen.bVideo == video)
                track = &chosen;
        if (!track)
            track = &addTrack(session, structure);
        else if (!track->bDescribed)
            describeTrack(*track, structure); // the format that the server chose of those it offered
        track->bLinked = true;
        session.cvStart.notify_all(); // a stop may wait for the first pad
        guint base = 0;
        if (gst_structure_get_uint(structure, "seqnum-base", &base)) {
            track->bBaseKnown = true;
            track->uiBase = base;
        }
    }
    gst_caps_unref(caps);

    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    g_object_set(sink, "sync", FALSE, "async", FALSE, "enable-last-sample", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, track, nullptr);
    gst_bin_add(GST_BIN(session.pPipeline), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    startIfComplete(session);
}

// The start is complete once the server has answered PLAY: every track is set up by then, and its payload type,
// encoding and clock rate are those that the description gave. A track whose description left its format open,
// and every track of a session that waits for its packets, completes with its pad.
void startIfComplete(Session& session)
{
    bool complete;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        complete = session.bPlayed;
        for (const Track& track : session.tracks)
            complete = complete && (track.bLinked || (track.bDescribed && !session.bAwaitPackets));
    }
    if (complete)
        markStarted(session, ZEMP_RM_OK);
}

int codeOfError(const GError* error, const char* debug)
{
    const std::string text = std::string(error->message) + " " + (debug ? debug : "");
    if (error->domain == GST_RESOURCE_ERROR) {
        if (error->code == GST_RESOURCE_ERROR_NOT_AUTHORIZED)
            return ZEMP_RM_ERR_AUTH;
        if (error->code == GST_RESOURCE_ERROR_NOT_FOUND)
            return ZEMP_RM_ERR_NOT_FOUND;
    }
    if (text.find("Unauthorized") != std::string::npos)
        return ZEMP_RM_ERR_AUTH;
    if (text.find("Not Enough Bandwidth") != std::string::npos || text.find("Service Unavailable") != std::string::npos)
        return ZEMP_RM_ERR_RESOURCE;
    if (text.find("Not Found") != std::string::npos)
        return ZEMP_RM_ERR_NOT_FOUND;
    if (text.find("imeout") != std::string::npos)
        return ZEMP_RM_ERR_TIMEOUT;
    if (error->domain == GST_STREAM_ERROR || text.find("No supported stream") != std::string::npos)
        return ZEMP_RM_ERR_NO_STREAM;
    if (error->domain == GST_RESOURCE_ERROR)
        return ZEMP_RM_ERR_CONNECT;
    return ZEMP_RM_ERR_REFUSED;
}

// Reported from the worker, with no lock held, and only while the session is still open.
void reportError(std::uint32_t id, tagRMSessionErrorType type)
{
    trgst::post([id, type] {
        std::shared_ptr<Session> session = findSession(id);
        if (!session || session->bStopping)
            return;
        ZEMP_RM_ERROR_CALLBACK callback;
        {
            std::lock_guard<std::mutex> lock(module().mutex);
            callback = module().pfnError;
        }
        if (callback)
            callback(id, type);
    });
}

// Once for a session: from the watch that the answer to PLAY set, or from rtspsrc giving up on UDP.
void reportNoData(Session& session)
{
    if (!session.bNoDataReported.exchange(true))
        reportError(session.uiId, RM_SESSION_ERR_NO_DATA);
}

GstState currentState(Session& session);

// A session that has had no packet for a while since the answer to its first PLAY, or since its last packet, reports
// no data once, unless it is paused or its stream has ended; its start reports a failure before that itself. Packets
// that come again make the next silence count anew.
gboolean onNoDataWatch(GstClock*, GstClockTime time, GstClockID, gpointer user)
{
    if (time == GST_CLOCK_TIME_NONE)
        return TRUE; // unscheduled
    const std::uint32_t id = GPOINTER_TO_UINT(user);
    trgst::post([id] {
        std::shared_ptr<Session> session = findSession(id);
        if (!session || session->bStopping)
            return;
        if (session->bPacketSinceTick.exchange(false)) {
            session->iQuietTicks = 0;
            session->bNoDataReported = false;
            return;
        }
        if (++session->iQuietTicks < kNoDataLimit / kNoDataTick || session->bEnded)
            return;
        {
            std::lock_guard<std::mutex> lock(session->mutex);
            if (session->iStartResult != ZEMP_RM_OK)
                return;
        }
        if (currentState(*session) != GST_STATE_PLAYING) {
            session->iQuietTicks = 0; // a pause sends nothing, and counts nothing
            return;
        }
        if (!session->bNoDataReported)
            RMLOG(4, "RTSP session %u: no packet came for %lld s", id,
                  static_cast<long long>(std::chrono::seconds(kNoDataLimit).count()));
        reportNoData(*session);
    });
    return TRUE;
}

void watchForData(Session& session)
{
    GstClock* clock = gst_system_clock_obtain();
    const auto tick = std::chrono::duration_cast<std::chrono::nanoseconds>(kNoDataTick).count();
    GstClockID watch = gst_clock_new_periodic_id(clock, gst_clock_get_time(clock) + tick, tick);
    gst_object_unref(clock);
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        if (session.pNoDataWatch || session.bTornDown) {
            gst_clock_id_unref(watch);
            return;
        }
        session.pNoDataWatch = watch;
    }
    gst_clock_id_wait_async(watch, onNoDataWatch, GUINT_TO_POINTER(session.uiId), nullptr);
}

void onNewManager(GstElement*, GstElement* manager, gpointer user)
{
    Session& session = *static_cast<Session*>(user);
    std::lock_guard<std::mutex> lock(session.mutex);
    gst_object_replace(reinterpret_cast<GstObject**>(&session.pManager), GST_OBJECT(manager));
}

// Whether the stream that ended had come to the end of its range: rtspsrc ends a stream that the server cut off
// as it ends one that is complete.
bool reachedEnd(Session& session)
{
    if (!session.bRanged)
        return false;
    std::lock_guard<std::mutex> lock(session.mutex);
    if (!session.bClockRunning)
        return true; // no recording time came with the stream: the server's end is all there is to go by
    const long long reached = static_cast<long long>(session.uiClockSent) - kSecondsTo1970;
    return reached + 1 >= session.llEnd;
}

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer user)
{
    trgst::takeStreamThread(message);
    Session& session = *static_cast<Session*>(user);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const int code = codeOfError(error, debug);
        RMLOG(4, "RTSP session %u failed: %s (%s)", session.uiId, error->message, debug ? debug : "");
        bool starting;
        bool awaited;
        {
            std::lock_guard<std::mutex> lock(session.mutex);
            starting = session.iStartResult == -1;
            // The server refused a control's PLAY: the control reports it, and the session goes on as it was.
            awaited = !starting && session.iAwaiting > 0;
            if (awaited)
                session.iRefusal = code;
        }
        if (starting)
            markStarted(session, code);
        else if (!session.bStopping && !awaited) {
            // Over UDP rtspsrc gives up when no packet at all came: the session has had no data.
            if (session.bUdp && !session.bPacketCame &&
                g_error_matches(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ))
                reportNoData(session);
            else
                reportError(session.uiId, RM_SESSION_ERR_CONNECTION_LOST);
        }
        g_error_free(error);
        g_free(debug);
        break;
    }
    case GST_MESSAGE_EOS:
        // A live stream has no end: the server closed it. A download's first PLAY ends unheard, but not once the
        // PLAY that starts the download was sent.
        if (!session.bStopping && !(session.bHeld && session.iRanges == 0)) {
            session.bEnded = true;
            const std::string record = trgst::side::make(trgst::side::kEnd);
            deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
            reportError(session.uiId,
                        reachedEnd(session) ? RM_SESSION_ERR_END_OF_RANGE : RM_SESSION_ERR_CONNECTION_LOST);
        }
        break;
    case GST_MESSAGE_PROGRESS: {
        GstProgressType type;
        gchar* code = nullptr;
        gchar* text = nullptr;
        gst_message_parse_progress(message, &type, &code, &text);
        const bool play = code && std::strcmp(code, "request") == 0 && text && std::strstr(text, "PLAY");
        if (play && type == GST_PROGRESS_TYPE_COMPLETE) {
            {
                std::lock_guard<std::mutex> lock(session.mutex);
                session.bPlayed = true;
                ++session.iAnswered;
                session.cvStart.notify_all();
            }
            watchForData(session);
            startIfComplete(session);
        } else if (play && type == GST_PROGRESS_TYPE_ERROR) {
            std::lock_guard<std::mutex> lock(session.mutex);
            ++session.iRefused;
            session.cvStart.notify_all();
        } else if (play && type == GST_PROGRESS_TYPE_CANCELED) {
            // A pause overtook the PLAY before it went out (a frame step that pauses itself): nothing was refused.
            std::lock_guard<std::mutex> lock(session.mutex);
            ++session.iCanceled;
            session.cvStart.notify_all();
        }
        g_free(code);
        g_free(text);
        break;
    }
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, "GstRTSPSrcTimeout") && !session.bStopping)
            reportError(session.uiId, RM_SESSION_ERR_NO_DATA);
        break;
    default:
        break;
    }
    // A dropped message is the handler's to release: the bus keeps none, and each holds its sender.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Splits the credentials off an rtsp:// address; the rest, query included, stays as it was written.
bool splitAddress(const char* url, std::string& location, std::string& user, std::string& password, std::string& host)
{
    GError* error = nullptr;
    gchar* scheme = nullptr;
    gchar* userPart = nullptr;
    gchar* passwordPart = nullptr;
    gchar* hostPart = nullptr;
    gint port = -1;
    gchar* path = nullptr;
    gchar* query = nullptr;
    gchar* fragment = nullptr;
    const bool parsed =
        g_uri_split_with_user(url, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_HAS_PASSWORD), &scheme,
                              &userPart, &passwordPart, nullptr, &hostPart, &port, &path, &query, &fragment, &error);
    bool ok = parsed && scheme && g_ascii_strcasecmp(scheme, "rtsp") == 0 && hostPart && *hostPart;
    if (ok) {
        auto decoded = [&ok](const gchar* part) {
            if (!part)
                return std::string();
            gchar* plain = g_uri_unescape_string(part, nullptr);
            if (!plain) {
                ok = false;
                return std::string();
            }
            std::string text(plain);
            g_free(plain);
            return text;
        };
        user = decoded(userPart);
        password = decoded(passwordPart);
        host = hostPart;
        gchar* joined =
            g_uri_join(G_URI_FLAGS_ENCODED, "rtsp", nullptr, hostPart, port, path ? path : "", query, fragment);
        location = joined ? joined : "";
        g_free(joined);
        ok = ok && !location.empty();
    }
    if (error)
        g_error_free(error);
    g_free(scheme);
    g_free(userPart);
    g_free(passwordPart);
    g_free(hostPart);
    g_free(path);
    g_free(query);
    g_free(fragment);
    return ok;
}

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

// The session's rtspsrc with a reference of the caller's, or null once the session is torn down.
GstElement* sourceRef(Session& session)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    return session.bTornDown || !session.pSource ? nullptr : GST_ELEMENT(gst_object_ref(session.pSource));
}

// Sets the pipeline to null and lets it go. The pipeline stays in place until it has stopped, as its streaming
// threads use it until then.
void stopPipeline(Session& session)
{
    std::lock_guard<std::mutex> state(session.stateMutex);
    GstElement* pipeline = session.pPipeline;
    if (!pipeline)
        return;
    {
        // rtspsrc cannot stop cleanly while the first packet is on its way to its track's pad (it sends events
        // without a sequence number, and says so on the terminal): a stop after PLAY lets the pad come first, a
        // while.
        std::unique_lock<std::mutex> lock(session.mutex);
        session.cvStart.wait_for(lock, kFirstPadLimit, [&] {
            bool linked = false;
            for (const Track& track : session.tracks)
                linked = linked || track.bLinked;
            return linked || !session.bPlayed;
        });
        // Nor is any pad to come once it stops: a first packet that has not reached its pad by now never does.
        if (GstElement* manager = session.pManager ? GST_ELEMENT(gst_object_ref(session.pManager)) : nullptr) {
            lock.unlock();
            trgst::holdJitterBuffers(manager, kFirstPadLimit);
            gst_object_unref(manager);
        }
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    GstElement* manager;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.pPipeline = nullptr;
        session.pSource = nullptr;
        manager = session.pManager;
        session.pManager = nullptr;
    }
    if (manager)
        gst_object_unref(manager);
    gst_object_unref(pipeline);
}

// Between the module's start and its clean-up, so that no hook of the library stays once it may be unloaded.
void watchConnections(bool watch)
{
    static guint s_uiSignal = 0;
    static gulong s_ulHook = 0;
    if (watch && s_ulHook == 0) {
        // The signal exists once the class does; the class is kept for good.
        g_type_class_ref(G_TYPE_SOCKET_CLIENT);
        s_uiSignal = g_signal_lookup("event", G_TYPE_SOCKET_CLIENT);
        if (s_uiSignal != 0)
            s_ulHook = g_signal_add_emission_hook(s_uiSignal, 0, onSocketClientEvent, nullptr, nullptr);
    } else if (!watch && s_ulHook != 0) {
        g_signal_remove_emission_hook(s_uiSignal, s_ulHook);
        s_ulHook = 0;
    }
}

// How long a start may take: the connection and the answers to the requests of the start, each within the request
// time-out of the library.
std::chrono::seconds startLimit()
{
    return std::chrono::seconds(2 * goNetworkParam.getRevTimeOut());
}

// A stop and a failed start of the same session may both come here at once: only one tears the pipeline down.
// rtspsrc's jitter buffer can fail to wake for the change to null when its stream had stalled, so the change runs on
// a thread of its own and a stop waits for it a while: then it leaves the pipeline to stop alone, once no delivery is
// under way, and no data comes from the session after the stop.
void teardown(const std::shared_ptr<Session>& session)
{
    {
        std::lock_guard<std::mutex> lock(session->mutex);
        if (session->bTornDown)
            return;
        session->bTornDown = true;
        session->cvStart.notify_all(); // a control that waits for its PAUSE to be sent gives up
        if (session->pNoDataWatch)
            gst_clock_id_unschedule(session->pNoDataWatch);
        // A server that never finishes its answer holds rtspsrc's read, and with it the pipeline's stop: a start
        // that failed has nothing to tear down on the server, and its connection is shut at once.
        if (session->iStartResult != ZEMP_RM_OK && session->pSocket)
            g_socket_shutdown(session->pSocket, TRUE, TRUE, nullptr);
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool bDone = false;
    };
    auto done = std::make_shared<Done>();
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        ++module().iStopping;
    }
    auto stop = [session, done] {
        const ns_OstrelDEV::LibraryCode mine;
        stopPipeline(*session);
        {
            std::lock_guard<std::mutex> lock(done->mutex);
            done->bDone = true;
            done->cv.notify_all();
        }
        std::lock_guard<std::mutex> lock(module().mutex);
        --module().iStopping;
        module().cvStopped.notify_all();
    };
    try {
        std::thread(stop).detach();
    } catch (const std::system_error&) {
        stop(); // no thread to be had: the stop waits as long as the pipeline takes
    }
    std::unique_lock<std::mutex> lock(done->mutex);
    if (done->cv.wait_for(lock, kTeardownLimit, [&] { return done->bDone; }))
        return;
    lock.unlock();
    RMLOG(4, "RTSP session %u: its pipeline did not stop in time and is left to stop alone", session->uiId);
    while (session->iDelivering != 0)
        std::this_thread::sleep_for(1ms);
}

// Under the state lock, so that a stop meanwhile tears down a pipeline that has made its change, never one that
// is making it.
bool startPipeline(Session& session)
{
    return onPipeline(session, [](GstElement* pipeline) {
               return gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE
                          ? ZEMP_RM_ERR_CONNECT
                          : ZEMP_RM_OK;
           }) == ZEMP_RM_OK;
}

// Takes the session out and stops it; from inside its own callback the stop finishes on the worker.
void stopSession(const std::shared_ptr<Session>& session)
{
    session->bStopping = true;
    session->bDetached = true;
    if (t_uiDelivering == session->uiId)
        trgst::post([session] { teardown(session); });
    else
        teardown(session);
}

// Whether a UDP port of the family of `v6` is free now.
bool udpPortFree(unsigned port, bool v6)
{
    const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_storage address{};
    socklen_t length;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_any;
        in6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in6);
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
        in4->sin_family = AF_INET;
        in4->sin_addr.s_addr = htonl(INADDR_ANY);
        in4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in);
    }
    const bool free = bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return free;
}

// The first pair (RTP even, RTCP odd) from `from` up to the last port that is free now, else from the first port
// up to `from`; `from` itself when none is. rtspsrc tries only a few pairs from where it is told to start, so it
// starts past the run of pairs that others hold.
unsigned firstFreePair(unsigned from, bool v6)
{
    for (unsigned round = 0; round < 2; ++round) {
        const unsigned begin = round == 0 ? from : kFirstUdpPort;
        const unsigned end = round == 0 ? kLastUdpPort : from;
        for (unsigned port = begin; port + 1 <= end; port += 2)
            if (udpPortFree(port, v6) && udpPortFree(port + 1, v6))
                return port;
    }
    return from;
}

// Builds the pipeline aside and puts it in place unless a clean-up tore the session down meanwhile.
bool buildPipeline(Session& session, const std::string& location, const std::string& user, const std::string& password,
                   int mode)
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("rtspsrc", nullptr);
    if (!pipeline || !source) {
        for (GstElement* element : {pipeline, source})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return false;
    }
    gst_object_ref_sink(pipeline);
    trgst::ownThreads(pipeline);
    // Over TCP packets are neither lost nor reordered on the way, so the jitter buffer's latency would only hold the
    // first packet back (it waits that long for an earlier one); over UDP mode 2 asks for the least latency.
    const unsigned latency = session.bUdp && mode != 2 ? 100 : 0;
    g_object_set(source, "location", location.c_str(), "protocols", session.bUdp ? 1 : 4, "latency", latency, nullptr);
    if (!user.empty())
        g_object_set(source, "user-id", user.c_str(), "user-pw", password.c_str(), nullptr);
    if (session.bUdp) {
        // RTP and RTCP over UDP arrive on even and odd local ports from 20000 to 39999, from the session's own port
        // up, so that a firewall rule can name them; a pair that is taken is passed over.
        const unsigned from = session.usLocalPort >= kFirstUdpPort && session.usLocalPort < kLastUdpPort
                                  ? session.usLocalPort & ~1u
                                  : kFirstUdpPort;
        const unsigned first = firstFreePair(from, session.strHost.find(':') != std::string::npos);
        g_object_set(source, "port-range", (std::to_string(first) + "-" + std::to_string(kLastUdpPort)).c_str(),
                     nullptr);
    }
    if (session.bWantBackchannel)
        gst_util_set_object_arg(G_OBJECT(source), "backchannel", "onvif");
    // A download comes faster than its time stamps run: the jitter buffer must not pace it back to them.
    if (session.bDownload)
        gst_util_set_object_arg(G_OBJECT(source), "buffer-mode", "none");
    g_signal_connect(source, "select-stream", G_CALLBACK(onSelectStream), &session);
    g_signal_connect(source, "pad-added", G_CALLBACK(onPadAdded), &session);
    g_signal_connect(source, "new-manager", G_CALLBACK(onNewManager), &session);
    g_signal_connect(source, "before-send", G_CALLBACK(onBeforeSend), &session);
    gst_bin_add(GST_BIN(pipeline), source);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, &session, nullptr);
    gst_object_unref(bus);
    {
        std::lock_guard<std::mutex> state(session.stateMutex);
        std::lock_guard<std::mutex> lock(session.mutex);
        if (!session.bTornDown) {
            session.pPipeline = pipeline;
            session.pSource = source;
            return true;
        }
    }
    gst_object_unref(pipeline); // never started: it goes at once
    return false;
}

} // namespace

int ZEMP_RM_Init(int iMaxSessions, ZEMP_RM_ERROR_CALLBACK pfnError, ZEMP_RM_DATA_CALLBACK pfnData,
                 ZEMP_RM_DATA_CALLBACK, ZEMP_RM_LOG_CALLBACK pfnLog)
{
    if (iMaxSessions < 1 || iMaxSessions > kMaxSessions)
        return ZEMP_RM_ERR_PARAM;
    if (!trgst::ensureStarted())
        return ZEMP_RM_ERR_NOT_INIT;
    std::lock_guard<std::mutex> lock(module().mutex);
    if (module().bReady)
        return ZEMP_RM_OK;
    watchConnections(true);
    module().bReady = true;
    module().iMax = iMaxSessions;
    module().pfnError = pfnError;
    module().pfnData = pfnData;
    module().pfnLog = pfnLog;
    return ZEMP_RM_OK;
}

int ZEMP_RM_Cleanup()
{
    std::unordered_map<std::uint32_t, std::shared_ptr<Session>> open;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        if (!module().bReady)
            return ZEMP_RM_OK;
        open.swap(module().sessions);
        module().spare.clear();
    }
    for (auto& entry : open)
        stopSession(entry.second);
    trgst::drain();
    std::unique_lock<std::mutex> lock(module().mutex);
    // A pipeline left to stop alone gets a last while; one that never stops is given up, not waited for.
    module().cvStopped.wait_for(lock, kTeardownLimit, [] { return module().iStopping == 0; });
    watchConnections(false);
    module().bReady = false;
    module().pfnError = nullptr;
    module().pfnData = nullptr;
    module().pfnLog = nullptr;
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetSpareSessionNo(unsigned long* pulSessionID)
{
    if (!pulSessionID)
        return ZEMP_RM_ERR_PARAM;
    std::lock_guard<std::mutex> lock(module().mutex);
    if (!module().bReady)
        return ZEMP_RM_ERR_NOT_INIT;
    if (static_cast<int>(module().sessions.size()) >= module().iMax)
        return ZEMP_RM_ERR_FULL;
    const std::uint32_t number = trgst::nextSessionNumber();
    module().spare.insert(number);
    *pulSessionID = number;
    return ZEMP_RM_OK;
}

namespace {

struct StartRequest {
    std::uint32_t uiId = 0;
    const char* pszUrl = nullptr;
    bool bUdp = false;
    bool bRanged = false;
    bool bDownload = false;
    bool bBackchannel = false;
    long long llBegin = 0;
    long long llEnd = 0;
    unsigned short usLocalPort = 0;
    ZEMP_RM_DATA_CALLBACK pfnData = nullptr;
    int iMode = 1;
};

// Both starts: register the session, build its pipeline and wait for DESCRIBE, SETUP and PLAY (and for a playback
// or download, the first packet of each track).
int startSession(const StartRequest& request)
{
    std::string location, user, password, host;
    if (!request.pszUrl || !splitAddress(request.pszUrl, location, user, password, host))
        return ZEMP_RM_ERR_PARAM;
    if (request.bUdp && request.usLocalPort == 0)
        return ZEMP_RM_ERR_PARAM;

    auto session = std::make_shared<Session>();
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        if (!module().bReady)
            return ZEMP_RM_ERR_NOT_INIT;
        if (static_cast<int>(module().sessions.size()) >= module().iMax)
            return ZEMP_RM_ERR_FULL;
        session->uiId = request.uiId;
        session->bUdp = request.bUdp;
        session->bRanged = request.bRanged;
        session->bClockRange = request.llBegin > 0 || request.llEnd > 0;
        session->bDownload = request.bDownload;
        session->bHeld = request.bDownload;
        session->llBegin = request.llBegin;
        session->llEnd = request.llEnd;
        session->strNextRange = session->bClockRange ? rangeFrom(*session, request.llBegin) : std::string();
        session->llNextFrom = request.llBegin > 0 ? request.llBegin : 0;
        session->bWantBackchannel = request.bBackchannel;
        session->bAwaitPackets = request.bRanged || request.bDownload || session->bClockRange;
        session->usLocalPort = request.usLocalPort;
        session->pfnData = request.pfnData ? request.pfnData : module().pfnData;
        session->strHost = host;
        module().sessions.emplace(session->uiId, session);
    }
    auto fail = [&](int code) {
        {
            std::lock_guard<std::mutex> lock(module().mutex);
            module().sessions.erase(session->uiId);
        }
        stopSession(session);
        return code;
    };
    if (!buildPipeline(*session, location, user, password, request.iMode))
        return fail(ZEMP_RM_ERR_REFUSED);
    if (!startPipeline(*session))
        markStarted(*session, ZEMP_RM_ERR_CONNECT);
    int result;
    {
        std::unique_lock<std::mutex> lock(session->mutex);
        // A call that found the address first has spent part of the bound: the start takes what is left of it.
        const auto end = CCallDeadline::cap(CCallDeadline::Clock::now() + startLimit());
        if (!session->cvStart.wait_until(lock, end, [&] { return session->iStartResult != -1; }))
            session->iStartResult = ZEMP_RM_ERR_TIMEOUT;
        result = session->iStartResult;
        if (result == ZEMP_RM_OK && session->tracks.empty())
            result = ZEMP_RM_ERR_NO_STREAM;
        if (result == ZEMP_RM_OK && request.bBackchannel && session->iBackchannel < 0)
            result = ZEMP_RM_ERR_UNSUPPORTED;
    }
    if (result != ZEMP_RM_OK) {
        RMLOG(4, "RTSP session %u did not start, code %d", session->uiId, result);
        return fail(result);
    }
    RMLOG(2, "RTSP session %u playing over %s", session->uiId, request.bUdp ? "UDP" : "TCP");
    return ZEMP_RM_OK;
}

} // namespace

int ZEMP_RM_StartStreamBySession(unsigned long ulSessionID, const char* pszUrl, int iFlags, const char*,
                                 unsigned short usLocalPort, int, double, long long llBegin, long long llEnd, int,
                                 ZEMP_RM_DATA_CALLBACK pfnData, int iMode, char*)
{
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        if (!module().bReady)
            return ZEMP_RM_ERR_NOT_INIT;
        if (ulSessionID > UINT32_MAX || module().spare.erase(static_cast<std::uint32_t>(ulSessionID)) == 0)
            return ZEMP_RM_ERR_SESSION;
    }
    StartRequest request;
    request.uiId = static_cast<std::uint32_t>(ulSessionID);
    request.pszUrl = pszUrl;
    request.bUdp = (iFlags & ZEMP_RM_FLAG_UDP) != 0;
    request.bRanged = llEnd > 0;
    request.bDownload = (iFlags & ZEMP_RM_FLAG_DOWNLOAD) != 0;
    request.llBegin = llBegin;
    request.llEnd = llEnd;
    request.usLocalPort = usLocalPort;
    request.pfnData = pfnData;
    request.iMode = iMode;
    return startSession(request);
}

int ZEMP_RM_StartStreamEx2(const char* pszUrl, int, const char*, unsigned short usLocalPort, int, int, double,
                           long long, long long, ZEMP_RM_DATA_CALLBACK pfnData, int iMode, unsigned long* pulSessionID,
                           char*)
{
    if (!pulSessionID)
        return ZEMP_RM_ERR_PARAM;
    StartRequest request;
    request.uiId = trgst::nextSessionNumber();
    request.pszUrl = pszUrl;
    request.bBackchannel = true;
    request.usLocalPort = usLocalPort;
    request.pfnData = pfnData;
    request.iMode = iMode;
    *pulSessionID = request.uiId; // before any data can arrive
    return startSession(request);
}

int ZEMP_RM_StopStream(unsigned long ulSessionID)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        module().spare.erase(static_cast<std::uint32_t>(ulSessionID));
        auto it = module().sessions.find(static_cast<std::uint32_t>(ulSessionID));
        if (it == module().sessions.end() || it->first != ulSessionID)
            return ZEMP_RM_ERR_SESSION;
        session = it->second;
        module().sessions.erase(it);
    }
    stopSession(session);
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetPortWithIP(unsigned long ulSessionID, unsigned short* pusRtpPort, unsigned short* pusRtcpPort,
                          char* pszAddress64)
{
    if (!pusRtpPort || !pusRtcpPort || !pszAddress64)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    if (!session->bUdp || session->strHost.size() >= 64)
        return ZEMP_RM_ERR_UNSUPPORTED;
    // The sender's ports stay inside rtspsrc; the address is the server's.
    *pusRtpPort = 0;
    *pusRtcpPort = 0;
    std::snprintf(pszAddress64, 64, "%s", session->strHost.c_str());
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetPayloadType(unsigned long ulSessionID, long long* pllCount, tagRMPayloadType* pstEntries)
{
    if (!pllCount || !pstEntries || *pllCount < 0)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    std::lock_guard<std::mutex> lock(session->mutex);
    long long written = 0;
    for (bool video : {true, false})
        for (const Track& track : session->tracks)
            if (track.bVideo == video && written < *pllCount) {
                tagRMPayloadType& entry = pstEntries[written++];
                std::memset(&entry, 0, sizeof entry);
                entry.byPayloadType = static_cast<std::uint8_t>(track.iPayloadType);
                entry.iEncodeType = track.iEncodeType;
                entry.iValue = track.iClockRate;
            }
    *pllCount = written;
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetAudioInfo(unsigned long ulSessionID, tagRMAudioInfo* pstInfo)
{
    if (!pstInfo)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    std::memset(pstInfo, 0, sizeof *pstInfo);
    std::lock_guard<std::mutex> lock(session->mutex);
    for (const Track& track : session->tracks)
        if (!track.bVideo) {
            pstInfo->byChannels = static_cast<std::uint8_t>(track.iChannels);
            pstInfo->byBitsPerSample = 16;
            pstInfo->bySampleRateKHz = static_cast<std::uint8_t>(track.iClockRate / 1000);
        }
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetSendSocket(unsigned long ulSessionID, long long* pllSocket)
{
    if (!pllSocket)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    std::lock_guard<std::mutex> lock(session->mutex);
    if (session->iBackchannel < 0)
        return ZEMP_RM_ERR_UNSUPPORTED;
    // The back channel travels inside the RTSP connection; its handle is the session's number.
    *pllSocket = session->uiId;
    return ZEMP_RM_OK;
}

namespace {

bool validSpeed(int speed)
{
    return speed >= 0 && speed <= 36;
}

// The state that the pipeline is in or going to; null once the session is torn down.
GstState currentState(Session& session)
{
    GstState target = GST_STATE_NULL;
    onPipeline(session, [&target](GstElement* pipeline) {
        GstState state = GST_STATE_NULL;
        GstState pending = GST_STATE_VOID_PENDING;
        gst_element_get_state(pipeline, &state, &pending, 0);
        target = pending != GST_STATE_VOID_PENDING ? pending : state;
        return ZEMP_RM_OK;
    });
    return target;
}

int setState(Session& session, GstState state)
{
    return onPipeline(session, [state](GstElement* pipeline) {
        return gst_element_set_state(pipeline, state) == GST_STATE_CHANGE_FAILURE ? ZEMP_RM_ERR_CONTROL : ZEMP_RM_OK;
    });
}

// Sets the pipeline playing, which makes rtspsrc send PLAY, and waits for the server's answer: ZEMP_RM_OK when it
// took the request, its refusal, or ZEMP_RM_ERR_TIMEOUT. A PAUSE that overtakes the PLAY (a frame step pauses on its
// first frame, which may come before the answer is read) ends the wait too: the session does what came last.
int playAndAwait(Session& session)
{
    int answered, refused, pauses, canceled;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        answered = session.iAnswered;
        refused = session.iRefused;
        pauses = session.iPauses;
        canceled = session.iCanceled;
        session.iRefusal = 0;
        ++session.iAwaiting;
    }
    int result = setState(session, GST_STATE_PLAYING);
    std::unique_lock<std::mutex> lock(session.mutex);
    if (result == ZEMP_RM_OK) {
        const bool ended = session.cvStart.wait_for(lock, kControlLimit, [&] {
            return session.iAnswered != answered || session.iRefused != refused || session.iPauses != pauses ||
                   session.iCanceled != canceled || session.bStopping || session.bTornDown;
        });
        if (!ended)
            result = ZEMP_RM_ERR_TIMEOUT;
        else if (session.bStopping || session.bTornDown)
            result = ZEMP_RM_ERR_SESSION;
        else if (session.iRefused != refused)
            result = session.iRefusal != 0 ? session.iRefusal : ZEMP_RM_ERR_CONTROL;
    }
    --session.iAwaiting;
    return result;
}

// PAUSE, then PLAY. rtspsrc drops a pause that a resume overtakes before it was sent, so the resume waits for it.
int replay(Session& session)
{
    int pauses;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        pauses = session.iPauses;
    }
    const int result = setState(session, GST_STATE_PAUSED);
    if (result != ZEMP_RM_OK)
        return result;
    {
        std::unique_lock<std::mutex> lock(session.mutex);
        session.cvStart.wait_for(lock, kControlLimit, [&] { return session.iPauses != pauses || session.bStopping; });
    }
    return playAndAwait(session);
}

// What a control changes: a PLAY that the server refuses leaves the session as it was before the control.
struct Kept {
    int iSpeed = 9;
    bool bStep = false;
    bool bClockPending = false;
    bool bClockRunning = false;
    std::uint32_t uiClockStart = 0;
    std::uint32_t uiClockBaseTs = 0;
    std::uint32_t uiClockSent = 0;
    double dClockScale = 1;
};

Kept keep(Session& session)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    Kept kept;
    kept.iSpeed = session.iSpeed;
    kept.bStep = session.bStep;
    kept.bClockPending = session.bClockPending;
    kept.bClockRunning = session.bClockRunning;
    kept.uiClockStart = session.uiClockStart;
    kept.uiClockBaseTs = session.uiClockBaseTs;
    kept.uiClockSent = session.uiClockSent;
    kept.dClockScale = session.dClockScale;
    return kept;
}

bool refusal(int result)
{
    return result != ZEMP_RM_OK && result != ZEMP_RM_ERR_SESSION && result != ZEMP_RM_ERR_TIMEOUT &&
           result != ZEMP_RM_ERR_PARAM;
}

// After a refused PLAY: the speed, position and clock of before the control come back, and a session that was
// playing plays on from where the server paused it, with a PLAY of no range. A session that cannot even do that
// has lost its stream.
void restore(Session& session, const Kept& kept, bool playing)
{
    std::string clock;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.iSpeed = kept.iSpeed;
        session.bStep = kept.bStep;
        session.strNextRange.clear();
        session.bClockPending = kept.bClockPending;
        session.bClockRunning = kept.bClockRunning;
        session.uiClockStart = kept.uiClockStart;
        session.uiClockBaseTs = kept.uiClockBaseTs;
        session.uiClockSent = kept.uiClockSent;
        session.dClockScale = kept.dClockScale;
        // An empty time hands the position back to the stream's own times.
        if (kept.bClockRunning || kept.bClockPending)
            clock = std::to_string(kept.bClockRunning ? kept.uiClockSent : kept.uiClockStart);
    }
    const std::string record = trgst::side::make(trgst::side::kClock, clock);
    deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
    // rtspsrc is paused after the refusal, whatever the pipeline's state says: the pipeline follows.
    if (setState(session, GST_STATE_PAUSED) != ZEMP_RM_OK || !playing)
        return;
    const int result = playAndAwait(session);
    if (result != ZEMP_RM_OK && result != ZEMP_RM_ERR_SESSION) {
        RMLOG(4, "RTSP session %u: the stream does not play on after a refused control, code %d", session.uiId, result);
        reportError(session.uiId, RM_SESSION_ERR_CONNECTION_LOST);
    }
}

// The next PLAY asks for the range from `seconds` (since 1970, or of the stream's npt), and the position is the new
// one from now on. A running session is made to send that PLAY at once; a paused one sends it when it resumes.
int seekTo(Session& session, long long seconds)
{
    if (seconds < 0)
        return ZEMP_RM_ERR_PARAM;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.strNextRange = rangeFrom(session, seconds);
        session.llNextFrom = seconds;
    }
    // A pause and a resume make rtspsrc send PAUSE and PLAY; the PLAY takes the range above, and the recording's
    // time with it. (A seek of rtspsrc would do the same, but leaves it unable to flush cleanly at its teardown.)
    if (currentState(session) == GST_STATE_PLAYING)
        return replay(session);
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.bClockRunning = false;
    }
    deliverClock(session, static_cast<std::uint32_t>(seconds + kSecondsTo1970));
    return ZEMP_RM_OK;
}

void setSpeed(Session& session, int speed)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    session.iSpeed = speed;
    session.bStep = speed == 23;
}

} // namespace

int ZEMP_RM_PlayStream(unsigned long ulSessionID, int iSpeed)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    if (!validSpeed(iSpeed))
        return ZEMP_RM_ERR_PARAM;
    const Kept kept = keep(*session);
    const bool changed = kept.iSpeed != iSpeed || iSpeed == 23;
    setSpeed(*session, iSpeed);
    const bool playing = currentState(*session) == GST_STATE_PLAYING;
    // A running stream takes a new speed with a new PLAY, which a pause makes rtspsrc send.
    const int result = playing ? (changed ? replay(*session) : ZEMP_RM_OK) : playAndAwait(*session);
    if (refusal(result))
        restore(*session, kept, playing);
    return result;
}

int ZEMP_RM_PlayStreamWithTime(unsigned long ulSessionID, int iSpeed, long long llTime)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    if (!validSpeed(iSpeed))
        return ZEMP_RM_ERR_PARAM;
    const Kept kept = keep(*session);
    const bool playing = currentState(*session) == GST_STATE_PLAYING;
    setSpeed(*session, iSpeed);
    int result = seekTo(*session, llTime);
    if (result == ZEMP_RM_OK && !playing)
        result = playAndAwait(*session);
    if (refusal(result))
        restore(*session, kept, playing);
    return result;
}

int ZEMP_RM_PauseStream(unsigned long ulSessionID)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    return setState(*session, GST_STATE_PAUSED);
}

int ZEMP_RM_SetPlayTime(unsigned long ulSessionID, unsigned int uiTime)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    const Kept kept = keep(*session);
    const bool playing = currentState(*session) == GST_STATE_PLAYING;
    const int result = seekTo(*session, uiTime);
    if (refusal(result))
        restore(*session, kept, playing);
    return result;
}

int ZEMP_RM_SetPassword(unsigned long ulSessionID, const char* pszPassword)
{
    if (!pszPassword)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    GstElement* source = sourceRef(*session);
    if (!source)
        return ZEMP_RM_ERR_SESSION;
    g_object_set(source, "user-pw", pszPassword, nullptr);
    gst_object_unref(source);
    return ZEMP_RM_OK;
}

namespace trgst {

std::uint32_t attachUdpSession(unsigned short localPort, PacketSink sink)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        for (auto& entry : module().sessions) {
            if (entry.second->bUdp && entry.second->usLocalPort == localPort && !entry.second->bAttached &&
                (!session || entry.first > session->uiId))
                session = entry.second;
        }
    }
    if (!session)
        return 0;
    std::lock_guard<std::mutex> lock(session->deliveryMutex);
    session->bAttached = true;
    for (const std::string& packet : session->queue)
        sink(reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
    session->queue.clear();
    session->sink = std::move(sink);
    return session->uiId;
}

int backchannelCodec(std::uint32_t id)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session)
        return 0;
    std::lock_guard<std::mutex> lock(session->mutex);
    return session->iBackchannel >= 0 ? session->iBackchannelCodec : 0;
}

bool pushBackchannel(std::uint32_t id, GstSample* sample)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session || session->bStopping)
        return false;
    int stream;
    {
        std::lock_guard<std::mutex> lock(session->mutex);
        stream = session->iBackchannel;
    }
    if (stream < 0)
        return false;
    // The voice pipeline's thread sends while a stop of the session may tear rtspsrc down.
    GstElement* source = sourceRef(*session);
    if (!source)
        return false;
    GstFlowReturn result = GST_FLOW_ERROR;
    // rtspsrc takes the reference it is given.
    g_signal_emit_by_name(source, "push-backchannel-sample", static_cast<guint>(stream), gst_sample_ref(sample),
                          &result);
    gst_object_unref(source);
    return result == GST_FLOW_OK;
}

bool setReorderLatency(std::uint32_t id, unsigned int milliseconds)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session || session->bStopping)
        return false;
    GstElement* manager;
    {
        std::lock_guard<std::mutex> lock(session->mutex);
        manager = session->bTornDown || !session->pManager ? nullptr : GST_ELEMENT(gst_object_ref(session->pManager));
    }
    if (!manager)
        return false;
    g_object_set(manager, "latency", milliseconds, nullptr);
    gst_object_unref(manager);
    RMLOG(2, "RTSP session %u: jitter buffer latency %u ms", id, milliseconds);
    return true;
}

void detachUdpSession(std::uint32_t id)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session)
        return;
    session->bDetached = true;
    if (t_uiDelivering != id) // otherwise this thread is inside the delivery, which checks the flag next time
        std::lock_guard<std::mutex> lock(session->deliveryMutex);
}

} // namespace trgst
