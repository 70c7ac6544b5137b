// Live play in a pane through the exported functions, after a real login to a simulated decoder: the credentials
// of the video source, the key that the decoder hands out, the resend that it asks for, and the address from
// which a pane pulls in TCP mode.

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/common_func.h"
#include "base/log_capture.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Starts and stops live play against a simulated decoder and checks both the results and the
// requests that the decoder recorded. The fixture installs its HTTP handlers in SetUp, and each
// test then logs in itself, because the kind of login decides whether the session already holds
// the RSA key. With the key, a start is one request carrying an encrypted password; without it,
// the first start is answered with 60068, the key is fetched and the start is sent once more. The
// helpers read the server's recorded requests, so a test must finish its checks before logout()
// clears them.
constexpr char kPane[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/2/Panes/3/";
constexpr char kKeyPath[] = "/HYLA/V1.0/System/Security/RSA";
constexpr char kSourceUser[] = "viewer";
constexpr char kSourcePassword[] = "Src-pa55word";

std::string panePath(const char* pszLeaf)
{
    return std::string(kPane) + pszLeaf;
}

// Describes a source that needs a login. The password can be replaced, which lets a test pass one
// that is too long for the key.
tagTAVRINXWVideoSource source(const std::string& strPassword = kSourcePassword)
{
    tagTAVRINXWVideoSource stSource{};
    stSource.udwVideoInChannelID = 4;
    std::strcpy(stSource.szURL, "rtsp://127.0.0.9:554/live");
    stSource.udwStreamID = 1;
    stSource.bLoginEnable = 1;
    std::strcpy(stSource.szLoginName, kSourceUser);
    std::strcpy(stSource.szPassword, strPassword.c_str());
    stSource.udwType = 2;
    return stSource;
}

// Login fetches the RSA key during the login, while LoginV2 leaves it to be fetched when a start
// is answered with 60068. The tests choose between them to begin with or without a key.
enum class LoginKind { Login, LoginV2 };

/**
 * A decoder whose HYLA service shares the login port: it hands out the RSA key of a simulated HYLA device and
 * lets a pane play only when the source's password arrives encrypted with that key; otherwise it answers 60068
 * and echoes the source it was given.
 */
class XWLive : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        ASSERT_TRUE(m_oDecoder.running());
        sim::CHttpServer& oHttp = m_oDecoder.http();
        oHttp.setHandler("GET", kKeyPath, [this](const sim::Request&) {
            return sim::hylaReply({{"RSAPublicKeyE", m_oKeys.keyE()}, {"RSAPublicKeyN", m_oKeys.keyN()}});
        });
        oHttp.setHandler("PUT", panePath("StartLive"), [this](const sim::Request& stRequest) {
            // Parsing with exceptions turned off gives a discarded value for a bad body. That is
            // not an object, so it passes through the next lines without a password and ends in
            // the 60068 reply.
            const nlohmann::json stBody = nlohmann::json::parse(stRequest.body, nullptr, false);
            const nlohmann::json stSource = stBody.is_object() ? stBody.value("VideoSource", nlohmann::json()) : stBody;
            // Stays empty when the PIN is missing or is not a string. An empty optional never
            // equals the expected password, so such a request is refused like one with a wrong
            // password.
            std::optional<std::string> password;
            if (stSource.is_object() && stSource.contains("PIN") && stSource["PIN"].is_string())
                password = m_oKeys.decryptPin(stSource["PIN"].get<std::string>());
            if (refuseAlways() || password != std::optional<std::string>(kSourcePassword))
                return sim::hylaReply(stSource, 60068);
            // The tests expect this 7 as the task number of a successful start, and again in the
            // body of the stop request.
            return sim::hylaReply({{"TaskNo", 7}});
        });
        oHttp.setReply("PUT", panePath("StopLive"), sim::hylaReply(nlohmann::json::object()));
        oHttp.setReply("PUT", panePath("StopLiveForInter"), sim::hylaReply(nlohmann::json::object()));
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    void login(LoginKind eKind)
    {
        const sim::OnvifConfig& stConfig = m_oDecoder.config();
        if (eKind == LoginKind::Login) {
            tagTAVRINDeviceInfo stInfo{};
            // Login takes the port as a signed 16-bit number, so a port above 32767 is passed as a
            // negative value with the same bits, for example 40000 as -25536.
            m_pvHandle = TAVRIN_Login(m_oDecoder.address().c_str(), static_cast<std::int16_t>(m_oDecoder.port()),
                                      stConfig.user.c_str(), stConfig.password.c_str(), &stInfo);
        } else {
            tagTAVRINLoginInfo stInfo{};
            std::strcpy(stInfo.szDevIP, m_oDecoder.address().c_str());
            std::strcpy(stInfo.szUserName, stConfig.user.c_str());
            std::strcpy(stInfo.szPassword, stConfig.password.c_str());
            stInfo.dwDevPort = m_oDecoder.port();
            m_pvHandle = TAVRIN_LoginV2(&stInfo);
        }
        ASSERT_NE(m_pvHandle, nullptr) << TAVRIN_GetLastError();
    }
    // Clears the recorded requests after the logout, so that a loop which logs in again counts
    // from zero. Checks on the old requests have to come first.
    void logout()
    {
        ASSERT_EQ(TAVRIN_Logout(m_pvHandle), TAVRIN_TRUE);
        m_pvHandle = nullptr;
        m_oDecoder.http().clearRequests();
    }

    /** The requests to the decoder's HYLA paths, in order. */
    std::vector<sim::Request> hylaRequests() const
    {
        // rfind with position 0 can only match at the start of the path, so this is a prefix test.
        // It leaves out the requests that a login sends to other paths on the same port.
        std::vector<sim::Request> vecFound;
        for (const sim::Request& stRequest : m_oDecoder.http().requests())
            if (stRequest.path.rfind("/HYLA/", 0) == 0)
                vecFound.push_back(stRequest);
        return vecFound;
    }
    std::size_t count(const std::string& strPath) const
    {
        std::size_t uiCount = 0;
        for (const sim::Request& stRequest : hylaRequests())
            uiCount += stRequest.path == strPath ? 1 : 0;
        return uiCount;
    }
    /** The "VideoSource" of the n-th start request, keys in the order sent. */
    nlohmann::ordered_json startSource(std::size_t uiIndex) const
    {
        // uiSeen goes up only for start requests, because && skips the increment for other paths.
        // In the sequence start, key, start, index 1 therefore finds the third request.
        std::size_t uiSeen = 0;
        for (const sim::Request& stRequest : hylaRequests())
            if (stRequest.path == panePath("StartLive") && uiSeen++ == uiIndex)
                return nlohmann::ordered_json::parse(stRequest.body)["VideoSource"];
        // The method returns a value, so it records the failure and goes on with an empty result
        // instead of using ASSERT.
        ADD_FAILURE() << "no start request " << uiIndex;
        return {};
    }
    // Takes an ordered_json because the plain json type sorts its keys, which would hide the order
    // in which they were sent.
    static std::vector<std::string> keysOf(const nlohmann::ordered_json& stObject)
    {
        std::vector<std::string> vecKeys;
        for (const auto& item : stObject.items())
            vecKeys.push_back(item.key());
        return vecKeys;
    }
    /** No log line holds the source's password or the text of a PIN that was sent. */
    void expectNoSecretLogged() const
    {
        // The PINs are collected from the recorded requests, so this must run before those are
        // cleared.
        std::vector<std::string> vecSecrets = {kSourcePassword};
        for (const sim::Request& stRequest : hylaRequests()) {
            const nlohmann::json stBody = nlohmann::json::parse(stRequest.body, nullptr, false);
            // Empty PINs are left out: find() locates an empty string at position 0 of any line,
            // so the check would fail on every log line.
            if (stBody.is_object() && stBody.contains("VideoSource") && stBody["VideoSource"].contains("PIN") &&
                !stBody["VideoSource"]["PIN"].get<std::string>().empty())
                vecSecrets.push_back(stBody["VideoSource"]["PIN"].get<std::string>());
        }
        for (const std::string& strLine : m_oLog.all())
            for (const std::string& strSecret : vecSecrets)
                EXPECT_EQ(strLine.find(strSecret), std::string::npos) << strLine;
    }

    // The start handler calls this while it answers a request, so the flag is read under the same
    // lock that setRefuseAlways() takes.
    bool refuseAlways()
    {
        const std::lock_guard<std::mutex> guard(m_oMutex);
        return m_bRefuseAlways;
    }
    void setRefuseAlways(bool bRefuse)
    {
        const std::lock_guard<std::mutex> guard(m_oMutex);
        m_bRefuseAlways = bRefuse;
    }

    LogCapture m_oLog;
    sim::CHylaDevice m_oKeys; // only for its key pair
    // Mutable: the readers of its server are not const.
    mutable sim::OnvifDevice m_oDecoder{sim::OnvifConfig(sim::DeviceKind::Decoder)};
    void* m_pvHandle = nullptr;
    // Wall 1, window 2 and pane 3, the same numbers that stand in kPane. Change both together.
    tagTAVRINXWDisplayerID m_stPane{1, 2, 3};

private:
    // Guards m_bRefuseAlways, which a test sets and the server's handler reads.
    std::mutex m_oMutex;
    bool m_bRefuseAlways = false;
};

