// The push listener: whole messages from many peers at once, whatever the peers do.

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "events/http_frame.h"
#include "events/listener.h"
#include "events/push_servers.h"
#include "peer.h"
#include "tavrin/errors.h"

using namespace std::chrono_literals;
using ns_OstrelDEV::CListener;
using ns_OstrelDEV::CListenerParam;
using ns_OstrelDEV::CPeer;

namespace {

/**
 * Starts a push server, with the framing and bounds of `param`, on a free port of a band in which no other test
 * listens (below the ephemeral range, so that the port can be bound again at once after a stop); null when the band
 * is full. Not on the server's own range: a simulator elsewhere on the machine may still push there, to a subscriber
 * that once had the port.
 */
std::unique_ptr<CListener> startServer(CListenerParam param, const CListener::Handler& fnHandler)
{
    const int iFirst = 28000 + static_cast<int>(getpid() % 1000) * 2;
    for (int iPort = iFirst; iPort < 30000; ++iPort) {
        param.iPort = iPort;
        auto pListener = std::make_unique<CListener>(param, fnHandler);
        if (pListener->start() == 0)
            return pListener;
    }
    return nullptr;
}

/** The alarm-listen server on a port of the test's band. */
std::unique_ptr<CListener> listenInOwnBand(const CListener::Handler& fnHandler)
{
    return startServer(ns_OstrelDEV::alarmListenParam("127.0.0.1", 0), fnHandler);
}

/** Every message that a server's handler got. */
struct CReceived {
    std::mutex oMutex;
    std::vector<std::string> vecMessages;

    CListener::Handler handler()
    {
        return [this](const CPeer&, const std::string& strMessage) {
            std::lock_guard<std::mutex> lock(oMutex);
            vecMessages.push_back(strMessage);
        };
    }
    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> lock(oMutex);
        return vecMessages;
    }
};

const std::string kBody = "{\"AlarmInfo\":{\"AlarmType\":\"MotionAlarmOn\"}}";
const std::string kHeader = "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Length: " +
                            std::to_string(kBody.size()) + "\r\n\r\n";
const std::string kPush = kHeader + kBody;

class ListenerTest : public testing::Test {
protected:
    /** Starts a listener on the first free port of the event server's range. */
    CListener& listen(CListenerParam param)
    {
        param.strName = "TestServerThread";
        if (param.iPort == 0 && param.iFirstPort == 0) {
            param.iFirstPort = 52000;
            param.iLastPort = 52999;
        }
        m_pListener = std::make_unique<CListener>(param, [this](const CPeer& peer, const std::string& strMessage) {
            std::lock_guard<std::mutex> lock(m_oMutex);
            m_vecMessages.push_back(strMessage);
            m_vecPeers.push_back(peer);
        });
        EXPECT_EQ(m_pListener->start(), 0);
        return *m_pListener;
    }
    static CListenerParam http()
    {
        CListenerParam param;
        param.fnFramer = &ns_OstrelDEV::frameHttpMessage;
        return param;
    }
    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> lock(m_oMutex);
        return m_vecMessages;
    }
    bool arrived(std::size_t nCount)
    {
        return eventually([&] { return messages().size() >= nCount; });
    }

    std::mutex m_oMutex;
    std::vector<std::string> m_vecMessages;
    std::vector<CPeer> m_vecPeers;
    std::unique_ptr<CListener> m_pListener;
};

TEST_F(ListenerTest, HeaderAndBodyApartAndByteByByteGiveOneWholeMessageEach)
{
    CListener& listener = listen(http());
    CTestPeer apart(listener.port());
    ASSERT_TRUE(apart.send(kHeader));
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(apart.send(kBody));
    ASSERT_TRUE(arrived(1));

    CTestPeer trickling(listener.port());
    ASSERT_TRUE(trickling.trickle(kPush));
    ASSERT_TRUE(arrived(2));
    EXPECT_THAT(messages(), testing::ElementsAre(kPush, kPush));
    EXPECT_EQ(m_vecPeers[0].strAddress, "127.0.0.1");
}

TEST_F(ListenerTest, ASilentPeerDelaysNobody)
{
    CListener& listener = listen(http());
    CTestPeer silent(listener.port());
    CTestPeer halfway(listener.port());
    ASSERT_TRUE(halfway.send(kHeader.substr(0, 20)));
    const auto before = std::chrono::steady_clock::now();
    CTestPeer good(listener.port());
    ASSERT_TRUE(good.send(kPush));
    ASSERT_TRUE(arrived(1));
    // Far below the idle time-out of 5 s that would otherwise have to pass first.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_THAT(messages(), testing::ElementsAre(kPush));
}

