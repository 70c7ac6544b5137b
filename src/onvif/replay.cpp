#include "onvif/replay.h"

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

CReplay::CReplay() : CSoapClient(replayNameSpaces.data()) {}

void CReplay::setRePlayUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

int CReplay::getReplayUrl(const std::string& strRecordingToken, int /*iStreamType*/, int iProtocol, std::string& strUrl)
{
    return call("Get replay url fail", [&](soap* pstSoap, const char* pszUrl) {
        tt__Transport stTransport;
        stTransport.Protocol = iProtocol == tt__TransportProtocol__TCP ? tt__TransportProtocol__RTSP
                                                                       : static_cast<tt__TransportProtocol>(iProtocol);
        tt__StreamSetup stSetup;
        stSetup.Stream = tt__StreamType__RTP_Unicast;
        stSetup.Transport = &stTransport;
        _trp__GetReplayUri stRequest;
        stRequest.StreamSetup = &stSetup;
        stRequest.RecordingToken = strRecordingToken;
        _trp__GetReplayUriResponse stResponse;
        if (soap_call___trp__GetReplayUri(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Uri) {
            TLOG(4, "Response replay url is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        strUrl = *stResponse.Uri;
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
