// The readers and writers of RTSP over bytes: messages, interleaved frames, header values, challenges and session
// descriptions, each with its bounds.

#include "platform/media/rtsp_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trgst::rtsp;

// What a reader gave out, in a form that two runs can be compared by.
struct Seen {
    // One line of text for each item, in the order the reader gave them out.
    std::vector<std::string> items;
    // Starts as NeedMore, so that the loop in readInPieces is entered and an empty input reads as
    // one that waits for more.
    StreamReader::Result last = StreamReader::Result::NeedMore;
    // Taken once, after the last piece; it stays None in a run without an error.
    StreamReader::Failure failure = StreamReader::Failure::None;
};

// Puts an item into one string, so that a list of them can be compared and printed by gtest. The
// frame's bytes are copied here, before the caller asks the reader for the next item.
std::string describe(const StreamReader::Item& item)
{
    // The size is given to the string, since frame data may hold zero bytes at which a plain C
    // string would end.
    if (item.bFrame)
        return "frame " + std::to_string(item.uiChannel) + " " +
               std::string(reinterpret_cast<const char*>(item.pucData), item.uiSize);
    const Message& message = item.message;
    std::string text = message.bResponse ? "response " + std::to_string(message.iStatus) + " " + message.strReason
                                         : "request " + message.strMethod + " " + message.strUri;
    // Headers are written in the order they are stored, so a reader that reorders, drops or merges
    // them gives another text.
    for (const auto& header : message.headers.items)
        text += " [" + header.first + "=" + header.second + "]";
    return text + " body=" + message.strBody;
}

// Feeds `bytes` in pieces of `piece` bytes, taking every item after each piece.
Seen readInPieces(const std::string& bytes, std::size_t piece)
{
    StreamReader reader;
    Seen seen;
    // An error ends the feeding, as no item can follow it. Without that check a later round would
    // only repeat the error.
    for (std::size_t pos = 0; pos < bytes.size() && seen.last != StreamReader::Result::Error; pos += piece) {
        // The last piece may be shorter: 10 bytes in pieces of 3 are fed as 3, 3, 3 and 1.
        const std::size_t size = std::min(piece, bytes.size() - pos);
        reader.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()) + pos, size);
        StreamReader::Item item;
        // One piece can complete several items, or none, so the reader is emptied before it is fed
        // again. The result that ends this loop, NeedMore or Error, is the one kept in `last`.
        while ((seen.last = reader.next(item)) == StreamReader::Result::Item)
            seen.items.push_back(describe(item));
    }
    seen.failure = reader.failure();
    return seen;
}

// Builds an interleaved frame with the writer under test, so the reader tests below also check
// that the two agree on the four header bytes.
std::string frame(std::uint8_t channel, const std::string& data)
{
    std::uint8_t header[4];
    // EXPECT and not ASSERT: the ASSERT macros of gtest return without a value, which a function
    // that returns a string can't do.
    EXPECT_TRUE(writeFrameHeader(channel, data.size(), header));
    return std::string(reinterpret_cast<const char*>(header), 4) + data;
}

// The same input is cut in several ways and must give one list each time, so no item may depend on
// where a read from the socket happens to end.
TEST(RtspStreamReader, GivesTheSameMessagesAndFramesWhereverTheBytesAreCutAndPassesOverStrayBytes)
{
    // Strings with a zero byte carry their length, as in the 7 bytes of the first frame: four
    // binary ones, then "rtp". The three messages end their lines in three ways, with CR LF, with
    // LF alone and with CR alone, and the second has a folded header.
    const std::string bytes = "RTSP/1.0 200 OK\r\nCSeq: 3\r\nContent-Type: application/sdp\r\nContent-Length: 5\r\n"
                              "\r\nv=0\r\n" +
                              frame(0, std::string("\x80\x60\0\x01rtp", 7)) + frame(1, "") +
                              // stray bytes that a server let slip between its frames
                              std::string("\0\xff\x17 \t\x80", 6) +
                              "\r\nGET_PARAMETER rtsp://127.0.0.1/s RTSP/1.0\nCSeq: 9\nX-Folded: one\n two\n\n" +
                              "RTSP/1.0 454 Session Not Found\rCSeq: 4\r\r" + std::string("\x01", 1) +
                              frame(255, std::string(300, 'x'));
    // The stray bytes leave no item behind, and the folded header comes out as one value with a
    // single blank at the fold. The 15 is the 8 characters of "frame 0 " and the 7 bytes of data.
    const std::vector<std::string> expected = {
        "response 200 OK [CSeq=3] [Content-Type=application/sdp] [Content-Length=5] body=v=0\r\n",
        std::string("frame 0 \x80\x60\0\x01rtp", 15),
        "frame 1 ",
        "request GET_PARAMETER rtsp://127.0.0.1/s [CSeq=9] [X-Folded=one two] body=",
        "response 454 Session Not Found [CSeq=4] body=",
        "frame 255 " + std::string(300, 'x'),
    };
    // Pieces of one byte put a cut between all neighbouring bytes, inside line ends and frame
    // headers too. The last size feeds everything at once, so that one call of feed has to yield
    // all the items.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, bytes.size()}) {
        SCOPED_TRACE(piece);
        const Seen seen = readInPieces(bytes, piece);
        EXPECT_EQ(seen.items, expected);
        // NeedMore at the end shows that the input was used up without an error; equal items alone
        // would not show it.
        EXPECT_EQ(seen.last, StreamReader::Result::NeedMore);
    }
}

