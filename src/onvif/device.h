// The client of a device's ONVIF device-management service. At login it learns the addresses of the device's
// other services, which the manager hands to their clients.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "base/lock.h"
#include "onvif/onvif_records.h"
#include "soap/soap_request.h"

class tt__AttachmentData;

/** The device information as the device service reports it. */
class COnvifDeviceInfo {
public:
    std::string m_strManufacturer;
    std::string m_strModel;
    std::string m_strFirmwareVersion;
    std::string m_strSerialNumber;
    std::string m_strHardwareId;
    int m_iReserved = 0; ///< set and read by nothing
};

/** One network protocol that the device serves, with one port. */
class COnvifProtocols {
public:
    int m_iProtocolType = 0; ///< 0 HTTP, 1 HTTPS, 2 RTSP
    int m_iEnabled = 0;      ///< 1 when the device serves it
    int m_iPort = 0;
};

/** Whether the device gives itself an IPv4 link-local address. */
class COnvifZeroCfg {
public:
    int m_iEnabled = 0; ///< 1 when zero configuration is on
};

/** One network address: its ONVIF type (0 IPv4, 1 IPv6, 2 a DNS name) and its text. */
class COnvifAddr {
public:
    int m_iType = 0;
    std::string m_strAddress;
};

/** The IPv4 settings of the device's first network interface, with the default gateway. */
class COnvifNetworkInterface {
public:
    int m_iMTU = 0;
    std::string m_strToken;
    std::string m_strIPv4Address; ///< the first manual address, also while DHCP is on
    std::string m_strGateway;
    std::string m_strHwAddress; ///< as the device writes it
    int m_iDHCP = 0;
    int m_iPrefixLength = 0;
};

/** The device's NTP servers: set by hand, or taken from DHCP. */
class COnvifNTP {
public:
    int m_iFromDHCP = 0;
    std::vector<COnvifAddr> m_vecManual;
    std::vector<COnvifAddr> m_vecFromDHCP; ///< read only, never sent
};

/** The device's DNS servers and search domains; the server types are 0 IPv4 and 1 IPv6. */
class COnvifDNS {
public:
    int m_iFromDHCP = 0;
    std::vector<std::string> m_vecSearchDomain;
    std::vector<COnvifAddr> m_vecManual;
    std::vector<COnvifAddr> m_vecFromDHCP; ///< read only, never sent
};

/** A calendar date and time of day as ONVIF carries them, passed through unchanged. */
class COnvifDateTime {
public:
    /** The UTC date and time of a point in time. */
    static COnvifDateTime fromUtc(std::time_t tTime)
    {
        std::tm stUtc{};
        gmtime_r(&tTime, &stUtc);
        return {stUtc.tm_year + 1900, stUtc.tm_mon + 1, stUtc.tm_mday, stUtc.tm_hour, stUtc.tm_min, stUtc.tm_sec};
    }

    int m_iYear = 0;
    int m_iMonth = 0; ///< 1 to 12
    int m_iDay = 0;
    int m_iHour = 0;
    int m_iMinute = 0;
    int m_iSecond = 0;
};

/** The device's clock settings. */
class COnvifSysTime {
public:
    COnvifDateTime m_stUTCDateTime;
    COnvifDateTime m_stLocalDateTime; ///< read only, never sent
    int m_iDateTimeType = 0;          ///< 0 manual, 1 NTP
    int m_iDaylightSavings = 0;
    std::string m_strTimeZone; ///< the POSIX text, unchanged
};

/** Where and when a firmware image is to be uploaded. */
class COnvifUpgradeInfo {
public:
    std::string m_strUploadUrl;
    int m_iUploadDelay = 0;      ///< milliseconds to wait before uploading
    int m_iExpectedDownTime = 0; ///< milliseconds that the device is expected to be unreachable afterwards
};

namespace ns_OstrelDEV {

class CDevice : public CSoapClient {
public:
    CDevice();

    /** Replaces the device service address, the endpoint of every operation below. */
    void setDevUrl(const std::string& strUrl);
    std::string getDevUrl() const;

    /**
     * Asks the device for its services and stores their addresses as it names them. The local address of the
     * connection is kept first. The plus address is the media address up to the first "media" of its path, then
     * "plus"; without one it stays as it was. 0; the fault's code after "Get Cap Fail, ..."; -1 without
     * `Capabilities` or without a media address (nothing stored then).
     */
    int getCapabilities();

