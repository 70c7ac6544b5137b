// The replies of the simulated device's own operations. They are written with the usual prefixes; the device
// renames them for another make.
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

// Writes the answers of the device, media and device-I/O services and finds the operation for
// requests to every service. findOperation hands some services whole to their own finders; for the
// rest it tries kOperations here and then further finders in turn. Handlers read x.request, build
// XML text from x.model and wrap it with ok, or return a fault. The relay setters are the handlers
// here that change the model. Tokens of source and encoder configurations are made by prefixing a
// source or profile name, and the code that lists, counts or looks them up must use the same
// prefixes.
std::string el(std::string_view name, std::string_view text)
{
    std::string out = "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
    return out;
}

// A plain int, even a literal 0, picks this overload, since a conversion between integers ranks
// ahead of one to a string_view.
std::string el(std::string_view name, long long number)
{
    return el(name, std::to_string(number));
}

// The caller writes the whole response element, prefix included. Nothing is escaped here, so
// values from the model or the request must have gone through el or xmlEscape.
SoapReply ok(const std::string& content)
{
    SoapReply reply;
    reply.body = envelope(content);
    return reply;
}

// The detail is the innermost subcode and tells the client which kind of argument was refused.
SoapReply invalidArg(const char* detail)
{
    return fault("env:Sender", {"ter:InvalidArgVal", detail}, "The argument names nothing that the device has");
}

/** An element that the standard does not know, where the schema lets a device add its own. */
std::string vendorExtra(const Exchange& x)
{
    // Callers append the result without a test, since it is empty for an ordinary device. The
    // element declares its own prefix and so needs nothing from the elements around it.
    return x.model.otherMake ? "<om:Tuning xmlns:om=\"urn:sim:other-make\" om:level=\"3\">day</om:Tuning>" : "";
}

// An empty string stands for an empty element and for a null node alike, so the checks on required
// values refuse both.
std::string text(const pugi::xml_node& request, std::string_view path)
{
    return elementAt(request, path).text().get();
}

std::string formatDuration(long long milliseconds)
{
    char buffer[40];
    // Whole seconds are written without a fraction: 0 gives PT0S, 2000 gives PT2S and 1500 gives
    // PT1.500S.
    if (milliseconds % 1000 == 0)
        std::snprintf(buffer, sizeof buffer, "PT%lldS", milliseconds / 1000);
    else
        std::snprintf(buffer, sizeof buffer, "PT%lld.%03lldS", milliseconds / 1000, milliseconds % 1000);
    return buffer;
}

// Returns a pointer into the model so that the setters can change the relay in place, or null when
// no relay has the token.
RelayOutput* findRelay(Exchange& x, const std::string& token)
{
    for (RelayOutput& relay : x.model.relays) {
        if (relay.token == token)
            return &relay;
    }
    return nullptr;
}

// Device service.

SoapReply getCapabilities(Exchange& x)
{
    const DeviceModel& m = x.model;
    // The schema lists these elements as a sequence, so the order of the steps matters: Analytics,
    // Device, Events, Imaging, Media, PTZ, Extension. A service that is switched off is left out
    // altogether.
    std::string c = "<tds:GetCapabilitiesResponse><tds:Capabilities>";
    if (x.config.analytics)
        c += "<tt:Analytics>" + el("tt:XAddr", x.serviceBase + servicePath(Service::Analytics, m)) +
             "<tt:RuleSupport>true</tt:RuleSupport><tt:AnalyticsModuleSupport>true</tt:AnalyticsModuleSupport>"
             "</tt:Analytics>";
    c += "<tt:Device>" + el("tt:XAddr", x.serviceBase + servicePath(Service::Device, m)) + "<tt:IO>" +
         el("tt:InputConnectors", static_cast<long long>(m.digitalInputs.size())) +
         el("tt:RelayOutputs", static_cast<long long>(m.relays.size())) + "</tt:IO></tt:Device>";
    if (x.config.events)
        c +=
            "<tt:Events>" + el("tt:XAddr", x.serviceBase + servicePath(Service::Events, m)) +
            "<tt:WSSubscriptionPolicySupport>false</tt:WSSubscriptionPolicySupport>"
            "<tt:WSPullPointSupport>true</tt:WSPullPointSupport>"
            "<tt:WSPausableSubscriptionManagerInterfaceSupport>false</tt:WSPausableSubscriptionManagerInterfaceSupport>"
            "</tt:Events>";
    if (x.config.imaging)
        c += "<tt:Imaging>" + el("tt:XAddr", x.serviceBase + servicePath(Service::Imaging, m)) + "</tt:Imaging>";
    c += "<tt:Media>" + el("tt:XAddr", x.serviceBase + servicePath(Service::Media, m)) +
         "<tt:StreamingCapabilities><tt:RTPMulticast>false</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP>"
         "<tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP></tt:StreamingCapabilities>" +
         vendorExtra(x) + "</tt:Media>";
    if (x.config.ptz)
        c += "<tt:PTZ>" + el("tt:XAddr", x.serviceBase + servicePath(Service::PTZ, m)) + "</tt:PTZ>";
    // Gathered separately so that the Extension element is written only when something goes into
    // it.
    std::string extension;
    if (x.config.deviceIO) {
        extension += "<tt:DeviceIO>" + el("tt:XAddr", x.serviceBase + servicePath(Service::DeviceIO, m)) +
                     el("tt:VideoSources", static_cast<long long>(m.videoSources.size())) +
                     el("tt:VideoOutputs", static_cast<long long>(m.videoOutputs.size())) +
                     el("tt:AudioSources", static_cast<long long>(m.audioSources.size())) + el("tt:AudioOutputs", 0) +
                     el("tt:RelayOutputs", static_cast<long long>(m.relays.size())) + "</tt:DeviceIO>";
    }
    // Two calls are made for the decoder because the schema puts the recording services between
    // Display and Receiver.
    extension += decoderCapabilities(x, Service::Display);
    extension += recordingCapabilities(x);
    extension += decoderCapabilities(x, Service::Receiver);
    if (!extension.empty())
        c += "<tt:Extension>" + extension + "</tt:Extension>";
    return ok(c + "</tds:Capabilities></tds:GetCapabilitiesResponse>");
}

