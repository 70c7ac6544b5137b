// Probes send from UDP port 3702, where only one socket of this computer receives the answers, and the simulated
// devices answer on port 3702 of fixed loopback addresses: test programs that probe or answer take this lock for the
// length of a test.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/discovery/discovery.h"
#include "tavrin/TavrinSDK.h"

class DiscoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = (std::filesystem::temp_directory_path() / "tavrin-discovery-port.lock").string();
        m_iLock = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(m_iLock, 0);
        ASSERT_EQ(flock(m_iLock, LOCK_EX), 0);
    }
    void TearDown() override
    {
        if (m_iLock >= 0)
            close(m_iLock);
    }

private:
    int m_iLock = -1;
};

// A test that probes through the library, initialised, with a short wait for the answers.
class ProbingTest : public DiscoveryTest {
protected:
    void SetUp() override
    {
        DiscoveryTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(TAVRIN_Init(), 1);
        Discovery_SetListenTime(std::chrono::milliseconds(800));
    }
    void TearDown() override
    {
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        Discovery_SetListenTime(std::chrono::seconds(3));
        DiscoveryTest::TearDown();
    }
};
