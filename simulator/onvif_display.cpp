// The simulated decoder's display and receiver services: the panes of each video output and the receiver behind
// every pane. SetLayout replaces an output's panes, giving each a new receiver; the receiver operations keep the
// configurations that they are sent.
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

constexpr const char* kDisplayNs = "http://www.onvif.org/ver10/display/wsdl";
constexpr const char* kReceiverNs = "http://www.onvif.org/ver10/receiver/wsdl";

// The text is escaped but the name is not, so names have to be valid tags. A media URI with "a&b"
// comes out as "a&amp;b".
std::string el(std::string_view name, std::string_view text)
{
    return "<" + std::string(name) + ">" + xmlEscape(text) + "</" + std::string(name) + ">";
}

// Wraps the content in the operation's Response element and binds the given prefix there, so the
// content may use that prefix without declaring it. The content goes in as it stands and must
// already be escaped XML.
SoapReply reply(std::string_view prefix, std::string_view ns, std::string_view operation, const std::string& content)
{
    const std::string name = std::string(prefix) + ":" + std::string(operation) + "Response";
    SoapReply out;
    out.body = envelope("<" + name + " xmlns:" + std::string(prefix) + "=\"" + std::string(ns) + "\">" + content +
                        "</" + name + ">");
    return out;
}

// The detail becomes the second subcode, below ter:InvalidArgVal, which lets a client tell a
// missing output from a missing pane or receiver.
SoapReply invalid(std::string_view detail, std::string_view reason)
{
    return fault("env:Sender", {"ter:InvalidArgVal", std::string(detail)}, reason);
}

// Pugixml reads the text of an empty node as "", so an absent element and an empty one look the
// same to the callers.
std::string text(const Exchange& x, std::string_view path)
{
    return elementAt(x.request, path).text().get();
}

// Uses find rather than the index operator, because indexing would add an empty layout for an
// output that the decoder does not have. A null result is what the display operations turn into
// ter:NoVideoOutput.
std::vector<DecoderPane>* outputPanes(Exchange& x)
{
    const auto found = x.model.decoder.layouts.find(text(x, "VideoOutput"));
    return found == x.model.decoder.layouts.end() ? nullptr : &found->second;
}

// The result points into the receivers vector, so it must be used before a receiver is added or
// erased. Null means that no receiver has the token.
DecoderReceiver* findReceiver(Exchange& x, const std::string& token)
{
    for (DecoderReceiver& receiver : x.model.decoder.receivers) {
        if (receiver.token == token)
            return &receiver;
    }
    return nullptr;
}

// A new pane with a new receiver behind it.
DecoderPane newPane(DecoderState& state, const std::string& token)
{
    // One counter numbers both the pane and its receiver: at 5 it gives Pane_5 and Receiver_5 and
    // moves on to 6. A token from the request replaces only the pane's name; the receiver still
    // takes the number.
    const std::string number = std::to_string(state.nextPane++);
    DecoderPane pane{token.empty() ? "Pane_" + number : token, "Receiver_" + number};
    DecoderReceiver receiver;
    // The token is the only link between pane and receiver. The receiver itself lives in the
    // shared list, where the receiver operations find it.
    receiver.token = pane.receiver;
    state.receivers.push_back(receiver);
    return pane;
}

// Display service.

SoapReply getLayout(Exchange& x)
{
    // The layout is computed from the pane count alone: the panes form one row at full height, in
    // the order in which they are stored.
    const std::vector<DecoderPane>* panes = outputPanes(x);
    if (!panes)
        return invalid("ter:NoVideoOutput", "The video output does not exist");
    std::string c = "<tls:Layout>";
    // With no panes the loop does not run, so the divisions by count are not reached and the
    // Layout element comes out empty.
    const std::size_t count = panes->size();
    for (std::size_t i = 0; i < count; ++i) {
        // Side by side, each as wide as the output shares out.
        const double left = -1.0 + 2.0 * static_cast<double>(i) / static_cast<double>(count);
        // The same formula with i + 1, so the right edge of one pane is the left edge of the next.
        // With four panes the second one, i = 1, runs from -1 + 2/4 = -0.5 to -1 + 4/4 = 0.
        const double right = -1.0 + 2.0 * static_cast<double>(i + 1) / static_cast<double>(count);
        c += "<tt:PaneLayout>" + el("tt:Pane", (*panes)[i].token) + "<tt:Area bottom=\"-1\" top=\"1\" right=\"" +
             std::to_string(right) + "\" left=\"" + std::to_string(left) + "\"/></tt:PaneLayout>";
    }
    return reply("tls", kDisplayNs, "GetLayout", c + "</tls:Layout>");
}

