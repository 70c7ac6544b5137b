// The event topics that a camera or recorder reports alarms under, with a message of each that says the alarm began.
#pragma once

#include <string>
#include <vector>

namespace sim {

/** The label under which a Notify of a profile's state is recorded. */
inline constexpr const char* kProfileStateLabel = "ProfileStateNotify";

/** One topic, the alarm type a client reports for it, and a tt:Message of that topic. */
struct AlarmTopic {
    std::string topic;
    int alarmType = 0;
    std::string message;
    /** The label to record a Notify of it under: the profile state is text where the schema wants an element. */
    std::string label = "Notify";
};

/**
 * Every topic that a device of ours reports an alarm under, each with a message at `utcTime` that begins the alarm
 * (or, for the topics that say so, ends it) on the first channel: what its items are named and where they stand
 * is what the client reads of that topic.
 */
std::vector<AlarmTopic> alarmTopics(const std::string& utcTime);

} // namespace sim
