// A recorder's storage: the quota of its channels and what it does when its disks are full.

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

int32_t TAVRIN_SetCapacity(void* lpUserID, tagTAVRINCISetQuotaInfo* pstQuotaInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstQuotaInfo)}, "Set Capacity",
                      [&](CVavUzeice& device) { return device.SetCapacity(*pstQuotaInfo); });
}

int32_t TAVRIN_GetCapacity(void* lpUserID, tagTAVRINCIGetQuotainolist* pstQuotaInfoList)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstQuotaInfoList)}, "Get Capacity",
                      [&](CVavUzeice& device) { return device.GetCapacity(*pstQuotaInfoList); });
}