// The output is checked before anything is made, so a request for an unknown output uses up no
// numbers and adds no receivers.
SoapReply setLayout(Exchange& x)
{
    std::vector<DecoderPane>* panes = outputPanes(x);
    if (!panes)
        return invalid("ter:NoVideoOutput", "The video output does not exist");
    // The new list is built aside and assigned at the end. newPane changes the receivers and the
    // counter but not the layouts, so the panes pointer stays good meanwhile. A Layout without a
    // PaneLayout leaves the output with no panes.
    std::vector<DecoderPane> made;
    for (const pugi::xml_node& node : elementAt(x.request, "Layout").children()) {
        // Other children are passed over. A PaneLayout without a Pane token hands newPane an empty
        // string and gets a made-up name.
        if (localName(node.name()) == "PaneLayout")
            made.push_back(newPane(x.model.decoder, childByLocalName(node, "Pane").text().get()));
    }
    *panes = made;
    return reply("tls", kDisplayNs, "SetLayout", "");
}

// The pane is looked for on the named output only, so a pane that belongs to another output is
// answered with ter:NoPane. This is how a client gets from a pane to the receiver token that the
// receiver service takes.
SoapReply getPaneConfiguration(Exchange& x)
{
    const std::vector<DecoderPane>* panes = outputPanes(x);
    if (!panes)
        return invalid("ter:NoVideoOutput", "The video output does not exist");
    const std::string token = text(x, "Pane");
    const auto pane =
        std::find_if(panes->begin(), panes->end(), [&](const DecoderPane& p) { return p.token == token; });
    if (pane == panes->end())
        return invalid("ter:NoPane", "The pane does not exist");
    return reply("tls", kDisplayNs, "GetPaneConfiguration",
                 "<tls:PaneConfiguration>" + el("tt:ReceiverToken", pane->receiver) + el("tt:Token", pane->token) +
                     "</tls:PaneConfiguration>");
}

// Receiver service.

std::string receiverXml(std::string_view name, const DecoderReceiver& r)
{
    // The caller names the outer element because the list repeats trv:Receivers while a single
    // answer uses trv:Receiver. The extension that configure keeps is not written here.
    return "<" + std::string(name) + ">" + el("tt:Token", r.token) + "<tt:Configuration>" + el("tt:Mode", r.mode) +
           el("tt:MediaUri", r.mediaUri) + "<tt:StreamSetup>" + el("tt:Stream", r.stream) + "<tt:Transport>" +
           el("tt:Protocol", r.protocol) + "</tt:Transport></tt:StreamSetup></tt:Configuration></" + std::string(name) +
           ">";
}

// Takes the configuration of the request; the first element after the stream setup is kept as it came.
void configure(const pugi::xml_node& cfg, DecoderReceiver& r)
{
    // Every field but the token is overwritten, so an element that the request leaves out sets its
    // field to "" instead of keeping the former value.
    r.mode = childByLocalName(cfg, "Mode").text().get();
    r.mediaUri = childByLocalName(cfg, "MediaUri").text().get();
    r.stream = elementAt(cfg, "StreamSetup/Stream").text().get();
    r.protocol = elementAt(cfg, "StreamSetup/Transport/Protocol").text().get();
    // Cleared first, since the loop below sets it only when an element follows the stream setup;
    // otherwise the extension of an earlier configuration would remain.
    r.extension.clear();
    const pugi::xml_node setup = childByLocalName(cfg, "StreamSetup");
    // Without a StreamSetup the node is empty and so is its sibling, so the loop ends at once.
    // Text and comments between elements are skipped by the type check.
    for (pugi::xml_node node = setup.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            std::ostringstream out;
            // The raw format adds no indentation or line breaks to the stored element.
            node.print(out, "", pugi::format_raw);
            r.extension = out.str();
            break;
        }
    }
}

// Shared by the get, delete and configure operations, so an unknown receiver token gets the same
// fault from each.
SoapReply noReceiver()
{
    return invalid("ter:UnknownToken", "The receiver does not exist");
}

SoapReply getReceivers(Exchange& x)
{
    std::string c;
    for (const DecoderReceiver& r : x.model.decoder.receivers)
        c += receiverXml("trv:Receivers", r);
    return reply("trv", kReceiverNs, "GetReceivers", c);
}

SoapReply getReceiver(Exchange& x)
{
    const DecoderReceiver* r = findReceiver(x, text(x, "ReceiverToken"));
    if (!r)
        return noReceiver();
    return reply("trv", kReceiverNs, "GetReceiver", receiverXml("trv:Receiver", *r));
}

// Makes a receiver that no pane refers to. It draws from the same counter as newPane, so the names
// of the two kinds of receiver do not clash: at 9 it takes Receiver_9, and the next pane gets
// Receiver_10.
SoapReply createReceiver(Exchange& x)
{
    DecoderReceiver r;
    r.token = "Receiver_" + std::to_string(x.model.decoder.nextPane++);
    configure(elementAt(x.request, "Configuration"), r);
    x.model.decoder.receivers.push_back(r);
    return reply("trv", kReceiverNs, "CreateReceiver", receiverXml("trv:Receiver", r));
}

