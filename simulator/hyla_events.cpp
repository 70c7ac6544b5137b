// The event subscription of a device of the vendor's: where it pushes its alarms, until its duration runs out unless
// a renewal gives it another; and the alarms that it pushes there, one message to a connection.
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"
#include "simulator/onvif_events.h"

namespace sim {

namespace {

constexpr char kPath[] = "/HYLA/V1.0/System/Event/Subscription";
// Where the device posts an alarm on the subscriber's port; the subscriber reads the JSON whatever the request line.
constexpr char kPushPath[] = "/HYLA/V1.0/System/Event/Notification/Alarm";
constexpr unsigned kMaxID = 64;

struct Subscriber {
    std::string address;
    unsigned port = 0;
    long long end = 0; // seconds since 1970 when it ends, unless a renewal moves it
};

long long endOf(const nlohmann::json& body)
{
    return static_cast<long long>(std::time(nullptr)) + body["Duration"].get<long long>();
}

bool unsignedIn(const nlohmann::json& body, const char* key, unsigned low, unsigned high)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_number_unsigned() && found->get<unsigned long long>() >= low &&
           found->get<unsigned long long>() <= high;
}

// The device listens on loopback only, and so pushes to nothing else.
bool loopback(const std::string& address)
{
    return address.compare(0, 4, "127.") == 0 || address == "::1";
}

} // namespace

struct HylaEvents {
    std::string host; // where the device listens, and so pushes from
    std::mutex mutex;
    unsigned nextID = 1;
    std::map<unsigned, Subscriber> standing;
    unsigned sequence = 0;

    /** The subscription `id` if it has not ended, after dropping those that have. */
    Subscriber* live(unsigned id)
    {
        const long long now = std::time(nullptr);
        for (auto it = standing.begin(); it != standing.end();)
            it = it->second.end <= now ? standing.erase(it) : std::next(it);
        const auto found = standing.find(id);
        return found == standing.end() ? nullptr : &found->second;
    }
};

std::shared_ptr<HylaEvents> addEventSubscription(CHttpServer& server)
{
    const auto subscriptions = std::make_shared<HylaEvents>();
    subscriptions->host = server.host();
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
        subscriptions->standing[id] = {body["IPAddress"], body["Port"], endOf(body)};
        return hylaReply({{"ID", id}});
    });
    for (unsigned id = 1; id <= kMaxID; ++id) {
        const std::string path = std::string(kPath) + "/" + std::to_string(id);
        server.setHandler("PUT", path, [subscriptions, id](const Request& request) {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (!body.is_object() || !unsignedIn(body, "Duration", 1, 0xffffffffU))
                return hylaReply(nullptr, kHylaBadRequest);
            const std::lock_guard<std::mutex> lock(subscriptions->mutex);
            Subscriber* found = subscriptions->live(id);
            if (!found)
                return hylaReply(nullptr, kHylaNoSuchObject);
            found->end = endOf(body);
            return hylaReply(nlohmann::json::object());
        });
        server.setHandler("DELETE", path, [subscriptions, id](const Request&) {
            const std::lock_guard<std::mutex> lock(subscriptions->mutex);
            if (!subscriptions->live(id))
                return hylaReply(nullptr, kHylaNoSuchObject);
            subscriptions->standing.erase(id);
            return hylaReply(nlohmann::json::object());
        });
    }
    return subscriptions;
}

int pushHylaAlarm(HylaEvents& events, const std::string& type, unsigned source, const std::string& sourceName)
{
    bool named = false;
    for (const auto& entry : hylaNames("AlarmTypes"))
        named = named || entry.second == type;
    if (!named)
        return -1;
    std::vector<Subscriber> subscribers;
    unsigned sequence = 0;
    {
        const std::lock_guard<std::mutex> lock(events.mutex);
        events.live(0);
        for (const auto& entry : events.standing)
            if (loopback(entry.second.address))
                subscribers.push_back(entry.second);
        sequence = ++events.sequence;
    }
    const nlohmann::json alarm = {{"Reference", "alarm-" + std::to_string(sequence)},
                                  {"AlarmInfo",
                                   {{"AlarmType", type},
                                    {"TimeStamp", static_cast<unsigned>(std::time(nullptr))},
                                    {"AlarmSeq", sequence},
                                    {"AlarmSrcType", 0},
                                    {"AlarmSrcID", source},
                                    {"AlarmSrcName", sourceName}}}};
    int reached = 0;
    for (const Subscriber& subscriber : subscribers) {
        const bool v6 = subscriber.address.find(':') != std::string::npos;
        const std::string origin = "http://" + (v6 ? "[" + subscriber.address + "]" : subscriber.address) + ":" +
                                   std::to_string(subscriber.port);
        if (postBody(origin, kPushPath, alarm.dump(), "application/json", events.host) >= 0)
            ++reached;
    }
    return reached;
}

} // namespace sim
