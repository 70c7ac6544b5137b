// Errors and the end of a stream: the error callback from the worker, the no-data watch on the loop, a lost
// connection reported once, and the end of a playback's range.

#include "platform/media/session.h"

#include <algorithm>

namespace trgst::rm {

namespace {

// Whether the stream that ended had come to the end of its range.
bool reachedEnd(const Session& session)
{
    if (!session.bRanged)
        return false;
    if (!session.clock.running())
        return true; // no recording time came with the stream: the server's end is all there is to go by
    const long long reached = static_cast<long long>(session.clock.seconds()) - kSecondsTo1970;
    // A server of a clock of its own ends where the range that it answered ends; without an end, where it ends.
    if (session.bServerClock)
        return !session.bServerEnd || reached + 1 >= session.llServerEnd;
    return reached + 1 >= session.llEnd;
}

// The end of the stream: the end of a playback's range, or a live server that closed the stream.
void onEnd(const std::shared_ptr<Session>& session)
{
    // A download's first PLAY ends unheard, but not once the PLAY that starts the download was sent.
    if (session->bStopping || session->bLost || session->bEnded || (session->bDownload && session->iPlays <= 1))
        return;
    session->bEnded = true;
    deliverRecord(*session, trgst::side::kEnd);
    reportError(session->uiId, reachedEnd(*session) ? RM_SESSION_ERR_END_OF_RANGE : RM_SESSION_ERR_CONNECTION_LOST);
}

bool allLeft(const Session& session)
{
    return std::all_of(session.tracks.begin(), session.tracks.end(), [](const Track& track) { return track.bLeft; });
}

void tick(const std::weak_ptr<Session>& weak)
{
    auto session = weak.lock();
    if (!session || session->bStopping)
        return;
    session->uiNoDataTimer = module().loop.at(std::chrono::steady_clock::now() + kNoDataTick, [weak] { tick(weak); });
    if (session->bLost)
        return;
    if (session->bPacketSinceTick) {
        session->bPacketSinceTick = false;
        session->iQuietTicks = 0;
        session->bNoDataReported = false;
        return;
    }
    // A pause sends nothing, and counts nothing; nor does a stream that ended.
    if (!session->bPlaying || session->bEnded) {
        session->iQuietTicks = 0;
        return;
    }
    ++session->iQuietTicks;
    // Nothing at all since the first PLAY over UDP: the media may not reach this host over UDP, but over TCP.
    if (!session->bPacketCame && !session->bFellBack && session->client && session->client->config().bUdp &&
        session->iQuietTicks >= kTcpFallbackAfter / kNoDataTick) {
        session->iQuietTicks = 0;
        fallBackToTcp(session);
        return;
    }
    if (session->iQuietTicks < kNoDataLimit / kNoDataTick)
        return;
    if (!session->bNoDataReported)
        RMLOG(4, "RTSP session %u: no packet came for %lld s", session->uiId,
              static_cast<long long>(std::chrono::seconds(kNoDataLimit).count()));
    reportNoData(*session);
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

// Once for each silence.
void reportNoData(Session& session)
{
    if (!session.bNoDataReported.exchange(true))
        reportError(session.uiId, RM_SESSION_ERR_NO_DATA);
}

// From the answer to the first PLAY: a session that has had no packet for a while since then, or since its last
// packet, reports no data once, unless it is paused or its stream has ended; packets that come again make the next
// silence count anew.
void watchForData(const std::shared_ptr<Session>& session)
{
    if (session->uiNoDataTimer)
        return;
    std::weak_ptr<Session> weak = session;
    session->uiNoDataTimer = module().loop.at(std::chrono::steady_clock::now() + kNoDataTick, [weak] { tick(weak); });
}

// The connection broke or the server closed it: reported once, and every control fails from now on. A playback
// whose server closes the connection at the end of its range has come to its end.
void onLost(const std::shared_ptr<Session>& session, int code)
{
    if (session->bStopping)
        return;
    if (session->client && session->client->fault())
        RMLOG(4, "RTSP session %u: a protocol fault of the server, %s", session->uiId, session->client->fault());
    if (!session->bStartComplete) {
        markStarted(*session, code);
        return;
    }
    if (session->bRanged && !session->bEnded && reachedEnd(*session)) {
        onEnd(session);
        session->bLost = true;
        return;
    }
    if (session->bLost.exchange(true) || session->bEnded)
        return;
    RMLOG(4, "RTSP session %u: the connection is lost, code %d", session->uiId, code);
    reportError(session->uiId, RM_SESSION_ERR_CONNECTION_LOST);
}

// Each track's source says goodbye at its stream's end; once every track's has, the stream has ended. A playback's
// range ends there and then; a live stream's end waits a while for a new source (see kGoodbyeGrace).
void onBye(const std::shared_ptr<Session>& session, std::size_t index, std::uint32_t ssrc)
{
    for (Track& track : session->tracks)
        if (track.uiClient == index) {
            track.bLeft = true;
            track.uiLeftSource = ssrc;
        }
    if (!allLeft(*session))
        return;
    if (session->bRanged) {
        onEnd(session);
        return;
    }
    if (session->uiGoodbyeTimer)
        return;
    RMLOG(2, "RTSP session %u: every source said goodbye", session->uiId);
    std::weak_ptr<Session> weak = session;
    session->uiGoodbyeTimer = module().loop.at(std::chrono::steady_clock::now() + kGoodbyeGrace, [weak] {
        auto held = weak.lock();
        if (!held)
            return;
        held->uiGoodbyeTimer = 0;
        if (allLeft(*held))
            onEnd(held);
    });
}

// A source that goes on sending after its goodbye has not left (RFC 3550 6.3.7 has a BYE end what a source sends, but
// a server may say it at a pause, or of a stream that it goes on with): a live stream's end waits no more for it. A
// playback's range has ended at the goodbye already.
void onSendsOn(Session& session, std::size_t index, std::uint32_t ssrc)
{
    for (Track& track : session.tracks)
        if (track.uiClient == index && track.bLeft && track.uiLeftSource == ssrc) {
            track.bLeft = false;
            RMLOG(2, "RTSP session %u: the source %08X sends on after its goodbye", session.uiId, ssrc);
        }
}

} // namespace trgst::rm
