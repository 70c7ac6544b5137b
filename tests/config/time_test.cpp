// A device's clock: the time zone and time over ONVIF, the daylight-saving rule over HYLA, and the small helpers
// of the device's time operations.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "onvif/device.h"
#include "reports/hyla_fixture.h"
#include "simulator/hyla_table.h"
#include "support/computer_zone.h"
#include "tavrin/TavrinSDK.h"

using namespace hyla_test;
using nlohmann::json;
using session_test::kCamera;
using session_test::kRecorder;

namespace {

// Wraps a body in the simulator's SOAP envelope. The other fields of the reply keep their
// defaults; a test that needs a label or no token check sets it on the returned object before
// handing it to setReply.
sim::SoapReply soapOk(const std::string& strBody)
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    return stReply;
}

using test_support::ComputerZone;

// Noon on 29 February 2024, with minute, second and every daylight-saving field zero from the
// initialiser. The date sits at a month's end, so a zone far enough west moves the UTC time into
// March and shows whether the leap day is counted.
tagTAVRINSystemTimeInfo leapDayNoon(int32_t iTimeZone)
{
    tagTAVRINSystemTimeInfo stInfo{};
    stInfo.iTimeZone = iTimeZone;
    stInfo.iYear = 2024;
    stInfo.iMonth = 2;
    stInfo.iDay = 29;
    stInfo.iHour = 12;
    return stInfo;
}

// Adds to the device fixture a view of the clock writes that reached the simulated ONVIF side. The
// tests set a canned reply, make the call and then read back the recorded request, so the reply
// must be in place before the call.
class TimeTest : public HylaDeviceTest {
protected:
    // Goes through all recorded requests and lets a later match overwrite an earlier one, so other
    // operations sent before or after the write do not matter. Without any write it returns a
    // default-made request. The result is a copy and stays valid when more requests arrive.
    sim::SoapRequest lastSet() const
    {
        sim::SoapRequest stFound;
        for (const sim::SoapRequest& stRequest : m_pOnvif->requests())
            if (stRequest.operation == "SetSystemDateAndTime")
                stFound = stRequest;
        return stFound;
    }
    // Joins the fields as they stand in the message, without padding, so four o'clock gives 4:0:0
    // and not 04:00:00.
    std::string utcSent() const
    {
        const sim::SoapRequest stRequest = lastSet();
        const auto part = [&](const char* pszPath) { return stRequest.field(std::string("UTCDateTime/") + pszPath); };
        return part("Date/Year") + "-" + part("Date/Month") + "-" + part("Date/Day") + " " + part("Time/Hour") + ":" +
               part("Time/Minute") + ":" + part("Time/Second");
    }
};