TEST_F(ListenerTest, JunkIsDroppedAndTheNextGoodMessageArrives)
{
    CListener& listener = listen(http());
    CTestPeer junk(listener.port());
    ASSERT_TRUE(junk.send("\x16\x03\x01 not a request at all\r\n\r\n"));
    // The listener hangs up on junk; the peer then sees the end of its connection.
    EXPECT_EQ(junk.receive(5s), "");
    CTestPeer badLength(listener.port());
    ASSERT_TRUE(badLength.send("POST / HTTP/1.1\r\nContent-Length: many\r\n\r\n"));
    CTestPeer good(listener.port());
    ASSERT_TRUE(good.send(kPush + kPush));
    ASSERT_TRUE(arrived(2));
    EXPECT_THAT(messages(), testing::ElementsAre(kPush, kPush));
}

TEST_F(ListenerTest, JsonMessagesEndWithTheirObjectAndWhatIsLeftAtTheCloseIsOneToo)
{
    CListenerParam param;
    param.fnFramer = &ns_OstrelDEV::frameJsonObject;
    param.bDeliverRest = true;
    CListener& listener = listen(param);
    {
        CTestPeer peer(listener.port());
        ASSERT_TRUE(peer.send(kHeader));
        ASSERT_TRUE(peer.trickle("{\"a\":\"}{\",\"b\":{\"c\":1}}"));
        ASSERT_TRUE(arrived(1));
        ASSERT_TRUE(peer.send("\r\n{\"unfinished\":"));
    }
    ASSERT_TRUE(arrived(2));
    EXPECT_THAT(messages(), testing::ElementsAre(kHeader + "{\"a\":\"}{\",\"b\":{\"c\":1}}", "\r\n{\"unfinished\":"));
}

TEST_F(ListenerTest, WithoutAFramerAMessageEndsWhenThePeerClosesOrFallsSilent)
{
    CListenerParam param;
    param.bDeliverRest = true;
    param.oIdleTimeout = 100ms;
    CListener& listener = listen(param);
    {
        CTestPeer closing(listener.port());
        ASSERT_TRUE(closing.send(std::string(100, 'x')));
    }
    ASSERT_TRUE(arrived(1));
    CTestPeer quiet(listener.port());
    ASSERT_TRUE(quiet.send("then nothing"));
    ASSERT_TRUE(arrived(2));
    EXPECT_THAT(messages(), testing::ElementsAre(std::string(100, 'x'), "then nothing"));
}

TEST_F(ListenerTest, ATricklingPeerIsCutOffAtItsDeadlineAndAnOversizedOneAtOnce)
{
    CListenerParam param = http();
    param.oDeadline = 300ms;
    param.nMaxMessage = 1024;
    CListener& listener = listen(param);
    CTestPeer trickling(listener.port());
    ASSERT_TRUE(trickling.send(kHeader.substr(0, 10)));
    const auto before = std::chrono::steady_clock::now();
    while (trickling.send("X-Slow: 1\r\n") && std::chrono::steady_clock::now() - before < 5s)
        std::this_thread::sleep_for(20ms);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);

    CTestPeer huge(listener.port());
    huge.send("POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + std::string(2000, 'y'));
    EXPECT_EQ(huge.receive(5s), "");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ListenerTest, WhenFullANewPeerTakesThePlaceOfTheOneOpenLongest)
{
    CListenerParam param = http();
    param.nMaxConnections = 1;
    // Long enough that a loaded machine does not time the silent peer out before the second one is checked.
    param.oIdleTimeout = 3000ms;
    CListener& listener = listen(param);
    CTestPeer silent(listener.port());
    ASSERT_TRUE(eventually([&] { return silent.connected(); }));
    std::this_thread::sleep_for(50ms);
    const auto before = std::chrono::steady_clock::now();
    CTestPeer next(listener.port());
    ASSERT_TRUE(next.send(kPush));
    ASSERT_TRUE(arrived(1));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "the new peer did not wait for the silent one";
    EXPECT_TRUE(silent.closedByListener());
}

TEST_F(ListenerTest, HoldsEightConnectionsOfOneAddressAtMostAndLetsTheNewestStay)
{
    CListenerParam param = http();
    param.oIdleTimeout = 3000ms;
    CListener& listener = listen(param);
    std::vector<std::unique_ptr<CTestPeer>> vecSame;
    for (int i = 0; i < 12; ++i) {
        vecSame.push_back(std::make_unique<CTestPeer>(listener.port()));
        ASSERT_TRUE(vecSame.back()->send("POST / HTTP/1.1\r\n"));
        std::this_thread::sleep_for(5ms); // an order of arrival
    }
    CTestPeer other(listener.port(), "127.0.0.2");
    ASSERT_TRUE(other.send("POST / HTTP/1.1\r\n"));
    ASSERT_TRUE(eventually([&] { return vecSame[3]->closedByListener(); }, 2s));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(vecSame[i]->closedByListener()) << i;
    for (int i = 4; i < 12; ++i)
        EXPECT_FALSE(vecSame[i]->closedByListener()) << i;
    EXPECT_FALSE(other.closedByListener());
}

