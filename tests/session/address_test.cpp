// The exports that take an address refuse one that names no host before anything is sent, and no call of the
// library reads or writes the process's standard streams, whatever address it is given.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/last_error.h"
#include "base/log_capture.h"
#include "gsoap/soapH.h"
#include "session_support.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "soap/soap_func.h"
#include "support/standard_streams.h"
#include "tavrin/TavrinSDK.h"

namespace {

/** A port on 127.0.0.1 that takes connections into its queue and never answers: it shows whether one came. */
class QuietPort {
public:
    QuietPort() : m_iSocket(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_in stAddress{};
        stAddress.sin_family = AF_INET;
        stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t uiLength = sizeof stAddress;
        EXPECT_EQ(bind(m_iSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress), 0);
        EXPECT_EQ(listen(m_iSocket, 64), 0);
        getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&stAddress), &uiLength);
        m_iPort = ntohs(stAddress.sin_port);
    }
    ~QuietPort() { close(m_iSocket); }
    QuietPort(const QuietPort&) = delete;
    QuietPort& operator=(const QuietPort&) = delete;

    int port() const { return m_iPort; }
    /** How many connections came since the last call. */
    int connections()
    {
        int iCount = 0;
        for (int fd; (fd = accept(m_iSocket, nullptr, nullptr)) >= 0; ++iCount)
            close(fd);
        return iCount;
    }

private:
    int m_iSocket;
    int m_iPort = 0;
};

// Texts that name no host, each once bare and once inside an address with a scheme.
const char* const gapszNoHost[] = {
    "",   " ", " 127.0.0.1",  "127.0.0.1 ",   "127.0.0.1\t", "127.0.0.1\r\nX: y", "127.0.0.1 127.0.0.2",
    "[]", "/", "[127.0.0.1]", "127.0.0.1:80",
};

class AddressCheck : public session_test::Initialised {
protected:
    void SetUp() override
    {
        session_test::Initialised::SetUp();
        // The shortest request time-out, so that a login that does go out ends soon.
        tagTAVRINRevTimeout stTimeOut{};
        stTimeOut.dwRevTimeOut = 3;
        stTimeOut.dwFileReportTimeOut = 30;
        ASSERT_EQ(TAVRIN_SetRevTimeOut(&stTimeOut), TAVRIN_TRUE);
    }
};

struct AddressExport {
    const char* pszName;
    std::function<std::intptr_t(const std::string& strAddress, int iPort, void* pvDevice)> fnCall;
    bool bUrl; // the address goes in after "scheme://" and before "/path"
};

void onListen(tagTAVRINAlarmDeviceInfo, tagTAVRINAlarmListenInfo, void*, int32_t, void*) {}

