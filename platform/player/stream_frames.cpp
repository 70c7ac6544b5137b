// A stream's parsed frames to their callbacks, the recorder and the decoders, and the raw callback's first packets.

#include "platform/player/stream.h"

#include <gst/app/gstappsrc.h>

namespace trplayer {

namespace {

constexpr std::size_t kGopBytes = 4 * 1024 * 1024;
// Enough for the first second or so of a camera's main stream: what comes before the open has installed its callback.
constexpr std::size_t kRawHeadBytes = 1024 * 1024;

// True when an RTP packet of video starts a key frame: the raw callback begins there.
bool startsKeyFrame(int codec, const std::uint8_t* payload, std::size_t length)
{
    if (codec == TRPLAYER_VIDEO_JPEG)
        return true;
    if (codec == TRPLAYER_VIDEO_H264) {
        int type = payload[0] & 0x1f;
        if (type == 24 && length > 3) // aggregation: the first unit inside
            type = payload[3] & 0x1f;
        else if (type == 28 && length > 1) // fragment: only its start
            type = (payload[1] & 0x80) ? payload[1] & 0x1f : 0;
        return type == 5 || type == 7;
    }
    if (codec == TRPLAYER_VIDEO_H265 && length > 2) {
        int type = (payload[0] >> 1) & 0x3f;
        if (type == 48 && length > 4)
            type = (payload[4] >> 1) & 0x3f;
        else if (type == 49)
            type = (payload[2] & 0x80) ? payload[2] & 0x3f : -1;
        return (type >= 16 && type <= 21) || (type >= 32 && type <= 34);
    }
    return false;
}

// Hands the packets of the stream's start to the raw callback, and those that came meanwhile behind them. One at a
// time, each with the callback of the moment: a callback may stop its own play, and then nothing more is handed on.
void drainRawHead(Port& port)
{
    for (;;) {
        std::string packet;
        Callback<PLAYER_SOURCE_DATA_CALLBACK> raw;
        {
            std::lock_guard<std::mutex> lock(port.mutex);
            if (port.rawHead.empty()) {
                port.bRawDraining = false;
                port.bRawBegun = true;
                port.rawHeadBytes = 0;
                return;
            }
            packet = std::move(port.rawHead.front());
            port.rawHead.pop_front();
            raw = port.sourceCb;
        }
        if (raw.pfn && enter(port)) {
            raw.pfn(port.uiId, reinterpret_cast<const std::uint8_t*>(packet.data()),
                    static_cast<unsigned int>(packet.size()), TRPLAYER_DATA_RTP, raw.pUser, 0);
            leave(port);
        }
    }
}

// Takes the caps of a parsed frame as the track's when they are new; true then. Under the mutex.
bool takeParsedCaps(Track& track, GstCaps* caps)
{
    if (!caps || (track.pParsedCaps && gst_caps_is_equal(caps, track.pParsedCaps)))
        return false;
    gst_caps_replace(&track.pParsedCaps, caps);
    return true;
}

// Counts a parsed video frame into the port's rates and time. Under the mutex.
void countVideoFrame(Port& port, GstBuffer* buffer)
{
    // The frame rate is the stream's own, from presentation times, whatever the delivery's bursts.
    const GstClockTime stamp = GST_BUFFER_PTS(buffer);
    if (GST_CLOCK_TIME_IS_VALID(stamp)) {
        if (!port.frameStamps.empty() && stamp < port.frameStamps.back().first)
            port.frameStamps.clear(); // the stream jumped back
        port.frameStamps.emplace_back(stamp, std::chrono::steady_clock::now());
        while (stamp - port.frameStamps.front().first > 2 * GST_SECOND)
            port.frameStamps.pop_front();
    }
    port.bytes.add(gst_buffer_get_size(buffer));
    port.llLastTimeMs = millisOf(buffer);
}

// Adds a parsed video frame to those kept since the last key frame, which a key frame starts anew. Under the mutex.
void addFrameSinceKey(Port& port, GstBuffer* buffer, bool key)
{
    if (key) {
        dropFramesSinceKey(port);
    }
    if ((key || !port.gop.empty()) && port.gopBytes + gst_buffer_get_size(buffer) <= kGopBytes) {
        port.gop.push_back(gst_buffer_ref(buffer));
        port.gopBytes += gst_buffer_get_size(buffer);
    }
}

// Hands a parsed video frame to the parse callback `parse`, if any; outside the mutex.
void deliverParsedVideo(Port& port, const Track& track, const Callback<PLAYER_PARSE_VIDEO_CALLBACK>& parse,
                        GstBuffer* buffer, bool key, int width, int height)
{
    if (!parse.pfn || !enter(port))
        return;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const tagPlayerParseVideoData data{map.data,
                                           static_cast<std::uint32_t>(map.size),
                                           key ? 1u : 0u,
                                           static_cast<std::uint32_t>(track.iCodec),
                                           static_cast<std::uint32_t>(width),
                                           static_cast<std::uint32_t>(height),
                                           millisOf(buffer)};
        parse.pfn(port.uiId, &data, parse.pUser, 0);
        gst_buffer_unmap(buffer, &map);
    }
    leave(port);
}

} // namespace

std::int64_t millisOf(GstBuffer* buffer)
{
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    return GST_CLOCK_TIME_IS_VALID(pts) ? static_cast<std::int64_t>(pts / GST_MSECOND) : 0;
}

