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

template <typename F>
CallbackQueue::Item itemFor(CallbackQueue::Kind kind, const Callback<F>& callback)
{
    CallbackQueue::Item item;
    item.kind = kind;
    item.pfn = reinterpret_cast<void*>(callback.pfn);
    item.pUser = callback.pUser;
    return item;
}

// The bytes and time of a parsed frame, copied into `item`.
void copyFrame(CallbackQueue::Item& item, GstBuffer* buffer)
{
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        item.packet.assign(reinterpret_cast<const char*>(map.data), map.size);
        gst_buffer_unmap(buffer, &map);
    }
    item.llTimeMs = millisOf(buffer);
}

// A packet for the raw callback, which the port has; under the mutex.
void queueRaw(Port& port, std::string packet, bool video, bool key, bool head)
{
    CallbackQueue::Item item = itemFor(CallbackQueue::Kind::Raw, port.sourceCb);
    item.packet = std::move(packet);
    item.bVideo = video;
    item.bKey = key;
    item.bHead = head;
    port.callbacks.push(port, std::move(item));
}

} // namespace

std::int64_t millisOf(GstBuffer* buffer)
{
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    return GST_CLOCK_TIME_IS_VALID(pts) ? static_cast<std::int64_t>(pts / GST_MSECOND) : 0;
}

void takeRawPacket(Port& port, const Track& track, const std::uint8_t* data, std::size_t length, std::size_t offset)
{
    if (!port.bRawBegun) {
        if (port.sourceCb.pfn) {
            // The start kept for the callback goes first, then this packet: in order, and none of them dropped.
            for (std::string& packet : port.rawHead)
                queueRaw(port, std::move(packet), false, false, true);
            std::deque<std::string>().swap(port.rawHead);
            port.rawHeadBytes = 0;
            port.bRawBegun = true;
            port.bSourceWaitKey = false;
            queueRaw(port, std::string(reinterpret_cast<const char*>(data), length), false, false, true);
        } else if (port.rawHeadBytes + length <= kRawHeadBytes) {
            // The start is kept for a callback to come.
            port.rawHead.emplace_back(reinterpret_cast<const char*>(data), length);
            port.rawHeadBytes += length;
        } else {
            std::deque<std::string>().swap(port.rawHead);
            port.rawHeadBytes = 0;
            port.bRawBegun = true; // too late for a clean start: a callback installed now starts at a key frame
        }
    } else if (port.sourceCb.pfn) {
        const bool key = track.bVideo && startsKeyFrame(track.iCodec, data + offset, length - offset);
        if (port.bSourceWaitKey && (!port.video || key))
            port.bSourceWaitKey = false;
        if (!port.bSourceWaitKey)
            queueRaw(port, std::string(reinterpret_cast<const char*>(data), length), track.bVideo, key, false);
    }
}

void parsedVideo(Track& track, GstBuffer* buffer, GstCaps* caps)
{
    Port& port = *track.pPort;
    const bool key = track.iCodec == TRPLAYER_VIDEO_JPEG || !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    std::deque<GstElement*> drop;
    bool parse = false;
    CallbackQueue::Item item;
    std::shared_ptr<Recorder> recorder;
    GstElement* decoder = nullptr;
    GstBuffer* input = nullptr;
    std::vector<Build> builds; // a decoder is built on the worker: every stream of the process comes on this thread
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
        countVideoFrame(port, buffer);
        addFrameSinceKey(port, buffer, key);
        if (port.parseVideoCb.pfn && (!port.bParseWaitKey || key)) {
            port.bParseWaitKey = false;
            parse = true;
            item = itemFor(CallbackQueue::Kind::Video, port.parseVideoCb);
            item.uiWidth = static_cast<std::uint32_t>(port.iWidth);
            item.uiHeight = static_cast<std::uint32_t>(port.iHeight);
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
    if (parse) {
        copyFrame(item, buffer);
        item.bKey = key;
        item.uiCodec = static_cast<std::uint32_t>(track.iCodec);
        port.callbacks.push(port, std::move(item));
    }
    if (!drop.empty())
        dropLater(port, drop);
    if (!builds.empty())
        buildDecodingLater(port, std::move(builds));
}

void parsedAudio(Track& track, GstBuffer* buffer, GstCaps* caps)
{
    Port& port = *track.pPort;
    std::deque<GstElement*> drop;
    CallbackQueue::Item item;
    std::shared_ptr<Recorder> recorder;
    GstElement* sound = nullptr;
    std::vector<Build> builds;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        if (takeParsedCaps(track, caps) && port.pSoundSource)
            gst_app_src_set_caps(GST_APP_SRC(port.pSoundSource), caps);
        port.bytes.add(gst_buffer_get_size(buffer));
        item = itemFor(CallbackQueue::Kind::Audio, port.parseAudioCb);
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
    if (item.pfn) {
        copyFrame(item, buffer);
        item.uiCodec = static_cast<std::uint32_t>(track.iCodec);
        item.uiRate = static_cast<std::uint32_t>(track.iClockRate);
        port.callbacks.push(port, std::move(item));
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
