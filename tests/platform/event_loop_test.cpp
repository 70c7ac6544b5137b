// The media module's event loop: jobs in order, timers in time order and cancellable, sockets watched and unwatched
// from inside their own handlers, a turn for each socket in every round, work put off to a round's end that never
// holds the loop, and a stop that joins its threads or gives up one that such work holds.

#include "platform/media/event_loop.h"

#include "base/turn_end.h"

#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ns_OstrelDEV::TurnEnd;
using trgst::rtsp::EventLoop;

// Work put off to a round's end, as a stream's callback is: it notes where it ran and waits until it is let go.
struct Held {
    std::mutex mutex;
    std::condition_variable cv;
    bool bRunning = false;
    bool bHere = false;
    bool bOnLoop = true;
    const EventLoop* pLoop = nullptr;
    bool bGo = false;
    bool bReturned = false;
};
Held* g_pHeld = nullptr;

void holdUntilLetGo(bool bHere)
{
    Held& held = *g_pHeld;
    std::unique_lock<std::mutex> lock(held.mutex);
    held.bRunning = true;
    held.bHere = bHere;
    held.bOnLoop = held.pLoop && held.pLoop->onLoop();
    held.cv.notify_all();
    held.cv.wait(lock, [&] { return held.bGo; });
    held.bReturned = true;
    held.cv.notify_all();
}

void letGo(Held& held)
{
    std::lock_guard<std::mutex> lock(held.mutex);
    held.bGo = true;
    held.cv.notify_all();
}

// Lets the work go at the end of a case, whatever failed in it, before the loop stops.
struct LetGoAtEnd {
    Held& held;
    ~LetGoAtEnd() { letGo(held); }
};

bool runningOnTime(Held& held)
{
    return test_support::waitFor(
        [&] {
            std::lock_guard<std::mutex> lock(held.mutex);
            return held.bRunning;
        },
        5s);
}

TEST(EventLoop, RunsJobsAndTimersInOrderAndDropsCancelledOnes)
{
    EventLoop loop;
    ASSERT_TRUE(loop.start());
    std::vector<std::string> order;
    std::atomic<bool> done{false};
    ASSERT_TRUE(loop.post([&] {
        const auto now = EventLoop::Clock::now();
        loop.at(now + 60ms, [&] {
            order.push_back("t60");
            done = true;
        });
        const std::uint64_t dropped = loop.at(now + 30ms, [&] { order.push_back("dropped"); });
        loop.at(now + 20ms, [&, dropped] {
            order.push_back("t20");
            loop.cancel(dropped);
        });
        loop.at(now, [&] { order.push_back("t0"); });
        order.push_back("job1");
    }));
    loop.post([&] { order.push_back("job2"); });
    ASSERT_TRUE(test_support::waitFor([&] { return done.load(); }, 5s));
    std::size_t timers = 1;
    ASSERT_TRUE(loop.call([&] { timers = loop.timers(); }, EventLoop::Clock::now() + 5s));
    loop.stop();
    EXPECT_EQ(order, (std::vector<std::string>{"job1", "job2", "t0", "t20", "t60"}));
    EXPECT_EQ(timers, 0u);
}

TEST(EventLoop, AHandlerThatUnwatchesItselfOrAnotherReadyOneIsNotCalledAgain)
{
    int first[2], second[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, first), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, second), 0);
    EventLoop loop;
    ASSERT_TRUE(loop.start());
    std::atomic<int> calls{0};
    // Both are ready in the same round; whichever runs first removes both.
    auto both = [&](std::uint32_t) {
        ++calls;
        loop.unwatch(first[0]);
        loop.unwatch(second[0]);
    };
    ASSERT_TRUE(loop.call(
        [&] {
            loop.watch(first[0], EPOLLIN, both);
            loop.watch(second[0], EPOLLIN, both);
        },
        EventLoop::Clock::now() + 5s));
    ASSERT_EQ(write(first[1], "a", 1), 1);
    ASSERT_EQ(write(second[1], "b", 1), 1);
    ASSERT_TRUE(test_support::waitFor([&] { return calls.load() > 0; }, 5s));
    std::size_t watched = 9;
    // A later round would call a handler that was left in place: level-triggered, both stay readable.
    ASSERT_TRUE(loop.call([&] { watched = loop.watched(); }, EventLoop::Clock::now() + 5s));
    ASSERT_TRUE(loop.call([] {}, EventLoop::Clock::now() + 5s));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(watched, 0u);
    loop.stop();
    for (int fd : {first[0], first[1], second[0], second[1]})
        close(fd);
}

