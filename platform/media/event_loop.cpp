// The media module's event loop: epoll for the sockets, a sorted list of timers for epoll_wait's time-out, and
// an eventfd that wakes it for posted jobs. The thread that stands by waits on a timerfd, which the running thread
// arms while work of its round's end holds it, and on an eventfd of its own.

#include "platform/media/event_loop.h"

#include "base/library_code.h"
#include "base/turn_end.h"

#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <vector>

namespace trgst::rtsp {

namespace {

constexpr int kEventsPerWait = 64;

// The loop whose round the calling thread runs.
thread_local const EventLoop* t_pRunning = nullptr;

void wake(int fd)
{
    const std::uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
}

} // namespace

// What the loop's two threads share. Each holds it, so that one given up by a stop still finds it, and nothing
// else, when the work that held it returns.
struct EventLoop::Crew {
    std::mutex mutex;
    std::condition_variable cvEnded;
    int iTimer = -1;               // a timerfd: the time that work of a round's end may hold the loop
    int iKick = -1;                // an eventfd: the loop is wanted at once
    std::atomic<bool> bOut{false}; // the running thread has let the loop go for the work of its round's end
    bool bTaken = false;           // and the thread that stood by has taken the loop since
    std::atomic<bool> bStandby{false};
    bool bQuit = false;
    bool bGivenUp = false; // the stop returned without the thread that work holds
    std::array<bool, 2> ended{{false, false}};

    Crew()
    {
        iTimer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        iKick = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    ~Crew()
    {
        for (int fd : {iTimer, iKick})
            if (fd >= 0)
                close(fd);
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
};

EventLoop::~EventLoop()
{
    stop();
}

bool EventLoop::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning)
        return true;
    auto crew = std::make_shared<Crew>();
    m_iEpoll = epoll_create1(EPOLL_CLOEXEC);
    m_iWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_iWake;
    const auto closeAll = [&] {
        for (int* fd : {&m_iEpoll, &m_iWake})
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
    };
    if (crew->iTimer < 0 || crew->iKick < 0 || m_iEpoll < 0 || m_iWake < 0 ||
        epoll_ctl(m_iEpoll, EPOLL_CTL_ADD, m_iWake, &event) != 0) {
        closeAll();
        return false;
    }
    m_bQuit = false;
    try {
        m_threads.emplace_back([this, crew] { run(crew, 0, true); });
    } catch (const std::system_error&) {
        closeAll();
        return false;
    }
    try {
        m_threads.emplace_back([this, crew] { run(crew, 1, false); });
    } catch (const std::system_error&) {
        // One thread runs the loop as well; its rounds then put no work off.
        std::lock_guard<std::mutex> guard(crew->mutex);
        crew->ended[1] = true;
    }
    m_crew = std::move(crew);
    m_bRunning = true;
    return true;
}

void EventLoop::stop()
{
    std::shared_ptr<Crew> crew;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return;
        m_bQuit = true;
        crew = m_crew;
    }
    {
        std::lock_guard<std::mutex> lock(crew->mutex);
        crew->bQuit = true;
    }
    wake(m_iWake);
    wake(crew->iKick);
    // Called from inside work of a round's end (a callback that cleans up), the thread cannot wait for itself.
    std::size_t uiSelf = m_threads.size();
    for (std::size_t i = 0; i < m_threads.size(); ++i)
        if (m_threads[i].get_id() == std::this_thread::get_id())
            uiSelf = i;
    std::array<bool, 2> ended{};
    {
        std::unique_lock<std::mutex> lock(crew->mutex);
        crew->cvEnded.wait_for(lock, kGiveUp, [&] {
            for (std::size_t i = 0; i < m_threads.size(); ++i)
                if (i != uiSelf && !crew->ended[i])
                    return false;
            return true;
        });
        ended = crew->ended;
        crew->bGivenUp = true;
    }
    for (std::size_t i = 0; i < m_threads.size(); ++i) {
        if (ended[i] && i != uiSelf)
            m_threads[i].join();
        else
            m_threads[i].detach();
    }
    m_threads.clear();
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bRunning = false;
        m_crew.reset();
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
}

