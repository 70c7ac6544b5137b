// The player's set-up, its ports, the callback registrations, statistics and what it does not do.

#include "platform/player/port.h"

#include "platform/common/gst_log.h"
#include "platform/media/rm_attach.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace trplayer {

namespace {

// The limit to begin with; TRPlayer_SetMaxDecChlNum can set another, from 1 to 1024.
constexpr int kMaxPorts = 128;
// For the streaming threads of stopped streams to end at the clean-up; one that never stops is given up.
constexpr std::chrono::milliseconds kThreadsLimit{5000};

// What all ports share, guarded by its mutex. The last port number is not reset by a clean-up, so
// a number kept from before it does not soon name a new port.
struct Registry {
    std::mutex mutex;
    bool bReady = false;
    int iMax = kMaxPorts;
    unsigned int uiLastPort = 0;
    PLAYER_LOG_CALLBACK pfnLog = nullptr;
    PLAYER_RUN_MSG_CALLBACK pfnRunMsg = nullptr;
    std::unordered_map<unsigned int, std::shared_ptr<Port>> ports;
};

Registry& registry()
{
    // Allocated and not deleted, so that the worker and the streaming threads can still use it
    // while the process destroys its static objects.
    static Registry* s_pRegistry = new Registry;
    return *s_pRegistry;
}

// Each thread has its own, so a host must ask on the thread whose call failed. A call that
// succeeds leaves the former code in place.
thread_local unsigned int t_uiLastError = TRPLAYER_OK;
// 0 can mean "none" because TRPlayer_AllocPort gives out no port 0.
thread_local unsigned int t_uiInCallbackOf = 0; // the port whose callback this thread is running

// Until when a port that is freed waits for its running callbacks, in steady-clock nanoseconds; 0 while it waits
// for them to return, however long.
std::atomic<std::int64_t> s_llCallbackWaitsEnd{0};

std::chrono::steady_clock::time_point callbackWaitsEnd()
{
    // Read once, so that the test and the conversion use the same value even if another thread
    // sets a new limit in between.
    const std::int64_t end = s_llCallbackWaitsEnd;
    return end == 0 ? std::chrono::steady_clock::time_point::max()
                    : std::chrono::steady_clock::time_point(std::chrono::nanoseconds(end));
}

} // namespace

// Returns 0, the failure result of the interface, so that a call can end with "return fail(code)".
int fail(unsigned int code)
{
    t_uiLastError = code;
    return 0;
}

void logLine(unsigned int level, int line, const char* format, ...)
{
    PLAYER_LOG_CALLBACK log;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        // Copied under the lock and called without it, so that the host's callback may call the
        // player again. A call already under way can thus still reach a callback that has just
        // been replaced.
        log = registry().pfnLog;
    }
    if (!log)
        return;
    // A longer message is cut to 511 characters.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log(level, 0, 0, __FILE__, static_cast<unsigned int>(line), text);
}

void runMessage(unsigned int port, int error)
{
    // Errors come up on streaming threads, where a host that closed the port in its callback would
    // make the thread wait for itself. The worker delivers them instead.
    trgst::post([port, error] {
        PLAYER_RUN_MSG_CALLBACK callback;
        {
            std::lock_guard<std::mutex> lock(registry().mutex);
            // The port may have been freed between the post and now; the host then hears no more
            // of it.
            if (!registry().ports.count(port))
                return;
            callback = registry().pfnRunMsg;
        }
        const tagPlayerRunMsg message{static_cast<std::int32_t>(port), error};
        // Called after the lock is released, so the host may use the player here, even to set
        // another callback.
        if (callback)
            callback(0, &message);
    });
}

namespace {

// Runs at once on the thread that posts the message, so it has to be brief and must not stop the
// pipeline itself.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer user)
{
    trgst::takeStreamThread(message);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        // No address but the two numbers that watchBus() packed: port 3 with error 12 came in as 3
        // * 65536 + 12 = 196620, and 196620 >> 16 gives 3, the low 16 bits 12.
        const auto value = reinterpret_cast<std::uintptr_t>(user);
        const auto port = static_cast<unsigned int>(value >> 16);
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        PLOG(4, "Port %u: %s (%s)", port, error->message, debug ? debug : "");
        g_error_free(error);
        g_free(debug);
        runMessage(port, static_cast<int>(value & 0xffff));
    }
    // A dropped message is the handler's to release: the bus keeps none, and each holds its sender.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

} // namespace

