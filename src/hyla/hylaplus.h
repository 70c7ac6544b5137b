// The HYLA adapter: one per logged-in device, it sends the device's HTTP/JSON requests and reads their replies.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "base/lock.h"
#include "hyla/lists.h"
#include "hyla/report_lists.h"
#include "hyla/request.h"
#include "hyla/xw_lists.h"
#include "tavrin/alarm.h"
#include "tavrin/alarm_io.h"
#include "tavrin/audio.h"
#include "tavrin/capability.h"
#include "tavrin/device_info.h"
#include "tavrin/device_time.h"
#include "tavrin/imaging.h"
#include "tavrin/location.h"
#include "tavrin/logs.h"
#include "tavrin/network.h"
#include "tavrin/osd.h"
#include "tavrin/schedule.h"
#include "tavrin/snapshot.h"
#include "tavrin/storage.h"
#include "tavrin/traffic.h"
#include "tavrin/video.h"
#include "tavrin/xw.h"

namespace ns_OstrelDEV {

class JsonBody;

/** Where and as whom the adapter's requests go. */
class CLoginInfoHYLAEx {
public:
    std::uint16_t m_usPort = 0;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strDeviceIP; // an IPv6 address may stand without brackets
    std::string m_strLocalIP;  // this host's address toward the device
    tagTAVRINDeviceType m_eDeviceType = TAVRIN_DEVICE_NOT_LOGGED_IN;
};

/** One channel as the device lists it. */
class CChlInfoHYLA {
public:
    int m_bOnline = 0;
    int m_bBound = 0;
    std::string m_strName;
    std::string m_strID; // as received, with its first 14 characters written as "0"
};

/** The identity of a device, or of the device behind one of its channels. */
class CHYLADeviceInfo {
public:
    int m_iChannelID = 0;
    int m_iDeviceType = 0;
    std::string m_strDeviceModel;
    std::string m_strSerialNumber;
    std::string m_strFirmwareVersion;
    std::string m_strHardwareID;
    std::string m_strUbootVersion;
};

class CHYLAPlus {
public:
    CHYLAPlus() = default;
    CHYLAPlus(const CHYLAPlus&) = delete;
    CHYLAPlus& operator=(const CHYLAPlus&) = delete;

    // Login record. Requests copy it once, so each sees one complete set.

    void setlogininfo(const std::string& strDeviceIP, std::uint16_t usPort, const std::string& strUserName,
                      const std::string& strPassword, tagTAVRINDeviceType eDeviceType);
    void getlogininfo(std::string& strDeviceIP, std::uint16_t& usPort, std::string& strUserName,
                      std::string& strPassword, tagTAVRINDeviceType& eDeviceType) const;
    void setLocalIP(const std::string& strLocalIP);
    CLoginInfoHYLAEx loginInfo() const;

    // Authentication (request.cpp). The challenge is a reply's header text, never its body.

    /** 1 when a header line starts with "WWW-Authenticate:". */
    static int isHttpAuth(const std::string& strHeaders);
    /** The Digest line for the challenge with the login record's credentials; `strPath` is the uri. */
    void httpDigestAuth(const std::string& strMethod, const std::string& strChallenge, const std::string& strPath,
                        std::string& strHeader) const;
    /** The Basic line of the login record's credentials, of any length. */
    void encodeToBase64(std::string& strHeader) const;
    static void parseDigestHeader(const std::string& strChallenge, const std::string& strName, std::string& strValue);
    static void CalcHttpDigest(const std::string& strUser, const std::string& strPasswd, const std::string& strMethod,
                               const std::string& strUri, const std::string& strChallenge, std::string& strHeader);

    // The request (request.cpp).

    /**
     * Sends the call: first without credentials, then, when the reply's headers ask for it, once with a Digest
     * (whenever offered) or Basic line; then reads the envelope from the body. The failure texts of the call are
     * logged at level 4. 5 and nothing sent for a path or URL over 1023 characters.
     */
    Reply request(const HylaCall& stCall) const;
    /** The same to the address, port and credentials of `stLogin`. */
    static Reply request(const HylaCall& stCall, const CLoginInfoHYLAEx& stLogin);
    /** The URL of `strPath` on the device of `stLogin`, an IPv6 host bracketed. */
    static std::string urlOf(const CLoginInfoHYLAEx& stLogin, const std::string& strPath);
    /** A GET whose both attempts log `pszFailure`. */
    Reply get(const std::string& strPath, const char* pszFailure) const;

    /**
     * Reads a reply envelope from the first "{" of the text: 0 with "Data" and the tree (the caller frees it),
     * the "StatusCode" when it is not 0, else -1. A missing "StatusCode" leaves `iStatus`.
     */
    static int parseResponse(const char* pszRetBuf, int& iStatus, cJSON** ppData, cJSON** ppRoot);
    /** The last "CreatedID" that any adapter read. */
    static std::uint32_t getCreatedID();

    // Alarm-push subscription (subscription.cpp). The device pushes its alarms to `iPort` of this host's address
    // toward it; the ID that it gives is kept for renewal and cancellation.

    /** Subscribes for 3600 s; a reply without "ID" keeps the old one. 0 or the request's code. */
    int subscribe(int iPort);
    /** Extends the subscription by 3600 s. */
    int reNew();
    /** Cancels it; the ID stays. */
    int unSubscribe();
    std::uint32_t subscribeID() const { return m_udwSubscribeID; }

    // Alarm-listen messages (alarm_listen.cpp).

