// The plus client: the encodings beside ONVIF's.
#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "onvif/plus/tavrinplus.h"
#include "soap/enum_text.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The service's encodings by their position in its enumeration.
constexpr tagEnumText gastPlusEncodingRows[] = {{0, "H265"}, {1, "SVAC"}};
constexpr CEnumTable gPlusEncoding(gastPlusEncodingRows);
constexpr int kWireH265 = 0;
// What the records call H265.
constexpr int kH265 = 3;

} // namespace

int CTavrinPlus::getVideoEncoderCfgOptions(COnvifPlusEncoderOptions& oOptions)
{
    return call("Get Video Encoder Cfg Options fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetVideoEncoderConfigurationOptions stRequest;
        _tpl__GetVideoEncoderConfigurationOptionsResponse stResponse;
        if (soap_call___tpl__GetVideoEncoderConfigurationOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) !=
            SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Options || stResponse.Options->Encoding.empty())
            return TAVRIN_E_SUCCEED;
        const std::vector<std::string>& vecEncodings = stResponse.Options->Encoding;
        // Read whole first: an unreadable value leaves the record as it was.
        COnvifPlusEncoderOptions oRead = oOptions;
        int iCount = 0;
        for (const std::string& strEncoding : vecEncodings) {
            int iWire = 0;
            if (!gPlusEncoding.read(strEncoding, iWire))
                return unreadableReply(pstSoap);
            // Encodings beyond the table are not kept.
            if (iCount == COnvifPlusEncoderOptions::kMaxEncodings)
                break;
            oRead.m_astEncodings[iCount++].m_iEncoding = iWire == kWireH265 ? kH265 : iWire;
        }
        oRead.m_iEncodingNum = iCount;
        oOptions = oRead;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getVideoEncoderCfg(const std::string& strToken, COnvifVideoEncodePlusCfg& oCfg)
{
    return call("Get Video Encoder Cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strCfgToken = strToken;
        _tpl__GetVideoEncoderConfiguration stRequest;
        stRequest.ConfigurationToken = &strCfgToken;
        _tpl__GetVideoEncoderConfigurationResponse stResponse;
        if (soap_call___tpl__GetVideoEncoderConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tplt__VideoEncoderConfiguration* pstCfg = stResponse.Configuration;
        if (pstCfg && pstCfg->Encoding && *pstCfg->Encoding == gPlusEncoding.text(kWireH265))
            oCfg.m_iEncoding = kH265;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::setVideoEncoderCfg(const std::string& strToken, const COnvifVideoEncodePlusCfg& oCfg)
{
    return call("Set Video Encoder Cfg fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        std::string strCfgToken = strToken;
        _tpl__GetVideoEncoderConfiguration stGet;
        stGet.ConfigurationToken = &strCfgToken;
        _tpl__GetVideoEncoderConfigurationResponse stCurrent;
        if (soap_call___tpl__GetVideoEncoderConfiguration(pstSoap, pszUrl, nullptr, &stGet, stCurrent) != SOAP_OK) {
            // Without the device's configuration a write would go out without its token: nothing is sent.
            const int iCode = CSoapFunc::ConvertSoapError(pstSoap);
            TLOG(4, "Get Video Encoder Cfg fail, retcode : %d, url : %s", iCode,
                 CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            pstSoap->error = SOAP_OK;
            return iCode;
        }
        const tplt__VideoEncoderConfiguration* pstCurrent = stCurrent.Configuration;
        if (!pstCurrent) {
            TLOG(4, "Video encoder cfg is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        tplt__VideoEncoderConfiguration* pstCfg = soap_new_tplt__VideoEncoderConfiguration(pstSoap);
        std::string* pstrEncoding = soap_new_std__string(pstSoap);
        if (!pstCfg || !pstrEncoding)
            return TAVRIN_E_NO_MEMORY;
        pstCfg->token = pstCurrent->token;
        pstCfg->tt__Name = pstCurrent->tt__Name;
        pstCfg->tt__UseCount = pstCurrent->tt__UseCount;
        if (oCfg.m_iEncoding == kH265) {
            *pstrEncoding = gPlusEncoding.text(kWireH265);
            pstCfg->Encoding = pstrEncoding;
        }

        if (resign(pstSoap) != TAVRIN_E_SUCCEED)
            return TAVRIN_E_FAILED;
        _tpl__SetVideoEncoderConfiguration stSet;
        stSet.Configuration = pstCfg;
        _tpl__SetVideoEncoderConfigurationResponse stResponse;
        soap_call___tpl__SetVideoEncoderConfiguration(pstSoap, pszUrl, nullptr, &stSet, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
