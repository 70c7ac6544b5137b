// Recording a port's stream into a file without decoding it, from the next key frame on.

#include "platform/player/port.h"

#include <gst/app/gstappsrc.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace trplayer {

namespace {

// The muxer finishes once it has taken every frame queued before the end of stream; on a loaded machine that lags
// by seconds. The limit only stops a muxer that hangs from holding the caller for ever.
constexpr GstClockTime kFinishLimit = 120 * GST_SECOND;
// What a recording that is being started holds of the stream meanwhile: many seconds of a fast download.
constexpr std::size_t kRecordHoldBytes = 32 << 20;
// How long a stop waits for the parsers of a stream that has ended.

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

// Moves the time stamps by `shift`, so that the file starts at 0 with the first key frame and its times go on
// across a restart of the stream's own.
GstBuffer* shifted(GstBuffer* buffer, GstClockTimeDiff shift)
{
    GstBuffer* copy = gst_buffer_copy(buffer);
    for (GstClockTime* stamp : {&GST_BUFFER_PTS(copy), &GST_BUFFER_DTS(copy)})
        if (GST_CLOCK_TIME_IS_VALID(*stamp)) {
            const GstClockTimeDiff moved = static_cast<GstClockTimeDiff>(*stamp) + shift;
            *stamp = moved > 0 ? static_cast<GstClockTime>(moved) : 0;
        }
    return copy;
}

// Where a track's times go on after a restart: the first buffer of the new times follows the last one written, one
// frame later, unless the new times are ahead already.
void follow(Recorder::Line& line, GstBuffer* buffer)
{
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(pts))
        return;
    if (line.bRestart) {
        line.bRestart = false;
        if (GST_CLOCK_TIME_IS_VALID(line.last) &&
            static_cast<GstClockTimeDiff>(pts) + line.shift <= static_cast<GstClockTimeDiff>(line.last))
            line.shift = static_cast<GstClockTimeDiff>(line.last + line.step) - static_cast<GstClockTimeDiff>(pts);
    }
    const GstClockTimeDiff out = static_cast<GstClockTimeDiff>(pts) + line.shift;
    if (out < 0)
        return;
    const auto written = static_cast<GstClockTime>(out);
    if (GST_CLOCK_TIME_IS_VALID(line.last) && written > line.last && written - line.last < GST_SECOND)
        line.step = written - line.last;
    if (!GST_CLOCK_TIME_IS_VALID(line.last) || written > line.last)
        line.last = written;
}

} // namespace

std::shared_ptr<Recorder> Recorder::start(std::unique_ptr<PendingFile> file, int format, GstCaps* videoCaps,
                                          int videoCodec, GstCaps* audioCaps, unsigned int port, unsigned int& error)
{
    // The muxer's pads are named: its caps are not known when the description is linked.
    std::string description = "appsrc name=video format=time ! " + std::string(videoParserOf(videoCodec)) +
                              " ! mux.video_%u " + (format == 0 ? "qtmux" : "matroskamux") +
                              " name=mux ! fdsink name=file";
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
    recorder->m_uiPort = port;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    // The pending file's own descriptor, which stays open until the commit: a FIFO's reader sees one writer.
    g_object_set(sink, "fd", fileno(file->stream()), nullptr);
    gst_object_unref(sink);
    recorder->m_file = std::move(file);
    recorder->m_pVideo = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_app_src_set_caps(GST_APP_SRC(recorder->m_pVideo), videoCaps);
    if (audioCaps) {
        recorder->m_pAudio = gst_bin_get_by_name(GST_BIN(pipeline), "audio");
        gst_app_src_set_caps(GST_APP_SRC(recorder->m_pAudio), audioCaps);
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onMessage, recorder.get(), nullptr);
    gst_object_unref(bus);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        recorder->m_bStopped = true; // nothing to finish
        gst_element_set_state(pipeline, GST_STATE_NULL);
        error = TRPLAYER_ERR_FILE;
        return nullptr;
    }
    recorder->m_bReporting = true;
    return recorder;
}

