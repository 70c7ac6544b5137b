// The windows on a video-wall controller's walls, the sources of their panes and the turns that they take, the
// stream that a pane decodes, and the check of a replay address that names a pane.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "simulator/onvif_dmc_parts.h"

namespace sim {

namespace dmc {

// Windows belong to a scene and name their wall by token, and the sources set for a window fill
// its panes in order from the first. readWindow and readSource check one element each into a local
// record, and the operations store the records only after the whole request has passed, so a fault
// changes nothing. windowOf finds the window for the operations on sources, sequences and streams.
// getPaneStream takes apart the live address that readSource accepted and relies on the prefix
// checked there. The replay check at the end works from the address text and the state alone,
// without a request.
bool readWindow(const DmcScene& scene, const pugi::xml_node& config, DmcWindow& window)
{
    // The token is taken from the request for modifyWindow, which matches held windows by it;
    // createWindow overwrites it.
    window.wall = text(config, "VideoWallToken");
    window.token = text(config, "WindowToken");
    // The chain stops at the first check that fails and leaves the later fields unread, so a
    // window for which this returns false must be dropped. The corners are kept as text once they
    // have parsed as numbers, so replies repeat them exactly as they were sent.
    return std::any_of(scene.walls.begin(), scene.walls.end(),
                       [&](const DmcWall& wall) { return wall.token == window.wall; }) &&
           boolean(config, "Locked", window.locked) && corner(config, "LeftupPoint", window.left, window.top) &&
           corner(config, "RightDownPoint", window.right, window.bottom) &&
           integer(config, "Transparency", 0, 100, window.transparency) &&
           integer(config, "WindowLevel", 0, kMaxWindows, window.level) &&
           integer(config, "SequenceInterval", 0, 3600, window.sequenceInterval) &&
           integer(config, "PaneNum", 1, kMaxPanes, window.panes);
}

SoapReply createWindow(Exchange& x)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    const std::vector<pugi::xml_node> configs = children(x.request, "WindowConfig");
    // Held and requested windows count together: with 15 held, a request for 2 makes 17 and is
    // refused whole, rather than filling the last place.
    if (scene->windows.size() + configs.size() > static_cast<std::size_t>(kMaxWindows))
        return fault("env:Receiver", {"ter:Action", "ter:MaxWindows"}, "The scene holds as many windows as it can");
    // Windows wait here until each configuration has passed, so that one bad element leaves
    // neither windows nor used-up tokens behind.
    std::vector<DmcWindow> made;
    for (const pugi::xml_node& config : configs) {
        DmcWindow window;
        if (!readWindow(*scene, config, window))
            return invalid("Not a window on a wall of the scene");
        made.push_back(window);
    }
    std::string tokens;
    for (DmcWindow& window : made) {
        // Tokens come from one counter for all scenes and are returned in the order of the
        // request's elements, which is how a client matches them to its windows.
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
    // An empty WindowToken asks for all windows of the wall. A token that matches none gives an
    // empty list, not a fault.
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
        // The token must already be held in this scene; modifying never creates a window. The wall
        // may be another one of the same scene, which moves the window there.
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
                // The next line replaces the held record as a whole, and the request carries no
                // sources, so they must be copied over first.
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
    // Each token is checked before the first window is erased, so one unknown token keeps all the
    // windows. The wall counts here too: a window of another wall in the scene is refused.
    for (const pugi::xml_node& token : tokens)
        if (std::none_of(scene->windows.begin(), scene->windows.end(), [&](const DmcWindow& window) {
                return window.wall == wall && window.token == token.text().get();
            }))
            return invalid("No such window on the wall");
    // A token given twice passes the check above, and its second turn here finds nothing left to
    // erase. Without any token the request succeeds and changes nothing.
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
    // The result points into the scene's vector, so it holds only until a window is added to or
    // erased from that scene. Callers use it within one operation and don't keep it.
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
    // The ID is optional, but when present it must be a whole number that fits an int; the parsed
    // value is dropped and the text is kept. The prefix test is what lets liveAddress cut off 7
    // characters without a check, since substr throws when the string is shorter.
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
    // Fewer sources than panes are accepted: with 4 panes and 3 sources, pane 4 decodes nothing
    // and getPaneStream answers it with a fault.
    if (static_cast<int>(sources.size()) > window->panes)
        return fault("env:Sender", {"ter:InvalidArgVal"}, "More sources than the window has panes");
    // The new list replaces the old one completely, so a request without sources empties all
    // panes.
    window->sources = sources;
    return reply("SetDMCWindowVideoSource");
}

SoapReply getWindowVideoSource(Exchange& x)
{
    const DmcWindow* window = windowOf(x);
    if (!window)
        return invalid("No such scene, wall or window");
    std::string content;
    // Elements are written in the order of the panes. ID, preset and OSD text are left out when
    // empty, while Mac and SerialNumber are written even then.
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
    // The limit is tested only for a window that is not running yet. A repeated Start therefore
    // succeeds even when 4 windows of the scene already take turns, while a fifth window is
    // refused.
    if (operation == "Start" && !window->sequenceRunning) {
        // No null check is needed, as windowOf has just found the window through this same scene.
        const DmcScene* scene = sceneOf(x);
        if (std::count_if(scene->windows.begin(), scene->windows.end(),
                          [](const DmcWindow& held) { return held.sequenceRunning; }) >= kMaxPollWindows)
            return fault("env:Receiver", {"ter:Action", "ter:MaxPollWindows"},
                         "As many windows of the scene take turns as can");
    }
    // The two page operations pass the check above but leave the running state as it is.
    if (operation == "Start" || operation == "Stop")
        window->sequenceRunning = operation == "Start";
    return reply("OperateDMCWindowSequence");
}

// The parts of a pane's live address "rtsp://[user:password@]host[:port]/c<channel>/...", the host unbracketed.
struct LiveAddress {
    std::string host;
    bool v6 = false;
    // Port and channel keep these values when the address names none; 554 is the standard RTSP
    // port.
    int port = 554;
    int channel = 1;
};

LiveAddress liveAddress(const std::string& url)
{
    LiveAddress out;
    std::string rest = url.substr(7); // after "rtsp://"
    const std::size_t slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes the whole rest as the authority.
    std::string authority = rest.substr(0, slash);
    const std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    // The last '@' ends the credentials, so a password may contain one itself. Cutting the path
    // off first keeps an '@' in the path from being taken for it.
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    std::size_t colon = std::string::npos;
    if (!authority.empty() && authority[0] == '[') {
        // An IPv6 host has colons of its own, so the port's colon is looked for only after the
        // bracket. In "[a:b]:90" the bracket closes at 4, the host is the 3 characters "a:b" and
        // the colon is found at 5.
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
    // atoi stops at the first character that is no digit, so "/c12/main" gives 12. Another kind of
    // path leaves the channel at 1.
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
    // The range comes from the window's own pane count, and the next check from its sources, so a
    // pane that doesn't exist and a pane without a source get different reasons.
    if (!integer(x.request, "PaneToken", 1, window->panes, pane))
        return invalid("No such pane in the window");
    if (pane > static_cast<int>(window->sources.size()))
        return invalid("The pane decodes nothing");
    // Panes count from 1 and the vector from 0; the two checks above keep the index within the
    // sources.
    const DmcSource& source = window->sources[static_cast<std::size_t>(pane - 1)];
    const LiveAddress address = liveAddress(source.liveUrl);
    // "Auxiliary" and "Third" share the smaller figures below, 640 x 360 at 512. The figures are
    // fixed by the kind of stream and not measured from it.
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

} // namespace dmc

bool dmcReplayNamesAPane(const DmcState& state, const std::string& address)
{
    const std::string prefix = "/replay/dmc?";
    if (address.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::map<std::string, std::string> values;
    std::size_t at = prefix.size();
    // The last pair ends at the end of the address, which sets the position one past it and ends
    // the loop. A part without '=' is skipped, and for a repeated name emplace keeps the first
    // value. Values are not percent-decoded, so they are compared as they stand in the address.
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
        // The first three parts end at a slash and the fourth takes the rest: "1/2/5/3" gives
        // scene 1, wall 2, window 5 and pane 3. With fewer slashes the search fails; with more,
        // the surplus lands in the fourth part, where the number check refuses it.
        const std::size_t slash = i < 3 ? pane.find('/', from) : pane.size();
        if (slash == std::string::npos)
            return false;
        tokens[i] = pane.substr(from, slash - from);
        from = slash + 1;
    }
    char* end = nullptr;
    const long long begin = std::strtoll(values["B"].c_str(), &end, 10);
    // This must be settled before the next strtoll, which reuses the end pointer.
    const bool spanRead = !values["B"].empty() && *end == '\0';
    const long long finish = std::strtoll(values["E"].c_str(), &end, 10);
    // The type needs only to be there, even empty; count is used because reading it with [] would
    // add the entry.
    if (!spanRead || values["E"].empty() || *end != '\0' || finish <= begin || values.count("type") == 0 ||
        values["url"].compare(0, 7, "rtsp://") != 0)
        return false;
    // The pane is parsed as a number for the range test, while the other three parts are matched
    // as text, so "01" is not the scene "1".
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

} // namespace sim