void watchBus(GstElement* pipeline, unsigned int port, int error)
{
    GstBus* bus = gst_element_get_bus(pipeline);
    // Packed into the pointer so that there is nothing to allocate or free. The error must fit in
    // 16 bits, and the port in what a pointer has left above them.
    const std::uintptr_t value = (static_cast<std::uintptr_t>(port) << 16) | static_cast<std::uintptr_t>(error);
    // Set before the queue is emptied: the other way round, a message posted between the two steps
    // would stay in the queue unseen.
    gst_bus_set_sync_handler(bus, onBusMessage, reinterpret_cast<gpointer>(value), nullptr);
    // What the start posted is still queued; from here on nothing is.
    while (GstMessage* message = gst_bus_pop(bus))
        onBusMessage(bus, message, reinterpret_cast<gpointer>(value));
    gst_object_unref(bus);
}

// Called from rate() as well, which is const but still has to let old entries go when nothing new
// comes in. There is no lock inside; TRPlayer_GetBitRate calls under the port's.
void RateWindow::trim(Clock::time_point now) const
{
    auto& entries = const_cast<RateWindow*>(this)->m_entries;
    auto& total = const_cast<RateWindow*>(this)->m_ullTotal;
    while (!entries.empty() && now - entries.front().first > std::chrono::seconds(2)) {
        // The total always equals the sum of the entries kept, so each one leaves both together.
        total -= entries.front().second;
        entries.pop_front();
    }
}

void RateWindow::add(std::uint64_t amount)
{
    const Clock::time_point now = Clock::now();
    trim(now);
    m_entries.emplace_back(now, amount);
    m_ullTotal += amount;
}

double RateWindow::rate() const
{
    trim(Clock::now());
    // One entry has no span to divide by.
    if (m_entries.size() < 2)
        return 0;
    // Over at least a second of entries: the first opens the span, what it counted came before it.
    const double span = std::chrono::duration<double>(m_entries.back().first - m_entries.front().first).count();
    // Three entries of 1000 at 0, 0.5 and 1 s give (3000 - 1000) / 1 = 2000 per second; counting
    // the first as well would give 3000. A span under one second gives 0.
    return span >= 1 ? (m_ullTotal - m_entries.front().second) / span : 0;
}

// closePort() and dropLater() hold the port until their pipelines are down, so it is not destroyed
// under their streaming threads. The port owns one reference for each buffer in gop and one for
// the last picture.
Port::~Port()
{
    for (GstBuffer* buffer : gop)
        gst_buffer_unref(buffer);
    if (pLastPicture)
        gst_sample_unref(pLastPicture);
    for (Track* track : {video.get(), audio.get()})
        if (track)
            releaseTrack(*track);
    // Tracks that TRPlayer_SetPayloadType set aside when the format changed.
    for (auto& track : retired)
        releaseTrack(*track);
}

// The returned pointer keeps the port alive for the length of the call, even if another thread
// frees it meanwhile. On null the last error is set, and callers simply return 0.
std::shared_ptr<Port> findPort(unsigned int id)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().ports.find(id);
    if (it == registry().ports.end()) {
        // Before the set-up and after the clean-up the player itself is missing, not just the
        // port.
        fail(registry().bReady ? TRPLAYER_ERR_PORT : TRPLAYER_ERR_NOT_INIT);
        return nullptr;
    }
    return it->second;
}

// Goes before each callback of the port, and leave() after it, but only when this returned true.
bool enter(Port& port)
{
    std::lock_guard<std::mutex> lock(port.mutex);
    // Tested under the lock that closePort() holds to set the flag: a callback is either refused
    // here or counted, and then waited for.
    if (port.bClosing)
        return false;
    ++port.iRunning;
    t_uiInCallbackOf = port.uiId;
    return true;
}

bool inCallback()
{
    return t_uiInCallbackOf != 0;
}

