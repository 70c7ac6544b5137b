#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "base/common_func.h"

namespace {

const std::string kRfc2617Nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";

struct ResponseCase {
    const char* pszPasswd;
    const char* pszRealm;
    const char* pszNonce;
    const char* pszQop;
    const char* pszCnonce;
    const char* pszExpected;
};

TEST(DigestResponse, MatchesTheRfcVectors)
{
    const ResponseCase cases[] = {
        // RFC 2617, section 3.5
        {"Circle Of Life", "testrealm@host.com", "dcd98b7102dd2f0e8b11d0f600bfb0c093", "auth", "0a4f113b",
         "6629fae49393a05397450978507c4ef1"},
        // RFC 7616, section 3.9.1, with MD5
        {"Circle of Life", "http-auth@example.org", "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", "auth",
         "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ", "8ca523f5e9506fed4657c9700eebdbec"},
        // The RFC 2617 credentials without qop: MD5 of HA1, nonce and HA2
        {"Circle Of Life", "testrealm@host.com", "dcd98b7102dd2f0e8b11d0f600bfb0c093", "", "",
         "670fd8c2df070c60b045671b8b24ff02"},
    };
    for (const ResponseCase& c : cases) {
        EXPECT_EQ(CCommonFuncDEV::CalcDigestResponse("Mufasa", c.pszPasswd, c.pszRealm, "GET:", "/dir/index.html",
                                                     c.pszNonce, c.pszQop, c.pszCnonce),
                  c.pszExpected)
            << c.pszRealm << " qop " << c.pszQop;
    }
}

TEST(CalcHttpDigest, AnswersAQopListWithAuthAndAFreshClientNonce)
{
    const std::string headers =
        "HTTP/1.1 401 Unauthorized\r\n"
        "WWW-Authenticate: Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", nonce=\"" +
        kRfc2617Nonce + "\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"\r\n";
    std::string line = "left over";
    CCommonFuncDEV::CalcHttpDigest("Mufasa", "Circle Of Life", "GET:", "/dir/index.html", headers, line);

    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match,
                                 std::regex("Authorization: Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
                                            "nonce=\"" +
                                            kRfc2617Nonce +
                                            "\", uri=\"/dir/index.html\", response=\"([0-9a-f]{32})\", qop=auth, "
                                            "nc=00000001, cnonce=\"([0-9a-f]{20})\"")))
        << line;
    EXPECT_EQ(match[1], CCommonFuncDEV::CalcDigestResponse("Mufasa", "Circle Of Life", "testrealm@host.com",
                                                           "GET:", "/dir/index.html", kRfc2617Nonce, "auth", match[2]));
}

TEST(CalcHttpDigest, WithoutQopGivesTheShortLine)
{
    std::string line;
    CCommonFuncDEV::CalcHttpDigest(
        "Mufasa", "Circle Of Life", "GET:", "/dir/index.html",
        "WWW-Authenticate: Digest realm=\"testrealm@host.com\", nonce=\"" + kRfc2617Nonce + "\"\r\n", line);
    const std::string expected = "Authorization: Digest username=\"Mufasa\", realm=\"testrealm@host.com\", nonce=\"" +
                                 kRfc2617Nonce +
                                 "\", uri=\"/dir/index.html\", response=\"670fd8c2df070c60b045671b8b24ff02\"";
    EXPECT_EQ(line, expected);
    EXPECT_EQ(CCommonFuncDEV::CreateAuthHeader("Mufasa", "Circle Of Life", "GET:", "testrealm@host.com", kRfc2617Nonce,
                                               "/dir/index.html"),
              expected);
}

TEST(CalcHttpDigest, AnswersTheDigestChallengeWhenBasicIsOfferedToo)
{
    for (const char* headers : {"WWW-Authenticate: Basic realm=\"b\"\r\nWWW-Authenticate: Digest realm=\"d\", "
                                "nonce=\"n\"\r\n",
                                "WWW-Authenticate: Digest realm=\"d\", nonce=\"n\"\r\nWWW-Authenticate: Basic "
                                "realm=\"b\"\r\n",
                                "WWW-Authenticate: Basic realm=\"b\", Digest realm=\"d\", nonce=\"n\"\r\n"}) {
        std::string line;
        CCommonFuncDEV::CalcHttpDigest("u", "p", "GET:", "/x", headers, line);
        EXPECT_EQ(line, CCommonFuncDEV::CreateAuthHeader("u", "p", "GET:", "d", "n", "/x")) << headers;
    }
}

TEST(CalcHttpDigest, QuotesWhatItEchoes)
{
    std::string line;
    CCommonFuncDEV::CalcHttpDigest("a\"b", "p", "GET:", "/x", "Digest realm=\"r\\\"q\", nonce=\"n\"", line);
    EXPECT_NE(line.find("username=\"a\\\"b\", realm=\"r\\\"q\", nonce=\"n\""), std::string::npos) << line;
    EXPECT_NE(line.find("response=\"" +
                        CCommonFuncDEV::CalcDigestResponse("a\"b", "p", "r\"q", "GET:", "/x", "n", "", "") + "\""),
              std::string::npos);
}

struct ParseCase {
    const char* pszWhat;
    const char* pszChallenge;
    const char* pszName;
    const char* pszExpected;
};

