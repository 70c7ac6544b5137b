// What a HYLA device, or any peer that the HTTP client reads into memory, cannot do with an endless reply.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/http.h"
#include "reports/hyla_fixture.h"
#include "simulator/hyla_table.h"
#include "tavrin/TavrinSDK.h"

using namespace hyla_test;

namespace {

// The bound of a reply in memory, and what the loopback's socket buffers may hold beyond it when the client stops.
constexpr std::uint64_t kBound = 16ULL << 20;
constexpr std::uint64_t kBuffered = 8ULL << 20;

class EndlessReply : public HylaDeviceTest, public testing::WithParamInterface<sim::Fault> {};

TEST_P(EndlessReply, EndsTheCallOnceTheReplyOutgrowsItsBound)
{
    start(sim::DeviceKind::Recorder, session_test::kRecorder);
    m_pHyla->server().setFault(GetParam(), "/HYLA/V1.0/Storage/StoreStrategy");
    std::uint32_t udwStrategy = 9;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TAVRIN_GetFullStrategy(handle(), &udwStrategy), TAVRIN_FALSE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(udwStrategy, 9U);
    EXPECT_LT(m_pHyla->server().endlessBytesSent(), kBound + kBuffered);

    // A page read by the plain members (the login's web pages) has the same bound.
    const std::uint64_t uBefore = m_pHyla->server().endlessBytesSent();
    std::string strOut;
    EXPECT_EQ(ns_OstrelDEV::CHttp::httpGet(m_pHyla->server().url("/HYLA/V1.0/Storage/StoreStrategy"), strOut), -1);
    EXPECT_LE(strOut.size(), kBound);
    EXPECT_LT(m_pHyla->server().endlessBytesSent() - uBefore, kBound + kBuffered);
}

// A value that the reader cannot take as what it is fails the call, rather than reaching the caller as some other
// value.
TEST_F(HylaDeviceTest, ANumberOfAnotherTypeOrOutOfRangeFailsTheCall)
{
    start(sim::DeviceKind::Recorder, session_test::kRecorder);
    const nlohmann::json aBad[] = {-1, 4294967296ULL, true, "2", nlohmann::json::array({2})};
    long iRefused = 0;
    for (const nlohmann::json& bad : aBad) {
        // Off the device's own table on purpose: the simulator would refuse to serve it.
        m_pHyla->server().setReply("GET", "/HYLA/V1.0/Storage/StoreStrategy",
                                   sim::hylaOffTable(sim::hylaReply({{"StoreStrategy", bad}})));
        std::uint32_t udwStrategy = 9;
        EXPECT_EQ(TAVRIN_GetFullStrategy(handle(), &udwStrategy), TAVRIN_FALSE) << bad;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED) << bad;
        EXPECT_EQ(udwStrategy, 9U) << bad;
        // The reply reached the reader, which refused the value (not the envelope, nor the simulator's table).
        const auto unreadable = [](const std::string& strLine) {
            return strLine.find("Get UINT32. Unreadable value, pszItemName : StoreStrategy") != std::string::npos;
        };
        const std::vector<std::string> vecLines = m_oLog.all();
        EXPECT_EQ(std::count_if(vecLines.begin(), vecLines.end(), unreadable), ++iRefused) << bad;
    }
    answer("GET", "Storage/StoreStrategy", {{"StoreStrategy", 4294967295U}});
    std::uint32_t udwStrategy = 9;
    ASSERT_EQ(TAVRIN_GetFullStrategy(handle(), &udwStrategy), TAVRIN_TRUE);
    EXPECT_EQ(udwStrategy, 4294967295U);
}

INSTANTIATE_TEST_SUITE_P(BodyAndHeader, EndlessReply,
                         testing::Values(sim::Fault::EndlessBody, sim::Fault::EndlessHeader));

} // namespace
