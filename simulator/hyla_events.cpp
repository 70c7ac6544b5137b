// The event subscription of a device of the vendor's: where it would push its events, and for how long.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"

namespace sim {

namespace {

constexpr char kPath[] = "/HYLA/V1.0/System/Event/Subscription";
constexpr unsigned kMaxID = 64;

struct Subscriber {
    std::string address;
    unsigned port = 0;
    unsigned duration = 0;
};

struct Subscriptions {
    std::mutex mutex;
    unsigned nextID = 1;
    std::map<unsigned, Subscriber> standing;
};

bool unsignedIn(const nlohmann::json& body, const char* key, unsigned low, unsigned high)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_number_unsigned() && found->get<unsigned long long>() >= low &&
           found->get<unsigned long long>() <= high;
}

} // namespace

void addEventSubscription(CHttpServer& server)
{
    const auto subscriptions = std::make_shared<Subscriptions>();
    server.setHandler("POST", kPath, [subscriptions](const Request& request) {
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !unsignedIn(body, "AddressType", 0, 1) || !unsignedIn(body, "Port", 1, 65535) ||
            !unsignedIn(body, "Duration", 1, 0xffffffffU) || !body["IPAddress"].is_string() ||
            body["IPAddress"].get<std::string>().empty())
            return hylaReply(nullptr, kHylaBadRequest);
        const std::lock_guard<std::mutex> lock(subscriptions->mutex);
        // IDs are not reused: a full table takes no more.
        if (subscriptions->nextID > kMaxID)
            return hylaReply(nullptr, kHylaBadRequest);
        const unsigned id = subscriptions->nextID++;
        subscriptions->standing[id] = {body["IPAddress"], body["Port"], body["Duration"]};
        return hylaReply({{"ID", id}});
    });
    for (unsigned id = 1; id <= kMaxID; ++id) {
        const std::string path = std::string(kPath) + "/" + std::to_string(id);
        server.setHandler("PUT", path, [subscriptions, id](const Request& request) {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (!body.is_object() || !unsignedIn(body, "Duration", 1, 0xffffffffU))
                return hylaReply(nullptr, kHylaBadRequest);
            const std::lock_guard<std::mutex> lock(subscriptions->mutex);
            const auto found = subscriptions->standing.find(id);
            if (found == subscriptions->standing.end())
                return hylaReply(nullptr, kHylaNoSuchObject);
            found->second.duration = body["Duration"];
            return hylaReply(nlohmann::json::object());
        });
        server.setHandler("DELETE", path, [subscriptions, id](const Request&) {
            const std::lock_guard<std::mutex> lock(subscriptions->mutex);
            return subscriptions->standing.erase(id) == 0 ? hylaReply(nullptr, kHylaNoSuchObject)
                                                          : hylaReply(nlohmann::json::object());
        });
    }
}

} // namespace sim
