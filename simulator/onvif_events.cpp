// The event service of the simulated device: one base subscription at a time, pull points, and the Notify that a
// test has it send to the consumer address that the subscription named.
#include <arpa/inet.h>
#include <httplib.h>
#include <netdb.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>

#include "simulator/onvif_events.h"
#include "simulator/onvif_services.h"
#include "simulator/soap_record.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

constexpr const char* kNotification = "http://docs.oasis-open.org/wsn/b-2";
constexpr const char* kAddressing10 = "http://www.w3.org/2005/08/addressing";
constexpr const char* kEvents = "http://www.onvif.org/ver10/events/wsdl";
constexpr const char* kBaseFaults = "http://docs.oasis-open.org/wsrf/bf-2";
constexpr const char* kResources = "http://docs.oasis-open.org/wsrf/r-2";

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

/** The time `seconds` after 1970 as an event's time, "2019-03-01T08:00:00Z". */
std::string eventTime(long long seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

/**
 * The termination time that a request asks for, in seconds since 1970: a duration from now ("PT1M") or a time
 * ("2019-03-01T08:00:00Z"), the device's own short choice when it names none, -1 when it cannot be read or lies in
 * the past.
 */
long long askedTermination(const std::string& text, long long now)
{
    constexpr long long kUnnamedLife = 10;
    if (text.empty())
        return now + kUnnamedLife;
    const long long ms = durationMs(text);
    if (ms >= 0)
        return now + (ms + 999) / 1000;
    std::tm parts{};
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec) != 6)
        return -1;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    const long long at = static_cast<long long>(timegm(&parts));
    return at > now ? at : -1;
}

/** The termination time that the device grants a pull point: what was asked, within the device's longest life. */
long long grantedTermination(const DeviceModel& model, long long asked, long long now)
{
    return model.maxPullPointLife > 0 ? std::min(asked, now + model.maxPullPointLife) : asked;
}

/** A fault that carries `detail`, the fault element that the service's description declares for it. */
SoapReply faultWith(std::string_view code, const std::vector<std::string>& subcodes, std::string_view reason,
                    const std::string& detail)
{
    SoapReply reply = fault(code, subcodes, reason);
    const std::size_t end = reply.body.find("</env:Fault>");
    reply.body.insert(end, "<env:Detail>" + detail + "</env:Detail>");
    return reply;
}

/** A WS-BaseNotification fault element `name` with its time stamp and then `content`. */
std::string baseFault(const std::string& name, const std::string& content = std::string())
{
    return "<wsnt:" + name + declarations() + " xmlns:wsrf-bf=\"" + kBaseFaults + "\"><wsrf-bf:Timestamp>" +
           eventTimeNow() + "</wsrf-bf:Timestamp>" + content + "</wsnt:" + name + ">";
}

SoapReply unacceptableTermination(const char* name)
{
    return faultWith("env:Sender", {"ter:InvalidArgVal"}, "The termination time cannot be accepted",
                     baseFault(name, "<wsnt:MinimumTime>" + eventTimeNow() + "</wsnt:MinimumTime>"));
}

/** The refusal of a request to a subscription or pull point that the device does not have, or no longer. */
SoapReply resourceUnknown()
{
    return faultWith("env:Sender", {"ter:InvalidArgVal"}, "No such subscription",
                     std::string("<wsrf-r:ResourceUnknownFault xmlns:wsrf-r=\"") + kResources + "\" xmlns:wsrf-bf=\"" +
                         kBaseFaults + "\"><wsrf-bf:Timestamp>" + eventTimeNow() +
                         "</wsrf-bf:Timestamp></wsrf-r:ResourceUnknownFault>");
}

/** Drops the subscriptions and pull points whose termination time has come. */
void dropEnded(DeviceModel& model, long long now)
{
    for (auto it = model.pullPoints.begin(); it != model.pullPoints.end();)
        it = it->second.termination <= now ? model.pullPoints.erase(it) : std::next(it);
    for (auto it = model.subscriptions.begin(); it != model.subscriptions.end();)
        it = it->second.end <= now ? model.subscriptions.erase(it) : std::next(it);
}

/** Whether a device that keeps a few subscriptions at once, of either kind, has no slot free for another. */
bool subscriptionsFull(DeviceModel& model)
{
    dropEnded(model, std::time(nullptr));
    if (!model.pullPointService)
        return false;
    return model.pullPoints.size() + model.subscriptions.size() >= model.maxSubscriptions;
}

