// The display and receiver clients against the simulated decoder, and the two small documents of a decoder: the
// replay span of a receiver and the description of what an output supports.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/log_capture.h"
#include "events/xml_parse.h"
#include "onvif/display.h"
#include "onvif/receiver.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_services.h"
#include "tavrin/errors.h"

using ns_OstrelDEV::CDisplay;
using ns_OstrelDEV::CReceiver;
using ns_OstrelDEV::CXmlParse;

namespace {

// The leading space lets this follow an element name directly, as in "<tls:GetLayoutResponse" +
// kTls. A hand-written reply has to declare its own service prefix this way.
constexpr const char* kTls = " xmlns:tls=\"http://www.onvif.org/ver10/display/wsdl\"";
constexpr const char* kTrv = " xmlns:trv=\"http://www.onvif.org/ver10/receiver/wsdl\"";

// Wraps a hand-written body element in a SOAP envelope, so a test spells out just the response
// element. The result goes to setReply, which makes the decoder answer the named operation with
// it.
sim::SoapReply literal(const std::string& strBody, const std::string& strLabel = "")
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    stReply.label = strLabel;
    return stReply;
}

// The caller passes the element name with its prefix, because the same text opens and closes the
// element. The token also ends the media address, so a record that mixed up two receivers would
// show it. The mode, stream and protocol are the same for each receiver.
std::string receiverXml(const std::string& strElement, const std::string& strToken)
{
    return "<" + strElement + "><tt:Token>" + strToken +
           "</tt:Token><tt:Configuration><tt:Mode>NeverConnect</tt:Mode><tt:MediaUri>rtsp://127.0.0.1/" + strToken +
           "</tt:MediaUri><tt:StreamSetup><tt:Stream>RTP-Multicast</tt:Stream><tt:Transport><tt:Protocol>HTTP"
           "</tt:Protocol></tt:Transport></tt:StreamSetup></tt:Configuration></" +
           strElement + ">";
}

// Each test gets a new simulated decoder and two new clients that already hold its credentials and
// service addresses. Tests replace single replies with setReply and then check both the record
// that a client filled and the requests that the decoder received.
class DecoderClients : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test talks to a decoder
        // that did not start.
        ASSERT_TRUE(m_oDecoder.running());
        COnvifLoginInfo stLogin;
        stLogin.m_strUserName = m_oDecoder.config().user;
        stLogin.m_strPassword = m_oDecoder.config().password;
        m_oDisplay.setLoginInfo(stLogin);
        m_oReceiver.setLoginInfo(stLogin);
        m_oDisplay.setDisplayUrl(url(sim::Service::Display));
        m_oReceiver.setReceiverUrl(url(sim::Service::Receiver));
    }
    std::string url(sim::Service eService) const
    {
        // The port is known only once the decoder runs, and the path depends on the service and
        // the configured model, so the address is put together on request.
        return "http://127.0.0.1:" + std::to_string(m_oDecoder.port()) +
               sim::servicePath(eService, m_oDecoder.config().model);
    }

    // Members are built in this order and destroyed in reverse: the log capture exists before the
    // decoder and the clients and outlasts them.
    LogCapture m_oLog;
    sim::OnvifDevice m_oDecoder{sim::OnvifConfig(sim::DeviceKind::Decoder)};
    CDisplay m_oDisplay;
    CReceiver m_oReceiver;
};

