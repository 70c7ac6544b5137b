/*
 * Answers a device cloud's JSON requests over HTTP from memory alone, with all its data in one
 * State behind one mutex. The constructor walks a table of routes and registers a POST handler for
 * each row. That handler takes the lock, logs the call, resolves the bearer token to an account,
 * applies a refusal set beforehand and then runs the row's operation. Operations report failure by
 * throwing a Failure, which the handler turns into a code in the reply. One further route looks up
 * an address by name and password, without a session. The public methods fill and inspect the same
 * State under the same lock.
 */
#include "simulator/cloud_service.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

namespace {

// The service's codes, as the protocol names them.
constexpr int kBadRequest = 5;
// Login gives this for an unknown user as well as for a wrong password. The name lookup tells the
// two apart, with 54 for an unknown name.
constexpr int kPassword = 8;
constexpr int kNotFound = 12;
// Goes out with HTTP status 401, whereas a code thrown by an operation travels with status 200.
constexpr int kSession = 34;
// The device is known, but has no endpoint under the mode that was asked for.
constexpr int kModeRefused = 40;
constexpr int kClaimed = 43;
constexpr int kOrgNotEmpty = 45;
constexpr int kNoDdns = 54;

// Thrown by the operations and their helpers and caught in the route handler, so an operation can
// give up at any depth without passing a code back through its callers.
struct Failure {
    int code;
};

/** The member as text or number, or a refusal with code 5 when it is missing or of another type. */
std::string text(const json& body, const char* key)
{
    // On a value that is no object, find gives end() as well. A bare number inside "targets" is
    // therefore refused with code 5, just like an object that lacks the member.
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        throw Failure{kBadRequest};
    return it->get<std::string>();
}

long long number(const json& body, const char* key)
{
    const auto it = body.find(key);
    // Only a JSON integer passes: 3 does, while 3.0, "3" and true are refused with code 5.
    if (it == body.end() || !it->is_number_integer())
        throw Failure{kBadRequest};
    return it->get<long long>();
}

// A device without channel entries is listed with one channel, since max(0, 1) is 1; the reply of
// device/add gives the plain count, 0, for the same device.
json deviceJson(const CloudDevice& device, bool shared)
{
    return {{"ip", device.ip},
            {"devUserName", device.devUserName},
            {"name", device.name},
            {"model", device.model},
            {"serial", device.serial},
            {"online", device.online},
            {"channels", static_cast<int>(std::max<std::size_t>(device.channels.size(), 1))},
            {"type", device.type},
            {"version", device.version},
            {"shared", shared ? 1 : 0},
            {"org", device.org},
            {"status", 0},
            {"addTime", device.addTime},
            {"remark", device.remark},
            {"liveNum", 4}};
}

// The time is the "expire" value as the client sent it. No clock is compared with it here, so a
// target stays until share/stop or share/stop-batch removes it. Each target pairs an account name
// with its rights.
struct Share {
    std::string name;
    long long time = 0;
    std::vector<std::pair<std::string, int>> targets;
};

// A parent of 0 means the top level; org/add accepts any other parent only when an organisation
// with that id is already in the account.
struct Org {
    int id;
    int parent;
    std::string name;
};

struct Account {
    std::string password;
    std::vector<CloudDevice> devices;
    std::map<std::string, Share> shares; // by device user name
    // Finished reply objects, one for each target granted by share/start, so that share/records
    // can return the list as it stands. Stopping a share adds none.
    std::vector<json> records;
    std::vector<Org> orgs;
};

} // namespace

