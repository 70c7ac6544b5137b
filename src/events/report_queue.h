// The one report queue: a thread that hands queued reports to the application, one at a time and at a steady pace.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/thread.h"

namespace ns_OstrelDEV {

namespace report_queue_detail {
// Set on a queue's thread while it hands a report to the application, whichever queue it is.
inline thread_local bool t_bDelivering = false;
} // namespace report_queue_detail

/** The pace of every report queue: at most one report per queue each interval, so a burst never floods a caller. */
constexpr std::chrono::milliseconds kReportPace{50};

/** Tells of `uiCount` dropped reports of `pvSource`; false when it could not, so that they are told later. */
using DropReport = std::function<bool(const void* pvSource, std::uint64_t uiCount)>;

/** What a report queue may hold, in all and of one source (the device whose reports they are). */
struct ReportLimits {
    std::size_t uiEntries;
    std::size_t uiBytes;
    std::size_t uiShareEntries;
    std::size_t uiShareBytes;
};

/**
 * The bounds of the queues of small reports: 6000 entries are five minutes at the report pace, far more than any
 * application lets wait, and one device may hold a quarter of them (75 s of the whole pace).
 */
constexpr ReportLimits kReportLimits{6000, 16u << 20, 1500, 4u << 20};
/** The bounds of the queues of pictures (faces, heat maps, car plates), whose items carry their images. */
constexpr ReportLimits kPictureReportLimits{6000, 64u << 20, 1500, 16u << 20};

namespace report_queue_detail {
// The source of an item is its device handle where it has one; items without one share the null source.
template <typename Item, typename = void>
struct Source {
    static const void* of(const Item&) { return nullptr; }
};
template <typename Item>
struct Source<Item, std::void_t<decltype(std::declval<const Item&>().pvHandle)>> {
    static const void* of(const Item& item) { return item.pvHandle; }
};
// The bytes that an item holds: its own size, plus what `heldBytes()` counts on the heap where it has that.
template <typename Item, typename = void>
struct Bytes {
    static std::size_t of(const Item&) { return sizeof(Item); }
};
template <typename Item>
struct Bytes<Item, std::void_t<decltype(std::declval<const Item&>().heldBytes())>> {
    static std::size_t of(const Item& item) { return sizeof(Item) + item.heldBytes(); }
};
// Whose turn an item waits for, and whose share it takes: its source's, or what its `turn()` says where it has
// that (reports of no device, told apart by their sender).
template <typename Item, typename = void>
struct Turn {
    static std::uintptr_t of(const Item& item) { return reinterpret_cast<std::uintptr_t>(Source<Item>::of(item)); }
};
template <typename Item>
struct Turn<Item, std::void_t<decltype(std::declval<const Item&>().turn())>> {
    static std::uintptr_t of(const Item& item) { return item.turn(); }
};
} // namespace report_queue_detail

/**
 * A queue of copied reports with a thread that delivers them. Producers never wait for the application: `push`
 * only appends, and the delivery runs on the queue's thread outside the queue's lock. What is still queued when the
 * object goes is discarded.
 *
 * Each source (the device whose reports they are) has its reports delivered first in, first out, and the sources
 * with reports waiting take turns, one report each, so that a quiet device's report waits for at most one report of
 * each other device however many they have queued. The pace is the queue's, whoever's turn it is.
 *
 * The queue is bounded in entries and in bytes held, and so is each source's share of it, so that one device that
 * floods cannot take the room of the others. An item that finds no room is dropped and counted for its source; once
 * that source's share and the queue have room again, the queue's thread hands the count to `fnDropped` (see
 * setDropReport), which tells the application.
 *
 * `fnReady`, when given, is asked before each delivery; while it says false the reports wait (a report kind whose
 * callback is not set yet).
 */
template <typename Item>
class CReportQueue : public JThread {
public:
    using Deliver = std::function<void(Item&)>;
    using Ready = std::function<bool()>;
    using Dropped = DropReport;

