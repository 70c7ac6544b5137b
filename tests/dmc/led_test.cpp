// The virtual LEDs of a wall: a created LED listed back as the controller keeps it, what the controller refuses, the
// truncation of floating-point values and the parts that a reply may lack.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dmc_fixture.h"

using namespace dmc_test;

namespace {

const char kUtf8Text[] = "Willkommen \xe2\x80\x94 \xe6\xac\xa2\xe8\xbf\x8e";

tagTAVRINLedInfo banner()
{
    tagTAVRINLedInfo stLed{};
    stLed.dwLedID = 99;
    stLed.bEnable = 5;
    stLed.dwLeftUpX = 10;
    stLed.dwLeftUpY = 20;
    stLed.dwRightDownX = 300;
    stLed.dwRightDownY = 60;
    std::strcpy(stLed.szContent, kUtf8Text);
    std::memcpy(stLed.byRes, "keep", 4);
    stLed.dwTransparency = 40;
    stLed.dwFontSize = 32;
    stLed.dwFontStyle = TAVRIN_DMC_FONT_YOUYUAN;
    stLed.dwMoveMode = TAVRIN_DMC_LED_MOVE_SMOOTH;
    stLed.dwMoveSpeed = 3;
    stLed.dwMoveDirection = TAVRIN_DMC_MOVE_LEFT;
    stLed.dwFontColorX = 255;
    stLed.dwFontColorY = 10;
    stLed.dwFontColorZ = 20;
    stLed.dwBackgroundColorX = 1;
    stLed.dwBackgroundColorY = 2;
    stLed.dwBackgroundColorZ = 200;
    return stLed;
}

class Leds : public Controller {
protected:
    void SetUp() override
    {
        Controller::SetUp();
        m_dwWall = makeWall();
    }
    /** The one LED that the wall lists, compared whole with `stExpected` (its reserved bytes as the list left them). */
    void expectListed(const tagTAVRINLedInfo& stExpected)
    {
        tagTAVRINLedInfoList stList{};
        std::memcpy(stList.astLedInfo[0].byRes, "keep", 4);
        ASSERT_EQ(TAVRIN_GetSceneLedInfoList(handle(), 1, m_dwWall, &stList), TAVRIN_TRUE) << TAVRIN_GetLastError();
        ASSERT_EQ(stList.dwSize, 1);
        EXPECT_EQ(std::memcmp(&stList.astLedInfo[0], &stExpected, sizeof stExpected), 0)
            << "the listed LED is the one written";
    }

    int32_t m_dwWall = 0;
};

TEST_F(Leds, ACreatedLedIsKeptAsWrittenThenModifiedAndDeleted)
{
    tagTAVRINLedInfo stLed = banner();
    ASSERT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, m_dwWall, &stLed), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_GT(stLed.dwLedID, 0);
    EXPECT_NE(stLed.dwLedID, 99) << "the controller names the LED";
    const sim::SoapRequest stCreate = only("CreateDMCVirtualLED");
    EXPECT_EQ(stCreate.field("SceneToken"), "1");
    EXPECT_NE(stCreate.envelope.find("VirtualLEDConfigToken xsi:nil=\"true\""), std::string::npos);
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/Enable"), "true");
    EXPECT_FALSE(stCreate.has("VirtualLEDConfig/AreaVector/Center"));
    stLed.bEnable = 1;
    expectListed(stLed);

