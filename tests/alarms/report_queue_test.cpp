// The report queue: delivery in order at its pace, waiting reports, a stop that never waits long, a discard that
// leaves nothing of what it picked to be delivered, and bounds that drop, count and tell what finds no room.

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "events/report_queue.h"
#include "peer.h"

using namespace std::chrono_literals;
using ns_OstrelDEV::CReportQueue;

namespace {

// Checks the report queue from outside, through what its callbacks record and what its counters
// return. Tests mostly push before start(), so that the first deliveries do not depend on timing,
// then poll with eventually() until the queue's own thread has done its work. Callbacks and test
// run on different threads, so the recorders lock, or are read after stop(). Short sleeps before
// some final checks give an unwanted delivery or drop report time to show up.
struct CDelivered {
    std::mutex oMutex;
    std::vector<int> vecItems;
    std::vector<std::chrono::steady_clock::time_point> vecTimes;

    // Runs on the queue's thread. Number and time are stored under one lock, so the two vectors
    // stay the same length and index i means the same delivery in both.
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

// The time is taken inside the delivery, so a late stamp for one item shortens its measured
// distance to the next. The 5 ms taken off the pace allows for that.
TEST(ReportQueue, DeliversInOrderOneItemPerPace)
{
    CDelivered delivered;
    CReportQueue<int> queue([&](int& iItem) { delivered.add(iItem); });
    for (int i = 0; i < 5; ++i)
        queue.push(i);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return delivered.count() == 5; }));
    // Read without the lock: all five items are in, nothing more is queued, and count() has just
    // synchronised with the last add().
    EXPECT_THAT(delivered.vecItems, testing::ElementsAre(0, 1, 2, 3, 4));
    // The pace is a wait between deliveries, so no two come closer together than it.
    for (std::size_t i = 1; i < delivered.vecTimes.size(); ++i)
        EXPECT_GE(delivered.vecTimes[i] - delivered.vecTimes[i - 1], ns_OstrelDEV::kReportPace - 5ms);
    EXPECT_EQ(queue.pending(), 0u);
}

// The second callback is the gate. While it returns false both items must stay pending; 30 ms at
// an interval of 1 ms leaves ample time for a delivery that ignores it.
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
    // Item 1 goes out at once and item 2 then waits behind the hour's pause, which is the wait
    // that stop() has to cut short.
    queue.push(2);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return delivered.count() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    queue.stop();
    // Generous for a loaded machine, yet far below the hour that an uninterrupted pause would
    // take.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_EQ(queue.pending(), 1u);
    // Started again, it goes on with what was left.
    queue.SetInterval(1ms);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return delivered.count() == 2; }));
}

// The callback runs on the queue's thread, so a stop() that waited for that thread would wait for
// itself. Item 2 must stay queued, as the stop comes during the delivery of item 1.
TEST(ReportQueue, AStopFromADeliveryDoesNotWaitForItself)
{
    CDelivered delivered;
    CReportQueue<int>* pQueue = nullptr;
    CReportQueue<int> queue([&](int& iItem) {
        delivered.add(iItem);
        pQueue->stop();
    });
    // Set before start(), so the delivery cannot meet the null pointer.
    pQueue = &queue;
    queue.SetInterval(1ms);
    queue.push(1);
    queue.push(2);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return !queue.IsRunning(); }));
    EXPECT_EQ(delivered.count(), 1u);
    EXPECT_EQ(queue.pending(), 1u);
}

