// The parsers of pushed alarms: ONVIF notifications and the HYLA alarm and passenger-flow pushes.

#include <gmock/gmock.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "events/xml_parse.h"
#include "hyla/hyla_alarm.h"

using ns_OstrelDEV::CNotificationMessage;
using ns_OstrelDEV::CXmlParse;

namespace {

// Feeds hand-written push texts to the parsers and checks their return codes and the fields they
// fill. The ONVIF tests build a Message element with message() and item(), pass it through
// parse(), and read the outcome from a CRecord, which also owns the buffers the parser writes to.
// The time test calls the UTC parser directly under three time zones, and the last tests hand HTTP
// requests or bare JSON to free functions with zeroed result structs. The tests share no records;
// the one process-wide state touched is the TZ variable, which its test puts back.
constexpr std::int64_t k20190301T0800Z = 1551427200;

/** A record as the receiving code starts each message: zero, mode 255, an empty text of its own. */
struct CRecord {
    CRecord()
    {
        // This clears pszInputToken as well, so the pointer has to be set afterwards; the other
        // order would leave it null.
        std::memset(&info, 0, sizeof(info));
        info.dwMode = 255;
        // The pointer leads into this same object, so a copied CRecord would still write to the
        // original's text. The tests use each record in place.
        info.pszInputToken = szText;
    }
    tagTAVRINAlarmInfo info;
    char szText[64] = {};
    // Handed over as the parser's third argument. It is separate from szText: a digital input's
    // token arrives in szText, the name of a changed encoder arrives here.
    char szBuf[64] = {};
};

// Returns the parser's own code, 0 when the alarm was taken and -1 when it was refused. What was
// parsed is left in the record for the caller to check.
int parse(CRecord& record, const char* pszTopic, const std::string& strMessage)
{
    CNotificationMessage message;
    message.bHasTopic = true;
    message.pszTopic = pszTopic;
    message.pszDialect = "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet";
    // The message borrows this pointer; strMessage belongs to the caller and outlives the call.
    message.pszMessage = strMessage.c_str();
    return CXmlParse::parseAlarmEvent(message, record.info, record.szBuf);
}

/** A message in the device's own spelling: `p` is its prefix ("tt:", "ns0:" or none). */
std::string message(const std::string& p, const std::string& strSource, const std::string& strData,
                    const std::string& strAttributes = "UtcTime=\"2019-03-01T08:00:00Z\" PropertyOperation=\"Changed\"")
{
    // The attributes go in as given, so a caller that passes its own replaces both the time and
    // the operation. With "tt:", "A", "B" and X="1" the result is <tt:Message
    // X="1"><tt:Source>A</tt:Source><tt:Data>B</tt:Data></tt:Message>.
    return "<" + p + "Message " + strAttributes + "><" + p + "Source>" + strSource + "</" + p + "Source><" + p +
           "Data>" + strData + "</" + p + "Data></" + p + "Message>";
}

std::string item(const std::string& p, const std::string& strName, const std::string& strValue, bool bSelfClosing)
{
    const std::string strOpen = "<" + p + "SimpleItem Name=\"" + strName + "\" Value=\"" + strValue + "\"";
    // To XML an empty element reads the same in both forms, so the expected alarm must not depend
    // on the choice.
    return bSelfClosing ? strOpen + "/>" : strOpen + "></" + p + "SimpleItem>";
}

struct CMotionCase {
    const char* pszPrefix;
    bool bSelfClosing;
    const char* pszState;
    std::int32_t iType;
};

class MotionAlarm : public testing::TestWithParam<CMotionCase> {};

// The token "001" has to come out as the number 1. Mode 255 is the value the record started with,
// so finding it afterwards shows that a motion alarm leaves the mode alone.
TEST_P(MotionAlarm, GivesTypeTimeAndChannelWhateverThePrefix)
{
    const CMotionCase& c = GetParam();
    CRecord record;
    const std::string strMessage =
        message(c.pszPrefix, item(c.pszPrefix, "VideoSourceConfigurationToken", "001", c.bSelfClosing),
                item(c.pszPrefix, "IsMotion", c.pszState, c.bSelfClosing));
    ASSERT_EQ(parse(record, "tns1:VideoSource/MotionAlarm", strMessage), 0) << strMessage;
    EXPECT_EQ(record.info.dwAlarmType, c.iType);
    EXPECT_EQ(record.info.llAlarmTime, k20190301T0800Z);
    EXPECT_EQ(record.info.dwChannelID, 1);
    EXPECT_EQ(record.info.dwMode, 255);
}

// "true" gives 1 and "false" gives 1001 under each prefix tried, and the last row shows that the
// state "2" counts as motion too.
INSTANTIATE_TEST_SUITE_P(Spellings, MotionAlarm,
                         testing::Values(CMotionCase{"tt:", true, "true", 1}, CMotionCase{"tt:", true, "false", 1001},
                                         CMotionCase{"tt:", false, "true", 1}, CMotionCase{"tt:", false, "false", 1001},
                                         CMotionCase{"ns0:", true, "true", 1}, CMotionCase{"", true, "false", 1001},
                                         CMotionCase{"tt:", true, "2", 1}));

// The token itself begins with "tt:", as the element names do, so a parser that stripped the
// prefix throughout the text would return "DI_1" and fail here. The item also carries a namespace
// declaration ahead of its Name.
TEST(NotificationParser, DigitalInputKeepsItsTokenAsSent)
{
    CRecord record;
    const std::string strMessage = message(
        "tt:", "<tt:SimpleItem xmlns:tt=\"http://www.onvif.org/ver10/schema\" Name=\"InputToken\" Value=\"tt:DI_1\"/>",
        item("tt:", "LogicalState", "true", true));
    ASSERT_EQ(parse(record, "tns1:Device/Trigger/DigitalInput", strMessage), 0);
    EXPECT_EQ(record.info.dwAlarmType, 4);
    EXPECT_STREQ(record.szText, "tt:DI_1");
    EXPECT_EQ(record.info.llAlarmTime, k20190301T0800Z);
}

// The state is the text of an ElementItem here, not a Value attribute. Blanks around it are
// ignored (" 0 " gives 101), and the state 5 gives 0xFFFF with a successful return.
TEST(NotificationParser, ProfileStatesBecomeChannelCodes)
{
    const struct {
        const char* pszState;
        std::int32_t iType;
    } cases[] = {{"1", 100}, {" 0 ", 101}, {"2", 106}, {"5", 0xFFFF}};
    for (const auto& c : cases) {
        // A new record per row, so that a value left by the row before cannot pass for this one's.
        CRecord record;
        const std::string strMessage =
            message("tt:", item("tt:", "Channel", "3", true),
                    std::string("<tt:ElementItem Name=\"State\">") + c.pszState + "</tt:ElementItem>");
        ASSERT_EQ(parse(record, "tns1:Configuration/Profile", strMessage), 0) << c.pszState;
        EXPECT_EQ(record.info.dwAlarmType, c.iType) << c.pszState;
        EXPECT_EQ(record.info.dwChannelID, 3);
    }
}

// The topic's ending already says that motion stopped, so the unreadable message does no harm. The
// time stays 0, since it would have come from that message.
TEST(NotificationParser, ATopicThatSaysItAllReadsNoMessage)
{
    CRecord record;
    ASSERT_EQ(parse(record, "tns1:UserAlarm/Motion/AlarmOff", "not even XML"), 0);
    EXPECT_EQ(record.info.dwAlarmType, 1001);
    EXPECT_EQ(record.info.llAlarmTime, 0);
}

// The rows go wrong in the topic (another prefix, a trailing blank), the XML (cut short, binary,
// no Source, a third attribute), the operation, the time, and lastly in the item names: strGood
// names Source and State where a digital input has InputToken and LogicalState.
TEST(NotificationParser, RefusesJunkAndLeavesTheTypeOfAnUnknownTopic)
{
    const std::string strGood = message("tt:", item("tt:", "Source", "1", true), item("tt:", "State", "true", true));
    const struct {
        const char* pszTopic;
        std::string strMessage;
    } cases[] = {
        {"tns:VideoSource/MotionAlarm", strGood},
        {"tns1:VideoSource/MotionAlarm ", strGood},
        {"tns1:VideoSource/MotionAlarm", "<tt:Message UtcTime=\"2019-03-01T08:00:00Z\"><tt:Source>"},
        {"tns1:VideoSource/MotionAlarm", "\x01\x02 junk <<<"},
        {"tns1:VideoSource/MotionAlarm", "<tt:Message UtcTime=\"2019-03-01T08:00:00Z\"><tt:Data>" +
                                             item("tt:", "State", "true", true) + "</tt:Data></tt:Message>"},
        {"tns1:VideoSource/MotionAlarm", message("tt:", item("tt:", "Source", "1", true),
                                                 "<tt:SimpleItem Name=\"State\" Value=\"true\" Extra=\"x\"/>")},
        {"tns1:VideoSource/MotionAlarm",
         message("tt:", item("tt:", "Source", "1", true), item("tt:", "State", "true", true),
                 "UtcTime=\"2019-03-01T08:00:00Z\" PropertyOperation=\"Initialized\"")},
        {"tns1:VideoSource/MotionAlarm",
         message("tt:", item("tt:", "Source", "1", true), item("tt:", "State", "true", true), "UtcTime=\"2019-03\"")},
        {"tns1:Device/Trigger/DigitalInput", strGood},
    };
    for (const auto& c : cases) {
        CRecord record;
        // A mark that shows whether the parser wrote the type. It must survive a topic that is not
        // recognised; for a known topic the type may be set before the message is refused, so
        // those rows check the return code alone.
        record.info.dwAlarmType = 77;
        EXPECT_EQ(parse(record, c.pszTopic, c.strMessage), -1) << c.pszTopic << " " << c.strMessage;
        if (std::strncmp(c.pszTopic, "tns1:", 5) != 0 || c.pszTopic[std::strlen(c.pszTopic) - 1] == ' ') {
            EXPECT_EQ(record.info.dwAlarmType, 77);
        }
    }

    CRecord record;
    // Two messages without a topic: first with the flag unset, then with the flag set and the
    // topic left as constructed. Both must be refused.
    CNotificationMessage noTopic;
    EXPECT_EQ(CXmlParse::parseAlarmEvent(noTopic, record.info, record.szBuf), -1);
    noTopic.bHasTopic = true;
    noTopic.pszDialect = "d";
    EXPECT_EQ(CXmlParse::parseAlarmEvent(noTopic, record.info, record.szBuf), -1);
}

TEST(NotificationParser, DetailsOfStorageBandwidthAndEncoderAlarms)
{
    CRecord full;
    ASSERT_EQ(parse(full, "tns1:UserAlarm/StorageIsFull",
                    message("tt:", item("tt:", "SlotIndex", "3", true) + item("tt:", "ChlIndex", "7", true),
                            item("tt:", "State", "1", true))),
              0);
    EXPECT_EQ(full.info.dwAlarmType, 12);
    // Slot and channel both sit in the Source and are told apart by item name: SlotIndex 3 goes to
    // the index, ChlIndex 7 to the channel.
    EXPECT_EQ(full.info.wIndex, 3);
    EXPECT_EQ(full.info.dwChannelID, 7);

    CRecord bandwidth;
    ASSERT_EQ(parse(bandwidth, "tns1:UserAlarm/BandwidthChange",
                    message("tt:", item("tt:", "Source", "1", true),
                            item("tt:", "TotalBandwidth", "100", true) + item("tt:", "RemainingBandwidth", "40", true) +
                                item("tt:", "FreeStreamNum", "2", true))),
              0);
    EXPECT_EQ(bandwidth.info.dwTotalBandwidth, 100);
    EXPECT_EQ(bandwidth.info.dwRemainingBandwidth, 40);
    EXPECT_EQ(bandwidth.info.dwFreeStreamNum, 2);

    CRecord encoder;
    ASSERT_EQ(
        parse(encoder, "tns1:Media/ConfigurationChanged",
              message("tt:", item("tt:", "Token", "profile_1", true) + item("tt:", "Type", "VideoEncoder", true), "")),
        0);
    // The message is accepted although its Data is empty, because both items of an encoder change
    // are in the Source.
    EXPECT_STREQ(encoder.szBuf, "profile_1");
}

TEST(UtcTime, ConvertsTheSixFieldsAsUtc)
{
    const struct {
        const char* pszText;
        int iResult;
        std::int64_t llTime;
    } cases[] = {
        {"2019-03-01T08:00:00Z", 0, k20190301T0800Z},
        {"2019-03-01T08:00:00.250+02:00", 0, k20190301T0800Z}, // fraction and zone are not read
        {"2019-07-01T12:30:15Z", 0, 1561984215},               // summer time nowhere changes a UTC text
        {"2000-02-29T23:59:59Z", 0, 951868799},
        {"1970-01-01T00:00:00Z", 0, 0},
        {"2019-03-01T08:00", -1, 0},
        {"", -1, 0},
        {"xxxx-03-01T08:00:00Z", -1, 0},
    };
    // The machine's own zone, with or without summer time in force, changes nothing.
    const char* pszOldZone = std::getenv("TZ");
    // Copied at once, because setenv may invalidate what getenv returned. The old pointer serves
    // later as a null test, which tells an unset variable from an empty one.
    const std::string strOldZone = pszOldZone ? pszOldZone : "";
    // POSIX rule strings carry their own offsets and switch dates, so no zone database is needed.
    // Their sign is reversed: CET-1 lies one hour east of UTC.
    for (const char* pszZone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
        setenv("TZ", pszZone, 1);
        // Makes the C library take up the zone just set; without it the rows could run under the
        // previous one.
        tzset();
        for (const auto& c : cases) {
            std::int64_t llTime = 0;
            EXPECT_EQ(CXmlParse::parseUTCTime(c.pszText, llTime), c.iResult) << c.pszText << " in " << pszZone;
            if (c.iResult == 0) {
                EXPECT_EQ(llTime, c.llTime) << c.pszText << " in " << pszZone;
            }
        }
    }
    if (pszOldZone)
        setenv("TZ", strOldZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(HylaAlarmPush, ReadsTheRecordBehindAnHttpHeader)
{
    const std::string strPush =
        "POST /HYLA/V1.0/System/Event/Notification/Alarm HTTP/1.1\r\nContent-Length: 150\r\n\r\n"
        "{\"Reference\":\"ref-1\",\"AlarmInfo\":{\"AlarmType\":\"IPCOnline\",\"TimeStamp\":1551427200,"
        "\"AlarmSeq\":9,\"AlarmSrcType\":1,\"AlarmSrcID\":5,\"AlarmSrcName\":\"Gate\"}}";
    tagTAVRINAlarmDataEx data{};
    ASSERT_EQ(ns_OstrelDEV::parseHylaAlarmData(strPush.c_str(), data), 0);
    EXPECT_STREQ(data.szReference, "ref-1");
    EXPECT_EQ(data.dwAlarmType, 222);
    EXPECT_EQ(data.dwTimeStamp, 1551427200u);
    EXPECT_EQ(data.dwAlarmSeq, 9u);
    EXPECT_EQ(data.dwAlarmSrcType, 1u);
    EXPECT_EQ(data.dwAlarmSrcID, 5u);
    EXPECT_STREQ(data.szAlarmSrcName, "Gate");
}

// A type name that is unknown, differs in case or is absent still succeeds, with type 255. Without
// an AlarmInfo or with broken JSON the result is -1, and the type keeps its initial 0.
TEST(HylaAlarmPush, TypeNamesAndJunk)
{
    const struct {
        const char* pszText;
        int iResult;
        std::int32_t iType;
    } cases[] = {
        {"{\"AlarmInfo\":{\"AlarmType\":\"MotionAlarmOn\"}}", 0, 0},
        {"{\"AlarmInfo\":{\"AlarmType\":\"MultiZoneErrorRate\"}}", 0, 243},
        {"{\"AlarmInfo\":{\"AlarmType\":\"ipconline\"}}", 0, 255},
        {"{\"AlarmInfo\":{}}", 0, 255},
        {"{\"Reference\":\"r\"}", -1, 0},
        {"{\"AlarmInfo\":{\"AlarmType\":\"IPCOnline\"}", -1, 0},
        {"no document at all", -1, 0},
        {nullptr, -1, 0},
    };
    for (const auto& c : cases) {
        tagTAVRINAlarmDataEx data{};
        EXPECT_EQ(ns_OstrelDEV::parseHylaAlarmData(c.pszText, data), c.iResult) << (c.pszText ? c.pszText : "null");
        EXPECT_EQ(data.dwAlarmType, c.iType) << (c.pszText ? c.pszText : "null");
    }
}

// The channel is the first path segment, so "/3/PassengerFlow" gives 3; the body does not name it.
TEST(PassengerFlowPush, ChannelFromThePathAndCountsFromTheBody)
{
    const char* pszBody = "{\"ReportTime\":1551427200,\"ObjectInfo\":{\"PeopleCounting\":{\"Interval\":60,"
                          "\"InNum\":4,\"OutNum\":2,\"TotalInNum\":40,\"TotalOutNum\":20}}}";
    const std::string strPush = std::string("POST /3/PassengerFlow HTTP/1.1\r\n\r\n") + pszBody;
    tagTAVRINPassengerFlowStatisticData data{};
    ASSERT_EQ(ns_OstrelDEV::parsePassengerFlowData(strPush.c_str(), data), 0);
    EXPECT_EQ(data.dwChannelID, 3);
    EXPECT_EQ(data.tReportTime, k20190301T0800Z);
    EXPECT_EQ(data.dwInterval, 60);
    EXPECT_EQ(data.dwInNum, 4);
    EXPECT_EQ(data.dwOutNum, 2);
    EXPECT_EQ(data.dwTotalInNum, 40);
    EXPECT_EQ(data.dwTotalOutNum, 20);

    // The codes differ by cause: -1 for a path without a usable channel or for broken JSON, 40 for
    // a sound body that lacks the counts, and 5, below, for a null text.
    const struct {
        std::string strText;
        int iResult;
    } cases[] = {
        {"POST /12345678/x HTTP/1.1\r\n\r\n" + std::string(pszBody), -1},
        {"POST x HTTP/1.1\r\n\r\n" + std::string(pszBody), -1},
        {"POST /3/x HTTP/1.1\r\n\r\n{\"ObjectInfo\":{}}", 40},
        {"POST /3/x HTTP/1.1\r\n\r\n{broken", -1},
    };
    for (const auto& c : cases) {
        tagTAVRINPassengerFlowStatisticData other{};
        EXPECT_EQ(ns_OstrelDEV::parsePassengerFlowData(c.strText.c_str(), other), c.iResult) << c.strText;
    }
    EXPECT_EQ(ns_OstrelDEV::parsePassengerFlowData(nullptr, data), 5);
}

} // namespace
