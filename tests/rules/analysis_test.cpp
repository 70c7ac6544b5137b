// The analytics client on its own, for what the smart-alarm operations do not reach: the supported types, an empty
// address, and readers that append.

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "onvif/analysis.h"
#include "simulator/onvif_device.h"
#include "tavrin/errors.h"

namespace {

using ns_OstrelDEV::CAnalysis;

// Each test talks to its own simulated device, which serves analytics and starts with a single
// stored rule. The client is used directly, without a login through the exported functions, so
// SetUp hands it the credentials and the service address itself.
class AnalysisClient : public testing::Test {
protected:
    void SetUp() override
    {
        sim::OnvifConfig stConfig;
        stConfig.analytics = true;
        // A rule without any simple or element item, so that a read has to cope with empty
        // parameters.
        stConfig.model.rules = {sim::AnalyticsConfig{"Bare", "tt:TamperDetector", {}, {}}};
        m_pDevice = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pDevice->running());
        COnvifLoginInfo stLogin;
        stLogin.m_strUserName = stConfig.user;
        stLogin.m_strPassword = stConfig.password;
        m_oClient.setLoginInfo(stLogin);
        // The port comes from the running device, as the configuration sets none.
        m_oClient.setAnalysisUrl("http://127.0.0.1:" + std::to_string(m_pDevice->port()) + "/onvif/analytics_service");
    }

    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    CAnalysis m_oClient;
};

TEST_F(AnalysisClient, SupportedTypesAreNamedInOrder)
{
    sim::SoapReply reply;
    // The first description also holds a topic that mentions LineDetector, but just the Name
    // attributes of the two descriptions may end up in the list.
    reply.body = sim::envelope(
        "<tan:GetSupportedRulesResponse xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\"><tan:SupportedRules>"
        "<tt:RuleDescription Name=\"tt:LineDetector\"><tt:Parameters/><tt:Messages IsProperty=\"true\">"
        "<tt:ParentTopic>tns1:RuleEngine/LineDetector/Crossed</tt:ParentTopic></tt:Messages></tt:RuleDescription>"
        "<tt:RuleDescription Name=\"tt:FieldDetector\"><tt:Parameters/></tt:RuleDescription>"
        "</tan:SupportedRules></tan:GetSupportedRulesResponse>");
    reply.label = "SupportedRules";
    m_pDevice->setReply("GetSupportedRules", reply);
    COnvifSupportedRules stRules;
    // An entry put in beforehand shows that the reader adds to the list instead of replacing it.
    stRules.m_lstName.push_back("kept");
    ASSERT_EQ(m_oClient.getSupportedRules("VideoAnalytics_1", stRules), 0);
    EXPECT_EQ(stRules.m_lstName, (std::list<std::string>{"kept", "tt:LineDetector", "tt:FieldDetector"}));
    EXPECT_EQ(m_pDevice->requests().at(0).field("ConfigurationToken"), "VideoAnalytics_1");
}

TEST_F(AnalysisClient, ReadersAppendAndWritersSendEveryRule)
{
    std::vector<COnvifAnalysisInfo> vecRules;
    ASSERT_EQ(m_oClient.getRules("VideoAnalytics_1", vecRules), 0);
    ASSERT_EQ(m_oClient.getRules("VideoAnalytics_1", vecRules), 0);
    ASSERT_EQ(vecRules.size(), 2u) << "the second read appends";
    EXPECT_EQ(vecRules[1].m_strType, "tt:TamperDetector");
    EXPECT_TRUE(vecRules[1].m_vecSimpleItem.empty());

    // Element 1 comes from the second read. An empty name and an empty item value must survive the
    // write, not be dropped as if they were missing.
    vecRules[1].m_strName = "";
    vecRules[1].m_vecSimpleItem.push_back({"Sensitivity", ""});
    ASSERT_EQ(m_oClient.modifyRules("VideoAnalytics_1", vecRules), 0);
    // The device held one rule before the write and holds two now, so the list that was sent has
    // replaced the stored one.
    const std::vector<sim::AnalyticsConfig> sent = m_pDevice->rules();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "");
    EXPECT_EQ(sent[1].simpleItems, (std::vector<std::pair<std::string, std::string>>{{"Sensitivity", ""}}))
        << "empty texts go out as empty attributes";
}

TEST_F(AnalysisClient, NoAddressSendsNothing)
{
    // SetUp gave the client a valid address. Emptying it must make all six operations fail alike.
    m_oClient.setAnalysisUrl("");
    std::vector<COnvifAnalysisInfo> vecInfo;
    COnvifSupportedRules stRules;
    COnvifSupportedAnalyticModules stModules;
    EXPECT_EQ(m_oClient.getRules("t", vecInfo), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oClient.getAnalyticsModules("t", vecInfo), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oClient.modifyRules("t", vecInfo), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oClient.modifyAnalyticsModules("t", vecInfo), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oClient.getSupportedRules("t", stRules), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(m_oClient.getSupportedAnalyticsModeles("t", stModules), TAVRIN_E_NOT_SUPPORTED);
    // Checked once at the end, this covers all the calls above.
    EXPECT_TRUE(m_pDevice->requests().empty());
}

} // namespace
