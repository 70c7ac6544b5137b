// Copying texts into the fixed-size fields of the public records.
#pragma once

#include <cstddef>
#include <cstring>

/**
 * The length of the well-formed UTF-8 character that starts the zero-terminated `pucText`, or 0 when none does
 * there: no overlong form, no surrogate, nothing above U+10FFFF.
 */
inline int utf8Length(const unsigned char* pucText) noexcept
{
    const unsigned char ucLead = pucText[0];
    if (ucLead < 0x80)
        return 1;
    int iLength = 0;
    unsigned char ucLow = 0x80, ucHigh = 0xBF; // the range of the second byte
    if (ucLead >= 0xC2 && ucLead <= 0xDF) {
        iLength = 2;
    } else if (ucLead >= 0xE0 && ucLead <= 0xEF) {
        iLength = 3;
        ucLow = ucLead == 0xE0 ? 0xA0 : 0x80;
        ucHigh = ucLead == 0xED ? 0x9F : 0xBF;
    } else if (ucLead >= 0xF0 && ucLead <= 0xF4) {
        iLength = 4;
        ucLow = ucLead == 0xF0 ? 0x90 : 0x80;
        ucHigh = ucLead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A terminating zero fails the range of the byte it stands in, so nothing past it is read.
    if (pucText[1] < ucLow || pucText[1] > ucHigh)
        return 0;
    for (int i = 2; i < iLength; ++i)
        if (pucText[i] < 0x80 || pucText[i] > 0xBF)
            return 0;
    return iLength;
}

/**
 * How many bytes of `pszText` a bound of `max` bytes keeps: the whole text when it fits; else `max`, less the bytes
 * of a UTF-8 character that the bound would cut in two. Bytes that are not UTF-8 are kept as they come.
 */
inline std::size_t fittingLength(const char* pszText, std::size_t max) noexcept
{
    const std::size_t length = strnlen(pszText, max);
    if (length < max || pszText[length] == '\0')
        return length;
    const auto* pucText = reinterpret_cast<const unsigned char*>(pszText);
    // A character is at most four bytes: its lead is at most three bytes before the cut.
    for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
        const unsigned char ucByte = pucText[length - back];
        if (ucByte < 0x80 || ucByte > 0xBF)
            return static_cast<std::size_t>(utf8Length(pucText + length - back)) > back ? length - back : length;
    }
    return length;
}

/**
 * Copies at most `size` - 1 bytes of `pszText` into the field (never half a UTF-8 character, see fittingLength),
 * fills the rest of the field with zeros (as strncpy would) and terminates it. A null text gives an empty field; a
 * size of 0 writes nothing.
 */
inline void copyText(char* pszField, std::size_t size, const char* pszText) noexcept
{
    if (size == 0)
        return;
    const std::size_t length = pszText ? fittingLength(pszText, size - 1) : 0;
    if (length > 0)
        std::memcpy(pszField, pszText, length);
    std::memset(pszField + length, 0, size - length);
}

/** The same for a field whose size the compiler knows. */
template <std::size_t N>
void copyText(char (&szField)[N], const char* pszText) noexcept
{
    copyText(szField, N, pszText);
}
