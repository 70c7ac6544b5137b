/*
 * Builds the simulator's SOAP replies as text and reads requests through pugixml. Replies are put
 * together from strings, with faults and the plus variant both going through envelope(), while
 * renamePrefixes() rewrites a finished document under other prefixes. Request lookups match local
 * names only, so they work whatever prefixes the client chose; the namespace helpers resolve a
 * prefix where that matters. Each request lookup parses the stored envelope again, so nothing is
 * kept between calls.
 */
#include "simulator/soap_xml.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "simulator/onvif_device.h"

namespace sim {

// XML Schema spells the special values NaN, INF and -INF, which printf would write differently.
// Other values get at most six significant digits, so 0.1f gives "0.1" and not the longer digits
// of its double.
std::string xmlFloat(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// Works in a single pass, so the ampersands it writes are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Both quote characters are covered too, which lets the result stand in an attribute
// value.
std::string xmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string_view localName(std::string_view qualifiedName)
{
    const std::size_t colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

// Walks from the node up through its ancestors, so the nearest declaration wins, as XML scoping
// requires. An empty prefix looks for the default namespace; the result is empty when nothing
// declares the prefix.
std::string namespaceOf(const pugi::xml_node& node, std::string_view prefix)
{
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (pugi::xml_node n = node; n; n = n.parent()) {
        if (const pugi::xml_attribute a = n.attribute(attribute.c_str()))
            return a.value();
    }
    return {};
}

std::string elementNamespace(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return namespaceOf(node, colon == std::string_view::npos ? std::string_view() : name.substr(0, colon));
}

pugi::xml_node childByLocalName(const pugi::xml_node& node, std::string_view name)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && localName(child.name()) == name)
            return child;
    }
    return {};
}

// Goes down one path segment at a time: "A/B" finds the first child A, then the first B in it. It
// does not go back to try a second A when the first has no B. An empty path gives the node itself,
// and a missing step gives a null node.
pugi::xml_node elementAt(const pugi::xml_node& node, std::string_view localPath)
{
    pugi::xml_node current = node;
    while (current && !localPath.empty()) {
        const std::size_t slash = localPath.find('/');
        current = childByLocalName(current, localPath.substr(0, slash));
        localPath = slash == std::string_view::npos ? std::string_view() : localPath.substr(slash + 1);
    }
    return current;
}

namespace {

// With tt mapped to x, "tt:Name" becomes "x:Name"; a name with no prefix, or with one that is not
// in the map, comes back unchanged.
std::string renamed(std::string_view qualified, const std::map<std::string, std::string>& renames)
{
    const std::size_t colon = qualified.find(':');
    if (colon == std::string_view::npos)
        return std::string(qualified);
    const auto found = renames.find(std::string(qualified.substr(0, colon)));
    return found == renames.end() ? std::string(qualified) : found->second + std::string(qualified.substr(colon));
}

bool looksQualified(std::string_view text)
{
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && colon > 0 && text.find_first_of(" /") == std::string_view::npos;
}

void renameIn(pugi::xml_node node, const std::map<std::string, std::string>& renames)
{
    node.set_name(renamed(node.name(), renames).c_str());
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        // A declaration carries the prefix after its colon, so it is handled apart: renamed()
        // would look up "xmlns" instead. Declarations and uses must change together, or the names
        // would lose their namespace.
        if (name.substr(0, 6) == "xmlns:") {
            const auto found = renames.find(std::string(name.substr(6)));
            if (found != renames.end())
                a.set_name(("xmlns:" + found->second).c_str());
        } else if (name != "xmlns") {
            a.set_name(renamed(name, renames).c_str());
        }
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            renameIn(child, renames);
        else if (child.type() == pugi::node_pcdata && looksQualified(child.value()))
            child.set_value(renamed(child.value(), renames).c_str());
    }
}

} // namespace

std::string renamePrefixes(const std::string& xml, const std::map<std::string, std::string>& renames)
{
    pugi::xml_document document;
    // pugixml drops the XML declaration by default, hence the extra flag. Text that does not parse
    // is returned as it came.
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration))
        return xml;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            renameIn(child, renames);
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return out.str();
}

