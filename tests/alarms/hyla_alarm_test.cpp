// HYLA alarm pushes through the exports: the device is subscribed to the library's HYLA alarm listener, and a push
// reaches the callback of the device at its sender's address.

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/log_capture.h"
#include "peer.h"
#include "session/alarm_handlers.h"
#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"
#include "support/own_address.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

constexpr const char* kSubscription = "/HYLA/V1.0/System/Event/Subscription";

struct CHylaAlarm {
    void* pvHandle;
    int iInfoType; // 0 for the extended callback
    tagTAVRINAlarmDataEx stAlarm;
};

class CHylaCollector {
public:
    static void extended(void* lpUserID, tagTAVRINAlarmDataEx* pstAlarm, void* pUser)
    {
        static_cast<CHylaCollector*>(pUser)->add({lpUserID, 0, *pstAlarm});
    }
    static void v2(void* lpUserID, tagTAVRINAlarmInfoV2 stInfo, void* pUser)
    {
        static_cast<CHylaCollector*>(pUser)->add({lpUserID, stInfo.dwInfoType, stInfo.stAlarmDataEx});
    }
    std::vector<CHylaAlarm> alarms()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecAlarms;
    }

private:
    void add(const CHylaAlarm& alarm)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        m_vecAlarms.push_back(alarm);
    }
    std::mutex m_oMutex;
    std::vector<CHylaAlarm> m_vecAlarms;
};

/** A push of the device's, held to the keys that the device sends. */
std::string push(const std::string& strType, int iSeq, const std::string& strReference = "ref")
{
    const nlohmann::json jBody{{"Reference", strReference},
                               {"AlarmInfo", {{"AlarmType", strType}, {"AlarmSeq", iSeq}}}};
    EXPECT_EQ(sim::hylaMismatch("POST", "System/Event/Notification/Alarm", jBody, true), "");
    const std::string strBody = jBody.dump();
    return "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
           std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

/** Where this process's simulated devices listen, and so where their pushes come from. */
const char* devicesAddress()
{
    return test_support::ownLoopback().c_str();
}

/** Sends `strData` to 127.0.0.1:iPort from the loopback address `pszFrom`, then closes. */
bool sendFrom(const char* pszFrom, int iPort, const std::string& strData)
{
    const int iSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, pszFrom, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(iPort));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bSent =
        bind(iSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 &&
        connect(iSocket, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) == 0 &&
        send(iSocket, strData.data(), strData.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strData.size());
    close(iSocket);
    return bSent;
}

class HylaAlarms : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_pDevice = std::make_unique<sim::OnvifDevice>(test_support::atOwnAddress());
        m_pDevice->http().setReply("POST", kSubscription, sim::hylaReply({{"ID", 4000000000u}}));
        tagTAVRINDeviceInfo stInfo{};
        m_pvHandle = logInTo(*m_pDevice, &stInfo);
        ASSERT_NE(m_pvHandle, nullptr) << TAVRIN_GetLastError();
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    /** The listener's port, as the last subscription named it. */
    int subscribedPort()
    {
        for (const sim::Request& request : m_pDevice->http().requests())
            if (request.method == "POST" && request.path == kSubscription && !request.body.empty())
                m_jLast = nlohmann::json::parse(request.body);
        return m_jLast.value("Port", 0);
    }

    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    void* m_pvHandle = nullptr;
    nlohmann::json m_jLast;
    // The fixture's, so that a push still on its way at the test's end finds it there until the clean-up.
    CHylaCollector m_oCollector;
};

