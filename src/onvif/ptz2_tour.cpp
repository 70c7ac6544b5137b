// The PTZ client: preset tours.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "onvif/ptz2.h"
#include "onvif/ptz2_wire.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The spots of a reply's tour: at most 32, each preset token and stay time when present.
void copySpots(const tt__PresetTour& stTour, COnvifPTZPresetTour& oTour)
{
    oTour.m_iSpotNum = std::min(static_cast<int>(stTour.TourSpot.size()), kPTZTourSpotMax);
    for (int i = 0; i < oTour.m_iSpotNum; ++i) {
        const tt__PTZPresetTourSpot* pstSpot = stTour.TourSpot[i];
        if (!pstSpot)
            continue;
        COnvifPTZTourSpotInfo& oSpot = oTour.m_aoSpots[i];
        if (pstSpot->StayTime)
            oSpot.m_iStayTime = static_cast<int>(*pstSpot->StayTime);
        if (pstSpot->PresetDetail && pstSpot->PresetDetail->PresetToken)
            oSpot.m_strPresetToken = *pstSpot->PresetDetail->PresetToken;
    }
}

} // namespace

int CPTZTwo::createPTZPresetTour(const std::string& strProfileToken, std::string& strTourToken)
{
    return call("Create PresetTour fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__CreatePresetTour stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tptz__CreatePresetTourResponse stResponse;
        if (soap_call___tptz__CreatePresetTour(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.PresetTourToken) {
            TLOG(4, "Response PresetTourToken is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        strTourToken = *stResponse.PresetTourToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken,
                              COnvifPTZPresetTour& oTour)
{
    return call("Get PresetTour fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetPresetTour stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetTourToken = strTourToken;
        _tptz__GetPresetTourResponse stResponse;
        if (soap_call___tptz__GetPresetTour(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.PresetTour) {
            TLOG(4, "Response PresetTour is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        copySpots(*stResponse.PresetTour, oTour);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZPresetTours(const std::string& strProfileToken, COnvifPTZPresetTourList& oTours)
{
    return call("Get all PresetTours fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__GetPresetTours stRequest;
        stRequest.ProfileToken = strProfileToken;
        _tptz__GetPresetToursResponse stResponse;
        if (soap_call___tptz__GetPresetTours(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (stResponse.PresetTour.empty()) {
            TLOG(4, "Response PresetTours is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        oTours.m_iNum = std::min(static_cast<int>(stResponse.PresetTour.size()), kPTZTourMax);
        for (int i = 0; i < oTours.m_iNum; ++i) {
            const tt__PresetTour* pstTour = stResponse.PresetTour[i];
            if (!pstTour)
                continue;
            COnvifPTZPresetTour& oTour = oTours.m_aoTours[i];
            if (pstTour->token)
                oTour.m_strToken = *pstTour->token;
            if (pstTour->Name)
                oTour.m_strName = *pstTour->Name;
            copySpots(*pstTour, oTour);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::getPTZPresetTourOptions(const std::string& strProfileToken, const std::string& strTourToken,
                                     COnvifPTZPresetTourOption& oOption)
{
    return call("Get Preset Tour Options fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strToken = strTourToken;
        _tptz__GetPresetTourOptions stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetTourToken = &strToken;
        _tptz__GetPresetTourOptionsResponse stResponse;
        if (soap_call___tptz__GetPresetTourOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__PTZPresetTourOptions* pstOptions = stResponse.Options;
        if (!pstOptions) {
            TLOG(4, "Response PresetTours is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        oOption.m_iAutoStart = pstOptions->AutoStart ? 1 : 0;
        if (const tt__PTZPresetTourStartingConditionOptions* pstCondition = pstOptions->StartingCondition) {
            if (pstCondition->RecurringTime) {
                oOption.m_iRecurringTimeMin = pstCondition->RecurringTime->Min;
                oOption.m_iRecurringTimeMax = pstCondition->RecurringTime->Max;
            }
            if (pstCondition->RecurringDuration) {
                oOption.m_llRecurringDurationMin = pstCondition->RecurringDuration->Min;
                oOption.m_llRecurringDurationMax = pstCondition->RecurringDuration->Max;
            }
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::modifyPTZTour(const std::string& strProfileToken, const COnvifPTZPresetTour& oTour)
{
    return call("Modify preset tour fail", [&](soap* pstSoap, const char* pszUrl) {
        const int iSpots = std::clamp(oTour.m_iSpotNum, 0, kPTZTourSpotMax);
        // The request points into these until the reply has been read.
        std::vector<std::string> vecTokens(iSpots);
        std::vector<std::int64_t> vecStayTimes(iSpots);
        std::vector<tt__PTZPresetTourPresetDetail> vecDetails(iSpots);
        std::vector<tt__PTZPresetTourSpot> vecSpots(iSpots);
        std::string strName = oTour.m_strName;
        std::string strToken = oTour.m_strToken;
        tt__PTZPresetTourStatus stStatus;
        stStatus.State = tt__PTZPresetTourState__Idle;
        bool bAutoStart = true;
        tt__PTZPresetTourStartingCondition stCondition;

        tt__PresetTour stTour;
        stTour.token = &strToken;
        stTour.Name = &strName;
        stTour.Status = &stStatus;
        stTour.AutoStart = &bAutoStart;
        stTour.StartingCondition = &stCondition;
        for (int i = 0; i < iSpots; ++i) {
            vecTokens[i] = oTour.m_aoSpots[i].m_strPresetToken;
            vecStayTimes[i] = oTour.m_aoSpots[i].m_iStayTime;
            vecDetails[i].PresetToken = &vecTokens[i];
            vecSpots[i].PresetDetail = &vecDetails[i];
            vecSpots[i].StayTime = &vecStayTimes[i];
            stTour.TourSpot.push_back(&vecSpots[i]);
        }

        _tptz__ModifyPresetTour stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetTour = &stTour;
        _tptz__ModifyPresetTourResponse stResponse;
        soap_call___tptz__ModifyPresetTour(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::operatePresetTour(const CSoapFailure& failure, const std::string& strProfileToken,
                               const std::string& strTourToken, bool bStart)
{
    return call(failure, [&](soap* pstSoap, const char* pszUrl) {
        _tptz__OperatePresetTour stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetTourToken = strTourToken;
        stRequest.Operation = bStart ? tt__PTZPresetTourOperation__Start : tt__PTZPresetTourOperation__Stop;
        _tptz__OperatePresetTourResponse stResponse;
        soap_call___tptz__OperatePresetTour(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CPTZTwo::startPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken)
{
    return operatePresetTour("Start preset tour fail", strProfileToken, strTourToken, true);
}

int CPTZTwo::stopPTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken)
{
    return operatePresetTour("Stop preset tour fail", strProfileToken, strTourToken, false);
}

int CPTZTwo::removePTZPresetTour(const std::string& strProfileToken, const std::string& strTourToken)
{
    return call("Remove preset tour fail", [&](soap* pstSoap, const char* pszUrl) {
        _tptz__RemovePresetTour stRequest;
        stRequest.ProfileToken = strProfileToken;
        stRequest.PresetTourToken = strTourToken;
        _tptz__RemovePresetTourResponse stResponse;
        soap_call___tptz__RemovePresetTour(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
