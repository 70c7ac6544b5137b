// A device's network: the address and ports the library uses, and the network protocols it serves.

#include "tavrin/network.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetDevNetWorkInfo(void* lpUserID, tagTAVRINNetworkInfo* pstNetWorkInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstNetWorkInfo)}, "Get device network info",
                      [&](CVavUzeice& device) { return device.GetNetworkInfo(*pstNetWorkInfo); });
}

int32_t TAVRIN_GetUpnpNatState(void* lpUserID, tagTAVRINUpnpNatState* pstNatState)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstNatState)}, "Get network porotocol",
                      [&](CVavUzeice& device) { return device.getNetworkProtocols(*pstNatState); });
}

int32_t TAVRIN_SetUpnpNatState(void* lpUserID, tagTAVRINUpnpNatState* pstNatState)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstNatState)}, "Set network porotocol",
                      [&](CVavUzeice& device) { return device.setNetworkProtocols(*pstNatState); });
}
