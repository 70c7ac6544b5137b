// A stream's decoding: the decoder that the codec names, its caps, and starting and stopping it as pictures are wanted.

#include "platform/player/stream.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

namespace trplayer {

namespace {

// Frames waiting for a decoder that has fallen this far behind are no longer live: it skips to the next key frame.
constexpr guint64 kDecodeBacklog = 25;
// A decoder's first picture costs it its allocations, page faults and cold code; a few frames decoded before the
// first key frame (their pictures, which lack their references, are never shown) take that cost off the picture.
constexpr int kWarmFrames = 2;

const CodecRow kCodecs[] = {
    {true, TRPLAYER_VIDEO_H264, "H264", makeH264Depayloader, "avdec_h264",
     "application/x-rtp,media=video,encoding-name=H264", "video/x-h264,stream-format=byte-stream,alignment=au"},
    {true, TRPLAYER_VIDEO_H265, "H265", makeH265Depayloader, "avdec_h265",
     "application/x-rtp,media=video,encoding-name=H265", "video/x-h265,stream-format=byte-stream,alignment=au"},
    {true, TRPLAYER_VIDEO_JPEG, "JPEG", makeJpegDepayloader, "jpegdec",
     "application/x-rtp,media=video,encoding-name=JPEG", "image/jpeg,parsed=true"},
    {false, TRPLAYER_AUDIO_PCMU, "PCMU", makeSampleDepayloader, "mulawdec",
     "application/x-rtp,media=audio,encoding-name=PCMU", "audio/x-mulaw,channels=1"},
    {false, TRPLAYER_AUDIO_PCMA, "PCMA", makeSampleDepayloader, "alawdec",
     "application/x-rtp,media=audio,encoding-name=PCMA", "audio/x-alaw,channels=1"},
    {false, TRPLAYER_AUDIO_AAC, "MPEG4-GENERIC", makeAacDepayloader, "avdec_aac",
     "application/x-rtp,media=audio,encoding-name=MPEG4-GENERIC,mode=AAC-hbr,sizelength=13,indexlength=3,"
     "indexdeltalength=3",
     nullptr},
    {false, TRPLAYER_AUDIO_AAC, "MP4A-LATM", makeLatmDepayloader, "avdec_aac", nullptr, nullptr},
};

// Decoded pictures leave through a short leaky queue: a slow application loses pictures, the stream goes on.
// The decoder hands on each picture as a copy of the one it decodes into (3 MB at 1080p): that copy is the decoder
// element's own. Offered a pool downstream it decodes into that pool's buffers, but then copies each picture that
// it keeps as a reference (all of a camera's) when it hands it on, as the buffer is still mapped for writing; so
// the copy only moves, and nothing here asks for it. Its caps are set as it is installed, when they are the stream's.
GstElement* makeVideoDecoder(Port& port, const Build& build, GstElement*& source)
{
    const std::string description = "appsrc name=src format=time ! " + build.decode +
                                    " ! videoconvert ! video/x-raw,format=I420 ! queue max-size-buffers=3 "
                                    "max-size-bytes=0 max-size-time=0 leaky=downstream ! appsink name=sink "
                                    "sync=false enable-last-sample=false";
    std::string error;
    GstElement* pipeline = trgst::makePipeline(description, error);
    if (!pipeline) {
        PLOG(4, "Port %u: cannot build the video decoder: %s", port.uiId, error.c_str());
        return nullptr;
    }
    source = byName(pipeline, "src");
    gst_object_unref(source);
    setSampleCallback(pipeline, "sink", onDecodedVideo, &port);
    watchErrors(pipeline, port, TRPLAYER_ERR_DECODE);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        trgst::dropPipeline(pipeline);
        return nullptr;
    }
    return pipeline;
}

// Whether the port still wants the decoder of `build`, and has none; under the mutex.
bool decoderWanted(const Port& port, const Build& build)
{
    return !port.bClosing && (port.pWindow || port.decodeVideoCb.pfn) && !port.pDecoder && port.video &&
           port.video->iCodec == build.iCodec;
}

// Installs a decoder that is still wanted, under the mutex; false leaves it to the caller to drop. It starts at a key
// frame: the frames since the last one, or else the next, warmed by a few before it. The frames that come after
// these are handed on by their own delivery, which finds the decoder here.
bool installDecoder(Port& port, const Build& build, GstElement* pipeline, GstElement* source)
{
    GstCaps* caps = decoderWanted(port, build) ? decoderCaps(*port.video) : nullptr;
    if (!caps)
        return false;
    gst_app_src_set_caps(GST_APP_SRC(source), caps);
    gst_caps_unref(caps);
    port.pDecoder = pipeline;
    port.pDecoderSource = source;
    port.iDecoderCodec = build.iCodec;
    port.bDecodeSkip = port.gop.empty();
    port.iWarmFrames = port.bDecodeSkip ? kWarmFrames : 0;
    port.warmStamps.clear();
    for (GstBuffer* buffer : port.gop)
        gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_ref(buffer));
    return true;
}

