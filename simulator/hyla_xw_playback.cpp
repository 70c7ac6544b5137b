// Playback in the panes of a video wall: each pane keeps the tasks that it plays back. A start that carries a
// password must carry it encrypted with the device's key, or the device asks for that with 60068.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"

namespace sim {

namespace {

constexpr char kWindows[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/";
constexpr unsigned kMaxWindow = 4;
constexpr unsigned kMaxPane = 4;
constexpr int kKeyRequired = 60068;

struct Panes {
    std::mutex mutex;
    unsigned nextTask = 7;
    std::map<std::string, std::set<unsigned>> tasks; // by pane path
};

/** The member `key` of the request's JSON body; null when there is none. */
nlohmann::json member(const Request& request, const char* key)
{
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    return body.is_object() ? body.value(key, nlohmann::json()) : nlohmann::json();
}

/** A password that the device can read: none at all, or one encrypted with its own key. */
bool readable(const CHylaDevice& device, const nlohmann::json& channels)
{
    if (!channels.contains("PIN"))
        return true;
    const auto key = channels.find("RSAPublicKey");
    return channels["PIN"].is_string() && key != channels.end() && key->is_object() &&
           key->value("RSAPublicKeyN", "") == device.keyN() &&
           device.decryptPin(channels["PIN"].get<std::string>()).has_value();
}

/** A task number: the number itself, or the member "TaskNo" of an object; 0 for anything else. */
unsigned taskOf(const nlohmann::json& value)
{
    const nlohmann::json number = value.is_object() ? value.value("TaskNo", nlohmann::json()) : value;
    return number.is_number_unsigned() ? number.get<unsigned>() : 0;
}

} // namespace

void addXWPlayback(CHylaDevice& device)
{
    const auto panes = std::make_shared<Panes>();
    CHttpServer& server = device.server();
    for (unsigned window = 1; window <= kMaxWindow; ++window) {
        for (unsigned pane = 1; pane <= kMaxPane; ++pane) {
            const std::string path = kWindows + std::to_string(window) + "/Panes/" + std::to_string(pane);
            server.setHandler("PUT", path + "/StartPlayback", [panes, path, &device](const Request& request) {
                const nlohmann::json channels = member(request, "Channels");
                if (!channels.is_object())
                    return hylaReply(nullptr, kHylaBadRequest);
                if (!readable(device, channels))
                    return hylaReply(nullptr, kKeyRequired);
                const std::lock_guard<std::mutex> lock(panes->mutex);
                const unsigned task = panes->nextTask++;
                panes->tasks[path].insert(task);
                return hylaReply({{"TaskNo", task}});
            });
            server.setHandler("PUT", path + "/StopPlayback", [panes, path](const Request& request) {
                const std::lock_guard<std::mutex> lock(panes->mutex);
                if (panes->tasks[path].erase(taskOf(member(request, "TaskNo"))) == 0)
                    return hylaReply(nullptr, kHylaNoSuchObject);
                return hylaReply(nlohmann::json::object());
            });
            // An accepted command is answered without "Data", as devices do.
            server.setHandler("PUT", path + "/ControlPlayback", [panes, path](const Request& request) {
                const unsigned task = taskOf(member(request, "Channels"));
                const std::lock_guard<std::mutex> lock(panes->mutex);
                const bool playing = panes->tasks[path].count(task) != 0;
                return hylaReply(nullptr, playing ? 0 : kHylaNoSuchObject);
            });
        }
    }
}

} // namespace sim
