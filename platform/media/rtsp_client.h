// One RTSP session as a state that the event loop drives: its control connection, the requests of the start
// (OPTIONS, DESCRIBE, SETUP of the chosen tracks) with the server's challenges answered, the requests that the
// controls send (PLAY, PAUSE), the keep-alive, and the RTP and RTCP of its tracks over UDP or interleaved on the
// connection. Every member runs on the loop's thread only. Private to platform/media/.
#pragma once

#include "platform/media/event_loop.h"
#include "platform/media/reorder.h"
#include "platform/media/rtsp_wire.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace trgst::rtsp {

// The bytes waiting to be written on the control connection: a server that reads nothing makes a request or a
// voice packet fail rather than grow this.
constexpr std::size_t kMaxUnsent = 1024 * 1024;
// How long before the session's time-out the keep-alive goes out, at most; a short time-out gets half of itself.
constexpr auto kKeepAliveMargin = std::chrono::seconds(5);
// The least interval between receiver reports (RFC 3550 6.2); the reports go at a random time around it (6.3.1).
constexpr auto kReportMinimum = std::chrono::seconds(5);

// What one turn of the loop takes of a socket of a session at most (its control connection, or each UDP socket), so
// that every session has its turn however much another's server sends: this many messages (RTSP messages,
// interleaved frames, datagrams), and no more reads once this many bytes came. A stream of 1080p25 at 8 Mbit/s
// brings some 70 packets a second, most of them with its key frame, which therefore takes a few turns of a few
// tens of microseconds each.
constexpr std::size_t kMessagesPerTurn = 64;
constexpr std::size_t kBytesPerTurn = 128 * 1024;

// The server's messages that answer nothing that the client waits for: its own requests, interim answers and
// answers to no request awaiting one (it ran out of time, or was never sent). RFC 2326 and RFC 7826 set no rate for
// them; a real server pings once in its session's time-out (tens of seconds), gives a request one interim answer if
// any, and sends ANNOUNCE, SET_PARAMETER or REDIRECT when its stream changes. Past a burst of 32, 4 a second, some
// hundred times what any of them does, they are a flood that no camera sends: the session fails as broken.
constexpr double kUnaskedBurst = 32;
constexpr double kUnaskedPerSecond = 4;
// Interleaved frames on a channel that no track set up (RFC 2326 10.12): a server may send a track that was not
// asked for, which is passed over, at a camera's packet rate (2048 a second is 20 Mbit/s of 1400-byte packets).
// Tiny frames at line rate, millions a second, run this out within milliseconds.
constexpr double kStrayFramesBurst = 4096;
constexpr double kStrayFramesPerSecond = 2048;

// How many of something a server may send in a burst, won back at a steady rate: what a real server does stays far
// inside it, and a flood spends it at once.
class Allowance {
public:
    Allowance(double burst, double perSecond) : m_dLeft(burst), m_dBurst(burst), m_dPerSecond(perSecond) {}
    /** Spends one at `now`; false when none is left. */
    bool take(EventLoop::Clock::time_point now);

private:
    double m_dLeft;
    double m_dBurst;
    double m_dPerSecond;
    EventLoop::Clock::time_point m_last{};
};

/** What a session is started with. */
struct ClientConfig {
    std::string strUrl;     // the request URL: rtsp://host[:port]/path[?query], no credentials
    std::string strHost;    // the host as the URL names it: the device's own, whose connection carries the credentials
    std::string strAddress; // the numeric address (IPv4 or IPv6) that the connection goes to
    // Its numeric addresses, looked up before and tried in turn until one takes the connection; when empty,
    // `strAddress` alone. `strAddress` is then the one that took it.
    std::vector<std::string> vecAddresses;
    std::uint16_t usPort = 554;
    std::string strUser;
    std::string strPassword;
    bool bUdp = false;
    // The pairs of local ports (RTP even, RTCP odd) that UDP takes: the first free ones from `uUdpFrom` up to
    // `uUdpHighest`, then from `uUdpLowest` up to `uUdpFrom`.
    unsigned uUdpFrom = 20000;
    unsigned uUdpLowest = 20000;
    unsigned uUdpHighest = 39999;
    bool bBackchannel = false; // asks for the device's voice back channel
    // A recording's replay, which requires the replay feature tag of SETUP and PLAY until the server refuses it.
    bool bReplay = false;
    std::chrono::milliseconds answerLimit{std::chrono::seconds(5)}; // for each answer
    unsigned uReorderMs = 100;                                      // how long UDP waits for a packet out of order
};

