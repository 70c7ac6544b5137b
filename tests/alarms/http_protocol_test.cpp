// The permanent connection: requests, their replies, and the device's pushes on the same stream.

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "events/http_protocol.h"
#include "peer.h"

using namespace std::chrono_literals;
using ns_OstrelDEV::CHttpProtocol;

namespace {

const std::string kUrl = "HTTP://127.0.0.1:80/HYLA/V1.0/System/Event/Subscription/Permanent";
const std::string kReplyBody = "{\"Response\":{\"StatusCode\":0,\"Data\":{\"ID\":7}}}";
const std::string kReply =
    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kReplyBody.size()) + "\r\n\r\n" + kReplyBody;
const std::string kPushBody = "{\"Reference\":\"r\",\"AlarmInfo\":{\"AlarmType\":\"MotionAlarmOn\"}}";
const std::string kPush =
    "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nContent-Length: " + std::to_string(kPushBody.size()) +
    "\r\n\r\n" + kPushBody;

/** The device's side: a loopback server that takes one connection and reads whole requests. */
class CTestDevice {
public:
    CTestDevice()
    {
        m_iListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(m_iListen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_iListen, 4);
        getsockname(m_iListen, reinterpret_cast<sockaddr*>(&address), &length);
        m_iPort = ntohs(address.sin_port);
    }
    ~CTestDevice()
    {
        hangUp();
        close(m_iListen);
    }
    int port() const { return m_iPort; }
    void accept() { m_iConnection = ::accept(m_iListen, nullptr, nullptr); }
    /** One request, read up to the end of its body. */
    std::string request()
    {
        std::string strData;
        char szBuffer[4096];
        while (true) {
            const std::size_t nHeader = strData.find("\r\n\r\n");
            if (nHeader != std::string::npos) {
                const std::size_t nLength = strData.find("Content-Length: ");
                const std::size_t nBody = std::stoul(strData.substr(nLength + 16));
                if (strData.size() >= nHeader + 4 + nBody)
                    return strData;
            }
            const ssize_t lRead = recv(m_iConnection, szBuffer, sizeof(szBuffer), 0);
            if (lRead <= 0)
                return strData;
            strData.append(szBuffer, static_cast<std::size_t>(lRead));
        }
    }
    void send(const std::string& strData) { ::send(m_iConnection, strData.data(), strData.size(), MSG_NOSIGNAL); }
    void hangUp()
    {
        if (m_iConnection >= 0)
            close(m_iConnection);
        m_iConnection = -1;
    }

private:
    int m_iListen = -1;
    int m_iConnection = -1;
    int m_iPort = 0;
};

struct CPushes {
    std::mutex oMutex;
    std::vector<std::string> vecMessages;

    static void collect(std::string strMessage, void* pUser)
    {
        auto* self = static_cast<CPushes*>(pUser);
        std::lock_guard<std::mutex> lock(self->oMutex);
        self->vecMessages.push_back(std::move(strMessage));
    }
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> lock(oMutex);
        return vecMessages;
    }
};

TEST(HttpProtocol, WritesTheRequestItself)
{
    CHttpProtocol http("192.0.2.7", 80);
    std::string strRequest;
    http.httpDepacketize("POST", kUrl, "Authorization: Basic YWRtaW46eA==", "{\"Type\":1}", strRequest);
    EXPECT_EQ(strRequest, "POST /HYLA/V1.0/System/Event/Subscription/Permanent HTTP/1.1\r\nHost: 192.0.2.7\r\n"
                          "Accept: */*\r\nContent-Type: application/json\r\nAuthorization: Basic YWRtaW46eA==\r\n"
                          "Connection: keep-alive\r\nContent-Length: 10\r\n\r\n{\"Type\":1}");
    http.httpDepacketize("GET", kUrl, "/HYLA/V1.0/System/Event/Subscription/Permanent", "", strRequest);
    EXPECT_EQ(strRequest, "GET /HYLA/V1.0/System/Event/Subscription/Permanent HTTP/1.1\r\nHost: 192.0.2.7\r\n"
                          "Accept: */*\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n"
                          "Content-Length: 0\r\n\r\n");
}

