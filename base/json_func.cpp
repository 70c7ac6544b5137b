#include "base/json_func.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/bp_log.h"

namespace {

// The type codes of the log texts.
int typeCode(const cJSON* pItem)
{
    if (cJSON_IsFalse(pItem))
        return 0;
    if (cJSON_IsTrue(pItem))
        return 1;
    if (cJSON_IsNull(pItem))
        return 2;
    if (cJSON_IsNumber(pItem))
        return 3;
    if (cJSON_IsString(pItem))
        return 4;
    if (cJSON_IsArray(pItem))
        return 5;
    if (cJSON_IsObject(pItem))
        return 6;
    return -1;
}

const cJSON* member(const cJSON* pJson, const char* pszItemName)
{
    return pJson && pszItemName ? cJSON_GetObjectItem(pJson, pszItemName) : nullptr;
}

const char* printable(const char* pszItemName)
{
    return pszItemName ? pszItemName : "";
}

// Truncates toward zero and holds the value to the range of T, as the parser does for its int value.
template <typename T>
T truncated(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    if (dValue >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (dValue <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(dValue);
}

} // namespace

int CJsonFunc::GetStdString(const cJSON* pJson, const char* pszItemName, std::string& strValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get Std String. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    if (!cJSON_IsString(item)) {
        TLOG(4, "Get Std String. Unknown json type : %d", typeCode(item));
        return -1;
    }
    if (!item->valuestring) {
        TLOG(4, "Get Std String. Item->valuestring is NULL");
        return -1;
    }
    strValue = item->valuestring;
    return 0;
}

int CJsonFunc::GetString(const cJSON* pJson, const char* pszItemName, char* pszValue, int iSize)
{
    std::string text;
    if (GetStdString(pJson, pszItemName, text) != 0 || !pszValue || iSize <= 0)
        return -1;
    std::snprintf(pszValue, static_cast<std::size_t>(iSize), "%s", text.c_str());
    return 0;
}

int CJsonFunc::GetFloat(const cJSON* pJson, const char* pszItemName, float& fValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get Float. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    if (cJSON_IsNumber(item)) {
        fValue = static_cast<float>(item->valuedouble);
        return 0;
    }
    if (!cJSON_IsString(item)) {
        TLOG(4, "Get Float. unknown json type %d", typeCode(item));
        return -1;
    }
    if (!item->valuestring) {
        TLOG(4, "Get Float. Item->valuestring is NULL");
        return -1;
    }
    fValue = static_cast<float>(std::atof(item->valuestring));
    return 0;
}

int CJsonFunc::GetINT64(const cJSON* pJson, const char* pszItemName, std::int64_t& llValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get INT64. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    if (cJSON_IsNumber(item)) {
        llValue = truncated<std::int64_t>(item->valuedouble);
        return 0;
    }
    if (!cJSON_IsString(item)) {
        TLOG(4, "Get INT64. Unknown json type %d", typeCode(item));
        return -1;
    }
    if (!item->valuestring) {
        TLOG(4, "Get INT64. Item->valuestring is NULL");
        return -1;
    }
    llValue = std::strtoll(item->valuestring, nullptr, 10);
    return 0;
}

int CJsonFunc::GetINT32(const cJSON* pJson, const char* pszItemName, std::int32_t& iValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get INT32. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    if (cJSON_IsNumber(item)) {
        iValue = truncated<std::int32_t>(item->valuedouble);
        return 0;
    }
    if (!cJSON_IsString(item)) {
        TLOG(4, "Get INT32. Unknown json type %d", typeCode(item));
        return -1;
    }
    if (!item->valuestring) {
        TLOG(4, "Get INT32. Item->valuestring is NULL");
        return -1;
    }
    iValue = std::atoi(item->valuestring);
    return 0;
}

int CJsonFunc::GetUINT32(const cJSON* pJson, const char* pszItemName, std::uint32_t& uiValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get UINT32. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    uiValue = GetUIntFromJson(item);
    return 0;
}

int CJsonFunc::GetINT16(const cJSON* pJson, const char* pszItemName, std::int16_t& sValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get UINT16. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    sValue = static_cast<std::int16_t>(GetUIntFromJson(item));
    return 0;
}

int CJsonFunc::GetBool(const cJSON* pJson, const char* pszItemName, int& iValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get BOOL. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    iValue = static_cast<int>(GetUIntFromJson(item));
    return 0;
}

std::uint32_t CJsonFunc::GetUIntFromJson(const cJSON* pItem)
{
    if (!cJSON_IsNumber(pItem) || !std::isfinite(pItem->valuedouble))
        return 0;
    // The remainder of the integer part by 2^32 is exact for every double; a negative one wraps as in two's
    // complement.
    double low = std::fmod(std::trunc(pItem->valuedouble), 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    return static_cast<std::uint32_t>(low);
}

int CJsonFunc::GetArray(const cJSON* pJson, const char* pszItemName, const cJSON*& pArray)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item)
        return -1;
    pArray = cJSON_IsArray(item) ? item : nullptr;
    return pArray ? cJSON_GetArraySize(pArray) : 0;
}
