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

Json parse(const char* text)
{
    Json json(cJSON_Parse(text), &cJSON_Delete);
    EXPECT_NE(json, nullptr) << text;
    return json;
}

// One member "v" holding `value` as JSON.
Json with(const std::string& value)
{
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
    int value = 42;
    std::uint32_t unsignedValue = 43;
    std::int64_t wide = 44;
    EXPECT_EQ(CJsonFunc::GetINT32(json.get(), "Percent", value), -1);
    EXPECT_EQ(CJsonFunc::GetUINT32(json.get(), "Percent", unsignedValue), -1);
    EXPECT_EQ(CJsonFunc::GetBool(nullptr, "Online", value), -1) << "a null object has no members";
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
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CJsonFunc::GetString(json.get(), "Name", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "abc");

    std::string text = "kept";
    EXPECT_EQ(CJsonFunc::GetStdString(json.get(), "Port", text), -1) << "a number is no text";
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(log.has("Get Std String. Unknown json type : 3"));
}

TEST(JsonFunc, SignedReadersTakeNumbersAndTheLeadingIntegerOfAText)
{
    struct Case {
        const char* json;
        std::int64_t value;
    };
    const Case int32Cases[] = {
        {"1.9", 1},
        {"-1.9", -1},
        {R"("12ab")", 12},
        {R"("ab")", 0},
        {"3000000000", std::numeric_limits<std::int32_t>::max()},
        {"-3000000000", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : int32Cases) {
        const Json json = with(c.json);
        std::int32_t value = -5;
        EXPECT_EQ(CJsonFunc::GetINT32(json.get(), "v", value), 0) << c.json;
        EXPECT_EQ(value, c.value) << c.json;
    }

    const Case int64Cases[] = {
        {"1.9", 1},
        {"-1.9", -1},
        {R"("12ab")", 12},
        {"3000000000", 3000000000LL},
        // Text carries the full 64 bits, beyond what a double holds exactly.
        {R"("9007199254740993")", 9007199254740993LL},
        {R"("-9223372036854775807")", -9223372036854775807LL},
        {"1e30", std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : int64Cases) {
        const Json json = with(c.json);
        std::int64_t value = -5;
        EXPECT_EQ(CJsonFunc::GetINT64(json.get(), "v", value), 0) << c.json;
        EXPECT_EQ(value, c.value) << c.json;
    }
}

TEST(JsonFunc, SignedReadersRefuseOtherTypes)
{
    const LogCapture log;
    const Json json = parse(R"({"Flag": true, "List": [1]})");
    std::int32_t int32 = 9;
    std::int64_t int64 = 9;
    float real = 9;
    EXPECT_EQ(CJsonFunc::GetINT32(json.get(), "Flag", int32), -1);
    EXPECT_EQ(CJsonFunc::GetINT64(json.get(), "List", int64), -1);
    EXPECT_EQ(CJsonFunc::GetFloat(json.get(), "Flag", real), -1);
    EXPECT_EQ(int32, 9);
    EXPECT_EQ(int64, 9);
    EXPECT_EQ(real, 9.0f);
    EXPECT_TRUE(log.has("Get INT32. Unknown json type 1"));
    EXPECT_TRUE(log.has("Get INT64. Unknown json type 5"));
    EXPECT_TRUE(log.has("Get Float. unknown json type 1"));
}

TEST(JsonFunc, ReadsFloatsFromNumbersAndText)
{
    const Json json = parse(R"({"Text": "2.5", "Number": -0.25})");
    float value = 0;
    EXPECT_EQ(CJsonFunc::GetFloat(json.get(), "Text", value), 0);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(CJsonFunc::GetFloat(json.get(), "Number", value), 0);
    EXPECT_EQ(value, -0.25f);
}

// Flags and codes travel as numbers: every item yields a value, but only a number a non-zero one.
TEST(JsonFunc, UnsignedReadersTakeTheIntegerPartOfNumbersAndZeroForAllElse)
{
    struct Case {
        const char* json;
        std::uint32_t uint32;
        std::int16_t int16;
        int flag;
    };
    const Case cases[] = {
        {"4294967295", 4294967295u, -1, -1},
        {"-1", 4294967295u, -1, -1},
        {"-2", 4294967294u, -2, -2},
        {"1", 1, 1, 1},
        {"65537", 65537, 1, 65537},
        {"10000000000", 1410065408u, -7168, 1410065408},
        {"2.7", 2, 2, 2},
        {"1e-7", 0, 0, 0},
        {"true", 0, 0, 0},
        {"false", 0, 0, 0},
        {"null", 0, 0, 0},
        {R"("5")", 0, 0, 0},
        {"[7]", 0, 0, 0},
        {R"({"x": 7})", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Json json = with(c.json);
        std::uint32_t uint32 = 77;
        std::int16_t int16 = 77;
        int flag = 77;
        EXPECT_EQ(CJsonFunc::GetUINT32(json.get(), "v", uint32), 0) << c.json;
        EXPECT_EQ(CJsonFunc::GetINT16(json.get(), "v", int16), 0) << c.json;
        EXPECT_EQ(CJsonFunc::GetBool(json.get(), "v", flag), 0) << c.json;
        EXPECT_EQ(uint32, c.uint32) << c.json;
        EXPECT_EQ(int16, c.int16) << c.json;
        EXPECT_EQ(flag, c.flag) << c.json;
    }
    EXPECT_EQ(CJsonFunc::GetUIntFromJson(nullptr), 0u);
}

TEST(JsonFunc, AListThatIsNoArrayCountsAsEmpty)
{
    const Json json = parse(R"({"Three": [1, 2, 3], "Empty": [], "Number": 4, "Object": {"a": 1, "b": 2}})");
    struct Case {
        const char* name;
        int count;
        bool array;
    };
    const Case cases[] = {
        {"three", 3, true}, {"Empty", 0, true}, {"Number", 0, false}, {"Object", 0, false}, {"Missing", -1, false},
    };
    for (const Case& c : cases) {
        const cJSON* array = nullptr;
        EXPECT_EQ(CJsonFunc::GetArray(json.get(), c.name, array), c.count) << c.name;
        EXPECT_EQ(array != nullptr, c.array) << c.name;
    }
}

} // namespace
