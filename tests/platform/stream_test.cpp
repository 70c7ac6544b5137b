// Live RTSP streams from a real server through the media module into the player.

#include "platform/common/gst_runtime.h"
#include "platform/media/rm_attach.h"
#include "platform/media/zemp_rm.h"
#include "platform/player/port.h"
#include "platform/player/trplayer.h"
#include "platform/rtmp/trrtmp.h"
#include "simulator/mute_rtsp_server.h"
#include "simulator/rtmp_server.h"
#include "simulator/rtsp_server.h"
#include "support/arrivals.h"
#include "support/hostile_rtsp.h"
#include "support/suite_recording.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

using test_support::waitFor;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the session layer does: the module's packets of a session go to the port opened for it.
std::mutex g_routeMutex;
std::map<unsigned long, unsigned int> g_routes;

int routePacket(unsigned long session, const void* data, int length)
{
    unsigned int port = 0;
    {
        std::lock_guard<std::mutex> lock(g_routeMutex);
        auto it = g_routes.find(session);
        if (it == g_routes.end())
            return 0;
        port = it->second;
    }
    return TRPlayer_InputMediaData(port, data, length);
}

std::mutex g_errorMutex;
std::map<unsigned long, tagRMSessionErrorType> g_errors;
void onModuleError(unsigned long session, tagRMSessionErrorType type)
{
    std::lock_guard<std::mutex> lock(g_errorMutex);
    g_errors[session] = type;
}
bool errorOf(unsigned long session, tagRMSessionErrorType& type)
{
    std::lock_guard<std::mutex> lock(g_errorMutex);
    auto it = g_errors.find(session);
    if (it == g_errors.end())
        return false;
    type = it->second;
    return true;
}

// The payload hand-over of the session layer: module encode types to player kinds and codecs.
void handPayloads(unsigned long session, unsigned int port)
{
    tagRMPayloadType entries[2] = {};
    long long count = 2;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetPayloadType(session, &count, entries));
    tagPlayerPayloadType player[2] = {};
    static const std::map<int, std::pair<int, int>> kMap = {{1, {1, 0}}, {2, {1, 1}}, {3, {1, 2}},
                                                            {4, {0, 2}}, {5, {0, 3}}, {9, {0, 4}}};
    for (long long i = 0; i < count; ++i) {
        player[i].byPayloadType = entries[i].byPayloadType;
        player[i].iMediaKind = kMap.at(entries[i].iEncodeType).first;
        player[i].iCodec = kMap.at(entries[i].iEncodeType).second;
        player[i].iValue = entries[i].iValue;
    }
    ASSERT_EQ(1, TRPlayer_SetPayloadType(port, static_cast<int>(count), player));
    tagRMAudioInfo audio{};
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetAudioInfo(session, &audio));
    tagPlayerAudioInfo playerAudio{audio.byChannels, audio.byBitsPerSample, audio.bySampleRateKHz, 0};
    ASSERT_EQ(1, TRPlayer_SetAudioInfo(port, &playerAudio));
}

struct Seen {
    std::mutex mutex;
    int raw = 0;
    bool rawFirstIsRtp = false;
    int parsedVideo = 0;
    bool firstParsedKey = false;
    unsigned int encodeType = 0;
    unsigned int width = 0, height = 0;
    int decoded = 0;
    unsigned int decodedWidth = 0;
    bool planesSet = false;
    int parsedAudio = 0;
    unsigned int audioCodec = 99;
    int wave = 0;
    std::atomic<bool> freed{false};
    std::atomic<int> afterFree{0};
    std::string firstParsed; // the bytes of the first parsed frame

    int count(int Seen::*field)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return this->*field;
    }
};

void onRaw(unsigned int, const std::uint8_t* data, unsigned int length, unsigned int type, void* user, long long)
{
    Seen& seen = *static_cast<Seen*>(user);
    std::lock_guard<std::mutex> lock(seen.mutex);
    if (seen.freed)
        ++seen.afterFree;
    if (seen.raw++ == 0) {
        seen.rawFirstIsRtp = type == TRPLAYER_DATA_RTP && length >= 12 && (data[0] >> 6) == 2;
    }
}

void onParsedVideo(unsigned int, const tagPlayerParseVideoData* data, void* user, long long)
{
    Seen& seen = *static_cast<Seen*>(user);
    std::lock_guard<std::mutex> lock(seen.mutex);
    if (seen.freed)
        ++seen.afterFree;
    if (seen.parsedVideo++ == 0) {
        seen.firstParsedKey = data->uiKeyFrame == 1 && data->uiLength > 0;
        seen.firstParsed.assign(reinterpret_cast<const char*>(data->pData), data->uiLength);
    }
    seen.encodeType = data->uiEncodeType;
    seen.width = data->uiWidth;
    seen.height = data->uiHeight;
}

void onDecoded(unsigned int, const tagPlayerPictureData* data, void* user, long long)
{
    Seen& seen = *static_cast<Seen*>(user);
    std::lock_guard<std::mutex> lock(seen.mutex);
    if (seen.freed)
        ++seen.afterFree;
    ++seen.decoded;
    seen.decodedWidth = data->uiWidth;
    seen.planesSet = data->apPlane[0] && data->apPlane[1] && data->apPlane[2] && data->auiStride[0] >= 640;
}

void onParsedAudio(unsigned int, const tagPlayerParseAudioData* data, void* user, long long)
{
    Seen& seen = *static_cast<Seen*>(user);
    std::lock_guard<std::mutex> lock(seen.mutex);
    ++seen.parsedAudio;
    seen.audioCodec = data->uiCodec;
}

void onWave(unsigned int, const tagPlayerWaveData* data, void* user, long long)
{
    Seen& seen = *static_cast<Seen*>(user);
    std::lock_guard<std::mutex> lock(seen.mutex);
    if (data->uiLength > 0 && data->uiSampleRate > 0)
        ++seen.wave;
}

// The first key frame and the first decoded picture, by their times in the stream.
struct FirstFrames {
    std::mutex mutex;
    long long keyMs = -1;
    long long pictureMs = -1;
    int pictures = 0;
};

class StreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_Init(128, onModuleError, routePacket, routePacket, nullptr));
        ASSERT_EQ(1, TRPlayer_Init());
        s_server = new sim::RtspServer;
        s_server->mount("/h264", sim::RtspServer::launch("h264", "pcmu"));
        s_server->mount("/h265", sim::RtspServer::launch("h265", "pcma"));
        s_server->mount("/jpeg", sim::RtspServer::launch("jpeg", "aac"));
        s_server->mount("/silent", sim::RtspServer::launch("h264", ""));
        s_server->mount("/latm", sim::RtspServer::launch("h264", "latm"));
        // Small pictures at 100 a second: a stall of the delivery falls within a frame of this stream.
        s_server->mount("/fast", "( videotestsrc is-live=true ! video/x-raw,format=I420,width=160,height=96,"
                                 "framerate=100/1 ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=25 ! "
                                 "rtph264pay name=pay0 pt=96 )");
    }
    static void TearDownTestSuite()
    {
        ZEMP_RM_Cleanup();
        TRPlayer_Cleanup();
        delete s_server;
    }

    // Opens `path` on a new port, the way a live view over TCP does; false when the module refused.
    int open(const std::string& url, bool udp = false, unsigned short localPort = 0)
    {
        EXPECT_EQ(1, TRPlayer_AllocPort(&m_port));
        EXPECT_EQ(1, TRPlayer_SetPacketBuffer(m_port, 2000, 0));
        if (!udp) {
            EXPECT_EQ(1, TRPlayer_OpenInputStream(m_port, 0, 0, 0));
        }
        EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&m_session));
        {
            std::lock_guard<std::mutex> lock(g_routeMutex);
            g_routes[m_session] = m_port;
        }
        const int result =
            ZEMP_RM_StartStreamBySession(m_session, url.c_str(), udp ? ZEMP_RM_FLAG_UDP : 0, "", localPort, 1, 1.0, 0,
                                         0, 0, udp ? nullptr : routePacket, 1, m_buffer);
        if (result != ZEMP_RM_OK)
            return result;
        if (udp) {
            EXPECT_EQ(1, TRPlayer_OpenNetStream(m_port, "", localPort, "0.0.0.0", 0, 0));
        }
        handPayloads(m_session, m_port);
        return result;
    }

    void close()
    {
        ZEMP_RM_StopStream(m_session);
        TRPlayer_StopRecord(m_port);
        TRPlayer_FreePort(m_port);
        m_port = 0;
    }

    void TearDown() override
    {
        if (m_port)
            close();
    }

    static sim::RtspServer* s_server;
    Seen m_seen;
    FirstFrames m_first;
    unsigned int m_port = 0;
    unsigned long m_session = 0;
    char m_buffer[64] = {};
};

sim::RtspServer* StreamTest::s_server = nullptr;

struct CodecCase {
    const char* path;
    unsigned int encodeType;
    unsigned int audioCodec;
    int profile; // of the sequence parameter set, for 4:2:0 as cameras send; -1 for none
    int fluency; // the port's picture fluency: at 1, the least latency, a frame's slices are decoded side by side
};

// The profile that a key frame's sequence parameter set names (profile_idc, general_profile_idc); -1 for none.
int profileOf(unsigned int encodeType, const std::string& frame)
{
    if (encodeType == TRPLAYER_VIDEO_JPEG)
        return -1;
    const bool h265 = encodeType == TRPLAYER_VIDEO_H265;
    const std::size_t at = frame.find(h265 ? std::string("\0\0\1\x42\x01", 5) : std::string("\0\0\1\x67", 4));
    if (at == std::string::npos || at + 8 > frame.size())
        return -1;
    return h265 ? static_cast<std::uint8_t>(frame[at + 6]) & 0x1f : static_cast<std::uint8_t>(frame[at + 4]);
}

class CodecTest : public StreamTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(CodecTest, TcpStreamIsParsedDecodedAndMeasured)
{
    const CodecCase& c = GetParam();
    Seen& seen = m_seen; // outlives the port, which the fixture closes
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url(c.path)));
    ASSERT_EQ(1, TRPlayer_SetPictureFluency(m_port, c.fluency));
    ASSERT_EQ(1, TRPlayer_SetSourceMediaDataCB(m_port, onRaw, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onParsedVideo, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, onDecoded, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetParseAudioDataCB(m_port, onParsedAudio, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetDecodeAudioMediaDataCB(m_port, onWave, 1, &seen));

    // The decoder starts with the frames since the last key frame, while the parsed frames wait for the next one.
    ASSERT_TRUE(waitFor([&] {
        return seen.count(&Seen::decoded) >= 3 && seen.count(&Seen::wave) >= 3 && seen.count(&Seen::raw) >= 1 &&
               seen.count(&Seen::parsedVideo) >= 1 && seen.count(&Seen::parsedAudio) >= 1;
    }));
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_TRUE(seen.rawFirstIsRtp);
        EXPECT_TRUE(seen.firstParsedKey);
        EXPECT_EQ(c.encodeType, seen.encodeType);
        EXPECT_EQ(640u, seen.width);
        EXPECT_EQ(360u, seen.height);
        EXPECT_EQ(640u, seen.decodedWidth);
        EXPECT_TRUE(seen.planesSet);
        EXPECT_EQ(c.audioCodec, seen.audioCodec);
        // The key frame carries its parameter sets, which name a 4:2:0 profile.
        EXPECT_EQ(c.profile, profileOf(c.encodeType, seen.firstParsed));
    }
    int width = 0, height = 0, type = 0;
    EXPECT_EQ(1, TRPlayer_GetPictureSize(m_port, &width, &height));
    EXPECT_EQ(640, width);
    EXPECT_EQ(360, height);
    EXPECT_EQ(1, TRPlayer_GetEncodeType(m_port, &type));
    EXPECT_EQ(static_cast<int>(c.encodeType), type);

    // Rates are measured over a window that needs a moment of stream.
    int frameRate = 0;
    EXPECT_TRUE(waitFor([&] { return TRPlayer_GetFrameRate(m_port, &frameRate) == 1 && frameRate >= 20; }));
    EXPECT_LE(frameRate, 27); // the stream's own 25 per second
    int bitRate = 0;
    EXPECT_TRUE(waitFor([&] { return TRPlayer_GetBitRate(m_port, &bitRate) == 1 && bitRate > 8000; }));
    unsigned long received = 0, lost = 1;
    EXPECT_EQ(1, TRPlayer_GetLostPacketRate(m_port, &received, &lost));
    EXPECT_GT(received, 50u);
    EXPECT_EQ(0u, lost);

    ASSERT_EQ(1, TRPlayer_SnatchOnce(m_port, "picture.jpg", 0, nullptr));
    const std::string jpeg = readFile("picture.jpg");
    ASSERT_GT(jpeg.size(), 1000u);
    EXPECT_EQ('\xff', jpeg[0]);
    EXPECT_EQ('\xd8', jpeg[1]);

    ZEMP_RM_StopStream(m_session);
    EXPECT_EQ(1, TRPlayer_FreePort(m_port));
    seen.freed = true;
    m_port = 0;
    // A freed port is gone: its calls fail harmlessly.
    EXPECT_EQ(0, TRPlayer_GetPictureSize(m_port, &width, &height));
    EXPECT_EQ(0, seen.afterFree.load());
}

INSTANTIATE_TEST_SUITE_P(Codecs, CodecTest,
                         ::testing::Values(CodecCase{"/h264", TRPLAYER_VIDEO_H264, TRPLAYER_AUDIO_PCMU, 66, 0},
                                           CodecCase{"/h264", TRPLAYER_VIDEO_H264, TRPLAYER_AUDIO_PCMU, 66, 1},
                                           CodecCase{"/h265", TRPLAYER_VIDEO_H265, TRPLAYER_AUDIO_PCMA, 1, 0},
                                           CodecCase{"/h265", TRPLAYER_VIDEO_H265, TRPLAYER_AUDIO_PCMA, 1, 1},
                                           CodecCase{"/jpeg", TRPLAYER_VIDEO_JPEG, TRPLAYER_AUDIO_AAC, -1, 0},
                                           CodecCase{"/latm", TRPLAYER_VIDEO_H264, TRPLAYER_AUDIO_AAC, 66, 0}));

