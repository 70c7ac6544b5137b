/*
 * Runs an ffmpeg child process as a one-player RTMP server. The constructor picks a free port and
 * spawns ffmpeg on it, ready() polls the kernel's socket table until that port listens, and stop()
 * ends the child and reaps it. The methods share m_pid, where 0 means that no child is left to
 * wait for or signal.
 */
#include "simulator/rtmp_server.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sim {

namespace {

int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    // The bind left the port at 0, so the system chose one; getsockname is what tells which.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

RtmpServer::RtmpServer() : m_iPort(freePort())
{
    // Kept in a local because argv holds a bare pointer into it until the spawn.
    const std::string strUrl = url();
    const std::vector<const char*> argv = {"ffmpeg",       "-nostdin",
                                           "-hide_banner", "-loglevel",
                                           "fatal",        "-re",
                                           "-f",           "lavfi",
                                           "-i",           "testsrc=size=640x360:rate=25",
                                           "-f",           "lavfi",
                                           "-i",           "sine=frequency=440:sample_rate=16000",
                                           "-c:v",         "libx264",
                                           "-preset",      "ultrafast",
                                           "-g",           "25",
                                           "-c:a",         "aac",
                                           "-f",           "flv",
                                           "-listen",      "1",
                                           strUrl.c_str()};
    std::vector<char*> args;
    for (const char* arg : argv)
        args.push_back(const_cast<char*>(arg));
    // The spawn call finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    if (posix_spawnp(&m_pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        m_pid = 0;
}

RtmpServer::~RtmpServer()
{
    stop();
}

bool RtmpServer::ready(int iSeconds) const
{
    if (m_pid == 0)
        return false;
    char listening[32];
    // A row of the table gives the local port in hex, then the remote end, all zeros for a
    // listener, then state 0A for listening. Port 40000 is looked for as ":9C40 00000000:0000 0A".
    std::snprintf(listening, sizeof listening, ":%04X 00000000:0000 0A", m_iPort);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in("/proc/net/tcp");
        const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (table.find(listening) != std::string::npos)
            return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = 0; // ffmpeg gave up, and its number is free again
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void RtmpServer::stop()
{
    if (m_pid == 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // Waiting reaps the child; clearing m_pid afterwards makes a second stop(), such as the
    // destructor's, do nothing.
    waitpid(m_pid, &status, 0);
    m_pid = 0;
}

std::string RtmpServer::base() const
{
    return "rtmp://127.0.0.1:" + std::to_string(m_iPort) + "/live";
}

} // namespace sim
