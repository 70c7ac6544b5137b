// The device's clock through the maintenance functions, and the device's present as the default end of the
// diagnosis-file listing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "session/device_fixture.h"
#include "support/computer_zone.h"

using namespace session_test;
using nlohmann::json;

namespace {

sim::SoapReply soapOk(const std::string& strBody)
{
    sim::SoapReply stReply;
    stReply.body = sim::envelope(strBody);
    return stReply;
}

std::string dateTime(int iYear, int iMonth, int iDay, int iHour)
{
    return "<tt:Time><tt:Hour>" + std::to_string(iHour) +
           "</tt:Hour><tt:Minute>0</tt:Minute><tt:Second>0</tt:Second></tt:Time><tt:Date><tt:Year>" +
           std::to_string(iYear) + "</tt:Year><tt:Month>" + std::to_string(iMonth) + "</tt:Month><tt:Day>" +
           std::to_string(iDay) + "</tt:Day></tt:Date>";
}

/** A clock reply: the zone text, daylight saving, and the UTC part only when `bUtc`. */
sim::SoapReply clockReply(const std::string& strZone, bool bDaylight, bool bUtc = true)
{
    return soapOk("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual</tt:DateTimeType>"
                  "<tt:DaylightSavings>" +
                  std::string(bDaylight ? "true" : "false") + "</tt:DaylightSavings><tt:TimeZone><tt:TZ>" + strZone +
                  "</tt:TZ></tt:TimeZone>" +
                  (bUtc ? "<tt:UTCDateTime>" + dateTime(2025, 1, 1, 0) + "</tt:UTCDateTime>" : "") +
                  "<tt:LocalDateTime>" + dateTime(2025, 1, 1, 8) +
                  "</tt:LocalDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>");
}

using test_support::ComputerZone;

class DeviceTimeTest : public SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Recorder, kRecorder); }
    /** Puts a known code into the last error: a configuration buffer too small gives 5. */
    void markLastError()
    {
        char acBuffer[4] = {};
        uint32_t uiReturned = 0;
        ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_NTPCFG, acBuffer, sizeof acBuffer, &uiReturned),
                  TAVRIN_FALSE);
        ASSERT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
};

TEST_F(DeviceTimeTest, TheZoneSetWithItsRuleReadsBackAsItsIndex)
{
    m_pOnvif->setReply("SetSystemDateAndTime", soapOk("<tds:SetSystemDateAndTimeResponse/>"));
    tagTAVRINSystemTimeInfo stSet{};
    stSet.iTimeZone = 27;
    stSet.iYear = 2025;
    stSet.iMonth = 6;
    stSet.iDay = 1;
    stSet.bEnableDST = 1;
    stSet.iDSTOffset = 60;
    stSet.iBeginMonth = 3;
    stSet.iBeginWeek = 5;
    stSet.iBeginHour = 2;
    stSet.iEndMonth = 10;
    stSet.iEndWeek = 5;
    stSet.iEndHour = 3;
    ASSERT_EQ(TAVRIN_SetSystemTimeCfg(handle(), &stSet), TAVRIN_TRUE);
    const std::string strZone = m_pOnvif->requests().back().field("TimeZone/TZ");
    EXPECT_EQ(strZone, "CST-8CDT-9:0,M3.5.0/2,M10.5.0/3");

    m_pOnvif->setReply("GetSystemDateAndTime", clockReply(strZone, true));
    tagTAVRINSystemTimeInfo stRead;
    std::memset(&stRead, 0x33, sizeof stRead);
    ASSERT_EQ(TAVRIN_GetSystemTimeCfg(handle(), &stRead), TAVRIN_TRUE);
    EXPECT_TRUE(m_pOnvif->requests().back().username.empty()) << "the clock is read without credentials";
    EXPECT_EQ(stRead.iTimeZone, 27);
    EXPECT_EQ(stRead.iYear, 2025);
    EXPECT_EQ(stRead.iHour, 8) << "the device's local time";
    EXPECT_EQ(stRead.bEnableDST, 0x33333333) << "the rule is never read";
    EXPECT_EQ(stRead.byRes[0], 0x33);
}

