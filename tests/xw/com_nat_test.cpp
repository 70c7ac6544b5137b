// The decoder's serial ports over ONVIF, and the address from which a device sees this host.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kNatPath[] = "/HYLA/V1.0/Network/NATOutAddress";

sim::SoapReply soap(const std::string& strBody, const std::string& strLabel = "")
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    stReply.label = strLabel;
    return stReply;
}

// The tokens go into the reply in the order given, and that order decides the IDs: with {"COM1",
// "COM2"}, COM1 is listed first and gets ID 0, COM2 gets ID 1.
sim::SoapReply ports(const std::vector<std::string>& vecTokens)
{
    std::string strBody = "<tmd:GetSerialPortsResponse>";
    for (const std::string& strToken : vecTokens)
        strBody += "<tmd:SerialPort token=\"" + strToken + "\"/>";
    return soap(strBody + "</tmd:GetSerialPortsResponse>");
}

// The reply names its port "any" whatever was asked, so a test learns which port was meant from
// the recorded request and not from this answer.
sim::SoapReply portType(const std::string& strType)
{
    return soap("<tmd:GetSerialPortConfigurationResponse><tmd:SerialPortConfiguration token=\"any\" type=\"" + strType +
                "\"><tmd:BaudRate>9600</tmd:BaudRate><tmd:ParityBit>None</tmd:ParityBit><tmd:CharacterLength>8"
                "</tmd:CharacterLength><tmd:StopBit>1</tmd:StopBit></tmd:SerialPortConfiguration>"
                "</tmd:GetSerialPortConfigurationResponse>");
}

class ComTest : public DecoderTest {
protected:
    /** The kind of the port, and the token that the request named; the kind starts at 77. */
    int readKind(std::uint32_t udwComID, std::uint32_t& udwKind, std::string& strToken)
    {
        // 77 is a marker: if it is still there after the call, the call did not write the kind.
        tagTAVRINXWComCfgInfo stCfg{udwComID, 77};
        const int iResult = TAVRIN_XW_GetComCfgInfo(handle(), &stCfg);
        udwKind = stCfg.udwComType;
        const std::vector<sim::SoapRequest> vecRequests = m_pOnvif->requests();
        // back() on an empty vector is undefined, so a call that sent nothing has to be caught
        // here; it yields an empty token.
        strToken = vecRequests.empty() ? "" : vecRequests.back().field("SerialPortToken");
        // Requests add up in the simulator. Clearing them keeps a later call that sends nothing
        // from being credited with this call's token.
        m_pOnvif->clearRequests();
        return iResult;
    }
};

