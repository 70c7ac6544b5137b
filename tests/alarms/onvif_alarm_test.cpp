// ONVIF alarms through the exports: a simulated device is subscribed, posts its notifications to the library's
// event server, and each alarm reaches the callback of its own device.

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/log_capture.h"
#include "events/alarm_report.h"
#include "peer.h"
#include "session/keep_alive.h"
#include "session/sigleObject.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"
#include "simulator/onvif_topics.h"
#include "support/own_address.h"
#include "support/sim_login.h"
#include "support/standard_streams.h"
#include "tavrin/TavrinSDK.h"

using namespace std::chrono_literals;

namespace {

// Runs the library's exported calls against simulated ONVIF devices and checks which alarms reach
// which callback. Typically a device is logged in and given an alarm callback, which makes the
// library subscribe at the device; messages are then posted to the consumer address that the
// subscription named. The event server reads them, a report thread takes them from a queue, and a
// collector stores what its callback got. This happens on other threads, so the tests wait for a
// count before they compare. The fixture starts and stops the library around each test, and later
// tests cover keep-alive probes, exception reports and pulled alarms.
constexpr std::int64_t k20190301T0800Z = 1551427200;
constexpr const char* kMotion = "tns1:VideoSource/MotionAlarm";

/** What one callback call brought. */
struct CAlarm {
    // The lpUserID of the call, which the tests compare with the handle that the login returned.
    void* pvHandle;
    int iInfoType; // 0 for the classic callback
    // The channel as a separate argument, kept apart from the one in the record so that the two
    // can be compared. The V2 callback has no such argument, and -1 stands here.
    int iChannelArg;
    tagTAVRINAlarmInfo stInfo;
    // Copied while the callback runs. The record beside it still holds the raw pszInputToken,
    // whose buffer may be reused afterwards, so tests read the text from here.
    std::string strText;
};

/** An alarm's text, which an alarm of another kind (a HYLA push) does not have. */
std::string textOf(const char* pszText)
{
    // Building a std::string from a null pointer is undefined, so null becomes the empty text.
    return pszText ? pszText : "";
}

/**
 * Collects the alarms that reach it; its address is the user data. A test that ends early (a failed wait) destroys
 * it while its device still has it as callback: it takes its queued alarms out first, and waits out one under way.
 */
class CCollector {
public:
    CCollector() = default;
    // The library holds the collector's address as user data, and a copy at another address would
    // receive nothing.
    CCollector(const CCollector&) = delete;
    CCollector& operator=(const CCollector&) = delete;
    ~CCollector()
    {
        // Without a report thread there is no queue to clear. The predicate goes by user data and
        // not by device, so alarms queued for another collector stay, even those of the same
        // device.
        if (ns_OstrelDEV::CAlarmReportThread* pReport = ns_OstrelDEV::CAlarmReportThread::current())
            pReport->queue().discard(
                [this](const ns_OstrelDEV::CAlarmReportInfo& stItem) { return stItem.pvUser == this; });
    }

    // Static, because the library takes a plain function pointer; the instance comes back through
    // pUser. It runs on the report thread. The alarms collected here bring no extra buffer, hence
    // the checks for null and 0.
    static void classic(void* lpUserID, int32_t dwChannel, tagTAVRINAlarmInfo stInfo, void* pBuf, int32_t dwBufLen,
                        void* pUser)
    {
        EXPECT_EQ(pBuf, nullptr);
        EXPECT_EQ(dwBufLen, 0);
        static_cast<CCollector*>(pUser)->add({lpUserID, 0, dwChannel, stInfo, textOf(stInfo.pszInputToken)});
    }
    static void v2(void* lpUserID, tagTAVRINAlarmInfoV2 stInfo, void* pUser)
    {
        static_cast<CCollector*>(pUser)->add(
            {lpUserID, stInfo.dwInfoType, -1, stInfo.stAlarmInfo, textOf(stInfo.stAlarmInfo.pszInputToken)});
    }

    // Returns a copy made under the lock, so a test can walk through it while further alarms
    // arrive.
    std::vector<CAlarm> alarms()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecAlarms;
    }
    // True as soon as nCount or more are there, so a surplus goes unnoticed here; tests that care
    // compare types() or the size afterwards. Alarms count from the collector's creation, not from
    // the call: after three earlier ones, waitFor(4) waits for one more.
    bool waitFor(std::size_t nCount)
    {
        return eventually([&] { return alarms().size() >= nCount; });
    }
    // Takes no lock of its own, since alarms() does and std::mutex must not be locked twice by one
    // thread. The types are in order of arrival.
    std::vector<int> types()
    {
        std::vector<int> vecTypes;
        for (const CAlarm& alarm : alarms())
            vecTypes.push_back(alarm.stInfo.dwAlarmType);
        return vecTypes;
    }

private:
    void add(CAlarm alarm)
    {
        // In a void function this assertion returns from add(), so an alarm with a null text fails
        // the test and is not stored. It has to look at the record, because textOf() has already
        // turned the null into an empty string.
        ASSERT_NE(alarm.stInfo.pszInputToken, nullptr);
        std::lock_guard<std::mutex> guard(m_oMutex);
        m_vecAlarms.push_back(std::move(alarm));
    }

    // Guards m_vecAlarms, which the report thread fills while the test thread reads it.
    std::mutex m_oMutex;
    std::vector<CAlarm> m_vecAlarms;
};

std::string digitalInput(const std::string& token, bool bState)
{
    // Token and state go in unescaped, so a token must not contain a quote or an angle bracket.
    // Posted under the digital input topic it is expected as type 4, with the token as its text.
    return "<tt:Message UtcTime=\"2019-03-01T08:00:00Z\" PropertyOperation=\"Changed\"><tt:Source>"
           "<tt:SimpleItem Name=\"InputToken\" Value=\"" +
           token + "\"/></tt:Source><tt:Data><tt:SimpleItem Name=\"LogicalState\" Value=\"" +
           (bState ? "true" : "false") + "\"/></tt:Data></tt:Message>";
}

std::string initialized()
{
    // The operation "Initialized" tells of a state that already held when the subscription began.
    // The parser refuses it, so a message with this body must bring no callback, although its
    // state is "true".
    return "<tt:Message UtcTime=\"2019-03-01T08:00:00Z\" PropertyOperation=\"Initialized\"><tt:Source>"
           "<tt:SimpleItem Name=\"Source\" Value=\"000\"/></tt:Source><tt:Data>"
           "<tt:SimpleItem Name=\"State\" Value=\"true\"/></tt:Data></tt:Message>";
}

/** The port of a consumer address "http://host:port/path". */
int portOf(const std::string& strConsumer)
{
    const std::size_t colon = strConsumer.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(strConsumer.c_str() + colon + 1);
}

/** The event server's root, "http://host:port/", of a consumer address: where no subscription's path leads. */
std::string rootOf(const std::string& strConsumer)
{
    const std::size_t slash = strConsumer.find('/', strConsumer.find("://") + 3);
    return strConsumer.substr(0, slash) + "/";
}

/** A port that nothing uses just now, in either family: the event server binds both. */
int freePort()
{
    const int iSocket = socket(AF_INET6, SOCK_STREAM, 0);
    const int iOff = 0;
    // With IPV6_V6ONLY off, the one IPv6 socket claims the port for IPv4 as well. The option has
    // to be set before bind(), which fixes the families.
    setsockopt(iSocket, IPPROTO_IPV6, IPV6_V6ONLY, &iOff, sizeof(iOff));
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    // The port in the address is still 0, which asks the kernel to choose a free one.
    bind(iSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(iSocket, reinterpret_cast<sockaddr*>(&address), &length);
    close(iSocket);
    // getsockname() has replaced the 0 by the port the kernel chose, in network byte order. The
    // socket is closed by now, so the event server can bind that number.
    return ntohs(address.sin6_port);
}

/** A listening socket on every IPv4 address, so that nobody else can bind its port. */
class CTakenPort {
public:
    CTakenPort()
    {
        m_iSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        bind(m_iSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // A bound socket alone may not keep others away when both sides allow address reuse; on
        // Linux a listening one does.
        listen(m_iSocket, 1);
        socklen_t length = sizeof(address);
        getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&address), &length);
        m_iPort = ntohs(address.sin_port);
    }
    // Gives the port back, so a test limits how long it is taken by the scope of the object.
    ~CTakenPort() { close(m_iSocket); }
    int port() const { return m_iPort; }

private:
    int m_iSocket = -1;
    int m_iPort = 0;
};

/** The subscription reference that the library keeps for a device. */
std::string alarmIdOf(void* pvHandle)
{
    // Held in a local so that the registry outlives the device reference that is made from it. A
    // handle that is not registered gives an empty text and not an error.
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    const CDeviceRef device(*registry, pvHandle);
    return device.get() ? device.get()->getAlarmID() : std::string();
}

