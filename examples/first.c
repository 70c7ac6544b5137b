/* A first program: logs in to a device, prints each channel's streams and live address, and logs out.
 *
 *     first ADDRESS PORT USER PASSWORD
 */
#include <stdio.h>
#include <stdlib.h>

#include <tavrin/TavrinSDK.h>

int main(int argc, char** argv)
{
    if (argc != 5 || TAVRIN_Init() != TAVRIN_TRUE)
        return EXIT_FAILURE;
    tagTAVRINDeviceInfo info;
    void* device = TAVRIN_Login_All(argv[1], (int16_t)atoi(argv[2]), argv[3], argv[4], &info);
    if (!device) {
        fprintf(stderr, "login failed: error %d\n", TAVRIN_GetLastError());
        TAVRIN_Cleanup();
        return EXIT_FAILURE;
    }
    printf("device type %d with %d channel(s)\n", info.dwDevType, info.dwChannelNum);
    for (int32_t channel = 1; channel <= info.dwChannelNum; ++channel) {
        tagTAVRINVideoChlDetailInfo detail = {0};
        char url[260]; /* the main stream's RTSP address, without credentials */
        if (TAVRIN_QueryVideoChlInfo(device, channel, &detail) && TAVRIN_GetStreamUrl(device, channel, 0, url))
            printf("  channel %d: %d stream(s)%s, %s\n", channel, detail.dwStreamNum,
                   detail.bPtzSupported ? ", PTZ" : "", url);
    }
    TAVRIN_Logout(device);
    TAVRIN_Cleanup();
    return EXIT_SUCCESS;
}
