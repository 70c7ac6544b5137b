// The RTSP server of the simulator, over gst-rtsp-server, on a main loop of its own.

#include "simulator/rtsp_server.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace sim {

struct RtspServer::Impl {
    std::string address;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GstRTSPServer* server = nullptr;
    GstRTSPAuth* auth = nullptr;
    std::thread thread;
    int port = 0;
};

RtspServer::RtspServer(const std::string& address) : m_impl(std::make_unique<Impl>())
{
    static const bool s_bStarted = gst_init_check(nullptr, nullptr, nullptr);
    (void)s_bStarted;
    m_impl->address = address;
    m_impl->context = g_main_context_new();
    m_impl->loop = g_main_loop_new(m_impl->context, FALSE);
    m_impl->server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(m_impl->server, address.c_str());
    gst_rtsp_server_set_service(m_impl->server, "0");
    gst_rtsp_server_attach(m_impl->server, m_impl->context);
    m_impl->port = gst_rtsp_server_get_bound_port(m_impl->server);
    m_impl->thread = std::thread([loop = m_impl->loop] { g_main_loop_run(loop); });
}

RtspServer::~RtspServer()
{
    dropClients();
    g_main_loop_quit(m_impl->loop);
    m_impl->thread.join();
    GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(m_impl->server);
    gst_rtsp_session_pool_cleanup(pool);
    g_object_unref(pool);
    if (m_impl->auth)
        g_object_unref(m_impl->auth);
    g_object_unref(m_impl->server);
    g_main_loop_unref(m_impl->loop);
    g_main_context_unref(m_impl->context);
}

void RtspServer::mount(const std::string& path, const std::string& launch)
{
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, launch.c_str());
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    if (m_impl->auth)
        gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                        GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_impl->server);
    gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory);
    g_object_unref(mounts);
}

void RtspServer::requireCredentials(const std::string& user, const std::string& password)
{
    if (!m_impl->auth) {
        m_impl->auth = gst_rtsp_auth_new();
        gst_rtsp_auth_set_supported_methods(m_impl->auth,
                                            static_cast<GstRTSPAuthMethod>(GST_RTSP_AUTH_BASIC | GST_RTSP_AUTH_DIGEST));
        gst_rtsp_server_set_auth(m_impl->server, m_impl->auth);
    }
    GstRTSPToken* token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
    gchar* basic = gst_rtsp_auth_make_basic(user.c_str(), password.c_str());
    gst_rtsp_auth_add_basic(m_impl->auth, basic, token);
    g_free(basic);
    gst_rtsp_auth_add_digest(m_impl->auth, user.c_str(), password.c_str(), token);
    gst_rtsp_token_unref(token);
}

void RtspServer::dropClients()
{
    gst_rtsp_server_client_filter(
        m_impl->server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; }, nullptr);
}

int RtspServer::port() const
{
    return m_impl->port;
}

std::string RtspServer::url(const std::string& path) const
{
    return "rtsp://" + m_impl->address + ":" + std::to_string(m_impl->port) + path;
}

std::string RtspServer::launch(const std::string& video, const std::string& audio, int gop, const std::string& pattern)
{
    const std::string gopText = std::to_string(gop);
    std::string line =
        "( videotestsrc is-live=true pattern=" + pattern + " ! video/x-raw,width=640,height=360,framerate=25/1 ! ";
    if (video == "h265")
        line +=
            "x265enc tune=zerolatency speed-preset=ultrafast key-int-max=" + gopText + " ! rtph265pay name=pay0 pt=96";
    else if (video == "jpeg")
        line += "videoconvert ! video/x-raw,format=I420 ! jpegenc ! rtpjpegpay name=pay0 pt=26";
    else
        line +=
            "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=" + gopText + " ! rtph264pay name=pay0 pt=96";
    if (audio == "pcmu")
        line += " audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! rtppcmupay name=pay1 pt=0";
    else if (audio == "pcma")
        line += " audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1 pt=8";
    else if (audio == "aac")
        line +=
            " audiotestsrc is-live=true ! audio/x-raw,rate=16000,channels=1 ! voaacenc ! rtpmp4gpay name=pay1 pt=97";
    return line + " )";
}

} // namespace sim
