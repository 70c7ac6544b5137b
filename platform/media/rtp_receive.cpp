// A session's RTP and RTCP: packets over UDP from the server's address (or the source that it names) only, through
// each track's reorder window; the server's sender reports; and the receiver reports sent back, over UDP or the
// interleaved RTCP channel.

#include "platform/media/rtsp_client.h"

#include <arpa/inet.h>
#include <sys/epoll.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace trgst::rtsp {

namespace {

constexpr std::size_t kMaxDatagram = 65536;
// Packets of one source and SSRC in a row that show it to be the stream, when the SETUP answer named no SSRC.
constexpr std::size_t kCandidatePackets = 4;

std::uint32_t read32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void put32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// A source's numeric address, as text.
std::string hostText(const sockaddr_storage& from)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (from.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text);
    else if (from.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, text, sizeof text);
    return text;
}

unsigned portOf(const sockaddr_storage& from)
{
    if (from.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(from).sin_port);
    if (from.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(from).sin6_port);
    return 0;
}

// Whether a datagram came from the host of the numeric address `numeric`.
bool fromHost(const sockaddr_storage& from, const std::string& numeric)
{
    const std::string text = hostText(from);
    std::uint8_t mine[16], theirs[16];
    const int family = from.ss_family;
    return inet_pton(family, text.c_str(), theirs) == 1 && inet_pton(family, numeric.c_str(), mine) == 1 &&
           std::memcmp(mine, theirs, family == AF_INET ? 4 : 16) == 0;
}

bool sameHost(const sockaddr_storage& from, const sockaddr_storage& other)
{
    return from.ss_family == other.ss_family && fromHost(from, hostText(other));
}

// RFC 3550 6.5.1's "host" form: the numeric address of the interface that this end of the session uses, unique
// among the members of the session, which has this one receiver. The "user@host" form would tell the camera who
// runs the application, and looking the user's name up may ask a directory server while the loop waits.
std::string cnameOf(int fd)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (fd >= 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 && !hostText(local).empty())
        return hostText(local);
    return "localhost";
}

} // namespace

void Client::watchUdp(std::size_t index)
{
    std::weak_ptr<Client> self = weak_from_this();
    for (bool rtcp : {false, true}) {
        const int fd = rtcp ? m_tracks[index].fdRtcp : m_tracks[index].fdRtp;
        m_loop.watch(fd, EPOLLIN, [self, index, rtcp](std::uint32_t) {
            if (auto client = self.lock())
                client->onUdp(index, rtcp);
        });
    }
}

void Client::onUdp(std::size_t index, bool rtcp)
{
    static thread_local std::uint8_t buffer[kMaxDatagram];
    // Within the turn's budget: what is left stays in the socket, which stays ready for the next turn.
    std::size_t read = 0;
    for (std::size_t handed = 0; handed < kMessagesPerTurn && read < kBytesPerTurn && !m_bClosed; ++handed) {
        const int fd = rtcp ? m_tracks[index].fdRtcp : m_tracks[index].fdRtp;
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        const ssize_t got =
            recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0)
            return;
        const auto size = static_cast<std::size_t>(got);
        read += size;
        if (fromSource(index, from, rtcp))
            rtcp ? rtcpIn(index, buffer, size) : rtpIn(index, buffer, size);
        else if (rtcp)
            drop(Drop::OtherSource, from);
        else
            takeCandidate(index, from, buffer, size);
    }
}

// The server's host, the source that its answer to the SETUP named (RFC 2326 12.39, a numeric address), or the
// source taken in their place: a stream is taken from the device only, never from whoever guesses the port.
bool Client::fromSource(std::size_t index, const sockaddr_storage& from, bool rtcp)
{
    ClientTrack& track = m_tracks[index];
    if (fromHost(from, m_config.strAddress) || (!track.strSource.empty() && fromHost(from, track.strSource))) {
        // Its media, that is: a server may report from its own address and send the stream from another.
        track.bHeardServer = track.bHeardServer || !rtcp;
        return true;
    }
    if (!track.bLatched)
        return false;
    // Its reports come from another port of the same address.
    if (rtcp)
        return sameHost(from, track.latched);
    return sameHost(from, track.latched) && portOf(from) == portOf(track.latched);
}

