// A recorder's storage.

#include "tavrin/storage.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_SetFullStrategy(void* lpUserID, uint32_t udwStrategy)
{
    return deviceCall(Frame(__func__).extra(","), {ARG(lpUserID)}, "Set Full Strategy",
                      [&](CVavUzeice& device) { return device.SetFullStrategy(udwStrategy); });
}

int32_t TAVRIN_GetFullStrategy(void* lpUserID, uint32_t* pudwStrategy)
{
    return deviceCall(Frame(__func__).extra(","), {ARG(lpUserID), ARG(pudwStrategy)}, "Get Full Strategy",
                      [&](CVavUzeice& device) { return device.GetFullStrategy(*pudwStrategy); });
}
