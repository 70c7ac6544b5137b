// Typed readers of the members of a parsed JSON object, as every HYLA reply parser uses them.
#pragma once

#include <cstdint>
#include <string>

struct cJSON;

/**
 * Each reader looks the member up by name without regard to letter case (the first member of that name), converts
 * it and writes the output only on success: 0, or -1 with the output untouched and the reason logged. A null
 * object has no members. Numbers are taken from their double value.
 */
class CJsonFunc {
public:
    /** A string member's text. */
    static int GetStdString(const cJSON* pJson, const char* pszItemName, std::string& strValue);

    /** A string member's text, cut to `iSize` - 1 bytes and terminated. */
    static int GetString(const cJSON* pJson, const char* pszItemName, char* pszValue, int iSize);

    /** A number, or a string read as a decimal floating-point number. */
    static int GetFloat(const cJSON* pJson, const char* pszItemName, float& fValue);

    /** A number truncated toward zero, or a string's leading decimal integer, both in the full 64-bit range. */
    static int GetINT64(const cJSON* pJson, const char* pszItemName, std::int64_t& llValue);

    /** A number truncated toward zero and held to the int range, or a string's leading decimal integer. */
    static int GetINT32(const cJSON* pJson, const char* pszItemName, std::int32_t& iValue);

    /** `GetUIntFromJson` of the member; fails only when it is missing. */
    static int GetUINT32(const cJSON* pJson, const char* pszItemName, std::uint32_t& uiValue);

    /** `GetUIntFromJson` of the member cut to 16 bits; fails only when it is missing. */
    static int GetINT16(const cJSON* pJson, const char* pszItemName, std::int16_t& sValue);

    /** `GetUIntFromJson` of the member as an int: flags travel as numbers, so a JSON true reads as 0. */
    static int GetBool(const cJSON* pJson, const char* pszItemName, int& iValue);

    /**
     * A number's integer part in 32-bit two's complement (the low 32 bits of larger values); 0 for every other
     * item, strings and true included, and for a null item.
     */
    static std::uint32_t GetUIntFromJson(const cJSON* pItem);

    /**
     * The number of items of the list member `pszItemName`, and the list in `pArray`; a member that is not an array
     * counts as an empty list (0, `pArray` null). -1 when the member is missing; this reader logs nothing, since
     * each list has its own texts.
     */
    static int GetArray(const cJSON* pJson, const char* pszItemName, const cJSON*& pArray);
};
