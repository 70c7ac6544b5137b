#include "simulator/discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "simulator/soap_record.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

int udpSocket(const std::string& address, std::uint16_t port)
{
    sockaddr_storage local{};
    socklen_t size = 0;
    if (address.find(':') != std::string::npos) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(local);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        size = sizeof v6;
        if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) != 1)
            return -1;
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(local);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        size = sizeof v4;
        if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) != 1)
            return -1;
    }
    const int fd = socket(local.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A probing client binds the discovery port too, on every address, and asks for the same.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), size) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/** Whether the Probe asks for what a video transmitter is: no types at all, or the ONVIF one by its namespace. */
bool wantsTransmitter(const pugi::xml_node& probe)
{
    const pugi::xml_node types = childByLocalName(probe, "Types");
    const std::string list = types.text().get();
    if (list.find_first_not_of(" \t\r\n") == std::string::npos)
        return true;
    std::size_t begin = 0;
    while ((begin = list.find_first_not_of(" \t\r\n", begin)) != std::string::npos) {
        const std::size_t end = std::min(list.find_first_of(" \t\r\n", begin), list.size());
        const std::string type = list.substr(begin, end - begin);
        const std::size_t colon = type.find(':');
        const std::string prefix = colon == std::string::npos ? std::string() : type.substr(0, colon);
        if (localName(type) == "NetworkVideoTransmitter" && namespaceOf(types, prefix) == ns::kNetwork)
            return true;
        begin = end;
    }
    return false;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

} // namespace

struct DiscoveryResponder::Impl {
    explicit Impl(DiscoveryConfig c) : config(std::move(c)) {}
    ~Impl();
    void run();
    void answer(const std::string& datagram, const sockaddr_storage& from, socklen_t size);

    const DiscoveryConfig config;
    int fd = -1;
    int other = -1;
    int wake = -1;
    unsigned messageNumber = 0;
    mutable std::mutex lock;
    mutable std::condition_variable arrived;
    std::vector<std::string> probes;
    std::thread thread;
};

DiscoveryResponder::Impl::~Impl()
{
    if (thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
        thread.join();
    }
    for (const int descriptor : {fd, other, wake}) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

void DiscoveryResponder::Impl::run()
{
    pollfd watched[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    while (poll(watched, 2, -1) >= 0 && !(watched[1].revents & POLLIN)) {
        if (!(watched[0].revents & POLLIN))
            continue;
        char buffer[65536];
        sockaddr_storage from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got > 0)
            answer(std::string(buffer, static_cast<std::size_t>(got)), from, size);
    }
}

void DiscoveryResponder::Impl::answer(const std::string& datagram, const sockaddr_storage& from, socklen_t size)
{
    pugi::xml_document document;
    if (!document.load_buffer(datagram.data(), datagram.size()))
        return;
    const pugi::xml_node root = document.document_element();
    const pugi::xml_node probe = childByLocalName(childByLocalName(root, "Body"), "Probe");
    if (!probe || elementNamespace(probe) != ns::kDiscovery)
        return;
    recordSoap("Probe", "request", datagram);
    {
        std::lock_guard<std::mutex> guard(lock);
        probes.push_back(datagram);
    }
    arrived.notify_all();
    if (config.mode == DiscoveryConfig::Mode::Silent || !wantsTransmitter(probe))
        return;

    const std::string relatesTo = childByLocalName(childByLocalName(root, "Header"), "MessageID").text().get();
    const std::string number = std::to_string(++messageNumber);
    const bool strict = !config.mustUnderstand.empty();
    // A header block opened with the attribute that a strict device puts on each.
    const auto block = [&](const char* name) {
        std::string open = std::string("<wsa:") + name;
        if (strict)
            open += " env:mustUnderstand=\"" + config.mustUnderstand + "\"";
        return open + ">";
    };
    constexpr const char* kAnonymous = "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous";
    std::string reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<env:Envelope xmlns:env=\"";
    reply += ns::kEnvelope;
    reply += "\" xmlns:wsa=\"";
    reply += ns::kAddressing;
    reply += "\" xmlns:d=\"";
    reply += ns::kDiscovery;
    reply += "\" xmlns:dn=\"";
    reply += ns::kNetwork;
    reply += "\"><env:Header>" + block("MessageID") + "urn:uuid:5a17c0de-0000-4000-8000-" +
             std::string(12 - number.size(), '0') + number + "</wsa:MessageID>";
    if (!relatesTo.empty())
        reply += block("RelatesTo") + xmlEscape(relatesTo) + "</wsa:RelatesTo>";
    if (strict) {
        reply += block("ReplyTo") + "<wsa:Address>" + kAnonymous + "</wsa:Address></wsa:ReplyTo>";
        reply += block("From") + "<wsa:Address>urn:uuid:5a17c0de-0000-4000-8000-0000000000aa</wsa:Address></wsa:From>";
        reply += block("FaultTo") + "<wsa:Address>" + kAnonymous + "</wsa:Address></wsa:FaultTo>";
    }
    reply += block("To") + kAnonymous + "</wsa:To>" + block("Action") +
             "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</wsa:Action>"
             "<d:AppSequence" +
             (strict ? " env:mustUnderstand=\"" + config.mustUnderstand + "\"" : std::string()) +
             " InstanceId=\"1\" MessageNumber=\"" + number +
             "\"/></env:Header><env:Body><d:ProbeMatches><d:ProbeMatch><wsa:EndpointReference><wsa:Address>"
             "urn:uuid:5a17c0de-0000-4000-8000-0000000000aa</wsa:Address></wsa:EndpointReference>"
             "<d:Types>dn:NetworkVideoTransmitter</d:Types><d:Scopes>" +
             xmlEscape(joined(config.scopes)) + "</d:Scopes><d:XAddrs>" + xmlEscape(joined(config.xaddrs)) +
             "</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch></d:ProbeMatches></env:Body>"
             "</env:Envelope>\n";
    recordSoap("ProbeMatches", "reply", reply);
    const int sender = config.mode == DiscoveryConfig::Mode::AnswerFromOther ? other : fd;
    sendto(sender, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&from), size);
}

DiscoveryResponder::DiscoveryResponder(DiscoveryConfig config) : impl_(std::make_unique<Impl>(std::move(config)))
{
    Impl& d = *impl_;
    d.fd = udpSocket(d.config.address, d.config.port);
    if (d.config.mode == DiscoveryConfig::Mode::AnswerFromOther)
        d.other = udpSocket(d.config.answerFrom, 0);
    d.wake = eventfd(0, EFD_CLOEXEC);
    const bool ready =
        d.fd >= 0 && d.wake >= 0 && (d.config.mode != DiscoveryConfig::Mode::AnswerFromOther || d.other >= 0);
    if (ready)
        d.thread = std::thread([&d] { d.run(); });
}

DiscoveryResponder::~DiscoveryResponder() = default;

bool DiscoveryResponder::running() const
{
    return impl_->thread.joinable();
}

std::vector<std::string> DiscoveryResponder::probes() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->probes;
}

bool DiscoveryResponder::waitForProbes(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(impl_->lock);
    return impl_->arrived.wait_for(guard, timeout, [&] { return impl_->probes.size() >= count; });
}

} // namespace sim