TEST_F(DecoderClients, ALayoutTruncatesItsAreasAndIsAppendedToWhatTheRecordHolds)
{
    m_oDecoder.setReply("GetLayout",
                        literal(std::string("<tls:GetLayoutResponse") + kTls +
                                    "><tls:Layout><tt:PaneLayout><tt:Pane>A</tt:Pane><tt:Area bottom=\"300.2\" "
                                    "top=\"0.5\" right=\"1.7\" left=\"-0.9\"/></tt:PaneLayout>"
                                    "<tt:PaneLayout><tt:Pane>B</tt:Pane></tt:PaneLayout></tls:Layout>"
                                    "</tls:GetLayoutResponse>",
                                "LayoutPaneWithoutArea"));
    COnvifLayoutInfo oLayout;
    ASSERT_EQ(m_oDisplay.getLayout("VideoOutput_1", oLayout), 0);
    // The same record is passed again without being cleared: two panes from each reply make four.
    ASSERT_EQ(m_oDisplay.getLayout("VideoOutput_1", oLayout), 0);
    ASSERT_EQ(oLayout.m_vecPaneLayout.size(), 4U) << "both replies, the first in front";
    const COnvifPaneLayoutInfo& oA = oLayout.m_vecPaneLayout[0];
    EXPECT_EQ(oA.m_strPaneToken, "A");
    // Fractions are cut towards zero: -0.9 gives 0, 0.5 gives 0, 1.7 gives 1 and 300.2 gives 300.
    // Rounding down would turn the left edge into -1, and rounding to the nearest would make the
    // right edge 2.
    EXPECT_EQ((std::vector<int>{oA.m_iLeft, oA.m_iTop, oA.m_iRight, oA.m_iBottom}), (std::vector<int>{0, 0, 1, 300}));
    const COnvifPaneLayoutInfo& oB = oLayout.m_vecPaneLayout[1];
    EXPECT_EQ(oB.m_strPaneToken, "B");
    EXPECT_EQ((std::vector<int>{oB.m_iLeft, oB.m_iTop, oB.m_iRight, oB.m_iBottom}), (std::vector<int>{0, 0, 0, 0}));

    COnvifLayoutInfo oWide;
    oWide.m_vecPaneLayout.resize(1);
    oWide.m_vecPaneLayout[0].m_iRight = 1920;
    ASSERT_EQ(m_oDisplay.setLayout("VideoOutput_1", oWide), 0);
    // The decoder has also recorded the two GetLayout requests, so the layout that was set is the
    // last one.
    EXPECT_EQ(m_oDecoder.requests().back().field("Layout/PaneLayout/Area/@right"), "1920");
}

