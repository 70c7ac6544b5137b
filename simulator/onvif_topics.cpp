#include "simulator/onvif_topics.h"

#include <utility>

namespace sim {

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

/** The kinds of message, by what the client reads of them. */
enum class Shape {
    State,     ///< a channel source and a state
    Input,     ///< the input's token and its logical state
    Disk,      ///< a disk slot and a state
    DiskFull,  ///< a disk slot, the channel and a state
    Raid,      ///< an array and a state
    Profile,   ///< a channel and a state as an element's text
    Rule,      ///< a channel source and a rule number
    Field,     ///< a channel source, a rule key and a state
    Bandwidth, ///< the bandwidth and stream counts
    Encoder,   ///< the encoder configuration's token and its type
    Channel,   ///< a channel source only
};

struct Row {
    const char* topic;
    int alarmType;
    Shape shape;
};

// Every alarm topic that the client takes, and the type it reports for a message that begins the alarm.
constexpr Row kRows[] = {
    {"tns1:UserAlarm/Motion/AlarmOn", 1, Shape::State},
    {"tns1:UserAlarm/Motion/AlarmOff", 1001, Shape::State},
    {"tns1:VideoSource/MotionAlarm", 1, Shape::State},
    {"tns1:RuleEngine/CellMotionDetector/Motion", 1, Shape::State},
    {"tns1:UserAlarm/MaskImage/AlarmOn", 3, Shape::State},
    {"tns1:UserAlarm/MaskImage/AlarmOff", 1003, Shape::State},
    {"tns1:VideoSource/GlobalSceneChange/ImagingService", 3, Shape::State},
    {"tns1:UserAlarm/InputAlarm/AlarmOn", 4, Shape::State},
    {"tns1:UserAlarm/InputAlarm/AlarmOff", 1004, Shape::State},
    {"tns1:Device/Trigger/DigitalInput", 4, Shape::Input},
    {"tns1:UserAlarm/HighTemperature/AlarmOn", 5, Shape::State},
    {"tns1:UserAlarm/LowTemperature/AlarmOn", 6, Shape::State},
    {"tns1:UserAlarm/Temperature/AlarmOff", 1005, Shape::State},
    {"tns1:Configuration/Profile", 100, Shape::Profile},
    {"tns1:VideoSource/VideoLossAlarm", 2, Shape::State},
    {"tns1:UserAlarm/DiskOffline", 9, Shape::Disk},
    {"tns1:UserAlarm/DiskOnline", 10, Shape::Disk},
    {"tns1:UserAlarm/DiskAbnormal", 8, Shape::Disk},
    {"tns1:UserAlarm/StorageWillFull", 11, Shape::DiskFull},
    {"tns1:UserAlarm/StorageIsFull", 12, Shape::DiskFull},
    {"tns1:UserAlarm/RAIDDisabled", 13, Shape::Raid},
    {"tns1:UserAlarm/RAIDDegraded", 14, Shape::Raid},
    {"tns1:UserAlarm/RAIDRecovered", 15, Shape::Raid},
    {"tns1:RuleEngine/LineDetector/Crossed", 503, Shape::Rule},
    {"tns1:RuleEngine/FieldDetector/ObjectsInside", 504, Shape::Field},
    {"tns1:RuleEngine/FaceRecognitionDetector/ObjectIsRecognized", 505, Shape::Rule},
    {"tns1:UserAlarm/BandwidthChange", 526, Shape::Bandwidth},
    {"tns1:AudioAnalytics/Audio/DetectedSound", 7, Shape::State},
    {"tns1:VideoSource/ImageTooBlurry/AnalyticsService", 506, Shape::State},
    {"tns1:VideoSource/GlobalSceneChange/AnalyticsService", 507, Shape::Rule},
    {"tns1:VideoSource/SmartTracking/ObjectIsTracked", 508, Shape::State},
    {"tns1:RuleEngine/LoiteringDetector/ObjectIsLoitering", 509, Shape::State},
    {"tns1:Media/ConfigurationChanged", 601, Shape::Encoder},
    {"tns1:UserAlarm/IVA/RemainArticle", 602, Shape::Channel},
    {"tns1:UserAlarm/IVA/Gather", 603, Shape::Channel},
    {"tns1:UserAlarm/IVA/AccessZone", 604, Shape::Channel},
    {"tns1:UserAlarm/IVA/LeaveZone", 605, Shape::Channel},
    {"tns1:UserAlarm/IVA/CareArticle", 606, Shape::Channel},
};

std::string items(const char* list, const Items& entries)
{
    if (entries.empty())
        return std::string();
    std::string out = std::string("<tt:") + list + ">";
    for (const auto& entry : entries)
        out += "<tt:SimpleItem Name=\"" + entry.first + "\" Value=\"" + entry.second + "\"/>";
    return out + "</tt:" + list + ">";
}

std::string message(Shape shape, const std::string& utcTime)
{
    const Items channel = {{"VideoSourceConfigurationToken", "001"}};
    const Items state = {{"State", "true"}};
    Items source = channel;
    Items key;
    Items data = state;
    std::string element;
    switch (shape) {
    case Shape::State:
        break;
    case Shape::Input:
        source = {{"InputToken", "DI_1"}};
        data = {{"LogicalState", "true"}};
        break;
    case Shape::Disk:
        source = {{"SlotIndex", "1"}};
        break;
    case Shape::DiskFull:
        source = {{"SlotIndex", "1"}, {"ChlIndex", "1"}};
        break;
    case Shape::Raid:
        source = {{"RAIDIndex", "1"}};
        break;
    case Shape::Profile:
        source = {{"Channel", "001"}};
        data.clear();
        element = "<tt:Data><tt:ElementItem Name=\"State\">1</tt:ElementItem></tt:Data>";
        break;
    case Shape::Rule:
        data = {{"Rule", "2"}};
        break;
    case Shape::Field:
        key = {{"Rule", "2"}};
        data = {{"IsInside", "true"}};
        break;
    case Shape::Bandwidth:
        data = {{"TotalBandwidth", "8192"},
                {"RemainingBandwidth", "4096"},
                {"TotalStreamNum", "16"},
                {"FreeStreamNum", "8"}};
        break;
    case Shape::Encoder:
        source = {{"Token", "VideoEncoderToken_1"}, {"Type", "VideoEncoder"}};
        data.clear();
        break;
    case Shape::Channel:
        data = {{"Count", "1"}};
        break;
    }
    return "<tt:Message UtcTime=\"" + utcTime + "\" PropertyOperation=\"Changed\">" + items("Source", source) +
           items("Key", key) + items("Data", data) + element + "</tt:Message>";
}

} // namespace

std::vector<AlarmTopic> alarmTopics(const std::string& utcTime)
{
    std::vector<AlarmTopic> topics;
    for (const Row& row : kRows)
        topics.push_back({row.topic, row.alarmType, message(row.shape, utcTime),
                          row.shape == Shape::Profile ? kProfileStateLabel : "Notify"});
    return topics;
}

} // namespace sim
