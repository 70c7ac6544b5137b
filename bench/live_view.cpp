// The live-view figures, each against its references in the same run, every side a whole process of its own
// pinned to the same processors (--cpus, as taskset takes them):
//
// - the steady-state CPU time of one 1080p stream received and parsed, between 5 s and 15 s after the start of the
//   process, against gst-launch-1.0 (rtspsrc, depayloader, parser) and ffmpeg copying it, each measured alike:
//   what a viewer that runs for months pays per frame, without start-up or tear-down;
// - the CPU time of receiving the 1080p stream undecoded, against gst-launch-1.0 (rtspsrc, depayloader, parser)
//   and ffmpeg copying it, for the same frames;
// - the CPU time of decoding it, against ffmpeg decoding it on one thread;
// - the time to the first decoded picture on a stream that is already running, above the wait for its next key
//   frame, against gst-launch-1.0 (no jitter buffer latency, no corrupt pictures) and ffmpeg tuned for low delay
//   and with its defaults;
// - many 640x360 streams at once: packets lost, frames, CPU and threads per stream against one gst-launch-1.0 with
//   as many branches and as many ffmpeg copying processes, the time to open them one after another, and memory and
//   descriptors per stream;
// - four 640x360 streams, one of them with a parsed-frame callback that takes 200 ms a frame: the frames and the
//   loss of the other three, over TCP and over UDP.
//
//     bench_live_view [--frames N] [--runs N] [--most N] [--trials N] [--streams N] [--seconds N] [--preset NAME]
//                     [--cpus LIST] [--server-cpus LIST] [--only steady|first|decoded] [--before DIR]
//                     [--profile DIR]
//                     [--heading 0]
//
// The CPU figures are measured in rounds in which every side takes its turn, at least --runs and more, up to
// --most, while a ratio's band crosses its limit (see Rounds); every side of a round joins the stream at the same
// random point of its GOP. A reference's first picture is the moment its first bytes come on a pipe. --profile DIR
// measures nothing and writes perf records of both sides into DIR instead (see profile()).
//
// The 1080p stream is a moving test picture encoded at 4 Mbit/s with a key frame every second, in High profile and
// 4:2:0 as a camera's main stream, each frame cut into four slices; --preset names the encoder's speed preset
// (veryfast, the default, gives a CABAC stream with 8x8 transforms; ultrafast turns both off, which is cheaper to
// decode).
//
// A child process serves the camera and its RTSP streams on the processors of --server-cpus (4-7 unless told), so
// that the encoders' work is not counted and keeps off the processors that others of the machine use; each encoder runs
// from the start, whether or not a client plays its stream, as a camera's does. Our side runs as this program again
// (--child), so that it is measured as a whole process like the references. The figures go to standard output as rows
// of a Markdown table (--heading 0 leaves its heading out, for scripts/bench); the exit status is 1 when one is past
// its limit. --only steady measures the steady state alone, --only first the first picture alone, --only decoded the
// decoded frames alone, --only beside the streams beside a slow callback alone.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_common.h"
#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace bench;
using namespace std::chrono_literals;

struct Options {
    int iFrames = 250;
    int iTrials = 7;
    int iRuns = 3; // the least rounds of each CPU figure
    int iMost = 7; // the most, taken while a figure's band crosses its limit
    int iStreams = 128;
    int iSeconds = 10;
    std::string strPreset = "veryfast";
    std::string strCpus = "0-3";
    std::string strServerCpus = "4-7";
    std::string strOnly;   // "steady", "first", "decoded" or "beside": that figure alone
    std::string strBefore; // a folder with an earlier build of the library, measured beside this one
    bool bHeading = true;
    // Our side, run as a child of the measuring process.
    std::string strChild;
    // Where --profile writes its perf records; empty to measure the figures.
    std::string strProfile;
    int iPort = 0;
};

// The 1080p25 main stream: a moving test picture in 4:2:0, a key frame every second and none between, as a camera's
// fixed GOP has it (the encoder's scene-cut detection would take every frame of the sliding bars for a new scene).
// Left to itself the encoder would take the first profile that the payloader lists, Constrained Baseline, and cut a
// frame into as many slices as the server has processors (its low-latency threads each encode a slice): the profile
// and the slices are set, so that every run decodes the same kind of stream.
std::string fullHd(const std::string& strPreset)
{
    return "( videotestsrc is-live=true pattern=smpte horizontal-speed=4 ! "
           "video/x-raw,format=I420,width=1920,height=1080,framerate=25/1 ! x264enc tune=zerolatency speed-preset=" +
           strPreset +
           " threads=4 bitrate=4096 key-int-max=25 option-string=scenecut=0 ! video/x-h264,profile=high ! "
           "rtph264pay name=pay0 pt=96 )";
}

// The main stream's key frames come every second (key-int-max at 25 frames a second).
constexpr double kGop = 1.0;
// The steady state, in seconds from a process's start.
constexpr int kSteadyStart = 5;
constexpr int kSteadyEnd = 15;
// The limits of the steady state's ratios: at most 0.4 of gst-launch-1.0's and 0.8 of ffmpeg's (0.23 and 0.44
// measured, the media module's own RTSP client making each track's caps only when they change).
constexpr double kSteadyGstLimit = 0.4;
constexpr double kSteadyCopyLimit = 0.8;
// The threads of a process that receives one stream: the program's, the library's, and the RTSP client's event loop,
// whose two threads take turns at it and hand the stream's frames to the parse callback after their rounds.
constexpr long kSteadyThreads = 15;

// Seconds on the monotonic clock, which every process of the machine shares.
double now()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// When the key frames of the main stream reached a client of the server's, and when the server last answered a
// PLAY of it, in memory that the server's process shares with this one.
struct KeyFrames {
    static constexpr unsigned kKept = 1024;
    std::atomic<unsigned> uCount{0};
    std::atomic<double> adTimes[kKept];
    std::atomic<double> dPlayed{-1};

    void note()
    {
        const unsigned uIndex = uCount.load();
        adTimes[uIndex % kKept] = now();
        uCount = uIndex + 1;
    }

