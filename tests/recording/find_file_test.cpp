// Recording search through the exported functions: a camera's event search with the replay address it stores, a
// recorder's search by file type, the smart search's grid, and the codes of a search that never completes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/log_capture.h"
#include "recording/recorder.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Runs recording searches against simulated cameras and recorders and compares the results, the
// error codes and the exact sequence of requests. A test builds a device from a list of
// recordings, logs in, clears the login's requests where it counts traffic, and walks a find
// handle until no result is left. The replay address depends on this order, because a search has
// to run before an address can be asked for. Searches that fail or are refused return a null
// handle, and the reason is read from the last error straight afterwards.
class FindFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    static void* login(const sim::OnvifDevice& device)
    {
        tagTAVRINDeviceInfo stInfo{};
        return logInTo(device, &stInfo);
    }
};

// perPass limits how many results one reply carries: with 3, five recordings come in two replies.
// The tests that do not look at paging pass 0.
sim::OnvifConfig searchable(sim::DeviceKind kind, std::vector<sim::Recording> recordings, std::size_t perPass)
{
    sim::OnvifConfig config(kind);
    config.search = true;
    config.model.recordings = std::move(recordings);
    config.model.resultsPerPass = perPass;
    return config;
}

tagTAVRINFindCond timeRange(int iFileType = 0, int iStreamType = 0)
{
    tagTAVRINFindCond stCond{};
    stCond.dwChannelID = 1;
    stCond.dwFileType = iFileType;
    stCond.dwStreamType = iStreamType;
    stCond.beginTime = kDay;
    stCond.endTime = kDay + 86400;
    return stCond;
}

// Returns the search tokens of the matching requests, in the order they were received, and not the
// operations themselves. The list is empty when no request matches.
std::vector<std::string> operationsOf(const sim::OnvifDevice& device, const std::string& strOperation)
{
    std::vector<std::string> out;
    for (const sim::SoapRequest& request : device.requests()) {
        if (request.operation == strOperation)
            out.push_back(request.field("SearchToken"));
    }
    return out;
}

