// The video-wall controller's part of the plus service: its scenes, the one that it shows, the walls and windows
// that each scene holds with the sources of their panes, kept as written, the plan that shows the scenes by time
// of day, and its video inputs and outputs. A token
// that names nothing of the controller's is refused.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

constexpr int kMaxRows = 4;     // screens of a wall, either way
constexpr int kMaxWalls = 4;    // walls of a scene
constexpr int kMaxWindows = 16; // windows of a scene
constexpr int kMaxPanes = 16;

std::string el(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

SoapReply reply(std::string_view operation, const std::string& content = "")
{
    SoapReply out;
    out.body = plusEnvelope("<tpl:" + std::string(operation) + "Response>" + content +
                            "</tpl:" + std::string(operation) + "Response>");
    return out;
}

SoapReply invalid(std::string_view reason)
{
    return fault("env:Sender", {"ter:InvalidArgVal", "ter:NoEntity"}, reason);
}

std::string text(const pugi::xml_node& node, std::string_view path)
{
    return elementAt(node, path).text().get();
}

// An xs:int element that is present and whole, within `low` and `high`.
bool integer(const pugi::xml_node& node, std::string_view path, int low, int high, int& value)
{
    const std::string value_text = text(node, path);
    char* end = nullptr;
    const long read = std::strtol(value_text.c_str(), &end, 10);
    if (value_text.empty() || *end != '\0' || read < low || read > high)
        return false;
    value = static_cast<int>(read);
    return true;
}

bool boolean(const pugi::xml_node& node, std::string_view path, bool& value)
{
    const std::string value_text = text(node, path);
    if (value_text != "true" && value_text != "false" && value_text != "1" && value_text != "0")
        return false;
    value = value_text == "true" || value_text == "1";
    return true;
}

DmcScene* findScene(Exchange& x, const std::string& token)
{
    for (DmcScene& scene : x.model.dmc.scenes)
        if (scene.token == token)
            return &scene;
    return nullptr;
}

DmcScene* sceneOf(Exchange& x)
{
    return findScene(x, text(x.request, "SceneToken"));
}

DmcWall* findWall(DmcScene& scene, const std::string& token)
{
    for (DmcWall& wall : scene.walls)
        if (wall.token == token)
            return &wall;
    return nullptr;
}

std::string sceneInfo(const char* element, const DmcScene& scene)
{
    return "<" + std::string(element) + ">" + el("tplt:SceneToken", scene.token) + el("tplt:SceneName", scene.name) +
           el("tplt:SceneDescription", scene.description) + "</" + element + ">";
}

SoapReply getSceneInfos(Exchange& x)
{
    std::string content;
    for (const DmcScene& scene : x.model.dmc.scenes)
        content += sceneInfo("tpl:SceneInfo", scene);
    return reply("GetDMCSceneInfos", content);
}

SoapReply setSceneInfo(Exchange& x)
{
    const pugi::xml_node info = elementAt(x.request, "SceneInfo");
    DmcScene* scene = findScene(x, text(info, "SceneToken"));
    if (!scene)
        return invalid("No such scene");
    const std::string name = text(info, "SceneName");
    if (name.empty() || name.size() > 64)
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:InvalidName"}, "A scene's name has 1 to 64 characters");
    scene->name = name;
    scene->description = text(info, "SceneDescription");
    return reply("SetDMCSceneInfo");
}

SoapReply getCurrentScene(Exchange& x)
{
    return reply("GetDMCCurrentScene", x.model.dmc.shown.empty() ? "" : el("tpl:SceneToken", x.model.dmc.shown));
}

SoapReply operateSceneStatus(Exchange& x)
{
    const pugi::xml_node status = elementAt(x.request, "SceneStatus");
    bool start = false;
    DmcScene* scene = findScene(x, text(status, "SceneToken"));
    if (!scene)
        return invalid("No such scene");
    if (!boolean(status, "StartScene", start))
        return fault("env:Sender", {"ter:InvalidArgVal"}, "StartScene is a boolean");
    if (start)
        x.model.dmc.shown = scene->token;
    else if (x.model.dmc.shown == scene->token)
        x.model.dmc.shown.clear();
    return reply("OperateDMCSceneStatus");
}

SoapReply copyScene(Exchange& x)
{
    const DmcScene* source = findScene(x, text(x.request, "SrcSceneToken"));
    DmcScene* target = findScene(x, text(x.request, "DstSceneToken"));
    if (!source || !target)
        return invalid("No such scene");
    if (source != target) {
        target->walls = source->walls;
        target->windows = source->windows;
    }
    return reply("CopyDMCScene");
}

SoapReply clearScene(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    scene->walls.clear();
    scene->windows.clear();
    return reply("ClearDMCScene");
}

// A layout as the request gives it, or a fault that says what is wrong with it.
bool readWall(Exchange& x, const pugi::xml_node& layout, DmcWall& wall, SoapReply& faultReply)
{
    wall.name = text(layout, "VideoWallName");
    wall.ratio = text(layout, "ScreenRatio");
    if (wall.name.empty() || !integer(layout, "RowNum", 1, kMaxRows, wall.rows) ||
        !integer(layout, "ColumnNum", 1, kMaxRows, wall.columns) ||
        (wall.ratio != "4to3" && wall.ratio != "16to9" && wall.ratio != "full")) {
        faultReply = fault("env:Sender", {"ter:InvalidArgVal", "ter:ConfigModify"}, "Not a layout of this controller");
        return false;
    }
    wall.binds.clear();
    for (const pugi::xml_node& bind : layout.children()) {
        if (localName(bind.name()) != "OutputBind")
            continue;
        const std::string output = text(bind, "VideoOutToken");
        const std::string screen = text(bind, "ScreenToken");
        char* end = nullptr;
        const long number = std::strtol(screen.c_str(), &end, 10);
        if (std::find(x.model.videoOutputs.begin(), x.model.videoOutputs.end(), output) == x.model.videoOutputs.end() ||
            screen.empty() || *end != '\0' || number < 1 || number > wall.rows * wall.columns) {
            faultReply =
                invalid("A screen is bound to an output that the controller lacks, or is no screen of the wall");
            return false;
        }
        wall.binds.emplace_back(output, screen);
    }
    return true;
}

std::string layoutOf(const DmcWall& wall)
{
    std::string out = "<tpl:VideoWallLayout>" + el("tplt:VideoWallToken", wall.token) +
                      el("tplt:VideoWallName", wall.name) + el("tplt:RowNum", std::to_string(wall.rows)) +
                      el("tplt:ColumnNum", std::to_string(wall.columns)) + el("tplt:ScreenRatio", wall.ratio);
    for (const auto& [output, screen] : wall.binds)
        out += "<tplt:OutputBind>" + el("tplt:VideoOutToken", output) + el("tplt:ScreenToken", screen) +
               "</tplt:OutputBind>";
    return out + "</tpl:VideoWallLayout>";
}

SoapReply getVideoWallLayouts(Exchange& x)
{
    const DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    std::string content;
    for (const DmcWall& wall : scene->walls)
        content += layoutOf(wall);
    return reply("GetDMCVideoWallLayouts", content);
}

SoapReply createVideoWall(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    if (static_cast<int>(scene->walls.size()) >= kMaxWalls)
        return fault("env:Receiver", {"ter:Action", "ter:MaxVideoWalls"}, "The scene holds as many walls as it can");
    DmcWall wall;
    SoapReply faultReply;
    if (!readWall(x, elementAt(x.request, "VideoWallLayout"), wall, faultReply))
        return faultReply;
    wall.token = std::to_string(x.model.dmc.nextWall++);
    scene->walls.push_back(wall);
    return reply("CreateDMCVideoWall", el("tpl:VideoWallToken", wall.token));
}

SoapReply modifyVideoWall(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    const pugi::xml_node layout = elementAt(x.request, "VideoWallLayout");
    DmcWall* wall = scene ? findWall(*scene, text(layout, "VideoWallToken")) : nullptr;
    if (!wall)
        return invalid("No such scene or wall");
    DmcWall changed;
    SoapReply faultReply;
    if (!readWall(x, layout, changed, faultReply))
        return faultReply;
    changed.token = wall->token;
    *wall = changed;
    return reply("ModifyDMCVideoWall");
}

SoapReply deleteVideoWall(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    const std::string token = text(x.request, "VideoWallToken");
    if (!scene || !findWall(*scene, token))
        return invalid("No such scene or wall");
    scene->walls.erase(std::remove_if(scene->walls.begin(), scene->walls.end(),
                                      [&](const DmcWall& wall) { return wall.token == token; }),
                       scene->walls.end());
    // The wall's windows go with it.
    scene->windows.erase(std::remove_if(scene->windows.begin(), scene->windows.end(),
                                        [&](const DmcWindow& window) { return window.wall == token; }),
                         scene->windows.end());
    return reply("DeleteDMCVideoWall");
}

bool corner(const pugi::xml_node& config, const char* point, std::string& x, std::string& y)
{
    const pugi::xml_node node = elementAt(config, std::string("AreaVector/") + point);
    x = node.attribute("x").value();
    y = node.attribute("y").value();
    char* end = nullptr;
    std::strtof(x.c_str(), &end);
    if (x.empty() || *end != '\0')
        return false;
    std::strtof(y.c_str(), &end);
    return !y.empty() && *end == '\0';
}

bool readWindow(const DmcScene& scene, const pugi::xml_node& config, DmcWindow& window)
{
    window.wall = text(config, "VideoWallToken");
    window.token = text(config, "WindowToken");
    return std::any_of(scene.walls.begin(), scene.walls.end(),
                       [&](const DmcWall& wall) { return wall.token == window.wall; }) &&
           boolean(config, "Locked", window.locked) && corner(config, "LeftupPoint", window.left, window.top) &&
           corner(config, "RightDownPoint", window.right, window.bottom) &&
           integer(config, "Transparency", 0, 100, window.transparency) &&
           integer(config, "WindowLevel", 0, kMaxWindows, window.level) &&
           integer(config, "SequenceInterval", 0, 3600, window.sequenceInterval) &&
           integer(config, "PaneNum", 1, kMaxPanes, window.panes);
}

std::vector<pugi::xml_node> children(const pugi::xml_node& node, std::string_view name)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xml_node& child : node.children())
        if (localName(child.name()) == name)
            found.push_back(child);
    return found;
}