    // The first key frame after `start`; waits for it up to 5 s, -1 when none came.
    double after(double dStart) const
    {
        const Clock::time_point end = Clock::now() + 5s;
        while (Clock::now() < end) {
            const unsigned uCountNow = uCount.load();
            double dFirst = -1;
            for (unsigned i = uCountNow > kKept ? uCountNow - kKept : 0; i < uCountNow; ++i) {
                const double dTime = adTimes[i % kKept];
                if (dTime > dStart && (dFirst < 0 || dTime < dFirst))
                    dFirst = dTime;
            }
            if (dFirst > 0)
                return dFirst;
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }

    // Waits for the next key frame and then for `phase` (0 to 1) of a GOP, so that what starts then joins the
    // stream at that point of its GOP.
    void waitPhase(double dPhase) const
    {
        const double dKey = after(now());
        if (dKey > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(dKey + dPhase * kGop - now()));
    }
};

// The processors of `list` ("0-3,6"); empty when it cannot be read.
std::vector<int> processors(const std::string& strList)
{
    std::vector<int> vecCpus;
    std::istringstream parts(strList);
    for (std::string strPart; std::getline(parts, strPart, ',');) {
        const std::size_t uDash = strPart.find('-');
        const int iFirst = std::atoi(strPart.c_str());
        const int iLast = uDash == std::string::npos ? iFirst : std::atoi(strPart.c_str() + uDash + 1);
        for (int i = iFirst; i <= iLast; ++i)
            vecCpus.push_back(i);
    }
    return vecCpus;
}

// Serves a camera whose main stream is 1080p and whose sub stream is 640x360, both running from the start, until
// it is killed; its ONVIF and RTSP ports go to `report` on one line. It runs on the server's processors alone.
[[noreturn]] void serve(int iReport, const Options& options, KeyFrames* pKeyFrames)
{
    cpu_set_t stSet;
    CPU_ZERO(&stSet);
    for (const int iCpu : processors(options.strServerCpus))
        if (iCpu >= 0 && iCpu < CPU_SETSIZE)
            CPU_SET(iCpu, &stSet);
    if (CPU_COUNT(&stSet) > 0 && sched_setaffinity(0, sizeof stSet, &stSet) != 0)
        _exit(1);
    sim::RtspServer rtsp;
    rtsp.mountRunning(
        "/Profile_1", fullHd(options.strPreset), [pKeyFrames] { pKeyFrames->note(); },
        [pKeyFrames] { pKeyFrames->dPlayed = now(); });
    rtsp.mountRunning("/Profile_2", sim::RtspServer::launch("h264", "", 25));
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

// The frames that a stream's callback counted. The waiter sleeps until the count reaches its target, so that its
// own waking is not counted in the stream's CPU time.
struct Counter {
    std::atomic<int> iFrames{0};
    int iTarget = 0;
    std::atomic<double> dFirst{-1}; // monotonic seconds of the first frame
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
        pCounter->dFirst = now();
    pCounter->count();
}

void onParsed(void*, const tagTAVRINParseVideoData*, void* pUser)
{
    static_cast<Counter*>(pUser)->count();
}

// A viewer's callback that does 200 ms of work with each frame.
void onParsedSlowly(void*, const tagTAVRINParseVideoData*, void* pUser)
{
    static_cast<Counter*>(pUser)->count();
    std::this_thread::sleep_for(200ms);
}

tagTAVRINPreviewInfo preview(int iStreamType)
{
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwStreamType = iStreamType;
    stInfo.dwLinkMode = 1; // TCP, as the references are told below
    stInfo.dwStreamMode = 2;
    return stInfo;
}

// Our side, in a child process: "decoded" and "parsed" play `frames` frames of the main stream, "first" prints the
// monotonic time of its first decoded picture, "many" plays `streams` sub streams (see manyOurs).
int child(const Options& options)
{
    raiseFileLimit();
    if (TAVRIN_Init() != TAVRIN_TRUE)
        return 1;
    void* pvUser = login(options.iPort);
    int iResult = 1;
    if (pvUser && options.strChild == "many") {
        const long lResident = residentBytes();
        const long lDescriptors = countOf("/proc/self/fd");
        std::vector<Counter> vecCounters(static_cast<std::size_t>(options.iStreams));
        std::vector<void*> vecPlays;
        const Clock::time_point opening = Clock::now();
        for (Counter& counter : vecCounters) {
            tagTAVRINPreviewInfo stInfo = preview(1);
            void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
            if (!pvPlay)
                break;
            TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &counter);
            vecPlays.push_back(pvPlay);
        }
        const double dOpening = secondsSince(opening);
        // Counted from when every stream runs.
        std::this_thread::sleep_for(1s);
        for (void* pvPlay : vecPlays)
            TAVRIN_ResetLostPacketRate(pvPlay);
        std::vector<int> vecStart;
        for (const Counter& counter : vecCounters)
            vecStart.push_back(counter.iFrames);
        std::printf("go\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(options.iSeconds));
        int iMin = vecPlays.empty() ? 0 : 1 << 30;
        int iMax = 0;
        unsigned long ulReceivedAll = 0;
        unsigned long ulLostAll = 0;
        for (std::size_t i = 0; i < vecPlays.size(); ++i) {
            const int iFrames = vecCounters[i].iFrames - vecStart[i];
            iMin = std::min(iMin, iFrames);
            iMax = std::max(iMax, iFrames);
            unsigned long ulReceived = 0;
            unsigned long ulLost = 0;
            if (TAVRIN_GetLostPacketRate(vecPlays[i], &ulReceived, &ulLost) == TAVRIN_TRUE) {
                ulReceivedAll += ulReceived;
                ulLostAll += ulLost;
            }
        }
        const double dCount = std::max<double>(1, static_cast<double>(vecPlays.size()));
        std::printf("%zu %.4f %d %d %lu %lu %.3f %.2f\n", vecPlays.size(), dOpening, iMin, iMax, ulReceivedAll,
                    ulLostAll, static_cast<double>(residentBytes() - lResident) / dCount / (1024.0 * 1024.0),
                    static_cast<double>(countOf("/proc/self/fd") - lDescriptors) / dCount);
        std::fflush(stdout);
        // The measuring process counts our threads meanwhile.
        std::this_thread::sleep_for(500ms);
        for (void* pvPlay : vecPlays)
            TAVRIN_StopRealPlay(pvPlay);
        iResult = vecPlays.size() == vecCounters.size() ? 0 : 1;
    } else if (pvUser && options.strChild.rfind("beside-", 0) == 0) {
        // Four sub streams over TCP ("beside-1") or UDP ("beside-0"), the first with a slow callback: the least
        // frames of the other three over `seconds`, and their packets received and lost.
        Counter counters[4];
        void* apvPlays[4] = {};
        bool bOpened = true;
        for (int i = 0; i < 4; ++i) {
            tagTAVRINPreviewInfo stInfo = preview(1);
            stInfo.dwLinkMode = std::atoi(options.strChild.c_str() + 7);
            apvPlays[i] = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
            bOpened =
                bOpened && apvPlays[i] &&
                TAVRIN_SetPlayParseCB(apvPlays[i], i == 0 ? onParsedSlowly : onParsed, 1, &counters[i]) == TAVRIN_TRUE;
        }
        std::this_thread::sleep_for(2s); // the slow one has fallen behind by its queue's bound
        int aiStart[4];
        for (int i = 1; i < 4; ++i) {
            aiStart[i] = counters[i].iFrames;
            if (apvPlays[i])
                TAVRIN_ResetLostPacketRate(apvPlays[i]);
        }
        const Clock::time_point begin = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(options.iSeconds));
        const double dSeconds = secondsSince(begin);
        int iMin = 1 << 30;
        unsigned long ulReceivedAll = 0;
        unsigned long ulLostAll = 0;
        for (int i = 1; i < 4; ++i) {
            iMin = std::min(iMin, counters[i].iFrames - aiStart[i]);
            unsigned long ulReceived = 0;
            unsigned long ulLost = 0;
            if (apvPlays[i] && TAVRIN_GetLostPacketRate(apvPlays[i], &ulReceived, &ulLost) == TAVRIN_TRUE) {
                ulReceivedAll += ulReceived;
                ulLostAll += ulLost;
            }
        }
        std::printf("%.2f %lu %lu\n", bOpened ? iMin / dSeconds : 0.0, ulReceivedAll, ulLostAll);
        std::fflush(stdout);
        for (void* pvPlay : apvPlays)
            if (pvPlay)
                TAVRIN_StopRealPlay(pvPlay);
        iResult = bOpened ? 0 : 1;
    } else if (pvUser && options.strChild == "steady") {
        // Plays until the measuring process has read its CPU time at the end of the steady state, then says how
        // many frames it parsed, so that a stream that did not play cannot pass for a cheap one.
        Counter counter;
        counter.iTarget = 1 << 30;
        tagTAVRINPreviewInfo stInfo = preview(0);
        void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
        if (pvPlay && TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &counter) == TAVRIN_TRUE) {
            std::this_thread::sleep_for(std::chrono::seconds(kSteadyEnd + 1));
            std::printf("%d\n", counter.iFrames.load());
            std::fflush(stdout);
            iResult = 0;
        }
        if (pvPlay)
            TAVRIN_StopRealPlay(pvPlay);
    } else if (pvUser) {
        const bool bDecode = options.strChild != "parsed";
        Counter counter;
        counter.iTarget = options.strChild == "first" ? 1 : options.iFrames;
        tagTAVRINPreviewInfo stInfo = preview(0);
        // The least latency, as the references are told for the first picture.
        if (options.strChild == "first")
            stInfo.dwFluency = 1;
        void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
        if (pvPlay) {
            const bool bSet = bDecode ? TAVRIN_SetPlayDecodeVideoCB(pvPlay, onDecoded, 1, &counter) == TAVRIN_TRUE
                                      : TAVRIN_SetPlayParseCB(pvPlay, onParsed, 1, &counter) == TAVRIN_TRUE;
            if (bSet && counter.waitFor(60s)) {
                iResult = 0;
                if (options.strChild == "first")
                    std::printf("%.6f\n", counter.dFirst.load());
                std::fflush(stdout);
            }
            TAVRIN_StopRealPlay(pvPlay);
        }
    }
    if (pvUser)
        TAVRIN_Logout(pvUser);
    TAVRIN_Cleanup();
    return iResult;
}

