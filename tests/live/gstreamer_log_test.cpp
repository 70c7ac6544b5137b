// What GLib and GStreamer say while the library plays a stream goes to the library's log, never to the host's
// standard error; what the host says through them itself goes where it would without the library.

#include <gst/gst.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/mute_rtsp_server.h"
#include "simulator/onvif_device.h"
#include "support/standard_streams.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using test_support::waitFor;

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";
constexpr const char* kLogFolder = "gstreamer-log";
constexpr const char* kHostDomain = "Host";

std::string readFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool contains(const std::string& strText, const std::string& strPart)
{
    return strText.find(strPart) != std::string::npos;
}

// The host's own handler of its own domain, set before the library is loaded.
std::mutex g_oHostMutex;
std::vector<std::string> g_vecHostMessages;

void onHostMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    std::lock_guard<std::mutex> lock(g_oHostMutex);
    g_vecHostMessages.emplace_back(message);
}

bool hostHeard(const std::string& strMessage)
{
    std::lock_guard<std::mutex> lock(g_oHostMutex);
    for (const std::string& strHeard : g_vecHostMessages)
        if (strHeard == strMessage)
            return true;
    return false;
}

// A camera whose stream description names its video in a legacy encoding, which must not keep the stream's caps from
// being read. GST_DEBUG in the host's environment turns GStreamer's debug log on: the player's decoder, set playing
// as soon as the stream's codec is known and pictures are wanted, says what it does.
TEST(GStreamerMessages, TheLibrarysGoToItsLogAndTheHostsGoWhereTheyWouldWithoutIt)
{
    ASSERT_FALSE(gst_is_initialized()) << "GStreamer is to start inside the library, with the environment below";
    setenv("GST_DEBUG", "GST_STATES:5", 1);
    g_log_set_handler(kHostDomain, G_LOG_LEVEL_MASK, onHostMessage, nullptr);
    std::filesystem::remove_all(kLogFolder);
    const std::string strLogFile = std::string(kLogFolder) + "/tavrinsdk.log";

    sim::MuteRtspServer server;
    server.describeAs(sim::MuteRtspServer::Describe::LegacyText);
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.user = kUser;
    stConfig.password = kPassword;
    stConfig.rtspPort = static_cast<std::uint16_t>(server.port());
    sim::OnvifDevice camera(stConfig);
    ASSERT_TRUE(camera.running());

    support::StandardStreams streams;
    ASSERT_EQ(TAVRIN_SetLogPath(kLogFolder), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
    tagTAVRINDeviceInfo stDevice{};
    void* pvUser = TAVRIN_Login("127.0.0.1", static_cast<int16_t>(camera.port()), kUser, kPassword, &stDevice);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    tagTAVRINPreviewInfo stInfo{};
    stInfo.dwChannelID = 1;
    stInfo.dwLinkMode = 1;
    stInfo.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stInfo, nullptr, nullptr);
    ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
    ASSERT_EQ(TAVRIN_SetPlayDecodeVideoCB(
                  pvPlay, [](void*, const tagTAVRINPictureData*, void*) {}, 1, nullptr),
              TAVRIN_TRUE);
    EXPECT_TRUE(waitFor([&] { return contains(readFile(strLogFile), "GStreamer "); }))
        << "GStreamer's debug log is not in the library's log";
    EXPECT_FALSE(contains(readFile(strLogFile), "caps cannot be read")) << "the legacy text spoilt the caps";

    // The host's own messages, from its own thread while the stream plays: to its handler, to GLib's default handler
    // (standard error) and to GStreamer's debug printer (standard error), as without the library.
    g_log(kHostDomain, G_LOG_LEVEL_WARNING, "the host's own message");
    g_log("GStreamer", G_LOG_LEVEL_WARNING, "the host's own GStreamer warning");
    GstDebugCategory* pstCategory = _gst_debug_get_category("GST_STATES");
    ASSERT_NE(pstCategory, nullptr);
    GST_CAT_WARNING(pstCategory, "the host's own state line");
    EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    // The clean-up gave GStreamer its printer back.
    EXPECT_EQ(gst_debug_remove_log_function(gst_debug_log_default), 1u);
    gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    streams.restore();

    const std::string strLog = readFile(strLogFile);
    EXPECT_TRUE(hostHeard("the host's own message"));
    EXPECT_FALSE(contains(streams.error(), "x-name")) << streams.error();
    EXPECT_FALSE(contains(streams.error(), "gstelement.c")) << streams.error();
    EXPECT_TRUE(contains(streams.error(), "the host's own GStreamer warning")) << streams.error();
    EXPECT_TRUE(contains(streams.error(), "the host's own state line")) << streams.error();
    EXPECT_FALSE(contains(strLog, "the host's own")) << "the library's log holds what the host said";
    EXPECT_TRUE(streams.output().empty()) << streams.output();
}

} // namespace
