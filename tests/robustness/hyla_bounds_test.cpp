// What a HYLA device, or any peer that the HTTP client reads into memory, cannot do with an endless reply.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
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
    // The device's reply could not be read: no argument of the caller's was wrong.
    EXPECT_EQ(TAVRIN_GetLastError(), GetParam() == sim::Fault::EndlessBody ? TAVRIN_E_SOAP_TRANSPORT : TAVRIN_E_FAILED);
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

// A member that the reader cannot take as what it is leaves its field as it was, rather than reaching the caller as
// some other value, and the call goes on: the line names the member.
TEST_F(HylaDeviceTest, ANumberOfAnotherTypeOrOutOfRangeLeavesItsField)
{
    start(sim::DeviceKind::Recorder, session_test::kRecorder);
    const nlohmann::json aBad[] = {-1, 4294967296ULL, true, "2", nlohmann::json::array({2})};
    long iRefused = 0;
    for (const nlohmann::json& bad : aBad) {
        // Off the device's own table on purpose: the simulator would refuse to serve it.
        m_pHyla->server().setReply("GET", "/HYLA/V1.0/Storage/StoreStrategy",
                                   sim::hylaOffTable(sim::hylaReply({{"StoreStrategy", bad}})));
        std::uint32_t udwStrategy = 9;
        EXPECT_EQ(TAVRIN_GetFullStrategy(handle(), &udwStrategy), TAVRIN_TRUE) << bad;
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

// Two cameras answer at once with one member of the wrong type beside the others: each call gives its own device's
// good members, whatever the other thread's reply held.
TEST_F(HylaDeviceTest, AnUnreadableMemberFailsNoCallOnAnyThread)
{
    start(sim::DeviceKind::Camera, session_test::kCamera);
    sim::CHylaDevice oSecond;
    auto* pSecond = new ns_OstrelDEV::CVavUzeice;
    pSecond->hyla().setlogininfo("127.0.0.1", static_cast<std::uint16_t>(oSecond.port()), "admin", "admin",
                                 TAVRIN_DEVICE_IPC);
    pSecond->setDevType(TAVRIN_DEVICE_IPC);
    CSingleObjectDEV::current()->addDevice(pSecond);

    const auto serve = [](sim::CHylaDevice& oDevice, std::uint32_t udwBase) {
        oDevice.server().setReply("GET", "/HYLA/V1.0/Channels/0/Image/Enhance",
                                  sim::hylaOffTable(sim::hylaReply({{"Brightness", "bright"},
                                                                    {"Contrast", udwBase + 1},
                                                                    {"Saturation", udwBase + 2},
                                                                    {"Sharpness", -3},
                                                                    {"ImageRotation", udwBase + 4}})));
    };
    serve(*m_pHyla, 10);
    serve(oSecond, 20);
    const auto read = [](void* pvHandle, std::uint32_t udwBase) {
        for (int i = 0; i < 20; ++i) {
            tagTAVRINImagingEnhance stRead = {7, 7, 7, 7, 7, 7, 7};
            EXPECT_EQ(TAVRIN_GetChnImgEnhance(pvHandle, 1, &stRead), TAVRIN_TRUE);
            const tagTAVRINImagingEnhance stWanted = {7, udwBase + 1, udwBase + 2, 7, udwBase + 4, 7, 7};
            EXPECT_EQ(std::memcmp(&stRead, &stWanted, sizeof stRead), 0) << stRead.udwContrast;
        }
    };
    std::thread oOther(read, pSecond->handle(), 20U);
    read(handle(), 10U);
    oOther.join();
    const std::vector<std::string> vecLines = m_oLog.all();
    EXPECT_TRUE(std::any_of(vecLines.begin(), vecLines.end(), [](const std::string& strLine) {
        return strLine.find("Unreadable value, pszItemName : Brightness") != std::string::npos;
    }));
}

INSTANTIATE_TEST_SUITE_P(BodyAndHeader, EndlessReply,
                         testing::Values(sim::Fault::EndlessBody, sim::Fault::EndlessHeader));

} // namespace
