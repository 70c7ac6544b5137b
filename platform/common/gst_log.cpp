// GLib's and GStreamer's messages: the library's to its log, the host's left alone.
//
// GLib keeps one handler list a log domain for the whole process, and a writer and a default handler that a host
// may have set and that nobody else may take. So the layer sets no writer and no default handler: it adds a handler
// to each domain that its pipelines say things in, and hands on to GLib's default handler (which writes through the
// host's writer, if it set one) what another thread says there.

#include "platform/common/gst_log.h"

#include <gst/gst.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bp_log.h"
#include "base/library_code.h"

namespace trgst {

namespace {

using ns_OstrelDEV::LibraryCode;

// GLib's own domains, GStreamer's core and the GStreamer libraries under the layer's elements.
const char* const kDomains[] = {
    "GLib",
    "GLib-GObject",
    "GLib-GIO",
    "GStreamer",
    "GStreamer-Base",
    "GStreamer-App",
    "GStreamer-Audio",
    "GStreamer-Video",
    "GStreamer-RTP",
    "GStreamer-RTSP",
    "GStreamer-SDP",
    "GStreamer-PBUtils",
    "GStreamer-Tag",
    "GStreamer-Net",
    "GStreamer-CodecParsers",
    "GStreamer-Controller",
    "GStreamer-Allocators",
    "GStreamer-RIFF",
    "GStreamer-GL",
};

struct Routes {
    std::mutex mutex;
    bool bRouted = false;
    std::vector<guint> handlers; // in the order of kDomains
    bool bDebugRouted = false;
    // Where GStreamer's printer wrote, while it is taken out; null when it was not there to take.
    std::atomic<FILE*> pPrinterFile{nullptr};
};

Routes& routes()
{
    static auto* s_pRoutes = new Routes; // handlers may still run while the process exits
    return *s_pRoutes;
}

// The threads of GStreamer's shared pool that run a claimed pipeline's task, each with its pipeline; a pipeline's
// threads are let go as it is finalised, once its tasks have been joined.
struct Adopted {
    std::mutex mutex;
    std::unordered_map<GThread*, GObject*> threads;
    std::unordered_map<GObject*, int> pipelines; // those that a weak reference watches
};

Adopted& adopted()
{
    static auto* s_pAdopted = new Adopted;
    return *s_pAdopted;
}

GQuark claimQuark()
{
    static const GQuark s_quark = g_quark_from_static_string("trgst-claimed");
    return s_quark;
}

// The pipeline that `object` belongs to, when it is a claimed one. The parents are read as GStreamer's own printer
// reads them, without their locks, which the caller of the log may hold.
GObject* claimedTop(GObject* object)
{
    if (!object || !GST_IS_OBJECT(object))
        return nullptr;
    GstObject* top = GST_OBJECT_CAST(object);
    while (GST_OBJECT_PARENT(top))
        top = GST_OBJECT_PARENT(top);
    return g_object_get_qdata(G_OBJECT(top), claimQuark()) ? G_OBJECT(top) : nullptr;
}

void onPipelineGone(gpointer, GObject* pipeline)
{
    Adopted& all = adopted();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.pipelines.erase(pipeline);
    for (auto it = all.threads.begin(); it != all.threads.end();)
        it = it->second == pipeline ? all.threads.erase(it) : std::next(it);
}

// Whether what the calling thread says now, about `object` (or none), is the library's.
bool ours(GObject* object = nullptr)
{
    if (LibraryCode::running() || claimedTop(object))
        return true;
    Adopted& all = adopted();
    std::lock_guard<std::mutex> lock(all.mutex);
    return all.threads.count(g_thread_self()) != 0;
}

int levelOf(GLogLevelFlags level)
{
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL))
        return 5;
    if (level & G_LOG_LEVEL_WARNING)
        return 4;
    if (level & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO))
        return 3;
    return 2;
}

