// The depayloaders over bytes: RTP packets in, access units out.

#include "platform/player/depay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using trplayer::FormatParams;
using trplayer::Frame;
using Bytes = std::vector<std::uint8_t>;

Bytes hex(const std::string& text)
{
    return trplayer::hexBytes(text);
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes kStart{0, 0, 0, 1};

// Encoded by x264 from 640x360 (cropped from 368) 4:2:0, and from 1920x1080 4:4:4; and by x265 from 640x360.
const std::string kSps360 = "6764001eacd940a02ff97016a0c0c0d4a0000003002000000791e2c5b2c0";
const std::string kSps1080Yuv444 = "67f40028919b280f0044fc4e02d40404050000030001000003003c8f183196";
const std::string kPps = "68ebecb22c";
const std::string kVps265 = "40010c01ffff01600000030090000003000003003f959809";
const std::string kSps265 =
    "42010101600000030090000003000003003fa00502016965959a4932bffc00040005a830303020000003002000000303c1";
const std::string kPps265 = "4401c172b46240";

// Feeds packets to one depayloader, numbered in sequence unless told otherwise, and keeps what comes out.
class Feeder {
public:
    explicit Feeder(std::unique_ptr<trplayer::Depayloader> depay) : m_depay(std::move(depay)) {}
    Feeder& packet(std::uint32_t stamp, bool marker, const Bytes& payload)
    {
        Bytes data{0x80,
                   static_cast<std::uint8_t>((marker ? 0x80 : 0) | 96),
                   static_cast<std::uint8_t>(m_seq >> 8),
                   static_cast<std::uint8_t>(m_seq),
                   static_cast<std::uint8_t>(stamp >> 24),
                   static_cast<std::uint8_t>(stamp >> 16),
                   static_cast<std::uint8_t>(stamp >> 8),
                   static_cast<std::uint8_t>(stamp),
                   static_cast<std::uint8_t>(m_source >> 24),
                   static_cast<std::uint8_t>(m_source >> 16),
                   static_cast<std::uint8_t>(m_source >> 8),
                   static_cast<std::uint8_t>(m_source)};
        if (!m_extension.empty()) {
            // RFC 3550 5.3.1: the profile's 16 bits, the length in words, the data.
            data[0] |= 0x10;
            data = data + m_extension;
            m_extension.clear();
        }
        data = data + payload;
        ++m_seq;
        trplayer::RtpPacket rtp;
        EXPECT_TRUE(trplayer::readRtp(data.data(), data.size(), rtp));
        m_depay->push(rtp, frames);
        return *this;
    }
    // A header extension for the next packet, padded to whole words with `pad`.
    Feeder& extension(std::uint16_t profile, Bytes body, std::uint8_t pad = 0)
    {
        body.resize((body.size() + 3) / 4 * 4, pad);
        m_extension =
            Bytes{static_cast<std::uint8_t>(profile >> 8), static_cast<std::uint8_t>(profile),
                  static_cast<std::uint8_t>(body.size() / 4 >> 8), static_cast<std::uint8_t>(body.size() / 4)} +
            body;
        return *this;
    }
    Feeder& seq(std::uint16_t next)
    {
        m_seq = next;
        return *this;
    }
    Feeder& source(std::uint32_t ssrc)
    {
        m_source = ssrc;
        return *this;
    }
    Feeder& lose(int count = 1)
    {
        m_seq = static_cast<std::uint16_t>(m_seq + count);
        return *this;
    }
    trplayer::Depayloader& depay() { return *m_depay; }
    std::vector<Frame> frames;

private:
    std::unique_ptr<trplayer::Depayloader> m_depay;
    std::uint16_t m_seq = 65530; // wraps on the way
    std::uint32_t m_source = 0x01020304;
    Bytes m_extension;
};

TEST(DepayTest, RtpHeadersAreReadToTheirPayloadOrRefused)
{
    struct Case {
        const char* name;
        std::string packet;
        bool ok;
        std::string payload;
    };
    const Case cases[] = {
        {"plain", "80e0000100000002000000039a9b", true, "9a9b"},
        {"sources and extension", "92600001000000020000000311111111222222220001000155555555aa", true, "aa"},
        {"padding", "a0600001000000020000000301020003", true, "01"},
        {"padding past the payload", "a06000010000000200000003010203ff", false, ""},
        {"zero padding", "a0600001000000020000000301020300", false, ""},
        {"version 1", "40600001000000020000000301", false, ""},
        {"no payload", "806000010000000200000003", true, ""},
        {"padding alone", "a0600001000000020000000300000004", true, ""},
        {"sources past the end", "8f6000010000000200000003aabbccdd", false, ""},
        {"extension past the end", "906000010000000200000003000100ff01", false, ""},
    };
    for (const Case& c : cases) {
        const Bytes data = hex(c.packet);
        trplayer::RtpPacket rtp;
        ASSERT_EQ(c.ok, trplayer::readRtp(data.data(), data.size(), rtp)) << c.name;
        if (c.ok) {
            EXPECT_EQ(hex(c.payload), Bytes(rtp.pPayload, rtp.pPayload + rtp.length)) << c.name;
        }
    }
    const Bytes marked = hex("80e0fffe12345678000000039a");
    trplayer::RtpPacket rtp;
    ASSERT_TRUE(trplayer::readRtp(marked.data(), marked.size(), rtp));
    EXPECT_TRUE(rtp.bMarker);
    EXPECT_EQ(96, rtp.iPayloadType);
    EXPECT_EQ(0xfffe, rtp.usSeq);
    EXPECT_EQ(0x12345678u, rtp.uiStamp);
    EXPECT_EQ(3u, rtp.uiSsrc);
}

TEST(DepayTest, H264SpsGivesThePictureSize)
{
    struct Case {
        std::string sps;
        int width, height;
    };
    for (const Case& c : {Case{kSps360, 640, 360}, Case{kSps1080Yuv444, 1920, 1080}}) {
        Feeder feed(trplayer::makeH264Depayloader({}));
        feed.packet(1, true, hex(c.sps));
        EXPECT_EQ(c.width, feed.depay().width()) << c.sps;
        EXPECT_EQ(c.height, feed.depay().height()) << c.sps;
    }
    // A cut-off one changes nothing.
    Feeder feed(trplayer::makeH264Depayloader({}));
    feed.packet(1, true, hex(kSps360.substr(0, 20)));
    EXPECT_EQ(0, feed.depay().width());
}

// An IDR picture from a single NAL unit, a STAP-A and an FU-A in three pieces, then a picture of one slice.
TEST(DepayTest, H264UnitsOfEveryPacketKindMakeAnAccessUnitAndKeyFramesCarryTheParameterSets)
{
    FormatParams params{{"sprop-parameter-sets", "Z2QAHqzZQKAv+XAWoMDA1KAAAAMAIAAAB5HixbLA,aOvssiw="}};
    Feeder feed(trplayer::makeH264Depayloader(params));
    EXPECT_EQ(640, feed.depay().width());
    EXPECT_EQ(360, feed.depay().height());
    feed.packet(3000, false, hex("0910")) // delimiter
        .packet(3000, false,
                hex("1800020601"
                    "0003658811"))            // STAP-A: SEI, IDR slice
        .packet(3000, false, hex("7c85aaaa")) // FU-A start of an IDR slice
        .packet(3000, false, hex("7c05bbbb"))
        .packet(3000, true, hex("7c45cccc"))
        .packet(6000, true, hex("419a0102"));
    ASSERT_EQ(2u, feed.frames.size());
    const Bytes sets = kStart + hex(kSps360) + kStart + hex(kPps);
    EXPECT_EQ(kStart + hex("0910") + sets + kStart + hex("0601") + kStart + hex("658811") + kStart +
                  hex("65aaaabbbbcccc"),
              feed.frames[0].data);
    EXPECT_TRUE(feed.frames[0].bKey);
    EXPECT_EQ(3000u, feed.frames[0].uiStamp);
    EXPECT_EQ(kStart + hex("419a0102"), feed.frames[1].data);
    EXPECT_FALSE(feed.frames[1].bKey);

    // A picture of I slices that is not an IDR one starts a picture too, and gets the parameter sets; P does not.
    feed.frames.clear();
    feed.packet(7000, true, hex("4188")).packet(8000, true, hex("4198"));
    ASSERT_EQ(2u, feed.frames.size());
    EXPECT_TRUE(feed.frames[0].bKey);
    EXPECT_EQ(sets + kStart + hex("4188"), feed.frames[0].data);
    EXPECT_FALSE(feed.frames[1].bKey);

    // A key frame that brings its own parameter sets goes out as it came; the new ones are kept.
    feed.frames.clear();
    feed.packet(9000, false, hex(kSps1080Yuv444)).packet(9000, false, hex(kPps)).packet(9000, true, hex("6588"));
    ASSERT_EQ(1u, feed.frames.size());
    EXPECT_EQ(kStart + hex(kSps1080Yuv444) + kStart + hex(kPps) + kStart + hex("6588"), feed.frames[0].data);
    EXPECT_EQ(1920, feed.depay().width());

    // Parameter sets repeated before every slice of a key frame go out once, before its first slice: after a slice
    // they would start another picture for a parser. A changed one is still kept for the frames to come.
    feed.frames.clear();
    feed.packet(10000, false, hex(kSps1080Yuv444))
        .packet(10000, false, hex(kPps))
        .packet(10000, false, hex("6588"))
        .packet(10000, false, hex(kSps360))
        .packet(10000, false, hex(kPps))
        .packet(10000, true, hex("6599"));
    ASSERT_EQ(1u, feed.frames.size());
    EXPECT_EQ(kStart + hex(kSps1080Yuv444) + kStart + hex(kPps) + kStart + hex("6588") + kStart + hex("6599"),
              feed.frames[0].data);
    EXPECT_EQ(640, feed.depay().width());
}

// A camera that sends an SEI (type 6) before every slice: only the picture of an IDR slice (type 5) is a key frame
// (ITU-T H.264 7.4.1.2), and a P picture with its SEI stays one that depends on others, without parameter sets.
TEST(DepayTest, H264AnSeiBeforeEachSliceMakesNoKeyFrame)
{
    FormatParams params{{"sprop-parameter-sets", "Z2QAHqzZQKAv+XAWoMDA1KAAAAMAIAAAB5HixbLA,aOvssiw="}};
    Feeder feed(trplayer::makeH264Depayloader(params));
    // Unregistered user data (payload type 5) of 16 bytes, its UUID alone, then the trailing bits.
    const std::string sei = "06051000112233445566778899aabbccddeeff80";
    feed.packet(3000, false, hex(sei)).packet(3000, true, hex("6588"));
    for (std::uint32_t stamp = 6000; stamp <= 15000; stamp += 3000)
        feed.packet(stamp, false, hex(sei)).packet(stamp, true, hex("419a0102"));
    ASSERT_EQ(5u, feed.frames.size());
    EXPECT_TRUE(feed.frames[0].bKey);
    for (std::size_t i = 1; i < feed.frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(feed.frames[i].bKey);
        EXPECT_EQ(kStart + hex(sei) + kStart + hex("419a0102"), feed.frames[i].data);
    }
}

TEST(DepayTest, H264UnitsEndAtATimeStampChangeAndBrokenOnesAreDropped)
{
    FormatParams params{{"sprop-parameter-sets", "Z2QAHqzZQKAv+XAWoMDA1KAAAAMAIAAAB5HixbLA,aOvssiw="}};
    Feeder feed(trplayer::makeH264Depayloader(params));
    feed.packet(1, false, hex("4101"))   // its marker never comes: the next time stamp ends it
        .packet(2, false, hex("7c8501")) // a fragment, and a piece of it lost
        .lose()
        .packet(2, true, hex("7c4503"))
        .packet(3, false, hex("7c8501")) // a fragment that the marker ends unfinished
        .packet(3, true, hex("7c0502"))
        .packet(4, false, hex("7c0502")) // a fragment's middle without its start
        .packet(4, true, hex("7c4503"))
        .packet(5, true, hex("1a0001")) // an interleaved mode's packet
        .packet(6, true, hex("4106"))
        .lose() // the packet lost may hold the next unit's start
        .packet(7, true, hex("4107"))
        .packet(8, true, hex("4108"));
    std::vector<std::uint32_t> stamps;
    for (const Frame& frame : feed.frames)
        stamps.push_back(frame.uiStamp);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 6, 8}), stamps);
    EXPECT_EQ(kStart + hex("4101"), feed.frames[0].data);

    // A numbering that starts anew far back is a gap: the units around it go, and what follows is taken. A repeat
    // is passed over.
    feed.frames.clear();
    feed.packet(9, false, hex("4109")).seq(65000).packet(9, true, hex("4199")); // numbered anew, far back
    feed.seq(0).packet(10, true, hex("410a")).packet(11, true, hex("410b"));
    ASSERT_EQ(1u, feed.frames.size());
    EXPECT_EQ(11u, feed.frames[0].uiStamp);
    feed.frames.clear();
    feed.packet(12, true, hex("410c")).seq(1).packet(12, true, hex("4199")).seq(3).packet(13, true, hex("410d"));
    ASSERT_EQ(2u, feed.frames.size());
    EXPECT_EQ(kStart + hex("410c"), feed.frames[0].data);
    EXPECT_EQ(kStart + hex("410d"), feed.frames[1].data);

    // Without parameter sets a decoder cannot start: units wait for them.
    Feeder bare(trplayer::makeH264Depayloader({}));
    bare.packet(1, true, hex("6588")).packet(2, false, hex(kSps360)).packet(2, false, hex(kPps));
    bare.packet(2, true, hex("6588"));
    ASSERT_EQ(1u, bare.frames.size());
    EXPECT_EQ(2u, bare.frames[0].uiStamp);
}

