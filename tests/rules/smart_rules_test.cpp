// The smart alarms of a channel and its traffic-statistic report time, through the exported functions against a
// simulated device's analytics service.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace sim {

// Defined in the namespace of AnalyticsConfig, so that argument-dependent lookup finds it when
// vectors of configurations are compared. Items are compared in order: the same items in another
// order count as a difference.
bool operator==(const AnalyticsConfig& a, const AnalyticsConfig& b)
{
    return a.name == b.name && a.type == b.type && a.simpleItems == b.simpleItems && a.elementItems == b.elementItems;
}

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. A tamper
// module prints as "MyTamperModule (tt:TamperEngine) Sensitivity=1".
void PrintTo(const AnalyticsConfig& config, std::ostream* pOut)
{
    *pOut << config.name << " (" << config.type << ")";
    for (const auto& [name, value] : config.simpleItems)
        *pOut << " " << name << "=" << value;
    for (const auto& [name, xml] : config.elementItems)
        *pOut << " " << name << ":" << xml;
}

} // namespace sim

namespace {

using sim::AnalyticsConfig;
using Items = std::vector<std::pair<std::string, std::string>>;

// Looked up as a substring of the raw ModifyRules request, so the order of attributes and the
// spacing must match to the character.
const char kLine[] = "<tt:Polyline><tt:Point x=\"10\" y=\"20\"/><tt:Point x=\"30\" y=\"40\"/></tt:Polyline>";
// What a line that is switched off sends, whatever coordinates the caller's record holds for it.
const char kZeroLine[] = "<tt:Polyline><tt:Point x=\"0\" y=\"0\"/><tt:Point x=\"0\" y=\"0\"/></tt:Polyline>";
const char kTriangle[] = "<tt:PolygonConfiguration><tt:Polygon><tt:Point x=\"100\" y=\"200\"/><tt:Point x=\"300\" "
                         "y=\"200\"/><tt:Point x=\"200\" y=\"400\"/></tt:Polygon></tt:PolygonConfiguration>";
// In the form in which the simulator stores what it is sent, so that a round trip compares equal.
const char kFieldText[] =
    "<tt:PolygonConfiguration><tt:Polygon><tt:Point x=\"1\" y=\"2\"/><tt:Point x=\"3\" y=\"4\"/><tt:Point "
    "x=\"5\" y=\"6\"/></tt:Polygon></tt:PolygonConfiguration>";

// Shortens the tables of the tests; most rules and modules have no element items, hence the
// default.
AnalyticsConfig config(std::string name, std::string type, Items simple, Items element = {})
{
    return AnalyticsConfig{std::move(name), std::move(type), std::move(simple), std::move(element)};
}

// All values differ from zero and from what a switched-off line gets, so a test can tell a rule
// left alone from one that was reset.
AnalyticsConfig lineRule(const std::string& name)
{
    return config(name, "tt:LineDetector", {{"LineEnable", "true"}, {"Sensitivity", "60"}, {"TriggerDirection", "1"}},
                  {{"Segments", "<tt:Polyline><tt:Point x=\"1\" y=\"2\"/><tt:Point x=\"3\" y=\"4\"/></tt:Polyline>"}});
}

// Threshold is a duration text such as "PT5S"; the intrusion tests vary it and the polygon to
// exercise the reader.
AnalyticsConfig fieldRule(const std::string& name, const std::string& threshold = "PT5S",
                          const std::string& polygon = kFieldText)
{
    return config(name, "tt:FieldDetector",
                  {{"FieldEnable", "true"}, {"Sensitivity", "40"}, {"Threshold", threshold}, {"Percent", "20"}},
                  {{"Field", polygon}});
}

std::string simple(const AnalyticsConfig& config, const std::string& name)
{
    for (const auto& [item, value] : config.simpleItems)
        if (item == name)
            return value;
    // A marker instead of an empty text, so that a missing item is not mistaken for one with an
    // empty value.
    return "<absent>";
}

/** A camera whose main stream names an analytics configuration with the rules and modules that a test gives. */
class SmartRules : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    // The logout comes before the clean-up of the library. The simulated device is a member and is
    // destroyed after TearDown, so it is still there to answer the logout.
    void TearDown() override
    {
        // Null when the test did not get as far as a successful login in start().
        if (m_pvUser) {
            EXPECT_TRUE(TAVRIN_Logout(m_pvUser));
        }
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }

