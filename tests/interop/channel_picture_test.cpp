// A standard camera's channel as one channel query reports it, a zoom to an area that only the vendor's own service
// offers, and picture values read and written back.

#include <gtest/gtest.h>

#include <cstring>

#include "interop/logged_in_camera.h"

namespace {

class StandardChannelTest : public LoggedInCamera {
protected:
    tagTAVRINImagingSetting readPicture() { return readConfig<tagTAVRINImagingSetting>(1, TAVRIN_GET_IMAGECFG); }
};

TEST_F(StandardChannelTest, OneChannelReportsPtzAsTheChannelListDoes)
{
    // Asked before the channel list has been fetched, so the PTZ flag cannot rest on anything that
    // the list query leaves behind.
    tagTAVRINVideoChlDetailInfo stOne{};
    ASSERT_EQ(TAVRIN_QueryVideoChlInfo(m_pvHandle, 1, &stOne), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(stOne.bPtzSupported, 1) << "before any list";
    tagTAVRINVideoChlDetailInfo astList[2] = {};
    // Goes in as the room in the array, 2, and comes back as the number of channels filled, 1.
    std::int32_t iCount = 2;
    ASSERT_EQ(TAVRIN_QueryVideoChlDetailList(m_pvHandle, &iCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(iCount, 1);
    EXPECT_EQ(astList[0].bPtzSupported, 1);
    // Wipes the first answer, so the 1 checked below must come from the second query.
    std::memset(&stOne, 0, sizeof stOne);
    ASSERT_EQ(TAVRIN_QueryVideoChlInfo(m_pvHandle, 1, &stOne), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(stOne.bPtzSupported, 1) << "after the list";
}

TEST_F(StandardChannelTest, AnAreaZoomFailsAtOnceWithoutTheVendorsService)
{
    tagTAVRINPtzOperateAreaInfo stArea = {2000, 3000, 8000, 7000};
    EXPECT_EQ(TAVRIN_PTZSelZoomIn_Other(m_pvHandle, 1, &stArea), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_SUPPORTED);
    // The error alone would not show that the call failed at once. No request for the area
    // operation reached the camera.
    EXPECT_TRUE(requestsOf("OperatePtzArea").empty());
}

TEST_F(StandardChannelTest, PictureValuesWrittenBackUnchangedStayAsTheyWere)
{
    tagTAVRINImagingSetting stSetting = readPicture();
    // The device's 50 on a range of 0 to 100 is 127.5 on the 0 to 255 used here, and reads as 127.
    EXPECT_EQ(stSetting.dwBrightness, 127);
    stSetting.dwContrast = 255;
    ASSERT_EQ(TAVRIN_SetDevConfig(m_pvHandle, 1, TAVRIN_SET_IMAGECFG, &stSetting, sizeof stSetting), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    const sim::ImagingState stNow = m_oDevice.imaging();
    // Converting 127 straight back would give about 49.8, so an exact 50 shows that an unchanged
    // value keeps what the device had. The contrast did change, and its 255 becomes 100.
    EXPECT_FLOAT_EQ(stNow.brightness, 50.0F);
    EXPECT_FLOAT_EQ(stNow.colorSaturation, 50.0F);
    EXPECT_FLOAT_EQ(stNow.sharpness, 50.0F);
    EXPECT_FLOAT_EQ(stNow.contrast, 100.0F) << "the value that changed is written on the device's range";
    const tagTAVRINImagingSetting stAgain = readPicture();
    // Reading and writing back does not make the value drift: it is 127 again.
    EXPECT_EQ(stAgain.dwBrightness, 127);
    EXPECT_EQ(stAgain.dwContrast, 255);
}

} // namespace