// An encoder that restarts sends from a new source, numbered anew a little back: its first picture is whole, and the
// old source's unfinished one goes. A packet of padding alone counts in the sequence, and breaks nothing but what a
// loss before it breaks.
TEST(DepayTest, ANewSourceStartsAnewAndPaddingAloneBreaksNothing)
{
    Feeder feed(
        trplayer::makeH264Depayloader({{"sprop-parameter-sets", "Z2QAHqzZQKAv+XAWoMDA1KAAAAMAIAAAB5HixbLA,aOvssiw="}}));
    feed.packet(1, true, hex("4101"))
        .packet(2, false, hex("7c8502")) // its end never comes
        .source(0x0a0b0c0d)
        .lose(-30)
        .packet(90003, false, hex(kSps360))
        .packet(90003, false, hex(kPps))
        .packet(90003, true, hex("6588"))
        .packet(90004, true, hex("4104"));
    feed.packet(5, true, hex("4105")).source(0x01020304).lose(-10).packet(6, true, hex("4106")); // and back
    std::vector<std::uint32_t> stamps;
    for (const Frame& frame : feed.frames)
        stamps.push_back(frame.uiStamp);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 90003, 90004, 5, 6}), stamps);
    EXPECT_EQ(kStart + hex(kSps360) + kStart + hex(kPps) + kStart + hex("6588"), feed.frames[1].data);

    feed.frames.clear();
    feed.packet(7, true, hex("4107"))
        .packet(7, false, {}) // between units
        .packet(8, true, hex("4108"))
        .packet(9, false, hex("7c819a")) // inside one
        .packet(9, false, {})
        .packet(9, true, hex("7c4102"))
        .lose()
        .packet(9, false, {}) // after a loss, which may have held the next unit's start
        .packet(10, true, hex("410a"))
        .packet(11, true, hex("410b"));
    stamps.clear();
    for (const Frame& frame : feed.frames)
        stamps.push_back(frame.uiStamp);
    EXPECT_EQ((std::vector<std::uint32_t>{7, 8, 9, 11}), stamps);
    EXPECT_EQ(kStart + hex("619a02"), feed.frames[2].data);
}