SoapReply createWindow(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    const std::vector<pugi::xml_node> configs = children(x.request, "WindowConfig");
    if (scene->windows.size() + configs.size() > static_cast<std::size_t>(kMaxWindows))
        return fault("env:Receiver", {"ter:Action", "ter:MaxWindows"}, "The scene holds as many windows as it can");
    std::vector<DmcWindow> made;
    for (const pugi::xml_node& config : configs) {
        DmcWindow window;
        if (!readWindow(*scene, config, window))
            return invalid("Not a window on a wall of the scene");
        made.push_back(window);
    }
    std::string tokens;
    for (DmcWindow& window : made) {
        window.token = std::to_string(x.model.dmc.nextWindow++);
        tokens += el("tpl:WindowToken", window.token);
        scene->windows.push_back(window);
    }
    return reply("CreateDMCWindow", tokens);
}

std::string windowConfig(const DmcWindow& window)
{
    return "<tpl:WindowConfig>" + el("tplt:VideoWallToken", window.wall) + el("tplt:WindowToken", window.token) +
           el("tplt:Locked", window.locked ? "true" : "false") + "<tplt:AreaVector><tplt:LeftupPoint x=\"" +
           xmlEscape(window.left) + "\" y=\"" + xmlEscape(window.top) + "\"/><tplt:RightDownPoint x=\"" +
           xmlEscape(window.right) + "\" y=\"" + xmlEscape(window.bottom) + "\"/></tplt:AreaVector>" +
           el("tplt:Transparency", std::to_string(window.transparency)) +
           el("tplt:WindowLevel", std::to_string(window.level)) +
           el("tplt:SequenceInterval", std::to_string(window.sequenceInterval)) +
           el("tplt:PaneNum", std::to_string(window.panes)) + "</tpl:WindowConfig>";
}