TEST_F(ListenerTest, APeerThatItDoesNotServeIsClosedUnread)
{
    CListenerParam param = http();
    param.fnAccept = [](const std::string& strAddress) { return strAddress == "127.0.0.1"; };
    CListener& listener = listen(param);
    CTestPeer stranger(listener.port(), "127.0.0.2");
    stranger.send(kPush);
    EXPECT_EQ(stranger.receive(2s), "");
    CTestPeer known(listener.port());
    ASSERT_TRUE(known.send(kPush));
    ASSERT_TRUE(arrived(1));
    EXPECT_THAT(messages(), testing::ElementsAre(kPush));
    EXPECT_EQ(m_vecPeers[0].strAddress, "127.0.0.1");
}

// A peer at an address that the listener does not serve is read up to its request line, kept when its target is one
// that admits it, and until then gives way to every other peer and takes the place of none but its like.
TEST_F(ListenerTest, APeerAdmittedByItsTargetNeverTakesAServedPeersPlace)
{
    CListenerParam param = http();
    param.nMaxConnections = 2;
    param.oIdleTimeout = 3000ms;
    param.fnAccept = [](const std::string& strAddress) { return strAddress == "127.0.0.1"; };
    param.fnAcceptTarget = [](const std::string& strTarget) { return strTarget == "/live"; };
    CListener& listener = listen(param);
    const std::string strLive = "POST /live" + kPush.substr(kPush.find(' ', 5));
    {
        CTestPeer dead(listener.port(), "127.0.0.4");
        ASSERT_TRUE(dead.send("POST /dead" + kPush.substr(kPush.find(' ', 5))));
        EXPECT_EQ(dead.receive(2s), "");
        CTestPeer live(listener.port(), "127.0.0.4");
        ASSERT_TRUE(live.send(strLive));
        EXPECT_EQ(live.receive(2s, "\r\n\r\n").substr(0, 15), "HTTP/1.1 200 OK");
    }
    ASSERT_TRUE(arrived(1));
    EXPECT_THAT(messages(), testing::ElementsAre(strLive));

    CTestPeer known(listener.port());
    ASSERT_TRUE(known.send(kPush.substr(0, 20)));
    CTestPeer first(listener.port(), "127.0.0.2");
    ASSERT_TRUE(first.send("POST /li"));
    std::this_thread::sleep_for(50ms);
    CTestPeer second(listener.port(), "127.0.0.3");
    ASSERT_TRUE(second.send("POST /li"));
    EXPECT_TRUE(eventually([&] { return first.closedByListener(); }, 2s)) << "the newer stranger took its place";
    CTestPeer other(listener.port());
    ASSERT_TRUE(other.send(kPush));
    EXPECT_TRUE(eventually([&] { return second.closedByListener(); }, 2s)) << "a served peer took its place";
    ASSERT_TRUE(known.send(kPush.substr(20)));
    ASSERT_TRUE(arrived(3));
    EXPECT_FALSE(known.closedByListener());
}

/** The push servers as the library sets them up. */
const CListenerParam kServers[] = {ns_OstrelDEV::eventServerParam(), ns_OstrelDEV::hylaAlarmServerParam(),
                                   ns_OstrelDEV::passengerFlowServerParam(),
                                   ns_OstrelDEV::alarmListenParam("127.0.0.1", 0)};

