// The cloud's distribution information of a device: asked for once and then kept, and never kept when the cloud
// cannot tell it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cloud_device_fixture.h"
#include "session/sigleObject.h"
#include "tavrin/TavrinSDK.h"
#include "tavrin/cloud.h"

namespace {

using cloudtest::CloudDeviceLogin;

class DistributeInfo : public CloudDeviceLogin {
protected:
    int read(void* pDevice, tagTAVRINCloudDevDistributeInfo& stInfo)
    {
        CSingleObjectDEV& registry = *CSingleObjectDEV::current();
        const CDeviceRef device(registry, pDevice);
        EXPECT_NE(device.get(), nullptr);
        if (!device.get())
            return -2;
        JReadAutoLock guard(registry.cloudAccounts().lock());
        return device.get()->getDistributeInfo(stInfo);
    }

    std::size_t asked()
    {
        const auto requests = m_oCloud.server().requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const sim::Request& r) {
            return r.path == "/cirra/v1/live/distribute";
        }));
    }
};

TEST_F(DistributeInfo, IsAskedForOnceAndThenKept)
{
    addCamera({4, 5});
    const tagTAVRINCloudDevLoginInfoEx stLogin = record();
    void* pDevice = TAVRIN_LoginByDynamicEx(m_pAccount, &stLogin, &m_stInfo);
    ASSERT_NE(pDevice, nullptr);

    tagTAVRINCloudDevDistributeInfo stInfo;
    std::memset(&stInfo, 0x5A, sizeof stInfo);
    ASSERT_EQ(read(pDevice, stInfo), 0);
    EXPECT_EQ(stInfo.dwState, 1);
    EXPECT_EQ(stInfo.dwMaxStreams, 4);
    EXPECT_EQ(stInfo.dwCurStreams, 0);
    EXPECT_STREQ(stInfo.szServer, "127.0.0.1");
    EXPECT_EQ(asked(), 1u);

    tagTAVRINCloudDevDistributeInfo stAgain{};
    ASSERT_EQ(read(pDevice, stAgain), 0);
    EXPECT_EQ(std::memcmp(stAgain.szServer, stInfo.szServer, sizeof stInfo.szServer), 0);
    EXPECT_EQ(stAgain.dwMaxStreams, 4);
    EXPECT_EQ(asked(), 1u) << "the second read is the kept copy";
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
}

TEST_F(DistributeInfo, ADeviceOutsideTheCloudGetsNothingAndKeepsNothing)
{
    addCamera({4, 5});
    void* pDevice = TAVRIN_Login(m_pCamera->address().c_str(), static_cast<int16_t>(m_pCamera->port()),
                                 m_pCamera->config().user.c_str(), m_pCamera->config().password.c_str(), &m_stInfo);
    ASSERT_NE(pDevice, nullptr);
    tagTAVRINCloudDevDistributeInfo stInfo{};
    std::strcpy(stInfo.szServer, "kept");
    EXPECT_EQ(read(pDevice, stInfo), -1);
    EXPECT_EQ(read(pDevice, stInfo), -1) << "a failure is not kept as an answer";
    EXPECT_STREQ(stInfo.szServer, "kept");
    EXPECT_EQ(TAVRIN_Logout(pDevice), TAVRIN_TRUE);
}

} // namespace