SoapReply getWindowConfigurations(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    if (!scene || !findWall(*scene, wall))
        return invalid("No such scene or wall");
    const std::string only = text(x.request, "WindowToken");
    std::string content;
    for (const DmcWindow& window : scene->windows)
        if (window.wall == wall && (only.empty() || window.token == only))
            content += windowConfig(window);
    return reply("GetDMCWindowConfigurations", content);
}

SoapReply modifyWindow(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    std::vector<DmcWindow> changed;
    for (const pugi::xml_node& config : children(x.request, "WindowConfig")) {
        DmcWindow window;
        const bool known = std::any_of(scene->windows.begin(), scene->windows.end(), [&](const DmcWindow& held) {
            return held.token == text(config, "WindowToken");
        });
        if (!known || !readWindow(*scene, config, window))
            return invalid("Not a window on a wall of the scene");
        changed.push_back(window);
    }
    // A change of the window keeps the sources of its panes.
    for (DmcWindow& window : changed)
        for (DmcWindow& held : scene->windows)
            if (held.token == window.token) {
                window.sources = held.sources;
                held = window;
            }
    return reply("ModifyDMCWindow");
}

SoapReply deleteWindow(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    if (!scene || !findWall(*scene, wall))
        return invalid("No such scene or wall");
    const std::vector<pugi::xml_node> tokens = children(x.request, "WindowToken");
    for (const pugi::xml_node& token : tokens)
        if (std::none_of(scene->windows.begin(), scene->windows.end(), [&](const DmcWindow& window) {
                return window.wall == wall && window.token == token.text().get();
            }))
            return invalid("No such window on the wall");
    for (const pugi::xml_node& token : tokens)
        scene->windows.erase(
            std::remove_if(scene->windows.begin(), scene->windows.end(),
                           [&](const DmcWindow& window) { return window.token == token.text().get(); }),
            scene->windows.end());
    return reply("DeleteDMCWindow");
}

