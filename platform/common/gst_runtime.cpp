// GStreamer's start, the session numbers and the worker thread of the stream layer.

#include "platform/common/gst_runtime.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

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

// The worker lives as long as the process: stream threads may still post to it while the program exits.
class Worker {
public:
    Worker() : m_thread([this] { run(); }) { m_thread.detach(); }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
            ++m_ullPosted;
        }
        m_cvJobs.notify_one();
    }

    void drain()
    {
        if (onWorker())
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        const unsigned long long target = m_ullPosted;
        m_cvDone.wait(lock, [&] { return m_ullDone >= target; });
    }

    bool onWorker() const { return std::this_thread::get_id() == m_id; }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_id = std::this_thread::get_id();
        for (;;) {
            m_cvJobs.wait(lock, [this] { return !m_jobs.empty(); });
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
            ++m_ullDone;
            m_cvDone.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cvJobs;
    std::condition_variable m_cvDone;
    std::deque<std::function<void()>> m_jobs;
    unsigned long long m_ullPosted = 0;
    unsigned long long m_ullDone = 0;
    std::thread::id m_id;
    std::thread m_thread;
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
    if (pipeline)
        gst_object_ref_sink(pipeline);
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
