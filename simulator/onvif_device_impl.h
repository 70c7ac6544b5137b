// The state of one simulated ONVIF device, which its request handling and its pushes share.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_services.h"

namespace pugi {
class xml_node;
}

namespace sim {

struct OnvifDevice::Impl {
    explicit Impl(OnvifConfig c) : config(std::move(c)) {}

    Reply handle(const Request& in);
    SoapReply answer(const pugi::xml_node& operation, const Request& in, bool authorized);
    void awaitChange(std::unique_lock<std::mutex>& guard, const pugi::xml_node& operation, const std::string& target);
    std::optional<Service> serviceAt(const std::string& path) const;
    Reply send(const SoapReply& reply, const std::string& label, bool own);

    const OnvifConfig config;
    DeviceModel model{config.model}; ///< what the device is now
    std::uint16_t port = 0;
    std::unique_ptr<CHttpServer> http;

    mutable std::mutex lock;
    std::condition_variable changed; ///< a pull point got a change, or the device is going
    bool stopping = false;
    std::map<std::string, SoapReply> replies;
    std::vector<SoapRequest> requests;
    std::set<std::string> nonces;
    NotifyCount notified;
    unsigned replyNumber = 0; ///< replies sent with WS-Addressing headers so far
};

} // namespace sim
