// The encoder of a channel's stream: what it allows, its settings, and the public quality scale.
#include <string>

#include "base/bp_log.h"
#include "device/VavUzeice.h"
#include "device/stream_entry.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The media service's encodings, and the plus service's H265.
constexpr int kOnvifJpeg = 0;
constexpr int kOnvifH264 = 2;
constexpr int kOnvifH265 = 3;
constexpr int kPlusH265 = 3;

// The public quality levels from the device's best to its worst.
constexpr int gaiQualityLevels[] = {0, 1, 4, 8, 12, 16, 20, 24, 28, 31};
constexpr int kQualitySteps = 9;

bool lists(const COnvifPlusEncoderOptions& oOptions, int iEncoding)
{
    for (int i = 0; i < oOptions.m_iEncodingNum && i < COnvifPlusEncoderOptions::kMaxEncodings; ++i)
        if (oOptions.m_astEncodings[i].m_iEncoding == iEncoding)
            return true;
    return false;
}

void fillCodecCap(tagTAVRINVideoCodec enCodec, const COnvifEndCoderOptions& oOptions, tagTAVRINVideoCodecCap& stCap)
{
    stCap.enCodec = enCodec;
    const int iCount = oOptions.m_iResolutionNum < COnvifEndCoderOptions::kMaxResolutions
                           ? oOptions.m_iResolutionNum
                           : COnvifEndCoderOptions::kMaxResolutions;
    stCap.udwResolutionNum = static_cast<uint32_t>(iCount);
    for (int i = 0; i < iCount; ++i) {
        stCap.astResolution[i].udwWidth = static_cast<uint32_t>(oOptions.m_astResolution[i].m_iWidth);
        stCap.astResolution[i].udwHeight = static_cast<uint32_t>(oOptions.m_astResolution[i].m_iHeight);
    }
    const auto copy = [](const COnvifRange& oRange, tagTAVRINVideoRange& stRange) {
        stRange.dwMin = oRange.m_iMin;
        stRange.dwMax = oRange.m_iMax;
    };
    copy(oOptions.m_oGovLengthRange, stCap.stGovLengthRange);
    copy(oOptions.m_oFrameRateRange, stCap.stFrameRateRange);
    copy(oOptions.m_oEncodingIntervalRange, stCap.stEncodingIntervalRange);
    copy(oOptions.m_oBitrateRange, stCap.stBitRateRange);
}

} // namespace

int CVavUzeice::lookUpEncoder(int iChannel, int iStreamType, bool bWrite, std::string& strToken,
                              COnvifVideoEncoderCfgOptions* pOptions, COnvifPlusEncoderOptions* pPlusOptions)
{
    const int iFound = readStreamEntry(*this, iChannel, iStreamType, [&](const CVideoIn&, const CVideoInParam& oParam) {
        strToken = oParam.m_oVideoEncodeCfg.m_strToken;
        if (pOptions)
            *pOptions = oParam.m_oVideoEncoderCfgOptions;
        if (pPlusOptions)
            *pPlusOptions = oParam.m_oPlusEncoderOptions;
    });
    if (iFound != 0)
        return iFound;
    if (!strToken.empty())
        return 0;
    if (bWrite)
        TLOG(4,
             "Set video stream info. Can not find the res, video encoding token is empty, IP : %s, chl : %d, stream "
             "type : %d, userID : %p",
             m_strAddr.c_str(), iChannel, iStreamType, handle());
    else
        TLOG(4,
             "Get video stream info. Can not find the res, video encoding token is empty, IP : %s, chl : %d, stream "
             "type : %d, userID : %p",
             m_strAddr.c_str(), iChannel, iStreamType, handle());
    return TAVRIN_E_INVALID_PARAM;
}

int CVavUzeice::refreshEncoderOptions(int iChannel, int iStreamType, const std::string& strToken,
                                      COnvifVideoEncoderCfgOptions& oOptions)
{
    const int iRet = fillStreamCache(*this, iChannel, iStreamType, &CVideoInParam::m_oVideoEncoderCfgOptions, oOptions,
                                     [&](COnvifVideoEncoderCfgOptions& oFetched) {
                                         const int iGot = m_oOnvif.getVideoEncoderCfgOptions(strToken, oFetched);
                                         if (iGot != 0)
                                             TLOG(4,
                                                  "Get video encoder cfg options fail, retcode : %d, IP : %s, chl : "
                                                  "%d, userID : %p",
                                                  iGot, m_strAddr.c_str(), iChannel, handle());
                                         return iGot;
                                     });
    return iRet == 0 ? 0 : TAVRIN_E_INVALID_PARAM;
}

