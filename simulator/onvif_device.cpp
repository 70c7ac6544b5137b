#include "simulator/onvif_device.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "simulator/http_server.h"
#include "simulator/onvif_events.h"
#include "simulator/onvif_services.h"
#include "simulator/soap_record.h"
#include "simulator/soap_xml.h"
#include "simulator/wsse.h"

namespace sim {

namespace {

/** The picture that a standard camera's snapshot address gives: the JPEG start and end markers around a text. */
const std::string kStandardSnapshot("\xFF\xD8standard snapshot\xFF\xD9", 21);

/** The prefixes of another make's replies. */
const std::map<std::string, std::string> kOtherMakePrefixes = {
    {"env", "SOAP-ENV"}, {"tt", "sch"}, {"tds", "dev"}, {"trt", "med"}, {"tmd", "io"}, {"timg", "img"}, {"ter", "err"},
};

/** A standard camera's envelope prefix, which gSOAP-based devices write: a prefix is the writer's choice. */
const std::map<std::string, std::string> kStandardPrefixes = {{"env", "SOAP-ENV"}};

SoapReply notAuthorized()
{
    return fault("env:Sender", {"ter:NotAuthorized"}, "Sender not authorized");
}

std::string hostInUrl(const std::string& address)
{
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

/** The SOAP action: the "action" parameter of a SOAP 1.2 content type, else a SOAP 1.1 SOAPAction header. */
std::string actionOf(const Request& in)
{
    const std::string type = in.header("Content-Type");
    const std::size_t at = type.find("action=");
    if (at != std::string::npos) {
        std::size_t begin = at + 7;
        const bool quoted = begin < type.size() && type[begin] == '"';
        begin += quoted;
        const std::size_t end = type.find(quoted ? "\"" : ";", begin);
        return type.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    std::string action = in.header("SOAPAction");
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
        action = action.substr(1, action.size() - 2);
    return action;
}

constexpr const char* kAddressing10 = "http://www.w3.org/2005/08/addressing";

/**
 * The action of the reply to `operation` of namespace `space`: a fault's, or the WSDL's output action, which the
 * standard WSDLs leave to the WS-Addressing default (namespace, port type, operation and "Response").
 */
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
    const bool pullPoint = operation == "PullMessages" || operation == "Seek" || operation == "SetSynchronizationPoint";
    if (space == "http://www.onvif.org/ver10/events/wsdl")
        return space + (pullPoint ? "/PullPointSubscription/" : "/EventPortType/") + operation + "Response";
    if (space == "http://docs.oasis-open.org/wsn/b-2") {
        const bool producer = operation == "Subscribe" || operation == "GetCurrentMessage";
        return std::string("http://docs.oasis-open.org/wsn/bw-2/") +
               (producer ? "NotificationProducer/" : "SubscriptionManager/") + operation + "Response";
    }
    if (space == ns::kAnalytics) {
        const bool rules = operation.find("Rule") != std::string::npos;
        return space + (rules ? "/RuleEnginePort/" : "/AnalyticsEnginePort/") + operation + "Response";
    }
    for (const PortType& entry : kPortTypes) {
        if (space == entry.space)
            return space + "/" + entry.portType + "/" + operation + "Response";
    }
    return space + "/" + operation + "Response";
}

/**
 * The WS-Addressing 1.0 headers of a strict device's reply, each marked mustUnderstand (written "true" and "1" in
 * turn, as the SOAP 1.2 boolean allows both): its Action, a MessageID of its own, the request's MessageID as
 * RelatesTo when it had one, and the anonymous To.
 */
std::string addressingHeaders(const pugi::xml_node& requestHeader, const std::string& action, unsigned number)
{
    constexpr const char* kOpen = "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" env:mustUnderstand=";
    std::string out = std::string("<wsa5:Action ") + kOpen + "\"true\">" + xmlEscape(action) + "</wsa5:Action>";
    char id[64];
    std::snprintf(id, sizeof id, "urn:uuid:0c7e5a11-5a17-4d0e-8a5e-%012x", number);
    out += std::string("<wsa5:MessageID ") + kOpen + "\"1\">" + id + "</wsa5:MessageID>";
    const std::string relatesTo = childByLocalName(requestHeader, "MessageID").text().get();
    if (!relatesTo.empty())
        out += std::string("<wsa5:RelatesTo ") + kOpen + "\"true\">" + xmlEscape(relatesTo) + "</wsa5:RelatesTo>";
    out += std::string("<wsa5:To ") + kOpen + "\"1\">http://www.w3.org/2005/08/addressing/anonymous</wsa5:To>";
    return out;
}

/** `body` with `headers` as its SOAP header, when it is an envelope of ours without one. */
std::string withHeaders(const std::string& body, const std::string& headers)
{
    const std::size_t at = body.find("<env:Body>");
    if (at == std::string::npos || body.find("<env:Header") != std::string::npos)
        return body;
    return body.substr(0, at) + "<env:Header>" + headers + "</env:Header>" + body.substr(at);
}

/** Whether a header block is meant for a device that answers the request: SOAP 1.2's roles "next" and
 *  "ultimateReceiver", which a block without a role has. A block for another role, or for "none", is not read. */
bool meantForUs(const pugi::xml_node& block)
{
    static const std::string kRoles = std::string(ns::kEnvelope) + "/role/";
    for (pugi::xml_attribute a = block.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos || name.substr(colon + 1) != "role" ||
            namespaceOf(block, name.substr(0, colon)) != ns::kEnvelope)
            continue;
        const std::string role = a.value();
        return role.empty() || role == kRoles + "next" || role == kRoles + "ultimateReceiver";
    }
    return true;
}

/**
 * The first block of a request's header that is marked mustUnderstand, is meant for the device and that a standard
 * camera does not process: it knows the security header and WS-Addressing (1.0 and August 2004). Empty when there
 * is none.
 */
pugi::xml_node notUnderstood(const pugi::xml_node& header)
{
    static const std::set<std::string> kAddressingBlocks = {"Action",  "MessageID", "To",       "ReplyTo",
                                                            "FaultTo", "From",      "RelatesTo"};
    for (pugi::xml_node block = header.first_child(); block; block = block.next_sibling()) {
        if (block.type() != pugi::node_element)
            continue;
        bool must = false;
        for (pugi::xml_attribute a = block.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            const std::size_t colon = name.find(':');
            if (colon != std::string_view::npos && name.substr(colon + 1) == "mustUnderstand" &&
                namespaceOf(block, name.substr(0, colon)) == ns::kEnvelope)
                must = std::string_view(a.value()) == "true" || std::string_view(a.value()) == "1";
        }
        const std::string space = elementNamespace(block);
        const std::string name(localName(block.name()));
        const bool known = (space == ns::kSecurity && name == "Security") ||
                           ((space == kAddressing10 || space == ns::kAddressing) && kAddressingBlocks.count(name));
        if (must && !known && meantForUs(block))
            return block;
    }
    return {};
}

/** SOAP 1.2's MustUnderstand fault, which names the block in a NotUnderstood header; 500, as for the receiver. */
SoapReply mustUnderstandFault(const pugi::xml_node& block)
{
    SoapReply reply = fault("env:MustUnderstand", {}, "A header block that must be understood is not understood");
    reply.status = 500;
    reply.body = withHeaders(reply.body, "<env:NotUnderstood xmlns:nu=\"" + xmlEscape(elementNamespace(block)) +
                                             "\" qname=\"nu:" + xmlEscape(localName(block.name())) + "\"/>");
    return reply;
}

constexpr const char* kEnvelope11 = "http://schemas.xmlsoap.org/soap/envelope/";

/** The media type of a Content-Type value, in lower case and without its parameters. */
std::string mediaType(const std::string& value)
{
    std::string type = value.substr(0, value.find(';'));
    type.erase(0, type.find_first_not_of(" \t"));
    type.erase(type.find_last_not_of(" \t") + 1);
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

/**
 * SOAP 1.2's VersionMismatch, with the Upgrade block that names the envelope the device speaks. A SOAP 1.1
 * envelope is answered in SOAP 1.1, which its sender reads (text/xml and 500, as SOAP 1.1 faults travel).
 */
SoapReply versionMismatch(bool soap11)
{
    const std::string upgrade = std::string("<s12:Upgrade xmlns:s12=\"") + ns::kEnvelope +
                                "\"><s12:SupportedEnvelope qname=\"s12:Envelope\"/></s12:Upgrade>";
    if (!soap11) {
        SoapReply reply = fault("env:VersionMismatch", {}, "The envelope is not of SOAP 1.2");
        reply.status = 500;
        reply.body = withHeaders(reply.body, upgrade);
        return reply;
    }
    SoapReply reply;
    reply.status = 500;
    reply.contentType = "text/xml; charset=utf-8";
    reply.body = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s11:Envelope xmlns:s11=\"") + kEnvelope11 +
                 "\"><s11:Header>" + upgrade +
                 "</s11:Header><s11:Body><s11:Fault><faultcode>s11:VersionMismatch</faultcode>"
                 "<faultstring>The envelope is not of SOAP 1.2</faultstring></s11:Fault></s11:Body></s11:Envelope>\n";
    return reply;
}

/** A refusal of the HTTP binding, which carries no envelope. */
SoapReply httpRefusal(int status)
{
    SoapReply reply;
    reply.status = status;
    reply.contentType = "text/plain";
    reply.label = "HttpRefusal";
    return reply;
}

/** WS-Addressing's ActionMismatch: the action does not name the operation that the body holds. */
SoapReply actionMismatch()
{
    SoapReply reply = fault("env:Sender", {"wsa5:ActionMismatch"}, "Invalid WS-Addressing Action");
    const std::string declaration = std::string(" xmlns:wsa5=\"") + kAddressing10 + "\"";
    reply.body.insert(reply.body.find("<env:Envelope") + std::strlen("<env:Envelope"), declaration);
    const std::string detail =
        "<env:Detail><wsa5:ProblemHeaderQName>wsa5:Action</wsa5:ProblemHeaderQName></env:Detail>";
    reply.body.insert(reply.body.find("</env:Fault>"), detail);
    return reply;
}

/**
 * Whether `action` is an action of `operation` of namespace `space`: the WSDL binding's SOAP action, which is the
 * namespace, "/" and the operation but where the published bindings write another, or its input's WS-Addressing
 * action (the namespace, the port type, and the operation with "Request"), in which the notification WSDLs name
 * their operations.
 */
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
    for (const Irregular& entry : kIrregular) {
        if (space == entry.space && operation == entry.operation)
            return action == entry.action;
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

/**
 * What a standard camera refuses of a request that is XML, before it reads the operation, in the order in which
 * SOAP 1.2 checks it: an envelope of another version, then the media type of the SOAP 1.2 binding, the header
 * blocks that it must understand, and an action that names another operation than the body's (the HTTP one or
 * wsa:Action, which must agree where both come). Nothing when it passes.
 */
std::optional<SoapReply> strictRefusal(const pugi::xml_document& document, const Request& in,
                                       const pugi::xml_node& operation)
{
    const pugi::xml_node root = document.document_element();
    const bool envelope = localName(root.name()) == "Envelope";
    const std::string space = elementNamespace(root);
    const std::string type = mediaType(in.header("Content-Type"));
    if (envelope && space == kEnvelope11) {
        // The SOAP 1.1 binding needs its SOAPAction header; a request without it is not SOAP.
        if (type == "text/xml" && !in.hasHeader("SOAPAction"))
            return httpRefusal(400);
        return versionMismatch(true);
    }
    if (!envelope || space != ns::kEnvelope)
        return versionMismatch(false);
    if (type != "application/soap+xml")
        return httpRefusal(415); // Unsupported Media Type
    const pugi::xml_node header = childByLocalName(root, "Header");
    if (const pugi::xml_node block = notUnderstood(header))
        return mustUnderstandFault(block);
    if (!operation)
        return std::nullopt;
    const std::string httpAction = actionOf(in);
    std::string action;
    for (pugi::xml_node block = header.first_child(); block; block = block.next_sibling()) {
        const std::string blockSpace = elementNamespace(block);
        if (localName(block.name()) == "Action" && (blockSpace == kAddressing10 || blockSpace == ns::kAddressing))
            action = block.text().get();
    }
    const std::string opSpace = elementNamespace(operation);
    const std::string opName(localName(operation.name()));
    if (!action.empty() && ((!httpAction.empty() && httpAction != action) || !namesOperation(action, opSpace, opName)))
        return actionMismatch();
    if (!httpAction.empty() && !namesOperation(httpAction, opSpace, opName))
        return actionMismatch();
    return std::nullopt;
}

/** Whether the device has the vendor's private plus service: the vendor's own kinds have, another make's none. */
bool servesPlus(const DeviceModel& model)
{
    return !model.otherMake && !model.standard;
}

/** Whether a request body is a GetSystemDateAndTime without a UsernameToken. */
bool isTokenlessTimeRequest(const std::string& body)
{
    pugi::xml_document document;
    if (!document.load_buffer(body.data(), body.size()))
        return false;
    const pugi::xml_node operation =
        childByLocalName(document.document_element(), "Body").find_child([](pugi::xml_node n) {
            return n.type() == pugi::node_element;
        });
    std::set<std::string> scratch;
    return localName(operation.name()) == "GetSystemDateAndTime" &&
           !checkUsernameToken(document, std::string(), std::string(), scratch).present;
}

} // namespace

struct OnvifDevice::Impl {
    explicit Impl(OnvifConfig c) : config(std::move(c)) {}

