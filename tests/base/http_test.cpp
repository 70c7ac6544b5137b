// The HTTP client against the simulator: methods and bodies on the wire, challenge capture, schemes, files, faults.

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "base/http.h"
#include "simulator/http_server.h"

using ns_OstrelDEV::CHttp;
using sim::Fault;
using sim::Reply;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The library leaves libcurl's global set-up to its initialisation; these tests reach below it.
class CurlEnvironment : public testing::Environment {
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_ALL); }
    void TearDown() override { curl_global_cleanup(); }
};
[[maybe_unused]] testing::Environment* const s_pCurl = testing::AddGlobalTestEnvironment(new CurlEnvironment);

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// The names in a directory, to show that a transfer left nothing behind.
std::set<std::string> entries(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class HttpTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        m_strDir = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directory(m_strDir);
    }

    std::string path(const std::string& name) const { return m_strDir + "/" + name; }

    sim::CHttpServer m_server;
    std::string m_strDir;
};

// ---------------------------------------------------------------------------------------------------------------
// What each member puts on the wire, and that an HTTP error status arrives as a successful exchange.

struct WireCase {
    const char* pszMember;
    std::function<int(const std::string& url, std::string& out)> call;
    const char* pszMethod;
    const char* pszBody;
    bool bJson;         // carries the JSON type and the caller's header line
    const char* pszOut; // what the output text holds afterwards, when it held "old:" before
};

