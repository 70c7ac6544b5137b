// What a device does not offer fails as unsupported: a service that it does not list, or a channel of its own that a
// decoder or wall controller does not have.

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
        // A camera's channel that it does not have is still the caller's mistake.
        {"PTZ on a camera's missing channel", cameraWithout(true, true),
         [](void* pvUser) { return TAVRIN_PTZControl_Other(pvUser, 9, TAVRIN_PTZ_TILT_UP, 5); },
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

} // namespace