TEST_F(TimeTest, TheLocalTimeIsTakenInTheZoneBeingSetWhateverTheComputersZone)
{
    start(sim::DeviceKind::Camera, kCamera);
    m_pOnvif->setReply("SetSystemDateAndTime", soapOk("<tds:SetSystemDateAndTimeResponse/>"));
    // UTC, a zone in daylight saving on the leap day (southern summer), one that is always in it, and one west.
    for (const char* pszZone : {"UTC0", "AEST-10AEDT,M10.1.0,M4.1.0/3", "XST-3XDT,J1/0,J365/25", "EST5EDT"}) {
        // A new zone object for each pass, alive until the pass ends, so that both the call and
        // its checks run under that zone.
        const ComputerZone oZone(pszZone);
        // Index 27 is the zone CST-8. POSIX zone texts count west as positive, so -8 lies eight
        // hours east and 12:00 local becomes 4:00 UTC on the same day.
        tagTAVRINSystemTimeInfo stInfo = leapDayNoon(27);
        stInfo.iDSTOffset = 30; // a shift other than the computer's own, ignored without daylight saving
        ASSERT_EQ(TAVRIN_SetSystemTimeCfg(handle(), &stInfo), TAVRIN_TRUE) << pszZone;
        EXPECT_EQ(utcSent(), "2024-2-29 4:0:0") << pszZone;
        EXPECT_EQ(lastSet().field("TimeZone/TZ"), "CST-8");
        EXPECT_EQ(lastSet().field("DateTimeType"), "Manual");
        EXPECT_EQ(lastSet().field("DaylightSavings"), "false");
        EXPECT_TRUE(lastSet().authorized) << "signed with a UsernameToken";
    }

    // Daylight saving adds its name and rule to the zone.
    tagTAVRINSystemTimeInfo stInfo = leapDayNoon(27);
    // The shift of 60 minutes moves the zone from eight to nine hours east, hence CDT-9:0. The
    // rule follows as month, week, weekday and hour: M3.2.0/2 is the second Sunday of March at 2.
    // The weekday is 0 because the record's weekday fields were left at zero.
    stInfo.bEnableDST = 1;
    stInfo.iDSTOffset = 60;
    stInfo.iBeginMonth = 3;
    stInfo.iBeginWeek = 2;
    stInfo.iBeginHour = 2;
    stInfo.iEndMonth = 11;
    stInfo.iEndWeek = 1;
    stInfo.iEndHour = 2;
    ASSERT_EQ(TAVRIN_SetSystemTimeCfg(handle(), &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(lastSet().field("TimeZone/TZ"), "CST-8CDT-9:0,M3.2.0/2,M11.1.0/2");
    EXPECT_EQ(lastSet().field("DaylightSavings"), "true");

    // Index 0 lies west; an index that names no zone sends none and takes the time as UTC.
    stInfo.iTimeZone = 0;
    ASSERT_EQ(TAVRIN_SetSystemTimeCfg(handle(), &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(lastSet().field("TimeZone/TZ"), "CST12CDT11:0,M3.2.0/2,M11.1.0/2");
    EXPECT_EQ(utcSent(), "2024-3-1 0:0:0");
    // A fresh record, so the rule of the last case is gone and the empty zone text comes from the
    // index alone.
    stInfo = leapDayNoon(255);
    ASSERT_EQ(TAVRIN_SetSystemTimeCfg(handle(), &stInfo), TAVRIN_TRUE);
    EXPECT_EQ(lastSet().field("TimeZone/TZ"), "");
    EXPECT_EQ(utcSent(), "2024-2-29 12:0:0");

    // Nor does such an index with daylight saving on: a rule without a zone is no zone text at all.
    for (const int32_t iIndex : {-1, 40, 99, 255}) {
        stInfo = leapDayNoon(iIndex);
        stInfo.bEnableDST = 1;
        stInfo.iDSTOffset = 60;
        stInfo.iBeginMonth = 3;
        stInfo.iEndMonth = 10;
        ASSERT_EQ(TAVRIN_SetSystemTimeCfg(handle(), &stInfo), TAVRIN_TRUE) << iIndex;
        EXPECT_EQ(lastSet().field("TimeZone/TZ"), "") << iIndex;
        EXPECT_EQ(utcSent(), "2024-2-29 12:0:0") << iIndex;
    }
}

TEST_F(TimeTest, TheClockIsReadWithoutCredentialsAndSignedWithTheDevicesOwnClock)
{
    // The test talks to a client object of its own instead of the exported functions, because the
    // signing mode is an argument of that client's setSystemTime.
    start(sim::DeviceKind::Camera, kCamera);
    sim::SoapReply stClock =
        soapOk("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>"
               "<tt:DateTimeType>NTP</tt:DateTimeType><tt:DaylightSavings>true</tt:DaylightSavings>"
               "<tt:TimeZone><tt:TZ>CST-8CDT</tt:TZ></tt:TimeZone><tt:UTCDateTime><tt:Time>"
               "<tt:Hour>0</tt:Hour><tt:Minute>0</tt:Minute><tt:Second>0</tt:Second></tt:Time>"
               "<tt:Date><tt:Year>2025</tt:Year><tt:Month>1</tt:Month><tt:Day>1</tt:Day></tt:Date>"
               "</tt:UTCDateTime><tt:LocalDateTime><tt:Time><tt:Hour>8</tt:Hour></tt:Time>"
               "</tt:LocalDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>");
    // The label names how this reply departs from a regular one: its LocalDateTime has a Time but
    // no Date.
    stClock.label = "LocalTimeWithoutDate";
    m_pOnvif->setReply("GetSystemDateAndTime", stClock);
    ns_OstrelDEV::CDevice oClient;
    oClient.setDevUrl(m_pOnvif->deviceUrl());
    COnvifLoginInfo stLogin;
    stLogin.m_strUserName = m_pOnvif->config().user;
    stLogin.m_strPassword = m_pOnvif->config().password;
    oClient.setLoginInfo(stLogin);

    COnvifSysTime stTime;
    // 77 is no hour that a clock can report, so finding it again proves that the field was not
    // written.
    stTime.m_stLocalDateTime.m_iHour = 77;
    ASSERT_EQ(oClient.getSystemTime(stTime), 0);
    // The read has to work before the client knows the device's time: a UsernameToken carries its
    // creation time, and that is to come from this very clock.
    EXPECT_TRUE(m_pOnvif->requests().back().username.empty()) << "no security header";
    // NTP reads as 1, and the same 1 goes out as NTP again in the write below.
    EXPECT_EQ(stTime.m_iDateTimeType, 1);
    EXPECT_EQ(stTime.m_iDaylightSavings, 1);
    EXPECT_EQ(stTime.m_strTimeZone, "CST-8CDT");
    EXPECT_EQ(stTime.m_stUTCDateTime.m_iYear, 2025);
    EXPECT_EQ(stTime.m_stLocalDateTime.m_iHour, 77) << "a local time without its date is not read";

    // Mode 0 signs with the device's clock, mode 2 not at all; the UTC time and zone go whatever the type.
    sim::SoapReply stSet = soapOk("<tds:SetSystemDateAndTimeResponse/>");
    // The token is left unchecked because the first write is created at the canned date in 2025
    // and the second carries no token.
    stSet.checkToken = false;
    m_pOnvif->setReply("SetSystemDateAndTime", stSet);
    ASSERT_EQ(oClient.setSystemTime(0, stTime), 0);
    // The brackets pin the whole element text, so a time with fractions or another offset would
    // not match. The creation time is padded to two digits, unlike the numbers of UTCDateTime.
    EXPECT_NE(m_pOnvif->requests().back().envelope.find(">2025-01-01T00:00:00Z</"), std::string::npos);
    EXPECT_EQ(m_pOnvif->requests().back().field("DateTimeType"), "NTP");
    EXPECT_EQ(m_pOnvif->requests().back().field("UTCDateTime/Date/Year"), "2025");
    ASSERT_EQ(oClient.setSystemTime(2, stTime), 0);
    EXPECT_TRUE(m_pOnvif->requests().back().username.empty());

    // A reply without zone and times fails.
    m_pOnvif->setReply("GetSystemDateAndTime", soapOk("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>"
                                                      "<tt:DateTimeType>Manual</tt:DateTimeType>"
                                                      "<tt:DaylightSavings>false</tt:DaylightSavings>"
                                                      "</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>"));
    EXPECT_EQ(oClient.getSystemTime(stTime), TAVRIN_E_FAILED);
}

TEST_F(TimeTest, TheManagerSetsTheComputersTimeSignedWithTheDevicesClock)
{
    start(sim::DeviceKind::Camera, kCamera);
    // Month, day, hour and minute all have one digit here, so the expected 2024-03-07T09:05:00Z
    // also checks the padding of the creation time.
    m_pOnvif->setReply("GetSystemDateAndTime",
                       soapOk("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>"
                              "<tt:DateTimeType>Manual</tt:DateTimeType><tt:DaylightSavings>false</tt:DaylightSavings>"
                              "<tt:TimeZone><tt:TZ>GMT0</tt:TZ></tt:TimeZone><tt:UTCDateTime><tt:Time>"
                              "<tt:Hour>9</tt:Hour><tt:Minute>5</tt:Minute><tt:Second>0</tt:Second></tt:Time>"
                              "<tt:Date><tt:Year>2024</tt:Year><tt:Month>3</tt:Month><tt:Day>7</tt:Day></tt:Date>"
                              "</tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>"));
    sim::SoapReply stSet = soapOk("<tds:SetSystemDateAndTimeResponse/>");
    stSet.checkToken = false;
    m_pOnvif->setReply("SetSystemDateAndTime", stSet);
    struct Case {
        const char* pszComputerZone;
        const char* pszSent;
    };
    // The computer's zone is sent when it is usable, as CST-8 is. For an offset of seven and a
    // quarter hours the request carries GMT0, the text that the device itself reported.
    for (const Case& c : {Case{"CST-8", "CST-8"}, Case{"XYZ-7:15", "GMT0"}}) {
        const ComputerZone oZone(c.pszComputerZone);
        // One request holds two clocks: the token has the device's 2024 time, the body the
        // computer's present time. Just the year of the body is compared, as the seconds move on
        // between this reading and the call.
        const std::time_t tBefore = std::time(nullptr);
        ASSERT_EQ(device().onvif().setSyncTime(), 0);
        const sim::SoapRequest stRequest = lastSet();
        EXPECT_NE(stRequest.envelope.find(">2024-03-07T09:05:00Z</"), std::string::npos)
            << "created at the device's clock, as an xs:dateTime";
        EXPECT_EQ(stRequest.field("TimeZone/TZ"), c.pszSent);
        std::tm stUtc{};
        gmtime_r(&tBefore, &stUtc);
        // tm_year counts from 1900, so 124 stands for 2024.
        EXPECT_EQ(stRequest.field("UTCDateTime/Date/Year"), std::to_string(stUtc.tm_year + 1900));
    }
}

TEST_F(TimeTest, DiscoveryModeIsOneOnlyWhenDiscoverable)
{
    start(sim::DeviceKind::Camera, kCamera);
    m_pOnvif->setReply("GetDiscoveryMode", soapOk("<tds:GetDiscoveryModeResponse><tds:DiscoveryMode>NonDiscoverable"
                                                  "</tds:DiscoveryMode></tds:GetDiscoveryModeResponse>"));
    m_pOnvif->setReply("SetDiscoveryMode", soapOk("<tds:SetDiscoveryModeResponse/>"));
    // Starts at 1 so that the 0 expected below must have been written by the call.
    int iMode = 1;
    ASSERT_EQ(device().onvif().getDiscoveryMode(iMode), 0);
    EXPECT_EQ(iMode, 0);
    // The values 2 and -1 show that the setter tests for exactly 1 and does not treat every
    // nonzero value as true.
    for (int iValue : {1, 0, 2, -1}) {
        ASSERT_EQ(device().onvif().setDiscoveryMode(iValue), 0);
        EXPECT_EQ(m_pOnvif->requests().back().field("DiscoveryMode"), iValue == 1 ? "Discoverable" : "NonDiscoverable");
    }
}

TEST_F(TimeTest, TheDaylightSavingRuleSendsSundayAsSevenAndLeavesTheRecord)
{
    start(sim::DeviceKind::Recorder, kRecorder);
    requireDigest();
    answer("PUT", "System/Time/DST", json::object());
    tagTAVRINDSTCfgInfo stRule{};
    stRule.bEnabled = 1;
    // The members are month, week, weekday and hour. Weekday 0 is Sunday and must go out as 7,
    // while the 6 of the end time stays 6.
    stRule.stBeginTime = {3, 5, 0, 2};
    // Month 13 and the negative bias below are sent as given: the values are passed on without a
    // range check.
    stRule.stEndTime = {13, 5, 6, 3};
    stRule.iDSTBias = -30;
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 0, TAVRIN_SET_DST_CFG, &stRule, sizeof stRule), TAVRIN_TRUE);
    EXPECT_EQ(stRule.stBeginTime.iWeekDay, 0) << "the caller's record is not rewritten";
    const json stBody = json::parse(lastBody());
    EXPECT_EQ(stBody, json::parse(R"({"Enabled":1,"BeginTime":{"Month":3,"WeekNum":5,"WeekDay":7,"Hour":2},
                                      "EndTime":{"Month":13,"WeekNum":5,"WeekDay":6,"Hour":3},"DSTBias":-30})"));
    // Comparing parsed JSON ignores white space, so the layout needs this look at the raw text.
    EXPECT_NE(lastBody().find('\n'), std::string::npos) << "printed formatted";

    // The device's 7 reads as 0, a number in a string as the number; a flag sent as true reads 1.
    m_pHyla->server().setReply(
        "GET", "/HYLA/V1.0/System/Time/DST",
        sim::hylaOffTable(sim::hylaReply({{"Enabled", true},
                                          {"BeginTime", {{"Month", "4"}, {"WeekNum", 1}, {"WeekDay", 7}, {"Hour", 1}}},
                                          {"EndTime", {{"Month", 10}, {"WeekDay", 0}}},
                                          {"DSTBias", 60}})));
    tagTAVRINDSTCfgInfo stRead;
    // Fills the record with a pattern, so a field that the read leaves alone shows 0x11111111 and
    // cannot be taken for a zero that was read. The end time in the reply has no WeekNum for this
    // reason.
    std::memset(&stRead, 0x11, sizeof stRead);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_DST_CFG, &stRead, sizeof stRead, &uiReturned), TAVRIN_TRUE);
    EXPECT_EQ(stRead.bEnabled, 1);
    EXPECT_EQ(stRead.stBeginTime.iMonth, 4);
    EXPECT_EQ(stRead.stBeginTime.iWeekDay, 0);
    EXPECT_EQ(stRead.stEndTime.iWeekDay, 0);
    EXPECT_EQ(stRead.stEndTime.iWeekNum, 0x11111111) << "a missing member keeps its field";
    EXPECT_EQ(stRead.iDSTBias, 60);
    EXPECT_EQ(stRead.byRes[0], 0x11);

    // The begin time is stored before the end time is looked for. The call fails on the absent
    // EndTime, yet the month has already changed from 4 to 5, so a caller cannot count on an
    // untouched record after a failure.
    answer("GET", "System/Time/DST", {{"Enabled", 1}, {"BeginTime", {{"Month", 5}}}});
    EXPECT_EQ(TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_DST_CFG, &stRead, sizeof stRead, &uiReturned), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_JSON_ERROR);
    EXPECT_EQ(stRead.stBeginTime.iMonth, 5) << "what was read before the missing end stays";
    // One byte less than the record is refused as a bad parameter, with an error code different
    // from that of a bad reply.
    EXPECT_EQ(TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_DST_CFG, &stRead, sizeof stRead - 1, &uiReturned),
              TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST(DeviceTimeHelpers, DaylightNamesKeysAndNumberTexts)
{
    using ns_OstrelDEV::CVavUzeice;
    struct Case {
        int iOffset;
        int iShift;
        const char* pszName;
    };
    // Offsets are minutes west of UTC and the shift is subtracted: -480 - 60 = -540 gives -9:0,
    // and 270 - 60 = 210 gives 3:30. In the last case 30 - 60 = -30 has zero whole hours, so the
    // minus sign must be kept apart from the hour to give -0:30.
    for (const Case& c : {Case{-480, 60, "CDT-9:0"}, Case{270, 60, "CDT3:30"}, Case{720, 60, "CDT11:0"},
                          Case{-345, 0, "CDT-5:45"}, Case{30, 60, "CDT-0:30"}}) {
        // The old text must be replaced, not added to.
        std::string strName = "old";
        EXPECT_EQ(CVavUzeice::setDSTOffsetTime(c.iOffset, c.iShift, strName), 0);
        EXPECT_EQ(strName, c.pszName) << c.iOffset << " " << c.iShift;
    }
    // The first number fills the upper 16 bits and the second the lower 16, so 2 and 5 give
    // 131077. Two full halves use all 32 bits of the unsigned result.
    EXPECT_EQ(CVavUzeice::convertToDCServiceKey(2, 5), 2u * 65536u + 5u);
    EXPECT_EQ(CVavUzeice::convertToDCServiceKey(0xFFFF, 0xFFFF), 0xFFFFFFFFu);
    // The lowest value has no positive counterpart, so a conversion that negates first would
    // overflow on it.
    EXPECT_EQ(CVavUzeice::getStrByInt(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(CVavUzeice::getStrByInt(0), "0");

    // The object is reference counted and is given up with ReleaseRef at the end, not with delete.
    CVavUzeice* pDevice = new CVavUzeice;
    pDevice->saveTaskToken(2, 5, "first");
    pDevice->saveTaskToken(2, 5, "second");
    std::string strToken;
    ASSERT_TRUE(pDevice->getTaskToken(2, 5, strToken));
    EXPECT_EQ(strToken, "second");
    // The order of the pair matters: 5 and 2 do not find what was saved under 2 and 5.
    EXPECT_FALSE(pDevice->getTaskToken(5, 2, strToken));
    pDevice->ReleaseRef();
}

TEST_F(TimeTest, ADecoderIsProbedThroughItsVideoOutputs)
{
    start(sim::DeviceKind::Decoder, {TAVRIN_DEVICE_DECODER, 1, 0});
    EXPECT_EQ(device().keepAlive(), 0);
    // The whole list is compared, so the probe must be this single request and nothing else.
    EXPECT_EQ(m_pOnvif->operations(), std::vector<std::string>{"GetVideoOutputs"});
}

} // namespace