TEST_F(HylaAlarms, PushesReachTheDevicesCallbackAndStrangersAreIgnored)
{
    CHylaCollector& collector = m_oCollector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, &CHylaCollector::extended, &collector), TAVRIN_TRUE);
    const int iPort = subscribedPort();
    ASSERT_GE(iPort, 55000) << "the first subscription already names a live port";
    EXPECT_EQ(m_jLast.value("Duration", 0), 3600);
    EXPECT_EQ(m_jLast.value("AddressType", -1), 0);

    ASSERT_TRUE(sendFrom("127.0.0.2", iPort, push("MotionAlarmOn", 1))) << "a stranger";
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort, push("MotionAlarmOn", 2)));
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort, push("NoSuchAlarm", 3)));
    ASSERT_TRUE(eventually([&] { return collector.alarms().size() >= 2; }));
    const std::vector<CHylaAlarm> vecAlarms = collector.alarms();
    ASSERT_EQ(vecAlarms.size(), 2u);
    EXPECT_EQ(vecAlarms[0].pvHandle, m_pvHandle);
    EXPECT_EQ(vecAlarms[0].stAlarm.dwAlarmType, 0);
    EXPECT_EQ(vecAlarms[0].stAlarm.dwAlarmSeq, 2u);
    EXPECT_EQ(vecAlarms[1].stAlarm.dwAlarmType, 255);

    // A V2 callback takes the pushes from now on; clearing the extended one cancels by the ID the device gave.
    CHylaCollector v2;
    const tagTAVRINSubscribeInfo stSubscribe{1, {}};
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(m_pvHandle, &CHylaCollector::v2, &stSubscribe, &v2), TAVRIN_TRUE);
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort, push("InputAlarmOn", 4)));
    ASSERT_TRUE(eventually([&] { return v2.alarms().size() == 1; }));
    EXPECT_EQ(v2.alarms()[0].iInfoType, TAVRIN_ALARM_INFO_HYLA);
    EXPECT_EQ(v2.alarms()[0].stAlarm.dwAlarmType, 12);
    EXPECT_EQ(collector.alarms().size(), 2u);

    m_pDevice->http().setReply("DELETE", std::string(kSubscription) + "/4000000000", sim::hylaReply(nullptr));
    m_pDevice->http().clearRequests();
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    std::vector<std::string> vecSeen;
    for (const sim::Request& request : m_pDevice->http().requests())
        if (request.path.rfind(kSubscription, 0) == 0)
            vecSeen.push_back(request.method + " " + request.path);
    EXPECT_THAT(vecSeen, testing::Contains(std::string("DELETE ") + kSubscription + "/4000000000"));
}

// Sixteen devices at one address, each on a port of its own, as cameras behind one router: a push goes to the device
// whose subscription its "Reference" names by its ID, or whose own port it came from; one that neither tells apart
// goes to one device with a callback.
TEST_F(HylaAlarms, DevicesAtOneAddressAreToldApartByTheirReferenceOrTheirOwnPort)
{
    std::vector<std::unique_ptr<sim::OnvifDevice>> vecDevices;
    std::vector<void*> vecHandles;
    std::vector<std::unique_ptr<CHylaCollector>> vecCollectors;
    for (int i = 0; i < 16; ++i) {
        auto pDevice = std::make_unique<sim::OnvifDevice>(test_support::atOwnAddress());
        pDevice->http().setReply("POST", kSubscription, sim::hylaReply({{"ID", 700 + i}}));
        tagTAVRINDeviceInfo stInfo{};
        vecHandles.push_back(logInTo(*pDevice, &stInfo));
        ASSERT_NE(vecHandles.back(), nullptr) << i;
        vecCollectors.push_back(std::make_unique<CHylaCollector>());
        ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(vecHandles.back(), &CHylaCollector::extended, vecCollectors.back().get()),
                  TAVRIN_TRUE);
        vecDevices.push_back(std::move(pDevice));
    }
    int iPort = 0;
    for (const sim::Request& request : vecDevices[0]->http().requests())
        if (request.method == "POST" && request.path == kSubscription)
            iPort = nlohmann::json::parse(request.body).value("Port", 0);
    ASSERT_NE(iPort, 0);
    for (int iRound = 0; iRound < 2; ++iRound)
        for (int i = 15; i >= 0; --i)
            ASSERT_TRUE(
                sendFrom(devicesAddress(), iPort, push("MotionAlarmOn", iRound * 16 + i, std::to_string(700 + i))));
    const auto total = [&] {
        std::size_t nAlarms = 0;
        for (const auto& pCollector : vecCollectors)
            nAlarms += pCollector->alarms().size();
        return nAlarms;
    };
    // The listener has handled every push so far, so that what follows comes after them.
    ASSERT_TRUE(eventually([&] { return total() == 32; })) << total();
    // Nothing in this one tells the devices apart but the port it came from: that of the sixth one.
    ns_OstrelDEV::Hyla_AlarmMsgCallBack_PF(devicesAddress(), vecDevices[5]->port(),
                                           push("InputAlarmOn", 100, "test-port"));
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort, push("InputAlarmOff", 101, "test-untold")));
    ASSERT_TRUE(eventually([&] { return total() == 34; })) << total();
    std::size_t nUntold = 0;
    for (std::size_t i = 0; i < vecCollectors.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<CHylaAlarm> vecAlarms = vecCollectors[i]->alarms();
        ASSERT_GE(vecAlarms.size(), 2u);
        for (const CHylaAlarm& alarm : vecAlarms)
            EXPECT_EQ(alarm.pvHandle, vecHandles[i]);
        EXPECT_EQ(vecAlarms[0].stAlarm.dwAlarmSeq, i);
        EXPECT_EQ(vecAlarms[1].stAlarm.dwAlarmSeq, 16 + i);
        EXPECT_EQ(vecAlarms[1].stAlarm.szReference, std::to_string(700 + i));
        if (i == 5) {
            ASSERT_GE(vecAlarms.size(), 3u);
            EXPECT_EQ(vecAlarms[2].stAlarm.dwAlarmSeq, 100u);
        }
        for (std::size_t n = i == 5 ? 3 : 2; n < vecAlarms.size(); ++n)
            nUntold += vecAlarms[n].stAlarm.dwAlarmSeq == 101u ? 1 : 0;
    }
    EXPECT_EQ(nUntold, 1u) << "the push that nothing tells goes to one device";
    for (void* pvHandle : vecHandles)
        EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
}

