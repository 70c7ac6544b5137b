// Playback control: the range and speed of each PLAY, play, pause, jump and speed, and what a control that
// fails leaves behind.

#include "platform/media/session.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace trgst::rm {

namespace {

// A UTC time as an RTSP clock range writes it.
std::string clockText(long long seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

// The range of a PLAY from `from` to the end of the recording range. A session opened without a clock range counts
// `from` in seconds of the stream's own npt, which every server of stored media knows (RFC 2326, 3.6).
std::string rangeFrom(const Session& session, long long from)
{
    if (!session.bClockRange)
        return "npt=" + std::to_string(from > 0 ? from : 0) + "-";
    return "clock=" + clockText(from > 0 ? from : session.llBegin) + "-" +
           (session.llEnd > 0 ? clockText(session.llEnd) : std::string());
}

namespace {

// The rate of a speed code: 7 to 13 are 1/4 to 16 times, 6 down to 0 the same backwards, 14 to 16 are 32 to 128
// times; the rest, frame step included, play at normal speed.
double rateOf(int speed)
{
    static const double kForward[] = {0.25, 0.5, 1, 2, 4, 8, 16};
    if (speed >= 7 && speed <= 13)
        return kForward[speed - 7];
    if (speed >= 0 && speed <= 6)
        return -kForward[6 - speed];
    if (speed >= 14 && speed <= 16)
        return 32 << (speed - 14);
    return 1;
}

bool asFastAsPossible(int speed)
{
    return speed == 25 || speed == 36;
}

} // namespace

namespace {

// Every PLAY carries the session's own range and speed: a playback asks for Scale, so that the server paces the
// stream; a download faster than normal for no rate control at all, so that no frame is left out.
void writePlay(Session& session, GstRTSPMessage* message)
{
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_RANGE, -1);
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_SCALE, -1);
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_SPEED, -1);
    gst_rtsp_message_remove_header_by_name(message, "Rate-Control", -1);
    std::string range;
    long long from = 0;
    int speed;
    bool download;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        range.swap(session.strNextRange);
        from = session.llNextFrom;
        speed = session.iSpeed;
        download = session.bDownload;
        if (++session.iPlays > 1 && (!range.empty() || session.bWithholding))
            ++session.iNewRanges;
        if (!range.empty()) {
            session.bClockPending = true;
            session.uiClockStart = static_cast<std::uint32_t>(from + kSecondsTo1970);
        }
    }
    if (!range.empty()) {
        // rtspsrc has flushed what came before; nothing of the new range has come yet.
        const std::string flush = trgst::side::make(trgst::side::kFlush);
        deliver(session, reinterpret_cast<const std::uint8_t*>(flush.data()), flush.size());
        gst_rtsp_message_add_header(message, GST_RTSP_HDR_RANGE, range.c_str());
        deliverClock(session, static_cast<std::uint32_t>(from + kSecondsTo1970));
    }
    // A download faster than normal asks for no rate control: servers that take Speed stall on it, and Scale
    // would squeeze the recording's times.
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", rateOf(speed));
    double scale = 1;
    if (asFastAsPossible(speed) || (download && rateOf(speed) > 1)) {
        gst_rtsp_message_add_header_by_name(message, "Rate-Control", "no");
    } else if (rateOf(speed) != 1 && !download) {
        gst_rtsp_message_add_header(message, GST_RTSP_HDR_SCALE, rate);
        scale = rateOf(speed);
    }
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        if (!range.empty())
            session.dClockScale = scale;
        session.dAskedRate = scale != 1 ? scale : 0;
    }
    RMLOG(2, "RTSP session %u PLAY, range \"%s\", speed code %d", session.uiId, range.c_str(), speed);
}

} // namespace

// Each request that rtspsrc sends: its connection is the session's, a PAUSE is counted for the control that
// awaits it, and a PLAY carries the session's range and speed.
gboolean onBeforeSend(GstElement*, GstRTSPMessage* message, gpointer user)
{
    Session& session = *static_cast<Session*>(user);
    GstRTSPMethod method;
    const gchar* uri = nullptr;
    GstRTSPVersion version;
    takeConnection(session);
    {
        // rtspsrc tries once more on a connection of its own after the one of a failed start was shut: nothing goes
        // out on it, and it is shut too.
        std::lock_guard<std::mutex> lock(session.mutex);
        if (session.bTornDown && session.iStartResult != ZEMP_RM_OK) {
            if (session.pSocket)
                g_socket_shutdown(session.pSocket, TRUE, TRUE, nullptr);
            return FALSE;
        }
    }
    if (gst_rtsp_message_get_type(message) != GST_RTSP_MESSAGE_REQUEST ||
        gst_rtsp_message_parse_request(message, &method, &uri, &version) != GST_RTSP_OK)
        return TRUE;
    if (method == GST_RTSP_PAUSE) {
        std::lock_guard<std::mutex> lock(session.mutex);
        ++session.iPauses;
        session.cvStart.notify_all();
    }
    if (method == GST_RTSP_PLAY)
        writePlay(session, message);
    return TRUE;
}

