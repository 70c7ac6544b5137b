// Logging in to simulated devices through the exported functions, and out again.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "api/frame.h"
#include "base/log_capture.h"
#include "session/sigleObject.h"
#include "session_support.h"
#include "simulator/http_server.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

using sim::DeviceKind;
using sim::OnvifConfig;
using sim::OnvifDevice;

/** The library initialised for one test. */
class Login : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    LogCapture m_oLog;
};

std::int16_t port16(std::uint16_t usPort)
{
    return static_cast<std::int16_t>(usPort);
}

void* login(const OnvifDevice& device, tagTAVRINDeviceInfo& stInfo, const char* pszPassword = nullptr)
{
    return TAVRIN_Login(device.address().c_str(), port16(device.port()), device.config().user.c_str(),
                        pszPassword ? pszPassword : device.config().password.c_str(), &stInfo);
}

tagTAVRINLoginInfo record(const OnvifDevice& device, std::uint32_t uiMode)
{
    tagTAVRINLoginInfo stInfo{};
    stInfo.dwLoginMode = uiMode;
    std::strcpy(stInfo.szDevIP, device.address().c_str());
    std::strcpy(stInfo.szUserName, device.config().user.c_str());
    std::strcpy(stInfo.szPassword, device.config().password.c_str());
    stInfo.dwDevPort = device.port();
    return stInfo;
}

/** What the device was sent, in order: "GET <path>" for a page, the operation's name for SOAP. */
std::vector<std::string> seen(OnvifDevice& device)
{
    const std::vector<std::string> vecOperations = device.operations();
    std::vector<std::string> vecSeen;
    std::size_t uiNext = 0;
    for (const sim::Request& request : device.http().requests()) {
        if (request.method == "POST" && uiNext < vecOperations.size())
            vecSeen.push_back(vecOperations[uiNext++]);
        else
            vecSeen.push_back(request.method + " " + request.path);
    }
    return vecSeen;
}

/** The vendor's camera with every one of its three profiles a stream. */
OnvifConfig cameraOfThreeStreams()
{
    OnvifConfig config;
    for (sim::MediaProfile& profile : config.model.profiles)
        profile.fixed = true;
    return config;
}

