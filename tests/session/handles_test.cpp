// A handle names one object for the life of the process: once its object has gone, the handle is refused, even
// when a new object of the same kind takes the old one's memory.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

using sim::OnvifDevice;

class Handles : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    static void* login(const OnvifDevice& device)
    {
        tagTAVRINDeviceInfo stInfo{};
        return TAVRIN_Login(device.address().c_str(), static_cast<int16_t>(device.port()), device.config().user.c_str(),
                            device.config().password.c_str(), &stInfo);
    }
};

constexpr int kRounds = 5;

// Each round logs out of one camera and into the other, whose session object the allocator is free to place where
// the old one was: the old handle must reach neither.
TEST_F(Handles, LoggedOutDeviceHandleNeverReachesTheNextLogin)
{
    OnvifDevice first;
    OnvifDevice second;
    ASSERT_TRUE(first.running() && second.running());
    OnvifDevice* apCameras[] = {&first, &second};
    std::set<void*> setIssued;
    void* pvOld = login(first);
    ASSERT_NE(pvOld, nullptr) << TAVRIN_GetLastError();
    setIssued.insert(pvOld);
    for (int i = 1; i <= kRounds; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        ASSERT_EQ(TAVRIN_Logout(pvOld), TAVRIN_TRUE);
        OnvifDevice& next = *apCameras[i % 2];
        void* pvNew = login(next);
        ASSERT_NE(pvNew, nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(setIssued.insert(pvNew).second) << "a handle came back: " << pvNew;

        next.clearRequests();
        tagTAVRINSystemTimeInfo stTime{};
        EXPECT_EQ(TAVRIN_GetSystemTimeCfg(pvOld, &stTime), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
        EXPECT_TRUE(next.operations().empty()) << "the stale handle reached the camera logged in now";
        char szPassword[64] = {};
        EXPECT_EQ(TAVRIN_GetDevPassword(pvOld, szPassword), TAVRIN_FALSE);
        EXPECT_STREQ(szPassword, "");
        // The new handle works, and the old one cannot log it out.
        EXPECT_EQ(TAVRIN_Logout(pvOld), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetSystemTimeCfg(pvNew, &stTime), TAVRIN_TRUE) << TAVRIN_GetLastError();
        pvOld = pvNew;
    }
    EXPECT_EQ(TAVRIN_Logout(pvOld), TAVRIN_TRUE);
}

// A closed find list is freed, and the next list of the same kind may take its memory: the closed handle must say
// so rather than hand out the new list's records.
TEST_F(Handles, ClosedFindHandleNeverReachesTheNextList)
{
    OnvifDevice camera;
    ASSERT_TRUE(camera.running());
    void* pvUser = login(camera);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    std::set<void*> setIssued{pvUser};
    void* pvOld = TAVRIN_FindAlarmInputList(pvUser);
    ASSERT_NE(pvOld, nullptr) << TAVRIN_GetLastError();
    setIssued.insert(pvOld);
    for (int i = 1; i <= kRounds; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        ASSERT_EQ(TAVRIN_FindCloseAlarmInputList(pvOld), TAVRIN_TRUE);
        void* pvNew = TAVRIN_FindAlarmInputList(pvUser);
        ASSERT_NE(pvNew, nullptr) << TAVRIN_GetLastError();
        EXPECT_TRUE(setIssued.insert(pvNew).second) << "a handle came back: " << pvNew;

        tagTAVRINAlarmInputInfo stInput{};
        EXPECT_EQ(TAVRIN_FindNextAlarmInputInfo(pvOld, &stInput), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
        EXPECT_EQ(TAVRIN_FindNextAlarmInputInfo(pvNew, &stInput), TAVRIN_TRUE) << "the new list keeps its records";
        pvOld = pvNew;
    }
    EXPECT_EQ(TAVRIN_FindCloseAlarmInputList(pvOld), TAVRIN_TRUE);
    // A device handle is no find handle, and a find handle no device handle.
    tagTAVRINAlarmInputInfo stInput{};
    EXPECT_EQ(TAVRIN_FindNextAlarmInputInfo(pvUser, &stInput), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    tagTAVRINSystemTimeInfo stTime{};
    EXPECT_EQ(TAVRIN_GetSystemTimeCfg(pvOld, &stTime), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

} // namespace