// What a decoder needs before a picture that does not carry them: every kind of parameter set, in their order.
TEST(DepayTest, TheParameterSetsComeAsAByteStreamOnceEveryKindIsKnown)
{
    Feeder h264(trplayer::makeH264Depayloader({}));
    EXPECT_TRUE(h264.depay().parameterSets().empty());
    h264.packet(1, false, hex(kSps360));
    EXPECT_TRUE(h264.depay().parameterSets().empty()) << "no PPS yet";
    h264.packet(1, false, hex(kPps));
    EXPECT_EQ(kStart + hex(kSps360) + kStart + hex(kPps), h264.depay().parameterSets());

    const FormatParams params{{"sprop-vps", "QAEMAf//AWAAAAMAkAAAAwAAAwA/lZgJ"},
                              {"sprop-sps", "QgEBAWAAAAMAkAAAAwAAAwA/oAUCAWlllZpJMr/8AAQABagwMDAgAAADACAAAAMDwQ=="},
                              {"sprop-pps", "RAHBcrRiQA=="}};
    EXPECT_EQ(kStart + hex(kVps265) + kStart + hex(kSps265) + kStart + hex(kPps265),
              trplayer::makeH265Depayloader(params)->parameterSets());
    EXPECT_TRUE(trplayer::makeJpegDepayloader({})->parameterSets().empty());
}

