// The screens of a TV wall through the exported functions: pane and window zoom, window names, screen control,
// screen power, and base maps, which reach no device.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kWalls[] = "/HYLA/V1.0/System/Displayer/TVWalls";

std::string wall(unsigned uiWall, const std::string& strLeaf)
{
    return std::string(kWalls) + "/" + std::to_string(uiWall) + "/" + strLeaf;
}

class ScreensTest : public DecoderTest {
protected:
    void answer(const std::string& strMethod, const std::string& strPath, const nlohmann::json& stData, int iStatus = 0)
    {
        m_pHyla->server().setReply(strMethod, strPath, {200, {}, sim::hylaEnvelope(stData, iStatus)});
    }
    std::size_t sent() const { return m_pHyla->server().requests().size(); }
};

TEST_F(ScreensTest, EachWriteSendsItsMethodPathAndBody)
{
    tagTAVRINSplitScreenInfo stSplit{1, -1};
    tagTAVRINXWScreenZoomInfo stZoom{3, 4, 4294967295U};
    tagTAVRINXWScreenCtrlParamInfo stCtrl{};
    stCtrl.udwControlType = 1;
    stCtrl.udwAddressType = 2;
    std::strcpy(stCtrl.szIPAddress, "192.0.2.7");
    stCtrl.udwPort = 4001;
    stCtrl.udwComID = 2;
    stCtrl.udwProtocol = 5;
    tagTAVRINXWManualSwitchPower stManual{6};
    tagTAVRINXWDelaySwitchPower stDelay{1, 30};
    tagTAVRINXWTimingSwitchPower stTiming{0, 0, "07:00:00", "23:30:00"};
    std::uint32_t udwLastChange = 0;

    struct Row {
        const char* pszName;
        const char* pszMethod;
        std::string strPath;
        std::function<int32_t()> fnCall;
        const char* pszBody; // compact bodies as sent; the others as their compact form
        bool bCompact;
        bool bReadsLastChange;
    };
    const Row astRows[] = {
        {"split screen", "PUT", wall(1, "Scenes/Windows/2/SplitScreenZoom"),
         [&] { return TAVRIN_XW_SetSplitScreen(handle(), 1, 2, &stSplit); },
         R"({"OperatedMode":1,"SplitScreenIndex":-1})", true, false},
        {"window zoom", "PUT", wall(1, "Scenes/Windows/2/ScreenZoom"),
         [&] { return TAVRIN_XW_ZoomScreen(handle(), 1, 2, &stZoom); },
         R"({"OperatedType":3,"OperatedMode":4,"SplitScreenIndex":4294967295})", false, false},
        {"name display", "PUT", wall(3, "CurrentScene/WindowsNameDisplay"),
         [&] { return TAVRIN_XW_ModifyWndNameDisplay(handle(), 3, 2); }, R"({"DisplayType":2})", true, false},
        {"screen control", "PUT", wall(3, "SceenControl"),
         [&] { return TAVRIN_XW_SetSceenCtrlParam(handle(), 3, &stCtrl, &udwLastChange); },
         R"({"ControlType":1,"AddressType":2,"IPAddress":"192.0.2.7","IPv6Address":"","DomainName":"",)"
         R"("Port":4001,"ComID":2,"Protocol":5})",
         false, true},
        {"manual power", "PUT", wall(2, "ManualSwitchPower"),
         [&] { return TAVRIN_XW_ManualSwitchPower(handle(), 2, &stManual); }, R"({"OperateTYPE":6})", false, false},
        {"delayed power", "PUT", wall(2, "DelaySwitchPower"),
         [&] { return TAVRIN_XW_DelaySwitchPower(handle(), 2, &stDelay); }, R"({"OperateTYPE":1,"DelayTime":30})",
         false, false},
        {"cancel delay", "DELETE", wall(2, "DelaySwitchPower"),
         [&] { return TAVRIN_XW_DelDelaySwitchPower(handle(), 2); }, "", true, false},
        {"timed power", "PUT", wall(2, "TimingSwitchPower"),
         [&] { return TAVRIN_XW_SetTimingSwitchPower(handle(), 2, &stTiming, &udwLastChange); },
         R"({"PowerOnEnabled":0,"PowerOffEnabled":0,"PowerOnTime":"07:00:00","PowerOffTime":"23:30:00"})", false, true},
    };
    std::uint32_t udwReplyChange = 100;
    for (const Row& stRow : astRows) {
        // Every reply names a new change counter; only the two configuration writes take it.
        const std::uint32_t udwBefore = udwLastChange;
        answer(stRow.pszMethod, stRow.strPath, {{"LastChange", ++udwReplyChange}});
        ASSERT_EQ(stRow.fnCall(), TAVRIN_TRUE) << stRow.pszName;
        const sim::Request stSent = m_pHyla->server().requests().back();
        EXPECT_EQ(stSent.method, stRow.pszMethod) << stRow.pszName;
        EXPECT_EQ(stSent.path, stRow.strPath) << stRow.pszName;
        if (stRow.bCompact) {
            EXPECT_EQ(stSent.body, stRow.pszBody) << stRow.pszName;
        } else {
            // Key order counts: the device reads the members in its own order.
            EXPECT_EQ(nlohmann::ordered_json::parse(stSent.body).dump(), stRow.pszBody) << stRow.pszName;
            EXPECT_NE(stSent.body.find('\n'), std::string::npos) << stRow.pszName;
        }
        EXPECT_EQ(udwLastChange, stRow.bReadsLastChange ? udwReplyChange : udwBefore) << stRow.pszName;
    }

    // A write whose reply does not name the counter leaves the caller's.
    answer("PUT", wall(2, "TimingSwitchPower"), nlohmann::json::object());
    ASSERT_EQ(TAVRIN_XW_SetTimingSwitchPower(handle(), 2, &stTiming, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, udwReplyChange);
}

TEST_F(ScreensTest, ReadsFillTheRecordInPlaceWithWhatTheDeviceSends)
{
    answer("GET", wall(3, "SceenControl"),
           {{"ControlType", 1},
            {"AddressType", 3},
            {"IPAddress", "192.0.2.7"},
            {"IPv6Address", "2001:db8::7"},
            {"DomainName", std::string(100, 'd')},
            {"Port", 4294967295U},
            {"Protocol", 8}});
    tagTAVRINXWScreenCtrlParamInfo stCtrl{};
    stCtrl.udwComID = 77;
    ASSERT_EQ(TAVRIN_XW_GetSceenCtrlParam(handle(), 3, &stCtrl), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->server().requests().back().method, "GET");
    EXPECT_EQ(stCtrl.udwControlType, 1U);
    EXPECT_EQ(stCtrl.udwAddressType, 3U);
    EXPECT_STREQ(stCtrl.szIPAddress, "192.0.2.7");
    EXPECT_STREQ(stCtrl.szIPv6Address, "2001:db8::7");
    EXPECT_EQ(std::string(stCtrl.szDomainName), std::string(63, 'd'));
    EXPECT_EQ(stCtrl.udwPort, 4294967295U);
    EXPECT_EQ(stCtrl.udwComID, 77U); // not in the reply
    EXPECT_EQ(stCtrl.udwProtocol, 8U);

    answer("GET", wall(2, "TimingSwitchPower"),
           {{"PowerOnEnabled", 1}, {"PowerOnTime", "0123456789abcdefXYZ"}, {"PowerOffTime", "22:00:00"}});
    tagTAVRINXWTimingSwitchPower stTiming{};
    stTiming.bPowerOffEnabled = 5;
    ASSERT_EQ(TAVRIN_XW_GetTimingSwitchPower(handle(), 2, &stTiming), TAVRIN_TRUE);
    EXPECT_EQ(stTiming.bPowerOnEnabled, 1);
    EXPECT_EQ(stTiming.bPowerOffEnabled, 5); // not in the reply
    EXPECT_STREQ(stTiming.szPowerOnTime, "0123456789abcde");
    EXPECT_STREQ(stTiming.szPowerOffTime, "22:00:00");
}

TEST_F(ScreensTest, ARefusalGivesTheDevicesCodeAndLeavesTheCallersValues)
{
    constexpr int kRefused = 60005;
    tagTAVRINSplitScreenInfo stSplit{};
    tagTAVRINXWScreenZoomInfo stZoom{};
    tagTAVRINXWManualSwitchPower stManual{};
    tagTAVRINXWDelaySwitchPower stDelay{};
    tagTAVRINXWScreenCtrlParamInfo stCtrl{};
    stCtrl.udwPort = 21;
    tagTAVRINXWTimingSwitchPower stTiming{1, 1, "a", "b"};
    std::uint32_t udwLastChange = 4;
    struct Row {
        const char* pszMethod;
        std::string strPath;
        std::function<int32_t()> fnCall;
    };
    const Row astRows[] = {
        {"PUT", wall(1, "Scenes/Windows/2/SplitScreenZoom"),
         [&] { return TAVRIN_XW_SetSplitScreen(handle(), 1, 2, &stSplit); }},
        {"PUT", wall(1, "Scenes/Windows/2/ScreenZoom"), [&] { return TAVRIN_XW_ZoomScreen(handle(), 1, 2, &stZoom); }},
        {"PUT", wall(1, "CurrentScene/WindowsNameDisplay"),
         [&] { return TAVRIN_XW_ModifyWndNameDisplay(handle(), 1, 0); }},
        {"GET", wall(1, "SceenControl"), [&] { return TAVRIN_XW_GetSceenCtrlParam(handle(), 1, &stCtrl); }},
        {"PUT", wall(1, "SceenControl"),
         [&] { return TAVRIN_XW_SetSceenCtrlParam(handle(), 1, &stCtrl, &udwLastChange); }},
        {"PUT", wall(1, "ManualSwitchPower"), [&] { return TAVRIN_XW_ManualSwitchPower(handle(), 1, &stManual); }},
        {"PUT", wall(1, "DelaySwitchPower"), [&] { return TAVRIN_XW_DelaySwitchPower(handle(), 1, &stDelay); }},
        {"DELETE", wall(1, "DelaySwitchPower"), [&] { return TAVRIN_XW_DelDelaySwitchPower(handle(), 1); }},
        {"GET", wall(1, "TimingSwitchPower"), [&] { return TAVRIN_XW_GetTimingSwitchPower(handle(), 1, &stTiming); }},
        {"PUT", wall(1, "TimingSwitchPower"),
         [&] { return TAVRIN_XW_SetTimingSwitchPower(handle(), 1, &stTiming, &udwLastChange); }},
    };
    for (const Row& stRow : astRows) {
        // The refusal carries values that a careless read would take.
        answer(stRow.pszMethod, stRow.strPath,
               {{"LastChange", 99}, {"Port", 99}, {"PowerOnEnabled", 0}, {"PowerOffTime", "zz"}}, kRefused);
        EXPECT_EQ(stRow.fnCall(), TAVRIN_FALSE) << stRow.strPath;
        EXPECT_EQ(TAVRIN_GetLastError(), kRefused) << stRow.strPath;
    }
    EXPECT_EQ(udwLastChange, 4U);
    EXPECT_EQ(stCtrl.udwPort, 21U);
    EXPECT_EQ(stTiming.bPowerOnEnabled, 1);
    EXPECT_STREQ(stTiming.szPowerOffTime, "b");
    EXPECT_TRUE(logged("TAVRIN_XW_ZoomScreen fail, retcode : 60005"));
    EXPECT_TRUE(logged("Del Delay Switch Power fail, retcode : 60005"));

    // A success without "Data" is no success, though nothing of it would be read.
    m_pHyla->server().setReply("PUT", wall(1, "Scenes/Windows/2/ScreenZoom"), {200, {}, sim::hylaEnvelope(nullptr)});
    EXPECT_EQ(TAVRIN_XW_ZoomScreen(handle(), 1, 2, &stZoom), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
}

TEST_F(ScreensTest, BaseMapsSendNothingAndTheirListIsAlwaysEmpty)
{
    tagTAVRINXWScreenBaseMapInfo stScreenMap;
    std::memset(&stScreenMap, 0x5a, sizeof stScreenMap);
    tagTAVRINXWBaseMapInfo stMap;
    std::memset(&stMap, 0xa5, sizeof stMap);
    const tagTAVRINXWScreenBaseMapInfo stScreenMapBefore = stScreenMap;
    const tagTAVRINXWBaseMapInfo stMapBefore = stMap;
    std::uint32_t udwLastChange = 1234;
    char acPicture[4] = {1, 2, 3, 4};
    const std::size_t uiSent = sent();

    EXPECT_EQ(TAVRIN_XW_BindBaseMap(handle(), 1, &stScreenMap, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_UnBindBaseMap(handle(), 1, &stScreenMap, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_ModifyBindedBaseMap(handle(), 1, &stScreenMap, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_GetBindedBaseMap(handle(), 1, &stScreenMap), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_GetBaseMap(handle(), &stMap), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_DeleteBaseMap(handle(), -1), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_UploadBaseMap(handle(), &stMap, acPicture), TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stScreenMap, &stScreenMapBefore, sizeof stScreenMap), 0);
    EXPECT_EQ(std::memcmp(&stMap, &stMapBefore, sizeof stMap), 0);
    EXPECT_EQ(udwLastChange, 1234U);

    void* lpFind = TAVRIN_XW_FindBaseMapList(handle());
    ASSERT_NE(lpFind, nullptr);
    EXPECT_EQ(sent(), uiSent);
    // Another family's close leaves the list open.
    EXPECT_EQ(TAVRIN_XW_FindCloseWnd(lpFind), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(TAVRIN_XW_FindNextBaseMap(lpFind, &stMap), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    }
    EXPECT_EQ(std::memcmp(&stMap, &stMapBefore, sizeof stMap), 0);
    EXPECT_EQ(TAVRIN_XW_FindCloseBaseMap(lpFind), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_FindNextBaseMap(lpFind, &stMap), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_XW_FindCloseBaseMap(lpFind), TAVRIN_TRUE);
}

} // namespace
