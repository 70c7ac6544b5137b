// The HYLA request: challenge and retry, envelope, masked logging and its variants, seen through the bandwidth
// read and through calls of its own.
#include <fstream>
#include <future>
#include <iterator>

#include "base/common_func.h"
#include "base/log_capture.h"
#include "hyla_fixture.h"
#include "simulator/hyla_table.h"
#include "soap/soap_func.h"

using ns_OstrelDEV::CHYLAPlus;
using ns_OstrelDEV::HttpRequest;
using ns_OstrelDEV::HylaBody;
using ns_OstrelDEV::HylaCall;
using ns_OstrelDEV::Reply;

namespace {

constexpr char kBandWidth[] = "/HYLA/V1.0/Network/BandWidth";

std::string base64(const std::string& text)
{
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    out.resize(CCommonFuncDEV::Base64Encode(reinterpret_cast<const unsigned char*>(text.data()),
                                            static_cast<std::uint32_t>(text.size()), out.data()));
    return out;
}

} // namespace

TEST_F(HylaTest, EachChallengeIsAnsweredOnceAndTheBandwidthIsRead)
{
    struct Case {
        const char* name;
        std::vector<std::string> schemes; // none: no authentication
        std::string qop;
        std::size_t requests;
        std::string scheme; // of the second request's line
    };
    const Case cases[] = {
        {"no authentication", {}, "", 1, ""},
        {"Basic", {"Basic"}, "", 2, "Basic "},
        {"Digest without qop", {"Digest"}, "", 2, "Digest "},
        {"Digest with auth,auth-int", {"Digest"}, "auth,auth-int", 2, "Digest "},
        {"Digest, then Basic", {"Digest", "Basic"}, "auth", 2, "Digest "},
        {"Basic, then Digest", {"Basic", "Digest"}, "auth", 2, "Digest "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.server().clearRequests();
        if (c.schemes.empty())
            m_device.server().clearAuth();
        else
            requireAuth(c.schemes, c.qop);

        tagstTAVRINBandWithInfo info{};
        ASSERT_EQ(m_adapter.getNetWorkBandWidth(&info), 0);
        EXPECT_EQ(info.udwTotalInput, 1000u);
        EXPECT_EQ(info.udwTotalOutput, 1000u);
        EXPECT_EQ(info.udwFreeOutput, 940u);
        EXPECT_EQ(info.iTotalStreamNum, 64);

        const std::vector<sim::Request> sent = requests();
        ASSERT_EQ(sent.size(), c.requests);
        EXPECT_FALSE(sent.front().hasHeader("Authorization"));
        EXPECT_EQ(sent.back().target, kBandWidth);
        if (c.requests == 1)
            continue;
        const std::string line = sent.back().header("Authorization");
        EXPECT_EQ(line.rfind(c.scheme, 0), 0u) << line;
        EXPECT_EQ(sent.back().replyStatus, 200);
        if (c.scheme == "Digest ") {
            EXPECT_EQ(line.find("qop=") == std::string::npos, c.qop.empty()) << line;
            EXPECT_EQ(line.find("auth-int"), std::string::npos) << line;
        }
    }
}

TEST_F(HylaTest, ASchemeOtherThanDigestOrBasicGives34AfterOneRequest)
{
    requireAuth({"Negotiate"});
    tagstTAVRINBandWithInfo info{};
    EXPECT_EQ(m_adapter.getNetWorkBandWidth(&info), 34);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(HylaTest, EnvelopeFailuresAndDroppedConnectionsLeaveTheRecord)
{
    struct Case {
        const char* name;
        std::string body;
        sim::Fault fault;
        int result;
    };
    const Case cases[] = {
        {"device status", sim::hylaEnvelope(m_device.data("Network/BandWidth"), 60068), sim::Fault::None, 60068},
        {"no Data", sim::hylaEnvelope(nullptr), sim::Fault::None, -1},
        {"null Data", R"({"Response": {"StatusCode": 0, "Data": null}})", sim::Fault::None, -1},
        {"no Response", R"({"Data": {}})", sim::Fault::None, -1},
        {"no JSON", "<html>Service Unavailable</html>", sim::Fault::None, -1},
        {"unclosed JSON", R"({"Response": {"StatusCode": 0, "Data": )", sim::Fault::None, -1},
        {"dropped connection", "", sim::Fault::EarlyClose, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.server().setReply("GET", kBandWidth, {200, {}, c.body});
        m_device.server().setFault(c.fault);
        tagstTAVRINBandWithInfo info;
        std::memset(&info, 7, sizeof info);
        const tagstTAVRINBandWithInfo before = info;
        EXPECT_EQ(m_adapter.getNetWorkBandWidth(&info), c.result);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    }
}

TEST_F(HylaTest, WordsInTheBodyAreNoChallenge)
{
    // A device that asks for nothing, and a reply whose text names a scheme.
    m_device.setData("Channels/System/ChannelDetailInfos",
                     {{"DetailInfos", {{{"ID", 1}, {"Status", 1}, {"Name", "WWW-Authenticate: Basic"}}}}});
    CDevChlDetailQryList list;
    ASSERT_EQ(m_adapter.getChlDeviceDetailList(list), 0);
    EXPECT_EQ(requests().size(), 1u);
    ASSERT_EQ(list.records().size(), 1u);
    EXPECT_STREQ(list.records().front().szChnName, "WWW-Authenticate: Basic");

    // A Digest challenge whose 401 body says Basic is answered with Digest.
    m_device.server().clearRequests();
    sim::AuthConfig config;
    config.user = kUser;
    config.password = kPassword;
    config.body = "WWW-Authenticate: Basic realm=\"body\"";
    m_device.server().requireAuth(config);
    tagstTAVRINBandWithInfo info{};
    ASSERT_EQ(m_adapter.getNetWorkBandWidth(&info), 0);
    EXPECT_EQ(requests().back().header("Authorization").rfind("Digest ", 0), 0u);
}

// A device that offers SHA-256 and MD5 as two challenges, in either order, is answered with MD5, the one that the
// HYLA line computes, and without an algorithm, which names MD5.
TEST_F(HylaTest, TwoChallengesOfTwoAlgorithmsAreAnsweredWithMd5)
{
    for (const char* offer : {"SHA-256,MD5", "MD5,SHA-256"}) {
        SCOPED_TRACE(offer);
        m_device.server().clearRequests();
        sim::AuthConfig config;
        config.user = kUser;
        config.password = kPassword;
        config.algorithm = offer;
        m_device.server().requireAuth(config);
        tagstTAVRINBandWithInfo info{};
        ASSERT_EQ(m_adapter.getNetWorkBandWidth(&info), 0);
        EXPECT_EQ(info.udwTotalInput, 1000u);
        const std::vector<sim::Request> sent = requests();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent.back().replyStatus, 200);
        EXPECT_EQ(sent.back().header("Authorization").find("algorithm"), std::string::npos);
    }
}

TEST_F(HylaTest, RejectedCredentialsAreNotAnsweredAgain)
{
    sim::AuthConfig config;
    config.user = kUser;
    config.password = "another password";
    config.body = sim::hylaEnvelope(nullptr, 401);
    m_device.server().requireAuth(config);
    tagstTAVRINBandWithInfo info{};
    EXPECT_EQ(m_adapter.getNetWorkBandWidth(&info), 401);
    EXPECT_EQ(requests().size(), 2u);
}

TEST_F(HylaTest, NoSecretReachesTheLog)
{
    const LogCapture log;
    const std::string secretReply = R"({"Response": {"StatusCode": 60068, "Data": {"Password": ")" +
                                    std::string(kPassword) +
                                    R"(", "PIN": "864213579", "Token" : "tok-55", "Name": "cam"}}})";
    m_device.server().setReply("GET", kBandWidth, {200, {}, secretReply});
    tagstTAVRINBandWithInfo info{};
    HylaCall call;
    call.strPath = kBandWidth;
    for (const auto& schemes : {std::vector<std::string>{"Basic"}, std::vector<std::string>{"Digest"}}) {
        requireAuth(schemes);
        EXPECT_EQ(m_adapter.getNetWorkBandWidth(&info), 60068);
        EXPECT_EQ(m_adapter.request(call).code(), 60068);
        CSDKInfoList list;
        EXPECT_EQ(m_adapter.getSDKInfoList(list), 0);
    }
    m_device.server().setReply(
        "GET", kBandWidth,
        {200, {}, R"({"Response": {"StatusCode": 0, "Password": ")" + std::string(kPassword) + "\"}}"});
    EXPECT_EQ(m_adapter.getNetWorkBandWidth(&info), -1);

    const std::string basic = base64(std::string(kUser) + ":" + kPassword);
    bool masked = false;
    for (const std::string& message : log.all()) {
        EXPECT_EQ(message.find(kPassword), std::string::npos) << message;
        EXPECT_EQ(message.find(basic), std::string::npos) << message;
        EXPECT_EQ(message.find("tok-55"), std::string::npos) << message;
        EXPECT_EQ(message.find("864213579"), std::string::npos) << message;
        masked = masked || message.find(R"("Password": "***")") != std::string::npos;
    }
    EXPECT_TRUE(masked);
}