SoapReply noFreeSubscription()
{
    return faultWith("env:Receiver", {}, "The device keeps no more subscriptions",
                     baseFault("SubscribeCreationFailedFault"));
}

/** The number that a request target "<path>?Idx=<n>" names, or 0. */
int numberAt(const std::string& target, const char* path)
{
    const std::size_t query = target.find('?');
    if (query == std::string::npos || target.compare(0, query, path) != 0)
        return 0;
    const std::size_t index = target.find("Idx=", query);
    return index == std::string::npos ? 0 : std::atoi(target.c_str() + index + 4);
}

/** The live pull point that a request's target names, or null after dropping those that have ended. */
PullPoint* pullPointAt(Exchange& x)
{
    dropEnded(x.model, std::time(nullptr));
    const auto found = x.model.pullPoints.find(pullPointNumber(x.target));
    return found == x.model.pullPoints.end() ? nullptr : &found->second;
}

/** The live push subscription that a request's target names, or null after dropping those that have ended. */
EventSubscription* subscriptionAt(Exchange& x)
{
    dropEnded(x.model, std::time(nullptr));
    const auto found = x.model.subscriptions.find(numberAt(x.target, kSubscriptionPath));
    return found == x.model.subscriptions.end() ? nullptr : &found->second;
}

/** Whether the request is sent to a pull point rather than to a push subscription's manager. */
bool atPullPoint(const Exchange& x)
{
    return x.model.pullPointService && pullPointNumber(x.target) != 0;
}

// The topic expressions that the device takes: the concrete set of the event service (alternatives joined by "|",
// each a concrete topic or one ending in "//." for it and every topic below it), whose subsets the WS-Topics
// dialects are. An expression without a dialect is taken as the concrete set, as the vendor's devices take it.
constexpr const char* kTopicDialects[] = {
    "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet",
    "http://docs.oasis-open.org/wsn/t-1/TopicExpression/ConcreteSet",
    "http://docs.oasis-open.org/wsn/t-1/TopicExpression/Concrete",
    "http://docs.oasis-open.org/wsn/t-1/TopicExpression/Simple",
};

/** A topic path without the prefixes of its steps ("tns1:VideoSource/tns1:MotionAlarm" is "VideoSource/MotionAlarm"),
 *  a trailing "/" dropped; empty when a step is empty or holds what no name holds. */
std::string plainTopic(std::string_view topic)
{
    if (!topic.empty() && topic.back() == '/')
        topic.remove_suffix(1);
    std::string out;
    std::size_t from = 0;
    while (from <= topic.size()) {
        const std::size_t slash = std::min(topic.find('/', from), topic.size());
        std::string_view step = topic.substr(from, slash - from);
        step = localName(step);
        if (step.empty() || step.find_first_of(" \t\r\n*|:.") != std::string_view::npos)
            return std::string();
        out += (out.empty() ? "" : "/") + std::string(step);
        from = slash + 1;
    }
    return out;
}

/** Reads a subscription's filter into `topics`; a refusal when it holds what the device does not take. */
std::optional<SoapReply> readFilter(const pugi::xml_node& filter, std::vector<std::string>& topics)
{
    for (const pugi::xml_node& part : filter.children()) {
        if (part.type() != pugi::node_element)
            continue;
        const std::string_view name = localName(part.name());
        if (name == "MessageContent")
            continue; // taken, and not applied: every message of a topic that the filter names goes
        if (name != "TopicExpression")
            return faultWith("env:Sender", {"ter:InvalidArgVal"}, "The filter is not one that the device takes",
                             baseFault("InvalidFilterFault",
                                       "<wsnt:UnknownFilter>wsnt:" + std::string(name) + "</wsnt:UnknownFilter>"));
        const pugi::xml_attribute dialect = part.attribute("Dialect");
        if (dialect && std::none_of(std::begin(kTopicDialects), std::end(kTopicDialects),
                                    [&](const char* known) { return std::string_view(dialect.value()) == known; }))
            return faultWith("env:Sender", {"ter:InvalidArgVal"}, "The topic expression's dialect is unknown",
                             baseFault("TopicExpressionDialectUnknownFault"));
        const std::string expression = part.text().get();
        std::size_t from = 0;
        do {
            const std::size_t bar = std::min(expression.find('|', from), expression.size());
            std::string_view alternative = std::string_view(expression).substr(from, bar - from);
            const bool below = alternative.size() > 3 && alternative.substr(alternative.size() - 3) == "//.";
            if (below)
                alternative.remove_suffix(3);
            const std::string topic = plainTopic(alternative);
            if (topic.empty())
                return faultWith("env:Sender", {"ter:InvalidArgVal"}, "The topic expression cannot be read",
                                 baseFault("InvalidTopicExpressionFault"));
            topics.push_back(below ? topic + "//." : topic);
            from = bar + 1;
        } while (from <= expression.size());
    }
    return std::nullopt;
}

