// The event server's ports: the first of its range when nothing else holds it, and a call that needs a listener
// whose every port is taken says that no port could be bound.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "simulator/onvif_device.h"
#include "support/own_namespace.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

void onAlarm(void*, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void*) {}
void onHylaAlarm(void*, tagTAVRINAlarmDataEx*, void*) {}
void onFlow(void*, tagTAVRINPassengerFlowStatisticData*, void*) {}

/** Takes every port from `iFirst` to `iLast` on every address; false when one is already taken. */
bool takeRange(int iFirst, int iLast, std::vector<int>& vecSockets)
{
    for (int iPort = iFirst; iPort <= iLast; ++iPort) {
        const int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<std::uint16_t>(iPort));
        if (iSocket < 0 || bind(iSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(iSocket, 1) != 0)
            return false;
        vecSockets.push_back(iSocket);
    }
    return true;
}

// In a network namespace of its own, where nothing else takes the listeners' ranges: 0, or the step that failed.
// A callback that was refused gives 100 + its number * 10 + its last error's place in {9: 0, 25: 1, else 2}.
int takenRangesInOwnNamespace()
{
    if (const int iFailed = test_support::enterOwnNetworkNamespace(false))
        return iFailed;
    rlimit stFiles{};
    getrlimit(RLIMIT_NOFILE, &stFiles);
    stFiles.rlim_cur = stFiles.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &stFiles) != 0 || stFiles.rlim_cur < 4000)
        return 12;
    // First, while nothing else has a port here, so that no connection's own port falls into a range.
    std::vector<int> vecTaken;
    if (!takeRange(52000, 52998, vecTaken) || !takeRange(53000, 53998, vecTaken) || !takeRange(55000, 55998, vecTaken))
        return 16;
    sim::OnvifDevice device;
    if (!device.running())
        return 13;
    if (TAVRIN_Init() != 1)
        return 14;
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = logInTo(device, &stInfo);
    if (!pvHandle)
        return 15;
    int iResult = 0;
    const int aiResults[] = {
        TAVRIN_SetAlarmCallBack(pvHandle, &onAlarm, nullptr) == TAVRIN_FALSE ? TAVRIN_GetLastError() : 0,
        TAVRIN_SetAlarmCallBackEx(pvHandle, &onHylaAlarm, nullptr) == TAVRIN_FALSE ? TAVRIN_GetLastError() : 0,
        TAVRIN_SetPassengerFlowStatisticCallBack(pvHandle, &onFlow, nullptr) == TAVRIN_FALSE ? TAVRIN_GetLastError()
                                                                                             : 0,
    };
    for (int i = 0; i < 3 && iResult == 0; ++i)
        if (aiResults[i] != TAVRIN_E_SOCKET_BIND)
            iResult = 100 + i * 10 + (aiResults[i] == TAVRIN_E_CREATE_THREAD ? 1 : 2);
    for (const int iSocket : vecTaken)
        close(iSocket);
    TAVRIN_Cleanup();
    return iResult;
}

TEST(ServerPorts, EveryPortOfAListenersRangeTakenGivesBindFailed)
{
    const int iStatus = test_support::runInChild(&takenRangesInOwnNamespace, std::chrono::seconds(60));
    ASSERT_NE(iStatus, -1) << "the calls in their own namespace did not end";
    if (test_support::noOwnNamespace(iStatus))
        GTEST_SKIP() << "no network namespace of our own can be made here";
    EXPECT_EQ(iStatus, 0) << "the step that failed";
}

// In a network namespace of its own, where no other test holds a port: 0 when the subscription's consumer address
// names the event server's first port, else the step that failed (20 and up) or the port that it names.
int firstPortInOwnNamespace()
{
    if (const int iFailed = test_support::enterOwnNetworkNamespace(false))
        return iFailed;
    sim::OnvifDevice device;
    if (!device.running())
        return 20;
    if (TAVRIN_Init() != 1)
        return 21;
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = logInTo(device, &stInfo);
    int iResult = !pvHandle ? 22 : TAVRIN_SetAlarmCallBack(pvHandle, &onAlarm, nullptr) != TAVRIN_TRUE ? 23 : 0;
    if (iResult == 0) {
        const std::string strConsumer = device.subscription().consumer;
        const std::string strFirst = "http://127.0.0.1:52000/event/";
        iResult = strConsumer.compare(0, strFirst.size(), strFirst) == 0 ? 0 : strConsumer.empty() ? 24 : 25;
    }
    TAVRIN_Cleanup();
    return iResult;
}

TEST(ServerPorts, TheEventServerTakesTheFirstPortOfItsRange)
{
    const int iStatus = test_support::runInChild(&firstPortInOwnNamespace, std::chrono::seconds(60));
    ASSERT_NE(iStatus, -1) << "the calls in their own namespace did not end";
    if (test_support::noOwnNamespace(iStatus))
        GTEST_SKIP() << "no network namespace of our own can be made here";
    EXPECT_EQ(iStatus, 0) << "the step that failed: 25 when the consumer names another port";
}

} // namespace
