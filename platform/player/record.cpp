// Recording a port's stream into a file without decoding it, from the next key frame on.

#include "platform/player/port.h"

#include <gst/app/gstappsrc.h>

#include <cstdio>

namespace trplayer {

namespace {

// The muxer finishes once it has taken every frame queued before the end of stream; on a loaded machine that lags
// by seconds. The limit only stops a muxer that hangs from holding the caller for ever.
constexpr GstClockTime kFinishLimit = 120 * GST_SECOND;
// How long a recording started before the stream's first frames waits for the sound's format.
constexpr GstClockTime kAudioWait = GST_SECOND;
constexpr std::size_t kWaitBytes = 8 << 20;

const char* videoParserOf(int codec)
{
    switch (codec) {
    case TRPLAYER_VIDEO_H264:
        return "h264parse";
    case TRPLAYER_VIDEO_H265:
        return "h265parse";
    default:
        return "identity";
    }
}

// Moves the time stamps so that the file starts at 0 with the first key frame.
GstBuffer* rebased(GstBuffer* buffer, GstClockTime base)
{
    GstBuffer* copy = gst_buffer_copy(buffer);
    for (GstClockTime* stamp : {&GST_BUFFER_PTS(copy), &GST_BUFFER_DTS(copy)})
        if (GST_CLOCK_TIME_IS_VALID(*stamp))
            *stamp = *stamp >= base ? *stamp - base : 0;
    return copy;
}

} // namespace

std::shared_ptr<Recorder> Recorder::start(const std::string& path, int format, const RecordTracks& tracks,
                                          unsigned int& error)
{
    if (format != 0 && format != 1) {
        error = TRPLAYER_ERR_PARAM;
        return nullptr;
    }
    FILE* probe = std::fopen(path.c_str(), "wb");
    if (!probe) {
        error = TRPLAYER_ERR_FILE;
        return nullptr;
    }
    std::fclose(probe);
    auto recorder = std::make_shared<Recorder>();
    recorder->m_strPath = path;
    recorder->m_iFormat = format;
    std::lock_guard<std::mutex> lock(recorder->m_mutex);
    recorder->learn(tracks);
    // With the stream's formats known the muxer is built at once, so that a pipeline that cannot be made fails here.
    if (recorder->m_pVideoCaps && (!recorder->m_bAudioTrack || recorder->m_pAudioCaps) && !recorder->build(true)) {
        error = recorder->m_uiError;
        return nullptr;
    }
    return recorder;
}

void Recorder::learn(const RecordTracks& tracks)
{
    if (tracks.videoCaps && !m_pVideoCaps) {
        m_pVideoCaps = gst_caps_ref(tracks.videoCaps);
        m_iVideoCodec = tracks.videoCodec;
    }
    if (tracks.audioCaps && !m_pAudioCaps)
        m_pAudioCaps = gst_caps_ref(tracks.audioCaps);
    m_bAudioTrack = m_bAudioTrack || tracks.audioTrack || tracks.audioCaps;
}

bool Recorder::build(bool withAudio)
{
    withAudio = withAudio && m_pAudioCaps;
    // The muxer's pads are named: its caps are not known when the description is linked.
    std::string description = "appsrc name=video format=time ! " + std::string(videoParserOf(m_iVideoCodec)) +
                              " ! mux.video_%u " + (m_iFormat == 0 ? "qtmux" : "matroskamux") +
                              " name=mux ! filesink name=file";
    if (withAudio)
        description += " appsrc name=audio format=time ! mux.audio_%u";
    std::string text;
    GstElement* pipeline = trgst::makePipeline(description, text);
    if (!pipeline) {
        PLOG(4, "Cannot build the recorder: %s", text.c_str());
        m_uiError = TRPLAYER_ERR_PIPELINE;
        return false;
    }
    GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(file, "location", m_strPath.c_str(), nullptr);
    gst_object_unref(file);
    m_pVideo = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_app_src_set_caps(GST_APP_SRC(m_pVideo), m_pVideoCaps);
    if (withAudio) {
        m_pAudio = gst_bin_get_by_name(GST_BIN(pipeline), "audio");
        gst_app_src_set_caps(GST_APP_SRC(m_pAudio), m_pAudioCaps);
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        for (GstElement** source : {&m_pVideo, &m_pAudio})
            if (*source) {
                gst_object_unref(*source);
                *source = nullptr;
            }
        m_uiError = TRPLAYER_ERR_FILE;
        return false;
    }
    m_pPipeline = pipeline;
    // The frames that came while the muxer waited for the sound's format.
    for (GstBuffer* buffer : m_waiting) {
        pushBuilt(buffer, true); // the first is a key frame
        gst_buffer_unref(buffer);
    }
    m_waiting.clear();
    return true;
}

void Recorder::pushBuilt(GstBuffer* buffer, bool key)
{
    if (!m_bStarted && !key)
        return;
    if (!m_bStarted) {
        m_bStarted = true;
        m_base = GST_BUFFER_PTS(buffer);
        if (!GST_CLOCK_TIME_IS_VALID(m_base))
            m_base = 0;
    }
    gst_app_src_push_buffer(GST_APP_SRC(m_pVideo), rebased(buffer, m_base));
}

void Recorder::pushVideo(GstBuffer* buffer, bool key, const RecordTracks& tracks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopped || m_uiError != TRPLAYER_OK)
        return;
    if (m_pPipeline) {
        pushBuilt(buffer, key);
        return;
    }
    // Not built yet: the recording was started before the stream's formats were known.
    learn(tracks);
    if (!m_pVideoCaps || (m_waiting.empty() && !key))
        return;
    m_waiting.push_back(gst_buffer_ref(buffer));
    m_waitingBytes += gst_buffer_get_size(buffer);
    const GstClockTime first = GST_BUFFER_PTS(m_waiting.front());
    const GstClockTime last = GST_BUFFER_PTS(buffer);
    const bool waitedLong = m_waitingBytes > kWaitBytes || (GST_CLOCK_TIME_IS_VALID(first) &&
                                                            GST_CLOCK_TIME_IS_VALID(last) && last - first > kAudioWait);
    // A sound track that gives nothing for a while is left out rather than holding the picture back.
    if (!m_bAudioTrack || m_pAudioCaps || waitedLong)
        build(true);
}