bool EventLoop::onLoop() const
{
    return t_pRunning == this;
}

bool EventLoop::post(Job job)
{
    std::shared_ptr<Crew> crew;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning || m_bQuit)
            return false;
        m_jobs.push_back(std::move(job));
        if (m_crew->bOut.load())
            crew = m_crew;
    }
    wake(m_iWake);
    // The running thread is out on the work of its round's end: the thread that stands by takes the job.
    if (crew)
        wake(crew->iKick);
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

void EventLoop::run(std::shared_ptr<Crew> crew, std::size_t uiSlot, bool bRunner)
{
    pthread_setname_np(pthread_self(), "tavrin-rtsp");
    for (;;) {
        if (!bRunner && !standBy(*crew))
            break;
        if (rounds(*crew))
            break;
        bRunner = false; // it came back to find the loop taken: it stands by in turn
    }
    t_pRunning = nullptr;
    std::lock_guard<std::mutex> lock(crew->mutex);
    crew->ended[uiSlot] = true;
    crew->cvEnded.notify_all();
}

bool EventLoop::standBy(Crew& crew)
{
    crew.bStandby = true;
    pollfd fds[2] = {{crew.iTimer, POLLIN, 0}, {crew.iKick, POLLIN, 0}};
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(crew.mutex);
            if (crew.bOut && !crew.bTaken) {
                crew.bTaken = true;
                crew.bStandby = false;
                return true;
            }
            if (crew.bQuit) {
                crew.bStandby = false;
                return false;
            }
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            continue;
        std::uint64_t value;
        for (const pollfd& one : fds)
            (void)!read(one.fd, &value, sizeof value);
    }
}

EventLoop::Next EventLoop::handOver(Crew& crew, void (*work)(bool))
{
    bool out = false;
    {
        std::lock_guard<std::mutex> lock(crew.mutex);
        out = crew.bStandby && !crew.bQuit;
        crew.bOut = out;
    }
    if (!out) {
        work(false); // nobody could take the loop over: the work goes elsewhere
        return Next::GoOn;
    }
    t_pRunning = nullptr;
    itimerspec limit{};
    limit.it_value.tv_nsec = std::chrono::nanoseconds(kHandOver).count();
    timerfd_settime(crew.iTimer, 0, &limit, nullptr);
    work(true);
    const itimerspec off{};
    timerfd_settime(crew.iTimer, 0, &off, nullptr);
    std::lock_guard<std::mutex> lock(crew.mutex);
    if (crew.bGivenUp)
        return Next::End; // the loop has been stopped, and may run again without this thread: touch nothing of it
    crew.bOut = false;
    if (crew.bTaken) {
        crew.bTaken = false;
        return Next::StandBy;
    }
    t_pRunning = this;
    return Next::GoOn;
}

bool EventLoop::rounds(Crew& crew)
{
    t_pRunning = this;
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
        bool quit = false;
        ns_OstrelDEV::TurnEnd::open(crew.bStandby.load());
        {
            const ns_OstrelDEV::LibraryCode mine;
            // A handler that has more in hand is called again without waiting.
            const int count = epoll_wait(m_iEpoll, events, kEventsPerWait, m_again.empty() ? waitMilliseconds() : 0);
            if (count < 0 && errno != EINTR) {
                quit = true;
            } else {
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
                // Those that asked to go on take their turn after the others: a level-triggered descriptor that
                // stays ready comes back at the end of epoll's list in the same way.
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
                quit = m_bQuit && m_jobs.empty();
            }
        }
        if (const auto work = ns_OstrelDEV::TurnEnd::close()) {
            if (quit) {
                work(false);
            } else {
                switch (handOver(crew, work)) {
                case Next::GoOn:
                    break;
                case Next::StandBy:
                    return false;
                case Next::End:
                    return true;
                }
            }
        }
        if (quit)
            return true;
    }
}

} // namespace trgst::rtsp