    // Called from the test body, not from SetUp, as the tests differ in rules, modules and kind of
    // device. With bAnalytics false the profile still names its configuration, but the device
    // offers no analytics service.
    void start(std::vector<AnalyticsConfig> rules, std::vector<AnalyticsConfig> modules,
               sim::DeviceKind kind = sim::DeviceKind::Camera, bool bAnalytics = true)
    {
        sim::OnvifConfig stConfig(kind);
        stConfig.analytics = bAnalytics;
        stConfig.model.profiles.front().analytics = "VideoAnalytics_1";
        stConfig.model.rules = std::move(rules);
        stConfig.model.analyticsModules = std::move(modules);
        m_pDevice = std::make_unique<sim::OnvifDevice>(stConfig);
        ASSERT_TRUE(m_pDevice->running());
        tagTAVRINDeviceInfo stInfo{};
        m_pvUser = TAVRIN_Login_All(m_pDevice->address().c_str(), static_cast<int16_t>(m_pDevice->port()),
                                    stConfig.user.c_str(), stConfig.password.c_str(), &stInfo);
        ASSERT_NE(m_pvUser, nullptr) << TAVRIN_GetLastError();
        // Drops the requests of the login, so that operations() and sent() tell just what the
        // commands under test did.
        m_pDevice->clearRequests();
    }

    /** The result of a command: 0 on success, else the last error. */
    template <class Record>
    int get(std::uint32_t uiCommand, Record& stRecord, int iChannel = kChannel)
    {
        // The call wants a place for the returned size; the tests judge the record itself and
        // ignore it.
        std::uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(m_pvUser, iChannel, uiCommand, &stRecord, sizeof stRecord, &uiReturned)
                   ? 0
                   : TAVRIN_GetLastError();
    }
    // Follows the convention of get(). The size is taken from the type of the record, so a command
    // must be given the record that belongs to it.
    template <class Record>
    int set(std::uint32_t uiCommand, Record& stRecord, int iChannel = kChannel)
    {
        return TAVRIN_SetDevConfig(m_pvUser, iChannel, uiCommand, &stRecord, sizeof stRecord) ? 0
                                                                                              : TAVRIN_GetLastError();
    }

    // In the order in which they were sent since the requests were last cleared.
    std::vector<std::string> operations() const { return m_pDevice->operations(); }
    /** The request of the operation `name`, whole; empty when none was sent. */
    std::string sent(const std::string& name) const
    {
        // The first match wins. A test that means a later write has to call clearRequests() before
        // it.
        for (const sim::SoapRequest& request : m_pDevice->requests())
            if (request.operation == name)
                return request.envelope;
        return {};
    }

    // The channel used unless a test passes another, as LookupFailures does with 9 to name one
    // that does not exist.
    static constexpr int kChannel = 1;
    std::unique_ptr<sim::OnvifDevice> m_pDevice;
    // Set by start() and tested by TearDown, so it has to stay null until a login succeeds.
    void* m_pvUser = nullptr;
};

// A write reads both lists, changes its own items and sends both lists back, rules before modules.
// The order matters to FailedWrites, where a failure of the first write must prevent the second.
const std::vector<std::string> kReadWrite = {"GetRules", "GetAnalyticsModules", "ModifyRules",
                                             "ModifyAnalyticsModules"};

