// A device's clock.

#include "tavrin/device_time.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetSystemTimeCfg(void* lpUserID, tagTAVRINSystemTimeInfo* pstSystemTimeInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstSystemTimeInfo)}, "Get system time cfg",
                      [&](CVavUzeice& device) { return device.getSyncTime(*pstSystemTimeInfo); });
}

int32_t TAVRIN_SetSystemTimeCfg(void* lpUserID, tagTAVRINSystemTimeInfo* pstSystemTimeInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstSystemTimeInfo)}, "Set system time cfg",
                      [&](CVavUzeice& device) { return device.setSyncTime(*pstSystemTimeInfo); });
}