// Before the server's address or named source has sent anything, a datagram from another address may be the
// server's all the same, from another address of a host of several: the first source that sends the SSRC that the
// SETUP answer named is taken, or without one the source whose one SSRC keeps arriving. Its packets meanwhile wait
// and are handed on once it is taken.
void Client::takeCandidate(std::size_t index, const sockaddr_storage& from, const std::uint8_t* data,
                           std::size_t length)
{
    ClientTrack& track = m_tracks[index];
    if (length < 12 || (data[0] >> 6) != 2 || isRtcp(data, length)) {
        drop(Drop::NotRtp, from);
        return;
    }
    if (track.bHeardServer || track.bLatched) {
        drop(Drop::OtherSource, from);
        return;
    }
    const std::uint32_t ssrc = read32(data + 8);
    if (track.uiServerSsrc != 0 && ssrc != track.uiServerSsrc) {
        drop(Drop::OtherSsrc, from);
        return;
    }
    const bool same = !track.candidatePackets.empty() && track.uiCandidateSsrc == ssrc &&
                      sameHost(from, track.candidate) && portOf(from) == portOf(track.candidate);
    if (!same) {
        if (!track.candidatePackets.empty())
            drop(Drop::OtherSsrc, track.candidate);
        track.candidatePackets.clear();
        track.candidate = from;
        track.uiCandidateSsrc = ssrc;
    }
    track.candidatePackets.emplace_back(reinterpret_cast<const char*>(data), length);
    if (track.uiServerSsrc == 0 && track.candidatePackets.size() < kCandidatePackets)
        return;
    track.bLatched = true;
    track.latched = from;
    if (m_events.note) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "track %zu: the server sent nothing from its address; its stream of SSRC %08X is taken from "
                      "%s port %u, and no other source from now on",
                      index, ssrc, hostText(from).c_str(), portOf(from));
        m_events.note(2, line);
    }
    std::vector<std::string> waiting;
    waiting.swap(track.candidatePackets);
    for (const std::string& packet : waiting)
        if (!m_bClosed)
            rtpIn(index, reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
}

// Each cause is counted, and logged at most once a second with what came since its last line.
void Client::drop(Drop cause, const sockaddr_storage& from)
{
    Drops& drops = m_drops[static_cast<std::size_t>(cause)];
    ++drops.uiTotal;
    ++drops.uiSinceLog;
    const auto now = EventLoop::Clock::now();
    if (drops.uiTotal != 1 && now - drops.loggedAt < std::chrono::seconds(1))
        return;
    static const char* const kCauses[] = {"from a source other than the server's",
                                          "from another address and not of the stream's SSRC", "that are not RTP"};
    if (m_events.note) {
        char line[200];
        std::snprintf(line, sizeof line, "dropped %llu datagrams %s (the last from %s port %u), %llu in all",
                      static_cast<unsigned long long>(drops.uiSinceLog), kCauses[static_cast<std::size_t>(cause)],
                      hostText(from).c_str(), portOf(from), static_cast<unsigned long long>(drops.uiTotal));
        m_events.note(4, line);
    }
    drops.uiSinceLog = 0;
    drops.loggedAt = now;
}

// RFC 5761 4: an RTCP packet's type (192 to 223) is what would be the second byte of an RTP packet of a payload
// type (64 to 95) that no stream uses. A server that sends its reports on the RTP port or channel is read so.
bool isRtcp(const std::uint8_t* data, std::size_t length)
{
    return length >= 4 && data[1] >= 192 && data[1] <= 223;
}

