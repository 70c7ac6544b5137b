// Every event topic that a device reports an alarm under, pushed in a Notify of its own: the alarm type that
// reaches the application is the one of that topic.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"
#include "simulator/onvif_topics.h"
#include "support/own_address.h"
#include "support/sim_login.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;

std::mutex g_oMutex;
std::vector<int> g_vecTypes;

void onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
{
    std::lock_guard<std::mutex> guard(g_oMutex);
    g_vecTypes.push_back(stInfo.dwAlarmType);
}

std::vector<int> types()
{
    std::lock_guard<std::mutex> guard(g_oMutex);
    return g_vecTypes;
}

TEST(AlarmTopics, EachTopicArrivesAsItsAlarmType)
{
    ASSERT_EQ(TAVRIN_Init(), 1);
    sim::OnvifDevice device(test_support::atOwnAddress());
    ASSERT_TRUE(device.running());
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = logInTo(device, &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &onAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::string strReference = device.subscription().reference;
    ASSERT_FALSE(strReference.empty());

    // One at a time, so that a topic that is not taken shows itself and the next one is still read.
    for (const sim::AlarmTopic& stTopic : sim::alarmTopics("2019-03-01T08:00:00Z")) {
        SCOPED_TRACE(stTopic.topic);
        const std::size_t nBefore = types().size();
        const std::string strNotify =
            sim::notifyEnvelope({sim::notificationMessage(strReference, stTopic.topic, stTopic.message)});
        ASSERT_EQ(sim::postNotify(device.subscription().consumer, strNotify, sim::NotifyFraming::Length, stTopic.label),
                  200);
        if (!test_support::waitFor([&] { return types().size() > nBefore; }, 3s)) {
            ADD_FAILURE() << "no alarm";
            continue;
        }
        EXPECT_EQ(types()[nBefore], stTopic.alarmType);
    }
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

} // namespace
