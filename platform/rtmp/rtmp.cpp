// The RTMP library over rtmpsrc: one pipeline per stream, an app sink that hands out the FLV bytes.
//
// rtmpsrc rather than rtmp2src: rtmp2src drops every media message whose message stream is not the one that
// createStream returned, and some servers send their media on stream 0 after a play on stream 1, so nothing ever
// arrives. rtmpsrc plays either.
//
// rtmpsrc closes its client connection when it is told to stop waiting (on the way to null), while its streaming
// thread may still be reading from that connection; the read then writes into, or frees once more, the packets
// that the close freed. So a stop first parks the streaming thread: the next sample is refused, which ends the
// thread's loop, and only then does the pipeline go to null.

#include "platform/rtmp/trrtmp.h"

#include "platform/common/gst_runtime.h"

#include <gst/app/gstappsink.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace {

using namespace std::chrono_literals;

constexpr int kMaxStreams = 128;
constexpr auto kStartLimit = 10s;
// Seconds without data before the connection counts as broken; it also bounds how long a stop can wait for a
// streaming thread that is blocked in a read.
constexpr int kReadTimeout = 5;

struct Stream {
    std::uint32_t uiId = 0;
    TRRTMP_ERROR_CALLBACK pfnError = nullptr;
    TRRTMP_DATA_CALLBACK pfnData = nullptr;
    GstElement* pPipeline = nullptr;
    std::mutex mutex;
    std::condition_variable cvStart;
    int iStartResult = -1;
    std::atomic<bool> bStopping{false};
    // Set under `mutex` once the streaming thread has left the client for good: it refused a sample after the stop
    // began, or its loop ended with an error or the end of the stream.
    bool bParked = false;
    std::condition_variable cvParked;
};

struct Library {
    std::mutex mutex;
    bool bReady = false;
    int iMax = kMaxStreams;
    TRRTMP_ERROR_CALLBACK pfnError = nullptr;
    TRRTMP_DATA_CALLBACK pfnData = nullptr;
    TRRTMP_LOG_CALLBACK pfnLog = nullptr;
    std::unordered_map<std::uint32_t, std::shared_ptr<Stream>> streams;
};

Library& library()
{
    static Library* s_pLibrary = new Library;
    return *s_pLibrary;
}

thread_local std::uint32_t t_uiDelivering = 0;

// The RTMP client writes to its socket without suppressing SIGPIPE; a peer that reset the connection would end
// the host program. SIGPIPE is directed at the writing thread, so it is held blocked in every thread that drives
// the client: for good in the streaming threads, and around a teardown, after which one that arrived is taken.
void blockSigpipeForGood()
{
    thread_local bool t_bBlocked = false;
    if (t_bBlocked)
        return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    t_bBlocked = true;
}

