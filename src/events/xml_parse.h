// The parser of the ONVIF notifications that devices push or that a pull point hands over.
#pragma once

#include <cstdint>
#include <string>

#include "tavrin/alarm.h"
#include "tavrin/tv_wall.h"

namespace ns_OstrelDEV {

/** One NotificationMessage of a Notify, as the event server or the pull-point client read it. */
struct CNotificationMessage {
    const char* pszAddress = nullptr; // the subscription reference's address; null without one
    bool bHasTopic = false;           // whether the message has a Topic element at all
    const char* pszTopic = nullptr;   // the topic's text, such as "tns1:VideoSource/MotionAlarm"
    const char* pszDialect = nullptr; // the topic's Dialect attribute
    const char* pszMessage = nullptr; // the Message element (tt:Message) as literal XML
};

/** The size of the acknowledgement buffer that `parseTmsInterfaceData` writes into. */
constexpr int kTmsAckBufferSize = 516;

/**
 * Turns ONVIF notifications and TMS frames into alarm records. Elements are found by their local name whatever prefix
 * the device gave them, and values are read as they stand. Each operation touches only its arguments.
 *
 * Results: 0 understood, -1 not (logged), 4 for a null text.
 */
class CXmlParse {
public:
    /**
     * The topic picks the alarm type; the message gives time, state, channel and details. Only the fields that the
     * alarm type carries are written; the input token goes to the text of `info.pszInputToken` (64 bytes, or
     * nowhere when null). `pszBuf` (64 bytes) receives, for type 601, the token of the changed video encoder
     * configuration.
     */
    static int parseAlarmEvent(const CNotificationMessage& message, tagTAVRINAlarmInfo& info, char* pszBuf);
    /**
     * The video-source token that names the channel of a message that parseAlarmEvent took as `iAlarmType`, when
     * the channel was read from the message's first source value and that value does not begin with digits (a
     * standard device's "VideoSourceToken"); false, with the token untouched, when the number stands.
     */
    static bool channelToken(const CNotificationMessage& message, int iAlarmType, std::string& strToken);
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

    /**
     * Checks one received TMS frame (`pszBuf` and `udwBuffLen` set, the rest zero), reads its record and writes the
     * acknowledgement, if the command has one, into the buffer that `*ppszAck` points to (`kTmsAckBufferSize`
     * bytes): `*piAckLen` gets its length, and `*ppszAck` is moved to its trailer, so send from your own pointer.
     * 0 for a known command, also when its record could not be read (it is acknowledged all the same); -1 for a
     * bad header, a record that does not fit the frame or an unknown command, without acknowledgement. A face
     * record's picture table `stFaceInfo.pstPicInfo` is the caller's to free().
     */
    static int parseTmsInterfaceData(tagTAVRINTMSInterface& stTms, char** ppszAck, int* piAckLen);
    /** The header: 0 with version, command and frame length stored, or -1 (logged). */
    static int parseTMSPacketHeader(tagTAVRINTMSInterface& stTms, std::uint32_t& udwCmd);
    /** Locates the record: its XML (terminated in place), the picture count and the pictures with their bytes. */
    static int parseTMSPacketData(tagTAVRINTMSInterface& stTms, std::uint32_t& udwXmlLen, char*& pszXml,
                                  std::uint32_t& udwPicNum, char*& pcPicData, std::uint32_t& udwPicBytes);
    /** A face record; its pictures are located only when the XML was read whole. */
    static int parseTMSRecBufRealData(std::uint32_t udwXmlLen, const char* pszXml, std::uint32_t udwPicNum,
                                      char* pcPicData, std::uint32_t udwPicBytes, tagTAVRINTMSInterface& stTms);
    /** The end of a face capture. */
    static int parseTMSRecBufEndData(std::uint32_t udwXmlLen, const char* pszXml, tagTAVRINTMSInterface& stTms);
    /** A heat map; on any failure it carries no picture. */
    static int parseTMSRecBufHeatMapRealData(std::uint32_t udwXmlLen, const char* pszXml, std::uint32_t udwPicNum,
                                             char* pcPicData, std::uint32_t udwPicBytes, tagTAVRINTMSInterface& stTms);
    /** A car plate; on any failure it carries no picture. */
    static int parseTMSRecBufCarPlateRealData(std::uint32_t udwXmlLen, const char* pszXml, std::uint32_t udwPicNum,
                                              char* pcPicData, std::uint32_t udwPicBytes, tagTAVRINTMSInterface& stTms);
    /** Writes an acknowledgement as described for `parseTmsInterfaceData`; 0. */
    static int createAckPkt(std::uint32_t udwReqCmd, std::uint32_t udwAckCmd, std::uint32_t udwResult,
                            const tagTAVRINTMSInterface& stTms, char** ppszAck, int* piAckLen);

    // ---- Decoder documents (xml_decoder.cpp) ------------------------------------------------------------------

    /**
     * Writes the replay configuration of a receiver, "tt:ReplayConfig" holding "tt:BeginTime" and "tt:EndTime" in
     * decimal, without declaration, blanks or line feed, into `pszBuf` of `iBufSize` bytes (cut to fit, always
     * terminated). 0, also when cut.
     */
    static int playbackToTVWall(std::int64_t llBeginTime, std::int64_t llEndTime, int iBufSize, char* pszBuf);
    /**
     * Reads the description of one decoder output into `stProfiles`: default and largest pane count, the first 32
     * supported pane counts, default standard and the first 32 supported standards with their count. 4 for a null
     * text; -1 for a text that is not XML or lacks "VideoOutCapabilities", "PaneCapabilities", "DefaultPane",
     * "SupportMaxPane", a "StandardCapabilities" beside the pane capabilities or its "DefaultStandard". The pane
     * counts are written before the standards are looked for; nothing is written before that.
     */
    static int parseDCProfiles(const char* pszXml, tagTAVRINVideoOutChlprofiles& stProfiles);
};

} // namespace ns_OstrelDEV