SoapReply subscribe(Exchange& x)
{
    const std::string consumer = elementAt(x.request, "ConsumerReference/Address").text().get();
    if (consumer.empty())
        return fault("env:Sender", {"ter:InvalidArgVal"}, "No consumer address");
    std::vector<std::string> topics;
    if (std::optional<SoapReply> refused = readFilter(elementAt(x.request, "Filter"), topics))
        return *refused;
    const long long now = std::time(nullptr);
    const std::string asked = elementAt(x.request, "InitialTerminationTime").text().get();
    const long long end = askedTermination(asked, now);
    if (end < 0)
        return unacceptableTermination("UnacceptableInitialTerminationTimeFault");
    if (subscriptionsFull(x.model))
        return noFreeSubscription();
    EventSubscription subscription;
    subscription.consumer = consumer;
    subscription.termination = asked;
    subscription.number = ++x.model.subscriptionCount;
    subscription.reference = x.serviceBase + kSubscriptionPath + "?Idx=" + std::to_string(subscription.number);
    subscription.end = end;
    subscription.topics = std::move(topics);
    x.model.subscriptions[subscription.number] = subscription;
    return ok("<wsnt:SubscribeResponse" + declarations() + "><wsnt:SubscriptionReference><wsa5:Address>" +
              xmlEscape(subscription.reference) + "</wsa5:Address></wsnt:SubscriptionReference><wsnt:CurrentTime>" +
              eventTime(now) + "</wsnt:CurrentTime><wsnt:TerminationTime>" + eventTime(end) +
              "</wsnt:TerminationTime></wsnt:SubscribeResponse>");
}

// A Renew or Unsubscribe sent to a pull point's address is that pull point's; any other is that of the push
// subscription that its address names.
SoapReply renew(Exchange& x)
{
    const long long now = std::time(nullptr);
    long long end = askedTermination(elementAt(x.request, "TerminationTime").text().get(), now);
    if (atPullPoint(x)) {
        PullPoint* point = pullPointAt(x);
        if (!point)
            return resourceUnknown();
        if (end < 0)
            return unacceptableTermination("UnacceptableTerminationTimeFault");
        end = grantedTermination(x.model, end, now);
        point->termination = end;
    } else {
        EventSubscription* subscription = subscriptionAt(x);
        if (!subscription)
            return resourceUnknown();
        if (end < 0)
            return unacceptableTermination("UnacceptableTerminationTimeFault");
        subscription->end = end;
    }
    return ok("<wsnt:RenewResponse" + declarations() + "><wsnt:TerminationTime>" + eventTime(end) +
              "</wsnt:TerminationTime><wsnt:CurrentTime>" + eventTime(now) +
              "</wsnt:CurrentTime></wsnt:RenewResponse>");
}

SoapReply unsubscribe(Exchange& x)
{
    if (atPullPoint(x)) {
        if (!pullPointAt(x))
            return resourceUnknown();
        x.model.pullPoints.erase(pullPointNumber(x.target));
    } else {
        const EventSubscription* subscription = subscriptionAt(x);
        if (!subscription)
            return resourceUnknown();
        x.model.subscriptions.erase(subscription->number);
    }
    return ok("<wsnt:UnsubscribeResponse" + declarations() + "/>");
}

// The pull points of a standard camera, and of the live one. The first pull of each gets the current state of
// every source, marked "Initialized"; later pulls get the changes since, and wait for one up to their time-out
// (the device's handler does the waiting, without the model's lock). A pull point ends at its termination time,
// which a pull does not move and a Renew does.

