// The hooks of the simulator's RTSP server on each client's requests: what it records of them, and how it answers
// PLAY, PAUSE and DESCRIBE of recordings and clips, or as a test has made it.

#include "simulator/rtsp_server_impl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

namespace {

std::string headerOf(GstRTSPMessage* message, GstRTSPHeaderField field)
{
    gchar* value = nullptr;
    return gst_rtsp_message_get_header(message, field, &value, 0) == GST_RTSP_OK && value ? value : "";
}

// Whether `path` lies under one of `mounts`.
bool under(const std::vector<std::string>& mounts, const std::string& path)
{
    return std::any_of(mounts.begin(), mounts.end(),
                       [&path](const std::string& mount) { return path.compare(0, mount.size(), mount) == 0; });
}

// The option tags that a request requires (RFC 2326 12.32), over every Require header, comma-separated.
std::string requiredOf(GstRTSPMessage* request)
{
    std::string tags;
    gchar* value = nullptr;
    for (gint i = 0; gst_rtsp_message_get_header(request, GST_RTSP_HDR_REQUIRE, &value, i) == GST_RTSP_OK; ++i) {
        gchar** split = g_strsplit(value, ",", -1);
        for (gchar** tag = split; *tag; ++tag)
            if (*g_strstrip(*tag))
                tags += (tags.empty() ? "" : ", ") + std::string(*tag);
        g_strfreev(split);
    }
    return tags;
}

// Refuses what the server's own check of a request's Require lets through, which knows only some methods and
// factory types: a recording supports the replay feature tag, a mount with voice the back channel, and a request that
// requires anything else of its path is refused with 551, its tags kept for the answer's Unsupported header.
GstRTSPStatusCode checkRequired(GstRTSPClient* client, GstRTSPContext* context, RtspServer::Impl& impl)
{
    const std::string required = requiredOf(context->request);
    if (required.empty())
        return GST_RTSP_STS_OK;
    const std::string path = context->uri && context->uri->abspath ? context->uri->abspath : "";
    std::vector<std::string> recordings;
    std::vector<std::string> voices;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        for (const auto& recording : impl.recordings)
            recordings.push_back(recording.first);
        voices = impl.voiceMounts;
    }
    std::string unsupported;
    gchar** tags = g_strsplit(required.c_str(), ", ", -1);
    for (gchar** tag = tags; *tag; ++tag) {
        const std::string name = *tag;
        if ((name == "onvif-replay" && under(recordings, path)) ||
            (name == "www.onvif.org/ver20/backchannel" && under(voices, path)))
            continue;
        unsupported += (unsupported.empty() ? "" : ", ") + name;
    }
    g_strfreev(tags);
    if (unsupported.empty())
        return GST_RTSP_STS_OK;
    g_object_set_data_full(G_OBJECT(client), "sim-unsupported", g_strdup(unsupported.c_str()), g_free);
    return GST_RTSP_STS_OPTION_NOT_SUPPORTED;
}

// SETUP and PAUSE: what they require is all that is checked of them here.
GstRTSPStatusCode onPreRequest(GstRTSPClient* client, GstRTSPContext* context, gpointer user)
{
    return checkRequired(client, context, *static_cast<RtspServer::Impl*>(user));
}

