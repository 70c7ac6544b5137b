// The live-view figures, each against its reference in the same run: the CPU time of decoding one 1080p stream and
// of receiving it undecoded, against ffmpeg decoding the same stream on one thread; the time to the first decoded
// picture, against ffmpeg with its defaults; and many 640x360 streams at once: frames lost, memory and descriptors.
//
//     bench_live_view [--frames N] [--runs N] [--trials N] [--streams N] [--seconds N] [--preset NAME]
//                     [--heading 0]
//
// The 1080p stream is a moving test picture encoded at 4 Mbit/s with a key frame every second; --preset names the
// encoder's speed preset (veryfast, the default, gives the main-profile CABAC stream of a camera; ultrafast a
// baseline-like stream that is cheaper to decode).
//
// A child process serves the camera and its RTSP streams, so that the encoders' work is not counted here. The
// figures go to standard output as rows of a Markdown table (--heading 0 leaves its heading out, for scripts/bench);
// the exit status is 1 when one is past its limit.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_common.h"
#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "tavrin/TavrinSDK.h"

extern char** environ;

namespace {

using namespace bench;
using namespace std::chrono_literals;

struct Options {
    int iFrames = 250;
    int iTrials = 7;
    int iRuns = 3;
    int iStreams = 128;
    int iSeconds = 10;
    std::string strPreset = "veryfast";
    bool bHeading = true;
};

// The 1080p25 main stream: a moving test picture, a key frame every second.
std::string fullHd(const std::string& strPreset)
{
    return "( videotestsrc is-live=true pattern=smpte horizontal-speed=4 ! "
           "video/x-raw,width=1920,height=1080,framerate=25/1 ! x264enc tune=zerolatency speed-preset=" +
           strPreset + " bitrate=4096 key-int-max=25 ! rtph264pay name=pay0 pt=96 )";
}

// Serves a camera whose main stream is 1080p and whose sub stream is 640x360, until it is killed; its ONVIF and
// RTSP ports go to `report` on one line.
[[noreturn]] void serve(int iReport, const std::string& strPreset)
{
    sim::RtspServer rtsp;
    rtsp.mount("/Profile_1", fullHd(strPreset));
    rtsp.mount("/Profile_2", sim::RtspServer::launch("h264", "", 25));
    sim::OnvifConfig config(sim::DeviceKind::Camera);
    config.rtspPort = static_cast<std::uint16_t>(rtsp.port());
    sim::OnvifDevice camera(config);
    if (!camera.running() ||
        !writeAll(iReport, std::to_string(camera.port()) + " " + std::to_string(rtsp.port()) + "\n"))
        _exit(1);
    close(iReport);
    for (;;)
        pause();
}

struct Run {
    double dCpu = -1; // seconds of CPU
    double dWall = -1;
};

// Runs ffmpeg with `args` and gives its CPU and wall time; a failed run gives -1 in both.
Run ffmpeg(const std::vector<std::string>& vecArgs)
{
    std::vector<char*> vecArgv;
    std::string strName = "ffmpeg";
    vecArgv.push_back(strName.data());
    std::vector<std::string> vecCopy = vecArgs;
    for (std::string& strArg : vecCopy)
        vecArgv.push_back(strArg.data());
    vecArgv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int iSpawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, vecArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (iSpawned != 0)
        return run;
    int iStatus = 0;
    rusage stUsage{};
    if (wait4(pid, &iStatus, 0, &stUsage) != pid || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0)
        return run;
    run.dWall = secondsSince(start);
    run.dCpu = static_cast<double>(stUsage.ru_utime.tv_sec + stUsage.ru_stime.tv_sec) +
               static_cast<double>(stUsage.ru_utime.tv_usec + stUsage.ru_stime.tv_usec) / 1e6;
    return run;
}

// The frames that a stream's callback counted. The waiter sleeps until the count reaches its target, so that its
// own waking is not counted in the stream's CPU time.
struct Counter {
    std::atomic<int> iFrames{0};
    int iTarget = 0;
    Clock::time_point start;
    std::atomic<double> dFirst{-1};
    std::mutex oMutex;
    std::condition_variable oReached;

    void count()
    {
        if (++iFrames == iTarget) {
            std::lock_guard<std::mutex> guard(oMutex);
            oReached.notify_all();
        }
    }

