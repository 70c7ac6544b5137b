// The ONVIF side of one device: a client per service, the probe and the master login record. It finds every
// service address at login and forwards the device object's operations to the clients, one line each.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "base/lock.h"
#include "onvif/analysis.h"
#include "onvif/device.h"
#include "onvif/deviceIO.h"
#include "onvif/display.h"
#include "onvif/events.h"
#include "onvif/imaging.h"
#include "onvif/media.h"
#include "onvif/plus/tavrinplus.h"
#include "onvif/ptz2.h"
#include "onvif/receiver.h"
#include "onvif/remotediscovery.h"
#include "onvif/replay.h"
#include "onvif/search.h"
#include "soap/soap_request.h"

namespace ns_OstrelDEV {

/** The services whose address the manager keeps until their clients take it. */
enum class EOnvifService { kEvents, kImaging, kSearch, kReplay, kDisplay, kReceiver, kAnalysis, kCount };

class COnvif {
public:
    COnvif() = default;
    COnvif(const COnvif&) = delete;
    COnvif& operator=(const COnvif&) = delete;

    /** Stores the credentials and gives every client a copy; requests already running keep theirs. Returns 0. */
    int setLoginInfo(const std::string& strUser, const std::string& strPassword);
    /** Copies the user name and password out. Returns 0. */
    int getLoginInfo(std::string& strUser, std::string& strPassword) const;

    /**
     * Logs in: the credentials; the device service at "http://<address>:<port>/onvif/device_service" (an IPv6 host
     * in brackets), or where a probe finds it when the port is 0; its capabilities; then every service address to
     * its client, with host and port replaced by the login address and port unless the port is 0. 0; 5 for an
     * address that does not fit; the probe's code after "Get devevie Url fail, ..."; the device client's code after
     * "Get Capabilities fail, ...".
     */
    int login(const std::string& strAddr, int iAddrType, unsigned short usPort, const std::string& strUser,
              const std::string& strPassword);

    /** 1 when the device names both a recording search and a replay service, else 0. */
    int getRecordingCap() const;

    /** Stores the device object's login mode; nothing here reads it. */
    void setLoginMode(int iLoginMode);
    int getLoginMode() const;
    /** The local address of the connection that carried the login's GetCapabilities. */
    std::string getLocalIP() const;
    /** The device service address of the last login. */
    std::string getDeviceUrl() const;
    /** The plus service address as its client holds it, empty when the device has none. */
    std::string getPlusUrl() const;
    /** The PTZ service address as its client holds it, empty when the device has none. */
    std::string getPTZUrl() const { return m_oPTZ.getPTZTwoUrl(); }
    /** Whether the device service address or one of the service addresses as the device named them has `strHost`. */
    bool namesHost(const std::string& strHost) const { return m_oDevice.namesHost(strHost); }
    /** A service's address as the last login rewrote it; empty when the device names none. */
    std::string getServiceUrl(EOnvifService eService) const;

    // The device-management service.
    int getHostname(std::string& strName) { return m_oDevice.getHostname(strName); }
    int setHostname(const std::string& strName) { return m_oDevice.setHostname(strName); }
    int getNetworkProtocols(std::vector<COnvifProtocols>& vecProtocols)
    {
        return m_oDevice.getNetworkProtocols(vecProtocols);
    }
    int setNetworkProtocols(const std::vector<COnvifProtocols>& vecProtocols)
    {
        return m_oDevice.setNetworkProtocols(vecProtocols);
    }
    int getZeroCfg(COnvifZeroCfg& stZeroCfg) { return m_oDevice.getZeroCfg(stZeroCfg); }
    int setZeroCfg(const COnvifZeroCfg& stZeroCfg) { return m_oDevice.setZeroCfg(stZeroCfg); }
    int getDeviceInfo(COnvifDeviceInfo& stInfo) { return m_oDevice.getDeviceInfo(stInfo); }
    int getScopes(std::vector<std::string>& vecScopes) { return m_oDevice.getScopes(vecScopes); }
    int modifyDeviceName(const char* pszName) { return m_oDevice.modifyDeviceName(pszName); }
    int reboot(std::string& strMessage) { return m_oDevice.reboot(strMessage); }
    int setSystemFactoryDefault(int iType) { return m_oDevice.setSystemFactoryDefault(iType); }
    int getSystemBackup(const std::string& strPath) { return m_oDevice.getSystemCfgFile(strPath); }
    int restoreSystem(const std::string& strPath) { return m_oDevice.setSystemCfgFile(strPath); }
    int getSystemLog() { return m_oDevice.getSystemLog(); }
    int upgradeSystemFirmware(const std::string& strPath) { return m_oDevice.upgradeSystemFirmware(strPath); }
    /**
     * The relay outputs, by the device service first; where it fails or lists none and the device named a
     * device-I/O address, by the device-I/O service, whose list then counts, and whose relays the two writes below
     * then use. The device service's result when the device-I/O service lists none either.
     */
    int getAlarmOutPutCfgs(CAlarmOutputQryList& oOutputs);
    /** By the service that listed the relays; before any list, by the device service and then the device-I/O one
     *  where the first fails, with the first's code when both do. */
    int setAlarmOutPutCfgs(const tagTAVRINAlarmOutputInfo& stOutput);
    /** As setAlarmOutPutCfgs. */
    int triggerAlarmRelayOutput(const tagTAVRINTriggerAlarmOutput& stTrigger);

