// No password reaches the log file: the operations that carry credentials run against simulated devices that
// check them, at every log level, and the file that they wrote is searched for the passwords in every form in
// which they travel.

#include <glib.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "session/device_fixture.h"
#include "simulator/http_server.h"
#include "simulator/hyla_device.h"
#include "simulator/hyla_users.h"
#include "simulator/onvif_device.h"
#include "simulator/rtsp_server.h"
#include "tavrin/TavrinSDK.h"

namespace {

constexpr const char* kUser = "admin";
constexpr const char* kLogFile = "password-log/tavrinsdk.log";
constexpr const char* kPassword = "Zq7-Log!Secret";
constexpr const char* kWrongPassword = "Wr0ng-Log!Guess";
constexpr const char* kFirstUserPassword = "Cr8-Log!First";
constexpr const char* kNewUserPassword = "N3w-Log!Member";

std::string readFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string base64(const std::string& strText)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto byteAt = [&](std::size_t i) { return i < strText.size() ? static_cast<unsigned char>(strText[i]) : 0u; };
    std::string strOut;
    for (std::size_t i = 0; i < strText.size(); i += 3) {
        const unsigned uBlock = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        strOut += kAlphabet[(uBlock >> 18) & 63];
        strOut += kAlphabet[(uBlock >> 12) & 63];
        strOut += i + 1 < strText.size() ? kAlphabet[(uBlock >> 6) & 63] : '=';
        strOut += i + 2 < strText.size() ? kAlphabet[uBlock & 63] : '=';
    }
    return strOut;
}

/** Every form in which a password travels: as it stands, escaped in an address, in a Basic header. */
std::vector<std::string> formsOf(const std::string& strPassword)
{
    std::string strEscaped;
    for (const char c : strPassword) {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~", c))
            strEscaped += c;
        else {
            char szHex[4];
            std::snprintf(szHex, sizeof szHex, "%%%02X", static_cast<unsigned char>(c));
            strEscaped += szHex;
        }
    }
    return {strPassword, strEscaped, base64(std::string(kUser) + ":" + strPassword)};
}

/** Fails for each line of the log that holds one of the passwords in any form, and when the log is not UTF-8. */
void expectNoPasswordIn(const std::string& strFile)
{
    const std::string strLog = readFile(strFile);
    ASSERT_FALSE(strLog.empty()) << "the log was not written where the test reads it";
    // The log is text that tools read: a byte that is not UTF-8 makes grep call it a binary file.
    const char* pszBad = nullptr;
    EXPECT_TRUE(g_utf8_validate(strLog.data(), static_cast<gssize>(strLog.size()), &pszBad))
        << "not UTF-8: " << strLog.substr(strLog.rfind('\n', pszBad - strLog.data()) + 1, 120);
    for (const char* pszPassword : {kPassword, kWrongPassword, kFirstUserPassword, kNewUserPassword})
        for (const std::string& strForm : formsOf(pszPassword)) {
            std::size_t uiAt = strLog.find(strForm);
            if (uiAt == std::string::npos)
                continue;
            const std::size_t uiLine = strLog.rfind('\n', uiAt) + 1;
            ADD_FAILURE() << "\"" << strForm
                          << "\" is in the log: " << strLog.substr(uiLine, strLog.find('\n', uiAt) - uiLine);
        }
}

/** The library with its log file in the working directory, where every message of every level goes. */
class PasswordLog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), TAVRIN_TRUE);
        ASSERT_EQ(TAVRIN_SetLogPath("password-log"), TAVRIN_TRUE);
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    /** A camera that checks the UsernameToken of every request. */
    static sim::OnvifConfig camera()
    {
        sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
        stConfig.user = kUser;
        stConfig.password = kPassword;
        return stConfig;
    }

    void* login(const sim::OnvifDevice& device, const char* pszPassword)
    {
        tagTAVRINDeviceInfo stInfo{};
        return TAVRIN_Login(device.address().c_str(), static_cast<int16_t>(device.port()), kUser, pszPassword, &stInfo);
    }

    static void expectNoPasswordInLog() { expectNoPasswordIn(kLogFile); }
};

