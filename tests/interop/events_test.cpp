// Alarms of a strict standard camera: a pull point whose first answer holds only the current states, replies
// whose WS-Addressing headers must be understood, and notifications whose source is a video-source token.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "interop/logged_in_camera.h"
#include "interop/message_ids.h"
#include "simulator/onvif_device.h"
#include "simulator/onvif_services.h"
#include "support/wait_for.h"
#include "tavrin/TavrinSDK.h"

namespace {

using namespace std::chrono_literals;

/** The text of the request's header block of that local name, or empty. */
std::string headerBlock(const std::string& strEnvelope, const std::string& strName)
{
    pugi::xml_document document;
    document.load_string(strEnvelope.c_str());
    const auto local = [](const char* pszName) {
        const std::string name = pszName;
        return name.substr(name.find(':') + 1);
    };
    for (pugi::xml_node part = document.document_element().first_child(); part; part = part.next_sibling()) {
        if (local(part.name()) != "Header")
            continue;
        for (pugi::xml_node block = part.first_child(); block; block = block.next_sibling())
            if (local(block.name()) == strName)
                return block.text().get();
    }
    return std::string();
}

class StandardEvents : public LoggedInCamera {
protected:
    using LoggedInCamera::LoggedInCamera;
    /** A standard camera whose model `change` alters. */
    template <class Change>
    static sim::OnvifConfig standardCamera(Change change)
    {
        sim::OnvifConfig config(sim::DeviceKind::StandardCamera);
        change(config.model);
        return config;
    }
    std::size_t pulls() const
    {
        std::size_t nPulls = 0;
        for (const std::string& strOperation : m_oDevice.operations())
            nPulls += strOperation == "PullMessages";
        return nPulls;
    }
};

TEST_F(StandardEvents, PullAlarmPullsPastTheInitialStatesUntilTheWaitEnds)
{
    tagTAVRINPullAlarmInfo astList[4] = {};
    std::int32_t dwCount = 4;
    const auto tStart = std::chrono::steady_clock::now();
    ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 1, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    const auto tTaken = std::chrono::steady_clock::now() - tStart;
    EXPECT_EQ(dwCount, 0) << "the current states are no alarms";
    EXPECT_GE(pulls(), 2u) << "the first answer held only the current states";
    EXPECT_GE(tTaken, 900ms);
    EXPECT_LT(tTaken, 5s);
}

TEST_F(StandardEvents, PullAlarmReturnsTheChangeThatComesDuringTheWait)
{
    // The motion starts once the pull point has handed out its current states.
    auto motion = std::async(std::launch::async, [&] {
        if (!test_support::waitFor([&] { return pulls() >= 1; }, 10s))
            return false;
        m_oDevice.signalMotion(true);
        return true;
    });
    tagTAVRINPullAlarmInfo astList[4] = {};
    std::int32_t dwCount = 4;
    const auto tStart = std::chrono::steady_clock::now();
    ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 8, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, 7s) << "the change ends the wait";
    ASSERT_TRUE(motion.get());
    ASSERT_EQ(dwCount, 1);
    EXPECT_EQ(astList[0].dwAlarmType, 1);

    // Every request of ours names itself by a random UUID of its own.
    std::set<std::string> setIds;
    std::size_t nAddressed = 0;
    for (const sim::SoapRequest& stRequest : m_oDevice.requests()) {
        const std::string strId = headerBlock(stRequest.envelope, "MessageID");
        if (strId.empty())
            continue;
        ++nAddressed;
        EXPECT_TRUE(isRandomUuidUrn(strId)) << stRequest.operation << ": " << strId;
        setIds.insert(strId);
    }
    EXPECT_GE(nAddressed, 3u) << "CreatePullPointSubscription and two PullMessages";
    EXPECT_EQ(setIds.size(), nAddressed);
}

std::size_t countOf(const std::vector<std::string>& vecOperations, const char* pszOperation)
{
    return static_cast<std::size_t>(std::count(vecOperations.begin(), vecOperations.end(), pszOperation));
}

