// An RTSP server on a loopback address that serves test pictures and tones, encoded for real.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class RtspServer {
public:
    /** Starts serving on `address` at a free port. */
    explicit RtspServer(const std::string& address = "127.0.0.1");
    ~RtspServer();
    RtspServer(const RtspServer&) = delete;
    RtspServer& operator=(const RtspServer&) = delete;

    /**
     * Serves `path` from a launch line of gst-rtsp-server (payloaders named pay0, pay1, ...); every client shares
     * one pipeline.
     */
    void mount(const std::string& path, const std::string& launch);
    /**
     * Serves `path` like mount() from an H.264 launch line, and starts its pipeline at once and keeps it running
     * whether or not a client plays it, as a camera's encoder runs: a client joins the stream wherever it is, in
     * the middle of a group of pictures, and waits for the next key frame. `onKeyFrame`, when given, is called (on
     * a thread of the server's) as each key frame reaches a client of the stream that the server keeps for this;
     * `onPlay` as the server answers a PLAY of the path, from that client or another.
     */
    void mountRunning(const std::string& path, const std::string& launch, std::function<void()> onKeyFrame = nullptr,
                      std::function<void()> onPlay = nullptr);
    /**
     * Serves `path` like mount() and also takes voice: a G.711 mu-law back channel for clients that ask for one.
     * What arrives is counted by voiceBytes().
     */
    void mountWithVoice(const std::string& path, const std::string& launch);
    /** The bytes of voice payload received over every back channel so far. */
    long long voiceBytes() const;
    /** The voice payload received so far (G.711 mu-law), at most its first minute. */
    std::string voice() const;

    /**
     * Serves `path` as a recording: the file `file` (QuickTime/MP4 with H.264 video, as writeRecording makes it)
     * that began at `begin` (seconds since 1970), whose requests may require the replay feature tag (see
     * requirements()). A PLAY's clock range is taken from that begin; its Range, Scale, Speed and Rate-Control are
     * kept for plays(). A backwards Scale is refused (456), as the file cannot play so.
     * The first packet of each frame carries the replay header extension (profile 0xABAC) with the frame's time in
     * the recording, whether it is a key frame, whether a gap in the footage follows it, and the low byte of the
     * CSeq of the PLAY that sent it.
     */
    void mountRecording(const std::string& path, const std::string& file, long long begin);
    /**
     * Gives the footage of every recording mounted after the call a gap: nothing was recorded for `seconds` from
     * `at` (seconds since 1970). The file plays on through it, and what follows it has its time in the recording
     * that much later, in the replay extension and in the clock ranges that a PLAY names.
     */
    void recordingGap(long long at, unsigned seconds);
    /**
     * Serves `path` as a file on demand: the file `file` (as writeRecording makes it) played as RTSP says of a
     * stored clip, with its position in npt from the start of the file. A PLAY's npt Range seeks, a PLAY without
     * one goes on from where the clip stands (after a PAUSE, where it paused), and Scale changes the speed. The
     * clip has no clock of its own: a PLAY with a clock Range is answered 501 Not Implemented, one whose range starts
     * past the clip's end 457 Invalid Range, and a backwards Scale 456. Each PLAY is kept for plays().
     */
    void mountClip(const std::string& path, const std::string& file);
    /** What one PLAY asked for; empty for a header it did not carry. */
    struct Play {
        std::string path;
        std::string range;
        std::string scale;
        std::string speed;
        std::string rateControl;
        int status = 200; // what the server answered
    };
    /**
     * Makes every recording go on streaming for `milliseconds` after it answered a PAUSE, as a recorder whose
     * send queue empties late does: the client finds packets of before the PAUSE on its connection when it plays
     * again. 0, the default, stops at once.
     */
    void lingerAfterPause(int milliseconds);
    /**
     * Answers each client's PAUSE at once and holds its reply to the PLAY that follows for `milliseconds`, or until
     * the server goes when -1: the stream stays paused meanwhile, as on a server whose media stalls on a resume.
     * 0, the default, answers at once.
     */
    void holdPlayAfterPause(int milliseconds);
    /** The PAUSE requests answered so far. */
    int pausesAnswered() const;
    /**
     * Plays every clip and recording at normal speed whatever Scale a PLAY asks for, backwards included, and says
     * so in the reply (`Scale: 1.000`, RFC 2326 12.34), as a server that cannot change the speed does.
     */
    void playAtNormalSpeedOnly();
    /** Answers every PLAY of a client but its first without RTP-Info, as servers that name the stream's first
     *  packet only once do. */
    void omitRtpInfo();
    /**
     * Serves each client on a thread of its own, as a device serves its clients apart, so that a client whose media
     * blocks (the server's pause of a file media, hit by rapid controls, can hold its thread for good) stops no
     * other client's requests. Only for mounts that are not shared: a shared media that one thread tears down
     * while another sets it up is refused with 503. Call before the first client connects.
     */
    void serveClientsApart();
    /** Every PLAY of a recording so far, in order. */
    std::vector<Play> plays() const;
    /** The RTP-Info of each PLAY answered so far, in order: where each stream starts ("url=...;seq=...;rtptime=...").
     */
    std::vector<std::string> rtpInfos() const;
    /** The address, path and query, that each DESCRIBE so far named, in order. */
    std::vector<std::string> describes() const;
    /** The Transport header that each SETUP so far carried, in order. */
    std::vector<std::string> transports() const;
    /** The Authorization header of every request answered so far, in order; empty for a request without one. */
    std::vector<std::string> authorizations() const;
    /** What a request required of the server (its Require header), and how it was answered. */
    struct Required {
        std::string method;
        std::string path;
        std::string require; // empty for a request without one
        int status = 0;
    };
    /**
     * Every request answered so far, in order. A recording's server supports the replay feature tag ("onvif-replay")
     * and a back channel's "www.onvif.org/ver20/backchannel"; a request that requires anything else, or either tag of
     * a path that lacks it, is refused with 551 Option not supported and an Unsupported header that names the tags
     * (RFC 2326 12.32).
     */
    std::vector<Required> requirements() const;
    /** Encodes a recording of `seconds` at 25 fps (640x360 H.264, a key frame each second) into `file`. */
    static bool writeRecording(const std::string& file, int seconds);
    /** One 640x360 test picture as JPEG, or empty when it cannot be encoded. */
    static std::string picture();
    /** Answers a DESCRIBE whose path and query (`"/path?query"`) `accepts` refuses with 404 Not Found, as a device
     *  does when the address names nothing of its own. */
    void setDescribeCheck(std::function<bool(const std::string& address)> accepts);
    /** Asks for these credentials (Basic or Digest) on every mount added after the call. */
    void requireCredentials(const std::string& user, const std::string& password);
    /**
     * Makes the server hang as a device that locks up does: every stream set up so far stops without an end, and no
     * request is answered any more; the connections stay open. Undone by the destructor.
     */
    void hang();
    /** Closes the connection of every client, as a device that goes away does. */
    void dropClients();
    /** The port the server listens on. */
    int port() const;
    /** rtsp://address:port/path */
    std::string url(const std::string& path) const;

    /** A launch line: 640x360 25 fps test picture in `video` ("h264", "h265", "jpeg"), `audio` ("pcmu", "pcma",
     *  "aac" (RFC 3640), "latm" (AAC in LATM, RFC 6416) or empty), key frame every `gop` frames. */
    static std::string launch(const std::string& video, const std::string& audio, int gop = 25,
                              const std::string& pattern = "smpte");
    /**
     * A launch line of H.264 video and AAC audio that both use the dynamic payload type 96: legal, since each track
     * is an RTP session of its own, and what many servers do for every clip with AAC.
     */
    static std::string launchOnePayloadType(int gop = 25);

    /** The server's state, which its callbacks reach too. */
    struct Impl;

private:
    std::shared_ptr<Impl> m_impl; // shared with the clients, which may outlive the server by a message
};

/**
 * The streams of the standard camera kind (DeviceKind::StandardCamera): its main profile's address carries H.264 and
 * AAC on one payload type, its sub profile's H.264 alone, and /clip plays `clipFile` on demand (mountClip). Both
 * the simulator program and the tests mount them so.
 */
void mountStandardStreams(RtspServer& server, const std::string& clipFile);

} // namespace sim
