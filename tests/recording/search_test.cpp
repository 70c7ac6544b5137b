// The ONVIF recording search and replay clients against the simulated recorder: what they send, how the result
// loops pair events and end, and the codes of a device that never completes or answers oddly.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "base/log_capture.h"
#include "recording/recorder.h"
#include "tavrin/errors.h"

namespace {

// The copy lets the tests index what is otherwise walked in order. Both iterators must belong to
// one container, so this relies on records() giving a reference and not a fresh copy at each call.
std::vector<CRecordParam> records(const CRecordQryList& oList)
{
    return {oList.records().begin(), oList.records().end()};
}

TEST(RecordingSearch, PairsEventsAcrossRepliesAndEndsTheSearch)
{
    // Two recordings give four events; three fit in a reply, so the second pair spans two replies.
    Recorder recorder({recording("Rec_A", kDay + 60, kDay + 600), recording("Rec_B", kDay + 1000, kDay + 1600)}, 3);
    std::string strToken;
    // The hour asked for, 3600 seconds, is what appears below as an EndPoint of 01:00:00Z.
    ASSERT_EQ(recorder.onvif.findEvents("VideoSource_1", kDay, kDay + 3600, strToken), 0);
    CRecordQryList oList;
    ASSERT_EQ(recorder.onvif.getEventSearchResult(strToken, oList), 0);
    EXPECT_EQ(recorder.onvif.endFind(strToken), 0);

    const std::vector<CRecordParam> found = records(oList);
    // The indexing below needs both entries, so a wrong count has to end the test here.
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].m_strRecordingToken, "Rec_A");
    EXPECT_EQ(found[0].m_tBeginTime, kDay + 60);
    EXPECT_EQ(found[0].m_tEndTime, kDay + 600);
    // The first reply holds Rec_A's begin and end and Rec_B's begin; Rec_B's end comes alone in
    // the second. The open begin must therefore be carried from one reply to the next, or this
    // record is lost.
    EXPECT_EQ(found[1].m_strRecordingToken, "Rec_B");
    EXPECT_EQ(found[1].m_tBeginTime, kDay + 1000);
    EXPECT_EQ(found[1].m_tEndTime, kDay + 1600);
    // The recording itself is of type "Normal", but a record paired from events gets no type.
    EXPECT_TRUE(found[1].m_lstRecordType.empty());

    // Four events at three to a reply take two passes, 3 and then 1, and no further one is sent
    // after the last.
    EXPECT_EQ(recorder.device.operations(),
              (std::vector<std::string>{"FindEvents", "GetEventSearchResults", "GetEventSearchResults", "EndSearch"}));
    const sim::SoapRequest find = recorder.requestsOf("FindEvents").at(0);
    EXPECT_EQ(find.field("Scope/IncludedSources/Token"), "VideoSource_1");
    EXPECT_FALSE(find.has("Scope/IncludedSources/@Type"));
    EXPECT_EQ(find.field("StartPoint"), "2026-12-01T00:00:00Z");
    EXPECT_EQ(find.field("EndPoint"), "2026-12-01T01:00:00Z");
    EXPECT_TRUE(find.has("SearchFilter"));
    EXPECT_EQ(find.field("IncludeStartState"), "false");
    // The keep-alive is ten seconds here, where the plus service's search sends zero.
    EXPECT_EQ(find.field("KeepAliveTime"), "PT0H0M10S");
    for (const sim::SoapRequest& pass : recorder.requestsOf("GetEventSearchResults")) {
        EXPECT_TRUE(pass.authorized);
        EXPECT_EQ(pass.field("SearchToken"), strToken);
        EXPECT_EQ(pass.field("MaxResults"), "256");
        // MinResults is left out for events, while the recording search below sends it as 0.
        EXPECT_FALSE(pass.has("MinResults"));
    }
    EXPECT_EQ(recorder.requestsOf("EndSearch").at(0).field("SearchToken"), strToken);
}

