// The windows of a wall: created windows get their IDs, the find list hands them out in order, and what a listed
// window lacks reads as 0 rather than its predecessor's values.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dmc_fixture.h"

using namespace dmc_test;

namespace {

// The area is passed as raw text, so an empty string makes a window that lacks the element
// entirely. The wall token is fixed at 2.
std::string window(const char* pszToken, const std::string& strArea, int iPanes = 4)
{
    return std::string("<tpl:WindowConfig><tplt:VideoWallToken>2</tplt:VideoWallToken><tplt:WindowToken>") + pszToken +
           "</tplt:WindowToken><tplt:Locked>1</tplt:Locked>" + strArea +
           "<tplt:Transparency>5</tplt:Transparency><tplt:WindowLevel>1</tplt:WindowLevel>"
           "<tplt:SequenceInterval>10</tplt:SequenceInterval><tplt:PaneNum>" +
           std::to_string(iPanes) + "</tplt:PaneNum></tpl:WindowConfig>";
}

// The window is 100 by 100: a left edge of 500 spans x 500 to 600 and y 20 to 120. The ID of 99
// must not go out in a create, and the lock value of 2 shows that a nonzero value other than 1
// counts as locked.
tagTAVRINSenceWndInfo windowAt(int32_t dwLeft)
{
    tagTAVRINSenceWndInfo stWindow{};
    stWindow.dwWndID = 99;
    stWindow.dwVideoWallID = 2;
    stWindow.bLocked = 2;
    stWindow.dwLeftUpX = dwLeft;
    stWindow.dwLeftUpY = 20;
    stWindow.dwRightDownX = dwLeft + 100;
    stWindow.dwRightDownY = 120;
    stWindow.dwPaneNum = 4;
    stWindow.dwSequenceInterval = 10;
    return stWindow;
}

class Windows : public Controller {};

TEST_F(Windows, CreatedWindowsAreFoundOneByOneAndDeleted)
{
    reply("CreateDMCWindow", "<tpl:WindowToken>31</tpl:WindowToken><tpl:WindowToken>32</tpl:WindowToken>");
    tagTAVRINSenceWndInfo astWindows[] = {windowAt(0), windowAt(500)};
    // The list only points at the array, so the IDs that the create assigns appear in astWindows
    // itself.
    tagTAVRINSenceWndList stList = {2, astWindows};
    ASSERT_EQ(TAVRIN_CreateSceneWnd(handle(), 1, &stList), TAVRIN_TRUE);
    EXPECT_EQ(astWindows[0].dwWndID, 31);
    EXPECT_EQ(astWindows[1].dwWndID, 32);
    const sim::SoapRequest stCreate = only("CreateDMCWindow");
    EXPECT_EQ(stCreate.field("WindowConfig/WindowToken"), "") << "a new window's token goes out empty";
    EXPECT_EQ(stCreate.envelope.find("WindowToken xsi:nil"), std::string::npos);
    // The value 2 goes out as the word "true", not as a number.
    EXPECT_EQ(stCreate.field("WindowConfig/Locked"), "true");
    EXPECT_EQ(stCreate.field("WindowConfig/VideoWallToken"), "2");
    // Compares positions in the envelope, because field() tells what an element holds but not
    // where it stands: the interval goes before the pane count.
    EXPECT_LT(stCreate.envelope.find("SequenceInterval>10"), stCreate.envelope.find("PaneNum>4"));
    EXPECT_NE(stCreate.envelope.find("x=\"500\""), std::string::npos) << "the second window follows";

    // The coordinates carry fractions to show how they are cut: 10.9 reads as 10, and -3.7 as -3,
    // towards zero and not down to -4. The second window has a token that is not a number and no
    // area.
    reply("GetDMCWindowConfigurations", window("31", "<tplt:AreaVector><tplt:LeftupPoint x=\"10.9\" y=\"-3.7\"/>"
                                                     "<tplt:RightDownPoint x=\"3\" y=\"4\"/></tplt:AreaVector>") +
                                            window("W3", ""));
    void* pvFind = TAVRIN_FindSceneWndInfoList(handle(), 1, 2);
    ASSERT_NE(pvFind, nullptr);
    EXPECT_EQ(only("GetDMCWindowConfigurations").field("VideoWallToken"), "2");
    // The same struct takes each result and is not cleared in between, so values left over from
    // the first window would show in the second.
    tagTAVRINSenceWndInfo stFound{};
    ASSERT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_TRUE);
    EXPECT_EQ(stFound.dwWndID, 31);
    EXPECT_EQ(stFound.bLocked, 1);
    EXPECT_EQ(stFound.dwLeftUpX, 10);
    EXPECT_EQ(stFound.dwLeftUpY, -3);
    EXPECT_EQ(stFound.dwRightDownY, 4);
    EXPECT_EQ(stFound.dwPaneNum, 4);
    EXPECT_EQ(stFound.dwSequenceInterval, 10);
    ASSERT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_TRUE);
    // "W3" reads as 0, although it contains a digit.
    EXPECT_EQ(stFound.dwWndID, 0);
    EXPECT_EQ(stFound.dwLeftUpX, 0) << "a window without an area does not take its predecessor's";
    EXPECT_EQ(stFound.dwRightDownY, 0);
    EXPECT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    // A handle belongs to the family of calls that opened it. The wrong close is refused and
    // leaves the list open, as the next find shows by still reporting the end of the list and not
    // an invalid handle.
    EXPECT_EQ(TAVRIN_FindCloseVideoOutInfo(pvFind), TAVRIN_FALSE) << "another family's close";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_FALSE) << "the list stays open at its end";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindCloseSceneWndInfo(pvFind), TAVRIN_TRUE);
    // Closing a second time also returns TRUE.
    EXPECT_EQ(TAVRIN_FindCloseSceneWndInfo(pvFind), TAVRIN_TRUE);
    // After the close the same call reports an invalid parameter, where an exhausted but open list
    // reports no result.
    EXPECT_EQ(TAVRIN_FindNextSceneWndInfo(pvFind, &stFound), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    replyEmpty({"DeleteDMCWindow", "GetDMCWindowConfigurations"});
    // The first window still has the 31 from its create. With 230 as the second ID, the delete has
    // to take both IDs from the list as it is now.
    astWindows[1].dwWndID = 230;
    ASSERT_EQ(TAVRIN_DeleteSceneWnd(handle(), 1, 7, &stList), TAVRIN_TRUE);
    const sim::SoapRequest stDelete = only("DeleteDMCWindow");
    // The wall comes from the argument 7, not from the windows, which name wall 2.
    EXPECT_EQ(stDelete.field("VideoWallToken"), "7");
    EXPECT_NE(stDelete.envelope.find("WindowToken>31<"), std::string::npos);
    // The IDs go out in the order of the list.
    EXPECT_LT(stDelete.envelope.find("WindowToken>31<"), stDelete.envelope.find("WindowToken>230<"));
    EXPECT_EQ(TAVRIN_FindSceneWndInfoList(handle(), 1, 2), nullptr);
    // This empty answer to the listing counts as a failure and leaves a line in the log, unlike
    // the end of an open list, which is no result.
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_TRUE(m_oLog.has("WindowConfig is null."));
}

