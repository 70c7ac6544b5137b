// A device's network settings by configuration code and by their own functions: the interface, NTP and DNS over
// ONVIF, the DNS servers and network cards over HYLA, the network protocols, the device's name and maintenance.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reports/hyla_fixture.h"
#include "tavrin/TavrinSDK.h"

using namespace hyla_test;
using nlohmann::json;
using session_test::kCamera;
using session_test::kRecorder;

namespace {

sim::SoapReply soapOk(const std::string& strBody)
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    return stReply;
}

class NetworkTest : public HylaDeviceTest {
protected:
    std::vector<sim::SoapRequest> sent(const std::string& strOperation) const
    {
        std::vector<sim::SoapRequest> vecFound;
        for (const sim::SoapRequest& stRequest : m_pOnvif->requests())
            if (stRequest.operation == strOperation)
                vecFound.push_back(stRequest);
        return vecFound;
    }
    void answerInterface(const std::string& strAddress, int iPrefix, bool bDHCP, const std::string& strGateway)
    {
        m_pOnvif->setReply("GetNetworkInterfaces",
                           soapOk("<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\">"
                                  "<tt:Enabled>true</tt:Enabled><tt:Info><tt:HwAddress>02:00:00:5E:10:01</tt:HwAddress>"
                                  "<tt:MTU>1500</tt:MTU></tt:Info><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config>"
                                  "<tt:Manual><tt:Address>" +
                                  strAddress + "</tt:Address><tt:PrefixLength>" + std::to_string(iPrefix) +
                                  "</tt:PrefixLength></tt:Manual><tt:DHCP>" + (bDHCP ? "true" : "false") +
                                  "</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces>"
                                  "<tds:NetworkInterfaces token=\"eth1\"><tt:Enabled>false</tt:Enabled>"
                                  "</tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>"));
        m_pOnvif->setReply(
            "GetNetworkDefaultGateway",
            soapOk("<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway>" +
                   (strGateway.empty() ? std::string() : "<tt:IPv4Address>" + strGateway + "</tt:IPv4Address>") +
                   "<tt:IPv6Address>fe80::1</tt:IPv6Address></tds:NetworkGateway>"
                   "</tds:GetNetworkDefaultGatewayResponse>"));
    }
    /** Whether a log line holds the text. */
    bool logged(const std::string& strText) const
    {
        for (const std::string& strLine : m_oLog.all())
            if (strLine.find(strText) != std::string::npos)
                return true;
        return false;
    }
    int32_t getConfig(uint32_t uiCommand, void* pvRecord, uint32_t uiSize)
    {
        uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(handle(), 1, uiCommand, pvRecord, uiSize, &uiReturned);
    }
    int32_t setConfig(uint32_t uiCommand, void* pvRecord, uint32_t uiSize)
    {
        return TAVRIN_SetDevConfig(handle(), 1, uiCommand, pvRecord, uiSize);
    }
};

tagTAVRINNetworkInterfaces interfaceRecord(int32_t bDHCP, const char* pszAddress, const char* pszMask,
                                           const char* pszGateway)
{
    tagTAVRINNetworkInterfaces stInfo{};
    stInfo.dwMTU = 1400;
    stInfo.bDHCP = bDHCP;
    std::strcpy(stInfo.szIPAddress, pszAddress);
    std::strcpy(stInfo.szSubnetMask, pszMask);
    std::strcpy(stInfo.szGateway, pszGateway);
    return stInfo;
}

