// The video-wall controller's part of the plus service: what it can do, its scenes, the one that it shows, the
// walls, windows, virtual LEDs and base maps that each scene holds with the sources of the windows' panes, kept as
// written, the stream that a pane decodes, the pictures that it stores for base maps, the plan that shows the scenes
// by time of day, and its video inputs and outputs. A token that names nothing of the controller's is refused, and so
// is a value outside what its capabilities announce.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "simulator/http_server.h"
#include "simulator/onvif_dmc_elements.h"
#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

constexpr int kMaxRows = 4;     // screens of a wall, one above the other
constexpr int kMaxColumns = 6;  // screens of a wall side by side
constexpr int kMaxWalls = 4;    // walls of a scene
constexpr int kMaxWindows = 16; // windows of a scene
constexpr int kMaxPanes = 16;
constexpr int kMaxPollWindows = 4;     // windows of a scene whose sources take turns at once
constexpr int kMaxLeds = 8;            // virtual LEDs of a wall
constexpr std::size_t kMaxChars = 128; // characters of an LED's text
constexpr int kSpeeds[2] = {1, 10};    // an LED's move speed, least and most
constexpr int kFontSizes[2] = {12, 128};
constexpr int kMaxBaseMaps = 4;       // base maps of a wall
constexpr int kMaxPictures = 16;      // stored pictures
constexpr int kMaxPicPixel = 8294400; // 3840 x 2160

// Where the pictures of base maps are sent and fetched, each at a path of its token below this.
constexpr char kBaseMapPath[] = "/dmc/basemaps";

constexpr const char* kRatios[] = {"4to3", "16to9", "full"};
constexpr const char* kPicFormats[] = {"JPG", "BMP", "PNG"};
constexpr const char* kMoveModes[] = {"Normal", "Smooth", "Static"};
constexpr const char* kDirections[] = {"Left", "Right", "Any"};
constexpr const char* kFontStyles[] = {"SongTypeface", "Boldface", "YouYuan", "MicroAccorBlack"};

template <std::size_t N>
bool oneOf(const std::string& value, const char* const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names), [&](const char* name) { return value == name; });
}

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
        target->leds = source->leds;
        target->baseMaps = source->baseMaps;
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
    scene->leds.clear();
    scene->baseMaps.clear();
    return reply("ClearDMCScene");
}