    // The device-management service: network interfaces, NTP, DNS, date and time, discovery mode.
    int getNetworkWithoutGateWay(COnvifNetworkInterface& stInterface)
    {
        return m_oDevice.getNetworkWithoutGateWay(stInterface);
    }
    int getNetworkInterfaces(COnvifNetworkInterface& stInterface)
    {
        return m_oDevice.getNetworkInterfaces(stInterface);
    }
    int setNetworkInterfaces(const COnvifNetworkInterface& stInterface)
    {
        return m_oDevice.setNetworkInterfaces(stInterface);
    }
    int getNTP(COnvifNTP& stNTP) { return m_oDevice.getNTP(stNTP); }
    int setNTP(const COnvifNTP& stNTP) { return m_oDevice.setNTP(stNTP); }
    int getDNS(COnvifDNS& stDNS) { return m_oDevice.getDNS(stDNS); }
    int setDNS(const COnvifDNS& stDNS) { return m_oDevice.setDNS(stDNS); }
    int getSystemTime(COnvifSysTime& stTime) { return m_oDevice.getSystemTime(stTime); }
    /** Always signed with this computer's clock, never with the device's. */
    int setSystemTime(const COnvifSysTime& stTime) { return m_oDevice.setSystemTime(1, stTime); }
    /**
     * Sets the device's clock to this computer's UTC time, with this computer's zone when it is one of the
     * table's, signed with the device's own clock as just read. 0 or the code of the read or the write.
     */
    int setSyncTime();
    int getDiscoveryMode(int& iMode) { return m_oDevice.getDiscoveryMode(iMode); }
    int setDiscoveryMode(const int& iMode) { return m_oDevice.setDiscoveryMode(iMode); }

    // The media service.
    int getProfiles(std::vector<COnvifMediaProfile>& vecProfiles) { return m_oMedia.getProfiles(vecProfiles); }
    int getStreamUrl(const std::string& strProfileToken, int iStreamType, int iProtocol, std::string& strUrl)
    {
        return m_oMedia.getStreamUrl(strProfileToken, iStreamType, iProtocol, strUrl);
    }
    int getSnapshotUrl(const std::string& strProfileToken, std::string& strUrl)
    {
        return m_oMedia.getSnapshotUrl(strProfileToken, strUrl);
    }
    int makeKeyFrame(const std::string& strProfileToken) { return m_oMedia.setSynchronizationPoint(strProfileToken); }
    int getAudioSources(std::vector<std::string>& vecTokens) { return m_oMedia.getAudioSources(vecTokens); }
    int getVideoSources(std::vector<std::string>& vecTokens) { return m_oMedia.getVideoSources(vecTokens); }
    int getVideoSourceConfigurations(std::vector<tagTAVRINFishEyeInfo>& vecConfigurations)
    {
        return m_oMedia.getVideoSourceConfigurations(vecConfigurations);
    }

    // Video encoding: the media service's encoder configuration and the plus service's encodings beside it.
    int getVideoEncoderCfg(const std::string& strToken, COnvifVideoEncodeCfg& oCfg)
    {
        return m_oMedia.getVideoEncoderCfg(strToken, oCfg);
    }
    int getVideoEncoderCfgOptions(const std::string& strToken, COnvifVideoEncoderCfgOptions& oOptions)
    {
        return m_oMedia.getVideoEncoderCfgOptions(strToken, oOptions);
    }
    int setVideoEncoderCfg(const std::string& strToken, const COnvifVideoEncodeCfg& oCfg)
    {
        return m_oMedia.setVideoEncoderCfg(strToken, oCfg);
    }
    int getVideoEncoderPlusCfgOptions(COnvifPlusEncoderOptions& oOptions)
    {
        return m_oPlus.getVideoEncoderCfgOptions(oOptions);
    }
    int getVideoEncoderPlusCfg(const std::string& strToken, COnvifVideoEncodePlusCfg& oCfg)
    {
        return m_oPlus.getVideoEncoderCfg(strToken, oCfg);
    }
    int setVideoEncoderPlusCfg(const std::string& strToken, const COnvifVideoEncodePlusCfg& oCfg)
    {
        return m_oPlus.setVideoEncoderCfg(strToken, oCfg);
    }

