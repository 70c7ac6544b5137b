// What the session tests share: a device that reports its end and an initialised library with it logged in.
#pragma once

#include <gtest/gtest.h>

#include <atomic>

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
        CSingleObjectDEV::current()->addDevice(m_pDevice);
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    /** Ends the device's session as a logout does. */
    void logOut() { ASSERT_TRUE(CSingleObjectDEV::current()->removeDevice(m_pDevice)); }

    void* handle() const { return m_pDevice; }

    std::atomic<bool> m_bDeviceGone{false};
    ProbeDevice* m_pDevice = nullptr;
};

} // namespace session_test
