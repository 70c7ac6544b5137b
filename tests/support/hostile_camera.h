// A camera logged in through the library whose streams and recordings come from a hostile RTSP server that the test
// configures: the fixture of the tests that play against it, with the packets and alarms that the library gives.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "simulator/onvif_device.h"
#include "support/hostile_rtsp.h"
#include "tavrin/TavrinSDK.h"

namespace test_support {

class HostileCamera : public testing::Test {
public:
    struct Alarm {
        int32_t iType;
        std::chrono::steady_clock::time_point at;
    };

protected:
    static constexpr int kRequestSeconds = 5;       // the library's request time-out in these tests
    static constexpr long long kBegin = 1796083260; // 2026-12-01 00:01:00 UTC, the recording range's start
    static constexpr long long kEnd = kBegin + 60;
    static constexpr int32_t kNormalSpeed = 9;
    static constexpr int32_t kDoubleSpeed = 10;

    void SetUp() override;
    void TearDown() override;

    /** The server with `options`, and a camera that names it, logged in, with the alarm callback set. */
    void start(const HostileRtspServer::Options& options);
    /** A live view of the server's stream, its packets counted. */
    void* live(int iLinkMode);
    /** The server's recording played back, its packets counted: by the recording range, or without one by npt. */
    void* playback(int32_t iLinkMode = 1, bool bByClock = true);
    void stopPlay();

    /** Whether packets are still coming: some arrive within two seconds. */
    bool packetsFlow();
    uint32_t position();
    int32_t speed();
    int32_t setSpeed(int32_t iSpeed);
    int32_t jump(long long llTime);

    static std::vector<Alarm> alarmsOf(int32_t iType);
    static std::vector<int32_t> alarmTypes();
    static void clearAlarms();
    static bool alarmed(int32_t iType) { return !alarmsOf(iType).empty(); }

    std::unique_ptr<HostileRtspServer> m_pServer;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pvUser = nullptr;
    void* m_pvPlay = nullptr;
    bool m_bPlayback = false;
    std::atomic<long> m_iPackets{0};
    std::atomic<long> m_lLargest{0}; // the longest packet that the data callback was given

private:
    static void onPacket(void*, const uint8_t*, int32_t iLength, int32_t, void* pvUser);
    static void onAlarm(void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*);
};

} // namespace test_support
