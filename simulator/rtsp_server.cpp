// The RTSP server of the simulator, over gst-rtsp-server, on a main loop of its own.
// Here: its mounts, the switches that a test sets and what it recorded; its hooks on each client's requests are in
// rtsp_server_hooks.cpp.

#include "simulator/rtsp_server.h"
#include "simulator/rtsp_server_impl.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
// These two headers lack the C linkage guards of the others.
extern "C" {
#include <gst/rtsp-server/rtsp-onvif-media-factory.h>
#include <gst/rtsp-server/rtsp-onvif-media.h>
#include <gst/rtsp-server/rtsp-onvif-server.h>
}

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <thread>

namespace sim {

namespace {

// The media of a server on an address of its own is sent from that address: sockets bound to the wildcard would
// send it from whichever address the route to the client picks (127.0.0.1 on loopback), which a client that takes
// media only from the server's host drops. The pool hands out unicast ports of that address (a time to live of 0),
// above the client's usual range.
void bindMediaTo(GstRTSPMediaFactory* factory, const std::string& address)
{
    // With no address, or a wildcard one, there is no single address to send from, so the factory
    // keeps its default sockets.
    if (address.empty() || address == "0.0.0.0" || address == "::")
        return;
    GstRTSPAddressPool* pool = gst_rtsp_address_pool_new();
    if (gst_rtsp_address_pool_add_range(pool, address.c_str(), address.c_str(), 40000, 59999, 0))
        gst_rtsp_media_factory_set_address_pool(factory, pool);
    // The factory took a reference of its own, so this gives back only the local one; when the
    // range was refused, it frees the pool.
    g_object_unref(pool);
}

} // namespace

RtspServer::RtspServer(const std::string& address) : m_impl(std::make_shared<Impl>())
{
    m_impl->self = m_impl;
    // A function's static is initialised once, so GStreamer starts with the first server and later
    // ones skip it.
    static const bool s_bStarted = gst_init_check(nullptr, nullptr, nullptr);
    (void)s_bStarted;
    m_impl->address = address;
    // The server's sources are attached to this private context, not the default one, so they are
    // dispatched by the thread started at the end of the constructor and the program needs no main
    // loop.
    m_impl->context = g_main_context_new();
    m_impl->loop = g_main_loop_new(m_impl->context, FALSE);
    m_impl->server = gst_rtsp_onvif_server_new(); // a plain server that also understands back channels
    gst_rtsp_server_set_address(m_impl->server, address.c_str());
    // Service "0" lets the system choose the port. The socket is bound by the attach below, so the
    // real number can be read only after that, and url() depends on it.
    gst_rtsp_server_set_service(m_impl->server, "0");
    g_signal_connect(m_impl->server, "client-connected", G_CALLBACK(onClientConnected), m_impl.get());
    gst_rtsp_server_attach(m_impl->server, m_impl->context);
    m_impl->port = gst_rtsp_server_get_bound_port(m_impl->server);
    m_impl->thread = std::thread([loop = m_impl->loop] { g_main_loop_run(loop); });
}

RtspServer::~RtspServer()
{
    // The holders go first: their key frame probes call functions that keyFrameCalls owns. Setting
    // a pipeline to NULL ends its streaming threads, and only then may those functions be
    // destroyed.
    for (GstElement* holder : m_impl->mountHolders) {
        gst_element_set_state(holder, GST_STATE_NULL);
        gst_object_unref(holder);
    }
    m_impl->mountHolders.clear();
    m_impl->keyFrameCalls.clear();
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Both flags change under the lock before the notify, so a thread woken on cvHung finds
        // the new values.
        m_impl->hung = false;
        m_impl->gone = true;
        m_impl->cvHung.notify_all();
        // Removing the probe lifts the block that hang() put on the pad, so its streaming thread
        // can run on and be stopped. The unref gives back the reference that hang() stored with
        // it.
        for (auto& [pad, probe] : m_impl->blocked) {
            gst_pad_remove_probe(pad, probe);
            gst_object_unref(pad);
        }
        m_impl->blocked.clear();
    }
    dropClients();
    // Quit from inside the loop: a loop that has not started running yet would miss a quit from here.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        m_impl->loop, nullptr);
    g_source_attach(quit, m_impl->context);
    g_source_unref(quit);
    // The loop's thread uses the server, the loop and the context, so they are released only after
    // it has ended.
    m_impl->thread.join();
    GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(m_impl->server);
    gst_rtsp_session_pool_cleanup(pool);
    g_object_unref(pool);
    if (m_impl->auth)
        g_object_unref(m_impl->auth);
    g_object_unref(m_impl->server);
    g_main_loop_unref(m_impl->loop);
    g_main_context_unref(m_impl->context);
    // The server's pooled threads wrote these under the lock; emptying them under it orders their destruction after
    // those writes.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->plays.clear();
    m_impl->describes.clear();
    m_impl->transports.clear();
    m_impl->authorizations.clear();
    m_impl->requirements.clear();
    m_impl->rtpInfos.clear();
    m_impl->recordings.clear();
    m_impl->clips.clear();
    m_impl->voice.clear();
}

