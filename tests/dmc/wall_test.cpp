// The video walls of a scene: their grid and bindings both ways, the nil token of a create, and counts out of range.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dmc_fixture.h"

using namespace dmc_test;

namespace {

// A null argument leaves its element out altogether instead of writing an empty one. That is how
// the listing test makes a binding without a screen.
std::string bind(const char* pszOut, const char* pszScreen)
{
    std::string strBind = "<tplt:OutputBind>";
    if (pszOut)
        strBind += std::string("<tplt:VideoOutToken>") + pszOut + "</tplt:VideoOutToken>";
    if (pszScreen)
        strBind += std::string("<tplt:ScreenToken>") + pszScreen + "</tplt:ScreenToken>";
    return strBind + "</tplt:OutputBind>";
}

// The grid is fixed at 2 rows by 3 columns. Token and ratio are texts, so a test can pass values
// that are no number or not in the ratio table.
std::string wall(const std::string& strToken, const std::string& strBinds, const char* pszRatio = "16to9")
{
    return "<tpl:VideoWallLayout><tplt:VideoWallToken>" + strToken +
           "</tplt:VideoWallToken><tplt:VideoWallName>Main</tplt:VideoWallName><tplt:RowNum>2</tplt:RowNum>"
           "<tplt:ColumnNum>3</tplt:ColumnNum><tplt:ScreenRatio>" +
           pszRatio + "</tplt:ScreenRatio>" + strBinds + "</tpl:VideoWallLayout>";
}

// The wall ID of 77 is there to be noticed: a create must not send it and must overwrite it, while
// a modify must send it.
tagTAVRINTVWallCfg sixScreens()
{
    tagTAVRINTVWallCfg stWall{};
    std::strcpy(stWall.szVideoWallName, "Main");
    stWall.dwRowNum = 2;
    stWall.dwColumnNum = 3;
    stWall.dwScreenRatio = TAVRIN_DMC_RATIO_16TO9;
    stWall.dwVideoWallID = 77;
    stWall.dwOutputBindNum = 6;
    // The braces fill the members in order, screen first and then output: i = 0 gives screen 10 on
    // output 1, and i = 5 gives screen 15 on output 6. The two ranges do not overlap, so a swapped
    // pair shows.
    for (int i = 0; i < 6; ++i)
        stWall.astOutputBind[i] = {i + 10, i + 1};
    return stWall;
}

class Walls : public Controller {};

TEST_F(Walls, AListedWallPairsEachScreenWithItsOutput)
{
    std::string strBinds;
    // Outputs 1 to 6 are paired with screens 11 to 16, so the first binding must read as screen 11
    // on output 1.
    for (int i = 1; i <= 6; ++i)
        strBinds += bind(std::to_string(i).c_str(), std::to_string(i + 10).c_str());
    // The first wall has seven bindings, the last without a screen. The second has a token that is
    // no number, a ratio given as "5" and no bindings.
    reply("GetDMCVideoWallLayouts", wall("4", strBinds + bind("9", nullptr)) + wall("x", "", "5"));
    tagTAVRINTVWallCfgList stList;
    // Fills the list with a pattern that is neither zero nor an expected value, so a field the
    // call sets can be told from one it leaves alone.
    std::memset(&stList, 0x55, sizeof stList);
    ASSERT_EQ(TAVRIN_GetTVWallCfgList(handle(), 3, &stList), TAVRIN_TRUE);
    EXPECT_EQ(only("GetDMCVideoWallLayouts").field("SceneToken"), "3");
    ASSERT_EQ(stList.dwSize, 2);
    const tagTAVRINTVWallCfg& stFirst = stList.astTVWallCfg[0];
    EXPECT_EQ(stFirst.dwVideoWallID, 4);
    EXPECT_STREQ(stFirst.szVideoWallName, "Main");
    EXPECT_EQ(stFirst.dwRowNum, 2);
    EXPECT_EQ(stFirst.dwColumnNum, 3);
    EXPECT_EQ(stFirst.dwScreenRatio, TAVRIN_DMC_RATIO_16TO9);
    ASSERT_EQ(stFirst.dwOutputBindNum, 6) << "a binding without its screen is passed over";
    EXPECT_EQ(stFirst.astOutputBind[0].dwScreenID, 11);
    EXPECT_EQ(stFirst.astOutputBind[0].dwVideoOutID, 1);
    // The skipped seventh binding leaves its slot untouched, still holding the 0x55 bytes. Entries
    // from dwOutputBindNum on are not cleared, so a caller must stop at the count.
    EXPECT_EQ(stFirst.astOutputBind[6].dwScreenID, 0x55555555);
    // The token "x" is not a number and reads as ID 0, while the wall itself stays in the list.
    EXPECT_EQ(stList.astTVWallCfg[1].dwVideoWallID, 0);
    EXPECT_EQ(stList.astTVWallCfg[1].dwScreenRatio, 5) << "a ratio outside the table as its number";
    EXPECT_EQ(stList.astTVWallCfg[1].dwOutputBindNum, 0);

    reply("GetDMCVideoWallLayouts");
    EXPECT_EQ(TAVRIN_GetTVWallCfgList(handle(), 3, &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    // The failed call leaves the two walls of the earlier answer in place. A caller has to go by
    // the return value, not by dwSize.
    EXPECT_EQ(stList.dwSize, 2);
}

TEST_F(Walls, ACreateSendsANilTokenAndGetsTheNewID)
{
    reply("CreateDMCVideoWall", "<tpl:VideoWallToken>21</tpl:VideoWallToken>");
    tagTAVRINTVWallCfg stWall = sixScreens();
    ASSERT_EQ(TAVRIN_CreateTVWallCfg(handle(), 2, &stWall), TAVRIN_TRUE);
    // The token of the reply replaces the 77 that the caller's struct held.
    EXPECT_EQ(stWall.dwVideoWallID, 21);
    const sim::SoapRequest stCreate = only("CreateDMCVideoWall");
    EXPECT_EQ(stCreate.field("SceneToken"), "2");
    EXPECT_EQ(stCreate.field("VideoWallLayout/VideoWallToken"), "");
    // An empty element would also read as "" through field(), so the envelope itself is searched
    // for the nil mark. The create of a window differs here, as its empty token carries no such
    // mark.
    EXPECT_NE(stCreate.envelope.find("VideoWallToken xsi:nil=\"true\""), std::string::npos) << stCreate.envelope;
    EXPECT_EQ(stCreate.field("VideoWallLayout/VideoWallName"), "Main");
    EXPECT_EQ(stCreate.field("VideoWallLayout/RowNum"), "2");
    EXPECT_EQ(stCreate.field("VideoWallLayout/ColumnNum"), "3");
    EXPECT_EQ(stCreate.field("VideoWallLayout/ScreenRatio"), "16to9");
    EXPECT_EQ(stCreate.field("VideoWallLayout/OutputBind/VideoOutToken"), "1");
    EXPECT_EQ(stCreate.field("VideoWallLayout/OutputBind/ScreenToken"), "10");
    std::size_t uiBinds = 0;
    // The text matches opening and closing tags alike, since both end in "OutputBind>". Going on
    // from at + 1 keeps the search from finding the same place again.
    for (std::size_t at = stCreate.envelope.find("OutputBind>"); at != std::string::npos;
         at = stCreate.envelope.find("OutputBind>", at + 1))
        ++uiBinds;
    EXPECT_EQ(uiBinds, 12u) << "six bindings, each opened and closed";

    reply("CreateDMCVideoWall");
    // A wall without bindings is valid, and the element is then left out.
    stWall.dwOutputBindNum = 0;
    stWall.dwScreenRatio = 5;
    // The first create is still recorded, and only() should find just the second.
    m_pOnvif->clearRequests();
    ASSERT_EQ(TAVRIN_CreateTVWallCfg(handle(), 2, &stWall), TAVRIN_TRUE);
    // The 21 from the first create does not survive: without a token in the reply the ID becomes
    // 0.
    EXPECT_EQ(stWall.dwVideoWallID, 0) << "a reply without a token";
    EXPECT_FALSE(only("CreateDMCVideoWall").has("VideoWallLayout/OutputBind"));
    EXPECT_EQ(only("CreateDMCVideoWall").field("VideoWallLayout/ScreenRatio"), "5");
}

TEST_F(Walls, ModifyNamesTheWallAndDeleteSendsSceneThenWall)
{
    replyEmpty({"ModifyDMCVideoWall", "DeleteDMCVideoWall"});
    const tagTAVRINTVWallCfg stWall = sixScreens();
    ASSERT_EQ(TAVRIN_ModifyTVWallCfg(handle(), 2, &stWall), TAVRIN_TRUE);
    EXPECT_EQ(only("ModifyDMCVideoWall").field("VideoWallLayout/VideoWallToken"), "77");
    // The ID is not checked for its sign, so -4 goes out as it stands.
    ASSERT_EQ(TAVRIN_DeleteTVWallCfg(handle(), 2, -4), TAVRIN_TRUE);
    EXPECT_EQ(only("DeleteDMCVideoWall").field("SceneToken"), "2");
    EXPECT_EQ(only("DeleteDMCVideoWall").field("VideoWallToken"), "-4");
}

TEST_F(Walls, ABindingCountOutOfRangeSendsNothing)
{
    replyEmpty({"CreateDMCVideoWall", "ModifyDMCVideoWall"});
    tagTAVRINTVWallCfg stWall = sixScreens();
    // One above the capacity and one below zero, each tried on both calls because both send the
    // bindings.
    for (const int32_t dwCount : {TAVRIN_DMC_MAX_OUTPUT_BIND_NUM + 1, -1}) {
        stWall.dwOutputBindNum = dwCount;
        EXPECT_EQ(TAVRIN_CreateTVWallCfg(handle(), 2, &stWall), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
        EXPECT_EQ(TAVRIN_ModifyTVWallCfg(handle(), 2, &stWall), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_EQ(sent(), 0u);
    // Exactly the maximum is still allowed. The entries after the first six are zero from the
    // struct's initialisation. This call does send, so it has to come after the count of 0 is
    // checked.
    stWall.dwOutputBindNum = TAVRIN_DMC_MAX_OUTPUT_BIND_NUM;
    EXPECT_EQ(TAVRIN_CreateTVWallCfg(handle(), 2, &stWall), TAVRIN_TRUE);
}

} // namespace