TEST_F(HylaAlarms, EveryAlarmTypeNameReadsAsItsCode)
{
    const std::vector<std::pair<int, std::string>> vecTypes = sim::hylaNames("AlarmTypes");
    ASSERT_FALSE(vecTypes.empty());
    CHylaCollector& collector = m_oCollector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, &CHylaCollector::extended, &collector), TAVRIN_TRUE);
    const int iPort = subscribedPort();
    for (std::size_t i = 0; i < vecTypes.size(); ++i)
        ASSERT_TRUE(sendFrom(devicesAddress(), iPort, push(vecTypes[i].second, static_cast<int>(i))));
    ASSERT_TRUE(eventually([&] { return collector.alarms().size() >= vecTypes.size(); }));
    std::map<std::uint32_t, int> mapTypes; // by sequence number: pushes may overtake each other
    for (const CHylaAlarm& stAlarm : collector.alarms())
        mapTypes[stAlarm.stAlarm.dwAlarmSeq] = stAlarm.stAlarm.dwAlarmType;
    for (std::size_t i = 0; i < vecTypes.size(); ++i)
        EXPECT_EQ(mapTypes[static_cast<std::uint32_t>(i)], vecTypes[i].first) << vecTypes[i].second;
}

// The simulated device's own pushes: the path, the keys and every type name as the device writes them.
TEST(HylaDevicePushes, EveryAlarmThatTheDevicePushesReachesTheCallbackWithItsTypeAndSource)
{
    ASSERT_EQ(TAVRIN_Init(), 1);
    sim::OnvifDevice oDevice(test_support::atOwnAddress());
    const std::shared_ptr<sim::HylaEvents> pEvents = sim::addEventSubscription(oDevice.http());
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = logInTo(oDevice, &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(sim::pushHylaAlarm(*pEvents, "LineDetectorCrossed", 3, "Door"), 0) << "nobody has subscribed";
    CHylaCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(pvHandle, &CHylaCollector::extended, &collector), TAVRIN_TRUE)
        << TAVRIN_GetLastError();

    ASSERT_EQ(sim::pushHylaAlarm(*pEvents, "LineDetectorCrossed", 3, "Door"), 1);
    ASSERT_TRUE(eventually([&] { return collector.alarms().size() == 1; }));
    const tagTAVRINAlarmDataEx stFirst = collector.alarms()[0].stAlarm;
    EXPECT_EQ(stFirst.dwAlarmType, 6);
    EXPECT_EQ(stFirst.dwAlarmSrcID, 3u);
    EXPECT_STREQ(stFirst.szAlarmSrcName, "Door");
    EXPECT_NE(stFirst.szReference[0], '\0');
    EXPECT_NE(stFirst.dwTimeStamp, 0u);
    EXPECT_EQ(collector.alarms()[0].pvHandle, pvHandle);

    // Every name of the table reads as its code; the device numbers its pushes from the first.
    const std::vector<std::pair<int, std::string>> vecTypes = sim::hylaNames("AlarmTypes");
    for (const auto& stType : vecTypes)
        ASSERT_EQ(sim::pushHylaAlarm(*pEvents, stType.second, 1, "Channel 1"), 1) << stType.second;
    ASSERT_TRUE(eventually([&] { return collector.alarms().size() == vecTypes.size() + 1; }));
    std::map<std::uint32_t, int> mapTypes; // by sequence number: pushes may overtake each other
    for (const CHylaAlarm& stAlarm : collector.alarms())
        mapTypes[stAlarm.stAlarm.dwAlarmSeq] = stAlarm.stAlarm.dwAlarmType;
    for (std::size_t i = 0; i < vecTypes.size(); ++i)
        EXPECT_EQ(mapTypes[stFirst.dwAlarmSeq + 1 + static_cast<std::uint32_t>(i)], vecTypes[i].first)
            << vecTypes[i].second;
    EXPECT_EQ(sim::pushHylaAlarm(*pEvents, "NoSuchAlarm", 1, ""), -1) << "the device has no such alarm";

    // Once the callback is cleared the device has nobody to push to.
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    EXPECT_EQ(sim::pushHylaAlarm(*pEvents, "MotionAlarmOn", 1, "Channel 1"), 0);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
}