bool installSound(Port& port, const Build& build, GstElement* pipeline, GstElement* source, GstElement* volume)
{
    GstCaps* caps = soundWanted(port, build) ? decoderCaps(*port.audio) : nullptr;
    if (!caps)
        return false;
    gst_app_src_set_caps(GST_APP_SRC(source), caps);
    gst_caps_unref(caps);
    // What the port says now, which a call may have changed while it was built.
    g_object_set(volume, "volume", port.bSoundOpen ? port.iVolume / 255.0 : 0.0, "mute", port.bMuted, nullptr);
    port.pSound = pipeline;
    port.pSoundSource = source;
    port.pSoundVolume = volume;
    return true;
}

} // namespace

// Each element is made once and dropped: its plugin, the codec libraries that the plugin links and their start-up
// are then behind us, and the first decoder of a stream is built in the time that its pipeline takes. Made on the
// thread that first wants pictures, they would fall between the key frame's arrival and its picture.
void loadDecodersLater()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        trgst::post([] {
            std::set<std::string> names{"videoconvert"};
            for (const CodecRow& row : kCodecs) {
                const std::string decode = row.pszDecode;
                names.insert(decode.substr(0, decode.find(' ')));
            }
            for (const std::string& name : names)
                if (GstElement* element = gst_element_factory_make(name.c_str(), nullptr))
                    gst_object_unref(gst_object_ref_sink(element));
        });
    });
}

const CodecRow* codecRow(bool video, int codec, const std::string& caps)
{
    const CodecRow* found = nullptr;
    for (const CodecRow& row : kCodecs)
        if (row.bVideo == video && row.iCodec == codec) {
            const std::string name = std::string("encoding-name=(string)") + row.pszEncoding;
            if (caps.find(name) != std::string::npos)
                return &row;
            if (!found)
                found = &row;
        }
    return found;
}

// Live pictures are decoded on one thread: each frame thread holds a picture back (with one per core the first
// picture comes most of a second late), and their hand-overs cost more time than they save. Slice threads hold none
// back, but cost some 15% more CPU: only at the least latency are the slices of a frame (a camera's encoder often
// cuts each frame into several) decoded side by side, a thread for each processor that the process may use, so that
// its picture comes as soon as its slowest slice is done.
std::string decoderOf(const Track& track, bool slices)
{
    for (const CodecRow& row : kCodecs)
        if (row.bVideo == track.bVideo && row.iCodec == track.iCodec) {
            std::string decoder = row.pszDecode;
            if (row.bVideo && decoder.rfind("avdec_", 0) == 0)
                decoder += slices ? " thread-type=slice max-threads=" + std::to_string(g_get_num_processors())
                                  : " max-threads=1";
            return decoder;
        }
    return std::string();
}

// The caps that a decoder of the track starts with (a new reference), or null while it cannot start: the parser's,
// or before its first frame those that the codec alone gives, so that the decoder is ready when that frame comes.
GstCaps* decoderCaps(const Track& track)
{
    if (track.pParsedCaps)
        return gst_caps_ref(track.pParsedCaps);
    for (const CodecRow& row : kCodecs)
        if (row.bVideo == track.bVideo && row.iCodec == track.iCodec) {
            if (!row.pszParsed)
                return nullptr;
            GstCaps* caps = gst_caps_from_string(row.pszParsed);
            if (caps && !track.bVideo)
                gst_caps_set_simple(caps, "rate", G_TYPE_INT, track.iClockRate > 0 ? track.iClockRate : 8000, nullptr);
            return caps;
        }
    return nullptr;
}

