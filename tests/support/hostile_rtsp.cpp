// The hostile RTSP server: requests read and answered as RFC 2326 writes them, on one thread that polls every
// connection and sends a frame of every playing session each 40 ms, or as often as it is told.

#include "support/hostile_rtsp.h"

#include "simulator/rtsp_sockets.h"

#include <arpa/inet.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <mbedtls/md5.h>
#include <mbedtls/sha256.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kMaxQueued = 1 << 20; // media waits for a slow client up to this, then frames are dropped
// An answer without end stops here and the server falls silent: enough to show a client without a bound, short of
// taking the memory of the machine that the tests share.
constexpr std::size_t kEndlessCap = 128u << 20;
constexpr char kSessionId[] = "4F1A2B3C";
constexpr std::size_t kGarbageAfterFrames = 25; // a second of valid stream first, so that the start has ended
constexpr char kRealm[] = "Hostile RTSP";
constexpr std::uint32_t kSsrc = 0x1A2B3C4D;
constexpr std::uint32_t kAudioSsrc = 0x0A0B0C0D;
constexpr std::uint32_t kForeignSsrc = 0x7E7E7E7E; // a source that the server never sends
constexpr std::size_t kAudioFrame = 320;           // 40 ms of G.711 at 8000 Hz
constexpr double kSecondsTo1970 = 2208988800.0;    // NTP times count from 1900
constexpr int kFramesPerSecond = 25;
constexpr std::size_t kServerRequestsFrom = 10;         // frames after the first PLAY: the start has ended by then
constexpr double kFirst1900Second = -2208988800.0 + 59; // 1900-01-01 00:00:59 UTC, in seconds since 1970

// Two seconds of H.264 in RTP: 50 frames at 25 per second, a key frame with its parameter sets each second, one
// slice a frame (slice threads would give as many as the machine has processors).
struct Clip {
    // These are templates shared by all connections: sendFrame() copies a packet and writes the
    // session's own sequence number, timestamp and source over the copy.
    std::vector<std::vector<std::vector<std::uint8_t>>> frames; // each frame's RTP packets
    std::string strSprop;                                       // sprop-parameter-sets
};

const Clip& clip()
{
    // Encoded once, at the first call, which is the server's constructor, so that the encoding
    // does not hold up the sending thread. A pipeline that cannot be made leaves the clip without
    // frames, and the constructor then does not start the server.
    static const Clip s_clip = [] {
        Clip made;
        gst_init(nullptr, nullptr);
        GError* pError = nullptr;
        GstElement* pPipeline = gst_parse_launch(
            "videotestsrc num-buffers=50 pattern=ball ! video/x-raw,format=I420,width=320,height=240,framerate=25/1 "
            "! x264enc key-int-max=25 tune=zerolatency speed-preset=ultrafast threads=1 "
            "! video/x-h264,profile=constrained-baseline ! rtph264pay pt=96 mtu=1400 config-interval=-1 "
            "! appsink name=sink sync=false",
            &pError);
        if (!pPipeline) {
            g_clear_error(&pError);
            return made;
        }
        GstElement* pSink = gst_bin_get_by_name(GST_BIN(pPipeline), "sink");
        gst_element_set_state(pPipeline, GST_STATE_PLAYING);
        std::uint32_t uiLastTime = 0;
        // The pull blocks until a sample or the end of the stream, for which it returns null; the
        // source's limit of 50 buffers is what ends this loop.
        while (GstSample* pSample = gst_app_sink_pull_sample(GST_APP_SINK(pSink))) {
            if (made.strSprop.empty()) {
                const GstStructure* pCaps = gst_caps_get_structure(gst_sample_get_caps(pSample), 0);
                const char* pszSprop = gst_structure_get_string(pCaps, "sprop-parameter-sets");
                made.strSprop = pszSprop ? pszSprop : "";
            }
            GstMapInfo stMap;
            GstBuffer* pBuffer = gst_sample_get_buffer(pSample);
            if (gst_buffer_map(pBuffer, &stMap, GST_MAP_READ)) {
                // The fixed RTP header is 12 bytes long; the timestamp in bytes 4 to 7 cannot be
                // read from anything shorter.
                if (stMap.size >= 12) {
                    const std::uint32_t uiTime = static_cast<std::uint32_t>(stMap.data[4]) << 24 |
                                                 static_cast<std::uint32_t>(stMap.data[5]) << 16 |
                                                 static_cast<std::uint32_t>(stMap.data[6]) << 8 | stMap.data[7];
                    // Packets of one frame share a timestamp, and a change opens the next frame:
                    // times 100, 100, 3700 give a frame of two packets and a frame of one. The
                    // first packet opens a frame whatever its time, since 0 is a valid timestamp
                    // too.
                    if (made.frames.empty() || uiTime != uiLastTime)
                        made.frames.emplace_back();
                    uiLastTime = uiTime;
                    made.frames.back().emplace_back(stMap.data, stMap.data + stMap.size);
                }
                gst_buffer_unmap(pBuffer, &stMap);
            }
            gst_sample_unref(pSample);
        }
        // GStreamer wants an element in the NULL state before its last reference goes. The sink
        // has a reference of its own from gst_bin_get_by_name, so it is released apart from the
        // pipeline.
        gst_element_set_state(pPipeline, GST_STATE_NULL);
        gst_object_unref(pSink);
        gst_object_unref(pPipeline);
        return made;
    }();
    return s_clip;
}

std::string trimmed(const std::string& strText)
{
    const std::size_t uiStart = strText.find_first_not_of(" \t");
    // Text of blanks alone ends here; substr() would throw when given npos as its start.
    if (uiStart == std::string::npos)
        return std::string();
    return strText.substr(uiStart, strText.find_last_not_of(" \t") - uiStart + 1);
}

std::string hex(const unsigned char* pucBytes, std::size_t uiSize)
{
    std::string strHex;
    char szPair[3];
    for (std::size_t i = 0; i < uiSize; ++i) {
        std::snprintf(szPair, sizeof szPair, "%02x", pucBytes[i]);
        strHex += szPair;
    }
    return strHex;
}

std::string hashOf(bool bSha256, const std::string& strText)
{
    // Room for the longer digest; MD5 fills the first 16 bytes, and only those are written as hex
    // below.
    unsigned char aucDigest[32] = {};
    const auto* pucText = reinterpret_cast<const unsigned char*>(strText.data());
    if (bSha256) {
        // The last argument, 0, selects SHA-256 and not SHA-224.
        mbedtls_sha256_ret(pucText, strText.size(), aucDigest, 0);
        return hex(aucDigest, 32);
    }
    mbedtls_md5_ret(pucText, strText.size(), aucDigest);
    return hex(aucDigest, 16);
}

std::string base64(const std::string& strPlain)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string strOut;
    for (std::size_t i = 0; i < strPlain.size(); i += 3) {
        const std::size_t uiLeft = std::min<std::size_t>(3, strPlain.size() - i);
        std::uint32_t uiGroup = 0;
        // Bytes missing from the last group count as zero, and the characters that hold none of
        // the input become '='. "M" alone gives the group 0x4D0000, whose first two sextets are 19
        // and 16, so the result is "TQ==".
        for (std::size_t j = 0; j < 3; ++j)
            uiGroup = uiGroup << 8 | (j < uiLeft ? static_cast<unsigned char>(strPlain[i + j]) : 0);
        for (std::size_t j = 0; j < 4; ++j)
            strOut += j <= uiLeft ? kAlphabet[(uiGroup >> (18 - 6 * j)) & 63] : '=';
    }
    return strOut;
}