void leave(Port& port)
{
    // Cleared, not put back to a former value, so the pairs of enter() and leave() must not be
    // nested on one thread.
    t_uiInCallbackOf = 0;
    std::lock_guard<std::mutex> lock(port.mutex);
    if (--port.iRunning == 0)
        port.cvIdle.notify_all();
}

// To be called without the port's lock: a pipeline that goes down waits for its streaming threads,
// and these may be waiting for the lock in enter() or leave().
void dropAll(std::deque<GstElement*>& drop)
{
    for (GstElement* pipeline : drop)
        trgst::dropPipeline(pipeline);
    drop.clear();
}

void dropLater(Port& port, std::deque<GstElement*>& drop)
{
    // The worker gets its own copy of the list and a hold on the port, which keeps the port alive
    // until the pipelines are down. The caller's list is emptied next, so that none is dropped
    // twice.
    trgst::post([portAlive = port.shared_from_this(), drop]() mutable { dropAll(drop); });
    drop.clear();
}

namespace {

// Closes what the port has open; from a callback of the port itself the pipelines go down on the worker.
void closePort(const std::shared_ptr<Port>& port)
{
    const auto deadline = callbackWaitsEnd();
    std::deque<GstElement*> drop;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<FilePlayer> file;
    {
        std::unique_lock<std::mutex> lock(port->mutex);
        // Set before the wait, so that no new callback can start and the count can only fall.
        port->bClosing = true;
        // When the host closes the port from its own callback, that callback is in the count;
        // waiting for 0 would mean waiting for itself.
        const int own = t_uiInCallbackOf == port->uiId ? 1 : 0;
        // A build in flight is waited for, and finds the port closing: it drops what it made.
        const auto idle = [&] { return port->iRunning <= own && port->iBuilding == 0; };
        // No limit was set: the plain wait does without a time point at the very end of the
        // clock's range.
        if (deadline == std::chrono::steady_clock::time_point::max())
            port->cvIdle.wait(lock, idle);
        else if (!port->cvIdle.wait_until(lock, deadline, idle))
            PLOG(2, "Port %u: closed beside a callback that has not returned", port->uiId);
        port->callbacks.stop();
        // What has to be stopped is gathered under the lock and stopped after it, here and in the
        // two moves below.
        closeStream(*port, drop);
        recorder = std::move(port->recorder);
        file = std::move(port->file);
    }
    // Detached without the lock, as the session's handler may be bringing a packet to this port
    // just now.
    if (port->uiUdpSession)
        trgst::detachUdpSession(port->uiUdpSession);
    // The port outlives its pipelines, whose threads point into it (drops posted earlier hold it too).
    auto finish = [port, drop, recorder, file = std::move(file)]() mutable {
        if (recorder)
            recorder->stop();
        file.reset();
        dropAll(drop);
    };
    // A callback can run on a streaming thread of the very pipeline that has to stop, and that
    // thread cannot wait for its own end. The worker does it after the callback has returned.
    if (t_uiInCallbackOf == port->uiId)
        trgst::post(std::move(finish));
    else
        finish();
}

template <typename F>
int setCallback(unsigned int id, Callback<F> Port::*member, F pfn, int flag, void* user, bool Port::*waitKey = nullptr)
{
    // Serves all the callback registrations: the member pointers say which callback to set and,
    // where there is one, which flag makes it wait for a key frame.
    std::shared_ptr<Port> port = findPort(id);
    if (!port)
        return 0;
    std::deque<GstElement*> drop;
    std::vector<Build> builds;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        Callback<F>& callback = (*port).*member;
        // Only going from none to one waits; exchanging one callback for another goes on with the
        // next frame.
        if (waitKey && pfn && !callback.pfn)
            (*port).*waitKey = true; // a new callback starts at a key frame
        // Function, user pointer and flag change under one lock, so that nobody holding it meets a
        // new function with the old user pointer.
        callback.pfn = pfn;
        callback.pUser = pfn ? user : nullptr;
        callback.iFlag = flag;
        // A callback that comes or goes can change what has to be decoded. This is settled under
        // the lock, while the slow parts, dropping and building pipelines, follow without it.
        updateDecoding(*port, drop, builds);
    }
    dropAll(drop);
    buildDecoding(*port, std::move(builds));
    return 1;
}

} // namespace

} // namespace trplayer

