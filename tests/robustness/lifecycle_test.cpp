// A host that starts and stops the library many times: each round of Init, login, alarm, play and Cleanup must
// give back its threads, descriptors and memory.

#include <gtest/gtest.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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

/**
 * What each round adds to `vecValues`, one sample a round, on the whole: the least value of the last rounds less the
 * least of the first, over the rounds between them. The least value of a stretch is what stays; what load moves
 * (memory of threads that have not yet ended, of frames still in flight) only ever adds to a sample.
 */
double growthPerRound(const std::vector<long long>& vecValues)
{
    constexpr std::size_t kStretch = 20;
    if (vecValues.size() < 2 * kStretch)
        return 0;
    const auto first = std::min_element(vecValues.begin(), vecValues.begin() + kStretch);
    const auto last = std::min_element(vecValues.end() - kStretch, vecValues.end());
    return static_cast<double>(*last - *first) / static_cast<double>(last - first);
}

/**
 * Runs the rounds and checks what load cannot move: that the last round leaves as many threads and descriptors as the
 * warm-up left, and that the heap does not grow from round to round after the warm-up. The heap is taken as its
 * growth across the rounds, not as the difference of two moments, which a busy machine moves; the resident size,
 * which also holds the stacks that glibc keeps for threads to come and the arenas that they touched, is printed.
 */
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
    constexpr int kWarmUp = 5;
    constexpr int kRounds = 100;
    Holdings stBefore{};
    std::vector<long long> vecHeap;
    std::vector<long long> vecResident;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        if (i == kWarmUp)
            stBefore = holdings();
        SCOPED_TRACE("round " + std::to_string(i + 1));
        // Each round has a fresh camera on the same port: what the simulator remembers of the last (requests, the
        // nonces that it has seen, subscriptions) is no memory of the library's. It has served a round whenever the
        // process is looked at, so that its threads are there each time.
        ASSERT_TRUE(i == 0 || camera.revive());
        round(camera, bPlay);
        if (testing::Test::HasFatalFailure())
            return;
        if (i >= kWarmUp) {
            const Holdings stNow = holdings();
            vecHeap.push_back(stNow.llHeap);
            vecResident.push_back(stNow.lResident);
        }
    }
    // The RTSP server's sessions for the last round end on their own once the client has gone.
    Holdings stAfter = holdings();
    waitFor(
        [&] {
            stAfter = holdings();
            return stAfter.lThreads <= stBefore.lThreads && stAfter.lDescriptors <= stBefore.lDescriptors;
        },
        5s);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double dHeapGrowth = growthPerRound(vecHeap);
    std::printf("%d rounds in %.1f s; after round %d and after round %d: %ld and %ld threads, %ld and %ld "
                "descriptors, %ld and %ld KiB resident, %lld and %lld KiB on the heap; a round adds %.0f bytes to "
                "the heap and %.0f to the resident size\n",
                kRounds, dSeconds, kWarmUp, kRounds, stBefore.lThreads, stAfter.lThreads, stBefore.lDescriptors,
                stAfter.lDescriptors, stBefore.lResident / 1024, stAfter.lResident / 1024, stBefore.llHeap / 1024,
                stAfter.llHeap / 1024, dHeapGrowth, growthPerRound(vecResident));

    // Threads and descriptors come back exactly: a round that kept one would show as 95 of them.
    EXPECT_LE(stAfter.lThreads, stBefore.lThreads);
    EXPECT_LE(stAfter.lDescriptors, stBefore.lDescriptors);
    if (kSanitizerAllocator)
        return;
    // As measured here, a round adds under 100 bytes without a stream and 7 to 9 KiB with one (with a fresh RTSP
    // server each round, too). The bounds lie below what a round that kept a SOAP context, a login's buffers or a
    // pipeline would add.
    const double dLeakPerRound = bPlay ? 16 * 1024 : 1024;
    EXPECT_LE(dHeapGrowth, dLeakPerRound) << "bytes a round";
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
