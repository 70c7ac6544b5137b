// The replay header extension of the simulator's recordings: the first packet of each frame that a recording's
// media sends carries the frame's time in the recording.
//
// The extension (profile 0xABAC, three words): the frame's UTC time as NTP (seconds since 1900, then the fraction),
// then a byte of flags (C: a clean point, a key frame; E: the last frame before a gap in the footage or before its
// end; D: a frame that does not follow the one before, which forward play never has; T: the track's last frame to
// play), the low byte of the CSeq of the PLAY that sent it, and two bytes of padding.

#include "simulator/rtsp_server_impl.h"

#include <gst/rtp/gstrtpbuffer.h>

#include <atomic>
#include <cmath>
#include <cstdint>

namespace sim {

namespace {

constexpr guint16 kReplayProfile = 0xABAC;
constexpr guint16 kReplayWords = 3;
constexpr double kSecondsTo1970 = 2208988800.0;
constexpr char kStampKey[] = "sim-replay";

// What a recording's media needs to stamp its frames; the media owns it.
struct ReplayStamp {
    RtspServer::Impl::Recording recording;
    std::atomic<unsigned> cseq{0};
    // The streaming thread's own: the RTP time of the last packet stamped.
    bool stamped = false;
    guint32 lastRtpTime = 0;
};

// The recording's time of a position of its file (seconds from its start).
double recordedAt(const RtspServer::Impl::Recording& recording, double position)
{
    const double time = static_cast<double>(recording.begin) + position;
    return recording.gapSeconds > 0 && time >= static_cast<double>(recording.gapAt) ? time + recording.gapSeconds
                                                                                    : time;
}

void put32(guint8* at, guint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<guint8>(value >> (24 - 8 * i));
}

// Stamps `buffer` when it starts a frame: its RTP time is not the last one's.
void stamp(ReplayStamp& replay, GstBuffer* buffer, const GstSegment& segment)
{
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(buffer, GST_MAP_READWRITE, &rtp))
        return;
    const guint32 rtpTime = gst_rtp_buffer_get_timestamp(&rtp);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const guint64 position =
        GST_CLOCK_TIME_IS_VALID(pts) ? gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, pts) : GST_CLOCK_TIME_NONE;
    if ((!replay.stamped || rtpTime != replay.lastRtpTime) && GST_CLOCK_TIME_IS_VALID(position) &&
        gst_rtp_buffer_set_extension_data(&rtp, kReplayProfile, kReplayWords)) {
        gpointer data = nullptr;
        guint16 bits = 0;
        guint wordlen = 0;
        if (gst_rtp_buffer_get_extension_data(&rtp, &bits, &data, &wordlen) && wordlen >= kReplayWords) {
            const double seconds = static_cast<double>(position) / GST_SECOND;
            const double ntp = recordedAt(replay.recording, seconds) + kSecondsTo1970;
            const double whole = std::floor(ntp);
            auto* bytes = static_cast<guint8*>(data);
            put32(bytes, static_cast<guint32>(whole));
            put32(bytes + 4, static_cast<guint32>((ntp - whole) * 4294967296.0));
            // The last frame before the gap is the one that a frame's length (at 25 a second) takes past it.
            const RtspServer::Impl::Recording& recording = replay.recording;
            const double at = static_cast<double>(recording.begin) + seconds;
            const bool beforeGap = recording.gapSeconds > 0 && at < static_cast<double>(recording.gapAt) &&
                                   at + 0.04 >= static_cast<double>(recording.gapAt);
            bytes[8] = static_cast<guint8>((GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) ? 0 : 0x80) |
                                           (beforeGap ? 0x40 : 0));
            bytes[9] = static_cast<guint8>(replay.cseq.load() & 0xff);
            bytes[10] = 0;
            bytes[11] = 0;
        }
        replay.stamped = true;
        replay.lastRtpTime = rtpTime;
    }
    gst_rtp_buffer_unmap(&rtp);
}

GstPadProbeReturn onPayloaded(GstPad* pad, GstPadProbeInfo* info, gpointer user)
{
    auto& replay = *static_cast<ReplayStamp*>(user);
    GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!event)
        return GST_PAD_PROBE_OK;
    GstSegment segment;
    gst_event_copy_segment(event, &segment);
    gst_event_unref(event);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
        stamp(replay, buffer, segment);
    } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList* list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
        GST_PAD_PROBE_INFO_DATA(info) = list;
        for (guint i = 0; i < gst_buffer_list_length(list); ++i) {
            GstBuffer* buffer = gst_buffer_make_writable(gst_buffer_ref(gst_buffer_list_get(list, i)));
            stamp(replay, buffer, segment);
            gst_buffer_list_remove(list, i, 1);
            gst_buffer_list_insert(list, static_cast<gint>(i), buffer);
        }
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

void stampReplayTimes(GstRTSPMedia* media, const RtspServer::Impl::Recording& recording)
{
    auto* replay = new ReplayStamp;
    replay->recording = recording;
    g_object_set_data_full(G_OBJECT(media), kStampKey, replay,
                           [](gpointer data) { delete static_cast<ReplayStamp*>(data); });
    GstElement* bin = gst_rtsp_media_get_element(media);
    GstElement* pay = gst_bin_get_by_name(GST_BIN(bin), "pay0");
    GstPad* pad = pay ? gst_element_get_static_pad(pay, "src") : nullptr;
    if (pad) {
        gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          onPayloaded, replay, nullptr);
        gst_object_unref(pad);
    }
    if (pay)
        gst_object_unref(pay);
    gst_object_unref(bin);
}

void notePlayCseq(GstRTSPMedia* media, unsigned cseq)
{
    if (auto* replay = static_cast<ReplayStamp*>(g_object_get_data(G_OBJECT(media), kStampKey)))
        replay->cseq = cseq;
}

} // namespace sim
