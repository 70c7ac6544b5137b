// What the session tests share: the lines the library logs, a device that reports its end, an initialised library.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "device/VavUzeice.h"
#include "session/sigleObject.h"
#include "tavrin/TavrinSDK.h"

namespace session_test {

/** Takes every message the library logs while it lives, in place of the log file. */
class LogCapture {
public:
    LogCapture() { Set_WriteLogCallBack(&LogCapture::hook); }
    ~LogCapture()
    {
        Set_WriteLogCallBack(nullptr);
        const std::lock_guard<std::mutex> guard(mutex());
        lines().clear();
    }

    std::vector<std::string> messages() const
    {
        const std::lock_guard<std::mutex> guard(mutex());
        return lines();
    }
    bool has(const std::string& strMessage) const
    {
        for (const std::string& line : messages())
            if (line == strMessage)
                return true;
        return false;
    }

private:
    static int hook(int, int, int, const char*, int, const char* pszMessage)
    {
        const std::lock_guard<std::mutex> guard(mutex());
        lines().emplace_back(pszMessage);
        return 0;
    }
    static std::mutex& mutex()
    {
        static std::mutex s_oMutex;
        return s_oMutex;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> s_vecLines;
        return s_vecLines;
    }
};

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
