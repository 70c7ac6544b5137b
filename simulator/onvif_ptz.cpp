// The simulated device's PTZ service: one node and one configuration, a position that moves and reads back,
// presets and preset tours. Every request must name a profile of the device.
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

// Answers PTZ requests from the one PtzState in the device model, which the handlers read and
// change. findPtzOperation picks a handler from kOperations; the handler reads its parameters from
// x.request and returns a reply or a fault. Moves take effect at once: a position jumps to its
// target, while a continuous move only sets moving flags that stay until they are cleared by a
// stop or a zero velocity. Presets keep copies of the position, and tours refer to presets by
// token. Move, status, preset and tour handlers check the profile before they touch the state; the
// node and configuration handlers need no profile.
constexpr const char* kNode = "PTZNode_1";
constexpr const char* kConfiguration = "PTZConfig_1";
constexpr const char* kPositionSpace = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/PositionGenericSpace";
constexpr const char* kZoomPositionSpace = "http://www.onvif.org/ver10/tptz/ZoomSpaces/PositionGenericSpace";
constexpr const char* kVelocitySpace = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace";
constexpr const char* kZoomVelocitySpace = "http://www.onvif.org/ver10/tptz/ZoomSpaces/VelocityGenericSpace";
constexpr const char* kSpeedSpace = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/GenericSpeedSpace";
constexpr const char* kZoomSpeedSpace = "http://www.onvif.org/ver10/tptz/ZoomSpaces/ZoomGenericSpeedSpace";

// Only the text is escaped. Ready-made markup must be joined by hand, or its angle brackets would
// arrive as text.
std::string el(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

std::string number(float value)
{
    return xmlFloat(value);
}

/** A reply body in the PTZ namespace. */
SoapReply reply(std::string_view operation, const std::string& content = "")
{
    // The response element is derived from the operation name, so "Stop" gives tptz:StopResponse.
    // The content goes in unescaped: callers must have escaped every token and name in it.
    SoapReply out;
    out.body = envelope("<tptz:" + std::string(operation) + "Response xmlns:tptz=\"" + ns::kPTZ + "\">" + content +
                        "</tptz:" + std::string(operation) + "Response>");
    return out;
}

// The detail is the innermost subcode, the part that tells a missing profile from a missing preset
// or configuration. The default reason suits a token that was not found; other refusals pass their
// own.
SoapReply invalidArg(const char* detail, const char* reason = "The argument names nothing that the device has")
{
    return fault("env:Sender", {"ter:InvalidArgVal", detail}, reason);
}

// pugixml gives an empty string, not a null pointer, for a null node or one without text. Handlers
// therefore treat an empty parameter and a missing one alike.
std::string text(const pugi::xml_node& node, std::string_view path)
{
    return elementAt(node, path).text().get();
}

// Only the existence of the profile counts. All profiles share the same PTZ state, so a move
// through one is seen through the others.
bool hasProfile(const Exchange& x)
{
    const std::string token = text(x.request, "ProfileToken");
    for (const MediaProfile& profile : x.model.profiles) {
        if (profile.token == token)
            return true;
    }
    return false;
}

/** Milliseconds of an xs:duration of hours, minutes and seconds, or -1 when it is none. */
long long parseDuration(const std::string& text)
{
    // The shortest duration taken has four characters, such as PT1S. Dates and days are refused
    // here, because the text must begin with PT.
    if (text.rfind("PT", 0) != 0 || text.size() < 4)
        return -1;
    // Sums seconds component by component: PT1M30S gives 1 * 60, then 30 * 1, so 90 seconds and a
    // result of 90000.
    double total = 0;
    const char* at = text.c_str() + 2;
    while (*at) {
        char* end = nullptr;
        const double value = std::strtod(at, &end);
        // Refuses a component without a number and a number without a unit. For PT10, strtod stops
        // at the terminator, and stepping past it below would read beyond the string.
        if (end == at || !*end)
            return -1;
        // An unknown unit is turned into a huge negative term: PT1X brings the total to about
        // -1e18, which the last line reports as -1.
        total += value * (*end == 'H' ? 3600 : *end == 'M' ? 60 : *end == 'S' ? 1 : -1e18);
        at = end + 1;
    }
    // Rounds to the nearest millisecond, so PT0.5S gives 500.
    return total < 0 ? -1 : std::llround(total * 1000);
}

// Writes seconds with three decimals and never minutes or hours: 90500 becomes PT90.500S. The
// count must not be negative, since the remainder would then carry a sign of its own into the
// text.
std::string formatDuration(long long milliseconds)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "PT%lld.%03lldS", milliseconds / 1000, milliseconds % 1000);
    return buffer;
}