TEST_F(HttpTest, EachMemberSendsItsMethodAndBodyAndHandsBackTheReply)
{
    const std::string header = "X-Tavrin: 7";
    const std::string body = "{\"a\":1}";
    const WireCase cases[] = {
        {"httpGetByHeader", [&](auto& url, auto& out) { return CHttp::httpGetByHeader(url, header, out); }, "GET", "",
         true, "{\"e\":404}"},
        {"httpPostAll", [&](auto& url, auto& out) { return CHttp::httpPostAll(url, header, body, out); }, "POST",
         "{\"a\":1}", true, "{\"e\":404}"},
        {"httpPutByHeader", [&](auto& url, auto& out) { return CHttp::httpPutByHeader(url, header, out); }, "PUT", "",
         true, "{\"e\":404}"},
        {"httpPutAll", [&](auto& url, auto& out) { return CHttp::httpPutAll(url, header, body, out); }, "PUT",
         "{\"a\":1}", true, "{\"e\":404}"},
        {"httpDeleteByHeader", [&](auto& url, auto& out) { return CHttp::httpDeleteByHeader(url, header, out); },
         "DELETE", " ", true, ""},
        {"httpDeleteAll", [&](auto& url, auto& out) { return CHttp::httpDeleteAll(url, header, body, out); }, "DELETE",
         "{\"a\":1}", true, "{\"e\":404}"},
        {"httpGetAll", [&](auto& url, auto& out) { return CHttp::httpGetAll(url, header, body, out); }, "POST",
         "{\"a\":1}", true, "old:{\"e\":404}"},
        {"httpGet", [&](auto& url, auto& out) { return CHttp::httpGet(url, out); }, "GET", "", false,
         "old:{\"e\":404}"},
        {"httpPostBody", [&](auto& url, auto& out) { return CHttp::httpPostBody(url, body, out); }, "POST", "{\"a\":1}",
         false, "old:{\"e\":404}"},
    };
    for (const WireCase& wire : cases) {
        SCOPED_TRACE(wire.pszMember);
        m_server.clearRequests();
        m_server.setReply(wire.pszMethod, "/x", Reply{404, {}, "{\"e\":404}"});
        std::string out = "old:";
        EXPECT_EQ(wire.call(m_server.url("/x?q=1"), out), 0);
        EXPECT_EQ(out, wire.pszOut);

        const std::vector<sim::Request> seen = m_server.requests();
        ASSERT_EQ(seen.size(), 1u);
        const sim::Request& request = seen[0];
        EXPECT_EQ(request.method, wire.pszMethod);
        EXPECT_EQ(request.target, "/x?q=1");
        EXPECT_EQ(request.body, wire.pszBody);
        EXPECT_EQ(request.header("X-Tavrin"), wire.bJson ? "7" : "");
        EXPECT_EQ(request.header("Content-Type") == "application/json", wire.bJson);
        EXPECT_FALSE(request.hasHeader("Expect"));
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
}

TEST_F(HttpTest, PlainMembersAppendToTheOutput)
{
    m_server.setReply("GET", "/page", Reply{200, {}, "<p>"});
    std::string out;
    EXPECT_EQ(CHttp::httpGet(m_server.url("/page"), out), 0);
    EXPECT_EQ(CHttp::httpGet(m_server.url("/page"), out), 0);
    EXPECT_EQ(out, "<p><p>");
}

TEST(HttpIpv6Test, ReachesABracketedLoopbackAddress)
{
    sim::CHttpServer server("::1");
    if (!server.isRunning())
        GTEST_SKIP() << "no IPv6 loopback here";
    server.setReply("GET", "/v6", Reply{200, {}, "six"});
    std::string out;
    EXPECT_EQ(CHttp::httpGetByHeader(server.url("/v6"), "", out), 0);
    EXPECT_EQ(out, "six");
}

// ---------------------------------------------------------------------------------------------------------------
// The challenge: from header lines only, Digest kept whenever offered.

TEST_F(HttpTest, TheChallengeComesFromHeaderLinesAndDigestIsKept)
{
    const std::string digest = "Digest realm=\"r\", nonce=\"n\", qop=\"auth\"";
    const std::string basic = "Basic realm=\"Digest\"";
    const std::string longLine = "Basic realm=\"" + std::string(1500, 'r') + "\"";
    const struct {
        const char* pszCase;
        std::vector<sim::Header> headers;
        std::string body;
        std::string challenge;
    } cases[] = {
        {"none", {}, "{\"Response\":{}}", ""},
        {"basic", {{"WWW-Authenticate", basic}}, "{}", "WWW-Authenticate: " + basic + "\r\n"},
        {"digest then basic",
         {{"WWW-Authenticate", digest}, {"WWW-Authenticate", basic}},
         "{}",
         "WWW-Authenticate: " + digest + "\r\n"},
        {"basic then digest",
         {{"WWW-Authenticate", basic}, {"WWW-Authenticate", digest}},
         "{}",
         "WWW-Authenticate: " + digest + "\r\n"},
        {"challenge words in the body", {}, "WWW-Authenticate: Basic realm=\"x\"\r\n{}", ""},
        {"other letter case", {{"www-authenticate", basic}}, "{}", ""},
        {"too long", {{"WWW-Authenticate", longLine}}, "{}", ("WWW-Authenticate: " + longLine).substr(0, 1023)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pszCase);
        m_server.setReply("GET", "/auth", Reply{401, test.headers, test.body});
        ns_OstrelDEV::HttpRequest request;
        const std::string url = m_server.url("/auth");
        request.pszUrl = url.c_str();
        request.bCaptureChallenge = true;
        const ns_OstrelDEV::HttpReply reply = CHttp::exchange(request);
        EXPECT_EQ(reply.lStatus, 401);
        EXPECT_EQ(reply.strChallenge, test.challenge);
        EXPECT_EQ(reply.strBody, test.body);

        std::string out;
        EXPECT_EQ(CHttp::httpGetByHeader(url, "", out), 0);
        EXPECT_EQ(out, test.challenge + test.body);
    }
}

TEST_F(HttpTest, TheSimulatorChecksBasicCredentials)
{
    sim::AuthConfig auth;
    auth.user = "admin";
    auth.password = "pa:ss";
    auth.schemes = {"Basic"};
    m_server.requireAuth(auth);
    m_server.setReply("GET", "/cfg", Reply{200, {}, "ok"});
    const struct {
        const char* pszUserPwd;
        int iResult;
        const char* pszOut;
    } cases[] = {{"admin:pa:ss", 0, "ok"}, {"admin:wrong", 34, ""}, {nullptr, 34, ""}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pszUserPwd ? test.pszUserPwd : "none");
        std::string out;
        EXPECT_EQ(CHttp::httpGetByAuth(m_server.url("/cfg"), test.pszUserPwd, out), test.iResult);
        EXPECT_EQ(out, test.pszOut);
    }
}