TEST(ParseDigestHeader, ReadsNameValuePairsOfTheChallengeLineOnly)
{
    const ParseCase cases[] = {
        {"a realm holding the word nonce", "WWW-Authenticate: Digest realm=\"nonce=\\\"x\\\" here\", nonce=\"abc\"",
         "nonce", "abc"},
        {"the realm holding the word nonce", "WWW-Authenticate: Digest realm=\"nonce here\", nonce=\"abc\"", "realm",
         "nonce here"},
        {"an unclosed quote ends with its line", "WWW-Authenticate: Digest realm=\"open\r\nX-Other: \"y\"\r\n", "realm",
         "open"},
        {"unquoted values", "WWW-Authenticate: Digest realm=r,nonce=n , qop=auth\r\n", "qop", "auth"},
        {"a qop list is read whole", "WWW-Authenticate: Digest qop=\"auth,auth-int\", nonce=\"n\"", "qop",
         "auth,auth-int"},
        {"names in another case", "WWW-Authenticate: Digest Realm=\"R\"", "realm", "R"},
        {"a bare challenge", "Digest realm=\"r\", nonce=\"n\"", "nonce", "n"},
        {"blanks around the equals sign", "Digest nonce = \"n\"", "nonce", "n"},
        {"an escaped quote", "Digest realm=\"a\\\"b\"", "realm", "a\"b"},
        {"an empty value", "Digest realm=\"\", nonce=\"n\"", "realm", ""},
        {"the Basic realm is not the Digest realm",
         "WWW-Authenticate: Basic realm=\"b\"\r\nWWW-Authenticate: Digest realm=\"d\"", "realm", "d"},
        {"an absent parameter", "WWW-Authenticate: Digest realm=\"r\"", "nonce", "kept"},
        {"only a Basic challenge", "WWW-Authenticate: Basic realm=\"b\"", "realm", "kept"},
        {"body words", "Content-Type: text/html\r\n\r\n<p>Digest realm=\"body\"</p>", "realm", "kept"},
        {"body words after a challenge line", "WWW-Authenticate: Basic realm=\"b\"\r\n\r\nDigest realm=\"body\"",
         "realm", "kept"},
        {"a parameter name as a value", "Digest realm=nonce, nonce=\"n\"", "nonce", "n"},
    };
    for (const ParseCase& c : cases) {
        std::string value = "kept";
        CCommonFuncDEV::parseDigestHeader(c.pszChallenge, c.pszName, value);
        EXPECT_EQ(value, c.pszExpected) << c.pszWhat;
    }
}

TEST(IsHttpAuth, LooksForTheChallengeHeaderAtTheStartOfALine)
{
    const std::pair<const char*, int> cases[] = {
        {"WWW-Authenticate: Digest realm=\"r\"", 1},
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nWWW-Authenticate: Basic realm=\"r\"\r\n", 1},
        {"www-authenticate: Digest realm=\"r\"", 0},
        {"X-Note: WWW-Authenticate: is not this header\r\n", 0},
        {"", 0},
    };
    for (const auto& [headers, expected] : cases)
        EXPECT_EQ(CCommonFuncDEV::isHttpAuth(headers), expected) << headers;
}

TEST(CalcNonce, CountsUpInTheFirstFourDigitsAndWraps)
{
    const std::regex form("[0-9a-f]{20}");
    char previous[64] = {};
    ASSERT_EQ(CCommonFuncDEV::CalcNonce(sizeof previous, previous), 0);
    // A whole round of the 16-bit counter, so that ffff is followed by 0000 on the way.
    for (int i = 0; i <= 0x10000; ++i) {
        char nonce[64] = {};
        ASSERT_EQ(CCommonFuncDEV::CalcNonce(sizeof nonce, nonce), 0);
        ASSERT_TRUE(std::regex_match(nonce, form)) << nonce;
        const unsigned long before = std::stoul(std::string(previous, 4), nullptr, 16);
        const unsigned long after = std::stoul(std::string(nonce, 4), nullptr, 16);
        ASSERT_EQ(after, (before + 1) & 0xffff) << previous << " then " << nonce;
        std::memcpy(previous, nonce, sizeof nonce);
    }
}

TEST(CalcNonce, StaysWithinTheBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CCommonFuncDEV::CalcNonce(5, buffer), 0);
    EXPECT_EQ(std::strlen(buffer), 4u);
    EXPECT_EQ(buffer[5], 'x');

    EXPECT_EQ(CCommonFuncDEV::CalcNonce(64, nullptr), -1);
    EXPECT_EQ(CCommonFuncDEV::CalcNonce(-1, buffer), -1);
    EXPECT_EQ(buffer[5], 'x');
}

TEST(GetAuthUri, CopiesThePathFromHyla)
{
    char uri[260] = "untouched";
    EXPECT_EQ(CCommonFuncDEV::getAuthUri("http://10.0.0.1:80/HYLA/V1.0/System/DeviceInfo?x=1", uri), 1);
    EXPECT_STREQ(uri, "/HYLA/V1.0/System/DeviceInfo?x=1");

    std::strcpy(uri, "untouched");
    EXPECT_EQ(CCommonFuncDEV::getAuthUri("http://10.0.0.1/onvif/device_service", uri), 0);
    EXPECT_STREQ(uri, "untouched");
    EXPECT_EQ(CCommonFuncDEV::getAuthUri(nullptr, uri), 0);
    EXPECT_EQ(CCommonFuncDEV::getAuthUri("/HYLA", nullptr), 1);

    const std::string longPath = "/HYLA/" + std::string(400, 'a');
    char big[400];
    EXPECT_EQ(CCommonFuncDEV::getAuthUri(longPath.c_str(), big), 1);
    EXPECT_EQ(std::string(big), longPath.substr(0, 259));
}

} // namespace