// The limits are text because the same helper writes numbers, such as -1 to 1, and durations, such
// as PT1S to PT1M.
std::string range(std::string_view element, const char* min, const char* max)
{
    return "<" + std::string(element) + ">" + el("tt:Min", min) + el("tt:Max", max) + "</" + std::string(element) + ">";
}

// Both axes get the same limits, and the upper one is fixed at 1.
std::string space2D(std::string_view element, const char* uri, const char* min = "-1")
{
    return "<" + std::string(element) + ">" + el("tt:URI", uri) + range("tt:XRange", min, "1") +
           range("tt:YRange", min, "1") + "</" + std::string(element) + ">";
}

// The lower limit is 0 by default, as for zoom positions and speeds. The zoom velocity passes -1
// instead, because its sign gives the direction.
std::string space1D(std::string_view element, const char* uri, const char* min = "0")
{
    return "<" + std::string(element) + ">" + el("tt:URI", uri) + range("tt:XRange", min, "1") + "</" +
           std::string(element) + ">";
}

// Shared by the node and the configuration options, so that both announce the same spaces and
// limits.
std::string spaces()
{
    return space2D("tt:AbsolutePanTiltPositionSpace", kPositionSpace) +
           space1D("tt:AbsoluteZoomPositionSpace", kZoomPositionSpace) +
           space2D("tt:ContinuousPanTiltVelocitySpace", kVelocitySpace) +
           space1D("tt:ContinuousZoomVelocitySpace", kZoomVelocitySpace, "-1") +
           space1D("tt:PanTiltSpeedSpace", kSpeedSpace) + space1D("tt:ZoomSpeedSpace", kZoomSpeedSpace);
}

// The element name is passed in with its prefix. The preset limit announced here is the one
// setPreset enforces, and the auxiliary commands are the ones sendAuxiliaryCommand accepts.
std::string node(const char* element, const Exchange& x)
{
    std::string out = std::string("<") + element + " token=\"" + kNode + "\" FixedHomePosition=\"false\">" +
                      el("tt:Name", kNode) + "<tt:SupportedPTZSpaces>" + spaces() + "</tt:SupportedPTZSpaces>" +
                      el("tt:MaximumNumberOfPresets", std::to_string(x.model.ptz.maxPresets)) +
                      el("tt:HomeSupported", "true");
    for (const std::string& command : x.model.ptz.auxiliaryCommands)
        out += el("tt:AuxiliaryCommands", command);
    return out + "</" + element + ">";
}

// Used for the status and for stored presets, so a client reads both in the same spaces and number
// format.
std::string position(const char* element, float pan, float tilt, float zoom)
{
    return std::string("<") + element + "><tt:PanTilt x=\"" + number(pan) + "\" y=\"" + number(tilt) + "\" space=\"" +
           kPositionSpace + "\"/><tt:Zoom x=\"" + number(zoom) + "\" space=\"" + kZoomPositionSpace + "\"/></" +
           element + ">";
}

