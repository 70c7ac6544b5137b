// What a recorder does when its storage is full.

#include <gtest/gtest.h>

#include "reports/hyla_fixture.h"
#include "tavrin/TavrinSDK.h"

using namespace hyla_test;
using session_test::kRecorder;

namespace {

TEST_F(HylaDeviceTest, TheFullStorageStrategyIsWrittenAndReadInTheDevicesCodes)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    answer("PUT", "Storage/StoreStrategy", nlohmann::json::object());
    ASSERT_EQ(TAVRIN_SetFullStrategy(handle(), 3000000000U), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(), R"({"StoreStrategy":3000000000})");

    answer("GET", "Storage/StoreStrategy", {{"StoreStrategy", 2}});
    std::uint32_t udwStrategy = 9;
    ASSERT_EQ(TAVRIN_GetFullStrategy(handle(), &udwStrategy), TAVRIN_TRUE);
    EXPECT_EQ(udwStrategy, 2U);

    // A reply that does not name it leaves the value; a refusal is the device's code.
    answer("GET", "Storage/StoreStrategy", nlohmann::json::object());
    ASSERT_EQ(TAVRIN_GetFullStrategy(handle(), &udwStrategy), TAVRIN_TRUE);
    EXPECT_EQ(udwStrategy, 2U);
    answer("PUT", "Storage/StoreStrategy", nlohmann::json::object(), 60001);
    EXPECT_EQ(TAVRIN_SetFullStrategy(handle(), 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60001);

    const std::size_t nBefore = seen().size();
    EXPECT_EQ(TAVRIN_GetFullStrategy(handle(), nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(seen().size(), nBefore);
}

} // namespace
