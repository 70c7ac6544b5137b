// The video-wall controller's scenes: their names, the one that it shows and the plan that shows them by time of
// day, and the walls that each scene holds with the outputs bound to their screens.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulator/onvif_dmc_parts.h"

namespace sim {

namespace dmc {

// Operations that change something check the whole request first and only then write to
// x.model.dmc, so a refused request leaves scenes, shown token and plan as they were. readWall
// turns a request's layout into a DmcWall for both creating and modifying, and layoutOf writes one
// back. Walls live inside their scene, but new ones take their tokens from one counter for all
// scenes. Windows, LEDs and base maps name their wall by its token, so copying, clearing and
// deleting must treat them together with the walls.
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
    // The token stays as it is, because the shown scene and the slots of the plan refer to the
    // scene by it. An empty SceneDescription clears the old text.
    scene->name = name;
    scene->description = text(info, "SceneDescription");
    return reply("SetDMCSceneInfo");
}

SoapReply getCurrentScene(Exchange& x)
{
    // An empty token means that no scene is shown; the reply then has no SceneToken element rather
    // than an empty one.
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
    // Starting replaces whichever scene was shown, so at most one is shown at a time. Stopping
    // counts only for the shown scene: with "2" shown, a stop of "1" succeeds and leaves "2" in
    // place.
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
    // The target keeps its own token, name and description and loses its former content. Wall and
    // window tokens are copied unchanged, which keeps each window's reference to its wall intact.
    // The same wall token can therefore stand in two scenes, and a lookup has to find the scene
    // before the wall. A copy of a scene onto itself changes nothing.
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
    // All four lists are emptied together, since a window, LED or base map left behind would name
    // a wall that is gone. The scene itself stays, with its name, and remains shown if it was.
    scene->walls.clear();
    scene->windows.clear();
    scene->leds.clear();
    scene->baseMaps.clear();
    return reply("ClearDMCScene");
}

// A layout as the request gives it, or a fault that says what is wrong with it.
bool readWall(Exchange& x, const pugi::xml_node& layout, DmcWall& wall, SoapReply& faultReply)
{
    // The caller sets the token, because a new wall gets a fresh one and a changed wall keeps its
    // own. On failure the wall may be half filled, so callers pass a local one and drop it.
    wall.name = text(layout, "VideoWallName");
    wall.ratio = text(layout, "ScreenRatio");
    // Rows and columns must be read before the binds, whose screen numbers are checked against
    // their product.
    if (wall.name.empty() || !integer(layout, "RowNum", 1, kMaxRows, wall.rows) ||
        !integer(layout, "ColumnNum", 1, kMaxColumns, wall.columns) || !oneOf(wall.ratio, kRatios)) {
        faultReply = fault("env:Sender", {"ter:InvalidArgVal", "ter:ConfigModify"}, "Not a layout of this controller");
        return false;
    }
    wall.binds.clear();
    for (const pugi::xml_node& bind : layout.children()) {
        if (localName(bind.name()) != "OutputBind")
            continue;
        // Both tokens are stored as the request wrote them; the number parsed from the screen
        // serves the range check only.
        const std::string output = text(bind, "VideoOutToken");
        const std::string screen = text(bind, "ScreenToken");
        char* end = nullptr;
        const long number = std::strtol(screen.c_str(), &end, 10);
        // Screens count from 1 to rows times columns: a wall of 2 rows and 3 columns takes "1" to
        // "6" and refuses "0", "7" and "2a". The empty test is needed because strtol leaves end at
        // the terminator for an empty string too.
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
    // The limit holds for each scene by itself: with 4 walls held, a fifth is refused before its
    // layout is read.
    if (static_cast<int>(scene->walls.size()) >= kMaxWalls)
        return fault("env:Receiver", {"ter:Action", "ter:MaxVideoWalls"}, "The scene holds as many walls as it can");
    DmcWall wall;
    SoapReply faultReply;
    if (!readWall(x, elementAt(x.request, "VideoWallLayout"), wall, faultReply))
        return faultReply;
    // The counter moves only once the layout has passed, so a refused request uses up no token.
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
    // The layout is read into a separate wall, so that a fault halfway through the binds leaves
    // the held wall untouched.
    DmcWall changed;
    SoapReply faultReply;
    if (!readWall(x, layout, changed, faultReply))
        return faultReply;
    // readWall does not fill the token; without this line the wall would lose it, and its windows,
    // LEDs and base maps would no longer find it.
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
    // Only this scene's lists are searched, so a copied scene keeps its wall of the same token.
    // The captured token is a string of its own and outlives the erased wall for the three
    // removals that follow.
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

// The two bounds multiply: a stored plan has at most 8 configurations of 16 slots, 128 slots in
// all.
constexpr std::size_t kMaxPlans = 8;
constexpr std::size_t kMaxPlanTimes = 16;

std::string timeOf(const char* element, const int (&parts)[3])
{
    return "<" + std::string(element) + "><tt:Hour>" + std::to_string(parts[0]) + "</tt:Hour><tt:Minute>" +
           std::to_string(parts[1]) + "</tt:Minute><tt:Second>" + std::to_string(parts[2]) + "</tt:Second></" +
           element + ">";
}

// Reading stops at the first part that is missing or out of range, so the later parts are then not
// set. Hour 24 and second 60 are refused, which makes 23:59:59 the latest time.
bool readTime(const pugi::xml_node& slot, const char* element, int (&parts)[3])
{
    const pugi::xml_node time = elementAt(slot, element);
    return integer(time, "Hour", 0, 23, parts[0]) && integer(time, "Minute", 0, 59, parts[1]) &&
           integer(time, "Second", 0, 59, parts[2]);
}

SoapReply getScenePlan(Exchange& x)
{
    // The slots are listed whether or not the plan is enabled, so a client can read back a plan
    // that is switched off.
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

// Seconds since midnight make two times comparable as single numbers: 08:30:15 gives 28800 + 1800
// + 15 = 30615.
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
    // The new plan is gathered here and replaces the old one as a whole at the end. A request
    // without any PlanConfig empties the plan.
    std::vector<std::vector<DmcPlanTime>> configs;
    for (const pugi::xml_node& config : children(plan, "PlanConfig")) {
        std::vector<DmcPlanTime> slots;
        for (const pugi::xml_node& time : children(config, "PlanTime")) {
            DmcPlanTime slot;
            slot.scene = text(time, "SceneToken");
            // The times must be read before they are compared, as a failed read leaves parts
            // unset. A slot can't run over midnight: 22:00 to 06:00 compares 79200 with 21600 and
            // is refused, so such a span takes two slots. Equal times are refused too.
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
    // Storing the plan does not touch the shown token; in these operations only operateSceneStatus
    // sets that.
    x.model.dmc.planEnabled = enabled;
    x.model.dmc.plan = configs;
    return reply("SetDMCScenePlan");
}

} // namespace dmc

} // namespace sim