/** Reads the pan-tilt and zoom of a vector element, each only when present. */
void readVector(const pugi::xml_node& vector, float& pan, float& tilt, float& zoom)
{
    // A missing part leaves the caller's variables alone, so their starting values are the
    // defaults: absoluteMove starts from the current position, relativeMove from 0 and the speeds
    // from 1.
    if (const pugi::xml_node panTilt = childByLocalName(vector, "PanTilt")) {
        // A missing attribute reads as 0 in pugixml. A PanTilt that carries only x therefore sets
        // tilt to 0 and does not keep it.
        pan = panTilt.attribute("x").as_float();
        tilt = panTilt.attribute("y").as_float();
    }
    if (const pugi::xml_node zoomNode = childByLocalName(vector, "Zoom"))
        zoom = zoomNode.attribute("x").as_float();
}

// The pointer leads into the tours vector and lets the caller change the tour in place. It must
// not be used after a tour is added or removed. Null means that no tour has the token.
PtzTour* findTour(Exchange& x, const std::string& token)
{
    for (PtzTour& tour : x.model.ptz.tours) {
        if (tour.token == token)
            return &tour;
    }
    return nullptr;
}

std::string tour(const char* element, const PtzTour& t)
{
    // Spots are written in their stored order. Stay times come back in seconds whatever form was
    // sent: a stay set as PT1M reads back as PT60.000S.
    std::string out = std::string("<") + element + " token=\"" + xmlEscape(t.token) + "\">";
    if (!t.name.empty())
        out += el("tt:Name", t.name);
    out += "<tt:Status>" + el("tt:State", t.state) + "</tt:Status>" + el("tt:AutoStart", "false") +
           "<tt:StartingCondition/>";
    for (const PtzTourSpot& spot : t.spots)
        out += "<tt:TourSpot><tt:PresetDetail>" + el("tt:PresetToken", spot.preset) + "</tt:PresetDetail>" +
               el("tt:StayTime", formatDuration(spot.stayMs)) + "</tt:TourSpot>";
    return out + "</" + element + ">";
}

// Nodes and configurations.

SoapReply getNodes(Exchange& x)
{
    return reply("GetNodes", node("tptz:PTZNode", x));
}

SoapReply getNode(Exchange& x)
{
    // kNode is compared by content, since text returns a std::string. A missing token fails like a
    // wrong one.
    if (text(x.request, "NodeToken") != kNode)
        return invalidArg("ter:NoEntity");
    return reply("GetNode", node("tptz:PTZNode", x));
}

SoapReply getConfigurationOptions(Exchange& x)
{
    if (text(x.request, "ConfigurationToken") != kConfiguration)
        return invalidArg("ter:NoConfig");
    return reply("GetConfigurationOptions", "<tptz:PTZConfigurationOptions><tt:Spaces>" + spaces() + "</tt:Spaces>" +
                                                range("tt:PTZTimeout", "PT1S", "PT1M") +
                                                "</tptz:PTZConfigurationOptions>");
}

std::string configuration(const char* element)
{
    // "PantTilt" in the position space's name is how the ONVIF schema itself spells it. Correcting
    // it would hide the element from clients that follow the schema.
    return std::string("<") + element + " token=\"" + kConfiguration + "\" MoveRamp=\"0\">" +
           el("tt:Name", kConfiguration) + el("tt:UseCount", "1") + el("tt:NodeToken", kNode) +
           el("tt:DefaultAbsolutePantTiltPositionSpace", kPositionSpace) +
           el("tt:DefaultContinuousPanTiltVelocitySpace", kVelocitySpace) +
           "<tt:DefaultPTZSpeed><tt:PanTilt x=\"1\" "
           "y=\"1\"/><tt:Zoom x=\"1\"/></tt:DefaultPTZSpeed>" +
           el("tt:DefaultPTZTimeout", "PT10S") + "</" + element + ">";
}

SoapReply getConfigurations(Exchange&)
{
    return reply("GetConfigurations", configuration("tptz:PTZConfiguration"));
}

SoapReply getConfiguration(Exchange& x)
{
    // This request calls its parameter PTZConfigurationToken, while getConfigurationOptions reads
    // ConfigurationToken.
    if (text(x.request, "PTZConfigurationToken") != kConfiguration)
        return invalidArg("ter:NoConfig");
    return reply("GetConfiguration", configuration("tptz:PTZConfiguration"));
}

