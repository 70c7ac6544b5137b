// The simulated device's network, clock and identity settings: the interface, gateway, NTP and DNS servers, host
// name and name scope, and the clock, which a write sets and the next read reports. Nothing of it changes where the
// device really listens.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

std::string el(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

std::string el(std::string_view name, long long number)
{
    return el(name, std::to_string(number));
}

// Needed because a bool passed straight to el would pick the number overload and come out as 1 or
// 0.
const char* flag(bool value)
{
    return value ? "true" : "false";
}

// Takes finished markup: values from the model must already have been escaped, which el does for
// them.
SoapReply ok(const std::string& content)
{
    SoapReply reply;
    reply.body = envelope(content);
    return reply;
}

SoapReply invalidArg(const char* detail, const char* reason)
{
    return fault("env:Sender", {"ter:InvalidArgVal", detail}, reason);
}

// A missing element reads as an empty string, just like an empty one. Setters that must tell the
// two apart test the node from elementAt instead.
std::string text(const pugi::xml_node& node, std::string_view path)
{
    return elementAt(node, path).text().get();
}

// XML Schema booleans have two spellings of true. Anything else counts as false, an absent element
// included, so a SetNTP without FromDHCP turns the flag off.
bool isTrue(const std::string& value)
{
    return value == "true" || value == "1";
}

// A colon occurs in an IPv6 literal but not in a dotted IPv4 address, so it is enough to tell the
// families apart.
bool ipv6Device(const Exchange& x)
{
    return x.config.address.find(':') != std::string::npos;
}

// An empty address in the model means that none has been set, and the configured one is reported
// then.
std::string interfaceAddress(const Exchange& x)
{
    return x.model.network.address.empty() ? x.config.address : x.model.network.address;
}

/** A host element's content in the order of the schema: type, then the one address that the type names. */
std::string host(const NetworkHost& h)
{
    const char* element = h.type == "IPv6" ? "tt:IPv6Address" : h.type == "DNS" ? "tt:DNSname" : "tt:IPv4Address";
    return el("tt:Type", h.type) + el(element, h.address);
}

/** The hosts `name` of the request, or nullopt when one of them names no address of its type. */
std::optional<std::vector<NetworkHost>> hosts(const pugi::xml_node& request, const char* name)
{
    // An empty list and nullopt differ: a request without such elements yields an empty list,
    // which clears the stored servers, while nullopt makes the caller refuse the whole request.
    std::vector<NetworkHost> out;
    for (pugi::xml_node node = request.first_child(); node; node = node.next_sibling()) {
        if (localName(node.name()) != name)
            continue;
        NetworkHost h{text(node, "Type"), ""};
        if (h.type == "IPv4")
            h.address = text(node, "IPv4Address");
        else if (h.type == "IPv6")
            h.address = text(node, "IPv6Address");
        else if (h.type == "DNS")
            h.address = text(node, "DNSname");
        // An unknown or missing Type also ends here, because no branch above filled the address.
        // Hosts that pass therefore have one of the three types that host() can write.
        if (h.address.empty())
            return std::nullopt;
        out.push_back(h);
    }
    return out;
}

// Describes the one interface, eth0, with either an IPv4 or an IPv6 block, never both; the family
// follows the configured address.
SoapReply getNetworkInterfaces(Exchange& x)
{
    const NetworkState& n = x.model.network;
    std::string c = "<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\">"
                    "<tt:Enabled>true</tt:Enabled><tt:Info><tt:Name>eth0</tt:Name>"
                    "<tt:HwAddress>02:00:00:5e:10:01</tt:HwAddress>" +
                    el("tt:MTU", n.mtu) + "</tt:Info>";
    if (!ipv6Device(x)) {
        c += "<tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:Manual>" + el("tt:Address", interfaceAddress(x)) +
             el("tt:PrefixLength", n.prefixLength) + "</tt:Manual>" + el("tt:DHCP", flag(n.dhcp)) +
             "</tt:Config></tt:IPv4>";
    } else {
        // The IPv6 block shows the configured address and fixed values. The address, prefix and
        // DHCP flag kept in NetworkState appear in the IPv4 block only.
        c += "<tt:IPv6><tt:Enabled>true</tt:Enabled><tt:Config><tt:AcceptRouterAdvert>false</tt:AcceptRouterAdvert>"
             "<tt:DHCP>Off</tt:DHCP><tt:Manual>" +
             el("tt:Address", x.config.address) +
             "<tt:PrefixLength>128</tt:PrefixLength></tt:Manual></tt:Config></tt:IPv6>";
    }
    return ok(c + "</tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>");
}

// Takes the IPv4 settings that the request names; the gateway may come in the extension.
SoapReply setNetworkInterfaces(Exchange& x)
{
    if (text(x.request, "InterfaceToken") != "eth0")
        return invalidArg("ter:InvalidNetworkInterface", "The interface does not exist");
    const pugi::xml_node in = elementAt(x.request, "NetworkInterface");
    NetworkState& n = x.model.network;
    // Testing the node rather than its text lets a request leave a setting out and keep the stored
    // value.
    if (const pugi::xml_node mtu = elementAt(in, "MTU"))
        n.mtu = std::atoi(mtu.text().get());
    if (const pugi::xml_node dhcp = elementAt(in, "IPv4/DHCP"))
        n.dhcp = isTrue(dhcp.text().get());
    if (const pugi::xml_node manual = elementAt(in, "IPv4/Manual")) {
        // atoi gives 0 for a missing or non-numeric prefix, so the range check below refuses those
        // as well: "24" passes, while "33" and an empty text do not.
        const int prefix = std::atoi(text(manual, "PrefixLength").c_str());
        if (text(manual, "Address").empty() || prefix < 1 || prefix > 32)
            return invalidArg("ter:InvalidIPv4Address", "The address or prefix is not valid");
        n.address = text(manual, "Address");
        n.prefixLength = prefix;
        // Once set, the flag stays set, even if a later write brings back the configured address.
        // It is raised for a standard device only.
        n.moved = n.moved || (x.model.standard && n.address != x.config.address);
    }
    // The gateway in the extension is a vendor's shortcut; a standard camera takes it from SetNetworkDefaultGateway.
    const std::string gateway = text(in, "Extension/Extension/IPv4NetworkGateway");
    // A standard device ignores the extension without a fault, and the request still succeeds.
    if (!gateway.empty() && !x.model.standard)
        n.gateway = gateway;
    return ok("<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false</tds:RebootNeeded>"
              "</tds:SetNetworkInterfacesResponse>");
}

// A standard device refuses this read although SetNetworkDefaultGateway works in both modes; the
// gateway written there is kept in the model but not reported here.
SoapReply getNetworkDefaultGateway(Exchange& x)
{
    if (x.model.standard)
        return actionNotSupported();
    return ok("<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway>" +
              el("tt:IPv4Address", x.model.network.gateway) +
              "</tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>");
}

SoapReply setNetworkDefaultGateway(Exchange& x)
{
    const std::string gateway = text(x.request, "IPv4Address");
    if (gateway.empty())
        return invalidArg("ter:InvalidGatewayAddress", "No IPv4 gateway");
    x.model.network.gateway = gateway;
    return ok("<tds:SetNetworkDefaultGatewayResponse/>");
}

SoapReply getNTP(Exchange& x)
{
    // The manual servers are listed in stored order, whatever the DHCP flag says.
    const NetworkState& n = x.model.network;
    std::string c = "<tds:GetNTPResponse><tds:NTPInformation>" + el("tt:FromDHCP", flag(n.ntpFromDhcp));
    for (const NetworkHost& h : n.ntp)
        c += "<tt:NTPManual>" + host(h) + "</tt:NTPManual>";
    return ok(c + "</tds:NTPInformation></tds:GetNTPResponse>");
}

SoapReply setNTP(Exchange& x)
{
    // The servers are parsed before anything is written, so one bad entry leaves both the old list
    // and the old flag in place. A valid request replaces the list as a whole.
    const std::optional<std::vector<NetworkHost>> manual = hosts(x.request, "NTPManual");
    if (!manual)
        return invalidArg("ter:InvalidIPv4Address", "An NTP server names no address");
    x.model.network.ntpFromDhcp = isTrue(text(x.request, "FromDHCP"));
    x.model.network.ntp = *manual;
    return ok("<tds:SetNTPResponse/>");
}

SoapReply getDNS(Exchange& x)
{
    const NetworkState& n = x.model.network;
    std::string c = "<tds:GetDNSResponse><tds:DNSInformation>" + el("tt:FromDHCP", flag(n.dnsFromDhcp));
    // The ONVIF schema puts the search domains ahead of the manual servers, so the two loops must
    // keep this order.
    for (const std::string& domain : n.searchDomains)
        c += el("tt:SearchDomain", domain);
    for (const NetworkHost& h : n.dns)
        c += "<tt:DNSManual>" + host(h) + "</tt:DNSManual>";
    return ok(c + "</tds:DNSInformation></tds:GetDNSResponse>");
}

SoapReply setDNS(Exchange& x)
{
    const std::optional<std::vector<NetworkHost>> manual = hosts(x.request, "DNSManual");
    // A DNS server given by name could not be looked up without a DNS server, so that type is
    // refused here though SetNTP accepts it. The first test must stay first, as it guards the
    // dereference of manual.
    if (!manual || std::any_of(manual->begin(), manual->end(), [](const NetworkHost& h) { return h.type == "DNS"; }))
        return invalidArg("ter:InvalidIPv4Address", "A DNS server names no address");
    NetworkState& n = x.model.network;
    n.dnsFromDhcp = isTrue(text(x.request, "FromDHCP"));
    n.dns = *manual;
    // The domains are replaced, not added to; a request that names none leaves the list empty.
    n.searchDomains.clear();
    for (pugi::xml_node node = x.request.first_child(); node; node = node.next_sibling())
        if (localName(node.name()) == "SearchDomain")
            n.searchDomains.push_back(node.text().get());
    return ok("<tds:SetDNSResponse/>");
}

SoapReply setHostname(Exchange& x)
{
    const std::string name = text(x.request, "Name");
    if (name.empty())
        return invalidArg("ter:InvalidHostname", "No host name");
    x.model.hostname = name;
    return ok("<tds:SetHostnameResponse/>");
}

// Decides by the category inside the scope's path: one with /name/Door in it can be replaced by a
// client, one with /hardware/ or /type/ cannot.
bool configurable(const std::string& scope)
{
    return scope.find("/name/") != std::string::npos || scope.find("/location/") != std::string::npos;
}

// The scopes of the request replace every configurable scope; the fixed ones stay.
SoapReply setScopes(Exchange& x)
{
    // The new list is built aside, fixed scopes first in their old order and then those of the
    // request, and swapped in at the end.
    std::vector<std::string> scopes;
    for (const std::string& scope : x.model.scopes)
        if (!configurable(scope))
            scopes.push_back(scope);
    for (pugi::xml_node node = x.request.first_child(); node; node = node.next_sibling())
        if (localName(node.name()) == "Scopes")
            scopes.push_back(node.text().get());
    x.model.scopes = scopes;
    return ok("<tds:SetScopesResponse/>");
}

/** The offset east of UTC in seconds of a POSIX zone text such as "CST-8" or "IST-5:30" (its standard time). */
long long zoneOffset(const std::string& zone)
{
    // Skips the letters of the zone's name. A text that ends there, such as "UTC", carries no
    // offset and gives 0.
    std::size_t i = 0;
    while (i < zone.size() && std::isalpha(static_cast<unsigned char>(zone[i])))
        ++i;
    if (i == zone.size())
        return 0;
    // POSIX counts the offset westward, the reverse of the usual notation, so a minus means east.
    // "CST-8" gives 28800, and "EST5EDT", with no sign, gives -18000.
    const bool west = zone[i] != '-';
    if (zone[i] == '+' || zone[i] == '-')
        ++i;
    const long long hours = std::atoll(zone.c_str() + i);
    long long minutes = 0;
    // A colon counts only when nothing but digits and colons stands before it. "IST-5:30" gives 5
    // * 3600 + 30 * 60 = 19800, while in "EST5EDT,M3.2.0/2:00" the colon belongs to the daylight
    // rule and the minutes stay 0.
    const std::size_t colon = zone.find(':', i);
    if (colon != std::string::npos && colon < zone.find_first_not_of("0123456789:", i))
        minutes = std::atoll(zone.c_str() + colon + 1);
    const long long seconds = hours * 3600 + minutes * 60;
    return west ? -seconds : seconds;
}

std::string dateTime(long long seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Used for local time too: the caller has already added the zone's offset to the seconds, so
    // the host's own zone must not come into it.
    gmtime_r(&t, &tm);
    return "<tt:Time>" + el("tt:Hour", tm.tm_hour) + el("tt:Minute", tm.tm_min) + el("tt:Second", tm.tm_sec) +
           "</tt:Time><tt:Date>" + el("tt:Year", tm.tm_year + 1900) + el("tt:Month", tm.tm_mon + 1) +
           el("tt:Day", tm.tm_mday) + "</tt:Date>";
}

SoapReply getSystemDateAndTime(Exchange& x)
{
    const NetworkState& n = x.model.network;
    // Adding an offset keeps the simulated clock running: set one hour ahead, it holds 3600 and is
    // still an hour ahead ten minutes later.
    const long long utc = static_cast<long long>(std::time(nullptr)) + n.clockOffset;
    return ok("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>" + el("tt:DateTimeType", n.dateTimeType) +
              el("tt:DaylightSavings", flag(n.daylightSavings)) + "<tt:TimeZone>" + el("tt:TZ", n.timeZone) +
              "</tt:TimeZone><tt:UTCDateTime>" + dateTime(utc) + "</tt:UTCDateTime><tt:LocalDateTime>" +
              dateTime(utc + zoneOffset(n.timeZone)) +
              "</tt:LocalDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>");
}

int number(const pugi::xml_node& node, std::string_view path)
{
    return std::atoi(text(node, path).c_str());
}

SoapReply setSystemDateAndTime(Exchange& x)
{
    const std::string type = text(x.request, "DateTimeType");
    if (type != "Manual" && type != "NTP")
        return invalidArg("ter:InvalidDateTime", "The date and time type is not known");
    NetworkState& n = x.model.network;
    if (const pugi::xml_node utc = elementAt(x.request, "UTCDateTime")) {
        std::tm tm{};
        // struct tm counts years from 1900 and months from 0, so these two lines undo what
        // dateTime adds.
        tm.tm_year = number(utc, "Date/Year") - 1900;
        tm.tm_mon = number(utc, "Date/Month") - 1;
        tm.tm_mday = number(utc, "Date/Day");
        tm.tm_hour = number(utc, "Time/Hour");
        tm.tm_min = number(utc, "Time/Minute");
        tm.tm_sec = number(utc, "Time/Second");
        // A missing field reads as 0, so a missing month becomes -1 and a missing day 0, and both
        // are refused, while a missing hour means midnight. Second 60 is let through for a leap
        // second, and timegm carries it into the next minute.
        if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
            tm.tm_sec > 60)
            return invalidArg("ter:InvalidDateTime", "The date and time are not valid");
        // timegm reads the fields as UTC; mktime would apply the host's zone and shift the offset
        // by it.
        n.clockOffset = static_cast<long long>(timegm(&tm)) - static_cast<long long>(std::time(nullptr));
    } else if (type == "Manual") {
        // Only NTP may omit the date and time, and clockOffset then keeps its earlier value.
        return invalidArg("ter:InvalidDateTime", "A manual clock needs the date and time");
    }
    // No fault can follow from here on, so a refused request has changed neither the clock nor
    // these settings.
    n.dateTimeType = type;
    n.daylightSavings = isTrue(text(x.request, "DaylightSavings"));
    const std::string zone = text(x.request, "TimeZone/TZ");
    // A request without a zone keeps the old one, unlike DaylightSavings, which falls back to
    // false when absent.
    if (!zone.empty())
        n.timeZone = zone;
    return ok("<tds:SetSystemDateAndTimeResponse/>");
}