using namespace trplayer;

unsigned int TRPlayer_GetLastError()
{
    return t_uiLastError;
}

int TRPlayer_SetMaxDecChlNum(int iMax)
{
    if (iMax < 1 || iMax > 1024)
        return fail(TRPLAYER_ERR_PARAM);
    std::lock_guard<std::mutex> lock(registry().mutex);
    // A limit below the number of open ports closes none of them; TRPlayer_AllocPort refuses new
    // ones until enough are freed.
    registry().iMax = iMax;
    return 1;
}

int TRPlayer_SetWriteLogCB(PLAYER_LOG_CALLBACK pfnLog)
{
    // Works before TRPlayer_Init and lasts beyond TRPlayer_Cleanup, which leaves the callbacks in
    // place. Null turns the log off.
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().pfnLog = pfnLog;
    return 1;
}

int TRPlayer_SetPlayerRunMsgCB(PLAYER_RUN_MSG_CALLBACK pfnRunMsg)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().pfnRunMsg = pfnRunMsg;
    return 1;
}

int TRPlayer_Init()
{
    if (!trgst::ensureStarted())
        return fail(TRPLAYER_ERR_NOT_INIT);
    std::lock_guard<std::mutex> lock(registry().mutex);
    // A repeated set-up takes no second hold on the worker, because the clean-up releases just
    // one.
    if (!registry().bReady)
        trgst::holdWorker();
    registry().bReady = true;
    return 1;
}

int TRPlayer_Cleanup()
{
    std::unordered_map<unsigned int, std::shared_ptr<Port>> open;
    bool ready;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        // Takes all ports out at once, so that no later call finds them. They are closed without
        // the registry's lock, since closing waits for callbacks, and these may call the player
        // and need that lock.
        open.swap(registry().ports);
        ready = registry().bReady;
        registry().bReady = false;
    }
    for (auto& entry : open)
        closePort(entry.second);
    // After the ports, each of which has by now stopped its own callbacks. The waits in both
    // places end at the same moment.
    stopDeliveries(callbackWaitsEnd());
    // Lets the worker finish the stops posted by the ports, so that the threads joined next are
    // really ending.
    trgst::drain();
    // On the worker the stops that it has queued are still to come, so there is nothing to wait for.
    if (!trgst::onWorker())
        trgst::joinStreamThreads(kThreadsLimit);
    // Only for a set-up that took a hold: a clean-up without one, or a second one, releases
    // nothing.
    if (ready)
        trgst::releaseWorker();
    // The player comes down last of the layer's libraries: its messages are the host's business again.
    trgst::unrouteLog();
    // A limit on the waits holds for one clean-up; after it the waits are unlimited again.
    s_llCallbackWaitsEnd = 0;
    return 1;
}

int TRPlayer_LimitCallbackWaits(unsigned int uiMs)
{
    // One moment for all waits, counted from this call, not a time for each port: with 3000 ms, a
    // first port that takes 2000 leaves 1000 for the rest. 0 gives a moment already past, so
    // running callbacks are not waited for.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(uiMs);
    s_llCallbackWaitsEnd = std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
    return 1;
}

int TRPlayer_AllocPort(unsigned int* puiPort)
{
    if (!puiPort)
        return fail(TRPLAYER_ERR_PARAM);
    std::lock_guard<std::mutex> lock(registry().mutex);
    if (!registry().bReady)
        return fail(TRPLAYER_ERR_NOT_INIT);
    // Ports count against the limit from here until they are freed, whether or not anything is
    // open on them.
    if (static_cast<int>(registry().ports.size()) >= registry().iMax)
        return fail(TRPLAYER_ERR_NO_PORT);
    // Numbers count upwards, so that a freed one is not given out again at once and a late call
    // with it fails. When the counter wraps, 0 is passed over, as it marks a thread that is in no
    // callback.
    unsigned int id = ++registry().uiLastPort;
    if (id == 0)
        id = ++registry().uiLastPort;
    registry().ports.emplace(id, std::make_shared<Port>(id));
    *puiPort = id;
    return 1;
}