void Client::rtpIn(std::size_t index, const std::uint8_t* data, std::size_t length)
{
    if (length < 12 || (data[0] >> 6) != 2)
        return;
    if (isRtcp(data, length))
        return rtcpIn(index, data, length);
    ClientTrack& track = m_tracks[index];
    track.uiSenderSsrc = read32(data + 8);
    track.reorder.push(data, length, EventLoop::Clock::now(),
                       [this, index](const std::uint8_t* p, std::size_t n) { handOn(index, p, n); });
    releaseLater();
}

// A packet of the track's stream, in order: its source is the one that the track receives from now on.
void Client::handOn(std::size_t index, const std::uint8_t* data, std::size_t length)
{
    if (m_bClosed || length < 12)
        return;
    ClientTrack& track = m_tracks[index];
    track.bSourceKnown = true;
    track.uiSource = read32(data + 8);
    const auto seq = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
    if (track.bGoodbyeHeard && track.uiSource == track.uiGoodbyeSource &&
        static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - track.usSeqAtGoodbye)) > 0) {
        track.bGoodbyeHeard = false;
        if (m_events.sendsOn)
            m_events.sendsOn(index, track.uiSource);
        if (m_bClosed)
            return;
    }
    if (m_events.packet)
        m_events.packet(index, data, length);
}

void Client::releaseLater()
{
    EventLoop::Clock::time_point due = EventLoop::Clock::time_point::max();
    for (const ClientTrack& track : m_tracks)
        due = std::min(due, track.reorder.due());
    if (due == m_releaseAt)
        return;
    if (m_uiRelease)
        m_loop.cancel(m_uiRelease);
    m_uiRelease = 0;
    m_releaseAt = due;
    if (due == EventLoop::Clock::time_point::max())
        return;
    std::weak_ptr<Client> self = weak_from_this();
    m_uiRelease = m_loop.at(due, [self] {
        auto client = self.lock();
        if (!client || client->m_bClosed)
            return;
        client->m_uiRelease = 0;
        client->m_releaseAt = EventLoop::Clock::time_point::max();
        const auto now = EventLoop::Clock::now();
        for (std::size_t index = 0; index < client->m_tracks.size(); ++index)
            client->m_tracks[index].reorder.release(
                now, [&client, index](const std::uint8_t* p, std::size_t n) { client->handOn(index, p, n); });
        client->releaseLater();
    });
}

void Client::rtcpIn(std::size_t index, const std::uint8_t* data, std::size_t length)
{
    // A compound packet: each part's length (in 32-bit words, less one) must lie inside what came.
    std::size_t at = 0;
    while (at + 4 <= length) {
        const std::uint8_t* part = data + at;
        const std::size_t size = (static_cast<std::size_t>((part[2] << 8) | part[3]) + 1) * 4;
        if ((part[0] >> 6) != 2 || at + size > length)
            return;
        if (part[1] == 200 && size >= 28) { // a sender report
            ClientTrack& track = m_tracks[index];
            const std::uint32_t seconds = read32(part + 8);
            const std::uint32_t fraction = read32(part + 12);
            track.uiSenderSsrc = read32(part + 4);
            track.uiLastSr = (seconds << 16) | (fraction >> 16);
            track.lastSrAt = EventLoop::Clock::now();
            if (m_events.senderReport && !m_bClosed)
                m_events.senderReport(index, seconds, fraction, read32(part + 16));
        }
        if (part[1] == 203)
            byeIn(index, part, size);
        at += size;
    }
}

// RFC 3550 6.6: a BYE lists the sources (SSRC or CSRC) that leave, its count in the first byte's low five bits. Only
// the source that the track receives ends it: a goodbye of one that it no longer receives (an encoder that
// restarted), or never did, is no end of its stream.
void Client::byeIn(std::size_t index, const std::uint8_t* part, std::size_t size)
{
    ClientTrack& track = m_tracks[index];
    const std::uint32_t source = track.bSourceKnown ? track.uiSource : track.uiServerSsrc;
    if (!track.bSourceKnown && track.uiServerSsrc == 0)
        return;
    const std::size_t count = part[0] & 0x1f;
    for (std::size_t item = 0; item < count && 8 + 4 * item <= size; ++item)
        if (read32(part + 4 + 4 * item) == source) {
            track.bGoodbyeHeard = true;
            track.uiGoodbyeSource = source;
            track.usSeqAtGoodbye = static_cast<std::uint16_t>(track.reorder.highest());
            if (m_events.bye && !m_bClosed)
                m_events.bye(index, source);
            return;
        }
}

