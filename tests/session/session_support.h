// What the session tests share: a device that reports its end and an initialised library with it logged in.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/log_capture.h"
#include "device/VavUzeice.h"
#include "session/sigleObject.h"
#include "tavrin/TavrinSDK.h"

namespace session_test {

/** A device that sets a flag when the last reference to it goes. */
class ProbeDevice : public ns_OstrelDEV::CVavUzeice {
public:
    explicit ProbeDevice(std::atomic<bool>& bGone) : m_bGone(bGone) {}
    ~ProbeDevice() override { m_bGone = true; }

private:
    std::atomic<bool>& m_bGone;
};

/** The library initialised for the test, and a device registered under a handle as a login would leave it. */
class Initialised : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_pDevice = new ProbeDevice(m_bDeviceGone);
        m_pvHandle = CSingleObjectDEV::current()->addDevice(m_pDevice);
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    /** Ends the device's session as a logout does. */
    void logOut() { ASSERT_TRUE(CSingleObjectDEV::current()->removeDevice(m_pvHandle)); }

    void* handle() const { return m_pvHandle; }

    /** Whether the device went within a second: the library's periodic threads hold each device for a moment. */
    bool deviceGoneSoon() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!m_bDeviceGone && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_bDeviceGone;
    }

    std::atomic<bool> m_bDeviceGone{false};
    ProbeDevice* m_pDevice = nullptr;
    void* m_pvHandle = nullptr; // the device's, which outlives it
};

} // namespace session_test
