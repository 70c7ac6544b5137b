// What a HYLA device accepts and answers, path by path: the keys of each request body and of each reply's "Data",
// with their JSON types and which are required, and the names that the device uses for alarm types, log types and
// log sub-types. The simulator's HTTP core holds every request and reply of a "/HYLA/V1.0/" path to it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

struct Request;
struct Reply;

/** The status code with which a HYLA device refuses a request whose body it cannot take. */
constexpr int kHylaBadRequest = 60001;
/** The status of a reply to a request for an object (a channel, user, wall, bind, subscription) that is not there. */
constexpr int kHylaNoSuchObject = 60002;

/** Why `value` does not fit what the table gives for `method` on `path` (the path after "/HYLA/V1.0/", without
 *  query): the request body for `request`, the reply's "Data" otherwise, where a reply may leave keys out. Empty when
 * it fits or when the table names nothing for them. */
std::string hylaMismatch(const std::string& method, const std::string& path, const nlohmann::json& value, bool request);

/** The table's entry for `method` on `path` ("GET" or "<method> reply" for a reply's "Data", the method alone for a
 *  request body), or null. */
const nlohmann::json* hylaSchema(const std::string& method, const std::string& path);

/** A "Data" for GET `path` with every key of the table, each with a value of its type (0, "", one element of each
 *  list); null when the table has no GET for the path. */
nlohmann::json hylaSample(const std::string& path);

/** A list of names that the device uses, with their codes: "AlarmTypes" (pushed alarms), "ListenAlarmTypes"
 *  (alarm-listen messages), "LogMainTypes", "LogSubTypes", "StoredAlarmTypes", "WeekPlanEvents" (the events of the
 *  week-plan paths). Empty for another list. */
std::vector<std::pair<int, std::string>> hylaNames(const std::string& list);

/** The refusal of a HYLA request whose body is off the table, logged to standard error; nullopt for any other. */
std::optional<Reply> hylaRefusal(const Request& request);

/** `reply` marked to be served as it stands: for a test of what the library does with a device that answers off the
 *  table, such as a count sent as text or a key of another record. */
Reply hylaOffTable(Reply reply);

/** Turns a routed reply of a HYLA path whose "Data" is off the table into a 500 reply that says why, logged to
 *  standard error, so that no test hands the library a key that the device does not have. A refusal (a non-zero
 *  "StatusCode") and a reply marked by `hylaOffTable` pass unchecked. */
void hylaVet(const Request& request, Reply& reply);

} // namespace sim