    /** The local address of the connection that carried the last good GetCapabilities. */
    std::string getLocalIP() const;

    std::string getMediaUrl() const;
    std::string getEventsUrl() const;
    std::string getImagingUrl() const;
    std::string getPTZUrl() const;
    std::string getSearchUrl() const;
    std::string getReplayUrl() const;
    std::string getTavrinPlusUrl() const;
    std::string getDisplayUrl() const;
    std::string getReceiverUrl() const;
    std::string getAnalysisUrl() const;
    std::string getDeviceIOUrl() const;
    /** Whether the device address or one of the service addresses as the device named them has `strHost` (case
     *  ignored). */
    bool namesHost(const std::string& strHost) const;

    // Identity and maintenance (device_identity.cpp). Each gives 0, the frame's codes, or its own as noted; an
    // output is written only on success.

    /** The host name; a reply whose information has no `Name` leaves the text as it was. -1 without information. */
    int getHostname(std::string& strName);
    /** Sets the host name, never from DHCP. */
    int setHostname(const std::string& strName);
    /** Appends the device's scope URIs in reply order; entries without an item are skipped. */
    int getScopes(std::vector<std::string>& vecScopes);
    /** Makes the name scope, the name's bytes unchanged, the device's one configurable scope. 5 for null. */
    int modifyDeviceName(const char* pszName);
    /** Fills the fields whose elements the reply carries; the others keep what they held. */
    int getDeviceInfo(COnvifDeviceInfo& stInfo);
    /** Reboots the device and keeps its message; -1 without a message. */
    int reboot(std::string& strMessage);
    /** 0 hard, 1 soft; any other value goes out as its number. */
    int setSystemFactoryDefault(int iType);

    // File transfers (device_files.cpp).

    /**
     * Fetches the configuration backup, streamed from the reply's attachment into `strPath` (its directory is made
     * when missing). The file is replaced only by a complete transfer; several attachments leave the last. -1 for a
     * reply without attachment or a file that cannot be written or closed.
     */
    int getSystemCfgFile(const std::string& strPath);
    /**
     * Sends the file `strPath` as the configuration backup to restore, streamed as an MTOM attachment named by the
     * file's base name. -1 with nothing sent for a path that is no regular file or a file of 2 GiB or more; -1 when
     * the file cannot be read to its end.
     */
    int setSystemCfgFile(const std::string& strPath);
    /** Sends the file `strPath` as a firmware image, as `setSystemCfgFile` sends a backup. */
    int upgradeSystemFirmware(const std::string& strPath);
    /**
     * Fetches the system log: each attachment into "C:\\log\\" and its identifier in the working directory, with
     * "/" and control characters written as "_". 19 for an attachment without identifier; -1 without attachment.
     */
    int getSystemLog();

    // Network protocols and zero configuration (device_network.cpp).

    /** Appends one record per protocol: its first port, or 0 (logged) when it has none. */
    int getNetworkProtocols(std::vector<COnvifProtocols>& vecProtocols);
    /** Sends one entry per record, each with one port, the first with an empty extension. 5 for an empty list. */
    int setNetworkProtocols(const std::vector<COnvifProtocols>& vecProtocols);
    /** -1 without `ZeroConfiguration` in the reply. */
    int getZeroCfg(COnvifZeroCfg& stZeroCfg);
    /** Sends no interface token: an empty element. */
    int setZeroCfg(const COnvifZeroCfg& stZeroCfg);

    // Network interfaces, NTP and DNS (device_network.cpp). Each gives 0, the frame's codes, or its own as noted; a
    // reply that lacks an element leaves the matching field as it was.