GstCaps* unitCaps(const Track& track)
{
    const CodecRow* row = codecRow(track.bVideo, track.iCodec, std::string());
    GstCaps* caps = gst_caps_from_string(
        row && row->pszParsed ? row->pszParsed : "audio/mpeg,mpegversion=4,stream-format=raw,framed=true");
    GstStructure* structure = gst_caps_get_structure(caps, 0);
    if (track.bVideo) {
        if (track.pDepay && track.pDepay->width() > 0)
            gst_structure_set(structure, "width", G_TYPE_INT, track.pDepay->width(), "height", G_TYPE_INT,
                              track.pDepay->height(), nullptr);
        return caps;
    }
    int rate = track.iStampRate, channels = 1;
    if (track.iCodec == TRPLAYER_AUDIO_AAC) {
        // The decoder and the muxer take the configuration as the codec data.
        const std::vector<std::uint8_t>& audioConfig = track.pDepay->audioConfig();
        readAudioConfig(audioConfig, rate, channels);
        GstBuffer* config = gst_buffer_new_memdup(audioConfig.data(), audioConfig.size());
        gst_structure_set(structure, "codec_data", GST_TYPE_BUFFER, config, "channels", G_TYPE_INT, channels, nullptr);
        gst_buffer_unref(config);
    }
    gst_structure_set(structure, "rate", G_TYPE_INT, rate, nullptr);
    return caps;
}

GstFlowReturn onDecodedVideo(GstAppSink* sink, gpointer user)
{
    Port& port = *static_cast<Port*>(user);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_FLUSHING;
    Callback<PLAYER_DECODE_VIDEO_CALLBACK> decoded;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        // The pictures of the frames that warmed the decoder lack their references: the first shown is a key frame's.
        const auto warm =
            std::find(port.warmStamps.begin(), port.warmStamps.end(), GST_BUFFER_PTS(gst_sample_get_buffer(sample)));
        if (warm != port.warmStamps.end()) {
            port.warmStamps.erase(warm);
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        port.warmStamps.clear();
        if (port.pLastPicture)
            gst_sample_unref(port.pLastPicture);
        port.pLastPicture = gst_sample_ref(sample);
        decoded = port.decodeVideoCb;
    }
    pushPicture(port, sample);
    GstVideoInfo info;
    GstVideoFrame frame;
    if (decoded.pfn && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        if (enter(port)) {
            tagPlayerPictureData data{};
            for (guint i = 0; i < 3; ++i) {
                data.apPlane[i] = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, i));
                data.auiStride[i] = static_cast<std::uint32_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, i));
            }
            data.uiWidth = static_cast<std::uint32_t>(GST_VIDEO_INFO_WIDTH(&info));
            data.uiHeight = static_cast<std::uint32_t>(GST_VIDEO_INFO_HEIGHT(&info));
            data.llTimeMs = millisOf(gst_sample_get_buffer(sample));
            decoded.pfn(port.uiId, &data, decoded.pUser, 0);
            leave(port);
        }
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// A frame before the decoder's first key frame, for it to decode and not show: the parameter sets in front, which
// only the key frames carry. Null when the stream has none to give, or the frame no time to tell its picture by.
GstBuffer* warmingFrame(const Track& track, GstBuffer* frame)
{
    std::vector<std::uint8_t> bytes = track.pDepay ? track.pDepay->parameterSets() : std::vector<std::uint8_t>();
    GstMapInfo map;
    if (bytes.empty() || !GST_CLOCK_TIME_IS_VALID(GST_BUFFER_PTS(frame)) || !gst_buffer_map(frame, &map, GST_MAP_READ))
        return nullptr;
    bytes.insert(bytes.end(), map.data, map.data + map.size);
    gst_buffer_unmap(frame, &map);
    GstBuffer* buffer = gst_buffer_new_memdup(bytes.data(), bytes.size());
    GST_BUFFER_PTS(buffer) = GST_BUFFER_PTS(frame);
    GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    return buffer;
}

