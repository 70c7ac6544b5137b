// The simulated device's WS-Discovery answers, probed from a socket of the test's own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "protocol/discovery_lock.h"
#include "simulator/discovery.h"

namespace {

constexpr char kProbe[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
    "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" {types}><s:Header>"
    "<a:MessageID>urn:uuid:8888d68a-1dd2-11b2-a105-010203040506</a:MessageID>"
    "<a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
    "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action></s:Header>"
    "<s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe></s:Body></s:Envelope>";

constexpr char kNetworkPrefix[] = "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"";

/** A probing client on an ephemeral port of 127.0.0.1 or ::1. */
class Prober {
public:
    explicit Prober(int family = AF_INET) : m_family(family)
    {
        m_fd = socket(family, SOCK_DGRAM, 0);
        sockaddr_storage local{};
        bind(m_fd, reinterpret_cast<sockaddr*>(&local), address(family == AF_INET ? "127.0.0.1" : "::1", 0, local));
    }
    ~Prober() { close(m_fd); }

    void probe(const std::string& to, const std::string& declarations)
    {
        std::string message = kProbe;
        message.replace(message.find("{types}"), 7, declarations);
        sockaddr_storage target{};
        const socklen_t size = address(to, 3702, target);
        sendto(m_fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&target), size);
    }

    /** The next datagram within `timeoutMs`, and the address that sent it; false when none came. */
    bool receive(std::string& datagram, std::string& sender, int timeoutMs)
    {
        pollfd watched{m_fd, POLLIN, 0};
        if (poll(&watched, 1, timeoutMs) != 1)
            return false;
        char buffer[65536];
        sockaddr_storage from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got <= 0)
            return false;
        datagram.assign(buffer, static_cast<std::size_t>(got));
        char text[INET6_ADDRSTRLEN];
        const void* where = m_family == AF_INET
                                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in&>(from).sin_addr)
                                : &reinterpret_cast<sockaddr_in6&>(from).sin6_addr;
        sender = inet_ntop(m_family, where, text, sizeof text);
        return true;
    }

private:
    socklen_t address(const std::string& text, std::uint16_t port, sockaddr_storage& out) const
    {
        if (m_family == AF_INET6) {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(out);
            v6.sin6_family = AF_INET6;
            v6.sin6_port = htons(port);
            inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr);
            return sizeof v6;
        }
        auto& v4 = reinterpret_cast<sockaddr_in&>(out);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        inet_pton(AF_INET, text.c_str(), &v4.sin_addr);
        return sizeof v4;
    }

    int m_family;
    int m_fd = -1;
};

std::string localText(const pugi::xml_document& document, const char* path)
{
    pugi::xml_node node = document.document_element();
    for (const char* step = path; node && *step;) {
        const char* end = std::strchr(step, '/');
        const std::string name(step, end ? end : step + std::strlen(step));
        pugi::xml_node found;
        for (pugi::xml_node child = node.first_child(); child && !found; child = child.next_sibling()) {
            const std::string qualified = child.name();
            if (qualified.substr(qualified.find(':') + 1) == name)
                found = child;
        }
        node = found;
        step = end ? end + 1 : step + std::strlen(step);
    }
    return node.text().get();
}

// The responders take port 3702 of the addresses that the client's discovery tests use too.
using SimulatedDiscovery = DiscoveryTest;

TEST_F(SimulatedDiscovery, AnswersAProbeWithEveryAddress)
{
    for (const char* address : {"127.0.0.31", "::1"}) {
        sim::DiscoveryConfig config;
        config.address = address;
        config.xaddrs = {"http://127.0.0.31:8031/onvif/device_service", "http://[::1]:8031/onvif/device_service"};
        sim::DiscoveryResponder responder{config};
        ASSERT_TRUE(responder.running()) << address;

        Prober prober(config.address == "::1" ? AF_INET6 : AF_INET);
        prober.probe(address, kNetworkPrefix);
        std::string datagram, sender;
        ASSERT_TRUE(prober.receive(datagram, sender, 5000)) << address;
        EXPECT_EQ(sender, address);
        pugi::xml_document answer;
        ASSERT_TRUE(answer.load_string(datagram.c_str()));
        EXPECT_EQ(localText(answer, "Header/RelatesTo"), "urn:uuid:8888d68a-1dd2-11b2-a105-010203040506");
        EXPECT_EQ(localText(answer, "Header/Action"), "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches");
        EXPECT_EQ(localText(answer, "Body/ProbeMatches/ProbeMatch/XAddrs"),
                  "http://127.0.0.31:8031/onvif/device_service http://[::1]:8031/onvif/device_service");
        EXPECT_EQ(responder.probes().size(), 1u);
    }
}

TEST_F(SimulatedDiscovery, StaysSilentOrAnswersFromAnotherAddress)
{
    struct Case {
        const char* what;
        sim::DiscoveryConfig::Mode mode;
        const char* declarations;
        const char* sender; // null: no answer
    };
    const Case cases[] = {
        {"silent", sim::DiscoveryConfig::Mode::Silent, kNetworkPrefix, nullptr},
        {"stranger", sim::DiscoveryConfig::Mode::AnswerFromOther, kNetworkPrefix, "127.0.0.33"},
        // A type whose prefix the Probe does not declare names nothing that the device is.
        {"undeclared type prefix", sim::DiscoveryConfig::Mode::Answer, "", nullptr},
    };
    for (const Case& c : cases) {
        sim::DiscoveryConfig config;
        config.address = "127.0.0.32";
        config.xaddrs = {"http://127.0.0.32/onvif/device_service"};
        config.mode = c.mode;
        config.answerFrom = "127.0.0.33";
        sim::DiscoveryResponder responder{config};
        ASSERT_TRUE(responder.running()) << c.what;

        Prober prober;
        prober.probe("127.0.0.32", c.declarations);
        ASSERT_TRUE(responder.waitForProbes(1, std::chrono::seconds(5))) << c.what;
        std::string datagram, sender;
        // The responder has read the Probe; an answer is on its way at once or not at all.
        const bool answered = prober.receive(datagram, sender, c.sender ? 5000 : 300);
        EXPECT_EQ(answered, c.sender != nullptr) << c.what;
        if (c.sender && answered) {
            EXPECT_EQ(sender, c.sender) << c.what;
        }
    }
}

} // namespace