SoapReply setConfiguration(Exchange& x)
{
    // The std::string around kConfiguration makes this a comparison of contents; two character
    // pointers would be compared by address. Only the token is read, and the configuration keeps
    // its fixed values.
    if (elementAt(x.request, "PTZConfiguration").attribute("token").value() != std::string(kConfiguration))
        return invalidArg("ter:NoConfig");
    return reply("SetConfiguration");
}

// Moves and status.

/** Whether a vector of the request names a space by an empty attribute, which is no URI. */
bool emptySpace(const pugi::xml_node& vector)
{
    for (const char* part : {"PanTilt", "Zoom"}) {
        const pugi::xml_attribute space = childByLocalName(vector, part).attribute("space");
        // The first test asks whether the attribute exists, the second whether its first character
        // is the terminator. A part without the attribute passes, and so does one with any
        // non-empty text.
        if (space && !*space.value())
            return true;
    }
    return false;
}

SoapReply absoluteMove(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    PtzState& ptz = x.model.ptz;
    const pugi::xml_node position = elementAt(x.request, "Position");
    // Other devices ignore the speed: the position jumps straight to the parts that the request
    // names.
    if (!x.model.standard) {
        readVector(position, ptz.pan, ptz.tilt, ptz.zoom);
        return reply("AbsoluteMove");
    }
    // A standard camera takes the speed as given: a part at speed 0 stays where it is; no Speed is the default one.
    const pugi::xml_node speed = elementAt(x.request, "Speed");
    // Both vectors are checked before anything is stored, so a refused move leaves the position as
    // it was.
    if (emptySpace(position) || emptySpace(speed))
        return invalidArg("ter:SpaceNotSupported", "The space is no URI that the node supports");
    // The target starts as the current position, so a part that the request leaves out stays in
    // place.
    float pan = ptz.pan, tilt = ptz.tilt, zoom = ptz.zoom;
    readVector(position, pan, tilt, zoom);
    // A missing Speed, or a missing part of it, counts as 1 and lets that part move.
    float panSpeed = 1, tiltSpeed = 1, zoomSpeed = 1;
    readVector(speed, panSpeed, tiltSpeed, zoomSpeed);
    // Pan and tilt move as one part: speed x 0 and y 0.5 still moves both. From pan 0 and zoom 0,
    // a request for pan 0.5 and zoom 1 with a PanTilt speed of 1 and a Zoom speed of 0 ends at pan
    // 0.5 and zoom 0.
    if (panSpeed != 0 || tiltSpeed != 0) {
        ptz.pan = pan;
        ptz.tilt = tilt;
    }
    if (zoomSpeed != 0)
        ptz.zoom = zoom;
    return reply("AbsoluteMove");
}

SoapReply relativeMove(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    // Zeros make a left-out part add nothing. With pan at 0.25, a translation of 0.5 that has no
    // Zoom gives pan 0.75 and the same zoom as before.
    float pan = 0, tilt = 0, zoom = 0;
    readVector(elementAt(x.request, "Translation"), pan, tilt, zoom);
    PtzState& ptz = x.model.ptz;
    ptz.pan += pan;
    ptz.tilt += tilt;
    ptz.zoom += zoom;
    return reply("RelativeMove");
}

SoapReply continuousMove(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    const pugi::xml_node velocity = elementAt(x.request, "Velocity");
    PtzState& ptz = x.model.ptz;
    // Only the flag changes; pan, tilt and zoom keep their values. A zero velocity on both axes
    // clears the flag, and a request without PanTilt leaves it as it was.
    if (const pugi::xml_node panTilt = childByLocalName(velocity, "PanTilt"))
        ptz.panTiltMoving = panTilt.attribute("x").as_float() != 0 || panTilt.attribute("y").as_float() != 0;
    if (const pugi::xml_node zoom = childByLocalName(velocity, "Zoom"))
        ptz.zoomMoving = zoom.attribute("x").as_float() != 0;
    return reply("ContinuousMove");
}