TEST(HylaMaskTest, SecretsAreMaskedAndTheRestStays)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Password":"a\"b","Name":"x"})", R"({"Password":"***","Name":"x"})"},
        {R"({"pin": 1234, "RSAPublicKeyN" : "ab12"})", R"({"pin": ***, "RSAPublicKeyN" : "***"})"},
        {R"({"UserPwd":"p"} tail "Token":)", R"({"UserPwd":"***"} tail "Token":)"},
        {R"({"Spin":"x","Data":{"Passwd":[1]}})", R"({"Spin":"x","Data":{"Passwd":[1]}})"},
        {R"({"URL":"rtsp://admin:s3cret@10.1.1.1:554/a","Name":"x"})",
         R"({"URL":"rtsp://admin:***@10.1.1.1:554/a","Name":"x"})"},
        {"no JSON here", "no JSON here"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ns_OstrelDEV::maskSecrets(text), expected);
}

TEST_F(HylaTest, AnOverLongPathIsRefusedBeforeAnyRequest)
{
    // The URL holds the path behind "HTTP://host:port" and may take 1023 characters.
    const std::size_t room = 1023 - ("HTTP://127.0.0.1:" + std::to_string(m_device.port())).size();
    HylaCall call;
    call.strPath = "/HYLA/V1.0/" + std::string(room - 11, 'a');
    m_device.server().setReply("GET", call.strPath, sim::hylaReply(nlohmann::json::object()));
    EXPECT_EQ(m_adapter.request(call).code(), 0);
    call.strPath += "a";
    EXPECT_EQ(m_adapter.request(call).code(), 5);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(HylaTest, EachVariantSendsItsBodyInBothAttempts)
{
    requireAuth({"Digest"});
    const char* path = "/HYLA/V1.0/Test/Thing";
    for (const char* method : {"PUT", "POST", "DELETE"})
        m_device.server().setReply(method, path, sim::hylaReply({{"ID", 9}}));
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> json(cJSON_Parse(R"({"A": 1, "B": "two"})"), &cJSON_Delete);

    struct Case {
        const char* name;
        HttpRequest::Method method;
        HylaBody body;
        bool bare;
        std::string first;  // body of the first attempt
        std::string second; // and of the second
    };
    const Case cases[] = {
        {"compact", HttpRequest::Method::Put, HylaBody::Compact, false, R"({"A":1,"B":"two"})", R"({"A":1,"B":"two"})"},
        {"formatted", HttpRequest::Method::Post, HylaBody::Formatted, false, "{\n\t\"A\":\t1,\n\t\"B\":\t\"two\"\n}",
         "{\n\t\"A\":\t1,\n\t\"B\":\t\"two\"\n}"},
        {"raw, then bare", HttpRequest::Method::Put, HylaBody::Raw, true, " ", ""},
        {"empty", HttpRequest::Method::Delete, HylaBody::Empty, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.server().clearRequests();
        HylaCall call;
        call.eMethod = c.method;
        call.strPath = path;
        call.eBody = c.body;
        call.pJson = json.get();
        call.strRaw = " ";
        call.bRepeatBare = c.bare;
        const Reply reply = m_adapter.request(call);
        ASSERT_EQ(reply.code(), 0);
        std::int32_t id = 0;
        EXPECT_EQ(CJsonFunc::GetINT32(reply.data(), "ID", id), 0);
        EXPECT_EQ(id, 9);
        const std::vector<sim::Request> sent = requests();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].body, c.first);
        EXPECT_EQ(sent[1].body, c.second);
        EXPECT_EQ(sent[1].replyStatus, 200);
    }
}

