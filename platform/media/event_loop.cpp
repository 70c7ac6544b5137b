// The media module's one event loop: epoll for the sockets, a sorted list of timers for epoll_wait's time-out, and
// an eventfd that wakes it for posted jobs.

#include "platform/media/event_loop.h"

#include "base/library_code.h"

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace trgst::rtsp {

namespace {

constexpr int kEventsPerWait = 64;

} // namespace

EventLoop::~EventLoop()
{
    stop();
}

bool EventLoop::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning)
        return true;
    m_iEpoll = epoll_create1(EPOLL_CLOEXEC);
    m_iWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_iWake;
    if (m_iEpoll < 0 || m_iWake < 0 || epoll_ctl(m_iEpoll, EPOLL_CTL_ADD, m_iWake, &event) != 0) {
        for (int* fd : {&m_iEpoll, &m_iWake})
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        return false;
    }
    m_bQuit = false;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        close(m_iEpoll);
        close(m_iWake);
        m_iEpoll = m_iWake = -1;
        return false;
    }
    m_loopId = m_thread.get_id();
    m_bRunning = true;
    return true;
}

void EventLoop::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return;
        m_bQuit = true;
    }
    const std::uint64_t one = 1;
    (void)!write(m_iWake, &one, sizeof one);
    m_thread.join();
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bRunning = false;
        left.swap(m_jobs);
    }
    left.clear(); // posted after the last round: dropped, and what they hold freed here
    m_watches.clear();
    m_again.clear();
    m_due.clear();
    m_timers.clear();
    close(m_iEpoll);
    close(m_iWake);
    m_iEpoll = m_iWake = -1;
    m_loopId = std::thread::id();
}

bool EventLoop::onLoop() const
{
    return std::this_thread::get_id() == m_loopId;
}

bool EventLoop::post(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning || m_bQuit)
            return false;
        m_jobs.push_back(std::move(job));
    }
    const std::uint64_t one = 1;
    (void)!write(m_iWake, &one, sizeof one);
    return true;
}

bool EventLoop::call(const Job& job, Clock::time_point until)
{
    if (onLoop()) {
        job();
        return true;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool bDone = false;
    };
    auto done = std::make_shared<Done>();
    if (!post([job, done] {
            job();
            std::lock_guard<std::mutex> lock(done->mutex);
            done->bDone = true;
            done->cv.notify_all();
        }))
        return false;
    std::unique_lock<std::mutex> lock(done->mutex);
    return done->cv.wait_until(lock, until, [&] { return done->bDone; });
}

bool EventLoop::watch(int fd, std::uint32_t events, Handler handler)
{
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    const bool known = m_watches.count(fd) != 0;
    if (epoll_ctl(m_iEpoll, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event) != 0)
        return false;
    m_watches[fd] = Watch{++m_uiGeneration, std::make_shared<Handler>(std::move(handler))};
    return true;
}

void EventLoop::unwatch(int fd)
{
    if (m_watches.erase(fd) != 0)
        epoll_ctl(m_iEpoll, EPOLL_CTL_DEL, fd, nullptr);
}

void EventLoop::again(int fd)
{
    auto it = m_watches.find(fd);
    if (it == m_watches.end())
        return;
    for (const auto& one : m_again)
        if (one.first == fd)
            return;
    m_again.emplace_back(fd, it->second.uiGeneration);
}

std::uint64_t EventLoop::at(Clock::time_point when, Job job)
{
    const std::uint64_t id = m_uiNextTimer++;
    m_due.emplace(when, id);
    m_timers.emplace(id, std::make_pair(when, std::move(job)));
    return id;
}

void EventLoop::cancel(std::uint64_t id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    auto range = m_due.equal_range(it->second.first);
    for (auto due = range.first; due != range.second; ++due)
        if (due->second == id) {
            m_due.erase(due);
            break;
        }
    m_timers.erase(it);
}

std::size_t EventLoop::watched() const
{
    return m_watches.size();
}

std::size_t EventLoop::timers() const
{
    return m_timers.size();
}

int EventLoop::waitMilliseconds() const
{
    if (m_due.empty())
        return -1;
    const auto left = m_due.begin()->first - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounded up, so that a timer is never woken for before it is due.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void EventLoop::runJobs()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobs.empty())
            return;
        m_running.swap(m_jobs);
    }
    for (Job& job : m_running)
        job();
    m_running.clear(); // what the jobs held is freed here; the deque keeps its room for the next round's
}

void EventLoop::runTimers()
{
    const Clock::time_point now = Clock::now();
    // Only those due now: a timer that a job sets for now runs in the next round, after the sockets.
    std::vector<std::uint64_t> due;
    for (auto it = m_due.begin(); it != m_due.end() && it->first <= now; ++it)
        due.push_back(it->second);
    for (std::uint64_t id : due) {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            continue; // an earlier timer of this round cancelled it
        Job job = std::move(it->second.second);
        cancel(id);
        job();
    }
}

void EventLoop::run()
{
    pthread_setname_np(pthread_self(), "tavrin-rtsp");
    const ns_OstrelDEV::LibraryCode mine;
    epoll_event events[kEventsPerWait];
    std::vector<std::pair<int, std::uint64_t>> again;
    // The generation tells a handler that this round removed, or replaced by another descriptor of the same
    // number, from the one that was ready.
    struct Ready {
        int fd;
        std::uint64_t uiGeneration;
        std::uint32_t uiEvents;
    };
    std::vector<Ready> ready; // kept from round to round, as `again` is: a round allocates nothing of its own
    for (;;) {
        // A handler that has more in hand is called again without waiting.
        const int count = epoll_wait(m_iEpoll, events, kEventsPerWait, m_again.empty() ? waitMilliseconds() : 0);
        if (count < 0 && errno != EINTR)
            break;
        ready.clear();
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_iWake) {
                std::uint64_t value;
                (void)!read(m_iWake, &value, sizeof value);
                continue;
            }
            auto it = m_watches.find(fd);
            if (it != m_watches.end())
                ready.push_back({fd, it->second.uiGeneration, events[i].events});
        }
        // Those that asked to go on take their turn after the others: a level-triggered descriptor that stays
        // ready comes back at the end of epoll's list in the same way.
        again.swap(m_again);
        for (const auto& one : again) {
            bool listed = false;
            for (const Ready& known : ready)
                listed = listed || known.fd == one.first;
            if (!listed)
                ready.push_back({one.first, one.second, EPOLLIN});
        }
        again.clear();
        for (const Ready& one : ready) {
            auto it = m_watches.find(one.fd);
            if (it == m_watches.end() || it->second.uiGeneration != one.uiGeneration)
                continue;
            std::shared_ptr<Handler> handler = it->second.handler; // outlives an unwatch from inside itself
            (*handler)(one.uiEvents);
        }
        runTimers();
        runJobs();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bQuit && m_jobs.empty())
            break;
    }
}

} // namespace trgst::rtsp
