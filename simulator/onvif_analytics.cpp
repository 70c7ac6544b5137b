// The simulated device's analytics service: the rules and analytics modules of its analytics configuration, read
// and replaced whole. Types travel with the "tt" prefix for the ONVIF schema, whatever prefix a client chose.
#include <pugixml.hpp>

#include <sstream>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

// The leading space lets calls be chained straight after an element name. The value is escaped
// here, so callers pass it raw.
std::string attribute(std::string_view name, std::string_view value)
{
    return " " + std::string(name) + "=\"" + xmlEscape(value) + "\"";
}

// Writes one element per configuration, with simple items before element items whatever order the
// client sent them in. An empty list gives an empty string.
std::string configs(const char* element, const std::vector<AnalyticsConfig>& list)
{
    std::string out;
    for (const AnalyticsConfig& config : list) {
        out += std::string("<") + element + attribute("Name", config.name) + attribute("Type", config.type) +
               "><tt:Parameters>";
        for (const auto& [name, value] : config.simpleItems)
            out += "<tt:SimpleItem" + attribute("Name", name) + attribute("Value", value) + "/>";
        // The stored value is markup already, serialized by readConfigs, so it goes out unescaped;
        // escaping it would turn the child elements into text.
        for (const auto& [name, xml] : config.elementItems)
            out += "<tt:ElementItem" + attribute("Name", name) + ">" + xml + "</tt:ElementItem>";
        out += "</tt:Parameters></" + std::string(element) + ">";
    }
    return out;
}

// A qualified name of the request, with the ONVIF schema's prefix made "tt".
std::string typeOf(const pugi::xml_node& node, std::string_view qname)
{
    const std::size_t colon = qname.find(':');
    if (colon == std::string_view::npos)
        return std::string(qname);
    // The prefix is resolved where the node stands, so with xmlns:a bound to the ONVIF schema
    // "a:CellMotionDetector" becomes "tt:CellMotionDetector". A prefix bound to another namespace
    // is kept as written.
    if (namespaceOf(node, qname.substr(0, colon)) == ns::kSchema)
        return "tt:" + std::string(qname.substr(colon + 1));
    return std::string(qname);
}

// Reads the request's direct children of the given local name, in document order. Names are not
// checked for duplicates, and a missing attribute is stored as an empty string.
std::vector<AnalyticsConfig> readConfigs(const pugi::xml_node& request, std::string_view element)
{
    std::vector<AnalyticsConfig> list;
    for (const pugi::xml_node& node : request.children()) {
        if (node.type() != pugi::node_element || localName(node.name()) != element)
            continue;
        AnalyticsConfig config;
        config.name = node.attribute("Name").value();
        config.type = typeOf(node, node.attribute("Type").value());
        for (const pugi::xml_node& item : childByLocalName(node, "Parameters").children()) {
            if (localName(item.name()) == "SimpleItem") {
                config.simpleItems.emplace_back(item.attribute("Name").value(), item.attribute("Value").value());
            } else if (localName(item.name()) == "ElementItem") {
                // An element item may hold several elements; they are joined in raw format,
                // without indentation or line breaks. Text and comments directly under the item
                // are dropped.
                std::ostringstream xml;
                for (const pugi::xml_node& child : item.children())
                    if (child.type() == pugi::node_element)
                        child.print(xml, "", pugi::format_raw);
                config.elementItems.emplace_back(item.attribute("Name").value(), xml.str());
            }
        }
        list.push_back(std::move(config));
    }
    return list;
}

SoapReply reply(std::string_view response, const std::string& content)
{
    // `content` must be finished, escaped XML, since it is placed between the tags as it is.
    // Status and content type keep the defaults of SoapReply.
    SoapReply out;
    out.body = envelope("<tan:" + std::string(response) + " xmlns:tan=\"" + ns::kAnalytics + "\">" + content +
                        "</tan:" + std::string(response) + ">");
    return out;
}

SoapReply getRules(Exchange& x)
{
    return reply("GetRulesResponse", configs("tan:Rule", x.model.rules));
}

SoapReply getAnalyticsModules(Exchange& x)
{
    return reply("GetAnalyticsModulesResponse", configs("tan:AnalyticsModule", x.model.analyticsModules));
}

SoapReply modifyRules(Exchange& x)
{
    // The new list takes the place of the old one, so a request without any Rule element leaves
    // the device with no rules. The device's lock is held while an operation runs, so
    // OnvifDevice::rules() sees either the old list or the new one.
    x.model.rules = readConfigs(x.request, "Rule");
    return reply("ModifyRulesResponse", "");
}

SoapReply modifyAnalyticsModules(Exchange& x)
{
    x.model.analyticsModules = readConfigs(x.request, "AnalyticsModule");
    return reply("ModifyAnalyticsModulesResponse", "");
}

struct Entry {
    std::string_view name;
    Operation run;
};

// An operation is reachable only through its entry here; the name is the request element's local
// name, without a prefix.
const Entry kOperations[] = {
    {"GetRules", getRules},
    {"GetAnalyticsModules", getAnalyticsModules},
    {"ModifyRules", modifyRules},
    {"ModifyAnalyticsModules", modifyAnalyticsModules},
};

} // namespace

Operation findAnalyticsOperation(std::string_view ns, std::string_view name)
{
    if (ns != ns::kAnalytics)
        return nullptr;
    return operationNamed(kOperations, name);
}

} // namespace sim