// The rate at which the server said that it plays after its answer to a PLAY; 0 when it cannot be read. rtspsrc
// puts the answer's Scale and Speed into the caps of each stream (play-scale, play-speed), which its handler of
// the RTP manager's payload map hands out; GStreamer plays a stream at their product. Called on rtspsrc's thread
// as it reports the answer, when the caps are those of that answer.
double answeredRate(Session& session)
{
    GstElement* manager = nullptr;
    guint stream = 0;
    guint payload = 0;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        for (const Track& track : session.tracks)
            if (!manager && track.iStream >= 0 && track.bDescribed && session.pManager) {
                manager = GST_ELEMENT(gst_object_ref(session.pManager));
                stream = static_cast<guint>(track.iStream);
                payload = static_cast<guint>(track.iPayloadType);
            }
    }
    if (!manager)
        return 0;
    GstCaps* caps = nullptr;
    g_signal_emit_by_name(manager, "request-pt-map", stream, payload, &caps);
    gst_object_unref(manager);
    if (!caps)
        return 0;
    double scale = 1;
    double speed = 1;
    if (gst_caps_get_size(caps) > 0) {
        const GstStructure* structure = gst_caps_get_structure(caps, 0);
        gst_structure_get_double(structure, "play-scale", &scale);
        gst_structure_get_double(structure, "play-speed", &speed);
    }
    gst_caps_unref(caps);
    return scale * speed;
}

bool validSpeed(int speed)
{
    return speed >= 0 && speed <= 36;
}

// The state that the pipeline is in or going to; null once the session is torn down.
GstState currentState(Session& session)
{
    GstState target = GST_STATE_NULL;
    onPipeline(session, [&target](GstElement* pipeline) {
        GstState state = GST_STATE_NULL;
        GstState pending = GST_STATE_VOID_PENDING;
        gst_element_get_state(pipeline, &state, &pending, 0);
        target = pending != GST_STATE_VOID_PENDING ? pending : state;
        return ZEMP_RM_OK;
    });
    return target;
}

namespace {

int setState(Session& session, GstState state)
{
    return onPipeline(session, [state](GstElement* pipeline) {
        return gst_element_set_state(pipeline, state) == GST_STATE_CHANGE_FAILURE ? ZEMP_RM_ERR_CONTROL : ZEMP_RM_OK;
    });
}

// Whether the server's answer names another rate than the PLAY asked for with Scale (RFC 2326 12.34: the answer
// says what the server does).
bool otherRateAnswered(const Session& session)
{
    const double asked = session.dAskedRate;
    const double answered = session.dAnsweredRate;
    return asked != 0 && answered != 0 && std::fabs(answered - asked) > 0.01 * std::fabs(asked);
}

// Sets the pipeline playing, which makes rtspsrc send PLAY, and waits for the server's answer: ZEMP_RM_OK when it
// took the request, its refusal, or ZEMP_RM_ERR_TIMEOUT. An answer that plays at another rate than the PLAY asked
// for fails with ZEMP_RM_ERR_UNSUPPORTED when `rateMustHold`. A PAUSE that overtakes the PLAY (a frame step pauses on
// its first frame, which may come before the answer is read) ends the wait too: the session does what came last.
int playAndAwait(Session& session, bool rateMustHold = true)
{
    int answered, refused, pauses, canceled;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        answered = session.iPlaysAnswered;
        refused = session.iPlaysFailed;
        pauses = session.iPauses;
        canceled = session.iPlaysOvertaken;
        session.iPlayFailure = 0;
        ++session.iControlsAwaiting;
    }
    int result = setState(session, GST_STATE_PLAYING);
    std::unique_lock<std::mutex> lock(session.mutex);
    if (result == ZEMP_RM_OK) {
        const bool ended = session.cvStart.wait_for(lock, kControlLimit, [&] {
            return session.iPlaysAnswered != answered || session.iPlaysFailed != refused || session.iPauses != pauses ||
                   session.iPlaysOvertaken != canceled || session.bStopping || session.bTornDown;
        });
        if (!ended)
            result = ZEMP_RM_ERR_TIMEOUT;
        else if (session.bStopping || session.bTornDown)
            result = ZEMP_RM_ERR_SESSION;
        else if (session.iPlaysFailed != refused)
            result = session.iPlayFailure != 0 ? session.iPlayFailure : ZEMP_RM_ERR_CONTROL;
        else if (rateMustHold && session.iPlaysAnswered != answered && otherRateAnswered(session))
            result = ZEMP_RM_ERR_UNSUPPORTED;
    }
    --session.iControlsAwaiting;
    const double rateAsked = session.dAskedRate;
    const double rateAnswered = session.dAnsweredRate;
    lock.unlock();
    if (result == ZEMP_RM_ERR_UNSUPPORTED)
        RMLOG(4, "RTSP session %u: the server plays at %.2f, not at the %.2f asked for", session.uiId, rateAnswered,
              rateAsked);
    return result;
}