template <typename F>
void withoutSigpipe(F work)
{
    sigset_t set, old, pending;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    sigpending(&pending);
    const bool bWasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &set, &old);
    work();
    sigpending(&pending);
    if (!bWasPending && sigismember(&pending, SIGPIPE) == 1) {
        const timespec none{0, 0};
        sigtimedwait(&set, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// An address goes to the client as it stands, and the client reads options after a blank: an address with blanks
// or control characters could name a proxy or another server, so it is refused.
bool plainAddress(const char* url)
{
    for (const char* c = url; *c; ++c)
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7f)
            return false;
    return true;
}

void logLine(unsigned int level, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

void logLine(unsigned int level, int line, const char* format, ...)
{
    TRRTMP_LOG_CALLBACK log;
    {
        std::lock_guard<std::mutex> lock(library().mutex);
        log = library().pfnLog;
    }
    if (!log)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log(level, __FILE__, static_cast<unsigned int>(line), "%s", text);
}

std::shared_ptr<Stream> findStream(unsigned int id)
{
    std::lock_guard<std::mutex> lock(library().mutex);
    auto it = library().streams.find(id);
    return it == library().streams.end() ? nullptr : it->second;
}

void markParked(Stream& stream)
{
    std::lock_guard<std::mutex> lock(stream.mutex);
    stream.bParked = true;
    stream.cvParked.notify_all();
}

void markStarted(Stream& stream, int result)
{
    std::lock_guard<std::mutex> lock(stream.mutex);
    if (stream.iStartResult == -1) {
        stream.iStartResult = result;
        stream.cvStart.notify_all();
    }
}

GstFlowReturn onSample(GstAppSink* sink, gpointer user)
{
    Stream& stream = *static_cast<Stream*>(user);
    blockSigpipeForGood();
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) {
        if (stream.bStopping)
            markParked(stream);
        return GST_FLOW_FLUSHING;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!stream.bStopping && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        markStarted(stream, TRRTMP_OK);
        t_uiDelivering = stream.uiId;
        if (stream.pfnData)
            stream.pfnData(stream.uiId, map.data, static_cast<int>(map.size));
        t_uiDelivering = 0;
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    if (!stream.bStopping)
        return GST_FLOW_OK;
    // Refused: the source's loop ends without reading again, and waits for the stop.
    markParked(stream);
    return GST_FLOW_FLUSHING;
}

void report(std::uint32_t id, tagRtmpErrorType type)
{
    trgst::post([id, type] {
        std::shared_ptr<Stream> stream = findStream(id);
        if (stream && !stream->bStopping && stream->pfnError)
            stream->pfnError(id, type);
    });
}

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer user)
{
    trgst::takeStreamThread(message);
    Stream& stream = *static_cast<Stream*>(user);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_STATUS) {
        // Posted by the streaming thread itself as it starts, before the client connects.
        GstStreamStatusType type;
        GstElement* owner = nullptr;
        gst_message_parse_stream_status(message, &type, &owner);
        if (type == GST_STREAM_STATUS_TYPE_ENTER)
            blockSigpipeForGood();
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        logLine(4, __LINE__, "RTMP stream %u failed: %s (%s)", stream.uiId, error->message, debug ? debug : "");
        bool starting;
        {
            std::lock_guard<std::mutex> lock(stream.mutex);
            starting = stream.iStartResult == -1;
        }
        if (starting)
            markStarted(stream, TRRTMP_ERR_CONNECT);
        else if (!stream.bStopping)
            report(stream.uiId, RTMP_ERR_CONNECTION_LOST);
        g_error_free(error);
        g_free(debug);
        markParked(stream); // posted as the streaming thread's loop ends
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        markParked(stream);
        if (!stream.bStopping)
            report(stream.uiId, RTMP_ERR_END_OF_STREAM);
    }
    // A dropped message is the handler's to release: the bus keeps none, and each holds its sender.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void teardown(const std::shared_ptr<Stream>& stream)
{
    if (!stream->pPipeline)
        return;
    {
        // A start that failed to connect left no streaming thread in the client (it posted its error, or none ran);
        // a stalled stream's thread leaves its read within the read timeout.
        std::unique_lock<std::mutex> lock(stream->mutex);
        if (stream->iStartResult != TRRTMP_ERR_CONNECT)
            stream->cvParked.wait_for(lock, std::chrono::seconds(kReadTimeout + 1), [&] { return stream->bParked; });
    }
    GstBus* bus = gst_element_get_bus(stream->pPipeline);
    withoutSigpipe([&] { gst_element_set_state(stream->pPipeline, GST_STATE_NULL); });
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(stream->pPipeline);
    stream->pPipeline = nullptr;
}

// A stream holds the layer's worker from its start until its teardown, which a stop from its own data callback
// leaves to the worker.
void stopStream(const std::shared_ptr<Stream>& stream)
{
    stream->bStopping = true;
    if (t_uiDelivering == stream->uiId) {
        trgst::post([stream] {
            teardown(stream);
            trgst::releaseWorker();
        });
        return;
    }
    teardown(stream);
    trgst::releaseWorker();
}

} // namespace

