// Alarms under load: devices push ONVIF notifications to the event server, and alarms to the alarm-listen server, from
// several threads at once while silent peers hold connections to the listener open; every alarm must reach the
// callback once, as sent by its own device.
//
//     bench_alarms [--devices N] [--alarms N] [--silent N] [--heading 0]
//
// --alarms is the number that each device pushes (default 10 from each of 100 devices), --silent the connections
// that send nothing (default 50). A child process serves the cameras and pushes; each alarm's time tells which
// device sent it and its number, so that a lost, doubled or misrouted alarm shows; each device sends to the
// alarm-listen server from an address of its own (127.0.1.x), which the callback is given as the sender. The figures go
// to standard output as rows of a Markdown table (--heading 0 leaves its heading out, for scripts/bench); the exit
// status is 1 when one is past its limit.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_common.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr int kPushers = 10;               // threads of the child that push at once
constexpr long long kBase = 1767225600LL;  // 2026-01-01T00:00:00Z: the time of device 0's alarm 0
constexpr long long kPerDevice = 100000LL; // seconds between the alarms of two devices

struct Options {
    int iDevices = 100;
    int iAlarms = 10;
    int iSilent = 50;
    bool bHeading = true;
};

std::string utcText(long long llSeconds)
{
    const std::time_t tTime = static_cast<std::time_t>(llSeconds);
    std::tm stTime{};
    gmtime_r(&tTime, &stTime);
    char szText[32] = {};
    std::strftime(szText, sizeof szText, "%Y-%m-%dT%H:%M:%SZ", &stTime);
    return szText;
}

// The sender address of device `index` to the alarm-listen server.
std::string senderOf(int iDevice)
{
    return "127.0.1." + std::to_string(iDevice + 1);
}

// A connection to `port` of 127.0.0.1 that sends nothing; -1 when it cannot connect.
int silentPeer(int iPort, const char* pszFrom = nullptr)
{
    const int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iSocket >= 0 && pszFrom) {
        sockaddr_in stFrom{};
        stFrom.sin_family = AF_INET;
        inet_pton(AF_INET, pszFrom, &stFrom.sin_addr);
        if (bind(iSocket, reinterpret_cast<sockaddr*>(&stFrom), sizeof stFrom) != 0) {
            close(iSocket);
            return -1;
        }
    }
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    stAddress.sin_port = htons(static_cast<std::uint16_t>(iPort));
    stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (iSocket >= 0 && connect(iSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress) != 0) {
        close(iSocket);
        return -1;
    }
    return iSocket;
}

int portOf(const std::string& strConsumer)
{
    const std::size_t uHost = strConsumer.find("://");
    const std::size_t uColon = uHost == std::string::npos ? uHost : strConsumer.find(':', uHost + 3);
    return uColon == std::string::npos ? -1 : std::atoi(strConsumer.c_str() + uColon + 1);
}

// Sends alarm `k` of device `d` to the alarm-listen server on `port`, and closes; false when it could not.
bool sendListenAlarm(int iPort, int d, int k)
{
    const std::string strBody =
        R"({"AlarmInfo":{"AlarmType":")" + std::string(k % 2 == 0 ? "MotionAlarmOn" : "MotionAlarmOff") +
        R"(","AlarmSrcType":9,"AlarmSrcID":1,"TimeStamp":)" + std::to_string(kBase + d * kPerDevice + k) + "}}";
    const std::string strRequest =
        "POST /Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" +
        strBody;
    const int iSocket = silentPeer(iPort, senderOf(d).c_str());
    if (iSocket < 0)
        return false;
    const bool bSent = writeAll(iSocket, strRequest);
    // The listener answers the request and closes once this side has closed.
    shutdown(iSocket, SHUT_WR);
    char c = 0;
    while (read(iSocket, &c, 1) > 0) {
    }
    close(iSocket);
    return bSent;
}

// Runs `push(d, k)` for every alarm of every device from `kPushers` threads, with `silent` peers connected to
// `port` meanwhile; writes to `report` how many pushes were taken and how many silent peers connected.
template <typename Push>
bool pushAll(int iReport, int iPort, const Options& options, Push push)
{
    std::vector<int> vecSilent;
    for (int i = 0; i < options.iSilent; ++i)
        vecSilent.push_back(silentPeer(iPort));
    std::atomic<int> iTaken{0};
    std::vector<std::thread> vecPushers;
    for (int iPusher = 0; iPusher < kPushers; ++iPusher)
        vecPushers.emplace_back([&, iPusher] {
            for (int k = 0; k < options.iAlarms; ++k)
                for (int d = iPusher; d < options.iDevices; d += kPushers)
                    if (push(d, k))
                        ++iTaken;
        });
    for (std::thread& oThread : vecPushers)
        oThread.join();
    int iConnected = 0;
    for (const int iSocket : vecSilent)
        if (iSocket >= 0) {
            ++iConnected;
            close(iSocket);
        }
    return writeAll(iReport, std::to_string(iTaken.load()) + " " + std::to_string(iConnected) + "\n");
}

