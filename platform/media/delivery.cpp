// Delivery of a session's packets, side records and clock records to the data callback or the UDP sink.

#include "platform/media/session.h"

#include <cstring>

namespace trgst::rm {

namespace {

// The recording's time of a video packet, from its RTP time stamp and the one that began the range.
void followClock(Session& session, const Track& track, const std::uint8_t* data, std::size_t length)
{
    if (length < 12 || track.iClockRate <= 0)
        return;
    const std::uint32_t stamp = (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) |
                                (std::uint32_t{data[6]} << 8) | std::uint32_t{data[7]};
    std::uint32_t seconds;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        if (session.bClockPending) {
            session.bClockPending = false;
            session.bClockRunning = true;
            session.uiClockBaseTs = stamp;
            session.uiClockSent = session.uiClockStart;
        }
        if (!session.bClockRunning)
            return;
        const double elapsed = static_cast<double>(stamp - session.uiClockBaseTs) / track.iClockRate;
        seconds =
            session.uiClockStart + static_cast<std::uint32_t>(static_cast<std::int64_t>(elapsed * session.dClockScale));
        if (seconds == session.uiClockSent)
            return;
        session.uiClockSent = seconds;
    }
    deliverClock(session, seconds);
}

// Whether a packet still belongs to a PLAY that the latest PLAY of a new range overtook, or to a download's first
// PLAY. A server may go on sending a while after it answered the PAUSE, and rtspsrc reads what it sent in place of
// the next reply, so such packets come after the new PLAY was sent and its flush delivered. The new PLAY's first
// packet is the one that rtspsrc marks as a break in the stream, and bears the sequence number that the PLAY's reply
// named, which rtspsrc puts in the caps of what follows.
bool beforeItsRange(Session& session, Track& track, GstSample* sample)
{
    guint base = 0;
    const GstCaps* caps = gst_sample_get_caps(sample);
    const bool hasBase = caps && gst_structure_get_uint(gst_caps_get_structure(caps, 0), "seqnum-base", &base);
    const int ranges = session.iNewRanges;
    if (track.iRangeSeen == ranges) {
        if (hasBase) {
            track.bBaseKnown = true;
            track.uiBase = base;
        }
        return track.bWithholding;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const bool brk = buffer && GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT);
    // With no sequence number ever named there is nothing better to go by than the PLAY's sending.
    if (!brk && track.bBaseKnown && hasBase) {
        std::uint8_t header[4];
        if (!buffer || gst_buffer_extract(buffer, 0, header, sizeof header) != sizeof header)
            return true;
        const std::uint16_t seq = static_cast<std::uint16_t>((header[2] << 8) | header[3]);
        const bool ahead = static_cast<std::int16_t>(static_cast<std::uint16_t>(seq - base)) >= 0;
        // A server that numbers every PLAY from the same point shows its new PLAY only by that first number.
        if (seq != base && (base == track.uiBase || !ahead))
            return true;
    }
    track.iRangeSeen = ranges;
    track.bWithholding = false;
    session.bWithholding = false;
    if (hasBase) {
        track.bBaseKnown = true;
        track.uiBase = base;
    }
    return false;
}

} // namespace

thread_local std::uint32_t t_uiDelivering = 0;

void deliver(Session& session, const std::uint8_t* data, std::size_t length)
{
    // Counted before the flag is read, so that a stop which set the flag and then sees no delivery sees none later.
    ++session.iDelivering;
    if (session.bStopping) {
        --session.iDelivering;
        return;
    }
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
    --session.iDelivering;
}

void deliverClock(Session& session, std::uint32_t seconds)
{
    const std::string record = trgst::side::make(trgst::side::kClock, std::to_string(seconds));
    deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
}

GstFlowReturn onSample(GstAppSink* sink, gpointer user)
{
    Track& track = *static_cast<Track*>(user);
    Session& session = *track.pSession;
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_FLUSHING;
    session.bPacketCame = true;
    session.bPacketSinceTick = true;
    if (session.bStopping || beforeItsRange(session, track, sample)) {
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    GstCaps* caps = gst_sample_get_caps(sample);
    if (caps && (!track.pSentCaps || !gst_caps_is_equal(caps, track.pSentCaps))) {
        gst_caps_replace(&track.pSentCaps, caps);
        gchar* text = gst_caps_to_string(caps);
        std::string body(1, static_cast<char>(track.iPayloadType | (track.bVideo ? 0x80 : 0)));
        body += text;
        body += '\0';
        g_free(text);
        const std::string record = trgst::side::make(trgst::side::kCaps, body);
        deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    bool stepped = false;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (track.bVideo) {
            followClock(session, track, map.data, map.size);
            // The marker bit ends a frame: a frame step pauses after it.
            if (map.size >= 2 && (map.data[1] & 0x80) != 0) {
                std::lock_guard<std::mutex> lock(session.mutex);
                stepped = session.bStep;
                session.bStep = false;
            }
        }
        if (session.bOnePayload) {
            std::string body(1, track.bVideo ? 'V' : 'A');
            body.append(reinterpret_cast<const char*>(map.data), map.size);
            const std::string record = trgst::side::make(trgst::side::kPacket, body);
            deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
        } else {
            deliver(session, map.data, map.size);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    if (stepped) {
        const std::uint32_t id = session.uiId;
        trgst::post([id] { ZEMP_RM_PauseStream(id); });
    }
    return GST_FLOW_OK;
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