// libcurl's own Digest answers the simulator's challenge: the check is the standard one, not our client's.
TEST_F(HttpTest, TheSimulatorChecksDigestCredentials)
{
    const struct {
        const char* pszQop;
        const char* pszPassword;
        long lStatus;
    } cases[] = {{"auth", "secret", 200}, {"", "secret", 200}, {"auth,auth-int", "secret", 200}, {"auth", "bad", 401}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.pszQop) + " " + test.pszPassword);
        sim::AuthConfig auth;
        auth.user = "admin";
        auth.password = "secret";
        auth.schemes = {"Digest", "Basic"};
        auth.qop = test.pszQop;
        m_server.requireAuth(auth);
        m_server.setReply("GET", "/d", Reply{200, {}, "in"});

        CURL* handle = curl_easy_init();
        const std::string url = m_server.url("/d?x=1");
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_DIGEST));
        curl_easy_setopt(handle, CURLOPT_USERNAME, "admin");
        curl_easy_setopt(handle, CURLOPT_PASSWORD, test.pszPassword);
        curl_easy_setopt(
            handle, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
        EXPECT_EQ(curl_easy_perform(handle), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(handle);
        EXPECT_EQ(status, test.lStatus);
    }
}

TEST_F(HttpTest, ASchemeThatNoCredentialsSatisfyIsRefused)
{
    sim::AuthConfig auth;
    auth.user = "admin";
    auth.password = "secret";
    auth.schemes = {"Negotiate"};
    m_server.requireAuth(auth);
    std::string out;
    EXPECT_EQ(CHttp::httpGetByAuth(m_server.url("/"), "admin:secret", out), 34);
    EXPECT_EQ(CHttp::httpGetByHeader(m_server.url("/"), "", out), 0);
    EXPECT_EQ(out, "WWW-Authenticate: Negotiate\r\n");
}

// ---------------------------------------------------------------------------------------------------------------
// Only http and https.