int TRPlayer_FreePort(unsigned int uiPort)
{
    std::shared_ptr<Port> port;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto it = registry().ports.find(uiPort);
        if (it == registry().ports.end())
            return fail(TRPLAYER_ERR_PORT);
        port = it->second;
        // Out of the registry before it is closed: a second free of the same number fails, and no
        // new call can reach a port on its way down.
        registry().ports.erase(it);
    }
    closePort(port);
    return 1;
}

int TRPlayer_SetPacketBuffer(unsigned int uiPort, int iPackets, int)
{
    if (iPackets < 1 || iPackets > 100000)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    // Counted in packets, not bytes. The call's last argument is not used.
    port->packetLimit = static_cast<std::size_t>(iPackets);
    return 1;
}

int TRPlayer_OpenNetStream(unsigned int uiPort, const char*, unsigned short usLocalPort, const char*, unsigned short,
                           int)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (port->source != Port::Source::None)
            return fail(TRPLAYER_ERR_STATE);
        // Taken before the session is attached, so that a second open at the same time is refused
        // instead of attaching another one.
        port->source = Port::Source::Net;
    }
    // A weak pointer, so that the session does not keep the port alive; a packet that arrives
    // after the port is gone is passed over.
    std::weak_ptr<Port> weak = port;
    const std::uint32_t session = trgst::attachUdpSession(usLocalPort, [weak](const std::uint8_t* data, std::size_t n) {
        if (std::shared_ptr<Port> target = weak.lock())
            inputPacket(*target, data, n);
    });
    std::lock_guard<std::mutex> lock(port->mutex);
    if (!session) {
        // No session at this local port: the port is given back and can be opened again.
        port->source = Port::Source::None;
        return fail(TRPLAYER_ERR_NO_SESSION);
    }
    port->uiUdpSession = session;
    return 1;
}

int TRPlayer_CloseNetStream(unsigned int uiPort)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::uint32_t session;
    std::deque<GstElement*> drop;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (port->source != Port::Source::Net)
            return fail(TRPLAYER_ERR_STATE);
        session = port->uiUdpSession;
        // Cleared under the lock, so that TRPlayer_SetPictureFluency and closePort() no longer use
        // a session that is about to go.
        port->uiUdpSession = 0;
    }
    // Before the stream is closed, so that the packets stop first, and without the lock, as the
    // handler may be at work on this port.
    trgst::detachUdpSession(session);
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        closeStream(*port, drop);
    }
    dropAll(drop);
    return 1;
}

int TRPlayer_OpenInputStream(unsigned int uiPort, int, int, int)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    if (port->source != Port::Source::None)
        return fail(TRPLAYER_ERR_STATE);
    // From here on TRPlayer_InputMediaData takes the host's bytes. The three other arguments are
    // not used.
    port->source = Port::Source::Input;
    return 1;
}

int TRPlayer_CloseInputStream(unsigned int uiPort)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::deque<GstElement*> drop;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (port->source != Port::Source::Input)
            return fail(TRPLAYER_ERR_STATE);
        // Collects the pipelines under the lock; they are dropped below, after it is released.
        closeStream(*port, drop);
    }
    dropAll(drop);
    return 1;
}

int TRPlayer_InputMediaData(unsigned int uiPort, const void* pData, int iLength)
{
    if (!pData || iLength <= 0)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    const auto* data = static_cast<const std::uint8_t*>(pData);
    const auto length = static_cast<std::size_t>(iLength);
    bool flv;
    {
        // The source and the kind of input are settled under the lock, but the data is handed on
        // without it.
        std::lock_guard<std::mutex> lock(port->mutex);
        if (port->source != Port::Source::Input)
            return fail(TRPLAYER_ERR_STATE);
        // The RTMP library's bytes start with the FLV header; no payload type is ever set for them.
        if (!port->bFlv && !port->bPayloadSet && port->pending.empty() && length >= 3 &&
            std::memcmp(data, "FLV", 3) == 0)
            port->bFlv = true;
        // Once seen as FLV the stream stays so: the header comes just once, and the pieces after
        // it could not be told by their first bytes.
        flv = port->bFlv;
    }
    if (flv) {
        inputFlv(*port, data, length);
        return 1;
    }
    // RTP version 2, or a side record of the media module (first byte 0).
    if ((data[0] >> 6) != 2 && data[0] != 0)
        return fail(TRPLAYER_ERR_FORMAT);
    // The top two bits of the first byte are the RTP version: 0x80 >> 6 is 2 and passes, while
    // 0x47 >> 6 is 1 and was refused above.
    inputPacket(*port, data, length);
    return 1;
}

