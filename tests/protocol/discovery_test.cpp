// The unicast discovery probe against small UDP devices on loopback addresses: which answer it takes, which
// address of an answer, silence, strangers, and probes that run at once.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/log_capture.h"
#include "onvif/remotediscovery.h"
#include "protocol/discovery_lock.h"
#include "protocol/soap_responder.h"
#include "soap/ws_discovery.h"

namespace {

using ns_OstrelDEV::CRemoteDiscovery;

std::string probeMatches(const std::string& xaddrs)
{
    const std::string match = xaddrs.empty() ? std::string()
                                             : "<d:ProbeMatch><a:EndpointReference><a:Address>urn:uuid:1</a:Address>"
                                               "</a:EndpointReference><d:Types>dn:NetworkVideoTransmitter</d:Types>"
                                               "<d:XAddrs>" +
                                                   xaddrs +
                                                   "</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion>"
                                                   "</d:ProbeMatch>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
           "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
           "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"><s:Header><a:MessageID>urn:uuid:2</a:MessageID>"
           "<a:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:To>"
           "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action>"
           "<d:AppSequence InstanceId=\"1\" MessageNumber=\"1\"/></s:Header><s:Body><d:ProbeMatches>" +
           match + "</d:ProbeMatches></s:Body></s:Envelope>";
}

socklen_t socketAddress(const std::string& address, std::uint16_t port, sockaddr_storage& out)
{
    out = sockaddr_storage{};
    if (address.find(':') != std::string::npos) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(out);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr);
        return sizeof v6;
    }
    auto& v4 = reinterpret_cast<sockaddr_in&>(out);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &v4.sin_addr);
    return sizeof v4;
}

// A device on UDP 3702 of one loopback address that answers each Probe with `answers`, in order, each sent from
// the address given with it (the device's own, or a stranger's).
class UdpDevice {
public:
    struct Answer {
        std::string strFrom; // empty: the device's own address
        std::string strDatagram;
    };

    UdpDevice(const std::string& address, std::vector<Answer> answers)
        : m_strAddress(address), m_vecAnswers(std::move(answers))
    {
        m_iSocket = open(address, 3702);
        m_oThread = std::thread([this] { serve(); });
    }
    ~UdpDevice()
    {
        m_bStop = true;
        m_oThread.join();
        close(m_iSocket);
    }

    /** The Probes received, and the port that each came from. */
    std::vector<std::pair<std::string, int>> probes() const
    {
        const std::lock_guard<std::mutex> guard(m_oLock);
        return m_vecProbes;
    }

private:
    static int open(const std::string& address, std::uint16_t port)
    {
        sockaddr_storage local{};
        const socklen_t length = socketAddress(address, port, local);
        const int fd = socket(local.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), length) != 0)
            ADD_FAILURE() << "cannot bind " << address << ":" << port;
        return fd;
    }

    void serve()
    {
        while (!m_bStop) {
            pollfd watched{m_iSocket, POLLIN, 0};
            if (poll(&watched, 1, 50) != 1)
                continue;
            char buffer[65536];
            sockaddr_storage from{};
            socklen_t size = sizeof from;
            const ssize_t got =
                recvfrom(m_iSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (got <= 0)
                continue;
            const int port = ntohs(from.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(from).sin_port
                                                             : reinterpret_cast<sockaddr_in6&>(from).sin6_port);
            {
                const std::lock_guard<std::mutex> guard(m_oLock);
                m_vecProbes.emplace_back(std::string(buffer, static_cast<std::size_t>(got)), port);
            }
            // On ::1 the device's own port 3702 would catch its answer to the prober's port 3702, so a device there
            // stops listening and answers from another port.
            if (m_strAddress == "::1") {
                close(m_iSocket);
                m_iSocket = open("::1", 0);
            }
            for (const Answer& answer : m_vecAnswers) {
                const int sender = answer.strFrom.empty() ? m_iSocket : open(answer.strFrom, 0);
                sendto(sender, answer.strDatagram.data(), answer.strDatagram.size(), 0,
                       reinterpret_cast<sockaddr*>(&from), size);
                if (sender != m_iSocket)
                    close(sender);
            }
        }
    }

    std::string m_strAddress;
    std::vector<Answer> m_vecAnswers;
    mutable std::mutex m_oLock;
    std::vector<std::pair<std::string, int>> m_vecProbes;
    int m_iSocket = -1;
    std::atomic<bool> m_bStop{false};
    std::thread m_oThread;
};

TEST_F(DiscoveryTest, TakesTheAddressOfTheProbedHost)
{
    struct Case {
        const char* pszDevice;
        std::string strXAddrs;
        std::string strExpected;
    };
    const Case cases[] = {
        {"127.0.0.31", "http://127.0.0.31/onvif/device_service", "http://127.0.0.31/onvif/device_service"},
        {"127.0.0.31", "http://127.0.0.9:80/onvif/device_service http://127.0.0.31:8000/onvif/device_service",
         "http://127.0.0.31:8000/onvif/device_service"},
        {"127.0.0.31", "http://192.0.2.7/onvif/device_service  http://cam.example/onvif/device_service",
         "http://192.0.2.7/onvif/device_service"},
        {"::1", "http://[fe80::1]/onvif/device_service http://[::1]:8080/onvif/device_service",
         "http://[::1]:8080/onvif/device_service"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.strXAddrs);
        UdpDevice device(item.pszDevice, {{"", probeMatches(item.strXAddrs)}});
        CRemoteDiscovery discovery;
        ASSERT_EQ(discovery.probe(item.pszDevice, std::string(item.pszDevice) == "::1" ? 1 : 0), 0);
        EXPECT_EQ(discovery.getDeviceUrl(), item.strExpected);

        const auto probes = device.probes();
        ASSERT_EQ(probes.size(), 1u);
        EXPECT_EQ(probes[0].second, 3702);
        const std::string& probe = probes[0].first;
        EXPECT_EQ(elementText(probe, "wsdd:Types"), "dn:NetworkVideoTransmitter") << probe;
        EXPECT_NE(probe.find("xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\""), std::string::npos);
        EXPECT_EQ(elementText(probe, "wsa:To"), "urn:schemas-xmlsoap-org:ws:2005:04:discovery");
        EXPECT_EQ(elementText(probe, "wsa:Action"), "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe");
        EXPECT_NE(elementText(probe, "wsa:MessageID").find("urn:uuid:"), std::string::npos);
        EXPECT_EQ(probe.find("Security"), std::string::npos);
    }
}

