// Typed readers of the members of a parsed JSON object, as every HYLA reply parser uses them.
#pragma once

#include <cstdint>
#include <string>

struct cJSON;

/**
 * Each reader looks the member up by name without regard to letter case (the first member of that name), converts
 * it and writes the output only on success: 0, or -1 with the output untouched and the reason logged. A null
 * object has no members, and a member whose value is null counts as missing. A member that is there but is not of the
 * reader's type, or whose value lies outside the output's range (infinities and NaN included), is unreadable: -1,
 * with a line that names the member. Replies are read leniently: a caller that finds a member missing or unreadable
 * keeps its field as it was and goes on. Numbers are taken from their double value, whose integer part the integer
 * readers keep.
 */
class CJsonFunc {
public:
    /** A string member's text. */
    static int GetStdString(const cJSON* pJson, const char* pszItemName, std::string& strValue);

    /** A string member's text, cut to `iSize` - 1 bytes (never inside a UTF-8 character) and terminated. */
    static int GetString(const cJSON* pJson, const char* pszItemName, char* pszValue, int iSize);

    /** A number, or a string read as a decimal floating-point number; finite and within the float range. */
    static int GetFloat(const cJSON* pJson, const char* pszItemName, float& fValue);

    /** A number, or a string's leading decimal integer, within the 64-bit range. */
    static int GetINT64(const cJSON* pJson, const char* pszItemName, std::int64_t& llValue);

    /** A number, or a string's leading decimal integer, within the int range. */
    static int GetINT32(const cJSON* pJson, const char* pszItemName, std::int32_t& iValue);

    /** A number from 0 to 4294967295. */
    static int GetUINT32(const cJSON* pJson, const char* pszItemName, std::uint32_t& uiValue);

    /** A number from -32768 to 65535 (a port above 32767 is kept in its two's-complement form). */
    static int GetINT16(const cJSON* pJson, const char* pszItemName, std::int16_t& sValue);

    /** A flag: a number (from -2147483648 to 4294967295, the low 32 bits kept), or true (1) and false (0). */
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
