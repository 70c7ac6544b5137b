// What many logged-in cameras cost, against one in the same run: the threads and memory that they add while the
// keep-alive threads probe them, and the CPU time of an ONVIF call and of a FindNext on one of them.
//
//     bench_many_devices [--devices N] [--calls N] [--runs N] [--most N] [--settle N] [--heading 0]
//
// A child process serves the cameras on ports of their own (one worker thread each, so that a thousand fit in a
// process). After the logins it waits --settle seconds (default 16, a round of probes of every camera) before it
// counts threads and memory. The costs are measured in rounds, with one camera and with all in turn (the others
// logged out and in again between rounds), so that a change in the machine's load falls on both: at least --runs
// rounds, and more up to --most while a band crosses its limit (see Rounds). Each camera holds
// an open find list, so that the lookup of a find handle runs among all of them. The figures go to standard output
// as rows of a Markdown table (--heading 0 leaves its heading out, for scripts/bench); the exit status is 1 when one
// is past its limit.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_common.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace bench;
using namespace std::chrono_literals;

struct Options {
    int iDevices = 1000;
    int iCalls = 2000;
    int iRuns = 3; // the least rounds
    int iMost = 7; // the most, taken while a figure's band crosses its limit
    int iSettle = 16;
    bool bHeading = true;
};

// Serves `devices` cameras until it is killed; their ports go to `report` on one line.
[[noreturn]] void serve(int iReport, int iDevices)
{
    sim::CHttpServer::setWorkerThreads(1);
    const std::vector<std::unique_ptr<sim::OnvifDevice>> vecDevices = serveCameras(iDevices, iReport);
    for (;;)
        pause();
}

// The calling thread's CPU time per call of `call` (the keep-alive threads' probes are not the call's) over `calls`
// calls; -1 when a call failed.
template <typename Call>
double cpuPerCall(const Options& options, Call call)
{
    const double dStart = threadCpuSeconds();
    for (int i = 0; i < options.iCalls; ++i)
        if (!call())
            return -1;
    return (threadCpuSeconds() - dStart) / options.iCalls;
}

// The CPU times of rounds of an ONVIF call and of a FindNext.
struct Costs {
    std::vector<double> vecCall;
    std::vector<double> vecFindNext;
};

// A round of an ONVIF call on `user` and of a FindNext on `list`, a list at its end.
void measure(const Options& options, void* pvUser, void* pvList, Costs& stCosts)
{
    stCosts.vecCall.push_back(cpuPerCall(options, [pvUser] {
        tagTAVRINSystemTimeInfo stTime{};
        return TAVRIN_GetSystemTimeCfg(pvUser, &stTime) == TAVRIN_TRUE;
    }));
    stCosts.vecFindNext.push_back(cpuPerCall(options, [pvList] {
        tagTAVRINAlarmInputInfo stInput{};
        return TAVRIN_FindNextAlarmInputInfo(pvList, &stInput) == TAVRIN_FALSE && TAVRIN_GetLastError() == 41;
    }));
}

// Opens the alarm input list of `user` and reads it to its end; null when that fails.
void* openList(void* pvUser)
{
    void* pvList = TAVRIN_FindAlarmInputList(pvUser);
    tagTAVRINAlarmInputInfo stInput{};
    int iRecords = 0;
    while (pvList && TAVRIN_FindNextAlarmInputInfo(pvList, &stInput) == TAVRIN_TRUE)
        ++iRecords;
    return iRecords > 0 ? pvList : nullptr;
}

// Logs in to the cameras of `ports` after the first and opens a list on each; false when one fails.
bool loginOthers(const std::vector<int>& vecPorts, std::vector<void*>& vecUsers, std::vector<void*>& vecLists)
{
    for (std::size_t i = 1; i < vecPorts.size(); ++i) {
        void* pvUser = login(vecPorts[i]);
        if (!pvUser) {
            std::fprintf(stderr, "login %zu failed: %d\n", i + 1, TAVRIN_GetLastError());
            return false;
        }
        vecUsers.push_back(pvUser);
        vecLists.push_back(openList(pvUser));
    }
    return true;
}