int CVavUzeice::getVideoEncodeCap(int iChannel, tagTAVRINVideoStreamCap& stCap)
{
    std::string strToken;
    const int iFound = lookUpEncoder(iChannel, stCap.enStreamType, false, strToken);
    if (iFound != 0)
        return iFound;
    // Asked afresh every time; the cache is the stream settings'.
    COnvifVideoEncoderCfgOptions oOptions;
    const int iRet = m_oOnvif.getVideoEncoderCfgOptions(strToken, oOptions);
    if (iRet != 0) {
        TLOG(4, "Get video encoder cfg options fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    uint32_t udwCount = 0;
    if (oOptions.m_oH264.m_iResolutionNum > 0)
        fillCodecCap(TAVRIN_VIDEO_CODEC_H264, oOptions.m_oH264, stCap.astCodecCap[udwCount++]);
    if (oOptions.m_oJpeg.m_iResolutionNum > 0)
        fillCodecCap(TAVRIN_VIDEO_CODEC_JPEG, oOptions.m_oJpeg, stCap.astCodecCap[udwCount++]);
    stCap.udwCodecNum = udwCount;
    stCap.udwMinQuality = static_cast<uint32_t>(oOptions.m_oQualityRange.m_iMin);
    stCap.udwMaxQuality = static_cast<uint32_t>(oOptions.m_oQualityRange.m_iMax);
    return 0;
}

int CVavUzeice::getVideoStreamInfo(int iChannel, tagTAVRINVideoStreamInfo* pstInfo)
{
    std::string strToken;
    COnvifVideoEncoderCfgOptions oOptions;
    int iRet = lookUpEncoder(iChannel, pstInfo->enStreamType, false, strToken, &oOptions);
    if (iRet != 0)
        return iRet;
    if ((iRet = refreshEncoderOptions(iChannel, pstInfo->enStreamType, strToken, oOptions)) != 0)
        return iRet;

    COnvifVideoEncodeCfg oCfg;
    if ((iRet = m_oOnvif.getVideoEncoderCfg(strToken, oCfg)) != 0) {
        TLOG(4, "Get video encoder cfg fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
        return iRet;
    }
    COnvifVideoEncodePlusCfg oPlusCfg;
    if (const int iPlus = m_oOnvif.getVideoEncoderPlusCfg(strToken, oPlusCfg); iPlus != 0)
        TLOG(4, "Get video endcoder plus cfg fail, retcode : %d, IP : %s, chl : %d, userID : %p", iPlus,
             m_strAddr.c_str(), iChannel, handle());

    if (oPlusCfg.m_iEncoding == kPlusH265 || oCfg.m_iEncoding == kOnvifH265)
        pstInfo->enCodec = TAVRIN_VIDEO_CODEC_H265;
    else if (oCfg.m_iEncoding == kOnvifH264)
        pstInfo->enCodec = TAVRIN_VIDEO_CODEC_H264;
    else if (oCfg.m_iEncoding == kOnvifJpeg)
        pstInfo->enCodec = TAVRIN_VIDEO_CODEC_JPEG;
    // An MPEG-4 stream has no public codec: the caller's value stays.
    pstInfo->bEnabled = 1;
    pstInfo->udwHeight = static_cast<uint32_t>(oCfg.m_iHeight);
    pstInfo->udwWidth = static_cast<uint32_t>(oCfg.m_iWidth);
    pstInfo->udwFrameRate = static_cast<uint32_t>(oCfg.m_iFrameRateLimit);
    pstInfo->udwBitRate = static_cast<uint32_t>(oCfg.m_iBitrateLimit);
    pstInfo->udwGop = static_cast<uint32_t>(oCfg.m_iGovLength);
    pstInfo->enQuality =
        static_cast<tagTAVRINVideoQuality>(convertImageQuality(oCfg.m_fQuality, oOptions.m_oQualityRange));
    return 0;
}

int CVavUzeice::setVideoStreamInfo(int iChannel, const tagTAVRINVideoStreamInfo* pstInfo)
{
    const int iCodec = static_cast<int>(pstInfo->enCodec);
    if (iCodec != TAVRIN_VIDEO_CODEC_JPEG && iCodec != TAVRIN_VIDEO_CODEC_H264 && iCodec != TAVRIN_VIDEO_CODEC_H265) {
        TLOG(4, "Set video stream info. Invalid param, codec : %d, IP : %s, chl : %d, userID : %p", iCodec,
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    std::string strToken;
    COnvifVideoEncoderCfgOptions oOptions;
    COnvifPlusEncoderOptions oPlusOptions;
    int iRet = lookUpEncoder(iChannel, pstInfo->enStreamType, true, strToken, &oOptions, &oPlusOptions);
    if (iRet != 0)
        return iRet;
    // The code of the last request made, for the line that refuses H265.
    int iLastRequest = oOptions.m_iCached != 0 ? TAVRIN_E_FAILED : 0;
    if ((iRet = refreshEncoderOptions(iChannel, pstInfo->enStreamType, strToken, oOptions)) != 0)
        return iRet;
    if (oPlusOptions.m_iCached == 0) {
        iRet = fillStreamCache(*this, iChannel, pstInfo->enStreamType, &CVideoInParam::m_oPlusEncoderOptions,
                               oPlusOptions, [&](COnvifPlusEncoderOptions& oFetched) {
                                   iLastRequest = m_oOnvif.getVideoEncoderPlusCfgOptions(oFetched);
                                   return iLastRequest;
                               });
        if (iRet != 0) {
            TLOG(4, "Get video encoder cfg options plus fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
                 m_strAddr.c_str(), iChannel, handle());
            return TAVRIN_E_INVALID_PARAM;
        }
    }

    COnvifVideoEncodeCfg oCfg;
    COnvifVideoEncodePlusCfg oPlusCfg;
    oPlusCfg.m_iCodec = iCodec;
    switch (iCodec) {
    case TAVRIN_VIDEO_CODEC_H265:
        if (!lists(oPlusOptions, kPlusH265)) {
            TLOG(4, "Not supported H265, retcode : %d, IP : %s, chl : %d, userID : %p", iLastRequest, m_strAddr.c_str(),
                 iChannel, handle());
            return TAVRIN_E_INVALID_PARAM;
        }
        oPlusCfg.m_iEncoding = kPlusH265;
        oCfg.m_iEncoding = kOnvifH264;
        break;
    case TAVRIN_VIDEO_CODEC_H264:
        if (oOptions.m_oH264.m_iResolutionNum <= 0) {
            TLOG(4, "Set video stream info. Not support H264, IP : %s, chl : %d, userID : %p", m_strAddr.c_str(),
                 iChannel, handle());
            return TAVRIN_E_INVALID_PARAM;
        }
        oCfg.m_iEncoding = kOnvifH264;
        break;
    default:
        if (oOptions.m_oJpeg.m_iResolutionNum <= 0) {
            TLOG(4, "Set video stream info. Not support JPEG, IP : %s, chl : %d, userID : %p", m_strAddr.c_str(),
                 iChannel, handle());
            return TAVRIN_E_INVALID_PARAM;
        }
        oCfg.m_iEncoding = kOnvifJpeg;
        break;
    }
    mediaConvertQuality(pstInfo->enQuality, oOptions.m_oQualityRange, &oCfg.m_fQuality);
    oCfg.m_iBitrateLimit = static_cast<int32_t>(pstInfo->udwBitRate);
    oCfg.m_iFrameRateLimit = static_cast<int32_t>(pstInfo->udwFrameRate);
    oCfg.m_iHeight = static_cast<int32_t>(pstInfo->udwHeight);
    oCfg.m_iWidth = static_cast<int32_t>(pstInfo->udwWidth);
    oCfg.m_iGovLength = static_cast<int32_t>(pstInfo->udwGop);

    if ((iRet = m_oOnvif.setVideoEncoderCfg(strToken, oCfg)) != 0) {
        TLOG(4, "Set video encoder cfg fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
        return iRet;
    }
    if ((iRet = m_oOnvif.setVideoEncoderPlusCfg(strToken, oPlusCfg)) != 0) {
        TLOG(4, "Set video encoder plus cfg fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, handle());
        return iRet;
    }
    TLOG(2, "Set video stream info. IP : %s, chl : %d, stream type : %d", m_strAddr.c_str(), iChannel,
         static_cast<int>(pstInfo->enStreamType));
    return 0;
}

int CVavUzeice::convertImageQuality(float fQuality, const COnvifRange& oRange)
{
    const float fMax = static_cast<float>(oRange.m_iMax);
    const float fMin = static_cast<float>(oRange.m_iMin);
    const float fWidth = fMax - fMin;
    if (fWidth > -0.000001F && fWidth < 0.000001F) {
        TLOG(4, "Convert image quality. Invalid param, fMaxQuality : %f, fMinQuality : %f", static_cast<double>(fMax),
             static_cast<double>(fMin));
        return TAVRIN_VIDEO_QUALITY_INVALID;
    }
    // Counted from the range's minimum, as the write counts it.
    const double dSteps = static_cast<double>((fQuality - fMin) * kQualitySteps / fWidth) + 0.5;
    // A quality far outside the range (or not a number) would not fit an int.
    if (!(dSteps > -1.0 && dSteps < kQualitySteps + 1.0))
        return TAVRIN_VIDEO_QUALITY_INVALID;
    const int iIndex = kQualitySteps - static_cast<int>(dSteps);
    if (iIndex < 0 || iIndex > kQualitySteps)
        return TAVRIN_VIDEO_QUALITY_INVALID;
    return gaiQualityLevels[iIndex];
}

int CVavUzeice::mediaConvertQuality(tagTAVRINVideoQuality enQuality, const COnvifRange& oRange, float* pfQuality)
{
    const float fStep = static_cast<float>(oRange.m_iMax - oRange.m_iMin) / kQualitySteps;
    for (int iIndex = 0; iIndex <= kQualitySteps; ++iIndex) {
        if (gaiQualityLevels[iIndex] != enQuality)
            continue;
        if (iIndex == 0)
            *pfQuality = static_cast<float>(oRange.m_iMax);
        else if (iIndex == kQualitySteps)
            *pfQuality = static_cast<float>(oRange.m_iMin);
        else
            *pfQuality = static_cast<float>(oRange.m_iMin) + static_cast<float>(kQualitySteps - iIndex) * fStep;
        return 0;
    }
    *pfQuality = static_cast<float>(enQuality);
    return 0;
}

} // namespace ns_OstrelDEV