TEST_F(StreamTest, NothingIsDecodedWithoutWindowOrPictureCallbackYetSnapshotsWork)
{
    Seen& seen = m_seen; // outlives the port, which the fixture closes
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/silent")));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onParsedVideo, 1, &seen));
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::parsedVideo) >= 10; }));
    {
        std::shared_ptr<trplayer::Port> port = trplayer::findPort(m_port);
        std::lock_guard<std::mutex> lock(port->mutex);
        EXPECT_EQ(nullptr, port->pDecoder);
        EXPECT_EQ(nullptr, port->pSound); // no audio track, and no sound asked for
    }
    ASSERT_EQ(1, TRPlayer_SnatchOnce(m_port, "still.bmp", 1, nullptr));
    const std::string bmp = readFile("still.bmp");
    ASSERT_EQ(54u + 640u * 3 * 360, bmp.size());
    EXPECT_EQ("BM", bmp.substr(0, 2));

    // A decoded-picture callback starts decoding at once, from the frames since the last key frame.
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, onDecoded, 1, &seen));
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::decoded) >= 1; }));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, nullptr, 0, nullptr));
    std::shared_ptr<trplayer::Port> port = trplayer::findPort(m_port);
    std::lock_guard<std::mutex> lock(port->mutex);
    EXPECT_EQ(nullptr, port->pDecoder);
}

// Whether the plugin that holds the element `name` is loaded in this process.
bool pluginLoaded(const char* name)
{
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    GstPlugin* plugin =
        gst_registry_find_plugin(gst_registry_get(), gst_plugin_feature_get_plugin_name(GST_PLUGIN_FEATURE(factory)));
    const bool loaded = plugin && gst_plugin_is_loaded(plugin);
    if (plugin)
        gst_object_unref(plugin);
    gst_object_unref(factory);
    return loaded;
}

void onFirstKey(unsigned int, const tagPlayerParseVideoData* data, void* user, long long)
{
    FirstFrames& first = *static_cast<FirstFrames*>(user);
    std::lock_guard<std::mutex> lock(first.mutex);
    if (first.keyMs < 0 && data->uiKeyFrame == 1)
        first.keyMs = data->llTimeMs;
}

void onFirstPicture(unsigned int, const tagPlayerPictureData* data, void* user, long long)
{
    FirstFrames& first = *static_cast<FirstFrames*>(user);
    std::lock_guard<std::mutex> lock(first.mutex);
    if (first.pictures++ == 0)
        first.pictureMs = data->llTimeMs;
}

// One port that only takes parsed frames does not load the decoders; the first port that wants pictures loads them
// all, before a stream has come. 0 when that holds, else what did not, on stderr.
int decodersLoadOnlyForPictures(unsigned int& port, FirstFrames& first)
{
    auto decoders = [] {
        return pluginLoaded("avdec_h264") && pluginLoaded("avdec_h265") && pluginLoaded("jpegdec") &&
               pluginLoaded("videoconvert");
    };
    if (pluginLoaded("avdec_h264")) {
        std::fputs("the decoders were loaded before any port was opened\n", stderr);
        return 1;
    }
    if (TRPlayer_AllocPort(&port) != 1 || TRPlayer_OpenInputStream(port, 0, 0, 0) != 1 ||
        TRPlayer_SetParseVideoDataCB(port, onFirstKey, 1, &first) != 1) {
        std::fputs("the port did not open\n", stderr);
        return 2;
    }
    std::this_thread::sleep_for(300ms);
    if (pluginLoaded("avdec_h264")) {
        std::fputs("a port that only takes parsed frames loaded the decoders\n", stderr);
        return 3;
    }
    if (TRPlayer_SetDecodeVideoMediaDataCB(port, onFirstPicture, 1, &first) != 1 || !waitFor(decoders)) {
        std::fputs("the decoders were not loaded when the port wanted pictures\n", stderr);
        return 4;
    }
    return 0;
}

// A plugin once loaded stays loaded for the life of the process, and the cases before this one in the same process
// may have decoded: this one looks at a process of its own, the test program started afresh for this case alone.
TEST_F(StreamTest, TheDecodersPluginsAreLoadedWhenAPortFirstWantsPictures)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int code = decodersLoadOnlyForPictures(m_port, m_first);
            // The fresh process leaves nothing behind: not its working folder, and none of its threads is waited on.
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::current_path(), ignored);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

using test_support::Arrivals;
using test_support::onArrival;

// A viewer asks for the pictures of one camera among others. The process's first decoder loads its codec libraries
// and takes tens of milliseconds to build; every other stream keeps its pace meanwhile, here a frame each 10 ms.
TEST_F(StreamTest, OtherStreamsKeepTheirPaceWhileAPortsFirstDecoderIsBuilt)
{
    test_support::HostileRtspServer::Options options;
    options.uiFrameMs = 10;
    test_support::HostileRtspServer paced(options);
    ASSERT_TRUE(paced.running());
    Arrivals other, viewed;
    Seen& seen = m_seen; // outlives the port, which the fixture closes
    ASSERT_EQ(ZEMP_RM_OK, open(paced.url()));
    const unsigned int otherPort = m_port;
    const unsigned long otherSession = m_session;
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(otherPort, onArrival, 1, &other));
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/fast")));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onArrival, 1, &viewed));
    ASSERT_TRUE(waitFor([&] { return other.count() >= 50 && viewed.count() >= 50; }));

    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, onDecoded, 1, &seen));
    const auto end = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::decoded) >= 1; }));
    const std::size_t seenByEnd = other.count();
    ASSERT_TRUE(waitFor([&] { return other.count() >= seenByEnd + 5; }));
    using Ms = std::chrono::duration<double, std::milli>;
    const double build = Ms(end - begin).count();
    const double gap = Ms(other.longestGap(begin, end)).count();
    // Held back, the other stream would wait for the whole build, less at most one frame of the viewed one.
    EXPECT_LT(gap * 2, build) << "the longest gap in ms, and the build's duration";
    ZEMP_RM_StopStream(otherSession);
    EXPECT_EQ(1, TRPlayer_FreePort(otherPort));
    close(); // before the frames' records go
}