// The content goes in as it is, so callers must escape their values first. It may use the prefixes
// declared here without declaring them again.
std::string envelope(std::string_view bodyContent)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<env:Envelope xmlns:env=\"";
    out += ns::kEnvelope;
    out += "\" xmlns:tt=\"";
    out += ns::kSchema;
    out += "\" xmlns:tds=\"";
    out += ns::kDevice;
    out += "\" xmlns:trt=\"";
    out += ns::kMedia;
    out += "\" xmlns:tmd=\"";
    out += ns::kDeviceIO;
    out += "\" xmlns:timg=\"";
    out += ns::kImaging;
    out += "\" xmlns:ter=\"";
    out += ns::kError;
    out += "\"><env:Body>";
    out += bodyContent;
    out += "</env:Body></env:Envelope>\n";
    return out;
}

std::string plusEnvelope(std::string_view bodyContent)
{
    std::string out = envelope(bodyContent);
    const std::string declarations =
        std::string(" xmlns:tpl=\"") + ns::kPlus + "\" xmlns:tplt=\"" + ns::kPlusSchema + "\"";
    // The declarations go right after the tag's name, which is why their text starts with a space.
    // The first match is the root, as the body comes later.
    out.insert(out.find("<env:Envelope") + std::strlen("<env:Envelope"), declarations);
    return out;
}

SoapReply fault(std::string_view code, const std::vector<std::string>& subcodes, std::string_view reason)
{
    std::string body = "<env:Fault><env:Code><env:Value>" + xmlEscape(code) + "</env:Value>";
    for (const std::string& subcode : subcodes)
        body += "<env:Subcode><env:Value>" + xmlEscape(subcode) + "</env:Value>";
    // Subcodes nest, each inside the one before, so their closing tags can only follow once all
    // are open. Without subcodes neither loop writes anything.
    for (std::size_t i = 0; i < subcodes.size(); ++i)
        body += "</env:Subcode>";
    body += "</env:Code><env:Reason><env:Text xml:lang=\"en\">";
    body += xmlEscape(reason.empty() ? std::string_view("The request was refused") : reason);
    body += "</env:Text></env:Reason></env:Fault>";
    SoapReply reply;
    // The SOAP 1.2 HTTP binding: the sender's faults are 400, the receiver's 500.
    reply.status = localName(code) == "Receiver" ? 500 : 400;
    reply.body = envelope(body);
    return reply;
}

namespace {

// The operation is the first element in the Body; comments and text before it are skipped. Without
// a Body the result is a null node.
pugi::xml_node operationOf(const pugi::xml_document& document)
{
    const pugi::xml_node body = childByLocalName(document.document_element(), "Body");
    for (pugi::xml_node child = body.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            return child;
    }
    return {};
}

// Splits "Profile/@token" into the element path "Profile" and the attribute "token"; "@token"
// alone means an attribute of the operation itself. The caller owns `document` because the
// returned node points into it, and `attribute` is a view of the caller's path. If parsing fails,
// the node is null and `attribute` stays empty.
pugi::xml_node lookUp(pugi::xml_document& document, const std::string& envelopeText, std::string_view path,
                      std::string_view& attribute)
{
    if (!document.load_buffer(envelopeText.data(), envelopeText.size()))
        return {};
    const std::size_t at = path.rfind('@');
    attribute = at == std::string_view::npos ? std::string_view() : path.substr(at + 1);
    if (at != std::string_view::npos)
        path = path.substr(0, at > 0 && path[at - 1] == '/' ? at - 1 : at);
    return elementAt(operationOf(document), path);
}

} // namespace

std::string SoapRequest::field(std::string_view localPath) const
{
    pugi::xml_document document;
    std::string_view attribute;
    const pugi::xml_node node = lookUp(document, envelope, localPath, attribute);
    if (!attribute.empty()) {
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            if (localName(a.name()) == attribute)
                return a.value();
        }
        return {};
    }
    // pugixml gives an empty string for a null node, so a missing element and an empty one look
    // alike here; has() tells them apart.
    return node.text().get();
}

bool SoapRequest::has(std::string_view localPath) const
{
    pugi::xml_document document;
    std::string_view attribute;
    const pugi::xml_node node = lookUp(document, envelope, localPath, attribute);
    if (!node || attribute.empty())
        return bool(node);
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (localName(a.name()) == attribute)
            return true;
    }
    return false;
}

} // namespace sim
