// A simulated cloud with one account and two devices, and the client set up against it.
#pragma once

#include <curl/curl.h>
#include <gmock/gmock.h>

#include <string>

#include "platform/cloud/cirra.h"
#include "simulator/cloud_service.h"

namespace cloudtest {

// The library leaves libcurl's global set-up to its initialisation; these tests reach below it.
class CurlEnvironment : public testing::Environment {
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_ALL); }
    void TearDown() override { curl_global_cleanup(); }
};

inline sim::CloudDevice camera(const std::string& devUserName, const std::string& name, const std::string& serial)
{
    sim::CloudDevice device;
    device.devUserName = devUserName;
    device.name = name;
    device.serial = serial;
    device.regCode = "REG-" + serial;
    device.accessKey = "key-" + serial;
    device.encryptKey = "K" + serial;
    device.encryptType = "A";
    device.loginUser = "admin";
    device.channels = {{1, 1, name + " 1", serial + "-1"}, {2, 0, name + " 2", serial + "-2"}};
    device.endpoints[1] = {"127.0.0.1", 8080, 8554, 0};
    device.endpoints[4] = {"127.0.0.2", 9080, 9554, 5};
    return device;
}

class CloudTest : public testing::Test {
protected:
    void SetUp() override
    {
        CIRRA_Init();
        ASSERT_TRUE(m_oCloud.server().isRunning());
        m_oCloud.addAccount("alice", "s3cret&pw");
        m_oCloud.addAccount("bob", "hunter2");
        m_oCloud.addDevice("alice", camera("dev-0001", "Front door", "SN0001"));
        m_oCloud.addDevice("alice", camera("dev-0002", "Garage", "SN0002"));
    }
    void TearDown() override { CIRRA_Cleanup(); }

    void* login(const char* user = "alice", const char* password = "s3cret&pw")
    {
        return CIRRA_Login(m_oCloud.url().c_str(), user, password);
    }

    sim::CCloudService m_oCloud;
};

} // namespace cloudtest
