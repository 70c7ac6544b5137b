// The alarm-listen server through its export: alarms sent to the address and port that the application chose.

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/alarm_listen.h"
#include "peer.h"
#include "simulator/hyla_table.h"
#include "tavrin/TavrinSDK.h"

using namespace std::chrono_literals;

namespace {

struct CHeard {
    tagTAVRINAlarmDeviceInfo stDevice;
    tagTAVRINAlarmListenInfo stAlarm;
};

std::mutex g_oMutex;
std::vector<CHeard> g_vecHeard;

void onListen(tagTAVRINAlarmDeviceInfo stDevice, tagTAVRINAlarmListenInfo stAlarm, void* pBuf, int32_t dwBufLen,
              void* pUser)
{
    EXPECT_EQ(pBuf, nullptr);
    EXPECT_EQ(dwBufLen, 0);
    EXPECT_EQ(pUser, &g_oMutex);
    std::lock_guard<std::mutex> guard(g_oMutex);
    g_vecHeard.push_back({stDevice, stAlarm});
}

std::vector<CHeard> heard()
{
    std::lock_guard<std::mutex> guard(g_oMutex);
    return g_vecHeard;
}

// A free port below the ephemeral range, so that no outgoing connection of another test takes it between a stop
// and the next start; each test process begins its search at a place of its own.
int freePort()
{
    const int iFirst = 30000 + static_cast<int>(getpid() % 1000) * 2;
    for (int iPort = iFirst; iPort < 32700; ++iPort) {
        const int iSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(iPort));
        const bool bFree = bind(iSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(iSocket);
        if (bFree)
            return iPort;
    }
    return 0;
}

const std::string kBody =
    R"({"AlarmInfo":{"AlarmType":"MotionAlarmOff","AlarmSrcType":9,"AlarmSrcID":12,"TimeStamp":1551427200}})";
const std::string kHeader =
    "POST /Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(kBody.size()) + "\r\n\r\n";

class AlarmListen : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        std::lock_guard<std::mutex> guard(g_oMutex);
        g_vecHeard.clear();
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }
};

TEST_F(AlarmListen, AnAlarmSentInPiecesArrivesWithItsSender)
{
    const int iPort = freePort();
    ASSERT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", iPort, &onListen, &g_oMutex), TAVRIN_TRUE);
    {
        CTestPeer peer(iPort);
        ASSERT_TRUE(peer.send(kHeader));
        std::this_thread::sleep_for(50ms); // the body in a segment of its own
        ASSERT_TRUE(peer.send(kBody));
        ASSERT_TRUE(eventually([] { return !heard().empty(); }));
    }
    const CHeard stHeard = heard()[0];
    EXPECT_EQ(stHeard.stAlarm.dwAlarmType, 1001);
    EXPECT_EQ(stHeard.stAlarm.dwAlarmSrcType, 9);
    EXPECT_EQ(stHeard.stAlarm.dwAlarmSrcID, 12);
    EXPECT_EQ(stHeard.stAlarm.tTimeStamp, 1551427200);
    EXPECT_EQ(stHeard.stDevice.dwSrcID, 12);
    EXPECT_STREQ(stHeard.stDevice.szIPAddr, "127.0.0.1");

    // Junk is dropped, and the next good message still arrives.
    {
        CTestPeer junk(iPort);
        ASSERT_TRUE(junk.send("GET / HTTP/1.1\r\n\r\nnot json"));
    }
    {
        CTestPeer peer(iPort);
        ASSERT_TRUE(peer.send(R"({"AlarmInfo":{"AlarmType":"Whatever","AlarmSrcType":3,"AlarmSrcID":5}})"));
    }
    ASSERT_TRUE(eventually([] { return heard().size() >= 2; }));
    EXPECT_EQ(heard()[1].stAlarm.dwAlarmType, 0xFFFF);
    EXPECT_EQ(heard()[1].stDevice.dwSrcID, 0) << "only source types 8 and 9 name the source";
}

