// The manager's login against the simulated camera: service addresses rewritten to the login address and port,
// the same over IPv6, the codes of refused capabilities, and the device service found by a probe.

#include <gtest/gtest.h>

#include <future>

#include "base/common_func.h"
#include "base/log_capture.h"
#include "onvif/onvifmanage.h"
#include "protocol/discovery_lock.h"
#include "simulator/discovery.h"
#include "simulator/onvif_device.h"

namespace {

using ns_OstrelDEV::COnvif;

sim::OnvifConfig camera(const std::string& address = "127.0.0.1")
{
    sim::OnvifConfig config(sim::DeviceKind::Camera);
    config.address = address;
    // Behind a mapping: the device names an inner host and port in every address.
    config.reportedHost = "127.0.0.9:80";
    return config;
}

int login(COnvif& onvif, const sim::OnvifDevice& device, const std::string& password = "")
{
    const bool bIpv6 = device.address() == "::1";
    return onvif.login(device.address(), bIpv6 ? 1 : 0, device.port(), device.config().user,
                       password.empty() ? device.config().password : password);
}

TEST(OnvifLogin, RewritesTheServicesToTheLoginAddress)
{
    for (const char* pszAddress : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(pszAddress);
        sim::OnvifDevice device(camera(pszAddress));
        ASSERT_TRUE(device.running());
        COnvif onvif;
        ASSERT_EQ(login(onvif, device), 0);
        const std::string strHost = device.address() == "::1" ? "[::1]" : device.address();
        const std::string strBase = "http://" + strHost + ":" + std::to_string(device.port());
        EXPECT_EQ(onvif.getDeviceUrl(), strBase + "/onvif/device_service");
        EXPECT_EQ(onvif.getPlusUrl(), strBase + "/onvif/plus");
        EXPECT_EQ(onvif.getLocalIP(), pszAddress);
        EXPECT_EQ(onvif.getRecordingCap(), 0);

        COnvifDeviceInfo stInfo;
        ASSERT_EQ(onvif.getDeviceInfo(stInfo), 0);
        EXPECT_EQ(stInfo.m_strManufacturer, device.config().model.manufacturer);
        EXPECT_EQ(stInfo.m_strSerialNumber, device.config().model.serial);
        for (const sim::SoapRequest& request : device.requests())
            EXPECT_TRUE(request.authorized) << request.operation;
        EXPECT_EQ(device.operations(), (std::vector<std::string>{"GetCapabilities", "GetDeviceInformation"}));
    }
}

TEST(OnvifLogin, EveryServiceAddressIsLoggedAndRewritten)
{
    struct Service {
        const char* pszElement;
        const char* pszPath;
        const char* pszLogName;
        std::string strParts; // what the schema requires besides the address
    };
    const Service astServices[] = {
        {"Analytics", "/onvif/analytics", "analysis",
         "<tt:RuleSupport>true</tt:RuleSupport><tt:AnalyticsModuleSupport>true</tt:AnalyticsModuleSupport>"},
        {"Events", "/onvif/events", "events",
         "<tt:WSSubscriptionPolicySupport>false</tt:WSSubscriptionPolicySupport><tt:WSPullPointSupport>true"
         "</tt:WSPullPointSupport><tt:WSPausableSubscriptionManagerInterfaceSupport>false"
         "</tt:WSPausableSubscriptionManagerInterfaceSupport>"},
        {"Imaging", "/onvif/imaging", "imaging", ""},
        {"Media", "/onvif/media_service", "media",
         "<tt:StreamingCapabilities><tt:RTPMulticast>false</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP>"
         "<tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP></tt:StreamingCapabilities>"},
        {"PTZ", "/onvif/ptz", "PTZ", ""},
        {"DeviceIO", "/onvif/deviceio", "deviceIO",
         "<tt:VideoSources>1</tt:VideoSources><tt:VideoOutputs>0</tt:VideoOutputs><tt:AudioSources>1"
         "</tt:AudioSources><tt:AudioOutputs>0</tt:AudioOutputs><tt:RelayOutputs>1</tt:RelayOutputs>"},
        {"Display", "/onvif/display", "display", "<tt:FixedLayout>false</tt:FixedLayout>"},
        {"Search", "/onvif/search", "search", "<tt:MetadataSearch>false</tt:MetadataSearch>"},
        {"Replay", "/onvif/replay", "replay", ""},
        {"Receiver", "/onvif/receiver", "receiver",
         "<tt:RTP_Multicast>false</tt:RTP_Multicast><tt:RTP_TCP>true</tt:RTP_TCP><tt:RTP_RTSP_TCP>true"
         "</tt:RTP_RTSP_TCP><tt:SupportedReceivers>4</tt:SupportedReceivers><tt:MaximumRTSPURILength>256"
         "</tt:MaximumRTSPURILength>"},
    };
    // The device names an inner host, with credentials in one address that the log must not show.
    const auto reported = [](const Service& stService) {
        return std::string(stService.pszElement) == "PTZ"
                   ? std::string("http://admin:Secret-1@10.0.0.5:8000") + stService.pszPath
                   : std::string("http://10.0.0.5:8000") + stService.pszPath;
    };
    std::string strCapabilities;
    for (const Service& stService : astServices) {
        if (std::string(stService.pszElement) == "DeviceIO")
            strCapabilities += "<tt:Extension>";
        strCapabilities += std::string("<tt:") + stService.pszElement + "><tt:XAddr>" + reported(stService) +
                           "</tt:XAddr>" + stService.strParts + "</tt:" + stService.pszElement + ">";
    }
    sim::SoapReply stReply;
    stReply.body = sim::envelope("<tds:GetCapabilitiesResponse><tds:Capabilities>" + strCapabilities +
                                 "</tt:Extension></tds:Capabilities></tds:GetCapabilitiesResponse>");
    sim::OnvifDevice device(camera());
    device.setReply("GetCapabilities", stReply);
    LogCapture log(2);
    COnvif onvif;
    ASSERT_EQ(login(onvif, device), 0);

    const std::string strBase = "http://127.0.0.1:" + std::to_string(device.port());
    for (const Service& stService : astServices) {
        SCOPED_TRACE(stService.pszElement);
        const std::string strLine = std::string("Get ") + stService.pszLogName + " address succeed, url : ";
        EXPECT_TRUE(log.has(strLine + CCommonFuncDEV::MaskUrl(reported(stService)))) << strLine;
    }
    for (const std::string& strMessage : log.all())
        EXPECT_EQ(strMessage.find("Secret-1"), std::string::npos) << strMessage;
    EXPECT_EQ(onvif.getPlusUrl(), strBase + "/onvif/plus");
    EXPECT_EQ(onvif.getPTZUrl(), strBase + "/onvif/ptz");
    EXPECT_EQ(onvif.getRecordingCap(), 1);
    using ns_OstrelDEV::EOnvifService;
    const std::pair<EOnvifService, const char*> astRewritten[] = {
        {EOnvifService::kEvents, "/onvif/events"},      {EOnvifService::kImaging, "/onvif/imaging"},
        {EOnvifService::kSearch, "/onvif/search"},      {EOnvifService::kReplay, "/onvif/replay"},
        {EOnvifService::kDisplay, "/onvif/display"},    {EOnvifService::kReceiver, "/onvif/receiver"},
        {EOnvifService::kAnalysis, "/onvif/analytics"},
    };
    for (const auto& [eService, pszPath] : astRewritten)
        EXPECT_EQ(onvif.getServiceUrl(eService), strBase + pszPath);

    // A service that the device does not name has no address.
    sim::OnvifDevice plain(camera());
    COnvif second;
    ASSERT_EQ(login(second, plain), 0);
    EXPECT_EQ(second.getServiceUrl(EOnvifService::kImaging),
              "http://127.0.0.1:" + std::to_string(plain.port()) + "/onvif/imaging_service");
    sim::OnvifConfig withoutPTZ = camera();
    withoutPTZ.ptz = false;
    sim::OnvifDevice bare(withoutPTZ);
    COnvif third;
    ASSERT_EQ(login(third, bare), 0);
    EXPECT_EQ(third.getPTZUrl(), "");
}

TEST(OnvifLogin, OtherMakesWithoutMediaInThePathHaveNoPlus)
{
    sim::OnvifConfig config(sim::DeviceKind::PlainCamera);
    sim::OnvifDevice device(config);
    COnvif onvif;
    ASSERT_EQ(login(onvif, device), 0);
    EXPECT_EQ(onvif.getPlusUrl(), "");
}

TEST(OnvifLogin, CredentialsChangeForEveryLaterRequest)
{
    sim::OnvifDevice device(camera());
    COnvif onvif;
    ASSERT_EQ(login(onvif, device), 0);
    onvif.setLoginInfo(device.config().user, "wrong");
    COnvifDeviceInfo stInfo;
    EXPECT_EQ(onvif.getDeviceInfo(stInfo), 34);
    std::string strUser, strPassword;
    onvif.getLoginInfo(strUser, strPassword);
    EXPECT_EQ(strPassword, "wrong");
    onvif.setLoginInfo(device.config().user, device.config().password);
    EXPECT_EQ(onvif.getDeviceInfo(stInfo), 0);
}

TEST(OnvifLogin, RefusedCapabilitiesGiveTheirCodes)
{
    struct Case {
        const char* pszName;
        sim::SoapReply stReply;
        int iCode;
    };
    sim::SoapReply unauthorized;
    unauthorized.status = 401;
    unauthorized.body = "<html><body>401 Unauthorized</body></html>";
    unauthorized.contentType = "text/html";
    unauthorized.label = "Http401Page";
    sim::SoapReply noMedia;
    noMedia.body = sim::envelope("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Device><tt:XAddr>"
                                 "http://127.0.0.9/onvif/device_service</tt:XAddr></tt:Device></tds:Capabilities>"
                                 "</tds:GetCapabilitiesResponse>");
    noMedia.label = "CapabilitiesWithoutMedia";
    const Case cases[] = {
        {"not authorized", sim::fault("env:Sender", {"ter:NotAuthorized"}), 34},
        {"HTTP 401", unauthorized, 34},
        {"weak password", sim::fault("env:Sender", {"ter:RemoteUserWithWeakPassword"}), 109},
        {"invalid argument", sim::fault("env:Sender", {"ter:InvalidArgVal"}), 5},
        {"not supported", sim::fault("env:Receiver", {"ter:ActionNotSupported"}), 8},
        {"unknown subcode", sim::fault("env:Sender", {"ter:NoSuchThing"}), -1},
        {"no media", noMedia, -1},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.pszName);
        LogCapture log;
        sim::OnvifDevice device(camera());
        device.setReply("GetCapabilities", item.stReply);
        COnvif onvif;
        EXPECT_EQ(login(onvif, device), item.iCode);
        EXPECT_TRUE(log.has("Get Capabilities fail, retcode : " + std::to_string(item.iCode) + ", IP : 127.0.0.1"));
        EXPECT_EQ(onvif.getPlusUrl(), "");
    }