TEST(DepayTest, AUnitPastTheBoundIsDroppedWhole)
{
    Feeder feed(
        trplayer::makeH264Depayloader({{"sprop-parameter-sets", "Z2QAHqzZQKAv+XAWoMDA1KAAAAMAIAAAB5HixbLA,aOvssiw="}}));
    const Bytes piece = hex("7c05") + Bytes(60000, 0x55);
    feed.packet(1, false, hex("7c85"));
    for (std::size_t size = 0; size <= trplayer::kMaxFrame; size += piece.size() - 2)
        feed.packet(1, false, piece);
    feed.packet(1, true, hex("7c4501")).packet(2, true, hex("4102"));
    ASSERT_EQ(1u, feed.frames.size());
    EXPECT_EQ(2u, feed.frames[0].uiStamp);
}

TEST(DepayTest, H265AggregationAndFragmentationUnitsMakeAnAccessUnit)
{
    const FormatParams params{{"sprop-vps", "QAEMAf//AWAAAAMAkAAAAwAAAwA/lZgJ"},
                              {"sprop-sps", "QgEBAWAAAAMAkAAAAwAAAwA/oAUCAWlllZpJMr/8AAQABagwMDAgAAADACAAAAMDwQ=="},
                              {"sprop-pps", "RAHBcrRiQA=="}};
    Feeder feed(trplayer::makeH265Depayloader(params));
    EXPECT_EQ(640, feed.depay().width());
    EXPECT_EQ(360, feed.depay().height());
    feed.packet(90, false,
                hex("6001"
                    "0003"
                    "4e0105"
                    "0003"
                    "280111")) // AP: SEI, a CRA slice
        .packet(90, false,
                hex("6201"
                    "95"
                    "aa")) // FU of a CRA slice (type 21)
        .packet(90, true,
                hex("6201"
                    "55"
                    "bb"))
        .packet(180, true,
                hex("0201"
                    "cc")); // a trailing picture
    ASSERT_EQ(2u, feed.frames.size());
    EXPECT_EQ(kStart + hex(kVps265) + kStart + hex(kSps265) + kStart + hex(kPps265) + kStart + hex("4e0105") + kStart +
                  hex("280111") + kStart + hex("2a01aabb"),
              feed.frames[0].data);
    EXPECT_TRUE(feed.frames[0].bKey);
    EXPECT_EQ(kStart + hex("0201cc"), feed.frames[1].data);
    EXPECT_FALSE(feed.frames[1].bKey);

    // With decoding order numbers: two bytes before the first unit of an AP and in a first fragment, one between.
    FormatParams ordering = params;
    ordering["sprop-max-don-diff"] = "2";
    Feeder ordered(trplayer::makeH265Depayloader(ordering));
    ordered
        .packet(90, false,
                hex("6001"
                    "0007"
                    "0002"
                    "0201"
                    "01"
                    "0002"
                    "0201"))
        .packet(90, false,
                hex("6201"
                    "81"
                    "0008"
                    "dd"))
        .packet(90, true,
                hex("6201"
                    "41"
                    "ee"));
    ASSERT_EQ(1u, ordered.frames.size());
    EXPECT_EQ(kStart + hex("0201") + kStart + hex("0201") + kStart + hex("0201ddee"), ordered.frames[0].data);
}