// The factory is shared: clients of one path watch the same running pipeline instead of getting
// one each.
void RtspServer::mount(const std::string& path, const std::string& launch)
{
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, launch.c_str());
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    bindMediaTo(factory, m_impl->address);
    // Once the server checks credentials, a factory without a role for the client's token refuses
    // it. The role is added only when auth already exists, so requireCredentials() has to come
    // before the mount.
    if (m_impl->auth)
        gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                        GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_impl->server);
    // The mount points take over the factory's reference, so it is not released here; only the
    // mount points object, which the getter referenced, is.
    gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory);
    g_object_unref(mounts);
}

// The holder is an ordinary RTSP client inside this process that connects back to the path just
// mounted. Its pipeline depayloads and parses H.264, so `launch` must make that; the parser's
// output also shows where key frames start.
void RtspServer::mountRunning(const std::string& path, const std::string& launch, std::function<void()> onKeyFrame,
                              std::function<void()> onPlay)
{
    mount(path, launch);
    if (onPlay) {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->playCalls[path] = std::move(onPlay);
    }
    // A client of the server's own keeps the shared pipeline from being stopped between outside clients.
    const std::string line = "rtspsrc location=" + url(path) +
                             " protocols=tcp latency=0 ! rtph264depay ! h264parse ! fakesink name=sink sync=false";
    GError* error = nullptr;
    // The parser can report an error and still return a pipeline, so the error is freed and the
    // result tested separately. Without a pipeline the path stays mounted, but nothing holds it
    // running.
    GstElement* holder = gst_parse_launch(line.c_str(), &error);
    if (error)
        g_error_free(error);
    if (!holder)
        return;
    if (onKeyFrame) {
        // The probe keeps a bare pointer to the function. Each one has its own heap allocation, so
        // that pointer stays valid when a later mount makes the vector grow.
        m_impl->keyFrameCalls.push_back(std::make_unique<std::function<void()>>(std::move(onKeyFrame)));
        GstElement* sink = gst_bin_get_by_name(GST_BIN(holder), "sink");
        GstPad* pad = sink ? gst_element_get_static_pad(sink, "sink") : nullptr;
        if (pad)
            gst_pad_add_probe(
                pad, GST_PAD_PROBE_TYPE_BUFFER,
                [](GstPad*, GstPadProbeInfo* info, gpointer call) {
                    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                    // A buffer without the delta flag can be decoded by itself, which makes it a
                    // key frame. With a key frame interval of 25 at 25 frames a second the call
                    // comes about once a second, on the holder's streaming thread.
                    if (buffer && !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT))
                        (*static_cast<std::function<void()>*>(call))();
                    return GST_PAD_PROBE_OK;
                },
                m_impl->keyFrameCalls.back().get(), nullptr);
        if (pad)
            gst_object_unref(pad);
        if (sink)
            gst_object_unref(sink);
    }
    // Started only after the probe is in place, so the first key frame is reported too. The
    // destructor stops and releases the holder.
    gst_element_set_state(holder, GST_STATE_PLAYING);
    m_impl->mountHolders.push_back(holder);
}

