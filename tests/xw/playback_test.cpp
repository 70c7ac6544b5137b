// Playback of a recorded span in a pane, through the exported functions, against panes that keep their tasks.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/common_func.h"
#include "base/last_error.h"
#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

// Starts, controls and stops a playback task on one pane and compares the JSON that was sent with
// what the caller passed in. SetUp fills one channel record that the start() helper sends, and a
// test changes that record first when it needs a different case. The simulated pane remembers its
// tasks, so the order counts: a control or stop succeeds only between the start of its task and
// the end of it. The requests are looked up by index, and the tests clear the record between steps
// so that the index begins at 0 again.
constexpr char kPane[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/2/Panes/3/";
constexpr char kKeyPath[] = "/HYLA/V1.0/System/Security/RSA";

std::vector<std::string> keysOf(const nlohmann::ordered_json& stObject)
{
    std::vector<std::string> vecKeys;
    for (const auto& item : stObject.items())
        vecKeys.push_back(item.key());
    return vecKeys;
}

class PlaybackTest : public DecoderTest {
protected:
    void SetUp() override
    {
        DecoderTest::SetUp();
        m_stChannels.udwVideoInID = 5;
        std::strcpy(m_stChannels.szURL, "rtsp://127.0.0.9:554/record?track=1");
        std::strcpy(m_stChannels.szLoginName, "viewer");
        std::strcpy(m_stChannels.szPassword, "source-pw");
        m_stChannels.udwTransMode = 1;
        // Larger than 4294967295, so a begin time cut down to 32 bits would be noticed.
        m_stChannels.tBeginTime = 5000000000LL;
        m_stChannels.tEndTime = 9007199254740993LL; // 2^53 + 1: no double holds it
    }

    // Returns the raw result and leaves the checking to the caller, so that it serves expected
    // failures as well. The task number is a reference, which lets a test see whether a failed
    // start changed it.
    int32_t start(std::uint32_t& udwTaskNo)
    {
        return TAVRIN_XW_StartPlayback(handle(), &m_stPane, &m_stChannels, &udwTaskNo);
    }
    int32_t control(std::uint32_t udwTaskNo)
    {
        // Task number, control type and control parameter, in that order; the expected body below
        // shows the same 3 and 2.
        tagTAVRINXWPlaybackParam stParam = {udwTaskNo, 3, 2};
        return TAVRIN_XW_ControlPlayback(handle(), &m_stPane, &stParam);
    }
    // The index counts from the last clearRequests(). at() throws if fewer requests were made, so
    // a request that was never sent fails the test.
    nlohmann::ordered_json body(std::size_t uiIndex) const
    {
        return nlohmann::ordered_json::parse(m_pHyla->server().requests().at(uiIndex).body, nullptr, false);
    }
    std::vector<std::string> paths() const
    {
        std::vector<std::string> vecPaths;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            vecPaths.push_back(stRequest.path);
        return vecPaths;
    }

    // These numbers must agree with the wall, window and pane in kPane.
    tagTAVRINXWDisplayerID m_stPane = {1, 2, 3};
    tagTAVRINXWChannels m_stChannels{};
};

TEST_F(PlaybackTest, StartSendsTheSpanInFullAndStopAndControlNameItsTask)
{
    std::uint32_t udwTaskNo = 0;
    ASSERT_EQ(start(udwTaskNo), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(udwTaskNo, 7U);
    const nlohmann::ordered_json stChannels = body(0)["Channels"];
    // The record holds a name and a password, but bLoginEnable is 0, so neither LoginName nor PIN
    // appears.
    EXPECT_EQ(keysOf(stChannels), (std::vector<std::string>{"VideoInID", "URL", "RSAPublicKey", "TransMode",
                                                            "IsMulticast", "Begin", "End"}));
    EXPECT_EQ(stChannels["URL"], m_stChannels.szURL);
    EXPECT_EQ(stChannels["Begin"].get<std::int64_t>(), 5000000000LL);
    EXPECT_EQ(stChannels["End"].get<std::int64_t>(), 9007199254740993LL);
    EXPECT_EQ(stChannels["RSAPublicKey"], (nlohmann::ordered_json{{"RSAPublicKeyE", ""}, {"RSAPublicKeyN", ""}}));

    m_pHyla->server().clearRequests();
    ASSERT_EQ(control(7), TAVRIN_TRUE) << TAVRIN_GetLastError(); // answered without "Data"
    EXPECT_EQ(body(0),
              (nlohmann::ordered_json{{"Channels", {{"TaskNo", 7}, {"ControlType", 3}, {"ControlParam", 2}}}}));
    // No task 8 has been started on this pane, so the device itself answers with 60002.
    EXPECT_EQ(control(8), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);

    m_pHyla->server().clearRequests();
    ASSERT_EQ(TAVRIN_XW_StopPlayback(handle(), &m_stPane, 7), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(body(0), (nlohmann::ordered_json{{"TaskNo", 7}}));
    EXPECT_EQ(paths(), (std::vector<std::string>{std::string(kPane) + "StopPlayback"}));
    // The first stop ended the task, so repeating it finds nothing to stop.
    EXPECT_EQ(TAVRIN_XW_StopPlayback(handle(), &m_stPane, 7), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);
    EXPECT_EQ(control(7), TAVRIN_FALSE); // the task has ended
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);
}

TEST_F(PlaybackTest, AScrambledPasswordDrawsTheKeyAndOneResendWithTheCredentialsLast)
{
    // This switch alone puts the credentials into the request and so brings the key into play.
    m_stChannels.bLoginEnable = 1;
    std::uint32_t udwTaskNo = 0;
    ASSERT_EQ(start(udwTaskNo), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(udwTaskNo, 7U);
    const std::string strStart = std::string(kPane) + "StartPlayback";
    EXPECT_EQ(paths(), (std::vector<std::string>{strStart, kKeyPath, strStart}));

    const nlohmann::ordered_json stFirst = body(0)["Channels"];
    EXPECT_EQ(keysOf(stFirst), (std::vector<std::string>{"VideoInID", "URL", "LoginName", "PIN", "RSAPublicKey",
                                                         "TransMode", "IsMulticast", "Begin", "End"}));
    std::string strPlain;
    CCommonFuncDEV::StringDecode(stFirst["PIN"].get<std::string>(), strPlain);
    EXPECT_EQ(strPlain, "source-pw");

    // Index 1 is the key fetch, so the second start is at index 2.
    const nlohmann::ordered_json stResent = body(2)["Channels"];
    EXPECT_EQ(keysOf(stResent), (std::vector<std::string>{"VideoInID", "URL", "TransMode", "IsMulticast", "Begin",
                                                          "End", "LoginName", "PIN", "RSAPublicKey"}));
    EXPECT_EQ(stResent["LoginName"], "viewer");
    EXPECT_EQ(m_pHyla->decryptPin(stResent["PIN"].get<std::string>()), std::optional<std::string>("source-pw"));
    EXPECT_EQ(stResent["RSAPublicKey"]["RSAPublicKeyN"], m_pHyla->keyN());
    // The end time has to survive the resend as an integer; by way of a double it would come out
    // as 9007199254740992.
    EXPECT_EQ(stResent["End"].get<std::int64_t>(), 9007199254740993LL);

    // The key is held now: the first request is accepted, and a password that it cannot encrypt is not sent.
    m_pHyla->server().clearRequests();
    ASSERT_EQ(start(udwTaskNo), TAVRIN_TRUE) << TAVRIN_GetLastError();
    // The pane gives the next start a new number, 8 after 7.
    EXPECT_EQ(udwTaskNo, 8U);
    EXPECT_EQ(paths().size(), 1U);
    m_pHyla->server().clearRequests();
    // Overwrites the old password and fills 118 characters. The record was zero-initialized, so
    // the byte after them still ends the string.
    std::memset(m_stChannels.szPassword, 'p', 118);
    EXPECT_EQ(start(udwTaskNo), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_SDK_INTERNAL);
    EXPECT_TRUE(paths().empty());
    EXPECT_EQ(udwTaskNo, 8U);
}

TEST_F(PlaybackTest, AControlIsAsGoodAsTheEnvelopeOfItsReply)
{
    // A literal reply with the result and last error that the control call must make of it.
    struct Row {
        const char* pszName;
        std::string strReply;
        int32_t iResult;
        int iLastError;
    };
    // A refusal passes on the device's own code, while a reply that has no envelope or no content
    // gives -1. A success leaves the last error as it was, hence the 4711 in the last row.
    const Row astRows[] = {
        {"refused", sim::hylaEnvelope(nullptr, 60005), TAVRIN_FALSE, 60005},
        {"no envelope", R"({"StatusCode": 0})", TAVRIN_FALSE, -1},
        {"empty", "", TAVRIN_FALSE, -1},
        {"with data", sim::hylaEnvelope({{"TaskNo", 9}}), TAVRIN_TRUE, 4711},
    };
    for (const Row& stRow : astRows) {
        // The fixed reply takes the place of the pane's own answer, so task 9 does not have to
        // exist.
        m_pHyla->server().setReply("PUT", std::string(kPane) + "ControlPlayback",
                                   {200, {{"Content-Type", "application/json"}}, stRow.strReply});
        // Set before each call, to tell an error written by this call from one that was already
        // there.
        ns_OstrelDEV::setLastError(4711);
        EXPECT_EQ(control(9), stRow.iResult) << stRow.pszName;
        EXPECT_EQ(TAVRIN_GetLastError(), stRow.iLastError) << stRow.pszName;
    }
}

} // namespace
