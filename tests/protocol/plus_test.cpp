// The plus service through the manager after a login to the simulated recorder: the disk read, the request that it
// sends and the codes of its refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log_capture.h"
#include "onvif/onvifmanage.h"
#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "tavrin/errors.h"

using ns_OstrelDEV::COnvif;

namespace {

// The operation elements and the SOAPAction use this namespace; the fields inside a disk use the
// schema one below. The request must declare both.
constexpr char kPlusNamespace[] = "http://www.onvif.org/ver10/plus/wsdl";
constexpr char kPlusSchema[] = "http://www.onvif.org/ver10/plus/schema";

sim::OnvifConfig recorder(sim::DeviceKind eKind = sim::DeviceKind::Recorder)
{
    sim::OnvifConfig stConfig(eKind);
    // The device names an inner host in its addresses; the plus address must follow the login's.
    stConfig.reportedHost = "127.0.0.9:80";
    return stConfig;
}

// Logs in with the device's own address, port and account. The address type is fixed at 0, so
// these tests run over IPv4 only.
int login(COnvif& oOnvif, const sim::OnvifDevice& oDevice)
{
    return oOnvif.login(oDevice.address(), 0, oDevice.port(), oDevice.config().user, oDevice.config().password);
}

// An empty strDisks gives a valid response without disks, which the tests use as a plain success.
sim::SoapReply disks(const std::string& strDisks)
{
    sim::SoapReply stReply;
    stReply.body = sim::plusEnvelope("<tpl:GetDisksInfoResponse>" + strDisks + "</tpl:GetDisksInfoResponse>");
    return stReply;
}

// Builds one disk with its four numbers. strTexts is appended as raw XML, so a test can leave out
// the status and manufacturer or slip in an element that the client does not know.
std::string disk(int iCabinet, int iSlot, int iTotal, int iUsed, const std::string& strTexts)
{
    return "<tpl:DisksInfo><tplt:DiskCabinetIndex>" + std::to_string(iCabinet) + "</tplt:DiskCabinetIndex>" +
           "<tplt:SlotIndex>" + std::to_string(iSlot) + "</tplt:SlotIndex><tplt:TotalCapacity>" +
           std::to_string(iTotal) + "</tplt:TotalCapacity><tplt:UsedCapacity>" + std::to_string(iUsed) +
           "</tplt:UsedCapacity>" + strTexts + "</tpl:DisksInfo>";
}

// Fixture for a recorder that is already logged in to; the login's own requests are cleared, so
// the log starts with the disk reads.
class PlusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_oDevice.running());
        ASSERT_EQ(login(m_oOnvif, m_oDevice), 0);
        m_oDevice.clearRequests();
    }

    // The address that the client has to build: the login's host and port with the plus path. The
    // failure messages in the log are compared with it.
    std::string plusUrl() const { return "http://127.0.0.1:" + std::to_string(m_oDevice.port()) + "/onvif/plus"; }

    sim::OnvifDevice m_oDevice{recorder()};
    COnvif m_oOnvif;
};

TEST_F(PlusTest, DisksAreAppendedInReplyOrder)
{
    m_oDevice.setReply("GetDisksInfo", disks(disk(0, 1, 3815447, 1024,
                                                  "<tplt:Status>normal</tplt:Status>"
                                                  "<tplt:Manufacturer>WD</tplt:Manufacturer>") +
                                             // A disk that lacks its texts, and an element of the device's own.
                                             disk(1, 2, 1907723, 0, "<tplt:Vendor>x</tplt:Vendor>")));
    // Starts with one marked entry to show that the call appends: one old entry and two disks make
    // three, and the old one stays first.
    std::vector<COnvifDisksInfo> vecDisks(1);
    vecDisks[0].m_strStatus = "kept";
    ASSERT_EQ(m_oOnvif.getDisksInfo(vecDisks), 0);
    ASSERT_EQ(vecDisks.size(), 3U);
    EXPECT_EQ(vecDisks[0].m_strStatus, "kept");
    EXPECT_EQ(vecDisks[1].m_iDiskCabinetIndex, 0);
    EXPECT_EQ(vecDisks[1].m_iSlotIndex, 1);
    EXPECT_EQ(vecDisks[1].m_iTotalCapacity, 3815447);
    EXPECT_EQ(vecDisks[1].m_iUsedCapacity, 1024);
    EXPECT_EQ(vecDisks[1].m_strStatus, "normal");
    EXPECT_EQ(vecDisks[1].m_strManufacturer, "WD");
    EXPECT_EQ(vecDisks[2].m_iDiskCabinetIndex, 1);
    EXPECT_EQ(vecDisks[2].m_iSlotIndex, 2);
    EXPECT_EQ(vecDisks[2].m_iTotalCapacity, 1907723);
    // The second disk lacks both texts and gets empty strings; nothing carries over from the disk
    // before it, and the foreign Vendor element is skipped without an error.
    EXPECT_EQ(vecDisks[2].m_strStatus, "");
    EXPECT_EQ(vecDisks[2].m_strManufacturer, "");

    // One signed request to the plus address, at the login's host and port.
    const std::vector<sim::SoapRequest> vecRequests = m_oDevice.requests();
    ASSERT_EQ(vecRequests.size(), 1U);
    const sim::SoapRequest& stRequest = vecRequests[0];
    EXPECT_EQ(stRequest.path, "/onvif/plus");
    EXPECT_EQ(stRequest.operation, "GetDisksInfo");
    EXPECT_EQ(stRequest.ns, kPlusNamespace);
    EXPECT_EQ(stRequest.action, std::string(kPlusNamespace) + "/GetDisksInfo");
    EXPECT_TRUE(stRequest.authorized);
    EXPECT_EQ(stRequest.username, m_oDevice.config().user);
    // The HTTP header carries the action in double quotes, while the simulator's action field
    // above holds it without them.
    EXPECT_EQ(m_oDevice.http().requests().back().header("SOAPAction"),
              "\"" + std::string(kPlusNamespace) + "/GetDisksInfo\"");
    // Both plus prefixes are declared; the ONVIF error namespace is not, or fault subcodes would not match.
    EXPECT_NE(stRequest.envelope.find("xmlns:tpl=\"" + std::string(kPlusNamespace) + "\""), std::string::npos);
    EXPECT_NE(stRequest.envelope.find("xmlns:tplt=\"" + std::string(kPlusSchema) + "\""), std::string::npos);
    EXPECT_EQ(stRequest.envelope.find("ver10/error"), std::string::npos);
    // DisksInfo belongs to the response; the request element goes out without it.
    EXPECT_FALSE(stRequest.has("DisksInfo"));

    // A reply without disks is a success here, unlike an empty list of relay outputs, and leaves
    // the three entries in place.
    m_oDevice.setReply("GetDisksInfo", disks(""));
    EXPECT_EQ(m_oOnvif.getDisksInfo(vecDisks), 0);
    EXPECT_EQ(vecDisks.size(), 3U);
}