TEST(ReportQueue, ADiscardDropsWhatItPicksAndWaitsOutAPickedDeliveryUnderWay)
{
    // Item 1 is held inside its delivery until the test lets it go.
    CDelivered delivered;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> bHolding{false};
    CReportQueue<int> queue([&](int& iItem) {
        if (iItem == 1) {
            bHolding = true;
            released.wait();
        }
        delivered.add(iItem);
    });
    queue.SetInterval(1ms);
    for (int i = 1; i <= 6; ++i)
        queue.push(i);
    ASSERT_EQ(queue.start(), 0);
    // From here on item 1 is known to be inside its delivery, so it is no longer among the pending
    // items and the counts below are exact.
    ASSERT_TRUE(eventually([&] { return bHolding.load(); }));

    // A discard that does not pick the item under way neither waits for it nor touches what it leaves.
    EXPECT_EQ(queue.discard([](const int& iItem) { return iItem == 4; }), 1u);
    // Items 2, 3, 5 and 6 are left; item 1, under way, is not counted.
    EXPECT_EQ(queue.pending(), 4u);

    // What had been delivered is counted the moment the discard returns: once item 1's delivery has returned, the
    // queue goes on with items 2 and 6 at once, so a count taken later may already hold them.
    std::size_t uiDeliveredOnReturn = 0;
    // On a thread of its own, because this discard blocks until item 1 is delivered, and the
    // test's thread has to release that item.
    auto discarding = std::async(std::launch::async, [&] {
        // Picks 1, 3 and 5. Items 3 and 5 are dropped, which makes the result 2; item 1 is already
        // under way, so it is waited for and not counted.
        const std::size_t uiDropped = queue.discard([](const int& iItem) { return iItem % 2 == 1; });
        uiDeliveredOnReturn = delivered.count();
        return uiDropped;
    });
    EXPECT_EQ(discarding.wait_for(100ms), std::future_status::timeout) << "it waits for the delivery of item 1";
    EXPECT_EQ(queue.pending(), 2u) << "what it picks is dropped at once";
    release.set_value();
    // get() also makes the thread's write to uiDeliveredOnReturn visible here.
    EXPECT_EQ(discarding.get(), 2u);
    EXPECT_GE(uiDeliveredOnReturn, 1u) << "item 1 has been delivered by the time the discard returns";
    ASSERT_TRUE(eventually([&] { return delivered.count() == 3; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_THAT(delivered.vecItems, testing::ElementsAre(1, 2, 6));
}

TEST(ReportQueue, ADiscardFromADeliveryWaitsForNoDeliveryOfAnyQueue)
{
    // The first queue's delivery discards from both queues while the second one's delivery of a picked item is
    // under way, and that delivery waits for the first: waiting would never end.
    CDelivered first, second;
    std::atomic<bool> bSecondHolding{false};
    std::atomic<bool> bFirstDone{false};
    CReportQueue<int>* pFirst = nullptr;
    CReportQueue<int>* pSecond = nullptr;
    // Declared before queueFirst and so destroyed after it: the first queue's callback reaches
    // this one through pSecond.
    CReportQueue<int> queueSecond([&](int& iItem) {
        bSecondHolding = true;
        eventually([&] { return bFirstDone.load(); });
        second.add(iItem);
    });
    CReportQueue<int> queueFirst([&](int& iItem) {
        eventually([&] { return bSecondHolding.load(); });
        const auto all = [](const int&) { return true; };
        // One dropped from each queue: 2 here and 20 in the other. Items 1 and 10 are being
        // delivered, so they are not counted and still arrive.
        EXPECT_EQ(pFirst->discard(all), 1u);
        EXPECT_EQ(pSecond->discard(all), 1u);
        bFirstDone = true;
        first.add(iItem);
    });
    pFirst = &queueFirst;
    pSecond = &queueSecond;
    queueFirst.SetInterval(1ms);
    queueSecond.SetInterval(1ms);
    queueFirst.push(1);
    queueFirst.push(2);
    queueSecond.push(10);
    queueSecond.push(20);
    ASSERT_EQ(queueSecond.start(), 0);
    ASSERT_EQ(queueFirst.start(), 0);
    // The 3 s are shorter than the 10 s after which the eventually() calls inside the callbacks
    // give up. A discard that waited would therefore fail here, before those limits could resolve
    // the deadlock.
    ASSERT_TRUE(eventually([&] { return first.count() == 1 && second.count() == 1; }, 3s));
    std::this_thread::sleep_for(20ms);
    EXPECT_THAT(first.vecItems, testing::ElementsAre(1));
    EXPECT_THAT(second.vecItems, testing::ElementsAre(10));
}

/** An item of a source that holds a payload on the heap, as the picture reports do. */
struct CSized {
    // Tells the sources apart: drops are expected to be told under this address.
    void* pvHandle = nullptr;
    int iNumber = 0;
    std::string strPayload;
    // The capacity rather than the size, as that is what the string really holds. The expected
    // bytes in the bounds test are worked out the same way.
    std::size_t heldBytes() const { return strPayload.capacity(); }
};

/** What the drop report was told, per source. */
struct CTold {
    std::mutex oMutex;
    std::map<const void*, std::uint64_t> mapDropped;
    // While set, report() returns false and records nothing, which tells the queue that its count
    // was not taken.
    std::atomic<bool> bRefuse{false};

    ns_OstrelDEV::DropReport report()
    {
        // Captures this, so the CTold must outlive the queue that holds the callback; the tests
        // declare it first.
        return [this](const void* pvSource, std::uint64_t uiCount) {
            if (bRefuse)
                return false;
            std::lock_guard<std::mutex> lock(oMutex);
            // Adds up, so the total is right whether the drops are told at once or in parts.
            mapDropped[pvSource] += uiCount;
            return true;
        };
    }
    std::map<const void*, std::uint64_t> dropped()
    {
        std::lock_guard<std::mutex> lock(oMutex);
        return mapDropped;
    }
};

TEST(ReportQueue, EachBoundDropsAndCountsWhatFindsNoRoom)
{
    int iFirst = 0;
    int iSecond = 0;
    void* const pvFirst = &iFirst;
    void* const pvSecond = &iSecond;
    // What one queued item should count for. With a CSized of 48 bytes and a capacity of 100 this
    // is 148, so twelve items make 1776 bytes.
    const std::size_t uiItem = sizeof(CSized) + std::string(100, 'x').capacity();
    struct Case {
        const char* pszBound;
        ns_OstrelDEV::ReportLimits stLimits;
        std::size_t uiFirstKept;  // of 10 from the first source
        std::size_t uiSecondKept; // of 10 from the second, after them
    };
    // Each case makes one bound tight and leaves the others out of reach. A shared bound of 12
    // takes the first source's 10 and then 2 of the second's; a bound of 4 per source keeps 4 of
    // each, whichever came first.
    const Case astCases[] = {
        {"entries", {12, 1u << 20, 100, 1u << 20}, 10, 2},
        {"bytes", {100, 12 * uiItem, 100, 1u << 20}, 10, 2},
        {"a source's entries", {100, 1u << 20, 4, 1u << 20}, 4, 4},
        {"a source's bytes", {100, 1u << 20, 100, 4 * uiItem}, 4, 4},
    };
    for (const Case& stCase : astCases) {
        SCOPED_TRACE(stCase.pszBound);
        CTold told;
        std::vector<int> vecDelivered;
        CReportQueue<CSized> queue([&](CSized& stItem) { vecDelivered.push_back(stItem.iNumber); });
        queue.setLimits(stCase.stLimits);
        queue.setDropReport(told.report());
        queue.SetInterval(1ms);
        for (int i = 0; i < 10; ++i)
            queue.push({pvFirst, i, std::string(100, 'x')});
        for (int i = 0; i < 10; ++i)
            queue.push({pvSecond, 100 + i, std::string(100, 'x')});
        EXPECT_EQ(queue.pending(), stCase.uiFirstKept + stCase.uiSecondKept);
        EXPECT_EQ(queue.heldBytes(), queue.pending() * uiItem);
        EXPECT_TRUE(told.dropped().empty()) << "nothing is told before there is room";

        // A source that lost nothing must not appear at all. The first case expects a single
        // entry, 8 drops for the second source.
        std::map<const void*, std::uint64_t> mapExpected;
        if (stCase.uiFirstKept < 10)
            mapExpected[pvFirst] = 10 - stCase.uiFirstKept;
        if (stCase.uiSecondKept < 10)
            mapExpected[pvSecond] = 10 - stCase.uiSecondKept;
        ASSERT_EQ(queue.start(), 0);
        // Waits for both, since an empty queue does not by itself show that the last drops have
        // been told.
        ASSERT_TRUE(eventually([&] { return queue.pending() == 0 && told.dropped() == mapExpected; }))
            << told.dropped().size() << " sources told";
        // vecDelivered has no lock, so it is read after the queue has stopped.
        queue.stop();
        EXPECT_EQ(vecDelivered.size(), stCase.uiFirstKept + stCase.uiSecondKept);
        // Split by number, the second source's starting at 100, because only the order within a
        // source is checked here, not how the two interleave.
        std::vector<int> vecFirst;
        std::vector<int> vecSecond;
        for (int iNumber : vecDelivered)
            (iNumber < 100 ? vecFirst : vecSecond).push_back(iNumber);
        EXPECT_TRUE(std::is_sorted(vecFirst.begin(), vecFirst.end())) << "each source's in order";
        EXPECT_TRUE(std::is_sorted(vecSecond.begin(), vecSecond.end())) << "each source's in order";
        EXPECT_EQ(queue.heldBytes(), 0u);
    }
}

// A flooding source does not hold the others back: sources with reports waiting take turns, one report each, at
// the queue's pace.
TEST(ReportQueue, SourcesTakeTurnsSoThatAQuietOneWaitsForOneReportOfEachOther)
{
    // Only the addresses of these three matter, as the identities of the sources.
    int iFlooding = 0;
    int iSteady = 0;
    int iQuiet = 0;
    std::vector<std::pair<const void*, int>> vecDelivered;
    CReportQueue<CSized> queue([&](CSized& stItem) { vecDelivered.emplace_back(stItem.pvHandle, stItem.iNumber); });
    queue.SetInterval(1ms);
    for (int i = 0; i < 500; ++i)
        queue.push({&iFlooding, i, {}});
    for (int i = 0; i < 3; ++i)
        queue.push({&iSteady, i, {}});
    queue.push({&iQuiet, 0, {}});
    // Started after everything is queued, so the turns are fixed from the first delivery on.
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return queue.pending() == 0; }));
    queue.stop();
    // 500 + 3 + 1. An assertion that ends the test, because the iterators below step seven items
    // in.
    ASSERT_EQ(vecDelivered.size(), 504u);
    const std::vector<std::pair<const void*, int>> vecFirst(vecDelivered.begin(), vecDelivered.begin() + 7);
    // The first round serves all three sources, and the quiet one is then finished. Two more
    // rounds alternate between the other two until the steady one runs out as well, which gives 3
    // + 2 + 2 = 7 deliveries.
    EXPECT_THAT(vecFirst, testing::ElementsAre(testing::Pair(&iFlooding, 0), testing::Pair(&iSteady, 0),
                                               testing::Pair(&iQuiet, 0), testing::Pair(&iFlooding, 1),
                                               testing::Pair(&iSteady, 1), testing::Pair(&iFlooding, 2),
                                               testing::Pair(&iSteady, 2)));
    // The remaining 497 reports, 3 to 499, come from the flooding source alone.
    std::vector<std::pair<const void*, int>> vecRest;
    for (int i = 3; i < 500; ++i)
        vecRest.emplace_back(&iFlooding, i);
    EXPECT_TRUE(std::equal(vecRest.begin(), vecRest.end(), vecDelivered.begin() + 7)) << "then the rest in order";
}