int TRPlayer_SetPayloadType(unsigned int uiPort, int iCount, const tagPlayerPayloadType* pstEntries)
{
    // At most one entry for video and one for sound. A count of 0 needs no array and still marks
    // the payload types as set.
    if (iCount < 0 || iCount > 2 || (iCount > 0 && !pstEntries))
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::deque<GstElement*> drop;
    std::vector<Build> builds;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (port->source != Port::Source::Input && port->source != Port::Source::Net)
            return fail(TRPLAYER_ERR_STATE);
        for (int i = 0; i < iCount; ++i) {
            const tagPlayerPayloadType& entry = pstEntries[i];
            const bool video = entry.iMediaKind == TRPLAYER_MEDIA_VIDEO;
            // A test by range, so it leans on the order of the codec constants: one added between
            // the first and the last is accepted without a change here.
            const bool known = video ? entry.iCodec >= TRPLAYER_VIDEO_H264 && entry.iCodec <= TRPLAYER_VIDEO_H265
                                     : entry.iMediaKind == TRPLAYER_MEDIA_AUDIO && entry.iCodec >= 0 &&
                                           entry.iCodec <= TRPLAYER_AUDIO_AAC;
            // An RTP payload type has seven bits, so 127 is the highest.
            if (!known || entry.byPayloadType > 127)
                return fail(TRPLAYER_ERR_FORMAT);
            std::unique_ptr<Track>& slot = video ? port->video : port->audio;
            // A track that is not built yet just takes the new values below. The same type and
            // codec given again leave a running parser alone.
            if (slot && slot->built() && (slot->iPayloadType != entry.byPayloadType || slot->iCodec != entry.iCodec)) {
                // The stream changed its format: the old parser goes, a new one starts from the next packets.
                if (slot->pPipeline)
                    drop.push_back(slot->pPipeline);
                // The list to drop now has the pipeline; the track kept in retired must not point
                // to it any more.
                slot->pPipeline = nullptr;
                port->retired.push_back(std::move(slot));
                if (video) // the frames kept for a decoder or a snapshot are of the old format
                    dropFramesSinceKey(*port);
            }
            // Empty for a kind not seen before, and also when the old track was just moved to
            // retired.
            if (!slot) {
                slot = std::make_unique<Track>();
                slot->pPort = port.get();
                slot->bVideo = video;
            }
            slot->iPayloadType = entry.byPayloadType;
            slot->iCodec = entry.iCodec;
            slot->iClockRate = entry.iValue;
        }
        port->bPayloadSet = true;
        applyPayloads(*port);
        updateDecoding(*port, drop, builds);
    }
    dropAll(drop);
    buildDecoding(*port, std::move(builds)); // a decoder or sound already wanted is made now, before the first frame
    // Last, so that the packets held back until their types were known find the parsers and
    // decoders in place.
    drainPending(*port);
    return 1;
}

int TRPlayer_SetAudioInfo(unsigned int uiPort, const tagPlayerAudioInfo* pstInfo)
{
    if (!pstInfo)
        return fail(TRPLAYER_ERR_PARAM);
    // The audio track's caps come with the stream; the record only has to be readable.
    return findPort(uiPort) ? 1 : 0;
}

int TRPlayer_SetPictureFluency(unsigned int uiPort, int iFluency)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::uint32_t session;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        port->iFluency = iFluency;
        // The value is kept in the port in any case; an attached session is told at once, outside
        // the lock. With no session the number is 0 and there is nothing to tell.
        session = port->uiUdpSession;
    }
    if (session)
        trgst::setReorderLatency(session, fluencyLatency(iFluency));
    return 1;
}

int TRPlayer_AbleGpuDecode(int iEnable)
{
    return iEnable ? fail(TRPLAYER_ERR_UNSUPPORTED) : 1;
}