SoapReply stop(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    // Either flag left out stops that part too.
    const auto stops = [&](std::string_view part) { return text(x.request, part) != "false"; };
    // A request with PanTilt "false" and no Zoom stops the zoom alone; an empty request stops
    // both. The position is left as it is.
    if (stops("PanTilt"))
        x.model.ptz.panTiltMoving = false;
    if (stops("Zoom"))
        x.model.ptz.zoomMoving = false;
    return reply("Stop");
}

SoapReply getStatus(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    const PtzState& ptz = x.model.ptz;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The time is taken in UTC because the text ends in Z. gmtime_r fills the local struct and so
    // avoids the static buffer of gmtime.
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return reply("GetStatus", "<tptz:PTZStatus>" + position("tt:Position", ptz.pan, ptz.tilt, ptz.zoom) +
                                  "<tt:MoveStatus>" + el("tt:PanTilt", ptz.panTiltMoving ? "MOVING" : "IDLE") +
                                  el("tt:Zoom", ptz.zoomMoving ? "MOVING" : "IDLE") + "</tt:MoveStatus>" +
                                  el("tt:UtcTime", when) + "</tptz:PTZStatus>");
}

// Presets, home position and auxiliary commands.

SoapReply setPreset(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    PtzState& ptz = x.model.ptz;
    std::string token = text(x.request, "PresetToken");
    const std::string name = text(x.request, "PresetName");
    // Stays null unless a non-empty token matches, which then separates overwriting from adding.
    PtzPreset* preset = nullptr;
    for (PtzPreset& p : ptz.presets) {
        if (!token.empty() && p.token == token)
            preset = &p;
    }
    // A standard camera names its presets itself: a token overwrites the preset it names, and one that it did not
    // hand out is refused.
    if (x.model.standard && !token.empty() && !preset)
        return invalidArg("ter:NoToken", "No preset has this token");
    // The counter only goes up, so a token handed out here is not handed out again by it after its
    // preset is removed.
    if (x.model.standard && token.empty())
        token = "PresetToken_" + std::to_string(ptz.nextPreset++);
    // Reached without a match when a new preset is due. On a device that is not standard, an
    // unknown token from the client becomes the token of the new preset.
    if (!preset) {
        // The limit applies to new presets only; an existing one can be overwritten while the list
        // is full.
        if (static_cast<int>(ptz.presets.size()) >= ptz.maxPresets)
            return fault("env:Receiver", {"ter:Action", "ter:TooManyPresets"}, "The preset list is full");
        if (token.empty())
            token = "Preset_" + std::to_string(ptz.presets.size() + 1);
        ptz.presets.push_back(PtzPreset{token, "", 0, 0, 0});
        // Taken after push_back, which may move the whole vector and would leave an earlier
        // pointer dangling.
        preset = &ptz.presets.back();
    }
    // The name is replaced as well: overwriting a preset without sending a name empties it. The
    // position stored is the one at this moment.
    preset->name = name;
    preset->pan = ptz.pan;
    preset->tilt = ptz.tilt;
    preset->zoom = ptz.zoom;
    return reply("SetPreset", el("tptz:PresetToken", token));
}

SoapReply getPresets(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    std::string c;
    for (const PtzPreset& p : x.model.ptz.presets) {
        c += "<tptz:Preset token=\"" + xmlEscape(p.token) + "\">" + el("tt:Name", p.name) +
             position("tt:PTZPosition", p.pan, p.tilt, p.zoom) + "</tptz:Preset>";
    }
    return reply("GetPresets", c);
}

