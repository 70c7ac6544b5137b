// A subscribed device that floods the event server: the alarms queued for it stay within its share of the report
// queue, the other devices' alarms still come in order, and the application hears how many were dropped.

#include <gmock/gmock.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "events/alarm_report.h"
#include "peer.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_events.h"
#include "support/own_address.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

using namespace std::chrono_literals;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true; // mallinfo2 does not see the sanitizers' heap
#else
constexpr bool kSanitizerAllocator = false;
#endif

constexpr const char* kMotion = "tns1:VideoSource/MotionAlarm";

/** The alarm types that one device's callback got, the first of which waits until it is let go. */
class CHeldCollector {
public:
    static void callback(void* lpUserID, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void* pUser)
    {
        auto* pSelf = static_cast<CHeldCollector*>(pUser);
        if (pSelf->m_bHold.exchange(false)) {
            pSelf->m_bHeld = true;
            pSelf->m_oRelease.wait();
        }
        std::lock_guard<std::mutex> guard(pSelf->m_oMutex);
        pSelf->m_vecHandles.push_back(lpUserID);
        pSelf->m_vecTypes.push_back(stInfo.dwAlarmType);
        pSelf->m_vecPlaces.push_back(s_iDelivered++);
    }

    explicit CHeldCollector(bool bHold) : m_bHold(bHold), m_oRelease(m_oLetGo.get_future().share()) {}
    void letGo()
    {
        if (!m_bLetGo.exchange(true))
            m_oLetGo.set_value();
    }
    bool held() const { return m_bHeld; }
    std::vector<int> types()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecTypes;
    }
    std::vector<void*> handles()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecHandles;
    }
    /** Where each alarm came among those of every collector, from 0. */
    std::vector<int> places()
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        return m_vecPlaces;
    }

private:
    std::atomic<bool> m_bHold;
    std::atomic<bool> m_bHeld{false};
    std::atomic<bool> m_bLetGo{false};
    std::promise<void> m_oLetGo;
    std::shared_future<void> m_oRelease;
    std::mutex m_oMutex;
    std::vector<int> m_vecTypes;
    std::vector<void*> m_vecHandles;
    std::vector<int> m_vecPlaces;
    static inline std::atomic<int> s_iDelivered{0}; // the deliveries are one at a time, on the report thread
};

/** The exceptions that reached the application, with the drop count of those that carry one. */
struct CExceptions {
    struct Entry {
        void* pvHandle;
        int iType;
        tagTAVRINReportsDropped stDropped;
    };
    static void callback(void* lpUserID, int32_t dwType, void* pHandle, void* pUser)
    {
        auto* pSelf = static_cast<CExceptions*>(pUser);
        Entry stEntry{lpUserID, dwType, {}};
        if (dwType == TAVRIN_EXCEPTION_REPORTS_DROPPED && pHandle)
            stEntry.stDropped = *static_cast<const tagTAVRINReportsDropped*>(pHandle);
        std::lock_guard<std::mutex> guard(pSelf->oMutex);
        pSelf->vecEntries.push_back(stEntry);
    }
    std::vector<Entry> entries()
    {
        std::lock_guard<std::mutex> guard(oMutex);
        return vecEntries;
    }

    std::mutex oMutex;
    std::vector<Entry> vecEntries;
};

void* logIn(sim::OnvifDevice& device)
{
    tagTAVRINDeviceInfo stInfo{};
    return logInTo(device, &stInfo);
}

std::string motion(const sim::OnvifDevice& device, bool bState)
{
    return sim::notificationMessage(device.subscription().reference, kMotion,
                                    sim::motionMessage(bState, "2019-03-01T08:00:00Z"));
}

long long heapBytes()
{
    malloc_trim(0);
    return static_cast<long long>(mallinfo2().uordblks);
}

class Flood : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TAVRIN_Init(), 1); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }
};