    Reply handle(const Request& in);
    SoapReply answer(const pugi::xml_node& operation, const Request& in, bool authorized);
    void awaitChange(std::unique_lock<std::mutex>& guard, const pugi::xml_node& operation, const std::string& target);
    std::optional<Service> serviceAt(const std::string& path) const;
    Reply send(const SoapReply& reply, const std::string& label, bool own);

    const OnvifConfig config;
    DeviceModel model{config.model}; ///< what the device is now
    std::uint16_t port = 0;
    std::unique_ptr<CHttpServer> http;

    mutable std::mutex lock;
    std::condition_variable changed; ///< a pull point got a change, or the device is going
    bool stopping = false;
    std::map<std::string, SoapReply> replies;
    std::vector<SoapRequest> requests;
    std::set<std::string> nonces;
    NotifyCount notified;
    unsigned replyNumber = 0; ///< replies sent with WS-Addressing headers so far
};

std::optional<Service> OnvifDevice::Impl::serviceAt(const std::string& path) const
{
    for (const Service service : kServices) {
        if (path == servicePath(service, model))
            return service;
    }
    if (servesPlus(model) && path == servicePath(Service::Plus, model))
        return Service::Plus;
    if (path == kSubscriptionPath || (model.pullPointService && path == kPullPointPath))
        return Service::Events;
    return std::nullopt;
}

Reply OnvifDevice::Impl::send(const SoapReply& reply, const std::string& label, bool own)
{
    std::string body = reply.body;
    if (own && model.otherMake)
        body = renamePrefixes(body, kOtherMakePrefixes);
    else if (own && model.standard)
        body = renamePrefixes(body, kStandardPrefixes);
    recordSoap(reply.label.empty() ? label : reply.label, "reply", body);
    return Reply{reply.status, {{"Content-Type", reply.contentType}}, body};
}

SoapReply OnvifDevice::Impl::answer(const pugi::xml_node& operation, const Request& in, bool authorized)
{
    const std::optional<Service> service = serviceAt(in.path);
    const Operation run =
        service ? findOperation(*service, elementNamespace(operation), localName(operation.name())) : nullptr;
    if (!run)
        return actionNotSupported();
    if (!authorized)
        return notAuthorized();
    const std::string base =
        "http://" +
        (config.reportedHost.empty() ? hostInUrl(config.address) + ":" + std::to_string(port) : config.reportedHost);
    Exchange exchange{operation, config, model, base, hostInUrl(config.address), port, in.target};
    return run(exchange);
}

Reply OnvifDevice::Impl::handle(const Request& in)
{
    pugi::xml_document document;
    const bool parsed = bool(document.load_buffer(in.body.data(), in.body.size()));
    const pugi::xml_node body = childByLocalName(document.document_element(), "Body");
    pugi::xml_node operation = body.first_child();
    while (operation && operation.type() != pugi::node_element)
        operation = operation.next_sibling();

    SoapRequest request;
    request.path = in.path;
    request.action = actionOf(in);
    request.operation = std::string(localName(operation.name()));
    request.ns = operation ? elementNamespace(operation) : std::string();
    request.envelope = in.body;
    request.authorization = in.header("Authorization");
    recordSoap(request.operation.empty() ? "unreadable" : eventRequestLabel(operation, request.operation), "request",
               in.body);

    std::unique_lock<std::mutex> guard(lock);
    const TokenCheck token = checkUsernameToken(document, config.user, config.password, nonces,
                                                TokenRules{model.standard, model.network.clockOffset});
    request.username = token.username;
    // The time may be asked before a client knows the device's clock, so it needs no token; a wrong one is refused.
    // A request without a token may authenticate itself by HTTP instead, where the device asks for that.
    // A device that requires HTTP Digest takes a token only beside it.
    if (config.soapDigest)
        request.authorized = (in.credentialed && (token.valid || !token.present)) ||
                             (!token.present && request.operation == "GetSystemDateAndTime");
    else
        request.authorized =
            token.valid || (!token.present && (in.credentialed || request.operation == "GetSystemDateAndTime"));
    requests.push_back(request);

    auto found = replies.find(request.action);
    if (found == replies.end() || request.action.empty())
        found = replies.find(request.operation);
    const std::optional<SoapReply> literal =
        found != replies.end() ? std::optional<SoapReply>(found->second) : std::nullopt;
    const auto giveLiteral = [&] {
        if (literal->checkToken && !request.authorized)
            return send(notAuthorized(), request.operation, true);
        return send(*literal, request.operation, false);
    };
    // A reply that a test set is given only to a request that the device would have read, unless it says otherwise.
    if (literal && !literal->checkRequest)
        return giveLiteral();
    if (parsed && model.standard) {
        if (std::optional<SoapReply> refusal = strictRefusal(document, in, operation))
            return send(*refusal, request.operation, true);
    }
    if (!parsed || !operation) {
        // The standard's own subcode for XML that is not well formed; the vendor's devices give none.
        SoapReply reply = fault(
            "env:Sender", model.standard ? std::vector<std::string>{"ter:WellFormed"} : std::vector<std::string>{},
            "The request is not a SOAP envelope");
        return send(reply, "unreadable", true);
    }
    if (literal)
        return giveLiteral();
    const pugi::xml_node header = childByLocalName(document.document_element(), "Header");
    if (model.pullPointService && request.authorized && request.operation == "PullMessages")
        awaitChange(guard, operation, in.target);
    SoapReply reply = answer(operation, in, request.authorized);
    if (model.standard) {
        const bool faulted = reply.body.find("<env:Fault>") != std::string::npos;
        reply.body = withHeaders(
            reply.body, addressingHeaders(header, replyAction(request.ns, request.operation, faulted), ++replyNumber));
    }
    // A camera that took another address answers this request from the old one, and nothing after it.
    if (model.network.moved)
        http->setFault(Fault::EarlyClose);
    return send(reply, request.operation, true);
}

// A pull at a pull point that has handed out its first states and holds no change waits for one, up to the
// pull's own time-out (at most 10 s, so that a test's device goes away soon).
void OnvifDevice::Impl::awaitChange(std::unique_lock<std::mutex>& guard, const pugi::xml_node& operation,
                                    const std::string& target)
{
    const int number = pullPointNumber(target);
    const auto waiting = [&] {
        const auto found = model.pullPoints.find(number);
        return !stopping && found != model.pullPoints.end() && found->second.initialSent &&
               found->second.pending.empty();
    };
    const long long asked = pullWaitMs(model, operation);
    if (asked < 0 || std::atoll(elementAt(operation, "MessageLimit").text().get()) < 1)
        return; // refused at once
    const long long timeout = std::min(asked, 10000LL);
    changed.wait_for(guard, std::chrono::milliseconds(timeout), [&] { return !waiting(); });
}

namespace {

// The authentication of a device that takes HTTP Digest: a web service request may carry its UsernameToken instead.
AuthConfig digestOrToken(const OnvifConfig& config, const DeviceModel& model)
{
    AuthConfig auth;
    auth.user = config.user;
    auth.password = config.password;
    // A web service request is authenticated by HTTP Digest or by its UsernameToken, either one; the time is
    // open to all. So a SOAP request with a token, or for the time, goes to the SOAP handler, which decides.
    std::set<std::string> soapPaths;
    for (const Service service : kServices)
        soapPaths.insert(servicePath(service, model));
    soapPaths.insert(kSubscriptionPath);
    if (model.pullPointService)
        soapPaths.insert(kPullPointPath);
    if (servesPlus(model))
        soapPaths.insert(servicePath(Service::Plus, model));
    const std::string user = config.user;
    const std::string password = config.password;
    auth.exempt = [soapPaths, user, password](const Request& in) {
        if (in.method != "POST" || soapPaths.count(in.path) == 0)
            return false;
        pugi::xml_document document;
        if (!document.load_buffer(in.body.data(), in.body.size()))
            return false;
        std::set<std::string> scratch; // the handler checks the token for real, with the device's nonces
        const pugi::xml_node body = childByLocalName(document.document_element(), "Body");
        pugi::xml_node operation = body.first_child();
        while (operation && operation.type() != pugi::node_element)
            operation = operation.next_sibling();
        return checkUsernameToken(document, user, password, scratch).present ||
               localName(operation.name()) == "GetSystemDateAndTime";
    };
    auth.algorithm = config.digestAlgorithm;
    auth.nonceLife = config.digestNonceLife;
    // The vendor's HYLA on the same port answers without the opaque; a strict camera wants it back.
    auth.opaque = model.standard;
    if (config.soapDigest)
        auth.exempt = [](const Request& in) { return isTokenlessTimeRequest(in.body); };
    return auth;
}

} // namespace

OnvifDevice::OnvifDevice(OnvifConfig config) : impl_(std::make_unique<Impl>(std::move(config)))
{
    Impl& d = *impl_;
    d.http = std::make_unique<CHttpServer>(d.config.address, d.config.port);
    if (!d.http->isRunning())
        return;
    d.port = static_cast<std::uint16_t>(d.http->port());
    const auto soap = [&d](const Request& in) { return d.handle(in); };
    for (const Service service : kServices)
        d.http->setHandler("POST", servicePath(service, d.model), soap);
    d.http->setHandler("POST", kSubscriptionPath, soap);
    if (d.model.pullPointService)
        d.http->setHandler("POST", kPullPointPath, soap);
    if (servesPlus(d.model))
        d.http->setHandler("POST", servicePath(Service::Plus, d.model), soap);
    if (d.model.dmc.controller)
        addBaseMapTransfers(*d.http, d.model, d.lock);
    if (d.model.webPages) {
        // The pages name the port the device is reached on as its own, so a client stays on it.
        const std::string port = std::to_string(d.port);
        const std::string rtsp = std::to_string(d.config.rtspPort);
        d.http->setReply("GET", "/Version.html",
                         Reply{200, {{"Content-Type", "text/html"}}, R"({"URL":"/Mapping.html"})"});
        d.http->setReply(
            "GET", "/Mapping.html",
            Reply{200,
                  {{"Content-Type", "text/html"}},
                  R"({"HTTPPort":")" + port + R"(","RTSPPort":")" + rtsp + R"(","ONVIFPort":")" + port + R"("})"});
    }
    if (d.config.httpDigest) {
        d.http->requireAuth(digestOrToken(d.config, d.model));
    } else if (d.model.standard || d.config.soapDigest) {
        // A standard camera's snapshots take HTTP Digest and nothing else; its SOAP takes the UsernameToken, or
        // HTTP Digest where that is required. The time is open to all, so that a client can learn the clock.
        AuthConfig auth;
        auth.user = d.config.user;
        auth.password = d.config.password;
        auth.algorithm = d.config.digestAlgorithm;
        auth.nonceLife = d.config.digestNonceLife;
        auth.opaque = d.model.standard;
        if (d.model.standard) {
            for (const MediaProfile& profile : d.model.profiles) {
                auth.paths.push_back(snapshotPath(profile));
                d.http->setReply("GET", snapshotPath(profile),
                                 Reply{200, {{"Content-Type", "image/jpeg"}}, kStandardSnapshot});
            }
        }
        if (d.config.soapDigest) {
            for (const Service service : kServices)
                auth.paths.push_back(servicePath(service, d.model));
            auth.paths.push_back(kSubscriptionPath);
            if (d.model.standard)
                auth.paths.push_back(kPullPointPath);
            if (servesPlus(d.model))
                auth.paths.push_back(servicePath(Service::Plus, d.model));
            auth.exempt = [](const Request& in) { return isTokenlessTimeRequest(in.body); };
        }
        d.http->requireAuth(auth);
    }
}

// The server goes first: its threads call into the rest.
OnvifDevice::~OnvifDevice()
{
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->http.reset();
}

bool OnvifDevice::running() const
{
    return impl_->http->isRunning();
}
CHttpServer& OnvifDevice::http()
{
    return *impl_->http;
}
std::uint16_t OnvifDevice::port() const
{
    return impl_->port;
}
const std::string& OnvifDevice::address() const
{
    return impl_->config.address;
}
const OnvifConfig& OnvifDevice::config() const
{
    return impl_->config;
}

std::string OnvifDevice::deviceUrl() const
{
    return "http://" + hostInUrl(impl_->config.address) + ":" + std::to_string(impl_->port) +
           servicePath(Service::Device, impl_->model);
}

void OnvifDevice::setReply(const std::string& match, SoapReply reply)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->replies[match] = std::move(reply);
}

void OnvifDevice::clearReply(const std::string& match)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->replies.erase(match);
}

