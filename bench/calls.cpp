// The cost of a call, each figure against its reference in the same run:
//
// - the CPU time of an ONVIF call and of a HYLA call, against bare libcurl sending the same request bytes to the
//   same simulated device and reading the same reply, one handle per exchange as the library uses;
// - the calls per second that 8 threads make on 8 devices, against 8 processes of one device each;
// - the wall time of an idle TAVRIN_Cleanup, against the keep-alive tick.
//
//     bench_calls [--calls N] [--runs N] [--most N] [--seconds N] [--heading 0]
//
// Each figure is measured in rounds in which ours and its reference take turns, at least --runs of them and more,
// up to --most, while the band of the median of the rounds' ratios crosses the figure's limit (see Rounds).
// --heading 0 leaves the table's heading out, for scripts/bench, which prints it once for all the programs.
// A child process serves the devices, so that their work is not counted here; the worker processes of the
// threads-against-processes figure are forked before this process starts a thread. The figures go to standard
// output as rows of a Markdown table; the exit status is 1 when one is past its limit.

#include <curl/curl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_common.h"
#include "simulator/http_server.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int kDevices = 8;
constexpr char kHylaPath[] = "/HYLA/V1.0/Media/Audio/Input";
constexpr double kKeepAliveTick = 1.0; // seconds: the keep-alive threads' tick

struct Options {
    int iCalls = 2000;
    int iRuns = 3;  // the least rounds of each figure
    int iMost = 15; // the most, taken while a figure's band crosses its limit
    int iSeconds = 3;
    bool bHeading = true;
};

// The audio input settings, as a device answers them.
sim::Reply audioInput()
{
    return sim::hylaReply(nlohmann::json{{"IsMute", false},
                                         {"Type", 0},
                                         {"EncodeFormat", 1},
                                         {"SampleRate", 8000},
                                         {"InputGain", 50},
                                         {"NoiseReduction", {{"Enabled", true}}},
                                         {"AudioInputNum", 1},
                                         {"AudioInputList", nlohmann::json::array({{{"ID", 1}, {"Mode", 0}}})},
                                         {"SerialInputNum", 0}});
}

// Serves `kDevices` cameras until it is killed. Commands on `iCommands`: "c" forgets the requests that the first
// device received, "d" writes them to `iReport`.
[[noreturn]] void serve(int iReport, int iCommands)
{
    const std::vector<std::unique_ptr<sim::OnvifDevice>> vecDevices = serveCameras(
        kDevices, iReport, [](sim::OnvifDevice& camera) { camera.http().setReply("GET", kHylaPath, audioInput()); });
    char cCommand = 0;
    while (read(iCommands, &cCommand, 1) == 1) {
        sim::CHttpServer& oServer = vecDevices.front()->http();
        if (cCommand == 'c') {
            oServer.clearRequests();
        } else if (cCommand == 'd') {
            const std::vector<sim::Request> vecRequests = oServer.requests();
            std::string strOut = field(std::to_string(vecRequests.size()));
            for (const sim::Request& stRequest : vecRequests) {
                strOut += field(stRequest.method) + field(stRequest.target) + field(stRequest.body) +
                          field(std::to_string(stRequest.headers.size()));
                for (const sim::Header& stHeader : stRequest.headers)
                    strOut += field(stHeader.first) + field(stHeader.second);
            }
            if (!writeAll(iReport, strOut))
                _exit(1);
        }
    }
    _exit(0);
}

struct Exchange {
    std::string strMethod;
    std::string strTarget;
    std::string strBody;
    std::vector<sim::Header> vecHeaders;
};

// What the first device received since the last "c".
std::vector<Exchange> received(const Child& oServer)
{
    std::vector<Exchange> vecExchanges;
    if (write(oServer.iCommands, "d", 1) != 1)
        return vecExchanges;
    const long lCount = std::atol(readField(oServer.iReport).c_str());
    for (long i = 0; i < lCount; ++i) {
        Exchange stExchange;
        stExchange.strMethod = readField(oServer.iReport);
        stExchange.strTarget = readField(oServer.iReport);
        stExchange.strBody = readField(oServer.iReport);
        const long lHeaders = std::atol(readField(oServer.iReport).c_str());
        for (long j = 0; j < lHeaders; ++j) {
            std::string strName = readField(oServer.iReport);
            stExchange.vecHeaders.emplace_back(std::move(strName), readField(oServer.iReport));
        }
        vecExchanges.push_back(std::move(stExchange));
    }
    return vecExchanges;
}

