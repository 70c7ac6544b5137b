// The cloud side of a logged-in HYLA device: its cloud switch and its registration data.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session/device_fixture.h"
#include "simulator/hyla_table.h"
#include "tavrin/cloud.h"

using namespace session_test;

namespace {

class DeviceCloud : public SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Camera, kCamera); }

    std::string lastBody(const char* pszMethod) const
    {
        std::string strBody;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            if (stRequest.method == pszMethod && stRequest.path == "/HYLA/V1.0/Network/Cloud")
                strBody = stRequest.body;
        return strBody;
    }
};

TEST_F(DeviceCloud, TheCloudStateIsSentAsItIs)
{
    m_pHyla->server().setReply("PUT", "/HYLA/V1.0/Network/Cloud", {200, {}, R"({"Response":{"StatusCode":0}})"});
    for (const int iState : {1, 0, -1}) {
        ASSERT_EQ(TAVRIN_SetCloudState(handle(), iState), TAVRIN_TRUE);
        EXPECT_EQ(lastBody("PUT"), "{\"Enabled\":" + std::to_string(iState) + "}");
    }
    m_pHyla->server().setReply("PUT", "/HYLA/V1.0/Network/Cloud", {200, {}, R"({"Response":{"StatusCode":12}})"});
    EXPECT_EQ(TAVRIN_SetCloudState(handle(), 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 12);
}

TEST_F(DeviceCloud, ManageInfoReadsTheCodeFirstAndCutsLongTexts)
{
    tagTAVRINDevManageInfo stInfo{};
    std::strcpy(stInfo.szActiveCode, "kept");
    std::strcpy(stInfo.szSerialNumber, "kept too");
    // The registration code cannot be read: the serial number is not asked for.
    EXPECT_EQ(TAVRIN_GetDevManageInfo(handle(), &stInfo), TAVRIN_FALSE);
    EXPECT_STREQ(stInfo.szSerialNumber, "kept too");

    m_pHyla->setData("Network/Cloud", {{"ActiveCode", std::string(80, 'A')}});
    m_pHyla->server().setReply("GET", "/HYLA/V1.0/System/DeviceInfo",
                               sim::hylaOffTable(sim::hylaReply({{"SerialNumber", 7}})));
    ASSERT_EQ(TAVRIN_GetDevManageInfo(handle(), &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(std::string(stInfo.szActiveCode), std::string(63, 'A'));
    EXPECT_STREQ(stInfo.szSerialNumber, "kept too") << "a number is not a text";
    m_pHyla->setData("System/DeviceInfo", {{"SerialNumber", "SN-9"}});
    ASSERT_EQ(TAVRIN_GetDevManageInfo(handle(), &stInfo), TAVRIN_TRUE);
    EXPECT_STREQ(stInfo.szSerialNumber, "SN-9");
    EXPECT_EQ(TAVRIN_GetDevManageInfo(handle(), nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

} // namespace