    bool waitFor(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(oMutex);
        return oReached.wait_for(lock, limit, [this] { return iFrames >= iTarget; });
    }
};

void onDecoded(void*, const tagTAVRINPictureData*, void* pUser)
{
    auto* pCounter = static_cast<Counter*>(pUser);
    if (pCounter->iFrames == 0)
        pCounter->dFirst = secondsSince(pCounter->start);
    pCounter->count();
}

void onParsed(void*, const tagTAVRINParseVideoData*, void* pUser)
{
    static_cast<Counter*>(pUser)->count();
}

tagTAVRINPreviewInfo preview(int iStreamType)
{
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwStreamType = iStreamType;
    stInfo.dwLinkMode = 1; // TCP, as ffmpeg is told below
    stInfo.dwStreamMode = 2;
    return stInfo;
}

// Our CPU time for `frames` frames of the main stream, decoded or only received (and parsed).
Run playFrames(void* pvUser, int iFrames, bool bDecode)
{
    Counter counter;
    counter.iTarget = iFrames;
    counter.start = Clock::now();
    const double dCpu = cpuSeconds();
    tagTAVRINPreviewInfo stInfo = preview(0);
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
    Run run;
    if (!pvPlay)
        return run;
    const bool bSet = bDecode ? TAVRIN_SetPlayDecodeVideoCB(pvPlay, onDecoded, 1, &counter) == TAVRIN_TRUE
                              : TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &counter) == TAVRIN_TRUE;
    const bool bDone = bSet && counter.waitFor(60s);
    TAVRIN_StopRealPlay(pvPlay);
    if (bDone) {
        run.dCpu = cpuSeconds() - dCpu;
        run.dWall = secondsSince(counter.start);
    }
    return run;
}

// Seconds from the call of TAVRIN_RealPlay to the first decoded picture.
double firstPicture(void* pvUser)
{
    Counter counter;
    counter.iTarget = 1;
    counter.start = Clock::now();
    tagTAVRINPreviewInfo stInfo = preview(0);
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
    if (!pvPlay)
        return -1;
    const bool bSet = TAVRIN_SetPlayDecodeVideoCB(pvPlay, onDecoded, 1, &counter) == TAVRIN_TRUE;
    const bool bDone = bSet && counter.waitFor(30s);
    TAVRIN_StopRealPlay(pvPlay);
    return bDone ? counter.dFirst.load() : -1;
}

struct Many {
    int iOpened = 0;
    int iMinFrames = 0;
    int iMaxFrames = 0;
    unsigned long ulLost = 0;
    unsigned long ulReceived = 0;
    double dMegabytesEach = 0;
    double dDescriptorsEach = 0;
    double dThreadsEach = 0;
};

