// The report queue: delivery in order at its pace, waiting reports, and a stop that never waits long.

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "events/report_queue.h"
#include "peer.h"

using namespace std::chrono_literals;
using ns_OstrelDEV::CReportQueue;

namespace {

struct CDelivered {
    std::mutex oMutex;
    std::vector<int> vecItems;
    std::vector<std::chrono::steady_clock::time_point> vecTimes;

    void add(int iItem)
    {
        std::lock_guard<std::mutex> lock(oMutex);
        vecItems.push_back(iItem);
        vecTimes.push_back(std::chrono::steady_clock::now());
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(oMutex);
        return vecItems.size();
    }
};

TEST(ReportQueue, DeliversInOrderOneItemPerPace)
{
    CDelivered delivered;
    CReportQueue<int> queue([&](int& iItem) { delivered.add(iItem); });
    for (int i = 0; i < 5; ++i)
        queue.push(i);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return delivered.count() == 5; }));
    EXPECT_THAT(delivered.vecItems, testing::ElementsAre(0, 1, 2, 3, 4));
    // The pace is a wait between deliveries, so no two come closer together than it.
    for (std::size_t i = 1; i < delivered.vecTimes.size(); ++i)
        EXPECT_GE(delivered.vecTimes[i] - delivered.vecTimes[i - 1], ns_OstrelDEV::kReportPace - 5ms);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(ReportQueue, ReportsWaitUntilTheyCanBeDelivered)
{
    CDelivered delivered;
    std::atomic<bool> bReady{false};
    CReportQueue<int> queue([&](int& iItem) { delivered.add(iItem); }, [&] { return bReady.load(); });
    queue.SetInterval(1ms);
    ASSERT_EQ(queue.start(), 0);
    queue.push(7);
    queue.push(8);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(delivered.count(), 0u);
    EXPECT_EQ(queue.pending(), 2u);
    bReady = true;
    ASSERT_TRUE(eventually([&] { return delivered.count() == 2; }));
    EXPECT_THAT(delivered.vecItems, testing::ElementsAre(7, 8));
}

TEST(ReportQueue, StopEndsAPauseAtOnceAndDiscardsNothingQueued)
{
    CDelivered delivered;
    CReportQueue<int> queue([&](int& iItem) { delivered.add(iItem); });
    queue.SetInterval(std::chrono::hours(1));
    // Queued before the start: a body that found the queue empty would wait out its hour before the first report.
    queue.push(1);
    queue.push(2);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return delivered.count() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    queue.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_EQ(queue.pending(), 1u);
    // Started again, it goes on with what was left.
    queue.SetInterval(1ms);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return delivered.count() == 2; }));
}

TEST(ReportQueue, AStopFromADeliveryDoesNotWaitForItself)
{
    CDelivered delivered;
    CReportQueue<int>* pQueue = nullptr;
    CReportQueue<int> queue([&](int& iItem) {
        delivered.add(iItem);
        pQueue->stop();
    });
    pQueue = &queue;
    queue.SetInterval(1ms);
    queue.push(1);
    queue.push(2);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return !queue.IsRunning(); }));
    EXPECT_EQ(delivered.count(), 1u);
    EXPECT_EQ(queue.pending(), 1u);
}

} // namespace