// The window of the scene, wall and window tokens of a request.
DmcWindow* windowOf(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    const std::string token = text(x.request, "WindowToken");
    if (!scene)
        return nullptr;
    for (DmcWindow& window : scene->windows)
        if (window.wall == wall && window.token == token)
            return &window;
    return nullptr;
}

bool readSource(const pugi::xml_node& info, DmcSource& source)
{
    source.type = text(info, "VideoSourceType");
    source.id = text(info, "VideoSourceID");
    source.liveUrl = text(info, "LiveURL");
    source.mac = text(info, "Mac");
    source.serial = text(info, "SerialNumber");
    source.preset = text(info, "PresetToken");
    source.osd = text(info, "OSD");
    source.streamType = text(info, "VideoStreamType");
    int id = 0;
    return (source.type == "Local" || source.type == "Network") &&
           (source.id.empty() || integer(info, "VideoSourceID", 0, 0x7fffffff, id)) &&
           source.liveUrl.compare(0, 7, "rtsp://") == 0 && boolean(info, "EnablePreset", source.presetEnabled) &&
           boolean(info, "EnableOSD", source.osdEnabled) &&
           (source.streamType == "Main" || source.streamType == "Auxiliary" || source.streamType == "Third");
}

// The sources go to the window's panes from the first; a window takes no more than it has panes.
SoapReply setWindowVideoSource(Exchange& x)
{
    DmcWindow* window = windowOf(x);
    if (!window)
        return invalid("No such scene, wall or window");
    std::vector<DmcSource> sources;
    for (const pugi::xml_node& info : children(x.request, "VideoSourceInfo")) {
        DmcSource source;
        if (!readSource(info, source))
            return fault("env:Sender", {"ter:InvalidArgVal"}, "Not a video source");
        sources.push_back(source);
    }
    if (static_cast<int>(sources.size()) > window->panes)
        return fault("env:Sender", {"ter:InvalidArgVal"}, "More sources than the window has panes");
    window->sources = sources;
    return reply("SetDMCWindowVideoSource");
}

SoapReply getWindowVideoSource(Exchange& x)
{
    const DmcWindow* window = windowOf(x);
    if (!window)
        return invalid("No such scene, wall or window");
    std::string content;
    for (const DmcSource& source : window->sources)
        content += "<tpl:VideoSourceInfo>" + el("tplt:VideoSourceType", source.type) +
                   (source.id.empty() ? "" : el("tplt:VideoSourceID", source.id)) + el("tplt:LiveURL", source.liveUrl) +
                   el("tplt:Mac", source.mac) + el("tplt:SerialNumber", source.serial) +
                   el("tplt:EnablePreset", source.presetEnabled ? "true" : "false") +
                   (source.preset.empty() ? "" : el("tplt:PresetToken", source.preset)) +
                   el("tplt:EnableOSD", source.osdEnabled ? "true" : "false") +
                   (source.osd.empty() ? "" : el("tplt:OSD", source.osd)) +
                   el("tplt:VideoStreamType", source.streamType) + "</tpl:VideoSourceInfo>";
    return reply("GetDMCWindowVideoSource", content);
}

