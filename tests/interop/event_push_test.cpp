// Notifications from a camera that keeps to the published standards: its HTTP client writes a Notify in chunks and
// counts a delivery that gets no HTTP answer as failed; a body ended by the close is no request and is refused.

#include <gmock/gmock.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "interop/logged_in_camera.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

constexpr const char* kMotion = "tns1:VideoSource/MotionAlarm";

/** The alarm types that reach the callback, in order; its address is the user data. */
class CAlarmTypes {
public:
    static void onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void* pUser)
    {
        auto* pSelf = static_cast<CAlarmTypes*>(pUser);
        std::lock_guard<std::mutex> guard(pSelf->m_oMutex);
        pSelf->m_vecTypes.push_back(stInfo.dwAlarmType);
    }
    std::vector<int> types()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecTypes;
    }
    bool waitFor(std::size_t nCount)
    {
        return test_support::waitFor([&] { return types().size() >= nCount; }, std::chrono::seconds(10));
    }

private:
    std::mutex m_oMutex;
    std::vector<int> m_vecTypes;
};

class StandardPush : public LoggedInCamera {
protected:
    void SetUp() override
    {
        LoggedInCamera::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvHandle, &CAlarmTypes::onAlarm, &m_oAlarms), TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        ASSERT_FALSE(m_oDevice.subscription().consumer.empty());
    }
    std::string motion(bool bState) const
    {
        return sim::notificationMessage(m_oDevice.subscription().reference, kMotion,
                                        sim::motionMessage(bState, "2019-03-01T08:00:00Z"));
    }

    CAlarmTypes m_oAlarms;
};

TEST_F(StandardPush, ChunkedNotificationsAreAnsweredAndEachReachesTheCallback)
{
    EXPECT_EQ(m_oDevice.notify({motion(true)}), 200);
    EXPECT_EQ(m_oDevice.notify({motion(false), motion(true)}), 200);
    ASSERT_TRUE(m_oAlarms.waitFor(3));
    EXPECT_THAT(m_oAlarms.types(), testing::ElementsAre(1, 1001, 1));
    const sim::NotifyCount count = m_oDevice.notifications();
    EXPECT_EQ(count.sent, 2);
    EXPECT_EQ(count.failed, 0) << "the camera saw no answer to its delivery";
}

// A request with neither a length nor chunks has no body (RFC 9112 6.3): a body ended by the close is no valid
// request, and the server says that it needs the length; the push that follows it is read as ever.
TEST_F(StandardPush, AnHttp10NotifyEndedByItsCloseIsAnswered411AndNotRead)
{
    const std::string strEnvelope = sim::notifyEnvelope({motion(true)});
    EXPECT_EQ(sim::postNotify(m_oDevice.subscription().consumer, strEnvelope, sim::NotifyFraming::UntilClose), 411);
    EXPECT_EQ(m_oDevice.notify({motion(false)}), 200);
    ASSERT_TRUE(m_oAlarms.waitFor(1));
    EXPECT_THAT(m_oAlarms.types(), testing::ElementsAre(1001));
}

} // namespace