// A stranger's pushes cost the log one line a second, however many devices are logged in and however fast they
// come.
TEST_F(HylaAlarms, AStrangersPushesAreLoggedOnceASecondAtMost)
{
    CHylaCollector& collector = m_oCollector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, &CHylaCollector::extended, &collector), TAVRIN_TRUE);
    const int iPort = subscribedPort();
    std::vector<std::unique_ptr<sim::OnvifDevice>> vecOthers;
    for (int i = 0; i < 4; ++i) {
        vecOthers.push_back(std::make_unique<sim::OnvifDevice>(test_support::atOwnAddress()));
        tagTAVRINDeviceInfo stInfo{};
        ASSERT_NE(logInTo(*vecOthers.back(), &stInfo), nullptr);
    }
    const LogCapture log;
    const auto linesAboutStranger = [&] {
        std::size_t nLines = 0;
        for (const std::string& strMessage : log.all())
            nLines += strMessage.find("127.0.0.2") != std::string::npos ? 1 : 0;
        return nLines;
    };
    const auto start = std::chrono::steady_clock::now();
    int iPushes = 0;
    for (; iPushes < 50; ++iPushes)
        ASSERT_TRUE(sendFrom("127.0.0.2", iPort, push("MotionAlarmOn", iPushes)));
    // An earlier refusal in this process may have had this second's line: the pushes go on until one is written.
    ASSERT_TRUE(eventually([&] {
        EXPECT_TRUE(sendFrom("127.0.0.2", iPort, push("MotionAlarmOn", iPushes++)));
        return linesAboutStranger() > 0;
    }));
    // A push of the device itself marks the end: everything before it has been handled.
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort, push("MotionAlarmOn", 100)));
    ASSERT_TRUE(eventually([&] { return !collector.alarms().empty(); }));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    std::size_t nBytes = 0;
    for (const std::string& strMessage : log.all())
        nBytes += strMessage.size();
    const std::size_t nLines = linesAboutStranger();
    std::printf("%d refused pushes with %zu devices logged in: %zu lines, %zu bytes at level 4\n", iPushes,
                vecOthers.size() + 1, nLines, nBytes);
    EXPECT_LE(nLines, static_cast<std::size_t>(seconds.count()) + 1) << "more than a line a second";
    EXPECT_EQ(collector.alarms().size(), 1u);
}

