#include <climits>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "onvif/device.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

int saturated(long long llMilliseconds)
{
    if (llMilliseconds > INT_MAX)
        return INT_MAX;
    if (llMilliseconds < INT_MIN)
        return INT_MIN;
    return static_cast<int>(llMilliseconds);
}

} // namespace

int CDevice::startFirmwareUpgrade(COnvifUpgradeInfo& stInfo)
{
    return call("Start firmware upgrade fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__StartFirmwareUpgrade stRequest;
        _tds__StartFirmwareUpgradeResponse stResponse;
        if (soap_call___tds__StartFirmwareUpgrade(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.UploadUri) {
            TLOG(4, "Get Upgrade url fail, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        stInfo.m_strUploadUrl = *stResponse.UploadUri;
        stInfo.m_iUploadDelay = saturated(stResponse.UploadDelay);
        stInfo.m_iExpectedDownTime = saturated(stResponse.ExpectedDownTime);
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::getRecordingSummary(int& iCount)
{
    return call("Failed to get recording summary", [&](soap* pstSoap, const char* pszUrl) {
        _tse__GetRecordingSummary stRequest;
        _tse__GetRecordingSummaryResponse stResponse;
        if (soap_call___tse__GetRecordingSummary(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Summary) {
            TLOG(4, "Summary is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        iCount = stResponse.Summary->NumberRecordings;
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