// Defined here so that the header needs neither the JSON library nor these types. The members do
// no locking of their own: whoever calls them must already hold the mutex, as the handlers and the
// public methods do.
struct CCloudService::State {
    mutable std::mutex mutex;
    std::map<std::string, Account> accounts;
    std::vector<CloudDevice> unclaimed;
    std::map<std::string, std::string> tokens;                         // token to account
    std::map<std::string, std::string> connections;                    // connection to the session that opened it
    // Set for each request that needs a session and right only while that request holds the mutex.
    // Routes without a session leave the previous value in place, so their operations must not
    // read it.
    std::string token;                                                 // the session of the request being answered
    std::map<std::string, CloudPullStream> pulls;                      // by request ID
    std::map<std::string, std::pair<std::string, CloudEndpoint>> ddns; // name to password and address
    // Keyed by route name without the common path prefix, for instance "device/list"; a code of 0
    // counts as no refusal.
    std::map<std::string, int> refusals;
    std::vector<CloudCall> calls;
    std::string cloudTime = "1700000000";
    std::string rtmpBase = "rtmp://127.0.0.1:1935/live";
    int natType = 0;
    int interval = 30;
    int counter = 0;

    using Operation = std::function<json(State&, Account*, const std::string& user, const json& body)>;

    // The index operator would create an account for an unknown name. The route handler passes
    // only names found behind a token, which login issues for existing accounts, and accounts are
    // never removed.
    Account& account(const std::string& user) { return accounts[user]; }

    // The reference points into the account's vector and is good only until a device is added or
    // removed. Some operations drop the result and call this just to refuse an unknown name with
    // code 12.
    CloudDevice& device(Account& owner, const std::string& devUserName)
    {
        for (CloudDevice& device : owner.devices)
            if (device.devUserName == devUserName)
                return device;
        throw Failure{kNotFound};
    }

    /** The device behind a live ID "devUserName/channel/stream", in the account. */
    CloudDevice& liveDevice(Account& owner, const std::string& liveId)
    {
        // For "dev7/1/0" the slash is at 4 and the name is "dev7". Without a slash find gives npos
        // and the whole text is taken as the name. Channel and stream are not looked at.
        return device(owner, liveId.substr(0, liveId.find('/')));
    }

    // One counter serves every prefix and the organisation ids too, so a number is not handed out
    // twice: after "session-1-demo" the next connection is "connection-2".
    std::string next(const char* prefix) { return prefix + std::to_string(++counter); }
};

namespace {

// The code is written last, so a success always carries 0, even if the operation had filled a
// member of that name.
json ok(json reply = json::object())
{
    reply["code"] = 0;
    return reply;
}

// The status is the HTTP one and says little about the outcome: a refused operation also has 200,
// and its result is the "code" in the body.
Reply asReply(int status, const json& body)
{
    Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body.dump();
    return reply;
}

} // namespace

