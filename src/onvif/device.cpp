#include "onvif/device.h"

#include <strings.h>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The plus address: the media address up to the first "media" of its path, then "plus". Only the path is searched,
// so that a host name holding "media" cannot lead signed requests to another host.
bool derivePlusUrl(const std::string& strMedia, std::string& strPlus)
{
    const std::size_t uiScheme = strMedia.find("://");
    const std::size_t uiPath = strMedia.find('/', uiScheme == std::string::npos ? 0 : uiScheme + 3);
    if (uiPath == std::string::npos)
        return false;
    const std::size_t uiMedia = strMedia.find("media", uiPath);
    if (uiMedia == std::string::npos)
        return false;
    strPlus = strMedia.substr(0, uiMedia) + "plus";
    return true;
}

// Takes a service's address when the device names one; others keep what they held.
void takeUrl(const tt__ServiceCapabilities* pstService, const char* pszName, std::string& strUrl)
{
    if (!pstService || !pstService->XAddr)
        return;
    strUrl = *pstService->XAddr;
    TLOG(2, "Get %s address succeed, url : %s", pszName, CCommonFuncDEV::MaskUrl(strUrl).c_str());
}

} // namespace

CDevice::CDevice() : CSoapClient(deviceNameSpaces.data()) {}

void CDevice::setDevUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

std::string CDevice::getDevUrl() const
{
    return getUrl();
}

int CDevice::getCapabilities()
{
    return call("Get Cap Fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetCapabilities stRequest;
        stRequest.Category.push_back(tt__CapabilityCategory__All);
        _tds__GetCapabilitiesResponse stResponse;
        if (soap_call___tds__GetCapabilities(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;

        tagServiceUrls stUrls;
        {
            JWriteAutoLock oGuard(m_oUrlLock);
            m_stUrls.strLocalIP = localAddress(pstSoap);
            stUrls = m_stUrls;
        }
        const std::string strDevUrl = CCommonFuncDEV::MaskUrl(pszUrl);
        const tt__Capabilities* pstCaps = stResponse.Capabilities;
        if (!pstCaps) {
            TLOG(4, "stGetCapabilitiesResponse Capabilities is null, url : %s", strDevUrl.c_str());
            return TAVRIN_E_FAILED;
        }
        if (!pstCaps->Media || !pstCaps->Media->XAddr) {
            TLOG(4, "Get media address fail, url : %s", strDevUrl.c_str());
            return TAVRIN_E_FAILED;
        }
        takeUrl(pstCaps->Media, "media", stUrls.strMedia);
        takeUrl(pstCaps->PTZ, "PTZ", stUrls.strPTZ);
        takeUrl(pstCaps->Analytics, "analysis", stUrls.strAnalysis);
        takeUrl(pstCaps->Events, "events", stUrls.strEvents);
        takeUrl(pstCaps->Imaging, "imaging", stUrls.strImaging);
        if (const tt__CapabilitiesExtension* pstExtension = pstCaps->Extension) {
            takeUrl(pstExtension->Search, "search", stUrls.strSearch);
            takeUrl(pstExtension->Replay, "replay", stUrls.strReplay);
            takeUrl(pstExtension->Display, "display", stUrls.strDisplay);
            takeUrl(pstExtension->Receiver, "receiver", stUrls.strReceiver);
            takeUrl(pstExtension->DeviceIO, "deviceIO", stUrls.strDeviceIO);
        }
        derivePlusUrl(stUrls.strMedia, stUrls.strTavrinPlus);

        JWriteAutoLock oGuard(m_oUrlLock);
        m_stUrls = stUrls;
        return TAVRIN_E_SUCCEED;
    });
}

std::string CDevice::readUrl(std::string tagServiceUrls::*pstrMember) const
{
    JReadAutoLock oGuard(m_oUrlLock);
    return m_stUrls.*pstrMember;
}

bool CDevice::namesHost(const std::string& strHost) const
{
    const auto named = [&](const std::string& strUrl) {
        return strcasecmp(CCommonFuncDEV::HostOf(strUrl).c_str(), strHost.c_str()) == 0;
    };
    if (strHost.empty())
        return false;
    if (named(getDevUrl()))
        return true;
    JReadAutoLock oGuard(m_oUrlLock);
    for (const std::string* pstrUrl :
         {&m_stUrls.strMedia, &m_stUrls.strEvents, &m_stUrls.strImaging, &m_stUrls.strPTZ, &m_stUrls.strSearch,
          &m_stUrls.strReplay, &m_stUrls.strTavrinPlus, &m_stUrls.strDisplay, &m_stUrls.strReceiver,
          &m_stUrls.strAnalysis, &m_stUrls.strDeviceIO})
        if (named(*pstrUrl))
            return true;
    return false;
}

std::string CDevice::getLocalIP() const
{
    return readUrl(&tagServiceUrls::strLocalIP);
}

std::string CDevice::getMediaUrl() const
{
    return readUrl(&tagServiceUrls::strMedia);
}

std::string CDevice::getEventsUrl() const
{
    return readUrl(&tagServiceUrls::strEvents);
}

std::string CDevice::getImagingUrl() const
{
    return readUrl(&tagServiceUrls::strImaging);
}

std::string CDevice::getPTZUrl() const
{
    return readUrl(&tagServiceUrls::strPTZ);
}

std::string CDevice::getSearchUrl() const
{
    return readUrl(&tagServiceUrls::strSearch);
}

std::string CDevice::getReplayUrl() const
{
    return readUrl(&tagServiceUrls::strReplay);
}

std::string CDevice::getTavrinPlusUrl() const
{
    return readUrl(&tagServiceUrls::strTavrinPlus);
}

std::string CDevice::getDisplayUrl() const
{
    return readUrl(&tagServiceUrls::strDisplay);
}

std::string CDevice::getReceiverUrl() const
{
    return readUrl(&tagServiceUrls::strReceiver);
}

std::string CDevice::getAnalysisUrl() const
{
    return readUrl(&tagServiceUrls::strAnalysis);
}

std::string CDevice::getDeviceIOUrl() const
{
    return readUrl(&tagServiceUrls::strDeviceIO);
}

} // namespace ns_OstrelDEV