/** An HTTP push to the HYLA listeners whose body, `nSize` bytes or a little more, is of JSON. */
std::string pushOfAbout(std::size_t nSize)
{
    const std::string strBody = "{\"AlarmInfo\":{\"AlarmType\":\"MotionAlarmOn\",\"AlarmSrcName\":\"" +
                                std::string(nSize > 64 ? nSize - 64 : 0, 'n') + "\"}}";
    return "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
           std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

// A push to the HYLA listeners whose parts each come within the 5 s of a read is read whole and answered, however
// small it is: here four parts 2.4 s apart, 7.2 s in all.
TEST(PushServers, APushInPartsWithinTheReadTimeIsReadWholeAndAnswered)
{
    struct CServed {
        std::string strPush;
        CReceived received;
        std::unique_ptr<CListener> pServer;
        std::unique_ptr<CTestPeer> pDevice;
    };
    std::vector<std::unique_ptr<CServed>> vecServed;
    for (const CListenerParam& param : {ns_OstrelDEV::hylaAlarmServerParam(), ns_OstrelDEV::passengerFlowServerParam()})
        for (const std::size_t nSize : {490, 1650}) {
            auto pServed = std::make_unique<CServed>();
            pServed->strPush = pushOfAbout(nSize);
            pServed->pServer = startServer(param, pServed->received.handler());
            ASSERT_TRUE(pServed->pServer) << param.strName;
            pServed->pDevice = std::make_unique<CTestPeer>(pServed->pServer->port());
            vecServed.push_back(std::move(pServed));
        }
    const auto start = std::chrono::steady_clock::now();
    for (int iPart = 0; iPart < 4; ++iPart) {
        std::this_thread::sleep_until(start + iPart * 2400ms);
        for (const auto& pServed : vecServed) {
            const std::size_t nPart = pServed->strPush.size() / 4 + 1;
            ASSERT_TRUE(pServed->pDevice->send(pServed->strPush.substr(iPart * nPart, nPart))) << iPart;
        }
    }
    for (const auto& pServed : vecServed) {
        SCOPED_TRACE(std::to_string(pServed->strPush.size()) + " bytes");
        EXPECT_EQ(pServed->pDevice->receive(5s, "\r\n\r\n").substr(0, 15), "HTTP/1.1 200 OK");
        // Only this test's push: another program's devices on this address may push to the same port.
        EXPECT_TRUE(eventually([&] {
            const std::vector<std::string> vecMessages = pServed->received.messages();
            return std::find(vecMessages.begin(), vecMessages.end(), pServed->strPush) != vecMessages.end();
        })) << "the push was not handed on whole";
    }
}

// A request that has not come whole when its connection ends, however it ends, is not handed on and is not
// answered, so that its device sends it again; what a peer that speaks no HTTP sent is handed on where the listener
// takes the rest as a message.
TEST(PushServers, ARequestCutBeforeItsEndIsNeitherHandedOnNorAnswered)
{
    const std::string kLong = pushOfAbout(1000);
    const std::string kHalf = kLong.substr(0, kLong.size() / 2);
    const std::string kRaw = "{\"AlarmInfo\":{\"AlarmType\":\"MotionAl";
    enum class End { Silent, OutOfTime, Closed, TooLong };
    const struct {
        const char* pszName;
        End eEnd;
        std::string strSent;
    } cases[] = {
        {"silent halfway", End::Silent, kHalf},
        {"out of time while it trickles", End::OutOfTime, kHalf},
        {"its sending side shut halfway", End::Closed, kHalf},
        {"longer than the listener takes", End::TooLong, kLong},
        {"no HTTP, silent halfway", End::Silent, kRaw},
        {"no HTTP, out of time", End::OutOfTime, kRaw},
    };
    for (const CListenerParam& server : kServers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(server.strName + ", " + c.pszName);
            CListenerParam param = server;
            param.oIdleTimeout = c.eEnd == End::Silent ? 300ms : 3000ms;
            param.oDeadline = c.eEnd == End::OutOfTime ? 600ms : 10000ms;
            if (c.eEnd == End::TooLong)
                param.nMaxMessage = 400;
            CReceived received;
            const std::unique_ptr<CListener> pListener = startServer(param, received.handler());
            ASSERT_TRUE(pListener);
            CTestPeer peer(pListener->port());
            if (c.eEnd == End::OutOfTime) {
                ASSERT_TRUE(peer.send(c.strSent.substr(0, 10)));
                const auto before = std::chrono::steady_clock::now();
                for (std::size_t i = 10;
                     i < c.strSent.size() && !peer.closedByListener() && std::chrono::steady_clock::now() - before < 5s;
                     ++i) {
                    peer.send(c.strSent.substr(i, 1));
                    std::this_thread::sleep_for(50ms);
                }
            } else {
                ASSERT_TRUE(peer.send(c.strSent));
                if (c.eEnd == End::Closed)
                    peer.endSending();
            }
            EXPECT_EQ(peer.receive(5s), "") << "a cut request was answered";
            EXPECT_TRUE(peer.closedByListener());
            // The handler runs before the connection is closed: whatever it was given is there by now.
            if (c.strSent == kRaw && param.bDeliverRest)
                EXPECT_THAT(received.messages(), testing::ElementsAre(testing::StartsWith(kRaw.substr(0, 10))));
            else
                EXPECT_THAT(received.messages(), testing::IsEmpty());
        }
    }
}