// The main header of a JPEG packet: offset, type, Q, width / 8, height / 8.
Bytes jpegHeader(std::size_t offset, int type, int q, int width, int height)
{
    return {0,
            static_cast<std::uint8_t>(offset >> 16),
            static_cast<std::uint8_t>(offset >> 8),
            static_cast<std::uint8_t>(offset),
            static_cast<std::uint8_t>(type),
            static_cast<std::uint8_t>(q),
            static_cast<std::uint8_t>(width / 8),
            static_cast<std::uint8_t>(height / 8)};
}

// The bytes of the marker segment `marker` of a JPEG image (from its marker on), empty for none.
Bytes segment(const Bytes& image, std::uint8_t marker, int which = 0)
{
    for (std::size_t at = 2; at + 4 <= image.size();) {
        const std::size_t length = (std::size_t{image[at + 2]} << 8) | image[at + 3];
        if (image[at + 1] == marker && which-- == 0)
            return Bytes(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + 2 + length));
        if (image[at + 1] == 0xda)
            break;
        at += 2 + length;
    }
    return {};
}

TEST(DepayTest, JpegImagesGetTheirHeadersBack)
{
    Feeder feed(trplayer::makeJpegDepayloader({}));
    const Bytes scan1(1000, 0x11), scan2(500, 0x22);
    // Q 50 gives the standard's own tables; type 1 is 4:2:0.
    feed.packet(1, false, jpegHeader(0, 1, 50, 640, 360) + scan1)
        .packet(1, true, jpegHeader(scan1.size(), 1, 50, 640, 360) + scan2);
    ASSERT_EQ(1u, feed.frames.size());
    const Bytes& image = feed.frames[0].data;
    EXPECT_EQ(hex("ffd8"), Bytes(image.begin(), image.begin() + 2));
    EXPECT_EQ(hex("ffd9"), Bytes(image.end() - 2, image.end()));
    EXPECT_EQ(scan1 + scan2 + hex("ffd9"), Bytes(image.end() - 1502, image.end()));
    const Bytes luma = segment(image, 0xdb), chroma = segment(image, 0xdb, 1);
    ASSERT_EQ(69u, luma.size());
    ASSERT_EQ(69u, chroma.size());
    EXPECT_EQ(hex("ffdb004300"
                  "100b0c0e0c0a100e"),
              Bytes(luma.begin(), luma.begin() + 13));
    EXPECT_EQ(hex("ffdb004301"
                  "1112121815"),
              Bytes(chroma.begin(), chroma.begin() + 10));
    EXPECT_EQ(hex("ffc00011080168028003012200021101031101"), segment(image, 0xc0));
    EXPECT_EQ(Bytes(), segment(image, 0xdd));
    EXPECT_EQ(4u, [&] {
        std::size_t count = 0;
        while (!segment(image, 0xc4, static_cast<int>(count)).empty())
            ++count;
        return count;
    }());
    EXPECT_TRUE(feed.frames[0].bKey);
    EXPECT_EQ(640, feed.depay().width());
    EXPECT_EQ(360, feed.depay().height());

    // Type 64 (4:2:2 with restart markers) and tables in band; Q 200's are kept for an image that leaves them out.
    const Bytes tables = Bytes(64, 3) + Bytes(64, 4);
    feed.frames.clear();
    feed.packet(2, true,
                jpegHeader(0, 64, 200, 64, 32) +
                    hex("000a0000"
                        "00000080") +
                    tables + scan1 + hex("ffd9"))
        .packet(3, true,
                jpegHeader(0, 64, 200, 64, 32) +
                    hex("000a0000"
                        "00000000") +
                    scan2);
    ASSERT_EQ(2u, feed.frames.size());
    for (const Frame& frame : feed.frames) {
        EXPECT_EQ(hex("ffdd0004000a"), segment(frame.data, 0xdd));
        EXPECT_EQ(hex("ffdb004300") + Bytes(64, 3), segment(frame.data, 0xdb));
        EXPECT_EQ(hex("ffdb004301") + Bytes(64, 4), segment(frame.data, 0xdb, 1));
        EXPECT_EQ(hex("ffc00011080020004003012100021101031101"), segment(frame.data, 0xc0)); // 4:2:2
    }
    EXPECT_EQ(hex("ffd9"), Bytes(feed.frames[0].data.end() - 2, feed.frames[0].data.end()));
    EXPECT_NE(hex("ffd9ffd9"), Bytes(feed.frames[0].data.end() - 4, feed.frames[0].data.end()));
}

