// Delivery of a session's packets, side records and clock records to the data callback or the UDP sink, on the
// loop: the caps of each track, built from the description, before its first packet and whenever they change.

#include "platform/media/session.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace trgst::rm {

namespace {

// A value of the caps' text: quoted, with its quotes and backslashes escaped, unless it is a plain word.
std::string capsString(const std::string& value)
{
    const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](unsigned char c) {
        return g_ascii_isalnum(c) || c == '_' || c == '-' || c == '+' || c == '/' || c == ':' || c == '.';
    });
    if (plain)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool isFieldName(const std::string& name)
{
    return !name.empty() && g_ascii_isalpha(name[0]) && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

// The recording's time of a video packet: a clock record whenever its second changes.
void followClock(Session& session, const Track& track, const std::uint8_t* data, std::size_t length)
{
    if (session.clock.packet(data, length, track.info.iClockRate))
        deliverClock(session, session.clock.seconds());
}

// Whether a packet belongs to what a PLAY of a new range overtook, or to a download's first PLAY. Until the answer
// to the PLAY the packets are held; then those before the sequence number that its RTP-Info named are dropped: all
// that came before the answer, and what comes for a while after it close before that number. A server that named a
// number not its stream's (read off a sender that last sent long ago) has its stream played from the first packet
// that shows it.
bool beforeItsRange(const Session& session, Track& track, const std::uint8_t* data, std::size_t length)
{
    if (track.bWithholding)
        return true;
    if (track.bAwaitingAnswer) {
        if (track.held.size() >= kHeldPackets)
            track.held.pop_front();
        track.held.emplace_back(reinterpret_cast<const char*>(data), length);
        return true;
    }
    if (!track.bBaseKnown)
        return false;
    const std::uint16_t seq = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
    const auto before = static_cast<std::uint16_t>(track.usBase - seq);
    if (before != 0 && before < 0x8000) {
        if (track.bReleasing || (before <= kOldRangePackets && std::chrono::steady_clock::now() < track.baseUntil))
            return true;
        RMLOG(4, "RTSP session %u: the PLAY answer named sequence number %u, and the stream came at %u; played from it",
              session.uiId, static_cast<unsigned>(track.usBase), static_cast<unsigned>(seq));
    }
    track.bBaseKnown = false;
    return false;
}

// A track whose description offered several formats takes the one of its first packet.
void learnFormat(Session& session, Track& track, int payload)
{
    track.bKnown = true;
    const rtsp::ClientTrack& set = session.client->tracks()[track.uiClient];
    const rtsp::Sdp& sdp = session.client->description();
    if (set.uiMedia >= sdp.media.size())
        return;
    const rtsp::SdpFormat* format = sdp.media[set.uiMedia].format(payload);
    if (!format)
        return;
    track.info.iPayloadType = payload;
    track.info.iEncodeType = encodeTypeOf(set.strMedia, format->strEncoding);
    track.info.iClockRate = static_cast<int>(format->uiClockRate);
    track.info.iChannels = format->uiChannels > 0 ? static_cast<int>(format->uiChannels) : 1;
    std::lock_guard<std::mutex> lock(session.mutex);
    for (TrackInfo& info : session.described)
        if (info.bVideo == track.info.bVideo)
            info = track.info;
}

} // namespace

int encodeTypeOf(const std::string& media, const std::string& encoding)
{
    struct Row {
        const char* media;
        const char* encoding;
        int code;
    };
    static const Row kRows[] = {
        {"audio", "PCMU", 1}, {"audio", "PCMA", 2}, {"audio", "MPEG4-GENERIC", 3}, {"audio", "MP4A-LATM", 3},
        {"video", "H264", 4}, {"video", "JPEG", 5}, {"video", "H265", 9},
    };
    for (const Row& row : kRows)
        if (media == row.media && g_ascii_strcasecmp(encoding.c_str(), row.encoding) == 0)
            return row.code;
    return 0;
}