TEST_F(ListenerTest, ATakenPortGivesNineAndLeavesThePortAsItWas)
{
    CListener& first = listen(http());
    CListenerParam same = http();
    same.strName = "Second";
    same.iPort = first.port();
    CListener second(same, nullptr);
    EXPECT_EQ(second.open(), TAVRIN_E_SOCKET_BIND);
    EXPECT_EQ(second.port(), 0);

    // The first free port of the range is another one.
    CListenerParam range = http();
    range.iFirstPort = first.port();
    range.iLastPort = first.port() + 50;
    CListener third(range, nullptr);
    ASSERT_EQ(third.open(), 0);
    EXPECT_NE(third.port(), first.port());

    for (const int iPort : {70000, -1}) {
        CListenerParam invalid = http();
        invalid.iPort = iPort;
        CListener listener(invalid, nullptr);
        EXPECT_EQ(listener.open(), TAVRIN_E_SOCKET_BIND) << iPort;
    }
}

TEST_F(ListenerTest, StopsAtOnceWithPeersInTheMiddleOfAMessageAndServesThePortAgain)
{
    // A port below the ephemeral range, which the outgoing connections of other tests never take in between.
    CListenerParam first = http();
    first.iFirstPort = 29000;
    first.iLastPort = 29999;
    CListener& listener = listen(first);
    const int iPort = listener.port();
    CTestPeer silent(iPort);
    CTestPeer halfway(iPort);
    ASSERT_TRUE(halfway.send(kHeader));
    std::this_thread::sleep_for(50ms);
    const auto before = std::chrono::steady_clock::now();
    listener.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(halfway.receive(2s), "");

    CListenerParam again = http();
    again.iPort = iPort;
    listen(again);
    CTestPeer good(iPort);
    ASSERT_TRUE(good.send(kPush));
    ASSERT_TRUE(arrived(1));
}

TEST(PushServers, EachBindsInItsOwnRangeAndHandsOverAPush)
{
    const struct {
        CListenerParam param;
        int iFirst;
        int iLast;
        std::string strSent;
        std::string strReceived;
    } cases[] = {
        {ns_OstrelDEV::eventServerParam(), 52000, 52998, kPush + "POST", kPush},
        {ns_OstrelDEV::hylaAlarmServerParam(), 55000, 55998, kPush, kPush},
        {ns_OstrelDEV::passengerFlowServerParam(), 53000, 53998, "POST /3/x HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}",
         ""},
        {ns_OstrelDEV::alarmListenParam("127.0.0.1", 0), 0, 0, kPush + "\r\n", kPush},
    };
    for (const auto& c : cases) {
        CListenerParam param = c.param;
        std::mutex oMutex;
        std::vector<std::string> vecMessages;
        std::atomic<int> iOwnPort{-1};
        // On a server's own range a simulator elsewhere may still push to a subscriber that once had the port: only
        // what the test's peer sent counts.
        const auto fnHandler = [&](const CPeer& peer, const std::string& strMessage) {
            std::lock_guard<std::mutex> lock(oMutex);
            if (peer.iPort == iOwnPort)
                vecMessages.push_back(strMessage);
        };
        // The alarm-listen server takes the port it is given: a band of its own keeps other tests off it.
        std::unique_ptr<CListener> pListener =
            param.iFirstPort == 0 ? listenInOwnBand(fnHandler) : std::make_unique<CListener>(param, fnHandler);
        ASSERT_TRUE(pListener) << param.strName;
        if (param.iFirstPort != 0) {
            ASSERT_EQ(pListener->start(), 0) << param.strName;
        }
        CListener& listener = *pListener;
        if (c.iFirst != 0) {
            EXPECT_GE(listener.port(), c.iFirst) << param.strName;
            EXPECT_LE(listener.port(), c.iLast) << param.strName;
        }
        {
            CTestPeer peer(listener.port());
            iOwnPort = peer.localPort();
            ASSERT_TRUE(peer.send(c.strSent));
        }
        const std::string strExpected = c.strReceived.empty() ? c.strSent : c.strReceived;
        EXPECT_TRUE(eventually([&] {
            std::lock_guard<std::mutex> lock(oMutex);
            return !vecMessages.empty();
        })) << param.strName;
        std::lock_guard<std::mutex> lock(oMutex);
        EXPECT_THAT(vecMessages, testing::ElementsAre(strExpected)) << param.strName;
    }
}