// Each case has to fail on the first call of next, before an item is given out, and with the
// failure that names its cause.
TEST(RtspStreamReader, FailsAtOnceWhenAnAnswerPassesABoundOrIsNotRtsp)
{
    // The loop runs to `<=`, so it writes one header line more than the bound. No blank line
    // closes the head: the reader has to refuse it while it is still open.
    std::string manyHeaders = "RTSP/1.0 200 OK\r\n";
    for (std::size_t i = 0; i <= kMaxHeaderLines; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": a\r\n";
    // Many lines of 1010 bytes, added until the head as a whole is longer than kMaxHead. This head
    // is left open as well.
    std::string longHead = "RTSP/1.0 200 OK\r\n";
    while (longHead.size() <= kMaxHead)
        longHead += "X-Long: " + std::string(1000, 'a') + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        StreamReader::Failure failure;
    };
    // The body bound is 256 * 1024 = 262144, so 262145 is the smallest length refused as
    // BodyTooLong. A length that no 64-bit number can hold is Malformed instead. Two different
    // lengths are refused too, as they leave open where the body ends. Cases with a zero byte give
    // their size, 16 and 29, or the string would stop at that byte.
    const Case cases[] = {
        // The endless answer: its length is refused before any of its body comes.
        {"huge length", "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 2000000000\r\n\r\n",
         StreamReader::Failure::BodyTooLong},
        {"one past the body bound of 256 KiB", "RTSP/1.0 200 OK\r\nContent-Length: 262145\r\n\r\n",
         StreamReader::Failure::BodyTooLong},
        {"length past 64 bits", "RTSP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         StreamReader::Failure::Malformed},
        // The endless header: a line that never ends.
        {"endless line", "RTSP/1.0 200 OK\r\nX-Endless: " + std::string(kMaxLine, 'a'),
         StreamReader::Failure::HeadTooLong},
        {"too many lines", manyHeaders, StreamReader::Failure::HeadTooLong},
        {"head past its bound", longHead, StreamReader::Failure::HeadTooLong},
        {"a line that is not RTSP", std::string("\x17\x03\x03\x00\x10garbage\r\n\r\n", 16),
         StreamReader::Failure::Malformed},
        {"bad status", "RTSP/1.0 2x0 OK\r\n\r\n", StreamReader::Failure::Malformed},
        {"no colon", "RTSP/1.0 200 OK\r\nCSeq 2\r\n\r\n", StreamReader::Failure::Malformed},
        {"two lengths", "RTSP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         StreamReader::Failure::Malformed},
        {"control byte", std::string("RTSP/1.0 200 OK\r\nCSeq: 2\0\r\n\r\n", 29), StreamReader::Failure::Malformed},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new reader for each case, because a failure is final and would carry over into the
        // next one.
        StreamReader reader;
        reader.feed(reinterpret_cast<const std::uint8_t*>(test.bytes.data()), test.bytes.size());
        StreamReader::Item item;
        EXPECT_EQ(reader.next(item), StreamReader::Result::Error);
        EXPECT_EQ(reader.failure(), test.failure);
        // The bytes held so far are let go with the error, so a failed connection doesn't keep
        // them.
        EXPECT_EQ(reader.buffered(), 0u);
        // A failed connection stays failed, whatever follows.
        const std::string next = "RTSP/1.0 200 OK\r\n\r\n";
        // A whole and correct answer is fed on purpose: only the remembered failure can make the
        // next call return Error.
        reader.feed(reinterpret_cast<const std::uint8_t*>(next.data()), next.size());
        EXPECT_EQ(reader.next(item), StreamReader::Result::Error);
    }
}

// Plays a server that sends one header line without an end, in reads of 1000 bytes, and watches
// both how much is held and how soon the reader gives up.
TEST(RtspStreamReader, HoldsNoMoreThanItsBoundAndOneReadOfAnEndlessAnswer)
{
    StreamReader reader;
    // Ends after a complete header line, so the bytes that follow begin a new line and count
    // against the line bound from its first byte.
    const std::string start = "RTSP/1.0 200 OK\r\nCSeq: 2\r\n";
    reader.feed(reinterpret_cast<const std::uint8_t*>(start.data()), start.size());
    const std::string read(1000, 'a');
    StreamReader::Result result = StreamReader::Result::NeedMore;
    std::size_t fed = start.size();
    // The second condition ends the loop if the reader doesn't fail at all; the test then fails
    // below and doesn't hang.
    while (result == StreamReader::Result::NeedMore && fed < 10 * kMaxHead) {
        // The way to fill the reader without a copy of its own: ask for room, write into it, then
        // commit the number of bytes written. The room is asked for anew in each round and the
        // pointer is not kept over a commit.
        std::uint8_t* room = reader.space(read.size());
        std::copy(read.begin(), read.end(), room);
        reader.commit(read.size());
        fed += read.size();
        // Checked before next has looked at the new bytes, which is why one read is allowed on top
        // of the bound.
        EXPECT_LE(reader.buffered(), kMaxHead + read.size());
        StreamReader::Item item;
        result = reader.next(item);
    }
    EXPECT_EQ(result, StreamReader::Result::Error);
    // The error has to come with the read that takes the line past kMaxLine. The line is then at
    // most one read too long, and the 26 bytes of the start come on top. A reader that waited for
    // a bound on the whole head alone could go on longer.
    EXPECT_LE(fed, kMaxLine + start.size() + read.size());
}

// The other side of the bounds: a size equal to the limit is still taken, for a frame and for a
// body, even when both lie in the reader at once.
TEST(RtspStreamReader, TakesAFrameOfTheLargestLengthAndABodyOfTheLargestSize)
{
    const std::string data(kMaxFrame, 'f');
    const std::string body(kMaxBody, 'b');
    const std::string bytes =
        frame(3, data) + "RTSP/1.0 200 OK\r\nContent-Length: " + std::to_string(kMaxBody) + "\r\n\r\n" + body;
    StreamReader reader;
    reader.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    StreamReader::Item item;
    ASSERT_EQ(reader.next(item), StreamReader::Result::Item);
    EXPECT_TRUE(item.bFrame);
    // The data is compared before next is called again, while the item still describes this frame.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.pucData), item.uiSize), data);
    ASSERT_EQ(reader.next(item), StreamReader::Result::Item);
    EXPECT_FALSE(item.bFrame);
    EXPECT_EQ(item.message.strBody, body);
    std::uint8_t header[4];
    // One byte more than the largest frame is refused by the writer, which reports it by its
    // return value.
    EXPECT_FALSE(writeFrameHeader(0, kMaxFrame + 1, header));
}

// Repeated headers are kept apart and in order: find gives the first of them, or null if there is
// none, and all gives every value.
TEST(RtspMessage, HeadersAreFoundWithoutRegardToCase)
{
    Message message;
    ASSERT_TRUE(message.headers.add("CSeq", "12"));
    ASSERT_TRUE(message.headers.add("WWW-Authenticate", "Basic realm=\"a\""));
    ASSERT_TRUE(message.headers.add("www-authenticate", "Digest nonce=\"n\""));
    // A line break in the value would begin a header of its own once written, so add refuses it.
    // The blank in the next name is refused because a header name has to be one token.
    EXPECT_FALSE(message.headers.add("X-Split", "a\r\nInjected: b"));
    EXPECT_FALSE(message.headers.add("Bad Name", "a"));
    EXPECT_EQ(message.cseq(), 12);
    ASSERT_NE(message.headers.find("Www-Authenticate"), nullptr);
    EXPECT_EQ(*message.headers.find("Www-Authenticate"), "Basic realm=\"a\"");
    EXPECT_EQ(message.headers.all("WWW-AUTHENTICATE").size(), 2u);
    EXPECT_EQ(message.headers.find("Session"), nullptr);
}

// An empty string is how the writer says that it refused; a caller has to look for it before
// sending.
TEST(RtspMessage, WritesRequestsAndRefusesWhatWouldAddALine)
{
    Headers headers;
    headers.add("Session", "abc");
    headers.add("Content-Type", "text/parameters");
    // CSeq comes first, then the given headers in their order, then Content-Length, which the
    // writer counts itself: "a: b" with its line end is 6 bytes.
    EXPECT_EQ(writeRequest("SET_PARAMETER", "rtsp://127.0.0.1:554/s", 7, headers, "a: b\r\n"),
              "SET_PARAMETER rtsp://127.0.0.1:554/s RTSP/1.0\r\nCSeq: 7\r\nSession: abc\r\n"
              "Content-Type: text/parameters\r\nContent-Length: 6\r\n\r\na: b\r\n");
    // Without a body no Content-Length is written.
    EXPECT_EQ(writeRequest("OPTIONS", "*", 1, Headers()), "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n");

    // A blank in the method or the URL would shift the parts of the request line, and a line break
    // would end it early.
    EXPECT_EQ(writeRequest("PLAY", "rtsp://h/s RTSP/1.0\r\nX: y", 1, Headers()), "");
    EXPECT_EQ(writeRequest("PLAY", "rtsp://h/a b", 1, Headers()), "");
    EXPECT_EQ(writeRequest("PL AY", "rtsp://h/s", 1, Headers()), "");
    Headers injected;
    // Goes into the list directly, past the check in add, to show that the writer checks the
    // values again and doesn't rely on how they got there.
    injected.items.emplace_back("Authorization", "Basic x\r\nSession: stolen");
    EXPECT_EQ(writeRequest("PLAY", "rtsp://h/s", 1, injected), "");
}

TEST(RtspHeaders, ReadsTheTransportsThatServersAnswer)
{
    Transport udp;
    // The comma inside the quotation marks belongs to the mode and doesn't begin another
    // transport. The mode comes out in upper case, and the ssrc is read as hexadecimal.
    ASSERT_TRUE(parseTransport("RTP/AVP;unicast;client_port=20000-20001;server_port=6970-6971;ssrc=1234abcd;"
                               "mode=\"play, record\"",
                               udp));
    EXPECT_FALSE(udp.bTcp);
    EXPECT_TRUE(udp.bUnicast);
    EXPECT_EQ(udp.aiClientPort[0], 20000);
    EXPECT_EQ(udp.aiClientPort[1], 20001);
    EXPECT_EQ(udp.aiServerPort[0], 6970);
    EXPECT_EQ(udp.aiServerPort[1], 6971);
    EXPECT_TRUE(udp.bSsrc);
    EXPECT_EQ(udp.uiSsrc, 0x1234abcdU);
    EXPECT_EQ(udp.strMode, "PLAY, RECORD");

    Transport tcp;
    // Names are matched in either case and blanks around the separators are dropped. The comma
    // here does begin a second transport, and the result is that of the first, since bTcp is set.
    ASSERT_TRUE(parseTransport(" rtp/avp/tcp ; interleaved = 6-7 ; unicast , RTP/AVP;unicast", tcp));
    EXPECT_TRUE(tcp.bTcp);
    EXPECT_EQ(tcp.aiInterleaved[0], 6);
    EXPECT_EQ(tcp.aiInterleaved[1], 7);
    // A port or channel that was not given reads -1, so that 0 stays a value of its own.
    EXPECT_EQ(tcp.aiClientPort[0], -1);

    Transport single;
    // A single number fills the first place of the pair and leaves the second at -1.
    ASSERT_TRUE(parseTransport("RTP/AVP/TCP;interleaved=4", single));
    EXPECT_EQ(single.aiInterleaved[0], 4);
    EXPECT_EQ(single.aiInterleaved[1], -1);

    // The protocol decides whether the whole header is refused: it has to be RTP/AVP, alone or
    // with a lower transport that is known.
    for (const char* bad : {"RAW/RAW/UDP;unicast", "RTP/AVP/SCTP", "RTP", ""}) {
        Transport transport;
        EXPECT_FALSE(parseTransport(bad, transport)) << bad;
    }

    // A parameter in another form is passed over, the rest read: a decimal ssrc, a port or channel out of range, a
    // value with a quotation mark.
    Transport odd;
    // A pair is dropped whole: 255 would be a valid channel, but 256 is not, so both stay -1. The
    // nine digits of the ssrc are more than the eight hexadecimal ones that 32 bits take, so bSsrc
    // stays false and no wrong number is used.
    ASSERT_TRUE(parseTransport("RTP/AVP;unicast;client_port=70000-70001;server_port=-1;ssrc=439041101;"
                               "mode=PLAY;interleaved=255-256;destination=127.0.0.1;source=\"10.0.0.1",
                               odd));
    EXPECT_TRUE(odd.bUnicast);
    EXPECT_FALSE(odd.bSsrc);
    EXPECT_EQ(odd.aiClientPort[0], -1);
    EXPECT_EQ(odd.aiClientPort[1], -1);
    EXPECT_EQ(odd.aiServerPort[0], -1);
    EXPECT_EQ(odd.aiInterleaved[0], -1);
    EXPECT_EQ(odd.strSource, "");
    EXPECT_EQ(odd.strMode, "PLAY");
    EXPECT_EQ(odd.strDestination, "127.0.0.1");
    // The parameter after the unreadable ssrc is still read, so a bad one doesn't end the parsing.
    Transport xyz;
    ASSERT_TRUE(parseTransport("RTP/AVP;ssrc=xyz;server_port=6970-6971", xyz));
    EXPECT_FALSE(xyz.bSsrc);
    EXPECT_EQ(xyz.aiServerPort[1], 6971);
}

TEST(RtspHeaders, WritesTheTransportOfASetupAndReadsItBack)
{
    // Only the protocol and the channels are set: the writer names unicast without the test asking
    // for it, and leaves out ports, ssrc and mode that were not given.
    Transport tcp;
    tcp.bTcp = true;
    tcp.aiInterleaved[0] = 0;
    tcp.aiInterleaved[1] = 1;
    EXPECT_EQ(writeTransport(tcp), "RTP/AVP/TCP;unicast;interleaved=0-1");
    Transport udp;
    udp.aiClientPort[0] = 20000;
    udp.aiClientPort[1] = 20001;
    udp.strMode = "RECORD";
    udp.bSsrc = true;
    // Chosen with leading zeros, as the writer fills the ssrc up to eight digits: 0xbeef becomes
    // 0000BEEF. Reading it back has to give the same number.
    udp.uiSsrc = 0xbeef;
    const std::string text = writeTransport(udp);
    EXPECT_EQ(text, "RTP/AVP;unicast;client_port=20000-20001;ssrc=0000BEEF;mode=\"RECORD\"");
    Transport back;
    ASSERT_TRUE(parseTransport(text, back));
    EXPECT_EQ(back.aiClientPort[1], 20001);
    EXPECT_EQ(back.uiSsrc, 0xbeefU);
    EXPECT_EQ(back.strMode, "RECORD");
}

// The id decides whether the header is taken. A timeout that can't be used falls back to the
// default and doesn't cost the session.
TEST(RtspHeaders, ReadsTheSessionAndItsTimeout)
{
    struct Case {
        const char* value;
        bool ok;
        const char* id;
        unsigned timeout;
    };
    // A timeout of 0, one that doesn't fit the number and one that isn't a number all give
    // kDefaultSessionTimeout. An empty id or one with a control byte is refused; the id and
    // timeout of those rows are not compared.
    const Case cases[] = {
        {"12345678;timeout=5", true, "12345678", 5},
        {" A1b$-_.+ ; timeout = 30", true, "A1b$-_.+", 30},
        {"abc", true, "abc", kDefaultSessionTimeout},
        {"abc;timeout=0", true, "abc", kDefaultSessionTimeout},
        {"abc;timeout=99999999999", true, "abc", kDefaultSessionTimeout},
        {"abc;timeout=x", true, "abc", kDefaultSessionTimeout},
        {"", false, "", 0},
        {";timeout=5", false, "", 0},
        {"a\x01z", false, "", 0},
    };
    for (const Case& test : cases) {
        SessionHeader session;
        ASSERT_EQ(parseSession(test.value, session), test.ok) << test.value;
        if (test.ok) {
            EXPECT_EQ(session.strId, test.id);
            EXPECT_EQ(session.uiTimeout, test.timeout);
        }
    }
    SessionHeader session;
    // The length of an id is bounded as well; 257 characters are past it.
    EXPECT_FALSE(parseSession(std::string(257, 'a'), session));
}

TEST(RtspHeaders, ReadsEveryStreamOfRtpInfoThoughItsUrlsHoldSeparators)
{
    std::vector<RtpInfo> streams;
    // Neither ";x=1" nor ",2" ends a URL here: the first is not followed by a parameter the reader
    // knows, the second not by a new "url=". The numbers are the largest that 16 and 32 bits hold.
    ASSERT_TRUE(parseRtpInfo("url=rtsp://h/s;x=1/trackID=1;seq=65535;rtptime=4294967295, "
                             "url=rtsp://h/s,2/trackID=2;rtptime=10",
                             streams));
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].strUrl, "rtsp://h/s;x=1/trackID=1");
    EXPECT_TRUE(streams[0].bSeq);
    EXPECT_EQ(streams[0].uiSeq, 65535);
    EXPECT_EQ(streams[0].uiRtptime, 4294967295U);
    EXPECT_EQ(streams[1].strUrl, "rtsp://h/s,2/trackID=2");
    // The flags tell a missing number from a zero, which is a valid sequence number and a valid
    // time.
    EXPECT_FALSE(streams[1].bSeq);
    EXPECT_TRUE(streams[1].bRtptime);
    EXPECT_EQ(streams[1].uiRtptime, 10U);

    // One past the range of either number fails the header and is not wrapped round to 0. A stream
    // without a URL fails too, as nothing would say which track it is for.
    for (const char* bad :
         {"url=rtsp://h/s;seq=65536", "url=rtsp://h/s;rtptime=4294967296", "seq=1;rtptime=2", "url=rtsp://h/s;seq=-1"})
        EXPECT_FALSE(parseRtpInfo(bad, streams)) << bad;
}