// `streams` sub streams at once for `seconds`, received and parsed, not decoded.
Many manyStreams(void* pvUser, int iStreams, int iSeconds)
{
    Many many;
    const long lResident = residentBytes();
    const long lDescriptors = countOf("/proc/self/fd");
    const long lThreads = countOf("/proc/self/task");
    std::vector<Counter> vecCounters(static_cast<std::size_t>(iStreams));
    std::vector<void*> vecPlays;
    for (Counter& counter : vecCounters) {
        tagTAVRINPreviewInfo stInfo = preview(1);
        void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
        if (!pvPlay) {
            std::fprintf(stderr, "stream %zu did not open: %d\n", vecPlays.size() + 1, TAVRIN_GetLastError());
            break;
        }
        TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &counter);
        vecPlays.push_back(pvPlay);
    }
    many.iOpened = static_cast<int>(vecPlays.size());
    if (vecPlays.empty())
        return many;
    // Counted from when every stream runs.
    for (void* pvPlay : vecPlays)
        TAVRIN_ResetLostPacketRate(pvPlay);
    std::vector<int> vecStart;
    for (const Counter& counter : vecCounters)
        vecStart.push_back(counter.iFrames);
    std::this_thread::sleep_for(std::chrono::seconds(iSeconds));
    many.iMinFrames = 1 << 30;
    for (std::size_t i = 0; i < vecPlays.size(); ++i) {
        const int iFrames = vecCounters[i].iFrames - vecStart[i];
        many.iMinFrames = std::min(many.iMinFrames, iFrames);
        many.iMaxFrames = std::max(many.iMaxFrames, iFrames);
        unsigned long ulReceived = 0;
        unsigned long ulLost = 0;
        if (TAVRIN_GetLostPacketRate(vecPlays[i], &ulReceived, &ulLost) == TAVRIN_TRUE) {
            many.ulReceived += ulReceived;
            many.ulLost += ulLost;
        }
    }
    const double dCount = static_cast<double>(vecPlays.size());
    many.dMegabytesEach = static_cast<double>(residentBytes() - lResident) / dCount / (1024.0 * 1024.0);
    many.dDescriptorsEach = static_cast<double>(countOf("/proc/self/fd") - lDescriptors) / dCount;
    many.dThreadsEach = static_cast<double>(countOf("/proc/self/task") - lThreads) / dCount;
    for (void* pvPlay : vecPlays)
        TAVRIN_StopRealPlay(pvPlay);
    return many;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv,
                      {Option::number("--frames", options.iFrames), Option::number("--runs", options.iRuns),
                       Option::number("--trials", options.iTrials), Option::number("--streams", options.iStreams),
                       Option::number("--seconds", options.iSeconds), Option::text("--preset", options.strPreset)},
                      options.bHeading))
        return 2;
    raiseFileLimit();

    // The server is forked before this process starts any thread of its own.
    Child server = forkChild([&](int iReport, int) { serve(iReport, options.strPreset); });
    const std::vector<int> vecPorts = readPorts(server.iReport);
    if (vecPorts.size() != 2) {
        std::fprintf(stderr, "the simulated camera did not start\n");
        endChild(server, true);
        return 1;
    }
    const std::string strUrl = "rtsp://127.0.0.1:" + std::to_string(vecPorts[1]) + "/Profile_1";

    int iResult = 1;
    if (TAVRIN_Init() == TAVRIN_TRUE) {
        void* pvUser = login(vecPorts[0]);
        if (!pvUser) {
            std::fprintf(stderr, "login failed: %d\n", TAVRIN_GetLastError());
        } else {
            const std::string strFrames = std::to_string(options.iFrames);
            // Warm up: the first stream loads the plugins, which no later one pays for.
            firstPicture(pvUser);

            // The three take turns, so that a change in the machine's load falls on all of them.
            std::vector<double> vecDecoded;
            std::vector<double> vecUndecoded;
            std::vector<double> vecReference;
            for (int i = 0; i < options.iRuns; ++i) {
                vecDecoded.push_back(playFrames(pvUser, options.iFrames, true).dCpu);
                vecUndecoded.push_back(playFrames(pvUser, options.iFrames, false).dCpu);
                vecReference.push_back(ffmpeg({"-nostdin", "-loglevel", "error", "-threads", "1", "-rtsp_transport",
                                               "tcp", "-i", strUrl, "-frames:v", strFrames, "-f", "null", "-"})
                                           .dCpu);
            }
            std::vector<double> vecOurs;
            std::vector<double> vecTheirs;
            for (int i = 0; i < options.iTrials; ++i) {
                vecOurs.push_back(firstPicture(pvUser));
                vecTheirs.push_back(
                    ffmpeg({"-nostdin", "-loglevel", "error", "-i", strUrl, "-frames:v", "1", "-f", "null", "-"})
                        .dWall);
            }
            const Many many = manyStreams(pvUser, options.iStreams, options.iSeconds);

            Table oTable(options.bHeading);
            const std::string strDecoded = "CPU, " + strFrames + " frames of 1080p25 H.264 (" + options.strPreset +
                                           ") decoded, against ffmpeg on one thread, median of " +
                                           std::to_string(options.iRuns);
            const std::string strUndecoded = "CPU, the same frames with no window and no decoded callback";
            oTable.row(strDecoded, median(vecDecoded), median(vecReference), "s", Limit::atMost(1.2));
            oTable.row(strUndecoded, median(vecUndecoded), median(vecReference), "s", Limit::atMost(0.3));
            const std::string strFirst =
                "first decoded picture, against ffmpeg with its defaults, median of " + std::to_string(options.iTrials);
            oTable.row(strFirst, median(vecOurs), median(vecTheirs), "s", Limit::atMost(0.3));
            const std::string strMany = std::to_string(options.iStreams) + " streams of 640x360 H.264 over TCP for " +
                                        std::to_string(options.iSeconds) + " s: ";
            char szText[160];
            std::snprintf(szText, sizeof szText, "%d opened, %lu of %lu packets lost", many.iOpened, many.ulLost,
                          many.ulReceived);
            oTable.absolute(strMany + "loss", szText, many.iOpened == options.iStreams && many.ulLost == 0,
                            "all open, none lost");
            std::snprintf(szText, sizeof szText, "%d to %d", many.iMinFrames, many.iMaxFrames);
            oTable.absolute(strMany + "frames each", szText, many.iMinFrames >= 25 * options.iSeconds * 9 / 10,
                            "≥ 90% of " + std::to_string(25 * options.iSeconds));
            std::snprintf(szText, sizeof szText, "%.2f MB, %.1f descriptors, %.1f threads", many.dMegabytesEach,
                          many.dDescriptorsEach, many.dThreadsEach);
            oTable.absolute(strMany + "growth each", szText, many.dMegabytesEach <= 6.0, "≤ 6 MB");
            iResult = oTable.past() ? 1 : 0;
            TAVRIN_Logout(pvUser);
        }
        TAVRIN_Cleanup();
    }
    endChild(server, true);
    return iResult;
}