TEST_F(AlarmListen, EveryAlarmTypeNameReadsAsItsCode)
{
    const std::vector<std::pair<int, std::string>> vecTypes = sim::hylaNames("ListenAlarmTypes");
    ASSERT_FALSE(vecTypes.empty());
    const int iPort = freePort();
    ASSERT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", iPort, &onListen, &g_oMutex), TAVRIN_TRUE);
    for (std::size_t i = 0; i < vecTypes.size(); ++i) {
        CTestPeer peer(iPort);
        const std::string strBody =
            nlohmann::json{
                {"AlarmInfo",
                 {{"AlarmType", vecTypes[i].second}, {"AlarmSrcType", 3}, {"AlarmSrcID", static_cast<int>(i)}}}}
                .dump();
        ASSERT_TRUE(peer.send("POST /Alarm HTTP/1.1\r\nContent-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" +
                              strBody));
    }
    ASSERT_TRUE(eventually([&] { return heard().size() >= vecTypes.size(); }));
    std::map<int, int> mapTypes; // by source ID: the messages may overtake each other
    for (const CHeard& stHeard : heard())
        mapTypes[stHeard.stAlarm.dwAlarmSrcID] = stHeard.stAlarm.dwAlarmType;
    for (std::size_t i = 0; i < vecTypes.size(); ++i)
        EXPECT_EQ(mapTypes[static_cast<int>(i)], vecTypes[i].first) << vecTypes[i].second;
}

TEST_F(AlarmListen, AChunkedAlarmIsReadWholeAndEveryRequestAnswered)
{
    const int iPort = freePort();
    ASSERT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", iPort, &onListen, &g_oMutex), TAVRIN_TRUE);
    // Cut inside a name, so that a reader that does not join the chunks reads no alarm.
    char szSizes[64] = {};
    std::snprintf(szSizes, sizeof(szSizes), "%zX\r\n", kBody.size() - 20);
    const std::string strChunked = "POST /Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   "14\r\n" +
                                   kBody.substr(0, 20) + "\r\n" + szSizes + kBody.substr(20) + "\r\n0\r\n\r\n";
    CTestPeer peer(iPort);
    ASSERT_TRUE(peer.send(strChunked));
    EXPECT_EQ(peer.receive(5s, "\r\n\r\n").substr(0, 17), "HTTP/1.1 200 OK\r\n");
    ASSERT_TRUE(eventually([] { return !heard().empty(); }));
    EXPECT_EQ(heard()[0].stAlarm.dwAlarmType, 1001);
    EXPECT_EQ(heard()[0].stAlarm.dwAlarmSrcID, 12);
    // The connection stays open for the next push, which is answered as well.
    ASSERT_TRUE(peer.send(kHeader + kBody));
    EXPECT_EQ(peer.receive(5s, "\r\n\r\n").substr(0, 17), "HTTP/1.1 200 OK\r\n");
    ASSERT_TRUE(eventually([] { return heard().size() >= 2; }));
}

// The first alarm that reaches it waits until the test lets it go, so that what comes meanwhile stays queued.
std::atomic<bool> g_bHold{false};
std::promise<void> g_oLetGo;

void onHeldListen(tagTAVRINAlarmDeviceInfo stDevice, tagTAVRINAlarmListenInfo stAlarm, void*, int32_t, void*)
{
    if (g_bHold.exchange(false))
        g_oLetGo.get_future().wait();
    std::lock_guard<std::mutex> guard(g_oMutex);
    g_vecHeard.push_back({stDevice, stAlarm});
}