void Recorder::pushAudio(GstBuffer* buffer, GstCaps* caps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopped || m_uiError != TRPLAYER_OK)
        return;
    if (!m_pPipeline) {
        learn(RecordTracks{nullptr, -1, true, caps});
        // The picture waits only for this format.
        if (m_waiting.empty() || !build(true))
            return;
    }
    if (!m_bStarted || !m_pAudio || GST_BUFFER_PTS(buffer) < m_base)
        return;
    gst_app_src_push_buffer(GST_APP_SRC(m_pAudio), rebased(buffer, m_base));
}

unsigned int Recorder::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStopped)
            return TRPLAYER_ERR_STATE;
        m_bStopped = true;
        if (!m_pPipeline && !m_waiting.empty())
            build(false); // the picture that waited for a sound format that never came
        if (!m_pPipeline) {
            // Nothing came to record: the file made by the start would be no recording at all.
            std::remove(m_strPath.c_str());
            return m_uiError != TRPLAYER_OK ? m_uiError : static_cast<unsigned int>(TRPLAYER_ERR_STATE);
        }
    }
    for (GstElement* source : {m_pVideo, m_pAudio})
        if (source)
            gst_app_src_end_of_stream(GST_APP_SRC(source));
    // The muxer writes its index when the end of stream reaches it; only then is the file complete.
    GstBus* bus = gst_element_get_bus(m_pPipeline);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, kFinishLimit, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    unsigned int result = TRPLAYER_OK;
    if (!message || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        PLOG(4, "The recording did not finish cleanly");
        result = message ? TRPLAYER_ERR_FILE : TRPLAYER_ERR_TIMEOUT;
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(m_pPipeline, GST_STATE_NULL);
    return result;
}

Recorder::~Recorder()
{
    stop();
    for (GstElement* element : {m_pVideo, m_pAudio, m_pPipeline})
        if (element)
            gst_object_unref(element);
    for (GstBuffer* buffer : m_waiting)
        gst_buffer_unref(buffer);
    for (GstCaps* caps : {m_pVideoCaps, m_pAudioCaps})
        if (caps)
            gst_caps_unref(caps);
}

} // namespace trplayer

using namespace trplayer;

int TRPlayer_StartRecord(unsigned int uiPort, const char* pszPath, int iFormat, void*)
{
    if (!pszPath || !*pszPath)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::lock_guard<std::mutex> lock(port->mutex);
    // Only a stream is recorded; one that has not given a frame yet is recorded from its first key frame.
    if (port->recorder || (port->source != Port::Source::Net && port->source != Port::Source::Input))
        return fail(TRPLAYER_ERR_STATE);
    const RecordTracks tracks{port->video ? port->video->pParsedCaps : nullptr, port->video ? port->video->iCodec : -1,
                              port->audio != nullptr, port->audio ? port->audio->pParsedCaps : nullptr};
    unsigned int error = TRPLAYER_OK;
    port->recorder = Recorder::start(pszPath, iFormat, tracks, error);
    return port->recorder ? 1 : fail(error);
}

int TRPlayer_StopRecord(unsigned int uiPort)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::shared_ptr<Recorder> recorder;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        recorder = std::move(port->recorder);
    }
    if (!recorder)
        return fail(TRPLAYER_ERR_STATE);
    const unsigned int error = recorder->stop();
    return error == TRPLAYER_OK ? 1 : fail(error);
}
