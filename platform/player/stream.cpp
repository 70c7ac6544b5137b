// A port's stream: its tracks' parsers, and the RTP packets and side records that reach them.

#include "platform/player/stream.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace trplayer {

namespace {

// Where the payload of an RTP packet starts; 0 when the packet is malformed.
std::size_t payloadOffset(const std::uint8_t* data, std::size_t length)
{
    if (length < 12 || (data[0] >> 6) != 2)
        return 0;
    std::size_t offset = 12 + 4 * static_cast<std::size_t>(data[0] & 0x0f);
    if (data[0] & 0x10) {
        if (length < offset + 4)
            return 0;
        offset += 4 + 4 * static_cast<std::size_t>((data[offset + 2] << 8) | data[offset + 3]);
    }
    return offset < length ? offset : 0;
}

// Builds the track's parser once its codec and caps are known.
void buildTrack(Port& port, Track& track)
{
    if (track.pPipeline || track.iCodec < 0)
        return;
    std::string caps = port.capsByPayload[track.iPayloadType + (track.bVideo ? 128 : 0)];
    const CodecRow* row = codecRow(track.bVideo, track.iCodec, caps);
    if (!row)
        return;
    if (caps.empty()) {
        if (!row->pszDefault)
            return;
        caps = std::string(row->pszDefault) + ",payload=(int)" + std::to_string(track.iPayloadType) +
               ",clock-rate=(int)" + std::to_string(track.iClockRate > 0 ? track.iClockRate : 90000);
    }
    GstCaps* parsedCaps = gst_caps_from_string(caps.c_str());
    if (!parsedCaps || gst_caps_is_empty(parsedCaps)) {
        if (parsedCaps)
            gst_caps_unref(parsedCaps);
        PLOG(4, "Port %u: the stream's caps cannot be read", port.uiId);
        return;
    }
    // The stream's end comes from the media module, not from the range's end in the caps.
    GstStructure* structure = gst_caps_get_structure(parsedCaps, 0);
    gst_structure_remove_fields(structure, "npt-start", "npt-stop", nullptr);
    int rate = 0;
    if (!gst_structure_get_int(structure, "clock-rate", &rate) || rate <= 0)
        rate = track.iClockRate > 0 ? track.iClockRate : 90000;
    track.iStampRate = rate;
    std::string error;
    GstElement* pipeline = trgst::makePipeline(
        std::string(row->pszParse) + " ! appsink name=sink sync=false async=false enable-last-sample=false", error);
    GstPad* input = pipeline ? gst_bin_find_unlinked_pad(GST_BIN(pipeline), GST_PAD_SINK) : nullptr;
    GstPad* feed = gst_pad_new("feed", GST_PAD_SRC);
    if (!pipeline || !input || gst_pad_link(feed, input) != GST_PAD_LINK_OK) {
        if (input)
            gst_object_unref(input);
        gst_object_unref(feed);
        gst_caps_unref(parsedCaps);
        if (pipeline)
            trgst::dropPipeline(pipeline);
        PLOG(4, "Port %u: cannot build the parser: %s", port.uiId, error.c_str());
        runMessage(port.uiId, TRPLAYER_ERR_PIPELINE);
        return;
    }
    gst_object_unref(input);
    setSampleCallback(pipeline, "sink", track.bVideo ? onParsedVideo : onParsedAudio, &track);
    watchErrors(pipeline, port, TRPLAYER_ERR_FORMAT);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_object_unref(feed);
        gst_caps_unref(parsedCaps);
        trgst::dropPipeline(pipeline);
        return;
    }
    // The stream's events are kept on the feed and go ahead of its first packet, on the thread that pushes it. The
    // feed takes a reference of its own to each.
    gst_pad_set_active(feed, TRUE);
    gchar* streamId = g_strdup_printf("%u/%c", port.uiId, track.bVideo ? 'v' : 'a');
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_TIME);
    for (GstEvent* event :
         {gst_event_new_stream_start(streamId), gst_event_new_caps(parsedCaps), gst_event_new_segment(&segment)}) {
        gst_pad_store_sticky_event(feed, event);
        gst_event_unref(event);
    }
    g_free(streamId);
    gst_caps_unref(parsedCaps);
    // Every track of the port counts time from the same moment, so that their frames can be set side by side
    // (recording); within a track the times follow the RTP time stamps.
    if (!GST_CLOCK_TIME_IS_VALID(port.baseTime))
        port.baseTime = gst_util_get_timestamp();
    track.bTimed = false;
    track.pFeed = feed;
    track.pPipeline = pipeline;
}

