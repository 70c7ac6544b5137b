// Virtual LEDs of a TV wall through the exported functions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/hyla_table.h"
#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

// Checks how virtual LEDs of wall 2 pass between the caller's record and the device's JSON. One
// test follows the sending side: a create sends the whole LED, a modify sends just the groups its
// mask selects, and deletes send no LED data. The other follows the reading side, where replies
// are cut, left incomplete or mistyped to show which gaps end a read and which are tolerated.
// Replies are set per method and path before each call, and a single LED is addressed by adding
// its ID to the path.
constexpr char kLEDs[] = "/HYLA/V1.0/System/Displayer/TVWalls/2/Scenes/VirtualLEDs";

// Builds a complete LED as the device reports it, from which tests erase or replace keys. The 1500
// characters of Content are longer than the record can keep.
nlohmann::json ledJson(int iID)
{
    return {{"ID", iID},
            {"Enable", 1},
            {"Type", 3},
            {"Area", {{"TopLeft", {{"X", 1}, {"Y", 2}}}, {"BottomRight", {{"X", 3}, {"Y", 4}}}}},
            {"Background", {{"Transparency", 9}, {"Color", 0}}},
            {"FontInfo",
             {{"Font", 1},
              {"Size", 2},
              {"ReferFontSize", 3},
              {"Gap", 4},
              {"Color", 255},
              {"LeftRightAlignment", 5},
              {"UpDownAlignment", 6},
              {"ScrollType", 7},
              {"ScrollSpeed", 8}}},
            {"Content", std::string(1500, 'c')}};
}

class VirtualLEDTest : public DecoderTest {
protected:
    void answer(const std::string& strMethod, const std::string& strPath, const nlohmann::json& stData)
    {
        m_pHyla->server().setReply(strMethod, strPath, {200, {}, sim::hylaEnvelope(stData)});
    }
    /** A reply that breaks the device's own keys or types on purpose. */
    void answerOffTable(const std::string& strPath, const nlohmann::json& stData)
    {
        m_pHyla->server().setReply("GET", strPath, sim::hylaOffTable({200, {}, sim::hylaEnvelope(stData)}));
    }
    // Parses the newest request whatever its method. It needs at least one request with a JSON
    // body: parse throws on an empty one, so the DELETE check looks at the raw body instead.
    nlohmann::json lastBody() const { return nlohmann::json::parse(m_pHyla->server().requests().back().body); }
};