// A logged-in device's pushes that cannot be read, to either listener: a line a second at most per cause, with a
// count and a bounded excerpt, however many and however large they are.
TEST_F(HylaAlarms, ADevicesUnreadablePushesAreLoggedOnceASecondWithAnExcerpt)
{
    CHylaCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, &CHylaCollector::extended, &collector), TAVRIN_TRUE);
    const TAVRINPassengerFlowCallBack pfnCount = [](void*, tagTAVRINPassengerFlowStatisticData*, void*) {};
    ASSERT_EQ(TAVRIN_SetPassengerFlowStatisticCallBack(m_pvHandle, pfnCount, nullptr), TAVRIN_TRUE);
    const std::string strFlow = m_pDevice->subscription().consumer;
    const int iFlowPort = std::atoi(strFlow.c_str() + strFlow.rfind(':') + 1);
    const int iAlarmPort = subscribedPort();
    const std::string strBig(100000, 'x');
    const auto request = [](const std::string& strPath, const std::string& strBody) {
        return "POST " + strPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(strBody.size()) +
               "\r\n\r\n" + strBody;
    };
    const std::vector<std::pair<int, std::string>> vecJunk = {
        {iAlarmPort, request("/HYLA/V1.0/System/Event/Notification/Alarm", "{\"junk\":" + strBig)},
        {iAlarmPort, request("/HYLA/V1.0/System/Event/Notification/Alarm", "{\"NoAlarmInfo\":\"" + strBig + "\"}")},
        {iFlowPort, request("/1/PassengerFlow", "{\"junk\":" + strBig.substr(0, 60000))},
        {iFlowPort, request("/1/PassengerFlow", "{\"ObjectInfo\":\"" + strBig.substr(0, 60000) + "\"}")},
    };
    const LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i)
        for (const auto& junk : vecJunk)
            ASSERT_TRUE(sendFrom(devicesAddress(), junk.first, junk.second));
    // A push of the device itself marks the end: everything before it has been handled.
    ASSERT_TRUE(sendFrom(devicesAddress(), iAlarmPort, push("MotionAlarmOn", 1, "end")));
    ASSERT_TRUE(eventually([&] {
        for (const CHylaAlarm& alarm : collector.alarms())
            if (std::string(alarm.stAlarm.szReference) == "end")
                return true;
        return false;
    }));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);

    std::size_t nBytes = 0;
    std::map<std::string, std::size_t> mapLines; // of the failures to read, by the line's words before its count
    for (const std::string& strMessage : log.all()) {
        nBytes += strMessage.size();
        EXPECT_LT(strMessage.size(), 600u) << strMessage.substr(0, 600);
        // A member that a push lacks is told in a short line of its own, which quotes nothing.
        if (strMessage.find("Get item fail") == std::string::npos)
            mapLines[strMessage.substr(0, strMessage.find(" time(s)"))]++;
    }
    std::printf("200 unreadable pushes of up to 100 kB: %zu bytes of log in %zu kinds of line\n", nBytes,
                mapLines.size());
    for (const auto& entry : mapLines)
        EXPECT_LE(entry.second, static_cast<std::size_t>(seconds.count()) + 1) << entry.first;
    bool bQuoted = false;
    for (const std::string& strMessage : log.all())
        bQuoted = bQuoted || (strMessage.find("Parse HYLA Alarm data error") != std::string::npos &&
                              strMessage.find("msg buffer : {\"") != std::string::npos &&
                              strMessage.find(devicesAddress()) != std::string::npos);
    EXPECT_TRUE(bQuoted) << "no line says which push could not be read";
    EXPECT_LT(nBytes, 20000u);
}

TEST_F(HylaAlarms, AChannelThatComesOnlineRefreshesTheChannelsBeforeItIsDelivered)
{
    static sim::OnvifDevice* s_pDevice = nullptr;
    static std::mutex s_oMutex;
    static std::vector<std::pair<int, bool>> s_vecSeen; // alarm type, channel list read before it arrived
    s_vecSeen.clear();
    s_pDevice = m_pDevice.get();
    const TAVRINAlarmCallBackEx pfnSeen = [](void*, tagTAVRINAlarmDataEx* pstAlarm, void*) {
        bool bRead = false;
        for (const sim::Request& request : s_pDevice->http().requests())
            bRead = bRead || (request.method == "GET" && request.path == "/HYLA/V1.0/Manage/Channel");
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecSeen.emplace_back(pstAlarm->dwAlarmType, bRead);
    };
    const auto seen = [] {
        std::lock_guard<std::mutex> guard(s_oMutex);
        return s_vecSeen;
    };
    ASSERT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, pfnSeen, nullptr), TAVRIN_TRUE);
    const int iPort = subscribedPort();
    m_pDevice->http().clearRequests();

    const std::string strBody =
        nlohmann::json{{"AlarmInfo", {{"AlarmType", "IPCOnline"}, {"AlarmSrcID", 1}, {"AlarmSeq", 1}}}}.dump();
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort,
                         "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nContent-Length: " +
                             std::to_string(strBody.size()) + "\r\n\r\n" + strBody));
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort, push("MotionAlarmOn", 2)));
    ASSERT_TRUE(eventually([&] { return seen().size() == 2; }));
    EXPECT_EQ(seen()[0], std::make_pair(222, true));
    EXPECT_EQ(seen()[1].first, 0);
}