// This program as our side: `--child mode` and the options it needs.
std::vector<std::string> ours(const Options& options, const std::string& strMode)
{
    return {std::filesystem::read_symlink("/proc/self/exe").string(),
            "--child",
            strMode,
            "--port",
            std::to_string(options.iPort),
            "--frames",
            std::to_string(options.iFrames),
            "--streams",
            std::to_string(options.iStreams),
            "--seconds",
            std::to_string(options.iSeconds)};
}

// The CPU seconds of a whole process of `args` run to its end, pinned to the measured processors; -1 on failure.
double cpuOf(const Options& options, const std::vector<std::string>& vecArgs)
{
    Program program = startProgram(vecArgs, false, options.strCpus);
    return waitProgram(program);
}

std::vector<std::string> gstLaunch(const std::string& strLine)
{
    std::vector<std::string> vecArgs = {"gst-launch-1.0", "-q"};
    std::istringstream words(strLine);
    for (std::string strWord; words >> strWord;)
        vecArgs.push_back(strWord);
    return vecArgs;
}

std::vector<std::string> ffmpeg(const std::vector<std::string>& vecInput, const std::string& strUrl,
                                const std::vector<std::string>& vecOutput)
{
    std::vector<std::string> vecArgs = {"ffmpeg", "-nostdin", "-loglevel", "error"};
    vecArgs.insert(vecArgs.end(), vecInput.begin(), vecInput.end());
    vecArgs.insert(vecArgs.end(), {"-rtsp_transport", "tcp", "-i", strUrl});
    vecArgs.insert(vecArgs.end(), vecOutput.begin(), vecOutput.end());
    return vecArgs;
}

