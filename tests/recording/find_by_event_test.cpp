// The event search of a recorder: the record types and their relation go into the search's filter, each recording
// comes back with its types, and a type code without a name is refused before anything is sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording/recorder.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Opens event searches on a simulated recorder and follows each from the condition record to the
// filter the device receives, then through the results until none is left. Conditions come from
// one helper, and the refused ones are made by spoiling a single value in its output. The request
// log is emptied before each round, so the first entry is the search just started and an empty log
// proves that a refused condition sent nothing.
class FindByEvent : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }
};

// Copies the types into the front of the record's fixed array and derives the count from the list,
// so the list must fit that array. The time range is the whole day from kDay, 86400 seconds.
tagTAVRINEventFindCond eventCond(int iRelation, std::vector<int> vecTypes)
{
    tagTAVRINEventFindCond stCond{};
    stCond.dwRelation = iRelation;
    stCond.dwTypeNum = static_cast<int32_t>(vecTypes.size());
    for (std::size_t i = 0; i < vecTypes.size(); ++i)
        stCond.adwRecordType[i] = vecTypes[i];
    stCond.dwChannelID = 1;
    stCond.beginTime = kDay;
    stCond.endTime = kDay + 86400;
    return stCond;
}

TEST_F(FindByEvent, TypesAndRelationFilterTheSearchAndComeBackWithEachRecording)
{
    sim::OnvifConfig config(sim::DeviceKind::Recorder);
    config.search = true;
    // One recording has a single type and the other has two, so the type count has to change from
    // one result to the next.
    config.model.recordings = {recording("Rec_0", kDay, kDay + 600, {"Motion"}),
                               recording("Rec_1", kDay + 1000, kDay + 1600, {"Motion", "Manual"})};
    sim::OnvifDevice recorder(config);
    tagTAVRINDeviceInfo stInfo{};
    void* pvUser = logInTo(recorder, &stInfo);
    ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();

    struct Case {
        int iRelation;
        const char* pszRelation;
    };
    for (const Case& c : {Case{0, "And"}, Case{1, "Or"}}) {
        SCOPED_TRACE(c.pszRelation);
        recorder.clearRequests();
        tagTAVRINEventFindCond stCond = eventCond(c.iRelation, {2, 4});
        void* pvFind = TAVRIN_FindFileByEvent(pvUser, &stCond);
        ASSERT_NE(pvFind, nullptr) << TAVRIN_GetLastError();
        // The search request is the first one after the clearing; at(0) throws if nothing was
        // sent.
        const sim::SoapRequest start = recorder.requests().at(0);
        ASSERT_EQ(start.operation, "StartRecordingSearch");
        EXPECT_EQ(start.field("Scope/IncludedSources"), "VideoSource_1");
        EXPECT_EQ(start.field("Scope/Filter/RecordingType"), "Motion");
        EXPECT_EQ(start.field("Scope/Filter/RelationType"), c.pszRelation);

        tagTAVRINEventFindData stData{};
        ASSERT_EQ(TAVRIN_FindNextFileByEventOrSmart(pvFind, &stData), TAVRIN_TRUE);
        EXPECT_STREQ(stData.szFileName, "Rec_0");
        EXPECT_EQ(stData.beginTime, kDay);
        ASSERT_EQ(stData.dwTypeNum, 1);
        EXPECT_EQ(stData.adwRecordType[0], 2);
        // The same record is filled again, so the count of 1 left by Rec_0 must be replaced by 2.
        ASSERT_EQ(TAVRIN_FindNextFileByEventOrSmart(pvFind, &stData), TAVRIN_TRUE);
        EXPECT_STREQ(stData.szFileName, "Rec_1");
        ASSERT_EQ(stData.dwTypeNum, 2);
        EXPECT_EQ(stData.adwRecordType[1], 4);
        // Running out of results also returns false; the code for no result is what marks it as
        // the normal end.
        EXPECT_EQ(TAVRIN_FindNextFileByEventOrSmart(pvFind, &stData), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
        EXPECT_EQ(TAVRIN_FindClose(pvFind), TAVRIN_TRUE);
    }

    recorder.clearRequests();
    for (const int iTypeNum : {-1, 129}) {
        tagTAVRINEventFindCond stCond = eventCond(0, {});
        // Set after the helper has run, because the helper would make the count match the empty
        // list. A count of -1 or 129 must be refused before it is used to walk the type array.
        stCond.dwTypeNum = iTypeNum;
        EXPECT_EQ(TAVRIN_FindFileByEvent(pvUser, &stCond), nullptr) << iTypeNum;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_RECORD_SEARCH_FAILED);
    }
    // Type 2 is accepted in the searches above, so one unknown code next to it fails the whole
    // condition instead of being skipped.
    tagTAVRINEventFindCond stUnknown = eventCond(0, {2, 9999});
    EXPECT_EQ(TAVRIN_FindFileByEvent(pvUser, &stUnknown), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_RECORD_SEARCH_FAILED);
    // The log was last emptied before the loop, so this covers all three refused conditions.
    EXPECT_TRUE(recorder.requests().empty()) << "nothing is sent for a refused condition";
    EXPECT_TRUE(TAVRIN_Logout(pvUser));
}

} // namespace
