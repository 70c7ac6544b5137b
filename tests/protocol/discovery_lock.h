// Probes send from UDP port 3702, where only one socket of a network receives the answers, and the simulated devices
// answer on port 3702 of fixed loopback addresses: a test that probes or answers does so in a network namespace of
// its own, or, where it cannot make one, takes this computer's lock for its length.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/discovery/discovery.h"
#include "support/own_namespace.h"
#include "tavrin/TavrinSDK.h"

class DiscoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Where it can, the test has a network namespace of its own, whose port 3702 nobody else holds; threads
        // that the test starts from here on are in it too. Elsewhere the tests of this computer take turns.
        if (test_support::enterOwnNetworkNamespace(false) == 0)
            return;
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
