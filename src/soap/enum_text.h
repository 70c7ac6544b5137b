// Enumerations that travel as text. The interface definitions declare them as plain strings, because a generated
// enumeration refuses a value that it does not list and so makes a whole reply unreadable; one table per
// enumeration maps its texts to the numbers that the records hold, in both directions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/** One value: the number that the records hold and its text on the wire. */
struct tagEnumText {
    int iValue;
    const char* pszText;
};

class CEnumTable {
public:
    template <std::size_t N>
    constexpr CEnumTable(const tagEnumText (&astRows)[N]) noexcept : m_pstRows(astRows), m_uiCount(N)
    {
    }

    /** The value of the row whose text is `text` (case-sensitive); false, `iValue` untouched, when none is. */
    bool find(std::string_view text, int& iValue) const noexcept;
    /**
     * The strict reading of a reply: a row's text, or a decimal number in the range of int, which a device may send
     * for a value that the table does not list. False, `iValue` untouched, for any other text.
     */
    bool read(std::string_view text, int& iValue) const noexcept;
    /** The text of the row of `iValue`, or the decimal number when no row holds it. */
    std::string text(int iValue) const;

private:
    const tagEnumText* m_pstRows;
    std::size_t m_uiCount;
};