TEST_F(StreamTest, DecoderWantedBeforeTheStreamIsReadyWhenTheCodecIsKnownAndStartsAtAKeyFrame)
{
    // A camera's encoder runs before the client comes: the stream is joined just after a key frame, two seconds
    // before the next.
    std::atomic<int> keyFrames{0};
    sim::RtspServer running;
    running.mountRunning("/live", sim::RtspServer::launch("h264", "pcmu", 50), [&keyFrames] { ++keyFrames; });
    ASSERT_TRUE(waitFor([&] { return keyFrames >= 1; }));
    FirstFrames& first = m_first; // outlives the port, which the fixture closes
    ASSERT_EQ(1, TRPlayer_AllocPort(&m_port));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(m_port, 0, 0, 0));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, onFirstPicture, 1, &first));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onFirstKey, 1, &first));
    ASSERT_EQ(1, TRPlayer_OpenSound(m_port));
    auto decoders = [&] {
        std::shared_ptr<trplayer::Port> port = trplayer::findPort(m_port);
        std::lock_guard<std::mutex> lock(port->mutex);
        return std::make_pair(port->pDecoder != nullptr, port->pSound != nullptr);
    };
    EXPECT_EQ(std::make_pair(false, false), decoders()); // no codec yet
    // The stream's description names the codecs before any packet: the decoders are made and playing at once, so
    // that the first key frame need not wait for them.
    const tagPlayerPayloadType payloads[2] = {{96, {}, TRPLAYER_MEDIA_VIDEO, TRPLAYER_VIDEO_H264, 90000},
                                              {0, {}, TRPLAYER_MEDIA_AUDIO, TRPLAYER_AUDIO_PCMU, 8000}};
    ASSERT_EQ(1, TRPlayer_SetPayloadType(m_port, 2, payloads));
    EXPECT_EQ(std::make_pair(true, true), decoders());

    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&m_session));
    {
        std::lock_guard<std::mutex> lock(g_routeMutex);
        g_routes[m_session] = m_port;
    }
    const std::string url = running.url("/live");
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_StartStreamBySession(m_session, url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, routePacket,
                                                       1, m_buffer));
    handPayloads(m_session, m_port);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(first.mutex);
        return first.pictures >= 3 && first.keyMs >= 0;
    }));
    // No picture comes before the first key frame's: those of the frames before it would be broken.
    std::lock_guard<std::mutex> lock(first.mutex);
    EXPECT_EQ(first.keyMs, first.pictureMs);
}

TEST_F(StreamTest, AStreamThatChangesItsCodecIsDecodedByADecoderOfTheNewCodec)
{
    Seen& seen = m_seen; // outlives the port, which the fixture closes
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/h264")));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, onDecoded, 1, &seen));
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::decoded) >= 3; }));
    // The same port is fed a new session whose video is H.265, as after a camera's encoding was changed.
    ZEMP_RM_StopStream(m_session);
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&m_session));
    {
        std::lock_guard<std::mutex> lock(g_routeMutex);
        g_routes[m_session] = m_port;
    }
    const std::string url = s_server->url("/h265");
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_StartStreamBySession(m_session, url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, routePacket,
                                                       1, m_buffer));
    handPayloads(m_session, m_port);
    const int before = seen.count(&Seen::decoded);
    EXPECT_TRUE(waitFor([&] { return seen.count(&Seen::decoded) >= before + 10; }));
}

TEST_F(StreamTest, UdpSessionIsTakenOverByLocalPort)
{
    Seen& seen = m_seen; // outlives the port, which the fixture closes
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/h264"), true, 20002));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onParsedVideo, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, onDecoded, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetParseAudioDataCB(m_port, onParsedAudio, 1, &seen));
    // The decoder starts with the frames since the last key frame, while the parsed frames wait for the next one.
    ASSERT_TRUE(waitFor([&] {
        return seen.count(&Seen::decoded) >= 3 && seen.count(&Seen::parsedAudio) >= 3 &&
               seen.count(&Seen::parsedVideo) >= 1;
    }));
    EXPECT_TRUE(seen.firstParsedKey);
    unsigned short rtp = 1, rtcp = 1;
    char address[64] = {};
    EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_GetPortWithIP(m_session, &rtp, &rtcp, address));
    EXPECT_STREQ("127.0.0.1", address);
    // No session was started with this local port.
    unsigned int other = 0;
    ASSERT_EQ(1, TRPlayer_AllocPort(&other));
    EXPECT_EQ(0, TRPlayer_OpenNetStream(other, "", 20004, "0.0.0.0", 0, 0));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_NO_SESSION), TRPlayer_GetLastError());
    TRPlayer_FreePort(other);
}

TEST_F(StreamTest, StartReportsTheServersRefusal)
{
    sim::RtspServer guarded;
    guarded.requireCredentials("admin", "p@ss/w%41");
    guarded.mount("/live", sim::RtspServer::launch("h264", "pcmu"));
    const std::string host = "127.0.0.1:" + std::to_string(guarded.port());

    struct Case {
        std::string url;
        int result;
    };
    const Case cases[] = {
        {"rtsp://admin:p%40ss%2Fw%2541@" + host + "/live", ZEMP_RM_OK},
        {"rtsp://admin:wrong@" + host + "/live", ZEMP_RM_ERR_AUTH},
        {"rtsp://admin:p%40ss%2Fw%2541@" + host + "/nothing", ZEMP_RM_ERR_NOT_FOUND},
        {"rtsp://127.0.0.1:1/live", ZEMP_RM_ERR_CONNECT},
        {"http://" + host + "/live", ZEMP_RM_ERR_PARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        unsigned long session = 0;
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
        EXPECT_EQ(c.result, ZEMP_RM_StartStreamBySession(session, c.url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, routePacket,
                                                         1, m_buffer));
        EXPECT_EQ(c.result == ZEMP_RM_OK ? ZEMP_RM_OK : ZEMP_RM_ERR_SESSION, ZEMP_RM_StopStream(session));
    }
}

// The start returns once the server has answered PLAY: the tracks are known from the description, and a server that
// then sends nothing is reported as a session with no data.
TEST_F(StreamTest, StartReturnsOnceThePlayIsAnsweredAndASilentServerIsReportedAsNoData)
{
    sim::MuteRtspServer mute;
    for (const bool udp : {false, true}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        unsigned long session = 0;
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
        ASSERT_EQ(ZEMP_RM_OK,
                  ZEMP_RM_StartStreamBySession(session, mute.url("/live").c_str(), udp ? ZEMP_RM_FLAG_UDP : 0, "",
                                               udp ? 20010 : 0, 1, 1.0, 0, 0, 0, routePacket, 1, m_buffer));
        EXPECT_EQ("PLAY", mute.methods().back());
        tagRMPayloadType entries[3] = {};
        long long count = 3;
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetPayloadType(session, &count, entries));
        ASSERT_EQ(2, count);
        EXPECT_EQ(96, entries[0].byPayloadType);
        EXPECT_EQ(4, entries[0].iEncodeType);
        EXPECT_EQ(90000, entries[0].iValue);
        EXPECT_EQ(0, entries[1].byPayloadType);
        EXPECT_EQ(1, entries[1].iEncodeType);
        EXPECT_EQ(8000, entries[1].iValue);
        tagRMAudioInfo audio{};
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetAudioInfo(session, &audio));
        EXPECT_EQ(1, audio.byChannels);
        EXPECT_EQ(8, audio.bySampleRateKHz);
        tagRMSessionErrorType type;
        ASSERT_TRUE(waitFor([&] { return errorOf(session, type); }));
        EXPECT_EQ(RM_SESSION_ERR_NO_DATA, type);
        EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_StopStream(session));
    }
}