    // The device-I/O service.
    int getAlarmInputInfo(CAlarmInputQryList& oInputs) { return m_oDeviceIO.getAlarmInputInfo(oInputs); }
    int getVideoOutput(std::vector<std::string>& vecTokens, std::vector<std::string>& vecExtensions)
    {
        return m_oDeviceIO.getVideoOutput(vecTokens, vecExtensions);
    }
    int getVideoOutputCfg(std::string strToken, std::string& strExtension)
    {
        return m_oDeviceIO.getVideoOutputCfg(strToken, strExtension);
    }
    int setVideoOutputCfg(std::string strToken, const std::string& strExtension)
    {
        return m_oDeviceIO.setVideoOutputCfg(strToken, strExtension);
    }
    int getComList(std::vector<std::string>& vecTokens) { return m_oDeviceIO.getComList(vecTokens); }
    int getComCfgInfo(const std::string& strToken, unsigned int& uiType)
    {
        return m_oDeviceIO.getComCfgInfo(strToken, uiType);
    }

    // The imaging service: a video source's picture settings and focus.
    int getImagingCfg(const std::string& strToken, COnvifImageInfo& oInfo)
    {
        return m_oImaging.getImagingSettings(strToken, oInfo);
    }
    int setImagingCfg(const std::string& strToken, int iSelector, const COnvifImageInfo& oInfo)
    {
        return m_oImaging.setImagingSettings(strToken, iSelector, oInfo);
    }
    int getImagingOptions(const std::string& strToken, COnvifImageOptions& oOptions)
    {
        return m_oImaging.getImagingOptions(strToken, oOptions);
    }
    int moveImagingFocus(const std::string& strToken, const COnvifImageMove& oMove)
    {
        return m_oImaging.moveImagingFocus(strToken, oMove);
    }
    int stopImagingFocus(const std::string& strToken) { return m_oImaging.stopImagingFocus(strToken); }

    // The event service.
    void setEventLocalIP(const std::string& strLocalIP) { m_oEvents.setLocalIP(strLocalIP); }
    void setEventRenewPort(int iRenewPort) { m_oEvents.setRenewPort(iRenewPort); }
    int subscribe(std::string& strReference, int iPortType, const std::string& strPath)
    {
        return m_oEvents.subscribe(strReference, iPortType, strPath);
    }
    int unSubscribe() { return m_oEvents.unSubscribe(); }
    int reNew() { return m_oEvents.reNew(); }
    int subscribePassengerFlow(int iPort) { return m_oEvents.subscribePassengerFlow(iPort); }
    int unSubscribePassengerFlow() { return m_oEvents.unSubscribePassengerFlow(); }
    int reNewPassengerFlow() { return m_oEvents.reNewPassengerFlow(); }
    int createPullPointSub(std::string& strPullPointUrl, int& iLifeSeconds)
    {
        return m_oEvents.createPullPointSub(strPullPointUrl, iLifeSeconds);
    }
    int pullMessages(const std::string& strPullPointUrl, long long llWaitMs, int& iCount,
                     tagTAVRINPullAlarmInfo* pstList, std::vector<std::string>& vecChannels,
                     CPullRefusal* pstRefusal = nullptr)
    {
        return m_oEvents.pullMessages(strPullPointUrl, llWaitMs, iCount, pstList, vecChannels, pstRefusal);
    }
    int renewPullPoint(const std::string& strPullPointUrl, int& iLifeSeconds, bool& bGone)
    {
        return m_oEvents.renewPullPoint(strPullPointUrl, iLifeSeconds, bGone);
    }
    int unSubscribePullPoint(const std::string& strPullPointUrl)
    {
        return m_oEvents.unSubscribePullPoint(strPullPointUrl);
    }

    // The plus service.
    int getDisksInfo(std::vector<COnvifDisksInfo>& vecDisks) { return m_oPlus.getDisksInfo(vecDisks); }
    int upgradeDevFirmware(COnvifUpgradeInfo& stInfo) { return m_oDevice.startFirmwareUpgrade(stInfo); }
    int getRecordingSummary(int& iCount) { return m_oDevice.getRecordingSummary(iCount); }