GstElement* decoderInput(Port& port, GstBuffer* frame, bool key, GstBuffer*& input, std::deque<GstElement*>& drop,
                         std::vector<Build>& builds)
{
    input = nullptr;
    if (!port.pDecoder) {
        updateDecoding(port, drop, builds); // the decoder to come is fed the stored frames, this one among them
        return nullptr;
    }
    // A decoder slower than the stream would queue frames without end and show an ever older picture.
    const guint64 waiting = gst_app_src_get_current_level_buffers(GST_APP_SRC(port.pDecoderSource));
    if (key || waiting > kDecodeBacklog) {
        port.bDecodeSkip = waiting > kDecodeBacklog;
        port.iWarmFrames = 0;
    }
    if (port.bDecodeSkip && port.iWarmFrames > 0 && port.video) {
        --port.iWarmFrames;
        input = warmingFrame(*port.video, frame);
        if (input)
            port.warmStamps.push_back(GST_BUFFER_PTS(input));
    } else if (!port.bDecodeSkip) {
        input = gst_buffer_ref(frame);
    }
    return input ? GST_ELEMENT(gst_object_ref(port.pDecoderSource)) : nullptr;
}

void updateDecoding(Port& port, std::deque<GstElement*>& drop, std::vector<Build>& builds)
{
    const bool wantVideo = port.pWindow || port.decodeVideoCb.pfn;
    if (wantVideo)
        loadDecodersLater();
    if (port.pDecoder && (!wantVideo || !port.video || port.video->iCodec != port.iDecoderCodec)) {
        // Nothing needs pictures, or the stream changed its codec.
        drop.push_back(port.pDecoder);
        port.pDecoder = nullptr;
        port.pDecoderSource = nullptr;
        if (port.pLastPicture)
            gst_sample_unref(port.pLastPicture);
        port.pLastPicture = nullptr;
    }
    // Chosen as soon as the codec is known, so that its plugin is loaded and it plays when the first key frame comes.
    GstCaps* caps = wantVideo && !port.pDecoder && !port.bDecoderBuilding && !port.bClosing && port.video
                        ? decoderCaps(*port.video)
                        : nullptr;
    if (caps) {
        gst_caps_unref(caps);
        port.bDecoderBuilding = true;
        builds.push_back({true, port.video->iCodec, decoderOf(*port.video, port.iFluency == 1), false});
    }
    updateSound(port, drop, builds);
}

void buildDecoding(Port& port, std::vector<Build> builds)
{
    if (inCallback()) {
        buildDecodingLater(port, std::move(builds));
        return;
    }
    while (!builds.empty()) {
        {
            std::lock_guard<std::mutex> lock(port.mutex);
            if (port.bClosing) {
                port.bDecoderBuilding = port.bSoundBuilding = false;
                return;
            }
            ++port.iBuilding;
        }
        struct Made {
            GstElement* pipeline = nullptr;
            GstElement* source = nullptr;
            GstElement* volume = nullptr;
        };
        std::vector<Made> made(builds.size());
        for (std::size_t i = 0; i < builds.size(); ++i)
            made[i].pipeline = builds[i].bVideo ? makeVideoDecoder(port, builds[i], made[i].source)
                                                : makeSound(port, builds[i], made[i].source, made[i].volume);
        std::deque<GstElement*> drop;
        {
            std::lock_guard<std::mutex> lock(port.mutex);
            if (--port.iBuilding == 0)
                port.cvIdle.notify_all();
            bool changed = false; // the port came to want something else while these were built
            for (std::size_t i = 0; i < builds.size(); ++i) {
                const Build& build = builds[i];
                (build.bVideo ? port.bDecoderBuilding : port.bSoundBuilding) = false;
                if (made[i].pipeline &&
                    !(build.bVideo ? installDecoder(port, build, made[i].pipeline, made[i].source)
                                   : installSound(port, build, made[i].pipeline, made[i].source, made[i].volume))) {
                    drop.push_back(made[i].pipeline);
                    changed = true;
                }
            }
            builds.clear();
            // A build that failed is tried again by the next frame's delivery, not here over and over.
            if (changed)
                updateDecoding(port, drop, builds);
        }
        dropAll(drop);
    }
}

void buildDecodingLater(Port& port, std::vector<Build> builds)
{
    trgst::post([portAlive = port.shared_from_this(), builds = std::move(builds)]() mutable {
        buildDecoding(*portAlive, std::move(builds));
    });
}

} // namespace trplayer
