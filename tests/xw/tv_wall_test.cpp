// TV walls through the exported functions, against a simulated decoder that keeps them as written.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "xw/xw_fixture.h"

using namespace session_test;
using namespace xw_test;

namespace {

// Drives the exported TV wall calls and checks both sides of each: the caller's record and the
// JSON that reached the simulated decoder. The first test takes one wall through create, read,
// modify, list and delete, so its steps depend on their order and on the ID the create returned.
// The later tests either stop before a request is sent or replace the GET reply with setReply to
// shape lists, counts and formats. Numeric format codes live in the record and format names travel
// in the JSON, so many checks pin one code to one name.
constexpr char kWallsPath[] = "/HYLA/V1.0/System/Displayer/TVWalls";

// Supplies a valid wall record for tests to bend, and access to what was sent. The simulated
// server comes from the base fixture through m_pHyla.
class TVWallTest : public DecoderTest {
protected:
    // The record is some 32 KB: kept off the stack.
    static std::unique_ptr<tagTAVRINXWTVWallCfg> wall()
    {
        // make_unique value-initialises the record, so fields not set below are zero. That
        // includes udwID, which is why the 1 seen after the create must have been written by the
        // call.
        auto pstWall = std::make_unique<tagTAVRINXWTVWallCfg>();
        std::strcpy(pstWall->szName, "Hall");
        pstWall->udwRowScreenNum = 2;
        pstWall->udwColumnScreenNum = 3;
        // Code 14 stands for 1920x1080@60 and code 22 below for 3840x2160@60. The first test
        // checks both names in the JSON that is sent.
        pstWall->udwFormat = 14;
        pstWall->stLEDResolution = {1920, 1080};
        pstWall->udwFormatSpecNum = 1;
        pstWall->astFormatSpec[0].udwScreenID = 4;
        pstWall->astFormatSpec[0].udwFormat = 22;
        pstWall->udwVideoOutInfoNum = 2;
        pstWall->astVideoOutInfo[0] = {1, 11, {}};
        pstWall->astVideoOutInfo[1] = {2, 12, {}};
        return pstWall;
    }
    // Searches from the newest request backwards, so with several requests of one method the
    // latest wins. Without a match it returns a JSON null; a body that does not parse gives a
    // discarded value instead of an exception.
    nlohmann::json lastBody(const std::string& strMethod) const
    {
        // The copy keeps the reverse iterators valid for the whole search.
        const auto requests = m_pHyla->server().requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->method == strMethod)
                return nlohmann::json::parse(it->body, nullptr, false);
        return nullptr;
    }
};