// Going to a preset and removing it differ only in what happens on a match, so the profile check,
// the search and the fault are shared.
SoapReply gotoOrRemovePreset(Exchange& x, bool remove)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    std::vector<PtzPreset>& presets = x.model.ptz.presets;
    const std::string token = text(x.request, "PresetToken");
    for (auto p = presets.begin(); p != presets.end(); ++p) {
        if (p->token != token)
            continue;
        if (remove) {
            // erase invalidates the iterator, so the function returns at once and the loop never
            // advances it.
            presets.erase(p);
            return reply("RemovePreset");
        }
        x.model.ptz.pan = p->pan;
        x.model.ptz.tilt = p->tilt;
        x.model.ptz.zoom = p->zoom;
        return reply("GotoPreset");
    }
    return invalidArg("ter:NoToken");
}

SoapReply gotoPreset(Exchange& x)
{
    return gotoOrRemovePreset(x, false);
}

SoapReply removePreset(Exchange& x)
{
    return gotoOrRemovePreset(x, true);
}

SoapReply gotoHomePosition(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    // The home position is the origin: 0 for pan, tilt and zoom.
    x.model.ptz.pan = x.model.ptz.tilt = x.model.ptz.zoom = 0;
    return reply("GotoHomePosition");
}

SoapReply setHomePosition(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    return reply("SetHomePosition");
}

SoapReply sendAuxiliaryCommand(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    PtzState& ptz = x.model.ptz;
    const std::string command = text(x.request, "AuxiliaryData");
    // The command must equal a listed one exactly, in case and spacing too.
    for (const std::string& listed : ptz.auxiliaryCommands) {
        if (listed == command) {
            // Accepted commands are kept in the order they came, repeats included. Refused ones
            // leave no trace.
            ptz.auxiliarySent.push_back(command);
            return reply("SendAuxiliaryCommand", el("tptz:AuxiliaryResponse", "OK"));
        }
    }
    return invalidArg("ter:AuxiliaryDataNotSupported");
}

// Preset tours.

SoapReply createPresetTour(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    PtzState& ptz = x.model.ptz;
    // A new tour has no spots; a client fills it afterwards through modifyPresetTour, using the
    // token returned here.
    PtzTour tour;
    // A standard camera names its tours as it names its presets.
    tour.token = (x.model.standard ? "PresetTourToken_" : "") + std::to_string(ptz.nextTour++);
    // The vector takes a copy, so the token can still be read from the local tour for the reply.
    ptz.tours.push_back(tour);
    return reply("CreatePresetTour", el("tptz:PresetTourToken", tour.token));
}

SoapReply modifyPresetTour(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    const pugi::xml_node request = elementAt(x.request, "PresetTour");
    PtzTour* tour = findTour(x, request.attribute("token").value());
    if (!tour)
        return invalidArg("ter:NoToken");
    // The new spots are gathered apart from the tour. If the third of three spots is refused, the
    // tour still has its old name and spots.
    std::vector<PtzTourSpot> spots;
    for (pugi::xml_node spot = request.first_child(); spot; spot = spot.next_sibling()) {
        // Other children, such as Name, are passed over. The comparison leaves out the prefix,
        // which a client may choose freely.
        if (localName(spot.name()) != "TourSpot")
            continue;
        const long long stay = parseDuration(text(spot, "StayTime"));
        // A spot without a StayTime is refused too, since its empty text is no duration.
        if (stay < 0)
            return invalidArg("ter:InvalidStayTime", "The stay time is no duration of hours, minutes and seconds");
        const std::string preset = text(spot, "PresetDetail/PresetToken");
        // A standard camera tours only the presets it has.
        if (x.model.standard && std::none_of(x.model.ptz.presets.begin(), x.model.ptz.presets.end(),
                                             [&](const PtzPreset& p) { return p.token == preset; }))
            return invalidArg("ter:NoToken", "A spot names no preset of the device");
        spots.push_back(PtzTourSpot{preset, stay});
    }
    // The request replaces the whole tour: a missing Name empties the name, and a request without
    // spots empties the list.
    tour->name = text(request, "Name");
    tour->spots = std::move(spots);
    return reply("ModifyPresetTour");
}