// A test's locals, its device and collector included, are destroyed before TearDown runs, while
// the library is still up. TearDown expects the cleanup to succeed, so a test that calls
// TAVRIN_Cleanup itself has to call TAVRIN_Init again before it ends.
class OnvifAlarms : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    /** A simulated camera at the process's own address, logged in. */
    void* camera(std::unique_ptr<sim::OnvifDevice>& pDevice)
    {
        // The caller owns the device and keeps it alive for as long as the library may talk to it.
        // If the pointer already holds one, the new device is built before the old one is
        // destroyed.
        pDevice = std::make_unique<sim::OnvifDevice>(test_support::atOwnAddress());
        // EXPECT and not ASSERT, which needs a function that returns void. After a failure the
        // handle still goes back to the caller, possibly null.
        EXPECT_TRUE(pDevice->running());
        tagTAVRINDeviceInfo stInfo{};
        void* pvHandle = logInTo(*pDevice, &stInfo);
        EXPECT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
        return pvHandle;
    }

    /** Posts messages in one Notify from the device's address to where its subscription points. */
    static void post(const sim::OnvifDevice& device, const std::vector<std::string>& vecMessages,
                     const std::string& strLabel = "Notify")
    {
        // Read at each call, so a post follows the device when its subscription has moved. The
        // assertion below ends post() alone; the calling test goes on and fails at its next wait.
        const sim::EventSubscription subscription = device.subscription();
        ASSERT_FALSE(subscription.consumer.empty());
        // The device's address is given as the sender because the event server looks at where a
        // connection comes from. A 200 says that the Notify was read and answered, not that its
        // messages were accepted: forged ones are answered the same way.
        EXPECT_EQ(sim::postNotify(subscription.consumer, sim::notifyEnvelope(vecMessages), sim::NotifyFraming::Length,
                                  strLabel, device.address()),
                  200);
    }
    static std::string motion(const sim::OnvifDevice& device, bool bState)
    {
        // The message carries the reference that is current when it is built, so one kept across a
        // new subscription names the old one. State true is expected as type 1, false as 1001.
        return sim::notificationMessage(device.subscription().reference, kMotion,
                                        sim::motionMessage(bState, "2019-03-01T08:00:00Z"));
    }
};

TEST_F(OnvifAlarms, MotionInputAndInitialStateReachTheClassicCallback)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector collector;
    // The subscription is complete when this call returns, so the device can be asked for it
    // straight away.
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);

    const sim::EventSubscription subscription = pDevice->subscription();
    // An hour, as an ISO 8601 duration.
    EXPECT_EQ(subscription.termination, "PT1H");
    // The 32 hexadecimal digits tell this subscription from others on the same server; later tests
    // rely on them to find the device a push belongs to.
    EXPECT_THAT(subscription.consumer, testing::MatchesRegex("http://127\\.0\\.0\\.1:[0-9]+/event/[0-9a-f]{32}"));
    EXPECT_GE(portOf(subscription.consumer), 52000);
    EXPECT_LT(portOf(subscription.consumer), 52999);

    // Refers into the local copy above, which lives to the end of the test.
    const std::string& ref = subscription.reference;
    // Four messages go out in one Notify and three are expected back, in the order sent: the
    // second is an initial state and is dropped.
    post(*pDevice, {motion(*pDevice, true), sim::notificationMessage(ref, kMotion, initialized()),
                    sim::notificationMessage(ref, "tns1:Device/Trigger/DigitalInput", digitalInput("DI_1", true)),
                    motion(*pDevice, false)});
    ASSERT_TRUE(collector.waitFor(3));
    EXPECT_THAT(collector.types(), testing::ElementsAre(1, 4, 1001));
    const std::vector<CAlarm> vecAlarms = collector.alarms();
    for (const CAlarm& alarm : vecAlarms) {
        EXPECT_EQ(alarm.pvHandle, pvHandle);
        EXPECT_EQ(alarm.stInfo.llAlarmTime, k20190301T0800Z);
        EXPECT_EQ(alarm.iChannelArg, alarm.stInfo.dwChannelID);
        EXPECT_EQ(alarm.stInfo.dwChannelID, 1) << "a camera's alarms are on its one channel";
    }
    EXPECT_EQ(vecAlarms[1].strText, "DI_1");
    // The alarm before this one carried "DI_1", so an empty text here shows that the text is reset
    // between the messages of one Notify.
    EXPECT_EQ(vecAlarms[2].strText, "") << "no alarm carries an earlier one's text";
    EXPECT_EQ(vecAlarms[2].stInfo.dwMode, 255);
}

// Covers a device that refuses to subscribe, the cancelling by a null callback, and the error
// codes for bad arguments. The failed attempt must not stand in the way of the next one, which
// succeeds once the fault is taken away.
TEST_F(OnvifAlarms, RefusedSubscriptionFailsAndNullCallbackUnsubscribes)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector collector;

    pDevice->setReply("Subscribe", sim::fault("env:Receiver", {"ter:Action"}, "No subscriptions"));
    EXPECT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_BIND_NOTIFY);
    pDevice->clearReply("Subscribe");

    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    // Forgets the requests of login and subscription, so that the single request counted below
    // must come from the null callback.
    pDevice->clearRequests();
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    const std::vector<sim::SoapRequest> vecRequests = pDevice->requests();
    ASSERT_EQ(vecRequests.size(), 1u);
    EXPECT_EQ(vecRequests[0].operation, "Unsubscribe");
    EXPECT_EQ(vecRequests[0].path, sim::kSubscriptionPath);
    // The simulator forgets the consumer address when it is unsubscribed, so an empty one shows
    // that the cancel took effect at the device.
    EXPECT_TRUE(pDevice->subscription().consumer.empty());

    EXPECT_EQ(TAVRIN_SetAlarmCallBack(nullptr, &CCollector::classic, &collector), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    const tagTAVRINSubscribeInfo stSubscribe{1, {}};
    // V2 does not read a null callback as a wish to unsubscribe, as the classic call does; it
    // reports an invalid parameter.
    EXPECT_EQ(TAVRIN_SetAlarmCallBackV2(pvHandle, nullptr, nullptr, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    // The collector's address stands for a handle that no login gave out. The other arguments are
    // valid, so the error is about the handle.
    EXPECT_EQ(TAVRIN_SetAlarmCallBackV2(&collector, &CCollector::v2, &stSubscribe, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

// In both rounds the logout succeeds and the handle is dead afterwards. The difference lies in
// between: an online device is sent one cancel, whose refusal is logged, while an offline one is
// spared the request and so leaves no such line.
TEST_F(OnvifAlarms, LogoutCancelsTheSubscriptionUnlessTheDeviceIsOffline)
{
    const std::string kRefused = "Logout. Unbind notify fail, retcode : ";
    for (const bool bOffline : {false, true}) {
        SCOPED_TRACE(bOffline ? "offline" : "online");
        std::unique_ptr<sim::OnvifDevice> pDevice;
        void* pvHandle = camera(pDevice);
        CCollector collector;
        ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
        if (bOffline) {
            const CDeviceRef device(*CSingleObjectDEV::current(), pvHandle);
            // A device counts as offline once its failed probes reach the permitted number of
            // tries. Setting the counter to that number brings this about without waiting for any
            // probe.
            device.get()->setKeepAliveCnt(static_cast<int>(CSingleObjectDEV::current()->getTryTimes()));
        }
        // Only an online device gets to give this reply. Its refusal makes the logout write the
        // log line that the test looks for.
        pDevice->setReply("Unsubscribe", sim::fault("env:Receiver", {"ter:Action"}, "Busy"));
        pDevice->clearRequests();
        const LogCapture log;

        EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE) << "a refused cancel does not keep the device";
        bool bLogged = false;
        // rfind with position 0 can match only at the start, which makes it a prefix test; the
        // return code that follows the prefix is left open.
        for (const std::string& message : log.all())
            bLogged = bLogged || message.rfind(kRefused, 0) == 0;
        EXPECT_EQ(bLogged, !bOffline);
        // One request although it was refused: the logout does not try a second time.
        EXPECT_EQ(pDevice->requests().size(), bOffline ? 0u : 1u) << "an offline device is sent nothing";
        tagTAVRINDeviceInfo stInfo{};
        EXPECT_EQ(TAVRIN_GetDeviceInfo(pvHandle, &stInfo), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    }
}

// Whether the device was still registered when its logout logged the refused cancel; -1 before that line.
std::atomic<void*> s_pvLoggingOut{nullptr};
// Kept at namespace scope because the log callback gets no user data, and atomic because the
// library may log from a thread of its own. The initial -1 tells "the line was not logged" from
// the answers 0 and 1.
std::atomic<int> s_iRegisteredAtCancel{-1};

// Runs inside the library's logging call and looks the device up at that moment, which is how the
// test sees the order of two steps within one logout.
int watchCancel(int, int, int, const char*, int, const char* pszMessage)
{
    if (pszMessage && std::string(pszMessage).rfind("Logout. Unbind notify fail", 0) == 0)
        if (const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current())
            s_iRegisteredAtCancel = CDeviceRef(*registry, s_pvLoggingOut.load()).get() ? 1 : 0;
    return 0;
}

TEST_F(OnvifAlarms, LogoutUnregistersTheDeviceBeforeItCancelsItsSubscription)
{
    // Once the cancel is under way no call can reach the device, so none can subscribe it again.
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    pDevice->setReply("Unsubscribe", sim::fault("env:Receiver", {"ter:Action"}, "Busy"));
    pDevice->clearRequests();
    // Both values are set before the callback is installed, since the callback reads one and
    // writes the other.
    s_pvLoggingOut = pvHandle;
    s_iRegisteredAtCancel = -1;
    Set_WriteLogCallBack(&watchCancel);

    EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
    // Taken out before the checks, so that the second logout and the cleanup no longer reach
    // watchCancel.
    Set_WriteLogCallBack(nullptr);
    EXPECT_EQ(s_iRegisteredAtCancel, 0) << "-1: no cancel was sent; 1: the device was still registered";
    EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    // Counted after both logouts. The first one's cancel is the single request, so the second
    // found no device and sent nothing.
    ASSERT_EQ(pDevice->requests().size(), 1u) << "the second logout sends nothing";
    EXPECT_EQ(pDevice->requests()[0].operation, "Unsubscribe");
}

// Subscribes two cameras, one with each kind of callback, and checks by handle and by order that
// no alarm crosses over. The second half covers messages whose reference is unknown, first at the
// server's root and then at a device's own path.
TEST_F(OnvifAlarms, TwoDevicesEachGetOnlyTheirOwnAlarmsInOrder)
{
    std::unique_ptr<sim::OnvifDevice> pFirst, pSecond;
    void* pvFirst = camera(pFirst);
    void* pvSecond = camera(pSecond);
    CCollector first, second;
    const tagTAVRINSubscribeInfo stSubscribe{1, {}};
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvFirst, &CCollector::classic, &first), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvSecond, &CCollector::v2, &stSubscribe, &second), TAVRIN_TRUE);
    // A classic callback on the second device too: its V2 callback still takes its alarms.
    CCollector unused;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvSecond, &CCollector::classic, &unused), TAVRIN_TRUE);

    // The two devices send opposite patterns, on-off and off-on, so an alarm that went to the
    // wrong collector would break the expected order there.
    for (int i = 0; i < 3; ++i) {
        post(*pFirst, {motion(*pFirst, true), motion(*pFirst, false)});
        post(*pSecond, {motion(*pSecond, false), motion(*pSecond, true)});
    }
    ASSERT_TRUE(first.waitFor(6));
    ASSERT_TRUE(second.waitFor(6));
    EXPECT_THAT(first.types(), testing::ElementsAre(1, 1001, 1, 1001, 1, 1001));
    EXPECT_THAT(second.types(), testing::ElementsAre(1001, 1, 1001, 1, 1001, 1));
    for (const CAlarm& alarm : first.alarms()) {
        EXPECT_EQ(alarm.pvHandle, pvFirst);
        EXPECT_EQ(alarm.iInfoType, 0);
    }
    for (const CAlarm& alarm : second.alarms()) {
        EXPECT_EQ(alarm.pvHandle, pvSecond);
        EXPECT_EQ(alarm.iInfoType, TAVRIN_ALARM_INFO_ONVIF);
    }
    EXPECT_TRUE(unused.alarms().empty());
    EXPECT_NE(pFirst->subscription().consumer, pSecond->subscription().consumer) << "each has a path of its own";

    // Posted where no subscription's path leads, a message that names no subscription of a logged-in device is
    // dropped with the rest of its Notify.
    const std::string strUnknown = sim::notificationMessage("http://127.0.0.1:1/onvif/Subscription?Idx=99", kMotion,
                                                            sim::motionMessage(true, "2019-03-01T08:00:00Z"));
    // The sender's own message comes second in this Notify and is dropped together with the
    // unknown one before it.
    EXPECT_EQ(sim::postNotify(rootOf(pFirst->subscription().consumer),
                              sim::notifyEnvelope({strUnknown, motion(*pFirst, true)}), sim::NotifyFraming::Length,
                              "Notify", pFirst->address()),
              200);
    post(*pFirst, {motion(*pFirst, false)});
    // Both dropped messages were "on" and the one posted after them is "off". The seventh type,
    // 1001, therefore shows that neither got through.
    ASSERT_TRUE(first.waitFor(7));
    // Posted to the device's own path, it is the device's, whatever reference it carries.
    post(*pFirst, {strUnknown});
    // The eighth is the message with the unknown reference, now accepted because the path has
    // already settled whose it is.
    ASSERT_TRUE(first.waitFor(8));
    EXPECT_THAT(first.types(), testing::ElementsAre(1, 1001, 1, 1001, 1, 1001, 1001, 1));
    for (const CAlarm& alarm : first.alarms())
        EXPECT_EQ(alarm.pvHandle, pvFirst);
}

