// Playback control: the range and speed of each PLAY, play, pause, jump and speed, and what a control that fails
// leaves behind: the session as it was before it.

#include "platform/media/session.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace trgst::rm {

void sendPlayChecked(const std::shared_ptr<Session>& session, std::function<void(int)> done, bool rateMustHold);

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

// What a control may change of a session, as it stood before the control: a refusal puts it back.
struct Before {
    int iSpeed = 9;
    bool bStep = false;
    bool bPlaying = false;
    double dRate = 1;
    RecordingClock clock;
};

Before before(const Session& session)
{
    Before was;
    was.iSpeed = session.iSpeed;
    was.bStep = session.bStep;
    was.bPlaying = session.bPlaying;
    was.dRate = session.dRate;
    was.clock = session.clock;
    return was;
}

// Whether the server refused the control's request, or answered its PLAY at another rate.
bool refusedByServer(int result)
{
    return result != ZEMP_RM_OK && result != ZEMP_RM_ERR_SESSION && result != ZEMP_RM_ERR_TIMEOUT &&
           result != ZEMP_RM_ERR_CONNECT && result != ZEMP_RM_ERR_PARAM;
}

// The speed, position and clock of before the control come back; a session that was playing plays on from where the
// server stands, at the old speed. One that cannot even do that has lost its stream.
void undo(const std::shared_ptr<Session>& session, const Before& was, int result, std::function<void()> then)
{
    Session& s = *session;
    s.iSpeed = was.iSpeed;
    s.bStep = was.bStep;
    s.strNextRange.clear();
    s.clock = was.clock;
    // An empty time hands the position back to the stream's own times.
    std::string clock;
    if (was.clock.running() || was.clock.pending())
        clock = std::to_string(was.clock.seconds());
    deliverRecord(s, trgst::side::kClock, clock);
    if (!was.bPlaying || result == ZEMP_RM_ERR_TIMEOUT) {
        s.bPlaying = was.bPlaying;
        s.dRate = was.dRate;
        then();
        return;
    }
    // The session goes on from where the server stands, at the old speed, with a PLAY of no range: a server that
    // took the PLAY at another rate is asked for the old one again. One that refused the PLAY while it played plays
    // on as it did (RFC 7826 13.4), whatever it answers this one; one that the control had paused (a download's
    // start) and that refuses to play on has lost the stream.
    const std::uint32_t id = s.uiId;
    const bool stillPlaying = s.bPlaying && result != ZEMP_RM_ERR_UNSUPPORTED;
    auto resumed = [id, then, stillPlaying](int code) {
        if (code != ZEMP_RM_OK && code != ZEMP_RM_ERR_SESSION && code != ZEMP_RM_ERR_CONNECT && !stillPlaying) {
            RMLOG(4, "RTSP session %u: the stream does not play on after a refused control, code %d", id, code);
            reportError(id, RM_SESSION_ERR_CONNECTION_LOST);
        }
        then();
    };
    sendPlayChecked(session, resumed, false);
}

// On the loop: a PAUSE, after whose grant the session plays no more; `done` with the outcome.
void sendPause(const std::shared_ptr<Session>& session, const std::function<void(int)>& done)
{
    std::weak_ptr<Session> weak = session;
    session->client->request("PAUSE", rtsp::Headers(), [weak, done](int code, const rtsp::Message&) {
        auto held = weak.lock();
        if (held && code == ZEMP_RM_OK)
            held->bPlaying = false;
        done(code);
    });
}

} // namespace

// The range of a PLAY from `from` to the end of the recording range. A session opened without a clock range counts
// `from` in seconds of the stream's own npt, which every server of stored media knows (RFC 2326, 3.6). One whose
// server counts a clock of its own goes to the end of the range that the server answered.
std::string rangeFrom(const Session& session, long long from)
{
    if (!session.bClockRange)
        return "npt=" + std::to_string(from > 0 ? from : 0) + "-";
    if (session.bServerClock)
        return "clock=" + clockText(from) + "-" + (session.bServerEnd ? clockText(session.llServerEnd) : std::string());
    return "clock=" + clockText(from > 0 ? from : session.llBegin) + "-" +
           (session.llEnd > 0 ? clockText(session.llEnd) : std::string());
}

