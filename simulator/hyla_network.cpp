// A HYLA device's network, clock, OSD and storage settings: the DNS servers, network cards, daylight saving, each
// channel's OSD contents and style, the storage strategy and the channels' quotas. Each starts with a value of its
// own, a PUT replaces it, and the GET of the same path answers it as "Data".
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "simulator/hyla_device.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr char kPrefix[] = "/HYLA/V1.0/";
constexpr int kMaxChannel = 8;

struct Store {
    std::mutex mutex;
    std::map<std::string, json> values;
};

json dns()
{
    return {{"Num", 2},
            {"DNSList", json::array({{{"AddressType", 0}, {"IPAddress", "127.0.0.1"}, {"IPv6Address", ""}},
                                     {{"AddressType", 1}, {"IPAddress", ""}, {"IPv6Address", "::1"}}})}};
}

json cards()
{
    json card = {{"ID", 1},
                 {"Name", "eth0"},
                 {"WorkMode", 0},
                 {"IsInnerNIC", false},
                 {"InnerNICIPAddress", ""},
                 {"InnerNICNetmask", ""},
                 {"InnerNICName", ""},
                 {"MTU", 1500},
                 {"MAC", "02:00:00:5e:10:02"},
                 {"NegotiationMode", 0},
                 {"IPv4",
                  {{"IPGetType", 0},
                   {"AddressNum", 1},
                   {"PPPoE", {{"LoginName", ""}, {"PIN", ""}}},
                   {"AddressList",
                    json::array({{{"Address", "127.0.0.1"}, {"Gateway", "127.0.0.1"}, {"Netmask", "255.0.0.0"}}})}}},
                 {"IPv6",
                  {{"IPGetType", 0},
                   {"AddressNum", 1},
                   {"AddressList", json::array({{{"Address", "::1"}, {"Gateway", "::"}, {"PrefixLenth", 128}}})}}}};
    return {{"Num", 1}, {"DefaultRouteNIC", 1}, {"WorkMode", 0}, {"NetworkInterfaceList", json::array({card})}};
}

json dst()
{
    return {{"Enabled", 0},
            {"BeginTime", {{"Month", 3}, {"WeekNum", 5}, {"WeekDay", 7}, {"Hour", 2}}},
            {"EndTime", {{"Month", 10}, {"WeekNum", 5}, {"WeekDay", 7}, {"Hour", 3}}},
            {"DSTBias", 60}};
}

json osdStyle()
{
    return {{"FontStyle", 0},  {"FontSize", 32},  {"Color", 0xFFFFFF},
            {"DateFormat", 0}, {"TimeFormat", 0}, {"FontAlignList", {0, 0, 0, 0}},
            {"Margin", 0}};
}

// The channel name at the top left and the date and time below it.
json osdContents(int channel)
{
    const auto entry = [](int id, int type, const std::string& value, int y) {
        return json{{"ID", id},
                    {"Enabled", 1},
                    {"Num", 1},
                    {"ContentInfo", json::array({{{"ContentType", type}, {"Value", value}}})},
                    {"Area", {{"TopLeft", {{"X", 100}, {"Y", y}}}}}};
    };
    return {{"Num", 2},
            {"ContentList",
             json::array({entry(1, 1, "Channel " + std::to_string(channel + 1), 100), entry(2, 0, "", 600)})}};
}

// Serves the value at `path`: a PUT stores what it sends, and the GET answers it as "Data".
void serveStoredValue(CHttpServer& server, const std::shared_ptr<Store>& store, const std::string& path, json initial)
{
    store->values[path] = std::move(initial);
    server.setHandler("PUT", kPrefix + path, [store, path](const Request& request) {
        json body = json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return hylaReply(nullptr, 60001);
        const std::lock_guard<std::mutex> lock(store->mutex);
        store->values[path] = std::move(body);
        return hylaReply(json::object());
    });
    server.setHandler("GET", kPrefix + path, [store, path](const Request&) {
        const std::lock_guard<std::mutex> lock(store->mutex);
        return hylaReply(store->values[path]);
    });
}

