// The thread that owns sockets and time: it waits on epoll for the descriptors that are watched, runs the timers
// that are due and the jobs that other threads post. Every RTSP session of the media module is driven from it, so
// that a session is a state that changes only on the loop and needs no lock of its own. Each round calls every
// ready descriptor's handler once, then the timers that are due, then the jobs: a handler takes only a budget of
// what waits (the descriptor stays ready, or asks again()), so that no descriptor holds back the others, the timers
// or a stop.
//
// Two threads take the loop in turn. One runs it; the other stands by. Work that a round put off to its end (a
// stream's callbacks, through TurnEnd) runs on the round's thread after the loop has been let go, and the thread
// that stands by takes the loop over once that work has held it for kHandOver, or at once when a job is posted
// meanwhile; the thread that comes back then stands by in its place. The loop is therefore never without a thread
// for longer than kHandOver, and a frame's callback costs no thread woken. Private to platform/media/.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trgst::rtsp {

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Job = std::function<void()>;
    /** Called with the epoll events that a watched descriptor has. */
    using Handler = std::function<void(std::uint32_t events)>;

    /** How long work of a round's end holds the loop before the thread that stands by takes it over. */
    static constexpr std::chrono::milliseconds kHandOver{20};
    /** How long a stop waits for a thread that such work holds; one still held then is given up. */
    static constexpr std::chrono::milliseconds kGiveUp{2000};

    EventLoop() = default;
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    /** Starts the threads; true when they run (also when they ran already). */
    bool start();
    /**
     * Runs what was posted before, then ends the threads and joins them; every watch and timer is dropped without
     * being called. A thread that work of a round's end still holds after kGiveUp (or that calls this from inside
     * that work) is given up instead: it touches nothing of the loop when the work returns, and ends. Not from a
     * round. The loop may be started again afterwards.
     */
    void stop();
    /** True on the thread that runs the loop's round, in a handler, timer or job. */
    bool onLoop() const;

    /** Runs `job` on the loop, after every job posted before it. False when the loop does not run. */
    bool post(Job job);
    /**
     * Runs `job` on the loop and waits until it has run, or until `until`; on the loop's own thread it runs at
     * once. False when it did not run in time (it may still run later) or the loop does not run.
     */
    bool call(const Job& job, Clock::time_point until);

    // The following are for the loop's own thread only.

    /** Watches `fd` for `events` (EPOLLIN, EPOLLOUT, ...); a second call for the same descriptor replaces the first. */
    bool watch(int fd, std::uint32_t events, Handler handler);
    /** Stops watching `fd`; its handler is not called again, even within the round that is under way. */
    void unwatch(int fd);
    /**
     * Calls the handler of `fd` once more in the next round, with EPOLLIN, after the descriptors that are ready
     * then, whether or not it is ready itself: for a reader that stopped at its budget with whole messages in hand.
     * Nothing when `fd` is unwatched or watched anew before then.
     */
    void again(int fd);
    /** Calls `job` once at `when`; the number names the timer for cancel(). Never 0. */
    std::uint64_t at(Clock::time_point when, Job job);
    /** Drops the timer `id`; nothing when it ran or was dropped already. */
    void cancel(std::uint64_t id);

    /** The descriptors watched and the timers set: for tests of what a session gives back. */
    std::size_t watched() const;
    std::size_t timers() const;

private:
    struct Crew;
    enum class Next { GoOn, StandBy, End };

    struct Watch {
        std::uint64_t uiGeneration;
        std::shared_ptr<Handler> handler;
    };

    void run(std::shared_ptr<Crew> crew, std::size_t uiSlot, bool bRunner);
    bool rounds(Crew& crew);
    Next handOver(Crew& crew, void (*work)(bool));
    static bool standBy(Crew& crew);
    void runJobs();
    void runTimers();
    int waitMilliseconds() const;

    int m_iEpoll = -1;
    int m_iWake = -1; // an eventfd that a post writes to
    std::vector<std::thread> m_threads;
    std::shared_ptr<Crew> m_crew; // what the threads share, and keep when one is given up

    std::mutex m_mutex; // guards the jobs, the running flag and m_crew
    std::deque<Job> m_jobs;
    bool m_bRunning = false;
    bool m_bQuit = false;

    // The round's own.
    std::deque<Job> m_running; // the jobs of the round that runs them
    std::unordered_map<int, Watch> m_watches;
    std::uint64_t m_uiGeneration = 0;
    std::vector<std::pair<int, std::uint64_t>> m_again; // descriptor and generation, for the next round
    std::multimap<Clock::time_point, std::uint64_t> m_due;
    std::unordered_map<std::uint64_t, std::pair<Clock::time_point, Job>> m_timers;
    std::uint64_t m_uiNextTimer = 1;
};

} // namespace trgst::rtsp