SoapReply createPullPoint(Exchange& x)
{
    if (!x.model.pullPointService)
        return actionNotSupported();
    std::vector<std::string> topics;
    if (std::optional<SoapReply> refused = readFilter(elementAt(x.request, "Filter"), topics))
        return *refused;
    const long long now = std::time(nullptr);
    const long long asked = askedTermination(elementAt(x.request, "InitialTerminationTime").text().get(), now);
    if (asked < 0)
        return unacceptableTermination("UnacceptableInitialTerminationTimeFault");
    if (subscriptionsFull(x.model))
        return noFreeSubscription();
    const int number = ++x.model.pullPointCount;
    PullPoint point;
    point.termination = grantedTermination(x.model, asked, now);
    point.topics = std::move(topics);
    x.model.pullPoints[number] = point;
    const std::string address = x.serviceBase + kPullPointPath + "?Idx=" + std::to_string(number);
    return ok("<tev:CreatePullPointSubscriptionResponse" + declarations() +
              "><tev:SubscriptionReference><wsa5:Address>" + xmlEscape(address) +
              "</wsa5:Address></tev:SubscriptionReference><wsnt:CurrentTime>" + eventTime(now) +
              "</wsnt:CurrentTime><wsnt:TerminationTime>" + eventTime(point.termination) +
              "</wsnt:TerminationTime></tev:CreatePullPointSubscriptionResponse>");
}

std::vector<std::string> initializedStates(const DeviceModel& model, const std::vector<std::string>& topics)
{
    const std::string time = eventTimeNow();
    std::vector<std::string> out;
    const auto state = [&](const char* topic, const char* sourceItem, const std::string& source, const char* dataItem) {
        if (!topicTaken(topics, topic))
            return;
        out.push_back(notificationMessage("", topic,
                                          "<tt:Message UtcTime=\"" + time +
                                              "\" PropertyOperation=\"Initialized\"><tt:Source><tt:SimpleItem "
                                              "Name=\"" +
                                              sourceItem + "\" Value=\"" + xmlEscape(source) +
                                              "\"/></tt:Source><tt:Data><tt:SimpleItem Name=\"" + dataItem +
                                              "\" Value=\"false\"/></tt:Data></tt:Message>"));
    };
    for (const std::string& source : model.videoSources)
        state(kMotionTopic, "Source", source, "State");
    for (const std::string& input : model.digitalInputs)
        state("tns1:Device/Trigger/DigitalInput", "InputToken", input, "LogicalState");
    return out;
}

/** The refusal of a pull whose wait or message limit the device does not take, with the most that it takes. */
SoapReply refusedPull(const DeviceModel& model)
{
    return faultWith("env:Sender", {"ter:InvalidArgVal"}, "The pull asks for more than the device gives",
                     "<tev:PullMessagesFaultResponse" + declarations() + "><tev:MaxTimeout>PT" +
                         std::to_string(model.maxPullTimeout) + "S</tev:MaxTimeout><tev:MaxMessageLimit>" +
                         std::to_string(model.maxPullMessages) +
                         "</tev:MaxMessageLimit></tev:PullMessagesFaultResponse>");
}

SoapReply pullMessages(Exchange& x)
{
    if (!x.model.pullPointService)
        return actionNotSupported();
    PullPoint* found = pullPointAt(x);
    if (!found)
        return resourceUnknown();
    const long long wait = pullWaitMs(x.model, x.request);
    const long long limit = std::atoll(elementAt(x.request, "MessageLimit").text().get());
    if (wait < 0 || limit < 1)
        return refusedPull(x.model);
    PullPoint& point = *found;
    if (!point.initialSent) {
        // The current states come first, as many as the limit takes; the rest wait for the next pulls.
        point.initialSent = true;
        std::vector<std::string> states = initializedStates(x.model, point.topics);
        point.pending.insert(point.pending.begin(), states.begin(), states.end());
    }
    const std::size_t count =
        std::min(point.pending.size(), static_cast<std::size_t>(std::min(limit, x.model.maxPullMessages)));
    std::string messages;
    for (std::size_t i = 0; i < count; ++i)
        messages += point.pending[i];
    point.pending.erase(point.pending.begin(), point.pending.begin() + static_cast<std::ptrdiff_t>(count));
    return ok("<tev:PullMessagesResponse" + declarations() +
              " xmlns:tns1=\"http://www.onvif.org/ver10/topics\"><tev:CurrentTime>" + eventTimeNow() +
              "</tev:CurrentTime><tev:TerminationTime>" + eventTime(point.termination) + "</tev:TerminationTime>" +
              messages + "</tev:PullMessagesResponse>");
}

