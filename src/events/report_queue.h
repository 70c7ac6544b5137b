// The one report queue: a thread that hands queued reports to the application, one at a time and at a steady pace.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace ns_OstrelDEV {

namespace report_queue_detail {
// Set on a queue's thread while it hands a report to the application, whichever queue it is.
inline thread_local bool t_bDelivering = false;
} // namespace report_queue_detail

/** The pace of every report queue: at most one report per queue each interval, so a burst never floods a caller. */
constexpr std::chrono::milliseconds kReportPace{50};

/**
 * A first-in first-out queue of copied reports with a thread that delivers them. Producers never wait for the
 * application: `push` only appends, and the delivery runs on the queue's thread outside the queue's lock. The queue
 * has no bound; what is still queued when the object goes is discarded.
 *
 * `fnReady`, when given, is asked before each delivery; while it says false the reports wait (a report kind whose
 * callback is not set yet).
 */
template <typename Item>
class CReportQueue : public JThread {
public:
    using Deliver = std::function<void(Item&)>;
    using Ready = std::function<bool()>;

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

    void push(Item item)
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_dqItems.push_back(std::move(item));
    }

    /**
     * Drops every queued item that `fnMatch` picks, then waits until a delivery of such an item that is under way
     * has returned, so that none of them reaches the application once this returns. `fnMatch` reads only what a
     * delivery leaves as it is (the item's handle). A caller that is itself inside a delivery of any report queue
     * does not wait: the delivery under way may be its own, or may itself be waiting for the caller. Gives the
     * number of items dropped.
     */
    template <typename Match>
    std::size_t discard(Match fnMatch)
    {
        std::unique_lock<std::mutex> lock(m_oMutex);
        const auto itKept =
            std::remove_if(m_dqItems.begin(), m_dqItems.end(), [&](const Item& item) { return fnMatch(item); });
        const auto nDropped = static_cast<std::size_t>(m_dqItems.end() - itKept);
        m_dqItems.erase(itKept, m_dqItems.end());
        if (m_pDelivering && !report_queue_detail::t_bDelivering && fnMatch(static_cast<const Item&>(*m_pDelivering))) {
            const std::uint64_t uiRunning = m_uiDelivered;
            m_oDelivered.wait(lock, [&] { return m_uiDelivered != uiRunning; });
        }
        return nDropped;
    }

    std::size_t pending()
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        return m_dqItems.size();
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
            if (!m_dqItems.empty()) {
                lock.unlock();
                const bool bReady = !m_fnReady || m_fnReady();
                lock.lock();
                if (bReady && !m_bStop && !m_dqItems.empty()) {
                    Item item = std::move(m_dqItems.front());
                    m_dqItems.pop_front();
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
            m_oWake.wait_for(lock, m_oInterval, [this] { return m_bStop; });
        }
        m_oThreadId = std::thread::id();
        return nullptr;
    }

private:
    const Deliver m_fnDeliver;
    const Ready m_fnReady;
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    std::condition_variable m_oDelivered; // a delivery has returned
    std::deque<Item> m_dqItems;
    Item* m_pDelivering = nullptr; // the item being delivered, outside the lock
    std::uint64_t m_uiDelivered = 0;
    std::chrono::milliseconds m_oInterval = kReportPace;
    bool m_bStop = false;
    std::thread::id m_oThreadId; // of the running body, so that a stop from a delivery does not wait for itself
};

} // namespace ns_OstrelDEV
