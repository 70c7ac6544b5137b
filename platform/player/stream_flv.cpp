// FLV input (the RTMP library's bytes): a demuxer whose tracks feed the same frame handling as RTP's.

#include "platform/player/stream.h"

#include <gst/app/gstappsrc.h>

namespace trplayer {

namespace {

// A track of the demuxer: its parser ends in an app sink that feeds the same handling as an RTP track.
void onFlvPad(GstElement*, GstPad* pad, gpointer user)
{
    Port& port = *static_cast<Port*>(user);
    // Null while the pad has no caps negotiated; it is then left unlinked and gets no track.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        return;
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    const std::string name = gst_structure_get_name(structure);
    // Stays 0 where the caps name no rate; decoderCaps then falls back to 8000 for sound that has
    // no parsed caps yet.
    int rate = 0;
    gst_structure_get_int(structure, "rate", &rate);
    gst_caps_unref(caps);
    struct Row {
        const char* caps;
        bool video;
        int codec;
        const char* parse;
    };
    // The H264 row asks for the form that the decoder's default caps name, with the parameter sets
    // sent again at each key frame, so a decoder can start at any of them. The mu-law and A-law
    // rows need no parsing, so identity passes them through.
    static const Row kRows[] = {
        {"video/x-h264", true, TRPLAYER_VIDEO_H264,
         "h264parse config-interval=-1 ! video/x-h264,stream-format=byte-stream,alignment=au"},
        {"audio/mpeg", false, TRPLAYER_AUDIO_AAC, "aacparse"},
        {"audio/x-mulaw", false, TRPLAYER_AUDIO_PCMU, "identity"},
        {"audio/x-alaw", false, TRPLAYER_AUDIO_PCMA, "identity"},
    };
    const Row* row = nullptr;
    for (const Row& candidate : kRows)
        if (name == candidate.caps)
            row = &candidate;
    // A type with no row ends in a fakesink, so its pad is still linked and its data is discarded.
    // TRUE makes the bin expose its open input as a ghost pad, the "sink" fetched below.
    GstElement* bin = gst_parse_bin_from_description(row ? (std::string(row->parse) + " ! appsink name=sink sync=false "
                                                                                      "enable-last-sample=false")
                                                               .c_str()
                                                         : "fakesink sync=false",
                                                     TRUE, nullptr);
    if (!bin)
        return;
    if (row) {
        std::lock_guard<std::mutex> lock(port.mutex);
        std::unique_ptr<Track>& slot = row->video ? port.video : port.audio;
        if (slot)
            port.retired.push_back(std::move(slot));
        slot = std::make_unique<Track>();
        slot->pPort = &port;
        slot->bVideo = row->video;
        slot->iCodec = row->codec;
        slot->iClockRate = rate;
        // The handler gets a bare pointer to the track, so the track must outlive the bin. It is
        // set before the pad is linked, so no frame can arrive without it.
        setSampleCallback(bin, "sink", row->video ? onParsedVideo : onParsedAudio, slot.get());
    }
    GstElement* demux = gst_pad_get_parent_element(pad);
    GstObject* pipeline = gst_object_get_parent(GST_OBJECT(demux));
    gst_object_unref(demux);
    gst_bin_add(GST_BIN(pipeline), bin);
    gst_object_unref(pipeline);
    // A bin added to a running pipeline doesn't follow its state by itself. Raised before the
    // link, it is ready for the first buffer.
    gst_element_sync_state_with_parent(bin);
    GstPad* sinkPad = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

// Enough for the FLV header, the metadata and the codec set-up of the first moments of a stream.
constexpr std::size_t kFlvHeadLimit = 512 * 1024;

} // namespace

void inputFlv(Port& port, const std::uint8_t* data, std::size_t length)
{
    GstElement* source = nullptr;
    Callback<PLAYER_SOURCE_DATA_CALLBACK> raw;
    std::string head;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        if (!port.pFlvPipeline) {
            std::string error;
            GstElement* pipeline =
                trgst::makePipeline("appsrc name=src is-live=true format=bytes ! flvdemux name=demux", error);
            if (!pipeline) {
                PLOG(4, "Port %u: cannot build the FLV demuxer: %s", port.uiId, error.c_str());
                return;
            }
            GstElement* demux = byName(pipeline, "demux");
            g_signal_connect(demux, "pad-added", G_CALLBACK(onFlvPad), &port);
            gst_object_unref(demux);
            watchErrors(pipeline, port, TRPLAYER_ERR_FORMAT);
            port.pFlvSource = byName(pipeline, "src");
            // The port keeps a borrowed pointer that only the pipeline holds alive, so the two
            // must be cleared together.
            gst_object_unref(port.pFlvSource);
            // Starting under the mutex can't deadlock with onFlvPad, which takes it too: the
            // demuxer adds pads only once bytes are pushed. After a failure the next call builds
            // the pipeline anew.
            if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
                trgst::dropPipeline(pipeline);
                port.pFlvSource = nullptr;
                return;
            }
            port.pFlvPipeline = pipeline;
        }
        // A reference of its own keeps the source valid after the mutex is released, even if the
        // pipeline is dropped meanwhile.
        source = GST_ELEMENT(gst_object_ref(port.pFlvSource));
        raw = port.sourceCb;
        // Until a raw callback exists, the stream's first bytes are kept for it. The limit is
        // 524288 bytes: with 524000 kept, 288 more still fit, but 300 more discard the whole head.
        if (!port.bFlvRawBegun) {
            if (raw.pfn) {
                head.swap(port.flvHead);
                port.bFlvRawBegun = true;
            } else if (port.flvHead.size() + length <= kFlvHeadLimit) {
                port.flvHead.append(reinterpret_cast<const char*>(data), length);
            } else { // too late for a clean start: a callback installed now starts where the bytes are
                std::string().swap(port.flvHead);
                port.bFlvRawBegun = true;
            }
        }
    }
    if (raw.pfn && enter(port)) {
        if (!head.empty())
            raw.pfn(port.uiId, reinterpret_cast<const std::uint8_t*>(head.data()),
                    static_cast<unsigned int>(head.size()), TRPLAYER_DATA_FLV, raw.pUser, 0);
        raw.pfn(port.uiId, data, static_cast<unsigned int>(length), TRPLAYER_DATA_FLV, raw.pUser, 0);
        leave(port);
    }
    // The bytes are copied, so the caller's buffer need only last for this call; the push takes
    // over the new buffer.
    gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_new_memdup(data, length));
    gst_object_unref(source);
}

} // namespace trplayer
