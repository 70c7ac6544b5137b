// The encoders of the simulated device's profiles: what they allow, and their configurations as the media
// service and the plus service beside it change them. Each profile's encoder is "Encoder_" and its token.
#include <pugixml.hpp>

#include <cstdlib>
#include <string>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

// Escapes `text` but writes `name` as it stands, so `name` must already be a valid tag and `text`
// must be plain. Finished markup passed as `text` would come out as visible characters instead of
// elements.
std::string el(std::string_view name, const std::string& text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

// The pair is (lowest, highest): {1, 25} under "tt:FrameRateRange" gives a Min of 1 and a Max of
// 25 inside that element. The order of the two is not checked.
std::string range(const char* element, const std::pair<int, int>& value)
{
    return std::string("<") + element + ">" + el("tt:Min", std::to_string(value.first)) +
           el("tt:Max", std::to_string(value.second)) + "</" + element + ">";
}

std::string profiles(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += el("tt:H264ProfilesSupported", name);
    return out;
}

// Writes one element per size, in the order of the list. An empty list gives an empty string, so
// getOptions tests the list before it opens a codec's section.
std::string resolutions(const std::vector<std::pair<int, int>>& sizes)
{
    std::string out;
    for (const auto& [width, height] : sizes)
        out += "<tt:ResolutionsAvailable>" + el("tt:Width", std::to_string(width)) +
               el("tt:Height", std::to_string(height)) + "</tt:ResolutionsAvailable>";
    return out;
}

// `plus` selects the envelope. The handlers that answer with tpl: elements pass true, the media
// handlers leave it out.
SoapReply ok(const std::string& content, bool plus = false)
{
    SoapReply reply;
    reply.body = plus ? plusEnvelope(content) : envelope(content);
    return reply;
}

SoapReply noConfig()
{
    return fault("env:Sender", {"ter:InvalidArgVal", "ter:NoConfig"}, "The configuration does not exist");
}

// Compares the whole encoder token, so for a profile "P1" only "Encoder_P1" matches. An empty
// token, as from a request without a Configuration, matches nothing because the prefix is part of
// every comparison. The pointer leads into the model's own list: what a handler writes through it
// changes the device, and it must not be kept once that list changes.
MediaProfile* profileOfEncoder(Exchange& x, const std::string& token)
{
    for (MediaProfile& profile : x.model.profiles)
        if ("Encoder_" + profile.token == token)
            return &profile;
    return nullptr;
}

// pugixml reads a missing node's text as "", so the result does not tell an absent element from an
// empty one. Where that matters, setConfiguration tests the element itself first.
std::string text(const pugi::xml_node& node, std::string_view path)
{
    return elementAt(node, path).text().get();
}

SoapReply getOptions(Exchange& x)
{
    const EncoderOptions& o = x.model.encoderOptions;
    std::string c =
        "<trt:GetVideoEncoderConfigurationOptionsResponse><trt:Options>" + range("tt:QualityRange", o.quality);
    // An empty resolution list means that the device does not offer the codec, and its whole
    // section is left out.
    if (!o.jpegResolutions.empty())
        c += "<tt:JPEG>" + resolutions(o.jpegResolutions) + range("tt:FrameRateRange", o.frameRate) +
             range("tt:EncodingIntervalRange", o.encodingInterval) + "</tt:JPEG>";
    if (!o.h264Resolutions.empty())
        c += "<tt:H264>" + resolutions(o.h264Resolutions) + range("tt:GovLengthRange", o.govLength) +
             range("tt:FrameRateRange", o.frameRate) + range("tt:EncodingIntervalRange", o.encodingInterval) +
             profiles(o.h264Profiles) + "</tt:H264>";
    // The bitrate range goes out only in this extension, which repeats the H264 ranges beside it.
    // It needs both a bitrate range in the model and an H264 section above.
    if (o.h264Bitrate && !o.h264Resolutions.empty())
        c += "<tt:Extension><tt:H264>" + resolutions(o.h264Resolutions) + range("tt:GovLengthRange", o.govLength) +
             range("tt:FrameRateRange", o.frameRate) + range("tt:EncodingIntervalRange", o.encodingInterval) +
             "<tt:H264ProfilesSupported>Main</tt:H264ProfilesSupported>" + range("tt:BitrateRange", *o.h264Bitrate) +
             "</tt:H264></tt:Extension>";
    return ok(c + "</trt:Options></trt:GetVideoEncoderConfigurationOptionsResponse>");
}

// Takes what the configuration names; the multicast settings, the session time-out and the name stay the device's.
SoapReply setConfiguration(Exchange& x)
{
    const pugi::xml_node cfg = childByLocalName(x.request, "Configuration");
    MediaProfile* profile = profileOfEncoder(x, cfg.attribute("token").value());
    if (!profile)
        return noConfig();
    const std::string encoding = text(cfg, "Encoding");
    // Tested before the first write to the profile, so a refused request leaves the configuration
    // untouched. The match is exact: "h264" or a missing Encoding is refused.
    if (encoding != "JPEG" && encoding != "MPEG4" && encoding != "H264" && encoding != "H265")
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:ConfigModify"}, "The encoding is not supported");
    profile->encoding = encoding;
    // Without this element the profile keeps its size; with it, width and height are replaced
    // together. RateControl and H264 below follow the same pattern.
    if (elementAt(cfg, "Resolution")) {
        profile->width = std::atoi(text(cfg, "Resolution/Width").c_str());
        profile->height = std::atoi(text(cfg, "Resolution/Height").c_str());
    }
    profile->quality = std::strtof(text(cfg, "Quality").c_str(), nullptr);
    if (elementAt(cfg, "RateControl")) {
        profile->frameRate = std::atoi(text(cfg, "RateControl/FrameRateLimit").c_str());
        profile->bitrate = std::atoi(text(cfg, "RateControl/BitrateLimit").c_str());
    }
    if (elementAt(cfg, "H264")) {
        profile->govLength = std::atoi(text(cfg, "H264/GovLength").c_str());
        profile->h264Profile = text(cfg, "H264/H264Profile");
    }
    return ok("<trt:SetVideoEncoderConfigurationResponse/>");
}

SoapReply getPlusOptions(Exchange& x)
{
    const std::vector<std::string>& encodings = x.model.encoderOptions.plusEncodings;
    std::string c = "<tpl:GetVideoEncoderConfigurationOptionsResponse>";
    // A device without plus encodings answers with an empty response, not with a fault.
    if (!encodings.empty()) {
        c += "<tpl:Options>";
        for (const std::string& encoding : encodings)
            c += el("tplt:Encoding", encoding);
        c += "<tplt:Smoothy><tt:Min>0</tt:Min><tt:Max>1</tt:Max></tplt:Smoothy></tpl:Options>";
    }
    return ok(c + "</tpl:GetVideoEncoderConfigurationOptionsResponse>", true);
}

SoapReply getPlusConfiguration(Exchange& x)
{
    const MediaProfile* profile = profileOfEncoder(x, text(x.request, "ConfigurationToken"));
    if (!profile)
        return noConfig();
    // The token is escaped by hand here because it goes into an attribute. The name beside it is
    // passed unescaped, since el escapes it.
    std::string c = "<tpl:GetVideoEncoderConfigurationResponse><tpl:Configuration token=\"Encoder_" +
                    xmlEscape(profile->token) + "\">" + el("tt:Name", "Encoder_" + profile->token) +
                    el("tt:UseCount", "1");
    // An encoding that is switched off is shown by leaving the element out, not by sending it
    // empty.
    if (!profile->plusEncoding.empty())
        c += el("tplt:Encoding", profile->plusEncoding);
    return ok(c + "</tpl:Configuration></tpl:GetVideoEncoderConfigurationResponse>", true);
}

// A configuration without an encoding switches the plus encoding off.
SoapReply setPlusConfiguration(Exchange& x)
{
    const pugi::xml_node cfg = childByLocalName(x.request, "Configuration");
    MediaProfile* profile = profileOfEncoder(x, cfg.attribute("token").value());
    if (!profile)
        return noConfig();
    // A missing Encoding reads as "", the value that getPlusConfiguration takes as switched off.
    profile->plusEncoding = text(cfg, "Encoding");
    return ok("<tpl:SetVideoEncoderConfigurationResponse/>", true);
}

struct Entry {
    Service service;
    const char* ns;
    const char* name;
    Operation run;
};

// The media and plus services share operation names, so a name alone does not pick a handler;
// service and namespace are part of each row's key. A new handler can be found only once it has a
// row here.
const Entry kOperations[] = {
    {Service::Media, ns::kMedia, "GetVideoEncoderConfigurationOptions", getOptions},
    {Service::Media, ns::kMedia, "SetVideoEncoderConfiguration", setConfiguration},
    {Service::Plus, ns::kPlus, "GetVideoEncoderConfigurationOptions", getPlusOptions},
    {Service::Plus, ns::kPlus, "GetVideoEncoderConfiguration", getPlusConfiguration},
    {Service::Plus, ns::kPlus, "SetVideoEncoderConfiguration", setPlusConfiguration},
};

} // namespace

Operation findEncoderOperation(Service service, std::string_view nsName, std::string_view name)
{
    return operationOf(kOperations, service, nsName, name);
}

} // namespace sim