TEST_F(DeviceTimeTest, ZoneTextsReadAsTheirIndex)
{
    struct Case {
        const char* pszZone;
        bool bDaylight;
        int32_t iIndex;
    };
    for (const Case& c :
         {Case{"CST-8", false, 27}, Case{"CST-5:45", false, 23}, Case{"CST-8DST,M3.5.0,M10.5.0", true, 27},
          Case{"CST12", false, 0}, Case{"CST-7:15", false, 255}}) {
        m_pOnvif->setReply("GetSystemDateAndTime", clockReply(c.pszZone, c.bDaylight));
        tagTAVRINSystemTimeInfo stRead{};
        stRead.iTimeZone = 99;
        ASSERT_EQ(TAVRIN_GetSystemTimeCfg(handle(), &stRead), TAVRIN_TRUE) << c.pszZone;
        EXPECT_EQ(stRead.iTimeZone, c.iIndex) << c.pszZone;
        EXPECT_EQ(stRead.iDay, 1) << "the date is filled whatever the zone";
    }
}

TEST_F(DeviceTimeTest, FailuresReturnFalseAndStoreTheirCode)
{
    markLastError();
    m_pOnvif->setReply("GetSystemDateAndTime", clockReply("UTC", false));
    tagTAVRINSystemTimeInfo stRead{};
    stRead.iYear = 1999;
    EXPECT_EQ(TAVRIN_GetSystemTimeCfg(handle(), &stRead), TAVRIN_FALSE);
    EXPECT_EQ(stRead.iYear, 1999) << "a zone text that short fills nothing";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_TRUE(m_oLog.has("Get system time. Invalid param, time zone size : 3 < 4"));

    m_pOnvif->setReply("SetSystemDateAndTime", sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    EXPECT_EQ(TAVRIN_SetSystemTimeCfg(handle(), &stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM) << "the device's fault";
    EXPECT_EQ(TAVRIN_SetSystemTimeCfg(handle(), nullptr), TAVRIN_FALSE);
}

TEST_F(DeviceTimeTest, DiagnosisFilesUpToNowEndAtTheDevicesOwnUtcTime)
{
    std::string strQuery;
    m_pHyla->server().setHandler("GET", "/HYLA/V1.0/System/Diagnosis/Infos", [&](const sim::Request& stRequest) {
        strQuery = stRequest.query;
        return sim::hylaReply(
            {{"Num", 1}, {"DiagnosisInfoList", json::array({{{"Time", 1}, {"FileName", "a"}, {"Size", 2}}})}});
    });
    int32_t iCount = 0;
    {
        // Neither this computer's zone nor the device's shifts the end.
        const ComputerZone oZone("EST5EDT");
        m_pOnvif->setReply("GetSystemDateAndTime", clockReply("CST-8", false));
        void* pFind = TAVRIN_FindSysDiagnosisInfoList(handle(), 100, 0, &iCount);
        ASSERT_NE(pFind, nullptr);
        EXPECT_EQ(strQuery, "Begin=100&End=1735689600");
        EXPECT_EQ(TAVRIN_FindCloseDiagnosisInfo(pFind), TAVRIN_TRUE);
    }
    {
        // Without a UTC part the device's local time is all there is.
        const ComputerZone oZone("UTC0");
        m_pOnvif->setReply("GetSystemDateAndTime", clockReply("CST-8", false, false));
        void* pFind = TAVRIN_FindSysDiagnosisInfoList(handle(), 100, 0, &iCount);
        ASSERT_NE(pFind, nullptr);
        EXPECT_EQ(strQuery, "Begin=100&End=1735718400");
        EXPECT_EQ(TAVRIN_FindCloseDiagnosisInfo(pFind), TAVRIN_TRUE);
    }

    // Another end is sent as it stands; a clock that cannot be read ends the listing before it is asked for.
    m_pOnvif->setReply("GetSystemDateAndTime", clockReply("UTC", false));
    strQuery.clear();
    void* pFind = TAVRIN_FindSysDiagnosisInfoList(handle(), 100, 0, &iCount);
    EXPECT_EQ(pFind, nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_TRUE(strQuery.empty());
    pFind = TAVRIN_FindSysDiagnosisInfoList(handle(), 100, 200, &iCount);
    ASSERT_NE(pFind, nullptr);
    EXPECT_EQ(strQuery, "Begin=100&End=200");
    EXPECT_EQ(TAVRIN_FindCloseDiagnosisInfo(pFind), TAVRIN_TRUE);
}

} // namespace