// The presentation time of a packet of `track`: its RTP time stamp's distance from the first packet's, counted from
// the first packet's arrival. A stamp that would come before the port's start begins the count anew.
GstClockTime stampOf(Port& port, Track& track, std::uint32_t stamp)
{
    const GstClockTime now = gst_util_get_timestamp() - port.baseTime;
    if (!track.bTimed) {
        track.bTimed = true;
        track.uiLastStamp = stamp;
        track.ullStamp = track.ullFirstStamp = (std::uint64_t{1} << 32) + stamp;
        track.firstArrival = now;
        return now;
    }
    track.ullStamp += static_cast<std::int64_t>(static_cast<std::int32_t>(stamp - track.uiLastStamp));
    track.uiLastStamp = stamp;
    const std::int64_t ticks = static_cast<std::int64_t>(track.ullStamp - track.ullFirstStamp);
    const auto span = static_cast<std::int64_t>(
        gst_util_uint64_scale_int(static_cast<guint64>(ticks < 0 ? -ticks : ticks), GST_SECOND, track.iStampRate));
    const std::int64_t at = static_cast<std::int64_t>(track.firstArrival) + (ticks < 0 ? -span : span);
    if (at < 0) {
        track.bTimed = false;
        return stampOf(port, track, stamp);
    }
    return static_cast<GstClockTime>(at);
}

GstBusSyncReply onPipelineMessage(GstBus*, GstMessage* message, gpointer user)
{
    trgst::takeStreamThread(message);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        // A track has handed on all that came before the stream's end.
        const auto value = reinterpret_cast<std::uintptr_t>(user);
        if (std::shared_ptr<Port> port = findPort(static_cast<unsigned int>(value >> 16))) {
            std::lock_guard<std::mutex> lock(port->mutex);
            if (port->iEndsPending > 0)
                --port->iEndsPending;
            port->cvDrained.notify_all();
        }
    }
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        const auto value = reinterpret_cast<std::uintptr_t>(user);
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        PLOG(4, "Port %u: %s (%s)", static_cast<unsigned int>(value >> 16), error->message, debug ? debug : "");
        g_error_free(error);
        g_free(debug);
        runMessage(static_cast<unsigned int>(value >> 16), static_cast<int>(value & 0xffff));
    }
    // A dropped message is the handler's to release: the bus keeps none, and each holds its sender.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// The track of a packet: the one that the media module named ('V' or 'A') when it has the packet's payload type, or
// with `kind` 0 the track of that payload type; null for none. Under the mutex.
Track* trackOf(Port& port, int payloadType, char kind)
{
    if (kind != 0) {
        Track* named = kind == 'V' ? port.video.get() : port.audio.get();
        return named && named->iPayloadType == payloadType ? named : nullptr;
    }
    Track* track = nullptr;
    for (Track* candidate : {port.video.get(), port.audio.get()})
        if (candidate && candidate->iPayloadType == payloadType)
            track = candidate;
    return track;
}

// Counts a packet of the track as received, and those missing before it as lost. Under the mutex.
void countPacket(Port& port, Track& track, std::uint16_t seq)
{
    ++port.ullReceived;
    if (track.bHaveSeq) {
        const std::uint16_t gap = static_cast<std::uint16_t>(seq - track.usLastSeq - 1);
        if (gap < 1000)
            port.ullLost += gap;
    }
    if (!track.bHaveSeq || static_cast<std::int16_t>(seq - track.usLastSeq) > 0)
        track.usLastSeq = seq;
    track.bHaveSeq = true;
}

// `kind` is the track that the media module named ('V' or 'A'), or 0: the payload type tells the track then.
void dispatchPacket(Port& port, const std::uint8_t* data, std::size_t length, char kind = 0)
{
    const std::size_t offset = payloadOffset(data, length);
    if (!offset)
        return;
    const int payloadType = data[1] & 0x7f;
    const std::uint16_t seq = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
    GstPad* feed = nullptr;
    GstClockTime stamp = GST_CLOCK_TIME_NONE;
    Callback<PLAYER_SOURCE_DATA_CALLBACK> raw;
    bool drain = false;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        Track* track = trackOf(port, payloadType, kind);
        if (!track)
            return;
        countPacket(port, *track, seq);
        drain = takeRawPacket(port, *track, data, length, offset, raw);
        if (track->pFeed) {
            feed = GST_PAD(gst_object_ref(track->pFeed));
            stamp = stampOf(port, *track,
                            (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) |
                                (std::uint32_t{data[6]} << 8) | data[7]);
        }
    }
    deliverRawPacket(port, drain, raw, data, length);
    if (feed) {
        // Parsed here and now: the parser's frames reach their callbacks on this thread, before the push returns.
        GstBuffer* buffer = gst_buffer_new_memdup(data, length);
        GST_BUFFER_PTS(buffer) = stamp;
        gst_pad_push(feed, buffer);
        gst_object_unref(feed);
    }
}