namespace {

// Mu-law at 8000 samples a second is one byte a sample, so this is 480000 bytes, a minute of
// speech.
constexpr std::size_t kVoiceStoreLimit = 8000 * 60;

// Runs on the streaming thread of the client that speaks. The byte count goes on after the store
// is full, so voiceBytes() can exceed the length of voice().
GstFlowReturn onVoice(GstAppSink* sink, gpointer user)
{
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_FLUSHING;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    impl.voiceBytes += static_cast<long long>(gst_buffer_get_size(buffer));
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        std::lock_guard<std::mutex> lock(impl.mutex);
        // The size is tested before the append and a buffer is stored whole, so the text may end a
        // little past the limit.
        if (impl.voice.size() < kVoiceStoreLimit)
            impl.voice.append(reinterpret_cast<const char*>(map.data), map.size);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// Called for each media that the factory makes, before it is prepared, so the callback is in place
// when the first voice packet arrives. The sink is found by the name given in the back channel's
// launch line.
void onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer user)
{
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "voice");
    if (sink) {
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = onVoice;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, user, nullptr);
        gst_object_unref(sink);
    }
    gst_object_unref(bin);
}

} // namespace

void RtspServer::mountWithVoice(const std::string& path, const std::string& launch)
{
    GstRTSPMediaFactory* factory = gst_rtsp_onvif_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, launch.c_str());
    // The library feeds the client's packets to the element named depay_backchannel. async=false
    // keeps the sink from holding up the start of the media while it waits for voice that may
    // never come, and sync=false hands over the voice as it arrives.
    gst_rtsp_onvif_media_factory_set_backchannel_launch(
        GST_RTSP_ONVIF_MEDIA_FACTORY(factory),
        "( capsfilter caps=\"application/x-rtp,media=audio,payload=0,clock-rate=8000,encoding-name=PCMU\" "
        "name=depay_backchannel ! rtppcmudepay ! appsink name=voice sync=false async=false )");
    // Each client gets a media of its own, and so a back channel of its own, but all of them add
    // to the one store and count of this server.
    gst_rtsp_media_factory_set_shared(factory, FALSE);
    gst_rtsp_media_factory_set_media_gtype(factory, GST_TYPE_RTSP_ONVIF_MEDIA);
    bindMediaTo(factory, m_impl->address);
    if (m_impl->auth)
        gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                        GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    g_signal_connect(factory, "media-configure", G_CALLBACK(onMediaConfigure), m_impl.get());
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->voiceMounts.push_back(path);
    }
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_impl->server);
    gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory);
    g_object_unref(mounts);
}

long long RtspServer::voiceBytes() const
{
    return m_impl->voiceBytes;
}

std::string RtspServer::voice() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->voice;
}

namespace {

// What a file's media is made with: the file, and for a recording its times.
struct FileMedia {
    std::string file;
    bool recording = false;
    // Means something only when `recording` is true; a clip leaves it at its defaults.
    RtspServer::Impl::Recording times;
};

// Completes each new media of fileFactory(): the launch line names no file, so without this the
// filesrc has nothing to open. As a property, the path needs no quoting for the launch syntax. A
// recording's media also gets the probe that stamps its frames.
void onRecordingConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer user)
{
    const auto& made = *static_cast<const FileMedia*>(user);
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstElement* file = gst_bin_get_by_name(GST_BIN(bin), "file");
    if (file) {
        g_object_set(file, "location", made.file.c_str(), nullptr);
        gst_object_unref(file);
    }
    gst_object_unref(bin);
    if (made.recording)
        stampReplayTimes(media, made.times);
}

} // namespace

namespace {

// How long a file's media waits for its streams to start again after a seek before it answers anyway.
constexpr gint64 kRestartWaitUs = 2 * G_USEC_PER_SEC;

} // namespace

} // namespace sim