// Each image stands alone: one that lost a piece goes, and the next is taken when its first packet came.
TEST(DepayTest, JpegImagesWithAPieceMissingOrOutOfPlaceAreDropped)
{
    Feeder feed(trplayer::makeJpegDepayloader({}));
    const Bytes scan(100, 0x11);
    feed.packet(1, false, jpegHeader(0, 1, 50, 64, 64) + scan) // a piece lost
        .lose()
        .packet(1, true, jpegHeader(200, 1, 50, 64, 64) + scan)
        .packet(2, false, jpegHeader(0, 1, 50, 64, 64) + scan) // a piece at the wrong offset
        .packet(2, true, jpegHeader(150, 1, 50, 64, 64) + scan)
        .packet(3, true, jpegHeader(100, 1, 50, 64, 64) + scan)                  // no start
        .packet(4, true, jpegHeader(0, 1, 0, 64, 64) + scan)                     // Q 0 is reserved
        .packet(5, true, jpegHeader(0, 1, 130, 64, 64) + hex("00000000") + scan) // no tables kept for Q 130
        .packet(6, true, jpegHeader(0, 3, 50, 64, 64) + scan)                    // a type of its own
        .packet(7, true, jpegHeader(0, 0, 50, 64, 64) + scan)
        .packet(8, true, jpegHeader(0, 129, 50, 64, 64) + scan) // a type that a session's setup defines
        .packet(9, false, jpegHeader(0, 1, 50, 64, 64) + scan)  // its last piece lost
        .lose()
        .packet(10, true, jpegHeader(0, 1, 50, 64, 64) + scan) // whole
        .lose()
        .packet(11, true, jpegHeader(100, 1, 50, 64, 64) + scan); // its first piece lost
    std::vector<std::uint32_t> stamps;
    for (const Frame& frame : feed.frames)
        stamps.push_back(frame.uiStamp);
    EXPECT_EQ((std::vector<std::uint32_t>{7, 10}), stamps);
}

// A picture above 2040 pixels has 0 for its size in the payload header and its frame header (SOF0) among the JPEG
// marker segments of the first packet's header extension, padded with 0xff; so may its restart interval (DRI).
TEST(DepayTest, JpegSizeAbove2040ComesFromTheHeaderExtension)
{
    const Bytes frameHeader = hex("ffc0001108"
                                  "0870"
                                  "1000"
                                  "03012200021101031101"); // 4096 x 2160
    const Bytes restart = hex("ffdd00040008");
    const Bytes scan(100, 0x11);
    struct Case {
        const char* name;
        std::uint16_t profile;
        Bytes extension;
    };
    const Case cases[] = {
        {"JPEG's own profile", 0xffd8, frameHeader + restart},
        {"the other JPEG profile", 0xffff, restart + frameHeader},
        {"after a replay extension's 12 bytes", 0xabac, hex("e1b2c3d4a1b2c3d480000001") + frameHeader + restart},
    };
    for (const Case& c : cases) {
        Feeder feed(trplayer::makeJpegDepayloader({}));
        feed.extension(c.profile, c.extension, 0xff)
            .packet(1, false, jpegHeader(0, 1, 50, 0, 0) + scan)
            .packet(1, true, jpegHeader(scan.size(), 1, 50, 0, 0) + scan);
        ASSERT_EQ(1u, feed.frames.size()) << c.name;
        EXPECT_EQ(hex("ffc00011080870100003012200021101031101"), segment(feed.frames[0].data, 0xc0)) << c.name;
        EXPECT_EQ(restart, segment(feed.frames[0].data, 0xdd)) << c.name;
        EXPECT_EQ(4096, feed.depay().width()) << c.name;
        EXPECT_EQ(2160, feed.depay().height()) << c.name;
    }

    // The payload's own size and restart interval stand where it gives them; with neither size the image goes, as
    // it does with a frame header cut off, or an extension of another profile.
    Feeder feed(trplayer::makeJpegDepayloader({}));
    feed.extension(0xffd8, frameHeader + restart, 0xff)
        .packet(1, true, jpegHeader(0, 65, 50, 640, 0) + hex("00200000") + scan)
        .extension(0xffd8, restart, 0xff)
        .packet(2, true, jpegHeader(0, 1, 50, 0, 0) + scan)
        .extension(0xffd8, Bytes(frameHeader.begin(), frameHeader.begin() + 8), 0xff)
        .packet(3, true, jpegHeader(0, 1, 50, 0, 0) + scan)
        .extension(0x1234, frameHeader)
        .packet(4, true, jpegHeader(0, 1, 50, 0, 0) + scan);
    ASSERT_EQ(1u, feed.frames.size());
    EXPECT_EQ(hex("ffc00011080870028003012200021101031101"), segment(feed.frames[0].data, 0xc0));
    EXPECT_EQ(hex("ffdd00040020"), segment(feed.frames[0].data, 0xdd));
}

