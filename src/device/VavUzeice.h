// One logged-in device: the object whose address the application holds as its device handle.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/find_list.h"
#include "base/lock.h"
#include "base/ref_object.h"
#include "device/dmc_lists.h"
#include "events/wan_alarm.h"
#include "hyla/hylaplus.h"
#include "onvif/onvif_records.h"
#include "onvif/onvifmanage.h"
#include "tavrin/alarm.h"
#include "tavrin/alarm_io.h"
#include "tavrin/capability.h"
#include "tavrin/cloud.h"
#include "tavrin/device_info.h"
#include "tavrin/device_time.h"
#include "tavrin/disk.h"
#include "tavrin/dmc.h"
#include "tavrin/errors.h"
#include "tavrin/imaging.h"
#include "tavrin/login.h"
#include "tavrin/network.h"
#include "tavrin/osd.h"
#include "tavrin/ptz.h"
#include "tavrin/record.h"
#include "tavrin/smart.h"
#include "tavrin/storage.h"
#include "tavrin/tv_wall.h"
#include "tavrin/video.h"

namespace ns_OstrelDEV {

/** The control of a passive-decoding task; no control is defined yet. */
struct tagTAVRIN_PASSIVEDECODE_CONTROL {};

/** How a find list was taken out of its device. */
enum class FindTake {
    Absent,  // the device holds no list under the handle
    Foreign, // it holds one of another kind, which stays
    Taken,   // the list is out and belongs to the caller
};

/** What a failed recording search gives: 8 where the device does not offer the search, else 254. */
inline int searchFailure(int iRet) noexcept
{
    return iRet == TAVRIN_E_NOT_SUPPORTED ? iRet : TAVRIN_E_RECORD_SEARCH_FAILED;
}

class CVavUzeice : public CRefObject {
public:
    CVavUzeice() = default;
    /** Frees the find lists still held; sends the device nothing. */
    ~CVavUzeice() override;

    std::string getAddr() const { return m_strAddr; }
    std::uint16_t getPort() const { return m_usPort; }
    std::string getUsername() const { return m_strUsername; }
    /** A copy: the password may be changed while the session runs. */
    std::string getPasswd() const;
    /** Replaces the session's password everywhere the session uses it, as one step. */
    void setPasswd(const std::string& strPasswd);
    int getOnvifPort() const { return m_iOnvifPort; }
    int getRtspPort() const { return m_iRtspPort; }
    int getNetWorkMode() const { return m_iNetWorkMode; }
    void setNetWorkMode(int iNetWorkMode) { m_iNetWorkMode = iNetWorkMode; }
    int getCloudConnetMode() const { return m_iCloudConnectMode; }
    int getAddrType() const { return m_iAddrType; }
    int getIsCloudLogin() const { return m_iIsCloudLogin; }
    int getDevType() const { return m_iDevType; }
    int getManufacturer() const { return m_iManufacturer; }
    /** The type and maker that the login read from the device's scopes. */
    void setDevType(int iDevType) { m_iDevType = iDevType; }
    void setManufacturer(int iManufacturer) { m_iManufacturer = iManufacturer; }

    // The protocol adapters, held by value and built sending nothing.
    COnvif& onvif() { return m_oOnvif; }
    CHYLAPlus& hyla() { return m_oHylaPlus; }

    /** The device's ONVIF scopes, as the login read them. */
    void setScopes(std::vector<std::string> vecScopes);

    // ---- Channel tables (channels.cpp) ------------------------------------------------------------------------
    // Channel numbers and stream types as the application names them, translated to the device's tokens. The
    // video-input table is rebuilt whole from the media service; the output table only grows; the recording
    // tokens are stored by recording searches.

    /** Reads sources, profiles and (fish-eye) views and rebuilds the video-input table; 0 or the read's code. */
    int getSourceChnInfo();
    void saveVideoInToken(const std::vector<std::string>& vecAudioSources,
                          const std::vector<std::string>& vecVideoSources,
                          const std::vector<COnvifMediaProfile>& vecProfiles);
    /** One channel per view of a fish-eye camera in a multi-view mode. */
    void saveVideoConfigurationInToken(const std::vector<std::string>& vecAudioSources,
                                       const std::vector<tagTAVRINFishEyeInfo>& vecConfigurations,
                                       const std::vector<COnvifMediaProfile>& vecProfiles);
    /** Appends outputs numbered from the table's size plus 1; a number already held keeps its entry. */
    void saveVideoOutToken(const std::vector<std::string>& vecOutputs);
    void saveRecordingToken(int iChannel, const std::string& strToken);
    /** The channel's recording; null when none is stored. The caller holds m_oRecordingTokenLock for reading. */
    CRecordingToken* getChnRecordingToken(int iChannel);
    CRWLock& recordingTokenLock() { return m_oRecordingTokenLock; }

    // Look-ups. getChnVideoIn and getVideoInParam take no lock: the caller holds videoInLock() while it uses the
    // record, which a rebuild frees.

    CRWLock& videoInLock() { return m_oVideoInLock; }
    /**
     * What a channel or stream missing from the video-input table gives: 8 on a decoder or wall controller, which
     * shows streams and has no video input of its own to view, search or set, else 5 (the caller named a channel
     * that the device does not have).
     */
    int missingChannelCode() const
    {
        return m_iDevType == TAVRIN_DEVICE_DECODER || m_iDevType == TAVRIN_DEVICE_DMC ? TAVRIN_E_NOT_SUPPORTED
                                                                                      : TAVRIN_E_INVALID_PARAM;
    }
    /** 0 and the channel's profile token for the stream type; missingChannelCode() when the channel, stream or
     *  token is missing. */
    int getProfileToken(int iChannel, int iStreamType, std::string& strToken);
    CVideoIn* getChnVideoIn(int iChannel);
    CVideoInParam* getVideoInParam(CVideoIn& oVideoIn, int iStreamType);
    /** The output's record; null when absent. The table is written only while logging in. */
    const CVideoOut* getChnVideoOut(int iOutput);
    /**
     * The channel that a relay output token names: "AlarmOutput_D<n>_..." stores n (1 to 255) and gives 0;
     * "AlarmOutput_<n>" gives 0 and leaves `iChannel`; anything else 5.
     */
    int outPutToken2ChannelID(const char* pszRelayOutputToken, int& iChannel);
    /** The device's video-input count; a count still unset becomes the table's size. */
    int getVideoInNum();
    int getVideoOutNum();
    void setVideoInNum(int iVideoInNum) { m_iVideoInNum = iVideoInNum; }
    /** 0 and the name that the name scope carries (escapes as they stand); -1 without scopes. */
    int getDevName(std::string& strName);

    // Channel lists (channel_lists.cpp).

    /** Rebuilds the table, then fills one record per channel; 16 and the needed count when `iCount` is short. */
    int queryVideoChlList(int& iCount, tagTAVRINVideoChlDetailInfo* pstList);
    int queryVideoChlListEx(int& iCount, tagTAVRINVideoChlDetailInfoEx* pstList);
    /** One channel from the table as it stands, its PTZ asked for once; 5 for a channel it does not hold. */
    int queryVideoChlInfo(int iChannel, tagTAVRINVideoChlDetailInfo& stInfo);
    /** Stores the device's answer whether the channel has PTZ in its table entry, if it has one. */
    void storePtzSupport(int iChannel, std::int32_t bPtzSupport);
    /** 100 re-reads the channel, 101 and 106 remove it; 5 for another type. */
    int updateVideoChlInfo(int iChannel, int iUpdateType);
    /** Removes one channel; the caller holds videoInLock() for writing. */
    int deleteChnVideoInfo(int iChannel);
    int getChlDeviceDetailList(CDevChlDetailQryList& oList) { return m_oHylaPlus.getChlDeviceDetailList(oList); }
    int getChlDeviceDetailListEx(CDevChlDetailQryListEx& oList) { return m_oHylaPlus.getChlDeviceDetailListEx(oList); }

    // PTZ (ptz.cpp, ptz_tour.cpp). Every request names the media profile of the channel's main stream; each gives 0,
    // 5 for a channel without one, or the code of the failed request.

    /** The presets in the device's order: number from the token, name cut to 31 characters. */
    int getPTZPresetList(int iChannel, tagstTAVRINPtzAllPresets* pstPresets);
    /** 0 sets the preset named `pszPresetName` (5 for null), 1 removes it, 2 goes to it; 5 for another command. */
    int ctrlPTZPreset(int iChannel, int iCommand, const char* pszPresetName, int iPresetID);
    /** The command codes of TAVRIN_PTZControl(); 5 for another code, with nothing sent. */
    int ctrlPTZMove(int iChannel, int iCommand, int iSpeed);
    /** 0 stores the home position, 1 goes to it; 5 for another command. */
    int ctrlPTZHomePosition(int iChannel, int iCommand);
    /** Zooms into a centred area (+-5000 at the edges) drawn from left to right, else out of it. */
    int operatePTZArea(int iChannel, const tagTAVRINPtzOperateAreaInfo& stArea);
    /** Where the camera points and whether it moves; written only on success. */
    int getPTZStatus(int iChannel, tagTAVRINPTZStatus* pstStatus);
    /** Goes to the position at zero speed. */
    int absoluteMovePTZ(int iChannel, const tagTAVRINPTZAbsoluteMove& stMove);
    /** 0 creates a cruise under the device's number, 1 modifies, 2 removes, 3 starts and 4 stops cruise
     *  `iCruiseID`; 5 for another command. At most 32 points are sent. */
    int ctrlPTZCruise(int iChannel, int iCommand, const tagTAVRINCruiseInfo* pstCruise);
    /** At most 16 cruises of at most 32 points; -1 when the device has none. */
    int getPTZCruiseList(int iChannel, tagTAVRINCruiseList* pstList);
    /**
     * The track commands of TAVRIN_PTZTrackCruise(); creating writes at most 7 characters of the new track's name
     * and a terminator into `pszTrackName`. 38 for a channel without tracks, 5 for another command.
     */
    int ptzTrackCruise(int iChannel, int iCommand, char* pszTrackName);
    /** The channel's first track; 38 for a channel without tracks. */
    int getPTZTrackCruiseList(int iChannel, tagTAVRINPtzTrackinfo* pstTracks);

    // ---- Imaging (imaging.cpp) ---------------------------------------------------------------------------
    // A channel's picture over the ONVIF imaging service, on its video source token; every write reads the
    // device's settings, changes its own group and sends them all back. 5 for a channel without an entry or token.

    /** The four picture values on 0 to 255 over the device's ranges, which are asked for once per channel. */
    int getImagingCfg(int iChannel, tagTAVRINImagingSetting& stSetting);
    /** Writes the four values; one that is as the last read gave it goes back as the device's own value. */
    int setImagingCfg(int iChannel, const tagTAVRINImagingSetting& stSetting);
    int getFocusInfo(int iChannel, tagTAVRINFocusInfo& stInfo);
    int setFocusInfo(int iChannel, const tagTAVRINFocusInfo& stInfo);
    int getIrCutFilterInfo(int iChannel, tagTAVRINIrFilterInfo& stInfo);
    int setIrCutFilterInfo(int iChannel, const tagTAVRINIrFilterInfo& stInfo);
    int getDefoggingInfo(int iChannel, tagTAVRINDefoggingInfo& stInfo);
    int setDefoggingInfo(int iChannel, const tagTAVRINDefoggingInfo& stInfo);
    // Image capabilities and enhancement over HYLA: the adapter's codes, logged here when they are not 0.
    int getChnImgCapabilities(int iChannel, tagTAVRINImageCapabilities& stCap);
    int setChnImgEnhance(int iChannel, const tagTAVRINImagingEnhance& stEnhance);
    int getChnImgEnhance(int iChannel, tagTAVRINImagingEnhance& stEnhance);

