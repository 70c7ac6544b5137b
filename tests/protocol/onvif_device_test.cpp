// The device-management client against a raw responder: what each operation sends, how leniently it reads, and
// what it leaves alone when a reply lacks an element.

#include <gtest/gtest.h>

#include <regex>

#include "base/log_capture.h"
#include "onvif/device.h"
#include "protocol/soap_responder.h"

namespace {

using ns_OstrelDEV::CDevice;

// A device client pointed at `url`, logged in as admin.
void setUp(CDevice& device, const std::string& url)
{
    device.setDevUrl(url);
    COnvifLoginInfo stLogin;
    stLogin.m_strUserName = "admin";
    stLogin.m_strPassword = "Pa55word";
    device.setLoginInfo(stLogin);
}

TEST(OnvifDevice, ReadsDeviceInformationLeniently)
{
    // Other prefixes, an unknown element and no SerialNumber.
    const std::string reply = httpReply(
        "200 OK", "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                  "xmlns:d=\"http://www.onvif.org/ver10/device/wsdl\"><s:Header/><s:Body>"
                  "<d:GetDeviceInformationResponse><d:Manufacturer>Maker</d:Manufacturer><d:Model>M1</d:Model>"
                  "<d:Vendorish><d:Nested>x</d:Nested></d:Vendorish><d:FirmwareVersion>1.2</d:FirmwareVersion>"
                  "<d:HardwareId>HW</d:HardwareId></d:GetDeviceInformationResponse></s:Body></s:Envelope>");
    SoapResponder responder(reply);
    responder.setLabel("DeviceInformationLenient");
    CDevice device;
    setUp(device, responder.url());
    COnvifDeviceInfo stInfo;
    stInfo.m_strSerialNumber = "kept";
    ASSERT_EQ(device.getDeviceInfo(stInfo), 0);
    EXPECT_EQ(stInfo.m_strManufacturer, "Maker");
    EXPECT_EQ(stInfo.m_strModel, "M1");
    EXPECT_EQ(stInfo.m_strFirmwareVersion, "1.2");
    EXPECT_EQ(stInfo.m_strSerialNumber, "kept");
    EXPECT_EQ(stInfo.m_strHardwareId, "HW");
    EXPECT_NE(responder.request().find("<tds:GetDeviceInformation>"), std::string::npos);
}

TEST(OnvifDevice, FailedReadLeavesTheRecord)
{
    LogCapture log;
    SoapResponder responder(soapFault("ter:InvalidArgVal"));
    CDevice device;
    setUp(device, responder.url());
    COnvifDeviceInfo stInfo;
    stInfo.m_strModel = "kept";
    EXPECT_EQ(device.getDeviceInfo(stInfo), 5);
    EXPECT_EQ(stInfo.m_strModel, "kept");
    EXPECT_TRUE(log.has("Get device Info fail, retcode : 5, url : " + responder.url()));
}

// One device client and the responder that plays its device.
struct Exchange {
    /** `label`, when given, is the one that the reply is recorded under, for one that departs from the schemas. */
    explicit Exchange(const std::string& reply, const std::string& address = "127.0.0.1",
                      const std::string& label = std::string())
        : responder(reply, address)
    {
        responder.setLabel(label);
        setUp(device, responder.url());
    }
    std::string sent() const { return responder.request(); }