// AU headers of 13-bit sizes and 3-bit indexes (AAC-hbr): 16 bits each.
Bytes auHeaders(const std::vector<int>& sizes)
{
    Bytes out{static_cast<std::uint8_t>(sizes.size() * 16 >> 8), static_cast<std::uint8_t>(sizes.size() * 16)};
    for (int size : sizes) {
        out.push_back(static_cast<std::uint8_t>(size >> 5));
        out.push_back(static_cast<std::uint8_t>((size & 0x1f) << 3));
    }
    return out;
}

TEST(DepayTest, AacAusComeOutOneByOneAndAFragmentedOneIsJoined)
{
    const FormatParams params{
        {"mode", "AAC-hbr"}, {"sizelength", "13"}, {"indexlength", "3"}, {"indexdeltalength", "3"}};
    Feeder feed(trplayer::makeAacDepayloader(params));
    feed.packet(48000, true,
                auHeaders({2, 3, 1}) + hex("a1a2"
                                           "b1b2b3"
                                           "c1"))
        .packet(51072, false, auHeaders({5}) + hex("d1d2"))
        .packet(51072, false, {}) // padding alone
        .packet(51072, true, auHeaders({5}) + hex("d3d4d5"))
        .packet(52096, false, auHeaders({4}) + hex("e1e2")) // its second piece is lost
        .lose()
        .packet(53120, true, auHeaders({2}) + hex("f1f2"))
        .packet(54144, true, auHeaders({9}) + hex("0102")) // an AU longer than its packet, with the marker
        .packet(55168, true, hex("0040") + hex("0102"));   // headers past the payload
    std::vector<std::pair<std::uint32_t, Bytes>> got;
    for (const Frame& frame : feed.frames)
        got.emplace_back(frame.uiStamp, frame.data);
    const std::vector<std::pair<std::uint32_t, Bytes>> expected{{48000, hex("a1a2")},
                                                                {49024, hex("b1b2b3")},
                                                                {50048, hex("c1")},
                                                                {51072, hex("d1d2d3d4d5")},
                                                                {53120, hex("f1f2")}};
    EXPECT_EQ(expected, got);

    struct Config {
        const char* hex;
        bool ok;
        int rate, channels;
    };
    for (const Config& c : {Config{"1210", true, 44100, 2}, Config{"1188", true, 48000, 1}, Config{"1780", false, 0, 0},
                            Config{"12", false, 0, 0}}) {
        int rate = 0, channels = 0;
        EXPECT_EQ(c.ok, trplayer::readAudioConfig(hex(c.hex), rate, channels)) << c.hex;
        if (c.ok) {
            EXPECT_EQ(c.rate, rate) << c.hex;
            EXPECT_EQ(c.channels, channels) << c.hex;
        }
    }

    // G.711's payload is the frame.
    Feeder samples(trplayer::makeSampleDepayloader({}));
    samples.packet(160, true, hex("ff7f00"));
    ASSERT_EQ(1u, samples.frames.size());
    EXPECT_EQ(hex("ff7f00"), samples.frames[0].data);
}