    /** The "AlarmInfo" of a message from its first "{": 0 with the tree, which the caller frees, or -1 (logged). */
    static int parseAlarmResponse(const char* pszText, cJSON*& pAlarmInfo, cJSON*& pRoot);
    /** Fills a cleared record from a message: 1 when filled, 0 when refused (logged). */
    static int getAlarmListenInfo(const char* pszText, tagTAVRINAlarmListenInfo& stInfo);

    // Channels (channels.cpp).

    /** Reads the device's channel list into a new map, which replaces the old one only on success. */
    int updateBaseInfo();
    /** The channel list of a reply's "Data" into `mapChl`: 0, -1 without "Channel", 41 when empty. */
    static int GetChannelList(const Reply& oReply, std::map<int, CChlInfoHYLA>& mapChl);
    /** The key of an ID text: its hexadecimal value from the 15th character on; rewrites the text. */
    static int getChlIDByRes(std::string& strID);
    /** A camera counts its channels from 0: the application's number less 1, never below 0. */
    int convIPCChannelID(int iChannel) const;
    /** The decimal number between the first two "/" of a message: 0, 5 for null, -1. */
    static int parseChannelID(const char* pszBuf, int& iChannel);
    std::map<int, CChlInfoHYLA> channelMap() const;

    // Device information (device_info.cpp).

    int getDeviceInfo(CHYLADeviceInfo& oInfo);
    int getChlDeviceInfo(int iChannel, CHYLADeviceInfo& oInfo);

    // Lists (lists.cpp). Records are appended; a failure leaves the list.

    int getSDKInfoList(CSDKInfoList& oList);
    int getChlDeviceInfoList(CDevChlInfoQryList& oList);
    int getChlDeviceDetailList(CDevChlDetailQryList& oList);
    int getChlDeviceDetailListEx(CDevChlDetailQryListEx& oList);

    // Network (network.cpp).

    /** Fills the application's record in place; 40 when "Live", "ReplayAndDownload" or "Free" is missing. */
    int getNetWorkBandWidth(tagstTAVRINBandWithInfo* pstInfo);
    /**
     * At most two servers; the count is the device's, but never above the servers filled, and written only on
     * success. 40 without "DNSList".
     */
    int getDeviceDNSInfo(tagTAVRINDNSInfo& stInfo);
    int setDeviceDNSInfo(const tagTAVRINDNSInfo& stInfo);
    /**
     * At most 8 cards and 8 addresses of each family; each count is the device's, never above the entries filled,
     * and written once its list is read. 40 without the card list, or without the address list of a family that a
     * card reports; a write sends the counts as they stand.
     */
    int getDeviceNetWorkCardsInfo(tagTAVRINNetworkCardsInfo& stInfo);
    int setDeviceNetWorkCardsInfo(const tagTAVRINNetworkCardsInfo& stInfo);

    // Daylight saving (device_time.cpp). Weekday 0 of the record is the device's 7.

    /** 40 without "BeginTime" or "EndTime"; what was read before stays. */
    int getDSTCfgInfo(tagTAVRINDSTCfgInfo& stInfo);
    int setDSTCfgInfo(const tagTAVRINDSTCfgInfo& stInfo);

    // Image capabilities and enhancement (image.cpp).

    /**
     * The channel's capabilities, the channel sent as given; at most 16 rotation modes. 40 without "Enhance" or its
     * rotation mode list, or for an empty list; the fields read before a failure keep the device's values.
     */
    int getChnImgCapabilities(int iChannel, tagTAVRINImageCapabilities& stCap);
    /** The seven values, the channel converted for a camera; a success needs "Data" in the reply. */
    int setChnImgEnhance(int iChannel, const tagTAVRINImagingEnhance& stEnhance);
    /** The seven values as far as the reply names them, the channel converted for a camera. */
    int getChnImgEnhance(int iChannel, tagTAVRINImagingEnhance& stEnhance);

    // Output switches (alarm_io.cpp).

    /**
     * Fills the count and the first entries (at most 64) of the switches' alarm states: each ID, its channel (the ID
     * divided by 100 from 100 on, else 0) and 1 for a reported state of 0, else 0. -1 without "AlarmStatusList", 41
     * when it is empty; the record is written only on success.
     */
    int getOutputSwitchesAlarmStatusList(tagTAVRINOutputSwitchesAlarmStatusList& stList);
    /** Sends the action for the first `iNum` IDs; 5 and nothing sent for a count outside 0 to 64. */
    int setOutputSwitchesAlarmStatus(const tagTAVRINOutputSwitchesManualAlarmInfo& stInfo);

    // Passenger flow (statistics.cpp). The channel is the application's, converted for a camera.

    /** Resets the channel's counters through "PassengerFlow/Reset". */
    int resetPassengerFlow(int iChannel);
    // Storage (storage.cpp): the policy, in the device's codes, for when a recorder's disks are full. The getter
    // leaves the value alone when the reply does not name it.
    int setFullStrategy(std::uint32_t udwStrategy);
    int getFullStrategy(std::uint32_t& udwStrategy);
    /** 5 with nothing sent for more target channels than the record holds. */
    int setCapacity(const tagTAVRINCISetQuotaInfo& stInfo);
    /**
     * The entries in reply order; "Nums" when the reply has it, else the list's length, decides how many. -1 when
     * the list is missing or holds another number of entries; the count is written only on success, and never
     * above the record's entries.
     */
    int getCapacity(tagTAVRINCIGetQuotainolist& stList);
    /** Resets the channel's counters through the people-count rule. */
    int resetPassengerFlowEx(int iChannel);
    // Upgrade (upgrade.cpp). Uploads: a non-zero "StatusCode" of the last reply is the result, else 34 for a final
    // 401 and -1 for another status outside 2xx; -1 with nothing sent for a file that cannot be read.