TEST_F(XWLive, LoginFetchesTheKeySoThePasswordGoesEncryptedAtOnce)
{
    login(LoginKind::Login);
    // The key was fetched by the login itself, before any start.
    EXPECT_EQ(count(kKeyPath), 1u);
    // The modulus is written as hexadecimal digits of 4 bits each: 256 digits make 1024 bits.
    ASSERT_EQ(m_oKeys.keyN().size(), 256u) << "a 1024-bit modulus";

    tagTAVRINXWVideoSource stSource = source();
    std::uint32_t udwTask = 0;
    ASSERT_EQ(TAVRIN_XW_StartRealPlay(m_pvHandle, &m_stPane, &stSource, &udwTask), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(udwTask, 7u);
    EXPECT_EQ(count(panePath("StartLive")), 1u);
    const nlohmann::ordered_json stSent = startSource(0);
    // With a key in hand, the key and the credentials stand in their regular places among the
    // other fields. A resend puts them at the end instead, as the next test shows.
    EXPECT_EQ(keysOf(stSent), (std::vector<std::string>{"RSAPublicKey", "VideoInID", "StreamID", "URL", "LoginName",
                                                        "PIN", "TransMode", "TCPMode", "IsMulticast", "Type"}));
    EXPECT_EQ(stSent["RSAPublicKey"]["RSAPublicKeyE"], m_oKeys.keyE());
    EXPECT_EQ(stSent["RSAPublicKey"]["RSAPublicKeyN"], m_oKeys.keyN());
    EXPECT_EQ(stSent["VideoInID"], 4);
    EXPECT_EQ(stSent["URL"], "rtsp://127.0.0.9:554/live");
    // When the key is held, only the password is encrypted; the login name is sent as it is.
    EXPECT_EQ(stSent["LoginName"], kSourceUser);
    // A 1024-bit key yields a block of 128 bytes, and Base64 turns that into 43 groups of 4
    // characters, which is 172.
    ASSERT_EQ(stSent["PIN"].get<std::string>().size(), 172u);
    EXPECT_EQ(m_oKeys.decryptPin(stSent["PIN"].get<std::string>()), std::optional<std::string>(kSourcePassword));
    EXPECT_EQ(stSent["Type"], 2);

    ASSERT_EQ(TAVRIN_XW_StopRealPlay(m_pvHandle, &m_stPane, udwTask), TAVRIN_TRUE);
    // Stopping by task sends the task number and nothing else.
    EXPECT_EQ(nlohmann::json::parse(hylaRequests().back().body), (nlohmann::json{{"TaskNo", 7}}));
    ASSERT_EQ(TAVRIN_XW_StopRealPlayWithoutTaskNo(m_pvHandle, &m_stPane), TAVRIN_TRUE);
    EXPECT_EQ(hylaRequests().back().path, panePath("StopLiveForInter"));
    // The stop without a task number goes to its own path, and its body is a single space rather
    // than JSON.
    EXPECT_EQ(hylaRequests().back().body, " ");

    // A password too long for the key is refused before anything is sent.
    const std::size_t uiSent = hylaRequests().size();
    // 118 bytes would fit into the 128-byte block by themselves; it is the room taken by the
    // padding that makes them too many.
    stSource = source(std::string(118, 'p'));
    // A value that the simulator never hands out, so the check below shows that a failed start
    // leaves the caller's variable alone.
    udwTask = 99;
    EXPECT_EQ(TAVRIN_XW_StartRealPlay(m_pvHandle, &m_stPane, &stSource, &udwTask), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 17);
    EXPECT_EQ(udwTask, 99u);
    EXPECT_EQ(hylaRequests().size(), uiSent);
    expectNoSecretLogged();
}

TEST_F(XWLive, WithoutAKeyTheFirstStartIsScrambledAndA60068BringsTheKey)
{
    login(LoginKind::LoginV2);
    // This kind of login has not asked for the key, which is what forces the longer path below.
    EXPECT_EQ(count(kKeyPath), 0u);

    tagTAVRINXWVideoSource stSource = source();
    std::uint32_t udwTask = 0;
    ASSERT_EQ(TAVRIN_XW_StartRealPlay(m_pvHandle, &m_stPane, &stSource, &udwTask), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(udwTask, 7u);
    std::vector<std::string> vecPaths;
    for (const sim::Request& stRequest : hylaRequests())
        vecPaths.push_back(stRequest.path);
    // One call by the user makes three requests: the refused start, the key fetch and the accepted
    // start. The caller sees only the final success.
    EXPECT_EQ(vecPaths, (std::vector<std::string>{panePath("StartLive"), kKeyPath, panePath("StartLive")}));

    const nlohmann::ordered_json stFirst = startSource(0);
    EXPECT_EQ(stFirst["RSAPublicKey"]["RSAPublicKeyE"], "");
    EXPECT_EQ(stFirst["RSAPublicKey"]["RSAPublicKeyN"], "");
    std::string strPlain;
    // Without a key, the name and the password are both scrambled, and StringDecode turns them
    // back into plain text.
    CCommonFuncDEV::StringDecode(stFirst["LoginName"].get<std::string>(), strPlain);
    EXPECT_EQ(strPlain, kSourceUser);
    // The same string is used again, so it is emptied to keep the name out of the password check.
    strPlain.clear();
    CCommonFuncDEV::StringDecode(stFirst["PIN"].get<std::string>(), strPlain);
    EXPECT_EQ(strPlain, kSourcePassword);

    // The resend carries the credentials at the end of the source, with the key just fetched.
    const nlohmann::ordered_json stResent = startSource(1);
    EXPECT_EQ(keysOf(stResent), (std::vector<std::string>{"VideoInID", "StreamID", "URL", "TransMode", "TCPMode",
                                                          "IsMulticast", "Type", "LoginName", "PIN", "RSAPublicKey"}));
    // The name was scrambled in the first request but goes out in plain form in the resend, where
    // only the password is protected by the key.
    EXPECT_EQ(stResent["LoginName"], kSourceUser);
    EXPECT_EQ(m_oKeys.decryptPin(stResent["PIN"].get<std::string>()), std::optional<std::string>(kSourcePassword));
    EXPECT_EQ(stResent["RSAPublicKey"]["RSAPublicKeyN"], m_oKeys.keyN());
    expectNoSecretLogged();
}

TEST_F(XWLive, TheResendIsFinalAndAFailedKeyFetchEndsTheStart)
{
    // One way for the start to fail: what the simulator refuses, the error that the caller must
    // see, and how many start requests may be sent.
    struct Row {
        const char* pszCase;
        bool bRefuseAlways;
        int iKeyStatus; // 0: the key is handed out
        int iCode;
        std::size_t uiStarts;
    };
    // In the first row the start gets 60068, the key arrives, and the resend gets 60068 again,
    // which is final: two starts. In the second the start gets 60068 but the key fetch fails with
    // 60003, so there is no resend and the caller sees 60003 after one start.
    const Row astRows[] = {{"refused twice", true, 0, 60068, 2}, {"key fetch refused", false, 60003, 60003, 1}};
    for (const Row& stRow : astRows) {
        setRefuseAlways(stRow.bRefuseAlways);
        // This reply replaces the handler that gives out the key and is not undone, so a row that
        // needs the key has to come before this one.
        if (stRow.iKeyStatus != 0)
            m_oDecoder.http().setReply("GET", kKeyPath, sim::hylaReply(nullptr, stRow.iKeyStatus));
        login(LoginKind::LoginV2);
        tagTAVRINXWVideoSource stSource = source();
        std::uint32_t udwTask = 99;
        EXPECT_EQ(TAVRIN_XW_StartRealPlay(m_pvHandle, &m_stPane, &stSource, &udwTask), TAVRIN_FALSE) << stRow.pszCase;
        EXPECT_EQ(TAVRIN_GetLastError(), stRow.iCode) << stRow.pszCase;
        EXPECT_EQ(udwTask, 99u) << stRow.pszCase;
        EXPECT_EQ(count(panePath("StartLive")), stRow.uiStarts) << stRow.pszCase;
        // A second 60068 does not cause a second key fetch.
        EXPECT_EQ(count(kKeyPath), 1u) << stRow.pszCase;
        expectNoSecretLogged();
        // The next row needs a new session without a key, and request counts that start from zero.
        logout();
    }
}

TEST_F(XWLive, TcpModePullsFromThisHostAtTheSourcesPort)
{
    // Pairs a login and transport mode with the source's URL and the URL that must be sent in its
    // place.
    struct Row {
        LoginKind eLogin;
        std::uint32_t udwTransMode;
        const char* pszURL;
        const char* pszSent;
    };
    const Row astRows[] = {
        {LoginKind::Login, 0, "rtsp://127.0.0.9:8554/a", "tcp://127.0.0.1:8554/"},
        {LoginKind::LoginV2, 0, "rtsp://127.0.0.9:8554/a", "tcp://127.0.0.1:8554/"},
        {LoginKind::Login, 1, "rtsp://127.0.0.9:8554/a", "udp://127.0.0.1:8554/"},
        {LoginKind::LoginV2, 1, "rtsp://127.0.0.9/a", "udp://127.0.0.1:0/"}, // the scheme's ':' only
    };
    for (const Row& stRow : astRows) {
        const std::string strCase = std::string(stRow.pszURL) + " by " + std::to_string(stRow.udwTransMode);
        login(stRow.eLogin);
        tagTAVRINXWVideoSource stSource = source();
        stSource.udwTCPMode = 1;
        stSource.udwTransMode = stRow.udwTransMode;
        std::strcpy(stSource.szURL, stRow.pszURL);
        std::uint32_t udwTask = 0;
        EXPECT_EQ(TAVRIN_XW_StartRealPlay(m_pvHandle, &m_stPane, &stSource, &udwTask), TAVRIN_TRUE) << strCase;
        // After LoginV2 this is the scrambled request that gets refused, so the address is already
        // replaced in the first attempt.
        const nlohmann::ordered_json stSent = startSource(0);
        EXPECT_EQ(stSent["URL"], stRow.pszSent) << strCase;
        EXPECT_EQ(stSent["TCPMode"], 1) << strCase;

        // Removes the successful start from the record, so that the check for no requests covers
        // only the call below.
        m_oDecoder.http().clearRequests();
        // A text with no port or scheme to take apart is refused with error 5 before anything
        // reaches the decoder.
        std::strcpy(stSource.szURL, "abc");
        EXPECT_EQ(TAVRIN_XW_StartRealPlay(m_pvHandle, &m_stPane, &stSource, &udwTask), TAVRIN_FALSE) << strCase;
        EXPECT_EQ(TAVRIN_GetLastError(), 5) << strCase;
        EXPECT_TRUE(hylaRequests().empty()) << strCase;
        logout();
    }
}

} // namespace