// Fields of a bit stream, most significant bit first, as ISO/IEC 14496-3 writes its syntax.
class BitWriter {
public:
    BitWriter& put(std::uint32_t value, int count)
    {
        while (count-- > 0)
            m_bits.push_back(((value >> count) & 1) != 0);
        return *this;
    }
    BitWriter& put(const Bytes& bytes)
    {
        for (std::uint8_t byte : bytes)
            put(byte, 8);
        return *this;
    }
    BitWriter& put(const BitWriter& other)
    {
        m_bits.insert(m_bits.end(), other.m_bits.begin(), other.m_bits.end());
        return *this;
    }
    std::size_t size() const { return m_bits.size(); }
    // The bytes, the last one padded with zero bits (byte_alignment()).
    Bytes bytes() const
    {
        Bytes out((m_bits.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            out[i / 8] |= static_cast<std::uint8_t>(m_bits[i] << (7 - i % 8));
        return out;
    }

private:
    std::vector<bool> m_bits;
};

std::vector<std::pair<std::uint32_t, Bytes>> stampedFrames(const std::vector<Frame>& frames)
{
    std::vector<std::pair<std::uint32_t, Bytes>> got;
    for (const Frame& frame : frames)
        got.emplace_back(frame.uiStamp, frame.data);
    return got;
}

// The configuration in the description (cpresent=0): AAC LC, 48 kHz, stereo, one subframe an element, each
// element's length in bytes of 255 and a last one.
TEST(DepayTest, LatmElementsOfADescribedConfigurationGiveTheirFrames)
{
    const FormatParams params{{"cpresent", "0"}, {"config", "400023203FC0"}, {"object", "2"}, {"clock-rate", "48000"}};
    Feeder feed(trplayer::makeLatmDepayloader(params));
    EXPECT_EQ(hex("1190"), feed.depay().audioConfig());
    const Bytes big(300, 0x5a);
    feed.packet(1000, true, hex("03a1a2a3"))
        .packet(2024, false, hex("ff2d") + Bytes(big.begin(), big.begin() + 100)) // one element in two packets
        .packet(2024, true, Bytes(big.begin() + 100, big.end()))
        .packet(3048, false, hex("ff2d") + Bytes(big.begin(), big.begin() + 100)) // its second piece is lost
        .lose()
        .packet(4072, true, hex("01e1")) // the piece lost may have been its start
        .packet(5096, true,
                hex("02b1b2"
                    "01c1"))                // two elements in one packet
        .packet(7144, true, hex("05d1d2")); // shorter than it says
    const std::vector<std::pair<std::uint32_t, Bytes>> expected{
        {1000, hex("a1a2a3")}, {2024, big}, {5096, hex("b1b2")}, {6120, hex("c1")}};
    EXPECT_EQ(expected, stampedFrames(feed.frames));

    // Some servers end the configuration after its AudioSpecificConfig (16 kHz, mono): framed by lengths.
    Feeder shortConfig(trplayer::makeLatmDepayloader({{"cpresent", "0"}, {"config", "40002810"}}));
    EXPECT_EQ(hex("1408"), shortConfig.depay().audioConfig());
    shortConfig.packet(1, true, hex("02a1a2"));
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, Bytes>>{{1, hex("a1a2")}}), stampedFrames(shortConfig.frames));
}

// The configuration in band (cpresent=1): each element says whether it brings a new one, and frames wait for the
// first. This one is of version 1 (its AudioSpecificConfig's length given, with fill bits), two subframes an
// element, other data and a checksum, and HE-AAC: 24 kHz AAC LC with SBR to 48 kHz, the RTP clock's rate.
TEST(DepayTest, LatmConfigurationInBandIsTakenFromTheElementsThatBringIt)
{
    BitWriter audioSpecific;
    audioSpecific.put(5, 5).put(6, 4).put(1, 4).put(3, 4).put(2, 5).put(0, 3); // SBR, 24 kHz, mono; 48 kHz; AAC LC
    BitWriter config;
    config.put(1, 1)
        .put(0, 1)
        .put(0, 2)
        .put(0xff, 8) // audioMuxVersion 1, A 0, taraBufferFullness
        .put(1, 1)
        .put(1, 6)
        .put(0, 4)
        .put(0, 3) // allStreamsSameTimeFraming, numSubFrames 1, one program of one layer
        .put(0, 2)
        .put(static_cast<std::uint32_t>(audioSpecific.size() + 3), 8)
        .put(audioSpecific)
        .put(0, 3) // ascLen, the config and its fill bits
        .put(0, 3)
        .put(0xff, 8) // frameLengthType 0, latmBufferFullness
        .put(1, 1)
        .put(0, 2)
        .put(8, 8) // other data: 8 bits
        .put(1, 1)
        .put(0x55, 8); // crcCheckSum
    const Bytes withConfig =
        BitWriter().put(0, 1).put(config).put(2, 8).put(hex("a1a2")).put(1, 8).put(hex("b1")).put(0x77, 8).bytes();
    const Bytes sameConfig =
        BitWriter().put(1, 1).put(1, 8).put(hex("c1")).put(2, 8).put(hex("d1d2")).put(0x77, 8).bytes();
    Feeder feed(trplayer::makeLatmDepayloader({{"clock-rate", "48000"}}));
    EXPECT_TRUE(feed.depay().audioConfig().empty());
    const unsigned int before = feed.depay().formatVersion();
    feed.packet(1000, true, sameConfig) // no configuration yet
        .packet(5096, true, withConfig)
        .packet(9192, true, sameConfig);
    const std::vector<std::pair<std::uint32_t, Bytes>> expected{
        {5096, hex("a1a2")}, {7144, hex("b1")}, {9192, hex("c1")}, {11240, hex("d1d2")}};
    EXPECT_EQ(expected, stampedFrames(feed.frames));
    EXPECT_EQ(audioSpecific.bytes(), feed.depay().audioConfig());
    EXPECT_NE(before, feed.depay().formatVersion());

    // A configuration of two programs is not read: what follows waits for one that is.
    feed.frames.clear();
    const Bytes twoPrograms =
        BitWriter().put(0, 1).put(0, 1).put(1, 1).put(0, 6).put(1, 4).put(0, 3).put(audioSpecific).bytes();
    feed.packet(13288, true, twoPrograms).packet(17384, true, sameConfig);
    EXPECT_TRUE(feed.frames.empty());
    EXPECT_TRUE(feed.depay().audioConfig().empty());
}

} // namespace