size_t keepBody(char* pData, size_t uSize, size_t uCount, void* pvBody)
{
    static_cast<std::string*>(pvBody)->append(pData, uSize * uCount);
    return uSize * uCount;
}

bool sameName(const std::string& strA, const char* pszB)
{
    return strcasecmp(strA.c_str(), pszB) == 0;
}

// Sends `stExchange` as it was received, on a handle of its own; true for a reply of status 200.
bool replay(const std::string& strBase, const Exchange& stExchange)
{
    CURL* pCurl = curl_easy_init();
    if (!pCurl)
        return false;
    const std::string strUrl = strBase + stExchange.strTarget;
    curl_slist* pHeaders = nullptr;
    bool bAccept = false;
    bool bExpect = false;
    for (const sim::Header& stHeader : stExchange.vecHeaders) {
        // libcurl writes these two itself, the same.
        if (sameName(stHeader.first, "Host") || sameName(stHeader.first, "Content-Length"))
            continue;
        bAccept = bAccept || sameName(stHeader.first, "Accept");
        bExpect = bExpect || sameName(stHeader.first, "Expect");
        pHeaders = curl_slist_append(pHeaders, (stHeader.first + ": " + stHeader.second).c_str());
    }
    // Nor any that the request lacked.
    if (!bAccept)
        pHeaders = curl_slist_append(pHeaders, "Accept:");
    if (!bExpect)
        pHeaders = curl_slist_append(pHeaders, "Expect:");
    std::string strReply;
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &strReply);
    if (stExchange.strMethod == "POST") {
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, stExchange.strBody.data());
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE, static_cast<long>(stExchange.strBody.size()));
    } else if (stExchange.strMethod != "GET") {
        curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, stExchange.strMethod.c_str());
    }
    long lStatus = 0;
    const bool bOk = curl_easy_perform(pCurl) == CURLE_OK &&
                     curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &lStatus) == CURLE_OK && lStatus == 200;
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);
    return bOk;
}

bool onvifCall(void* pvUser)
{
    tagTAVRINSystemTimeInfo stTime{};
    return TAVRIN_GetSystemTimeCfg(pvUser, &stTime) == TAVRIN_TRUE;
}

bool hylaCall(void* pvUser)
{
    tagTAVRINAudioInputCfgInfo stInput{};
    uint32_t uReturned = 0;
    return TAVRIN_GetDevConfig(pvUser, 1, TAVRIN_GET_AUDIOIN_CFG, &stInput, sizeof stInput, &uReturned) == TAVRIN_TRUE;
}

using Call = bool (*)(void*);

struct CallCost {
    Rounds curl; // CPU seconds per call, ours against libcurl's per replay of the call's exchanges
    Rounds soap; // ours against the bare gSOAP client's per call
    std::size_t uExchanges = 0;
};

// The bare gSOAP client beside this program: the CPU seconds per call of `calls` calls at `url`, -1 on failure.
double soapClientCost(const std::string& strUrl, int iCalls)
{
    const std::string strProgram =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/bench_soap_client";
    Program program = startProgram({strProgram, strUrl, std::to_string(iCalls)}, true);
    if (program.pid < 0)
        return -1;
    const double dSeconds = std::atof(readLine(program.iOutput).c_str());
    return waitProgram(program) < 0 || dSeconds <= 0 ? -1 : dSeconds / iCalls;
}

// Our CPU time per `call` over `calls` calls; -1 when one failed.
double oursPerCall(void* pvUser, Call call, int iCalls)
{
    const double dStart = cpuSeconds();
    for (int i = 0; i < iCalls; ++i)
        if (!call(pvUser))
            return -1;
    return (cpuSeconds() - dStart) / iCalls;
}

// libcurl's CPU time per replay of `exchanges` (those of one call), `calls` times; -1 when one failed.
double curlPerCall(const std::string& strBase, const std::vector<Exchange>& vecExchanges, int iCalls)
{
    const double dStart = cpuSeconds();
    for (int i = 0; i < iCalls; ++i)
        for (const Exchange& stExchange : vecExchanges)
            if (!replay(strBase, stExchange))
                return -1;
    return (cpuSeconds() - dStart) / iCalls;
}

