// What a device of the vendor's tells of each channel: its sound, on which days it recorded, and the pictures that
// it took at its motion alarms.
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"

namespace sim {

namespace {

constexpr char kChannels[] = "/HYLA/V1.0/Channels/";
constexpr unsigned kRecorded = 1; // the status of a day with recordings; one without is 0
constexpr long long kDay = 24 * 3600;

// The value of `key` in a query "A=1&B=2"; false when it is not there.
bool queryValue(const std::string& query, const std::string& key, std::string& value)
{
    std::size_t at = 0;
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(at, end - at);
        if (pair.compare(0, key.size() + 1, key + "=") == 0) {
            value = pair.substr(key.size() + 1);
            return true;
        }
        at = end + 1;
    }
    return false;
}

// A decimal number, all of `text`, within `low` and `high`.
bool decimal(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty() || text.size() > 19)
        return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && value >= low && value <= high;
}

bool decimalQuery(const Request& request, const char* key, long long low, long long high, long long& value)
{
    std::string text;
    return queryValue(request.query, key, text) && decimal(text, low, high, value);
}

bool numberIn(const nlohmann::json& body, const char* key, long long low, long long high, long long& value)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_integer())
        return false;
    value = found->get<long long>();
    return value >= low && value <= high;
}

long long dayOf(long long seconds)
{
    return seconds >= 0 ? seconds / kDay : (seconds - kDay + 1) / kDay;
}

// The days (since 1970, UTC) on which a channel of `channels` in `wanted` recorded.
std::set<long long> recordedDays(const HylaChannels& channels, const std::set<unsigned>& wanted)
{
    std::set<long long> days;
    for (const HylaChannels::Span& span : channels.recordings)
        if (wanted.count(span.channel))
            for (long long day = dayOf(span.begin); day <= dayOf(span.end); ++day)
                days.insert(day);
    return days;
}

nlohmann::json distribution(const HylaChannels& channels, const std::set<unsigned>& wanted, long long year,
                            long long month)
{
    std::tm first{};
    first.tm_year = static_cast<int>(year - 1900);
    first.tm_mon = static_cast<int>(month - 1);
    first.tm_mday = 1;
    const long long firstDay = dayOf(static_cast<long long>(timegm(&first)));
    std::tm next = first;
    ++next.tm_mon;
    const long long days = dayOf(static_cast<long long>(timegm(&next))) - firstDay;
    const std::set<long long> recorded = recordedDays(channels, wanted);
    nlohmann::json statuses = nlohmann::json::array();
    for (long long day = 0; day < days; ++day)
        statuses.push_back(recorded.count(firstDay + day) ? kRecorded : 0U);
    return {{"Nums", days}, {"DailyStatuses", statuses}};
}

nlohmann::json audioCapabilities(bool sound)
{
    using nlohmann::json;
    if (!sound)
        return {{"AudioInNum", 0},
                {"AudioInModeInfoList", json::array()},
                {"AudioInEncodeFormatNum", 0},
                {"AudioInEncodeFormatInfoList", json::array()},
                {"SerialInNum", 0},
                {"SerialInModeInfoList", json::array()},
                {"SerialInEncodeFormatNum", 0},
                {"SerialInEncodeFormatInfoList", json::array()}};
    // One microphone input in line mode and one in microphone mode, G.711 mu-law and A-law at 8 kHz.
    return {{"AudioInNum", 1},
            {"AudioInModeInfoList", json::array({{{"Channel", 1}, {"ModeNum", 2}, {"ModeList", {0, 1}}}})},
            {"AudioInEncodeFormatNum", 2},
            {"AudioInEncodeFormatInfoList", json::array({{{"Type", 0}, {"Num", 1}, {"SampleList", {8000}}},
                                                         {{"Type", 1}, {"Num", 1}, {"SampleList", {8000}}}})},
            {"SerialInNum", 0},
            {"SerialInModeInfoList", json::array()},
            {"SerialInEncodeFormatNum", 0},
            {"SerialInEncodeFormatInfoList", json::array()}};
}