TEST_F(TVWallTest, AWallIsCreatedReadModifiedListedAndDeleted)
{
    const auto pstWall = wall();
    std::uint32_t udwLastChange = 0;
    ASSERT_EQ(TAVRIN_XW_CreateTVWallCfg(handle(), pstWall.get(), &udwLastChange), TAVRIN_TRUE);
    // The create writes the new ID back into the caller's record. The const above covers the
    // pointer and not the record it points to.
    EXPECT_EQ(pstWall->udwID, 1U);
    // The simulated change counter moves by one for each change: 101 here, 102 after the modify
    // and 103 after the delete. The reads and the listing in between leave it alone.
    EXPECT_EQ(udwLastChange, 101U);
    const nlohmann::json stSent = lastBody("POST");
    EXPECT_EQ(stSent["Format"], "1920x1080@60");
    EXPECT_EQ(stSent["SpecialFormats"], nlohmann::json::parse(R"([{"ScreenID": 4, "Format": "3840x2160@60"}])"));
    // A list without entries is sent as an empty array rather than left out.
    EXPECT_EQ(stSent["SpecialLEDResolution"], nlohmann::json::array());
    EXPECT_EQ(stSent["VideoOutInfos"].size(), 2U);
    EXPECT_EQ(stSent["LEDResolution"]["Height"], 1080);
    EXPECT_FALSE(stSent.contains("udwFormat"));
    EXPECT_NE(m_pHyla->server().requests().back().body.find('\n'), std::string::npos); // printed formatted

    auto pstRead = std::make_unique<tagTAVRINXWTVWallCfg>();
    // The ID is the input of a read: it selects the wall, and the rest of the record is filled
    // from the reply.
    pstRead->udwID = 1;
    ASSERT_EQ(TAVRIN_XW_GetTVWallCfg(handle(), pstRead.get()), TAVRIN_TRUE);
    EXPECT_STREQ(pstRead->szName, "Hall");
    EXPECT_EQ(pstRead->udwFormat, 14U);
    EXPECT_EQ(pstRead->udwFormatSpecNum, 1U);
    EXPECT_EQ(pstRead->astFormatSpec[0].udwFormat, 22U);
    // A special format comes back twice, as the code and as the text the device sent.
    EXPECT_STREQ(pstRead->astFormatSpec[0].szFormat, "3840x2160@60");
    EXPECT_EQ(pstRead->astVideoOutInfo[1].udwVideoOutID, 12U);

    // The modify reuses the record just read, so the special format read from the device goes back
    // with it. The listing below relies on that when it still finds code 22.
    pstRead->udwFormat = 21;
    std::strcpy(pstRead->szName, "Hall B");
    ASSERT_EQ(TAVRIN_XW_ModifyTVWallCfg(handle(), pstRead.get(), &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 102U);
    EXPECT_EQ(m_pHyla->server().requests().back().path, std::string(kWallsPath) + "/1");

    void* lpFind = TAVRIN_XW_FindTVWallCfgList(handle());
    ASSERT_NE(lpFind, nullptr);
    auto pstNext = std::make_unique<tagTAVRINXWTVWallCfg>();
    ASSERT_EQ(TAVRIN_XW_FindNextTVWallCfg(lpFind, pstNext.get()), TAVRIN_TRUE);
    EXPECT_STREQ(pstNext->szName, "Hall B");
    EXPECT_EQ(pstNext->udwFormat, 21U);
    EXPECT_EQ(pstNext->astFormatSpec[0].udwFormat, 22U);
    // One wall exists, so the second step runs off the end. That is reported as FALSE with
    // TAVRIN_E_NO_RESULT, which separates it from the closed handle below.
    EXPECT_EQ(TAVRIN_XW_FindNextTVWallCfg(lpFind, pstNext.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_XW_FindCloseTVWallCfg(lpFind), TAVRIN_TRUE);
    // Closing a second time still returns TRUE, while stepping a closed handle fails with an error
    // of its own.
    EXPECT_EQ(TAVRIN_XW_FindCloseTVWallCfg(lpFind), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_XW_FindNextTVWallCfg(lpFind, pstNext.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);

    ASSERT_EQ(TAVRIN_XW_DeleteTVWallCfg(handle(), 1, &udwLastChange), TAVRIN_TRUE);
    EXPECT_EQ(udwLastChange, 103U);
    // With the last wall gone the find gives no handle at all, so there is nothing to close.
    EXPECT_EQ(TAVRIN_XW_FindTVWallCfgList(handle()), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_TRUE(logged("TVWalls Num is NULL"));
}

TEST_F(TVWallTest, UnknownFormatCodesAreRefusedBeforeAnyRequest)
{
    const auto pstWall = wall();
    // The 5 is a marker: both refused calls must leave the change counter of the caller as it was.
    std::uint32_t udwLastChange = 5;
    pstWall->udwFormat = 7;
    EXPECT_EQ(TAVRIN_XW_CreateTVWallCfg(handle(), pstWall.get(), &udwLastChange), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(logged("XW Create TVWall CFG fail, udwFormat : 7"));

    pstWall->udwFormat = 14;
    // Entry 0 still holds the known code 22 and entry 1 gets the unknown 18. The refusal therefore
    // comes at index 1, after entry 0 has been converted.
    pstWall->udwFormatSpecNum = 2;
    pstWall->astFormatSpec[1].udwFormat = 18;
    pstWall->udwID = 1;
    EXPECT_EQ(TAVRIN_XW_ModifyTVWallCfg(handle(), pstWall.get(), &udwLastChange), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(logged("XW Modify TVWall CFG fail, astFormatSpec[1].udwFormat : 18"));
    EXPECT_STREQ(pstWall->astFormatSpec[0].szFormat, "3840x2160@60"); // converted before the failure
    EXPECT_TRUE(m_pHyla->server().requests().empty());
    EXPECT_EQ(udwLastChange, 5U);
}

TEST_F(TVWallTest, ReadsCutListsToTheRecordAndKeepWhatTheReplyLacks)
{
    nlohmann::json stFormats = nlohmann::json::array();
    // 300 entries exceed the 256 the record holds. Entry 1 alone has an unknown name, to show that
    // it does not stop the entries after it.
    for (int i = 0; i < 300; ++i)
        stFormats.push_back({{"ScreenID", i}, {"Format", i == 1 ? "720x576@50" : "1280x720@50"}});
    nlohmann::json stOuts = nlohmann::json::array();
    // 70 outputs exceed the 64 the record holds. The last one kept is index 63, whose ID is 100 +
    // 63 = 163.
    for (int i = 0; i < 70; ++i)
        stOuts.push_back({{"ScreenID", i}, {"VideoOutID", 100 + i}});
    const std::string strPath = std::string(kWallsPath) + "/9";
    m_pHyla->server().setReply(
        "GET", strPath,
        {200,
         {},
         sim::hylaEnvelope(
             {{"ID", 9}, {"Format", "1280x720@60"}, {"SpecialFormats", stFormats}, {"VideoOutInfos", stOuts}})});
    auto pstWall = std::make_unique<tagTAVRINXWTVWallCfg>();
    pstWall->udwID = 9;
    // The reply has neither LEDResolution nor a special resolution list, so these preset values
    // must survive the read.
    pstWall->stLEDResolution = {7, 8};
    pstWall->udwSpecialLEDResolutionNum = 3;
    ASSERT_EQ(TAVRIN_XW_GetTVWallCfg(handle(), pstWall.get()), TAVRIN_TRUE);
    EXPECT_EQ(pstWall->udwFormat, 6U);
    EXPECT_EQ(pstWall->udwFormatSpecNum, 256U);
    EXPECT_EQ(pstWall->astFormatSpec[255].udwScreenID, 255U);
    // An unknown special format becomes 255, keeps its text and is logged, yet the read succeeds.
    // The same fault in the wall's own format makes the read fail, as the end of this test shows.
    EXPECT_EQ(pstWall->astFormatSpec[1].udwFormat, 255U);
    EXPECT_STREQ(pstWall->astFormatSpec[1].szFormat, "720x576@50");
    EXPECT_EQ(pstWall->astFormatSpec[2].udwFormat, 5U);
    EXPECT_TRUE(logged("XWFormat_atoi fail, aszFormatName[1] : 720x576@50"));
    EXPECT_EQ(pstWall->udwVideoOutInfoNum, 64U);
    EXPECT_EQ(pstWall->astVideoOutInfo[63].udwVideoOutID, 163U);
    EXPECT_EQ(pstWall->stLEDResolution.udwWidth, 7U);
    EXPECT_EQ(pstWall->udwSpecialLEDResolutionNum, 3U);
    EXPECT_TRUE(logged("LEDResolution is NULL"));

    // The wall's own format must be known.
    m_pHyla->server().setReply("GET", strPath, {200, {}, sim::hylaEnvelope({{"ID", 9}, {"Format", "800x600@60"}})});
    EXPECT_EQ(TAVRIN_XW_GetTVWallCfg(handle(), pstWall.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    // The failed read has already replaced the earlier code 6 with 255, so a caller cannot count
    // on an unchanged record after a failure.
    EXPECT_EQ(pstWall->udwFormat, 255U);
}

TEST_F(TVWallTest, TheListIsGatedByItsCountAndFollowsTheArray)
{
    const auto wallItem = [](int iID) { return nlohmann::json{{"ID", iID}, {"Format", "1920x1080@25"}}; };
    struct Row {
        const char* pszCase;
        nlohmann::json stData;
        int iCode; // 0: a handle
        std::size_t uiRecords;
    };
    // The count decides first: 0 or missing means no result even when walls are listed. Once it is
    // not 0, the array decides: with a count of 1 and three walls, three records come out, and an
    // empty array gives a handle that yields none. One unknown format refuses the whole list.
    const Row astRows[] = {
        {"count 0", {{"Num", 0}, {"TVWalls", {wallItem(1)}}}, TAVRIN_E_NO_RESULT, 0},
        {"no count", {{"TVWalls", {wallItem(1)}}}, TAVRIN_E_NO_RESULT, 0},
        {"no list", {{"Num", 2}}, TAVRIN_E_FAILED, 0},
        {"more than counted", {{"Num", 1}, {"TVWalls", {wallItem(1), wallItem(2), wallItem(3)}}}, 0, 3},
        {"empty list", {{"Num", 2}, {"TVWalls", nlohmann::json::array()}}, 0, 0},
        {"unknown format", {{"Num", 1}, {"TVWalls", {{{"ID", 1}, {"Format", "x"}}}}}, TAVRIN_E_INVALID_PARAM, 0},
    };
    for (const Row& stRow : astRows) {
        m_pHyla->server().setReply("GET", kWallsPath, {200, {}, sim::hylaEnvelope(stRow.stData)});
        void* lpFind = TAVRIN_XW_FindTVWallCfgList(handle());
        if (stRow.iCode != 0) {
            EXPECT_EQ(lpFind, nullptr) << stRow.pszCase;
            EXPECT_EQ(TAVRIN_GetLastError(), stRow.iCode) << stRow.pszCase;
            continue;
        }
        ASSERT_NE(lpFind, nullptr) << stRow.pszCase;
        auto pstNext = std::make_unique<tagTAVRINXWTVWallCfg>();
        std::size_t uiRecords = 0;
        while (TAVRIN_XW_FindNextTVWallCfg(lpFind, pstNext.get()) == TAVRIN_TRUE) {
            ++uiRecords;
            // The walls are numbered from 1 in array order, so comparing the ID with the running
            // count also checks the order.
            EXPECT_EQ(pstNext->udwID, uiRecords) << stRow.pszCase;
            EXPECT_EQ(pstNext->udwFormat, 11U) << stRow.pszCase;
        }
        EXPECT_EQ(uiRecords, stRow.uiRecords) << stRow.pszCase;
        EXPECT_EQ(TAVRIN_XW_FindCloseTVWallCfg(lpFind), TAVRIN_TRUE);
    }
}

} // namespace