// The monotonic time at which the first bytes came on `output`; -1 when none came within 30 s.
double firstBytes(int iOutput)
{
    pollfd stPoll{iOutput, POLLIN, 0};
    if (poll(&stPoll, 1, 30000) != 1)
        return -1;
    const double dTime = now();
    char acBytes[4096];
    return read(iOutput, acBytes, sizeof acBytes) > 0 ? dTime : -1;
}

// Seconds to the first decoded picture of a process, above the arrival at another client of the first key frame
// after the server answered the process's PLAY: the wait for the key frame that no client can shorten. Ours prints
// the time of its picture callback; a reference writes its pictures to its standard output, where its first bytes
// are its first picture, and it is killed then, so that its tear-down is not counted. A picture may come a few ms
// before its key frame is noted at that client, so a figure may be below 0: a failure is NaN.
double aboveFloor(const Options& options, const KeyFrames& keyFrames, const std::vector<std::string>& vecArgs,
                  bool bPrintsTime)
{
    const double dStart = now();
    Program program = startProgram(vecArgs, true, options.strCpus);
    if (program.pid < 0)
        return -1;
    double dPicture = -1;
    if (bPrintsTime) {
        dPicture = std::atof(readLine(program.iOutput).c_str());
        if (waitProgram(program) < 0)
            dPicture = -1;
    } else {
        dPicture = firstBytes(program.iOutput);
        kill(program.pid, SIGKILL);
        waitProgram(program, false);
    }
    const double dPlayed = keyFrames.dPlayed;
    const double dKey = dPlayed > dStart ? keyFrames.after(dPlayed) : -1;
    return dKey > 0 && dPicture > 0 ? dPicture - dKey : std::nan("");
}

// The median of first pictures, or of their differences, which may be below 0; NaN when a trial failed.
double medianOfTrials(std::vector<double> vecValues)
{
    if (vecValues.empty() || std::any_of(vecValues.begin(), vecValues.end(), [](double d) { return std::isnan(d); }))
        return std::nan("");
    std::sort(vecValues.begin(), vecValues.end());
    return vecValues[vecValues.size() / 2];
}

struct Many {
    int iOpened = 0;
    double dOpening = -1;
    int iMinFrames = 0;
    int iMaxFrames = 0;
    unsigned long ulLost = 0;
    unsigned long ulReceived = 0;
    double dMegabytesEach = 0;
    double dDescriptorsEach = 0;
    double dCpuEach = -1;     // CPU seconds per stream over the measured seconds
    double dThreadsEach = -1; // threads of the whole process per stream
};

// Our `streams` sub streams at once for `seconds`, received and parsed, not decoded, in a child process.
Many manyOurs(const Options& options)
{
    Many many;
    Program program = startProgram(ours(options, "many"), true, options.strCpus);
    if (program.pid < 0)
        return many;
    if (readLine(program.iOutput) == "go") {
        const double dCpu = processCpuSeconds(program.pid);
        std::istringstream line(readLine(program.iOutput));
        const double dCpuEnd = processCpuSeconds(program.pid);
        const long lThreads = countOf(("/proc/" + std::to_string(program.pid) + "/task").c_str());
        if (line >> many.iOpened >> many.dOpening >> many.iMinFrames >> many.iMaxFrames >> many.ulReceived >>
            many.ulLost >> many.dMegabytesEach >> many.dDescriptorsEach) {
            const double dCount = std::max(1, many.iOpened);
            many.dCpuEach = dCpu >= 0 && dCpuEnd >= 0 ? (dCpuEnd - dCpu) / dCount : -1;
            many.dThreadsEach = static_cast<double>(lThreads) / dCount;
        }
    }
    if (waitProgram(program) < 0)
        many.dCpuEach = -1;
    return many;
}

// The CPU seconds per stream and threads per stream of `programs` over `seconds`, after they had 3 s to open their
// streams; then they are ended.
std::pair<double, double> manyReference(std::vector<Program> vecPrograms, int iStreams, int iSeconds)
{
    std::this_thread::sleep_for(3s);
    auto total = [&] {
        double dAll = 0;
        for (const Program& program : vecPrograms) {
            const double dCpu = program.pid > 0 ? processCpuSeconds(program.pid) : -1;
            if (dCpu < 0)
                return -1.0;
            dAll += dCpu;
        }
        return dAll;
    };
    const double dStart = total();
    std::this_thread::sleep_for(std::chrono::seconds(iSeconds));
    const double dEnd = total();
    long lThreads = 0;
    for (const Program& program : vecPrograms)
        lThreads += countOf(("/proc/" + std::to_string(program.pid) + "/task").c_str());
    for (Program& program : vecPrograms) {
        if (program.pid > 0)
            kill(program.pid, SIGINT);
        waitProgram(program, false);
    }
    if (dStart < 0 || dEnd < 0)
        return {-1, -1};
    return {(dEnd - dStart) / iStreams, static_cast<double>(lThreads) / iStreams};
}

// The CPU time so far of a running process, all its threads (those that ended too), to the nanosecond: the
// tick-counted times of /proc would be a tenth of the figure's ratio at its size. -1 when unread.
double preciseCpuSeconds(pid_t pid)
{
    clockid_t clock;
    timespec stTime{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &stTime) != 0)
        return -1;
    return static_cast<double>(stTime.tv_sec) + static_cast<double>(stTime.tv_nsec) / 1e9;
}

// The CPU seconds of a process of `args` between kSteadyStart and kSteadyEnd after its start, and its threads at
// the end; -1 on failure. Ours says how many frames it parsed, which must be those of the stream's time; a
// reference is killed once measured.
std::pair<double, long> steadyOf(const Options& options, const std::vector<std::string>& vecArgs, bool bOurs)
{
    const Clock::time_point start = Clock::now();
    Program program = startProgram(vecArgs, bOurs, options.strCpus);
    if (program.pid < 0)
        return {-1, -1};
    std::this_thread::sleep_until(start + std::chrono::seconds(kSteadyStart));
    const double dFrom = preciseCpuSeconds(program.pid);
    std::this_thread::sleep_until(start + std::chrono::seconds(kSteadyEnd));
    const double dTo = preciseCpuSeconds(program.pid);
    const long lThreads = countOf(("/proc/" + std::to_string(program.pid) + "/task").c_str());
    bool bPlayed = true;
    if (bOurs) {
        bPlayed = std::atoi(readLine(program.iOutput).c_str()) >= 25 * (kSteadyEnd - 1);
        bPlayed = waitProgram(program) >= 0 && bPlayed;
    } else {
        kill(program.pid, SIGKILL);
        waitProgram(program, false);
    }
    if (dFrom < 0 || dTo < 0 || !bPlayed)
        return {-1, -1};
    return {dTo - dFrom, lThreads};
}

