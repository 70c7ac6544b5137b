// Manual recording of a channel.
#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/tavrinplus.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

int CTavrinPlus::setManualRecord(int iEnable, const COnvifManualRecordInfo& stInfo)
{
    return call("Set Manual Record Info fail", [&](soap* pstSoap, const char* pszUrl) {
        // The optional elements are left out; an empty store type goes out as an empty element.
        std::string strToken = stInfo.m_strToken;
        std::string strStoreType = stInfo.m_strStoreType;
        tplt__RecordingControl stControl;
        stControl.VideoSourceToken = &strToken;
        stControl.RecordStoreType = &strStoreType;
        stControl.RecordingStoreEnable = iEnable != 0;
        _tpl__SetRecordingControl stRequest;
        stRequest.RecordingControl = &stControl;
        _tpl__SetRecordingControlResponse stResponse;
        soap_call___tpl__SetRecordingControl(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