// Once the callback is replaced, or cleared, the one it replaced is never called again: what is queued for it is
// dropped, and the new one takes the alarms that come after.
TEST_F(OnvifAlarms, AReplacedOrClearedCallbackIsNeverCalledAgain)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector old, fresh;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &old), TAVRIN_TRUE);
    // A pointer to the library's own report thread, which exists once a callback has been set; the
    // test uses it to slow delivery down and to look at the queue.
    ns_OstrelDEV::CAlarmReportThread* pReport = ns_OstrelDEV::CAlarmReportThread::current();
    ASSERT_NE(pReport, nullptr);
    pReport->setInterval(300ms); // so that alarms wait in the queue
    // An alarm is either waiting or handed over, so the sum shows when the posted ones have got
    // through the parser. One that is just being handed over may be in neither number for a
    // moment, and the repeated check gets past that.
    const auto queuedOrDelivered = [&](CCollector& collector, std::size_t nCount) {
        return eventually([&] { return pReport->queue().pending() + collector.alarms().size() >= nCount; });
    };

    const std::vector<std::string> vecFour = {motion(*pDevice, true), motion(*pDevice, false), motion(*pDevice, true),
                                              motion(*pDevice, false)};
    post(*pDevice, vecFour);
    ASSERT_TRUE(queuedOrDelivered(old, 4));
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &fresh), TAVRIN_TRUE);
    // Some of the four may have been delivered before the replacement, so the number is open. It
    // is read after the call has returned, and from then on it must not grow.
    const std::size_t nOld = old.alarms().size();
    // An empty queue means that what was left for the old callback has been dropped, so the next
    // alarm starts from a clear state.
    ASSERT_TRUE(eventually([&] { return pReport->queue().pending() == 0; }));
    post(*pDevice, {motion(*pDevice, true)});
    ASSERT_TRUE(fresh.waitFor(1));
    EXPECT_EQ(old.alarms().size(), nOld) << "the replaced callback was called";

    post(*pDevice, vecFour);
    // Five are one delivered above plus the four just posted.
    ASSERT_TRUE(queuedOrDelivered(fresh, 5));
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, nullptr, nullptr), TAVRIN_TRUE);
    const std::size_t nFresh = fresh.alarms().size();
    ASSERT_TRUE(eventually([&] { return pReport->queue().pending() == 0; }));
    EXPECT_EQ(fresh.alarms().size(), nFresh) << "the cleared callback was called";
}

// The callback looks at the device's request log at the moment it is called, so the test sees
// whether the channel list was read before the delivery, not merely at some time.
TEST_F(OnvifAlarms, AProfileThatGoesAwayRefreshesTheChannelsBeforeItIsDelivered)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    // Static because a lambda converts to the plain callback type only if it captures nothing. The
    // pointer has to be set before the callback is registered.
    static sim::OnvifDevice* s_pDevice = nullptr;
    static std::mutex s_oMutex;
    static std::vector<std::pair<int, bool>> s_vecSeen; // alarm type, channel list read before it arrived
    s_pDevice = pDevice.get();
    const TAVRINAlarmCallBack pfnSeen = [](void*, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*) {
        bool bRead = false;
        // Looks for the request that reads the channel list. The log was cleared after the login,
        // so a request found here belongs to the alarm.
        for (const sim::Request& request : s_pDevice->http().requests())
            bRead = bRead || (request.method == "GET" && request.path == "/HYLA/V1.0/Manage/Channel");
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecSeen.emplace_back(stInfo.dwAlarmType, bRead);
    };
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, pfnSeen, nullptr), TAVRIN_TRUE);
    pDevice->http().clearRequests();
    post(*pDevice,
         {sim::notificationMessage(
             pDevice->subscription().reference, "tns1:Configuration/Profile",
             "<tt:Message UtcTime=\"2019-03-01T08:00:00Z\" PropertyOperation=\"Changed\"><tt:Source>"
             "<tt:SimpleItem Name=\"Channel\" Value=\"1\"/></tt:Source><tt:Data>"
             "<tt:ElementItem Name=\"State\">0</tt:ElementItem></tt:Data></tt:Message>")},
         sim::kProfileStateLabel);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> guard(s_oMutex);
        return !s_vecSeen.empty();
    }));
    // The waiting predicate releases its own guard each time it returns, so locking again here
    // cannot block against this thread.
    std::lock_guard<std::mutex> guard(s_oMutex);
    // The message carries state 0, which is type 101.
    EXPECT_EQ(s_vecSeen[0], std::make_pair(101, true));
}

