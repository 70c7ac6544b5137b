// The find-list shape: Find registers a filled list with its device, FindNext takes records out one by one,
// FindClose frees the list; one index resolves every handle.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "api/find.h"
#include "session_support.h"

using namespace session_test;
using namespace ns_OstrelDEV;

namespace {

struct tagThing {
    int32_t iID;
    char szName[12];
};
struct tagOther {
    int32_t iValue;
};
using CThingList = CQueryList<tagThing>;
using COtherList = CQueryList<tagOther>;

const FindFamily<CThingList> gstThings = {"pThingList", "Find thing list", "Find thing list succeed, find handle",
                                          "Close find thing succeed, find handle"};

// A family that differs wherever a family may: codes, names and a copy of one field.
FindFamily<COtherList> otherFamily()
{
    FindFamily<COtherList> family{nullptr, "Get other list", nullptr, nullptr};
    family.iNextUnknown = TAVRIN_E_INVALID_PARAM;
    family.iCloseForeign = TAVRIN_E_NO_RESULT;
    family.pszNext = "TAVRIN_NextOther";
    family.pszNextUnknown = "TAVRIN_NextOther.This  find handle not exist";
    family.pfCopy = [](const tagOther& stFrom, tagOther& stTo) { stTo.iValue = stFrom.iValue * 10; };
    return family;
}
const FindFamily<COtherList> gstOthers = otherFamily();

tagThing thing(int iID)
{
    tagThing stThing{};
    stThing.iID = iID;
    snprintf(stThing.szName, sizeof stThing.szName, "thing %d", iID);
    return stThing;
}

void* TAVRIN_FindThingList(void* lpUserID, int iCount, int iResult = 0)
{
    return findCall("TAVRIN_FindThingList", gstThings, {ARG(lpUserID)}, [&](CVavUzeice&, CThingList& list) {
        for (int i = 1; i <= iCount; ++i)
            list.push(thing(i));
        return iResult;
    });
}
int32_t TAVRIN_FindNextThing(void* lpFindHandle, tagThing* pstThing)
{
    return findNext(__func__, gstThings, {ARG(lpFindHandle), ARG(pstThing)}, lpFindHandle, pstThing);
}
int32_t TAVRIN_FindCloseThing(void* lpFindHandle)
{
    return findClose(__func__, gstThings, {ARG(lpFindHandle)}, lpFindHandle);
}
void* TAVRIN_FindOtherList(void* lpUserID)
{
    return findCall(__func__, gstOthers, {ARG(lpUserID)}, [](CVavUzeice&, COtherList& list) {
        list.push(tagOther{4});
        return 0;
    });
}
int32_t TAVRIN_FindNextOther(void* lpFindHandle, tagOther* pstOther)
{
    return findNext(__func__, gstOthers, {ARG(lpFindHandle), ARG_LINE(pstOther, "")}, lpFindHandle, pstOther);
}
int32_t TAVRIN_FindCloseOther(void* lpFindHandle)
{
    return findClose(__func__, gstOthers, {}, lpFindHandle);
}

class Find : public Initialised {
protected:
    LogCapture m_oLog;
    tagThing m_stThing{};
};

TEST_F(Find, RecordsComeOutInOrderThenTheEnd)
{
    void* pvFind = TAVRIN_FindThingList(handle(), 3);
    ASSERT_NE(pvFind, nullptr);
    EXPECT_TRUE(m_oLog.has(textf("Find thing list succeed, find handle : %p", pvFind)));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(TAVRIN_FindNextThing(pvFind, &m_stThing), TAVRIN_TRUE);
        EXPECT_EQ(m_stThing.iID, i);
        EXPECT_STREQ(m_stThing.szName, thing(i).szName);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(TAVRIN_FindNextThing(pvFind, &m_stThing), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    }
    EXPECT_TRUE(m_oLog.has("TAVRIN_FindNextThing. Find end, list size : 0"));
    EXPECT_EQ(TAVRIN_FindCloseThing(pvFind), TAVRIN_TRUE);
    EXPECT_TRUE(m_oLog.has(textf("Close find thing succeed, find handle : %p", pvFind)));

    const size_t before = m_oLog.all().size();
    EXPECT_EQ(TAVRIN_FindCloseThing(pvFind), TAVRIN_TRUE) << "closed twice";
    EXPECT_EQ(m_oLog.all().size(), before);
    EXPECT_EQ(TAVRIN_FindNextThing(pvFind, &m_stThing), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_TRUE(m_oLog.has(textf("TAVRIN_FindNextThing. Find handle not exist : %p", pvFind)));
}

TEST_F(Find, EmptyResultIsAHandleAndFailedFillIsNone)
{
    void* pvEmpty = TAVRIN_FindThingList(handle(), 0);
    ASSERT_NE(pvEmpty, nullptr);
    EXPECT_EQ(TAVRIN_FindNextThing(pvEmpty, &m_stThing), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);

    EXPECT_EQ(TAVRIN_FindThingList(handle(), 2, 77), nullptr) << "records appended before the failure go too";
    EXPECT_EQ(TAVRIN_GetLastError(), 77);
    EXPECT_TRUE(m_oLog.has(textf("Find thing list fail, retcode : 77, userID : %p", handle())));
}

TEST_F(Find, ArgumentsAndHandlesAreRefused)
{
    int iStranger = 0;
    void* pvStranger = &iStranger;
    auto* pstStranger = reinterpret_cast<tagOther*>(&iStranger);
    struct Case {
        std::function<bool()> fnFails;
        int iCode;
        std::string strLine; // empty: not looked for
    };
    const Case cases[] = {
        {[] { return !TAVRIN_FindThingList(nullptr, 1); }, TAVRIN_E_INVALID_PARAM,
         "TAVRIN_FindThingList. Invalid param, lpUserID : (nil)"},
        {[&] { return !TAVRIN_FindThingList(pvStranger, 1); }, TAVRIN_E_USER_NOT_ONLINE,
         textf("TAVRIN_FindThingList. Not find the device userID : %p", pvStranger)},
        {[&] { return !TAVRIN_FindNextThing(nullptr, &m_stThing); }, TAVRIN_E_INVALID_PARAM,
         "TAVRIN_FindNextThing. Invalid param, lpFindHandle : (nil)"},
        {[&] { return !TAVRIN_FindNextThing(pvStranger, nullptr); }, TAVRIN_E_INVALID_PARAM,
         "TAVRIN_FindNextThing. Invalid param, pstThing : (nil)"},
        {[&] { return !TAVRIN_FindNextThing(pvStranger, &m_stThing); }, TAVRIN_E_FIND_HANDLE_NOT_FOUND,
         textf("TAVRIN_FindNextThing. Find handle not exist : %p", pvStranger)},
        {[] { return !TAVRIN_FindCloseThing(nullptr); }, TAVRIN_E_INVALID_PARAM,
         "TAVRIN_FindCloseThing. Invalid param, lpFindHandle : (nil)"},
        {[&] { return !TAVRIN_FindNextOther(pvStranger, nullptr); }, TAVRIN_E_INVALID_PARAM, ""},
        {[&] { return !TAVRIN_FindNextOther(pvStranger, pstStranger); }, TAVRIN_E_INVALID_PARAM,
         textf("TAVRIN_NextOther.This  find handle not exist : %p", pvStranger)},
    };
    for (const Case& c : cases) {
        setLastError(0);
        EXPECT_TRUE(c.fnFails()) << c.strLine;
        EXPECT_EQ(TAVRIN_GetLastError(), c.iCode) << c.strLine;
        if (!c.strLine.empty()) {
            EXPECT_TRUE(m_oLog.has(c.strLine)) << c.strLine;
        }
    }
    EXPECT_EQ(TAVRIN_FindCloseThing(pvStranger), TAVRIN_TRUE) << "an unknown handle closes";
    EXPECT_EQ(TAVRIN_FindCloseOther(nullptr), TAVRIN_TRUE) << "a family without a null check";
}

TEST_F(Find, AnotherFamilysHandleLeavesTheListAlone)
{
    void* pvThings = TAVRIN_FindThingList(handle(), 1);
    void* pvOthers = TAVRIN_FindOtherList(handle());
    ASSERT_NE(pvThings, nullptr);
    ASSERT_NE(pvOthers, nullptr);

    tagOther stOther{};
    EXPECT_EQ(TAVRIN_FindNextOther(pvThings, &stOther), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_FindCloseOther(pvThings), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
    EXPECT_EQ(TAVRIN_FindNextThing(pvOthers, &m_stThing), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_FindCloseThing(pvOthers), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_TRUE(m_oLog.has(textf("TAVRIN_FindCloseThing. Find handle not exist : %p", pvOthers)));

    ASSERT_EQ(TAVRIN_FindNextThing(pvThings, &m_stThing), TAVRIN_TRUE);
    EXPECT_EQ(m_stThing.iID, 1);
    stOther.iValue = -1;
    ASSERT_EQ(TAVRIN_FindNextOther(pvOthers, &stOther), TAVRIN_TRUE);
    EXPECT_EQ(stOther.iValue, 40) << "the family's own copy";
    EXPECT_EQ(TAVRIN_FindCloseOther(pvOthers), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindCloseThing(pvThings), TAVRIN_TRUE);
}

TEST_F(Find, LogoutFreesTheDevicesLists)
{
    void* pvFind = TAVRIN_FindThingList(handle(), 2);
    ASSERT_NE(pvFind, nullptr);
    logOut();
    EXPECT_TRUE(deviceGoneSoon());
    EXPECT_EQ(TAVRIN_FindNextThing(pvFind, &m_stThing), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_FindCloseThing(pvFind), TAVRIN_TRUE);
}

TEST_F(Find, LogoutWhileTheDeviceAnswersLeavesNoList)
{
    const auto logOutMeanwhile = [&](CVavUzeice&, CThingList& list) {
        list.push(thing(1));
        logOut();
        return 0;
    };
    void* lpUserID = handle();
    EXPECT_EQ(findCall("TAVRIN_FindThingList", gstThings, {ARG(lpUserID)}, logOutMeanwhile), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_TRUE(deviceGoneSoon());
}

TEST_F(Find, CleanupFreesOpenLists)
{
    void* pvFind = TAVRIN_FindThingList(handle(), 2);
    ASSERT_NE(pvFind, nullptr);
    ASSERT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    EXPECT_TRUE(m_bDeviceGone);
    EXPECT_EQ(TAVRIN_FindNextThing(pvFind, &m_stThing), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_FindCloseThing(pvFind), TAVRIN_TRUE);
    EXPECT_EQ(TAVRIN_FindThingList(handle(), 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

TEST_F(Find, SharedHandleHandsEachRecordToOneCaller)
{
    constexpr int kRecords = 20000;
    void* pvFind = TAVRIN_FindThingList(handle(), kRecords);
    ASSERT_NE(pvFind, nullptr);
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> threads;
    for (auto& ids : seen)
        threads.emplace_back([&ids, pvFind] {
            tagThing stThing{};
            while (TAVRIN_FindNextThing(pvFind, &stThing))
                ids.push_back(stThing.iID);
        });
    for (auto& thread : threads)
        thread.join();
    std::set<int> all;
    size_t total = 0;
    for (const auto& ids : seen) {
        all.insert(ids.begin(), ids.end());
        total += ids.size();
    }
    EXPECT_EQ(total, static_cast<size_t>(kRecords));
    EXPECT_EQ(all.size(), static_cast<size_t>(kRecords));
    EXPECT_EQ(TAVRIN_FindCloseThing(pvFind), TAVRIN_TRUE);
}

TEST_F(Find, HandlesOfManyDevicesStayApart)
{
    std::vector<std::atomic<bool>> gone(50);
    std::vector<void*> devices, finds;
    for (auto& bGone : gone) {
        devices.push_back(CSingleObjectDEV::current()->addDevice(new ProbeDevice(bGone)));
        finds.push_back(TAVRIN_FindThingList(devices.back(), static_cast<int>(devices.size())));
    }
    // Every other device logs out; the others' lists still answer with their own records.
    for (size_t i = 0; i < devices.size(); i += 2)
        ASSERT_TRUE(CSingleObjectDEV::current()->removeDevice(devices[i]));
    for (size_t i = 0; i < devices.size(); ++i) {
        const int32_t iResult = TAVRIN_FindNextThing(finds[i], &m_stThing);
        EXPECT_EQ(iResult, i % 2 ? TAVRIN_TRUE : TAVRIN_FALSE);
        if (i % 2) {
            EXPECT_EQ(TAVRIN_FindCloseThing(finds[i]), TAVRIN_TRUE);
            EXPECT_TRUE(CSingleObjectDEV::current()->removeDevice(devices[i]));
        }
    }
}

TEST_F(Find, ListsOfOtherDevicesAreNotWaitedFor)
{
    std::atomic<bool> bGone{false};
    void* pOther = CSingleObjectDEV::current()->addDevice(new ProbeDevice(bGone));
    void* pvBusy = TAVRIN_FindThingList(handle(), 1);
    void* pvFree = TAVRIN_FindThingList(pOther, 1);
    ASSERT_NE(pvBusy, nullptr);
    ASSERT_NE(pvFree, nullptr);

    // One thread stays inside the first device's lists; a FindNext on the second device's list goes on meanwhile.
    std::promise<void> entered, release;
    std::thread busy([&] {
        CSingleObjectDEV::current()->findIndex().use(pvBusy, [&](CBaseQuery&) {
            entered.set_value();
            release.get_future().wait();
        });
    });
    entered.get_future().wait();
    auto next = std::async(std::launch::async, [&] { return TAVRIN_FindNextThing(pvFree, &m_stThing); });
    const bool bFinished = next.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    busy.join();
    EXPECT_TRUE(bFinished);
    EXPECT_EQ(next.get(), TAVRIN_TRUE);
    EXPECT_TRUE(CSingleObjectDEV::current()->removeDevice(pOther));
}

TEST(FindBeforeInit, HandlesFindNothing)
{
    int iStranger = 0;
    tagThing stThing{};
    EXPECT_EQ(TAVRIN_FindThingList(&iStranger, 1), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_EQ(TAVRIN_FindNextThing(&iStranger, &stThing), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FIND_HANDLE_NOT_FOUND);
    EXPECT_EQ(TAVRIN_FindCloseThing(&iStranger), TAVRIN_TRUE);
}

} // namespace
