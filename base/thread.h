// The base of every long-lived thread of the library, and the one periodic thread built on it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "base/lock.h"

/**
 * A joinable thread that runs the virtual `Thread()`. A body ends by itself: it loops while `StopRequested()` is
 * false (or on `IsRunning()`) and does its pauses with `WaitForStop`, which `Close` ends at once. Every derived
 * class calls `Close()` in its own destructor, so that its members outlive its body.
 */
class JThread {
public:
    JThread() noexcept;
    virtual ~JThread();
    JThread(const JThread&) = delete;
    JThread& operator=(const JThread&) = delete;

    /**
     * Starts the body on a new thread. 0 once the thread runs (`IsRunning()` is then true); -1 when a mutex cannot
     * be made; -5 when the body is still running; -2 when no thread can be created. An earlier run whose body has
     * returned is joined first.
     */
    int Start();
    /** For tests: while set, a start that the filter answers false for fails with -2, as when no thread can be made. */
    static void SetStartFilter(std::function<bool(const JThread&)> fnFilter);
    /**
     * Asks the body to stop, clears the running flag and lets the thread go: with false it waits until the body
     * has returned, with true it detaches the thread and returns at once (the object must then outlive the body).
     * 0, or -4 when there is no thread (never started, or closed already). Never call it with false from the body.
     */
    int Close(bool bDetach = false);
    /** True from `Start` until the body returns or `Close` is called. */
    bool IsRunning();
    /** Null while the body runs, else what its last run returned (null before any run). */
    void* GetReturnValue();

protected:
    /** The body. Its result is kept for `GetReturnValue`. */
    virtual void* Thread() = 0;
    /** True once `Close` has been called for this run. */
    bool StopRequested();
    /** Waits up to `timeout` for `Close`; true when the stop was requested (also when it already had been). */
    bool WaitForStop(std::chrono::milliseconds timeout);

private:
    static void* TheThread(void* pvParam);

    bool m_bRunning = false;
    pthread_t m_hThread{};
    bool m_bHasThread = false; // whether m_hThread names a thread not yet joined or detached
    void* m_pvReturnValue = nullptr;
    JMutex m_oRunningMutex;
    JMutex m_oContinueMutex;

    std::mutex m_oStopMutex;
    std::condition_variable m_oStopCondition;
    bool m_bStopRequested = false;
};

namespace ns_OstrelDEV {

/** Calls a function at once and then every interval until it is closed. Tests may shorten the interval. */
class CPeriodicThread : public JThread {
public:
    CPeriodicThread(std::function<void()> task, std::chrono::milliseconds interval);
    ~CPeriodicThread() override;

    /** Takes effect from the next pause on. */
    void SetInterval(std::chrono::milliseconds interval) { m_iIntervalMs = interval.count(); }

protected:
    void* Thread() override;

private:
    std::function<void()> m_fnTask;
    std::atomic<std::chrono::milliseconds::rep> m_iIntervalMs;
};

} // namespace ns_OstrelDEV
