// A port's stream: its tracks' parsers, and the RTP packets and side records that reach them.

#include "platform/player/stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace trplayer {

namespace {

// The stream's format parameters from its caps: every field, by its name in lower case.
FormatParams formatParams(const GstStructure* structure)
{
    FormatParams params;
    gst_structure_foreach(
        structure,
        [](GQuark field, const GValue* value, gpointer user) -> gboolean {
            std::string name = g_quark_to_string(field);
            for (char& c : name)
                c = static_cast<char>(g_ascii_tolower(c));
            if (G_VALUE_HOLDS_STRING(value)) {
                const char* text = g_value_get_string(value);
                (*static_cast<FormatParams*>(user))[name] = text ? text : "";
            } else if (gchar* text = gst_value_serialize(value)) {
                (*static_cast<FormatParams*>(user))[name] = text;
                g_free(text);
            }
            return TRUE;
        },
        &params);
    return params;
}

// Starts the times of a track's frames: every track of the port counts time from the same moment, so that their
// frames can be set side by side (recording); within a track the times follow the RTP time stamps.
void startTimes(Port& port, Track& track)
{
    if (!GST_CLOCK_TIME_IS_VALID(port.baseTime))
        port.baseTime = gst_util_get_timestamp();
    track.bTimed = false;
}

// Builds the track's parser once its codec and caps are known.
void buildTrack(Port& port, Track& track)
{
    if (track.built() || track.iCodec < 0)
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
    track.pDepay = row->pfnDepay(formatParams(structure));
    track.uiDepayFormat = track.pDepay->formatVersion() - 1; // caps to be made with the first unit
    gst_caps_unref(parsedCaps);
    startTimes(port, track);
}

// Times count from `stamp` at `at` from now on.
GstClockTime anchor(Track& track, std::uint32_t source, std::uint32_t stamp, GstClockTime at)
{
    track.bTimed = true;
    track.uiSource = source;
    track.uiLastStamp = stamp;
    track.ullStamp = track.ullFirstStamp = (std::uint64_t{1} << 32) + stamp;
    track.firstArrival = track.latest = at;
    return at;
}

// The presentation time of a frame of `track` from RTP source `source`: its time stamp's distance from the first
// packet's, counted from the first packet's arrival. A stamp that would come before the port's start begins the
// count anew. A new source's stamps start anywhere: its first frame follows the old source's latest one by a step.
GstClockTime stampOf(Port& port, Track& track, std::uint32_t source, std::uint32_t stamp)
{
    const GstClockTime now = gst_util_get_timestamp() - port.baseTime;
    if (!track.bTimed)
        return anchor(track, source, stamp, now);
    if (source != track.uiSource)
        return anchor(track, source, stamp,
                      track.latest +
                          gst_util_uint64_scale_int(static_cast<guint64>(track.llStep), GST_SECOND, track.iStampRate));
    const std::int32_t step = static_cast<std::int32_t>(stamp - track.uiLastStamp);
    if (step > 0)
        track.llStep = step;
    track.ullStamp += static_cast<std::int64_t>(step);
    track.uiLastStamp = stamp;
    const std::int64_t ticks = static_cast<std::int64_t>(track.ullStamp - track.ullFirstStamp);
    const auto span = static_cast<std::int64_t>(
        gst_util_uint64_scale_int(static_cast<guint64>(ticks < 0 ? -ticks : ticks), GST_SECOND, track.iStampRate));
    const std::int64_t at = static_cast<std::int64_t>(track.firstArrival) + (ticks < 0 ? -span : span);
    if (at < 0)
        return anchor(track, source, stamp, now);
    track.latest = std::max(track.latest, static_cast<GstClockTime>(at));
    return static_cast<GstClockTime>(at);
}

GstBusSyncReply onPipelineMessage(GstBus*, GstMessage* message, gpointer user)
{
    trgst::takeStreamThread(message);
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

// Counts a packet of the track as received, and those missing before it as lost. Packets put in by the media module
// came inside its RTSP connection, where nothing can be lost: a gap in their numbering is the server's own (a new
// range numbered anew), no loss. Under the mutex.
void countPacket(Port& port, Track& track, std::uint16_t seq)
{
    ++port.ullReceived;
    if (track.bHaveSeq && port.source != Port::Source::Input) {
        const std::uint16_t gap = static_cast<std::uint16_t>(seq - track.usLastSeq - 1);
        if (gap < 1000)
            port.ullLost += gap;
    }
    if (!track.bHaveSeq || static_cast<std::int16_t>(seq - track.usLastSeq) > 0)
        track.usLastSeq = seq;
    track.bHaveSeq = true;
}

// The units that the track's depayloader completed with the packet, as buffers stamped in the port's time, and the
// caps that describe them (a reference each). Under the mutex.
void takeUnits(Port& port, Track& track, const RtpPacket& rtp, std::vector<GstBuffer*>& units, GstCaps*& caps)
{
    track.pDepay->push(rtp, track.assembled);
    if (track.assembled.empty())
        return;
    if (track.uiDepayFormat != track.pDepay->formatVersion() || !track.pUnitCaps) {
        // Made anew only when the stream's description changes, so that each frame's caps compare as the same.
        track.uiDepayFormat = track.pDepay->formatVersion();
        GstCaps* made = unitCaps(track);
        if (!track.pUnitCaps || !gst_caps_is_equal(made, track.pUnitCaps))
            gst_caps_replace(&track.pUnitCaps, made);
        gst_caps_unref(made);
    }
    caps = gst_caps_ref(track.pUnitCaps);
    for (Frame& frame : track.assembled) {
        // The buffer owns the unit's bytes: nothing is copied on the way to the callbacks, decoder and recorder.
        auto* bytes = new std::vector<std::uint8_t>(std::move(frame.data));
        GstBuffer* buffer =
            gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, bytes->data(), bytes->size(), 0, bytes->size(), bytes,
                                        [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); });
        GST_BUFFER_PTS(buffer) = stampOf(port, track, rtp.uiSsrc, frame.uiStamp);
        if (track.bVideo && !frame.bKey)
            GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
        units.push_back(buffer);
    }
    track.assembled.clear();
}