/** The OSD capabilities of a channel: the texts and formats that its contents may use. */
json osdCapabilities()
{
    return {{"IsSupportCfg", 1},
            {"SupportedOSDContentTypeNum", 2},
            {"SupportedOSDContentTypeList", {0, 1}},
            {"IsSupportFontSizeCfg", 1},
            {"IsSupportFontColorCfg", 1},
            {"MaxAreaNum", 4},
            {"MaxOSDNum", 8},
            {"MaxPerAreaOSDNum", 2},
            {"SupportedTimeFormatNum", 2},
            {"SupportedTimeFormatList", {0, 1}},
            {"SupportedDateFormatNum", 3},
            {"SupportedDateFormatList", {0, 1, 2}}};
}

/**
 * The channels' quotas: a PUT sets the quota and group of the channels that its "CopyTo" lists, and the GET lists
 * every channel with its own.
 */
void addQuotas(CHttpServer& server)
{
    struct Quotas {
        std::mutex mutex;
        std::map<unsigned, json> channels;
    };
    const auto quotas = std::make_shared<Quotas>();
    for (unsigned channel = 1; channel <= kMaxChannel; ++channel)
        quotas->channels[channel] = {{"ChannelID", channel},
                                     {"ChannelName", "Channel " + std::to_string(channel)},
                                     {"DeviceName", "HR-0816"},
                                     {"RecordQuota", 0},
                                     {"PictureQuota", 0},
                                     {"GroupID", 0},
                                     {"OrgID", 0}};
    const std::string path = std::string(kPrefix) + "Channels/Storage/Quota";
    server.setHandler("PUT", path, [quotas](const Request& request) {
        const json body = json::parse(request.body, nullptr, false);
        const json* channels = body.is_object() && body.contains("CopyTo") && body["CopyTo"].is_object() &&
                                       body["CopyTo"].contains("Channels")
                                   ? &body["CopyTo"]["Channels"]
                                   : nullptr;
        if (!channels || !channels->is_array())
            return hylaReply(nullptr, 60001);
        const std::lock_guard<std::mutex> lock(quotas->mutex);
        for (const json& id : *channels) {
            const auto found =
                id.is_number_unsigned() ? quotas->channels.find(id.get<unsigned>()) : quotas->channels.end();
            if (found == quotas->channels.end())
                return hylaReply(nullptr, 60001);
        }
        for (const json& id : *channels)
            for (const char* key : {"RecordQuota", "PictureQuota", "GroupID"})
                quotas->channels[id.get<unsigned>()][key] = body.value(key, 0u);
        return hylaReply(json::object());
    });
    server.setHandler("GET", path, [quotas](const Request&) {
        const std::lock_guard<std::mutex> lock(quotas->mutex);
        json list = json::array();
        for (const auto& [channel, quota] : quotas->channels)
            list.push_back(quota);
        return hylaReply({{"Nums", list.size()}, {"Quotas", list}});
    });
}

} // namespace

void addNetworkSettings(CHttpServer& server)
{
    const auto store = std::make_shared<Store>();
    serveStoredValue(server, store, "Network/DNS", dns());
    serveStoredValue(server, store, "Network/Interfaces", cards());
    serveStoredValue(server, store, "System/Time/DST", dst());
    serveStoredValue(server, store, "Storage/StoreStrategy", {{"StoreStrategy", 0}});
    for (int channel = 0; channel <= kMaxChannel; ++channel) {
        const std::string base = "Channels/" + std::to_string(channel) + "/Media/OSDs/";
        serveStoredValue(server, store, base + "ContentStyle", osdStyle());
        serveStoredValue(server, store, base + "Contents", osdContents(channel));
        server.setHandler("GET", kPrefix + base + "Capabilities",
                          [](const Request&) { return hylaReply(osdCapabilities()); });
    }
    addQuotas(server);
}

} // namespace sim