TEST(PushServers, EachAnswersEveryRequestAndReadsChunkedAndCloseEndedBodies)
{
    const std::string kChunkedHeader = "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                       "Transfer-Encoding: chunked\r\n\r\n";
    char szRest[16] = {};
    std::snprintf(szRest, sizeof(szRest), "%zX", kBody.size() - 5);
    const std::string kChunked = kChunkedHeader + "5\r\n" + kBody.substr(0, 5) + "\r\n" + szRest + ";x=y\r\n" +
                                 kBody.substr(5) + "\r\n0\r\n\r\n";
    const std::string kHttp10 = "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.0\r\n\r\n" + kBody;
    const std::string kGet = "GET /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // A request without a length has no body (RFC 9112 6.3): a GET is whole at its header and answered at once,
    // while a POST cannot say where its body ends and is answered 411 without being handed on.
    const struct {
        const char* pszName;
        std::string strSent;
        bool bEndSending;
        std::string strStatus;
        std::string strReceived; // empty: nothing is handed on
    } cases[] = {
        {"length", kPush, false, "HTTP/1.1 200 OK\r\n", kPush},
        {"chunked", kChunked, false, "HTTP/1.1 200 OK\r\n", kPush},
        {"a GET without a length", kGet, false, "HTTP/1.1 200 OK\r\n", kGet},
        {"HTTP/1.0 up to the close", kHttp10, true, "HTTP/1.1 411 Leng", ""},
        {"a POST without a length, left open", kHttp10, false, "HTTP/1.1 411 Leng", ""},
    };
    for (const CListenerParam& param : kServers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(param.strName + ", " + c.pszName);
            CReceived received;
            const std::unique_ptr<CListener> pListener = startServer(param, received.handler());
            ASSERT_TRUE(pListener);
            CTestPeer peer(pListener->port());
            ASSERT_TRUE(peer.send(c.strSent));
            if (c.bEndSending)
                peer.endSending();
            const auto before = std::chrono::steady_clock::now();
            EXPECT_EQ(peer.receive(5s, "\r\n\r\n").substr(0, 17), c.strStatus);
            EXPECT_LT(std::chrono::steady_clock::now() - before, 2s) << "answered only at the connection's end";
            if (c.strReceived.empty()) {
                EXPECT_TRUE(eventually([&] { return peer.closedByListener(); }, 2s));
                EXPECT_TRUE(received.messages().empty());
                continue;
            }
            ASSERT_TRUE(eventually([&] { return !received.messages().empty(); }));
            EXPECT_THAT(received.messages(), testing::ElementsAre(c.strReceived));
        }
    }
}