GstBusSyncReply Recorder::onMessage(GstBus*, GstMessage* message, gpointer user)
{
    trgst::takeStreamThread(message);
    auto* recorder = static_cast<Recorder*>(user);
    // The first error stops the muxer for good (a write that fails, as on a full disk). While the stream runs it
    // is told at once; at the stop, the stop's result tells it. The message stays queued for the stop.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && !recorder->m_bFailed.exchange(true)) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        // The details hold the system's reason on a line of their own; the log keeps one line.
        for (gchar* at = debug; at && *at; ++at)
            if (*at == '\n')
                *at = ' ';
        PLOG(4, "Port %u: the recording into %s failed: %s (%s)", recorder->m_uiPort,
             recorder->m_file ? recorder->m_file->target().c_str() : "", error->message, debug ? debug : "");
        g_error_free(error);
        g_free(debug);
        if (recorder->m_bReporting)
            runMessage(recorder->m_uiPort, TRPLAYER_ERR_FILE);
    }
    // The stop waits for the end or an error; the rest would pile up for as long as the recording runs.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS || GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        return GST_BUS_PASS;
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void Recorder::pushVideo(GstBuffer* buffer, bool key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopped || m_bFailed || ((!m_bStarted || m_bAwaitKey) && !key))
        return;
    m_bAwaitKey = false;
    if (!m_bStarted) {
        m_bStarted = true;
        const GstClockTime base = GST_BUFFER_PTS(buffer);
        m_video.shift = m_audio.shift = GST_CLOCK_TIME_IS_VALID(base) ? -static_cast<GstClockTimeDiff>(base) : 0;
    }
    // A restarted parser begins at a key frame: a delta frame then still belongs to the times before.
    if (key || !m_video.bRestart)
        follow(m_video, buffer);
    gst_app_src_push_buffer(GST_APP_SRC(m_pVideo), shifted(buffer, m_video.shift));
}

void Recorder::pushAudio(GstBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (m_bStopped || m_bFailed || !m_bStarted || !m_pAudio ||
        (GST_CLOCK_TIME_IS_VALID(pts) && !m_audio.bRestart && static_cast<GstClockTimeDiff>(pts) + m_audio.shift < 0))
        return;
    follow(m_audio, buffer);
    gst_app_src_push_buffer(GST_APP_SRC(m_pAudio), shifted(buffer, m_audio.shift));
}

void Recorder::restart(bool video)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    (video ? m_video : m_audio).bRestart = true;
}

void Recorder::jump()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_video.bRestart = m_audio.bRestart = true;
    m_bAwaitKey = m_bStarted;
}

