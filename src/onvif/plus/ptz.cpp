// The plus client: PTZ area zoom and tracks.
#include <algorithm>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "gsoap/soapH.h"
#include "onvif/plus/tavrinplus.h"
#include "soap/enum_text.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The edge of the picture in centred coordinates.
constexpr float kAreaEdge = 5000.0F;

constexpr tagEnumText gastOperateAreaRows[] = {
    {TAVRIN_PTZ_AREA_ZOOM_IN, "PtzAreaIn"},
    {TAVRIN_PTZ_AREA_ZOOM_OUT, "PtzAreaOut"},
};
constexpr CEnumTable gOperateArea(gastOperateAreaRows);

// The operations of a track and of its recording; only these two are ever sent.
constexpr tagEnumText gastTrackOperationRows[] = {
    {TAVRIN_TRACK_CRUISE_START, "Start"},
    {TAVRIN_TRACK_CRUISE_STOP, "Stop"},
};
constexpr CEnumTable gTrackOperation(gastTrackOperationRows);

// Every state but start stops.
std::string trackOperation(tagTAVRINTrackCruiseState eState)
{
    return gTrackOperation.text(eState == TAVRIN_TRACK_CRUISE_START ? TAVRIN_TRACK_CRUISE_START
                                                                    : TAVRIN_TRACK_CRUISE_STOP);
}

} // namespace

int CTavrinPlus::operatePTZArea(const std::string& strProfileToken, const tagTAVRINPtzOperateAreaInfo& stArea,
                                std::int32_t iOperation)
{
    return call("Operate Ptz Area fail", [&](soap* pstSoap, const char* pszUrl) {
        const bool bIn = iOperation == TAVRIN_PTZ_AREA_ZOOM_IN;
        tt__Vector2D stBegin;
        stBegin.x = static_cast<float>(stArea.iBeginPointX) / kAreaEdge;
        stBegin.y = static_cast<float>(stArea.iBeginPointY) / kAreaEdge;
        tt__Vector2D stEnd;
        stEnd.x = static_cast<float>(stArea.iEndPointX) / kAreaEdge;
        stEnd.y = static_cast<float>(stArea.iEndPointY) / kAreaEdge;
        tplt__AreaVector stVectors;
        stVectors.LeftupPoint = bIn ? &stBegin : &stEnd;
        stVectors.RightDownPoint = bIn ? &stEnd : &stBegin;
        _tpl__OperatePtzArea stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.Operation = gOperateArea.text(bIn ? TAVRIN_PTZ_AREA_ZOOM_IN : TAVRIN_PTZ_AREA_ZOOM_OUT);
        stRequest.Verctors = &stVectors;
        _tpl__OperatePtzAreaResponse stResponse;
        soap_call___tpl__OperatePtzArea(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getTrackOptions(const std::string& strProfileToken, int& iTrackNum)
{
    return call("Get Track Options fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetTrackOptions stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tpl__GetTrackOptionsResponse stResponse;
        if (soap_call___tpl__GetTrackOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.Options) {
            iTrackNum = 0;
            return TAVRIN_E_NO_OPTIONS;
        }
        // The device reports one track at most, whatever it could hold.
        iTrackNum = std::clamp(stResponse.Options->MaximumNumberOfPTZTracks, 0, 1);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getTracks(const std::string& strProfileToken, tagTAVRINPtzTrackinfo& stTracks)
{
    return call("Get Tracks fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__GetTracks stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tpl__GetTracksResponse stResponse;
        if (soap_call___tpl__GetTracks(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        stTracks.iTrackNum = 0;
        for (const tplt__Track* pstTrack : stResponse.Track) {
            if (stTracks.iTrackNum >= 1)
                break;
            if (!pstTrack || !pstTrack->token)
                continue;
            copyText(stTracks.aszTrackName[stTracks.iTrackNum++], pstTrack->token->c_str());
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::createTrack(const std::string& strProfileToken, std::string& strTrackToken)
{
    return call("Create Track fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__CreateTrack stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tpl__CreateTrackResponse stResponse;
        if (soap_call___tpl__CreateTrack(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.TrackToken) {
            TLOG(4, "TrackToken is NULL");
            return TAVRIN_E_FAILED;
        }
        strTrackToken = *stResponse.TrackToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::deleteTrack(const std::string& strProfileToken, const std::string& strTrackToken)
{
    return call("Delete Track fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__DeleteTrack stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.TrackToken = strTrackToken;
        _tpl__DeleteTrackResponse stResponse;
        soap_call___tpl__DeleteTrack(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::recordTrack(const std::string& strProfileToken, const std::string& strTrackToken,
                             tagTAVRINTrackCruiseState eState)
{
    return call("Operate Track Record fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__OperateTrackRecord stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.TrackToken = strTrackToken;
        stRequest.Operation = trackOperation(eState);
        _tpl__OperateTrackRecordResponse stResponse;
        soap_call___tpl__OperateTrackRecord(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::operateTrack(const std::string& strProfileToken, const std::string& strTrackToken,
                              tagTAVRINTrackCruiseState eState)
{
    return call("Operate Track fail", [&](soap* pstSoap, const char* pszUrl) {
        _tpl__OperateTrack stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.TrackToken = strTrackToken;
        stRequest.Operation = trackOperation(eState);
        _tpl__OperateTrackResponse stResponse;
        soap_call___tpl__OperateTrack(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
