// A device object set up as a login leaves it: its ONVIF manager logged in to a simulated ONVIF device, its HYLA
// adapter pointed at a simulated HYLA one, and the device registered with the initialised library.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/log_capture.h"
#include "device/VavUzeice.h"
#include "session/sigleObject.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace session_test {

/** What a login decides about a device before it builds the tables. */
struct Identity {
    int iDevType;
    int iManufacturer;
    int iVideoInNum;
};

/** The library initialised and one device registered, logged in to its simulators as a login would leave it. */
class SimulatedDevice : public testing::Test {
protected:
    void start(sim::OnvifConfig stConfig, Identity stIdentity, const std::string& strHylaHost = "127.0.0.1")
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_pOnvif = std::make_unique<sim::OnvifDevice>(std::move(stConfig));
        m_pHyla = std::make_unique<sim::CHylaDevice>(strHylaHost);
        ASSERT_TRUE(m_pOnvif->running());
        m_pDevice = new ns_OstrelDEV::CVavUzeice;
        const sim::OnvifConfig& stOnvif = m_pOnvif->config();
        ASSERT_EQ(m_pDevice->onvif().login(stOnvif.address, stOnvif.address == "::1" ? 1 : 0, m_pOnvif->port(),
                                           stOnvif.user, stOnvif.password),
                  0);
        m_pDevice->hyla().setlogininfo(strHylaHost, static_cast<std::uint16_t>(m_pHyla->port()), stOnvif.user,
                                       stOnvif.password, static_cast<tagTAVRINDeviceType>(stIdentity.iDevType));
        m_pDevice->setDevType(stIdentity.iDevType);
        m_pDevice->setManufacturer(stIdentity.iManufacturer);
        m_pDevice->setVideoInNum(stIdentity.iVideoInNum);
        CSingleObjectDEV::current()->addDevice(m_pDevice);
        m_pOnvif->clearRequests();
    }
    void start(sim::DeviceKind eKind, Identity stIdentity) { start(sim::OnvifConfig(eKind), stIdentity); }
    void TearDown() override { EXPECT_EQ(TAVRIN_Cleanup(), TAVRIN_TRUE); }

    void* handle() const { return m_pDevice->handle(); }
    ns_OstrelDEV::CVavUzeice& device() { return *m_pDevice; }

    LogCapture m_oLog;
    std::unique_ptr<sim::OnvifDevice> m_pOnvif;
    std::unique_ptr<sim::CHylaDevice> m_pHyla;
    ns_OstrelDEV::CVavUzeice* m_pDevice = nullptr; // the registry's
};

inline constexpr Identity kRecorder = {TAVRIN_DEVICE_NVR, 1, 4};
inline constexpr Identity kCamera = {TAVRIN_DEVICE_IPC, 1, 1};

} // namespace session_test
