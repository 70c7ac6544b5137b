// The whole-device firmware upgrade over the ONVIF device service: the device names where and when to upload.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "session/device_fixture.h"

using namespace session_test;

namespace {

class FirmwareTest : public SimulatedDevice {
protected:
    void SetUp() override
    {
        start(sim::DeviceKind::Camera, kCamera);
        m_strImage.resize(70000);
        for (std::size_t i = 0; i < m_strImage.size(); ++i)
            m_strImage[i] = static_cast<char>(i * 7 % 256);
        std::ofstream("image.bin", std::ios::binary) << m_strImage;
        m_pHyla->server().setReply("POST", "/upload", {200, {}, "ok"});
    }
    /** The device's answer to the start: upload to the HYLA server's "/upload" after `pszDelay`. */
    void answerStart(const char* pszDelay)
    {
        sim::SoapReply stReply;
        stReply.body = sim::envelope("<tds:StartFirmwareUpgradeResponse><tds:UploadUri>" +
                                     m_pHyla->server().url("/upload") + "</tds:UploadUri><tds:UploadDelay>" + pszDelay +
                                     "</tds:UploadDelay><tds:ExpectedDownTime>PT2M</tds:ExpectedDownTime>"
                                     "</tds:StartFirmwareUpgradeResponse>");
        m_pOnvif->setReply("StartFirmwareUpgrade", stReply);
    }
    std::size_t uploads() const { return m_pHyla->server().requests().size(); }

    std::string m_strImage;
};

TEST_F(FirmwareTest, TheImageIsPostedAfterTheDelayAndTheDownTimeReturned)
{
    for (const char* pszDelay : {"PT0.1S", "PT0S"}) {
        answerStart(pszDelay);
        m_pHyla->server().clearRequests();
        int32_t iDownTime = -1;
        ASSERT_EQ(TAVRIN_Upgrade(handle(), "image.bin", &iDownTime), TAVRIN_TRUE) << pszDelay;
        EXPECT_EQ(iDownTime, 120000);
        ASSERT_EQ(uploads(), 1U);
        EXPECT_TRUE(m_pHyla->server().requests()[0].body == m_strImage);
    }
}

TEST_F(FirmwareTest, AnUploadTheDeviceCannotTakeFails)
{
    int32_t iDownTime = -1;
    answerStart("PT21S");
    EXPECT_EQ(TAVRIN_Upgrade(handle(), "image.bin", &iDownTime), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_UPGRADE_FAILED);
    EXPECT_EQ(uploads(), 0U);
    EXPECT_EQ(iDownTime, -1);

    answerStart("PT0.1S");
    m_pHyla->server().setReply("POST", "/upload", {500, {}, "broken"});
    EXPECT_EQ(TAVRIN_Upgrade(handle(), "image.bin", &iDownTime), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_UPGRADE_FAILED);

    // A path that would be cut is refused before anything, even the handle.
    const std::string strLong(249, 'p');
    int iStranger = 0;
    EXPECT_EQ(TAVRIN_Upgrade(&iStranger, strLong.c_str(), &iDownTime), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

} // namespace