TEST_F(VirtualLEDTest, ALEDTravelsWholeOnCreateAndInMaskedGroupsOnModify)
{
    answer("POST", kLEDs, {{"ID", 5}, {"LastChange", 3}});
    auto pstLED = std::make_unique<tagTAVRINXWVirtualLEDInfo>();
    // The record goes in with ID 1 and the device answers 5, so the 5 checked below can only come
    // from the reply. The modify then uses it in its path.
    pstLED->udwID = 1;
    // The largest 32-bit value shows that the colour is sent unsigned; through a signed number it
    // would arrive as -1.
    pstLED->stBackground.udwColor = 4294967295U;
    pstLED->stFontInfo.udwColor = 12;
    pstLED->stFontInfo.udwUpDownAlignment = 2;
    std::strcpy(pstLED->szContent, "Welcome");
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_CreateVirtualLED(handle(), 2, pstLED.get(), &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(pstLED->udwID, 5U);
    EXPECT_EQ(udwLastChange, 3U);
    const nlohmann::json stSent = lastBody();
    EXPECT_EQ(stSent["Background"]["Color"], 4294967295U);
    EXPECT_EQ(stSent["FontInfo"]["Color"], 12);
    EXPECT_EQ(stSent["FontInfo"]["UpDownAlignment"], 2);
    EXPECT_TRUE(stSent["Area"].contains("BottomRight"));
    EXPECT_EQ(stSent["Content"], "Welcome");

    struct Row {
        std::uint32_t udwMask;
        std::vector<std::string> vecKeys;
    };
    // Each mask bit selects one group and ID is sent in every case. Mask 0 sends ID alone, 0x3f
    // turns on all six groups, and 0x40 lies outside them and adds nothing. The expected keys are
    // in alphabetical order because nlohmann::json keeps object keys sorted.
    const Row astRows[] = {{0, {"ID"}},
                           {TAVRIN_XW_LED_CONTENT, {"Content", "ID"}},
                           {0x3f, {"Area", "Background", "Content", "Enable", "FontInfo", "ID", "Type"}},
                           {0x40, {"ID"}}};
    answer("PUT", std::string(kLEDs) + "/5", {{"LastChange", 4}});
    for (const Row& stRow : astRows) {
        pstLED->udwModifyMask = stRow.udwMask;
        ASSERT_EQ(TAVRIN_XW_SetVirtualLED(handle(), 2, pstLED.get(), &udwLastChange), TAVRIN_TRUE);
        const nlohmann::json stBody = lastBody();
        std::vector<std::string> vecKeys;
        for (const auto& item : stBody.items())
            vecKeys.push_back(item.key());
        EXPECT_EQ(vecKeys, stRow.vecKeys) << stRow.udwMask;
    }
    EXPECT_EQ(udwLastChange, 4U);

    answer("DELETE", std::string(kLEDs) + "/5", {{"LastChange", 6}});
    // Deleting all LEDs uses the collection path without an ID. The different counters, 6 and 7,
    // tell the two replies apart.
    answer("DELETE", kLEDs, {{"LastChange", 7}});
    ASSERT_EQ(TAVRIN_XW_DeleteOneVirtualLED(handle(), 2, 5, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 6U);
    EXPECT_TRUE(m_pHyla->server().requests().back().body.empty());
    ASSERT_EQ(TAVRIN_XW_DeleteAllVirtualLED(handle(), 2, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 7U);
}

TEST_F(VirtualLEDTest, AReadFillsInPlaceAndStopsAtAMissingObject)
{
    answer("GET", std::string(kLEDs) + "/5", ledJson(5));
    auto pstLED = std::make_unique<tagTAVRINXWVirtualLEDInfo>();
    pstLED->udwID = 5;
    // The reply carries colour 0. Starting from 77 proves that a reported 0 is written and not
    // taken for a missing value.
    pstLED->stBackground.udwColor = 77;
    ASSERT_EQ(TAVRIN_XW_GetVirtualLED(handle(), 2, pstLED.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstLED->stFontInfo.udwColor, 255U);
    EXPECT_EQ(pstLED->stFontInfo.udwUpDownAlignment, 6U);
    EXPECT_EQ(pstLED->stBackground.udwColor, 0U);
    // The 1500 characters are cut to 1023, and the text is still terminated.
    EXPECT_EQ(std::strlen(pstLED->szContent), 1023U);

    nlohmann::json stNoFont = ledJson(5);
    stNoFont.erase("FontInfo");
    // Type changes to 8 so that a partial read can be seen: the call fails at the missing
    // FontInfo, but the new type is already in the record.
    stNoFont["Type"] = 8;
    answer("GET", std::string(kLEDs) + "/5", stNoFont);
    EXPECT_EQ(TAVRIN_XW_GetVirtualLED(handle(), 2, pstLED.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(pstLED->udwType, 8U);
    EXPECT_TRUE(logged("FontInfo is NULL"));

    nlohmann::json stWindowCorner = ledJson(3);
    // BotRight in place of BottomRight counts as a missing corner; the key must match exactly.
    stWindowCorner["Area"] = {{"TopLeft", {{"X", 1}, {"Y", 2}}}, {"BotRight", {{"X", 3}, {"Y", 4}}}};
    // Num says 1, yet the bad corner in the third entry makes the whole find fail. Entries beyond
    // the count are therefore read too, and two good LEDs do not rescue the list.
    answerOffTable(kLEDs, {{"Num", 1}, {"VirtualLEDInfos", {ledJson(1), ledJson(2), stWindowCorner}}});
    EXPECT_EQ(TAVRIN_XW_FindVirtualLEDList(handle(), 2), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_TRUE(logged("BottomRight is NULL"));

    // Unlike a missing object, a missing Enable or a Content of the wrong type is tolerated. They
    // read as 0 and as empty text.
    nlohmann::json stBare = ledJson(2);
    stBare.erase("Enable");
    stBare["Content"] = 5;
    answerOffTable(kLEDs, {{"Num", 1}, {"VirtualLEDInfos", {ledJson(1), stBare}}});
    void* lpFind = TAVRIN_XW_FindVirtualLEDList(handle(), 2);
    ASSERT_NE(lpFind, nullptr);
    ASSERT_EQ(TAVRIN_XW_FindNextVirtualLED(lpFind, pstLED.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstLED->udwModifyMask, 0U);
    // The same record held Enable 1 and a long text from the first LED. The 0 and the empty text
    // below show that nothing is carried over from one step to the next.
    ASSERT_EQ(TAVRIN_XW_FindNextVirtualLED(lpFind, pstLED.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstLED->bEnable, 0U);
    EXPECT_STREQ(pstLED->szContent, "");
    EXPECT_EQ(TAVRIN_XW_FindNextVirtualLED(lpFind, pstLED.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_XW_FindCloseVirtualLED(lpFind), TAVRIN_TRUE);

    // A count of 0 means no result although an LED is listed.
    answer("GET", kLEDs, {{"Num", 0}, {"VirtualLEDInfos", {ledJson(1)}}});
    EXPECT_EQ(TAVRIN_XW_FindVirtualLEDList(handle(), 2), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

} // namespace
