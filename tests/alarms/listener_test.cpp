// The push listener: whole messages from many peers at once, whatever the peers do.

#include <gmock/gmock.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
 * Starts the alarm-listen server on a free port of a band in which no other test listens (below the ephemeral
 * range, so that the port can be bound again at once after a stop); null when the band is full.
 */
std::unique_ptr<CListener> listenInOwnBand(CListener::Handler fnHandler)
{
    const int iFirst = 28000 + static_cast<int>(getpid() % 1000) * 2;
    for (int iPort = iFirst; iPort < 30000; ++iPort) {
        auto pListener = std::make_unique<CListener>(ns_OstrelDEV::alarmListenParam("127.0.0.1", iPort), fnHandler);
        if (pListener->start() == 0)
            return pListener;
    }
    return nullptr;
}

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

TEST_F(ListenerTest, BoundsItsConnections)
{
    CListenerParam param = http();
    param.nMaxConnections = 1;
    // Long enough that a loaded machine does not time the silent peer out before the second one is checked.
    param.oIdleTimeout = 1500ms;
    CListener& listener = listen(param);
    CTestPeer silent(listener.port());
    ASSERT_TRUE(eventually([&] { return silent.connected(); }));
    std::this_thread::sleep_for(50ms);
    // Waits in the backlog until the silent peer's time is up.
    CTestPeer waiting(listener.port());
    ASSERT_TRUE(waiting.send(kPush));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(arrived(1));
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
        {ns_OstrelDEV::passengerFlowServerParam(), 53000, 53998, "POST /3/x HTTP/1.1\r\n\r\n{}", ""},
        {ns_OstrelDEV::alarmListenParam("127.0.0.1", 0), 0, 0, kPush + "\r\n", kPush},
    };
    for (const auto& c : cases) {
        CListenerParam param = c.param;
        std::mutex oMutex;
        std::vector<std::string> vecMessages;
        const auto fnHandler = [&](const CPeer&, const std::string& strMessage) {
            std::lock_guard<std::mutex> lock(oMutex);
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(ns_OstrelDEV::frameHttpMessage(c.strData), c.lLength) << c.strData;
}

} // namespace