// A recorder has several channels, so here the channel has to come from the encoder's token. An
// encoder that the library does not find must still be reported, with channel 0 and the mode left
// at its default.
TEST_F(OnvifAlarms, AnEncoderChangeNamesTheChannelAndStreamOfItsEncoder)
{
    sim::OnvifDevice recorder(test_support::atOwnAddress(sim::OnvifConfig(sim::DeviceKind::Recorder)));
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = logInTo(recorder, &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    // The message has no Data element at all; for this topic the Source says everything. The
    // reference is looked up at each call, as in motion().
    const auto changed = [&](const std::string& strToken) {
        return sim::notificationMessage(
            recorder.subscription().reference, "tns1:Media/ConfigurationChanged",
            "<tt:Message UtcTime=\"2019-03-01T08:00:00Z\" PropertyOperation=\"Changed\"><tt:Source>"
            "<tt:SimpleItem Name=\"Token\" Value=\"" +
                strToken + "\"/><tt:SimpleItem Name=\"Type\" Value=\"VideoEncoder\"/></tt:Source></tt:Message>");
    };
    post(recorder, {changed("Encoder_Profile_3_2"), changed("Encoder_Unknown")});
    ASSERT_TRUE(collector.waitFor(2));
    const std::vector<CAlarm> vecAlarms = collector.alarms();
    // Profile_3_2 is the second stream of channel 3. The mode counts streams from 0, so it comes
    // out as 1.
    EXPECT_EQ(vecAlarms[0].stInfo.dwAlarmType, 601);
    EXPECT_EQ(vecAlarms[0].stInfo.dwChannelID, 3);
    EXPECT_EQ(vecAlarms[0].stInfo.dwMode, 1) << "the channel's second stream";
    EXPECT_EQ(vecAlarms[1].stInfo.dwChannelID, 0) << "an encoder of no channel";
    EXPECT_EQ(vecAlarms[1].stInfo.dwMode, 255);
}

// Goes through the port change in each situation: before there is a server, to a port in use, to
// numbers out of range, and to a free port. After each failure the old server has to go on
// working, and after the success the subscription has to follow.
TEST_F(OnvifAlarms, ServerPortMovesEverySubscriptionOrStaysWhenTaken)
{
    // The port itself is free and valid, so the refusal comes from there being no event server
    // yet; setting the first alarm callback starts it.
    EXPECT_EQ(TAVRIN_SetAlarmServerParam(0, freePort()), TAVRIN_FALSE) << "no server before a registration";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    const std::string strFirst = pDevice->subscription().consumer;

    {
        // The block frees the port again as soon as the refusal has been checked.
        const CTakenPort taken;
        EXPECT_EQ(TAVRIN_SetAlarmServerParam(0, taken.port()), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOCKET_BIND);
    }
    // 70000 does not fit into a 16-bit port number, whose highest value is 65535, and is refused
    // for both types.
    for (const int iType : {0, 1}) {
        EXPECT_EQ(TAVRIN_SetAlarmServerParam(iType, 70000), TAVRIN_FALSE) << iType;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM) << iType;
    }
    post(*pDevice, {motion(*pDevice, true)});
    ASSERT_TRUE(collector.waitFor(1)) << "the old port still serves";

    const int iPort = freePort();
    // Remembered before the move: the simulator numbers its subscriptions, and a higher number is
    // the sign of a new one.
    const int iSubscriptions = pDevice->subscription().number;
    ASSERT_EQ(TAVRIN_SetAlarmServerParam(0, iPort), TAVRIN_TRUE);
    // The port change may return before the devices have been subscribed again, so the test waits
    // for the new subscription to turn up at the device.
    ASSERT_TRUE(eventually([&] { return pDevice->subscription().number > iSubscriptions; }));
    // The library has taken the new subscription once it holds the device's new reference.
    ASSERT_TRUE(eventually([&] {
        const sim::EventSubscription subscription = pDevice->subscription();
        // The device knows its new reference before the library has read the reply. Until the two
        // agree, a message naming the new reference could meet a library that still holds the old
        // one.
        return !subscription.reference.empty() && alarmIdOf(pvHandle) == subscription.reference;
    }));
    const std::string strMoved = pDevice->subscription().consumer;
    EXPECT_EQ(portOf(strMoved), iPort);
    EXPECT_NE(strMoved, strFirst);
    post(*pDevice, {motion(*pDevice, false)});
    ASSERT_TRUE(collector.waitFor(2));
    // One alarm came through each port, and both reached the same collector.
    EXPECT_THAT(collector.types(), testing::ElementsAre(1, 1001));
    EXPECT_EQ(TAVRIN_SetAlarmServerParam(0, -1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

/** A Notify as one HTTP request, for peers that the test writes byte by byte. */
std::string notifyRequest(const std::string& strEnvelope)
{
    // The length is the envelope's size in bytes, by which the server finds the end of the body.
    // The text begins with the six characters "POST /", which another test cuts off to put in a
    // path of its own.
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\nContent-Length: " +
           std::to_string(strEnvelope.size()) + "\r\n\r\n" + strEnvelope;
}

// Three kinds of sender meet the server here: an address without a device, the address of a device
// that never subscribed, and hosts that belong to a subscription. The first two are dropped
// without an answer, and twenty refusals leave no more than two log lines.
TEST_F(OnvifAlarms, OnlyTheAddressesOfSubscribedDevicesAreServedAndAFloodIsLoggedOnce)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    // A device logged in at another address, without a subscription.
    sim::OnvifConfig stOther;
    stOther.address = "127.0.0.3";
    sim::OnvifDevice other(stOther);
    ASSERT_TRUE(other.running());
    tagTAVRINDeviceInfo stInfo{};
    // Logged in and left without a callback: a login alone must not open the event server to this
    // address. The cleanup disposes of the device.
    ASSERT_NE(logInTo(other, &stInfo), nullptr);
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    const int iPort = portOf(pDevice->subscription().consumer);

    // Notifications that name the subscribed device's reference, from addresses without a subscription.
    const LogCapture log;
    // The forged message says "on" and names a live reference, so nothing but the sender's address
    // speaks against it.
    const std::string strForged = notifyRequest(sim::notifyEnvelope({motion(*pDevice, true)}));
    std::vector<std::unique_ptr<CTestPeer>> vecStrangers;
    for (int i = 0; i < 20; ++i) {
        vecStrangers.push_back(std::make_unique<CTestPeer>(iPort, i % 2 ? "127.0.0.2" : "127.0.0.3"));
        vecStrangers.back()->send(strForged);
    }
    for (const auto& pStranger : vecStrangers)
        EXPECT_EQ(pStranger->receive(2s), "") << "a refused peer is answered nothing";
    post(*pDevice, {motion(*pDevice, false)});
    ASSERT_TRUE(collector.waitFor(1));
    // Gives a forged alarm that is still on its way the time to show up before the order is
    // checked. A forged one would be a 1.
    std::this_thread::sleep_for(200ms);
    EXPECT_THAT(collector.types(), testing::ElementsAre(1001));

    // A device behind a mapping names another host in its subscription reference, which is heard too.
    sim::OnvifConfig stMapped;
    stMapped.address = "127.0.0.4";
    stMapped.reportedHost = "127.0.0.9:80";
    sim::OnvifDevice mapped(stMapped);
    ASSERT_TRUE(mapped.running());
    void* pvMapped = logInTo(mapped, &stInfo);
    ASSERT_NE(pvMapped, nullptr);
    CCollector mappedAlarms;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvMapped, &CCollector::classic, &mappedAlarms), TAVRIN_TRUE);
    ASSERT_THAT(mapped.subscription().reference, testing::StartsWith("http://127.0.0.9:80/"));
    // Connects from the host in the reference, not from the address the device was logged in by,
    // and must be served all the same.
    CTestPeer inner(iPort, "127.0.0.9");
    ASSERT_TRUE(inner.send(notifyRequest(sim::notifyEnvelope({motion(mapped, true)}))));
    EXPECT_EQ(inner.receive(2s, "\r\n\r\n").substr(0, 15), "HTTP/1.1 200 OK");
    ASSERT_TRUE(mappedAlarms.waitFor(1));
    EXPECT_THAT(mappedAlarms.types(), testing::ElementsAre(1));

    // Twenty peers were refused, yet one or two lines are expected. Two are possible because the
    // refusals may extend beyond one second.
    std::size_t nLines = 0;
    for (const std::string& message : log.all())
        nLines += message.find("refused a peer") != std::string::npos ? 1 : 0;
    EXPECT_GE(nLines, 1u);
    EXPECT_LE(nLines, 2u) << "at most one line a second";
}

// A subscribed device cannot speak for another: a message that names another device's subscription is refused
// like a stranger's, and takes nothing of that device's share of the queue.
TEST_F(OnvifAlarms, ADeviceThatNamesAnotherDevicesSubscriptionIsRefused)
{
    // The camera comes first with the usual address and the forger has one of its own, so the
    // server can tell by the address who is speaking. Both are subscribed, which means that the
    // forger is let in as a peer and it is the message that has to be refused.
    std::unique_ptr<sim::OnvifDevice> pVictim;
    void* pvVictim = camera(pVictim);
    sim::OnvifConfig stForger;
    stForger.address = "127.0.0.6";
    sim::OnvifDevice forger(stForger);
    ASSERT_TRUE(forger.running());
    tagTAVRINDeviceInfo stInfo{};
    void* pvForger = logInTo(forger, &stInfo);
    ASSERT_NE(pvForger, nullptr);
    CCollector victimAlarms;
    CCollector forgerAlarms;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvVictim, &CCollector::classic, &victimAlarms), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvForger, &CCollector::classic, &forgerAlarms), TAVRIN_TRUE);
    ASSERT_FALSE(forger.subscription().consumer.empty());
    const int iPort = portOf(pVictim->subscription().consumer);

    // Each forged Notify is read and answered before the next, so all are handled before the victim's own.
    const std::string strForged = notifyRequest(sim::notifyEnvelope({motion(*pVictim, true)}));
    // Each round uses a new connection and waits for the answer. The 200 belongs to the request as
    // a whole; the message in it is refused without the sender being told.
    for (int i = 0; i < 30; ++i) {
        CTestPeer peer(iPort, forger.address().c_str());
        ASSERT_TRUE(peer.send(strForged));
        EXPECT_EQ(peer.receive(2s, "\r\n\r\n").substr(0, 15), "HTTP/1.1 200 OK");
    }
    post(*pVictim, {motion(*pVictim, false)});
    // Waits for the first alarm before the second is posted, so the order of the two is certain.
    ASSERT_TRUE(victimAlarms.waitFor(1));
    post(*pVictim, {motion(*pVictim, true)});
    ASSERT_TRUE(victimAlarms.waitFor(2));
    // The forged messages were all "on". Had one been taken it would stand before the 1001, since
    // they were handled first.
    EXPECT_THAT(victimAlarms.types(), testing::ElementsAre(1001, 1)) << "forged alarms reached the victim";
    // A refused message is not credited to its sender either.
    EXPECT_TRUE(forgerAlarms.alarms().empty());
}