    // ---- Disks and manual recording (disks.cpp), over the plus service -----------------------------------------

    /** At most 256 disks with their status codes; the record is written only on success. */
    int getDiskInfoList(tagTAVRINDiskInfoList& stList);
    /** Starts (1) or stops (0) recording the record's channel; 5 for a channel without a main stream. */
    int setManualRecord(int iAction, tagTAVRINManualRecordcfg stRecord);

    // Alarm inputs and outputs (alarm_io.cpp).

    /** Channel 0: the device's digital inputs, at most 64. */
    int getAlarmInputInfo(int iChannel, tagTAVRINAlarmInputInfoList& stList);
    /** Channel 0: the device's relay outputs, at most 64; a recorder's tokens name their channels. */
    int getAlarmOutputList(int iChannel, tagTAVRINAlarmOutputList& stList);
    int setAlarmOutputInfo(const tagTAVRINAlarmOutputInfo& stOutput) { return m_oOnvif.setAlarmOutPutCfgs(stOutput); }
    int triggerAlarmOutput(const tagTAVRINTriggerAlarmOutput& stTrigger)
    {
        return m_oOnvif.triggerAlarmRelayOutput(stTrigger);
    }
    /** Channel 0: every output switch's alarm state; another: the switches of that channel, -1 when none. */
    int getOutputSwitchesAlarmStatusList(int iChannel, tagTAVRINOutputSwitchesAlarmStatusList& stList);
    int setOutputSwitchesManualAlarmStatus(const tagTAVRINOutputSwitchesManualAlarmInfo& stInfo)
    {
        return m_oHylaPlus.setOutputSwitchesAlarmStatus(stInfo);
    }
    /** The digital inputs, for a find list. */
    int getAlarmInputList(CAlarmInputQryList& oList) { return m_oOnvif.getAlarmInputInfo(oList); }
    /** The relay outputs, for a find list; a recorder's tokens name their channels. */
    int getAlarmOutputList(CAlarmOutputQryList& oList);

    // The devices behind the channels (device_info.cpp).

    int getDeviceChlInfo(int iChannel, tagTAVRINChlDeviceInfo& stInfo);
    /** 1 in the flag when the device records: search and replay services, and for the maker's own devices at
     *  least one recording. 0, or the code of a failed recording summary (the flag is then 0). */
    int getRecordingCap(std::int32_t& iSupportRecord);
    int getChlDeviceInfoList(CDevChlInfoQryList& oList) { return m_oHylaPlus.getChlDeviceInfoList(oList); }
    int getSDKInfoList(CSDKInfoList& oList) { return m_oHylaPlus.getSDKInfoList(oList); }

    // Statistics (statistics.cpp).

    /** Resets the channel's passenger-flow counters, through the second path when the first fails. */
    int resetPassengerFlow(int iChannel);
    /** The policy for full storage, in the device's codes; failures are logged with the device's address. */
    int SetFullStrategy(std::uint32_t udwStrategy);
    int GetFullStrategy(std::uint32_t& udwStrategy);
    // ---- On-screen display and privacy masks (osd.cpp, privacy_mask.cpp) -------------------------------------
    // Over ONVIF, named by the video source configuration of the channel's main stream; each gives 0, 5 for a
    // channel without one or a value out of range (nothing sent then), or the code of the failed request.

    /** What the channel's OSD can show; read from the device once and kept. */
    int getOsdAbility(int iChannel, tagTAVRINOsdAbilityInfo& stAbility);
    /** The channel's OSD in the fixed layout, filled whole; the OSDs' tokens are kept for the next write. */
    int getOsdCfgs(int iChannel, tagTAVRINOsdCfgInfo* pstInfo);
    /**
     * Writes the time and name OSDs and the first `wTextNum` overlays (at most six), after reading the device's
     * current tokens: an enabled OSD is changed or created, a disabled one deleted. Every position is checked
     * first, also those of disabled OSDs.
     */
    int setOsdCfgs(int iChannel, const tagTAVRINOsdCfgInfo* pstInfo);
    /** The channel's first eight OSDs as a list. */
    int getOsdCfgsEx(int iChannel, tagTAVRINChlOsdCfgList* pstList);
    /**
     * Changes the listed OSDs in place, each named by its number: "<n-1>" on a camera, "00<chl>0<n-1>" on a
     * recorder (at most seven characters), an empty token on other devices.
     */
    int setOsdCfgsEx(int iChannel, const tagTAVRINChlOsdCfgList* pstList);
    /** The token that a list-form OSD number names on this kind of device. */
    std::string listOsdToken(int iChannel, std::uint32_t udwID) const;

    // Over HYLA: forwards that return the adapter's result.
    int getDeviceOSDCapability(int iChannel, tagTAVRINOsdCapabilities* pstCap)
    {
        return m_oHylaPlus.getDeviceOSDCapability(iChannel, pstCap);
    }
    int getDeviceOSDContentStyle(int iChannel, tagTAVRINOsdContentStyle* pstStyle)
    {
        return m_oHylaPlus.getDeviceOSDContentStyle(iChannel, pstStyle);
    }
    int setDeviceOSDContentStyle(int iChannel, tagTAVRINOsdContentStyle* pstStyle)
    {
        return m_oHylaPlus.setDeviceOSDContentStyle(iChannel, pstStyle);
    }
    int getDeviceOSDContent(int iChannel, tagTAVRINOsdContent* pstContent)
    {
        return m_oHylaPlus.getDeviceOSDContent(iChannel, pstContent);
    }
    int setDeviceOSDContent(int iChannel, tagTAVRINOsdContent* pstContent)
    {
        return m_oHylaPlus.setDeviceOSDContent(iChannel, pstContent);
    }

    // Privacy masks, over the plus service. Indexes count from 1.

    /** The most masks of the channel, asked until the device names at least one; 38 while it names none. */
    int getPrivacyMaskCap(int iChannel, int& iCount);
    /** The device's masks into the first areas, with their indexes; the areas behind them are left. */
    int getPrivacyMaskInfo(int iChannel, tagPrivacyMaskPara* pstPara);
    /**
     * Compares every slot up to the channel's capability with the device's mask of the same position and creates
     * or changes where they differ; every area that is to be sent is checked before the first request.
     */
    int setPrivacyMaskInfo(int iChannel, const tagPrivacyMaskPara* pstPara);
    /** Deletes the mask of the index; 5 when the device lists none of it. */
    int deletePrivacyMaskInfo(int iChannel, int iIndex);
    // ---- Network settings (network.cpp) -----------------------------------------------------------------------
    // NTP, interface, protocols and name over ONVIF; DNS and network cards over HYLA. Reads fill the record in
    // place; failures of the HYLA forwards are logged with the device's address.

    /** The first server of the list that the DHCP flag names; an empty list leaves type and address. */
    int getNTPcfg(tagTAVRINSystemNTPInfo& stInfo);
    int setNTPCfg(const tagTAVRINSystemNTPInfo& stInfo);
    /** -1 after the other fields are filled when the prefix length is no mask of the table. */
    int getNetworkInterfaces(tagTAVRINNetworkInterfaces& stInfo);
    /** 5 with nothing sent for a mask that is not one of the 32 contiguous masks exactly. */
    int setNetworkInterfaces(const tagTAVRINNetworkInterfaces& stInfo);
    /** The dotted mask of a prefix length 1 to 32 (the name says the reverse): 0, or -1. */
    static int subnetMaskToPrefixLength(int iPrefixLength, std::string& strMask);
    /** The prefix length of a dotted mask: 0, or 5 for a text that is none of the table's. */
    static int prefixLengthToSubnetMask(const std::string& strMask, int& iPrefixLength);
    /** At most 16 protocols; the port keeps its full value. */
    int getNetworkProtocols(tagTAVRINUpnpNatState& stState);
    /** The first `iSize` entries; 5 with nothing sent for a size outside 1 to 16. */
    int setNetworkProtocols(const tagTAVRINUpnpNatState& stState);
    int modifyDeviceName(const char* pszName) { return m_oOnvif.modifyDeviceName(pszName); }
    /** The login's address and the ports that the library uses; asks the device nothing. */
    int GetNetworkInfo(tagTAVRINNetworkInfo& stInfo) const;
    int getDeviceDNSInfo(tagTAVRINDNSInfo& stInfo);
    int setDeviceDNSInfo(const tagTAVRINDNSInfo& stInfo);
    int getDeviceNetWorkCardsInfo(tagTAVRINNetworkCardsInfo& stInfo);
    int setDeviceNetWorkCardsInfo(const tagTAVRINNetworkCardsInfo& stInfo);

    // ---- Device time and maintenance (device_time.cpp) -----------------------------------------------------

    /**
     * The zone index (255 when the device's zone is none of the table's) and the device's local date and time.
     * -1 for a zone text shorter than 4 characters. `pstSysTime`, when given, receives the device's whole reply.
     */
    int getSyncTime(tagTAVRINSystemTimeInfo& stInfo, COnvifSysTime* pstSysTime = nullptr);
    /** The local time taken in the zone of `iTimeZone`, whatever this computer's zone, sent as a manual time. */
    int setSyncTime(const tagTAVRINSystemTimeInfo& stInfo);
    /** "CDT" and the offset less the shift as [-]hours:minutes, into `strName`; always 0. */
    static int setDSTOffsetTime(int iZoneOffset, int iDSTShift, std::string& strName);
    int getDSTCfgInfo(tagTAVRINDSTCfgInfo& stInfo);
    int setDSTCfgInfo(const tagTAVRINDSTCfgInfo& stInfo);
    int reboot(std::string& strMessage) { return m_oOnvif.reboot(strMessage); }
    /** 0 hard, 1 soft. */
    int setSystemFactoryDefault(int iMode) { return m_oOnvif.setSystemFactoryDefault(iMode); }
    /** Keeps the token under the key of (a, b), replacing one kept before. */
    void saveTaskToken(std::uint16_t usFirst, std::uint16_t usSecond, const std::string& strToken);
    /** The token kept under (a, b); false when there is none. */
    bool getTaskToken(std::uint16_t usFirst, std::uint16_t usSecond, std::string& strToken) const;
    /** (a << 16) | b. */
    static std::uint32_t convertToDCServiceKey(std::uint16_t usFirst, std::uint16_t usSecond);
    /** The value's signed decimal text. */
    static std::string getStrByInt(std::int64_t llValue);

    // ---- Decoder TV-wall output (tv_wall.cpp) ------------------------------------------------------------------
    // The outputs of a decoder by channel number (the video-output table), their panes by number from 1 in layout
    // order. The receiver of a pane that a play or a listing saw is kept in the task-token table under (output,
    // pane) until a stop deletes it.

