// An RTSP session's control connection: the connect, the requests and their answers matched by CSeq, the server's
// challenges, the keep-alive, the interleaved frames, the loss of the connection and the close.

#include "platform/media/rtsp_client.h"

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
constexpr const char* kUserAgent = "Tavrin";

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
    // Credentials go to the device's own host only, never to a host that a description or an answer named.
    if (!m_bHaveChallenge || hostOf(uri) != m_config.strHost)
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
    if (!m_strSession.empty() && pending->strMethod != "OPTIONS" && pending->strMethod != "DESCRIBE")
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

void Client::onReadable(std::uint32_t)
{
    for (;;) {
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
        StreamReader::Item item;
        for (;;) {
            const StreamReader::Result result = m_reader.next(item);
            if (result == StreamReader::Result::NeedMore)
                break;
            if (result == StreamReader::Result::Error) {
                fail(ZEMP_RM_ERR_CONNECT);
                return;
            }
            if (item.bFrame)
                interleaved(item.uiChannel, item.pucData, item.uiSize);
            else if (item.message.bResponse)
                answer(item.message);
            else
                serverRequest(item.message);
            if (m_bClosed || m_fd < 0)
                return; // a callback closed the session, or a failed start gave its connection back
        }
    }
}

void Client::serverRequest(const Message& message)
{
    // A server may ask too (a keep-alive of its own, ANNOUNCE): it is told that this client does not act on it.
    Headers headers;
    const long cseq = message.cseq();
    std::string text = "RTSP/1.0 501 Not Implemented\r\n";
    if (cseq >= 0)
        text += "CSeq: " + std::to_string(cseq) + "\r\n";
    text += "\r\n";
    queue(text);
}

bool Client::retryWithCredentials(const std::shared_ptr<Pending>& pending, const Message& answer)
{
    if (answer.iStatus != 401 || m_config.strUser.empty() || hostOf(pending->strUri) != m_config.strHost)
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

void Client::answer(const Message& message)
{
    const long cseq = message.cseq();
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [cseq](const std::shared_ptr<Pending>& pending) { return pending->lCseq == cseq; });
    if (it == m_pending.end())
        return; // the answer to a request that ran out of time, or to none
    std::shared_ptr<Pending> pending = *it;
    m_pending.erase(it);
    m_loop.cancel(pending->uiTimer);
    pending->uiTimer = 0;
    if (retryWithCredentials(pending, message))
        return;
    const int code = codeOfStatus(message.iStatus);
    if (code == ZEMP_RM_OK && pending->strMethod == "PLAY")
        takeRtpInfo(message);
    pending->done(code, message);
}

// Where each track's stream starts after a PLAY: a stream named by no URL of ours is taken in the order of the
// SETUPs. A PLAY answered without RTP-Info leaves each track's as it was.
void Client::takeRtpInfo(const Message& answer)
{
    std::vector<RtpInfo> streams;
    const std::string* value = answer.headers.find("RTP-Info");
    if (!value || !parseRtpInfo(*value, streams))
        return;
    for (ClientTrack& track : m_tracks)
        track.bHaveRtpInfo = false;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        std::size_t index = i;
        for (std::size_t t = 0; t < m_tracks.size(); ++t)
            if (m_tracks[t].strControl == streams[i].strUrl)
                index = t;
        if (index >= m_tracks.size() || !streams[i].bSeq)
            continue;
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
        // GET_PARAMETER where the server names it (or names nothing), else OPTIONS, which every server takes.
        const bool get = client->m_strPublic.empty() || client->m_strPublic.find("GET_PARAMETER") != std::string::npos;
        client->request(get ? "GET_PARAMETER" : "OPTIONS", Headers(), [](int, const Message&) {});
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
            track.reorder.observe(data, length);
            handOn(index, data, length);
            return;
        }
        if (channel == track.iRtcpChannel) {
            rtcpIn(index, data, length);
            return;
        }
    }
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
    if (m_bConnected && !m_bLost && !m_strSession.empty()) {
        // Said once, without waiting: the stop gives back the connection at once.
        Headers headers;
        headers.add("User-Agent", kUserAgent);
        headers.add("Session", m_strSession);
        const std::string uri = resolveControl(m_strBase, m_sdp.strControl);
        const std::string auth = authorizationFor("TEARDOWN", uri);
        if (!auth.empty())
            headers.add("Authorization", auth);
        const std::string text = writeRequest("TEARDOWN", uri, ++m_iCSeq, headers);
        if (m_strUnsent.empty() && !text.empty())
            (void)!::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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