// The tamper sensitivity belongs to the module, although the rule has an item of the same name. A
// motion entry stands first in both lists, so code that took the first entry or the first
// "Sensitivity" would be caught.
TEST_F(SmartRules, TamperWritesOnlyItsItemRulesFirst)
{
    const std::vector<AnalyticsConfig> rules = {
        config("MyMotionDetectorRule", "tt:CellMotionDetector", {{"MinCount", "5"}}),
        config("MyTamperDetectorRule", "tt:TamperDetector", {{"Sensitivity", "1"}})};
    const std::vector<AnalyticsConfig> modules = {
        config("MyCellMotionModule", "tt:CellMotionEngine", {{"Sensitivity", "10"}}),
        config("MyTamperDetecModule", "tt:TamperEngine", {{"Sensitivity", "20"}, {"Mode", "auto"}})};
    start(rules, modules);

    tagTAVRINTamperAlarmInfo stTamper{};
    stTamper.iSensitivity = 70;
    ASSERT_EQ(set(TAVRIN_SET_TAMPERALARM, stTamper), 0);
    EXPECT_EQ(operations(), kReadWrite);
    EXPECT_EQ(m_pDevice->rules(), rules);
    // The expected list is the original with one value changed, 20 to 70. Comparing whole lists
    // also shows that "Mode" and the order of items survive.
    std::vector<AnalyticsConfig> expected = modules;
    expected[1].simpleItems[0].second = "70";
    EXPECT_EQ(m_pDevice->analyticsModules(), expected) << "the motion module keeps its 10";

    tagTAVRINTamperAlarmInfo stRead{};
    ASSERT_EQ(get(TAVRIN_GET_TAMPERALARM, stRead), 0);
    EXPECT_EQ(stRead.iSensitivity, 70);
}

// One motion rule and its engine. The kind of device matters, as a camera and a recorder take the
// minimum count in different units.
class MotionRules : public SmartRules {
protected:
    void startMotion(sim::DeviceKind kind = sim::DeviceKind::Camera)
    {
        start({config("MyMotionDetectorRule", "tt:CellMotionDetector",
                      {{"MinCount", "5"}, {"AlarmOnDelay", "100"}, {"ActiveCells", "zwA="}})},
              {config("MyCellMotionModule", "tt:CellMotionEngine", {{"Sensitivity", "10"}})}, kind);
    }
    // Sets a whole row of the grid to one value; iRow must be below TAVRIN_MOTION_ROWS.
    static void fillRow(tagTAVRINMotionAlarmInfo& stInfo, int iRow, std::int16_t sValue)
    {
        for (std::int16_t& sCell : stInfo.asActiveCell[iRow])
            sCell = sValue;
    }
};

// A camera stores a number of cells while the record holds a percentage: 50 percent is written as
// 198, which is half of 396 cells, and is read back as 50. The delay is converted too, from 2
// seconds to 2000 milliseconds.
TEST_F(MotionRules, CameraCountIsAPercentageOfTheCells)
{
    startMotion();
    tagTAVRINMotionAlarmInfo stMotion{};
    stMotion.iSensitivity = 30;
    stMotion.iMinCount = 50;
    stMotion.iAlarmOnDelay = 2;
    fillRow(stMotion, 0, 1);
    // The same record is written twice. If the write converted the count in place, the second pass
    // would start from 198 instead of 50.
    for (int iTimes = 0; iTimes < 2; ++iTimes) {
        ASSERT_EQ(set(TAVRIN_SET_MOTIONALARM, stMotion), 0);
        const AnalyticsConfig rule = m_pDevice->rules().at(0);
        EXPECT_EQ(simple(rule, "MinCount"), "198") << "write " << iTimes;
        EXPECT_EQ(simple(rule, "AlarmOnDelay"), "2000");
        EXPECT_EQ(simple(rule, "ActiveCells"), "Av///NIA");
        EXPECT_EQ(stMotion.iMinCount, 50) << "the caller's record stays as it was";
    }

    tagTAVRINMotionAlarmInfo stRead{};
    // Row 1 is set beforehand and was not written, so the read has to clear it for the grids to
    // compare equal.
    fillRow(stRead, 1, 1);
    ASSERT_EQ(get(TAVRIN_GET_MOTIONALARM, stRead), 0);
    EXPECT_EQ(stRead.iSensitivity, 30);
    EXPECT_EQ(stRead.iMinCount, 50);
    EXPECT_EQ(stRead.iAlarmOnDelay, 2);
    EXPECT_EQ(std::memcmp(stRead.asActiveCell, stMotion.asActiveCell, sizeof stRead.asActiveCell), 0);
}