// `args` recorded by perf (its samples stamped with the monotonic clock, which the key frames' times also follow)
// into `file`, with the call chains read from the stack when `calls`.
std::vector<std::string> perfRecord(const std::string& strFile, bool bCalls, const std::vector<std::string>& vecArgs)
{
    std::vector<std::string> vecAll = {"perf", "record", "-q", "-k", "mono", "-o", strFile};
    if (bCalls)
        vecAll.insert(vecAll.end(), {"-F", "1999", "--call-graph", "dwarf,16384"});
    else
        vecAll.insert(vecAll.end(), {"-F", "4999"});
    vecAll.push_back("--");
    vecAll.insert(vecAll.end(), vecArgs.begin(), vecArgs.end());
    return vecAll;
}

// --profile DIR: perf records, in DIR and pinned as the figures are, of our process receiving and parsing the
// 1080p stream (parsed.data) and of gst-launch-1.0 doing the same (gst.data), of ours decoding it (decoded.data) and
// of ffmpeg decoding it on one thread (ffmpeg-decoded.data), all with call chains, and of
// `trials` first pictures of ours (first-N.data) and of gst-launch-1.0 (first-gst-N.data, stopped at its first
// picture). For each first picture it prints the name, the monotonic time at which its key frame reached the
// server's own client and that of the picture, so that the samples between the two can be cut out of the record
// (perf script shows the same clock).
bool profile(const Options& options, const KeyFrames& keyFrames, const std::string& strReceive,
             const std::string& strUrl)
{
    const std::string strDir = options.strProfile + "/";
    const std::string strFrames = std::to_string(options.iFrames);
    bool bAll = cpuOf(options, perfRecord(strDir + "parsed.data", true, ours(options, "parsed"))) >= 0;
    bAll = cpuOf(options, perfRecord(strDir + "gst.data", true,
                                     gstLaunch(strReceive + "identity eos-after=" + strFrames + " ! fakesink"))) >= 0 &&
           bAll;
    bAll = cpuOf(options, perfRecord(strDir + "decoded.data", true, ours(options, "decoded"))) >= 0 && bAll;
    bAll = cpuOf(options, perfRecord(strDir + "ffmpeg-decoded.data", true,
                                     ffmpeg({"-threads", "1"}, strUrl, {"-frames:v", strFrames, "-f", "null", "-"}))) >=
               0 &&
           bAll;
    const std::string strFirstGst = "rtspsrc location=" + strUrl +
                                    " protocols=tcp latency=0 ! rtph264depay ! h264parse ! avdec_h264 "
                                    "output-corrupt=false ! fdsink fd=1 sync=false";
    for (int i = 0; i < options.iTrials; ++i)
        for (const bool bOurs : {true, false}) {
            const std::string strName = (bOurs ? "first-" : "first-gst-") + std::to_string(i + 1);
            const double dStart = now();
            Program program = startProgram(
                perfRecord(strDir + strName + ".data", false, bOurs ? ours(options, "first") : gstLaunch(strFirstGst)),
                true, options.strCpus);
            const double dPicture = bOurs ? std::atof(readLine(program.iOutput).c_str()) : firstBytes(program.iOutput);
            // perf (which taskset became) writes its record and ends gst-launch-1.0 on an interrupt.
            if (!bOurs)
                kill(program.pid, SIGINT);
            const bool bEnded = waitProgram(program, bOurs) >= 0;
            const double dPlayed = keyFrames.dPlayed;
            const double dKey = dPlayed > dStart ? keyFrames.after(dPlayed) : -1;
            std::printf("%s %.6f %.6f\n", strName.c_str(), dKey, dPicture);
            std::fflush(stdout);
            bAll = bAll && bEnded && dKey > 0 && dPicture > 0;
        }
    return bAll;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv,
                      {Option::number("--frames", options.iFrames), Option::number("--runs", options.iRuns),
                       Option::number("--most", options.iMost), Option::number("--trials", options.iTrials),
                       Option::number("--streams", options.iStreams), Option::number("--seconds", options.iSeconds),
                       Option::text("--preset", options.strPreset), Option::text("--cpus", options.strCpus),
                       Option::text("--server-cpus", options.strServerCpus), Option::text("--only", options.strOnly),
                       Option::text("--before", options.strBefore), Option::text("--profile", options.strProfile),
                       Option::text("--child", options.strChild), Option::number("--port", options.iPort)},
                      options.bHeading))
        return 2;
    options.iMost = std::max(options.iMost, options.iRuns);
    if (!options.strChild.empty())
        return child(options);
    raiseFileLimit();

    // The server is forked before this process starts any thread of its own.
    void* pvShared = mmap(nullptr, sizeof(KeyFrames), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (pvShared == MAP_FAILED)
        return 1;
    auto* pKeyFrames = new (pvShared) KeyFrames();
    Child server = forkChild([&](int iReport, int) { serve(iReport, options, pKeyFrames); });
    const std::vector<int> vecPorts = readPorts(server.iReport);
    if (vecPorts.size() != 2) {
        std::fprintf(stderr, "the simulated camera did not start\n");
        endChild(server, true);
        return 1;
    }
    options.iPort = vecPorts[0];
    const std::string strRtsp = "rtsp://127.0.0.1:" + std::to_string(vecPorts[1]);
    const std::string strUrl = strRtsp + "/Profile_1";
    const std::string strSubUrl = strRtsp + "/Profile_2";
    const std::string strFrames = std::to_string(options.iFrames);
    const std::string strReceive = "rtspsrc location=" + strUrl + " protocols=tcp ! rtph264depay ! h264parse ! ";

    // Warm up the file cache: the first run loads the plugins from disc.
    cpuOf(options, ours(options, "first"));
    if (!options.strProfile.empty()) {
        const bool bProfiled = profile(options, *pKeyFrames, strReceive, strUrl);
        endChild(server, true);
        return bProfiled ? 0 : 1;
    }

    // Every side of a round joins the stream at the same point of its GOP, a new random one each round: what a
    // client costs before its first key frame (ffmpeg decodes what comes before it while it probes) depends on it.
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> phases(0.0, 1.0);
    auto cpuAt = [&](double dPhase, const std::vector<std::string>& vecArgs) {
        pKeyFrames->waitPhase(dPhase);
        return cpuOf(options, vecArgs);
    };
    // The other streams beside a slow callback, over TCP and UDP: each the camera's rate, and nothing lost.
    auto besideRows = [&](Table& oTable) {
        for (const int iLinkMode : {1, 0}) {
            Program program = startProgram(ours(options, "beside-" + std::to_string(iLinkMode)), true, options.strCpus);
            std::istringstream line(program.pid > 0 ? readLine(program.iOutput) : "");
            double dRate = 0;
            unsigned long ulReceived = 0;
            unsigned long ulLost = 0;
            const bool bRead = static_cast<bool>(line >> dRate >> ulReceived >> ulLost);
            const bool bEnded = waitProgram(program) >= 0;
            char szBeside[160];
            std::snprintf(szBeside, sizeof szBeside,
                          "%.2f frames a second (the least of the three), %lu of %lu packets lost", dRate, ulLost,
                          ulReceived);
            oTable.absolute(std::string("3 streams of 640x360 H.264 over ") + (iLinkMode == 1 ? "TCP" : "UDP") +
                                " beside a fourth whose parsed-frame callback takes 200 ms a frame, for " +
                                std::to_string(options.iSeconds) + " s: frames and loss",
                            szBeside, bRead && bEnded && dRate >= 24.0 && ulLost == 0 && ulReceived > 0,
                            "≥ 24 of 25 a second, none lost");
        }
    };
    if (options.strOnly == "beside") {
        Table oTable(options.bHeading);
        besideRows(oTable);
        endChild(server, true);
        return oTable.past() ? 1 : 0;
    }

    // The steady state first: each side started at the same point of the GOP, in turn.
    const Limit steadyGstLimit = Limit::atMost(kSteadyGstLimit);
    const Limit steadyCopyLimit = Limit::atMost(kSteadyCopyLimit);
    const std::string strReceiveAll =
        "rtspsrc location=" + strUrl + " protocols=tcp ! rtph264depay ! h264parse ! fakesink";
    Rounds steadyGst, steadyCopy, steadyBefore;
    long alThreads[4] = {0, 0, 0, 0}; // ours, gst-launch-1.0, ffmpeg, ours before: the most of the rounds
    std::vector<std::string> vecBefore = {"env", "LD_LIBRARY_PATH=" + options.strBefore};
    for (const std::string& strArg : ours(options, "steady"))
        vecBefore.push_back(strArg);
    const int iSides = options.strBefore.empty() ? 3 : 4;
    const bool bSteady = options.strOnly.empty() || options.strOnly == "steady";
    for (int i = 0; bSteady && i < options.iMost; ++i) {
        if (i >= options.iRuns && steadyGst.clear(steadyGstLimit) && steadyCopy.clear(steadyCopyLimit))
            break;
        const double dPhase = phases(random);
        const std::vector<std::string> avecSides[4] = {ours(options, "steady"), gstLaunch(strReceiveAll),
                                                       ffmpeg({}, strUrl, {"-c", "copy", "-f", "null", "-"}),
                                                       vecBefore};
        double adCpu[4] = {-1, -1, -1, -1};
        for (int j = 0; j < iSides; ++j) {
            pKeyFrames->waitPhase(dPhase);
            const std::pair<double, long> steady = steadyOf(options, avecSides[j], j == 0 || j == 3);
            adCpu[j] = steady.first;
            alThreads[j] = std::max(alThreads[j], steady.second);
        }
        steadyGst.add(adCpu[0], adCpu[1]);
        steadyCopy.add(adCpu[0], adCpu[2]);
        steadyBefore.add(adCpu[0], adCpu[3]);
    }
    Table oTable(options.bHeading);
    const std::string strWhole = " (whole processes on processors " + options.strCpus + ")";
    const std::string strSteady = "steady-state CPU, one 1080p25 H.264 (" + options.strPreset +
                                  ") stream received, not decoded (parse callback), between " +
                                  std::to_string(kSteadyStart) + " s and " + std::to_string(kSteadyEnd) +
                                  " s after the start, against ";
    char szThreads[240];
    if (bSteady) {
        oTable.judged(strSteady + "gst-launch-1.0 rtspsrc ! rtph264depay ! h264parse ! fakesink" + strWhole, steadyGst,
                      1, "s", steadyGstLimit);
        oTable.judged(strSteady + "ffmpeg -c copy", steadyCopy, 1, "s", steadyCopyLimit);
        std::snprintf(szThreads, sizeof szThreads, "%ld; gst-launch-1.0: %ld; ffmpeg: %ld", alThreads[0], alThreads[1],
                      alThreads[2]);
        oTable.absolute("threads of the process in that steady state (the most of the rounds)", szThreads,
                        alThreads[0] > 0 && alThreads[0] <= kSteadyThreads, "≤ " + std::to_string(kSteadyThreads));
    }
    if (bSteady && iSides == 4) {
        oTable.judged(strSteady + "the library of " + options.strBefore, steadyBefore, 1, "s", Limit::atMost(1.0));
        std::snprintf(szThreads, sizeof szThreads, "%ld; with the library of %s: %ld", alThreads[0],
                      options.strBefore.c_str(), alThreads[3]);
        oTable.absolute("threads of the process in that steady state, against the earlier library", szThreads,
                        alThreads[0] > 0 && alThreads[0] <= alThreads[3], "≤ the earlier library's");
    }
    if (options.strOnly == "steady") {
        endChild(server, true);
        return oTable.past() ? 1 : 0;
    }

    // The sides take turns, each ours beside its reference, so that a change in the machine's load falls on both.
    // Receiving costs no more than either reference; decoding's limit guards what has been reached, beside its goal.
    const Limit gstLimit = Limit::atMost(1.0);
    const Limit copyLimit = Limit::atMost(1.0);
    const Limit decodedLimit = Limit::atMost(1.4).withGoal(1.0);
    Rounds gst, copy, decoded;
    const bool bParsed = options.strOnly.empty();
    const bool bDecoded = bParsed || options.strOnly == "decoded";
    for (int i = 0; bDecoded && i < options.iMost; ++i) {
        if (i >= options.iRuns && (!bParsed || (gst.clear(gstLimit) && copy.clear(copyLimit))) &&
            decoded.clear(decodedLimit))
            break;
        const double dPhase = phases(random);
        if (bParsed) {
            const double dGst =
                cpuAt(dPhase, gstLaunch(strReceive + "identity eos-after=" + strFrames + " ! fakesink"));
            const double dParsed = cpuAt(dPhase, ours(options, "parsed"));
            const double dCopy =
                cpuAt(dPhase, ffmpeg({}, strUrl, {"-c", "copy", "-frames:v", strFrames, "-f", "null", "-"}));
            gst.add(dParsed, dGst);
            copy.add(dParsed, dCopy);
        }
        const double dFfmpeg =
            cpuAt(dPhase, ffmpeg({"-threads", "1"}, strUrl, {"-frames:v", strFrames, "-f", "null", "-"}));
        const double dDecoded = cpuAt(dPhase, ours(options, "decoded"));
        decoded.add(dDecoded, dFfmpeg);
    }
    if (options.strOnly == "decoded") {
        oTable.judged("CPU, " + strFrames + " frames of 1080p25 H.264 (" + options.strPreset +
                          ") decoded, against ffmpeg -threads 1",
                      decoded, 1, "s", decodedLimit);
        endChild(server, true);
        return oTable.past() ? 1 : 0;
    }

    // The references write their first picture to a pipe: gst-launch-1.0 through fdsink, ffmpeg as raw video.
    std::vector<double> vecFirst, vecFirstGst, vecFirstTuned, vecFirstDefaults, vecAboveGst;
    const std::string strFirstGst = "rtspsrc location=" + strUrl +
                                    " protocols=tcp latency=0 ! rtph264depay ! h264parse ! avdec_h264 "
                                    "output-corrupt=false ! fdsink fd=1 sync=false";
    const std::vector<std::string> vecRaw = {"-frames:v", "1", "-f", "rawvideo", "pipe:1"};
    for (int i = 0; i < options.iTrials; ++i) {
        const double dPhase = phases(random);
        pKeyFrames->waitPhase(dPhase);
        vecFirstGst.push_back(aboveFloor(options, *pKeyFrames, gstLaunch(strFirstGst), false));
        pKeyFrames->waitPhase(dPhase);
        vecFirst.push_back(aboveFloor(options, *pKeyFrames, ours(options, "first"), true));
        vecAboveGst.push_back(vecFirst.back() - vecFirstGst.back()); // NaN when either failed
        pKeyFrames->waitPhase(dPhase);
        vecFirstTuned.push_back(aboveFloor(
            options, *pKeyFrames,
            ffmpeg({"-flags", "low_delay", "-probesize", "32", "-analyzeduration", "0"}, strUrl, vecRaw), false));
        pKeyFrames->waitPhase(dPhase);
        vecFirstDefaults.push_back(aboveFloor(options, *pKeyFrames, ffmpeg({}, strUrl, vecRaw), false));
    }

    if (const char* pszEach = std::getenv("TAVRIN_BENCH_EACH"); pszEach && std::strcmp(pszEach, "1") == 0)
        for (int i = 0; i < options.iTrials; ++i)
            std::fprintf(
                stderr, "first picture, trial %d: ours %.3f, gst-launch-1.0 %.3f, ffmpeg low delay %.3f, ffmpeg %.3f\n",
                i + 1, vecFirst[i], vecFirstGst[i], vecFirstTuned[i], vecFirstDefaults[i]);

    char szText[240];
    // The first picture's rows.
    auto firstRows = [&] {
        std::snprintf(szText, sizeof szText,
                      "%.3f s; gst-launch-1.0 latency=0: %.3f s (ours later by %.3f s); ffmpeg low delay: %.3f s; "
                      "ffmpeg defaults: %.3f s",
                      medianOfTrials(vecFirst), medianOfTrials(vecFirstGst), medianOfTrials(vecAboveGst),
                      medianOfTrials(vecFirstTuned), medianOfTrials(vecFirstDefaults));
        const double dFirst = medianOfTrials(vecFirst);
        oTable.absolute("first decoded picture of a running stream (a reference's first bytes on a pipe), above the "
                        "arrival of the first key frame after the answer to the process's PLAY at another client, "
                        "median of " +
                            std::to_string(options.iTrials),
                        szText, dFirst <= 0.3, "≤ 0.3 s");
        // Each trial's difference: both sides join the stream at the same point of its GOP.
        const double dAboveGst = medianOfTrials(vecAboveGst);
        std::snprintf(szText, sizeof szText, "%.3f s", dAboveGst);
        oTable.absolute("first decoded picture, ours later than gst-launch-1.0 latency=0's, median of the trials' "
                        "differences",
                        szText, dAboveGst <= 0.010, "≤ 0.010 s", "0 s", dAboveGst <= 0.0);
    };
    if (options.strOnly == "first") {
        firstRows();
        endChild(server, true);
        return oTable.past() ? 1 : 0;
    }

    // The many streams in rounds too: ours, one gst-launch-1.0 with a branch a stream, as many ffmpeg copying.
    const Limit manyGstLimit = Limit::atMost(options.iStreams >= 128 ? 1.1 : 1.3);
    const Limit manyCopyLimit = Limit::atMost(0.6);
    std::string strBranches;
    for (int i = 0; i < options.iStreams; ++i)
        strBranches += "rtspsrc location=" + strSubUrl + " protocols=tcp ! rtph264depay ! h264parse ! fakesink ";
    Rounds manyGst, manyCopy;
    std::vector<Many> vecMany;
    std::vector<double> vecOpening, vecMegabytes, vecDescriptors;
    double dThreadsGst = -1;
    double dThreadsCopy = -1;
    for (int i = 0; i < options.iMost; ++i) {
        if (i >= options.iRuns && manyGst.clear(manyGstLimit) && manyCopy.clear(manyCopyLimit))
            break;
        vecMany.push_back(manyOurs(options));
        const Many& many = vecMany.back();
        vecOpening.push_back(many.iOpened == options.iStreams ? many.dOpening : -1);
        vecMegabytes.push_back(many.dMegabytesEach);
        vecDescriptors.push_back(many.dDescriptorsEach);
        const std::pair<double, double> gstMany = manyReference(
            {startProgram(gstLaunch(strBranches), false, options.strCpus)}, options.iStreams, options.iSeconds);
        std::vector<Program> vecCopies;
        for (int j = 0; j < options.iStreams; ++j)
            vecCopies.push_back(
                startProgram(ffmpeg({}, strSubUrl, {"-c", "copy", "-f", "null", "-"}), false, options.strCpus));
        const std::pair<double, double> ffmpegMany = manyReference(vecCopies, options.iStreams, options.iSeconds);
        manyGst.add(many.dCpuEach, gstMany.first);
        manyCopy.add(many.dCpuEach, ffmpegMany.first);
        dThreadsGst = gstMany.second;
        dThreadsCopy = ffmpegMany.second;
    }

    const std::string strUndecoded = "CPU, " + strFrames + " frames of 1080p25 H.264 (" + options.strPreset +
                                     ") received, not decoded (parse callback), against ";
    oTable.judged(strUndecoded + "gst-launch-1.0 rtspsrc ! rtph264depay ! h264parse" + strWhole, gst, 1, "s", gstLimit);
    oTable.judged(strUndecoded + "ffmpeg -c copy", copy, 1, "s", copyLimit);
    oTable.judged("CPU, the same frames decoded, against ffmpeg -threads 1", decoded, 1, "s", decodedLimit);
    firstRows();

    const std::string strMany = std::to_string(options.iStreams) + " streams of 640x360 H.264 over TCP for " +
                                std::to_string(options.iSeconds) + " s: ";
    const std::string strEvery = vecMany.size() == 1 ? "" : " (every round)";
    bool bOpened = true;
    unsigned long ulLost = 0;
    unsigned long ulReceived = 0;
    int iMinFrames = 1 << 30;
    int iMaxFrames = 0;
    double dThreads = 0; // the most of the rounds, a stream
    for (const Many& many : vecMany) {
        bOpened = bOpened && many.iOpened == options.iStreams;
        ulLost += many.ulLost;
        ulReceived += many.ulReceived;
        iMinFrames = std::min(iMinFrames, many.iMinFrames);
        iMaxFrames = std::max(iMaxFrames, many.iMaxFrames);
        dThreads = many.dThreadsEach < 0 || dThreads < 0 ? -1 : std::max(dThreads, many.dThreadsEach);
    }
    std::snprintf(szText, sizeof szText, "%d opened%s, %lu of %lu packets lost", bOpened ? options.iStreams : 0,
                  strEvery.c_str(), ulLost, ulReceived);
    oTable.absolute(strMany + "loss", szText, bOpened && ulLost == 0, "all open, none lost");
    std::snprintf(szText, sizeof szText, "%d to %d", iMinFrames, iMaxFrames);
    oTable.absolute(strMany + "frames each", szText, iMinFrames >= 25 * options.iSeconds * 9 / 10,
                    "≥ 90% of " + std::to_string(25 * options.iSeconds));
    // 1.1 for 128 streams; a shorter run of fewer streams may be off by a little more.
    oTable.judged(strMany + "CPU each, against one gst-launch-1.0 with as many branches", manyGst, 1, "s",
                  manyGstLimit);
    oTable.judged(strMany + "CPU each, against as many ffmpeg -c copy processes", manyCopy, 1, "s", manyCopyLimit);
    // The streams share one event loop: the process has at most 8 threads more than with one stream.
    const long lThreads = dThreads > 0 ? std::lround(dThreads * options.iStreams) : -1;
    std::snprintf(szText, sizeof szText, "%ld, against %ld for one stream; each: gst-launch-1.0: %.1f; ffmpeg: %.1f",
                  lThreads, alThreads[0], dThreadsGst, dThreadsCopy);
    oTable.absolute(strMany + "threads of the process (the most of the rounds)", szText,
                    lThreads > 0 && alThreads[0] > 0 && lThreads <= alThreads[0] + 8, "≤ one stream's and 8");
    const double dOpening = median(vecOpening);
    std::snprintf(szText, sizeof szText, "%.2f s, %.0f ms each", dOpening, dOpening * 1e3 / options.iStreams);
    // 3 s for 128 streams: each TAVRIN_RealPlay returns once the server has answered PLAY.
    oTable.absolute(strMany + "opening them one after another, median of the rounds", szText,
                    dOpening >= 0 && dOpening <= 3.0 * options.iStreams / 128, "≤ 3 s for 128");
    const double dMegabytes = median(vecMegabytes);
    char szLimit[32];
    std::snprintf(szText, sizeof szText, "%.2f MB, %.1f descriptors", dMegabytes, median(vecDescriptors));
    // 0.6 MB a stream, the figure that the stream layer is held to for 128 streams; fewer share the layer's own
    // start (its loop, its worker and their first buffers) among fewer, and the allocator's steps weigh more on each.
    const double dMegabytesLimit = 0.6;
    std::snprintf(szLimit, sizeof szLimit, "≤ %.1f MB", dMegabytesLimit);
    oTable.absolute(strMany + "growth each, median of the rounds", szText,
                    dMegabytes >= 0 && dMegabytes <= dMegabytesLimit, szLimit);
    besideRows(oTable);
    endChild(server, true);
    return oTable.past() ? 1 : 0;
}