// A time that the application gives, in the server's own clock. The position of a clock before 1966 reaches the
// application in seconds since 1900 (a 32-bit count of seconds since 1970 has no room for it), so a time comes back
// counted from 1900 or from 1970, whichever lies nearer the range that the server answered.
long long inServerClock(const Session& session, long long from)
{
    if (!session.bServerClock)
        return from;
    const long long since1900 = from - static_cast<long long>(kSecondsTo1970);
    return std::llabs(since1900 - session.llServerBegin) < std::llabs(from - session.llServerBegin) ? since1900 : from;
}

bool validSpeed(int speed)
{
    return speed >= 0 && speed <= 36;
}

// Every PLAY carries the session's own range and speed: a playback asks for Scale, so that the server paces the
// stream (and for Scale 1 again once it played at another); a download faster than normal asks for no rate control
// at all, so that no frame is left out, and one slower for normal speed. The answer's Scale is what the server does
// (RFC 2326 12.34): one that differs from the Scale asked for fails with ZEMP_RM_ERR_UNSUPPORTED when
// `rateMustHold`, and the session's rate is the answer's either way.
void sendPlayChecked(const std::shared_ptr<Session>& session, std::function<void(int)> done, bool rateMustHold)
{
    Session& s = *session;
    if (!s.client || s.bLost) {
        done(s.bLost ? ZEMP_RM_ERR_CONNECT : ZEMP_RM_ERR_SESSION);
        return;
    }
    rtsp::Headers headers;
    std::string range;
    range.swap(s.strNextRange);
    const long long from = s.llNextFrom;
    const int speed = s.iSpeed;
    const bool first = ++s.iPlays == 1;
    // A PLAY of a new range, or the download's own PLAY after its first: what came before is not delivered.
    const bool newRange = !first && (!range.empty() || std::any_of(s.tracks.begin(), s.tracks.end(),
                                                                   [](const Track& t) { return t.bWithholding; }));
    if (newRange)
        for (Track& track : s.tracks) {
            track.bWithholding = false;
            track.bAwaitingAnswer = true;
            track.bBaseKnown = false;
        }
    if (!range.empty()) {
        // Nothing of the new range has come yet: what is buffered is stale.
        deliverRecord(s, trgst::side::kFlush);
        headers.add("Range", range);
        deliverClock(s, static_cast<std::uint32_t>(from + kSecondsTo1970));
    }
    double asked = 0; // the Scale asked for; 0 for none
    bool askedSpeed = false;
    if (asFastAsPossible(speed) || (s.bDownload && rateOf(speed) > 1)) {
        headers.add("Rate-Control", "no");
    } else if (!s.bDownload && (rateOf(speed) != 1 || s.bScaleNamed || s.dRate != 1)) {
        // Once the speed has changed, every PLAY names the one that it wants, normal speed included: a server keeps
        // the speed that it plays at until a request names another, whatever its answers said.
        s.bScaleNamed = true;
        asked = rateOf(speed);
        // Two decimals, as the module has always written it (whatever the locale).
        char text[G_ASCII_DTOSTR_BUF_SIZE];
        headers.add("Scale", g_ascii_formatd(text, sizeof text, "%.2f", asked));
        // A server that delivers at a speed of its own (below) is asked for normal delivery.
        if (s.bServerSpeed) {
            headers.add("Speed", "1.00");
            askedSpeed = true;
        }
    }
    const std::pair<double, bool> ask(asked, askedSpeed);
    if (!range.empty())
        s.clock.startRange(static_cast<std::uint32_t>(from + kSecondsTo1970), asked != 0 ? asked : 1);
    RMLOG(2, "RTSP session %u PLAY, range \"%s\", speed code %d", s.uiId, range.c_str(), speed);
    std::weak_ptr<Session> weak = session;
    s.client->request("PLAY", headers, [weak, done, ask, rateMustHold](int code, const rtsp::Message& answer) {
        const double asked = ask.first;
        auto held = weak.lock();
        if (!held || held->bStopping) {
            done(ZEMP_RM_ERR_SESSION);
            return;
        }
        Session& played = *held;
        if (code != ZEMP_RM_OK) {
            // The server plays on as before: what came meanwhile is its stream.
            for (Track& track : played.tracks)
                track.bBaseKnown = false;
            releaseHeld(played);
            done(code);
            return;
        }
        played.bPlaying = true;
        // An answer without Scale plays at normal speed (RFC 2326 12.34), whatever the request asked for.
        double granted = 1;
        if (const std::string* scale = answer.headers.find("Scale"))
            rtsp::parseScale(*scale, granted);
        played.dRate = granted;
        const double wanted = asked != 0 ? asked : 1;
        const bool scaleTaken = std::fabs(granted - wanted) <= 0.01 * std::fabs(wanted);
        // A server that did not take the Scale and names a Speed instead delivers faster or slower (RFC 2326 12.35)
        // until a request names another: the next PLAYs ask for normal delivery, until an answer has it.
        double delivered = 1;
        const std::string* speedValue = answer.headers.find("Speed");
        if (speedValue && rtsp::parseScale(*speedValue, delivered))
            played.bServerSpeed = std::fabs(delivered - 1) > 0.01 && !scaleTaken;
        else if (ask.second)
            played.bServerSpeed = false;
        // The position is the server's: the start of the range that it answered, then the stream's own clock,
        // which goes on from where the first packet after this PLAY is. A server of stored media answers the range
        // that it plays, from a key frame before the time asked for (RFC 2326 12.29): a clock range as it stands,
        // an npt range for a session that counts in npt, its seconds from the stream's start.
        std::uint32_t start = 0;
        rtsp::Range answered;
        const std::string* value = answer.headers.find("Range");
        const bool read = value && rtsp::parseRange(*value, answered) && answered.bStart;
        const bool haveClock = read && answered.eUnit == rtsp::Range::Unit::Clock;
        const bool haveNpt = read && answered.eUnit == rtsp::Range::Unit::Npt && !played.bClockRange;
        const bool haveStart = haveClock || haveNpt;
        if (haveNpt)
            start = static_cast<std::uint32_t>(static_cast<long long>(std::floor(answered.dStart)) + kSecondsTo1970);
        if (haveClock) {
            start = static_cast<std::uint32_t>(static_cast<long long>(std::floor(answered.dStart)) + kSecondsTo1970);
            // A range far from the one asked is of the server's own clock (a replay of a recording that it counts
            // from 1900): the jumps and the end go by it from now on.
            const long long answeredStart = static_cast<long long>(std::floor(answered.dStart));
            const long long askedEnd = played.llEnd > 0 ? played.llEnd : played.llBegin;
            if (played.bClockRange &&
                (played.bServerClock || answeredStart < played.llBegin - 86400 || answeredStart > askedEnd + 86400)) {
                played.bServerClock = true;
                played.llServerBegin = answeredStart;
                played.bServerEnd = answered.bEnd;
                played.llServerEnd = static_cast<long long>(std::ceil(answered.dEnd));
            }
        }
        const std::uint32_t* rtpTime = nullptr;
        for (const Track& track : played.tracks) {
            const rtsp::ClientTrack& set = played.client->tracks()[track.uiClient];
            if (track.info.bVideo && set.bHaveRtpInfo && set.bHaveRtpTime)
                rtpTime = &set.uiRtpTime;
        }
        played.clock.played(granted, haveStart ? &start : nullptr, rtpTime);
        // Until the range's first packet the position is where the answer says that the stream starts.
        if (haveStart && played.clock.pending())
            deliverClock(played, played.clock.seconds());
        // Where each track's new stream starts (the client keeps the answer's RTP-Info with its tracks).
        const std::vector<rtsp::ClientTrack>& set = played.client->tracks();
        for (Track& track : played.tracks)
            if (set[track.uiClient].bHaveRtpInfo) {
                track.bBaseKnown = true;
                track.usBase = set[track.uiClient].usSeq;
                track.baseUntil = std::chrono::steady_clock::now() + kOldRangeFor;
            }
        releaseHeld(played);
        if (!played.client || played.bStopping) { // a data callback stopped the session
            done(ZEMP_RM_ERR_SESSION);
            return;
        }
        for (Track& track : played.tracks)
            sendCaps(played, track);
        if (rateMustHold && asked != 0 && !scaleTaken) {
            RMLOG(4, "RTSP session %u: the server plays at Scale %.2f and Speed %.2f, not at the %.2f asked for",
                  played.uiId, granted, delivered, asked);
            done(ZEMP_RM_ERR_UNSUPPORTED);
            return;
        }
        done(ZEMP_RM_OK);
    });
}

