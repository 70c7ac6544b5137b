// TAVRIN_Cleanup with streams playing: when it returns, the threads that the streams had are gone, so that a host
// may unload the library at once. The simulated camera runs in a process of its own here, so that every thread
// counted is the library's.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "live/sim_program.h"
#include "support/holdings.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;

using test_support::threadNames;
using test_support::waitFor;

void onRaw(void*, const uint8_t*, int32_t iLength, int32_t, void* pvUser)
{
    if (iLength > 0)
        ++*static_cast<std::atomic<int>*>(pvUser);
}

void onDecoded(void*, const tagTAVRINPictureData*, void*) {}

void onCounted(void*, const tagTAVRINPictureData*, void* pvUser)
{
    ++*static_cast<std::atomic<int>*>(pvUser);
}

TEST(Cleanup, EndsTheThreadsOfTheStreamsBeforeItReturns)
{
    const SimProgram oSimulator({"--kind", "live"});
    ASSERT_GT(oSimulator.port(), 0) << "tavrin-sim did not start";
    std::vector<std::atomic<int>> vecRaw(2);
    // Plays the main stream over TCP and over UDP, with sound and decoded pictures, and cleans up while they play.
    const auto round = [&] {
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        tagTAVRINDeviceInfo stInfo{};
        void* pvUser =
            TAVRIN_Login("127.0.0.1", static_cast<int16_t>(oSimulator.port()), "admin", "Sim-Pa55word", &stInfo);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        for (int iLinkMode = 0; iLinkMode < 2; ++iLinkMode) {
            vecRaw[iLinkMode] = 0;
            tagTAVRINPreviewInfo stPreview{};
            stPreview.dwChannelID = 1;
            stPreview.dwLinkMode = iLinkMode;
            stPreview.dwStreamMode = 2;
            void* pvPlay = TAVRIN_RealPlay(pvUser, &stPreview, onRaw, &vecRaw[iLinkMode]);
            ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
            EXPECT_EQ(TAVRIN_OpenSound(pvPlay), TAVRIN_TRUE) << TAVRIN_GetLastError();
            EXPECT_EQ(TAVRIN_SetPlayDecodeVideoCB(pvPlay, onDecoded, 1, nullptr), TAVRIN_TRUE);
        }
        EXPECT_TRUE(waitFor([&] { return vecRaw[0] > 10 && vecRaw[1] > 10; }));
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    };
    // The first round starts the threads that stay for the life of the process.
    round();
    std::this_thread::sleep_for(1500ms);
    round();
    const std::vector<std::string> vecAtReturn = threadNames();
    std::this_thread::sleep_for(1500ms);
    const std::vector<std::string> vecLater = threadNames();
    std::vector<std::string> vecEnding;
    std::set_difference(vecAtReturn.begin(), vecAtReturn.end(), vecLater.begin(), vecLater.end(),
                        std::back_inserter(vecEnding));
    // GLib's own: its shared pool keeps a thread that has run a task for half a second, in case more come, and
    // lets idle ones go. GStreamer's RTSP client runs the connection of each session there, as an unnamed task.
    const auto glib = [](const std::string& strName) {
        return strName.rfind("pool-", 0) == 0 || (strName.rfind("task", 0) == 0 && strName.size() > 4 &&
                                                  strName.find_first_not_of("0123456789", 4) == std::string::npos);
    };
    vecEnding.erase(std::remove_if(vecEnding.begin(), vecEnding.end(), glib), vecEnding.end());
    std::string strEnding;
    for (const std::string& strName : vecEnding)
        strEnding += " " + strName;
    EXPECT_TRUE(vecEnding.empty()) << vecEnding.size()
                                   << " threads were still ending when TAVRIN_Cleanup returned:" << strEnding;
}

// Init, a login, a live view that is parsed (and, with `bDecode`, decoded), its stop, the logout and Cleanup.
void playRound(const SimProgram& oSimulator, bool bDecode)
{
    ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(oSimulator.port()), "admin", "Sim-Pa55word", &stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    std::atomic<int> iRaw{0};
    std::atomic<int> iDecoded{0};
    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 1;
    stPreview.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stPreview, onRaw, &iRaw);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    if (bDecode) {
        EXPECT_EQ(TAVRIN_SetPlayDecodeVideoCB(pvPlay, onCounted, 1, &iDecoded), TAVRIN_TRUE);
    }
    EXPECT_TRUE(waitFor([&] { return iRaw > 10 && (!bDecode || iDecoded > 0); }));
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

std::string listed(const std::vector<std::string>& vecNames)
{
    std::string strList;
    for (const std::string& strName : vecNames)
        strList += " " + strName;
    return strList;
}

// The threads that the library started for its streams (the stream layer's event loop and worker among them) end
// within TAVRIN_Cleanup. A decoded stream leaves one more for a while: GLib's shared thread pool ran the pipeline's
// change to playing once its sink had a picture (GStreamer's asynchronous state change), and GLib keeps an idle
// thread of that pool for 15 s after its last task before it ends it.
TEST(Cleanup, LeavesTheThreadsThatRanBeforeInit)
{
    const SimProgram oSimulator({"--kind", "live"});
    ASSERT_GT(oSimulator.port(), 0) << "tavrin-sim did not start";
    const auto glib = [](const std::string& strName) { return strName.rfind("pool-", 0) == 0; };
    const auto ours = [&] {
        std::vector<std::string> vecNames = threadNames();
        vecNames.erase(std::remove_if(vecNames.begin(), vecNames.end(), glib), vecNames.end());
        return vecNames;
    };
    // ThreadSanitizer starts a thread of its own with the process's first other thread: let that come first.
    std::thread([] {}).join();
    const std::vector<std::string> vecBefore = ours();
    playRound(oSimulator, false);
    EXPECT_EQ(listed(ours()), listed(vecBefore)) << "after a parsed stream";
    playRound(oSimulator, true);
    EXPECT_EQ(listed(ours()), listed(vecBefore)) << "after a decoded stream";
    EXPECT_TRUE(waitFor([&] { return listed(threadNames()) == listed(vecBefore); }, 20s))
        << "threads left 20 s after Cleanup:" << listed(threadNames());
}

} // namespace

namespace {

// Rounds of what a host does with a camera, measured in a process that holds nothing else: the simulator runs in
// its own. Each round must give back its threads and descriptors, and the memory must not grow from round to round.
TEST(CleanupRounds, InitLoginLiveViewStopLogoutAndCleanupGiveBackWhatTheyTook)
{
    if (!test_support::kSanitizerAllocator)
        mallopt(M_ARENA_MAX, 2);
    const SimProgram oSimulator({"--kind", "live"});
    ASSERT_GT(oSimulator.port(), 0) << "tavrin-sim did not start";
    // A round adds some 200 bytes to the heap and 1 KiB to the resident size, as measured here: less than what a
    // round that kept a login's buffers, a SOAP context, a session's reader or a pipeline would add.
    test_support::expectRoundsFlat(
        "Init, login, live view, stop, logout and Cleanup", [&] { playRound(oSimulator, false); },
        test_support::RoundsLimits());
}

} // namespace