TEST(RtspHeaders, ReadsAndWritesRanges)
{
    constexpr double k20261230T101500 = 1798625700; // seconds since 1970
    struct Case {
        const char* value;
        Range::Unit unit;
        bool now, start;
        double startAt;
        bool end;
        double endAt;
    };
    // The hours form adds up as 1 * 3600 + 2 * 60 + 3.25 = 3723.25. "now" sets bNow and leaves
    // bStart false, and "-7.741" has an end and no start. The ";time=" after a clock range is
    // passed over.
    const Case cases[] = {
        {"npt=0-", Range::Unit::Npt, false, true, 0, false, 0},
        {"npt=now-", Range::Unit::Npt, true, false, 0, false, 0},
        {"npt=12.5-30", Range::Unit::Npt, false, true, 12.5, true, 30},
        {"npt = 1:02:03.25-", Range::Unit::Npt, false, true, 3723.25, false, 0},
        {"npt=-7.741", Range::Unit::Npt, false, false, 0, true, 7.741},
        {"clock=20261230T101500Z-", Range::Unit::Clock, false, true, k20261230T101500, false, 0},
        {"clock=20261230T101500.25Z-20261230T111500Z;time=19970123T143720Z", Range::Unit::Clock, false, true,
         k20261230T101500 + 0.25, true, k20261230T101500 + 3600},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        Range range;
        ASSERT_TRUE(parseRange(test.value, range));
        EXPECT_EQ(range.eUnit, test.unit);
        EXPECT_EQ(range.bNow, test.now);
        EXPECT_EQ(range.bStart, test.start);
        // Compared even where there is no start: the value then has to be 0 and not something left
        // over.
        EXPECT_DOUBLE_EQ(range.dStart, test.startAt);
        EXPECT_EQ(range.bEnd, test.end);
        EXPECT_DOUBLE_EQ(range.dEnd, test.endAt);
    }
    // Refused are a unit other than npt and clock, a range with neither side, an end after "now",
    // minutes of 60, a month of 13, a clock time without its Z, and a time without the hyphen that
    // makes it a range.
    for (const char* bad : {"smpte=10:07:00-10:07:33:05.01", "npt=abc-", "npt=-", "npt=now-5", "npt=1:60:00-",
                            "clock=20261330T101500Z-", "clock=20261230T101500-", "npt=5", ""}) {
        Range range;
        EXPECT_FALSE(parseRange(bad, range)) << bad;
    }

    Range play;
    play.bNow = true;
    EXPECT_EQ(writeRange(play), "npt=now-");
    // Begins afresh, or bNow would still be set beside the start.
    play = Range();
    play.bStart = true;
    play.dStart = 12.5;
    EXPECT_EQ(writeRange(play), "npt=12.5-");
    play.dStart = 0;
    play.bEnd = true;
    // Seconds are written with at most three decimals and without zeros at the end, so 30.0004
    // becomes 30 and 12.5 stays 12.5. The start of 0 is written since bStart is set.
    play.dEnd = 30.0004;
    EXPECT_EQ(writeRange(play), "npt=0-30");
    Range clock;
    clock.eUnit = Range::Unit::Clock;
    clock.bStart = true;
    clock.dStart = k20261230T101500 + 0.5;
    EXPECT_EQ(writeRange(clock), "clock=20261230T101500.5Z-");
    // The year 2000 can be divided by 400 and so has this day, unlike other full centuries; a
    // calendar that forgets the rule would write March 1.
    clock.dStart = 951782400; // 2000-02-29, a leap day
    EXPECT_EQ(writeRange(clock), "clock=20000229T000000Z-");
    Range back;
    ASSERT_TRUE(parseRange(writeRange(clock), back));
    EXPECT_DOUBLE_EQ(back.dStart, clock.dStart);
}