TEST_F(Login, CameraIsTypedCountedAndSharedUntilLogout)
{
    OnvifDevice camera(cameraOfThreeStreams());
    ASSERT_TRUE(camera.running());
    ASSERT_EQ(camera.config().model.profiles.size(), 3U);
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = login(camera, stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(m_oLog.has(ns_OstrelDEV::textf("TAVRIN_Login. Login succeed, IP : 127.0.0.1, userID : %p", pvHandle)));
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_IPC);
    EXPECT_EQ(stInfo.dwChannelNum, 1);
    EXPECT_EQ(stInfo.wAlarmInPortNum, 2);
    EXPECT_EQ(stInfo.wAlarmOutPortNum, 1);
    EXPECT_EQ(seen(camera), (std::vector<std::string>{
                                "GET /HYLA/V1.0/System/Security/RSA", "GET /Version.html", "GET /Mapping.html",
                                "GetCapabilities", "GetScopes", "GetVideoSources", "GetAudioSources", "GetProfiles",
                                "GET /HYLA/V1.0/System/DeviceInfo", "GetDigitalInputs", "GetRelayOutputs"}));

    tagTAVRINVideoChlDetailInfo stChannel{};
    EXPECT_TRUE(TAVRIN_QueryVideoChlInfo(pvHandle, 1, &stChannel));
    EXPECT_EQ(stChannel.dwStreamNum, 3);
    tagTAVRINDevLoginSuccessInfo stReached{};
    stReached.dwNetWorkMode = 7;
    EXPECT_TRUE(TAVRIN_GetDevLoginSuccessInfo(pvHandle, &stReached));
    EXPECT_EQ(stReached.dwNetWorkMode, 0);
    char szPassword[64];
    EXPECT_TRUE(TAVRIN_GetDevPassword(pvHandle, szPassword));
    EXPECT_STREQ(szPassword, camera.config().password.c_str());

    camera.clearRequests();
    camera.http().clearRequests();
    tagTAVRINDeviceInfo stAgain{};
    EXPECT_EQ(login(camera, stAgain), pvHandle) << "the same login data share one session";
    EXPECT_EQ(stAgain.dwDevType, TAVRIN_DEVICE_IPC);
    EXPECT_EQ(seen(camera), (std::vector<std::string>{"GetDigitalInputs", "GetRelayOutputs"}))
        << "only the alarm ports are read again";
    tagTAVRINLoginInfo stV2 = record(camera, 2);
    EXPECT_EQ(TAVRIN_LoginV2(&stV2), pvHandle) << "whatever the login function";

    EXPECT_TRUE(TAVRIN_Logout(pvHandle));
    EXPECT_FALSE(TAVRIN_Logout(pvHandle));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_FALSE(TAVRIN_GetDevPassword(pvHandle, szPassword));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

TEST_F(Login, LoginWorksAgainAfterCleanupAndInit)
{
    OnvifDevice camera;
    tagTAVRINDeviceInfo stInfo{};
    void* pvFirst = login(camera, stInfo);
    ASSERT_NE(pvFirst, nullptr);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(TAVRIN_Init(), 1);
    char szPassword[64];
    EXPECT_FALSE(TAVRIN_GetDevPassword(pvFirst, szPassword)) << "the old session went with the clean-up";
    void* pvSecond = login(camera, stInfo);
    ASSERT_NE(pvSecond, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(TAVRIN_Logout(pvSecond));
}

TEST_F(Login, RefusalsGiveTheirCodes)
{
    OnvifDevice camera;
    OnvifConfig vmsConfig;
    vmsConfig.model.scopes = {"onvif://www.onvif.org/type/Network_VMS", "onvif://www.onvif.org/name/Vms"};
    OnvifDevice vms(vmsConfig);
    const std::uint16_t usClosed = [] {
        sim::CHttpServer gone;
        return static_cast<std::uint16_t>(gone.port());
    }();

    struct Case {
        const char* pszWhat;
        const char* pszAddr;
        std::uint16_t usPort;
        const char* pszUser;
        const char* pszPassword;
        int iCode;
    } const astCases[] = {
        {"empty user", "127.0.0.1", camera.port(), "", "x", TAVRIN_E_INVALID_PARAM},
        {"wrong password", "127.0.0.1", camera.port(), "admin", "wrong", TAVRIN_E_NOT_AUTHORIZED},
        {"closed port", "127.0.0.1", usClosed, "admin", "x", TAVRIN_E_SOAP_TRANSPORT},
        {"management server", "127.0.0.1", vms.port(), "admin", "Sim-Pa55word", TAVRIN_E_DEVICE_IS_VMS},
    };
    for (const Case& stCase : astCases) {
        camera.http().clearRequests();
        tagTAVRINDeviceInfo stInfo{};
        EXPECT_EQ(TAVRIN_Login(stCase.pszAddr, port16(stCase.usPort), stCase.pszUser, stCase.pszPassword, &stInfo),
                  nullptr)
            << stCase.pszWhat;
        EXPECT_EQ(TAVRIN_GetLastError(), stCase.iCode) << stCase.pszWhat;
    }
    tagTAVRINDeviceInfo stRefused{};
    EXPECT_EQ(TAVRIN_Login_All("127.0.0.1", port16(camera.port()), "admin", "wrong", &stRefused), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_AUTHORIZED);
    EXPECT_TRUE(m_oLog.has("TAVRIN_Login_All. Login fail,IP : 127.0.0.1"));

    camera.http().clearRequests();
    tagTAVRINDeviceInfo stInfo{};
    EXPECT_EQ(TAVRIN_Login("127.0.0.1", port16(camera.port()), "", "x", &stInfo), nullptr);
    EXPECT_TRUE(camera.http().requests().empty()) << "an empty user name sends nothing";
}

TEST_F(Login, PlainCameraNeedsAModeThatAdmitsEveryMake)
{
    OnvifDevice plain(OnvifConfig(DeviceKind::PlainCamera));
    tagTAVRINDeviceInfo stInfo{};
    EXPECT_EQ(login(plain, stInfo), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_DEVICE_NOT_ADMITTED);
    EXPECT_TRUE(m_oLog.has("TAVRIN_Login. Login fail,IP : " + plain.address()));
    tagTAVRINLoginInfo stRecord = record(plain, 0);
    EXPECT_EQ(TAVRIN_LoginV2(&stRecord), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_DEVICE_NOT_ADMITTED);

    void* pvAll = TAVRIN_Login_All(plain.address().c_str(), port16(plain.port()), plain.config().user.c_str(),
                                   plain.config().password.c_str(), &stInfo);
    ASSERT_NE(pvAll, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(m_oLog.has(
        ns_OstrelDEV::textf("TAVRIN_Login_All. Login succeed, IP : %s, userID : %p", plain.address().c_str(), pvAll)));
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_UNKNOWN);
    EXPECT_EQ(stInfo.dwChannelNum, 1) << "its one source";
    EXPECT_TRUE(TAVRIN_Logout(pvAll));

    stRecord.dwLoginMode = 2;
    void* pvV2 = TAVRIN_LoginV2(&stRecord);
    ASSERT_NE(pvV2, nullptr) << TAVRIN_GetLastError();
    EXPECT_TRUE(TAVRIN_Logout(pvV2));
}

TEST_F(Login, LoginRecordIsCheckedBeforeAnythingIsSent)
{
    OnvifDevice camera;
    struct Case {
        const char* pszWhat;
        void (*pfSpoil)(tagTAVRINLoginInfo&);
    } const astCases[] = {
        {"mode 4", [](tagTAVRINLoginInfo& st) { st.dwLoginMode = 4; }},
        {"empty address", [](tagTAVRINLoginInfo& st) { st.szDevIP[0] = '\0'; }},
        {"empty user", [](tagTAVRINLoginInfo& st) { st.szUserName[0] = '\0'; }},
        {"empty password", [](tagTAVRINLoginInfo& st) { st.szPassword[0] = '\0'; }},
        {"unterminated password", [](tagTAVRINLoginInfo& st) { std::memset(st.szPassword, 'p', 64); }},
        {"port above 65535", [](tagTAVRINLoginInfo& st) { st.dwDevPort += 65536; }},
        {"negative port", [](tagTAVRINLoginInfo& st) { st.dwDevPort = -1; }},
        {"cloud mode without account", [](tagTAVRINLoginInfo& st) { st.dwLoginMode = 1; }},
    };
    for (const std::uint32_t uiMode : {0u, 2u}) {
        for (const Case& stCase : astCases) {
            tagTAVRINLoginInfo stRecord = record(camera, uiMode);
            stCase.pfSpoil(stRecord);
            EXPECT_EQ(TAVRIN_LoginV2(&stRecord), nullptr) << stCase.pszWhat;
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM) << stCase.pszWhat;
        }
    }
    EXPECT_TRUE(camera.http().requests().empty());
}

TEST_F(Login, LoginV2ReadsNoCameraChannelsButTheDecoderOutputs)
{
    OnvifDevice camera;
    tagTAVRINLoginInfo stRecord = record(camera, 0);
    void* pvCamera = TAVRIN_LoginV2(&stRecord);
    ASSERT_NE(pvCamera, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(camera.operations(), (std::vector<std::string>{"GetCapabilities", "GetScopes"}));
    tagTAVRINVideoChlDetailInfo stChannel{};
    EXPECT_FALSE(TAVRIN_QueryVideoChlInfo(pvCamera, 1, &stChannel)) << "no channel table yet";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    OnvifDevice decoder(OnvifConfig(DeviceKind::Decoder));
    stRecord = record(decoder, 0);
    void* pvDecoder = TAVRIN_LoginV2(&stRecord);
    ASSERT_NE(pvDecoder, nullptr) << TAVRIN_GetLastError();
    tagTAVRINDeviceInfo stInfo{};
    ASSERT_TRUE(TAVRIN_GetDeviceInfo(pvDecoder, &stInfo));
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_DECODER);
    EXPECT_EQ(stInfo.dwChannelNum, 4) << "a decoder counts its outputs";
}

TEST_F(Login, RecorderReportingHylaType4Becomes103OnlyThroughLogin)
{
    OnvifDevice recorder(OnvifConfig(DeviceKind::Recorder));
    recorder.http().setReply("GET", "/HYLA/V1.0/System/DeviceInfo", sim::hylaReply({{"DeviceType", 4}}));
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = login(recorder, stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_HYLA_NVR);
    EXPECT_TRUE(TAVRIN_Logout(pvHandle));

    tagTAVRINLoginInfo stRecord = record(recorder, 0);
    pvHandle = TAVRIN_LoginV2(&stRecord);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    ASSERT_TRUE(TAVRIN_GetDeviceInfo(pvHandle, &stInfo));
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_NVR);
}

