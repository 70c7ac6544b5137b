#include "simulator/front_door.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace sim {

namespace {

constexpr char kJunk[] = "\x16\x03\x01\x00\xa5 this is no HTTP \xff\xfe\r\n\r\n";
// Where an endless reply gives up on its own, so that a client without a bound cannot keep the test host busy.
constexpr std::uint64_t kEndlessCap = 256ULL << 20;

bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// The path of a request line "METHOD target VERSION", without the query.
std::string pathOf(const std::string& line)
{
    const std::size_t start = line.find(' ');
    if (start == std::string::npos)
        return {};
    const std::size_t end = line.find_first_of(" ?\r\n", start + 1);
    return line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Sends `reply`, once it has come whole, with its body as chunks (RFC 9112, section 7.1) but without the last,
// zero-sized, chunk that ends them: the message is cut short, though what it says is whole. False while the reply
// is not yet whole.
bool sendCutChunked(int fd, const std::string& reply)
{
    const std::size_t headEnd = reply.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;
    std::string head = reply.substr(0, headEnd + 2);
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string field = "\r\ncontent-length:";
    const std::size_t at = lower.find(field);
    if (at == std::string::npos)
        return false;
    const std::size_t lineEnd = head.find("\r\n", at + 2);
    const std::size_t length = std::stoul(head.substr(at + field.size(), lineEnd - at - field.size()));
    if (reply.size() < headEnd + 4 + length)
        return false;
    head.replace(at, lineEnd - at, "\r\nTransfer-Encoding: chunked");
    std::string out = head + "\r\n";
    const std::string body = reply.substr(headEnd + 4, length);
    for (std::size_t i = 0; i < body.size(); i += 64) {
        const std::string chunk = body.substr(i, 64);
        char size[24];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        out += size + chunk + "\r\n";
    }
    sendAll(fd, out.data(), out.size());
    return true;
}

} // namespace

CFrontDoor::CFrontDoor(Planner planner, int iBackendPort) : m_planner(std::move(planner)), m_iBackendPort(iBackendPort)
{
}

CFrontDoor::~CFrontDoor()
{
    if (m_iWake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_iWake, &one, sizeof one);
    }
    if (m_oAccept.joinable())
        m_oAccept.join();
    for (auto& connection : m_listConnections)
        connection->thread.join();
    if (m_iListen >= 0)
        close(m_iListen);
    if (m_iWake >= 0)
        close(m_iWake);
}

bool CFrontDoor::start(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    m_iListen = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A device that comes back on its old port finds that port's last connections still waiting to expire; they
    // give way only when the socket that accepted them allowed it too.
    const int reuse = 1;
    if (m_iListen >= 0)
        setsockopt(m_iListen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const bool bound =
        m_iListen >= 0 && bind(m_iListen, found->ai_addr, found->ai_addrlen) == 0 && listen(m_iListen, SOMAXCONN) == 0;
    freeaddrinfo(found);
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (!bound || getsockname(m_iListen, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return false;
    m_iPort = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    m_iWake = eventfd(0, EFD_CLOEXEC);
    if (m_iWake < 0)
        return false;
    m_oAccept = std::thread([this] { acceptLoop(); });
    return true;
}

bool CFrontDoor::waitReadable(int fd, int timeoutMs) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_iWake, POLLIN, 0}};
    int ready;
    do
        ready = poll(fds, 2, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && !(fds[1].revents & POLLIN) && fds[0].revents;
}

void CFrontDoor::acceptLoop()
{
    while (waitReadable(m_iListen, -1)) {
        const int client = accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_listConnections.remove_if([](const std::unique_ptr<Connection>& connection) {
            if (!connection->done)
                return false;
            connection->thread.join();
            return true;
        });
        auto connection = std::make_unique<Connection>();
        Connection* raw = connection.get();
        raw->thread = std::thread([this, client, raw] {
            serve(client);
            close(client);
            raw->done = true;
        });
        m_listConnections.push_back(std::move(connection));
    }
}

int CFrontDoor::connectBackend() const
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_iBackendPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

void CFrontDoor::sendEndless(int client, Fault fault)
{
    const bool body = fault == Fault::EndlessBody;
    const std::string head =
        body ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"Response\":\"" : "HTTP/1.1 200 OK\r\n";
    const std::string block = body ? std::string(64 << 10, 'x') : "X-Filler: " + std::string(990, 'x') + "\r\n";
    if (!sendAll(client, head.data(), head.size()))
        return;
    for (std::uint64_t sent = 0; sent < kEndlessCap; sent += block.size()) {
        pollfd fds[2] = {{client, POLLOUT, 0}, {m_iWake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if ((fds[1].revents & POLLIN) || !sendAll(client, block.data(), block.size()))
            return;
        m_uEndlessSent += block.size();
    }
}

void CFrontDoor::serve(int client)
{
    // The first request line decides the fault; everything read so far goes on to the engine.
    std::string head;
    char buffer[4096];
    while (head.find("\r\n") == std::string::npos) {
        if (!waitReadable(client, -1))
            return;
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    const FaultPlan plan = m_planner(pathOf(head));
    if (plan.fault == Fault::EndlessBody || plan.fault == Fault::EndlessHeader) {
        sendEndless(client, plan.fault);
        return;
    }
    const int backend = connectBackend();
    if (backend < 0 || !sendAll(backend, head.data(), head.size())) {
        if (backend >= 0)
            close(backend);
        return;
    }

    std::string pending; // what the engine sent and the client has yet to get, when trickling
    bool backendOpen = true;
    for (;;) {
        const bool trickling = plan.fault == Fault::Trickle && !pending.empty();
        pollfd fds[3] = {{client, POLLIN, 0}, {backendOpen ? backend : -1, POLLIN, 0}, {m_iWake, POLLIN, 0}};
        int ready = poll(fds, 3, trickling ? static_cast<int>(plan.trickle.count()) : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (fds[2].revents & POLLIN))
            break;
        if (ready == 0) { // the next byte of a trickle is due
            if (!sendAll(client, pending.data(), 1))
                break;
            pending.erase(0, 1);
            if (pending.empty() && !backendOpen)
                break;
            continue;
        }
        if (fds[0].revents) {
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0 || (backendOpen && !sendAll(backend, buffer, static_cast<std::size_t>(got))))
                break;
        }
        if (fds[1].revents) {
            const ssize_t got = recv(backend, buffer, sizeof buffer, 0);
            if (got <= 0) {
                backendOpen = false;
                if (plan.fault == Fault::None || plan.fault == Fault::CutChunked ||
                    (plan.fault == Fault::Trickle && pending.empty()))
                    break;
                continue;
            }
            const std::size_t size = static_cast<std::size_t>(got);
            if (plan.fault == Fault::None && !sendAll(client, buffer, size))
                break;
            if (plan.fault == Fault::Trickle || plan.fault == Fault::CutChunked)
                pending.append(buffer, size);
            if (plan.fault == Fault::CutChunked && sendCutChunked(client, pending))
                break;
            if (plan.fault == Fault::EarlyClose)
                break;
            if (plan.fault == Fault::Junk) {
                sendAll(client, kJunk, sizeof kJunk - 1);
                break;
            }
        }
    }
    close(backend);
}

} // namespace sim