TEST_F(AlarmListen, AStrangersFloodHoldsAnotherSendersAlarmForOneOfItsOwnAtMost)
{
    const int iPort = freePort();
    g_bHold = true;
    g_oLetGo = std::promise<void>();
    ASSERT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", iPort, &onHeldListen, nullptr), TAVRIN_TRUE);
    ns_OstrelDEV::CAlarmListenReportThread* pReport = ns_OstrelDEV::CAlarmListenReportThread::current();
    ASSERT_NE(pReport, nullptr);
    pReport->queue().SetInterval(1ms);
    CTestPeer stranger(iPort, "127.0.0.2");
    ASSERT_TRUE(stranger.send(kBody));
    ASSERT_TRUE(eventually([] { return !g_bHold; })) << "the first alarm holds the delivery";
    constexpr std::size_t kFlood = 1000;
    std::string strFlood;
    for (std::size_t i = 0; i < kFlood; ++i)
        strFlood += kBody;
    ASSERT_TRUE(stranger.send(strFlood));
    ASSERT_TRUE(eventually([&] { return pReport->queue().pending() == kFlood; }));
    CTestPeer device(iPort, "127.0.0.3");
    ASSERT_TRUE(device.send(kBody));
    ASSERT_TRUE(eventually([&] { return pReport->queue().pending() == kFlood + 1; }));
    g_oLetGo.set_value();

    ASSERT_TRUE(eventually([] { return heard().size() >= 3; }));
    const std::vector<CHeard> vecHeard = heard();
    EXPECT_STREQ(vecHeard[0].stDevice.szIPAddr, "127.0.0.2");
    EXPECT_STREQ(vecHeard[1].stDevice.szIPAddr, "127.0.0.2");
    EXPECT_STREQ(vecHeard[2].stDevice.szIPAddr, "127.0.0.3") << "the device's alarm waited for the whole flood";
}

TEST_F(AlarmListen, StartStopAndTakenPorts)
{
    const int iPort = freePort();
    EXPECT_EQ(TAVRIN_StartAlarmListen(nullptr, iPort, nullptr, nullptr), TAVRIN_FALSE) << "nothing to stop";
    EXPECT_EQ(TAVRIN_StartAlarmListen("", iPort, &onListen, &g_oMutex), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", -1, &onListen, &g_oMutex), TAVRIN_FALSE);

    ASSERT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", iPort, &onListen, &g_oMutex), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_StartAlarmListen(nullptr, 0, nullptr, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", iPort, &onListen, &g_oMutex), TAVRIN_TRUE) << "the same port again";
    {
        CTestPeer peer(iPort);
        ASSERT_TRUE(peer.send(kHeader + kBody));
        ASSERT_TRUE(eventually([] { return !heard().empty(); }));
    }

    // A port that another socket holds.
    const int iTaken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(iTaken, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(iTaken, 1), 0);
    socklen_t length = sizeof(address);
    getsockname(iTaken, reinterpret_cast<sockaddr*>(&address), &length);
    EXPECT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", ntohs(address.sin_port), &onListen, &g_oMutex), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOCKET_BIND);
    close(iTaken);
}

TEST_F(AlarmListen, SixtyFourConnectionsStayOpenAndASixtyFifthClosesOne)
{
    const int iPort = freePort();
    ASSERT_EQ(TAVRIN_StartAlarmListen("127.0.0.1", iPort, &onListen, &g_oMutex), TAVRIN_TRUE);
    // Four from each of sixteen addresses, so that no address has more than its share, then one from another.
    std::vector<std::unique_ptr<CTestPeer>> vecPeers;
    const auto connect = [&](int iAddress) {
        const std::string strFrom = "127.0.1." + std::to_string(iAddress);
        vecPeers.push_back(std::make_unique<CTestPeer>(iPort, strFrom.c_str()));
        return vecPeers.back()->connected();
    };
    const auto closed = [&] {
        std::size_t nClosed = 0;
        for (const auto& pPeer : vecPeers)
            nClosed += pPeer->closedByListener() ? 1 : 0;
        return nClosed;
    };
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(connect(1 + i / 4));
    // An alarm on the last one: once it is heard, the listener has taken every connection before it.
    ASSERT_TRUE(vecPeers.back()->send(kHeader + kBody));
    ASSERT_TRUE(eventually([] { return heard().size() == 1; }));
    EXPECT_EQ(closed(), 0u);

    ASSERT_TRUE(connect(17));
    ASSERT_TRUE(vecPeers.back()->send(kHeader + kBody));
    ASSERT_TRUE(eventually([] { return heard().size() == 2; }));
    EXPECT_TRUE(eventually([&] { return closed() >= 1; }, 2s));
    EXPECT_EQ(closed(), 1u) << "one connection makes room for the new one";
}

} // namespace