// One Notify that holds a message naming another device's subscription before the sender's own: the forged message
// alone is refused, whether the Notify comes to the sender's consumer path or to the server's root.
TEST_F(OnvifAlarms, AForgedMessageIsRefusedAloneAndTheSendersOwnAreDelivered)
{
    std::unique_ptr<sim::OnvifDevice> pVictim;
    void* pvVictim = camera(pVictim);
    sim::OnvifConfig stSender;
    stSender.address = "127.0.0.6";
    sim::OnvifDevice sender(stSender);
    ASSERT_TRUE(sender.running());
    tagTAVRINDeviceInfo stInfo{};
    void* pvSender = logInTo(sender, &stInfo);
    ASSERT_NE(pvSender, nullptr);
    CCollector victimAlarms;
    CCollector senderAlarms;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvVictim, &CCollector::classic, &victimAlarms), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvSender, &CCollector::classic, &senderAlarms), TAVRIN_TRUE);

    // Kept once for both rounds; the root used in the second is derived from it.
    const std::string strConsumer = sender.subscription().consumer;
    // The number of deliveries expected so far. Each Notify holds three messages, of which two are
    // the sender's, so it goes from 2 to 4.
    std::size_t nSent = 0;
    for (const std::string& strTarget : {strConsumer, rootOf(strConsumer)}) {
        SCOPED_TRACE(strTarget);
        // The first message names the victim, the second the sender, and the third no one. The
        // last must be credited to the sender at either target, which also shows that the refusal
        // of the first does not stop the reading of the rest.
        EXPECT_EQ(
            sim::postNotify(strTarget,
                            sim::notifyEnvelope({motion(*pVictim, true), motion(sender, true),
                                                 sim::notificationMessage("", kMotion,
                                                                          sim::motionMessage(false, "2019-03-"
                                                                                                    "01T08:00:00Z"))}),
                            sim::NotifyFraming::Length, "Notify", sender.address()),
            200);
        nSent += 2;
        ASSERT_TRUE(senderAlarms.waitFor(nSent));
    }
    // Sent last, so that a forged "on" that had been taken would stand ahead of this "off".
    post(*pVictim, {motion(*pVictim, false)});
    ASSERT_TRUE(victimAlarms.waitFor(1));
    // On and off once per target, with nothing in between from the refused message.
    EXPECT_THAT(senderAlarms.types(), testing::ElementsAre(1, 1001, 1, 1001));
    EXPECT_THAT(victimAlarms.types(), testing::ElementsAre(1001)) << "a forged alarm reached the victim";
}

// A camera may push from another address than the one it was logged in by (the kernel's source address on that
// interface, a second interface, a router that rewrites addresses) and without a subscription reference: its
// consumer path tells whose it is. A stranger that names no live path is read no further than its request line.
TEST_F(OnvifAlarms, ACameraThatPushesFromAnotherAddressIsKnownByItsConsumerPath)
{
    sim::OnvifConfig stConfig;
    stConfig.address = "127.0.0.5";
    sim::OnvifDevice elsewhere(stConfig);
    ASSERT_TRUE(elsewhere.running());
    tagTAVRINDeviceInfo stInfo{};
    void* pvElsewhere = logInTo(elsewhere, &stInfo);
    ASSERT_NE(pvElsewhere, nullptr);
    std::unique_ptr<sim::OnvifDevice> pLocal;
    void* pvLocal = camera(pLocal);
    CCollector elsewhereAlarms;
    CCollector localAlarms;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvElsewhere, &CCollector::classic, &elsewhereAlarms), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvLocal, &CCollector::classic, &localAlarms), TAVRIN_TRUE);
    const std::string strConsumer = elsewhere.subscription().consumer;
    // The empty reference leaves the consumer path as the only thing that names the device.
    const std::string strNoReference =
        sim::notificationMessage("", kMotion, sim::motionMessage(true, "2019-03-01T08:00:00Z"));

    // From the other camera's address, and from 127.0.0.7, where no device is.
    for (const char* pszFrom : {pLocal->address().c_str(), "127.0.0.7"}) {
        // The first sender is itself a subscribed device. Its address would point to the wrong
        // camera, so the path has to outrank the address.
        SCOPED_TRACE(pszFrom);
        EXPECT_EQ(sim::postNotify(strConsumer, sim::notifyEnvelope({strNoReference}), sim::NotifyFraming::Length,
                                  "Notify", pszFrom),
                  200);
    }
    // One alarm from each of the two senders, and both must carry the handle of the device that
    // owns the path.
    ASSERT_TRUE(elsewhereAlarms.waitFor(2));
    for (const CAlarm& alarm : elsewhereAlarms.alarms())
        EXPECT_EQ(alarm.pvHandle, pvElsewhere);

    // A stranger at an unknown address: a path of no subscription, the root, and a request line that never ends.
    const int iPort = portOf(strConsumer);
    const LogCapture log;
    const std::string strEnvelope = sim::notifyEnvelope({strNoReference});
    // The first path has the right form, 32 digits, but belongs to no subscription, so the form
    // alone must not be enough.
    for (const std::string& strPath : {"/event/" + std::string(32, '0'), std::string("/")}) {
        CTestPeer stranger(iPort, "127.0.0.7");
        // Replaces "POST /" by a request line start with the path under test; the rest of the
        // request stays as notifyRequest() made it.
        ASSERT_TRUE(stranger.send("POST " + strPath + notifyRequest(strEnvelope).substr(6)));
        EXPECT_EQ(stranger.receive(2s), "") << strPath;
    }
    CTestPeer endless(iPort, "127.0.0.7");
    // Over 9000 bytes without a line end. The server must give up on the line and close the
    // connection and not go on reading, and the test allows it two seconds for that.
    ASSERT_TRUE(endless.send("POST /" + std::string(9000, 'a')));
    EXPECT_TRUE(eventually([&] { return endless.closedByListener(); }, 2s));
    const std::vector<std::string> vecLines = log.all();
    // At least one of these refusals has to be logged. How many is left open, because the lines
    // are limited in rate.
    EXPECT_TRUE(std::any_of(vecLines.begin(), vecLines.end(), [](const std::string& strLine) {
        return strLine.find("refused a peer that it does not serve") != std::string::npos;
    }));

    // Once the subscription is cancelled its path admits nobody: the connection is closed unanswered, after the
    // request was sent (0) or while it still was (-1).
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvElsewhere, nullptr, nullptr), TAVRIN_TRUE);
    EXPECT_LE(sim::postNotify(strConsumer, sim::notifyEnvelope({strNoReference}), sim::NotifyFraming::Length, "Notify",
                              "127.0.0.7"),
              0);
    // The other camera still works after the cancel, and the single 1001 shows that none of the
    // "on" messages sent from its address were credited to it.
    post(*pLocal, {motion(*pLocal, false)});
    ASSERT_TRUE(localAlarms.waitFor(1));
    EXPECT_THAT(localAlarms.types(), testing::ElementsAre(1001)) << "another device's push reached this one";
    // The count is still the two from before the cancel.
    EXPECT_EQ(elsewhereAlarms.alarms().size(), 2u);
}

// A device pushes from the address it serves on, which need not be 127.0.0.1, and may be an IPv6 one: the event
// server hears both families and gives each device a consumer address of its own family.
TEST_F(OnvifAlarms, DevicesOnAnotherLoopbackAddressAndOnIpv6DeliverTheirAlarms)
{
    // Each round has a device, a login and a subscription of its own, the first over IPv4 and the
    // second over IPv6, against the same running event server.
    for (const char* pszAddress : {"127.0.0.5", "::1"}) {
        SCOPED_TRACE(pszAddress);
        sim::OnvifConfig stConfig;
        stConfig.address = pszAddress;
        sim::OnvifDevice device(stConfig);
        ASSERT_TRUE(device.running());
        tagTAVRINDeviceInfo stInfo{};
        void* pvHandle = logInTo(device, &stInfo);
        ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
        CCollector alarms;
        ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &alarms), TAVRIN_TRUE);
        // The library's own address on the way to the device.
        EXPECT_THAT(device.subscription().consumer,
                    testing::StartsWith(std::string(pszAddress) == "::1" ? "http://[::1]:" : "http://127.0.0.1:"));
        // The simulator builds and posts this Notify itself and returns the HTTP status, so the
        // address it pushes from is the device's own choice.
        EXPECT_EQ(device.signalMotion(true), 200);
        ASSERT_TRUE(alarms.waitFor(1));
        EXPECT_THAT(alarms.types(), testing::ElementsAre(1));
        EXPECT_EQ(alarms.alarms()[0].pvHandle, pvHandle);
        // Logged out before the simulated device goes out of scope at the end of the round.
        EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
    }
}