// Serves the cameras. On "p" it opens the silent peers to the consumer of the first subscription and pushes every
// device's ONVIF alarms; on "l" followed by a port on a line, the same to the alarm-listen server on that port.
[[noreturn]] void serve(int iReport, int iCommands, const Options& options)
{
    sim::CHttpServer::setWorkerThreads(2);
    const std::vector<std::unique_ptr<sim::OnvifDevice>> vecDevices = serveCameras(options.iDevices, iReport);
    char cCommand = 0;
    while (read(iCommands, &cCommand, 1) == 1) {
        bool bWritten = false;
        if (cCommand == 'p') {
            std::vector<sim::EventSubscription> vecSubscriptions;
            for (const auto& pDevice : vecDevices)
                vecSubscriptions.push_back(pDevice->subscription());
            bWritten = pushAll(iReport, portOf(vecSubscriptions.front().consumer), options, [&](int d, int k) {
                const sim::EventSubscription& stSubscription = vecSubscriptions[static_cast<std::size_t>(d)];
                const std::string strMessage = sim::motionMessage(k % 2 == 0, utcText(kBase + d * kPerDevice + k));
                const int iStatus =
                    sim::postNotify(stSubscription.consumer,
                                    sim::notifyEnvelope({sim::notificationMessage(
                                        stSubscription.reference, "tns1:VideoSource/MotionAlarm", strMessage)}));
                return iStatus == 0 || iStatus == 200;
            });
        } else if (cCommand == 'l') {
            const int iPort = std::atoi(readLine(iCommands).c_str());
            bWritten = pushAll(iReport, iPort, options, [iPort](int d, int k) { return sendListenAlarm(iPort, d, k); });
        }
        if (!bWritten)
            _exit(1);
    }
    _exit(0);
}

// What the callbacks received, by device: each alarm's number, in order of arrival.
struct Received {
    std::mutex oMutex;
    std::vector<void*> vecUsers;
    std::vector<std::vector<long long>> vecAlarms;
    int iMisrouted = 0;
    std::atomic<int> iTotal{0};
};

struct Slot {
    Received* pReceived;
    std::size_t uDevice;
};

void onAlarm(void* lpUserID, int32_t, tagTAVRINAlarmInfo stAlarm, void*, int32_t, void* pUser)
{
    const Slot& stSlot = *static_cast<const Slot*>(pUser);
    Received& oReceived = *stSlot.pReceived;
    const long long llOffset = stAlarm.llAlarmTime - kBase;
    const long long llDevice = llOffset >= 0 ? llOffset / kPerDevice : -1;
    std::lock_guard<std::mutex> guard(oReceived.oMutex);
    if (lpUserID != oReceived.vecUsers[stSlot.uDevice] || llDevice != static_cast<long long>(stSlot.uDevice))
        ++oReceived.iMisrouted;
    else
        oReceived.vecAlarms[stSlot.uDevice].push_back(llOffset % kPerDevice);
    ++oReceived.iTotal;
}

// An alarm of the alarm-listen server: its time stamp names the device, whose address must be the sender's.
void onListen(tagTAVRINAlarmDeviceInfo stDevice, tagTAVRINAlarmListenInfo stAlarm, void*, int32_t, void* pUser)
{
    Received& oReceived = *static_cast<Received*>(pUser);
    const long long llOffset = stAlarm.tTimeStamp - kBase;
    const long long llDevice = llOffset >= 0 ? llOffset / kPerDevice : -1;
    std::lock_guard<std::mutex> guard(oReceived.oMutex);
    if (llDevice < 0 || llDevice >= static_cast<long long>(oReceived.vecAlarms.size()) ||
        senderOf(static_cast<int>(llDevice)) != stDevice.szIPAddr)
        ++oReceived.iMisrouted;
    else
        oReceived.vecAlarms[static_cast<std::size_t>(llDevice)].push_back(llOffset % kPerDevice);
    ++oReceived.iTotal;
}