    // The recording search and replay services.
    int findRecordings(const std::string& strSourceToken, std::int64_t tBegin, std::int64_t tEnd,
                       std::string& strSearchToken)
    {
        return m_oSearch.findRecordings(strSourceToken, tBegin, tEnd, strSearchToken);
    }
    int findRecordingsResult(const std::string& strSearchToken, CRecordQryList& oList)
    {
        return m_oSearch.getRecordingsResult(strSearchToken, oList);
    }
    int findEvents(const std::string& strSourceToken, std::int64_t tBegin, std::int64_t tEnd,
                   std::string& strSearchToken)
    {
        return m_oSearch.findEvents(strSourceToken, tBegin, tEnd, strSearchToken);
    }
    int getEventSearchResult(const std::string& strSearchToken, CRecordQryList& oList)
    {
        return m_oSearch.getEventSearchResult(strSearchToken, oList);
    }
    int endFind(const std::string& strSearchToken) { return m_oSearch.endSearch(strSearchToken); }
    /** The client takes the transport protocol before the stream type; this forwarder the other way round. */
    int getRePlayUri(const std::string& strRecordingToken, int iProtocol, int iStreamType, std::string& strUrl)
    {
        return m_oReplay.getReplayUrl(strRecordingToken, iStreamType, iProtocol, strUrl);
    }

    // A channel's alarm inputs and outputs and its manual recording, over the plus service.
    int getChlAlarmInputInfo(const std::string& strToken, tagTAVRINAlarmInputInfoList& stList)
    {
        return m_oPlus.getChlAlarmInputInfo(strToken, stList);
    }
    int getChlAlarmOutputCfgs(const std::string& strToken, tagTAVRINAlarmOutputList& stList)
    {
        return m_oPlus.getChlAlarmOutputCfgs(strToken, stList);
    }
    int setManualRecord(int iEnable, const COnvifManualRecordInfo& stInfo)
    {
        return m_oPlus.setManualRecord(iEnable, stInfo);
    }

    // Recording and smart search over the plus service.
    int startRecordingSearch(const std::string& strRecordingRef, const tagTAVRINFindCond& stCond,
                             std::string& strSearchToken)
    {
        return m_oPlus.startRecordingSearch(strRecordingRef, stCond, strSearchToken);
    }
    int startSmartSearch(const std::string& strRecordingRef, const COnvifFindSmartCond& stCond,
                         std::string& strSearchToken)
    {
        return m_oPlus.startSmartSearch(strRecordingRef, stCond, strSearchToken);
    }
    int getRecordingSearchResults(const std::string& strSearchToken, CRecordQryList& oList)
    {
        return m_oPlus.GetRecordingSearchResults(strSearchToken, oList);
    }
    int endRecordingSearch(const std::string& strSearchToken) { return m_oPlus.endRecordingSearch(strSearchToken); }