    SoapResponder responder;
    CDevice device;
};

std::string capabilities(const std::string& inner)
{
    return soapOk("<tds:GetCapabilitiesResponse><tds:Capabilities>" + inner +
                  "</tds:Capabilities></tds:GetCapabilitiesResponse>");
}

// Each service with its address and a vendor's element, and nothing else of what the schemas ask for beside it.
constexpr const char* kAddressesOnly = "CapabilitiesAddressesOnly";

std::string service(const std::string& name, const std::string& url)
{
    return "<tt:" + name + "><tt:XAddr>" + url + "</tt:XAddr><tt:Other>1</tt:Other></tt:" + name + ">";
}

TEST(OnvifDevice, StoresTheServiceAddressesItIsGiven)
{
    const std::string all =
        service("Analytics", "http://10.0.0.5/onvif/analytics") + service("Device", "http://10.0.0.5/dev") +
        service("Events", "http://10.0.0.5/onvif/events") + service("Imaging", "http://10.0.0.5/onvif/imaging") +
        service("Media", "http://10.0.0.5/onvif/media_service") + service("PTZ", "http://10.0.0.5/onvif/ptz") +
        "<tt:Extension>" + service("DeviceIO", "http://10.0.0.5/onvif/io") +
        service("Display", "http://10.0.0.5/onvif/display") + service("Recording", "http://10.0.0.5/rec") +
        service("Search", "http://10.0.0.5/onvif/search") + service("Replay", "http://10.0.0.5/onvif/replay") +
        service("Receiver", "http://10.0.0.5/onvif/receiver") + "</tt:Extension>";
    Exchange full(capabilities(all), "127.0.0.1", kAddressesOnly);
    ASSERT_EQ(full.device.getCapabilities(), 0);
    const CDevice& device = full.device;
    EXPECT_EQ(device.getMediaUrl(), "http://10.0.0.5/onvif/media_service");
    EXPECT_EQ(device.getTavrinPlusUrl(), "http://10.0.0.5/onvif/plus");
    EXPECT_EQ(device.getAnalysisUrl(), "http://10.0.0.5/onvif/analytics");
    EXPECT_EQ(device.getEventsUrl(), "http://10.0.0.5/onvif/events");
    EXPECT_EQ(device.getImagingUrl(), "http://10.0.0.5/onvif/imaging");
    EXPECT_EQ(device.getPTZUrl(), "http://10.0.0.5/onvif/ptz");
    EXPECT_EQ(device.getDeviceIOUrl(), "http://10.0.0.5/onvif/io");
    EXPECT_EQ(device.getDisplayUrl(), "http://10.0.0.5/onvif/display");
    EXPECT_EQ(device.getSearchUrl(), "http://10.0.0.5/onvif/search");
    EXPECT_EQ(device.getReplayUrl(), "http://10.0.0.5/onvif/replay");
    EXPECT_EQ(device.getReceiverUrl(), "http://10.0.0.5/onvif/receiver");
    EXPECT_EQ(device.getLocalIP(), "127.0.0.1");
    EXPECT_NE(full.sent().find("<tds:Category>All</tds:Category>"), std::string::npos);
}

TEST(OnvifDevice, DerivesThePlusAddressFromThePathOnly)
{
    struct Case {
        const char* pszMedia;
        const char* pszPlus; // empty: none derived
    };
    const Case cases[] = {
        {"http://10.0.0.5:8080/onvif/media_service", "http://10.0.0.5:8080/onvif/plus"},
        {"http://media.example:80/onvif/media_service", "http://media.example:80/onvif/plus"},
        {"http://mediahost/onvif/Media", ""},
        {"http://mediahost", ""},
        {"", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.pszMedia);
        Exchange exchange(capabilities(service("Media", item.pszMedia)), "127.0.0.1", kAddressesOnly);
        ASSERT_EQ(exchange.device.getCapabilities(), 0);
        EXPECT_EQ(exchange.device.getMediaUrl(), item.pszMedia);
        EXPECT_EQ(exchange.device.getTavrinPlusUrl(), item.pszPlus);
        EXPECT_EQ(exchange.device.getPTZUrl(), "");
    }
}

TEST(OnvifDevice, CapabilitiesWithoutMediaStoreNothing)
{
    const std::string cases[] = {
        capabilities(service("PTZ", "http://10.0.0.5/onvif/ptz")),
        capabilities("<tt:Media><tt:StreamingCapabilities/></tt:Media>" + service("PTZ", "http://10.0.0.5/ptz")),
        soapOk("<tds:GetCapabilitiesResponse/>"),
    };
    for (const std::string& reply : cases) {
        Exchange exchange(reply, "::1", kAddressesOnly);
        EXPECT_EQ(exchange.device.getCapabilities(), -1);
        EXPECT_EQ(exchange.device.getPTZUrl(), "");
        EXPECT_EQ(exchange.device.getMediaUrl(), "");
        // The local address is kept before the reply is looked at.
        EXPECT_EQ(exchange.device.getLocalIP(), "::1");
    }
}

TEST(OnvifDevice, CapabilityFaultsGiveTheirCodes)
{
    struct Case {
        std::string strReply;
        int iCode;
        const char* pszLabel = "";
    };
    const Case cases[] = {
        {soapFault("ter:NotAuthorized"), 34},
        {httpReply("401 Unauthorized", "<html>denied</html>"), 34, "Http401Page"},
        {soapFault("ter:RemoteUserWithWeakPassword"), 109},
        {soapFault("ter:InvalidArgVal"), 5},
        {soapFault("ter:ActionNotSupported"), 8},
        {soapFault("ter:SomethingElse"), -1},
        {httpReply("200 OK", "junk"), 19, "JunkReply"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.iCode);
        Exchange exchange(item.strReply, "127.0.0.1", item.pszLabel);
        EXPECT_EQ(exchange.device.getCapabilities(), item.iCode);
        EXPECT_EQ(exchange.device.getLocalIP(), "");
    }
}

// Replies without a part that the schemas require, which the client refuses or passes over.
constexpr const char* kMissingParts = "DeviceReplyMissingParts";

TEST(OnvifDevice, HostnameAndScopes)
{
    std::string strName = "kept";
    Exchange named(soapOk("<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>true</tt:FromDHCP>"
                          "<tt:Name>cam-7</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse>"));
    EXPECT_EQ(named.device.getHostname(strName), 0);
    EXPECT_EQ(strName, "cam-7");
    Exchange nameless(soapOk("<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>true</tt:FromDHCP>"
                             "</tds:HostnameInformation></tds:GetHostnameResponse>"));
    EXPECT_EQ(nameless.device.getHostname(strName), 0);
    EXPECT_EQ(strName, "cam-7");
    Exchange empty(soapOk("<tds:GetHostnameResponse/>"), "127.0.0.1", kMissingParts);
    EXPECT_EQ(empty.device.getHostname(strName), -1);

    Exchange set(soapOk("<tds:SetHostnameResponse/>"));
    EXPECT_EQ(set.device.setHostname("lobby"), 0);
    EXPECT_EQ(elementText(set.sent(), "tds:Name"), "lobby");

    Exchange scopes(
        soapOk("<tds:GetScopesResponse><tds:Scopes><tt:ScopeDef>Fixed</tt:ScopeDef><tt:ScopeItem>onvif://www.onvif.org/"
               "type/video_encoder</tt:ScopeItem></tds:Scopes><tds:Scopes><tt:ScopeDef>Fixed</tt:ScopeDef></tds:Scopes>"
               "<tds:Scopes><tt:ScopeDef>Configurable</tt:ScopeDef><tt:ScopeItem>onvif://www.onvif.org/name/Cam"
               "</tt:ScopeItem></tds:Scopes></tds:GetScopesResponse>"),
        "127.0.0.1", kMissingParts);
    std::vector<std::string> vecScopes = {"earlier"};
    EXPECT_EQ(scopes.device.getScopes(vecScopes), 0);
    EXPECT_EQ(vecScopes, (std::vector<std::string>{"earlier", "onvif://www.onvif.org/type/video_encoder",
                                                   "onvif://www.onvif.org/name/Cam"}));

    LogCapture log;
    Exchange refused(soapFault("ter:NotAuthorized"));
    EXPECT_EQ(refused.device.getScopes(vecScopes), 34);
    EXPECT_EQ(vecScopes.size(), 3u);
    EXPECT_TRUE(log.has("Get scopes fail, url : " + refused.responder.url() + "."));
}

TEST(OnvifDevice, RenamesWithOneScope)
{
    for (const char* pszName : {"Lobby Camera 2", ""}) {
        Exchange exchange(soapOk("<tds:SetScopesResponse/>"));
        EXPECT_EQ(exchange.device.modifyDeviceName(pszName), 0);
        const std::string sent = exchange.sent();
        EXPECT_EQ(elementText(sent, "tds:Scopes"), std::string("onvif://www.onvif.org/name/") + pszName);
        EXPECT_EQ(sent.find("<tds:Scopes>"), sent.rfind("<tds:Scopes>")) << sent;
    }
    CDevice device;
    setUp(device, "http://127.0.0.1:9/onvif/device_service");
    EXPECT_EQ(device.modifyDeviceName(nullptr), 5);
}

TEST(OnvifDevice, RebootAndFactoryDefaults)
{
    std::string strMessage = "kept";
    Exchange without(soapOk("<tds:SystemRebootResponse/>"), "127.0.0.1", kMissingParts);
    EXPECT_EQ(without.device.reboot(strMessage), -1);
    EXPECT_EQ(strMessage, "kept");
    Exchange with(soapOk("<tds:SystemRebootResponse><tds:Message>Rebooting in 30 s</tds:Message>"
                         "</tds:SystemRebootResponse>"));
    EXPECT_EQ(with.device.reboot(strMessage), 0);
    EXPECT_EQ(strMessage, "Rebooting in 30 s");

    const std::pair<int, const char*> types[] = {{0, "Hard"}, {1, "Soft"}, {7, "7"}};
    for (const auto& type : types) {
        Exchange exchange(soapOk("<tds:SetSystemFactoryDefaultResponse/>"));
        EXPECT_EQ(exchange.device.setSystemFactoryDefault(type.first), 0);
        EXPECT_EQ(elementText(exchange.sent(), "tds:FactoryDefault"), type.second);
    }
}

TEST(OnvifDevice, ReadsNetworkProtocols)
{
    LogCapture log;
    Exchange exchange(
        soapOk(
            "<tds:GetNetworkProtocolsResponse><tds:NetworkProtocols><tt:Name>HTTP</tt:Name><tt:Enabled>true"
            "</tt:Enabled><tt:Port>80</tt:Port><tt:Port>8080</tt:Port></tds:NetworkProtocols><tds:NetworkProtocols>"
            "<tt:Name>HTTPS</tt:Name><tt:Enabled>false</tt:Enabled></tds:NetworkProtocols><tds:NetworkProtocols>"
            "<tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>40000</tt:Port><tt:Extension><tt:X>1</tt:X>"
            "</tt:Extension></tds:NetworkProtocols></tds:GetNetworkProtocolsResponse>"),
        "127.0.0.1", "ProtocolWithoutPort");
    std::vector<COnvifProtocols> vecProtocols(1);
    ASSERT_EQ(exchange.device.getNetworkProtocols(vecProtocols), 0);
    ASSERT_EQ(vecProtocols.size(), 4u);
    const int expected[][3] = {{0, 0, 0}, {0, 1, 80}, {1, 0, 0}, {2, 1, 40000}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vecProtocols[i].m_iProtocolType, expected[i][0]) << i;
        EXPECT_EQ(vecProtocols[i].m_iEnabled, expected[i][1]) << i;
        EXPECT_EQ(vecProtocols[i].m_iPort, expected[i][2]) << i;
    }
    EXPECT_TRUE(log.has("NetworkProtocols port is null, url : " + exchange.responder.url()));

