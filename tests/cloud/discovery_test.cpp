// Finding devices with WS-Discovery: the range that a probe may take, and devices on several loopback addresses
// that each reach the callback once.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/log_capture.h"
#include "platform/discovery/discovery.h"
#include "protocol/discovery_lock.h"
#include "simulator/discovery.h"
#include "support/own_namespace.h"
#include "tavrin/TavrinSDK.h"

namespace {

struct Found {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, tagTAVRINDiscoveryInfo> devices;
    int iCalls = 0;
};

void onDevice(const tagTAVRINDiscoveryInfo* pstInfo, void* pUserData)
{
    auto& found = *static_cast<Found*>(pUserData);
    std::lock_guard<std::mutex> guard(found.mutex);
    found.devices[pstInfo->szIPAddr] = *pstInfo;
    ++found.iCalls;
    found.changed.notify_all();
}

// Probes reach the devices that other test programs answer with on the loopback, so the probing tests take the
// discovery lock.
class Discovery : public ProbingTest {};

TEST_F(Discovery, TheRangeIsCheckedBeforeAnythingIsSent)
{
    const struct {
        const char* pszBegin;
        const char* pszEnd;
        bool bAccepted;
    } astCases[] = {
        {"127.0.0.0", "127.0.8.0", true},  // 2049 addresses
        {"127.0.0.0", "127.0.8.1", false}, // one more
        {"127.0.3.9", "127.0.3.9", true},  // one address
        {"127.0.3.9", "127.0.3.8", false}, // reversed
        {"0.0.0.0", "127.0.0.1", false},   // only one of them zero
        {"127.0.0.1", "255.255.255.255", false}, {"127.0.0.1", "not an address", false},
    };
    for (const auto& c : astCases) {
        EXPECT_EQ(TAVRIN_Discovery(c.pszBegin, c.pszEnd), c.bAccepted ? TAVRIN_TRUE : TAVRIN_FALSE)
            << c.pszBegin << " " << c.pszEnd;
        if (!c.bAccepted) {
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
        }
    }
    EXPECT_EQ(TAVRIN_Discovery(nullptr, "127.0.0.1"), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(Discovery, TheLibrarysLinesAreLoggedLiterallyAndCut)
{
    const DISCOVERY_WRITE_LOG_CALLBACK pfnSink = Discovery_GetWriteLogCB();
    ASSERT_NE(pfnSink, nullptr);
    LogCapture oLog(3);
    const std::string strLong = "100% " + std::string(595, 'x');
    pfnSink(3, 356, 0, "discovery.cpp", 7, strLong.c_str());
    pfnSink(3, 356, 0, "discovery.cpp", 8, nullptr);
    EXPECT_TRUE(oLog.has(strLong.substr(0, 510))); // the log writer keeps 510 of the sink's 511
    EXPECT_TRUE(oLog.has(""));
}

TEST_F(Discovery, EachDeviceThatAnswersIsReportedOncePerProbe)
{
    std::vector<std::unique_ptr<sim::DiscoveryResponder>> vecDevices;
    for (int i = 2; i <= 4; ++i) {
        sim::DiscoveryConfig stConfig;
        stConfig.address = "127.0.21." + std::to_string(i);
        stConfig.xaddrs = {"http://" + stConfig.address + ":" + std::to_string(8000 + i) + "/onvif/device_service"};
        stConfig.scopes = {"onvif://www.onvif.org/type/video_encoder",
                           "onvif://www.onvif.org/name/Cam%20" + std::to_string(i),
                           "onvif://www.onvif.org/hardware/HW-" + std::to_string(i)};
        vecDevices.push_back(std::make_unique<sim::DiscoveryResponder>(stConfig));
        ASSERT_TRUE(vecDevices.back()->running());
    }
    sim::DiscoveryConfig stSilent;
    stSilent.address = "127.0.21.5";
    stSilent.mode = sim::DiscoveryConfig::Mode::Silent;
    sim::DiscoveryResponder oSilent(stSilent);

    Found found;
    ASSERT_EQ(TAVRIN_SetDiscoveryCallBack(onDevice, &found), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Discovery("127.0.21.1", "127.0.21.6"), TAVRIN_TRUE);
    {
        std::unique_lock<std::mutex> lock(found.mutex);
        ASSERT_TRUE(found.changed.wait_for(lock, std::chrono::seconds(5), [&] { return found.devices.size() == 3; }));
    }
    EXPECT_TRUE(oSilent.waitForProbes(1, std::chrono::seconds(2)));
    for (const auto& device : vecDevices)
        EXPECT_TRUE(device->waitForProbes(1, std::chrono::seconds(2)));
    // The probe has listened its time when Cleanup returns; no device came twice.
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    std::lock_guard<std::mutex> guard(found.mutex);
    EXPECT_EQ(found.iCalls, 3);
    const tagTAVRINDiscoveryInfo& stThird = found.devices["127.0.21.3"];
    EXPECT_EQ(stThird.dwPort, 8003);
    EXPECT_STREQ(stThird.szServiceAddr, "http://127.0.21.3:8003/onvif/device_service");
    EXPECT_STREQ(stThird.szName, "Cam%203");
    EXPECT_STREQ(stThird.szHardware, "HW-3");
    ASSERT_EQ(TAVRIN_Init(), 1); // for TearDown
}

// The multicast probe, inside a network namespace of this test's own whose loopback carries the group.
int multicastInOwnNamespace()
{
    if (const int iFailed = test_support::enterOwnNetworkNamespace(true))
        return iFailed;
    sim::DiscoveryConfig stConfig;
    stConfig.address = "0.0.0.0";
    stConfig.xaddrs = {"http://127.0.0.1:8080/onvif/device_service"};
    stConfig.scopes = {"onvif://www.onvif.org/name/Grouped"};
    sim::DiscoveryResponder oDevice(stConfig);
    if (!oDevice.running())
        return 13;
    if (TAVRIN_Init() != 1)
        return 14;
    Discovery_SetListenTime(std::chrono::milliseconds(1500));
    Found found;
    TAVRIN_SetDiscoveryCallBack(onDevice, &found);
    if (TAVRIN_Discovery("0.0.0.0", "0.0.0.0") != TAVRIN_TRUE)
        return 15;
    bool bFound = false;
    {
        std::unique_lock<std::mutex> lock(found.mutex);
        bFound = found.changed.wait_for(lock, std::chrono::seconds(5), [&] { return !found.devices.empty(); });
    }
    TAVRIN_Cleanup();
    if (!bFound)
        return 16;
    return found.devices.begin()->second.szName == std::string("Grouped") && found.iCalls == 1 ? 0 : 17;
}

TEST(DiscoveryMulticast, AProbeOfTheGroupFindsTheDevicesOnEachInterface)
{
    const int iStatus = test_support::runInChild(&multicastInOwnNamespace, std::chrono::seconds(30));
    ASSERT_NE(iStatus, -1) << "the probe in its own namespace did not end";
    if (test_support::noOwnNamespace(iStatus))
        GTEST_SKIP() << "no network namespace of our own can be made here";
    EXPECT_EQ(iStatus, 0) << "the step that failed";
}

} // namespace
