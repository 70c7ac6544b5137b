// The encoder configuration of a stream and what the encoder allows.
#include <algorithm>
#include <cmath>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "onvif/media.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace {

// The encodings whose GOV length the configuration carries, by their numbers in the records.
constexpr int kMpeg4 = 1;
constexpr int kH264 = 2;

COnvifRange rangeOf(const tt__IntRange* pstRange)
{
    COnvifRange oRange;
    if (pstRange) {
        oRange.m_iMin = pstRange->Min;
        oRange.m_iMax = pstRange->Max;
    }
    return oRange;
}

// The resolutions, cut to the record's table; the entries behind the count are left.
void readResolutions(const std::vector<tt__VideoResolution*>& vecResolutions, COnvifEndCoderOptions& oOptions)
{
    int iCount = 0;
    for (const tt__VideoResolution* pstResolution : vecResolutions) {
        if (iCount == COnvifEndCoderOptions::kMaxResolutions)
            break;
        if (!pstResolution)
            continue;
        oOptions.m_astResolution[iCount].m_iWidth = pstResolution->Width;
        oOptions.m_astResolution[iCount].m_iHeight = pstResolution->Height;
        ++iCount;
    }
    oOptions.m_iResolutionNum = iCount;
}

// Without the extension's range a device sets no limit of its own: the widest that the records know.
COnvifRange bitrateRangeOf(const tt__IntRange* pstRange)
{
    if (pstRange)
        return rangeOf(pstRange);
    COnvifRange oRange;
    oRange.m_iMin = 1;
    oRange.m_iMax = 24576;
    return oRange;
}

template <class Options>
void readCommon(const Options& stOptions, const tt__IntRange* pstBitrate, COnvifEndCoderOptions& oOptions)
{
    readResolutions(stOptions.ResolutionsAvailable, oOptions);
    oOptions.m_oEncodingIntervalRange = rangeOf(stOptions.EncodingIntervalRange);
    oOptions.m_oFrameRateRange = rangeOf(stOptions.FrameRateRange);
    oOptions.m_oBitrateRange = bitrateRangeOf(pstBitrate);
}

} // namespace