TEST_F(Flood, AFloodingDeviceKeepsToItsShareAndTheOthersAlarmsStillComeInOrder)
{
    sim::OnvifDevice flooding(test_support::atOwnAddress());
    sim::OnvifDevice quiet(test_support::atOwnAddress());
    ASSERT_TRUE(flooding.running() && quiet.running());
    void* pvFlooding = logIn(flooding);
    void* pvQuiet = logIn(quiet);
    ASSERT_NE(pvFlooding, nullptr);
    ASSERT_NE(pvQuiet, nullptr);
    CHeldCollector floodAlarms(true);
    CHeldCollector quietAlarms(false);
    CExceptions exceptions;
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CExceptions::callback, &exceptions), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvFlooding, &CHeldCollector::callback, &floodAlarms), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvQuiet, &CHeldCollector::callback, &quietAlarms), TAVRIN_TRUE);
    ns_OstrelDEV::CAlarmReportThread* pAlarms = ns_OstrelDEV::CAlarmReportThread::current();
    ASSERT_NE(pAlarms, nullptr);
    pAlarms->setInterval(1ms);
    ns_OstrelDEV::CExceptionReportThread::current()->setInterval(1ms);

    // The first alarm holds the delivery, so that the flood stays queued while it comes.
    ASSERT_EQ(sim::postNotify(flooding.subscription().consumer, sim::notifyEnvelope({motion(flooding, true)})), 200);
    ASSERT_TRUE(eventually([&] { return floodAlarms.held(); }));
    const long long llBefore = heapBytes();
    constexpr int kPosts = 40;
    constexpr int kPerPost = 500;
    std::vector<std::string> vecBurst;
    for (int i = 0; i < kPerPost; ++i)
        vecBurst.push_back(motion(flooding, i % 2 == 0));
    const std::string strBurst = sim::notifyEnvelope(vecBurst);
    for (int i = 0; i < kPosts; ++i)
        ASSERT_EQ(sim::postNotify(flooding.subscription().consumer, strBurst), 200);
    constexpr int kQuiet = 20;
    for (int i = 0; i < kQuiet / 2; ++i)
        ASSERT_EQ(sim::postNotify(quiet.subscription().consumer,
                                  sim::notifyEnvelope({motion(quiet, true), motion(quiet, false)})),
                  200);
    ASSERT_TRUE(eventually([&] { return pAlarms->queue().pending() > 0; }));
    const std::size_t uiQueued = pAlarms->queue().pending();
    const long long llFlooded = heapBytes() - llBefore;
    std::printf("%d alarms flooded, %zu queued, %lld KiB more on the heap\n", kPosts * kPerPost, uiQueued,
                llFlooded / 1024);

    const ns_OstrelDEV::ReportLimits stLimits = pAlarms->queue().limits();
    EXPECT_LE(uiQueued, stLimits.uiShareEntries + kQuiet) << "the flooding device took more than its share";
    EXPECT_LE(pAlarms->queue().heldBytes(), stLimits.uiShareBytes * 2);
    if (!kSanitizerAllocator) {
        EXPECT_LE(llFlooded, static_cast<long long>(stLimits.uiShareBytes + stLimits.uiShareBytes / 2));
    }

    floodAlarms.letGo();
    ASSERT_TRUE(eventually([&] { return quietAlarms.types().size() >= static_cast<std::size_t>(kQuiet); }, 30s));
    std::vector<int> vecExpected;
    for (int i = 0; i < kQuiet / 2; ++i) {
        vecExpected.push_back(1);
        vecExpected.push_back(1001);
    }
    EXPECT_EQ(quietAlarms.types(), vecExpected) << "the quiet device lost alarms or got them out of order";
    EXPECT_THAT(quietAlarms.handles(), testing::Each(pvQuiet));

    // Every alarm of the flood is either delivered or counted in one drop report to the flooding device.
    const std::size_t uiSent = 1 + kPosts * kPerPost;
    std::size_t uiDropped = 0;
    ASSERT_TRUE(eventually(
        [&] {
            uiDropped = 0;
            for (const CExceptions::Entry& stEntry : exceptions.entries())
                if (stEntry.iType == TAVRIN_EXCEPTION_REPORTS_DROPPED)
                    uiDropped += stEntry.stDropped.dwCount;
            return uiDropped > 0 && floodAlarms.types().size() + uiDropped == uiSent;
        },
        30s))
        << floodAlarms.types().size() << " delivered and " << uiDropped << " dropped of " << uiSent;
    for (const CExceptions::Entry& stEntry : exceptions.entries()) {
        if (stEntry.iType != TAVRIN_EXCEPTION_REPORTS_DROPPED)
            continue;
        EXPECT_EQ(stEntry.pvHandle, pvFlooding) << "only the flooding device lost alarms";
        EXPECT_EQ(stEntry.stDropped.dwReportKind, TAVRIN_REPORT_KIND_ALARM);
    }
    EXPECT_THAT(floodAlarms.handles(), testing::Each(pvFlooding));
}