SoapReply getServices(Exchange& x)
{
    // The listed flag is worked out as the table is built, so the loop needs no condition for each
    // service.
    struct Entry {
        Service service;
        const char* ns;
        bool listed;
    };
    // Search and Replay share one switch, as do Display and Receiver. Device and Media are listed
    // in every case.
    const Entry entries[] = {
        {Service::Device, ns::kDevice, true},
        {Service::Media, ns::kMedia, true},
        {Service::DeviceIO, ns::kDeviceIO, x.config.deviceIO},
        {Service::Imaging, ns::kImaging, x.config.imaging},
        {Service::PTZ, ns::kPTZ, x.config.ptz},
        {Service::Analytics, ns::kAnalytics, x.config.analytics},
        {Service::Events, "http://www.onvif.org/ver10/events/wsdl", x.config.events},
        // What the capabilities' extension names is here too.
        {Service::Search, "http://www.onvif.org/ver10/search/wsdl", x.config.search},
        {Service::Replay, "http://www.onvif.org/ver10/replay/wsdl", x.config.search},
        {Service::Display, "http://www.onvif.org/ver10/display/wsdl", x.model.decoder.services},
        {Service::Receiver, "http://www.onvif.org/ver10/receiver/wsdl", x.model.decoder.services},
    };
    // Only the text "true" asks for capabilities; without the element the list is sent without
    // them.
    const bool capabilities = text(x.request, "IncludeCapability") == "true";
    std::string c = "<tds:GetServicesResponse>";
    for (const Entry& entry : entries) {
        if (!entry.listed)
            continue;
        // The address comes from the same servicePath as in getCapabilities, so both lists lead a
        // client to the same place.
        c += "<tds:Service>" + el("tds:Namespace", entry.ns) +
             el("tds:XAddr", x.serviceBase + servicePath(entry.service, x.model));
        // A standard camera says what its device-I/O service has, its relay outputs among them.
        if (capabilities && x.model.standard && entry.service == Service::DeviceIO)
            c += "<tds:Capabilities><tmd:Capabilities VideoSources=\"" + std::to_string(x.model.videoSources.size()) +
                 "\" AudioSources=\"" + std::to_string(x.model.audioSources.size()) + "\" RelayOutputs=\"" +
                 std::to_string(x.model.relays.size()) + "\" DigitalInputs=\"" +
                 std::to_string(x.model.digitalInputs.size()) + "\"/></tds:Capabilities>";
        // Written after the optional Capabilities, as the schema's sequence wants it. Every
        // service reports the same version.
        c += "<tds:Version><tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tds:Version></tds:Service>";
    }
    return ok(c + "</tds:GetServicesResponse>");
}

SoapReply getDeviceInformation(Exchange& x)
{
    const DeviceModel& m = x.model;
    return ok("<tds:GetDeviceInformationResponse>" + el("tds:Manufacturer", m.manufacturer) + el("tds:Model", m.model) +
              el("tds:FirmwareVersion", m.firmware) + el("tds:SerialNumber", m.serial) +
              el("tds:HardwareId", m.hardwareId) + "</tds:GetDeviceInformationResponse>");
}