    explicit CReportQueue(Deliver fnDeliver, Ready fnReady = {})
        : m_fnDeliver(std::move(fnDeliver)), m_fnReady(std::move(fnReady))
    {
    }
    /** Stops the thread first. Never destroy a queue from its own delivery. */
    ~CReportQueue() override
    {
        stop();
        Close();
    }

    /** Starts delivering: 0, or the code of `JThread::Start`. */
    int start()
    {
        {
            std::lock_guard<std::mutex> lock(m_oMutex);
            m_bStop = false;
        }
        return Start();
    }

    /**
     * Ends the delivery at once, even in the middle of a pause; a delivery in progress finishes first. Waits for the
     * thread, except when called from a delivery on that thread, which would wait for itself: then the thread ends
     * as soon as the delivery returns, and a later `stop` or the destructor reaps it.
     */
    void stop()
    {
        bool bOwnThread = false;
        {
            std::lock_guard<std::mutex> lock(m_oMutex);
            m_bStop = true;
            bOwnThread = m_oThreadId == std::this_thread::get_id();
        }
        m_oWake.notify_all();
        if (!bOwnThread)
            Close();
    }

    /** Whether the caller is the queue's own thread, that is, inside one of its deliveries. */
    bool onOwnThread()
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        return m_oThreadId == std::this_thread::get_id();
    }

    /** Queues the item when there is room for it; else it is dropped and counted. True when it was queued. */
    bool push(Item item) { return add(std::move(item), true); }
    /** As push, but an item that finds no room is not counted: its caller keeps it to try again. */
    bool tryPush(Item item) { return add(std::move(item), false); }

    /** Sets the function that tells of dropped items; called on the queue's thread, outside its lock. */
    void setDropReport(Dropped fnDropped)
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_fnDropped = std::move(fnDropped);
    }
    /** Takes effect for the next item; tests narrow them. */
    void setLimits(const ReportLimits& stLimits)
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_stLimits = stLimits;
    }
    ReportLimits limits()
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        return m_stLimits;
    }
    /** The bytes that the queued items hold. */
    std::size_t heldBytes()
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        return m_uiBytes;
    }

    /**
     * Drops every queued item that `fnMatch` picks, then waits until a delivery of such an item that is under way
     * has returned, so that none of them reaches the application once this returns. `fnMatch` reads only what a
     * delivery leaves as it is (the item's handle). A caller that is itself inside a delivery of any report queue
     * does not wait: the delivery under way may be its own, or may itself be waiting for the caller. The drop
     * counts of the sources that `fnMatch` picks (asked of an empty item with the source's handle) are forgotten,
     * and a telling of counts under way is waited out. Gives the number of items dropped.
     */
    template <typename Match>
    std::size_t discard(Match fnMatch)
    {
        std::unique_lock<std::mutex> lock(m_oMutex);
        std::size_t nDropped = 0;
        for (auto it = m_mapUsage.begin(); it != m_mapUsage.end();) {
            Usage& stUsage = it->second;
            const auto itFirstPicked =
                std::remove_if(stUsage.dqItems.begin(), stUsage.dqItems.end(), [&](const Item& item) {
                    if (!fnMatch(item))
                        return false;
                    const std::size_t uiBytes = report_queue_detail::Bytes<Item>::of(item);
                    stUsage.uiBytes -= uiBytes;
                    m_uiBytes -= uiBytes;
                    return true;
                });
            const auto nPicked = static_cast<std::size_t>(stUsage.dqItems.end() - itFirstPicked);
            stUsage.dqItems.erase(itFirstPicked, stUsage.dqItems.end());
            nDropped += nPicked;
            m_uiItems -= nPicked;
            // What the picked sources had dropped is no longer worth telling: their reports are not wanted any more.
            if (stUsage.dqItems.empty() && stUsage.uiDropped != 0 && matchesSource(fnMatch, stUsage.pvSource))
                stUsage.uiDropped = 0;
            it = stUsage.dqItems.empty() && stUsage.uiDropped == 0 ? m_mapUsage.erase(it) : std::next(it);
        }
        m_dqTurns.erase(std::remove_if(m_dqTurns.begin(), m_dqTurns.end(),
                                       [&](std::uintptr_t uiTurn) {
                                           const auto found = m_mapUsage.find(uiTurn);
                                           return found == m_mapUsage.end() || found->second.dqItems.empty();
                                       }),
                        m_dqTurns.end());
        if (m_pDelivering && !report_queue_detail::t_bDelivering && fnMatch(static_cast<const Item&>(*m_pDelivering))) {
            const std::uint64_t uiRunning = m_uiDelivered;
            m_oDelivered.wait(lock, [&] { return m_uiDelivered != uiRunning; });
        }
        // Nor does a drop count of theirs that is being told just now come after this returns.
        if (!report_queue_detail::t_bDelivering)
            m_oDelivered.wait(lock, [&] { return !m_bTelling; });
        return nDropped;
    }

    std::size_t pending()
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        return m_uiItems;
    }

    /** Takes effect from the next pause on; tests shorten it. */
    void SetInterval(std::chrono::milliseconds interval)
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_oInterval = interval;
    }