bool takeRawPacket(Port& port, const Track& track, const std::uint8_t* data, std::size_t length, std::size_t offset,
                   Callback<PLAYER_SOURCE_DATA_CALLBACK>& raw)
{
    bool drain = false;
    if (!port.bRawBegun) {
        // The start is kept for a callback to come, and handed on in order when it has.
        if (port.sourceCb.pfn || port.rawHeadBytes + length <= kRawHeadBytes) {
            port.rawHead.emplace_back(reinterpret_cast<const char*>(data), length);
            port.rawHeadBytes += length;
        } else {
            std::deque<std::string>().swap(port.rawHead);
            port.rawHeadBytes = 0;
            port.bRawBegun = true; // too late for a clean start: a callback installed now starts at a key frame
        }
        if (port.sourceCb.pfn && !port.bRawDraining) {
            port.bRawDraining = drain = true;
            port.bSourceWaitKey = false;
        }
    } else if (port.sourceCb.pfn) {
        if (port.bSourceWaitKey &&
            (!port.video || (track.bVideo && startsKeyFrame(track.iCodec, data + offset, length - offset))))
            port.bSourceWaitKey = false;
        if (!port.bSourceWaitKey)
            raw = port.sourceCb;
    }
    return drain;
}

void deliverRawPacket(Port& port, bool drainHead, const Callback<PLAYER_SOURCE_DATA_CALLBACK>& raw,
                      const std::uint8_t* data, std::size_t length)
{
    if (drainHead)
        drainRawHead(port);
    if (raw.pfn && enter(port)) {
        raw.pfn(port.uiId, data, static_cast<unsigned int>(length), TRPLAYER_DATA_RTP, raw.pUser, 0);
        leave(port);
    }
}

void parsedVideo(Track& track, GstBuffer* buffer, GstCaps* caps)
{
    Port& port = *track.pPort;
    const bool key = track.iCodec == TRPLAYER_VIDEO_JPEG || !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    std::deque<GstElement*> drop;
    Callback<PLAYER_PARSE_VIDEO_CALLBACK> parse;
    std::shared_ptr<Recorder> recorder;
    GstElement* decoder = nullptr;
    GstBuffer* input = nullptr;
    std::vector<Build> builds; // a decoder is built on the worker: every stream of the process comes on this thread
    int width, height;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        if (takeParsedCaps(track, caps)) {
            const GstStructure* structure = gst_caps_get_structure(caps, 0);
            gst_structure_get_int(structure, "width", &port.iWidth);
            gst_structure_get_int(structure, "height", &port.iHeight);
            // The decoder takes them before the frame that brought them (the app source keeps the order).
            if (port.pDecoderSource)
                gst_app_src_set_caps(GST_APP_SRC(port.pDecoderSource), caps);
        }
        width = port.iWidth;
        height = port.iHeight;
        countVideoFrame(port, buffer);
        addFrameSinceKey(port, buffer, key);
        if (port.parseVideoCb.pfn && (!port.bParseWaitKey || key)) {
            port.bParseWaitKey = false;
            parse = port.parseVideoCb;
        }
        // A recorder that is being built takes the frames since its start first, this one among them.
        holdForRecorder(port, buffer, true, key);
        startPendingRecord(port);
        recorder = port.recorder;
        decoder = decoderInput(port, buffer, key, input, drop, builds);
    }
    if (recorder)
        recorder->pushVideo(buffer, key);
    if (decoder) {
        gst_app_src_push_buffer(GST_APP_SRC(decoder), input);
        gst_object_unref(decoder);
    }
    deliverParsedVideo(port, track, parse, buffer, key, width, height);
    if (!drop.empty())
        dropLater(port, drop);
    if (!builds.empty())
        buildDecodingLater(port, std::move(builds));
}

void parsedAudio(Track& track, GstBuffer* buffer, GstCaps* caps)
{
    Port& port = *track.pPort;
    std::deque<GstElement*> drop;
    Callback<PLAYER_PARSE_AUDIO_CALLBACK> parse;
    std::shared_ptr<Recorder> recorder;
    GstElement* sound = nullptr;
    std::vector<Build> builds;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        if (takeParsedCaps(track, caps) && port.pSoundSource)
            gst_app_src_set_caps(GST_APP_SRC(port.pSoundSource), caps);
        port.bytes.add(gst_buffer_get_size(buffer));
        parse = port.parseAudioCb;
        holdForRecorder(port, buffer, false, false);
        recorder = port.recorder;
        if (port.pSound)
            sound = GST_ELEMENT(gst_object_ref(port.pSoundSource));
        else
            updateDecoding(port, drop, builds);
    }
    if (recorder)
        recorder->pushAudio(buffer);
    if (sound) {
        gst_app_src_push_buffer(GST_APP_SRC(sound), gst_buffer_ref(buffer));
        gst_object_unref(sound);
    }
    if (parse.pfn && enter(port)) {
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const tagPlayerParseAudioData data{map.data, static_cast<std::uint32_t>(map.size),
                                               static_cast<std::uint32_t>(track.iCodec),
                                               static_cast<std::uint32_t>(track.iClockRate), millisOf(buffer)};
            parse.pfn(port.uiId, &data, parse.pUser, 0);
            gst_buffer_unmap(buffer, &map);
        }
        leave(port);
    }
    if (!drop.empty())
        dropLater(port, drop);
    if (!builds.empty())
        buildDecodingLater(port, std::move(builds));
}

GstFlowReturn onParsedVideo(GstAppSink* sink, gpointer user)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_FLUSHING;
    parsedVideo(*static_cast<Track*>(user), gst_sample_get_buffer(sample), gst_sample_get_caps(sample));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstFlowReturn onParsedAudio(GstAppSink* sink, gpointer user)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_FLUSHING;
    parsedAudio(*static_cast<Track*>(user), gst_sample_get_buffer(sample), gst_sample_get_caps(sample));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void dropFramesSinceKey(Port& port)
{
    for (GstBuffer* buffer : port.gop)
        gst_buffer_unref(buffer);
    port.gop.clear();
    port.gopBytes = 0;
}

} // namespace trplayer