// `kind` is the track that the media module named ('V' or 'A'), or 0: the payload type tells the track then.
void dispatchPacket(Port& port, const std::uint8_t* data, std::size_t length, char kind = 0)
{
    RtpPacket rtp;
    if (!readRtp(data, length, rtp))
        return;
    Track* parsed = nullptr;
    std::vector<GstBuffer*> units;
    GstCaps* caps = nullptr;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        Track* track = trackOf(port, rtp.iPayloadType, kind);
        if (!track)
            return;
        countPacket(port, *track, rtp.usSeq);
        takeRawPacket(port, *track, data, length, static_cast<std::size_t>(rtp.pPayload - data));
        if (track->pDepay) {
            takeUnits(port, *track, rtp, units, caps);
            parsed = track; // a track that goes is retired, not freed
        }
    }
    // Parsed here and now: the frames reach the recorder and the decoder, and their callbacks' queue, before the push
    // returns.
    for (GstBuffer* buffer : units) {
        if (parsed->bVideo)
            parsedVideo(*parsed, buffer, caps);
        else
            parsedAudio(*parsed, buffer, caps);
        gst_buffer_unref(buffer);
    }
    if (caps)
        gst_caps_unref(caps);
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
                if (track && track->bVideo == video && track->iPayloadType == payloadType && track->built() &&
                    (!same || std::exchange(track->bJumped, false))) {
                    // The description changed: parse anew from the next packet. A recording goes on after what
                    // it has, whatever times the new parser starts from.
                    if (port.recorder)
                        port.recorder->restart(track->bVideo);
                    track->pDepay.reset();
                    buildTrack(port, *track);
                }
        }
    } else if (kind == trgst::side::kClock) {
        port.uiClock = static_cast<std::uint32_t>(std::strtoul(body.c_str(), nullptr, 10));
        port.bClock = !body.empty();
    } else if (kind == trgst::side::kFlush || kind == trgst::side::kEnd) {
        // A recording goes on across the jump, from the new range's first key frame.
        if (port.recorder)
            port.recorder->jump();
        for (Track* track : {port.video.get(), port.audio.get()})
            if (track) {
                track->bHaveSeq = false;
                track->bJumped = true;
                // The new range's times follow its own stamps from its first packet's arrival: a range that the
                // server's answer does not say starts anew may begin its stamps anywhere.
                track->bTimed = false;
                // The packets after a jump follow on from none before: their first unit is whole.
                if (track->pDepay)
                    track->pDepay->reset();
            }
        dropFramesSinceKey(port);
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
    for (GstCaps** caps : {&track.pParsedCaps, &track.pUnitCaps})
        if (*caps) {
            gst_caps_unref(*caps);
            *caps = nullptr;
        }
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
    port.bRawBegun = false;
    port.bPayloadSet = false;
    port.iWidth = port.iHeight = 0;
    port.source = Port::Source::None;
}

} // namespace trplayer
