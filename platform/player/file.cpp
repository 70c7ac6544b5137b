// Local files: a playbin that prerolls on open, renders into the window on start, and seeks for pause and speed.

#include "platform/player/port.h"

#include <gst/app/gstappsink.h>
#include <gst/video/videooverlay.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace trplayer {

namespace {

// A file that cannot be played fails at once with an error; a playable one prerolls once its decoders are loaded
// and have taken the first frames, which on a loaded machine takes many seconds. The limit only catches a hang.
constexpr GstClockTime kPrerollLimit = 60 * GST_SECOND;
// Indexed by the speed code of speed(), which checks 0 to 6 first: code 0 is a quarter, code 2
// normal speed, code 6 sixteen times.
const double kRates[] = {0.25, 0.5, 1, 2, 4, 8, 16};

// Blocks until the last state change or flushing seek has completed. The time limit running out
// counts as a failure too, since nothing but SUCCESS passes.
bool settle(GstElement* pipeline)
{
    return gst_element_get_state(pipeline, nullptr, nullptr, kPrerollLimit) == GST_STATE_CHANGE_SUCCESS;
}

} // namespace

// Builds and prerolls the pipeline on the calling thread, which can block up to kPrerollLimit. The
// callbacks keep a bare pointer to the port, so the port has to outlive the player. Each failure
// sets the error and returns null; once the pipeline exists, the player's destructor takes it down
// on that way out.
std::unique_ptr<FilePlayer> FilePlayer::open(Port& port, const std::string& path, unsigned int& error)
{
    // Tells a file that cannot be read (TRPLAYER_ERR_FILE) from one whose content cannot be
    // played, which comes out of the preroll as TRPLAYER_ERR_FORMAT.
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        error = TRPLAYER_ERR_FILE;
        return nullptr;
    }
    std::fclose(probe);
    GError* gerror = nullptr;
    // playbin takes a URI: this makes a relative path absolute and escapes it. The string is freed
    // by hand on each way out below.
    gchar* uri = gst_filename_to_uri(path.c_str(), &gerror);
    if (!uri) {
        if (gerror)
            g_error_free(gerror);
        error = TRPLAYER_ERR_FILE;
        return nullptr;
    }
    auto player = std::make_unique<FilePlayer>();
    // pictureSink() hands this pointer to its callbacks, so it has to be set before the sink is
    // made.
    player->m_pPort = &port;
    player->m_pPipeline = gst_element_factory_make("playbin", nullptr);
    if (!player->m_pPipeline) {
        g_free(uri);
        error = TRPLAYER_ERR_PIPELINE;
        return nullptr;
    }
    // The factory gives a floating reference; sinking it makes the player the owner.
    gst_object_ref_sink(player->m_pPipeline);
    // Until the start names a window the pictures go nowhere. The sound comes out paced by the file's clock,
    // as 16-bit mono, and goes on to the sound device only while the sound is open.
    GstElement* audio = gst_element_factory_make("appsink", nullptr);
    GstCaps* samples = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved,channels=1");
    g_object_set(audio, "caps", samples, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(samples);
    GstAppSinkCallbacks callbacks{};
    // Runs on a streaming thread of the pipeline. A null sample means that the sink is flushing or
    // at its end, and FLUSHING stops the flow without an error.
    callbacks.new_sample = [](GstAppSink* sink, gpointer user) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_FLUSHING;
        fileSamples(*static_cast<Port*>(user), sample);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(audio), &callbacks, &port, nullptr);
    g_object_set(player->m_pPipeline, "uri", uri, "video-sink", player->pictureSink(nullptr), "audio-sink", audio,
                 nullptr);
    g_free(uri);
    // The change to PAUSED is normally asynchronous, which is no failure yet; settle() waits for
    // its outcome. A bad file can show itself in either of the two.
    if (gst_element_set_state(player->m_pPipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        !settle(player->m_pPipeline)) {
        error = TRPLAYER_ERR_FORMAT;
        return nullptr;
    }
    // A file that fails while it plays is reported; one that fails to open is the open's failure.
    watchBus(player->m_pPipeline, port.uiId, TRPLAYER_ERR_FORMAT);
    gint64 duration = 0;
    // Rounded to the nearest second: 12.4 s gives 12, 12.5 s gives 13. With no duration known the
    // length stays as it was made.
    if (gst_element_query_duration(player->m_pPipeline, GST_FORMAT_TIME, &duration) && duration > 0)
        player->m_uiLength = static_cast<unsigned int>((duration + GST_SECOND / 2) / GST_SECOND);
    // Needs the finished preroll: before it the pads have no caps to read.
    player->describe(path, duration);
    return player;
}

