/*
 * Pins down how the CJsonFunc readers find a member and convert its value. The usual pattern is to
 * parse a literal into an owning handle, put a sentinel in the output, call a reader, then compare
 * the result, the output and, in some tests, the captured log lines. A value reader returns 0
 * after writing its output and -1 after leaving it alone; GetArray returns a count instead, with
 * -1 for a missing member. LogCapture keeps its messages in static storage and clears them on
 * construction, so it has to exist before the calls whose messages are checked, and two captures
 * must not overlap.
 */
#include "base/json_func.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "log_capture.h"

namespace {

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// A parse failure is recorded without ending the test, and the null handle is still returned, so
// the readers that follow get a null object.
Json parse(const char* text)
{
    Json json(cJSON_Parse(text), &cJSON_Delete);
    EXPECT_NE(json, nullptr) << text;
    return json;
}

// One member "v" holding `value` as JSON.
Json with(const std::string& value)
{
    // Text values must bring their own quotes: "5" inside the argument gives a string member, a
    // bare 5 a number. The temporary string lives until parse() has returned, so the pointer from
    // c_str() stays valid long enough.
    return parse(("{\"v\": " + value + "}").c_str());
}

TEST(JsonFunc, FindsAMemberWhoseNameDiffersOnlyInLetterCase)
{
    const Json json = parse(R"({"StatusCode": 7, "Name": "cam"})");
    int status = 0;
    EXPECT_EQ(CJsonFunc::GetINT32(json.get(), "statuscode", status), 0);
    EXPECT_EQ(status, 7);
    std::string name;
    EXPECT_EQ(CJsonFunc::GetStdString(json.get(), "NAME", name), 0);
    EXPECT_EQ(name, "cam");
}

TEST(JsonFunc, AMissingMemberLeavesTheValueAndLogsItsName)
{
    const LogCapture log;
    const Json json = parse(R"({"Other": 1})");
    // Three different sentinels, so that each output can be shown to have kept its own value.
    int value = 42;
    std::uint32_t unsignedValue = 43;
    std::int64_t wide = 44;
    EXPECT_EQ(CJsonFunc::GetINT32(json.get(), "Percent", value), -1);
    EXPECT_EQ(CJsonFunc::GetUINT32(json.get(), "Percent", unsignedValue), -1);
    EXPECT_EQ(CJsonFunc::GetBool(nullptr, "Online", value), -1) << "a null object has no members";
    // A null name fails like a missing member instead of being dereferenced.
    EXPECT_EQ(CJsonFunc::GetINT64(json.get(), nullptr, wide), -1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(unsignedValue, 43u);
    EXPECT_EQ(wide, 44);
    EXPECT_TRUE(log.has("Get INT32. Get item fail, pszItemName : Percent"));
    EXPECT_TRUE(log.has("Get UINT32. Get item fail, pszItemName : Percent"));
    EXPECT_TRUE(log.has("Get BOOL. Get item fail, pszItemName : Online"));
}

TEST(JsonFunc, ReadsTextMembers)
{
    const LogCapture log;
    const Json json = parse(R"({"Name": "abcdef", "Port": 80})");
    // Filled with non-zero bytes, so the terminator has to come from the reader. Four bytes leave
    // room for "abc" and the terminating zero.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CJsonFunc::GetString(json.get(), "Name", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "abc");

    std::string text = "kept";
    EXPECT_EQ(CJsonFunc::GetStdString(json.get(), "Port", text), -1) << "a number is no text";
    EXPECT_EQ(text, "kept");
    // cJSON defines its types as single bits, a number being 1 << 3; the message shows the bit's
    // position, 3, and not the value 8.
    EXPECT_TRUE(log.has("Get Std String. Unknown json type : 3"));
}

TEST(JsonFunc, SignedReadersTakeNumbersAndTheLeadingIntegerOfAText)
{
    // The expected value is 64 bits wide so that one struct serves both tables.
    struct Case {
        const char* json;
        std::int64_t value;
    };
    // Fractions are cut toward zero, so -1.9 gives -1 and not -2. Both ends of the 32-bit range
    // still count as inside it.
    const Case int32Cases[] = {
        {"1.9", 1},
        {"-1.9", -1},
        {R"("12ab")", 12},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : int32Cases) {
        const Json json = with(c.json);
        // No row expects -5, so a reader that returned 0 without writing would be noticed.
        std::int32_t value = -5;
        EXPECT_EQ(CJsonFunc::GetINT32(json.get(), "v", value), 0) << c.json;
        EXPECT_EQ(value, c.value) << c.json;
    }

    // 9007199254740993 is 2^53 + 1. Converted through a double it would come back as
    // 9007199254740992, so the text has to be read as an integer directly.
    const Case int64Cases[] = {
        {"1.9", 1},
        {"-1.9", -1},
        {R"("12ab")", 12},
        {"3000000000", 3000000000LL},
        // Text carries the full 64 bits, beyond what a double holds exactly.
        {R"("9007199254740993")", 9007199254740993LL},
        {R"("-9223372036854775807")", -9223372036854775807LL},
    };
    for (const Case& c : int64Cases) {
        const Json json = with(c.json);
        std::int64_t value = -5;
        EXPECT_EQ(CJsonFunc::GetINT64(json.get(), "v", value), 0) << c.json;
        EXPECT_EQ(value, c.value) << c.json;
    }
}

TEST(JsonFunc, ReadsFloatsFromNumbersAndText)
{
    const Json json = parse(R"({"Text": "2.5", "Number": -0.25})");
    // 2.5 and -0.25 are exact in binary, which is why plain equality works here.
    float value = 0;
    EXPECT_EQ(CJsonFunc::GetFloat(json.get(), "Text", value), 0);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(CJsonFunc::GetFloat(json.get(), "Number", value), 0);
    EXPECT_EQ(value, -0.25f);
}

TEST(JsonFunc, UnsignedReadersTakeTheIntegerPartOfNumbersInTheirRange)
{
    struct Case {
        const char* json;
        std::uint32_t uint32;
        std::int16_t int16;
        int flag;
    };
    // The flag is not reduced to 0 or 1: 2.7 gives 2 and 65535 stays 65535. 1e-7 is not zero, but
    // its integer part is, so it reads as 0 everywhere.
    const Case cases[] = {
        {"1", 1, 1, 1},       {"2.7", 2, 2, 2},
        {"1e-7", 0, 0, 0},    {"65535", 65535, -1, 65535}, // a port above 32767 keeps its 16 bits
        {"true", 77, 77, 1},                               // only a flag takes a boolean
        {"false", 77, 77, 0},
    };
    for (const Case& c : cases) {
        const Json json = with(c.json);
        // 77 is also what the boolean rows expect from the two integer readers, meaning that they
        // wrote nothing.
        std::uint32_t uint32 = 77;
        std::int16_t int16 = 77;
        int flag = 77;
        // These two results are not checked, because they differ between rows; the outputs show
        // whether the value was taken.
        CJsonFunc::GetUINT32(json.get(), "v", uint32);
        CJsonFunc::GetINT16(json.get(), "v", int16);
        EXPECT_EQ(CJsonFunc::GetBool(json.get(), "v", flag), 0) << c.json;
        EXPECT_EQ(uint32, c.uint32) << c.json;
        EXPECT_EQ(int16, c.int16) << c.json;
        EXPECT_EQ(flag, c.flag) << c.json;
    }
    // This reader returns the value itself, so a null item looks the same as a stored 0.
    EXPECT_EQ(CJsonFunc::GetUIntFromJson(nullptr), 0u);
}

// The lines that say that the member "v" could not be read.
std::size_t unreadableLines(const LogCapture& log)
{
    // The search text leaves out the reader's own prefix, so it fits all readers, and its closing
    // comma keeps a longer name that starts with "v" from matching.
    std::size_t count = 0;
    for (const std::string& line : log.all())
        count += line.find(". Unreadable value, pszItemName : v,") != std::string::npos ? 1 : 0;
    return count;
}

// A value that is there but is not of the reader's type, or lies outside the output's range, is neither taken nor
// turned into some other value: the reader fails, leaves the output and writes a line that names the member.
TEST(JsonFunc, AValueOfAnotherTypeOrOutOfRangeIsRefusedAndNamed)
{
    enum Reader { Int32, Int64, Uint32, Int16, Flag, Real };
    struct Case {
        Reader reader;
        const char* json;
    };
    // Several rows sit one step past a limit: 4294967296 is 2^32, 65536 is one more than 16 bits
    // hold, -32769 is one below the signed minimum. The unsigned, 16-bit and flag readers refuse
    // even text made of digits, unlike the signed ones. "inf" and "nan" are spellings that strtod
    // accepts, yet GetFloat must refuse them.
    const Case cases[] = {
        {Int32, "true"},     {Int32, "[1]"},     {Int32, R"("ab")"},      {Int32, "3000000000"}, {Int32, "-3000000000"},
        {Int64, "[1]"},      {Int64, "1e30"},    {Int64, R"({"x": 1})"},  {Uint32, "-1"},        {Uint32, "4294967296"},
        {Uint32, "true"},    {Uint32, R"("5")"}, {Uint32, R"({"x": 7})"}, {Int16, "65536"},      {Int16, "-32769"},
        {Int16, R"("7")"},   {Flag, R"("1")"},   {Flag, "10000000000"},   {Flag, "[1]"},         {Real, "true"},
        {Real, R"("many")"}, {Real, "1e300"},    {Real, R"("inf")"},      {Real, R"("nan")"},
    };
    const LogCapture log;
    for (const Case& c : cases) {
        const Json json = with(c.json);
        // One capture spans the whole loop and its lines add up, so each round compares with the
        // count taken just before its call.
        const std::size_t before = unreadableLines(log);
        std::int32_t int32 = 9;
        std::int64_t int64 = 9;
        std::uint32_t uint32 = 9;
        std::int16_t int16 = 9;
        int flag = 9;
        float real = 9;
        // Starts as success: a Reader value without a case below would leave 0 and fail the check
        // for -1.
        int result = 0;
        switch (c.reader) {
        case Int32:
            result = CJsonFunc::GetINT32(json.get(), "v", int32);
            break;
        case Int64:
            result = CJsonFunc::GetINT64(json.get(), "v", int64);
            break;
        case Uint32:
            result = CJsonFunc::GetUINT32(json.get(), "v", uint32);
            break;
        case Int16:
            result = CJsonFunc::GetINT16(json.get(), "v", int16);
            break;
        case Flag:
            result = CJsonFunc::GetBool(json.get(), "v", flag);
            break;
        case Real:
            result = CJsonFunc::GetFloat(json.get(), "v", real);
            break;
        }
        EXPECT_EQ(result, -1) << c.reader << " " << c.json;
        EXPECT_EQ(unreadableLines(log), before + 1) << c.reader << " " << c.json;
        // Only one of the six was handed to a reader; checking all of them avoids a second switch.
        EXPECT_TRUE(int32 == 9 && int64 == 9 && uint32 == 9 && int16 == 9 && flag == 9 && real == 9.0f)
            << c.reader << " " << c.json;
    }
    // True is 1 << 1 in cJSON, and again the bit's position is logged.
    EXPECT_TRUE(log.has("Get UINT32. Unreadable value, pszItemName : v, json type : 1"));

    // A missing member, or one whose value is null, is no unreadable one: optional members stay optional.
    for (const char* text : {"{}", R"({"v": null})"}) {
        const Json json = parse(text);
        const std::size_t before = unreadableLines(log);
        std::uint32_t uint32 = 9;
        // The result is -1 just as for an unreadable value; only the log tells the two apart.
        EXPECT_EQ(CJsonFunc::GetUINT32(json.get(), "v", uint32), -1) << text;
        EXPECT_EQ(uint32, 9U) << text;
        EXPECT_EQ(unreadableLines(log), before) << text;
    }
}

TEST(JsonFunc, AListThatIsNoArrayCountsAsEmpty)
{
    const Json json = parse(R"({"Three": [1, 2, 3], "Empty": [], "Number": 4, "Object": {"a": 1, "b": 2}})");
    struct Case {
        const char* name;
        int count;
        bool array;
    };
    // "Object" has two children but must count as 0, so the children of an object are not taken
    // for list entries. "Empty" and "Number" both count 0 and differ only in the pointer, while -1
    // is kept for a missing member.
    const Case cases[] = {
        {"three", 3, true}, {"Empty", 0, true}, {"Number", 0, false}, {"Object", 0, false}, {"Missing", -1, false},
    };
    for (const Case& c : cases) {
        // Reset in each round, so a pointer from an earlier row cannot stand in for one that was
        // not set.
        const cJSON* array = nullptr;
        EXPECT_EQ(CJsonFunc::GetArray(json.get(), c.name, array), c.count) << c.name;
        EXPECT_EQ(array != nullptr, c.array) << c.name;
    }
}

} // namespace