// A socket that stays ready (its handler reads nothing) has a turn each round, and so has one that asked to go on
// with what it holds, after it, though it is not ready; the timers that are due run in every round between them.
TEST(EventLoop, EachRoundGivesEveryReadySocketAndThoseThatAskAgainATurnAndThenRunsTheTimers)
{
    int busy[2], idle[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, busy), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, idle), 0);
    ASSERT_EQ(write(busy[1], "b", 1), 1);
    EventLoop loop;
    ASSERT_TRUE(loop.start());
    std::vector<std::string> order;
    std::atomic<bool> done{false};
    int busyTurns = 0, idleTurns = 0;
    ASSERT_TRUE(loop.post([&] {
        loop.watch(busy[0], EPOLLIN, [&](std::uint32_t) {
            order.push_back("busy");
            if (++busyTurns == 3)
                loop.unwatch(busy[0]);
        });
        loop.watch(idle[0], EPOLLIN, [&](std::uint32_t events) {
            order.push_back(events & EPOLLIN ? "idle" : "idle without EPOLLIN");
            if (++idleTurns < 3) {
                loop.again(idle[0]);
                loop.again(idle[0]); // once a round, however often asked
            } else {
                done = true;
            }
        });
        loop.again(idle[0]);
        loop.at(EventLoop::Clock::now(), [&] { order.push_back("timer"); });
    }));
    ASSERT_TRUE(test_support::waitFor([&] { return done.load(); }, 5s));
    // One that asks again and is unwatched before its turn has none.
    ASSERT_TRUE(loop.call(
        [&] {
            loop.again(idle[0]);
            loop.unwatch(idle[0]);
        },
        EventLoop::Clock::now() + 5s));
    ASSERT_TRUE(loop.call([] {}, EventLoop::Clock::now() + 5s));
    loop.stop();
    EXPECT_EQ(order, (std::vector<std::string>{"busy", "idle", "timer", "busy", "idle", "busy", "idle"}));
    for (int fd : {busy[0], busy[1], idle[0], idle[1]})
        close(fd);
}

