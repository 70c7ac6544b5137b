#include "soap/enum_text.h"

#include <charconv>

bool CEnumTable::find(std::string_view text, int& iValue) const noexcept
{
    for (std::size_t i = 0; i < m_uiCount; ++i) {
        if (text == m_pstRows[i].pszText) {
            iValue = m_pstRows[i].iValue;
            return true;
        }
    }
    return false;
}

bool CEnumTable::read(std::string_view text, int& iValue) const noexcept
{
    if (find(text, iValue))
        return true;
    // from_chars takes no "+" and no blanks, and reports a number that does not fit.
    int iNumber = 0;
    const char* pszEnd = text.data() + text.size();
    const std::from_chars_result stResult = std::from_chars(text.data(), pszEnd, iNumber);
    if (text.empty() || stResult.ec != std::errc() || stResult.ptr != pszEnd)
        return false;
    iValue = iNumber;
    return true;
}

std::string CEnumTable::text(int iValue) const
{
    for (std::size_t i = 0; i < m_uiCount; ++i) {
        if (m_pstRows[i].iValue == iValue)
            return m_pstRows[i].pszText;
    }
    return std::to_string(iValue);
}