// Whether two caps of a track describe the same stream: a PLAY that goes on where the stream stands names its
// first packet, time and position anew, and the parser takes what follows as it is.
bool sameStream(const std::string& before, const std::string& after)
{
    GstCaps* caps[2] = {gst_caps_from_string(before.c_str()), gst_caps_from_string(after.c_str())};
    bool same = caps[0] && caps[1] && !gst_caps_is_empty(caps[0]) && !gst_caps_is_empty(caps[1]);
    for (GstCaps*& one : caps)
        if (one && same) {
            one = gst_caps_make_writable(one);
            gst_structure_remove_fields(gst_caps_get_structure(one, 0), "seqnum-base", "clock-base", "npt-start",
                                        "npt-stop", "play-speed", "play-scale", nullptr);
        }
    same = same && gst_caps_is_equal(caps[0], caps[1]);
    for (GstCaps* one : caps)
        if (one)
            gst_caps_unref(one);
    return same;
}

// A packet that the media module handed on with its track's letter in front.
void dispatchTrackPacket(Port& port, const std::string& body)
{
    if (body.size() > 1)
        dispatchPacket(port, reinterpret_cast<const std::uint8_t*>(body.data()) + 1, body.size() - 1, body[0]);
}

void handleSide(Port& port, trgst::side::Kind kind, const std::string& body)
{
    std::deque<GstElement*> drop;
    std::deque<GstPad*> ends;
    std::unique_lock<std::mutex> lock(port.mutex);
    if (kind == trgst::side::kCaps && body.size() > 1) {
        const int slot = static_cast<std::uint8_t>(body[0]);
        const int payloadType = slot & 0x7f;
        const bool video = (slot & 0x80) != 0;
        const std::string caps(body.c_str() + 1);
        if (port.capsByPayload[slot] != caps) {
            const bool same = sameStream(port.capsByPayload[slot], caps);
            port.capsByPayload[slot] = caps;
            for (Track* track : {port.video.get(), port.audio.get()})
                if (track && track->bVideo == video && track->iPayloadType == payloadType && track->pPipeline &&
                    (!same || std::exchange(track->bJumped, false))) {
                    // The description changed: parse anew from the next packet. A recording goes on after what
                    // it has, whatever times the new parser starts from.
                    if (port.recorder)
                        port.recorder->restart(track->bVideo);
                    drop.push_back(track->pPipeline);
                    track->pPipeline = nullptr;
                    gst_object_unref(track->pFeed);
                    track->pFeed = nullptr;
                    buildTrack(port, *track);
                }
        }
    } else if (kind == trgst::side::kClock) {
        port.uiClock = static_cast<std::uint32_t>(std::strtoul(body.c_str(), nullptr, 10));
        port.bClock = !body.empty();
    } else if (kind == trgst::side::kFlush || kind == trgst::side::kEnd) {
        port.iEndsPending = 0;
        for (Track* track : {port.video.get(), port.audio.get()})
            if (track) {
                track->bHaveSeq = false;
                track->bJumped = true;
                if (kind == trgst::side::kEnd && track->pFeed) {
                    ends.push_back(GST_PAD(gst_object_ref(track->pFeed)));
                    ++port.iEndsPending;
                }
            }
        port.cvDrained.notify_all();
        dropFramesSinceKey(port);
    }
    // Pipelines of a changed description go down on the worker: this is a stream thread.
    if (!drop.empty())
        dropLater(port, drop);
    lock.unlock();
    // The parsers hand on what they hold before the end, to callbacks that take the port's mutex.
    for (GstPad* feed : ends) {
        gst_pad_push_event(feed, gst_event_new_eos());
        gst_object_unref(feed);
    }
}

} // namespace