    stLed.dwFontStyle = TAVRIN_DMC_FONT_MICRO_ACCOR_BLACK;
    stLed.dwMoveMode = TAVRIN_DMC_LED_MOVE_STATIC;
    stLed.dwMoveDirection = TAVRIN_DMC_MOVE_ANY;
    stLed.dwFontSize = 64;
    stLed.dwRightDownX = 400;
    stLed.bEnable = 0;
    std::memset(stLed.szContent, 0, sizeof stLed.szContent); // a listed text is padded with zeros
    std::strcpy(stLed.szContent, "Closed");
    ASSERT_EQ(TAVRIN_ModifySceneLedInfo(handle(), 1, m_dwWall, &stLed), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(only("ModifyDMCVirtualLED").field("VirtualLEDConfig/VirtualLEDConfigToken"),
              std::to_string(stLed.dwLedID));
    expectListed(stLed);

    ASSERT_EQ(TAVRIN_DeleteSceneLedInfo(handle(), 1, m_dwWall, stLed.dwLedID), TAVRIN_TRUE) << TAVRIN_GetLastError();
    tagTAVRINLedInfoList stList{};
    stList.dwSize = 7;
    EXPECT_EQ(TAVRIN_GetSceneLedInfoList(handle(), 1, m_dwWall, &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(stList.dwSize, 7) << "a failure leaves the list";
    EXPECT_EQ(TAVRIN_DeleteSceneLedInfo(handle(), 1, m_dwWall, stLed.dwLedID), TAVRIN_FALSE) << "it is gone";
}

TEST_F(Leds, WhatTheControllerLacksIsRefused)
{
    // A style outside the table goes out as its number, which names no style of the controller's.
    tagTAVRINLedInfo stLed = banner();
    stLed.dwFontStyle = 7;
    EXPECT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, m_dwWall, &stLed), TAVRIN_FALSE);
    EXPECT_EQ(only("CreateDMCVirtualLED").field("VirtualLEDConfig/LEDFontStyle"), "7");
    EXPECT_EQ(stLed.dwLedID, 99) << "a failure leaves the record";

    stLed = banner();
    EXPECT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, m_dwWall + 1, &stLed), TAVRIN_FALSE) << "no such wall";
    EXPECT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 2, m_dwWall, &stLed), TAVRIN_FALSE) << "the wall of another scene";
    EXPECT_EQ(TAVRIN_ModifySceneLedInfo(handle(), 1, m_dwWall, &stLed), TAVRIN_FALSE) << "no such LED";
    tagTAVRINLedInfoList stList{};
    EXPECT_EQ(TAVRIN_GetSceneLedInfoList(handle(), 1, m_dwWall, &stList), TAVRIN_FALSE) << "nothing was made";
}

TEST_F(Leds, ValuesAreTruncatedAndMissingPartsReadAsZero)
{
    const std::string strLong(300, 'c');
    reply("GetDMCVirtualLEDConfigurations",
          "<tpl:VirtualLEDConfig><tplt:Enable>1</tplt:Enable><tplt:VideoWallToken>2</tplt:VideoWallToken>"
          "<tplt:VirtualLEDConfigToken>7</tplt:VirtualLEDConfigToken><tplt:Content>" +
              strLong +
              "</tplt:Content><tplt:FontColor X=\"12.75\" Y=\"-3.9\" Z=\"0\"/>"
              "<tplt:AreaVector><tplt:LeftupPoint x=\"1.5\" y=\"2\"/></tplt:AreaVector>"
              "<tplt:Transparency>0</tplt:Transparency><tplt:LEDMoveMode>Normal</tplt:LEDMoveMode>"
              "<tplt:LEDMoveDirection>Any</tplt:LEDMoveDirection><tplt:LEDMoveSpeed>1</tplt:LEDMoveSpeed>"
              "<tplt:LEDFontSize>16</tplt:LEDFontSize><tplt:LEDFontStyle>Boldface</tplt:LEDFontStyle>"
              "</tpl:VirtualLEDConfig>");
    tagTAVRINLedInfoList stList;
    std::memset(&stList, 0x55, sizeof stList);
    ASSERT_EQ(TAVRIN_GetSceneLedInfoList(handle(), 1, 2, &stList), TAVRIN_TRUE);
    const tagTAVRINLedInfo& stLed = stList.astLedInfo[0];
    EXPECT_EQ(stLed.dwLedID, 7);
    EXPECT_EQ(stLed.bEnable, 1);
    EXPECT_EQ(std::string(stLed.szContent), strLong.substr(0, 259));
    EXPECT_EQ(stLed.dwFontColorX, 12);
    EXPECT_EQ(stLed.dwFontColorY, -3);
    EXPECT_EQ(stLed.dwBackgroundColorX, 0) << "no background colour";
    EXPECT_EQ(stLed.dwLeftUpX, 1);
    EXPECT_EQ(stLed.dwRightDownX, 0) << "no lower-right corner";
    EXPECT_EQ(stLed.dwFontStyle, TAVRIN_DMC_FONT_BOLD);
    EXPECT_EQ(stLed.dwMoveDirection, TAVRIN_DMC_MOVE_ANY);
    EXPECT_EQ(stLed.byRes[0], 0x55);

    reply("GetDMCVirtualLEDConfigurations");
    EXPECT_EQ(TAVRIN_GetSceneLedInfoList(handle(), 1, 2, &stList), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

} // namespace