    /** Fills entry k with the k-th output description, for as many as the array holds; writes no count. */
    int getDCProfiles(tagTAVRINVideoOutALLprofiles& stProfiles);
    int getTVWallLayout(int iOutput, int& iPaneNum);
    /** A layout of that many default panes; none for a count of 0 or below. */
    int setTVWallLayout(int iOutput, int& iPaneNum);
    /** -1 when the output's configuration carries no standard. */
    int getChlVideoFormat(int iOutput, int& iStandard);
    int setChlVideoFormat(int iOutput, int iStandard);
    /** The pane's receiver token and the receiver's configuration; 5 for a pane outside the layout. */
    int playToTVWall(std::uint16_t usOutput, std::uint16_t usPane, COnvifReceiverInfo& oReceiver);
    int realPlayToTVWall(const tagTAVRINPriviewTVWallInfo& stInfo);
    int playBackToTVWall(const tagTAVRINReplayTVWallInfo& stInfo);
    /** At most TAVRIN_MAX_RECEIVER_NUM panes; the count is set before the first pane is read. */
    int getReceiverInfoList(std::uint16_t usOutput, tagTAVRINReceiverInfoList* pstList);
    /** Deletes the kept receiver of the pane, and forgets it once the device has deleted it; 5 when none is kept. */
    int stopPlayToTVWall(std::uint16_t usOutput, std::uint16_t usPane);

    // Passive decoding (tv_wall.cpp): the application feeds a pane of an XW wall itself. The pane pulls from this
    // host (a live play of the source), and the task keeps its pane, its data port and its data connection. No
    // transport for the data exists yet, so every start fails with -1 once it has stopped the device's task again.

    /** 5 for a source address without ':' before anything is sent; a failure after the device's start stops it. */
    int startPassiveDecode(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                           std::uint32_t& udwTaskNo);
    /** -1 for a task without a data connection. */
    int sendPassiveData(std::uint32_t udwTaskNo, const tagTAVRINPassiveDecodeSend& stSend);
    /** Stops the device's task, then forgets the task; -1 for a task not started here or one without connection. */
    int stopPassiveDecode(std::uint32_t udwTaskNo);
    /** Does nothing and gives 0; nothing calls it. */
    int getPassiveDecodeStatus(std::uint32_t udwTaskNo);
    /** Does nothing and gives 0; nothing calls it. */
    int ctrlPassiveDecode(int iCommand, tagTAVRIN_PASSIVEDECODE_CONTROL stControl);

    // ---- Storage quota (storage.cpp) ---------------------------------------------------------------------------

    int GetCapacity(tagTAVRINCIGetQuotainolist& stList);
    int SetCapacity(const tagTAVRINCISetQuotaInfo& stInfo);

    // ---- Stream and snapshot addresses (live.cpp) -------------------------------------------------------------

    /** The live RTSP address of the channel's stream, as the device gives it; 5 without a profile token. */
    int getStreamUrl(int iChannel, int iStreamType, std::string& strUrl);
    /**
     * Whether `strHost` is the login's host (case ignored): the name that the login was given, or the address that it
     * resolved to, or one that the device's own service addresses name.
     */
    bool isOwnHost(const std::string& strHost) const;
    /** Writes the login's credentials into the stream address `strUrl` when it names the device's own host. */
    void addStreamCredentials(std::string& strUrl) const;
    int getSnapShotUrl(int iChannel, int iStreamType, std::string& strUrl);
    int makeKeyFrame(int iChannel, int iStreamType);
    /**
     * Downloads the snapshot at `strUrl` into `pszFileName` plus ".jpg", creating its directories, with the
     * session's credentials. 5 for a path of 260 bytes or more (nothing is touched); -1 when the download fails.
     */
    int saveSnapShotFile(const std::string& strUrl, const char* pszFileName, int iCaptureMode);
    // ---- Smart alarms and traffic-statistic report time (smart_rules.cpp) --------------------------------------
    // Kept by the device in the analytics configuration of the channel's main stream: every call fetches the rules
    // and modules; every write sends both lists back whole, rules first, and undoes nothing when the modules fail.

    /**
     * The channel's analytics token and its current rules and modules, with the positions of the first rule and
     * the first module whose names hold the alarm type's keyword. 0; 5 for a channel or main stream that the table
     * lacks; the fetch's code; -1 when no rule or no module is of the kind.
     */
    int getAnalysisBasicInfo(int iChannel, int iAlarmType, int& ruleIdx, int& moduleIdx, std::string& strToken,
                             std::vector<COnvifAnalysisInfo>& vecRules, std::vector<COnvifAnalysisInfo>& vecModules);
    int getTamperAlarmInfo(int iChannel, tagTAVRINTamperAlarmInfo& stInfo);
    int setTamperAlarmInfo(int iChannel, const tagTAVRINTamperAlarmInfo& stInfo);
    int getMotionAlarmInfo(int iChannel, tagTAVRINMotionAlarmInfo& stInfo);
    int setMotionAlarmInfo(int iChannel, const tagTAVRINMotionAlarmInfo& stInfo);
    int getCrossLineAlarmInfo(int iChannel, tagTAVRINCrossLineAlarmInfo& stInfo);
    int setCrossLineAlarmInfo(int iChannel, const tagTAVRINCrossLineAlarmInfo& stInfo);
    int getIntrusionAlarmInfo(int iChannel, tagTAVRINIntrusionAlarmInfo& stInfo);
    int setIntrusionAlarmInfo(int iChannel, const tagTAVRINIntrusionAlarmInfo& stInfo);
    int getTrafficStatisticReportTime(int iChannel, tagTAVRINTrafficStatisticsReportTime& stInfo);
    int setTrafficStatisticReportTime(int iChannel, const tagTAVRINTrafficStatisticsReportTime& stInfo);

    /** 1 and the seconds of a text that holds "PT" (hours, minutes and seconds from its third character); else 0. */
    static int convertStatisticReportTimetoInt(const std::string& strText, int& iSeconds);
    /** "PT<seconds>S" into `pszBuffer` (at least 32 bytes): 1, or 0 for null. */
    static int convertStatisticReportTimetoString(int iSeconds, char* pszBuffer);
    /** 1 for exactly "true", else 0, into `iEnable`; returns 1. */
    static int convertStatisticReportEnabletoBool(const std::string& strText, int& iEnable);
    /** "true" for 1, "false" for any other value, into `pszBuffer` (at least 32 bytes): 1, or 0 for null. */
    static int convertStatisticReportEnabletoString(int iEnable, char* pszBuffer);
    // Maintenance and firmware (maintenance.cpp).

    /**
     * Starts an ONVIF firmware upgrade, waits the device's upload delay and posts the image to the address it
     * named; the expected down time into `iTimeDelay` before the post. 39 for a delay below 0 or of 21000 ms and
     * more, and for a failed post.
     */
    int upgradeDevFirmware(const std::string& strFilePath, std::int32_t& iTimeDelay);
    /**
     * Model, serial number and firmware version from the device information, the name from fresh scopes (a
     * failure there leaves it empty) and the hardware address of the network interface; the first failed read
     * gives its code, with what was read before it already in the record.
     */
    int getDeviceInfo(tagTAVRINDeviceBasicInfo& stInfo);
    /** The configuration backup into the file `strPath`; restored from it. */
    int getSystemBackup(const std::string& strPath) { return m_oOnvif.getSystemBackup(strPath); }
    int restoreSystem(const std::string& strPath) { return m_oOnvif.restoreSystem(strPath); }
    int getNetWorkBandWidth(tagstTAVRINBandWithInfo& stInfo) { return m_oHylaPlus.getNetWorkBandWidth(&stInfo); }
    /** 38 without a request for a channel other than 0. */
    int getUpgradeInfo(int iChannel, tagTAVRINUpgradeInfo& stInfo);
    /** The device itself or the listed channels, then the image for type 3; the recorder's task ID into strTaskID. */
    int upgradeDevice(tagTAVRINUpgradeDevice stUpgrade, std::string& strTaskID);
    /** A camera's own status (types 1 and 2), else the channels' statuses. */
    int getUpgradeStatuses(CUpgradeStatusQryList& oList);
    /** The status of one channel; 41 when the device reports none for it. */
    int getUpgradeStatusByChl(int iChannel, tagTAVRINUpgradeStatus& stStatus);
    int uploadCustomFile(tagTAVRINCustomFileInfo stInfo);
    int cleanDevConfig() { return m_oHylaPlus.cleanDevConfig(); }
    int getChannelPermission(const std::string& strUserName, CChnPermissionQueryList& oList)
    {
        return m_oHylaPlus.getChannelPermission(strUserName, oList);
    }
    int getSysDiagnosisFileUrl(const char* pszFileName, tagTAVRINDiagnosisInfoURL& stUrl)
    {
        return m_oHylaPlus.getSysDiagnosisFileUrl(pszFileName, stUrl);
    }
    int findSysDiagnosisInfoList(long long llBegin, long long llEnd, std::int32_t& iFileNum, CDiagnosisInfoList& oList)
    {
        return m_oHylaPlus.findSysDiagnosisInfoList(llBegin, llEnd, iFileNum, oList);
    }
    int queryPackStatus(const char* pszFilePath, std::int32_t& iStatus)
    {
        return m_oHylaPlus.queryPackStatus(pszFilePath, iStatus);
    }
    int downloadFileStream(tagTAVRINDownDiagnosisFileInfo& stInfo) { return m_oHylaPlus.downloadFileStream(stInfo); }
    int getFaceFeatureList(CFaceFeatureQryList& oList, int iChannel, std::uint32_t& uiCount)
    {
        return m_oHylaPlus.getFaceFeatureList(oList, iChannel, uiCount);
    }
    int setFaceFeatureFile(int iChannel, const char* pszFilePath)
    {
        return m_oHylaPlus.setFaceFeatureFile(iChannel, pszFilePath);
    }
    int deleteFaceFeatureFile(int iChannel) { return m_oHylaPlus.deleteFaceFeatureFile(iChannel); }

    // Users (users.cpp).

    int getUserDetailInfo(tagTAVRINUserDetailInfo& stInfo) { return m_oHylaPlus.getUserDetailInfo(stInfo); }
    int getUserDetailList(tagTAVRINUserDetailList& stList) { return m_oHylaPlus.getUserDetailList(stList); }
    int addUser(const tagTAVRINUserDetailInfo& stInfo) { return m_oHylaPlus.addUser(stInfo); }
    int deleteUser(const std::string& strUserName) { return m_oHylaPlus.deleteUser(strUserName); }
    /** After a successful new password of the session's own user, the session goes on with it everywhere. */
    int modifyUser(const tagTAVRINUserModifyDetailInfo& stInfo);

    // Schedules, audio, location and logs over HYLA: forwards that return the adapter's result.

