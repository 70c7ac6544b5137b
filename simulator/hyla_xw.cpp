// A video wall's layout as the device keeps it: TV walls, created, read, replaced and deleted as written, each
// wall's scene plan and how its screens are controlled.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"

namespace sim {

namespace {

constexpr char kWalls[] = "/HYLA/V1.0/System/Displayer/TVWalls";
constexpr unsigned kMaxWall = 16;

struct Layout {
    std::mutex mutex;
    unsigned lastChange = 100;
    unsigned nextID = 1;
    std::map<unsigned, nlohmann::json> walls;
    std::map<unsigned, nlohmann::json> plans;    // by wall
    std::map<unsigned, nlohmann::json> controls; // by wall: how its screens are controlled
};

// How a new wall's screens are controlled: over the decoder's first serial port.
nlohmann::json defaultControl()
{
    return {{"ControlType", 1}, {"AddressType", 0}, {"IPAddress", ""}, {"IPv6Address", ""},
            {"DomainName", ""}, {"Port", 0},        {"ComID", 1},      {"Protocol", 0}};
}

// A screen control with every key of its kind.
bool isControl(const nlohmann::json& control)
{
    if (!control.is_object())
        return false;
    for (const char* key : {"ControlType", "AddressType", "Port", "ComID", "Protocol"})
        if (!control.contains(key) || !control[key].is_number_unsigned())
            return false;
    for (const char* key : {"IPAddress", "IPv6Address", "DomainName"})
        if (!control.contains(key) || !control[key].is_string() || control[key].get<std::string>().size() > 63)
            return false;
    return true;
}

} // namespace

void addXWWalls(CHttpServer& server)
{
    const auto layout = std::make_shared<Layout>();
    server.setHandler("GET", kWalls, [layout](const Request&) {
        const std::lock_guard<std::mutex> lock(layout->mutex);
        nlohmann::json walls = nlohmann::json::array();
        for (const auto& [id, wall] : layout->walls)
            walls.push_back(wall);
        return hylaReply({{"Num", walls.size()}, {"TVWalls", walls}});
    });
    server.setHandler("POST", kWalls, [layout](const Request& request) {
        nlohmann::json wall = nlohmann::json::parse(request.body, nullptr, false);
        if (!wall.is_object())
            return hylaReply(nullptr, 60001);
        const std::lock_guard<std::mutex> lock(layout->mutex);
        const unsigned id = layout->nextID++;
        wall["ID"] = id;
        layout->walls[id] = std::move(wall);
        return hylaReply({{"ID", id}, {"LastChange", ++layout->lastChange}});
    });
    for (unsigned id = 1; id <= kMaxWall; ++id) {
        const std::string path = std::string(kWalls) + "/" + std::to_string(id);
        server.setHandler("GET", path, [layout, id](const Request&) {
            const std::lock_guard<std::mutex> lock(layout->mutex);
            const auto found = layout->walls.find(id);
            return found == layout->walls.end() ? hylaReply(nullptr, kHylaNoSuchObject) : hylaReply(found->second);
        });
        server.setHandler("PUT", path, [layout, id](const Request& request) {
            nlohmann::json wall = nlohmann::json::parse(request.body, nullptr, false);
            const std::lock_guard<std::mutex> lock(layout->mutex);
            if (!wall.is_object() || layout->walls.count(id) == 0)
                return hylaReply(nullptr, kHylaNoSuchObject);
            wall["ID"] = id;
            layout->walls[id] = std::move(wall);
            return hylaReply({{"LastChange", ++layout->lastChange}});
        });
        server.setHandler("PUT", path + "/WeekPlan", [layout, id](const Request& request) {
            nlohmann::json plan = nlohmann::json::parse(request.body, nullptr, false);
            if (!plan.is_object())
                return hylaReply(nullptr, 60001);
            const std::lock_guard<std::mutex> lock(layout->mutex);
            layout->plans[id] = std::move(plan);
            return hylaReply({{"LastChange", ++layout->lastChange}});
        });
        server.setHandler("GET", path + "/WeekPlan", [layout, id](const Request&) {
            const std::lock_guard<std::mutex> lock(layout->mutex);
            const auto found = layout->plans.find(id);
            return found == layout->plans.end() ? hylaReply(nullptr, kHylaNoSuchObject) : hylaReply(found->second);
        });
        server.setHandler("DELETE", path, [layout, id](const Request&) {
            const std::lock_guard<std::mutex> lock(layout->mutex);
            if (layout->walls.erase(id) == 0)
                return hylaReply(nullptr, kHylaNoSuchObject);
            layout->controls.erase(id);
            return hylaReply({{"LastChange", ++layout->lastChange}});
        });
        server.setHandler("GET", path + "/SceenControl", [layout, id](const Request&) {
            const std::lock_guard<std::mutex> lock(layout->mutex);
            if (layout->walls.count(id) == 0)
                return hylaReply(nullptr, kHylaNoSuchObject);
            const auto found = layout->controls.find(id);
            return hylaReply(found == layout->controls.end() ? defaultControl() : found->second);
        });
        server.setHandler("PUT", path + "/SceenControl", [layout, id](const Request& request) {
            nlohmann::json control = nlohmann::json::parse(request.body, nullptr, false);
            if (!isControl(control))
                return hylaReply(nullptr, 60001);
            const std::lock_guard<std::mutex> lock(layout->mutex);
            if (layout->walls.count(id) == 0)
                return hylaReply(nullptr, kHylaNoSuchObject);
            layout->controls[id] = std::move(control);
            return hylaReply({{"LastChange", ++layout->lastChange}});
        });
    }
}

} // namespace sim