// A layout as the request gives it, or a fault that says what is wrong with it.
bool readWall(Exchange& x, const pugi::xml_node& layout, DmcWall& wall, SoapReply& faultReply)
{
    wall.name = text(layout, "VideoWallName");
    wall.ratio = text(layout, "ScreenRatio");
    if (wall.name.empty() || !integer(layout, "RowNum", 1, kMaxRows, wall.rows) ||
        !integer(layout, "ColumnNum", 1, kMaxColumns, wall.columns) || !oneOf(wall.ratio, kRatios)) {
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
    // The wall's windows, LEDs and base maps go with it.
    scene->windows.erase(std::remove_if(scene->windows.begin(), scene->windows.end(),
                                        [&](const DmcWindow& window) { return window.wall == token; }),
                         scene->windows.end());
    scene->leds.erase(
        std::remove_if(scene->leds.begin(), scene->leds.end(), [&](const DmcLed& led) { return led.wall == token; }),
        scene->leds.end());
    scene->baseMaps.erase(std::remove_if(scene->baseMaps.begin(), scene->baseMaps.end(),
                                         [&](const DmcBaseMap& map) { return map.wall == token; }),
                          scene->baseMaps.end());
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
    if (operation == "Start" && !window->sequenceRunning) {
        const DmcScene* scene = sceneOf(x);
        if (std::count_if(scene->windows.begin(), scene->windows.end(),
                          [](const DmcWindow& held) { return held.sequenceRunning; }) >= kMaxPollWindows)
            return fault("env:Receiver", {"ter:Action", "ter:MaxPollWindows"},
                         "As many windows of the scene take turns as can");
    }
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

// What the controller announces; every bound below is one that its operations keep.
template <std::size_t N>
std::string listOf(const char* element, const char* const (&names)[N])
{
    std::string out;
    for (const char* name : names)
        out += el(element, name);
    return out;
}

std::string number(const char* element, long value)
{
    return el(element, std::to_string(value));
}

SoapReply getCapabilities(Exchange& x)
{
    const std::string wall = "<tplt:VideoWall>" + number("tplt:MaxVideoWallNum", kMaxWalls) +
                             number("tplt:MaxScreenNumHorizontal", kMaxColumns) +
                             number("tplt:MaxScreenNumVertical", kMaxRows) +
                             listOf("tplt:SupportScreenRatio", kRatios) + "</tplt:VideoWall>";
    const std::string window =
        "<tplt:Window>" + number("tplt:MaxWindowNum", kMaxWindows) + number("tplt:MaxLayerArea", kMaxWindows) +
        number("tplt:MaxWindowPaneNum", kMaxPanes) + number("tplt:MaxVideoSource", kMaxPanes) +
        number("tplt:MaxPollWindow", kMaxPollWindows) + number("tplt:MinWindowWidth", 160) +
        number("tplt:MinWindowHeight", 90) + el("tplt:SupportTransparency", "true") + "</tplt:Window>";
    const std::string baseMap =
        "<tplt:BaseMap>" + number("tplt:MaxBaseMapNum", kMaxBaseMaps) + number("tplt:MaxPicSourceNum", kMaxPictures) +
        number("tplt:MaxPicPixel", kMaxPicPixel) + listOf("tplt:SupportPicFormat", kPicFormats) + "</tplt:BaseMap>";
    const std::string led =
        "<tplt:VirtualLED>" + number("tplt:MaxVirtualLEDNum", kMaxLeds) +
        number("tplt:MaxCharNum", static_cast<long>(kMaxChars)) + number("tplt:SupportColorBg", 1) +
        number("tplt:SupportColorFg", 1) + listOf("tplt:SupportMoveMode", kMoveModes) +
        listOf("tplt:SupportMoveDirection", kDirections) + "<tplt:MoveSpeedRange>" + number("tt:Min", kSpeeds[0]) +
        number("tt:Max", kSpeeds[1]) + "</tplt:MoveSpeedRange><tplt:FontSizeRange>" + number("tt:Min", kFontSizes[0]) +
        number("tt:Max", kFontSizes[1]) + "</tplt:FontSizeRange>" + listOf("tplt:SupportFontStyle", kFontStyles) +
        el("tplt:SupportTransparency", "false") + "</tplt:VirtualLED>";
    return reply("GetDMCCapabilities", "<tpl:DMCCapabilities>" + el("tplt:SupportBackDisplay", "false") +
                                           number("tplt:MaxSceneNum", static_cast<long>(x.model.dmc.scenes.size())) +
                                           number("tplt:VideoInNum", static_cast<long>(x.model.videoSources.size())) +
                                           number("tplt:VideoOutNum", static_cast<long>(x.model.videoOutputs.size())) +
                                           wall + window + baseMap + led + "</tpl:DMCCapabilities>");
}

bool decimal(const std::string& value)
{
    char* end = nullptr;
    std::strtof(value.c_str(), &end);
    return !value.empty() && *end == '\0';
}

// A tt:Color: X, Y and Z are required floats.
bool colour(const pugi::xml_node& config, const char* element, std::string (&xyz)[3])
{
    const pugi::xml_node node = elementAt(config, element);
    const char* const names[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        xyz[i] = node.attribute(names[i]).value();
        if (!decimal(xyz[i]))
            return false;
    }
    return true;
}

// Characters, not bytes, of a UTF-8 text.
std::size_t characters(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

bool onWall(const DmcScene& scene, const std::string& wall)
{
    return std::any_of(scene.walls.begin(), scene.walls.end(), [&](const DmcWall& held) { return held.token == wall; });
}

// An LED as the request gives it, or a fault that says what is wrong with it.
bool readLed(const DmcScene& scene, const pugi::xml_node& config, DmcLed& led, SoapReply& faultReply)
{
    led.wall = text(config, "VideoWallToken");
    led.token = text(config, "VirtualLEDConfigToken");
    led.content = text(config, "Content");
    led.moveMode = text(config, "LEDMoveMode");
    led.direction = text(config, "LEDMoveDirection");
    led.fontStyle = text(config, "LEDFontStyle");
    if (!onWall(scene, led.wall)) {
        faultReply = invalid("No such wall in the scene");
        return false;
    }
    if (!boolean(config, "Enable", led.enabled) || characters(led.content) > kMaxChars ||
        !colour(config, "FontColor", led.fontColor) || !colour(config, "BackgroundColor", led.background) ||
        !corner(config, "LeftupPoint", led.left, led.top) || !corner(config, "RightDownPoint", led.right, led.bottom) ||
        !integer(config, "Transparency", 0, 100, led.transparency) || !oneOf(led.moveMode, kMoveModes) ||
        !oneOf(led.direction, kDirections) || !integer(config, "LEDMoveSpeed", kSpeeds[0], kSpeeds[1], led.speed) ||
        !integer(config, "LEDFontSize", kFontSizes[0], kFontSizes[1], led.fontSize) ||
        !oneOf(led.fontStyle, kFontStyles)) {
        faultReply = fault("env:Sender", {"ter:InvalidArgVal"}, "Not a virtual LED of this controller");
        return false;
    }
    return true;
}

std::string point(const char* element, const std::string& x, const std::string& y)
{
    return "<" + std::string(element) + " x=\"" + xmlEscape(x) + "\" y=\"" + xmlEscape(y) + "\"/>";
}

std::string area(const std::string& left, const std::string& top, const std::string& right, const std::string& bottom)
{
    return "<tplt:AreaVector>" + point("tplt:LeftupPoint", left, top) + point("tplt:RightDownPoint", right, bottom) +
           "</tplt:AreaVector>";
}

std::string colourOf(const char* element, const std::string (&xyz)[3])
{
    return "<" + std::string(element) + " X=\"" + xmlEscape(xyz[0]) + "\" Y=\"" + xmlEscape(xyz[1]) + "\" Z=\"" +
           xmlEscape(xyz[2]) + "\"/>";
}

std::string ledConfig(const DmcLed& led)
{
    return "<tpl:VirtualLEDConfig>" + el("tplt:Enable", led.enabled ? "true" : "false") +
           el("tplt:VideoWallToken", led.wall) + el("tplt:VirtualLEDConfigToken", led.token) +
           el("tplt:Content", led.content) + colourOf("tplt:FontColor", led.fontColor) +
           colourOf("tplt:BackgroundColor", led.background) + area(led.left, led.top, led.right, led.bottom) +
           number("tplt:Transparency", led.transparency) + el("tplt:LEDMoveMode", led.moveMode) +
           el("tplt:LEDMoveDirection", led.direction) + number("tplt:LEDMoveSpeed", led.speed) +
           number("tplt:LEDFontSize", led.fontSize) + el("tplt:LEDFontStyle", led.fontStyle) +
           "</tpl:VirtualLEDConfig>";
}

SoapReply getLeds(Exchange& x)
{
    const DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    if (!scene || !onWall(*scene, wall))
        return invalid("No such scene or wall");
    const std::string only = text(x.request, "VirtualLEDConfigToken");
    std::string content;
    for (const DmcLed& led : scene->leds)
        if (led.wall == wall && (only.empty() || led.token == only))
            content += ledConfig(led);
    return reply("GetDMCVirtualLEDConfigurations", content);
}

SoapReply createLed(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    DmcLed led;
    SoapReply faultReply;
    if (!readLed(*scene, elementAt(x.request, "VirtualLEDConfig"), led, faultReply))
        return faultReply;
    if (std::count_if(scene->leds.begin(), scene->leds.end(),
                      [&](const DmcLed& held) { return held.wall == led.wall; }) >= kMaxLeds)
        return fault("env:Receiver", {"ter:Action", "ter:MaxVirtualLEDs"}, "The wall holds as many LEDs as it can");
    led.token = std::to_string(x.model.dmc.nextLed++);
    scene->leds.push_back(led);
    return reply("CreateDMCVirtualLED", el("tpl:VirtualLEDConfigToken", led.token));
}

DmcLed* findLed(DmcScene& scene, const std::string& wall, const std::string& token)
{
    for (DmcLed& led : scene.leds)
        if (led.wall == wall && led.token == token)
            return &led;
    return nullptr;
}

SoapReply modifyLed(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    DmcLed changed;
    SoapReply faultReply;
    if (!readLed(*scene, elementAt(x.request, "VirtualLEDConfig"), changed, faultReply))
        return faultReply;
    DmcLed* led = findLed(*scene, changed.wall, changed.token);
    if (!led)
        return invalid("No such LED on the wall");
    *led = changed;
    return reply("ModifyDMCVirtualLED");
}

SoapReply deleteLed(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    const std::string token = text(x.request, "VirtualLEDConfigToken");
    if (!scene || !findLed(*scene, wall, token))
        return invalid("No such scene, wall or LED");
    scene->leds.erase(std::remove_if(scene->leds.begin(), scene->leds.end(),
                                     [&](const DmcLed& led) { return led.wall == wall && led.token == token; }),
                      scene->leds.end());
    return reply("DeleteDMCVirtualLED");
}

// The parts of a pane's live address "rtsp://[user:password@]host[:port]/c<channel>/...", the host unbracketed.
struct LiveAddress {
    std::string host;
    bool v6 = false;
    int port = 554;
    int channel = 1;
};

LiveAddress liveAddress(const std::string& url)
{
    LiveAddress out;
    std::string rest = url.substr(7); // after "rtsp://"
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    const std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    std::size_t colon = std::string::npos;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        out.host = authority.substr(1, close - 1);
        out.v6 = true;
        colon = authority.find(':', close);
    } else {
        colon = authority.find(':');
        out.host = authority.substr(0, colon);
    }
    if (colon != std::string::npos)
        out.port = std::atoi(authority.c_str() + colon + 1);
    if (path.compare(0, 2, "/c") == 0)
        out.channel = std::atoi(path.c_str() + 2);
    return out;
}

// A pane, numbered from 1 within its window, decodes the source set for it, as a stream of the kind that the
// source names.
SoapReply getPaneStream(Exchange& x)
{
    const DmcWindow* window = windowOf(x);
    if (!window)
        return invalid("No such scene, wall or window");
    int pane = 0;
    if (!integer(x.request, "PaneToken", 1, window->panes, pane))
        return invalid("No such pane in the window");
    if (pane > static_cast<int>(window->sources.size()))
        return invalid("The pane decodes nothing");
    const DmcSource& source = window->sources[static_cast<std::size_t>(pane - 1)];
    const LiveAddress address = liveAddress(source.liveUrl);
    const bool main = source.streamType == "Main";
    return reply("GetDMCPaneCurStreamInfo",
                 "<tpl:StreamInfo>" + el("tplt:WorkType", "Live") + "<tplt:IpAddress>" +
                     el("tt:Type", address.v6 ? "IPv6" : "IPv4") +
                     el(address.v6 ? "tt:IPv6Address" : "tt:IPv4Address", address.host) + "</tplt:IpAddress>" +
                     number("tplt:Port", address.port) + number("tplt:RemoteChlId", address.channel) +
                     "<tplt:Resolution>" + number("tt:Width", main ? 1920 : 640) +
                     number("tt:Height", main ? 1080 : 360) + "</tplt:Resolution>" + number("tplt:FrameRate", 25) +
                     number("tplt:Bitrate", main ? 4096 : 512) + "</tpl:StreamInfo>");
}

bool storedPicture(Exchange& x, const std::string& token)
{
    return std::any_of(x.model.dmc.pictures.begin(), x.model.dmc.pictures.end(),
                       [&](const DmcPicture& picture) { return picture.token == token; });
}

bool readBaseMap(Exchange& x, const DmcScene& scene, const pugi::xml_node& config, DmcBaseMap& map,
                 SoapReply& faultReply)
{
    map.wall = text(config, "VideoWallToken");
    map.token = text(config, "BaseMapConfigToken");
    map.picture = text(config, "PicToken");
    if (!onWall(scene, map.wall) || !storedPicture(x, map.picture)) {
        faultReply = invalid("No such wall in the scene, or no such stored picture");
        return false;
    }
    if (!boolean(config, "Enable", map.enabled) || !corner(config, "LeftupPoint", map.left, map.top) ||
        !corner(config, "RightDownPoint", map.right, map.bottom)) {
        faultReply = fault("env:Sender", {"ter:InvalidArgVal"}, "Not a base map of this controller");
        return false;
    }
    return true;
}

std::string baseMapConfig(const DmcBaseMap& map)
{
    return "<tpl:BaseMapConfig>" + el("tplt:Enable", map.enabled ? "true" : "false") +
           el("tplt:VideoWallToken", map.wall) + el("tplt:BaseMapConfigToken", map.token) +
           el("tplt:PicToken", map.picture) + area(map.left, map.top, map.right, map.bottom) + "</tpl:BaseMapConfig>";
}

DmcBaseMap* findBaseMap(DmcScene& scene, const std::string& wall, const std::string& token)
{
    for (DmcBaseMap& map : scene.baseMaps)
        if (map.wall == wall && map.token == token)
            return &map;
    return nullptr;
}

SoapReply getBaseMaps(Exchange& x)
{
    const DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    if (!scene || !onWall(*scene, wall))
        return invalid("No such scene or wall");
    const std::string only = text(x.request, "BaseMapConfigToken");
    std::string content;
    for (const DmcBaseMap& map : scene->baseMaps)
        if (map.wall == wall && (only.empty() || map.token == only))
            content += baseMapConfig(map);
    return reply("GetDMCBaseMapConfigurations", content);
}

SoapReply createBaseMap(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    DmcBaseMap map;
    SoapReply faultReply;
    if (!readBaseMap(x, *scene, elementAt(x.request, "BaseMapConfig"), map, faultReply))
        return faultReply;
    if (std::count_if(scene->baseMaps.begin(), scene->baseMaps.end(),
                      [&](const DmcBaseMap& held) { return held.wall == map.wall; }) >= kMaxBaseMaps)
        return fault("env:Receiver", {"ter:Action", "ter:MaxBaseMaps"}, "The wall holds as many base maps as it can");
    map.token = std::to_string(x.model.dmc.nextBaseMap++);
    scene->baseMaps.push_back(map);
    return reply("CreateDMCBaseMap", el("tpl:BaseMapConfigToken", map.token));
}

SoapReply modifyBaseMap(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    DmcBaseMap changed;
    SoapReply faultReply;
    if (!readBaseMap(x, *scene, elementAt(x.request, "BaseMapConfig"), changed, faultReply))
        return faultReply;
    DmcBaseMap* map = findBaseMap(*scene, changed.wall, changed.token);
    if (!map)
        return invalid("No such base map on the wall");
    *map = changed;
    return reply("ModifyDMCBaseMap");
}

SoapReply deleteBaseMap(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    const std::string token = text(x.request, "BaseMapConfigToken");
    if (!scene || !findBaseMap(*scene, wall, token))
        return invalid("No such scene, wall or base map");
    scene->baseMaps.erase(std::remove_if(scene->baseMaps.begin(), scene->baseMaps.end(),
                                         [&](const DmcBaseMap& map) { return map.wall == wall && map.token == token; }),
                          scene->baseMaps.end());
    return reply("DeleteDMCBaseMap");
}

SoapReply getPictures(Exchange& x)
{
    std::string content;
    for (const DmcPicture& picture : x.model.dmc.pictures)
        content += "<tpl:BaseMapSrcInfo>" + el("tplt:PicToken", picture.token) + el("tplt:BaseMapName", picture.name) +
                   "</tpl:BaseMapSrcInfo>";
    return reply("GetDMCBaseMapSrcInfos", content);
}

// A tt:Name has 1 to 64 characters.
SoapReply setPicture(Exchange& x)
{
    const pugi::xml_node info = elementAt(x.request, "BaseMapSrcInfo");
    const std::string token = text(info, "PicToken");
    const std::string name = text(info, "BaseMapName");
    const auto found = std::find_if(x.model.dmc.pictures.begin(), x.model.dmc.pictures.end(),
                                    [&](const DmcPicture& picture) { return picture.token == token; });
    if (found == x.model.dmc.pictures.end())
        return invalid("No such stored picture");
    if (name.empty() || characters(name) > 64)
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:InvalidName"}, "A picture's name has 1 to 64 characters");
    found->name = name;
    return reply("SetDMCBaseMapSrcInfo");
}

SoapReply getUploadUrl(Exchange& x)
{
    return reply("GetDMCUploadBaseMapURL", el("tpl:UploadBaseMapURL", x.serviceBase + kBaseMapPath));
}

SoapReply getDownloadUrl(Exchange& x)
{
    return reply("GetDMCDownloadBaseMapURL", el("tpl:DownloadBaseMapURL", x.serviceBase + kBaseMapPath));
}

// Only a controller answers these; on another device they are actions that it does not support. The controller
// refuses an element that it does not know, as it would any other request that it cannot read.
template <SoapReply (*run)(Exchange&)>
SoapReply onController(Exchange& x)
{
    if (!x.model.dmc.controller)
        return actionNotSupported();
    const std::string unknown = dmcUnknownElement(x.request);
    return unknown.empty() ? run(x)
                           : fault("env:Sender", {"ter:InvalidArgs"}, "No element " + unknown + " in this request");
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
    {"GetDMCCapabilities", onController<getCapabilities>},
    {"GetDMCVirtualLEDConfigurations", onController<getLeds>},
    {"CreateDMCVirtualLED", onController<createLed>},
    {"ModifyDMCVirtualLED", onController<modifyLed>},
    {"DeleteDMCVirtualLED", onController<deleteLed>},
    {"GetDMCPaneCurStreamInfo", onController<getPaneStream>},
    {"GetDMCBaseMapConfigurations", onController<getBaseMaps>},
    {"CreateDMCBaseMap", onController<createBaseMap>},
    {"ModifyDMCBaseMap", onController<modifyBaseMap>},
    {"DeleteDMCBaseMap", onController<deleteBaseMap>},
    {"GetDMCBaseMapSrcInfos", onController<getPictures>},
    {"SetDMCBaseMapSrcInfo", onController<setPicture>},
    {"GetDMCUploadBaseMapURL", onController<getUploadUrl>},
    {"GetDMCDownloadBaseMapURL", onController<getDownloadUrl>},
};

// A picture file starts as one of the formats that the controller announces.
bool pictureFile(const std::string& file)
{
    return file.compare(0, 3, "\xff\xd8\xff") == 0 || file.compare(0, 2, "BM") == 0 ||
           file.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

} // namespace

bool dmcReplayNamesAPane(const DmcState& state, const std::string& address)
{
    const std::string prefix = "/replay/dmc?";
    if (address.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::map<std::string, std::string> values;
    std::size_t at = prefix.size();
    while (at <= address.size()) {
        std::size_t end = address.find('&', at);
        if (end == std::string::npos)
            end = address.size();
        const std::string pair = address.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos)
            values.emplace(pair.substr(0, equals), pair.substr(equals + 1));
        at = end + 1;
    }
    std::string tokens[4];
    std::size_t from = 0;
    const std::string pane = values["paneID"];
    for (int i = 0; i < 4; ++i) {
        const std::size_t slash = i < 3 ? pane.find('/', from) : pane.size();
        if (slash == std::string::npos)
            return false;
        tokens[i] = pane.substr(from, slash - from);
        from = slash + 1;
    }
    char* end = nullptr;
    const long long begin = std::strtoll(values["B"].c_str(), &end, 10);
    const bool spanRead = !values["B"].empty() && *end == '\0';
    const long long finish = std::strtoll(values["E"].c_str(), &end, 10);
    if (!spanRead || values["E"].empty() || *end != '\0' || finish <= begin || values.count("type") == 0 ||
        values["url"].compare(0, 7, "rtsp://") != 0)
        return false;
    const long paneNumber = std::strtol(tokens[3].c_str(), &end, 10);
    if (tokens[3].empty() || *end != '\0')
        return false;
    for (const DmcScene& scene : state.scenes)
        if (scene.token == tokens[0])
            for (const DmcWindow& window : scene.windows)
                if (window.wall == tokens[1] && window.token == tokens[2])
                    return paneNumber >= 1 && paneNumber <= window.panes;
    return false;
}

void addBaseMapTransfers(CHttpServer& server, DeviceModel& model, std::mutex& lock)
{
    for (int id = 1; id <= kMaxPictures; ++id) {
        const std::string token = std::to_string(id);
        const std::string path = std::string(kBaseMapPath) + "/" + token;
        server.setHandler("POST", path, [&model, &lock, token](const Request& request) {
            if (!pictureFile(request.body))
                return Reply{415, {}, ""};
            const std::lock_guard<std::mutex> guard(lock);
            std::vector<DmcPicture>& pictures = model.dmc.pictures;
            auto found = std::find_if(pictures.begin(), pictures.end(),
                                      [&](const DmcPicture& picture) { return picture.token == token; });
            if (found == pictures.end())
                found = pictures.insert(pictures.end(), {token, "Picture " + token, ""});
            found->file = request.body;
            return Reply{200, {}, ""};
        });
        server.setHandler("GET", path, [&model, &lock, token](const Request&) {
            const std::lock_guard<std::mutex> guard(lock);
            for (const DmcPicture& picture : model.dmc.pictures)
                if (picture.token == token && !picture.file.empty())
                    return Reply{200, {{"Content-Type", "application/octet-stream"}}, picture.file};
            return Reply{404, {}, ""};
        });
    }
}

Operation findDmcOperation(Service service, std::string_view nsName, std::string_view name)
{
    if (service != Service::Plus || nsName != ns::kPlus)
        return nullptr;
    return operationNamed(kOperations, name);
}

} // namespace sim