// "Start" and "Stop" run and halt the turns of the window's sources, the pages move through them; another word is
// no operation of the controller's.
SoapReply operateWindowSequence(Exchange& x)
{
    DmcWindow* window = windowOf(x);
    if (!window)
        return invalid("No such scene, wall or window");
    const std::string operation = text(x.request, "OperateType");
    if (operation != "Start" && operation != "Stop" && operation != "Page Up" && operation != "Page Down")
        return fault("env:Sender", {"ter:InvalidArgVal"}, "No such sequence operation");
    if (operation == "Start" || operation == "Stop")
        window->sequenceRunning = operation == "Start";
    return reply("OperateDMCWindowSequence");
}

constexpr std::size_t kMaxPlans = 8;
constexpr std::size_t kMaxPlanTimes = 16;

std::string timeOf(const char* element, const int (&parts)[3])
{
    return "<" + std::string(element) + "><tt:Hour>" + std::to_string(parts[0]) + "</tt:Hour><tt:Minute>" +
           std::to_string(parts[1]) + "</tt:Minute><tt:Second>" + std::to_string(parts[2]) + "</tt:Second></" +
           element + ">";
}

bool readTime(const pugi::xml_node& slot, const char* element, int (&parts)[3])
{
    const pugi::xml_node time = elementAt(slot, element);
    return integer(time, "Hour", 0, 23, parts[0]) && integer(time, "Minute", 0, 59, parts[1]) &&
           integer(time, "Second", 0, 59, parts[2]);
}

SoapReply getScenePlan(Exchange& x)
{
    std::string content = "<tpl:ScenePlan>" + el("tplt:Enable", x.model.dmc.planEnabled ? "true" : "false");
    for (const std::vector<DmcPlanTime>& config : x.model.dmc.plan) {
        content += "<tplt:PlanConfig>";
        for (const DmcPlanTime& slot : config)
            content += "<tplt:PlanTime>" + timeOf("tplt:BeginTime", slot.begin) + timeOf("tplt:EndTime", slot.end) +
                       el("tplt:SceneToken", slot.scene) + "</tplt:PlanTime>";
        content += "</tplt:PlanConfig>";
    }
    return reply("GetDMCScenePlan", content + "</tpl:ScenePlan>");
}

