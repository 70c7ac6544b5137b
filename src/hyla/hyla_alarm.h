// The messages that HYLA devices push: alarms and passenger-flow counts, read into the public records.
#pragma once

#include <cstdint>
#include <string>

#include "tavrin/alarm.h"

struct cJSON;

namespace ns_OstrelDEV {

/** One row of the HYLA alarm type table: the name that a push carries and the code that the record gets. */
struct CHylaAlarmType {
    std::int32_t iCode;
    const char* pszName;
};

/** The 68 alarm type names in table order; a name missing from it gives `kHylaUnknownAlarm`. */
extern const CHylaAlarmType gastHylaAlarmType[68];
constexpr std::int32_t kHylaUnknownAlarm = 255;

/**
 * Finds the JSON document in a pushed text (whatever precedes its first "{", such as an HTTP header, is skipped):
 * 0 with the root's "Reference" (at most 63 characters, empty without one), its "AlarmInfo" object and the tree,
 * which the caller frees with cJSON_Delete; -1 (logged) for a null text, no document or no "AlarmInfo".
 */
int parseHylaJson(const char* pszText, std::string& strReference, cJSON*& pAlarmInfo, cJSON*& pRoot);

/**
 * Fills a zeroed record from an alarm push: 0, or -1 (logged; the record untouched). A missing key leaves its
 * field; a type name that the table lacks is no failure.
 */
int parseHylaAlarmData(const char* pszText, tagTAVRINAlarmDataEx& stAlarmData);

/**
 * Fills a zeroed record from a passenger-flow push, whose request path names the channel ("/3/..."): 0; 5 for a
 * null text; -1 without a document or channel; 40 without "ObjectInfo"."PeopleCounting" (channel and time are
 * already written then).
 */
int parsePassengerFlowData(const char* pszText, tagTAVRINPassengerFlowStatisticData& stFlowData);

/**
 * The channel number between the text's first two "/": 0 (no digits give 0), 5 for a null text, -1 for fewer
 * than two "/" or 8 characters or more between them (then `iChannel` is not written).
 */
int parseChannelID(const char* pszText, std::int32_t& iChannel);

} // namespace ns_OstrelDEV