// Work that a round put off runs on the round's thread once the loop is let go. While it is held, timers keep their
// time and jobs run at once, on the other thread; after it the loop goes on as before.
TEST(EventLoop, WorkPutOffToARoundsEndHoldsNeitherTimersNorJobs)
{
    Held held;
    g_pHeld = &held;
    EventLoop loop;
    held.pLoop = &loop;
    const LetGoAtEnd release{held};
    ASSERT_TRUE(loop.start());
    // The round that puts the work off sets a timer; nothing is posted after it.
    std::atomic<bool> timed{false};
    EventLoop::Clock::time_point set, ran;
    ASSERT_TRUE(test_support::waitFor(
        [&] {
            bool put = false;
            loop.call(
                [&] {
                    put = TurnEnd::defer(&holdUntilLetGo);
                    if (put) {
                        set = EventLoop::Clock::now();
                        loop.at(set + 100ms, [&] {
                            ran = EventLoop::Clock::now();
                            timed = true;
                        });
                    }
                },
                EventLoop::Clock::now() + 5s);
            return put; // once the other thread stands by
        },
        5s));
    ASSERT_TRUE(runningOnTime(held));
    EXPECT_TRUE(held.bHere);
    EXPECT_FALSE(held.bOnLoop); // the loop is let go
    ASSERT_TRUE(test_support::waitFor([&] { return timed.load(); }, 2s)) << "the timer waited for the work";
    EXPECT_LT(ran - set, 1s);
    // A job runs at once.
    const auto posted = EventLoop::Clock::now();
    EXPECT_TRUE(loop.call([] {}, posted + 1s));
    EXPECT_LT(EventLoop::Clock::now() - posted, 500ms);
    bool onLoop = false;
    EXPECT_TRUE(loop.call([&] { onLoop = loop.onLoop(); }, EventLoop::Clock::now() + 1s));
    EXPECT_TRUE(onLoop);
    letGo(held);
    {
        // The work's thread stands by now, and the loop puts work off again.
        std::unique_lock<std::mutex> lock(held.mutex);
        ASSERT_TRUE(held.cv.wait_for(lock, 5s, [&] { return held.bReturned; }));
        held.bRunning = held.bGo = held.bReturned = false;
    }
    ASSERT_TRUE(test_support::waitFor(
        [&] {
            bool put = false;
            loop.call([&] { put = TurnEnd::defer(&holdUntilLetGo); }, EventLoop::Clock::now() + 5s);
            return put;
        },
        5s));
    ASSERT_TRUE(runningOnTime(held));
    letGo(held);
    EXPECT_TRUE(loop.call([] {}, EventLoop::Clock::now() + 1s));
    loop.stop();
    EXPECT_TRUE(held.bReturned);
}

// A stop beside work that never returns gives its thread up: the stop returns, the loop starts again, and the thread
// that comes back afterwards touches nothing of the loop, which is gone by then.
TEST(EventLoop, AStopGivesUpAThreadThatWorkStillHolds)
{
    Held held;
    g_pHeld = &held;
    auto loop = std::make_unique<EventLoop>();
    const LetGoAtEnd release{held};
    ASSERT_TRUE(loop->start());
    ASSERT_TRUE(test_support::waitFor(
        [&] {
            bool put = false;
            loop->call([&] { put = TurnEnd::defer(&holdUntilLetGo); }, EventLoop::Clock::now() + 5s);
            return put;
        },
        5s));
    ASSERT_TRUE(runningOnTime(held));
    std::atomic<bool> ran{false};
    loop->post([&] { ran = true; });
    const auto begin = EventLoop::Clock::now();
    loop->stop();
    EXPECT_LT(EventLoop::Clock::now() - begin, 4s);
    EXPECT_TRUE(ran); // what was posted before the stop ran, on the other thread
    ASSERT_TRUE(loop->start());
    EXPECT_TRUE(loop->call([] {}, EventLoop::Clock::now() + 5s));
    loop.reset();
    letGo(held);
    std::unique_lock<std::mutex> lock(held.mutex);
    ASSERT_TRUE(held.cv.wait_for(lock, 5s, [&] { return held.bReturned; }));
    lock.unlock();
    std::this_thread::sleep_for(50ms); // for the thread to end, under the sanitisers' watch
}

TEST(EventLoop, StopJoinsTheThreadAndRefusesLaterJobs)
{
    EventLoop loop;
    ASSERT_TRUE(loop.start());
    std::atomic<bool> ran{false};
    loop.post([&] { ran = true; });
    loop.stop();
    EXPECT_TRUE(ran); // what was posted before the stop ran
    EXPECT_FALSE(loop.post([] {}));
    EXPECT_FALSE(loop.call([] {}, EventLoop::Clock::now() + 1s));
    // It starts again after a stop, as the module does after a clean-up.
    ASSERT_TRUE(loop.start());
    EXPECT_TRUE(loop.call([] {}, EventLoop::Clock::now() + 5s));
    loop.stop();
}

} // namespace
