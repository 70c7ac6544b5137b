// Stream errors of play handles, delivered as alarms of the session's device.

#include <gmock/gmock.h>

#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "media/NetMedia.h"
#include "peer.h"
#include "session/alarm_handlers.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

using namespace ns_OstrelDEV;

namespace {

TEST(StreamAlarmType, EachLibraryHasItsOwnTable)
{
    const struct {
        StreamErrorSource eSource;
        int iErrorType;
        int iAlarmType;
    } cases[] = {
        {StreamErrorSource::kMediaModule, 0, 200},    {StreamErrorSource::kMediaModule, 2, 202},
        {StreamErrorSource::kMediaModule, 5, 205},    {StreamErrorSource::kMediaModule, 6, -1},
        {StreamErrorSource::kMediaModule, 9, 0xFFFF}, {StreamErrorSource::kRtmp, 1, 201},
        {StreamErrorSource::kRtmp, 2, 203},           {StreamErrorSource::kRtmp, 4, 206},
        {StreamErrorSource::kRtmp, 5, 207},           {StreamErrorSource::kRtmp, 6, -1},
        {StreamErrorSource::kRtmp, 7, 0xFFFF},        {StreamErrorSource::kPlayer, 1005, 1005},
    };
    for (const auto& c : cases)
        EXPECT_EQ(streamAlarmType(c.eSource, c.iErrorType), c.iAlarmType)
            << static_cast<int>(c.eSource) << " " << c.iErrorType;
}

struct CHeard {
    void* pvHandle;
    int iForm; // 1 classic, 2 V2
    tagTAVRINAlarmInfo stInfo;
};

std::mutex s_oMutex;
std::vector<CHeard> s_vecHeard;

void classic(void* lpUserID, int32_t, tagTAVRINAlarmInfo stInfo, void*, int32_t, void*)
{
    std::lock_guard<std::mutex> guard(s_oMutex);
    s_vecHeard.push_back({lpUserID, 1, stInfo});
}

void v2(void* lpUserID, tagTAVRINAlarmInfoV2 stInfo, void*)
{
    std::lock_guard<std::mutex> guard(s_oMutex);
    s_vecHeard.push_back({lpUserID, 2, stInfo.stAlarmInfo});
}

std::vector<CHeard> heard()
{
    std::lock_guard<std::mutex> guard(s_oMutex);
    return s_vecHeard;
}

StreamError error(StreamErrorSource eSource, void* pvDevice, int iAlarmType)
{
    StreamError stError;
    stError.eSource = eSource;
    stError.lpDevHandle = pvDevice;
    stError.iChannel = 3;
    stError.uiPlayMode = 1;
    stError.iAlarmType = iAlarmType;
    return stError;
}

class StreamErrors : public testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_oMutex);
            s_vecHeard.clear();
        }
        ASSERT_EQ(TAVRIN_Init(), 1);
    }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    void* login(sim::OnvifDevice& device)
    {
        tagTAVRINDeviceInfo stInfo{};
        void* pvHandle = TAVRIN_Login("127.0.0.1", static_cast<std::int16_t>(device.port()),
                                      device.config().user.c_str(), device.config().password.c_str(), &stInfo);
        EXPECT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
        return pvHandle;
    }
};

TEST_F(StreamErrors, LibraryErrorsGoToTheClassicCallbackAndPlayerErrorsPreferV2)
{
    sim::OnvifDevice first;
    sim::OnvifDevice second;
    void* pvBoth = login(first);
    void* pvV2Only = login(second);
    const tagTAVRINSubscribeInfo stSubscribe{1, {}};
    ASSERT_EQ(TAVRIN_SetAlarmCallBack(pvBoth, &classic, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvBoth, &v2, &stSubscribe, nullptr), TAVRIN_TRUE);
    ASSERT_EQ(TAVRIN_SetAlarmCallBackV2(pvV2Only, &v2, &stSubscribe, nullptr), TAVRIN_TRUE);

    StreamErrorReportCallBack(error(StreamErrorSource::kMediaModule, pvV2Only, 202)); // nobody hears it
    StreamErrorReportCallBack(error(StreamErrorSource::kMediaModule, pvBoth, 202));
    StreamErrorReportCallBack(error(StreamErrorSource::kRtmp, pvBoth, 203));
    StreamErrorReportCallBack(error(StreamErrorSource::kPlayer, pvBoth, 1005));
    StreamErrorReportCallBack(error(StreamErrorSource::kPlayer, &first, 1005)); // no such device
    StreamErrorReportCallBack(error(StreamErrorSource::kPlayer, pvV2Only, 1006));
    // Only the errors that the test reported count: a simulator elsewhere on this address may still push an alarm
    // to a subscriber that once had the event server's port.
    const auto reported = [] {
        std::vector<CHeard> vecReported;
        for (const CHeard& stHeard : heard())
            if (stHeard.stInfo.dwAlarmType == 202 || stHeard.stInfo.dwAlarmType == 203 ||
                stHeard.stInfo.dwAlarmType == 1005 || stHeard.stInfo.dwAlarmType == 1006)
                vecReported.push_back(stHeard);
        return vecReported;
    };
    ASSERT_TRUE(eventually([&] { return reported().size() >= 4; }));
    const std::vector<CHeard> vecHeard = reported();
    ASSERT_EQ(vecHeard.size(), 4u);
    // Each device's in order; the devices take turns.
    std::vector<std::tuple<void*, int, int>> vecBoth;
    std::vector<std::tuple<void*, int, int>> vecV2Only;
    for (const CHeard& stHeard : vecHeard) {
        (stHeard.pvHandle == pvV2Only ? vecV2Only : vecBoth)
            .emplace_back(stHeard.pvHandle, stHeard.iForm, stHeard.stInfo.dwAlarmType);
        EXPECT_EQ(stHeard.stInfo.dwChannelID, 3);
        EXPECT_EQ(stHeard.stInfo.dwMode, 1);
    }
    EXPECT_THAT(vecBoth, testing::ElementsAre(std::make_tuple(pvBoth, 1, 202), std::make_tuple(pvBoth, 1, 203),
                                              std::make_tuple(pvBoth, 2, 1005)));
    EXPECT_THAT(vecV2Only, testing::ElementsAre(std::make_tuple(pvV2Only, 2, 1006)));
}

} // namespace
