// Errors and the bus: the server's refusals as the module's codes, the error callback, and rtspsrc's messages.

#include "platform/media/session.h"

#include <cstring>
#include <string>

namespace trgst::rm {

namespace {

int codeOfError(const GError* error, const char* debug)
{
    const std::string text = std::string(error->message) + " " + (debug ? debug : "");
    if (error->domain == GST_RESOURCE_ERROR) {
        if (error->code == GST_RESOURCE_ERROR_NOT_AUTHORIZED)
            return ZEMP_RM_ERR_AUTH;
        if (error->code == GST_RESOURCE_ERROR_NOT_FOUND)
            return ZEMP_RM_ERR_NOT_FOUND;
    }
    if (text.find("Unauthorized") != std::string::npos)
        return ZEMP_RM_ERR_AUTH;
    if (text.find("Not Enough Bandwidth") != std::string::npos || text.find("Service Unavailable") != std::string::npos)
        return ZEMP_RM_ERR_RESOURCE;
    if (text.find("Not Found") != std::string::npos)
        return ZEMP_RM_ERR_NOT_FOUND;
    if (text.find("imeout") != std::string::npos)
        return ZEMP_RM_ERR_TIMEOUT;
    if (error->domain == GST_STREAM_ERROR || text.find("No supported stream") != std::string::npos)
        return ZEMP_RM_ERR_NO_STREAM;
    if (error->domain == GST_RESOURCE_ERROR)
        return ZEMP_RM_ERR_CONNECT;
    return ZEMP_RM_ERR_REFUSED;
}

// Whether the stream that ended had come to the end of its range: rtspsrc ends a stream that the server cut off
// as it ends one that is complete.
bool reachedEnd(Session& session)
{
    if (!session.bRanged)
        return false;
    std::lock_guard<std::mutex> lock(session.mutex);
    if (!session.bClockRunning)
        return true; // no recording time came with the stream: the server's end is all there is to go by
    const long long reached = static_cast<long long>(session.uiClockSent) - kSecondsTo1970;
    return reached + 1 >= session.llEnd;
}

} // namespace

// Reported from the worker, with no lock held, and only while the session is still open.
void reportError(std::uint32_t id, tagRMSessionErrorType type)
{
    trgst::post([id, type] {
        std::shared_ptr<Session> session = findSession(id);
        if (!session || session->bStopping)
            return;
        ZEMP_RM_ERROR_CALLBACK callback;
        {
            std::lock_guard<std::mutex> lock(module().mutex);
            callback = module().pfnError;
        }
        if (callback)
            callback(id, type);
    });
}

// Once for a session: from the watch that the answer to PLAY set, or from rtspsrc giving up on UDP.
void reportNoData(Session& session)
{
    if (!session.bNoDataReported.exchange(true))
        reportError(session.uiId, RM_SESSION_ERR_NO_DATA);
}

namespace {

// An error of rtspsrc: the start's failure while it starts, the refusal of the PLAY that a control awaits, else the
// loss of the stream (or, over UDP before any packet, its lack of data).
void onError(Session& session, GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const int code = codeOfError(error, debug);
    RMLOG(4, "RTSP session %u failed: %s (%s)", session.uiId, error->message, debug ? debug : "");
    bool starting;
    bool awaited;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        starting = session.iStartResult == -1;
        // The server refused a control's PLAY: the control reports it, and the session goes on as it was.
        awaited = !starting && session.iControlsAwaiting > 0;
        if (awaited)
            session.iPlayFailure = code;
    }
    if (starting)
        markStarted(session, code);
    else if (!session.bStopping && !awaited && !session.bLost) {
        // Over UDP rtspsrc gives up when no packet at all came: the session has had no data.
        if (session.bUdp && !session.bPacketCame && g_error_matches(error, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ))
            reportNoData(session);
        else
            reportError(session.uiId, RM_SESSION_ERR_CONNECTION_LOST);
    }
    g_error_free(error);
    g_free(debug);
}

// The end of the stream: the end of a playback's range, or a server that closed the stream.
void onEnd(Session& session)
{
    // A live stream has no end: the server closed it. A download's first PLAY ends unheard, but not once the PLAY
    // that starts the download was sent.
    if (session.bStopping || session.bLost || (session.bWithholding && session.iNewRanges == 0))
        return;
    session.bEnded = true;
    const std::string record = trgst::side::make(trgst::side::kEnd);
    deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
    reportError(session.uiId, reachedEnd(session) ? RM_SESSION_ERR_END_OF_RANGE : RM_SESSION_ERR_CONNECTION_LOST);
}

// How a PLAY went: answered (with the rate that the answer gave), failed, or overtaken by a pause before it went
// out. The start and the control that await it count these.
void onProgress(Session& session, GstMessage* message)
{
    GstProgressType type;
    gchar* code = nullptr;
    gchar* text = nullptr;
    gst_message_parse_progress(message, &type, &code, &text);
    const bool play = code && std::strcmp(code, "request") == 0 && text && std::strstr(text, "PLAY");
    g_free(code);
    g_free(text);
    if (!play)
        return;
    if (type == GST_PROGRESS_TYPE_COMPLETE) {
        const double rate = answeredRate(session);
        {
            std::lock_guard<std::mutex> lock(session.mutex);
            session.dAnsweredRate = rate;
            session.bPlayAnswered = true;
            ++session.iPlaysAnswered;
            session.cvStart.notify_all();
        }
        watchForData(session);
        startIfComplete(session);
    } else if (type == GST_PROGRESS_TYPE_ERROR) {
        std::lock_guard<std::mutex> lock(session.mutex);
        ++session.iPlaysFailed;
        session.cvStart.notify_all();
    } else if (type == GST_PROGRESS_TYPE_CANCELED) {
        // A pause overtook the PLAY before it went out (a frame step that pauses itself): nothing was refused.
        std::lock_guard<std::mutex> lock(session.mutex);
        ++session.iPlaysOvertaken;
        session.cvStart.notify_all();
    }
}

} // namespace

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer user)
{
    trgst::takeStreamThread(message);
    Session& session = *static_cast<Session*>(user);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        onError(session, message);
        break;
    case GST_MESSAGE_EOS:
        onEnd(session);
        break;
    case GST_MESSAGE_PROGRESS:
        onProgress(session, message);
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, "GstRTSPSrcTimeout") && !session.bStopping)
            reportError(session.uiId, RM_SESSION_ERR_NO_DATA);
        break;
    default:
        break;
    }
    // A dropped message is the handler's to release: the bus keeps none, and each holds its sender.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

} // namespace trgst::rm
