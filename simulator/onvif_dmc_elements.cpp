// The controller's operations and types, each with the local names of the child elements that it holds; "Name:Type"
// names a child with children of its own, a plain name a child that holds text only. Attributes (the x and y of a
// point, the X, Y and Z of a colour) are not elements and are not listed.
#include "simulator/onvif_dmc_elements.h"

#include <map>
#include <string_view>
#include <vector>

#include "simulator/soap_xml.h"

namespace sim {

namespace {

using Children = std::vector<std::string_view>;

// Types and operations share one map, so a type must not have the name of an operation. A type
// named after a colon must have its own entry, because unknownBelow fetches it with at, which
// throws when the key is missing.
const std::map<std::string_view, Children>& kinds()
{
    // Built on the first call and kept until the program ends. The views point at string literals,
    // and unknownBelow may hold pointers to the child lists, because the table does not change
    // afterwards.
    static const std::map<std::string_view, Children> table = {
        // Types.
        {"SceneInfo", {"SceneToken", "SceneName", "SceneDescription"}},
        {"SceneStatus", {"SceneToken", "StartScene"}},
        {"VideoWallLayout",
         {"VideoWallToken", "VideoWallName", "RowNum", "ColumnNum", "ScreenRatio", "OutputBind:OutputBind"}},
        {"OutputBind", {"VideoOutToken", "ScreenToken"}},
        {"AreaVector", {"LeftupPoint", "RightDownPoint", "Center"}},
        {"WindowConfig",
         {"VideoWallToken", "WindowToken", "Locked", "AreaVector:AreaVector", "Transparency", "WindowLevel",
          "SequenceInterval", "PaneNum"}},
        {"VideoSourceInfo",
         {"VideoSourceType", "VideoSourceID", "LiveURL", "Mac", "SerialNumber", "EnablePreset", "PresetToken",
          "EnableOSD", "OSD", "VideoStreamType"}},
        {"VirtualLEDConfig",
         {"Enable", "VideoWallToken", "VirtualLEDConfigToken", "Content", "FontColor", "BackgroundColor",
          "AreaVector:AreaVector", "Transparency", "LEDMoveMode", "LEDMoveDirection", "LEDMoveSpeed", "LEDFontSize",
          "LEDFontStyle"}},
        {"ScenePlan", {"Enable", "PlanConfig:PlanConfig"}},
        {"PlanConfig", {"PlanTime:PlanTime"}},
        {"PlanTime", {"BeginTime:Time", "EndTime:Time", "SceneToken"}},
        {"Time", {"Hour", "Minute", "Second"}},
        {"VideoOutConfig", {"Resolution:VideoResolution"}},
        {"VideoResolution", {"Width", "Height"}},
        // Operations.
        {"GetDMCCapabilities", {}},
        {"GetDMCSceneInfos", {}},
        {"SetDMCSceneInfo", {"SceneInfo:SceneInfo"}},
        {"GetDMCCurrentScene", {}},
        {"OperateDMCSceneStatus", {"SceneStatus:SceneStatus"}},
        {"CopyDMCScene", {"SrcSceneToken", "DstSceneToken"}},
        {"ClearDMCScene", {"SceneToken"}},
        {"GetDMCVideoWallLayouts", {"SceneToken"}},
        {"CreateDMCVideoWall", {"SceneToken", "VideoWallLayout:VideoWallLayout"}},
        {"ModifyDMCVideoWall", {"SceneToken", "VideoWallLayout:VideoWallLayout"}},
        {"DeleteDMCVideoWall", {"SceneToken", "VideoWallToken"}},
        {"GetDMCVirtualLEDConfigurations", {"SceneToken", "VideoWallToken", "VirtualLEDConfigToken"}},
        {"CreateDMCVirtualLED", {"SceneToken", "VirtualLEDConfig:VirtualLEDConfig"}},
        {"ModifyDMCVirtualLED", {"SceneToken", "VirtualLEDConfig:VirtualLEDConfig"}},
        {"DeleteDMCVirtualLED", {"SceneToken", "VideoWallToken", "VirtualLEDConfigToken"}},
        {"GetDMCWindowConfigurations", {"SceneToken", "VideoWallToken", "WindowToken"}},
        {"CreateDMCWindow", {"SceneToken", "WindowConfig:WindowConfig"}},
        {"ModifyDMCWindow", {"SceneToken", "WindowConfig:WindowConfig"}},
        {"DeleteDMCWindow", {"SceneToken", "VideoWallToken", "WindowToken"}},
        {"SetDMCWindowVideoSource", {"SceneToken", "VideoWallToken", "WindowToken", "VideoSourceInfo:VideoSourceInfo"}},
        {"GetDMCWindowVideoSource", {"SceneToken", "VideoWallToken", "WindowToken"}},
        {"OperateDMCWindowSequence", {"SceneToken", "VideoWallToken", "WindowToken", "OperateType"}},
        {"GetDMCPaneCurStreamInfo", {"SceneToken", "VideoWallToken", "WindowToken", "PaneToken"}},
        {"GetDMCScenePlan", {}},
        {"SetDMCScenePlan", {"ScenePlan:ScenePlan"}},
        {"GetDMCVideoInOptions", {}},
        {"GetDMCVideoOutOptions", {}},
        {"GetDMCVideoOutConfiguration", {}},
        {"SetDMCVideoOutConfiguration", {"VideoOutConfig:VideoOutConfig"}},
    };
    return table;
}

/** The first element below `node` that `known` does not hold, as a path that starts with `where`. */
std::string unknownBelow(const pugi::xml_node& node, const Children* known, const std::string& where)
{
    // Walks depth first in document order and stops at the first unknown element. Only names and
    // nesting are checked: a missing, repeated or reordered child passes. Text and comments are
    // skipped because they are not elements.
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // The prefix is dropped, so a known name is accepted under whatever prefix the request
        // uses.
        const std::string_view name = localName(child.name());
        // Paths grow on the way down, with no leading slash: an unknown Foo inside the area of a
        // window is reported as "WindowConfig/AreaVector/Foo".
        const std::string path = where.empty() ? std::string(name) : where + "/" + std::string(name);
        const Children* inner = nullptr;
        bool found = false;
        // A null list stands for a child that holds text only and is read as an empty one, so an
        // element inside such a child is unknown.
        for (const std::string_view entry : known ? *known : Children{}) {
            // In "BeginTime:Time" the part before the colon is the element's name and the part
            // after it the type to look up. A plain entry has no colon, and substr then returns
            // the whole entry.
            const std::size_t colon = entry.find(':');
            if (entry.substr(0, colon) != name)
                continue;
            found = true;
            // Only a typed child gets a list for the next level; for a plain one inner stays null,
            // which forbids children. BeginTime and EndTime both lead to the one entry for Time.
            if (colon != std::string_view::npos)
                inner = &kinds().at(entry.substr(colon + 1));
            break;
        }
        // Returned before the descent, so an unknown parent is reported and not something inside
        // it.
        if (!found)
            return path;
        // A child without a type of its own holds text only.
        const std::string why = unknownBelow(child, inner, path);
        // The path found further down is already complete, so it is passed up unchanged.
        if (!why.empty())
            return why;
    }
    return "";
}

} // namespace

std::string dmcUnknownElement(const pugi::xml_node& request)
{
    // The operation is the request element itself, and its name is not part of the path. For
    // CreateDMCWindow the search starts with SceneToken and WindowConfig as the known children.
    const auto operation = kinds().find(localName(request.name()));
    // An operation without an entry gives the same empty string as a request whose elements are
    // all known, so it goes on to its function unchecked. An operation listed with no children
    // refuses every child element.
    return operation == kinds().end() ? std::string() : unknownBelow(request, &operation->second, "");
}

} // namespace sim