// The decimal sign is the point, in reading and writing. Exponents, a plus sign and zero in any
// spelling are refused, while a minus sign is taken.
TEST(RtspHeaders, ReadsAndWritesScaleWhateverTheLocale)
{
    double scale = 0;
    ASSERT_TRUE(parseScale("1.000", scale));
    EXPECT_DOUBLE_EQ(scale, 1.0);
    ASSERT_TRUE(parseScale(" -2 ", scale));
    EXPECT_DOUBLE_EQ(scale, -2.0);
    ASSERT_TRUE(parseScale("0.5", scale));
    EXPECT_DOUBLE_EQ(scale, 0.5);
    for (const char* bad : {"", "0", "0.000", "2x", "1,5", "1e3", "+2", "--1", "."})
        EXPECT_FALSE(parseScale(bad, scale)) << bad;
    // Three decimals are written even for whole numbers, unlike in a range.
    EXPECT_EQ(writeScale(2), "2.000");
    EXPECT_EQ(writeScale(-0.5), "-0.500");
    EXPECT_EQ(writeScale(0.125), "0.125");
}

// Option tags (RFC 2326 12.32, 12.43): listed in one header or over several, among blanks; a tag is whole.
TEST(RtspHeaders, FindsAnOptionTagAndAddsOneToTheRequire)
{
    // The tag looked for stands second in its list with blanks before it, and another header of
    // the same name follows, so both the list and the repeated header have to be searched.
    Headers answer;
    answer.add("Unsupported", "x-first ,  onvif-replay");
    answer.add("Unsupported", "x-third");
    EXPECT_TRUE(namesTag(answer, "unsupported", "onvif-replay"));
    EXPECT_TRUE(namesTag(answer, "Unsupported", "x-third"));
    // The beginning of a tag is not a match, so "onvif" isn't found in "onvif-replay".
    EXPECT_FALSE(namesTag(answer, "Unsupported", "onvif"));
    EXPECT_FALSE(namesTag(answer, "Require", "onvif-replay"));

    Headers request;
    requireTag(request, "onvif-replay");
    EXPECT_EQ(request.all("Require"), std::vector<std::string>{"onvif-replay"});
    // Replaces the value to play a request that already requires something else. The new tag then
    // joins that header after a comma, and no second Require is added.
    request.items.front().second = "www.onvif.org/ver20/backchannel";
    requireTag(request, "onvif-replay");
    EXPECT_EQ(request.all("Require"), std::vector<std::string>{"www.onvif.org/ver20/backchannel, onvif-replay"});
}