namespace {

// The codec of a coded video format; -1 for one that the player has no code for.
int codecOf(const GstStructure* format)
{
    const char* name = gst_structure_get_name(format);
    if (g_str_equal(name, "video/x-h264"))
        return TRPLAYER_VIDEO_H264;
    if (g_str_equal(name, "video/x-h265"))
        return TRPLAYER_VIDEO_H265;
    if (g_str_equal(name, "image/jpeg"))
        return TRPLAYER_VIDEO_JPEG;
    return -1;
}

// The caps that the prerolled file's video (or picture) decoder takes: the coded track as the demuxer and parser tell
// it. Null when the file has no such decoder (no video, or raw video).
GstCaps* codedVideoCaps(GstElement* pipeline)
{
    GstCaps* found = nullptr;
    // playbin keeps its decoders in nested bins, so the walk has to go through all levels.
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done && !found) {
        switch (gst_iterator_next(elements, &item)) {
        case GST_ITERATOR_OK: {
            GstElement* element = GST_ELEMENT(g_value_get_object(&item));
            const gchar* klass = gst_element_get_metadata(element, GST_ELEMENT_METADATA_KLASS);
            // The class is a path such as Codec/Decoder/Video. Matching by parts also takes
            // Codec/Decoder/Video/Hardware and passes over Codec/Decoder/Audio.
            if (klass && std::strstr(klass, "Decoder") &&
                (std::strstr(klass, "Video") || std::strstr(klass, "Image"))) {
                if (GstPad* sink = gst_element_get_static_pad(element, "sink")) {
                    // Null when the pad has no caps yet, and the walk then goes on to the next
                    // decoder. Otherwise the reference passes to the caller.
                    found = gst_pad_get_current_caps(sink);
                    gst_object_unref(sink);
                }
            }
            // Releases the reference that the value holds on the element before the next one is
            // written into it.
            g_value_reset(&item);
            break;
        }
        // The bin's children changed during the walk, so it starts again. Nothing has to be
        // undone, because the loop ends with the first caps found.
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(elements);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return found;
}

} // namespace

// Fills m_video, from which the statistics calls answer while the file is open. A field whose
// source is missing keeps its initial value.
void FilePlayer::describe(const std::string& path, gint64 duration)
{
    GstCaps* caps = codedVideoCaps(m_pPipeline);
    if (!caps) {
        // Raw video has no decoder: the pictures that playbin hands on tell its size.
        GstPad* pad = nullptr;
        // The signal hands over a reference to the pad of stream 0, or leaves null when the file
        // has no video.
        g_signal_emit_by_name(m_pPipeline, "get-video-pad", 0, &pad);
        if (pad) {
            caps = gst_pad_get_current_caps(pad);
            gst_object_unref(pad);
        }
    }
    if (caps && gst_caps_get_size(caps) > 0) {
        const GstStructure* format = gst_caps_get_structure(caps, 0);
        // Raw video gets -1 here: TRPlayer_GetEncodeType then fails, while the size and the frame
        // rate are still known.
        m_video.iCodec = codecOf(format);
        gst_structure_get_int(format, "width", &m_video.iWidth);
        gst_structure_get_int(format, "height", &m_video.iHeight);
        gint numerator = 0, denominator = 0;
        // Rounded to the nearest whole rate: 30000/1001 gives 30500 / 1001 = 30. A variable rate,
        // told as 0/1, leaves the field alone.
        if (gst_structure_get_fraction(format, "framerate", &numerator, &denominator) && numerator > 0 &&
            denominator > 0)
            m_video.iFrameRate = static_cast<int>((numerator + denominator / 2) / denominator);
    }
    if (caps)
        gst_caps_unref(caps);
    struct stat file {};
    // The average over the whole file, sound and container included: 10,000,000 bytes in 40 s give
    // 2,000,000 bits per second. Worked out in double, because size times 8 times GST_SECOND
    // passes the 64-bit range at a little over 1 GB.
    if (duration > 0 && ::stat(path.c_str(), &file) == 0)
        m_video.iBitRate = static_cast<int>(static_cast<double>(file.st_size) * 8 * GST_SECOND / duration + 0.5);
}

// Runs on the thread that lets go of the last reference, which can be a call still inside onFile()
// after the file was closed.
FilePlayer::~FilePlayer()
{
    trgst::dropPipeline(m_pPipeline);
}

// The decoded pictures go to the port's picture handling (callback), and to the window when there is one.
GstElement* FilePlayer::pictureSink(void* window)
{
    const std::string pictures =
        "videoconvert ! video/x-raw,format=I420 ! appsink name=frames enable-last-sample=false";
    // With a window a tee feeds both sinks. Each branch needs its own queue, and so its own
    // thread: in a preroll the first sink would otherwise hold the only thread, and the second
    // would never get its picture. TRUE gives the bin a ghost pad, by which playbin links it as
    // one sink.
    GstElement* sink =
        gst_parse_bin_from_description((window ? "tee name=t ! queue ! " + pictures +
                                                     " t. ! queue ! videoconvert ! videoscale ! ximagesink name=window"
                                               : pictures)
                                           .c_str(),
                                       TRUE, nullptr);
    if (!sink)
        return nullptr;
    GstElement* frames = gst_bin_get_by_name(GST_BIN(sink), "frames");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onDecodedVideo;
    callbacks.new_preroll = [](GstAppSink* appsink, gpointer user) {
        // A paused or sought file shows this picture: it is what a snapshot takes.
        GstSample* sample = gst_app_sink_pull_preroll(appsink);
        if (!sample)
            return GST_FLOW_FLUSHING;
        Port& port = *static_cast<Port*>(user);
        // A streaming thread takes the port's lock here during the preroll. Whoever waits for the
        // preroll, as open() and seek() do through settle(), must therefore not hold that lock, or
        // both would wait for ever.
        std::lock_guard<std::mutex> lock(port.mutex);
        if (port.pLastPicture)
            gst_sample_unref(port.pLastPicture);
        // The port takes over the pulled reference; the next picture or the port's destructor
        // releases it.
        port.pLastPicture = sample;
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(frames), &callbacks, m_pPort, nullptr);
    gst_object_unref(frames);
    if (window) {
        GstElement* view = gst_bin_get_by_name(GST_BIN(sink), "window");
        // Set before the sink shows anything: without a handle ximagesink opens a window of its
        // own.
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(view), reinterpret_cast<guintptr>(window));
        gst_object_unref(view);
    }
    return sink;
}