    // The PTZ service.
    int getPTZNode(const std::string& strNodeToken, COnvifPTZNode& oNode)
    {
        return m_oPTZ.getPTZNode(strNodeToken, oNode);
    }
    int getPTZAllNodes(const std::string& strUnused, COnvifAllPTZNodes& oNodes)
    {
        return m_oPTZ.getPTZAllNodes(strUnused, oNodes);
    }
    int getPTZCfgOptions(const std::string& strCfgToken, COnvifPTZConfigOptions& oOptions)
    {
        return m_oPTZ.getPTZConfigOptions(strCfgToken, oOptions);
    }
    int getPTZCfg(const std::string& strCfgToken, COnvifPTZConfiguration& oConfig)
    {
        return m_oPTZ.getPTZConfig(strCfgToken, oConfig);
    }
    int getPTZAllCfg(const std::string& strUnused, COnvifPTZAllConfigurations& oConfigs)
    {
        return m_oPTZ.getPTZAllConfigs(strUnused, oConfigs);
    }
    int setPTZCfg(const std::string& strUnused, const COnvifPTZConfiguration& oConfig)
    {
        return m_oPTZ.setPTZConfig(strUnused, oConfig);
    }
    int absoluteMovePTZ(const std::string& strProfileToken, const COnvifPTZAbsoluteMove& oMove)
    {
        return m_oPTZ.absoluteMovePTZ(strProfileToken, oMove);
    }
    int relativeMovePTZ(const std::string& strProfileToken, const COnvifPTZRelativeMove& oMove)
    {
        return m_oPTZ.relativeMovePTZ(strProfileToken, oMove);
    }
    int continuousMovePTZ(const std::string& strProfileToken, const COnvifPTZContinuousMove& oMove)
    {
        return m_oPTZ.continuousMovePTZ(strProfileToken, oMove);
    }
    int stopPTZ(const std::string& strProfileToken, const COnvifPTZStop& oStop)
    {
        return m_oPTZ.stopPTZ(strProfileToken, oStop);
    }
    int getPTZStatus(const std::string& strProfileToken, COnvifPTZStatus& oStatus)
    {
        return m_oPTZ.getPTZStatus(strProfileToken, oStatus);
    }
    int setPTZPreset(const std::string& strProfileToken, const std::string& strName, const std::string& strToken,
                     std::string* pstrReplyToken = nullptr)
    {
        return m_oPTZ.setPTZPreset(strProfileToken, strName, strToken, pstrReplyToken);
    }
    int createPTZPreset(const std::string& strProfileToken, const std::string& strName, std::string& strNewToken)
    {
        return m_oPTZ.createPTZPreset(strProfileToken, strName, strNewToken);
    }
    int getPTZPresets(const std::string& strProfileToken, COnvifPTZAllPresets& oPresets)
    {
        return m_oPTZ.getPTZPresets(strProfileToken, oPresets);
    }
    int gotoPTZPreset(const std::string& strProfileToken, const std::string& strToken)
    {
        return m_oPTZ.gotoPTZPreset(strProfileToken, strToken);
    }
    int removePTZPreset(const std::string& strProfileToken, const std::string& strToken)
    {
        return m_oPTZ.removePTZPreset(strProfileToken, strToken);
    }
    int gotoPTZHomePosition(const std::string& strProfileToken, const COnvifVectorSpeed& oSpeed)
    {
        return m_oPTZ.gotoPTZHomePosition(strProfileToken, oSpeed);
    }
    int setPTZHomePosition(const std::string& strProfileToken) { return m_oPTZ.setPTZHomePosition(strProfileToken); }
    int sendPTZAuxiliaryCommond(const std::string& strProfileToken, const std::string& strCommand)
    {
        return m_oPTZ.sendPTZAuxiliaryCommond(strProfileToken, strCommand);
    }
    int createPTZPresetTour(const std::string& strProfileToken, std::string& strTourToken)
    {
        return m_oPTZ.createPTZPresetTour(strProfileToken, strTourToken);
    }
    int getPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken,
                         COnvifPTZPresetTour& oTour)
    {
        return m_oPTZ.getPTZPresetTour(strProfileToken, strTourToken, oTour);
    }
    int getPTZPresetTours(const std::string& strProfileToken, COnvifPTZPresetTourList& oTours)
    {
        return m_oPTZ.getPTZPresetTours(strProfileToken, oTours);
    }
    int getPTZPresetTourOptions(const std::string& strProfileToken, const std::string& strTourToken,
                                COnvifPTZPresetTourOption& oOption)
    {
        return m_oPTZ.getPTZPresetTourOptions(strProfileToken, strTourToken, oOption);
    }
    int modifyPTZTour(const std::string& strProfileToken, const COnvifPTZPresetTour& oTour)
    {
        return m_oPTZ.modifyPTZTour(strProfileToken, oTour);
    }
    int startPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken)
    {
        return m_oPTZ.startPTZPresetTour(strProfileToken, strTourToken);
    }
    int stopPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken)
    {
        return m_oPTZ.stopPTZPresetTour(strProfileToken, strTourToken);
    }
    int removePTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken)
    {
        return m_oPTZ.removePTZPresetTour(strProfileToken, strTourToken);
    }

    // PTZ area zoom and tracks, over the plus service.
    int operatePTZArea(const std::string& strProfileToken, const tagTAVRINPtzOperateAreaInfo& stArea,
                       std::int32_t iOperation)
    {
        return m_oPlus.operatePTZArea(strProfileToken, stArea, iOperation);
    }
    int getCruiseTrackOptions(const std::string& strProfileToken, int& iTrackNum)
    {
        return m_oPlus.getTrackOptions(strProfileToken, iTrackNum);
    }
    int getCruiseTracks(const std::string& strProfileToken, tagTAVRINPtzTrackinfo& stTracks)
    {
        return m_oPlus.getTracks(strProfileToken, stTracks);
    }
    int createCruiseTrack(const std::string& strProfileToken, std::string& strTrackToken)
    {
        return m_oPlus.createTrack(strProfileToken, strTrackToken);
    }
    int deleteCruiseTrack(const std::string& strProfileToken, const std::string& strTrackToken)
    {
        return m_oPlus.deleteTrack(strProfileToken, strTrackToken);
    }
    int recordCruiseTrack(const std::string& strProfileToken, const std::string& strTrackToken,
                          tagTAVRINTrackCruiseState eState)
    {
        return m_oPlus.recordTrack(strProfileToken, strTrackToken, eState);
    }
    int operateCruiseTrack(const std::string& strProfileToken, const std::string& strTrackToken,
                           tagTAVRINTrackCruiseState eState)
    {
        return m_oPlus.operateTrack(strProfileToken, strTrackToken, eState);
    }

    // On-screen display, over the media service.
    int getOsdCfgCap(const std::string& strCfgToken, COnvifOSDCap& oCap)
    {
        return m_oMedia.getOSDCapability(strCfgToken, oCap);
    }
    int getOsdCfgs(const std::string& strCfgToken, tagTAVRINOsdCfgInfo& stInfo, COnvifOSDTokenInfo& oTokens)
    {
        return m_oMedia.getOSDCfg(strCfgToken, stInfo, oTokens);
    }
    int setOsdCfgs(const std::string& strCfgToken, const tagTAVRINOsdCfgInfo& stInfo, COnvifOSDTokenInfo& oTokens)
    {
        return m_oMedia.setOSDCfgs(strCfgToken, stInfo, oTokens);
    }
    int getOsdCfgEx(const std::string& strCfgToken, std::vector<COnvifOSDTextCfg>& vecOsds)
    {
        return m_oMedia.getOsdCfgEx(strCfgToken, vecOsds);
    }
    int setOsdCfgEx(const std::string& strCfgToken, const std::vector<COnvifOSDTextCfg>& vecOsds)
    {
        return m_oMedia.setOsdCfgEx(strCfgToken, vecOsds);
    }

    // Privacy masks, over the plus service.
    int getPrivacyMaskCap(const std::string& strCfgToken, int& iMaskNum)
    {
        return m_oPlus.getPrivacyMaskCap(strCfgToken, iMaskNum);
    }
    int getPrivacyMasksInfo(const std::string& strCfgToken, COnvifPrivacyMaskInfo& oMasks)
    {
        return m_oPlus.getPrivacyMasksInfo(strCfgToken, oMasks);
    }
    int setPrivacyMasksInfo(const std::string& strCfgToken, const COnvifPrivacyMaskAreaInfo& stArea,
                            const std::string& strMaskToken)
    {
        return m_oPlus.setPrivacyMasksInfo(strCfgToken, stArea, strMaskToken);
    }
    int createPrivacyMasksInfo(const std::string& strCfgToken, const COnvifPrivacyMaskAreaInfo& stArea)
    {
        return m_oPlus.createPrivacyMasksInfo(strCfgToken, stArea);
    }
    int deletePrivacyMasksInfo(const std::string& strCfgToken, const std::string& strMaskToken)
    {
        return m_oPlus.deletePrivacyMasksInfo(strCfgToken, strMaskToken);
    }

    // ---- Video-wall controller, over the plus service ---------------------------------------------------------
    int getDMCCapability(COnvifDMCCapability& stCapability) { return m_oPlus.getDMCCapability(stCapability); }
    int getDMCSceneInfoList(std::vector<COnvifDMCSceneInfo>& vecScenes)
    {
        return m_oPlus.getDMCSceneInfoList(vecScenes);
    }
    int setDMCSceneInfo(const COnvifDMCSceneInfo& stScene) { return m_oPlus.setDMCSceneInfo(stScene); }
    int getDMCCurrentScene(std::string& strSceneToken) { return m_oPlus.getDMCCurrentScene(strSceneToken); }
    int operateDMCSceneStatus(const COnvifDMCSceneStatus& stStatus) { return m_oPlus.operateDMCSceneStatus(stStatus); }
    int copyDMCSceneInfo(const std::string& strSrc, const std::string& strDst)
    {
        return m_oPlus.copyDMCSceneInfo(strSrc, strDst);
    }
    int clearDMCSceneInfo(const std::string& strSceneToken) { return m_oPlus.clearDMCSceneInfo(strSceneToken); }
    int getDMCSceneVideoWallInfoList(const std::string& strScene, std::vector<COnvifDMCSceneVideoWallInfo>& vecWalls)
    {
        return m_oPlus.getDMCSceneVideoWallInfoList(strScene, vecWalls);
    }
    int createDMCSceneVideoWall(const std::string& strScene, COnvifDMCSceneVideoWallInfo& stWall)
    {
        return m_oPlus.createDMCSceneVideoWall(strScene, stWall);
    }
    int deleteDMCSceneVideoWall(const std::string& strScene, const std::string& strWall)
    {
        return m_oPlus.deleteDMCSceneVideoWall(strScene, strWall);
    }
    int modifyDMCSceneVideoWallInfo(const std::string& strScene, const COnvifDMCSceneVideoWallInfo& stWall)
    {
        return m_oPlus.modifyDMCSceneVideoWallInfo(strScene, stWall);
    }
    int getDMCSceneLedInfoList(const std::string& strScene, const std::string& strWall,
                               std::vector<COnvifDMCSceneLedInfo>& vecLeds)
    {
        return m_oPlus.getDMCSceneLedInfoList(strScene, strWall, vecLeds);
    }
    int createDMCSceneLed(const std::string& strScene, const std::string& strWall, COnvifDMCSceneLedInfo& stLed)
    {
        return m_oPlus.createDMCSceneLed(strScene, strWall, stLed);
    }
    int modifyDMCSceneLedInfo(const std::string& strScene, const std::string& strWall,
                              const COnvifDMCSceneLedInfo& stLed)
    {
        return m_oPlus.modifyDMCSceneLedInfo(strScene, strWall, stLed);
    }
    int deleteDMCSceneLed(const std::string& strScene, const std::string& strWall, const std::string& strLed)
    {
        return m_oPlus.deleteDMCSceneLed(strScene, strWall, strLed);
    }
    int getSceneWndInfoList(const std::string& strScene, const std::string& strWall,
                            std::vector<COnvifDMCSceneWndInfo>& vecWindows)
    {
        return m_oPlus.getSceneWndInfoList(strScene, strWall, vecWindows);
    }
    int createSenceWnd(const std::string& strScene, std::vector<COnvifDMCSceneWndInfo>& vecWindows)
    {
        return m_oPlus.createSenceWnd(strScene, vecWindows);
    }
    int modifySenceWnd(const std::string& strScene, const std::vector<COnvifDMCSceneWndInfo>& vecWindows)
    {
        return m_oPlus.modifySenceWnd(strScene, vecWindows);
    }
    int deleteSenceWnd(const std::string& strScene, const std::string& strWall, const std::vector<int32_t>& vecIDs)
    {
        return m_oPlus.deleteSenceWnd(strScene, strWall, vecIDs);
    }
    int getSenceWndResList(const std::string& strScene, const std::string& strWall, const std::string& strWnd,
                           std::vector<COnvifDMCWndResInfo>& vecSources)
    {
        return m_oPlus.getSenceWndResList(strScene, strWall, strWnd, vecSources);
    }
    int setDMCSceneWndVideoSource(const std::string& strScene, const std::string& strWall, const std::string& strWnd,
                                  const std::vector<COnvifDMCWndResInfo>& vecSources)
    {
        return m_oPlus.setDMCSceneWndVideoSource(strScene, strWall, strWnd, vecSources);
    }
    int operateDMCWndSequence(const std::string& strScene, const std::string& strWall, const std::string& strWnd,
                              const std::string& strOperateType)
    {
        return m_oPlus.operateDMCWndSequence(strScene, strWall, strWnd, strOperateType);
    }
    int getDMCPaneCurStreamInfo(const std::string& strScene, const std::string& strWall, const std::string& strWnd,
                                const std::string& strPane, COnvifDMCPaneStreamInfo& stStream)
    {
        return m_oPlus.getDMCPaneCurStreamInfo(strScene, strWall, strWnd, strPane, stStream);
    }
    int getDMCScenePlan(COnvifDMCScenePlan& stPlan) { return m_oPlus.getDMCScenePlan(stPlan); }
    int setDMCScenePlan(const COnvifDMCScenePlan& stPlan) { return m_oPlus.setDMCScenePlan(stPlan); }
    int getDMCVideoInInfo(std::vector<COnvifDMCVideoInInfo>& vecInputs) { return m_oPlus.getDMCVideoInInfo(vecInputs); }
    int getDMCVideoOutInfo(std::vector<COnvifDMCVideoOutInfo>& vecOutputs)
    {
        return m_oPlus.getDMCVideoOutInfo(vecOutputs);
    }
    int getDMCVideoOutCfg(COnvifVideoResolution& stResolution) { return m_oPlus.getDMCVideoOutCfg(stResolution); }
    int setDMCVideoOutCfg(const COnvifVideoResolution& stResolution) { return m_oPlus.setDMCVideoOutCfg(stResolution); }
    int getDMCBaseMapConfigList(const std::string& strScene, const std::string& strWall,
                                std::vector<COnvifDMCBaseMapConfig>& vecConfigs)
    {
        return m_oPlus.getDMCBaseMapConfigList(strScene, strWall, vecConfigs);
    }
    int createDMCBaseMapConfig(const std::string& strScene, const std::vector<COnvifDMCBaseMapConfig>& vecConfigs)
    {
        return m_oPlus.createDMCBaseMap(strScene, vecConfigs);
    }
    int modifyDMCBaseMapConfig(const std::string& strScene, const std::vector<COnvifDMCBaseMapConfig>& vecConfigs)
    {
        return m_oPlus.modifyDMCBaseMap(strScene, vecConfigs);
    }
    int deleteDMCBaseMapConfig(const std::string& strScene, const std::string& strWall, const std::string& strConfig)
    {
        return m_oPlus.deleteDMCBaseMap(strScene, strWall, strConfig);
    }
    int getDMCBaseMapInfoList(std::vector<COnvifDMCBaseMapInfo>& vecPictures)
    {
        return m_oPlus.getDMCBaseMapInfoList(vecPictures);
    }
    int setDMCBaseMapInfoList(const std::vector<COnvifDMCBaseMapInfo>& vecPictures)
    {
        return m_oPlus.setDMCBaseMapInfoList(vecPictures);
    }
    int getDMCUploadBaseMapURL(std::string& strUrl) { return m_oPlus.getDMCUploadBaseMapURL(strUrl); }
    int getDMCDownloadBaseMapURL(std::string& strUrl) { return m_oPlus.getDMCDownloadBaseMapURL(strUrl); }
    // ---- End of the video-wall controller -----------------------------------------------------------------------

    // The analytics service.
    int getSupportedAnalyticsModeles(const std::string& strToken, COnvifSupportedAnalyticModules& stModules)
    {
        return m_oAnalysis.getSupportedAnalyticsModeles(strToken, stModules);
    }
    int getSupportedRules(const std::string& strToken, COnvifSupportedRules& stRules)
    {
        return m_oAnalysis.getSupportedRules(strToken, stRules);
    }
    int getAnalyticsModules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecModules)
    {
        return m_oAnalysis.getAnalyticsModules(strToken, vecModules);
    }
    int modifyAnalyticsModules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecModules)
    {
        return m_oAnalysis.modifyAnalyticsModules(strToken, vecModules);
    }
    int getRules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules)
    {
        return m_oAnalysis.getRules(strToken, vecRules);
    }
    int modifyRules(const std::string& strToken, std::vector<COnvifAnalysisInfo>& vecRules)
    {
        return m_oAnalysis.modifyRules(strToken, vecRules);
    }

    // The display and receiver services of a decoder: the panes of an output and the receiver behind each.
    int getLayout(const std::string& strOutputToken, COnvifLayoutInfo& oLayout)
    {
        return m_oDisplay.getLayout(strOutputToken, oLayout);
    }
    int setLayout(const std::string& strOutputToken, const COnvifLayoutInfo& oLayout)
    {
        return m_oDisplay.setLayout(strOutputToken, oLayout);
    }
    int getPaneCfg(const std::string& strOutputToken, const std::string& strPaneToken, COnvifPaneCfgInfo& oInfo)
    {
        return m_oDisplay.getPaneCfg(strOutputToken, strPaneToken, oInfo);
    }
    int getPanesCfg(const std::string& strOutputToken, COnvifPanesCfgInfo& oInfo)
    {
        return m_oDisplay.getPanesCfg(strOutputToken, oInfo);
    }
    int getReceivers(COnvifReceiversInfo& oList) { return m_oReceiver.getReceivers(oList); }
    int getReceiver(COnvifReceiverInfo& oInfo) { return m_oReceiver.getReceiver(oInfo); }
    int createReceiver(COnvifReceiverInfo& oInfo) { return m_oReceiver.createReceiver(oInfo); }
    int deleteReceiver(const std::string& strToken) { return m_oReceiver.deleteReceiver(strToken); }
    int setReceiverCfg(const COnvifReceiverInfo& oInfo) { return m_oReceiver.setReceiverCfg(oInfo); }