    /** The first interface that the device reports: every field but the gateway. 0 also without any interface. */
    int getNetworkWithoutGateWay(COnvifNetworkInterface& stInterface);
    /**
     * The first IPv4 default gateway; the text stays as it was when the device names none. `*pbFault`, when given,
     * becomes true when the device answered with a fault.
     */
    int getNetworkDefaultGateway(std::string& strGateway, bool* pbFault = nullptr);
    /**
     * Both reads; the gateway becomes empty when the device names none, and also when it answers the gateway's
     * read with a fault: the result is then the interface read's.
     */
    int getNetworkInterfaces(COnvifNetworkInterface& stInterface);
    /** SetNetworkDefaultGateway with the one IPv4 address; `*pbFault` as getNetworkDefaultGateway's. */
    int setNetworkDefaultGateway(const std::string& strGateway, bool* pbFault = nullptr);
    /**
     * Reads the current settings and writes the first interface back with the caller's DHCP flag, and with DHCP
     * off also the caller's address, prefix length, gateway and MTU; the gateway travels as the set-up's
     * `IPv4NetworkGateway`, and a gateway that is not empty then also goes out by SetNetworkDefaultGateway. A
     * device that answers that request with a fault succeeds when its gateway now reads back as the one sent;
     * otherwise the request's code. The reader's code, with nothing sent, when the read fails.
     */
    int setNetworkInterfaces(const COnvifNetworkInterface& stInterface);
    /** Appends the servers; -1 after "NTP Info is null" when the reply names none. */
    int getNTP(COnvifNTP& stNTP);
    /** Sends the from-DHCP flag and the manual servers, each with the one element of its type. */
    int setNTP(const COnvifNTP& stNTP);
    /** Appends domains and servers; -1 after "DNS Info is null" without DNS information. */
    int getDNS(COnvifDNS& stDNS);
    /** Sends the flag, domains and manual servers. 5 with nothing sent for a server of a type other than 0 or 1. */
    int setDNS(const COnvifDNS& stDNS);

    // Date and time, discovery mode (device_time.cpp).

    /**
     * Reads the clock settings without any security header, and keeps the device's UTC time as the device clock
     * text. -1 when the reply has no time zone, UTC or local time; the parts it lacks keep their fields.
     */
    int getSystemTime(COnvifSysTime& stTime);
    /**
     * Sets the clock from the record's type, flag, zone text and UTC time. `iMode` 0 signs with the device clock
     * text, 1 with this computer's clock, any other value sends no security header.
     */
    int setSystemTime(int iMode, const COnvifSysTime& stTime);
    /** 1 when the device answers discovery probes, else 0. */
    int getDiscoveryMode(int& iMode);
    /** Discoverable for 1, not for any other value. */
    int setDiscoveryMode(const int& iMode);

    // Relay outputs (device_relay.cpp).

    /**
     * Appends one record per relay output, in reply order: its token (at most 63 characters), and from its
     * settings the idle state (1 open, 2 closed) and the delay in whole seconds, 5 for a delay of none. An output
     * without a token or settings is appended with those left 0. -1 after "RelayOutputs is null" when the reply
     * lists none.
     */
    int getOutPutCfgs(CAlarmOutputQryList& oOutputs);
    /** Writes the settings of the output that the record names, always bistable. 5 for an idle state other than
     *  1 or 2; nothing is sent then. */
    int setOutPutCfgs(const tagTAVRINAlarmOutputInfo& stOutput);
    /** Sets the output that the record names active (0) or inactive (1); 5 for any other state. */
    int triggerRelayOutput(const tagTAVRINTriggerAlarmOutput& stTrigger);

    // Firmware upgrade and recording summary (device_upgrade.cpp).

    /**
     * Asks the device to prepare an upgrade over HTTP. Durations beyond the int range are held at its ends.
     * -1 without an upload address; the record is written on success only.
     */
    int startFirmwareUpgrade(COnvifUpgradeInfo& stInfo);
    /** The number of recordings, asked of the device service address. -1 without a summary. */
    int getRecordingSummary(int& iCount);

private:
    /** Streams the file as the MTOM attachment that `fnSend(soap, url, attachment, base name)` sends. */
    int sendFile(const std::string& strPath, const char* pszWords,
                 const std::function<int(soap*, const char*, tt__AttachmentData&, const std::string&)>& fnSend);

    // The addresses that GetCapabilities found, replaced together.
    struct tagServiceUrls {
        std::string strMedia;
        std::string strEvents;
        std::string strImaging;
        std::string strPTZ;
        std::string strSearch;
        std::string strReplay;
        std::string strTavrinPlus;
        std::string strDisplay;
        std::string strReceiver;
        std::string strAnalysis;
        std::string strDeviceIO;
        std::string strLocalIP;
    };

    std::string readUrl(std::string tagServiceUrls::*pstrMember) const;

    mutable CRWLock m_oUrlLock; // guards m_stUrls
    tagServiceUrls m_stUrls;
};

} // namespace ns_OstrelDEV
