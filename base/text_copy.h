// Copying texts into the fixed-size fields of the public records.
#pragma once

#include <cstddef>
#include <cstring>

/**
 * Copies at most `size` - 1 bytes of `pszText` into the field, fills the rest of the field with zeros (as strncpy
 * would) and terminates it. A null text gives an empty field; a size of 0 writes nothing.
 */
inline void copyText(char* pszField, std::size_t size, const char* pszText) noexcept
{
    if (size == 0)
        return;
    const std::size_t length = pszText ? strnlen(pszText, size - 1) : 0;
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
