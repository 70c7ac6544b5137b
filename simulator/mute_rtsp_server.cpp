// The mute RTSP server: requests and replies as RFC 2326 writes them, on one thread that polls every connection.

#include "simulator/mute_rtsp_server.h"

#include "simulator/rtsp_sockets.h"

#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace sim {

namespace {

// Both control names are relative, so a client resolves them against the Content-Base that the
// DESCRIBE reply adds. The video's fmtp line is also searched for word for word in reply(), so the
// two texts must change together.
const char kDescription[] = "v=0\r\n"
                            "o=- 1 1 IN IP4 127.0.0.1\r\n"
                            "s=Mute camera\r\n"
                            "c=IN IP4 127.0.0.1\r\n"
                            "t=0 0\r\n"
                            "a=control:*\r\n"
                            "m=video 0 RTP/AVP 96\r\n"
                            "a=rtpmap:96 H264/90000\r\n"
                            "a=fmtp:96 packetization-mode=1\r\n"
                            "a=control:track1\r\n"
                            "m=audio 0 RTP/AVP 0\r\n"
                            "a=rtpmap:0 PCMU/8000\r\n"
                            "a=control:track2\r\n";

// The video's parameters with a name that the camera writes in a legacy encoding (GB 2312), as its web page shows it.
const char kLegacyParameters[] = "a=fmtp:96 packetization-mode=1;x-name=\xc9\xe3\xcf\xf1\xbb\xfa\r\n";

// The value of header `name` (any case), or empty.
std::string headerOf(const std::string& head, const std::string& name)
{
    // The search starts at the first CRLF, which skips the request line. A CRLF that ends the head
    // stops the loop, as nothing follows it.
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
        const std::size_t end = head.find("\r\n", at + 2);
        const std::string line = head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
        const std::size_t colon = line.find(':');
        // Comparing the colon's position with the name's length rules out names that merely start
        // alike, and lines without a colon. For "cseq: 3" and the name "CSeq" the colon is at 4,
        // the value starts at 6 and "3" is returned.
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        at = end;
    }
    return {};
}

// Per-client state of the polling loop. serve() consumes input and sets up a slow reply in
// trickle, endless and next; dribble() then sends that reply piece by piece.
struct Connection {
    int fd = -1;
    std::string input;
    std::string trickle; // what is still to go out a byte at a time
    bool endless = false;
    std::chrono::steady_clock::time_point next; // when the next byte or header line goes out
};

constexpr auto kTrickleGap = std::chrono::milliseconds(200);
constexpr auto kHeaderGap = std::chrono::milliseconds(10);

} // namespace

// State shared between the polling thread and the callers of the public methods. The thread uses
// connections without a lock, so other code may touch it only once the thread has stopped; methods
// is guarded by the mutex, while describe and open are atomic.
struct MuteRtspServer::Impl {
    ServerSockets sockets; // its UDP pair is where it would send from
    std::vector<Connection> connections;
    mutable std::mutex mutex;
    std::vector<std::string> methods;
    std::atomic<MuteRtspServer::Describe> describe{MuteRtspServer::Describe::Whole};
    std::atomic<int> open{0};