TEST_F(StandardEvents, TheSessionKeepsOnePullPointAndGivesItBackAtLogout)
{
    // More pulls than the device has slots, and then a push subscription, which needs a slot too.
    for (int i = 0; i < 10; ++i) {
        tagTAVRINPullAlarmInfo astList[4] = {};
        std::int32_t dwCount = 4;
        ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 0, &dwCount, astList), TAVRIN_TRUE)
            << "pull " << i << ": " << TAVRIN_GetLastError();
    }
    EXPECT_EQ(countOf(m_oDevice.operations(), "CreatePullPointSubscription"), 1u);
    EXPECT_EQ(m_oDevice.pullPoints().size(), 1u);
    const TAVRINAlarmCallBack pfnAlarm = [](void*, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void*) {};
    EXPECT_EQ(TAVRIN_SetAlarmCallBack(m_pvHandle, pfnAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();

    ASSERT_EQ(TAVRIN_Logout(m_pvHandle), TAVRIN_TRUE);
    m_pvHandle = nullptr;
    EXPECT_TRUE(m_oDevice.pullPoints().empty()) << "the Unsubscribe reached the pull point";
    EXPECT_TRUE(m_oDevice.subscription().consumer.empty());
}

TEST_F(StandardEvents, TheDeviceKeepsPullPointAndSubscriptionForTheTimesTheyWereAskedFor)
{
    // A device gives a request that names no time a life of its own choice, far shorter than either.
    const long long llBefore = std::time(nullptr);
    tagTAVRINPullAlarmInfo astList[4] = {};
    std::int32_t dwCount = 4;
    ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 1, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(m_oDevice.pullPoints().size(), 1u);
    EXPECT_GE(m_oDevice.pullPoints().begin()->second.termination, llBefore + 60) << "a minute beyond the wait";
    EXPECT_EQ(countOf(m_oDevice.operations(), "Renew"), 0u) << "the life that it was given outlasts the wait";

    const TAVRINAlarmCallBack pfnAlarm = [](void*, int32_t, tagTAVRINAlarmInfo, void*, int32_t, void*) {};
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvHandle, pfnAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_GE(m_oDevice.subscription().end, llBefore + 3600) << "an hour";
}

class ShortLivedPullPoints : public StandardEvents {
protected:
    ShortLivedPullPoints() : StandardEvents(standardCamera([](sim::DeviceModel& model) { model.maxPullPointLife = 3; }))
    {
    }
};

TEST_F(ShortLivedPullPoints, APullPointInUseIsRenewedAndOneThatEndedIsMadeAnew)
{
    // The device grants three seconds a time, at least two as it counts whole seconds, which outlasts each pull of a
    // second: pulls over four seconds keep the one pull point alive by renewals.
    const auto tStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - tStart < 4s) {
        tagTAVRINPullAlarmInfo astList[4] = {};
        std::int32_t dwCount = 4;
        ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 1, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    }
    std::vector<std::string> vecOperations = m_oDevice.operations();
    EXPECT_EQ(countOf(vecOperations, "CreatePullPointSubscription"), 1u);
    EXPECT_GE(countOf(vecOperations, "Renew"), 1u);
    ASSERT_EQ(m_oDevice.pullPoints().size(), 1u);
    const int iNumber = m_oDevice.pullPoints().begin()->first;

    // Left alone, it ends on the device at its termination time; the next pull finds out and makes another.
    ASSERT_TRUE(test_support::waitFor(
        [&] { return m_oDevice.pullPoints().begin()->second.termination < std::time(nullptr); }, 10s));
    m_oDevice.clearRequests();
    tagTAVRINPullAlarmInfo astList[4] = {};
    std::int32_t dwCount = 4;
    ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 0, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    vecOperations = m_oDevice.operations();
    EXPECT_EQ(countOf(vecOperations, "CreatePullPointSubscription"), 1u);
    ASSERT_EQ(m_oDevice.pullPoints().size(), 1u);
    EXPECT_NE(m_oDevice.pullPoints().begin()->first, iNumber);
}

