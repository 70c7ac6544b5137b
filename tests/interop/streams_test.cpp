// Live view of a standard camera through the exported functions: its main stream carries video and audio on one
// payload type, and the raw callback given at the open sees the session from its first packet.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "interop/stream_fixture.h"

namespace {

using namespace interop_test;
using namespace std::chrono_literals;
using test_support::waitFor;

class StandardStream : public StandardStreams {};

// What the callbacks of one play handle saw.
struct Seen {
    std::atomic<int> iVideo{0};
    std::atomic<int> iAudio{0};
    std::atomic<int> iAudioCodec{-1};
    std::mutex mutex;
    std::vector<std::string> vecRaw; // the packets of the raw callback, in order
};

void onRaw(void*, const uint8_t* pData, int32_t iLength, int32_t, void* pUser)
{
    auto* pSeen = static_cast<Seen*>(pUser);
    std::lock_guard<std::mutex> lock(pSeen->mutex);
    if (iLength > 0 && pSeen->vecRaw.size() < 5000)
        pSeen->vecRaw.emplace_back(reinterpret_cast<const char*>(pData), static_cast<std::size_t>(iLength));
}

void onVideo(void*, const tagTAVRINParseVideoData* pstData, void* pUser)
{
    if (pstData->dwValue3 == 640 && pstData->dwValue4 == 360)
        ++static_cast<Seen*>(pUser)->iVideo;
}

void onAudio(void*, const tagTAVRINParseAudioData* pstData, void* pUser)
{
    auto* pSeen = static_cast<Seen*>(pUser);
    pSeen->iAudioCodec = static_cast<int>(pstData->dwValue2);
    ++pSeen->iAudio;
}

std::uint16_t seqOf(const std::string& strPacket)
{
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(strPacket[2]) << 8) |
                                      static_cast<std::uint8_t>(strPacket[3]));
}

// The first sequence number that the RTP-Info of a PLAY names: where the server starts the stream.
long firstSeqOf(const std::string& strRtpInfo)
{
    const std::size_t uAt = strRtpInfo.find("seq=");
    return uAt == std::string::npos ? -1 : std::strtol(strRtpInfo.c_str() + uAt + 4, nullptr, 10);
}

TEST_F(StandardStream, VideoAndAudioOnOnePayloadTypeBothPlayOverTcpAndUdp)
{
    for (const int iLinkMode : {1, 0}) {
        SCOPED_TRACE(iLinkMode == 1 ? "TCP" : "UDP");
        Seen seen;
        tagTAVRINPreviewInfo stInfo = preview(0, iLinkMode);
        void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, onRaw, &seen);
        ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        ASSERT_EQ(TAVRIN_SetPlayParseCB(pvPlay, onVideo, 1, &seen), TAVRIN_TRUE);
        ASSERT_EQ(TAVRIN_SetPlayParseAudioCB(pvPlay, onAudio, 1, &seen), TAVRIN_TRUE);
        // Each track is parsed as what it is: a second of pictures and some audio frames of AAC.
        EXPECT_TRUE(waitFor([&] { return seen.iVideo >= 25 && seen.iAudio >= 10; }))
            << seen.iVideo << " video frames, " << seen.iAudio << " audio frames";
        EXPECT_EQ(seen.iAudioCodec, 2) << "AAC";
        int32_t iWidth = 0;
        int32_t iHeight = 0;
        EXPECT_EQ(TAVRIN_GetResolution(pvPlay, &iWidth, &iHeight), TAVRIN_TRUE) << TAVRIN_GetLastError();
        EXPECT_EQ(iWidth, 640);
        EXPECT_EQ(iHeight, 360);
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
        // The encoder's settings are those of the stream that played.
        tagTAVRINVideoStreamInfo stStream{};
        std::uint32_t uiReturned = 0;
        ASSERT_EQ(TAVRIN_GetDevConfig(m_pvUser, 1, TAVRIN_GET_STREAMCFG, &stStream, sizeof stStream, &uiReturned),
                  TAVRIN_TRUE)
            << TAVRIN_GetLastError();
        EXPECT_EQ(stStream.udwWidth, static_cast<std::uint32_t>(iWidth));
        EXPECT_EQ(stStream.udwHeight, static_cast<std::uint32_t>(iHeight));
        EXPECT_EQ(stStream.udwFrameRate, 25U);
        EXPECT_EQ(stStream.udwGop, 25U);
        // The camera has no plus service: the codec is the media service's.
        EXPECT_EQ(stStream.enCodec, TAVRIN_VIDEO_CODEC_H264);
    }
}

TEST_F(StandardStream, TheRawCallbackGivenAtTheOpenStartsAtTheFirstPacketOfTheSession)
{
    for (const int iLinkMode : {1, 0}) {
        SCOPED_TRACE(iLinkMode == 1 ? "TCP" : "UDP");
        Seen seen;
        tagTAVRINPreviewInfo stInfo = preview(1, iLinkMode); // the sub stream: video alone
        void* pvPlay = TAVRIN_RealPlay(m_pvUser, &stInfo, onRaw, &seen);
        ASSERT_NE(pvPlay, nullptr) << TAVRIN_GetLastError();
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard<std::mutex> lock(seen.mutex);
            return seen.vecRaw.size() >= 100;
        }));
        EXPECT_EQ(TAVRIN_StopRealPlay(pvPlay), TAVRIN_TRUE);
        const auto vecInfo = m_pRtsp->rtpInfos();
        ASSERT_FALSE(vecInfo.empty());
        std::lock_guard<std::mutex> lock(seen.mutex);
        // The server numbers its RTP-Info as it answers PLAY, and can add the client as a destination a moment
        // later: on a loaded machine the few packets sent in between reach nobody. The callback must start with the
        // first packet that arrived, at most a few after the one named, never the second or so later of a start
        // that waited for the callback.
        const long lFirst = static_cast<long>(seqOf(seen.vecRaw.front()));
        const long lNamed = firstSeqOf(vecInfo.back());
        ASSERT_GE(lNamed, 0) << vecInfo.back();
        EXPECT_LE(static_cast<std::uint16_t>(lFirst - lNamed), 32) << vecInfo.back() << ", first packet " << lFirst;
        // Every packet in order from there, none left out.
        for (std::size_t i = 1; i < 100; ++i)
            ASSERT_EQ(seqOf(seen.vecRaw[i]), static_cast<std::uint16_t>(seqOf(seen.vecRaw.front()) + i)) << i;
    }
}

} // namespace
