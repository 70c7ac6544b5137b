// A device of a simulated cloud account, reached in the network modes that a test chooses: a simulated ONVIF
// camera whose password is the dynamic one of the cloud's time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/common_func.h"
#include "simulator/cloud_service.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace cloudtest {

inline constexpr const char* kCloudTime = "1766880000";

inline std::string dynamicPassword(const std::string& strTime)
{
    std::string strPasswd;
    CCommonFuncDEV::CalcDynamicPasswd("A", "KSN0001", strTime, "SN0001", strPasswd);
    return strPasswd;
}

class CloudDeviceLogin : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_oCloud.setCloudTime(kCloudTime);
        m_oCloud.addAccount("alice", "s3cret&pw");
        sim::OnvifConfig stConfig;
        stConfig.password = dynamicPassword(kCloudTime);
        m_pCamera = std::make_unique<sim::OnvifDevice>(stConfig);
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    /** The camera in the account, reached in the given network modes. */
    void addCamera(std::initializer_list<int> modes, const std::string& strEncryptType = "A",
                   const std::function<void(sim::CloudDevice&)>& fnEdit = {})
    {
        sim::CloudDevice device;
        device.devUserName = "dev-0001";
        device.name = "Front door";
        device.serial = "SN0001";
        device.accessKey = "key&1 #";
        device.encryptKey = "KSN0001";
        device.encryptType = strEncryptType;
        device.loginUser = m_pCamera->config().user;
        device.httpPort = 81;
        device.sdkPort = 8001;
        device.livePort = 1936;
        for (const int iMode : modes)
            device.endpoints[iMode] = {m_pCamera->address(), m_pCamera->port(), 8554, 0};
        if (fnEdit)
            fnEdit(device);
        m_oCloud.addDevice("alice", device);
        m_pAccount = TAVRIN_LoginCloud(m_oCloud.url().c_str(), "alice", "s3cret&pw");
        ASSERT_NE(m_pAccount, nullptr);
    }

    tagTAVRINCloudDevLoginInfoEx record(const char* pszPassword = "", int iConnectMode = 1) const
    {
        tagTAVRINCloudDevLoginInfoEx stInfo{};
        std::strcpy(stInfo.szDevUserName, "dev-0001");
        std::strcpy(stInfo.szPassword, pszPassword);
        stInfo.dwConnectMode = iConnectMode;
        return stInfo;
    }

    sim::CCloudService m_oCloud;
    std::unique_ptr<sim::OnvifDevice> m_pCamera;
    void* m_pAccount = nullptr;
    tagTAVRINDeviceInfo m_stInfo{};
};

} // namespace cloudtest
