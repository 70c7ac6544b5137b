// What a device does not offer fails as unsupported: a service that it does not list, a HYLA service that it answers
// with "404 Not Found", or a channel of its own that a decoder or wall controller does not have.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "simulator/onvif_device.h"
#include "support/sim_login.h"
#include "tavrin/TavrinSDK.h"

namespace {

sim::OnvifConfig cameraWithout(bool bImaging, bool bPtz)
{
    sim::OnvifConfig stConfig(sim::DeviceKind::Camera);
    stConfig.imaging = bImaging;
    stConfig.ptz = bPtz;
    return stConfig;
}

std::int32_t imagingRead(void* pvUser)
{
    tagTAVRINImagingSetting stSetting{};
    std::uint32_t uiReturned = 0;
    return TAVRIN_GetDevConfig(pvUser, 1, TAVRIN_GET_IMAGECFG, &stSetting, sizeof stSetting, &uiReturned);
}

std::int32_t tourList(void* pvUser)
{
    tagTAVRINCruiseList stList{};
    return TAVRIN_PTZGetCruise(pvUser, 1, &stList);
}

std::int32_t ptzMove(void* pvUser)
{
    return TAVRIN_PTZControl_Other(pvUser, 1, TAVRIN_PTZ_TILT_UP, 5);
}

std::int32_t recordingSearch(void* pvUser)
{
    tagTAVRINFindCond stCond{};
    stCond.dwChannelID = 1;
    stCond.endTime = 2000000000;
    void* pvFind = TAVRIN_FindFile(pvUser, &stCond);
    if (!pvFind)
        return TAVRIN_FALSE;
    TAVRIN_FindClose(pvFind);
    return TAVRIN_TRUE;
}

template <class Record>
std::function<std::int32_t(void*)> channelSetting(std::int32_t iCommand)
{
    return [iCommand](void* pvUser) {
        Record stRecord{};
        std::uint32_t uiReturned = 0;
        return TAVRIN_GetDevConfig(pvUser, 1, iCommand, &stRecord, sizeof stRecord, &uiReturned);
    };
}

void onHylaAlarm(void*, tagTAVRINAlarmDataEx*, void*) {}

std::int32_t hylaAlarms(void* pvUser)
{
    return TAVRIN_SetAlarmCallBackEx(pvUser, onHylaAlarm, nullptr);
}

std::int32_t liveView(void* pvUser)
{
    tagTAVRINPreviewInfo stPreview{};
    stPreview.dwChannelID = 1;
    stPreview.dwLinkMode = 1;
    stPreview.dwStreamMode = 2;
    void* pvPlay = TAVRIN_RealPlay(pvUser, &stPreview, nullptr, nullptr);
    if (!pvPlay)
        return TAVRIN_FALSE;
    TAVRIN_StopRealPlay(pvPlay);
    return TAVRIN_TRUE;
}

TEST(Unsupported, WhatTheDeviceDoesNotOfferFailsWith8)
{
    const struct {
        const char* pszCase;
        sim::OnvifConfig stConfig;
        std::function<std::int32_t(void*)> fnCall;
        int iCode;
    } astCases[] = {
        {"imaging on a camera without it", cameraWithout(false, true), imagingRead, TAVRIN_E_NOT_SUPPORTED},
        {"tours on a camera without PTZ", cameraWithout(true, false), tourList, TAVRIN_E_NOT_SUPPORTED},
        {"a search on a camera without a recording service", cameraWithout(true, true), recordingSearch,
         TAVRIN_E_NOT_SUPPORTED},
        {"PTZ on a decoder", sim::OnvifConfig(sim::DeviceKind::Decoder), ptzMove, TAVRIN_E_NOT_SUPPORTED},
        {"live view on a decoder", sim::OnvifConfig(sim::DeviceKind::Decoder), liveView, TAVRIN_E_NOT_SUPPORTED},
        {"PTZ on a wall controller", sim::OnvifConfig(sim::DeviceKind::WallController), ptzMove,
         TAVRIN_E_NOT_SUPPORTED},
        {"live view on a wall controller", sim::OnvifConfig(sim::DeviceKind::WallController), liveView,
         TAVRIN_E_NOT_SUPPORTED},
        {"stream settings on a decoder", sim::OnvifConfig(sim::DeviceKind::Decoder),
         channelSetting<tagTAVRINVideoStreamInfo>(TAVRIN_GET_STREAMCFG), TAVRIN_E_NOT_SUPPORTED},
        {"picture settings on a decoder", sim::OnvifConfig(sim::DeviceKind::Decoder),
         channelSetting<tagTAVRINImagingSetting>(TAVRIN_GET_IMAGECFG), TAVRIN_E_NOT_SUPPORTED},
        {"OSD on a wall controller", sim::OnvifConfig(sim::DeviceKind::WallController),
         channelSetting<tagTAVRINOsdCfgInfo>(TAVRIN_GET_OSDCFG), TAVRIN_E_NOT_SUPPORTED},
        {"stream settings on a wall controller", sim::OnvifConfig(sim::DeviceKind::WallController),
         channelSetting<tagTAVRINVideoStreamInfo>(TAVRIN_GET_STREAMCFG), TAVRIN_E_NOT_SUPPORTED},
        {"a search on a decoder", sim::OnvifConfig(sim::DeviceKind::Decoder), recordingSearch, TAVRIN_E_NOT_SUPPORTED},
        // A camera's channel that it does not have is still the caller's mistake.
        {"PTZ on a camera's missing channel", cameraWithout(true, true),
         [](void* pvUser) { return TAVRIN_PTZControl_Other(pvUser, 9, TAVRIN_PTZ_TILT_UP, 5); },
         TAVRIN_E_INVALID_PARAM},
        {"stream settings of a camera's missing channel", cameraWithout(true, true),
         [](void* pvUser) {
             tagTAVRINVideoStreamInfo stInfo{};
             std::uint32_t uiReturned = 0;
             return TAVRIN_GetDevConfig(pvUser, 9, TAVRIN_GET_STREAMCFG, &stInfo, sizeof stInfo, &uiReturned);
         },
         TAVRIN_E_INVALID_PARAM},
    };
    for (const auto& stCase : astCases) {
        SCOPED_TRACE(stCase.pszCase);
        sim::OnvifDevice oDevice(stCase.stConfig);
        ASSERT_TRUE(oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        void* pvUser = logInTo(oDevice, &stInfo);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        oDevice.clearRequests();
        EXPECT_EQ(stCase.fnCall(pvUser), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), stCase.iCode);
        EXPECT_TRUE(oDevice.requests().empty());
        EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }
}

// A device that has no HYLA service answers every HYLA path with its own 404 page: the subscription is asked for
// once and is unsupported, not a failure without a reason.
TEST(Unsupported, AHylaSubscriptionThatTheDeviceAnswers404IsUnsupported)
{
    for (const sim::DeviceKind eKind : {sim::DeviceKind::PlainCamera, sim::DeviceKind::StandardCamera,
                                        sim::DeviceKind::Decoder, sim::DeviceKind::WallController}) {
        SCOPED_TRACE(static_cast<int>(eKind));
        sim::OnvifDevice oDevice{sim::OnvifConfig(eKind)};
        ASSERT_TRUE(oDevice.running());
        ASSERT_EQ(TAVRIN_Init(), 1);
        tagTAVRINDeviceInfo stInfo{};
        // Any make's device: the login that admits them all.
        void* pvUser = TAVRIN_Login_All(oDevice.address().c_str(), static_cast<std::int16_t>(oDevice.port()),
                                        oDevice.config().user.c_str(), oDevice.config().password.c_str(), &stInfo);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        EXPECT_EQ(hylaAlarms(pvUser), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NOT_SUPPORTED);
        EXPECT_EQ(TAVRIN_Logout(pvUser), TAVRIN_TRUE);
        EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE);
    }
}

} // namespace
