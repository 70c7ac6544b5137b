// The virtual LEDs of a wall: a created LED listed back as the controller stores it, the style fields by name, the
// truncation of floating-point values and the parts that a reply may lack.

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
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
    stLed.dwFontStyle = 7;
    stLed.dwMoveMode = TAVRIN_DMC_LED_MOVE_SMOOTH;
    stLed.dwMoveSpeed = 3;
    stLed.dwMoveDirection = TAVRIN_DMC_MOVE_RIGHT;
    stLed.dwFontColorX = 255;
    stLed.dwBackgroundColorZ = 200;
    return stLed;
}

class Leds : public Controller {
protected:
    /** The LED element of a request, as the controller would list it under `strToken`. */
    static std::string stored(const sim::SoapRequest& stRequest, const std::string& strToken)
    {
        const std::size_t uiBegin = stRequest.envelope.find("<tpl:VirtualLEDConfig");
        const std::size_t uiEnd = stRequest.envelope.find("</tpl:VirtualLEDConfig>");
        EXPECT_NE(uiBegin, std::string::npos);
        std::string strLed = stRequest.envelope.substr(uiBegin, uiEnd + 23 - uiBegin);
        return std::regex_replace(strLed, std::regex("<tplt:VirtualLEDConfigToken[^>]*/>"),
                                  "<tplt:VirtualLEDConfigToken>" + strToken + "</tplt:VirtualLEDConfigToken>");
    }
};

TEST_F(Leds, ACreatedLedIsListedAsItWasSentAndThenModifiedAndDeleted)
{
    reply("CreateDMCVirtualLED", "<tpl:VirtualLEDConfigToken>12</tpl:VirtualLEDConfigToken>");
    tagTAVRINLedInfo stLed = banner();
    ASSERT_EQ(TAVRIN_CreateSceneLedInfo(handle(), 1, 2, &stLed), TAVRIN_TRUE);
    EXPECT_EQ(stLed.dwLedID, 12);
    const sim::SoapRequest stCreate = only("CreateDMCVirtualLED");
    EXPECT_EQ(stCreate.field("SceneToken"), "1");
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/VideoWallToken"), "2");
    EXPECT_NE(stCreate.envelope.find("VirtualLEDConfigToken xsi:nil=\"true\""), std::string::npos);
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/Enable"), "true");
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/Content"), kUtf8Text);
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/LEDFontStyle"), "7") << "outside the table as its number";
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/LEDMoveMode"), "Smooth");
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/LEDMoveDirection"), "Right");
    EXPECT_EQ(stCreate.field("VirtualLEDConfig/LEDFontSize"), "32");
    EXPECT_EQ(std::stof(stCreate.field("VirtualLEDConfig/FontColor/@X")), 255.0F);
    EXPECT_EQ(std::stof(stCreate.field("VirtualLEDConfig/AreaVector/RightDownPoint/@x")), 300.0F);
    EXPECT_FALSE(stCreate.has("VirtualLEDConfig/AreaVector/Center"));

    reply("GetDMCVirtualLEDConfigurations", stored(stCreate, "12"));
    tagTAVRINLedInfoList stList{};
    std::memcpy(stList.astLedInfo[0].byRes, "keep", 4);
    ASSERT_EQ(TAVRIN_GetSceneLedInfoList(handle(), 1, 2, &stList), TAVRIN_TRUE);
    ASSERT_EQ(stList.dwSize, 1);
    stLed.bEnable = 1;
    EXPECT_EQ(std::memcmp(&stList.astLedInfo[0], &stLed, sizeof stLed), 0) << "the listed LED equals the created one";

    replyEmpty({"ModifyDMCVirtualLED", "DeleteDMCVirtualLED"});
    stLed.dwFontStyle = TAVRIN_DMC_FONT_MICRO_ACCOR_BLACK;
    stLed.dwMoveMode = TAVRIN_DMC_LED_MOVE_STATIC;
    ASSERT_EQ(TAVRIN_ModifySceneLedInfo(handle(), 1, 2, &stLed), TAVRIN_TRUE);
    const sim::SoapRequest stModify = only("ModifyDMCVirtualLED");
    EXPECT_EQ(stModify.field("VirtualLEDConfig/VirtualLEDConfigToken"), "12");
    EXPECT_EQ(stModify.field("VirtualLEDConfig/LEDFontStyle"), "MicroAccorBlack");
    EXPECT_EQ(stModify.field("VirtualLEDConfig/LEDMoveMode"), "Static");
    ASSERT_EQ(TAVRIN_DeleteSceneLedInfo(handle(), 1, 2, 12), TAVRIN_TRUE);
    const sim::SoapRequest stDelete = only("DeleteDMCVirtualLED");
    EXPECT_EQ(stDelete.field("SceneToken") + "/" + stDelete.field("VideoWallToken") + "/" +
                  stDelete.field("VirtualLEDConfigToken"),
              "1/2/12");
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