TEST_F(MotionRules, GridEncoding)
{
    startMotion();
    // iRows counts the rows filled from the top. One row of 2 or of -1 must give the same text as
    // the row of 1 in the test above.
    const struct {
        std::int16_t sCell;
        int iRows;
        const char* pszText;
    } cases[] = {
        {1, TAVRIN_MOTION_ROWS, "0P8A8A=="},
        {2, 1, "Av///NIA"}, // any cell other than 0 is one bit, never spilling into its neighbours
        {-1, 1, "Av///NIA"},
        {0, 0, "zwA="},
    };
    // All cases write to the same device, one over the other. The case of zeros must stay last,
    // because the read after the loop relies on the grid that it leaves behind.
    for (const auto& c : cases) {
        tagTAVRINMotionAlarmInfo stMotion{};
        for (int iRow = 0; iRow < c.iRows; ++iRow)
            fillRow(stMotion, iRow, c.sCell);
        ASSERT_EQ(set(TAVRIN_SET_MOTIONALARM, stMotion), 0);
        EXPECT_EQ(simple(m_pDevice->rules().at(0), "ActiveCells"), c.pszText) << c.sCell << " in " << c.iRows;
    }
    tagTAVRINMotionAlarmInfo stRead{};
    // Every cell starts at 1, so the zeros compared below can only come from the read.
    for (int iRow = 0; iRow < TAVRIN_MOTION_ROWS; ++iRow)
        fillRow(stRead, iRow, 1);
    ASSERT_EQ(get(TAVRIN_GET_MOTIONALARM, stRead), 0);
    const tagTAVRINMotionAlarmInfo stZero{};
    EXPECT_EQ(std::memcmp(stRead.asActiveCell, stZero.asActiveCell, sizeof stRead.asActiveCell), 0)
        << "\"zwA=\" is a grid of zeros";
}

// A recorder gets 50 as "50", where a camera would get "198". Both directions are checked, as a
// conversion on one side alone would change the value on each round trip.
TEST_F(MotionRules, RecorderExchangesTheCountUnchanged)
{
    startMotion(sim::DeviceKind::Recorder);
    tagTAVRINMotionAlarmInfo stMotion{};
    stMotion.iMinCount = 50;
    ASSERT_EQ(set(TAVRIN_SET_MOTIONALARM, stMotion), 0);
    EXPECT_EQ(simple(m_pDevice->rules().at(0), "MinCount"), "50");
    tagTAVRINMotionAlarmInfo stRead{};
    ASSERT_EQ(get(TAVRIN_GET_MOTIONALARM, stRead), 0);
    EXPECT_EQ(stRead.iMinCount, 50);
}

TEST_F(MotionRules, ReadWithoutCountKeepsTheCallersValue)
{
    start({config("MyMotionDetectorRule", "tt:CellMotionDetector", {{"AlarmOnDelay", "1500"}})},
          {config("MyCellMotionModule", "tt:CellMotionEngine", {})});
    tagTAVRINMotionAlarmInfo stRead{};
    // Taken for a number of cells, 50 of 396 would become about 12 percent. The value must stay,
    // since the rule has no "MinCount" to convert.
    stRead.iMinCount = 50;
    ASSERT_EQ(get(TAVRIN_GET_MOTIONALARM, stRead), 0);
    EXPECT_EQ(stRead.iMinCount, 50) << "no count was read, so none is converted";
    // 1500 milliseconds become 1 whole second; the fraction is dropped.
    EXPECT_EQ(stRead.iAlarmOnDelay, 1);
}

class LineRules : public SmartRules {
protected:
    // Lines and fields share one list of rules, lines first. The line engine starts switched off
    // and the field engine on, so a write that enables lines shows in the line engine.
    void startLines()
    {
        m_vecRules = {lineRule("MyLineDetector1"), lineRule("MyLineDetector2"), fieldRule("MyFieldDetector1"),
                      fieldRule("MyFieldDetector2")};
        start(m_vecRules, {config("MyLineDetectorModule", "tt:LineDetectorEngine", {{"Enable", "false"}}),
                           config("MyFieldDetectorModule", "tt:FieldDetectorEngine", {{"Enable", "true"}})});
    }
    // The rules as they were given to start(), which takes its own copy; tests compare the device
    // with them after a write.
    std::vector<AnalyticsConfig> m_vecRules;
};