TEST_F(DecoderClients, APaneWithoutReceiverKeepsTheRecordAndAnEmptyAddressSendsNothing)
{
    m_oDecoder.setReply("GetPaneConfiguration",
                        literal(std::string("<tls:GetPaneConfigurationResponse") + kTls +
                                "><tls:PaneConfiguration><tt:Token>P</tt:Token></tls:PaneConfiguration>"
                                "</tls:GetPaneConfigurationResponse>"));
    COnvifPaneCfgInfo oPane;
    oPane.m_strReceiverToken = "kept";
    ASSERT_EQ(m_oDisplay.getPaneCfg("VideoOutput_1", "P", oPane), 0);
    EXPECT_EQ(oPane.m_strReceiverToken, "kept");

    // The pane request above is on record, so the list is emptied first; otherwise the check that
    // nothing was sent would fail.
    m_oDecoder.clearRequests();
    m_oDisplay.setDisplayUrl("");
    m_oReceiver.setReceiverUrl("");
    COnvifLayoutInfo oLayout;
    COnvifReceiverInfo oInfo;
    COnvifReceiversInfo oList;
    EXPECT_EQ(m_oDisplay.getLayout("VideoOutput_1", oLayout), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oReceiver.getReceiver(oInfo), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oReceiver.getReceivers(oList), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oReceiver.createReceiver(oInfo), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oReceiver.deleteReceiver("R"), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oReceiver.setReceiverCfg(oInfo), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(m_oDecoder.requests().empty());
    EXPECT_TRUE(m_oLog.has("No Support."));
}

TEST_F(DecoderClients, EveryReceiverIsListedHoweverMany)
{
    std::string strReply = std::string("<trv:GetReceiversResponse") + kTrv + ">";
    for (int i = 0; i < 16; ++i)
        strReply += receiverXml("trv:Receivers", "R" + std::to_string(i));
    m_oDecoder.setReply("GetReceivers", literal(strReply + "</trv:GetReceiversResponse>"));
    COnvifReceiversInfo oList;
    ASSERT_EQ(m_oReceiver.getReceivers(oList), 0);
    ASSERT_EQ(oList.m_vecReceiver.size(), 16U);
    const COnvifReceiverInfo& oLast = oList.m_vecReceiver[15];
    EXPECT_EQ(oLast.m_strToken, "R15");
    // NeverConnect reads as 2, RTP-Multicast as 1 and HTTP as 3.
    EXPECT_EQ(oLast.m_iMode, 2);
    EXPECT_EQ(oLast.m_iStreamType, 1);
    EXPECT_EQ(oLast.m_iTransportProtocol, 3);
    EXPECT_EQ(oLast.m_strMediaUri, "rtsp://127.0.0.1/R15");
}

TEST_F(DecoderClients, ACreatedReceiverGivesItsTokenAndAReplyWithoutOneFails)
{
    // No reply is set at this point, so the simulator's own answer supplies the token that is
    // checked below.
    COnvifReceiverInfo oInfo;
    oInfo.m_iMode = 1;
    oInfo.m_iStreamType = 1;
    oInfo.m_strMediaUri = "rtsp://127.0.0.1/new";
    oInfo.m_strExtension = "<tt:ReplayConfig><tt:BeginTime>1</tt:BeginTime></tt:ReplayConfig>";
    ASSERT_EQ(m_oReceiver.createReceiver(oInfo), 0);
    const sim::SoapRequest stSent = m_oDecoder.requests().back();
    EXPECT_EQ(stSent.field("Configuration/Mode"), "AlwaysConnect");
    EXPECT_EQ(stSent.field("Configuration/StreamSetup/Stream"), "RTP-Multicast");
    EXPECT_FALSE(stSent.has("Configuration/ReplayConfig")) << "a create sends no extension";
    EXPECT_FALSE(oInfo.m_strToken.empty());
    EXPECT_EQ(oInfo.m_strExtension, "<tt:ReplayConfig><tt:BeginTime>1</tt:BeginTime></tt:ReplayConfig>");

    // This reply is well formed but holds no receiver, so the call must fail by its result and
    // leave the caller's token alone.
    m_oDecoder.setReply("CreateReceiver",
                        literal(std::string("<trv:CreateReceiverResponse") + kTrv + "></trv:CreateReceiverResponse>",
                                "CreateReceiverWithoutReceiver"));
    COnvifReceiverInfo oNone;
    oNone.m_strToken = "kept";
    EXPECT_EQ(m_oReceiver.createReceiver(oNone), -1);
    EXPECT_EQ(oNone.m_strToken, "kept");
}

TEST(DecoderDocuments, TheReplaySpanIsOneElementInDecimal)
{
    char szText[1024];
    // The end time does not fit in 32 bits and the begin time is negative, so a narrowed or
    // unsigned value would change the text.
    ASSERT_EQ(CXmlParse::playbackToTVWall(-100, 5000000000LL, sizeof szText, szText), 0);
    EXPECT_STREQ(szText, "<tt:ReplayConfig><tt:BeginTime>-100</tt:BeginTime><tt:EndTime>5000000000</tt:EndTime>"
                         "</tt:ReplayConfig>");
    // Text that does not fit is not an error: the result is still 0, and the 20 bytes hold the
    // first 19 characters, "<tt:ReplayConfig><t", and the terminator. The fill of 'x' keeps a
    // leftover zero from passing for that terminator.
    char szShort[20];
    std::memset(szShort, 'x', sizeof szShort);
    ASSERT_EQ(CXmlParse::playbackToTVWall(1, 2, sizeof szShort, szShort), 0);
    EXPECT_EQ(std::strlen(szShort), sizeof szShort - 1) << "cut and terminated";
}

// One document and what parsing it must leave behind. The test presets the pane fields to 7, so an
// expected 7 means that the parser did not touch the field.
struct ProfileCase {
    const char* pszName;
    const char* pszXml;
    int iResult;
    int iDefaultPane;
    int iFirstPane;
};

// The first argument lands inside PaneCapabilities and the second behind it as a sibling, so the
// same standards can be put in the right place or the wrong one.
std::string outputWith(const std::string& strPanes, const std::string& strAfterPanes)
{
    return "<tt:VideoOutCapabilities><tt:PaneCapabilities><tt:DefaultPane>4</tt:DefaultPane><tt:SupportMaxPane>16"
           "</tt:SupportMaxPane>" +
           strPanes + "</tt:PaneCapabilities>" + strAfterPanes + "</tt:VideoOutCapabilities>";
}

TEST(DecoderDocuments, AnOutputDescriptionNeedsItsPartsInTheirPlaces)
{
    const std::string strStandards =
        "<tt:StandardCapabilities><tt:DefaultStandard>2</tt:DefaultStandard><tt:SupportStandard>5</tt:SupportStandard>"
        "</tt:StandardCapabilities>";
    std::string strForty;
    for (int i = 1; i <= 40; ++i)
        strForty += "<tt:SupportPane>" + std::to_string(i) + "</tt:SupportPane>";
    const std::string strFull = outputWith(strForty, strStandards);
    // The parse fails, yet pane 9 is already stored while the default pane keeps its 7: a failed
    // call can leave the record partly filled.
    const std::string strNested = outputWith("<tt:SupportPane>9</tt:SupportPane>" + strStandards, "");
    // A default pane that is present but empty is accepted and reads as -1. Without any
    // SupportPane, the list keeps its preset.
    const std::string strEmptyDefault =
        "<tt:VideoOutCapabilities><tt:PaneCapabilities><tt:DefaultPane></tt:DefaultPane><tt:SupportMaxPane>1"
        "</tt:SupportMaxPane></tt:PaneCapabilities>" +
        strStandards + "</tt:VideoOutCapabilities>";
    // The table holds bare pointers into the strings above, which therefore have to outlive the
    // loop.
    const ProfileCase astCases[] = {
        {"forty panes", strFull.c_str(), 0, 4, 1},
        {"standards inside the panes", strNested.c_str(), -1, 7, 9},
        {"empty default pane", strEmptyDefault.c_str(), 0, -1, 7},
        {"no capabilities", "<tt:Other/>", -1, 7, 7},
        {"not XML", "<tt:VideoOutCapabilities>", -1, 7, 7},
        {"null", nullptr, 4, 7, 7},
    };
    for (const ProfileCase& stCase : astCases) {
        // A new record for each case, so that values from one document cannot satisfy the checks
        // of the next.
        tagTAVRINVideoOutChlprofiles stProfiles;
        std::memset(&stProfiles, 0, sizeof stProfiles);
        stProfiles.iDefaultPane = 7;
        for (int32_t& iPane : stProfiles.aiSupportPane)
            iPane = 7;
        EXPECT_EQ(CXmlParse::parseDCProfiles(stCase.pszXml, stProfiles), stCase.iResult) << stCase.pszName;
        EXPECT_EQ(stProfiles.iDefaultPane, stCase.iDefaultPane) << stCase.pszName;
        EXPECT_EQ(stProfiles.aiSupportPane[0], stCase.iFirstPane) << stCase.pszName;
        // Only the forty-pane case meets both conditions. Its panes count up from 1, so index 31
        // holds 32, and panes 33 to 40 are dropped without an error.
        if (stCase.iResult == 0 && stCase.iDefaultPane == 4) {
            EXPECT_EQ(stProfiles.aiSupportPane[31], 32) << "the first 32 only";
            EXPECT_EQ(stProfiles.iSupportStandardNum, 1);
            EXPECT_EQ(stProfiles.aiSupportStandard[0], 5);
        }
    }
}

} // namespace
