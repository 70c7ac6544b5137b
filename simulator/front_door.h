// The server's public socket: relays each connection to the HTTP engine behind it and, on demand, spoils the
// answer on its way back. Faults live here because the engine cannot be made to misbehave on the wire.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "simulator/http_server.h"

namespace sim {

struct FaultPlan {
    Fault fault = Fault::None;
    std::chrono::milliseconds trickle{0};
};

class CFrontDoor {
public:
    /** Picks the fault for a connection from the path of its first request. */
    using Planner = std::function<FaultPlan(const std::string& path)>;

    CFrontDoor(Planner planner, int iBackendPort);
    ~CFrontDoor();
    CFrontDoor(const CFrontDoor&) = delete;
    CFrontDoor& operator=(const CFrontDoor&) = delete;

    /** Listens on `port` of the host, or on an ephemeral one for 0; false when that fails. */
    bool start(const std::string& host, int port = 0);
    int port() const { return m_iPort; }
    std::uint64_t endlessBytesSent() const { return m_uEndlessSent; }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void serve(int client);
    /** Waits for `fd` to become readable; false on stop or time-out. */
    bool waitReadable(int fd, int timeoutMs) const;
    int connectBackend() const;
    void sendEndless(int client, Fault fault);

    Planner m_planner;
    int m_iBackendPort;
    int m_iListen = -1;
    int m_iWake = -1; // an eventfd that becomes readable for good on stop
    int m_iPort = 0;
    std::thread m_oAccept;
    std::atomic<std::uint64_t> m_uEndlessSent{0};
    std::mutex m_oMutex;
    std::list<std::unique_ptr<Connection>> m_listConnections;
};

} // namespace sim
