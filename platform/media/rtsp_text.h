// The small text helpers that the RTSP readers share: ASCII only and independent of the locale, since the host
// process may have set one in which a decimal point is a comma. Private to platform/media/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trgst::rtsp {

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowered(std::string_view strText)
{
    std::string strOut(strText);
    for (char& c : strOut)
        c = lowerAscii(c);
    return strOut;
}

inline bool equalsNoCase(std::string_view strA, std::string_view strB)
{
    if (strA.size() != strB.size())
        return false;
    for (std::size_t i = 0; i < strA.size(); ++i)
        if (lowerAscii(strA[i]) != lowerAscii(strB[i]))
            return false;
    return true;
}

inline bool startsWithNoCase(std::string_view strText, std::string_view strPrefix)
{
    return strText.size() >= strPrefix.size() && equalsNoCase(strText.substr(0, strPrefix.size()), strPrefix);
}

/** Without the spaces and tabs around it. */
inline std::string_view trim(std::string_view strText)
{
    while (!strText.empty() && (strText.front() == ' ' || strText.front() == '\t'))
        strText.remove_prefix(1);
    while (!strText.empty() && (strText.back() == ' ' || strText.back() == '\t'))
        strText.remove_suffix(1);
    return strText;
}

/** Reads 1*DIGIT of at most `uiMax`: false for an empty text, another character or a larger number. */
inline bool readUnsigned(std::string_view strText, std::uint64_t uiMax, std::uint64_t& uiValue)
{
    if (strText.empty())
        return false;
    std::uint64_t uiResult = 0;
    for (const char c : strText) {
        if (!isDigit(c))
            return false;
        const auto uiDigit = static_cast<std::uint64_t>(c - '0');
        if (uiResult > (uiMax - uiDigit) / 10)
            return false;
        uiResult = uiResult * 10 + uiDigit;
    }
    uiValue = uiResult;
    return true;
}

} // namespace trgst::rtsp