int TRRtmp_Init(int iMaxStreams, TRRTMP_ERROR_CALLBACK pfnError, TRRTMP_DATA_CALLBACK pfnData,
                TRRTMP_LOG_CALLBACK pfnLog)
{
    if (iMaxStreams < 1 || iMaxStreams > kMaxStreams)
        return TRRTMP_ERR_PARAM;
    if (!trgst::ensureStarted())
        return TRRTMP_ERR_NOT_INIT;
    std::lock_guard<std::mutex> lock(library().mutex);
    library().bReady = true;
    library().iMax = iMaxStreams;
    library().pfnError = pfnError;
    library().pfnData = pfnData;
    library().pfnLog = pfnLog;
    return TRRTMP_OK;
}

int TRRtmp_StartStream(const char* pszUrl, int, const char*, int, int, long long, long long,
                       TRRTMP_ERROR_CALLBACK pfnError, TRRTMP_DATA_CALLBACK pfnData, int, void*,
                       unsigned int* puiStreamID, void*)
{
    if (!pszUrl || !puiStreamID || g_ascii_strncasecmp(pszUrl, "rtmp://", 7) != 0 || !plainAddress(pszUrl))
        return TRRTMP_ERR_PARAM;
    auto stream = std::make_shared<Stream>();
    {
        std::lock_guard<std::mutex> lock(library().mutex);
        if (!library().bReady)
            return TRRTMP_ERR_NOT_INIT;
        if (static_cast<int>(library().streams.size()) >= library().iMax)
            return TRRTMP_ERR_FULL;
        stream->uiId = trgst::nextSessionNumber();
        stream->pfnError = pfnError ? pfnError : library().pfnError;
        stream->pfnData = pfnData ? pfnData : library().pfnData;
        library().streams.emplace(stream->uiId, stream);
        trgst::holdWorker();
    }
    *puiStreamID = stream->uiId; // before any data can arrive
    auto fail = [&](int code) {
        {
            std::lock_guard<std::mutex> lock(library().mutex);
            library().streams.erase(stream->uiId);
        }
        stopStream(stream);
        return code;
    };

    std::string error;
    stream->pPipeline =
        trgst::makePipeline("rtmpsrc name=src ! appsink name=sink sync=false enable-last-sample=false", error);
    if (!stream->pPipeline) {
        logLine(4, __LINE__, "Cannot build the RTMP pipeline: %s", error.c_str());
        return fail(TRRTMP_ERR_CONNECT);
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(stream->pPipeline), "src");
    // A cloud live view is live: without the option the client asks for a recording from its start.
    const std::string location = std::string(pszUrl) + " live=1";
    g_object_set(source, "location", location.c_str(), "timeout", kReadTimeout, nullptr);
    gst_object_unref(source);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(stream->pPipeline), "sink");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, stream.get(), nullptr);
    gst_object_unref(sink);
    GstBus* bus = gst_element_get_bus(stream->pPipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, stream.get(), nullptr);
    gst_object_unref(bus);

    if (gst_element_set_state(stream->pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        markStarted(*stream, TRRTMP_ERR_CONNECT);
    int result;
    {
        std::unique_lock<std::mutex> lock(stream->mutex);
        if (!stream->cvStart.wait_for(lock, kStartLimit, [&] { return stream->iStartResult != -1; }))
            stream->iStartResult = TRRTMP_ERR_TIMEOUT;
        result = stream->iStartResult;
    }
    if (result != TRRTMP_OK)
        return fail(result);
    logLine(2, __LINE__, "RTMP stream %u playing", stream->uiId);
    return TRRTMP_OK;
}

int TRRtmp_StopStream(unsigned int uiStreamID)
{
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> lock(library().mutex);
        auto it = library().streams.find(uiStreamID);
        if (it == library().streams.end())
            return TRRTMP_ERR_STREAM;
        stream = it->second;
        library().streams.erase(it);
    }
    stopStream(stream);
    return TRRTMP_OK;
}
