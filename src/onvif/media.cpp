/*
 * Asks a device's ONVIF media service for its profiles, its stream and snapshot addresses, its
 * source tokens and its video source configurations. Each request is a lambda handed to the
 * inherited `call`, which supplies the soap context and the address; the lambda fills a gSOAP
 * request, sends it and copies what it needs from the reply into the caller's strings and vectors.
 * A lambda that returns early on a failed call leaves the caller's output as it was. List results
 * are appended, so a caller that reuses a vector keeps its earlier entries. Optional reply
 * elements arrive as pointers, hence the null checks before each copy.
 */
#include "onvif/media.h"

#include <algorithm>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/enum_text.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace {

// The video encodings by their numbers in the records; a text that is not listed leaves the record's default.
constexpr tagEnumText gastVideoEncoding[] = {{0, "JPEG"}, {1, "MPEG4"}, {2, "H264"}, {3, "H265"}};

// A configuration is taken only when the elements that identify it are there; otherwise its record keeps the
// defaults, so that a half-read configuration is never mistaken for a whole one.
COnvifMediaProfile readProfile(const tt__Profile& stProfile)
{
    COnvifMediaProfile oProfile;
    // Dereferenced without a check: the caller must pass only profiles that carry `fixed`, as the
    // filter in getProfiles does.
    oProfile.m_bFixed = *stProfile.fixed ? 1 : 0;
    // Name and token are taken together or not at all; a profile with only one of them still
    // yields a record, with both left at their defaults.
    if (stProfile.Name && stProfile.token) {
        oProfile.m_strName = *stProfile.Name;
        oProfile.m_strToken = *stProfile.token;
    }
    if (const tt__VideoSourceConfiguration* pstCfg = stProfile.VideoSourceConfiguration;
        pstCfg && pstCfg->Name && pstCfg->token && pstCfg->SourceToken) {
        COnvifVideoSourcCfg& oCfg = oProfile.m_oVideoSourceCfg;
        oCfg.m_strName = *pstCfg->Name;
        oCfg.m_strToken = *pstCfg->token;
        oCfg.m_strSourceToken = *pstCfg->SourceToken;
        oCfg.m_iUseCount = pstCfg->UseCount;
    }
    if (const tt__AudioSourceConfiguration* pstCfg = stProfile.AudioSourceConfiguration;
        pstCfg && pstCfg->Name && pstCfg->token && pstCfg->SourceToken) {
        COnvifAudioSourceCfg& oCfg = oProfile.m_oAudioSourceCfg;
        oCfg.m_strName = *pstCfg->Name;
        oCfg.m_strToken = *pstCfg->token;
        oCfg.m_strSourceToken = *pstCfg->SourceToken;
        oCfg.m_iUseCount = pstCfg->UseCount;
    }
    // The resolution is required as well, because its height and width are read below without a
    // further check. The name is only tested here and is not copied.
    if (const tt__VideoEncoderConfiguration* pstCfg = stProfile.VideoEncoderConfiguration;
        pstCfg && pstCfg->Name && pstCfg->token && pstCfg->Resolution) {
        COnvifVideoEncodeCfg& oCfg = oProfile.m_oVideoEncodeCfg;
        oCfg.m_strToken = *pstCfg->token;
        if (pstCfg->Encoding)
            ns_OstrelDEV::gVideoEncoding.find(*pstCfg->Encoding, oCfg.m_iEncoding);
        oCfg.m_iUseCount = pstCfg->UseCount;
        oCfg.m_iHeight = pstCfg->Resolution->Height;
        oCfg.m_iWidth = pstCfg->Resolution->Width;
        // Without a rate control element both limits keep the record's defaults.
        if (const tt__VideoRateControl* pstRate = pstCfg->RateControl) {
            // A negative frame rate is stored as 0, so -1 becomes 0 while 25 stays 25; the bit
            // rate is copied as the device gives it.
            oCfg.m_iFrameRateLimit = std::max(pstRate->FrameRateLimit, 0);
            oCfg.m_iBitrateLimit = pstRate->BitrateLimit;
        }
    }
    if (const tt__AudioEncoderConfiguration* pstCfg = stProfile.AudioEncoderConfiguration;
        pstCfg && pstCfg->Name && pstCfg->token) {
        COnvifAudioEncoderCfg& oCfg = oProfile.m_oAudioEncoderCfg;
        oCfg.m_strToken = *pstCfg->token;
        // The audio encoding is stored as its schema enumeration number, while the video encoding
        // above arrives as text and goes through the table.
        oCfg.m_iEncoding = pstCfg->Encoding;
        oCfg.m_iUseCount = pstCfg->UseCount;
    }
    if (const tt__VideoAnalyticsConfiguration* pstCfg = stProfile.VideoAnalyticsConfiguration;
        pstCfg && pstCfg->Name && pstCfg->token) {
        COnvifVideoAnalyticsCfg& oCfg = oProfile.m_oVideoAnalyticsCfg;
        oCfg.m_strName = *pstCfg->Name;
        oCfg.m_strToken = *pstCfg->token;
        oCfg.m_iUseCount = pstCfg->UseCount;
    }
    // The node token counts as identifying too: a PTZ configuration without it leaves the whole
    // PTZ record at its defaults.
    if (const tt__PTZConfiguration* pstCfg = stProfile.PTZConfiguration;
        pstCfg && pstCfg->Name && pstCfg->token && pstCfg->NodeToken) {
        COnvifPTZCfg& oCfg = oProfile.m_oPTZCfg;
        oCfg.m_strName = *pstCfg->Name;
        oCfg.m_strToken = *pstCfg->token;
        oCfg.m_strNodeToken = *pstCfg->NodeToken;
        oCfg.m_iUseCount = pstCfg->UseCount;
    }
    return oProfile;
}