std::vector<SoapRequest> OnvifDevice::requests() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->requests;
}

std::vector<std::string> OnvifDevice::operations() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    std::vector<std::string> out;
    for (const SoapRequest& request : impl_->requests)
        out.push_back(request.operation);
    return out;
}

void OnvifDevice::clearRequests()
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->requests.clear();
}

EventSubscription OnvifDevice::subscription() const
{
    const std::vector<EventSubscription> all = subscriptions();
    if (!all.empty())
        return all.back();
    EventSubscription none;
    std::lock_guard<std::mutex> guard(impl_->lock);
    none.number = impl_->model.subscriptionCount;
    return none;
}

std::vector<EventSubscription> OnvifDevice::subscriptions() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    const long long now = std::time(nullptr);
    std::vector<EventSubscription> out;
    for (const auto& entry : impl_->model.subscriptions)
        if (entry.second.end > now)
            out.push_back(entry.second);
    return out;
}

int OnvifDevice::notify(const std::vector<std::string>& messages)
{
    const std::vector<EventSubscription> all = subscriptions();
    const auto takesAll = [&](const EventSubscription& subscription) {
        return std::all_of(messages.begin(), messages.end(), [&](const std::string& message) {
            return topicTaken(subscription.topics, messageTopic(message));
        });
    };
    const auto newest = std::find_if(all.rbegin(), all.rend(), takesAll);
    if (newest == all.rend())
        return -1;
    const int status =
        postNotify(newest->consumer, notifyEnvelope(messages),
                   impl_->config.model.standard ? NotifyFraming::Chunked : NotifyFraming::Length, "Notify", address());
    std::lock_guard<std::mutex> guard(impl_->lock);
    ++impl_->notified.sent;
    if (status < 200 || status > 299)
        ++impl_->notified.failed;
    return status;
}

