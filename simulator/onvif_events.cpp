// The event service of the simulated device: one base subscription at a time, and the Notify that a test has it
// send to the consumer address that the subscription named.
#include <httplib.h>
#include <pugixml.hpp>

#include "simulator/onvif_events.h"
#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

constexpr const char* kNotification = "http://docs.oasis-open.org/wsn/b-2";
constexpr const char* kAddressing10 = "http://www.w3.org/2005/08/addressing";
constexpr const char* kEvents = "http://www.onvif.org/ver10/events/wsdl";

std::string declarations()
{
    return std::string(" xmlns:wsnt=\"") + kNotification + "\" xmlns:wsa5=\"" + kAddressing10 + "\" xmlns:tev=\"" +
           kEvents + "\"";
}

SoapReply ok(const std::string& content)
{
    SoapReply reply;
    reply.body = envelope(content);
    return reply;
}

SoapReply subscribe(Exchange& x)
{
    const std::string consumer = elementAt(x.request, "ConsumerReference/Address").text().get();
    if (consumer.empty())
        return fault("env:Sender", {"ter:InvalidArgVal"}, "No consumer address");
    EventSubscription& subscription = x.model.subscription;
    subscription.consumer = consumer;
    subscription.termination = elementAt(x.request, "InitialTerminationTime").text().get();
    ++subscription.number;
    subscription.reference = x.serviceBase + kSubscriptionPath + "?Idx=" + std::to_string(subscription.number);
    return ok("<wsnt:SubscribeResponse" + declarations() + "><wsnt:SubscriptionReference><wsa5:Address>" +
              xmlEscape(subscription.reference) +
              "</wsa5:Address></wsnt:SubscriptionReference>"
              "<wsnt:CurrentTime>2019-03-01T08:00:00Z</wsnt:CurrentTime>"
              "<wsnt:TerminationTime>2019-03-01T09:00:00Z</wsnt:TerminationTime></wsnt:SubscribeResponse>");
}

SoapReply renew(Exchange&)
{
    return ok("<wsnt:RenewResponse" + declarations() +
              "><wsnt:TerminationTime>2019-03-01T09:00:00Z</wsnt:TerminationTime>"
              "<wsnt:CurrentTime>2019-03-01T08:00:00Z</wsnt:CurrentTime></wsnt:RenewResponse>");
}

SoapReply unsubscribe(Exchange& x)
{
    x.model.subscription.consumer.clear();
    x.model.subscription.reference.clear();
    return ok("<wsnt:UnsubscribeResponse" + declarations() + "/>");
}

struct EventEntry {
    const char* name;
    Operation run;
};

const EventEntry kEventOperations[] = {
    {"Subscribe", subscribe},
    {"Renew", renew},
    {"Unsubscribe", unsubscribe},
};

} // namespace

Operation findEventOperation(std::string_view ns, std::string_view name)
{
    if (ns != kNotification)
        return nullptr;
    for (const EventEntry& entry : kEventOperations) {
        if (entry.name == name)
            return entry.run;
    }
    return nullptr;
}

std::string eventRequestLabel(const pugi::xml_node& request, const std::string& operation)
{
    // The counting subscription's topic goes without a Dialect, which the schema requires.
    const pugi::xml_node topic = elementAt(request, "Filter/TopicExpression");
    if (operation == "Subscribe" && topic && !topic.attribute("Dialect"))
        return "CountingSubscribe";
    return operation;
}

std::string notificationMessage(const std::string& reference, const std::string& topic, const std::string& message)
{
    std::string out = "<wsnt:NotificationMessage>";
    if (!reference.empty())
        out += "<wsnt:SubscriptionReference><wsa5:Address>" + xmlEscape(reference) +
               "</wsa5:Address></wsnt:SubscriptionReference>";
    out += "<wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">" + xmlEscape(topic) +
           "</wsnt:Topic><wsnt:Message>" + message + "</wsnt:Message></wsnt:NotificationMessage>";
    return out;
}

std::string motionMessage(bool state, const std::string& utcTime, const std::string& source)
{
    return "<tt:Message UtcTime=\"" + utcTime +
           "\" PropertyOperation=\"Changed\"><tt:Source>"
           "<tt:SimpleItem Name=\"Source\" Value=\"" +
           source +
           "\"/></tt:Source><tt:Data>"
           "<tt:SimpleItem Name=\"State\" Value=\"" +
           (state ? "true" : "false") + "\"/></tt:Data></tt:Message>";
}

std::string notifyEnvelope(const std::vector<std::string>& messages)
{
    std::string body = "<wsnt:Notify" + declarations() + " xmlns:tns1=\"http://www.onvif.org/ver10/topics\">";
    for (const std::string& message : messages)
        body += message;
    return envelope(body + "</wsnt:Notify>");
}

int postNotify(const std::string& consumer, const std::string& envelopeText)
{
    // "http://host:port/path"
    const std::size_t hostStart = consumer.find("://");
    if (hostStart == std::string::npos)
        return -1;
    const std::size_t pathStart = consumer.find('/', hostStart + 3);
    const std::string origin = consumer.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : consumer.substr(pathStart);
    httplib::Client client(origin);
    client.set_connection_timeout(5);
    client.set_read_timeout(2);
    const httplib::Result result = client.Post(path, envelopeText, "application/soap+xml; charset=utf-8");
    // The consumer answers nothing: a closed connection after the request was sent is the usual end.
    if (!result)
        return result.error() == httplib::Error::Read ? 0 : -1;
    return result->status;
}

} // namespace sim
