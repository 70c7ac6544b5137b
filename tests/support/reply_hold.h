// A reply held back, as a device that is slow or stalls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace test_support {

/** Holds each reply that it is given until it is released or `limit` has passed. */
class ReplyHold {
public:
    explicit ReplyHold(std::chrono::steady_clock::duration limit) : m_limit(limit) {}
    ~ReplyHold() { release(); }
    ReplyHold(const ReplyHold&) = delete;
    ReplyHold& operator=(const ReplyHold&) = delete;

    void release()
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        m_bReleased = true;
        m_oReleased.notify_all();
    }
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_oMutex);
        m_oReleased.wait_for(lock, m_limit, [this] { return m_bReleased; });
    }

private:
    std::chrono::steady_clock::duration m_limit;
    std::mutex m_oMutex;
    std::condition_variable m_oReleased;
    bool m_bReleased = false;
};

} // namespace test_support
