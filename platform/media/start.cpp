// The start of a session on the loop: its client, the choice of its tracks, its first PLAY and what completes the
// start; the stop; and the wait of a caller for what it asked of the loop.

#include "platform/media/session.h"

#include "base/network_param.h"

#include <glib.h>

#include <algorithm>

namespace trgst::rm {

namespace {

// At most one video and one audio track of a kind that the player can take; metadata is never set up. The sendonly
// track is the device's ear: only G.711, and only when a voice session asked for it.
bool chooseTrack(Session& session, const rtsp::ClientTrack& track)
{
    const int code = encodeTypeOf(track.strMedia, track.strEncoding);
    if (track.bSendOnly) {
        std::lock_guard<std::mutex> lock(session.mutex);
        if (!session.bWantBackchannel || session.iBackchannelCodec != 0 || (code != 1 && code != 2))
            return false;
        session.iBackchannelCodec = code;
        ++session.uiChosen;
        return true;
    }
    const bool video = track.strMedia == "video";
    for (const Track& chosen : session.tracks)
        if (chosen.info.bVideo == video)
            return false;
    if (code == 0)
        return false;
    Track chosen;
    chosen.uiClient = session.uiChosen++;
    chosen.info.bVideo = video;
    chosen.info.iPayloadType = track.iPayload;
    chosen.info.iEncodeType = code;
    chosen.info.iClockRate = track.iClockRate;
    chosen.info.iChannels = track.iChannels > 0 ? track.iChannels : 1;
    // With several formats offered, the first packet tells which one the server chose.
    chosen.bKnown = !track.bSeveralFormats;
    chosen.bWithholding = session.bDownload;
    session.tracks.push_back(chosen);
    return true;
}

// The start is complete once the server has answered PLAY: every track is set up by then, and its payload type,
// encoding and clock rate are those that the description gave. A track whose description left its format open,
// and every track of a session that waits for its packets, completes with its first packet.
void startIfComplete(Session& session)
{
    bool complete = session.bPlaying;
    for (const Track& track : session.tracks)
        complete = complete && (track.bFirstCame || (track.bKnown && !session.bAwaitPackets));
    if (complete) {
        session.bStartComplete = true;
        markStarted(session, ZEMP_RM_OK);
    }
}

void onSetUp(const std::shared_ptr<Session>& session, int code)
{
    if (code != ZEMP_RM_OK || session->bStopping) {
        if (session->client && session->client->fault())
            RMLOG(4, "RTSP session %u: a protocol fault of the server, %s", session->uiId, session->client->fault());
        markStarted(*session, code != ZEMP_RM_OK ? code : ZEMP_RM_ERR_SESSION);
        return;
    }
    if (session->tracks.empty()) {
        markStarted(*session, ZEMP_RM_ERR_NO_STREAM);
        return;
    }
    int videoPayload = -1, audioPayload = -1;
    {
        std::lock_guard<std::mutex> lock(session->mutex);
        for (const Track& track : session->tracks) {
            session->described.push_back(track.info);
            (track.info.bVideo ? videoPayload : audioPayload) = track.info.iPayloadType;
            const rtsp::ClientTrack& set = session->client->tracks()[track.uiClient];
            if (track.info.bVideo && set.iServerRtpPort > 0) {
                session->usServerRtp = static_cast<unsigned short>(set.iServerRtpPort);
                session->usServerRtcp = static_cast<unsigned short>(set.iServerRtcpPort > 0 ? set.iServerRtcpPort : 0);
            }
        }
    }
    session->bOnePayload = videoPayload >= 0 && videoPayload == audioPayload;
    std::weak_ptr<Session> weak = session;
    sendPlay(session, [weak](int played) {
        auto held = weak.lock();
        if (!held)
            return;
        if (played != ZEMP_RM_OK) {
            markStarted(*held, played); // a refused first PLAY fails the start, whatever the refusal
            return;
        }
        watchForData(held);
        startIfComplete(*held);
    });
}

} // namespace

namespace {

// What the session's client tells it; `select` chooses the tracks.
rtsp::ClientEvents eventsFor(const std::shared_ptr<Session>& session)
{
    std::weak_ptr<Session> weak = session;
    rtsp::ClientEvents events;
    events.select = [weak](const rtsp::ClientTrack& track) {
        auto held = weak.lock();
        return held && chooseTrack(*held, track);
    };
    events.packet = [weak](std::size_t index, const std::uint8_t* data, std::size_t length) {
        if (auto held = weak.lock()) {
            onPacket(*held, index, data, length);
            if (!held->bStartComplete)
                startIfComplete(*held);
        }
    };
    events.senderReport = [weak](std::size_t index, std::uint32_t seconds, std::uint32_t fraction,
                                 std::uint32_t rtpTime) {
        if (auto held = weak.lock())
            onSenderReport(*held, index, (static_cast<std::uint64_t>(seconds) << 32) | fraction, rtpTime);
    };
    events.bye = [weak](std::size_t index, std::uint32_t ssrc) {
        if (auto held = weak.lock())
            onBye(held, index, ssrc);
    };
    events.sendsOn = [weak](std::size_t index, std::uint32_t ssrc) {
        if (auto held = weak.lock())
            onSendsOn(*held, index, ssrc);
    };
    events.lost = [weak](int code) {
        if (auto held = weak.lock())
            onLost(held, code);
    };
    const std::uint32_t id = session->uiId;
    events.note = [id](int level, const std::string& line) { RMLOG(level, "RTSP session %u: %s", id, line.c_str()); };
    return events;
}

// The silence goes on, and the no-data watch reports it; every control fails from now on.
void tcpBroughtNothing(Session& session, int code)
{
    RMLOG(4, "RTSP session %u: TCP brought nothing either, code %d", session.uiId, code);
    if (session.client)
        session.client->close();
    session.bPlaying = true;
}

} // namespace

void beginSession(const std::shared_ptr<Session>& session, rtsp::ClientConfig config)
{
    if (session->bStopping) {
        markStarted(*session, ZEMP_RM_ERR_SESSION);
        return;
    }
    std::weak_ptr<Session> weak = session;
    session->client = std::make_shared<rtsp::Client>(module().loop, std::move(config), eventsFor(session));
    session->client->start([weak](int code) {
        if (auto held = weak.lock())
            onSetUp(held, code);
    });
}

// The server answered UDP, and its media never came (a firewall or a NAT between drops it): the session is set up
// again over interleaved TCP, on a connection of its own, once. The old session is torn down first, as a device
// may serve a stream to one session alone. A download is not set up again. The same tracks are chosen, so the delivery,
// the player that takes it and the callbacks see one stream; the first PLAY is sent again, from the start of its range
// for a playback. Only when TCP brings nothing either is the silence reported.
void fallBackToTcp(const std::shared_ptr<Session>& session)
{
    // A download's first PLAY is one that it does not hear: it is not played from a fresh start.
    if (session->bFellBack || !session->client || session->bStopping || session->bLost || session->bDownload)
        return;
    session->bFellBack = true;
    const std::shared_ptr<rtsp::Client> old = session->client;
    rtsp::ClientConfig config = old->config();
    config.bUdp = false;
    std::vector<std::size_t> media;
    for (const rtsp::ClientTrack& track : old->tracks())
        media.push_back(track.uiMedia);
    RMLOG(4, "RTSP session %u: no packet came over UDP in %lld s; set up again over TCP", session->uiId,
          static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kTcpFallbackAfter).count()));
    old->close();
    rtsp::ClientEvents events = eventsFor(session);
    events.select = [media](const rtsp::ClientTrack& track) {
        return std::find(media.begin(), media.end(), track.uiMedia) != media.end();
    };
    session->bPlaying = false; // nothing counts as silence until TCP has had its PLAY
    session->iPlays = 0;
    session->strNextRange = session->strFirstRange;
    session->client = std::make_shared<rtsp::Client>(module().loop, std::move(config), std::move(events));
    std::weak_ptr<Session> weak = session;
    const std::size_t chosen = media.size();
    session->client->start([weak, chosen](int code) {
        auto held = weak.lock();
        if (!held || held->bStopping)
            return;
        if (code == ZEMP_RM_OK && held->client->tracks().size() != chosen)
            code = ZEMP_RM_ERR_NO_STREAM; // the description changed meanwhile
        if (code != ZEMP_RM_OK) {
            tcpBroughtNothing(*held, code);
            return;
        }
        sendPlay(held, [weak](int played) {
            auto again = weak.lock();
            if (again && !again->bStopping && played != ZEMP_RM_OK)
                tcpBroughtNothing(*again, played);
        });
    });
}