TEST_F(LineRules, WriteOwnsOnlyItsLines)
{
    startLines();
    tagTAVRINCrossLineAlarmInfo stLines{};
    stLines.bEnable = 1;
    // The values are the enable flag, sensitivity, trigger direction, then start x, start y, end x
    // and end y.
    stLines.astCrossLine[0] = {1, 70, 2, 10, 20, 30, 40};
    stLines.astCrossLine[1] = {2, 70, 2, 10, 20, 30, 40}; // anything but 1 is off
    ASSERT_EQ(set(TAVRIN_SET_CROSSLINEALARM, stLines), 0);
    EXPECT_EQ(operations(), kReadWrite);
    const std::string strRules = sent("ModifyRules");
    EXPECT_NE(strRules.find(kLine), std::string::npos) << strRules;
    EXPECT_NE(strRules.find(kZeroLine), std::string::npos) << strRules;

    const std::vector<AnalyticsConfig> rules = m_pDevice->rules();
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(simple(rules[0], "LineEnable"), "true");
    EXPECT_EQ(simple(rules[0], "Sensitivity"), "70");
    EXPECT_EQ(simple(rules[0], "TriggerDirection"), "2");
    // A line that is off does not keep the 70 and 2 of the record: it is written with sensitivity
    // 50, direction 0 and zero points.
    EXPECT_EQ(simple(rules[1], "LineEnable"), "false");
    EXPECT_EQ(simple(rules[1], "Sensitivity"), "50");
    EXPECT_EQ(simple(rules[1], "TriggerDirection"), "0");
    EXPECT_EQ(rules[2], m_vecRules[2]) << "the field rules are not lines 3 and 4";
    EXPECT_EQ(rules[3], m_vecRules[3]);
    EXPECT_EQ(simple(m_pDevice->analyticsModules()[0], "Enable"), "true");

    tagTAVRINCrossLineAlarmInfo stRead{};
    // The device has just two line rules, so nothing may be read into the third entry.
    stRead.astCrossLine[2].iStartX = 99;
    ASSERT_EQ(get(TAVRIN_GET_CROSSLINEALARM, stRead), 0);
    EXPECT_EQ(stRead.bEnable, 1);
    const tagTAVRINCrossLineInfo stExpected[] = {{1, 70, 2, 10, 20, 30, 40}, {0, 50, 0, 0, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(stRead.astCrossLine, stExpected, sizeof stExpected), 0);
    EXPECT_EQ(stRead.astCrossLine[2].iStartX, 99) << "a line without a rule is left as it was";

    // Needed so that the operations checked below are those of the refused write alone.
    m_pDevice->clearRequests();
    stLines.astCrossLine[2].bLineEnable = 1;
    EXPECT_EQ(set(TAVRIN_SET_CROSSLINEALARM, stLines), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(operations(), (std::vector<std::string>{"GetRules", "GetAnalyticsModules"}));
}

// First a plain read and write back, which must change nothing, then a reply in which the ONVIF
// schema has another prefix. Elements have to be recognised by their namespace, not by the text
// "tt:".
TEST_F(LineRules, RoundTripKeepsOtherTextsAndReadsForeignPrefixes)
{
    startLines();
    tagTAVRINCrossLineAlarmInfo stLines{};
    ASSERT_EQ(get(TAVRIN_GET_CROSSLINEALARM, stLines), 0);
    EXPECT_EQ(stLines.astCrossLine[0].iEndY, 4);
    ASSERT_EQ(set(TAVRIN_SET_CROSSLINEALARM, stLines), 0);
    EXPECT_EQ(m_pDevice->rules(), m_vecRules) << "what was read goes back as it was";

    // Another make binds its own prefix to the ONVIF schema, in the envelope and in the item.
    sim::SoapReply reply;
    reply.label = "ForeignPrefixRules";
    reply.body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:sch=\"http://www.onvif.org/ver10/schema\"><e:Body><a:GetRulesResponse "
        "xmlns:a=\"http://www.onvif.org/ver20/analytics/wsdl\"><a:Rule Name=\"MyLineDetector1\" "
        "Type=\"sch:LineDetector\"><sch:Parameters><sch:SimpleItem Name=\"LineEnable\" Value=\"true\"/>"
        "<sch:ElementItem Name=\"Segments\"><sch:Polyline><sch:Point y=\"6\" x=\"5\"/><sch:Point x=\"7\" "
        "y=\"8\"/></sch:Polyline></sch:ElementItem><sch:ElementItem Name=\"Note\"><sch:Note "
        "level=\"2\">kept</sch:Note></sch:ElementItem></sch:Parameters></a:Rule></a:GetRulesResponse></e:Body>"
        "</e:Envelope>";
    // Only the answer to GetRules is replaced. The device still handles ModifyRules and stores
    // what it gets, which is what rules() shows afterwards.
    m_pDevice->setReply("GetRules", reply);
    tagTAVRINCrossLineAlarmInfo stForeign{};
    ASSERT_EQ(get(TAVRIN_GET_CROSSLINEALARM, stForeign), 0);
    // The rule has no sensitivity and no direction, so these keep the zeros of the new record. The
    // points are 5,6 and 7,8 although the first one names y before x: attributes go by name, not
    // by position.
    const tagTAVRINCrossLineInfo stExpected = {1, 0, 0, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(&stForeign.astCrossLine[0], &stExpected, sizeof stExpected), 0) << "y before x";
    m_pDevice->clearRequests();
    ASSERT_EQ(set(TAVRIN_SET_CROSSLINEALARM, stForeign), 0);
    const std::vector<AnalyticsConfig> rules = m_pDevice->rules();
    // The four rules of startLines() are gone, as the write sends back the one rule that the
    // prepared reply contained.
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].type, "tt:LineDetector");
    ASSERT_EQ(rules[0].elementItems.size(), 2u);
    // "Note" is not an item the command knows, yet it must be carried along. Its prefix was
    // declared on the envelope of the reply, so copying the element's text alone would lose the
    // declaration.
    EXPECT_EQ(rules[0].elementItems[1].second,
              "<sch:Note xmlns:sch=\"http://www.onvif.org/ver10/schema\" level=\"2\">kept</sch:Note>")
        << "a prefix that the request does not bind is declared in the item itself";
}

