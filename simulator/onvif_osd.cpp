// The simulated device's OSDs (media service) and privacy masks (plus service), kept per video source
// configuration as the last write left them. Every configuration starts with a date-and-time OSD and a name.
#include <pugixml.hpp>

#include <algorithm>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

// Answers the requests for text overlays and privacy masks. findOsdOperation picks a handler from
// kOperations; handlers check the configuration or token first, change a copy or a new entry, and
// store it only when the request is valid. Overlays must be reached through osds(), which fills
// the list on first use, while masks are read straight from the model. Tokens come from numbered
// slots and are reused after a delete. Both limits apply to each video source configuration, not
// to the device as a whole.
constexpr int kMaxOsds = 8;  // a time OSD, the name and six more texts
constexpr int kMaxMasks = 4; // per video source configuration

std::string el(std::string_view name, std::string_view text)
{
    // Only the text is escaped, so the name must be a plain tag and ready markup must not be
    // passed as text.
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

// Privacy mask handlers must pass plus = true to get the plus service's envelope; the OSD handlers
// use the default.
SoapReply reply(const std::string& content, bool plus = false)
{
    SoapReply out;
    out.body = plus ? plusEnvelope(content) : envelope(content);
    return out;
}

SoapReply invalidArg(const char* detail, const char* reason)
{
    return fault("env:Sender", {"ter:InvalidArgVal", detail}, reason);
}

// Gives an empty string for a missing element. Handlers rely on that, because the lookups then
// fail and the request is refused.
std::string text(const pugi::xml_node& node, std::string_view path)
{
    return elementAt(node, path).text().get();
}

/** The video source configurations: as the model lists them, else one per source. */
std::vector<std::string> configurationTokens(const DeviceModel& model)
{
    std::vector<std::string> out;
    for (const SourceConfiguration& configuration : model.sourceConfigurations)
        out.push_back(configuration.token);
    // Only a model that lists no configurations gets made-up ones, such as "Config_000" for source
    // "000". Their number and order matter, as the OSD and mask tokens are derived from them.
    if (out.empty())
        for (const std::string& source : model.videoSources)
            out.push_back("Config_" + source);
    return out;
}

bool knownConfiguration(const DeviceModel& model, const std::string& token)
{
    const std::vector<std::string> tokens = configurationTokens(model);
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

/**
 * The token of an OSD slot of a configuration: slot 0 holds the time, 1 the name, 2 to 7 the other texts. A device
 * with one configuration numbers its OSDs "0" to "7"; one with several puts the channel first, "00301" being the
 * second slot of the third.
 */
std::string osdToken(const DeviceModel& model, const std::string& configuration, int slot)
{
    const std::vector<std::string> tokens = configurationTokens(model);
    if (tokens.size() == 1)
        return std::to_string(slot);
    // The configuration must be a known one: the channel is its position plus one, and an unknown
    // one would get the number after the last channel.
    const auto at = std::find(tokens.begin(), tokens.end(), configuration);
    return "00" + std::to_string(at - tokens.begin() + 1) + "0" + std::to_string(slot);
}

std::vector<OsdEntry>& osds(DeviceModel& model)
{
    // The flag, not an empty list, tells whether the defaults were made, so they do not come back
    // after a client has deleted every OSD.
    if (model.osdsMade)
        return model.osds;
    model.osdsMade = true;
    const std::vector<std::string> tokens = configurationTokens(model);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        OsdEntry time;
        time.token = osdToken(model, tokens[i], 0);
        time.configuration = tokens[i];
        time.textType = "DateAndTime";
        time.x = "0.5";
        time.y = "0.9";
        OsdEntry name;
        name.token = osdToken(model, tokens[i], 1);
        name.configuration = tokens[i];
        name.textType = "Plain";
        // With one configuration the name is the device's model; with several, the second one gets
        // "Channel 2".
        name.plainText = tokens.size() == 1 ? model.model : "Channel " + std::to_string(i + 1);
        model.osds.push_back(time);
        model.osds.push_back(name);
    }
    return model.osds;
}

/** The token of the first free slot of the configuration from `first` on, or empty when all are taken. */
std::string freeOsdToken(DeviceModel& model, const std::string& configuration, int first)
{
    // Going through osds() makes sure that the default OSDs exist, so their slots count as taken.
    const std::vector<OsdEntry>& list = osds(model);
    // Looks for the lowest gap: with slots 0, 1 and 3 in use and first at 2, it returns the token
    // of slot 2.
    for (int slot = first; slot < kMaxOsds; ++slot) {
        const std::string token = osdToken(model, configuration, slot);
        if (std::none_of(list.begin(), list.end(), [&token](const OsdEntry& osd) { return osd.token == token; }))
            return token;
    }
    return {};
}

std::string osdElement(const char* element, const OsdEntry& osd)
{
    // The text type decides which fields are written. An OSD switched from Plain to DateAndTime
    // still holds its old text, but the text is not shown.
    std::string textString = el("tt:Type", osd.textType);
    if (osd.textType == "DateAndTime")
        textString += el("tt:DateFormat", osd.dateFormat) + el("tt:TimeFormat", osd.timeFormat);
    else
        textString += el("tt:PlainText", osd.plainText);
    return std::string("<") + element + " token=\"" + xmlEscape(osd.token) + "\">" +
           el("tt:VideoSourceConfigurationToken", osd.configuration) +
           "<tt:Type>Text</tt:Type><tt:Position><tt:Type>Custom</tt:Type><tt:Pos x=\"" + xmlEscape(osd.x) + "\" y=\"" +
           xmlEscape(osd.y) + "\"/></tt:Position><tt:TextString>" + textString + "</tt:TextString></" + element + ">";
}

// The pointer leads into the model's vector, so it must not be used after an OSD has been added or
// erased.
OsdEntry* findOsd(DeviceModel& model, const std::string& token)
{
    for (OsdEntry& osd : osds(model))
        if (osd.token == token)
            return &osd;
    return nullptr;
}

SoapReply noOsd()
{
    return invalidArg("ter:NoConfig", "The OSD does not exist");
}

SoapReply getOSDs(Exchange& x)
{
    // The node is kept because absent and empty differ here: no ConfigurationToken lists the OSDs
    // of every configuration, while an empty one is refused as unknown.
    const pugi::xml_node filter = elementAt(x.request, "ConfigurationToken");
    const std::string configuration = filter.text().get();
    if (filter && !knownConfiguration(x.model, configuration))
        return invalidArg("ter:NoConfig", "The video source configuration does not exist");
    std::string c = "<trt:GetOSDsResponse>";
    for (const OsdEntry& osd : osds(x.model))
        if (!filter || osd.configuration == configuration)
            c += osdElement("trt:OSDs", osd);
    return reply(c + "</trt:GetOSDsResponse>");
}

SoapReply getOSD(Exchange& x)
{
    const OsdEntry* osd = findOsd(x.model, text(x.request, "OSDToken"));
    if (!osd)
        return noOsd();
    return reply("<trt:GetOSDResponse>" + osdElement("trt:OSD", *osd) + "</trt:GetOSDResponse>");
}

SoapReply getOSDOptions(Exchange& x)
{
    if (!knownConfiguration(x.model, text(x.request, "ConfigurationToken")))
        return invalidArg("ter:NoConfig", "The video source configuration does not exist");
    // Of the 8 slots one is for the time, which leaves 8 - 1 = 7 plain texts: the name and six
    // more.
    return reply("<trt:GetOSDOptionsResponse><trt:OSDOptions><tt:MaximumNumberOfOSDs Total=\"" +
                 std::to_string(kMaxOsds) + "\" PlainText=\"" + std::to_string(kMaxOsds - 1) +
                 "\" DateAndTime=\"1\"/><tt:Type>Text</tt:Type><tt:PositionOption>Custom</tt:PositionOption>"
                 "<tt:TextOption><tt:Type>Plain</tt:Type><tt:Type>DateAndTime</tt:Type>"
                 "<tt:DateFormat>yyyy-MM-dd</tt:DateFormat><tt:DateFormat>MM/dd/yyyy</tt:DateFormat>"
                 "<tt:DateFormat>dd/MM/yyyy</tt:DateFormat><tt:TimeFormat>HH:mm:ss</tt:TimeFormat>"
                 "<tt:TimeFormat>hh:mm:ss tt</tt:TimeFormat></tt:TextOption></trt:OSDOptions>"
                 "</trt:GetOSDOptionsResponse>");
}

/** Takes what the OSD element names into `osd`; false when it is not a text OSD that the device can show. */
bool readOsd(const pugi::xml_node& in, OsdEntry& osd)
{
    // May return false after part of the OSD has been overwritten, so callers pass a copy or an
    // entry that is not stored yet.
    if (text(in, "Type") != "Text")
        return false;
    if (const pugi::xml_node pos = elementAt(in, "Position/Pos")) {
        // Each coordinate is optional by itself; one that is left out keeps its value. They are
        // kept as text and so read back just as they were written.
        if (pos.attribute("x"))
            osd.x = pos.attribute("x").value();
        if (pos.attribute("y"))
            osd.y = pos.attribute("y").value();
    }
    const pugi::xml_node textString = elementAt(in, "TextString");
    // A request may move an OSD without repeating its text, so a missing TextString is no error.
    if (!textString)
        return true;
    const std::string type = text(textString, "Type");
    if (type != "Plain" && type != "DateAndTime")
        return false;
    osd.textType = type;
    if (type == "Plain")
        osd.plainText = text(textString, "PlainText");
    if (elementAt(textString, "DateFormat"))
        osd.dateFormat = text(textString, "DateFormat");
    if (elementAt(textString, "TimeFormat"))
        osd.timeFormat = text(textString, "TimeFormat");
    return true;
}

SoapReply setOSD(Exchange& x)
{
    const pugi::xml_node in = elementAt(x.request, "OSD");
    // A missing OSD element or token attribute gives an empty token, which matches none of the
    // device's OSDs and so ends in the NoConfig fault.
    OsdEntry* osd = findOsd(x.model, in.attribute("token").value());
    if (!osd)
        return noOsd();
    // Edits a copy, so a refused request leaves the stored OSD whole. Token and configuration stay
    // as they were, since readOsd does not touch them.
    OsdEntry changed = *osd;
    if (!readOsd(in, changed))
        return invalidArg("ter:InvalidOSD", "The OSD is no text that the device shows");
    *osd = changed;
    return reply("<trt:SetOSDResponse/>");
}

// The device gives the new OSD a token of its own, whatever the request proposes.
SoapReply createOSD(Exchange& x)
{
    const pugi::xml_node in = elementAt(x.request, "OSD");
    OsdEntry osd;
    osd.configuration = text(in, "VideoSourceConfigurationToken");
    if (!knownConfiguration(x.model, osd.configuration))
        return invalidArg("ter:NoConfig", "The video source configuration does not exist");
    // The default for a request without TextString, which readOsd accepts without setting a type.
    osd.textType = "Plain";
    if (!readOsd(in, osd))
        return invalidArg("ter:InvalidOSD", "The OSD is no text that the device shows");
    // A time takes its own slot when it is free; the name's slot is the device's own, so a text takes the first
    // free one after it.
    const bool time = osd.textType == "DateAndTime";
    osd.token = time ? freeOsdToken(x.model, osd.configuration, 0) : std::string();
    // For a time, the search from slot 0 may have returned a later slot, such as 1 after the name
    // was deleted. Anything but slot 0 is dropped and the search starts again at 2, so slot 1 is
    // never given out here. A plain text arrives with an empty token and takes the same path.
    if (osd.token.empty() || osd.token != osdToken(x.model, osd.configuration, 0))
        osd.token = freeOsdToken(x.model, osd.configuration, 2);
    // The request itself is valid but the device has no room, hence a Receiver fault rather than a
    // Sender one. It is reached when slots 2 to 7 are all taken.
    if (osd.token.empty())
        return fault("env:Receiver", {"ter:Action", "ter:MaxOSDs"}, "There are as many OSDs as the device can show");
    std::vector<OsdEntry>& list = osds(x.model);
    list.push_back(osd);
    return reply("<trt:CreateOSDResponse>" + el("trt:OSDToken", osd.token) + "</trt:CreateOSDResponse>");
}

SoapReply deleteOSD(Exchange& x)
{
    // Fetched through osds(), so that a default OSD can be deleted even when this is the first OSD
    // request.
    std::vector<OsdEntry>& list = osds(x.model);
    const std::string token = text(x.request, "OSDToken");
    const auto found =
        std::find_if(list.begin(), list.end(), [&token](const OsdEntry& osd) { return osd.token == token; });
    if (found == list.end())
        return noOsd();
    list.erase(found);
    return reply("<trt:DeleteOSDResponse/>");
}

// Privacy masks.

std::string maskElement(const PrivacyMask& mask)
{
    // The corners are written in the order they were received.
    std::string points;
    for (const auto& [px, py] : mask.points)
        points += "<tt:Point x=\"" + xmlEscape(px) + "\" y=\"" + xmlEscape(py) + "\"/>";
    return "<tpl:PrivacyMask token=\"" + xmlEscape(mask.token) + "\">" +
           el("tplt:VideoSourceConfigurationToken", mask.configuration) +
           "<tplt:Type>Rectangle</tplt:Type><tplt:MaskArea>" + points + "</tplt:MaskArea></tpl:PrivacyMask>";
}

/** The corners of the request's mask area; false when it is no four-cornered area. */
bool readPoints(const pugi::xml_node& mask, PrivacyMask& out)
{
    // A mask being changed arrives with its old corners. Without this, four old and four new would
    // make eight and the check at the end would fail.
    out.points.clear();
    const pugi::xml_node area = elementAt(mask, "MaskArea");
    // A request without MaskArea gives a null node whose loop does not run, so it ends with 0
    // points and is refused.
    for (pugi::xml_node point = area.first_child(); point; point = point.next_sibling()) {
        if (localName(point.name()) != "Point")
            continue;
        // One point without an x or y refuses the whole area, rather than being skipped.
        if (!point.attribute("x") || !point.attribute("y"))
            return false;
        out.points.emplace_back(point.attribute("x").value(), point.attribute("y").value());
    }
    return out.points.size() == 4;
}

SoapReply noMask()
{
    return invalidArg("ter:NoPrivacyMask", "The privacy mask does not exist");
}

SoapReply getPrivacyMaskOptions(Exchange& x)
{
    if (!knownConfiguration(x.model, text(x.request, "ConfigurationToken")))
        return invalidArg("ter:NoConfig", "The video source configuration does not exist");
    return reply("<tpl:GetPrivacyMaskOptionsResponse><tpl:Options><tplt:MaximumNumberOfPrivacyMasks>" +
                     std::to_string(kMaxMasks) +
                     "</tplt:MaximumNumberOfPrivacyMasks><tplt:PolygonType>Rectangle</tplt:PolygonType>"
                     "</tpl:Options></tpl:GetPrivacyMaskOptionsResponse>",
                 true);
}

SoapReply getPrivacyMasks(Exchange& x)
{
    // Unlike in GetOSDs, the configuration is required: a missing one reads as empty and is
    // refused as unknown.
    const std::string configuration = text(x.request, "ConfigurationToken");
    if (!knownConfiguration(x.model, configuration))
        return invalidArg("ter:NoConfig", "The video source configuration does not exist");
    std::string c = "<tpl:GetPrivacyMasksResponse>";
    for (const PrivacyMask& mask : x.model.masks)
        if (mask.configuration == configuration)
            c += maskElement(mask);
    return reply(c + "</tpl:GetPrivacyMasksResponse>", true);
}

PrivacyMask* findMask(DeviceModel& model, const std::string& token, const std::string& configuration)
{
    // An empty configuration matches any, so SetPrivacyMask may leave it out; the first mask with
    // the token is then taken.
    for (PrivacyMask& mask : model.masks)
        if (mask.token == token && (configuration.empty() || mask.configuration == configuration))
            return &mask;
    return nullptr;
}

/** A new mask's token: a device with one configuration counts its masks from "0", one with several names the
 *  channel and counts from 1, as in "privacy_mask_token_3_1". */
std::string freeMaskToken(DeviceModel& model, const std::string& configuration)
{
    const std::vector<std::string> tokens = configurationTokens(model);
    const auto channel = std::find(tokens.begin(), tokens.end(), configuration) - tokens.begin() + 1;
    // Takes the lowest free number, so a deleted mask's token is given out again: with "0" and "2"
    // in use the next is "1". The loop ends because the model holds a finite number of masks.
    for (int index = 1;; ++index) {
        const std::string token = tokens.size() == 1
                                      ? std::to_string(index - 1)
                                      : "privacy_mask_token_" + std::to_string(channel) + "_" + std::to_string(index);
        if (!findMask(model, token, configuration))
            return token;
    }
}

SoapReply setPrivacyMask(Exchange& x)
{
    const pugi::xml_node in = elementAt(x.request, "PrivacyMask");
    PrivacyMask* mask = findMask(x.model, in.attribute("token").value(), text(in, "VideoSourceConfigurationToken"));
    if (!mask)
        return noMask();
    // The new corners go into a copy first, because readPoints clears the list even when it then
    // fails. The mask keeps its token and configuration.
    PrivacyMask changed = *mask;
    if (!readPoints(in, changed))
        return invalidArg("ter:InvalidPolygon", "A mask is an area of four corners");
    *mask = changed;
    return reply("<tpl:SetPrivacyMaskResponse/>", true);
}

// A new mask gets a token of the device's own, whatever the request proposes.
SoapReply createPrivacyMask(Exchange& x)
{
    const pugi::xml_node in = elementAt(x.request, "PrivacyMask");
    PrivacyMask mask;
    mask.configuration = text(in, "VideoSourceConfigurationToken");
    if (!knownConfiguration(x.model, mask.configuration))
        return invalidArg("ter:NoConfig", "The video source configuration does not exist");
    if (!readPoints(in, mask))
        return invalidArg("ter:InvalidPolygon", "A mask is an area of four corners");
    // Masks of other configurations do not count. With four on this one a fifth is refused, while
    // another configuration can still take its own four.
    const auto count = std::count_if(x.model.masks.begin(), x.model.masks.end(), [&mask](const PrivacyMask& other) {
        return other.configuration == mask.configuration;
    });
    if (count >= kMaxMasks)
        return fault("env:Receiver", {"ter:Action", "ter:MaxPrivacyMasks"}, "There are as many masks as allowed");
    // The token is chosen before the mask is stored, as freeMaskToken compares it with the masks
    // in the model. The reply does not carry it; GetPrivacyMasks shows it.
    mask.token = freeMaskToken(x.model, mask.configuration);
    x.model.masks.push_back(mask);
    return reply("<tpl:CreatePrivacyMaskResponse/>", true);
}

SoapReply deletePrivacyMask(Exchange& x)
{
    const std::string token = text(x.request, "PrivacyMaskToken");
    const std::string configuration = text(x.request, "ConfigurationToken");
    std::vector<PrivacyMask>& masks = x.model.masks;
    // Both token and configuration must match, which is stricter than findMask: a delete that
    // leaves the configuration out finds nothing.
    const auto found = std::find_if(masks.begin(), masks.end(), [&](const PrivacyMask& mask) {
        return mask.token == token && mask.configuration == configuration;
    });
    if (found == masks.end())
        return noMask();
    masks.erase(found);
    return reply("<tpl:DeletePrivacyMaskResponse/>", true);
}

// Holds service and namespace in each row, because the table serves two services.
struct Entry {
    Service service;
    const char* ns;
    const char* name;
    Operation run;
};

// The handlers are local to this namespace and are reached only through these rows. A row's
// service must fit the envelope that its handler asks for: Plus rows go with replies made with
// plus = true.
const Entry kOperations[] = {
    {Service::Media, ns::kMedia, "GetOSDs", getOSDs},
    {Service::Media, ns::kMedia, "GetOSD", getOSD},
    {Service::Media, ns::kMedia, "GetOSDOptions", getOSDOptions},
    {Service::Media, ns::kMedia, "SetOSD", setOSD},
    {Service::Media, ns::kMedia, "CreateOSD", createOSD},
    {Service::Media, ns::kMedia, "DeleteOSD", deleteOSD},
    {Service::Plus, ns::kPlus, "GetPrivacyMaskOptions", getPrivacyMaskOptions},
    {Service::Plus, ns::kPlus, "GetPrivacyMasks", getPrivacyMasks},
    {Service::Plus, ns::kPlus, "SetPrivacyMask", setPrivacyMask},
    {Service::Plus, ns::kPlus, "CreatePrivacyMask", createPrivacyMask},
    {Service::Plus, ns::kPlus, "DeletePrivacyMask", deletePrivacyMask},
};

} // namespace

Operation findOsdOperation(Service service, std::string_view nsName, std::string_view name)
{
    return operationOf(kOperations, service, nsName, name);
}

} // namespace sim