SoapReply getScopes(Exchange& x)
{
    std::string c = "<tds:GetScopesResponse>";
    for (const std::string& scope : x.model.scopes) {
        // Scopes with a name or location part are marked as ones a client may change. A scope
        // containing "/name/Door" is Configurable, while one with only "/type/" in it is Fixed.
        const bool configurable =
            scope.find("/name/") != std::string::npos || scope.find("/location/") != std::string::npos;
        c += "<tds:Scopes>" + el("tt:ScopeDef", configurable ? "Configurable" : "Fixed") + el("tt:ScopeItem", scope) +
             "</tds:Scopes>";
    }
    return ok(c + "</tds:GetScopesResponse>");
}

SoapReply getNetworkProtocols(Exchange& x)
{
    // The HTTP port is the one the device really listens on: a client takes it for its later requests.
    auto protocol = [](const char* name, bool enabled, long long port) {
        return "<tds:NetworkProtocols>" + el("tt:Name", name) + el("tt:Enabled", enabled ? "true" : "false") +
               el("tt:Port", port) + "</tds:NetworkProtocols>";
    };
    // HTTPS is listed but disabled. The RTSP port is the one getStreamUri puts into its addresses.
    return ok("<tds:GetNetworkProtocolsResponse>" + protocol("HTTP", true, x.port) + protocol("HTTPS", false, 443) +
              protocol("RTSP", true, x.config.rtspPort) + "</tds:GetNetworkProtocolsResponse>");
}

SoapReply getHostname(Exchange& x)
{
    return ok("<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP>" +
              el("tt:Name", x.model.hostname) + "</tds:HostnameInformation></tds:GetHostnameResponse>");
}

// The element name is passed with its prefix. The delay is stored in milliseconds and leaves as a
// duration: 500 becomes PT0.500S.
std::string relayOutput(const char* element, const Exchange& x, const RelayOutput& relay)
{
    return std::string("<") + element + " token=\"" + xmlEscape(relay.token) + "\"><tt:Properties>" +
           el("tt:Mode", relay.mode) + el("tt:DelayTime", formatDuration(relay.delayMs)) +
           el("tt:IdleState", relay.idleState) + "</tt:Properties>" + vendorExtra(x) + "</" + element + ">";
}

SoapReply getRelayOutputs(Exchange& x)
{
    std::string c = "<tds:GetRelayOutputsResponse>";
    for (const RelayOutput& relay : x.model.relays)
        c += relayOutput("tds:RelayOutputs", x, relay);
    return ok(c + "</tds:GetRelayOutputsResponse>");
}

/** The device service names the relay and its settings apart; the device-I/O service sends a whole relay output. */
SoapReply setRelayOutputSettings(Exchange& x)
{
    // Both services lead to this handler, and the namespace of the request element tells which
    // form was sent.
    const bool deviceIO = elementNamespace(x.request) == ns::kDeviceIO;
    // In the device-I/O form the properties sit inside RelayOutput; in the device form they are
    // direct children of the request.
    const pugi::xml_node relayNode = deviceIO ? childByLocalName(x.request, "RelayOutput") : x.request;
    // The token is an attribute of RelayOutput in one form and an element of its own in the other.
    const std::string token = deviceIO ? relayNode.attribute("token").value() : text(x.request, "RelayOutputToken");
    const pugi::xml_node properties = childByLocalName(relayNode, "Properties");
    const std::string mode = text(properties, "Mode");
    // A missing or malformed delay becomes -1, which the check below refuses. A delay of zero is
    // accepted.
    const long long delay = durationMs(text(properties, "DelayTime"));
    const std::string idle = text(properties, "IdleState");
    RelayOutput* relay = findRelay(x, token);
    // The relay is checked before its settings, so a request that is wrong in both gets the token
    // fault.
    if (!relay)
        return invalidArg("ter:RelayToken");
    // All three values are checked before the first is stored, so a refused request changes
    // nothing. The mode is compared in exact case.
    if ((mode != "Monostable" && mode != "Bistable") || delay < 0 || (idle != "open" && idle != "closed"))
        return invalidArg("ter:ModeError");
    relay->mode = mode;
    relay->delayMs = delay;
    relay->idleState = idle;
    // The answer uses the namespace the request came in, since a client looks for the response
    // element there.
    return ok(deviceIO ? "<tmd:SetRelayOutputSettingsResponse/>" : "<tds:SetRelayOutputSettingsResponse/>");
}

