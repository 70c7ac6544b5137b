// The readers and writers of what an RTSP client says and hears: messages and their headers, interleaved frames,
// session descriptions, and the values of the headers that the client acts on. Every function here works on bytes
// that the caller hands over and keeps no state of its own: no socket, no clock, no lock. Everything read from a
// server has a bound below, and an input past a bound is refused, never truncated in silence.
//
// Bodies: rtsp_message.cpp (Headers, the reader's messages, the writer of requests), interleave.cpp (the reader's
// interleaved frames and their writer), rtsp_headers.cpp (Transport, Session, RTP-Info, Range, Scale and Speed),
// rtsp_auth.cpp (the challenges and their answers), sdp.cpp (the session description and control URLs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trgst::rtsp {

// --- Bounds ------------------------------------------------------------------------------------------------------

constexpr std::size_t kMaxLine = 4096;          // one start line or header line, without its line end
constexpr std::size_t kMaxHeaderLines = 64;     // header lines of one message, folded lines counted one each
constexpr std::size_t kMaxHead = 16 * 1024;     // start line, headers and their line ends together
constexpr std::size_t kMaxBody = 256 * 1024;    // a message's body, as its Content-Length gives it
constexpr std::size_t kMaxFrame = 65535;        // an interleaved frame's data: its length has 16 bits
constexpr std::size_t kMaxSdpMedia = 64;        // media sections of one description
constexpr std::size_t kMaxSdpAttributes = 256;  // attributes of the session or of one media section
constexpr std::size_t kMaxChallenges = 16;      // challenges read from one answer's WWW-Authenticate headers
constexpr std::size_t kMaxRtpInfo = 64;         // streams of one RTP-Info header
constexpr unsigned kDefaultSessionTimeout = 60; // seconds, when the Session header names none

// --- Messages ----------------------------------------------------------------------------------------------------

/** A message's headers in the order they came, names as written. */
struct Headers {
    std::vector<std::pair<std::string, std::string>> items;

    /** Appends a header; a name or value with a line break or other control character is not added (false). */
    bool add(std::string strName, std::string strValue);
    /** The value of the first header of that name, case-insensitively; nullptr when there is none. */
    const std::string* find(std::string_view strName) const;
    /** The values of every header of that name, in order. */
    std::vector<std::string> all(std::string_view strName) const;
};

/** One RTSP message: a server's response, or a request from the server (such as a keep-alive or ANNOUNCE). */
struct Message {
    bool bResponse = false;
    int iStatus = 0;       // responses: the status code (100 to 999)
    std::string strReason; // responses: the reason phrase as written
    std::string strMethod; // requests
    std::string strUri;    // requests
    Headers headers;
    std::string strBody; // exactly Content-Length bytes; empty without that header

    /** The CSeq header's value, or -1 when it is missing or not a number. */
    long cseq() const;
};

/**
 * Cuts the bytes of one RTSP connection, fed as they come, into messages and interleaved frames, in order. It holds
 * at most one item being read plus one read's worth: an item's head past kMaxHead (or a line past kMaxLine, or more
 * than kMaxHeaderLines header lines), or a Content-Length past kMaxBody, is an error as soon as it shows, without
 * waiting for the rest; so is a message whose start line or headers are malformed. After an error the reader stays
 * failed: the connection cannot be resynchronised.
 *
 * Between items, bytes that start neither a frame ('$') nor a message (a letter) are passed over: empty lines, and
 * the stray bytes that some servers let slip between their frames. Lines may end in CRLF, CR or LF; a header line
 * that starts with a space or tab continues the one before. A message has a body only when it has a Content-Length.
 */
class StreamReader {
public:
    enum class Result { Item, NeedMore, Error };
    enum class Failure { None, HeadTooLong, BodyTooLong, Malformed };

    struct Item {
        bool bFrame = false;
        Message message; // when !bFrame (a frame leaves it as it was)
        // When bFrame: the channel and the data, which stay valid until the next call of feed(), space() or next().
        std::uint8_t uiChannel = 0;
        const std::uint8_t* pucData = nullptr;
        std::size_t uiSize = 0;
    };

