// Building and tearing down a session's pipeline: rtspsrc and its address, stream selection, pads, the RTSP
// connection's socket, the no-data watch and the UDP ports.

#include "platform/media/session.h"

#include "base/library_code.h"
#include "base/network_param.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <thread>

namespace trgst::rm {

namespace {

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
    track.bWithholding = session.bWithholding;
    track.iRangeSeen = session.iNewRanges;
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
    track.iStream = static_cast<int>(num);
    // With several formats offered, the first packet tells which one the server chose.
    track.bDescribed = gst_caps_get_size(caps) == 1;
    int payload = -1;
    gst_structure_get_int(structure, "payload", &payload);
    (media == "video" ? session->iVideoPayload : session->iAudioPayload) = payload;
    session->bOnePayload = session->iVideoPayload >= 0 && session->iVideoPayload == session->iAudioPayload;
    return TRUE;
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
        if (!session || session->bStopping || session->bLost)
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

void onNewManager(GstElement*, GstElement* manager, gpointer user)
{
    Session& session = *static_cast<Session*>(user);
    std::lock_guard<std::mutex> lock(session.mutex);
    gst_object_replace(reinterpret_cast<GstObject**>(&session.pManager), GST_OBJECT(manager));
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
            return linked || !session.bPlayAnswered;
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

} // namespace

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

void markStarted(Session& session, int result)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    if (session.iStartResult == -1) {
        session.iStartResult = result;
        session.cvStart.notify_all();
    }
}

// The start is complete once the server has answered PLAY: every track is set up by then, and its payload type,
// encoding and clock rate are those that the description gave. A track whose description left its format open,
// and every track of a session that waits for its packets, completes with its pad.
void startIfComplete(Session& session)
{
    bool complete;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        complete = session.bPlayAnswered;
        for (const Track& track : session.tracks)
            complete = complete && (track.bLinked || (track.bDescribed && !session.bAwaitPackets));
    }
    if (complete)
        markStarted(session, ZEMP_RM_OK);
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

// The session's rtspsrc with a reference of the caller's, or null once the session is torn down.
GstElement* sourceRef(Session& session)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    return session.bTornDown || !session.pSource ? nullptr : GST_ELEMENT(gst_object_ref(session.pSource));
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

} // namespace trgst::rm

namespace trgst {

using namespace rm;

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

} // namespace trgst