SoapReply setRelayOutputState(Exchange& x)
{
    RelayOutput* relay = findRelay(x, text(x.request, "RelayOutputToken"));
    const std::string state = text(x.request, "LogicalState");
    if (!relay)
        return invalidArg("ter:RelayToken");
    // Only these two words are taken, and they are kept as text. A refused state leaves the relay
    // as it was.
    if (state != "active" && state != "inactive")
        return invalidArg("ter:ModeError");
    relay->logicalState = state;
    // The tds prefix is right for both services: kOperations takes this request in the device
    // namespace on the device-I/O service too.
    return ok("<tds:SetRelayOutputStateResponse/>");
}

// A standard camera has its relays on the device-I/O service only: the device service's relay operations, which
// the standard marks deprecated, are not supported.

SoapReply deviceGetRelayOutputs(Exchange& x)
{
    // The check sits in a wrapper because the device-I/O rows call getRelayOutputs directly and
    // must go on working on a standard camera.
    return x.model.standard ? actionNotSupported() : getRelayOutputs(x);
}

SoapReply deviceSetRelayOutputSettings(Exchange& x)
{
    return x.model.standard ? actionNotSupported() : setRelayOutputSettings(x);
}

SoapReply deviceSetRelayOutputState(Exchange& x)
{
    return x.model.standard ? actionNotSupported() : setRelayOutputState(x);
}

// Media service.

const MediaProfile* findProfile(const Exchange& x, const std::string& token)
{
    for (const MediaProfile& profile : x.model.profiles) {
        if (profile.token == token)
            return &profile;
    }
    return nullptr;
}

/** The device's video source configurations: as the model lists them, else one per source. */
std::vector<SourceConfiguration> configurations(const DeviceModel& model)
{
    // Returned by value because the fallback list is built on the spot and belongs to nobody else.
    if (!model.sourceConfigurations.empty())
        return model.sourceConfigurations;
    std::vector<SourceConfiguration> out;
    // A source named Video_1 gets the configuration Config_Video_1 with no view mode.
    // configurationOf builds the same token from the profile's side.
    for (const std::string& source : model.videoSources)
        out.push_back({"Config_" + source, source, ""});
    return out;
}

// A profile that names no configuration uses the one derived from its source. The prefix must stay
// the same as in configurations, or such profiles would lose their source configuration and the
// use counts would drop to zero.
std::string configurationOf(const MediaProfile& profile)
{
    return profile.sourceConfiguration.empty() ? "Config_" + profile.videoSource : profile.sourceConfiguration;
}

std::string sourceConfiguration(const char* element, const Exchange& x, const SourceConfiguration& c)
{
    long long uses = 0;
    // Each comparison adds 1 when true and 0 when false. With three profiles of which two use this
    // configuration, the count is 2.
    for (const MediaProfile& profile : x.model.profiles)
        uses += configurationOf(profile) == c.token;
    std::string out = std::string("<") + element + " token=\"" + xmlEscape(c.token) + "\"";
    // The attribute is left out when there is no view mode, so a client does not read an empty
    // one.
    if (!c.viewMode.empty())
        out += " ViewMode=\"" + xmlEscape(c.viewMode) + "\"";
    // The bounds cover the full 1920 by 1080 picture, the resolution that getVideoSources reports.
    return out + ">" + el("tt:Name", c.token) + el("tt:UseCount", uses) + el("tt:SourceToken", c.source) +
           "<tt:Bounds x=\"0\" y=\"0\" width=\"1920\" height=\"1080\"/></" + element + ">";
}

std::string encoderConfiguration(const char* element, const Exchange& x, const MediaProfile& p)
{
    // The H264 section exists only for that encoding; for others the string stays empty and adds
    // nothing to the element.
    const std::string h264 = p.encoding != "H264" ? std::string()
                                                  : "<tt:H264>" + el("tt:GovLength", p.govLength) +
                                                        el("tt:H264Profile", p.h264Profile) + "</tt:H264>";
    // Every profile has an encoder configuration of its own, named after it, which is why the use
    // count is 1. Profile Main gives Encoder_Main, and getVideoEncoderConfiguration builds the
    // same token to find it again.
    return std::string("<") + element + " token=\"" + xmlEscape("Encoder_" + p.token) + "\">" +
           el("tt:Name", "Encoder_" + p.token) + el("tt:UseCount", 1) + el("tt:Encoding", p.encoding) +
           "<tt:Resolution>" + el("tt:Width", p.width) + el("tt:Height", p.height) + "</tt:Resolution>" +
           el("tt:Quality", xmlFloat(p.quality)) + "<tt:RateControl>" + el("tt:FrameRateLimit", p.frameRate) +
           el("tt:EncodingInterval", 1) + el("tt:BitrateLimit", p.bitrate) + "</tt:RateControl>" + h264 +
           "<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.0.1.2</tt:IPv4Address>"
           "</tt:Address><tt:Port>5004</tt:Port><tt:TTL>3</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>"
           "<tt:SessionTimeout>PT60S</tt:SessionTimeout>" +
           vendorExtra(x) + "</" + element + ">";
}