// A file's media: it answers a PLAY only once each stream that it sends has started again after the PLAY's seek.
// The server reads the answer's Scale and Speed from the segment that has reached each sender and aborts the
// process when a sender has none, which is the case from a flushing seek until the file's first data after it;
// the position, which the server asks for after the seek and before the rates, waits for that.
extern "C" {

// An ONVIF media, as the factory of a recording makes only those.
struct SimFileMedia {
    // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
    // parent, and the casts below rely on that.
    GstRTSPOnvifMedia parent;
    GPtrArray* streams; // every stream of the media, referenced: asking the media for them would take its lock
};

struct SimFileMediaClass {
    GstRTSPOnvifMediaClass parent_class;
};

// Generates sim_file_media_get_type(), which fileFactory() hands to its factories, and
// sim_file_media_parent_class, through which the overrides below call the inherited behaviour.
G_DEFINE_TYPE(SimFileMedia, sim_file_media, GST_TYPE_RTSP_ONVIF_MEDIA)

static void sim_file_media_init(SimFileMedia* media)
{
    media->streams = g_ptr_array_new_with_free_func(g_object_unref);
}

static void sim_file_media_finalize(GObject* object)
{
    // Freeing the array drops the reference that new_stream took on each stream. The parent's
    // finalize has to follow, or what the base classes hold would leak.
    g_ptr_array_unref(reinterpret_cast<SimFileMedia*>(object)->streams);
    G_OBJECT_CLASS(sim_file_media_parent_class)->finalize(object);
}

static void sim_file_media_new_stream(GstRTSPMedia* media, GstRTSPStream* stream)
{
    g_ptr_array_add(reinterpret_cast<SimFileMedia*>(media)->streams, g_object_ref(stream));
    // The parent's slot may be empty, hence the test; where it is filled, it must still run, as
    // this override replaces it.
    if (GST_RTSP_MEDIA_CLASS(sim_file_media_parent_class)->new_stream)
        GST_RTSP_MEDIA_CLASS(sim_file_media_parent_class)->new_stream(media, stream);
}

// Whether every stream that is set up to send has a segment at its sender.
static gboolean sim_file_media_senders_started(SimFileMedia* media)
{
    for (guint i = 0; i < media->streams->len; ++i) {
        auto* stream = static_cast<GstRTSPStream*>(g_ptr_array_index(media->streams, i));
        gdouble rate = 1, applied = 1;
        // Streams that the client did not set up, or that only receive, are passed over: no
        // segment will reach a sender there, and counting them would use up the whole wait. With
        // no stream left to check the answer is TRUE at once.
        if (gst_rtsp_stream_is_complete(stream) && gst_rtsp_stream_is_sender(stream) &&
            !gst_rtsp_stream_get_rates(stream, &rate, &applied))
            return FALSE;
    }
    return TRUE;
}

// Polls every 2 ms on the calling thread, for at most two seconds, then asks the parent whether or
// not the streams have started. The monotonic clock keeps the limit right when the system's time
// is changed. When the senders already have their segments there is no delay.
static gboolean sim_file_media_query_position(GstRTSPMedia* media, gint64* position)
{
    auto* own = reinterpret_cast<SimFileMedia*>(media);
    const gint64 end = g_get_monotonic_time() + sim::kRestartWaitUs;
    while (!sim_file_media_senders_started(own) && g_get_monotonic_time() < end)
        g_usleep(2000);
    return GST_RTSP_MEDIA_CLASS(sim_file_media_parent_class)->query_position(media, position);
}

static void sim_file_media_class_init(SimFileMediaClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = sim_file_media_finalize;
    GST_RTSP_MEDIA_CLASS(klass)->new_stream = sim_file_media_new_stream;
    GST_RTSP_MEDIA_CLASS(klass)->query_position = sim_file_media_query_position;
}

} // extern "C"

