// Resetting a channel's passenger-flow counters against the simulated HYLA device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/frame.h"
#include "device_fixture.h"
#include "simulator/hyla_device.h"

using namespace session_test;

namespace {

constexpr char kReset[] = "/HYLA/V1.0/Channels/0/Smart/PassengerFlow/Reset";
constexpr char kPeopleCount[] = "/HYLA/V1.0/Channels/0/Smart/PeopleCount";

class PassengerFlowTest : public SimulatedDevice {
protected:
    /** The requests the HYLA device saw, as "<path> <body>". */
    std::vector<std::string> seen() const
    {
        std::vector<std::string> vecSeen;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            vecSeen.push_back(stRequest.method + " " + stRequest.path + " [" + stRequest.body + "]");
        return vecSeen;
    }
    void refuse(const std::string& strPath, int iStatus)
    {
        m_pHyla->server().setReply("PUT", strPath, sim::hylaReply(nlohmann::json::object(), iStatus));
    }
};

TEST_F(PassengerFlowTest, TheFirstPathServesACameraWithOneBlankAsBody)
{
    start(sim::DeviceKind::Camera, kCamera);
    ASSERT_EQ(TAVRIN_ResetPassengerFlow(handle(), 1), TAVRIN_TRUE);
    EXPECT_EQ(seen(), (std::vector<std::string>{std::string("PUT ") + kReset + " [ ]"}))
        << "a camera counts from 0, and the second path is not tried";
}

TEST_F(PassengerFlowTest, TheAuthenticatedRepeatCarriesNoBody)
{
    start(sim::DeviceKind::Camera, kCamera);
    sim::AuthConfig stAuth;
    stAuth.user = m_pOnvif->config().user;
    stAuth.password = m_pOnvif->config().password;
    m_pHyla->server().requireAuth(stAuth);
    ASSERT_EQ(TAVRIN_ResetPassengerFlow(handle(), 1), TAVRIN_TRUE);
    const std::vector<sim::Request> vecRequests = m_pHyla->server().requests();
    ASSERT_EQ(vecRequests.size(), 2U);
    EXPECT_EQ(vecRequests[0].body, " ");
    EXPECT_TRUE(vecRequests[1].hasHeader("Authorization"));
    EXPECT_EQ(vecRequests[1].body, "");
}

TEST_F(PassengerFlowTest, TheSecondPathAnswersWhenTheFirstFails)
{
    start(sim::DeviceKind::Camera, kCamera);
    refuse(kReset, 60010);
    ASSERT_EQ(TAVRIN_ResetPassengerFlow(handle(), 1), TAVRIN_TRUE);
    EXPECT_EQ(seen(),
              (std::vector<std::string>{std::string("PUT ") + kReset + " [ ]",
                                        std::string("PUT ") + kPeopleCount + R"( [{"ResetRule":{"Reset":1}}])"}));

    refuse(kPeopleCount, 60020);
    EXPECT_EQ(TAVRIN_ResetPassengerFlow(handle(), 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60020) << "the second path's code";
    EXPECT_TRUE(
        m_oLog.has(ns_OstrelDEV::textf("Reset passenger flow fail, retcode : 60020, userID : %p, chl : 1", handle())));
}

TEST_F(PassengerFlowTest, ARecordersChannelIsSentAsItStands)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    ASSERT_EQ(TAVRIN_ResetPassengerFlow(handle(), 2), TAVRIN_TRUE);
    EXPECT_EQ(seen(), (std::vector<std::string>{"PUT /HYLA/V1.0/Channels/2/Smart/PassengerFlow/Reset [ ]"}));
}

} // namespace
