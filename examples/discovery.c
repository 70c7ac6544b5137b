/*
 * Finds the ONVIF devices of the local network and prints each one.
 *
 *   discovery                      probes the WS-Discovery multicast group on every interface
 *   discovery 192.168.1.1 192.168.1.254   probes each address of the range
 */
#include <stdio.h>
#include <unistd.h>

#include "tavrin/TavrinSDK.h"

static void onDevice(const tagTAVRINDiscoveryInfo* pstInfo, void* pUserData)
{
    int* piCount = (int*)pUserData;
    ++*piCount;
    printf("%-15s port %-5d %s  name \"%s\"  hardware \"%s\"\n", pstInfo->szIPAddr, pstInfo->dwPort,
           pstInfo->szServiceAddr, pstInfo->szName, pstInfo->szHardware);
}

int main(int argc, char** argv)
{
    const char* pszBegin = argc > 2 ? argv[1] : "0.0.0.0";
    const char* pszEnd = argc > 2 ? argv[2] : "0.0.0.0";
    int iCount = 0;

    if (TAVRIN_Init() != 1) {
        fprintf(stderr, "The library did not start: %d\n", TAVRIN_GetLastError());
        return 1;
    }
    TAVRIN_SetDiscoveryCallBack(onDevice, &iCount);
    if (!TAVRIN_Discovery(pszBegin, pszEnd)) {
        fprintf(stderr, "The probe was not sent: %d\n", TAVRIN_GetLastError());
        TAVRIN_Cleanup();
        return 1;
    }
    /* Devices answer within a few seconds; the clean-up waits for the probe that is still listening. */
    sleep(4);
    TAVRIN_Cleanup();
    printf("%d device(s) answered.\n", iCount);
    return 0;
}