    int getUpgradeInfo(tagTAVRINUpgradeInfo& stInfo);
    int upgradeDevice(const tagTAVRINUpgradeDevice& stUpgrade);
    /** The recorder's "UpgradeTaskID" text into `strTaskID`, which stays as it was when the reply has none. */
    int upgradeDevChl(const tagTAVRINUpgradeDevice& stUpgrade, std::string& strTaskID);
    int uploadFirmware(const std::string& strFilePath);
    int uploadFirmwareChl(const std::string& strFilePath, const std::string& strTaskID);
    int uploadFirmwareChlEx(const std::string& strFilePath, const std::string& strTaskID);
    /** Fills only the status and the percentage. */
    int getUpgradeStatus(tagTAVRINUpgradeStatus& stStatus);
    int getUpgradeStatuses(CUpgradeStatusQryList& oList);

    // Maintenance (maintenance.cpp).

    /** The channels of the device user `strUserName`; 41 when the device counts none, 40 without the list. */
    int getChannelPermission(const std::string& strUserName, CChnPermissionQueryList& oList);
    int triggerCloudDistribute();

    // Cloud registration (cloud.cpp). The texts go into buffers of 64 bytes, cut to 63 characters; a key that
    // the device does not send leaves the buffer as it was.

    /** Sends the state as "Enabled", unchanged. */
    int setCloudState(int iState);
    int getDevActiveCode(char* pszActiveCode);
    int getDevSerailNum(char* pszSerialNum);
    int uploadCustomFile(const std::string& strFilePath, const std::string& strMd5);
    int cleanDevConfig();
    /** "GalleyNum" into the count, which bounds the records taken; 41 for a count of 0 or no "Galley". */
    int getFaceFeatureList(CFaceFeatureQryList& oList, int iChannel, std::uint32_t& uiCount);
    int setFaceFeatureFile(int iChannel, const char* pszFilePath);
    int deleteFaceFeatureFile(int iChannel);

    // Diagnosis (diagnosis.cpp). Names and paths travel percent-encoded, "/" as it stands.

    /** A null name asks for the current file. */
    int getSysDiagnosisFileUrl(const char* pszFileName, tagTAVRINDiagnosisInfoURL& stUrl);
    int findSysDiagnosisInfoList(long long llBegin, long long llEnd, std::int32_t& iFileNum, CDiagnosisInfoList& oList);
    int queryPackStatus(const char* pszFilePath, std::int32_t& iStatus);
    /**
     * Fetches the record's device file into `szFilePath` + ".tgz" or into its buffer. 5 before any request for a
     * device path that does not begin with "/" or holds a control character, or a local name over 259 characters;
     * 5 for a missing or short buffer, with buffer and length untouched; 34 for a final 401, else -1.
     */
    int downloadFileStream(tagTAVRINDownDiagnosisFileInfo& stInfo);

    // Users (users.cpp). Password items are encrypted with the device's key, fetched first when none is held;
    // 17 and nothing sent when a password cannot be encrypted. A device that answers 60068 gets its key fetched
    // and the request once more.

    int getUserDetailInfo(tagTAVRINUserDetailInfo& stInfo);
    /** 41 when the device counts no users, -1 without the list. */
    int getUserDetailList(tagTAVRINUserDetailList& stList);
    int addUser(const tagTAVRINUserDetailInfo& stInfo);
    int modifyUser(const tagTAVRINUserModifyDetailInfo& stInfo);
    int deleteUser(const std::string& strUserName);

    // Schedules (schedules.cpp). A week plan's channel is converted for a camera, the recording schedule's not.

    /**
     * Sends the body (printed on one line, or formatted) with `eMethod`; 7 when the body could not be made. A
     * failed attempt logs `pszFailure`, a failed repeat after the challenge `pszRepeatFail` where one is given.
     */
    Reply send(HttpRequest::Method eMethod, const std::string& strPath, const JsonBody& oBody, const char* pszFailure,
               bool bFormatted = false, const char* pszRepeatFail = nullptr) const;
    /** 0 and the event's name in plan paths; -1 for an event without a plan. */
    int getWeekPlanEvent(tagTAVRINWeekPlanEvent enEvent, std::string& strName) const;
    int setChnWeekPlanStatus(int iChannel, tagTAVRINWeekPlanEvent enEvent, int bEnable);
    int getChnWeekPlanStatus(int iChannel, tagTAVRINWeekPlanEvent enEvent, int& bEnable);
    int setChnWeekPlan(int iChannel, tagTAVRINWeekPlanEvent enEvent, const tagTAVRINPlanWeek& stPlan);
    /** 40 without "Day" or a day's "TimeSection"; the days read before stay. */
    int getChnWeekPlan(int iChannel, tagTAVRINWeekPlanEvent enEvent, tagTAVRINPlanWeek& stPlan);
    int setVideoPlanConfig(int iChannel, const tagTAVRINRecordPlanCfgInfo& stPlan);
    /** 40 without "RecordRule", "WeekPlan" or "Days"; 8 without the plan's "Num"; a day without sections keeps them. */
    int getVideoPlanConfig(int iChannel, tagTAVRINRecordPlanCfgInfo& stPlan);
    static std::string scheduleRecordPath(int iChannel);
    /** 40 without "DailyStatuses"; at most 31 days are read. */
    int quickSearch(int iChannel, const tagTAVRINMonthInfo& stMonth, tagTAVRINMonthStatus& stStatus);
    /** As quickSearch; 5 and nothing sent for more than 256 channels. */
    int quickSearchMultiChl(const tagTAVRINChannels& stChannels, const tagTAVRINMonthInfo& stMonth,
                            tagTAVRINMonthStatus& stStatus);
    int getVideoDayNums(int iChannel, std::uint32_t& udwDayNum);