private:
    CDevice m_oDevice;
    CMedia m_oMedia;
    CRemoteDiscovery m_oDiscovery;
    CTavrinPlus m_oPlus;
    CSearch m_oSearch;
    CReplay m_oReplay;
    CDeviceIO m_oDeviceIO;
    CImaging m_oImaging;
    CPTZTwo m_oPTZ;
    CAnalysis m_oAnalysis;
    CEvents m_oEvents;
    CDisplay m_oDisplay;
    CReceiver m_oReceiver;
    mutable CRWLock m_oLock; // guards the four below
    COnvifLoginInfo m_stLoginInfo;
    std::string m_strDevUrl;
    int m_iLoginMode = 1;
    std::array<std::string, static_cast<std::size_t>(EOnvifService::kCount)> m_astrServiceUrls;
    /** Where the last relay list came from. */
    enum class ERelayService { kUnknown, kDevice, kDeviceIO };
    std::atomic<ERelayService> m_eRelayService{ERelayService::kUnknown};
    // A write by the service that listed the relays, or by the device service and then the device-I/O service.
    template <class Record>
    int relayWrite(const Record& stRecord, int (CDevice::*pfnDevice)(const Record&),
                   int (CDeviceIO::*pfnDeviceIO)(const Record&));
};

} // namespace ns_OstrelDEV
