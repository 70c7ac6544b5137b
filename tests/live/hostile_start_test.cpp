// RTSP servers that never finish their answer to DESCRIBE: a start fails within the connect and request time-outs,
// gives back at once every thread, descriptor and connection that it took, and the clean-up leaves none.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "simulator/mute_rtsp_server.h"
#include "simulator/onvif_device.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;
using test_support::waitFor;

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";
constexpr int kRequestSeconds = 3;
constexpr int kStarts = 4; // at once, for each way of never answering

long entriesOf(const char* pszFolder)
{
    long lCount = 0;
    for (auto it = std::filesystem::directory_iterator(pszFolder); it != std::filesystem::directory_iterator(); ++it)
        ++lCount;
    return lCount;
}

struct Held {
    long lThreads = entriesOf("/proc/self/task");
    long lFiles = entriesOf("/proc/self/fd");
};

std::string describe(const Held& held)
{
    return std::to_string(held.lThreads) + " threads, " + std::to_string(held.lFiles) + " descriptors";
}

TEST(HostileRtspStart, FailsInTimeAndGivesBackAllThatItTook)
{
    sim::MuteRtspServer server;
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.user = kUser;
    stConfig.password = kPassword;
    stConfig.rtspPort = static_cast<std::uint16_t>(server.port());
    sim::OnvifDevice camera(stConfig);
    ASSERT_TRUE(camera.running());
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwLinkMode = 1;
    stInfo.dwStreamMode = 2;
    void* pvUser = nullptr;
    // A login and a stream that starts and stops, so that what the library and GStreamer start once for good is
    // there already.
    const auto loginAndPlay = [&] {
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        tagTAVRINRevTimeout stTimeout{};
        stTimeout.dwRevTimeOut = kRequestSeconds;
        stTimeout.dwFileReportTimeOut = 60;
        ASSERT_EQ(TAVRIN_SetRevTimeOut(&stTimeout), TAVRIN_TRUE);
        tagTAVRINDeviceInfo stDevice{};
        pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(camera.port()), kUser, kPassword, &stDevice);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
        ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        ASSERT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
        ASSERT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
    };
    loginAndPlay();
    ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    const Held afterPlainCleanup;
    loginAndPlay();
    const Held beforeStarts;

    const struct {
        const char* pszWhat;
        sim::MuteRtspServer::Describe eMode;
    } astModes[] = {
        {"an endless header", sim::MuteRtspServer::Describe::EndlessHeader},
        {"a trickled reply", sim::MuteRtspServer::Describe::Trickled},
        {"no reply", sim::MuteRtspServer::Describe::Silent},
    };
    for (const auto& stMode : astModes) {
        SCOPED_TRACE(stMode.pszWhat);
        server.describeAs(stMode.eMode);
        std::vector<std::thread> vecStarts;
        std::vector<double> vecSeconds(kStarts, 0);
        std::vector<void*> vecPlays(kStarts, nullptr);
        for (int i = 0; i < kStarts; ++i)
            vecStarts.emplace_back([&, i] {
                tagTAVRINPreviewInfo stMine = stInfo;
                const auto start = std::chrono::steady_clock::now();
                vecPlays[i] = TAVRIN_RealPlay(pvUser, &stMine, nullptr, nullptr);
                vecSeconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
        for (std::thread& thread : vecStarts)
            thread.join();
        for (int i = 0; i < kStarts; ++i) {
            EXPECT_EQ(vecPlays[i], nullptr);
            // The connect time-out and the request time-out, and a little for the tear-down.
            EXPECT_LT(vecSeconds[i], 2 * kRequestSeconds + 0.5) << "start " << i;
            RecordProperty(std::string(stMode.pszWhat) + " " + std::to_string(i), std::to_string(vecSeconds[i]));
        }
        // At once: no more than GLib's pool takes to let the connection's thread go.
        EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }, 1s))
            << server.openConnections() << " connections left open";
        EXPECT_TRUE(waitFor(
            [&] {
                const Held now;
                return now.lThreads <= beforeStarts.lThreads && now.lFiles <= beforeStarts.lFiles;
            },
            1s))
            << "before: " << describe(beforeStarts) << "; after: " << describe(Held());
    }
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_TRUE(waitFor(
        [&] {
            const Held now;
            return now.lThreads <= afterPlainCleanup.lThreads && now.lFiles <= afterPlainCleanup.lFiles;
        },
        1s))
        << "after a clean-up of nothing but a stream: " << describe(afterPlainCleanup)
        << "; after this one: " << describe(Held());
    EXPECT_EQ(server.openConnections(), 0);
}

} // namespace