NotifyCount OnvifDevice::notifications() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->notified;
}

int OnvifDevice::signalMotion(bool state, const std::string& source)
{
    std::string message;
    bool standard = false;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        DeviceModel& model = impl_->model;
        standard = model.standard;
        const std::string named = !source.empty()              ? source
                                  : model.videoSources.empty() ? "000"
                                                               : model.videoSources.front();
        message = motionMessage(state, eventTimeNow(), named);
    }
    queueForPullPoints(notificationMessage("", kMotionTopic, message));
    int result = -1;
    bool anyFailed = false;
    for (const EventSubscription& subscription : subscriptions()) {
        if (!topicTaken(subscription.topics, kMotionTopic))
            continue;
        std::string notify = notifyEnvelope({notificationMessage(subscription.reference, kMotionTopic, message)});
        if (standard) {
            // A strict device addresses its Notify too, and says who sent it.
            constexpr const char* kOpen = "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" env:mustUnderstand=";
            notify = withHeaders(notify, std::string("<wsa5:Action ") + kOpen +
                                             "\"true\">http://docs.oasis-open.org/wsn/bw-2/NotificationConsumer/"
                                             "Notify</wsa5:Action><wsa5:To " +
                                             kOpen + "\"1\">" + xmlEscape(subscription.consumer) +
                                             "</wsa5:To><wsa5:From " + kOpen + "\"true\"><wsa5:Address>" +
                                             xmlEscape(deviceUrl()) + "</wsa5:Address></wsa5:From>");
        }
        const int status = postNotify(subscription.consumer, notify,
                                      standard ? NotifyFraming::Chunked : NotifyFraming::Length, "Notify", address());
        std::lock_guard<std::mutex> guard(impl_->lock);
        ++impl_->notified.sent;
        const bool failed = status < 200 || status > 299;
        if (failed)
            ++impl_->notified.failed;
        if (!anyFailed)
            result = status;
        anyFailed = anyFailed || failed;
    }
    return result;
}

void OnvifDevice::queueForPullPoints(const std::string& notificationMessage)
{
    const std::string topic = messageTopic(notificationMessage);
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        for (auto& entry : impl_->model.pullPoints)
            if (topicTaken(entry.second.topics, topic))
                entry.second.pending.push_back(notificationMessage);
    }
    impl_->changed.notify_all();
}

std::map<int, PullPoint> OnvifDevice::pullPoints() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.pullPoints;
}

std::vector<RelayOutput> OnvifDevice::relays() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.relays;
}

PtzState OnvifDevice::ptz() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.ptz;
}

NetworkState OnvifDevice::network() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.network;
}

std::vector<MediaProfile> OnvifDevice::profiles() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.profiles;
}

ImagingState OnvifDevice::imaging() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.imaging;
}

std::vector<AnalyticsConfig> OnvifDevice::rules() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.rules;
}

std::vector<AnalyticsConfig> OnvifDevice::analyticsModules() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.analyticsModules;
}

DecoderState OnvifDevice::decoder() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.decoder;
}

DmcState OnvifDevice::dmc() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->model.dmc;
}

} // namespace sim