    /** Appends bytes of the connection. */
    void feed(const std::uint8_t* pucData, std::size_t uiSize);
    /**
     * Room for `uiWant` bytes at the end of the buffer, for a read straight into it; commit() then says how many
     * came. The caller sizes its reads: the reader holds the item being read and what the last read brought.
     */
    std::uint8_t* space(std::size_t uiWant);
    void commit(std::size_t uiSize);

    /** The next whole item; NeedMore when the bytes so far end inside one; Error, with failure(), for ever after. */
    Result next(Item& item);

    Failure failure() const { return m_eFailure; }
    /** A short English text for the failure, for the log. */
    const char* failureText() const;
    /** The bytes held and not yet given out. */
    std::size_t buffered() const { return m_uiUsed - m_uiStart; }

private:
    Result fail(Failure eFailure);
    Result readMessage(Item& item);
    Result readFrame(Item& item);

    std::vector<std::uint8_t> m_vecBuffer;
    std::size_t m_uiStart = 0; // where the next item starts
    std::size_t m_uiUsed = 0;  // bytes in the buffer (the rest is room from space())
    Failure m_eFailure = Failure::None;
    // The head being read, as offsets from m_uiStart, so that each feed scans only its new bytes.
    std::size_t m_uiLineStart = 0; // the line not yet ended
    std::size_t m_uiLines = 0;     // lines ended so far
    bool m_bHead = false;          // the head is whole and read into m_message, whose body is awaited
    std::size_t m_uiHeadSize = 0;
    std::size_t m_uiBodySize = 0;
    Message m_message;
};

/**
 * A request's text: the request line, "CSeq", the headers, a "Content-Length" when there is a body, an empty line
 * and the body. Empty when the method, URI or a header holds a line break, a URI holds a space or control
 * character, or the method is not a token: nothing from outside can add a line of its own.
 */
std::string writeRequest(std::string_view strMethod, std::string_view strUri, long lCseq, const Headers& headers,
                         std::string_view strBody = {});

/** The four bytes that start an interleaved frame ('$', channel, length in network order); false past kMaxFrame. */
bool writeFrameHeader(std::uint8_t uiChannel, std::size_t uiSize, std::uint8_t aucHeader[4]);

// --- Header values -----------------------------------------------------------------------------------------------

/** One transport that a Transport header lists. A port or channel of -1 was not given. */
struct Transport {
    std::string strProtocol = "RTP"; // as written, upper-cased
    std::string strProfile = "AVP";
    bool bTcp = false;       // lower transport TCP (interleaved or not); UDP otherwise
    bool bMulticast = false; // "multicast" given; "unicast" or neither leaves it false
    bool bUnicast = false;   // "unicast" given
    int aiClientPort[2] = {-1, -1};
    int aiServerPort[2] = {-1, -1};
    int aiInterleaved[2] = {-1, -1}; // channels 0 to 255
    int aiPort[2] = {-1, -1};        // multicast "port"
    bool bSsrc = false;
    std::uint32_t uiSsrc = 0;
    int iTtl = -1;
    std::string strDestination;
    std::string strSource;
    std::string strMode; // without quotes, upper-cased; empty: not given (PLAY)
};

/**
 * Reads the first transport that a Transport header's value lists (a server answers with one; a list's
 * later choices are skipped). False when it is not RTP over UDP or TCP. A parameter in another form (a port outside
 * 0 to 65535, a channel outside 0 to 255, an ssrc that is not 1 to 8 hex digits, a destination, source or mode with
 * a control character, a quotation mark or a semicolon) is passed over as if it were not given, as unknown ones are.
 */
bool parseTransport(std::string_view strValue, Transport& transport);
/** The value for a SETUP: profile, lower transport, unicast or multicast, ports or channels, ssrc and mode given. */
std::string writeTransport(const Transport& transport);

