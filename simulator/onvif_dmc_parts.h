// What the video-wall controller's files share: the bounds that its capabilities announce and its operations keep,
// the helpers that read a request and write a reply, and the operations that the table of onvif_dmc.cpp names.
#pragma once

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

// The controller's own, apart from the helpers of the same names in the files of the other services.
namespace dmc {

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

inline std::string el(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

inline SoapReply reply(std::string_view operation, const std::string& content = "")
{
    SoapReply out;
    out.body = plusEnvelope("<tpl:" + std::string(operation) + "Response>" + content +
                            "</tpl:" + std::string(operation) + "Response>");
    return out;
}

inline SoapReply invalid(std::string_view reason)
{
    return fault("env:Sender", {"ter:InvalidArgVal", "ter:NoEntity"}, reason);
}

inline std::string text(const pugi::xml_node& node, std::string_view path)
{
    return elementAt(node, path).text().get();
}

// An xs:int element that is present and whole, within `low` and `high`.
inline bool integer(const pugi::xml_node& node, std::string_view path, int low, int high, int& value)
{
    const std::string value_text = text(node, path);
    char* end = nullptr;
    const long read = std::strtol(value_text.c_str(), &end, 10);
    if (value_text.empty() || *end != '\0' || read < low || read > high)
        return false;
    value = static_cast<int>(read);
    return true;
}

inline bool boolean(const pugi::xml_node& node, std::string_view path, bool& value)
{
    const std::string value_text = text(node, path);
    if (value_text != "true" && value_text != "false" && value_text != "1" && value_text != "0")
        return false;
    value = value_text == "true" || value_text == "1";
    return true;
}

inline DmcScene* findScene(Exchange& x, const std::string& token)
{
    for (DmcScene& scene : x.model.dmc.scenes)
        if (scene.token == token)
            return &scene;
    return nullptr;
}

inline DmcScene* sceneOf(Exchange& x)
{
    return findScene(x, text(x.request, "SceneToken"));
}

inline DmcWall* findWall(DmcScene& scene, const std::string& token)
{
    for (DmcWall& wall : scene.walls)
        if (wall.token == token)
            return &wall;
    return nullptr;
}

inline bool corner(const pugi::xml_node& config, const char* point, std::string& x, std::string& y)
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

inline std::vector<pugi::xml_node> children(const pugi::xml_node& node, std::string_view name)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xml_node& child : node.children())
        if (localName(child.name()) == name)
            found.push_back(child);
    return found;
}

inline std::string number(const char* element, long value)
{
    return el(element, std::to_string(value));
}

// Scenes, the one shown, the plan that shows them by time of day, and the walls that they hold (onvif_dmc_scenes.cpp).
SoapReply getSceneInfos(Exchange& x);
SoapReply setSceneInfo(Exchange& x);
SoapReply getCurrentScene(Exchange& x);
SoapReply operateSceneStatus(Exchange& x);
SoapReply copyScene(Exchange& x);
SoapReply clearScene(Exchange& x);
SoapReply getVideoWallLayouts(Exchange& x);
SoapReply createVideoWall(Exchange& x);
SoapReply modifyVideoWall(Exchange& x);
SoapReply deleteVideoWall(Exchange& x);
SoapReply getScenePlan(Exchange& x);
SoapReply setScenePlan(Exchange& x);

// Windows, the sources of their panes, their sequences and the stream that a pane decodes (onvif_dmc_windows.cpp).
SoapReply createWindow(Exchange& x);
SoapReply getWindowConfigurations(Exchange& x);
SoapReply modifyWindow(Exchange& x);
SoapReply deleteWindow(Exchange& x);
SoapReply setWindowVideoSource(Exchange& x);
SoapReply getWindowVideoSource(Exchange& x);
SoapReply operateWindowSequence(Exchange& x);
SoapReply getPaneStream(Exchange& x);

// Video inputs and outputs, and the capabilities (onvif_dmc_capabilities.cpp).
SoapReply getVideoInOptions(Exchange& x);
SoapReply getVideoOutOptions(Exchange& x);
SoapReply getVideoOutConfiguration(Exchange& x);
SoapReply setVideoOutConfiguration(Exchange& x);
SoapReply getCapabilities(Exchange& x);

// Virtual LEDs, base maps and the stored pictures that they show (onvif_dmc_leds_maps.cpp).
SoapReply getLeds(Exchange& x);
SoapReply createLed(Exchange& x);
SoapReply modifyLed(Exchange& x);
SoapReply deleteLed(Exchange& x);
SoapReply getBaseMaps(Exchange& x);
SoapReply createBaseMap(Exchange& x);
SoapReply modifyBaseMap(Exchange& x);
SoapReply deleteBaseMap(Exchange& x);
SoapReply getPictures(Exchange& x);
SoapReply setPicture(Exchange& x);
SoapReply getUploadUrl(Exchange& x);
SoapReply getDownloadUrl(Exchange& x);

} // namespace dmc

} // namespace sim
