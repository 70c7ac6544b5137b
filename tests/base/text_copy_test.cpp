#include "base/text_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A field that cannot hold a text whole keeps the characters before the bound and is zero-filled after them; the
// four-byte field holds three bytes.
TEST(TextCopy, ACutFallsBetweenTwoCharactersAndTheRestIsZero)
{
    const struct {
        const char* pszText;
        const char* pszWanted;
    } astCases[] = {
        {"abcdef", "abc"},
        {"a\xc3\xa9\xc3\xa9", "a\xc3\xa9"}, // two-byte characters
        {"ab\xc3\xa9", "ab"},               // the cut falls after the lead byte
        {"a\xe2\x82\xac", "a"},             // a three-byte character that one byte more would hold
        {"\xf0\x9f\x98\x80", ""},           // a four-byte one that the field cannot hold at all
        {"\xe9t\xe9", "\xe9t\xe9"},         // Latin-1 bytes are no characters of UTF-8: kept as they come
        {"ab\xe9\xe9", "ab\xe9"},           // and cut where the bound falls
        {"\xc3\xa9z", "\xc3\xa9z"},         // a text that fits is copied whole
        {nullptr, ""},
    };
    for (const auto& stCase : astCases) {
        char szField[4] = {'x', 'x', 'x', 'x'};
        copyText(szField, stCase.pszText);
        EXPECT_EQ(std::string(szField), stCase.pszWanted) << (stCase.pszText ? stCase.pszText : "null");
        for (std::size_t i = std::string(szField).size(); i < sizeof szField; ++i)
            EXPECT_EQ(szField[i], '\0');
    }

    // A name of 66 "é" in a field of 132 bytes keeps 65 of them.
    std::string strName;
    for (int i = 0; i < 66; ++i)
        strName += "\xc3\xa9";
    char szName[132];
    copyText(szName, strName.c_str());
    EXPECT_EQ(std::string(szName), strName.substr(0, 130));
}

} // namespace