// Closes the lists and logs out of all the cameras but the first.
void logoutOthers(std::vector<void*>& vecUsers, std::vector<void*>& vecLists)
{
    for (std::size_t i = 1; i < vecUsers.size(); ++i) {
        if (vecLists[i])
            TAVRIN_FindCloseAlarmInputList(vecLists[i]);
        TAVRIN_Logout(vecUsers[i]);
    }
    vecUsers.resize(1);
    vecLists.resize(1);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv,
                      {Option::number("--devices", options.iDevices, 2), Option::number("--calls", options.iCalls),
                       Option::number("--runs", options.iRuns), Option::number("--most", options.iMost),
                       Option::number("--settle", options.iSettle)},
                      options.bHeading))
        return 2;
    raiseFileLimit();
    Child server = forkChild([&](int iReport, int) { serve(iReport, options.iDevices); });
    const std::vector<int> vecPorts = readPorts(server.iReport);
    if (static_cast<int>(vecPorts.size()) != options.iDevices) {
        std::fprintf(stderr, "the simulated cameras did not start\n");
        endChild(server, true);
        return 1;
    }

    Table oTable(options.bHeading);
    const std::string strMany = std::to_string(options.iDevices);
    if (TAVRIN_Init() == TAVRIN_TRUE) {
        std::vector<void*> vecUsers{login(vecPorts.front())};
        std::vector<void*> vecLists{vecUsers.front() ? openList(vecUsers.front()) : nullptr};
        if (vecUsers.front() && vecLists.front()) {
            Costs stOne;
            Costs stMany;
            measure(options, vecUsers.front(), vecLists.front(), stOne);
            const long lThreads = countOf("/proc/self/task");
            const long lResident = residentBytes();

            const Clock::time_point start = Clock::now();
            bool bAll = loginOthers(vecPorts, vecUsers, vecLists);
            const double dLogins = secondsSince(start);
            const std::size_t uLoggedIn = vecUsers.size();
            const bool bFirst = bAll;
            std::this_thread::sleep_for(std::chrono::seconds(options.iSettle));
            const long lAddedThreads = countOf("/proc/self/task") - lThreads;
            const double dKilobytesEach =
                static_cast<double>(residentBytes() - lResident) / 1024.0 / static_cast<double>(uLoggedIn - 1);
            // Each round with all the cameras is paired with the round with one that follows it.
            const Limit limit = Limit::atMost(1.2);
            Rounds call;
            Rounds findNext;
            for (int iRun = 0; bAll && iRun < std::max(options.iMost, options.iRuns); ++iRun) {
                if (iRun > 0) {
                    if (iRun >= options.iRuns && call.clear(limit) && findNext.clear(limit))
                        break;
                    bAll = loginOthers(vecPorts, vecUsers, vecLists);
                    if (!bAll)
                        break;
                }
                measure(options, vecUsers.front(), vecLists.front(), stMany);
                logoutOthers(vecUsers, vecLists);
                measure(options, vecUsers.front(), vecLists.front(), stOne);
                call.add(stMany.vecCall.back(), stOne.vecCall.back());
                findNext.add(stMany.vecFindNext.back(), stOne.vecFindNext.back());
            }
            if (!bAll) {
                call.add(-1, -1);
                findNext.add(-1, -1);
            }
            const std::string strCameras = strMany + " logged-in cameras with keep-alive";
            char szText[96];
            std::snprintf(szText, sizeof szText, "%zu logged in (in %.1f s), %ld threads added", uLoggedIn, dLogins,
                          lAddedThreads);
            oTable.absolute(strCameras + ": threads, against one camera", szText, bFirst && lAddedThreads <= 0,
                            "none added");
            std::snprintf(szText, sizeof szText, "%.1f KB", dKilobytesEach);
            oTable.absolute(strCameras + ": resident memory each", szText, bFirst && dKilobytesEach <= 100, "≤ 100 KB");
            oTable.judged("CPU of an ONVIF call (GetSystemDateAndTime) with " + strMany + " cameras against one", call,
                          1e6, "µs", limit);
            oTable.judged("CPU of a FindNext (at the end of a list) with " + strMany +
                              " cameras, each with a list, against one",
                          findNext, 1e6, "µs", limit);
        } else {
            oTable.absolute(strMany + " logged-in cameras", "the first camera did not log in", false, "");
        }
        for (void* pvList : vecLists)
            if (pvList)
                TAVRIN_FindCloseAlarmInputList(pvList);
        for (void* pvUser : vecUsers)
            if (pvUser)
                TAVRIN_Logout(pvUser);
        TAVRIN_Cleanup();
    }
    endChild(server, true);
    return oTable.past() ? 1 : 0;
}
