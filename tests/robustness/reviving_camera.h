// Simulated cameras that die and come back on the same port, and a watchdog that turns a hang into a failure.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"

namespace robustness_test {

using namespace std::chrono_literals;

/** A simulated ONVIF camera that a test can stop and start again; it keeps its port across restarts. */
class CRevivingCamera {
public:
    explicit CRevivingCamera(sim::OnvifConfig stConfig) : m_stConfig(std::move(stConfig))
    {
        m_pDevice = std::make_unique<sim::OnvifDevice>(m_stConfig);
        m_stConfig.port = m_pDevice->port();
    }

    std::uint16_t port() const { return m_stConfig.port; }
    const sim::OnvifConfig& config() const { return m_stConfig; }

    /** Stops listening and drops every connection. */
    void kill()
    {
        const std::lock_guard<std::mutex> guard(m_oMutex);
        m_pDevice.reset();
    }
    /** Listens again on the same port, as a fresh device (a live one is stopped first); false when the port stayed
     * taken. */
    bool revive()
    {
        const std::lock_guard<std::mutex> guard(m_oMutex);
        m_pDevice.reset();
        for (int iTry = 0; iTry < 100; ++iTry) {
            m_pDevice = std::make_unique<sim::OnvifDevice>(m_stConfig);
            if (m_pDevice->running())
                return true;
            m_pDevice.reset();
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    /** Forgets the requests that the device and its HTTP server recorded, which grow with every call. */
    void clearRequests()
    {
        const std::lock_guard<std::mutex> guard(m_oMutex);
        if (m_pDevice) {
            m_pDevice->clearRequests();
            m_pDevice->http().clearRequests();
        }
    }
    /** Posts a motion alarm to the subscriber of the device, if it is up and has one; true when it was posted. */
    bool pushMotion(bool bState)
    {
        std::string strConsumer;
        std::string strReference;
        {
            const std::lock_guard<std::mutex> guard(m_oMutex);
            if (!m_pDevice)
                return false;
            const sim::EventSubscription subscription = m_pDevice->subscription();
            strConsumer = subscription.consumer;
            strReference = subscription.reference;
        }
        if (strConsumer.empty())
            return false;
        const std::string strMessage = sim::notificationMessage(strReference, "tns1:VideoSource/MotionAlarm",
                                                                sim::motionMessage(bState, "2026-12-01T08:00:00Z"));
        return sim::postNotify(strConsumer, sim::notifyEnvelope({strMessage})) >= 0;
    }

private:
    sim::OnvifConfig m_stConfig;
    std::mutex m_oMutex;
    std::unique_ptr<sim::OnvifDevice> m_pDevice;
};

/**
 * Aborts the test program when it is still alive `limit` after construction: a deadlock then ends as a failure
 * that names what hung, not as a test killed by its time-out with no word.
 */
class CWatchdog {
public:
    CWatchdog(std::chrono::milliseconds limit, std::string strWhat) : m_strWhat(std::move(strWhat))
    {
        m_oThread = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_oMutex);
            if (!m_oDone.wait_for(lock, limit, [this] { return m_bDone; })) {
                std::fprintf(stderr, "hung: %s\n", m_strWhat.c_str());
                std::abort();
            }
        });
    }
    ~CWatchdog()
    {
        {
            const std::lock_guard<std::mutex> guard(m_oMutex);
            m_bDone = true;
        }
        m_oDone.notify_all();
        m_oThread.join();
    }
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

private:
    std::string m_strWhat;
    std::mutex m_oMutex;
    std::condition_variable m_oDone;
    bool m_bDone = false;
    std::thread m_oThread;
};

} // namespace robustness_test
