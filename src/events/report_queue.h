// The one report queue: a thread that hands queued reports to the application, one at a time and at a steady pace.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace ns_OstrelDEV {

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
                    lock.unlock();
                    m_fnDeliver(item);
                    lock.lock();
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
    std::deque<Item> m_dqItems;
    std::chrono::milliseconds m_oInterval = kReportPace;
    bool m_bStop = false;
    std::thread::id m_oThreadId; // of the running body, so that a stop from a delivery does not wait for itself
};

} // namespace ns_OstrelDEV