/** The one PTZ configuration, which every profile carries while the device has PTZ (onvif_ptz.cpp answers it). */
std::string ptzConfiguration(const Exchange& x)
{
    // These two names repeat kConfiguration and kNode of onvif_ptz.cpp and must change together
    // with them. Otherwise a client would ask the PTZ service for a token it refuses.
    return "<tt:PTZConfiguration token=\"PTZConfig_1\">" + el("tt:Name", "PTZConfig_1") +
           el("tt:UseCount", static_cast<long long>(x.model.profiles.size())) + el("tt:NodeToken", "PTZNode_1") +
           "</tt:PTZConfiguration>";
}

SoapReply getProfiles(Exchange& x)
{
    std::string c = "<trt:GetProfilesResponse>";
    for (const MediaProfile& p : x.model.profiles) {
        c += "<trt:Profiles token=\"" + xmlEscape(p.token) + "\"";
        // There are three cases: without a value the attribute is left out, otherwise it says true
        // or false. The first test asks whether a value is there, and the second reads it.
        if (p.fixed)
            c += *p.fixed ? " fixed=\"true\"" : " fixed=\"false\"";
        // Must come before the start tag is closed, since these are attributes of the profile
        // itself.
        if (x.model.otherMake)
            c += " xmlns:om=\"urn:sim:other-make\" om:priority=\"1\"";
        // Closes the start tag. The parts that follow keep the order of the schema: name, video
        // source, audio source, video encoder, analytics, PTZ.
        c += ">" + el("tt:Name", p.name);
        // The configuration is found by its token. A profile whose token matches none is sent
        // without a video source configuration.
        for (const SourceConfiguration& configuration : configurations(x.model)) {
            if (configuration.token == configurationOf(p))
                c += sourceConfiguration("tt:VideoSourceConfiguration", x, configuration);
        }
        if (!p.audioSource.empty()) {
            long long uses = 0;
            // The profile counts itself as well, so the result is at least 1.
            for (const MediaProfile& other : x.model.profiles)
                uses += other.audioSource == p.audioSource;
            c += "<tt:AudioSourceConfiguration token=\"" + xmlEscape("Config_" + p.audioSource) + "\">" +
                 el("tt:Name", "Config_" + p.audioSource) + el("tt:UseCount", uses) +
                 el("tt:SourceToken", p.audioSource) + "</tt:AudioSourceConfiguration>";
        }
        c += encoderConfiguration("tt:VideoEncoderConfiguration", x, p);
        // An empty token means a profile without analytics, and the element is left out. The two
        // engine configurations are sent empty.
        if (!p.analytics.empty())
            c += "<tt:VideoAnalyticsConfiguration token=\"" + xmlEscape(p.analytics) + "\">" +
                 el("tt:Name", p.analytics) + el("tt:UseCount", 1) +
                 "<tt:AnalyticsEngineConfiguration/><tt:RuleEngineConfiguration/></tt:VideoAnalyticsConfiguration>";
        // Every profile carries the same PTZ configuration, so a client may move the device
        // through any of them.
        if (x.config.ptz)
            c += ptzConfiguration(x);
        c += "</trt:Profiles>";
    }
    return ok(c + "</trt:GetProfilesResponse>");
}

SoapReply getVideoSources(Exchange& x)
{
    std::string c = "<trt:GetVideoSourcesResponse>";
    // All sources report the same frame rate and resolution, whatever the profiles encode.
    for (const std::string& source : x.model.videoSources) {
        c += "<trt:VideoSources token=\"" + xmlEscape(source) +
             "\"><tt:Framerate>25</tt:Framerate><tt:Resolution><tt:Width>1920</tt:Width><tt:Height>1080</tt:Height>"
             "</tt:Resolution></trt:VideoSources>";
    }
    return ok(c + "</trt:GetVideoSourcesResponse>");
}

SoapReply getAudioSources(Exchange& x)
{
    std::string c = "<trt:GetAudioSourcesResponse>";
    for (const std::string& source : x.model.audioSources)
        c += "<trt:AudioSources token=\"" + xmlEscape(source) + "\"><tt:Channels>1</tt:Channels></trt:AudioSources>";
    return ok(c + "</trt:GetAudioSourcesResponse>");
}