/** A track that the session set up. */
struct ClientTrack {
    std::size_t uiMedia = 0; // its media section in the description
    std::string strMedia;    // "video", "audio"
    int iPayload = -1;
    std::string strEncoding;
    int iClockRate = 0;
    int iChannels = 0; // as the rtpmap gave them; 0 when it named none
    std::string strFmtp;
    std::string strControl; // the absolute URL of its SETUP
    bool bSendOnly = false; // the server only receives it: the back channel
    bool bSeveralFormats = false;
    // Transport as the server answered it.
    bool bInterleaved = false;
    int iRtpChannel = -1;
    int iRtcpChannel = -1;
    int fdRtp = -1;
    int fdRtcp = -1;
    std::uint16_t usLocalRtp = 0;
    sockaddr_storage serverRtp{};
    sockaddr_storage serverRtcp{};
    socklen_t serverLength = 0;
    std::uint32_t uiServerSsrc = 0; // from the Transport answer, 0 when it named none
    int iServerRtpPort = -1;        // UDP: the server's ports, as its answer named them
    int iServerRtcpPort = -1;
    std::string strSource; // UDP: the numeric address that the answer named the stream's source, when another
    // From the answer to the last PLAY: where the track's stream starts.
    bool bHaveRtpInfo = false;
    std::uint16_t usSeq = 0;
    bool bHaveRtpTime = false; // the RTP-Info named the time too
    std::uint32_t uiRtpTime = 0;
    // Receiver statistics for the reports.
    ReorderWindow reorder;
    std::uint32_t uiSenderSsrc = 0; // of the sender reports and packets
    // The source that the track receives: that of the last packet handed on, once one was.
    bool bSourceKnown = false;
    std::uint32_t uiSource = 0;
    // Its source said goodbye when the highest number received was this: a later packet of it shows that it has not
    // left (RFC 3550 6.3.7), where one numbered before it is one that the goodbye overtook.
    bool bGoodbyeHeard = false;
    std::uint32_t uiGoodbyeSource = 0;
    std::uint16_t usSeqAtGoodbye = 0;
    std::uint32_t uiLastSr = 0; // the middle 32 bits of the last sender report's NTP time
    std::chrono::steady_clock::time_point lastSrAt{};
    // UDP from an address that the server does not name (a host of several addresses whose media sockets are bound
    // to the wildcard): while neither the server's address nor its named source has sent anything, the first
    // source of the stream's own SSRC is taken, and from then on no other.
    bool bHeardServer = false; // RTP came from the server's address or its named source
    bool bLatched = false;
    sockaddr_storage latched{}; // the source taken, its RTP port included
    sockaddr_storage candidate{};
    std::uint32_t uiCandidateSsrc = 0;
    std::vector<std::string> candidatePackets; // its packets so far, handed on once it is taken
};

/** Why a datagram that came on a UDP track was not taken. */
enum class Drop {
    OtherSource, ///< from an address that is neither the server's, nor its named source, nor the source taken
    OtherSsrc,   ///< from another address, before a source was taken, and not of the stream's SSRC
    NotRtp,      ///< too short, or not RTP version 2
    Count
};

/** What the session tells its owner; each is called on the loop. */
struct ClientEvents {
    /** Whether to set up this track of the description; called in the description's order. */
    std::function<bool(const ClientTrack&)> select;
    /** One RTP packet of track `index` (in order, over UDP after the reorder window). */
    std::function<void(std::size_t index, const std::uint8_t* data, std::size_t length)> packet;
    /** A sender report of track `index`: its NTP time (seconds since 1900, and the fraction) and RTP time. */
    std::function<void(std::size_t index, std::uint32_t seconds, std::uint32_t fraction, std::uint32_t rtpTime)>
        senderReport;
    /**
     * An RTCP BYE named `ssrc`, the source that track `index` receives (that of the last packet handed on, or
     * before any the one that the SETUP answer named): that source has left the session.
     */
    std::function<void(std::size_t index, std::uint32_t ssrc)> bye;
    /** The source `ssrc` of track `index` that said goodbye sent a packet numbered after its goodbye: it stays. */
    std::function<void(std::size_t index, std::uint32_t ssrc)> sendsOn;
    /** The connection broke, or the server ended it, once the start was done: called once, with the module's code. */
    std::function<void(int code)> lost;
    /** A line for the log, at the level of the module's log callback (2 what happens, 4 what went wrong). */
    std::function<void(int level, const std::string& line)> note;
};