// Devices with alarms waiting take turns: a quiet device's alarm, sent after another's flood, waits for one of the
// flood's alarms at most.
TEST_F(Flood, AQuietDevicesAlarmWaitsForOneOfAFloodingDevicesAtMost)
{
    sim::OnvifDevice flooding(test_support::atOwnAddress());
    sim::OnvifDevice quiet(test_support::atOwnAddress());
    ASSERT_TRUE(flooding.running() && quiet.running());
    void* pvFlooding = logIn(flooding);
    void* pvQuiet = logIn(quiet);
    ASSERT_NE(pvFlooding, nullptr);
    ASSERT_NE(pvQuiet, nullptr);
    CHeldCollector floodAlarms(true);
    CHeldCollector quietAlarms(false);
    // However the test ends, the held delivery is let go and the devices' reports end before the collectors go.
    const struct CEnd {
        std::function<void()> fnEnd;
        ~CEnd() { fnEnd(); }
    } end{[&] {
        floodAlarms.letGo();
        TAVRIN_Logout(pvFlooding);
        TAVRIN_Logout(pvQuiet);
    }};
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvFlooding, &CHeldCollector::callback, &floodAlarms), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvQuiet, &CHeldCollector::callback, &quietAlarms), TAVRIN_TRUE);
    ns_OstrelDEV::CAlarmReportThread* pAlarms = ns_OstrelDEV::CAlarmReportThread::current();
    ASSERT_NE(pAlarms, nullptr);
    pAlarms->setInterval(1ms);

    ASSERT_EQ(sim::postNotify(flooding.subscription().consumer, sim::notifyEnvelope({motion(flooding, true)})), 200);
    ASSERT_TRUE(eventually([&] { return floodAlarms.held(); }));
    constexpr std::size_t kFlood = 300;
    std::vector<std::string> vecBurst;
    for (std::size_t i = 0; i < kFlood; ++i)
        vecBurst.push_back(motion(flooding, i % 2 == 0));
    ASSERT_EQ(sim::postNotify(flooding.subscription().consumer, sim::notifyEnvelope(vecBurst)), 200);
    ASSERT_TRUE(eventually([&] { return pAlarms->queue().pending() == kFlood; }));
    ASSERT_EQ(sim::postNotify(quiet.subscription().consumer, sim::notifyEnvelope({motion(quiet, true)})), 200);
    ASSERT_TRUE(eventually([&] { return pAlarms->queue().pending() == kFlood + 1; }));

    floodAlarms.letGo();
    ASSERT_TRUE(eventually([&] { return quietAlarms.types().size() == 1; }));
    ASSERT_FALSE(floodAlarms.places().empty());
    EXPECT_LE(quietAlarms.places().at(0) - floodAlarms.places().front(), 2)
        << "the quiet device's alarm waited behind the flood";
    EXPECT_THAT(quietAlarms.handles(), testing::ElementsAre(pvQuiet));
    // The rest of the flood is not waited for: the logouts drop it and wait out a delivery under way.
}

// Exceptions wait while no exception callback is set; those beyond their queue's bound are counted, and the count
// comes in the same queue once the callback takes the others.
TEST_F(Flood, ExceptionsHeldWithoutACallbackAreBoundedAndTheRestCounted)
{
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(nullptr, nullptr), TAVRIN_TRUE);
    ns_OstrelDEV::CExceptionReportThread* pReport = ns_OstrelDEV::CExceptionReportThread::current();
    ASSERT_NE(pReport, nullptr);
    pReport->queue().setLimits({4, 1u << 20, 2, 1u << 20});
    pReport->setInterval(1ms);
    int iNoisy = 0;
    int iOther = 0;
    for (int i = 0; i < 5; ++i)
        pReport->reportExceptionEvent(&iNoisy, TAVRIN_EXCEPTION_DEVICE_OFFLINE);
    pReport->reportExceptionEvent(&iOther, TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST);
    EXPECT_EQ(pReport->queue().pending(), 3u) << "nothing is delivered without a callback";

    CExceptions exceptions;
    ASSERT_EQ(TAVRIN_SetExceptionCallBack(&CExceptions::callback, &exceptions), TAVRIN_TRUE);
    // Three kept and one count: nothing else can come, so the wait ends on the count.
    ASSERT_TRUE(eventually([&] {
        const std::vector<CExceptions::Entry> vecSoFar = exceptions.entries();
        return vecSoFar.size() >= 4 && vecSoFar.back().iType == TAVRIN_EXCEPTION_REPORTS_DROPPED;
    }));
    EXPECT_EQ(pReport->queue().pending(), 0u);
    const std::vector<CExceptions::Entry> vecEntries = exceptions.entries();
    ASSERT_EQ(vecEntries.size(), 4u);
    int iOffline = 0;
    for (const CExceptions::Entry& stEntry : vecEntries) {
        if (stEntry.iType == TAVRIN_EXCEPTION_DEVICE_OFFLINE) {
            EXPECT_EQ(stEntry.pvHandle, &iNoisy);
            ++iOffline;
        } else if (stEntry.iType == TAVRIN_EXCEPTION_ALARM_CHANNEL_LOST) {
            EXPECT_EQ(stEntry.pvHandle, &iOther);
        } else {
            EXPECT_EQ(stEntry.iType, TAVRIN_EXCEPTION_REPORTS_DROPPED);
            EXPECT_EQ(stEntry.pvHandle, &iNoisy);
            EXPECT_EQ(stEntry.stDropped.dwReportKind, TAVRIN_REPORT_KIND_EXCEPTION);
            EXPECT_EQ(stEntry.stDropped.dwCount, 3u);
        }
    }
    EXPECT_EQ(iOffline, 2);
    EXPECT_EQ(vecEntries.back().iType, TAVRIN_EXCEPTION_REPORTS_DROPPED) << "the count comes after what was kept";
}

} // namespace