void sendPlay(const std::shared_ptr<Session>& session, std::function<void(int)> done)
{
    sendPlayChecked(session, std::move(done), true);
}

namespace {

// Runs a control on the loop: `change` sets what the next PLAY asks for and says whether one is needed; then the
// PLAY goes out, whether the session plays or is paused (a server takes a new range or Scale while it plays, RFC 7826
// 13.4, and one that refuses it plays on as before), and its outcome comes back. A refusal puts the session back as
// it was before the control; so does a time-out, without a request more. With `keepPaused`, a session that was
// paused is paused again once the PLAY is answered (RFC 2326 10.5: a PLAY with a range from paused), and the control
// returns with the PAUSE's answer.
int runControl(const std::shared_ptr<Session>& session, std::function<bool(Session&)> change, bool keepPaused = false)
{
    if (session->bLost)
        return ZEMP_RM_ERR_CONNECT;
    return awaitOnLoop(
        [session, change, keepPaused](std::function<void(int)> done) {
            if (session->bStopping || !session->client) {
                done(ZEMP_RM_ERR_SESSION);
                return;
            }
            if (session->bLost) {
                done(ZEMP_RM_ERR_CONNECT);
                return;
            }
            const Before was = before(*session);
            if (!change(*session)) {
                done(ZEMP_RM_OK);
                return;
            }
            const bool pauseAgain = keepPaused && !was.bPlaying;
            // The control returns once the session is back as it was, or paused again where it jumped to.
            auto settle = [session, was, done, pauseAgain](int code) {
                if (refusedByServer(code) || code == ZEMP_RM_ERR_TIMEOUT) {
                    undo(session, was, code, [done, code] { done(code); });
                    return;
                }
                if (code != ZEMP_RM_OK || !pauseAgain) {
                    done(code);
                    return;
                }
                if (session->bStopping || !session->client) {
                    done(ZEMP_RM_ERR_SESSION);
                    return;
                }
                sendPause(session, done);
            };
            // A download takes nothing of its first PLAY: the server is paused before the PLAY that starts it, so that
            // no packet of the first is left to come after the second's answer.
            const bool downloadStarts = session->bPlaying && std::any_of(session->tracks.begin(), session->tracks.end(),
                                                                         [](const Track& t) { return t.bWithholding; });
            if (!downloadStarts) {
                sendPlay(session, settle);
                return;
            }
            std::weak_ptr<Session> weak = session;
            session->client->request("PAUSE", rtsp::Headers(), [weak, settle](int code, const rtsp::Message&) {
                auto paused = weak.lock();
                if (!paused || paused->bStopping) {
                    settle(ZEMP_RM_ERR_SESSION);
                    return;
                }
                if (code != ZEMP_RM_OK) {
                    settle(code);
                    return;
                }
                paused->bPlaying = false;
                sendPlay(paused, settle);
            });
        },
        2 * kControlLimit + 1s);
}

} // namespace

