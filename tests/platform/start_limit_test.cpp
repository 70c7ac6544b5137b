// The media module's start, called by itself: it ends within twice the library's request time-out however a server
// spreads its answers, each of which comes within the time-out.

#include "base/network_param.h"
#include "platform/media/zemp_rm.h"
#include "support/hostile_rtsp.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using test_support::HostileRtspServer;

int onData(unsigned long, const void*, int)
{
    return 0;
}

TEST(MediaModuleStart, EndsWithinTwiceTheRequestTimeOut)
{
    ASSERT_EQ(goNetworkParam.setRevTimeOut(3, 60), 0); // the least that the library takes
    // Each answer after 80% of the time-out: the third comes past twice the time-out.
    HostileRtspServer::Options options;
    options.uiAnswerDelayMs = 2400;
    HostileRtspServer server(options);
    ASSERT_TRUE(server.running());
    ASSERT_EQ(ZEMP_RM_Init(4, nullptr, onData, onData, nullptr), ZEMP_RM_OK);
    unsigned long ulSession = 0;
    ASSERT_EQ(ZEMP_RM_GetSpareSessionNo(&ulSession), ZEMP_RM_OK);
    char szBuffer[64] = {};
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(
        ZEMP_RM_StartStreamBySession(ulSession, server.url().c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, onData, 1, szBuffer),
        ZEMP_RM_OK);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("seconds", std::to_string(dSeconds));
    EXPECT_GE(dSeconds, 5.9) << "the start ended before its limit";
    EXPECT_LT(dSeconds, 7.0) << "the start outlived twice the request time-out";
    EXPECT_FALSE(server.requests("SETUP").empty());
    ZEMP_RM_Cleanup();
}

} // namespace
