// The RTSP servers' sockets and thread.

#include "simulator/rtsp_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace sim {

int loopbackSocket(int type, unsigned short port, int flags)
{
    // SOCK_CLOEXEC keeps the descriptor out of any program that this process executes.
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC | flags, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

unsigned short portOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

ServerSockets::ServerSockets(int flags)
{
    int pipe[2] = {-1, -1};
    listener = loopbackSocket(SOCK_STREAM, 0, flags);
    // When a step here fails, `port` stays 0 and ok() is false; a listener already made is left to
    // the destructor.
    if (listener < 0 || listen(listener, 16) != 0 || pipe2(pipe, O_CLOEXEC) != 0)
        return;
    wake = pipe[0];
    m_stop = pipe[1];
    port = portOf(listener);
    // The system picks the RTP port, and the pair counts only if that port is even and the next
    // one can be bound. Given 40001, the socket is closed and another asked for; given 40002, RTCP
    // tries 40003. After 100 failures `rtcp` stays -1.
    for (int attempt = 0; attempt < 100 && rtcp < 0; ++attempt) {
        if (rtp >= 0)
            close(rtp);
        rtp = loopbackSocket(SOCK_DGRAM, 0, flags);
        const unsigned short rtpPort = rtp >= 0 ? portOf(rtp) : 0;
        if (rtpPort != 0 && rtpPort % 2 == 0 && rtpPort < 65535)
            rtcp = loopbackSocket(SOCK_DGRAM, static_cast<unsigned short>(rtpPort + 1), flags);
    }
}

ServerSockets::~ServerSockets()
{
    // The thread must end before the descriptors it polls are closed.
    stop();
    for (int fd : {listener, wake, m_stop, rtp, rtcp})
        if (fd >= 0)
            close(fd);
}

void ServerSockets::start(std::function<void()> run)
{
    m_thread = std::thread(std::move(run));
}

void ServerSockets::stop()
{
    if (!m_thread.joinable())
        return;
    const char stop = 0;
    if (write(m_stop, &stop, 1) != 1)
        std::abort(); // the thread could never be joined
    m_thread.join();
}

bool skipInterleaved(std::string& input)
{
    while (!input.empty() && input[0] == '$') {
        if (input.size() < 4)
            return false;
        // The length is big-endian: bytes 1 and 2 give 258, so the frame takes 262 with its
        // header. The casts keep bytes above 127 from turning negative.
        const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(input[2])) << 8) |
                                   static_cast<unsigned char>(input[3]);
        if (input.size() < 4 + length)
            return false;
        input.erase(0, 4 + length);
    }
    return true;
}

} // namespace sim
