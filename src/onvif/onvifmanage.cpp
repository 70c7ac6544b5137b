#include "onvif/onvifmanage.h"

#include <ctime>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/time_zone.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The longest device service address that a login makes.
constexpr std::size_t kMaxDevUrl = 131;

// Where login reads the address of each service that has no client yet; a client that comes takes its address
// from the device client in one line of login, and its row goes.
struct tagServiceUrl {
    EOnvifService eService;
    std::string (CDevice::*pfnGetUrl)() const;
};

constexpr tagServiceUrl gastServiceUrls[] = {
    {EOnvifService::kEvents, &CDevice::getEventsUrl},     {EOnvifService::kImaging, &CDevice::getImagingUrl},
    {EOnvifService::kSearch, &CDevice::getSearchUrl},     {EOnvifService::kReplay, &CDevice::getReplayUrl},
    {EOnvifService::kDisplay, &CDevice::getDisplayUrl},   {EOnvifService::kReceiver, &CDevice::getReceiverUrl},
    {EOnvifService::kAnalysis, &CDevice::getAnalysisUrl},
};

} // namespace

int COnvif::setLoginInfo(const std::string& strUser, const std::string& strPassword)
{
    COnvifLoginInfo stLoginInfo;
    {
        JWriteAutoLock oGuard(m_oLock);
        m_stLoginInfo.m_strPassword = strPassword;
        m_stLoginInfo.m_strUserName = strUser;
        stLoginInfo = m_stLoginInfo;
    }
    m_oDevice.setLoginInfo(stLoginInfo);
    m_oMedia.setLoginInfo(stLoginInfo);
    m_oPlus.setLoginInfo(stLoginInfo);
    m_oDeviceIO.setLoginInfo(stLoginInfo);
    m_oImaging.setLoginInfo(stLoginInfo);
    m_oSearch.setLoginInfo(stLoginInfo);
    m_oReplay.setLoginInfo(stLoginInfo);
    m_oPTZ.setLoginInfo(stLoginInfo);
    m_oAnalysis.setLoginInfo(stLoginInfo);
    m_oEvents.setLoginInfo(stLoginInfo);
    m_oDisplay.setLoginInfo(stLoginInfo);
    m_oReceiver.setLoginInfo(stLoginInfo);
    return TAVRIN_E_SUCCEED;
}

int COnvif::getLoginInfo(std::string& strUser, std::string& strPassword) const
{
    JReadAutoLock oGuard(m_oLock);
    strUser = m_stLoginInfo.m_strUserName;
    strPassword = m_stLoginInfo.m_strPassword;
    return TAVRIN_E_SUCCEED;
}

int COnvif::login(const std::string& strAddr, int iAddrType, unsigned short usPort, const std::string& strUser,
                  const std::string& strPassword)
{
    setLoginInfo(strUser, strPassword);

    std::string strDevUrl;
    if (usPort != 0) {
        const bool bBrackets = iAddrType == 1 || (strAddr.find(':') != std::string::npos && strAddr[0] != '[');
        strDevUrl = "http://" + (bBrackets ? "[" + strAddr + "]" : strAddr) + ":" + std::to_string(usPort) +
                    "/onvif/device_service";
        if (strDevUrl.size() > kMaxDevUrl) {
            TLOG(4, "login, Invalid param, address too long : %zu", strAddr.size());
            return TAVRIN_E_INVALID_PARAM;
        }
    } else {
        const int iRet = m_oDiscovery.probe(strAddr, iAddrType);
        if (iRet != TAVRIN_E_SUCCEED) {
            TLOG(4, "Get devevie Url fail, retcode : %d, IP : %s", iRet, strAddr.c_str());
            return iRet;
        }
        strDevUrl = m_oDiscovery.getDeviceUrl();
    }
    {
        JWriteAutoLock oGuard(m_oLock);
        m_strDevUrl = strDevUrl;
    }
    m_oDevice.setDevUrl(strDevUrl);

    const int iRet = m_oDevice.getCapabilities();
    if (iRet != TAVRIN_E_SUCCEED) {
        TLOG(4, "Get Capabilities fail, retcode : %d, IP : %s", iRet, strAddr.c_str());
        return iRet;
    }
    // Devices behind a mapping report their inner address; port 0 keeps the addresses as reported.
    m_oMedia.setMediaUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getMediaUrl(), strAddr, iAddrType, usPort));
    m_oPlus.setPlusUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getTavrinPlusUrl(), strAddr, iAddrType, usPort));
    m_oDeviceIO.setDeviceIOUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getDeviceIOUrl(), strAddr, iAddrType, usPort));
    m_oImaging.setImagingUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getImagingUrl(), strAddr, iAddrType, usPort));
    m_oPTZ.setPTZTwoUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getPTZUrl(), strAddr, iAddrType, usPort));
    m_oAnalysis.setAnalysisUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getAnalysisUrl(), strAddr, iAddrType, usPort));
    m_oEvents.setEventUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getEventsUrl(), strAddr, iAddrType, usPort));
    m_oDisplay.setDisplayUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getDisplayUrl(), strAddr, iAddrType, usPort));
    m_oReceiver.setReceiverUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getReceiverUrl(), strAddr, iAddrType, usPort));
    const std::string strLocalIP = m_oDevice.getLocalIP();
    m_oEvents.setLocalIP(strLocalIP);
    m_oEvents.setLocalIPType(strLocalIP.find(':') != std::string::npos ? 1 : 0);
    decltype(m_astrServiceUrls) astrServiceUrls;
    for (const tagServiceUrl& stRow : gastServiceUrls)
        astrServiceUrls[static_cast<std::size_t>(stRow.eService)] =
            CCommonFuncDEV::ReplaceUrl((m_oDevice.*stRow.pfnGetUrl)(), strAddr, iAddrType, usPort);
    JWriteAutoLock oGuard(m_oLock);
    m_astrServiceUrls.swap(astrServiceUrls);
    m_oSearch.setSearchUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getSearchUrl(), strAddr, iAddrType, usPort));
    m_oReplay.setRePlayUrl(CCommonFuncDEV::ReplaceUrl(m_oDevice.getReplayUrl(), strAddr, iAddrType, usPort));
    return TAVRIN_E_SUCCEED;
}