// The jitter buffers of a running UDP session take a new latency, and the stream goes on without a gap.
TEST_F(StreamTest, UdpSessionTakesANewReorderLatencyWithoutLoss)
{
    struct Numbers {
        std::mutex mutex;
        int packets = 0;
        int gaps = 0;
        int last = -1;
    };
    auto numbers = std::make_shared<Numbers>();
    const auto packets = [numbers] {
        std::lock_guard<std::mutex> lock(numbers->mutex);
        return numbers->packets;
    };
    unsigned long session = 0;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_StartStreamBySession(session, s_server->url("/silent").c_str(), ZEMP_RM_FLAG_UDP, "",
                                                       20012, 1, 1.0, 0, 0, 0, nullptr, 1, m_buffer));
    const std::uint32_t attached =
        trgst::attachUdpSession(20012, [numbers](const std::uint8_t* data, std::size_t length) {
            trgst::side::Kind kind;
            std::string body;
            if (length < 12 || trgst::side::parse(data, length, kind, body))
                return;
            const int seq = (data[2] << 8) | data[3];
            std::lock_guard<std::mutex> lock(numbers->mutex);
            if (numbers->last >= 0 && seq != ((numbers->last + 1) & 0xffff))
                ++numbers->gaps;
            numbers->last = seq;
            ++numbers->packets;
        });
    ASSERT_EQ(session, attached);
    ASSERT_TRUE(waitFor([&] { return packets() >= 20; }));
    for (const unsigned int latency : {0u, 300u, 100u}) {
        SCOPED_TRACE(latency);
        const int before = packets();
        EXPECT_TRUE(trgst::setReorderLatency(static_cast<std::uint32_t>(session), latency));
        EXPECT_TRUE(waitFor([&] { return packets() >= before + 30; }));
    }
    EXPECT_FALSE(trgst::setReorderLatency(static_cast<std::uint32_t>(session) + 1000, 0));
    trgst::detachUdpSession(attached);
    EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_StopStream(session));
    EXPECT_FALSE(trgst::setReorderLatency(static_cast<std::uint32_t>(session), 0));
    std::lock_guard<std::mutex> lock(numbers->mutex);
    EXPECT_EQ(0, numbers->gaps);
}

// The caps go out before the track's first packet and again only when a PLAY names where the stream now starts.
TEST_F(StreamTest, TheCapsGoOnceAndAgainWithEachPlayThatStartsTheStreamAnew)
{
    struct Seen {
        std::mutex mutex;
        int packets = 0;
        std::vector<std::string> caps;
    };
    auto seen = std::make_shared<Seen>();
    const auto count = [seen](bool caps) {
        std::lock_guard<std::mutex> lock(seen->mutex);
        return caps ? static_cast<int>(seen->caps.size()) : seen->packets;
    };
    unsigned long session = 0;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_StartStreamBySession(session, s_server->url("/silent").c_str(), ZEMP_RM_FLAG_UDP, "",
                                                       20112, 1, 1.0, 0, 0, 0, nullptr, 1, m_buffer));
    const std::uint32_t attached = trgst::attachUdpSession(20112, [seen](const std::uint8_t* data, std::size_t length) {
        trgst::side::Kind kind;
        std::string body;
        std::lock_guard<std::mutex> lock(seen->mutex);
        if (!trgst::side::parse(data, length, kind, body))
            ++seen->packets;
        else if (kind == trgst::side::kCaps)
            seen->caps.push_back(body);
    });
    ASSERT_EQ(session, attached);
    ASSERT_TRUE(waitFor([&] { return count(false) >= 50; }));
    EXPECT_EQ(1, count(true));
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_PauseStream(session));
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_PlayStream(session, 9));
    const int before = count(false);
    ASSERT_TRUE(waitFor([&] { return count(false) >= before + 50; }));
    trgst::detachUdpSession(attached);
    EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_StopStream(session));
    std::lock_guard<std::mutex> lock(seen->mutex);
    ASSERT_EQ(2u, seen->caps.size());
    EXPECT_NE(seen->caps[0], seen->caps[1]);
    EXPECT_NE(std::string::npos, seen->caps[1].find("seqnum-base=(uint)")) << seen->caps[1];
}

TEST_F(StreamTest, SessionNumbersAndPortsAreNeverZeroNorReused)
{
    unsigned long first = 0, second = 0;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&first));
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&second));
    EXPECT_NE(0u, first);
    EXPECT_NE(first, second);
    EXPECT_EQ(ZEMP_RM_ERR_SESSION, ZEMP_RM_PauseStream(first));

    std::vector<unsigned int> ports(128);
    for (unsigned int& port : ports)
        ASSERT_EQ(1, TRPlayer_AllocPort(&port));
    unsigned int extra = 0;
    EXPECT_EQ(0, TRPlayer_AllocPort(&extra));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_NO_PORT), TRPlayer_GetLastError());
    const unsigned int last = ports.back();
    for (unsigned int port : ports) {
        EXPECT_NE(0u, port);
        EXPECT_EQ(1, TRPlayer_FreePort(port));
    }
    ASSERT_EQ(1, TRPlayer_AllocPort(&extra));
    EXPECT_GT(extra, last);
    EXPECT_EQ(0, TRPlayer_FreePort(ports.front()));
    EXPECT_EQ(1, TRPlayer_FreePort(extra));
}

TEST_F(StreamTest, RecordingStartsAtAKeyFrameAndPlaysBackAsAFile)
{
    Seen& seen = m_seen; // outlives the port, which the fixture closes
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/h264")));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onParsedVideo, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetParseAudioDataCB(m_port, onParsedAudio, 1, &seen));
    // A recording takes the tracks that the stream has shown when it starts: wait for both.
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::parsedVideo) >= 1 && seen.count(&Seen::parsedAudio) >= 1; }));
    // A missing folder is made; a file where a folder must be is not.
    std::ofstream("plain") << "a file";
    EXPECT_EQ(0, TRPlayer_StartRecord(m_port, "plain/clip.mp4", 0, nullptr));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_FILE), TRPlayer_GetLastError());
    EXPECT_EQ(0, TRPlayer_StartRecord(m_port, "clip.avi", 2, nullptr));
    ASSERT_EQ(1, TRPlayer_StartRecord(m_port, "clip.mp4", 0, nullptr));
    EXPECT_EQ(0, TRPlayer_StartRecord(m_port, "again.mp4", 0, nullptr)); // one recording at a time
    const int from = seen.count(&Seen::parsedVideo);
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::parsedVideo) >= from + 60; }));
    ASSERT_EQ(1, TRPlayer_StopRecord(m_port));
    EXPECT_EQ(0, TRPlayer_StopRecord(m_port));
    // Matroska takes the same tracks, here into a file whose name fills its folder entry (255 bytes).
    const std::filesystem::path mkvFolder = "long-name-" + std::to_string(::getpid());
    std::filesystem::create_directory(mkvFolder);
    const std::string mkvName = (mkvFolder / ("clip" + std::string(247, 'x') + ".mkv")).string();
    ASSERT_EQ(1, TRPlayer_StartRecord(m_port, mkvName.c_str(), 1, nullptr)) << TRPlayer_GetLastError();
    const int mkvFrom = seen.count(&Seen::parsedVideo);
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::parsedVideo) >= mkvFrom + 30; }));
    ASSERT_EQ(1, TRPlayer_StopRecord(m_port));
    unsigned int mkv = 0;
    ASSERT_EQ(1, TRPlayer_AllocPort(&mkv));
    EXPECT_EQ(1, TRPlayer_OpenMediaFile(mkv, mkvName.c_str()));
    EXPECT_EQ(1, TRPlayer_FreePort(mkv));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mkvFolder), std::filesystem::directory_iterator()), 1)
        << "a pending file was left beside the recording";
    std::filesystem::remove_all(mkvFolder);

    unsigned int file = 0;
    ASSERT_EQ(1, TRPlayer_AllocPort(&file));
    ASSERT_EQ(1, TRPlayer_OpenMediaFile(file, "clip.mp4"));
    unsigned int length = 0;
    EXPECT_EQ(1, TRPlayer_GetFileTime(file, &length));
    EXPECT_GE(length, 1u);
    EXPECT_LE(length, 4u);
    Seen fileSeen;
    ASSERT_EQ(1, TRPlayer_SetDecodeAudioMediaDataCB(file, onWave, 1, &fileSeen));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(file, onDecoded, 1, &fileSeen));
    ASSERT_EQ(1, TRPlayer_OpenSound(file));
    EXPECT_EQ(1, TRPlayer_StartPlay(file, nullptr));
    // The recorded pictures and G.711 play.
    EXPECT_TRUE(waitFor([&] { return fileSeen.count(&Seen::wave) >= 3 && fileSeen.count(&Seen::decoded) >= 3; }))
        << fileSeen.count(&Seen::wave) << " sound blocks, " << fileSeen.count(&Seen::decoded) << " pictures";
    EXPECT_EQ(640u, fileSeen.decodedWidth);
    EXPECT_EQ(1, TRPlayer_SpeedPlay(file, 3));
    EXPECT_EQ(1, TRPlayer_PausePlay(file, 1));
    EXPECT_EQ(1, TRPlayer_SetPlayedTime(file, 1));
    EXPECT_EQ(1, TRPlayer_SnatchOnce(file, "from-file.jpg", 0, nullptr));
    EXPECT_EQ(0, TRPlayer_SpeedPlay(file, 7));
    EXPECT_EQ(1, TRPlayer_CloseMediaFile(file));
    EXPECT_EQ(1, TRPlayer_FreePort(file)); // before fileSeen goes

    std::ofstream("broken.mp4") << "not a movie";
    ASSERT_EQ(1, TRPlayer_AllocPort(&file));
    EXPECT_EQ(0, TRPlayer_OpenMediaFile(file, "broken.mp4"));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_FORMAT), TRPlayer_GetLastError());
    EXPECT_EQ(1, TRPlayer_FreePort(file));
}