TEST_F(NetworkTest, TheInterfaceIsWrittenOverTheDevicesCurrentSettingsAndReadBack)
{
    start(sim::DeviceKind::Camera, kCamera);
    answerInterface("127.0.0.1", 8, false, "127.0.0.254");
    tagTAVRINNetworkInterfaces stInfo = interfaceRecord(0, "192.0.2.20", "255.255.255.0", "192.0.2.1");
    m_pOnvif->setReply("SetNetworkInterfaces", soapOk("<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false"
                                                      "</tds:RebootNeeded></tds:SetNetworkInterfacesResponse>"));
    ASSERT_EQ(setConfig(TAVRIN_SET_NETWORKCFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    EXPECT_EQ(m_pOnvif->operations(), (std::vector<std::string>{"GetNetworkInterfaces", "GetNetworkDefaultGateway",
                                                                "SetNetworkDefaultGateway", "SetNetworkInterfaces"}));
    EXPECT_EQ(sent("SetNetworkDefaultGateway").at(0).field("IPv4Address"), "192.0.2.1");
    const sim::SoapRequest stSet = sent("SetNetworkInterfaces").at(0);
    EXPECT_TRUE(stSet.authorized);
    EXPECT_EQ(stSet.field("InterfaceToken"), "eth0") << "always the first interface";
    EXPECT_EQ(stSet.field("NetworkInterface/MTU"), "1400");
    EXPECT_EQ(stSet.field("NetworkInterface/IPv4/DHCP"), "false");
    EXPECT_EQ(stSet.field("NetworkInterface/IPv4/Manual/Address"), "192.0.2.20");
    EXPECT_EQ(stSet.field("NetworkInterface/IPv4/Manual/PrefixLength"), "24");
    EXPECT_EQ(stSet.field("NetworkInterface/Extension/Extension/IPv4NetworkGateway"), "192.0.2.1");
    EXPECT_FALSE(stSet.has("NetworkInterface/Enabled"));

    // With DHCP on the device keeps its own address, prefix, gateway and MTU, whatever the record says.
    m_pOnvif->clearRequests();
    stInfo.bDHCP = 1;
    ASSERT_EQ(setConfig(TAVRIN_SET_NETWORKCFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    const sim::SoapRequest stDHCP = sent("SetNetworkInterfaces").at(0);
    EXPECT_EQ(stDHCP.field("NetworkInterface/IPv4/DHCP"), "true");
    EXPECT_EQ(stDHCP.field("NetworkInterface/IPv4/Manual/Address"), "127.0.0.1");
    EXPECT_EQ(stDHCP.field("NetworkInterface/IPv4/Manual/PrefixLength"), "8");
    EXPECT_EQ(stDHCP.field("NetworkInterface/MTU"), "1500");
    EXPECT_EQ(stDHCP.field("NetworkInterface/Extension/Extension/IPv4NetworkGateway"), "127.0.0.254");

    // What the device then reports reads back with its mask; the record's reserved tail is left alone.
    answerInterface("192.0.2.20", 24, false, "192.0.2.1");
    tagTAVRINNetworkInterfaces stRead;
    std::memset(&stRead, 0x5a, sizeof stRead);
    ASSERT_EQ(getConfig(TAVRIN_GET_NETWORKCFG, &stRead, sizeof stRead), TAVRIN_TRUE);
    EXPECT_EQ(stRead.dwMTU, 1500);
    EXPECT_EQ(stRead.bDHCP, 0);
    EXPECT_STREQ(stRead.szIPAddress, "192.0.2.20");
    EXPECT_STREQ(stRead.szGateway, "192.0.2.1");
    EXPECT_STREQ(stRead.szSubnetMask, "255.255.255.0");
    EXPECT_EQ(stRead.byRes[0], 0x5a);
}

// The gateway goes first; a reply to it that cannot be read ends the write with that reply's code before the
// interface is sent, while a device that refuses it with a fault still has its interface set.
TEST_F(NetworkTest, AGatewayReplyThatCannotBeReadEndsTheWrite)
{
    start(sim::DeviceKind::Camera, kCamera);
    answerInterface("127.0.0.1", 8, false, "127.0.0.254");
    m_pOnvif->setReply("SetNetworkInterfaces", soapOk("<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false"
                                                      "</tds:RebootNeeded></tds:SetNetworkInterfacesResponse>"));
    tagTAVRINNetworkInterfaces stInfo = interfaceRecord(0, "192.0.2.20", "255.255.255.0", "192.0.2.1");

    sim::SoapReply stGarbled;
    stGarbled.body = "<env:Envelope";
    stGarbled.label = "JunkReply";
    m_pOnvif->setReply("SetNetworkDefaultGateway", stGarbled);
    EXPECT_EQ(setConfig(TAVRIN_SET_NETWORKCFG, &stInfo, sizeof stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SOAP_TRANSPORT);
    EXPECT_TRUE(sent("SetNetworkInterfaces").empty());

    // This device takes the gateway from the interface's extension, and then reports it.
    m_pOnvif->clearRequests();
    answerInterface("127.0.0.1", 8, false, "192.0.2.1");
    m_pOnvif->setReply("SetNetworkDefaultGateway",
                       sim::fault("env:Receiver", {"ter:ActionNotSupported"}, "the gateway is set with the interface"));
    ASSERT_EQ(setConfig(TAVRIN_SET_NETWORKCFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    EXPECT_EQ(sent("SetNetworkInterfaces").size(), 1U);
}

TEST_F(NetworkTest, BasicInformationTakesTheTextsOfThreeReadsAndLeavesTheRest)
{
    start(sim::DeviceKind::Camera, kCamera);
    answerInterface("192.0.2.10", 24, false, "192.0.2.1");
    const sim::DeviceModel& stModel = m_pOnvif->config().model;
    tagTAVRINDeviceBasicInfo stInfo;
    std::memset(&stInfo, 0x5A, sizeof stInfo);
    ASSERT_EQ(getConfig(TAVRIN_GET_DEVICECFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    EXPECT_EQ(std::string(stInfo.szModel), stModel.model);
    EXPECT_EQ(std::string(stInfo.szSerialNumber), stModel.serial);
    EXPECT_EQ(std::string(stInfo.szFirmwareVersion), stModel.firmware);
    EXPECT_STREQ(stInfo.szMACAddress, "02:00:00:5E:10:01");
    EXPECT_STREQ(stInfo.szDeviceName, "SimCamera");
    EXPECT_EQ(stInfo.byRes[0], 0x5A);
    EXPECT_EQ(stInfo.byRes[447], 0x5A);

    EXPECT_EQ(getConfig(TAVRIN_GET_DEVICECFG, &stInfo, sizeof stInfo - 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    // A failed interface read fails the whole, with the texts read before it in place.
    m_pOnvif->setReply("GetNetworkInterfaces", sim::fault("env:Receiver", {"ter:ActionNotSupported"}));
    std::memset(&stInfo, 0, sizeof stInfo);
    EXPECT_EQ(getConfig(TAVRIN_GET_DEVICECFG, &stInfo, sizeof stInfo), TAVRIN_FALSE);
    EXPECT_EQ(std::string(stInfo.szModel), stModel.model);
    EXPECT_STREQ(stInfo.szMACAddress, "");
    EXPECT_TRUE(logged("Get network interfaces for mac address fail"));
}

TEST_F(NetworkTest, AMaskOutsideTheTableIsRefusedAndAPrefixOutsideItFailsTheRead)
{
    start(sim::DeviceKind::Camera, kCamera);
    for (const char* pszMask : {"255.0.255.0", "255.255.255.00", "0.0.0.0", " 255.255.255.0", ""}) {
        tagTAVRINNetworkInterfaces stInfo = interfaceRecord(0, "192.0.2.20", pszMask, "192.0.2.1");
        EXPECT_EQ(setConfig(TAVRIN_SET_NETWORKCFG, &stInfo, sizeof stInfo), TAVRIN_FALSE) << pszMask;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(m_pOnvif->requests().empty());
    tagTAVRINNetworkInterfaces stShort{};
    EXPECT_EQ(setConfig(TAVRIN_SET_NETWORKCFG, &stShort, sizeof stShort - 1), TAVRIN_FALSE);

    // Prefix 0 is no mask: the read fails after the other fields were filled; no gateway reads as empty.
    answerInterface("10.1.2.3", 0, true, "");
    tagTAVRINNetworkInterfaces stRead = interfaceRecord(0, "x", "kept", "old");
    EXPECT_EQ(getConfig(TAVRIN_GET_NETWORKCFG, &stRead, sizeof stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_STREQ(stRead.szIPAddress, "10.1.2.3");
    EXPECT_EQ(stRead.bDHCP, 1);
    EXPECT_STREQ(stRead.szGateway, "");
    EXPECT_STREQ(stRead.szSubnetMask, "kept");
}

TEST_F(NetworkTest, AnNtpServerByNameRoundTrips)
{
    start(sim::DeviceKind::Camera, kCamera);
    m_pOnvif->setReply("SetNTP", soapOk("<tds:SetNTPResponse/>"));
    tagTAVRINSystemNTPInfo stSet{};
    stSet.enHostType = 2;
    std::strcpy(stSet.szAddress, "pool.ntp.example");
    ASSERT_EQ(setConfig(TAVRIN_SET_NTPCFG, &stSet, sizeof stSet), TAVRIN_TRUE);
    const sim::SoapRequest stRequest = sent("SetNTP").at(0);
    EXPECT_EQ(stRequest.field("FromDHCP"), "false");
    EXPECT_EQ(stRequest.field("NTPManual/Type"), "DNS");
    EXPECT_EQ(stRequest.field("NTPManual/DNSname"), "pool.ntp.example");
    EXPECT_FALSE(stRequest.has("NTPManual/IPv4Address"));

    m_pOnvif->setReply("GetNTP", soapOk("<tds:GetNTPResponse><tds:NTPInformation><tt:FromDHCP>false</tt:FromDHCP>"
                                        "<tt:NTPManual><tt:Type>IPv6</tt:Type></tt:NTPManual>"
                                        "<tt:NTPManual><tt:Type>DNS</tt:Type><tt:DNSname>pool.ntp.example"
                                        "</tt:DNSname></tt:NTPManual></tds:NTPInformation></tds:GetNTPResponse>"));
    tagTAVRINSystemNTPInfo stRead{};
    stRead.bDHCP = 7;
    ASSERT_EQ(getConfig(TAVRIN_GET_NTPCFG, &stRead, sizeof stRead), TAVRIN_TRUE);
    EXPECT_EQ(stRead.bDHCP, 0);
    EXPECT_EQ(stRead.enHostType, 2u) << "the server without its address is skipped";
    EXPECT_STREQ(stRead.szAddress, "pool.ntp.example");

    // From DHCP with no DHCP server leaves the server fields; a reply without servers fails.
    m_pOnvif->setReply("GetNTP", soapOk("<tds:GetNTPResponse><tds:NTPInformation><tt:FromDHCP>true</tt:FromDHCP>"
                                        "<tt:NTPManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.9"
                                        "</tt:IPv4Address></tt:NTPManual></tds:NTPInformation></tds:GetNTPResponse>"));
    ASSERT_EQ(getConfig(TAVRIN_GET_NTPCFG, &stRead, sizeof stRead), TAVRIN_TRUE);
    EXPECT_EQ(stRead.bDHCP, 1);
    EXPECT_STREQ(stRead.szAddress, "pool.ntp.example");
    m_pOnvif->setReply("GetNTP", soapOk("<tds:GetNTPResponse><tds:NTPInformation><tt:FromDHCP>true</tt:FromDHCP>"
                                        "</tds:NTPInformation></tds:GetNTPResponse>"));
    EXPECT_EQ(getConfig(TAVRIN_GET_NTPCFG, &stRead, sizeof stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_TRUE(m_oLog.has("NTP Info is null"));
}

TEST_F(NetworkTest, DnsServersAreAddressesOnly)
{
    start(sim::DeviceKind::Camera, kCamera);
    m_pOnvif->setReply("GetDNS", soapOk("<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>true</tt:FromDHCP>"
                                        "<tt:SearchDomain>a.example</tt:SearchDomain>"
                                        "<tt:SearchDomain>b.example</tt:SearchDomain>"
                                        "<tt:DNSFromDHCP><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.53"
                                        "</tt:IPv4Address></tt:DNSFromDHCP>"
                                        "<tt:DNSManual><tt:Type>IPv4</tt:Type></tt:DNSManual>"
                                        "<tt:DNSManual><tt:Type>IPv6</tt:Type><tt:IPv6Address>2001:db8::53"
                                        "</tt:IPv6Address></tt:DNSManual></tds:DNSInformation></tds:GetDNSResponse>"));
    COnvifDNS stDNS;
    ASSERT_EQ(device().onvif().getDNS(stDNS), 0);
    EXPECT_EQ(stDNS.m_iFromDHCP, 1);
    EXPECT_EQ(stDNS.m_vecSearchDomain, (std::vector<std::string>{"a.example", "b.example"}));
    ASSERT_EQ(stDNS.m_vecFromDHCP.size(), 1u);
    EXPECT_EQ(stDNS.m_vecFromDHCP[0].m_strAddress, "192.0.2.53");
    ASSERT_EQ(stDNS.m_vecManual.size(), 1u) << "the IPv4 server without its address is skipped";
    EXPECT_EQ(stDNS.m_vecManual[0].m_iType, 1);
    EXPECT_TRUE(m_oLog.has("Failed to get dns(type:0)"));

    m_pOnvif->setReply("SetDNS", soapOk("<tds:SetDNSResponse/>"));
    ASSERT_EQ(device().onvif().setDNS(stDNS), 0);
    const sim::SoapRequest stRequest = sent("SetDNS").at(0);
    EXPECT_EQ(stRequest.field("FromDHCP"), "true");
    EXPECT_EQ(stRequest.field("DNSManual/Type"), "IPv6");
    EXPECT_EQ(stRequest.field("DNSManual/IPv6Address"), "2001:db8::53");
    EXPECT_EQ(stRequest.envelope.find("192.0.2.53"), std::string::npos) << "servers from DHCP are not sent";

    // A name is no address: refused before anything goes out.
    m_pOnvif->clearRequests();
    stDNS.m_vecManual.push_back({2, "dns.example"});
    EXPECT_EQ(device().onvif().setDNS(stDNS), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

TEST_F(NetworkTest, NetworkProtocolsKeepTheirPortsAndAWriteSendsTheCountGiven)
{
    start(sim::DeviceKind::Camera, kCamera);
    sim::SoapReply stProtocols = soapOk("<tds:GetNetworkProtocolsResponse><tds:NetworkProtocols><tt:Name>HTTP</tt:Name>"
                                        "<tt:Enabled>true</tt:Enabled><tt:Port>40080</tt:Port><tt:Port>8080</tt:Port>"
                                        "</tds:NetworkProtocols><tds:NetworkProtocols><tt:Name>RTSP</tt:Name>"
                                        "<tt:Enabled>false</tt:Enabled></tds:NetworkProtocols>"
                                        "</tds:GetNetworkProtocolsResponse>");
    stProtocols.label = "ProtocolWithoutPort";
    m_pOnvif->setReply("GetNetworkProtocols", stProtocols);
    tagTAVRINUpnpNatState stState;
    std::memset(&stState, 0x5a, sizeof stState);
    ASSERT_EQ(TAVRIN_GetUpnpNatState(handle(), &stState), TAVRIN_TRUE);
    ASSERT_EQ(stState.iSize, 2);
    EXPECT_EQ(stState.astProtocols[0].iPort, 40080) << "a port above 32767 keeps its value";
    EXPECT_EQ(stState.astProtocols[1].iProtocol, 2);
    EXPECT_EQ(stState.astProtocols[1].bEnabled, 0);
    EXPECT_EQ(stState.astProtocols[1].iPort, 0);
    EXPECT_EQ(stState.astProtocols[0].byRes[0], 0x5a);
    EXPECT_EQ(stState.astProtocols[2].iProtocol, 0x5a5a5a5a);

    m_pOnvif->setReply("SetNetworkProtocols", soapOk("<tds:SetNetworkProtocolsResponse/>"));
    stState.iSize = 1;
    ASSERT_EQ(TAVRIN_SetUpnpNatState(handle(), &stState), TAVRIN_TRUE);
    const sim::SoapRequest stRequest = sent("SetNetworkProtocols").at(0);
    EXPECT_EQ(stRequest.field("NetworkProtocols/Port"), "40080");
    EXPECT_EQ(stRequest.envelope.find("RTSP"), std::string::npos);

    m_pOnvif->clearRequests();
    for (int32_t iSize : {0, 17, -1}) {
        stState.iSize = iSize;
        EXPECT_EQ(TAVRIN_SetUpnpNatState(handle(), &stState), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

TEST_F(NetworkTest, NameRestartFactoryDefaultAndNetworkInfoReachTheDevice)
{
    start(sim::DeviceKind::Camera, kCamera);
    m_pOnvif->setReply("SetScopes", soapOk("<tds:SetScopesResponse/>"));
    m_pOnvif->setReply("SystemReboot", soapOk("<tds:SystemRebootResponse><tds:Message>Rebooting</tds:Message>"
                                              "</tds:SystemRebootResponse>"));
    m_pOnvif->setReply("SetSystemFactoryDefault", soapOk("<tds:SetSystemFactoryDefaultResponse/>"));

    const char* pszName = "Caméra 1 & <Hof>";
    ASSERT_EQ(TAVRIN_ModifyDeviceName(handle(), pszName), TAVRIN_TRUE);
    EXPECT_EQ(sent("SetScopes").at(0).field("Scopes"), std::string("onvif://www.onvif.org/name/") + pszName);
    ASSERT_EQ(TAVRIN_Reboot(handle()), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_RestoreConfig(handle()), TAVRIN_TRUE);
    EXPECT_EQ(sent("SetSystemFactoryDefault").at(0).field("FactoryDefault"), "Soft");
    EXPECT_EQ(sent("SystemReboot").size(), 1u);

    m_pOnvif->setReply("SystemReboot", sim::fault("env:Receiver", {"ter:Action"}));
    EXPECT_EQ(TAVRIN_Reboot(handle()), TAVRIN_FALSE);
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    EXPECT_TRUE(logged("Reboot fail, retcode : "));
    EXPECT_EQ(TAVRIN_ModifyDeviceName(handle(), nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    // What the library holds of the device, without a request.
    const std::size_t uiBefore = m_pOnvif->requests().size();
    tagTAVRINNetworkInfo stInfo;
    std::memset(&stInfo, 'x', sizeof stInfo);
    ASSERT_EQ(TAVRIN_GetDevNetWorkInfo(handle(), &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.iHttpPort, 80);
    EXPECT_EQ(stInfo.iRtspPort, 554);
    EXPECT_EQ(std::strlen(stInfo.szIPAddr), device().getAddr().size());
    EXPECT_EQ(m_pOnvif->requests().size(), uiBefore);
}

TEST_F(NetworkTest, DnsServersOfAHylaDeviceTravelWithTheirCount)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    requireDigest();
    const json stServers = json::array({{{"AddressType", 0}, {"IPAddress", std::string(70, '4')}, {"IPv6Address", ""}},
                                        {{"AddressType", 1}, {"IPAddress", ""}, {"IPv6Address", "2001:db8::1"}},
                                        {{"AddressType", 0}, {"IPAddress", "192.0.2.3"}, {"IPv6Address", ""}}});
    answer("GET", "Network/DNS", {{"Num", 3}, {"DNSList", stServers}});
    tagTAVRINDNSInfo stInfo;
    std::memset(&stInfo, 0x5a, sizeof stInfo);
    ASSERT_EQ(getConfig(TAVRIN_GET_DNS_CFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    EXPECT_EQ(stInfo.udwNum, 2u) << "never more than the entries filled";
    EXPECT_EQ(std::string(stInfo.astDNSList[0].szIPAddress), std::string(63, '4'));
    EXPECT_EQ(stInfo.astDNSList[1].udwAddressType, 1u);
    EXPECT_STREQ(stInfo.astDNSList[1].szIPv6Address, "2001:db8::1");
    EXPECT_EQ(stInfo.byRes[0], 0x5a);

    answer("PUT", "Network/DNS", json::object());
    stInfo.udwNum = 5;
    ASSERT_EQ(setConfig(TAVRIN_SET_DNS_CFG, &stInfo, sizeof stInfo), TAVRIN_TRUE);
    const json stBody = json::parse(lastBody());
    EXPECT_EQ(stBody["Num"], 2) << "the count of the servers sent";
    ASSERT_EQ(stBody["DNSList"].size(), 2u);
    EXPECT_EQ(stBody["DNSList"][1]["IPv6Address"], "2001:db8::1");
    EXPECT_NE(lastBody().find('\n'), std::string::npos) << "printed formatted";

    answer("GET", "Network/DNS", {{"Num", 1}});
    EXPECT_EQ(getConfig(TAVRIN_GET_DNS_CFG, &stInfo, sizeof stInfo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_JSON_ERROR);
    EXPECT_EQ(stInfo.udwNum, 5u);
}

tagTAVRINNetworkCardInfo card(uint32_t udwID, const char* pszName)
{
    tagTAVRINNetworkCardInfo stCard{};
    stCard.udwID = udwID;
    std::strcpy(stCard.szName, pszName);
    stCard.udwWorkMode = 1;
    stCard.bIsInnerNIC = 1;
    std::strcpy(stCard.szInnerNICIPAddress, "169.254.0.2");
    std::strcpy(stCard.szInnerNICNetmask, "255.255.0.0");
    std::strcpy(stCard.szInnerNICName, "inner0");
    stCard.udwMTU = 1500;
    std::strcpy(stCard.szMAC, "02:00:00:00:00:01");
    stCard.udwNegotiationMode = 3;
    stCard.udwIPv4GetType = 2;
    std::strcpy(stCard.szPPPoELoginName, "dsl-user");
    std::strcpy(stCard.szPPPoEPIN, "dsl-secret");
    stCard.udwIPv4AddressNum = 1;
    std::strcpy(stCard.astIPv4AddressList[0].szAddress, "192.0.2.20");
    std::strcpy(stCard.astIPv4AddressList[0].szNetmask, "255.255.255.0");
    std::strcpy(stCard.astIPv4AddressList[0].szGateway, "192.0.2.1");
    stCard.udwIPv6GetType = 1;
    stCard.udwIPv6AddressNum = 2;
    stCard.astIPv6AddressList[0].udwPrefixLenth = 64;
    std::strcpy(stCard.astIPv6AddressList[0].szAddress, "2001:db8::20");
    std::strcpy(stCard.astIPv6AddressList[0].szGateway, "2001:db8::1");
    stCard.astIPv6AddressList[1].udwPrefixLenth = 128;
    std::strcpy(stCard.astIPv6AddressList[1].szAddress, "2001:db8::21");
    return stCard;
}

TEST_F(NetworkTest, NetworkCardsRoundTripWithEveryPart)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    // The record is 25 kB: kept off the stack.
    auto pstCards = std::make_unique<tagTAVRINNetworkCardsInfo>();
    pstCards->udwNum = 2;
    pstCards->udwDefaultRouteNIC = 1;
    pstCards->udwWorkMode = 4;
    pstCards->astNetworkInterfaceList[0] = card(0, "eth0");
    pstCards->astNetworkInterfaceList[1] = card(1, "eth1");
    pstCards->astNetworkInterfaceList[1].bIsInnerNIC = 5;

    answer("PUT", "Network/Interfaces", json::object());
    ASSERT_EQ(setConfig(TAVRIN_SET_NETWORK_CARDS, pstCards.get(), sizeof *pstCards), TAVRIN_TRUE);
    const json stBody = json::parse(lastBody());
    ASSERT_EQ(stBody["NetworkInterfaceList"].size(), 2u);
    EXPECT_EQ(stBody["NetworkInterfaceList"][1]["IsInnerNIC"], true) << "a boolean, for any non-zero flag";
    EXPECT_EQ(stBody["NetworkInterfaceList"][0]["IPv4"]["PPPoE"]["PIN"], "dsl-secret");
    EXPECT_EQ(stBody["NetworkInterfaceList"][0]["IPv6"]["AddressList"].size(), 2u);
    EXPECT_FALSE(logged("dsl-secret"));

    // The device answers what it was sent: everything reads back, the internal flag as 1.
    answer("GET", "Network/Interfaces", stBody);
    auto pstRead = std::make_unique<tagTAVRINNetworkCardsInfo>();
    ASSERT_EQ(getConfig(TAVRIN_GET_NETWORK_CARDS, pstRead.get(), sizeof *pstRead), TAVRIN_TRUE);
    pstCards->astNetworkInterfaceList[1].bIsInnerNIC = 1;
    EXPECT_EQ(std::memcmp(pstRead.get(), pstCards.get(), sizeof *pstRead), 0);

    // A family object without its address list fails the read; one without the object leaves that family.
    json stNoList = stBody;
    stNoList["NetworkInterfaceList"][1]["IPv4"].erase("AddressList");
    answer("GET", "Network/Interfaces", stNoList);
    EXPECT_EQ(getConfig(TAVRIN_GET_NETWORK_CARDS, pstRead.get(), sizeof *pstRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_JSON_ERROR);
    json stNoFamily = stBody;
    stNoFamily["NetworkInterfaceList"][0].erase("IPv6");
    stNoFamily["NetworkInterfaceList"][0]["IsInnerNIC"] = 0;
    std::strcpy(pstRead->astNetworkInterfaceList[0].astIPv6AddressList[0].szAddress, "kept");
    answer("GET", "Network/Interfaces", stNoFamily);
    ASSERT_EQ(getConfig(TAVRIN_GET_NETWORK_CARDS, pstRead.get(), sizeof *pstRead), TAVRIN_TRUE);
    EXPECT_STREQ(pstRead->astNetworkInterfaceList[0].astIPv6AddressList[0].szAddress, "kept");
    EXPECT_EQ(pstRead->astNetworkInterfaceList[0].bIsInnerNIC, 0);
}

TEST_F(NetworkTest, CardListsLongerThanTheRecordAreCut)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    json stAddresses = json::array();
    for (int k = 0; k < 12; ++k)
        stAddresses.push_back({{"Address", "10.0.0." + std::to_string(k)}, {"Gateway", ""}, {"Netmask", ""}});
    json stCards = json::array();
    for (int j = 0; j < 10; ++j)
        stCards.push_back({{"ID", j}, {"IPv4", {{"AddressNum", 12}, {"AddressList", stAddresses}}}});
    answer("GET", "Network/Interfaces", {{"Num", 10}, {"NetworkInterfaceList", stCards}});
    auto pstRead = std::make_unique<tagTAVRINNetworkCardsInfo>();
    ASSERT_EQ(getConfig(TAVRIN_GET_NETWORK_CARDS, pstRead.get(), sizeof *pstRead), TAVRIN_TRUE);
    EXPECT_EQ(pstRead->udwNum, 8u);
    EXPECT_EQ(pstRead->astNetworkInterfaceList[7].udwID, 7u);
    EXPECT_EQ(pstRead->astNetworkInterfaceList[7].udwIPv4AddressNum, 8u);
    EXPECT_STREQ(pstRead->astNetworkInterfaceList[7].astIPv4AddressList[7].szAddress, "10.0.0.7");

    // A write with counts above the record sends eight of each and counts only what it sends.
    answer("PUT", "Network/Interfaces", json::object());
    pstRead->udwNum = 20;
    pstRead->astNetworkInterfaceList[0].udwIPv4AddressNum = 12;
    pstRead->astNetworkInterfaceList[0].udwIPv6AddressNum = 9;
    ASSERT_EQ(setConfig(TAVRIN_SET_NETWORK_CARDS, pstRead.get(), sizeof *pstRead), TAVRIN_TRUE);
    const json stBody = json::parse(lastBody());
    EXPECT_EQ(stBody["Num"], 8);
    EXPECT_EQ(stBody["NetworkInterfaceList"].size(), 8u);
    const json& stFirst = stBody["NetworkInterfaceList"][0];
    EXPECT_EQ(stFirst["IPv4"]["AddressNum"], 8);
    EXPECT_EQ(stFirst["IPv4"]["AddressList"].size(), 8u);
    EXPECT_EQ(stFirst["IPv6"]["AddressNum"], 8);
    EXPECT_EQ(stFirst["IPv6"]["AddressList"].size(), 8u);

    answer("GET", "Network/Interfaces", {{"Num", 1}, {"WorkMode", 3}});
    EXPECT_EQ(getConfig(TAVRIN_GET_NETWORK_CARDS, pstRead.get(), sizeof *pstRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_JSON_ERROR);
    EXPECT_EQ(pstRead->udwWorkMode, 3u);
}

} // namespace