// The topics that the device's events name, with the items of their messages: what every device with the event
// service of a conformant camera answers, the standard camera and the live one.
// What its event service has: base subscriptions and pull points share one store of `maxSubscriptions`; a
// subscription can be neither paused nor given a policy, and no message outlives a restart.
SoapReply getServiceCapabilities(Exchange& x)
{
    if (!x.model.standard && !x.model.pullPointService)
        return actionNotSupported();
    const std::string most = std::to_string(x.model.maxSubscriptions);
    return ok("<tev:GetServiceCapabilitiesResponse" + declarations() +
              "><tev:Capabilities WSSubscriptionPolicySupport=\"false\" "
              "WSPausableSubscriptionManagerInterfaceSupport=\"false\" MaxNotificationProducers=\"" +
              most + "\" MaxPullPoints=\"" + most +
              "\" PersistentNotificationStorage=\"false\"/></tev:GetServiceCapabilitiesResponse>");
}

SoapReply getEventProperties(Exchange& x)
{
    if (!x.model.standard && !x.model.pullPointService)
        return actionNotSupported();
    const auto simpleItem = [](const char* name, const char* type) {
        return std::string("<tt:SimpleItemDescription Name=\"") + name + "\" Type=\"" + type + "\"/>";
    };
    const auto topic = [&](const char* source, const char* sourceType, const char* data) {
        return std::string("<tt:MessageDescription IsProperty=\"true\"><tt:Source>") + simpleItem(source, sourceType) +
               "</tt:Source><tt:Data>" + simpleItem(data, "xs:boolean") + "</tt:Data></tt:MessageDescription>";
    };
    return ok("<tev:GetEventPropertiesResponse" + declarations() +
              " xmlns:wstop=\"http://docs.oasis-open.org/wsn/t-1\" xmlns:tns1=\"http://www.onvif.org/ver10/topics\">"
              "<tev:TopicNamespaceLocation>http://www.onvif.org/onvif/ver10/topics/topicns.xml"
              "</tev:TopicNamespaceLocation><wsnt:FixedTopicSet>true</wsnt:FixedTopicSet><wstop:TopicSet>"
              "<tns1:VideoSource><MotionAlarm wstop:topic=\"true\">" +
              topic("Source", "tt:ReferenceToken", "State") +
              "</MotionAlarm></tns1:VideoSource><tns1:Device><Trigger><DigitalInput wstop:topic=\"true\">" +
              topic("InputToken", "tt:ReferenceToken", "LogicalState") +
              "</DigitalInput></Trigger></tns1:Device></wstop:TopicSet>"
              "<wsnt:TopicExpressionDialect>http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet"
              "</wsnt:TopicExpressionDialect><wsnt:TopicExpressionDialect>"
              "http://docs.oasis-open.org/wsn/t-1/TopicExpression/ConcreteSet</wsnt:TopicExpressionDialect>"
              "<tev:MessageContentFilterDialect>http://www.onvif.org/ver10/tev/messageContentFilter/ItemFilter"
              "</tev:MessageContentFilterDialect><tev:MessageContentSchemaLocation>"
              "http://www.onvif.org/onvif/ver10/schema/onvif.xsd</tev:MessageContentSchemaLocation>"
              "</tev:GetEventPropertiesResponse>");
}

struct EventEntry {
    const char* ns;
    const char* name;
    Operation run;
};

const EventEntry kEventOperations[] = {
    {kNotification, "Subscribe", subscribe},
    {kNotification, "Renew", renew},
    {kNotification, "Unsubscribe", unsubscribe},
    {kEvents, "CreatePullPointSubscription", createPullPoint},
    {kEvents, "PullMessages", pullMessages},
    {kEvents, "GetEventProperties", getEventProperties},
    {kEvents, "GetServiceCapabilities", getServiceCapabilities},
};

} // namespace

Operation findEventOperation(std::string_view ns, std::string_view name)
{
    for (const EventEntry& entry : kEventOperations) {
        if (entry.ns == ns && entry.name == name)
            return entry.run;
    }
    return nullptr;
}

int pullPointNumber(const std::string& target)
{
    return numberAt(target, kPullPointPath);
}

long long pullWaitMs(const DeviceModel& model, const pugi::xml_node& pull)
{
    const long long wait = durationMs(elementAt(pull, "Timeout").text().get());
    return wait > model.maxPullTimeout * 1000 ? -1 : wait;
}

