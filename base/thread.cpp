#include "base/thread.h"

#include <utility>

#include "base/bp_log.h"

JThread::JThread() noexcept
{
    // Made here rather than in Start, so that Close and IsRunning on a fresh object lock a real mutex.
    m_oRunningMutex.Init();
    m_oContinueMutex.Init();
}

JThread::~JThread()
{
    Close(false);
}

namespace {

std::mutex s_oFilterMutex;
std::function<bool(const JThread&)> s_fnStartFilter;

} // namespace

void JThread::SetStartFilter(std::function<bool(const JThread&)> fnFilter)
{
    const std::lock_guard<std::mutex> guard(s_oFilterMutex);
    s_fnStartFilter = std::move(fnFilter);
}

int JThread::Start()
{
    {
        const std::lock_guard<std::mutex> guard(s_oFilterMutex);
        if (s_fnStartFilter && !s_fnStartFilter(*this))
            return -2;
    }
    if ((!m_oRunningMutex.IsInitialized() && m_oRunningMutex.Init() != 0) ||
        (!m_oContinueMutex.IsInitialized() && m_oContinueMutex.Init() != 0))
        return -1;

    m_oRunningMutex.Lock();
    if (m_bRunning) {
        m_oRunningMutex.Unlock();
        return -5;
    }
    // The body of an earlier run has returned but its thread was never closed: reap it before it is forgotten.
    const bool bReap = m_bHasThread;
    const pthread_t hOld = m_hThread;
    m_bHasThread = false;
    m_oRunningMutex.Unlock();
    if (bReap)
        pthread_join(hOld, nullptr);

    {
        std::lock_guard<std::mutex> lock(m_oStopMutex);
        m_bStopRequested = false;
    }

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
    m_oContinueMutex.Lock();
    m_oRunningMutex.Lock();
    const int iCreated = pthread_create(&m_hThread, &attributes, &JThread::TheThread, this);
    m_bHasThread = iCreated == 0;
    m_oRunningMutex.Unlock();
    pthread_attr_destroy(&attributes);
    if (iCreated != 0) {
        m_oContinueMutex.Unlock();
        return -2;
    }

    m_oRunningMutex.Lock();
    while (!m_bRunning) {
        m_oRunningMutex.Unlock();
        bp_sleep(1);
        m_oRunningMutex.Lock();
    }
    m_oRunningMutex.Unlock();
    m_oContinueMutex.Unlock();
    return 0;
}

void* JThread::TheThread(void* pvParam)
{
    auto* self = static_cast<JThread*>(pvParam);
    self->m_oRunningMutex.Lock();
    self->m_bRunning = true;
    self->m_oRunningMutex.Unlock();

    // Held by Start until it has seen the flag.
    self->m_oContinueMutex.Lock();
    self->m_oContinueMutex.Unlock();

    void* pvResult = self->Thread();

    self->m_oRunningMutex.Lock();
    self->m_bRunning = false;
    self->m_pvReturnValue = pvResult;
    self->m_oRunningMutex.Unlock();
    return nullptr;
}

int JThread::Close(bool bDetach)
{
    m_oRunningMutex.Lock();
    if (!m_bRunning && !m_bHasThread) {
        m_oRunningMutex.Unlock();
        return -4;
    }
    m_bRunning = false;
    const bool bHasThread = m_bHasThread;
    const pthread_t hThread = m_hThread;
    m_bHasThread = false;
    m_oRunningMutex.Unlock();

    {
        std::lock_guard<std::mutex> lock(m_oStopMutex);
        m_bStopRequested = true;
    }
    m_oStopCondition.notify_all();

    if (bHasThread) {
        if (bDetach)
            pthread_detach(hThread);
        else
            pthread_join(hThread, nullptr);
    }
    return 0;
}

bool JThread::IsRunning()
{
    m_oRunningMutex.Lock();
    const bool bRunning = m_bRunning;
    m_oRunningMutex.Unlock();
    return bRunning;
}

void* JThread::GetReturnValue()
{
    m_oRunningMutex.Lock();
    void* pvValue = m_bRunning ? nullptr : m_pvReturnValue;
    m_oRunningMutex.Unlock();
    return pvValue;
}

bool JThread::StopRequested()
{
    std::lock_guard<std::mutex> lock(m_oStopMutex);
    return m_bStopRequested;
}

bool JThread::WaitForStop(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_oStopMutex);
    return m_oStopCondition.wait_for(lock, timeout, [this] { return m_bStopRequested; });
}

namespace ns_OstrelDEV {

CPeriodicThread::CPeriodicThread(std::function<void()> task, std::chrono::milliseconds interval)
    : m_fnTask(std::move(task)), m_iIntervalMs(interval.count())
{
}

CPeriodicThread::~CPeriodicThread()
{
    Close();
}

void* CPeriodicThread::Thread()
{
    do
        m_fnTask();
    while (!WaitForStop(std::chrono::milliseconds(m_iIntervalMs.load())));
    return nullptr;
}

} // namespace ns_OstrelDEV
