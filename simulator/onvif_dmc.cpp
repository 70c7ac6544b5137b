// The video-wall controller's part of the plus service: what it can do, its scenes, the one that it shows, the
// walls, windows, virtual LEDs and base maps that each scene holds with the sources of the windows' panes, kept as
// written, the stream that a pane decodes, the pictures that it stores for base maps, the plan that shows the scenes
// by time of day, and its video inputs and outputs. A token that names nothing of the controller's is refused, and so
// is a value outside what its capabilities announce.
// Here is the table of its operations; they are in the onvif_dmc_*.cpp files beside this one, a file per topic.
#include <string_view>

#include "simulator/onvif_dmc_elements.h"
#include "simulator/onvif_dmc_parts.h"

namespace sim {

namespace dmc {

namespace {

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

} // namespace

} // namespace dmc

Operation findDmcOperation(Service service, std::string_view nsName, std::string_view name)
{
    if (service != Service::Plus || nsName != ns::kPlus)
        return nullptr;
    return operationNamed(dmc::kOperations, name);
}

} // namespace sim