    // OSD (osd.cpp). The channel is the application's, converted for a camera. Readers leave the fields whose keys
    // the reply lacks; setters send the record unchanged and succeed with the envelope.

    /** -1 without any of the three lists (content types, time and date formats); what was read before stays. */
    int getDeviceOSDCapability(int iChannel, tagTAVRINOsdCapabilities* pstCap);
    /** A missing "FontAlignList" is logged and leaves the alignments. */
    int getDeviceOSDContentStyle(int iChannel, tagTAVRINOsdContentStyle* pstStyle);
    int setDeviceOSDContentStyle(int iChannel, tagTAVRINOsdContentStyle* pstStyle);
    /** -1 without "ContentList", or an element without "ContentInfo" (the entries before it stay filled). */
    int getDeviceOSDContent(int iChannel, tagTAVRINOsdContent* pstContent);
    /** 5 and nothing sent for more than 32 entries or an entry of more than 8 pieces. */
    int setDeviceOSDContent(int iChannel, tagTAVRINOsdContent* pstContent);
    // Video (video.cpp): what a channel's encoding can do, its streams' settings and its video mode. The channel
    // is converted for a camera. Readers leave what the reply does not name; a list's count becomes its length,
    // cut to the record's entries.

    /** -1 when a stream's element lacks its resolutions; what was read before stays. */
    int getVideoStreamCap(int iChannel, tagTAVRINVideoCapabilityInfo* pstInfo);
    /** -1 without the streams or a stream's encoding; what was read before stays. */
    int getVideoStreamInfoList(int iChannel, tagTAVRINVideoStreamInfoList* pstList);
    /** 5 and nothing sent for more than 16 streams; a recorder is sent no GOP type and no scalable coding. */
    int setVideoStreamInfoList(int iChannel, const tagTAVRINVideoStreamInfoList* pstList);
    int getVideoModeInfo(int iChannel, tagTAVRINVideoModeInfo* pstInfo);
    int setVideoModeInfo(int iChannel, const tagTAVRINVideoModeInfo* pstInfo);

    // Smart and face capabilities (capability.cpp). Blocks that the reply does not hold keep their values.

    /** The channel's smart functions, converted for a camera. */
    int getSmartCapInfo(int iChannel, tagTAVRINSmartCapInfo* pstInfo);
    /** The face-detection block from its object of the reply; 0. */
    int praseFaceDetection(const cJSON* pFace, tagTAVRINSmartCapInfo* pstInfo);
    int getDevFaceCapInfo(tagTAVRINDevFaceCapInfo* pstInfo);

    // Location, compass, Wi-Fi sniffer, NAT address and network diagnosis (location.cpp). No channel is sent.

    int getGeolocationInfo(int iChannel, tagTAVRINGeolocationInfo& stInfo);
    int getCompassInfo(int iChannel, float& fAngle);
    /** -1 without "SnifferResults"; at most 128 entries; "Nums", but never above the entries filled. */
    int getWifiSnifferMacInfo(int iChannel, tagTAVRINWiFiSnifferMacList& stList);
    /** The address that the device names outside a NAT; empty when it names none. */
    int getNatIPAddr(std::string& strAddr);
    int setNetworkDiagnosis(tagTAVRINNetworkDiagnosis stDiagnosis);

    // Channel audio (audio.cpp).

    /** 40 for a missing count, or a missing or empty list whose count is above 0. */
    int getChnAudioCap(int iChannel, tagTAVRINAudioCapInfo& stCap);
    /** 40 without "NoiseReduction", a count, or the audio list that "Type" selects; -1 without that serial list. */
    int getAudioInputCfgInfo(int iChannel, tagTAVRINAudioInputCfgInfo& stInfo);
    int setAudioInputCfgInfo(int iChannel, const tagTAVRINAudioInputCfgInfo& stInfo);
    /** -1 without "Statuses", 41 when it is empty; at most 3 entries, their number in the count. */
    int getChnAudioDecodeStatus(int iChannel, tagTAVRINAudioDecodeStatusList& stList);
    int setChnAudioDecodeStatus(int iChannel, const tagTAVRINAudioDecodeStatusList& stList);

    // Passenger-flow counts and searches (traffic.cpp). Search IDs and statistic IDs are sent unchanged.

    /** Appends at most 31 enter and 31 exit counts; a missing list stays empty. */
    int getTrafficStatistic(const CTrafficStatsCond& oCond, CTrafficStatsData& oData);
    /** 5 for a negative count, or a null ID array with a count above 0, with nothing sent. */
    int startTrafficStatistic(const tagTAVRINTrafficStatisticsCondEx& stCond, std::uint32_t& udwSearchID);
    int getTrafficStatisticProgress(std::uint32_t udwSearchID, std::uint32_t& udwPercent);
    int stopTrafficStatistic(std::uint32_t udwSearchID);
    /** 41 when "Num" is 0 or missing; 40 without "PassengerFlowInfos" or when it holds fewer entries than "Num". */
    int getTrafficStatisticInfoList(std::uint32_t udwSearchID, CTrafficStatisticInfoQryList& oList);
    /** Fills the cleared record from one entry, at most 60 counts of each list; 0. */
    static int parseTrafficStatisticInfo(const cJSON* pItem, tagTAVRINTrafficStatisticsInfoEx& stInfo);