class IntrusionRules : public SmartRules {
protected:
    // Four areas with a different form of duration each: seconds, minutes, minutes with seconds,
    // and hours. The second polygon has a decimal, a negative number and separate closing tags;
    // the third has 20 points.
    void startAreas()
    {
        std::string strTwenty = "<tt:PolygonConfiguration><tt:Polygon>";
        // Point i lies at (i, 2i), so a vertex read back tells its index: number 13 must have y
        // 26.
        for (int i = 0; i < 20; ++i)
            strTwenty += "<tt:Point x=\"" + std::to_string(i) + "\" y=\"" + std::to_string(2 * i) + "\"/>";
        strTwenty += "</tt:Polygon></tt:PolygonConfiguration>";
        start({fieldRule("MyFieldDetector1"),
               fieldRule("MyFieldDetector2", "PT1M",
                         "<tt:PolygonConfiguration><tt:Polygon><tt:Point x=\"1.9\" y=\"2\"></tt:Point><tt:Point "
                         "x=\"3\" y=\"4\"></tt:Point><tt:Point x=\"5\" y=\"-6\"></tt:Point></tt:Polygon>"
                         "</tt:PolygonConfiguration>"),
               fieldRule("MyFieldDetector3", "PT1M30S", strTwenty), fieldRule("MyFieldDetector4", "PT1H")},
              {config("MyFieldDetectorModule", "tt:FieldDetectorEngine", {{"Enable", "true"}})});
    }
};

