#include "simulator/onvif_strict.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "simulator/http_server.h"
#include "simulator/onvif_addressing.h"
#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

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

} // namespace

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

} // namespace sim
