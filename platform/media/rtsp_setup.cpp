// The start of an RTSP session: OPTIONS, DESCRIBE and its description, the choice of tracks, and a SETUP of each
// over UDP from the port range or interleaved on the connection, with a server that refuses UDP or answers another
// transport than was asked.

#include "platform/media/rtsp_client.h"

#include "platform/media/zemp_rm.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

namespace trgst::rtsp {

namespace {

// Binds a UDP socket of `family` to `port`; -1 when the port is taken.
int bindUdp(int family, unsigned port)
{
    const int fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_storage address{};
    socklen_t length;
    if (family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_any;
        in6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in6);
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
        in4->sin_family = AF_INET;
        in4->sin_addr.s_addr = htonl(INADDR_ANY);
        in4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in);
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The server's address with `port`, for the UDP that goes to it.
bool serverAddress(const std::string& numeric, int port, sockaddr_storage& address, socklen_t& length)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (port < 0 || getaddrinfo(numeric.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    length = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

} // namespace

void Client::options()
{
    auto pending = std::make_shared<Pending>();
    pending->strMethod = "OPTIONS";
    pending->strUri = m_config.strUrl;
    std::weak_ptr<Client> self = weak_from_this();
    pending->done = [self](int code, const Message& answer) {
        auto client = self.lock();
        if (!client || client->m_bClosed)
            return;
        if (const std::string* methods = answer.headers.find("Public"))
            client->m_strPublic = *methods;
        // OPTIONS is a courtesy: a server that refuses it may still describe the stream, but not one that wants
        // credentials that it did not get, nor one that does not answer.
        if (code == ZEMP_RM_ERR_AUTH || code == ZEMP_RM_ERR_TIMEOUT || code == ZEMP_RM_ERR_CONNECT)
            client->finishStart(code);
        else
            client->describe();
    };
    send(pending);
}

void Client::describe()
{
    auto pending = std::make_shared<Pending>();
    pending->strMethod = "DESCRIBE";
    pending->strUri = m_config.strUrl;
    pending->headers.add("Accept", "application/sdp");
    if (m_config.bBackchannel)
        pending->headers.add("Require", "www.onvif.org/ver20/backchannel");
    std::weak_ptr<Client> self = weak_from_this();
    pending->done = [self](int code, const Message& answer) {
        auto client = self.lock();
        if (!client || client->m_bClosed)
            return;
        if (code == ZEMP_RM_OK)
            client->onDescribed(answer);
        else if (!client->redirect(answer))
            client->finishStart(code);
    };
    send(pending);
}

void Client::onDescribed(const Message& answer)
{
    if (!parseSdp(answer.strBody, m_sdp)) {
        finishStart(ZEMP_RM_ERR_NO_STREAM);
        return;
    }
    m_strBase = describeBase(answer, m_config.strUrl);
    m_bFolderBase = !answer.headers.find("Content-Base") && !answer.headers.find("Content-Location");
    for (const SdpMedia& media : m_sdp.media) {
        if (media.formats.empty())
            continue;
        ClientTrack track;
        track.uiMedia = static_cast<std::size_t>(&media - m_sdp.media.data());
        const SdpFormat& format = media.formats.front();
        track.strMedia = media.strType;
        track.iPayload = format.iPayloadType;
        track.strEncoding = format.strEncoding;
        track.iClockRate = static_cast<int>(format.uiClockRate);
        track.iChannels = static_cast<int>(format.uiChannels);
        track.strFmtp = format.strFmtp;
        track.strControl = controlUrl(media.strControl, false);
        track.bSendOnly = media.eDirection == Direction::SendOnly;
        track.bSeveralFormats = media.formats.size() > 1;
        track.reorder.setLatency(std::chrono::milliseconds(m_config.uReorderMs));
        track.reorder.setClockRate(track.iClockRate);
        if (m_events.select && m_events.select(track))
            m_tracks.push_back(std::move(track));
    }
    if (m_tracks.empty()) {
        finishStart(ZEMP_RM_ERR_NO_STREAM);
        return;
    }
    m_uNextUdpPort = m_config.uUdpFrom & ~1u;
    setupNext();
}

bool Client::openUdpPair(ClientTrack& track)
{
    const int family = m_config.strAddress.find(':') != std::string::npos ? AF_INET6 : AF_INET;
    // From where the last pair ended up to the highest port, then from the lowest up to where the search began.
    const unsigned from = m_uNextUdpPort;
    for (unsigned round = 0; round < 2; ++round) {
        const unsigned begin = round == 0 ? from : m_config.uUdpLowest & ~1u;
        const unsigned end = round == 0 ? m_config.uUdpHighest : from;
        for (unsigned port = begin; port + 1 <= end; port += 2) {
            const int rtp = bindUdp(family, port);
            const int rtcp = rtp < 0 ? -1 : bindUdp(family, port + 1);
            if (rtcp < 0) {
                if (rtp >= 0)
                    ::close(rtp);
                continue; // taken: the next pair
            }
            track.fdRtp = rtp;
            track.fdRtcp = rtcp;
            track.usLocalRtp = static_cast<std::uint16_t>(port);
            m_uNextUdpPort = port + 2;
            return true;
        }
    }
    return false;
}

Transport Client::transportFor(ClientTrack& track, bool udp)
{
    Transport transport;
    transport.bUnicast = true;
    if (udp) {
        transport.aiClientPort[0] = track.usLocalRtp;
        transport.aiClientPort[1] = track.usLocalRtp + 1;
    } else {
        transport.bTcp = true;
        const int first = static_cast<int>(2 * (&track - m_tracks.data()));
        transport.aiInterleaved[0] = first;
        transport.aiInterleaved[1] = first + 1;
    }
    return transport;
}

void Client::setupNext()
{
    if (m_uiSetUp == m_tracks.size()) {
        finishStart(ZEMP_RM_OK);
        reportLater();
        return;
    }
    const std::size_t index = m_uiSetUp;
    ClientTrack& track = m_tracks[index];
    if (m_bOtherControls) {
        const std::string other = controlUrl(m_sdp.media[track.uiMedia].strControl, true);
        if (!other.empty())
            track.strControl = other;
    }
    // The back channel travels on the connection, as the voice is sent there.
    const bool udp = (m_config.bUdp || m_bUdpOnly) && !m_bTcpOnly && !track.bSendOnly;
    if (udp && track.fdRtp < 0 && !openUdpPair(track)) {
        finishStart(ZEMP_RM_ERR_CONNECT);
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->strMethod = "SETUP";
    pending->strUri = track.strControl;
    pending->headers.add("Transport", writeTransport(transportFor(track, udp)));
    if (m_config.bBackchannel)
        pending->headers.add("Require", "www.onvif.org/ver20/backchannel");
    std::weak_ptr<Client> self = weak_from_this();
    pending->done = [self, index, udp](int code, const Message& answer) {
        auto client = self.lock();
        if (!client || client->m_bClosed)
            return;
        // A server that takes no UDP says so with 461: the tracks go interleaved instead.
        if (udp && answer.iStatus == 461) {
            ClientTrack& refused = client->m_tracks[index];
            for (int* fd : {&refused.fdRtp, &refused.fdRtcp})
                if (*fd >= 0) {
                    ::close(*fd);
                    *fd = -1;
                }
            client->m_bTcpOnly = true;
            client->setupNext();
            return;
        }
        // And one that takes nothing but UDP: the tracks go over UDP, and are delivered as they would be over TCP.
        if (!udp && answer.iStatus == 461 && !client->m_bUdpOnly && !client->m_bTcpOnly &&
            !client->m_tracks[index].bSendOnly) {
            client->m_bUdpOnly = true;
            client->setupNext();
            return;
        }
        if (client->setupAppended(index, answer.iStatus))
            return;
        if (code != ZEMP_RM_OK)
            client->finishStart(code);
        else
            client->onSetUp(index, answer, udp);
    };
    send(pending);
}

// A relative control has two readings. With a base from the server, RFC 3986 first; but a server that names its base
// without the slash, or with a query before it, may know a track only by its control appended to the base. Without
// one, the request URL as a folder first, as the clients of the field read it (some servers never answer the other);
// a server that gives RFC 3986 its due knows the track by that. Empty when the other reading is no other URL.
std::string Client::controlUrl(const std::string& control, bool other) const
{
    const std::string resolved = resolveControl(m_strBase, control);
    const std::string appended = appendedControl(m_strBase, control);
    if (appended.empty())
        return other ? std::string() : resolved; // one reading only
    return m_bFolderBase != other ? appended : resolved;
}

// A SETUP that the server refuses as naming nothing it has is sent once more by the other reading of its control,
// and the tracks after it are named so from the start.
bool Client::setupAppended(std::size_t index, int status)
{
    if (status != 400 && status != 404 && status != 454)
        return false;
    ClientTrack& track = m_tracks[index];
    const std::string other = controlUrl(m_sdp.media[track.uiMedia].strControl, true);
    if (other.empty() || other == track.strControl)
        return false;
    track.strControl = other;
    m_bOtherControls = true;
    setupNext();
    return true;
}

void Client::onSetUp(std::size_t index, const Message& answer, bool askedUdp)
{
    ClientTrack& track = m_tracks[index];
    if (m_strSession.empty()) {
        SessionHeader session;
        const std::string* value = answer.headers.find("Session");
        if (!value || !parseSession(*value, session)) {
            finishStart(ZEMP_RM_ERR_CONNECT);
            return;
        }
        m_strSession = session.strId;
        m_iSessionTimeout = static_cast<int>(session.uiTimeout);
    }
    Transport transport;
    const std::string* value = answer.headers.find("Transport");
    if (!value || !parseTransport(*value, transport) || transport.bMulticast) {
        finishStart(ZEMP_RM_ERR_CONNECT);
        return;
    }
    if (transport.bSsrc)
        track.uiServerSsrc = transport.uiSsrc;
    if (transport.bTcp) {
        // Interleaved, asked for or not: on the channels that the server chose, else those asked for.
        const Transport asked = transportFor(track, false);
        track.bInterleaved = true;
        track.iRtpChannel = transport.aiInterleaved[0] >= 0 ? transport.aiInterleaved[0] : asked.aiInterleaved[0];
        track.iRtcpChannel =
            transport.aiInterleaved[1] >= 0
                ? transport.aiInterleaved[1]
                : (transport.aiInterleaved[0] >= 0 ? transport.aiInterleaved[0] + 1 : asked.aiInterleaved[1]);
        for (int* fd : {&track.fdRtp, &track.fdRtcp})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    } else if (!askedUdp || track.fdRtp < 0) {
        finishStart(ZEMP_RM_ERR_CONNECT); // UDP that was not asked for: there is no socket to take it
        return;
    } else {
        track.iServerRtpPort = transport.aiServerPort[0];
        track.iServerRtcpPort = transport.aiServerPort[1];
        // A server may send from another of its addresses, which it names (RFC 2326 12.39); a host name is not
        // looked up on the loop.
        sockaddr_storage source{};
        socklen_t sourceLength = 0;
        if (serverAddress(transport.strSource, 0, source, sourceLength))
            track.strSource = transport.strSource;
        if (!serverAddress(m_config.strAddress, transport.aiServerPort[0], track.serverRtp, track.serverLength) ||
            !serverAddress(m_config.strAddress,
                           transport.aiServerPort[1] >= 0 ? transport.aiServerPort[1] : transport.aiServerPort[0] + 1,
                           track.serverRtcp, track.serverLength)) {
            // No server port: packets are still taken from the server's address, and reports go nowhere.
            track.serverLength = 0;
        }
        watchUdp(index);
    }
    ++m_uiSetUp;
    setupNext();
}

} // namespace trgst::rtsp