// Commas part both the challenges and their parameters, so the reader has to tell a new scheme
// from a further parameter. Challenges that can't be used are left out without harm to those
// beside them.
TEST(RtspAuth, ReadsEveryChallengeOfEveryHeader)
{
    Headers headers;
    // Three schemes in one header: Negotiate is passed over, Basic holds escaped quotation marks
    // that are undone in the realm, and Digest holds a comma within its quoted qop.
    headers.add("WWW-Authenticate", "Negotiate YIIabc==, Basic realm=\"cam \\\"one\\\"\", Digest realm=\"r\", "
                                    "nonce=\"n1\", stale=TRUE, qop=\"auth-int, AUTH\", opaque=o");
    headers.add("WWW-Authenticate", "Digest realm=\"r\", nonce=\"n2\", algorithm=SHA-256-sess, userhash=true");
    headers.add("WWW-Authenticate", "Digest realm=\"r\", nonce=\"n3\", algorithm=SHA-512-256");
    headers.add("WWW-Authenticate", "Digest realm=\"no nonce\"");
    headers.add("WWW-Authenticate", "Digest realm=\"unterminated, nonce=\"n4\"");
    const std::vector<Challenge> challenges = parseChallenges(headers);
    // The three are Basic, n1 and n2. The others fall out for an algorithm that isn't supported, a
    // missing nonce and a quoted string that goes wrong.
    ASSERT_EQ(challenges.size(), 3u);
    EXPECT_EQ(challenges[0].eScheme, AuthScheme::Basic);
    EXPECT_EQ(challenges[0].strRealm, "cam \"one\"");
    EXPECT_EQ(challenges[1].eScheme, AuthScheme::Digest);
    EXPECT_EQ(challenges[1].strNonce, "n1");
    EXPECT_TRUE(challenges[1].bStale);
    EXPECT_EQ(challenges[1].strOpaque, "o");
    // The names come out in lower case, so later comparisons need only one spelling.
    EXPECT_EQ(challenges[1].vecQop, (std::vector<std::string>{"auth-int", "auth"}));
    // Without an algorithm parameter MD5 applies, and bAlgorithmNamed keeps apart whether the
    // server said so itself.
    EXPECT_EQ(challenges[1].eAlgorithm, DigestAlgorithm::Md5);
    EXPECT_FALSE(challenges[1].bAlgorithmNamed);
    EXPECT_EQ(challenges[2].eAlgorithm, DigestAlgorithm::Sha256Sess);
    EXPECT_TRUE(challenges[2].bUserhash);
}