    Exchange none(soapOk("<tds:GetNetworkProtocolsResponse/>"));
    EXPECT_EQ(none.device.getNetworkProtocols(vecProtocols), 0);
    EXPECT_EQ(vecProtocols.size(), 4u);
}

TEST(OnvifDevice, SetsNetworkProtocols)
{
    Exchange exchange(soapOk("<tds:SetNetworkProtocolsResponse/>"));
    std::vector<COnvifProtocols> vecProtocols(3);
    vecProtocols[0] = {0, 1, 80};
    vecProtocols[1] = {2, 5, 554};
    vecProtocols[2] = {7, 0, 9};
    ASSERT_EQ(exchange.device.setNetworkProtocols(vecProtocols), 0);
    const std::string sent = exchange.sent();
    const std::regex entry("<tds:NetworkProtocols>\\s*<tt:Name>([^<]*)</tt:Name>\\s*<tt:Enabled>([^<]*)</tt:Enabled>"
                           "\\s*<tt:Port>([^<]*)</tt:Port>\\s*(<tt:Extension>\\s*</tt:Extension>)?\\s*"
                           "</tds:NetworkProtocols>");
    std::vector<std::string> found;
    for (std::sregex_iterator it(sent.begin(), sent.end(), entry), end; it != end; ++it)
        found.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + ((*it)[4].matched ? " +" : ""));
    EXPECT_EQ(found, (std::vector<std::string>{"HTTP true 80 +", "RTSP true 554", "7 false 9"})) << sent;

    Exchange unused(soapOk("<tds:SetNetworkProtocolsResponse/>"));
    EXPECT_EQ(unused.device.setNetworkProtocols({}), 5);
    EXPECT_TRUE(unused.responder.requests().empty());
}