namespace sim {

namespace {

// A factory that plays `file` (an MP4 with H.264) to each client from a position of its own; a recording's (when
// `times` is given) says the time in the recording of each frame, and is one that the server's own check of a
// request's Require lets the replay feature tag through to (the hooks refuse it elsewhere).
GstRTSPMediaFactory* fileFactory(const std::string& file, bool auth, const RtspServer::Impl::Recording* times)
{
    // Only the ONVIF factory has the replay switch, so a clip gets the plain one; the media type
    // set below is the same for both.
    GstRTSPMediaFactory* factory = times ? gst_rtsp_onvif_media_factory_new() : gst_rtsp_media_factory_new();
    if (times)
        gst_rtsp_onvif_media_factory_set_replay_support(GST_RTSP_ONVIF_MEDIA_FACTORY(factory), TRUE);
    // The names matter: "file" is where onRecordingConfigure() puts the path, and "pay0" is the
    // payloader that the server sends from and stampReplayTimes() probes. config-interval=-1
    // repeats the parameter sets with each key frame, so a client can decode from wherever a seek
    // lands.
    gst_rtsp_media_factory_set_launch(
        factory, "( filesrc name=file ! qtdemux ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1 )");
    gst_rtsp_media_factory_set_shared(factory, FALSE);
    gst_rtsp_media_factory_set_media_gtype(factory, sim_file_media_get_type());
    if (auth)
        gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                        GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    // Holds copies, so the caller's `times` may be a local. The signal's closure owns it and
    // deletes it when the handler goes away with the factory.
    auto* made = new FileMedia{file, times != nullptr, times ? *times : RtspServer::Impl::Recording{}};
    g_signal_connect_data(
        factory, "media-configure", G_CALLBACK(onRecordingConfigure), made,
        [](gpointer data, GClosure*) { delete static_cast<FileMedia*>(data); }, GConnectFlags(0));
    return factory;
}

} // namespace

void RtspServer::mountRecording(const std::string& path, const std::string& file, long long begin)
{
    RtspServer::Impl::Recording times;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Takes the gap that recordingGap() last set, so that call has to come before this one. It
        // is not used up: later recordings get the same gap until it is changed. Only the begin is
        // this recording's own.
        times = m_impl->nextGap;
        times.begin = begin;
        m_impl->recordings[path] = times;
    }
    GstRTSPMediaFactory* factory = fileFactory(file, m_impl->auth != nullptr, &times);
    bindMediaTo(factory, m_impl->address);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_impl->server);
    gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory);
    g_object_unref(mounts);
}

void RtspServer::mountClip(const std::string& path, const std::string& file)
{
    // With no times, the media is neither stamped nor offered for replay.
    GstRTSPMediaFactory* factory = fileFactory(file, m_impl->auth != nullptr, nullptr);
    bindMediaTo(factory, m_impl->address);
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->clips.push_back(path);
    }
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_impl->server);
    gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory);
    g_object_unref(mounts);
}

// From the gap on, the recording's times jump while the file plays on. With a begin of 1000, a gap
// at 1010 and 30 seconds, file position 9 is told as 1009 and position 10 as 1040. Zero seconds
// means no gap.
void RtspServer::recordingGap(long long at, unsigned seconds)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->nextGap.gapAt = at;
    m_impl->nextGap.gapSeconds = seconds;
}

void RtspServer::serveClientsApart()
{
    GstRTSPThreadPool* pool = gst_rtsp_server_get_thread_pool(m_impl->server);
    // -1 sets no limit, so clients need not share a thread, and one that is kept waiting does not
    // stall the others. A client is given its thread when it connects, so call this before.
    gst_rtsp_thread_pool_set_max_threads(pool, -1);
    g_object_unref(pool);
}

void RtspServer::omitRtpInfo()
{
    m_impl->noRtpInfo = true;
}

void RtspServer::lingerAfterPause(int milliseconds)
{
    m_impl->lingerMs = milliseconds;
}

void RtspServer::holdPlayAfterPause(int milliseconds)
{
    m_impl->holdPlayMs = milliseconds;
}

int RtspServer::pausesAnswered() const
{
    return m_impl->pausesAnswered;
}

void RtspServer::playAtNormalSpeedOnly()
{
    m_impl->normalSpeedOnly = true;
}

// Returns a copy made under the lock, as do the other getters of recorded lists: the server's
// threads may append while a test reads.
std::vector<RtspServer::Play> RtspServer::plays() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->plays;
}

std::vector<std::string> RtspServer::rtpInfos() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->rtpInfos;
}

std::vector<std::string> RtspServer::describes() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->describes;
}

std::vector<std::string> RtspServer::authorizations() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->authorizations;
}

std::vector<RtspServer::Required> RtspServer::requirements() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requirements;
}

std::vector<std::string> RtspServer::transports() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->transports;
}