// The event server waits for no device: an alarm that names a source token that a device's channel table does not
// hold yet (as after TAVRIN_LoginV2) has the table read on another thread, so that a camera whose media service
// trickles delays no other camera's alarm.
TEST_F(OnvifAlarms, ACameraWhoseMediaServiceTricklesDelaysNoOtherCamerasAlarm)
{
    sim::OnvifConfig stSlow;
    stSlow.address = "127.0.0.8";
    sim::OnvifDevice slow(stSlow);
    sim::OnvifDevice healthy(test_support::atOwnAddress());
    ASSERT_TRUE(slow.running() && healthy.running());
    // Fills the fixed-size fields with snprintf, which cuts an overlong text and always ends it
    // with a zero. The handle goes back unchecked; the callers assert on it.
    const auto logInV2 = [](const sim::OnvifDevice& device) {
        tagTAVRINLoginInfo stLogin{};
        stLogin.dwLoginMode = TAVRIN_LOGIN_DIRECT;
        std::snprintf(stLogin.szDevIP, sizeof(stLogin.szDevIP), "%s", device.address().c_str());
        std::snprintf(stLogin.szUserName, sizeof(stLogin.szUserName), "%s", device.config().user.c_str());
        std::snprintf(stLogin.szPassword, sizeof(stLogin.szPassword), "%s", device.config().password.c_str());
        stLogin.dwDevPort = device.port();
        return TAVRIN_LoginV2(&stLogin);
    };
    void* pvSlow = logInV2(slow);
    void* pvHealthy = logInV2(healthy);
    ASSERT_NE(pvSlow, nullptr) << TAVRIN_GetLastError();
    ASSERT_NE(pvHealthy, nullptr) << TAVRIN_GetLastError();
    CCollector slowAlarms;
    CCollector healthyAlarms;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvSlow, &CCollector::classic, &slowAlarms), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHealthy, &CCollector::classic, &healthyAlarms), TAVRIN_TRUE);
    // The report thread's pause between alarms would count in the time measured below, so it is
    // made short.
    ns_OstrelDEV::CAlarmReportThread::current()->setInterval(1ms);

    // From now on every reply of the slow camera comes a byte at a time; its alarm names its source by a token.
    slow.http().setFault(sim::Fault::Trickle);
    // Forgets the requests made so far. A GetVideoSources seen later can then be taken as a sign
    // that the alarm is being worked on.
    slow.clearRequests();
    const std::string strSource = slow.config().model.videoSources.at(0);
    // notify() waits for the server's answer, so it runs on a thread of its own while the test
    // goes on with the healthy camera.
    auto slowPost = std::async(std::launch::async, [&] {
        return slow.notify({sim::notificationMessage(slow.subscription().reference, kMotion,
                                                     sim::motionMessage(true, "2019-03-01T08:00:00Z", strSource))});
    });
    // The slow camera's alarm has been read: it has been delivered, or its channels are being asked for.
    ASSERT_TRUE(eventually([&] {
        // Either sign will do. If the library could resolve the token without asking, the alarm is
        // simply delivered; otherwise the request for the sources is under way.
        const std::vector<std::string> vecOperations = slow.operations();
        return !slowAlarms.alarms().empty() ||
               std::find(vecOperations.begin(), vecOperations.end(), "GetVideoSources") != vecOperations.end();
    }));
    // The clock starts once the slow camera keeps the library busy. Started earlier, the
    // measurement might end before there was anything to wait for.
    const auto before = std::chrono::steady_clock::now();
    auto healthyPost = std::async(std::launch::async, [&] {
        return healthy.notify({sim::notificationMessage(
            healthy.subscription().reference, kMotion,
            sim::motionMessage(true, "2019-03-01T08:00:00Z", healthy.config().model.videoSources.at(0)))});
    });
    ASSERT_TRUE(healthyAlarms.waitFor(1));
    // Taken directly after the wait, before the futures are collected, since those may take
    // longer.
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    std::printf("the healthy camera's alarm came after %lld ms\n", static_cast<long long>(waited.count()));
    EXPECT_LT(waited, 100ms) << "the healthy camera's alarm waited for the slow camera";
    EXPECT_EQ(healthyPost.get(), 200);
    EXPECT_EQ(slowPost.get(), 200);
    // The teardown still has to talk to this device, which would drag on with replies a byte at a
    // time.
    slow.http().setFault(sim::Fault::None);
}

// Slow peers must neither hold up a proper notification nor keep their connections for good. The
// first part measures the delay of one alarm under siege, the second goes on feeding the slow
// peers until the server has closed them all.
TEST_F(OnvifAlarms, ANotificationIsTakenAtOnceWhileSlowPeersBesiegeTheServer)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    const int iPort = portOf(pDevice->subscription().consumer);

    // 64 connections from the device's own address, each sending a request a byte a second.
    const std::string strSlow = notifyRequest(sim::notifyEnvelope({motion(*pDevice, true)}));
    std::vector<std::unique_ptr<CTestPeer>> vecSiege;
    for (int i = 0; i < 64; ++i) {
        // They come from a subscribed address, so the server cannot turn them away as strangers
        // and has to cope with their pace.
        vecSiege.push_back(std::make_unique<CTestPeer>(iPort, pDevice->address().c_str()));
        ASSERT_TRUE(vecSiege.back()->send(strSlow.substr(0, 1)));
    }
    const auto start = std::chrono::steady_clock::now();
    // How many bytes each connection has sent so far. The first went out when it was opened.
    std::size_t nSent = 1;
    // Sends what is due by the clock, however often it is called: after 3.4 seconds nDue is 4, so
    // the bytes at 1, 2 and 3 have gone out, and a late call catches up. The results of send() are
    // ignored, because the server may already have closed some of the connections.
    const auto trickle = [&] {
        const auto nDue = static_cast<std::size_t>(
            1 + std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
        for (; nSent < nDue; ++nSent)
            for (const auto& pPeer : vecSiege)
                pPeer->send(strSlow.substr(nSent, 1));
    };
    // Lets the server take in the 64 connections before the proper notification arrives.
    std::this_thread::sleep_for(200ms);

    const auto before = std::chrono::steady_clock::now();
    // On its own thread, so that the slow peers are fed while the post waits for its answer.
    std::thread poster([&] { post(*pDevice, {motion(*pDevice, false)}); });
    const bool bArrived = eventually([&] {
        trickle();
        return !collector.alarms().empty();
    });
    // Taken before the join, so that the end of the posting thread does not add to it.
    const auto delay = std::chrono::steady_clock::now() - before;
    // Joined before the assertion, which returns from the test on failure; destroying a thread
    // that can still be joined ends the process.
    poster.join();
    ASSERT_TRUE(bArrived);
    EXPECT_LT(delay, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(delay).count() << " ms";
    // The requests under siege carry an "on" message, so a 1 here would mean that an incomplete
    // request had been taken.
    EXPECT_THAT(collector.types(), testing::ElementsAre(1001));
    // Trickling on, none holds its connection for more than a few seconds.
    EXPECT_TRUE(eventually(
        [&] {
            trickle();
            return allClosedByListener(vecSiege);
        },
        8s));
    // Counted from the opening of the connections, and reached although bytes were still arriving:
    // the limit is on the whole request, not on the silence between two bytes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
}

TEST_F(OnvifAlarms, CleanupIsPromptWithASilentPeerAndQueuedAlarms)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    for (int i = 0; i < 4; ++i)
        post(*pDevice, {motion(*pDevice, true), motion(*pDevice, false)});
    // Connects and sends nothing, so the server has a connection on which it could wait when the
    // cleanup begins.
    CTestPeer silent(portOf(pDevice->subscription().consumer), pDevice->address().c_str());
    ASSERT_TRUE(silent.connected());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // Open between 0 and 8, depending on how far the report thread got. The test asks that the
    // number stays as it is once the cleanup has returned.
    const std::size_t nDelivered = collector.alarms().size();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(collector.alarms().size(), nDelivered) << "no callback runs after Cleanup";

    ASSERT_EQ(TAVRIN_Init(), 1);
    // The old handle died with the cleanup, and the pointer gets a new device. An alarm that
    // arrives in this second round shows that server, queue and report thread start again.
    pvHandle = camera(pDevice);
    CCollector again;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &again), TAVRIN_TRUE);
    post(*pDevice, {motion(*pDevice, true)});
    ASSERT_TRUE(again.waitFor(1));
}

// The callback runs on the library's report thread, so a cleanup that waited for this thread to
// end would wait for itself.
TEST_F(OnvifAlarms, CleanupFromInsideAnAlarmCallbackReturns)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    static std::atomic<int> s_iCleanups{0};
    const TAVRINAlarmCallBack pfnCleanup = [](void*, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void*) {
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        // Counted after the cleanup has returned, so the wait below is satisfied by a return, not
        // by a mere call.
        ++s_iCleanups;
    };
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, pfnCleanup, nullptr), TAVRIN_TRUE);
    post(*pDevice, {motion(*pDevice, true), motion(*pDevice, false)});
    ASSERT_TRUE(eventually([] { return s_iCleanups == 1; }));

    // The library is down at this point, by way of the callback, and has to start again for the
    // second round and for TearDown.
    ASSERT_EQ(TAVRIN_Init(), 1);
    pvHandle = camera(pDevice);
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    post(*pDevice, {motion(*pDevice, true)});
    ASSERT_TRUE(collector.waitFor(1));
    EXPECT_EQ(s_iCleanups, 1) << "the second alarm of the first round was dropped with its queue";
}

// The alarms of the device under test: the third one is held inside its callback until a logout has been called,
// and then for 200 ms more.
struct CHeldAlarms {
    CCollector collector;
    // Counts calls as they begin, while the collector gets an alarm as its call ends. During the
    // third call the two differ by one.
    std::atomic<int> iCalls{0};
    // True while the third call is held. The test waits for it before the logout and expects it to
    // be false afterwards.
    std::atomic<bool> bInside{false};
    std::atomic<bool> bLogoutCalled{false};

    static void callback(void* lpUserID, int32_t dwChannel, tagTAVRINAlarmInfo stInfo, void* pBuf, int32_t dwBufLen,
                         void* pUser)
    {
        auto* self = static_cast<CHeldAlarms*>(pUser);
        if (++self->iCalls == 3) {
            self->bInside = true;
            // Goes on when the test announces its logout. If that never comes, eventually() gives
            // up and the report thread is not held for good.
            eventually([&] { return self->bLogoutCalled.load(); });
            // Time in which a logout that did not wait for the callback would return, with bInside
            // still true for the test to see.
            std::this_thread::sleep_for(200ms);
            self->bInside = false;
        }
        CCollector::classic(lpUserID, dwChannel, stInfo, pBuf, dwBufLen, &self->collector);
    }
};