// One table of the service's routes, each with its handler beside its name: it reads best whole.
CCloudService::CCloudService(const std::string& host) : m_pState(std::make_unique<State>()), m_oServer(host)
{
    using Op = State::Operation;
    // The session flag decides what the operation receives. With false the account pointer is null
    // and the user name is empty, so such a row must work from the state and the body alone.
    struct Route {
        const char* name;
        bool session;
        Op run;
    };

    const Route routes[] = {
        {"login", false,
         [](State& s, Account*, const std::string&, const json& body) {
             const std::string user = text(body, "user");
             const auto it = s.accounts.find(user);
             // The password is read only once the user is found, so an unknown user gets code 8
             // even when the password is missing, while a known one then gets 5.
             if (it == s.accounts.end() || it->second.password != text(body, "password"))
                 throw Failure{kPassword};
             // The counter makes every login a session of its own. The user "demo" logging in
             // twice holds, say, "session-1-demo" and "session-2-demo", and logging out of one
             // leaves the other valid.
             const std::string token = s.next("session-") + "-" + user;
             s.tokens[token] = user;
             return ok({{"token", token}});
         }},
        {"logout", true, [](State&, Account*, const std::string&, const json&) { return ok(); }},
        {"nat/type", false, [](State& s, Account*, const std::string&, const json&) { return ok({{"natType", s.natType}}); }},
        {"device/list", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const std::string filter = body.value("name", std::string());
             const long long size = body.value("size", 0LL);
             const long long page = body.value("page", 0LL);
             json list = json::array();
             long long index = 0;
             for (const CloudDevice& device : a->devices) {
                 if (device.name.find(filter) == std::string::npos)
                     continue;
                 // Pages count from 0 and cover only the devices that pass the name filter: size 2
                 // and page 1 give the matches with index 2 and 3. A size that is missing, 0 or
                 // negative returns every match.
                 if (size <= 0 || (index >= page * size && index < (page + 1) * size))
                     list.push_back(deviceJson(device, false));
                 ++index;
             }
             return ok({{"devices", list}});
         }},
        {"device/by-code", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const std::string code = text(body, "regCode");
             for (const CloudDevice& device : a->devices)
                 if (device.regCode == code)
                     return ok({{"device", deviceJson(device, false)}});
             throw Failure{kNotFound};
         }},
        {"device/by-name", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const std::string name = text(body, "name");
             for (const CloudDevice& device : a->devices)
                 if (device.name == name)
                     return ok({{"device", deviceJson(device, false)}});
             throw Failure{kNotFound};
         }},
        {"device/add", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const std::string code = text(body, "regCode");
             const std::string name = text(body, "name");
             const auto it = std::find_if(s.unclaimed.begin(), s.unclaimed.end(),
                                          [&](const CloudDevice& device) { return device.regCode == code; });
             // A code that is not waiting to be claimed is looked for in all accounts, the
             // caller's own included, to tell a device already taken (43) from a code nobody knows
             // (12).
             if (it == s.unclaimed.end()) {
                 for (const auto& owner : s.accounts)
                     for (const CloudDevice& device : owner.second.devices)
                         if (device.regCode == code)
                             throw Failure{kClaimed};
                 throw Failure{kNotFound};
             }
             // Copied before the erase, which destroys the element and invalidates the iterator.
             CloudDevice device = *it;
             s.unclaimed.erase(it);
             device.name = name;
             a->devices.push_back(device);
             return ok({{"device",
                         {{"devUserName", device.devUserName},
                          {"name", device.name},
                          {"serial", device.serial},
                          {"type", device.type},
                          {"channels", static_cast<int>(device.channels.size())}}}});
         }},
        {"device/rename", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             s.device(*a, text(body, "devUserName")).name = text(body, "name");
             return ok();
         }},
        {"device/delete", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const std::string name = text(body, "devUserName");
             // Called for its refusal alone: the removal that follows would pass over an unknown
             // name without a word.
             s.device(*a, name);
             a->devices.erase(std::remove_if(a->devices.begin(), a->devices.end(),
                                             [&](const CloudDevice& device) { return device.devUserName == name; }),
                              a->devices.end());
             return ok();
         }},
        {"device/delete-batch", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const auto it = body.find("devices");
             if (it == body.end() || !it->is_array())
                 throw Failure{kBadRequest};
             // The whole list is checked before anything is removed, so one unknown name or one
             // entry that is no text leaves every device in place.
             for (const json& name : *it)
                 if (!name.is_string())
                     throw Failure{kBadRequest};
                 else
                     s.device(*a, name.get<std::string>());
             // A name listed twice does no harm: it passed the check both times, and its second
             // removal finds nothing left to take.
             for (const json& item : *it) {
                 const std::string name = item.get<std::string>();
                 a->devices.erase(std::remove_if(a->devices.begin(), a->devices.end(),
                                                 [&](const CloudDevice& device) { return device.devUserName == name; }),
                                  a->devices.end());
             }
             return ok();
         }},
        {"device/population", true,
         [](State&, Account* a, const std::string&, const json&) {
             const auto online = std::count_if(a->devices.begin(), a->devices.end(),
                                               [](const CloudDevice& device) { return device.online == 1; });
             return ok({{"devices", a->devices.size()}, {"online", online}});
         }},
        {"device/channels", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const std::string serial = text(body, "serial");
             for (const CloudDevice& device : a->devices) {
                 if (device.serial != serial)
                     continue;
                 json list = json::array();
                 for (const CloudChannel& channel : device.channels)
                     list.push_back({{"channel", channel.channel},
                                     {"online", channel.online},
                                     {"name", channel.name},
                                     {"serial", serial},
                                     {"id", channel.id}});
                 // A known serial without channels gets an empty list; only an unknown serial is
                 // refused with 12.
                 return ok({{"channels", list}});
             }
             throw Failure{kNotFound};
         }},
        {"device/nat", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const CloudDevice& device = s.device(*a, text(body, "devUserName"));
             // Most values come from the device's own record, but natType and cloudTime belong to
             // the service and are the same for every device.
             return ok({{"devUserName", device.devUserName},
                        {"name", device.name},
                        {"model", device.model},
                        {"natIp", device.ip},
                        {"httpPort", device.httpPort},
                        {"sdkPort", device.sdkPort},
                        {"rtspPort", device.rtspPort},
                        {"livePort", device.livePort},
                        {"natType", s.natType},
                        {"loginUser", device.loginUser},
                        {"accessKey", device.accessKey},
                        {"serial", device.serial},
                        {"encryptKey", device.encryptKey},
                        {"cloudTime", s.cloudTime},
                        {"encryptType", device.encryptType}});
         }},
        {"device/connect", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const CloudDevice& device = s.device(*a, text(body, "devUserName"));
             const int mode = static_cast<int>(number(body, "mode"));
             // The modes a device accepts are exactly the keys of its endpoint map, so leaving a
             // mode out of the map makes the service refuse it with code 40.
             const auto it = device.endpoints.find(mode);
             if (it == device.endpoints.end())
                 throw Failure{kModeRefused};
             const std::string connection = s.next("connection-");
             // Ties the connection to the session that opened it, so that a logout can drop what
             // the client did not disconnect.
             s.connections[connection] = s.token;
             const CloudEndpoint& endpoint = it->second;
             // The endpoint may report another mode than the one asked for: asked for 1 with a
             // reportedMode of 2, the reply says 2, and with a reportedMode of 0 it repeats the 1.
             return ok({{"connection", connection},
                        {"ip", endpoint.ip},
                        {"cloudIp", "127.0.0.1"},
                        {"mode", endpoint.reportedMode ? endpoint.reportedMode : mode},
                        {"port", endpoint.port},
                        {"rtspPort", endpoint.rtspPort}});
         }},
        {"device/disconnect", true,
         [](State& s, Account*, const std::string&, const json& body) {
             // Erase returns how many entries it removed, so disconnecting the same connection a
             // second time is refused with 12.
             if (s.connections.erase(text(body, "connection")) == 0)
                 throw Failure{kNotFound};
             return ok();
         }},
        {"share/list", true,
         [](State&, Account* a, const std::string&, const json&) {
             json list = json::array();
             for (const auto& share : a->shares) {
                 json entries = json::array();
                 for (const auto& target : share.second.targets)
                     entries.push_back({{"account", target.first}, {"rights", target.second}});
                 list.push_back({{"state", 1},
                                 {"time", share.second.time},
                                 {"devUserName", share.first},
                                 {"name", share.second.name},
                                 {"entries", entries}});
             }
             return ok({{"shares", list}});
         }},
        {"share/by-name", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const auto it = a->shares.find(text(body, "devUserName"));
             if (it == a->shares.end())
                 throw Failure{kNotFound};
             json entries = json::array();
             for (const auto& target : it->second.targets)
                 entries.push_back({{"account", target.first}, {"rights", target.second}});
             return ok({{"share",
                         {{"state", 1},
                          {"time", it->second.time},
                          {"devUserName", it->first},
                          {"name", it->second.name},
                          {"entries", entries}}}});
         }},
        {"share/rename", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const auto it = a->shares.find(text(body, "devUserName"));
             if (it == a->shares.end())
                 throw Failure{kNotFound};
             // Changes the name of the share only. The device keeps its own name, and the next
             // share/start of this device copies that name over the share's again.
             it->second.name = text(body, "name");
             return ok();
         }},
        {"share/start", true,
         [](State& s, Account* a, const std::string& user, const json& body) {
             const std::string devUserName = text(body, "devUserName");
             const CloudDevice& device = s.device(*a, devUserName);
             const auto targets = body.find("targets");
             if (targets == body.end() || !targets->is_array() || targets->empty())
                 throw Failure{kBadRequest};
             // Finds the share of this device or creates it. With an existing share the new
             // targets are appended to the earlier ones, while the name and the expiry are
             // replaced.
             Share& share = a->shares[devUserName];
             share.name = device.name;
             share.time = number(body, "expire");
             json granted = json::array();
             for (const json& target : *targets) {
                 const std::string name = text(target, "target");
                 if (s.accounts.count(name) == 0)
                     throw Failure{kNotFound};
                 // Only the low eight bits are kept, and the reply shows the client what was
                 // granted: 511 becomes 255 and 256 becomes 0.
                 const int rights = static_cast<int>(number(target, "rights")) & 0xff; // eight rights exist
                 share.targets.emplace_back(name, rights);
                 granted.push_back({{"target", name}, {"rights", rights}});
                 a->records.push_back({{"time", share.time},
                                       {"serial", device.serial},
                                       {"from", user},
                                       {"to", name},
                                       {"devUserName", devUserName},
                                       {"name", device.name},
                                       {"action", "share"},
                                       {"remark", body.value("remark", std::string())}});
             }
             return ok({{"targets", granted}});
         }},
        {"share/stop", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const auto it = a->shares.find(text(body, "devUserName"));
             const std::string target = text(body, "target");
             // Read only to insist on the member; its value is not used. The share found above is
             // tested after this, so a malformed request gets 5 even when the share is unknown
             // too.
             number(body, "param");
             if (it == a->shares.end())
                 throw Failure{kNotFound};
             auto& targets = it->second.targets;
             const auto before = targets.size();
             targets.erase(std::remove_if(targets.begin(), targets.end(),
                                          [&](const std::pair<std::string, int>& t) { return t.first == target; }),
                           targets.end());
             // An unchanged count means the account was not among the targets. Removing the last
             // target leaves the share itself in the map, so share/list still shows it, with no
             // entries.
             if (targets.size() == before)
                 throw Failure{kNotFound};
             return ok();
         }},
        {"share/stop-batch", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const auto shares = body.find("shares");
             if (shares == body.end() || !shares->is_array())
                 throw Failure{kBadRequest};
             for (const json& entry : *shares) {
                 const auto it = a->shares.find(text(entry, "devUserName"));
                 const std::string target = text(entry, "target");
                 // Unlike share/stop, the batch passes over an unknown share or target and still
                 // answers with success; only a malformed entry is refused.
                 if (it == a->shares.end())
                     continue;
                 auto& targets = it->second.targets;
                 targets.erase(std::remove_if(targets.begin(), targets.end(),
                                              [&](const std::pair<std::string, int>& t) { return t.first == target; }),
                               targets.end());
             }
             return ok();
         }},
        {"share/records", true,
         [](State&, Account* a, const std::string&, const json&) { return ok({{"records", a->records}}); }},
        {"org/list", true,
         [](State&, Account* a, const std::string&, const json&) {
             json list = json::array();
             for (const Org& org : a->orgs)
                 list.push_back({{"id", org.id}, {"parent", org.parent}, {"name", org.name}});
             return ok({{"orgs", list}});
         }},
        {"org/add", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const int parent = static_cast<int>(number(body, "parent"));
             const std::string name = text(body, "name");
             if (parent != 0 && std::none_of(a->orgs.begin(), a->orgs.end(), [&](const Org& o) { return o.id == parent; }))
                 throw Failure{kNotFound};
             // Ids given out here start at 101 and share the counter with the tokens: with the
             // counter at 4, the new id is 105.
             const int id = 100 + ++s.counter;
             a->orgs.push_back({id, parent, name});
             return ok({{"id", id}});
         }},
        {"org/rename", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const int id = static_cast<int>(number(body, "id"));
             for (Org& org : a->orgs)
                 if (org.id == id) {
                     // The new name is read after the organisation is found, so an unknown id gets
                     // 12 even when the name is missing.
                     org.name = text(body, "name");
                     return ok();
                 }
             throw Failure{kNotFound};
         }},
        {"org/delete", true,
         [](State&, Account* a, const std::string&, const json& body) {
             const int id = static_cast<int>(number(body, "id"));
             const long long mode = number(body, "mode");
             const auto it = std::find_if(a->orgs.begin(), a->orgs.end(), [&](const Org& o) { return o.id == id; });
             if (it == a->orgs.end())
                 throw Failure{kNotFound};
             const int parent = it->parent;
             for (CloudDevice& device : a->devices)
                 if (device.org == id) {
                     // With mode 0 the first device found stops the deletion before anything has
                     // changed. With any other mode the devices move up instead: deleting
                     // organisation 7 under 3 puts its devices into 3, and under the top level
                     // into 0.
                     if (mode == 0)
                         throw Failure{kOrgNotEmpty};
                     device.org = parent;
                 }
             a->orgs.erase(it);
             return ok();
         }},
        {"org/add-device", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const int id = static_cast<int>(number(body, "org"));
             if (std::none_of(a->orgs.begin(), a->orgs.end(), [&](const Org& o) { return o.id == id; }))
                 throw Failure{kNotFound};
             s.device(*a, text(body, "devUserName")).org = id;
             return ok();
         }},
        {"live/id", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const CloudDevice& device = s.device(*a, text(body, "devUserName"));
             // Device "dev7" with channel 1 and stream 0 gives "dev7/1/0", the form that
             // liveDevice takes apart again. The channel is not compared with the device's own
             // list.
             const std::string liveId = device.devUserName + "/" + std::to_string(number(body, "channel")) + "/" +
                                        std::to_string(number(body, "stream"));
             return ok({{"liveId", liveId}, {"liveType", device.liveType}});
         }},
        {"live/distribute", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             // Only the device name matters here: an unknown one is refused, and every known one
             // gets the same fixed figures.
             s.device(*a, text(body, "devUserName"));
             return ok({{"state", 1}, {"maxStreams", 4}, {"curStreams", 0}, {"server", "127.0.0.1"}});
         }},
        {"live/rtmp", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             const std::string liveId = text(body, "liveId");
             s.liveDevice(*a, liveId);
             // The type must be there as an integer, but the address is the same for every type.
             number(body, "type");
             return ok({{"url", s.rtmpBase + "/" + liveId}});
         }},
        {"live/status", true,
         [](State& s, Account* a, const std::string&, const json& body) {
             return ok({{"status", s.liveDevice(*a, text(body, "liveId")).pushStatus}});
         }},
        {"pull/start", true,
         [](State& s, Account* a, const std::string& user, const json& body) {
             const std::string liveId = text(body, "liveId");
             s.liveDevice(*a, liveId);
             const std::string request = s.next("request-");
             // The account is stored so that stopping and keeping alive work only for the user who
             // started the stream. The last value is the count of keep-alives so far.
             s.pulls[request] = {liveId, text(body, "client"), user, 0};
             return ok({{"requestId", request}});
         }},
        {"pull/stop", true,
         [](State& s, Account*, const std::string& user, const json& body) {
             const auto it = s.pulls.find(text(body, "requestId"));
             // A stream of another account, or a live ID that does not belong to the request, is
             // answered like an unknown request, with 12.
             if (it == s.pulls.end() || it->second.account != user || it->second.liveId != text(body, "liveId"))
                 throw Failure{kNotFound};
             s.pulls.erase(it);
             return ok();
         }},
        {"pull/keepalive", true,
         [](State& s, Account*, const std::string& user, const json& body) {
             text(body, "client");
             const auto streams = body.find("streams");
             if (streams == body.end() || !streams->is_array())
                 throw Failure{kBadRequest};
             for (const json& stream : *streams) {
                 const auto it = s.pulls.find(text(stream, "requestId"));
                 // Unknown or foreign requests are skipped without an error, so a client whose
                 // list still names a stopped stream keeps its other streams alive.
                 if (it != s.pulls.end() && it->second.account == user)
                     ++it->second.keepAlives;
             }
             return ok({{"interval", s.interval}});
         }},
    };

    for (const Route& route : routes) {
        // The handlers run long after the constructor has returned and its local table is gone, so
        // each captures copies of its row and not a reference to it.
        const std::string name = route.name;
        const bool session = route.session;
        const Op run = route.run;
        m_oServer.setHandler("POST", "/cirra/v1/" + name, [this, name, session, run](const Request& request) {
            // Taken before the lock, so that time spent waiting for another request does not shift
            // the recorded arrival.
            const auto arrived = std::chrono::steady_clock::now();
            std::lock_guard<std::mutex> guard(m_pState->mutex);
            State& s = *m_pState;
            // With exceptions turned off, a malformed body gives a discarded value that is no
            // object. The 400 for it comes only further down, after the call has been logged and
            // the session and the refusal have been checked.
            const json body = json::parse(request.body, nullptr, false);
            const auto mode = body.is_object() ? body.find("mode") : body.end();
            // Every request to a table route is logged, including those refused below; a mode that
            // is missing or no integer is logged as 0.
            s.calls.push_back({name, mode != body.end() && mode->is_number_integer() ? mode->get<int>() : 0, arrived});
            std::string user;
            if (session) {
                const std::string authorization = request.header("Authorization");
                const std::string prefix = "Bearer ";
                // A header shorter than the prefix compares unequal, so substr is reached only
                // when the prefix is really there. The comparison is exact, including case and the
                // single blank.
                const auto it = authorization.compare(0, prefix.size(), prefix) == 0
                                    ? s.tokens.find(authorization.substr(prefix.size()))
                                    : s.tokens.end();
                if (it == s.tokens.end())
                    return asReply(401, {{"code", kSession}, {"message", "no such session"}});
                user = it->second;
                s.token = it->first;
                // Done here because the token's iterator is at hand. It comes before the refusal
                // check, so a logout that is set to be refused still ends the session.
                if (name == "logout") {
                    // Erase returns the following element, which is why the loop header has no
                    // increment: each branch moves on by itself. The comparison uses the copy in
                    // s.token.
                    for (auto connection = s.connections.begin(); connection != s.connections.end();)
                        connection = connection->second == s.token ? s.connections.erase(connection) : ++connection;
                    s.tokens.erase(it);
                }
            }
            // Checked after the session and before the operation: an invalid token still gets 401,
            // and a refused operation changes nothing.
            const auto refusal = s.refusals.find(name);
            if (refusal != s.refusals.end() && refusal->second != 0)
                return asReply(200, {{"code", refusal->second}, {"message", "refused"}});
            if (!body.is_object())
                return asReply(400, {{"code", kBadRequest}, {"message", "the body is no JSON object"}});
            try {
                return asReply(200, run(s, session ? &s.account(user) : nullptr, user, body));
            } catch (const Failure& failure) {
                return asReply(200, {{"code", failure.code}, {"message", "refused"}});
            } catch (const json::exception&) {
                // Reached, for instance, when "page" is sent as text: value() uses its default
                // only for a missing member and throws for one of the wrong type.
                return asReply(200, {{"code", kBadRequest}, {"message", "bad member"}});
            }
        });
    }

    // Stands apart from the table: the body carries the name and password instead of a token, the
    // call is not logged, and setRefusal has no effect on it.
    m_oServer.setHandler("POST", "/v3/s", [this](const Request& request) {
        std::lock_guard<std::mutex> guard(m_pState->mutex);
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("name") || !body["name"].is_string() || !body.contains("password") ||
            !body["password"].is_string())
            return asReply(400, {{"code", kBadRequest}});
        const auto it = m_pState->ddns.find(body["name"].get<std::string>());
        if (it == m_pState->ddns.end())
            return asReply(200, {{"code", kNoDdns}});
        if (it->second.first != body["password"].get<std::string>())
            return asReply(200, {{"code", kPassword}});
        return asReply(200, {{"code", 0}, {"ip", it->second.second.ip}, {"port", it->second.second.port}});
    });
}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
CCloudService::~CCloudService() = default;