    // Builds the complete answer to one request head and records its method, including methods
    // answered with 501. It sends nothing itself: serve() decides whether the text goes out at
    // once, slowly or not at all.
    std::string reply(const std::string& head)
    {
        const std::size_t space = head.find(' ');
        const std::string method = head.substr(0, space);
        const std::size_t urlEnd = head.find(' ', space + 1);
        const std::string url = space == std::string::npos ? std::string() : head.substr(space + 1, urlEnd - space - 1);
        {
            std::lock_guard<std::mutex> lock(mutex);
            methods.push_back(method);
        }
        std::string status = "200 OK";
        std::string headers = "CSeq: " + headerOf(head, "CSeq") + "\r\n";
        std::string body;
        if (method == "OPTIONS") {
            headers += "Public: OPTIONS, DESCRIBE, SETUP, PLAY, PAUSE, TEARDOWN, GET_PARAMETER, SET_PARAMETER\r\n";
        } else if (method == "DESCRIBE") {
            body = kDescription;
            if (describe == MuteRtspServer::Describe::LegacyText) {
                // This text must occur in kDescription, because replace() throws when find()
                // returns npos. The swap comes before Content-Length is computed, so the length
                // counts the bytes of the longer line.
                const std::string plain = "a=fmtp:96 packetization-mode=1\r\n";
                body.replace(body.find(plain), plain.size(), kLegacyParameters);
            }
            // The slash added to the URL makes a relative control name extend the path: "/live/"
            // and "track1" give "/live/track1", whereas without it "live" would be replaced.
            headers += "Content-Type: application/sdp\r\nContent-Base: " + url + "/\r\n";
        } else if (method == "SETUP") {
            const std::string transport = headerOf(head, "Transport");
            if (transport.find("RTP/AVP/TCP") != std::string::npos) {
                const std::size_t at = transport.find("interleaved=");
                // The 12 is the length of "interleaved=". In "RTP/AVP/TCP;unicast;interleaved=2-3"
                // the key is at 20, so the value starts at 32; with no later semicolon the count
                // is huge and substr() stops at the end, giving "2-3".
                const std::string channels =
                    at == std::string::npos ? "0-1" : transport.substr(at + 12, transport.find(';', at) - at - 12);
                headers += "Transport: RTP/AVP/TCP;unicast;interleaved=" + channels + "\r\n";
            } else {
                const std::size_t at = transport.find("client_port=");
                if (at == std::string::npos) {
                    status = "461 Unsupported Transport";
                } else {
                    // "client_port=" is 12 characters long too, so the client's ports are cut out
                    // in the same way and echoed unchanged.
                    const std::string ports = transport.substr(at + 12, transport.find(';', at) - at - 12);
                    headers += "Transport: RTP/AVP;unicast;client_port=" + ports +
                               ";server_port=" + std::to_string(portOf(sockets.rtp)) + "-" +
                               std::to_string(portOf(sockets.rtcp)) + "\r\n";
                }
            }
            headers += "Session: 5157E1;timeout=60\r\n";
        } else if (method == "PLAY") {
            headers += "Session: 5157E1\r\nRange: npt=0.000-\r\n";
        } else if (method == "PAUSE" || method == "TEARDOWN" || method == "GET_PARAMETER" ||
                   method == "SET_PARAMETER") {
            headers += "Session: 5157E1\r\n";
        } else {
            status = "501 Not Implemented";
        }
        if (!body.empty())
            headers += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return "RTSP/1.0 " + status + "\r\n" + headers + "\r\n" + body;
    }

