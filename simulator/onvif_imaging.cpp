// The simulated device's imaging service: one set of picture settings for every video source, their ranges, and
// continuous focus moves. The groups that no client changes (exposure, white balance and the like) are answered
// with fixed values, so that a client that writes the settings back can be seen to send them unchanged.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

// Only the text is escaped; the name goes in as it stands, prefix included, so it must be a
// literal of this file. el("tt:Mode", "ON") gives "<tt:Mode>ON</tt:Mode>".
std::string el(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

std::string number(float value)
{
    return xmlFloat(value);
}

// Puts the content in unescaped, so callers pass finished XML. With no content the answer is an
// empty element: reply("Stop") wraps "<timg:StopResponse></timg:StopResponse>" in the envelope.
SoapReply reply(std::string_view operation, const std::string& content = "")
{
    SoapReply out;
    out.body = envelope("<timg:" + std::string(operation) + "Response>" + content + "</timg:" + std::string(operation) +
                        "Response>");
    return out;
}

// A request without a VideoSourceToken reads as an empty token, which matches none of the model's
// sources and is refused like an unknown one.
bool knownSource(const Exchange& x)
{
    const std::string token = elementAt(x.request, "VideoSourceToken").text().get();
    const std::vector<std::string>& sources = x.model.videoSources;
    return std::find(sources.begin(), sources.end(), token) != sources.end();
}

SoapReply noSource()
{
    return fault("env:Sender", {"ter:InvalidArgVal", "ter:NoSource"}, "The video source does not exist");
}

// The elements stand in the order of the ONVIF schema's sequence for imaging settings, so a new
// one has to go in at its schema place and not at the end. Focus, IrCutFilter and Defogging are
// left out when their mode is empty, which is how a model shows that it lacks them.
std::string settings(const ImagingState& s)
{
    std::string out = "<tt:BacklightCompensation><tt:Mode>OFF</tt:Mode><tt:Level>0</tt:Level>"
                      "</tt:BacklightCompensation>";
    out += el("tt:Brightness", number(s.brightness));
    out += el("tt:ColorSaturation", number(s.colorSaturation));
    out += el("tt:Contrast", number(s.contrast));
    out += "<tt:Exposure><tt:Mode>AUTO</tt:Mode><tt:MinExposureTime>10</tt:MinExposureTime>"
           "<tt:MaxExposureTime>40000</tt:MaxExposureTime><tt:MinGain>0</tt:MinGain><tt:MaxGain>100</tt:MaxGain>"
           "</tt:Exposure>";
    if (!s.focusMode.empty())
        out += "<tt:Focus>" + el("tt:AutoFocusMode", s.focusMode) + "<tt:DefaultSpeed>1</tt:DefaultSpeed></tt:Focus>";
    if (!s.irCutFilter.empty())
        out += el("tt:IrCutFilter", s.irCutFilter);
    out += el("tt:Sharpness", number(s.sharpness));
    out += "<tt:WideDynamicRange><tt:Mode>ON</tt:Mode><tt:Level>60</tt:Level></tt:WideDynamicRange>";
    out += "<tt:WhiteBalance><tt:Mode>AUTO</tt:Mode></tt:WhiteBalance>";
    // The schema puts Defogging three Extension levels deep; setImagingSettings reads it back by
    // the same path. The level is written only together with a mode.
    if (!s.defogMode.empty())
        out += "<tt:Extension><tt:Extension><tt:Extension><tt:Defogging>" + el("tt:Mode", s.defogMode) +
               el("tt:Level", number(s.defogLevel)) + "</tt:Defogging></tt:Extension></tt:Extension></tt:Extension>";
    return out;
}

SoapReply getImagingSettings(Exchange& x)
{
    if (!knownSource(x))
        return noSource();
    return reply("GetImagingSettings",
                 "<timg:ImagingSettings>" + settings(x.model.imaging) + "</timg:ImagingSettings>");
}

// Takes what the request names; what it leaves out stays.
void readFloat(const pugi::xml_node& node, std::string_view path, float& value)
{
    const pugi::xml_node found = elementAt(node, path);
    // A missing element keeps the old value, but one that is present and empty sets 0, since
    // strtof finds no digits in it.
    if (found)
        value = std::strtof(found.text().get(), nullptr);
}

// As readFloat does, keeps the value when the element is missing. A present but empty element
// clears the string, and settings() then drops that group from its answers.
void readText(const pugi::xml_node& node, std::string_view path, std::string& value)
{
    const pugi::xml_node found = elementAt(node, path);
    if (found)
        value = found.text().get();
}

// Both refusals come before the first write, so a refused request leaves the model as it was. A
// request with only Brightness 70 changes brightness and nothing else, and the next
// GetImagingSettings reports it.
SoapReply setImagingSettings(Exchange& x)
{
    if (!knownSource(x))
        return noSource();
    const pugi::xml_node in = elementAt(x.request, "ImagingSettings");
    if (!in)
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:SettingsInvalid"}, "No imaging settings");
    ImagingState& s = x.model.imaging;
    readFloat(in, "Brightness", s.brightness);
    readFloat(in, "ColorSaturation", s.colorSaturation);
    readFloat(in, "Contrast", s.contrast);
    readFloat(in, "Sharpness", s.sharpness);
    readText(in, "IrCutFilter", s.irCutFilter);
    readText(in, "Focus/AutoFocusMode", s.focusMode);
    readText(in, "Extension/Extension/Extension/Defogging/Mode", s.defogMode);
    readFloat(in, "Extension/Extension/Extension/Defogging/Level", s.defogLevel);
    return reply("SetImagingSettings");
}

std::string range(std::string_view name, const ImagingRange& r)
{
    return "<tt:" + std::string(name) + ">" + el("tt:Min", number(r.min)) + el("tt:Max", number(r.max)) +
           "</tt:" + std::string(name) + ">";
}

// The parts follow the schema's order: the IrCutFilter modes come after Contrast and before
// Sharpness.
SoapReply getOptions(Exchange& x)
{
    if (!knownSource(x))
        return noSource();
    const ImagingState& s = x.model.imaging;
    std::string content = range("Brightness", s.brightnessRange) + range("ColorSaturation", s.colorSaturationRange) +
                          range("Contrast", s.contrastRange) +
                          "<tt:IrCutFilterModes>ON</tt:IrCutFilterModes><tt:IrCutFilterModes>OFF</tt:IrCutFilterModes>"
                          "<tt:IrCutFilterModes>AUTO</tt:IrCutFilterModes>";
    // Some models offer no sharpness range; their settings still carry a Sharpness value.
    if (s.sharpnessOptions)
        content += range("Sharpness", s.sharpnessRange);
    return reply("GetOptions", "<timg:ImagingOptions>" + content + "</timg:ImagingOptions>");
}

// An absolute or relative move has no Focus/Continuous/Speed and is refused before the state
// changes. An accepted move only records its speed and that the focus is moving; it lasts until
// stop() clears the flag.
SoapReply move(Exchange& x)
{
    if (!knownSource(x))
        return noSource();
    const pugi::xml_node speed = elementAt(x.request, "Focus/Continuous/Speed");
    if (!speed)
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:NoContinuousMove"}, "Only continuous moves are known");
    x.model.imaging.focusSpeed = std::strtof(speed.text().get(), nullptr);
    x.model.imaging.focusMoving = true;
    return reply("Move");
}

SoapReply stop(Exchange& x)
{
    if (!knownSource(x))
        return noSource();
    // The speed of the last move stays in focusSpeed; only the flag tells whether the focus is
    // moving.
    x.model.imaging.focusMoving = false;
    return reply("Stop");
}

struct Entry {
    const char* name;
    Operation run;
};

// Names are the request elements without their prefix. A handler is reached only through its row
// here, so a new operation needs one.
const Entry kOperations[] = {
    {"GetImagingSettings", getImagingSettings},
    {"SetImagingSettings", setImagingSettings},
    {"GetOptions", getOptions},
    {"Move", move},
    {"Stop", stop},
};

} // namespace

Operation findImagingOperation(std::string_view ns, std::string_view name)
{
    // Other ONVIF services have operations of the same name, such as the PTZ service's Stop, so
    // the namespace is compared before the name.
    if (ns != ns::kImaging)
        return nullptr;
    return operationNamed(kOperations, name);
}

} // namespace sim
