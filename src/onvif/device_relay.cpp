// Relay outputs: the device's alarm outputs, on the device service and on the device-I/O service. The two take the
// same list and switch messages; the settings travel as a whole relay output on the device-I/O service.

#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "onvif/device.h"
#include "onvif/deviceIO.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kIdleOpen = 1;
constexpr int kIdleClosed = 2;
constexpr long long kMsPerSecond = 1000;
// What a relay that reports no positive delay is taken to hold.
constexpr int kDefaultDelaySeconds = 5;

// A token from a caller's fixed array, which need not hold a zero.
template <std::size_t N>
std::string tokenOf(const char (&szToken)[N])
{
    return std::string(szToken, strnlen(szToken, N));
}

// False when the relay's token does not fit its field.
bool readRelay(const tt__RelayOutput& stRelay, tagTAVRINAlarmOutputInfo& stOutput)
{
    std::memset(&stOutput, 0, sizeof stOutput);
    if (stRelay.token && !CSoapClient::copyWhole(*stRelay.token, stOutput.szToken))
        return false;
    if (const tt__RelayOutputSettings* pstSettings = stRelay.Properties) {
        stOutput.iIdleState = pstSettings->IdleState == tt__RelayIdleState__closed ? kIdleClosed : kIdleOpen;
        stOutput.iDelayTime = pstSettings->DelayTime >= 1 ? static_cast<int32_t>(pstSettings->DelayTime / kMsPerSecond)
                                                          : kDefaultDelaySeconds;
    }
    return true;
}

int readRelays(soap* pstSoap, const _tds__GetRelayOutputsResponse& stResponse, CAlarmOutputQryList& oOutputs)
{
    if (stResponse.RelayOutputs.empty()) {
        TLOG(4, "RelayOutputs is null");
        return TAVRIN_E_FAILED;
    }
    for (const tt__RelayOutput* pstRelay : stResponse.RelayOutputs) {
        tagTAVRINAlarmOutputInfo stOutput{};
        if (pstRelay && !readRelay(*pstRelay, stOutput))
            return CSoapClient::unreadableReply(pstSoap);
        oOutputs.push(stOutput);
    }
    return TAVRIN_E_SUCCEED;
}

bool settingsOf(const tagTAVRINAlarmOutputInfo& stOutput, const char* pszUrl, tt__RelayOutputSettings& stSettings)
{
    if (stOutput.iIdleState != kIdleOpen && stOutput.iIdleState != kIdleClosed) {
        TLOG(4, "Output cfg parament is error, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
        return false;
    }
    stSettings.Mode = tt__RelayMode__Bistable;
    stSettings.DelayTime = static_cast<long long>(stOutput.iDelayTime) * kMsPerSecond;
    stSettings.IdleState = stOutput.iIdleState == kIdleOpen ? tt__RelayIdleState__open : tt__RelayIdleState__closed;
    return true;
}

bool validState(const tagTAVRINTriggerAlarmOutput& stTrigger)
{
    if (stTrigger.iState != tt__RelayLogicalState__active && stTrigger.iState != tt__RelayLogicalState__inactive) {
        TLOG(4, "Set relay output state, Invalid param, state : %d", stTrigger.iState);
        return false;
    }
    return true;
}

} // namespace

int CDevice::getOutPutCfgs(CAlarmOutputQryList& oOutputs)
{
    return call("Get RelayOutputs fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tds__GetRelayOutputs stRequest;
        _tds__GetRelayOutputsResponse stResponse;
        if (soap_call___tds__GetRelayOutputs(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        return readRelays(pstSoap, stResponse, oOutputs);
    });
}

int CDevice::setOutPutCfgs(const tagTAVRINAlarmOutputInfo& stOutput)
{
    return call("Set RelayOutputSettings fail", [&](soap* pstSoap, const char* pszUrl) {
        tt__RelayOutputSettings stSettings;
        if (!settingsOf(stOutput, pszUrl, stSettings))
            return TAVRIN_E_INVALID_PARAM;
        _tds__SetRelayOutputSettings stRequest;
        stRequest.RelayOutputToken = tokenOf(stOutput.szToken);
        stRequest.Properties = &stSettings;
        _tds__SetRelayOutputSettingsResponse stResponse;
        if (soap_call___tds__SetRelayOutputSettings(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED; // the frame answers with the fault's code
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::triggerRelayOutput(const tagTAVRINTriggerAlarmOutput& stTrigger)
{
    if (!validState(stTrigger))
        return TAVRIN_E_INVALID_PARAM;
    return call("Set relay output state fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetRelayOutputState stRequest;
        stRequest.RelayOutputToken = tokenOf(stTrigger.szToken);
        stRequest.LogicalState = static_cast<tt__RelayLogicalState>(stTrigger.iState);
        _tds__SetRelayOutputStateResponse stResponse;
        if (soap_call___tds__SetRelayOutputState(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED; // the frame answers with the fault's code
        return TAVRIN_E_SUCCEED;
    });
}

int CDeviceIO::getRelayOutputs(CAlarmOutputQryList& oOutputs)
{
    return call("Get DeviceIO RelayOutputs fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tds__GetRelayOutputs stRequest;
        _tds__GetRelayOutputsResponse stResponse;
        if (soap_call___tmd__GetRelayOutputs(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        return readRelays(pstSoap, stResponse, oOutputs);
    });
}

int CDeviceIO::setRelayOutputSettings(const tagTAVRINAlarmOutputInfo& stOutput)
{
    return call("Set DeviceIO RelayOutputSettings fail", [&](soap* pstSoap, const char* pszUrl) {
        tt__RelayOutputSettings stSettings;
        if (!settingsOf(stOutput, pszUrl, stSettings))
            return TAVRIN_E_INVALID_PARAM;
        std::string strToken = tokenOf(stOutput.szToken);
        tt__RelayOutput stRelay;
        stRelay.token = &strToken;
        stRelay.Properties = &stSettings;
        _tmd__SetRelayOutputSettings stRequest;
        stRequest.RelayOutput = &stRelay;
        _tmd__SetRelayOutputSettingsResponse stResponse;
        if (soap_call___tmd__SetRelayOutputSettings(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED; // the frame answers with the fault's code
        return TAVRIN_E_SUCCEED;
    });
}

int CDeviceIO::setRelayOutputState(const tagTAVRINTriggerAlarmOutput& stTrigger)
{
    if (!validState(stTrigger))
        return TAVRIN_E_INVALID_PARAM;
    return call("Set DeviceIO relay output state fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetRelayOutputState stRequest;
        stRequest.RelayOutputToken = tokenOf(stTrigger.szToken);
        stRequest.LogicalState = static_cast<tt__RelayLogicalState>(stTrigger.iState);
        _tds__SetRelayOutputStateResponse stResponse;
        if (soap_call___tmd__SetRelayOutputState(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED; // the frame answers with the fault's code
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
