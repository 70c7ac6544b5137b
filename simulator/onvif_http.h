// The HTTP side of the simulated ONVIF device: one handler for every POST on one listening socket.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct HttpIn {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /** The first header named `name`, whatever its case; empty if there is none. */
    std::string header(const std::string& name) const;
};

struct HttpOut {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class HttpEndpoint {
public:
    using Handler = std::function<HttpOut(const HttpIn&)>;

    /** Listens on `address` and `port` (0: an ephemeral one) and hands every request to `handler`. */
    HttpEndpoint(const std::string& address, std::uint16_t port, Handler handler);
    ~HttpEndpoint();

    bool running() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }

private:
    struct Server;
    std::unique_ptr<Server> server_;
    std::uint16_t port_ = 0;
};

} // namespace sim