    sim::OnvifDevice device(camera());
    COnvif onvif;
    EXPECT_EQ(login(onvif, device, "not-the-password"), 34);

    std::uint16_t usClosed = 0;
    {
        sim::OnvifDevice gone(camera());
        usClosed = gone.port();
    }
    EXPECT_EQ(onvif.login("127.0.0.1", 0, usClosed, "admin", "x"), 19);
}

TEST(OnvifLogin, RefusesAnAddressThatDoesNotFit)
{
    COnvif onvif;
    EXPECT_EQ(onvif.login(std::string(120, 'a'), 2, 80, "admin", "x"), 5);
    EXPECT_EQ(onvif.getDeviceUrl(), "");
}

class OnvifProbeLogin : public DiscoveryTest {};

// A device on `address` that discovery finds there, naming an inner address first.
struct FoundDevice {
    explicit FoundDevice(const std::string& address,
                         sim::DiscoveryConfig::Mode mode = sim::DiscoveryConfig::Mode::Answer)
        : device([&] {
              sim::OnvifConfig config = camera(address);
              config.reportedHost.clear();
              return config;
          }()),
          discovery([&] {
              sim::DiscoveryConfig config;
              config.address = address;
              config.xaddrs = {"http://127.0.0.9/onvif/device_service", device.deviceUrl()};
              config.mode = mode;
              return config;
          }())
    {
    }
    sim::OnvifDevice device;
    sim::DiscoveryResponder discovery;
};

