// The XML that the simulated devices read and write: escaping, envelopes, prefixes and request fields.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace sim {

namespace ns {
inline constexpr const char* kEnvelope = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* kSchema = "http://www.onvif.org/ver10/schema";
inline constexpr const char* kDevice = "http://www.onvif.org/ver10/device/wsdl";
inline constexpr const char* kMedia = "http://www.onvif.org/ver10/media/wsdl";
inline constexpr const char* kDeviceIO = "http://www.onvif.org/ver10/deviceIO/wsdl";
inline constexpr const char* kImaging = "http://www.onvif.org/ver20/imaging/wsdl";
inline constexpr const char* kPTZ = "http://www.onvif.org/ver20/ptz/wsdl";
inline constexpr const char* kAnalytics = "http://www.onvif.org/ver20/analytics/wsdl";
inline constexpr const char* kError = "http://www.onvif.org/ver10/error";
inline constexpr const char* kSecurity =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
inline constexpr const char* kUtility =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
inline constexpr const char* kAddressing = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
inline constexpr const char* kDiscovery = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
inline constexpr const char* kNetwork = "http://www.onvif.org/ver10/network/wsdl";
inline constexpr const char* kPlus = "http://www.onvif.org/ver10/plus/wsdl";
inline constexpr const char* kPlusSchema = "http://www.onvif.org/ver10/plus/schema";
} // namespace ns

/** `text` with the five XML special characters replaced by entities. */
std::string xmlEscape(std::string_view text);

/** The xs:float text of `value`: "%g", and "NaN", "INF" or "-INF" for what is not a finite number. */
std::string xmlFloat(float value);

/** The local part of a qualified name. */
std::string_view localName(std::string_view qualifiedName);

/** The namespace that `prefix` is bound to at `node` (the empty prefix: the default namespace). */
std::string namespaceOf(const pugi::xml_node& node, std::string_view prefix);

/** The namespace of the element `node`'s own name. */
std::string elementNamespace(const pugi::xml_node& node);

/** The first child element of `node` with local name `name`, whatever its prefix. */
pugi::xml_node childByLocalName(const pugi::xml_node& node, std::string_view name);

/** The element at a "/"-separated path of local names below `node`; an empty node if there is none. */
pugi::xml_node elementAt(const pugi::xml_node& node, std::string_view localPath);

/**
 * `xml` with its prefixes renamed as `renames` says (old to new), in element and attribute names, in namespace
 * declarations and in qualified names held as text (fault codes, `Types`). Other prefixes stay.
 */
std::string renamePrefixes(const std::string& xml, const std::map<std::string, std::string>& renames);

} // namespace sim