int COnvif::getRecordingCap() const
{
    return !m_oDevice.getSearchUrl().empty() && !m_oDevice.getReplayUrl().empty() ? 1 : 0;
}

void COnvif::setLoginMode(int iLoginMode)
{
    JWriteAutoLock oGuard(m_oLock);
    m_iLoginMode = iLoginMode;
}

int COnvif::getLoginMode() const
{
    JReadAutoLock oGuard(m_oLock);
    return m_iLoginMode;
}

std::string COnvif::getLocalIP() const
{
    return m_oDevice.getLocalIP();
}

std::string COnvif::getDeviceUrl() const
{
    JReadAutoLock oGuard(m_oLock);
    return m_strDevUrl;
}

std::string COnvif::getPlusUrl() const
{
    return m_oPlus.getPlusUrl();
}

std::string COnvif::getServiceUrl(EOnvifService eService) const
{
    const auto uiIndex = static_cast<std::size_t>(eService);
    JReadAutoLock oGuard(m_oLock);
    return uiIndex < m_astrServiceUrls.size() ? m_astrServiceUrls[uiIndex] : std::string();
}

int COnvif::getAlarmOutPutCfgs(CAlarmOutputQryList& oOutputs)
{
    // The device service's relay operations are deprecated: a device may have its relays on device I/O only.
    const int iRet = m_oDevice.getOutPutCfgs(oOutputs);
    if (iRet == TAVRIN_E_SUCCEED) {
        m_eRelayService = ERelayService::kDevice;
        return iRet;
    }
    if (!m_oDeviceIO.hasDeviceIOUrl() || m_oDeviceIO.getRelayOutputs(oOutputs) != TAVRIN_E_SUCCEED)
        return iRet;
    m_eRelayService = ERelayService::kDeviceIO;
    return TAVRIN_E_SUCCEED;
}

template <class Record>
int COnvif::relayWrite(const Record& stRecord, int (CDevice::*pfnDevice)(const Record&),
                       int (CDeviceIO::*pfnDeviceIO)(const Record&))
{
    const ERelayService eService = m_eRelayService;
    if (eService == ERelayService::kDeviceIO)
        return (m_oDeviceIO.*pfnDeviceIO)(stRecord);
    const int iRet = (m_oDevice.*pfnDevice)(stRecord);
    if (iRet == TAVRIN_E_SUCCEED || eService == ERelayService::kDevice || !m_oDeviceIO.hasDeviceIOUrl())
        return iRet;
    return (m_oDeviceIO.*pfnDeviceIO)(stRecord) == TAVRIN_E_SUCCEED ? TAVRIN_E_SUCCEED : iRet;
}

int COnvif::setAlarmOutPutCfgs(const tagTAVRINAlarmOutputInfo& stOutput)
{
    return relayWrite(stOutput, &CDevice::setOutPutCfgs, &CDeviceIO::setRelayOutputSettings);
}

int COnvif::triggerAlarmRelayOutput(const tagTAVRINTriggerAlarmOutput& stTrigger)
{
    return relayWrite(stTrigger, &CDevice::triggerRelayOutput, &CDeviceIO::setRelayOutputState);
}

int COnvif::setSyncTime()
{
    COnvifSysTime stTime;
    int iRet = m_oDevice.getSystemTime(stTime);
    if (iRet != 0) {
        TLOG(4, "Get system time fail, retcode : %d, userID : %p", iRet, static_cast<void*>(this));
        return iRet;
    }
    // The computer's zone, when it is one of the table's; else the device keeps its own.
    int iOffset = 0;
    CCommonFuncDEV::GetTimeWithZone(0, iOffset);
    for (const tagOstrelTimeZone& stRow : gaOstrelConvertTimeZone) {
        if (stRow.iOffset == iOffset) {
            stTime.m_strTimeZone = stRow.pszText;
            break;
        }
    }
    stTime.m_stUTCDateTime = COnvifDateTime::fromUtc(std::time(nullptr));
    // Signed with the device's own clock, which may be far from this computer's.
    iRet = m_oDevice.setSystemTime(0, stTime);
    if (iRet != 0)
        TLOG(4, "Set system time fail, retcode : %d, userID : %p", iRet, static_cast<void*>(this));
    return iRet;
}

} // namespace ns_OstrelDEV