TEST_F(FindFile, ACameraFindsTwoSpansThenNamesItsReplayAddress)
{
    // Four events, three to a reply: "Searching" with three, then "Completed" with one.
    sim::OnvifDevice camera(
        searchable(sim::DeviceKind::Camera,
                   {recording("Rec_A", kDay + 60, kDay + 600), recording("Rec_B", kDay + 1000, kDay + 1600)}, 3));
    void* pvUser = login(camera);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

    char szUrl[260] = {};
    // No search has run on this login yet, so there is no recording to name and the call is
    // refused. The same call succeeds further down, once a search has stored its token.
    EXPECT_EQ(TAVRIN_GetReplayUrl(pvUser, 1, 0, szUrl), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    camera.clearRequests();
    tagTAVRINFindCond stCond = timeRange();
    void* pvFind = TAVRIN_FindFile(pvUser, &stCond);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    tagTAVRINFindData stData{};
    ASSERT_EQ(TAVRIN_FindNextFile(pvFind, &stData), TAVRIN_TRUE);
    EXPECT_STREQ(stData.szFileName, "Rec_A");
    EXPECT_EQ(stData.beginTime, kDay + 60);
    EXPECT_EQ(stData.endTime, kDay + 600);
    ASSERT_EQ(TAVRIN_FindNextFile(pvFind, &stData), TAVRIN_TRUE);
    EXPECT_STREQ(stData.szFileName, "Rec_B");
    EXPECT_EQ(stData.beginTime, kDay + 1000);
    EXPECT_EQ(stData.endTime, kDay + 1600);
    EXPECT_EQ(TAVRIN_FindNextFile(pvFind, &stData), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);
    // Closing removes the handle, so the error changes from no result to an unknown handle.
    EXPECT_EQ(TAVRIN_FindNextFile(pvFind, &stData), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    // Closing a handle that is already closed still counts as success, unlike reading from it.
    EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);

    // The event search and the camera's extra recording search are both ended.
    EXPECT_EQ(camera.operations(),
              (std::vector<std::string>{"FindEvents", "GetEventSearchResults", "GetEventSearchResults", "EndSearch",
                                        "FindRecordings", "EndSearch"}));
    // The tokens come in the order the searches were ended: entry 0 belongs to the event search,
    // entry 1 to the recording search.
    const std::vector<std::string> vecEnded = operationsOf(camera, "EndSearch");
    ASSERT_EQ(vecEnded.size(), 2U);

    // A camera names its recording by the recording search's token.
    camera.clearRequests();
    // The find handle was closed above, yet the address is still available: the token outlives the
    // handle.
    ASSERT_EQ(TAVRIN_GetReplayUrl(pvUser, 1, 0, szUrl), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_EQ(std::string(szUrl), "rtsp://127.0.0.1:554/replay/" + vecEnded[1]);
    const sim::SoapRequest replay = camera.requests().at(0);
    EXPECT_EQ(replay.operation, "GetReplayUri");
    EXPECT_EQ(replay.field("RecordingToken"), vecEnded[1]);
    EXPECT_EQ(replay.field("StreamSetup/Stream"), "RTP-Unicast");
    EXPECT_EQ(replay.field("StreamSetup/Transport/Protocol"), "RTSP");
    EXPECT_TRUE(TAVRIN_Logout(pvUser));
}

// A replay address is handed out whole or not at all: a shorter one would name another recording.
TEST_F(FindFile, AReplayAddressThatDoesNotFitIsRefused)
{
    sim::OnvifDevice recorder(searchable(sim::DeviceKind::Recorder, {recording("Rec_A", kDay, kDay + 600)}, 0));
    void* pvUser = login(recorder);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    tagTAVRINFindCond stCond = timeRange();
    void* pvFind = TAVRIN_FindFile(pvUser, &stCond);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);

    const std::string strBase = "rtsp://127.0.0.1:554/replay/";
    // The buffer holds 260 characters with the terminating null, so 259 is the longest address
    // that fits and 260 is one too many.
    for (const std::size_t uLength : {259U, 260U}) {
        SCOPED_TRACE(uLength);
        // The base is 28 characters long, so 231 or 232 letters are added to reach the wanted
        // length.
        const std::string strUri = strBase + std::string(uLength - strBase.size(), 'r');
        recorder.setReply("GetReplayUri", literal("<trp:GetReplayUriResponse xmlns:trp=\"http://www.onvif.org/ver10/"
                                                  "replay/wsdl\"><trp:Uri>" +
                                                  strUri + "</trp:Uri></trp:GetReplayUriResponse>"));
        // The preset text shows whether a refused call has left the caller's buffer untouched.
        char szUrl[260] = "unchanged";
        if (uLength < sizeof szUrl) {
            ASSERT_EQ(TAVRIN_GetReplayUrl(pvUser, 1, 0, szUrl), TAVRIN_TRUE) << TAVRIN_GetLastError();
            EXPECT_EQ(std::string(szUrl), strUri);
        } else {
            EXPECT_EQ(TAVRIN_GetReplayUrl(pvUser, 1, 0, szUrl), TAVRIN_FALSE);
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_BUFFER_TOO_SMALL);
            EXPECT_STREQ(szUrl, "unchanged");
        }
    }
    EXPECT_TRUE(TAVRIN_Logout(pvUser));
}

