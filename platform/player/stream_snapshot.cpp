// Snapshots: the last decoded picture, or the frames since the last key frame decoded once, as JPEG or BMP.

#include "platform/player/stream.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <cerrno>
#include <cstdio>

namespace trplayer {

namespace {

// It bounds the wait for the decoder and, separately, the conversion, so one snapshot may spend 5
// s in each.
constexpr GstClockTime kSnapshotLimit = 5 * GST_SECOND;

} // namespace

// A picture that is already decoded costs only the conversion. Without one, the kept frames go
// through a short-lived pipeline on the calling thread. A pipeline that cannot be built or
// started, a decoding error and a time-out all end as TRPLAYER_ERR_NO_FRAME.
int snapshot(Port& port, const std::string& path, int mode)
{
    GstSample* picture = nullptr;
    std::deque<GstBuffer*> frames;
    GstCaps* caps = nullptr;
    std::string decoder;
    {
        // Only references are taken under the mutex. parsedVideo needs it for every frame, so
        // decoding or writing under it would hold up the stream.
        std::lock_guard<std::mutex> lock(port.mutex);
        if (port.pLastPicture) {
            picture = gst_sample_ref(port.pLastPicture);
        } else if (port.video && port.video->pParsedCaps && !port.gop.empty()) {
            // The next key frame makes dropFramesSinceKey release the port's references, so the
            // decoding needs its own.
            for (GstBuffer* buffer : port.gop)
                frames.push_back(gst_buffer_ref(buffer));
            caps = gst_caps_ref(port.video->pParsedCaps);
            decoder = decoderOf(*port.video);
        }
    }
    if (!picture && !frames.empty()) {
        // Nothing is being decoded: decode the frames since the last key frame, once, and keep the last.
        std::string error;
        // Nothing pulls from the sink until the end of the stream. Without drop=true the second
        // picture would block the pipeline, and with wait-on-eos the end would wait for a pull
        // that comes only after it.
        GstElement* pipeline = trgst::makePipeline("appsrc name=src format=time ! " + decoder +
                                                       " ! videoconvert ! video/x-raw,format=I420 ! appsink name=sink "
                                                       "sync=false max-buffers=1 drop=true wait-on-eos=false",
                                                   error);
        if (pipeline) {
            GstElement* source = byName(pipeline, "src");
            GstElement* sink = byName(pipeline, "sink");
            gst_app_src_set_caps(GST_APP_SRC(source), caps);
            if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
                // The push takes over a reference, hence one more for each frame. Those in
                // `frames` are released at the end on every path.
                for (GstBuffer* buffer : frames)
                    gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_ref(buffer));
                // The end of the stream makes the decoder give out the pictures it still holds
                // back, and posts the message awaited below.
                gst_app_src_end_of_stream(GST_APP_SRC(source));
                GstBus* bus = gst_element_get_bus(pipeline);
                GstMessage* end = gst_bus_timed_pop_filtered(
                    bus, kSnapshotLimit, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
                if (end) {
                    // By the time EOS is posted the last picture is in the sink, so a zero
                    // time-out is enough. It gives null if nothing was decoded.
                    if (GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS)
                        picture = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 0);
                    gst_message_unref(end);
                }
                gst_object_unref(bus);
            }
            gst_object_unref(source);
            gst_object_unref(sink);
            trgst::dropPipeline(pipeline);
        }
        // With max-buffers=1 and drop the sink keeps the last picture; if EOS came first the pull above has it.
    }
    for (GstBuffer* buffer : frames)
        gst_buffer_unref(buffer);
    if (caps)
        gst_caps_unref(caps);
    if (!picture)
        return TRPLAYER_ERR_NO_FRAME;
    const unsigned int result = writePicture(picture, path, mode);
    gst_sample_unref(picture);
    return static_cast<int>(result);
}

// The caller keeps its reference to `sample`. The conversion comes before the file is reserved, so
// a picture that cannot be converted leaves the disk alone.
unsigned int writePicture(GstSample* sample, const std::string& path, int mode)
{
    GstCaps* target = gst_caps_from_string(mode == 0 ? "image/jpeg" : "video/x-raw,format=BGR");
    GError* error = nullptr;
    GstSample* converted = gst_video_convert_sample(sample, target, kSnapshotLimit, &error);
    gst_caps_unref(target);
    if (error) {
        PLOG(4, "Cannot convert the picture: %s", error->message);
        g_error_free(error);
    }
    if (!converted)
        return TRPLAYER_ERR_PIPELINE;
    unsigned int result = TRPLAYER_OK;
    GstBuffer* buffer = gst_sample_get_buffer(converted);
    GstMapInfo map;
    // Written aside and renamed over the target only when whole: a failed write leaves the old picture, or none.
    const std::unique_ptr<ns_OstrelDEV::PendingFile> pending = ns_OstrelDEV::PendingFile::reserve(path);
    FILE* file = pending ? pending->stream() : nullptr;
    if (!file) {
        result = TRPLAYER_ERR_FILE;
    } else if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        bool ok = true;
        if (mode == 1) {
            // BMP: a 54-byte header, then the rows bottom up, each padded to 4 bytes as GStreamer's BGR rows are.
            GstVideoInfo info;
            gst_video_info_from_caps(&info, gst_sample_get_caps(converted));
            const std::uint32_t width = GST_VIDEO_INFO_WIDTH(&info);
            const std::uint32_t height = GST_VIDEO_INFO_HEIGHT(&info);
            const std::uint32_t stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
            // A row's length in the file: a width of 1366 gives 4098 bytes of pixels, rounded up
            // to 4100. `stride` is the step in the mapped buffer instead.
            const std::uint32_t row = (width * 3 + 3) & ~3u;
            std::uint8_t header[54] = {'B', 'M'};
            // BMP numbers are little-endian whatever the host: 54 is stored as 36 00 00 00 in
            // hexadecimal.
            auto put32 = [&header](int at, std::uint32_t value) {
                for (int i = 0; i < 4; ++i)
                    header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
            };
            // The whole file's size: 1366x768 gives 54 + 4100 * 768 = 3148854.
            put32(2, 54 + row * height);
            put32(10, 54);
            put32(14, 40);
            put32(18, width);
            // A positive height tells readers that the bottom row comes first, which the loop
            // below must match.
            put32(22, height);
            header[26] = 1;
            header[28] = 24;
            put32(34, row * height);
            ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
            const std::string padding(row, '\0');
            // The test comes before the decrement takes effect, so y runs from height - 1 down to
            // 0 although it is unsigned.
            for (std::uint32_t y = height; ok && y-- > 0;) {
                ok = std::fwrite(map.data + static_cast<std::size_t>(y) * stride, 1, width * 3, file) == width * 3 &&
                     std::fwrite(padding.data(), 1, row - width * 3, file) == row - width * 3;
            }
        } else {
            ok = std::fwrite(map.data, 1, map.size, file) == map.size;
        }
        // Kept before the unmap, which may change errno.
        const int error = errno;
        gst_buffer_unmap(buffer, &map);
        if (!ok) {
            pending->abandon(error);
            result = TRPLAYER_ERR_FILE;
        } else if (!pending->commit()) {
            result = TRPLAYER_ERR_FILE;
        }
    } else {
        result = TRPLAYER_ERR_PIPELINE;
    }
    gst_sample_unref(converted);
    return result;
}

} // namespace trplayer
