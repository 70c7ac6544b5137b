// Recording a port's stream into a file without decoding it, from the next key frame on.

#include "platform/player/port.h"

#include <gst/app/gstappsrc.h>

#include <cstdio>

namespace trplayer {

namespace {

// The muxer finishes once it has taken every frame queued before the end of stream; on a loaded machine that lags
// by seconds. The limit only stops a muxer that hangs from holding the caller for ever.
constexpr GstClockTime kFinishLimit = 120 * GST_SECOND;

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

std::shared_ptr<Recorder> Recorder::start(const std::string& path, int format, GstCaps* videoCaps, int videoCodec,
                                          GstCaps* audioCaps, int, unsigned int& error)
{
    if (format != 0 && format != 1) {
        error = TRPLAYER_ERR_PARAM;
        return nullptr;
    }
    if (!videoCaps) {
        error = TRPLAYER_ERR_STATE; // recording starts at a key frame, so it needs video
        return nullptr;
    }
    FILE* probe = std::fopen(path.c_str(), "wb");
    if (!probe) {
        error = TRPLAYER_ERR_FILE;
        return nullptr;
    }
    std::fclose(probe);
    // The muxer's pads are named: its caps are not known when the description is linked.
    std::string description = "appsrc name=video format=time ! " + std::string(videoParserOf(videoCodec)) +
                              " ! mux.video_%u " + (format == 0 ? "qtmux" : "matroskamux") +
                              " name=mux ! filesink name=file";
    if (audioCaps)
        description += " appsrc name=audio format=time ! mux.audio_%u";
    std::string text;
    GstElement* pipeline = trgst::makePipeline(description, text);
    if (!pipeline) {
        PLOG(4, "Cannot build the recorder: %s", text.c_str());
        error = TRPLAYER_ERR_PIPELINE;
        return nullptr;
    }
    auto recorder = std::make_shared<Recorder>();
    recorder->m_pPipeline = pipeline;
    GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(file, "location", path.c_str(), nullptr);
    gst_object_unref(file);
    recorder->m_pVideo = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_app_src_set_caps(GST_APP_SRC(recorder->m_pVideo), videoCaps);
    if (audioCaps) {
        recorder->m_pAudio = gst_bin_get_by_name(GST_BIN(pipeline), "audio");
        gst_app_src_set_caps(GST_APP_SRC(recorder->m_pAudio), audioCaps);
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        recorder->m_bStopped = true; // nothing to finish
        gst_element_set_state(pipeline, GST_STATE_NULL);
        error = TRPLAYER_ERR_FILE;
        return nullptr;
    }
    return recorder;
}

void Recorder::pushVideo(GstBuffer* buffer, bool key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopped || (!m_bStarted && !key))
        return;
    if (!m_bStarted) {
        m_bStarted = true;
        m_base = GST_BUFFER_PTS(buffer);
        if (!GST_CLOCK_TIME_IS_VALID(m_base))
            m_base = 0;
    }
    gst_app_src_push_buffer(GST_APP_SRC(m_pVideo), rebased(buffer, m_base));
}

void Recorder::pushAudio(GstBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopped || !m_bStarted || !m_pAudio || GST_BUFFER_PTS(buffer) < m_base)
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
    if (port->recorder)
        return fail(TRPLAYER_ERR_STATE);
    GstCaps* video = port->video ? port->video->pParsedCaps : nullptr;
    GstCaps* audio = port->audio ? port->audio->pParsedCaps : nullptr;
    unsigned int error = TRPLAYER_OK;
    port->recorder = Recorder::start(pszPath, iFormat, video, port->video ? port->video->iCodec : -1, audio,
                                     port->audio ? port->audio->iCodec : -1, error);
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