    // Alarm snapshots (snapshots.cpp).

    /** 5 for a type without a name, with nothing sent; -1 for any failed reply; 41 for no pictures; 40. */
    int getAlarmSnapShotURL(const tagTAVRINAlarmSnapShotCond& stCond, CAlarmPicQryList& oList);
    int getAlarmInputSnapShotURL(const tagTAVRINAlarmSnapShotCond& stCond, CAlarmPicQryList& oList);
    /**
     * Downloads the picture at `strUrl` (whose request-URI is `strUri`) into the record's file, with ".jpg"
     * appended, or into its buffer. 5 for a file name that does not fit, a missing buffer, or a picture that
     * does not fit it (buffer and file untouched then); -1, or 34, for a reply that is not a complete 200.
     */
    int saveSnapShotFile(tagTAVRINSnapShotFileInfo& stInfo, const std::string& strUrl, const std::string& strUri);

    // Logs and stored alarms (logs.cpp).

    /** 5 for a type code without a name, with nothing sent; 41 for "Num" 0; 40; unknown types are skipped. */
    int findLogInfoList(const tagTAVRINLogFindCond& stCond, CLogQryList& oList);
    /** 41 for "Nums" 0; 40; an entry of unknown type is logged and skipped. */
    int findAlarmInfoList(const tagTAVRINAlarmFindConds& stCond, CAlarmQryList& oList);
    static int convertLogTypeToString(int iType, std::string& strName);
    static int convertLogSubTypeToString(int iType, std::string& strName);
    static int convertToLogType(std::string strName, int& iType);
    static int convertToLogSubType(std::string strName, int& iType);
    static int convertToAlarmType(std::string strName, int& iType);

    // Credentials of video sources and the device's RSA key (security.cpp).

    /**
     * Fetches the device's RSA key with the given address and credentials, which serve this request only. 0 and
     * the adapter switched to RSA; -1 when the reply lacks a key text, else the request's code, and then the key
     * and mode stay as they were.
     */
    int getRSAPublicKey(const std::string& strDeviceIP, std::int16_t sPort, const std::string& strUserName,
                        const std::string& strPassword);
    /**
     * Puts "RSAPublicKey" into the source object and, with `bWithLogin`, "LoginName" and "PIN", encoded by the
     * adapter's mode: scrambled, or the password encrypted with the device's key. 0; 5 for a credential over 192
     * characters to be scrambled; 17 when a key is held and the password cannot be encrypted; 7.
     */
    int addCredentials(cJSON* pSource, const std::string& strUserName, const std::string& strPassword,
                       bool bWithLogin) const;
    /**
     * Sends the call, whose body is `pRoot`; when the device answers 60068 it fetches the key with the login
     * record, puts the credentials RSA-encoded at the end of `pSource` and sends once more, whatever the result.
     */
    Reply requestWithKey(HylaCall stCall, cJSON* pRoot, cJSON* pSource, const std::string& strUserName,
                         const std::string& strPassword);
    /** How video-source credentials travel: 1 scrambled, 0 the password RSA-encrypted; another value sends none. */
    int credentialMode() const;
    void setCredentialMode(int iCredentialMode);

    // XW video wall (xw.cpp). Every exchange prints its body formatted; a write reads the configuration's change
    // counter "LastChange" into the caller's, which stays when the reply does not name it.

    /** 1 and the format's code for its exact name; 0 and 255 for another. */
    static int XWFormat_atoi(const char* pszName, std::uint32_t* pudwFormat);
    /** 1 and the name (at most 31 characters) of a known code into the 32-byte buffer; 0 leaves the buffer. */
    static int XWFormat_itoa(std::uint32_t udwFormat, char* pszName);
    /** The request of an XW operation, with a body (null: none) printed formatted; 7 when it could not be made. */
    Reply xwRequest(HttpRequest::Method eMethod, const std::string& strPath, const JsonBody* pBody,
                    const char* pszFailure) const;
    /** The same for a call that sets more of its own (time-outs, failure texts). */
    Reply xwRequest(HylaCall stCall, const JsonBody* pBody) const;
    /** An XW change: the request, then "LastChange" into `udwLastChange`. */
    int xwWrite(HttpRequest::Method eMethod, const std::string& strPath, const JsonBody* pBody, const char* pszFailure,
                std::uint32_t& udwLastChange) const;
    /**
     * An XW create: POST of the body, then "LastChange" and the new "ID"; `pszEnvelopeFail` (null: the common
     * text) is logged for a reply without its envelope.
     */
    int xwCreate(const std::string& strPath, const JsonBody& oBody, const char* pszFailure, const char* pszEnvelopeFail,
                 std::uint32_t& udwLastChange, std::uint32_t& udwID) const;
    /**
     * At most as many inputs and outputs as the capacities. -1 when a non-zero count comes without its list; 5 and
     * nothing sent for a null array with a capacity above 0.
     */
    int getXWChannelsInfoList(tagTAVRINXWChannelsList& stList);
    /**
     * -1 without "SupportVideoFormats" (the members before it filled); pane types as far as they fit, 65535 first
     * when the device reports none; only a reported "IsRSASupported" of 1 switches to RSA credentials. 5 and
     * nothing sent for a null pane-type array with a capacity above 0.
     */
    int getXWCapability(tagTAVRINXWCAPINFO& stCap);
    int getXWLastChange(std::uint32_t& udwLastChange);
    int deleteXWAllCfg();

