/* Logs in to a device, prints what it is and logs out again.
 *
 *     login ADDRESS PORT USER PASSWORD
 *
 * Any ONVIF device will do; tavrin-sim runs simulated ones.
 */
#include "common.h"

int main(int argc, char** argv)
{
    int16_t port = 0;
    if (argc != 5 || !readPort(argv[2], &port))
        return usage(argv[0], "ADDRESS PORT USER PASSWORD");
    if (!startLibrary())
        return EXIT_FAILURE;

    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], port, argv[3], argv[4], &info);
    if (!device) {
        sayFailed("login");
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
