/*
 * Works out which operation a SOAP action names and builds the WS-Addressing header blocks of a
 * reply, as pure functions over strings and parsed XML that keep no state. An incoming action is
 * read from the HTTP headers and compared with the spellings accepted for an operation. One of
 * those spellings is derived from the reply action, so the port type table serves both directions.
 * On the way out, the reply action goes into a set of header blocks, which are then spliced into
 * the finished envelope text just before its body.
 */
#include "simulator/onvif_addressing.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "simulator/http_server.h"
#include "simulator/soap_xml.h"

namespace sim {

std::string actionOf(const Request& in)
{
    // The content type parameter wins over the SOAPAction header, which is read only when no
    // "action=" is found.
    const std::string type = in.header("Content-Type");
    const std::size_t at = type.find("action=");
    if (at != std::string::npos) {
        // Skips the seven characters of "action=". For action="urn:a"; charset=utf-8 the value
        // starts after the quote and ends before the next one, giving urn:a; unquoted, it would
        // end at the semicolon. With no end mark the rest of the header is taken.
        std::size_t begin = at + 7;
        const bool quoted = begin < type.size() && type[begin] == '"';
        begin += quoted;
        const std::size_t end = type.find(quoted ? "\"" : ";", begin);
        return type.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    std::string action = in.header("SOAPAction");
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
        action = action.substr(1, action.size() - 2);
    return action;
}

std::string replyAction(const std::string& space, const std::string& operation, bool faulted)
{
    if (faulted)
        return std::string(kAddressing10) + "/soap/fault";
    struct PortType {
        const char* space;
        const char* portType;
    };
    static const PortType kPortTypes[] = {
        {ns::kDevice, "Device"},
        {ns::kMedia, "Media"},
        {ns::kDeviceIO, "DeviceIOPort"},
        {ns::kImaging, "ImagingPort"},
        {ns::kPTZ, "PTZ"},
        {"http://www.onvif.org/ver10/search/wsdl", "SearchPort"},
        {"http://www.onvif.org/ver10/replay/wsdl", "ReplayPort"},
        {"http://www.onvif.org/ver10/recording/wsdl", "RecordingPort"},
        {"http://www.onvif.org/ver10/display/wsdl", "DisplayPort"},
        {"http://www.onvif.org/ver10/receiver/wsdl", "ReceiverPort"},
    };
    // These three go to the pull point's port type; any other operation of the events namespace
    // goes to EventPortType.
    const bool pullPoint = operation == "PullMessages" || operation == "Seek" || operation == "SetSynchronizationPoint";
    if (space == "http://www.onvif.org/ver10/events/wsdl")
        return space + (pullPoint ? "/PullPointSubscription/" : "/EventPortType/") + operation + "Response";
    if (space == "http://docs.oasis-open.org/wsn/b-2") {
        const bool producer = operation == "Subscribe" || operation == "GetCurrentMessage";
        return std::string("http://docs.oasis-open.org/wsn/bw-2/") +
               (producer ? "NotificationProducer/" : "SubscriptionManager/") + operation + "Response";
    }
    if (space == ns::kAnalytics) {
        // The port is chosen by the word "Rule" anywhere in the name: GetRules gives
        // RuleEnginePort, GetAnalyticsModules gives AnalyticsEnginePort.
        const bool rules = operation.find("Rule") != std::string::npos;
        return space + (rules ? "/RuleEnginePort/" : "/AnalyticsEnginePort/") + operation + "Response";
    }
    for (const PortType& entry : kPortTypes) {
        if (space == entry.space)
            return space + "/" + entry.portType + "/" + operation + "Response";
    }
    // A namespace that is not in the table gets an action without a port type.
    return space + "/" + operation + "Response";
}

bool namesOperation(const std::string& action, const std::string& space, const std::string& operation)
{
    // The published bindings' own spellings: the device-I/O service's namespace in lower case, four media
    // operations without the slash and with one behind, and two other names.
    struct Irregular {
        const char* space;
        const char* operation;
        const char* action;
    };
    static const Irregular kIrregular[] = {
        {ns::kMedia, "GetVideoSources", "http://www.onvif.org/ver10/media/wsdlGetVideoSources/"},
        {ns::kMedia, "GetProfile", "http://www.onvif.org/ver10/media/wsdlGetProfile/"},
        {ns::kMedia, "GetAudioSourceConfigurations",
         "http://www.onvif.org/ver10/media/wsdlGetAudioSourceConfigurations/"},
        {ns::kMedia, "GetVideoSourceConfigurationOptions",
         "http://www.onvif.org/ver10/media/wsdlGetVideoSourceConfigurationOptions/"},
        {ns::kImaging, "Stop", "http://www.onvif.org/ver20/imaging/wsdl/FocusStop"},
        {ns::kDeviceIO, "GetSerialPortConfiguration",
         "http://www.onvif.org/ver10/deviceio/wsdl/GetSerialPortConfigurations"},
    };
    // Clients that derive an action by the rules below, as most do, name these operations as rightly.
    for (const Irregular& entry : kIrregular) {
        if (space == entry.space && operation == entry.operation && action == entry.action)
            return true;
    }
    if (action == space + "/" + operation)
        return true;
    // The device-I/O binding takes two elements of the device service's namespace as its own.
    const bool deviceIO =
        space == ns::kDeviceIO ||
        (space == ns::kDevice && (operation == "GetRelayOutputs" || operation == "SetRelayOutputState"));
    if (deviceIO && action == "http://www.onvif.org/ver10/deviceio/wsdl/" + operation)
        return true;
    std::string input = replyAction(space, operation, false);
    // Turns the output action into the input action, so /Media/GetProfilesResponse becomes
    // /Media/GetProfilesRequest. This relies on each non-fault result of replyAction ending in
    // "Response"; a new return there must keep that ending, or the cut falls in the wrong place.
    input.replace(input.size() - std::strlen("Response"), std::string::npos, "Request");
    if (action == input)
        return true;
    // The notification operations of a pull point and of a pausable subscription manager.
    static const char* const kNotificationPorts[] = {"PausableSubscriptionManager", "PullPoint", "CreatePullPoint"};
    return space == "http://docs.oasis-open.org/wsn/b-2" &&
           std::any_of(std::begin(kNotificationPorts), std::end(kNotificationPorts), [&](const char* port) {
               return action ==
                      std::string("http://docs.oasis-open.org/wsn/bw-2/") + port + "/" + operation + "Request";
           });
}

std::string addressingHeaders(const pugi::xml_node& requestHeader, const std::string& action, unsigned number)
{
    constexpr const char* kOpen = "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" env:mustUnderstand=";
    std::string out = std::string("<wsa5:Action ") + kOpen + "\"true\">" + xmlEscape(action) + "</wsa5:Action>";
    char id[64];
    // The number fills the last twelve hex digits, padded with zeros: 26 ends in 00000000001a. The
    // caller must pass a new number each time for the IDs to differ. The text is 45 characters
    // long, so it fits the buffer.
    std::snprintf(id, sizeof id, "urn:uuid:0c7e5a11-5a17-4d0e-8a5e-%012x", number);
    out += std::string("<wsa5:MessageID ") + kOpen + "\"1\">" + id + "</wsa5:MessageID>";
    const std::string relatesTo = childByLocalName(requestHeader, "MessageID").text().get();
    // The ID is the client's own text, so it is escaped before it goes into the reply.
    if (!relatesTo.empty())
        out += std::string("<wsa5:RelatesTo ") + kOpen + "\"true\">" + xmlEscape(relatesTo) + "</wsa5:RelatesTo>";
    out += std::string("<wsa5:To ") + kOpen + "\"1\">http://www.w3.org/2005/08/addressing/anonymous</wsa5:To>";
    return out;
}

std::string withHeaders(const std::string& body, const std::string& headers)
{
    // The search is for the literal "env" prefix, so this has to run before the prefixes of a
    // reply are renamed. A body without that tag, or one that already has a header, comes back
    // unchanged.
    const std::size_t at = body.find("<env:Body>");
    if (at == std::string::npos || body.find("<env:Header") != std::string::npos)
        return body;
    return body.substr(0, at) + "<env:Header>" + headers + "</env:Header>" + body.substr(at);
}

} // namespace sim