TEST(HttpProtocol, CutsTheStreamIntoMessagesWhateverLiesBetweenThem)
{
    const std::string kChallenge = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n"
                                   "Content-Length: 0\r\n\r\n";
    const std::string kErrorPage = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 13\r\n\r\n<html>x</html";
    const std::string kNoLength = "HTTP/1.1 204 No Content\r\n\r\n";
    const std::string kBareLf = "HTTP/1.1 401 Unauthorized\nContent-Length: 0\n\n";
    const std::string kResChange = "POST /HYLA/V1.0/System/Event/Notification/ResChange HTTP/1.1\r\n"
                                   "Content-Length: 2\r\n\r\n{}";
    CHttpProtocol http;
    http.addRecvData(kPush + "\r\n" + kChallenge + "junk that begins nothing" + kErrorPage + kNoLength + kBareLf +
                     "POST /Unknown/Push HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}" + kResChange + kReply + "HTTP/1.");
    std::vector<std::string> vecMessages;
    for (std::string strMessage; http.getHttpData(strMessage), !strMessage.empty();)
        vecMessages.push_back(strMessage);
    EXPECT_THAT(vecMessages,
                testing::ElementsAre(kPush, kChallenge, kErrorPage, kNoLength, kBareLf, kResChange, kReply));
    // The start of the next message stays for the bytes that complete it.
    http.addRecvData("1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    std::string strMessage;
    http.getHttpData(strMessage);
    EXPECT_EQ(strMessage, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
}

TEST(HttpProtocol, AReplyGluedToAPushAndSplitReachesTheRequestAndThePushTheCallback)
{
    CTestDevice device;
    CPushes pushes;
    CHttpProtocol http;
    http.setAlarmCallBack(&CPushes::collect, &pushes);
    ASSERT_EQ(http.init("127.0.0.1", static_cast<std::int16_t>(device.port())), 0);
    device.accept();
    ASSERT_TRUE(http.isConnected());

    std::thread deviceSide([&] {
        const std::string strRequest = device.request();
        EXPECT_THAT(strRequest, testing::StartsWith("PUT /HYLA/V1.0/System/Event/Subscription/Permanent HTTP/1.1"));
        device.send(kPush + kReply.substr(0, 20));
        std::this_thread::sleep_for(50ms);
        device.send(kReply.substr(20));
    });
    std::string strReply;
    EXPECT_EQ(http.httpPut(kUrl, "none", "{\"ID\":7}", strReply), 0);
    deviceSide.join();
    EXPECT_EQ(strReply, kReply);
    ASSERT_TRUE(eventually([&] { return pushes.all().size() == 1; }));
    EXPECT_EQ(pushes.all()[0], kPush);

    // Byte by byte, ending in a line end.
    for (char c : kPush + "\r\n")
        device.send(std::string(1, c));
    ASSERT_TRUE(eventually([&] { return pushes.all().size() == 2; }));
    EXPECT_EQ(pushes.all()[1], kPush);
}

TEST(HttpProtocol, ARequestEndsAtOnceWhenTheDeviceHangsUpOrTheConnectionIsClosed)
{
    CTestDevice device;
    CHttpProtocol http;
    ASSERT_EQ(http.init("127.0.0.1", static_cast<std::int16_t>(device.port())), 0);
    device.accept();

    std::thread deviceSide([&] {
        device.request();
        device.hangUp();
    });
    std::string strReply;
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(http.httpPost(kUrl, "none", "{}", strReply), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    deviceSide.join();
    EXPECT_FALSE(http.isConnected());
    EXPECT_EQ(http.httpPost(kUrl, "none", "{}", strReply), -1);

    // Connected again, a request that waits is ended by a close from another thread.
    ASSERT_EQ(http.init(), 0);
    device.accept();
    ASSERT_TRUE(http.isConnected());
    std::thread closer([&] {
        device.request();
        http.disConnect();
    });
    before = std::chrono::steady_clock::now();
    EXPECT_EQ(http.httpPost(kUrl, "none", "{}", strReply), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    closer.join();

    // With no wait at all the request fails at once.
    ASSERT_EQ(http.init(), 0);
    device.accept();
    http.setTimeout(0, 0);
    EXPECT_EQ(http.httpGet(kUrl, "none", strReply), -1);
}

TEST(HttpProtocol, ClosesAConnectionWhoseMessageNeverEnds)
{
    CTestDevice device;
    CPushes pushes;
    CHttpProtocol http;
    http.setAlarmCallBack(&CPushes::collect, &pushes);
    ASSERT_EQ(http.init("127.0.0.1", static_cast<std::int16_t>(device.port())), 0);
    device.accept();
    // A header that never ends is skipped; the push behind it still arrives.
    device.send("POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nX: " + std::string(70 * 1024, 'a') +
                kPush);
    ASSERT_TRUE(eventually([&] { return pushes.all().size() == 1; }));
    EXPECT_EQ(pushes.all()[0], kPush);
    // A body announced far beyond anything a device sends is not waited for past a few megabytes.
    device.send("POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nContent-Length: 50000000\r\n\r\n{");
    const std::string strChunk(64 * 1024, 'b');
    for (int i = 0; i < 60 && http.isConnected(); ++i)
        device.send(strChunk);
    EXPECT_TRUE(eventually([&] { return !http.isConnected(); }));
}

TEST(HttpProtocol, AConnectionToNobodyFailsItsRequests)
{
    CHttpProtocol nowhere;
    EXPECT_EQ(nowhere.init(), -1);
    int iPort = 0;
    {
        CTestDevice gone;
        iPort = gone.port();
    }
    EXPECT_EQ(nowhere.init("127.0.0.1", static_cast<std::int16_t>(iPort)), 0);
    EXPECT_FALSE(nowhere.isConnected());
    std::string strReply;
    EXPECT_EQ(nowhere.httpDelete(kUrl, "none", "{}", strReply), -1);
}

} // namespace
