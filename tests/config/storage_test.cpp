// The storage quota of a recorder's channels and its full-disk strategy.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "reports/hyla_fixture.h"
#include "simulator/hyla_table.h"
#include "tavrin/TavrinSDK.h"

using namespace hyla_test;
using nlohmann::json;
using session_test::kRecorder;

namespace {

// Fixture for the tests on a recorder: answer() sets what the simulated device replies, the call
// under test runs, and lastBody() or seen() shows what was sent. The list record lives in the
// fixture so that successive reads in a test go into the same memory.
class QuotaTest : public HylaDeviceTest {
protected:
    void SetUp() override
    {
        start(sim::DeviceKind::Recorder, kRecorder);
        // The list is 74 kB: kept off the stack, and dirty, to see what a read writes.
        m_pstList = std::make_unique<tagTAVRINCIGetQuotainolist>();
        // Each untouched 32-bit field then reads as 0x5a5a5a5a, a value that none of the replies
        // contains.
        std::memset(m_pstList.get(), 0x5a, sizeof *m_pstList);
    }

    std::unique_ptr<tagTAVRINCIGetQuotainolist> m_pstList;
};

// The OrgID lies above 2147483647, the largest signed 32-bit value, so it survives only if it is
// read as unsigned.
json quota(int iChannel, const std::string& strName)
{
    return {{"ChannelID", iChannel}, {"ChannelName", strName}, {"DeviceName", "cam"}, {"RecordQuota", 100},
            {"PictureQuota", 20},    {"GroupID", 3},           {"OrgID", 4000000000U}};
}

TEST_F(QuotaTest, AQuotaIsCopiedToTheChannelsAndReadBackPerChannel)
{
    answer("PUT", "Channels/Storage/Quota", json::object());
    tagTAVRINCISetQuotaInfo stSet{};
    stSet.udwRecordQuota = 100;
    stSet.udwPictureQuota = 20;
    stSet.udwGroupID = 3;
    stSet.udwNum = 2;
    stSet.audwChannelIDs[0] = 1;
    stSet.audwChannelIDs[1] = 2;
    // Lies beyond udwNum and must not be sent: the body below lists channels 1 and 2 only.
    stSet.audwChannelIDs[2] = 9;
    ASSERT_EQ(TAVRIN_SetCapacity(handle(), &stSet), TAVRIN_TRUE);
    // Compared as text, so the order of the keys is part of the check.
    EXPECT_EQ(lastBody(), R"({"RecordQuota":100,"PictureQuota":20,"GroupID":3,"CopyTo":{"Nums":2,"Channels":[1,2]}})");

    // The second channel's name is a number, off the device's own types.
    m_pHyla->server().setReply(
        "GET", "/HYLA/V1.0/Channels/Storage/Quota",
        sim::hylaOffTable(sim::hylaReply(
            {{"Nums", 2},
             {"Quotas", json::array({quota(1, std::string(70, 'n')), {{"ChannelID", 2}, {"ChannelName", 5}}})}})));
    ASSERT_EQ(TAVRIN_GetCapacity(handle(), m_pstList.get()), TAVRIN_TRUE);
    ASSERT_EQ(m_pstList->udwNum, 2u);
    const tagTAVRINCIQuotaInfo& stFirst = m_pstList->astQuotaInfo[0];
    EXPECT_EQ(stFirst.udwChannelID, 1u);
    // The 70 characters are cut to 63 plus the terminating zero.
    EXPECT_EQ(std::string(stFirst.szChannelName), std::string(63, 'n'));
    EXPECT_STREQ(stFirst.szDeviceName, "cam");
    EXPECT_EQ(stFirst.udwRecordQuota, 100u);
    EXPECT_EQ(stFirst.udwOrgID, 4000000000U);
    EXPECT_EQ(m_pstList->astQuotaInfo[1].udwChannelID, 2u);
    EXPECT_EQ(m_pstList->astQuotaInfo[1].szChannelName[0], 0x5a) << "a name that is no text leaves the field";
    // Entries past the count are not cleared, so a caller may rely on the first udwNum entries
    // alone.
    EXPECT_EQ(m_pstList->astQuotaInfo[2].udwChannelID, 0x5a5a5a5au);

    // Without "Nums" the list counts itself.
    answer("GET", "Channels/Storage/Quota", {{"Quotas", json::array({quota(7, "seven")})}});
    ASSERT_EQ(TAVRIN_GetCapacity(handle(), m_pstList.get()), TAVRIN_TRUE);
    EXPECT_EQ(m_pstList->udwNum, 1u);
    EXPECT_EQ(m_pstList->astQuotaInfo[0].udwChannelID, 7u);
    // A count of 0 needs no list and is a success, unlike a reply that has neither count nor list,
    // which the next test sees refused.
    answer("GET", "Channels/Storage/Quota", {{"Nums", 0}});
    ASSERT_EQ(TAVRIN_GetCapacity(handle(), m_pstList.get()), TAVRIN_TRUE);
    EXPECT_EQ(m_pstList->udwNum, 0u);
}

TEST_F(QuotaTest, AListThatDisagreesWithItsCountIsRefusedAndChangesNothing)
{
    const json stThree = json::array({quota(1, "a"), quota(2, "b"), quota(3, "c")});
    // Three replies that cannot be trusted: a count of 2 with three entries, a count without a
    // list, and neither of the two. The loop can reuse the record because a refused reply leaves
    // it as it was.
    for (const json& stData : {json{{"Nums", 2}, {"Quotas", stThree}}, json{{"Nums", 2}}, json::object()}) {
        answer("GET", "Channels/Storage/Quota", stData);
        EXPECT_EQ(TAVRIN_GetCapacity(handle(), m_pstList.get()), TAVRIN_FALSE) << stData.dump();
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
        EXPECT_EQ(m_pstList->udwNum, 0x5a5a5a5au) << "the count is written only on success";
        EXPECT_EQ(m_pstList->astQuotaInfo[0].udwChannelID, 0x5a5a5a5au);
    }

    // A device status is the result; more target channels than the record holds are refused unsent.
    answer("GET", "Channels/Storage/Quota", json::object(), 5);
    EXPECT_EQ(TAVRIN_GetCapacity(handle(), m_pstList.get()), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 5);
    // Earlier reads are already in the log, so the refused writes are checked against its length,
    // not against an empty log.
    const std::size_t uiBefore = seen().size();
    tagTAVRINCISetQuotaInfo stSet{};
    // One more than the channel array holds; accepting it would read past the array's end.
    stSet.udwNum = TAVRIN_MAX_QUOTA_CHANNELS + 1;
    EXPECT_EQ(TAVRIN_SetCapacity(handle(), &stSet), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    // A null record is refused in the same way, before a request is built.
    EXPECT_EQ(TAVRIN_SetCapacity(handle(), nullptr), TAVRIN_FALSE);
    EXPECT_EQ(seen().size(), uiBefore);
}

// The PUT body is used as the GET answer, so the test shows that writer and reader agree on the
// field without naming it.
TEST_F(QuotaTest, TheFullDiskStrategyReadsBackWhatWasSet)
{
    answer("PUT", "Storage/StoreStrategy", json::object());
    ASSERT_EQ(TAVRIN_SetFullStrategy(handle(), 1), TAVRIN_TRUE);
    answer("GET", "Storage/StoreStrategy", json::parse(lastBody()));
    uint32_t udwStrategy = 0;
    ASSERT_EQ(TAVRIN_GetFullStrategy(handle(), &udwStrategy), TAVRIN_TRUE);
    EXPECT_EQ(udwStrategy, 1u);
    // The same write now gets device status 5, which must come through as the last error although
    // the request itself was answered.
    answer("PUT", "Storage/StoreStrategy", json::object(), 5);
    EXPECT_EQ(TAVRIN_SetFullStrategy(handle(), 2), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 5);
}

} // namespace
