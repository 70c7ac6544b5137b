// An RTSP server on a loopback address that describes a stream, sets it up and answers PLAY, and then sends no
// packet at all: a camera whose encoder has stopped.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sim {

class MuteRtspServer {
public:
    /**
     * Serves every path on 127.0.0.1 at a free port. The description has an H.264 video track (payload type 96,
     * 90 kHz) and a G.711 mu-law audio track (payload type 0, 8 kHz); SETUP takes interleaved TCP and UDP alike.
     */
    MuteRtspServer();
    ~MuteRtspServer();
    MuteRtspServer(const MuteRtspServer&) = delete;
    MuteRtspServer& operator=(const MuteRtspServer&) = delete;

    /** The port the server listens on. */
    int port() const;
    /** rtsp://127.0.0.1:port/path */
    std::string url(const std::string& path) const;
    /** The method of each request answered so far, in order. */
    std::vector<std::string> methods() const;

    /** How the server answers DESCRIBE from now on. */
    enum class Describe {
        Whole,         ///< at once, as a camera does
        EndlessHeader, ///< a status line, then header lines without end, one every 10 ms
        Trickled,      ///< the whole reply, a byte every 200 ms
        Silent,        ///< never
        LegacyText,    ///< at once, with a video parameter in a legacy encoding, not UTF-8 (a camera's own name)
    };
    void describeAs(Describe mode);
    /** The connections that clients hold open to the server now. */
    int openConnections() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