void markStarted(Session& session, int result)
{
    std::lock_guard<std::mutex> lock(session.mutex);
    if (session.iStartResult == -1) {
        session.iStartResult = result;
        session.cv.notify_all();
    }
}

// How long a start may take: the connection and the answers to the requests of the start, each within the request
// time-out of the library.
std::chrono::seconds startLimit()
{
    return std::chrono::seconds(2 * goNetworkParam.getRevTimeOut());
}

// On the loop, so that no callback of the session runs once it returns; from inside one of the session's own
// callbacks (on the loop) it closes at once.
void stopSession(const std::shared_ptr<Session>& session)
{
    session->bStopping = true;
    session->bDetached = true;
    auto close = [session] {
        for (std::uint64_t* timer : {&session->uiNoDataTimer, &session->uiGoodbyeTimer}) {
            if (*timer)
                module().loop.cancel(*timer);
            *timer = 0;
        }
        if (session->client)
            session->client->close();
        session->client.reset();
    };
    if (!module().loop.call(close, std::chrono::steady_clock::now() + kStopLimit))
        RMLOG(4, "RTSP session %u: the loop did not close it in time", session->uiId);
    markStarted(*session, ZEMP_RM_ERR_SESSION);
}

int awaitOnLoop(const std::function<void(std::function<void(int)>)>& job, std::chrono::milliseconds limit)
{
    if (module().loop.onLoop())
        return ZEMP_RM_ERR_CONTROL; // inside a data callback: the answer could never be read
    struct Outcome {
        std::mutex mutex;
        std::condition_variable cv;
        bool bDone = false;
        int iCode = ZEMP_RM_ERR_TIMEOUT;
    };
    auto outcome = std::make_shared<Outcome>();
    const bool posted = module().loop.post([job, outcome] {
        job([outcome](int code) {
            std::lock_guard<std::mutex> lock(outcome->mutex);
            if (outcome->bDone)
                return;
            outcome->bDone = true;
            outcome->iCode = code;
            outcome->cv.notify_all();
        });
    });
    if (!posted)
        return ZEMP_RM_ERR_SESSION;
    std::unique_lock<std::mutex> lock(outcome->mutex);
    outcome->cv.wait_for(lock, limit, [&] { return outcome->bDone; });
    return outcome->bDone ? outcome->iCode : ZEMP_RM_ERR_TIMEOUT;
}