// PAUSE, then PLAY. rtspsrc drops a pause that a resume overtakes before it was sent, so the resume waits for it.
int pauseAndPlay(Session& session, bool rateMustHold = true)
{
    int pauses;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        pauses = session.iPauses;
    }
    const int result = setState(session, GST_STATE_PAUSED);
    if (result != ZEMP_RM_OK)
        return result;
    {
        std::unique_lock<std::mutex> lock(session.mutex);
        session.cvStart.wait_for(lock, kControlLimit, [&] { return session.iPauses != pauses || session.bStopping; });
    }
    return playAndAwait(session, rateMustHold);
}

// What a control may change of a session, as it stood before the control: a PLAY that the server refuses puts it
// back.
struct BeforeControl {
    int iSpeed = 9;
    bool bStep = false;
    bool bClockPending = false;
    bool bClockRunning = false;
    std::uint32_t uiClockStart = 0;
    std::uint32_t uiClockBaseTs = 0;
    std::uint32_t uiClockSent = 0;
    double dClockScale = 1;
};

BeforeControl stateBeforeControl(Session& session)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    BeforeControl before;
    before.iSpeed = session.iSpeed;
    before.bStep = session.bStep;
    before.bClockPending = session.bClockPending;
    before.bClockRunning = session.bClockRunning;
    before.uiClockStart = session.uiClockStart;
    before.uiClockBaseTs = session.uiClockBaseTs;
    before.uiClockSent = session.uiClockSent;
    before.dClockScale = session.dClockScale;
    return before;
}

// Whether the server refused a control's PLAY, or answered it at another rate: the control is undone. A time-out,
// a stop meanwhile or a bad argument is no refusal.
bool refusedByServer(int result)
{
    return result != ZEMP_RM_OK && result != ZEMP_RM_ERR_SESSION && result != ZEMP_RM_ERR_TIMEOUT &&
           result != ZEMP_RM_ERR_PARAM;
}

// A control's PLAY that the server did not answer in time leaves rtspsrc waiting on the connection for good, and
// nothing more can be asked on it: the session is reported lost at once, and its connection is shut so that
// rtspsrc gives up and a late answer starts nothing that the failed control did not promise.
void loseForUnansweredPlay(Session& session)
{
    if (session.bStopping || session.bLost.exchange(true))
        return;
    RMLOG(4, "RTSP session %u: the server did not answer a control's PLAY in time; the stream is lost", session.uiId);
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        if (session.pSocket)
            g_socket_shutdown(session.pSocket, TRUE, TRUE, nullptr);
    }
    reportError(session.uiId, RM_SESSION_ERR_CONNECTION_LOST);
}