// Durations arrive as seconds: PT1M is 60, PT1M30S is 90 and PT1H is 3600. The x of "1.9" is cut
// to 1, not rounded to 2, and -6 keeps its sign.
TEST_F(IntrusionRules, ReadsPolygonsAndDurations)
{
    startAreas();
    tagTAVRINIntrusionAlarmInfo stRead{};
    ASSERT_EQ(get(TAVRIN_GET_INTRUSIONALARM, stRead), 0);
    EXPECT_EQ(stRead.bEnable, 1);
    const tagTAVRINIntrusionInfo& stArea = stRead.astIntrusion[1];
    EXPECT_EQ(stArea.iThreshold, 60);
    ASSERT_EQ(stArea.iPointNum, 3) << "closing tags are no vertices";
    const tagTAVRINPolygonPoint stExpected[] = {{1, 2}, {3, 4}, {5, -6}};
    EXPECT_EQ(std::memcmp(stArea.astPoints, stExpected, sizeof stExpected), 0);
    EXPECT_EQ(stRead.astIntrusion[2].iThreshold, 90);
    EXPECT_EQ(stRead.astIntrusion[2].iPointNum, TAVRIN_MAX_POLYGON_POINTS);
    EXPECT_EQ(stRead.astIntrusion[2].astPoints[13].iY, 26);
    EXPECT_EQ(stRead.astIntrusion[3].iThreshold, 3600);
}

TEST_F(IntrusionRules, WritesTheExactPolygon)
{
    startAreas();
    tagTAVRINIntrusionAlarmInfo stAreas{};
    // Only the first area is on, with a threshold of 10 seconds and three points. The other areas
    // and the bEnable of the record stay zero.
    stAreas.astIntrusion[0] = {1, 80, 10, 30, 3, {{100, 200}, {300, 200}, {200, 400}}};
    ASSERT_EQ(set(TAVRIN_SET_INTRUSIONALARM, stAreas), 0);
    EXPECT_NE(sent("ModifyRules").find(kTriangle), std::string::npos);
    const std::vector<AnalyticsConfig> rules = m_pDevice->rules();
    EXPECT_EQ(simple(rules[0], "Threshold"), "PT10S");
    EXPECT_EQ(simple(rules[0], "Sensitivity"), "80");
    EXPECT_EQ(simple(rules[1], "Threshold"), "PT1S") << "an area off gets the defaults";
    EXPECT_EQ(simple(rules[1], "Percent"), "1");
    // The engine follows the bEnable of the record, not the areas: it goes from "true" to "false"
    // although area 1 is enabled.
    EXPECT_EQ(simple(m_pDevice->analyticsModules()[0], "Enable"), "false");

    // Two points are too few for a polygon, and 7 are refused as well, although the array of the
    // record has room for more.
    for (int iPoints : {2, 7}) {
        // Without this, sent() would find the ModifyRules of the successful write above.
        m_pDevice->clearRequests();
        stAreas.astIntrusion[0].iPointNum = iPoints;
        EXPECT_EQ(set(TAVRIN_SET_INTRUSIONALARM, stAreas), TAVRIN_E_INVALID_PARAM) << iPoints;
        EXPECT_EQ(sent("ModifyRules"), "") << iPoints;
    }
}

// A command needs both its rule and its module. Here motion has a rule but no module and tamper a
// module but no rule; each fails with -1, while a wrong channel gives an error of its own.
TEST_F(SmartRules, LookupFailures)
{
    const std::vector<AnalyticsConfig> rules = {config("MyMotionDetectorRule", "tt:CellMotionDetector", {})};
    const std::vector<AnalyticsConfig> modules = {config("MyTamperModule", "tt:TamperEngine", {})};
    start(rules, modules);
    tagTAVRINMotionAlarmInfo stMotion{};
    EXPECT_EQ(get(TAVRIN_GET_MOTIONALARM, stMotion), -1) << "no module named for motion";
    EXPECT_EQ(get(TAVRIN_GET_MOTIONALARM, stMotion, 9), TAVRIN_E_INVALID_PARAM) << "no such channel";
    tagTAVRINTamperAlarmInfo stTamper{};
    EXPECT_EQ(set(TAVRIN_SET_TAMPERALARM, stTamper), -1) << "a tamper module without its rule";
    EXPECT_EQ(sent("ModifyRules"), "");
}

