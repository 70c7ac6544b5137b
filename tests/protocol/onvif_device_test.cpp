// The device-management client against a raw responder: what each operation sends, how leniently it reads, and
// what it leaves alone when a reply lacks an element.

#include <gtest/gtest.h>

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

} // namespace