class PullLimitedCamera : public StandardEvents {
protected:
    PullLimitedCamera() : StandardEvents(standardCamera([](sim::DeviceModel& model) { model.maxPullTimeout = 1; })) {}

    /** The waits that the pulls asked for, in milliseconds, in order. */
    std::vector<long long> pullWaits() const
    {
        std::vector<long long> vecWaits;
        for (const sim::SoapRequest& stRequest : requestsOf("PullMessages")) {
            pugi::xml_document document;
            document.load_string(stRequest.envelope.c_str());
            const pugi::xml_node timeout = document.find_node([](const pugi::xml_node& node) {
                const std::string strName = node.name();
                return strName.substr(strName.find(':') + 1) == "Timeout";
            });
            vecWaits.push_back(sim::durationMs(timeout.text().get()));
        }
        return vecWaits;
    }
};

TEST_F(PullLimitedCamera, AWaitAboveTheDevicesMostIsPulledWithinItFromTheSamePullPoint)
{
    // The pull point has handed out its current states; then a motion waits there.
    tagTAVRINPullAlarmInfo astList[4] = {};
    std::int32_t dwCount = 4;
    ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 0, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(m_oDevice.pullPoints().size(), 1u);
    const int iNumber = m_oDevice.pullPoints().begin()->first;
    m_oDevice.signalMotion(true);

    // The device refuses the wait of three seconds and names its most, one: the call pulls within it.
    dwCount = 4;
    ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 3, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_EQ(dwCount, 1) << "the motion that waited at the pull point";
    EXPECT_EQ(astList[0].dwAlarmType, 1);

    // Later calls ask no more than the device takes, and wait their whole time in pulls of a second.
    m_oDevice.clearRequests();
    dwCount = 4;
    const auto tStart = std::chrono::steady_clock::now();
    ASSERT_EQ(TAVRIN_PullAlarm(m_pvHandle, 3, &dwCount, astList), TAVRIN_TRUE) << TAVRIN_GetLastError();
    EXPECT_GE(std::chrono::steady_clock::now() - tStart, 2900ms);
    EXPECT_EQ(dwCount, 0);
    const std::vector<long long> vecWaits = pullWaits();
    EXPECT_GE(vecWaits.size(), 3u);
    for (const long long llWait : vecWaits)
        EXPECT_TRUE(llWait >= 0 && llWait <= 1000) << llWait;

    const std::vector<std::string> vecOperations = m_oDevice.operations();
    EXPECT_EQ(countOf(vecOperations, "CreatePullPointSubscription"), 0u);
    ASSERT_EQ(m_oDevice.pullPoints().size(), 1u);
    EXPECT_EQ(m_oDevice.pullPoints().begin()->first, iNumber);
}

TEST_F(StandardEvents, APushedAlarmOfAVideoSourceTokenIsOnThatSourcesChannel)
{
    static std::mutex s_oMutex;
    static std::vector<std::pair<int, tagTAVRINAlarmInfo>> s_vecAlarms;
    {
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecAlarms.clear();
    }
    const TAVRINAlarmCallBack pfnAlarm = [](void*, int32_t dwChannel, tagTAVRINAlarmInfo stInfo, void*, int32_t,
                                            void*) {
        std::lock_guard<std::mutex> guard(s_oMutex);
        s_vecAlarms.emplace_back(dwChannel, stInfo);
    };
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(m_pvHandle, pfnAlarm, nullptr), TAVRIN_TRUE) << TAVRIN_GetLastError();
    ASSERT_FALSE(m_oDevice.subscription().consumer.empty());
    m_oDevice.signalMotion(true);
    ASSERT_TRUE(test_support::waitFor([] {
        std::lock_guard<std::mutex> guard(s_oMutex);
        return !s_vecAlarms.empty();
    }));
    std::lock_guard<std::mutex> guard(s_oMutex);
    EXPECT_EQ(s_vecAlarms[0].second.dwAlarmType, 1);
    EXPECT_EQ(s_vecAlarms[0].second.dwChannelID, 1) << "\"VideoSourceToken\" is the first video source";
    EXPECT_EQ(s_vecAlarms[0].first, 1);
}

} // namespace
