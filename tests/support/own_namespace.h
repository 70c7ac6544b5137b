// Tests that need the network to themselves: a child process in a network namespace of its own.
#pragma once

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace test_support {

/** The statuses of `enterOwnNetworkNamespace` that mean the machine allows no namespace of ours: skip, not fail. */
inline bool noOwnNamespace(int iStatus)
{
    return iStatus == 10 || iStatus == 11;
}

/**
 * Makes the calling process a network namespace of its own and brings its loopback up; with `bDiscoveryGroup` the
 * loopback also carries the WS-Discovery group, which this host joins there. 0, or 10 when no namespace can be made,
 * 11 when the loopback cannot be brought up, 12 when the group cannot be joined. Meant for a child process: the
 * socket that holds the membership stays open until it exits.
 */
inline int enterOwnNetworkNamespace(bool bDiscoveryGroup)
{
    if (unshare(CLONE_NEWNET) != 0)
        return 10;
    const int iControl = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq stLoopback{};
    std::strcpy(stLoopback.ifr_name, "lo");
    stLoopback.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING | (bDiscoveryGroup ? IFF_MULTICAST : 0);
    if (iControl < 0 || ioctl(iControl, SIOCSIFFLAGS, &stLoopback) != 0)
        return 11;
    if (!bDiscoveryGroup) {
        close(iControl);
        return 0;
    }
    // The host joins the group on the loopback, so that a responder on the discovery port receives it.
    ip_mreq stGroup{};
    inet_pton(AF_INET, "239.255.255.250", &stGroup.imr_multiaddr);
    inet_pton(AF_INET, "127.0.0.1", &stGroup.imr_interface);
    return setsockopt(iControl, IPPROTO_IP, IP_ADD_MEMBERSHIP, &stGroup, sizeof stGroup) == 0 ? 0 : 12;
}

/**
 * Lays a file that holds `text` over `pszTarget` (such as /etc/hosts) for the calling process alone, in a mount
 * namespace of its own whose mounts stay private. 0, 10 when no such namespace or mount can be made (skip), or 20
 * when the file cannot be written.
 */
inline int overlayFile(const char* pszTarget, const std::string& text)
{
    char szFile[] = "/tmp/tavrin-overlay-XXXXXX";
    const int iFile = mkstemp(szFile);
    if (iFile < 0)
        return 20;
    const bool bWritten = write(iFile, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(iFile);
    const bool bMounted = bWritten && unshare(CLONE_NEWNS) == 0 &&
                          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                          mount(szFile, pszTarget, nullptr, MS_BIND, nullptr) == 0;
    unlink(szFile);
    if (!bWritten)
        return 20;
    return bMounted ? 0 : 10;
}

/**
 * Runs `body` in a forked child and waits up to `limit` for it: the child's exit status, or -1 when it did not end
 * in time (it is killed then) or did not exit by itself.
 */
inline int runInChild(int (*body)(), std::chrono::seconds limit)
{
    const pid_t child = fork();
    if (child == -1)
        return -1;
    if (child == 0)
        _exit(body());
    int iStatus = 0;
    const auto tEnd = std::chrono::steady_clock::now() + limit;
    pid_t done = 0;
    while ((done = waitpid(child, &iStatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &iStatus, 0);
        return -1;
    }
    return done == child && WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

} // namespace test_support
