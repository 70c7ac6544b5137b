// The settings that a HYLA device keeps as written: week plans and their switches, recording schedules, the
// audio input, and each channel's video mode, stream settings and which of its streams decode sound. A PUT stores its
// body, which the simulator's HTTP core has held to the path's keys, and the GET of the same path answers it as "Data".
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"

namespace sim {

namespace {

constexpr char kPrefix[] = "/HYLA/V1.0/";
constexpr int kMaxChannel = 8;

struct Store {
    std::mutex mutex;
    std::map<std::string, nlohmann::json> values;
};

/** Serves `path` as a stored value, `initial` before the first PUT (null: every key of the path, each with a value of
 *  its type). */
void serveStoredValue(CHttpServer& server, const std::shared_ptr<Store>& store, const std::string& path,
                      const nlohmann::json& initial = nullptr)
{
    server.setHandler("PUT", kPrefix + path, [store, path](const Request& request) {
        nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_discarded())
            return hylaReply(nullptr, 60001);
        const std::lock_guard<std::mutex> lock(store->mutex);
        store->values[path] = std::move(body);
        return hylaReply(nlohmann::json::object());
    });
    server.setHandler("GET", kPrefix + path, [store, path, initial](const Request&) {
        const std::lock_guard<std::mutex> lock(store->mutex);
        const auto found = store->values.find(path);
        if (found != store->values.end())
            return hylaReply(found->second);
        return hylaReply(initial.is_null() ? hylaSample(path) : initial);
    });
}

} // namespace

void addStoredSettings(CHttpServer& server)
{
    const auto store = std::make_shared<Store>();
    serveStoredValue(server, store, "Media/Audio/Input");
    for (int channel = 0; channel <= kMaxChannel; ++channel) {
        const std::string number = std::to_string(channel);
        serveStoredValue(server, store, "Channels/" + number + "/Storage/Schedule/Record");
        serveStoredValue(server, store, "Channels/" + number + "/Media/Video/Mode");
        serveStoredValue(server, store, "Channels/" + number + "/Media/Video/Streams/DetailInfos");
        // Two streams, the first of which decodes the sound that comes with it.
        serveStoredValue(
            server, store, "Channels/" + number + "/Media/Video/Streams/AudioDecodeStatuses",
            {{"Nums", 2},
             {"Statuses", {{{"StreamID", 1}, {"IsDecodeAudio", 1}}, {{"StreamID", 2}, {"IsDecodeAudio", 0}}}}});
        for (const auto& [code, event] : hylaNames("WeekPlanEvents")) {
            serveStoredValue(server, store, "Channel/" + number + "/Plan/WeekPlan/" + event);
            serveStoredValue(server, store, "Channel/" + number + "/Plan/WeekPlanStatus/" + event);
        }
    }
}

} // namespace sim