bool RtspServer::writeRecording(const std::string& file, int seconds)
{
    // 25 frames make a second, so 10 seconds are 250 buffers. A key frame at least every 25 frames
    // leaves a point to seek to in each second.
    const std::string launch =
        "videotestsrc num-buffers=" + std::to_string(seconds * 25) +
        " ! video/x-raw,format=I420,width=640,height=360,framerate=25/1 ! x264enc speed-preset=ultrafast "
        "key-int-max=25 ! h264parse ! mp4mux ! filesink name=file";
    // The function needs no server object, so it may be the first to use GStreamer; a repeated
    // init does nothing.
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
    if (error)
        g_error_free(error);
    if (!pipeline)
        return false;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(sink, "location", file.c_str(), nullptr);
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // The MP4's index is written at the end of the stream, so the file is complete only once that
    // message has come. An error, or no message within 60 seconds, gives false and may leave a
    // partial file behind.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

std::string RtspServer::picture()
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return {};
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "videotestsrc num-buffers=1 ! video/x-raw,width=640,height=360 ! jpegenc ! appsink name=out", &error);
    if (error)
        g_error_free(error);
    if (!pipeline)
        return {};
    std::string jpeg;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Waits at most 10 seconds for the single frame. Without one the text stays empty, the same
    // answer as for a failed start.
    if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND)) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            jpeg.assign(reinterpret_cast<const char*>(map.data), map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return jpeg;
}

void RtspServer::setDescribeCheck(std::function<bool(const std::string& address)> accepts)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->describeCheck = std::move(accepts);
}

void RtspServer::requireCredentials(const std::string& user, const std::string& password)
{
    // The first call creates the check and gives it to the server; later calls add further users
    // to it.
    if (!m_impl->auth) {
        m_impl->auth = gst_rtsp_auth_new();
        gst_rtsp_auth_set_supported_methods(m_impl->auth,
                                            static_cast<GstRTSPAuthMethod>(GST_RTSP_AUTH_BASIC | GST_RTSP_AUTH_DIGEST));
        gst_rtsp_server_set_auth(m_impl->server, m_impl->auth);
    }
    // The token ties the user to the role "viewer", which the mount methods allow to reach and
    // construct their media. The names must match, or a right password would still be refused.
    GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
    gchar* basic = gst_rtsp_auth_make_basic(user.c_str(), password.c_str());
    gst_rtsp_auth_add_basic(m_impl->auth, basic, token);
    g_free(basic);
    gst_rtsp_auth_add_digest(m_impl->auth, user.c_str(), password.c_str(), token);
    // Both add calls keep references of their own.
    gst_rtsp_token_unref(token);
}

void RtspServer::hang()
{
    // Held to the end, because the list of blocked pads is read and extended below and the
    // destructor empties it under the same lock.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->hung)
        return;
    m_impl->hung = true;
    // Every stream that a client has set up stops at its payloaders.
    std::vector<GstElement*> bins;
    GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(m_impl->server);
    // Without a filter function the call returns all sessions, each with a reference, which is why
    // the list is freed with an unref for each entry. The inner list of medias works the same way.
    GList* sessions = gst_rtsp_session_pool_filter(pool, nullptr, nullptr);
    for (GList* session = sessions; session; session = session->next) {
        GList* medias = gst_rtsp_session_filter(GST_RTSP_SESSION(session->data), nullptr, nullptr);
        for (GList* media = medias; media; media = media->next)
            bins.push_back(
                gst_rtsp_media_get_element(gst_rtsp_session_media_get_media(GST_RTSP_SESSION_MEDIA(media->data))));
        g_list_free_full(medias, g_object_unref);
    }
    g_list_free_full(sessions, g_object_unref);
    g_object_unref(pool);
    for (GstElement* bin : bins) {
        GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
            GstElement* element = GST_ELEMENT(g_value_get_object(&item));
            gchar* name = gst_element_get_name(element);
            // Payloaders are named pay0, pay1 and so on in the launch lines; other elements give a
            // null pad and are passed over.
            GstPad* pad = g_str_has_prefix(name, "pay") ? gst_element_get_static_pad(element, "src") : nullptr;
            // Clients of a shared mount have sessions that lead to the same media, so a pad can
            // turn up again. It gets one probe only, and the extra reference is dropped.
            const bool known = std::any_of(m_impl->blocked.begin(), m_impl->blocked.end(),
                                           [pad](const auto& entry) { return entry.first == pad; });
            if (pad && known)
                gst_object_unref(pad);
            else if (pad) {
                // A blocking probe that answers OK keeps the pad blocked, so packets stop while
                // the client's connection stays open. That lasts until the destructor removes the
                // probe.
                const gulong probe = gst_pad_add_probe(
                    pad, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM,
                    [](GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_OK; }, nullptr, nullptr);
                // The pad's reference passes to this list, so it is not released here.
                m_impl->blocked.emplace_back(pad, probe);
            }
            g_free(name);
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(it);
        gst_object_unref(bin);
    }
}