TEST_F(HylaTest, EachAttemptLogsItsOwnTextWithinItsOwnTimeOut)
{
    const char* path = "/HYLA/V1.0/Test/Slow";
    HylaCall call;
    call.strPath = path;
    call.lTimeout = 1;
    call.pszFirstFail = "First attempt fail, retcode: %d, url: %s";
    call.pszRepeatFail = "Second attempt fail, retcode: %d, url: %s, response: %s";
    const std::string url = "HTTP://127.0.0.1:" + std::to_string(m_device.port()) + path;
    const LogCapture log;

    m_device.server().setFault(sim::Fault::EarlyClose);
    EXPECT_EQ(m_adapter.request(call).code(), -1);
    EXPECT_TRUE(log.has("First attempt fail, retcode: -1, url: " + url));
    m_device.server().setFault(sim::Fault::None);

    // The authenticated attempt finds a device that does not answer in time.
    requireAuth({"Digest"});
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    m_device.server().setHandler("GET", path, [released](const sim::Request&) {
        released.wait_for(std::chrono::seconds(20));
        return sim::hylaReply(nlohmann::json::object());
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_adapter.request(call).code(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    release.set_value();
    EXPECT_TRUE(log.has("Second attempt fail, retcode: -1, url: " + url + ", response: "));
}

TEST_F(HylaTest, DataMayBeOptional)
{
    m_device.server().setReply("PUT", "/HYLA/V1.0/Test/Thing", {200, {}, sim::hylaEnvelope(nullptr)});
    HylaCall call;
    call.eMethod = HttpRequest::Method::Put;
    call.strPath = "/HYLA/V1.0/Test/Thing";
    EXPECT_EQ(m_adapter.request(call).code(), -1);
    call.bDataOptional = true;
    const Reply reply = m_adapter.request(call);
    EXPECT_EQ(reply.code(), 0);
    EXPECT_EQ(reply.data(), nullptr);
}

TEST_F(HylaTest, AFormCarriesTheFileInBothAttempts)
{
    requireAuth({"Digest"}); // whose uri holds the query
    {
        std::ofstream("custom.cfg") << "key=value\n";
    }
    m_device.server().setReply("POST", "/HYLA/V1.0/Test/Upload", sim::hylaReply(nlohmann::json::object()));
    HylaCall call;
    call.eMethod = HttpRequest::Method::Post;
    call.strPath = "/HYLA/V1.0/Test/Upload?Md5Data=abc";
    call.pszFormFile = "custom.cfg";
    ASSERT_EQ(m_adapter.request(call).code(), 0);
    const std::vector<sim::Request> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    for (const sim::Request& request : sent) {
        ASSERT_EQ(request.parts.size(), 1u);
        EXPECT_EQ(request.parts[0].name, "file");
        EXPECT_EQ(request.parts[0].fileName, "custom.cfg");
        EXPECT_EQ(request.parts[0].content, "key=value\n");
    }

    call.pszFormFile = "missing.cfg";
    m_device.server().clearRequests();
    EXPECT_EQ(m_adapter.request(call).code(), -1);
    EXPECT_TRUE(requests().empty());
}

TEST_F(HylaTest, ADownloadIsThePayloadOfACompleteReply)
{
    requireAuth({"Digest"});
    const std::string payload = "\x1f\x8b archive {\"not\": \"an envelope\"}";
    m_device.server().setReply("GET", "/HYLA/V1.0/Test/File", {200, {}, payload});
    HylaCall call;
    call.strPath = "/HYLA/V1.0/Test/File";
    call.bDownload = true;
    const Reply memory = m_adapter.request(call);
    ASSERT_EQ(memory.code(), 0);
    EXPECT_EQ(memory.text(), payload);

    call.pszDownloadFile = "snap.tgz";
    ASSERT_EQ(m_adapter.request(call).code(), 0);
    std::ifstream file("snap.tgz", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), payload);
    EXPECT_EQ(requests().size(), 4u);

    m_device.server().setReply("GET", "/HYLA/V1.0/Test/File", {404, {}, "gone"});
    call.pszDownloadFile = nullptr;
    EXPECT_EQ(m_adapter.request(call).code(), -1);
}

namespace {

struct Sample {
    std::int32_t iLevel;
    std::uint32_t uiMask;
    int bEnable;
    char szName[8];
    std::string strNote;
};

const ns_OstrelDEV::HylaField<Sample> kSampleFields[] = {
    ns_OstrelDEV::field<&Sample::iLevel>("Level"),  ns_OstrelDEV::field<&Sample::uiMask>("Mask"),
    ns_OstrelDEV::flag<&Sample::bEnable>("Enable"), ns_OstrelDEV::field<&Sample::szName>("Name"),
    ns_OstrelDEV::field<&Sample::strNote>("Note"),
};

} // namespace

TEST(HylaFieldsTest, OneListWritesARecordAndReadsItBack)
{
    const Sample sample{-3, 4000000000u, 1, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "free text"};
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> json(cJSON_CreateObject(), &cJSON_Delete);
    ASSERT_EQ(ns_OstrelDEV::writeFields(json.get(), sample, kSampleFields), 0);
    const std::unique_ptr<char, decltype(&cJSON_free)> printed(cJSON_PrintUnformatted(json.get()), &cJSON_free);
    EXPECT_STREQ(printed.get(), R"({"Level":-3,"Mask":4000000000,"Enable":1,"Name":"abcdefgh","Note":"free text"})");

    Sample back{};
    ns_OstrelDEV::readFields(json.get(), back, kSampleFields);
    EXPECT_EQ(back.iLevel, -3);
    EXPECT_EQ(back.uiMask, 4000000000u);
    EXPECT_EQ(back.bEnable, 1);
    EXPECT_STREQ(back.szName, "abcdefg"); // cut to the field
    EXPECT_EQ(back.strNote, "free text");

    // A flag may come as a JSON boolean; a member that is missing leaves its field.
    const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> other(cJSON_Parse(R"({"enable": false, "level": "12"})"),
                                                                &cJSON_Delete);
    ns_OstrelDEV::readFields(other.get(), back, kSampleFields);
    EXPECT_EQ(back.bEnable, 0);
    EXPECT_EQ(back.iLevel, 12);
    EXPECT_EQ(back.strNote, "free text");
}

TEST(HylaDigestTest, TheClientNonceCountsWithTheSoapNonces)
{
    const auto counter = [](const std::string& nonce) { return std::stoul(nonce.substr(0, 4), nullptr, 16); };
    char before[32] = {};
    ASSERT_EQ(COnvifFunc::CalcNonce(sizeof before, before), 0);
    std::string line;
    CHYLAPlus::CalcHttpDigest("u", "p", "GET:", "/x", "Digest realm=\"r\", nonce=\"n\", qop=\"auth\"", line);
    const std::size_t at = line.find("cnonce=\"");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string cnonce = line.substr(at + 8, 20);
    char after[32] = {};
    ASSERT_EQ(COnvifFunc::CalcNonce(sizeof after, after), 0);
    EXPECT_EQ(counter(cnonce), (counter(before) + 1) % 0x10000) << line;
    EXPECT_EQ(counter(after), (counter(before) + 2) % 0x10000);
}

TEST(HylaEnvelopeTest, ParseResponseReadsTheEnvelopeFromItsFirstBrace)
{
    struct Case {
        const char* text;
        int result;
        bool data;
    };
    const Case cases[] = {
        {"WWW-Authenticate: Digest realm=\"x\"\r\n{\"Response\": {\"Data\": {}}}", 0, true},
        {R"({"response": {"statuscode": "0", "data": 5}} trailing)", 0, true},
        {R"({"Response": {"StatusCode": 12, "Data": {}}})", 12, false},
        {"{\"Response\": 3}", -1, false},
        {"no brace", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int status = 0;
        cJSON* data = nullptr;
        cJSON* root = nullptr;
        EXPECT_EQ(CHYLAPlus::parseResponse(c.text, status, &data, &root), c.result);
        EXPECT_EQ(data != nullptr, c.data);
        cJSON_Delete(root);
    }
    int status = 0;
    cJSON* data = nullptr;
    cJSON* root = nullptr;
    EXPECT_EQ(CHYLAPlus::parseResponse(nullptr, status, &data, &root), -1);
}

TEST(HylaEnvelopeTest, TheCreatedIdStaysUntilAnotherSuccessfulReplyCarriesOne)
{
    int status = 0;
    cJSON* data = nullptr;
    cJSON* root = nullptr;
    ASSERT_EQ(CHYLAPlus::parseResponse(R"({"Response": {"CreatedID": 7, "Data": {}}})", status, &data, &root), 0);
    cJSON_Delete(root);
    EXPECT_EQ(CHYLAPlus::getCreatedID(), 7u);
    EXPECT_EQ(CHYLAPlus::parseResponse(R"({"Response": {"StatusCode": 3, "CreatedID": 8}})", status, &data, &root), 3);
    status = 0;
    EXPECT_EQ(CHYLAPlus::parseResponse(R"({"Response": {"Data": {}}})", status, &data, &root), 0);
    cJSON_Delete(root);
    EXPECT_EQ(CHYLAPlus::getCreatedID(), 7u);
}

TEST(HylaIpv6Test, RequestsReachABracketedAddress)
{
    sim::CHylaDevice device("::1");
    if (!device.server().isRunning())
        GTEST_SKIP() << "no IPv6 loopback here";
    curl_global_init(CURL_GLOBAL_ALL);
    CHYLAPlus adapter;
    adapter.setlogininfo("::1", static_cast<std::uint16_t>(device.port()), "u", "p", TAVRIN_DEVICE_NVR);
    ns_OstrelDEV::CHYLADeviceInfo info;
    EXPECT_EQ(adapter.getDeviceInfo(info), 0);
    EXPECT_EQ(info.m_strSerialNumber, "SIM0000816");
    curl_global_cleanup();
}

// A device that writes its texts in another encoding is read as it writes them, and a text that its field cannot
// hold whole ends between two UTF-8 characters.
TEST_F(HylaTest, TextsComeAsTheDeviceSentThemAndACutEndsAtACharacter)
{
    struct Case {
        const char* pszName;
        const char* pszNote;
        const char* pszWantedName;
    };
    const Case astCases[] = {
        {"ab\xc3\xa9\xc3\xa9\xc3\xa9", "UTF-8", "ab\xc3\xa9\xc3\xa9"}, // the third "é" would be cut in two
        {"abc\xe2\x82\xac\xe2\x82\xac", "UTF-8", "abc\xe2\x82\xac"},   // the same for a three-byte character
        {"Caf\xe9 noir", "Caf\xe9 cr\xe8me", "Caf\xe9 no"},            // Latin-1 bytes kept, cut at the bound
        {"\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9", "\xff\xfe", "\xe9\xe9\xe9\xe9\xe9\xe9\xe9"}, // no UTF-8 lead counts
    };
    for (const Case& stCase : astCases) {
        sim::Reply stReply;
        stReply.body = std::string(R"({"Response":{"StatusCode":0,"Data":{"Level":4,"Name":")") + stCase.pszName +
                       R"(","Note":")" + stCase.pszNote + R"("}}})";
        m_device.server().setReply("GET", "/HYLA/V1.0/System/Thing", sim::hylaOffTable(stReply));
        HylaCall stCall;
        stCall.strPath = "/HYLA/V1.0/System/Thing";
        const Reply oReply = m_adapter.request(stCall);
        ASSERT_TRUE(oReply.ok()) << stCase.pszName;
        Sample stRead{};
        oReply.read(stRead, kSampleFields);
        EXPECT_EQ(stRead.iLevel, 4) << stCase.pszName;
        EXPECT_STREQ(stRead.szName, stCase.pszWantedName);
        EXPECT_EQ(stRead.strNote, stCase.pszNote);
    }
}