TEST_F(Windows, ModifyNamesEachWindowAndACreateMayGetFewerTokens)
{
    replyEmpty({"ModifyDMCWindow"});
    // One token answers a create of two windows.
    reply("CreateDMCWindow", "<tpl:WindowToken>31</tpl:WindowToken>");
    tagTAVRINSenceWndInfo astWindows[] = {windowAt(0), windowAt(500)};
    // Replaces the 99 that windowAt() sets, so the token sent by the modify can only come from
    // this window.
    astWindows[0].dwWndID = 41;
    tagTAVRINSenceWndList stList = {2, astWindows};
    ASSERT_EQ(TAVRIN_ModifySceneWnd(handle(), 1, &stList), TAVRIN_TRUE);
    EXPECT_EQ(only("ModifyDMCWindow").field("WindowConfig/WindowToken"), "41");
    ASSERT_EQ(TAVRIN_CreateSceneWnd(handle(), 1, &stList), TAVRIN_TRUE);
    EXPECT_EQ(astWindows[0].dwWndID, 31);
    // The window left without a token loses its old 99 and gets 0, so a caller can see that it has
    // no ID.
    EXPECT_EQ(astWindows[1].dwWndID, 0);
}

TEST_F(Windows, ABadListSendsNothing)
{
    tagTAVRINSenceWndInfo stWindow = windowAt(0);
    // A count of 1 without an array, and a negative count with a valid one. In each list just one
    // of the two parts is wrong.
    const tagTAVRINSenceWndList astBad[] = {{1, nullptr}, {-1, &stWindow}};
    for (const tagTAVRINSenceWndList& stList : astBad) {
        // The calls take a list that is not const, while the loop hands out const ones.
        tagTAVRINSenceWndList stCopy = stList;
        EXPECT_EQ(TAVRIN_CreateSceneWnd(handle(), 1, &stCopy), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
        EXPECT_EQ(TAVRIN_ModifySceneWnd(handle(), 1, &stCopy), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_DeleteSceneWnd(handle(), 1, 2, &stCopy), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_EQ(TAVRIN_CreateSceneWnd(handle(), 1, nullptr), TAVRIN_FALSE);
    EXPECT_EQ(sent(), 0u);
}

} // namespace
