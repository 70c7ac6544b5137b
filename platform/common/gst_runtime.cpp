// GStreamer's start, the session numbers, the worker thread and the streaming threads of the stream layer.

#include "platform/common/gst_runtime.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/library_code.h"
#include "platform/common/gst_log.h"

namespace trgst {

bool ensureStarted()
{
    static const bool s_bStarted = [] {
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        return ok;
    }();
    if (s_bStarted)
        routeLog();
    return s_bStarted;
}

std::uint32_t nextSessionNumber()
{
    static std::atomic<std::uint32_t> s_uiLast{0};
    std::uint32_t number = ++s_uiLast;
    while (number == 0)
        number = ++s_uiLast;
    return number;
}

namespace {

// The worker runs while someone holds it or a job waits: a post starts its thread, and the last release ends it
// once the queue has run. A thread that ends with nobody waiting to join it (the last release came from a job of its
// own, or a post came with no holder) lets itself go.
class Worker {
public:
    void post(std::function<void()> job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_ullPosted;
        if (!m_bRunning)
            startLocked();
        m_cvJobs.notify_one();
    }

    void drain()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (std::this_thread::get_id() == m_id)
            return;
        const unsigned long long target = m_ullPosted;
        // A worker that could not be started runs nothing: there is nothing to wait for.
        m_cvDone.wait(lock, [&] { return m_ullDone >= target || !m_bRunning; });
    }

    bool onWorker()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bRunning && std::this_thread::get_id() == m_id;
    }

    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_iHolders;
    }

    void release()
    {
        std::thread ended;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_iHolders > 0)
                --m_iHolders;
            if (m_iHolders > 0 || !m_bRunning)
                return;
            m_cvJobs.notify_one();
            // The worker cannot join itself: it ends once the job under way and the queue have run.
            if (std::this_thread::get_id() == m_id)
                return;
            ++m_iJoiners;
            m_cvEnded.wait(lock, [&] { return !m_bRunning || m_iHolders > 0; });
            --m_iJoiners;
            ended = std::move(m_ended);
        }
        if (ended.joinable())
            ended.join();
    }

private:
    void startLocked()
    {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return; // the job waits for the next post
        }
        // Named from here, so that it bears its name from its first moment.
        pthread_setname_np(m_thread.native_handle(), "tavrin-worker");
        m_id = m_thread.get_id();
        m_bRunning = true;
    }

    void run()
    {
        const ns_OstrelDEV::LibraryCode mine;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cvJobs.wait(lock, [this] { return !m_jobs.empty() || m_iHolders == 0; });
            if (m_jobs.empty())
                break;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what the job holds goes before the count says it has run
            lock.lock();
            ++m_ullDone;
            m_cvDone.notify_all();
        }
        m_bRunning = false;
        m_id = std::thread::id();
        if (m_iJoiners > 0 && !m_ended.joinable())
            m_ended = std::move(m_thread);
        else
            m_thread.detach();
        m_cvEnded.notify_all();
        m_cvDone.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cvJobs;
    std::condition_variable m_cvDone;
    std::condition_variable m_cvEnded;
    std::deque<std::function<void()>> m_jobs;
    unsigned long long m_ullPosted = 0;
    unsigned long long m_ullDone = 0;
    int m_iHolders = 0;
    int m_iJoiners = 0;
    bool m_bRunning = false;
    std::thread::id m_id;
    std::thread m_thread;
    std::thread m_ended; // the thread that a release waits to join
};

Worker& worker()
{
    static Worker* s_pWorker = new Worker;
    return *s_pWorker;
}

} // namespace

void post(std::function<void()> job)
{
    worker().post(std::move(job));
}

void drain()
{
    worker().drain();
}

bool onWorker()
{
    return worker().onWorker();
}

void holdWorker()
{
    worker().hold();
}

void releaseWorker()
{
    worker().release();
}