const char* nameOf(GLogLevelFlags level)
{
    if (level & G_LOG_LEVEL_ERROR)
        return "ERROR";
    if (level & G_LOG_LEVEL_CRITICAL)
        return "CRITICAL";
    if (level & G_LOG_LEVEL_WARNING)
        return "WARNING";
    if (level & G_LOG_LEVEL_MESSAGE)
        return "Message";
    if (level & G_LOG_LEVEL_INFO)
        return "INFO";
    return "DEBUG";
}

void onMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if (!ours()) {
        g_log_default_handler(domain, level, message, nullptr);
        return;
    }
    // Info and debug lines are kept as GLib keeps them: only for the domains that G_MESSAGES_DEBUG names.
    if ((level & (G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG)) && g_log_writer_default_would_drop(level, domain))
        return;
    TLOG(levelOf(level), "%s-%s: %s", domain ? domain : "", nameOf(level), message ? message : "");
}

int levelOf(GstDebugLevel level)
{
    switch (level) {
    case GST_LEVEL_ERROR:
        return 5;
    case GST_LEVEL_WARNING:
    case GST_LEVEL_FIXME:
        return 4;
    case GST_LEVEL_INFO:
        return 3;
    default:
        return 2;
    }
}

void onDebug(GstDebugCategory* category, GstDebugLevel level, const gchar* file, const gchar* function, gint line,
             GObject* object, GstDebugMessage* message, gpointer)
{
    if (!ours(object)) {
        if (FILE* printed = routes().pPrinterFile.load())
            gst_debug_log_default(category, level, file, function, line, object, message, printed);
        return;
    }
    gchar* text = gst_debug_log_get_line(category, level, file, function, line, object, message);
    if (!text)
        return;
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
    TLOG(levelOf(level), "GStreamer %s", text);
    g_free(text);
}

// Where GStreamer's printer writes: standard error, or what GST_DEBUG_FILE names ("-" for standard output); null for
// a file, which is where the host asked for it and is left to it.
FILE* printerStream()
{
    const char* file = std::getenv("GST_DEBUG_FILE");
    if (!file || !*file)
        return stderr;
    return std::strcmp(file, "-") == 0 ? stdout : nullptr;
}

} // namespace

void routeLog()
{
    Routes& all = routes();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (all.bRouted)
        return;
    all.bRouted = true;
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    for (const char* domain : kDomains)
        all.handlers.push_back(g_log_set_handler(domain, levels, onMessage, nullptr));
    if (FILE* stream = printerStream()) {
        all.bDebugRouted = true;
        if (gst_debug_remove_log_function(gst_debug_log_default) > 0)
            all.pPrinterFile = stream;
        gst_debug_add_log_function(onDebug, nullptr, nullptr);
    }
}

void claimPipeline(GstElement* pipeline)
{
    g_object_set_qdata(G_OBJECT(pipeline), claimQuark(), GINT_TO_POINTER(1));
}

void notePoster(GstMessage* message)
{
    if (LibraryCode::running())
        return;
    GObject* pipeline = claimedTop(G_OBJECT(GST_MESSAGE_SRC(message)));
    if (!pipeline)
        return;
    Adopted& all = adopted();
    bool first;
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        all.threads[g_thread_self()] = pipeline;
        first = all.pipelines.emplace(pipeline, 0).second;
    }
    // Outside the lock, which a message that GLib says meanwhile would take again.
    if (first)
        g_object_weak_ref(pipeline, onPipelineGone, nullptr);
}

void unrouteLog()
{
    Routes& all = routes();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (!all.bRouted)
        return;
    all.bRouted = false;
    for (std::size_t i = 0; i < all.handlers.size(); ++i)
        g_log_remove_handler(kDomains[i], all.handlers[i]);
    all.handlers.clear();
    if (all.bDebugRouted) {
        // The printer first, so that no line falls between the two.
        if (FILE* stream = all.pPrinterFile.exchange(nullptr))
            gst_debug_add_log_function(gst_debug_log_default, stream, nullptr);
        gst_debug_remove_log_function(onDebug);
        all.bDebugRouted = false;
    }
}

} // namespace trgst