TEST_F(StreamTest, ADeviceThatGoesAwayIsReportedAsALostConnection)
{
    auto device = std::make_unique<sim::RtspServer>();
    device->mount("/live", sim::RtspServer::launch("h264", "pcmu"));
    Seen& seen = m_seen;
    ASSERT_EQ(ZEMP_RM_OK, open(device->url("/live")));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onParsedVideo, 1, &seen));
    ASSERT_TRUE(waitFor([&] { return seen.count(&Seen::parsedVideo) >= 1; }));
    tagRMSessionErrorType type;
    EXPECT_FALSE(errorOf(m_session, type));
    device->dropClients();
    ASSERT_TRUE(waitFor([&] { return errorOf(m_session, type); }));
    EXPECT_EQ(RM_SESSION_ERR_CONNECTION_LOST, type);
    close();
}

TEST_F(StreamTest, CleanupStopsWhatIsOpenAndInitFollows)
{
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/h264")));
    const unsigned long session = m_session;
    const unsigned int port = m_port;
    m_port = 0;
    EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_Cleanup());
    EXPECT_EQ(1, TRPlayer_Cleanup());
    EXPECT_EQ(ZEMP_RM_ERR_NOT_INIT, ZEMP_RM_GetSpareSessionNo(&m_session));

    // Set up for one session, the second cannot start.
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_Init(1, onModuleError, routePacket, routePacket, nullptr));
    const std::string url = s_server->url("/h264");
    unsigned long first = 0, second = 0;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&first));
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&second));
    ASSERT_EQ(ZEMP_RM_OK,
              ZEMP_RM_StartStreamBySession(first, url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, nullptr, 1, m_buffer));
    EXPECT_EQ(ZEMP_RM_ERR_FULL,
              ZEMP_RM_StartStreamBySession(second, url.c_str(), 0, "", 0, 1, 1.0, 0, 0, 0, nullptr, 1, m_buffer));
    EXPECT_EQ(ZEMP_RM_ERR_FULL, ZEMP_RM_GetSpareSessionNo(&second));
    EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_Cleanup());

    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_Init(128, onModuleError, routePacket, routePacket, nullptr));
    ASSERT_EQ(1, TRPlayer_Init());
    EXPECT_EQ(ZEMP_RM_ERR_SESSION, ZEMP_RM_StopStream(session));
    EXPECT_EQ(0, TRPlayer_FreePort(port));
    Seen& seen = m_seen;
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/h264")));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onParsedVideo, 1, &seen));
    EXPECT_TRUE(waitFor([&] { return seen.count(&Seen::parsedVideo) >= 1; }));
    EXPECT_NE(port, m_port);
}

TEST_F(StreamTest, SoundPlaysOrFallsBackToSilence)
{
    Seen& seen = m_seen;
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/h264")));
    ASSERT_EQ(1, TRPlayer_SetDecodeAudioMediaDataCB(m_port, onWave, 1, &seen));
    ASSERT_EQ(1, TRPlayer_OpenSound(m_port));
    ASSERT_EQ(1, TRPlayer_SetSoundVolume(m_port, 100));
    int volume = 0, quiet = 1;
    EXPECT_EQ(1, TRPlayer_GetSoundVolume(m_port, &volume));
    EXPECT_EQ(100, volume);
    EXPECT_EQ(0, TRPlayer_SetSoundVolume(m_port, 256));
    EXPECT_EQ(1, TRPlayer_GetSoundQuietStatus(m_port, &quiet));
    EXPECT_EQ(0, quiet);
    EXPECT_TRUE(waitFor([&] { return seen.count(&Seen::wave) >= 5; }));
    {
        std::shared_ptr<trplayer::Port> port = trplayer::findPort(m_port);
        std::lock_guard<std::mutex> lock(port->mutex);
        EXPECT_NE(nullptr, port->pSound);
    }
    EXPECT_EQ(1, TRPlayer_CloseSound(m_port));
    EXPECT_EQ(0, TRPlayer_CloseSound(m_port));
    // This session has no back channel to the device.
    EXPECT_EQ(0, TRPlayer_OpenVoiceSvc(m_port, 3, static_cast<int>(m_session), 0, 20002, "", 0, 1));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_NO_SESSION), TRPlayer_GetLastError());
}