TEST_F(HttpTest, OtherSchemesFailAlsoBehindARedirect)
{
    writeFile(path("secret"), "local secret");
    const std::string local = "file://" + std::filesystem::absolute(path("secret")).string();
    m_server.setReply("GET", "/moved", Reply{302, {{"Location", local}}, ""});
    const std::string moved = m_server.url("/moved");

    std::string out;
    EXPECT_EQ(CHttp::httpGetByHeader(local, "", out), -1);
    EXPECT_EQ(CHttp::httpGet(local, out), -1);
    EXPECT_EQ(CHttp::httpPostAll("dict://127.0.0.1:1/", "", "x", out), -1);
    EXPECT_EQ(CHttp::httpGetFile(local, path("a").c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(CHttp::httpGetFile(moved, path("b").c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(CHttp::httpGetFileByHeader(moved, "", path("c").c_str(), out), -1);
    EXPECT_THAT(out, testing::Not(HasSubstr("local secret")));
    EXPECT_EQ(entries(m_strDir), std::set<std::string>{"secret"});
}

// ---------------------------------------------------------------------------------------------------------------
// Downloads.

TEST_F(HttpTest, ADownloadReplacesItsTargetOnlyAfterACompleteOkReply)
{
    m_server.setReply("GET", "/img", Reply{200, {}, std::string("\x89PNG\0data", 9)});
    m_server.setReply("GET", "/old", Reply{302, {{"Location", "/img"}}, ""});
    m_server.setReply("GET", "/empty", Reply{200, {}, ""});
    m_server.setReply("GET", "/missing", Reply{404, {}, "not here"});

    const std::string target = path("snap.jpg");
    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/old"), target.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(readFile(target), std::string("\x89PNG\0data", 9));
    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/empty"), path("empty").c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(readFile(path("empty")), "");

    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/missing"), target.c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/missing"), path("new").c_str(), nullptr, nullptr), -1);
    m_server.setFault(Fault::EarlyClose, "/img");
    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/img"), target.c_str(), nullptr, nullptr), -1);
    m_server.setFault(Fault::None);

    EXPECT_EQ(readFile(target), std::string("\x89PNG\0data", 9));
    EXPECT_EQ(entries(m_strDir), (std::set<std::string>{"snap.jpg", "empty"}));
}

TEST_F(HttpTest, ADownloadByHeaderHandsBackTheChallengeAndKeepsTheTarget)
{
    sim::AuthConfig auth;
    auth.user = "u";
    auth.password = "p";
    auth.schemes = {"Basic"};
    auth.body = "{\"denied\":1}";
    m_server.requireAuth(auth);
    m_server.setReply("GET", "/diag", Reply{200, {}, "archive"});
    const std::string target = path("diag.tar");
    writeFile(target, "previous");

    std::string out;
    EXPECT_EQ(CHttp::httpGetFileByHeader(m_server.url("/diag"), "", target.c_str(), out), 0);
    EXPECT_EQ(out, "WWW-Authenticate: Basic realm=\"tavrin-sim\"\r\n");
    EXPECT_EQ(readFile(target), "previous");

    EXPECT_EQ(CHttp::httpGetFileByHeader(m_server.url("/diag"), "Authorization: Basic dTpw", target.c_str(), out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readFile(target), "archive");
    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/diag"), target.c_str(), "u", "p"), 0);
    EXPECT_EQ(entries(m_strDir), std::set<std::string>{"diag.tar"});
}

TEST_F(HttpTest, ATargetWhoseNameFillsItsFolderEntryIsStillDownloaded)
{
    m_server.setReply("GET", "/img", Reply{200, {}, "jpeg"});
    const std::string target = path(std::string(255, 'n'));
    writeFile(target, "previous");
    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/img"), target.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(readFile(target), "jpeg");
    EXPECT_EQ(entries(m_strDir), std::set<std::string>{std::string(255, 'n')});
}

TEST_F(HttpTest, ADownloadWhereNoFolderCanBeFailsBeforeSending)
{
    // A missing folder would be made; one whose name a file has cannot be.
    writeFile(path("plain"), "a file");
    EXPECT_EQ(CHttp::httpGetFile(m_server.url("/x"), path("plain/such").c_str(), nullptr, nullptr), -1);
    std::string out;
    EXPECT_EQ(CHttp::httpGetFileByHeader(m_server.url("/x"), "", nullptr, out), -1);
    EXPECT_TRUE(m_server.requests().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Uploads.

TEST_F(HttpTest, FormsCarryTheFileUnderItsOwnName)
{
    const std::string firmware = path("fw.bin");
    writeFile(firmware, std::string("image\0bytes", 11));
    m_server.setReply("POST", "/up", Reply{500, {}, "{\"Response\":{}}"});

    std::string out;
    EXPECT_EQ(CHttp::httpPostFileByForm(m_server.url("/up"), "X-Tavrin: 1", firmware.c_str(), out), 0);
    EXPECT_EQ(out, "{\"Response\":{}}");
    EXPECT_EQ(CHttp::httpPostMimeAll(m_server.url("/up"), "", firmware, out), 0);

    const std::vector<sim::Request> seen = m_server.requests();
    ASSERT_EQ(seen.size(), 2u);
    const char* names[] = {"file", "filename"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_EQ(seen[i].parts.size(), 1u);
        EXPECT_EQ(seen[i].parts[0].name, names[i]);
        EXPECT_EQ(seen[i].parts[0].fileName, "fw.bin");
        EXPECT_EQ(seen[i].parts[0].content, std::string("image\0bytes", 11));
        EXPECT_THAT(seen[i].header("Content-Type"), StartsWith("multipart/form-data"));
    }
    EXPECT_EQ(seen[0].header("X-Tavrin"), "1");
}

TEST_F(HttpTest, AnUnreadableFileFailsBeforeAnythingIsSent)
{
    const std::string locked = path("locked.bin");
    writeFile(locked, "x");
    chmod(locked.c_str(), 0);
    const bool rootReads = static_cast<bool>(std::ifstream(locked));
    std::vector<std::string> unreadable = {path("absent.bin"), m_strDir};
    if (!rootReads)
        unreadable.push_back(locked);

    for (const std::string& file : unreadable) {
        SCOPED_TRACE(file);
        std::string out = "kept";
        EXPECT_EQ(CHttp::httpPostFileByForm(m_server.url("/up"), "", file.c_str(), out), -1);
        EXPECT_EQ(CHttp::httpPostMimeAll(m_server.url("/up"), "", file, out), -1);
        EXPECT_EQ(CHttp::httpPostFile(m_server.url("/up"), file.c_str(), nullptr, nullptr), -1);
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    EXPECT_EQ(CHttp::httpPostFileByForm(m_server.url("/up"), "", nullptr, out), -1);
    EXPECT_EQ(CHttp::httpPostFile(m_server.url("/up"), nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(HttpTest, AFileUploadSucceedsOnlyWhenTheDeviceAccepts)
{
    const std::string image = path("wall.png");
    writeFile(image, "picture");
    sim::AuthConfig auth;
    auth.user = "u";
    auth.password = "p";
    auth.schemes = {"Basic"};
    m_server.requireAuth(auth);
    m_server.setReply("POST", "/map", Reply{200, {}, "stored"});

    EXPECT_EQ(CHttp::httpPostFile(m_server.url("/map"), image.c_str(), "u", "p"), 0);
    EXPECT_EQ(CHttp::httpPostFile(m_server.url("/map"), image.c_str(), "u", "x"), -1);
    const std::vector<sim::Request> seen = m_server.requests();
    ASSERT_FALSE(seen.empty());
    const sim::Request& accepted =
        *std::find_if(seen.begin(), seen.end(), [](auto& r) { return r.replyStatus == 200; });
    EXPECT_EQ(accepted.body, "picture");
    EXPECT_EQ(accepted.header("Content-Type"), "application/octet-stream");
}

// ---------------------------------------------------------------------------------------------------------------
// Devices that misbehave.

TEST_F(HttpTest, AnExchangeFailsWhenTheDeviceMisbehaves)
{
    m_server.setReply("POST", "/slow", Reply{200, {}, std::string(40, 'x')});
    m_server.setTrickleInterval(std::chrono::milliseconds(100));
    const Fault faults[] = {Fault::Silence, Fault::Trickle, Fault::EarlyClose, Fault::Junk};
    for (const Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        m_server.setFault(fault);
        std::string out;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CHttp::httpPostWithTime(m_server.url("/slow"), "", "{}", 1, out), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_NE(out, std::string(40, 'x'));
    }
    // A time-out below zero is refused, not taken as no time-out at all.
    std::string out;
    EXPECT_EQ(CHttp::httpPostWithTime(m_server.url("/slow"), "", "{}", -1, out), -1);
}

TEST_F(HttpTest, ASilentDeviceTimesOutAfterTenSeconds)
{
    m_server.setFault(Fault::Silence);
    std::string out;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CHttp::httpGetByHeader(m_server.url("/"), "", out), -1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(9500));
    EXPECT_LT(elapsed, std::chrono::seconds(15));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(m_server.waitForRequests(1, std::chrono::seconds(1)));
}

// ---------------------------------------------------------------------------------------------------------------

TEST(HttpEncodeTest, PercentEncodesAllButTheUnreservedCharacters)
{
    const struct {
        std::string text;
        const char* pszEncoded;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b/c?d=e&f@g", "a%20b%2Fc%3Fd%3De%26f%40g"},
        {"\xc3\xbc", "%C3%BC"},
        {std::string("ab\0cd", 5), "ab"},
    };
    for (const auto& test : cases) {
        std::string text = test.text;
        EXPECT_EQ(CHttp::httpGetEncode(text), 0);
        EXPECT_EQ(text, test.pszEncoded);
    }
}

} // namespace
