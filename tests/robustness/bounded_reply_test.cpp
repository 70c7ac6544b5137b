// What a device cannot do to the host program with its replies: hold a call past its time-outs, or have a value
// taken that no field can hold.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/log_capture.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shortest receive time-out that an application may set, so that the tests wait as little as they can.
constexpr int kTimeOut = 3;
// A connection on the loopback is made at once; what is left of the connect time-out is slack for a slow build.
constexpr auto kExchangeBound = std::chrono::seconds(2 * kTimeOut);

/** The library initialised with the shortest time-outs, and a device of another make logged in with them. */
class SlowDevice : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINRevTimeout stTimeOut{};
        stTimeOut.dwRevTimeOut = kTimeOut;
        stTimeOut.dwFileReportTimeOut = 30;
        ASSERT_EQ(TAVRIN_SetRevTimeOut(&stTimeOut), TAVRIN_TRUE);
        // A byte every 10 ms: each read is quick, a whole reply takes half a minute and more.
        m_oDevice.http().setTrickleInterval(std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        m_oDevice.http().setFault(sim::Fault::None);
        if (m_pvUser)
            TAVRIN_Logout(m_pvUser);
        tagTAVRINRevTimeout stTimeOut{};
        stTimeOut.dwRevTimeOut = 5;
        stTimeOut.dwFileReportTimeOut = 60;
        TAVRIN_SetRevTimeOut(&stTimeOut);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }
    void* logIn()
    {
        tagTAVRINDeviceInfo stInfo{};
        return TAVRIN_Login_All(m_oDevice.address().c_str(), static_cast<std::int16_t>(m_oDevice.port()),
                                m_oDevice.config().user.c_str(), m_oDevice.config().password.c_str(), &stInfo);
    }

    LogCapture m_oLog;
    sim::OnvifDevice m_oDevice{sim::OnvifConfig(sim::DeviceKind::PlainCamera)};
    void* m_pvUser = nullptr;
};

TEST_F(SlowDevice, ALoginGivesEachOfItsRequestsItsOwnBound)
{
    m_oDevice.http().setFault(sim::Fault::Trickle);
    const Clock::time_point tStart = Clock::now();
    m_pvUser = logIn();
    const Clock::duration took = Clock::now() - tStart;
    EXPECT_EQ(m_pvUser, nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    const std::size_t uiRequests = m_oDevice.http().requests().size();
    ASSERT_GT(uiRequests, 0u);
    EXPECT_LT(took, static_cast<int>(uiRequests) * kExchangeBound)
        << uiRequests << " requests took " << std::chrono::duration<double>(took).count() << " s";
}

TEST_F(SlowDevice, ACallEndsWithinItsTimeOuts)
{
    m_pvUser = logIn();
    ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    struct Call {
        const char* pszName;
        std::function<std::int32_t(void*)> fnCall;
    };
    const std::vector<Call> vecCalls = {
        {"TAVRIN_GET_DEVICECFG",
         [](void* pvUser) {
             tagTAVRINDeviceBasicInfo stInfo{};
             std::uint32_t uiReturned = 0;
             return TAVRIN_GetDevConfig(pvUser, 1, TAVRIN_GET_DEVICECFG, &stInfo, sizeof stInfo, &uiReturned);
         }},
        {"TAVRIN_GetStreamUrl",
         [](void* pvUser) {
             char szUrl[260] = {};
             return TAVRIN_GetStreamUrl(pvUser, 1, 0, szUrl);
         }},
    };
    m_oDevice.http().setFault(sim::Fault::Trickle);
    for (const Call& stCall : vecCalls) {
        const Clock::time_point tStart = Clock::now();
        EXPECT_EQ(stCall.fnCall(m_pvUser), TAVRIN_FALSE) << stCall.pszName;
        const Clock::duration took = Clock::now() - tStart;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT) << stCall.pszName;
        EXPECT_LT(took, kExchangeBound) << stCall.pszName << " took " << std::chrono::duration<double>(took).count()
                                        << " s";
    }
}

} // namespace