std::vector<AddressExport> addressExports()
{
    static tagTAVRINDeviceInfo s_stInfo;
    static tagTAVRINPreviewInfo s_stPreview;
    static tagTAVRINPlayBackCond s_stReplay;
    static tagTAVRINFastPlayBackInfo s_stFastReplay;
    const auto loginV2 = [](std::uint32_t dwMode) {
        return [dwMode](const std::string& strAddress, int iPort, void*) -> std::intptr_t {
            tagTAVRINLoginInfo stLogin{};
            stLogin.dwLoginMode = dwMode;
            std::snprintf(stLogin.szDevIP, sizeof stLogin.szDevIP, "%s", strAddress.c_str());
            stLogin.dwDevPort = iPort;
            std::snprintf(stLogin.szUserName, sizeof stLogin.szUserName, "admin");
            std::snprintf(stLogin.szPassword, sizeof stLogin.szPassword, "secret");
            return reinterpret_cast<std::intptr_t>(TAVRIN_LoginV2(&stLogin));
        };
    };
    return {
        {"TAVRIN_Login",
         [](const std::string& strAddress, int iPort, void*) {
             return reinterpret_cast<std::intptr_t>(
                 TAVRIN_Login(strAddress.c_str(), static_cast<std::int16_t>(iPort), "admin", "secret", &s_stInfo));
         },
         false},
        {"TAVRIN_Login_All",
         [](const std::string& strAddress, int iPort, void*) {
             return reinterpret_cast<std::intptr_t>(
                 TAVRIN_Login_All(strAddress.c_str(), static_cast<std::int16_t>(iPort), "admin", "secret", &s_stInfo));
         },
         false},
        {"TAVRIN_LoginV2 direct", loginV2(0), false},
        {"TAVRIN_LoginV2 any make", loginV2(2), false},
        {"TAVRIN_Discovery",
         [](const std::string& strAddress, int, void*) {
             return static_cast<std::intptr_t>(TAVRIN_Discovery(strAddress.c_str(), strAddress.c_str()));
         },
         false},
        {"TAVRIN_StartAlarmListen",
         [](const std::string& strAddress, int, void*) {
             return static_cast<std::intptr_t>(TAVRIN_StartAlarmListen(strAddress.c_str(), 0, &onListen, nullptr));
         },
         false},
        {"TAVRIN_LoginCloud",
         [](const std::string& strAddress, int, void*) {
             return reinterpret_cast<std::intptr_t>(TAVRIN_LoginCloud(strAddress.c_str(), "user", "secret"));
         },
         true},
        {"TAVRIN_RealPlayByUrl",
         [](const std::string& strUrl, int, void* pvDevice) {
             return reinterpret_cast<std::intptr_t>(
                 TAVRIN_RealPlayByUrl(pvDevice, strUrl.c_str(), &s_stPreview, nullptr, nullptr));
         },
         true},
        {"TAVRIN_FastRealPlayByUrl",
         [](const std::string& strUrl, int, void* pvDevice) {
             return reinterpret_cast<std::intptr_t>(
                 TAVRIN_FastRealPlayByUrl(pvDevice, strUrl.c_str(), &s_stPreview, nullptr, nullptr));
         },
         true},
        {"TAVRIN_PlayBackByUrl",
         [](const std::string& strUrl, int, void* pvDevice) {
             return reinterpret_cast<std::intptr_t>(TAVRIN_PlayBackByUrl(pvDevice, strUrl.c_str(), &s_stReplay));
         },
         true},
        {"TAVRIN_FastPlayBackByUrl",
         [](const std::string& strUrl, int, void* pvDevice) {
             return reinterpret_cast<std::intptr_t>(
                 TAVRIN_FastPlayBackByUrl(pvDevice, strUrl.c_str(), &s_stFastReplay));
         },
         true},
        {"TAVRIN_GetNATType",
         [](const std::string& strAddress, int, void*) {
             std::int32_t dwType = 0;
             return static_cast<std::intptr_t>(TAVRIN_GetNATType(strAddress.c_str(), &dwType));
         },
         true},
        {"TAVRIN_GetCloudLiveByUrl",
         [](const std::string& strUrl, int, void*) {
             return reinterpret_cast<std::intptr_t>(TAVRIN_GetCloudLiveByUrl(strUrl.c_str(), nullptr, nullptr));
         },
         true},
    };
}

TEST_F(AddressCheck, AnAddressThatNamesNoHostIsRefusedAndNothingGoesOutOrToTheStandardStreams)
{
    QuietPort oPort;
    const std::string strPort = std::to_string(oPort.port());
    struct Outcome {
        std::string strCall;
        std::intptr_t result;
        int iLastError;
    };
    std::vector<Outcome> vecOutcomes;
    support::StandardStreams oStreams;
    for (const AddressExport& stExport : addressExports()) {
        for (const char* pszHost : gapszNoHost) {
            const std::string strAddress =
                stExport.bUrl ? std::string("rtsp://") + pszHost + ":" + strPort + "/media/video1" : pszHost;
            ns_OstrelDEV::setLastError(0);
            const std::intptr_t result = stExport.fnCall(strAddress, oPort.port(), handle());
            vecOutcomes.push_back(
                {std::string(stExport.pszName) + "(\"" + strAddress + "\")", result, TAVRIN_GetLastError()});
        }
        // The bare text too, where an address with a scheme is expected.
        if (stExport.bUrl)
            for (const char* pszHost : gapszNoHost) {
                // A cloud service's address may leave its scheme out.
                if (std::strcmp(pszHost, "127.0.0.1:80") == 0)
                    continue;
                ns_OstrelDEV::setLastError(0);
                const std::intptr_t result = stExport.fnCall(pszHost, oPort.port(), handle());
                vecOutcomes.push_back(
                    {std::string(stExport.pszName) + "(\"" + pszHost + "\")", result, TAVRIN_GetLastError()});
            }
    }
    oStreams.restore();

    for (const Outcome& stOutcome : vecOutcomes) {
        EXPECT_EQ(stOutcome.result, 0) << stOutcome.strCall;
        EXPECT_EQ(stOutcome.iLastError, TAVRIN_E_INVALID_PARAM) << stOutcome.strCall;
    }
    EXPECT_EQ(oPort.connections(), 0);
    EXPECT_EQ(oStreams.output().size(), 0u) << oStreams.output().substr(0, 200);
    EXPECT_EQ(oStreams.error().size(), 0u) << oStreams.error().substr(0, 200);
    EXPECT_FALSE(oStreams.inputRead());
}

