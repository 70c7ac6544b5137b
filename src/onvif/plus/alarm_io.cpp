// A channel's own alarm inputs and relay outputs.
#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "gsoap/soapH.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kIdleOpen = 1;
constexpr int kIdleClosed = 2;
constexpr long long kMsPerSecond = 1000;
// What a relay that reports no positive delay is taken to hold.
constexpr int kDefaultDelaySeconds = 5;

} // namespace

int CTavrinPlus::getChlAlarmInputInfo(const std::string& strToken, tagTAVRINAlarmInputInfoList& stList)
{
    return call("Get digital inputs plus fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetDigitalInputs stRequest;
        stRequest.VideoSourceToken = strToken;
        _tpl__GetDigitalInputsResponse stResponse;
        if (soap_call___tpl__GetDigitalInputs(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // An input without a token fills no entry, and the count says how many were filled.
        const std::size_t uiInputs = std::min<std::size_t>(stResponse.DigitalInput.size(), TAVRIN_MAX_ALARM_IO_NUM);
        std::uint32_t uiFilled = 0;
        for (std::size_t i = 0; i < uiInputs; ++i) {
            const tplt__DigitalInput* pstInput = stResponse.DigitalInput[i];
            if (pstInput && pstInput->Token)
                copyText(stList.astAlarmInput[uiFilled++].szToken, pstInput->Token->c_str());
        }
        stList.dwSize = uiFilled;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getChlAlarmOutputCfgs(const std::string& strToken, tagTAVRINAlarmOutputList& stList)
{
    return call("Get RelayOutputs plus fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetRelayOutputsRequest stRequest;
        stRequest.VideoSourceToken = strToken;
        _tpl__GetRelayOutputsResponse stResponse;
        if (soap_call___tpl__GetRelayOutputs(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.RelayOutputs.empty()) {
            TLOG(4, "RelayOutputs plus is null");
            return TAVRIN_E_FAILED;
        }
        // A token longer than a reference token's 64 characters has already made the reply unreadable, so nothing
        // of such a reply is written.
        const std::size_t uiOutputs = std::min<std::size_t>(stResponse.RelayOutputs.size(), TAVRIN_MAX_ALARM_IO_NUM);
        for (std::size_t i = 0; i < uiOutputs; ++i) {
            const tt__RelayOutput* pstRelay = stResponse.RelayOutputs[i];
            tagTAVRINAlarmOutputInfo& stOutput = stList.astAlarmOutput[i];
            // What the relay leaves out is stored empty, so that no earlier entry shows through.
            copyText(stOutput.szToken, pstRelay && pstRelay->token ? pstRelay->token->c_str() : "");
            stOutput.iIdleState = 0;
            stOutput.iDelayTime = 0;
            if (const tt__RelayOutputSettings* pstSettings = pstRelay ? pstRelay->Properties : nullptr) {
                stOutput.iIdleState = pstSettings->IdleState == tt__RelayIdleState__open ? kIdleOpen : kIdleClosed;
                stOutput.iDelayTime = pstSettings->DelayTime >= 1
                                          ? static_cast<std::int32_t>(pstSettings->DelayTime / kMsPerSecond)
                                          : kDefaultDelaySeconds;
            }
        }
        stList.dwSize = static_cast<std::uint32_t>(uiOutputs);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