class Client : public std::enable_shared_from_this<Client> {
public:
    /** Called with the module's code (0 for a success) and the answer, when there is one. */
    using Done = std::function<void(int code, const Message& answer)>;

    Client(EventLoop& loop, ClientConfig config, ClientEvents events);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /** Connects and sends OPTIONS, DESCRIBE and a SETUP per chosen track; `done` once all are answered, or at the
     *  first failure (after which the session has given back its sockets). */
    void start(std::function<void(int code)> done);
    /**
     * Sends `method` (PLAY, PAUSE, GET_PARAMETER...) for the whole session with `headers` beside the session's
     * own; `done` with the answer, ZEMP_RM_ERR_TIMEOUT when none came within the answer limit (the session goes
     * on), or ZEMP_RM_ERR_CONNECT once the connection is lost.
     */
    void request(const std::string& method, const Headers& headers, Done done);
    /** Sends TEARDOWN when it has a session, without waiting for the answer, and gives back every socket and timer
     *  at once. Nothing is called after it. */
    void close();

    /** Sends one RTP packet on the back channel's interleaved channel; false when it cannot go now. */
    bool sendBackchannel(const std::uint8_t* data, std::size_t length);
    /** The password that answers the server's next challenge. */
    void setPassword(const std::string& password) { m_config.strPassword = password; }
    /** Sets how long UDP waits for a packet out of order, from now on. */
    void setReorderLatency(unsigned milliseconds);

    const std::vector<ClientTrack>& tracks() const { return m_tracks; }
    /** What the session was started with, its password and the address that took the connection as they are now. */
    const ClientConfig& config() const { return m_config; }
    const Sdp& description() const { return m_sdp; }
    /** The base URL of the description (Content-Base, then Content-Location, then the request URL). */
    const std::string& base() const { return m_strBase; }
    bool lost() const { return m_bLost; }
    /** What the server sent that no camera does and that failed the session, in words; null when nothing did. */
    const char* fault() const { return m_pszFault; }
    /** Packets that never came within the reorder window, over every track. */
    std::uint64_t packetsLost() const;
    /** Datagrams dropped for `cause` since the start, over every track. */
    std::uint64_t dropped(Drop cause) const { return m_drops[static_cast<std::size_t>(cause)].uiTotal; }

private:
    // A request sent and not yet answered.
    struct Pending {
        std::string strMethod;
        std::string strUri;
        Headers headers; // the caller's, without CSeq, Session and Authorization
        long lCseq = 0;
        Done done;
        std::uint64_t uiTimer = 0;
        bool bSentAuth = false; // the last sending carried credentials
        bool bAsked = false;    // a challenge came for it without credentials
        bool bStaleRetried = false;
        bool bSentReplay = false; // the last sending required the replay feature tag
    };

    void connect();
    void connectNext();
    void onConnected(std::uint32_t events);
    void onReadable(std::uint32_t events);
    void onWritable();
    void fail(int code);
    void closeSockets();
    void send(const std::shared_ptr<Pending>& pending);
    void queue(const std::string& bytes);
    void answer(const Message& message);
    void serverRequest(const Message& message);
    void unasked(const char* what);
    void protocolFault(const char* what);
    void interleaved(int channel, const std::uint8_t* data, std::size_t length);
    bool redirect(const Message& answer);
    bool retryWithCredentials(const std::shared_ptr<Pending>& pending, const Message& answer);
    bool retryWithoutReplay(const std::shared_ptr<Pending>& pending, const Message& answer);
    std::string authorizationFor(const std::string& method, const std::string& uri);
    void keepAliveLater();
    void keepAlive();
    void takeRtpInfo(const Message& answer);

    // The start's steps (rtsp_setup.cpp).
    void options();
    void describe();
    void onDescribed(const Message& answer);
    void setupNext();
    void onSetUp(std::size_t index, const Message& answer, bool askedUdp);
    bool setupAppended(std::size_t index, int status);
    std::string controlUrl(const std::string& control, bool other) const;
    bool openUdpPair(ClientTrack& track);
    Transport transportFor(ClientTrack& track, bool udp);
    void finishStart(int code);

