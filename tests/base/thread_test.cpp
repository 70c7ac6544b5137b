// The thread base, the periodic thread, the locks and the reference count.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/lock.h"
#include "base/ref_object.h"
#include "base/thread.h"

using namespace std::chrono_literals;

namespace {

// Runs whatever callable a test hands in as the thread's body and passes the thread itself to it,
// so that a lambda can ask for the stop state. The using declarations make StopRequested and
// WaitForStop public here for that purpose.
class CTestThread : public JThread {
public:
    explicit CTestThread(std::function<void*(CTestThread&)> body) : m_fnBody(std::move(body)) {}
    // Closes here rather than leaving it to the base: the body runs through m_fnBody and the
    // override of Thread(), and both are gone by the time the base destructor runs. A test that an
    // ASSERT leaves early is covered too; after an explicit Close this one merely gets -4.
    ~CTestThread() override { Close(); }

    using JThread::StopRequested;
    using JThread::WaitForStop;

protected:
    void* Thread() override { return m_fnBody(*this); }

private:
    std::function<void*(CTestThread&)> m_fnBody;
};

// Polls about once a millisecond and gives up after 10 s. The condition is tested before the
// deadline, so one that already holds returns without a sleep. It runs on the caller's thread
// while the body runs on another, hence the atomics in the conditions.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Long enough that a Close which does not end the wait would be plain; short against the test's time-out.
constexpr auto kLongWait = 30s;
// Upper bound for a Close that interrupts a wait. It has to stay below the shortest wait used in
// the bodies, 10 s, or a Close that sat the wait out would pass.
constexpr auto kAtOnce = 5s;

// Only its address matters: a non-null pointer that a body can return and that differs from the
// nullptr of a thread without a result.
int kResult;

// The body waits for up to 30 s, so the first run is still going when Start is called again. The
// count is read after Close, when a wrongly started second body would show as 2.
TEST(JThreadTest, StartingARunningThreadGivesMinusFiveAndNoSecondBody)
{
    std::atomic<int> bodies{0};
    CTestThread thread([&](CTestThread& self) -> void* {
        ++bodies;
        self.WaitForStop(kLongWait);
        return nullptr;
    });
    ASSERT_EQ(thread.Start(), 0);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(thread.Start(), -5);
    EXPECT_EQ(thread.Close(), 0);
    EXPECT_EQ(bodies.load(), 1);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(JThreadTest, CloseWithoutAThreadGivesMinusFour)
{
    CTestThread thread([](CTestThread&) -> void* { return &kResult; });
    EXPECT_EQ(thread.Close(), -4);
    EXPECT_EQ(thread.Close(true), -4);
    EXPECT_EQ(thread.GetReturnValue(), nullptr);
}

// Every body must end with the same result and within the same bound, however it notices the stop.
TEST(JThreadTest, CloseEndsEveryKindOfPauseAtOnce)
{
    std::atomic<bool> paused{false};
    const std::function<void*(CTestThread&)> bodies[] = {
        [&](CTestThread& self) -> void* { // loops on the running flag, as older bodies do
            while (self.IsRunning()) {
                paused = true;
                self.WaitForStop(kLongWait);
            }
            return &kResult;
        },
        [&](CTestThread& self) -> void* { // loops on the stop request, with a few short waits per pass
            // WaitForStop gives true once a stop is requested, which ends the inner loop. A Close
            // that merely cut the current wait short would leave up to two more of 10 s, well past
            // the 5 s bound.
            while (!self.StopRequested()) {
                paused = true;
                for (int i = 0; i < 3 && !self.WaitForStop(10s); ++i) {
                }
            }
            return &kResult;
        },
        [&](CTestThread& self) -> void* { // one long wait
            paused = true;
            self.WaitForStop(kLongWait);
            return &kResult;
        },
    };
    for (const auto& body : bodies) {
        // The flag is shared by the three bodies; left true from the previous pass, it would let
        // the check below go on before this body had started.
        paused = false;
        CTestThread thread(body);
        ASSERT_EQ(thread.Start(), 0);
        ASSERT_TRUE(eventually([&] { return paused.load(); }));
        std::this_thread::sleep_for(20ms); // so that the body is inside its wait, not just before it
        EXPECT_EQ(thread.GetReturnValue(), nullptr) << "while the body runs";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(thread.Close(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kAtOnce);
        EXPECT_EQ(thread.GetReturnValue(), &kResult);
    }
}

// A body that has returned still leaves a thread to reap: IsRunning is false, yet the first Close
// gives 0, detached or not. Only the second finds nothing and gives -4.
TEST(JThreadTest, ABodyThatReturnedIsReapedByEitherClose)
{
    for (const bool bDetach : {false, true}) {
        CTestThread thread([](CTestThread&) -> void* { return &kResult; });
        ASSERT_EQ(thread.Start(), 0);
        ASSERT_TRUE(eventually([&] { return !thread.IsRunning(); }));
        EXPECT_EQ(thread.GetReturnValue(), &kResult);
        EXPECT_EQ(thread.Close(bDetach), 0) << bDetach;
        EXPECT_EQ(thread.Close(), -4) << bDetach;
    }
}

// No wait stands between the two calls, so Close may meet a body that has not begun, is running or
// has returned. Each of the 50 rounds must give 0, not the -4 of a missing thread.
TEST(JThreadTest, CloseRightAfterStartAlwaysFindsTheThread)
{
    CTestThread thread([](CTestThread&) -> void* { return nullptr; });
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(thread.Start(), 0);
        ASSERT_EQ(thread.Close(), 0) << "run " << i;
    }
}

TEST(JThreadTest, StartsAgainWithAFreshStopRequest)
{
    std::atomic<int> runs{0};
    std::atomic<int> stoppedAtEntry{0};
    std::atomic<int> entered{0};
    CTestThread thread([&](CTestThread& self) -> void* {
        // Counted before entered is raised, so that a test thread that sees the new entered value
        // also finds this count complete.
        stoppedAtEntry += self.StopRequested() ? 1 : 0;
        ++entered;
        // The first run returns at once; the second and third wait until they are closed.
        if (++runs >= 2)
            self.WaitForStop(kLongWait);
        return nullptr;
    });
    // The first run ends by itself and is never closed: the next Start reaps it.
    ASSERT_EQ(thread.Start(), 0);
    ASSERT_TRUE(eventually([&] { return !thread.IsRunning(); }));
    ASSERT_EQ(thread.Start(), 0);
    // Close has to come after the body's entry check. Called earlier, its own stop request could
    // be counted as one left over from the run before.
    ASSERT_TRUE(eventually([&] { return entered == 2; }));
    EXPECT_EQ(thread.Close(), 0);
    // The stop request of the second run must not reach the third.
    ASSERT_EQ(thread.Start(), 0);
    ASSERT_TRUE(eventually([&] { return entered == 3; }));
    EXPECT_EQ(thread.Close(), 0);
    EXPECT_EQ(runs.load(), 3);
    EXPECT_EQ(stoppedAtEntry.load(), 0);
}

// With an interval of 30 s, a first call seen within 10 s must have come before any wait, and
// Close must break the wait that follows it.
TEST(PeriodicThreadTest, CallsAtOnceThenEveryIntervalUntilClosed)
{
    std::atomic<int> calls{0};
    ns_OstrelDEV::CPeriodicThread slow([&] { ++calls; }, kLongWait);
    ASSERT_EQ(slow.Start(), 0);
    ASSERT_TRUE(eventually([&] { return calls == 1; }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(slow.Close(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kAtOnce);
    EXPECT_EQ(calls.load(), 1);

    calls = 0;
    ns_OstrelDEV::CPeriodicThread fast([&] { ++calls; }, kLongWait);
    // Replaces the constructor's 30 s before the start; with that interval five calls could not
    // arrive within the 10 s of the check.
    fast.SetInterval(1ms);
    ASSERT_EQ(fast.Start(), 0);
    EXPECT_TRUE(eventually([&] { return calls >= 5; }));
    EXPECT_EQ(fast.Close(), 0);
    // Taken after Close; the 20 ms that follow would hold many intervals of 1 ms if the thread
    // still ran.
    const int after = calls;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), after) << "no call after Close";
}

// Lock and Unlock give -2 outside the initialised span, both before Init and after unInit, and a
// second Init gives -1 without harming the first.
TEST(JMutexTest, WorksOnlyBetweenInitAndUnInit)
{
    JMutex mutex;
    EXPECT_EQ(mutex.Lock(), -2);
    EXPECT_EQ(mutex.Unlock(), -2);
    EXPECT_EQ(mutex.Init(), 0);
    EXPECT_EQ(mutex.Init(), -1);
    EXPECT_TRUE(mutex.IsInitialized());
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);
    EXPECT_EQ(mutex.unInit(), 0);
    EXPECT_EQ(mutex.Lock(), -2);
}

TEST(CRWLockTest, LetsManyReadersInAtOnceAndWritersAlone)
{
    CRWLock lock;
    constexpr int kReaders = 4;
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    std::atomic<int> sawAll{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i)
        readers.emplace_back([&] {
            // Held during the whole wait below, so the readers can meet only if the lock admits
            // them together. The wait releases the inner mutex, which lets the others raise the
            // count.
            JReadAutoLock guard(lock);
            std::unique_lock<std::mutex> hold(mutex);
            ++inside;
            changed.notify_all();
            if (changed.wait_for(hold, 10s, [&] { return inside == kReaders; }))
                ++sawAll;
        });
    for (auto& reader : readers)
        reader.join();
    // All four must have seen the full count. As inside never falls, readers let in one by one
    // would still leave the last one seeing 4, and sawAll would be 1.
    EXPECT_EQ(sawAll.load(), kReaders);

    // Deliberately no atomic: only the write lock protects it, and a lost update would leave less
    // than 4 x 1000.
    int counter = 0;
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&] {
            for (int n = 0; n < 1000; ++n) {
                JWriteAutoLock guard(lock);
                ++counter;
            }
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(counter, 4000);
}

// Reports its own deletion through a counter that the test owns, which must outlive the object
// because it is read after the object is gone.
class CCounted : public CRefObject {
public:
    explicit CCounted(std::atomic<int>& deleted) : m_oDeleted(deleted) {}
    ~CCounted() override { ++m_oDeleted; }

private:
    std::atomic<int>& m_oDeleted;
};

// The object is born with its creator's reference, so the balanced pairs of the four threads can
// never bring the count to zero. It deletes itself, so it must come from new and must not be
// touched after the final release.
TEST(CRefObjectTest, TheLastReleaseDeletesOnce)
{
    std::atomic<int> deleted{0};
    auto* object = new CCounted(deleted);
    std::vector<std::thread> holders;
    for (int i = 0; i < 4; ++i)
        holders.emplace_back([object] {
            for (int n = 0; n < 1000; ++n) {
                object->AddRef();
                object->ReleaseRef();
            }
        });
    for (auto& holder : holders)
        holder.join();
    object->AddRef();
    object->ReleaseRef();
    EXPECT_EQ(deleted.load(), 0);
    object->ReleaseRef(); // the creator's reference
    EXPECT_EQ(deleted.load(), 1);
}

} // namespace
