// The device's RSA key, the encoding of video-source credentials and the resend that a device asks for with 60068.
#include "base/common_func.h"
#include "hyla_fixture.h"

using ns_OstrelDEV::HttpRequest;
using ns_OstrelDEV::HylaBody;
using ns_OstrelDEV::HylaCall;
using ns_OstrelDEV::Reply;

namespace {

constexpr char kStartLive[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/2/Panes/3/StartLive";
constexpr char kKeyPath[] = "/HYLA/V1.0/System/Security/RSA";

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

std::string text(const cJSON* object, const char* name)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) ? item->valuestring : "<missing>";
}

} // namespace

class HylaKeyTest : public HylaTest {
protected:
    /** A pane that plays only when the source's password arrives encrypted with the device's key. */
    void SetUp() override
    {
        HylaTest::SetUp();
        m_device.server().setHandler("PUT", kStartLive, [this](const sim::Request& request) {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            const nlohmann::json& source = body.is_object() ? body["VideoSource"] : body;
            const std::optional<std::string> password =
                source.is_object() && source.contains("PIN") && source["PIN"].is_string()
                    ? m_device.decryptPin(source["PIN"].get<std::string>())
                    : std::nullopt;
            if (m_refuseAlways || password != std::optional<std::string>("source-pw"))
                return sim::hylaReply(nullptr, 60068);
            return sim::hylaReply({{"TaskNo", 12}});
        });
    }

    Reply startLive(bool withLogin)
    {
        Json root(cJSON_CreateObject(), &cJSON_Delete);
        cJSON* source = cJSON_AddObjectToObject(root.get(), "VideoSource");
        cJSON_AddNumberToObject(source, "VideoInID", 1);
        cJSON_AddNumberToObject(source, "StreamID", 0);
        cJSON_AddStringToObject(source, "URL", "rtsp://127.0.0.1/1");
        for (const char* pszKey : {"TransMode", "TCPMode", "IsMulticast", "Type"})
            cJSON_AddNumberToObject(source, pszKey, 0);
        EXPECT_EQ(m_adapter.addCredentials(source, "viewer", "source-pw", withLogin), 0);
        HylaCall call;
        call.eMethod = HttpRequest::Method::Put;
        call.strPath = kStartLive;
        call.eBody = HylaBody::Formatted;
        return m_adapter.requestWithKey(call, root.get(), source, "viewer", "source-pw");
    }

    bool m_refuseAlways = false;
};

TEST_F(HylaKeyTest, A60068FetchesTheKeyAndResendsOnce)
{
    requireAuth({"Digest"});
    const Reply reply = startLive(false);
    ASSERT_EQ(reply.code(), 0);
    std::uint32_t task = 0;
    CJsonFunc::GetUINT32(reply.data(), "TaskNo", task);
    EXPECT_EQ(task, 12u);

    std::vector<std::string> paths;
    for (const sim::Request& request : requests())
        if (request.replyStatus != 401)
            paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string>{kStartLive, kKeyPath, kStartLive}));

    // The resend carries the credentials behind everything else, the key last.
    const nlohmann::ordered_json resent = nlohmann::ordered_json::parse(requests().back().body)["VideoSource"];
    std::vector<std::string> keys;
    for (const auto& item : resent.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"VideoInID", "StreamID", "URL", "TransMode", "TCPMode", "IsMulticast",
                                              "Type", "LoginName", "PIN", "RSAPublicKey"}));
    EXPECT_EQ(resent["LoginName"], "viewer");
    EXPECT_EQ(resent["PIN"].get<std::string>().size(), 172u);
    EXPECT_EQ(resent["RSAPublicKey"]["RSAPublicKeyN"], m_device.keyN());
    EXPECT_EQ(m_adapter.credentialMode(), 0);

    // Now the key is held: the first request already carries the encrypted password.
    m_device.server().clearRequests();
    EXPECT_EQ(startLive(true).code(), 0);
    EXPECT_EQ(requests().size(), 2u);
}

