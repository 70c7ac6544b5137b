// Snapshots of a strict standard camera: its snapshot address takes HTTP Digest only, and may name a picture
// server on another host, which gets no credentials of the device's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

std::string readFile(const std::string& strPath)
{
    std::ifstream oFile(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
}

class StandardSnapshot : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_strFolder =
            (std::filesystem::temp_directory_path() / ("tavrin-interop-snapshot-" + std::to_string(getpid()) + "-" +
                                                       testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    }
    void TearDown() override
    {
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
        m_pDevice.reset();
        std::filesystem::remove_all(m_strFolder);
    }

    void login(sim::OnvifConfig stConfig)
    {
        m_pDevice = std::make_unique<sim::OnvifDevice>(std::move(stConfig));
        ASSERT_TRUE(m_pDevice->running());
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login_All(m_pDevice->address().c_str(), static_cast<std::int16_t>(m_pDevice->port()),
                                    m_pDevice->config().user.c_str(), m_pDevice->config().password.c_str(), &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
    }

    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    void* m_pvUser = nullptr;
    std::string m_strFolder;
};

TEST_F(StandardSnapshot, DigestIsSentOnlyInAnswerToTheDevicesChallenge)
{
    login(sim::OnvifConfig(sim::DeviceKind::StandardCamera));
    const std::string strFile = m_strFolder + "/own";
    ASSERT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, strFile.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const std::string strPicture = readFile(strFile + ".jpg");
    EXPECT_EQ(strPicture.substr(0, 2), "\xFF\xD8");
    EXPECT_NE(strPicture.find("standard snapshot"), std::string::npos);

    std::vector<std::string> vecAuthorizations;
    for (const sim::Request& stRequest : m_pDevice->http().requests())
        if (stRequest.path == "/snapshot/MainStreamProfileToken.jpg")
            vecAuthorizations.push_back(stRequest.header("Authorization"));
    ASSERT_EQ(vecAuthorizations.size(), 2u);
    EXPECT_EQ(vecAuthorizations[0], "") << "no credentials before the challenge";
    EXPECT_EQ(vecAuthorizations[1].rfind("Digest ", 0), 0u) << vecAuthorizations[1];
}

// Offered SHA-256 before MD5, the snapshot answers the first, the stronger, and gives the opaque back.
TEST_F(StandardSnapshot, TwoChallengesAreAnsweredWithTheFirstAndItsOpaque)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::StandardCamera);
    stConfig.digestAlgorithm = "SHA-256,MD5";
    login(stConfig);
    const std::string strFile = m_strFolder + "/own";
    ASSERT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, strFile.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_NE(readFile(strFile + ".jpg").find("standard snapshot"), std::string::npos);
    std::vector<sim::Request> vecRequests;
    for (const sim::Request& stRequest : m_pDevice->http().requests())
        if (stRequest.path == "/snapshot/MainStreamProfileToken.jpg")
            vecRequests.push_back(stRequest);
    ASSERT_FALSE(vecRequests.empty());
    const std::string strAuthorization = vecRequests.back().header("Authorization");
    EXPECT_EQ(vecRequests.back().replyStatus, 200);
    EXPECT_NE(strAuthorization.find("algorithm=SHA-256"), std::string::npos) << strAuthorization;
    EXPECT_NE(strAuthorization.find("opaque="), std::string::npos) << strAuthorization;
}

TEST_F(StandardSnapshot, APictureServerOnAnotherHostGetsNoCredentials)
{
    sim::CHttpServer oElsewhere("127.0.0.2");
    ASSERT_TRUE(oElsewhere.isRunning());
    const std::string strPath = "/snapshot/MainStreamProfileToken.jpg";
    oElsewhere.setReply("GET", strPath, {200, {{"Content-Type", "image/jpeg"}}, "\xFF\xD8 elsewhere \xFF\xD9"});
    sim::OnvifConfig stConfig(sim::DeviceKind::StandardCamera);
    stConfig.model.snapshotHost = "127.0.0.2:" + std::to_string(oElsewhere.port());
    login(stConfig);

    const std::string strFile = m_strFolder + "/elsewhere";
    ASSERT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, strFile.c_str(), 0), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(readFile(strFile + ".jpg"), "\xFF\xD8 elsewhere \xFF\xD9");

    // A server elsewhere that asks for credentials is not given the device's.
    sim::AuthConfig stAuth;
    stAuth.user = stConfig.user;
    stAuth.password = stConfig.password;
    stAuth.schemes = {"Digest", "Basic"};
    oElsewhere.requireAuth(stAuth);
    EXPECT_EQ(TAVRIN_CaptureNoPreview(m_pvUser, 1, 0, strFile.c_str(), 0), TAVRIN_FALSE);

    const std::vector<sim::Request> vecRequests = oElsewhere.requests();
    EXPECT_EQ(vecRequests.size(), 2u);
    for (const sim::Request& stRequest : vecRequests)
        EXPECT_FALSE(stRequest.hasHeader("Authorization")) << stRequest.header("Authorization");
}

} // namespace