namespace ns_OstrelDEV {

int CMedia::getVideoEncoderCfg(const std::string& strToken, COnvifVideoEncodeCfg& oCfg)
{
    return call("Get video encoder cfg fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _trt__GetVideoEncoderConfiguration stRequest;
        stRequest.ConfigurationToken = strToken;
        _trt__GetVideoEncoderConfigurationResponse stResponse;
        if (soap_call___trt__GetVideoEncoderConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__VideoEncoderConfiguration* pstCfg = stResponse.Configuration;
        if (!pstCfg || !pstCfg->Resolution) {
            TLOG(4, "Video encoder cfg is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        oCfg.m_iHeight = pstCfg->Resolution->Height;
        oCfg.m_iWidth = pstCfg->Resolution->Width;
        if (const tt__VideoRateControl* pstRate = pstCfg->RateControl) {
            oCfg.m_iFrameRateLimit = std::max(pstRate->FrameRateLimit, 0);
            oCfg.m_iBitrateLimit = pstRate->BitrateLimit;
        }
        oCfg.m_iUseCount = pstCfg->UseCount;
        oCfg.m_fQuality = pstCfg->Quality;
        if (pstCfg->Encoding)
            gVideoEncoding.find(*pstCfg->Encoding, oCfg.m_iEncoding);
        oCfg.m_iGovLength = 0;
        if (oCfg.m_iEncoding == kMpeg4 && pstCfg->MPEG4)
            oCfg.m_iGovLength = pstCfg->MPEG4->GovLength;
        else if (oCfg.m_iEncoding == kH264 && pstCfg->H264)
            oCfg.m_iGovLength = pstCfg->H264->GovLength;
        // The stream record holds them unsigned.
        if (!std::isfinite(oCfg.m_fQuality) || oCfg.m_iWidth < 0 || oCfg.m_iHeight < 0 || oCfg.m_iBitrateLimit < 0 ||
            oCfg.m_iGovLength < 0)
            return unreadableReply(pstSoap);
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::getVideoEncoderCfgOptions(const std::string& strToken, COnvifVideoEncoderCfgOptions& oOptions)
{
    return call("Add video encoder fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strCfgToken = strToken;
        _trt__GetVideoEncoderConfigurationOptions stRequest;
        stRequest.ConfigurationToken = &strCfgToken;
        _trt__GetVideoEncoderConfigurationOptionsResponse stResponse;
        if (soap_call___trt__GetVideoEncoderConfigurationOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) !=
            SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__VideoEncoderConfigurationOptions* pstOptions = stResponse.Options;
        if (!pstOptions) {
            TLOG(4, "Video encoder cfg options is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        const tt__VideoEncoderOptionsExtension* pstExtension = pstOptions->Extension;
        // Read into a copy, so that a reply that turns out unusable leaves the caller's record.
        COnvifVideoEncoderCfgOptions oRead = oOptions;
        oRead.m_oQualityRange = rangeOf(pstOptions->QualityRange);
        if (const tt__H264Options* pstH264 = pstOptions->H264) {
            readCommon(*pstH264, pstExtension && pstExtension->H264 ? pstExtension->H264->BitrateRange : nullptr,
                       oRead.m_oH264);
            oRead.m_oH264.m_oGovLengthRange = rangeOf(pstH264->GovLengthRange);
        }
        if (const tt__JpegOptions* pstJpeg = pstOptions->JPEG)
            readCommon(*pstJpeg, pstExtension && pstExtension->JPEG ? pstExtension->JPEG->BitrateRange : nullptr,
                       oRead.m_oJpeg);
        if (const tt__Mpeg4Options* pstMpeg4 = pstOptions->MPEG4) {
            readCommon(*pstMpeg4, pstExtension && pstExtension->MPEG4 ? pstExtension->MPEG4->BitrateRange : nullptr,
                       oRead.m_oMpeg4);
            oRead.m_oMpeg4.m_oGovLengthRange = rangeOf(pstMpeg4->GovLengthRange);
        }
        oOptions = oRead;
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::setVideoEncoderCfg(const std::string& strToken, const COnvifVideoEncodeCfg& oCfg)
{
    return call("Add video encoder fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _trt__GetVideoEncoderConfiguration stGet;
        stGet.ConfigurationToken = strToken;
        _trt__GetVideoEncoderConfigurationResponse stCurrent;
        if (soap_call___trt__GetVideoEncoderConfiguration(pstSoap, pszUrl, nullptr, &stGet, stCurrent) != SOAP_OK) {
            // The read has words of its own; the frame's line is for the write.
            const int iCode = CSoapFunc::ConvertSoapError(pstSoap);
            TLOG(4, "Set Video Encoder cfg fail, retcode : %d, url : %s", iCode,
                 CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            pstSoap->error = SOAP_OK;
            return iCode;
        }
        tt__VideoEncoderConfiguration* pstCfg = stCurrent.Configuration;
        if (!pstCfg) {
            TLOG(4, "Video encoder cfg is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        if (!pstCfg->RateControl) {
            pstCfg->RateControl = soap_new_tt__VideoRateControl(pstSoap);
            if (!pstCfg->RateControl)
                return TAVRIN_E_NO_MEMORY;
            pstCfg->RateControl->EncodingInterval = 0;
        }
        pstCfg->RateControl->FrameRateLimit = oCfg.m_iFrameRateLimit;
        pstCfg->RateControl->BitrateLimit = oCfg.m_iBitrateLimit;
        if (pstCfg->Resolution) {
            pstCfg->Resolution->Width = oCfg.m_iWidth;
            pstCfg->Resolution->Height = oCfg.m_iHeight;
        }
        pstCfg->Quality = oCfg.m_fQuality;
        std::string* pstrEncoding = soap_new_std__string(pstSoap);
        if (!pstrEncoding)
            return TAVRIN_E_NO_MEMORY;
        *pstrEncoding = gVideoEncoding.text(oCfg.m_iEncoding);
        pstCfg->Encoding = pstrEncoding;
        // A new GOV length keeps the device's profile; only a configuration that has none gets the plainest.
        if (oCfg.m_iGovLength != 0 && oCfg.m_iEncoding == kH264) {
            if (!pstCfg->H264) {
                pstCfg->H264 = soap_new_tt__H264Configuration(pstSoap);
                if (!pstCfg->H264)
                    return TAVRIN_E_NO_MEMORY;
                pstCfg->H264->H264Profile = "Baseline";
            }
            pstCfg->H264->GovLength = oCfg.m_iGovLength;
        } else if (oCfg.m_iGovLength != 0 && oCfg.m_iEncoding == kMpeg4) {
            if (!pstCfg->MPEG4) {
                pstCfg->MPEG4 = soap_new_tt__Mpeg4Configuration(pstSoap);
                if (!pstCfg->MPEG4)
                    return TAVRIN_E_NO_MEMORY;
                pstCfg->MPEG4->Mpeg4Profile = "SP";
            }
            pstCfg->MPEG4->GovLength = oCfg.m_iGovLength;
        }

        if (resign(pstSoap) != TAVRIN_E_SUCCEED)
            return TAVRIN_E_FAILED;
        _trt__SetVideoEncoderConfiguration stSet;
        stSet.Configuration = pstCfg;
        stSet.ForcePersistence = true;
        _trt__SetVideoEncoderConfigurationResponse stResponse;
        soap_call___trt__SetVideoEncoderConfiguration(pstSoap, pszUrl, nullptr, &stSet, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