// For an existing user this only changes the password; devices, shares and open sessions stay.
void CCloudService::addAccount(const std::string& user, const std::string& password)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->accounts[user].password = password;
}

// Creates the account when it is missing, so this may be called before addAccount, which then just
// sets the password.
void CCloudService::addDevice(const std::string& user, CloudDevice device)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->accounts[user].devices.push_back(std::move(device));
}

// The device belongs to nobody until a client sends its regCode with device/add, which moves it
// into that client's account.
void CCloudService::addUnclaimed(CloudDevice device)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->unclaimed.push_back(std::move(device));
}

// Takes the ids as given, without the parent check of org/add. The caller has to keep them unique
// within the account, also against the ids from 101 upwards that org/add hands out.
void CCloudService::addOrg(const std::string& user, int id, int parent, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->accounts[user].orgs.push_back({id, parent, name});
}

void CCloudService::addDdns(const std::string& name, const std::string& password, const std::string& ip, int port)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    CloudEndpoint endpoint;
    endpoint.ip = ip;
    endpoint.port = port;
    // Replaces an earlier entry of the same name. The lookup returns only the address and the port
    // of the endpoint; its other members keep their defaults.
    m_pState->ddns[name] = {password, endpoint};
}

void CCloudService::setCloudTime(const std::string& time)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->cloudTime = time;
}