TEST_F(FindFile, ARecorderSearchesByFileTypeOverThePlusService)
{
    std::vector<sim::Recording> recordings;
    // Each recording lasts 600 seconds and starts 1000 after the one before, so the five never
    // overlap and their order is certain.
    for (int i = 0; i < 5; ++i)
        recordings.push_back(
            recording("Rec_" + std::to_string(i), kDay + i * 1000, kDay + i * 1000 + 600, {"Motion", "Manual"}));
    sim::OnvifDevice recorder(searchable(sim::DeviceKind::Recorder, recordings, 3));
    void* pvUser = login(recorder);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    recorder.clearRequests();

    // Manual recordings are asked for as motion, on the third stream.
    tagTAVRINFindCond stCond = timeRange(4, 2);
    void* pvFind = TAVRIN_FindFile(pvUser, &stCond);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    // The type goes out as motion, but that change must not show in the caller's record.
    EXPECT_EQ(stCond.dwFileType, 4);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        tagTAVRINEventFindData stData{};
        // A handle from the plain search can be read with the event form too, which adds the types
        // of each recording.
        ASSERT_EQ(TAVRIN_FindNextFileByEventOrSmart(pvFind, &stData), TAVRIN_TRUE);
        EXPECT_STREQ(stData.szFileName, ("Rec_" + std::to_string(i)).c_str());
        EXPECT_EQ(stData.beginTime, kDay + i * 1000);
        ASSERT_EQ(stData.dwTypeNum, 2);
        EXPECT_EQ(stData.adwRecordType[0], 2);
        EXPECT_EQ(stData.adwRecordType[1], 4);
    }
    tagTAVRINFindData stData{};
    // Both ways of reading share one position in the results: the five were taken through the
    // event form, so the plain form finds nothing left.
    EXPECT_EQ(TAVRIN_FindNextFile(pvFind, &stData), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);

    // Five results at three to a reply take two requests, with three and then two recordings.
    EXPECT_EQ(recorder.operations(), (std::vector<std::string>{"StartRecordingSearch", "GetRecordingSearchResults",
                                                               "GetRecordingSearchResults", "EndRecordingSearch"}));
    const sim::SoapRequest start = recorder.requests().at(0);
    EXPECT_EQ(start.field("Scope/IncludedSources"), "VideoSource_1");
    EXPECT_EQ(start.field("Scope/Filter/RecordingType"), "Motion");
    EXPECT_EQ(start.field("Scope/Filter/Extension/StreamType"), "Third");

    struct Bad {
        int iFileType;
        int iStreamType;
    };
    // Type 0 works with stream 0, and stream 2 works with type 4 above; it is the pair of type 0
    // and stream 2 that is refused. Types 13 and -1 are refused by themselves.
    for (const Bad& bad : {Bad{0, 2}, Bad{13, 0}, Bad{-1, 0}}) {
        SCOPED_TRACE(bad.iFileType);
        tagTAVRINFindCond stBad = timeRange(bad.iFileType, bad.iStreamType);
        EXPECT_EQ(TAVRIN_FindFile(pvUser, &stBad), nullptr);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(TAVRIN_Logout(pvUser));
}

TEST_F(FindFile, ASmartSearchSendsTheGridAsCells)
{
    sim::OnvifDevice recorder(searchable(sim::DeviceKind::Recorder, {}, 0));
    void* pvUser = login(recorder);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
    recorder.clearRequests();

    tagTAVRINSmartFindCond stCond{};
    stCond.dwChannelID = 1;
    stCond.dwSensitivity = 5;
    stCond.beginTime = kDay;
    stCond.endTime = kDay + 3600;
    stCond.abySmartBlock[0][0] = 1;
    // The grid is numbered row by row with 22 cells to a row, so row 17, column 21 is cell 17 * 22
    // + 21 = 395. Its byte is 395 / 8 = 49 with 3 left over, and counting from the highest bit
    // gives 128 >> 3 = 16.
    stCond.abySmartBlock[17][21] = 1;
    void* pvFind = TAVRIN_FindFileBySmart(pvUser, &stCond);
    ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
    EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);
    const sim::SoapRequest start = recorder.requests().at(0);
    ASSERT_EQ(start.operation, "StartRecordingSearch");
    // 256 bytes: 128 in byte 0 for the first cell, 16 in byte 49 for cell 395.
    const std::string strCells = start.field("Scope/Filter/SmartRule/Motion/Cells");
    // Base64 turns each 3 bytes into 4 characters, and 256 bytes need 86 groups including the
    // padded last one: 86 * 4 = 344.
    EXPECT_EQ(strCells.size(), 344U);
    EXPECT_EQ(strCells.substr(0, 4), "gAAA");
    // Byte 49 is the middle one of group 16, which starts at character 16 * 4 = 64. The bytes 0,
    // 16, 0 encode as ABAA.
    EXPECT_EQ(strCells.substr(64, 4), "ABAA");
    EXPECT_EQ(start.field("Scope/Filter/RecordingType"), "Smart");
    EXPECT_EQ(start.field("Scope/Filter/RelationType"), "And");

    recorder.clearRequests();
    // A cell is either 0 or 1; a 2 refuses the whole search.
    stCond.abySmartBlock[3][3] = 2;
    EXPECT_EQ(TAVRIN_FindFileBySmart(pvUser, &stCond), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_RECORD_SEARCH_FAILED);
    // The cell is reset so that the sensitivity of 9 is the only reason left for the next refusal;
    // 5 was accepted above.
    stCond.abySmartBlock[3][3] = 0;
    stCond.dwSensitivity = 9;
    EXPECT_EQ(TAVRIN_FindFileBySmart(pvUser, &stCond), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_RECORD_SEARCH_FAILED);
    EXPECT_TRUE(recorder.requests().empty());
    EXPECT_TRUE(TAVRIN_Logout(pvUser));
}

