// The ONVIF side of one device: a client per service, the probe and the master login record. It finds every
// service address at login and forwards the device object's operations to the clients, one line each.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/lock.h"
#include "onvif/device.h"
#include "onvif/deviceIO.h"
#include "onvif/events.h"
#include "onvif/media.h"
#include "onvif/plus/tavrinplus.h"
#include "onvif/remotediscovery.h"
#include "soap/soap_request.h"

namespace ns_OstrelDEV {

/** The services whose address the manager keeps until their clients take it. */
enum class EOnvifService { kEvents, kImaging, kPTZ, kSearch, kReplay, kDisplay, kReceiver, kAnalysis, kCount };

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
    int getAlarmOutPutCfgs(CAlarmOutputQryList& oOutputs) { return m_oDevice.getOutPutCfgs(oOutputs); }
    int setAlarmOutPutCfgs(const tagTAVRINAlarmOutputInfo& stOutput) { return m_oDevice.setOutPutCfgs(stOutput); }
    int triggerAlarmRelayOutput(const tagTAVRINTriggerAlarmOutput& stTrigger)
    {
        return m_oDevice.triggerRelayOutput(stTrigger);
    }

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

    // The event service.
    void setEventLocalIP(const std::string& strLocalIP) { m_oEvents.setLocalIP(strLocalIP); }
    void setEventRenewPort(int iRenewPort) { m_oEvents.setRenewPort(iRenewPort); }
    int subscribe(std::string& strReference, int iPortType) { return m_oEvents.subscribe(strReference, iPortType); }
    int unSubscribe() { return m_oEvents.unSubscribe(); }
    int reNew() { return m_oEvents.reNew(); }
    int subscribePassengerFlow(int iPort) { return m_oEvents.subscribePassengerFlow(iPort); }
    int unSubscribePassengerFlow() { return m_oEvents.unSubscribePassengerFlow(); }
    int reNewPassengerFlow() { return m_oEvents.reNewPassengerFlow(); }
    int createPullPointSub(std::string& strPullPointUrl) { return m_oEvents.createPullPointSub(strPullPointUrl); }
    int pullMessages(const std::string& strPullPointUrl, int iWaitTime, int& iCount, tagTAVRINPullAlarmInfo* pstList,
                     std::vector<std::string>& vecChannels)
    {
        return m_oEvents.pullMessages(strPullPointUrl, iWaitTime, iCount, pstList, vecChannels);
    }

    // The plus service.
    int getDisksInfo(std::vector<COnvifDisksInfo>& vecDisks) { return m_oPlus.getDisksInfo(vecDisks); }

private:
    CDevice m_oDevice;
    CMedia m_oMedia;
    CRemoteDiscovery m_oDiscovery;
    CTavrinPlus m_oPlus;
    CDeviceIO m_oDeviceIO;
    CEvents m_oEvents;
    mutable CRWLock m_oLock; // guards the four below
    COnvifLoginInfo m_stLoginInfo;
    std::string m_strDevUrl;
    int m_iLoginMode = 1;
    std::array<std::string, static_cast<std::size_t>(EOnvifService::kCount)> m_astrServiceUrls;
};

} // namespace ns_OstrelDEV
