// The stream layer's worker: its thread runs while a module holds it or a job waits, and the last release ends it
// once every job has run, also when that release comes from one of its own jobs.

#include "platform/common/gst_runtime.h"
#include "support/holdings.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using test_support::waitFor;

bool workerRuns()
{
    const std::vector<std::string> vecNames = test_support::threadNames();
    return std::count(vecNames.begin(), vecNames.end(), "tavrin-worker") != 0;
}

class Order {
public:
    void add(int iJob)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecDone.push_back(iJob);
    }
    std::vector<int> done()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecDone;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_vecDone;
};

TEST(Worker, TheLastReleaseRunsTheQueueAndJoinsTheThreadAndAPostStartsItAgain)
{
    Order order;
    trgst::holdWorker();
    trgst::holdWorker();
    trgst::post([&] {
        std::this_thread::sleep_for(50ms);
        order.add(1);
        // Posted while the last release waits: it runs before that release returns.
        trgst::post([&] { order.add(3); });
    });
    trgst::post([&] { order.add(2); });
    trgst::releaseWorker();
    EXPECT_TRUE(workerRuns()) << "one module still holds it";
    trgst::releaseWorker();
    EXPECT_EQ(order.done(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(workerRuns());

    // Without a holder the job runs all the same, and the thread ends after it.
    std::atomic<bool> bRan{false};
    trgst::post([&] { bRan = true; });
    trgst::drain();
    EXPECT_TRUE(bRan);
    EXPECT_TRUE(waitFor([] { return !workerRuns(); }, 5s));
}

// A module's Cleanup from one of the worker's jobs (an error callback) cannot wait for the thread that runs it: it
// returns, and the thread ends once that job and the queue have run.
TEST(Worker, AReleaseFromItsOwnJobReturnsAndTheThreadEndsAfterTheQueue)
{
    Order order;
    trgst::holdWorker();
    trgst::post([&] {
        trgst::post([&] { order.add(2); });
        EXPECT_TRUE(trgst::onWorker());
        trgst::drain(); // at once on the worker
        trgst::releaseWorker();
        order.add(1);
    });
    EXPECT_TRUE(waitFor([&] { return order.done().size() == 2; }, 5s));
    EXPECT_EQ(order.done(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(waitFor([] { return !workerRuns(); }, 5s));
    EXPECT_FALSE(trgst::onWorker());

    // A hold taken again from the worker keeps it: the next module's Init may come from a callback, too.
    std::atomic<int> iRan{0};
    trgst::holdWorker();
    trgst::post([&] {
        trgst::releaseWorker();
        trgst::holdWorker();
        ++iRan;
    });
    trgst::post([&] { ++iRan; });
    trgst::drain();
    EXPECT_EQ(iRan, 2);
    EXPECT_TRUE(workerRuns());
    trgst::releaseWorker();
    EXPECT_FALSE(workerRuns());
}

} // namespace