/** The Session header: its id, and the timeout in seconds (kDefaultSessionTimeout when none is given). */
struct SessionHeader {
    std::string strId;
    unsigned uiTimeout = kDefaultSessionTimeout;
};
/**
 * False when the id is empty, longer than 256 bytes or holds a character outside the visible ASCII ones (it is
 * sent back in every later request). A timeout that is not a number of 1 to 86400 seconds is taken as the default.
 */
bool parseSession(std::string_view strValue, SessionHeader& session);

/** One stream of an RTP-Info header. */
struct RtpInfo {
    std::string strUrl;
    bool bSeq = false;
    std::uint16_t uiSeq = 0;
    bool bRtptime = false;
    std::uint32_t uiRtptime = 0;
};
/** Reads every stream of an RTP-Info value (at most kMaxRtpInfo); false when a stream has no url or a bad number. */
bool parseRtpInfo(std::string_view strValue, std::vector<RtpInfo>& vecStreams);

/** A Range value: normal play time in seconds from the start, or absolute time in seconds since 1970 UTC. */
struct Range {
    enum class Unit { Npt, Clock };
    Unit eUnit = Unit::Npt;
    bool bNow = false;   // npt=now-
    bool bStart = false; // a start is given
    double dStart = 0;
    bool bEnd = false; // an end is given
    double dEnd = 0;
};
/**
 * Reads "npt=" (seconds, with or without hh:mm:ss, or "now") and "clock=" (YYYYMMDDThhmmss[.fraction]Z) ranges, a
 * ";time=" after them skipped; false for other units and malformed times.
 */
bool parseRange(std::string_view strValue, Range& range);
/** The value for a PLAY: "npt=now-", "npt=12.5-", "npt=0-30", "clock=20261230T101500Z-", with up to 3 decimals. */
std::string writeRange(const Range& range);

/**
 * Reads a Scale or Speed value ("-"? digits ["." digits]), whatever the locale; false for anything else and for 0.
 */
bool parseScale(std::string_view strValue, double& dScale);
/** A Scale or Speed value with 3 decimals ("2.000", "-0.500"), whatever the locale. */
std::string writeScale(double dScale);

/** Whether a header `strName` (Require, Unsupported) lists the option tag `strTag` among its comma-separated tags. */
bool namesTag(const Headers& headers, std::string_view strName, std::string_view strTag);
/** Adds `strTag` to the request's Require header, after the tags already there, so that one header names them all. */
void requireTag(Headers& headers, std::string_view strTag);

// --- Authentication ----------------------------------------------------------------------------------------------

enum class AuthScheme { Basic, Digest };
enum class DigestAlgorithm { Md5, Md5Sess, Sha256, Sha256Sess };

/** One challenge of a WWW-Authenticate header. */
struct Challenge {
    AuthScheme eScheme = AuthScheme::Basic;
    std::string strRealm;
    std::string strNonce;
    std::string strOpaque;
    DigestAlgorithm eAlgorithm = DigestAlgorithm::Md5;
    bool bAlgorithmNamed = false;    // the challenge named it, so the answer names it too
    std::vector<std::string> vecQop; // as listed, lower-cased; empty: the challenge gave no qop
    bool bStale = false;             // the nonce ran out, not the credentials: answer again at once
    bool bUserhash = false;
};

/**
 * The challenges of every WWW-Authenticate header of an answer, in order, at most kMaxChallenges: Basic, and Digest
 * with MD5, SHA-256 or their -sess forms. A challenge of another scheme or algorithm, or a Digest one without a
 * nonce, is skipped.
 */
std::vector<Challenge> parseChallenges(const Headers& headers);

/**
 * The challenge to answer: Digest before Basic, SHA-256 before MD5, and only those whose qop list (if any) offers
 * "auth"; Basic only when `bAllowBasic`. nullptr when none fits.
 */
const Challenge* chooseChallenge(const std::vector<Challenge>& vecChallenges, bool bAllowBasic);