// One result to a reply makes the two recordings arrive in two passes, both added to a list that
// is not empty at the start.
TEST(RecordingSearch, CollectsRecordingsBehindTheOnesAlreadyListed)
{
    Recorder recorder({recording("Rec_A", kDay, kDay + 600), recording("Rec_B", kDay + 1000, kDay + 1600)}, 1);
    std::string strToken;
    // Both recordings come back although Rec_B begins after the latest time given, so this test
    // pins the text of the filter and not a selection by it.
    ASSERT_EQ(recorder.onvif.findRecordings("VideoSource_1", -5, kDay, strToken), 0);
    CRecordQryList oList;
    CRecordParam stEarlier;
    stEarlier.m_strRecordingToken = "earlier";
    // An entry put in beforehand shows that results are appended: the search neither clears the
    // list nor places anything ahead of what it holds.
    oList.push(stEarlier);
    ASSERT_EQ(recorder.onvif.findRecordingsResult(strToken, oList), 0);

    const std::vector<CRecordParam> found = records(oList);
    ASSERT_EQ(found.size(), 3U);
    EXPECT_EQ(found[0].m_strRecordingToken, "earlier");
    EXPECT_EQ(found[1].m_strRecordingToken, "Rec_A");
    EXPECT_EQ(found[2].m_tBeginTime, kDay + 1000);
    EXPECT_EQ(found[2].m_tEndTime, kDay + 1600);

    // The range goes into the filter as plain second counts, a negative one with its sign.
    const sim::SoapRequest find = recorder.requestsOf("FindRecordings").at(0);
    EXPECT_EQ(find.field("Scope/RecordingInformationFilter"),
              "boolean(//SearchTime[@EarliestRecording = \"-5\"]) and boolean(//SearchTime[@LatestRecording = \"" +
                  std::to_string(kDay) + "\"])");
    EXPECT_FALSE(find.has("MaxMatches"));
    const sim::SoapRequest pass = recorder.requestsOf("GetRecordingSearchResults").at(0);
    EXPECT_EQ(pass.field("MinResults"), "0");
    EXPECT_EQ(pass.field("MaxResults"), "256");
    // A zero wait is sent outright here, while the plus service's passes carry no WaitTime at all.
    EXPECT_EQ(pass.field("WaitTime"), "PT0S");
    EXPECT_EQ(recorder.requestsOf("GetRecordingSearchResults").size(), 2U);
}

// The counted events are those at 10, 20 and 30 seconds: 10 and 20 make a pair, and 30 opens one
// that nothing closes. An empty TrackToken counts like a missing one.
TEST(RecordingSearch, ABeginStillOpenAtTheEndIsDropped)
{
    // Three counted events and a track's event, which does not count.
    Recorder recorder({});
    recorder.device.setReply("GetEventSearchResults",
                             literal("<tse:GetEventSearchResultsResponse xmlns:tse=\"http://www.onvif.org/ver10/search/"
                                     "wsdl\"><tse:ResultList><tt:SearchState>Completed</tt:SearchState>"
                                     "<tt:Result><tt:RecordingToken>R1</tt:RecordingToken><tt:TrackToken/>"
                                     "<tt:Time>2026-12-01T00:00:10Z</tt:Time></tt:Result>"
                                     "<tt:Result><tt:RecordingToken>R1</tt:RecordingToken><tt:TrackToken>Video"
                                     "</tt:TrackToken><tt:Time>2026-12-01T00:00:15Z</tt:Time></tt:Result>"
                                     "<tt:Result><tt:Time>2026-12-01T00:00:20Z</tt:Time></tt:Result>"
                                     "<tt:Result><tt:RecordingToken>R2</tt:RecordingToken>"
                                     "<tt:Time>2026-12-01T00:00:30Z</tt:Time></tt:Result>"
                                     "</tse:ResultList></tse:GetEventSearchResultsResponse>",
                                     "EventsWithoutRequiredParts"));
    CRecordQryList oList;
    ASSERT_EQ(recorder.onvif.getEventSearchResult("Search_9", oList), 0);
    const std::vector<CRecordParam> found = records(oList);
    // Had the track's event at 15 seconds counted, the pairs would be 10 to 15 and 20 to 30, and
    // there would be two records.
    ASSERT_EQ(found.size(), 1U);
    // The closing event names no recording, so the record's token comes from the event that opened
    // it.
    EXPECT_EQ(found[0].m_strRecordingToken, "R1");
    EXPECT_EQ(found[0].m_tBeginTime, kDay + 10);
    EXPECT_EQ(found[0].m_tEndTime, kDay + 20);
}