// "20261201T000010Z" as seconds since 1970; -1 when it is not one.
long long clockSeconds(const std::string& text)
{
    std::tm parts{};
    if (std::sscanf(text.c_str(), "%4d%2d%2dT%2d%2d%2d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec) != 6)
        return -1;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<long long>(timegm(&parts));
}

// A time of the recording as the file's play position: the footage's gap holds nothing of the file.
long long positionOf(const RtspServer::Impl::Recording& recording, long long clock)
{
    long long position = clock - recording.begin;
    if (recording.gapSeconds > 0 && clock > recording.gapAt)
        position -= std::min<long long>(clock - recording.gapAt, recording.gapSeconds);
    return position > 0 ? position : 0;
}

// The recording's own clock as the file's play position: a clock range becomes the same span in npt.
std::string nptOf(const std::string& range, const RtspServer::Impl::Recording& recording)
{
    const std::size_t dash = range.find('-');
    if (range.compare(0, 6, "clock=") != 0 || dash == std::string::npos)
        return range;
    const long long from = clockSeconds(range.substr(6, dash - 6));
    const long long to = clockSeconds(range.substr(dash + 1));
    if (from < 0)
        return range;
    std::string npt = "npt=" + std::to_string(positionOf(recording, from)) + "-";
    if (to >= 0)
        npt += std::to_string(positionOf(recording, to));
    return npt;
}

// Whether a Scale asks for backwards play, which a file served here cannot do.
bool backwards(const std::string& scale)
{
    return !scale.empty() && std::atof(scale.c_str()) < 0;
}

// The length of the clip that a PLAY is for, in seconds; very large while it is not known.
double clipSeconds(GstRTSPContext* context)
{
    double seconds = 1e9;
    gchar* range =
        context->media ? gst_rtsp_media_get_range_string(context->media, FALSE, GST_RTSP_RANGE_NPT) : nullptr;
    if (range) {
        const char* dash = std::strchr(range, '-');
        if (dash && dash[1] != '\0')
            seconds = std::atof(dash + 1);
        g_free(range);
    }
    return seconds;
}

// A server that plays at normal speed only takes the Scale out of the request, so that the media is not sped up,
// and names the one it plays at in the reply.
void dropScale(GstRTSPClient* client, GstRTSPContext* context)
{
    const bool asked = !headerOf(context->request, GST_RTSP_HDR_SCALE).empty();
    g_object_set_data(G_OBJECT(client), "sim-scale-asked", GINT_TO_POINTER(asked ? 1 : 0));
    gst_rtsp_message_remove_header(context->request, GST_RTSP_HDR_SCALE, -1);
}

GstRTSPStatusCode onPrePlay(GstRTSPClient* client, GstRTSPContext* context, gpointer user)
{
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    const GstRTSPStatusCode required = checkRequired(client, context, impl);
    if (required != GST_RTSP_STS_OK)
        return required;
    const std::string path = context->uri && context->uri->abspath ? context->uri->abspath : "";
    std::lock_guard<std::mutex> lock(impl.mutex);
    for (const std::string& clip : impl.clips) {
        if (path.compare(0, clip.size(), clip) != 0)
            continue;
        RtspServer::Play play;
        play.path = clip;
        play.range = headerOf(context->request, GST_RTSP_HDR_RANGE);
        play.scale = headerOf(context->request, GST_RTSP_HDR_SCALE);
        play.speed = headerOf(context->request, GST_RTSP_HDR_SPEED);
        // A clip knows only its own npt: a clock range is a unit that it does not implement (RFC 2326, 3.6), and a
        // range that starts past the clip's end is out of bounds (11.4.9).
        if (play.range.compare(0, 6, "clock=") == 0)
            play.status = GST_RTSP_STS_NOT_IMPLEMENTED;
        else if (play.range.compare(0, 4, "npt=") == 0 && std::atof(play.range.c_str() + 4) > clipSeconds(context))
            play.status = GST_RTSP_STS_INVALID_RANGE;
        else if (backwards(play.scale) && !impl.normalSpeedOnly)
            play.status = GST_RTSP_STS_HEADER_FIELD_NOT_VALID_FOR_RESOURCE;
        if (impl.normalSpeedOnly)
            dropScale(client, context);
        impl.plays.push_back(play);
        return static_cast<GstRTSPStatusCode>(play.status);
    }
    for (const auto& recording : impl.recordings) {
        if (path.compare(0, recording.first.size(), recording.first) != 0)
            continue;
        RtspServer::Play play;
        play.path = recording.first;
        play.range = headerOf(context->request, GST_RTSP_HDR_RANGE);
        play.scale = headerOf(context->request, GST_RTSP_HDR_SCALE);
        play.speed = headerOf(context->request, GST_RTSP_HDR_SPEED);
        gchar* rate = nullptr;
        if (gst_rtsp_message_get_header_by_name(context->request, "Rate-Control", &rate, 0) == GST_RTSP_OK && rate)
            play.rateControl = rate;
        if (!play.range.empty()) {
            gst_rtsp_message_remove_header(context->request, GST_RTSP_HDR_RANGE, -1);
            gst_rtsp_message_add_header(context->request, GST_RTSP_HDR_RANGE,
                                        nptOf(play.range, recording.second).c_str());
        }
        // The file cannot be played backwards: the Scale is refused before it reaches the media.
        if (backwards(play.scale) && !impl.normalSpeedOnly)
            play.status = GST_RTSP_STS_HEADER_FIELD_NOT_VALID_FOR_RESOURCE;
        if (impl.normalSpeedOnly)
            dropScale(client, context);
        if (context->media)
            notePlayCseq(context->media,
                         static_cast<unsigned>(std::atoi(headerOf(context->request, GST_RTSP_HDR_CSEQ).c_str())));
        impl.plays.push_back(play);
        return static_cast<GstRTSPStatusCode>(play.status);
    }
    return GST_RTSP_STS_OK;
}

// Runs on the server's loop after the PAUSE was answered, so that nothing else of the client is handled meanwhile:
// the recording plays on for a while and is paused again.
void onPause(GstRTSPClient*, GstRTSPContext* context, gpointer user)
{
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    const int linger = impl.lingerMs;
    if (linger <= 0 || !context->sessmedia)
        return;
    {
        const std::string path = context->uri && context->uri->abspath ? context->uri->abspath : "";
        std::lock_guard<std::mutex> lock(impl.mutex);
        bool recording = false;
        for (const auto& entry : impl.recordings)
            recording = recording || path.compare(0, entry.first.size(), entry.first) == 0;
        if (!recording)
            return;
    }
    gst_rtsp_session_media_set_state(context->sessmedia, GST_STATE_PLAYING);
    std::this_thread::sleep_for(std::chrono::milliseconds(linger));
    gst_rtsp_session_media_set_state(context->sessmedia, GST_STATE_PAUSED);
}

std::string addressOf(const GstRTSPContext* context)
{
    std::string address = context->uri->abspath;
    if (context->uri->query)
        address += std::string("?") + context->uri->query;
    return address;
}

GstRTSPStatusCode onPreDescribe(GstRTSPClient* client, GstRTSPContext* context, gpointer user)
{
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    const GstRTSPStatusCode required = checkRequired(client, context, impl);
    if (required != GST_RTSP_STS_OK)
        return required;
    if (!context->uri || !context->uri->abspath)
        return GST_RTSP_STS_OK;
    std::function<bool(const std::string&)> check;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        check = impl.describeCheck;
    }
    return !check || check(addressOf(context)) ? GST_RTSP_STS_OK : GST_RTSP_STS_NOT_FOUND;
}

void onDescribe(GstRTSPClient*, GstRTSPContext* context, gpointer user)
{
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    if (!context->uri || !context->uri->abspath)
        return;
    const std::string address = addressOf(context);
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.describes.push_back(address);
}

void onSetup(GstRTSPClient*, GstRTSPContext* context, gpointer user)
{
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    if (!context->request)
        return;
    const std::string transport = headerOf(context->request, GST_RTSP_HDR_TRANSPORT);
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.transports.push_back(transport);
}

// Holds the reply to the PLAY that follows a client's PAUSE when the server is made to: the server starts the media
// only once the reply has gone, so the client's stream stays paused until then.
void holdPlayAfterPause(RtspServer::Impl& impl, GstRTSPClient* client, GstRTSPContext* context)
{
    const int hold = impl.holdPlayMs;
    if (context->method == GST_RTSP_PAUSE) {
        g_object_set_data(G_OBJECT(client), "sim-paused", GINT_TO_POINTER(1));
        ++impl.pausesAnswered;
    }
    if (context->method != GST_RTSP_PLAY || hold == 0 || !g_object_get_data(G_OBJECT(client), "sim-paused"))
        return;
    g_object_set_data(G_OBJECT(client), "sim-paused", nullptr);
    std::unique_lock<std::mutex> lock(impl.mutex);
    if (hold < 0)
        impl.cvHung.wait(lock, [&] { return impl.gone; });
    else
        impl.cvHung.wait_for(lock, std::chrono::milliseconds(hold), [&] { return impl.gone; });
}

// The answer to a PLAY names the rate at which the server plays (RFC 2326 12.34): the media's rate times the rate
// already applied to its data, which GStreamer's server reports apart (Speed and Scale).
void answerScale(GstRTSPContext* context, GstRTSPMessage* message)
{
    gchar* asked = nullptr;
    gdouble rate = 1, applied = 1;
    if (!context->media ||
        gst_rtsp_message_get_header(context->request, GST_RTSP_HDR_SCALE, &asked, 0) != GST_RTSP_OK ||
        !gst_rtsp_media_get_rates(context->media, &rate, &applied))
        return;
    char scale[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(scale, sizeof scale, "%.3f", rate * applied);
    gst_rtsp_message_remove_header(message, GST_RTSP_HDR_SCALE, -1);
    gst_rtsp_message_add_header(message, GST_RTSP_HDR_SCALE, scale);
}

// Holds every reply of a hung server back until the server goes. Tells a running mount of each PLAY answered, and
// keeps its RTP-Info, or, for a server that omits it, drops it from the replies to every PLAY of a client but its
// first.
void onSendMessage(GstRTSPClient* client, GstRTSPContext* context, GstRTSPMessage* message, gpointer user)
{
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    {
        std::unique_lock<std::mutex> lock(impl.mutex);
        impl.cvHung.wait(lock, [&] { return !impl.hung; });
        if (context && context->request && gst_rtsp_message_get_type(message) == GST_RTSP_MESSAGE_RESPONSE) {
            impl.authorizations.push_back(headerOf(context->request, GST_RTSP_HDR_AUTHORIZATION));
            GstRTSPMethod method = GST_RTSP_INVALID;
            GstRTSPStatusCode status = GST_RTSP_STS_INVALID;
            gst_rtsp_message_parse_request(context->request, &method, nullptr, nullptr);
            gst_rtsp_message_parse_response(message, &status, nullptr, nullptr);
            RtspServer::Required required;
            required.method = gst_rtsp_method_as_text(method) ? gst_rtsp_method_as_text(method) : "";
            required.path = context->uri && context->uri->abspath ? context->uri->abspath : "";
            required.require = requiredOf(context->request);
            required.status = static_cast<int>(status);
            impl.requirements.push_back(required);
            if (const auto* tags = static_cast<const gchar*>(g_object_get_data(G_OBJECT(client), "sim-unsupported"))) {
                if (status == GST_RTSP_STS_OPTION_NOT_SUPPORTED)
                    gst_rtsp_message_add_header(message, GST_RTSP_HDR_UNSUPPORTED, tags);
                g_object_set_data(G_OBJECT(client), "sim-unsupported", nullptr);
            }
        }
    }
    if (!context || gst_rtsp_message_get_type(message) != GST_RTSP_MESSAGE_RESPONSE)
        return;
    holdPlayAfterPause(impl, client, context);
    if (context->method != GST_RTSP_PLAY)
        return;
    if (impl.normalSpeedOnly && g_object_get_data(G_OBJECT(client), "sim-scale-asked"))
        gst_rtsp_message_add_header(message, GST_RTSP_HDR_SCALE, "1.000");
    else
        answerScale(context, message);
    std::function<void()> played;
    if (context->uri && context->uri->abspath) {
        std::lock_guard<std::mutex> lock(impl.mutex);
        const auto call = impl.playCalls.find(context->uri->abspath);
        if (call != impl.playCalls.end())
            played = call->second;
    }
    if (played)
        played();
    if (!impl.noRtpInfo) {
        const std::string info = headerOf(message, GST_RTSP_HDR_RTP_INFO);
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (!info.empty())
            impl.rtpInfos.push_back(info);
        return;
    }
    const gintptr plays = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(client), "sim-plays"));
    g_object_set_data(G_OBJECT(client), "sim-plays", GINT_TO_POINTER(plays + 1));
    if (plays > 0)
        gst_rtsp_message_remove_header(message, GST_RTSP_HDR_RTP_INFO, -1);
}

} // namespace

void onClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer user)
{
    // A client that the server dropped may still answer a last request on a thread of its own after the server
    // went: it keeps the state that its handlers use.
    auto& impl = *static_cast<RtspServer::Impl*>(user);
    g_object_set_data_full(G_OBJECT(client), "sim-state", new std::shared_ptr<RtspServer::Impl>(impl.self.lock()),
                           [](gpointer state) { delete static_cast<std::shared_ptr<RtspServer::Impl>*>(state); });
    g_signal_connect(client, "send-message", G_CALLBACK(onSendMessage), user);
    g_signal_connect(client, "pre-play-request", G_CALLBACK(onPrePlay), user);
    g_signal_connect(client, "pre-describe-request", G_CALLBACK(onPreDescribe), user);
    g_signal_connect(client, "describe-request", G_CALLBACK(onDescribe), user);
    g_signal_connect(client, "setup-request", G_CALLBACK(onSetup), user);
    g_signal_connect(client, "pre-setup-request", G_CALLBACK(onPreRequest), user);
    g_signal_connect(client, "pre-pause-request", G_CALLBACK(onPreRequest), user);
    g_signal_connect(client, "pause-request", G_CALLBACK(onPause), user);
}

} // namespace sim