TEST(RtspAuth, ChoosesTheStrongestChallengeThatCanBeAnswered)
{
    // A Challenge as constructed is Basic, which the tests below rely on.
    Challenge basic;
    Challenge md5;
    md5.eScheme = AuthScheme::Digest;
    Challenge sha256 = md5;
    sha256.eAlgorithm = DigestAlgorithm::Sha256;
    Challenge integrityOnly = sha256;
    // Asks for a digest over the body as well, which authorization doesn't make, so this challenge
    // is passed over although its hash is the stronger one.
    integrityOnly.vecQop = {"auth-int"};
    // The second argument allows Basic. The result points into the list, so with a list written in
    // place it may be used only within the same expression.
    EXPECT_EQ(chooseChallenge({basic, md5, sha256}, true)->eAlgorithm, DigestAlgorithm::Sha256);
    const std::vector<Challenge> weak = {basic, integrityOnly, md5};
    // Compares the address, to show that it is the caller's own element that is given back and not
    // a copy.
    EXPECT_EQ(chooseChallenge(weak, true), &weak[2]);
    // With Basic not allowed and nothing else offered there is no answer, told by null. Where it
    // is allowed it still comes last, after any digest that can be answered.
    EXPECT_EQ(chooseChallenge({basic}, false), nullptr);
    EXPECT_EQ(chooseChallenge({basic, integrityOnly}, true)->eScheme, AuthScheme::Basic);
    EXPECT_EQ(chooseChallenge({}, true), nullptr);
}