    // RTP and RTCP (rtp_receive.cpp).
    void watchUdp(std::size_t index);
    void onUdp(std::size_t index, bool rtcp);
    void rtpIn(std::size_t index, const std::uint8_t* data, std::size_t length);
    void rtcpIn(std::size_t index, const std::uint8_t* data, std::size_t length);
    void handOn(std::size_t index, const std::uint8_t* data, std::size_t length);
    bool fromSource(std::size_t index, const sockaddr_storage& from, bool rtcp);
    void takeCandidate(std::size_t index, const sockaddr_storage& from, const std::uint8_t* data, std::size_t length);
    void drop(Drop cause, const sockaddr_storage& from);
    void byeIn(std::size_t index, const std::uint8_t* part, std::size_t size);
    void releaseLater();
    void reportLater();
    void sendReports();

    EventLoop& m_loop;
    ClientConfig m_config;
    ClientEvents m_events;
    std::function<void(int)> m_started;

    int m_fd = -1;
    bool m_bConnected = false;
    bool m_bClosed = false;
    bool m_bLost = false;
    std::uint64_t m_uiConnectTimer = 0;
    std::size_t m_uiNextAddress = 0;
    unsigned m_uiRedirects = 0;
    EventLoop::Clock::time_point m_connectEnd; // for every address together
    StreamReader m_reader;
    std::string m_strUnsent;
    int m_iCSeq = 0;
    std::vector<std::shared_ptr<Pending>> m_pending; // in the order sent
    // Within these allowances what answers nothing and frames of no track are passed over; past them the session
    // fails as broken.
    Allowance m_unasked{kUnaskedBurst, kUnaskedPerSecond};
    Allowance m_strayFrames{kStrayFramesBurst, kStrayFramesPerSecond};
    const char* m_pszFault = nullptr;

    std::string m_strPublic;            // the methods that OPTIONS named
    bool m_bKeepAliveByOptions = false; // the server refused GET_PARAMETER
    Sdp m_sdp;
    std::string m_strBase;
    std::vector<ClientTrack> m_tracks;
    std::size_t m_uiSetUp = 0; // tracks set up so far
    std::string m_strSession;
    int m_iSessionTimeout = 60;
    std::uint64_t m_uiKeepAlive = 0;
    std::uint64_t m_uiReports = 0;
    std::uint64_t m_uiRelease = 0; // when the reorder windows next hand on what waited
    EventLoop::Clock::time_point m_releaseAt = EventLoop::Clock::time_point::max();
    unsigned m_uNextUdpPort = 0;
    bool m_bTcpOnly = false;       // the server refused UDP
    bool m_bUdpOnly = false;       // the server refused interleaved TCP
    bool m_bFolderBase = false;    // the server gave no base: relative controls are read under the request URL
    bool m_bOtherControls = false; // the server took a track's control by its other reading (controlUrl())
    bool m_bPlainRtsp = false;     // the server refused the replay feature tag: its requests go without it
    std::uint32_t m_uiOwnSsrc = 0;
    std::string m_strCname;   // RFC 3550 6.5.1: the host form, by the address that the connection went from
    std::mt19937 m_random;    // the reports' times
    bool m_bReported = false; // the first report went
    // The datagrams dropped for each cause: counted, and logged at most once a second.
    struct Drops {
        std::uint64_t uiTotal = 0;
        std::uint64_t uiSinceLog = 0;
        EventLoop::Clock::time_point loggedAt{};
    };
    std::array<Drops, static_cast<std::size_t>(Drop::Count)> m_drops{};

    // The connection goes to the device's own host: every request on it carries the credentials once challenged.
    bool m_bOwnHost = true;
    // The challenge that the server last gave, answered on every request from then on.
    bool m_bHaveChallenge = false;
    Challenge m_challenge;
    unsigned m_uiNonceCount = 0;
};

/**
 * The interval to the next receiver report by RFC 3550 6.3.1, for a receiver of a session whose bandwidth it does not
 * know: the least interval (half of it before the first report), times a factor of 0.5 to 1.5 that `unit` (0 to 1)
 * picks, divided by e - 3/2 to make up for the timer reconsideration that a session of two members does without.
 */
std::chrono::microseconds reportInterval(bool initial, double unit);

/** Whether a packet on an RTP port or channel is an RTCP one, as a server that multiplexes them sends it. */
bool isRtcp(const std::uint8_t* data, std::size_t length);

/** The module's code for an answer's status (2xx gives 0). */
int codeOfStatus(int status);

} // namespace trgst::rtsp