bool FilePlayer::start(void* window, unsigned int& error)
{
    if (window) {
        GstElement* sink = pictureSink(window);
        if (!sink) {
            error = TRPLAYER_ERR_PIPELINE;
            return false;
        }
        // playbin takes up a new video sink on its way out of READY. This throws the first preroll
        // away, and the file prerolls again into the new sink.
        gst_element_set_state(m_pPipeline, GST_STATE_READY);
        g_object_set(m_pPipeline, "video-sink", sink, nullptr);
    }
    // Only an immediate failure is seen here. One that comes later goes through the bus to the
    // host's run message callback.
    if (gst_element_set_state(m_pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The file has already prerolled once in open(), so with a window named the failure is put
        // down to the window.
        error = window ? TRPLAYER_ERR_WINDOW : TRPLAYER_ERR_FORMAT;
        return false;
    }
    return true;
}

bool FilePlayer::pause(bool pause, unsigned int& error)
{
    if (gst_element_set_state(m_pPipeline, pause ? GST_STATE_PAUSED : GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = TRPLAYER_ERR_STATE;
        return false;
    }
    return true;
}

bool FilePlayer::speed(int speed, unsigned int& error)
{
    if (speed < 0 || speed > 6) {
        error = TRPLAYER_ERR_PARAM;
        return false;
    }
    gint64 position = 0;
    // A rate can be changed only by a seek, and a seek needs a position. The query can fail while
    // an earlier seek is still settling; the last known position then stands in.
    if (gst_element_query_position(m_pPipeline, GST_FORMAT_TIME, &position) && position >= 0)
        m_llLastPosition = position;
    else
        position = m_llLastPosition;
    if (!gst_element_seek(m_pPipeline, kRates[speed], GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), GST_SEEK_TYPE_SET,
                          position, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)) {
        error = TRPLAYER_ERR_STATE;
        return false;
    }
    // Kept for seek(), so that a jump goes on at the chosen speed; a refused seek leaves the old
    // rate.
    m_dRate = kRates[speed];
    return true;
}

bool FilePlayer::position(unsigned int& seconds, unsigned int&)
{
    gint64 position = 0;
    if (gst_element_query_position(m_pPipeline, GST_FORMAT_TIME, &position) && position >= 0)
        m_llLastPosition = position;
    // Cut, not rounded: 12.9 s gives 12. When the query fails this is the last known position, so
    // the call does not fail.
    seconds = static_cast<unsigned int>(m_llLastPosition / GST_SECOND);
    return true;
}

bool FilePlayer::seek(unsigned int seconds, unsigned int& error)
{
    // A length of 0 means that none is known, and the upper limit is then not checked.
    if (m_uiLength && seconds > m_uiLength) {
        error = TRPLAYER_ERR_PARAM;
        return false;
    }
    if (!gst_element_seek(m_pPipeline, m_dRate, GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), GST_SEEK_TYPE_SET,
                          static_cast<gint64>(seconds) * GST_SECOND, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)) {
        error = TRPLAYER_ERR_STATE;
        return false;
    }
    // The second asked for, although the seek lands on a key frame near it; the next query that
    // succeeds replaces it.
    m_llLastPosition = static_cast<gint64>(seconds) * GST_SECOND;
    // Waits for the picture at the new place, so that a position or a snapshot asked for next
    // belongs to it. The outcome does not change the result, as the seek was already accepted.
    settle(m_pPipeline);
    return true;
}

} // namespace trplayer