// Our CPU time per `call` against libcurl's per replay of the exchanges that one call made, and against the bare
// gSOAP client's per call when `soapPath` names the service that the call reaches, in rounds: libcurl, ours, the
// gSOAP client, so that ours is beside each reference. It takes `runs` rounds, and more up to `most` while a band
// crosses its limit.
CallCost callCost(const Child& oServer, const std::string& strBase, void* pvUser, Call call, const Options& options,
                  Limit curlLimit, Limit soapLimit, const char* pszSoapPath = nullptr)
{
    CallCost stCost;
    if (!call(pvUser) || write(oServer.iCommands, "c", 1) != 1 || !call(pvUser))
        return stCost;
    const std::vector<Exchange> vecExchanges = received(oServer);
    stCost.uExchanges = vecExchanges.size();
    if (vecExchanges.empty())
        return stCost;
    for (int iRound = 0; iRound < options.iMost; ++iRound) {
        if (iRound >= options.iRuns && stCost.curl.clear(curlLimit) && (!pszSoapPath || stCost.soap.clear(soapLimit)))
            break;
        // The device keeps every request; forgetting them before each side keeps its work the same for all.
        if (write(oServer.iCommands, "c", 1) != 1)
            break;
        const double dCurl = curlPerCall(strBase, vecExchanges, options.iCalls);
        if (write(oServer.iCommands, "c", 1) != 1)
            break;
        const double dOurs = oursPerCall(pvUser, call, options.iCalls);
        stCost.curl.add(dOurs, dCurl);
        if (pszSoapPath) {
            if (write(oServer.iCommands, "c", 1) != 1)
                break;
            stCost.soap.add(dOurs, soapClientCost(strBase + pszSoapPath, options.iCalls));
        }
        if (dOurs < 0 || dCurl < 0)
            break;
    }
    return stCost;
}

// Calls `call` on `user` until `end`; the number of calls that succeeded.
long callUntil(void* pvUser, Call call, Clock::time_point end)
{
    long lCalls = 0;
    while (Clock::now() < end)
        if (call(pvUser))
            ++lCalls;
    return lCalls;
}

// A process with a device of its own: on "r" it calls for `seconds` and writes how many calls succeeded; it ends
// at the end of its commands. The first line it writes says whether it logged in.
[[noreturn]] void work(int iPort, int iSeconds, int iCommands, int iReport)
{
    void* pvUser = nullptr;
    if (TAVRIN_Init() == TAVRIN_TRUE)
        pvUser = login(iPort);
    if (!writeAll(iReport, pvUser ? "1\n" : "0\n") || !pvUser)
        _exit(1);
    char cCommand = 0;
    while (read(iCommands, &cCommand, 1) == 1) {
        const long lCalls = callUntil(pvUser, onvifCall, Clock::now() + std::chrono::seconds(iSeconds));
        if (!writeAll(iReport, std::to_string(lCalls) + "\n"))
            break;
    }
    TAVRIN_Logout(pvUser);
    TAVRIN_Cleanup();
    _exit(0);
}

// One worker process per device, forked before this process starts a thread; a worker closes the pipes to the
// others, so that each ends at the end of its own commands.
std::vector<Child> startWorkers(const Child& oServer, const std::vector<int>& vecPorts, int iSeconds)
{
    std::vector<Child> vecWorkers;
    for (const int iPort : vecPorts) {
        Child worker = forkChild([&](int iReport, int iCommands) {
            close(oServer.iCommands);
            close(oServer.iReport);
            for (const Child& other : vecWorkers) {
                close(other.iCommands);
                close(other.iReport);
            }
            work(iPort, iSeconds, iCommands, iReport);
        });
        if (worker.pid < 0)
            break;
        vecWorkers.push_back(worker);
    }
    return vecWorkers;
}

// Calls per second of the worker processes at once; -1 when one failed.
double processesRate(const std::vector<Child>& vecWorkers, int iSeconds)
{
    for (const Child& worker : vecWorkers)
        if (write(worker.iCommands, "r", 1) != 1)
            return -1;
    long lCalls = 0;
    for (const Child& worker : vecWorkers) {
        const std::string strLine = readLine(worker.iReport);
        if (strLine.empty())
            return -1;
        lCalls += std::atol(strLine.c_str());
    }
    return static_cast<double>(lCalls) / iSeconds;
}

// Calls per second of one thread per device at once.
double threadsRate(const std::vector<void*>& vecUsers, int iSeconds)
{
    std::vector<long> vecCalls(vecUsers.size());
    std::vector<std::thread> vecThreads;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(iSeconds);
    for (std::size_t i = 0; i < vecUsers.size(); ++i)
        vecThreads.emplace_back([&, i] { vecCalls[i] = callUntil(vecUsers[i], onvifCall, end); });
    for (std::thread& oThread : vecThreads)
        oThread.join();
    long lCalls = 0;
    for (const long lEach : vecCalls)
        lCalls += lEach;
    return static_cast<double>(lCalls) / iSeconds;
}

