// What the simulator's small RTSP servers share: loopback sockets, a server's listener and RTP and RTCP pair, the
// thread that polls them and its stop, and the interleaved frames that a client sends between its requests.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace sim {

/** A socket of `type` (with `flags` such as SOCK_NONBLOCK) bound to 127.0.0.1:port (0 for any free one), or -1. */
int loopbackSocket(int type, unsigned short port, int flags = 0);
/** The port that a socket is bound to; 0 when it cannot be read. */
unsigned short portOf(int fd);

/**
 * A server's sockets on 127.0.0.1: a listener at a free port, a UDP pair of an even port for RTP and the next for
 * RTCP, and the pipe that wakes its thread to stop. All are made with `flags` and closed with the object.
 */
class ServerSockets {
public:
    explicit ServerSockets(int flags = 0);
    ~ServerSockets();
    ServerSockets(const ServerSockets&) = delete;
    ServerSockets& operator=(const ServerSockets&) = delete;

    /** Whether every socket was made. */
    bool ok() const { return port != 0 && rtcp >= 0; }
    /** Runs `run` on the server's thread; it is to return once `wake` is readable. */
    void start(std::function<void()> run);
    /** Wakes the thread and waits for it to end. */
    void stop();

    int listener = -1;
    int wake = -1; // readable once the thread is to stop
    int rtp = -1;
    int rtcp = -1;
    unsigned short port = 0; // the listener's

private:
    int m_stop = -1; // the pipe's other end
    std::thread m_thread;
};

/**
 * Takes the whole interleaved frames ('$', channel, 16-bit length, data: a client's RTCP reports) from the start of
 * `input`; false when one is not yet whole, and `input` starts with it then.
 */
bool skipInterleaved(std::string& input);

} // namespace sim