int TRPlayer_SetSourceMediaDataCB(unsigned int uiPort, PLAYER_SOURCE_DATA_CALLBACK pfn, int iFlag, void* pUser)
{
    if (setCallback(uiPort, &Port::sourceCb, pfn, iFlag, pUser, &Port::bSourceWaitKey) != 1)
        return 0;
    // Looked up again, because the port may have been freed since the callback was set.
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!pfn && port) {
        // No callback is wanted: the stream's start need not be kept for one.
        std::lock_guard<std::mutex> lock(port->mutex);
        // Swapping with an empty queue gives its memory back, which clear() need not do.
        std::deque<std::string>().swap(port->rawHead);
        port->rawHeadBytes = 0;
        port->bRawBegun = true;
    }
    return 1;
}

int TRPlayer_SetParseVideoDataCB(unsigned int uiPort, PLAYER_PARSE_VIDEO_CALLBACK pfn, int iFlag, void* pUser)
{
    return setCallback(uiPort, &Port::parseVideoCb, pfn, iFlag, pUser, &Port::bParseWaitKey);
}

int TRPlayer_SetDecodeVideoMediaDataCB(unsigned int uiPort, PLAYER_DECODE_VIDEO_CALLBACK pfn, int iFlag, void* pUser)
{
    // No key frame flag is passed: a decoded picture is complete in itself, so the callback can
    // start with any of them.
    return setCallback(uiPort, &Port::decodeVideoCb, pfn, iFlag, pUser);
}

int TRPlayer_SetParseAudioDataCB(unsigned int uiPort, PLAYER_PARSE_AUDIO_CALLBACK pfn, int iFlag, void* pUser)
{
    return setCallback(uiPort, &Port::parseAudioCb, pfn, iFlag, pUser);
}

int TRPlayer_SetDecodeAudioMediaDataCB(unsigned int uiPort, PLAYER_WAVE_CALLBACK pfn, int iFlag, void* pUser)
{
    return setCallback(uiPort, &Port::decodeAudioCb, pfn, iFlag, pUser);
}

int TRPlayer_SetParseVoiceDataCB(unsigned int uiPort, PLAYER_WAVE_CALLBACK pfn, int iFlag, void* pUser)
{
    return setCallback(uiPort, &Port::voiceCb, pfn, iFlag, pUser);
}

int TRPlayer_SetDrawMediaDataCB(unsigned int uiPort, PLAYER_DRAW_CALLBACK pfn, void* pUser)
{
    return setCallback(uiPort, &Port::drawCb, pfn, 0, pUser);
}

int TRPlayer_SnatchOnce(unsigned int uiPort, const char* pszPath, int iMode, void*)
{
    if (!pszPath || !*pszPath || (iMode != 0 && iMode != 1))
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    const unsigned int error = snapshot(*port, pszPath, iMode);
    return error == TRPLAYER_OK ? 1 : fail(error);
}

int TRPlayer_GetBitRate(unsigned int uiPort, int* piBitRate)
{
    if (!piBitRate)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    // A file gives its average over the whole length, a stream the bytes of the last two seconds
    // or so times 8: 250,000 bytes per second are 2,000,000 bits.
    std::lock_guard<std::mutex> lock(port->mutex);
    *piBitRate = port->file ? port->file->video().iBitRate : static_cast<int>(port->bytes.rate() * 8);
    return 1;
}

int TRPlayer_GetFrameRate(unsigned int uiPort, int* piFrameRate)
{
    if (!piFrameRate)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    if (port->file) {
        *piFrameRate = port->file->video().iFrameRate;
        return 1;
    }
    // Over the frames that came in the last two seconds: a stream that stopped (paused, or its server gone) has none.
    auto& stamps = port->frameStamps;
    const auto now = std::chrono::steady_clock::now();
    // Old stamps are dropped on reading as well, because a stream that has stopped brings no new
    // frame to push them out. The age goes by the arrival time, the rate below by the stream's own
    // time.
    while (!stamps.empty() && now - stamps.front().second > std::chrono::seconds(2))
        stamps.pop_front();
    // Between n frames lie n - 1 intervals: 51 frames that span 2 s give 50 / 2 = 25 frames per
    // second. A single stamp has no span and gives 0.
    const GstClockTime span = stamps.size() > 1 ? stamps.back().first - stamps.front().first : 0;
    // Over at least a second of stream, so that the first frames give no wild figure.
    *piFrameRate =
        span >= GST_SECOND ? static_cast<int>((stamps.size() - 1) * static_cast<double>(GST_SECOND) / span + 0.5) : 0;
    return 1;
}