// Written by the same helper as in getProfiles, so a configuration looks the same in both answers
// apart from the element name.
SoapReply getVideoSourceConfigurations(Exchange& x)
{
    std::string c = "<trt:GetVideoSourceConfigurationsResponse>";
    for (const SourceConfiguration& configuration : configurations(x.model))
        c += sourceConfiguration("trt:Configurations", x, configuration);
    return ok(c + "</trt:GetVideoSourceConfigurationsResponse>");
}

SoapReply getVideoEncoderConfigurations(Exchange& x)
{
    std::string c = "<trt:GetVideoEncoderConfigurationsResponse>";
    // One configuration for each profile, in the order of the profiles. Nothing is merged, even
    // when two profiles have the same settings.
    for (const MediaProfile& p : x.model.profiles)
        c += encoderConfiguration("trt:Configurations", x, p);
    return ok(c + "</trt:GetVideoEncoderConfigurationsResponse>");
}

SoapReply getVideoEncoderConfiguration(Exchange& x)
{
    const std::string token = text(x.request, "ConfigurationToken");
    for (const MediaProfile& p : x.model.profiles) {
        // The prefix is added to the profile's token and not cut from the request's, so a bare
        // profile token is refused.
        if ("Encoder_" + p.token == token) {
            return ok("<trt:GetVideoEncoderConfigurationResponse>" + encoderConfiguration("trt:Configuration", x, p) +
                      "</trt:GetVideoEncoderConfigurationResponse>");
        }
    }
    return invalidArg("ter:NoConfig");
}

SoapReply getStreamUri(Exchange& x)
{
    const MediaProfile* profile = findProfile(x, text(x.request, "ProfileToken"));
    // The profile is checked first: an unknown profile with a wrong transport gets the profile
    // fault.
    if (!profile)
        return invalidArg("ter:NoProfile");
    const std::string stream = text(x.request, "StreamSetup/Stream");
    const std::string protocol = text(x.request, "StreamSetup/Transport/Protocol");
    // Both values must match in exact case, and a missing StreamSetup is refused since its texts
    // are empty.
    if ((stream != "RTP-Unicast" && stream != "RTP-Multicast") ||
        (protocol != "UDP" && protocol != "TCP" && protocol != "RTSP" && protocol != "HTTP"))
        return invalidArg("ter:InvalidStreamSetup");
    // The address depends on the host, the RTSP port and the profile token, but not on the stream
    // type or protocol asked for. el escapes it when it goes into the reply.
    const std::string uri = "rtsp://" + x.streamHost + ":" + std::to_string(x.config.rtspPort) + "/" + profile->token;
    return ok("<trt:GetStreamUriResponse><trt:MediaUri>" + el("tt:Uri", uri) +
              "<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false"
              "</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout>" +
              vendorExtra(x) + "</trt:MediaUri></trt:GetStreamUriResponse>");
}

SoapReply getSnapshotUri(Exchange& x)
{
    const MediaProfile* profile = findProfile(x, text(x.request, "ProfileToken"));
    if (!profile)
        return invalidArg("ter:NoProfile");
    // A snapshot host in the model replaces the whole base, scheme included. Without one the
    // picture is on the host that serves the requests.
    return ok("<trt:GetSnapshotUriResponse><trt:MediaUri>" +
              el("tt:Uri", (x.model.snapshotHost.empty() ? x.serviceBase : "http://" + x.model.snapshotHost) +
                               snapshotPath(*profile)) +
              "<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false"
              "</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout></trt:MediaUri></trt:GetSnapshotUriResponse>");
}

SoapReply setSynchronizationPoint(Exchange& x)
{
    // Only the profile is checked; the request changes nothing in the model.
    if (!findProfile(x, text(x.request, "ProfileToken")))
        return invalidArg("ter:NoProfile");
    return ok("<trt:SetSynchronizationPointResponse/>");
}

// Device-I/O service.

SoapReply getDigitalInputs(Exchange& x)
{
    // All inputs report "open" as their idle state. A device without inputs sends an empty
    // response and no fault.
    std::string c = "<tmd:GetDigitalInputsResponse>";
    for (const std::string& input : x.model.digitalInputs)
        c += "<tmd:DigitalInputs token=\"" + xmlEscape(input) + "\" IdleState=\"open\">" + vendorExtra(x) +
             "</tmd:DigitalInputs>";
    return ok(c + "</tmd:GetDigitalInputsResponse>");
}