TEST_F(OnvifProbeLogin, FindsTheDeviceServiceByProbe)
{
    FoundDevice first("127.0.0.41");
    FoundDevice second("127.0.0.42");
    ASSERT_TRUE(first.discovery.running() && second.discovery.running());
    auto loginTo = [](FoundDevice& found) {
        COnvif onvif;
        const int iRet =
            onvif.login(found.device.address(), 0, 0, found.device.config().user, found.device.config().password);
        return std::to_string(iRet) + " " + onvif.getDeviceUrl();
    };
    auto one = std::async(std::launch::async, loginTo, std::ref(first));
    auto two = std::async(std::launch::async, loginTo, std::ref(second));
    EXPECT_EQ(one.get(), "0 " + first.device.deviceUrl());
    EXPECT_EQ(two.get(), "0 " + second.device.deviceUrl());
    EXPECT_EQ(first.device.operations(), std::vector<std::string>{"GetCapabilities"});
    EXPECT_EQ(second.device.operations(), std::vector<std::string>{"GetCapabilities"});
}

TEST_F(OnvifProbeLogin, SilenceOrStrangersGive104)
{
    for (const auto mode : {sim::DiscoveryConfig::Mode::Silent, sim::DiscoveryConfig::Mode::AnswerFromOther}) {
        LogCapture log;
        FoundDevice found("127.0.0.43", mode);
        COnvif onvif;
        EXPECT_EQ(onvif.login("127.0.0.43", 0, 0, "admin", "x"), 104);
        EXPECT_TRUE(log.has("Get devevie Url fail, retcode : 104, IP : 127.0.0.43"));
        EXPECT_TRUE(found.device.requests().empty());
    }
}

} // namespace