TEST_F(AddressCheck, TheAddressesThatNameAHostStillGoOut)
{
    QuietPort oPort;
    const std::string strPort = std::to_string(oPort.port());
    // Each connection is closed at once, so that the login ends soon.
    std::atomic<bool> bStop{false};
    std::atomic<int> iConnections{0};
    std::thread oCloser([&] {
        while (!bStop) {
            iConnections += oPort.connections();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    support::StandardStreams oStreams;
    // A login that reaches the port and is cut off: it went out, to the port and nowhere else.
    const std::intptr_t result = addressExports()[1].fnCall("127.0.0.1", oPort.port(), nullptr);
    const int iLastError = TAVRIN_GetLastError();
    oStreams.restore();
    bStop = true;
    oCloser.join();
    EXPECT_EQ(result, 0);
    EXPECT_NE(iLastError, TAVRIN_E_INVALID_PARAM);
    EXPECT_GT(iConnections.load(), 0);
    EXPECT_EQ(oStreams.output().size(), 0u) << oStreams.output().substr(0, 200);
    EXPECT_FALSE(oStreams.inputRead());
}

// An IPv6 address is taken with or without its brackets.
TEST_F(AddressCheck, AnIPv6AddressLogsInWithOrWithoutBrackets)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.address = "::1";
    sim::OnvifDevice oCamera(stConfig);
    ASSERT_TRUE(oCamera.running());
    for (const char* pszAddress : {"::1", "[::1]"}) {
        tagTAVRINDeviceInfo stInfo{};
        void* pvDevice = TAVRIN_Login_All(pszAddress, static_cast<std::int16_t>(oCamera.port()), stConfig.user.c_str(),
                                          stConfig.password.c_str(), &stInfo);
        ASSERT_NE(pvDevice, nullptr) << pszAddress << ": " << TAVRIN_GetLastError();
        EXPECT_EQ(TAVRIN_Logout(pvDevice), TAVRIN_TRUE);
    }
}

// A context without a connection fails its send and its receive, where gSOAP would use standard output and input.
TEST(SoapContext, WithoutAConnectionItNeitherWritesNorReads)
{
    soap* pstSoap = CSoapFunc::NewContext();
    ASSERT_NE(pstSoap, nullptr);
    support::StandardStreams oStreams;
    // No host: gSOAP opens no socket, and would send the request to its standard output.
    const int iConnect = soap_connect(pstSoap, "", "");
    const int iSend = iConnect == SOAP_OK ? soap_send(pstSoap, "request") : iConnect;
    const int iEnd = iSend == SOAP_OK ? soap_end_send(pstSoap) : iSend;
    const int iReceive = soap_begin_recv(pstSoap);
    oStreams.restore();
    soap_destroy(pstSoap);
    soap_end(pstSoap);
    soap_free(pstSoap);
    EXPECT_NE(iEnd, SOAP_OK);
    EXPECT_NE(iReceive, SOAP_OK);
    EXPECT_EQ(oStreams.output(), "");
    EXPECT_FALSE(oStreams.inputRead());
}

} // namespace

namespace {

void expectLoginFails(const std::string& strAddress, int iPort, int iCode, const char* pszCause)
{
    tagTAVRINDeviceInfo stInfo{};
    ns_OstrelDEV::setLastError(0);
    EXPECT_EQ(TAVRIN_Login_All(strAddress.c_str(), static_cast<std::int16_t>(iPort), "admin", "secret", &stInfo),
              nullptr)
        << pszCause;
    EXPECT_EQ(TAVRIN_GetLastError(), iCode) << pszCause;
}

// A login that fails for a cause other than the credentials says which cause, where a code names it.
TEST_F(AddressCheck, AFailedLoginTellsANameThatDoesNotResolveFromAPeerThatDoesNotServe)
{
    int iClosedPort = 0;
    {
        QuietPort oGone;
        iClosedPort = oGone.port();
    }
    sim::CHttpServer oJunk("127.0.0.1");
    oJunk.setFault(sim::Fault::Junk);
    sim::CHttpServer oNotFound("127.0.0.1");
    sim::CHttpServer oHtml("127.0.0.1");
    for (const char* pszPath : {"/onvif/device_service", "/Version.html", "/"})
        oHtml.setReply("POST", pszPath, {200, {{"Content-Type", "text/html"}}, "<html><body>Welcome</body></html>"});
    const struct {
        const char* pszCause;
        std::string strAddress;
        int iPort;
        int iCode;
    } cases[] = {
        {"a name that does not resolve", "camera.invalid", 80, TAVRIN_E_SDK_INTERNAL},
        {"a closed port", "127.0.0.1", iClosedPort, TAVRIN_E_SOAP_TRANSPORT},
        {"a reply that is no HTTP", "127.0.0.1", oJunk.port(), TAVRIN_E_SOAP_TRANSPORT},
        {"404 to every request", "127.0.0.1", oNotFound.port(), TAVRIN_E_SOAP_TRANSPORT},
        {"an HTML page", "127.0.0.1", oHtml.port(), TAVRIN_E_SOAP_TRANSPORT},
    };
    for (const auto& item : cases)
        expectLoginFails(item.strAddress, item.iPort, item.iCode, item.pszCause);
}

// Apart from the others, as it takes the request time-outs.
TEST_F(AddressCheck, AFailedLoginToAServerThatNeverAnswersIsATransportFailure)
{
    sim::CHttpServer oSilent("127.0.0.1");
    oSilent.setFault(sim::Fault::Silence);
    expectLoginFails("127.0.0.1", oSilent.port(), TAVRIN_E_SOAP_TRANSPORT, "a server that never answers");
}

} // namespace

namespace {

constexpr int kUnset = 0x7e57;

// Every call that returns FALSE stores why, so that the last error never tells of an older call.
TEST_F(AddressCheck, EveryFailureStoresItsCause)
{
    tagTAVRINSystemTimeInfo stTime{};
    const struct {
        const char* pszCall;
        std::function<std::int32_t()> fnCall;
        int iCode;
    } cases[] = {
        {"TAVRIN_SetMaxDecChlNum after Init", [] { return TAVRIN_SetMaxDecChlNum(4); }, TAVRIN_E_FAILED},
        {"TAVRIN_StartAlarmListen with a negative port",
         [] { return TAVRIN_StartAlarmListen("127.0.0.1", -1, &onListen, nullptr); }, TAVRIN_E_INVALID_PARAM},
        {"TAVRIN_StartAlarmListen stopping what does not listen",
         [] { return TAVRIN_StartAlarmListen(nullptr, 0, nullptr, nullptr); }, TAVRIN_E_NULL_POINT},
        // The device is registered but has no service addresses: each request fails before it is sent.
        {"TAVRIN_GetSystemTimeCfg", [&] { return TAVRIN_GetSystemTimeCfg(handle(), &stTime); }, TAVRIN_E_NOT_SUPPORTED},
        {"TAVRIN_SetSystemTimeCfg", [&] { return TAVRIN_SetSystemTimeCfg(handle(), &stTime); }, TAVRIN_E_NOT_SUPPORTED},
        // It has no channel 1 either.
        {"TAVRIN_MakeKeyFrame", [&] { return TAVRIN_MakeKeyFrame(handle(), 1, 0); }, TAVRIN_E_INVALID_PARAM},
    };
    for (const auto& item : cases) {
        ns_OstrelDEV::setLastError(kUnset);
        EXPECT_EQ(item.fnCall(), TAVRIN_FALSE) << item.pszCall;
        EXPECT_EQ(TAVRIN_GetLastError(), item.iCode) << item.pszCall;
    }
}

// The relay's chunk size is the cloud library's to check: its result comes back as it gives it, and the last error
// stays the one before.
TEST(CloudPayload, TheCloudLibrarysResultComesBackAsItIs)
{
    const LogCapture oLog;
    const struct {
        std::uint32_t udwPayload;
        std::int32_t iResult;
    } astCases[] = {
        {0, TAVRIN_FALSE}, {65536, TAVRIN_FALSE}, {1, TAVRIN_TRUE}, {65535, TAVRIN_TRUE}, {1400, TAVRIN_TRUE}};
    for (const auto& stCase : astCases) {
        ns_OstrelDEV::setLastError(kUnset);
        EXPECT_EQ(TAVRIN_SetT2UPayLoad(stCase.udwPayload), stCase.iResult) << stCase.udwPayload;
        EXPECT_EQ(TAVRIN_GetLastError(), kUnset) << stCase.udwPayload;
    }
    for (const std::string& strLine : oLog.all())
        EXPECT_EQ(strLine.find("SetT2UPayLoad"), std::string::npos) << strLine;
}

} // namespace