SoapReply getVideoOutputs(Exchange& x)
{
    std::string c = "<tmd:GetVideoOutputsResponse>";
    for (const std::string& output : x.model.videoOutputs) {
        // Each output has one pane, named after it, that covers the whole picture: the coordinates
        // run from -1 to 1 on both axes.
        c += "<tmd:VideoOutputs token=\"" + xmlEscape(output) + "\"><tt:Layout><tt:PaneLayout>" +
             el("tt:Pane", "Pane_" + output) +
             "<tt:Area bottom=\"-1\" top=\"1\" right=\"1\" left=\"-1\"/></tt:PaneLayout></tt:Layout>"
             "<tt:Resolution><tt:Width>1920</tt:Width><tt:Height>1080</tt:Height></tt:Resolution>"
             "<tt:RefreshRate>60</tt:RefreshRate><tt:AspectRatio>1.78</tt:AspectRatio>";
        // find is used because operator[] would add an empty entry for every output without a
        // profile.
        const auto profile = x.model.decoder.outputProfiles.find(output);
        // The stored value is markup already and goes in unescaped; el would turn its tags into
        // text.
        if (profile != x.model.decoder.outputProfiles.end())
            c += "<tt:Extension>" + profile->second + "</tt:Extension>";
        c += "</tmd:VideoOutputs>";
    }
    return ok(c + "</tmd:GetVideoOutputsResponse>");
}

// The service and the namespace are both part of the key, because a service may take a request in
// the namespace of another.
struct Entry {
    Service service;
    const char* ns;
    const char* name;
    Operation run;
};

// The relay operations appear under both services. The device rows go through the wrappers that
// refuse them on a standard camera, while the device-I/O rows call the handlers directly.
const Entry kOperations[] = {
    {Service::Device, ns::kDevice, "GetCapabilities", getCapabilities},
    {Service::Device, ns::kDevice, "GetServices", getServices},
    {Service::Device, ns::kDevice, "GetDeviceInformation", getDeviceInformation},
    {Service::Device, ns::kDevice, "GetScopes", getScopes},
    {Service::Device, ns::kDevice, "GetNetworkProtocols", getNetworkProtocols},
    {Service::Device, ns::kDevice, "GetHostname", getHostname},
    {Service::Device, ns::kDevice, "GetRelayOutputs", deviceGetRelayOutputs},
    {Service::Device, ns::kDevice, "SetRelayOutputSettings", deviceSetRelayOutputSettings},
    {Service::Device, ns::kDevice, "SetRelayOutputState", deviceSetRelayOutputState},
    {Service::Media, ns::kMedia, "GetProfiles", getProfiles},
    {Service::Media, ns::kMedia, "GetVideoSources", getVideoSources},
    {Service::Media, ns::kMedia, "GetAudioSources", getAudioSources},
    {Service::Media, ns::kMedia, "GetVideoSourceConfigurations", getVideoSourceConfigurations},
    {Service::Media, ns::kMedia, "GetVideoEncoderConfigurations", getVideoEncoderConfigurations},
    {Service::Media, ns::kMedia, "GetVideoEncoderConfiguration", getVideoEncoderConfiguration},
    {Service::Media, ns::kMedia, "GetStreamUri", getStreamUri},
    {Service::Media, ns::kMedia, "GetSnapshotUri", getSnapshotUri},
    {Service::Media, ns::kMedia, "SetSynchronizationPoint", setSynchronizationPoint},
    // The device-I/O service takes the relay requests of the device service as they are, but for the settings.
    {Service::DeviceIO, ns::kDevice, "GetRelayOutputs", getRelayOutputs},
    {Service::DeviceIO, ns::kDeviceIO, "SetRelayOutputSettings", setRelayOutputSettings},
    {Service::DeviceIO, ns::kDevice, "SetRelayOutputState", setRelayOutputState},
    {Service::DeviceIO, ns::kDeviceIO, "GetDigitalInputs", getDigitalInputs},
    {Service::DeviceIO, ns::kDeviceIO, "GetVideoOutputs", getVideoOutputs},
};

} // namespace

