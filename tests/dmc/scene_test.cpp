// A controller's capability and scenes: what the replies fill, what the requests carry, the argument checks, and the
// controller's own bounds where it says they hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "api/dmc.h"
#include "dmc_fixture.h"

using namespace dmc_test;

namespace {

std::string scene(const std::string& strToken, const std::string& strName, const char* pszDescription = nullptr)
{
    std::string strScene = "<tpl:SceneInfo><tplt:SceneToken>" + strToken + "</tplt:SceneToken><tplt:SceneName>" +
                           strName + "</tplt:SceneName>";
    if (pszDescription)
        strScene += std::string("<tplt:SceneDescription>") + pszDescription + "</tplt:SceneDescription>";
    return strScene + "</tpl:SceneInfo>";
}

std::string list(const char* pszElement, int iCount, const char* pszFirst = "")
{
    std::string strList;
    for (int i = 0; i < iCount; ++i)
        strList += std::string("<tplt:") + pszElement + ">" + (i == 0 && *pszFirst ? pszFirst : "full") +
                   "</tplt:" + pszElement + ">";
    return strList;
}

class Scenes : public Controller {};

TEST_F(Scenes, TheListReadsTokensAsNumbersAndCutsLongTexts)
{
    const std::string strLong(70, 'n');
    reply("GetDMCSceneInfos",
          scene("12", "Lobby", "main hall") + scene("0012", strLong) + scene("x3", "a") + scene("7a", "b", ""));
    tagTAVRINSceneInfoList stList;
    std::memset(&stList, 0x55, sizeof stList);
    ASSERT_EQ(TAVRIN_GetSceneInfoList(handle(), &stList), TAVRIN_TRUE);
    ASSERT_EQ(stList.dwSize, 4);
    EXPECT_EQ(stList.astSceneInfo[0].dwSceneID, 12);
    EXPECT_STREQ(stList.astSceneInfo[0].szSceneName, "Lobby");
    EXPECT_STREQ(stList.astSceneInfo[0].szSceneDesc, "main hall");
    EXPECT_EQ(stList.astSceneInfo[1].dwSceneID, 12);
    EXPECT_EQ(std::string(stList.astSceneInfo[1].szSceneName), strLong.substr(0, 63));
    EXPECT_STREQ(stList.astSceneInfo[1].szSceneDesc, "") << "a scene without description";
    EXPECT_EQ(stList.astSceneInfo[2].dwSceneID, 0);
    EXPECT_EQ(stList.astSceneInfo[3].dwSceneID, 7);
    EXPECT_EQ(stList.astSceneInfo[4].dwSceneID, 0x55555555) << "entries behind the count are left";
    EXPECT_EQ(only("GetDMCSceneInfos").operation, "GetDMCSceneInfos");
}

TEST_F(Scenes, AListLongerThanTheRecordIsCutAndAnEmptyOneFails)
{
    std::string strScenes;
    for (int i = 1; i <= TAVRIN_DMC_MAX_SCENE_NUM + 1; ++i)
        strScenes += scene(std::to_string(i), "s");
    reply("GetDMCSceneInfos", strScenes);
    tagTAVRINSceneInfoList stList{};
    ASSERT_EQ(TAVRIN_GetSceneInfoList(handle(), &stList), TAVRIN_TRUE);
    EXPECT_EQ(stList.dwSize, TAVRIN_DMC_MAX_SCENE_NUM);
    EXPECT_EQ(stList.astSceneInfo[TAVRIN_DMC_MAX_SCENE_NUM - 1].dwSceneID, TAVRIN_DMC_MAX_SCENE_NUM);

    reply("GetDMCSceneInfos");
    EXPECT_EQ(TAVRIN_GetSceneInfoList(handle(), &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(stList.dwSize, TAVRIN_DMC_MAX_SCENE_NUM) << "a failure leaves the list";
    EXPECT_TRUE(m_oLog.has("Get empty list"));
}

TEST_F(Scenes, WritesCarryTheirTokensAndFlags)
{
    replyEmpty({"SetDMCSceneInfo", "OperateDMCSceneStatus", "CopyDMCScene", "ClearDMCScene"});
    tagTAVRINSceneInfo stScene{};
    stScene.dwSceneID = 7;
    std::strcpy(stScene.szSceneName, "Night");
    ASSERT_EQ(TAVRIN_SetSceneInfo(handle(), 99, &stScene), TAVRIN_TRUE);
    const sim::SoapRequest stSet = only("SetDMCSceneInfo");
    EXPECT_EQ(stSet.field("SceneInfo/SceneToken"), "7") << "the record names the scene, not the argument";
    EXPECT_EQ(stSet.field("SceneInfo/SceneName"), "Night");
    EXPECT_TRUE(stSet.has("SceneInfo/SceneDescription")) << "an empty description is sent";

    const struct {
        int32_t dwStatus;
        const char* pszStart;
    } astStatus[] = {{1, "true"}, {0, "false"}, {2, "true"}};
    for (const auto& c : astStatus) {
        m_pOnvif->clearRequests();
        ASSERT_EQ(TAVRIN_OperateSceneStatus(handle(), 7, c.dwStatus), TAVRIN_TRUE);
        const sim::SoapRequest stStatus = only("OperateDMCSceneStatus");
        EXPECT_EQ(stStatus.field("SceneStatus/SceneToken"), "7");
        EXPECT_EQ(stStatus.field("SceneStatus/StartScene"), c.pszStart);
    }

    m_pOnvif->clearRequests();
    EXPECT_EQ(TAVRIN_CopySceneInfo(handle(), 3, 3), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(sent(), 0u);
    ASSERT_EQ(TAVRIN_CopySceneInfo(handle(), 3, 5), TAVRIN_TRUE);
    EXPECT_EQ(only("CopyDMCScene").field("SrcSceneToken"), "3");
    EXPECT_EQ(only("CopyDMCScene").field("DstSceneToken"), "5");

    ASSERT_EQ(TAVRIN_ClearScene(handle(), -5), TAVRIN_TRUE);
    EXPECT_EQ(only("ClearDMCScene").field("SceneToken"), "-5");
}

TEST_F(Scenes, TheCurrentSceneIsItsTokensNumber)
{
    reply("GetDMCCurrentScene", "<tpl:SceneToken>7</tpl:SceneToken>");
    int32_t dwSceneID = -1;
    ASSERT_EQ(TAVRIN_GetCurrentScene(handle(), &dwSceneID), TAVRIN_TRUE);
    EXPECT_EQ(dwSceneID, 7);

    reply("GetDMCCurrentScene");
    EXPECT_EQ(TAVRIN_GetCurrentScene(handle(), &dwSceneID), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(dwSceneID, 7);
}

TEST_F(Scenes, AFaultAndAStrangerHandleFail)
{
    m_pOnvif->setReply("GetDMCCurrentScene", sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    int32_t dwSceneID = -1;
    EXPECT_EQ(TAVRIN_GetCurrentScene(handle(), &dwSceneID), TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    EXPECT_EQ(dwSceneID, -1);

    int iStranger = 0;
    EXPECT_EQ(TAVRIN_ClearScene(&iStranger, 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

class Capability : public Controller {
protected:
    int read(const std::string& strContent, tagTAVRINDMCCapabilities& stCap)
    {
        reply("GetDMCCapabilities", strContent);
        return _getDMCCapability_(&device(), &stCap);
    }
};

const char kFullCapability[] =
    "<tpl:DMCCapabilities><tplt:SupportBackDisplay>true</tplt:SupportBackDisplay><tplt:MaxSceneNum>2</tplt:MaxSceneNum>"
    "<tplt:VideoInNum>3</tplt:VideoInNum><tplt:VideoOutNum>4</tplt:VideoOutNum>"
    "<tplt:VideoWall><tplt:MaxVideoWallNum>5</tplt:MaxVideoWallNum>"
    "<tplt:MaxScreenNumHorizontal>6</tplt:MaxScreenNumHorizontal><tplt:MaxScreenNumVertical>7</"
    "tplt:MaxScreenNumVertical>"
    "@RATIOS@</tplt:VideoWall>"
    "<tplt:Window><tplt:MaxWindowNum>8</tplt:MaxWindowNum><tplt:MaxLayerArea>9</tplt:MaxLayerArea>"
    "<tplt:MaxWindowPaneNum>10</tplt:MaxWindowPaneNum><tplt:MaxVideoSource>11</tplt:MaxVideoSource>"
    "<tplt:MaxPollWindow>12</tplt:MaxPollWindow><tplt:MinWindowWidth>13</tplt:MinWindowWidth>"
    "<tplt:MinWindowHeight>14</tplt:MinWindowHeight><tplt:SupportTransparency>1</tplt:SupportTransparency></"
    "tplt:Window>"
    "<tplt:BaseMap><tplt:MaxBaseMapNum>15</tplt:MaxBaseMapNum><tplt:MaxPicSourceNum>16</tplt:MaxPicSourceNum>"
    "<tplt:MaxPicPixel>17</tplt:MaxPicPixel>@FORMATS@</tplt:BaseMap>"
    "<tplt:VirtualLED><tplt:MaxVirtualLEDNum>18</tplt:MaxVirtualLEDNum><tplt:MaxCharNum>19</tplt:MaxCharNum>"
    "<tplt:SupportColorBg>20</tplt:SupportColorBg><tplt:SupportColorFg>21</tplt:SupportColorFg>@MODES@@DIRECTIONS@"
    "<tplt:MoveSpeedRange><tt:Min>22</tt:Min><tt:Max>23</tt:Max></tplt:MoveSpeedRange>"
    "<tplt:FontSizeRange><tt:Min>24</tt:Min><tt:Max>25</tt:Max></tplt:FontSizeRange>@STYLES@"
    "<tplt:SupportTransparency>false</tplt:SupportTransparency></tplt:VirtualLED></tpl:DMCCapabilities>";

std::string fullCapability(int iEach)
{
    std::string strText = kFullCapability;
    const struct {
        const char* pszMark;
        const char* pszElement;
        const char* pszFirst;
    } astLists[] = {{"@RATIOS@", "SupportScreenRatio", "16to9"},
                    {"@FORMATS@", "SupportPicFormat", "PNG"},
                    {"@MODES@", "SupportMoveMode", "Smooth"},
                    {"@DIRECTIONS@", "SupportMoveDirection", "Right"},
                    {"@STYLES@", "SupportFontStyle", "MicroAccorBlack"}};
    for (const auto& l : astLists) {
        std::string strList = list(l.pszElement, iEach, l.pszFirst);
        if (std::string(l.pszElement) != "SupportScreenRatio") {
            // "full" is a screen ratio only; the other lists repeat their first value as a number.
            std::string strRepeat;
            for (int i = 0; i < iEach; ++i)
                strRepeat += std::string("<tplt:") + l.pszElement + ">" + (i == 0 ? l.pszFirst : "1") +
                             "</tplt:" + l.pszElement + ">";
            strList = strRepeat;
        }
        strText.replace(strText.find(l.pszMark), std::strlen(l.pszMark), strList);
    }
    return strText;
}

TEST_F(Capability, AFullReplyFillsEverySlot)
{
    tagTAVRINDMCCapabilities stCap;
    std::memset(&stCap, 0x55, sizeof stCap);
    ASSERT_EQ(read(fullCapability(8), stCap), 0);
    const int32_t aiTop[] = {stCap.bSupportBackDisplay, stCap.dwMaxSceneNum, stCap.dwVideoInNum, stCap.dwVideoOutNum};
    EXPECT_EQ(std::vector<int32_t>(std::begin(aiTop), std::end(aiTop)), (std::vector<int32_t>{1, 2, 3, 4}));
    const tagTAVRINDMCVideoWallCap& w = stCap.stVideoWallCap;
    EXPECT_EQ(w.dwMaxVideoWallNum, 5);
    EXPECT_EQ(w.dwMaxScreenNumVertical, 7);
    EXPECT_EQ(w.dwMaxScreenNumHorizontal, 6);
    EXPECT_EQ(w.dwScreenRatioNum, 8);
    EXPECT_EQ(w.adwScreenRatio[0], TAVRIN_DMC_RATIO_16TO9);
    EXPECT_EQ(w.adwScreenRatio[7], TAVRIN_DMC_RATIO_FULL);
    const tagTAVRINDMCWindowCap& n = stCap.stWindowCap;
    const int32_t aiWindow[] = {n.bSupportTransparency, n.dwMaxWindowNum,  n.dwMaxLayerArea,   n.dwMaxWindowPaneNum,
                                n.dwMaxVideoSource,     n.dwMaxPollWindow, n.dwMinWindowWidth, n.dwMinWindowHeight};
    EXPECT_EQ(std::vector<int32_t>(std::begin(aiWindow), std::end(aiWindow)),
              (std::vector<int32_t>{1, 8, 9, 10, 11, 12, 13, 14}));
    const tagTAVRINDMCBaseMapCap& b = stCap.stBaseMapCap;
    EXPECT_EQ(b.dwMaxBaseMapNum, 15);
    EXPECT_EQ(b.dwMaxPicSourceNum, 16);
    EXPECT_EQ(b.dwMaxPicPixel, 17);
    EXPECT_EQ(b.dwPicFormatNum, 8);
    EXPECT_EQ(b.adwPicFormat[0], TAVRIN_DMC_PIC_PNG);
    EXPECT_EQ(b.adwPicFormat[7], 1);
    const tagTAVRINDMCLedCap& l = stCap.stLedCap;
    EXPECT_EQ(l.bSupportTransparency, 0);
    EXPECT_EQ(l.dwMaxVirtualLEDNum, 18);
    EXPECT_EQ(l.dwMaxCharNum, 19);
    EXPECT_EQ(l.dwSupportColorBg, 20);
    EXPECT_EQ(l.dwSupportColorFg, 21);
    EXPECT_EQ(l.dwMoveModeNum, 8);
    EXPECT_EQ(l.dwMoveDirectionNum, 8);
    EXPECT_EQ(l.dwFontStyleNum, 8);
    EXPECT_EQ(l.adwMoveMode[0], TAVRIN_DMC_LED_MOVE_SMOOTH);
    EXPECT_EQ(l.adwMoveDirection[0], TAVRIN_DMC_MOVE_RIGHT);
    EXPECT_EQ(l.adwFontStyle[0], TAVRIN_DMC_FONT_MICRO_ACCOR_BLACK);
    EXPECT_EQ(l.adwFontStyle[7], 1);
    EXPECT_EQ(l.stMoveSpeedRange.dwMin, 22);
    EXPECT_EQ(l.stMoveSpeedRange.dwMax, 23);
    EXPECT_EQ(l.stFontSizeRange.dwMin, 24);
    EXPECT_EQ(l.stFontSizeRange.dwMax, 25);
    // Every one of the 72 slots was written.
    const auto* piSlots = reinterpret_cast<const int32_t*>(&stCap);
    for (std::size_t i = 0; i < sizeof stCap / sizeof(int32_t); ++i)
        EXPECT_NE(piSlots[i], 0x55555555) << "slot " << i;
}

TEST_F(Capability, TheControllersOwnBoundsHoldWhereItSaysTheyDo)
{
    tagTAVRINDMCCapabilities stCap;
    std::memset(&stCap, 0x55, sizeof stCap);
    ASSERT_EQ(_getDMCCapability_(&device(), &stCap), 0);
    EXPECT_EQ(stCap.dwVideoInNum, 4);
    EXPECT_EQ(stCap.dwVideoOutNum, 4);
    const auto listOf = [](const int32_t* piCodes, int32_t dwCount) {
        return std::vector<int32_t>(piCodes, piCodes + std::max(dwCount, 0));
    };
    const tagTAVRINDMCVideoWallCap& w = stCap.stVideoWallCap;
    const tagTAVRINDMCLedCap& l = stCap.stLedCap;
    EXPECT_EQ(listOf(w.adwScreenRatio, w.dwScreenRatioNum), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(listOf(stCap.stBaseMapCap.adwPicFormat, stCap.stBaseMapCap.dwPicFormatNum),
              (std::vector<int32_t>{TAVRIN_DMC_PIC_JPG, 1, TAVRIN_DMC_PIC_PNG}));
    EXPECT_EQ(listOf(l.adwMoveMode, l.dwMoveModeNum), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(listOf(l.adwMoveDirection, l.dwMoveDirectionNum), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(listOf(l.adwFontStyle, l.dwFontStyleNum), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(stCap.stWindowCap.bSupportTransparency, 1);
    EXPECT_EQ(l.bSupportTransparency, 0);

    // A wall as large as announced is taken, one screen more either way is not.
    ASSERT_NE(w.dwMaxScreenNumVertical, w.dwMaxScreenNumHorizontal) << "the two bounds must tell a swap";
    tagTAVRINTVWallCfg stWall{};
    std::strcpy(stWall.szVideoWallName, "Large");
    stWall.dwScreenRatio = TAVRIN_DMC_RATIO_FULL;
    stWall.dwRowNum = w.dwMaxScreenNumVertical;
    stWall.dwColumnNum = w.dwMaxScreenNumHorizontal;
    ASSERT_EQ(TAVRIN_CreateTVWallCfg(handle(), 1, &stWall), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINTVWallCfg stTaller = stWall;
    ++stTaller.dwRowNum;
    EXPECT_EQ(TAVRIN_CreateTVWallCfg(handle(), 1, &stTaller), TAVRIN_FALSE);
    tagTAVRINTVWallCfg stWider = stWall;
    ++stWider.dwColumnNum;
    EXPECT_EQ(TAVRIN_CreateTVWallCfg(handle(), 1, &stWider), TAVRIN_FALSE);

    // So are an LED's speed and font size at their bounds, and as many LEDs as announced.
    tagTAVRINLedInfo stLed{};
    std::strcpy(stLed.szContent, "Open");
    stLed.dwRightDownX = stLed.dwRightDownY = 100;
    stLed.dwMoveSpeed = l.stMoveSpeedRange.dwMin;
    stLed.dwFontSize = l.stFontSizeRange.dwMax;
    for (int32_t i = 0; i < l.dwMaxVirtualLEDNum; ++i)
        ASSERT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, stWall.dwVideoWallID, &stLed), TAVRIN_TRUE) << i;
    EXPECT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, stWall.dwVideoWallID, &stLed), TAVRIN_FALSE) << "one too many";
    ASSERT_EQ(TAVRIN_DeleteSceneLedInfo(handle(), 1, stWall.dwVideoWallID, stLed.dwLedID), TAVRIN_TRUE);
    for (const auto& c : {std::make_pair(l.stMoveSpeedRange.dwMin - 1, l.stFontSizeRange.dwMax),
                          std::make_pair(l.stMoveSpeedRange.dwMax, l.stFontSizeRange.dwMax + 1),
                          std::make_pair(l.stMoveSpeedRange.dwMax + 1, l.stFontSizeRange.dwMin),
                          std::make_pair(l.stMoveSpeedRange.dwMax, l.stFontSizeRange.dwMin - 1)}) {
        stLed.dwMoveSpeed = c.first;
        stLed.dwFontSize = c.second;
        EXPECT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, stWall.dwVideoWallID, &stLed), TAVRIN_FALSE)
            << c.first << " " << c.second;
    }
    stLed.dwMoveSpeed = l.stMoveSpeedRange.dwMax;
    stLed.dwFontSize = l.stFontSizeRange.dwMin;
    EXPECT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, stWall.dwVideoWallID, &stLed), TAVRIN_TRUE);
}

TEST_F(Capability, LongListsAreCutAndMissingPartsReadAsZero)
{
    tagTAVRINDMCCapabilities stCap{};
    ASSERT_EQ(read(fullCapability(9), stCap), 0);
    EXPECT_EQ(stCap.stVideoWallCap.dwScreenRatioNum, 8);
    EXPECT_EQ(stCap.stLedCap.dwFontStyleNum, 8);

    std::memset(&stCap, 0x55, sizeof stCap);
    ASSERT_EQ(read("<tpl:DMCCapabilities><tplt:MaxSceneNum>2</tplt:MaxSceneNum></tpl:DMCCapabilities>", stCap), 0);
    EXPECT_EQ(stCap.dwMaxSceneNum, 2);
    EXPECT_EQ(stCap.stWindowCap.dwMinWindowWidth, 0) << "a missing group reads as zeros";
    EXPECT_EQ(stCap.stVideoWallCap.dwScreenRatioNum, 0);
    EXPECT_EQ(stCap.stVideoWallCap.adwScreenRatio[0], 0x55555555) << "arrays are written up to their counts";

    std::memset(&stCap, 0x55, sizeof stCap);
    ASSERT_EQ(read("", stCap), 0) << "a reply without the capability";
    EXPECT_EQ(stCap.bSupportBackDisplay, 0);
    EXPECT_EQ(stCap.stLedCap.dwFontStyleNum, 0);
}

TEST_F(Capability, AnUnknownEnumerationTextMakesTheReplyUnreadable)
{
    tagTAVRINDMCCapabilities stCap;
    std::memset(&stCap, 0x55, sizeof stCap);
    EXPECT_EQ(read("<tpl:DMCCapabilities><tplt:MaxSceneNum>2</tplt:MaxSceneNum><tplt:VideoWall>"
                   "<tplt:SupportScreenRatio>21to9</tplt:SupportScreenRatio></tplt:VideoWall></tpl:DMCCapabilities>",
                   stCap),
              TAVRIN_E_SOAP_TRANSPORT);
    EXPECT_EQ(stCap.dwMaxSceneNum, 0x55555555);
    ASSERT_EQ(read("<tpl:DMCCapabilities><tplt:VideoWall><tplt:SupportScreenRatio>5</tplt:SupportScreenRatio>"
                   "</tplt:VideoWall></tpl:DMCCapabilities>",
                   stCap),
              0);
    EXPECT_EQ(stCap.stVideoWallCap.adwScreenRatio[0], 5) << "a number outside the table is taken";
}

} // namespace