TEST_F(StreamTest, VoiceReachesTheDeviceThroughTheBackChannel)
{
    sim::RtspServer device;
    device.mountWithVoice("/talk", sim::RtspServer::launch("h264", "pcmu"));
    const std::string url = device.url("/talk");
    ASSERT_EQ(1, TRPlayer_AllocPort(&m_port));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(m_port, 0, 0, 0));
    unsigned long session = 0;
    ASSERT_EQ(ZEMP_RM_OK,
              ZEMP_RM_StartStreamEx2(url.c_str(), 10, "", 20002, 1, 0, 1.0, 0, 0, nullptr, 1, &session, m_buffer));
    m_session = session;
    long long socket = 0;
    ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSendSocket(session, &socket));
    ASSERT_EQ(1, TRPlayer_SetVoiceEncodeType(m_port, 0, 0, 1));
    Seen& seen = m_seen;
    ASSERT_EQ(1, TRPlayer_SetParseVoiceDataCB(m_port, onWave, 1, &seen));
    ASSERT_EQ(1, TRPlayer_OpenVoiceSvc(m_port, 2, static_cast<int>(socket), 0, 20002, "", 0, 1));
    EXPECT_EQ(0, TRPlayer_OpenVoiceSvc(m_port, 2, static_cast<int>(socket), 0, 20002, "", 0, 1));

    // One second of a 16 kHz stereo tone, pushed in pieces: 8000 bytes of G.711 reach the device.
    std::vector<std::int16_t> samples(16000 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i / 2 % 40 < 20) ? 8000 : -8000);
    const tagPlayerSampleParam param{16000, 2, 16};
    for (std::size_t at = 0; at < samples.size(); at += 640)
        ASSERT_EQ(1, TRPlayer_VoiceInputData(m_port, samples.data() + at, 640 * 2, &param));
    EXPECT_TRUE(waitFor([&] { return device.voiceBytes() >= 7000; }));
    EXPECT_GT(seen.count(&Seen::wave), 0); // the voice data callback saw what was sent
    EXPECT_LE(device.voiceBytes(), 8000);
    EXPECT_EQ(1, TRPlayer_CloseVoiceSvc(m_port));
    EXPECT_EQ(0, TRPlayer_VoiceInputData(m_port, samples.data(), 640, nullptr));

    // Opened again on the same session, the microphone (silence on a host without one) keeps sending.
    ASSERT_EQ(1, TRPlayer_OpenVoiceSvc(m_port, 1, static_cast<int>(socket), 0, 20002, "", 0, 1));
    ASSERT_EQ(1, TRPlayer_SetMicVolume(m_port, 128));
    int volume = 0;
    EXPECT_EQ(1, TRPlayer_GetMicVolume(m_port, &volume));
    EXPECT_EQ(128, volume);
    const long long before = device.voiceBytes();
    EXPECT_TRUE(waitFor([&] { return device.voiceBytes() >= before + 1600; }));
    EXPECT_EQ(1, TRPlayer_SetMicQuietStatus(m_port, 1));
    EXPECT_EQ(1, TRPlayer_CloseVoiceSvc(m_port));

    // A device without a back channel refuses the voice start.
    unsigned long plain = 0;
    EXPECT_NE(ZEMP_RM_OK, ZEMP_RM_StartStreamEx2(s_server->url("/h264").c_str(), 10, "", 20004, 1, 0, 1.0, 0, 0,
                                                 nullptr, 1, &plain, m_buffer));
}

// A stop from inside a data callback must not wait for the thread it runs on.
unsigned long g_stopSession = 0;
unsigned int g_stopPort = 0;
std::atomic<int> g_stops{0};
void stopFromInside(unsigned int, const tagPlayerParseVideoData*, void*, long long)
{
    if (g_stops++ == 0) {
        ZEMP_RM_StopStream(g_stopSession);
        TRPlayer_FreePort(g_stopPort);
    }
}

TEST_F(StreamTest, StopFromInsideACallbackReturns)
{
    ASSERT_EQ(ZEMP_RM_OK, open(s_server->url("/h264")));
    g_stopSession = m_session;
    g_stopPort = m_port;
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, stopFromInside, 1, nullptr));
    ASSERT_TRUE(waitFor([] { return g_stops.load() >= 1; }));
    int width, height;
    ASSERT_TRUE(waitFor([&] { return TRPlayer_GetPictureSize(m_port, &width, &height) == 0; }));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_PORT), TRPlayer_GetLastError());
    m_port = 0;
}

// A free TCP port on the loopback address, for a server that cannot pick its own.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Runs a program to its end; true when it succeeded.
bool run(const std::vector<const char*>& argv)
{
    std::vector<char*> args;
    for (const char* arg : argv)
        args.push_back(const_cast<char*>(arg));
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the RTMP library hands on: FLV bytes in runs of any size, with no payload type ever set.
TEST_F(StreamTest, FlvBytesAreRecognisedAndDecoded)
{
    ASSERT_TRUE(run({"ffmpeg",    "-hide_banner",
                     "-loglevel", "error",
                     "-f",        "lavfi",
                     "-i",        "testsrc=size=640x360:rate=25",
                     "-f",        "lavfi",
                     "-i",        "sine=frequency=440:sample_rate=16000",
                     "-t",        "2",
                     "-c:v",      "libx264",
                     "-preset",   "ultrafast",
                     "-g",        "25",
                     "-c:a",      "aac",
                     "clip.flv"}));
    const std::string flv = readFile("clip.flv");
    ASSERT_GT(flv.size(), 1000u);

    Seen& seen = m_seen;
    ASSERT_EQ(1, TRPlayer_AllocPort(&m_port));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(m_port, 0, 0, 0));
    ASSERT_EQ(1, TRPlayer_SetParseVideoDataCB(m_port, onParsedVideo, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(m_port, onDecoded, 1, &seen));
    ASSERT_EQ(1, TRPlayer_SetParseAudioDataCB(m_port, onParsedAudio, 1, &seen));
    for (std::size_t at = 0; at < flv.size(); at += 4000)
        ASSERT_EQ(1, TRPlayer_InputMediaData(m_port, flv.data() + at,
                                             static_cast<int>(std::min<std::size_t>(4000, flv.size() - at))));
    EXPECT_TRUE(waitFor([&] { return seen.count(&Seen::decoded) >= 3 && seen.count(&Seen::parsedAudio) >= 3; }));
    EXPECT_TRUE(seen.firstParsedKey);
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_VIDEO_H264), seen.encodeType);
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_AUDIO_AAC), seen.audioCodec);
    EXPECT_EQ(640u, seen.decodedWidth);

    // Bytes that are neither RTP nor FLV are refused.
    unsigned int other = 0;
    ASSERT_EQ(1, TRPlayer_AllocPort(&other));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(other, 0, 0, 0));
    EXPECT_EQ(0, TRPlayer_InputMediaData(other, "GIF89a", 6));
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_ERR_FORMAT), TRPlayer_GetLastError());
    EXPECT_EQ(1, TRPlayer_FreePort(other));
}

// What the media session does with a cloud stream: its bytes go to the player port opened for it.
struct RtmpSeen {
    std::mutex mutex;
    unsigned int port = 0;
    unsigned int stream = 0;
    std::string head;
    long long bytes = 0;
    bool stopped = false;
    int afterStop = 0;
    bool otherStream = false;
    int errors = 0;
};
RtmpSeen g_rtmp;

int onRtmpData(unsigned int stream, const void* data, int length)
{
    unsigned int port;
    {
        std::lock_guard<std::mutex> lock(g_rtmp.mutex);
        if (g_rtmp.stopped)
            ++g_rtmp.afterStop;
        g_rtmp.otherStream |= stream != g_rtmp.stream;
        if (g_rtmp.head.size() < 13)
            g_rtmp.head.append(static_cast<const char*>(data), std::min<std::size_t>(13 - g_rtmp.head.size(), length));
        g_rtmp.bytes += length;
        port = g_rtmp.port;
    }
    return TRPlayer_InputMediaData(port, data, length);
}

