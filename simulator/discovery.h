// A simulated device's WS-Discovery side: answers a unicast Probe on one loopback address.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct DiscoveryConfig {
    enum class Mode {
        Answer,          ///< answer every Probe that asks for a video transmitter, or for any type
        Silent,          ///< read Probes and answer none
        AnswerFromOther, ///< answer from `answerFrom`, as a stranger would
    };

    /**
     * Where to listen: a 127.0.0.x address other than 127.0.0.1, where probing clients receive their answers, or
     * "::1". A stranger's address (`answerFrom`) must be of the same family.
     */
    std::string address = "127.0.0.2";
    std::uint16_t port = 3702;
    /** The device service addresses of the answer, sent blank-separated in one XAddrs. */
    std::vector<std::string> xaddrs;
    std::vector<std::string> scopes = {"onvif://www.onvif.org/type/video_encoder"};
    Mode mode = Mode::Answer;
    std::string answerFrom = "127.0.0.254";
    /**
     * "true" or "1": the answer's WS-Addressing headers (MessageID, RelatesTo, ReplyTo, From, FaultTo, To, Action)
     * and its AppSequence each say mustUnderstand with this value, as a strict device may; empty: the answer has no
     * ReplyTo, From or FaultTo and says nothing of the kind.
     */
    std::string mustUnderstand;
};

class DiscoveryResponder {
public:
    explicit DiscoveryResponder(DiscoveryConfig config);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    /** Whether the address and port could be bound. */
    bool running() const;
    /** Every Probe received so far, as it came. */
    std::vector<std::string> probes() const;
    /** Waits until `count` Probes have come, or `timeout` has passed; whether they came. */
    bool waitForProbes(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sim
