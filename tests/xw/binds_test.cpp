// Live binds of panes, sequence binds of windows, their control and state, through the exported functions.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/common_func.h"
#include "xw/xw_fixture.h"

using namespace xw_test;

namespace {

constexpr char kWindows[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows";
constexpr char kPane[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/2/Panes/3/LiveBind";
constexpr char kSequence[] = "/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/4/SequenceBind";
constexpr char kKeyPath[] = "/HYLA/V1.0/System/Security/RSA";

using Json = nlohmann::ordered_json;

std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

std::string unscrambled(const std::string& coded)
{
    std::string plain;
    CCommonFuncDEV::StringDecode(coded, plain);
    return plain;
}

std::string scrambled(const std::string& plain)
{
    std::string coded;
    CCommonFuncDEV::StringEncode(plain, coded);
    return coded;
}

tagTAVRINXWVideoSource videoSource()
{
    tagTAVRINXWVideoSource stSource{};
    stSource.stDisplayerID = {9, 9, 9}; // a live bind names its pane by the argument
    stSource.udwVideoInChannelID = 5;
    std::strcpy(stSource.szURL, "rtsp://127.0.0.9:554/live");
    stSource.udwStreamID = 1;
    stSource.bLoginEnable = 1;
    std::strcpy(stSource.szLoginName, "viewer");
    std::strcpy(stSource.szPassword, "source-pw");
    stSource.udwTransMode = 1;
    stSource.bIsMulticast = 1;
    stSource.udwType = 2;
    stSource.udwTCPMode = 1;
    return stSource;
}

/** A window's sequence of `udwRows` sources; rows with an odd index carry no credentials. */
std::unique_ptr<tagTAVRINXWSequenceSourceList> sequence(std::uint32_t udwRows)
{
    auto pstList = std::make_unique<tagTAVRINXWSequenceSourceList>();
    pstList->udwWindowID = 4;
    pstList->udwSourceNum = udwRows;
    for (std::uint32_t i = 0; i < udwRows; ++i) {
        tagTAVRINXWSequenceSource& stRow = pstList->astSources[i];
        stRow.udwSequenceInterval = 10 + i;
        stRow.udwPreset = i;
        stRow.udwVideoInChannelID = 100 + i;
        std::snprintf(stRow.szURL, sizeof(stRow.szURL), "rtsp://127.0.0.9:554/s%u", i);
        stRow.udwStreamID = 1;
        stRow.bLoginEnable = i % 2 == 0 ? 1 : 0;
        std::snprintf(stRow.szLoginName, sizeof(stRow.szLoginName), "user%u", i);
        std::snprintf(stRow.szPassword, sizeof(stRow.szPassword), "pw%u", i);
        stRow.udwType = 3;
    }
    return pstList;
}

class BindTest : public DecoderTest {
protected:
    std::vector<sim::Request> sent(const std::string& strPath) const
    {
        std::vector<sim::Request> vecSent;
        for (const sim::Request& stRequest : m_pHyla->server().requests())
            if (stRequest.path == strPath)
                vecSent.push_back(stRequest);
        return vecSent;
    }
    Json lastBody(const std::string& strPath) const
    {
        const std::vector<sim::Request> vecSent = sent(strPath);
        return vecSent.empty() ? Json() : Json::parse(vecSent.back().body, nullptr, false);
    }
    void fetchKey()
    {
        const ns_OstrelDEV::CLoginInfoHYLAEx stLogin = device().hyla().loginInfo();
        ASSERT_EQ(device().hyla().getRSAPublicKey(stLogin.m_strDeviceIP, static_cast<std::int16_t>(stLogin.m_usPort),
                                                  stLogin.m_strUserName, stLogin.m_strPassword),
                  0);
    }

    tagTAVRINXWDisplayerID m_stPane = {1, 2, 3};
    std::uint32_t m_udwLastChange = 0;
};

TEST_F(BindTest, ALiveBindIsCreatedReadListedAndDeleted)
{
    tagTAVRINXWVideoSource stSource = videoSource();
    ASSERT_EQ(TAVRIN_XW_CreateLiveBind(handle(), &m_stPane, &stSource, &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(m_udwLastChange, 501U);
    const Json stSent = lastBody(kPane);
    EXPECT_EQ(keysOf(stSent), (std::vector<std::string>{"WindowID", "PaneID", "VideoInSource"}));
    EXPECT_EQ(stSent["WindowID"], 2);
    EXPECT_EQ(stSent["PaneID"], 3);
    const Json& stSentSource = stSent["VideoInSource"];
    EXPECT_EQ(keysOf(stSentSource),
              (std::vector<std::string>{"VideoInChannelID", "StreamID", "RSAPublicKey", "LoginName", "PIN", "URL",
                                        "TransMode", "IsMulticast", "Type"}));
    EXPECT_EQ(unscrambled(stSentSource["LoginName"]), "viewer"); // a new adapter scrambles
    EXPECT_EQ(unscrambled(stSentSource["PIN"]), "source-pw");
    EXPECT_EQ(stSentSource["RSAPublicKey"]["RSAPublicKeyN"], "");
    EXPECT_EQ(stSentSource["URL"], "rtsp://127.0.0.9:554/live"); // never rewritten

    // Read back: the pane's window and pane, the source with plain credentials; what the reply cannot say stays.
    tagTAVRINXWVideoSource stRead{};
    stRead.stDisplayerID.udwTVWallID = 7;
    stRead.bLoginEnable = 3;
    ASSERT_EQ(TAVRIN_XW_GetLiveBind(handle(), &m_stPane, &stRead), TAVRIN_TRUE);
    EXPECT_EQ(stRead.stDisplayerID.udwTVWallID, 7U);
    EXPECT_EQ(stRead.stDisplayerID.udwWindowID, 2U);
    EXPECT_EQ(stRead.stDisplayerID.udwPaneID, 3U);
    EXPECT_EQ(stRead.udwVideoInChannelID, 5U);
    EXPECT_STREQ(stRead.szURL, stSource.szURL);
    EXPECT_STREQ(stRead.szLoginName, "viewer");
    EXPECT_STREQ(stRead.szPassword, "source-pw");
    EXPECT_EQ(stRead.udwType, 2U);
    EXPECT_EQ(stRead.bLoginEnable, 3U);

    // A source without its flag sends neither credential.
    stSource.bLoginEnable = 0;
    m_stPane.udwPaneID = 4;
    ASSERT_EQ(TAVRIN_XW_CreateLiveBind(handle(), &m_stPane, &stSource, &m_udwLastChange), TAVRIN_TRUE);
    const Json stBare = lastBody("/HYLA/V1.0/System/Displayer/TVWalls/1/Scenes/Windows/2/Panes/4/LiveBind");
    EXPECT_FALSE(stBare["VideoInSource"].contains("LoginName"));
    EXPECT_FALSE(stBare["VideoInSource"].contains("PIN"));

    void* lpFind = TAVRIN_XW_FindLiveBindList(handle(), 1);
    ASSERT_NE(lpFind, nullptr);
    std::vector<std::uint32_t> vecPanes;
    tagTAVRINXWVideoSource stRow{};
    while (TAVRIN_XW_FindNextLiveBind(lpFind, &stRow) == TAVRIN_TRUE) {
        EXPECT_EQ(stRow.stDisplayerID.udwTVWallID, 0U);
        vecPanes.push_back(stRow.stDisplayerID.udwPaneID);
    }
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(vecPanes, (std::vector<std::uint32_t>{3, 4}));
    EXPECT_EQ(TAVRIN_XW_FindCloseLiveBind(lpFind), TAVRIN_TRUE);

    m_stPane.udwPaneID = 3;
    ASSERT_EQ(TAVRIN_XW_DeleteLiveBind(handle(), &m_stPane, &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(m_udwLastChange, 503U);
    EXPECT_EQ(sent(kPane).back().body, "");
    EXPECT_EQ(TAVRIN_XW_GetLiveBind(handle(), &m_stPane, &stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);
}

TEST_F(BindTest, AnEmptyLiveBindListGivesAHandleThatEndsAtOnce)
{
    void* lpFind = TAVRIN_XW_FindLiveBindList(handle(), 2);
    ASSERT_NE(lpFind, nullptr);
    tagTAVRINXWVideoSource stRow{};
    EXPECT_EQ(TAVRIN_XW_FindNextLiveBind(lpFind, &stRow), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    // A list of another kind is not this family's.
    tagTAVRINXWSequenceStatus stStatus{};
    EXPECT_EQ(TAVRIN_XW_FindNextSequenceStatus(lpFind, &stStatus), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_XW_FindCloseSequenceBind(lpFind), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_XW_FindCloseLiveBind(lpFind), TAVRIN_TRUE);

    // Without the list itself the reply cannot be read.
    m_pHyla->server().setReply("GET", std::string(kWindows) + "/LiveBind", sim::hylaReply({{"Num", 0}}));
    EXPECT_EQ(TAVRIN_XW_FindLiveBindList(handle(), 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
}

TEST_F(BindTest, AThreeSourceSequenceIsWrittenReadListedControlledAndDeleted)
{
    const auto pstList = sequence(3);
    ASSERT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(m_udwLastChange, 501U);
    const Json stSent = lastBody(kSequence);
    EXPECT_EQ(keysOf(stSent), (std::vector<std::string>{"WindowID", "RSAPublicKey", "VideoInSourceList"}));
    ASSERT_EQ(stSent["VideoInSourceList"].size(), 3U);
    EXPECT_EQ(keysOf(stSent["VideoInSourceList"][0]),
              (std::vector<std::string>{"VideoInChannelID", "StreamID", "LoginName", "PIN", "URL", "TransMode",
                                        "IsMulticast", "Type", "Preset", "SequenceInterval"}));
    EXPECT_FALSE(stSent["VideoInSourceList"][1].contains("PIN"));
    EXPECT_EQ(unscrambled(stSent["VideoInSourceList"][2]["PIN"]), "pw2");

    // The single read fills in place and keeps the caller's flags.
    auto pstRead = std::make_unique<tagTAVRINXWSequenceSourceList>();
    pstRead->udwWindowID = 4;
    pstRead->astSources[1].bLoginEnable = 7;
    pstRead->astSources[3].udwPreset = 99;
    ASSERT_EQ(TAVRIN_XW_GetSequenceBind(handle(), 1, pstRead.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstRead->udwSourceNum, 3U);
    EXPECT_STREQ(pstRead->astSources[2].szLoginName, "user2");
    EXPECT_STREQ(pstRead->astSources[2].szPassword, "pw2");
    EXPECT_STREQ(pstRead->astSources[1].szPassword, ""); // sent without credentials
    EXPECT_EQ(pstRead->astSources[1].udwSequenceInterval, 11U);
    EXPECT_EQ(pstRead->astSources[1].bLoginEnable, 7U);
    EXPECT_EQ(pstRead->astSources[3].udwPreset, 99U);

    // The list's records start zeroed, so one written back unchanged carries no credentials.
    void* lpFind = TAVRIN_XW_FindSequenceBindList(handle(), 1);
    ASSERT_NE(lpFind, nullptr);
    auto pstFound = std::make_unique<tagTAVRINXWSequenceSourceList>();
    std::memset(pstFound.get(), 0xff, sizeof(*pstFound));
    ASSERT_EQ(TAVRIN_XW_FindNextSequenceBind(lpFind, pstFound.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstFound->udwWindowID, 4U);
    EXPECT_EQ(pstFound->udwSourceNum, 3U);
    EXPECT_EQ(pstFound->astSources[0].bLoginEnable, 0U);
    EXPECT_EQ(pstFound->astSources[3].udwVideoInChannelID, 0U);
    EXPECT_EQ(TAVRIN_XW_FindNextSequenceBind(lpFind, pstFound.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_XW_FindCloseSequenceBind(lpFind), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstFound.get(), &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(kSequence).dump().find("PIN"), std::string::npos);

    // Control: the state list shows what the sequence was last told.
    const auto states = [this] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> vecStates;
        void* lpStates = TAVRIN_XW_FindSequenceStatusList(handle(), 1);
        tagTAVRINXWSequenceStatus stStatus{};
        while (lpStates && TAVRIN_XW_FindNextSequenceStatus(lpStates, &stStatus) == TAVRIN_TRUE)
            vecStates.emplace_back(stStatus.udwWindowID, stStatus.udwStatus);
        EXPECT_EQ(TAVRIN_XW_FindCloseSequenceStatus(lpStates), TAVRIN_TRUE);
        return vecStates;
    };
    EXPECT_EQ(states(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 0}}));
    ASSERT_EQ(TAVRIN_XW_ControlSequence(handle(), 1, 4, 2), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(std::string(kWindows) + "/SequenceCtrl"), (Json{{"WindowID", 4}, {"Operation", 2}}));
    EXPECT_EQ(states(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 2}}));
    EXPECT_EQ(TAVRIN_XW_ControlSequence(handle(), 1, 5, 2), TAVRIN_FALSE); // a window without a sequence
    EXPECT_EQ(TAVRIN_GetLastError(), 60002);

    ASSERT_EQ(TAVRIN_XW_ModifySequenceInterval(handle(), 1, 4, 30), TAVRIN_TRUE);
    EXPECT_EQ(lastBody(std::string(kWindows) + "/ModifySequenceInterval"),
              (Json{{"WindowID", 4}, {"SequenceInterval", 30}}));
    ASSERT_EQ(TAVRIN_XW_GetSequenceBind(handle(), 1, pstRead.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstRead->astSources[2].udwSequenceInterval, 30U);

    ASSERT_EQ(TAVRIN_XW_DeleteSequenceBind(handle(), 1, 4, &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(m_udwLastChange, 503U);
    // Nothing bound: the device counts nothing.
    EXPECT_EQ(TAVRIN_XW_FindSequenceBindList(handle(), 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_XW_FindSequenceStatusList(handle(), 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(BindTest, ASequenceHoldsAtMost128Sources)
{
    Json stSources = Json::array();
    for (int i = 0; i < 130; ++i)
        stSources.push_back({{"VideoInChannelID", i}, {"URL", "rtsp://127.0.0.9/" + std::to_string(i)}});
    m_pHyla->server().setReply("GET", kSequence, sim::hylaReply({{"WindowID", 4}, {"VideoInSourceList", stSources}}));
    auto pstList = std::make_unique<tagTAVRINXWSequenceSourceList>();
    pstList->udwWindowID = 4;
    ASSERT_EQ(TAVRIN_XW_GetSequenceBind(handle(), 1, pstList.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstList->udwSourceNum, 128U);
    EXPECT_EQ(pstList->astSources[127].udwVideoInChannelID, 127U);
    EXPECT_EQ(pstList->byRes[0], 0); // nothing written behind the rows

    // A list's records hold as many too, and its count only gates it.
    m_pHyla->server().setReply(
        "GET", std::string(kWindows) + "/SequenceBind",
        sim::hylaReply(
            {{"Num", 1},
             {"SequenceBindInfos", {{{"WindowID", 1}, {"VideoInSourceList", stSources}}, {{"WindowID", 2}}}}}));
    EXPECT_EQ(TAVRIN_XW_FindSequenceBindList(handle(), 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    EXPECT_TRUE(logged("findXWSequenceBind fail, VideoInSourceList is NULL"));

    pstList->udwSourceNum = 129;
    m_pHyla->server().clearRequests();
    EXPECT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pHyla->server().requests().empty());
}

TEST_F(BindTest, A60068BringsOneKeyFetchAndAResendWithTheRowsEncrypted)
{
    // The decoder takes a sequence only when each row with credentials carries its password encrypted.
    int iRefusals = 1;
    m_pHyla->server().setHandler("PUT", kSequence, [&](const sim::Request& stRequest) {
        const Json stBody = Json::parse(stRequest.body, nullptr, false);
        const auto password = [&](std::size_t i) {
            const Json& stRow = stBody["VideoInSourceList"][i];
            return stRow.contains("PIN") ? m_pHyla->decryptPin(stRow["PIN"]) : std::nullopt;
        };
        if (iRefusals-- > 0 || password(0) != std::optional<std::string>("pw0"))
            return sim::hylaReply(nullptr, 60068);
        return sim::hylaReply({{"LastChange", 77}});
    });
    const auto pstList = sequence(3);
    ASSERT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(m_udwLastChange, 77U);
    std::vector<std::string> vecPaths;
    for (const sim::Request& stRequest : m_pHyla->server().requests())
        vecPaths.push_back(stRequest.path);
    EXPECT_EQ(vecPaths, (std::vector<std::string>{kSequence, kKeyPath, kSequence}));
    const Json stFirst = Json::parse(sent(kSequence).front().body);
    EXPECT_EQ(unscrambled(stFirst["VideoInSourceList"][0]["PIN"]), "pw0"); // the adapter's mode until then
    EXPECT_EQ(stFirst["RSAPublicKey"]["RSAPublicKeyN"], "");
    const Json stResent = lastBody(kSequence);
    EXPECT_EQ(keysOf(stResent), (std::vector<std::string>{"WindowID", "RSAPublicKey", "VideoInSourceList"}));
    EXPECT_EQ(stResent["RSAPublicKey"]["RSAPublicKeyN"], m_pHyla->keyN());
    const Json& stRows = stResent["VideoInSourceList"];
    EXPECT_EQ(stRows[0]["LoginName"], "user0"); // plain in RSA mode
    EXPECT_EQ(m_pHyla->decryptPin(stRows[2]["PIN"]), std::optional<std::string>("pw2"));
    EXPECT_FALSE(stRows[1].contains("PIN")); // the row's flag still holds

    // A live bind's resend always carries the credentials, at the end of its source.
    iRefusals = 1;
    m_pHyla->server().setHandler("PUT", kPane, [&](const sim::Request&) {
        if (iRefusals-- > 0)
            return sim::hylaReply(nullptr, 60068);
        return sim::hylaReply({{"LastChange", 88}});
    });
    tagTAVRINXWVideoSource stSource = videoSource();
    stSource.bLoginEnable = 0;
    ASSERT_EQ(TAVRIN_XW_CreateLiveBind(handle(), &m_stPane, &stSource, &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(m_udwLastChange, 88U);
    const Json stLive = lastBody(kPane)["VideoInSource"];
    const std::vector<std::string> vecKeys = keysOf(stLive);
    EXPECT_EQ(std::vector<std::string>(vecKeys.end() - 3, vecKeys.end()),
              (std::vector<std::string>{"LoginName", "PIN", "RSAPublicKey"}));
    EXPECT_EQ(m_pHyla->decryptPin(stLive["PIN"]), std::optional<std::string>("source-pw"));
}

TEST_F(BindTest, BindsWrittenWithTheDevicesKeyReadBackTheirCredentials)
{
    // In RSA mode the name goes plain and the password encrypted; the device answers both scrambled, as always.
    fetchKey();
    tagTAVRINXWVideoSource stSource = videoSource();
    ASSERT_EQ(TAVRIN_XW_CreateLiveBind(handle(), &m_stPane, &stSource, &m_udwLastChange), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    tagTAVRINXWVideoSource stLive{};
    ASSERT_EQ(TAVRIN_XW_GetLiveBind(handle(), &m_stPane, &stLive), TAVRIN_TRUE);
    EXPECT_STREQ(stLive.szLoginName, "viewer");
    EXPECT_STREQ(stLive.szPassword, "source-pw");

    const auto pstList = sequence(3);
    ASSERT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_TRUE)
        << TAVRIN_GetLastError();
    EXPECT_EQ(lastBody(kSequence)["VideoInSourceList"][2]["LoginName"], "user2");
    auto pstRead = std::make_unique<tagTAVRINXWSequenceSourceList>();
    pstRead->udwWindowID = 4;
    ASSERT_EQ(TAVRIN_XW_GetSequenceBind(handle(), 1, pstRead.get()), TAVRIN_TRUE);
    EXPECT_STREQ(pstRead->astSources[2].szLoginName, "user2");
    EXPECT_STREQ(pstRead->astSources[2].szPassword, "pw2");
}

TEST_F(BindTest, TheResendIsFinalAndAFailedKeyFetchEndsTheWrite)
{
    m_pHyla->server().setReply("PUT", kSequence, sim::hylaReply(nullptr, 60068));
    const auto pstList = sequence(1);
    EXPECT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60068);
    EXPECT_EQ(sent(kSequence).size(), 2U);

    m_pHyla->server().clearRequests();
    m_pHyla->server().setReply("GET", kKeyPath, sim::hylaReply(nullptr, 60010));
    EXPECT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60010);
    EXPECT_EQ(sent(kSequence).size(), 1U);
    EXPECT_TRUE(logged("Get RSA Public Key faild"));
}

TEST_F(BindTest, CredentialsThatCannotBeEncodedAreNeverSent)
{
    const auto pstList = sequence(1);
    tagTAVRINXWVideoSource stSource = videoSource();
    const auto expectRefused = [&](int iCode, const char* pszCase) {
        m_pHyla->server().clearRequests();
        EXPECT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), iCode) << pszCase;
        EXPECT_EQ(TAVRIN_XW_CreateLiveBind(handle(), &m_stPane, &stSource, &m_udwLastChange), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), iCode) << pszCase;
        EXPECT_TRUE(m_pHyla->server().requests().empty()) << pszCase;
    };

    // Scrambled, a credential is never cut.
    std::memset(pstList->astSources[0].szLoginName, 'u', 193);
    std::memset(stSource.szLoginName, 'u', 193);
    expectRefused(TAVRIN_E_INVALID_PARAM, "scrambled name of 193");

    // With the key held, a password too long for it.
    fetchKey();
    std::strcpy(pstList->astSources[0].szLoginName, "user0");
    std::strcpy(stSource.szLoginName, "viewer");
    std::memset(pstList->astSources[0].szPassword, 'p', 118);
    std::memset(stSource.szPassword, 'p', 118);
    expectRefused(TAVRIN_E_SDK_INTERNAL, "password of 118 under RSA");

    // The longest that fits goes, and the device reads it.
    pstList->astSources[0].szPassword[117] = '\0';
    ASSERT_EQ(TAVRIN_XW_CreateSequenceBind(handle(), 1, pstList.get(), &m_udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(m_pHyla->decryptPin(lastBody(kSequence)["VideoInSourceList"][0]["PIN"]), std::string(117, 'p'));
}

TEST_F(BindTest, AFailingReplyLeavesNoCredentialInTheLog)
{
    const nlohmann::json stBind = {{"WindowID", 2},
                                   {"PaneID", 3},
                                   {"VideoInSource",
                                    {{"URL", "rtsp://admin:s3cret-url@127.0.0.9:554/a"},
                                     {"LoginName", scrambled("admin")},
                                     {"PIN", "pin-in-reply"}}}};
    m_pHyla->server().setReply("GET", std::string(kWindows) + "/LiveBind",
                               sim::hylaReply({{"LiveBindInfos", {stBind, {{"WindowID", 3}}}}}));
    EXPECT_EQ(TAVRIN_XW_FindLiveBindList(handle(), 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), -1);
    m_pHyla->server().setReply("GET", kPane, sim::hylaReply(stBind, 60009));
    tagTAVRINXWVideoSource stRead{};
    EXPECT_EQ(TAVRIN_XW_GetLiveBind(handle(), &m_stPane, &stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 60009);

    EXPECT_TRUE(logged("VideoInSource is NULL"));
    EXPECT_TRUE(logged("Parse responce fail, retcode : 60009"));
    for (const std::string& strLine : m_oLog.all()) {
        EXPECT_EQ(strLine.find("s3cret-url"), std::string::npos) << strLine;
        EXPECT_EQ(strLine.find("pin-in-reply"), std::string::npos) << strLine;
    }
}

} // namespace
