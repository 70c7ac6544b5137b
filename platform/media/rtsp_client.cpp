// An RTSP session's control connection: the connect, the requests and their answers matched by CSeq, the server's
// challenges, the keep-alive, the interleaved frames, the loss of the connection and the close.

#include "platform/media/rtsp_client.h"

#include "platform/media/rtsp_text.h"
#include "platform/media/zemp_rm.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <strings.h>

namespace trgst::rtsp {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr unsigned kMaxRedirects = 4; // of one start
constexpr const char* kUserAgent = "Tavrin";
// The feature tag of a recording's replay, which its SETUP and PLAY require (RFC 2326 12.32).
constexpr const char* kReplayTag = "onvif-replay";

std::string randomHex(std::size_t bytes)
{
    static thread_local std::random_device device;
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(device() & 0xff));
        text += digits;
    }
    return text;
}

// The host of an rtsp:// URL as written (an IPv6 address without its brackets), lower-cased; empty when it has none.
std::string hostOf(const std::string& url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return std::string();
    std::size_t begin = scheme + 3;
    const std::size_t end = url.find_first_of("/?#", begin);
    std::string authority = url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[')
        host = authority.substr(1, authority.find(']') - 1);
    else
        host = authority.substr(0, authority.find(':'));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

// The port of an rtsp:// URL, 554 when it names none; -1 when it is not a number of 1 to 65535.
int portOf(const std::string& url)
{
    const std::size_t scheme = url.find("://");
    const std::size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
    std::string authority = url.substr(begin, url.find_first_of("/?#", begin) - begin);
    authority.erase(0, authority.rfind('@') + 1);
    const std::size_t bracket = authority[0] == '[' ? authority.find(']') : 0;
    const std::size_t colon = authority.find(':', bracket == std::string::npos ? 0 : bracket);
    if (colon == std::string::npos || colon + 1 == authority.size())
        return 554;
    std::uint64_t port = 0;
    if (!readUnsigned(authority.substr(colon + 1), 65535, port) || port == 0)
        return -1;
    return static_cast<int>(port);
}

bool isNumericAddress(const std::string& host)
{
    in6_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// A stopped session's control connection, which the loop keeps until the server has read its TEARDOWN: what was
// still unsent goes out, then the end of writing, and what the server sends is read and dropped until it closes
// (or the limit passes). Closing with bytes unread would reset the connection, and the server's answer with it.
class Closing : public std::enable_shared_from_this<Closing> {
public:
    Closing(EventLoop& loop, int fd, std::string unsent) : m_loop(loop), m_fd(fd), m_strUnsent(std::move(unsent)) {}
    ~Closing()
    {
        if (m_fd >= 0)
            ::close(m_fd); // the loop stopped with it still open
    }
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

    void begin(EventLoop::Clock::duration limit)
    {
        std::weak_ptr<Closing> self = weak_from_this();
        m_uiTimer = m_loop.at(EventLoop::Clock::now() + limit, [self] {
            if (auto closing = self.lock()) {
                closing->m_uiTimer = 0;
                closing->finish();
            }
        });
        onEvents(0);
    }

private:
    void onEvents(std::uint32_t)
    {
        // A turn reads a bounded share, so that a server that floods cannot hold the loop.
        char dropped[16 * 1024];
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t got = ::recv(m_fd, dropped, sizeof dropped, MSG_DONTWAIT);
            if (got > 0)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            finish(); // the server closed too, or the connection broke
            return;
        }
        while (!m_strUnsent.empty()) {
            const ssize_t sent = ::send(m_fd, m_strUnsent.data(), m_strUnsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (sent < 0) {
                finish();
                return;
            }
            m_strUnsent.erase(0, static_cast<std::size_t>(sent));
        }
        if (m_strUnsent.empty() && !m_bShut) {
            ::shutdown(m_fd, SHUT_WR);
            m_bShut = true;
        }
        // Held by its handler while it is watched.
        auto self = shared_from_this();
        m_loop.watch(m_fd, EPOLLIN | (m_strUnsent.empty() ? 0u : static_cast<std::uint32_t>(EPOLLOUT)),
                     [self](std::uint32_t events) { self->onEvents(events); });
    }

    void finish()
    {
        if (m_fd < 0)
            return;
        m_loop.unwatch(m_fd);
        if (m_uiTimer)
            m_loop.cancel(m_uiTimer);
        m_uiTimer = 0;
        ::close(m_fd);
        m_fd = -1;
    }

    EventLoop& m_loop;
    int m_fd;
    std::string m_strUnsent;
    std::uint64_t m_uiTimer = 0;
    bool m_bShut = false;
};

} // namespace

int codeOfStatus(int status)
{
    if (status >= 200 && status < 300)
        return ZEMP_RM_OK;
    switch (status) {
    case 401:
    case 403:
    case 407:
        return ZEMP_RM_ERR_AUTH;
    case 404:
        return ZEMP_RM_ERR_NOT_FOUND;
    case 408:
        return ZEMP_RM_ERR_TIMEOUT;
    case 453: // Not Enough Bandwidth
    case 503: // Service Unavailable
        return ZEMP_RM_ERR_RESOURCE;
    default:
        return ZEMP_RM_ERR_REFUSED;
    }
}

Client::Client(EventLoop& loop, ClientConfig config, ClientEvents events)
    : m_loop(loop), m_config(std::move(config)), m_events(std::move(events))
{
    std::random_device device;
    m_uiOwnSsrc = device();
    m_random.seed(device());
    std::transform(m_config.strHost.begin(), m_config.strHost.end(), m_config.strHost.begin(),
                   [](unsigned char c) { return std::tolower(c); });
}

Client::~Client()
{
    closeSockets();
}

void Client::start(std::function<void(int)> done)
{
    m_started = std::move(done);
    connect();
}

void Client::connect()
{
    if (m_config.vecAddresses.empty())
        m_config.vecAddresses.push_back(m_config.strAddress);
    m_connectEnd = EventLoop::Clock::now() + m_config.answerLimit;
    connectNext();
}

// The next address in turn. Each attempt has its share of what is left of the limit, so that an address that never
// answers leaves time for those after it; one that refuses passes on at once.
void Client::connectNext()
{
    if (m_uiConnectTimer)
        m_loop.cancel(m_uiConnectTimer);
    m_uiConnectTimer = 0;
    if (m_fd >= 0) {
        m_loop.unwatch(m_fd);
        ::close(m_fd);
        m_fd = -1;
    }
    const std::size_t left = m_config.vecAddresses.size() - m_uiNextAddress;
    if (left == 0) {
        finishStart(ZEMP_RM_ERR_CONNECT);
        return;
    }
    m_config.strAddress = m_config.vecAddresses[m_uiNextAddress++];
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(m_config.usPort);
    if (getaddrinfo(m_config.strAddress.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        connectNext();
        return;
    }
    m_fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int result = m_fd < 0 ? -1 : ::connect(m_fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (m_fd < 0 || (result != 0 && errno != EINPROGRESS)) {
        connectNext();
        return;
    }
    std::weak_ptr<Client> self = weak_from_this();
    m_loop.watch(m_fd, EPOLLOUT, [self](std::uint32_t events) {
        if (auto client = self.lock())
            client->onConnected(events);
    });
    const auto now = EventLoop::Clock::now();
    const bool last = left == 1;
    const auto until =
        last || m_connectEnd <= now ? m_connectEnd : now + (m_connectEnd - now) / static_cast<long>(left);
    m_uiConnectTimer = m_loop.at(until, [self, last] {
        if (auto client = self.lock()) {
            client->m_uiConnectTimer = 0;
            if (last)
                client->finishStart(ZEMP_RM_ERR_TIMEOUT);
            else
                client->connectNext();
        }
    });
}

void Client::onConnected(std::uint32_t)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        connectNext();
        return;
    }
    m_loop.cancel(m_uiConnectTimer);
    m_uiConnectTimer = 0;
    m_bConnected = true;
    std::weak_ptr<Client> self = weak_from_this();
    m_loop.watch(m_fd, EPOLLIN, [self](std::uint32_t events) {
        if (auto client = self.lock()) {
            if (events & EPOLLOUT)
                client->onWritable();
            if (!client->m_bClosed && (events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                client->onReadable(events);
        }
    });
    options();
}

void Client::queue(const std::string& bytes)
{
    if (m_bClosed || m_fd < 0)
        return;
    if (m_strUnsent.empty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(bytes.size()))
            return;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(ZEMP_RM_ERR_CONNECT);
            return;
        }
        m_strUnsent.assign(bytes, sent > 0 ? static_cast<std::size_t>(sent) : 0, std::string::npos);
    } else {
        m_strUnsent += bytes;
    }
    std::weak_ptr<Client> self = weak_from_this();
    m_loop.watch(m_fd, EPOLLIN | EPOLLOUT, [self](std::uint32_t events) {
        if (auto client = self.lock()) {
            if (events & EPOLLOUT)
                client->onWritable();
            if (!client->m_bClosed && (events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                client->onReadable(events);
        }
    });
}

void Client::onWritable()
{
    while (!m_strUnsent.empty()) {
        const ssize_t sent = ::send(m_fd, m_strUnsent.data(), m_strUnsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            fail(ZEMP_RM_ERR_CONNECT);
            return;
        }
        m_strUnsent.erase(0, static_cast<std::size_t>(sent));
    }
    std::weak_ptr<Client> self = weak_from_this();
    m_loop.watch(m_fd, EPOLLIN, [self](std::uint32_t events) {
        if (auto client = self.lock())
            client->onReadable(events);
    });
}

std::string Client::authorizationFor(const std::string& method, const std::string& uri)
{
    // Credentials go on the connection to the device's own host, whatever host a request's URI names there: a
    // camera reached by a name names its numeric address in its description, one behind a port mapping its private
    // one. A connection to another host, such as a redirect's, gets none.
    if (!m_bHaveChallenge || !m_bOwnHost)
        return std::string();
    return authorization(m_challenge, m_config.strUser, m_config.strPassword, method, uri, ++m_uiNonceCount,
                         randomHex(8));
}

void Client::send(const std::shared_ptr<Pending>& pending)
{
    if (m_bLost || m_bClosed || !m_bConnected) {
        pending->done(ZEMP_RM_ERR_CONNECT, Message());
        return;
    }
    Headers headers = pending->headers;
    headers.add("User-Agent", kUserAgent);
    pending->bSentReplay =
        m_config.bReplay && !m_bPlainRtsp && (pending->strMethod == "SETUP" || pending->strMethod == "PLAY");
    if (pending->bSentReplay)
        requireTag(headers, kReplayTag);
    // An OPTIONS of the session names it too: a server keeps alive the session that a request names.
    if (!m_strSession.empty() && pending->strMethod != "DESCRIBE")
        headers.add("Session", m_strSession);
    const std::string auth = authorizationFor(pending->strMethod, pending->strUri);
    if (!auth.empty())
        headers.add("Authorization", auth);
    pending->bSentAuth = !auth.empty();
    pending->lCseq = ++m_iCSeq;
    const std::string text = writeRequest(pending->strMethod, pending->strUri, pending->lCseq, headers);
    if (text.empty()) {
        pending->done(ZEMP_RM_ERR_PARAM, Message());
        return;
    }
    if (m_strUnsent.size() + text.size() > kMaxUnsent) {
        pending->done(ZEMP_RM_ERR_CONNECT, Message());
        return;
    }
    m_pending.push_back(pending);
    std::weak_ptr<Client> self = weak_from_this();
    std::weak_ptr<Pending> weak = pending;
    pending->uiTimer = m_loop.at(EventLoop::Clock::now() + m_config.answerLimit, [self, weak] {
        auto client = self.lock();
        auto request = weak.lock();
        if (!client || !request)
            return;
        // No answer in time: the request fails, and the session goes on; a late answer is dropped by its CSeq.
        request->uiTimer = 0;
        auto& pending = client->m_pending;
        pending.erase(std::remove(pending.begin(), pending.end(), request), pending.end());
        request->done(ZEMP_RM_ERR_TIMEOUT, Message());
    });
    queue(text);
    if (!m_strSession.empty())
        keepAliveLater(); // every request counts as a sign of life
}

void Client::request(const std::string& method, const Headers& headers, Done done)
{
    auto pending = std::make_shared<Pending>();
    pending->strMethod = method;
    // A request for the whole session names the session's aggregate control (RFC 2326 C.1.1).
    pending->strUri = resolveControl(m_strBase, m_sdp.strControl);
    pending->headers = headers;
    pending->done = std::move(done);
    send(pending);
}

bool Allowance::take(EventLoop::Clock::time_point now)
{
    if (m_last != EventLoop::Clock::time_point())
        m_dLeft = std::min(m_dBurst, m_dLeft + std::chrono::duration<double>(now - m_last).count() * m_dPerSecond);
    m_last = now;
    if (m_dLeft < 1)
        return false;
    m_dLeft -= 1;
    return true;
}

// One turn of the connection: what the reader holds first, then reads, within the turn's budget. What is left
// waits for the next turn, after every other ready socket's: in the socket, which stays ready, or in the reader,
// which asks the loop to come back. A read that did not fill its room emptied the socket: the turn ends once its
// messages are handed on, and what comes after it makes the socket ready again, without a read that finds nothing.
void Client::onReadable(std::uint32_t)
{
    std::size_t handed = 0;
    std::size_t read = 0;
    bool emptied = false;
    StreamReader::Item item;
    for (;;) {
        while (handed < kMessagesPerTurn) {
            const StreamReader::Result result = m_reader.next(item);
            if (result == StreamReader::Result::NeedMore)
                break;
            if (result == StreamReader::Result::Error) {
                fail(ZEMP_RM_ERR_CONNECT);
                return;
            }
            ++handed;
            if (item.bFrame)
                interleaved(item.uiChannel, item.pucData, item.uiSize);
            else if (item.message.bResponse)
                answer(item.message);
            else
                serverRequest(item.message);
            if (m_bClosed || m_fd < 0)
                return; // a callback closed the session, a failed start gave its connection back, or a fault
        }
        if (handed >= kMessagesPerTurn || read >= kBytesPerTurn) {
            m_loop.again(m_fd);
            return;
        }
        if (emptied)
            return;
        std::uint8_t* room = m_reader.space(kReadChunk);
        const ssize_t got = ::recv(m_fd, room, kReadChunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_reader.commit(0);
            return;
        }
        if (got <= 0) {
            m_reader.commit(0);
            fail(ZEMP_RM_ERR_CONNECT);
            return;
        }
        m_reader.commit(static_cast<std::size_t>(got));
        read += static_cast<std::size_t>(got);
        emptied = static_cast<std::size_t>(got) < kReadChunk;
    }
}

// A message that answers nothing that the client waits for is passed over within its allowance.
void Client::unasked(const char* what)
{
    if (!m_unasked.take(EventLoop::Clock::now()))
        protocolFault(what);
}

void Client::protocolFault(const char* what)
{
    m_pszFault = what;
    fail(ZEMP_RM_ERR_CONNECT);
}

void Client::serverRequest(const Message& message)
{
    unasked("the server's own requests without end");
    if (m_fd < 0)
        return;
    // A server may ask too. Its OPTIONS, and a GET_PARAMETER without a body, ask whether the client is there
    // (RFC 2326 10.1 and 10.8): both are answered. A GET_PARAMETER of parameters names none that the client has;
    // anything else (ANNOUNCE, SET_PARAMETER, REDIRECT) is told that this client does not act on it.
    std::string status = "501 Not Implemented";
    std::string extra;
    if (message.strMethod == "OPTIONS") {
        status = "200 OK";
        extra = "Public: OPTIONS, GET_PARAMETER\r\n";
    } else if (message.strMethod == "GET_PARAMETER") {
        status = message.strBody.empty() ? "200 OK" : "451 Parameter Not Understood";
    }
    std::string text = "RTSP/1.0 " + status + "\r\n";
    const long cseq = message.cseq();
    if (cseq >= 0)
        text += "CSeq: " + std::to_string(cseq) + "\r\n";
    const std::string* session = message.headers.find("Session");
    SessionHeader named;
    if (session && parseSession(*session, named) && named.strId == m_strSession)
        text += "Session: " + m_strSession + "\r\n";
    text += extra + "\r\n";
    queue(text);
}

// A DESCRIBE that the server redirects (3xx with a Location, RFC 2326 11.3) starts again at the URL that it names, a
// few times at most: on the same connection when that names the same host and port, else on a new one. From the loop
// only the device's own host (looked up before) or a numeric address can be reached; credentials go on a connection
// to the device's own host alone, wherever the redirect leads.
bool Client::redirect(const Message& answer)
{
    const std::string* location = answer.headers.find("Location");
    if (answer.iStatus < 300 || answer.iStatus > 399 || !location || m_uiRedirects >= kMaxRedirects)
        return false;
    const std::string url = resolveControl(m_config.strUrl, *location);
    const std::string host = hostOf(url);
    const int port = portOf(url);
    const std::size_t authority = url.find("://") + 3;
    if (!startsWithNoCase(url, "rtsp://") || host.empty() || port < 0 ||
        url.substr(authority, url.find_first_of("/?#", authority) - authority).find('@') != std::string::npos ||
        (host != m_config.strHost && !isNumericAddress(host)))
        return false;
    ++m_uiRedirects;
    m_config.strUrl = url;
    if (port == m_config.usPort && (host == m_config.strHost || host == m_config.strAddress)) {
        describe();
        return true;
    }
    // Another server: the connection to this one goes, and its challenge with it.
    m_loop.unwatch(m_fd);
    ::close(m_fd);
    m_fd = -1;
    m_bConnected = false;
    m_strUnsent.clear();
    m_bHaveChallenge = false;
    // The device's own host (by its name or the address that took the connection) on another port is still the
    // device; any other address is not, whatever it answers.
    m_bOwnHost = m_bOwnHost && (host == m_config.strHost || host == m_config.strAddress);
    m_config.usPort = static_cast<std::uint16_t>(port);
    if (host != m_config.strHost)
        m_config.vecAddresses = {host};
    m_uiNextAddress = 0;
    // After the reader has handed out this answer: its bytes are those of the connection that went.
    std::weak_ptr<Client> self = weak_from_this();
    m_loop.post([self] {
        auto client = self.lock();
        if (!client || client->m_bClosed || !client->m_started)
            return;
        client->m_reader = StreamReader();
        client->connect();
    });
    return true;
}

bool Client::retryWithCredentials(const std::shared_ptr<Pending>& pending, const Message& answer)
{
    if (answer.iStatus != 401 || m_config.strUser.empty() || !m_bOwnHost)
        return false;
    // Basic only when the server asks for it: chosen only when it is all that the server offers.
    const std::vector<Challenge> challenges = parseChallenges(answer.headers);
    const Challenge* chosen = chooseChallenge(challenges, true);
    if (!chosen)
        return false;
    // A request that went without credentials is asked for them once; one that carried them is refused, unless the
    // nonce ran out, which is answered once with the new one.
    const bool asked = !pending->bSentAuth && !pending->bAsked;
    const bool stale = pending->bSentAuth && chosen->bStale && !pending->bStaleRetried;
    if (!asked && !stale)
        return false;
    (asked ? pending->bAsked : pending->bStaleRetried) = true;
    m_challenge = *chosen;
    m_bHaveChallenge = true;
    m_uiNonceCount = 0;
    send(pending);
    return true;
}

// A server that answers 551 naming the replay feature tag does plain RTSP, which plays the recording as well: the
// request goes again once without the tag, and so does every request after it.
bool Client::retryWithoutReplay(const std::shared_ptr<Pending>& pending, const Message& answer)
{
    if (answer.iStatus != 551 || !pending->bSentReplay || !namesTag(answer.headers, "Unsupported", kReplayTag))
        return false;
    m_bPlainRtsp = true;
    send(pending);
    return true;
}

void Client::answer(const Message& message)
{
    // An interim answer (100 Continue) says only that the final one is to follow, within the request's limit.
    if (message.iStatus < 200)
        return unasked("interim answers without end");
    // An answer without CSeq answers the oldest request awaiting one: answers come in the order of the requests.
    const long cseq = message.cseq();
    auto it = cseq < 0
                  ? m_pending.begin()
                  : std::find_if(m_pending.begin(), m_pending.end(),
                                 [cseq](const std::shared_ptr<Pending>& pending) { return pending->lCseq == cseq; });
    if (it == m_pending.end())
        return unasked("answers to no request without end"); // to a request that ran out of time, or to none
    std::shared_ptr<Pending> pending = *it;
    m_pending.erase(it);
    m_loop.cancel(pending->uiTimer);
    pending->uiTimer = 0;
    if (retryWithCredentials(pending, message) || retryWithoutReplay(pending, message))
        return;
    const int code = codeOfStatus(message.iStatus);
    if (code == ZEMP_RM_OK && pending->strMethod == "PLAY")
        takeRtpInfo(message);
    pending->done(code, message);
}

// Where each track's stream starts after a PLAY: a stream named by no URL of ours is taken in the order of the
// SETUPs. A PLAY answered without RTP-Info says nothing of it: where an earlier PLAY's streams started is no guide to
// a new range's, whose numbers may start anywhere (RFC 3550 5.1).
void Client::takeRtpInfo(const Message& answer)
{
    for (ClientTrack& track : m_tracks)
        track.bHaveRtpInfo = false;
    std::vector<RtpInfo> streams;
    const std::string* value = answer.headers.find("RTP-Info");
    if (!value || !parseRtpInfo(*value, streams))
        return;
    std::vector<std::string> controls;
    for (const ClientTrack& track : m_tracks)
        controls.push_back(track.strControl);
    const std::vector<int> named = matchRtpInfo(streams, controls, m_strBase);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (named[i] < 0 || !streams[i].bSeq)
            continue;
        const auto index = static_cast<std::size_t>(named[i]);
        m_tracks[index].bHaveRtpInfo = true;
        m_tracks[index].usSeq = streams[i].uiSeq;
        m_tracks[index].bHaveRtpTime = streams[i].bRtptime;
        m_tracks[index].uiRtpTime = streams[i].uiRtptime;
        m_tracks[index].reorder.restart(
            [this, index](const std::uint8_t* data, std::size_t length) { handOn(index, data, length); });
    }
}

void Client::keepAliveLater()
{
    m_loop.cancel(m_uiKeepAlive);
    const auto timeout = std::chrono::seconds(m_iSessionTimeout);
    const auto wait = timeout > 2 * kKeepAliveMargin ? timeout - kKeepAliveMargin : timeout / 2;
    std::weak_ptr<Client> self = weak_from_this();
    m_uiKeepAlive = m_loop.at(EventLoop::Clock::now() + wait, [self] {
        auto client = self.lock();
        if (!client || client->m_bClosed || client->m_bLost)
            return;
        client->m_uiKeepAlive = 0;
        client->keepAlive();
    });
}

// GET_PARAMETER where the server names it (or names nothing), else OPTIONS, which every server takes. A server that
// refuses GET_PARAMETER has not been kept alive by it: OPTIONS goes at once, and from then on. One that answers 454
// knows the session no more (RFC 2326 11.3.6): the session is lost, whatever another request would be answered.
void Client::keepAlive()
{
    const bool get =
        !m_bKeepAliveByOptions && (m_strPublic.empty() || m_strPublic.find("GET_PARAMETER") != std::string::npos);
    std::weak_ptr<Client> self = weak_from_this();
    request(get ? "GET_PARAMETER" : "OPTIONS", Headers(), [self, get](int, const Message& answer) {
        auto client = self.lock();
        if (!client || client->m_bClosed || client->m_bLost)
            return;
        if (answer.iStatus == 454) {
            client->fail(ZEMP_RM_ERR_CONNECT);
            return;
        }
        if (!get || answer.iStatus < 400)
            return;
        client->m_bKeepAliveByOptions = true;
        client->keepAlive();
    });
}

void Client::interleaved(int channel, const std::uint8_t* data, std::size_t length)
{
    for (std::size_t index = 0; index < m_tracks.size(); ++index) {
        ClientTrack& track = m_tracks[index];
        if (!track.bInterleaved)
            continue;
        if (channel == track.iRtpChannel && isRtcp(data, length)) {
            rtcpIn(index, data, length);
            return;
        }
        if (channel == track.iRtpChannel) {
            track.reorder.observe(data, length, EventLoop::Clock::now());
            handOn(index, data, length);
            return;
        }
        if (channel == track.iRtcpChannel) {
            rtcpIn(index, data, length);
            return;
        }
    }
    if (!m_strayFrames.take(EventLoop::Clock::now()))
        protocolFault("interleaved frames on a channel of no track without end");
}

bool Client::sendBackchannel(const std::uint8_t* data, std::size_t length)
{
    if (m_bLost || m_bClosed || !m_bConnected)
        return false;
    for (const ClientTrack& track : m_tracks) {
        if (!track.bSendOnly || !track.bInterleaved || track.iRtpChannel < 0)
            continue;
        std::uint8_t header[4];
        if (!writeFrameHeader(static_cast<std::uint8_t>(track.iRtpChannel), length, header) ||
            m_strUnsent.size() + length + 4 > kMaxUnsent)
            return false;
        std::string frame(reinterpret_cast<const char*>(header), sizeof header);
        frame.append(reinterpret_cast<const char*>(data), length);
        queue(frame);
        return !m_bLost;
    }
    return false;
}

void Client::fail(int code)
{
    if (m_started) {
        finishStart(code);
        return;
    }
    if (m_bLost || m_bClosed)
        return;
    m_bLost = true;
    std::vector<std::shared_ptr<Pending>> pending;
    pending.swap(m_pending);
    closeSockets();
    for (const auto& request : pending) {
        m_loop.cancel(request->uiTimer);
        request->done(ZEMP_RM_ERR_CONNECT, Message());
    }
    if (m_events.lost && !m_bClosed)
        m_events.lost(code);
}

void Client::finishStart(int code)
{
    std::function<void(int)> started;
    started.swap(m_started);
    if (code != ZEMP_RM_OK)
        closeSockets(); // a start that failed gives back everything at once, and sends nothing more
    else if (!m_strSession.empty())
        keepAliveLater();
    if (started)
        started(code);
}

void Client::closeSockets()
{
    for (const auto& request : m_pending)
        m_loop.cancel(request->uiTimer);
    m_pending.clear();
    for (std::uint64_t* timer : {&m_uiConnectTimer, &m_uiKeepAlive, &m_uiReports}) {
        if (*timer)
            m_loop.cancel(*timer);
        *timer = 0;
    }
    for (ClientTrack& track : m_tracks)
        for (int* fd : {&track.fdRtp, &track.fdRtcp})
            if (*fd >= 0) {
                m_loop.unwatch(*fd);
                ::close(*fd);
                *fd = -1;
            }
    if (m_fd >= 0) {
        m_loop.unwatch(m_fd);
        ::close(m_fd);
        m_fd = -1;
    }
    m_bConnected = false;
    m_strUnsent.clear();
    m_strUnsent.shrink_to_fit();
    // The reader keeps its bytes until the client goes, a moment later: the packet being handed out lies in them.
}

void Client::close()
{
    if (m_bClosed)
        return;
    if (m_bConnected && !m_bLost && !m_strSession.empty() && m_fd >= 0) {
        // Said once, after whatever was still unsent, without waiting: the session gives back everything else at
        // once, and its connection ends as soon as the server has read the TEARDOWN.
        Headers headers;
        headers.add("User-Agent", kUserAgent);
        headers.add("Session", m_strSession);
        const std::string uri = resolveControl(m_strBase, m_sdp.strControl);
        const std::string auth = authorizationFor("TEARDOWN", uri);
        if (!auth.empty())
            headers.add("Authorization", auth);
        const std::string text = writeRequest("TEARDOWN", uri, ++m_iCSeq, headers);
        m_loop.unwatch(m_fd);
        auto closing = std::make_shared<Closing>(m_loop, m_fd, m_strUnsent + text);
        m_fd = -1;
        closing->begin(m_config.answerLimit);
    }
    m_bClosed = true;
    m_started = nullptr;
    // The requests still awaiting their answers end with the stop, so that no caller waits out its time limit.
    std::vector<std::shared_ptr<Pending>> pending;
    pending.swap(m_pending);
    closeSockets();
    for (const auto& request : pending) {
        m_loop.cancel(request->uiTimer);
        request->done(ZEMP_RM_ERR_SESSION, Message());
    }
}

void Client::setReorderLatency(unsigned milliseconds)
{
    m_config.uReorderMs = milliseconds;
    for (ClientTrack& track : m_tracks)
        track.reorder.setLatency(std::chrono::milliseconds(milliseconds));
}

std::uint64_t Client::packetsLost() const
{
    std::uint64_t lost = 0;
    for (const ClientTrack& track : m_tracks)
        lost += track.reorder.lost();
    return lost;
}

} // namespace trgst::rtsp