TEST_F(HylaKeyTest, A60068ToTheResendIsFinal)
{
    m_refuseAlways = true;
    EXPECT_EQ(startLive(true).code(), 60068);
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(HylaKeyTest, AFailedKeyFetchEndsTheOperation)
{
    m_device.server().setReply("GET", kKeyPath, sim::hylaReply(nullptr, 60001));
    EXPECT_EQ(startLive(true).code(), 60001);
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(m_adapter.credentialMode(), 1);

    m_device.server().clearRequests();
    m_device.server().setReply("GET", kKeyPath, sim::hylaReply({{"RSAPublicKeyE", "65537"}}));
    EXPECT_EQ(startLive(true).code(), -1);
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(m_adapter.credentialMode(), 1); // half a key changes nothing
}

TEST_F(HylaTest, AKeyReplyThatLacksATextChangesNeitherKeyNorMode)
{
    const std::int16_t sPort = static_cast<std::int16_t>(m_device.port());
    ASSERT_EQ(m_adapter.getRSAPublicKey("127.0.0.1", sPort, kUser, kPassword), 0);
    const struct {
        const char* pszCase;
        nlohmann::json stData;
    } astRows[] = {{"no exponent", {{"RSAPublicKeyN", "00ff"}}},
                   {"no modulus", {{"RSAPublicKeyE", "3"}}},
                   {"a number for the modulus", {{"RSAPublicKeyE", "3"}, {"RSAPublicKeyN", 255}}}};
    for (const auto& stRow : astRows) {
        m_adapter.setCredentialMode(1);
        m_device.server().setReply("GET", kKeyPath, sim::hylaReply(stRow.stData));
        EXPECT_EQ(m_adapter.getRSAPublicKey("127.0.0.1", sPort, kUser, kPassword), -1) << stRow.pszCase;
        EXPECT_EQ(m_adapter.credentialMode(), 1) << stRow.pszCase;

        // The key held before is still the one that travels.
        m_adapter.setCredentialMode(0);
        Json source(cJSON_CreateObject(), &cJSON_Delete);
        ASSERT_EQ(m_adapter.addCredentials(source.get(), "viewer", "pw", false), 0);
        const cJSON* key = cJSON_GetObjectItem(source.get(), "RSAPublicKey");
        EXPECT_EQ(text(key, "RSAPublicKeyE"), m_device.keyE()) << stRow.pszCase;
        EXPECT_EQ(text(key, "RSAPublicKeyN"), m_device.keyN()) << stRow.pszCase;
    }
}

TEST_F(HylaTest, TheKeyFetchUsesItsCredentialsForThatRequestOnly)
{
    requireAuth({"Basic"});
    EXPECT_EQ(m_adapter.getRSAPublicKey("127.0.0.1", static_cast<std::int16_t>(m_device.port()), kUser, "wrong"), -1);
    EXPECT_EQ(m_adapter.credentialMode(), 1);
    EXPECT_EQ(m_adapter.loginInfo().m_strPassword, kPassword);
    EXPECT_EQ(m_adapter.getRSAPublicKey("127.0.0.1", static_cast<std::int16_t>(m_device.port()), kUser, kPassword), 0);
    EXPECT_EQ(m_adapter.credentialMode(), 0);
}

TEST_F(HylaTest, CredentialsAreEncodedByTheAdaptersMode)
{
    const auto encode = [this](const std::string& user, const std::string& password, int& result) {
        Json source(cJSON_CreateObject(), &cJSON_Delete);
        result = m_adapter.addCredentials(source.get(), user, password, true);
        return source;
    };
    int result = -1;

    // Scrambled, and unscrambled by a peer that shares the table.
    Json scrambled = encode("viewer", "pw", result);
    ASSERT_EQ(result, 0);
    std::string plain;
    CCommonFuncDEV::StringDecode(text(scrambled.get(), "PIN"), plain);
    EXPECT_EQ(plain, "pw");
    EXPECT_EQ(text(cJSON_GetObjectItem(scrambled.get(), "RSAPublicKey"), "RSAPublicKeyE"), "");
    encode(std::string(193, 'u'), "pw", result);
    EXPECT_EQ(result, 5);

    // RSA without a key yet: the empty PIN that draws the device's 60068.
    m_adapter.setCredentialMode(0);
    Json keyless = encode("viewer", "pw", result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text(keyless.get(), "LoginName"), "viewer");
    EXPECT_EQ(text(keyless.get(), "PIN"), "");

    // With a key, a password too long to encrypt is refused.
    ASSERT_EQ(m_adapter.getRSAPublicKey("127.0.0.1", static_cast<std::int16_t>(m_device.port()), kUser, kPassword), 0);
    Json encrypted = encode("viewer", std::string(117, 'p'), result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_device.decryptPin(text(encrypted.get(), "PIN")), std::string(117, 'p'));
    encode("viewer", std::string(118, 'p'), result);
    EXPECT_EQ(result, 17);
}