// A reboot or reset is acknowledged; the simulated device keeps running as it is.
SoapReply systemReboot(Exchange&)
{
    return ok("<tds:SystemRebootResponse><tds:Message>Rebooting in 30 seconds</tds:Message>"
              "</tds:SystemRebootResponse>");
}

SoapReply setSystemFactoryDefault(Exchange& x)
{
    // Hard and Soft are answered alike; the type is checked, but no field of the model is reset.
    const std::string type = text(x.request, "FactoryDefault");
    if (type != "Hard" && type != "Soft")
        return invalidArg("ter:InvalidArgs", "The reset type is not known");
    return ok("<tds:SetSystemFactoryDefaultResponse/>");
}

struct Entry {
    const char* name;
    Operation run;
};

// The handlers are local to this namespace, so a new one can be reached only after it gets a row
// here.
const Entry kOperations[] = {
    {"GetNetworkInterfaces", getNetworkInterfaces},
    {"SetNetworkInterfaces", setNetworkInterfaces},
    {"GetNetworkDefaultGateway", getNetworkDefaultGateway},
    {"SetNetworkDefaultGateway", setNetworkDefaultGateway},
    {"GetNTP", getNTP},
    {"SetNTP", setNTP},
    {"GetDNS", getDNS},
    {"SetDNS", setDNS},
    {"SetHostname", setHostname},
    {"SetScopes", setScopes},
    {"GetSystemDateAndTime", getSystemDateAndTime},
    {"SetSystemDateAndTime", setSystemDateAndTime},
    {"SystemReboot", systemReboot},
    {"SetSystemFactoryDefault", setSystemFactoryDefault},
};

} // namespace

Operation findNetworkOperation(Service service, std::string_view nsName, std::string_view name)
{
    // Both the service and the namespace of the request must be the device's; otherwise nullptr
    // says that this table has no handler for it.
    if (service != Service::Device || nsName != ns::kDevice)
        return nullptr;
    return operationNamed(kOperations, name);
}

} // namespace sim
