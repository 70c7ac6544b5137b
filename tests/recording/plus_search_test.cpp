// The plus-service recording and smart searches against the simulated recorder: the start requests by record type
// and by motion grid, the result loop, and the codes of odd answers.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "base/log_capture.h"
#include "recording/recorder.h"

namespace {

// Characters outside the alphabet, such as the closing "=" or a line break, are skipped, not
// refused. Bits left over at the end that do not fill a byte are dropped, so padded and unpadded
// text give the same bytes.
std::vector<unsigned char> fromBase64(const std::string& strText)
{
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> out;
    unsigned uBits = 0;
    int iCount = 0;
    for (const char c : strText) {
        const std::size_t uiAt = kAlphabet.find(c);
        if (uiAt == std::string::npos)
            continue;
        // The accumulator is never cleared: being unsigned, it sheds its oldest bits off the top,
        // and at most 12 of its low bits are still due to be read.
        uBits = (uBits << 6) | static_cast<unsigned>(uiAt);
        iCount += 6;
        // "TQ==" gives 19 and 16, so the bits are 19 * 64 + 16 = 1232 with 12 counted. Shifting
        // right by the 4 that remain gives 77, one byte, and those 4 bits are never put out.
        if (iCount >= 8) {
            iCount -= 8;
            out.push_back(static_cast<unsigned char>((uBits >> iCount) & 0xFFU));
        }
    }
    return out;
}

// The span is one whole day from kDay, 86400 seconds, and the fields not set here are zero.
tagTAVRINFindCond findCond(int iFileType, int iStreamType = 0)
{
    tagTAVRINFindCond stCond{};
    stCond.dwFileType = iFileType;
    stCond.dwStreamType = iStreamType;
    stCond.beginTime = kDay;
    stCond.endTime = kDay + 86400;
    return stCond;
}

// Five hits at three to a reply need two passes, 3 and then 2.
TEST(PlusSearch, CollectsEveryHitOverTwoPassesAndEndsTheSearch)
{
    std::vector<sim::Recording> recordings;
    for (int i = 0; i < 5; ++i)
        recordings.push_back(recording("Rec_" + std::to_string(i), kDay + i * 1000, kDay + i * 1000 + 600,
                                       {"Motion", i == 0 ? "Manual" : "motion"}));
    // This one lies inside the day asked for and differs by its type, so a list of exactly five
    // shows that the type filter took effect.
    recordings.push_back(recording("Rec_normal", kDay, kDay + 60, {"Normal"}));
    Recorder recorder(recordings, 3);

    std::string strToken;
    // Later steps need the token, so a failure here ends the test instead of searching with an
    // empty one.
    ASSERT_EQ(recorder.onvif.startRecordingSearch("VideoSource_1", findCond(2), strToken), 0);
    CRecordQryList oList;
    ASSERT_EQ(recorder.onvif.getRecordingSearchResults(strToken, oList), 0);
    EXPECT_EQ(recorder.onvif.endRecordingSearch(strToken), 0);

    ASSERT_EQ(oList.size(), 5U);
    int i = 0;
    // The counter ties each hit to the recording made with the same number, so the order across
    // the two replies is checked as well. Record types come back as numbers, Motion as 2 and
    // Manual as 4.
    for (const CRecordParam& stRecord : oList.records()) {
        EXPECT_EQ(stRecord.m_strRecordingToken, "Rec_" + std::to_string(i));
        EXPECT_EQ(stRecord.m_tBeginTime, kDay + i * 1000);
        EXPECT_EQ(stRecord.m_tEndTime, kDay + i * 1000 + 600);
        // Names are matched exactly: "motion" names no record type.
        EXPECT_EQ(stRecord.m_lstRecordType, (i == 0 ? std::list<std::int32_t>{2, 4} : std::list<std::int32_t>{2}));
        ++i;
    }
    // The Recorder clears the login's requests, so the list starts with the search. There is no
    // third pass after the second reply, and the search is ended just once.
    EXPECT_EQ(recorder.device.operations(),
              (std::vector<std::string>{"StartRecordingSearch", "GetRecordingSearchResults",
                                        "GetRecordingSearchResults", "EndRecordingSearch"}));
    const sim::SoapRequest start = recorder.requestsOf("StartRecordingSearch").at(0);
    EXPECT_EQ(start.path, "/onvif/plus");
    EXPECT_EQ(start.ns, "http://www.onvif.org/ver10/plus/wsdl");
    EXPECT_EQ(start.field("Scope/IncludedSources"), "VideoSource_1");
    EXPECT_EQ(start.field("Scope/Filter/RecordingType"), "Motion");
    EXPECT_EQ(start.field("Scope/Filter/RelationType"), "And");
    // Stream type 0 sends no extension at all; the next test shows that 2 does.
    EXPECT_FALSE(start.has("Scope/Filter/Extension"));
    EXPECT_FALSE(start.has("Scope/Filter/SmartRule"));
    EXPECT_EQ(start.field("StartPoint"), "2026-12-01T00:00:00Z");
    EXPECT_EQ(start.field("KeepAliveTime"), "PT0S");
    EXPECT_FALSE(start.has("MaxMatches"));
    // The second pass is the one looked at, which shows that the token and the limits are sent
    // again with each request and not just with the first.
    const sim::SoapRequest pass = recorder.requestsOf("GetRecordingSearchResults").at(1);
    EXPECT_TRUE(pass.authorized);
    EXPECT_EQ(pass.field("SearchToken"), strToken);
    EXPECT_EQ(pass.field("MinResults"), "0");
    EXPECT_EQ(pass.field("MaxResults"), "256");
    EXPECT_FALSE(pass.has("WaitTime"));
    EXPECT_EQ(recorder.requestsOf("EndRecordingSearch").at(0).field("SearchToken"), strToken);
}

// Type 12 is the highest that the tests see accepted, and the source's 40 characters must arrive
// without being cut.
TEST(PlusSearch, TheThirdStreamAndTheWholeReferenceGoOut)
{
    Recorder recorder({});
    const std::string strLong(40, 'v');
    std::string strToken;
    ASSERT_EQ(recorder.onvif.startRecordingSearch(strLong, findCond(12, 2), strToken), 0);
    const sim::SoapRequest start = recorder.requestsOf("StartRecordingSearch").at(0);
    EXPECT_EQ(start.field("Scope/IncludedSources"), strLong);
    EXPECT_EQ(start.field("Scope/Filter/RecordingType"), "SmartTracking");
    EXPECT_EQ(start.field("Scope/Filter/Extension/StreamType"), "Third");

    // The accepted search is removed from the record first, so that the check for no requests
    // covers the refused types alone.
    recorder.device.clearRequests();
    // 0 and 13 lie just outside the accepted types 1 and 12. Each is refused with 5 before
    // anything goes to the device.
    for (const int iType : {0, 13, -1}) {
        SCOPED_TRACE(iType);
        EXPECT_EQ(recorder.onvif.startRecordingSearch("VideoSource_1", findCond(iType), strToken), 5);
    }
    EXPECT_TRUE(recorder.device.requests().empty());
}

// Cells are numbered row by row and packed eight to a byte, the first in the highest bit. The
// first and the last cell are selected to pin down both ends of that order.
TEST(PlusSearch, TheGridGoesOutAsAMaskOfCells)
{
    Recorder recorder({});
    std::uint8_t abyGrid[18][22] = {};
    abyGrid[0][0] = 1;
    abyGrid[0][1] = 2; // not a selection
    // This is cell 17 * 22 + 21 = 395. 395 / 8 is byte 49 with 3 over, and 128 shifted right by 3
    // is 16, the value expected below.
    abyGrid[17][21] = 1;
    COnvifFindSmartCond stCond;
    stCond.m_strRelation = "And";
    stCond.m_iColumns = 22;
    stCond.m_iRows = 18;
    stCond.m_iSensitivity = 4;
    // The condition holds a bare pointer to the first cell, so the grid must outlive the call that
    // reads it.
    stCond.m_pbyGrid = &abyGrid[0][0];
    std::string strToken;
    ASSERT_EQ(recorder.onvif.startSmartSearch("VideoSource_1", stCond, strToken), 0);

    const sim::SoapRequest start = recorder.requestsOf("StartRecordingSearch").at(0);
    const std::vector<unsigned char> mask = fromBase64(start.field("Scope/Filter/SmartRule/Motion/Cells"));
    // The mask has a fixed 256 bytes, though 396 cells fill only 50 of them.
    ASSERT_EQ(mask.size(), 256U);
    // Had the 2 beside the first cell counted as selected, this byte would be 128 + 64 = 192.
    EXPECT_EQ(mask[0], 128);
    EXPECT_EQ(mask[49], 16);
    // Only the two bytes checked above may hold anything, so a stray bit in another byte, the
    // unused tail included, fails the count.
    std::size_t uiSet = 0;
    for (const unsigned char byCell : mask)
        uiSet += byCell != 0;
    EXPECT_EQ(uiSet, 2U);
    EXPECT_EQ(start.field("Scope/Filter/SmartRule/Motion/Columns"), "22");
    EXPECT_EQ(start.field("Scope/Filter/SmartRule/Motion/Rows"), "18");
    EXPECT_EQ(start.field("Scope/Filter/SmartRule/Motion/Sensitivity"), "4");
    // No record types: the relation and the type extension go out as nil.
    EXPECT_EQ(start.field("Scope/Filter/RelationType/@nil"), "true");
    EXPECT_EQ(start.field("Scope/Filter/SmartRule/TypeExtension/@nil"), "true");
    EXPECT_FALSE(start.has("Scope/Filter/RecordingType"));
}

TEST(PlusSearch, TheFilterHoldsOnlyWhatTheConditionSets)
{
    Recorder recorder({});
    std::string strToken;
    // A condition left at its defaults sends no Filter element, not an empty one.
    COnvifFindSmartCond stNothing;
    ASSERT_EQ(recorder.onvif.startSmartSearch("VideoSource_1", stNothing, strToken), 0);
    EXPECT_FALSE(recorder.requestsOf("StartRecordingSearch").at(0).has("Scope/Filter"));

    COnvifFindSmartCond stTypes;
    stTypes.m_strRelation = "Or";
    stTypes.m_lstRecordType = {{"Motion"}, {"Manual"}};
    ASSERT_EQ(recorder.onvif.startSmartSearch("VideoSource_1", stTypes, strToken), 0);
    // The record has not been cleared since the first search, so this one is at index 1.
    const sim::SoapRequest start = recorder.requestsOf("StartRecordingSearch").at(1);
    EXPECT_EQ(start.field("Scope/Filter/RelationType"), "Or");
    EXPECT_EQ(start.field("Scope/Filter/RecordingType"), "Motion");
    EXPECT_FALSE(start.has("Scope/Filter/SmartRule"));

    recorder.device.clearRequests();
    // A sensitivity without a grid gives -1, while a grid of unacceptable size gives 5. Neither
    // reaches the device.
    COnvifFindSmartCond stNoGrid;
    stNoGrid.m_iSensitivity = 3;
    EXPECT_EQ(recorder.onvif.startSmartSearch("VideoSource_1", stNoGrid, strToken), -1);
    // 400 cells match the 20 by 20 declared below, so even a read of the whole grid stays inside
    // the array. The mask would have room for them; the size is refused all the same.
    std::uint8_t abyGrid[400] = {};
    COnvifFindSmartCond stTooLarge;
    stTooLarge.m_iColumns = 20;
    stTooLarge.m_iRows = 20;
    stTooLarge.m_pbyGrid = abyGrid;
    EXPECT_EQ(recorder.onvif.startSmartSearch("VideoSource_1", stTooLarge, strToken), 5);
    EXPECT_TRUE(recorder.device.requests().empty());
}

TEST(PlusSearch, OddAnswersGiveTheirCodes)
{
    Recorder recorder({});
    // The opening tag is left unclosed here: each reply below adds its own content and the closing
    // tag.
    const std::string strOpen = "<tpl:GetRecordingSearchResultsResponse xmlns:tpl=\"http://www.onvif.org/ver10/plus/"
                                "wsdl\" xmlns:tplt=\"http://www.onvif.org/ver10/plus/schema\">";
    // A hit without a span is passed over.
    recorder.device.setReply(
        "http://www.onvif.org/ver10/plus/wsdl/GetRecordingSearchResults",
        literal(strOpen + "<tpl:ResultList><tplt:SearchState>Completed</tplt:SearchState><tplt:Result>"
                          "<tplt:RecordingToken>NoSpan</tplt:RecordingToken></tplt:Result><tplt:Result>"
                          "<tplt:RecordingToken>Spanned</tplt:RecordingToken><tplt:TimePeriod><tplt:StartTime>"
                          "2026-12-01T00:00:00Z</tplt:StartTime><tplt:EndTime>2026-12-01T00:01:00Z</tplt:EndTime>"
                          "</tplt:TimePeriod></tplt:Result></tpl:ResultList></tpl:GetRecordingSearchResultsResponse>"));
    CRecordQryList oList;
    ASSERT_EQ(recorder.onvif.getRecordingSearchResults("Search_1", oList), 0);
    // The hit without a span comes first in the reply, so the one after it shows that passing over
    // a hit does not end the reading.
    ASSERT_EQ(oList.size(), 1U);
    EXPECT_EQ(oList.records().front().m_strRecordingToken, "Spanned");
    EXPECT_EQ(oList.records().front().m_tEndTime, kDay + 60);

    // The search service has an operation of the same name, so the key is the full action with the
    // plus namespace. A reply without a ResultList is an error, 41, and not an empty result.
    recorder.device.setReply("http://www.onvif.org/ver10/plus/wsdl/GetRecordingSearchResults",
                             literal(strOpen + "</tpl:GetRecordingSearchResultsResponse>"));
    EXPECT_EQ(recorder.onvif.getRecordingSearchResults("Search_1", oList), 41);

    // The device's InvalidArgVal fault gives 5, the same code as an argument refused before
    // sending.
    recorder.device.setReply("EndRecordingSearch", sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    EXPECT_EQ(recorder.onvif.endRecordingSearch("Search_1"), 5);

    recorder.device.setReply("StartRecordingSearch",
                             literal("<tpl:StartRecordingSearchResponse xmlns:tpl=\"http://www.onvif.org/ver10/plus/"
                                     "wsdl\"/>"));
    // The preset value shows that a failed start, here an answer without a token, leaves the
    // caller's string untouched.
    std::string strToken = "kept";
    EXPECT_EQ(recorder.onvif.startRecordingSearch("VideoSource_1", findCond(1), strToken), -1);
    EXPECT_EQ(strToken, "kept");
}

TEST(PlusSearch, ADeviceThatNeverCompletesGivesUpInBoundedTime)
{
    // The limits are set through static functions and reach beyond this test, so the destructor
    // has to put them back, also when an ASSERT returns early.
    ShortSearchLimits limits;
    // The device is built by hand because searchCompletes must be set before it starts, and
    // Recorder builds its own configuration.
    sim::OnvifConfig config = Recorder::config({recording("Rec_A", kDay, kDay + 600, {"Motion"})}, 0);
    config.model.searchCompletes = false;
    sim::OnvifDevice device(config);
    ns_OstrelDEV::COnvif onvif;
    ASSERT_EQ(onvif.login(device.address(), 0, device.port(), config.user, config.password), 0);
    std::string strToken;
    ASSERT_EQ(onvif.startRecordingSearch("VideoSource_1", findCond(2), strToken), 0);
    CRecordQryList oList;
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_EQ(onvif.getRecordingSearchResults(strToken, oList), 19);
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(3));
    // The hit that arrived before giving up stays in the list, so a caller who gets 19 may still
    // hold results.
    EXPECT_EQ(oList.size(), 1U);
}

} // namespace