protected:
    void* Thread() override
    {
        std::unique_lock<std::mutex> lock(m_oMutex);
        m_oThreadId = std::this_thread::get_id();
        while (!m_bStop) {
            if (!m_dqTurns.empty()) {
                lock.unlock();
                const bool bReady = !m_fnReady || m_fnReady();
                lock.lock();
                if (bReady && !m_bStop && !m_dqTurns.empty()) {
                    Item item = takeNext();
                    m_pDelivering = &item;
                    lock.unlock();
                    report_queue_detail::t_bDelivering = true;
                    m_fnDeliver(item);
                    report_queue_detail::t_bDelivering = false;
                    lock.lock();
                    m_pDelivering = nullptr;
                    ++m_uiDelivered;
                    m_oDelivered.notify_all();
                }
            }
            tellDropped(lock);
            m_oWake.wait_for(lock, m_oInterval, [this] { return m_bStop; });
        }
        m_oThreadId = std::thread::id();
        return nullptr;
    }

private:
    // What one source has queued, and what it has dropped and not told yet.
    struct Usage {
        std::deque<Item> dqItems;
        std::size_t uiBytes = 0;
        std::uint64_t uiDropped = 0;
        const void* pvSource = nullptr; // whose drops are told
    };

    static bool fits(std::size_t uiHeld, std::size_t uiMore, std::size_t uiLimit)
    {
        return uiHeld <= uiLimit && uiMore <= uiLimit - uiHeld;
    }

    bool add(Item item, bool bCount)
    {
        const std::uintptr_t uiTurn = report_queue_detail::Turn<Item>::of(item);
        const std::size_t uiBytes = report_queue_detail::Bytes<Item>::of(item);
        std::lock_guard<std::mutex> lock(m_oMutex);
        const auto inserted = m_mapUsage.try_emplace(uiTurn);
        Usage& stUsage = inserted.first->second;
        if (inserted.second)
            stUsage.pvSource = report_queue_detail::Source<Item>::of(item);
        if (m_uiItems >= m_stLimits.uiEntries || !fits(m_uiBytes, uiBytes, m_stLimits.uiBytes) ||
            stUsage.dqItems.size() >= m_stLimits.uiShareEntries ||
            !fits(stUsage.uiBytes, uiBytes, m_stLimits.uiShareBytes)) {
            if (bCount)
                ++stUsage.uiDropped;
            else if (stUsage.dqItems.empty() && stUsage.uiDropped == 0)
                m_mapUsage.erase(inserted.first);
            return false;
        }
        if (stUsage.dqItems.empty())
            m_dqTurns.push_back(uiTurn);
        stUsage.dqItems.push_back(std::move(item));
        stUsage.uiBytes += uiBytes;
        m_uiBytes += uiBytes;
        ++m_uiItems;
        return true;
    }

    // The oldest item of the source whose turn it is, which goes to the back of the turns while it has more. The
    // lock is held and some source has an item.
    Item takeNext()
    {
        const std::uintptr_t uiTurn = m_dqTurns.front();
        m_dqTurns.pop_front();
        const auto found = m_mapUsage.find(uiTurn);
        Usage& stUsage = found->second;
        Item item = std::move(stUsage.dqItems.front());
        stUsage.dqItems.pop_front();
        const std::size_t uiBytes = report_queue_detail::Bytes<Item>::of(item);
        stUsage.uiBytes -= uiBytes;
        m_uiBytes -= uiBytes;
        --m_uiItems;
        if (!stUsage.dqItems.empty())
            m_dqTurns.push_back(uiTurn);
        else if (stUsage.uiDropped == 0)
            m_mapUsage.erase(found);
        return item;
    }

    // Whether `fnMatch` picks the items of `pvSource`, asked of an empty item of that source.
    template <typename Match>
    static bool matchesSource(Match& fnMatch, const void* pvSource)
    {
        Item probe{};
        return setSource(probe, pvSource, 0) && fnMatch(static_cast<const Item&>(probe));
    }
    template <typename T>
    static auto setSource(T& item, const void* pvSource, int) -> decltype(item.pvHandle = nullptr, true)
    {
        item.pvHandle = const_cast<void*>(pvSource);
        return true;
    }
    template <typename T>
    static bool setSource(T&, const void*, long)
    {
        return false;
    }

    // Hands the counts of the sources that have room again to fnDropped, outside the lock, which is held on entry
    // and on return. A count that cannot be told yet is kept.
    void tellDropped(std::unique_lock<std::mutex>& lock)
    {
        if (!m_fnDropped || m_uiItems >= m_stLimits.uiEntries || m_uiBytes >= m_stLimits.uiBytes)
            return;
        struct Told {
            std::uintptr_t uiTurn;
            const void* pvSource;
            std::uint64_t uiCount;
        };
        std::vector<Told> vecTold;
        for (auto& entry : m_mapUsage) {
            Usage& stUsage = entry.second;
            if (stUsage.uiDropped == 0 || stUsage.dqItems.size() >= m_stLimits.uiShareEntries ||
                stUsage.uiBytes >= m_stLimits.uiShareBytes)
                continue;
            vecTold.push_back({entry.first, stUsage.pvSource, stUsage.uiDropped});
            stUsage.uiDropped = 0;
        }
        if (vecTold.empty())
            return;
        const Dropped fnDropped = m_fnDropped;
        m_bTelling = true;
        lock.unlock();
        std::vector<Told> vecUntold;
        for (const Told& told : vecTold)
            if (!fnDropped(told.pvSource, told.uiCount))
                vecUntold.push_back(told);
        lock.lock();
        m_bTelling = false;
        m_oDelivered.notify_all();
        for (const Told& untold : vecUntold) {
            Usage& stUsage = m_mapUsage[untold.uiTurn];
            stUsage.pvSource = untold.pvSource;
            stUsage.uiDropped += untold.uiCount;
        }
        for (auto it = m_mapUsage.begin(); it != m_mapUsage.end();)
            it = it->second.dqItems.empty() && it->second.uiDropped == 0 ? m_mapUsage.erase(it) : std::next(it);
    }

    const Deliver m_fnDeliver;
    const Ready m_fnReady;
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    std::condition_variable m_oDelivered;       // a delivery or a telling of drops has returned
    std::map<std::uintptr_t, Usage> m_mapUsage; // of the sources that have items queued or drops untold, by turn
    std::deque<std::uintptr_t> m_dqTurns;       // the sources with items queued, whose turn is next first
    std::size_t m_uiItems = 0;                  // queued, of all sources
    std::size_t m_uiBytes = 0;                  // held by the queued items
    ReportLimits m_stLimits = kReportLimits;
    Dropped m_fnDropped;
    bool m_bTelling = false;       // fnDropped runs, outside the lock
    Item* m_pDelivering = nullptr; // the item being delivered, outside the lock
    std::uint64_t m_uiDelivered = 0;
    std::chrono::milliseconds m_oInterval = kReportPace;
    bool m_bStop = false;
    std::thread::id m_oThreadId; // of the running body, so that a stop from a delivery does not wait for itself
};

} // namespace ns_OstrelDEV