// The tokens of a list of sources, in reply order; a source without one is passed over.
template <class Source>
void appendTokens(const std::vector<Source*>& vecSources, std::vector<std::string>& vecTokens)
{
    // Null entries are skipped as well, so an index in the result can be lower than the source's
    // position in the reply.
    for (const Source* pstSource : vecSources)
        if (pstSource && pstSource->token)
            vecTokens.push_back(*pstSource->token);
}

} // namespace

namespace ns_OstrelDEV {

// readProfile reads this table at run time. The array behind it is constexpr and so is ready
// before this object is constructed.
const CEnumTable gVideoEncoding(gastVideoEncoding);

CMedia::CMedia() : CSoapClient(mediaNameSpaces.data()) {}

void CMedia::setMediaUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

// Appends one record per profile that carries `fixed`, in reply order. With profiles A and C
// carrying it and B not, an empty vector ends as A at 0 and C at 1.
int CMedia::getProfiles(std::vector<COnvifMediaProfile>& vecProfiles)
{
    return call("Get Profiles fail", [&](soap* pstSoap, const char* pszUrl) {
        _trt__GetProfiles stRequest;
        _trt__GetProfilesResponse stResponse;
        if (soap_call___trt__GetProfiles(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // An empty list counts as success: it is logged and the vector stays as it was, so callers
        // must check the size and not only the code.
        if (stResponse.Profiles.empty()) {
            TLOG(4, "Response GetProfiles is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_SUCCEED;
        }
        // Stream numbers follow the profiles that carry `fixed`; the others are not counted.
        for (const tt__Profile* pstProfile : stResponse.Profiles)
            if (pstProfile && pstProfile->fixed)
                vecProfiles.push_back(readProfile(*pstProfile));
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::getStreamUrl(const std::string& strProfileToken, int iStreamType, int iProtocol, std::string& strUrl)
{
    // Checked before `call`, so a bad number sends nothing. The casts to the schema enumerations
    // below rely on these bounds.
    if (iStreamType < tt__StreamType__RTP_Unicast || iStreamType > tt__StreamType__RTP_Multicast ||
        iProtocol < tt__TransportProtocol__UDP || iProtocol > tt__TransportProtocol__HTTP) {
        TLOG(4, "Get stream url, Invalid param, stream type : %d, protocol : %d", iStreamType, iProtocol);
        return TAVRIN_E_INVALID_PARAM;
    }
    return call("Get stream url fail", [&](soap* pstSoap, const char* pszUrl) {
        tt__Transport stTransport;
        // TCP is requested as RTSP, the ONVIF value for RTP carried within the RTSP connection;
        // UDP, RTSP and HTTP go out as given.
        stTransport.Protocol = iProtocol == tt__TransportProtocol__TCP ? tt__TransportProtocol__RTSP
                                                                       : static_cast<tt__TransportProtocol>(iProtocol);
        tt__StreamSetup stSetup;
        stSetup.Stream = static_cast<tt__StreamType>(iStreamType);
        // The request only points at these two locals, so they must stay alive until the soap call
        // has returned.
        stSetup.Transport = &stTransport;
        _trt__GetStreamUri stRequest;
        stRequest.StreamSetup = &stSetup;
        stRequest.ProfileToken = strProfileToken;
        _trt__GetStreamUriResponse stResponse;
        if (soap_call___trt__GetStreamUri(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // A missing address and an empty one are treated alike, and `strUrl` is written only after
        // this test.
        if (!stResponse.MediaUri || !stResponse.MediaUri->Uri || stResponse.MediaUri->Uri->empty()) {
            TLOG(3, "Responce Stream url is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        strUrl = *stResponse.MediaUri->Uri;
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::getSnapshotUrl(const std::string& strProfileToken, std::string& strUrl)
{
    return call("Get snapshot url fail", [&](soap* pstSoap, const char* pszUrl) {
        _trt__GetSnapshotUri stRequest;
        stRequest.ProfileToken = strProfileToken;
        _trt__GetSnapshotUriResponse stResponse;
        if (soap_call___trt__GetSnapshotUri(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // A reply without an address gives TAVRIN_E_INVALID_PARAM here, whereas getStreamUrl gives
        // TAVRIN_E_FAILED for the same case.
        if (!stResponse.MediaUri || !stResponse.MediaUri->Uri || stResponse.MediaUri->Uri->empty()) {
            TLOG(4, "Snapshot url is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_INVALID_PARAM;
        }
        strUrl = *stResponse.MediaUri->Uri;
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::setSynchronizationPoint(const std::string& strProfileToken)
{
    return call("Set synchronization point fail", [&](soap* pstSoap, const char* pszUrl) {
        _trt__SetSynchronizationPoint stRequest;
        stRequest.ProfileToken = strProfileToken;
        _trt__SetSynchronizationPointResponse stResponse;
        // The result is not tested because there is no reply data to copy; a failure stays
        // recorded in the soap context, where `call` finds it after the lambda returns.
        soap_call___trt__SetSynchronizationPoint(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::getVideoSources(std::vector<std::string>& vecTokens)
{
    return call("Get video Source fail", [&](soap* pstSoap, const char* pszUrl) {
        _trt__GetVideoSources stRequest;
        _trt__GetVideoSourcesResponse stResponse;
        if (soap_call___trt__GetVideoSources(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // Reached only after a successful call, so a failure adds no tokens.
        appendTokens(stResponse.VideoSources, vecTokens);
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::getAudioSources(std::vector<std::string>& vecTokens)
{
    return call("Get audio Source fail", [&](soap* pstSoap, const char* pszUrl) {
        _trt__GetAudioSources stRequest;
        _trt__GetAudioSourcesResponse stResponse;
        if (soap_call___trt__GetAudioSources(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        appendTokens(stResponse.AudioSources, vecTokens);
        return TAVRIN_E_SUCCEED;
    });
}

// Unlike readProfile, this accepts partial configurations: a missing token, view mode or source
// token leaves just that field at its default, and the record is still appended.
int CMedia::getVideoSourceConfigurations(std::vector<tagTAVRINFishEyeInfo>& vecConfigurations)
{
    return call("Get video Source fail", [&](soap* pstSoap, const char* pszUrl) {
        _trt__GetVideoSourceConfigurations stRequest;
        _trt__GetVideoSourceConfigurationsResponse stResponse;
        if (soap_call___trt__GetVideoSourceConfigurations(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__VideoSourceConfiguration* pstCfg : stResponse.Configurations) {
            if (!pstCfg)
                continue;
            // Created anew for each configuration, so a field that one entry lacks cannot carry
            // over from the entry before it.
            tagTAVRINFishEyeInfo stInfo;
            if (pstCfg->token)
                stInfo.strToken = *pstCfg->token;
            if (pstCfg->ViewMode)
                stInfo.strViewMode = *pstCfg->ViewMode;
            if (pstCfg->SourceToken)
                stInfo.strSourceToken = *pstCfg->SourceToken;
            vecConfigurations.push_back(stInfo);
        }
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