TEST(RtspAuth, AnswersDigestAndBasicWithTheirPublishedValues)
{
    // The example of RFC 7616 section 3.9.1.
    Headers headers;
    // Shared by both headers, so the two challenges differ in the algorithm alone.
    const std::string params = "realm=\"http-auth@example.org\", qop=\"auth, auth-int\", "
                               "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                               "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"";
    headers.add("WWW-Authenticate", "Digest " + params + ", algorithm=SHA-256");
    headers.add("WWW-Authenticate", "Digest " + params + ", algorithm=MD5");
    const std::vector<Challenge> challenges = parseChallenges(headers);
    ASSERT_EQ(challenges.size(), 2u);
    // The client nonce is handed in and not drawn inside, which is what makes the response a fixed
    // value that can be compared.
    const char* cnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
    // The 1 is the count of uses of this nonce, written as eight hexadecimal digits in nc and
    // hashed in that form. Of the two kinds of qop offered, "auth" is the one answered.
    const std::string sha256 =
        authorization(challenges[0], "Mufasa", "Circle of Life", "GET", "/dir/index.html", 1, cnonce);
    EXPECT_EQ(sha256,
              "Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
              "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", uri=\"/dir/index.html\", "
              "response=\"753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1\", "
              "algorithm=SHA-256, qop=auth, nc=00000001, cnonce=\"f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ\", "
              "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"");
    const std::string md5 =
        authorization(challenges[1], "Mufasa", "Circle of Life", "GET", "/dir/index.html", 1, cnonce);
    EXPECT_NE(md5.find("response=\"8ca523f5e9506fed4657c9700eebdbec\""), std::string::npos) << md5;

    // The -sess forms hash the client nonce into HA1; userhash hides the name.
    Challenge sess;
    sess.eScheme = AuthScheme::Digest;
    sess.strRealm = "realm";
    sess.strNonce = "nonce1";
    sess.vecQop = {"auth"};
    sess.eAlgorithm = DigestAlgorithm::Md5Sess;
    sess.bAlgorithmNamed = true;
    // Here the count is 2, so a response that was hashed with a fixed count of 1 would not match.
    EXPECT_NE(authorization(sess, "user", "pass", "PLAY", "rtsp://h/s", 2, "cn")
                  .find("response=\"b0a120aed7811c6bdfcbdf1b172cba7e\""),
              std::string::npos);
    // With SHA-256 the hidden name is 64 hexadecimal digits, hashed from the name and the realm.
    // The answer has to say userhash=true, or the server would take the hash for a name.
    sess.eAlgorithm = DigestAlgorithm::Sha256Sess;
    sess.bUserhash = true;
    const std::string hashed = authorization(sess, "user", "pass", "PLAY", "rtsp://h/s", 2, "cn");
    EXPECT_NE(hashed.find("response=\"5c1725942137b484e465134d266662fd25bfdaa758e325735b9dd928676c133a\""),
              std::string::npos);
    EXPECT_NE(hashed.find("username=\"6a3029116b47aa98bcaa325399733dc1a23cd57e26b81bef3ff6531ce624e2da\""),
              std::string::npos);
    EXPECT_NE(hashed.find("userhash=true"), std::string::npos);

    // The same limit as in chooseChallenge: with only "auth-int" on offer the answer is an empty
    // string.
    sess.vecQop = {"auth-int"};
    EXPECT_EQ(authorization(sess, "user", "pass", "PLAY", "rtsp://h/s", 1, "cn"), "");

    // RFC 7617 section 2.
    EXPECT_EQ(authorization(Challenge(), "Aladdin", "open sesame", "DESCRIBE", "rtsp://h/s", 1, ""),
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

// Holds the cases that the test below tells apart: a direction for the whole session, a format
// without a rtpmap, a rtpmap for a format not listed, a payload type known without one, a port
// that isn't a number, lines that end in LF alone, and a last line that is no line of a
// description.
const char kCameraSdp[] = "v=0\r\n"
                          "o=- 1 1 IN IP4 127.0.0.1\r\n"
                          "s=Session\r\n"
                          "t=0 0\r\n"
                          "a=control:*\r\n"
                          "a=range:npt=0-7.741\r\n"
                          "a=recvonly\r\n"
                          "m=video 0 RTP/AVP 96 97\r\n"
                          "c=IN IP4 0.0.0.0\r\n"
                          "a=rtpmap:96 H264/90000\r\n"
                          "a=fmtp:96 packetization-mode=1; sprop-parameter-sets=Z0IAKeKQFAe2AtwEBAaQeJEV,aM48gA==\r\n"
                          "a=rtpmap:98 H265/90000\r\n"
                          "a=control:trackID=1\r\n"
                          "m=audio 0 RTP/AVP 8\r\n"
                          "a=control:rtsp://127.0.0.1/s/trackID=2\r\n"
                          "m=audio port RTP/AVP 0\r\n"
                          "a=control:never\r\n"
                          "m=audio 0 RTP/AVP 97\n"
                          "a=rtpmap:97 MPEG4-GENERIC/16000/2\n"
                          "a=sendonly\n"
                          "a=control:trackID=4\n"
                          "not a line\n";

TEST(Sdp, ReadsTheSessionAndEachMediaOfACameraDescription)
{
    Sdp sdp;
    ASSERT_TRUE(parseSdp(kCameraSdp, sdp));
    EXPECT_EQ(sdp.strControl, "*");
    EXPECT_EQ(sdp.strRange, "npt=0-7.741");
    EXPECT_EQ(sdp.eDirection, Direction::RecvOnly);
    ASSERT_EQ(sdp.media.size(), 3u); // the one with the malformed m= line is skipped, with its control
    const SdpMedia& video = sdp.media[0];
    EXPECT_EQ(video.strType, "video");
    EXPECT_EQ(video.strProto, "RTP/AVP");
    EXPECT_EQ(video.strControl, "trackID=1");
    // The video names no direction of its own and takes over that of the session; the last media
    // below names one, which wins.
    EXPECT_EQ(video.eDirection, Direction::RecvOnly);
    ASSERT_EQ(video.formats.size(), 2u);
    EXPECT_EQ(video.formats[0].strEncoding, "H264");
    EXPECT_EQ(video.formats[0].uiClockRate, 90000u);
    // Kept as it was written, without the payload type in front; its parameters are not taken
    // apart here.
    EXPECT_EQ(video.formats[0].strFmtp, "packetization-mode=1; sprop-parameter-sets=Z0IAKeKQFAe2AtwEBAaQeJEV,aM48gA==");
    EXPECT_EQ(video.formats[1].iPayloadType, 97);
    EXPECT_EQ(video.formats[1].strEncoding, ""); // no rtpmap; the one for 98 names a format it does not have
    EXPECT_EQ(video.format(98), nullptr);
    const SdpMedia& pcma = sdp.media[1];
    ASSERT_NE(pcma.format(8), nullptr);
    // Payload type 8 has a fixed meaning in RTP, so the encoding and the rate are filled in
    // although no rtpmap names them.
    EXPECT_EQ(pcma.format(8)->strEncoding, "PCMA");
    EXPECT_EQ(pcma.format(8)->uiClockRate, 8000u);
    const SdpMedia& back = sdp.media[2];
    EXPECT_EQ(back.eDirection, Direction::SendOnly);
    EXPECT_EQ(back.strControl, "trackID=4");
    EXPECT_EQ(back.formats[0].strEncoding, "MPEG4-GENERIC");
    EXPECT_EQ(back.formats[0].uiChannels, 2u);
}

// The description comes from the server, so the number of media, the number of attributes and the
// whole size are each bounded.
TEST(Sdp, RefusesWhatIsNotADescriptionOrPassesItsBounds)
{
    Sdp sdp;
    EXPECT_FALSE(parseSdp("", sdp));
    // The version line has to come first; having one somewhere is not enough.
    EXPECT_FALSE(parseSdp("o=- 1 1 IN IP4 127.0.0.1\r\nv=0\r\n", sdp));
    EXPECT_FALSE(parseSdp("<html>", sdp));
    std::string manyMedia = "v=0\r\n";
    // Runs to `<=` and so adds one media more than allowed; the loop for the attributes does the
    // same within a single media.
    for (std::size_t i = 0; i <= kMaxSdpMedia; ++i)
        manyMedia += "m=video 0 RTP/AVP 96\r\n";
    EXPECT_FALSE(parseSdp(manyMedia, sdp));
    std::string manyAttributes = "v=0\r\nm=video 0 RTP/AVP 96\r\n";
    for (std::size_t i = 0; i <= kMaxSdpAttributes; ++i)
        manyAttributes += "a=x-endless:" + std::to_string(i) + "\r\n";
    EXPECT_FALSE(parseSdp(manyAttributes, sdp));
    // A line that can't be read is passed over in the camera description above, so what is refused
    // here is the size: 5 bytes more than kMaxBody.
    EXPECT_FALSE(parseSdp("v=0\r\n" + std::string(kMaxBody, 'x'), sdp));
}

TEST(Sdp, ResolvesControlUrls)
{
    struct Case {
        const char* base;
        const char* control;
        const char* url;
    };
    const Case cases[] = {
        {"rtsp://h/s/", "trackID=1", "rtsp://h/s/trackID=1"},
        {"rtsp://h/s", "trackID=1", "rtsp://h/trackID=1"},
        {"rtsp://h:554", "trackID=1", "rtsp://h:554/trackID=1"},
        {"rtsp://h/s?channel=1", "s/track1", "rtsp://h/s/track1"},
        {"rtsp://h/s", "*", "rtsp://h/s"},
        {"rtsp://h/s/", "", "rtsp://h/s/"},
        {"rtsp://h/s", "rtsp://other:8554/x/track", "rtsp://other:8554/x/track"},
        {"rtsp://h/s", "RTSPU://other/x", "RTSPU://other/x"},
        {"rtsp://u:p@h:554/a/b", "/other/t?x=1", "rtsp://u:p@h:554/other/t?x=1"},
        {"rtsp://h:554/a/b/c", "../d", "rtsp://h:554/a/d"},
        {"rtsp://h/a/b", "./c", "rtsp://h/a/c"},
        {"rtsp://h/a/b", "//g/x/../y", "rtsp://g/y"},
        {"rtsp://h/a/b?q", "?r", "rtsp://h/a/b?r"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(resolveControl(test.base, test.control), test.url) << test.base << " + " << test.control;

    // The headers are added from the weakest to the strongest: first the request URL counts, then
    // Content-Location, then Content-Base. A location without a host is resolved against the
    // request URL and keeps its port.
    Message answer;
    EXPECT_EQ(describeBase(answer, "rtsp://h/s"), "rtsp://h/s");
    answer.headers.add("Content-Location", "/location/");
    EXPECT_EQ(describeBase(answer, "rtsp://h:8554/s"), "rtsp://h:8554/location/");
    answer.headers.add("Content-Base", "rtsp://h/base/");
    EXPECT_EQ(describeBase(answer, "rtsp://h/s"), "rtsp://h/base/");
}

// The reading that servers which name a base without its slash, or a query before the slash, expect: the SETUP
// tries it once the other is refused.
TEST(Sdp, AppendsARelativeControlToTheBaseWhereThatReadsOtherwise)
{
    struct Case {
        const char* base;
        const char* control;
        const char* url;
    };
    // An empty result means that there is no second URL to try: both readings agree, or the
    // control is the base itself, a whole URL or a path from the root. A slash already at the end
    // of the base is not doubled.
    const Case cases[] = {
        {"rtsp://h/stream", "trackID=1", "rtsp://h/stream/trackID=1"},
        {"rtsp://h/cam/live?channel=1&subtype=0/", "trackID=0", "rtsp://h/cam/live?channel=1&subtype=0/trackID=0"},
        {"rtsp://h:554", "track1", ""}, // both readings agree
        {"rtsp://h/stream/", "trackID=1", ""},
        {"rtsp://h/stream", "*", ""},
        {"rtsp://h/stream", "", ""},
        {"rtsp://h/stream", "/other/t", ""},
        {"rtsp://h/stream", "rtsp://h/stream/trackID=1", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(appendedControl(test.base, test.control), test.url) << test.base << " + " << test.control;
}

// The result has one entry for each stream, in the order of the header: the index of its track in
// `controls`, or -1.
TEST(RtspHeaders, MatchesEachStreamOfRtpInfoToItsTrackWhateverTheOrderAndFormOfItsUrl)
{
    const std::vector<std::string> controls = {"rtsp://cam/s/trackID=1", "rtsp://cam/s/trackID=2"};
    struct Case {
        const char* what;
        std::vector<const char*> urls;
        std::vector<int> tracks;
    };
    // Streams that can be recognised take their tracks first, and the rest fill the free ones in
    // order. In "one known, one not" the second stream is track 0, so the unknown first one gets
    // 1, where plain counting would have given it 0. A third stream for two tracks gets -1.
    const Case cases[] = {
        {"as set up, the other order", {"rtsp://cam/s/trackID=2", "rtsp://cam/s/trackID=1"}, {1, 0}},
        {"relative, the other order", {"trackID=2", "trackID=1"}, {1, 0}},
        {"another host form and port", {"rtsp://10.0.0.5:554/s/trackID=2/", "rtsp://10.0.0.5:554/s/trackID=1"}, {1, 0}},
        {"one as set up, the other relative", {"rtsp://cam/s/trackID=2", "trackID=1"}, {1, 0}},
        {"neither known: the order of the tracks", {"rtsp://cam/a", "rtsp://cam/b"}, {0, 1}},
        {"one known, one not", {"rtsp://cam/x", "trackID=1"}, {1, 0}},
        {"more streams than tracks", {"trackID=1", "rtsp://cam/x", "rtsp://cam/y"}, {0, 1, -1}},
    };
    for (const Case& test : cases) {
        std::vector<RtpInfo> streams;
        for (const char* url : test.urls) {
            // Only the URL is set, as the matching must not depend on a sequence number or a time
            // being there.
            streams.emplace_back();
            streams.back().strUrl = url;
        }
        EXPECT_EQ(matchRtpInfo(streams, controls, "rtsp://cam/s/"), test.tracks) << test.what;
    }
}

} // namespace