unsigned int fluencyLatency(int fluency)
{
    switch (fluency) {
    case 1:
        return 0;
    case 2:
        return 100;
    case 3:
        return 300;
    case 4:
        return 1000;
    default:
        return 200;
    }
}

GstElement* byName(GstElement* pipeline, const char* name)
{
    return gst_bin_get_by_name(GST_BIN(pipeline), name); // a new reference
}

void setSampleCallback(GstElement* pipeline, const char* name, GstFlowReturn (*handler)(GstAppSink*, gpointer),
                       gpointer user)
{
    GstElement* sink = byName(pipeline, name);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = handler;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, user, nullptr);
    gst_object_unref(sink);
}

void watchErrors(GstElement* pipeline, Port& port, int error)
{
    GstBus* bus = gst_element_get_bus(pipeline);
    const std::uintptr_t value = (static_cast<std::uintptr_t>(port.uiId) << 16) | static_cast<std::uintptr_t>(error);
    gst_bus_set_sync_handler(bus, onPipelineMessage, reinterpret_cast<gpointer>(value), nullptr);
    gst_object_unref(bus);
}

void applyPayloads(Port& port)
{
    for (Track* track : {port.video.get(), port.audio.get()})
        if (track)
            buildTrack(port, *track);
}

void releaseTrack(Track& track)
{
    if (track.pParsedCaps)
        gst_caps_unref(track.pParsedCaps);
    track.pParsedCaps = nullptr;
    if (track.pFeed)
        gst_object_unref(track.pFeed);
    track.pFeed = nullptr;
}

void inputPacket(Port& port, const std::uint8_t* data, std::size_t length)
{
    trgst::side::Kind kind;
    std::string body;
    const bool side = trgst::side::parse(data, length, kind, body);
    if (side && kind != trgst::side::kPacket) {
        handleSide(port, kind, body);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        if (!port.bPayloadSet || !port.pending.empty()) {
            // Until the tracks are described (and while what waited is handed on), packets wait in order.
            if (port.pending.size() < port.packetLimit)
                port.pending.emplace_back(reinterpret_cast<const char*>(data), length);
            return;
        }
    }
    if (side)
        dispatchTrackPacket(port, body);
    else
        dispatchPacket(port, data, length);
}

void drainPending(Port& port)
{
    for (;;) {
        std::string packet;
        {
            std::lock_guard<std::mutex> lock(port.mutex);
            if (port.pending.empty())
                return;
            packet = std::move(port.pending.front());
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(packet.data());
        trgst::side::Kind kind;
        std::string body;
        if (!trgst::side::parse(data, packet.size(), kind, body))
            dispatchPacket(port, data, packet.size());
        else if (kind == trgst::side::kPacket)
            dispatchTrackPacket(port, body);
        else
            handleSide(port, kind, body);
        std::lock_guard<std::mutex> lock(port.mutex);
        port.pending.pop_front();
    }
}

void closeStream(Port& port, std::deque<GstElement*>& drop)
{
    for (std::unique_ptr<Track>* slot : {&port.video, &port.audio})
        if (*slot) {
            if ((*slot)->pPipeline)
                drop.push_back((*slot)->pPipeline);
            port.retired.push_back(std::move(*slot));
        }
    for (GstElement** pipeline : {&port.pDecoder, &port.pSound, &port.pRender, &port.pFlvPipeline, &port.pVoice})
        if (*pipeline) {
            drop.push_back(*pipeline);
            *pipeline = nullptr;
        }
    port.pDecoderSource = port.pSoundSource = port.pSoundVolume = port.pRenderSource = port.pFlvSource = nullptr;
    std::string().swap(port.flvHead);
    port.bFlvRawBegun = false;
    port.pVoiceSource = port.pVoiceVolume = nullptr;
    port.uiVoiceSession = 0;
    port.bFlv = false;
    dropFramesSinceKey(port);
    if (port.pLastPicture)
        gst_sample_unref(port.pLastPicture);
    port.pLastPicture = nullptr;
    port.pending.clear();
    port.frameStamps.clear();
    port.baseTime = GST_CLOCK_TIME_NONE;
    for (std::string& caps : port.capsByPayload)
        caps.clear();
    std::deque<std::string>().swap(port.rawHead);
    port.rawHeadBytes = 0;
    port.bRawBegun = port.bRawDraining = false;
    port.bPayloadSet = false;
    port.iWidth = port.iHeight = 0;
    port.source = Port::Source::None;
}

} // namespace trplayer