// Seconds that TAVRIN_Cleanup takes with one device logged in and nothing else going on; median of `runs`.
double idleCleanup(int iPort, int iRuns)
{
    std::vector<double> vecSeconds;
    for (int i = 0; i < iRuns; ++i) {
        if (TAVRIN_Init() != TAVRIN_TRUE)
            return -1;
        void* pvUser = login(iPort);
        // Long enough for the keep-alive thread to be in the middle of its waits.
        std::this_thread::sleep_for(1500ms);
        const Clock::time_point start = Clock::now();
        TAVRIN_Cleanup();
        vecSeconds.push_back(secondsSince(start));
        if (!pvUser)
            return -1;
    }
    return median(vecSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv,
                      {Option::number("--calls", options.iCalls), Option::number("--runs", options.iRuns),
                       Option::number("--most", options.iMost), Option::number("--seconds", options.iSeconds)},
                      options.bHeading))
        return 2;
    options.iMost = std::max(options.iMost, options.iRuns);
    std::signal(SIGPIPE, SIG_IGN);
    Child oServer = forkChild(serve);
    const std::vector<int> vecPorts = readPorts(oServer.iReport);
    if (vecPorts.size() != kDevices) {
        std::fprintf(stderr, "the simulated devices did not start\n");
        endChild(oServer, true);
        return 1;
    }
    std::vector<Child> vecWorkers = startWorkers(oServer, vecPorts, options.iSeconds);
    bool bWorkers = vecWorkers.size() == kDevices;
    for (const Child& worker : vecWorkers)
        bWorkers = readLine(worker.iReport) == "1" && bWorkers;

    Table oTable(options.bHeading);
    if (TAVRIN_Init() == TAVRIN_TRUE) {
        std::vector<void*> vecUsers;
        for (const int iPort : vecPorts) {
            void* pvUser = login(iPort);
            if (!pvUser) {
                std::fprintf(stderr, "login failed: %d\n", TAVRIN_GetLastError());
                break;
            }
            vecUsers.push_back(pvUser);
        }
        if (vecUsers.size() == kDevices) {
            const std::string strBase = "http://127.0.0.1:" + std::to_string(vecPorts.front());
            const Limit curlLimit = Limit::atMost(1.5);
            const Limit soapLimit = Limit::atMost(1.2);
            const CallCost stOnvif = callCost(oServer, strBase, vecUsers.front(), onvifCall, options, curlLimit,
                                              soapLimit, "/onvif/device_service");
            oTable.judged("CPU of an ONVIF call (GetSystemDateAndTime, " + std::to_string(stOnvif.uExchanges) +
                              " exchange) against libcurl sending its bytes",
                          stOnvif.curl, 1e6, "µs", curlLimit);
            oTable.judged("CPU of the same ONVIF call against a bare gSOAP client of the same interface definitions "
                          "(a new context and connection per call)",
                          stOnvif.soap, 1e6, "µs", soapLimit);
            const CallCost stHyla =
                callCost(oServer, strBase, vecUsers.front(), hylaCall, options, curlLimit, soapLimit);
            oTable.judged("CPU of a HYLA call (GET of the audio input, " + std::to_string(stHyla.uExchanges) +
                              " exchange) against libcurl sending its bytes",
                          stHyla.curl, 1e6, "µs", curlLimit);

            const Limit rateLimit = Limit::atLeast(0.8);
            Rounds rates;
            for (int i = 0; i < options.iMost && (i < options.iRuns || !rates.clear(rateLimit)); ++i)
                rates.add(threadsRate(vecUsers, options.iSeconds),
                          bWorkers ? processesRate(vecWorkers, options.iSeconds) : -1);
            oTable.judged("ONVIF calls per second of 8 threads on 8 devices against 8 processes", rates, 1, "/s",
                          rateLimit);
        }
        for (void* pvUser : vecUsers)
            TAVRIN_Logout(pvUser);
        TAVRIN_Cleanup();
    }
    // All end at once.
    for (Child& worker : vecWorkers) {
        close(worker.iCommands);
        worker.iCommands = -1;
    }
    for (Child& worker : vecWorkers)
        endChild(worker, false);

    const double dCleanup = idleCleanup(vecPorts.front(), std::max(options.iRuns, 3));
    oTable.row("wall time of an idle TAVRIN_Cleanup (one device logged in) against the keep-alive tick" +
                   std::string(", median of ") + std::to_string(std::max(options.iRuns, 3)),
               dCleanup * 1e3, kKeepAliveTick * 1e3, "ms", Limit::atMost(0.1));

    endChild(oServer, true);
    return oTable.past() ? 1 : 0;
}