constexpr const char* kAlarmTypes[] = {"MotionAlarmOn", "VideoLossAlarmOn", "AbnormalAudioOn"};

} // namespace

void addRecordServices(CHttpServer& server, HylaChannels given)
{
    const auto channels = std::make_shared<const HylaChannels>(std::move(given));
    const unsigned count = static_cast<unsigned>(channels->sound.size());
    for (unsigned index = 0; index < count; ++index) {
        const std::string base = kChannels + std::to_string(channels->first + index);
        server.setReply("GET", base + "/Media/Audio/Capabilities",
                        hylaReply(audioCapabilities(channels->sound[index])));
        server.setHandler(
            "GET", base + "/Media/Video/Streams/Records/DailyDistribution", [channels, index](const Request& request) {
                long long year = 0;
                long long month = 0;
                long long position = 0;
                if (!decimalQuery(request, "Year", 1970, 2099, year) || !decimalQuery(request, "Month", 1, 12, month) ||
                    !decimalQuery(request, "Position", 0, 0xffffffffLL, position))
                    return hylaReply(nullptr, kHylaBadRequest);
                return hylaReply(distribution(*channels, {index}, year, month));
            });
        server.setHandler("GET", base + "/Media/Video/Records/DayNum", [channels, index](const Request&) {
            return hylaReply({{"DayNum", recordedDays(*channels, {index}).size()}});
        });
        server.setHandler("GET", base + "/Alarm/SnapshotURL", [channels, index](const Request& request) {
            std::string type;
            long long time = 0;
            bool known = false;
            if (queryValue(request.query, "Type", type))
                for (const char* name : kAlarmTypes)
                    known = known || type == name;
            if (!known || !decimalQuery(request, "Time", -(1LL << 62), 1LL << 62, time))
                return hylaReply(nullptr, kHylaBadRequest);
            nlohmann::json pictures = nlohmann::json::array();
            for (const HylaChannels::Span& span : channels->recordings)
                if (type == "MotionAlarmOn" && span.channel == index && time >= span.begin && time <= span.end &&
                    pictures.empty())
                    pictures.push_back({{"URL", channels->pictures[index]},
                                        {"Name", type + "_" + std::to_string(time) + ".jpg"},
                                        {"Size", channels->pictureSize}});
            return hylaReply({{"Num", pictures.size()}, {"PicInfos", pictures}});
        });
    }
    for (unsigned input = 1; input <= channels->inputs; ++input)
        server.setHandler("GET", "/HYLA/V1.0/IO/InputSwitches/" + std::to_string(input) + "/Alarm/SnapshotURL",
                          [](const Request& request) {
                              long long time = 0;
                              if (!decimalQuery(request, "Time", -(1LL << 62), 1LL << 62, time))
                                  return hylaReply(nullptr, kHylaBadRequest);
                              return hylaReply({{"Num", 0}, {"PicInfos", nlohmann::json::array()}});
                          });
    server.setHandler("PUT", std::string(kChannels) + "Media/Video/Streams/Records/DailyDistribution",
                      [channels, count](const Request& request) {
                          const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                          long long year = 0;
                          long long month = 0;
                          long long position = 0;
                          if (!body.is_object() || !body["ChannelIDs"].is_array() ||
                              !numberIn(body, "year", 1970, 2099, year) || !numberIn(body, "Month", 1, 12, month) ||
                              !numberIn(body, "Position", 0, 0xffffffffLL, position))
                              return hylaReply(nullptr, kHylaBadRequest);
                          std::set<unsigned> wanted;
                          for (const nlohmann::json& id : body["ChannelIDs"]) {
                              if (!id.is_number_integer())
                                  return hylaReply(nullptr, kHylaBadRequest);
                              const long long number = id.get<long long>();
                              if (number < channels->first || number >= channels->first + count)
                                  return hylaReply(nullptr, kHylaNoSuchObject);
                              wanted.insert(static_cast<unsigned>(number - channels->first));
                          }
                          return hylaReply(distribution(*channels, wanted, year, month));
                      });
}

} // namespace sim