// The recording search and the event search each have a result loop, and both must give up with 19
// on a device that keeps saying it is not done.
TEST(RecordingSearch, ADeviceThatNeverCompletesGivesUpInBoundedTime)
{
    // Declared ahead of the loop, the short limits hold for both turns and are put back when the
    // test ends, however it ends.
    ShortSearchLimits limits;
    LogCapture log;
    struct Road {
        const char* pszName;
        bool bEvents;
    };
    for (const Road& road : {Road{"recordings", false}, Road{"events", true}}) {
        SCOPED_TRACE(road.pszName);
        // Each turn gets a device and a login of its own, so nothing from the first stalled search
        // can carry over into the second.
        sim::OnvifConfig stalled = Recorder::config({recording("Rec_A", kDay, kDay + 600)}, 0);
        stalled.model.searchCompletes = false;
        sim::OnvifDevice device(stalled);
        ns_OstrelDEV::COnvif onvif;
        ASSERT_EQ(onvif.login(device.address(), 0, device.port(), stalled.user, stalled.password), 0);
        std::string strToken;
        CRecordQryList oList;
        // The clock starts before the search is opened, so the bound below covers the start
        // request as well as the result loop.
        const auto tStart = std::chrono::steady_clock::now();
        if (road.bEvents) {
            ASSERT_EQ(onvif.findEvents("VideoSource_1", kDay, kDay + 3600, strToken), 0);
            EXPECT_EQ(onvif.getEventSearchResult(strToken, oList), 19);
        } else {
            ASSERT_EQ(onvif.findRecordings("VideoSource_1", kDay, kDay + 3600, strToken), 0);
            EXPECT_EQ(onvif.findRecordingsResult(strToken, oList), 19);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(3));
        // What came before the device stalled stays.
        EXPECT_EQ(oList.size(), 1U);
        // The capture spans both turns, but the kind of search and the device's port in the text
        // tie the line to this one.
        EXPECT_TRUE(log.has(std::string(road.bEvents ? "Event" : "Recording") +
                            " search not completed in time, retcode : 19, url : http://127.0.0.1:" +
                            std::to_string(device.port()) + "/onvif/search_service"));
    }
}