std::chrono::microseconds reportInterval(bool initial, double unit)
{
    const double least = std::chrono::duration<double>(kReportMinimum).count() / (initial ? 2 : 1);
    const double seconds = least * (0.5 + std::clamp(unit, 0.0, 1.0)) / (std::exp(1.0) - 1.5);
    return std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

void Client::reportLater()
{
    std::weak_ptr<Client> self = weak_from_this();
    const double unit = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
    m_uiReports = m_loop.at(EventLoop::Clock::now() + reportInterval(!m_bReported, unit), [self] {
        auto client = self.lock();
        if (!client || client->m_bClosed || client->m_bLost)
            return;
        client->m_uiReports = 0;
        client->sendReports();
        client->reportLater();
    });
}

void Client::sendReports()
{
    const auto now = EventLoop::Clock::now();
    if (m_strCname.empty())
        m_strCname = cnameOf(m_fd);
    for (ClientTrack& track : m_tracks) {
        if (track.bSendOnly || track.reorder.received() == 0)
            continue;
        m_bReported = true;
        // RFC 3550 6.4.2: one report block, then the SDES with our CNAME (6.5.1), as the compound packet of 6.1.
        const ReceptionReport block = track.reorder.report();
        std::uint32_t delay = 0;
        if (track.uiLastSr != 0)
            delay = static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(now - track.lastSrAt).count() * 65536 / 1000000);
        const std::uint32_t source =
            track.bSourceKnown ? track.uiSource : (track.uiSenderSsrc ? track.uiSenderSsrc : track.uiServerSsrc);
        std::string packet;
        packet += static_cast<char>(0x81);
        packet += static_cast<char>(201);
        packet += '\0';
        packet += static_cast<char>(7);
        put32(packet, m_uiOwnSsrc);
        put32(packet, source);
        put32(packet, (std::uint32_t{block.uiFractionLost} << 24) |
                          (static_cast<std::uint32_t>(block.iCumulativeLost) & 0xffffff));
        put32(packet, block.uiHighest);
        put32(packet, block.uiJitter);
        put32(packet, track.uiLastSr);
        put32(packet, track.uiLastSr ? delay : 0);
        // SDES: one chunk, CNAME, then the end and padding to a 32-bit boundary.
        const std::string cname = m_strCname.substr(0, 255);
        std::string chunk;
        put32(chunk, m_uiOwnSsrc);
        chunk += static_cast<char>(1);
        chunk += static_cast<char>(cname.size());
        chunk += cname;
        chunk += '\0';
        while (chunk.size() % 4 != 0)
            chunk += '\0';
        packet += static_cast<char>(0x81);
        packet += static_cast<char>(202);
        packet += static_cast<char>((chunk.size() / 4) >> 8);
        packet += static_cast<char>(chunk.size() / 4);
        packet += chunk;
        if (track.bInterleaved && track.iRtcpChannel >= 0) {
            std::uint8_t header[4];
            if (writeFrameHeader(static_cast<std::uint8_t>(track.iRtcpChannel), packet.size(), header) &&
                m_strUnsent.size() + packet.size() + 4 <= kMaxUnsent)
                queue(std::string(reinterpret_cast<const char*>(header), 4) + packet);
        } else if (track.fdRtcp >= 0 && track.serverLength != 0) {
            (void)!sendto(track.fdRtcp, packet.data(), packet.size(), MSG_DONTWAIT,
                          reinterpret_cast<const sockaddr*>(&track.serverRtcp), track.serverLength);
        }
    }
}

} // namespace trgst::rtsp