TEST_F(PlusTest, RefusalsGiveTheirCodes)
{
    // One refusal: a name for the trace, the canned reply, and the code that the manager must
    // return for it.
    struct Case {
        const char* pszName;
        sim::SoapReply stReply;
        int iCode;
    };
    sim::SoapReply stUnauthorized;
    // The page is HTML and holds no SOAP fault, so only the HTTP status can lead to 34.
    stUnauthorized.status = 401;
    stUnauthorized.body = "<html><body>401 Unauthorized</body></html>";
    stUnauthorized.contentType = "text/html";
    stUnauthorized.label = "Http401Page";
    sim::SoapReply stJunk;
    // The status keeps its default, so what fails here is reading the body as SOAP.
    stJunk.body = "not a SOAP envelope";
    stJunk.contentType = "text/plain";
    stJunk.label = "PlusJunkReply";
    // The named subcodes map to 34, 109, 5 and 8. A weak password is also recognised by its reason
    // text when the subcode says something else. A subcode outside the mapping gives -1, and a
    // reply that is not SOAP gives 19.
    const Case astCases[] = {
        {"not authorized", sim::fault("env:Sender", {"ter:NotAuthorized"}), 34},
        {"HTTP 401 with a body", stUnauthorized, 34},
        {"weak password", sim::fault("env:Sender", {"ter:RemoteUserWithWeakPassword"}), 109},
        {"weak password by its reason", sim::fault("env:Sender", {"ter:Other"}, "Remote user with weak password"), 109},
        {"invalid argument", sim::fault("env:Sender", {"ter:InvalidArgVal"}), 5},
        {"not supported", sim::fault("env:Receiver", {"ter:ActionNotSupported"}), 8},
        {"another subcode", sim::fault("env:Sender", {"ter:NoSuchThing"}), -1},
        {"junk", stJunk, 19},
    };
    for (const Case& stCase : astCases) {
        SCOPED_TRACE(stCase.pszName);
        // A new capture for each case: 34 and 109 are each expected twice, and a message left from
        // the earlier case would satisfy the check of the later one.
        LogCapture oLog;
        m_oDevice.setReply("GetDisksInfo", stCase.stReply);
        // The two entries must survive the failure: a refused read neither clears the caller's
        // list nor adds to it.
        std::vector<COnvifDisksInfo> vecDisks(2);
        EXPECT_EQ(m_oOnvif.getDisksInfo(vecDisks), stCase.iCode);
        EXPECT_EQ(vecDisks.size(), 2U);
        EXPECT_TRUE(
            oLog.has("Get disks info fail, retcode : " + std::to_string(stCase.iCode) + ", url : " + plusUrl()));
    }

    // The device's own check of the token.
    m_oDevice.setReply("GetDisksInfo", disks(""));
    // Replaces the password without a new login. The canned reply is a success, so 34 can come
    // only from the device checking the signed token.
    m_oOnvif.setLoginInfo(m_oDevice.config().user, "not-the-password");
    std::vector<COnvifDisksInfo> vecDisks;
    EXPECT_EQ(m_oOnvif.getDisksInfo(vecDisks), 34);
}

TEST(PlusAddress, AClosedPortGives19)
{
    COnvif oOnvif;
    {
        // The inner scope destroys the device once the login is done. The client keeps the address
        // it learned, and the port no longer answers.
        sim::OnvifDevice oGone(recorder());
        ASSERT_EQ(login(oOnvif, oGone), 0);
    }
    std::vector<COnvifDisksInfo> vecDisks;
    // A failed connection gives the same code 19 as an unreadable reply.
    EXPECT_EQ(oOnvif.getDisksInfo(vecDisks), 19);
}

TEST(PlusAddress, AMediaAddressWithoutMediaMeansNoPlusService)
{
    // Another make's media path is "/onvif/Media": no plus address is derived from it.
    sim::OnvifDevice oDevice(recorder(sim::DeviceKind::PlainCamera));
    COnvif oOnvif;
    ASSERT_EQ(login(oOnvif, oDevice), 0);
    // The login itself succeeds against this device. Its requests are dropped so that the empty
    // log below shows that the disk read was refused without contacting the device.
    oDevice.clearRequests();
    LogCapture oLog;
    std::vector<COnvifDisksInfo> vecDisks;
    EXPECT_EQ(oOnvif.getDisksInfo(vecDisks), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(oLog.has("No Support."));
    EXPECT_TRUE(oDevice.requests().empty());
    EXPECT_TRUE(vecDisks.empty());
}

} // namespace