TEST_F(ComTest, PortsGetIdsFromTheirFirstListingAndAtMostFiveAreListed)
{
    std::uint32_t udwKind = 0;
    std::string strToken;
    // No listing has been made yet, so ID 0 belongs to no port and the call fails before any
    // request goes out.
    EXPECT_EQ(readKind(0, udwKind, strToken), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(strToken, ""); // nothing sent
    EXPECT_EQ(udwKind, 77U);
    EXPECT_TRUE(logged("Can not find the COM ID res, IP : "));

    // Seven ports against a list that takes five: COM1 to COM5 get the IDs 0 to 4, while COM6 and
    // COM7 are left out without the call failing.
    m_pOnvif->setReply("GetSerialPorts", ports({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7"}));
    tagTAVRINXDeviceComList stList;
    // Filling with 0xff instead of zeros makes it visible which bytes the call leaves alone.
    std::memset(&stList, 0xff, sizeof stList);
    ASSERT_EQ(TAVRIN_XW_GetDeviceComList(handle(), &stList), TAVRIN_TRUE);
    EXPECT_EQ(stList.udwNum, 5U);
    for (int i = 0; i < TAVRIN_XW_MAX_COMS; ++i)
        EXPECT_EQ(stList.astComInfo[i].dwComID, i);
    EXPECT_EQ(stList.astComInfo[0].byRes[0], 0xff); // not written

    m_pOnvif->setReply("GetSerialPortConfiguration", portType("RS485HalfDuplex"));
    // IDs count from 0, so ID 3 is the fourth token of the listing, COM4.
    ASSERT_EQ(readKind(3, udwKind, strToken), TAVRIN_TRUE);
    EXPECT_EQ(udwKind, TAVRIN_XW_COM_RS485_HALF_DUPLEX);
    EXPECT_EQ(strToken, "COM4");
    EXPECT_TRUE(logged("getXWComCfgInfo success, IP : "));
    EXPECT_EQ(readKind(5, udwKind, strToken), TAVRIN_FALSE); // the sixth port got no ID
    EXPECT_EQ(TAVRIN_GetLastError(), -1);

    // The device's ports changed: the count follows, the IDs keep their first ports.
    m_pOnvif->setReply("GetSerialPorts", ports({"NEW1", "NEW2"}));
    ASSERT_EQ(TAVRIN_XW_GetDeviceComList(handle(), &stList), TAVRIN_TRUE);
    EXPECT_EQ(stList.udwNum, 2U);
    EXPECT_EQ(stList.astComInfo[4].dwComID, 4);
    m_pOnvif->setReply("GetSerialPortConfiguration", portType("Generic"));
    // ID 0 still sends COM1, although the latest listing has NEW1 in first place. An application
    // can therefore keep an ID across listings.
    ASSERT_EQ(readKind(0, udwKind, strToken), TAVRIN_TRUE);
    EXPECT_EQ(strToken, "COM1");
    EXPECT_EQ(udwKind, TAVRIN_XW_COM_GENERIC);
}

TEST_F(ComTest, APortThatTheDeviceDoesNotDescribeIsNoRs232)
{
    m_pOnvif->setReply("GetSerialPorts", ports({"COM1"}));
    tagTAVRINXDeviceComList stList{};
    // The listing has to come first, as it gives COM1 the ID 0. Without it the read below would
    // fail for an unknown ID, with the same last error -1.
    ASSERT_EQ(TAVRIN_XW_GetDeviceComList(handle(), &stList), TAVRIN_TRUE);
    m_pOnvif->setReply("GetSerialPortConfiguration",
                       soap("<tmd:GetSerialPortConfigurationResponse/>", "SerialPortConfigurationMissing"));
    std::uint32_t udwKind = 0;
    std::string strToken;
    EXPECT_EQ(readKind(0, udwKind, strToken), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(udwKind, 77U);
    // An unknown ID and a missing description both end in -1; the log text is what tells them
    // apart.
    EXPECT_TRUE(logged("get XW Com Cfg fail, retcode : -1"));

    m_pOnvif->setReply("GetSerialPorts", sim::fault("env:Receiver", {"ter:Action"}));
    // The first listing left 1 here. With 9 in its place, the check below can tell an untouched
    // count from one that was written again.
    stList.udwNum = 9;
    EXPECT_EQ(TAVRIN_XW_GetDeviceComList(handle(), &stList), TAVRIN_FALSE);
    // Only a nonzero code is required for the SOAP fault; its exact value is left open.
    EXPECT_NE(TAVRIN_GetLastError(), 0);
    EXPECT_EQ(stList.udwNum, 9U);
    EXPECT_TRUE(logged("get XW Device Com List fail, retcode : "));
}

using NatTest = DecoderTest;

TEST_F(NatTest, TheAddressIsCopiedTerminatedIntoTheBuffer)
{
    m_pHyla->server().setReply("GET", kNatPath, {200, {}, sim::hylaEnvelope({{"IPAddress", "203.0.113.9"}})});
    char szAddr[16];
    // The address has 11 characters, so its terminator falls on index 11. With every byte preset
    // to 'x', a zero at index 15 can only come from clearing the remainder.
    std::memset(szAddr, 'x', sizeof szAddr);
    ASSERT_EQ(TAVRIN_GetNatIP(handle(), sizeof szAddr, szAddr), TAVRIN_TRUE);
    EXPECT_STREQ(szAddr, "203.0.113.9");
    EXPECT_EQ(szAddr[15], '\0'); // the rest is zeroed
    char szShort[8];
    std::memset(szShort, 'x', sizeof szShort);
    ASSERT_EQ(TAVRIN_GetNatIP(handle(), sizeof szShort, szShort), TAVRIN_TRUE);
    EXPECT_STREQ(szShort, "203.0.1");
    EXPECT_EQ(device().getReportMode(), 0); // reading it for the application changes nothing of the device's
}

TEST_F(NatTest, NoBufferNoAddressAndRefusals)
{
    // The device has a good address ready, so the refusals in the table can come only from the
    // arguments.
    m_pHyla->server().setReply("GET", kNatPath, {200, {}, sim::hylaEnvelope({{"IPAddress", "203.0.113.9"}})});
    char szAddr[16] = "kept";
    struct Row {
        const char* pszCase;
        std::int32_t dwSize;
        char* pszBuffer;
    };
    const Row astRows[] = {{"null buffer", 16, nullptr}, {"size 0", 0, szAddr}, {"negative size", -1, szAddr}};
    for (const Row& stRow : astRows) {
        EXPECT_EQ(TAVRIN_GetNatIP(handle(), stRow.dwSize, stRow.pszBuffer), TAVRIN_FALSE) << stRow.pszCase;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM) << stRow.pszCase;
    }
    // The arguments are checked before the device is asked, so none of the three rows may cause a
    // request.
    EXPECT_TRUE(m_pHyla->server().requests().empty());
    EXPECT_TRUE(logged("TAVRIN_GetNatIP, get NatIP fail, NatIP is empty"));
    EXPECT_STREQ(szAddr, "kept");

    EXPECT_EQ(TAVRIN_GetNatIP(nullptr, 16, szAddr), TAVRIN_FALSE);
    EXPECT_TRUE(logged("TAVRIN_GetNatIP, Invalid param, lpUserID : "));

    // An empty address is no address.
    m_pHyla->server().setReply("GET", kNatPath, {200, {}, sim::hylaEnvelope({{"IPAddress", ""}})});
    EXPECT_EQ(TAVRIN_GetNatIP(handle(), sizeof szAddr, szAddr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_STREQ(szAddr, "kept");
    EXPECT_TRUE(logged("TAVRIN_GetNatIP, get NatIP fail, retcode : -1"));

    // The HTTP status stays 200 and the refusal sits in the envelope. Its code 60020 is handed on
    // unchanged as the last error.
    m_pHyla->server().setReply("GET", kNatPath, {200, {}, sim::hylaEnvelope(nullptr, 60020)});
    EXPECT_EQ(TAVRIN_GetNatIP(handle(), sizeof szAddr, szAddr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60020);
    EXPECT_STREQ(szAddr, "kept");
}

} // namespace