SoapReply getPresetTours(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    std::string c;
    // The loop variable has a short name because tour is the function that writes each entry.
    for (const PtzTour& t : x.model.ptz.tours)
        c += tour("tptz:PresetTour", t);
    return reply("GetPresetTours", c);
}

SoapReply getPresetTour(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    const PtzTour* t = findTour(x, text(x.request, "PresetTourToken"));
    if (!t)
        return invalidArg("ter:NoToken");
    return reply("GetPresetTour", tour("tptz:PresetTour", *t));
}

SoapReply getPresetTourOptions(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    // The options are the same for every profile and do not depend on the model.
    return reply("GetPresetTourOptions", "<tptz:Options>" + el("tt:AutoStart", "false") + "<tt:StartingCondition>" +
                                             range("tt:RecurringTime", "1", "10") +
                                             range("tt:RecurringDuration", "PT10S", "PT10M") +
                                             "</tt:StartingCondition><tt:TourSpot><tt:PresetDetail/>" +
                                             range("tt:StayTime", "PT1S", "PT1H") + "</tt:TourSpot></tptz:Options>");
}

SoapReply operatePresetTour(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    PtzTour* t = findTour(x, text(x.request, "PresetTourToken"));
    if (!t)
        return invalidArg("ter:NoToken");
    // Start and Stop change only the state text that the tour reports; the position does not
    // follow the spots. Starting a tour that is already touring succeeds. Any other operation, an
    // empty one included, is refused and leaves the state alone.
    const std::string operation = text(x.request, "Operation");
    if (operation == "Start")
        t->state = "Touring";
    else if (operation == "Stop")
        t->state = "Idle";
    else
        return invalidArg("ter:ActivationFailed");
    return reply("OperatePresetTour");
}

SoapReply removePresetTour(Exchange& x)
{
    if (!hasProfile(x))
        return invalidArg("ter:NoProfile");
    std::vector<PtzTour>& tours = x.model.ptz.tours;
    const std::string token = text(x.request, "PresetTourToken");
    for (auto t = tours.begin(); t != tours.end(); ++t) {
        if (t->token == token) {
            // As with presets, the iterator is invalid after erase, so the reply is returned
            // straight away.
            tours.erase(t);
            return reply("RemovePresetTour");
        }
    }
    return invalidArg("ter:NoToken");
}

// Ties the local name of a request element to its handler.
struct Entry {
    const char* name;
    Operation run;
};

// A handler can be reached only through a row here, so a new one needs its own row.
const Entry kOperations[] = {
    {"GetNodes", getNodes},
    {"GetNode", getNode},
    {"GetConfigurationOptions", getConfigurationOptions},
    {"GetConfigurations", getConfigurations},
    {"GetConfiguration", getConfiguration},
    {"SetConfiguration", setConfiguration},
    {"AbsoluteMove", absoluteMove},
    {"RelativeMove", relativeMove},
    {"ContinuousMove", continuousMove},
    {"Stop", stop},
    {"GetStatus", getStatus},
    {"SetPreset", setPreset},
    {"GetPresets", getPresets},
    {"GotoPreset", gotoPreset},
    {"RemovePreset", removePreset},
    {"GotoHomePosition", gotoHomePosition},
    {"SetHomePosition", setHomePosition},
    {"SendAuxiliaryCommand", sendAuxiliaryCommand},
    {"CreatePresetTour", createPresetTour},
    {"ModifyPresetTour", modifyPresetTour},
    {"GetPresetTours", getPresetTours},
    {"GetPresetTour", getPresetTour},
    {"GetPresetTourOptions", getPresetTourOptions},
    {"OperatePresetTour", operatePresetTour},
    {"RemovePresetTour", removePresetTour},
};

} // namespace

// The parameter does not get in the way of the namespace of the same name: before "::" only
// namespaces and types are looked up. A null result means that the request names no PTZ operation.
Operation findPtzOperation(std::string_view ns, std::string_view name)
{
    if (ns != ns::kPTZ)
        return nullptr;
    return operationNamed(kOperations, name);
}

} // namespace sim