// Searches for itself instead of calling findReceiver, because erase needs an iterator.
SoapReply deleteReceiver(Exchange& x)
{
    std::vector<DecoderReceiver>& all = x.model.decoder.receivers;
    const std::string token = text(x, "ReceiverToken");
    const auto found = std::find_if(all.begin(), all.end(), [&](const DecoderReceiver& r) { return r.token == token; });
    if (found == all.end())
        return noReceiver();
    all.erase(found);
    return reply("trv", kReceiverNs, "DeleteReceiver", "");
}

// Replaces the whole configuration and keeps the token, so panes that name this receiver still
// lead to it.
SoapReply configureReceiver(Exchange& x)
{
    DecoderReceiver* r = findReceiver(x, text(x, "ReceiverToken"));
    if (!r)
        return noReceiver();
    configure(elementAt(x.request, "Configuration"), *r);
    return reply("trv", kReceiverNs, "ConfigureReceiver", "");
}

struct Entry {
    Service service;
    const char* ns;
    const char* name;
    Operation run;
};

// findDecoderOperation looks only here, so a new operation needs a row as well as its function.
// Each row ties the name to both its service and that service's namespace.
const Entry kOperations[] = {
    {Service::Display, kDisplayNs, "GetLayout", getLayout},
    {Service::Display, kDisplayNs, "SetLayout", setLayout},
    {Service::Display, kDisplayNs, "GetPaneConfiguration", getPaneConfiguration},
    {Service::Receiver, kReceiverNs, "GetReceivers", getReceivers},
    {Service::Receiver, kReceiverNs, "GetReceiver", getReceiver},
    {Service::Receiver, kReceiverNs, "CreateReceiver", createReceiver},
    {Service::Receiver, kReceiverNs, "DeleteReceiver", deleteReceiver},
    {Service::Receiver, kReceiverNs, "ConfigureReceiver", configureReceiver},
};

// A fixed profile that decoderState gives to every output. The default of 4 panes is one of the
// supported counts listed.
std::string outputProfile()
{
    std::string c = "<tt:VideoOutCapabilities><tt:PaneCapabilities><tt:DefaultPane>4</tt:DefaultPane>"
                    "<tt:SupportMaxPane>16</tt:SupportMaxPane>";
    for (const char* pane : {"1", "4", "9", "16"})
        c += el("tt:SupportPane", pane);
    c += "</tt:PaneCapabilities><tt:StandardCapabilities><tt:DefaultStandard>2</tt:DefaultStandard>";
    for (const char* standard : {"1", "2", "3"})
        c += el("tt:SupportStandard", standard);
    return c + "</tt:StandardCapabilities></tt:VideoOutCapabilities>";
}

} // namespace

// Numbers run on across the outputs, so two outputs with 4 panes each get eight different panes
// and eight receivers. Setting services is what makes decoderCapabilities report anything. With
// panes at 0 an output exists but has an empty layout.
DecoderState decoderState(const std::vector<std::string>& outputs, int panes)
{
    DecoderState state;
    state.services = true;
    for (const std::string& output : outputs) {
        // Indexing creates the output's entry even when it gets no panes, which lets outputPanes
        // find it later. The reference stays good in the loop, as newPane leaves the layouts
        // alone.
        std::vector<DecoderPane>& layout = state.layouts[output];
        for (int i = 0; i < panes; ++i)
            layout.push_back(newPane(state, ""));
        state.outputProfiles[output] = outputProfile();
    }
    return state;
}

Operation findDecoderOperation(Service service, std::string_view ns, std::string_view name)
{
    return operationOf(kOperations, service, ns, name);
}

// Gives an empty string for a device without the decoder services, so the result can be joined
// into a larger answer either way.
std::string decoderCapabilities(const Exchange& x, Service service)
{
    if (!x.model.decoder.services)
        return "";
    // Anything other than Display is written as a receiver, so callers must pass one of these two
    // services.
    const char* name = service == Service::Display ? "tt:Display" : "tt:Receiver";
    std::string c = "<" + std::string(name) + ">" + el("tt:XAddr", x.serviceBase + servicePath(service, x.model));
    if (service == Service::Receiver)
        c += el("tt:RTP_Multicast", "false") + el("tt:RTP_TCP", "true") + el("tt:RTP_RTSP_TCP", "true") +
             el("tt:SupportedReceivers", std::to_string(x.model.decoder.receivers.size())) +
             el("tt:MaximumRTSPURILength", "1024");
    else
        c += el("tt:FixedLayout", "false");
    return c + "</" + std::string(name) + ">";
}

} // namespace sim
