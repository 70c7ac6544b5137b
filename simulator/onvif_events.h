// The event side of the simulated device: what it posts to a subscription's consumer.
#pragma once

#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sim {

struct DeviceModel;

/** Where the device's subscription manager is reached; the reference adds "?Idx=<number>". */
inline constexpr const char* kSubscriptionPath = "/onvif/Subscription";

/** Where a standard camera's pull points are reached; an address adds "?Idx=<number>". */
inline constexpr const char* kPullPointPath = "/onvif/PullPoint";

/** The number of the pull point that a request target "/onvif/PullPoint?Idx=<n>" names, or 0. */
int pullPointNumber(const std::string& target);

/** The wait in milliseconds that a pull asks for, or -1 when it names none or more than the device takes. */
long long pullWaitMs(const DeviceModel& model, const pugi::xml_node& pull);

/** Whether a subscription whose filter names `topics` (see EventSubscription) takes a message of `topic`. */
bool topicTaken(const std::vector<std::string>& topics, const std::string& topic);

/** The topic of a wsnt:NotificationMessage, or empty. */
std::string messageTopic(const std::string& notificationMessage);

/** The time now as an event's UtcTime, "2019-03-01T08:00:00Z". */
std::string eventTimeNow();

/** The topic of a motion alarm. */
inline constexpr const char* kMotionTopic = "tns1:VideoSource/MotionAlarm";

/** One wsnt:NotificationMessage: its subscription reference (none when empty), topic and literal tt:Message. */
std::string notificationMessage(const std::string& reference, const std::string& topic, const std::string& message);

/** A tt:Message of a motion alarm at `utcTime` ("2019-03-01T08:00:00Z") from the video source `source`. */
std::string motionMessage(bool state, const std::string& utcTime, const std::string& source = "000");

/** A whole Notify envelope holding `messages`. */
std::string notifyEnvelope(const std::vector<std::string>& messages);

/** How a device writes the body of the Notify it POSTs. */
enum class NotifyFraming {
    Length,     ///< HTTP/1.1 with a Content-Length
    Chunked,    ///< HTTP/1.1 with Transfer-Encoding: chunked, the body in several chunks
    UntilClose, ///< HTTP/1.0 without a length, the body ended by the shut sending side: no valid request (RFC 9112
                ///< 6.3), which no standard device sends; for tests of what a server makes of it
};

/**
 * POSTs `envelopeText` to a consumer address and waits up to 2 s for the answer: its HTTP status, 0 when the
 * consumer closed or fell silent without answering, -1 when it could not be reached. The envelope is recorded under
 * `label` (see soap_record.h); one that departs from the schemas on purpose is given a label of its own. The
 * connection comes from `from` (an address of this host, IPv4 or IPv6, as a device pushes from its own), or from
 * where the system routes it when that is empty.
 */
int postNotify(const std::string& consumer, const std::string& envelopeText,
               NotifyFraming framing = NotifyFraming::Length, const std::string& label = "Notify",
               const std::string& from = std::string());

/** POSTs `body` to `path` of `origin` ("http://host:port") with its length, or in three chunks, from `from` as
 *  postNotify does, and waits up to 2 s for the answer: its HTTP status, 0 when none came, -1 when it could not be
 *  sent. */
int postBody(const std::string& origin, const std::string& path, const std::string& body,
             const std::string& contentType, const std::string& from = std::string(), bool chunked = false);

} // namespace sim