TEST_F(FindFile, ASearchThatNeverCompletesFailsInBoundedTime)
{
    // Held in a local for the whole test, so that both rows run under it.
    ShortSearchLimits limits;
    struct Road {
        sim::DeviceKind kind;
        int iFileType;
        const char* pszEnd;
    };
    // The camera and the recorder search through different services, so each row names the request
    // that has to end its own kind of search.
    for (const Road& road :
         {Road{sim::DeviceKind::Camera, 0, "EndSearch"}, Road{sim::DeviceKind::Recorder, 2, "EndRecordingSearch"}}) {
        SCOPED_TRACE(road.pszEnd);
        sim::OnvifConfig config = searchable(road.kind, {recording("Rec_A", kDay, kDay + 600, {"Motion"})}, 0);
        // The device goes on reporting the search as unfinished, so only the caller's own limit
        // can end the wait.
        config.model.searchCompletes = false;
        sim::OnvifDevice device(config);
        void* pvUser = login(device);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        device.clearRequests();
        tagTAVRINFindCond stCond = timeRange(road.iFileType);
        const auto tStart = std::chrono::steady_clock::now();
        EXPECT_EQ(TAVRIN_FindFile(pvUser, &stCond), nullptr);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_RECORD_SEARCH_FAILED);
        // The time covers the whole failed call, including the request that ends the search on the
        // device.
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(3));
        // The search is ended on the device all the same.
        EXPECT_EQ(device.operations().back(), road.pszEnd);
        EXPECT_TRUE(TAVRIN_Logout(pvUser));
    }
}

} // namespace

namespace {

// One row of the capability test: what the device offers and holds, the flag the call must hand
// out, and whether the device may be asked at all. The flag and the asking are separate because a
// 0 can come about with or without a request.
struct RecordingCapCase {
    const char* pszName;
    bool bSearch;
    int iRecordings;
    std::int32_t iFlag;
    bool bSummaryAsked;
};

// A device records when it lists search and replay; the maker's own camera must also count a recording.
TEST_F(FindFile, TheRecordingCapabilityNeedsBothServicesAndARecording)
{
    // The first row has recordings but no service to reach them, so the flag is 0 without any
    // request. The last row differs from the second only in its recordings and gets 0 after
    // asking.
    const RecordingCapCase astCases[] = {
        {"no search or replay service", false, 2, 0, false},
        {"both services and recordings", true, 2, 1, true},
        {"both services but no recording", true, 0, 0, true},
    };
    for (const RecordingCapCase& stCase : astCases) {
        SCOPED_TRACE(stCase.pszName);
        std::vector<sim::Recording> vecRecordings;
        for (int i = 0; i < stCase.iRecordings; ++i)
            vecRecordings.push_back(recording("Rec_" + std::to_string(i), kDay + 100 * i, kDay + 100 * i + 50));
        sim::OnvifConfig config = searchable(sim::DeviceKind::Camera, vecRecordings, 0);
        config.search = stCase.bSearch;
        // A new device and login for each row, so that nothing learnt about one device can answer
        // for the next.
        sim::OnvifDevice camera(config);
        void* pvUser = login(camera);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        camera.clearRequests();
        // Starts at a value that is neither 0 nor 1, so a call that leaves the flag unwritten
        // fails the check in every row.
        std::int32_t iFlag = -7;
        // A device that cannot record is still a successful call; the answer is in the flag alone.
        EXPECT_EQ(TAVRIN_GetRecordingCap(pvUser, &iFlag), TAVRIN_TRUE);
        EXPECT_EQ(iFlag, stCase.iFlag);
        // Checks only whether anything was sent after the login, not which operation it was.
        EXPECT_EQ(!camera.operations().empty(), stCase.bSummaryAsked);
        EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
    }
}

} // namespace