// A new speed from where the stream stands; a paused session resumes at it.
int playAtSpeed(const std::shared_ptr<Session>& session, int speed)
{
    return runControl(session, [speed](Session& s) {
        const bool changed = s.iSpeed != speed || speed == 23;
        s.iSpeed = speed;
        s.bStep = speed == 23;
        // A server that still delivers at a speed of its own is asked again, even for the speed that it should have.
        return changed || !s.bPlaying || s.bServerSpeed;
    });
}

// A new speed from `from`; a paused session resumes there.
int playFromAt(const std::shared_ptr<Session>& session, int speed, long long from)
{
    if (from < 0)
        return ZEMP_RM_ERR_PARAM;
    return runControl(session, [speed, from](Session& s) {
        s.iSpeed = speed;
        s.bStep = speed == 23;
        s.llNextFrom = inServerClock(s, from);
        s.strNextRange = rangeFrom(s, s.llNextFrom);
        return true;
    });
}

// A jump at the current speed; a paused session jumps at once and stays paused at the new range's start.
int jumpTo(const std::shared_ptr<Session>& session, long long seconds)
{
    if (seconds < 0)
        return ZEMP_RM_ERR_PARAM;
    return runControl(
        session,
        [seconds](Session& s) {
            s.llNextFrom = inServerClock(s, seconds);
            s.strNextRange = rangeFrom(s, s.llNextFrom);
            return true;
        },
        true);
}

int pauseSession(const std::shared_ptr<Session>& session)
{
    if (session->bLost)
        return ZEMP_RM_ERR_CONNECT;
    return awaitOnLoop(
        [session](std::function<void(int)> done) {
            if (session->bStopping || !session->client) {
                done(ZEMP_RM_ERR_SESSION);
                return;
            }
            if (!session->bPlaying) {
                done(ZEMP_RM_OK);
                return;
            }
            sendPause(session, done);
        },
        kControlLimit + 1s);
}

} // namespace trgst::rm