// Covers three duties of a logout at once: it drops what the device still has queued, it returns
// after the device's running callback has ended, and it leaves the other device's alarms in the
// queue.
TEST_F(OnvifAlarms, LogoutDropsTheDevicesQueuedAlarmsAndWaitsForItsCallbackUnderWay)
{
    std::unique_ptr<sim::OnvifDevice> pLeaving, pStaying;
    void* pvLeaving = camera(pLeaving);
    void* pvStaying = camera(pStaying);
    CHeldAlarms leaving;
    CCollector staying;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvLeaving, &CHeldAlarms::callback, &leaving), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvStaying, &CCollector::classic, &staying), TAVRIN_TRUE);
    // Forty alarms: two seconds' worth at the report pace.
    for (int i = 0; i < 10; ++i) {
        post(*pLeaving, {motion(*pLeaving, true), motion(*pLeaving, false)});
        post(*pStaying, {motion(*pStaying, true), motion(*pStaying, false)});
    }
    ASSERT_TRUE(eventually([&] { return leaving.bInside.load(); }));

    // Set just before the logout, because the logout itself blocks until the held callback has
    // returned and could not release it.
    leaving.bLogoutCalled = true;
    EXPECT_EQ(TAVRIN_Logout(pvLeaving), TAVRIN_TRUE);
    EXPECT_FALSE(leaving.bInside) << "the logout returned while a callback with its handle was running";
    const int iCalls = leaving.iCalls;
    // The device had posted twenty alarms. The third call was the one held, and the seventeen
    // behind it must be gone.
    EXPECT_EQ(iCalls, 3);

    // The other device's alarms all come, and none of the logged-out device's after them.
    ASSERT_TRUE(staying.waitFor(20));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(leaving.iCalls, iCalls);
    // Exactly twenty: none of the staying device's alarms were dropped, and none came twice.
    EXPECT_EQ(staying.alarms().size(), 20u);
    for (const CAlarm& alarm : staying.alarms())
        EXPECT_EQ(alarm.pvHandle, pvStaying);
    // The alarms delivered before the logout, and the held one, all carried the right handle.
    for (const CAlarm& alarm : leaving.collector.alarms())
        EXPECT_EQ(alarm.pvHandle, pvLeaving);
}

TEST_F(OnvifAlarms, ALogoutFromInsideTheDevicesAlarmCallbackEndsItsAlarms)
{
    std::unique_ptr<sim::OnvifDevice> pLeaving, pStaying;
    void* pvLeaving = camera(pLeaving);
    void* pvStaying = camera(pStaying);
    static std::atomic<int> s_iCalls{0};
    static std::atomic<int> s_iLogouts{0};
    // Function statics outlive the test, so they are reset here in case it runs more than once in
    // a process.
    s_iCalls = 0;
    s_iLogouts = 0;
    const TAVRINAlarmCallBack pfnLogout = [](void* lpUserID, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void*) {
        ++s_iCalls;
        // This logout runs on the report thread inside the very callback that a logout normally
        // waits for, so it must notice this and not wait.
        EXPECT_EQ(TAVRIN_Logout(lpUserID), TAVRIN_TRUE);
        ++s_iLogouts;
    };
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvLeaving, pfnLogout, nullptr), TAVRIN_TRUE);
    CCollector staying;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvStaying, &CCollector::classic, &staying), TAVRIN_TRUE);
    // One Notify: the first alarm's logout ends the subscription that a second one would be posted to.
    std::vector<std::string> vecMessages;
    for (int i = 0; i < 5; ++i) {
        vecMessages.push_back(motion(*pLeaving, true));
        vecMessages.push_back(motion(*pLeaving, false));
    }
    // All ten alarms are taken in before the first callback can end the subscription, so nine are
    // left for the logout to drop.
    post(*pLeaving, vecMessages);
    ASSERT_TRUE(eventually([] { return s_iLogouts == 1; })) << "the logout from inside its callback returned";

    // The queue goes on for the other device, and the rest of the first one's alarms are gone.
    post(*pStaying, {motion(*pStaying, true)});
    ASSERT_TRUE(staying.waitFor(1));
    std::this_thread::sleep_for(200ms);
    // Looked at after an alarm of the other device has come through the same queue and some time
    // has passed. By then a leftover would have been delivered.
    EXPECT_EQ(s_iCalls, 1);
}

} // namespace

namespace {

/** Collects exceptions; its address is the user data. */
class CExceptions {
public:
    // Called on a thread of the library with the collector as user data. An offline report brings
    // no further handle, hence the check for null. Handle and type are stored as a pair, in order
    // of arrival.
    static void callback(void* lpUserID, int32_t dwType, void* pHandle, void* pUser)
    {
        EXPECT_EQ(pHandle, nullptr);
        auto* self = static_cast<CExceptions*>(pUser);
        std::lock_guard<std::mutex> guard(self->m_oMutex);
        self->m_vecSeen.emplace_back(lpUserID, dwType);
    }
    // A copy made under the lock, as in CCollector::alarms().
    std::vector<std::pair<void*, int>> seen()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecSeen;
    }

private:
    std::mutex m_oMutex;
    std::vector<std::pair<void*, int>> m_vecSeen;
};

std::size_t countOf(const sim::OnvifDevice& device, const std::string& strOperation)
{
    std::size_t n = 0;
    // The comparison adds 1 or 0. The device's list starts anew at clearRequests(), so the count
    // covers what came since then.
    for (const std::string& strSeen : device.operations())
        n += strSeen == strOperation;
    return n;
}

// Runs the probing at a tick of 20 ms in place of a second, so that many rounds fit into a test.
// The tick is one setting for the whole process; it goes back to 1000 ms after the library has
// been shut down.
class KeepAlive : public OnvifAlarms {
protected:
    void SetUp() override
    {
        OnvifAlarms::SetUp();
        ns_OstrelDEV::CKeepAlivePool::setTick(20ms);
    }
    void TearDown() override
    {
        OnvifAlarms::TearDown();
        ns_OstrelDEV::CKeepAlivePool::setTick(1000ms);
    }
};

TEST_F(KeepAlive, ADeviceOfferedTwiceIsProbedByOneThread)
{
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice); // the login hands it to the pool
    const LogCapture log(2);
    // The login has already put the device into the pool, so this second offer must be turned
    // down, which the log line shows.
    ns_OstrelDEV::CKeepAlivePool::addKeepAliveDevice(pvHandle);
    EXPECT_TRUE(log.has("the device is exist"));
    ns_OstrelDEV::CKeepAlivePool::deleteKeepAliveDevice(pvHandle);
    // The first delete removed the device and this one finds nothing. Had the second offer added
    // another entry, the line checked below would be missing.
    ns_OstrelDEV::CKeepAlivePool::deleteKeepAliveDevice(pvHandle);
    char szGone[96];
    std::snprintf(szGone, sizeof(szGone), "The keep device is not exit, userID : %p", pvHandle);
    EXPECT_TRUE(log.has(szGone)) << "one delete takes the device from the pool";
    // A device that is no longer in the pool can still be logged out.
    EXPECT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
}

TEST_F(KeepAlive, ASilentDeviceIsReportedOfflineEachRoundUntilItAnswers)
{
    // The second value is the number of failed probes in a row after which a device counts as
    // offline, here two.
    ASSERT_EQ(TAVRIN_SetConnectTime(1, 2), TAVRIN_TRUE);
    CExceptions exceptions;
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CExceptions::callback, &exceptions), TAVRIN_TRUE);
    std::unique_ptr<sim::OnvifDevice> pDevice;
    void* pvHandle = camera(pDevice);
    CCollector collector;
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvHandle, &CCollector::classic, &collector), TAVRIN_TRUE);
    // Forgets the login and the subscription, so that the counts below come from the probing
    // rounds alone.
    pDevice->clearRequests();

    // While it answers, every round probes it and renews its subscription.
    ASSERT_TRUE(eventually([&] { return countOf(*pDevice, "Renew") >= 2; }));
    EXPECT_GE(countOf(*pDevice, "GetDeviceInformation"), 2u);
    EXPECT_TRUE(exceptions.seen().empty());

    // The device does answer, but with a fault, which the library counts as a failed probe.
    pDevice->setReply("GetDeviceInformation", sim::fault("env:Receiver", {"ter:Action"}, "Busy"));
    pDevice->clearRequests();
    ASSERT_TRUE(eventually([&] { return exceptions.seen().size() >= 2; }));
    // The first failed probe only counts; the second and every one after report.
    EXPECT_GE(countOf(*pDevice, "GetDeviceInformation"), 3u);
    for (const auto& seen : exceptions.seen()) {
        EXPECT_EQ(seen.first, pvHandle);
        EXPECT_EQ(seen.second, TAVRIN_EXCEPTION_DEVICE_OFFLINE);
    }
    EXPECT_EQ(countOf(*pDevice, "Renew"), 0u) << "a silent device is not renewed";

    pDevice->clearReply("GetDeviceInformation");
    pDevice->clearRequests();
    ASSERT_TRUE(eventually([&] { return countOf(*pDevice, "Renew") >= 1; }));
    // Read after the first renewal, which proves that a probe has succeeded. Before that, a report
    // of the last failed round might still be on its way and would spoil the comparison.
    const std::size_t nReported = exceptions.seen().size();
    ASSERT_TRUE(eventually([&] { return countOf(*pDevice, "Renew") >= 2; }));
    EXPECT_EQ(exceptions.seen().size(), nReported) << "no report once it answers again";

    // Offline again, then logged out: nothing more is sent to it.
    pDevice->setReply("GetDeviceInformation", sim::fault("env:Receiver", {"ter:Action"}, "Busy"));
    ASSERT_TRUE(eventually([&] { return exceptions.seen().size() > nReported; }));
    // The device has been reported offline again by now, so the logout must skip the cancel that
    // an online device would be sent.
    pDevice->clearRequests();
    ASSERT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
    EXPECT_EQ(countOf(*pDevice, "Unsubscribe"), 0u);
}

