// An RTMP server on the loopback address: ffmpeg listening for one player, to which it sends a live test picture
// (H.264, 640x360, 25 frames a second) with an AAC tone. It serves whatever stream name the player asks for.
#pragma once

#include <string>

#include <sys/types.h>

namespace sim {

class RtmpServer {
public:
    /** Starts ffmpeg on a free port; ready() says when it accepts. */
    RtmpServer();
    /** Ends ffmpeg if it still runs. */
    ~RtmpServer();
    RtmpServer(const RtmpServer&) = delete;
    RtmpServer& operator=(const RtmpServer&) = delete;

    /**
     * Waits at most `iSeconds` until the port listens. ffmpeg serves one connection only, so a trial connection
     * would use it up; the listening sockets of the system are read instead.
     */
    bool ready(int iSeconds = 20) const;
    /** Ends ffmpeg: the player's connection closes. */
    void stop();
    /** "rtmp://127.0.0.1:PORT/live". */
    std::string base() const;
    /** base() plus "/test". */
    std::string url() const { return base() + "/test"; }

private:
    int m_iPort;
    mutable pid_t m_pid = 0;
};

} // namespace sim
