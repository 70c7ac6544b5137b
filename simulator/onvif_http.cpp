/*
 * Runs an httplib server on a thread of its own and turns each GET or POST into a plain HttpIn for
 * one handler, whose HttpOut becomes the response. The constructor binds, starts the thread and
 * returns once the server accepts; the destructor stops the server and joins the thread. The
 * handler runs on the server's threads, not the caller's, so state it shares with the caller needs
 * guarding.
 */
#include "simulator/onvif_http.h"

#include <httplib.h>

#include <strings.h>

#include <thread>

namespace sim {

std::string HttpIn::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

struct HttpEndpoint::Server {
    httplib::Server http;
    std::thread thread;
};

HttpEndpoint::HttpEndpoint(const std::string& address, std::uint16_t port, Handler handler)
    : server_(std::make_unique<Server>())
{
    auto serve = [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        HttpIn in{request.method, request.path, {}, request.body};
        for (const auto& [key, value] : request.headers)
            in.headers.emplace_back(key, value);
        const HttpOut out = handler(in);
        response.status = out.status;
        for (const auto& [key, value] : out.headers)
            response.set_header(key, value);
        response.set_content(out.body, out.contentType.empty() ? "text/plain" : out.contentType.c_str());
    };
    server_->http.Post(".*", serve);
    server_->http.Get(".*", serve);
    int bound = -1;
    if (port == 0)
        bound = server_->http.bind_to_any_port(address);
    else if (server_->http.bind_to_port(address, port))
        bound = port;
    // An idle kept-alive connection is dropped after one second, so that it does not hold up the
    // destructor's join for longer.
    server_->http.set_keep_alive_timeout(1);
    // A failed bind leaves port_ at 0: running() is then false and there is no thread for the
    // destructor to join.
    if (bound <= 0)
        return;
    port_ = static_cast<std::uint16_t>(bound);
    server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
    // Stopping a server that has not begun to accept would be lost, and the destructor would wait for ever.
    while (!server_->http.is_running())
        std::this_thread::yield();
}

HttpEndpoint::~HttpEndpoint()
{
    if (server_->thread.joinable()) {
        server_->http.stop();
        server_->thread.join();
    }
}

} // namespace sim
