/*
 * Finds the ONVIF devices of the local network and prints each one.
 *
 *   discovery                      probes the WS-Discovery multicast group on every interface
 *   discovery 192.168.1.64         probes that one address
 *   discovery 192.168.1.1 192.168.1.254   probes each address of the range
 */
#include <unistd.h>

#include "common.h"

static void onDevice(const tagTAVRINDiscoveryInfo* pstInfo, void* pUserData)
{
    int* piCount = (int*)pUserData;
    ++*piCount;
    printf("%-15s port %-5d %s  name \"%s\"  hardware \"%s\"\n", pstInfo->szIPAddr, pstInfo->dwPort,
           pstInfo->szServiceAddr, pstInfo->szName, pstInfo->szHardware);
}

int main(int argc, char** argv)
{
    if (argc > 3)
        return usage(argv[0], "[ADDRESS | FIRST-ADDRESS LAST-ADDRESS]");
    /* One address is a range of one. */
    const char* pszBegin = argc >= 2 ? argv[1] : "0.0.0.0";
    const char* pszEnd = argc == 3 ? argv[2] : pszBegin;
    int iCount = 0;

    if (argc == 1)
        printf("Probing the WS-Discovery multicast group on every interface.\n");
    else if (argc == 2)
        printf("Probing %s.\n", pszBegin);
    else
        printf("Probing %s to %s.\n", pszBegin, pszEnd);
    if (!startLibrary())
        return 1;
    TAVRIN_SetDiscoveryCallBack(onDevice, &iCount);
    if (!TAVRIN_Discovery(pszBegin, pszEnd)) {
        sayFailed("the probe");
        TAVRIN_Cleanup();
        return 1;
    }
    /* Devices answer within a few seconds; the clean-up waits for the probe that is still listening. */
    sleep(4);
    TAVRIN_Cleanup();
    printf("%d device(s) answered.\n", iCount);
    return 0;
}