// The filter's answer makes the server close and forget each client it has now; it goes on
// listening, so they may connect again.
void RtspServer::dropClients()
{
    gst_rtsp_server_client_filter(
        m_impl->server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
}

int RtspServer::port() const
{
    return m_impl->port;
}

std::string RtspServer::url(const std::string& path) const
{
    return "rtsp://" + m_impl->address + ":" + std::to_string(m_impl->port) + path;
}

// A video name other than "h265" or "jpeg" gives H.264, and an unknown or empty audio name gives
// no sound. `gop` counts frames: 50 at 25 a second is a key frame every two seconds. It has no
// effect on JPEG, where each picture stands alone.
std::string RtspServer::launch(const std::string& video, const std::string& audio, int gop, const std::string& pattern)
{
    const std::string gopText = std::to_string(gop);
    // 4:2:0, as cameras send: the encoders would otherwise keep the test source's own format.
    std::string line = "( videotestsrc is-live=true pattern=" + pattern +
                       " ! video/x-raw,format=I420,width=640,height=360,framerate=25/1 ! ";
    if (video == "h265")
        line +=
            "x265enc tune=zerolatency speed-preset=ultrafast key-int-max=" + gopText + " ! rtph265pay name=pay0 pt=96";
    else if (video == "jpeg")
        line += "jpegenc ! rtpjpegpay name=pay0 pt=26";
    else
        line +=
            "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=" + gopText + " ! rtph264pay name=pay0 pt=96";
    // The server finds the streams by the names pay0 and pay1, so the sound must take the next
    // number after the video. Both G.711 codings need 8000 Hz mono and have fixed payload types, 0
    // and 8; AAC uses 97, from the dynamic range.
    if (audio == "pcmu")
        line += " audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! rtppcmupay name=pay1 pt=0";
    else if (audio == "pcma")
        line += " audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1 pt=8";
    else if (audio == "aac")
        line +=
            " audiotestsrc is-live=true ! audio/x-raw,rate=16000,channels=1 ! voaacenc ! rtpmp4gpay name=pay1 pt=97";
    else if (audio == "latm")
        line +=
            " audiotestsrc is-live=true ! audio/x-raw,rate=16000,channels=1 ! voaacenc ! rtpmp4apay name=pay1 pt=97";
    return line + " )";
}

std::string RtspServer::launchOnePayloadType(int gop)
{
    // Video and sound both use payload type 96, so a client must tell them apart by their stream,
    // not by the type. In launch() the two always differ.
    return "( videotestsrc is-live=true ! video/x-raw,format=I420,width=640,height=360,framerate=25/1 ! x264enc "
           "tune=zerolatency speed-preset=ultrafast key-int-max=" +
           std::to_string(gop) +
           " ! rtph264pay name=pay0 pt=96 audiotestsrc is-live=true ! audio/x-raw,rate=16000,channels=1 ! voaacenc ! "
           "rtpmp4gpay name=pay1 pt=96 )";
}

// The main stream has sound and one payload type for both streams, the sub stream is H.264 alone,
// and the clip plays from a file that must exist by the time a client asks for it.
void mountStandardStreams(RtspServer& server, const std::string& clipFile)
{
    server.mount("/MainStreamProfileToken", RtspServer::launchOnePayloadType());
    server.mount("/SubStreamProfileToken", RtspServer::launch("h264", ""));
    server.mountClip("/clip", clipFile);
}

} // namespace sim