TEST_F(Login, MappingPageSendsOnvifToTheNatPort)
{
    OnvifDevice camera;
    // The router answers the login port with pages that name it as the mapped HTTP port of the camera behind it.
    sim::CHttpServer router;
    const std::string strRouter = std::to_string(router.port());
    const std::string strCamera = std::to_string(camera.port());
    router.setReply("GET", "/Version.html", sim::Reply{200, {}, R"({"URL":"Mapping.html"})"});
    router.setReply("GET", "/Mapping.html",
                    sim::Reply{200,
                               {},
                               R"({"HTTPPort":"80","NATHTTPPort":")" + strRouter + R"(","NATONVIFPort":")" + strCamera +
                                   R"(","NATRTSPPort":"10554","ONVIFPort":"1"})"});
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle =
        TAVRIN_Login("127.0.0.1", port16(static_cast<std::uint16_t>(router.port())), "admin", "Sim-Pa55word", &stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_IPC);
    tagTAVRINDevLoginSuccessInfo stReached{};
    ASSERT_TRUE(TAVRIN_GetDevLoginSuccessInfo(pvHandle, &stReached));
    EXPECT_EQ(stReached.dwNetWorkMode, 1);
    const std::vector<std::string> vecSeen = seen(camera);
    ASSERT_FALSE(vecSeen.empty());
    EXPECT_EQ(vecSeen.front(), "GetCapabilities") << "the pages and the key are the router's";
    for (const sim::Request& request : router.requests())
        EXPECT_EQ(request.method, "GET") << "no ONVIF request went to the router";
}