TEST(RecordingSearch, OddAnswersGiveTheirCodes)
{
    Recorder recorder({recording("Rec_A", kDay, kDay + 600)});
    // A reply that is set replaces what the simulated recorder would answer, so its one recording
    // plays no part in these cases.
    recorder.device.setReply("EndSearch", sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    EXPECT_EQ(recorder.onvif.endFind("Search_1"), 5);

    recorder.device.setReply("GetRecordingSearchResults",
                             literal("<tse:GetRecordingSearchResultsResponse xmlns:tse=\"http://www.onvif.org/ver10/"
                                     "search/wsdl\"/>",
                                     "ResultListMissing"));
    CRecordQryList oList;
    // A missing ResultList must not pass for a search that found nothing, hence 41 and not 0 with
    // an empty list.
    EXPECT_EQ(recorder.onvif.findRecordingsResult("Search_1", oList), 41);

    recorder.device.setReply("FindRecordings", literal("<tse:FindRecordingsResponse xmlns:tse=\"http://"
                                                       "www.onvif.org/ver10/search/wsdl\"/>",
                                                       "SearchTokenMissing"));
    std::string strToken = "kept";
    // An answer without a token is a failure even though the device reported no fault, and the
    // caller's string keeps its value.
    EXPECT_EQ(recorder.onvif.findRecordings("VideoSource_1", kDay, kDay + 60, strToken), -1);
    EXPECT_EQ(strToken, "kept");
}

TEST(RecordingSearch, ADeviceWithoutTheServicesSendsNothing)
{
    sim::OnvifConfig config(sim::DeviceKind::Camera);
    sim::OnvifDevice device(config);
    ns_OstrelDEV::COnvif onvif;
    // The login must succeed, so that the refusals below come from the lacking services and not
    // from a missing session.
    ASSERT_EQ(onvif.login(device.address(), 0, device.port(), config.user, config.password), 0);
    // Without this, the requests of the login would fail the check at the end that nothing was
    // sent.
    device.clearRequests();
    LogCapture log;
    std::string strValue = "kept";
    CRecordQryList oList;
    EXPECT_EQ(onvif.findEvents("VideoSource_1", 0, 1, strValue), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(onvif.getEventSearchResult("Search_1", oList), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_EQ(onvif.getRePlayUri("Rec_A", 2, 0, strValue), TAVRIN_E_NOT_SUPPORTED);
    // The search start and the replay address share this string as their output, so one check
    // covers both.
    EXPECT_EQ(strValue, "kept");
    EXPECT_TRUE(log.has("No Support."));
    EXPECT_TRUE(device.requests().empty());
}

TEST(Replay, AsksForUnicastWithTheTransportGiven)
{
    Recorder recorder({recording("Rec_A", kDay, kDay + 600)});
    struct Case {
        int iProtocol;
        const char* pszSent;
    };
    // Protocols 1 and 2 both go out as RTSP, so the number given cannot be told back from the
    // request.
    for (const Case& c : {Case{0, "UDP"}, Case{1, "RTSP"}, Case{2, "RTSP"}, Case{3, "HTTP"}}) {
        SCOPED_TRACE(c.iProtocol);
        // The record is emptied on each turn so that index 0 is this turn's request; otherwise
        // every turn would look at the first one, with UDP.
        recorder.device.clearRequests();
        std::string strUrl;
        // The stream type is not looked at: multicast still asks for unicast.
        ASSERT_EQ(recorder.onvif.getRePlayUri("Rec_A", c.iProtocol, 1, strUrl), 0);
        EXPECT_EQ(strUrl, "rtsp://127.0.0.1:554/replay/Rec_A");
        const sim::SoapRequest request = recorder.requestsOf("GetReplayUri").at(0);
        EXPECT_EQ(request.path, "/onvif/replay_service");
        EXPECT_EQ(request.field("StreamSetup/Stream"), "RTP-Unicast");
        EXPECT_EQ(request.field("StreamSetup/Transport/Protocol"), c.pszSent);
        EXPECT_EQ(request.field("RecordingToken"), "Rec_A");
    }

    // This comes after the loop because the set reply takes the place of the normal answers that
    // the loop needs.
    recorder.device.setReply("GetReplayUri", literal("<trp:GetReplayUriResponse xmlns:trp=\"http://"
                                                     "www.onvif.org/ver10/replay/wsdl\"/>",
                                                     "ReplayUriMissing"));
    std::string strUrl = "kept";
    EXPECT_EQ(recorder.onvif.getRePlayUri("Rec_A", 2, 0, strUrl), -1);
    EXPECT_EQ(strUrl, "kept");
}

TEST(DeviceService, CountsRecordingsAtTheDeviceAddress)
{
    Recorder recorder({recording("Rec_A", kDay, kDay + 600), recording("Rec_B", kDay + 1000, kDay + 1600)});
    // The start value is no possible count, so a call that returned 0 without writing the result
    // would show.
    int iCount = -1;
    ASSERT_EQ(recorder.onvif.getRecordingSummary(iCount), 0);
    EXPECT_EQ(iCount, 2);
    // The summary is asked of the device service, not of the search service that the searches use.
    EXPECT_EQ(recorder.requestsOf("GetRecordingSummary").at(0).path, "/onvif/device_service");
}

TEST(DeviceService, HoldsUpgradeDurationsInTheIntRange)
{
    Recorder recorder({});
    // Durations are turned into milliseconds: PT5S becomes 5000, and P30000D is 30000 * 86400000 =
    // 2592000000000, far above the largest 32-bit int, 2147483647, at which it is held.
    recorder.device.setReply("StartFirmwareUpgrade",
                             literal("<tds:StartFirmwareUpgradeResponse><tds:UploadUri>http://127.0.0.1/upload"
                                     "</tds:UploadUri><tds:UploadDelay>PT5S</tds:UploadDelay>"
                                     "<tds:ExpectedDownTime>P30000D</tds:ExpectedDownTime>"
                                     "</tds:StartFirmwareUpgradeResponse>"));
    COnvifUpgradeInfo stInfo;
    ASSERT_EQ(recorder.onvif.upgradeDevFirmware(stInfo), 0);
    EXPECT_EQ(stInfo.m_strUploadUrl, "http://127.0.0.1/upload");
    EXPECT_EQ(stInfo.m_iUploadDelay, 5000);
    // 30000 days in milliseconds would wrap into a small number if cut to 32 bits.
    EXPECT_EQ(stInfo.m_iExpectedDownTime, INT_MAX);
}

} // namespace