std::string capsText(const rtsp::ClientTrack& track, const TrackInfo& info, const rtsp::SdpMedia* media,
                     std::uint32_t ssrc, double rate)
{
    gchar* upper = g_ascii_strup(track.strEncoding.c_str(), -1);
    std::string text = "application/x-rtp, media=(string)" + capsString(track.strMedia) + ", payload=(int)" +
                       std::to_string(info.iPayloadType) + ", clock-rate=(int)" + std::to_string(info.iClockRate) +
                       ", encoding-name=(string)" + capsString(upper);
    g_free(upper);
    if (track.iChannels > 0)
        text += ", encoding-params=(string)" + std::to_string(info.iChannels);
    // The format's parameters, each a field of its own with its name in lower case (RFC 4566 fmtp).
    std::string fmtp = track.strFmtp;
    if (media)
        if (const rtsp::SdpFormat* format = media->format(info.iPayloadType))
            fmtp = format->strFmtp;
    gchar** parameters = g_strsplit(fmtp.c_str(), ";", -1);
    for (gchar** parameter = parameters; parameter && *parameter; ++parameter) {
        const std::string item = g_strstrip(*parameter);
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            continue;
        gchar* lower = g_ascii_strdown(item.substr(0, equals).c_str(), -1);
        const std::string name = g_strstrip(lower);
        g_free(lower);
        // A value that is not UTF-8 (a camera's name in a legacy encoding) would make the whole caps unreadable.
        const std::string value = item.substr(equals + 1);
        if (isFieldName(name) && name != "media" && name != "payload" && name != "clock-rate" &&
            name != "encoding-name" && name != "encoding-params" &&
            g_utf8_validate(value.data(), value.size(), nullptr))
            text += ", " + name + "=(string)" + capsString(value);
    }
    g_strfreev(parameters);
    // The media's own attributes, which some depayloaders read (a frame rate, a picture size).
    if (media)
        for (const auto& attribute : media->attributes) {
            static const char* const kSkipped[] = {"rtpmap",   "fmtp",     "control",  "range",
                                                   "sendonly", "recvonly", "sendrecv", "inactive"};
            const bool skipped = std::any_of(std::begin(kSkipped), std::end(kSkipped),
                                             [&](const char* name) { return attribute.first == name; });
            if (!skipped && isFieldName(attribute.first) && !attribute.second.empty() &&
                g_utf8_validate(attribute.second.data(), attribute.second.size(), nullptr))
                text += ", a-" + attribute.first + "=(string)" + capsString(attribute.second);
        }
    if (ssrc != 0)
        text += ", ssrc=(uint)" + std::to_string(ssrc);
    if (track.bHaveRtpInfo)
        text += ", clock-base=(uint)" + std::to_string(track.uiRtpTime) + ", seqnum-base=(uint)" +
                std::to_string(track.usSeq);
    char scale[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(scale, sizeof scale, "%g", rate);
    text += std::string(", play-speed=(double)1, play-scale=(double)") + scale;
    return text;
}

// The track's caps, when they are not what the receiver was told last: before its first packet and after each
// PLAY, which names where the stream starts.
void sendCaps(Session& session, Track& track)
{
    if (!track.bKnown || !session.client)
        return;
    const rtsp::ClientTrack& set = session.client->tracks()[track.uiClient];
    const CapsInputs inputs{track.info, set.uiServerSsrc, set.bHaveRtpInfo, set.usSeq, set.uiRtpTime, session.dRate};
    if (track.bCapsMade && inputs == track.capsMadeOf)
        return;
    track.bCapsMade = true;
    track.capsMadeOf = inputs;
    const rtsp::Sdp& sdp = session.client->description();
    const std::string caps =
        capsText(set, track.info, set.uiMedia < sdp.media.size() ? &sdp.media[set.uiMedia] : nullptr, set.uiServerSsrc,
                 session.dRate);
    if (caps == track.strSentCaps)
        return;
    track.strSentCaps = caps;
    std::string body(1, static_cast<char>(track.info.iPayloadType | (track.info.bVideo ? 0x80 : 0)));
    body += caps;
    body += '\0';
    deliverRecord(session, trgst::side::kCaps, body);
}

void releaseHeld(Session& session)
{
    for (Track& track : session.tracks) {
        std::deque<std::string> held;
        held.swap(track.held);
        track.bAwaitingAnswer = false;
        track.bReleasing = true;
        for (const std::string& packet : held)
            onPacket(session, track.uiClient, reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
        track.bReleasing = false;
    }
}

thread_local std::uint32_t t_uiDelivering = 0;

void deliver(Session& session, const std::uint8_t* data, std::size_t length)
{
    if (session.bStopping)
        return;
    t_uiDelivering = session.uiId;
    if (!session.bUdp) {
        ZEMP_RM_DATA_CALLBACK callback = session.pfnData;
        if (callback)
            callback(session.uiId, data, static_cast<int>(length));
    } else {
        std::lock_guard<std::mutex> lock(session.deliveryMutex);
        if (session.bDetached)
            ;
        else if (session.sink)
            session.sink(data, length);
        else if (!session.bAttached && session.queue.size() < kUdpQueuePackets)
            session.queue.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    t_uiDelivering = 0;
}

void deliverRecord(Session& session, trgst::side::Kind kind, const std::string& body)
{
    const std::string record = trgst::side::make(kind, body);
    deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
}

void deliverClock(Session& session, std::uint32_t seconds)
{
    deliverRecord(session, trgst::side::kClock, std::to_string(seconds));
}

void onPacket(Session& session, std::size_t index, const std::uint8_t* data, std::size_t length)
{
    auto found = std::find_if(session.tracks.begin(), session.tracks.end(),
                              [index](const Track& track) { return track.uiClient == index; });
    if (found == session.tracks.end() || length < 12)
        return;
    Track& track = *found;
    // A new source after the old one's goodbye: the encoder restarted, and the track streams on.
    if (track.bLeft && (std::uint32_t{data[8]} << 24 | std::uint32_t{data[9]} << 16 | std::uint32_t{data[10]} << 8 |
                        data[11]) != track.uiLeftSource)
        track.bLeft = false;
    session.bPacketCame = true;
    session.bPacketSinceTick = true;
    if (session.bStopping || !session.client)
        return;
    // A withheld packet still shows that its track streams, and in which of the formats offered.
    if (!track.bKnown)
        learnFormat(session, track, data[1] & 0x7f);
    track.bFirstCame = true;
    if (beforeItsRange(session, track, data, length))
        return;
    sendCaps(session, track);
    bool stepped = false;
    if (track.info.bVideo) {
        followClock(session, track, data, length);
        // The marker bit ends a frame: a frame step pauses after it.
        if ((data[1] & 0x80) != 0 && session.bStep) {
            stepped = true;
            session.bStep = false;
        }
    }
    if (session.bOnePayload) {
        std::string body(1, track.info.bVideo ? 'V' : 'A');
        body.append(reinterpret_cast<const char*>(data), length);
        deliverRecord(session, trgst::side::kPacket, body);
    } else {
        deliver(session, data, length);
    }
    if (stepped) {
        const std::uint32_t id = session.uiId;
        trgst::post([id] { ZEMP_RM_PauseStream(id); });
    }
}

void onSenderReport(Session& session, std::size_t index, std::uint64_t ntp, std::uint32_t rtpTime)
{
    for (const Track& track : session.tracks)
        if (track.uiClient == index && track.info.bVideo)
            session.clock.senderReport(ntp, rtpTime, track.info.iClockRate);
}

} // namespace trgst::rm

namespace trgst {

using namespace rm;

std::uint32_t attachUdpSession(unsigned short localPort, PacketSink sink)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        for (auto& entry : module().sessions) {
            if (entry.second->bUdp && entry.second->usLocalPort == localPort && !entry.second->bAttached &&
                (!session || entry.first > session->uiId))
                session = entry.second;
        }
    }
    if (!session)
        return 0;
    std::lock_guard<std::mutex> lock(session->deliveryMutex);
    session->bAttached = true;
    for (const std::string& packet : session->queue)
        sink(reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size());
    session->queue.clear();
    session->sink = std::move(sink);
    return session->uiId;
}

void detachUdpSession(std::uint32_t id)
{
    std::shared_ptr<Session> session = findSession(id);
    if (!session)
        return;
    session->bDetached = true;
    if (t_uiDelivering != id) // otherwise this thread is inside the delivery, which checks the flag next time
        std::lock_guard<std::mutex> lock(session->deliveryMutex);
}

} // namespace trgst