    // Answers every whole request in `connection`'s input; false when the connection is to close.
    bool serve(Connection& connection)
    {
        std::string& input = connection.input;
        for (;;) {
            // A false result ends this round but keeps the connection; the loop resumes when more
            // bytes have been received.
            if (!skipInterleaved(input))
                return true;
            const std::size_t end = input.find("\r\n\r\n");
            // An unfinished head may grow to 65535 bytes; from 65536 on the connection is closed,
            // which bounds the buffer.
            if (end == std::string::npos)
                return input.size() < 65536;
            // The head keeps the CRLF of its last header but not the blank line, hence end + 2
            // here and end + 4 where the body begins.
            const std::string head = input.substr(0, end + 2);
            const std::size_t bodyLength =
                static_cast<std::size_t>(std::atol(headerOf(head, "Content-Length").c_str()));
            // The request stays in the buffer until its body has arrived too. Without a
            // Content-Length header, atol() gets an empty string and the length is 0.
            if (input.size() < end + 4 + bodyLength)
                return true;
            input.erase(0, end + 4 + bodyLength);
            // Called even when the answer will be held back, so that methods() lists the DESCRIBE
            // in every mode.
            const std::string answer = reply(head);
            const MuteRtspServer::Describe mode = describe;
            if (head.compare(0, 9, "DESCRIBE ") == 0 && mode != MuteRtspServer::Describe::Whole &&
                mode != MuteRtspServer::Describe::LegacyText) {
                switch (mode) {
                case MuteRtspServer::Describe::EndlessHeader:
                    // No blank line ends this text, so the client never sees the end of the
                    // headers while dribble() goes on adding filler lines.
                    connection.trickle = "RTSP/1.0 200 OK\r\nCSeq: " + headerOf(head, "CSeq") + "\r\n";
                    connection.endless = true;
                    break;
                case MuteRtspServer::Describe::Trickled:
                    connection.trickle = answer;
                    break;
                // Any other mode queues nothing: the request is swallowed and the connection stays
                // open without an answer.
                default:
                    break;
                }
                connection.next = std::chrono::steady_clock::now();
                continue;
            }
            // A short write counts as failure, since the rest is not kept for later. MSG_NOSIGNAL
            // turns a write to a closed peer into an error instead of a SIGPIPE that would end the
            // process.
            if (send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size()))
                return false;
        }
    }

    // Sends what is due of a slow reply; false when the connection is to close.
    static bool dribble(Connection& connection)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < connection.next)
            return true;
        std::string piece;
        if (!connection.trickle.empty()) {
            // The status line and headers of an endless reply go at once, the filler after them slowly.
            const std::size_t size = connection.endless ? connection.trickle.size() : 1;
            piece = connection.trickle.substr(0, size);
            connection.trickle.erase(0, size);
            connection.next = now + kTrickleGap;
        } else if (connection.endless) {
            piece = "X-Filler: " + std::string(64, 'a') + "\r\n";
            connection.next = now + kHeaderGap;
        } else {
            return true;
        }
        return send(connection.fd, piece.data(), piece.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(piece.size());
    }

    void run()
    {
        for (;;) {
            // Entries 0 and 1 are the wake and listener descriptors, so connection i sits at i +
            // 2. That mapping holds only while connections is unchanged, which is why closing and
            // accepting wait until after the scan.
            std::vector<pollfd> fds = {{sockets.wake, POLLIN, 0}, {sockets.listener, POLLIN, 0}};
            bool slow = false;
            for (const Connection& connection : connections) {
                fds.push_back({connection.fd, POLLIN, 0});
                slow = slow || connection.endless || !connection.trickle.empty();
            }
            // With a slow reply pending, the 5 ms timeout is below the shortest gap of 10 ms, so
            // pieces go out close to their due time. Otherwise the thread sleeps until a
            // descriptor has an event.
            if (poll(fds.data(), fds.size(), slow ? 5 : -1) < 0)
                continue;
            if (fds[0].revents != 0)
                return;
            std::vector<int> closed;
            for (Connection& connection : connections)
                if (!dribble(connection))
                    closed.push_back(connection.fd);
            for (std::size_t i = 2; i < fds.size(); ++i) {
                // Skipping a connection that dribble() has already failed keeps its descriptor
                // from entering closed twice, which would close it twice and erase an end
                // iterator.
                if (fds[i].revents == 0 ||
                    std::find(closed.begin(), closed.end(), connections[i - 2].fd) != closed.end())
                    continue;
                Connection& connection = connections[i - 2];
                char buffer[4096];
                const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
                if (got > 0)
                    connection.input.append(buffer, static_cast<std::size_t>(got));
                if (got <= 0 || !serve(connection))
                    closed.push_back(connection.fd);
            }
            // Entries are looked up by descriptor because each erase shifts the indexes of those
            // behind it.
            for (int fd : closed) {
                close(fd);
                --open;
                connections.erase(std::find_if(connections.begin(), connections.end(),
                                               [fd](const Connection& connection) { return connection.fd == fd; }));
            }
            if (fds[1].revents != 0) {
                const int fd = accept4(sockets.listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    connections.push_back({fd, {}, {}, false, {}});
                    ++open;
                }
            }
        }
    }
};

MuteRtspServer::MuteRtspServer() : m_impl(std::make_unique<Impl>())
{
    // Without working sockets no thread starts. The lambda holds a plain pointer to the Impl, so
    // the thread must have finished before the Impl is destroyed.
    if (m_impl->sockets.ok())
        m_impl->sockets.start([impl = m_impl.get()] { impl->run(); });
}

MuteRtspServer::~MuteRtspServer()
{
    // Stopping comes first, because the loop uses the same connections and descriptors without a
    // lock.
    m_impl->sockets.stop();
    for (const Connection& connection : m_impl->connections)
        close(connection.fd);
}

int MuteRtspServer::port() const
{
    return m_impl->sockets.port;
}

std::string MuteRtspServer::url(const std::string& path) const
{
    // The path is appended straight after the port, so it needs its own leading slash.
    return "rtsp://127.0.0.1:" + std::to_string(m_impl->sockets.port) + path;
}

std::vector<std::string> MuteRtspServer::methods() const
{
    // The copy is made under the lock, as the polling thread may be appending at the same moment.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->methods;
}

void MuteRtspServer::describeAs(Describe mode)
{
    // Takes effect for requests handled afterwards; a slow reply already under way keeps its form.
    m_impl->describe = mode;
}

int MuteRtspServer::openConnections() const
{
    return m_impl->open;
}

} // namespace sim