// After a refused PLAY, or one that the server plays at another rate: the speed, position and clock of before the
// control come back, and a session that was playing plays on from where the server paused it, with a PLAY of no
// range. A session that cannot even do that has lost its stream.
void undoControl(Session& session, const BeforeControl& before, bool playing, int result)
{
    std::string clock;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.iSpeed = before.iSpeed;
        session.bStep = before.bStep;
        session.strNextRange.clear();
        session.bClockPending = before.bClockPending;
        session.bClockRunning = before.bClockRunning;
        session.uiClockStart = before.uiClockStart;
        session.uiClockBaseTs = before.uiClockBaseTs;
        session.uiClockSent = before.uiClockSent;
        session.dClockScale = before.dClockScale;
        // An empty time hands the position back to the stream's own times.
        if (before.bClockRunning || before.bClockPending)
            clock = std::to_string(before.bClockRunning ? before.uiClockSent : before.uiClockStart);
    }
    const std::string record = trgst::side::make(trgst::side::kClock, clock);
    deliver(session, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
    // The old speed is what the server played before: whatever rate it answers now is taken.
    if (result == ZEMP_RM_ERR_UNSUPPORTED && playing) {
        // The server took the PLAY, so rtspsrc plays: the old speed needs a PAUSE and a PLAY again.
        result = pauseAndPlay(session, false);
    } else {
        // rtspsrc is paused after the refusal, whatever the pipeline's state says: the pipeline follows.
        if (setState(session, GST_STATE_PAUSED) != ZEMP_RM_OK || !playing)
            return;
        result = playAndAwait(session, false);
    }
    if (result == ZEMP_RM_ERR_TIMEOUT) {
        loseForUnansweredPlay(session);
    } else if (result != ZEMP_RM_OK && result != ZEMP_RM_ERR_SESSION) {
        RMLOG(4, "RTSP session %u: the stream does not play on after a refused control, code %d", session.uiId, result);
        reportError(session.uiId, RM_SESSION_ERR_CONNECTION_LOST);
    }
}

// What follows a control that sent a PLAY: a refusal leaves the session as it was before the control, and a PLAY
// left unanswered loses the stream.
void settleControl(Session& session, const BeforeControl& before, bool playing, int result)
{
    if (result == ZEMP_RM_ERR_TIMEOUT)
        loseForUnansweredPlay(session);
    else if (refusedByServer(result))
        undoControl(session, before, playing, result);
}

// The next PLAY asks for the range from `seconds` (since 1970, or of the stream's npt), and the position is the new
// one from now on. A running session is made to send that PLAY at once; a paused one sends it when it resumes.
int seekTo(Session& session, long long seconds)
{
    if (seconds < 0)
        return ZEMP_RM_ERR_PARAM;
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.strNextRange = rangeFrom(session, seconds);
        session.llNextFrom = seconds;
    }
    // A pause and a resume make rtspsrc send PAUSE and PLAY; the PLAY takes the range above, and the recording's
    // time with it. (A seek of rtspsrc would do the same, but leaves it unable to flush cleanly at its teardown.)
    if (currentState(session) == GST_STATE_PLAYING)
        return pauseAndPlay(session);
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.bClockRunning = false;
    }
    deliverClock(session, static_cast<std::uint32_t>(seconds + kSecondsTo1970));
    return ZEMP_RM_OK;
}

void setSpeed(Session& session, int speed)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    session.iSpeed = speed;
    session.bStep = speed == 23;
}

} // namespace

// A new speed from where the stream stands; a paused session resumes at it.
int playAtSpeed(Session& session, int speed)
{
    const BeforeControl before = stateBeforeControl(session);
    const bool changed = before.iSpeed != speed || speed == 23;
    setSpeed(session, speed);
    const bool playing = currentState(session) == GST_STATE_PLAYING;
    // A running stream takes a new speed with a new PLAY, which a pause makes rtspsrc send.
    const int result = playing ? (changed ? pauseAndPlay(session) : ZEMP_RM_OK) : playAndAwait(session);
    settleControl(session, before, playing, result);
    return result;
}

// A new speed from `from`; a paused session resumes there.
int playFromAt(Session& session, int speed, long long from)
{
    const BeforeControl before = stateBeforeControl(session);
    const bool playing = currentState(session) == GST_STATE_PLAYING;
    setSpeed(session, speed);
    int result = seekTo(session, from);
    if (result == ZEMP_RM_OK && !playing)
        result = playAndAwait(session);
    settleControl(session, before, playing, result);
    return result;
}

// A jump at the current speed; a paused session jumps when it resumes.
int jumpTo(Session& session, long long seconds)
{
    const BeforeControl before = stateBeforeControl(session);
    const bool playing = currentState(session) == GST_STATE_PLAYING;
    const int result = seekTo(session, seconds);
    settleControl(session, before, playing, result);
    return result;
}

int pauseSession(Session& session)
{
    return setState(session, GST_STATE_PAUSED);
}

} // namespace trgst::rm