TEST(ReportQueue, ACountThatCannotBeToldIsKeptAndATryIsNotCounted)
{
    CTold told;
    std::atomic<int> iDelivered{0};
    CReportQueue<int> queue([&](int&) { ++iDelivered; });
    // Room for two items, so 3 and 4 are refused and counted as two drops. The refused tryPush(5)
    // leaves the count alone, as its caller learns of it from the result.
    queue.setLimits({2, 1u << 20, 2, 1u << 20});
    queue.setDropReport(told.report());
    queue.SetInterval(1ms);
    EXPECT_TRUE(queue.push(1));
    EXPECT_TRUE(queue.push(2));
    EXPECT_FALSE(queue.push(3));
    EXPECT_FALSE(queue.push(4));
    EXPECT_FALSE(queue.tryPush(5)) << "no room";
    // Set before start(), or the count could be told before the refusal takes effect.
    told.bRefuse = true;
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return iDelivered == 2; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(told.dropped().empty());
    told.bRefuse = false;
    // No further push is made here, so the queue has to offer the kept count again by itself.
    ASSERT_TRUE(eventually([&] { return !told.dropped().empty(); }));
    // Plain int items name no source, so their drops are told under the null pointer.
    EXPECT_EQ(told.dropped().at(nullptr), 2u) << "the refused count is told later, without the try";
    EXPECT_TRUE(queue.tryPush(6));
    ASSERT_TRUE(eventually([&] { return iDelivered == 3; }));
}