/**
 * The Authorization value that answers `challenge` for `strMethod` on `strUri` (the request URI as sent). Digest
 * with qop uses "auth", nonce count `uiNonceCount` and client nonce `strCnonce`; the -sess forms use the client nonce
 * too. Empty for a Digest challenge that cannot be answered (a qop list without "auth").
 */
std::string authorization(const Challenge& challenge, std::string_view strUser, std::string_view strPassword,
                          std::string_view strMethod, std::string_view strUri, unsigned uiNonceCount,
                          std::string_view strCnonce);

// --- Session description -----------------------------------------------------------------------------------------

enum class Direction { SendRecv, SendOnly, RecvOnly, Inactive };

/** One payload format of a media section, from its rtpmap and fmtp lines (or the static table of RTP/AVP). */
struct SdpFormat {
    int iPayloadType = -1;
    std::string strEncoding; // as written ("H264", "PCMU", "mpeg4-generic"); empty when unknown
    unsigned uiClockRate = 0;
    unsigned uiChannels = 0; // 0 when not given; audio defaults to 1 then
    std::string strFmtp;     // the parameters after the payload type, as written
};

struct SdpMedia {
    std::string strType; // "video", "audio", "application", ...
    unsigned uiPort = 0;
    unsigned uiPortCount = 1;
    std::string strProto;                                        // "RTP/AVP", "RTP/AVPF", ...
    std::vector<SdpFormat> formats;                              // in the order of the m= line
    std::string strControl;                                      // a=control, empty when none
    std::string strRange;                                        // a=range, empty when none
    Direction eDirection = Direction::SendRecv;                  // its own, else the session's
    std::vector<std::pair<std::string, std::string>> attributes; // every a= line, name and value

    /** The format with that payload type, or nullptr. */
    const SdpFormat* format(int iPayloadType) const;
};

struct Sdp {
    std::string strControl; // session-level a=control
    std::string strRange;   // session-level a=range
    Direction eDirection = Direction::SendRecv;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<SdpMedia> media;
};

/**
 * Reads a session description. False when it is longer than kMaxBody, does not start with a "v=" line, or has more
 * than kMaxSdpMedia media sections or kMaxSdpAttributes attributes in one section. Lines that are not "x=..." and
 * types that the client has no use for are skipped, as is a media section whose m= line is malformed (with its
 * attributes).
 */
bool parseSdp(std::string_view strText, Sdp& sdp);

/**
 * The URL that a control attribute names (RFC 2326 C.1.1): an absolute URL as it stands; "*" or an empty control
 * the base itself; a relative one resolved against the base by RFC 3986 section 5.2, so that "trackID=1" on a base
 * of "rtsp://h/stream/" gives "rtsp://h/stream/trackID=1" and on "rtsp://h/stream" gives "rtsp://h/trackID=1". The
 * base is the answer's Content-Base, else its Content-Location, else the request URL (see describeBase()).
 */
std::string resolveControl(std::string_view strBase, std::string_view strControl);

/** The base of an answer to DESCRIBE: Content-Base, else Content-Location, else `strRequestUrl`. */
std::string describeBase(const Message& answer, std::string_view strRequestUrl);

/**
 * The other reading of a relative control that many servers expect: the control appended to the base, after a "/"
 * when the base does not end in one ("rtsp://h/stream" and "trackID=1" give "rtsp://h/stream/trackID=1", and a base
 * of "rtsp://h/s?channel=1/" gives "rtsp://h/s?channel=1/trackID=1"). Empty when the control is not a relative path
 * or when this reading is the one that resolveControl() gives.
 */
std::string appendedControl(std::string_view strBase, std::string_view strControl);

/**
 * Which track each stream of an RTP-Info header names, by its URL: as it stands, else by the path and query of the
 * URL resolved against `strBase` (so that a relative URL, another form of the host or a default port name the same
 * track). A stream whose URL names no track takes, in order, a track that no stream named. -1 for a stream left
 * over. Each track is named once at most.
 */
std::vector<int> matchRtpInfo(const std::vector<RtpInfo>& vecStreams, const std::vector<std::string>& vecControls,
                              std::string_view strBase);

} // namespace trgst::rtsp
