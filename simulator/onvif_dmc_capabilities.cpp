// What a video-wall controller can do: its video inputs and outputs, the resolution of the outputs, and the
// capabilities that it announces.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulator/onvif_dmc_parts.h"

namespace sim {

namespace dmc {

// The resolutions that every output offers, the first its best.
constexpr int kResolutions[][2] = {{1920, 1080}, {1280, 720}, {3840, 2160}};

// The element name is used for both tags and is not escaped; the callers here pass literals.
std::string resolution(const char* element, int width, int height)
{
    return "<" + std::string(element) + "><tt:Width>" + std::to_string(width) + "</tt:Width><tt:Height>" +
           std::to_string(height) + "</tt:Height></" + element + ">";
}

// The inputs are HDMI; a source is plugged into the first two.
SoapReply getVideoInOptions(Exchange& x)
{
    // Inputs are made up from the position of each video source, with tokens counted from 1.
    std::string content;
    for (std::size_t i = 0; i < x.model.videoSources.size(); ++i) {
        // With three sources, the inputs "1" and "2" are linked and carry a resolution, while "3"
        // reports LinkStatus false and leaves the Resolution element out.
        const bool linked = i < 2;
        content += "<tpl:VideoInOptions>" + el("tplt:VideoInToken", std::to_string(i + 1)) +
                   el("tplt:LinkStatus", linked ? "true" : "false") + el("tplt:LinkType", "HDMI") +
                   (linked ? resolution("tplt:Resolution", 1920, 1080) : "") + "</tpl:VideoInOptions>";
    }
    return reply("GetDMCVideoInOptions", content);
}

// Each output of the model gets the same list, since the resolutions belong to the controller and
// not to one output.
SoapReply getVideoOutOptions(Exchange& x)
{
    std::string content;
    for (const std::string& output : x.model.videoOutputs) {
        content += "<tpl:VideoOutOptions>" + el("tplt:VideoOutToken", output) + el("tplt:LinkStatus", "true") +
                   el("tplt:LinkType", "HDMI");
        for (const auto& size : kResolutions)
            content += resolution("tplt:ResolutionList", size[0], size[1]);
        // The best is the first row, 1920 by 1080, not the largest, so reordering the table
        // changes what is announced here.
        content += resolution("tplt:BestResolution", kResolutions[0][0], kResolutions[0][1]) + "</tpl:VideoOutOptions>";
    }
    return reply("GetDMCVideoOutOptions", content);
}

// One size is held for the whole controller, so the answer names no output.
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
    // If the request has no such element, the size checks below have nothing to read and the
    // request ends in the fault.
    const pugi::xml_node size = elementAt(x.request, "VideoOutConfig/Resolution");
    // Both numbers must be read before the table is searched, which the order of the && terms
    // ensures. The bounds of 1 to 100000 only limit the reading; the table decides. Width and
    // height must match in the same row, so 1280 by 1080 is refused although each number occurs in
    // the table.
    const bool offered = integer(size, "Width", 1, 100000, width) && integer(size, "Height", 1, 100000, height) &&
                         std::any_of(std::begin(kResolutions), std::end(kResolutions),
                                     [&](const int(&offer)[2]) { return offer[0] == width && offer[1] == height; });
    if (!offered)
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:ConfigModify"}, "The outputs offer no such resolution");
    // Stored only after the check, so a refused request leaves the former resolution in place.
    x.model.dmc.outputWidth = width;
    x.model.dmc.outputHeight = height;
    return reply("SetDMCVideoOutConfiguration");
}

// What the controller announces; every bound below is one that its operations keep.
template <std::size_t N>
std::string listOf(const char* element, const char* const (&names)[N])
{
    // The array length is deduced, so a name added to one of the tables is announced without a
    // change here. Order follows the table.
    std::string out;
    for (const char* name : names)
        out += el(element, name);
    return out;
}

// Limits come from the shared constants and tables, many of which the operations check against
// too, so changing one moves the announcement and the check together.
SoapReply getCapabilities(Exchange& x)
{
    const std::string wall = "<tplt:VideoWall>" + number("tplt:MaxVideoWallNum", kMaxWalls) +
                             number("tplt:MaxScreenNumHorizontal", kMaxColumns) +
                             number("tplt:MaxScreenNumVertical", kMaxRows) +
                             listOf("tplt:SupportScreenRatio", kRatios) + "</tplt:VideoWall>";
    // The least width and height are written here as literals, unlike the other numbers of this
    // element; a change to them has to be made here by hand.
    const std::string window =
        "<tplt:Window>" + number("tplt:MaxWindowNum", kMaxWindows) + number("tplt:MaxLayerArea", kMaxWindows) +
        number("tplt:MaxWindowPaneNum", kMaxPanes) + number("tplt:MaxVideoSource", kMaxPanes) +
        number("tplt:MaxPollWindow", kMaxPollWindows) + number("tplt:MinWindowWidth", 160) +
        number("tplt:MinWindowHeight", 90) + el("tplt:SupportTransparency", "true") + "</tplt:Window>";
    // The picture limit is also the number of transfer routes that addBaseMapTransfers sets up.
    const std::string baseMap =
        "<tplt:BaseMap>" + number("tplt:MaxBaseMapNum", kMaxBaseMaps) + number("tplt:MaxPicSourceNum", kMaxPictures) +
        number("tplt:MaxPicPixel", kMaxPicPixel) + listOf("tplt:SupportPicFormat", kPicFormats) + "</tplt:BaseMap>";
    // The mode, direction and style lists, the character limit and both ranges are the ones that
    // readLed tests a request against. In the two-number arrays the first is the minimum and the
    // second the maximum.
    const std::string led =
        "<tplt:VirtualLED>" + number("tplt:MaxVirtualLEDNum", kMaxLeds) +
        number("tplt:MaxCharNum", static_cast<long>(kMaxChars)) + number("tplt:SupportColorBg", 1) +
        number("tplt:SupportColorFg", 1) + listOf("tplt:SupportMoveMode", kMoveModes) +
        listOf("tplt:SupportMoveDirection", kDirections) + "<tplt:MoveSpeedRange>" + number("tt:Min", kSpeeds[0]) +
        number("tt:Max", kSpeeds[1]) + "</tplt:MoveSpeedRange><tplt:FontSizeRange>" + number("tt:Min", kFontSizes[0]) +
        number("tt:Max", kFontSizes[1]) + "</tplt:FontSizeRange>" + listOf("tplt:SupportFontStyle", kFontStyles) +
        el("tplt:SupportTransparency", "false") + "</tplt:VirtualLED>";
    // Scenes, inputs and outputs are counted from the model at the time of the request; the other
    // parts are the same on each call.
    return reply("GetDMCCapabilities", "<tpl:DMCCapabilities>" + el("tplt:SupportBackDisplay", "false") +
                                           number("tplt:MaxSceneNum", static_cast<long>(x.model.dmc.scenes.size())) +
                                           number("tplt:VideoInNum", static_cast<long>(x.model.videoSources.size())) +
                                           number("tplt:VideoOutNum", static_cast<long>(x.model.videoOutputs.size())) +
                                           wall + window + baseMap + led + "</tpl:DMCCapabilities>");
}

} // namespace dmc

} // namespace sim