// The result is a string literal, so callers may keep the pointer. Services without a choice of
// path are reached at the same place on either make.
const char* servicePath(Service service, const DeviceModel& model)
{
    switch (service) {
    case Service::Media:
        return model.otherMake ? "/onvif/Media" : "/onvif/media_service";
    case Service::DeviceIO:
        return model.otherMake ? "/onvif/DeviceIO" : "/onvif/deviceio_service";
    case Service::Imaging:
        return model.otherMake ? "/onvif/Imaging" : "/onvif/imaging_service";
    case Service::Search:
        return "/onvif/search_service";
    case Service::Replay:
        return "/onvif/replay_service";
    case Service::Plus:
        // Where the devices' private service is reached; it answers its searches and what a test gives it.
        return "/onvif/plus";
    case Service::PTZ:
        return model.otherMake ? "/onvif/PTZ" : "/onvif/ptz_service";
    case Service::Analytics:
        return model.otherMake ? "/onvif/Analytics" : "/onvif/analytics_service";
    case Service::Events:
        return model.otherMake ? "/onvif/Events" : "/onvif/event_service";
    case Service::Display:
        return "/onvif/display_service";
    case Service::Receiver:
        return "/onvif/receiver_service";
    // The device service leaves the switch for the path below, which also gives a value outside
    // the listed cases. Without a default label, a compiler can warn when a new service is added
    // and has no case.
    case Service::Device:
        break;
    }
    return "/onvif/device_service";
}

Operation findOperation(Service service, std::string_view ns, std::string_view name)
{
    // The services tested first have finders of their own, and the answer of that finder is final:
    // a null from it does not lead on to the tables below.
    if (service == Service::PTZ)
        return findPtzOperation(ns, name);
    if (service == Service::Analytics)
        return findAnalyticsOperation(ns, name);
    if (service == Service::Imaging)
        return findImagingOperation(ns, name);
    if (service == Service::Events)
        return findEventOperation(ns, name);
    if (service == Service::Display || service == Service::Receiver)
        return findDecoderOperation(service, ns, name);
    // From here on the first finder that knows the operation wins. An entry in this table
    // therefore takes precedence over the same operation in a later finder.
    if (const Operation run = operationOf(kOperations, service, ns, name))
        return run;
    if (const Operation run = findNetworkOperation(service, ns, name))
        return run;
    if (const Operation run = findOsdOperation(service, ns, name))
        return run;
    if (const Operation run = findDiskOperation(service, ns, name))
        return run;
    if (const Operation run = findDmcOperation(service, ns, name))
        return run;
    if (const Operation run = findEncoderOperation(service, ns, name))
        return run;
    // The last finder's answer is returned as it is, so null tells the caller that no finder tried
    // here knows the operation.
    return findRecordingOperation(service, ns, name);
}

// Profile Main gives /snapshot/Main.jpg. The token goes into the path as it is, without any
// encoding.
std::string snapshotPath(const MediaProfile& profile)
{
    return "/snapshot/" + profile.token + ".jpg";
}

// Blames the receiver and not the sender: the request is well formed, but this device does not
// carry it out.
SoapReply actionNotSupported()
{
    return fault("env:Receiver", {"ter:ActionNotSupported"}, "The device does not support this action");
}

// Reads an xs:duration of days, hours, minutes and seconds and gives -1 for anything else, so
// callers need only test for a negative result. P1DT2H is 86400 + 7200 seconds and gives 93600000.
long long durationMs(std::string_view text)
{
    if (text.empty() || text[0] != 'P')
        return -1;
    double total = 0;
    // Tells the date part from the time part. An M before the T means months, whose length varies,
    // so it is refused and not read as minutes.
    bool inTime = false;
    // Stays false for P or PT alone, which would otherwise pass as a duration of zero.
    bool any = false;
    std::size_t i = 1;
    while (i < text.size()) {
        if (text[i] == 'T') {
            inTime = true;
            ++i;
            continue;
        }
        std::size_t end = i;
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold. A minus sign is no digit, so negative durations are refused just below.
        while (end < text.size() && (isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
            ++end;
        // Refuses a unit without a number, as in PTS, and a number without a unit, as in PT5. The
        // second test also keeps text[end] within the text.
        if (end == i || end == text.size())
            return -1;
        // strtod needs a terminated string, which a piece of a string_view is not, so the digits
        // are copied first.
        const double value = std::strtod(std::string(text.substr(i, end - i)).c_str(), nullptr);
        const char unit = text[end];
        // Days count only before the T, and the other units only after it. Years, weeks and
        // unknown letters end in the refusal below.
        if (unit == 'D' && !inTime)
            total += value * 86400;
        else if (unit == 'H' && inTime)
            total += value * 3600;
        else if (unit == 'M' && inTime)
            total += value * 60;
        else if (unit == 'S' && inTime)
            total += value;
        else
            return -1;
        any = true;
        i = end + 1;
    }
    // Rounds to the nearest millisecond: PT1.5S gives 1500. PT0S gives 0, which differs from the
    // -1 of a text without any component.
    return any ? std::llround(total * 1000) : -1;
}

} // namespace sim