TEST_F(PasswordLog, LoginsRequestsUsersAndAddressesLogNoPassword)
{
    sim::OnvifDevice camera(PasswordLog::camera());
    ASSERT_TRUE(camera.running());

    // A refused login first, then the right one.
    EXPECT_EQ(login(camera, kWrongPassword), nullptr);
    void* pvUser = login(camera, kPassword);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

    // ONVIF requests with a UsernameToken, and an address that the library hands out with credentials.
    tagTAVRINDeviceInfo stInfo{};
    EXPECT_EQ(TAVRIN_GetDeviceInfo(pvUser, &stInfo), TAVRIN_TRUE) << TAVRIN_GetLastError();
    char szUrl[512] = {};
    EXPECT_EQ(TAVRIN_GetStreamUrl(pvUser, 1, 0, szUrl), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);

    // A camera without the web pages that name its ports: the login logs the page that it did not find.
    sim::OnvifConfig stBare = PasswordLog::camera();
    stBare.model.webPages = false;
    sim::OnvifDevice bare(stBare);
    ASSERT_TRUE(bare.running());
    void* pvBare = login(bare, kPassword);
    ASSERT_NE(pvBare, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_Logout(pvBare), TAVRIN_TRUE);
    expectNoPasswordInLog();
}

/** A recorder whose HYLA side asks for Basic, so that its requests carry the password itself. */
class PasswordLogHyla : public session_test::SimulatedDevice {
protected:
    void SetUp() override
    {
        sim::OnvifConfig stConfig(sim::DeviceKind::Recorder);
        stConfig.user = kUser;
        stConfig.password = kPassword;
        start(stConfig, session_test::kRecorder);
        m_pUsers = std::make_unique<sim::CHylaUsers>(*m_pHyla);
        // The fixture collects the messages; this test wants them in the file.
        Set_WriteLogCallBack(nullptr);
        ASSERT_EQ(TAVRIN_SetLogPath("password-log"), TAVRIN_TRUE);
    }
    void TearDown() override
    {
        m_pUsers.reset();
        SimulatedDevice::TearDown();
    }
    void requireBasic(const char* pszPassword)
    {
        sim::AuthConfig stAuth;
        stAuth.user = kUser;
        stAuth.password = pszPassword;
        stAuth.schemes = {"Basic"};
        m_pHyla->server().requireAuth(stAuth);
    }

    std::unique_ptr<sim::CHylaUsers> m_pUsers;
};

TEST_F(PasswordLogHyla, BasicRequestsAndNewUsersLogNoPassword)
{
    requireBasic(kPassword);
    int32_t iStatus = 0;
    TAVRIN_QueryPackStatus(handle(), "/diag/now", &iStatus);
    ASSERT_FALSE(m_pHyla->server().requests().empty());
    EXPECT_NE(m_pHyla->server().requests().back().header("Authorization").find("Basic "), std::string::npos);

    // The records are too large for the stack.
    const auto pstChange = std::make_unique<tagTAVRINUserModifyDetailInfo>();
    tagTAVRINUserDetailInfo& stUser = pstChange->stUserDetailInfo;
    std::strcpy(stUser.szUserName, "op 1");
    std::strcpy(stUser.szPassword, kFirstUserPassword);
    stUser.udwLevel = 2;
    EXPECT_EQ(TAVRIN_CreateUser(handle(), &stUser), TAVRIN_TRUE) << TAVRIN_GetLastError();
    pstChange->bModifyPassword = 1;
    std::strcpy(pstChange->szNewPassword, kNewUserPassword);
    std::strcpy(pstChange->szCurrentPassword, kFirstUserPassword);
    EXPECT_EQ(TAVRIN_ModifyUser(handle(), pstChange.get()), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ((*m_pUsers->user("op 1"))["Password"], kNewUserPassword);

    // A refusal that echoes secrets: the reply is logged, masked.
    const std::string strEcho = std::string(R"({"Response":{"StatusCode":7,"Data":{"Password":")") + kPassword +
                                R"(","URL":"rtsp://admin:)" + kPassword + R"(@127.0.0.1:554/live"}}})";
    m_pHyla->server().setReply("GET", "/HYLA/V1.0/System/Diagnosis/PackStatus", sim::Reply{200, {}, strEcho});
    EXPECT_EQ(TAVRIN_QueryPackStatus(handle(), "/diag/now", &iStatus), TAVRIN_FALSE);
    EXPECT_NE(readFile(kLogFile).find(R"("Password":"***")"), std::string::npos) << "the reply was not logged";

    // The device now wants another password: the refusals are logged, the password that failed is not.
    requireBasic(kWrongPassword);
    EXPECT_EQ(TAVRIN_QueryPackStatus(handle(), "/diag/now", &iStatus), TAVRIN_FALSE);
    expectNoPasswordIn(kLogFile);
}

} // namespace