using namespace trplayer;

namespace {

// Runs `action` on the port's file; fails when the port has none.
template <typename F>
int onFile(unsigned int id, F action)
{
    // On null, findPort() has already set the last error, so a plain 0 is enough.
    std::shared_ptr<Port> port = findPort(id);
    if (!port)
        return 0;
    std::shared_ptr<FilePlayer> file;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        // The copy keeps the player alive if another thread closes the file, and lets the action
        // run without the lock, which a seek's preroll callback needs.
        file = port->file;
    }
    // Also the answer while TRPlayer_OpenMediaFile is still prerolling: the source is taken then,
    // but the file is not yet in place.
    if (!file)
        return fail(TRPLAYER_ERR_STATE);
    unsigned int error = TRPLAYER_OK;
    return action(*file, error) ? 1 : fail(error);
}

} // namespace

int TRPlayer_OpenMediaFile(unsigned int uiPort, const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (port->source != Port::Source::None)
            return fail(TRPLAYER_ERR_STATE);
        port->source = Port::Source::File; // taken while the file prerolls, which calls back into the port
    }
    unsigned int error = TRPLAYER_OK;
    std::shared_ptr<FilePlayer> file = FilePlayer::open(*port, pszPath, error);
    std::lock_guard<std::mutex> lock(port->mutex);
    if (!file) {
        // Gives the port back, so that another file or stream can be opened on it.
        port->source = Port::Source::None;
        return fail(error);
    }
    port->file = std::move(file);
    return 1;
}

int TRPlayer_GetFileTime(unsigned int uiPort, unsigned int* puiSeconds)
{
    if (!puiSeconds)
        return fail(TRPLAYER_ERR_PARAM);
    return onFile(uiPort, [puiSeconds](FilePlayer& file, unsigned int&) {
        *puiSeconds = file.length();
        return true;
    });
}

int TRPlayer_CloseMediaFile(unsigned int uiPort)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    // Declared outside the locked block, so that the pipeline goes down after the lock is
    // released; its streaming threads may be waiting for that lock in a callback.
    std::shared_ptr<FilePlayer> file;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (!port->file)
            return fail(TRPLAYER_ERR_STATE);
        file = std::move(port->file);
        port->source = Port::Source::None;
    }
    return 1;
}

int TRPlayer_PausePlay(unsigned int uiPort, int iPause)
{
    return onFile(uiPort, [iPause](FilePlayer& file, unsigned int& error) { return file.pause(iPause != 0, error); });
}

int TRPlayer_SpeedPlay(unsigned int uiPort, int iSpeed)
{
    return onFile(uiPort, [iSpeed](FilePlayer& file, unsigned int& error) { return file.speed(iSpeed, error); });
}

int TRPlayer_SetPlayedTime(unsigned int uiPort, unsigned int uiSeconds)
{
    return onFile(uiPort, [uiSeconds](FilePlayer& file, unsigned int& error) { return file.seek(uiSeconds, error); });
}

int TRPlayer_GetPlayTime(unsigned int uiPort, unsigned int* puiSeconds)
{
    if (!puiSeconds)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::shared_ptr<FilePlayer> file;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        file = port->file;
    }
    // A file is asked without the lock and comes before the stream's times.
    if (file) {
        unsigned int error = TRPLAYER_OK;
        return file->position(*puiSeconds, error) ? 1 : fail(error);
    }
    std::lock_guard<std::mutex> lock(port->mutex);
    // For a stream the port's clock goes first, when it has one. Otherwise the last time in
    // milliseconds is cut to seconds, 12900 giving 12; without a track there is no time to give.
    if (port->bClock) {
        *puiSeconds = port->uiClock;
        return 1;
    }
    if (!port->video && !port->audio)
        return fail(TRPLAYER_ERR_STATE);
    *puiSeconds = static_cast<unsigned int>(port->llLastTimeMs / 1000);
    return 1;
}
