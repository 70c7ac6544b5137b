// A login through the library to a simulated ONVIF device, by its own address, port and credentials.
#pragma once

#include <cstdint>

#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

/** TAVRIN_Login to `device`; the device handle, or null with the last error set. */
inline void* logInTo(const sim::OnvifDevice& device, tagTAVRINDeviceInfo* pstInfo)
{
    return TAVRIN_Login(device.address().c_str(), static_cast<std::int16_t>(device.port()),
                        device.config().user.c_str(), device.config().password.c_str(), pstInfo);
}
