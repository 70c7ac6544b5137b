// A device's clock and time zone, its daylight-saving rule, and the task tokens of its TV-wall panes.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/time_zone.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kUnknownTimeZone = 255;
constexpr std::size_t kMinTimeZoneText = 4;

const tagOstrelTimeZone* timeZoneRow(int iIndex)
{
    for (const tagOstrelTimeZone& stRow : gaOstrelConvertTimeZone)
        if (stRow.iIndex == iIndex)
            return &stRow;
    return nullptr;
}

} // namespace

int CVavUzeice::getSyncTime(tagTAVRINSystemTimeInfo& stInfo, COnvifSysTime* pstSysTime)
{
    COnvifSysTime stTime;
    const int iRet = m_oOnvif.getSystemTime(stTime);
    if (iRet != 0) {
        TLOG(4, "Get system time fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    if (stTime.m_strTimeZone.size() < kMinTimeZoneText) {
        TLOG(4, "Get system time. Invalid param, time zone size : %d < %d",
             static_cast<int>(stTime.m_strTimeZone.size()), static_cast<int>(kMinTimeZoneText));
        return TAVRIN_E_FAILED;
    }
    // With daylight saving on only the standard part names the zone.
    std::string strStandard = stTime.m_strTimeZone;
    if (stTime.m_iDaylightSavings == 1) {
        strStandard.clear();
        CCommonFuncDEV::DevideTimeZoneInfo(stTime.m_strTimeZone, strStandard);
    }
    // The parser writes nothing for an offset outside its table, which then reads as unknown.
    int iIndex = kUnknownTimeZone;
    const int iZoneRet = CCommonFuncDEV::GetTimeZoneInfo(strStandard, iIndex);
    if (iZoneRet != 0) {
        TLOG(4, "Get system time. Get time zone info fail, retcode : %d, IP : %s, userID : %p", iZoneRet,
             m_strAddr.c_str(), handle());
        iIndex = kUnknownTimeZone;
    }
    stInfo.iTimeZone = iIndex;
    stInfo.iYear = stTime.m_stLocalDateTime.m_iYear;
    stInfo.iMonth = stTime.m_stLocalDateTime.m_iMonth;
    stInfo.iDay = stTime.m_stLocalDateTime.m_iDay;
    stInfo.iHour = stTime.m_stLocalDateTime.m_iHour;
    stInfo.iMinute = stTime.m_stLocalDateTime.m_iMinute;
    stInfo.iSecond = stTime.m_stLocalDateTime.m_iSecond;
    if (pstSysTime)
        *pstSysTime = stTime;
    return 0;
}

int CVavUzeice::setSyncTime(const tagTAVRINSystemTimeInfo& stInfo)
{
    COnvifSysTime stTime;
    stTime.m_iDateTimeType = 0;
    stTime.m_iDaylightSavings = stInfo.bEnableDST == 1 ? 1 : 0;
    int iZoneOffset = 0;
    const tagOstrelTimeZone* pstRow = timeZoneRow(stInfo.iTimeZone);
    if (pstRow) {
        iZoneOffset = pstRow->iOffset;
        stTime.m_strTimeZone = pstRow->pszText;
    }
    // A rule needs a zone to follow: an index that names none sends an empty zone, with or without daylight saving.
    if (pstRow && stInfo.bEnableDST == 1) {
        std::string strName;
        setDSTOffsetTime(iZoneOffset, stInfo.iDSTOffset, strName);
        char szRule[256] = {};
        std::snprintf(szRule, sizeof szRule, "%s,M%d.%d.%d/%d,M%d.%d.%d/%d", strName.c_str(), stInfo.iBeginMonth,
                      stInfo.iBeginWeek, stInfo.iBeginWeekDay, stInfo.iBeginHour, stInfo.iEndMonth, stInfo.iEndWeek,
                      stInfo.iEndWeekDay, stInfo.iEndHour);
        stTime.m_strTimeZone += szRule;
    }
    // The local time belongs to the zone being set, not to this computer's: UTC is that time plus the zone's offset.
    std::tm stLocal{};
    stLocal.tm_year = stInfo.iYear - 1900;
    stLocal.tm_mon = stInfo.iMonth - 1;
    stLocal.tm_mday = stInfo.iDay;
    stLocal.tm_hour = stInfo.iHour;
    stLocal.tm_min = stInfo.iMinute;
    stLocal.tm_sec = stInfo.iSecond;
    const std::time_t tUtc = timegm(&stLocal) + static_cast<std::time_t>(iZoneOffset) * 60;
    stTime.m_stUTCDateTime = COnvifDateTime::fromUtc(tUtc);
    return m_oOnvif.setSystemTime(stTime);
}

int CVavUzeice::setDSTOffsetTime(int iZoneOffset, int iDSTShift, std::string& strName)
{
    const int iDifference = iZoneOffset - iDSTShift;
    const int iMagnitude = std::abs(iDifference);
    char szName[32] = {};
    std::snprintf(szName, sizeof szName, "CDT%s%d:%d", iDifference < 0 ? "-" : "", iMagnitude / 60, iMagnitude % 60);
    strName = szName;
    return 0;
}

int CVavUzeice::getDSTCfgInfo(tagTAVRINDSTCfgInfo& stInfo)
{
    const int iRet = m_oHylaPlus.getDSTCfgInfo(stInfo);
    if (iRet != 0)
        TLOG(4, "get DST config info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

int CVavUzeice::setDSTCfgInfo(const tagTAVRINDSTCfgInfo& stInfo)
{
    const int iRet = m_oHylaPlus.setDSTCfgInfo(stInfo);
    if (iRet != 0)
        TLOG(4, "set DST config info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

std::uint32_t CVavUzeice::convertToDCServiceKey(std::uint16_t usFirst, std::uint16_t usSecond)
{
    return (static_cast<std::uint32_t>(usFirst) << 16) | usSecond;
}

void CVavUzeice::saveTaskToken(std::uint16_t usFirst, std::uint16_t usSecond, const std::string& strToken)
{
    JWriteAutoLock oGuard(m_oTaskTokenLock);
    m_mapTaskToken[convertToDCServiceKey(usFirst, usSecond)] = strToken;
}

bool CVavUzeice::getTaskToken(std::uint16_t usFirst, std::uint16_t usSecond, std::string& strToken) const
{
    JReadAutoLock oGuard(m_oTaskTokenLock);
    const auto it = m_mapTaskToken.find(convertToDCServiceKey(usFirst, usSecond));
    if (it == m_mapTaskToken.end())
        return false;
    strToken = it->second;
    return true;
}

std::string CVavUzeice::getStrByInt(std::int64_t llValue)
{
    char szText[32] = {};
    std::snprintf(szText, sizeof szText, "%" PRId64, llValue);
    return szText;
}

int _getSysUtcTime_(CVavUzeice* pDevice, std::int64_t* pllTime)
{
    if (!pDevice || !pllTime)
        return TAVRIN_E_INVALID_PARAM;
    tagTAVRINSystemTimeInfo stInfo{};
    COnvifSysTime stTime;
    const int iRet = pDevice->getSyncTime(stInfo, &stTime);
    if (iRet != 0) {
        TLOG(4, "Get system utc time fail, retcode : %d, userID : %p", iRet, static_cast<void*>(pDevice));
        return iRet;
    }
    const COnvifDateTime& stUtc = stTime.m_stUTCDateTime;
    std::tm stBroken{};
    if (stUtc.m_iMonth >= 1) {
        // The device's own UTC time, whatever its zone and this computer's.
        stBroken.tm_year = stUtc.m_iYear - 1900;
        stBroken.tm_mon = stUtc.m_iMonth - 1;
        stBroken.tm_mday = stUtc.m_iDay;
        stBroken.tm_hour = stUtc.m_iHour;
        stBroken.tm_min = stUtc.m_iMinute;
        stBroken.tm_sec = stUtc.m_iSecond;
        *pllTime = static_cast<std::int64_t>(timegm(&stBroken));
        return 0;
    }
    // Without a UTC part only the local time is known, read as this computer's.
    stBroken.tm_year = stInfo.iYear - 1900;
    stBroken.tm_mon = stInfo.iMonth - 1;
    stBroken.tm_mday = stInfo.iDay;
    stBroken.tm_hour = stInfo.iHour;
    stBroken.tm_min = stInfo.iMinute;
    stBroken.tm_sec = stInfo.iSecond;
    stBroken.tm_isdst = 0;
    *pllTime = static_cast<std::int64_t>(std::mktime(&stBroken));
    return 0;
}

} // namespace ns_OstrelDEV