TEST(ReportQueue, ADiscardForgetsTheDropsOfWhatItPicks)
{
    int iGone = 0;
    int iStaying = 0;
    CTold told;
    CReportQueue<CSized> queue([](CSized&) {});
    // One report per source: item 0 of each is kept, items 1 and 2 are dropped, so both sources
    // stand at two drops before the discard.
    queue.setLimits({100, 1u << 20, 1, 1u << 20});
    queue.setDropReport(told.report());
    queue.SetInterval(1ms);
    for (int i = 0; i < 3; ++i) {
        queue.push({&iGone, i, {}});
        queue.push({&iStaying, i, {}});
    }
    // Done before the start, while nothing can have been told yet. The result counts the one
    // queued item; the two drops noted for the same source must vanish with it.
    EXPECT_EQ(queue.discard([&](const CSized& stItem) { return stItem.pvHandle == &iGone; }), 1u);
    ASSERT_EQ(queue.start(), 0);
    ASSERT_TRUE(eventually([&] { return !told.dropped().empty(); }));
    std::this_thread::sleep_for(20ms);
    // Compares the whole map, so an entry for the discarded source would fail the test even with a
    // count of 0.
    EXPECT_EQ(told.dropped(), (std::map<const void*, std::uint64_t>{{&iStaying, 2}}));
}

} // namespace
