// The simulator holds HYLA requests and replies to its table of each path's keys: what it refuses, what it lets pass
// and what it answers before anything was written.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>

#include <nlohmann/json.hpp>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"

namespace {

constexpr char kMode[] = "/HYLA/V1.0/Channels/1/Media/Video/Mode";

std::size_t collect(char* pcData, std::size_t uiSize, std::size_t uiCount, void* pvText)
{
    // The returned number has to be the bytes received, or libcurl ends the transfer with a write
    // error.
    static_cast<std::string*>(pvText)->append(pcData, uiSize * uiCount);
    return uiSize * uiCount;
}

/** The HTTP status and body of `strMethod` on `strUrl`. */
std::pair<long, std::string> exchange(const std::string& strMethod, const std::string& strUrl,
                                      const std::string& strBody = {})
{
    CURL* pCurl = curl_easy_init();
    std::string strReply;
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, strMethod.c_str());
    // Setting the body fields would give the request a body, so a GET goes without them. The
    // custom method set above decides what stands in the request line.
    if (strMethod != "GET")
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, strBody.c_str());
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &strReply);
    // Stays 0 when the transfer fails, so a test that expects 200 or 500 fails on a lost
    // connection too.
    long lStatus = 0;
    if (curl_easy_perform(pCurl) == CURLE_OK)
        curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &lStatus);
    curl_easy_cleanup(pCurl);
    return {lStatus, strReply};
}

int statusCode(const std::string& strBody)
{
    // Parsing without exceptions turns a text that is no JSON into a discarded value, for which
    // the result is -1. That differs from 0, the code of an accepted write.
    const nlohmann::json reply = nlohmann::json::parse(strBody, nullptr, false);
    return reply.is_object() ? reply["Response"].value("StatusCode", -1) : -1;
}

TEST(HylaTable, AWriteOffItsPathsKeysIsRefusedAndKeepsTheStoredValue)
{
    sim::CHylaDevice device;
    const std::string strUrl = device.server().url(kMode);
    const auto [lFirst, strFirst] = exchange("GET", strUrl);
    // The parsed values are compared, so the order of keys and the blanks in the reply don't
    // matter. Each key is there with a zero although nothing has been stored yet.
    EXPECT_EQ(nlohmann::json::parse(strFirst)["Response"]["Data"],
              nlohmann::json::parse(R"({"Resolution": {"Width": 0, "Height": 0}, "FrameRate": 0})"))
        << "every key before the first write";

    const std::string strGood = R"({"Resolution": {"Width": 1280, "Height": 720}, "FrameRate": 25})";
    // An ASSERT, because the comparison at the end means something only if this value was stored.
    ASSERT_EQ(statusCode(exchange("PUT", strUrl, strGood).second), 0);
    struct Case {
        const char* pszWhy;
        const char* pszBody;
    };
    // The bodies cover an unknown name, a missing key, a wrong type, a value out of range and a
    // text that can't be parsed. Their numbers differ from those stored above, so a body that was
    // kept in part would show in the last read.
    for (const Case& stCase : {
             Case{"a key of another spelling", R"({"Resolution": {"Width": 1, "Height": 2}, "FrameRates": 30})"},
             Case{"a required key missing", R"({"Resolution": {"Width": 1}, "FrameRate": 30})"},
             Case{"a text for a number", R"({"Resolution": {"Width": "1", "Height": 2}, "FrameRate": 30})"},
             Case{"a negative unsigned", R"({"Resolution": {"Width": -1, "Height": 2}, "FrameRate": 30})"},
             Case{"no JSON", "Width=1"},
         })
        EXPECT_EQ(statusCode(exchange("PUT", strUrl, stCase.pszBody).second), sim::kHylaBadRequest) << stCase.pszWhy;
    EXPECT_EQ(nlohmann::json::parse(exchange("GET", strUrl).second)["Response"]["Data"],
              nlohmann::json::parse(strGood));
}

TEST(HylaTable, ATestsReplyOffTheTableIsServedAsAFailureUnlessMarked)
{
    sim::CHylaDevice device;
    const std::string strPath = "/HYLA/V1.0/Network/DNS";
    // The extra pair of braces around the address makes DNSList an array with one object in it.
    // The second reply differs from the first by one letter in the key's name and by its empty
    // list.
    const nlohmann::json good = {{"Num", 1}, {"DNSList", {{{"AddressType", 0}, {"IPAddress", "10.0.0.1"}}}}};
    const nlohmann::json misspelt = {{"Num", 1}, {"DNSLists", nlohmann::json::array()}};
    device.server().setReply("GET", strPath, sim::hylaReply(good));
    EXPECT_EQ(exchange("GET", device.server().url(strPath)).first, 200) << "a reply may leave keys out";
    device.server().setReply("GET", strPath, sim::hylaReply(misspelt));
    // The misspelt reply was set on the path that had the good one, and the served failure names
    // the key, so that a test's author sees which one is off the table.
    const auto [lStatus, strBody] = exchange("GET", device.server().url(strPath));
    EXPECT_EQ(lStatus, 500);
    EXPECT_NE(strBody.find("DNSLists"), std::string::npos);
    // The data is the same as before, but the status code is not 0, so the reply passes as a
    // refusal. The last case has code 0 again and passes because hylaOffTable marked it.
    device.server().setReply("GET", strPath, sim::hylaReply(misspelt, 60010));
    EXPECT_EQ(exchange("GET", device.server().url(strPath)).first, 200) << "a refusal's data is not read";
    device.server().setReply("GET", strPath, sim::hylaOffTable(sim::hylaReply(misspelt)));
    EXPECT_EQ(exchange("GET", device.server().url(strPath)).first, 200);
}

TEST(HylaTable, NamesAndSamplesComeFromTheTable)
{
    // These two numbers are the lengths of the table's lists, so a name added to or taken from a
    // list has to be followed here. An unknown list is empty and an unknown path has a null
    // sample, neither an error.
    EXPECT_EQ(sim::hylaNames("AlarmTypes").size(), 68u);
    EXPECT_EQ(sim::hylaNames("LogSubTypes").size(), 200u);
    EXPECT_TRUE(sim::hylaNames("NoSuchList").empty());
    EXPECT_TRUE(sim::hylaSample("System/NoSuchPath").is_null());
    // The check goes down through the array and the nested object and names the place by its path,
    // index included. Channel 3 stands where another test's path has 1, so the number in the path
    // is free.
    EXPECT_EQ(
        sim::hylaMismatch("GET", "Channels/3/Media/Video/Streams/DetailInfos ",
                          {{"VideoStreamInfos", {{{"VideoEncodeInfo", {{"ImageQualityX", 1}}}}}}}, false),
        "\"Data\".VideoStreamInfos[0].VideoEncodeInfo has the key \"ImageQualityX\", which is not one of its keys")
        << "a reader's path that ends in a blank";
}

} // namespace