    int getChnWeekPlan(int iChannel, tagTAVRINWeekPlanEvent enEvent, tagTAVRINPlanWeek& stPlan)
    {
        return m_oHylaPlus.getChnWeekPlan(iChannel, enEvent, stPlan);
    }
    int setChnWeekPlan(int iChannel, tagTAVRINWeekPlanEvent enEvent, const tagTAVRINPlanWeek& stPlan)
    {
        return m_oHylaPlus.setChnWeekPlan(iChannel, enEvent, stPlan);
    }
    int getChnWeekPlanStatus(int iChannel, tagTAVRINWeekPlanEvent enEvent, int& bEnable)
    {
        return m_oHylaPlus.getChnWeekPlanStatus(iChannel, enEvent, bEnable);
    }
    int setChnWeekPlanStatus(int iChannel, tagTAVRINWeekPlanEvent enEvent, int bEnable)
    {
        return m_oHylaPlus.setChnWeekPlanStatus(iChannel, enEvent, bEnable);
    }
    int getVideoPlanConfig(int iChannel, tagTAVRINRecordPlanCfgInfo& stPlan);
    int setVideoPlanConfig(int iChannel, const tagTAVRINRecordPlanCfgInfo& stPlan);
    int QuickSearch(int iChannel, const tagTAVRINMonthInfo& stMonth, tagTAVRINMonthStatus& stStatus)
    {
        return m_oHylaPlus.quickSearch(iChannel, stMonth, stStatus);
    }
    int QuickSearchMultiChl(const tagTAVRINChannels& stChannels, const tagTAVRINMonthInfo& stMonth,
                            tagTAVRINMonthStatus& stStatus)
    {
        return m_oHylaPlus.quickSearchMultiChl(stChannels, stMonth, stStatus);
    }
    int getVideoDayNums(int iChannel, std::uint32_t& udwDayNum);
    int getChnAudioCap(int iChannel, tagTAVRINAudioCapInfo& stCap);
    int getAudioInputCfgInfo(int iChannel, tagTAVRINAudioInputCfgInfo& stInfo);
    int setAudioInputCfgInfo(int iChannel, const tagTAVRINAudioInputCfgInfo& stInfo);
    int getChnAudioDecodeStatus(int iChannel, tagTAVRINAudioDecodeStatusList& stList)
    {
        return m_oHylaPlus.getChnAudioDecodeStatus(iChannel, stList);
    }
    int setChnAudioDecodeStatus(int iChannel, const tagTAVRINAudioDecodeStatusList& stList)
    {
        return m_oHylaPlus.setChnAudioDecodeStatus(iChannel, stList);
    }
    int getGeolocationInfo(int iChannel, tagTAVRINGeolocationInfo& stInfo)
    {
        return m_oHylaPlus.getGeolocationInfo(iChannel, stInfo);
    }
    int getCompassInfo(int iChannel, float& fAngle) { return m_oHylaPlus.getCompassInfo(iChannel, fAngle); }
    int getWifiSnifferMacInfo(int iChannel, tagTAVRINWiFiSnifferMacList& stList)
    {
        return m_oHylaPlus.getWifiSnifferMacInfo(iChannel, stList);
    }
    int setNetworkDiagnosis(tagTAVRINNetworkDiagnosis stDiagnosis)
    {
        return m_oHylaPlus.setNetworkDiagnosis(stDiagnosis);
    }
    int findLogInfoList(const tagTAVRINLogFindCond& stCond, CLogQryList& oList)
    {
        return m_oHylaPlus.findLogInfoList(stCond, oList);
    }
    int findAlarmInfoList(const tagTAVRINAlarmFindConds& stCond, CAlarmQryList& oList)
    {
        return m_oHylaPlus.findAlarmInfoList(stCond, oList);
    }

    // ---- XW video wall ------------------------------------------------------------------------------------
    // Over HYLA: forwards that return the adapter's result.

