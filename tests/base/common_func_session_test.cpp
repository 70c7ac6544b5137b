#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/common_func.h"
#include "base/digest.h"
#include "log_capture.h"
#include "tavrin_settings.h"

namespace {

std::string md5Hex(const std::string& text)
{
    char hex[33];
    BP_MD5_CalcHex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), hex);
    return hex;
}

TEST(CalcDynamicPasswd, DigestsTheRoundedTimeTheKeyAndTheSerialNumber)
{
    const unsigned long long start = 5 * kDynamicPasswordInterval;
    std::string first;
    ASSERT_EQ(CCommonFuncDEV::CalcDynamicPasswd("A", "k3y", std::to_string(start + 1), "SN01", first), 0);
    EXPECT_EQ(first, md5Hex(std::to_string(start) + ":k3y:SN01"));

    std::string sameInterval;
    ASSERT_EQ(CCommonFuncDEV::CalcDynamicPasswd("A", "k3y", std::to_string(start + kDynamicPasswordInterval - 1),
                                                "SN01", sameInterval),
              0);
    EXPECT_EQ(sameInterval, first);

    std::string next;
    ASSERT_EQ(
        CCommonFuncDEV::CalcDynamicPasswd("A", "k3y", std::to_string(start + kDynamicPasswordInterval), "SN01", next),
        0);
    EXPECT_EQ(next, md5Hex(std::to_string(start + kDynamicPasswordInterval) + ":k3y:SN01"));
}

TEST(CalcDynamicPasswd, OtherSchemesGiveAnEmptyPassword)
{
    for (const char* scheme : {"", "B", "a", "A "}) {
        std::string password = "old";
        EXPECT_EQ(CCommonFuncDEV::CalcDynamicPasswd(scheme, "k3y", "7200", "SN01", password), 0) << scheme;
        EXPECT_EQ(password, "") << scheme;
    }
}

TEST(CalcDynamicPasswd, RefusesAnEmptyInputWithoutLoggingTheKey)
{
    const LogCapture log;
    const struct {
        const char* pszKey;
        const char* pszTime;
        const char* pszSerial;
    } cases[] = {{"s3cretKey", "7200", ""}, {"s3cretKey", "", "SN01"}, {"", "7200", "SN01"}};
    for (const auto& c : cases) {
        std::string password = "old";
        EXPECT_EQ(CCommonFuncDEV::CalcDynamicPasswd("A", c.pszKey, c.pszTime, c.pszSerial, password), -1);
        EXPECT_EQ(password, "old");
    }
    EXPECT_TRUE(log.has("Calculate dynamic password. Invalid param, encrypt time : 7200, serial number : "));
    const std::vector<std::string> lines = log.all();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("Calculate dynamic password. Invalid param", 0), 0u) << line;
        EXPECT_EQ(line.find("s3cretKey"), std::string::npos) << line;
    }
}

} // namespace