unsigned int Recorder::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStopped)
            return TRPLAYER_ERR_STATE;
        m_bStopped = true;
        m_bReporting = false;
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
    gst_element_set_state(m_pPipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    // Only a whole file takes its name; an incomplete one goes.
    if (result == TRPLAYER_OK && !m_file->commit()) {
        PLOG(4, "The recording cannot take its file's name");
        result = TRPLAYER_ERR_FILE;
    }
    m_file.reset();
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

namespace trplayer {

namespace {

// Frames that a pending recording waits for an audio track that sends nothing, before it starts without audio.
constexpr std::size_t kAudioWaitFrames = 50;

bool formatKnown(const Port& port)
{
    return port.video && port.video->pParsedCaps &&
           (!port.audio || port.audio->pParsedCaps || port.gop.size() >= kAudioWaitFrames);
}

} // namespace

// What a recorder is made of, taken under the mutex and built outside it, since building a muxer and starting it
// may take as long as loading its plugins, and the stream's delivery waits at the mutex; with the frames that it
// starts with: those since the last key frame, and those that come while it is built.
struct RecordBuild {
    std::unique_ptr<PendingFile> file;
    int iFormat = 0;
    GstCaps* pVideo = nullptr; // references of its own
    int iCodec = 0;
    GstCaps* pAudio = nullptr;
    struct Frame {
        GstBuffer* pBuffer; // a reference of its own
        bool bVideo;
        bool bKey;
    };
    std::deque<Frame> frames;
    std::size_t uiBytes = 0;
    bool bOverflow = false;

    RecordBuild(Port& port, std::unique_ptr<PendingFile> taken, int format)
        : file(std::move(taken)), iFormat(format), pVideo(gst_caps_ref(port.video->pParsedCaps)),
          iCodec(port.video->iCodec),
          pAudio(port.audio && port.audio->pParsedCaps ? gst_caps_ref(port.audio->pParsedCaps) : nullptr)
    {
        for (std::size_t i = 0; i < port.gop.size(); ++i)
            hold(port.gop[i], true, i == 0); // they start with a key frame
    }
    ~RecordBuild()
    {
        for (const Frame& frame : frames)
            gst_buffer_unref(frame.pBuffer);
        for (GstCaps* caps : {pVideo, pAudio})
            if (caps)
                gst_caps_unref(caps);
    }
    RecordBuild(const RecordBuild&) = delete;
    RecordBuild& operator=(const RecordBuild&) = delete;

    void hold(GstBuffer* buffer, bool video, bool key)
    {
        // A file with a hole would not play past it: what comes after a full hold is not kept either.
        if (bOverflow || uiBytes + gst_buffer_get_size(buffer) > kRecordHoldBytes) {
            bOverflow = true;
            return;
        }
        frames.push_back({gst_buffer_ref(buffer), video, key});
        uiBytes += gst_buffer_get_size(buffer);
    }
};

namespace {

// Outside the mutex: builds the recorder and, unless the port closes meanwhile, installs it fed the frames held for
// it; the frames after those reach it through their handlers, which find it installed.
unsigned int buildRecorder(Port& port, const std::shared_ptr<RecordBuild>& build)
{
    unsigned int error = TRPLAYER_OK;
    std::shared_ptr<Recorder> recorder = Recorder::start(std::move(build->file), build->iFormat, build->pVideo,
                                                         build->iCodec, build->pAudio, port.uiId, error);
    std::shared_ptr<Recorder> unwanted;
    {
        std::lock_guard<std::mutex> lock(port.mutex);
        port.recordBuild.reset();
        --port.iBuilding;
        port.cvIdle.notify_all(); // a close, or a stop of the recording, waits for the build
        if (recorder && port.bClosing) {
            unwanted = std::move(recorder);
        } else if (recorder) {
            for (const RecordBuild::Frame& frame : build->frames) {
                if (frame.bVideo)
                    recorder->pushVideo(frame.pBuffer, frame.bKey);
                else
                    recorder->pushAudio(frame.pBuffer);
            }
            if (build->bOverflow)
                PLOG(4, "Port %u: the recording starts late, as its muxer took long to start", port.uiId);
            port.recorder = recorder;
        }
    }
    if (unwanted)
        unwanted->stop();
    if (!recorder && !unwanted)
        PLOG(4, "Port %u: the recording could not start, error %u", port.uiId, error);
    return recorder || unwanted ? static_cast<unsigned int>(TRPLAYER_OK) : error;
}

// Under the mutex: the build, which the port points to until it is installed.
std::shared_ptr<RecordBuild> beginRecordBuild(Port& port, std::unique_ptr<PendingFile> file, int format)
{
    auto build = std::make_shared<RecordBuild>(port, std::move(file), format);
    port.recordBuild = build;
    ++port.iBuilding;
    return build;
}

} // namespace

void startPendingRecord(Port& port)
{
    if (!port.bRecordPending || !formatKnown(port) || port.gop.empty())
        return;
    port.bRecordPending = false;
    std::shared_ptr<RecordBuild> build = beginRecordBuild(port, std::move(port.recordFile), port.iRecordFormat);
    trgst::post([portAlive = port.shared_from_this(), build] { buildRecorder(*portAlive, build); });
}

void holdForRecorder(Port& port, GstBuffer* frame, bool video, bool key)
{
    if (port.recordBuild)
        port.recordBuild->hold(frame, video, key);
}

} // namespace trplayer

int TRPlayer_StartRecord(unsigned int uiPort, const char* pszPath, int iFormat, void*)
{
    if (!pszPath || !*pszPath)
        return fail(TRPLAYER_ERR_PARAM);
    if (iFormat != 0 && iFormat != 1)
        return fail(TRPLAYER_ERR_PARAM);
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    const auto busy = [&] { return port->recorder || port->bRecordPending || port->recordBuild != nullptr; };
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (busy())
            return fail(TRPLAYER_ERR_STATE);
        if (!port->video)
            return fail(TRPLAYER_ERR_STATE); // recording starts at a key frame, so it needs video
    }
    // The file is made outside the mutex, which the stream's delivery needs: a folder on a slow disk delays no frame.
    std::unique_ptr<PendingFile> file = PendingFile::reserve(pszPath);
    if (!file)
        return fail(TRPLAYER_ERR_FILE);
    std::shared_ptr<RecordBuild> build;
    {
        std::lock_guard<std::mutex> lock(port->mutex);
        if (busy() || port->bClosing)
            return fail(TRPLAYER_ERR_STATE); // another start overtook this one
        if (!formatKnown(*port)) {
            // Nothing parsed yet: the file starts with the first key frame that comes.
            port->bRecordPending = true;
            port->recordFile = std::move(file);
            port->iRecordFormat = iFormat;
            return 1;
        }
        build = beginRecordBuild(*port, std::move(file), iFormat);
    }
    const unsigned int error = buildRecorder(*port, build);
    return error == TRPLAYER_OK ? 1 : fail(error);
}

int TRPlayer_StopRecord(unsigned int uiPort)
{
    std::shared_ptr<Port> port = findPort(uiPort);
    if (!port)
        return 0;
    std::shared_ptr<Recorder> recorder;
    {
        std::unique_lock<std::mutex> lock(port->mutex);
        // A recorder that is being built is waited for (it takes as long as its muxer's start), so that the stop ends
        // it; the worker, which may be the one building it, cannot wait for itself.
        if (!trgst::onWorker())
            port->cvIdle.wait(lock, [&] { return !port->recordBuild; });
        recorder = std::move(port->recorder);
        if (!recorder && port->bRecordPending) {
            // No key frame came: there is no file.
            port->bRecordPending = false;
            port->recordFile.reset();
            return fail(TRPLAYER_ERR_NO_FRAME);
        }
    }
    if (!recorder)
        return fail(TRPLAYER_ERR_STATE);
    const unsigned int error = recorder->stop();
    return error == TRPLAYER_OK ? 1 : fail(error);
}