    int getXWChannelsInfoList(tagTAVRINXWChannelsList& stList) { return m_oHylaPlus.getXWChannelsInfoList(stList); }
    /**
     * The HYLA capability (xw.cpp). When the device leaves out its windows per screen or its pane types, both come
     * from the first ONVIF output description: its largest pane count, and each supported pane count times 100, 0
     * beyond those listed. Without a description the record stays as HYLA filled it.
     */
    int getXWCapability(tagTAVRINXWCAPINFO& stCap);
    int getXWLastChange(std::uint32_t& udwLastChange) { return m_oHylaPlus.getXWLastChange(udwLastChange); }
    int deleteXWAllCfg() { return m_oHylaPlus.deleteXWAllCfg(); }
    // TV walls (xw.cpp): format codes become names before a write and names codes after a read; 5 and nothing sent
    // for a code that is not known, 5 for a read wall format that is not known.
    int createXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange);
    int getXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall);
    int modifyXWTVWallCfg(tagTAVRINXWTVWallCfg& stWall, std::uint32_t& udwLastChange);
    int deleteXWTVWallCfg(std::uint32_t udwTVWallID, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.deleteXWTVWallCfg(udwTVWallID, udwLastChange);
    }
    int findXWTVWallCfgList(CTVWallCfgList& oList);
    int setXWScenePlan(std::uint32_t udwTVWallID, const tagTAVRINXWScenePlan& stPlan, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.setXWScenePlan(udwTVWallID, stPlan, udwLastChange);
    }
    int getXWScenePlan(std::uint32_t udwTVWallID, tagTAVRINXWScenePlan& stPlan)
    {
        return m_oHylaPlus.getXWScenePlan(udwTVWallID, stPlan);
    }
    int findXWWndList(std::uint32_t udwTVWallID, CWndInfoList& oList)
    {
        return m_oHylaPlus.findXWWndList(udwTVWallID, oList);
    }
    int getXWWnd(std::uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo& stWnd)
    {
        return m_oHylaPlus.getXWWnd(udwTVWallID, stWnd);
    }
    int createXWWnd(std::uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo& stWnd, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.createXWWnd(udwTVWallID, stWnd, udwLastChange);
    }
    int modifyXWWnd(std::uint32_t udwTVWallID, const tagTAVRINXWSceneWndInfo& stWnd, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.modifyXWWnd(udwTVWallID, stWnd, udwLastChange);
    }
    int deleteXWWnd(std::uint32_t udwTVWallID, std::uint32_t udwWndID, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.deleteXWWnd(udwTVWallID, udwWndID, udwLastChange);
    }
    int createXWBatchWnd(std::uint32_t udwTVWallID, const tagTAVRINXWSenceBatchWndList& stWnds,
                         tagTAVRINXWSenceBatchResultList& stResults)
    {
        return m_oHylaPlus.createXWBatchWnd(udwTVWallID, stWnds, stResults);
    }
    int deleteXWBatchWnd(int iTimeOut, std::uint32_t udwTVWallID, tagTAVRINXWSenceBatchResultList& stWnds)
    {
        return m_oHylaPlus.deleteXWBatchWnd(iTimeOut, udwTVWallID, stWnds);
    }
    int createXWVirtualLED(std::uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo& stLED, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.createXWVirtualLED(udwTVWallID, stLED, udwLastChange);
    }
    int getXWVirtualLED(std::uint32_t udwTVWallID, tagTAVRINXWVirtualLEDInfo& stLED)
    {
        return m_oHylaPlus.getXWVirtualLED(udwTVWallID, stLED);
    }
    int setXWVirtualLED(std::uint32_t udwTVWallID, const tagTAVRINXWVirtualLEDInfo& stLED, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.setXWVirtualLED(udwTVWallID, stLED, udwLastChange);
    }
    int deleteXWOneVirtualLED(std::uint32_t udwTVWallID, std::uint32_t udwLEDID, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.deleteXWOneVirtualLED(udwTVWallID, udwLEDID, udwLastChange);
    }
    int deleteXWAllVirtualLED(std::uint32_t udwTVWallID, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.deleteXWAllVirtualLED(udwTVWallID, udwLastChange);
    }
    int findXWVirtualLEDList(std::uint32_t udwTVWallID, CVirtualLEDInfoList& oList)
    {
        return m_oHylaPlus.findXWVirtualLEDList(udwTVWallID, oList);
    }
    int findXWSceneCfgList(std::uint32_t udwTVWallID, CSceneInfoShortList& oList)
    {
        return m_oHylaPlus.findXWSceneCfgList(udwTVWallID, oList);
    }
    int XWCreateSceneInfo(std::uint32_t udwTVWallID, tagTAVRINXWSceneInfoBase& stScene, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.XWCreateSceneInfo(udwTVWallID, stScene, udwLastChange);
    }
    int modifyXWSceneInfo(std::uint32_t udwTVWallID, const tagTAVRINXWSceneModifyInfo& stScene,
                          std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.modifyXWSceneInfo(udwTVWallID, stScene, udwLastChange);
    }
    int deleteXWSceneInfo(std::uint32_t udwTVWallID, std::uint32_t udwSceneID, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.deleteXWSceneInfo(udwTVWallID, udwSceneID, udwLastChange);
    }
    int setXWSceneStatus(std::uint32_t udwTVWallID, std::uint32_t udwSceneID, std::uint32_t& udwLastChange)
    {
        return m_oHylaPlus.setXWSceneStatus(udwTVWallID, udwSceneID, udwLastChange);
    }
    int getXWSceneStatus(std::uint32_t udwTVWallID, std::uint32_t& udwSceneID)
    {
        return m_oHylaPlus.getXWSceneStatus(udwTVWallID, udwSceneID);
    }
    int deleteXWSceneCurrent(int iTimeOut, std::uint32_t udwTVWallID)
    {
        return m_oHylaPlus.deleteXWSceneCurrent(iTimeOut, udwTVWallID);
    }
    // Window display, screen control, screen power and base maps (xw_screens.cpp): forwards that return the
    // adapter's result. The base-map operations send nothing and return 0.
    int setXWSplitScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID, const tagTAVRINSplitScreenInfo& stInfo);
    int modifyXWWndNameDisplay(std::uint32_t udwTVWallID, std::uint32_t udwDisplayType);
    int zoomXWScreen(std::uint32_t udwTVWallID, std::uint32_t udwWndID, const tagTAVRINXWScreenZoomInfo& stInfo);
    int getXWSceenCtrlParam(std::uint32_t udwTVWallID, tagTAVRINXWScreenCtrlParamInfo& stParam);
    int setXWSceenCtrlParam(std::uint32_t udwTVWallID, const tagTAVRINXWScreenCtrlParamInfo& stParam,
                            std::uint32_t& udwLastChange);
    int manualXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWManualSwitchPower& stPower);
    int delayXWSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWDelaySwitchPower& stPower);
    int delDelayXWSwitchPower(std::uint32_t udwTVWallID);
    int getXWTimingSwitchPower(std::uint32_t udwTVWallID, tagTAVRINXWTimingSwitchPower& stPower);
    int setXWTimingSwitchPower(std::uint32_t udwTVWallID, const tagTAVRINXWTimingSwitchPower& stPower,
                               std::uint32_t& udwLastChange);
    int bindXWBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                      std::uint32_t& udwLastChange);
    int unbindXWBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                        std::uint32_t& udwLastChange);
    int modifybindXWedBaseMap(std::uint32_t udwTVWallID, const tagTAVRINXWScreenBaseMapInfo& stInfo,
                              std::uint32_t& udwLastChange);
    int getbindXWedBaseMap(std::uint32_t udwTVWallID, tagTAVRINXWScreenBaseMapInfo& stInfo);
    int getXWBaseMap(tagTAVRINXWBaseMapInfo& stInfo);
    int deleteXWBaseMap(std::int32_t iBaseMapID);
    int findXWBaseMapList(CBaseMapInfoList& oList);
    int uploadXWBaseMap(const tagTAVRINXWBaseMapInfo& stInfo, const void* pvData);
    // Live binds, sequence binds and sequence control (xw_binds.cpp): forwards to the HYLA adapter.
    int getXWLiveBind(const tagTAVRINXWDisplayerID& stPane, tagTAVRINXWVideoSource& stSource);
    int createXWLiveBind(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                         std::uint32_t& udwLastChange);
    int deleteXWLiveBind(const tagTAVRINXWDisplayerID& stPane, std::uint32_t& udwLastChange);
    int findXWLiveBind(std::uint32_t udwTVWallID, CLiveBindSourceList& oList);
    int getXWSequenceBind(std::uint32_t udwTVWallID, tagTAVRINXWSequenceSourceList& stList);
    int createXWSequenceBind(std::uint32_t udwTVWallID, const tagTAVRINXWSequenceSourceList& stList,
                             std::uint32_t& udwLastChange);
    int deleteXWSequenceBind(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t& udwLastChange);
    int findXWSequenceBind(std::uint32_t udwTVWallID, CSequenceBindSourceList& oList);
    int controlXWSequence(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t udwOperation);
    int modifyXWSequenceInterval(std::uint32_t udwTVWallID, std::uint32_t udwWindowID,
                                 std::uint32_t udwSequenceInterval);
    int findXWSequenceStatus(std::uint32_t udwTVWallID, CSequenceStatusList& oList);
    // Playback in a pane, and the streams that a TV wall decodes.
    int startXWPlayback(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWChannels& stChannels,
                        std::uint32_t& udwTaskNo)
    {
        return m_oHylaPlus.startXWPlayback(stPane, stChannels, udwTaskNo);
    }
    int stopXWPlayback(const tagTAVRINXWDisplayerID& stPane, std::uint32_t udwTaskNo)
    {
        return m_oHylaPlus.stopXWPlayback(stPane, udwTaskNo);
    }
    int controlXWPlayback(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWPlaybackParam& stParam)
    {
        return m_oHylaPlus.controlXWPlayback(stPane, stParam);
    }
    int findXWStreamList(std::uint32_t udwTVWallID, CStreamInfoList& oList)
    {
        return m_oHylaPlus.findXWStreamList(udwTVWallID, oList);
    }
    // Scene details: the record's four sizes are filled only when they match the scene's counts.
    int getXWSceneInfo(std::uint32_t udwSceneID, tagTAVRINXWSceneInfoDetail& stDetail)
    {
        return m_oHylaPlus.getXWSceneInfo(udwSceneID, stDetail);
    }
    int getXWSceneCurrent(std::uint32_t udwTVWallID, tagTAVRINXWSceneInfoDetail& stDetail)
    {
        return m_oHylaPlus.getXWSceneCurrent(udwTVWallID, stDetail);
    }

    // Decoding states of the panes.
    int findXWDecodeInfoList(std::uint32_t& udwNum, CXWDecodeInfoList& oList)
    {
        return m_oHylaPlus.findXWDecodeInfoList(udwNum, oList);
    }
    int getXWDecodeInfo(tagTAVRINXWDecodeInfo& stDecodeInfo) { return m_oHylaPlus.getXWDecodeInfo(stDecodeInfo); }

    // XW channel numbers (xw.cpp); nothing is sent.
    /** The number of the video output whose token is the decimal `iXWOutputID`; 0 when none is. */
    int getXWChannelID(int iXWOutputID);
    /** 0 and the channel of the first video input whose XW input ID is `udwVideoInID`; -1 when none has it. */
    int getXWVideoInChannelID(std::uint32_t udwVideoInID, int& iChannel);

    // Serial ports and the NAT address (xw_com.cpp).
    /**
     * Lists the serial ports over ONVIF; a port that is new gets the next ID, and an ID keeps its first port. The
     * record receives the table's first five IDs and the number of ports, at most five. 0 or the ONVIF code.
     */
    int getXWDeviceComList(tagTAVRINXDeviceComList& stComList);
    /** The kind of the port that the ID names: -1 with nothing sent for an ID that no listing gave. */
    int getXWComCfgInfo(tagTAVRINXWComCfgInfo& stComCfgInfo);
    /**
     * Asks the device for the address from which it sees this host and copies it into the buffer (when there is
     * one of at least 1 byte), cut and terminated; -1 when it names none. The report mode and NAT address stay.
     */
    int getXWNatIPAddr(int iSize, char* pszNatIP);
    /** Stores the address that the subscription reports in server modes, and the NAT port; sends nothing. */
    void setNatInfo(const std::string& strReportIP, std::int16_t sNatPort);
    // Live play in a pane (xw_live.cpp of the adapter).
    int startXWRealPlay(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                        std::uint32_t& udwTaskNo)
    {
        return m_oHylaPlus.startXWRealPlay(stPane, stSource, udwTaskNo);
    }
    int stopXWRealPlay(const tagTAVRINXWDisplayerID& stPane, std::uint32_t udwTaskNo)
    {
        return m_oHylaPlus.stopXWRealPlay(stPane, udwTaskNo);
    }
    int stopXWRealPlayWithoutTaskNo(const tagTAVRINXWDisplayerID& stPane)
    {
        return m_oHylaPlus.stopXWRealPlayWithoutTaskNo(stPane);
    }

    // Alarm snapshots (snapshot.cpp).

    /** Type 3 searches the alarm input; a cloud-logged device gets each address rewritten to the login address. */
    int getAlarmSnapShotURL(const tagTAVRINAlarmSnapShotCond& stCond, CAlarmPicQryList& oList);
    /**
     * Refuses (5) an address that is not "http://" or holds control characters, puts the login address and port
     * (the HYLA port when the login gave none) in place of its host, writes that back and downloads it.
     */
    int SaveSnapShotFile(tagTAVRINSnapShotFileInfo& stInfo);

    // Passenger-flow statistics (traffic.cpp).

    /** Any failure of the device is -1. Writes iSize and the requested arrays, zero beyond the device's counts. */
    int getTrafficStatistic(const tagTAVRINTrafficStatisticsCond& stCond, tagTAVRINTrafficStatisticsData& stData);
    int getTrafficStatisticSingle(const tagTAVRINTrafficStatisticsCondSingleEx& stCond,
                                  tagTAVRINTrafficStatisticsDataeSingleEx& stData);
    int startTrafficStatistic(const tagTAVRINTrafficStatisticsCondEx& stCond, std::uint32_t& udwSearchID)
    {
        return m_oHylaPlus.startTrafficStatistic(stCond, udwSearchID);
    }
    int getTrafficStatisticProgress(std::uint32_t udwSearchID, std::uint32_t& udwPercent)
    {
        return m_oHylaPlus.getTrafficStatisticProgress(udwSearchID, udwPercent);
    }
    int stopTrafficStatistic(std::uint32_t udwSearchID) { return m_oHylaPlus.stopTrafficStatistic(udwSearchID); }
    int getTrafficStatisticInfoList(std::uint32_t udwSearchID, CTrafficStatisticInfoQryList& oList)
    {
        return m_oHylaPlus.getTrafficStatisticInfoList(udwSearchID, oList);
    }

    // ---- Video encoding (video.cpp) ---------------------------------------------------------------------------
    // One stream of a channel by its stream type, over the media service and the plus service beside it. What the
    // encoder allows is cached in the stream's entry once read; the capability query always asks afresh.

    /** H.264 and JPEG as the device offers them, with its quality range; 5 when the options cannot be read. */
    int getVideoEncodeCap(int iChannel, tagTAVRINVideoStreamCap& stCap);
    /** The stream's settings; the codec from the plus service when it reports H265. */
    int getVideoStreamInfo(int iChannel, tagTAVRINVideoStreamInfo* pstInfo);
    /**
     * Writes the stream's settings, then its codec over the plus service (5 with nothing sent without that
     * service). 5 and nothing sent for a codec other than 0 to 2 or one that the device does not offer.
     */
    int setVideoStreamInfo(int iChannel, const tagTAVRINVideoStreamInfo* pstInfo);
    /** The public level of a device quality, counted from the range's minimum; -1 for an empty range. */
    static int convertImageQuality(float fQuality, const COnvifRange& oRange);
    /** The device quality of a public level; a number that is no level is sent as it stands. Returns 0. */
    static int mediaConvertQuality(tagTAVRINVideoQuality enQuality, const COnvifRange& oRange, float* pfQuality);

    // Over HYLA: forwards that return the adapter's result.

    int getSmartCapInfo(int iChannel, tagTAVRINSmartCapInfo* pstInfo)
    {
        return m_oHylaPlus.getSmartCapInfo(iChannel, pstInfo);
    }
    int getDevFaceCapInfo(tagTAVRINDevFaceCapInfo* pstInfo) { return m_oHylaPlus.getDevFaceCapInfo(pstInfo); }
    int GetVideoStreamCap(int iChannel, tagTAVRINVideoCapabilityInfo* pstInfo)
    {
        return m_oHylaPlus.getVideoStreamCap(iChannel, pstInfo);
    }
    int getVideoStreamInfoList(int iChannel, tagTAVRINVideoStreamInfoList* pstList)
    {
        return m_oHylaPlus.getVideoStreamInfoList(iChannel, pstList);
    }
    int setVideoStreamInfoList(int iChannel, const tagTAVRINVideoStreamInfoList* pstList)
    {
        return m_oHylaPlus.setVideoStreamInfoList(iChannel, pstList);
    }
    int getVideoModeInfo(int iChannel, tagTAVRINVideoModeInfo* pstInfo)
    {
        return m_oHylaPlus.getVideoModeInfo(iChannel, pstInfo);
    }
    int setVideoModeInfo(int iChannel, const tagTAVRINVideoModeInfo* pstInfo)
    {
        return m_oHylaPlus.setVideoModeInfo(iChannel, pstInfo);
    }
    // ---- Video-wall controller (dmc_*.cpp) -------------------------------------------------------------------
    // IDs go out as decimal text and tokens come back as their leading number. Each gives 0 or the plus client's
    // code unchanged; reads and creates log a failure, writes leave that to their caller. Outputs are written on
    // success only.

    int getDMCCapability(tagTAVRINDMCCapabilities& stCapabilities);
    /** At most #TAVRIN_DMC_MAX_SCENE_NUM scenes; the count is the number stored. */
    int getDMCSceneInfoList(tagTAVRINSceneInfoList& stSceneInfoList);
    int setDMCSceneInfo(const tagTAVRINSceneInfo& stSceneInfo);
    int getDMCCurrentScene(int& iSceneID);
    int operateDMCSceneStatus(int iSceneID, int iStatus);
    int copySceneInfo(int iSrcSceneID, int iDestSceneID);
    int clearSceneInfo(int iSceneID);
    /** At most #TAVRIN_DMC_MAX_VIDEO_WALL_NUM walls of #TAVRIN_DMC_MAX_OUTPUT_BIND_NUM bindings each. */
    int getDMCTVWallCfgList(int iSceneID, tagTAVRINTVWallCfgList& stList);
    /** 5, nothing sent, for a binding count out of range; writes the new wall's ID on success. */
    int createDMCTVWallCfg(int iSceneID, tagTAVRINTVWallCfg& stWall);
    int deleteDMCTVWallCfg(int iSceneID, int iVideoWallID);
    int modifyDMCTVWallCfg(int iSceneID, const tagTAVRINTVWallCfg& stWall);
    /** At most #TAVRIN_DMC_MAX_LED_NUM LEDs. */
    int getSceneLedInfoList(int iSceneID, int iVideoWallID, tagTAVRINLedInfoList& stList);
    /** Writes the new LED's ID on success. */
    int createSceneLedInfo(int iSceneID, int iVideoWallID, tagTAVRINLedInfo& stLed);
    int modifySceneLedInfo(int iSceneID, int iVideoWallID, const tagTAVRINLedInfo& stLed);
    int deleteSceneLedInfo(int iSceneID, int iVideoWallID, int iLedID);
    // Windows: 5, nothing sent, for a negative count or a null array with a positive count.
    int getSceneWndInfoList(int iSceneID, int iVideoWallID, CDMCSenceWndInfoQryList& oList);
    /** Writes each new window's ID on success. */
    int createSenceWnd(int iSceneID, const tagTAVRINSenceWndList& stList);
    int modifySenceWnd(int iSceneID, const tagTAVRINSenceWndList& stList);
    int deleteSenceWnd(int iSceneID, int iVideoWallID, const tagTAVRINSenceWndList& stList);
    // Pane sources. A live address carries credentials and is never logged.
    int getSceneWndResList(int iSceneID, int iVideoWallID, int iWndID, CDMCSenceWndSrvQryList& oList);
    /** 5, nothing sent, for a count out of range or a live address whose parts would change its meaning. */
    int setWndVideoSource(int iSceneID, int iVideoWallID, int iWndID, const tagTAVRINDMCWndResInfos& stSources);
    int ctrlScenePaneSrv(int iSceneID, int iVideoWallID, int iWndID, int iCtrlCmd);
    int getDMCPaneCurStreamInfo(int iSceneID, int iVideoWallID, int iWndID, int iPaneID,
                                tagTAVRINDMCPaneStreamInfo& stStream);
    int getDMCScenePlan(tagTAVRINDMCScenePane& stPlan);
    /** 5, nothing sent, for an entry or slot count out of range. */
    int setDMCScenePlan(const tagTAVRINDMCScenePane& stPlan);
    int getDMCVideoInInfo(CDMCVideoInInfoQryList& oList);
    int getDMCVideoOutInfo(CDMCVideoOutInfoQryList& oList);
    int getDMCVideoOutCfg(int& iHeight, int& iWidth);
    int setDMCVideoOutCfg(int iHeight, int iWidth);
    // Base maps: lists cut to their arrays; writes give 5, nothing sent, for a count out of 1 to the array's length.
    int getDMCBaseMapConfigList(int iSceneID, int iVideoWallID, tagTAVRINBaseMapConfigList& stList);
    int createDMCBaseMapConfig(int iSceneID, int iVideoWallID, const tagTAVRINBaseMapConfigList& stList);
    int modifyDMCBaseMapConfig(int iSceneID, int iVideoWallID, const tagTAVRINBaseMapConfigList& stList);
    int deleteDMCBaseMapConfig(int iSceneID, int iVideoWallID, int iBaseMapConfigID);
    int getDMCBaseMapInfoList(tagTAVRINBaseMapInfoList& stList);
    int setDMCBaseMapInfoList(const tagTAVRINBaseMapInfoList& stList);
    int getDMCUploadBaseMapURL(std::string& strUrl);
    int getDMCDownloadBaseMapURL(std::string& strUrl);
    /** -1 unless `strUrl` is an http or https address; else the transfer's result. */
    int uploadBaseMap(int iPicID, const std::string& strUrl, const std::string& strFile);
    /** 5 for a name over #TAVRIN_DMC_MAX_BASE_MAP_FILE_NAME characters; -1 as uploadBaseMap. */
    int downloadBaseMap(int iPicID, const std::string& strUrl, const std::string& strFileName, int iReserved);
    // Playback into a pane (dmc_playback.cpp).
    /**
     * The address at which the controller streams its replay of the source's recording into the pane: the login's
     * credentials as every stream address takes them, the source's texts with "&", "#", blanks and control
     * characters percent-encoded. It carries credentials and is never logged.
     */
    std::string getDMCReplayUrl(int iSceneID, int iVideoWallID, int iWndID, int iPaneID,
                                const tagTAVRINDMCPlaybackInfo& stInfo) const;
    // ---- End of the video-wall controller -----------------------------------------------------------------------

    // ---- Session (login.cpp) ----------------------------------------------------------------------------------
    // A new object is logged in once, before it is registered; until then no other thread reaches it, so the
    // login writes its members without locks.

    /**
     * Logs the new object in to the device at `strAddr` (IPv4 or IPv6 address, or a domain name) and `usPort` (0:
     * found by a discovery probe): ports from the device's web pages or its network protocols, the ONVIF login, the
     * scopes that decide maker, type and video-source count, admission by the login mode, the channel tables, the
     * login data handed to the HYLA adapter, and the HYLA type. 0; 37 for a maker that the login mode does not
     * admit; 42 for a management server; else the code of the request that ended it.
     */
    int login(const std::string& strAddr, std::uint16_t usPort, const std::string& strUsername,
              const std::string& strPasswd);
    /** The same without the HYLA type, and with channel tables only for decoders and wall controllers. */
    int loginV2(const std::string& strAddr, std::uint16_t usPort, const std::string& strUsername,
                const std::string& strPasswd);
    /** 1 admits only the devices whose scopes name one of the known kinds; any other value every device. */
    void setLoginMode(int iLoginMode) { m_iLoginMode = iLoginMode; }
    int getLoginMode() const { return m_iLoginMode; }
    /** This host's address on the connection that carried the ONVIF login. */
    std::string getLocalIP() const { return m_strLocalIP; }
    std::vector<std::string> getScopes() const;

    /** Asks the HYLA service at the address for the device's RSA key, which the adapter then encrypts with. */
    int getRSAPublicKey(const std::string& strAddr, int iPort, const std::string& strUsername,
                        const std::string& strPasswd);
    /** The HTTP and RTSP ports from the device's network protocols; 0 or the request's code. */
    int updateNetworkPort();
    /** The path of the port-mapping page that the version page at `strUrl` names. 0, the GET's code, 40, -1. */
    int parseVersionHtml(std::string strUrl, std::string& strPath);
    /**
     * Sets the network mode by the name that the mapping page at `strUrl` gives `iPort` (0 the device's own HTTP
     * port, 1 its NAT port) and writes that mode's RTSP and ONVIF ports where the page has them. 0, the GET's code,
     * or 40.
     */
    int parseMappingHtml(int iPort, std::string strUrl, int& iRtspPort, int& iOnvifPort);
    /** Reads the scopes afresh; after a failure the list is empty. */
    int getScopesInfo();
    /** Maker and type from the scopes; both stay when no known kind matches. Always 0. */
    int getDevManuAndType();
    /** The video-source count from the scopes; -1 when there are none. */
    int getVideoSourceNum();

    // Recording search and replay addresses (record.cpp). Each gives 0 or a code; lists are appended to. Every
    // search that starts on the device is ended before its operation returns.

    /** By time range: the event search, and on a recorder the recording search when the event search fails. */
    int getRecordFileList(const tagTAVRINFindCond& stCond, CRecordQryList& oList);
    /** By the condition's file type over the plus service; 254 when the search cannot be started or collected. */
    int getRecordFileListByEventType(const tagTAVRINFindCond& stCond, CRecordQryList& oList);
    /** Starts a plus search for the condition's record types: 5 for a bad count, -1 for a type outside 1 to 12. */
    int findFileByEvent(const tagTAVRINEventFindCond& stCond, std::string& strSearchToken);
    /** Starts a plus search for motion in the condition's grid: 5 for a bad sensitivity or cell value. */
    int findFileBySmart(const tagTAVRINSmartFindCond& stCond, std::string& strSearchToken);
    /** Collects the hits of a plus search of the channel, ends it and stores the channel's recording token. */
    int findEventFileList(int iChannel, const std::string& strSearchToken, CRecordQryList& oList);
    /** The replay address of the channel's stored recording; 5 until a search of the channel has stored one. */
    int getReplayUrl(int iChannel, std::string& strUrl);
    /** The replay address of a recording token, asked for over RTSP. */
    int getReplayUrlByToken(const std::string& strRecordingToken, std::string& strUrl);

    // Find lists (find.cpp). Each open list is keyed by its find handle, which the registry's find index issued.
    // They are reached through that index, which keeps its handle-to-device entries in step with these maps.

    /** Takes `pList` into the device's lists under `pvHandle`; false, and the list stays the caller's, once they
     *  are closed. */
    bool addFindList(const void* pvHandle, CBaseQuery* pList);
    /** Runs `fnUse` on the list behind `pvHandle` under the lists' lock; false when the device holds none. */
    bool useFindList(const void* pvHandle, const std::function<void(CBaseQuery&)>& fnUse);
    /** Takes the list behind `pvHandle` out when `fnOfKind` accepts it; on Taken `pList` is the caller's. */
    FindTake takeFindList(const void* pvHandle, const std::function<bool(const CBaseQuery&)>& fnOfKind,
                          CBaseQuery*& pList);
    /** Takes every list out and refuses new ones from now on: the session is ending. The lists are the caller's. */
    std::map<const void*, CBaseQuery*> closeFindLists() noexcept;

    // ---- Alarms (alarms.cpp) ----------------------------------------------------------------------------------
    // The callbacks that the application chose for this device, and its alarm subscription. Subscribing,
    // renewing and cancelling run one at a time per device.

    struct CAlarmCallbacks {
        TAVRINAlarmCallBack m_pfAlarmCB = nullptr;
        void* m_pAlarmCBUser = nullptr;
        TAVRINAlarmCallBackV2 m_pfAlarmCBV2 = nullptr;
        void* m_pAlarmCBUserV2 = nullptr;
        TAVRINAlarmCallBackEx m_pfHylaAlarmCB = nullptr;
        void* m_pHylaAlarmCBUser = nullptr;
        TAVRINPassengerFlowCallBack m_pfPassengerFlowCB = nullptr;
        void* m_pPassengerFlowCBUser = nullptr;
        TAVRINFaceSnapshotCallBack m_pfFaceSnapshotCB = nullptr;
        void* m_pFaceSnapshotCBUser = nullptr;
        TAVRINHeatMapCallBack m_pfHeatMapCB = nullptr;
        void* m_pHeatMapCBUser = nullptr;
        TAVRINCarPlateCallBack m_pfCarPlateCB = nullptr;
        void* m_pCarPlateCBUser = nullptr;
    };
    void setAlarmCBFunc(TAVRINAlarmCallBack pfnCallBack, void* pvUser);
    void setAlarmCBFunc(TAVRINAlarmCallBackV2 pfnCallBack, void* pvUser);
    void setHylaAlarmCBFunc(TAVRINAlarmCallBackEx pfnCallBack, void* pvUser);
    void setPassengerFlowCBFunc(TAVRINPassengerFlowCallBack pfnCallBack, void* pvUser);
    void setFaceSnapshotCBFunc(TAVRINFaceSnapshotCallBack pfnCallBack, void* pvUser);
    void setHeatMapCBFunc(TAVRINHeatMapCallBack pfnCallBack, void* pvUser);
    void setCarPlateCBFunc(TAVRINCarPlateCallBack pfnCallBack, void* pvUser);
    /** The ONVIF subscription of counting reports, to the passenger-flow listener's port. */
    int bindPassengerFlowNotify();
    int unBindPassengerFlowNotify();
    int reNewPassengerFlow();
    /** The HYLA alarm subscription, to the HYLA alarm listener's port; each gives 0 or the request's code. */
    int HylaAlarmSubscribe();
    /** 0 also when there is none; a failure keeps it. */
    int HylaAlarmUnSubscribe();
    /** Renews it, subscribing anew when that fails; 0 when there is none. */
    int HylaAlarmReNew();
    /**
     * The name that the standing HYLA alarm subscription has in the device's pushes (their "Reference"): the ID that
     * the device gave it, in decimal; empty while none stands.
     */
    std::string hylaAlarmReference() const;
    CAlarmCallbacks getAlarmCallbacks() const;
    /**
     * Runs `fnQueue`, which hands a report of this device to a report queue, unless the session's reports have
     * ended; both take one lock of the device, so that no report of it is queued once `endReports` has returned.
     * Gives whether it ran. `fnQueue` only queues: it never calls the application.
     */
    bool queueReport(const std::function<void()>& fnQueue);
    /** From now on `queueReport` queues nothing: the session is ending. */
    void endReports();
    /** The subscription reference that the device gave the alarm subscription; empty without one. */
    std::string getAlarmID() const;
    /**
     * The path of the consumer address that the alarm subscription named ("/event/" and 32 random hex digits, new
     * for every subscription): whoever posts to it is the device. Empty while no subscription stands.
     */
    std::string getConsumerPath() const;
    /**
     * Subscribes for alarms with the event server's port (the NAT port in report mode 1). `iType` is the type of
     * a permanent subscription, kept for later binds. 0 or the subscription's code.
     */
    int bindNotify(int iType);
    /** Cancels the alarm subscription; 0 also when there is none. A failure keeps it. */
    int unBindNotify();
    /** Renews the alarm subscription, subscribing anew when that fails; 0 when there is none. */
    int reNew();
    /**
     * Cancels the alarm, passenger-flow and HYLA alarm subscriptions at logout, each whatever the one before gave,
     * logging each failure; a device whose keep-alive failed `iTryTimes` probes in a row is sent nothing. Gives 0.
     */
    int logout(int iTryTimes);
    /** Cancels and binds anew with the type of the last bind, for a changed event server port. */
    int reBindNotify();
    /** 1 when the device reports to the NAT address (the event server's NAT port), else 0. */
    int getReportMode() const { return m_iReportMode; }
    /** Whether the device's subscription follows changes of the event server's port. */
    void setReSubscribe(bool bReSubscribe) { m_bReSubscribe = bReSubscribe; }
    bool getReSubscribe() const { return m_bReSubscribe; }
    int isWanAlarmType() const { return m_iWanAlarmType; }
    /**
     * Asks the device from which address it sees this host, and sets the report mode: 1 when that differs from the
     * local address (the device reports across a NAT), else 0. -1, report mode 0 and the stored address kept, when
     * the device cannot tell (an empty address included).
     */
    int getNatIPAddr();
    /** Reads the device's HYLA channel list again, after it reported a change of its channels. */
    int updateHylaChannel();
    /**
     * Gives an encoder-change alarm the channel and stream (as `dwMode`) whose encoder configuration is `pszToken`
     * in the channel table as it is; false, leaving the alarm as it is, when none has it. Nothing is asked of the
     * device: the alarm listeners call it, and they wait for no device.
     */
    static bool parseChnAndMode(const char* pszToken, CVavUzeice& device, tagTAVRINAlarmInfo& stInfo);
    /**
     * The channel whose video source, or else one of whose profiles, has the token `strToken` in the channel table
     * as it is; 0 when none has (a table not read yet included). Nothing is asked of the device.
     */
    int channelOfSourceToken(const std::string& strToken);
    /** Whether the channel table holds any video channel yet (a session of TAVRIN_LoginV2 starts without). */
    bool hasVideoChannels();
    /** Closes the permanent subscription's connection, ending a request that waits on it; nothing is sent. */
    void closeWanAlarm() { m_oWanAlarm.close(); }

    /**
     * Pulls at most `iCount` alarms from the session's pull point, waiting up to `iWaitTime` s on the device;
     * `iCount` becomes the number written. A recorder's alarms carry their channels. 0 or the request's code.
     */
    int pullAlarm(int iWaitTime, int& iCount, tagTAVRINPullAlarmInfo* pstList);

    // Keep-alive (alarms.cpp): one probe, and the counts of the failures in a row.
    /** Asks the device for its information (a decoder or wall controller for its video outputs): 0 when it
     *  answered. */
    int keepAlive();
    int getKeepAliveCnt() const { return m_iKeepAliveCnt; }
    void setKeepAliveCnt(int iCount) { m_iKeepAliveCnt = iCount; }
    int getWanAlarmKeepAliveCnt() const { return m_iWanAlarmKeepAliveCnt; }
    void setWanAlarmKeepAliveCnt(int iCount) { m_iWanAlarmKeepAliveCnt = iCount; }

    // ---- Cloud (cloud.cpp) ------------------------------------------------------------------------------------
    // What a device logged in through a cloud account keeps: the account and connection handles of the cloud
    // client (only passed back to it), the cloud server's address, and the inputs of its dynamic password.

    void setCloudHandle(void* pCloudHandle);
    void* getCloudHandle() const;
    /** 4 for null, else 0: the address that the device's event subscription announces in network modes 2 to 4. */
    int setCloudSvrIP(const char* pszCloudSvrIP);
    std::string getCloudSvrIP() const;
    /** 4 for null, else 0; the logout closes the connection. */
    int setConnectHandler(void* pConnection);
    void* getConnectHandler() const;
    void setIsCloudLogin(int iIsCloudLogin) { m_iIsCloudLogin = iIsCloudLogin; }
    /** The device's name within the account and the cloud server's address, for the cloud-time refresh. */
    void setCloudDevName(const std::string& strCloudDevName);
    void setCloudSrvUrl(const std::string& strCloudSrvUrl);
    /** The login and ONVIF port (the first, cut to 16 bits for the login port) and the RTSP port of a connection. */
    void setDevPort(int iDevPort, int iRtspPort);
    /**
     * Stores the inputs of the dynamic password and turns dynamic-password mode on; a given time (not null, not
     * empty) becomes the process's cloud time. Always 0.
     */
    int setEncryptInfo(const char* pszSerialNum, const char* pszEncryptType, const char* pszEncryptKey,
                       const char* pszCloudTime = nullptr);
    int getDynamicPasswdMode() const { return m_iDynamicPasswdMode; }
    /**
     * Derives the password from the inputs and the cloud time and gives it to the session and its adapters. 0;
     * -1 when an input is missing, 8 when the scheme yields no password; the password then stays.
     */
    int calcDynamicPasswd();
    /** Refreshes the process's cloud time from the device's NAT information: 0, 17 when the cloud fails, -1 when it
     *  tells no time. */
    int updateCloudTime();
    /**
     * The cloud live ID of a channel's stream into `pszLiveID` (260 bytes); `iLiveType` is 4 on entry for a pull
     * stream, and the cloud may change it. 0; 5 for a null buffer; 2001 when the cloud refuses. The caller holds the
     * account lock for reading.
     */
    int getLiveID(int iChannel, int iStreamType, int iConnMode, int iStreamMode, char* pszLiveID, int& iLiveType);
    /**
     * The cloud's distribution information of the device, asked for once and then kept: 0, or -1 when the cloud
     * cannot tell it (nothing is kept then). The caller holds the account lock for reading.
     */
    int getDistributeInfo(tagTAVRINCloudDevDistributeInfo& stInfo);
    /** The cloud switch of a HYLA device. */
    int setCloudState(int iState) { return m_oHylaPlus.setCloudState(iState); }
    /** Asks a HYLA device to start distributing its streams through the cloud. */
    int triggerCloudDistribute() { return m_oHylaPlus.triggerCloudDistribute(); }
    /** Registration code, then serial number; 0 or the first failure's code. */
    int getDevManageInfo(tagTAVRINDevManageInfo& stInfo);

