// A small RTSP 1.0 server on 127.0.0.1 that serves one H.264 stream, interleaved or over UDP, and that can be told
// to misbehave in the ways that real servers do: answers without end, refusals, speeds it does not grant, answers
// it never sends, garbage on the connection, unusual control URLs, a refusal of UDP, channels of its own, a short
// session timeout and stale Digest nonces. It reads requests by RFC 2326 with a reader of its own and records every
// one, so that a test can check what the client sent.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class HostileRtspServer {
public:
    enum class Describe {
        Whole,         ///< the description at once
        EndlessBody,   ///< "Content-Length: 2000000000" and then description lines without end, as fast as taken
        EndlessHeader, ///< a status line and then header lines without end, as fast as taken
    };
    enum class Base {
        ContentBase,     ///< Content-Base names the stream's URL with a slash
        ContentLocation, ///< only Content-Location does
        None,            ///< neither: controls are relative to the request URL
        /// Content-Base names the stream's URL without the slash, and the server knows its track only as the
        /// control appended to it after a slash, as many cameras do (RFC 3986 would replace the last segment)
        NoSlash,
    };
    enum class Control {
        Relative,     ///< session "*", tracks "trackID=1" ("stream/trackID=1" without a base of the answer)
        Absolute,     ///< session "*", tracks by absolute URLs
        AggregateUrl, ///< the session's own absolute URL, which PLAY must name (460 for a track's URL)
    };
    enum class Auth { None, Basic, Digest, DigestSha256 };
    /** What the stream says of its recording's time, beside the RTP time (RFC 3550; the replay extension). */
    enum class StreamClock {
        None,             ///< nothing: no RTCP at all
        Reports,          ///< a sender report after each second's first frame, with the recording's time
        WallClockReports, ///< likewise, with the wall clock, as RFC 3550 reads the NTP time
        ReplayExtension,  ///< the replay header extension (0xABAC) on each frame's first packet
    };

    /** Which RTCP BYE the server sends, and what its senders do after it. */
    enum class Bye {
        None,
        AtRestart,        ///< the video's old source says goodbye as the encoder restarts with a new one
        VideoLeavesTwice, ///< the video's source says goodbye twice and sends no more; the audio plays on
        Foreign,          ///< a goodbye of a source that the server never sent; the stream plays on
        AllLeave,         ///< every track's source says goodbye and sends no more
        SendsOn,          ///< every track's source says goodbye and goes on sending as before
    };

    /** What the server sends without end, as fast as the client takes it: what no camera sends. */
    enum class Flood {
        None,
        Continue,       ///< "100 Continue" that names the CSeq of the request that the flood follows
        ServerRequests, ///< the server's own OPTIONS requests, each of a CSeq of its own
        TinyFrames,     ///< 18-byte interleaved frames (an RTP header and 6 bytes) on the video's RTP channel
        TinyFramesOnAnUnknownChannel, ///< the same on a channel that no SETUP named
    };

    struct Options {
        Describe eDescribe = Describe::Whole;
        Base eBase = Base::ContentBase;
        Control eControl = Control::Relative;
        int iRefusePlayFrom = 0; // the n-th PLAY of a session and all after it get 501 (0: none)
        // A PLAY asking Scale x != 1 gets "Scale: 1.000" and "Speed: x", and the frames go out x times as fast until
        // a PLAY names a Scale or a Speed again.
        bool bUngrantedScale = false;
        bool bSilentJump = false;       // a PLAY with a Range after the session's first is never answered
        bool bGarbageAfterPlay = false; // a second after the first PLAY, bytes that are not RTSP
        bool bTcpOnly = false;          // a SETUP for UDP gets 461
        int iChannel = -1;              // interleaved channels answered whatever was asked: iChannel, iChannel + 1
        unsigned uiTimeout = 60;        // the session ends after this many seconds without a request on it
        unsigned uiFrameMs = 40;        // between two frames that a playing session is sent
        Auth eAuth = Auth::None;
        bool bStaleNonce = false; // Digest: the first nonce goes stale after one request that it authorised
        // Plain RTSP, without the replay feature tag: a request that requires it gets 551 with an Unsupported header
        // that names it, as one that requires any other tag always does.
        bool bPlainRtsp = false;
        // After the first PLAY, between its frames, the server asks the client OPTIONS, GET_PARAMETER without a body
        // and ANNOUNCE with a description (RFC 2326 10), and records the client's answers.
        bool bServerRequests = false;
        bool bInterimAnswers = false; // every answer comes after a "100 Continue" of the same CSeq
        bool bNoGetParameter = false; // GET_PARAMETER is not implemented (501), and Public does not name it
        bool bNoPublic = false;       // OPTIONS is answered without Public
        // DESCRIBE of the stream is answered with this status and a Location of `strRedirectTo` (RFC 2326 11.3).
        std::string strRedirectTo;
        int iRedirectStatus = 302;
        // Only the first PLAY is answered with RTP-Info (RFC 2326 12.33 makes it no must), and each later PLAY of a
        // range starts the numbering anew far behind where it was (RFC 3550 5.1: the first number is random).
        bool bRtpInfoOnce = false;
        // The first PLAY's RTP-Info names a number and an RTP time this many packets behind those of the packet that
        // comes next (0: that packet's own, as RFC 2326 12.33 has it), as a server does that reads them off a sender
        // which last sent long ago.
        std::uint16_t usRtpInfoBehind = 0;
        // A PLAY of a clock range plays the recording from the range's start, one frame of it each 40 ms (at the
        // Scale granted), whose footage has no frames for `uiGapSeconds` from `llGapAt` (seconds since 1970): the
        // stream goes on and the recording's time skips the gap.
        StreamClock eClock = StreamClock::None;
        long long llGapAt = 0;
        unsigned uiGapSeconds = 0;
        bool bReportsOnRtpChannel = false; // the sender reports go where the RTP goes, unasked (RFC 5761 muxing)
        // After this many frames (0: never) the encoder restarts, as RFC 3550 8.2 has a source do: a new SSRC, a
        // numbering that starts 400 behind the old and a time stamp of its own.
        std::size_t uiRestartAfterFrames = 0;
        // A second track, G.711 mu-law audio of its own source, beside the video (RFC 3551).
        bool bAudio = false;
        // Goodbyes (RTCP BYE, RFC 3550 6.6) after `uiByeAfterFrames` frames, or at the encoder's restart.
        Bye eBye = Bye::None;
        std::size_t uiByeAfterFrames = 25;
        // UDP: the media goes out from this address of the loopback network (empty: the server's own), which the
        // Transport answer names as its source when `bNameSource`.
        std::string strMediaAddress;
        bool bNameSource = false;
        std::string strUser = "admin";
        std::string strPassword = "Sim-Pa55word";
        // Content-Base names the stream on this host instead of 127.0.0.1, as a camera reached by a name names its
        // numeric address there, and one behind a port mapping its private one; a request may name either host.
        std::string strNamedHost;
        // No Content-Base, and a track control of "trackID=1" that the server knows only under the request URL as a
        // folder (.../stream/trackID=1), as servers of the field do: a SETUP of the RFC 3986 reading (.../trackID=1)
        // is never answered.
        bool bFolderControls = false;
        // The Transport answer gives its ssrc in decimal, which RFC 2326 12.39 writes in hex.
        bool bDecimalSsrc = false;
        // Between the interleaved frames after the first PLAY, stray bytes that are neither a frame nor a message:
        // line ends, a NUL, binary bytes and a line of text.
        bool bStrayBytes = false;
        // Every answer lacks its CSeq.
        bool bNoCseq = false;
        // The description is padded by attribute lines to this many bytes of body (0: not padded).
        std::size_t uiDescribeBytes = 0;
        // The first n DESCRIBEs of the stream are redirected (302) to the stream again, with "?hop=k" after it, where
        // the k-th redirect asks the k-th DESCRIBE; the next one is described.
        unsigned uiRedirectHops = 0;
        // Each RTP packet of the video is padded by a header extension (RFC 3550 5.3.1, which a receiver skips) to
        // this many bytes (0: as the clip has it); over TCP no more than an interleaved frame's 65535 can go.
        std::size_t uiPacketBytes = 0;
        // Each answer goes this long after its request came (0: at once).
        unsigned uiAnswerDelayMs = 0;
        // Every PLAY is answered without Scale, and plays at normal speed, whatever it asked for.
        bool bScaleUnanswered = false;
        // After this many frames (0: never) the server forgets the session, as one that restarted does: no more
        // media, and every request that names the session gets 454 (RFC 2326 11.3.6); the connection stays open.
        std::size_t uiForgetAfterFrames = 0;
        // Each PLAY of a range after the first starts the numbering and the RTP time anew at random (RFC 3550 5.1),
        // as its RTP-Info says, and goes on with the frame after the last one sent.
        bool bRangeStartsAnew = false;
        // A PLAY of a range while the session plays is answered after three more frames of the old range, without
        // RTP-Info, and the new range's numbering starts ten past them, as a server does that seeks while it sends
        // and drops what it had queued.
        bool bLateFramesAtJump = false;
        // The recording is counted from 1900-01-01 00:00:59 UTC and lasts `uiRecordingSeconds`, as a replay server's
        // of a recording without wall-clock time: a PLAY of a clock range is answered with its range in that clock
        // (a range of another clock from the recording's start), and at its end the source says goodbye.
        bool bClockFrom1900 = false;
        unsigned uiRecordingSeconds = 3;
        // A flood after the answer to the first PLAY (the start has ended), or, with `bFloodAtStart`, in place of the
        // answer to DESCRIBE, which never comes; it ends after `uiFloodSeconds`, a bound for a client that never
        // stops reading it.
        Flood eFlood = Flood::None;
        bool bFloodAtStart = false;
        unsigned uiFloodSeconds = 20;
        // The stream falls silent after this many frames (0: never); the connection stays open and is answered.
        std::size_t uiSilentAfterFrames = 0;
        // The Transport answers name no ssrc (RFC 2326 12.39 makes it no must).
        bool bNoSsrc = false;
        // A SETUP for interleaved TCP gets 461: the server streams over UDP only.
        bool bUdpOnly = false;
        // UDP is set up and played, but none of its media arrives (a firewall between); interleaved TCP plays.
        bool bUdpLost = false;
        // An npt range is answered from the last key frame at or before its start, the key frames of the stored
        // stream lying this many seconds apart (0: answered as asked), as a server of stored media answers the range
        // that it plays (RFC 2326 12.29).
        unsigned uiNptKeyFrameSeconds = 0;
    };

    /** One request as the server read it. */
    struct Request {
        std::string strMethod;
        std::string strUri;
        std::vector<std::pair<std::string, std::string>> headers;
        int iStatus = 0; // what it was answered; 0 when not (yet, or never)

        /** The value of the first header of that name (any case), or empty. */
        std::string header(const std::string& strName) const;
        bool has(const std::string& strName) const;
    };

    HostileRtspServer();
    explicit HostileRtspServer(Options options);
    ~HostileRtspServer();
    HostileRtspServer(const HostileRtspServer&) = delete;
    HostileRtspServer& operator=(const HostileRtspServer&) = delete;

    /** False when the server could not start (no free port, no H.264 encoder). */
    bool running() const;
    int port() const;
    /** rtsp://127.0.0.1:port/stream */
    std::string url() const;
    /** Every request so far, in order, or those of one method. */
    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& strMethod) const;
    /** What the client answered to one of the server's own requests. */
    struct ClientAnswer {
        std::string strMethod; // of the server's request
        int iStatus = 0;
        std::string strHeaders; // the answer's header lines as they came
    };
    std::vector<ClientAnswer> clientAnswers() const;
    /** Connections that clients hold open now. */
    int openConnections() const;
    /** Sessions that the server ended because no request came within their timeout. */
    int sessionsTimedOut() const;
    /** RTP packets sent so far, over any transport. */
    long packetsSent() const;
    /** RTCP sender reports sent so far. */
    long reportsSent() const;
    /** Times that an encoder restarted (uiRestartAfterFrames). */
    long restarts() const;
    /** RTCP BYE packets sent so far. */
    long byesSent() const;
    /** Connections that a client ended with a reset rather than an orderly close, and answers that could not go. */
    long resets() const;
    /** Digest credentials refused because their nonce count did not grow (RFC 7616 3.4: a replay). */
    long replays() const;
    /** An RTCP packet that a client sent, on the RTCP port or an interleaved channel, as it came. */
    struct ClientRtcp {
        std::string strBytes;
        bool bInterleaved = false;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<ClientRtcp> clientRtcp() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace test_support