int TRPlayer_GetPictureSize(unsigned int uiPort, int* piWidth, int* piHeight)
{
    if (!piWidth || !piHeight)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    const int width = port->file ? port->file->video().iWidth : port->iWidth;
    const int height = port->file ? port->file->video().iHeight : port->iHeight;
    // Nothing has told a size yet; the host's variables are then left untouched.
    if (width <= 0)
        return fail(TRPLAYER_ERR_NO_FRAME);
    *piWidth = width;
    *piHeight = height;
    return 1;
}

int TRPlayer_GetLostPacketRate(unsigned int uiPort, unsigned long* pulReceived, unsigned long* pulLost)
{
    if (!pulReceived || !pulLost)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    // The lost figure joins what was missing from the stream with what the callback queue dropped,
    // so a slow host callback raises it too.
    std::lock_guard<std::mutex> lock(port->mutex);
    *pulReceived = port->ullReceived;
    *pulLost = port->ullLost + port->callbacks.dropped();
    return 1;
}

int TRPlayer_ResetLostPacketRate(unsigned int uiPort)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    port->ullReceived = 0;
    port->ullLost = 0;
    // The queue's own count goes as well, since it is part of the lost figure.
    port->callbacks.resetDropped();
    return 1;
}

int TRPlayer_GetEncodeType(unsigned int uiPort, int* piEncodeType)
{
    if (!piEncodeType)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    if (port->file) {
        // A file whose video the player has no code for (or that has none) has no encode type to give.
        if (port->file->video().iCodec < 0)
            return fail(TRPLAYER_ERR_FORMAT);
        *piEncodeType = port->file->video().iCodec;
        return 1;
    }
    // A stream's codec is known once its track exists with a codec set, which can be well before
    // the first picture.
    if (!port->video || port->video->iCodec < 0)
        return fail(TRPLAYER_ERR_STATE);
    *piEncodeType = port->video->iCodec;
    return 1;
}

int TRPlayer_GetTotalVirtualSize(unsigned int* puiCount, tagPlayerMemInfo* pstEntries)
{
    // The count comes in as the room in the host's array and goes out as the number of entries
    // filled, which is one.
    if (!puiCount || !pstEntries || *puiCount < 1)
        return fail(TRPLAYER_ERR_PARAM);
    std::size_t packets = 0, frames = 0, pictures = 0;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        for (auto& entry : registry().ports) {
            // Each port is locked just while it is read, so the sums are not a picture of one
            // single moment.
            std::lock_guard<std::mutex> portLock(entry.second->mutex);
            packets += entry.second->pending.size();
            frames += entry.second->gop.size();
            pictures += entry.second->pLastPicture ? 1 : 0;
        }
    }
    // Numbers of waiting packets, kept frames and held pictures over all ports, not sizes in
    // bytes.
    pstEntries[0] = {TRPLAYER_MEM_QUEUES, static_cast<std::uint32_t>(packets), static_cast<std::uint32_t>(frames),
                     static_cast<std::uint32_t>(pictures)};
    *puiCount = 1;
    return 1;
}

int TRPlayer_IsFishEyeStream(unsigned int)
{
    // A plain "no", not a failure: the last error stays as it was.
    return 0;
}

int TRPlayer_GetFishEyeParam(unsigned int, std::uint32_t, unsigned int*, void*)
{
    // Refused like the calls below, without looking at the port or writing to the host's pointers,
    // so even an unknown port gets the unsupported error.
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_SetPtzAndFixMode(unsigned int, int, int)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_GetPtzAndFixMode(unsigned int, int*, int*)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_OnLButtonDown(unsigned int, unsigned int, std::uint32_t)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_OnLButtonUp(unsigned int, unsigned int, std::uint32_t)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_OnMouseMove(unsigned int, unsigned int, std::uint32_t)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}

int TRPlayer_OnMouseWheel(unsigned int, unsigned int, int, std::uint32_t)
{
    return fail(TRPLAYER_ERR_UNSUPPORTED);
}