// The parameters of a Digest Authorization value (RFC 7616 section 3.4), names lower-cased.
std::vector<std::pair<std::string, std::string>> digestParams(const std::string& strValue)
{
    std::vector<std::pair<std::string, std::string>> vecParams;
    std::size_t uiPos = 0;
    // Each turn takes one name=value pair and leaves uiPos behind it. A comma within quotes
    // belongs to the value, so the text cannot simply be split at commas. A rest without '=' ends
    // the list.
    while (uiPos < strValue.size()) {
        while (uiPos < strValue.size() && (strValue[uiPos] == ' ' || strValue[uiPos] == ','))
            ++uiPos;
        const std::size_t uiEquals = strValue.find('=', uiPos);
        if (uiEquals == std::string::npos)
            break;
        std::string strName = trimmed(strValue.substr(uiPos, uiEquals - uiPos));
        for (char& c : strName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        uiPos = uiEquals + 1;
        std::string strParam;
        if (uiPos < strValue.size() && strValue[uiPos] == '"') {
            // A backslash is dropped and the character after it taken as it stands, so an escaped
            // quote does not end the value.
            for (++uiPos; uiPos < strValue.size() && strValue[uiPos] != '"'; ++uiPos) {
                if (strValue[uiPos] == '\\' && uiPos + 1 < strValue.size())
                    ++uiPos;
                strParam += strValue[uiPos];
            }
            // Steps over the closing quote. Without one, uiPos ends one past the size, which the
            // loop's condition takes as the end.
            ++uiPos;
        } else {
            const std::size_t uiEnd = strValue.find(',', uiPos);
            strParam = trimmed(strValue.substr(uiPos, uiEnd == std::string::npos ? uiEnd : uiEnd - uiPos));
            uiPos = uiEnd == std::string::npos ? strValue.size() : uiEnd;
        }
        vecParams.emplace_back(strName, strParam);
    }
    return vecParams;
}

std::string paramOf(const std::vector<std::pair<std::string, std::string>>& vecParams, const char* pszName)
{
    // The first of several parameters of one name wins. A missing one gives an empty string, the
    // same as an empty one, so the callers need to reject empty values where these matter.
    for (const auto& param : vecParams)
        if (param.first == pszName)
            return param.second;
    return std::string();
}

// A value of "a" or "a-b" after `pszName=` in a Transport header.
bool pairAfter(const std::string& strTransport, const char* pszName, int& iFirst, int& iSecond)
{
    const std::string strKey = std::string(pszName) + "=";
    std::size_t uiAt = strTransport.find(strKey);
    if (uiAt == std::string::npos)
        return false;
    uiAt += strKey.size();
    char* pszEnd = nullptr;
    iFirst = static_cast<int>(std::strtol(strTransport.c_str() + uiAt, &pszEnd, 10));
    // A single value implies the next number as the second: "client_port=5000" gives 5000 and
    // 5001, just as "client_port=5000-5001" does.
    iSecond = *pszEnd == '-' ? static_cast<int>(std::strtol(pszEnd + 1, nullptr, 10)) : iFirst + 1;
    // strtol leaves its end pointer at the start when there are no digits. Both results have been
    // written by then, so a caller must set them itself after a false.
    return pszEnd != strTransport.c_str() + uiAt;
}

// The start of a "clock=YYYYMMDDThhmmss[.fraction]Z-..." range in seconds since 1970; false for another range.
bool clockStart(const std::string& strRange, double& dSeconds)
{
    std::tm stParts{};
    double dFraction = 0;
    int iUsed = 0;
    // %n stores how many characters were read and does not count as a field, hence 6. For
    // "clock=20261201T000100Z" iUsed is 21, the place of the 'Z' or of a fraction's point; at the
    // very end of the text the index finds the terminating zero.
    if (std::sscanf(strRange.c_str(), "clock=%4d%2d%2dT%2d%2d%2d%n", &stParts.tm_year, &stParts.tm_mon,
                    &stParts.tm_mday, &stParts.tm_hour, &stParts.tm_min, &stParts.tm_sec, &iUsed) != 6)
        return false;
    if (strRange[static_cast<std::size_t>(iUsed)] == '.')
        dFraction = std::atof(strRange.c_str() + iUsed);
    // A tm counts its years from 1900 and its months from 0. timegm() reads the parts as UTC, so
    // the computer's time zone has no influence.
    stParts.tm_year -= 1900;
    stParts.tm_mon -= 1;
    dSeconds = static_cast<double>(timegm(&stParts)) + dFraction;
    return true;
}

// The start of an "npt=seconds-..." range; false for another range, "now" and the hh:mm:ss form.
bool nptStart(const std::string& strRange, double& dSeconds)
{
    char* pszEnd = nullptr;
    if (strRange.compare(0, 4, "npt=") != 0)
        return false;
    // "npt=12.5-" gives 12.5. For "npt=now-" strtod reads nothing, and for "npt=0:00:05-" it stops
    // at a colon instead of the dash, so both are refused.
    dSeconds = std::strtod(strRange.c_str() + 4, &pszEnd);
    return pszEnd != strRange.c_str() + 4 && *pszEnd == '-';
}

// Seconds since 1970 (before it, negative) as a clock range writes them.
std::string clockText(double dSeconds)
{
    // Rounded down and not towards zero, so that times before 1970 fall into the right second:
    // -0.5 becomes -1, which is 19691231T235959Z.
    const auto time = static_cast<std::time_t>(std::floor(dSeconds));
    std::tm stParts{};
    gmtime_r(&time, &stParts);
    char szText[32];
    std::strftime(szText, sizeof szText, "%Y%m%dT%H%M%SZ", &stParts);
    return szText;
}

void put32(std::string& strOut, std::uint32_t uiValue)
{
    // The highest byte goes first, the network's order: 0x01020304 becomes the bytes 01 02 03 04.
    for (int iShift = 24; iShift >= 0; iShift -= 8)
        strOut += static_cast<char>((uiValue >> iShift) & 0xff);
}

// An NTP time (RFC 3550 4) of seconds since 1970, as its two 32-bit words.
void putNtp(std::string& strOut, double dSeconds)
{
    const double dNtp = dSeconds + kSecondsTo1970;
    // The whole seconds make the first word and the fraction, in units of 1/2^32 second, the
    // second: 0.5 seconds after 1970 gives 2208988800 and 2147483648.
    const double dWhole = static_cast<double>(static_cast<std::uint64_t>(dNtp));
    put32(strOut, static_cast<std::uint32_t>(static_cast<std::uint64_t>(dWhole)));
    put32(strOut, static_cast<std::uint32_t>((dNtp - dWhole) * 4294967296.0));
}

// The audio track's part of a session.
struct AudioTrack {
    bool bSetUp = false;
    int iChannel = 2;
    sockaddr_in stPeer{};
    sockaddr_in stPeerRtcp{};
    std::uint16_t usSeq = 5000;
    std::uint32_t uiTime = 8000;
};

// One client's connection together with its only session. The server's thread alone works on it
// while it runs, so no field needs the mutex. There is no destructor that closes fd: whoever
// removes the entry closes it, and the vector may move entries freely.
struct Connection {
    int fd = -1;
    std::string strIn;
    // Answers, the server's own requests and interleaved media share this one queue, so that
    // nothing is ever written into the middle of a message that was sent in part.
    std::string strOut;
    bool bEndless = false; // an answer without end is going out
    // The client ended its writing: the connection stays a moment, so that a reset that follows (the client closed
    // with bytes unread, or the server's answer came to a closed socket) is seen.
    bool bEof = false;
    Clock::time_point eofAt{};
    std::size_t uiEndlessSent = 0;
    // The session (one per connection).
    bool bSetUp = false;
    bool bPlaying = false;
    bool bTcp = false;
    int iChannel = 0;
    sockaddr_in stPeer{}; // where RTP goes over UDP
    sockaddr_in stPeerRtcp{};
    int iPlays = 0;
    double dScale = 1;
    // The speed at which frames go out (RFC 2326 12.35), kept until a PLAY names a Scale or a Speed, and what the
    // ticks have earned of it.
    double dSpeed = 1;
    double dFrameCredit = 0;
    Clock::time_point lastRequest = Clock::now();
    // Counts over the whole connection and is not set back by a PLAY; the options that act after
    // so many frames are measured against it.
    std::size_t uiFrame = 0;
    std::uint16_t usSeq = 1000;
    std::uint32_t uiTime = 90000;
    std::uint32_t uiSsrc = kSsrc;
    bool bVideoLeft = false; // the video's source said goodbye and sends no more
    bool bForgotten = false; // the server forgot the session (uiForgetAfterFrames)
    bool bRangeEnds = false; // the range played ends at dRangeEnd (bClockFrom1900)
    double dRangeEnd = 0;
    AudioTrack audio;
    // The recording that a PLAY of a clock range plays: where it stands (the gap left out), the frames since the
    // range's start, and whether that start lay before the gap.
    bool bRecording = false;
    double dPosition = 0;
    std::size_t uiRangeFrames = 0;
    bool bBeforeGap = false;
    std::uint8_t ucPlayCseq = 0;
    // Digest: the nonce given out, and how many requests it authorised.
    std::string strNonce;
    int iNonceUses = 0;
    bool bNonceRotated = false;
    unsigned long ulLastNc = 0; // the nonce count of the last request that the nonce authorised
    // Answers held back until their time (uiAnswerDelayMs).
    std::vector<std::pair<Clock::time_point, std::string>> held;
    // The server's own requests, by CSeq.
    int iServerCseq = 0;
    // Filled by ask() and looked up by takeAnswer().
    std::vector<std::pair<std::string, std::string>> asked; // CSeq, method
    // A flood under way: until when, the CSeq that it follows, and the sequence number of its frames.
    bool bFlooding = false;
    Clock::time_point floodEnd{};
    std::string strFloodCseq;
    std::uint16_t usFloodSeq = 0;
};

} // namespace

std::string HostileRtspServer::Request::header(const std::string& strName) const
{
    // Header names are compared without regard to case, and the first match wins. A missing header
    // gives an empty string, which has() can tell from a header that is present but empty.
    for (const auto& item : headers)
        if (strcasecmp(item.first.c_str(), strName.c_str()) == 0)
            return item.second;
    return std::string();
}

bool HostileRtspServer::Request::has(const std::string& strName) const
{
    for (const auto& item : headers)
        if (strcasecmp(item.first.c_str(), strName.c_str()) == 0)
            return true;
    return false;
}

// What the server's thread and the test's thread share. The mutex guards the three lists of
// records, the counters are atomic, and the options are set before the thread starts and only read
// after that. The connections belong to run() until the thread has been stopped.
struct HostileRtspServer::Impl {
    Options options;
    sim::ServerSockets sockets{SOCK_NONBLOCK};
    int mediaSocket = -1; // the RTP socket on strMediaAddress
    // Media leaves from the extra socket when a media address was given, otherwise from the RTP
    // socket whose port the SETUP answer names.
    int rtpOut() const { return mediaSocket >= 0 ? mediaSocket : sockets.rtp; }
    bool bRunning = false;
    std::vector<Connection> connections;
    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::vector<ClientAnswer> answers;
    std::vector<ClientRtcp> rtcpIn;
    std::atomic<int> open{0};
    std::atomic<int> timedOut{0};
    std::atomic<long> packets{0};
    std::atomic<long> reports{0};
    std::atomic<long> restarted{0};
    std::atomic<long> byes{0};
    std::atomic<long> resetCount{0};
    std::atomic<long> replayCount{0};
    unsigned uiNonces = 0;

    std::string base() const { return "rtsp://127.0.0.1:" + std::to_string(sockets.port) + "/stream"; }
    std::string trackUrl() const { return base() + "/trackID=1"; }
    std::string audioUrl() const { return base() + "/trackID=2"; }
    std::string aggregateUrl() const { return base() + "/aggregate"; }

