// The device's date, time and time zone, and whether it answers discovery probes.

#include <cstdio>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/device.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/** Writes both parts when the device sent both; 1 when it did, else 0 and the record stays. */
int readDateTime(const tt__DateTime* pstFrom, COnvifDateTime& stTo)
{
    if (!pstFrom || !pstFrom->Date || !pstFrom->Time)
        return 0;
    stTo.m_iYear = pstFrom->Date->Year;
    stTo.m_iMonth = pstFrom->Date->Month;
    stTo.m_iDay = pstFrom->Date->Day;
    stTo.m_iHour = pstFrom->Time->Hour;
    stTo.m_iMinute = pstFrom->Time->Minute;
    stTo.m_iSecond = pstFrom->Time->Second;
    return 1;
}

} // namespace

int CDevice::getSystemTime(COnvifSysTime& stTime)
{
    const CSoapCallOptions stOptions = CSoapCallOptions().security(ESoapSecurity::kNone);
    return call(
        CSoapFailure("Get system time fail", CSoapFailure::kCodeOnly),
        [&](soap* pstSoap, const char* pszUrl) {
            _tds__GetSystemDateAndTime stRequest;
            _tds__GetSystemDateAndTimeResponse stResponse;
            if (soap_call___tds__GetSystemDateAndTime(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            const tt__SystemDateTime* pstReply = stResponse.SystemDateAndTime;
            if (!pstReply || (!pstReply->TimeZone && !pstReply->UTCDateTime && !pstReply->LocalDateTime)) {
                TLOG(4, "Get system time fail,url:%s.", pszUrl);
                return TAVRIN_E_FAILED;
            }
            stTime.m_iDateTimeType = static_cast<int>(pstReply->DateTimeType);
            stTime.m_iDaylightSavings = pstReply->DaylightSavings ? 1 : 0;
            if (pstReply->TimeZone)
                stTime.m_strTimeZone = pstReply->TimeZone->TZ;
            if (readDateTime(pstReply->UTCDateTime, stTime.m_stUTCDateTime) != 0) {
                // Later requests may sign with the device's own clock, as the xs:dateTime that a token's Created is.
                const COnvifDateTime& stUtc = stTime.m_stUTCDateTime;
                char szClock[32] = {};
                std::snprintf(szClock, sizeof szClock, "%04d-%02d-%02dT%02d:%02d:%02dZ", stUtc.m_iYear, stUtc.m_iMonth,
                              stUtc.m_iDay, stUtc.m_iHour, stUtc.m_iMinute, stUtc.m_iSecond);
                setDeviceClock(szClock);
            }
            readDateTime(pstReply->LocalDateTime, stTime.m_stLocalDateTime);
            return TAVRIN_E_SUCCEED;
        },
        stOptions);
}

int CDevice::setSystemTime(int iMode, const COnvifSysTime& stTime)
{
    CSoapCallOptions stOptions;
    if (iMode == 0)
        stOptions.security(ESoapSecurity::kDeviceClock);
    else if (iMode != 1)
        stOptions.security(ESoapSecurity::kNone);
    return call(
        "Set System Time fail",
        [&](soap* pstSoap, const char* pszUrl) {
            auto* pstZone = soap_new_tt__TimeZone(pstSoap);
            auto* pstUtc = soap_new_tt__DateTime(pstSoap);
            auto* pstDate = soap_new_tt__Date(pstSoap);
            auto* pstClock = soap_new_tt__Time(pstSoap);
            if (!pstZone || !pstUtc || !pstDate || !pstClock)
                return TAVRIN_E_NO_MEMORY;
            // Zone and UTC time go out whatever the type: a device set to NTP keeps them for later.
            pstZone->TZ = stTime.m_strTimeZone;
            pstDate->Year = stTime.m_stUTCDateTime.m_iYear;
            pstDate->Month = stTime.m_stUTCDateTime.m_iMonth;
            pstDate->Day = stTime.m_stUTCDateTime.m_iDay;
            pstClock->Hour = stTime.m_stUTCDateTime.m_iHour;
            pstClock->Minute = stTime.m_stUTCDateTime.m_iMinute;
            pstClock->Second = stTime.m_stUTCDateTime.m_iSecond;
            pstUtc->Date = pstDate;
            pstUtc->Time = pstClock;
            _tds__SetSystemDateAndTime stRequest;
            stRequest.DateTimeType = static_cast<tt__SetDateTimeType>(stTime.m_iDateTimeType);
            stRequest.DaylightSavings = stTime.m_iDaylightSavings != 0;
            stRequest.TimeZone = pstZone;
            stRequest.UTCDateTime = pstUtc;
            _tds__SetSystemDateAndTimeResponse stResponse;
            soap_call___tds__SetSystemDateAndTime(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
            return TAVRIN_E_SUCCEED;
        },
        stOptions);
}

int CDevice::getDiscoveryMode(int& iMode)
{
    return call("Get Discovery Mode fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__GetDiscoveryMode stRequest;
        _tds__GetDiscoveryModeResponse stResponse;
        if (soap_call___tds__GetDiscoveryMode(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        iMode = stResponse.DiscoveryMode == tt__DiscoveryMode__Discoverable ? 1 : 0;
        return TAVRIN_E_SUCCEED;
    });
}

int CDevice::setDiscoveryMode(const int& iMode)
{
    return call("Set Discovery Mode fail", [&](soap* pstSoap, const char* pszUrl) {
        _tds__SetDiscoveryMode stRequest;
        stRequest.DiscoveryMode = iMode == 1 ? tt__DiscoveryMode__Discoverable : tt__DiscoveryMode__NonDiscoverable;
        _tds__SetDiscoveryModeResponse stResponse;
        soap_call___tds__SetDiscoveryMode(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