// Reads what the child pushed, waits for the callbacks and adds the row of `figure`.
void outcome(Table& oTable, const std::string& strFigure, int iReport, Received& oReceived, const Options& options)
{
    const int iExpected = options.iDevices * options.iAlarms;
    const Clock::time_point start = Clock::now();
    const std::string strPushed = readLine(iReport);
    const int iTaken = std::atoi(strPushed.c_str());
    const std::size_t uSpace = strPushed.find(' ');
    const int iSilent = uSpace == std::string::npos ? -1 : std::atoi(strPushed.c_str() + uSpace + 1);
    // A queue hands over 20 a second; the wait ends when all came, or when none came for 10 s.
    int iLast = -1;
    Clock::time_point lastChange = Clock::now();
    while (oReceived.iTotal < iExpected && Clock::now() - lastChange < 10s) {
        std::this_thread::sleep_for(100ms);
        if (oReceived.iTotal != iLast) {
            iLast = oReceived.iTotal;
            lastChange = Clock::now();
        }
    }
    const double dSeconds = secondsSince(start);
    std::this_thread::sleep_for(1s); // for a doubled alarm to show
    std::lock_guard<std::mutex> guard(oReceived.oMutex);
    int iLost = 0;
    int iDoubled = 0;
    int iOutOfOrder = 0;
    for (const std::vector<long long>& vecAlarms : oReceived.vecAlarms) {
        std::vector<int> vecSeen(static_cast<std::size_t>(options.iAlarms), 0);
        for (std::size_t j = 0; j < vecAlarms.size(); ++j) {
            if (vecAlarms[j] < 0 || vecAlarms[j] >= options.iAlarms)
                continue;
            ++vecSeen[static_cast<std::size_t>(vecAlarms[j])];
            iOutOfOrder += j > 0 && vecAlarms[j] < vecAlarms[j - 1] ? 1 : 0;
        }
        for (const int iSeen : vecSeen) {
            iLost += iSeen == 0 ? 1 : 0;
            iDoubled += iSeen > 1 ? iSeen - 1 : 0;
        }
    }
    char szText[200];
    std::snprintf(szText, sizeof szText,
                  "%d of %d pushes taken, %d silent peers connected; %d delivered in %.1f s: %d lost, %d misrouted, "
                  "%d doubled, %d out of order",
                  iTaken, iExpected, iSilent, oReceived.iTotal.load(), dSeconds, iLost, oReceived.iMisrouted, iDoubled,
                  iOutOfOrder);
    oTable.absolute(strFigure, szText,
                    iTaken == iExpected && iSilent == options.iSilent && iLost == 0 && oReceived.iMisrouted == 0 &&
                        iDoubled == 0,
                    "none lost, misrouted or doubled");
}

// A port of 127.0.0.1 that nothing listens on now, below the ephemeral range.
int freePort()
{
    for (int iPort = 30000 + static_cast<int>(getpid() % 1000) * 2; iPort < 32700; ++iPort) {
        const int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in stAddress{};
        stAddress.sin_family = AF_INET;
        stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        stAddress.sin_port = htons(static_cast<std::uint16_t>(iPort));
        const bool bFree = bind(iSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress) == 0;
        close(iSocket);
        if (bFree)
            return iPort;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv,
                      {Option::number("--devices", options.iDevices), Option::number("--alarms", options.iAlarms),
                       Option::number("--silent", options.iSilent, 0)},
                      options.bHeading))
        return 2;
    std::signal(SIGPIPE, SIG_IGN);
    Child server = forkChild([&](int iReport, int iCommands) { serve(iReport, iCommands, options); });
    const std::vector<int> vecPorts = readPorts(server.iReport);

    Table oTable(options.bHeading);
    const std::string strAlarms = std::to_string(options.iDevices * options.iAlarms) + " alarms pushed by " +
                                  std::to_string(options.iDevices) + " devices from " + std::to_string(kPushers) +
                                  " threads, " + std::to_string(options.iSilent) + " silent peers on ";
    Received oReceived;
    oReceived.vecAlarms.resize(static_cast<std::size_t>(options.iDevices));
    std::vector<Slot> vecSlots;
    for (std::size_t i = 0; i < static_cast<std::size_t>(options.iDevices); ++i)
        vecSlots.push_back(Slot{&oReceived, i});
    bool bReady = static_cast<int>(vecPorts.size()) == options.iDevices && TAVRIN_Init() == TAVRIN_TRUE;
    for (std::size_t i = 0; bReady && i < vecPorts.size(); ++i) {
        void* pvUser = login(vecPorts[i]);
        {
            std::lock_guard<std::mutex> guard(oReceived.oMutex);
            oReceived.vecUsers.push_back(pvUser);
        }
        bReady = pvUser && TAVRIN_SetAlarmCallBack(pvUser, onAlarm, &vecSlots[i]) == TAVRIN_TRUE;
        if (!bReady)
            std::fprintf(stderr, "camera %zu: %d\n", i + 1, TAVRIN_GetLastError());
    }
    const std::string strOnvif = strAlarms + "the ONVIF event server";
    if (bReady && write(server.iCommands, "p", 1) == 1)
        outcome(oTable, strOnvif, server.iReport, oReceived, options);
    else
        oTable.absolute(strOnvif, "the cameras did not log in or subscribe", false, "none lost or misrouted");

    Received oListened;
    oListened.vecAlarms.resize(static_cast<std::size_t>(options.iDevices));
    const int iListenPort = freePort();
    const std::string strListen = strAlarms + "the alarm-listen server";
    if (bReady && iListenPort > 0 &&
        TAVRIN_StartAlarmListen("127.0.0.1", iListenPort, onListen, &oListened) == TAVRIN_TRUE &&
        writeAll(server.iCommands, "l" + std::to_string(iListenPort) + "\n"))
        outcome(oTable, strListen, server.iReport, oListened, options);
    else
        oTable.absolute(strListen, "the alarm-listen server did not start", false, "none lost or misrouted");

    if (bReady || !oReceived.vecUsers.empty()) {
        for (void* pvUser : oReceived.vecUsers)
            if (pvUser)
                TAVRIN_Logout(pvUser);
        TAVRIN_Cleanup();
    }
    endChild(server, true);
    return oTable.past() ? 1 : 0;
}
