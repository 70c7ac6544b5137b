/*
 * Checks the CCommonFuncDEV helpers for time zones, clocks and text, mostly by running tables of
 * inputs against expected results. Zone lookups report through both a return code and an output
 * argument, so the tests preset that output to a value no case expects and can tell an untouched
 * result from a written one. For refused zone texts the log message is compared as well, which
 * needs the capture to exist before the call. The offset of the computer itself depends on the
 * process's zone, so each such case holds its own zone object during the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "base/common_func.h"
#include "base/time_zone.h"
#include "log_capture.h"
#include "support/computer_zone.h"

namespace {

// The sign counts westward, as in POSIX zone texts: CST-8 lies east of UTC and gives 27, while
// CST8 and CST+8 lie west and both give 4. The index grows from west to east, from 0 for CST12
// through 14 for UTC0 to 39 for CST-14. Seconds do not change the result: CST-5:30:15 gives 22
// like CST-5:30.
TEST(TimeZone, ConvertsDeviceTextsToThePublicIndex)
{
    const std::pair<const char*, int> cases[] = {
        {"CST-8", 27},   {"CST-5:30", 22}, {"CST-5:45", 23},  {"UTC0", 14},        {"CST8", 4},  {"CST+8", 4},
        {"CST9:30", 34}, {"CST-14", 39},   {"CST-12:45", 38}, {"CST-5:30:15", 22}, {"CST12", 0}, {"CST+3:30", 10},
    };
    for (const auto& [text, expected] : cases) {
        int index = 255;
        EXPECT_EQ(CCommonFuncDEV::GetTimeZoneInfo(text, index), 0) << text;
        EXPECT_EQ(index, expected) << text;
    }
}

TEST(TimeZone, EveryRowOfTheTableReadsBackAsItsOwnIndex)
{
    std::set<int> indices;
    for (int row = 0; row < kTimeZoneCount; ++row) {
        const tagOstrelTimeZone& zone = gaOstrelConvertTimeZone[row];
        // Rows with an offset of zero or more, UTC included, must fill the front of the table, and
        // the negative ones the rest.
        EXPECT_EQ(zone.iOffset >= 0, row < kWestTimeZoneCount) << zone.pszText;
        int index = 255;
        EXPECT_EQ(CCommonFuncDEV::GetTimeZoneInfo(zone.pszText, index), 0) << zone.pszText;
        EXPECT_EQ(index, zone.iIndex) << zone.pszText;
        indices.insert(zone.iIndex);
    }
    // As many distinct indices as rows, with 0 the smallest and the count less one the largest,
    // means that no index is missing or used twice.
    EXPECT_EQ(indices.size(), static_cast<std::size_t>(kTimeZoneCount));
    EXPECT_EQ(*indices.begin(), 0);
    EXPECT_EQ(*indices.rbegin(), kTimeZoneCount - 1);
}

// A well-formed text with an unlisted offset still returns 0. Only the untouched index shows that
// nothing was found, so a caller has to preset it.
TEST(TimeZone, LeavesTheIndexForAnOffsetOutsideTheTable)
{
    int index = 255;
    EXPECT_EQ(CCommonFuncDEV::GetTimeZoneInfo("CST-5:03", index), 0);
    EXPECT_EQ(index, 255);
}

// The lengths in the messages count what follows the letters, and a sign raises the minimum by
// one: "-5:3" has 4 characters where 5 are needed, "9:3" has 3 where 4 are needed.
TEST(TimeZone, RefusesMalformedTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "Get time zone info. Time Zone Info is Null."},   {"CST", "Get time zone info. strTimeInfo is empty."},
        {"CST-", "Get time zone info. Time Info size < 2."},   {"CST-5:3", "Get time zone info. Time Info size < 5."},
        {"CST9:3", "Get time zone info. Time Info size < 4."},
    };
    for (const auto& [text, message] : cases) {
        const LogCapture log;
        int index = 255;
        EXPECT_EQ(CCommonFuncDEV::GetTimeZoneInfo(text, index), -1) << text;
        EXPECT_EQ(index, 255);
        EXPECT_TRUE(log.has(message)) << text;
    }
}

// An empty text succeeds and empties the output, whereas a text without a daylight saving part
// fails and leaves the output as it was.
TEST(TimeZone, CutsTheStandardPartFromADaylightSavingText)
{
    std::string standard = "old";
    EXPECT_EQ(CCommonFuncDEV::DevideTimeZoneInfo("CST-8DST,M3.5.0,M10.5.0", standard), 0);
    EXPECT_EQ(standard, "CST-8");
    EXPECT_EQ(CCommonFuncDEV::DevideTimeZoneInfo("", standard), 0);
    EXPECT_EQ(standard, "");

    const LogCapture log;
    standard = "old";
    EXPECT_EQ(CCommonFuncDEV::DevideTimeZoneInfo("CST-8", standard), -1);
    EXPECT_EQ(standard, "old");
    EXPECT_TRUE(log.has("Devide time zone info. Find end. Wrong time zone Info"));
}

using LocalZone = test_support::ComputerZone;

// The offset is in minutes to add to local time to reach UTC, so east is negative: XST-8 gives
// -480 and XST5 gives 300. The shift is added on top: at UTC+02:00, -120 + 60 = -60.
TEST(TimeZone, GivesThisComputersOffsetFromUtc)
{
    struct Case {
        const char* zone;
        int dstBias;
        int expected;
    };
    const Case cases[] = {
        {"XST-8", 0, -480},
        {"XST5", 0, 300},
        {"XST-5:45", 0, -345},
        // Daylight saving all year: local time is UTC+02:00, the given shift brings it back to standard time.
        {"XST-1XDT,0/0,J365/25", 60, -60},
        {"XST-1XDT,0/0,J365/25", 0, -120},
    };
    for (const Case& c : cases) {
        const LocalZone zone(c.zone);
        int offset = 12345;
        EXPECT_EQ(CCommonFuncDEV::GetTimeWithZone(c.dstBias, offset), 0);
        EXPECT_EQ(offset, c.expected) << c.zone;
    }
}

TEST(Clock, CountsTheTimeSinceBootInWholeSeconds)
{
    std::int64_t runTime = -1;
    ASSERT_EQ(CCommonFuncDEV::GetRunTime(runTime), 0);
    EXPECT_EQ(runTime % 1000, 0);
    double uptime = -1;
    std::ifstream("/proc/uptime") >> uptime;
    // The run time is in milliseconds and /proc/uptime in seconds. The tolerance covers the
    // dropped fraction and the time between the two readings.
    EXPECT_NEAR(static_cast<double>(runTime) / 1000, uptime, 2.0);
}

TEST(Clock, WritesTheBuildStyleTimeText)
{
    char text[32];
    std::memset(text, '#', sizeof text);
    ASSERT_EQ(CCommonFuncDEV::GetCurrentTimeString(text), 0);
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\(Built on 2\d{13}\))"))) << text;
    // The text has 10 characters before the digits, 14 digits and a bracket, 25 in all, so the
    // terminator lands at index 25 and this byte must keep its filler.
    EXPECT_EQ(text[26], '#');

    const LogCapture log;
    EXPECT_EQ(CCommonFuncDEV::GetCurrentTimeString(nullptr), -1);
}

TEST(Text, RoundsTenthsAndReadsNumbers)
{
    // The results match adding 5 and dividing by 10 with truncation toward zero: 15 gives 20 / 10
    // = 2, but -16 gives -11 / 10 = -1, so negative numbers are not rounded symmetrically.
    const std::pair<int, int> rounding[] = {{4, 0}, {5, 1}, {14, 1}, {15, 2}, {255, 26}, {-15, -1}, {-16, -1}};
    for (const auto& [number, expected] : rounding)
        EXPECT_EQ(CCommonFuncDEV::RoundingNumbers(number), expected) << number;

    EXPECT_EQ(CCommonFuncDEV::StrToInt(nullptr), -1);
    EXPECT_EQ(CCommonFuncDEV::StrToInt("12ab"), 12);
    EXPECT_EQ(CCommonFuncDEV::StrToInt("  -7"), -7);
    EXPECT_EQ(CCommonFuncDEV::StrToInt("ab"), 0);
    EXPECT_EQ(CCommonFuncDEV::StrToLong(nullptr), -1);
    // Too large for a 32-bit int, so the value must pass through long all the way.
    EXPECT_EQ(CCommonFuncDEV::StrToLong("3000000000"), 3000000000L);

    // An array, not a literal pointer, because the text is changed in place. The last byte is
    // outside ASCII and must stay as it is.
    char text[] = "AbC-Z9\xc4";
    EXPECT_EQ(CCommonFuncDEV::StrToLower(text), text);
    EXPECT_STREQ(text, "abc-z9\xc4");
    EXPECT_EQ(CCommonFuncDEV::StrToLower(nullptr), nullptr);
}

// One null text gives a positive result on whichever side it stands, so swapping the arguments
// does not flip the sign and the function gives no sort order once nulls occur.
TEST(Text, ComparesWithoutRegardToCaseToTheEndOfBothTexts)
{
    struct Case {
        const char* first;
        const char* second;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"abc", "abcd", -1},   {"ABCD", "abc", 1},
        {"", "", 0},       {"", "a", -1},      {"b", "", 1},          {nullptr, nullptr, 0},
        {nullptr, "a", 1}, {"a", nullptr, 1},  {"Admin", "admin", 0},
    };
    for (const Case& c : cases) {
        const int result = CCommonFuncDEV::StrCaseCmp(c.first, c.second);
        // Only the sign is compared, since the size of the difference is not part of what the test
        // requires.
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << (c.first ? c.first : "(null)") << " / " << (c.second ? c.second : "(null)");
    }
}

} // namespace