TEST(OnvifDevice, ZeroConfiguration)
{
    COnvifZeroCfg stZeroCfg;
    stZeroCfg.m_iEnabled = 1;
    Exchange off(soapOk("<tds:GetZeroConfigurationResponse><tds:ZeroConfiguration><tt:InterfaceToken>eth0"
                        "</tt:InterfaceToken><tt:Enabled>false</tt:Enabled><tt:Addresses>169.254.1.1</tt:Addresses>"
                        "</tds:ZeroConfiguration></tds:GetZeroConfigurationResponse>"));
    EXPECT_EQ(off.device.getZeroCfg(stZeroCfg), 0);
    EXPECT_EQ(stZeroCfg.m_iEnabled, 0);
    stZeroCfg.m_iEnabled = 1;
    Exchange missing(soapOk("<tds:GetZeroConfigurationResponse/>"), "127.0.0.1", kMissingParts);
    EXPECT_EQ(missing.device.getZeroCfg(stZeroCfg), -1);
    EXPECT_EQ(stZeroCfg.m_iEnabled, 1);

    Exchange set(soapOk("<tds:SetZeroConfigurationResponse/>"));
    stZeroCfg.m_iEnabled = 3;
    EXPECT_EQ(set.device.setZeroCfg(stZeroCfg), 0);
    const std::string sent = set.sent();
    EXPECT_NE(sent.find("<tds:InterfaceToken/>"), std::string::npos) << sent;
    EXPECT_EQ(elementText(sent, "tds:Enabled"), "true");
}

} // namespace
