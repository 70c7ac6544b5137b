// The parser of the ONVIF notifications that devices push or that a pull point hands over.
#pragma once

#include <cstdint>

#include "tavrin/alarm.h"

namespace ns_OstrelDEV {

/** One NotificationMessage of a Notify, as the event server or the pull-point client read it. */
struct CNotificationMessage {
    const char* pszAddress = nullptr; // the subscription reference's address; null without one
    bool bHasTopic = false;           // whether the message has a Topic element at all
    const char* pszTopic = nullptr;   // the topic's text, such as "tns1:VideoSource/MotionAlarm"
    const char* pszDialect = nullptr; // the topic's Dialect attribute
    const char* pszMessage = nullptr; // the Message element (tt:Message) as literal XML
};

/**
 * Turns ONVIF notifications into alarm records. Elements are found by their local name whatever prefix the device
 * gave them, and values are read as they stand. Each operation touches only its arguments.
 *
 * Results: 0 understood, -1 not (logged), 4 for a null text.
 */
class CXmlParse {
public:
    /**
     * The topic picks the alarm type; the message gives time, state, channel and details. Only the fields that the
     * alarm type carries are written. `pszBuf` (64 bytes) receives, for type 601, the token of the changed video
     * encoder configuration.
     */
    static int parseAlarmEvent(const CNotificationMessage& message, tagTAVRINAlarmInfo& info, char* pszBuf);
    /** Reads time and details of a message whose type is already in `info.dwAlarmType`, and finishes the type. */
    static int matchAlarmType(const char* pszMessage, tagTAVRINAlarmInfo& info, char* pszBuf);

    /** The message's UtcTime; -1 without one, and for the state that a device sends right after subscribing. */
    static int parseAlarmTime(const char* pszMessage, std::int64_t& llTime);
    /** "YYYY-MM-DDThh:mm:ss" (anything behind is ignored) as UTC: seconds since 1970, or -1 for a short text. */
    static int parseUTCTime(const char* pszTime, std::int64_t& llTime);

    // The detail parsers, one per kind of message: state (1 begins, 0 ends), channel and details.
    static int parseCommonAlarm(const char* pszMessage, std::uint32_t& udwState, std::int32_t& iChannel);
    static int parseSmartAlarmDetect(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info);
    static int parseChlOnlineAlarm(const char* pszMessage, std::uint32_t& udwState, std::int32_t& iChannel);
    static int parseSwitchAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info);
    static int parseDiskAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info);
    static int parseDiskFullAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info);
    static int parseRaidAlarm(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info);
    static int parseSmartAlarmWithoutRec(const char* pszMessage, tagTAVRINAlarmInfo& info);
    static int parseFieldDetect(const char* pszMessage, std::uint32_t& udwState, tagTAVRINAlarmInfo& info);
    static int parseBandwidthChangeAlarm(const char* pszMessage, tagTAVRINAlarmInfo& info);
    static int parseEncoderChangeAlarm(const char* pszMessage, tagTAVRINAlarmInfo& info, char* pszBuf);
    static int parseRemainArticleAlarm(const char* pszMessage, std::int32_t& iChannel);
    static int parsePeopleGatherAlarm(const char* pszMessage, std::int32_t& iChannel);
};

} // namespace ns_OstrelDEV