    std::string description() const
    {
        std::string strSession = "*";
        // Relative to the base that the answer gives: without Content-Base and Content-Location that is the
        // request URL, whose last segment a relative reference replaces (RFC 3986 section 5.2.3).
        const bool bRfc3986 = options.eBase == Base::None && !options.bFolderControls;
        // Against ".../stream" the reference "stream/trackID=1" resolves to
        // ".../stream/trackID=1", which is what setup() expects. With bFolderControls the plain
        // "trackID=1" is kept and resolves to ".../trackID=1", a URL that setup() meets with
        // silence.
        std::string strTrack = bRfc3986 ? "stream/trackID=1" : "trackID=1";
        std::string strAudio = bRfc3986 ? "stream/trackID=2" : "trackID=2";
        if (options.eControl == Control::Absolute) {
            strTrack = trackUrl();
            strAudio = audioUrl();
        } else if (options.eControl == Control::AggregateUrl) {
            // The tracks keep their relative controls; only the session's URL changes, and play()
            // then accepts this one alone.
            strSession = aggregateUrl();
        }
        const std::string strAudioMedia = options.bAudio ? "m=audio 0 RTP/AVP 0\r\n"
                                                           "a=rtpmap:0 PCMU/8000\r\n"
                                                           "a=control:" +
                                                               strAudio + "\r\n"
                                                         : std::string();
        std::string strText = "v=0\r\n"
                              "o=- 1 1 IN IP4 127.0.0.1\r\n"
                              "s=Hostile\r\n"
                              "c=IN IP4 0.0.0.0\r\n"
                              "t=0 0\r\n"
                              "a=control:" +
                              strSession +
                              "\r\n"
                              "a=range:npt=now-\r\n"
                              "m=video 0 RTP/AVP 96\r\n"
                              "a=rtpmap:96 H264/90000\r\n"
                              "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=" +
                              clip().strSprop +
                              "\r\n"
                              "a=control:" +
                              strTrack + "\r\n" + strAudioMedia;
        // Padding of information lines (RFC 4566 5.4), which a client has no use for, to the size asked.
        while (strText.size() < options.uiDescribeBytes) {
            // An information line costs four bytes beside its text, so a line of uiLine bytes
            // holds uiLine - 4 letters. A rest below 5 is filled with bare line feeds: 1003
            // missing bytes become one line of 1000 and three line feeds, which meets the size
            // exactly.
            const std::size_t uiLine = std::min<std::size_t>(1000, options.uiDescribeBytes - strText.size());
            strText += uiLine < 5 ? std::string(uiLine, '\n') : "i=" + std::string(uiLine - 4, 'p') + "\r\n";
        }
        return strText;
    }

    std::string challenge(Connection& connection, bool bStale)
    {
        if (options.eAuth == Auth::Basic)
            return std::string("WWW-Authenticate: Basic realm=\"") + kRealm + "\"\r\n";
        // The counter makes each nonce differ from every other of this server. The uses and the
        // nonce count start again with it, because a client counts anew for a new nonce.
        connection.strNonce = "n" + std::to_string(++uiNonces) + "x" + std::to_string(std::rand());
        connection.iNonceUses = 0;
        connection.ulLastNc = 0;
        const std::string strStale = bStale ? ", stale=true" : "";
        // Only the SHA-256 challenge names an algorithm and a qop; the plain one leaves both out,
        // so authorise() expects the short form of the response for it.
        if (options.eAuth == Auth::DigestSha256)
            return std::string("WWW-Authenticate: Digest realm=\"") + kRealm + "\", nonce=\"" + connection.strNonce +
                   "\", algorithm=SHA-256, qop=\"auth\"" + strStale + "\r\n";
        return std::string("WWW-Authenticate: Digest realm=\"") + kRealm + "\", nonce=\"" + connection.strNonce + "\"" +
               strStale + "\r\n";
    }

    // 0 when the request carries valid credentials, else the status to answer (with `strHeaders` its challenge).
    int authorise(Connection& connection, const Request& request, std::string& strHeaders)
    {
        if (options.eAuth == Auth::None)
            return 0;
        const std::string strAuthorization = request.header("Authorization");
        if (options.eAuth == Auth::Basic) {
            if (strAuthorization == "Basic " + base64(options.strUser + ":" + options.strPassword))
                return 0;
            strHeaders += challenge(connection, false);
            return 401;
        }
        // Nonces belong to the connection. A client that connects again is challenged first, even
        // when it already sends a Digest answer made for an earlier connection.
        if (strncasecmp(strAuthorization.c_str(), "Digest ", 7) != 0 || connection.strNonce.empty()) {
            strHeaders += challenge(connection, false);
            return 401;
        }
        const auto params = digestParams(strAuthorization.substr(7));
        const bool bSha256 = options.eAuth == Auth::DigestSha256;
        const std::string strAlgorithm = paramOf(params, "algorithm");
        const std::string strQop = paramOf(params, "qop");
        const std::string strHa1 = hashOf(bSha256, options.strUser + ":" + kRealm + ":" + options.strPassword);
        // Hashed with the URI that the client names in its parameters; the comparison with the
        // request line below ties that URI to the request.
        const std::string strHa2 = hashOf(bSha256, request.strMethod + ":" + paramOf(params, "uri"));
        const std::string strNonce = paramOf(params, "nonce");
        std::string strExpected;
        // With SHA-256 only qop "auth" is accepted. Any other leaves the expected response empty,
        // and the test for emptiness below keeps an empty response from matching it.
        if (bSha256)
            strExpected = strQop == "auth" ? hashOf(true, strHa1 + ":" + strNonce + ":" + paramOf(params, "nc") + ":" +
                                                              paramOf(params, "cnonce") + ":auth:" + strHa2)
                                           : std::string();
        else
            strExpected = hashOf(false, strHa1 + ":" + strNonce + ":" + strHa2);
        // The response is checked with the nonce that the client used, whether or not it is the
        // current one; its age is judged only after this.
        const bool bGood = paramOf(params, "username") == options.strUser && paramOf(params, "realm") == kRealm &&
                           paramOf(params, "uri") == request.strUri && !strExpected.empty() &&
                           paramOf(params, "response") == strExpected &&
                           (!bSha256 || strcasecmp(strAlgorithm.c_str(), "SHA-256") == 0);
        if (!bGood) {
            strHeaders += challenge(connection, false);
            return 401;
        }
        // Because the credentials have been proved by now, "stale=true" goes only to a client that
        // knows the password, which can retry with the new nonce without asking its user.
        if (strNonce != connection.strNonce) {
            // Right credentials with a nonce that is no longer the current one.
            strHeaders += challenge(connection, true);
            return 401;
        }
        if (strQop == "auth") {
            // The nonce count is 8 hex digits that grow with each request that the nonce answers: one that does not
            // grow is a replay (RFC 7616 3.4).
            const std::string strNc = paramOf(params, "nc");
            // ulLastNc is 0 after a challenge, so the first count accepted is 00000001 or above. A
            // second request with 00000001 is refused and counted, and so is a count that is not
            // eight hex digits.
            char* pszEnd = nullptr;
            const unsigned long ulNc = std::strtoul(strNc.c_str(), &pszEnd, 16);
            if (strNc.size() != 8 || *pszEnd != '\0' || ulNc <= connection.ulLastNc) {
                ++replayCount;
                strHeaders += challenge(connection, false);
                return 401;
            }
            connection.ulLastNc = ulNc;
        }
        // The nonce answers one request, and the next is refused once with a fresh nonce although
        // its credentials are right. bNonceRotated keeps this to one time per connection;
        // otherwise the retry's successor would be refused too.
        if (options.bStaleNonce && !connection.bNonceRotated && connection.iNonceUses >= 1) {
            connection.bNonceRotated = true;
            strHeaders += challenge(connection, true);
            return 401;
        }
        ++connection.iNonceUses;
        return 0;
    }

    std::size_t record(const Request& request)
    {
        // The list only grows, so the index returned stays valid until answered() puts the status
        // there.
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(request);
        return requests.size() - 1;
    }