int secondsOf(const int (&parts)[3])
{
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Each slot shows a scene of the controller's from one time of day to a later one.
SoapReply setScenePlan(Exchange& x)
{
    const pugi::xml_node plan = elementAt(x.request, "ScenePlan");
    bool enabled = false;
    if (!boolean(plan, "Enable", enabled))
        return fault("env:Sender", {"ter:InvalidArgVal"}, "Enable is a boolean");
    std::vector<std::vector<DmcPlanTime>> configs;
    for (const pugi::xml_node& config : children(plan, "PlanConfig")) {
        std::vector<DmcPlanTime> slots;
        for (const pugi::xml_node& time : children(config, "PlanTime")) {
            DmcPlanTime slot;
            slot.scene = text(time, "SceneToken");
            if (!readTime(time, "BeginTime", slot.begin) || !readTime(time, "EndTime", slot.end) ||
                secondsOf(slot.begin) >= secondsOf(slot.end) || !findScene(x, slot.scene))
                return invalid("A slot is no span of a day, or names no scene of the controller's");
            slots.push_back(slot);
        }
        if (slots.size() > kMaxPlanTimes)
            return fault("env:Sender", {"ter:InvalidArgVal"}, "Too many slots in a plan");
        configs.push_back(slots);
    }
    if (configs.size() > kMaxPlans)
        return fault("env:Sender", {"ter:InvalidArgVal"}, "Too many plans");
    x.model.dmc.planEnabled = enabled;
    x.model.dmc.plan = configs;
    return reply("SetDMCScenePlan");
}

// The resolutions that every output offers, the first its best.
constexpr int kResolutions[][2] = {{1920, 1080}, {1280, 720}, {3840, 2160}};

std::string resolution(const char* element, int width, int height)
{
    return "<" + std::string(element) + "><tt:Width>" + std::to_string(width) + "</tt:Width><tt:Height>" +
           std::to_string(height) + "</tt:Height></" + element + ">";
}

// The inputs are HDMI; a source is plugged into the first two.
SoapReply getVideoInOptions(Exchange& x)
{
    std::string content;
    for (std::size_t i = 0; i < x.model.videoSources.size(); ++i) {
        const bool linked = i < 2;
        content += "<tpl:VideoInOptions>" + el("tplt:VideoInToken", std::to_string(i + 1)) +
                   el("tplt:LinkStatus", linked ? "true" : "false") + el("tplt:LinkType", "HDMI") +
                   (linked ? resolution("tplt:Resolution", 1920, 1080) : "") + "</tpl:VideoInOptions>";
    }
    return reply("GetDMCVideoInOptions", content);
}

SoapReply getVideoOutOptions(Exchange& x)
{
    std::string content;
    for (const std::string& output : x.model.videoOutputs) {
        content += "<tpl:VideoOutOptions>" + el("tplt:VideoOutToken", output) + el("tplt:LinkStatus", "true") +
                   el("tplt:LinkType", "HDMI");
        for (const auto& size : kResolutions)
            content += resolution("tplt:ResolutionList", size[0], size[1]);
        content += resolution("tplt:BestResolution", kResolutions[0][0], kResolutions[0][1]) + "</tpl:VideoOutOptions>";
    }
    return reply("GetDMCVideoOutOptions", content);
}

SoapReply getVideoOutConfiguration(Exchange& x)
{
    return reply("GetDMCVideoOutConfiguration",
                 "<tpl:VideoOutConfig>" +
                     resolution("tplt:Resolution", x.model.dmc.outputWidth, x.model.dmc.outputHeight) +
                     "</tpl:VideoOutConfig>");
}

SoapReply setVideoOutConfiguration(Exchange& x)
{
    int width = 0;
    int height = 0;
    const pugi::xml_node size = elementAt(x.request, "VideoOutConfig/Resolution");
    const bool offered = integer(size, "Width", 1, 100000, width) && integer(size, "Height", 1, 100000, height) &&
                         std::any_of(std::begin(kResolutions), std::end(kResolutions),
                                     [&](const int(&offer)[2]) { return offer[0] == width && offer[1] == height; });
    if (!offered)
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:ConfigModify"}, "The outputs offer no such resolution");
    x.model.dmc.outputWidth = width;
    x.model.dmc.outputHeight = height;
    return reply("SetDMCVideoOutConfiguration");
}

// Only a controller answers these; on another device they are actions that it does not support.
template <SoapReply (*run)(Exchange&)>
SoapReply onController(Exchange& x)
{
    return x.model.dmc.controller ? run(x) : actionNotSupported();
}

struct Entry {
    const char* name;
    Operation run;
};

constexpr Entry kOperations[] = {
    {"GetDMCSceneInfos", onController<getSceneInfos>},
    {"SetDMCSceneInfo", onController<setSceneInfo>},
    {"GetDMCCurrentScene", onController<getCurrentScene>},
    {"OperateDMCSceneStatus", onController<operateSceneStatus>},
    {"CopyDMCScene", onController<copyScene>},
    {"ClearDMCScene", onController<clearScene>},
    {"GetDMCVideoWallLayouts", onController<getVideoWallLayouts>},
    {"CreateDMCVideoWall", onController<createVideoWall>},
    {"ModifyDMCVideoWall", onController<modifyVideoWall>},
    {"DeleteDMCVideoWall", onController<deleteVideoWall>},
    {"CreateDMCWindow", onController<createWindow>},
    {"GetDMCWindowConfigurations", onController<getWindowConfigurations>},
    {"ModifyDMCWindow", onController<modifyWindow>},
    {"DeleteDMCWindow", onController<deleteWindow>},
    {"SetDMCWindowVideoSource", onController<setWindowVideoSource>},
    {"GetDMCWindowVideoSource", onController<getWindowVideoSource>},
    {"OperateDMCWindowSequence", onController<operateWindowSequence>},
    {"GetDMCScenePlan", onController<getScenePlan>},
    {"SetDMCScenePlan", onController<setScenePlan>},
    {"GetDMCVideoInOptions", onController<getVideoInOptions>},
    {"GetDMCVideoOutOptions", onController<getVideoOutOptions>},
    {"GetDMCVideoOutConfiguration", onController<getVideoOutConfiguration>},
    {"SetDMCVideoOutConfiguration", onController<setVideoOutConfiguration>},
};

} // namespace

Operation findDmcOperation(Service service, std::string_view nsName, std::string_view name)
{
    if (service != Service::Plus || nsName != ns::kPlus)
        return nullptr;
    return operationNamed(kOperations, name);
}

} // namespace sim
