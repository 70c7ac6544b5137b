// The one instance of each report thread, created on first use and freed safely even from its own thread.
#pragma once

#include <memory>
#include <mutex>

#include "base/bp_log.h"

namespace ns_OstrelDEV {

/**
 * The one instance of a report thread. A release from one of the thread's own deliveries stops it without waiting
 * and keeps the object until a later release or creation on another thread, since a queue cannot be freed from its
 * own thread.
 */
template <class T>
class CReportSingleton {
public:
    T* get(const char* pszNotStarted)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        reapLocked();
        if (!m_pInstance) {
            auto pInstance = std::make_unique<T>();
            if (pInstance->queue().start() != 0) {
                TLOG(5, "%s", pszNotStarted);
                return nullptr;
            }
            m_pInstance = std::move(pInstance);
        }
        return m_pInstance.get();
    }

    T* peek()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_pInstance.get();
    }

    void release()
    {
        std::unique_ptr<T> pInstance;
        {
            std::lock_guard<std::mutex> guard(m_oMutex);
            reapLocked();
            pInstance = std::move(m_pInstance);
        }
        if (!pInstance)
            return;
        pInstance->queue().stop();
        if (pInstance->queue().onOwnThread()) {
            std::lock_guard<std::mutex> guard(m_oMutex);
            m_pRetired = std::move(pInstance);
        }
    }

private:
    void reapLocked()
    {
        if (m_pRetired && !m_pRetired->queue().onOwnThread())
            m_pRetired.reset();
    }

    std::mutex m_oMutex;
    std::unique_ptr<T> m_pInstance;
    std::unique_ptr<T> m_pRetired;
};

} // namespace ns_OstrelDEV