private:
    // Recording search steps (record.cpp).
    enum class SourceLine { kRecordings, kEventType, kByEvent, kBySmart };
    int videoSourceToken(int iChannel, SourceLine eLine, std::string& strToken);
    int findEventsAndResult(int iChannel, const tagTAVRINFindCond& stCond, CRecordQryList& oList,
                            std::string& strSearchToken);
    int findRecordingsAndResult(int iChannel, const tagTAVRINFindCond& stCond, CRecordQryList& oList);
    int findByEventType(int iChannel, const tagTAVRINFindCond& stCond, std::string& strSearchToken);
    /** Ends a search as the device type wants it ended, whichever service started it; the result is not used. */
    void endSearchByType(const std::string& strSearchToken);
    /** Stores the first record's token as the channel's recording token, when there is one. */
    void saveFirstRecordingToken(int iChannel, const CRecordQryList& oList);
    // PTZ steps (ptz.cpp, ptz_tour.cpp).
    /** A preset or cruise number as the device's token: unsigned decimal, so -1 is "4294967295". */
    static std::string numberToken(int iNumber);
    /**
     * A channel's presets and preset tours: the number that each token of the device is known by. Devices of ours
     * take the number as the token; a device that names its presets and tours itself gets them created without a
     * token, and this table gives the names it chose.
     */
    struct tagPresetTable {
        bool bDeviceTokens = false; ///< the device names its presets: it listed another token or refused a number
        std::map<int, std::string> mapTokens; ///< presets
        std::map<int, std::string> mapTours;  ///< preset tours
    };
    /**
     * A device's tables by channel. Every session with the device shares them for the life of the process, so that
     * a number keeps its preset from one login to the next; each session reads the lists once more at its first use.
     */
    struct tagPresetTables {
        CRWLock oLock; // never held over a request
        std::map<int, tagPresetTable> mapChannels;
    };
    /** The tables of this device, found by its address and port at the first use. */
    tagPresetTables& presetTables();
    /** The process's tables of the device that `strKey` names, made at the first call. */
    static std::shared_ptr<tagPresetTables> sharedPresetTables(const std::string& strKey);
    /** Numbers the channel's presets from the device's list once a session; a failed read leaves that for later. */
    void fillPresetTable(int iChannel, const std::string& strProfileToken);
    /** Takes a reading into the channel's table, and gives each preset of the reading its number, in order. */
    std::vector<int> numberPresets(int iChannel, const COnvifPTZAllPresets& oPresets);
    /** The token of the channel's preset `iNumber` (the number itself when the table has none), and whether known. */
    std::string presetToken(int iChannel, int iNumber, bool& bKnown, bool& bDeviceTokens);
    /** The number of the channel's preset `strToken`: by the table, else a decimal token's own, else 0. */
    int presetNumber(int iChannel, const std::string& strToken);
    /** The same for the channel's preset tours, whose list is read by `getPTZPresetTours`. */
    void fillTourTable(int iChannel, const std::string& strProfileToken);
    std::vector<int> numberTours(int iChannel, const COnvifPTZPresetTourList& oTours);
    std::string tourToken(int iChannel, int iNumber);
    int setPTZPreset(int iChannel, const std::string& strProfileToken, const char* pszPresetName, int iPresetID);
    int ptzContinusMove(int iChannel, int iCommand, int iSpeed);
    int stopPTZ(int iChannel, int iCommand);
    /** Focus moves on the channel's video source, over the imaging service. */
    int ptzFocusIn(int iChannel, int iCommand, int iSpeed);
    int stopFocus(int iChannel);
    int ctrlPTZAuxCmd(int iChannel, int iCommand);
    /** 1 when the code is an auxiliary command that the channel's cached node lists, with its text; else 0. */
    int checkPTZAux(int iChannel, int iCommand, std::string& strAuxCommand);
    /** The main-stream profile token and whether the channel has tracks, asking the device as `bList` says. */
    int trackCapability(int iChannel, bool bList, std::string& strProfileToken);
    // Video encoding steps (video.cpp).
    /**
     * The stream's encoder token, and copies of its cached options where asked for; 5 for a channel or stream that
     * the table lacks or an empty token, which is logged as the read's or (`bWrite`) the write's.
     */
    int lookUpEncoder(int iChannel, int iStreamType, bool bWrite, std::string& strToken,
                      COnvifVideoEncoderCfgOptions* pOptions = nullptr,
                      COnvifPlusEncoderOptions* pPlusOptions = nullptr);
    /** Reads the options into `oOptions` and the cache while the copy is not cached; 5 when that fails. */
    int refreshEncoderOptions(int iChannel, int iStreamType, const std::string& strToken,
                              COnvifVideoEncoderCfgOptions& oOptions);
    mutable CRWLock m_oAlarmIDLock; // guards the callbacks and the alarm ID
    CAlarmCallbacks m_stAlarmCallbacks;
    std::string m_strAlarmID;
    std::string m_strConsumerPath;
    std::mutex m_oSubscribeMutex; // one subscription operation at a time
    // The session's pull point: made by the first pull, renewed before a pull that would outlast it, ended at
    // logout, and made anew only when the device says that it no longer has it.
    int pullPointFor(int iWaitSeconds, std::string& strPullPoint);
    void forgetPullPoint(const std::string& strPullPoint);
    void endPullPoint();
    int pullWithinLimits(std::string& strPullPoint, long long llWaitMs, int& iCount, tagTAVRINPullAlarmInfo* pstList,
                         std::vector<std::string>& vecChannels, bool& bRemade);
    bool takePullLimits(const CPullRefusal& stRefusal, long long llAskedMs, int iAsked);
    std::mutex m_oPullPointMutex; // one pull-point request at a time; guards the four below
    std::string m_strPullPoint;
    std::chrono::steady_clock::time_point m_tPullPointEnd; // when the device drops it without a renewal
    // The most that the device takes of one pull, once a refusal has named it: -1 until then.
    long long m_llPullMaxWaitMs = -1;
    int m_iPullMaxMessages = -1;
    std::mutex m_oPresetMutex;                        // guards the three below
    std::shared_ptr<tagPresetTables> m_pPresetTables; ///< the device's, shared with its other sessions
    std::set<int> m_setPresetsRead;                   ///< channels whose preset list this session has numbered
    std::set<int> m_setToursRead;                     ///< channels whose tour list this session has numbered
    std::mutex m_oReportMutex;                        // orders the queueing of reports against their end
    bool m_bReportsEnded = false;                     // under m_oReportMutex
    std::atomic<int> m_iAlarmSubscribed{0};
    std::atomic<int> m_iWanAlarmType{0};
    std::atomic<int> m_iWanSubscribeType{1};
    std::atomic<int> m_iReportMode{0};
    std::atomic<bool> m_bReSubscribe{false};
    std::atomic<int> m_iKeepAliveCnt{0};
    std::atomic<int> m_iHylaAlarmSubscribed{0};
    std::atomic<int> m_iPassengerFlowSubscribed{0};
    std::atomic<int> m_iWanAlarmKeepAliveCnt{0};
    int bindNotifyLocked(int iType);
    int unBindNotifyLocked();
    std::string m_strNatIPAddr; // under m_oSubscribeMutex
    CWanAlarm m_oWanAlarm;      // the permanent subscription; closed first when the device goes

    /** The list queries' common road; `pfDetails` reads the HYLA details that pair with the records. */
    template <class List>
    int queryChannels(int& iCount, typename List::RecordType* pstList, int (CVavUzeice::*pfDetails)(List&));

    CRWLock m_oFindListLock;
    std::map<const void*, CBaseQuery*> m_mapFindList;
    bool m_bFindListsClosed = false; // under m_oFindListLock
    std::string m_strAddr;
    std::string m_strLoginHost; // the address as the login was given it, before a name was looked up
    std::string m_strUsername;
    mutable CRWLock m_oPasswdLock;
    std::string m_strPasswd;
    int m_iAddrType = 0xffff;
    std::uint16_t m_usPort = 0;
    int m_iOnvifPort = 80;
    int m_iRtspPort = 554;
    int m_iNetWorkMode = 0;
    int m_iCloudConnectMode = 0;
    int m_iManufacturer = -1;
    int m_iDevType = 0;
    int m_iIsCloudLogin = 0;
    CHYLAPlus m_oHylaPlus;
    COnvif m_oOnvif;
    mutable CRWLock m_oScopesLock;
    std::vector<std::string> m_vecScopes;

    // The picture values that the last read of each channel gave: the device's own, and the application's fields.
    struct CPictureRead {
        COnvifImageInfo oDevice;
        tagTAVRINImagingSetting stFields;
    };
    std::mutex m_oPictureMutex; // guards the map below
    std::map<int, CPictureRead> m_mapPictureRead;

    // ---- Channel tables -----------------------------------------------------------------------------------
    CRWLock m_oVideoInLock;
    std::map<int, CVideoIn> m_mapVideoIn;
    std::atomic<int> m_iVideoInNum{0}; // kept from its first positive value on
    CRWLock m_oVideoOutLock;
    std::map<int, CVideoOut> m_mapVideoOut;
    CRWLock m_oRecordingTokenLock;
    std::map<int, CRecordingToken> m_mapRecordingToken;

    // ---- Session ------------------------------------------------------------------------------------------
    struct LoginRoad;
    int runLogin(const LoginRoad& road, const std::string& strAddr, std::uint16_t usPort,
                 const std::string& strUsername, const std::string& strPasswd);
    /**
     * The address that the login reaches: an IP address as it is, a DDNS name through the cloud's service (which
     * gives the port too), another name through the name server. 0, or the code that ends the login.
     */
    int resolveLoginAddress(const LoginRoad& road, const std::string& strAddr, const std::string& strPasswd);
    /** What the logged-in device is, from its scopes: 0, or the code that refuses it. */
    int identifyDevice(const char* pszAddr);
    /** Ports and network mode from the web pages; false when they give none. */
    bool readWebPorts();
    /** `pszAddr` is the address as the login was given it, for the failure lines. */
    int readChannelTables(bool bAllChannelTables, const char* pszAddr);

    int m_iLoginMode = 1;
    std::string m_strLocalIP;

    // ---- Privacy masks --------------------------------------------------------------------------------------
    /** Copies the channel's mask source token and, when asked, its cached mask count; 5 when it is not there. */
    int maskSource(int iChannel, std::string& strToken, int* piCachedNum);
    // ---- Device time and maintenance ------------------------------------------------------------------------
    mutable CRWLock m_oTaskTokenLock;
    std::map<std::uint32_t, std::string> m_mapTaskToken;
    // ---- Passive decoding -----------------------------------------------------------------------------------
    struct CPassiveSocket {
        unsigned int uiSocket;
        int iPort; // the data port that the task's source named
    };
    CRWLock m_oPassiveDecodeLock;
    std::map<std::uint32_t, CPassiveSocket> m_mapPassiveDecode; // by task number
    CRWLock m_oDisplayerLock;
    std::map<std::uint32_t, tagTAVRINXWDisplayerID> m_mapDisplayer; // the pane of each task
    // ---- Cloud --------------------------------------------------------------------------------------------
    mutable std::mutex m_oCloudMutex; // the texts and handles below
    void* m_pCloudHandle = nullptr;
    void* m_pConnectHandler = nullptr;
    std::string m_strCloudSvrIP;
    std::string m_strCloudDevName;
    std::string m_strCloudSrvUrl;
    std::string m_strDevSerialNum;
    std::string m_strEncryptType;
    std::string m_strEncryptKey;
    std::atomic<int> m_iDynamicPasswdMode{0};
    bool m_bDistributeInfoRead = false; // and the copy below, under the cloud mutex
    tagTAVRINCloudDevDistributeInfo m_stDistributeInfo{};

    // ---- XW serial ports and NAT port ----------------------------------------------------------------------
    CRWLock m_oXWComLock;
    std::map<int, std::string> m_mapXWCom; // serial-port ID to its ONVIF token; only grows
    std::atomic<std::int16_t> m_sNatPort{0};

    // ---- Decoder TV-wall output ------------------------------------------------------------------------------
    /** The output's token, copied out of the video-output table; 5 when the table lacks it. */
    int videoOutToken(int iOutput, std::string& strToken);
    /** The common road of a live and a recorded play; `pszWords` leads the failure lines. */
    int playReceiverToTVWall(std::uint16_t usOutput, std::uint16_t usPane, int iStreamType, const char* pszUrl,
                             int iTransProtocol, const std::string& strExtension, const char* pszWords);

    // ---- Smart alarms -------------------------------------------------------------------------------------
    /** The channel's analytics token, copied under the table's read lock; 5 when the table lacks it. */
    int getAnalysisToken(int iChannel, std::string& strToken);
    struct SmartLists;
    /** The lookup of a smart-alarm operation, its failure line led by the operation's words, and the index check. */
    int lookupSmart(int iChannel, int iAlarmType, const char* pszWords, SmartLists& lists);
    /** Rules first, then modules; the failure lines start with the operation's words ("Set tamper alarm info"). */
    int writeAnalysis(int iChannel, const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules,
                      std::vector<COnvifAnalysisInfo>& vecModules, const char* pszWords);
};

/**
 * The device's current time in seconds since 1970 UTC, from the UTC part of its clock reply (its local time read
 * in this computer's zone when the reply has none). 0, or the code of the time read.
 */
int _getSysUtcTime_(CVavUzeice* pDevice, std::int64_t* pllTime);

} // namespace ns_OstrelDEV