    void answered(std::size_t uiIndex, int iStatus)
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests[uiIndex].iStatus = iStatus;
    }

    // Records the client's answer to one of the server's requests, by its CSeq; one to no request is recorded so.
    void takeAnswer(Connection& connection, const Request& answer)
    {
        ClientAnswer taken;
        const std::size_t uiSpace = answer.strMethod.find(' ');
        // For an answer, readRequests() puts the whole status line into strMethod: in "RTSP/1.0
        // 200 OK" the number after the first blank is 200. A line without a blank gives 0.
        taken.iStatus = uiSpace == std::string::npos ? 0 : std::atoi(answer.strMethod.c_str() + uiSpace + 1);
        // ask() lists its requests here and flood() does not, so an answer to the flood finds no
        // method and is left out below.
        for (const auto& asked : connection.asked)
            if (asked.first == answer.header("CSeq"))
                taken.strMethod = asked.second;
        if (taken.strMethod.empty() && options.eFlood == Flood::ServerRequests)
            return; // an answer to the flood, which would fill the memory
        for (const auto& header : answer.headers)
            taken.strHeaders += header.first + ": " + header.second + "\r\n";
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back(taken);
    }

    // Records and answers one request (or, as a mode asks, leaves it without an answer).
    void serve(Connection& connection, const Request& received)
    {
        const std::size_t uiIndex = record(received);
        // Recorded as received, even if no answer will follow. The copy may get another URI below,
        // while the credentials are checked against the request as it came.
        Request request = received;
        const std::string strNamed = "rtsp://" + options.strNamedHost + ":" + std::to_string(sockets.port) + "/";
        if (!options.strNamedHost.empty() && request.strUri.compare(0, strNamed.size(), strNamed) == 0)
            request.strUri = base().substr(0, base().size() - 6) + request.strUri.substr(strNamed.size());
        const std::string strMethod = request.strMethod;
        int iStatus = 200;
        std::string strHeaders = options.bNoCseq ? std::string() : "CSeq: " + request.header("CSeq") + "\r\n";
        std::string strBody;
        const std::string strRequire = request.header("Require");
        // Only the start is compared, so a client that sends the parameters back as well, as in
        // "4F1A2B3C;timeout=60", still names the session.
        const bool bSession = request.header("Session").substr(0, std::strlen(kSessionId)) == kSessionId;
        // The Digest answer names the URI as it was sent (RFC 7616 3.4).
        if (strMethod != "OPTIONS" && (iStatus = authorise(connection, received, strHeaders)) != 0) {
            // the challenge is in the headers
        } else if (!strRequire.empty() && (options.bPlainRtsp || strRequire != "onvif-replay")) {
            iStatus = 551;
            strHeaders += "Unsupported: " + strRequire + "\r\n";
        } else if (strMethod == "OPTIONS") {
            iStatus = 200;
            if (!options.bNoPublic)
                strHeaders += std::string("Public: OPTIONS, DESCRIBE, SETUP, PLAY, PAUSE, TEARDOWN") +
                              (options.bNoGetParameter ? "" : ", GET_PARAMETER") + "\r\n";
        } else if (strMethod == "DESCRIBE") {
            // authorise() has set iStatus to 0 on its success, so each branch from here on has to
            // set its own status.
            iStatus = 200;
            // The hop that the URI names: 0 for the stream itself, k for "?hop=k" (1 to uiRedirectHops).
            unsigned uiHop = 0;
            bool bHop = options.uiRedirectHops > 0 && request.strUri == base();
            for (unsigned k = 1; k <= options.uiRedirectHops && !bHop; ++k)
                if (request.strUri == base() + "?hop=" + std::to_string(k)) {
                    bHop = true;
                    uiHop = k;
                }
            // With uiRedirectHops at 2 the stream's URL leads to "?hop=1", that to "?hop=2", and
            // the last one is described. A chain is thus as many redirects long as the option
            // says.
            if (bHop && uiHop < options.uiRedirectHops) {
                iStatus = 302;
                strHeaders += "Location: " + base() + "?hop=" + std::to_string(uiHop + 1) + "\r\n";
            } else if (!bHop && (request.strUri != base() && request.strUri != base() + "/")) {
                iStatus = 404;
            } else if (!options.strRedirectTo.empty()) {
                iStatus = options.iRedirectStatus;
                strHeaders += "Location: " + options.strRedirectTo + "\r\n";
            } else if (options.eDescribe != Describe::Whole) {
                // The head is queued here and flush() supplies the rest. The status is noted at
                // once, because the answer never reaches the common end of this method.
                beginEndless(connection, request);
                answered(uiIndex, 200);
                return;
            } else if (options.eFlood != Flood::None && options.bFloodAtStart) {
                beginFlood(connection, request);
                return; // never answered
            } else {
                strBody = description();
                strHeaders += "Content-Type: application/sdp\r\n";
                if (options.bFolderControls) {
                    // no base
                } else if (!options.strNamedHost.empty() || bHop) {
                    // A client that came by a redirect holds a URL with a query, and one that used
                    // the named host holds that host; this base gives both of them control URLs
                    // that are understood here.
                    strHeaders += "Content-Base: rtsp://" +
                                  (options.strNamedHost.empty() ? std::string("127.0.0.1") : options.strNamedHost) +
                                  ":" + std::to_string(sockets.port) + "/stream/\r\n";
                } else if (options.eBase == Base::ContentBase)
                    strHeaders += "Content-Base: " + base() + "/\r\n";
                else if (options.eBase == Base::NoSlash)
                    strHeaders += "Content-Base: " + base() + "\r\n";
                else if (options.eBase == Base::ContentLocation)
                    strHeaders += "Content-Location: " + base() + "/\r\n";
            }
        } else if (strMethod == "SETUP") {
            // Handled ahead of the session checks, since a first SETUP has no session to name yet.
            // A negative status means that the request stays without an answer.
            iStatus = setup(connection, request, strHeaders);
            if (iStatus < 0)
                return; // never answered
        } else if (connection.bForgotten && request.has("Session")) {
            iStatus = 454;
        } else if (options.bNoGetParameter && strMethod == "GET_PARAMETER") {
            iStatus = 501;
        } else if (!bSession) {
            // A parameter request without the session is answered but, as bSession is false, does
            // not prolong the session below. Other methods need the session.
            iStatus = strMethod == "GET_PARAMETER" || strMethod == "SET_PARAMETER" ? 200 : 454;
        } else if (strMethod == "PLAY") {
            iStatus = play(connection, request, strHeaders);
            if (iStatus < 0)
                return; // never answered
        } else if (strMethod == "PAUSE") {
            iStatus = 200;
            // Only the sending stops. Position, sequence number and timestamp stay as they are, so
            // a PLAY without a range goes on from there.
            connection.bPlaying = false;
        } else if (strMethod == "TEARDOWN") {
            iStatus = 200;
            connection.bSetUp = connection.bPlaying = false;
        } else if (strMethod == "GET_PARAMETER" || strMethod == "SET_PARAMETER") {
            iStatus = 200;
        } else {
            iStatus = 501;
        }
        // Any successful request that names the session keeps it alive; run() ends a session whose
        // last one is more than uiTimeout seconds old. A refused request does not count.
        if (bSession && iStatus < 300)
            connection.lastRequest = Clock::now();
        // A TEARDOWN has already cleared bSetUp, so it is named here for its answer to carry the
        // session as well.
        if (connection.bSetUp || strMethod == "TEARDOWN")
            strHeaders +=
                std::string("Session: ") + kSessionId + ";timeout=" + std::to_string(options.uiTimeout) + "\r\n";
        if (!strBody.empty())
            strHeaders += "Content-Length: " + std::to_string(strBody.size()) + "\r\n";
        std::string strAnswer;
        // The interim answer has the CSeq of the final one and stands in the same string, so a
        // delay holds both back together.
        if (options.bInterimAnswers)
            strAnswer += "RTSP/1.0 100 Continue\r\nCSeq: " + request.header("CSeq") + "\r\n\r\n";
        strAnswer +=
            "RTSP/1.0 " + std::to_string(iStatus) + " " + reason(iStatus) + "\r\n" + strHeaders + "\r\n" + strBody;
        // The delay is the same for every answer, so the held ones stay in the order of their
        // times. The state has already changed: frames of a PLAY can go out ahead of its delayed
        // answer.
        if (options.uiAnswerDelayMs > 0)
            connection.held.emplace_back(Clock::now() + std::chrono::milliseconds(options.uiAnswerDelayMs), strAnswer);
        else
            connection.strOut += strAnswer;
        answered(uiIndex, iStatus);
        // Called after the answer has been queued or held, and for the first successful PLAY only,
        // so that a test sees the flood follow a start.
        if (strMethod == "PLAY" && iStatus == 200 && connection.iPlays == 1 && options.eFlood != Flood::None &&
            !options.bFloodAtStart)
            beginFlood(connection, request);
    }

    static const char* reason(int iStatus)
    {
        switch (iStatus) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Moved Temporarily";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 454:
            return "Session Not Found";
        case 455:
            return "Method Not Valid in This State";
        case 460:
            return "Only Aggregate Operation Allowed";
        case 461:
            return "Unsupported Transport";
        case 501:
            return "Not Implemented";
        case 551:
            return "Option not supported";
        // The redirect's status comes from the test's options and may be one that is not listed
        // here.
        default:
            return "Error";
        }
    }

    int setup(Connection& connection, const Request& request, std::string& strHeaders)
    {
        const bool bAudio = options.bAudio && request.strUri == audioUrl();
        const std::string strRoot = "rtsp://127.0.0.1:" + std::to_string(sockets.port) + "/";
        // These are the URLs that a client gets when it resolves the relative controls against the
        // stream's folder. Silence instead of a 404 shows whether it gives up waiting and tries
        // another base.
        if (options.bFolderControls &&
            (request.strUri == strRoot + "trackID=1" || request.strUri == strRoot + "trackID=2"))
            return -1;
        if (request.strUri != trackUrl() && !bAudio)
            return 404;
        // The references choose the track's fields once, so that the negotiation below is written
        // only once for video and audio.
        int& iChannel = bAudio ? connection.audio.iChannel : connection.iChannel;
        sockaddr_in& stPeer = bAudio ? connection.audio.stPeer : connection.stPeer;
        sockaddr_in& stPeerRtcp = bAudio ? connection.audio.stPeerRtcp : connection.stPeerRtcp;
        // The same source in two notations: 1A2B3C4D in hex is 439041101 in decimal.
        const std::string strSsrcValue = options.bDecimalSsrc ? std::to_string(bAudio ? kAudioSsrc : kSsrc)
                                         : bAudio             ? "0A0B0C0D"
                                                              : "1A2B3C4D";
        const std::string strSsrc = options.bNoSsrc ? std::string() : ";ssrc=" + strSsrcValue;
        const std::string strTransport = request.header("Transport");
        int iFirst = 0;
        int iSecond = 0;
        if (strTransport.find("RTP/AVP/TCP") != std::string::npos) {
            if (options.bUdpOnly)
                return 461;
            // Without channels in the request, video gets 0-1 and audio 2-3, so the two tracks do
            // not share any.
            if (!pairAfter(strTransport, "interleaved", iFirst, iSecond)) {
                iFirst = bAudio ? 2 : 0;
                iSecond = iFirst + 1;
            }
            // The option overrides what the client asked for: with 4, video is answered with 4-5
            // and audio with 6-7, and the client has to follow the answer.
            if (options.iChannel >= 0) {
                iFirst = options.iChannel + (bAudio ? 2 : 0);
                iSecond = iFirst + 1;
            }
            // The transport is the connection's and not the track's: the last SETUP decides how
            // the media of both tracks goes out.
            connection.bTcp = true;
            iChannel = iFirst;
            strHeaders += "Transport: RTP/AVP/TCP;unicast;interleaved=" + std::to_string(iFirst) + "-" +
                          std::to_string(iSecond) + strSsrc + ";mode=\"PLAY\"\r\n";
        } else {
            if (options.bTcpOnly || !pairAfter(strTransport, "client_port", iFirst, iSecond))
                return 461;
            connection.bTcp = false;
            stPeer = {};
            stPeer.sin_family = AF_INET;
            // Media goes to this computer whatever address the client connected from; only the
            // ports come from the request.
            stPeer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            stPeer.sin_port = htons(static_cast<unsigned short>(iFirst));
            stPeerRtcp = stPeer;
            stPeerRtcp.sin_port = htons(static_cast<unsigned short>(iSecond));
            strHeaders += "Transport: RTP/AVP;unicast;client_port=" + std::to_string(iFirst) + "-" +
                          std::to_string(iSecond) + ";server_port=" + std::to_string(sim::portOf(sockets.rtp)) + "-" +
                          std::to_string(sim::portOf(sockets.rtcp)) +
                          (options.bNameSource ? ";source=" + options.strMediaAddress : std::string()) + strSsrc +
                          ";mode=\"PLAY\"\r\n";
        }
        // Once set up, audio stays so when the video's SETUP comes after it.
        connection.audio.bSetUp = connection.audio.bSetUp || bAudio;
        connection.bSetUp = true;
        connection.lastRequest = Clock::now();
        return 200;
    }

    // The status of a PLAY, or -1 when it is never to be answered.
    int play(Connection& connection, const Request& request, std::string& strHeaders)
    {
        if (!connection.bSetUp)
            return 455;
        const std::string strAggregate =
            options.eControl == Control::AggregateUrl ? aggregateUrl() : std::string(base());
        // A PLAY has to name the whole session: the video track's URL gets 460 and any other 404.
        // With an aggregate control of its own, the stream's URL is one of those others.
        if (request.strUri != strAggregate && request.strUri != strAggregate + "/")
            return request.strUri == trackUrl() ? 460 : 404;
        ++connection.iPlays;
        const std::string strRange = request.header("Range");
        // iPlays has been raised already, so a value of 2 lets the first PLAY through and refuses
        // each one after it.
        if (options.iRefusePlayFrom > 0 && connection.iPlays >= options.iRefusePlayFrom)
            return 501;
        // Three more frames from the old position go out ahead of the answer to the jump, and ten
        // sequence numbers are then skipped, so that the frames from the new position are set
        // apart. No RTP-Info follows below, which leaves the client to tell old from new by
        // itself.
        if (options.bLateFramesAtJump && connection.iPlays > 1 && !strRange.empty() && connection.bPlaying) {
            for (int i = 0; i < 3; ++i)
                sendFrame(connection);
            connection.usSeq = static_cast<std::uint16_t>(connection.usSeq + 10);
        }
        // Returns before any of the session's playing state has changed, so the old position
        // simply plays on.
        if (options.bSilentJump && connection.iPlays > 1 && !strRange.empty())
            return -1;
        const std::string strScale = request.header("Scale");
        const std::string strSpeed = request.header("Speed");
        const double dAsked = strScale.empty() ? 1.0 : std::atof(strScale.c_str());
        char szValue[32];
        // Asked for Scale 4, it answers "Scale: 1.000" and "Speed: 4.000". dScale stays 1, so the
        // recording's time still moves 1/25 second a frame, but run() sends four frames a tick.
        if (options.bUngrantedScale && dAsked != 1.0) {
            // It delivers faster instead, and goes on so until a request names another speed.
            std::snprintf(szValue, sizeof szValue, "%.3f", dAsked);
            strHeaders += std::string("Scale: 1.000\r\nSpeed: ") + szValue + "\r\n";
            connection.dScale = 1;
            connection.dSpeed = dAsked;
        } else {
            connection.dScale = options.bScaleUnanswered ? 1.0 : dAsked;
            // A Scale without a Speed sets the delivery back to normal; a PLAY with neither header
            // keeps the speed of the one before.
            if (!strScale.empty() || !strSpeed.empty())
                connection.dSpeed = strSpeed.empty() ? 1.0 : std::atof(strSpeed.c_str());
            if (!strScale.empty() && !options.bScaleUnanswered) {
                std::snprintf(szValue, sizeof szValue, "%.3f", dAsked);
                strHeaders += std::string("Scale: ") + szValue + "\r\n";
            }
        }
        double dStart = 0;
        const bool bClockRange = clockStart(strRange, dStart);
        std::string strAnswered = strRange.empty() ? std::string("npt=now-") : strRange;
        if (bClockRange && options.bClockFrom1900) {
            // A range of another clock plays the recording from its first second.
            const double dLast = kFirst1900Second + options.uiRecordingSeconds;
            // A start outside the recording, its last second excluded, becomes the recording's
            // first second. A client that asks by today's clock is therefore answered with a range
            // in 1900 and has to work with the one answered.
            if (dStart < kFirst1900Second || dStart >= dLast)
                dStart = kFirst1900Second;
            strAnswered = "clock=" + clockText(dStart) + "-" + clockText(dLast);
            connection.bRangeEnds = true;
            connection.dRangeEnd = dLast;
            // A new range brings the source back after the goodbye that ended the one before.
            connection.bVideoLeft = false;
        }
        double dNpt = 0;
        // The start is moved back to a key frame: with one every 10 seconds, "npt=27.4-" is
        // answered as "npt=20.000-". The client learns from the answer that it gets an earlier
        // time than it asked for.
        if (options.uiNptKeyFrameSeconds > 0 && nptStart(strRange, dNpt)) {
            const double dKeyFrame = std::floor(dNpt / options.uiNptKeyFrameSeconds) * options.uiNptKeyFrameSeconds;
            char szNpt[32];
            std::snprintf(szNpt, sizeof szNpt, "npt=%.3f-", dKeyFrame);
            strAnswered = szNpt;
        }
        strHeaders += "Range: " + strAnswered + "\r\n";
        // Only a clock range moves the position. A PLAY without one, such as a change of speed,
        // goes on where the recording stands.
        if (bClockRange) {
            connection.bRecording = true;
            connection.dPosition = dStart;
            connection.uiRangeFrames = 0;
            // A range that starts behind the gap has the right time from the outset and must not
            // have the gap added, so this is settled at the start and not frame by frame.
            connection.bBeforeGap = options.uiGapSeconds > 0 && dStart < static_cast<double>(options.llGapAt);
        }
        // The replay extension has one byte for the CSeq, so only the low byte is kept: 258
        // becomes 2.
        connection.ucPlayCseq = static_cast<std::uint8_t>(std::atoi(request.header("CSeq").c_str()));
        if (options.bRangeStartsAnew && connection.iPlays > 1 && !strRange.empty()) {
            // Chosen before the RTP-Info is written, so that the header, where one is sent,
            // already names the new values.
            connection.usSeq = static_cast<std::uint16_t>(std::rand());
            connection.uiTime = static_cast<std::uint32_t>(std::rand()) * 2654435761u;
        }
        if ((options.bRtpInfoOnce || options.bLateFramesAtJump) && connection.iPlays > 1) {
            // Later PLAYs go without RTP-Info, and a jump also sets the sequence number far back,
            // with wrap-around: 1000 becomes 46536. The client has nothing in the answer to
            // explain the leap.
            if (!strRange.empty() && options.bRtpInfoOnce)
                connection.usSeq = static_cast<std::uint16_t>(connection.usSeq - 20000);
        } else {
            // The first answer can name a packet older than the first one sent. With 2, the
            // sequence number is two lower and the timestamp 7200 lower, at 3600 units of the
            // 90000 Hz clock for each frame of 1/25 second.
            const std::uint16_t usBehind = connection.iPlays == 1 ? options.usRtpInfoBehind : 0;
            strHeaders +=
                "RTP-Info: url=" + trackUrl() +
                ";seq=" + std::to_string(static_cast<std::uint16_t>(connection.usSeq - usBehind)) +
                ";rtptime=" + std::to_string(connection.uiTime - 3600u * usBehind) +
                (connection.audio.bSetUp ? ",url=" + audioUrl() + ";seq=" + std::to_string(connection.audio.usSeq) +
                                               ";rtptime=" + std::to_string(connection.audio.uiTime)
                                         : std::string()) +
                "\r\n";
        }
        connection.bPlaying = true;
        return 200;
    }

    void beginEndless(Connection& connection, const Request& request)
    {
        // The two forms differ in what never ends: one promises a body of 2000000000 bytes and
        // starts it with a real description, the other leaves out the empty line that would close
        // its headers. flush() then keeps adding lines that fit the form.
        connection.bEndless = true;
        if (options.eDescribe == Describe::EndlessBody)
            connection.strOut += "RTSP/1.0 200 OK\r\nCSeq: " + request.header("CSeq") +
                                 "\r\nContent-Type: application/sdp\r\nContent-Length: 2000000000\r\n\r\n" +
                                 description();
        else
            connection.strOut += "RTSP/1.0 200 OK\r\nCSeq: " + request.header("CSeq") + "\r\n";
    }

    void beginFlood(Connection& connection, const Request& request)
    {
        // Only marks the connection; flush() writes the flood until floodEnd. The CSeq is kept
        // because the interim answers have to look like answers to this request.
        connection.bFlooding = true;
        connection.floodEnd = Clock::now() + std::chrono::seconds(options.uiFloodSeconds);
        connection.strFloodCseq = request.header("CSeq");
    }

    // Fills what is to go out with the flood, up to 64 KiB, at the least cost: the client, not the server, is to be
    // the slower.
    void flood(Connection& connection)
    {
        std::string& strOut = connection.strOut;
        if (options.eFlood == Flood::Continue) {
            // Each item is an interim answer to the same request, so a client that starts its wait
            // again at every answer would wait as long as the flood lasts.
            const std::string strItem = "RTSP/1.0 100 Continue\r\nCSeq: " + connection.strFloodCseq + "\r\n\r\n";
            while (strOut.size() < 65536)
                strOut += strItem;
            return;
        }
        if (options.eFlood == Flood::ServerRequests) {
            // The item never exceeds 96 characters, so the length that snprintf returns is what it
            // wrote. That call is an argument of append(), so the buffer is filled before append()
            // reads it.
            char szItem[96];
            while (strOut.size() < 65536)
                strOut.append(szItem,
                              static_cast<std::size_t>(std::snprintf(
                                  szItem, sizeof szItem, "OPTIONS * RTSP/1.0\r\nCSeq: %d\r\nSession: %s\r\n\r\n",
                                  ++connection.iServerCseq, kSessionId)));
            return;
        }
        // An RTP header of the video's source and time, and a filler NAL unit (RFC 6184, type 12) of 6 bytes.
        std::uint8_t aucFrame[22] = {'$', 0, 0, 18, 0x80, 96,   0,    0,    0,    0,    0,
                                     0,   0, 0, 0,  0,    0x0c, 0xff, 0xff, 0xff, 0xff, 0x80};
        // The tiny frames come on the video's own channel and the others six above it: on channel
        // 6 when the video has 0, beyond the four that the default numbering gives to video and
        // audio. The length 18 in the array is the 12 bytes of header and 6 of payload.
        aucFrame[1] = static_cast<std::uint8_t>(options.eFlood == Flood::TinyFrames ? connection.iChannel
                                                                                    : connection.iChannel + 6);
        // Time and source are the same for the whole batch and are written once; in the loop only
        // the sequence number changes, which keeps each frame cheap.
        for (int i = 0; i < 4; ++i) {
            aucFrame[8 + i] = static_cast<std::uint8_t>(connection.uiTime >> (24 - 8 * i));
            aucFrame[12 + i] = static_cast<std::uint8_t>(connection.uiSsrc >> (24 - 8 * i));
        }
        while (strOut.size() < 65536) {
            aucFrame[6] = static_cast<std::uint8_t>(connection.usFloodSeq >> 8);
            aucFrame[7] = static_cast<std::uint8_t>(connection.usFloodSeq);
            ++connection.usFloodSeq;
            strOut.append(reinterpret_cast<const char*>(aucFrame), sizeof aucFrame);
        }
    }

    // One of the server's own requests to the client, on the control connection between the frames.
    void ask(Connection& connection, const std::string& strMethod, const std::string& strHeaders,
             const std::string& strBody = std::string())
    {
        // The server counts its own requests apart from the client's CSeq. The number is stored
        // with the method, so that takeAnswer() can tell which request an answer belongs to.
        const std::string strCseq = std::to_string(++connection.iServerCseq);
        connection.asked.emplace_back(strCseq, strMethod);
        connection.strOut += strMethod + " " + (strMethod == "OPTIONS" ? std::string("*") : base()) +
                             " RTSP/1.0\r\nCSeq: " + strCseq + "\r\n" + strHeaders;
        if (!strBody.empty())
            connection.strOut += "Content-Length: " + std::to_string(strBody.size()) + "\r\n";
        connection.strOut += "\r\n" + strBody;
    }

    void sendFrame(Connection& connection)
    {
        // Returns before the frame is counted, so the silence lasts for the rest of the
        // connection, while requests are still answered.
        if (options.uiSilentAfterFrames > 0 && connection.uiFrame >= options.uiSilentAfterFrames)
            return;
        if (options.bServerRequests && connection.uiFrame == kServerRequestsFrom) {
            // These go out once, ahead of the eleventh frame, because uiFrame grows further down
            // in this same call.
            const std::string strSession = std::string("Session: ") + kSessionId + "\r\n";
            ask(connection, "OPTIONS", strSession);
            ask(connection, "GET_PARAMETER", strSession);
            ask(connection, "ANNOUNCE", strSession + "Content-Type: application/sdp\r\n", description());
        }
        if (options.bGarbageAfterPlay && connection.bTcp && connection.uiFrame == kGarbageAfterFrames) {
            // What no RTSP server sends: neither '$' nor a message.
            connection.strOut +=
                std::string("\x17\x03\x03\x01\x00", 5) + std::string(256, '\xa5') + "HTTP/1.1 400 Bad Request\r\n\r\n";
            // The bytes took the place of a frame. Without counting it, the test above would hold
            // again at the next tick and no frame would ever follow.
            ++connection.uiFrame;
            return;
        }
        // From the 26th frame on, stray bytes precede every fifth frame, and the valid frame still
        // follows. The length is given because a string made from the literal alone would end at
        // its zero byte. There is no '$' among them that could pass for a frame's start.
        if (options.bStrayBytes && connection.bTcp && connection.uiFrame >= kGarbageAfterFrames &&
            connection.uiFrame % 5 == 0)
            connection.strOut += std::string("\r\n\0\xff\xa5\x17\x03 \t\x80", 10);
        if (options.uiForgetAfterFrames > 0 && connection.uiFrame >= options.uiForgetAfterFrames) {
            // The connection stays open and nothing is announced; the client finds out when a
            // request that names the session gets 454.
            connection.bForgotten = true;
            connection.bPlaying = false;
            return;
        }
        if (connection.bRangeEnds && connection.dPosition >= connection.dRangeEnd && !connection.bVideoLeft) {
            // The range's end: the source says goodbye (RFC 3550 6.6) and sends no more.
            sendBye(connection, connection.uiSsrc, false);
            // Keeps the goodbye to one, and makes the packet loop below skip the video from here
            // on.
            connection.bVideoLeft = true;
        }
        const Clip& media = clip();
        if (media.frames.empty())
            return;
        // The clip's two seconds repeat without end: frame 50 is the clip's frame 0 again, a key
        // frame, so the joint can be decoded.
        const std::size_t uiIndex = connection.uiFrame % media.frames.size();
        const auto& frame = media.frames[uiIndex];
        // Called before uiFrame grows, so that the goodbye goes out ahead of the frame with the
        // number set in the options.
        sendByes(connection);
        // Acts like a sender that was started anew: another source, a sequence number 400 lower
        // and a timestamp far away. The goodbye has to come first, since it must still name the
        // old source.
        if (options.uiRestartAfterFrames > 0 && connection.uiFrame == options.uiRestartAfterFrames) {
            if (options.eBye == Bye::AtRestart)
                sendBye(connection, connection.uiSsrc, false);
            connection.uiSsrc = kSsrc ^ 0x5A5A5A5A;
            connection.usSeq = static_cast<std::uint16_t>(connection.usSeq - 400);
            connection.uiTime += 0x40000000;
            ++restarted;
        }
        ++connection.uiFrame;
        // The recording's time of this frame, and whether the footage breaks off after it.
        const double dStep = 1.0 / kFramesPerSecond * connection.dScale;
        // dPosition counts footage only, with the gap left out. With a gap of 30 seconds at second
        // 100, a frame at position 99.98 is the last before it, since the next step of 0.04 passes
        // 100; the frame at 100.02 is then sent with the recorded time 130.02.
        const double dGapAt = static_cast<double>(options.llGapAt);
        const bool bAfterGap = connection.bBeforeGap && connection.dPosition >= dGapAt;
        const double dRecorded = connection.dPosition + (bAfterGap ? options.uiGapSeconds : 0);
        const bool bLastBeforeGap =
            connection.bBeforeGap && connection.dPosition < dGapAt && connection.dPosition + dStep >= dGapAt;
        const bool bExtension = connection.bRecording && options.eClock == StreamClock::ReplayExtension;
        // Sent apart from the video, so that sound goes on when only the video's source has left.
        sendAudio(connection);
        bool bFirstPacket = true;
        for (const std::vector<std::uint8_t>& original : frame) {
            if (connection.bVideoLeft)
                break;
            // A copy, because the clip is shared by all connections and must stay as it was
            // encoded.
            std::vector<std::uint8_t> packet = original;
            if (bExtension && bFirstPacket) {
                // Profile 0xABAC, 3 words: the frame's NTP time, then C (a key frame), E (the last before a gap),
                // D and T clear, and the low byte of its PLAY's CSeq.
                std::string strExtension = "\xAB\xAC";
                // Zero bytes are appended as characters: within a string literal the first of them
                // would end the text.
                strExtension += '\0';
                strExtension += '\x03';
                putNtp(strExtension, dRecorded);
                strExtension +=
                    static_cast<char>((uiIndex % kFramesPerSecond == 0 ? 0x80 : 0) | (bLastBeforeGap ? 0x40 : 0));
                strExtension += static_cast<char>(connection.ucPlayCseq);
                strExtension += std::string(2, '\0');
                // Sets the X bit, without which a receiver would read the extension as payload.
                packet[0] |= 0x10;
                // The extension belongs right behind the 12 bytes of the fixed header, which takes
                // the clip's packets to carry no list of contributing sources.
                packet.insert(packet.begin() + 12, strExtension.begin(), strExtension.end());
            }
            bFirstPacket = false;
            if (options.uiPacketBytes >= packet.size() + 4 && !(packet[0] & 0x10)) {
                // A header extension of a profile that no one reads, and padding for the odd bytes (RFC 3550 5.3.1,
                // 5.1).
                const std::size_t uiWords = (options.uiPacketBytes - packet.size() - 4) / 4;
                // Extensions are counted in words of four bytes, and padding makes up the rest. To
                // bring 1000 bytes to 2003, 999 remain after the extension's own 4: 249 words and
                // 3 bytes of padding.
                const std::size_t uiPad = (options.uiPacketBytes - packet.size() - 4) % 4;
                std::vector<std::uint8_t> extension = {0x10, 0x00, static_cast<std::uint8_t>(uiWords >> 8),
                                                       static_cast<std::uint8_t>(uiWords)};
                extension.resize(4 + 4 * uiWords, 0x5a);
                packet[0] |= 0x10;
                packet.insert(packet.begin() + 12, extension.begin(), extension.end());
                if (uiPad > 0) {
                    // Sets the P bit. The last byte of the padding holds its length, itself
                    // included, so uiPad - 1 zeros come before it.
                    packet[0] |= 0x20;
                    packet.insert(packet.end(), uiPad - 1, 0);
                    packet.push_back(static_cast<std::uint8_t>(uiPad));
                }
            }
            // The fields at offsets 2, 4 and 8 lie ahead of the extension, so inserting it did not
            // move them. Byte 1 stays as encoded, and with it the marker that ends a frame.
            packet[2] = static_cast<std::uint8_t>(connection.usSeq >> 8);
            packet[3] = static_cast<std::uint8_t>(connection.usSeq);
            ++connection.usSeq;
            for (int i = 0; i < 4; ++i)
                packet[4 + i] = static_cast<std::uint8_t>(connection.uiTime >> (24 - 8 * i));
            for (int i = 0; i < 4; ++i)
                packet[8 + i] = static_cast<std::uint8_t>(connection.uiSsrc >> (24 - 8 * i));
            sendRtp(connection, packet, connection.iChannel, connection.stPeer);
        }
        // PLAY sets uiRangeFrames to 0, so a report follows the first frame of each range and then
        // every 25th. It is sent before the timestamp moves on, since it has to name the frame
        // that just went out. With WallClockReports it gives the present time instead of the
        // recording's.
        if (connection.bRecording && connection.uiRangeFrames % kFramesPerSecond == 0 &&
            (options.eClock == StreamClock::Reports || options.eClock == StreamClock::WallClockReports))
            sendReport(
                connection,
                options.eClock == StreamClock::Reports
                    ? dRecorded
                    : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
        // Position and timestamp move on even if the video has left or its packets were dropped,
        // so the session's time does not stand still.
        connection.dPosition += dStep;
        ++connection.uiRangeFrames;
        connection.uiTime += 3600;
    }

    void sendRtp(Connection& connection, const std::vector<std::uint8_t>& packet, int iChannel, sockaddr_in& stPeer)
    {
        if (connection.bTcp) {
            // A client that reads too slowly loses media instead of filling the memory. The
            // sequence number was already used, so the client can see the loss; a dropped packet
            // is not counted as sent.
            if (connection.strOut.size() > kMaxQueued)
                return;
            // An interleaved frame is '$', the channel and a length of two bytes, high byte first:
            // 1400 is 05 78. A packet must therefore stay below 65536 bytes.
            connection.strOut += '$';
            connection.strOut += static_cast<char>(iChannel);
            connection.strOut += static_cast<char>(packet.size() >> 8);
            connection.strOut += static_cast<char>(packet.size() & 0xff);
            connection.strOut.append(reinterpret_cast<const char*>(packet.data()), packet.size());
        } else if (!options.bUdpLost) {
            sendto(rtpOut(), packet.data(), packet.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&stPeer),
                   sizeof stPeer);
        }
        // Packets that bUdpLost keeps from the network are counted as well.
        ++packets;
    }

    // One packet of mu-law silence each frame, unless every source has left.
    void sendAudio(Connection& connection)
    {
        AudioTrack& audio = connection.audio;
        if (!audio.bSetUp || (connection.bVideoLeft && options.eBye == Bye::AllLeave))
            return;
        // G.711 has one byte a sample, so the 320 bytes of payload are also the step of the 8000
        // Hz timestamp. The new bytes are filled with 0xff, silence in mu-law.
        std::vector<std::uint8_t> packet(12, 0);
        packet[0] = 0x80;
        packet[1] = 0; // PCMU
        packet[2] = static_cast<std::uint8_t>(audio.usSeq >> 8);
        packet[3] = static_cast<std::uint8_t>(audio.usSeq);
        for (int i = 0; i < 4; ++i) {
            packet[4 + i] = static_cast<std::uint8_t>(audio.uiTime >> (24 - 8 * i));
            packet[8 + i] = static_cast<std::uint8_t>(kAudioSsrc >> (24 - 8 * i));
        }
        packet.resize(12 + kAudioFrame, 0xff);
        ++audio.usSeq;
        audio.uiTime += kAudioFrame;
        sendRtp(connection, packet, audio.iChannel, audio.stPeer);
    }

    // The goodbyes that the mode sends before the frame numbered `uiByeAfterFrames`.
    void sendByes(Connection& connection)
    {
        // Equality holds for a single frame of the connection, so the goodbyes are not repeated.
        if (connection.uiFrame != options.uiByeAfterFrames)
            return;
        switch (options.eBye) {
        case Bye::VideoLeavesTwice:
            sendBye(connection, connection.uiSsrc, false);
            sendBye(connection, connection.uiSsrc, false);
            connection.bVideoLeft = true;
            break;
        case Bye::Foreign:
            sendBye(connection, kForeignSsrc, false);
            break;
        case Bye::AllLeave:
            sendBye(connection, connection.uiSsrc, false);
            if (connection.audio.bSetUp)
                sendBye(connection, kAudioSsrc, true);
            connection.bVideoLeft = true;
            break;
        case Bye::SendsOn:
            // bVideoLeft stays false here, so media goes on from sources that have just said
            // goodbye.
            sendBye(connection, connection.uiSsrc, false);
            if (connection.audio.bSetUp)
                sendBye(connection, kAudioSsrc, true);
            break;
        default:
            break;
        }
    }

    // A compound RTCP packet (RFC 3550 6.1) of an empty receiver report, the CNAME and a BYE, all of `uiSsrc`.
    void sendBye(Connection& connection, std::uint32_t uiSsrc, bool bAudio)
    {
        // RTCP lengths count 32-bit words less one. The report says 1 for its 8 bytes, the
        // description 4 for its 20 and the BYE 1 for its 8, so the whole packet has 36 bytes. A
        // change to the name has to keep these in step.
        std::string strPacket = "\x80\xC9";
        strPacket += '\0';
        strPacket += '\x01';
        put32(strPacket, uiSsrc);
        strPacket += "\x81\xCA";
        strPacket += '\0';
        strPacket += '\x04';
        put32(strPacket, uiSsrc);
        // Item type 1 is the CNAME, and 6 is the length of the name after it.
        strPacket += "\x01\x06" + std::string("server");
        strPacket += std::string(4, '\0'); // the end of the items, to a 32-bit boundary
        strPacket += "\x81\xCB";
        strPacket += '\0';
        strPacket += '\x01';
        put32(strPacket, uiSsrc);
        sendRtcp(connection, strPacket, bAudio);
        ++byes;
    }

    // An RTCP packet on the RTCP channel or port of the video or audio track, or where its RTP goes when muxed.
    void sendRtcp(Connection& connection, const std::string& strPacket, bool bAudio)
    {
        // With bReportsOnRtpChannel, RTCP shares the RTP channel or port, and the client has to
        // tell the two apart by the packet type. Unlike media, RTCP is queued for a slow client
        // too.
        const bool bMuxed = options.bReportsOnRtpChannel;
        const int iChannel = bAudio ? connection.audio.iChannel : connection.iChannel;
        sockaddr_in& stRtp = bAudio ? connection.audio.stPeer : connection.stPeer;
        sockaddr_in& stRtcp = bAudio ? connection.audio.stPeerRtcp : connection.stPeerRtcp;
        if (connection.bTcp) {
            connection.strOut += '$';
            connection.strOut += static_cast<char>(iChannel + (bMuxed ? 0 : 1));
            connection.strOut += static_cast<char>(strPacket.size() >> 8);
            connection.strOut += static_cast<char>(strPacket.size() & 0xff);
            connection.strOut += strPacket;
        } else {
            sendto(bMuxed ? rtpOut() : sockets.rtcp, strPacket.data(), strPacket.size(), MSG_NOSIGNAL,
                   reinterpret_cast<sockaddr*>(bMuxed ? &stRtp : &stRtcp), sizeof stRtp);
        }
    }

    // An RTCP sender report (RFC 3550 6.4.1) that names `dSeconds` (since 1970) the time of the frame just sent.
    void sendReport(Connection& connection, double dSeconds)
    {
        // The length 6 stands for seven words: the header, the source, two words of NTP time, the
        // RTP timestamp and two counts. The two times together let the client convert the
        // timestamps of later frames to clock time.
        std::string strReport = "\x80\xC8";
        strReport += '\0';
        strReport += '\x06';
        put32(strReport, connection.uiSsrc);
        putNtp(strReport, dSeconds);
        put32(strReport, connection.uiTime);
        put32(strReport, static_cast<std::uint32_t>(packets));
        put32(strReport, 0);
        sendRtcp(connection, strReport, false);
        ++reports;
    }

    // Takes the interleaved frames at the start of `strIn`, keeping the client's RTCP; false when one is not whole.
    bool takeInterleaved(std::string& strIn)
    {
        // One read can bring several frames, or part of one. Whole ones are removed; the start of
        // an incomplete one stays in strIn until more bytes come.
        while (!strIn.empty() && strIn[0] == '$') {
            if (strIn.size() < 4)
                return false;
            const std::size_t uiLength = (static_cast<std::size_t>(static_cast<unsigned char>(strIn[2])) << 8) |
                                         static_cast<unsigned char>(strIn[3]);
            if (strIn.size() < 4 + uiLength)
                return false;
            // Byte 5 is the second byte of the payload, behind the 4 bytes of framing, and holds
            // an RTCP packet's type. A payload shorter than two bytes gets 0 and is dropped like
            // RTP.
            const unsigned uiType = uiLength >= 2 ? static_cast<unsigned char>(strIn[5]) : 0;
            if (uiType >= 200 && uiType <= 204) { // RTCP (RFC 3550 12.1), not the back channel's RTP
                std::lock_guard<std::mutex> lock(mutex);
                rtcpIn.push_back({strIn.substr(4, uiLength), true, Clock::now()});
            }
            strIn.erase(0, 4 + uiLength);
        }
        return true;
    }

    // Reads every whole request of the connection; false when it is not RTSP and the connection is to close.
    bool readRequests(Connection& connection)
    {
        std::string& strIn = connection.strIn;
        for (;;) {
            if (!takeInterleaved(strIn))
                return true;
            const std::size_t uiEnd = strIn.find("\r\n\r\n");
            // Without the empty line the headers are not complete and the bytes are kept for the
            // next read. From 65536 bytes on it is no longer taken for a request, and the
            // connection closes.
            if (uiEnd == std::string::npos)
                return strIn.size() < 65536;
            Request request;
            std::size_t uiLine = 0;
            std::size_t uiBody = 0;
            bool bFirst = true;
            // uiEnd is where the last header's own line end begins, so this bound includes that
            // header and stops before the empty line.
            while (uiLine < uiEnd + 2) {
                const std::size_t uiLineEnd = strIn.find("\r\n", uiLine);
                const std::string strLine = strIn.substr(uiLine, uiLineEnd - uiLine);
                uiLine = uiLineEnd + 2;
                if (bFirst && strLine.compare(0, 5, "RTSP/") == 0) {
                    // The client's answer to one of the server's requests: RTSP-Version SP Status-Code SP Reason
                    request.strMethod = strLine;
                    bFirst = false;
                    continue;
                }
                if (bFirst) {
                    // Method SP Request-URI SP RTSP-Version
                    const std::size_t uiSpace = strLine.find(' ');
                    const std::size_t uiSecond = strLine.rfind(' ');
                    // With a single blank the first and the last are the same one, so the request
                    // has no URI or no version. Any version other than RTSP/1.0 also ends the
                    // connection.
                    if (uiSpace == std::string::npos || uiSecond == uiSpace ||
                        strLine.compare(uiSecond + 1, std::string::npos, "RTSP/1.0") != 0)
                        return false;
                    request.strMethod = strLine.substr(0, uiSpace);
                    request.strUri = strLine.substr(uiSpace + 1, uiSecond - uiSpace - 1);
                    bFirst = false;
                    continue;
                }
                const std::size_t uiColon = strLine.find(':');
                if (uiColon == std::string::npos)
                    return false;
                request.headers.emplace_back(trimmed(strLine.substr(0, uiColon)), trimmed(strLine.substr(uiColon + 1)));
                if (strcasecmp(request.headers.back().first.c_str(), "Content-Length") == 0)
                    uiBody = static_cast<std::size_t>(std::atol(request.headers.back().second.c_str()));
            }
            // The body has not fully arrived. Nothing has been removed yet, so the headers are
            // parsed again when more bytes come.
            if (strIn.size() < uiEnd + 4 + uiBody)
                return true;
            // Taken out before it is handled, together with its body, which is not kept. The loop
            // then looks for the next request, as a client may send several at once.
            strIn.erase(0, uiEnd + 4 + uiBody);
            if (request.strMethod.compare(0, 5, "RTSP/") == 0)
                takeAnswer(connection, request);
            else
                serve(connection, request);
        }
    }

    // The held answers whose time has come, in order, to what goes out.
    static void releaseHeld(Connection& connection)
    {
        const Clock::time_point now = Clock::now();
        // Looking at the front is enough: the delay is the same for all, so the times rise along
        // the list.
        while (!connection.held.empty() && connection.held.front().first <= now) {
            connection.strOut += connection.held.front().second;
            connection.held.erase(connection.held.begin());
        }
    }

    // Writes what is queued; false when the connection is gone.
    bool flush(Connection& connection)
    {
        if (connection.bFlooding && Clock::now() >= connection.floodEnd)
            connection.bFlooding = false;
        // Refilled at each call, so the flood goes on as fast as the client reads; once floodEnd
        // has passed, only what is still queued goes out.
        if (connection.bFlooding)
            flood(connection);
        // From here on nothing is added: what is queued still goes out, and the unfinished answer
        // then falls silent with the connection open.
        if (connection.bEndless && connection.uiEndlessSent > kEndlessCap)
            connection.bEndless = false;
        if (connection.bEndless && connection.strOut.size() < 65536) {
            const std::string strLine = options.eDescribe == Describe::EndlessBody
                                            ? "a=x-filler:" + std::string(100, 'a') + "\r\n"
                                            : "X-Filler: " + std::string(100, 'a') + "\r\n";
            while (connection.strOut.size() < 65536)
                connection.strOut += strLine;
        }
        while (!connection.strOut.empty()) {
            const ssize_t iSent =
                send(connection.fd, connection.strOut.data(), connection.strOut.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (iSent < 0 && (errno == ECONNRESET || errno == EPIPE))
                ++resetCount;
            // A full socket buffer is no failure: the rest stays queued, and run() asks poll for
            // the moment when there is room again.
            if (iSent < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            connection.strOut.erase(0, static_cast<std::size_t>(iSent));
            if (connection.bEndless)
                connection.uiEndlessSent += static_cast<std::size_t>(iSent);
        }
        return true;
    }

    // Each pass waits, serves the connections, sends the frames that are due, closes what has
    // ended and accepts at the end. The order matters: the entries of fds match the connections by
    // position, so none may be added or removed before all of them have been looked at.
    void run()
    {
        const std::chrono::milliseconds frameGap{options.uiFrameMs};
        Clock::time_point nextFrame = Clock::now() + frameGap;
        for (;;) {
            std::vector<pollfd> fds = {{sockets.wake, POLLIN, 0}, {sockets.listener, POLLIN, 0}};
            // An ended connection would always be readable and an idle one nearly always writable,
            // and either would keep poll from waiting. So reading is not asked for after the
            // client's end, and writing only when there is something to send.
            for (const Connection& connection : connections)
                fds.push_back(
                    {connection.fd,
                     static_cast<short>(
                         (connection.bEof ? 0 : POLLIN) |
                         (connection.strOut.empty() && !connection.bEndless && !connection.bFlooding ? 0 : POLLOUT)),
                     0});
            fds.push_back({sockets.rtcp, POLLIN, 0}); // the clients' reports over UDP, last
            // Wakes for the next frame, or earlier for a held answer that falls due before it.
            Clock::time_point wake = nextFrame;
            for (const Connection& connection : connections)
                for (const auto& held : connection.held)
                    wake = std::min(wake, held.first);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
            // A time already past gives a negative wait, which poll would take as waiting without
            // limit; it is raised to 0. After a failed poll the list is built afresh.
            if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(0, wait.count()))) < 0)
                continue;
            // Ends the thread and leaves the connections as they are for the destructor to close.
            if (fds[0].revents != 0)
                return;
            if (fds.back().revents & POLLIN) {
                char buffer[2048];
                const ssize_t iGot = recv(sockets.rtcp, buffer, sizeof buffer, MSG_DONTWAIT);
                if (iGot > 0) {
                    std::lock_guard<std::mutex> lock(mutex);
                    rtcpIn.push_back({std::string(buffer, static_cast<std::size_t>(iGot)), false, Clock::now()});
                }
            }
            // With the RTCP socket's entry gone, those from 2 on are exactly the connections.
            fds.pop_back();
            std::vector<int> closed;
            for (std::size_t i = 2; i < fds.size(); ++i) {
                Connection& connection = connections[i - 2];
                bool bKeep = true;
                // Poll reports errors and hang-ups even when not asked for them. After the
                // client's end, the socket's pending error tells a reset from an ordinary close.
                if (connection.bEof && (fds[i].revents & (POLLERR | POLLHUP))) {
                    int iError = 0;
                    socklen_t uiLength = sizeof iError;
                    getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &iError, &uiLength);
                    resetCount += iError == ECONNRESET || iError == EPIPE;
                    bKeep = false;
                } else if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buffer[16384];
                    const ssize_t iGot = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (iGot > 0) {
                        connection.strIn.append(buffer, static_cast<std::size_t>(iGot));
                        bKeep = readRequests(connection);
                    } else if (iGot == 0) {
                        // The client has ended its writing. Media stops, but what is already
                        // queued can still go out, and the connection is kept for 300 ms to see
                        // whether a reset follows.
                        connection.bEof = true;
                        connection.eofAt = Clock::now();
                        connection.bPlaying = false;
                    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                        resetCount += errno == ECONNRESET || errno == EPIPE;
                        bKeep = false;
                    }
                }
                if (connection.bEof && Clock::now() - connection.eofAt > 300ms)
                    bKeep = false;
                releaseHeld(connection);
                if (bKeep)
                    bKeep = flush(connection);
                // Noted by descriptor and not by index, because the removal of one connection
                // shifts all those behind it.
                if (!bKeep)
                    closed.push_back(connection.fd);
            }
            const Clock::time_point now = Clock::now();
            if (now >= nextFrame) {
                // Counted from now and not from when the tick was due, so a late pass shifts the
                // later frames instead of sending several at once to catch up.
                nextFrame = now + frameGap;
                for (Connection& connection : connections) {
                    if (connection.bSetUp && now - connection.lastRequest > std::chrono::seconds(options.uiTimeout)) {
                        // The session ends for want of a keep-alive: no more media, and the connection goes.
                        ++timedOut;
                        connection.bSetUp = connection.bPlaying = false;
                        closed.push_back(connection.fd);
                        continue;
                    }
                    if (connection.bPlaying) {
                        // Whole frames are paid for from this credit and the rest is carried over:
                        // at speed 0.5 one goes out every second tick, at 2.5 two and three in
                        // turn.
                        connection.dFrameCredit += connection.dSpeed;
                        for (; connection.dFrameCredit >= 1; connection.dFrameCredit -= 1)
                            sendFrame(connection);
                        if (connection.bTcp && !flush(connection))
                            closed.push_back(connection.fd);
                    }
                }
            }
            for (const int fd : closed) {
                const auto found = std::find_if(connections.begin(), connections.end(),
                                                [fd](const Connection& connection) { return connection.fd == fd; });
                // A descriptor can be listed twice in one pass, by its events and by its frames.
                // The second time finds no connection, so it is neither closed nor counted again.
                if (found == connections.end())
                    continue;
                close(fd);
                --open;
                connections.erase(found);
            }
            // Accepted last, since a new connection has no entry in this pass's fds and the vector
            // may move when it grows.
            if (fds[1].revents != 0) {
                const int fd = accept4(sockets.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0) {
                    // Media goes out a frame at a time as it comes, not held back for the client's delayed ACK.
                    const int one = 1;
                    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    connections.emplace_back();
                    connections.back().fd = fd;
                    ++open;
                }
            }
        }
    }
};