// Without the service the commands fail before any request is made, so not even the lists are
// read.
TEST_F(SmartRules, DeviceWithoutAnalytics)
{
    start({}, {}, sim::DeviceKind::Camera, false);
    tagTAVRINTamperAlarmInfo stTamper{};
    EXPECT_EQ(get(TAVRIN_GET_TAMPERALARM, stTamper), TAVRIN_E_NOT_SUPPORTED);
    tagTAVRINTrafficStatisticsReportTime stReport{};
    EXPECT_FALSE(TAVRIN_GetTrafficStatisticReportTime(m_pvUser, kChannel, &stReport));
    // The report-time exports have their own signature and do not go through get() or set(), so
    // the error is fetched here.
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(operations().empty());
}

// The two writes are separate requests and nothing is rolled back. A failure of the first stops
// the command, and a failure of the second is reported with the same code while the module keeps
// its old value.
TEST_F(SmartRules, FailedWrites)
{
    const std::vector<AnalyticsConfig> rules = {config("MyTamperRule", "tt:TamperDetector", {})};
    start(rules, {config("MyTamperModule", "tt:TamperEngine", {{"Sensitivity", "1"}})});
    tagTAVRINTamperAlarmInfo stTamper{};
    stTamper.iSensitivity = 9;

    // Reading still works; the fault meets the first of the two writes.
    m_pDevice->setReply("ModifyRules", sim::fault("env:Sender", {"ter:NotAuthorized"}));
    EXPECT_EQ(set(TAVRIN_SET_TAMPERALARM, stTamper), TAVRIN_E_NOT_AUTHORIZED);
    EXPECT_EQ(sent("ModifyAnalyticsModules"), "") << "the modules are not sent after the rules failed";

    // With the rules accepted again, the next attempt gets as far as the modules and fails there.
    m_pDevice->clearReply("ModifyRules");
    m_pDevice->setReply("ModifyAnalyticsModules", sim::fault("env:Sender", {"ter:NotAuthorized"}));
    EXPECT_EQ(set(TAVRIN_SET_TAMPERALARM, stTamper), TAVRIN_E_NOT_AUTHORIZED);
    EXPECT_NE(sent("ModifyRules"), "") << "the rules stay written";
    EXPECT_EQ(simple(m_pDevice->analyticsModules()[0], "Sensitivity"), "1");
}

// The interval is in the rule and the switch in the engine, so one small record is gathered from
// both lists and spread over both again. PT1M30S is read as 90 seconds.
TEST_F(SmartRules, TrafficStatisticReportTime)
{
    start({config("MyCountRule", "tt:CountAggregation", {{"ReportTimeInterval", "PT1M30S"}})},
          {config("MyCountModule", "tt:CountAggregationEngine", {{"Enable", "true"}})});
    tagTAVRINTrafficStatisticsReportTime stReport{};
    ASSERT_TRUE(TAVRIN_GetTrafficStatisticReportTime(m_pvUser, kChannel, &stReport)) << TAVRIN_GetLastError();
    EXPECT_EQ(stReport.iReportTimeInterval, 90);
    EXPECT_EQ(stReport.bEnable, 1);

    // An interval of 45 seconds goes out as "PT45S". The flag 2 is not 1 and therefore switches
    // the engine off.
    stReport = {45, 2};
    ASSERT_TRUE(TAVRIN_SetTrafficStatisticReportTime(m_pvUser, kChannel, &stReport)) << TAVRIN_GetLastError();
    EXPECT_EQ(simple(m_pDevice->rules()[0], "ReportTimeInterval"), "PT45S");
    EXPECT_EQ(simple(m_pDevice->analyticsModules()[0], "Enable"), "false");
    EXPECT_FALSE(TAVRIN_SetTrafficStatisticReportTime(m_pvUser, kChannel, nullptr));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

// The lists are read, but neither holds an entry for counting. The call then ends with -1 and must
// not send the tamper entries back.
TEST_F(SmartRules, TrafficStatisticWithoutRuleOrEngineSendsNothing)
{
    start({config("MyTamperRule", "tt:TamperDetector", {})}, {config("MyTamperModule", "tt:TamperEngine", {})});
    tagTAVRINTrafficStatisticsReportTime stReport{30, 1};
    EXPECT_FALSE(TAVRIN_SetTrafficStatisticReportTime(m_pvUser, kChannel, &stReport));
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_EQ(operations(), (std::vector<std::string>{"GetRules", "GetAnalyticsModules"}));
}

} // namespace