TEST_F(Login, ServicesReportedElsewhereAreReachedAtTheLoginAddress)
{
    OnvifConfig config;
    config.reportedHost = "127.0.0.9:80";
    OnvifDevice camera(config);
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = login(camera, stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(stInfo.dwChannelNum, 1);
    EXPECT_EQ(stInfo.wAlarmInPortNum, 2) << "the device-I/O service too";
}

TEST_F(Login, IPv6CameraAsksForItsKeyAfterTheLogin)
{
    OnvifConfig config;
    config.address = "::1";
    OnvifDevice camera(config);
    if (!camera.running())
        GTEST_SKIP() << "no IPv6 loopback here";
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = login(camera, stInfo);
    ASSERT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(stInfo.dwDevType, TAVRIN_DEVICE_IPC);
    EXPECT_EQ(stInfo.dwChannelNum, 1);
    const std::vector<std::string> vecSeen = seen(camera);
    ASSERT_GE(vecSeen.size(), 3u);
    EXPECT_EQ(vecSeen[0], "GET /Version.html");
    EXPECT_EQ(vecSeen[vecSeen.size() - 3], "GET /HYLA/V1.0/System/Security/RSA");
    tagTAVRINDeviceInfo stAgain{};
    EXPECT_EQ(login(camera, stAgain), pvHandle);
}

TEST_F(Login, SilentDeviceFailsAfterTheReceiveTimeOut)
{
    tagTAVRINRevTimeout stTimeout{};
    stTimeout.dwRevTimeOut = 3;
    stTimeout.dwFileReportTimeOut = 30;
    ASSERT_TRUE(TAVRIN_SetRevTimeOut(&stTimeout));
    OnvifDevice camera;
    camera.http().setFault(sim::Fault::Silence, "/onvif/device_service");
    tagTAVRINDeviceInfo stInfo{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(login(camera, stInfo), nullptr);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    EXPECT_GE(elapsed, std::chrono::milliseconds(2900));
    EXPECT_LT(elapsed, std::chrono::seconds(6));
    stTimeout.dwRevTimeOut = 5;
    stTimeout.dwFileReportTimeOut = 60;
    ASSERT_TRUE(TAVRIN_SetRevTimeOut(&stTimeout));
}

TEST_F(Login, DomainNameResolvesAndOpensANewSessionEachTime)
{
    // Without web pages to say otherwise, a device reached by name counts as reached through the name.
    OnvifDevice plain(OnvifConfig(DeviceKind::PlainCamera));
    tagTAVRINDeviceInfo stInfo{};
    void* pvFirst = TAVRIN_Login_All("localhost", port16(plain.port()), "admin", "Sim-Pa55word", &stInfo);
    ASSERT_NE(pvFirst, nullptr) << TAVRIN_GetLastError();
    tagTAVRINDevLoginSuccessInfo stReached{};
    ASSERT_TRUE(TAVRIN_GetDevLoginSuccessInfo(pvFirst, &stReached));
    EXPECT_EQ(stReached.dwNetWorkMode, 1);
    void* pvSecond = TAVRIN_Login_All("localhost", port16(plain.port()), "admin", "Sim-Pa55word", &stInfo);
    EXPECT_NE(pvSecond, nullptr);
    EXPECT_NE(pvSecond, pvFirst) << "the session keeps the resolved address, which the name does not match";
    // With its final dot the name is absolute: it goes to the resolver as it stands, and only a resolver that does
    // not know it (the hosts file matches no absolute name) fails it.
    void* pvAbsolute = TAVRIN_Login_All("localhost.", port16(plain.port()), "admin", "Sim-Pa55word", &stInfo);
    if (!pvAbsolute) {
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SDK_INTERNAL);
    }
}

TEST(LoginPages, VersionPageNamesTheMappingPage)
{
    sim::CHttpServer pages;
    const struct {
        const char* pszBody;
        int iResult;
        const char* pszPath;
    } astCases[] = {
        {R"({"URL":"Mapping.html"})", 0, "/Mapping.html"},
        {R"({"URL":"/ports/map.html"})", 0, "/ports/map.html"},
        {R"({"URL":""})", 0, ""},
        {"<html><body>Not Found</body></html>", TAVRIN_E_JSON_ERROR, "unchanged"},
        {R"({"URL":5})", -1, "unchanged"},
    };
    ns_OstrelDEV::CVavUzeice device;
    for (const auto& stCase : astCases) {
        pages.setReply("GET", "/Version.html", sim::Reply{200, {}, stCase.pszBody});
        std::string strPath = "unchanged";
        EXPECT_EQ(device.parseVersionHtml(pages.url("/Version.html"), strPath), stCase.iResult) << stCase.pszBody;
        EXPECT_EQ(strPath, stCase.pszPath) << stCase.pszBody;
    }
}

TEST(LoginPages, MappingPageDecidesTheNetworkModeAndItsPorts)
{
    sim::CHttpServer pages;
    const struct {
        const char* pszBody;
        int iPort;
        int iResult;
        int iMode; // 9: unchanged
        int iRtsp;
        int iOnvif;
    } astCases[] = {
        {R"({"HTTPPort":"80","NATHTTPPort":"8080","RTSPPort":"10554","ONVIFPort":"8000"})", 80, 0, 0, 10554, 8000},
        {R"({"HTTPPort":"80","NATHTTPPort":"8080","RTSPPort":"10554","NATONVIFPort":"18000"})", 8080, 0, 1, 554, 18000},
        {R"({"HTTPPort":"8080","NATHTTPPort":"8080","ONVIFPort":"1","NATONVIFPort":"2"})", 8080, 0, 0, 554, 1},
        {R"({"HTTPPort":"80","ONVIFPort":"123456789"})", 80, 0, 0, 554, 1234567},
        {R"({"HTTPPort":80,"NATHTTPPort":8080})", 80, TAVRIN_E_JSON_ERROR, 9, 554, 4000},
        {R"({"HTTPPort":"80","NATHTTPPort":"8080"})", 81, TAVRIN_E_JSON_ERROR, 9, 554, 4000},
        {"<html></html>", 80, TAVRIN_E_JSON_ERROR, 9, 554, 4000},
    };
    for (const auto& stCase : astCases) {
        ns_OstrelDEV::CVavUzeice device;
        device.setNetWorkMode(9);
        pages.setReply("GET", "/Mapping.html", sim::Reply{200, {}, stCase.pszBody});
        int iRtsp = 554;
        int iOnvif = 4000;
        EXPECT_EQ(device.parseMappingHtml(stCase.iPort, pages.url("/Mapping.html"), iRtsp, iOnvif), stCase.iResult)
            << stCase.pszBody;
        EXPECT_EQ(device.getNetWorkMode(), stCase.iMode) << stCase.pszBody;
        EXPECT_EQ(iRtsp, stCase.iRtsp) << stCase.pszBody;
        EXPECT_EQ(iOnvif, stCase.iOnvif) << stCase.pszBody;
    }
}

// A password changed during the session reaches the adapters together with the session's own copy.
TEST_F(Login, ChangedPasswordReachesEveryUser)
{
    OnvifDevice camera;
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle = login(camera, stInfo);
    ASSERT_NE(pvHandle, nullptr);
    {
        const CDeviceRef device(*CSingleObjectDEV::current(), pvHandle);
        ASSERT_NE(device.get(), nullptr);
        device.get()->setPasswd("changed");
        COnvifDeviceInfo stIdentity;
        EXPECT_EQ(device.get()->onvif().getDeviceInfo(stIdentity), TAVRIN_E_NOT_AUTHORIZED);
        EXPECT_EQ(device.get()->hyla().loginInfo().m_strPassword, "changed");
    }
    char szPassword[64];
    ASSERT_TRUE(TAVRIN_GetDevPassword(pvHandle, szPassword));
    EXPECT_STREQ(szPassword, "changed");
    EXPECT_EQ(login(camera, stInfo, "changed"), pvHandle) << "the duplicate search sees it too";

    {
        const CDeviceRef device(*CSingleObjectDEV::current(), pvHandle);
        device.get()->setPasswd(std::string(70, 'p'));
    }
    std::memset(szPassword, 'x', sizeof szPassword);
    ASSERT_TRUE(TAVRIN_GetDevPassword(pvHandle, szPassword));
    EXPECT_EQ(std::string(szPassword), std::string(63, 'p')) << "cut to the buffer, terminated";
}

} // namespace