TEST_F(HylaAlarms, ARefusedSubscriptionGivesTheDevicesCode)
{
    m_pDevice->http().setReply("POST", kSubscription, sim::hylaReply(nullptr, 7));
    CHylaCollector& collector = m_oCollector;
    EXPECT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, &CHylaCollector::extended, &collector), TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    EXPECT_EQ(TAVRIN_SetAlarmCallBackEx(m_pvHandle, nullptr, nullptr), TAVRIN_TRUE) << "nothing to cancel";
}

TEST_F(HylaAlarms, PassengerFlowCountsCarryTheChannelOfTheirPath)
{
    static std::mutex s_oMutex;
    static std::vector<std::pair<void*, tagTAVRINPassengerFlowStatisticData>> s_vecCounts;
    s_vecCounts.clear();
    const TAVRINPassengerFlowCallBack pfnCount = [](void* lpUserID, tagTAVRINPassengerFlowStatisticData* pstData,
                                                    void*) {
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecCounts.emplace_back(lpUserID, *pstData);
    };
    const auto counts = [] {
        std::lock_guard<std::mutex> guard(s_oMutex);
        return s_vecCounts;
    };
    ASSERT_EQ(TAVRIN_SetPassengerFlowStatisticCallBack(m_pvHandle, pfnCount, nullptr), TAVRIN_TRUE);
    const sim::EventSubscription subscription = m_pDevice->subscription();
    EXPECT_EQ(subscription.termination, "PT3600S");
    EXPECT_THAT(subscription.consumer, testing::MatchesRegex("http://127\\.0\\.0\\.1:53[0-9]+"))
        << "no closing slash: the device appends the channel's path";
    std::string strTopic;
    for (const sim::SoapRequest& request : m_pDevice->requests())
        if (request.operation == "Subscribe")
            strTopic = request.field("Filter/TopicExpression");
    EXPECT_EQ(strTopic, "tns1:UserAlarm/tns1:SmartHttpReport/tns1:CountAggregation/");

    const int iPort = std::atoi(subscription.consumer.c_str() + subscription.consumer.rfind(':') + 1);
    const std::string strBody = "{\"ReportTime\":1551427200,\"ObjectInfo\":{\"PeopleCounting\":{\"Interval\":60,"
                                "\"InNum\":4,\"OutNum\":2,\"TotalInNum\":40,\"TotalOutNum\":20}}}";
    const std::string strLength = "Content-Length: " + std::to_string(strBody.size()) + "\r\n\r\n";
    ASSERT_TRUE(sendFrom("127.0.0.2", iPort, "POST /2/PassengerFlow HTTP/1.1\r\n" + strLength + strBody));
    ASSERT_TRUE(sendFrom(devicesAddress(), iPort, "POST /3/PassengerFlow HTTP/1.1\r\n" + strLength + strBody));
    ASSERT_TRUE(eventually([&] { return !counts().empty(); }));
    const auto vecCounts = counts();
    ASSERT_EQ(vecCounts.size(), 1u);
    EXPECT_EQ(vecCounts[0].first, m_pvHandle);
    EXPECT_EQ(vecCounts[0].second.dwChannelID, 3);
    EXPECT_EQ(vecCounts[0].second.dwInNum, 4);
    EXPECT_EQ(vecCounts[0].second.dwTotalOutNum, 20);

    m_pDevice->clearRequests();
    ASSERT_EQ(TAVRIN_SetPassengerFlowStatisticCallBack(m_pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    EXPECT_THAT(m_pDevice->operations(), testing::ElementsAre("Unsubscribe"));
}

} // namespace