    // TV walls (xw_walls.cpp). Formats travel by name; the device object converts the codes.

    /** 41 when the device counts no walls, -1 without "TVWalls"; names only, no codes. */
    int findXWTVWallCfgList(CTVWallCfgList& oList);
    /** The new wall's "ID" into `udwID`. */
    int createXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange);
    /** In place; each special format's code from its name, 255 for one that is not known. */
    int getXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall);
    int modifyXWTVWallCfg(const tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange);
    int deleteXWTVWallCfg(std::uint32_t udwTVWallID, std::uint32_t& udwLastChange);

    // Scene plan of a TV wall (xw_plan.cpp).

    /** All eight days, each with at most 8 sections. */
    int setXWScenePlan(std::uint32_t udwTVWallID, const tagTAVRINXWScenePlan& stPlan, std::uint32_t& udwLastChange);
    /** -1 without "Plans", or without a day's "TimeSection" when it counts sections; a day of none gets count 0. */
    int getXWScenePlan(std::uint32_t udwTVWallID, tagTAVRINXWScenePlan& stPlan);

    // Windows of a TV wall (xw_windows.cpp). A window's bottom-right corner travels as "BotRight".

    /** 41 when the device counts no windows; -1 without "SceneWindows", or at a window without its area. */
    int findXWWndList(std::uint32_t udwTVWallID, CWndInfoList& oList);
    /** In place; -1 without the area or a corner, the members before it written. */
    int getXWWnd(std::uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo& stWnd);
    int createXWWnd(std::uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo& stWnd, std::uint32_t& udwLastChange);
    /** "ID" and the members that the mask selects. */
    int modifyXWWnd(std::uint32_t udwTVWallID, const tagTAVRINXWSceneWndInfo& stWnd, std::uint32_t& udwLastChange);
    int deleteXWWnd(std::uint32_t udwTVWallID, std::uint32_t udwWndID, std::uint32_t& udwLastChange);
    /**
     * At most one result row per requested window, and a count never above the request's; 41 without "Result".
     * 5 and nothing sent for a null array with rows to hold.
     */
    int createXWBatchWnd(std::uint32_t udwTVWallID, const tagTAVRINXWSenceBatchWndList& stWnds,
                         tagTAVRINXWSenceBatchResultList& stResults);
    /** With `iTimeOut` seconds for each attempt. 5 and nothing sent for a null array with rows. */
    int deleteXWBatchWnd(int iTimeOut, std::uint32_t udwTVWallID, tagTAVRINXWSenceBatchResultList& stWnds);
    /** The window object's members, in order, into `pJson`; false when out of memory. */
    static bool writeXWWnd(cJSON* pJson, const tagTAVRINXWSceneWndInfo& stWnd);
    /** A window object into the record in place: 0, or -1 (logged as `stMissing` says) without the area or a corner. */
    static int readXWWnd(const Reply& oReply, const cJSON* pJson, tagTAVRINXWSceneWndInfo& stWnd,
                         const XWMissingText& stMissing = kXWMissingInReply);

    // Virtual LEDs of a TV wall (xw_leds.cpp). An LED's bottom-right corner travels as "BottomRight".

    int createXWVirtualLED(std::uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo& stLED, std::uint32_t& udwLastChange);
    /** In place; -1 without the area, a corner, the background or the font. */
    int getXWVirtualLED(std::uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo& stLED);
    /** "ID" and the groups that the mask selects. */
    int setXWVirtualLED(std::uint32_t udwTVWallID, const tagTAVRINXWVirtualLEDInfo& stLED,
                        std::uint32_t& udwLastChange);
    int deleteXWOneVirtualLED(std::uint32_t udwTVWallID, std::uint32_t udwLEDID, std::uint32_t& udwLastChange);
    int deleteXWAllVirtualLED(std::uint32_t udwTVWallID, std::uint32_t& udwLastChange);
    /** 41 when the device counts none; -1 without "VirtualLEDInfos", or at an LED without one of its objects. */
    int findXWVirtualLEDList(std::uint32_t udwTVWallID, CVirtualLEDInfoList& oList);
    /** The LED object's groups that `udwMask` selects (all with ~0), after "ID"; false when out of memory. */
    static bool writeXWVirtualLED(cJSON* pJson, const tagTAVRINXWVirtualLEDInfo& stLED, std::uint32_t udwMask);
    /** An LED object into the record in place: 0, or -1 (logged as `stMissing` says) at the first object missing. */
    static int readXWVirtualLED(const Reply& oReply, const cJSON* pJson, tagTAVRINXWVirtualLEDInfo& stLED,
                                const XWMissingText& stMissing = kXWMissingInReply);

    // Scenes of a TV wall (xw_scenes.cpp).

    /** 41 when the device counts no scenes, -1 without "SceneInfos". */
    int findXWSceneCfgList(std::uint32_t udwTVWallID, CSceneInfoShortList& oList);
    int XWCreateSceneInfo(std::uint32_t udwTVWallID, tagTAVRINXWSceneInfoBase& stScene, std::uint32_t& udwLastChange);
    /** 5 and nothing sent for a modification type other than 0 (the name) and 1 (the scene). */
    int modifyXWSceneInfo(std::uint32_t udwTVWallID, const tagTAVRINXWSceneModifyInfo& stScene,
                          std::uint32_t& udwLastChange);
    int deleteXWSceneInfo(std::uint32_t udwTVWallID, std::uint32_t udwSceneID, std::uint32_t& udwLastChange);
    /** Makes the scene current, with 20 s for each attempt. */
    int setXWSceneStatus(std::uint32_t udwTVWallID, std::uint32_t udwSceneID, std::uint32_t& udwLastChange);
    int getXWSceneStatus(std::uint32_t udwTVWallID, std::uint32_t& udwSceneID);
    /** With `iTimeOut` seconds for each attempt. */
    int deleteXWSceneCurrent(int iTimeOut, std::uint32_t udwTVWallID);

    // Window display and screen control of a TV wall (xw_screens.cpp). The display operations read nothing of the
    // reply; the split-screen zoom and the name display print their bodies on one line.

    int setXWSplitScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID, const tagTAVRINSplitScreenInfo& stInfo);
    int zoomXWScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID, const tagTAVRINXWScreenZoomInfo& stInfo);
    int modifyXWWndNameDisplay(std::uint32_t udwTVWallID, std::uint32_t udwDisplayType);
    /** In place; a member that the reply lacks keeps its value. */
    int getXWSceenCtrlParam(std::uint32_t udwTVWallID, tagTAVRINXWScreenCtrlParamInfo& stParam);
    int setXWSceenCtrlParam(std::uint32_t udwTVWallID, const tagTAVRINXWScreenCtrlParamInfo& stParam,
                            std::uint32_t& udwLastChange);

    // Base maps (xw_screens.cpp). No protocol for them is known: each sends nothing, touches none of its
    // arguments and returns 0, and the list keeps what it held.

    int bindXWBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                      std::uint32_t& udwLastChange) const;
    int unbindXWBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                        std::uint32_t& udwLastChange) const;
    int modifybindXWedBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                              std::uint32_t& udwLastChange) const;
    int getbindXWedBaseMap(std::uint32_t udwTVWallID, tagTAVRINXWScreenBaseMapInfo& stInfo) const;
    int getXWBaseMap(tagTAVRINXWBaseMapInfo& stInfo) const;
    int deleteXWBaseMap(std::int32_t iBaseMapID) const;
    int findXWBaseMapList(CBaseMapInfoList& oList) const;
    int uploadXWBaseMap(const tagTAVRINXWBaseMapInfo& stInfo, const void* pvData) const;

    // Screen power of a TV wall (xw_power.cpp): at once, after a delay, and at set times.

    int manualXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWManualSwitchPower& stPower);
    int delayXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWDelaySwitchPower& stPower);
    int delDelayXWSwitchPower(std::uint32_t udwTVWallID);
    /** In place; a member that the reply lacks keeps its value. */
    int getXWTimingSwitchPower(std::uint32_t udwTVWallID, tagTAVRINXWTimingSwitchPower& stPower);
    int setXWTimingSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWTimingSwitchPower& stPower,
                               std::uint32_t& udwLastChange);
    // Live binds of panes, sequence binds of windows and their control (xw_binds.cpp). Sources carry their
    // credentials as addCredentials encodes them; credentials in replies are unscrambled whatever the mode.

    /** In place; -1 without "VideoInSource". The TV wall of the pane and `bLoginEnable` are left. */
    int getXWLiveBind(const tagTAVRINXWDisplayerID& stPane, tagTAVRINXWVideoSource& stSource);
    /** The source's credentials only when `bLoginEnable` is 1; after 60068 they go RSA-encoded in any case. */
    int createXWLiveBind(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                         std::uint32_t& udwLastChange);
    int deleteXWLiveBind(const tagTAVRINXWDisplayerID& stPane, std::uint32_t& udwLastChange);
    /** One zero-filled row per bind, TV wall 0; an empty list is 0. -1 without "LiveBindInfos" or a source. */
    int findXWLiveBind(std::uint32_t udwTVWallID, CLiveBindSourceList& oList);
    /** The window that `udwWindowID` names, in place: at most 128 sources. -1 without "VideoInSourceList". */
    int getXWSequenceBind(std::uint32_t udwTVWallID, tagTAVRINXWSequenceSourceList& stList);
    /**
     * The first `udwSourceNum` rows; after 60068 the key is fetched and the body built anew in RSA mode, each row
     * still carrying credentials only when its flag is 1. 5 and nothing sent for more than 128 rows.
     */
    int createXWSequenceBind(std::uint32_t udwTVWallID, const tagTAVRINXWSequenceSourceList& stList,
                             std::uint32_t& udwLastChange);
    int deleteXWSequenceBind(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t& udwLastChange);
    /** 41 when the device counts no binds; -1 without "SequenceBindInfos" or a bind's "VideoInSourceList". */
    int findXWSequenceBind(std::uint32_t udwTVWallID, CSequenceBindSourceList& oList);
    /**
     * The body of a sequence write: "WindowID", the one "RSAPublicKey" and the rows, all with one copy of the key,
     * encoded by the adapter's mode or, with `bForceRSA`, as RSA. 0; 5 for more than 128 rows or a credential too
     * long to scramble; 17 when the key cannot encrypt a password; 7.
     */
    int XWSequenceBindDepacketize(const tagTAVRINXWSequenceSourceList& stList, bool bForceRSA, JsonBody& oBody) const;
    int controlXWSequence(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t udwOperation);
    int modifyXWSequenceInterval(std::uint32_t udwTVWallID, std::uint32_t udwWindowID,
                                 std::uint32_t udwSequenceInterval);
    /** 41 when the device counts no sequences, -1 without "SequenceList". */
    int findXWSequenceStatus(std::uint32_t udwTVWallID, CSequenceStatusList& oList);
    // Playback in a pane (xw_playback.cpp).

    /**
     * Starts the playback of a span in a pane; "TaskNo" into `udwTaskNo`, which stays when the reply has none or
     * the start fails. Sends the credentials when `bLoginEnable` is 1, and once more, RSA-encoded, after 60068.
     * 5, 17 or 7 from the encoding, with nothing sent.
     */
    int startXWPlayback(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWChannels& stChannels,
                        std::uint32_t& udwTaskNo);
    int stopXWPlayback(const tagTAVRINXWDisplayerID& stPane, std::uint32_t udwTaskNo);
    /** The device's "StatusCode" for a refused command; -1 for a reply without an envelope; "Data" may be absent. */
    int controlXWPlayback(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWPlaybackParam& stParam);

    // Streams that the panes of a TV wall decode (xw_streams.cpp).

    /** 41 when the device counts no streams; -1 without "StreamInfos", or at a stream without an object of it. */
    int findXWStreamList(std::uint32_t udwTVWallID, CStreamInfoList& oList);
    // Scene details (xw_scene_detail.cpp): the four arrays of a detail are filled only when each size equals the
    // scene's count of its kind. 5 and nothing sent for a null array with a size above 0.

    /** The scene `udwSceneID` of the wall that the record's `udwTVWallID` names. */
    int getXWSceneInfo(std::uint32_t udwSceneID, tagTAVRINXWSceneInfoDetail& stDetail);
    /** The current scene of the wall `udwTVWallID`. */
    int getXWSceneCurrent(std::uint32_t udwTVWallID, tagTAVRINXWSceneInfoDetail& stDetail);
    /**
     * The scene-detail object "Data" of the reply into the record. All four counts 0: 0 with four sizes 0 and no
     * array touched. -1 when a kind with a count has no list; 7 with the four counts written into the sizes when
     * one differs; else the entries in place, 0, or -1 at the first entry without one of its objects.
     */
    static int praseXWSceneInfo(const Reply& oReply, tagTAVRINXWSceneInfoDetail& stDetail);
    // Decoding states of the panes (xw_decode.cpp).

    /**
     * One decoding state of a reply into the record in place; a member that the object lacks keeps its field. 40
     * for a null object, or without "Resolution" (the members before it written).
     */
    static int praseXWDecodeInfo(const cJSON* pJsDecodeInfo, tagTAVRINXWDecodeInfo& stDecodeInfo);
    /**
     * Appends one state per entry of "DecodeInfoList", at most "Num" of them; `udwNum` receives the number
     * appended once the device has answered. 41 when "Num" is 0 or missing, 40 without the list or at a state
     * without "Resolution" (the states before it stay).
     */
    int findXWDecodeInfoList(std::uint32_t& udwNum, CXWDecodeInfoList& oList);
    /** The pane that the record's TV wall, window and split index name, in place; 40 without "Resolution". */
    int getXWDecodeInfo(tagTAVRINXWDecodeInfo& stDecodeInfo);
    // Live play in a pane (xw_live.cpp). The source's credentials travel by the credential mode, and a 60068 brings
    // one key fetch and one resend with the password RSA-encrypted.

    /**
     * Starts decoding the source in the pane; the device's "TaskNo" into `udwTaskNo`, which stays when the reply
     * names none. With "TCPMode" 1 the pane pulls from this host's address at the port after the source address's
     * last ':'. 5 and nothing sent for such an address without ':', an unterminated text or a credential over 192
     * characters to be scrambled; 17 when a key is held and the password cannot be encrypted.
     */
    int startXWRealPlay(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                        std::uint32_t& udwTaskNo);
    int stopXWRealPlay(const tagTAVRINXWDisplayerID& stPane, std::uint32_t udwTaskNo);
    /** Stops whatever live play the pane runs; the body is one blank. */
    int stopXWRealPlayWithoutTaskNo(const tagTAVRINXWDisplayerID& stPane);
    /**
     * The port of a source address: the decimal number after its last ':' (0 when no digit follows, and for an
     * empty address). 5, logged, for an address without ':'.
     */
    static int readXWSourcePort(const std::string& strUrl, int& iPort);