void onRtmpError(unsigned int stream, tagRtmpErrorType)
{
    std::lock_guard<std::mutex> lock(g_rtmp.mutex);
    if (stream == g_rtmp.stream)
        ++g_rtmp.errors;
}

TEST_F(StreamTest, RtmpStreamPlaysFromAServerUntilStopped)
{
    sim::RtmpServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_EQ(TRRTMP_OK, TRRtmp_Init(128, nullptr, nullptr, nullptr));
    unsigned int port = 0;
    ASSERT_EQ(1, TRPlayer_AllocPort(&port));
    ASSERT_EQ(1, TRPlayer_OpenInputStream(port, 0, 0, 0));
    ASSERT_EQ(1, TRPlayer_SetDecodeVideoMediaDataCB(port, onDecoded, 1, &m_seen));
    ASSERT_EQ(1, TRPlayer_SetParseAudioDataCB(port, onParsedAudio, 1, &m_seen));
    g_rtmp.port = port;

    // The identifier is written where the data callback compares it, before the first data arrives.
    ASSERT_EQ(TRRTMP_OK, TRRtmp_StartStream(server.url().c_str(), 0, "", 0, 0, 0, 0, onRtmpError, onRtmpData, 0,
                                            nullptr, &g_rtmp.stream, nullptr));
    const unsigned int stream = g_rtmp.stream;
    ASSERT_NE(0u, stream);
    EXPECT_TRUE(waitFor([&] { return m_seen.count(&Seen::decoded) >= 3 && m_seen.count(&Seen::parsedAudio) >= 3; }));
    EXPECT_EQ(640u, m_seen.decodedWidth);
    EXPECT_EQ(static_cast<unsigned int>(TRPLAYER_AUDIO_AAC), m_seen.audioCodec);
    {
        std::lock_guard<std::mutex> lock(g_rtmp.mutex);
        ASSERT_EQ(13u, g_rtmp.head.size());
        EXPECT_EQ("FLV", g_rtmp.head.substr(0, 3)) << "the first run starts with the FLV header";
        EXPECT_EQ(0x05, g_rtmp.head[4]) << "audio and video";
        EXPECT_FALSE(g_rtmp.otherStream);
    }

    EXPECT_EQ(TRRTMP_OK, TRRtmp_StopStream(stream));
    {
        std::lock_guard<std::mutex> lock(g_rtmp.mutex);
        g_rtmp.stopped = true;
    }
    EXPECT_EQ(TRRTMP_ERR_STREAM, TRRtmp_StopStream(stream));
    server.stop(); // a stopped stream reports nothing when its server goes
    const int decoded = m_seen.count(&Seen::decoded);
    EXPECT_EQ(1, TRPlayer_FreePort(port));
    std::lock_guard<std::mutex> lock(g_rtmp.mutex);
    EXPECT_EQ(0, g_rtmp.afterStop) << "no data after the stop returned";
    EXPECT_EQ(0, g_rtmp.errors);
    EXPECT_GT(decoded, 0);
}

// A server that goes away while a stream plays is reported once through the stream's error callback.
TEST(RtmpTest, AServerThatGoesAwayIsReported)
{
    sim::RtmpServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_EQ(TRRTMP_OK, TRRtmp_Init(128, nullptr, nullptr, nullptr));
    unsigned int stream = 0;
    ASSERT_EQ(TRRTMP_OK, TRRtmp_StartStream(server.url().c_str(), 0, "", 0, 0, 0, 0, onRtmpError, nullptr, 0, nullptr,
                                            &stream, nullptr));
    {
        std::lock_guard<std::mutex> lock(g_rtmp.mutex);
        g_rtmp.stream = stream;
    }
    server.stop();
    EXPECT_TRUE(waitFor([] {
        std::lock_guard<std::mutex> lock(g_rtmp.mutex);
        return g_rtmp.errors >= 1;
    }));
    EXPECT_EQ(TRRTMP_OK, TRRtmp_StopStream(stream));
}

TEST(RtmpTest, StartFailsWithoutAServerAndStopsOnlyWhatIsOpen)
{
    ASSERT_EQ(TRRTMP_OK, TRRtmp_Init(128, nullptr, nullptr, nullptr));
    const std::string url = "rtmp://127.0.0.1:" + std::to_string(freePort()) + "/live/test";
    unsigned int stream = 0;
    EXPECT_EQ(TRRTMP_ERR_CONNECT,
              TRRtmp_StartStream(url.c_str(), 0, "", 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, &stream, nullptr));
    EXPECT_NE(0u, stream);
    EXPECT_EQ(TRRTMP_ERR_STREAM, TRRtmp_StopStream(stream));
    // Not RTMP, or with a blank after which the client would read options such as a proxy.
    for (const char* bad : {"rtsp://127.0.0.1/x", "rtmp://127.0.0.1/live/x socks=127.0.0.1:1", "rtmp://127.0.0.1/a\tb"})
        EXPECT_EQ(TRRTMP_ERR_PARAM,
                  TRRtmp_StartStream(bad, 0, "", 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, &stream, nullptr))
            << bad;
}

} // namespace

namespace {

std::atomic<int> g_hungPackets{0};
int countHungPacket(unsigned long, const void*, int)
{
    ++g_hungPackets;
    return 0;
}

} // namespace

// A device that locks up mid-stream answers neither the TEARDOWN nor anything else: the stop and the module's
// clean-up still return in time (a stop waits at most 5 s for its pipeline), and nothing arrives after the stop.
TEST_F(StreamTest, AStopOfAStreamWhoseDeviceHungReturnsInTime)
{
    test_support::SuiteRecording recording;
    recording.write("hung");
    ASSERT_TRUE(recording.bWritten);
    const long long begin = 1796083200;
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download" : "live");
        auto device = std::make_unique<sim::RtspServer>();
        device->mount("/live", sim::RtspServer::launch("h264", "pcmu"));
        device->mountRecording("/rec", recording.file(), begin);
        unsigned long session = 0;
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_GetSpareSessionNo(&session));
        g_hungPackets = 0;
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_StartStreamBySession(session, device->url(download ? "/rec" : "/live").c_str(),
                                                           download ? ZEMP_RM_FLAG_DOWNLOAD : 0, "", 0, 1, 1.0,
                                                           download ? begin : 0, download ? begin + 10 : 0, 0,
                                                           countHungPacket, 1, m_buffer));
        if (download) {
            ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_PlayStreamWithTime(session, 9, begin));
        }
        ASSERT_TRUE(waitFor([] { return g_hungPackets > 50; }));
        device->hang();
        // The stream stalls: what was under way has arrived.
        int seen = -1;
        ASSERT_TRUE(waitFor([&] {
            const int now = g_hungPackets;
            std::this_thread::sleep_for(300ms);
            return std::exchange(seen, now) == now;
        }));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_StopStream(session));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
        const int atStop = g_hungPackets;
        EXPECT_EQ(ZEMP_RM_OK, ZEMP_RM_Cleanup());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 12s);
        EXPECT_EQ(atStop, g_hungPackets.load());
        ASSERT_EQ(ZEMP_RM_OK, ZEMP_RM_Init(128, onModuleError, routePacket, routePacket, nullptr));
    }
    recording.remove();
}