// Splits the credentials off an rtsp:// address; the rest, query included, stays as it was written.
bool splitAddress(const char* url, std::string& location, std::string& user, std::string& password, std::string& host)
{
    GError* error = nullptr;
    gchar* scheme = nullptr;
    gchar* userPart = nullptr;
    gchar* passwordPart = nullptr;
    gchar* hostPart = nullptr;
    gint port = -1;
    gchar* path = nullptr;
    gchar* query = nullptr;
    gchar* fragment = nullptr;
    const bool parsed =
        g_uri_split_with_user(url, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_HAS_PASSWORD), &scheme,
                              &userPart, &passwordPart, nullptr, &hostPart, &port, &path, &query, &fragment, &error);
    bool ok = parsed && scheme && g_ascii_strcasecmp(scheme, "rtsp") == 0 && hostPart && *hostPart;
    if (ok) {
        auto decoded = [&ok](const gchar* part) {
            if (!part)
                return std::string();
            gchar* plain = g_uri_unescape_string(part, nullptr);
            if (!plain) {
                ok = false;
                return std::string();
            }
            std::string text(plain);
            g_free(plain);
            return text;
        };
        user = decoded(userPart);
        password = decoded(passwordPart);
        host = hostPart;
        gchar* joined =
            g_uri_join(G_URI_FLAGS_ENCODED, "rtsp", nullptr, hostPart, port, path ? path : "", query, fragment);
        location = joined ? joined : "";
        g_free(joined);
        ok = ok && !location.empty();
    }
    if (error)
        g_error_free(error);
    g_free(scheme);
    g_free(userPart);
    g_free(passwordPart);
    g_free(hostPart);
    g_free(path);
    g_free(query);
    g_free(fragment);
    return ok;
}

} // namespace trgst::rm
