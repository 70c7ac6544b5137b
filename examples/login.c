/* Logs in to a device, prints what it is and logs out again.
 *
 *     login ADDRESS PORT USER PASSWORD
 *
 * Any ONVIF device will do; tavrin-sim runs simulated ones.
 */
#include <stdio.h>
#include <stdlib.h>

#include "tavrin/TavrinSDK.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s ADDRESS PORT USER PASSWORD\n", argv[0]);
        return EXIT_FAILURE;
    }
    if (TAVRIN_Init() != 1) {
        fprintf(stderr, "the library did not come up: %d\n", TAVRIN_GetLastError());
        return EXIT_FAILURE;
    }

    /* The port travels as a signed 16-bit value: ports above 32767 come out negative, as they should. */
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], (int16_t)atoi(argv[2]), argv[3], argv[4], &info);
    if (!device) {
        fprintf(stderr, "login failed: %d\n", TAVRIN_GetLastError());
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }

    tagTAVRINDevLoginSuccessInfo reached;
    printf("device type %d, %d channels, %u alarm inputs, %u alarm outputs\n", info.dwDevType, info.dwChannelNum,
           info.wAlarmInPortNum, info.wAlarmOutPortNum);
    if (TAVRIN_GetDevLoginSuccessInfo(device, &reached))
        printf("reached %s\n", reached.dwNetWorkMode == 0 ? "directly" : "through a name or a port mapping");

    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return EXIT_SUCCESS;
}
