#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/time_zone.h"

const tagOstrelTimeZone gaOstrelConvertTimeZone[kTimeZoneCount] = {
    {0, 720, "CST12"},      {1, 660, "CST11"},       {2, 600, "CST10"},       {34, 570, "CST9:30"},
    {3, 540, "CST9"},       {4, 480, "CST8"},        {5, 420, "CST7"},        {6, 360, "CST6"},
    {7, 300, "CST5"},       {8, 270, "CST4:30"},     {9, 240, "CST4"},        {10, 210, "CST3:30"},
    {11, 180, "CST3"},      {12, 120, "CST2"},       {13, 60, "CST1"},        {14, 0, "CST0"},
    {15, -60, "CST-1"},     {16, -120, "CST-2"},     {17, -180, "CST-3"},     {18, -210, "CST-3:30"},
    {19, -240, "CST-4"},    {20, -270, "CST-4:30"},  {21, -300, "CST-5"},     {22, -330, "CST-5:30"},
    {23, -345, "CST-5:45"}, {24, -360, "CST-6"},     {25, -390, "CST-6:30"},  {26, -420, "CST-7"},
    {27, -480, "CST-8"},    {35, -510, "CST-8:30"},  {36, -525, "CST-8:45"},  {28, -540, "CST-9"},
    {29, -570, "CST-9:30"}, {30, -600, "CST-10"},    {37, -630, "CST-10:30"}, {31, -660, "CST-11"},
    {32, -720, "CST-12"},   {38, -765, "CST-12:45"}, {33, -780, "CST-13"},    {39, -840, "CST-14"},
};

namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Writes the index of the first row of [first, last) with this offset.
void lookUpOffset(int offset, int first, int last, int& iIndex)
{
    for (int row = first; row < last; ++row) {
        if (gaOstrelConvertTimeZone[row].iOffset == offset) {
            iIndex = gaOstrelConvertTimeZone[row].iIndex;
            return;
        }
    }
}

int decimal(const std::string& text)
{
    return CCommonFuncDEV::StrToInt(text.c_str());
}

} // namespace

int CCommonFuncDEV::DevideTimeZoneInfo(const std::string& strTimeZone, std::string& strStandard)
{
    if (strTimeZone.empty()) {
        strStandard.clear();
        return 0;
    }
    for (std::size_t i = 1; i < strTimeZone.size(); ++i) {
        if (isUpper(strTimeZone[i]) && !isUpper(strTimeZone[i - 1])) {
            strStandard = strTimeZone.substr(0, i);
            return 0;
        }
    }
    TLOG(4, "Devide time zone info. Find end. Wrong time zone Info");
    return -1;
}

int CCommonFuncDEV::GetTimeZoneInfo(const std::string& strTimeZone, int& iIndex)
{
    if (strTimeZone.empty()) {
        TLOG(4, "Get time zone info. Time Zone Info is Null.");
        return -1;
    }
    std::size_t nameEnd = 0;
    while (nameEnd < strTimeZone.size() && isUpper(strTimeZone[nameEnd]))
        ++nameEnd;
    const std::string offsetText = strTimeZone.substr(nameEnd);
    if (offsetText.empty()) {
        TLOG(4, "Get time zone info. strTimeInfo is empty.");
        return -1;
    }

    const std::size_t colon = offsetText.find(':');
    if (offsetText[0] == '-') {
        int offset;
        if (colon == std::string::npos) {
            if (offsetText.size() < 2) {
                TLOG(4, "Get time zone info. Time Info size < 2.");
                return -1;
            }
            offset = -60 * decimal(offsetText.substr(1));
        } else {
            if (offsetText.size() < 5) {
                TLOG(4, "Get time zone info. Time Info size < 5.");
                return -1;
            }
            offset = -(60 * decimal(offsetText.substr(1, colon - 1)) + decimal(offsetText.substr(colon + 1, 2)));
        }
        lookUpOffset(offset, kWestTimeZoneCount, kTimeZoneCount, iIndex);
        return 0;
    }

    int offset;
    if (colon == std::string::npos) {
        offset = 60 * decimal(offsetText);
    } else {
        if (offsetText.size() < 4) {
            TLOG(4, "Get time zone info. Time Info size < 4.");
            return -1;
        }
        offset = 60 * decimal(offsetText.substr(0, colon)) + decimal(offsetText.substr(colon + 1, 2));
    }
    lookUpOffset(offset, 0, kWestTimeZoneCount, iIndex);
    return 0;
}

int CCommonFuncDEV::GetTimeWithZone(int iDstBias, int& iOffset)
{
    const time_t now = time(nullptr);
    struct tm local {};
    struct tm utc {};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);

    int days;
    if (local.tm_year != utc.tm_year)
        days = local.tm_year > utc.tm_year ? 1 : -1;
    else if (local.tm_mon != utc.tm_mon)
        days = local.tm_mon - utc.tm_mon;
    else
        days = local.tm_mday - utc.tm_mday;
    const int hours = local.tm_hour - utc.tm_hour + 24 * days;
    const int minutes = local.tm_min - utc.tm_min;
    const int east = 60 * hours + minutes;
    iOffset = local.tm_isdst > 0 ? iDstBias - east : -east;
    return 0;
}

int CCommonFuncDEV::GetRunTime(std::int64_t& llRunTime)
{
    struct timespec sinceBoot {};
    if (clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) {
        TLOG(4, "Get run time fail");
        return -1;
    }
    llRunTime = static_cast<std::int64_t>(sinceBoot.tv_sec) * 1000;
    return 0;
}

int CCommonFuncDEV::GetCurrentTimeString(char* pszTime)
{
    if (!pszTime) {
        TLOG(4, "Get current time string, pszTime : %p", static_cast<void*>(pszTime));
        return -1;
    }
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // 25 characters and the zero; a year beyond 9999 is cut rather than overrun the caller's buffer.
    char text[80];
    const int length = std::snprintf(text, sizeof text, "(Built on %4d%02d%02d%02d%02d%02d)", local.tm_year + 1900,
                                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const std::size_t copied = std::min<std::size_t>(length > 0 ? static_cast<std::size_t>(length) : 0, 25);
    std::memcpy(pszTime, text, copied);
    pszTime[copied] = '\0';
    return 0;
}
