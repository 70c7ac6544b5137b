// Host name, scopes, device name and information, reboot and factory defaults.

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "onvif/device.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The scope that ONVIF reserves for the device name.
constexpr const char* kNameScopePrefix = "onvif://www.onvif.org/name/";

void takeText(const std::string* pstrValue, std::string& strField)
{
    if (pstrValue)
        strField = *pstrValue;
}

} // namespace

int CDevice::getHostname(std::string& strName)
{
    return call("Failed to get hostname", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetHostname stRequest;
        _tds__GetHostnameResponse stResponse;
        if (soap_call___tds__GetHostname(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.HostnameInformation) {
            TLOG(4, "HostnameInformation is null, url : %s", pszUrl);
            return TAVRIN_E_FAILED;
        }
        takeText(stResponse.HostnameInformation->Name, strName);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::setHostname(const std::string& strName)
{
    return call("Failed to set hostname", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetHostname stRequest;
        stRequest.Name = strName;
        _tds__SetHostnameResponse stResponse;
        soap_call___tds__SetHostname(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::getScopes(std::vector<std::string>& vecScopes)
{
    return call({"Get scopes fail", CSoapFailure::kUrlOnly}, [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetScopes stRequest;
        _tds__GetScopesResponse stResponse;
        if (soap_call___tds__GetScopes(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__Scope* pstScope : stResponse.Scopes)
            if (pstScope && pstScope->ScopeItem)
                vecScopes.push_back(*pstScope->ScopeItem);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::modifyDeviceName(const char* pszName)
{
    if (!pszName) {
        TLOG(4, "modifyDeviceName, Invalid param, pszName : %p", static_cast<const void*>(pszName));
        return TAVRIN_E_INVALID_PARAM;
    }
    return call({"Modify device name fail", CSoapFailure::kUrlOnly}, [&](soap* pstSoap, const char* pszUrl) {
        // The one scope replaces every configurable scope of the device.
        _tds__SetScopes stRequest;
        stRequest.Scopes.push_back(std::string(kNameScopePrefix) + pszName);
        _tds__SetScopesResponse stResponse;
        soap_call___tds__SetScopes(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::getDeviceInfo(COnvifDeviceInfo& stInfo)
{
    return call("Get device Info fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetDeviceInformation stRequest;
        _tds__GetDeviceInformationResponse stResponse;
        if (soap_call___tds__GetDeviceInformation(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // A device may leave one out; a reply with none of the five has told nothing.
        if (!stResponse.Manufacturer && !stResponse.Model && !stResponse.FirmwareVersion && !stResponse.SerialNumber &&
            !stResponse.HardwareId) {
            TLOG(4, "DeviceInformation is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        takeText(stResponse.Manufacturer, stInfo.m_strManufacturer);
        takeText(stResponse.Model, stInfo.m_strModel);
        takeText(stResponse.FirmwareVersion, stInfo.m_strFirmwareVersion);
        takeText(stResponse.SerialNumber, stInfo.m_strSerialNumber);
        takeText(stResponse.HardwareId, stInfo.m_strHardwareId);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::reboot(std::string& strMessage)
{
    return call("Reboot device fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SystemReboot stRequest;
        _tds__SystemRebootResponse stResponse;
        if (soap_call___tds__SystemReboot(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Message) {
            TLOG(4, "Reboot device fail, retcode : %d, url : %s", TAVRIN_E_FAILED, pszUrl);
            return TAVRIN_E_FAILED;
        }
        strMessage = *stResponse.Message;
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::setSystemFactoryDefault(int iType)
{
    return call("Set System Factory Default fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetSystemFactoryDefault stRequest;
        stRequest.FactoryDefault = static_cast<tt__FactoryDefaultType>(iType);
        _tds__SetSystemFactoryDefaultResponse stResponse;
        soap_call___tds__SetSystemFactoryDefault(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