private:
    struct KeyState {
        int iCredentialMode;
        std::string strE;
        std::string strN;
    };
    KeyState keyState() const;
    static int parseEnvelope(const char* pszText, bool bDataOptional, int& iStatus, cJSON*& pData, cJSON*& pRoot);
    int putCredentials(cJSON* pSource, const KeyState& stKey, const std::string& strUserName,
                       const std::string& strPassword) const;
    /** "LoginName" and "PIN" alone, encoded with `stKey`: 0, 5, 17 or 7 as addCredentials says. */
    int putLogin(cJSON* pSource, const KeyState& stKey, const std::string& strUserName,
                 const std::string& strPassword) const;
    static int putKey(cJSON* pSource, const KeyState& stKey);
    struct Secret;
    int sendWithPasswords(HylaCall stCall, cJSON* pRoot, const Secret* pstSecrets, std::size_t uiSecrets,
                          const char* pszResendFail);

    mutable std::mutex m_oStateLock; // guards the login record, the key texts and the mode
    CLoginInfoHYLAEx m_stLoginInfo;
    mutable CRWLock m_oChlLock;
    std::map<int, CChlInfoHYLA> m_mapChlInfo;
    std::string m_strRSAPublicKeyE; // decimal
    std::string m_strRSAPublicKeyN; // hexadecimal
    int m_bStringEncode = 1;        // scrambled until the device's key is known
    std::atomic<std::uint32_t> m_udwSubscribeID{0};

    static std::atomic<std::uint32_t> m_udwCreatedID;
};

} // namespace ns_OstrelDEV
