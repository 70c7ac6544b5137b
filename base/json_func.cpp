#include "base/json_func.h"

#include <cjson/cJSON.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/bp_log.h"
#include "base/text_copy.h"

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

// A member whose value is null is read as missing.
const cJSON* member(const cJSON* pJson, const char* pszItemName)
{
    const cJSON* pItem = pJson && pszItemName ? cJSON_GetObjectItem(pJson, pszItemName) : nullptr;
    return cJSON_IsNull(pItem) ? nullptr : pItem;
}

const char* printable(const char* pszItemName)
{
    return pszItemName ? pszItemName : "";
}

// A member that is there but cannot be read as what was asked of it.
int unreadable(const char* pszReader, const char* pszItemName, const cJSON* pItem)
{
    TLOG(4, "%s. Unreadable value, pszItemName : %s, json type : %d", pszReader, printable(pszItemName),
         typeCode(pItem));
    return -1;
}

// The number's integer part when it is finite and within [dMin, dMax] (both exact in a double).
bool integerIn(const cJSON* pItem, double dMin, double dMax, double& dValue)
{
    if (!cJSON_IsNumber(pItem) || !std::isfinite(pItem->valuedouble))
        return false;
    dValue = std::trunc(pItem->valuedouble);
    return dValue >= dMin && dValue <= dMax;
}

// A text's leading decimal integer within [llMin, llMax]; false when it has none or it lies outside.
bool leadingIntegerIn(const char* pszText, long long llMin, long long llMax, long long& llValue)
{
    if (!pszText)
        return false;
    char* pszEnd = nullptr;
    errno = 0;
    llValue = std::strtoll(pszText, &pszEnd, 10);
    return pszEnd != pszText && errno == 0 && llValue >= llMin && llValue <= llMax;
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
    // A device's text is taken as it comes; a cut falls between two characters.
    const std::size_t length = fittingLength(text.c_str(), static_cast<std::size_t>(iSize) - 1);
    std::memcpy(pszValue, text.data(), length);
    pszValue[length] = '\0';
    return 0;
}

int CJsonFunc::GetFloat(const cJSON* pJson, const char* pszItemName, float& fValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get Float. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    double dValue = 0;
    if (cJSON_IsNumber(item)) {
        dValue = item->valuedouble;
    } else if (cJSON_IsString(item) && item->valuestring) {
        char* pszEnd = nullptr;
        dValue = std::strtod(item->valuestring, &pszEnd);
        if (pszEnd == item->valuestring)
            return unreadable("Get Float", pszItemName, item);
    } else {
        return unreadable("Get Float", pszItemName, item);
    }
    if (!std::isfinite(dValue) || std::fabs(dValue) > std::numeric_limits<float>::max())
        return unreadable("Get Float", pszItemName, item);
    fValue = static_cast<float>(dValue);
    return 0;
}

int CJsonFunc::GetINT64(const cJSON* pJson, const char* pszItemName, std::int64_t& llValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get INT64. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    // 2^63 is the first double past the range; every double below it converts exactly.
    double dValue = 0;
    if (integerIn(item, -9223372036854775808.0, 9223372036854774784.0, dValue)) {
        llValue = static_cast<std::int64_t>(dValue);
        return 0;
    }
    long long llText = 0;
    if (cJSON_IsString(item) && leadingIntegerIn(item->valuestring, std::numeric_limits<long long>::min(),
                                                 std::numeric_limits<long long>::max(), llText)) {
        llValue = llText;
        return 0;
    }
    return unreadable("Get INT64", pszItemName, item);
}

int CJsonFunc::GetINT32(const cJSON* pJson, const char* pszItemName, std::int32_t& iValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get INT32. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    double dValue = 0;
    if (integerIn(item, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), dValue)) {
        iValue = static_cast<std::int32_t>(dValue);
        return 0;
    }
    long long llText = 0;
    if (cJSON_IsString(item) && leadingIntegerIn(item->valuestring, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max(), llText)) {
        iValue = static_cast<std::int32_t>(llText);
        return 0;
    }
    return unreadable("Get INT32", pszItemName, item);
}

int CJsonFunc::GetUINT32(const cJSON* pJson, const char* pszItemName, std::uint32_t& uiValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get UINT32. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    double dValue = 0;
    if (!integerIn(item, 0, std::numeric_limits<std::uint32_t>::max(), dValue))
        return unreadable("Get UINT32", pszItemName, item);
    uiValue = static_cast<std::uint32_t>(dValue);
    return 0;
}

int CJsonFunc::GetINT16(const cJSON* pJson, const char* pszItemName, std::int16_t& sValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get UINT16. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    // Ports travel in these fields: an unsigned 16-bit value is kept in its two's-complement form.
    double dValue = 0;
    if (!integerIn(item, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::uint16_t>::max(), dValue))
        return unreadable("Get UINT16", pszItemName, item);
    sValue = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(dValue)));
    return 0;
}

int CJsonFunc::GetBool(const cJSON* pJson, const char* pszItemName, int& iValue)
{
    const cJSON* item = member(pJson, pszItemName);
    if (!item) {
        TLOG(4, "Get BOOL. Get item fail, pszItemName : %s", printable(pszItemName));
        return -1;
    }
    if (cJSON_IsBool(item)) {
        iValue = cJSON_IsTrue(item) ? 1 : 0;
        return 0;
    }
    double dValue = 0;
    if (!integerIn(item, std::numeric_limits<int>::min(), std::numeric_limits<std::uint32_t>::max(), dValue))
        return unreadable("Get BOOL", pszItemName, item);
    iValue = static_cast<int>(static_cast<std::uint32_t>(static_cast<long long>(dValue)));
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
