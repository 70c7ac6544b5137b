// A device's clock. Failures are logged but leave the last error as it was.

#include "tavrin/device_time.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetSystemTimeCfg(void* lpUserID, tagTAVRINSystemTimeInfo* pstSystemTimeInfo)
{
    return deviceCall(Frame(__func__).keepLastError(), {ARG(lpUserID), ARG(pstSystemTimeInfo)}, "Get system time cfg",
                      [&](CVavUzeice& device) { return device.getSyncTime(*pstSystemTimeInfo); });
}

int32_t TAVRIN_SetSystemTimeCfg(void* lpUserID, tagTAVRINSystemTimeInfo* pstSystemTimeInfo)
{
    return deviceCall(Frame(__func__).keepLastError(), {ARG(lpUserID), ARG(pstSystemTimeInfo)}, "Set system time cfg",
                      [&](CVavUzeice& device) { return device.setSyncTime(*pstSystemTimeInfo); });
}