HostileRtspServer::HostileRtspServer() : HostileRtspServer(Options()) {}

HostileRtspServer::HostileRtspServer(Options options) : m_impl(std::make_unique<Impl>())
{
    m_impl->options = std::move(options);
    // Asking for the clip here has it encoded before any client connects. After any failure in
    // this constructor the thread is not started and running() stays false.
    if (clip().frames.empty() || !m_impl->sockets.ok())
        return;
    if (!m_impl->options.strMediaAddress.empty()) {
        // The port stays 0, so the system picks a free one; only the source address matters to the
        // test.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        m_impl->mediaSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_impl->mediaSocket < 0 ||
            inet_pton(AF_INET, m_impl->options.strMediaAddress.c_str(), &address.sin_addr) != 1 ||
            bind(m_impl->mediaSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
    }
    m_impl->bRunning = true;
    // The thread gets a plain pointer to the Impl, which the destructor keeps alive until it has
    // stopped the sockets.
    m_impl->sockets.start([impl = m_impl.get()] { impl->run(); });
}

HostileRtspServer::~HostileRtspServer()
{
    // Stopped before the descriptors are closed, because run() works with them until then.
    m_impl->sockets.stop();
    for (const Connection& connection : m_impl->connections)
        close(connection.fd);
    if (m_impl->mediaSocket >= 0)
        close(m_impl->mediaSocket);
}

bool HostileRtspServer::running() const
{
    return m_impl->bRunning;
}

int HostileRtspServer::port() const
{
    return m_impl->sockets.port;
}

std::string HostileRtspServer::url() const
{
    return m_impl->base();
}

std::vector<HostileRtspServer::Request> HostileRtspServer::requests() const
{
    // The copy is made under the lock, so the caller gets a snapshot that later requests do not
    // change.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests;
}

std::vector<HostileRtspServer::Request> HostileRtspServer::requests(const std::string& strMethod) const
{
    std::vector<Request> vecFound;
    // requests() returns a copy that lives as long as the loop, so moving out of it leaves the
    // server's own record untouched.
    for (Request& request : requests())
        if (request.strMethod == strMethod)
            vecFound.push_back(std::move(request));
    return vecFound;
}

std::vector<HostileRtspServer::ClientAnswer> HostileRtspServer::clientAnswers() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->answers;
}

int HostileRtspServer::openConnections() const
{
    return m_impl->open;
}

int HostileRtspServer::sessionsTimedOut() const
{
    return m_impl->timedOut;
}

long HostileRtspServer::packetsSent() const
{
    // Video and audio RTP of all connections together; RTCP is not among them.
    return m_impl->packets;
}

long HostileRtspServer::reportsSent() const
{
    return m_impl->reports;
}

long HostileRtspServer::restarts() const
{
    return m_impl->restarted;
}

std::vector<HostileRtspServer::ClientRtcp> HostileRtspServer::clientRtcp() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->rtcpIn;
}

long HostileRtspServer::byesSent() const
{
    // Counts each BYE apart: a source that leaves twice adds two, and audio and video leaving
    // together add one each.
    return m_impl->byes;
}

long HostileRtspServer::resets() const
{
    // Resets are noticed in three places: when reading, when writing, and in the socket's pending
    // error after the client's end.
    return m_impl->resetCount;
}

long HostileRtspServer::replays() const
{
    // Counts the requests whose nonce count did not grow or was malformed, although their
    // credentials were right.
    return m_impl->replayCount;
}

} // namespace test_support