// The streaming threads of the layer's own pipelines. GStreamer's default pool hands a finished task's thread back
// to GLib, which keeps it for a while; these are the layer's own, so that its clean-up can see them all end. Each
// is joined by GStreamer when it joins the task, or else by the layer as soon as it has finished.
namespace {

// The streaming threads are the library's own, made by std::thread rather than by GLib, so that every thread that
// GLib makes is GLib's and the ThreadSanitizer build can tell the two apart.
struct StreamThread {
    std::thread thread;
    bool bFinished = false;
};

struct StreamThreads {
    std::mutex mutex;
    std::condition_variable cvFinished;
    std::uint64_t ullLast = 0; // handles are never used twice, so a late join cannot reach another thread
    std::map<std::uint64_t, StreamThread> threads;
};

StreamThreads& streamThreads()
{
    static auto* s_pThreads = new StreamThreads;
    return *s_pThreads;
}

void runStreamThread(GstTaskPoolFunction pfnRun, void* pData, std::uint64_t ullId)
{
    {
        const ns_OstrelDEV::LibraryCode mine;
        pfnRun(pData);
    }
    StreamThreads& all = streamThreads();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.threads.find(ullId);
    if (it != all.threads.end())
        it->second.bFinished = true;
    all.cvFinished.notify_all();
}

// Joins the threads that have finished and that nobody joined; with `limit`, first waits that long at most for
// every thread to finish.
void joinFinished(std::chrono::milliseconds limit = std::chrono::milliseconds(0))
{
    StreamThreads& all = streamThreads();
    std::vector<std::thread> finished;
    {
        std::unique_lock<std::mutex> lock(all.mutex);
        // A clean-up from a callback on a streaming thread does not wait for that thread.
        const std::thread::id self = std::this_thread::get_id();
        all.cvFinished.wait_for(lock, limit, [&] {
            for (const auto& entry : all.threads)
                if (!entry.second.bFinished && entry.second.thread.get_id() != self)
                    return false;
            return true;
        });
        for (auto it = all.threads.begin(); it != all.threads.end();) {
            if (it->second.bFinished && it->second.thread.joinable()) {
                finished.push_back(std::move(it->second.thread));
                it = all.threads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::thread& thread : finished)
        thread.join();
}

} // namespace

} // namespace trgst

extern "C" {

struct TrgstTaskPool {
    GstTaskPool parent;
};

struct TrgstTaskPoolClass {
    GstTaskPoolClass parent_class;
};

G_DEFINE_TYPE(TrgstTaskPool, trgst_task_pool, GST_TYPE_TASK_POOL)

static void trgst_task_pool_prepare(GstTaskPool*, GError**) {}

static void trgst_task_pool_cleanup(GstTaskPool*) {}

static gpointer trgst_task_pool_push(GstTaskPool*, GstTaskPoolFunction func, gpointer data, GError** error)
{
    using namespace trgst;
    joinFinished();
    StreamThreads& all = streamThreads();
    std::lock_guard<std::mutex> lock(all.mutex);
    const std::uint64_t id = ++all.ullLast;
    try {
        // The thread waits for the lock before it marks itself finished, so it is in the table by then.
        std::thread thread(runStreamThread, func, data, id);
        pthread_setname_np(thread.native_handle(), "stream");
        all.threads[id].thread = std::move(thread);
    } catch (const std::system_error& failure) {
        g_set_error(error, G_THREAD_ERROR, G_THREAD_ERROR_AGAIN, "Cannot start a streaming thread: %s", failure.what());
        return nullptr;
    }
    return reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(id));
}

static void trgst_task_pool_join(GstTaskPool*, gpointer handle)
{
    using namespace trgst;
    StreamThreads& all = streamThreads();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        auto it = all.threads.find(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle)));
        if (it == all.threads.end())
            return; // joined already, as a finished thread
        thread = std::move(it->second.thread);
        all.threads.erase(it);
        all.cvFinished.notify_all();
    }
    // A thread cannot wait for itself: one that is asked to from its own task ends on its own.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else if (thread.joinable())
        thread.join();
}

static void trgst_task_pool_class_init(TrgstTaskPoolClass* klass)
{
    GstTaskPoolClass* pool = GST_TASK_POOL_CLASS(klass);
    pool->prepare = trgst_task_pool_prepare;
    pool->cleanup = trgst_task_pool_cleanup;
    pool->push = trgst_task_pool_push;
    pool->join = trgst_task_pool_join;
}

static void trgst_task_pool_init(TrgstTaskPool*) {}

} // extern "C"

namespace trgst {

namespace {

GstTaskPool* streamPool()
{
    static GstTaskPool* s_pPool = [] {
        auto* pool = GST_TASK_POOL(g_object_new(trgst_task_pool_get_type(), nullptr));
        gst_object_ref_sink(pool);
        return pool;
    }();
    return s_pPool;
}

void onSyncMessage(GstBus*, GstMessage* message, gpointer)
{
    takeStreamThread(message);
}

} // namespace

void takeStreamThread(GstMessage* message)
{
    notePoster(message);
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS)
        return;
    GstStreamStatusType type;
    GstElement* owner = nullptr;
    gst_message_parse_stream_status(message, &type, &owner);
    if (type != GST_STREAM_STATUS_TYPE_CREATE)
        return;
    const GValue* value = gst_message_get_stream_status_object(message);
    if (value && G_VALUE_HOLDS_OBJECT(value) && GST_IS_TASK(g_value_get_object(value)))
        gst_task_set_pool(GST_TASK(g_value_get_object(value)), streamPool());
}

void ownThreads(GstElement* pipeline)
{
    GstBus* bus = gst_element_get_bus(pipeline);
    if (!bus)
        return;
    claimPipeline(pipeline);
    gst_bus_enable_sync_message_emission(bus);
    g_signal_connect(bus, "sync-message", G_CALLBACK(onSyncMessage), nullptr);
    gst_object_unref(bus);
}

void joinStreamThreads(std::chrono::milliseconds limit)
{
    joinFinished(limit);
}

GstElement* makePipeline(const std::string& description, std::string& error)
{
    GError* gerror = nullptr;
    GstElement* pipeline = gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &gerror);
    if (gerror) {
        error = gerror->message;
        g_error_free(gerror);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    if (pipeline) {
        gst_object_ref_sink(pipeline);
        ownThreads(pipeline);
    }
    return pipeline;
}

void dropPipeline(GstElement* pipeline)
{
    if (!pipeline)
        return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

namespace side {

std::string make(Kind kind, const std::string& body)
{
    std::string record(reinterpret_cast<const char*>(kMark), sizeof kMark);
    record += static_cast<char>(kind);
    record += body;
    return record;
}

bool parse(const std::uint8_t* data, std::size_t length, Kind& kind, std::string& body)
{
    if (length < sizeof kMark + 1 || std::memcmp(data, kMark, sizeof kMark) != 0)
        return false;
    kind = static_cast<Kind>(data[sizeof kMark]);
    body.assign(reinterpret_cast<const char*>(data) + sizeof kMark + 1, length - sizeof kMark - 1);
    return true;
}

} // namespace side

} // namespace trgst