TEST_F(KeepAlive, AnOfflineReportOfADeviceThatLogsOutIsDroppedWithIt)
{
    // With one permitted failure the first failed probe already produces a report.
    ASSERT_EQ(TAVRIN_SetConnectTime(1, 1), TAVRIN_TRUE);
    CExceptions exceptions;
    // A report thread without a callback: the exceptions wait in its queue.
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CExceptions::callback, &exceptions), TAVRIN_TRUE);
    // Takes the callback away while the thread and its queue stay, so reports pile up where the
    // test can count them.
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(nullptr, nullptr), TAVRIN_TRUE);
    std::unique_ptr<sim::OnvifDevice> pLeaving, pStaying;
    void* pvLeaving = camera(pLeaving);
    void* pvStaying = camera(pStaying);
    const auto pending = [] { return ns_OstrelDEV::CExceptionReportThread::current()->queue().pending(); };

    pLeaving->setReply("GetDeviceInformation", sim::fault("env:Receiver", {"ter:Action"}, "Busy"));
    // Makes sure that a report of the leaving device is in the queue before it logs out; otherwise
    // there would be nothing to drop.
    ASSERT_TRUE(eventually([&] { return pending() >= 1; }));
    pStaying->setReply("GetDeviceInformation", sim::fault("env:Receiver", {"ter:Action"}, "Busy"));
    ASSERT_EQ(TAVRIN_Logout(pvLeaving), TAVRIN_TRUE);

    // With a callback again, the queue is worked off. The first report to arrive, and those after
    // it, must be the staying device's.
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CExceptions::callback, &exceptions), TAVRIN_TRUE);
    ASSERT_TRUE(eventually([&] { return !exceptions.seen().empty(); }));
    for (const auto& seen : exceptions.seen()) {
        EXPECT_EQ(seen.first, pvStaying);
        EXPECT_EQ(seen.second, TAVRIN_EXCEPTION_DEVICE_OFFLINE);
    }
    // The collector is a local and its address is registered as user data, so the callback is
    // taken out before it is destroyed.
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(nullptr, nullptr), TAVRIN_TRUE);
}

} // namespace

namespace {

// Builds the device's answer to the request for a pull point. An empty address leaves the
// reference element in place without an Address, an answer that is well formed but gives the
// library nowhere to pull from.
std::string pullPointReply(const std::string& strAddress)
{
    std::string strReference;
    if (!strAddress.empty())
        strReference = "<wsa5:Address>" + strAddress + "</wsa5:Address>";
    return sim::envelope(
        "<tev:CreatePullPointSubscriptionResponse xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" "
        "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" "
        "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\"><tev:SubscriptionReference>" +
        strReference +
        "</tev:SubscriptionReference><wsnt:CurrentTime>2019-03-01T08:00:00Z</wsnt:CurrentTime>"
        "<wsnt:TerminationTime>2019-03-01T08:01:00Z</wsnt:TerminationTime>"
        "</tev:CreatePullPointSubscriptionResponse>");
}

// Puts ready notification messages between the two times of the answer. An empty list gives a
// valid answer without alarms.
std::string pullReply(const std::vector<std::string>& vecMessages)
{
    std::string strBody = "<tev:PullMessagesResponse xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" "
                          "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" "
                          "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\">"
                          "<tev:CurrentTime>2019-03-01T08:00:00Z</tev:CurrentTime>"
                          "<tev:TerminationTime>2019-03-01T08:01:00Z</tev:TerminationTime>";
    for (const std::string& strMessage : vecMessages)
        strBody += strMessage;
    return sim::envelope(strBody + "</tev:PullMessagesResponse>");
}

TEST_F(OnvifAlarms, PullAlarmTakesAsManyAsAskedWithTheirChannels)
{
    auto pDevice = std::make_unique<sim::OnvifDevice>(sim::OnvifConfig(sim::DeviceKind::Recorder));
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = logInTo(*pDevice, &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    // Leads the pulls back to the same simulated device, where the prepared PullMessages reply
    // awaits them.
    const std::string strPullPoint = "http://127.0.0.1:" + std::to_string(pDevice->port()) + "/onvif/event_service";
    sim::SoapReply stCreate;
    stCreate.body = pullPointReply(strPullPoint);
    pDevice->setReply("CreatePullPointSubscription", stCreate);
    std::vector<std::string> vecMessages;
    for (const char* pszSource : {"001", "002", "003", "004", "005"}) {
        // The second message gets a topic that the library does not know, to show that it takes up
        // no place in the result.
        const bool bSecond = std::string(pszSource) == "002";
        vecMessages.push_back(sim::notificationMessage("", bSecond ? "tns1:No/Such/Topic" : kMotion,
                                                       sim::motionMessage(true, "2019-03-01T08:00:00Z", pszSource)));
    }
    sim::SoapReply stPull;
    stPull.body = pullReply(vecMessages);
    pDevice->setReply("PullMessages", stPull);

    tagTAVRINPullAlarmInfo astList[3] = {};
    // Goes in as the room in the list and comes out as the number of alarms stored, so it is set
    // anew before each call.
    std::int32_t dwCount = 3;
    ASSERT_EQ(TAVRIN_PullAlarm(pvHandle, 1, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(dwCount, 3);
    // Of the five messages the unknown second is skipped, and the list is full after 001, 003 and
    // 004. The reply held more than was asked for, and the fifth must not be written past the end
    // of the array.
    EXPECT_EQ(astList[0].dwChannelID, 1);
    EXPECT_EQ(astList[1].dwChannelID, 3);
    EXPECT_EQ(astList[2].dwChannelID, 4);
    for (const tagTAVRINPullAlarmInfo& stAlarm : astList)
        EXPECT_EQ(stAlarm.dwAlarmType, 1);
    const std::vector<sim::SoapRequest> vecRequests = pDevice->requests();
    ASSERT_FALSE(vecRequests.empty());
    // The wait of 1 second given to the call, written as a duration.
    EXPECT_EQ(vecRequests.back().field("Timeout"), "PT0H0M1S");
    EXPECT_EQ(vecRequests.back().field("MessageLimit"), "3");

    // No alarms within the time is a success with a count of 0, not an error.
    stPull.body = pullReply({});
    pDevice->setReply("PullMessages", stPull);
    dwCount = 3;
    ASSERT_EQ(TAVRIN_PullAlarm(pvHandle, 0, &dwCount, astList), TAVRIN_TRUE);
    EXPECT_EQ(dwCount, 0);

    // The session kept its pull point for the second call; a new session makes its own.
    const std::vector<std::string> vecOperations = pDevice->operations();
    // Two pulls and one creation: the pull point belongs to the login session.
    EXPECT_EQ(std::count(vecOperations.begin(), vecOperations.end(), "CreatePullPointSubscription"), 1);
    ASSERT_EQ(TAVRIN_Logout(pvHandle), TAVRIN_TRUE);
    pvHandle = logInTo(*pDevice, &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    // The new session has to ask for a pull point again, so this answer without an address takes
    // effect.
    stCreate.body = pullPointReply("");
    stCreate.label = "PullPointWithoutAddress";
    pDevice->setReply("CreatePullPointSubscription", stCreate);
    dwCount = 3;
    EXPECT_EQ(TAVRIN_PullAlarm(pvHandle, 1, &dwCount, astList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    // Room for no alarm at all is refused as an invalid parameter, which is a different error from
    // the failed pull above.
    dwCount = 0;
    EXPECT_EQ(TAVRIN_PullAlarm(pvHandle, 1, &dwCount, astList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

// A device may name a pull point without a host; the pull then fails, and reaches no standard stream in its place.
TEST_F(OnvifAlarms, APullPointWithoutAHostIsNeverPulledThroughTheStandardStreams)
{
    auto pDevice = std::make_unique<sim::OnvifDevice>(sim::OnvifConfig(sim::DeviceKind::Recorder));
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = logInTo(*pDevice, &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    // Two ways to leave the host out: no authority at all, and a port without a host in front of
    // it.
    for (const char* pszPullPoint : {"http:///onvif/event_service", "http://:80/onvif/event_service"}) {
        sim::SoapReply stCreate;
        stCreate.body = pullPointReply(pszPullPoint);
        pDevice->setReply("CreatePullPointSubscription", stCreate);
        tagTAVRINPullAlarmInfo astList[3] = {};
        std::int32_t dwCount = 3;
        // Put in place directly before the call, so that what they record comes from the pull.
        support::StandardStreams oStreams;
        const std::int32_t dwResult = TAVRIN_PullAlarm(pvHandle, 1, &dwCount, astList);
        // The streams go back before the checks, because a failed EXPECT prints to standard output
        // and its message would otherwise be caught here. The result is kept in a variable for the
        // same reason.
        oStreams.restore();
        EXPECT_EQ(dwResult, TAVRIN_FALSE) << pszPullPoint;
        // Both directions are checked: the request must not have been written to the output, nor a
        // reply awaited from the input.
        EXPECT_EQ(oStreams.output().size(), 0u) << pszPullPoint << ": " << oStreams.output().substr(0, 200);
        EXPECT_FALSE(oStreams.inputRead()) << pszPullPoint;
    }
}

} // namespace