void CCloudService::setNatType(int type)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->natType = type;
}

// Takes effect with the next pull/keepalive reply. The value is only reported: no stream is
// dropped here for missing its keep-alives.
void CCloudService::setKeepAliveInterval(int seconds)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->interval = seconds;
}

// Give the base without a slash at its end, since live/rtmp puts one between it and the live ID.
void CCloudService::setRtmpBase(const std::string& base)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->rtmpBase = base;
}

// Stays in force for every later call of that route, whichever account makes it, until it is set
// again; code 0 lifts it.
void CCloudService::setRefusal(const std::string& operation, int code)
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    m_pState->refusals[operation] = code;
}

// Counts logins without a logout; sessions do not expire.
std::size_t CCloudService::sessions() const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    return m_pState->tokens.size();
}

std::size_t CCloudService::connections() const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    return m_pState->connections.size();
}

// Returns a copy, so the caller can go through it without the lock while requests go on changing
// the original.
std::map<std::string, CloudPullStream> CCloudService::pullStreams() const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    return m_pState->pulls;
}

std::vector<std::string> CCloudService::deviceNames(const std::string& user) const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    std::vector<std::string> names;
    // Looked up with find, so that asking about an unknown user gives an empty list and does not
    // create an account.
    const auto it = m_pState->accounts.find(user);
    if (it != m_pState->accounts.end())
        for (const CloudDevice& device : it->second.devices)
            names.push_back(device.name);
    return names;
}

// The calls are in the order in which they obtained the lock. As the arrival time is taken before
// that, the times of overlapping requests need not ascend.
std::vector<CloudCall> CCloudService::calls() const
{
    std::lock_guard<std::mutex> guard(m_pState->mutex);
    return m_pState->calls;
}

} // namespace sim
