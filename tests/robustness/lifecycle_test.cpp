// A host that starts and stops the library many times: each round of Init, login, alarm, play and Cleanup must
// give back its threads, descriptors and memory.

#include <gtest/gtest.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "robustness/reviving_camera.h"
#include "simulator/rtsp_server.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace robustness_test;

// The sanitizers bring allocators of their own, which keep freed memory for a while and which mallinfo2 does not
// see; there the heap is watched by LeakSanitizer at exit instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif

/** The number of entries of a folder of /proc, without "." and "..". */
long entriesOf(const char* pszFolder)
{
    DIR* pDir = opendir(pszFolder);
    if (!pDir)
        return -1;
    long lCount = -1; // the descriptor of the listing itself, for /proc/self/fd; harmless for tasks
    if (std::string(pszFolder) != "/proc/self/fd")
        lCount = 0;
    while (const dirent* pEntry = readdir(pDir))
        lCount += pEntry->d_name[0] != '.';
    closedir(pDir);
    return lCount;
}

long residentBytes()
{
    long lPages = 0;
    long lResident = 0;
    FILE* pFile = std::fopen("/proc/self/statm", "r");
    if (!pFile)
        return -1;
    const int iRead = std::fscanf(pFile, "%ld %ld", &lPages, &lResident);
    std::fclose(pFile);
    return iRead == 2 ? lResident * sysconf(_SC_PAGESIZE) : -1;
}

/** What the process holds at one moment. */
struct Holdings {
    long lThreads;
    long lDescriptors;
    long lResident;
    long long llHeap; // bytes handed out by malloc and not freed
};

Holdings holdings()
{
    return {entriesOf("/proc/self/task"), entriesOf("/proc/self/fd"), residentBytes(),
            static_cast<long long>(mallinfo2().uordblks)};
}

using test_support::waitFor;

struct Seen {
    std::atomic<int> iAlarms{0};
    std::atomic<int> iData{0};
};

void onAlarm(void*, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void* pUser)
{
    ++static_cast<Seen*>(pUser)->iAlarms;
}

void onData(void*, const uint8_t*, int32_t iLength, int32_t, void* pUser)
{
    if (iLength > 0)
        ++static_cast<Seen*>(pUser)->iData;
}

/** One round as a host would run it, with a live view left open for Cleanup to end when `bPlay`. */
void round(CRevivingCamera& camera, bool bPlay)
{
    ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    tagTAVRINDeviceInfo stDevice{};
    void* pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(camera.port()), camera.config().user.c_str(),
                                camera.config().password.c_str(), &stDevice);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

    Seen seen;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvUser, &onAlarm, &seen), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_TRUE(camera.pushMotion(true));
    EXPECT_TRUE(waitFor([&] { return seen.iAlarms > 0; }));
    if (!bPlay) {
        ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        return;
    }

    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 1;
    stPreview.dwStreamType = 1;
    stPreview.dwLinkMode = 1;
    stPreview.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stPreview, &onData, &seen);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(waitFor([&] { return seen.iData > 0; }));
    // The session is left open: Cleanup must end it, and the login, too.
    ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

/** Runs the rounds and checks that the last leaves the process as the warm-up left it. */
void expectFlatAfterRounds(bool bPlay)
{
    // What the streaming threads free stays resident in the malloc arenas they took, one a thread up to eight times
    // the cores; with two arenas the resident figure follows the library's memory, not how many arenas were touched.
    // This must come before the first thread of the test starts.
    if (!kSanitizerAllocator)
        mallopt(M_ARENA_MAX, 2);
    sim::RtspServer oRtsp;
    oRtsp.mount("/Profile_2", sim::RtspServer::launch("h264", "", 10));
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.rtspPort = static_cast<std::uint16_t>(oRtsp.port());
    CRevivingCamera camera(stConfig);
    const CWatchdog watchdog(110s, "the rounds of Init and Cleanup");

    // The first rounds load GStreamer's plugins and fill the caches of glib, libcurl and gSOAP for good.
    constexpr int kWarmUp = 3;
    constexpr int kRounds = 100;
    Holdings stBefore{};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        if (i == kWarmUp) {
            malloc_trim(0);
            stBefore = holdings();
        }
        SCOPED_TRACE("round " + std::to_string(i + 1));
        round(camera, bPlay);
        camera.clearRequests(); // the simulator's record of them is no memory of the library's
        if (testing::Test::HasFatalFailure())
            return;
    }
    malloc_trim(0);
    // The RTSP server's sessions for the last round end on their own once the client has gone.
    Holdings stAfter = holdings();
    waitFor(
        [&] {
            stAfter = holdings();
            return stAfter.lThreads <= stBefore.lThreads && stAfter.lDescriptors <= stBefore.lDescriptors;
        },
        5s);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d rounds in %.1f s; after round %d and after round %d: %ld and %ld threads, %ld and %ld "
                "descriptors, %ld and %ld KiB resident, %lld and %lld KiB on the heap\n",
                kRounds, dSeconds, kWarmUp, kRounds, stBefore.lThreads, stAfter.lThreads, stBefore.lDescriptors,
                stAfter.lDescriptors, stBefore.lResident / 1024, stAfter.lResident / 1024, stBefore.llHeap / 1024,
                stAfter.llHeap / 1024);

    // Threads and descriptors come back exactly: a round that kept one would show as 97 of them.
    EXPECT_LE(stAfter.lThreads, stBefore.lThreads);
    EXPECT_LE(stAfter.lDescriptors, stBefore.lDescriptors);
    // Memory may move by allocator slack and caches that fill slowly; 2 MiB over 97 rounds is about 21 KiB a
    // round, below what one leaked play session or login (a SOAP context, a pipeline) would cost each round.
    constexpr long long kSlack = 2LL << 20;
    if (kSanitizerAllocator)
        return;
    EXPECT_LE(stAfter.llHeap - stBefore.llHeap, kSlack);
    EXPECT_LE(stAfter.lResident - stBefore.lResident, 4 * kSlack);
}

// Without a stream, so that ThreadSanitizer can follow every thread of the rounds.
TEST(Lifecycle, HundredRoundsWithoutPlayLeaveThreadsDescriptorsAndMemoryFlat)
{
    expectFlatAfterRounds(false);
}

// With a live view left open each round: its pipelines must be freed with their buses, whose messages hold them.
TEST(LifecyclePlay, HundredRoundsLeaveThreadsDescriptorsAndMemoryFlat)
{
    expectFlatAfterRounds(true);
}

} // namespace