TEST_F(DiscoveryTest, AnswersWithoutAddressLeaveTheLastOne)
{
    UdpDevice first("127.0.0.31", {{"", probeMatches("http://127.0.0.31/onvif/device_service")}});
    UdpDevice empty("127.0.0.32", {{"", probeMatches("")}});
    CRemoteDiscovery discovery;
    EXPECT_EQ(discovery.probe("127.0.0.32", 0), 0);
    EXPECT_EQ(discovery.getDeviceUrl(), "");
    EXPECT_EQ(discovery.probe("127.0.0.31", 0), 0);
    EXPECT_EQ(discovery.probe("127.0.0.32", 0), 0);
    EXPECT_EQ(discovery.getDeviceUrl(), "http://127.0.0.31/onvif/device_service");
}

TEST_F(DiscoveryTest, OnlyTheProbedDeviceIsHeard)
{
    LogCapture log;
    // A stranger answers first; the device's own answer, and no other, is taken.
    UdpDevice device("127.0.0.31", {{"127.0.0.254", probeMatches("http://127.0.0.254/onvif/device_service")},
                                    {"", "not a SOAP message"},
                                    {"", probeMatches("http://127.0.0.31/onvif/device_service")}});
    UdpDevice silent("127.0.0.32", {});
    UdpDevice stranger("127.0.0.33", {{"127.0.0.254", probeMatches("http://127.0.0.254/onvif/device_service")}});

    CRemoteDiscovery discovery;
    EXPECT_EQ(discovery.probe("127.0.0.31", 0), 0);
    EXPECT_EQ(discovery.getDeviceUrl(), "http://127.0.0.31/onvif/device_service");
    for (const char* pszAddress : {"127.0.0.32", "127.0.0.33"}) {
        SCOPED_TRACE(pszAddress);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(discovery.probe(pszAddress, 0), 104);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
        EXPECT_EQ(discovery.getDeviceUrl(), "http://127.0.0.31/onvif/device_service");
    }
    EXPECT_TRUE(log.has("Probe filed, can not find the device."));
    EXPECT_EQ(silent.probes().size(), 1u);
}

TEST_F(DiscoveryTest, ProbesAtOnceEachReachTheirOwnDevice)
{
    UdpDevice first("127.0.0.31", {{"", probeMatches("http://127.0.0.31/onvif/device_service")}});
    UdpDevice second("127.0.0.32", {{"", probeMatches("http://127.0.0.32/onvif/device_service")}});
    auto probe = [](const char* pszAddress) {
        CRemoteDiscovery discovery;
        const int iRet = discovery.probe(pszAddress, 0);
        return std::to_string(iRet) + " " + discovery.getDeviceUrl();
    };
    for (int round = 0; round < 3; ++round) {
        auto one = std::async(std::launch::async, probe, "127.0.0.31");
        auto two = std::async(std::launch::async, probe, "127.0.0.32");
        EXPECT_EQ(one.get(), "0 http://127.0.0.31/onvif/device_service");
        EXPECT_EQ(two.get(), "0 http://127.0.0.32/onvif/device_service");
    }
}

TEST_F(DiscoveryTest, RefusesWhatIsNoAddress)
{
    LogCapture log;
    CRemoteDiscovery discovery;
    EXPECT_EQ(discovery.probe("not an address", 0), -1);
    EXPECT_EQ(discovery.probe("127.0.0.31", 1), -1);
    EXPECT_TRUE(log.has("SendSoapPacket failed"));
}

// WS-Discovery puts an AppSequence in every match, which a device may mark mustUnderstand; a block that the
// reader does not know and that must be understood still makes the message unreadable.
TEST(DiscoveryMatches, UnderstandTheAppSequenceAndNoUnknownBlock)
{
    struct Case {
        const char* what;
        const char* from; // replaced in the usual match
        const char* to;
        bool read;
    };
    const Case cases[] = {
        {"the usual match", "", "", true},
        {"an AppSequence that must be understood", "<d:AppSequence ",
         "<d:AppSequence s:mustUnderstand=\"true\" SequenceId=\"urn:uuid:7\" ", true},
        {"an unknown block that need not be understood", "<d:AppSequence ",
         "<x:Trace xmlns:x=\"urn:example:trace\">1</x:Trace><d:AppSequence ", true},
        {"an unknown block that must be understood", "<d:AppSequence ",
         "<x:Trace xmlns:x=\"urn:example:trace\" s:mustUnderstand=\"1\">1</x:Trace><d:AppSequence ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string datagram = probeMatches("http://127.0.0.5/onvif/device_service");
        if (*c.from)
            datagram.replace(datagram.find(c.from), std::strlen(c.from), c.to);
        ns_OstrelDEV::CDiscoveryMatch stMatch;
        EXPECT_EQ(ns_OstrelDEV::readDiscoveryMatches(datagram, stMatch), c.read);
        if (c.read) {
            EXPECT_EQ(stMatch.strXAddrs, "http://127.0.0.5/onvif/device_service");
        }
    }
}

} // namespace