bool topicTaken(const std::vector<std::string>& topics, const std::string& topic)
{
    if (topics.empty())
        return true;
    const std::string plain = plainTopic(topic);
    return std::any_of(topics.begin(), topics.end(), [&](const std::string& taken) {
        if (taken.size() < 3 || taken.compare(taken.size() - 3, 3, "//.") != 0)
            return plain == taken;
        const std::string root = taken.substr(0, taken.size() - 3);
        return plain == root || plain.compare(0, root.size() + 1, root + "/") == 0;
    });
}

std::string messageTopic(const std::string& notificationMessage)
{
    pugi::xml_document document;
    if (!document.load_buffer(notificationMessage.data(), notificationMessage.size()))
        return std::string();
    return childByLocalName(document.document_element(), "Topic").text().get();
}

std::string eventTimeNow()
{
    return eventTime(std::time(nullptr));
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

namespace {

constexpr const char* kSoapType = "application/soap+xml; charset=utf-8";

/** The status of an answer "HTTP/1.x NNN ...", 0 for anything else. */
int statusOf(const std::string& answer)
{
    if (answer.compare(0, 7, "HTTP/1.") != 0 || answer.size() < 12)
        return 0;
    return std::atoi(answer.c_str() + 9);
}

/** Binds a socket that is about to connect to `from` (any port); true when there is nothing to bind. */
bool bindTo(int fd, const std::string& from)
{
    if (from.empty())
        return true;
    sockaddr_storage local{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&local);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&local);
    if (inet_pton(AF_INET, from.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, from.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    } else {
        return false;
    }
    return bind(fd, reinterpret_cast<const sockaddr*>(&local), length) == 0;
}

/** An HTTP/1.0 POST whose body ends with the shut-down sending side, then whatever comes back until the close. */
int postUntilClose(const std::string& host, const std::string& port, const std::string& path, const std::string& body,
                   const std::string& from)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return -1;
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && bindTo(fd, from) && connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!connected) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    const timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const std::string request = "POST " + path + " HTTP/1.0\r\nHost: " + host + ":" + port +
                                "\r\nContent-Type: " + kSoapType + "\r\n\r\n" + body;
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[1024];
    ssize_t n = 0;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return sent < request.size() ? -1 : statusOf(answer);
}

} // namespace

int postNotify(const std::string& consumer, const std::string& envelopeText, NotifyFraming framing,
               const std::string& label, const std::string& from)
{
    recordSoap(label, "request", envelopeText);
    // "http://host:port/path"
    const std::size_t hostStart = consumer.find("://");
    if (hostStart == std::string::npos)
        return -1;
    const std::size_t pathStart = consumer.find('/', hostStart + 3);
    const std::string origin = consumer.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : consumer.substr(pathStart);
    if (framing == NotifyFraming::UntilClose) {
        const std::string authority = origin.substr(hostStart + 3);
        const std::size_t colon = authority.rfind(':');
        std::string host = authority.substr(0, colon);
        if (host.size() > 1 && host.front() == '[')
            host = host.substr(1, host.size() - 2);
        return postUntilClose(host, colon == std::string::npos ? "80" : authority.substr(colon + 1), path, envelopeText,
                              from);
    }
    return postBody(origin, path, envelopeText, kSoapType, from, framing == NotifyFraming::Chunked);
}

int postBody(const std::string& origin, const std::string& path, const std::string& body,
             const std::string& contentType, const std::string& from, bool chunked)
{
    httplib::Client client(origin);
    // The socket is bound before it connects, as a device's own client binds to the address it serves on.
    bool bound = true;
    client.set_socket_options([&](socket_t fd) { bound = bindTo(fd, from); });
    client.set_connection_timeout(5);
    // The answer to a long batch can take the server seconds on a loaded machine; a device waits that long.
    client.set_read_timeout(10);
    // Three chunks, so that a reader which takes only the first one loses the end of the body.
    const std::size_t third = body.size() / 3 + 1;
    const httplib::Result result =
        chunked ? client.Post(
                      path,
                      [&](std::size_t offset, httplib::DataSink& sink) {
                          if (offset < body.size())
                              sink.write(body.data() + offset, std::min(third, body.size() - offset));
                          else
                              sink.done();
                          return true;
                      },
                      contentType)
                : client.Post(path, body, contentType);
    if (!bound)
        return -1;
    if (!result)
        return result.error() == httplib::Error::Read ? 0 : -1;
    return result->status;
}

} // namespace sim