/** A client connection to ::1, or none when the host has no IPv6 loopback. */
class CV6Peer {
public:
    explicit CV6Peer(int iPort)
    {
        m_iSocket = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(static_cast<std::uint16_t>(iPort));
        address.sin6_addr = in6addr_loopback;
        if (m_iSocket >= 0 && connect(m_iSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close(m_iSocket);
            m_iSocket = -1;
        }
    }
    ~CV6Peer()
    {
        if (m_iSocket >= 0)
            close(m_iSocket);
    }
    CV6Peer(const CV6Peer&) = delete;
    CV6Peer& operator=(const CV6Peer&) = delete;
    bool send(const std::string& strData) const
    {
        return m_iSocket >= 0 &&
               ::send(m_iSocket, strData.data(), strData.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strData.size());
    }

private:
    int m_iSocket = -1;
};

// The servers without an address of their own take IPv6 peers too, and name IPv4 ones as IPv4 addresses.
TEST_F(ListenerTest, WithoutAnAddressBothFamiliesAreServedAndEachPeerNamedInItsOwn)
{
    CListener& listener = listen(http());
    CV6Peer v6(listener.port());
    ASSERT_TRUE(v6.send(kPush)) << "no IPv6 peer was taken";
    ASSERT_TRUE(arrived(1));
    CTestPeer v4(listener.port(), "127.0.0.5");
    ASSERT_TRUE(v4.send(kPush));
    ASSERT_TRUE(arrived(2));
    std::lock_guard<std::mutex> lock(m_oMutex);
    EXPECT_EQ(m_vecPeers[0].strAddress, "::1");
    EXPECT_EQ(m_vecPeers[1].strAddress, "127.0.0.5");
}

/**
 * Opens connections that send nothing from `nAddresses` addresses from `strFirst` on ("127.0.2." + 1, 2, ...), or
 * from one address, about `iPerSecond` a second, until it goes; it keeps the last 200 open.
 */
class CConnectionFlood {
public:
    CConnectionFlood(int iPort, std::vector<std::string> vecFrom, int iPerSecond)
        : m_oThread([this, iPort, vecFrom, iPerSecond] {
              std::vector<std::unique_ptr<CTestPeer>> vecOpen;
              const auto pause = std::chrono::microseconds(1000000 / iPerSecond);
              for (std::size_t i = 0; !m_bStop; ++i) {
                  vecOpen.push_back(std::make_unique<CTestPeer>(iPort, vecFrom[i % vecFrom.size()].c_str()));
                  if (vecOpen.size() > 200)
                      vecOpen.erase(vecOpen.begin());
                  ++m_iOpened;
                  std::this_thread::sleep_for(pause);
              }
          })
    {
    }
    ~CConnectionFlood()
    {
        m_bStop = true;
        m_oThread.join();
    }
    int opened() const { return m_iOpened; }

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iOpened{0};
    std::thread m_oThread;
};

// A push sent in two parts 0.5 s apart survives a flood of new connections: those that have sent nothing give way
// first, or those of the address with the most, and never the only connection of an address in mid-message.
TEST(PushServers, AFloodOfNewConnectionsEvictsNoPushThatComesInTwoParts)
{
    std::vector<std::string> vecStrangers;
    for (int i = 1; i <= 9; ++i)
        vecStrangers.push_back("127.0.2." + std::to_string(i));
    const std::string kDevice = "127.0.0.30";
    for (const CListenerParam& param : kServers) {
        // The event server hears only its devices: there the flood comes from the device's own address.
        for (const bool bFromDevice : {false, true}) {
            SCOPED_TRACE(param.strName + (bFromDevice ? ", from the device's address" : ", from strangers"));
            CReceived received;
            const std::unique_ptr<CListener> pListener = startServer(param, received.handler());
            ASSERT_TRUE(pListener);
            CTestPeer device(pListener->port(), kDevice.c_str());
            ASSERT_TRUE(device.send(kPush.substr(0, kHeader.size() + 5)));
            {
                const CConnectionFlood flood(pListener->port(),
                                             bFromDevice ? std::vector<std::string>{kDevice} : vecStrangers, 300);
                ASSERT_TRUE(eventually([&] { return flood.opened() >= 150; }));
                ASSERT_TRUE(device.send(kPush.substr(kHeader.size() + 5)));
                // A push that was given way ends at once with its connection; one that was kept is answered, however
                // long a loaded machine takes for it.
                EXPECT_EQ(device.receive(10s, "\r\n\r\n").substr(0, 17), "HTTP/1.1 200 OK\r\n");
            }
            ASSERT_TRUE(eventually([&] { return !received.messages().empty(); }));
            EXPECT_THAT(received.messages(), testing::ElementsAre(kPush));
        }
    }
}

// A connection closed for room first has what it has sent whole handed on, read or still in its socket.
TEST(PushServers, PushesHeldOpenBeyondAnAddresssShareAreAllDelivered)
{
    const std::string kRaw = R"({"AlarmInfo":{"AlarmType":"MotionAlarmOn"}})";
    CReceived received;
    const std::unique_ptr<CListener> pListener = startServer(ns_OstrelDEV::hylaAlarmServerParam(), received.handler());
    ASSERT_TRUE(pListener);
    std::vector<std::unique_ptr<CTestPeer>> vecPeers;
    for (int i = 0; i < 12; ++i) {
        vecPeers.push_back(std::make_unique<CTestPeer>(pListener->port(), "127.0.0.31"));
        ASSERT_TRUE(vecPeers.back()->send(kRaw));
    }
    ASSERT_TRUE(eventually([&] { return received.messages().size() >= 4; })) << "those closed for room";
    vecPeers.clear();
    ASSERT_TRUE(eventually([&] { return received.messages().size() >= 12; }));
    EXPECT_THAT(received.messages(), testing::Each(kRaw));
}

TEST(PushServers, ASiegeOfTricklingPeersDelaysNoPushAndEndsWithinSeconds)
{
    // 64 connections on each server from eight addresses, each sending the start of a request a byte a second.
    // Each server holds them for its time in all, here the 5 s of most (the HYLA listeners' 30 s are long to wait).
    constexpr int kSiege = 64;
    const std::string kTrickle = "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nX-Slow: ";
    std::vector<std::unique_ptr<CReceived>> vecReceived;
    std::vector<std::unique_ptr<CListener>> vecServers;
    std::vector<std::unique_ptr<CTestPeer>> vecSiege;
    for (CListenerParam param : kServers) {
        param.oDeadline = std::min<std::chrono::milliseconds>(param.oDeadline, 5s);
        vecReceived.push_back(std::make_unique<CReceived>());
        vecServers.push_back(startServer(param, vecReceived.back()->handler()));
        ASSERT_TRUE(vecServers.back()) << param.strName;
        for (int i = 0; i < kSiege; ++i) {
            const std::string strFrom = "127.0.1." + std::to_string(1 + i % 8);
            vecSiege.push_back(std::make_unique<CTestPeer>(vecServers.back()->port(), strFrom.c_str()));
            ASSERT_TRUE(vecSiege.back()->send(kTrickle.substr(0, 1)));
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t nSent = 1;
    const auto trickle = [&] {
        const std::size_t nDue =
            1 + static_cast<std::size_t>(
                    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
        for (; nSent < nDue && nSent < kTrickle.size(); ++nSent)
            for (const auto& pPeer : vecSiege)
                pPeer->send(kTrickle.substr(nSent, 1));
    };
    std::this_thread::sleep_for(200ms); // every siege connection is taken by now

    for (std::size_t i = 0; i < vecServers.size(); ++i) {
        SCOPED_TRACE(kServers[i].strName);
        const auto before = std::chrono::steady_clock::now();
        CTestPeer good(vecServers[i]->port());
        ASSERT_TRUE(good.send(kPush));
        EXPECT_TRUE(eventually(
            [&] {
                trickle();
                return !vecReceived[i]->messages().empty();
            },
            2s));
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    }
    // Trickling on, each connection is closed once its few seconds have passed.
    EXPECT_TRUE(eventually(
        [&] {
            trickle();
            return allClosedByListener(vecSiege);
        },
        8s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
}

TEST(PushServers, TheAlarmListenAddressRefusesATakenPortAndServesItAgainAfterAStop)
{
    std::unique_ptr<CListener> pHolder = listenInOwnBand(nullptr);
    ASSERT_TRUE(pHolder);
    const int iPort = pHolder->port();
    CListener taken(ns_OstrelDEV::alarmListenParam("127.0.0.1", iPort), nullptr);
    EXPECT_EQ(taken.start(), TAVRIN_E_SOCKET_BIND);
    pHolder->stop();
    for (int i = 0; i < 2; ++i) {
        CListener listener(ns_OstrelDEV::alarmListenParam("127.0.0.1", iPort), nullptr);
        EXPECT_EQ(listener.start(), 0) << i;
        CTestPeer peer(iPort);
        EXPECT_TRUE(peer.connected());
        listener.stop();
    }
}

TEST(HttpFrame, FindsTheEndOfAMessage)
{
    const struct {
        std::string strData;
        long lLength;
    } cases[] = {
        {kPush + "next", static_cast<long>(kPush.size())},
        {kHeader, 0},
        {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest\r\nContent-Length: 0\r\n\r\nHTTP", 74},
        {"HTTP/1.1 200 OK\n\nrest", 17},
        {"POST / HTTP/1.1\r\ncontent-length: 2\r\n\r\n{}", 40},
        {"POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n", -1},
        {"garbage line\r\n", -1},
        {"POST /partial", 0},
        // Chunks: the last one and its trailer end the message, whatever a length says.
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\nnext", 59},
        {"POST / HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\nX: "
         "1\r\n\r\n",
         92},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n", 0},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}", 0},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", -1},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}}\r\n", -1},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFF\r\n", -1},
        // A request with neither a length nor chunks has no body.
        {"POST / HTTP/1.0\r\n\r\n{\"a\":1}", 19},
        {"GET / HTTP/1.1\r\nHost: h\r\n\r\nGET", 27},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ns_OstrelDEV::frameHttpMessage(c.strData), c.lLength) << c.strData;
    EXPECT_TRUE(ns_OstrelDEV::httpLacksLength("POST / HTTP/1.0\r\n\r\n"));
    EXPECT_FALSE(ns_OstrelDEV::httpLacksLength("GET / HTTP/1.1\r\n\r\n"));
    EXPECT_FALSE(ns_OstrelDEV::httpLacksLength("POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_FALSE(ns_OstrelDEV::httpLacksLength("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"));
    EXPECT_EQ(ns_OstrelDEV::httpJoinedChunks("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nHost: h\r\n\r\n"
                                             "2\r\n{\"\r\n4;ext\r\na\":1\r\n1\r\n}\r\n0\r\n\r\n"),
              "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 7\r\n\r\n{\"a\":1}");
}

TEST(HttpFrame, ReadsTheTargetOfAWholeRequestLine)
{
    const struct {
        const char* pszData;
        const char* pszTarget; // null: none yet, or no request line
    } cases[] = {
        {"POST /event/ab?x=1 HTTP/1.1\r\nHost: h\r\n", "/event/ab?x=1"},
        {"POST http://127.0.0.1:52000/event/ab HTTP/1.1\n", "/event/ab"},
        {"POST http://127.0.0.1:52000 HTTP/1.1\n", "/"},
        {"POST /event/ab HTTP/1.1", nullptr},
        {"garbage\r\n", nullptr},
        {"POST  HTTP/1.1\r\n", nullptr},
    };
    for (const auto& c : cases) {
        std::string strTarget;
        EXPECT_EQ(ns_OstrelDEV::httpRequestTarget(c.pszData, strTarget), c.pszTarget != nullptr) << c.pszData;
        if (c.pszTarget) {
            EXPECT_EQ(strTarget, c.pszTarget) << c.pszData;
        }
    }
}

} // namespace
